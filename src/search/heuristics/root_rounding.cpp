// The root rounding heuristic: the fixings of near-integral root values, the
// depth-first sub-search on a temporary tree, and the return to the root
// with its bounds.  The root node is copied before anything changes, and the
// copy becomes the root afterwards: the sub-search may leave its own current
// node in the root reference.
#include "search/heuristics/root_rounding.h"

#include <cmath>

#include "env/channel.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

// A value is fixed when it lies closer than this to an integer.
constexpr double kNearIntegral = 0.1;
// Values this large are not rounded: the fixed bound must fit an int.
constexpr double kLargestRounded = 2.1e9;
// Display level from which the heuristic reports on the results channel.
constexpr int kDisplayReport = 2;

// The copy of the root that the real search starts from: same sequence
// number, the bounds of the settings' list packed into it.  Null with
// *status set when memory runs out or packing fails; the root is untouched.
Node *copy_root(Environment *env, Problem *lp, Node *root, int *status) {
  Node *copy = node_alloc();
  if (!copy) {
    *status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  node_copy(copy, root);
  copy->sequence = root->sequence;
  const BoundList *b = lp->mip->settings->bounds;
  *status = node_encode(env, lp->nodelp, lp->mip, copy, b->cols, b->kinds, b->values, b->len);
  if (*status) node_free(&copy);
  return copy;
}

int set_bound(BoundList *b, int col, char kind, int value, char type) {
  return boundlist_set(b, col, kind, value, type);
}

// Creates the sub-search's depth-first tree and attaches it to the store.
int create_sub_tree(Environment *env, SearchState *state, const NodeWork *settings) {
  const TreeStorage storage = {run_general(env)->work_memory, run_mip(env)->tree_memory,
                               run_mip(env)->node_file_ind, run_general(env)->work_dir};
  const int st =
      tree_create(env, state, 0, NODE_SELECT_DEPTH_FIRST, settings->par->variable_select, storage);
  if (!st) incumbent_attach_tree(state->incumbent, state->tree);
  return st;
}

// The fixings and the sub-search from the root with them; 0, the
// sub-search's status or an error.
int fix_and_search(Environment *env, Problem *orig, Problem *lp, Node **root) {
  NodeWork *settings = lp->mip->settings;
  int fixed = 0;
  int st = rounding_fix_near_integral(env, lp->nodelp, lp->mip, lp->data->ctype, &fixed);
  if (st || fixed == 0) return st;
  const bool report = settings->par->display >= kDisplayReport;
  if (report)
    ZLVmsg(env->results_channel, "\nUsing root rounding heuristic, %d variables fixed:\n", fixed);
  st = run_search(env, orig, lp, root, 0, 1);
  if (report) ZLVmsg(env->results_channel, "\nDone with root rounding heuristic.\n");
  return st;
}

}  // namespace

int rounding_fix_near_integral(Environment *env, Problem *nodelp, MipData *mip,
                               const char *coltypes, int *fixed) {
  *fixed = 0;
  NodeWork *settings = mip->settings;
  const int n = nodelp->data->ncols;
  if (n == 0) return 0;
  const int got = ZLVgetx(env, nodelp, settings->x, 0, n - 1);
  if (got) return -got;
  BoundList *b = settings->bounds;
  const int first = b->len;
  for (int j = 0; j < n; ++j) {
    const char t = coltypes[j];
    const double x = settings->x[j];
    const double c = std::floor(x + kNearIntegral);
    if (t == 'C' || std::fabs(x - c) >= kNearIntegral || std::fabs(x) >= kLargestRounded) continue;
    const int v = static_cast<int>(c);
    // A binary is fixed by the one bound that moves, any other column by both.
    const bool lower = t != 'B' || v != 0;
    const bool upper = t != 'B' || v == 0;
    int st = 0;
    if (lower) st = set_bound(b, j, kBoundLower, v, t);
    if (!st && upper) st = set_bound(b, j, kBoundUpper, v, t);
    if (st) return st;
    ++*fixed;
  }
  if (b->len > first)
    node_lp_set_bounds(env, nodelp, b->len - first, b->cols + first, b->kinds + first,
                       b->values + first);
  return 0;
}

int root_rounding_heuristic(Environment *env, Problem *orig, Problem *lp, Node **root) {
  Problem *nodelp = lp->nodelp;
  if (!*root) return 0;
  if (!lp_has_simplex_solution_stat(nodelp) && !lp_has_barrier_solution_stat(nodelp)) return 0;
  SearchState *state = lp->mip->search;
  NodeWork *settings = lp->mip->settings;
  int result = 0;
  Node *copy = copy_root(env, lp, *root, &result);
  // Without a copy the search goes on from the root as it is.
  if (!copy) return result;
  (*root)->direction = 'N';

  // The sub-search stops at its first solution: it runs on a copy of the
  // parameters with that limit.
  const SearchParams *run = settings->par;
  SearchParams sub = *run;
  sub.solution_limit = 1;
  settings->par = &sub;
  result = create_sub_tree(env, state, settings);
  if (!result) result = fix_and_search(env, orig, lp, root);
  settings->log_header_pending = 1;
  settings->node_number = 0;
  settings->par = run;
  tree_destroy(env, state);
  incumbent_attach_tree(state->incumbent, nullptr);

  // Back to the root's bounds: the fixings and the sub-search's last node go.
  state->best_bound = copy->bound;
  const int st = apply_node_bounds(
      env, nodelp, lp->mip, lp->data->ctype, state->global_lb, state->global_ub,
      {state->nodes_processed, state->iterations, state->root_iterations}, {copy, copy, 0});
  if (st) result = st;
  node_free(root);
  *root = copy;
  return result;
}
