// The rule for a pair of parallel columns: column j = r * column k on every
// live row.
//
// Along the direction (x_j, x_k) += (t, -r t) no row activity changes, and
// the objective (minimization form) changes by t r (c'_j - c'_k) with
// c'_j = sigma c_j / r and c'_k = sigma c_k.  Everything follows from that:
//   - proportional costs (c'_j = c'_k): only z = x_j + x_k / r matters.  The
//     pair becomes one column when both are boxed (kind 32, bounds added) or
//     when their single finite bounds leave z free (kind 24, j shifted onto
//     its bound and opened); otherwise a column that the other can always
//     make up for is fixed at a bound;
//   - dominated costs: the direction improves the objective one way.  When
//     nothing stops it the problem is unbounded; when one column's bound
//     stops it, that column is fixed there;
//   - with the implied bounds of both columns, a bound that the rows already
//     imply cannot stop the direction either: it is opened and the other
//     column is fixed at the bound the direction reaches.
// The replay of kinds 24 and 32 splits z again (kept column j, removed k,
// ratio r = j / k): the record holds which bound of each column z is
// measured from.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "env/channel.h"
#include "env/env.h"
#include "presolve/parallel.h"
#include "presolve/rounding.h"
#include "zolva.h"

namespace {

// Costs of at most this magnitude count as zero in the cost ratio.
constexpr double kZeroCost = 1e-10;
// Cost ratio and column ratio agreeing to this (relative) make the costs
// proportional.
constexpr double kProportionalTol = 1e-10;
// Integer columns merge only with a ratio within this of 1.
constexpr double kUnitRatioTol = 1e-8;
// Weighted costs differing by at least this make one integer column cheaper.
constexpr double kCheaperMargin = 1e-10;
// Status codes of the bounds in kind 24 and 32 records.
constexpr int kAtLowerCode = 0;
constexpr int kAtUpperCode = 2;

// One pair with everything the rule reads.
struct Pair {
  Environment *env;
  PresolveRecord *rec;
  int j;
  int k;
  double r;
  double cj;  // c'_j = sigma c_j / r
  double ck;  // c'_k = sigma c_k
  bool proportional;
  double cost_err;  // error of c'_j - c'_k and the optimality tolerance

  // Whether the costs differ by more than the tolerance and their error:
  // only then does the direction surely improve the objective.
  bool surely_apart() const { return std::fabs(cj - ck) > cost_err; }

  double lb(int c) const { return rec->lb[c]; }
  double ub(int c) const { return rec->ub[c]; }
  bool lo_fin(int c) const { return !pre_inf_lower(rec->lb[c]); }
  bool up_fin(int c) const { return !pre_inf_upper(rec->ub[c]); }
  int finite(int c) const { return (lo_fin(c) ? 1 : 0) + (up_fin(c) ? 1 : 0); }

  int fix(int c, bool upper) const {
    return presolve_fix_column(env, rec, c, upper ? PS_COLUMN_AT_UPPER : PS_COLUMN_AT_LOWER,
                               rec->colcnt[c], rec->obj[c], upper ? PRE_AT_UPPER : PRE_AT_LOWER);
  }

  // The pair's direction improves the objective without end: a feasible
  // problem is unbounded, but the problem may as well be infeasible.  Only
  // a pair with ratio 1 is a pair of duplicates.  (A generated name lives in
  // one buffer of the environment: the first is copied before the second.)
  int unbounded() const {
    if (presolve_diagnostics_on(env)) {
      const std::string first = pre_column_name(env, rec, j);
      ZLVmsg(env->results_channel,
             "%s columns %.255s and %.255s make problem unbounded or infeasible.\n",
             r == 1.0 ? "Duplicate" : "Parallel", first.c_str(), pre_column_name(env, rec, k));
    }
    return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  }
};

// Removes column c whose entries another column has absorbed.
void drop_merged_column(PresolveRecord *rec, int c) {
  // The integer-entry counts of a MIP's rows lose the column too, or a row
  // left with a continuous entry would pass for an all-integer row.
  const bool integer = pre_column_integer(rec, c) && rec->mip_row_int;
  pre_sums_column(rec, c, -1);
  for (int p = rec->colbeg[c]; p < rec->colend[c]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    --rec->rowcnt[i];
    if (integer) --rec->mip_row_int[i];
  }
  rec->colcnt[c] = -1;
  rec->obj[c] = 0.0;
  ++rec->cols_gone;
}

// Merges boxed column k into j (kind 32): z = x_j + x_k / r.  The replay
// splits z from j's upper and k's lower bound when r > 0 and from both lower
// bounds when r < 0 (the corner where z leaves one column at its bound).
int merge_boxed(PresolveRecord *rec, int j, int k, double r) {
  const bool pos = r > 0.0;
  const int st = presolve_push_pair(rec, r, PS_DUPLICATE_COLUMN_MERGED, j,
                                    pos ? kAtUpperCode : kAtLowerCode,
                                    pos ? rec->ub[j] : rec->lb[j], k, kAtLowerCode, rec->lb[k]);
  if (st != 0) return st;
  // The rows' activity bounds stay: a_j z spans what a_j x_j + a_k x_k did.
  // Their error sums take j's new bounds and errors (and lose k's below).
  pre_sums_column(rec, j, -1);
  const double add_lower = (pos ? rec->lb[k] : rec->ub[k]) / r;
  const double add_upper = (pos ? rec->ub[k] : rec->lb[k]) / r;
  const double add_lower_err = (pos ? pre_lb_err(rec, k) : pre_ub_err(rec, k)) / std::fabs(r);
  const double add_upper_err = (pos ? pre_ub_err(rec, k) : pre_lb_err(rec, k)) / std::fabs(r);
  if (rec->lb_err) {
    rec->lb_err[j] += add_lower_err + kRoundUnit * (std::fabs(rec->lb[j]) + std::fabs(add_lower));
    rec->ub_err[j] += add_upper_err + kRoundUnit * (std::fabs(rec->ub[j]) + std::fabs(add_upper));
    rec->lb_slack[j] += (pos ? pre_lb_slack(rec, k) : pre_ub_slack(rec, k)) / std::fabs(r);
    rec->ub_slack[j] += (pos ? pre_ub_slack(rec, k) : pre_lb_slack(rec, k)) / std::fabs(r);
  }
  rec->lb[j] += add_lower;
  rec->ub[j] += add_upper;
  pre_sums_column(rec, j, 1);
  drop_merged_column(rec, k);
  return 0;
}

// Merges two columns with one finite bound each that leave z free (kind 24):
// z = (x_j - b_j) + (x_k - b_k) / r, the kept column j shifted onto its
// bound b_j and that bound opened, k removed at b_k.  The replay gives z's
// part on j's open side (above a lower bound, below an upper one) to j and
// the rest to k.  j is the column with a lower bound where there is one.
int merge_open(Environment *env, PresolveRecord *rec, int j, int k, double r) {
  if (pre_inf_lower(rec->lb[j]) && !pre_inf_lower(rec->lb[k])) {
    std::swap(j, k);
    r = 1.0 / r;
  }
  const bool j_lower = !pre_inf_lower(rec->lb[j]);
  const bool k_lower = !pre_inf_lower(rec->lb[k]);
  const double bj = j_lower ? rec->lb[j] : rec->ub[j];
  const double bk = k_lower ? rec->lb[k] : rec->ub[k];
  int st = presolve_push_pair(rec, r, PS_DUPLICATE_COLUMN_OPEN, j,
                              j_lower ? kAtLowerCode : kAtUpperCode, bj, k,
                              k_lower ? kAtLowerCode : kAtUpperCode, bk);
  if (st == 0) st = presolve_remove_column(env, rec, k, k_lower ? PRE_AT_LOWER : PRE_AT_UPPER);
  if (st != 0) return st;
  // x_j = z + bj: the rows and the objective take the shift.
  const Doubt bjd = j_lower ? pre_lb_doubt(rec, j) : pre_ub_doubt(rec, j);
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    const double t = rec->colval[p] * bj;
    pre_rhs_changed(rec, i, rec->rhs[i], t, std::fabs(rec->colval[p]) * bjd.err,
                    std::fabs(rec->colval[p]) * bjd.slack);
    rec->rhs[i] -= t;
  }
  rec->objoffset += bj * rec->obj[j];
  presolve_open_bound(rec, j, !j_lower);
  return 0;
}

// ---- Cases by the number of finite bounds -----------------------------------------

int no_finite_bound(const Pair &q) {
  if (!q.proportional) return q.surely_apart() ? q.unbounded() : 0;
  return presolve_fix_column(q.env, q.rec, q.k, PS_EMPTY_FREE_COLUMN, q.rec->colcnt[q.k],
                             q.rec->obj[q.k], PRE_AT_ZERO);
}

int one_finite_bound(const Pair &q) {
  const int f = q.finite(q.j) == 1 ? q.j : q.k;
  const bool lower = q.lo_fin(f);
  if (!q.proportional) {
    const double cf = f == q.j ? q.cj : q.ck;
    const double co = f == q.j ? q.ck : q.cj;
    bool unbounded = lower ? cf < co : co < cf;
    if (q.r < 0.0 && f == q.j) unbounded = lower ? cf > co : co > cf;
    if (unbounded) return q.surely_apart() ? q.unbounded() : 0;
  }
  return q.fix(f, !lower);
}

// One column boxed, the other free.
int boxed_and_free(const Pair &q) {
  const int b = q.finite(q.j) == 2 ? q.j : q.k;
  bool upper = false;
  if (q.proportional) {
    upper = std::fabs(q.ub(b)) < std::fabs(q.lb(b));
  } else if (b == q.j) {
    upper = (q.r > 0.0 && q.cj < q.ck) || (q.r < 0.0 && q.ck < q.cj);
  } else {
    upper = q.ck < q.cj;
  }
  return q.fix(b, upper);
}

// One finite bound on each column; *fixed tells whether a column went.
int one_bound_each(const Pair &q, bool *fixed) {
  const bool j_lower = q.lo_fin(q.j);
  const bool k_lower = q.lo_fin(q.k);
  const double bj = j_lower ? q.lb(q.j) : q.ub(q.j);
  const double bk = k_lower ? q.lb(q.k) : q.ub(q.k);
  const bool z_free = (q.r > 0.0 && j_lower != k_lower) || (q.r < 0.0 && j_lower == k_lower);
  if (z_free) {
    if (q.proportional) {
      if (q.rec->prelinear == 0) return 0;
      const int before = q.rec->cols_gone;
      const int st = merge_open(q.env, q.rec, q.j, q.k, q.r);
      *fixed = q.rec->cols_gone != before;
      return st;
    }
    const double d = k_lower ? q.cj - q.ck : q.ck - q.cj;
    return d > q.cost_err ? q.unbounded() : 0;
  }
  double wj = q.cj;
  double wk = q.ck;
  if (q.proportional) {
    wj = q.cj * q.r * bj;
    wk = q.r * q.ck * bk;
  } else if (k_lower) {
    wj = -wj;
    wk = -wk;
  }
  const int c = wk < wj ? q.k : q.j;
  *fixed = true;
  return q.fix(c, !q.lo_fin(c));
}

// One column boxed, the other with one finite bound.
int three_finite_bounds(const Pair &q, bool *fixed) {
  const int cand = q.finite(q.k) == 2 ? q.k : q.j;
  const int other = cand == q.k ? q.j : q.k;
  double s = q.up_fin(other) ? -1.0 : 1.0;
  if (q.proportional) {
    *fixed = true;
    return q.fix(cand, s * q.r <= 0.0);
  }
  if (cand == q.k && q.r < 0.0) s = -s;
  const double cc = cand == q.j ? q.cj : q.ck;
  const double co = cand == q.j ? q.ck : q.cj;
  if (!(cc * s > co * s)) return 0;
  const bool upper = (q.r < 0.0 && q.lo_fin(other)) || (q.r > 0.0 && q.up_fin(other));
  *fixed = true;
  return q.fix(cand, upper);
}

// Dominated costs: a bound that the rows imply cannot stop the improving
// direction, so it is opened and the other column goes to the bound that the
// direction reaches.
int implied_step(const Pair &q) {
  double lj = 0.0, uj = 0.0, lk = 0.0, uk = 0.0;
  double lj_err = 0.0, uj_err = 0.0, lk_err = 0.0, uk_err = 0.0;
  presolve_column_implied_bounds(q.rec, q.j, 'C', &lj, &uj, &lj_err, &uj_err);
  presolve_column_implied_bounds(q.rec, q.k, 'C', &lk, &uk, &lk_err, &uk_err);
  // A bound counts as implied only with the implied one's error inside it.
  lj -= pre_beyond_tol(q.rec, lj_err, lj);
  uj += pre_beyond_tol(q.rec, uj_err, uj);
  lk -= pre_beyond_tol(q.rec, lk_err, lk);
  uk += pre_beyond_tol(q.rec, uk_err, uk);
  const bool pos = q.r > 0.0;
  PresolveRecord *rec = q.rec;
  const int j = q.j;
  const int k = q.k;
  if (q.cj > q.ck) {
    // The objective falls with j moving down (r > 0) or up (r < 0), k up.
    if ((pos ? q.lo_fin(j) : q.up_fin(j)) && uk <= q.ub(k)) {
      presolve_open_bound(rec, k, true);
      return q.fix(j, !pos);
    }
    if (q.up_fin(k) && (pos ? lj >= q.lb(j) : uj <= q.ub(j))) {
      presolve_open_bound(rec, j, !pos);
      return q.fix(k, true);
    }
    return 0;
  }
  // The objective falls with j moving up (r > 0) or down (r < 0), k down.
  if ((pos ? q.up_fin(j) : q.lo_fin(j)) && lk >= q.lb(k)) {
    presolve_open_bound(rec, k, false);
    return q.fix(j, pos);
  }
  if (q.lo_fin(k) && (pos ? uj <= q.ub(j) : lj >= q.lb(j))) {
    presolve_open_bound(rec, j, pos);
    return q.fix(k, false);
  }
  return 0;
}

// ---- Integer pairs --------------------------------------------------------------------

bool binary_or_integer(char t) { return t == 'B' || t == 'I' || t == 'b' || t == 'i'; }

// Two integer columns with ratio 1: the cheaper one takes the other's share
// when it has room, or the two merge when their costs are equal.
int integer_pair(const Pair &q, bool *handled) {
  PresolveRecord *rec = q.rec;
  if (!binary_or_integer(rec->ctype[q.j]) || !binary_or_integer(rec->ctype[q.k]) ||
      std::fabs(q.r - 1.0) >= kUnitRatioTol) {
    return 0;
  }
  const double wj = rec->objsen * rec->obj[q.j];
  const double wk = rec->objsen * rec->obj[q.k];
  const int keep = wj <= wk ? q.j : q.k;
  const int other = keep == q.j ? q.k : q.j;
  const double gap = std::fabs(wk - wj);
  if (gap >= kCheaperMargin && rec->lb[keep] >= 0.0 && rec->lb[other] >= 0.0) {
    bool room = pre_inf_upper(rec->ub[keep]);
    if (!room && pre_primal_allowed(rec)) {
      double il = 0.0, iu = 0.0;
      presolve_column_implied_bounds(rec, keep, rec->ctype[keep], &il, &iu);
      room = iu <= rec->ub[keep];
    }
    if (room) {
      *handled = true;
      return q.fix(other, false);
    }
  }
  if (gap < kCheaperMargin && rec->prelinear != 0 && q.finite(keep) == 2 &&
      q.finite(other) == 2) {
    *handled = true;
    const int st = merge_boxed(rec, keep, other, 1.0);
    if (st == 0 && (rec->ctype[keep] == 'B' || rec->ctype[keep] == 'b')) {
      rec->ctype[keep] = rec->ctype[keep] == 'B' ? 'I' : 'i';
    }
    return st;
  }
  return 0;
}

}  // namespace

void presolve_open_bound(PresolveRecord *rec, int j, bool upper) {
  presolve_apply_bound_change(rec, j, upper ? rec->lb[j] : -kPreInf,
                              upper ? kPreInf : rec->ub[j]);
}

int presolve_column_pair(Environment *env, PresolveRecord *rec, ParallelWork &work, int j, int k,
                         bool *handled) {
  *handled = false;
  if (pre_column_protected(rec, j) || pre_column_protected(rec, k)) return 0;
  // Members of an SOS set keep their own values: merging two would lose the
  // set's hold on each.
  if (pre_column_marked(rec, j) || pre_column_marked(rec, k)) return 0;
  double r = 0.0;
  if (!presolve_pair_ratio(rec, work, true, j, k, &r)) return 0;
  Pair q{env, rec, j, k, r, 0.0, 0.0, false, 0.0};
  if (rec->is_mip && (pre_column_integer(rec, j) || pre_column_integer(rec, k))) {
    return integer_pair(q, handled);
  }
  const double c_j = rec->obj[j];
  const double c_k = rec->obj[k];
  const bool big_j = std::fabs(c_j) > kZeroCost;
  const bool big_k = std::fabs(c_k) > kZeroCost;
  const double cost_ratio = big_j && big_k ? c_j / c_k : big_j == big_k ? r : 2.0 * r;
  const double large = std::max(cost_ratio, r);
  const double small = std::min(cost_ratio, r);
  q.proportional = cost_ratio * r >= 0.0 && std::fabs(1.0 - large / small) <= kProportionalTol;
  if (q.proportional) q.r = r = 0.5 * (cost_ratio + r);
  q.cj = rec->objsen * c_j / r;
  q.ck = rec->objsen * c_k;
  q.cost_err =
      (pre_cost_err(rec, j) + pre_cost_slack(rec, j) + kRoundUnit * std::fabs(c_j)) / std::fabs(r) +
      pre_cost_err(rec, k) + pre_cost_slack(rec, k) + kRoundUnit * std::fabs(c_k) +
      pre_cost_tol(rec, k, pre_cost_size(rec, j) / std::fabs(r));
  const int n = q.finite(j) + q.finite(k);
  const int before = rec->cols_gone;
  bool fixed = false;
  int st = 0;
  switch (n) {
    case 0:
      st = no_finite_bound(q);
      break;
    case 1:
      st = one_finite_bound(q);
      break;
    case 2:
      if (q.finite(j) == 2 || q.finite(k) == 2) {
        st = boxed_and_free(q);
      } else {
        st = one_bound_each(q, &fixed);
      }
      break;
    case 3:
      st = three_finite_bounds(q, &fixed);
      break;
    default:
      if (q.proportional && rec->prelinear != 0) st = merge_boxed(rec, j, k, r);
      break;
  }
  if (st == 0 && !q.proportional && !fixed && n >= 2 && rec->cols_gone == before &&
      pre_primal_allowed(rec)) {
    st = implied_step(q);
  }
  *handled = rec->cols_gone != before;
  return st;
}
