// Integer rows of a MIP presolve: division by the gcd of the coefficients,
// rounding of the right-hand side, greedy fixing of covering rows, and
// coefficient reduction; with the small row helpers the MIP passes share.
#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <vector>

#include "env/env.h"
#include "env/channel.h"
#include "presolve/mip_reduce.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Two magnitudes are equal when their ratio differs from 1 by at most this.
constexpr double kEqualMagnitudes = 1e-13;
// gcd arguments at or above this are taken as 1.
constexpr double kGcdCap = 2100000000.0;

bool live_entry(const PresolveRecord *rec, int p) { return rec->colcnt[rec->rowind[p]] > 0; }

// What the scan of an all-integer row found.
struct IntRowScan {
  int largest_count = 0;  // largest live count among the row's columns
  bool integral = true;
  bool uniform = true;
  double first = 0.0;     // magnitude of the first entry
  double divisor = 1.0;
};

IntRowScan scan_integer_row(const PresolveRecord *rec, int i) {
  IntRowScan s;
  bool seen = false;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    if (!live_entry(rec, p)) continue;
    const double mag = std::fabs(rec->rowval[p]);
    s.largest_count = std::max(s.largest_count, rec->colcnt[rec->rowind[p]]);
    if (!pre_integral(mag)) s.integral = false;
    if (!seen) {
      s.first = mag;
      seen = true;
    } else if (std::fabs(mag / s.first - 1.0) > kEqualMagnitudes) {
      s.uniform = false;
    }
  }
  if (s.uniform) {
    s.divisor = s.first;
  } else if (s.integral) {
    double g = std::floor(s.first + kMipIntegralTol);
    long long d = g >= kGcdCap ? 1 : static_cast<long long>(g);
    for (int p = rec->rowbeg[i]; p < rec->rowend[i] && d > 1; ++p) {
      if (!live_entry(rec, p)) continue;
      const double mag = std::floor(std::fabs(rec->rowval[p]) + kMipIntegralTol);
      d = std::gcd(d, mag >= kGcdCap ? 1LL : static_cast<long long>(mag));
    }
    s.divisor = static_cast<double>(d);
  }
  return s;
}

void divide_row(PresolveRecord *rec, int i, double d) {
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    if (live_entry(rec, p)) pre_set_entry(rec, i, p, rec->rowval[p] / d);
  }
  rec->rhs[i] /= d;
  rec->maxact[i] /= d;
  rec->minact[i] /= d;
  // The kept bounds keep their drift, divided with them.
  const ActivitySums kept = rec->act_sums ? rec->act_sums[i] : ActivitySums{};
  pre_sums_row(rec, i);
  if (rec->act_sums) {
    rec->act_sums[i].min_drift = kept.min_drift / std::fabs(d);
    rec->act_sums[i].max_drift = kept.max_drift / std::fabs(d);
  }
}

// Greedy fixing of a row whose columns are all unit singletons at lower
// bound 0 with nonnegative costs: the cheapest columns take the right-hand
// side, the rest stay (or, for an equality, go to 0).
int greedy_fix_row(Environment *env, PresolveRecord *rec, int i) {
  std::vector<int> cols;
  std::vector<double> keys;
  double c = 0.0;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    if (!live_entry(rec, p)) continue;
    const int j = rec->rowind[p];
    const double a = rec->rowval[p];
    // The exchange between the row's columns knows only their costs: an SOS
    // member's value also decides which other members may be nonzero.
    if (pre_column_marked(rec, j)) return 0;
    if (c == 0.0) c = a > 0.0 ? 1.0 : -1.0;
    if (std::fabs(a - c) > kMipIntegralTol || rec->lb[j] != 0.0 || rec->objsen * rec->obj[j] < 0.0) {
      return 0;
    }
    cols.push_back(j);
    keys.push_back(rec->objsen * rec->obj[j]);
  }
  const char sense = rec->sense[i];
  const double rhs = rec->rhs[i];
  if (rec->maxinf[i] > 0 || rec->mininf[i] > 0 || !pre_integral(std::fabs(rhs)) || rhs * c < 0.0) {
    return 0;
  }
  const bool fits = c > 0.0 ? rec->minact[i] == 0.0 && rec->maxact[i] >= rhs && sense != 'L'
                            : rec->maxact[i] == 0.0 && rec->minact[i] <= rhs && sense != 'G';
  if (!fits) return 0;
  std::vector<int> order(cols.size());
  std::iota(order.begin(), order.end(), 0);
  sort_by_dbl_key(static_cast<int>(order.size()), keys.data(), order.data());
  size_t next = 0;
  for (; next < order.size() && std::floor(std::fabs(rec->rhs[i]) + kMipIntegralTol) > kMipIntegralTol;
       ++next) {
    const int j = cols[order[next]];
    const double v = std::min(std::floor(std::fabs(rec->rhs[i]) + kMipIntegralTol),
                              std::floor(kMipIntegralTol + std::fabs(rec->ub[j] / c)));
    presolve_apply_bound_change(rec, j, v, v);
    int st = mark_column_fixed(rec, j, v);
    if (st == 0) st = presolve_remove_column(env, rec, j, PRE_AT_UPPER);
    if (st != 0) return st;
  }
  for (; sense == 'E' && next < order.size(); ++next) {
    const int j = cols[order[next]];
    int st = mark_column_fixed(rec, j, rec->lb[j]);
    if (st == 0) st = presolve_remove_column(env, rec, j, PRE_AT_LOWER);
    if (st != 0) return st;
  }
  return 0;
}

int integer_row(Environment *env, PresolveRecord *rec, int i) {
  IntRowScan s = scan_integer_row(rec, i);
  if ((s.integral || s.uniform) && s.divisor > 1.0) divide_row(rec, i, s.divisor);
  // A uniform row divided by its magnitude has unit coefficients.
  if (s.uniform && s.divisor > 1.0) s.integral = true;
  if (s.integral) {
    const double r = rec->rhs[i];
    if (r - std::floor(r + rec->int_tol) > rec->int_tol) {
      if (rec->sense[i] == 'E') {
        if (presolve_diagnostics_on(env)) {
          ZLVmsg(env->results_channel, "Integer infeasible equality row '%.255s'.\n",
                 pre_row_name(env, rec, i));
        }
        return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
      }
      rec->rhs[i] = rec->sense[i] == 'L' ? std::floor(r) : std::ceil(r);
      ++rec->coefs_changed;
    }
  }
  if (pre_dual_allowed(rec) && s.uniform && s.largest_count == 1) return greedy_fix_row(env, rec, i);
  return 0;
}

// The excess of row i over its right-hand side that coefficient reduction
// may take off; 0 when the row does not qualify.
double coef_excess(const PresolveRecord *rec, int i) {
  const double margin = 100.0 * rec->feas_tol;
  if (rec->sense[i] == 'L' && rec->maxinf[i] == 0 && rec->maxact[i] - rec->rhs[i] > margin) {
    return rec->maxact[i] - rec->rhs[i];
  }
  if (rec->sense[i] == 'G' && rec->mininf[i] == 0 && rec->rhs[i] - rec->minact[i] > margin) {
    return rec->rhs[i] - rec->minact[i];
  }
  return 0.0;
}

// Reduces the integer coefficient at position best of row i, the largest
// of the row's that are left, to the row's excess; false when it does not
// exceed the excess (nor, then, does any smaller one).  The excess is taken
// up by the error of the activity bound it comes from: a coefficient below
// the exact excess would cut off the points with the column one step off
// its bound.
bool coef_reduce_entry(PresolveRecord *rec, int i, int best) {
  const double excess = coef_excess(rec, i);
  if (excess <= 0.0) return false;
  const bool integral = rec->coef_reduce != 2;
  if (integral && !pre_integral(excess)) return false;
  const double err = pre_activity_err(rec, i, rec->sense[i] == 'G');
  double d = pre_moved_out(excess, err, true);
  if (integral) d = std::ceil(d - kMipIntegralTol);
  const double a = rec->rowval[best];
  const double mag = std::fabs(a);
  if (mag <= d + 1e-10 * (mag + 1.0)) return false;
  const int j = rec->rowind[best];
  const double s = a > 0.0 ? 1.0 : -1.0;
  const double delta = a - s * d;
  const double l = rec->lb[j], u = rec->ub[j];
  double &at_u = a > 0.0 ? rec->maxact[i] : rec->minact[i];
  double &at_l = a > 0.0 ? rec->minact[i] : rec->maxact[i];
  if (!pre_inf_upper(u)) at_u -= delta * u;
  if (!pre_inf_lower(l)) at_l -= delta * l;
  const double row_sign = rec->sense[i] == 'L' ? 1.0 : -1.0;
  const double bound = row_sign * a > 0.0 ? u : l;
  if (bound != 0.0) {
    pre_rhs_changed(rec, i, rec->rhs[i], delta * bound, 0.0, 0.0);
    rec->rhs[i] -= delta * bound;
    rec->coefs_changed += 2;
  } else {
    rec->coefs_changed += 1;
  }
  pre_sums_entry(rec, i, j, a, -1);
  pre_set_entry(rec, i, best, s * d);
  pre_sums_entry(rec, i, j, s * d, 1);
  return true;
}

}  // namespace

void pre_count_integer_entries(PresolveRecord *rec) {
  for (int i = 0; i < rec->nrows; ++i) {
    int count = 0;
    for (int p = rec->rowbeg[i]; rec->rowcnt[i] > 0 && p < rec->rowend[i]; ++p) {
      if (live_entry(rec, p) && pre_column_integer(rec, rec->rowind[p])) ++count;
    }
    rec->mip_row_int[i] = count;
  }
}

void pre_set_entry(PresolveRecord *rec, int i, int p, double a) {
  rec->rowval[p] = a;
  const int j = rec->rowind[p];
  for (int q = rec->colbeg[j]; q < rec->colend[j]; ++q) {
    if (rec->colind[q] == i) rec->colval[q] = a;
  }
}

int pre_integer_rows(Environment *env, Problem *lp) {
  PresolveRecord *rec = lp->presolve;
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] <= 0 || rec->mip_row_int[i] != rec->rowcnt[i]) continue;
    const int st = integer_row(env, rec, i);
    if (st != 0) return st;
  }
  return 0;
}

int pre_coef_reduce(PresolveRecord *rec) try {
  std::vector<int> order;
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] <= 0 || rec->sense[i] == 'E' || coef_excess(rec, i) <= 0.0) continue;
    // The integer coefficients from the largest down (the first of equal
    // ones first), each reduced while it exceeds the excess, which the
    // reductions keep: one sort of the row instead of a pass over it for
    // each coefficient reduced.
    order.clear();
    pre_count_scan(rec, rec->rowend[i] - rec->rowbeg[i]);
    for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
      if (live_entry(rec, p) && pre_column_integer(rec, rec->rowind[p]) && rec->rowval[p] != 0.0) {
        order.push_back(p);
      }
    }
    std::stable_sort(order.begin(), order.end(), [rec](int p, int q) {
      return std::fabs(rec->rowval[p]) > std::fabs(rec->rowval[q]);
    });
    for (const int p : order) {
      if (!coef_reduce_entry(rec, i, p)) break;
    }
  }
  return 0;
} catch (const std::bad_alloc &) {
  return ZLV_ERR_NO_MEMORY;
}
