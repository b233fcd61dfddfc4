// Diving and backtracking on hand-made search records: when the loop dives
// into the child that stays in the node LP, when it takes the alternative
// node or the tree's, how the backtrack counters follow the best bound, and
// at which nodes the periodic heuristic is due.
#include <gtest/gtest.h>

#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/tree/dive.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"
#include "search_fixture.h"

namespace {

// A search state and settings with a tree, on the small fixture problem.
struct DiveTest : MipFixture {
  SearchState state{};
  SearchParams par{};
  NodeWork set{};
  MipData mip{};
  IncumbentStore store{};
  NodeSlots slots{};

  void SetUp() override {
    MipFixture::SetUp();
    load(fractional_knapsack(), "BB");
    mip.search = &state;
    mip.settings = &set;
    set.par = &par;
    state.best_bound = 10.0;
    state.degrade_per_frac = 1.0;
    store.own.node = -1;
    store.own.objective = store.own.cutoff = kSearchNone;
    state.incumbent = &store;
    par.backtrack = 0.01;
    par.node_select = NODE_SELECT_BEST_BOUND;
    ASSERT_EQ(tree_create(env(), &state, 0, set.par->node_select, 1, {1e75, 1e75, 0, "."}), 0);
  }
  void TearDown() override {
    for (Node **n : {&slots.current, &slots.held, &slots.alternative, &slots.second})
      node_free(n);
    for (int k = 0; k < slots.queue.len; ++k) node_free(&slots.queue.node[k]);
    tree_destroy(env(), &state);
    MipFixture::TearDown();
  }
  Problem *problem() { return reinterpret_cast<Problem *>(lp); }
  // An incumbent I with its cutoff just below.
  void incumbent(double value) {
    store.own.node = 3;
    store.own.objective = value;
    store.own.cutoff = value - 1e-6;
  }
  // A processed node with objective z that made one child (the current
  // record) and, when second, a second one.
  void branched(double z, bool second) {
    slots.current = node_create();
    slots.current->bound = z;
    set.node_objective = z;
    set.node_bound = z;
    if (second) {
      slots.second = node_create();
      slots.second->bound = z + 1.0;
    }
  }
};

TEST_F(DiveTest, DivesWithoutCutoffAndUnderDepthFirst) {
  for (int rule : {NODE_SELECT_BEST_BOUND, NODE_SELECT_DEPTH_FIRST}) {
    SCOPED_TRACE(rule);
    par.node_select = rule;
    if (rule == NODE_SELECT_DEPTH_FIRST) incumbent(12.0);
    branched(11.9, true);
    Node *child = slots.current;
    choose_next_node(problem(), &mip, 2, 0, &slots);
    EXPECT_EQ(slots.current, child);
    EXPECT_EQ(slots.apply_needed, 0);
    EXPECT_EQ(slots.held, nullptr);
    EXPECT_NE(slots.alternative, nullptr);  // the second child waits outside the tree
    node_free(&slots.current);
    node_free(&slots.alternative);
  }
}

TEST_F(DiveTest, BacktrackingFactorZeroNeverDivesByTheCounters) {
  // A node far above v = B + t gap that did not improve its infeasibility:
  // only the counters of the last test could make it dive.
  incumbent(20.0);
  set.frac_count = set.parent_frac = 3;
  set.infeas_sum = set.parent_infeas = 1.0;
  set.parent_score_objective = 0.0;
  set.branch_score = 5.0;
  for (double t : {0.0, 0.01}) {
    SCOPED_TRACE(t);
    par.backtrack = t;
    set.dive_backtracks = 0;  // fewer than 2 backtracks: a dive when t >= 0.01
    branched(15.0, false);
    choose_next_node(problem(), &mip, 1, 0, &slots);
    EXPECT_EQ(slots.current != nullptr, t > 0.0);
    node_free(&slots.current);
    node_free(&slots.held);
  }
}

TEST_F(DiveTest, EmptyTreeContinuesWithTheHeldNode) {
  incumbent(20.0);
  par.backtrack = 0.0;
  set.frac_count = set.parent_frac = 3;
  set.branch_score = 5.0;
  branched(15.0, false);
  Node *child = slots.current;
  choose_next_node(problem(), &mip, 1, 0, &slots);
  ASSERT_EQ(slots.current, nullptr);  // the dive was refused
  EXPECT_EQ(queue_and_select(env(), problem(), &mip, 1, &slots), 0);
  EXPECT_EQ(slots.current, child);
  EXPECT_EQ(slots.held, nullptr);
  EXPECT_EQ(slots.apply_needed, 0);
}

TEST_F(DiveTest, BestBoundMoveIsMeasuredOnItsMagnitude) {
  // A negative best bound that stays the same is no move, so the count of
  // the last move stays; a bound that moves records the count.
  for (double moved : {0.0, 2.0}) {
    SCOPED_TRACE(moved);
    state.best_bound = -5.0;
    set.dive_backtracks = set.dive_backtracks_at_move = 0;
    Node *open = node_create();
    open->bound = -5.0 + moved;
    ASSERT_EQ(tree_insert(env(), &state, &open, open->bound), 0);
    ASSERT_EQ(queue_and_select(env(), problem(), &mip, 0, &slots), 0);
    ASSERT_NE(slots.current, nullptr);
    EXPECT_EQ(set.dive_backtracks, 1);
    EXPECT_EQ(set.dive_backtracks_at_move, moved == 0.0 ? 0 : 1);
    EXPECT_EQ(slots.outside, 1);
    node_free(&slots.current);
    slots.outside = 0;
  }
}

TEST_F(DiveTest, QueuedNodesEnterTheTree) {
  incumbent(20.0);
  par.backtrack = 0.0;
  set.frac_count = set.parent_frac = 3;
  set.branch_score = 5.0;
  slots.outside = 3;
  slots.alternative = node_create();
  slots.alternative->bound = 19.0;  // not worth continuing with
  slots.alternative->parent_infeas_count = 9;
  branched(15.0, true);
  choose_next_node(problem(), &mip, 2, 0, &slots);
  EXPECT_EQ(slots.queue.len, 2);  // the alternative and the second child
  ASSERT_EQ(queue_and_select(env(), problem(), &mip, 2, &slots), 0);
  EXPECT_EQ(slots.queue.len, 0);
  EXPECT_EQ(tree_node_count(state.tree), 1);  // one inserted, the best taken back
  EXPECT_NE(slots.current, nullptr);
  EXPECT_EQ(slots.outside, 2);
}

TEST_F(DiveTest, HeuristicDueAtMultiplesOfItsFrequency) {
  // Without an incumbent the automatic frequency tries every one of the
  // first 100 nodes; a frequency of the user's own keeps its multiples.
  struct Case {
    bool incumbent;
    int freq, node;
    bool due;
  };
  const Case cases[] = {{true, 0, 0, false},  {true, 0, 10, true},    {true, 0, 20, true},
                        {true, 0, 15, false}, {true, 3, 9, true},     {true, 3, 10, false},
                        {true, -1, 10, false}, {false, 0, 0, false},  {false, 0, 15, true},
                        {false, 0, 100, true}, {false, 0, 101, false}, {false, 0, 110, true},
                        {false, 3, 10, false}, {false, -1, 15, false}};
  for (const Case &c : cases) {
    if (c.incumbent) {
      incumbent(20.0);
    } else {
      store.own.node = -1;
    }
    par.heuristic_freq = c.freq;
    set.node_number = c.node;
    EXPECT_EQ(heuristic_due(&state, &set, nullptr) != 0, c.due)
        << c.incumbent << " " << c.freq << " " << c.node;
  }
}

}  // namespace
