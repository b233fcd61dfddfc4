// Reduced-cost fixing: the strict test against the gap, both bound sides
// and both objective senses, the integer limit, the bounds recorded at the
// root and the fixing when a new cutoff passes them.
#include <gtest/gtest.h>

#include <vector>

#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/nodelp/rc_fixing.h"
#include "search_records.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

// x0 binary at 0 (loss 5), x1 binary at 1 (loss 4), x2 integer at its
// lower bound 3 (loss 6), x3 integer at a lower bound beyond the integer
// limit (loss 7), x4 continuous (loss 9); sense -1 negates the costs.
DenseLp losses(int sense) {
  DenseLp p;
  p.objsen = sense;
  for (double c : {5.0, -4.0, 6.0, 7.0, 9.0}) p.obj.push_back(sense * c);
  p.rows = {{1.0, 1.0, 1.0, 0.0, 1.0}};
  p.rhs = {100.0};
  p.sense.assign(1, 'L');
  p.lb = {0.0, 0.0, 3.0, 3e9, 0.0};
  p.ub = {1.0, 1.0, 10.0, 3e9 + 5, kInf};
  return p;
}

struct RcFixingTest : SearchRecordsTest {
  void solved(int sense) {
    build(losses(sense), "BBIIC");
    double z = 0.0;
    ASSERT_EQ(solve_node(&z), ZLV_STAT_OPTIMAL);
  }
  std::vector<double> bounds(bool upper) {
    std::vector<double> b(5);
    if (upper)
      ZLVgetub(env(), node_lp(), b.data(), 0, 4);
    else
      ZLVgetlb(env(), node_lp(), b.data(), 0, 4);
    return b;
  }
};

TEST_F(RcFixingTest, FixesColumnsWhoseLossExceedsTheGapInBothSenses) {
  struct Case {
    double gap;
    std::vector<double> lb, ub;
  };
  const std::vector<Case> cases = {
      {5.0, {0, 0, 3, 3e9, 0}, {1, 1, 3, 3e9 + 5, kInf}},    // strict: x0 stays
      {4.5, {0, 0, 3, 3e9, 0}, {0, 1, 3, 3e9 + 5, kInf}},    // x0 to 0
      {3.5, {0, 1, 3, 3e9, 0}, {0, 1, 3, 3e9 + 5, kInf}},    // x1 at upper to 1
      {10.0, {0, 0, 3, 3e9, 0}, {1, 1, 10, 3e9 + 5, kInf}},  // nothing
  };
  for (int sense : {1, -1}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(sense * c.gap);  // the gap, negated for a maximization
      solved(sense);
      ASSERT_EQ(reduced_cost_fixing(E(), N(), state(), ctype(), M(), c.gap), 0);
      EXPECT_EQ(bounds(false), c.lb);
      EXPECT_EQ(bounds(true), c.ub);
      const int fixed = (c.gap < 5.0) + (c.gap < 4.0) + (c.gap < 6.0);
      EXPECT_EQ(S()->bounds->len, fixed) << "each fixing is in the node's bound list";
    }
  }
}

TEST_F(RcFixingTest, RootRecordsAndANewCutoffFixesGlobally) {
  solved(-1);
  ASSERT_EQ(record_reduced_cost_bounds(E(), P(), state()), 0);
  double z = 0.0;
  ZLVgetobjval(env(), node_lp(), &z);
  const double zmin = -z;  // the search's minimization form
  EXPECT_DOUBLE_EQ(state()->rc_bound[0], zmin + 5.0);
  EXPECT_EQ(state()->rc_side[0], 'L');
  EXPECT_DOUBLE_EQ(state()->rc_bound[1], zmin + 4.0);
  EXPECT_EQ(state()->rc_side[1], 'U');
  EXPECT_EQ(state()->rc_bound[4], -1e75) << "continuous columns record nothing";

  // A cutoff of 100 fixes a column recorded at 100.5, not one at 99.
  state()->rc_bound[0] = 100.5;
  state()->rc_bound[1] = 99.0;
  state()->rc_bound[2] = 100.5;
  state()->rc_side[2] = 'U';
  fix_on_new_cutoff(state(), N(), 100.0);
  EXPECT_EQ(state()->global_ub[0], 0.0);
  EXPECT_EQ(state()->global_ub[1], 1.0);
  EXPECT_EQ(state()->global_lb[1], 0.0);
  EXPECT_EQ(state()->global_lb[2], 10.0);
  fix_on_new_cutoff(state(), N(), 1e75);  // no cutoff: nothing
  EXPECT_EQ(state()->global_lb[0], 0.0);
}

}  // namespace
