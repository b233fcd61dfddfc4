// ZLVchgprobtype: switching a problem between LP, MIP, relaxed MIP, fixed
// MIP, QP and zeroed QP.  Leaving the MIP family drops every MIP datum (the
// MipData, the cut sets, the derived problems and the type array); the
// relaxed and fixed MIP are views whose LP lives in the derived-problem
// slot, so returning to a MIP frees that LP and keeps the rest.
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "presolve/presolve.h"
#include "problem/cache.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/services.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "search/root/mip_driver.h"
#include "zolva.h"

namespace {

void say_freeing(Environment *env, const char *what) {
  if (lp_data_check_on(env)) ZLVmsg(env->warning_channel, "Freeing %s data.\n", what);
}

bool has_semicont(const Problem *lp) {
  const ProblemData *d = lp->data;
  for (int j = 0; d->ctype && j < d->ncols; ++j)
    if (d->ctype[j] == 'S' || d->ctype[j] == 'N') return true;
  return false;
}

// Drops the MIP data of a MIP-family problem; semi-continuous columns keep
// lower bound 0 when relax_semicont is set (the LP they become).
void drop_mip(Environment *env, Problem *lp, bool relax_semicont) {
  say_freeing(env, "MIP");
  pre_free(env, lp);
  lp_free_presolved(env, lp);
  mip_free_data(env, lp);
  ZLVfreeusercuts(env, lp);
  ZLVfreelazyconstraints(env, lp);
  if (relax_semicont && has_semicont(lp)) {
    semicont_relax_bounds(lp, lp);
    lp_invalidate(env, lp, CHG_BOUNDS);  // a solution may rest on the old lower bounds
  }
  lp_free_child(env, lp);
  ProblemData *d = lp->data;
  if (!lp_is_caller_memory(lp)) mem_free(d->ctype);
  d->ctype = nullptr;
  update_mip_column_count(lp);
}

void drop_qp(Environment *env, Problem *lp) {
  say_freeing(env, "QP");
  const bool was_qp = lp->probtype == ZLV_PROB_QP;
  qp_free(lp);
  if (was_qp) lp_invalidate(env, lp, CHG_DATA_COPIED);
}

int to_lp(Environment *env, Problem *lp) {
  if (lp_is_mip_family(lp)) drop_mip(env, lp, true);
  if (lp_is_qp_family(lp)) drop_qp(env, lp);
  update_mip_column_count(lp);
  return 0;
}

int to_mip(Environment *env, Problem *lp) {
  if (!lp_is_mip_family(lp)) {
    if (lp_is_caller_memory(lp)) return ZLV_ERR_NOT_MIP_TYPE;
    lp_invalidate(env, lp, CHG_PROBTYPE);
  }
  if (lp_is_qp_family(lp)) {
    drop_qp(env, lp);
    update_mip_column_count(lp);
  }
  const int st = mip_alloc_ctype(env, lp);
  if (st) return st;
  lp_free_presolved(env, lp);
  update_mip_column_count(lp);
  return 0;
}

// The relaxed (fixed) view built from the MIP in place of the view the
// problem has.  The new view is built from the MIP itself, so the problem
// is one while it is built; the old view is freed only when the new one is
// complete (its start going to the problem when that has none, as dropping
// a view does), and a failure leaves the type and the old view as they were.
int rebuild_view(Environment *env, Problem *lp, bool fixed) {
  Problem *old = lp->derived;
  const int old_type = lp->probtype;
  if (!lp->start && old && old->start && !mip_has_search_state(lp)) lp_copy_start(env, old, lp);
  lp->derived = nullptr;
  lp->probtype = ZLV_PROB_MIP;
  int st = mip_build_relaxed_lp(env, lp);
  if (!st && fixed) st = mip_build_fixed_lp(env, lp);
  if (!st && !fixed) {
    semicont_relax_bounds(lp, lp->derived);
    lp->probtype = ZLV_PROB_RELAXED_MIP;
  }
  Problem *dropped = st ? lp->derived : old;
  ZLVfreeprob(env, &dropped);
  if (st) {
    lp->derived = old;
    lp->probtype = old_type;
  }
  return st;
}

int to_relaxed(Environment *env, Problem *lp) {
  if (!lp_is_mip_family(lp)) return ZLV_ERR_NOT_MIP_TYPE;
  return rebuild_view(env, lp, false);
}

int to_fixed(Environment *env, Problem *lp) {
  if (!lp_is_mip_family(lp)) return ZLV_ERR_NOT_MIP_TYPE;
  if (!mip_fixed_lp_possible(lp)) return ZLV_ERR_NO_INT_SOLUTION;
  return rebuild_view(env, lp, true);
}

int to_qp(Environment *env, Problem *lp) {
  if (!lp_is_qp_family(lp) && lp_is_caller_memory(lp)) return ZLV_ERR_NOT_QP_TYPE;
  // Q comes first, so that a problem that cannot get one keeps its MIP data.
  if (!lp_has_qp_record(lp)) {
    const int st = qp_create_empty(env, lp);
    if (st) return st;
  }
  if (!lp_is_qp_family(lp)) pre_free(env, lp);
  if (lp_is_mip_family(lp)) drop_mip(env, lp, false);
  qp_set_probtype(lp);
  if (lp->probtype == ZLV_PROB_QP) lp_invalidate(env, lp, CHG_DATA_COPIED);
  return 0;
}

int to_zeroed_qp(Environment *env, Problem *lp) {
  if (!lp_is_qp_family(lp)) return ZLV_ERR_NOT_QP_TYPE;
  if (lp->probtype == ZLV_PROB_QP) lp_invalidate(env, lp, CHG_DATA_COPIED);
  lp->probtype = ZLV_PROB_ZEROED_QP;
  return 0;
}

}  // namespace

ZLV_EXPORT int ZLVchgprobtype(ZLVenv env, ZLVlp lp, int type) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_is_valid_in(env, lp) ? lp_flush_cache(env, lp) : ZLV_ERR_NO_PROBLEM;
  if (st || type == lp->probtype) return error_return(env, st);
  switch (type) {
    case ZLV_PROB_LP:
      st = to_lp(env, lp);
      break;
    case ZLV_PROB_MIP:
      st = to_mip(env, lp);
      break;
    case ZLV_PROB_RELAXED_MIP:
      st = to_relaxed(env, lp);
      break;
    case ZLV_PROB_FIXED_MIP:
      st = to_fixed(env, lp);
      break;
    case ZLV_PROB_QP:
      st = to_qp(env, lp);
      break;
    case ZLV_PROB_ZEROED_QP:
      st = to_zeroed_qp(env, lp);
      break;
    default:
      st = ZLV_ERR_UNKNOWN_PROBTYPE;
      break;
  }
  return error_return(env, st);
}
