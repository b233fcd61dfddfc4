// Stand-ins for routines of the primal simplex loop that the superbasic
// pushes and the primal superbasis call.  Each is weak, so the real routine
// takes over once the primal loop is built.
#include <cmath>

#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/push.h"
#include "simplex/primal/primal_state.h"
#include "zolva.h"

// Real: creates or resets the PrimalSimplexState.  Here no state can be
// made, so a push that needs one reports the primal simplex unavailable.
__attribute__((weak)) int primal_state_alloc(Environment *, Problem *) {
  return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;
}

// Real: loads the primal state's limits, tolerances and pricing mode.
__attribute__((weak)) void primal_state_load_params(Environment *, Problem *, int) {}

// Real: the primal simplex's summary and detailed iteration log lines.
__attribute__((weak)) void print_iteration_log(Environment *, Problem *) {}
__attribute__((weak)) void primal_log_detail(Environment *, Problem *) {}

// Real: the primal feasibility test of the basic values; here the plain
// test against the working (else the problem's) bounds.
__attribute__((weak)) int primal_basis_feasible(const Problem *lp, double tol) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const PrimalSimplexState *ps = lp->primal;
  const double *lb = ps && ps->lb ? ps->lb : d->lb;
  const double *ub = ps && ps->ub ? ps->ub : d->ub;
  for (int i = 0; i < d->nrows; ++i) {
    const int a = sol->head[i];
    const double x = sol->x_b[i];
    if (a < d->ncols_rng) {
      if (d->lbkind[a] != kBoundInfinite && lb[a] - x > tol) return 0;
      if (d->ubkind[a] != kBoundInfinite && x - ub[a] > tol) return 0;
    } else if (a < d->ncols_slk) {
      if (x < -tol) return 0;
    } else if (std::fabs(x) > tol) {
      return 0;
    }
  }
  return 1;
}
