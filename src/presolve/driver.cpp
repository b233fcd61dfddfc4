// The LP presolve driver: its pass loop, the progress lines with the
// callback, and the report that ends a presolve.
//
// pre_lp_driver sets up the PresolveRecord, runs the column checks once, and
// then the pass loop (pass_loop.h) with the LP's reductions: each pass
// searches parallel rows and columns, runs rounds of the singleton,
// dual-fixing, forcing-row and empty-row reductions until a round eliminates
// nothing (at most kMaxRounds), and then the bound steps.  The aggregator
// runs between outer iterations; once the pass limit is spent the loop ends.
// Then the dual may be formed and the bounds tightened.  Finally the report
// either discards the record (nothing reduced) or builds the reduced problem
// that the optimizer solves.
#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/model_hooks.h"
#include "presolve/pass_loop.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Rounds of one pass at most.
constexpr int kMaxRounds = 10;
// Seconds between two progress lines.
constexpr double kProgressInterval = 5.0;
// With automatic bound tightening the dual simplex tightens bounds of
// problems with more structural columns than this.
constexpr int kAutoTightenColumns = 10000;
// Caller mode of the dual simplex driver.
constexpr int kModeDual = 2;
// When nothing else was reduced, the bound-tightening flags alone keep the
// record only if at least one column in this many had an infinite bound
// closed; fewer are not worth a reduced problem.
constexpr int kFlagsWorthKeeping = 10;

bool lp_display(const Environment *env) { return run_general(env)->lp_display != 0; }

// The bound steps that close a pass: row tests with the implied column
// bounds (primal reductions), then the row dual bounds (dual reductions).
int close_pass(PassLoop &loop) {
  int st = 0;
  if (loop.primal) st = presolve_implied_bounds(loop.env, loop.rec);
  if (st == 0 && loop.dual) st = presolve_dual_bounds(loop.env, loop.rec);
  return st;
}

// The LP's loop: one aggregator run by default, and no aggregator once the
// passes are spent.
constexpr PassLoopSettings kLpLoop = {
    .open_pass = pass_loop_parallel_lines,
    .round = pass_loop_linear_round,
    .close_pass = close_pass,
    .after_substitution = pass_loop_check_columns,
    .round_limit = kMaxRounds,
    .automatic_aggregator_runs = 1,
    .coefficients_count = false,
    .bounds_count = false,
    .opening_repeats = false,
    .pass_limit_ends_loop = true,
    .progress_before_aggregator = true,
};

}  // namespace

int presolve_progress(Environment *env, Problem *lp, double *last_report) {
  PresolveRecord *rec = lp->presolve;
  if (!rec) return 0;
  const double now = elapsed_seconds(env);
  if (now - *last_report > kProgressInterval) {
    if (lp_display(env)) {
      const bool aggregating = rec->aggregator != nullptr;
      if (!(aggregating && rec->substitutions > 0)) {
        ZLVmsg(env->results_channel, "Presolve has eliminated %d rows and %d columns...\n",
               rec->rows_gone, rec->cols_gone);
      }
      if (aggregating || rec->substitutions > 0) {
        ZLVmsg(env->results_channel, "Aggregator has done %d substitutions...\n",
               rec->substitutions);
      }
      if (rec->is_mip && !aggregating && rec->bound_improvements > 0) {
        ZLVmsg(env->results_channel, "Presolve has improved bounds %d times...\n",
               rec->bound_improvements);
      }
    }
    *last_report = now;
  }
  const GeneralParamBlock *g = run_general(env);
  if (g->lp_callback && g->lp_callback(env, lp, ZLV_CB_PRESOLVE, g->lp_callback_handle) != 0) {
    return ZLV_ERR_ABORTED_PRESOLVE;
  }
  return 0;
}

int pre_lp_driver(Environment *env, Problem *lp, int mode) {
  PassLoop r{&kLpLoop, env, lp, nullptr, elapsed_seconds(env)};
  int st = presolve_setup(env, lp, mode, 0, 0, 0);
  PresolveRecord *rec = lp->presolve;
  if (st == 0) {
    pass_loop_begin(r);
    if (r.pass_limit == 0 && rec->dual_form != -1) r.pass_limit = 1;
    if (rec->dual_form == 0 && !(rec->reduce == 3 && rec->prelinear != 0)) rec->dual_form = -1;
    if (r.primal && rec->dependency) st = presolve_dependent_rows(env, lp);
  }
  if (st == 0) {
    presolve_activity_bounds(rec);
    st = pass_loop_check_columns(r);
    if (st == 0 && r.dual && !rec->presolve_on) st = presolve_duplicate_columns(env, rec);
  }
  if (st == 0) st = pass_loop_run(r);
  if (st == 0 && rec->dual_form == 0 && rec->nrows >= 1 && rec->nstruct >= 1) {
    st = presolve_form_dual(env, rec);
  }
  // The dual bounds are those of the dual's columns: set whenever it may be formed.
  if (st == 0 && rec->dual_form != -1) st = presolve_dual_singletons(env, rec);
  if (st == 0) st = presolve_progress(env, lp, &r.last_report);
  if (st == 0 && rec->dual_form == -1 && r.primal &&
      (rec->bound_strengthen == 1 ||
       (mode == kModeDual && rec->bound_strengthen == -1 && rec->nstruct > kAutoTightenColumns))) {
    st = presolve_tighten_bounds(env, rec);
  }
  if (st == 0) {
    presolve_activity_bounds(rec);
    st = presolve_report(env, lp, rec, 0);
  }
  if (st == 0 && r.primal && lp->presolve && lp->presolve->reduced) {
    st = presolve_mark_implied_free(env, lp->presolve->reduced);
  }
  if (st == 0) return 0;
  pre_free(env, lp);
  if (st == ZLV_ERR_PRESOLVE_INF_OR_UNBD && !r.dual) st = ZLV_ERR_PRESOLVE_INFEASIBLE;
  return st;
}

// ---- Report ------------------------------------------------------------------------

namespace {

const char *problem_word(const PresolveRecord *rec) {
  if (rec->is_mip) return "MIP";
  return rec->qdiag ? "QP" : "LP";
}

bool something_reduced(const Problem *lp, const PresolveRecord *rec) {
  if (rec->rows_gone || rec->cols_gone || rec->coefs_changed || rec->substitutions) return true;
  if (rec->is_mip) return rec->bound_improvements > 0;
  const bool qp = rec->qdiag != nullptr;
  const bool diagonal = pre_model_hooks().qp_is_diagonal(lp);
  if (qp && !diagonal) return true;
  return rec->dual_form == 1 && !(qp && diagonal);
}

// Frees the tightening flags when few columns had an infinite bound closed.
void drop_weak_bound_flags(PresolveRecord *rec) {
  if (!rec->bound_flags || rec->bound_strengthen == 1) return;
  int closed = 0;
  for (int j = 0; j < rec->ncols; ++j) {
    if ((pre_inf_lower(rec->orig_lb[j]) && !pre_inf_lower(rec->lb[j])) ||
        (pre_inf_upper(rec->orig_ub[j]) && !pre_inf_upper(rec->ub[j]))) {
      ++closed;
    }
  }
  if (rec->ncols > kFlagsWorthKeeping * closed) {
    mem_free(rec->bound_flags);
  }
}

bool all_eliminated(const PresolveRecord *rec) {
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] >= 0) return false;
  }
  // A removed SOS member of a MIP is carried into the reduced problem with
  // its value, so that the search still holds its set to it.
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] >= 0 || pre_column_marked(rec, j)) return false;
  }
  return true;
}

}  // namespace

int presolve_report(Environment *env, Problem *lp, PresolveRecord *rec, int keep) {
  presolve_free_pass_arrays(rec, rec->dual_form != -1);
  const char *word = problem_word(rec);
  const bool reduced = something_reduced(lp, rec);
  const bool display = lp_display(env);
  Channel *out = env->results_channel;
  if (!reduced) {
    drop_weak_bound_flags(rec);
    if (!rec->bound_flags && !keep) {
      if (display && (rec->presolve_on || rec->aggregator_limit != 0)) {
        ZLVmsg(out, "No %s presolve or aggregator reductions.\n", word);
      }
      pre_free(env, lp);
      return 0;
    }
  }
  if (display) {
    if (rec->presolve_on) {
      if (rec->rows_gone || rec->cols_gone) {
        ZLVmsg(out, "%s Presolve eliminated %d rows and %d columns.\n", word, rec->rows_gone,
               rec->cols_gone);
      }
      if (rec->is_mip && rec->coefs_changed) {
        ZLVmsg(out, "MIP Presolve modified %d coefficients.\n", rec->coefs_changed);
      }
    } else if (rec->rows_gone || rec->cols_gone) {
      ZLVmsg(out, "Reduced presolve eliminated %d rows and %d columns.\n", rec->rows_gone,
             rec->cols_gone);
    }
    if (rec->aggregator_limit != 0 && rec->substitutions) {
      ZLVmsg(out, "Aggregator did %d substitutions.\n", rec->substitutions);
    }
  }
  if (rec->aggregator_limit != 0) {
    rec->rows_gone += rec->substitutions;
    rec->cols_gone += rec->substitutions;
  }
  if (all_eliminated(rec)) {
    if (display) ZLVmsgstr(out, "All rows and columns eliminated.\n");
  } else {
    const int st = presolve_build_reduced_problem(env, lp);
    if (st != 0) return st;
    if (display && reduced) {
      const ProblemData *d = rec->reduced->data;
      int nz = 0;
      for (int j = 0; j < d->ncols; ++j) nz += d->matcnt[j];
      ZLVmsg(out, "Reduced %s has %d rows, %d columns, and %d nonzeros.\n", word, d->nrows,
             d->ncols, nz);
    }
  }
  presolve_free_work_arrays(rec);
  return 0;
}
