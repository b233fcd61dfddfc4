// Stand-ins for simplex services that the factorization calls and that the
// simplex has not built yet.  Each is null-safe; the comment says what the
// real one will do.
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"

// Raises the Markowitz threshold: below 0.1 to 0.1, else by 0.1, at most 0.99999.
__attribute__((weak)) void markowitz_raise(double *threshold) {
  double t = *threshold < 0.1 ? 0.1 : *threshold + 0.1;
  *threshold = t > 0.99999 ? 0.99999 : t;
}

// Real: restarts the primal pricing marks and clears the dual row marks.
__attribute__((weak)) void pricing_reset_stale(Problem *) {}

// Real: sets the rebuild flag of the active dual pricing family.
__attribute__((weak)) void dual_price_rebuild(DualSimplexState *, Problem *) {}

// Real: recomputes the dual weight estimate from the new factor.
__attribute__((weak)) void weight_estimate_on_refactor(PricingWeightEstimate *, Problem *) {}

// Real: recomputes the primal weight estimate from the new factor.
__attribute__((weak)) void weight_estimate_reset_primal(PricingWeightEstimate *, Problem *) {}

// Real: the estimate held by the dual state (null without one).
__attribute__((weak)) PricingWeightEstimate *dual_weight_estimate(Problem *) { return nullptr; }

// Real: the estimate held by the primal state (null without one).
__attribute__((weak)) PricingWeightEstimate *primal_weight_estimate(Problem *) { return nullptr; }

// Releases the slack columns added during a run.
__attribute__((weak)) void slack_count_reset(Problem *lp) {
  if (lp && lp->data) lp->data->ncols_next = lp->data->ncols_slk;
}

// Takes the next internal column as a slack (+1.0) of the row.
__attribute__((weak)) int slack_column_add(Problem *lp, int row) {
  ProblemData *d = lp->data;
  int k = d->ncols_next++;
  d->slackrow[k - d->ncols_rng] = row;
  d->slackcoef[k - d->ncols_rng] = 1.0;
  if (lp->solution && lp->solution->cstat) lp->solution->cstat[k] = 0;
  return k;
}

// Real: inserts a column that became nonbasic into the row-wise copy.
__attribute__((weak)) void rowwise_copy_add_column(Problem *, int) {}

// Real: takes a column that became basic out of the row-wise copy.
__attribute__((weak)) void rowwise_copy_remove_column(Problem *, int) {}

// Real: resets the devex reference framework of the primal state.
__attribute__((weak)) void primal_reference_weights(Problem *) {}

// Real: the working bounds of the primal state; here the problem's bounds.
__attribute__((weak)) void primal_state_bounds(Problem *lp, const double **lb, const double **ub) {
  *lb = lp && lp->data ? lp->data->lb : nullptr;
  *ub = lp && lp->data ? lp->data->ub : nullptr;
}

// Real: sets the steepest-edge reference weight of the column and appends a
// superbasic column to the devex, candidate or steepest-edge list.
__attribute__((weak)) void primal_pricing_column_removed(Problem *, int, int) {}

// Real: whether the problem holds a dual pricing record.
__attribute__((weak)) int dual_pricing_exists(const Problem *) { return 0; }

// Real: copies the per-position entry and norm of `from` to `to`.
__attribute__((weak)) void dual_pricing_move_position(Problem *, int, int) {}

// Real: sets the per-position mark of the dual pricing record.
__attribute__((weak)) void dual_pricing_mark_position(Problem *, int, int) {}

// Real: the norm of a position that took a row's slack (1.0, or 2.0 plus
// the squared row in steepest-edge mode 3 with a row-wise copy).
__attribute__((weak)) void dual_pricing_reset_norm(Problem *, int, int) {}
