// Stand-ins for simplex services that the factorization calls and that the
// simplex has not built yet.  Each is null-safe; the comment says what the
// real one will do.
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"

// Real: the working bounds of the primal state; here the problem's bounds.
__attribute__((weak)) void primal_state_bounds(Problem *lp, const double **lb, const double **ub) {
  *lb = lp && lp->data ? lp->data->lb : nullptr;
  *ub = lp && lp->data ? lp->data->ub : nullptr;
}

// Real: sets the steepest-edge reference weight of the column and appends a
// superbasic column to the devex, candidate or steepest-edge list.
__attribute__((weak)) void primal_pricing_column_removed(Problem *, int, int) {}

