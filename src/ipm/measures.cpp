// Residuals and progress measures of the barrier point (see measures.h).
#include "ipm/measures.h"

#include <algorithm>
#include <cmath>

#include "ipm/kernels.h"
#include "ipm/pairs.h"

namespace {

// A point is feasible on a side when its relative infeasibility is below
// the first and its absolute infeasibility below the second.
constexpr double kFeasibleRelative = 1e-8;
constexpr double kFeasibleAbsolute = 1e-5;
// The judgement of a final point: its largest residual entry below the
// first, or its 1-norm below the second beside the size of the point with
// the largest entry below the first beside the data's scale.
constexpr double kJudgedMax = 1e-5;
constexpr double kJudgedRelative = 1e-6;

}  // namespace

// A column bounded on both sides contributes two pairs, one per bound, matching the separate z and
// w products that progress_measures sums.
int complementarity_pair_count(const BarrierProblem *bp) {
  int count = 0;
  for (int j = 0; j < bp->cols; ++j) count += ipm_has_lower(bp, j) + ipm_has_upper(bp, j);
  for (int i = 0; i < bp->rows; ++i) count += ipm_row_pair(bp, i);
  return count;
}

void dual_residual(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  double *r = st->dual_residual;
  // The product has to fill all n + m entries of r: the row slack entries after the columns
  // receive only z below, so their share of y must already be there.
  transpose_times_vector(bp, r, pt->y);
  for (int j = 0; j < n; ++j) {
    // Only the cost is multiplied by tau, because x already carries that factor; the sense turns a
    // maximization into a minimization.
    r[j] -= bp->objsense * (pt->tau * bp->obj[j] + ipm_qdiag(bp, j) * pt->x[j]);
    if (ipm_has_lower(bp, j)) r[j] += pt->z[j];
    if (ipm_has_upper(bp, j)) r[j] -= pt->w[j];
  }
  for (int i = 0; i < m; ++i) r[n + i] += pt->z[n + i];
  BarrierPoint *p = o->point;
  // Dividing by tau states the residual for the point x / tau: a norm of 2e-6 at tau = 0.5 counts
  // as 4e-6.
  p->dual_inf = norm1(r, n + m) / pt->tau;
  // The two minima are kept independently, so they may stem from different iterations.
  st->best_dual_1norm = std::min(st->best_dual_1norm, p->dual_inf);
  st->best_dual_maxnorm = std::min(st->best_dual_maxnorm, norm_inf(r, n + m) / pt->tau);
}

void primal_residual(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  double *r = st->row_residual;
  matrix_times_vector(bp, r, pt->x);
  // r holds A x on entry to this loop and is overwritten in place.
  for (int i = 0; i < m; ++i) r[i] = pt->tau * bp->rhs[i] - r[i];
  pt->primal_inf = norm1(r, m) / pt->tau;
  st->best_primal_1norm = std::min(st->best_primal_1norm, pt->primal_inf);
  st->best_primal_maxnorm = std::min(st->best_primal_maxnorm, norm_inf(r, m) / pt->tau);
  // Zeroed before the early return, so that a problem without upper bounds never keeps an old
  // value here.
  pt->upper_inf = 0.0;
  if (!(bp->bound_flags & BAR_HAS_UPPER)) return;
  for (int j = 0; j < n; ++j) {
    st->upper_residual[j] =
        ipm_has_upper(bp, j) ? pt->tau * bp->ub[j] - pt->x[j] - pt->s[j] : 0.0;
  }
  pt->upper_inf = norm1(st->upper_residual, n) / pt->tau;
}

void progress_measures(BarrierObject *o, int it) {
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  const double sense = bp->objsense;
  const bool lower_terms = ipm_nonzero_lower(bp);
  double primal = 0.0, quad = 0.0, value = 0.0, compl_sum = 0.0;
  for (int j = 0; j < n; ++j) {
    primal += bp->obj[j] * pt->x[j];
    quad += ipm_qdiag(bp, j) * pt->x[j] * pt->x[j];
    if (ipm_has_lower(bp, j)) {
      if (lower_terms) value += bp->lb[j] * pt->z[j];
      compl_sum += ipm_lower_gap(bp, pt, j) * pt->z[j];
    }
    if (ipm_has_upper(bp, j)) {
      value -= bp->ub[j] * pt->w[j];
      compl_sum += pt->s[j] * pt->w[j];
    }
  }
  for (int i = 0; i < m; ++i) {
    value += bp->rhs[i] * pt->y[i];
    compl_sum += pt->x[n + i] * pt->z[n + i];
  }
  primal += 0.5 * quad;
  // With a sense of 1 or -1, the later product with sense makes this -0.5 * quad in the dual
  // objective for either sense.
  value -= 0.5 * sense * quad;
  double dual = sense * value;
  if (ipm_homogeneous(st)) {
    primal /= pt->tau;
    dual /= pt->tau;
    compl_sum += pt->tau * pt->kappa;
  }
  pt->primal_obj = primal;
  pt->dual_obj = dual;
  pt->complementarity = compl_sum;
  // The sense makes the gap positive when the primal is the worse side: maximizing with primal 10
  // and dual 12 gives 2.
  pt->gap = sense * (primal - dual);
  pt->iteration = it;
  // Reads the infeasibilities left by primal_residual and dual_residual, so both must run on the
  // same point first; the norms must be current too.
  pt->rel_primal_inf = (pt->primal_inf + pt->upper_inf) / (1.0 + pt->xnorm);
  pt->rel_dual_inf = pt->dual_inf / (1.0 + pt->ynorm + pt->znorm);
  pt->primal_state = 1;
  if (primal_side_feasible(pt)) {
    pt->primal_state = 2;
    // Unlike primal_state, which is reset on each call, this flag is not cleared here when a later
    // point loses feasibility.
    st->primal_feasible = 1;
  }
  pt->dual_state = 1;
  if (dual_side_feasible(pt)) {
    pt->dual_state = 2;
    st->dual_feasible = 1;
  }
}

bool primal_side_feasible(const BarrierPoint *pt) {
  // Both limits must hold: an infeasibility of 2e-5 at xnorm 1e6 is tiny relatively but fails the
  // absolute one.
  return pt->rel_primal_inf < kFeasibleRelative &&
         pt->primal_inf + pt->upper_inf < kFeasibleAbsolute;
}

bool dual_side_feasible(const BarrierPoint *pt) {
  return pt->rel_dual_inf < kFeasibleRelative && pt->dual_inf < kFeasibleAbsolute;
}

bool side_judged_feasible(double maxnorm, double onenorm, double point_norm, double data_norm) {
  if (maxnorm < kJudgedMax) return true;
  // With maxnorm 5e-4, onenorm 1e-3 and point_norm 1e4, the relative test passes at about 1e-7;
  // data_norm 100 then allows 1.01e-3 and accepts, while data_norm 10 allows 1.1e-4 and rejects.
  return onenorm / (1.0 + point_norm) < kJudgedRelative && maxnorm < kJudgedMax * (1.0 + data_norm);
}
