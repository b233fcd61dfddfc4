// Pieces that the dual and the primal simplex loop share; see the header.
#include "simplex/common/loop_support.h"

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

// Elapsed-time lines: at multiples of this many iterations, at least this
// many seconds apart.
constexpr int kProgressPeriod = 1000;
constexpr double kProgressSeconds = 10.0;
// Snapshot kind of the basis recovery file.
constexpr int kSnapshotRecovery = 'X';
// A tolerance update that did not raise the tolerance by more than this
// counts as no raise.
constexpr double kTolRaiseMin = 1e-10;
// From this many residual-based updates on, a non-raising one is replaced.
constexpr int kTolUpdatesBeforeLoosen = 3;
// Markowitz threshold below which numerical trouble raises it, and the
// change that is announced.
constexpr double kMarkowitzRaiseBelow = 0.1;
constexpr double kMarkowitzNoticeChange = 0.01;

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
