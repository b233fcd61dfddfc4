// Refinement of the basic values at the end of a simplex run.
//
// The basic values come from solves with the basis and from updates along
// the iterations, all in plain double sums.  Where a row's terms cancel to
// far below their size, the half unit of rounding of the largest term is
// all the precision the row keeps: a row of terms near 3.3e5 that cancel to
// 3.5e-4 beside basic entries of 1.1e-5 and 2.4e-4 is left with an error of
// 2.3e-11, which moves a basic column by 1e-7 and, through its cost of
// 4.5e3, the objective by 4.6e-4.  The residual summed with compensation
// holds that error to its own last bits; one solve with the basis turns it
// into the correction.
#include "simplex/common/basic_refine.h"

#include <cmath>
#include <cstring>

#include "env/mem.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/scale_units.h"
#include "problem/solution.h"
#include "problem/valid.h"

namespace {

// A step is kept only where the correction that follows it is at most
// this share of its own: the refinement contracts, so the factor was good
// enough for the step to mean something.  Not the residual: where a basic
// value is the rounding of its exact value, the step sets the others
// against the exact one and leaves a residual of that rounding times the
// row's entries, which may exceed the residual before (on the row of
// 3.3e5 above, the basic column's rounding of 9e-16 leaves 2e-11 there).
constexpr double kContraction = 0.5;
// A correction of no basic value by more than this share of 1 + |x_i|, in
// the caller's units, is the rounding of values that are already as good
// as the data makes them: left out, as it changes no verdict and only
// moves the point by bits the search then reads (on 10teams such moves of
// the root's values took the search another road, 8 times as many
// iterations).
constexpr double kNegligibleShare = 1e-11;

// The value the queries report for nonbasic column j of the run: its bound
// by its status, else 0 (a free nonbasic column or a slack).
double nonbasic_value(const ProblemData *d, const int *cstat, int j) {
  if (j >= d->ncols_rng) return 0.0;
  if (cstat[j] == COL_AT_UPPER) return d->ub[j];
  if (cstat[j] == COL_AT_LOWER) return d->lb[j];
  return 0.0;
}

// The caller's value of basic column j is its value in the run times this
// (scale_caller_unit), but 1 for a column added for the run.  A column of
// entries 2.4e-3 and 4.1e-3 beside 1.2e5 in its rows is scaled by 7.5e-9,
// so that 1.4e-7 of its caller's value, 1.5e-5 of objective through its
// cost of 110, is 1e-15 in the run, below any share of 1 + |x_i| there.
double caller_unit(const ProblemData *d, bool scaled, int j) {
  return j < d->ncols_slk ? scale_caller_unit(d, scaled, j) : 1.0;
}

// res = b - A x over every column of the run, compensated (err holds each
// row's rounding until the end).
void basic_residual(const Problem *lp, double *res, double *err) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int m = d->nrows;
  std::memcpy(res, d->rhs, sizeof(double) * static_cast<size_t>(m));
  std::memset(err, 0, sizeof(double) * static_cast<size_t>(m));
  ColumnView col;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (sol->cstat[j] == COL_BASIC) continue;
    const double x = nonbasic_value(d, sol->cstat, j);
    if (x == 0.0) continue;
    colview_get(lp, j, &col);
    colview_axpy_compensated(res, err, -x, &col);
  }
  const SparseBuffer &psb = sol->psb;
  for (int k = 0; k < psb.length; ++k) {
    colview_get(lp, psb.indices[k], &col);
    colview_axpy_compensated(res, err, -psb.values[k], &col);
  }
  for (int i = 0; i < m; ++i) {
    if (sol->x_b[i] == 0.0) continue;
    colview_get(lp, sol->head[i], &col);
    colview_axpy_compensated(res, err, -sol->x_b[i], &col);
  }
  for (int i = 0; i < m; ++i) res[i] += err[i];
}

// The correction B delta = b - A x of the basic values into delta (by
// basis position; res and err are work vectors); the largest
// |delta_i| / (1 + |x_i|) in the caller's units, which a correction of no
// weight keeps below kNegligibleShare.
double basic_correction(const Problem *lp, double *res, double *err, double *delta) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const bool scaled = lp_is_scaled(lp) != 0;
  const int m = d->nrows;
  basic_residual(lp, res, err);
  const double scale = splx_residual_scale(res, m);
  lu_ftran(lp->lu, res, delta);
  double largest = 0.0;
  for (int i = 0; i < m; ++i) {
    delta[i] *= scale;
    const double unit = caller_unit(d, scaled, sol->head[i]);
    const double share = std::fabs(delta[i] * unit) / (1.0 + std::fabs(sol->x_b[i] * unit));
    largest = std::fmax(largest, share);
  }
  return largest;
}

}  // namespace

// The factor's solves drop magnitudes up to 1e-13 as rounding: a residual of
// 1.8e-14 left by a ray's basic entries of 6e-4 and 9e5 beside terms of 16
// came back from the solve as no correction at all, the refinement did
// nothing and its second step measured no error, and a ray that held was
// refused (the search then called an unbounded model optimal).
double splx_residual_scale(double *res, int m) {
  double largest = 0.0;
  for (int i = 0; i < m; ++i) largest = std::fmax(largest, std::fabs(res[i]));
  if (largest == 0.0 || !std::isfinite(largest)) return 1.0;
  int exponent = 0;
  std::frexp(largest, &exponent);
  for (int i = 0; i < m; ++i) res[i] = std::ldexp(res[i], -exponent);
  return std::ldexp(1.0, exponent);
}

void splx_refine_basic_values(Problem *lp) {
  Solution *sol = lp->solution;
  const int m = lp->data->nrows;
  if (m == 0 || !lp->lu || !lp->lu->valid || !sol || !sol->head || !sol->x_b || !sol->cstat)
    return;
  const size_t n = static_cast<size_t>(m);
  double *res = mem_calloc_n<double>(4 * n);
  if (!res) return;
  double *err = res + n, *delta = err + n, *kept = delta + n;
  const double size = basic_correction(lp, res, err, delta);
  if (size > kNegligibleShare && std::isfinite(size)) {
    std::memcpy(kept, sol->x_b, sizeof(double) * n);
    for (int i = 0; i < m; ++i) sol->x_b[i] += delta[i];
    if (!(basic_correction(lp, res, err, delta) <= kContraction * size))
      std::memcpy(sol->x_b, kept, sizeof(double) * n);
  }
  mem_free(res);
}
