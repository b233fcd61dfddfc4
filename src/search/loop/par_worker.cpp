// The node loop of one worker of the threaded search.  The worker runs the
// steps of the single-thread loop on its own child environment, node LP
// clone and settings copy.  It holds the search lock whenever it touches
// shared data (the search state, the tree, the incumbent store, the cut
// pool, the global bounds) and lets it go while it solves a node LP, runs
// the branching's trial LPs and the heuristics on its own node LP, and
// waits for nodes.  A worker that finds no node waits on the
// wake signal; the search ends when every running worker waits at once with
// an empty tree, or when one of them sets the stop flag.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "env/env.h"
#include "env/param.h"
#include "env/platform.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/bound_list.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/heuristics/heuristic.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/loop/par_search.h"
#include "search/loop/seq_search.h"
#include "search/tree/tree.h"

namespace {

constexpr int kIdleWaitMs = 50;   // an idle worker looks again at least this often
constexpr int kRealClock = 2;     // ZLV_PARAM_CLOCK_TYPE of wall-clock time
constexpr int kTreeLost = 2052;   // node storage failed: the tree is gone

// Lends the searched problem the worker's MIP data and node LP, so that
// the steps that reach them through the problem find the worker's own.
void lend(ParWorker *w) {
  if (!w->mip) return;
  w->shared->lp->mip = w->mip;
  w->shared->lp->nodelp = w->clone;
}

double peer_bound(const void *arg) {
  const auto *w = static_cast<const ParWorker *>(arg);
  const ParShared *sh = w->shared;
  double b = kSearchNone;
  for (int k = 0; k < sh->threads; ++k)
    if (k != w->index) b = std::min(b, sh->workers[k].best);
  return b;
}

int peer_outside(const void *arg) {
  const auto *w = static_cast<const ParWorker *>(arg);
  const ParShared *sh = w->shared;
  int n = 0;
  for (int k = 0; k < sh->threads; ++k)
    if (k != w->index) n += sh->workers[k].loop.slots.outside;
  return n;
}

void release(void *arg) { par_leave(static_cast<ParWorker *>(arg)); }
void reacquire(void *arg) { par_enter(static_cast<ParWorker *>(arg)); }

double own_best(const SeqLoop &L) {
  double b = kSearchNone;
  for (const Node *n : {L.slots.current, L.slots.held, L.slots.alternative, L.slots.second})
    if (n) b = std::min(b, n->bound);
  return b;
}

// The worker's first state: its clone, settings, loop and registrations.
int setup(ParWorker *w) {
  ParShared *sh = w->shared;
  int st = par_clone_for_thread(w);
  if (st) return st;
  lend(w);
  SeqLoop &L = w->loop;
  L.thread = w->index;
  w->threading = SeqThreading{w, release, reacquire, peer_bound, peer_outside};
  L.threading = &w->threading;
  seq_loop_init(L, w->env, sh->orig, sh->lp, sh->cut_loop, sh->heuristic_mode);
  L.set->threading = L.threading;
  L.out = sh->env;  // the node log lines go out under the search lock
  L.t0 = sh->clock_start;  // elapsed lines count from the start of the threads
  // Display level 5 runs the workers at level 3 (the caller's slot says so).
  w->params = *L.set->par;
  if (w->params.display == 5) w->params.display = 3;
  L.set->par = &w->params;
  L.set->sequence = w->sequence;
  L.set->sequence_step = sh->threads;
  run_own_general(w->env)->clock_type = kRealClock;  // the worker's run (par_worker_run)
  NodeSlots &s = L.slots;
  incumbent_set_pending(sh->state->incumbent, w->index, &s.held, &s.alternative, &s.second,
                        &s.outside);
  bndprop_reset_state(L.set);
  heur_reset_counters(L.set);
  w->bounds_current = 1;
  return 0;
}

// Waits for nodes; false when every worker waits (the search is done) or
// the stop flag is set.
bool wait_for_work(ParWorker *w) {
  ParShared *sh = w->shared;
  if (++sh->idle == sh->running) {
    sh->stop.store(1);
    plat_cond_wake_all(sh->wake);
    return false;
  }
  const double t0 = tick_seconds();
  while (!sh->stop.load() && tree_is_empty(sh->state->tree))
    plat_cond_wait(sh->wake, sh->lock, kIdleWaitMs);
  w->spin += tick_seconds() - t0;
  --sh->idle;
  lend(w);  // another worker held the problem while this one waited
  return !sh->stop.load();
}

// Wakes as many idle workers as the tree has nodes for them: waking them
// all for one node makes them queue at the lock only to find the tree empty
// again.
void wake_idle(ParShared *sh) {
  if (sh->idle == 0) return;
  const int nodes = tree_node_count(sh->state->tree);
  if (nodes >= sh->idle) {
    plat_cond_wake_all(sh->wake);
    return;
  }
  for (int k = 0; k < nodes; ++k) plat_cond_wake_one(sh->wake);
}

// A better solution of the worker's slot becomes the incumbent; the global
// bounds it fixes reach every worker's node LP before its next node.
void merge_incumbent(ParWorker *w) {
  ParShared *sh = w->shared;
  if (!incumbent_merge_threads(sh->state->incumbent, w->index)) return;
  for (int k = 0; k < sh->threads; ++k) sh->workers[k].bounds_current = 0;
}

// Loads the global bounds into the worker's node LP, and the bounds of the
// node it stays on.
int reload_bounds(ParWorker *w) {
  SeqLoop &L = w->loop;
  const SearchState *state = w->shared->state;
  w->bounds_current = 1;
  const int st = nodelp_set_bounds(w->env, w->clone, state->global_lb, state->global_ub);
  const BoundList *b = L.set->bounds;
  if (!st && L.slots.current && !L.slots.apply_needed && b->len > 0)
    node_lp_set_bounds(w->env, w->clone, b->len, b->cols, b->kinds, b->values);
  return st;
}

// One node (or the choice of one); false when the worker stops.
bool iterate(ParWorker *w) {
  ParShared *sh = w->shared;
  SeqLoop &L = w->loop;
  seq_reset_iteration(L);
  const bool had_node = L.slots.current != nullptr;
  L.cuts_this_round = false;
  if (had_node) L.result = seq_node_steps(L);
  const double t0 = tick_seconds();
  merge_incumbent(w);
  seq_end_iteration(L, had_node);
  if (!L.result && !w->bounds_current) L.result = reload_bounds(w);
  const int st = seq_move_to_next(L);
  if (st && L.result == 0) L.result = st;
  seq_update_best_bound(L);
  seq_add_round_cuts(L);
  w->best = own_best(L);
  sh->state->nodes_left = open_nodes(L);
  wake_idle(sh);
  w->critical += tick_seconds() - t0;
  return L.result == 0;
}

void loop(ParWorker *w) {
  ParShared *sh = w->shared;
  SeqLoop &L = w->loop;
  while (!sh->stop.load()) {
    if (!L.slots.current && tree_is_empty(sh->state->tree)) {
      if (!wait_for_work(w)) return;
      continue;
    }
    if (!iterate(w)) return;
  }
}

// The worker's result becomes the shared one (an error wins over a status)
// and stops the others.
void post_result(ParWorker *w, int r) {
  ParShared *sh = w->shared;
  if (!r) return;
  if (!is_error_code(sh->result) && (sh->result == 0 || is_error_code(r))) sh->result = r;
  sh->stop.store(1);
  plat_cond_wake_all(sh->wake);
}

// Every node the worker holds goes back into the tree (unless the tree is
// lost); then its registrations and its own data go.
void finish(ParWorker *w) {
  ParShared *sh = w->shared;
  SeqLoop &L = w->loop;
  if (w->mip) {
    if (!L.result && std::abs(sh->result) == kTreeLost) L.result = sh->result;
    seq_return_nodes(L);
    Node *&current = L.slots.current;
    if (current && std::abs(L.result) != kTreeLost) {
      int st = search_pack_open_node(L.env, sh->lp, current);
      if (!st) st = tree_insert(L.env, sh->state, &current, node_estimate(sh->state, current));
      if (st && !is_error_code(L.result)) L.result = st;
    }
    if (current && is_error_code(L.result)) node_free(&current);
    post_result(w, L.result);
    w->sequence = L.set->sequence;
    L.set->threading = nullptr;
    incumbent_set_pending(sh->state->incumbent, w->index, nullptr, nullptr, nullptr, nullptr);
  }
  w->best = kSearchNone;
  sh->lp->mip = sh->lp_mip;
  sh->lp->nodelp = sh->nodelp;
  par_free_thread_data(w);
}

}  // namespace

void par_enter(ParWorker *w) {
  const double t0 = tick_seconds();
  plat_lock_enter(w->shared->lock);
  w->critical += tick_seconds() - t0;
  lend(w);
}

void par_leave(ParWorker *w) { plat_lock_leave(w->shared->lock); }

void par_worker_run(ParWorker *w) {
  // The worker runs on options of its own in its clone environment, copied
  // from the search's when the clone was made; they end with the worker.
  RunScope run(w->env);
  par_enter(w);
  const int st = setup(w);
  if (st)
    post_result(w, st);
  else
    loop(w);  // it leaves with the stop flag set, or with a result that sets it
  finish(w);
  par_leave(w);
}
