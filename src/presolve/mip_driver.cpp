// The MIP presolve driver: the pass loop (pass_loop.h) with the integer
// and LP reductions, the clique, knapsack and SOS passes at the end, and the
// report that builds the presolved problem.  The range-only mode builds the
// presolved problem without reducing anything, so that range rows become
// range columns.
#include <algorithm>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/mip_driver.h"
#include "presolve/mip_reduce.h"
#include "presolve/model_hooks.h"
#include "presolve/pass_loop.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Rounds of one pass at most.
constexpr int kMaxRounds = 100;
// Caller mode of the presolve set-up for the MIP presolve.
constexpr int kSetupMode = -1;
// Caller modes of the report: 1 keeps a record even when nothing was reduced.
constexpr int kReportKeep = 1;
constexpr int kRangeOnlyMode = 2;
// The aggregator limit -1 sets no limit on the MIP's aggregator runs.
constexpr int kUnlimitedAggregatorRuns = -1;

int sos_count(Problem *lp) {
  PresolveSosSets sets;
  pre_model_hooks().mip_sos_sets(lp, &sets);
  return sets.count;
}

// The opening of a pass: integer rows, parallel columns and rows, subset rows.
int open_pass(PassLoop &loop) {
  int st = 0;
  if (loop.primal) st = pre_integer_rows(loop.env, loop.lp);
  if (st == 0 && loop.dual) st = presolve_duplicate_columns(loop.env, loop.rec);
  if (st == 0 && loop.primal) st = presolve_duplicate_rows(loop.env, loop.rec);
  if (st == 0 && loop.primal) st = pre_subset_rows(loop.env, loop.lp);
  return st;
}

// One round: the LP round with bound strengthening and coefficient
// reduction before the forcing rows, and in round 1 the singleton dual
// bounds.
int run_round(PassLoop &loop, int round) {
  PresolveRecord *rec = loop.rec;
  int st = pass_loop_singletons(loop);
  if (st == 0 && loop.primal && rec->bound_strengthen != 0) {
    st = pre_bound_strengthen(loop.env, loop.lp, &loop.last_report);
  }
  if (st == 0 && loop.primal && rec->coef_reduce != 0) st = pre_coef_reduce(rec);
  if (st == 0) st = pass_loop_forcing_rows(loop);
  if (st == 0 && round == 1 && loop.primal && loop.dual && rec->singleton_dual != 0 &&
      sos_count(loop.lp) == 0) {
    st = pre_singleton_dual_bounds(loop.env, rec);
    if (st == 0) {
      presolve_activity_bounds(rec);
      pre_count_integer_entries(rec);
    }
  }
  return st;
}

// After a substitution: the integer entry counts, then the column checks.
int after_substitution(PassLoop &loop) {
  pre_count_integer_entries(loop.rec);
  return pass_loop_check_columns(loop);
}

// The MIP's loop: no closing step; changed coefficients and improved bounds
// count as progress, a pass whose opening changed something is followed by
// another, and the aggregator has no limit by default.
constexpr PassLoopSettings kMipLoop = {
    .open_pass = open_pass,
    .round = run_round,
    .close_pass = nullptr,
    .after_substitution = after_substitution,
    .round_limit = kMaxRounds,
    .automatic_aggregator_runs = kUnlimitedAggregatorRuns,
    .coefficients_count = true,
    .bounds_count = true,
    .opening_repeats = true,
    .pass_limit_ends_loop = false,
    .progress_before_aggregator = true,
};

// The passes that run once after the loop.
int run_final_passes(PassLoop &loop) {
  PresolveRecord *rec = loop.rec;
  if (!loop.primal) return 0;
  int st = pre_clique_rows(loop.env, loop.lp);
  if (st == 0 && rec->knapsack == 1) st = pre_knapsack_rows(rec);
  if (st == 0 && rec->presolve_on) st = pre_sos_reduce(loop.env, loop.lp, rec);
  return st;
}

int run_driver(PassLoop &loop, int mode) {
  int st = presolve_setup(loop.env, loop.lp, kSetupMode, 0, 0, 0);
  if (st != 0) return st;
  pass_loop_begin(loop);
  presolve_activity_bounds(loop.rec);
  pre_count_integer_entries(loop.rec);
  st = pass_loop_check_columns(loop);
  if (st == 0) st = pass_loop_run(loop);
  if (st == 0) st = run_final_passes(loop);
  if (st == 0) st = presolve_progress(loop.env, loop.lp, &loop.last_report);
  if (st == 0) {
    presolve_activity_bounds(loop.rec);
    pre_widen_inexact_rows(loop.rec);
    st = presolve_report(loop.env, loop.lp, loop.rec, mode);
  }
  return st;
}

}  // namespace

int pre_mip_driver(Environment *env, Problem *lp, int mode) {
  if (mode == kRangeOnlyMode) return pre_mip_range_only(env, lp);
  PassLoop loop{&kMipLoop, env, lp, nullptr, elapsed_seconds(env)};
  if (lp->data->ncols_rng > lp->data->ncols) mode = kReportKeep;
  int st = run_driver(loop, mode);
  pre_restore_sos_types(lp);
  if (st == 0) return 0;
  pre_free(env, lp);
  if (st == ZLV_ERR_PRESOLVE_INF_OR_UNBD && !loop.dual) st = ZLV_ERR_PRESOLVE_INFEASIBLE;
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
    // Only the sets the SOS pass settled (their types negated) turn back;
    // a set of another type keeps it.
    const char type = sets.type[s];
    if (type == static_cast<char>(-'1') || type == static_cast<char>(-'2'))
      sets.type[s] = static_cast<char>(-type);
  }
  return sets.count;
}
