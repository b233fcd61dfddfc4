// How far the numbers that presolve computes may be from their exact values,
// and the tolerances its proofs of infeasibility and unboundedness use.
//
// The given model is exact by definition.  The reductions compute new
// numbers from it: a fixed column folded into its rows (b_i -= a_ij v), a
// column substituted out (b_i -= f b_r, c_k -= c_j a_rk / a_rj), a bound that
// a row implies for one of its columns ((b - activity of the others) / a_j).
// Each such step rounds, and a quotient by a small coefficient magnifies the
// rounding of its numerator: on a row whose entries span 1e-6 to 1e6, a
// right-hand side left from terms of 1e6 carries rounding of 1e-10, which a
// coefficient of 1e-6 turns into 1e-4 in the bound it implies.  Judged against
// an absolute tolerance, such a number proves an optimal model infeasible.
//
// The record therefore keeps an upper bound on the error of every number
// that reductions change:
//   rhs_err[i]           the working right-hand side of row i;
//   lb_err[j], ub_err[j] the working bounds of column j (0 for given ones);
//   cost_err[j]          the working cost of column j;
// and the size of the terms each right-hand side and cost was made of
// (rhs_size[i], cost_size[j]: the largest magnitude among the given number
// and everything folded or substituted into it).  Every reduction that
// changes a number adds the rounding of its own arithmetic (kRoundUnit times
// the magnitudes it combined) and the errors of the numbers it read, scaled
// as the arithmetic scales them.
//
// A row holds within the feasibility tolerance relative to the size of its
// terms, tf max(1, size), as the optimizers judge a scaled row, and a cost
// is zero within the optimality tolerance relative to its size.  A number
// derived from a row is exact for the exact row, but a point that meets the
// row only within its tolerance may lie farther off: by tf size / a_j in a
// column the row fixes, which a small a_j makes large (never beyond the
// column's bounds, though).  The record keeps that reach as well, the slack
// of every number (rhs_slack, lb_slack, ub_slack, cost_slack), carried like
// the errors.  A chain of exact deductions through small coefficients may
// prove a model infeasible that the optimizers solve within their
// tolerances; with the slacks counted it does not.
//
// The rules that follow:
//   - a proof that the model is infeasible or unbounded must hold beyond the
//     tolerance, the errors and the slacks of the numbers it rests on;
//   - a bound derived from a row is moved outward by its error where the
//     column's other rows would notice that error, so that it never cuts off
//     a point the exact row allows and those rows need;
//   - a column is fixed at a derived value only when the error of that value,
//     carried into each of the column's other rows, stays a small share of
//     that row's tolerance, and carried into the objective by its cost, a
//     small share of the cost's tolerance (pre_fix_accurate); otherwise the
//     rows would describe a different model than the one given, and the
//     objective a different value;
//   - a bound counts as implied by a row when it is implied up to the
//     tolerance; an error beyond that must be on the bound's side.
// On ordinary data every error is a few units of rounding and changes no
// decision.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "presolve/record.h"

// Rounding of one step (a product and a sum, each within half a unit of the
// last place) relative to the magnitudes it combines.
constexpr double kRoundUnit = DBL_EPSILON;
// A fixing may carry into the rows of its column at most this share of the
// feasibility tolerance as error.
constexpr double kFixErrorShare = 1e-2;
// An error of at most this share of a number's size (and of 1) is too small
// for any tolerance to notice: a bound is not moved for it, so that exact
// data give exact bounds.  The error is still counted.
constexpr double kNegligibleShare = 1e-12;

// Entry k of one of the record's error arrays; 0 when the record keeps none.
inline double pre_doubt_entry(const double *a, int k) { return a ? a[k] : 0.0; }
// Errors of column j's bounds, row i's right-hand side, column j's cost.
inline double pre_lb_err(const PresolveRecord *rec, int j) {
  return pre_doubt_entry(rec->lb_err, j);
}
inline double pre_ub_err(const PresolveRecord *rec, int j) {
  return pre_doubt_entry(rec->ub_err, j);
}
inline double pre_rhs_err(const PresolveRecord *rec, int i) {
  return pre_doubt_entry(rec->rhs_err, i);
}
inline double pre_cost_err(const PresolveRecord *rec, int j) {
  return pre_doubt_entry(rec->cost_err, j);
}
// Slacks of the same numbers (presolve proofs only).
inline double pre_lb_slack(const PresolveRecord *rec, int j) {
  return pre_doubt_entry(rec->lb_slack, j);
}
inline double pre_ub_slack(const PresolveRecord *rec, int j) {
  return pre_doubt_entry(rec->ub_slack, j);
}
inline double pre_rhs_slack(const PresolveRecord *rec, int i) {
  return pre_doubt_entry(rec->rhs_slack, i);
}
inline double pre_cost_slack(const PresolveRecord *rec, int j) {
  return pre_doubt_entry(rec->cost_slack, j);
}
// Size of the terms of row i's right-hand side (of column j's cost).
inline double pre_rhs_size(const PresolveRecord *rec, int i) {
  return rec->rhs_size ? rec->rhs_size[i] : std::fabs(rec->rhs[i]);
}
inline double pre_cost_size(const PresolveRecord *rec, int j) {
  return rec->cost_size ? rec->cost_size[j] : std::fabs(rec->obj[j]);
}
// The feasibility tolerance of row i with terms of at least the given size
// beside those of its right-hand side.
inline double pre_row_tol(const PresolveRecord *rec, int i, double size) {
  return rec->feas_tol * std::max({1.0, pre_rhs_size(rec, i), size});
}
// The optimality tolerance of column j's reduced cost with terms of at least
// the given size beside those of its cost.
inline double pre_cost_tol(const PresolveRecord *rec, int j, double size) {
  return rec->opt_tol * std::max({1.0, pre_cost_size(rec, j), size});
}
// How far a row within its tolerance, as an optimizer that scales it judges
// it, may move a number derived from it (its share in the slacks): the
// tolerance relative to the row's present terms and right-hand side alone.
// (The floor of 1 above is for the proofs, and would make a row of small
// terms reach far; the terms folded into the right-hand side are constants
// of the row, which an optimizer does not scale it by.)
inline double pre_row_reach(const PresolveRecord *rec, int i, double size) {
  return rec->feas_tol * std::max(std::fabs(rec->rhs[i]), size);
}
// Error and slack of the value a column leaves at (selector PRE_AT_LOWER,
// _UPPER, _ZERO).
inline double pre_value_err(const PresolveRecord *rec, int j, int selector) {
  if (selector == PRE_AT_LOWER) return pre_lb_err(rec, j);
  if (selector == PRE_AT_UPPER) return pre_ub_err(rec, j);
  return 0.0;
}
inline double pre_value_slack(const PresolveRecord *rec, int j, int selector) {
  if (selector == PRE_AT_LOWER) return pre_lb_slack(rec, j);
  if (selector == PRE_AT_UPPER) return pre_ub_slack(rec, j);
  return 0.0;
}

// Adds to the error and slack of row i's right-hand side after b_i -= t,
// where t (of error t_err and slack t_slack) was subtracted from the old
// value old_b.
inline void pre_rhs_changed(PresolveRecord *rec, int i, double old_b, double t, double t_err,
                            double t_slack) {
  if (!rec->rhs_err) return;
  rec->rhs_err[i] += t_err + kRoundUnit * (std::fabs(old_b) + std::fabs(t));
  rec->rhs_slack[i] += t_slack;
  rec->rhs_size[i] = std::max(rec->rhs_size[i], std::fabs(t));
}

// Sets the error and slack of column j's bounds after a change to new_lower
// and new_upper (those of lower and upper for the bounds that moved).
inline void pre_bounds_changed(PresolveRecord *rec, int j, double old_lower, double new_lower,
                               Doubt lower, double old_upper, double new_upper, Doubt upper) {
  if (!rec->lb_err) return;
  if (new_lower != old_lower) {
    const bool inf = pre_inf_lower(new_lower);
    rec->lb_err[j] = inf ? 0.0 : lower.err;
    rec->lb_slack[j] = inf ? 0.0 : lower.slack;
  }
  if (new_upper != old_upper) {
    const bool inf = pre_inf_upper(new_upper);
    rec->ub_err[j] = inf ? 0.0 : upper.err;
    rec->ub_slack[j] = inf ? 0.0 : upper.slack;
  }
}
inline Doubt pre_lb_doubt(const PresolveRecord *rec, int j) {
  return {pre_lb_err(rec, j), pre_lb_slack(rec, j)};
}
inline Doubt pre_ub_doubt(const PresolveRecord *rec, int j) {
  return {pre_ub_err(rec, j), pre_ub_slack(rec, j)};
}

// err, or 0 when it is within the feasibility tolerance of the number v:
// for the tests that a bound is implied by a row, where a bound implied to
// within the tolerance may go (the column then meets it within the
// tolerance).
inline double pre_beyond_tol(const PresolveRecord *rec, double err, double v) {
  return err <= rec->feas_tol * std::max(1.0, std::fabs(v)) ? 0.0 : err;
}
// v moved outward (up when upper, else down) by its error err, unless that
// error is negligible.
inline double pre_moved_out(double v, double err, bool upper) {
  if (err <= kNegligibleShare * std::max(1.0, std::fabs(v))) return v;
  return upper ? v + err : v - err;
}

// A bound v of an integer column, known to within err, rounded to the
// integers it admits: moved outward by its error and the tolerance tol
// before it is rounded inward.  A bound rounded from its computed value
// alone may pass an integer that the exact bound admits: on a row
// 0.1 x + 1e6 y = 6.3e9 a lower bound of 1e-5 for x, known to 1e-4, once
// rounded up to 1 and cut off the optimum at x = 0.  The rounded bound holds
// every integer point of the exact one, so its error is 0.
inline double pre_integer_lower(double v, double err, double tol) {
  return std::ceil(v - err - tol);
}
inline double pre_integer_upper(double v, double err, double tol) {
  return std::floor(v + err + tol);
}

// Error of the quotient (num) / a whose numerator carries num_err.
inline double pre_quotient_err(double num, double num_err, double a) {
  return (num_err + kRoundUnit * std::fabs(num)) / std::fabs(a);
}

// Adds to the error and slack of column k's cost after c_k -= h * a, where
// h = c_j / a_rj came from substituting column j (cost c_j with error cj_err,
// slack and tolerance cj_reach) out through row r: the row's dual h holds
// only within the tolerance of j's reduced cost, divided by a_rj.
inline void pre_cost_changed(PresolveRecord *rec, int k, double old_c, double cj, double cj_err,
                             double cj_reach, double a_rj, double a) {
  if (!rec->cost_err) return;
  const double ratio = std::fabs(a / a_rj);
  rec->cost_err[k] += ratio * (cj_err + kRoundUnit * std::fabs(cj)) +
                      kRoundUnit * (std::fabs(old_c) + ratio * std::fabs(cj));
  rec->cost_slack[k] += ratio * cj_reach;
  rec->cost_size[k] = std::max(rec->cost_size[k], ratio * std::fabs(cj));
}
// A slack of a value or bound v of a column whose bounds are lower and
// upper: no point lies outside the bounds, so the slack is at most the
// distance from v to the farther end of them; the bounds' own distance for
// a v between them, more for a v beyond one (whose slack the proofs weigh
// against that bound).
inline double pre_capped_slack(double slack, double v, double lower, double upper) {
  if (pre_inf_lower(lower) || pre_inf_upper(upper)) return slack;
  return std::min(slack, std::max({upper - lower, v - lower, upper - v, 0.0}));
}

// The slack and tolerance of column j's cost: how far it may be from zero in
// a reduced cost the optimizers accept.
inline double pre_cost_reach(const PresolveRecord *rec, int j) {
  return pre_cost_slack(rec, j) + rec->opt_tol * std::fabs(rec->obj[j]);
}

// ---- Errors of the activity bounds ------------------------------------------------
//
// The error of row i's finite activity bound (the minimum or the maximum)
// minus its right-hand side is
//   e_b + sum |a_ij| e_j + u (n + 2) (|b| + sum |a_ij b_j|)
// over the finite terms of the side (b_j the bound it uses, e_j that
// bound's error, e_b the right-hand side's, n the row's live entries, u
// the unit of rounding): the activity bounds are kept by updates, so the
// rounding of each term is counted once per live entry.  Reductions ask for
// it once per entry of a row (a column's implied bounds, a singleton's), so
// a pass over the row each time would cost the square of a dense row's
// length.  The two sums are kept beside the activity bounds instead
// (ActivitySums, presolve/record.h), with the care the activity bounds
// take: whatever changes a live entry, a bound, a bound's error or an
// entry's liveness moves them as it moves maxact and minact, and whatever
// recomputes the activity bounds recomputes them.  A kept sum may differ
// from a fresh one by a few units of rounding of its largest past terms, as
// a kept activity bound does: that rounding is counted too, in the drift
// each removal of a term adds (twice the unit of rounding times the side's
// magnitude before it), which lasts until the activity bound is recomputed.

// Adds (sign 1) or takes out (sign -1) the share of an entry a of a column
// with bounds [l, u] of errors l_err, u_err in a row's sums.
inline void pre_sums_share(ActivitySums &s, double a, double l, double u, double l_err,
                           double u_err, int sign) {
  const bool pos = a > 0.0;
  const double lo = pos ? l : u;
  const double hi = pos ? u : l;
  if (sign < 0) {
    if (std::fabs(lo) < kPreInf) s.min_drift += 2.0 * kRoundUnit * std::max(s.min_mag, 0.0);
    if (std::fabs(hi) < kPreInf) s.max_drift += 2.0 * kRoundUnit * std::max(s.max_mag, 0.0);
  }
  if (std::fabs(lo) < kPreInf) {
    s.min_err += sign * (std::fabs(a) * (pos ? l_err : u_err));
    s.min_mag += sign * std::fabs(a * lo);
  }
  if (std::fabs(hi) < kPreInf) {
    s.max_err += sign * (std::fabs(a) * (pos ? u_err : l_err));
    s.max_mag += sign * std::fabs(a * hi);
  }
  if (sign > 0 && a != 0.0) {
    const double reach = std::max({1.0, std::fabs(l) < kPreInf ? std::fabs(l) : 0.0,
                                   std::fabs(u) < kPreInf ? std::fabs(u) : 0.0});
    s.small_inv = std::max(s.small_inv, 1.0 / (std::fabs(a) * reach));
  }
}
// The same for entry a of column k in row i, from k's present bounds.
inline void pre_sums_entry(PresolveRecord *rec, int i, int k, double a, int sign) {
  if (!rec->act_sums) return;
  pre_sums_share(rec->act_sums[i], a, rec->lb[k], rec->ub[k], pre_lb_err(rec, k),
                 pre_ub_err(rec, k), sign);
}
// The same for every live entry of column j (working matrix).
void pre_sums_column(PresolveRecord *rec, int j, int sign);
// Row i's sums afresh from its live entries in the working matrix, or from
// the given entries (count of them, all live: the aggregator's lists).
// (presolve_activity_bounds recomputes every row's.)
void pre_sums_row(PresolveRecord *rec, int i);
void pre_sums_entries(PresolveRecord *rec, int i, const int *ind, const double *val, int count);
// Row i's sums from a fresh pass over its live entries, whether or not the
// record keeps them: for the checks of the kept ones.
ActivitySums pre_fresh_sums(const PresolveRecord *rec, int i);

// The error above of row i's minimum (minimum set) or maximum activity,
// from its kept sums (a fresh pass where the record keeps none).
inline double pre_activity_err(const PresolveRecord *rec, int i, bool minimum) {
  const ActivitySums s = rec->act_sums ? rec->act_sums[i] : pre_fresh_sums(rec, i);
  const double err = minimum ? s.min_err : s.max_err;
  const double mag = minimum ? s.min_mag : s.max_mag;
  const double drift = minimum ? s.min_drift : s.max_drift;
  // (A kept sum that lost all its terms may keep a negative rounding.)
  const int count = std::max(rec->rowcnt[i], 0);
  return pre_rhs_err(rec, i) + std::max(err, 0.0) + drift +
         kRoundUnit * (count + 2) * (std::fabs(rec->rhs[i]) + std::max(mag, 0.0));
}
// That error, the slacks of the right-hand side and of the bounds the side
// uses, and the size of the side's largest term (a pass over the row).
struct ActivityError {
  double err;
  double slack;  // the right-hand side's and the bounds' slacks
  double size;
};
ActivityError pre_activity_error(const PresolveRecord *rec, int i, bool minimum);
// Counts n entries visited by a scan of one row or column (PresolveRecord::scanned).
inline void pre_count_scan(const PresolveRecord *rec, int n) { rec->scanned += n; }
// Whether column j may be fixed at the value v of error err: the error,
// times the column's coefficient in each of its live rows (but the row
// `from` that gives the value, if any), is a small share of that row's
// tolerance, and times its cost a small share of the cost's.  An error
// beyond kNegligibleShare of v must also be a small share of the tolerance
// of each row's smallest term: the row's other columns take up what the
// fixing moved, and one of a small entry takes it up many times over.
bool pre_fix_accurate(const PresolveRecord *rec, int j, double v, double err, int from = -1);
// Whether column j may be fixed at its upper (lower) bound.
inline bool pre_bound_fix_accurate(const PresolveRecord *rec, int j, bool upper) {
  return upper ? pre_fix_accurate(rec, j, rec->ub[j], pre_ub_err(rec, j))
               : pre_fix_accurate(rec, j, rec->lb[j], pre_lb_err(rec, j));
}
