// The walk of a crossover push phase over a superbasic list, and the choice
// of a move's direction that the four push phases share.
//
// A walk takes the list's last entry at every step.  A successful move
// removes the entry; a failed one (kStatusNumericalTrouble) sets it aside: it is swapped to the
// front, where the set-aside entries gather, and stays listed for the
// simplex.  So every entry is taken once, and the step counter i (the
// entries still to take, less one) runs from K-1 down to 0 for a list of K.
// Around the moves the walk counts pushes and exchanges, calls the LP
// callback and prints the progress lines.
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/crossover/crossover.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/primal/primal_iteration.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// The LP callback is called at the first step and every this many steps.
constexpr int kCallbackPeriod = 100;
// Elapsed-time lines: looked at every this many steps, at least this many
// seconds apart.
constexpr int kTimeLineSteps = 200;
constexpr double kTimeLineSeconds = 10.0;
// Steps between the extra flushes of the results channel.
constexpr int kFlushPeriod = 1000;
// Failed moves.
constexpr int kNumericalTrouble = 2003;
// Direction choice: weights of the phase-2 price against the phase-1 price
// (the coarse and the fine test), the start reduced cost beyond which it
// points to a bound, and the distance within which that bound is near.
constexpr double kCoarseWeight = 0.001;
constexpr double kFineWeight = 1e-10;
constexpr double kSignTol = 1e-5;
constexpr double kNearBound = 0.0001;

bool display_on(const Environment *env) { return run_general(env)->lp_display != 0; }

void drop_spikes(LuFactor *lu) {
  if (!lu) return;
  lu->spike_row.length = 0;
  lu->spike_col.length = 0;
}

void print_fixing(Environment *env, const char *kind, int count) {
  Channel *out = env->results_channel;
  if (count == 1)
    ZLVmsg(out, "  %s:  Fixing 1 variable.\n", kind);
  else
    ZLVmsg(out, "  %s:  Fixing %d variables.\n", kind, count);
  ZLVflushchannel(env, out);
}

void print_closing(Environment *env, const char *kind, int pushed, int exchanged) {
  Channel *out = env->results_channel;
  if (pushed == 0 && exchanged == 0)
    ZLVmsg(out, "  %s:  Fixed no variables.\n", kind);
  else
    ZLVmsg(out, "  %s:  Pushed %d, exchanged %d.\n", kind, pushed, exchanged);
  ZLVflushchannel(env, out);
}

// The LP callback at this step; true when it asks to stop, and then the
// status of the refactorization that brings the basic data up to date.
bool callback_stops(Crossover &x, const CrossoverWalk &walk, int *status) {
  Environment *env = x.env;
  Problem *lp = x.lp;
  const GeneralParamBlock *g = run_general(env);
  if (!g->lp_callback) return false;
  const int where = walk.primal ? ZLV_CB_PRIMAL_CROSSOVER : ZLV_CB_DUAL_CROSSOVER;
  if (g->lp_callback(env, lp, where, g->lp_callback_handle) == 0) return false;
  if (lp->lu && lp->lu->updates > 0) {
    *status = walk.primal ? primal_refactor_recompute(env, lp) : dual_refactor_recompute(env, lp);
    if (*status != 0) return true;
  }
  lp->solstat = ZLV_STAT_ABORTED_CROSSOVER;
  return true;
}

// Progress output of the step with counter i of a walk over total entries.
struct Progress {
  int total;
  int mark;           // step counter at the last elapsed-time check
  int last_refactor;  // refactorization count after the previous step
};

void print_progress(Crossover &x, const CrossoverWalk &walk, Progress &p, int i, int steps) {
  Environment *env = x.env;
  Channel *out = env->results_channel;
  const int refactors = x.lp->splx->refactor_cnt;
  const char *moves = walk.primal ? "PMoves" : "DMoves";
  if (i == p.total - 1 || i == 0 || refactors != p.last_refactor) {
    double infeasibility = 0.0, objective = 0.0;
    walk.measure(x, &infeasibility, &objective);
    ZLVmsg(out, "   %6d %s:  Infeasibility %15.8e  Objective %15.8e\n", i, moves, infeasibility,
           objective);
    ZLVflushchannel(env, out);
  }
  p.last_refactor = refactors;
  if (p.mark - i >= kTimeLineSteps && i % kTimeLineSteps == 0) {
    p.mark = i;
    const double now = elapsed_seconds(env);
    if (i != 0 && now - x.last_time_line >= kTimeLineSeconds) {
      x.last_time_line = now;
      ZLVmsg(out, "   Elapsed crossover time = %7.2f sec. (%d %s)\n", now - x.start_time, i,
             walk.primal ? "Pmoves" : "Dmoves");
      ZLVflushchannel(env, out);
    }
  }
  if (walk.flush_every_1000 && steps > 0 && steps % kFlushPeriod == 0) {
    ZLVflushchannel(env, out);
  }
}

}  // namespace

int crossover_walk(Crossover &x, const CrossoverWalk &walk) {
  Environment *env = x.env;
  Problem *lp = x.lp;
  Solution *sol = lp->solution;
  SimplexState *st = lp->splx;
  SparseBuffer *list = walk.primal ? &sol->psb : &sol->dsb;
  const char *kind = walk.primal ? "Primal" : "Dual";
  const bool display = display_on(env);
  sol->method = walk.primal ? kMethodPrimal : kMethodDual;
  const int total = list->length;
  if (display && total >= 1) print_fixing(env, kind, total);

  Progress progress{total, total - 1, st->refactor_cnt};
  int aside = 0;
  int steps = 0;
  int status = 0;
  while (list->length > aside) {
    const int i = list->length - aside - 1;
    const int last = list->length - 1;
    const int repairs = st->repair_cnt;
    const int refactors = st->refactor_cnt;
    const int moved = walk.step(x, list->indices[last], list->values[last]);
    drop_spikes(lp->lu);
    if (moved == kNumericalTrouble) {
      sbuf_swap(list, aside, last);
      ++aside;
    } else if (moved != 0) {
      status = moved;
      break;
    } else if (walk.primal) {
      ++(st->after_rowvec_b >= 0 ? sol->crosspexch : sol->crossppush);
    } else {
      ++(st->after_rowvec_a >= 0 ? sol->crossdexch : sol->crossdpush);
    }
    const bool repaired = st->repair_cnt > repairs;
    if (repaired && walk.primal && walk.after_repair) {
      // The basic data is rebuilt and the walk goes on with the list as the
      // repair left it (it may have added entries or taken some away).
      status = walk.after_repair(x);
      if (status != 0) break;
      if (aside > list->length) aside = list->length;
    }
    if (walk.after_refactor && st->refactor_cnt > refactors) walk.after_refactor(x);
    if (steps % kCallbackPeriod == 0 && callback_stops(x, walk, &status)) break;
    if (display) print_progress(x, walk, progress, i, steps);
    if (repaired && !walk.primal && walk.after_repair) {
      status = walk.after_repair(x);
      if (status != 0) break;
    }
    ++steps;
  }
  // 1 from a repair hook ends the walk without an error.
  if (status == 1) status = 0;
  if (status != 0) return status;
  if (display) {
    print_closing(env, kind, walk.primal ? sol->crossppush : sol->crossdpush,
                  walk.primal ? sol->crosspexch : sol->crossdexch);
  }
  if (walk.store_on_abort && lp_stat_is_aborted(lp)) walk.store_on_abort(lp);
  return 0;
}

int crossover_phase(Crossover &x, const CrossoverWalk &walk) {
  Environment *env = x.env;
  Problem *lp = x.lp;
  const int status = walk.primal ? crossover_walk(x, walk) : crossover_dual_walk(x, walk);
  if (status != 0 || lp->solstat != 0 || lp->lu->updates == 0) return status;
  return walk.primal ? primal_refactor_recompute(env, lp) : dual_refactor_recompute(env, lp);
}

int crossover_dual_singularity(Crossover &x) {
  Environment *env = x.env;
  ZLVmsg(env->results_channel, "Dual singularity.\n");
  ZLVflushchannel(env, env->results_channel);
  return 1;
}

int crossover_run_choice(Crossover &x, int index, double value, CrossoverChoice choice,
                         int (*move)(Crossover &, int, double, char, bool, double *)) {
  char direction = choice.direction;
  if (choice.trial_both) {
    double up_step = 0.0, down_step = 0.0;
    const int up = move(x, index, value, kCrossUp, true, &up_step);
    if (up != 0 && up != kNumericalTrouble) return up;
    if (up != 0) {
      direction = kCrossDown;
    } else {
      const int down = move(x, index, value, kCrossDown, true, &down_step);
      if (down != 0 && down != kNumericalTrouble) return down;
      if (down != 0)
        direction = kCrossUp;
      else
        direction = down_step > up_step ? kCrossUp : kCrossDown;
    }
  }
  double step = 0.0;
  int status = move(x, index, value, direction, false, &step);
  if (status == kNumericalTrouble && choice.retry) {
    drop_spikes(x.lp->lu);
    const char other = direction == kCrossUp ? kCrossDown : kCrossUp;
    status = move(x, index, value, other, false, &step);
  }
  return status;
}

CrossoverChoice crossover_price_choice(double p1, double p2, double s, double t, double o,
                                       char position_rule) {
  if (std::fabs(p1) < t && std::fabs(p2) < t) return {position_rule, true, false};
  const double q1 = std::fabs(p1) < t ? 0.0 : p1;
  const char coarse = 0.0 <= q1 + kCoarseWeight * p2 ? kCrossDown : kCrossUp;
  const char fine = 0.0 <= q1 + kFineWeight * p2 ? kCrossDown : kCrossUp;
  if (coarse == fine) return {coarse, false, false};
  // The prices disagree by their weighting: a start reduced cost that
  // points to a near bound decides, else both directions are tried.
  if (std::fabs(s) > kSignTol && o < kNearBound)
    return {s > 0.0 ? kCrossDown : kCrossUp, false, false};
  return {coarse, false, true};
}
