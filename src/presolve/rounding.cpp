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

// The error of a side from its sums (negative rounding of a kept sum that
// lost all its terms counts as 0) and the row's live entry count.
inline double side_error(const PresolveRecord *rec, int i, double err, double mag, int count) {
  return pre_rhs_err(rec, i) + std::max(err, 0.0) +
         kRoundUnit * (count + 2) * (std::fabs(rec->rhs[i]) + std::max(mag, 0.0));
}

}  // namespace

void pre_sums_column(PresolveRecord *rec, int j, int sign) {
  if (!rec->act_sums) return;
  pre_count_scan(rec, rec->colend[j] - rec->colbeg[j]);
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] > 0) pre_sums_entry(rec, i, j, rec->colval[p], sign);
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

void presolve_activity_sums(PresolveRecord *rec) {
  if (!rec->act_sums) return;
  std::fill(rec->act_sums, rec->act_sums + rec->nrows, ActivitySums{});
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] > 0) pre_sums_column(rec, j, 1);
  }
}

double pre_activity_err(const PresolveRecord *rec, int i, bool minimum) {
  const int count = std::max(rec->rowcnt[i], 0);
  const ActivitySums s = rec->act_sums ? rec->act_sums[i] : pre_fresh_sums(rec, i);
  return minimum ? side_error(rec, i, s.min_err, s.min_mag, count)
                 : side_error(rec, i, s.max_err, s.max_mag, count);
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
  pre_count_scan(rec, rec->colend[j] - rec->colbeg[j]);
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0 || i == from) continue;
    const double a = std::fabs(rec->colval[p]);
    const double tol = pre_row_tol(rec, i, a * std::fabs(v));
    if (err * a > kFixErrorShare * tol) return false;
  }
  return true;
}
