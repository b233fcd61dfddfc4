// The logical of a ranged row at the end of a pass.
//
// A ranged row i reads a_i x - r + s = b_i: its range column r (entry -1.0,
// scaled or not) holds the row's range value, and the slack basis puts an
// added slack s (entry +1.0, fixed at 0) in the row instead.  A run that
// never needs the range column in the basis (a degenerate one, or one whose
// range column is fixed) ends with s basic, while the statuses report the
// row's logical basic and B's column for it is the range column's -1.0; the
// basis inverse, the slacks and the ranges read the factor and the basic
// values, so they saw +1.0 and the value of s.
//
// Swapping r in for s changes neither the point nor the duals: both columns
// have cost 0 and one entry in the same row, so B changes by the sign of one
// column, row i's dual stays (it is 0 with either basic), and r takes the
// value that keeps the row, v + s for r at v before.
#include "env/mem.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// Markowitz threshold of the refactorization without a SimplexState.
constexpr double kDefaultMarkowitz = 0.01;

// The range column of every ranged row (-1 elsewhere), in row_range[m].
void range_columns_by_row(const ProblemData *d, int *row_range) {
  for (int i = 0; i < d->nrows; ++i) row_range[i] = -1;
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    if (d->matcnt[k] > 0) row_range[d->matind[d->matbeg[k]]] = k;
  }
}

// Value of nonbasic range column k by its status; false for a superbasic one.
bool nonbasic_range_value(const ProblemData *d, const Solution *sol, int k, double *v) {
  if (sol->cstat[k] == COL_AT_LOWER) *v = d->lb[k];
  else if (sol->cstat[k] == COL_AT_UPPER) *v = d->ub[k];
  else return false;
  return true;
}

inline int lower_kind_of(double v) {
  return v <= -kBoundThreshold ? kBoundInfinite : (v == 0.0 ? kBoundZero : kBoundFinite);
}
inline int upper_kind_of(double v) {
  return v >= kBoundThreshold ? kBoundInfinite : (v == 0.0 ? kBoundZero : kBoundFinite);
}

// Puts range column k at basis position p in place of the added slack there.
void swap_in_range_column(ProblemData *d, Solution *sol, int p, int k, double v) {
  const int s = sol->head[p];
  const double coef_k = d->matval[d->matbeg[k]];
  const double coef_s = d->slackcoef[s - d->ncols_rng];
  sol->x_b[p] = v + coef_s * sol->x_b[p] / coef_k;
  sol->head[p] = k;
  sol->cstat[k] = COL_BASIC;
  sol->cstat[s] = COL_AT_LOWER;
  sol->dj[k] = 0.0;
  sol->dj[s] = -coef_s * sol->pi[d->slackrow[s - d->ncols_rng]];
  sol->cost_b[p] = 0.0;
  sol->lb_b[p] = d->lb[k];
  sol->ub_b[p] = d->ub[k];
  sol->lbkind_b[p] = lower_kind_of(d->lb[k]);
  sol->ubkind_b[p] = upper_kind_of(d->ub[k]);
}

}  // namespace

int splx_range_logicals_in(Environment *env, Problem *lp) {
  ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  if (d->ncols_rng == d->ncols || !sol || !sol->head || !sol->x_b || !sol->has_basis || !lp->lu ||
      !lp->lu->valid) {
    return 0;
  }
  const int m = d->nrows;
  int *row_range = nullptr;
  int swapped = 0;
  for (int p = 0; p < m; ++p) {
    const int s = sol->head[p];
    if (s < d->ncols_slk) continue;
    if (!row_range) {
      row_range = mem_alloc_n<int>(static_cast<size_t>(m));
      if (!row_range) return ZLV_ERR_NO_MEMORY;
      range_columns_by_row(d, row_range);
    }
    const int k = row_range[d->slackrow[s - d->ncols_rng]];
    double v = 0.0;
    if (k < 0 || !nonbasic_range_value(d, sol, k, &v)) continue;
    swap_in_range_column(d, sol, p, k, v);
    pricing_refresh_column(lp, k);
    pricing_refresh_column(lp, s);
    ++swapped;
  }
  mem_free(row_range);
  if (swapped == 0) return 0;
  mark_rowwise_copy_stale(lp);
  mark_partitioned_copy_stale(lp);
  mark_pivot_row_cache_stale(lp);
  double threshold = lp->splx ? lp->splx->markowitz : kDefaultMarkowitz;
  return lu_refactor_repair(env, lp, &threshold, lp->splx ? lp->splx->pivot_tol : kSplxPivotTol,
                            0, nullptr);
}
