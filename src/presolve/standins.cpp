// Stand-ins for presolve routines that later work provides.  Each is weak, so
// the real routine takes over once it is built.  A reduction stand-in
// reduces nothing, which leaves the presolve correct, only weaker.
#include "env/error.h"
#include "problem/problem.h"

// Real: carries the MIP data (through the column map) and the quadratic data
// over to the reduced problem.  An LP has neither.
__attribute__((weak)) void pre_carry_model_data(Environment *, Problem *, Problem *) {}

// Real: the solution recovery of the QP presolve.
__attribute__((weak)) int postsolve_solution(Environment *, Problem *, int, int, const int *,
                                             const int *) {
  return ZLV_ERR_CANNOT_UNCRUSH_SOLUTION;
}
