// Stand-in for the barrier solve, which later work provides.  Weak, so the
// real routine takes over.
#include "env/error.h"
#include "ipm/barrier_solve.h"

// Real: the interior-point method on a problem with rows and columns.  Until
// it exists such a problem cannot be solved by the barrier: 1292, which the
// driver reports as a barrier error.
__attribute__((weak)) int barrier_solve(Environment *, Problem *, BarrierObject *, double *,
                                        double *, double *, double *, double *objective,
                                        int *iterations, int *feasible, double, int *ready,
                                        double *, double *, double *) {
  *objective = 0.0;
  *iterations = 0;
  *feasible = 0;
  *ready = 0;
  return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;
}
