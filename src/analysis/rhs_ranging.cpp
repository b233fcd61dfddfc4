// Right-hand-side ranging (ZLVrhssa): for each requested row the interval of
// right-hand-side values over which the final basis keeps every basic
// variable within its limits.  Moving b_i by t moves the basic values along
// B^-1 e_i, so one sparse solve and one ratio test answer each row.
#include <cmath>

#include "analysis/ranging.h"
#include "env/error.h"
#include "problem/solution.h"
#include "zolva.h"

extern "C" {

ZLV_EXPORT int ZLVrhssa(ZLVenv env, ZLVlp lp, int begin, int end, double *lower, double *upper) {
  int status = ranging_enter(env, &lp, lower && upper, RangingGate::kPrimal);
  if (status == 0) status = ranging_check_request(lp, begin, end, lp->data->nrows);
  PrimalRangeWork rw;
  if (status == 0) status = primal_range_work_init(env, lp, &rw);
  for (int i = begin; status == 0 && i <= end; ++i) {
    ranging_solve_unit_judged(lp, i, 1.0, &rw.w, &rw.judge);
    StepRange t = ranging_ratio_test(&rw.w, rw.x_b, rw.lim, RatioForm::kRhs, &rw.judge);
    wrong_signed_cap(rw, RatioForm::kRhs, &t);
    if (t.up < 0.0) t.up = 0.0;
    if (t.lo > 0.0) t.lo = 0.0;
    const double rhs = lp->data->rhs[i];
    const double lo = ranging_end(rhs, t.lo), up = ranging_end(rhs, t.up);
    const double f = ranging_row_factor(lp, i);
    lower[i - begin] = ranging_report_lower(lo, f);
    upper[i - begin] = ranging_report_upper(up, f);
  }
  return error_return(env, status);
}

}  // extern "C"
