// Stand-ins for routines of the quadratic-objective code that later work
// provides.  No quadratic data can exist on a problem yet, so they have
// nothing to do.
#include "barrier/barrier.h"
#include "barrier/qp.h"
#include "env/error.h"
#include "problem/valid.h"

// Scales Q with the column factors: q'(i,j) = q(i,j) / (S(i) S(j)).
void qp_apply_scaling(Problem *, const double *) {}

// Removes that scaling again: q(i,j) = q'(i,j) S(i) S(j).
void qp_remove_scaling(Problem *, const double *) {}

// Real: tests the quadratic data for off-diagonal entries.  No Q exists yet.
__attribute__((weak)) int qp_is_diagonal(const Problem *) { return 1; }

// Real: copies the diagonal of Q.  No Q exists yet: nothing to copy.
__attribute__((weak)) void qp_get_diagonal(const Problem *, double *) {}
