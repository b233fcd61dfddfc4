// The node loop of a search on one thread.  Each iteration takes the
// current node: stopping limits, node LP solve (or a cutoff without one),
// classification, incumbent, node log, a cut round at fractional nodes (a
// cut found solves the same node again), branching, heuristics, children,
// then the choice of the next node and the move of the node LP to its
// bounds.  The loop ends when the tree is exhausted, a limit stops it or an
// error occurs; the nodes it holds outside the tree then go back into the
// tree and the current node stays with the search state for a resume.
#include "search/loop/seq_search.h"

#include <algorithm>
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/branch/branch.h"
#include "search/core/bound_list.h"
#include "search/core/node_bounds.h"
#include "search/heuristics/heuristic.h"
#include "search/hooks/cut_hooks.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/loop/par_search.h"
#include "search/loop/seq_loop.h"
#include "search/tree/node_log.h"
#include "search/tree/pack.h"
#include "zolva.h"

namespace {

constexpr int kShortLogInterval = 2;      // intervals up to this print elapsed lines every
constexpr int kShortElapsedEvery = 20;    // 20 nodes; longer ones every
constexpr int kElapsedPerInterval = 10;   // 10 intervals

bool is_error_code(int r) { return std::abs(r) >= 1000; }

void run_loop(SeqLoop &L) {
  for (;;) {
    seq_reset_iteration(L);
    const bool had_node = L.slots.current != nullptr;
    L.cuts_this_round = false;
    if (had_node) L.result = seq_node_steps(L);
    const bool ends = seq_end_iteration(L, had_node) != 0;
    const int st = seq_move_to_next(L);
    if (st && L.result == 0) L.result = st;
    seq_update_best_bound(L);
    seq_add_round_cuts(L);
    if (ends || L.result) return;
  }
}

}  // namespace

void seq_reset_iteration(SeqLoop &L) {
  node_status_init(&L.status);
  node_status_init(&L.failed);
  L.outcome = -1;
  L.children = 0;
  L.resolve = 0;
  L.observed = PseudoCostObservation{};
  L.new_incumbent = 0;
  L.incumbent_value = incumbent_objective(L.state->incumbent);
  L.created_count = 0;
  L.second_made = false;
  L.stats_taken = false;
  L.reencode = 0;
  L.open_set = -1;
  L.split = IntegralSplit{};
}

// The end of an iteration: the choice of the next node and the counters;
// 1 when the loop ends.
int seq_end_iteration(SeqLoop &L, bool had_node) {
  if (L.result == 0 && !had_node && tree_is_empty(L.state->tree)) return 1;
  if (L.result == 0 && L.observed.column >= 0)
    pseudocost_update(L.state, L.observed.column, L.observed.down, L.observed.up);
  const bool moving = L.result == 0 && !L.cuts_this_round;
  if (moving) choose_next_node(L.lp, L.mip, L.children, L.resolve, &L.slots);
  L.state->iterations += L.node_iters;
  if (L.result) {
    if (node_status_is_set(&L.failed)) L.state->node_status = L.failed;
    return 1;
  }
  if (!L.cuts_this_round) seq_take_cut_stats(L);
  int st = cut_hooks().sync_thread(L.state->pool, L.thread, L.nodelp);
  // Cuts another worker added join this node LP before the next node's
  // basis is installed: a node packed by that worker carries statuses for
  // their rows, which an LP without them cannot take.
  if (!st && moving) st = cut_hooks().add_to_lp(L.env, L.nodelp, L.state->pool, L.thread);
  if (!st && moving) {
    if (L.second_made) ++L.slots.outside;
    L.state->nodes_created += L.created_count;
    st = queue_and_select(L.env, L.lp, L.mip, L.children, &L.slots);
    if (!st && L.set->par->node_callback && L.slots.current)
      st = invoke_node_callback(L.env, &L.ctx, &L.slots, L.outcome, L.children);
    if (L.outcome == kNodeFractional) {
      if (L.slots.apply_needed && L.slots.held) L.reencode = 1;
    } else if (L.slots.held) {
      --L.slots.outside;
    }
    if (L.slots.current) L.set->node_number = ++L.state->nodes_processed;
    L.state->nodes_left = open_nodes(L);
  }
  L.result = st;
  return st ? 1 : 0;
}


// The node LP moves to the next node's bounds; the flags of the new node.
int seq_move_to_next(SeqLoop &L) {
  L.node_iters = 0;
  if (L.stats_taken) cut_count_log_line(L.out, L.stat_counts);
  if (L.result || L.cuts_this_round) return 0;
  int st = 0;
  SearchState *s = L.state;
  if (L.slots.apply_needed) {
    if (L.outcome == kNodeIntegral) {
      st = nodelp_set_bounds(L.env, L.nodelp, s->global_lb, s->global_ub);
      if (!st)
        st = apply_node_bounds(L.env, L.nodelp, L.mip, L.ctype, s->global_lb, s->global_ub,
                               {s->nodes_processed, s->iterations, s->root_iterations},
                               {L.slots.current, nullptr, 0});
    } else {
      st = apply_node_bounds(L.env, L.nodelp, L.mip, L.ctype, s->global_lb, s->global_ub,
                             {s->nodes_processed, s->iterations, s->root_iterations},
                             {L.slots.current, L.slots.held, L.reencode});
    }
    L.slots.apply_needed = 0;
  }
  if (L.children <= 0) node_free(&L.slots.held);
  seq_new_node_flags(L);
  return st;
}

void seq_update_best_bound(SeqLoop &L) {
  double b = tree_best(L.state);
  if (L.slots.current) b = std::min(b, L.slots.current->bound);
  L.state->best_bound = held_bounds(L, b);
}

void seq_add_round_cuts(SeqLoop &L) {
  if (L.result || !L.cuts_this_round) return;
  const int added = cut_hooks().add_to_lp(L.env, L.nodelp, L.state->pool, L.thread);
  if (added) L.result = added;
}

void seq_return_nodes(SeqLoop &L) {
  NodeSlots &s = L.slots;
  Node **pending[kNodeQueueMax + 3] = {&s.second, &s.held, &s.alternative};
  int n = 3;
  for (int k = 0; k < s.queue.len; ++k) pending[n++] = &s.queue.node[k];
  s.queue.len = 0;
  const int r = std::abs(L.result);
  if (r != 2052) {
    int st = search_pack_open_node(L.env, L.lp, s.current);
    for (int k = n - 1; k >= 0 && !st; --k) {
      Node **p = pending[k];
      if (!*p) continue;
      st = search_pack_open_node(L.env, L.lp, *p);
      if (!st) st = tree_insert(L.env, L.state, p, node_estimate(L.state, *p));
    }
    if (st && !is_error_code(L.result)) L.result = st;
  }
  if (is_error_code(L.result))
    for (int k = 0; k < n; ++k) node_free(pending[k]);
}


int search_pack_open_node(Environment *env, Problem *lp, Node *node) {
  if (!node || node->kind != 'F') return 0;
  const BoundList *b = lp->mip->settings->bounds;
  return node_encode(env, lp->nodelp, lp->mip, node, b ? b->cols : nullptr, b ? b->kinds : nullptr,
                     b ? b->values : nullptr, b ? b->len : 0);
}

void seq_loop_init(SeqLoop &L, Environment *env, Problem *orig, Problem *lp, int cut_loop,
                   int heuristic_mode) {
  L.env = env;
  L.out = env;
  L.orig = orig;
  L.lp = lp;
  L.nodelp = lp->nodelp;
  L.mip = lp->mip;
  L.state = lp->mip->search;
  L.set = lp->mip->settings;
  L.ctype = lp->data->ctype;
  L.cut_loop = cut_loop;
  L.heuristic_mode = heuristic_mode;
  L.t0 = elapsed_seconds(env);
  L.ctx = cbctx_for_search(env, orig, lp, L.thread);
  const int interval = L.set->par->log_interval > 0 ? L.set->par->log_interval : 1;
  L.elapsed_every = interval <= kShortLogInterval ? kShortElapsedEvery
                                                  : kElapsedPerInterval * interval;
  clear_sep(L);
  for (int &c : L.found) c = 0;
}

int sequential_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
                      int heuristic_mode) {
  SeqLoop L;
  seq_loop_init(L, env, orig, lp, cut_loop, heuristic_mode);
  L.set->sequence = L.state->next_sequence;
  L.set->sequence_step = 1;
  NodeSlots &s = L.slots;
  s.current = *root;
  *root = nullptr;
  incumbent_set_pending(L.state->incumbent, 0, &s.held, &s.alternative, &s.second, &s.outside);
  bndprop_reset_state(L.set);
  heur_reset_counters(L.set);
  s.outside = s.current ? 1 : 0;
  L.state->nodes_left = open_nodes(L);
  run_loop(L);
  // An exhausted tree proves the incumbent optimal: no open bound remains
  // below it.
  if (L.result == 0 && incumbent_has_solution(L.state->incumbent))
    L.state->best_bound = incumbent_objective(L.state->incumbent);
  L.state->nodes_left = open_nodes(L);
  L.state->next_sequence = L.set->sequence;
  if (run_mip(env)->mip_callback)
    run_mip(env)->mip_callback(env, &L.ctx, ZLV_CB_MIP, run_mip(env)->mip_callback_handle);
  seq_return_nodes(L);
  free_child_envs(env, lp);
  incumbent_set_pending(L.state->incumbent, 0, nullptr, nullptr, nullptr, nullptr);
  L.state->nodes_left = tree_node_count(L.state->tree) + (s.current ? 1 : 0);
  *root = s.current;
  return L.result;
}
