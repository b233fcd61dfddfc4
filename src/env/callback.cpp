// Callback registration and ZLVgetcallbackinfo with its per-algorithm getters.
// None of these functions goes through the error report: they print nothing.
#include "env/callback.h"

#include "env/env.h"
#include "env/param.h"
#include "factor/lu.h"
#include "mip/mip_param.h"
#include "network/net_param.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

// Phase objectives of the simplex runs (the infeasibility sum in phase 1,
// the objective value in phase 2), owned by the primal and dual simplex.
double sum_infeasibilities(Problem *lp, int run_terms, int phase);
double dual_infeas_sum(Problem *lp, int scaled, int phase);

namespace {

int put_int(void *result, int value) {
  *static_cast<int *>(result) = value;
  return 0;
}

int put_dbl(void *result, double value) {
  *static_cast<double *>(result) = value;
  return 0;
}

// The caller's problem is written as a full pointer.
int put_problem(void *result, Problem *lp) {
  *static_cast<ZLVlp *>(result) = lp;
  return 0;
}

// Where an environment keeps one kind of callback and its handle.
template <typename Fn>
struct CallbackSlot {
  Fn *callback;
  void **handle;
};

CallbackSlot<ZLVlpcbfunc> lp_callback_slot(Environment *env) {
  return {&env->general->lp_callback, &env->general->lp_callback_handle};
}

CallbackSlot<ZLVmipcbfunc> mip_callback_slot(Environment *env) {
  return {&env->mip->mip_callback, &env->mip->mip_callback_handle};
}

CallbackSlot<ZLVnetcbfunc> net_callback_slot(Environment *env) {
  return {&env->net->callback, &env->net->callback_handle};
}

// Stores a callback and its handle in the slot of a valid environment.
template <typename Fn>
int callback_store(Environment *env, Fn callback, void *handle,
                   CallbackSlot<Fn> (*slot_of)(Environment *)) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  const CallbackSlot<Fn> slot = slot_of(env);
  *slot.callback = callback;
  *slot.handle = handle;
  return 0;
}

// Reads a callback and its handle (either pointer may be null).
template <typename Fn>
int callback_fetch(Environment *env, Fn *callback_p, void **handle_p,
                   CallbackSlot<Fn> (*slot_of)(Environment *)) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  const CallbackSlot<Fn> slot = slot_of(env);
  if (callback_p) *callback_p = *slot.callback;
  if (handle_p) *handle_p = *slot.handle;
  return 0;
}

// Where-from codes with a getter: 1-7 and 101-111.
bool where_from_known(int where_from) {
  return (where_from >= ZLV_CB_PRIMAL && where_from <= ZLV_CB_PRESOLVE) ||
         (where_from >= ZLV_CB_MIP && where_from <= ZLV_CB_MIP_INCUMBENT);
}

}  // namespace

// ---- Progress measures ------------------------------------------------------

double cb_dual_infeas_measure(Problem *lp) {
  Solution *sol = lp->solution;
  PrimalSimplexState *ps = lp->primal;
  const int ncols = lp->data->ncols_slk;
  const bool stale = ps && ps->dj_stale == kSplxNone;
  const bool recompute = ps && (ps->partial != nullptr || stale);
  if (recompute && (sol->itcnt == 0 || stale) && lp->lu) {
    lu_btran(lp->lu, sol->cost_b, sol->pi);
  }
  double sum = 0.0;
  for (int j = 0; j < ncols; j++) {
    if (sol->cstat[j] == COL_BASIC) continue;
    double d = 0.0;
    if (recompute) {
      primal_reduced_cost(lp, j, &d, sol->pi);
    } else {
      d = sol->dj[j];
    }
    if (d < 0.0) sum -= d;
  }
  return sum;
}

double cb_primal_infeas_measure(Problem *lp) {
  const Solution *sol = lp->solution;
  const ProblemData *data = lp->data;
  double sum = 0.0;
  for (int i = 0; i < data->nrows; i++) {
    const int j = sol->head[i];
    const double x = sol->x_b[i];
    if (j < data->ncols_rng) {
      const double lb = data->lb[j], ub = data->ub[j];
      if (x < lb && x <= ub) {
        sum += lb - x;
      } else if (x > ub) {
        sum += x - ub;
      }
    } else if (x < 0.0) {
      sum -= x;
    }
  }
  return sum;
}

// ---- LP getters -------------------------------------------------------------

int cbinfo_primal(Problem *lp, int code, void *result) {
  if (!lp_is_valid(lp) || !lp->primal || !lp->solution) return ZLV_ERR_CALLBACK;
  Solution *sol = lp->solution;
  const int phase = lp->primal->phase;
  switch (code) {
    case ZLV_CB_INFO_PRIMAL_OBJ:
      return put_dbl(result, phase == 1 ? sum_infeasibilities(lp, 1, 2) : sol->objval);
    case ZLV_CB_INFO_PRIMAL_INFMEAS:
      if (phase == 1) {
        // In phase 1 the stored objective is the infeasibility sum; a negative
        // value marks it out of date.
        if (sol->objval < 0.0) sol->objval = sum_infeasibilities(lp, 1, 1);
        return put_dbl(result, sol->objval);
      }
      return put_dbl(result, sum_infeasibilities(lp, 1, 1));
    case ZLV_CB_INFO_DUAL_INFMEAS:
      if (!sol->cstat || !sol->dj || !sol->pi) return ZLV_ERR_CALLBACK;
      return put_dbl(result, cb_dual_infeas_measure(lp));
    case ZLV_CB_INFO_PRIMAL_FEAS:
      return put_int(result, phase - 1);
    case ZLV_CB_INFO_ITCOUNT:
      return put_int(result, sol->itcnt);
    case ZLV_CB_INFO_USER_PROBLEM:
      return put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_dual(Problem *lp, int code, void *result) {
  if (!lp_is_valid(lp) || !lp->dual || !lp->solution) return ZLV_ERR_CALLBACK;
  Solution *sol = lp->solution;
  const int phase = lp->dual->phase;
  switch (code) {
    case ZLV_CB_INFO_DUAL_OBJ:
      return put_dbl(result, phase == 1 ? sum_infeasibilities(lp, 1, 2) : sol->objval);
    case ZLV_CB_INFO_PRIMAL_INFMEAS:
      if (!sol->head || !sol->x_b) return ZLV_ERR_CALLBACK;
      return put_dbl(result, cb_primal_infeas_measure(lp));
    case ZLV_CB_INFO_DUAL_INFMEAS:
      if (phase == 1) {
        if (sol->objval < 0.0) sol->objval = dual_infeas_sum(lp, 1, 1);
        return put_dbl(result, sol->objval);
      }
      return put_dbl(result, dual_infeas_sum(lp, 1, 1));
    case ZLV_CB_INFO_DUAL_FEAS:
      return put_int(result, phase - 1);
    case ZLV_CB_INFO_ITCOUNT:
      return put_int(result, sol->itcnt);
    case ZLV_CB_INFO_USER_PROBLEM:
      return put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_crossover(Problem *lp, int where_from, int code, void *result) {
  if (!lp_is_valid(lp) || !lp->solution) return ZLV_ERR_CALLBACK;
  const Solution *sol = lp->solution;
  switch (code) {
    case ZLV_CB_INFO_PRIMAL_PUSHES:
      return put_int(result, sol->crossppush);
    case ZLV_CB_INFO_PRIMAL_EXCHANGES:
      return put_int(result, sol->crosspexch);
    case ZLV_CB_INFO_DUAL_PUSHES:
      return put_int(result, sol->crossdpush);
    case ZLV_CB_INFO_DUAL_EXCHANGES:
      return put_int(result, sol->crossdexch);
    case ZLV_CB_INFO_SUPERBASICS:
      return put_int(result,
                     where_from == ZLV_CB_PRIMAL_CROSSOVER ? sol->psb.length : sol->dsb.length);
    case ZLV_CB_INFO_USER_PROBLEM:
      return put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

// ---- Barrier, presolve, network ---------------------------------------------

int cbinfo_barrier_answer(const BarrierProgress *bp, Problem *lp, int code, void *result) {
  switch (code) {
    case ZLV_CB_INFO_PRIMAL_OBJ:
      return put_dbl(result, bp->primal_obj + bp->objoffset);
    case ZLV_CB_INFO_DUAL_OBJ:
      return put_dbl(result, bp->dual_obj + bp->objoffset);
    case ZLV_CB_INFO_PRIMAL_INFMEAS:
      return put_dbl(result, bp->primal_infeas[0] + bp->primal_infeas[1]);
    case ZLV_CB_INFO_DUAL_INFMEAS:
      return put_dbl(result, bp->dual_infeas);
    case ZLV_CB_INFO_PRIMAL_FEAS:
      return put_int(result, bp->primal_feas - 1);
    case ZLV_CB_INFO_DUAL_FEAS:
      return put_int(result, bp->dual_feas - 1);
    case ZLV_CB_INFO_ITCOUNT:
      return put_int(result, bp->iterations);
    case ZLV_CB_INFO_USER_PROBLEM:
      return put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_barrier(Problem *lp, int code, void *result) {
  if (!lp_is_valid(lp) || !lp->barrier) return ZLV_ERR_CALLBACK;
  BarrierProgress bp{};
  const int status = barrier_cb_progress(lp->barrier, &bp);
  if (status) return status;
  return cbinfo_barrier_answer(&bp, lp, code, result);
}

int cbinfo_presolve_answer(const int counters[4], Problem *lp, int code, void *result) {
  switch (code) {
    case ZLV_CB_INFO_PRESOLVE_ROWS_GONE:
    case ZLV_CB_INFO_PRESOLVE_COLS_GONE:
    case ZLV_CB_INFO_PRESOLVE_AGGSUBST:
    case ZLV_CB_INFO_PRESOLVE_COEFFS:
      return put_int(result, counters[code - ZLV_CB_INFO_PRESOLVE_ROWS_GONE]);
    case ZLV_CB_INFO_USER_PROBLEM:
      return put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_presolve(Problem *lp, int code, void *result) {
  if (!lp_is_valid(lp) || !lp->presolve) return ZLV_ERR_CALLBACK;
  int counters[4] = {0, 0, 0, 0};
  presolve_cb_counters(lp->presolve, counters);
  return cbinfo_presolve_answer(counters, lp, code, result);
}

int cbinfo_network_answer(const NetProgress *np, int display, int code, void *result) {
  switch (code) {
    case ZLV_CB_INFO_PRIMAL_OBJ:
      // As the network's own objective query reports it.
      return put_dbl(result, np->objsen * np->objval[display == 2 ? 1 : 0]);
    case ZLV_CB_INFO_PRIMAL_INFMEAS:
      return put_dbl(result, np->infeas);
    case ZLV_CB_INFO_PRIMAL_FEAS:
      return put_int(result, (np->status >= 6 && np->status <= 10) ? 1 : 0);
    case ZLV_CB_INFO_ITCOUNT:
      return put_int(result, np->iterations);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_network(Environment *env, NetProblem *net, int code, void *result) {
  if (!net || !net_has_solution(net)) return ZLV_ERR_CALLBACK;
  NetProgress np{};
  net_cb_progress(net, &np);
  int display = 0;
  net_get_int_param(env, ZLV_PARAM_NET_DISPLAY, &display);
  return cbinfo_network_answer(&np, display, code, result);
}

// ---- MIP search -------------------------------------------------------------

int cbinfo_mip_answer(const MipProgress *mp, int code, void *result) {
  const double s = mp->objsen;
  const int *cuts = mp->cut_counts;
  switch (code) {
    case ZLV_CB_INFO_USER_PROBLEM:
      return put_problem(result, mp->user_problem);
    case ZLV_CB_INFO_BEST_INTEGER:
      if (mp->has_incumbent) return put_dbl(result, mp->incumbent_obj * s);
      return put_dbl(result, s >= 0.0 ? ZLV_BIGREAL : -ZLV_BIGREAL);
    case ZLV_CB_INFO_BEST_REMAINING:
      return put_dbl(result, mp->best_remaining * s);
    case ZLV_CB_INFO_NODE_COUNT:
      return put_int(result, mp->nodes_processed);
    case ZLV_CB_INFO_NODES_LEFT:
      return put_int(result, mp->nodes_left);
    case ZLV_CB_INFO_MIP_ITERATIONS:
      return put_int(result, mp->mip_iterations);
    case ZLV_CB_INFO_CUTOFF:
      return put_dbl(result, mp->cutoff * s);
    case ZLV_CB_INFO_CLIQUE_COUNT:
      return put_int(result, cuts[CB_CUT_CLIQUE]);
    case ZLV_CB_INFO_COVER_COUNT:
      return put_int(result, cuts[CB_CUT_COVER]);
    case ZLV_CB_INFO_MIP_FEAS:
      return put_int(result, mp->has_incumbent ? 1 : 0);
    case ZLV_CB_INFO_FLOWCOVER_COUNT:
      return put_int(result, cuts[CB_CUT_FLOW_COVER]);
    case ZLV_CB_INFO_GUBCOVER_COUNT:
      return put_int(result, cuts[CB_CUT_GUB_COVER]);
    case ZLV_CB_INFO_IMPLBD_COUNT:
      return put_int(result, cuts[CB_CUT_IMPLIED_BOUND]);
    case ZLV_CB_INFO_PROBE_PHASE:
      return put_int(result, mp->probe_phase);
    case ZLV_CB_INFO_PROBE_PROGRESS:
      return put_dbl(result, mp->probe_progress);
    case ZLV_CB_INFO_FRACCUT_COUNT:
      return put_int(result, cuts[CB_CUT_FRACTIONAL]);
    case ZLV_CB_INFO_FRACCUT_PROGRESS:
      return put_dbl(result, mp->fraccut_progress);
    case ZLV_CB_INFO_DISJCUT_COUNT:
      return put_int(result, cuts[CB_CUT_DISJUNCTIVE]);
    case ZLV_CB_INFO_DISJCUT_PROGRESS:
      return put_dbl(result, mp->disjcut_progress);
    case ZLV_CB_INFO_FLOWPATH_COUNT:
      return put_int(result, cuts[CB_CUT_FLOW_PATH]);
    case ZLV_CB_INFO_MIRCUT_COUNT:
      return put_int(result, cuts[CB_CUT_MIR]);
    case ZLV_CB_INFO_FLOWMIR_PROGRESS:
      return put_dbl(result, mp->flowmir_progress);
    case ZLV_CB_INFO_THREAD_INDEX:
      return put_int(result, mp->thread_index);
    case ZLV_CB_INFO_THREAD_COUNT:
      return put_int(result, mp->thread_count);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_mip(CallbackContext *ctx, int code, void *result) {
  if (!ctx) return ZLV_ERR_CALLBACK;
  CallbackContextView view{};
  cbctx_view(ctx, &view);
  // The objective sense and the caller's problem come from the node LP, or
  // from the searched problem outside node solves.
  Problem *lp = view.nodelp ? view.nodelp : view.searched;
  if (!view.search || !env_is_valid(view.env) || !lp || !lp->data) return ZLV_ERR_CALLBACK;

  SearchProgress sp{};
  search_cb_progress(view.search, &sp);
  MipProgress mp{};
  mp.objsen = lp->data->objsen;
  mp.user_problem = lp->self2;
  if (sp.incumbent) {
    mp.has_incumbent = incumbent_has_solution(sp.incumbent);
    mp.incumbent_obj = incumbent_objective(sp.incumbent);
    mp.cutoff = incumbent_cutoff(sp.incumbent);
  } else {
    mp.cutoff = ZLV_BIGREAL;
  }
  mp.best_remaining = sp.best_remaining;
  mp.nodes_processed = sp.nodes_processed;
  mp.nodes_left = sp.nodes_left;
  mp.mip_iterations = sp.mip_iterations;
  mp.probe_phase = sp.probe_phase;
  mp.probe_progress = sp.probe_progress;
  mp.fraccut_progress = sp.fraccut_progress;
  mp.disjcut_progress = sp.disjcut_progress;
  mp.flowmir_progress = sp.flowmir_progress;
  const int *counts = sp.cutpool ? cutpool_counters(sp.cutpool) : sp.cut_counts;
  for (int k = 0; k < CB_CUT_SLOTS; k++) mp.cut_counts[k] = counts ? counts[k] : 0;
  mp.thread_index = view.thread_index;
  mip_get_int_param(view.env, ZLV_PARAM_MIP_THREADS, &mp.thread_count);
  return cbinfo_mip_answer(&mp, code, result);
}

// ---- Exported functions -----------------------------------------------------

extern "C" {

ZLV_EXPORT int ZLVsetlpcallbackfunc(ZLVenv env, ZLVlpcbfunc callback, void *cbhandle) {
  return callback_store(env, callback, cbhandle, lp_callback_slot);
}

ZLV_EXPORT int ZLVgetlpcallbackfunc(ZLVenv env, ZLVlpcbfunc *callback_p, void **cbhandle_p) {
  return callback_fetch(env, callback_p, cbhandle_p, lp_callback_slot);
}

ZLV_EXPORT int ZLVsetmipcallbackfunc(ZLVenv env, ZLVmipcbfunc callback, void *cbhandle) {
  return callback_store(env, callback, cbhandle, mip_callback_slot);
}

ZLV_EXPORT int ZLVgetmipcallbackfunc(ZLVenv env, ZLVmipcbfunc *callback_p, void **cbhandle_p) {
  return callback_fetch(env, callback_p, cbhandle_p, mip_callback_slot);
}

ZLV_EXPORT int ZLVsetnetcallbackfunc(ZLVenv env, ZLVnetcbfunc callback, void *cbhandle) {
  return callback_store(env, callback, cbhandle, net_callback_slot);
}

ZLV_EXPORT int ZLVgetnetcallbackfunc(ZLVenv env, ZLVnetcbfunc *callback_p, void **cbhandle_p) {
  return callback_fetch(env, callback_p, cbhandle_p, net_callback_slot);
}

ZLV_EXPORT int ZLVgetcallbackinfo(ZLVenv env, void *cbdata, int wherefrom, int whichinfo,
                                  void *result) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!where_from_known(wherefrom)) return ZLV_ERR_BAD_ARGUMENT;
  if (!result) return ZLV_ERR_NULL_POINTER;
  auto *lp = static_cast<Problem *>(cbdata);
  switch (wherefrom) {
    case ZLV_CB_PRIMAL:
      return cbinfo_primal(lp, whichinfo, result);
    case ZLV_CB_DUAL:
      return cbinfo_dual(lp, whichinfo, result);
    case ZLV_CB_NETWORK:
      return cbinfo_network(env, static_cast<NetProblem *>(cbdata), whichinfo, result);
    case ZLV_CB_PRIMAL_CROSSOVER:
    case ZLV_CB_DUAL_CROSSOVER:
      return cbinfo_crossover(lp, wherefrom, whichinfo, result);
    case ZLV_CB_BARRIER:
      return cbinfo_barrier(lp, whichinfo, result);
    case ZLV_CB_PRESOLVE:
      return cbinfo_presolve(lp, whichinfo, result);
    default:
      return cbinfo_mip(static_cast<CallbackContext *>(cbdata), whichinfo, result);
  }
}

}  // extern "C"
