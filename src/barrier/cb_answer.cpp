// The barrier's answers to ZLVgetcallbackinfo, from its iteration record.
#include "env/callback.h"
#include "problem/problem.h"
#include "problem/valid.h"

// Answers a barrier callback's information query with one value, chosen by code, from a snapshot
// of the current point. The registered lambda passes the callback data as the problem to
// cbinfo_barrier, which takes the snapshot and hands it on.
int cbinfo_barrier_answer(const BarrierProgress *bp, Problem *lp, int code, void *result) {
  switch (code) {
    case ZLV_CB_INFO_PRIMAL_OBJ:
      return cb_put_dbl(result, bp->primal_obj + bp->objoffset);
    case ZLV_CB_INFO_DUAL_OBJ:
      return cb_put_dbl(result, bp->dual_obj + bp->objoffset);
    case ZLV_CB_INFO_PRIMAL_INFMEAS:
      // Row residual plus upper-bound residual, so a violated upper bound counts as primal
      // infeasibility too.
      return cb_put_dbl(result, bp->primal_infeas[0] + bp->primal_infeas[1]);
    case ZLV_CB_INFO_DUAL_INFMEAS:
      return cb_put_dbl(result, bp->dual_infeas);
    case ZLV_CB_INFO_PRIMAL_FEAS:
      // The state is 2 when feasible and 1 when not, so the caller gets 1 or 0.
      return cb_put_int(result, bp->primal_feas - 1);
    case ZLV_CB_INFO_DUAL_FEAS:
      return cb_put_int(result, bp->dual_feas - 1);
    case ZLV_CB_INFO_ITCOUNT:
      return cb_put_int(result, bp->iterations);
    case ZLV_CB_INFO_USER_PROBLEM:
      return cb_put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_barrier(Problem *lp, int code, void *result) {
  // Validity is tested first because lp->barrier is read through the pointer.
  if (!lp_is_valid(lp) || !lp->barrier) return ZLV_ERR_CALLBACK;
  BarrierProgress bp{};
  const int status = barrier_cb_progress(lp->barrier, &bp);
  if (status) return status;
  return cbinfo_barrier_answer(&bp, lp, code, result);
}

void barrier_cb_register() {
  cb_answerer_register(ZLV_CB_BARRIER, ZLV_CB_BARRIER,
                       [](Environment *, void *cbdata, int, int code, void *result) {
                         return cbinfo_barrier(static_cast<Problem *>(cbdata), code, result);
                       });
}
