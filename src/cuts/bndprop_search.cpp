// Bound propagation where the search calls it: at the root over the global
// bounds, and at the nodes over the node LP's bounds.
#include "cuts/bndprop_search.h"

#include <algorithm>
#include <vector>

#include "cuts/bndprop.h"
#include "cuts/rowwise.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/core/bound_list.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/tree/node.h"
#include "zolva.h"

namespace {

constexpr int kQuietCalls = 100;    // calls after a useful one, and the period after
constexpr double kIntApply = 2.1e9;  // integer bounds beyond do not fit the bound list

// The context and the column ends it points to.
struct Source {
  std::vector<int> col_end;
  PropagationContext c;
  Source(Environment *env, const Problem *lp, const SearchState *state, double *lower,
         double *upper)
      : col_end(static_cast<size_t>(lp->data->ncols) + 1) {
    bndprop_make_context(env, lp, state, lower, upper, col_end.data(), &c);
  }
};

}  // namespace

int bndprop_ensure_queue(NodeWork *s, int rows) {
  const size_t size = 2 * static_cast<size_t>(rows);
  if (!s->bs_queue) s->bs_queue = mem_alloc_n<int>(size);
  if (!s->bs_flags) s->bs_flags = mem_alloc_n<int>(size);
  return s->bs_queue && s->bs_flags ? 0 : ZLV_ERR_NO_MEMORY;
}

namespace {

bool ready(const SearchState *state, const Problem *lp) {
  const SearchRowwise *w = state ? state->rowwise : nullptr;
  return w && w->beg && w->row_range && lp->data->ctype && w->rows == lp->data->nrows;
}

// Whether the frequency rule lets this call run.
bool due(const Environment *env, const NodeWork *s) {
  if (run_mip(env)->node_bound_strengthen != 0) return true;
  return s->bs_calls <= s->bs_last_useful + kQuietCalls || s->bs_calls % kQuietCalls == 0;
}

// Records one rounded integer bound in the node's list and the node LP.
int apply_bound(Environment *env, Problem *nodelp, BoundList *list, int j, char kind,
                double value, char type) {
  const int v = static_cast<int>(value);
  const int st = boundlist_set(list, j, kind, v, type);
  if (st) return st;
  if (kind == kBoundLower) node_lp_set_lower(env, nodelp, j, v);
  else node_lp_set_upper(env, nodelp, j, v);
  return 0;
}

struct NodeArrays {
  std::vector<double> lo, up;
  std::vector<int> lmark, umark;
  std::vector<int> col_end;
};

// One thread's node arrays, kept from node to node so that a node reuses
// what the last one allocated; sized and cleared for n columns.
NodeArrays &node_arrays(int n) {
  thread_local NodeArrays a;
  const size_t size = static_cast<size_t>(n);
  a.lo.resize(size);
  a.up.resize(size);
  a.lmark.assign(size, 0);
  a.umark.assign(size, 0);
  a.col_end.resize(size + 1);
  return a;
}

int apply_marked(Environment *env, Problem *lp, Problem *nodelp, const NodeArrays &a,
                 const double *ref_lo, const double *ref_up, int *applied) {
  const ProblemData *d = lp->data;
  BoundList *list = lp->mip->settings->bounds;
  for (int j = 0; j < d->ncols; ++j) {
    if (d->ctype[j] == 'C') continue;
    if (a.lo[j] > ref_lo[j] && a.lmark[j] && a.lo[j] <= kIntApply) {
      const int st = apply_bound(env, nodelp, list, j, kBoundLower, a.lo[j], d->ctype[j]);
      if (st) return st;
      ++*applied;
    }
    if (a.up[j] < ref_up[j] && a.umark[j] && a.up[j] >= -kIntApply) {
      const int st = apply_bound(env, nodelp, list, j, kBoundUpper, a.up[j], d->ctype[j]);
      if (st) return st;
      ++*applied;
    }
  }
  return 0;
}

// Saves the node's propagated bounds for its children.
int save_bounds(NodeWork *s, const NodeArrays &a, int n) {
  if (!s->bs_lb) s->bs_lb = mem_alloc_n<double>(static_cast<size_t>(n));
  if (!s->bs_ub) s->bs_ub = mem_alloc_n<double>(static_cast<size_t>(n));
  if (!s->bs_lb || !s->bs_ub) return ZLV_ERR_NO_MEMORY;
  std::copy(a.lo.begin(), a.lo.end(), s->bs_lb);
  std::copy(a.up.begin(), a.up.end(), s->bs_ub);
  s->bs_node = s->node_number;
  return 0;
}

}  // namespace

void bndprop_make_context(Environment *env, const Problem *lp, const SearchState *state,
                          double *lower, double *upper, int *col_end, PropagationContext *c) {
  const ProblemData *d = lp->data;
  const SearchRowwise *w = state->rowwise;
  for (int j = 0; j < d->ncols; ++j) col_end[j] = d->matbeg[j] + d->matcnt[j];
  *c = PropagationContext{w->rows,   d->ncols,  d->matbeg, col_end,   d->matind, d->matval,
                          w->beg,    w->end,    w->ind,    w->val,    d->sense,  d->rhs,
                          d->ctype,  lower,     upper,     w->row_range,
                          run_general(env)->feasibility_tol};
}

int bndprop_setup(Environment *, Problem *, SearchState *state) {
  SearchRowwise *w = state->rowwise;
  if (!w || !w->beg || !state->global_lb) return 0;
  mem_free(w->row_range);
  w->row_range = mem_alloc_n<double>(static_cast<size_t>(w->rows));
  if (!w->row_range) return ZLV_ERR_NO_MEMORY;
  bndprop_row_ranges(state, state->global_lb, state->global_ub);
  return 0;
}

void bndprop_free(SearchState *state) {
  if (state->rowwise) mem_free(state->rowwise->row_range);
}

void bndprop_reset(NodeWork *s) {
  s->bs_node = s->bs_last_useful = -1;
  s->bs_calls = 0;
}

int bndprop_root(Environment *env, Problem *lp, SearchState *state, int *changes) {
  *changes = 0;
  if (!ready(state, lp)) return 0;
  NodeWork *s = lp->mip->settings;
  if (bndprop_ensure_queue(s, state->rowwise->rows)) return 0;
  Source src(env, lp, state, state->global_lb, state->global_ub);
  const PropagationArrays arrays{s->bs_queue, s->bs_flags, nullptr, nullptr};
  PropagationTally tally;
  const int result =
      bound_propagate(state, &src.c, 1, BoundChanges{nullptr, nullptr, 0}, arrays, &tally, nullptr);
  *changes = static_cast<int>(tally.changes);
  return result;
}

int bndprop_node(Environment *env, Problem *lp, Problem *nodelp, Node *node, int *applied,
                 int *infeasible) {
  *applied = *infeasible = 0;
  SearchState *state = lp->mip->search;
  NodeWork *s = lp->mip->settings;
  const int n = lp->data->ncols;
  ++s->bs_calls;
  if (!ready(state, lp) || state->rowwise->unit_coefs || !node || node->branch_column < 0 ||
      node->branch_column >= n || node->direction == 'N' || !due(env, s))
    return 0;
  if (bndprop_ensure_queue(s, state->rowwise->rows)) return ZLV_ERR_NO_MEMORY;
  const bool incremental = node->parent_number == s->bs_node && s->bs_lb && s->bs_ub;
  const double *ref_lo = incremental ? s->bs_lb : state->global_lb;
  const double *ref_up = incremental ? s->bs_ub : state->global_ub;
  NodeArrays &a = node_arrays(n);
  int st = n > 0 ? ZLVgetlb(env, nodelp, a.lo.data(), 0, n - 1) : 0;
  if (!st && n > 0) st = ZLVgetub(env, nodelp, a.up.data(), 0, n - 1);
  if (st) return st;
  bndprop_round_integer_bounds(n, lp->data->ctype, a.lo.data(), a.up.data(),
                               run_mip(env)->integrality_tol);
  for (int j = 0; j < n; ++j) {
    a.lo[j] = std::max(a.lo[j], ref_lo[j]);
    a.up[j] = std::min(a.up[j], ref_up[j]);
  }
  PropagationContext c;
  bndprop_make_context(env, lp, state, a.lo.data(), a.up.data(), a.col_end.data(), &c);
  const int col = node->branch_column;
  const char kind = node->direction == 'U' ? 'U' : 'D';
  const PropagationArrays arrays{s->bs_queue, s->bs_flags, a.lmark.data(), a.umark.data()};
  PropagationTally tally;
  *infeasible = bound_propagate(state, &c, incremental ? 0 : 1, BoundChanges{&col, &kind, 1},
                                arrays, &tally, nullptr);
  if (*infeasible) return 0;
  st = apply_marked(env, lp, nodelp, a, ref_lo, ref_up, applied);
  if (!st) st = save_bounds(s, a, n);
  if (!st && *applied > 0) s->bs_last_useful = s->bs_calls;
  return st;
}
