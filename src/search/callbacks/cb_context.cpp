// The callback context of a search loop, and what ZLVgetcallbackinfo reads
// of it and of the search state.
#include "env/callback.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/callbacks/callback.h"
#include "search/core/search.h"

// Bundles a search loop's pointers into a callback context and reads them back, with the search's
// progress, when a callback asks for information. The context borrows what it points to and
// captures lp's node LP at the time of the call, so lp needs its MIP data and problem data by
// then.
CallbackContext cbctx_for_search(Environment *env, Problem *orig, Problem *lp, int thread) {
  return CallbackContext{orig,       lp,      lp->mip->search, env,
                         lp->nodelp, lp->mip, lp->data->ctype, thread};
}

void cbctx_view(const CallbackContext *ctx, CallbackContextView *out) {
  *out = CallbackContextView{ctx->searched, ctx->search, ctx->env, ctx->nodelp, ctx->thread};
}

void search_cb_progress(const SearchState *search, SearchProgress *out) {
  *out = SearchProgress{};
  out->nodes_processed = search->nodes_processed;
  out->nodes_left = search->nodes_left;
  out->mip_iterations = search->iterations;
  // The bound is copied in minimization form; cbinfo_mip_answer applies the objective sense.
  out->best_remaining = search->best_bound;
  out->probe_phase = search->preprocess_phase;
  out->probe_progress = search->preprocess_fraction;
  out->fraccut_progress = search->gomory_progress;
  out->disjcut_progress = search->disjunctive_progress;
  out->flowmir_progress = search->flow_mir_progress;
  out->incumbent = search->incumbent;
  out->cutpool = search->pool;
}
