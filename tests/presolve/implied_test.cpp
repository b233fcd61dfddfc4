// Row tests with implied column bounds, bound tightening and implied-free
// marking.
#include "presolve/presolve.h"
#include "presolve/reduce.h"
#include "presolve_fixture.h"

namespace {

TEST_F(PresolveTest, ImpliedBoundsProveRowsRedundantOrInfeasible) {
  // x + z <= 4 and x + y <= 10, x >= 0 without upper bound, y in [0, 5],
  // z in [0, 10]: the first row implies x <= 4, so the second can reach 9
  // only.  The forcing-row check cannot tell, x having no upper bound.
  DenseLp p = {1, {-1, -1, -1}, {{1, 0, 1}, {1, 1, 0}}, {4, 10}, "LL",
               {0, 0, 0}, {kInf, 5, 10}, {}};
  working_copy(p, true);
  ASSERT_EQ(presolve_forcing_rows(env(), rec()), 0);
  EXPECT_EQ(rec()->rowcnt[1], 2);
  ASSERT_EQ(presolve_implied_bounds(env(), rec()), 0);
  EXPECT_EQ(rec()->rowcnt[0], 2);
  EXPECT_EQ(rec()->rowcnt[1], -1);
  // x - z >= 6 (first) and x + y <= 5 with z in [0, 1]: x >= 6 and x <= 5.
  p.rows = {{1, 0, -1}, {1, 1, 0}};
  p.rhs = {6, 5};
  p.sense = "GL";
  p.ub = {kInf, 5, 1};
  working_copy(p, true);
  EXPECT_EQ(presolve_implied_bounds(env(), rec()), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text, "Implied bounds make row 'r0' infeasible.\n");
}

TEST_F(PresolveTest, BoundTighteningStopsShortOfTheImpliedBound) {
  // x + y <= 3 with x, y in [0, 10]: both are implied <= 3, and the bounds
  // become 3 + 1e6 * 1e-6.  Nothing implies a lower bound above 0.
  working_copy({1, {-1, -1}, {{1, 1}}, {3}, "L", {0, 0}, {10, 10}, {}});
  ASSERT_EQ(presolve_tighten_bounds(env(), rec()), 0);
  EXPECT_DOUBLE_EQ(rec()->bound_slack, 1.0);
  for (int j = 0; j < 2; ++j) {
    EXPECT_DOUBLE_EQ(rec()->ub[j], 4.0) << j;
    EXPECT_EQ(rec()->lb[j], 0.0) << j;
    ASSERT_NE(rec()->bound_flags, nullptr);
    EXPECT_EQ(rec()->bound_flags[j], 1) << j;
  }
  // x - y >= 3 lifts x's lower bound to 3 - 1 = 2; nothing moves the upper.
  working_copy({1, {1, 1}, {{1, -1}}, {3}, "G", {-kInf, 0}, {10, 10}, {}});
  ASSERT_EQ(presolve_tighten_bounds(env(), rec()), 0);
  EXPECT_DOUBLE_EQ(rec()->lb[0], 2.0);
  EXPECT_EQ(rec()->bound_flags[0], 2);
  // Loose implied bounds change nothing and leave no flags.
  working_copy({1, {-1, -1}, {{1, 1}}, {30}, "L", {0, 0}, {10, 10}, {}});
  ASSERT_EQ(presolve_tighten_bounds(env(), rec()), 0);
  EXPECT_EQ(rec()->bound_flags, nullptr);
  // x + y <= 1 and x - y >= 3 with y in [0, 1]: x <= 1 and x >= 3.
  working_copy({1, {1, 1}, {{1, 1}, {1, -1}}, {1, 3}, "LG", {0, 0}, {10, 1}, {}}, true);
  EXPECT_EQ(presolve_tighten_bounds(env(), rec()), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text, "Bound infeasibility column 'c0'.\n");
}

TEST_F(PresolveTest, ImpliedFreeMarking) {
  // x0 - x1 = 0 with both in [0, 5]: x1 <= 5 implies x0 <= 5 and x0 >= 0
  // implies x1 >= 0, but a bound that was dropped does not imply another:
  // x0 keeps its lower bound and x1 its upper one.  x2 in [0, 8] in
  // x2 + x3 <= 4 (x3 >= 0) has its upper bound implied.
  const DenseLp p = {1, {1, 1, 1, 1}, {{1, -1, 0, 0}, {0, 0, 1, 1}}, {0, 4}, "EL",
                     {0, 0, 0, 0}, {5, 5, 8, kInf}, {}};
  load(p);
  ASSERT_EQ(presolve_mark_implied_free(env(), lp), 0);
  const ProblemData *d = lp->data;
  ASSERT_NE(d->pre_lb, nullptr);
  ASSERT_NE(d->pre_ub, nullptr);
  EXPECT_EQ(d->general, 1);
  const double lower[] = {0, -kInf, 0, 0};
  const double upper[] = {kInf, 5, kInf, kInf};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(d->pre_lb[j], lower[j]) << j;
    EXPECT_EQ(d->pre_ub[j], upper[j]) << j;
    EXPECT_EQ(d->lb[j], p.lb[j]) << j;  // the bounds themselves stay
    EXPECT_EQ(d->ub[j], p.ub[j]) << j;
  }
  // The driver marks the reduced problem: x0 + x1 <= 4 implies both upper
  // bounds 10 (the fixed empty column only makes presolve reduce something).
  load({1, {-1, -2, 1}, {{1, 1, 0}, {1, -1, 0}}, {4, -2}, "LG", {0, 0, 1}, {10, 10, 1}, {}});
  ASSERT_EQ(presolve(), 0);
  ASSERT_NE(rec(), nullptr);
  ASSERT_NE(rec()->reduced, nullptr);
  const ProblemData *r = rec()->reduced->data;
  ASSERT_EQ(r->ncols, 2);
  ASSERT_NE(r->pre_ub, nullptr);
  EXPECT_EQ(r->pre_ub[0], kInf);
  EXPECT_EQ(r->pre_ub[1], kInf);
  EXPECT_EQ(r->ub[0], 10.0);
}

}  // namespace
