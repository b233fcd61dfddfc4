// The table of the integer preprocessing routines the search calls, its
// do-nothing defaults, and the search's entries that go through it.
#include "search/hooks/preprocess_hooks.h"

#include <cmath>

#include "search/core/search.h"

namespace {

// Entries called by the search forward to the registered table, unpacking the propagation record,
// bound list or node number from NodeWork on the way. Until a table is registered, the defaults
// succeed and report no changes. The integer rounding at the end works without the table.
constexpr double kFiniteBound = 1e17;

int no_build(Environment *, Problem *, SearchState *) { return 0; }
void no_free(SearchState *) {}
int no_record(NodePropagation **prop) {
  *prop = nullptr;
  return 0;
}
void no_record_free(NodePropagation **prop) { *prop = nullptr; }
void no_reset(NodePropagation *) {}
int no_propagate(Environment *, Problem *, SearchState *, NodePropagation *, int *changes) {
  *changes = 0;
  return 0;
}
int no_apply(Environment *, Problem *, const NodeBoundTarget &) { return 0; }
int no_strengthen(Environment *, Problem *, const NodeBoundTarget &, NodePropagation *,
                  int *applied, int *infeasible) {
  *applied = *infeasible = 0;
  return 0;
}
// Returning 0 leaves both pointers unset; callers such as working_bounds read them only after a
// nonzero result.
int no_saved(const NodePropagation *, int, const double **, const double **) { return 0; }

// Filled by position: no_build stands in for three builders, and no_free for both the row-wise
// free and the final release.
const PreprocessHooks kNone = {no_build,       no_free,       no_build,     no_record,
                               no_record_free, no_reset,      no_propagate, no_build,
                               no_apply,       no_strengthen, no_saved,     no_free};
const PreprocessHooks *g_hooks = &kNone;

}  // namespace

void preprocess_hooks_register(const PreprocessHooks *hooks) { g_hooks = hooks ? hooks : &kNone; }
const PreprocessHooks &preprocess_hooks() { return *g_hooks; }

int mip_rowwise_matrix_build(Environment *env, Problem *lp, SearchState *state) {
  return g_hooks->rowwise_build(env, lp, state);
}
void mip_rowwise_matrix_free(SearchState *state) { g_hooks->rowwise_free(state); }
int bndprop_init(Environment *env, Problem *lp, SearchState *state) {
  return g_hooks->bndprop_init(env, lp, state);
}
int node_propagation_create(NodeWork *w) { return g_hooks->propagation_create(&w->propagation); }
// The default create leaves the record null, and this test then skips the free routine.
void node_propagation_free(NodeWork *w) {
  if (w->propagation) g_hooks->propagation_free(&w->propagation);
}
void bndprop_reset_state(NodeWork *w) { g_hooks->bndprop_reset(w->propagation); }
int bound_propagate(Environment *env, Problem *lp, SearchState *state, NodeWork *w, int *changes) {
  return g_hooks->root_propagate(env, lp, state, w->propagation, changes);
}
int dominance_lists_build(Environment *env, Problem *lp, SearchState *state) {
  return g_hooks->dominance_build(env, lp, state);
}
NodeBoundTarget node_bound_target(SearchState *state, Problem *nodelp, Node *node, NodeWork *w) {
  return NodeBoundTarget{state, nodelp, node, w->bounds, w->node_number};
}
int dominance_apply_down_branch(Environment *env, Problem *lp, const NodeBoundTarget &t) {
  return g_hooks->dominance_apply(env, lp, t);
}
// Both results start at 0 before the call, and the integer count is widened to double for the
// caller, even when the status is an error.
int node_bound_strengthen(Environment *env, Problem *lp, const NodeBoundTarget &t, NodeWork *w,
                          int *infeasible, double *changes) {
  int applied = 0;
  *infeasible = 0;
  const int st = g_hooks->node_strengthen(env, lp, t, w->propagation, &applied, infeasible);
  *changes = applied;
  return st;
}
// The node number goes along so that the routine can tell whether its saved bounds belong to this
// node.
int node_propagated_bounds(const NodeWork *w, const double **lb, const double **ub) {
  return g_hooks->saved_bounds(w->propagation, w->node_number, lb, ub);
}
void preprocess_release(SearchState *state) { g_hooks->release(state); }

// Rounds inward, with the tolerance absorbing LP noise: at 1e-5 a lower bound of 2.000001 becomes
// 2, while 2.3 becomes 3. Bounds 2.3 and 2.7 turn into 3 and 2, and such a crossing is not
// reported here.
void bndprop_round_integer_bounds(int n, const char *ctype, double *lb, double *ub,
                                  double tolerance) {
  for (int j = 0; j < n; ++j) {
    // Types 'C' and 'S' may take fractional values, so their bounds stay as they are.
    if (ctype[j] == 'C' || ctype[j] == 'S') continue;
    // Bounds of magnitude 1e17 or more on their open side count as infinite and are left
    // untouched.
    if (lb[j] > -kFiniteBound) lb[j] = std::ceil(lb[j] - tolerance);
    if (ub[j] < kFiniteBound) ub[j] = std::floor(ub[j] + tolerance);
  }
}
