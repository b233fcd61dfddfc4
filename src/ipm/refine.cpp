// Iterative refinement of a direction.
//
// The row part dy of a direction is the solution of A·D·Aᵀ dy = A h + r_p;
// a poor factor (huge pivot ratio, regularised free columns, dense columns
// split off) leaves an error that shows as the residual A dx - r_p of the
// rows.  Each refinement step solves for that residual with the same
// factor and corrects dy, keeping the candidate only while the residual
// falls.  The homogeneous variant's tau part (which moves the rows by
// b dtau) is taken out during the refinement and put back afterwards.
#include <algorithm>
#include <cmath>

#include "barrier/barrier_param.h"
#include "chol/chol_numeric.h"
#include "chol/chol_query.h"
#include "env/channel.h"
#include "env/env.h"
#include "ipm/directions.h"
#include "ipm/kernels.h"
#include "ipm/pairs.h"
#include "ipm/termination.h"

namespace {

// A pivot ratio above both bounds calls for refinement.
constexpr double kPivotRatioLarge = 1e10;
constexpr double kPivotRatioPerInfeasibility = 2e15;
constexpr int kMaxRefineSteps = 10;
// A relative residual above this is a failed direction.
constexpr double kResidualFailed = 1000.0;
// Floor of the refinement target per unit of the 1-norm of x.  The residual
// a step leaves in the rows builds up over the iterations; at 1e-9 a model
// with a large x (modszk1: |x|_1 near 5e6, a floor of 5e-3) never refines,
// its row infeasibility creeps from 1e-8 to 1e-3 and the run stalls short of
// optimal, depending on the rounding of the factor.
constexpr double kTargetPerXNorm = 1e-12;

bool refinement_needed(const BarrierObject *o, double primal_inf) {
  CholFactorFigures fig;
  cholfactor_figures(o->factor, &fig);
  return (fig.pivot_ratio > kPivotRatioLarge &&
          fig.pivot_ratio > kPivotRatioPerInfeasibility * primal_inf) ||
         o->dense != nullptr || o->problem->free_count > 0;
}

// residual := A dx - r_p over the rows (marked rows 0), and in the row of
// each dense column j its equation a_jᵀdy - (dx_j + h_j)/D_j; returns the
// 1-norm.
double row_residual_of(const BarrierObject *o, const double *dx, const double *dy,
                       double *residual) {
  const BarrierProblem *bp = o->problem;
  const BarrierIterState *st = o->state;
  const int m = bp->rows, d = ipm_factor_rows(o);
  matrix_times_vector(bp, residual, dx);
  for (int i = 0; i < m; ++i) residual[i] -= st->row_residual[i];
  zero_marked_rows(st, residual, m);
  for (int k = m; k < d; ++k) {
    const int j = o->dense->columns[k - m];
    double s = 0.0;
    for (int q = bp->matbeg[j]; q < bp->matend[j]; ++q) s += bp->matval[q] * dy[bp->matind[q]];
    residual[k] = st->scaling[j] != 0.0 ? s - (dy[k] + st->rhs[j]) / st->scaling[j] : 0.0;
  }
  return norm1(residual, d);
}

}  // namespace

int ipm_refine_solution(Environment *env, BarrierObject *o, double primal_inf, double mu,
                        double *best_residual, int *steps) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  *best_residual = 0.0;
  *steps = 0;
  if (!refinement_needed(o, primal_inf)) return kRefineDone;
  const int n = bp->cols, m = bp->rows, d = ipm_factor_rows(o);
  const double target = std::max({0.2 * primal_inf, kTargetPerXNorm * (1.0 + pt->xnorm), 1e-8});
  const bool hsd = ipm_homogeneous(st);
  if (hsd) tau_direction_apply(o, -st->tau_step);
  double *cand_dx = st->refine_dx, *cand_dy = st->refine_dy, *residual = st->row_work;
  std::copy(st->dx, st->dx + n + m, cand_dx);
  std::copy(st->dy, st->dy + d, cand_dy);
  double previous = 1e75, best = 1e75, original = 0.0;
  bool improved = false;
  int result = kRefineDone, v = 0;
  for (;; ++v) {
    const double e = row_residual_of(o, cand_dx, cand_dy, residual);
    const double relative = e / (1.0 + norm1(cand_dx, n + m));
    if (v == 0) original = e;
    best = std::min(best, e);
    if (v >= 1 && e < previous) {
      std::copy(cand_dy, cand_dy + d, st->dy);
      improved = true;
    }
    if (e < target) break;
    if (e >= previous) {
      result = kRefineNoImprovement;
      break;
    }
    if (relative > kResidualFailed) {
      result = kRefineFailed;
      break;
    }
    if (v == kMaxRefineSteps) break;
    previous = e;
    double *correction = st->rhs2;
    const int status = factor_solve(o, correction, residual, 0);
    if (status != 0) {
      result = kRefineFailed;
      break;
    }
    for (int k = 0; k < d; ++k) cand_dy[k] -= correction[k];
    dx_from_dy(o, cand_dx, cand_dy, st->rhs);
  }
  if (improved) {
    dx_from_dy(o, st->dx, st->dy, st->rhs);
    dual_directions(o, mu, st->best_direction);
    if (hsd) tau_kappa_step(o, mu, st->best_direction);
  }
  if (hsd) tau_direction_apply(o, st->tau_step);
  upper_slack_direction(o);
  *best_residual = best;
  *steps = v;
  if (run_barrier(env)->display >= 2) {
    ZLVmsg(env->results_channel, "Refinement - orig %.2e, refined %.2e, target %.2e, %d iter\n",
           original, best, target, v);
  }
  return result;
}
