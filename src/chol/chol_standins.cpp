// Stand-ins for the steps of the factor that later work provides: the
// panel factorization and the triangular solves.  Weak, so that the real
// routines take over; until they exist a task does nothing.
#include "chol/chol_panel.h"
#include "chol/chol_solve.h"

// Real: assembles, updates and factors the panels of the range.
__attribute__((weak)) void factor_supernode_task(FactorThread *, int, int) {}

// Real: the substitutions over the panels of the range.
__attribute__((weak)) int solve_forward_range(FactorThread *, int, int, double *) { return 0; }
__attribute__((weak)) int solve_backward_range(FactorThread *, int, int, double *) { return 0; }
