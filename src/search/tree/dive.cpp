// Diving and backtracking.  After a branch the child that stays in the node
// LP (the held node) is taken next when the dive looks promising, which
// costs no bound changes and keeps a warm basis; otherwise the other child
// of an earlier branch (the alternative) or the best node of the tree is.
//
// With z the node LP objective, B the best bound, I the incumbent value, c
// the cutoff, gap = I - B (c - B without an incumbent), t the backtracking
// factor and v = B + t gap, a dive is taken, in this order of tests: after
// strong branching found an integral child; never after a streak of 10
// dives per column; without a cutoff; under depth-first selection; when the
// gap is large, the node's infeasibility fell and z < B + 1e-10 + 21.25 t
// gap; when the estimate and the objective stayed close to the parent's;
// when z < v; and, for t >= 0.01, under best-bound selection after 20
// backtracks without a move of the best bound, or while fewer than 2
// backtracks happened at all.
#include "search/tree/dive.h"

#include <algorithm>
#include <cmath>

#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"

namespace {

constexpr double kTiny = 1e-10;
constexpr double kNoCutoff = 1e74;           // a cutoff beyond this is none
constexpr double kDiveWindow = 85.0;         // scale of t for the closeness tests
constexpr double kImprovingShare = 0.25;     // share of the window an improving dive gets
constexpr double kLargeGap = 0.1;            // gap relative to |B| + 1 worth a dive
constexpr int kStreakPerColumn = 10;         // dives in a row per column
constexpr double kMinBacktrackFactor = 0.01; // below this no dive by the counters
constexpr int kStuckBacktracks = 20;         // backtracks without a bound move
constexpr int kEarlyBacktracks = 2;          // backtracks at the start of a search
constexpr double kAltBoundShare = 0.2;       // share of I - B an alternative may lie above B
constexpr int kAltFewInfeasible = 4;         // parent infeasibility count worth continuing
constexpr double kAltLargeGap = 0.15;        // gap relative to |B| + 1 for that
constexpr int kDefaultHeuristicFreq = 10;
constexpr int kEagerHeuristicNodes = 100;  // nodes that all try it while no incumbent

void enqueue(SearchState *state, NodeSlots *s, Node **slot) {
  if (!*slot) return;
  NodeQueue &q = s->queue;
  q.node[q.len] = *slot;
  q.key[q.len] = node_estimate(state, *slot);
  ++q.len;
  *slot = nullptr;
}

// The figures the dive tests read.
struct DiveView {
  double z, B, I, c, gap, t, v;
  int rule;
};

DiveView dive_view(const SearchState *state, const NodeWork *set) {
  DiveView d;
  d.z = set->node_objective;
  d.B = state->best_bound;
  d.c = incumbent_cutoff(state->incumbent);
  const bool has = incumbent_has_solution(state->incumbent) != 0;
  d.I = incumbent_objective(state->incumbent);
  d.gap = has ? d.I - d.B : d.c - d.B;
  d.t = set->par->backtrack;
  d.v = d.B + d.t * d.gap;
  d.rule = set->par->node_select;
  return d;
}

bool dive_wanted(const Problem *lp, const SearchState *state, NodeWork *set, const DiveView &d,
                 int resolve) {
  if (resolve) return true;
  if (set->dive_streak > kStreakPerColumn * lp->data->ncols_rng) return false;
  if (std::fabs(d.c) > kNoCutoff) return true;
  if (d.rule == NODE_SELECT_DEPTH_FIRST) return true;
  const int n = set->frac_count, np = set->parent_frac;
  const double s = set->infeas_sum, sp = set->parent_infeas;
  if (d.gap > kLargeGap * (std::fabs(d.B) + 1) && (n < np || s < sp) &&
      d.z < d.B + kTiny + kImprovingShare * kDiveWindow * d.t * d.gap)
    return true;
  const double E = d.z + set->branch_score, Ep = set->parent_score_objective;
  const double N = set->node_bound, u = state->degrade_per_frac;
  if (std::fabs(E - Ep) <= kDiveWindow * d.t * (1 + std::fabs(Ep)) &&
      std::fabs(d.z - N) <= kTiny * std::fabs(N) + kDiveWindow * d.t * u * std::max(1, np - n))
    return true;
  if (d.z < d.v) return true;
  if (d.t < kMinBacktrackFactor) return false;
  if (d.rule == NODE_SELECT_BEST_BOUND &&
      set->dive_backtracks - set->dive_backtracks_at_move >= kStuckBacktracks) {
    set->dive_record_flag = 1;
    return true;
  }
  return set->dive_backtracks < kEarlyBacktracks;
}

bool alternative_wanted(const Node *alt, const DiveView &d) {
  if (d.rule == NODE_SELECT_DEPTH_FIRST) return true;
  if (d.B + kAltBoundShare * (d.I - d.B) > alt->bound) return true;
  if (alt->parent_infeas_count < kAltFewInfeasible &&
      d.I - d.B > kAltLargeGap * (std::fabs(d.B) + 1))
    return true;
  return alt->bound < d.v;
}

}  // namespace

void choose_next_node(Problem *lp, MipData *mip, int children, int resolve, NodeSlots *s) {
  SearchState *state = mip->search;
  NodeWork *set = mip->settings;
  enqueue(state, s, &s->held);
  s->held = s->current;
  s->current = nullptr;
  s->apply_needed = 1;
  const DiveView d = dive_view(state, set);
  if (children > 0 && s->held && dive_wanted(lp, state, set, d, resolve)) {
    s->current = s->held;
    s->held = nullptr;
    s->apply_needed = 0;
    enqueue(state, s, &s->alternative);
    s->alternative = s->second;
    s->second = nullptr;
  } else {
    if (s->alternative) {
      if (alternative_wanted(s->alternative, d)) {
        s->current = s->alternative;
        s->alternative = nullptr;
      } else {
        enqueue(state, s, &s->alternative);
      }
    }
    enqueue(state, s, &s->second);
  }
  set->dive_streak = s->current ? set->dive_streak + 1 : 0;
}

int queue_and_select(Environment *env, Problem *, MipData *mip, int children, NodeSlots *s) {
  SearchState *state = mip->search;
  NodeWork *set = mip->settings;
  NodeQueue &q = s->queue;
  while (q.len > 0) {
    Node *node = q.node[q.len - 1];
    const double key = state->tree && state->tree->rule == NODE_SELECT_DEPTH_FIRST
                           ? node_estimate(state, node)
                           : q.key[q.len - 1];
    const int st = tree_insert(env, state, &node, key);
    if (st) return st;
    --q.len;
    --s->outside;
  }
  if (s->current) return 0;
  if (!tree_is_empty(state->tree)) {
    const double before = state->best_bound;
    const int st = tree_select(state, &s->current);
    if (st) return st;
    if (!s->current) return 0;
    ++s->outside;
    ++set->dive_backtracks;
    const double after = std::min(state->tree->best_bound, s->current->bound);
    if (set->dive_record_flag) {
      set->dive_backtracks_at_move = set->dive_backtracks;
      set->dive_record_flag = 0;
    } else if (std::fabs(after - before) > (std::fabs(before) + 1) * kTiny) {
      set->dive_backtracks_at_move = set->dive_backtracks;
    }
    return 0;
  }
  if (children > 0 && s->held) {
    s->current = s->held;
    s->held = nullptr;
    s->apply_needed = 0;
  }
  return 0;
}

int heuristic_due(const SearchState *state, const NodeWork *settings, const Node *) {
  const int freq = settings->par->heuristic_freq;
  if (freq < 0) return 0;
  const int number = settings->node_number;
  if (number == 0) return 0;
  // Without an incumbent the first nodes all try the heuristic: a model whose
  // root closes the gap but whose solutions are rare (a tight assignment
  // structure) otherwise searches thousands of nodes for one whose LP
  // happens to be integral, where a rounding of an early node's LP finds one.
  if (freq == 0 && number <= kEagerHeuristicNodes && !incumbent_has_solution(state->incumbent))
    return 1;
  const int every = freq == 0 ? kDefaultHeuristicFreq : freq;
  return number % every == 0;
}
