// Forcing and redundant rows: what a row's activity bounds say about it.
//
// With the minimum activity m and the maximum activity M of row i over the
// working bounds of its live columns (each finite, or infinite when a bound
// it needs is), and b its right-hand side:
//   - a row that its activity can never violate ('L' with M <= b, 'G' with
//     m >= b, 'E' with both) is redundant and goes without a record;
//   - a row that its activity can never meet ('L' with m > b, 'G' with
//     M < b, beyond a margin of a hundred feasibility tolerances, relative to
//     the size of the row's terms, and the errors and slacks of the numbers
//     in m or M, presolve/rounding.h) makes the problem infeasible;
//   - a row whose bound the activity can only just meet ('L' or 'E' with
//     m >= b: forcing at the minimum; 'G' or 'E' with M <= b: forcing at the
//     maximum, passing b by no more than one such tolerance) holds only with
//     every column at the bound that gives that activity.  The columns are
//     fixed there (kinds 5 and 6) and the row goes under a record of kind 10
//     or 11, from which the replay gives the row the dual that makes the
//     fixed columns' reduced costs dual feasible.  A row missed by more, but
//     not proven infeasible, stays: forcing it would leave it violated
//     beyond its tolerance, hiding an infeasible problem.  A
//     column whose whole range moves the activity by no more than the
//     margin of that test leaves the row as it is: the row cannot tell where
//     such a column sits (an entry of 1e-11 that a substitution left).
#include <algorithm>
#include <cmath>

#include "env/channel.h"
#include "env/env.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "zolva.h"

namespace {

// An activity within this of the right-hand side meets it.
constexpr double kMeetTol = 1e-10;
// A row is infeasible only when its activity misses the right-hand side by
// more than this many feasibility tolerances (relative to the size of its
// terms); misses within one are forced, and the rows between stay for the
// optimizer to judge.
constexpr double kInfeasibleFactor = 100.0;

// The live columns of row i go to the bounds that give its minimum
// (at_min) or maximum activity; the row is then removed.
int force_row(Environment *env, PresolveRecord *rec, int i, bool at_min) {
  if (!rec->is_mip) {
    const int st = postsolve_push_fix(
        rec, i, at_min ? PS_FORCING_ROW_AT_MIN : PS_FORCING_ROW_AT_MAX, rec->rowcnt[i],
        rec->colcnt, rec->rowbeg, rec->rowend, rec->rowind, rec->rowval, rec->rhs[i], 0.0, 0.0,
        PRE_NO_CODE);
    if (st != 0) return st;
  }
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] <= 0) continue;
    const bool upper = (rec->rowval[p] > 0.0) != at_min;
    const int st = presolve_fix_column(env, rec, j, upper ? PS_COLUMN_AT_UPPER : PS_COLUMN_AT_LOWER,
                                       rec->colcnt[j], rec->obj[j],
                                       upper ? PRE_AT_UPPER : PRE_AT_LOWER);
    if (st != 0) return st;
  }
  rec->rowcnt[i] = -1;
  ++rec->rows_gone;
  return 0;
}

// Whether the row decides every live column's value: a column whose whole
// range moves the activity by no more than the row's uncertainty (the
// margin kMeetTol and the activity's error) may sit anywhere as far as the
// row can tell, and fixing it would cut off the model's points; nor may a
// column be fixed at a bound known too roughly for its other rows.  An
// activity bound short of the right-hand side (within kMeetTol) leaves the
// exact row room: each column may then lie off its bound by that room over
// |a|, which a small a makes large, and the fixing must be accurate to that
// too.  (An activity bound that ends 1e-11 short of the right-hand side of
// a row of entries 1e-4 leaves its column 1e-7 off the bound, which an
// entry of 4e6 in another row turns into 0.4.)  The room counts the
// activity bound's error: `beyond` is how far the computed bound lies past
// the right-hand side (negative when short of it), and the exact bound may
// lie short of it by the error less that.  (A maximum of terms of 1.6e5,
// computed equal to the right-hand side and exactly 2.8e-11 short of it,
// left a column of entry 0.0105 2.6e-9 off its bound, which its entry of
// 9.1e5 in an equality row turned into 2.4e-3 there, and that row's column
// of entry 5.6e-4 into 4.3: fixed at the bound, the column pinned that one
// and the search lost 1.2% of the objective.)
bool row_decides(const PresolveRecord *rec, int i, bool at_min, double beyond) {
  const double act_err = pre_activity_err(rec, i, at_min);
  const double unsure = kMeetTol + act_err;
  // Counted where a fixing is final for the search (the MIP presolve); the
  // LP presolve keeps the room it computes (counted there, it left a forcing
  // row of an LP of huge bounds to the barrier, which then failed on it).
  const double err_room = rec->is_mip ? act_err : 0.0;
  const double room = std::max(err_room - beyond, 0.0);
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] <= 0) continue;
    const double a = rec->rowval[p];
    if (std::fabs(a) * (rec->ub[j] - rec->lb[j]) <= unsure) return false;
    const bool upper = (a > 0.0) != at_min;
    const double bound = upper ? rec->ub[j] : rec->lb[j];
    const double err = (upper ? pre_ub_err(rec, j) : pre_lb_err(rec, j)) + room / std::fabs(a);
    if (!pre_fix_accurate(rec, j, bound, err)) return false;
  }
  return true;
}

// Forces row i where a finite activity bound it must reach (the minimum
// for 'L' and 'E', the maximum for 'G' and 'E') passes the right-hand side
// by at most `most_min` or `most_max` (and falls short of it by less than
// kMeetTol), when the row decides its columns; every other row is left as
// it is.
int force_met_row(Environment *env, PresolveRecord *rec, int i, double most_min,
                  double most_max) {
  const char s = rec->sense[i];
  const double v = rec->rhs[i] - rec->maxact[i];
  const double w = rec->minact[i] - rec->rhs[i];
  const auto meets = [](double d, double most) { return d > -kMeetTol && d <= most; };
  if ((s == 'L' || s == 'E') && rec->mininf[i] == 0 && meets(w, most_min)) {
    return row_decides(rec, i, true, w) ? force_row(env, rec, i, true) : 0;
  }
  if ((s == 'G' || s == 'E') && rec->maxinf[i] == 0 && meets(v, most_max)) {
    return row_decides(rec, i, false, v) ? force_row(env, rec, i, false) : 0;
  }
  return 0;
}

// Row i's activity bounds afresh where a finite one reaches the right-hand
// side and carries the drift of terms taken out of it: a decision about the
// row rests on the bound itself, not on the residue of a column bound of
// 1e9 that once stood in it (a pass over the row, as the tests below take).
void refresh_reaching_row(PresolveRecord *rec, int i) {
  if (!rec->act_sums) return;
  const ActivitySums &s = rec->act_sums[i];
  const bool min_reaches = rec->mininf[i] == 0 && rec->minact[i] - rec->rhs[i] > -kMeetTol;
  const bool max_reaches = rec->maxinf[i] == 0 && rec->rhs[i] - rec->maxact[i] > -kMeetTol;
  if ((min_reaches && s.min_drift > 0.0) || (max_reaches && s.max_drift > 0.0)) {
    pre_row_activity(rec, i);
  }
}

int check_row(Environment *env, PresolveRecord *rec, int i) {
  const char s = rec->sense[i];
  // An equality row of one live column gives it the value b / a, known far
  // better than a bound derived from the row and moved outward by its error,
  // at which forcing would fix the column (by 2e-11 on a column of entry 1.2e5
  // in a row whose other column's entry of 1.7e-4 made that 17 in the
  // objective).
  if (s == 'E' && rec->rowcnt[i] == 1) return presolve_singleton_row(env, rec, i);
  refresh_reaching_row(rec, i);
  const bool max_finite = rec->maxinf[i] == 0;
  const bool min_finite = rec->mininf[i] == 0;
  const double v = rec->rhs[i] - rec->maxact[i];  // > 0: the maximum stays below b
  const double w = rec->minact[i] - rec->rhs[i];  // > 0: the minimum stays above b
  const bool le = s == 'L' || s == 'E';
  const bool ge = s == 'G' || s == 'E';
  const bool redundant_le = max_finite && v > -kMeetTol;
  const bool redundant_ge = min_finite && w > -kMeetTol;
  if ((s == 'L' && redundant_le) || (s == 'G' && redundant_ge) ||
      (s == 'E' && redundant_le && redundant_ge)) {
    return presolve_remove_row(env, rec, i, 1);
  }
  // The miss must exceed the margin, relative to the size of the row's
  // terms, by more than the activity's error and slack.
  const auto proven = [rec, i](double d, bool minimum) {
    if (d <= kInfeasibleFactor * rec->feas_tol) return false;
    const ActivityError e = pre_activity_error(rec, i, minimum);
    return d > kInfeasibleFactor * pre_row_tol(rec, i, e.size) + e.err + e.slack;
  };
  // A miss within the row's own tolerance, and the activity's error and
  // slack, is forced: the fixed columns leave the row violated by no more.
  // (A pass over the row, taken only for a side that reaches b.)
  const auto forcible = [rec, i](bool finite, bool minimum) {
    if (!finite) return 0.0;
    const ActivityError e = pre_activity_error(rec, i, minimum);
    return pre_row_tol(rec, i, e.size) + e.err + e.slack;
  };
  if ((le && min_finite && proven(w, true)) || (ge && max_finite && proven(v, false))) {
    if (presolve_diagnostics_on(env)) {
      ZLVmsg(env->results_channel, "Row '%.255s' infeasible, all entries at implied bounds.\n",
             pre_row_name(env, rec, i));
    }
    return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  }
  const double most_min = w > -kMeetTol ? forcible(min_finite, true) : 0.0;
  const double most_max = v > -kMeetTol ? forcible(max_finite, false) : 0.0;
  return force_met_row(env, rec, i, most_min, most_max);
}

}  // namespace

int presolve_forcing_rows(Environment *env, PresolveRecord *rec) {
  const int m = rec->nrows - rec->naux;
  for (int i = 0; i < m; ++i) {
    if (rec->rowcnt[i] <= 0) continue;
    const int st = check_row(env, rec, i);
    if (st != 0) return st;
  }
  return 0;
}

int presolve_pinning_rows(Environment *env, PresolveRecord *rec) {
  const int m = rec->nrows - rec->naux;
  for (int i = 0; i < m; ++i) {
    if (rec->rowcnt[i] <= 0) continue;
    // An equality row of one live column gives it its value (where its
    // rows agree: presolve_singleton_equality_rows), not the bound its
    // activity reaches: on a column of near-fixed bounds 2.9e-11 apart, 16
    // within them, forcing fixed it at the lower one, which its entry of
    // 4.7e6 in another row passed on to the columns there, and the QP was
    // left infeasible.
    if (rec->sense[i] == 'E' && rec->rowcnt[i] == 1) continue;
    refresh_reaching_row(rec, i);
    const int st = force_met_row(env, rec, i, kMeetTol, kMeetTol);
    if (st != 0) return st;
  }
  return 0;
}
