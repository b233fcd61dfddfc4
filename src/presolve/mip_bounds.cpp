// Bound strengthening of a MIP presolve: column bounds tightened from the
// rows' activity bounds, rows revisited from a queue when a bound of theirs
// moved, and the final check of the bounds it produced.
//
// A bound derived from a row, l_j + (b - m) / a_j, carries the rounding of
// the activity m, which is relative to the row's largest terms, not to the
// bound: on a row -239 x + 1e-6 y = -471 with x <= 1.2e8 the minimum is
// -2.9e10, and the lower bound it gives x (about 1.97) is off by 1e-8.  Such
// a bound cut off the optimum of a wide MIP and, through the row it then
// made forcing, fixed y at its bound and lost a fifth of the objective.  Each
// derived bound is therefore moved outward by its error
// (presolve/rounding.h), and keeps that error, so that forcing rows and
// fixings downstream count it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "presolve/bound_step.h"
#include "presolve/mip_reduce.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "problem/change.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr double kUsefulSlack = 1e-10;
constexpr double kLargestBound = 1e10;
constexpr double kProgressThreshold = 1e-6;
constexpr int kStrengthenPasses = 100;
// Queue marks: queued at the start (stored activities may be used), queued by a change.
constexpr char kQueuedFirst = 1;
constexpr char kQueuedAgain = 2;

// Whether a new bound of a binary column leaves [0, 1]; prints why.
int binary_out_of_range(Environment *env, PresolveRecord *rec, int j, int row, bool upper,
                        double v) {
  const char t = rec->ctype[j];
  if (t != 'B' && t != 'b') return 0;
  if (upper && v < 0.0) {
    if (presolve_diagnostics_on(env)) {
      ZLVmsg(env->results_channel, "Row '%.255s' implies binary variable ", pre_row_name(env, rec, row));
      ZLVmsg(env->results_channel, "'%.255s' is negative.\n", pre_column_name(env, rec, j));
    }
    return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  }
  if (!upper && v > 1.0) {
    if (presolve_diagnostics_on(env)) {
      ZLVmsg(env->results_channel,
             "Row '%.255s' implies binary variable '%.255s' is greater than 1.\n",
             pre_row_name(env, rec, row), pre_column_name(env, rec, j));
    }
    return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  }
  return 0;
}

struct StrengthenRun {
  std::vector<char> queued;
  int queue_count = 0;
  double progress = 0.0;
  int changes = 0;
  bool first_pass = true;
};

// The slack of one side of row i (sign 1: the 'L' side, from the minimum
// activity; -1: the 'G' side, from the maximum), from activity bounds taken
// afresh where the kept one carries the drift of terms taken out of it: a
// bound that the side gives a column of a small entry would carry that
// drift over the entry (the remains of a term of 8.4, tightened away on the
// other side of an equality row, once moved a bound from an entry of 1.8e-6
// by 2e-9, which the column's entry of 1.2e5 in another row made a loss of
// a third of a percent of the objective).  A pass over the row, as the
// tightening of its columns takes.
double side_slack(PresolveRecord *rec, int i, double sign) {
  if (rec->act_sums) {
    const ActivitySums &s = rec->act_sums[i];
    if ((sign > 0.0 ? s.min_drift : s.max_drift) > 0.0) pre_row_activity(rec, i);
  }
  return sign > 0.0 ? rec->rhs[i] - rec->minact[i] : rec->maxact[i] - rec->rhs[i];
}

// Every live column of row i against the slack on one side (sign as in
// side_slack).
int tighten_side(Environment *env, PresolveRecord *rec, int i, double sign, StrengthenRun &run) {
  const double slack = side_slack(rec, i, sign);
  if (slack <= kUsefulSlack) return 0;
  const ActivityError e = pre_activity_error(rec, i, sign > 0.0);
  const Doubt doubt{e.err, e.slack + pre_row_reach(rec, i, e.size)};
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] <= 0) continue;
    const int st = pre_tighten_from_row(env, rec, j, sign * rec->rowval[p], slack, doubt, i,
                                        run.queued.data(), &run.queue_count, &run.progress,
                                        &run.changes);
    if (st != 0) return st;
  }
  return 0;
}

int strengthen_row(Environment *env, PresolveRecord *rec, int i, char mark, StrengthenRun &run) {
  if (!(run.first_pass && mark == kQueuedFirst)) pre_row_activity(rec, i);
  const double rhs = rec->rhs[i];
  const bool low_ok = rec->mininf[i] == 0 && rhs > -kPreInf;
  const bool high_ok = rec->maxinf[i] == 0 && rhs < kPreInf;
  switch (rec->sense[i]) {
    case 'L':
      return low_ok ? tighten_side(env, rec, i, 1.0, run) : 0;
    case 'G':
      return high_ok ? tighten_side(env, rec, i, -1.0, run) : 0;
    default:
      break;
  }
  if (low_ok) {
    const int st = tighten_side(env, rec, i, 1.0, run);
    if (st != 0) return st;
  }
  // The 'L' side moved only upper-side terms; the slack of the 'G' side is
  // taken afresh.
  return high_ok ? tighten_side(env, rec, i, -1.0, run) : 0;
}

// Whether the bounds lower and upper of a continuous column are distinct by
// pre_bounds_meet, yet closer than kFixedBoundGap.  The optimizers of the
// reduced problem take such a column for fixed at its lower bound, which
// takes away the room its distance leaves in its rows: on a wide MIP a lower
// bound raised to 3.9e-11 below the upper one, on a column with an entry of
// 6.6e5, left its equality row 2.6e-5 short at the optimum of the reduced
// problem, and the search ended "integer optimal" 447 below the optimum.
// Such a step is not made; the column keeps the bound it had.
bool leaves_bounds_too_close(const PresolveRecord *rec, int j, double lower, double upper) {
  return upper - lower < kFixedBoundGap && !pre_bounds_meet(rec, j, lower, upper);
}

// Whether continuous column j, without a bound on that side so far, would
// get from row i (where its entry is a) a bound v of error err finer than
// the row can hold: the bound makes a new vertex, with the column resting
// on it and the LP taking the row's other columns as the row leaves them,
// and the bound's own rounding, times a, moves the column of the row's
// smallest term (its tolerance as presolve/rounding.h counts it) by more
// than a share of the feasibility tolerance.  On a row -5.3e5 x - 6.5e-6 y
// = -1.0e6 the upper bound that y >= -53.46 gave the free x, known only to
// a unit of rounding, left y 6.7e-5 above its bound at the LP's optimum,
// and y's cost of 2989 lost 0.2 of the optimum; without the bound x stays
// basic and y rests on its own.  (A column that has a bound on that side
// rests on one already; moving it keeps it outside the row's reach by its
// error.)
bool bound_too_fine_for_row(const PresolveRecord *rec, int i, double a, double v, double err) {
  const double e = std::max(err, kRoundUnit * std::fabs(v));
  const double small_inv =
      rec->act_sums ? rec->act_sums[i].small_inv : pre_fresh_sums(rec, i).small_inv;
  return e * std::fabs(a) * small_inv > kFixErrorShare * rec->feas_tol;
}

// A derived bound v of error err whose error is negligible beside v, yet
// not to its row (bound_too_fine_for_row), moved outward by that error all
// the same (by a unit of rounding of v at least, so that it moves): kept
// where it was computed, it may lie inside the exact bound, and the row
// magnifies the difference through its column of the smallest entry.  On
// c1: 12.6 x2 - 8.5e-6 x4 + 5.99e5 x5 = 80406 the upper bound 0.1342 that
// x5 got from x5 >= -44.69 (the bound less the quotient 44.83, known to
// 6e-14) was 5.6e-16 below its exact value; at the optimum x5 rested on
// it, x4 took up the row's 3.4e-10 by moving 4e-5 off its bound, and its
// cost of 4.39 lost 1.7e-4 of the optimum.
double moved_out_for_row(double v, double err, bool upper) {
  const double e = std::max(err, kRoundUnit * std::fabs(v));
  return upper ? v + e : v - e;
}

}  // namespace

int pre_tighten_from_row(Environment *env, PresolveRecord *rec, int j, double a, double slack,
                         Doubt slack_doubt, int row, char *queued, int *queue_count,
                         double *progress, int *changes) {
  if (a == 0.0) return 0;
  const double l = rec->lb[j], u = rec->ub[j];
  const double scale = std::fabs(slack / a) + 1.0;
  const bool integer = pre_column_integer(rec, j);
  const bool upper = a > 0.0;
  const Doubt base = upper ? pre_lb_doubt(rec, j) : pre_ub_doubt(rec, j);
  Doubt d{pre_quotient_err(slack, slack_doubt.err, a) + base.err,
          slack_doubt.slack / std::fabs(a) + base.slack};
  const double derived = (upper ? l : u) + slack / a;
  double v = pre_moved_out(derived, d.err, upper);
  if (!integer && v == derived && bound_too_fine_for_row(rec, row, a, v, d.err))
    v = moved_out_for_row(v, d.err, upper);
  // As a value (a forcing row may fix the column there) the moved bound
  // may be off by its error twice.
  if (v != derived) d.err *= 2.0;
  if (integer) {
    v = upper ? std::floor(v + rec->int_tol) : std::ceil(v - rec->int_tol);
    d.err = 0.0;  // the moved-out value rounded outward holds every integer point
  } else if (!continuous_bound_step(upper ? u : l, v, upper) ||
             ((upper ? pre_inf_upper(u) : pre_inf_lower(l)) &&
              bound_too_fine_for_row(rec, row, a, v, d.err))) {
    return 0;
  }
  const double change = upper ? u - v : v - l;
  if (!(change > 1e-10 * scale) || std::fabs(v) >= kLargestBound) return 0;
  if (!integer && leaves_bounds_too_close(rec, j, upper ? l : v, upper ? v : u)) return 0;
  const int st = binary_out_of_range(env, rec, j, row, upper, v);
  if (st != 0) return st;
  *progress = std::max(*progress, change / scale);
  const Doubt kept = upper ? pre_lb_doubt(rec, j) : pre_ub_doubt(rec, j);
  presolve_apply_bound_change(rec, j, upper ? l : v, upper ? v : u, upper ? kept : d,
                              upper ? d : kept);
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    if (!queued[i]) ++*queue_count;
    queued[i] = kQueuedAgain;
  }
  ++*changes;
  return 0;
}

int pre_check_tightened_bounds(Environment *env, PresolveRecord *rec) {
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] < 0) continue;
    if (rec->lb[j] - rec->ub[j] > rec->feas_tol) {
      if (presolve_diagnostics_on(env)) {
        ZLVmsg(env->results_channel, "Bound infeasibility column '%.255s'.\n",
               pre_column_name(env, rec, j));
      }
      return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
    }
    if (pre_bounds_meet(rec, j, rec->lb[j], rec->ub[j])) {
      int st = mark_column_fixed(rec, j, rec->lb[j]);
      if (st == 0) st = presolve_remove_column(env, rec, j, PRE_AT_LOWER);
      if (st != 0) return st;
    }
  }
  return 0;
}

int pre_bound_strengthen(Environment *env, Problem *lp, double *last_report) {
  PresolveRecord *rec = lp->presolve;
  const int m = rec->nrows;
  StrengthenRun run;
  run.queued.assign(static_cast<size_t>(m), kQueuedFirst);
  run.queue_count = m;
  run.progress = kPreStoredInf;
  for (int pass = 0; run.queue_count > 0 && run.progress > kProgressThreshold &&
                     pass < kStrengthenPasses;
       ++pass) {
    run.progress = 0.0;
    run.first_pass = pass == 0;
    for (int i = 0; i < m && run.queue_count > 0; ++i) {
      const char mark = run.queued[i];
      if (!mark) continue;
      run.queued[i] = 0;
      --run.queue_count;
      if (rec->rowcnt[i] <= 0) continue;
      const int st = strengthen_row(env, rec, i, mark, run);
      if (st != 0) return st;
    }
    rec->bound_improvements += run.changes;
    const int st = presolve_progress(env, lp, last_report);
    rec->bound_improvements -= run.changes;
    if (st != 0) return st;
  }
  rec->bound_improvements += run.changes;
  return run.changes > 0 ? pre_check_tightened_bounds(env, rec) : 0;
}

// A right-hand side that reductions computed is known to within its error:
// the remains of large terms folded into a small row (3.5e-5 left from
// terms of 1.9e6, known to 4e-10) hold the rounding of those terms as a
// miss which the original row's tolerance covers and the reduced row,
// scaled on its own, does not; its root LP proved an optimal MIP
// infeasible.  An inequality therefore takes the side of its error that
// allows every point the exact row does.
void pre_widen_inexact_rows(PresolveRecord *rec) {
  for (int i = 0; i < rec->nrows; ++i) {
    const char s = rec->sense[i];
    if (rec->rowcnt[i] < 0 || (s != 'L' && s != 'G')) continue;
    rec->rhs[i] = pre_moved_out(rec->rhs[i], pre_rhs_err(rec, i), s == 'L');
  }
}
