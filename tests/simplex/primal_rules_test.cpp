// The primal pricing rules on small problems: the devex weight update with
// its reference reset, the free-column priority, and partial pricing's
// section walk, key order and list upkeep.
#include <gtest/gtest.h>

#include <vector>

#include "primal_fixture.h"

namespace {

using primal_fixture::PrimalFixture;

constexpr double kInf = 1e20;

// ---- Devex -------------------------------------------------------------------------

// One row a x0 + 2 x1 <= 4 with its slack basic (position 0); x0 enters with
// alpha_r = a.  In a fresh framework (x0 and x1 in it, the slack not) the
// exact reference norm of x0 is b = 1 (x0 itself; the leaving slack is
// outside the framework), so e = b / |a| = 1 / a.
struct DevexUpdate : PrimalFixture {
  DevexPricingNorms *dx = nullptr;
  WorkVector alpha{};
  std::vector<int> alpha_index{0};
  std::vector<double> alpha_values{0.0};

  void build(double a) {
    ASSERT_NO_FATAL_FAILURE(
        load(1, {{{0, a}}, {{0, 2.0}}}, "L", {-1, -1}, {0, 0}, {kInf, kInf}, {4}));
    ASSERT_NO_FATAL_FAILURE(start({slack(0)}, 1));
    dx = ps()->devex;
    alpha_values[0] = a;
    alpha = WorkVector{1, 1, alpha_index.data(), alpha_values.data()};
  }
  void update() {
    PackedVector *rho = nullptr;
    PartitionedVector *row = nullptr;
    devex_update_weights(dx, lp, 0, slack(0), 0, &alpha, &rho, &row);
    ASSERT_NE(rho, nullptr);  // computed here and handed back
    ASSERT_NE(row, nullptr);
  }
};

TEST_F(DevexUpdate, WeightsGrowAlongThePivotRow) {
  ASSERT_NO_FATAL_FAILURE(build(0.5));
  dx->ref_weight[0] = 1.5;  // below 2 max(1, b): no reset
  ASSERT_NO_FATAL_FAILURE(update());
  EXPECT_EQ(devex_reference_norm(dx, &alpha, 0, 0, slack(0)), 1.0);
  EXPECT_EQ(dx->ref_weight[0], 1.5);         // e |g| = 1 does not raise it
  EXPECT_EQ(dx->ref_weight[1], 4.0);         // raised to e |g| = 2 x 2
  EXPECT_EQ(dx->ref_weight[slack(0)], 2.0);  // the leaving column: e
  EXPECT_EQ(dx->row_ref_flag[0], 1);         // x0 belongs to the framework
}

TEST_F(DevexUpdate, ResetWhenTheStoredWeightHasDrifted) {
  ASSERT_NO_FATAL_FAILURE(build(0.5));
  dx->ref_weight[0] = 2.5;  // b < 1 and W > 2
  dx->ref_weight[1] = 7.0;
  dx->stale = 0;
  ASSERT_NO_FATAL_FAILURE(update());
  for (int j = 0; j < d()->ncols_slk; ++j) EXPECT_EQ(dx->ref_weight[j], 1.0) << j;
  EXPECT_EQ(dx->stale, 1);
  // The framework is the nonbasic set of the basis the pivot makes.
  EXPECT_EQ(dx->ref_flag[0], 0);
  EXPECT_EQ(dx->ref_flag[slack(0)], 1);
  EXPECT_EQ(sol()->head[0], slack(0));  // the basis itself is left alone
}

TEST_F(DevexUpdate, LeavingWeightIsNeverBelowOne) {
  ASSERT_NO_FATAL_FAILURE(build(4.0));  // e = 0.25
  ASSERT_NO_FATAL_FAILURE(update());
  EXPECT_EQ(dx->ref_weight[slack(0)], 1.0);
}

// A free column with |d| above 1e-5 enters before a column with a better
// ratio; one with |d| at most 1e-5 only when nothing else improves.
TEST_F(PrimalFixture, FreeColumnsEnterFirst) {
  for (const double free_cost : {-1e-4, 5e-6}) {
    SCOPED_TRACE(free_cost);
    if (lp) ZLVfreeprob(env(), &lp);
    // min free_cost x0 - 5 x1 (x0 free):  x0 + x1 <= 10.
    ASSERT_NO_FATAL_FAILURE(load(1, {{{0, 1.0}}, {{0, 1.0}}}, "L", {free_cost, -5.0},
                                 {-kInf, 0}, {kInf, kInf}, {10}));
    ASSERT_NO_FATAL_FAILURE(start({slack(0)}, 1, {}, {0}));
    recompute_duals_and_dj(lp);
    EXPECT_EQ(primal_price(ps(), lp), free_cost == -1e-4 ? 0 : 1);
    sol()->dj[1] = 0.0;  // x1 no longer improves
    devex_changed_columns(ps()->devex, lp, 1, std::vector<int>{1}.data());
    EXPECT_EQ(primal_price(ps(), lp), 0);
  }
}

// ---- Partial pricing -----------------------------------------------------------------

// Four rows and 40 columns: column j has the single entry 1 in row j % 4 and
// cost -1 for the first `improving` columns, +1 for the rest (which never
// qualify at their lower bound).  ZLV_PARAM_PRICE_CANDIDATES 10 keeps and
// targets 10 candidates and cuts the 44 columns into 4 interleaved sections
// of 11 (the slacks are basic).
struct PartialWalk : PrimalFixture {
  PartialPricingRecord *pp = nullptr;

  void build(int improving) {
    std::vector<splx_test::Column> cols;
    std::vector<double> obj, lb, ub;
    for (int j = 0; j < 40; ++j) {
      cols.push_back({{j % 4, 1.0}});
      obj.push_back(j < improving ? -1.0 : 1.0);
      lb.push_back(0.0);
      ub.push_back(kInf);
    }
    env()->general->price_candidates = 10;
    ASSERT_NO_FATAL_FAILURE(load(4, cols, "LLLL", obj, lb, ub, {1, 1, 1, 1}));
    std::vector<int> head;
    for (int i = 0; i < 4; ++i) head.push_back(slack(i));
    ASSERT_NO_FATAL_FAILURE(start(head, -1));
    recompute_duals_and_dj(lp);
    pp = ps()->partial;
  }
};

// With fewer qualifying columns than the target, every pick scans all
// sections and lowers the target by one, down to 2.
TEST_F(PartialWalk, TargetShrinksByOnePerFullScan) {
  ASSERT_NO_FATAL_FAILURE(build(1));
  const int first = pp->target;
  ASSERT_GT(first, 3);
  for (int k = 1; k <= first; ++k) {
    EXPECT_EQ(partial_pick(pp, lp, 1e-6, st()->colmark), 0);
    EXPECT_EQ(pp->target, std::max(2, first - k)) << k;
  }
}

// Enough qualifying columns: the scan stops once the list exceeds the
// target and the next pick goes on from the following section; the list
// lies in key order.
TEST_F(PartialWalk, ScanStopsAboveTheTargetAndGoesOn) {
  ASSERT_NO_FATAL_FAILURE(build(40));
  const int target = pp->target;
  ASSERT_GE(partial_pick(pp, lp, 1e-6, st()->colmark), 0);
  EXPECT_GT(pp->cand_count, target);
  EXPECT_EQ(pp->target, target);
  const int next = pp->next_section;
  EXPECT_GT(next, 0);
  for (int k = 1; k < pp->cand_count; ++k) EXPECT_LE(pp->cand_key[k - 1], pp->cand_key[k]);
  for (int k = 0; k < pp->cand_count; ++k) EXPECT_EQ(st()->colmark[pp->cand_col[k]], 1);
}

// A free column whose reduced cost exceeds 1e-5 in magnitude sorts ahead of
// every other candidate (key below -1e10), whatever its sign.
TEST_F(PrimalFixture, PartialPricingPutsFreeColumnsFirst) {
  // min 2e-5 x0 - 3 x1 (x0 free):  x0 + x1 <= 10.
  ASSERT_NO_FATAL_FAILURE(load(1, {{{0, 1.0}}, {{0, 1.0}}}, "L", {2e-5, -3.0}, {-kInf, 0},
                               {kInf, kInf}, {10}));
  ASSERT_NO_FATAL_FAILURE(start({slack(0)}, -1, {}, {0}));
  recompute_duals_and_dj(lp);
  PartialPricingRecord *pp = ps()->partial;
  EXPECT_EQ(partial_pick(pp, lp, 1e-6, st()->colmark), 0);
  EXPECT_LT(pp->cand_key[0], -1e10);
  EXPECT_EQ(pp->cand_dir[0], kDirDown);
  EXPECT_NEAR(partial_picked_dj(pp, lp), 2e-5, 1e-15);
}

// After a bound flip with no dual change the next pick only compacts the
// list: the keys stay as they were (here, although the duals were spoiled),
// and the flipped column is gone.
TEST_F(PartialWalk, BoundFlipOnlyCompactsTheList) {
  ASSERT_NO_FATAL_FAILURE(build(40));
  const int picked = partial_pick(pp, lp, 1e-6, st()->colmark);
  ASSERT_GE(picked, 0);
  const int listed = pp->cand_count;
  const double key = pp->cand_key[1];
  const int second = pp->cand_col[1];
  PackedVector none{0, nullptr, nullptr};
  partial_dual_update(pp, lp, picked, -1, &none, 0.0, sol()->pi);
  EXPECT_EQ(pp->refresh, 0);
  EXPECT_EQ(st()->colmark[picked], 0);
  for (int i = 0; i < m(); ++i) sol()->pi[i] = -100.0;  // a recomputation would show
  partial_refresh_list(pp, lp, 1e-6, pp->refresh);
  EXPECT_EQ(pp->cand_count, std::min(listed, pp->keep) - 1);
  EXPECT_EQ(pp->cand_col[0], second);
  EXPECT_EQ(pp->cand_key[0], key);
}

}  // namespace
