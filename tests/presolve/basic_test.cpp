// ZLVbasicpresolve and the exported slack and reduced-cost routines.
#include <vector>

#include "mip/mip.h"
#include "presolve_fixture.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"

namespace {

// What one ZLVbasicpresolve call returned: its status, the implied column bounds and a code per
// row. In the cases below a row code of -1 marks a redundant row and 0 one that still matters.
struct Implied {
  int status;
  std::vector<double> lb, ub;
  std::vector<int> rstat;
};

class BasicPresolveTest : public PresolveTest {
 protected:
  // Runs the call on the current lp, so load must come first; n and m have to match that problem.
  // The status is handed back unchecked because the infeasible case fails and still fills the
  // arrays.
  Implied implied(int n, int m) {
    Implied r;
    // One extra slot each, to see that nothing is written past the columns.
    r.lb.assign(n + 1, -7.0);
    r.ub.assign(n + 1, -7.0);
    // 7 is neither of the codes the tests expect, so a row left unwritten shows up. Rows get no
    // guard slot.
    r.rstat.assign(m, 7);
    r.status = ZLVbasicpresolve(env(), lp, r.lb.data(), r.ub.data(), r.rstat.data());
    EXPECT_EQ(r.lb[n], -7.0);
    EXPECT_EQ(r.ub[n], -7.0);
    // The guard slots go, so that whole vectors can be compared with n expected values.
    r.lb.pop_back();
    r.ub.pop_back();
    return r;
  }
};

TEST_F(BasicPresolveTest, BoundsImpliedByRows) {
  struct Case {
    const char *what;
    DenseLp p;
    std::vector<double> lb, ub;
    std::vector<int> rstat;
  };
  // A column's bound is the right-hand side less the least activity of the other columns, divided
  // by its entry. In the 'G' case x0 - 2 x1 >= -4 with x0 <= 3 gives x1 <= (3 + 4) / 2 = 3.5. In
  // the last case only the free x0 can be bounded: x1 in [0, 5] gives 2 - 5 = -3 to 2 - 0 = 2,
  // while x1 keeps its own bounds.
  const Case cases[] = {
      {"row bounds both columns", {1, {1, 1}, {{1, 1}}, {4}, "L", {0, 0}, {kInf, kInf}, {}},
       {0, 0}, {4, 4}, {0}},
      {"redundant row", {1, {1, 1}, {{1, 1}}, {10}, "L", {0, 0}, {3, 3}, {}},
       {0, 0}, {3, 3}, {-1}},
      {"'G' row with a negative entry",
       {1, {1, 1}, {{1, -2}}, {-4}, "G", {0, 0}, {3, kInf}, {}},
       {0, 0}, {3, 3.5}, {0}},
      {"one infinite term names its column",
       {1, {1, 1}, {{1, 1}}, {2}, "E", {-kInf, 0}, {kInf, 5}, {}},
       {-3, 0}, {2, 5}, {0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load(c.p);
    const Implied r = implied(c.p.n(), c.p.m());
    EXPECT_EQ(r.status, 0);
    for (int j = 0; j < c.p.n(); ++j) {
      EXPECT_DOUBLE_EQ(r.lb[j], c.lb[j]) << "lb " << j;
      EXPECT_DOUBLE_EQ(r.ub[j], c.ub[j]) << "ub " << j;
    }
    EXPECT_EQ(r.rstat, c.rstat);
  }
}

TEST_F(BasicPresolveTest, IntegerColumnsAreRounded) {
  // 3.7 rounds down to 3, but 3.999995 is close enough to 4 to count as 4 instead of losing a
  // whole unit.
  for (const auto &[rhs, bound] : {std::pair{3.7, 3.0}, std::pair{3.999995, 4.0}}) {
    load({1, {1, 1}, {{1, 1}}, {rhs}, "L", {0, 0}, {kInf, kInf}, {}});
    ASSERT_EQ(mip_alloc_ctype(env(), lp), 0);
    lp->data->ctype[0] = 'I';
    lp->probtype = ZLV_PROB_MIP;
    const Implied r = implied(2, 1);
    EXPECT_EQ(r.ub[0], bound) << rhs;
    // x1 was not made integer and keeps the unrounded bound.
    EXPECT_DOUBLE_EQ(r.ub[1], rhs);
  }
}

TEST_F(BasicPresolveTest, InfeasibleRowIsReportedAfterAllRows) {
  // x0 + x1 >= 10 cannot hold within [0, 3]; row 1 is redundant.
  load({1, {1, 1}, {{1, 1}, {1, -1}}, {10, 100}, "GL", {0, 0}, {3, 3}, {}}, true);
  // Row 0 implies x >= 10 - 3 = 7 for both columns, above their upper bound 3. With both at 7 or
  // more the row's least activity is 14, past 10, hence its redundant code.
  const Implied r = implied(2, 2);
  EXPECT_EQ(r.status, ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text, "Implied bounds make row 'r0' infeasible.\n");
  EXPECT_EQ(r.lb, (std::vector<double>{7, 7}));  // still written
  // Under the crossed implied bounds row 0 also counts as redundant.
  EXPECT_EQ(r.rstat, (std::vector<int>{-1, -1}));
}

TEST_F(BasicPresolveTest, RangedRowsAndScaling) {
  // The range column implies nothing for the caller's arrays; scaled data
  // give the same answer as unscaled.
  const DenseLp p = {1, {1, 1}, {{1000, 1}, {1, 0.001}}, {4000, 1}, "LR",
                     {0, 0}, {kInf, kInf}, {0, 2}};
  load(p);
  const Implied plain = implied(2, 2);
  EXPECT_EQ(plain.status, 0);
  // This is 4000 / 1000 from row 0. Row 1 reaches from 1 to 1 + 2 = 3, and its upper side would
  // have capped x0 at 3.
  EXPECT_DOUBLE_EQ(plain.ub[0], 4);
  scale_by_mode(env(), lp, 1);
  // Without real scale factors the second run would merely repeat the first.
  ASSERT_NE(lp->data->colscale, nullptr);
  const Implied scaled = implied(2, 2);
  for (int j = 0; j < 2; ++j) {
    EXPECT_DOUBLE_EQ(scaled.lb[j], plain.lb[j]);
    EXPECT_DOUBLE_EQ(scaled.ub[j], plain.ub[j]);
  }
  EXPECT_EQ(scaled.rstat, plain.rstat);
}

TEST_F(BasicPresolveTest, SlacksAndReducedCosts) {
  // max x0 + 2 x1: row 0 'L', row 1 ranged (range 3 from 1).
  const DenseLp p = {-1, {1, 2}, {{1, 1}, {-1, 2}}, {4, 1}, "LR", {0, 0}, {5, 5}, {0, 3}};
  // At x = (1, 2) both rows have activity 3.
  load(p);
  const double x[] = {1, 2};
  double slack[2] = {0, 0};
  ASSERT_EQ(ZLVslackfromx(env(), lp, x, slack), 0);
  EXPECT_EQ(slack[0], 4 - 3);
  EXPECT_EQ(slack[1], 3 - 1);  // a ranged row gives its range value, Ax - b
  const double pi[] = {1, 0.5};
  // The ranged row's own column would come third, which is where the guard sits.
  std::vector<double> dj(3, -7.0);  // one guard slot past the columns
  ASSERT_EQ(ZLVdjfrompi(env(), lp, pi, dj.data()), 0);
  // The maximization sense flips no sign: 1 - (1 * 1 - 1 * 0.5) = 0.5.
  EXPECT_EQ(dj[0], 1 - (1 - 0.5));  // c - A'pi with the caller's c
  EXPECT_EQ(dj[1], 2 - (1 + 1));
  EXPECT_EQ(dj[2], -7.0);
}

// On a scaled problem both routines still answer in the caller's terms.
TEST_F(BasicPresolveTest, SlacksAndReducedCostsOfAScaledProblem) {
  const DenseLp p = {1, {3, 0.002}, {{1000, 1}, {1, 0.001}}, {4000, 1}, "LG", {0, 0}, {kInf, kInf},
                     {}};
  load(p);
  const double x[] = {2, 500};
  const double pi[] = {0.004, 1.5};
  // The first index is 0 for the unscaled run and 1 for the scaled one.
  double slack[2][2], dj[2][2];
  for (int scaled = 0; scaled < 2; ++scaled) {
    if (scaled) {
      scale_by_mode(env(), lp, 1);
      ASSERT_TRUE(lp_is_scaled(lp));
    }
    ASSERT_EQ(ZLVslackfromx(env(), lp, x, slack[scaled]), 0);
    ASSERT_EQ(ZLVdjfrompi(env(), lp, pi, dj[scaled]), 0);
  }
  // The unscaled answers are pinned to hand-computed values, 1500 and -0.0035, so the comparison
  // below cannot pass on two equally wrong runs.
  EXPECT_DOUBLE_EQ(slack[0][0], 4000 - 2000 - 500);
  EXPECT_DOUBLE_EQ(dj[0][1], 0.002 - 0.004 - 0.0015);
  for (int k = 0; k < 2; ++k) {
    EXPECT_DOUBLE_EQ(slack[1][k], slack[0][k]) << k;
    EXPECT_DOUBLE_EQ(dj[1][k], dj[0][k]) << k;
  }
}

TEST_F(BasicPresolveTest, ArgumentErrors) {
  load({1, {1}, {{1}}, {1}, "L", {0}, {1}, {}});
  double a[1] = {0}, b[1] = {0};
  const ApiCall calls[] = {
      {"basic, no environment", 0, [&] { return ZLVbasicpresolve(nullptr, lp, a, b, nullptr); },
       ZLV_ERR_NO_ENVIRONMENT},
      {"basic, no problem", 0, [&] { return ZLVbasicpresolve(env(), nullptr, a, b, nullptr); },
       ZLV_ERR_NO_PROBLEM},
      {"slack, no problem", 0, [&] { return ZLVslackfromx(env(), nullptr, a, b); },
       ZLV_ERR_NOT_SINGLE_PROBLEM},
      {"slack, no x", 0, [&] { return ZLVslackfromx(env(), lp, nullptr, b); },
       ZLV_ERR_NULL_POINTER},
      {"slack, no slack", 0, [&] { return ZLVslackfromx(env(), lp, a, nullptr); },
       ZLV_ERR_NULL_POINTER},
      {"dj, no pi", 0, [&] { return ZLVdjfrompi(env(), lp, nullptr, b); }, ZLV_ERR_NULL_POINTER},
      {"dj, no dj", 0, [&] { return ZLVdjfrompi(env(), lp, a, nullptr); }, ZLV_ERR_NULL_POINTER},
      {"dj, no environment", 0, [&] { return ZLVdjfrompi(nullptr, lp, a, b); },
       ZLV_ERR_NO_ENVIRONMENT},
  };
  for (const ApiCall &c : calls) EXPECT_EQ(c.call(), c.expected) << c.what;
  // Every output may be left out.
  EXPECT_EQ(ZLVbasicpresolve(env(), lp, nullptr, nullptr, nullptr), 0);
  // Only the type tag changes and the data stay those of an LP, so the refusal rests on the tag
  // alone.
  lp->probtype = ZLV_PROB_QP;
  EXPECT_EQ(ZLVbasicpresolve(env(), lp, a, b, nullptr), ZLV_ERR_NOT_FOR_QP);
  lp->probtype = ZLV_PROB_LP;
}

}  // namespace
