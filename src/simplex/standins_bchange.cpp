// Stand-in for the primal iteration's phase-1 classification, which the
// basis change calls and the primal loop's own files will provide.  It is
// weak and does the plain computation its comment names, so that the basis
// change can be exercised before the primal loop exists.
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

int lower_kind(double v) {
  return v == 0.0 ? kBoundZero : (v > -kBoundThreshold ? kBoundFinite : kBoundInfinite);
}
int upper_kind(double v) {
  return v == 0.0 ? kBoundZero : (v < kBoundThreshold ? kBoundFinite : kBoundInfinite);
}

}  // namespace

// Real: the primal iteration's phase-1 classification of basis position i:
// its phase-1 cost, box and bound kinds from its basic value.
__attribute__((weak)) void primal_classify_basic(Problem *lp, int i) {
  const ProblemData *d = lp->data;
  const PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  const int a = sol->head[i];
  const double x = sol->x_b[i];
  const double t = ps ? ps->class_tol : 0.0;
  double lo = -kInfBound, up = kInfBound, cost = 0.0;
  if (a >= d->ncols_rng) {
    if (x < -t) {
      cost = -1.0;
      up = 0.0;
    } else {
      cost = a < d->ncols_slk ? 0.0 : 1.0;
      lo = 0.0;
    }
  } else {
    const double wl = ps && ps->lb ? ps->lb[a] : d->lb[a];
    const double wu = ps && ps->ub ? ps->ub[a] : d->ub[a];
    if (d->lbkind[a] != kBoundInfinite && wl - t > x) {
      cost = -1.0;
      up = wl;
    } else if (d->ubkind[a] != kBoundInfinite && x > t + wu) {
      cost = 1.0;
      lo = wu;
    } else {
      lo = wl;
      up = wu;
    }
  }
  sol->cost_b[i] = cost;
  sol->lb_b[i] = lo;
  sol->ub_b[i] = up;
  sol->lbkind_b[i] = lower_kind(lo);
  sol->ubkind_b[i] = upper_kind(up);
}
