// Presolve's answers to ZLVgetcallbackinfo: the counters of its reductions.
#include "env/callback.h"
#include "problem/problem.h"
#include "problem/valid.h"

int cbinfo_presolve_answer(const int counters[4], Problem *lp, int code, void *result) {
  switch (code) {
    case ZLV_CB_INFO_PRESOLVE_ROWS_GONE:
    case ZLV_CB_INFO_PRESOLVE_COLS_GONE:
    case ZLV_CB_INFO_PRESOLVE_AGGSUBST:
    case ZLV_CB_INFO_PRESOLVE_COEFFS:
      // The code's distance from ZLV_CB_INFO_PRESOLVE_ROWS_GONE is the array index, so a code one
      // above it reads counters[1]; the four codes must stay within 0 to 3 of it, in the array's
      // order.
      return cb_put_int(result, counters[code - ZLV_CB_INFO_PRESOLVE_ROWS_GONE]);
    case ZLV_CB_INFO_USER_PROBLEM:
      return cb_put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_presolve(Problem *lp, int code, void *result) {
  // The validity test comes first because the second test reads through lp; a problem with no
  // presolve record has no counters to report.
  if (!lp_is_valid(lp) || !lp->presolve) return ZLV_ERR_CALLBACK;
  int counters[4] = {0, 0, 0, 0};
  presolve_cb_counters(lp->presolve, counters);
  return cbinfo_presolve_answer(counters, lp, code, result);
}

void presolve_cb_register() {
  cb_answerer_register(ZLV_CB_PRESOLVE, ZLV_CB_PRESOLVE,
                       [](Environment *, void *cbdata, int, int code, void *result) {
                         // The cast is unchecked, so cbdata has to be the Problem pointer.
                         return cbinfo_presolve(static_cast<Problem *>(cbdata), code, result);
                       });
}
