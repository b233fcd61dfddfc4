// Branching on SOS sets: violation, measure and split of a set, the move
// estimates of both children, the choice against the column rule and the
// children a branch makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/branch/branch.h"
#include "search/branch/children.h"
#include "search/branch/sos_branch.h"
#include "search/core/bound_list.h"
#include "search/tree/node.h"
#include "search_records.h"

namespace {

// One set over the columns 0 .. n-1 with weights 1 .. n.
struct OneSet {
  std::string type;
  std::vector<int> priority, begin, index;
  std::vector<double> weight;
  SosSets sets{};
  OneSet(char t, int n) { make(t, n); }
  OneSet(const OneSet &) = delete;
  void make(char t, int n, int pri = 0) {
    type.assign(1, t);
    priority = {pri};
    begin = {0, n};
    index.clear();
    weight.clear();
    for (int k = 0; k < n; ++k) {
      index.push_back(k);
      weight.push_back(k + 1.0);
    }
    sets = {1, type.data(), priority.data(), begin.data(), index.data(), weight.data()};
  }
};

TEST(SosSetTest, ViolationMeasureAndSplit) {
  struct Case {
    char type;
    std::vector<double> x;
    int nonzero;
    double measure;
    int split;  // -1: not violated
  } cases[] = {
      {'2', {0, 0.5, 0.5, 0}, 0, 0.0, -1},     // neighbours are allowed
      {'2', {0.5, 0, 0.5, 0}, 2, 0.5, 2},      // positions 1 and 3 are not
      {'1', {0.5, 0.5}, 2, 0.5, 1},
      {'1', {0, 0.7, 0}, 0, 0.0, -1},
      {'1', {0.5, 0, 0, 0.5}, 2, 0.5, 2},      // W/S = 2.5: the third member
      {'2', {0.5, 0, 0, 0.5}, 2, 0.5, 2},
      {'2', {0.2, 0.3, 0.5}, 3, 0.5, 2},
      {'2', {0, 0.6, 0.1, 0.3}, 3, 0.4, 3},    // nothing before split - 1: one further
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " with " << c.x.size() << " members, x1 "
                                    << c.x[1]);
    OneSet s(c.type, static_cast<int>(c.x.size()));
    double measure = -1;
    int split = -1;
    EXPECT_EQ(sos_set_violation(nullptr, &s.sets, 0, c.x.data(), 1e-6, &measure), c.nonzero);
    EXPECT_NEAR(measure, c.measure, 1e-12);
    EXPECT_EQ(sos_set_split(nullptr, &s.sets, 0, c.x.data(), 1e-6, &measure, &split), c.nonzero);
    EXPECT_EQ(split, c.split);
  }
}

struct SosBranchTest : SearchRecordsTest {
  OneSet set{'1', 4};
  void TearDown() override {
    if (P() && P()->mip) M()->sos = nullptr;  // the set belongs to the test
    SearchRecordsTest::TearDown();
  }
  // Columns pinned at x; the set (of the given type) over the first four.
  void at(const std::vector<double> &x, char type, const char *types, int priority = 0) {
    if (P() && P()->mip) M()->sos = nullptr;
    node_at(x, types);
    set.make(type, 4, priority);
    M()->sos = &set.sets;
    std::copy(x.begin(), x.end(), S()->x);
  }
};

TEST_F(SosBranchTest, CountsViolatedSetsAndTheirMeasure) {
  at({0.5, 0, 0, 0.5}, '1', "CCCC");
  int count = -1;
  double sum = -1;
  sos_count_infeasible(E(), N(), M(), S()->x, S()->par->inttol, &count, &sum);
  EXPECT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(sum, 0.5);
  S()->x[3] = 0;
  sos_count_infeasible(E(), N(), M(), S()->x, S()->par->inttol, &count, &sum);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sum, 0.0);
}

// Moving all weight onto a member of higher cost worsens a minimization and
// improves a maximization: only the former is an estimated cost, on either
// side of the split and for both set types.
TEST_F(SosBranchTest, MoveEstimatesCountOnlyAWorseObjective) {
  struct Case {
    char type;
    int objsen;
    double left, right;
  } cases[] = {
      {'1', 1, 2.0, 1.0}, {'2', 1, 2.0, 1.0}, {'1', -1, 0.0, 0.0}, {'2', -1, 0.0, 0.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " sense " << c.objsen);
    DenseLp p = pinned_values({0.5, 0, 0, 0.5});
    p.objsen = c.objsen;
    p.obj = {1, 3, 2, 1};
    p.rows = {{0, 0, 0, 0}};  // no row changes: the objective part alone
    p.rhs = {0};
    p.sense = "L";
    if (P() && P()->mip) M()->sos = nullptr;
    build(p, "CCCC");
    set.make(c.type, 4);
    M()->sos = &set.sets;
    const double x[] = {0.5, 0, 0, 0.5};
    std::copy(x, x + 4, S()->x);
    // Split at the third member: the left move onto cost 3, the right onto
    // cost 2, from 0.5 * 1 + 0.5 * 1.
    double left = -1, right = -1;
    sos_move_estimates(N(), M(), 0, 2, &left, &right);
    EXPECT_DOUBLE_EQ(left, c.left);
    EXPECT_DOUBLE_EQ(right, c.right);
  }
}

// A set competes with the column rule only at the column's priority level
// or above it; above it, it replaces the column branch.
TEST_F(SosBranchTest, SetOfHigherPriorityReplacesTheColumnBranch) {
  struct Case {
    int set_priority;
    int sos, col;
    char dir;
  } cases[] = {{5, 0, 2, 'L'}, {0, 0, 4, 'U'}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.set_priority);
    at({0.5, 0, 0, 0.5, 2.5}, '1', "CCCCI", c.set_priority);
    int idx[] = {4}, pri[] = {1};
    PriorityOrder order{1, idx, pri, nullptr};
    M()->order = &order;
    S()->priority[4] = 1;
    SP()->sos_top_priority = c.set_priority;
    SP()->variable_select = 1;
    BranchChoice b{};
    ASSERT_EQ(branch_decide({E(), state(), N(), M(), ctype()}, nullptr, 0.0, nullptr,
                            kNodeFractional, &b),
              0);
    EXPECT_EQ(b.sos_pos, c.sos);
    EXPECT_EQ(b.col, c.col);
    EXPECT_EQ(b.dir, c.dir);
    EXPECT_EQ(b.children, 2);
    M()->order = nullptr;
  }
}

// The kept child's members are fixed in the node LP and listed; the other
// child's members go to the second list, from which it is packed.
TEST_F(SosBranchTest, ChildrenFixTheirSideOfTheSplit) {
  struct Case {
    char type, dir;
    std::vector<int> kept, other;  // members each child fixes
  } cases[] = {
      {'1', 'L', {0, 1}, {2, 3}},
      {'1', 'R', {2, 3}, {0, 1}},
      {'2', 'L', {0}, {2, 3}},
      {'2', 'R', {2, 3}, {0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << c.dir);
    at({0.5, 0, 0, 0.5}, c.type, "CCCC");
    Node *node = node_create(), *second = nullptr, *created[2] = {};
    int count = 0, outcome = kNodeFractional;
    BranchChoice b{0, 2, c.dir, 0.0, 0.0, 0.0, 0, 0, {7, 8}, 0};
    ASSERT_EQ(create_children({E(), state(), N(), M(), ctype()}, node, &b, 1e75,
                              {created, &count, &second}, &outcome),
              0);
    EXPECT_EQ(b.children, 2);
    EXPECT_EQ(count, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(node->direction, c.dir);
    EXPECT_EQ(second->direction, c.dir == 'L' ? 'R' : 'L');
    EXPECT_EQ(node->sos_set, 0);
    EXPECT_EQ(node->branch_column, 1);
    EXPECT_EQ((c.dir == 'L' ? node : second)->sequence, 7);
    EXPECT_EQ(second->kind, 'T');
    const BoundList *kept = S()->bounds, *other = S()->branch_bounds;
    EXPECT_EQ(std::vector<int>(kept->cols, kept->cols + kept->len), c.kept);
    EXPECT_EQ(std::vector<int>(other->cols, other->cols + other->len), c.other);
    for (int j : c.kept) EXPECT_EQ(N()->data->ub[j], 0.0) << j;
    for (int j : c.other) EXPECT_NE(N()->data->ub[j], 0.0) << j;
    node_free(&node);
    node_free(&second);
  }
}

TEST_F(SosBranchTest, NoChildWhenBothAreBeyondTheCutoff) {
  at({0.5, 0, 0, 0.5}, '1', "CCCC");
  S()->node_objective = 9.5;
  Node *node = node_create(), *second = nullptr, *created[2] = {};
  node->bound = 9.0;
  int count = 0, outcome = kNodeFractional;
  BranchChoice b{0, 2, 'L', 1.0, 1.0, 0.0, 0, 0, {7, 8}, 0};
  ASSERT_EQ(create_children({E(), state(), N(), M(), ctype()}, node, &b, 10.0,
                            {created, &count, &second}, &outcome),
            0);
  EXPECT_EQ(b.children, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(outcome, kNodeCutOff);
  EXPECT_EQ(S()->bounds->len, 0);
  node_free(&node);
}

}  // namespace
