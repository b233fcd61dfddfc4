// Moving the node LP from the node just processed to the next one: the
// bound changes of the old node (held in the search settings' bound list)
// go back to the global bounds, the next node's changes are unpacked into
// the list, filtered so that none relaxes a global bound, and applied; then
// automatic dual pricing follows the iterations per node.
#include "env/env.h"
#include "mip/mip_data.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "search/core/bound_list.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/tree/pack.h"

namespace {

// Gives every side named by the list back its global bound; then each
// column the restored bounds fix is marked fixed again.
void undo_list(Problem *nodelp, const BoundList *list, const double *global_lb,
               const double *global_ub) {
  const int n = nodelp->data->ncols;
  for (int k = 0; k < list->len; ++k) {
    const int j = list->cols[k];
    const char c = list->kinds[k];
    if (j < 0 || j >= n) continue;
    if (c == kBoundLower || c == kBoundBoth) node_restore_side(nodelp, j, kBoundLower, global_lb[j]);
    if (c == kBoundUpper || c == kBoundBoth) node_restore_side(nodelp, j, kBoundUpper, global_ub[j]);
  }
}

int iterations_per_node(int nodes_done, int total_iterations, int root_iterations) {
  return nodes_done < 1 ? -1 : (total_iterations - root_iterations) / nodes_done;
}

}  // namespace

void boundlist_filter_global(BoundList *list, const double *global_lb, const double *global_ub) {
  int kept = 0;
  for (int k = 0; k < list->len; ++k) {
    const int j = list->cols[k];
    const double v = list->values[k];
    char c = list->kinds[k];
    if (c == kBoundLower && v < global_lb[j]) c = kBoundDropped;
    if (c == kBoundUpper && v > global_ub[j]) c = kBoundDropped;
    if (c == kBoundBoth && v > global_ub[j]) c = kBoundLower;
    if (c == kBoundBoth && v < global_lb[j]) c = kBoundUpper;
    if (c == kBoundDropped) continue;
    list->cols[kept] = j;
    list->kinds[kept] = c;
    list->values[kept] = list->values[k];
    ++kept;
  }
  list->len = kept;
}

int apply_node_bounds(Environment *env, Problem *nodelp, MipData *mip, const char *coltypes,
                      const double *global_lb, const double *global_ub,
                      const IterationCounts &progress, const NodeSwitch &move) {
  BoundList *list = mip->settings->bounds;
  Node *node = move.node, *previous = move.previous;
  if (previous && move.reencode) {
    const int st =
        node_encode(env, nodelp, mip, previous, list->cols, list->kinds, list->values, list->len);
    if (st) return st;
  }
  const bool undone = previous && list->len > 0;
  if (undone) {
    undo_list(nodelp, list, global_lb, global_ub);
    list->len = 0;
    if (!node) {
      lp_invalidate(env, nodelp, CHG_NODE_BOUNDS);
      lp_update_simple_flag(nodelp);
      lp_clear_status(nodelp);
    }
  }
  if (node) {
    list->len = 0;
    const int st = node_decode(env, nodelp, mip, coltypes, node);
    if (st) return st;
    boundlist_filter_global(list, global_lb, global_ub);
    if (undone || list->len > 0)
      node_lp_set_bounds(env, nodelp, list->len, list->cols, list->kinds, list->values);
  }
  adapt_dual_pricing(env, mip->settings->par->dual_pricing,
                     iterations_per_node(progress.nodes_done, progress.total_iterations,
                                         progress.root_iterations));
  return 0;
}
