// Stand-ins for work of other parts that the simplex loops and the driver
// call: the primal and dual crossover pushes, the
// superbasic push loops and the crossover push support.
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

// Real: moves every primal superbasic column to a bound or into the basis.
// Here it fails, so that a loop holding superbasics stops instead of repeating.
__attribute__((weak)) int primal_push_superbasics(Environment *, Problem *, double) {
  return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;
}

// Real: moves every dual superbasic position out of the basis or drops it.
// Here it fails like the primal push.
__attribute__((weak)) int dual_push_superbasics(Environment *, Problem *, double) {
  return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;
}

// Real: reduced costs of all columns from the StartRecord; here zeros.
__attribute__((weak)) void push_start_reduced_costs(Problem *lp, double *out) {
  if (!lp || !lp->data || !out) return;
  for (int j = 0; j < lp->data->ncols_next; ++j) out[j] = 0.0;
}

// Real: candidates of a dual push ratio test; here none (bound 1e75).
__attribute__((weak)) void push_dual_candidates(Problem *, PartitionedVector *, const double *,
                                                const int *, const int *, char, int *count,
                                                double *bound, int *, double *, double *,
                                                double) {
  if (count) *count = 0;
  if (bound) *bound = 1e75;
}

// Real: the entering column of a dual push; here nothing is taken.
__attribute__((weak)) void push_dual_choose(Problem *, int, double, const double *,
                                            const double *, const int *, int *, double *step,
                                            double *magnitude, int *taken_count) {
  if (step) *step = 0.0;
  if (magnitude) *magnitude = 0.0;
  if (taken_count) *taken_count = 0;
}

// Real: the leaving position of a primal push; here nothing is taken.
__attribute__((weak)) void push_primal_choose(Problem *, int, double, double *step, const int *,
                                              const int *, const double *, const double *,
                                              int *, int *taken_count) {
  if (step) *step = 0.0;
  if (taken_count) *taken_count = 0;
}

// Real: phase-1 box and cost of a basis position from its basic value.
__attribute__((weak)) void push_primal_phase1_box(Problem *, int, const double *,
                                                  const double *) {}

// Real: dual phase-1 costs refreshed after a dual push step.
__attribute__((weak)) void push_dual_phase1_refresh(Problem *, int, double, int, double) {}

// Real: per basis position the row only its basic column touches; here none.
__attribute__((weak)) void basis_singleton_rows(Problem *lp, int *row_of, double *coef_of,
                                                int *) {
  if (!lp || !lp->data) return;
  for (int i = 0; i < lp->data->nrows; ++i) {
    if (row_of) row_of[i] = -1;
    if (coef_of) coef_of[i] = 0.0;
  }
}

// Real: write the current dual / primal values into the StartRecord.
__attribute__((weak)) void push_store_dual_start(Problem *) {}
__attribute__((weak)) void push_store_primal_start(Problem *) {}
