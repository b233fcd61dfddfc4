// The LP presolve driver: passes of reductions, the aggregator runs, the
// progress lines with the callback, and the report that ends a presolve.
//
// pre_lp_driver sets up the PresolveRecord, runs the column checks once, and
// then passes: each pass searches duplicate rows and columns, runs inner
// rounds of the singleton, dual-fixing, forcing-row and empty-row reductions
// until a round eliminates nothing (at most kMaxInnerRounds), and then the
// bound steps.  Passes repeat while they change something, within the pass
// limit.  Between outer iterations the aggregator may run; when it
// substitutes, a new outer iteration starts and shares the pass limit.
// Finally the report either discards the record (nothing reduced) or builds
// the reduced problem that the optimizer solves.
#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/aggregator.h"
#include "presolve/model_hooks.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Inner rounds of one pass at most.
constexpr int kMaxInnerRounds = 10;
// Seconds between two progress lines.
constexpr double kProgressInterval = 5.0;
// Pass limit standing for "no limit".
constexpr int kNoPassLimit = ZLV_NO_LIMIT;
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

int eliminated(const PresolveRecord *rec) { return rec->rows_gone + rec->cols_gone; }

// The state of one driver call.
struct DriverRun {
  Environment *env;
  Problem *lp;
  PresolveRecord *rec;
  double last_report;
  int pass_limit;
  int aggregator_limit;
  bool primal;
  bool dual;
  int passes = 0;
  int aggregator_runs = 0;
  bool prev_bound_change = false;
};

// One inner round; *changed tells whether it eliminated a row or a column.
int inner_round(DriverRun &r, bool *changed) {
  PresolveRecord *rec = r.rec;
  const int before = eliminated(rec);
  int st = presolve_progress(r.env, r.lp, &r.last_report);
  if (st == 0 && r.primal) {
    if (r.dual) st = presolve_slack_singletons(r.env, rec);
    if (st == 0) st = presolve_singleton_rows(r.env, rec);
  }
  if (st == 0 && r.dual) st = presolve_dual_fixing(r.env, rec);
  if (st == 0 && r.primal) {
    st = presolve_column_singletons(r.env, rec, 0, rec->lb, rec->ub);
    if (st == 0) st = presolve_forcing_rows(r.env, rec);
    if (st == 0) st = presolve_empty_rows(r.env, rec);
  }
  *changed = eliminated(rec) != before;
  return st;
}

// One pass (step 9); *again tells whether another pass should run.
int run_pass(DriverRun &r, int round, bool *again) {
  PresolveRecord *rec = r.rec;
  *again = false;
  int st = presolve_progress(r.env, r.lp, &r.last_report);
  int before = eliminated(rec);
  if (st == 0 && r.dual) st = presolve_duplicate_columns(r.env, rec);
  if (st == 0 && r.primal) st = presolve_duplicate_rows(r.env, rec);
  if (st != 0) return st;
  const bool dup_change = eliminated(rec) != before;
  bool inner_change = false;
  bool bound_change = false;
  if (round == 0 || dup_change || r.prev_bound_change) {
    int rounds = 0;
    bool changed = true;
    while (changed && rounds < kMaxInnerRounds) {
      st = inner_round(r, &changed);
      if (st != 0) return st;
      ++rounds;
    }
    inner_change = rounds > 1;
    if (round == 0 || inner_change || dup_change) {
      before = eliminated(rec);
      if (r.primal) st = presolve_implied_bounds(r.env, rec);
      if (st == 0 && r.dual) st = presolve_dual_bounds(r.env, rec);
      if (st != 0) return st;
      bound_change = eliminated(rec) != before;
    }
  }
  r.prev_bound_change = bound_change;
  ++r.passes;
  *again = r.passes < r.pass_limit && (bound_change || inner_change);
  return 0;
}

// Steps 8 to 10: outer iterations of passes and aggregator runs.
int run_outer_iterations(DriverRun &r) {
  PresolveRecord *rec = r.rec;
  for (;;) {
    const int s0 = rec->substitutions;
    const int r0 = rec->rows_gone;
    const int c0 = rec->cols_gone;
    if (r.passes >= r.pass_limit) return 0;
    bool again = true;
    for (int round = 0; again; ++round) {
      const int st = run_pass(r, round, &again);
      if (st != 0) return st;
    }
    int st = presolve_progress(r.env, r.lp, &r.last_report);
    if (st != 0) return st;
    const bool changed = rec->rows_gone != r0 || rec->cols_gone != c0;
    if (r.primal && r.aggregator_runs < r.aggregator_limit &&
        (r.aggregator_runs == 0 || changed)) {
      st = aggregator_run(r.env, r.lp, &r.last_report);
      ++r.aggregator_runs;
      if (st == 0 && rec->substitutions > s0) {
        st = presolve_column_bounds(r.env, rec);
        if (st == 0) st = presolve_empty_rows(r.env, rec);
      }
      if (st != 0) return st;
    }
    if (rec->substitutions <= s0) return 0;
  }
}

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
  DriverRun r{env, lp, nullptr, elapsed_seconds(env), 0, 0, false, false};
  int st = presolve_setup(env, lp, mode, 0, 0, 0);
  PresolveRecord *rec = lp->presolve;
  if (st == 0) {
    r.rec = rec;
    r.aggregator_limit = rec->aggregator_limit < 0 ? 1 : rec->aggregator_limit;
    r.pass_limit = rec->pass_limit < 0 ? kNoPassLimit : rec->pass_limit;
    if (!rec->presolve_on) r.aggregator_limit = r.pass_limit = 0;
    if (r.pass_limit == 0 && rec->dual_form != -1) r.pass_limit = 1;
    if (rec->dual_form == 0 && !(rec->reduce == 3 && rec->prelinear != 0)) rec->dual_form = -1;
    r.primal = pre_primal_allowed(rec);
    r.dual = pre_dual_allowed(rec);
    if (r.primal && rec->dependency) st = presolve_dependent_rows(env, lp);
  }
  if (st == 0) {
    presolve_activity_bounds(rec);
    st = presolve_column_bounds(env, rec);
    if (st == 0 && r.primal) st = presolve_empty_rows(env, rec);
    if (st == 0 && r.dual && !rec->presolve_on) st = presolve_duplicate_columns(env, rec);
  }
  if (st == 0) st = run_outer_iterations(r);
  if (st == 0) {
    if (lp_display(env) && run_general(env)->presolve_diagnostics) {
      if (r.aggregator_runs == 1) {
        ZLVmsgstr(env->results_channel, "Tried aggregator 1 time.\n");
      } else {
        ZLVmsg(env->results_channel, "Tried aggregator %d times.\n", r.aggregator_runs);
      }
    }
    if (r.primal && r.pass_limit != 0 && r.passes >= r.pass_limit) {
      st = presolve_empty_rows(env, rec);
    }
  }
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
