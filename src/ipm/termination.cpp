// The termination test of the interior-point method (see termination.h).
//
// The tests run in a fixed order and the first that decides sets the
// status: the limits; the stall test over twenty iterations (histories of
// complementarity and infeasibility kept by the iteration); then, in the
// standard variant, optimality measured by complementarity and gap relative
// to the objectives (or to the objectives with the offset, where the offset
// cancels much of them) at a point that is primal and dual feasible,
// infeasibility read from the residuals and unbounded growth of the
// iterates (unless a feasible run still converges quickly); in the
// homogeneous variant optimality or, once tau/kappa has fallen far below its
// start, the certificate of infeasibility.  The objective range, the LP
// callback, iterates that reached a lower bound and the objective-shift
// warning close the test.
#include "ipm/termination.h"

#include <algorithm>
#include <cmath>

#include "barrier/barrier_param.h"
#include "barrier/barrier_records.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "ipm/certificate.h"
#include "ipm/kernels.h"
#include "ipm/pairs.h"
#include "ipm/caller_units.h"
#include "problem/final_check.h"

namespace {

// Iteration limit when the parameter is -1: by problem size.
constexpr int kAutoLimitSmall = 200;
constexpr int kAutoLimitLarge = 400;
constexpr int kAutoLimitColumns = 50000;
// Stall ratios over twenty iterations.
constexpr double kStallBothFeasible = 0.9;
constexpr double kStallOneSide = 0.99;
constexpr int kStallFrom = 20;
// The growth of the iterates ends no run whose complementarity falls below
// this share of the iteration's before (see converging).
constexpr double kConvergingShare = 0.5;
// Relative infeasibility below which a side counts as feasible.
constexpr double kFeasible = 1e-8;
// Gap allowance once complementarity is below tolerance.
constexpr double kGapAllowance = 50.0;
// Standard variant: infeasibility is judged only from this iteration on.
constexpr int kInfeasibleFrom = 5;
// Homogeneous variant: tau below this with a vanished ratio is a certificate.
constexpr double kTauVanished = 1e-8;
constexpr int kNoProgressFrom = 10;
constexpr double kRayZero = 1e-10;
constexpr double kRayRatio = 1e4;
// Without pairs or bounds: the iteration from which a full step that did
// not shrink the rows' infeasibility to this share proves them inconsistent.
constexpr int kEqualityVerdictFrom = 2;
constexpr double kNoProgress = 0.5;
// The objective-shift warning: objective below this share of the offset.
constexpr double kShiftShare = 1e-4;
// The offset shrinks the scale of the relative tests at most by the first
// factor, and no further than the second share of the sizes of the
// objectives' terms (see objective_scale): what the rounding of sums of
// doubles can reach on up to 1e4 terms (n times the spacing of doubles).
constexpr double kShiftScaleFloor = 1e-2;
constexpr double kTermsShare = 1e-12;

double history_ratio(double now, double then) { return then == 0.0 ? 1e-10 : now / then; }

// The scale against which a gap relative to objective value v is measured.
// The caller is told v plus the offset (the problem's constant term, such as
// the costs of columns presolve fixed); when the offset cancels much of v, a gap small against v is
// large against the value reported, so the scale is then the smaller one,
// 1 + |v + offset|.  It is kept above kShiftScaleFloor times 1 + |v|, or
// kTermsShare times the sizes of the terms the objectives sum (`terms`)
// where that is less: a gap below the latter is lost in the rounding of the
// sums (the terms of a quadratic objective are often far larger than v),
// and the iteration would stall short of it; the shift warning marks what
// stays uncertain.  (With the first floor alone, an LP whose offset
// cancelled all but 1.09 of v = -232089 ended optimal with a gap of 1e-5,
// 4e-6 off its optimum, where its terms summed to 2.3e5.  With a floor of
// 1e-6 of the terms, an LP whose reduced problem's v = 9.7e9 carried an
// offset of -9.7e9 and terms of 2e12 was measured beside 2e6 instead of the
// -1.48e3 reported, and ended optimal 0.15 off its optimum.)
double objective_scale(const BarrierProblem *bp, double v, double terms) {
  const double solved = 1.0 + std::fabs(v);
  const double reported = 1.0 + std::fabs(v + bp->objoffset);
  const double floor = std::min(kShiftScaleFloor * solved, kTermsShare * terms);
  return std::min(solved, std::max(reported, floor));
}

// The sizes of the terms that the primal and the dual objective sum at the
// point, divided by tau as the objectives are in the homogeneous variant.
double objective_terms(const BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const bool lower_terms = ipm_nonzero_lower(bp);
  double terms = 0.0;
  for (int j = 0; j < bp->cols; ++j) {
    terms += std::fabs(bp->obj[j] * pt->x[j]) + std::fabs(ipm_qdiag(bp, j) * pt->x[j] * pt->x[j]);
    if (lower_terms && ipm_has_lower(bp, j)) terms += std::fabs(bp->lb[j] * pt->z[j]);
    if (ipm_has_upper(bp, j)) terms += std::fabs(bp->ub[j] * pt->w[j]);
  }
  for (int i = 0; i < bp->rows; ++i) terms += std::fabs(bp->rhs[i] * pt->y[i]);
  return terms / pt->tau;
}

// How far the residuals of the point can move its objectives: the primal
// objective of a point that misses row i by r_i is off the value of a point
// on the row by about y_i r_i, and the dual objective of duals that miss
// column k's equation by d_k is off by about x_k d_k; the gap between the
// two objectives sees neither.  Divided by tau squared as the products are
// in the homogeneous variant.  (A huge_room LP whose iterates drifted to
// x = 1.7e17 along a column of near-zero reduced cost met its rows within
// 1e-11 of their terms, and both objectives agreed, yet a row missed by 672
// with a dual of 4 left them 2689 below the optimum of 7.17e7.)
double residual_objective_effect(const BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  double effect = 0.0;
  for (int i = 0; i < m; ++i) effect += std::fabs(pt->y[i] * st->row_residual[i]);
  if (bp->bound_flags & BAR_HAS_UPPER) {
    for (int j = 0; j < n; ++j) {
      if (ipm_has_upper(bp, j)) effect += std::fabs(pt->w[j] * st->upper_residual[j]);
    }
  }
  return effect / (pt->tau * pt->tau);
}

// Whether the objective the point reports is backed by a point on its
// rows: residual_objective_effect within the final check's tolerance of
// the objective's scale.  The gap allowance itself would be too tight a
// share: a point that meets its rows as well as the solves allow still
// moves the objective by 7.7e-7 to 2.4e-6 of it (MODSZK1's optimum).
bool objective_backed(const Environment *env, const BarrierObject *o, double scale) {
  return residual_objective_effect(o) < final_check_tolerance(env) * scale;
}

bool both_feasible(const BarrierPoint *pt) { return pt->primal_state == 2 && pt->dual_state == 2; }

// Whether the point meets its rows and upper bounds within the tolerance,
// each relative to the size of x.  Measured on the point itself: the
// state's flags also say feasible after a full step, which the numbers of
// the solve need not bear out.
bool point_primal_feasible(const BarrierPoint *pt) {
  return pt->primal_inf / (1.0 + pt->xnorm) < kFeasible &&
         pt->upper_inf / (1.0 + pt->xnorm_cols) < kFeasible;
}

// No point is optimal unless it is primal and dual feasible: complementarity
// and gap vanish just as well on a point of an infeasible problem that
// violates its rows.  Besides the measures of the problem the barrier
// solves, each of the caller's rows, bounds and dual equations holds on its
// own, to ZLV_PARAM_FEASIBILITY_TOL and ZLV_PARAM_OPTIMALITY_TOL (see
// caller_units.h); on an LP whose rows the barrier scaled, the caller's
// rows alone judge the primal side (barrier_caller_rows_decide).
bool point_feasible(const Environment *env, const BarrierObject *o) {
  const BarrierPoint *pt = o->point;
  const GeneralParamBlock *g = run_general(env);
  const bool primal = point_primal_feasible(pt) || barrier_caller_rows_decide(o);
  return primal && pt->rel_dual_inf < kFeasible && barrier_rows_hold(o, g->feasibility_tol) &&
         barrier_duals_hold(o, g->optimality_tol);
}

int stall_status(const BarrierPoint *pt) {
  const bool p = pt->rel_primal_inf > kFeasible, d = pt->rel_dual_inf > kFeasible;
  if (p && d) return ZLV_STAT_PRIMAL_DUAL_INFEASIBLE;
  if (p) return ZLV_STAT_PRIMAL_INFEASIBLE;
  if (d) return ZLV_STAT_DUAL_INFEASIBLE;
  return ZLV_STAT_NONOPTIMAL_FEASIBLE;
}

bool stalled(const BarrierObject *o, int it, double compl_g) {
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const int k = it % BAR_HISTORY;
  const double h = history_ratio(compl_g, st->history_compl[k]);
  const double i = history_ratio(pt->primal_inf + pt->upper_inf, st->history_primal_inf[k]);
  const double kk = history_ratio(pt->dual_inf, st->history_dual_inf[k]);
  const bool f0 = st->primal_feasible, f1 = st->dual_feasible;
  if (f0 && f1 && h > kStallBothFeasible) return true;
  if (it < kStallFrom) return false;
  if (f0 && !f1 && kk > kStallOneSide) return true;
  if (f1 && !f0 && i > kStallOneSide) return true;
  return !f0 && !f1 && i > kStallOneSide && kk > kStallOneSide;
}

// Whether a point feasible on both sides has at least halved the
// complementarity of the iteration before, which was feasible too.  Along an
// optimal face that is unbounded the iterates grow without limit while the
// run still converges to an optimal point (one far out on the face): the
// growth then ends nothing while the run keeps that pace.
bool converging(const BarrierObject *o, int it, double compl_g, bool feasible) {
  if (!feasible || it == 0) return false;
  const double before = o->state->history_compl[(it - 1) % BAR_HISTORY];
  return compl_g < kConvergingShare * before;
}

// The verdict of the residuals (see infeasibility_from_residuals), without
// its message.
int residual_verdict(const BarrierObject *o, int pairs, double complementarity) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  double a = 0.0, b = 0.0, c = 0.0;
  for (int k = 0; k < n + m; ++k) a += pt->x[k] * st->dual_residual[k];
  for (int i = 0; i < m; ++i) b += pt->y[i] * st->row_residual[i];
  for (int j = 0; j < n; ++j) {
    if (ipm_has_upper(bp, j)) c += (bp->ub[j] - pt->s[j] - pt->x[j]) * pt->w[j];
  }
  const double l = std::fabs(b) + std::fabs(c), big = 100.0 * complementarity;
  a = std::fabs(a);
  if (pairs > 0) {
    if (l >= big) return a < big ? ZLV_STAT_PRIMAL_INFEASIBLE : ZLV_STAT_PRIMAL_DUAL_INFEASIBLE;
    if (a >= big) return ZLV_STAT_DUAL_INFEASIBLE;
  } else if (l >= big || a >= big) {
    return 0;
  }
  return ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
}

// A claim of infeasibility made by the residuals or by tau/kappa ends the
// run only where its certificate holds on the problem's own data (what it
// bears out: ZLV_STAT_PRIMAL_DUAL_INFEASIBLE with one ray becomes that
// ray's status); without one the run goes on, to an optimum, to a
// certificate found later or to the stall test, which ends it with what
// its point shows.  Ended at once, such a run left a QP whose primal
// infeasibility hovered near its tolerance optimal on one thread and
// "not optimal" on four, as its rounding fell.
int certified_claim(const Environment *env, const BarrierObject *o, int claim) {
  if (claim < ZLV_STAT_PRIMAL_INFEASIBLE || claim > ZLV_STAT_PRIMAL_DUAL_INFEASIBLE) return claim;
  return certified_verdict(o, claim, run_general(env)->feasibility_tol);
}

int standard_tests(Environment *env, const BarrierObject *o, int pairs, int it, double g,
                   double tol) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const double terms = objective_terms(o);
  const double rd = objective_scale(bp, pt->dual_obj, terms), rp = objective_scale(bp, pt->primal_obj, terms);
  const double gap = std::fabs(pt->gap);
  const bool feasible = point_feasible(env, o);
  const bool backed = objective_backed(env, o, std::min(rd, rp));
  if (g / rd < tol) {
    const bool closed = gap / rd < kGapAllowance * tol;
    if (closed && feasible && backed) return ZLV_STAT_OPTIMAL;
    if (it < kInfeasibleFrom) return 0;
    // Gap and complementarity closed on an infeasible point: only a
    // decided verdict stops the run; else it goes on, to feasibility or to
    // the stall test.
    if (closed) {
      const int verdict = residual_verdict(o, pairs, pt->complementarity);
      return verdict == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES
                 ? 0
                 : certified_claim(env, o, verdict);
    }
    return certified_claim(env, o, infeasibility_from_residuals(env, o, pairs, pt->complementarity));
  }
  if (gap / rd < tol && gap / rp < tol && feasible && backed) return ZLV_STAT_OPTIMAL;
  if (g / rd < 1.0 && g / rp < 1.0 && gap / rd < 1.0 && gap / rp < 1.0 &&
      !converging(o, it, g, feasible)) {
    const double largest = primal_max_norm(bp->cols + bp->rows, bp->cols, bp->bound_flags, pt->x, pt->s);
    if ((largest + 1.0) / st->growth_base >= run_barrier(env)->growth) {
      return ZLV_STAT_OPTIMAL_FACE_UNBOUNDED;
    }
  }
  return 0;
}

int homogeneous_tests(Environment *env, BarrierObject *o, int it, double g, double tol) {
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const double rd = objective_scale(o->problem, pt->dual_obj, objective_terms(o));
  const double gap = std::fabs(pt->gap);
  int status = 0;
  if (((g / rd < tol && gap / rd < kGapAllowance * tol) ||
       (g / rd < 10.0 * tol && gap / rd < 3.0 * tol)) &&
      point_feasible(env, o) && objective_backed(env, o, rd)) {
    status = ZLV_STAT_OPTIMAL;
  }
  const double ratio = pt->tau / pt->kappa;
  const int k = it % BAR_RATIO_HISTORY;
  if (ratio / st->initial_ratio < tol && pt->tau < kTauVanished) {
    status = certified_claim(env, o, certificate_status(o));
  } else if (it >= kNoProgressFrom && ratio == st->ratio_history[k]) {
    ZLVmsg(env->results_channel, " Barrier - no progress.\n");
    status = ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED;
  }
  st->ratio_history[k] = ratio;
  return status;
}

int objective_range_status(const Environment *env, const BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const double range = run_barrier(env)->obj_range;
  const double primal = pt->primal_obj + bp->objoffset, dual = pt->dual_obj + bp->objoffset;
  if (bp->objsense > 0) {
    if (primal < -range) return ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED;
    if (dual > range) return ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED;
  } else {
    if (dual < -range) return ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED;
    if (primal > range) return ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED;
  }
  return 0;
}

int callback_status(const BarrierPoint *pt) {
  const bool p = pt->primal_state == 2, d = pt->dual_state == 2;
  if (p && d) return ZLV_STAT_ABORTED_PRIMAL_AND_DUAL_FEASIBLE;
  if (p) return ZLV_STAT_ABORTED_DUAL_INFEASIBLE;
  if (d) return ZLV_STAT_ABORTED_PRIMAL_INFEASIBLE;
  return ZLV_STAT_ABORTED_PRIMAL_DUAL_INFEASIBLE;
}

bool iterate_on_lower_bound(const BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  for (int j = 0; j < bp->cols; ++j) {
    if (ipm_has_lower(bp, j) && pt->tau * bp->lb[j] >= pt->x[j]) return true;
  }
  return false;
}

// The limits (tests 1 and 2): a status, or 0.
int limit_status(Environment *env, const BarrierObject *o, int it, int it0, double start_time,
                 double remaining_time) {
  const BarrierParamBlock *p = run_barrier(env);
  const bool feasible = both_feasible(o->point);
  if (it - it0 >= ipm_iteration_limit(env, o->problem->cols)) {
    if (p->display != 0) ZLVmsg(env->results_channel, " Barrier iteration limit exceeded.\n");
    return feasible ? ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE
                    : ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE;
  }
  if (remaining_time <= elapsed_seconds(env) - start_time) {
    if (p->display != 0) ZLVmsg(env->results_channel, " Barrier time limit exceeded.\n");
    return feasible ? ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE
                    : ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE;
  }
  return 0;
}

// No pairs and every column free: each iteration is a full Newton step on
// the equations of the rows and the dual, which meets consistent rows at
// once.  Optimal when both sides are met; primal infeasible when the dual
// is met but a full step, from the second on, left the rows' infeasibility
// above half of what it was (the rows contradict each other); else 0.
int equality_problem_status(const BarrierObject *o, int it, double tol) {
  const BarrierPoint *pt = o->point;
  if (pt->dual_inf / (1.0 + pt->znorm) >= tol) return 0;
  if (point_primal_feasible(pt)) return ZLV_STAT_OPTIMAL;
  if (it < kEqualityVerdictFrom) return 0;
  const double before = o->state->history_primal_inf[(it - 1) % BAR_HISTORY];
  return pt->primal_inf + pt->upper_inf > kNoProgress * before ? ZLV_STAT_PRIMAL_INFEASIBLE : 0;
}

// Tests 3 to 7.
int solution_status(Environment *env, BarrierObject *o, int pairs, int it, double g) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const double tol = run_barrier(env)->conv_tol;
  if (pairs == 0 && bp->free_count == bp->cols) {
    const int status = equality_problem_status(o, it, tol);
    return status != 0 ? status : objective_range_status(env, o);
  }
  if (stalled(o, it, pt->complementarity)) return stall_status(pt);
  const int status = ipm_homogeneous(o->state) ? homogeneous_tests(env, o, it, g, tol)
                                               : standard_tests(env, o, pairs, it, g, tol);
  return status != 0 ? status : objective_range_status(env, o);
}

}  // namespace

int certificate_status(const BarrierObject *o) {
  const BarrierPoint *pt = o->point;
  const double sense = o->problem->objsense;
  const double p = sense * pt->tau * pt->primal_obj, d = sense * pt->tau * pt->dual_obj;
  const double ap = std::fabs(p), ad = std::fabs(d);
  if (ap < kRayZero) return d > kRayZero ? ZLV_STAT_PRIMAL_INFEASIBLE : ZLV_STAT_PRIMAL_DUAL_INFEASIBLE;
  if (ad < kRayZero) return p < 0.0 ? ZLV_STAT_DUAL_INFEASIBLE : ZLV_STAT_PRIMAL_DUAL_INFEASIBLE;
  const double r = ap / ad;
  if (ad < 1.0 && r > kRayRatio) return p < 0.0 ? ZLV_STAT_DUAL_INFEASIBLE : ZLV_STAT_PRIMAL_DUAL_INFEASIBLE;
  if (ap < 1.0 && r < 1.0 / kRayRatio) {
    return d > 0.0 ? ZLV_STAT_PRIMAL_INFEASIBLE : ZLV_STAT_PRIMAL_DUAL_INFEASIBLE;
  }
  if (p < 0.0 && d <= 0.0) return ZLV_STAT_DUAL_INFEASIBLE;
  if (p >= 0.0 && d > 0.0) return ZLV_STAT_PRIMAL_INFEASIBLE;
  return ZLV_STAT_PRIMAL_DUAL_INFEASIBLE;
}

int infeasibility_from_residuals(Environment *env, const BarrierObject *o, int pairs,
                                 double complementarity) {
  const int verdict = residual_verdict(o, pairs, complementarity);
  if (verdict == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES && run_barrier(env)->display > 0) {
    ZLVmsg(env->results_channel, " Barrier cannot determine infeasibility.\n");
  }
  return verdict;
}

int ipm_iteration_limit(const Environment *env, int cols) {
  const int limit = run_barrier(env)->iteration_limit;
  if (limit != -1) return limit;
  return cols < kAutoLimitColumns ? kAutoLimitSmall : kAutoLimitLarge;
}

int ipm_iterations_left(const Environment *env, int cols, int spent) {
  return std::max(ipm_iteration_limit(env, cols) - spent, 0);
}

int ipm_check_termination(Environment *env, BarrierObject *o, int pairs, int it, int it0,
                          double start_time, double remaining_time, double *objective,
                          TerminationOutputs *out) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const bool hsd = ipm_homogeneous(o->state);
  const double g = hsd ? pt->complementarity / (pt->tau * pt->tau) : pt->complementarity;
  int status = limit_status(env, o, it, it0, start_time, remaining_time);
  if (status == 0) status = solution_status(env, o, pairs, it, g);
  const GeneralParamBlock *gp = run_general(env);
  if (gp->lp_callback &&
      gp->lp_callback(env, o->bound, ZLV_CB_BARRIER, gp->lp_callback_handle) != 0) {
    status = callback_status(pt);
  }
  if (status == 0 && ipm_nonzero_lower(bp) && iterate_on_lower_bound(o)) {
    status = ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED;
  }
  const double objective_value = bp->objoffset + pt->primal_obj;
  if (status == ZLV_STAT_OPTIMAL && kShiftShare * std::fabs(bp->objoffset) > std::fabs(objective_value)) {
    ZLVmsg(env->warning_channel,
           "\nWarning:  Barrier optimality criterion affected by large objective shift.\n");
  }
  ZLVflushchannel(env, env->results_channel);
  *objective = objective_value;
  out->complementarity = pt->complementarity;
  out->primal_inf = hsd ? pt->primal_inf * pt->tau : pt->primal_inf;
  return status;
}
