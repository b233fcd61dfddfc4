// Whole searches over models whose LP relaxation is unbounded only because
// it ignores the SOS sets: the search splits the sets before it gives up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

struct SosSearchTest : MipFixture {
  void SetUp() override {
    MipFixture::SetUp();
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
  }
  // One set of the given type over the members, weights 1, 2, ...
  void add_set(char type, const std::vector<int> &members) {
    const int beg = 0;
    std::vector<double> wt;
    for (size_t k = 0; k < members.size(); ++k) wt.push_back(k + 1.0);
    const char types[] = {type, '\0'};
    ASSERT_EQ(ZLVcopysos(env(), lp, 1, static_cast<int>(members.size()), types, nullptr, &beg,
                         members.data(), wt.data()),
              0);
  }
};

// min -3 x0 + 2 x1 - x3 - 1.5 x4 + x6, x0 and x2 binary, x1 and x3 in 0..3,
// x4 and x5 free, x6 >= 0:
//   2 x0 + 3 x1 - x2                            <= 9
//                 2 x3 - 2 x4 +   x5 - 2   x6  >= 1
//   x0 - 2 x1   -   x3 + 0.5 x4 + 2 x5 + 1.5 x6  >= -3.75
// x5 large lets x4 grow without end unless a set keeps them apart.
DenseLp free_pair() {
  DenseLp p;
  p.objsen = 1;
  p.obj = {-3, 2, 0, -1, -1.5, 0, 1};
  p.rows = {{2, 3, -1, 0, 0, 0, 0}, {0, 0, 0, 2, -2, 1, -2}, {1, -2, 0, -1, 0.5, 2, 1.5}};
  p.rhs = {9, 1, -3.75};
  p.sense = "LGG";
  p.lb = {0, 0, 0, 0, -kInf, -kInf, 0};
  p.ub = {1, 3, 1, 3, kInf, kInf, kInf};
  return p;
}

// min 3 x0 - x1 + 2 x3 + 3 x4 - 2 x5 + x6 over binaries x0..x4, x5 >= 0 in
// no row, x6 in [0, 1]:
//   -2 x0 + 3 x1 - 3 x3 - 2 x4 - 1.5 x6 = -2.5
//   -4.5 <= -2 x1 - 2 x2 + 2 x3 <= -2.5
// x5 is unbounded where the set lets it be non-zero, but there the rows
// cannot hold.
DenseLp free_column_out_of_rows() {
  DenseLp p;
  p.objsen = 1;
  p.obj = {3, -1, 0, 2, 3, -2, 1};
  p.rows = {{-2, 3, 0, -3, -2, 0, -1.5}, {0, -2, -2, 2, 0, 0, 0}};
  p.rhs = {-2.5, -4.5};
  p.sense = "ER";
  p.rngval = {0, 2};
  p.lb.assign(7, 0);
  p.ub = {1, 1, 1, 1, 1, kInf, 1};
  return p;
}

TEST_F(SosSearchTest, UnboundedRelaxationSplitsTheSetsFirst) {
  struct Case {
    const char *name;
    DenseLp model;
    const char *ctype;
    char type;
    std::vector<int> members;
    double optimum;
  } cases[] = {
      // Type '1' over x6, x0, x5, x4: x5 and x4 never both non-zero.
      {"free pair", free_pair(), "BIBICCC", '1', {6, 0, 5, 4}, -6.75},
      // Type '2' over x6, x1, x3, x5: x5 only next to x3, where the second
      // row fails; the LP of that part is infeasible and unbounded for the
      // dual alike.
      {"column out of rows", free_column_out_of_rows(), "BBBBBCC", '2', {6, 1, 3, 5}, 6.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    load(c.model, c.ctype);
    add_set(c.type, c.members);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, c.optimum, 1e-9);
    std::vector<double> x(c.model.n());
    ASSERT_EQ(ZLVgetmipx(env(), lp, x.data(), 0, c.model.n() - 1), 0);
    int nonzero = 0;
    for (int j : c.members) nonzero += std::fabs(x[j]) > 1e-9;
    EXPECT_LE(nonzero, c.type == '1' ? 1 : 2);
  }
}

// A set that leaves the unbounded direction open: once the sets are settled
// the LP still cannot be solved, and the search fails as without sets.
TEST_F(SosSearchTest, UnboundedWithSettledSetsStillFails) {
  load(free_pair(), "BIBICCC");
  add_set('1', {6, 0});
  EXPECT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM);
  const int stat = ZLVgetstat(env(), lp);
  EXPECT_TRUE(stat == ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION ||
              stat == ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE)
      << stat;
}

}  // namespace
