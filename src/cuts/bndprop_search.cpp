// Bound propagation where the search calls it: at the root over the global
// bounds, and at the nodes over the node LP's bounds.
#include "cuts/bndprop_search.h"

#include <algorithm>
#include <new>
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

// One search thread's propagation at the nodes.  The queue serves every
// run of the thread; the node arrays are kept from node to node so that a
// node reuses what the last one allocated; the bounds propagated at node
// `saved_node` are kept for its children, which start from them.  A call
// runs while it is within kQuietCalls of the last call that moved a bound,
// then one call in kQuietCalls.
struct NodePropagation {
  std::vector<int> queue, flags;  // 2 x rows row sides
  std::vector<double> lo, up;     // the node's bounds while it propagates
  std::vector<int> lmark, umark;  // bounds rounding tightened
  std::vector<int> col_end;
  std::vector<double> saved_lb, saved_ub;
  int saved_node = -1;
  int last_useful = -1;
  int calls = 0;
};

namespace {

// The queue arrays for 2 x rows row sides.
PropagationArrays queue_arrays(NodePropagation *p, int rows) {
  const size_t size = 2 * static_cast<size_t>(rows);
  if (p->queue.size() < size) {
    p->queue.resize(size);
    p->flags.resize(size);
  }
  return PropagationArrays{p->queue.data(), p->flags.data(), nullptr, nullptr};
}

bool ready(const SearchState *state, const Problem *lp) {
  const SearchRowwise *w = state ? state->rowwise : nullptr;
  return w && w->beg && w->row_range && lp->data->ctype && w->rows == lp->data->nrows;
}

// Whether the frequency rule lets this call run.
bool due(const Environment *env, const NodePropagation *p) {
  if (run_mip(env)->node_bound_strengthen != 0) return true;
  return p->calls <= p->last_useful + kQuietCalls || p->calls % kQuietCalls == 0;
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

// The record's node arrays sized and cleared for n columns.
void size_node_arrays(NodePropagation *p, int n) {
  const size_t size = static_cast<size_t>(n);
  p->lo.resize(size);
  p->up.resize(size);
  p->lmark.assign(size, 0);
  p->umark.assign(size, 0);
  p->col_end.resize(size + 1);
}

int apply_marked(Environment *env, Problem *lp, const NodeBoundTarget &t,
                 const NodePropagation &a, const double *ref_lo, const double *ref_up,
                 int *applied) {
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols; ++j) {
    if (d->ctype[j] == 'C') continue;
    if (a.lo[j] > ref_lo[j] && a.lmark[j] && boundlist_holds(a.lo[j])) {
      const int st = apply_bound(env, t.nodelp, t.bounds, j, kBoundLower, a.lo[j], d->ctype[j]);
      if (st) return st;
      ++*applied;
    }
    if (a.up[j] < ref_up[j] && a.umark[j] && boundlist_holds(a.up[j])) {
      const int st = apply_bound(env, t.nodelp, t.bounds, j, kBoundUpper, a.up[j], d->ctype[j]);
      if (st) return st;
      ++*applied;
    }
  }
  return 0;
}

// Keeps the node's propagated bounds for its children.
void save_bounds(NodePropagation *p, int number) {
  p->saved_lb = p->lo;
  p->saved_ub = p->up;
  p->saved_node = number;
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

int bndprop_record_create(NodePropagation **prop) {
  *prop = new (std::nothrow) NodePropagation;
  return *prop ? 0 : ZLV_ERR_NO_MEMORY;
}

void bndprop_record_free(NodePropagation **prop) {
  delete *prop;
  *prop = nullptr;
}

void bndprop_reset(NodePropagation *prop) {
  if (!prop) return;
  prop->saved_node = prop->last_useful = -1;
  prop->calls = 0;
}

int bndprop_root(Environment *env, Problem *lp, SearchState *state, NodePropagation *prop,
                 int *changes) {
  *changes = 0;
  if (!prop || !ready(state, lp)) return 0;
  const PropagationArrays arrays = queue_arrays(prop, state->rowwise->rows);
  Source src(env, lp, state, state->global_lb, state->global_ub);
  PropagationTally tally;
  const int result =
      bound_propagate(state, &src.c, 1, BoundChanges{nullptr, nullptr, 0}, arrays, &tally, nullptr);
  *changes = static_cast<int>(tally.changes);
  return result;
}

int bndprop_node(Environment *env, Problem *lp, const NodeBoundTarget &t, NodePropagation *prop,
                 int *applied, int *infeasible) {
  *applied = *infeasible = 0;
  if (!prop) return 0;
  SearchState *state = t.state;
  const Node *node = t.node;
  const int n = lp->data->ncols;
  ++prop->calls;
  if (!ready(state, lp) || state->rowwise->unit_coefs || !node || node->branch_column < 0 ||
      node->branch_column >= n || node->direction == 'N' || !due(env, prop))
    return 0;
  PropagationArrays arrays = queue_arrays(prop, state->rowwise->rows);
  // A child of the node propagated last starts from that node's bounds and
  // queues the rows of its branching column only.
  const bool incremental = node->parent_number == prop->saved_node && !prop->saved_lb.empty();
  const double *ref_lo = incremental ? prop->saved_lb.data() : state->global_lb;
  const double *ref_up = incremental ? prop->saved_ub.data() : state->global_ub;
  size_node_arrays(prop, n);
  NodePropagation &a = *prop;
  int st = n > 0 ? ZLVgetlb(env, t.nodelp, a.lo.data(), 0, n - 1) : 0;
  if (!st && n > 0) st = ZLVgetub(env, t.nodelp, a.up.data(), 0, n - 1);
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
  arrays.lower_marks = a.lmark.data();
  arrays.upper_marks = a.umark.data();
  PropagationTally tally;
  *infeasible = bound_propagate(state, &c, incremental ? 0 : 1, BoundChanges{&col, &kind, 1},
                                arrays, &tally, nullptr);
  if (*infeasible) return 0;
  st = apply_marked(env, lp, t, a, ref_lo, ref_up, applied);
  if (st) return st;
  save_bounds(prop, t.number);
  if (*applied > 0) prop->last_useful = prop->calls;
  return 0;
}

int bndprop_saved_bounds(const NodePropagation *prop, int number, const double **lb,
                         const double **ub) {
  if (!prop || prop->saved_node < 0 || prop->saved_node != number) return 0;
  *lb = prop->saved_lb.data();
  *ub = prop->saved_ub.data();
  return 1;
}
