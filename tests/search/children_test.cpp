// Child nodes of a column branch: the split values, the children the cutoff
// keeps, the child that stays in the node LP and the packed second child,
// and the direction rule for general integers.
#include <gtest/gtest.h>

#include <vector>

#include "search/branch/children.h"
#include "search/core/bound_list.h"
#include "search/core/node_bounds.h"
#include "search/tree/node.h"
#include "search_records.h"

namespace {

struct ChildrenTest : SearchRecordsTest {
  Node *node = nullptr;
  Node *second = nullptr;
  Node *created[2] = {nullptr, nullptr};
  int created_count = 0, children = -1, outcome = kNodeFractional;
  const int seq[2] = {40, 41};

  void SetUp() override {
    SearchRecordsTest::SetUp();
    fresh();
  }
  void TearDown() override {
    clear();
    SearchRecordsTest::TearDown();
  }
  // A new node LP with x0 pinned at 2.5 in [0, 1e10], and a processed node.
  void fresh() {
    clear();
    node_at({2.5}, "I");
    node = node_create();
    node->depth = 3;
    created_count = 0;
    children = -1;
    outcome = kNodeFractional;
  }
  void clear() {
    node_free(&node);
    node_free(&second);
  }
  int branch(char dir, double value, double down_est, double up_est, double cutoff) {
    BranchChoice c{0, 0, dir, down_est, up_est, value, 0, children, {seq[0], seq[1]}, 0};
    const int st = create_children({E(), state(), N(), M(), ctype()}, node, &c, cutoff,
                                   {created, &created_count, &second}, &outcome);
    children = c.children;
    return st;
  }
  std::vector<char> list_kinds() {
    return std::vector<char>(S()->bounds->kinds, S()->bounds->kinds + S()->bounds->len);
  }
};

TEST_F(ChildrenTest, KeptChildCarriesItsBoundIntoTheNodeLp) {
  struct Case {
    char dir;
    double value;
    double lb, ub;  // node LP bounds of the column afterwards
    char entry;
    int entry_value;
  } cases[] = {
      {'U', 2.99999999995, 4, 1e10, 'L', 4},  // within 1e-10 of 3: l = 3, m = 4
      {'D', 2.99999999995, 0, 3, 'U', 3},
      {'U', 2.5, 3, 1e10, 'L', 3},
      {'D', 2.5, 0, 2, 'U', 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.dir << " at " << c.value);
    fresh();
    S()->node_objective = 1.0;
    node->bound = 0.5;
    ASSERT_EQ(branch(c.dir, c.value, 0.25, 0.5, 1e75), 0);
    EXPECT_EQ(children, 2);
    ASSERT_EQ(created_count, 2);
    EXPECT_EQ(created[0], node);
    EXPECT_EQ(created[1], second);
    EXPECT_EQ(node->direction, c.dir);
    EXPECT_EQ(second->direction, c.dir == 'U' ? 'D' : 'U');
    const Node *down = c.dir == 'D' ? node : second;
    const Node *up = c.dir == 'U' ? node : second;
    EXPECT_DOUBLE_EQ(down->bound, 1.25);
    EXPECT_DOUBLE_EQ(up->bound, 1.5);
    EXPECT_EQ(down->sequence, 40);
    EXPECT_EQ(up->sequence, 41);
    EXPECT_EQ(node->depth, 4);
    EXPECT_EQ(second->depth, 4);
    EXPECT_EQ(second->kind, 'T');
    EXPECT_EQ(second->branch_column, 0);
    EXPECT_DOUBLE_EQ(second->branch_value, c.value);
    EXPECT_DOUBLE_EQ(node->parent_objective, 1.0);
    EXPECT_EQ(N()->data->lb[0], c.lb);
    EXPECT_EQ(N()->data->ub[0], c.ub);
    EXPECT_EQ(list_kinds(), std::vector<char>{c.entry});
    EXPECT_EQ(S()->bounds->values[0], c.entry_value);
  }
}

// The cutoff (or an infinite estimate) drops a child; the node goes on as
// the other one, or is cut off when none is left.
TEST_F(ChildrenTest, ChildrenBeyondTheCutoffAreNotMade) {
  struct Case {
    char dir;
    double down_est, up_est, cutoff;
    int children;
    char kept;
    double bound;
  } cases[] = {
      {'D', 1.0, 0.2, 10, 1, 'U', 9.7},
      {'U', 0.0, 1e38, 1e75, 1, 'D', 9.5},
      {'U', 1.0, 1.0, 10, 0, 'U', 9.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "cutoff " << c.cutoff << " up " << c.up_est);
    fresh();
    S()->node_objective = 9.5;
    node->bound = 9.0;
    ASSERT_EQ(branch(c.dir, 2.5, c.down_est, c.up_est, c.cutoff), 0);
    EXPECT_EQ(children, c.children);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(created_count, c.children);
    EXPECT_EQ(outcome, c.children ? kNodeFractional : kNodeCutOff);
    EXPECT_EQ(node->direction, c.children ? c.kept : 'N');
    EXPECT_DOUBLE_EQ(node->bound, c.bound);
    if (c.children == 0) {
      EXPECT_EQ(N()->data->lb[0], 0.0);
      EXPECT_EQ(S()->bounds->len, 0);
    }
  }
}

// A general integer already bounded from below on this path is branched
// down again instead of up when the direction is automatic.
TEST_F(ChildrenTest, GeneralIntegerBoundedFromBelowBranchesDown) {
  BoundList *l = S()->bounds;
  ASSERT_EQ(boundlist_set(l, 0, 'L', 2, 'I'), 0);
  node_lp_set_lower(E(), N(), 0, 2);
  ASSERT_EQ(branch('U', 2.5, 0.0, 0.0, 1e75), 0);
  EXPECT_EQ(node->direction, 'D');
  EXPECT_EQ(N()->data->ub[0], 2.0);
  EXPECT_EQ(list_kinds(), (std::vector<char>{'L', 'U'}));
}

// Moving from the kept child to the packed one restores the column and
// applies the other side of the split.
TEST_F(ChildrenTest, SecondChildUnpacksWithItsOwnBranchingBound) {
  ASSERT_EQ(branch('U', 2.5, 0.0, 0.0, 1e75), 0);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(apply_node_bounds(E(), N(), M(), ctype(), state()->global_lb, state()->global_ub,
                              {0, 0, 0}, {second, node, 0}),
            0);
  EXPECT_EQ(N()->data->lb[0], 0.0);
  EXPECT_EQ(N()->data->ub[0], 2.0);
  EXPECT_TRUE(node_infeasible());  // x0 = 2.5 is pinned by its row
}

}  // namespace
