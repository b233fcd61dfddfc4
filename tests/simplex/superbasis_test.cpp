// Starting bases from start values without a basis: the primal superbasis
// (columns far from their bounds keep their values as superbasics), the
// dual superbasis (basic columns keep their start reduced costs as dual
// superbasics), the statuses of ranged rows, and the failure path that
// discards the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "env/sparsebuf.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/crash.h"
#include "simplex/simplex.h"
#include "simplex_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using splx_test::Column;

constexpr double kInf = ZLV_INFBOUND;

struct SuperbasisTest : ::testing::Test, splx_test::LpHolder {
  MessageCollector results;

  int *cstat() { return sol()->cstat; }
  int *head() { return sol()->head; }

  void SetUp() override { results.listen(env(), MessageCollector::kResults); }

  // The simplex records of a run of `method` with a factor; the listed
  // columns marked fixed as the bound classification marks them.
  void records(int method, const std::vector<int> &fixed = {}) {
    ASSERT_NO_FATAL_FAILURE(init_records(method));
    for (int j : fixed) st()->colmark[j] = 2;
    ASSERT_EQ(lu_init(env(), lp), 0);
  }

  // Every row has one basic column, the statuses agree with the head, and
  // the basis factors without repair.
  void expect_complete_basis() {
    std::set<int> in_head(head(), head() + m());
    EXPECT_EQ(static_cast<int>(in_head.size()), m());
    int basic = 0;
    for (int j = 0; j < d()->ncols_next; ++j) {
      if (cstat()[j] != COL_BASIC) continue;
      ++basic;
      EXPECT_TRUE(in_head.count(j)) << "column " << j;
    }
    EXPECT_EQ(basic, m());
    double threshold = 0.01;
    EXPECT_EQ(lu_refactor_repair(env(), lp, &threshold, 1e-9, 0, nullptr), 0);
  }

  int position_of(int j) {
    for (int p = 0; p < m(); ++p)
      if (head()[p] == j) return p;
    return -1;
  }
};

// One 'L' row, x1 far from its only bound: x1 is basic; the boxed columns
// keep their place (inside: superbasic with the start value; at a bound:
// that bound), x0 and the slack stay at their start values clipped to 1e17.
TEST_F(SuperbasisTest, PrimalKeepsColumnsAwayFromTheirBoundsAsSuperbasics) {
  // x0 + x1 + x2 + x3 + x4 <= 4.5e18; x0, x1 >= 0, x2..x4 in [0, 10].
  ASSERT_NO_FATAL_FAILURE(create("primal", 1,
                                 {{{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}},
                                 "L", {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0},
                                 {kInf, kInf, 10, 10, 10}, {4.5e18}));
  ASSERT_NO_FATAL_FAILURE(records(kMethodPrimal));
  const double x[] = {1e18, 3e18, 5.0, 0.0, 10.0};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(primal_superbasis(env(), lp, cstat(), head()), 0);
  expect_complete_basis();

  const int s = slack(0);
  EXPECT_EQ(head()[0], 1);
  const std::vector<int> expect = {COL_FREE, COL_BASIC, COL_FREE, COL_AT_LOWER, COL_AT_UPPER};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(cstat()[j], expect[j]) << "column " << j;
  EXPECT_EQ(cstat()[s], COL_FREE);
  const SparseBuffer &psb = sol()->psb;
  ASSERT_EQ(psb.length, 3);
  for (auto [j, v] : std::vector<std::pair<int, double>>{{0, 1e17}, {2, 5.0}, {s, 1e17}}) {
    const int at = sbuf_find(&psb, j);
    ASSERT_GE(at, 0) << "column " << j;
    EXPECT_EQ(psb.values[at], v) << "column " << j;
  }
  // The basic value makes the row hold with the listed values.
  EXPECT_DOUBLE_EQ(sol()->x_b[0], 4.5e18 - 1e17 - 5.0 - 10.0 - 1e17);
  EXPECT_EQ(results.text.find("not built"), std::string::npos);
}

// Without start primal values the dual superbasis starts from the columns
// of zero start reduced cost (a fixed one never); a basic column the
// completion adds keeps its start reduced cost as a dual superbasic,
// clipped to -1e17.
TEST_F(SuperbasisTest, DualListsBasicReducedCostsClipped) {
  // Rows: 'L' x0 + x1 <= 4, 'E' x3 = 1, 'L' x1 + x2 <= 5; x1 fixed at 1.
  // Duals (-1, 0, -1): reduced costs 0, 0 (x1), 5e-9, -5e17.
  ASSERT_NO_FATAL_FAILURE(create("dual", 3,
                                 {{{0, 1.0}}, {{0, 1.0}, {2, 1.0}}, {{2, 1.0}}, {{1, 1.0}}},
                                 "LEL", {-1.0, -2.0, 5e-9 - 1.0, -5e17}, {0, 1, 0, 0},
                                 {10, 1, kInf, 10}, {4, 1, 5}));
  ASSERT_NO_FATAL_FAILURE(records(kMethodDual, {1}));
  const double pi[] = {-1.0, 0.0, -1.0};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, nullptr, nullptr, nullptr, pi), 0);
  ASSERT_EQ(dual_superbasis(env(), lp, cstat(), head()), 0);
  expect_complete_basis();

  EXPECT_EQ(cstat()[0], COL_BASIC);
  EXPECT_NE(cstat()[1], COL_BASIC);
  EXPECT_EQ(cstat()[2], COL_BASIC);
  EXPECT_EQ(cstat()[3], COL_BASIC);
  const SparseBuffer &dsb = sol()->dsb;
  ASSERT_EQ(dsb.length, 1);
  EXPECT_EQ(dsb.indices[0], position_of(3));
  EXPECT_EQ(dsb.values[0], -1e17);
  // The duals give the listed column exactly its dual superbasic value.
  const double dj3 = -5e17 - sol()->pi[1];
  EXPECT_NEAR(dj3, -1e17, 1e-6 * 1e17);
}

// A nonbasic range column is decided by one rule and its reduced cost is
// negated exactly when it ends at its upper bound: the stored value is the
// true reduced cost -(-1) pi[row] signed by the status.
TEST_F(SuperbasisTest, RangedRowReducedCostFollowsItsFinalStatus) {
  // 1 <= x0 + x1 <= 3 (range column r in [0, 2]), x0 - x1 <= 2; x in
  // [0, 10] at 0.5 each with zero reduced costs, so x0 and x1 form the basis.
  for (double row_dual : {-1.0, 1.0}) {
    SCOPED_TRACE(row_dual);
    ASSERT_NO_FATAL_FAILURE(create("ranged", 2, {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}},
                                   "RL", {1, 1}, {0, 0}, {10, 10}, {1, 2}, {2, 0}));
    ASSERT_NO_FATAL_FAILURE(records(kMethodDual));
    const double x[] = {0.5, 0.5}, dj[] = {0.0, 0.0}, pi[] = {row_dual, -1.0};
    ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, dj, pi), 0);
    ASSERT_EQ(dual_superbasis(env(), lp, cstat(), head()), 0);
    expect_complete_basis();

    const int r = d()->ncols;  // the range column
    ASSERT_NE(cstat()[r], COL_BASIC);
    // The start reduced cost of r is +-1 = row_dual: its sign picks the bound.
    EXPECT_EQ(cstat()[r], row_dual < 0.0 ? COL_AT_UPPER : COL_AT_LOWER);
    const double true_dj = sol()->pi[0];  // -(coefficient -1) x pi[0]
    EXPECT_DOUBLE_EQ(sol()->dj[r], cstat()[r] == COL_AT_UPPER ? -true_dj : true_dj);
    ZLVfreeprob(env(), &lp);
  }
}

// A superbasis whose basis cannot be factored (a column naming its row
// twice) fails with kCrashNoBasis, says so, and leaves neither the start nor a list.
TEST_F(SuperbasisTest, FailedBuildDiscardsTheStart) {
  for (int method : {kMethodPrimal, kMethodDual}) {
    SCOPED_TRACE(method);
    results.text.clear();
    ASSERT_NO_FATAL_FAILURE(create("broken", 2, {{{0, 1.0}, {1, 1.0}}, {{1, 1.0}}}, "LL",
                                   {1, 1}, {0, 0}, {10, 10}, {20, 20}));
    ASSERT_NO_FATAL_FAILURE(records(method));
    const double x[] = {5.0, 0.0}, dj[] = {0.0, 1.0}, pi[] = {0.0, 0.0};
    ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, dj, pi), 0);
    d()->matind[d()->matbeg[0] + 1] = 0;  // column 0 now names row 0 twice
    const int status = method == kMethodPrimal ? primal_superbasis(env(), lp, cstat(), head())
                                               : dual_superbasis(env(), lp, cstat(), head());
    EXPECT_EQ(status, 2001);
    EXPECT_EQ(lp->start, nullptr);
    EXPECT_EQ(sol()->psb.length, 0);
    EXPECT_EQ(sol()->dsb.length, 0);
    const char *message =
        method == kMethodPrimal ? "Primal superbasis not built.\n" : "Dual superbasis not built.\n";
    EXPECT_EQ(results.text, message);
    d()->matind[d()->matbeg[0] + 1] = 1;
    ZLVfreeprob(env(), &lp);
  }
}

}  // namespace
