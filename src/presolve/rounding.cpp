// The error bounds of activities and fixings (presolve/rounding.h).
#include "presolve/rounding.h"

#include <algorithm>

namespace {

// The share of one entry (a, column k) in the error of an activity side:
// the error of the bound the side uses, and the term's magnitude for the
// rounding of the sum and for the side's largest term.
inline void activity_term_err(const PresolveRecord *rec, int k, double a, bool minimum, double *err,
                              double *slack, double *sum, double *largest) {
  const bool lower = (a > 0.0) == minimum;
  const double bound = lower ? rec->lb[k] : rec->ub[k];
  if (std::fabs(bound) >= kPreInf) return;
  *err += std::fabs(a) * (lower ? pre_lb_err(rec, k) : pre_ub_err(rec, k));
  *slack += std::fabs(a) * (lower ? pre_lb_slack(rec, k) : pre_ub_slack(rec, k));
  const double term = std::fabs(a * bound);
  *sum += term;
  *largest = std::max(*largest, term);
}

}  // namespace

ActivityError pre_activity_error(const PresolveRecord *rec, int i, bool minimum) {
  double err = pre_rhs_err(rec, i);
  double slack = pre_rhs_slack(rec, i);
  double sum = std::fabs(rec->rhs[i]);
  double largest = 0.0;
  int count = 0;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int k = rec->rowind[p];
    if (rec->colcnt[k] <= 0) continue;
    activity_term_err(rec, k, rec->rowval[p], minimum, &err, &slack, &sum, &largest);
    ++count;
  }
  return {err + kRoundUnit * (count + 2) * sum, slack, largest};
}

double pre_entries_activity_err(const PresolveRecord *rec, int i, const int *ind, const double *val,
                                int count, bool minimum) {
  double err = pre_rhs_err(rec, i);
  double slack = 0.0;
  double sum = std::fabs(rec->rhs[i]);
  double largest = 0.0;
  for (int p = 0; p < count; ++p) {
    activity_term_err(rec, ind[p], val[p], minimum, &err, &slack, &sum, &largest);
  }
  return err + kRoundUnit * (count + 2) * sum;
}

bool pre_fix_accurate(const PresolveRecord *rec, int j, double v, double err, int from) {
  if (err <= 0.0) return true;
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0 || i == from) continue;
    const double a = std::fabs(rec->colval[p]);
    const double tol = pre_row_tol(rec, i, a * std::fabs(v));
    if (err * a > kFixErrorShare * tol) return false;
  }
  return true;
}
