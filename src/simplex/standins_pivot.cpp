// Stand-ins for routines of the primal simplex loop that the advanced
// set-up and the pivot-in of rows call.  Each is weak, so the primal loop's
// own definitions take over once they are built.  Without a primal state the
// set-up and pivot-in work on the problem's own bounds.
#include <cmath>

#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"

namespace {

int lower_kind(double v) {
  return v == 0.0 ? kBoundZero : (v > -kBoundThreshold ? kBoundFinite : kBoundInfinite);
}
int upper_kind(double v) {
  return v == 0.0 ? kBoundZero : (v < kBoundThreshold ? kBoundFinite : kBoundInfinite);
}

}  // namespace

// Real: creates or resets the primal state; here none is made, and its
// callers work without one.
__attribute__((weak)) int primal_state_alloc(Environment *, Problem *) { return 0; }

// Real: loads limits, tolerances and the pricing mode into the primal state.
__attribute__((weak)) void primal_state_load_params(Environment *, Problem *, int) {}

// Real: phase-2 costs, bounds and kinds of every basis position from the
// primal state's working bounds; here from the problem's bounds.
__attribute__((weak)) void primal_load_basic_data(Problem *lp) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  for (int i = 0; i < d->nrows; ++i) {
    const int a = sol->head[i];
    double lo = 0.0, up = 0.0, cost = 0.0;
    if (a < d->ncols_rng) {
      cost = d->objsen * d->obj[a];
      lo = d->lb[a];
      up = d->ub[a];
    } else if (a < d->ncols_slk) {
      up = kInfBound;
    }
    sol->cost_b[i] = cost;
    sol->lb_b[i] = lo;
    sol->ub_b[i] = up;
    sol->lbkind_b[i] = lower_kind(lo);
    sol->ubkind_b[i] = upper_kind(up);
  }
}

// Real: feasibility of the basic values against the primal state's working
// bounds; here against the problem's bounds.
__attribute__((weak)) int primal_basis_feasible(const Problem *lp, double tol) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  for (int i = 0; i < d->nrows; ++i) {
    const int a = sol->head[i];
    const double x = sol->x_b[i];
    if (a < d->ncols_rng) {
      if (d->lbkind[a] != kBoundInfinite && d->lb[a] - x > tol) return 0;
      if (d->ubkind[a] != kBoundInfinite && x - d->ub[a] > tol) return 0;
    } else if (a < d->ncols_slk) {
      if (x < -tol) return 0;
    } else if (std::fabs(x) > tol) {
      return 0;
    }
  }
  return 1;
}
