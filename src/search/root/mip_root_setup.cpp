// The root's set-up of bounds and branching data: the global bounds of the
// search, the SOS sets checked against them, the branching priorities, the
// root node of a resumed search, the tightening of the global bounds after
// the root, and the words that describe a root LP that was not optimal.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/root/mip_root.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

// Bounds within 1e-10 of zero still count as allowing zero, so rounding noise does not force an
// SOS member.
constexpr double kTiny = 1e-10;
constexpr double kInfinite = 1e20;
constexpr int kWordsLen = 512;
constexpr int kStatusTextLen = 64;  // a status text needs 48 bytes

// Whether SOS member j is forced away from zero by the global bounds.
bool forced_nonzero(const SearchState *s, int j) {
  // A column with bounds [0.5, 3] or [-3, -0.5] is forced, one with [-1, 1] is not, since zero
  // still lies between its bounds.
  return s->global_lb[j] > kTiny || s->global_ub[j] < -kTiny;
}

void fix_zero(SearchState *s, int j) { s->global_lb[j] = s->global_ub[j] = 0.0; }

}  // namespace

// Runs before the SOS check and the preprocessing, which read the global bounds it writes. The
// arrays must already be allocated; a missing one is reported as out of memory.
int root_setup_global_bounds(Environment *env, Problem *lp) {
  if (!lp->mip || !lp->mip->search) return ZLV_ERR_NOT_MIP;
  SearchState *s = lp->mip->search;
  incumbent_attach_state(s->incumbent, s);
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  if (!s->rc_bound || !s->rc_side || !s->global_lb || !s->global_ub) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < n; ++j) {
    s->rc_bound[j] = -kSearchNone;
    s->rc_side[j] = 0;
    double lo = d->lb[j], up = d->ub[j];
    // The problem's bounds are stored scaled, the global ones unscaled: a stored upper bound of 8
    // with column scale 4 becomes 2. Infinite bounds are left alone, because 1e20 divided by 4
    // would afterwards read as finite.
    if (d->colscale) {
      if (lo > -kInfinite) lo /= d->colscale[j];
      if (up < kInfinite) up /= d->colscale[j];
    }
    s->global_lb[j] = lo;
    s->global_ub[j] = up;
  }
  // Rounding comes after the unscaling, since integrality holds for the unscaled values.
  if (d->ctype)
    bndprop_round_integer_bounds(n, d->ctype, s->global_lb, s->global_ub,
                                 run_mip(env)->integrality_tol);
  return 0;
}

// Each set is scanned once for forced members, then checked, then its other members are fixed.
// Only unforced members are ever fixed, and a fixed member stays unforced, so the order of
// overlapping sets does not change which members count as forced.
int root_check_sos_bounds(Environment *env, SearchState *state, const SosSets *sos) {
  for (int i = 0; i < sos->count; ++i) {
    const int first = sos->begin[i], last = sos->begin[i + 1];
    int k = 0, c = -1, d = -1;  // forced members; the last two forced positions
    for (int p = first; p < last; ++p) {
      if (!forced_nonzero(state, sos->index[p])) continue;
      ++k;
      d = c;
      c = p;
    }
    const bool type2 = sos->type[i] == '2';
    // Type 2 allows two forced members only side by side: positions 3 and 4 pass, 3 and 5 fail.
    // Any other type allows one.
    if ((!type2 && k > 1) || (type2 && (k > 2 || (k == 2 && c != d + 1)))) {
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_INFEASIBLE_BOUNDS_SET_NUMBER), i);
      return -ZLV_ERR_INFEASIBLE_BOUNDS_SET_NUMBER;
    }
    // A set without a forced member is left alone. With one forced member of a type 2 set at
    // position 5, positions 4 to 6 stay open, as either neighbour may be its partner; with two,
    // just those two stay.
    for (int p = first; p < last && k > 0; ++p) {
      const bool keep = type2 ? (k == 2 ? p == c || p == d : p >= c - 1 && p <= c + 1) : p == c;
      if (!keep) fix_zero(state, sos->index[p]);
    }
  }
  return 0;
}

// Last step of both new and resumed searches, so data a resumed search already holds (set
// priorities, pseudo-costs) is kept rather than rebuilt.
int root_setup_priorities(Problem *lp) {
  MipData *m = lp->mip;
  NodeWork *s = m->settings;
  SearchState *state = m->search;
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  const PriorityOrder *order = m->order;
  SosSets *sos = m->sos;
  bool any = false;
  if (order && order->priority && s->par->order_switch && s->priority) {
    std::fill(s->priority, s->priority + n, 0);
    // A column listed twice in the order gets its last priority.
    for (int k = 0; k < order->count; ++k) s->priority[order->index[k]] = order->priority[k];
    if (sos && sos->count > 0 && !sos->priority) {
      sos->priority = mem_calloc_n<int>(sos->count);
      if (!sos->priority) return ZLV_ERR_NO_MEMORY;
      bool nonzero = false;
      for (int i = 0; i < sos->count; ++i) {
        // A set takes the highest priority among its members, but at least 0: members with 0, 7
        // and 3 give 7.
        for (int k = sos->begin[i]; k < sos->begin[i + 1]; ++k)
          sos->priority[i] = std::max(sos->priority[i], s->priority[sos->index[k]]);
        nonzero = nonzero || sos->priority[i] != 0;
      }
      if (!nonzero) mem_free(sos->priority);
    }
    // Priorities on continuous columns alone do not count, as those columns are not branched on;
    // the column array is then released below.
    for (int j = 0; j < n && !any; ++j) any = d->ctype[j] != 'C' && s->priority[j] != 0;
  }
  if (!any) mem_free(s->priority);
  if (order && order->direction && s->direction) {
    bool directed = false;
    for (int k = 0; k < order->count; ++k) directed = directed || order->direction[k] != 'N';
    if (directed)
      for (int k = 0; k < order->count; ++k) s->direction[order->index[k]] = order->direction[k];
  }
  SearchParams *par = lp->mip->params;
  par->sos_top_priority = 0;
  if (sos && sos->priority)
    for (int i = 0; i < sos->count; ++i)
      par->sos_top_priority = std::max(par->sos_top_priority, sos->priority[i]);
  // Existing counts mean a search with pseudo-costs already gathered, which must survive a resume.
  // New ones start equal at 0.01 in both directions with a count of 0.
  if (d->nint > 0 && !state->pc_count) {
    state->pc_count = mem_calloc_n<int>(n);
    state->pc_down = mem_alloc_n<double>(n);
    state->pc_up = mem_alloc_n<double>(n);
    if (!state->pc_count || !state->pc_down || !state->pc_up) return ZLV_ERR_NO_MEMORY;
    std::fill(state->pc_down, state->pc_down + n, 0.01);
    std::fill(state->pc_up, state->pc_up + n, 0.01);
  }
  const int rule = s->par->variable_select;
  if (rule == 2 || rule == 4 || (rule == 3 && sos && sos->count > 0)) {
    // Sized by the node LP when there is one, since cuts may have given it more rows than the
    // problem. The minimum of 1 avoids an empty allocation.
    const int rows = std::max(lp->nodelp ? lp->nodelp->data->nrows : d->nrows, 1);
    // The arrays only grow: with capacity 100, 80 rows reuse them as they are, while 120 rows
    // replace them with zeroed ones.
    if (!s->mult_down || s->mult_capacity < rows) {
      mem_free(s->mult_down);
      mem_free(s->mult_up);
      s->mult_down = mem_calloc_n<double>(rows);
      s->mult_up = mem_calloc_n<double>(rows);
      s->mult_capacity = rows;
      if (!s->mult_down || !s->mult_up) return ZLV_ERR_NO_MEMORY;
    }
  }
  return 0;
}

int resume_restore_root(Environment *env, SearchState *state, Problem *nodelp, MipData *mip,
                        const char *ctype, Node *root) {
  if (!nodelp) return ZLV_ERR_NULL_POINTER;
  if (!root) return 0;
  const ProblemData *d = nodelp->data;
  // The extra element keeps the arrays non-empty for an LP without rows or columns.
  std::vector<int> cstat(static_cast<size_t>(d->ncols) + 1, 0);
  std::vector<int> rstat(static_cast<size_t>(d->nrows) + 1, 0);
  const int st = ZLVcopybase(env, nodelp, cstat.data(), rstat.data());
  if (st) return -st;
  return apply_node_bounds(env, nodelp, mip, ctype, state->global_lb, state->global_ub,
                           {state->nodes_processed, state->iterations, state->root_iterations},
                           {root, nullptr, 0});
}

// Works in three steps: merge the listed changes, propagate them, then pass the result to the node
// LP.
int root_tighten_and_resolve(Environment *env, Problem *lp, SearchState *state) {
  NodeWork *s = lp->mip->settings;
  BoundList *list = s->bounds;
  if (list) {
    for (int k = 0; k < list->len; ++k) {
      const int j = list->cols[k];
      const double v = list->values[k];
      // A listed change can only tighten: a lower bound of 1 leaves a global lower bound of 2 in
      // place.
      if (list->kinds[k] == kBoundLower) state->global_lb[j] = std::max(state->global_lb[j], v);
      if (list->kinds[k] == kBoundUpper) state->global_ub[j] = std::min(state->global_ub[j], v);
    }
    // Emptied so that the same changes are not applied again.
    list->len = 0;
  }
  int changes = 0;
  const int propagated = bound_propagate(env, lp, state, s, &changes);
  // The node LP gets the bounds even when propagation reports nothing and no new solve follows.
  int st = nodelp_set_bounds(env, lp->nodelp, state->global_lb, state->global_ub);
  if (st || (propagated == 0 && changes == 0)) return st;
  NodeStatus ns;
  int iterations = 0;
  st = node_lp_solve(env, {state, lp->nodelp, lp->mip, lp->data->ctype},
                     {s->par->start_time, s->par->time_limit, s->par->node_algorithm}, &ns,
                     &iterations, &s->node_objective, s->x);
  // Counted before the status is returned, so a failed solve's iterations are in the total too.
  state->iterations += iterations;
  return st;
}

void mip_status_words(Environment *env, const NodeStatus *status, char *text) {
  const char *method = status->method == 2   ? "dual "
                       : status->method == 1 ? "primal "
                       : status->method == 4 ? "barrier "
                                             : "";
  char buffer[kStatusTextLen] = "";
  const char *words = ZLVgetstatstring(env, status->status, buffer);
  // An empty buffer means no status text was found; the presolve codes are tried next, without a
  // method prefix, and an unknown code gives an empty string.
  if (words && buffer[0] != '\0') {
    std::snprintf(text, kWordsLen, "%s%s", method, buffer);
    return;
  }
  const char *presolve = status->status == ZLV_ERR_PRESOLVE_INF_OR_UNBD
                             ? "presolve infeasible or unbounded"
                         : status->status == ZLV_ERR_BOUNDS_CONTRADICTORY
                             ? "contradictory bounds"
                         : status->status == ZLV_ERR_PRESOLVE_INFEASIBLE ? "presolve infeasible"
                         : status->status == ZLV_ERR_PRESOLVE_UNBOUNDED  ? "presolve unbounded"
                                                                         : "";
  std::snprintf(text, kWordsLen, "%s", presolve);
}
