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

// Real: the barrier driver with its crossover.  Until it exists: 1002, 1009
// (reported) or 1292 reported: not available.  Weak, so the real one takes over.
__attribute__((weak)) int baropt_driver(Environment *env, Problem *lp, int) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = lp_is_valid(lp) ? ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD : ZLV_ERR_NO_PROBLEM;
  error_report(env, &status);
  return status;
}

// Real: tests the quadratic data for off-diagonal entries.  No Q exists yet.
__attribute__((weak)) int qp_is_diagonal(const Problem *) { return 1; }

// Real: copies the diagonal of Q.  No Q exists yet: nothing to copy.
__attribute__((weak)) void qp_get_diagonal(const Problem *, double *) {}
