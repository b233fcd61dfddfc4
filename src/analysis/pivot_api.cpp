// Hand-driven pivots and basis tests: ZLVpivot (a pivot or bound change of
// the caller's choosing, a missing index chosen by a ratio test),
// ZLVsetphase2, and the feasibility checks ZLVcheckpfeas, ZLVcheckdfeas and
// ZLVchecksoln.  Each runs between the advanced simplex set-up and finish of
// the simplex: the set-up builds or reuses a factored basis with its values,
// the finish stores the result as the problem's solution and start.
#include "analysis/pivoting.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "problem/cache.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// The bound-change request t for the nonbasic internal column j: a structural
// or range column may go to a bound it has (other statuses pass unchecked),
// a slack only to its lower bound 0.
bool bound_change_legal(const ProblemData *d, int j, int t) {
  if (j >= d->ncols_rng) return t == COL_AT_LOWER;
  if (t == COL_AT_LOWER) return d->lbkind[j] != kBoundInfinite;
  if (t == COL_AT_UPPER) return d->ubkind[j] != kBoundInfinite;
  return true;
}

// The pivot on the set-up problem: e and l internal (2100000000 when not
// given), t the status for the leaving variable.
int pivot_worker(Environment *env, Problem *lp, int e, int l, int t) {
  const Solution *sol = lp->solution;
  if (e == l) {
    if (!bound_change_legal(lp->data, e, t)) return ZLV_ERR_ILLEGAL_PIVOT;
    return sol->cstat[e] == t ? 0 : adv_pivot_worker(env, lp, e, -1, t);
  }
  int position = kSplxNone;
  if (l != kSplxNone) {
    for (int k = 0; k < lp->data->nrows && position == kSplxNone; ++k) {
      if (sol->head[k] == l) position = k;
    }
    if (position == kSplxNone) return ZLV_ERR_ILLEGAL_PIVOT;
  }
  if (e != kSplxNone && sol->cstat[e] == COL_BASIC) return ZLV_ERR_ILLEGAL_PIVOT;
  return adv_pivot_worker(env, lp, e, position, t);
}

// One of the feasibility checks: the set-up with the states the scan needs,
// the scan's answer into *out, the finish.
template <typename Scan>
int feasibility_check(Environment *env, Problem *lp, int *out, int want_primal, int want_dual,
                      Scan scan) {
  int status = pivoting_enter(env, &lp, out != nullptr);
  if (status == 0) status = advanced_simplex_setup_fixed(env, lp, want_primal, want_dual);
  if (status == 0) {
    *out = scan(env, lp);
    status = advanced_simplex_finish(env, lp);
  }
  return error_return(env, pivoting_status(status));
}

}  // namespace

int pivoting_enter(Environment *env, Problem **lp_p, bool output_given) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  if (!output_given) return ZLV_ERR_NULL_POINTER;
  return lp_flush_cache(env, *lp_p);
}

int pivoting_status(int status) {
  if (status == kStatusNumericalTrouble) return ZLV_ERR_ILLEGAL_PIVOT;
  if (status == kStatusSingularRepaired) return ZLV_ERR_BASIS_SINGULAR;
  return status;
}

void pivoting_empty_list(Environment *env) {
  ZLVmsgstr(env->warning_channel, "Variable list empty.\n");
}

extern "C" {

ZLV_EXPORT int ZLVsetphase2(ZLVenv env, ZLVlp lp) {
  int status = pivoting_enter(env, &lp);
  if (status == 0) {
    // A fresh start from the problem's start basis.
    lp->solstat = 0;
    status = advanced_simplex_setup_fixed(env, lp, 1, 1);
  }
  if (status == 0) {
    lp->solstat = ZLV_STAT_USER_PIVOT_USED;
    status = advanced_simplex_finish(env, lp);
  }
  return error_return(env, pivoting_status(status));
}

ZLV_EXPORT int ZLVpivot(ZLVenv env, ZLVlp lp, int enter, int leave, int leavestat) {
  int status = pivoting_enter(env, &lp);
  if (status != 0) return error_return(env, status);
  if (!lp_has_simplex_solution(lp)) {
    status = ZLVsetphase2(env, lp);
    if (status != 0) return status;  // reported
  }
  const int m = lp->data->nrows, n = lp->data->ncols;
  const auto in_range = [&](int k) { return k == kSplxNone || (k >= -m && k < n); };
  if ((enter == kSplxNone && leave == kSplxNone) || !in_range(enter) || !in_range(leave)) {
    return error_return(env, ZLV_ERR_ILLEGAL_PIVOT);
  }
  const int l = adv_external_index(lp, leave);
  const int e = adv_external_index(lp, enter);
  if (e != kSplxNone && e != l && lp->solution->cstat[e] == COL_BASIC) {
    return error_return(env, ZLV_ERR_ILLEGAL_PIVOT);
  }
  status = advanced_simplex_setup_fixed(env, lp, 1, 1);
  if (status == 0) {
    lp->solstat = ZLV_STAT_USER_PIVOT_USED;
    status = pivot_worker(env, lp, e, l, leavestat);
    const int finish = advanced_simplex_finish(env, lp);
    if (finish != 0) status = finish;
  }
  // A failed pivot leaves the bound classification to be redone.
  if (status != 0 && lp->splx) lp->splx->bounds_done = 0;
  return error_return(env, pivoting_status(status));
}

ZLV_EXPORT int ZLVcheckpfeas(ZLVenv env, ZLVlp lp, int *infeas) {
  return feasibility_check(env, lp, infeas, 1, 0, adv_max_primal_infeas);
}

ZLV_EXPORT int ZLVcheckdfeas(ZLVenv env, ZLVlp lp, int *infeas) {
  return feasibility_check(env, lp, infeas, 0, 1, adv_max_dual_infeas);
}

ZLV_EXPORT int ZLVchecksoln(ZLVenv env, ZLVlp lp, int *lpstatus) {
  return feasibility_check(env, lp, lpstatus, 1, 1, adv_check_optimal);
}

}  // extern "C"
