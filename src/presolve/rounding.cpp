// The error bounds of activities and fixings, and the sums the record keeps
// for them (presolve/rounding.h).
#include "presolve/rounding.h"

#include <algorithm>

namespace {

// The share of one entry (a, column k) in the slack and the largest term of
// an activity side.
inline void activity_term_slack(const PresolveRecord *rec, int k, double a, bool minimum,
                                double *slack, double *largest) {
  const bool lower = (a > 0.0) == minimum;
  const double bound = lower ? rec->lb[k] : rec->ub[k];
  if (std::fabs(bound) >= kPreInf) return;
  *slack += std::fabs(a) * (lower ? pre_lb_slack(rec, k) : pre_ub_slack(rec, k));
  *largest = std::max(*largest, std::fabs(a * bound));
}

}  // namespace

void pre_sums_column(PresolveRecord *rec, int j, int sign) {
  if (!rec->act_sums) return;
  const double l = rec->lb[j];
  const double u = rec->ub[j];
  const double l_err = pre_lb_err(rec, j);
  const double u_err = pre_ub_err(rec, j);
  pre_count_scan(rec, rec->colend[j] - rec->colbeg[j]);
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    pre_sums_share(rec->act_sums[i], rec->colval[p], l, u, l_err, u_err, sign);
  }
}

ActivitySums pre_fresh_sums(const PresolveRecord *rec, int i) {
  ActivitySums s{};
  pre_count_scan(rec, rec->rowend[i] - rec->rowbeg[i]);
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int k = rec->rowind[p];
    if (rec->colcnt[k] <= 0) continue;
    pre_sums_share(s, rec->rowval[p], rec->lb[k], rec->ub[k], pre_lb_err(rec, k),
                   pre_ub_err(rec, k), 1);
  }
  return s;
}

void pre_sums_row(PresolveRecord *rec, int i) {
  if (rec->act_sums) rec->act_sums[i] = pre_fresh_sums(rec, i);
}

void pre_sums_entries(PresolveRecord *rec, int i, const int *ind, const double *val, int count) {
  if (!rec->act_sums) return;
  ActivitySums &s = rec->act_sums[i];
  s = ActivitySums{};
  pre_count_scan(rec, count);
  for (int p = 0; p < count; ++p) pre_sums_entry(rec, i, ind[p], val[p], 1);
}

ActivityError pre_activity_error(const PresolveRecord *rec, int i, bool minimum) {
  double slack = pre_rhs_slack(rec, i);
  double largest = 0.0;
  pre_count_scan(rec, rec->rowend[i] - rec->rowbeg[i]);
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int k = rec->rowind[p];
    if (rec->colcnt[k] <= 0) continue;
    activity_term_slack(rec, k, rec->rowval[p], minimum, &slack, &largest);
  }
  return {pre_activity_err(rec, i, minimum), slack, largest};
}

bool pre_fix_accurate(const PresolveRecord *rec, int j, double v, double err, int from) {
  if (err <= 0.0) return true;
  // The objective moves by the cost times the error: a value of 0.127 known
  // to 9e-7, on a column of cost 2.4e5, lost 0.2 of it.
  const double c = std::fabs(rec->obj[j]);
  if (err * c > kFixErrorShare * pre_cost_tol(rec, j, c * std::fabs(v))) return false;
  // (A fixing 1e-10 off in a row of entries 1e5 moved a column of entry 4e-4
  // there by two units, to the other end of its integer range.)
  const bool negligible = err <= kNegligibleShare * std::max(1.0, std::fabs(v));
  pre_count_scan(rec, rec->colend[j] - rec->colbeg[j]);
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0 || i == from) continue;
    const double a = std::fabs(rec->colval[p]);
    const double tol = pre_row_tol(rec, i, a * std::fabs(v));
    if (err * a > kFixErrorShare * tol) return false;
    if (negligible) continue;
    const double small_inv = rec->act_sums ? rec->act_sums[i].small_inv
                                           : pre_fresh_sums(rec, i).small_inv;
    if (err * a * small_inv > kFixErrorShare * rec->feas_tol) return false;
  }
  return true;
}
