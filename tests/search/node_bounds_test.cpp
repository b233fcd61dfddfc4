// Node bounds: the bound list, the node-LP bound setters (a warm re-solve
// after bound changes must end where a cold solve of the same bounds ends),
// the move back to the global bounds, the simplex's fixed and free column
// bookkeeping, and adaptive dual pricing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/param.h"
#include "search/core/bound_list.h"
#include "search/core/node_bounds.h"
#include "search/tree/node.h"
#include "search_records.h"
#include "simplex/bound_state.h"

namespace {

struct NodeBoundsTest : SearchRecordsTest {
  BoundList *list() { return S()->bounds; }
  void record(int col, char kind, int value) {
    ASSERT_EQ(boundlist_set(list(), col, kind, value, ctype()[col]), 0);
  }
  // Status (or the negated error) and objective of a cold dual solve of p.
  int cold(const DenseLp &p, double *obj) {
    int st = 0;
    ZLVlp fresh = ZLVcreateprob(env(), &st, "cold");
    load_dense(env(), fresh, p);
    const int stat = solve(fresh, obj);
    ZLVfreeprob(env(), &fresh);
    return stat;
  }
  void expect_same_as_cold(const DenseLp &p, const std::string &step) {
    SCOPED_TRACE(step);
    double warm_obj = 0.0, cold_obj = 0.0;
    const int warm_stat = solve(node_lp(), &warm_obj);
    ASSERT_EQ(warm_stat, cold(p, &cold_obj));
    if (warm_stat == ZLV_STAT_OPTIMAL) {
      EXPECT_NEAR(warm_obj, cold_obj, 1e-9);
    }
  }
};

TEST(BoundList, GeneralIntegersKeepOneEntryPerSideOthersAppend) {
  BoundList *l = boundlist_create();
  ASSERT_NE(l, nullptr);
  for (char type : {'I', 'B'}) {
    l->len = 0;
    ASSERT_EQ(boundlist_set(l, 4, 'L', 1, type), 0);
    ASSERT_EQ(boundlist_set(l, 4, 'L', 2, type), 0);
    ASSERT_EQ(boundlist_set(l, 4, 'U', 5, type), 0);
    SCOPED_TRACE(type);
    EXPECT_EQ(l->len, type == 'I' ? 2 : 3);
    EXPECT_EQ(l->values[type == 'I' ? 0 : 1], 2);
    EXPECT_GE(l->capacity, l->len);
  }
  // Growth keeps the entries; a request for nothing still leaves room for one.
  ASSERT_EQ(boundlist_reserve(&l->cols, &l->kinds, &l->values, &l->capacity, 500), 0);
  EXPECT_EQ(l->capacity, 500);
  EXPECT_EQ(l->cols[2], 4);
  EXPECT_EQ(l->kinds[2], 'U');
  ASSERT_EQ(boundlist_reserve(&l->cols, &l->kinds, &l->values, &l->capacity, 0), 0);
  EXPECT_EQ(l->capacity, 1);
  boundlist_free(&l);
  EXPECT_EQ(l, nullptr);
}

// No entry may relax a global bound; 'B' outside the range keeps the side
// that tightens, and the kept entries stay in order.
TEST(BoundList, FilterAgainstGlobalBounds) {
  const double glb[] = {0, 0, 0, 0, 1};
  const double gub[] = {2, 2, 2, 2, 4};
  int cols[] = {0, 1, 2, 3, 4, 0};
  char kinds[] = {'L', 'U', 'B', 'B', 'B', 'U'};
  int values[] = {-1, 3, 3, -1, 2, 1};
  BoundList l{6, 6, cols, kinds, values};
  boundlist_filter_global(&l, glb, gub);
  ASSERT_EQ(l.len, 4);
  EXPECT_EQ(std::string(kinds, 4), "LUBU");
  EXPECT_EQ(std::vector<int>(cols, cols + 4), (std::vector<int>{2, 3, 4, 0}));
  EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{3, -1, 2, 1}));
}

// Every step changes the warm node LP as branching does and records the
// change; the moved-back node LP then solves like the root again.
TEST_F(NodeBoundsTest, WarmResolveAfterBoundChangesMatchesColdSolve) {
  DenseLp p = three_rows();
  build(p, "III");
  double root = 0.0;
  ASSERT_EQ(solve_node(&root), ZLV_STAT_OPTIMAL);

  node_lp_set_upper(E(), N(), 0, 1);
  record(0, 'U', 1);
  p.ub[0] = 1;
  expect_same_as_cold(p, "x0 <= 1");

  node_lp_set_lower(E(), N(), 1, 1);
  record(1, 'L', 1);
  p.lb[1] = 1;
  expect_same_as_cold(p, "x1 >= 1");

  const int c2[] = {2};
  const char b[] = {'B'};
  const int zero[] = {0};
  node_lp_set_bounds(E(), N(), 1, c2, b, zero);
  record(2, 'B', 0);
  p.lb[2] = p.ub[2] = 0;
  EXPECT_TRUE(splx_column_fixed(N(), 2));
  expect_same_as_cold(p, "x2 fixed at 0");

  node_lp_set_lower(E(), N(), 0, 2);
  record(0, 'L', 2);
  p.lb[0] = 2;
  expect_same_as_cold(p, "crossed bounds on x0");  // both refuse the bounds

  Node *previous = node_create();
  ASSERT_EQ(apply_node_bounds(E(), N(), M(), ctype(), state()->global_lb, state()->global_ub,
                              {0, 0, 0}, {nullptr, previous, 0}),
            0);
  node_free(&previous);
  EXPECT_EQ(list()->len, 0);
  EXPECT_FALSE(splx_column_fixed(N(), 2));
  double back = 0.0;
  ASSERT_EQ(solve_node(&back), ZLV_STAT_OPTIMAL);
  EXPECT_NEAR(back, root, 1e-9);
}

// A 'B' entry above the global range applies as a lower bound only: the
// node LP then has crossing bounds and solves as infeasible.
TEST_F(NodeBoundsTest, BothEntryAboveGlobalRangeMakesNodeInfeasible) {
  DenseLp p = three_rows();
  p.ub = {2, 10, 10};
  build(p, "III");
  double obj = 0.0;
  ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
  record(0, 'B', 3);
  boundlist_filter_global(list(), state()->global_lb, state()->global_ub);
  ASSERT_EQ(list()->len, 1);
  EXPECT_EQ(list()->kinds[0], 'L');
  node_lp_set_bounds(E(), N(), list()->len, list()->cols, list()->kinds, list()->values);
  EXPECT_EQ(N()->data->lb[0], 3.0);
  EXPECT_EQ(N()->data->ub[0], 2.0);
  EXPECT_TRUE(node_infeasible());
}

// A column the global bounds fix that a node fixed at another value: going
// back restores one side at a time, and the column must end marked fixed
// again, so that a warm solve still folds it away like a cold one.
TEST_F(NodeBoundsTest, GloballyFixedColumnIsFixedAgainAfterTheNode) {
  DenseLp p = three_rows();
  p.lb[2] = p.ub[2] = 1;
  build(p, "III");
  double obj = 0.0;
  ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
  ASSERT_TRUE(splx_bounds_classified(N()));
  ASSERT_TRUE(splx_column_fixed(N(), 2));
  const int c2[] = {2};
  const char b[] = {'B'};
  const int two[] = {2};
  node_lp_set_bounds(E(), N(), 1, c2, b, two);
  record(2, 'B', 2);
  // Moving on to a node without changes keeps the classification.
  Node *previous = node_create(), *next = node_create();
  ASSERT_EQ(apply_node_bounds(E(), N(), M(), ctype(), state()->global_lb, state()->global_ub,
                              {0, 0, 0}, {next, previous, 0}),
            0);
  node_free(&previous);
  node_free(&next);
  ASSERT_TRUE(splx_bounds_classified(N()));
  EXPECT_TRUE(splx_column_fixed(N(), 2));
  expect_same_as_cold(p, "back at the global bounds");
}

// The free-column count follows the column, not the entries: an 'L' and a
// 'U' entry on one free column end one free column, and restoring its
// global bounds brings one back.
TEST_F(NodeBoundsTest, FreeColumnCountedOnceAcrossItsEntries) {
  DenseLp p = three_rows();
  p.obj.push_back(-1);
  for (auto &row : p.rows) row.push_back(0);
  p.rows.push_back({-1, 0, 0, 1});  // x3 - x0 >= -3 with x3 free
  p.rhs.push_back(-3);
  p.sense += "G";
  p.lb.push_back(-1e20);
  p.ub.push_back(1e20);
  build(p, "IIII");
  double obj = 0.0;
  ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
  ASSERT_TRUE(splx_bounds_classified(N()));
  const int free_before = splx_free_count(N());
  ASSERT_GE(free_before, 1);
  record(3, 'L', -2);
  record(3, 'U', 4);
  node_lp_set_bounds(E(), N(), list()->len, list()->cols, list()->kinds, list()->values);
  EXPECT_EQ(splx_free_count(N()), free_before - 1);
  // Moving on to a node without changes keeps the classification.
  Node *previous = node_create(), *next = node_create();
  ASSERT_EQ(apply_node_bounds(E(), N(), M(), ctype(), state()->global_lb, state()->global_ub,
                              {0, 0, 0}, {next, previous, 0}),
            0);
  node_free(&previous);
  node_free(&next);
  ASSERT_TRUE(splx_bounds_classified(N()));
  EXPECT_EQ(splx_free_count(N()), free_before);
  p.lb[3] = -1e20;
  expect_same_as_cold(p, "restored");
}

TEST_F(NodeBoundsTest, DualPricingFollowsIterationsPerNode) {
  build(three_rows(), "III");
  struct Case {
    int user, nodes, total, root, expect;
  } cases[] = {
      {0, 10, 1000, 100, 4},  // 90 per node
      {0, 10, 150, 100, 5},   // 5 per node
      {0, 10, 400, 100, 7},   // 30 per node: left as it was
      {0, 0, 1000, 100, 7},   // no node yet
      {3, 10, 1000, 100, 7},  // the user chose a pricing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.total);
    E()->general->dual_pricing = 7;
    SP()->dual_pricing = c.user;
    ASSERT_EQ(apply_node_bounds(E(), N(), M(), ctype(), state()->global_lb, state()->global_ub,
                                {c.nodes, c.total, c.root}, {nullptr, nullptr, 0}),
              0);
    EXPECT_EQ(E()->general->dual_pricing, c.expect);
  }
}

}  // namespace
