// The open-node pool and the search tree: slots and growth, heap order and
// its ties, selection rules, pruning, the best bound, memory accounting and
// the settings update.
#include <gtest/gtest.h>

#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"
#include "search_fixture.h"

namespace {

Node *make_node(int sequence, double bound) {
  Node *node = node_create();
  node->sequence = sequence;
  node->bound = bound;
  return node;
}

// A search state holding one tree, with the environment's channels listened to.
struct TreeTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector warnings, results;
  SearchState state{};
  Environment *E() { return reinterpret_cast<Environment *>(fx.env); }
  void SetUp() override {
    warnings.listen(fx.env, MessageCollector::kWarning);
    results.listen(fx.env, MessageCollector::kResults);
  }
  void TearDown() override { tree_destroy(E(), &state); }
  void make(int rule, int slots = 0, const char *dir = ".") {
    ASSERT_EQ(tree_create(E(), &state, slots, rule, 1, {1e75, 1e75, 0, dir}), 0);
  }
  SearchTree *tree() { return state.tree; }
  NodePool *pool() { return state.tree->pool; }
  // Inserts a node keyed under the tree's rule; the slot it took.
  int insert(int sequence, double bound) {
    Node *node = make_node(sequence, bound);
    const int slot = pool()->free_head;
    EXPECT_EQ(tree_insert(E(), &state, &node, node_estimate(&state, node)), 0);
    EXPECT_EQ(node, nullptr);
    return slot;
  }
  // Sequence numbers in selection order until the tree is empty.
  std::vector<int> drain() {
    std::vector<int> order;
    Node *node = nullptr;
    while (tree_select(&state, &node) == 0 && node) {
      order.push_back(node->sequence);
      node_free(&node);
    }
    return order;
  }
};

TEST_F(TreeTest, CreatedTreeIsEmptyWithDefaultPoolAndAccountsItsBytes) {
  make(NODE_SELECT_BEST_ESTIMATE, 0);
  EXPECT_EQ(pool()->capacity, 128);
  EXPECT_TRUE(tree_is_empty(tree()));
  EXPECT_EQ(tree()->best_bound, kSearchNone);
  // 40 for the pool, 8 per slot, two heaps of 16 bytes per entry.
  EXPECT_DOUBLE_EQ(tree_memory_in_use(tree()), 40 + 8 * 128 + 2 * 16 * 128);
  const double empty = tree_memory_in_use(tree());
  insert(1, 5.0);
  EXPECT_DOUBLE_EQ(tree_memory_in_use(tree()), empty + 88);
  EXPECT_EQ(drain(), std::vector<int>({1}));
  EXPECT_DOUBLE_EQ(tree_memory_in_use(tree()), empty);
  // Limits of 1e69 MB or more are kept as they are; smaller ones are megabytes.
  EXPECT_EQ(tree_memory_bytes(1e75), 1e75);
  EXPECT_EQ(tree_memory_bytes(2.0), 2.0 * 1048576);
}

TEST_F(TreeTest, SelectionOrderFollowsTheRule) {
  struct Case {
    int rule;
    std::vector<int> expected;  // sequences 3, 7, 5 with bounds 1, 3, 2
  } cases[] = {
      {NODE_SELECT_DEPTH_FIRST, {7, 5, 3}},
      {NODE_SELECT_BEST_BOUND, {3, 5, 7}},
  };
  for (const Case &c : cases) {
    make(c.rule);
    insert(3, 1.0);
    insert(7, 3.0);
    insert(5, 2.0);
    EXPECT_EQ(tree()->best_bound, 1.0);
    EXPECT_EQ(drain(), c.expected) << "rule " << c.rule;
    EXPECT_EQ(tree()->best_bound, kSearchNone);
    tree_destroy(E(), &state);
  }
}

TEST_F(TreeTest, UnnumberedNodeRanksFirstUnderDepthFirst) {
  make(NODE_SELECT_DEPTH_FIRST);
  state.nodes_created = 9;
  Node *n = make_node(-1, 0.0);
  EXPECT_EQ(node_estimate(&state, n), -10.0);
  node_free(&n);
}

// An entry passes only strictly larger keys on its way up: among equal keys
// the first inserted stays on top.
TEST_F(TreeTest, FirstOfEqualKeysStaysOnTop) {
  make(NODE_SELECT_BEST_BOUND);
  for (int s = 1; s <= 3; s++) insert(s, 3.0);
  EXPECT_EQ(pool()->slots[nodepool_top(pool())].node->sequence, 1);
  Node *node = nullptr;
  ASSERT_EQ(tree_select(&state, &node), 0);
  EXPECT_EQ(node->sequence, 1);
  node_free(&node);
}

TEST_F(TreeTest, BestEstimateTakesSmallestBoundEveryIntervalSelections) {
  make(NODE_SELECT_BEST_ESTIMATE);
  ASSERT_EQ(
      tree_update_settings(E(), &state, NODE_SELECT_BEST_ESTIMATE, 1, {1e75, 1e75, 0, "."}, 5), 0);
  state.degrade_per_infeas = 1.0;
  // Estimates rank by sequence; bounds rank the other way round.
  for (int s = 1; s <= 12; s++) {
    Node *node = make_node(s, 100.0 - s);
    node->infeas_sum = s;
    ASSERT_EQ(tree_insert(E(), &state, &node, node_estimate(&state, node)), 0);
  }
  EXPECT_EQ(drain(), std::vector<int>({12, 1, 2, 3, 4, 11, 5, 6, 7, 8, 10, 9}));
}

TEST_F(TreeTest, EstimateKeysOfRulesTwoAndThree) {
  make(NODE_SELECT_BEST_ESTIMATE);
  state.degrade_per_infeas = 0.5;
  state.reference_objective = 2.0;
  Node *node = make_node(1, 0.0);
  node->infeas_sum = 4.0;
  node->parent_objective = 10.0;
  EXPECT_DOUBLE_EQ(node_estimate(&state, node), 12.0);
  tree()->rule = NODE_SELECT_ALT_ESTIMATE;
  EXPECT_DOUBLE_EQ(node_estimate(&state, node), (2.0 + 10.0 - 2.0) / (2.0 + 1e-10));
  // A heuristic's node keeps its estimate; so do nodes under pseudo-cost rules.
  node->direction = 'X';
  node->estimate = 7.0;
  EXPECT_DOUBLE_EQ(node_estimate(&state, node), (7.0 + 10.0 - 2.0) / (7.0 + 1e-10));
  node->direction = 'D';
  tree()->variable_rule = 2;
  EXPECT_DOUBLE_EQ(node_estimate(&state, node), (7.0 + 10.0 - 2.0) / (7.0 + 1e-10));
  node_free(&node);
}

TEST_F(TreeTest, PoolGrowsByDoublingThenByAFifth) {
  make(NODE_SELECT_DEPTH_FIRST, 128);
  for (int s = 0; s < 128; s++) insert(s, 0.0);
  EXPECT_EQ(pool()->capacity, 128);
  const double before = tree_memory_in_use(tree());
  insert(128, 0.0);
  EXPECT_EQ(pool()->capacity, 256);
  // 128 more slots, one node, and both heaps grown past slot 128.
  EXPECT_DOUBLE_EQ(tree_memory_in_use(tree()),
                   before + 8 * 128 + 88 + 2 * 16 * (static_cast<int>(128 * 1.2) + 1 - 128));
  tree_destroy(E(), &state);

  make(NODE_SELECT_BEST_BOUND, 100000);
  for (int s = 0; s <= 100000; s++) insert(s, 0.0);
  EXPECT_EQ(pool()->capacity, 120000);
  EXPECT_EQ(tree_node_count(tree()), 100001);
  // Freeing a large tree quickly prints no progress.
  tree_destroy(E(), &state);
  EXPECT_EQ(results.text, "");
}

TEST_F(TreeTest, FreedSlotIsReusedFirst) {
  make(NODE_SELECT_DEPTH_FIRST);
  for (int s = 0; s < 8; s++) insert(s, 0.0);
  Node *node = tree_remove(tree(), 5);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->sequence, 5);
  node_free(&node);
  EXPECT_EQ(tree_remove(tree(), 5), nullptr);
  EXPECT_EQ(insert(20, 0.0), 5);
  EXPECT_EQ(pool()->high_water, 8);
}

// A failed bound-heap push takes the slot back out of the key heap, so that
// no selection ever finds an empty slot.
TEST_F(TreeTest, FailedBoundHeapPushLeavesPoolAsItWas) {
  make(NODE_SELECT_DEPTH_FIRST, 4);
  insert(1, 1.0);
  // A bound heap that can no longer grow (reallocating nothing fails).
  KeyedHeap *bounds = pool()->bound_heap;
  int32_t *heap = bounds->heap;
  bounds->heap = nullptr;
  bounds->capacity = 1;
  Node *node = make_node(2, 2.0);
  EXPECT_EQ(tree_insert(E(), &state, &node, -2.0), ZLV_ERR_NO_MEMORY);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(pool()->count, 1);
  EXPECT_EQ(pool()->key_heap->count, 1);
  EXPECT_EQ(pool()->free_head, 1);
  EXPECT_EQ(pool()->slots[1].node, nullptr);
  node_free(&node);
  bounds->heap = heap;
  EXPECT_EQ(drain(), std::vector<int>({1}));
}

TEST_F(TreeTest, SlotArrayThatCannotGrowLeavesPoolAsItWas) {
  make(NODE_SELECT_DEPTH_FIRST, 1);
  insert(1, 1.0);
  NodeSlot *slots = pool()->slots;
  pool()->slots = nullptr;  // a reallocation of nothing fails
  Node *node = make_node(2, 2.0);
  EXPECT_EQ(tree_insert(E(), &state, &node, -2.0), 2052);
  pool()->slots = slots;
  EXPECT_EQ(pool()->count, 1);
  EXPECT_EQ(pool()->capacity, 1);
  EXPECT_EQ(pool()->free_head, 1);
  node_free(&node);
}

TEST_F(TreeTest, PruneRemovesNodesAboveCutoff) {
  for (int rule : {NODE_SELECT_DEPTH_FIRST, NODE_SELECT_BEST_BOUND}) {
    make(rule);
    for (int s = 1; s <= 5; s++) insert(s, s);
    const double mem = tree_memory_in_use(tree());
    EXPECT_EQ(tree_prune(tree(), 3.0), 2) << rule;
    EXPECT_DOUBLE_EQ(tree_memory_in_use(tree()), mem - 2 * 88);
    EXPECT_EQ(tree_node_count(tree()), 3);
    tree_update_best_bound(tree());
    EXPECT_EQ(tree()->best_bound, 1.0);
    tree_destroy(E(), &state);
  }
  EXPECT_EQ(tree_prune(nullptr, 0.0), 0);
}

TEST_F(TreeTest, SettingsUpdateRekeysAndKeepsDirectory) {
  make(NODE_SELECT_BEST_BOUND, 0, "/tmp/first");
  for (int s = 1; s <= 4; s++) insert(s, 10.0 - s);
  ASSERT_EQ(
      tree_update_settings(E(), &state, NODE_SELECT_DEPTH_FIRST, 1, {2.0, 3.0, 1, "/tmp/other"}, 0),
      0);
  EXPECT_EQ(warnings.text,
            "Warning:  Cannot change node file directory during solution.\n"
            "Using original directory\n");
  EXPECT_STREQ(tree()->work_dir, "/tmp/first");
  EXPECT_EQ(tree()->memory_limit, 2.0 * 1048576);
  EXPECT_EQ(tree()->tree_memory_limit, 3.0 * 1048576);
  ASSERT_NE(pool()->bound_heap, nullptr);
  EXPECT_DOUBLE_EQ(tree_memory_in_use(tree()), 40 + 8 * 128 + 2 * 16 * 128 + 4 * 88);
  // The old bound-keyed heap now serves the bound: best bound and pruning agree.
  tree_update_best_bound(tree());
  EXPECT_EQ(tree()->best_bound, 6.0);
  EXPECT_EQ(drain(), std::vector<int>({4, 3, 2, 1}));
}

// Nodes inserted in between selections keep the best bound at or below every open node.
TEST_F(TreeTest, BestBoundFollowsInsertAndSelect) {
  make(NODE_SELECT_DEPTH_FIRST);
  insert(1, 4.0);
  insert(2, 2.0);
  EXPECT_EQ(tree()->best_bound, 2.0);
  Node *node = nullptr;
  ASSERT_EQ(tree_select(&state, &node), 0);
  EXPECT_EQ(node->sequence, 2);
  EXPECT_EQ(tree()->best_bound, 4.0);
  node_free(&node);
  ASSERT_EQ(tree_select(&state, &node), 0);
  node_free(&node);
  ASSERT_EQ(tree_select(&state, &node), 0);
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(tree()->selections, 2);
}

struct NodeLpBoundsTest : MipFixture {
  Problem *P() { return reinterpret_cast<Problem *>(lp); }
  Environment *E() { return reinterpret_cast<Environment *>(env()); }
};

TEST_F(NodeLpBoundsTest, BoundKindsFollowTheValues) {
  load(fractional_knapsack(), "BB");
  ASSERT_EQ(build_node_lp(E(), P(), nullptr, nullptr), 0);
  Problem *node = P()->nodelp;
  const double lb[2] = {0.0, -1e20}, ub[2] = {1e20, 5.0};
  ASSERT_EQ(nodelp_set_bounds(E(), node, lb, ub), 0);
  const ProblemData *d = node->data;
  EXPECT_EQ(d->lbkind[0], kBoundZero);
  EXPECT_EQ(d->ubkind[0], kBoundInfinite);
  EXPECT_EQ(d->lbkind[1], kBoundInfinite);
  EXPECT_EQ(d->ubkind[1], kBoundFinite);
  EXPECT_EQ(d->ub[1], 5.0);
  EXPECT_EQ(d->general, 1);
}

// A search state alone is no result: the problem needs a solution status too.
TEST_F(NodeLpBoundsTest, SolutionNeedsSearchStateAndStatus) {
  load(fractional_knapsack(), "BB");
  EXPECT_FALSE(mip_has_search_result(P()));
  int st = 0;
  ASSERT_NE(mip_need_data(E(), P(), &st), nullptr);
  ASSERT_EQ(mip_create_search_state(E(), P()), 0);
  P()->mip->search->solved_mark = 1;
  P()->solstat = 0;
  EXPECT_FALSE(mip_has_solution(P()));
  P()->solstat = ZLV_STAT_INTEGER_OPTIMAL_SOLUTION;
  EXPECT_TRUE(mip_has_search_result(P()));
  EXPECT_TRUE(mip_has_solution(P()));
}

// The tree memory parameter is in megabytes: a tree of a few kilobytes is
// far below 100 of them, and above a thousandth of one.
TEST_F(NodeLpBoundsTest, TreeMemoryLimitIsInMegabytes) {
  load(fractional_knapsack(), "BB");
  int st = 0;
  ASSERT_NE(mip_need_data(E(), P(), &st), nullptr);
  ASSERT_EQ(mip_create_search_state(E(), P()), 0);
  ASSERT_EQ(mip_snapshot_settings(E(), P()), 0);
  SearchState *state = P()->mip->search;
  for (const auto &[megabytes, status] :
       {std::pair{100.0, 0}, std::pair{0.001, ZLV_STAT_MEMORY_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION}}) {
    ASSERT_EQ(tree_create(E(), state, 0, 1, 1, {1e75, megabytes, 0, "."}), 0);
    EXPECT_EQ(search_check_limits(E(), state, P()->mip->settings, nullptr), status) << megabytes;
    tree_destroy(E(), state);
  }
}

}  // namespace
