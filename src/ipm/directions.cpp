// Right-hand sides, second-order terms, central corrections and the solve
// of one direction (see directions.h for the system they come from).
#include "ipm/directions.h"

#include <algorithm>
#include <cmath>

#include "ipm/homogeneous.h"
#include "ipm/kernels.h"
#include "ipm/normal_factor.h"
#include "ipm/pairs.h"

namespace {

// Enlarged steps of a central correction: aim a little beyond the last
// direction's steps.
constexpr double kEnlargeBase = 0.1;
// A step of 0.5 is tried as 0.1 + 1.2 * 0.5 = 0.7, and steps from 0.75 up are tried as the full
// step 1.
constexpr double kEnlargeFactor = 1.2;
// Products are moved into [kLowShare, kHighShare] times their average.
constexpr double kLowShare = 0.1;
constexpr double kHighShare = 10.0;
// From this ratio of merits on the barrier change lowers mu by this factor.
constexpr double kChangeRatioCap = 10.0;

}  // namespace

// Setting dz = -z - z dx/(x - l) and dw = -w + w (dx - r_u)/s in the dual equation leaves dx = D
// Aᵀdy - D (z - w - w r_u/s - r_d); the last product is h. The signs here must stay matched to
// dual_directions, which recovers dz and dw from the same formulas.
void rhs_predictor(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  double *h = st->rhs;
  const int n = bp->cols, m = bp->rows;
  for (int j = 0; j < n; ++j) {
    h[j] = ipm_has_lower(bp, j) ? pt->z[j] : 0.0;
    if (ipm_has_upper(bp, j)) h[j] -= pt->w[j] + pt->w[j] * st->upper_residual[j] / pt->s[j];
  }
  for (int i = 0; i < m; ++i) h[n + i] = pt->z[n + i];
  for (int k = 0; k < n + m; ++k) h[k] = st->scaling[k] * (h[k] - st->dual_residual[k]);
}

// Subtracts from the h already in rhs, so it must follow rhs_predictor exactly once per iteration;
// a second call would count the centering twice.
void rhs_corrector(BarrierObject *o, double mu) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  double *e = st->rhs2;
  const int n = bp->cols, m = bp->rows;
  for (int j = 0; j < n; ++j) {
    e[j] = 0.0;
    if (ipm_has_lower(bp, j)) e[j] = mu / ipm_lower_gap(bp, pt, j) + st->second_lower[j];
    // Upper pairs enter with the opposite sign because dw stands with a minus in the dual
    // equation.
    if (ipm_has_upper(bp, j)) e[j] -= mu / pt->s[j] + st->second_upper[j];
  }
  for (int i = 0; i < m; ++i) {
    e[n + i] = ipm_row_pair(bp, i) ? mu / pt->x[n + i] + st->second_lower[n + i] : 0.0;
  }
  for (int k = 0; k < n + m; ++k) st->rhs[k] -= st->scaling[k] * e[k];
}

// Must run while dx, dz, dw, ds and the tau step still hold the predictor's direction, since the
// next direction_solve overwrites them. Each term is already divided by the primal value, so it
// adds directly to mu/primal: a gap of 2 with dx = -1 and dz = 0.5 gives 0.25.
void second_order_terms(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  for (int j = 0; j < n; ++j) {
    st->second_lower[j] = 0.0;
    if (ipm_has_lower(bp, j)) {
      // The gap is measured from l * tau, so its change includes the move of tau; in the standard
      // variant tau_step is 0 and this is plain dx.
      const double dxl = st->dx[j] - bp->lb[j] * st->tau_step;
      st->second_lower[j] = -dxl * st->dz[j] / ipm_lower_gap(bp, pt, j);
    }
    if (bp->bound_flags & BAR_HAS_UPPER) {
      st->second_upper[j] = ipm_has_upper(bp, j) ? -st->dw[j] * st->ds[j] / pt->s[j] : 0.0;
    }
  }
  for (int i = 0; i < m; ++i) {
    st->second_lower[n + i] =
        ipm_row_pair(bp, i) ? -st->dx[n + i] * st->dz[n + i] / pt->x[n + i] : 0.0;
  }
  if (ipm_homogeneous(st)) {
    st->predictor_tau_step = st->tau_step;
    st->predictor_kappa_step = st->kappa_step;
  }
}

namespace {

// One complementarity pair as the central correction sees it.
struct PairView {
  double primal, dual;    // current values
  double dprimal, ddual;  // direction
  double *second;         // its second-order term
  double *h;              // its entry of the right-hand side
  double d;               // its scaling
  // The sign with which a change of the second-order term reaches h, the same as in rhs_corrector.
  double sign;            // -1 lower and slack pairs, +1 upper pairs
};

// A column with both bounds is visited twice, and both views point at the same entry of h, so a
// callback must add to it rather than assign.
template <class Fn>
void for_each_pair(BarrierObject *o, Fn fn) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  for (int j = 0; j < n; ++j) {
    if (ipm_has_lower(bp, j)) {
      fn(PairView{ipm_lower_gap(bp, pt, j), pt->z[j], st->dx[j] - bp->lb[j] * st->tau_step,
                  st->dz[j], &st->second_lower[j], &st->rhs[j], st->scaling[j], -1.0});
    }
    if (ipm_has_upper(bp, j)) {
      fn(PairView{pt->s[j], pt->w[j], st->ds[j], st->dw[j], &st->second_upper[j], &st->rhs[j],
                  st->scaling[j], 1.0});
    }
  }
  for (int i = 0; i < m; ++i) {
    if (!ipm_row_pair(bp, i)) continue;
    fn(PairView{pt->x[n + i], pt->z[n + i], st->dx[n + i], st->dz[n + i],
                &st->second_lower[n + i], &st->rhs[n + i], st->scaling[n + i], -1.0});
  }
}

}  // namespace

// The first pass averages the products, the second corrects the outliers. With an average of 1 the
// band is [0.1, 10]: a product of 0.02 is raised by 0.08, while one of 25 is lowered by 10, not
// 15, as the cut is limited to the upper end. Only the second-order terms and h change here; the
// direction itself is stale until the next direction_solve.
int central_correction(BarrierObject *o, double mu, double ap, double ad) {
  const double ape = std::min(kEnlargeBase + kEnlargeFactor * ap, 1.0);
  const double ade = std::min(kEnlargeBase + kEnlargeFactor * ad, 1.0);
  auto product = [&](const PairView &p) {
    return (p.primal + ape * p.dprimal) * (p.dual + ade * p.ddual);
  };
  double sum = 0.0;
  int count = 0;
  for_each_pair(o, [&](const PairView &p) {
    sum += product(p);
    ++count;
  });
  double avg = 0.0;
  if (count > 0) avg = sum >= 0.0 ? sum / count : mu / count;
  const double low = kLowShare * avg, high = kHighShare * avg;
  int changed = 0;
  for_each_pair(o, [&](const PairView &p) {
    const double prod = product(p);
    if (prod >= low && prod <= high) return;
    double v = prod < low ? low - prod : std::max(high - prod, -high);
    // Happens when the average is 0: the band is then a single point and the limit on the cut is 0
    // too.
    if (v == 0.0) return;
    v /= p.primal;
    // The floor keeps mu/primal plus the second-order term at -dual or above. It can also raise a
    // positive v when the terms already sum to less than that.
    v = std::max(v, -(*p.second + p.dual + mu / p.primal));
    *p.second += v;
    *p.h += p.sign * v * p.d;
    ++changed;
  });
  return changed;
}

// h is linear in mu, so only the difference of the two targets is added instead of rebuilding it.
// This requires *mu to be the target that h was built with.
int barrier_parameter_change(BarrierObject *o, double *mu, double ratio) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  // From mu = 1, ratio 4 gives 0.25 and ratio 25 gives 0.1.
  const double mu_new = ratio >= kChangeRatioCap ? *mu / kChangeRatioCap : *mu / ratio;
  const double f = mu_new - *mu;
  for (int j = 0; j < n; ++j) {
    double e = 0.0;
    if (ipm_has_lower(bp, j)) e = f / ipm_lower_gap(bp, pt, j);
    if (ipm_has_upper(bp, j)) e -= f / pt->s[j];
    st->rhs[j] -= st->scaling[j] * e;
  }
  for (int i = 0; i < m; ++i) {
    if (ipm_row_pair(bp, i)) st->rhs[n + i] -= st->scaling[n + i] * f / pt->x[n + i];
  }
  // Whether or not the solve succeeds, *mu takes the new value, because h already contains it.
  const int status = direction_solve(o, mu_new, 1);
  *mu = mu_new;
  return status;
}

void dx_from_dy(const BarrierObject *o, double *dx, const double *dy, const double *h) {
  const BarrierProblem *bp = o->problem;
  const double *d = o->state->scaling;
  const int total = bp->cols + bp->rows;
  // dx is overwritten before h is read, so the two must not share storage.
  transpose_times_vector(bp, dx, dy);
  for (int k = 0; k < total; ++k) dx[k] = d[k] * dx[k] - h[k];
  // Has to come after the loop above, which writes these entries as well.
  for (int k = 0; k < ipm_dense_count(o); ++k) dx[o->dense->columns[k]] = dy[bp->rows + k];
}

void dual_directions(BarrierObject *o, double mu, int corrector) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  // The predictor ignores the mu passed in and aims at zero products.
  const bool centred = corrector >= 1;
  const double target = centred ? mu : 0.0;
  for (int j = 0; j < n; ++j) {
    st->dz[j] = 0.0;
    if (ipm_has_lower(bp, j)) {
      const double xl = ipm_lower_gap(bp, pt, j);
      const double start = target / xl + (centred ? st->second_lower[j] : 0.0);
      st->dz[j] = start - pt->z[j] - pt->z[j] * st->dx[j] / xl;
    }
    if (!(bp->bound_flags & BAR_HAS_UPPER)) continue;
    st->dw[j] = 0.0;
    if (ipm_has_upper(bp, j)) {
      const double s = pt->s[j];
      const double start = target / s + (centred ? st->second_upper[j] : 0.0);
      // ds is replaced by r_u - dx, so dw does not depend on upper_slack_direction having run.
      st->dw[j] = start - pt->w[j] + pt->w[j] * (st->dx[j] - st->upper_residual[j]) / s;
    }
  }
  for (int i = 0; i < m; ++i) {
    st->dz[n + i] = 0.0;
    if (!ipm_row_pair(bp, i)) continue;
    const double x = pt->x[n + i], z = pt->z[n + i];
    const double start = target / x + (centred ? st->second_lower[n + i] : 0.0);
    st->dz[n + i] = start - z - z * st->dx[n + i] / x;
  }
}

void upper_slack_direction(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  BarrierIterState *st = o->state;
  if (!(bp->bound_flags & BAR_HAS_UPPER)) return;
  for (int j = 0; j < bp->cols; ++j) {
    st->ds[j] = ipm_has_upper(bp, j)
                    ? st->upper_residual[j] - st->dx[j] + st->tau_step * bp->ub[j]
                    : 0.0;
  }
}

void normal_rhs(const BarrierObject *o, double *v, const double *h, const double *r,
                double weight) {
  const BarrierProblem *bp = o->problem;
  const BarrierIterState *st = o->state;
  const int m = bp->rows;
  if (o->dense) {
    sparse_times_vector(bp, v, h);
  } else {
    matrix_times_vector(bp, v, h);
  }
  for (int i = 0; i < m; ++i) v[i] += weight * r[i];
  for (int k = 0; k < ipm_dense_count(o); ++k) {
    const int j = o->dense->columns[k];
    // The extra unknown of a dense column is its dx_j, and its row reads a_jᵀdy - dx_j/D_j =
    // h_j/D_j. A zero scaling gives 0 instead of a division by zero.
    v[m + k] = st->scaling[j] != 0.0 ? h[j] / st->scaling[j] : 0.0;
  }
}

// The order is fixed: dx comes from dy, dz and dw from dx, then the tau step is found and applied,
// and ds last because it needs the final dx and tau_step. A failed solve returns before dx, dz, dw
// and ds are touched, so they still hold the previous direction.
int direction_solve(BarrierObject *o, double mu, int corrector) {
  BarrierIterState *st = o->state;
  double *v = st->row_work;
  normal_rhs(o, v, st->rhs, st->row_residual, 1.0);
  if (corrector >= 1) zero_marked_rows(st, v, ipm_factor_rows(o));
  const int status = factor_solve(o, st->dy, v, corrector == 0);
  if (status != 0) return status;
  dx_from_dy(o, st->dx, st->dy, st->rhs);
  dual_directions(o, mu, corrector);
  if (ipm_homogeneous(st)) {
    tau_kappa_step(o, mu, corrector);
    tau_direction_apply(o, st->tau_step);
  } else {
    // Zero steps let the tau terms in the shared formulas vanish without a test of the variant
    // there.
    st->tau_step = 0.0;
    st->kappa_step = 0.0;
  }
  upper_slack_direction(o);
  return 0;
}
