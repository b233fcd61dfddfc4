// The branch-and-cut search's answers to ZLVgetcallbackinfo, gathered from
// the search state, its incumbent and its cut pool.
#include "env/callback.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/hooks/cut_hooks.h"

// ---- MIP search -------------------------------------------------------------

int cbinfo_mip_answer(const MipProgress *mp, int code, void *result) {
  // The search holds objective values in minimization form, and multiplying by the sense turns
  // them back into the caller's. With sense -1, a stored incumbent of -42 is reported as 42.
  // Counts and progress values carry no sense and go out as they are.
  const double s = mp->objsen;
  const int *cuts = mp->cut_counts;
  switch (code) {
    case ZLV_CB_INFO_USER_PROBLEM:
      return cb_put_problem(result, mp->user_problem);
    case ZLV_CB_INFO_BEST_INTEGER:
      if (mp->has_incumbent) return cb_put_dbl(result, mp->incumbent_obj * s);
      // Without an incumbent the answer is the worst value in the caller's sense: plus ZLV_BIGREAL
      // when minimizing, minus ZLV_BIGREAL when maximizing.
      return cb_put_dbl(result, s >= 0.0 ? ZLV_BIGREAL : -ZLV_BIGREAL);
    case ZLV_CB_INFO_BEST_REMAINING:
      return cb_put_dbl(result, mp->best_remaining * s);
    case ZLV_CB_INFO_NODE_COUNT:
      return cb_put_int(result, mp->nodes_processed);
    case ZLV_CB_INFO_NODES_LEFT:
      return cb_put_int(result, mp->nodes_left);
    case ZLV_CB_INFO_MIP_ITERATIONS:
      return cb_put_int(result, mp->mip_iterations);
    case ZLV_CB_INFO_CUTOFF:
      return cb_put_dbl(result, mp->cutoff * s);
    case ZLV_CB_INFO_CLIQUE_COUNT:
      return cb_put_int(result, cuts[CB_CUT_CLIQUE]);
    case ZLV_CB_INFO_COVER_COUNT:
      return cb_put_int(result, cuts[CB_CUT_COVER]);
    case ZLV_CB_INFO_MIP_FEAS:
      return cb_put_int(result, mp->has_incumbent ? 1 : 0);
    case ZLV_CB_INFO_FLOWCOVER_COUNT:
      return cb_put_int(result, cuts[CB_CUT_FLOW_COVER]);
    case ZLV_CB_INFO_GUBCOVER_COUNT:
      return cb_put_int(result, cuts[CB_CUT_GUB_COVER]);
    case ZLV_CB_INFO_IMPLBD_COUNT:
      return cb_put_int(result, cuts[CB_CUT_IMPLIED_BOUND]);
    case ZLV_CB_INFO_PROBE_PHASE:
      return cb_put_int(result, mp->probe_phase);
    case ZLV_CB_INFO_PROBE_PROGRESS:
      return cb_put_dbl(result, mp->probe_progress);
    case ZLV_CB_INFO_FRACCUT_COUNT:
      return cb_put_int(result, cuts[CB_CUT_FRACTIONAL]);
    case ZLV_CB_INFO_FRACCUT_PROGRESS:
      return cb_put_dbl(result, mp->fraccut_progress);
    case ZLV_CB_INFO_DISJCUT_COUNT:
      return cb_put_int(result, cuts[CB_CUT_DISJUNCTIVE]);
    case ZLV_CB_INFO_DISJCUT_PROGRESS:
      return cb_put_dbl(result, mp->disjcut_progress);
    case ZLV_CB_INFO_FLOWPATH_COUNT:
      return cb_put_int(result, cuts[CB_CUT_FLOW_PATH]);
    case ZLV_CB_INFO_MIRCUT_COUNT:
      return cb_put_int(result, cuts[CB_CUT_MIR]);
    case ZLV_CB_INFO_FLOWMIR_PROGRESS:
      return cb_put_dbl(result, mp->flowmir_progress);
    case ZLV_CB_INFO_THREAD_INDEX:
      return cb_put_int(result, mp->thread_index);
    case ZLV_CB_INFO_THREAD_COUNT:
      return cb_put_int(result, mp->thread_count);
    default:
      // An unknown code leaves the result untouched.
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

// Each query takes a fresh snapshot: the context is flattened into a view, the search state is
// copied into sp, and both fill mp, from which cbinfo_mip_answer picks the one value asked for. A
// null context is refused before it is read.
int cbinfo_mip(CallbackContext *ctx, int code, void *result) {
  if (!ctx) return ZLV_ERR_CALLBACK;
  CallbackContextView view{};
  cbctx_view(ctx, &view);
  // The objective sense and the caller's problem come from the node LP, or
  // from the searched problem outside node solves.
  Problem *lp = view.nodelp ? view.nodelp : view.searched;
  // These checks must come before the snapshot, which reads through the search pointer and takes
  // the objective sense from lp's data.
  if (!view.search || !env_is_valid(view.env) || !lp || !lp->data) return ZLV_ERR_CALLBACK;

  SearchProgress sp{};
  search_cb_progress(view.search, &sp);
  MipProgress mp{};
  mp.objsen = lp->data->objsen;
  mp.user_problem = lp->self2;
  // A store can exist before it holds a solution, so has_incumbent is asked of the store and not
  // inferred from the pointer. With no store, mp keeps its zeroed has_incumbent and the cutoff
  // becomes ZLV_BIGREAL, which a maximizing caller sees as minus ZLV_BIGREAL.
  if (sp.incumbent) {
    mp.has_incumbent = incumbent_has_solution(sp.incumbent);
    mp.incumbent_obj = incumbent_objective(sp.incumbent);
    mp.cutoff = incumbent_reported_cutoff(sp.incumbent);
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
  // A cut pool's own counters take precedence over the counts in the snapshot. If the chosen
  // source is null, every slot reads 0.
  const int *counts = sp.cutpool ? cut_hooks().counters(sp.cutpool) : sp.cut_counts;
  for (int k = 0; k < CB_CUT_SLOTS; k++) mp.cut_counts[k] = counts ? counts[k] : 0;
  mp.thread_index = view.thread_index;
  // The thread count reported is the parameter's setting, not a tally of threads at work.
  mip_get_int_param(view.env, ZLV_PARAM_MIP_THREADS, &mp.thread_count);
  return cbinfo_mip_answer(&mp, code, result);
}

// The registered answerer ignores its environment argument because the context carries the calling
// thread's own.
void search_cb_register() {
  cb_answerer_register(ZLV_CB_MIP, ZLV_CB_MIP_INCUMBENT,
                       [](Environment *, void *cbdata, int, int code, void *result) {
                         // The cast relies on cbdata being the address of the CallbackContext that
                         // the invokers pass to the callback.
                         return cbinfo_mip(static_cast<CallbackContext *>(cbdata), code, result);
                       });
}
