// The threaded search's frame: the worker records and node numbering, the
// root node into the tree, the child environments, the display overrides,
// the threads themselves, and afterwards the counters, the MIP callback,
// the timing report and the release of everything the threads used.
#include "search/loop/par_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "env/env.h"
#include "env/param.h"
#include "env/platform.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/callbacks/callback.h"
#include "search/core/bound_list.h"
#include "search/core/search.h"
#include "search/loop/seq_search.h"
#include "search/tree/node_log.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

constexpr int kRealClock = 2;      // ZLV_PARAM_CLOCK_TYPE of wall-clock time
constexpr int kQuietDisplay = 3;   // MIP display of a threaded run asked for level 5
constexpr int kFullDisplay = 5;

void thread_main(void *arg) {
  auto *w = static_cast<ParWorker *>(arg);
  par_worker_run(w);
  w->done.store(1);
}

// The root node goes into the tree, packed against the global bounds, and
// the node LP goes back to the global bounds that every clone starts from.
int root_into_tree(Environment *env, Problem *lp, Node **root) {
  SearchState *state = lp->mip->search;
  int st = 0;
  if (*root) {
    st = search_pack_open_node(env, lp, *root);
    if (!st) st = tree_insert(env, state, root, node_estimate(state, *root));
  }
  if (!st) st = nodelp_set_bounds(env, lp->nodelp, state->global_lb, state->global_ub);
  if (!st) lp->mip->settings->bounds->len = 0;
  return st;
}

void timing_report(Environment *env, const ParShared &sh, double parallel_time) {
  double critical = 0, spin = 0;
  for (int k = 0; k < sh.threads; ++k) {
    critical += sh.workers[k].critical;
    spin += sh.workers[k].spin;
  }
  ZLVchannel out = env->results_channel;
  ZLVmsgstr(out, "\nSequential (before b&b):\n");
  ZLVmsg(out,
         run_general(env)->clock_type == kRealClock ? "  Real     time             = %7.2f\n"
                                                : "  CPU      time             = %7.2f\n",
         sh.sequential_time);
  ZLVmsg(out, "Parallel b&b, %d threads:\n", sh.threads);
  ZLVmsg(out, "  Real     time             = %7.2f\n", parallel_time);
  ZLVmsg(out, "  Critical time (total)     = %7.2f\n", critical);
  ZLVmsg(out, "  Spin     time (average)   = %7.2f\n", spin / sh.threads);
  ZLVmsgstr(out, "                              -------\n");
  ZLVmsg(out, "Total (sequential+parallel) = %7.2f sec.\n", sh.sequential_time + parallel_time);
}

// The search on the workers once the tree holds the open nodes.
int run_workers(Environment *env, Problem *orig, Problem *lp, ParShared &sh) {
  SearchState *state = lp->mip->search;
  NodeWork *set = lp->mip->settings;
  const int before = state->nodes_processed;
  if (tree_is_empty(state->tree)) {
    state->best_bound = kSearchNone;
  } else {
    --state->nodes_processed;  // the worker that takes the first node counts it
    state->best_bound = state->tree->best_bound;
    if (set->par->display >= 2 && set->par->display <= 4 && !sh.cut_loop) node_log_header(env);
  }
  sh.sequential_time = elapsed_seconds(env) - set->par->start_time;
  sh.clock_start = tick_seconds();
  par_run_threads(&sh);
  // The nodes the workers still held when the search stopped went back into
  // the tree as they were; those that the incumbent found meanwhile cuts off
  // (another worker's incumbent prunes only the tree and its own nodes) are
  // no open nodes.
  if (incumbent_has_solution(state->incumbent)) {
    tree_prune(state->tree, incumbent_cutoff(state->incumbent));
    tree_update_best_bound(state->tree);
  }
  if (state->nodes_processed == before - 1) state->nodes_processed = before;
  for (int k = 0; k < sh.threads; ++k)
    state->next_sequence = std::max(state->next_sequence, sh.workers[k].sequence);
  const double parallel_time = tick_seconds() - sh.clock_start;
  const int r = sh.result;
  // A worker may stop on the gap while another still holds a node whose
  // bound lies above an incumbent found meanwhile: such a node would be
  // pruned, so the bound never exceeds the incumbent.
  if (incumbent_has_solution(state->incumbent))
    state->best_bound = std::min(state->best_bound, incumbent_objective(state->incumbent));
  if (!r) {
    state->nodes_left = tree_node_count(state->tree);
    // An exhausted tree proves the incumbent optimal.
    if (incumbent_has_solution(state->incumbent))
      state->best_bound = incumbent_objective(state->incumbent);
    if (run_mip(env)->mip_callback) {
      CallbackContext ctx = cbctx_for_search(env, orig, lp, 0);
      run_mip(env)->mip_callback(env, &ctx, ZLV_CB_MIP, run_mip(env)->mip_callback_handle);
    }
  }
  if (set->par->display >= 2) timing_report(env, sh, parallel_time);
  return r;
}

}  // namespace

void par_run_threads(ParShared *sh) {
  sh->lock = plat_lock_create();
  sh->wake = plat_cond_create();
  if (!sh->lock || !sh->wake) {
    sh->result = ZLV_ERR_NO_MEMORY;
  } else {
    // The workers wait at the lock until every thread that could start has.
    plat_lock_enter(sh->lock);
    sh->running = 1;
    sh->workers[0].started = 1;
    for (int k = 1; k < sh->threads; ++k) {
      ParWorker *w = &sh->workers[k];
      w->thread = plat_thread_start(thread_main, w);
      w->started = w->thread != nullptr;
      sh->running += w->started;
    }
    plat_lock_leave(sh->lock);
    par_worker_run(&sh->workers[0]);
    for (int k = 1; k < sh->threads; ++k)
      if (sh->workers[k].started) plat_thread_join(&sh->workers[k].thread);
  }
  plat_cond_destroy(&sh->wake);
  plat_lock_destroy(&sh->lock);
}

int parallel_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
                    int heuristic_mode) {
  SearchState *state = lp->mip->search;
  const int threads = std::max(run_mip(env)->mip_threads, 1);
  ParWorker *workers = new (std::nothrow) ParWorker[threads]();
  if (!workers) return ZLV_ERR_NO_MEMORY;
  ParShared sh{};
  sh.env = env;
  sh.orig = orig;
  sh.lp = lp;
  sh.state = state;
  sh.lp_mip = lp->mip;
  sh.nodelp = lp->nodelp;
  sh.threads = threads;
  sh.cut_loop = cut_loop;
  sh.heuristic_mode = heuristic_mode;
  sh.workers = workers;
  // Worker k numbers its nodes first, first + T, ...: no number is drawn twice.
  const int first = (state->next_sequence + threads - 1) / threads * threads;
  state->next_sequence = first;
  for (int k = 0; k < threads; ++k) {
    workers[k].shared = &sh;
    workers[k].index = k;
    workers[k].best = kSearchNone;
    workers[k].sequence = first + k;
  }
  int r = root_into_tree(env, lp, root);
  incumbent_publish_cutoff(state->incumbent);
  lp->mip->settings->log_header_pending = 0;
  if (!r && lp_is_scaled(lp->nodelp)) r = ZLVunscaleprob(env, lp->nodelp);
  free_child_envs(env, lp);
  if (!r) r = create_child_envs(env, threads);
  for (int k = 0; k < threads && !r; ++k) workers[k].env = env->clone_list[k];
  if (!r) {
    // At display level 5 the calling environment logs quietly while the
    // workers run (their node LPs log into the clone logs).
    RunScope threads_run(env);
    auto *mip = static_cast<MipParamBlock *>(threads_run.block(PARAM_GROUP_MIP));
    if (mip->mip_display == kFullDisplay) {
      mip->mip_display = kQuietDisplay;
      threads_run.general()->lp_display = 0;
      ZLVmsgstr(env->warning_channel,
                "Subproblem optimization logging appears only in clone logs.\n");
    }
    r = run_workers(env, orig, lp, sh);
  }
  free_child_envs(env, lp);
  delete[] workers;
  state->nodes_left = tree_node_count(state->tree);
  if (is_error_code(r))
    ZLVmsgstr(env->results_channel,
              "\nThere may be further error information in the clone logs.\n");
  return r;
}
