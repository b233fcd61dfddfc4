// The error bounds of activities and fixings (presolve/rounding.h).
#include "presolve/rounding.h"

#include <algorithm>

namespace {

// The share of one entry (a, column k) in the error of an activity side:
// the error of the bound the side uses, and the term's magnitude for the
// rounding of the sum.
inline void activity_term_err(const PresolveRecord *rec, int k, double a, bool minimum,
                              double *err, double *size) {
  const bool lower = (a > 0.0) == minimum;
  const double bound = lower ? rec->lb[k] : rec->ub[k];
  if (std::fabs(bound) >= kPreInf) return;
  *err += std::fabs(a) * (lower ? pre_lb_err(rec, k) : pre_ub_err(rec, k));
  *size += std::fabs(a * bound);
}

}  // namespace

double pre_activity_err(const PresolveRecord *rec, int i, bool minimum) {
  double err = pre_rhs_err(rec, i);
  double size = std::fabs(rec->rhs[i]);
  int count = 0;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int k = rec->rowind[p];
    if (rec->colcnt[k] <= 0) continue;
    activity_term_err(rec, k, rec->rowval[p], minimum, &err, &size);
    ++count;
  }
  return err + kRoundUnit * (count + 2) * size;
}

double pre_entries_activity_err(const PresolveRecord *rec, int i, const int *ind,
                                const double *val, int count, bool minimum) {
  double err = pre_rhs_err(rec, i);
  double size = std::fabs(rec->rhs[i]);
  for (int p = 0; p < count; ++p) activity_term_err(rec, ind[p], val[p], minimum, &err, &size);
  return err + kRoundUnit * (count + 2) * size;
}

bool pre_fix_accurate(const PresolveRecord *rec, int j, double err) {
  if (err <= 0.0) return true;
  double largest = 0.0;
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    if (rec->rowcnt[rec->colind[p]] > 0) largest = std::max(largest, std::fabs(rec->colval[p]));
  }
  return err * largest <= kFixErrorShare * rec->feas_tol;
}
