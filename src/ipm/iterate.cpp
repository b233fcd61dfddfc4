// The interior-point iteration (see iterate.h): set-up, the loop of
// measure - test - factor - directions - refine - step, and the end of a
// run with the best point and the feasibility judgement.
#include "ipm/iterate.h"

#include <algorithm>
#include <cmath>

#include "barrier/barrier_param.h"
#include "chol/chol_query.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "ipm/best_point.h"
#include "ipm/caller_units.h"
#include "ipm/certificate.h"
#include "ipm/directions.h"
#include "ipm/homogeneous.h"
#include "ipm/kernels.h"
#include "ipm/log.h"
#include "ipm/measures.h"
#include "ipm/normal_factor.h"
#include "ipm/pairs.h"
#include "ipm/purify.h"
#include "ipm/refine.h"
#include "ipm/scaling.h"
#include "ipm/start.h"
#include "ipm/steps.h"
#include "ipm/termination.h"

namespace {

constexpr int kDisplayDetail = 2;
// Automatic correction limit: a factor cheaper than this relative to the
// other work of an iteration gets no central corrections; beyond it the
// limit grows with the ratio (more slowly out of core, where each solve
// reads the factor from disk), up to kMaxCorrections.
constexpr double kEfficiencyThreshold = 50.0;
constexpr double kSlopeInCore = 0.02;
constexpr double kSlopeOutOfCore = 0.002;
constexpr int kMaxCorrections = 21;
// Corrector and correction acceptance.
constexpr double kWeakGain = 1.02;
constexpr double kStopShare = 0.1;
// Barrier change: when the corrector's merit falls below this share of the
// predictor's, early in the run, with a predictor that moved at all.
constexpr double kChangeShare = 0.5;
constexpr double kChangeMinMerit = 0.01;
constexpr int kChangeBefore = 10;
constexpr int kBestPointPeriod = 5;

void direction_copy(BarrierIterState *st, int factor_rows, int total, int n, bool to_keep) {
  auto copy = [to_keep](double *work, double *keep, int count) {
    if (!work || !keep) return;
    if (to_keep) {
      std::copy(work, work + count, keep);
    } else {
      std::copy(keep, keep + count, work);
    }
  };
  copy(st->dx, st->keep_dx, total);
  copy(st->ds, st->keep_ds, n);
  copy(st->dy, st->keep_dy, factor_rows);
  copy(st->dz, st->keep_dz, total);
  copy(st->dw, st->keep_dw, n);
  copy(st->second_lower, st->keep_second_lower, total);
  copy(st->second_upper, st->keep_second_upper, n);
  copy(st->rhs, st->keep_rhs, total);
  if (to_keep) {
    st->keep_tau_step = st->tau_step;
    st->keep_primal_tau_step = st->primal_tau_step;
    st->keep_kappa_step = st->kappa_step;
    st->keep_dual_kappa_step = st->dual_kappa_step;
  } else {
    st->tau_step = st->keep_tau_step;
    st->primal_tau_step = st->keep_primal_tau_step;
    st->kappa_step = st->keep_kappa_step;
    st->dual_kappa_step = st->keep_dual_kappa_step;
  }
}

// dy is kept with its dense columns' rows: in the homogeneous variant they
// hold the solve's dx_j before the tau part, which the refinement takes out
// of dx and compares against them.
void direction_keep(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  direction_copy(o->state, ipm_factor_rows(o), bp->cols + bp->rows, bp->cols, true);
}

void direction_restore_best(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  direction_copy(o->state, ipm_factor_rows(o), bp->cols + bp->rows, bp->cols, false);
}

// The state of one iteration's correction loop.
struct Corrections {
  int limit;            // K
  double mu = 0.0;
  int last = -1;        // number of the last direction computed
  double last_ap = 0.0, last_ad = 0.0;
};

void record_best(BarrierObject *o, Corrections *c, int n, double ap, double ad, double merit,
                 int changed) {
  BarrierIterState *st = o->state;
  if (n >= 2 && merit <= st->merit) return;
  st->primal_step = ap;
  st->dual_step = ad;
  st->merit = merit;
  st->best_direction = n;
  st->corrected_pairs = n >= 2 ? changed : 0;
  if (n >= 2 || (n == 1 && c->limit > 1)) direction_keep(o);
}

// The predictor, the corrector and the central corrections of one
// iteration; leaves the best direction's steps in the state.  0 or a solve
// error.
int correction_loop(BarrierObject *o, Corrections *c, int it, double g, int pairs) {
  BarrierIterState *st = o->state;
  int weak = 0;
  for (int n = 0; n <= c->limit; ++n) {
    int changed = 0;
    if (n == 0) {
      rhs_predictor(o);
    } else if (n == 1) {
      rhs_corrector(o, c->mu);
    } else if ((changed = central_correction(o, c->mu, c->last_ap, c->last_ad)) == 0) {
      break;
    }
    int status = direction_solve(o, c->mu, n);
    if (status != 0) return status;
    double ap, ad;
    step_lengths(o, &ap, &ad);
    double merit = step_merit(o, ap, ad);
    if (n == 1 && it < kChangeBefore && merit < kChangeShare * st->merit &&
        st->merit > kChangeMinMerit) {
      if ((status = barrier_parameter_change(o, &c->mu, st->merit / merit)) != 0) return status;
      step_lengths(o, &ap, &ad);
      merit = step_merit(o, ap, ad);
    }
    if (n >= 2 && merit < kWeakGain * st->merit) ++weak;
    if (n == 0) {
      // The predictor's steps are cut at a full step before they are
      // recorded, so that a predictor reaching full steps is taken undamped.
      ap = std::min(ap, 1.0);
      ad = std::min(ad, 1.0);
    }
    record_best(o, c, n, ap, ad, merit, changed);
    c->last = n;
    c->last_ap = ap;
    c->last_ad = ad;
    if (n >= 2 && (merit < kStopShare * st->merit || weak > c->limit / 5)) break;
    if (n == 0) {
      second_order_terms(o);
      c->mu = centering_target(o, g, pairs, ap, ad);
      if (c->mu == 0.0 && ap == 1.0 && ad == 1.0) break;
    }
  }
  if (c->last != st->best_direction) direction_restore_best(o);
  return 0;
}

void apply_step_rule(BarrierObject *o, double mu, double damping, double *ap, double *ad) {
  BarrierIterState *st = o->state;
  if (ipm_homogeneous(st)) {
    *ap = std::min(*ap * damping, 1.0);
    *ad = std::min(*ad * damping, 1.0);
    st->primal_tau_step = std::min(st->primal_tau_step * damping, 1.0);
    st->dual_kappa_step = std::min(st->dual_kappa_step * damping, 1.0);
    return;
  }
  if (!(mu == 0.0 && *ap == 1.0 && *ad == 1.0)) {
    *ap = std::min(*ap * damping, 1.0);
    *ad = std::min(*ad * damping, 1.0);
  }
}

// The direction of a point feasible on a side is that side's candidate ray
// (see BarrierIterState::ray_dx).
void keep_ray_candidates(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  if (pt->primal_state == 2) std::copy(st->dx, st->dx + bp->cols + bp->rows, st->ray_dx);
  if (pt->dual_state == 2) std::copy(st->dy, st->dy + bp->rows, st->ray_dy);
}

// Standard variant: a full step meets the linear equations of its side, so
// the point it reaches counts as feasible on that side.  Only the step
// actually taken counts (a step shortened after the fact does not meet
// them), and on the primal side only a direction that met the rows: none
// left out of the solve (a row whose pivot vanished gets no correction) and
// no refinement that stopped short of its target.
void note_full_steps(BarrierObject *o, double ap, double ad, int refinement) {
  BarrierIterState *st = o->state;
  if (ipm_homogeneous(st)) return;
  if (ap == 1.0 && st->marked_rows == 0 && refinement == kRefineDone) st->primal_feasible = 1;
  if (ad == 1.0) st->dual_feasible = 1;
}

void measure_residuals(BarrierObject *o) {
  dual_residual(o);
  primal_residual(o);
}

// Judged on the residuals measure_residuals left for the point.
bool judged_feasible(const BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  const bool primal = side_judged_feasible(norm_inf(st->row_residual, m) / pt->tau, pt->primal_inf,
                                           pt->xnorm, norm_inf(bp->rhs, m));
  const bool dual = side_judged_feasible(norm_inf(st->dual_residual, n + m) / pt->tau,
                                         pt->dual_inf, pt->ynorm, norm_inf(bp->obj, n));
  return primal && dual;
}

bool objective_beyond_range(int status) {
  return status == ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED ||
         status == ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED;
}

bool keeps_last_point(int status) {
  return status == ZLV_STAT_OPTIMAL || status == ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE ||
         status == ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE ||
         (status >= ZLV_STAT_ABORTED_DUAL_INFEASIBLE &&
          status <= ZLV_STAT_ABORTED_PRIMAL_AND_DUAL_FEASIBLE);
}

// A verdict of infeasibility.
bool verdict(int status) {
  return status >= ZLV_STAT_PRIMAL_INFEASIBLE && status <= ZLV_STAT_PRIMAL_DUAL_INFEASIBLE;
}

// The status of a run that established no verdict, from its point: 38 when
// it is primal and dual feasible (in absolute terms too), else 39 to 41 by
// the side or sides that are not.
int point_status(const BarrierPoint *pt) {
  const bool primal = primal_side_feasible(pt), dual = dual_side_feasible(pt);
  if (primal && dual) return ZLV_STAT_NONOPTIMAL_FEASIBLE;
  if (dual) return ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE;
  if (primal) return ZLV_STAT_NONOPTIMAL_DUAL_INFEASIBLE;
  return ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE;
}

// The status a run ends with once the best point is back: the claim of the
// termination test where it is borne out (certified: what its certificate
// left of a verdict, 0 for nothing), else what the point itself shows.  An
// objective beyond the objective range is a limit the run reached, not a
// verdict to prove: ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED and
// ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED stand as the limits of time and
// iterations do (their message says the verdict depends on the limit).  An
// unbounded optimal face needs both sides met at some point (then there is
// an optimum); "feasible, not optimal" needs a point feasible on both
// sides, and a stop on such a point that names no verdict is that status.
int final_status(const BarrierObject *o, int claimed, int certified) {
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  if (keeps_last_point(claimed) || objective_beyond_range(claimed)) return claimed;
  const bool feasible = primal_side_feasible(pt) && dual_side_feasible(pt);
  if (verdict(claimed)) return certified == 0 ? point_status(pt) : certified;
  if (claimed == ZLV_STAT_OPTIMAL_FACE_UNBOUNDED) {
    return st->primal_feasible && st->dual_feasible ? claimed : point_status(pt);
  }
  if (claimed == ZLV_STAT_NONOPTIMAL_FEASIBLE) return point_status(pt);
  return feasible ? ZLV_STAT_NONOPTIMAL_FEASIBLE : claimed;
}

int end_of_run(Environment *env, BarrierObject *o, int status, int it, int *feasible) {
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  best_point_update(o, it);
  // A verdict stands only with its certificate, read on the last point and
  // direction before the best point comes back.
  const int certified = certified_verdict(o, status, run_general(env)->feasibility_tol);
  if (!keeps_last_point(status)) {
    const int stamp = pt->iteration;
    best_point_restore(o, &st->best);
    if (run_barrier(env)->display > 0 &&
        (stamp != st->best.primal_iteration || stamp != st->best.dual_iteration)) {
      ipm_log_best(env, o);
    }
  }
  status = final_status(o, status, certified);
  measure_residuals(o);
  // An optimum whose rows the caller's units judged (see
  // barrier_caller_rows_decide) keeps its point: moved onto bounds by the
  // clean-up below, a range column went to its far end and its row, met
  // before, ended 3.4e-6 of its terms off.
  const bool caller_judged = status == ZLV_STAT_OPTIMAL && barrier_caller_rows_decide(o);
  bool ok = judged_feasible(o) || caller_judged;
  if (!ok && !ipm_homogeneous(st)) {
    push_to_bounds(o);
    point_purify(o);
    measure_residuals(o);
    ok = judged_feasible(o);
  }
  *feasible = ok ? 1 : 0;
  if (!ipm_homogeneous(st) && !o->problem->qdiag && it > 0) st->indicators_ready = 1;
  return status;
}

}  // namespace

int ipm_time_up_status(Environment *env, const BarrierPoint *point) {
  if (run_barrier(env)->display != 0) ZLVmsg(env->results_channel, " Barrier time limit exceeded.\n");
  const bool feasible = point && point->primal_state == 2 && point->dual_state == 2;
  return feasible ? ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE : ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE;
}

int ipm_max_corrections(Environment *env, const BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  CholFactorFigures fig;
  cholfactor_figures(o->factor, &fig);
  const double ratio = fig.operation_count /
                       (2.0 * bp->nonzeros + 2.0 * fig.nonzeros + 30.0 * (bp->cols + bp->rows));
  if (run_barrier(env)->display >= kDisplayDetail) {
    ZLVmsg(env->results_channel, "Efficiency ratio is %.2g\n", ratio);
  }
  if (!(ratio >= kEfficiencyThreshold)) return 1;
  const double slope = fig.out_of_core ? kSlopeOutOfCore : kSlopeInCore;
  return std::min(static_cast<int>(ratio * slope) + 3, kMaxCorrections);
}

int ipm_iterate(Environment *env, BarrierObject *o, int resumed, double *objective,
                int *iterations, int *feasible, double start_time, double remaining_time) {
  const BarrierParamBlock *p = run_barrier(env);
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int m = bp->rows;
  *feasible = 0;
  st->limit_reached = 0;
  int it = resumed ? pt->iteration : 0;
  const int it0 = it;
  *iterations = it;
  const int pairs = complementarity_pair_count(bp);
  if (resumed) {
    best_point_restore(o, &st->best);
  } else if (st->variant >= 2) {
    ipm_start_point_alt(env, o);
  } else {
    const int status = ipm_start_point(env, o);
    if (status != 0) return status;
  }
  point_norms(bp, pt);
  Corrections c;
  c.limit = p->corrections >= 0 ? p->corrections + 1 : ipm_max_corrections(env, o);
  if (p->display >= kDisplayDetail) {
    ZLVmsg(env->results_channel, "Max number of central corrections is %d\n", c.limit - 1);
  }
  const bool qp = bp->qdiag != nullptr;
  const double damping = ipm_damping(bp);
  st->best_primal_1norm = st->best_primal_maxnorm = 1e75;
  st->best_dual_1norm = st->best_dual_maxnorm = 1e75;
  std::fill(st->history_compl, st->history_compl + BAR_HISTORY, 1e75);
  std::fill(st->history_primal_inf, st->history_primal_inf + BAR_HISTORY, 1e75);
  std::fill(st->history_dual_inf, st->history_dual_inf + BAR_HISTORY, 1e75);
  measure_residuals(o);

  int status = 0;
  for (;;) {
    progress_measures(o, it);
    ipm_log_header(env, o, it);
    TerminationOutputs out{};
    status = ipm_check_termination(env, o, pairs, it, it0, start_time, remaining_time, objective, &out);
    if (status != 0) break;
    const int k = it % BAR_HISTORY;
    st->history_primal_inf[k] = pt->primal_inf + pt->upper_inf;
    st->history_dual_inf[k] = pt->dual_inf;
    st->history_compl[k] = st->primal_feasible && st->dual_feasible ? pt->complementarity : 0.0;
    *iterations = ++it;

    if (qp) {
      scaling_qp(o);
    } else {
      scaling_lp(o);
    }
    int error = normal_matrix_factor(env, o);
    if (error == kBarrierTimeUp) {
      // No step was taken: the run ends on the point just tested.
      *iterations = --it;
      status = ipm_time_up_status(env, pt);
      break;
    }
    if (error != 0) return error;
    mark_zero_pivot_rows(o);
    if (ipm_homogeneous(st) && (error = tau_column_solve(o)) != 0) return error;
    if ((error = correction_loop(o, &c, it, out.complementarity, pairs)) != 0) return error;
    if (p->display >= kDisplayDetail && c.limit > 1) {
      ZLVmsg(env->results_channel, "Iteration %d did %d central corrections %d vars\n", it,
             std::max(st->best_direction - 1, 0), st->corrected_pairs);
    }
    double best_residual = 0.0;
    int steps = 0;
    const int r = ipm_refine_solution(env, o, out.primal_inf, c.mu, &best_residual, &steps);
    if (it % kBestPointPeriod == 0 || r >= kRefineNoImprovement) best_point_update(o, it - 1);
    if (r == kRefineFailed) return ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED;
    double ap = st->primal_step, ad = st->dual_step;
    if (steps >= 1) {
      step_lengths(o, &ap, &ad);
      st->primal_step = ap;
      st->dual_step = ad;
    }
    keep_ray_candidates(o);
    apply_step_rule(o, c.mu, damping, &ap, &ad);
    if (qp) ap = ad = std::min(ap, ad);
    if (r == kRefineNoImprovement) best_point_save(o, &st->previous, it - 1);
    take_step(o, ap, ad);
    measure_residuals(o);
    if (r == kRefineNoImprovement) {
      const BarrierPoint *prev = st->previous.point;
      if (step_reduce(o, prev->primal_inf, prev->upper_inf, prev->dual_inf, &ap, &ad)) {
        if (qp) ap = ad = std::min(ap, ad);
        best_point_restore(o, &st->previous);
        take_step(o, ap, ad);
        measure_residuals(o);
      }
    }
    st->final_primal_step = ap;
    st->final_dual_step = ad;
    note_full_steps(o, ap, ad, r);
    if (st->marked_rows > 0) {
      std::fill(st->row_mark, st->row_mark + m, 0);
      st->marked_rows = 0;
    }
  }
  st->limit_reached = status >= ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE &&
                      status <= ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE;
  return end_of_run(env, o, status, it, feasible);
}
