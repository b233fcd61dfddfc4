// The presolve pass loop of pass_loop.h: rounds, passes and outer
// iterations with the aggregator, counted on the record's progress counters;
// and the reductions that the drivers' passes and rounds share.
#include "presolve/pass_loop.h"

#include "env/channel.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/aggregator.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// The record's counters by which the loop sees what a step did.
struct Counts {
  int rows, cols, coefs, subst, bounds;
};

Counts counts(const PresolveRecord *rec) {
  return {rec->rows_gone, rec->cols_gone, rec->coefs_changed, rec->substitutions,
          rec->bound_improvements};
}

// Whether a row or a column went between a and b (or a coefficient changed,
// where those count).
bool structure_moved(const PassLoop &loop, const Counts &a, const Counts &b) {
  if (a.rows != b.rows || a.cols != b.cols) return true;
  return loop.settings->coefficients_count && a.coefs != b.coefs;
}

// Whether bounds improved between a and b, where those count.
bool bounds_moved(const PassLoop &loop, const Counts &a, const Counts &b) {
  return loop.settings->bounds_count && a.bounds != b.bounds;
}

int progress(PassLoop &loop) { return presolve_progress(loop.env, loop.lp, &loop.last_report); }

// The rounds of one pass; *several tells whether more than one ran.
int run_rounds(PassLoop &loop, bool *several) {
  const PassLoopSettings &s = *loop.settings;
  bool prev_bounds_only = false;
  int round = 1;
  for (;; ++round) {
    const Counts before = counts(loop.rec);
    int st = progress(loop);
    if (st == 0) st = s.round(loop, round);
    if (st != 0) return st;
    const Counts after = counts(loop.rec);
    const bool structure = structure_moved(loop, before, after);
    const bool bounds = bounds_moved(loop, before, after);
    if (!structure && (!bounds || prev_bounds_only)) break;
    if (round == s.round_limit) break;
    prev_bounds_only = !structure && bounds;
  }
  *several = round > 1;
  return 0;
}

// One pass.  *closed carries in whether the previous pass's closing step
// changed something and out whether this one's did; *again tells whether
// another pass should follow.
int run_pass(PassLoop &loop, bool first, bool *closed, bool *again) {
  const PassLoopSettings &s = *loop.settings;
  int st = progress(loop);
  const Counts before = counts(loop.rec);
  if (st == 0) st = s.open_pass(loop);
  if (st != 0) return st;
  const bool opened = structure_moved(loop, before, counts(loop.rec));
  bool several = false;
  bool close_change = false;
  if (first || opened || *closed) {
    st = run_rounds(loop, &several);
    if (st != 0) return st;
    if (s.close_pass && (first || several || opened)) {
      const Counts b = counts(loop.rec);
      st = s.close_pass(loop);
      if (st != 0) return st;
      close_change = structure_moved(loop, b, counts(loop.rec));
    }
  }
  *closed = close_change;
  ++loop.passes;
  *again = several || close_change || (s.opening_repeats && opened);
  return 0;
}

// The passes of one outer iteration.
int run_passes(PassLoop &loop) {
  bool closed = false;
  for (bool first = true; loop.passes < loop.pass_limit; first = false) {
    bool again = false;
    const int st = run_pass(loop, first, &closed, &again);
    if (st != 0) return st;
    if (!again) break;
  }
  return 0;
}

// Whether the aggregator runs after the passes of the outer iteration that
// began at start: primal reductions allowed, within its limit, and for its
// first run or after a change.
bool aggregator_due(const PassLoop &loop, const Counts &start) {
  if (!loop.primal) return false;
  if (loop.aggregator_limit >= 0 && loop.aggregator_runs >= loop.aggregator_limit) return false;
  if (loop.aggregator_runs == 0) return true;
  const Counts now = counts(loop.rec);
  return now.rows != start.rows || now.cols != start.cols || bounds_moved(loop, start, now);
}

int run_aggregator(PassLoop &loop) {
  const int before = loop.rec->substitutions;
  int st = aggregator_run(loop.env, loop.lp, &loop.last_report);
  ++loop.aggregator_runs;
  if (st == 0 && loop.rec->substitutions > before) st = loop.settings->after_substitution(loop);
  return st;
}

// Outer iterations until the aggregator substitutes nothing.
int run_outer_iterations(PassLoop &loop) {
  const PassLoopSettings &s = *loop.settings;
  for (;;) {
    const Counts start = counts(loop.rec);
    if (s.pass_limit_ends_loop && loop.passes >= loop.pass_limit) return 0;
    int st = run_passes(loop);
    if (st == 0 && s.progress_before_aggregator) st = progress(loop);
    if (st == 0 && aggregator_due(loop, start)) st = run_aggregator(loop);
    if (st != 0) return st;
    if (loop.rec->substitutions <= start.subst) return 0;
  }
}

void report_aggregator_runs(const PassLoop &loop) {
  const GeneralParamBlock *g = run_general(loop.env);
  if (!g->lp_display || !g->presolve_diagnostics) return;
  Channel *out = loop.env->results_channel;
  if (loop.aggregator_runs == 1) {
    ZLVmsgstr(out, "Tried aggregator 1 time.\n");
  } else {
    ZLVmsg(out, "Tried aggregator %d times.\n", loop.aggregator_runs);
  }
}

}  // namespace

void pass_loop_begin(PassLoop &loop) {
  PresolveRecord *rec = loop.lp->presolve;
  loop.rec = rec;
  loop.primal = pre_primal_allowed(rec);
  loop.dual = pre_dual_allowed(rec);
  loop.pass_limit = rec->pass_limit < 0 ? ZLV_NO_LIMIT : rec->pass_limit;
  loop.aggregator_limit =
      rec->aggregator_limit < 0 ? loop.settings->automatic_aggregator_runs : rec->aggregator_limit;
  if (!rec->presolve_on) loop.pass_limit = loop.aggregator_limit = 0;
}

int pass_loop_run(PassLoop &loop) {
  int st = run_outer_iterations(loop);
  if (st != 0) return st;
  report_aggregator_runs(loop);
  if (loop.primal && loop.pass_limit != 0 && loop.passes >= loop.pass_limit) {
    st = presolve_empty_rows(loop.env, loop.rec);
  }
  return st;
}

int pass_loop_check_columns(PassLoop &loop) {
  int st = presolve_column_bounds(loop.env, loop.rec);
  if (st == 0 && loop.primal) st = presolve_empty_rows(loop.env, loop.rec);
  return st;
}

int pass_loop_parallel_lines(PassLoop &loop) {
  int st = 0;
  if (loop.dual) st = presolve_duplicate_columns(loop.env, loop.rec);
  if (st == 0 && loop.primal) st = presolve_duplicate_rows(loop.env, loop.rec);
  return st;
}

int pass_loop_singletons(PassLoop &loop) {
  Environment *env = loop.env;
  PresolveRecord *rec = loop.rec;
  int st = 0;
  if (loop.primal) {
    if (loop.dual) st = presolve_slack_singletons(env, rec);
    if (st == 0) st = presolve_singleton_rows(env, rec);
  }
  if (st == 0 && loop.dual) st = presolve_dual_fixing(env, rec);
  if (st == 0 && loop.primal) st = presolve_column_singletons(env, rec, 0, rec->lb, rec->ub);
  return st;
}

int pass_loop_forcing_rows(PassLoop &loop) {
  if (!loop.primal) return 0;
  int st = presolve_forcing_rows(loop.env, loop.rec);
  if (st == 0) st = presolve_empty_rows(loop.env, loop.rec);
  return st;
}

int pass_loop_linear_round(PassLoop &loop, int /*round*/) {
  int st = pass_loop_singletons(loop);
  if (st == 0) st = pass_loop_forcing_rows(loop);
  return st;
}
