// The bounds the primal simplex works with, for callers outside it.
#include "factor/lu.h"
#include "problem/problem.h"
#include "simplex/common/factor_services.h"
#include "simplex/primal/primal_state.h"

void primal_state_bounds(Problem *lp, const double **lb, const double **ub) {
  const ProblemData *d = lp ? lp->data : nullptr;
  const PrimalSimplexState *ps = lp ? lp->primal : nullptr;
  *lb = ps && ps->lb ? ps->lb : d ? d->lb : nullptr;
  *ub = ps && ps->ub ? ps->ub : d ? d->ub : nullptr;
}
