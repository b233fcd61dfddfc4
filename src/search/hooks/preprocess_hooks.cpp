// The table of the integer preprocessing routines the search calls, its
// do-nothing defaults, and the search's entries that go through it.
#include "search/hooks/preprocess_hooks.h"

#include <cmath>

#include "search/core/search.h"

namespace {

constexpr double kFiniteBound = 1e17;

int no_build(Environment *, Problem *, SearchState *) { return 0; }
void no_free(SearchState *) {}
void no_reset(NodeWork *) {}
int no_propagate(Environment *, Problem *, SearchState *, int *changes) {
  *changes = 0;
  return 0;
}
int no_apply(Environment *, Problem *, Problem *, Node *) { return 0; }
int no_strengthen(Environment *, Problem *, Problem *, Node *, int *applied, int *infeasible) {
  *applied = *infeasible = 0;
  return 0;
}

const PreprocessHooks kNone = {no_build, no_free,  no_build,      no_reset, no_propagate,
                               no_build, no_apply, no_strengthen, no_free};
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
void bndprop_reset_state(Environment *, Problem *, SearchState *, NodeWork *settings) {
  g_hooks->bndprop_reset(settings);
}
int bound_propagate(Environment *env, Problem *lp, SearchState *state, int *changes) {
  return g_hooks->root_propagate(env, lp, state, changes);
}
int dominance_lists_build(Environment *env, Problem *lp, SearchState *state) {
  return g_hooks->dominance_build(env, lp, state);
}
int dominance_apply_down_branch(Environment *env, Problem *lp, Problem *nodelp, Node *node) {
  return g_hooks->dominance_apply(env, lp, nodelp, node);
}
int node_bound_strengthen(Environment *env, Problem *lp, Problem *nodelp, Node *node,
                          int *infeasible, double *changes) {
  int applied = 0;
  *infeasible = 0;
  const int st = g_hooks->node_strengthen(env, lp, nodelp, node, &applied, infeasible);
  *changes = applied;
  return st;
}
void preprocess_release(SearchState *state) { g_hooks->release(state); }

void bndprop_round_integer_bounds(int n, const char *ctype, double *lb, double *ub,
                                  double tolerance) {
  for (int j = 0; j < n; ++j) {
    if (ctype[j] == 'C' || ctype[j] == 'S') continue;
    if (lb[j] > -kFiniteBound) lb[j] = std::ceil(lb[j] - tolerance);
    if (ub[j] < kFiniteBound) ub[j] = std::floor(ub[j] + tolerance);
  }
}
