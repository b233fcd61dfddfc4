// Stand-ins for work of other parts that the simplex loops call: the primal
// and dual crossover pushes.
// Each is weak, so the real routine takes over once it is built; each does
// nothing, or fails with 1292 where doing nothing would let the caller loop.
#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/simplex.h"
#include "zolva.h"

// Real: the primal crossover that pushes a start's primal values and duals to
// a basis; here nothing is pushed and the loop iterates from the basis it built.
__attribute__((weak)) int primal_push(Environment *, Problem *, double) { return 0; }

// Real: the dual crossover that pushes a start's primal values and duals to
// a basis; here nothing is pushed and the loop iterates from the basis it built.
__attribute__((weak)) int dual_push(Environment *, Problem *, double) { return 0; }
