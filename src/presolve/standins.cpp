// Stand-ins for the presolve of problems with a quadratic objective, which
// the quadratic programming work provides.  Each is weak, so the real
// routine takes over once it is built.  A reduction stand-in reduces
// nothing, which leaves the presolve correct, only weaker.
#include "env/error.h"
#include "problem/problem.h"

// Real: carries the quadratic data over to the reduced problem (the MIP
// data goes through the MIP model's copy hook).  An LP has none.
__attribute__((weak)) void pre_carry_model_data(Environment *, Problem *, Problem *) {}

// Real: the solution recovery of the QP presolve.
__attribute__((weak)) int postsolve_solution(Environment *, Problem *, int, int, const int *,
                                             const int *) {
  return ZLV_ERR_CANNOT_UNCRUSH_SOLUTION;
}
