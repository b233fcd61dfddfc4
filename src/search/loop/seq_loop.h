// The record that one run of the single-thread node loop carries from step
// to step, and the steps that its files share: the node's processing (steps
// 2 to 12 of an iteration) and the node cut round with its flags and
// statistics.
#pragma once

#include <algorithm>

#include "mip/mip_services.h"
#include "search/callbacks/callback.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/core/search_lock.h"
#include "search/nodelp/node_offer.h"
#include "search/tree/dive.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"

// Children one branch may make (a column or SOS branch makes two).
constexpr int kSeqMaxChildren = 8;

// The separation families of a node cut round, in round order.
enum SepFamily { SEP_USER, SEP_GUB, SEP_COVER, SEP_CLIQUE, SEP_IMPLIED, SEP_FLOW, SEP_PATH,
                 SEP_PURGED, SEP_COUNT };

// Everything one run of the loop carries from step to step.
struct SeqLoop {
  Environment *env;
  Environment *out;  // prints the node log: env, or the caller's for a worker
  Problem *orig, *lp, *nodelp;
  MipData *mip;
  SearchState *state;
  NodeWork *set;
  const char *ctype;
  int cut_loop, heuristic_mode;
  double t0;
  int elapsed_every;
  NodeSlots slots{};
  CallbackContext ctx{};  // what the callbacks of this loop receive
  int result = 0;
  // Per iteration.
  NodeStatus status, failed;
  int outcome, children, resolve, new_incumbent;
  int node_iters = 0;  // reset after each iteration's bookkeeping
  PseudoCostObservation observed;
  double incumbent_value;
  int created_count;
  Node *created[kSeqMaxChildren];
  bool second_made;
  // Per node: families still separated, and the cuts of the last round.
  bool sep[SEP_COUNT];
  int found[SEP_COUNT + 1];  // the flow family counts flow covers and MIR apart
  bool cuts_this_round;
  bool stats_taken;
  int stat_counts[CUT_TYPE_COUNT];
  int reencode;
  int thread = 0;  // the worker's index in the cut pool and incumbent store
  const SeqThreading *threading = nullptr;
  // An unbounded node LP with a set left open: the set and split to branch on.
  int open_set, open_split;
  // An exactly integral node whose point fell short of its bound: the split
  // it asks for (search/nodelp/node_offer.h).
  IntegralSplit split;
};


inline double cutoff_of(const SeqLoop &L) { return incumbent_cutoff(L.state->incumbent); }

inline bool any_sep(const SeqLoop &L) {
  for (bool b : L.sep)
    if (b) return true;
  return false;
}

inline void clear_sep(SeqLoop &L) {
  for (bool &b : L.sep) b = false;
}

inline int round_cut_total(const SeqLoop &L) {
  int n = 0;
  for (int c : L.found) n += c;
  return n;
}

inline double held_bounds(const SeqLoop &L, double b) {
  if (L.slots.held) b = std::min(b, L.slots.held->bound);
  if (L.slots.alternative) b = std::min(b, L.slots.alternative->bound);
  if (L.threading) b = std::min(b, L.threading->peer_bound(L.threading->worker));
  return b;
}

inline double tree_best(const SearchState *state) {
  return state->tree ? state->tree->best_bound : kSearchNone;
}

inline int open_nodes(const SeqLoop &L) {
  const int others = L.threading ? L.threading->peer_outside(L.threading->worker) : 0;
  return tree_node_count(L.state->tree) + L.slots.outside + others;
}

// The loop's fields for a run on lp (its node LP, MIP data and settings)
// with the callback context of L.thread.
void seq_loop_init(SeqLoop &L, Environment *env, Problem *orig, Problem *lp, int cut_loop,
                   int heuristic_mode);
// The steps of one iteration, in this order: the per-iteration values; the
// node (seq_node_steps); the choice of the next node and the counters (1
// when the loop ends); the move of the node LP to the next node; the best
// bound; the cuts of the round into the node LP.
void seq_reset_iteration(SeqLoop &L);
int seq_end_iteration(SeqLoop &L, bool had_node);
int seq_move_to_next(SeqLoop &L);
void seq_update_best_bound(SeqLoop &L);
void seq_add_round_cuts(SeqLoop &L);
// After the loop: every node held outside the tree goes back into it.
void seq_return_nodes(SeqLoop &L);

// The processing of the current node: limits, solve, classification,
// incumbent, log, cut round, branching, heuristics and children.  0 or the
// status that ends the loop.
int seq_node_steps(SeqLoop &L);
// The cut round of a fractional node; *cut true when a cut was added.
int seq_cut_round(SeqLoop &L, bool *cut);
// The cut counts since the last snapshot, at the nodes of the log interval.
void seq_take_cut_stats(SeqLoop &L);
// The separation flags of a new node, from the family levels.
void seq_new_node_flags(SeqLoop &L);
