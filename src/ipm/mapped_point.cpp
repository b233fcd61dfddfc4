// The judgement of a barrier point mapped back through presolve (see
// mapped_point.h).
#include "ipm/mapped_point.h"

#include <algorithm>
#include <cmath>

#include "env/mem.h"
#include "ipm/measures.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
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

}  // namespace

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
