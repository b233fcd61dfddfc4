// Pieces that the dual and the primal simplex loop share; see the header.
#include "simplex/common/loop_support.h"

#include <algorithm>
#include <cmath>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "problem/final_check.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/basic_refine.h"
#include "simplex/common/crash.h"
#include "simplex/common/perturb.h"
#include "simplex/common/scaling.h"
#include "simplex/run_certificate.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Elapsed-time lines: at multiples of this many iterations, at least this
// many seconds apart.
constexpr int kProgressPeriod = 1000;
constexpr double kProgressSeconds = 10.0;
// Snapshot kinds of the basis recovery file and of the periodic snapshot.
constexpr int kSnapshotRecovery = 'X';
constexpr int kSnapshotPeriodic = 'x';
// The time limit is looked at on multiples of this many iterations.
constexpr int kTimeCheckPeriod = 25;
// Loosened tolerances are put back at most this many times per call.
constexpr int kPutBackUses = 2;
// With exactly one update since the factorization, a draw above this
// refactors instead of forcing a pivot.
constexpr double kRefactorDraw = 0.5;
// A tolerance update that did not raise the tolerance by more than this
// counts as no raise.
constexpr double kTolRaiseMin = 1e-10;
// From this many residual-based updates on, a non-raising one is replaced.
constexpr int kTolUpdatesBeforeLoosen = 3;
// Markowitz threshold below which numerical trouble raises it, and the
// change that is announced.
constexpr double kMarkowitzRaiseBelow = 0.1;
constexpr double kMarkowitzNoticeChange = 0.01;
// Rounds of one iteration without a pivot after which it gives up.  Each
// round refactors, raises the threshold, re-admits candidates or forces the
// best one; on the netlib models and the test suites no iteration needed a
// second round.
constexpr int kSplxTroubleRounds = 50;

}  // namespace

void splx_counters_take(const Solution *s, int *out) {
  out[0] = s->itcnt;
  out[1] = s->phase1cnt;
  out[2] = s->crossppush;
  out[3] = s->crosspexch;
  out[4] = s->crossdpush;
  out[5] = s->crossdexch;
}

void splx_counters_put(const int *in, Solution *s) {
  s->itcnt = in[0];
  s->phase1cnt = in[1];
  s->crossppush = in[2];
  s->crosspexch = in[3];
  s->crossdpush = in[4];
  s->crossdexch = in[5];
}

// ---- The record of a call ----------------------------------------------------------

void splx_run_begin(SimplexRun &run, const SimplexMethod *method, Environment *env, Problem *lp,
                    int start_iterations, int start_phase1, double start_time, int pricing,
                    double *markowitz, int skip, int finisher, int *allow) {
  const GeneralParamBlock *g = run_general(env);
  run.method = method;
  run.env = env;
  run.lp = lp;
  run.finisher = finisher;
  run.start_time = start_time;
  run.markowitz = markowitz;
  run.skip = skip;
  run.allow = allow;
  run.pricing = pricing;
  run.start[0] = start_iterations;
  run.start[1] = start_phase1;
  run.scaling = g->scaling;
  run.itlim = g->iteration_limit;
  run.progress_mark = start_iterations;
  run.last_time_line = start_time;
}

int splx_pass_records(SimplexRun &run) {
  Environment *env = run.env;
  Problem *lp = run.lp;
  // A run that finishes the other method's pass inside it (a hand-over)
  // finds that pass's fixed columns out of the data, their bounds and the
  // right-hand sides they were folded into kept in the units of that moment
  // (scaled or not, as the pass found the data): the data keep those units
  // until the pass puts them back.
  if (!run.finisher) scale_set_mode(env, lp, run.scaling);
  int status = lp_simplex_state_init(lp, lp->data->ncols_slk, *run.markowitz);
  if (status == 0) status = lu_init(env, lp);
  if (status == 0) status = lp_solution_init(lp, run.method->method);
  if (status == 0) status = run.method->state_alloc(env, lp);
  if (status != 0) return status;
  run.method->load_params(env, lp, run.pricing);
  lp->splx->itlim = run.itlim;
  lp->splx->run_start = run.start_time;
  splx_counters_put(run.start, lp->solution);
  return 0;
}

int splx_pass_bounds(SimplexRun &run) {
  Problem *lp = run.lp;
  ProblemData *d = lp->data;
  const int status = splx_classify_bounds(run.env, lp, lp->splx->colmark);
  if (status != 0) return status;
  return splx_remove_fixed(lp, d->lbkind, d->ubkind, d->lb, d->ub, d->rhs, d->objoffset);
}

int splx_pass_basis(SimplexRun &run, int advanced, bool *pushed) {
  Environment *env = run.env;
  Problem *lp = run.lp;
  *pushed = false;
  const bool values = start_has_x(lp) && start_has_pi(lp) && run_general(env)->advanced_start;
  const double push_time = values ? elapsed_seconds(env) : 0.0;
  Solution *sol = lp->solution;
  initial_basis_dispatch(env, lp, sol->cstat, sol->head, advanced);
  run.basis_built = true;
  if (run.finisher || !values) return 0;
  if (run.skip) {
    lu_reset(lp->lu);
    lp->solstat = ZLV_STAT_ABORTED_CROSSOVER;
    return 0;
  }
  *pushed = true;
  return run.method->push(env, lp, push_time);
}

// ---- Around an iteration ----------------------------------------------------------

bool splx_loop_interrupted(const SimplexRun &run, int it) {
  Environment *env = run.env;
  Problem *lp = run.lp;
  const GeneralParamBlock *g = run_general(env);
  if (g->lp_callback &&
      g->lp_callback(env, lp, run.method->callback_where, g->lp_callback_handle) != 0) {
    return true;
  }
  return it != 0 && it % kTimeCheckPeriod == 0 &&
         elapsed_seconds(env) - run.start_time > lp->splx->timelim;
}

int splx_iteration_done(SimplexRun &run, int it, StallRecord *stall, int perturb_at_start) {
  Environment *env = run.env;
  Problem *lp = run.lp;
  const GeneralParamBlock *g = run_general(env);
  if (it != 0 && g->basis_save_interval > 0 && it % g->basis_save_interval == 0) {
    write_basis_snapshot(env, lp, kSnapshotPeriodic);
  }
  splx_progress_line(env, it, run.start_time, &run.progress_mark, &run.last_time_line);
  const int status = stall_check(stall, env, lp, perturb_at_start);
  if (status != 0) return status;
  Solution *sol = lp->solution;
  sol->itcnt = it + 1;
  const int phase = run.method->phase(lp);
  if (phase == 1) ++sol->phase1cnt;
  splx_log_iteration(env, lp, phase, &run.last_refactor, &run.last_phase, run.method->log_detail,
                     run.method->log_summary);
  return 0;
}

// ---- The end of a pass --------------------------------------------------------------

namespace {

// The run's own tolerances back for the end of a tightened pass.
void put_back_run_tolerances(SimplexRun &run) {
  if (!run.tightened) return;
  GeneralParamBlock *g = run_own_general(run.env);
  g->feasibility_tol = run.kept_feasibility;
  g->optimality_tol = run.kept_optimality;
}

// How far an unsettled end misses in the caller's units: the larger of its
// unscaled primal and dual infeasibilities over the run's tolerances.
double end_miss(const SimplexRun &run) {
  const Solution *s = run.lp->solution;
  return std::fmax(s->infeas[0] / run.kept_feasibility, s->infeas[2] / run.kept_optimality);
}

void tighten_run_tolerances(SimplexRun &run) {
  GeneralParamBlock *g = run_own_general(run.env);
  if (!run.tightened) {
    run.kept_feasibility = g->feasibility_tol;
    run.kept_optimality = g->optimality_tol;
    run.tightened = true;
  }
  g->feasibility_tol = std::fmax(kResolveTightFloor, kResolveTightShare * run.kept_feasibility);
  g->optimality_tol = std::fmax(kResolveTightFloor, kResolveTightShare * run.kept_optimality);
}

}  // namespace

void splx_finish_pass(SimplexRun &run) {
  Environment *env = run.env;
  Problem *lp = run.lp;
  put_back_run_tolerances(run);
  const GeneralParamBlock *g = run_general(env);
  Solution *sol = lp->solution;
  // A factor that never factored this basis (set-up stopped early) does
  // not make the statuses a basis.
  if (sol && lp->lu && lp->lu->valid) sol->has_basis = 1;
  const bool within = simplex_within_limits(env, lp) != 0;
  if (lp_has_simplex_solution_stat(lp) && lp->splx) {
    const bool full = g->fast_finish < 2 || (!within && g->fast_finish < kFastFinishObjectiveOnly);
    run.method->final_duals(lp, full);
  }
  if (lp->splx) *run.markowitz = lp->splx->markowitz;
  const bool measured = g->fast_finish == 0 || !within;
  if (measured) splx_final_infeasibilities(env, lp);
  splx_restore_fixed(lp, g->fast_finish);
  // The ranged rows' logicals as the statuses report them, before any
  // value, check or start is read from the basis.
  if (sol && sol->has_basis && splx_range_logicals_in(env, lp) != 0) lp->solstat = 0;
  // With the fixed columns' terms back in the rows, the residual sees the
  // right-hand side as given, not one rounded after folding them in.
  const bool optimal = lp->solstat == ZLV_STAT_OPTIMAL ||
                       lp->solstat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
  if (measured && optimal && lp_has_simplex_solution(lp)) {
    splx_refine_basic_values(lp);
    splx_final_infeasibilities_refined(env, lp);
  }
  // With the fixed columns back, the point the queries return is judged on
  // the problem as given; a miss makes the end optimal with unscaled
  // infeasibilities, which a scaled pass re-solves unscaled.
  if (measured) lp_final_check(env, lp);
  // A verdict stands only with the certificate the queries hand out for it,
  // measured on the problem as given (the checks where it was claimed can
  // be passed by: no room to form it, nothing left to set aside).
  if (measured && !splx_run_verdict_holds(lp)) lp->solstat = kSplxUnprovenVerdict;
}

namespace {

// The unscaled re-solve at tightened tolerances ended farther off than the
// scaled end it started from: once more from that end, unscaled at the
// run's own tolerances (splx_finish_pass put them back).
bool plan_untightened_resolve(SimplexRun &run) {
  Problem *lp = run.lp;
  if (run.status != 0 || !lp->solution || run.restarts != 2 || !run.tightened || run.fell_back ||
      run.scaling != -1 || !splx_end_unsettled(lp->solstat) || end_miss(run) <= run.scaled_miss) {
    return false;
  }
  run.tightened = false;
  splx_counters_take(lp->solution, run.start);
  lp->solution->has_basis = 0;  // the pass starts from the saved start
  return true;
}

}  // namespace

bool splx_plan_resolve(SimplexRun &run, const double *dual_weights) {
  if (plan_untightened_resolve(run)) return true;
  Problem *lp = run.lp;
  const GeneralParamBlock *g = run_general(run.env);
  Solution *sol = lp->solution;
  // The first pass ends, or the tightened pass after it, still scaled.
  const int due = run.tightened ? 1 : 0;
  if (run.status != 0 || !sol || run.restarts != due || run.fell_back || g->fast_finish != 0 ||
      !*run.allow || !splx_end_unsettled(lp->solstat) || !lp_is_scaled(lp)) {
    return false;
  }
  const bool first = !run.tightened;
  // A tightened end farther off than the first one goes back to the first
  // one's basis, the start saved then.
  const bool back = !first && end_miss(run) > run.first_miss;
  if (!back && splx_save_start(lp, dual_weights) != 0) return false;
  if (first) {
    run.resolve_markowitz = *run.markowitz;
    tighten_run_tolerances(run);
    run.first_miss = end_miss(run);
  } else if (back) {
    run.scaling = -1;
    run.scaled_miss = run.first_miss;
    run.tightened = false;  // splx_finish_pass put the run's tolerances back
    sol->has_basis = 0;     // the pass starts from the saved start
  } else {
    run.scaling = -1;
    run.scaled_miss = end_miss(run);
    tighten_run_tolerances(run);
  }
  const double allowance =
      kResolveAllowance * static_cast<double>(sol->itcnt) + kResolveExtraIterations;
  run.itlim = allowance < g->iteration_limit ? static_cast<int>(allowance) : g->iteration_limit;
  splx_counters_take(sol, run.start);
  return true;
}

bool splx_plan_fallback(SimplexRun &run) {
  Problem *lp = run.lp;
  const GeneralParamBlock *g = run_general(run.env);
  if (run.status != 0 || !lp->solution || run.restarts == 0 || run.fell_back) return false;
  const bool limit = lp->solstat == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE ||
                     lp->solstat == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE;
  const bool worse = run.scaling == -1 && run.scaled_miss >= 0.0 &&
                     lp->solstat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES &&
                     end_miss(run) > run.scaled_miss;
  if (!limit && !worse) return false;
  run.fell_back = true;
  run.tightened = false;  // splx_finish_pass put the run's tolerances back
  if (limit) *run.allow = 0;
  run.scaling = g->scaling;
  run.itlim = g->iteration_limit;
  *run.markowitz = run.resolve_markowitz;
  return true;
}

void splx_restart(SimplexRun &run, int change_kind) {
  lp_invalidate(run.env, run.lp, change_kind);
  ++run.restarts;
  run.basis_built = false;
}

// ---- Checks at the end of a run ------------------------------------------------------

int splx_end_perturbation_check(Environment *env, Problem *lp, int status,
                                const PerturbationRecord &perturb, StallRecord *stall) {
  if (!lp->splx || !lp->solution) return 0;
  if (!perturb.active && perturb.shift_count <= 0) return 0;
  splx_end_perturbation(stall, env, lp);
  if (status != 0 || lp->solstat == ZLV_STAT_ABORTED_CROSSOVER) return 0;
  lp->solstat = 0;
  return 1;
}

SplxAfterPerturbation splx_after_perturbation(SimplexRun &run, const PerturbationRecord *perturb,
                                              StallRecord *stall, int perturb_at_start) {
  Environment *env = run.env;
  Problem *lp = run.lp;
  const bool switch_on = run_general(env)->method_switch > 0;
  const int before = lp->solstat;
  const int perturbations = perturb ? perturb->count : 0;
  if (!switch_on && lp->solution) tol_mark_iteration(&run.first_stop, lp->solution->itcnt);
  if (!perturb || !splx_end_perturbation_check(env, lp, run.status, *perturb, stall)) {
    return SplxAfterPerturbation::kChecks;
  }
  if (!switch_on || before != ZLV_STAT_OPTIMAL || perturbations > 1) {
    return SplxAfterPerturbation::kIterate;
  }
  run.status = run.method->refactor_if_needed(env, lp, perturb_at_start);
  if (run.status != 0) return SplxAfterPerturbation::kError;
  return run.method->phase(lp) == 1 ? SplxAfterPerturbation::kHandOver
                                    : SplxAfterPerturbation::kIterate;
}

bool splx_put_back_tolerances(Environment *env, Problem *lp, const SplxWorkingTolerances &t,
                              int *uses, int status) {
  if (status != 0 || *uses >= kPutBackUses) return false;
  const GeneralParamBlock *g = run_general(env);
  bool act = false;
  if (lp->solstat == ZLV_STAT_OPTIMAL) {
    act = *t.feas > g->feasibility_tol || *t.opt > g->optimality_tol;
  } else if (lp->solstat == ZLV_STAT_INFEASIBLE) {
    act = *t.phase1 > t.phase1_reset;
  }
  if (!act) return false;
  *t.feas = g->feasibility_tol;
  *t.opt = g->optimality_tol;
  *t.phase1 = std::min(*t.phase1, t.phase1_reset);
  *t.base = std::min(*t.base, *t.cap);
  *t.harris = std::min(*t.harris, *t.base);
  lp->solstat = 0;
  ++*uses;
  return true;
}

bool splx_repair_verdict(Environment *env, Problem *lp, int phase, int counted, int violations,
                         int *attempts, const char *satisfied, const char *attempting) {
  if (counted == 0) return false;
  if (violations == 0) {
    ZLVmsgstr(env->warning_channel, satisfied);
    return false;
  }
  if (*attempts == 0) {
    ++*attempts;
    ZLVmsgstr(env->warning_channel, attempting);
    lp->solstat = 0;
    return true;
  }
  ZLVmsg(env->warning_channel, "There are %d violations to optimality.\n", violations);
  lp->solstat = phase == 1 ? ZLV_STAT_NON_OPTIMAL_INFEASIBLE : ZLV_STAT_NON_OPTIMAL_FEASIBLE;
  return false;
}

bool splx_objective_past_limit(const Problem *lp, double objective, bool rising) {
  const double value = objective * lp->data->objsen;
  const double limit = lp->splx->objlim;
  return rising ? value > limit : value < limit;
}

// ---- Hand-over to the other method ---------------------------------------------------

SimplexState *splx_hand_over_begin(Problem *lp) {
  SimplexState *kept = lp->splx;
  lp->splx = nullptr;
  // Without room the other method classifies the bounds itself.
  if (splx_share_classes(lp, kept) != 0) lp_simplex_state_free(lp);
  lp->solution->has_basis = 1;
  return kept;
}

void splx_hand_over_end(Problem *lp, SimplexState *kept, int method) {
  lp_simplex_state_free(lp);
  lp->splx = kept;
  lp->solstat = 0;
  if (lp->solution) {
    lp->solution->method = method;
    lp->solution->valid = 0;
  }
}

void splx_load_run_params(Environment *env, Problem *lp, int run_size) {
  const GeneralParamBlock *g = run_general(env);
  SimplexState *st = lp->splx;
  static const int kSizeSteps[] = {100, 500, 1000, 5000, 10000, 100000};
  int count = 5;
  for (const int step : kSizeSteps) count += run_size >= step ? 5 : 0;
  st->run_word = count;
  const int m = lp->data->nrows;
  int level = 0;
  for (int bound = 10; level < 4 && m >= bound; bound *= 10) ++level;
  const int cap = g->size_level_cap;
  if (cap != 0 && level >= cap) level = cap - 1;
  st->size_level = level;
  st->itlim = g->iteration_limit;
  st->timelim = g->time_limit;
  st->pivot_tol = g->pivot_tol;
  st->repair_lim = g->size_level_cap;
}

void splx_progress_line(Environment *env, int iterations, double start_time, int *mark,
                        double *last_line) {
  if (!run_general(env)->lp_display || iterations == 0 || iterations % kProgressPeriod != 0 ||
      iterations < *mark + kProgressPeriod) {
    return;
  }
  *mark = iterations;
  const double now = elapsed_seconds(env);
  if (now - *last_line < kProgressSeconds) return;
  *last_line = now;
  ZLVmsg(env->results_channel, "Elapsed time = %7.2f sec. (%d iterations)\n", now - start_time,
         iterations);
  ZLVflushchannel(env, env->results_channel);
}

void splx_set_limit_status(Environment *env, Problem *lp, bool feasible, double start_time) {
  if (lp->solution->itcnt >= lp->splx->itlim) {
    lp->solstat = feasible ? ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE
                           : ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE;
  } else if (elapsed_seconds(env) - start_time > lp->splx->timelim) {
    lp->solstat = feasible ? ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE
                           : ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE;
  } else {
    lp->solstat = feasible ? ZLV_STAT_ABORTED_FEASIBLE : ZLV_STAT_ABORTED_INFEASIBLE;
  }
}

void splx_run_entry(Environment *env, Problem *lp, int *first_stop, const char *format,
                    int count) {
  tol_sync_params(first_stop, env, lp);
  if (lp->solution && count > 0 && run_general(env)->advanced_start) {
    ZLVmsg(env->results_channel, format, count);
  }
  env_set_random_seed(env, 1);
}

void splx_save_run_start(Environment *env, Problem *lp, int *status, const double *dual_weights,
                         bool basis_built, int progress_mark,
                         void (*free_method_state)(Problem *)) {
  if (*status == 0 && lp_has_simplex_solution(lp)) {
    const int saved = splx_save_start(lp, dual_weights);
    if (saved != 0) {
      *status = saved;
      lp->solstat = 0;
    }
    return;
  }
  if (*status == ZLV_ERR_NO_MEMORY && basis_built && lp->solution &&
      lp->solution->itcnt > progress_mark) {
    lp_simplex_state_free(lp);
    free_method_state(lp);
    lu_free(lp);
    if (splx_save_start(lp, nullptr) == 0) write_basis_snapshot(env, lp, kSnapshotRecovery);
  }
}

void splx_wind_down(Environment *env, Problem *lp, int *status, int first_stop,
                    const char *format, int count) {
  ZLVflushchannel(env, env->results_channel);
  if (lp->solstat == ZLV_STAT_ABORTED_CROSSOVER) {
    const int made = solution_from_start(lp);
    if (made != 0) {
      lp->solstat = 0;
      *status = made;
    }
  }
  if (lp_has_simplex_solution_stat(lp) && count > 0 && run_general(env)->lp_display) {
    ZLVmsg(env->results_channel, format, count);
  }
  if (lp->lu) {
    lp->lu->spike_row.length = 0;
    lp->lu->spike_col.length = 0;
  }
  tol_adapt_after_run(first_stop, env, lp);
}

void splx_log_iteration(Environment *env, Problem *lp, int phase, int *last_refactor,
                        int *last_phase, void (*detail)(Environment *, Problem *),
                        void (*summary)(Environment *, Problem *)) {
  const int level = run_general(env)->lp_display;
  if (level >= 2) {
    detail(env, lp);
  } else if (level == 1) {
    const int refactors = lp->splx->refactor_cnt;
    if (refactors != *last_refactor || phase != *last_phase) {
      summary(env, lp);
      *last_refactor = refactors;
    }
  }
  *last_phase = phase;
}

// ---- Iterations -------------------------------------------------------------------

bool splx_ratio_verdict(Problem *lp, int status, int forced, int *result) {
  if (status == 0 || (status == kStatusNumericalTrouble && forced)) return false;
  if (status == ZLV_STAT_UNBOUNDED) {
    lp->solstat = ZLV_STAT_UNBOUNDED;
    *result = 0;
  } else {
    *result = status;
  }
  splx_drop_spikes(lp->lu);
  return true;
}

bool splx_stop_at_objective_limit(Environment *env, Problem *lp, int phase,
                                  const PerturbationRecord &perturb, double change, bool rising) {
  if (!(run_general(env)->fast_finish > 0 && simplex_within_limits(env, lp) && phase == 2 &&
        perturb.shift_count <= 0 && !perturb.active)) {
    return false;
  }
  Solution *sol = lp->solution;
  const double after = sol->objval + lp->data->objsen * change;
  if (!splx_objective_past_limit(lp, after, rising)) return false;
  sol->objval = after;
  splx_drop_spikes(lp->lu);
  return true;
}

bool splx_refactor_drawn(Environment *env, const Problem *lp) {
  const int updates = lp->lu ? lp->lu->updates : 0;
  return updates > 1 || (updates == 1 && random_uniform(env) > kRefactorDraw);
}

bool splx_trouble_stops(Environment *env, const Problem *lp, int rounds) {
  if (rounds >= kSplxTroubleRounds) return true;
  const SimplexState *st = lp->splx;
  return elapsed_seconds(env) - st->run_start > st->timelim;
}

bool splx_claim_provisional(const PerturbationRecord &perturb) {
  return perturb.active || perturb.shift_count > 0;
}

bool splx_tighten_for_claim(double *tol, int *retries) {
  if (*retries >= kSplxClaimRetries || !(*tol > kSplxClaimTolFloor)) return false;
  ++*retries;
  *tol = std::max(kSplxClaimTolFloor, 0.1 * *tol);
  return true;
}

void splx_settle_tolerance(int *count, double kept, double *tol) {
  ++*count;
  if (*count >= kTolUpdatesBeforeLoosen && *tol <= kept + kTolRaiseMin) {
    *tol = kept;
    tolerance_loosen(tol);
  }
}

void splx_settle_phase1_tolerance(int *count, double kept, double *tol) {
  ++*count;
  if (*count >= kTolUpdatesBeforeLoosen && *tol <= kept + kTolRaiseMin) *tol = 2.0 * kept;
}

void splx_raise_markowitz(Environment *env, Problem *lp, PricingWeightEstimate *estimate) {
  SimplexState *st = lp->splx;
  if (!(st->markowitz < kMarkowitzRaiseBelow)) return;
  const double before = st->markowitz;
  markowitz_raise(&st->markowitz);
  if (st->markowitz - before > kMarkowitzNoticeChange) {
    if (run_general(env)->lp_display)
      ZLVmsg(env->warning_channel, "Markowitz threshold set to %g.\n", st->markowitz);
    weight_estimate_mark(estimate);
  }
}

void splx_drop_spikes(LuFactor *lu) {
  if (!lu) return;
  lu->spike_row.length = 0;
  lu->spike_col.length = 0;
}

// ---- The run entry -----------------------------------------------------------------

namespace {

// The loop once more from where the last run ended, its counters kept.
int run_again(Environment *env, Problem *lp, ChangeKind change, SimplexLoopFn loop,
              const SimplexEntryCall &call) {
  lp_invalidate(env, lp, change);
  const Solution *sol = lp->solution;
  return loop(env, lp, sol->itcnt, sol->phase1cnt, call.start_time, call.pricing, call.markowitz,
              call.skip, 0, call.allow);
}

}  // namespace

int splx_run_entry(Environment *env, Problem *lp, ChangeKind change, SimplexLoopFn loop,
                   const SimplexEntryCall &call) {
  lp_invalidate(env, lp, change);
  splx_held_free_clear(lp);
  int status = loop(env, lp, call.start_iterations, call.start_phase1, call.start_time,
                    call.pricing, call.markowitz, call.skip, 0, call.allow);
  if (status == 0 && splx_turn_fixed_columns(env, lp, false) != 0) {
    status = run_again(env, lp, change, loop, call);
    if (status == 0 && splx_turn_fixed_columns(env, lp, true) != 0)
      status = run_again(env, lp, change, loop, call);
  }
  // Still short of the rows: the held columns whose ranges reach past the
  // tolerance in their rows go in boxed (splx_free_held_columns).
  if (status == 0 && lp->solstat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES &&
      splx_free_held_columns(env, lp) != 0) {
    status = run_again(env, lp, change, loop, call);
  }
  splx_held_free_clear(lp);
  return status;
}
