// The MIP presolve driver: passes of integer and LP reductions with inner
// rounds until the counters stand still, aggregator runs between passes, the
// clique, knapsack and SOS passes at the end, and the report that builds the
// presolved problem.  The range-only mode builds the presolved problem
// without reducing anything, so that range rows become range columns.
#include <algorithm>

#include "env/channel.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/aggregator.h"
#include "presolve/mip_driver.h"
#include "presolve/model_hooks.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr int kMaxRounds = 100;
constexpr int kNoLimit = ZLV_NO_LIMIT;
// Caller mode of the presolve set-up for the MIP presolve.
constexpr int kSetupMode = -1;
// Caller modes of the report: 1 keeps a record even when nothing was reduced.
constexpr int kReportKeep = 1;
constexpr int kRangeOnlyMode = 2;

// The five progress counters.
struct Counters {
  int rows, cols, coefs, subst, bounds;
};
Counters counters(const PresolveRecord *rec) {
  return {rec->rows_gone, rec->cols_gone, rec->coefs_changed, rec->substitutions,
          rec->bound_improvements};
}
bool structure_moved(const Counters &a, const Counters &b) {
  return a.rows != b.rows || a.cols != b.cols || a.coefs != b.coefs;
}

struct MipRun {
  Environment *env;
  Problem *lp;
  PresolveRecord *rec;
  double last_report;
  int pass_limit;
  int aggregator_limit;  // -1: no limit
  bool primal;
  int dual_level;
  int passes = 0;
  int aggregator_runs = 0;
};

int sos_count(Problem *lp) {
  PresolveSosSets sets;
  pre_model_hooks().mip_sos_sets(lp, &sets);
  return sets.count;
}

// The column check of every column, then (primal) the empty-row pass.
int check_columns(MipRun &r) {
  int st = presolve_column_bounds(r.env, r.rec);
  if (st == 0 && r.primal) st = presolve_empty_rows(r.env, r.rec);
  return st;
}

// One round; *changed and *bounds_only report how the counters moved.
int run_round(MipRun &r, int round, bool *structure, bool *bounds) {
  PresolveRecord *rec = r.rec;
  const Counters before = counters(rec);
  const bool dual = r.dual_level > 0;
  int st = presolve_progress(r.env, r.lp, &r.last_report);
  if (st == 0 && r.primal) {
    if (dual) st = presolve_slack_singletons(r.env, rec);
    if (st == 0) st = presolve_singleton_rows(r.env, rec);
  }
  if (st == 0 && dual) st = presolve_dual_fixing(r.env, rec);
  if (st == 0 && r.primal) {
    st = presolve_column_singletons(r.env, rec, 0, rec->lb, rec->ub);
    if (st == 0 && rec->bound_strengthen != 0) st = pre_bound_strengthen(r.env, r.lp, &r.last_report);
    if (st == 0 && rec->coef_reduce != 0) pre_coef_reduce(rec);
    if (st == 0) st = presolve_forcing_rows(r.env, rec);
    if (st == 0) st = presolve_empty_rows(r.env, rec);
  }
  if (st == 0 && round == 1 && r.primal && dual && rec->singleton_dual != 0 &&
      sos_count(r.lp) == 0) {
    st = pre_singleton_dual_bounds(r.env, rec);
    if (st == 0) {
      presolve_activity_bounds(rec);
      pre_count_integer_entries(rec);
    }
  }
  const Counters after = counters(rec);
  *structure = structure_moved(before, after);
  *bounds = before.bounds != after.bounds;
  return st;
}

// Rounds 1, 2, ... of one pass; *again asks for another pass.
int run_rounds(MipRun &r, bool *again) {
  bool prev_bounds_only = false;
  for (int round = 1; round <= kMaxRounds; ++round) {
    bool structure = false, bounds = false;
    const int st = run_round(r, round, &structure, &bounds);
    if (st != 0) return st;
    if (!structure && (!bounds || prev_bounds_only)) {
      *again = round > 1;
      return 0;
    }
    prev_bounds_only = !structure && bounds;
  }
  *again = true;
  return 0;
}

// The passes of one outer iteration (step 5).
int run_passes(MipRun &r) {
  PresolveRecord *rec = r.rec;
  bool first = true;
  while (r.passes < r.pass_limit) {
    int st = presolve_progress(r.env, r.lp, &r.last_report);
    const Counters before = counters(rec);
    if (st == 0 && r.primal) st = pre_integer_rows(r.env, r.lp);
    if (st == 0 && r.dual_level > 0) st = presolve_duplicate_columns(r.env, rec);
    if (st == 0 && r.primal) st = presolve_duplicate_rows(r.env, rec);
    if (st == 0 && r.primal) st = pre_subset_rows(r.env, r.lp);
    if (st != 0) return st;
    const bool changed = structure_moved(before, counters(rec));
    bool again = false;
    if (first || changed) {
      st = run_rounds(r, &again);
      if (st != 0) return st;
    }
    first = false;
    ++r.passes;
    if (!again && !changed) break;
  }
  return 0;
}

bool aggregator_allowed(const MipRun &r) {
  if (!r.primal || r.aggregator_limit == 0) return false;
  return r.aggregator_limit < 0 || r.aggregator_runs < r.aggregator_limit;
}

// Steps 4 to 7: passes and aggregator runs until no substitution is made.
int run_outer_loop(MipRun &r) {
  PresolveRecord *rec = r.rec;
  for (;;) {
    const Counters start = counters(rec);
    int st = run_passes(r);
    if (st == 0) st = presolve_progress(r.env, r.lp, &r.last_report);
    if (st != 0) return st;
    if (aggregator_allowed(r)) {
      const Counters now = counters(rec);
      const bool idle = r.aggregator_runs > 0 && now.rows == start.rows &&
                        now.cols == start.cols && now.bounds == start.bounds;
      if (!idle) {
        const int s0 = rec->substitutions;
        st = aggregator_run(r.env, r.lp, &r.last_report);
        if (st == 0 && rec->substitutions > s0) {
          pre_count_integer_entries(rec);
          st = check_columns(r);
        }
        if (st != 0) return st;
        ++r.aggregator_runs;
      }
    }
    if (rec->substitutions <= start.subst) return 0;
  }
}

void report_aggregator_runs(const MipRun &r) {
  const GeneralParamBlock *g = run_general(r.env);
  if (!g->lp_display || !g->presolve_diagnostics) return;
  if (r.aggregator_runs == 1) {
    ZLVmsgstr(r.env->results_channel, "Tried aggregator 1 time.\n");
  } else {
    ZLVmsg(r.env->results_channel, "Tried aggregator %d times.\n", r.aggregator_runs);
  }
}

// Step 9: the passes that run once after the loop.
int run_final_passes(MipRun &r) {
  PresolveRecord *rec = r.rec;
  if (!r.primal) return 0;
  int st = 0;
  if (r.pass_limit != 0 && r.passes >= r.pass_limit) st = presolve_empty_rows(r.env, rec);
  if (st == 0) st = pre_clique_rows(r.env, r.lp);
  if (st == 0 && rec->knapsack == 1) st = pre_knapsack_rows(rec);
  if (st == 0 && rec->presolve_on) st = pre_sos_reduce(r.env, r.lp, rec);
  return st;
}

void take_settings(MipRun &r) {
  PresolveRecord *rec = r.rec;
  r.pass_limit = rec->pass_limit < 0 ? kNoLimit : rec->pass_limit;
  r.aggregator_limit = rec->aggregator_limit;
  if (!rec->presolve_on) r.pass_limit = r.aggregator_limit = 0;
  r.primal = pre_primal_allowed(rec);
  r.dual_level = rec->reduce < 2 ? 0 : (rec->prelinear == 1 ? 2 : 1);
}

int run_driver(MipRun &r, int mode) {
  int st = presolve_setup(r.env, r.lp, kSetupMode, 0, 0, 0);
  if (st != 0) return st;
  r.rec = r.lp->presolve;
  take_settings(r);
  presolve_activity_bounds(r.rec);
  pre_count_integer_entries(r.rec);
  st = check_columns(r);
  if (st == 0) st = run_outer_loop(r);
  if (st == 0) {
    report_aggregator_runs(r);
    st = run_final_passes(r);
  }
  if (st == 0) st = presolve_progress(r.env, r.lp, &r.last_report);
  if (st == 0) {
    presolve_activity_bounds(r.rec);
    st = presolve_report(r.env, r.lp, r.rec, mode);
  }
  return st;
}

}  // namespace

int pre_mip_driver(Environment *env, Problem *lp, int mode) {
  if (mode == kRangeOnlyMode) return pre_mip_range_only(env, lp);
  MipRun r{env, lp, nullptr, elapsed_seconds(env), 0, 0, false, 0};
  if (lp->data->ncols_rng > lp->data->ncols) mode = kReportKeep;
  int st = run_driver(r, mode);
  pre_restore_sos_types(lp);
  if (st == 0) return 0;
  pre_free(env, lp);
  if (st == ZLV_ERR_PRESOLVE_INF_OR_UNBD && r.dual_level == 0) st = ZLV_ERR_PRESOLVE_INFEASIBLE;
  return st;
}

int pre_mip_range_only(Environment *env, Problem *lp) {
  int st = 0;
  {
    RunScope range_only(env);
    GeneralParamBlock *g = range_only.general();
    g->presolve_diagnostics = 0;
    // No reduction runs, so none needs to be refused for lazy rows or user cuts.
    g->reduce = 0;
    st = presolve_setup(env, lp, kSetupMode, 0, 0, 0);
    if (st == 0) st = presolve_report(env, lp, lp->presolve, kReportKeep);
    if (st == 0) st = pre_range_only_start(env, lp);
  }
  if (st != 0) pre_free(env, lp);
  return st;
}

int pre_restore_sos_types(Problem *lp) {
  PresolveSosSets sets;
  pre_model_hooks().mip_sos_sets(lp, &sets);
  for (int s = 0; s < sets.count; ++s) {
    if (sets.type[s] != '1' && sets.type[s] != '2') sets.type[s] = static_cast<char>(-sets.type[s]);
  }
  return sets.count;
}
