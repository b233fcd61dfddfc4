// The ray checks of the simplex verdicts (see ray_check.h).
//
// The test reads the run's data, which are the caller's divided by positive
// row and column factors (a(i, j) / (R(i) S(j)), c(j) / S(j), x(j) S(j)):
// a ray d' of the scaled problem is the caller's ray d(j) = d'(j) / S(j),
// row i of A d is R(i) times row i of A' d', and cᵀd equals c'ᵀd'.  The
// factors change no sign and no ratio of a sum to the size of its terms,
// so the test on the scaled data is the test on the caller's, without the
// ratio test's absolute thresholds: a row that a tiny entry of the column
// blocks, or a cost that falls only by the rounding of its terms, fails it.
// Sums run in long double.
#include "simplex/common/ray_check.h"

#include <cmath>

#include "env/mem.h"
#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/splx_const.h"

namespace {

using Real = long double;

// A row of A d below this share of the size of its terms reads as 0: the
// ray's basic part comes from a solve with the basis, whose errors grow
// with its condition.
constexpr double kNoise = 1e-9;
// The objective's fall along the ray must exceed this share of the size of
// its terms.
constexpr double kMargin = 1e-9;

bool breaks_row(char sense, Real r) {
  if (sense == 'L') return r > 0.0L;
  if (sense == 'G') return r < 0.0L;
  return r != 0.0L;
}

bool breaks_bounds(const ProblemData *d, int j, double v) {
  return (v < 0.0 && d->lbkind[j] != kBoundInfinite) || (v > 0.0 && d->ubkind[j] != kBoundInfinite);
}

}  // namespace

bool splx_primal_ray_holds(const Problem *lp, int entering, double sign, const WorkVector *alpha) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int n = d->ncols, m = d->nrows;
  double *ray = mem_calloc_n<double>(static_cast<size_t>(d->ncols_rng) + 1);
  Real *rows = mem_calloc_n<Real>(2 * static_cast<size_t>(m) + 1);
  if (!ray || !rows) {
    mem_free(ray);
    mem_free(rows);
    return true;  // no room to test: the ratio test's word stands
  }
  bool holds = true;
  if (entering < d->ncols_rng) ray[entering] = sign;
  for (int i = 0; i < alpha->dim; ++i) {
    const double a = alpha->values[i];
    const int j = sol->head[i];
    if (std::fabs(a) <= kSplxZeroEntry) continue;
    if (j >= d->ncols_rng) continue;
    ray[j] = -sign * a;
  }
  Real *terms = rows + m;
  Real cost = 0.0L, size = 0.0L;
  for (int j = 0; j < n && holds; ++j) {
    const double v = ray[j];
    if (v == 0.0) continue;
    if (breaks_bounds(d, j, v)) holds = false;
    const Real c = static_cast<Real>(d->obj[j]) * v;
    cost += c;
    size += std::fabs(c);
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const Real t = static_cast<Real>(d->matval[p]) * v;
      rows[d->matind[p]] += t;
      terms[d->matind[p]] += std::fabs(t);
    }
  }
  for (int i = 0; i < m && holds; ++i) {
    const Real r = rows[i];
    if (std::fabs(r) > kNoise * terms[i] && breaks_row(d->sense[i], r)) holds = false;
  }
  holds = holds && size > 0.0L && d->objsen * cost < -kMargin * size;
  mem_free(ray);
  mem_free(rows);
  return holds;
}
