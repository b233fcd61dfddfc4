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
#include "presolve/model_hooks.h"
#include "presolve/pass_loop.h"
#include "presolve/presolve.h"
#include "presolve/qp_driver.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr int kSetupMode = -1;
constexpr int kReportMode = 0;

// The row tests with the implied column bounds that close a pass.
int close_pass(PassLoop &loop) { return presolve_implied_bounds(loop.env, loop.rec); }

// The QP's loop: the LP's reductions (all allowed, as the run forces them)
// without the row dual bounds.  Rounds run until one changes nothing: a
// round is followed by another only when it removed a row or a column, so
// the round limit is never reached.
constexpr PassLoopSettings kQpLoop = {
    .open_pass = pass_loop_parallel_lines,
    .round = pass_loop_linear_round,
    .close_pass = close_pass,
    .after_substitution = pass_loop_check_columns,
    .round_limit = ZLV_NO_LIMIT,
    .automatic_aggregator_runs = 1,
    .coefficients_count = false,
    .bounds_count = false,
    .opening_repeats = false,
    .pass_limit_ends_loop = false,
    .progress_before_aggregator = false,
};

// Without the reduction passes (presolve off) an equality row left with a
// single entry once fixed columns are gone (a ranged row with only its
// range column left, say), or given with one, stays a row that pins its
// column: the pair has no interior, the barrier's dual grows without limit
// along it and the run ends short of the optimum.  Such a row fixes its
// column instead, and the fixed column goes.  Likewise two equality rows
// that are parallel once fixed columns are gone (or as given) and whose
// right-hand sides agree only to rounding: their duals grow without limit
// along the direction that the rows' dependence leaves free, the dual
// objective drifts with them, and one of the two goes.  All this until
// nothing changes (rows that contradict each other or the bounds stay, for
// the barrier's verdict).
int forced_equality_reductions(PassLoop &loop) {
  PresolveRecord *rec = loop.rec;
  if (!loop.primal || loop.pass_limit != 0) return 0;
  int st = 0;
  for (int gone = -1; st == 0 && gone != rec->rows_gone + rec->cols_gone;) {
    gone = rec->rows_gone + rec->cols_gone;
    st = presolve_singleton_equality_rows(loop.env, rec);
    if (st == 0) st = pre_qp_check_columns(loop.env, rec);
    if (st == 0) st = presolve_empty_rows(loop.env, rec);
    if (st == 0) st = presolve_duplicate_equality_rows(loop.env, rec);
  }
  return st;
}

int run_driver(PassLoop &loop) {
  PresolveRecord *rec = loop.rec;
  pass_loop_begin(loop);
  presolve_activity_bounds(rec);
  int st = pre_qp_check_columns(loop.env, rec);
  if (st == 0) st = presolve_empty_rows(loop.env, rec);
  if (st == 0) st = forced_equality_reductions(loop);
  if (st == 0) st = presolve_duplicate_columns(loop.env, rec);
  if (st == 0) st = pass_loop_run(loop);
  if (st == 0) st = pre_qp_check_columns(loop.env, rec);
  if (st == 0) st = presolve_progress(loop.env, loop.lp, &loop.last_report);
  if (st != 0) return st;
  presolve_activity_bounds(rec);
  return presolve_report(loop.env, loop.lp, rec, kReportMode);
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
  PassLoop r{&kQpLoop, env, lp, nullptr, elapsed_seconds(env)};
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
