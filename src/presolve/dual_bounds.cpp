// Bounds on the row duals, and the columns they fix.
//
// In minimization form (cost c = sigma * cost, sigma the objective sense) the
// dual y_i of a 'G' row is >= 0, of an 'L' row <= 0, of an 'E' row free.  An
// optimal dual solution also makes the reduced cost d_j = c_j - a_j' y of
// every column agree with its bounds: d_j = 0 for a free column, d_j <= 0
// when only the upper bound is finite, d_j >= 0 when only the lower bound is.
//
// presolve_dual_bounds turns these conditions into a box [lo_i, hi_i] for
// every row dual: first from the senses and the column singletons (one
// column, one dual), then in sweeps over all columns.  A column whose reduced
// cost is positive (negative) over the whole box sits at its lower (upper)
// bound in every optimal solution and is fixed there (kinds 5 and 6); when
// that bound is infinite the problem has no optimal solution (ZLV_ERR_PRESOLVE_INF_OR_UNBD).  A
// column with an infinite bound also narrows the box: its reduced cost must
// keep its sign, which bounds each of its rows' duals by the others'.
//
// presolve_dual_singletons runs once before the dual is formed.  It sets the
// record's row dual bounds (in the caller's sense: those of the dual problem's
// columns) and moves sign-restricted column singletons into them: a column
// x >= 0 or x <= 0 alone in its row only says a y_i <= c or >= c, a bound of
// the dual column.  The column is removed at 0; its record is kind 25 when it
// set the bound (the recovery then reads x from the dual's reduced cost),
// else kind 5 or 6 (another bound is tighter, so x = 0 is optimal).
#include <algorithm>
#include <cmath>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "zolva.h"

namespace {

// Sweeps over the columns at most; each runs while the last one narrowed a
// dual bound.
constexpr int kMaxSweeps = 10;
// A dual bound is narrowed only when it moves by more than this share of its
// size plus one, so that the sweeps do not chase rounding.
constexpr double kNarrowShare = 1e-6;

// The box of the row duals in minimization form.
struct DualBox {
  double *lo;
  double *hi;
  double *lo_slack;  // how far a dual within the tolerances may lie beyond
  double *hi_slack;
};

// Whether column j takes part: live, not an auxiliary column, and without a
// quadratic term (its reduced cost then depends on its value).
bool dual_column(const PresolveRecord *rec, int j) {
  if (rec->colcnt[j] <= 0 || j >= rec->ncols - rec->naux) return false;
  return !(rec->qdiag && rec->qdiag[j] != 0.0);
}

// Raises (lowers) a bound to v of slack s where that tightens it.
void raise(double &bound, double &slack, double v, double s) {
  if (v > bound) {
    bound = v;
    slack = s;
  }
}
void lower(double &bound, double &slack, double v, double s) {
  if (v < bound) {
    bound = v;
    slack = s;
  }
}

// The first box: the signs of the senses, then what each column singleton
// says of its row's dual.
void initial_box(const PresolveRecord *rec, DualBox box) {
  for (int i = 0; i < rec->nrows; ++i) {
    const char s = rec->sense[i];
    box.lo[i] = s == 'G' ? 0.0 : -kPreInf;
    box.hi[i] = s == 'L' ? 0.0 : kPreInf;
    box.lo_slack[i] = box.hi_slack[i] = 0.0;
  }
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] != 1 || !dual_column(rec, j)) continue;
    int i = 0;
    double a = 0.0;
    if (!presolve_column_entry(rec, j, &i, &a)) continue;
    const double c = rec->objsen * rec->obj[j];
    const double y = c / a;
    // Each bound is moved outward by the error of y, so that it stays safe.
    const double e = pre_quotient_err(c, pre_cost_err(rec, j), a);
    const bool lower_inf = pre_inf_lower(rec->lb[j]);
    const bool upper_inf = pre_inf_upper(rec->ub[j]);
    const double below = pre_moved_out(y, e, false);
    const double above = pre_moved_out(y, e, true);
    // A reduced cost within the tolerance of its sign moves y by that, over a.
    const double ys = pre_cost_reach(rec, j) / std::fabs(a);
    double &lo = box.lo[i];
    double &hi = box.hi[i];
    double &los = box.lo_slack[i];
    double &his = box.hi_slack[i];
    if (lower_inf && upper_inf) {
      // d = 0: the dual is y.  Two such columns that disagree cross the box,
      // which the sweeps report.
      raise(lo, los, below, ys);
      lower(hi, his, above, ys);
    } else if (lower_inf) {  // d <= 0: a y >= c
      a > 0.0 ? raise(lo, los, below, ys) : lower(hi, his, above, ys);
    } else if (upper_inf) {  // d >= 0: a y <= c
      a > 0.0 ? lower(hi, his, above, ys) : raise(lo, los, below, ys);
    }
  }
}

// The range [dmin, dmax] of a column's reduced cost over the box (+-1e20
// when unbounded on that side), and the error of either end: that of the
// cost and the rounding of the sum.
struct CostRange {
  double dmin;
  double dmax;
  double err;
  double slack;  // the cost's and the box's slacks
  double size;   // the largest term a_i y_i of either end
};

CostRange reduced_cost_range(const PresolveRecord *rec, DualBox box, int j) {
  double smallest = 0.0;
  double largest = 0.0;
  bool smallest_inf = false;
  bool largest_inf = false;
  double size = 0.0;
  double slack = pre_cost_slack(rec, j);
  int count = 0;
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    const double a = rec->colval[p];
    const double low = a > 0.0 ? box.lo[i] : box.hi[i];
    const double high = a > 0.0 ? box.hi[i] : box.lo[i];
    ++count;
    slack += std::fabs(a) * std::max(box.lo_slack[i], box.hi_slack[i]);
    if (std::fabs(low) >= kPreInf) {
      smallest_inf = true;
    } else {
      smallest += a * low;
      size = std::max(size, std::fabs(a * low));
    }
    if (std::fabs(high) >= kPreInf) {
      largest_inf = true;
    } else {
      largest += a * high;
      size = std::max(size, std::fabs(a * high));
    }
  }
  const double c = rec->objsen * rec->obj[j];
  const double err = pre_cost_err(rec, j) + kRoundUnit * (count + 2) * (std::fabs(c) + size);
  return {largest_inf ? -kPreInf : c - largest, smallest_inf ? kPreInf : c - smallest, err, slack,
          size};
}

// Moves a dual bound to v when that narrows it by more than the threshold;
// returns whether it did.
bool narrow(double &bound, double v, bool upper) {
  const double margin = kNarrowShare * (std::fabs(bound) + 1.0);
  if (upper ? v < bound - margin : v > bound + margin) {
    bound = v;
    return true;
  }
  return false;
}

// The dual bound d / a + other (an upper bound when upper), moved outward
// by the error of d and the rounding of the sum: the bounds of the box may
// be large, and their difference then keeps few digits.
double safe_dual_bound(double d, double d_err, double a, double other, bool upper) {
  const double v = d / a + other;
  const double e =
      pre_quotient_err(d, d_err, a) + kRoundUnit * (std::fabs(d / a) + std::fabs(other));
  return pre_moved_out(v, e, upper);
}

// A column whose reduced cost must keep its sign bounds the duals
// of its rows.  Returns the number of bounds narrowed.
int narrow_rows(const PresolveRecord *rec, DualBox box, int j, CostRange d) {
  int changes = 0;
  const bool lower_inf = pre_inf_lower(rec->lb[j]);
  const bool upper_inf = pre_inf_upper(rec->ub[j]);
  // d >= 0 (no upper bound): a_i y_i <= dmax + a_i (the bound of y_i in the smallest).
  if (upper_inf && d.dmax > kPreTinyCoef && d.dmax < kPreInf) {
    for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
      const int i = rec->colind[p];
      const double a = rec->colval[p];
      if (rec->rowcnt[i] <= 0 || std::fabs(a) <= kPreTinyCoef) continue;
      double &bound = a > 0.0 ? box.hi[i] : box.lo[i];
      const double old = bound;
      const double other = a > 0.0 ? box.lo[i] : box.hi[i];
      const double other_slack = a > 0.0 ? box.lo_slack[i] : box.hi_slack[i];
      const double v = safe_dual_bound(d.dmax, d.err, a, other, a > 0.0);
      if (!narrow(bound, v, a > 0.0)) continue;
      (a > 0.0 ? box.hi_slack[i] : box.lo_slack[i]) = d.slack / std::fabs(a) + other_slack;
      ++changes;
      if (d.dmin > -kPreInf) d.dmin += (old - bound) * a;
    }
  }
  // d <= 0 (no lower bound): a_i y_i >= dmin + a_i (the bound of y_i in the largest).
  if (lower_inf && d.dmin > -kPreInf && d.dmin < -kPreTinyCoef) {
    for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
      const int i = rec->colind[p];
      const double a = rec->colval[p];
      if (rec->rowcnt[i] <= 0 || std::fabs(a) <= kPreTinyCoef) continue;
      double &bound = a > 0.0 ? box.lo[i] : box.hi[i];
      const double other = a > 0.0 ? box.hi[i] : box.lo[i];
      const double other_slack = a > 0.0 ? box.hi_slack[i] : box.lo_slack[i];
      const double v = safe_dual_bound(d.dmin, d.err, a, other, a < 0.0);
      if (!narrow(bound, v, a < 0.0)) continue;
      (a > 0.0 ? box.lo_slack[i] : box.hi_slack[i]) = d.slack / std::fabs(a) + other_slack;
      ++changes;
    }
  }
  return changes;
}

// One sweep over the columns; *changes counts the dual bounds narrowed.
int sweep(Environment *env, PresolveRecord *rec, DualBox box, int *changes) {
  for (int j = 0; j < rec->ncols; ++j) {
    if (!dual_column(rec, j)) continue;
    const CostRange d = reduced_cost_range(rec, box, j);
    const bool lower_inf = pre_inf_lower(rec->lb[j]);
    const bool upper_inf = pre_inf_upper(rec->ub[j]);
    int st = 0;
    // A sign of the reduced cost counts only beyond the tolerance and its
    // error; as a proof that the problem is unbounded, beyond the tolerance
    // relative to the size of its terms, and its slack as well.
    const double sure = rec->opt_tol + d.err;
    const double proven = pre_cost_tol(rec, j, d.size) + d.err + d.slack;
    if ((d.dmin > proven && lower_inf) || (d.dmax < -proven && upper_inf)) {
      if (presolve_diagnostics_on(env)) {
        ZLVmsg(env->results_channel, "Primal unbounded due to dual bounds, variable '%.255s'.\n",
               pre_column_name(env, rec, j));
      }
      return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
    }
    // (An infinite bound here means the proof fell short by the slack: the
    // column stays.)
    if (d.dmin > sure) {
      if (!lower_inf && pre_bound_fix_accurate(rec, j, false)) {
        st = presolve_fix_at_bound(env, rec, j, false);
      }
    } else if (d.dmax < -sure) {
      if (!upper_inf && pre_bound_fix_accurate(rec, j, true)) {
        st = presolve_fix_at_bound(env, rec, j, true);
      }
    } else if (rec->colcnt[j] > 1) {
      *changes += narrow_rows(rec, box, j, d);
    }
    if (st != 0) return st;
  }
  return 0;
}

}  // namespace

int presolve_dual_bounds(Environment *env, PresolveRecord *rec) {
  const int m = rec->nrows > 0 ? rec->nrows : 1;
  DualBox box{mem_alloc_n<double>(m), mem_alloc_n<double>(m), mem_alloc_n<double>(m),
              mem_alloc_n<double>(m)};
  int st = box.lo && box.hi && box.lo_slack && box.hi_slack ? 0 : ZLV_ERR_NO_MEMORY;
  if (st == 0) initial_box(rec, box);
  for (int s = 0; st == 0 && s < kMaxSweeps; ++s) {
    int changes = 0;
    st = sweep(env, rec, box, &changes);
    if (changes == 0) break;
  }
  mem_free(box.lo);
  mem_free(box.hi);
  mem_free(box.lo_slack);
  mem_free(box.hi_slack);
  return st;
}

int presolve_dual_singletons(Environment *env, PresolveRecord *rec) {
  const bool minimize = rec->objsen > 0.0;
  for (int i = 0; i < rec->nrows; ++i) {
    const char s = rec->sense[i];
    // The signs of the caller's duals: those of a minimization, reversed for
    // a maximization.
    const bool nonneg = (s == 'G') == minimize;
    rec->dual_lb[i] = s == 'E' || !nonneg ? -kPreInf : 0.0;
    rec->dual_ub[i] = s == 'E' || nonneg ? kPreInf : 0.0;
  }
  if (!pre_dual_allowed(rec)) return 0;
  for (int j = 0; j < rec->ncols - rec->naux; ++j) {
    const double c = rec->obj[j];
    if (rec->colcnt[j] != 1 || c == 0.0) continue;
    const bool at_lower = rec->lb[j] == 0.0 && pre_inf_upper(rec->ub[j]);
    const bool at_upper = rec->ub[j] == 0.0 && pre_inf_lower(rec->lb[j]);
    if (!at_lower && !at_upper) continue;
    int i = 0;
    double a = 0.0;
    if (!presolve_column_entry(rec, j, &i, &a) || rec->rowcnt[i] <= 1) continue;
    // x >= 0, minimizing, a > 0: a y <= c, an upper bound; each change of
    // these three turns the side.
    const double y = c / a;
    const bool upper = ((at_lower ? 1 : 0) + (minimize ? 1 : 0) + (a > 0.0 ? 1 : 0)) % 2 == 1;
    int kind = at_lower ? PS_COLUMN_AT_LOWER : PS_COLUMN_AT_UPPER;
    double &bound = upper ? rec->dual_ub[i] : rec->dual_lb[i];
    if (upper ? y < bound : y > bound) {
      bound = y;
      kind = PS_DUAL_BOUND_COLUMN;
    }
    const int st =
        presolve_fix_column(env, rec, j, kind, 1, c, at_lower ? PRE_AT_LOWER : PRE_AT_UPPER);
    if (st != 0) return st;
  }
  return 0;
}
