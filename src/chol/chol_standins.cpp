// Stand-ins for the steps of the factor that later work provides: the
// panel factorization and the triangular solves.  Weak, so that the real
// routines take over; until they exist a task does nothing.
#include "chol/chol_numeric.h"
#include "chol/chol_panel.h"
#include "chol/chol_solve.h"

// Real: assembles, updates and factors the panels of the range.
__attribute__((weak)) void factor_supernode_task(FactorThread *, int, int) {}

// Real: the substitutions over the panels of the range.
__attribute__((weak)) int solve_forward_range(FactorThread *, int, int, double *) { return 0; }
__attribute__((weak)) int solve_backward_range(FactorThread *, int, int, double *) { return 0; }

// Real: the normal matrix's column from the barrier's scaling.  Until then
// a factorization of the normal matrix assembles nothing.
__attribute__((weak)) void normal_matrix_column(const FactorRecord *, int, double *) {}
