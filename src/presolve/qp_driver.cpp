// The presolve of a problem with a quadratic objective: the LP reductions on
// the working copy under reduction settings forced for the run, around a
// check of the quadratic columns.  The reductions know the quadratic
// diagonal (a removed column adds 1/2 q v² to the offset, a quadratic column
// is never aggregated or fixed by its cost's sign), so a diagonal Q is
// presolved as it stands.  A Q with off-diagonal entries is proved
// semidefinite by its factor and made separable on appended rows and
// columns (qp_separable.cpp) before the reductions run.
#include <algorithm>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/aggregator.h"
#include "presolve/model_hooks.h"
#include "presolve/presolve.h"
#include "presolve/qp_driver.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr int kSetupMode = -1;
constexpr int kReportMode = 0;

struct QpRun {
  Environment *env;
  Problem *lp;
  PresolveRecord *rec;
  double last_report;
  int pass_limit;
  int aggregator_limit;
  int passes = 0;
  int aggregator_runs = 0;
};

struct Counters {
  int rows, cols, subst;
};
Counters counters(const PresolveRecord *rec) {
  return {rec->rows_gone, rec->cols_gone, rec->substitutions};
}
bool moved(const Counters &a, const Counters &b) { return a.rows != b.rows || a.cols != b.cols; }

// Rounds of the single-row and single-column reductions until a round
// changes neither counter.  *several: more than one round ran.
int run_rounds(QpRun &r, bool *several) {
  PresolveRecord *rec = r.rec;
  int rounds = 0;
  for (;;) {
    const Counters before = counters(rec);
    int st = presolve_progress(r.env, r.lp, &r.last_report);
    if (st == 0) st = presolve_slack_singletons(r.env, rec);
    if (st == 0) st = presolve_singleton_rows(r.env, rec);
    if (st == 0) st = presolve_dual_fixing(r.env, rec);
    if (st == 0) st = presolve_column_singletons(r.env, rec, 0, rec->lb, rec->ub);
    if (st == 0) st = presolve_forcing_rows(r.env, rec);
    if (st == 0) st = presolve_empty_rows(r.env, rec);
    if (st != 0) return st;
    ++rounds;
    if (!moved(before, counters(rec))) break;
  }
  *several = rounds > 1;
  return 0;
}

// The passes of one outer iteration: duplicates, rounds, implied bounds.
int run_passes(QpRun &r) {
  PresolveRecord *rec = r.rec;
  bool implied_changed = false, several = false;
  for (bool first = true; r.passes < r.pass_limit; first = false) {
    int st = presolve_progress(r.env, r.lp, &r.last_report);
    const Counters before = counters(rec);
    if (st == 0) st = presolve_duplicate_columns(r.env, rec);
    if (st == 0) st = presolve_duplicate_rows(r.env, rec);
    if (st != 0) return st;
    const bool changed = moved(before, counters(rec));
    several = false;
    if (first || changed || implied_changed) {
      st = run_rounds(r, &several);
      if (st != 0) return st;
    }
    const bool idle = !first && !several && !changed;
    implied_changed = false;
    if (!idle) {
      const Counters b = counters(rec);
      st = presolve_implied_bounds(r.env, rec);
      if (st != 0) return st;
      implied_changed = moved(b, counters(rec));
    }
    ++r.passes;
    if (!implied_changed && !several) break;
  }
  return 0;
}

int check_and_clear_rows(QpRun &r) {
  int st = presolve_column_bounds(r.env, r.rec);
  if (st == 0) st = presolve_empty_rows(r.env, r.rec);
  return st;
}

// Passes and aggregator runs until the aggregator substitutes nothing.
int run_outer_loop(QpRun &r) {
  PresolveRecord *rec = r.rec;
  for (;;) {
    const Counters start = counters(rec);
    int st = run_passes(r);
    if (st != 0) return st;
    if (r.aggregator_runs < r.aggregator_limit) {
      const Counters now = counters(rec);
      const bool idle = r.aggregator_runs > 0 && now.rows == start.rows && now.cols == start.cols;
      if (!idle) {
        const int s0 = rec->substitutions;
        st = aggregator_run(r.env, r.lp, &r.last_report);
        if (st == 0 && rec->substitutions > s0) st = check_and_clear_rows(r);
        if (st != 0) return st;
        ++r.aggregator_runs;
      }
    }
    if (rec->substitutions <= start.subst) return 0;
  }
}

void report_aggregator_runs(const QpRun &r) {
  const GeneralParamBlock *g = run_general(r.env);
  if (!g->lp_display || !g->presolve_diagnostics) return;
  if (r.aggregator_runs == 1) {
    ZLVmsgstr(r.env->results_channel, "Tried aggregator 1 time.\n");
  } else {
    ZLVmsg(r.env->results_channel, "Tried aggregator %d times.\n", r.aggregator_runs);
  }
}

int run_driver(QpRun &r) {
  PresolveRecord *rec = r.rec;
  r.aggregator_limit = rec->aggregator_limit < 0 ? 1 : rec->aggregator_limit;
  r.pass_limit = rec->pass_limit < 0 ? ZLV_NO_LIMIT : rec->pass_limit;
  if (!rec->presolve_on) r.pass_limit = r.aggregator_limit = 0;
  presolve_activity_bounds(rec);
  int st = pre_qp_check_columns(r.env, rec);
  if (st == 0) st = presolve_empty_rows(r.env, rec);
  if (st == 0) st = presolve_duplicate_columns(r.env, rec);
  if (st == 0) st = run_outer_loop(r);
  if (st != 0) return st;
  report_aggregator_runs(r);
  if (r.pass_limit != 0 && r.passes >= r.pass_limit) st = presolve_empty_rows(r.env, rec);
  if (st == 0) st = pre_qp_check_columns(r.env, rec);
  if (st == 0) st = presolve_progress(r.env, r.lp, &r.last_report);
  if (st != 0) return st;
  presolve_activity_bounds(rec);
  return presolve_report(r.env, r.lp, rec, kReportMode);
}

}  // namespace

int pre_qp_check_columns(Environment *env, PresolveRecord *rec) {
  if (!rec->qdiag) return presolve_column_bounds(env, rec);
  int bad = 0;
  for (int j = 0; j < rec->nstruct; ++j) {
    const double q = rec->qdiag[j];
    if (q == 0.0) continue;
    // A concave term is refused whether or not the column has entries:
    // the minimiser of an empty concave column lies at a bound, not at -c/q.
    if (rec->objsen * q < 0.0) {
      ++bad;
      continue;
    }
    if (rec->colcnt[j] != 0) continue;
    // An empty column: c x + 1/2 q x² is least at -c/q, clamped to the bounds.
    const double h = -rec->obj[j] / q;
    const double v = rec->lb[j] > h ? rec->lb[j] : (h <= rec->ub[j] ? h : rec->ub[j]);
    rec->lb[j] = rec->ub[j] = v;
  }
  if (bad > 0) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_Q_BAD_DIAGONAL), bad);
    return -ZLV_ERR_Q_BAD_DIAGONAL;
  }
  return presolve_column_bounds(env, rec);
}

int pre_qp_driver(Environment *env, Problem *lp) {
  QpRun r{env, lp, nullptr, elapsed_seconds(env), 0, 0};
  // A Q with off-diagonal entries: its factor proves it semidefinite and
  // gives the separable form, whose rows, columns and entries the working
  // copy needs room for.
  const PresolveQFactorHooks &qf = pre_qfactor_hooks();
  int extra = 0, extra_nz = 0;
  if (!pre_model_hooks().qp_is_diagonal(lp)) {
    const int st = qf.factor(env, lp, lp->data->objsen);
    if (st != 0) {
      qf.release(lp);
      return st;
    }
    PresolveQFactor f;
    qf.view(lp, &f);
    extra = f.n;
    extra_nz = f.n + f.significant;
  }
  int st = presolve_setup(env, lp, kSetupMode, extra, extra, extra_nz);
  if (st == 0) {
    r.rec = lp->presolve;
    pre_qp_drop_zero_pairs(r.rec);
    // A quadratic column's value enters the objective squared: it is never
    // merged with a duplicate or substituted out as a free singleton.
    for (int j = 0; j < r.rec->ncols; ++j)
      if (r.rec->qdiag[j] != 0.0) r.rec->protect[j] = 1;
    const int saved_reduce = r.rec->reduce, saved_prelinear = r.rec->prelinear;
    r.rec->reduce = 3;
    r.rec->prelinear = 1;
    st = run_driver(r);
    if (lp->presolve) {
      lp->presolve->reduce = saved_reduce;
      lp->presolve->prelinear = saved_prelinear;
    }
  }
  qf.release(lp);
  if (st != 0) pre_free(env, lp);
  return st;
}
