// Step lengths, merit, centering target, the step itself and its
// reduction (see iterate.h).
#include <algorithm>
#include <cmath>
#include <limits>

#include "ipm/iterate.h"
#include "ipm/kernels.h"
#include "ipm/pairs.h"
#include "ipm/steps.h"

namespace {

// The ratio test looks a little beyond a full step.
constexpr double kLargestStep = 1.05;
constexpr double kDampingLp = 0.99995;
constexpr double kDampingQp = 0.9;
// Homogeneous: tau and kappa both below this rescale the point.
constexpr double kTauKappaTiny = 1e-10;
// A shortened step keeps at least this share of its length.
constexpr double kReduceFloor = 0.01;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// x_j after a move of `move` from `before`, for a column j with a lower
// bound that x_j + move reached: the step rule keeps the distance to the
// bound positive, but x is held absolute, and where that distance falls
// below the spacing of doubles at the bound the sum rounds onto the bound
// although the step left the column inside.  Such an x stays at the next
// double above the bound; one that the distance itself puts on or below it
// is left there.
double kept_above_lower(double before, double move, double lower) {
  const double gap = before - lower;
  return gap > 0.0 && gap + move > 0.0 ? std::nextafter(lower, kInfinity) : before + move;
}

void cut(double value, double direction, double *step) {
  if (value + *step * direction < 0.0) *step = -value / direction;
}

}  // namespace

void step_lengths(BarrierObject *o, double *prirat, double *duarat) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  const double dtau = st->tau_step;
  double ap = kLargestStep, ad = kLargestStep;
  for (int j = 0; j < n; ++j) {
    if (ipm_has_lower(bp, j)) {
      cut(ipm_lower_gap(bp, pt, j), st->dx[j] - bp->lb[j] * dtau, &ap);
      cut(pt->z[j], st->dz[j], &ad);
    }
    if (ipm_has_upper(bp, j)) {
      cut(pt->s[j], st->ds[j], &ap);
      cut(pt->w[j], st->dw[j], &ad);
    }
  }
  for (int i = 0; i < m; ++i) {
    if (!ipm_row_pair(bp, i)) continue;
    cut(pt->x[n + i], st->dx[n + i], &ap);
    cut(pt->z[n + i], st->dz[n + i], &ad);
  }
  if (ipm_homogeneous(st)) {
    if (dtau < 0.0) {
      ap = std::min(ap, pt->tau / -dtau);
      ad = std::min(ad, pt->tau / -dtau);
    }
    if (st->kappa_step < 0.0) {
      ap = std::min(ap, pt->kappa / -st->kappa_step);
      ad = std::min(ad, pt->kappa / -st->kappa_step);
    }
    const bool lower_terms = ipm_nonzero_lower(bp);
    if (ad < ap) {
      double w = 0.0;
      for (int k = 0; k < n + m; ++k) w += pt->z[k] * st->dx[k];
      for (int j = 0; j < n; ++j) {
        if (lower_terms && ipm_has_lower(bp, j)) w -= dtau * pt->z[j] * bp->lb[j];
        if (ipm_has_upper(bp, j)) w += pt->w[j] * st->ds[j];
      }
      if (w > 0.0) ap = ad;
    } else if (ad > ap) {
      double w = 0.0;
      for (int k = 0; k < n + m; ++k) w += pt->x[k] * st->dz[k];
      for (int j = 0; j < n; ++j) {
        if (lower_terms && ipm_has_lower(bp, j)) w -= pt->tau * bp->lb[j] * st->dz[j];
        if (ipm_has_upper(bp, j)) w += pt->s[j] * st->dw[j];
      }
      if (w > 0.0) ad = ap;
    }
    st->primal_tau_step = ap;
    st->dual_kappa_step = ad;
  }
  *prirat = ap;
  *duarat = ad;
}

double step_merit(const BarrierObject *o, double prirat, double duarat) {
  const BarrierPoint *pt = o->point;
  const double c = 1.0 / (o->problem->qdiag ? kDampingQp : kDampingLp);
  const double p = std::min(prirat, c), q = std::min(duarat, c);
  const double primal = pt->primal_inf / (1.0 + pt->xnorm) + pt->upper_inf / (1.0 + pt->xnorm_cols);
  const double dual = pt->dual_inf / (1.0 + pt->ynorm + pt->znorm);
  return primal > dual ? 2.0 * p + q : p + 2.0 * q;
}

double centering_target(const BarrierObject *o, double g, int pairs, double ap, double ad) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  const bool hsd = ipm_homogeneous(st);
  const double dtau = st->tau_step;
  const double tau_new = hsd ? pt->tau + st->primal_tau_step * dtau : pt->tau;
  // The lower distance after the step is x'_j + ap*(dx_j - lower_j*dtau):
  // the move of tau is in dx', so x' is taken at the current tau (taking it
  // at the new tau as well would count the move twice and can make the
  // predicted complementarity, and so mu, negative).
  double f = 0.0;
  for (int j = 0; j < n; ++j) {
    if (ipm_has_lower(bp, j)) {
      const double xl = ipm_lower_gap(bp, pt, j);
      f += (xl + ap * (st->dx[j] - bp->lb[j] * dtau)) * (pt->z[j] + ad * st->dz[j]);
    }
    if (ipm_has_upper(bp, j)) f += (pt->s[j] + ap * st->ds[j]) * (pt->w[j] + ad * st->dw[j]);
  }
  for (int i = 0; i < m; ++i) {
    if (ipm_row_pair(bp, i)) f += (pt->x[n + i] + ap * st->dx[n + i]) * (pt->z[n + i] + ad * st->dz[n + i]);
  }
  if (hsd) {
    f += tau_new * (pt->kappa + st->dual_kappa_step * st->kappa_step);
    const double r = g > 0.0 ? f / g : 0.0;
    double sigma = r * r <= 0.01 ? r * r : r * r * r;
    if (r * r > 0.01 && st->variant >= 2) sigma = std::clamp(sigma, 1e-4, 0.1);
    return g * sigma / (pairs + 1);
  }
  if (pairs < 1) return 0.0;
  double mu;
  if (g / pairs >= 1.0 || (ap == 1.0 && ad == 1.0)) {
    mu = g > 0.0 ? (f / g) * (f / g) * f / pairs : 0.0;
  } else {
    mu = g / (static_cast<double>(pairs) * pairs);
  }
  if (!bp->qdiag && st->primal_feasible && st->dual_feasible && ap == 1.0 && ad == 1.0) mu = 0.0;
  return mu;
}

void take_step(BarrierObject *o, double prirat, double duarat) {
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  const bool uppers = bp->bound_flags & BAR_HAS_UPPER;
  if (uppers) {
    for (int j = 0; j < n; ++j) {
      pt->s[j] += prirat * st->ds[j];
      pt->w[j] += duarat * st->dw[j];
    }
  }
  const bool hsd = ipm_homogeneous(st);
  for (int k = 0; k < n + m; ++k) {
    const double before = pt->x[k], move = prirat * st->dx[k];
    pt->x[k] = before + move;
    if (!hsd && k < n && pt->x[k] <= bp->lb[k] && ipm_has_lower(bp, k)) {
      pt->x[k] = kept_above_lower(before, move, bp->lb[k]);
    }
    pt->z[k] += duarat * st->dz[k];
  }
  for (int i = 0; i < m; ++i) pt->y[i] += duarat * st->dy[i];
  if (hsd) {
    const double dtau = st->tau_step;
    const double tau_new = pt->tau + st->primal_tau_step * dtau;
    const double primal_scale = tau_new / (pt->tau + prirat * dtau);
    const double dual_scale = tau_new / (pt->tau + duarat * dtau);
    if (primal_scale != 1.0) {
      for (int k = 0; k < n + m; ++k) pt->x[k] *= primal_scale;
      for (int j = 0; uppers && j < n; ++j) pt->s[j] *= primal_scale;
    }
    if (dual_scale != 1.0) {
      for (int i = 0; i < m; ++i) pt->y[i] *= dual_scale;
      for (int k = 0; k < n + m; ++k) pt->z[k] *= dual_scale;
      for (int j = 0; uppers && j < n; ++j) pt->w[j] *= dual_scale;
    }
    pt->kappa += st->dual_kappa_step * st->kappa_step;
    pt->tau = tau_new;
    if (pt->tau < kTauKappaTiny && pt->kappa < kTauKappaTiny) {
      const double t = pt->tau;
      for (int k = 0; k < n + m; ++k) {
        pt->x[k] /= t;
        pt->z[k] /= t;
      }
      for (int i = 0; i < m; ++i) pt->y[i] /= t;
      for (int j = 0; uppers && j < n; ++j) {
        pt->s[j] /= t;
        pt->w[j] /= t;
      }
      pt->kappa /= t;
      pt->tau = 1.0;
    }
    pt->tau_copy = pt->tau;
  }
  point_norms(bp, pt);
}

namespace {

// The largest infeasibility allowed after a step from `before`.
double allowed(double before, double norm) {
  return std::min(std::max(2.0 * before, 1e-9 * (1.0 + norm)), 10.0 * before);
}

double shrink(double before, double after, double limit) {
  return after > limit ? std::min(1.0, (limit - before) / (after - before)) : 1.0;
}

}  // namespace

bool step_reduce(const BarrierObject *o, double p, double u, double d, double *prirat,
                 double *duarat) {
  const BarrierPoint *pt = o->point;
  const double ap_max = allowed(p, pt->xnorm), au_max = allowed(u, pt->xnorm_cols);
  const double ad_max = allowed(d, pt->ynorm);
  const double old_p = *prirat, old_d = *duarat;
  double np = old_p * shrink(p, pt->primal_inf, ap_max);
  np *= shrink(u, pt->upper_inf, au_max);
  double nd = old_d * shrink(d, pt->dual_inf, ad_max);
  if (np >= old_p && nd >= old_d) return false;
  *prirat = std::max(np, kReduceFloor * old_p);
  *duarat = std::max(nd, kReduceFloor * old_d);
  return true;
}

double ipm_damping(const BarrierProblem *bp) { return bp->qdiag ? kDampingQp : kDampingLp; }
