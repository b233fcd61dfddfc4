// The standard variant's clean-up of a final point that is not judged
// feasible: columns moved onto bounds where that costs nothing in the
// objective and little in the rows, then slacks and duals set from the
// residuals so that whatever can be made exact is.
#include <cmath>
#include <vector>

#include "ipm/iterate.h"
#include "ipm/kernels.h"
#include "ipm/pairs.h"
#include "ipm/purify.h"

namespace {

// A move onto a bound may change the objective by at most this share.
constexpr double kObjectiveChange = 1e-10;

// Residual of row i after its slack absorbed what it can of r.
double absorbed(char sense, double slack, double r, double *new_slack) {
  if (sense == 'L') {
    *new_slack = std::max(0.0, slack + r);
    return r - (*new_slack - slack);
  }
  if (sense == 'G') {
    *new_slack = std::max(0.0, slack - r);
    return r + (*new_slack - slack);
  }
  *new_slack = slack;
  return r;
}

// Change of the summed |row residual| when x_j moves by delta.
double bound_move_effect(const BarrierObject *o, int j, double delta) {
  const BarrierProblem *bp = o->problem;
  const double *r = o->state->row_residual, *x = o->point->x;
  double change = 0.0, slack;
  for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) {
    const int i = bp->matind[k];
    const double after = absorbed(bp->sense[i], x[bp->cols + i], r[i] - bp->matval[k] * delta, &slack);
    change += std::fabs(after) - std::fabs(r[i]);
  }
  return change;
}

void bound_move(BarrierObject *o, int j, double delta) {
  const BarrierProblem *bp = o->problem;
  double *r = o->state->row_residual, *x = o->point->x;
  for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) {
    const int i = bp->matind[k];
    r[i] = absorbed(bp->sense[i], x[bp->cols + i], r[i] - bp->matval[k] * delta, &x[bp->cols + i]);
  }
  x[j] += delta;
}

bool try_move(BarrierObject *o, int j, double target, double allowance) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const double delta = target - pt->x[j];
  const double objective = bp->obj[j] * delta * bp->objsense / std::fabs(1.0 + pt->primal_obj);
  if (objective >= kObjectiveChange || bound_move_effect(o, j, delta) >= allowance) return false;
  bound_move(o, j, delta);
  return true;
}

}  // namespace

void push_to_bounds(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const int n = bp->cols;
  const double allowance = norm1(o->state->row_residual, bp->rows) / n;
  for (int j = 0; j < n; ++j) {
    // A column of a quadratic term stays: the run leaves it at the least
    // value of its term along its rows, which a move onto a bound only
    // raises.  (Judged by its cost alone, a column whose cost pointed at
    // its upper bound was moved there from its optimum at the lower one,
    // its term rising by 3.8e8, and the run ended optimal at 7.1e7 instead
    // of -1.1e7; judged by its term as well, a move that raised an
    // objective of -4.3e18 by 8 passed as nothing, and left the column a
    // reduced cost of -344 at its lower bound.)
    if (ipm_qdiag(bp, j) != 0.0) continue;
    if (ipm_has_lower(bp, j)) try_move(o, j, bp->lb[j], allowance);
    if (ipm_has_upper(bp, j)) try_move(o, j, bp->ub[j], allowance);
  }
}

void point_purify(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  double *r = st->row_residual, *rd = st->dual_residual;
  for (int i = 0; i < m; ++i) {
    const char sense = bp->sense[i];
    if (sense == 'E') continue;
    const double v = sense == 'L' ? pt->x[n + i] + r[i] : pt->x[n + i] - r[i];
    pt->x[n + i] = v > 0.0 ? v : 0.0;
    r[i] = v > 0.0 ? 0.0 : (sense == 'L' ? v : -v);
  }
  const bool uppers = bp->bound_flags & BAR_HAS_UPPER;
  for (int j = 0; uppers && j < n; ++j) {
    if (!ipm_has_upper(bp, j)) continue;
    const double room = pt->tau * bp->ub[j] - pt->x[j];
    pt->s[j] = room < 0.0 ? 0.0 : room;
    st->upper_residual[j] = room < 0.0 ? room : 0.0;
  }
  for (int j = 0; j < n; ++j) {
    double v = pt->z[j] - rd[j];
    if (uppers) v -= pt->w[j];
    double z = 0.0, w = 0.0;
    rd[j] = -v;
    if (v > 0.0 && ipm_has_lower(bp, j)) {
      z = v;
      rd[j] = 0.0;
    } else if (v <= 0.0 && ipm_has_upper(bp, j)) {
      w = -v;
      rd[j] = 0.0;
    }
    pt->z[j] = z;
    if (uppers) pt->w[j] = w;
  }
  for (int i = 0; i < m; ++i) {
    const char sense = bp->sense[i];
    if (sense == 'E') continue;
    pt->z[n + i] = sense == 'L' ? -pt->y[i] : pt->y[i];
    rd[n + i] = 0.0;
  }
  point_norms(bp, pt);
}
