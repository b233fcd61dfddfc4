// Dual fixing and slack columns: columns that the signs of their cost and of
// their coefficients send to a bound, and zero-cost columns that can make all
// their rows slack.
//
// With c = sigma * cost, a column whose cost is positive and whose decrease
// tightens none of its rows (no equality row, no 'L' row with a < 0, no 'G'
// row with a > 0) sits at its lower bound in some optimal solution: moving
// it down only improves the objective and keeps every row satisfied.  It is
// fixed there (kind 5); a negative cost mirrors this at the upper bound
// (kind 6).  When that bound is infinite the column is an unbounded direction
// and the removal reports ZLV_ERR_PRESOLVE_INF_OR_UNBD.
//
// A zero-cost column is free to move in a direction that relaxes all its rows
// ("up-free" or "down-free").  Towards a finite bound it is simply fixed there.
// Towards an infinite bound it can make every one of its rows slack at once:
// the rows go with it (kind 3 for an infinite upper bound, else kind 2), and
// the replay later chooses the column's value so that every removed row holds
// again, making the row that decides the value nonbasic.
#include <cmath>

#include "presolve/reduce.h"
#include "presolve/rounding.h"

namespace {

// Which directions of a column relax or tighten its live rows.
struct ColumnRows {
  bool blocks_down = false;  // some row is tightened by decreasing the column
  bool blocks_up = false;    // some row is tightened by increasing it
  bool equality_or_singleton = false;
};

ColumnRows scan_rows(const PresolveRecord *rec, int j) {
  ColumnRows s;
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    const double a = rec->colval[p];
    const char sense = rec->sense[i];
    if (sense == 'E') {
      s.blocks_down = s.blocks_up = true;
      s.equality_or_singleton = true;
      continue;
    }
    if (rec->rowcnt[i] == 1) s.equality_or_singleton = true;
    // Decreasing the column lowers a x when a > 0: that tightens a 'G' row.
    const bool le = sense == 'L';
    if ((le && a < 0.0) || (!le && a > 0.0)) s.blocks_down = true;
    if ((le && a > 0.0) || (!le && a < 0.0)) s.blocks_up = true;
  }
  return s;
}

// Whether column j may be fixed at its upper (lower) bound: a bound known
// too roughly for the column's rows stays a bound.
bool fixable(const PresolveRecord *rec, int j, bool upper) {
  return pre_bound_fix_accurate(rec, j, upper);
}

// Removes zero-cost column j with all its live rows.
int remove_slack_column(Environment *env, PresolveRecord *rec, int j, int kind) {
  int st = presolve_push_slack_column(rec, j, kind);
  if (st == 0) st = presolve_remove_column(env, rec, j, PRE_AT_ZERO);
  for (int p = rec->colbeg[j]; st == 0 && p < rec->colend[j]; ++p) {
    st = presolve_remove_row(env, rec, rec->colind[p], 1);
  }
  return st;
}

int zero_cost_column(Environment *env, PresolveRecord *rec, int j, const ColumnRows &s) {
  if (s.equality_or_singleton) return 0;
  const bool up_free = !s.blocks_up;
  const bool down_free = !s.blocks_down;
  const bool up_open = up_free && pre_inf_upper(rec->ub[j]);
  const bool down_open = down_free && pre_inf_lower(rec->lb[j]);
  if (up_open || down_open) {
    if (rec->prelinear == 0 || rec->reduce != 3 || pre_column_marked(rec, j)) return 0;
    return remove_slack_column(env, rec, j, up_open ? PS_SLACK_COLUMN_UP : PS_SLACK_COLUMN_DOWN);
  }
  if (down_free && fixable(rec, j, false)) return presolve_fix_at_bound(env, rec, j, false);
  if (up_free && fixable(rec, j, true)) return presolve_fix_at_bound(env, rec, j, true);
  return 0;
}

}  // namespace

int presolve_dual_fixing(Environment *env, PresolveRecord *rec) {
  const int n = rec->ncols - rec->naux;
  for (int j = 0; j < n; ++j) {
    if (rec->colcnt[j] <= 0) continue;
    // A quadratic term decides the column's value as well; it stays.
    if (rec->qdiag && rec->qdiag[j] != 0.0) continue;
    const double c = rec->objsen * rec->obj[j];
    // Towards an infinite bound the fixing proves the problem unbounded: the
    // cost's sign must then be known beyond its error and slack.  A cost
    // within the optimality tolerance still proves it: the ray improves the
    // objective without end, however slowly.
    const double unbounded_zero = pre_cost_slack(rec, j) + pre_cost_err(rec, j);
    const ColumnRows s = scan_rows(rec, j);
    int st = 0;
    // Only a cost of 0 frees the column to either side: a small one, times
    // the distance between the bounds, may still be much of the objective.
    if (c > 0.0) {
      const bool sure = !pre_inf_lower(rec->lb[j]) || c > unbounded_zero;
      if (!s.blocks_down && sure && fixable(rec, j, false)) {
        st = presolve_fix_at_bound(env, rec, j, false);
      }
    } else if (c < 0.0) {
      const bool sure = !pre_inf_upper(rec->ub[j]) || c < -unbounded_zero;
      if (!s.blocks_up && sure && fixable(rec, j, true)) {
        st = presolve_fix_at_bound(env, rec, j, true);
      }
    } else {
      st = zero_cost_column(env, rec, j, s);
    }
    if (st != 0) return st;
  }
  return 0;
}
