// The last check of an optimal verdict on the caller's problem (see
// final_check.h).
//
// The stored data may be scaled: an entry a_ij is held as a_ij / (r_i s_j),
// a right-hand side as b_i / r_i, a bound and a value of column j times
// s_j, a cost as c_j / s_j.  The factors are powers of two (the scaling
// keeps only data it can carry there and back exactly), so the caller's
// numbers are recovered here exactly.  A ranged row i reads
// sum_j a_ij x_j + a_k x_k = b_i with its range column k within its
// bounds, which gives the interval the caller's activity must lie in.
// Activities and the objective are summed in long double: the measure must
// not add rounding of its own to what it judges.
#include "problem/final_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/column_hooks.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"

namespace {

// The spacing of doubles next to 1: each value of a point is known to about
// this share of itself.
constexpr double kDoubleSpacing = std::numeric_limits<double>::epsilon();

bool finite(double v) { return v > -kBoundThreshold && v < kBoundThreshold; }

// The caller's units of the stored data.
struct Units {
  const ProblemData *d;
  bool scaled;
  double row(int i) const { return scaled ? d->rowscale[i] : 1.0; }
  double col(int j) const { return scaled ? d->colscale[j] : 1.0; }
  double entry(int p, int j) const { return d->matval[p] * row(d->matind[p]) * col(j); }
  double bound(double v, int j) const { return finite(v) ? v / col(j) : v; }
};

// The interval [lo, hi] of the caller's activity of row i.
void row_interval(const Units &u, int i, double *lo, double *hi) {
  const ProblemData *d = u.d;
  const double b = d->rhs[i] * u.row(i);
  *lo = d->sense[i] == 'L' ? -kInfBound : b;
  *hi = d->sense[i] == 'G' ? kInfBound : b;
}

// The intervals of the ranged rows, from their range columns.
void range_intervals(const Units &u, double *lo, double *hi) {
  const ProblemData *d = u.d;
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    if (d->matcnt[k] < 1) continue;
    const int p = d->matbeg[k];
    const int i = d->matind[p];
    const double a = u.entry(p, k);
    const double b = d->rhs[i] * u.row(i);
    const double l = u.bound(d->lb[k], k), h = u.bound(d->ub[k], k);
    const double from_lower = finite(l) ? b - a * l : (a > 0.0 ? kInfBound : -kInfBound);
    const double from_upper = finite(h) ? b - a * h : (a > 0.0 ? -kInfBound : kInfBound);
    lo[i] = std::min(from_lower, from_upper);
    hi[i] = std::max(from_lower, from_upper);
  }
}

// A side at or beyond kBoundThreshold is the library's infinity, kInfBound:
// a value past that is no value a bound can hold (the barrier ran a free
// column out to 5.9e20 along a direction of rounding and called the point
// optimal).
double side(double v, double infinity) { return finite(v) ? v : infinity; }

double miss(double v, double lo, double hi) {
  lo = side(lo, -kInfBound);
  hi = side(hi, kInfBound);
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0.0;
}

// The column bounds; the objective's linear part into *objective and the
// sizes of its terms into out->objective_terms.
void measure_columns(const Units &u, const double *x, PointMeasure *out, long double *objective) {
  const ProblemData *d = u.d;
  for (int j = 0; j < d->ncols; ++j) {
    const double c = d->obj[j] * u.col(j);
    *objective += static_cast<long double>(c) * x[j];
    out->objective_terms += std::fabs(c * x[j]);
    const double l = side(u.bound(d->lb[j], j), -kInfBound);
    const double h = side(u.bound(d->ub[j], j), kInfBound);
    const double v = miss(x[j], l, h);
    if (v == 0.0) continue;
    const double rel = v / (1.0 + std::fabs(x[j] < l ? l : h));
    if (rel > out->bound_miss) {
      out->bound_miss = rel;
      out->column = j;
    }
  }
}

// Row i's dual in the caller's units (its sign aside), 0 without duals.
double caller_dual(const Units &u, const double *pi, int i) {
  return pi ? std::fabs(pi[i] / u.row(i)) : 0.0;
}

// The rows: activities, the sizes of their terms and the rows' own sizes
// (own_row_miss) in one pass over the columns, then each row against its
// interval, and the objective's
// uncertainty from the misses and the duals pi (the stored ones, may be
// null).
int measure_rows(const Units &u, const double *x, const double *pi, PointMeasure *out) {
  const ProblemData *d = u.d;
  const int m = d->nrows;
  long double *activity = mem_calloc_n<long double>(static_cast<size_t>(m) + 1);
  double *work = mem_alloc_n<double>(4 * static_cast<size_t>(m) + 1);
  if (!activity || !work) {
    mem_free(activity);
    mem_free(work);
    return ZLV_ERR_NO_MEMORY;
  }
  double *terms = work, *lo = work + m, *hi = work + 2 * m, *size = work + 3 * m;
  for (int i = 0; i < m; ++i) {
    terms[i] = 0.0;
    size[i] = 0.0;
    row_interval(u, i, &lo[i], &hi[i]);
  }
  range_intervals(u, lo, hi);
  for (int j = 0; j < d->ncols; ++j) {
    const int end = d->matbeg[j] + d->matcnt[j];
    const double unit = std::max(std::fabs(x[j]), 1.0);
    for (int p = d->matbeg[j]; p < end; ++p) {
      const double a = u.entry(p, j);
      size[d->matind[p]] += std::fabs(a) * unit;
      if (x[j] == 0.0) continue;
      activity[d->matind[p]] += a * x[j];
      terms[d->matind[p]] += std::fabs(a * x[j]);
    }
  }
  for (int i = 0; i < m; ++i) {
    const double v = miss(static_cast<double>(activity[i]), lo[i], hi[i]);
    out->miss_effect += caller_dual(u, pi, i) * v;
    const double rel = v / (1.0 + terms[i]);
    if (v > 0.0) {
      const double passed = static_cast<double>(activity[i]) < lo[i] ? lo[i] : hi[i];
      out->own_row_miss = std::max(out->own_row_miss, v / std::max(size[i], std::fabs(passed)));
    }
    if (rel > out->row_miss) {
      out->row_miss = rel;
      out->row = i;
    }
  }
  mem_free(activity);
  mem_free(work);
  return 0;
}

// 1/2 x'Qx in the caller's units, 0 for an LP; the sizes of its terms,
// 1/2 |x|'|Q||x|, added to *terms.
long double quadratic_term(const Problem *lp, const double *x, double *qx, double *terms) {
  if (!lp_is_qp(lp)) return 0.0L;
  const int n = lp->data->ncols;
  std::fill(qx, qx + n, 0.0);
  lp_qp_column_hooks().multiply_sizes(lp, x, qx);
  double sizes = 0.0;
  for (int j = 0; j < n; ++j) sizes += std::fabs(x[j]) * qx[j];
  *terms += 0.5 * sizes;
  std::fill(qx, qx + n, 0.0);
  lp_qp_column_hooks().multiply(lp, x, qx, nullptr);
  long double sum = 0.0L;
  for (int j = 0; j < n; ++j) sum += static_cast<long double>(qx[j]) * x[j];
  return 0.5L * sum;
}

bool status_claims_optimum(int status) {
  return status == ZLV_STAT_OPTIMAL || status == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
}

}  // namespace

int lp_point_measure(const Problem *lp, PointMeasure *out) {
  *out = PointMeasure{};
  if (!lp_has_simplex_solution(lp) && !lp_has_barrier_solution(lp)) return ZLV_ERR_NO_SOLUTION;
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  double *x = mem_alloc_n<double>(2 * static_cast<size_t>(n) + 1);
  if (!x) return ZLV_ERR_NO_MEMORY;
  int status = lp_solution_x(lp, x);
  if (status == 0) {
    const Units u{d, lp_is_scaled(lp) != 0};
    long double objective = d->objoffset;
    measure_columns(u, x, out, &objective);
    objective += quadratic_term(lp, x, x + n, &out->objective_terms);
    out->objective = static_cast<double>(objective);
    status = measure_rows(u, x, lp->solution->pi, out);
  }
  mem_free(x);
  return status;
}

double final_check_tolerance(const Environment *env) {
  return kFinalCheckShare * run_general(env)->feasibility_tol;
}

bool point_measure_holds(const PointMeasure &m, double tol) {
  return m.row_miss <= tol && m.bound_miss <= tol;
}

bool point_objective_accurate(const PointMeasure &m, double optimality_tol) {
  return kDoubleSpacing * m.objective_terms + m.miss_effect <=
         optimality_tol * (1.0 + std::fabs(m.objective));
}

bool point_measure_backs_optimum(const Environment *env, const PointMeasure &m) {
  return point_measure_holds(m, final_check_tolerance(env)) &&
         point_objective_accurate(m, run_general(env)->optimality_tol);
}

bool lp_final_check(const Environment *env, Problem *lp) {
  if (!lp_is_valid(lp) || !lp->solution) return true;
  const bool optimum = status_claims_optimum(lp->solstat);
  if (!optimum && !lp_has_barrier_solution(lp)) return true;
  PointMeasure m;
  if (lp_point_measure(lp, &m) != 0) return true;
  lp->solution->objval = m.objective;
  if (!optimum || point_measure_backs_optimum(env, m)) return true;
  if (lp->solstat == ZLV_STAT_OPTIMAL) lp->solstat = ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
  return false;
}
