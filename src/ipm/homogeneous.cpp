// The homogeneous variant's extra unknowns tau and kappa: the second system
// with the objective column, and the elimination of dtau and dkappa from the
// gap equation (see directions.h).
#include "ipm/directions.h"
#include "ipm/homogeneous.h"
#include "ipm/kernels.h"
#include "ipm/normal_factor.h"
#include "ipm/pairs.h"

// Solves the system whose right-hand side is the objective and the bound terms, leaving its row
// part u in second_rows and its column part t in second_cols. Both tau_kappa_step and
// tau_direction_apply read them, so this must succeed first; a failed factor solve returns before
// dx_from_dy fills second_cols.
int tau_column_solve(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  double *h = st->rhs2;
  // Zero lower bounds would only add zero terms, so the test spares them.
  const bool lower_terms = ipm_nonzero_lower(bp);
  for (int j = 0; j < n; ++j) {
    double v = -bp->objsense * bp->obj[j];
    if (ipm_has_upper(bp, j)) v += pt->w[j] * bp->ub[j] / pt->s[j];
    if (lower_terms && ipm_has_lower(bp, j)) v += pt->z[j] * bp->lb[j] / ipm_lower_gap(bp, pt, j);
    h[j] = v * st->scaling[j];
  }
  for (int i = 0; i < m; ++i) h[n + i] = 0.0;
  // The dense columns' rows carry h_j/D_j as in every solve, so that the
  // dense entries of t come out as D_j (Aᵀu)_j - h_j like the others.
  double *v = st->row_work;
  normal_rhs(o, v, h, bp->rhs, -1.0);
  zero_marked_rows(st, v, ipm_factor_rows(o));
  const int status = factor_solve(o, st->second_rows, v, 0);
  if (status != 0) return status;
  dx_from_dy(o, st->second_cols, st->second_rows, h);
  return 0;
}

// Expects dx, dy, dz and dw to hold the direction without its dtau part. Each quantity will change
// by -dtau times its t or u term, so the numerator gathers the direction's share of the gap
// equation and the denominator the share that goes with dtau.
void tau_kappa_step(BarrierObject *o, double mu, int corrector) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  const double *t = st->second_cols, *u = st->second_rows;
  const double tau = pt->tau, kappa = pt->kappa, sense = bp->objsense;
  const bool lower_terms = ipm_nonzero_lower(bp);
  double denominator = kappa / tau, numerator = tau * pt->gap;
  for (int j = 0; j < n; ++j) {
    denominator += sense * bp->obj[j] * t[j];
    numerator += sense * bp->obj[j] * st->dx[j];
    if (ipm_has_upper(bp, j)) {
      const double uj = bp->ub[j];
      denominator += uj * pt->w[j] * (uj + t[j]) / pt->s[j];
      numerator += uj * st->dw[j];
    }
    if (lower_terms && ipm_has_lower(bp, j)) {
      const double lj = bp->lb[j];
      denominator += lj * pt->z[j] * (lj + t[j]) / ipm_lower_gap(bp, pt, j);
      numerator -= lj * st->dz[j];
    }
  }
  for (int i = 0; i < m; ++i) {
    denominator -= bp->rhs[i] * u[i];
    numerator -= bp->rhs[i] * st->dy[i];
  }
  const double second = st->predictor_kappa_step * st->predictor_tau_step;
  if (corrector >= 1) numerator += mu / tau - second / tau;
  st->tau_step = numerator / denominator;
  const double dtau = st->tau_step;
  // Solves tau·dkappa + kappa·dtau = mu - tau·kappa - second for dkappa; the predictor drops mu
  // and second. With tau 2, kappa 1 and dtau 0.5 the predictor gives -(2 + 0.5)/2 = -1.25.
  st->kappa_step = corrector >= 1 ? (mu - tau * kappa - kappa * dtau - second) / tau
                                  : -(tau * kappa + kappa * dtau) / tau;
}

void tau_direction_apply(BarrierObject *o, double d) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  const double *t = st->second_cols, *u = st->second_rows;
  for (int i = 0; i < m; ++i) st->dy[i] -= d * u[i];
  for (int k = 0; k < n + m; ++k) st->dx[k] -= d * t[k];
  for (int j = 0; j < n; ++j) {
    // No shortcut for zero lower bounds here: the t[j] part still moves dz when lb is 0.
    if (ipm_has_lower(bp, j)) {
      st->dz[j] += d * pt->z[j] * (bp->lb[j] + t[j]) / ipm_lower_gap(bp, pt, j);
    }
    if (ipm_has_upper(bp, j)) st->dw[j] -= d * pt->w[j] * (bp->ub[j] + t[j]) / pt->s[j];
  }
  for (int i = 0; i < m; ++i) {
    // A row's pair acts like a lower bound of 0 with x itself as the gap; rows without one get a
    // zero step.
    st->dz[n + i] = ipm_row_pair(bp, i)
                        ? st->dz[n + i] + d * pt->z[n + i] * t[n + i] / pt->x[n + i]
                        : 0.0;
  }
}
