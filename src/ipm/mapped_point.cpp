// The judgement of a barrier point mapped back through presolve (see
// mapped_point.h).
#include "ipm/mapped_point.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "env/mem.h"
#include "ipm/measures.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "zolva.h"

namespace {

bool bounded(double v) { return v > -kInfBound && v < kInfBound; }

double violation(double v, double lo, double hi) {
  if (bounded(lo) && v < lo) return lo - v;
  if (bounded(hi) && v > hi) return v - hi;
  return 0.0;
}

// A column's bounds are judged also in their own units: the values
// postsolve gives the columns that presolve removed come from the
// reductions, and a column of bounds [4.3, 5.2] came back at -0.62, a
// violation that passed beside the largest row side of the data.
constexpr double kOwnBoundShare = 1e-6;

bool column_far_off_bounds(double x, double lb, double ub) {
  const double size = std::max(bounded(lb) ? std::fabs(lb) : 0.0, bounded(ub) ? std::fabs(ub) : 0.0);
  return violation(x, lb, ub) > kOwnBoundShare * (1.0 + size);
}

// The interval [lo, hi] that the rows' activity over the structural
// columns must lie in: a ranged row's from its range column k, whose entry
// a_k makes the row read activity + a_k x_k = b with x_k within its bounds.
struct RowIntervals {
  double *lo;
  double *hi;
};

void row_intervals(const ProblemData *d, RowIntervals r) {
  for (int i = 0; i < d->nrows; ++i) {
    const double b = d->rhs[i];
    r.lo[i] = d->sense[i] == 'L' ? -kInfBound : b;
    r.hi[i] = d->sense[i] == 'G' ? kInfBound : b;
  }
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    if (d->matcnt[k] < 1) continue;
    const int i = d->matind[d->matbeg[k]];
    const double a = d->matval[d->matbeg[k]];
    const double b = d->rhs[i];
    const double from_lower = bounded(d->lb[k]) ? b - a * d->lb[k] : (a > 0.0 ? kInfBound : -kInfBound);
    const double from_upper = bounded(d->ub[k]) ? b - a * d->ub[k] : (a > 0.0 ? -kInfBound : kInfBound);
    r.lo[i] = std::min(from_lower, from_upper);
    r.hi[i] = std::max(from_lower, from_upper);
  }
}

// A reduced cost on a side that is absent is rounding within this share of
// the terms of its column's dual equation, as the barrier's own dual
// equations keep them (caller_units.h).
constexpr double kTermRounding = 1e-10;
// A reduced cost that moves the objective by less than this share of the
// sizes of its terms when its column moves by its own size is small
// whatever the terms of its own equation.
constexpr double kNegligibleDual = 1e-3;

// The distance from v to the side [lo, hi] that a dual d points at
// (minimization form: positive for the lower side), or -1 where that side
// is absent.
double side_distance(double d, double v, double lo, double hi) {
  const double side = d > 0.0 ? lo : hi;
  if (!bounded(side)) return -1.0;
  return std::max(d > 0.0 ? v - lo : hi - v, 0.0);
}

// The two measures of the duals' misses (see mapped_point_duals_hold).
struct DualMisses {
  double gap = 0.0;       // sum of |dual| times distance, or infinite
  double relative = 0.0;  // largest relative distance times relative dual
  void add(double d, double distance, double size, double share) {
    if (d == 0.0) return;
    if (distance < 0.0) {
      relative = std::max(relative, share);
      return;
    }
    gap += std::fabs(d) * distance;
    relative = std::max(relative, distance / size * share);
  }
};

// Per column: its size and the size of its dual equation's terms.
struct ColumnSizes {
  std::vector<double> size, dual, terms;
};

ColumnSizes column_sizes(const ProblemData *d, const Solution *s) {
  const int n = d->ncols;
  ColumnSizes c{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
  double objective_terms = 0.0;
  for (int j = 0; j < n; ++j) objective_terms += std::fabs(d->obj[j] * s->x[j]);
  for (int j = 0; j < n; ++j) {
    double size = std::max(std::fabs(s->x[j]), 1.0);
    if (bounded(d->lb[j])) size = std::max(size, std::fabs(d->lb[j]));
    if (bounded(d->ub[j])) size = std::max(size, std::fabs(d->ub[j]));
    double terms = 0.0;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) terms += std::fabs(d->matval[p] * s->pi[d->matind[p]]);
    c.size[j] = size;
    c.terms[j] = std::fabs(d->obj[j]) + terms;
    c.dual[j] = std::max({std::fabs(d->obj[j]), terms,
                          kNegligibleDual * (1.0 + objective_terms) / size});
  }
  return c;
}

}  // namespace

bool mapped_point_duals_hold(const Problem *lp, double optimality_tol, double relative_tol) {
  const ProblemData *d = lp->data;
  const Solution *s = lp->solution;
  if (!s || !s->x || !s->dj || !s->pi || lp_is_scaled(lp) || lp_is_qp(lp)) return true;
  const int m = d->nrows, n = d->ncols;
  const ColumnSizes c = column_sizes(d, s);
  std::vector<double> lo(m), hi(m), activity(m, 0.0), size(m, 0.0), share(m, 0.0);
  row_intervals(d, RowIntervals{lo.data(), hi.data()});
  // The stored duals are in minimization form.
  DualMisses misses;
  double objective = d->objoffset;
  for (int j = 0; j < n; ++j) {
    const double x = s->x[j], z = s->dj[j];
    objective += d->obj[j] * x;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      const double a = d->matval[p];
      activity[i] += a * x;
      size[i] += std::fabs(a) * std::max(std::fabs(x), 1.0);
      share[i] = std::max(share[i], std::fabs(a * s->pi[i]) / c.dual[j]);
    }
    if (d->lb[j] == d->ub[j]) continue;
    const double distance = side_distance(z, x, d->lb[j], d->ub[j]);
    // On an absent side only beyond what the dual equations keep.
    const double kept = std::max(optimality_tol * (1.0 + std::fabs(d->obj[j])),
                                 kTermRounding * c.terms[j]);
    if (distance < 0.0 && std::fabs(z) > kept) misses.gap = kInfBound;
    misses.add(z, distance, c.size[j], std::fabs(z) / c.dual[j]);
  }
  for (int i = 0; i < m; ++i) {
    if (lo[i] == hi[i]) continue;
    double row_size = size[i];
    if (bounded(lo[i])) row_size = std::max(row_size, std::fabs(lo[i]));
    if (bounded(hi[i])) row_size = std::max(row_size, std::fabs(hi[i]));
    if (row_size == 0.0) continue;
    // A row's dual is as large as the largest share of a column's dual
    // equation it makes.
    const double y = s->pi[i];
    misses.add(y, side_distance(y, activity[i], lo[i], hi[i]), row_size, share[i]);
  }
  return misses.gap <= optimality_tol * (1.0 + std::fabs(objective)) ||
         misses.relative <= relative_tol;
}

bool mapped_point_qp_optimal(const Problem *lp, double optimality_tol) {
  const ProblemData *d = lp->data;
  const Solution *s = lp->solution;
  if (!s || !s->x || !s->dj || !s->pi || lp_is_scaled(lp) || !lp_is_qp(lp)) return false;
  const int m = d->nrows, n = d->ncols;
  const double sense = d->objsen;
  std::vector<double> qx(n), q_terms(n), lo(m), hi(m), activity(m, 0.0);
  qp_multiply(lp, s->x, qx.data(), nullptr);
  qp_multiply_sizes(lp, s->x, q_terms.data());
  row_intervals(d, RowIntervals{lo.data(), hi.data()});
  // The stored duals are in minimization form: the objective and Q times
  // the sense.
  double objective = d->objoffset, effect = 0.0;
  for (int j = 0; j < n; ++j) {
    const double x = s->x[j], z = s->dj[j], c = sense * d->obj[j];
    objective += d->obj[j] * x + 0.5 * qx[j] * x;
    double residual = c + sense * qx[j] - z, terms = std::fabs(c) + q_terms[j] + std::fabs(z);
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      activity[i] += d->matval[p] * x;
      residual -= d->matval[p] * s->pi[i];
      terms += std::fabs(d->matval[p] * s->pi[i]);
    }
    // Each dual equation is met as the barrier meets its own (beside the
    // rounding of its terms); what its residual moves the gap by counts
    // below.
    if (std::fabs(residual) > optimality_tol * (1.0 + terms)) return false;
    effect += std::fabs(residual * x);
    if (d->lb[j] == d->ub[j]) continue;
    const double distance = side_distance(z, x, d->lb[j], d->ub[j]);
    // A reduced cost on a side the column lacks is not taken back through
    // Q's curvature (a dual point u = x - Q⁻¹r would carry none, at a cost
    // of r'Q⁻¹r / 2): the duals reported with x would keep its sign.
    if (distance < 0.0) {
      if (std::fabs(z) > std::max(optimality_tol * (1.0 + std::fabs(c)), kTermRounding * terms)) {
        return false;
      }
      continue;
    }
    effect += std::fabs(z) * distance;
  }
  for (int i = 0; i < m; ++i) {
    const double y = s->pi[i];
    if (lo[i] == hi[i] || y == 0.0) continue;
    const double distance = side_distance(y, activity[i], lo[i], hi[i]);
    if (distance < 0.0) {
      if (std::fabs(y) > optimality_tol) return false;
      continue;
    }
    effect += std::fabs(y) * distance;
  }
  return effect <= optimality_tol * (1.0 + std::fabs(objective));
}

bool mapped_point_meets_problem(const Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *s = lp->solution;
  if (!s || !s->x || lp_is_scaled(lp)) return true;
  const int m = d->nrows, n = d->ncols;
  double *activity = mem_calloc_n<double>(static_cast<size_t>(m) * 3 + 1);
  if (!activity) return true;
  const RowIntervals rows{activity + m, activity + 2 * m};
  row_intervals(d, rows);
  double maxnorm = 0.0, onenorm = 0.0, point_norm = 0.0, data_norm = 0.0;
  bool far_off = false;
  auto add = [&](double v) {
    maxnorm = std::max(maxnorm, v);
    onenorm += v;
  };
  for (int j = 0; j < n; ++j) {
    const double xj = s->x[j];
    point_norm += std::fabs(xj);
    add(violation(xj, d->lb[j], d->ub[j]));
    far_off = far_off || column_far_off_bounds(xj, d->lb[j], d->ub[j]);
    if (bounded(d->lb[j])) data_norm = std::max(data_norm, std::fabs(d->lb[j]));
    if (bounded(d->ub[j])) data_norm = std::max(data_norm, std::fabs(d->ub[j]));
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) activity[d->matind[p]] += d->matval[p] * xj;
  }
  for (int i = 0; i < m; ++i) {
    point_norm += std::fabs(activity[i]);
    add(violation(activity[i], rows.lo[i], rows.hi[i]));
    if (bounded(rows.lo[i])) data_norm = std::max(data_norm, std::fabs(rows.lo[i]));
    if (bounded(rows.hi[i])) data_norm = std::max(data_norm, std::fabs(rows.hi[i]));
  }
  mem_free(activity);
  return !far_off && side_judged_feasible(maxnorm, onenorm, point_norm, data_norm);
}

int status_without_primal_feasibility(int status) {
  switch (status) {
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE:
      return ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE;
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE:
      return ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE;
    case ZLV_STAT_ABORTED_PRIMAL_AND_DUAL_FEASIBLE:
      return ZLV_STAT_ABORTED_PRIMAL_INFEASIBLE;
    case ZLV_STAT_ABORTED_DUAL_INFEASIBLE:
      return ZLV_STAT_ABORTED_PRIMAL_DUAL_INFEASIBLE;
    case ZLV_STAT_NONOPTIMAL_FEASIBLE:
      return ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE;
    case ZLV_STAT_NONOPTIMAL_DUAL_INFEASIBLE:
      return ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE;
    default:
      return status;
  }
}
