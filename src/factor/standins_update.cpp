// Stand-ins for the simplex services that the factor update calls and that
// the simplex has not built yet.  Each is null-safe; the comment says what
// the real one will do.
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"

// Real: the leaving basis position of the pivot recorded in the SimplexState.
int splx_leaving_position(const Problem *) { return -1; }

// Real: the entering column of the pivot recorded in the SimplexState.
int splx_entering_column(const Problem *) { return -1; }

// Real: the ratio test's pivot element at the basis position (the
// SimplexState's pivot-row vector entry).
double splx_pivot_element(const Problem *lp, int position) {
  const SimplexState *st = lp ? lp->splx : nullptr;
  if (!st || !st->rowvec.values || position < 0) return 0.0;
  return st->rowvec.values[position];
}

// Real: 1 when the primal state prices by steepest edge alone.
int primal_pricing_is_steepest_edge(const Problem *) { return 0; }

// Real: the two mode flags of the dual pricing record; 0 without a record.
int dual_pricing_mode_flags(const Problem *, int *first, int *second) {
  *first = 0;
  *second = 0;
  return 0;
}

// Real: refactors with the SimplexState's threshold and pivot tolerance and
// recomputes duals and reduced costs (dual) or basic values (primal).
static int refactor_with_state(Environment *env, Problem *lp) {
  SimplexState *st = lp->splx;
  double threshold = st ? st->markowitz : 0.01;
  return lu_refactor_repair(env, lp, st ? &st->markowitz : &threshold,
                            st ? st->pivot_tol : 1e-8, 1, nullptr);
}

int dual_refactor_recompute(Environment *env, Problem *lp) {
  return refactor_with_state(env, lp);
}

int primal_refactor_recompute(Environment *env, Problem *lp) {
  return refactor_with_state(env, lp);
}

// Real: loads basic costs, bounds and bound kinds of every basis position.
void dual_load_basic_data(Problem *, const double *, const double *) {}

// Real: fills the dual state's signed-cost array from the phase-2 costs.
void dual_load_signed_costs(Problem *) {}

// Real: updates the dual weight estimate after a basis update (modes 1, 6).
void weight_estimate_on_update(PricingWeightEstimate *, Problem *) {}
