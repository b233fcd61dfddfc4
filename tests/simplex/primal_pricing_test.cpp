// Primal pricing records and signed pricing costs: the partial-pricing
// section rule, the record set-ups and what each frees, the devex reference
// reset, single reduced costs, and the signed-cost arrays of both methods.
#include <gtest/gtest.h>

#include <vector>

#include "env/mem.h"
#include "pricing_fixture.h"
#include "simplex/common/pricing.h"
#include "simplex/common/rowwise.h"
#include "simplex/splx_const.h"

namespace {

constexpr double kOut = kSplxBasicMark;

// Four structural columns over rows 'L', 'R', 'G': range column 4 (row 1),
// slack 5 (row 0, +1) and slack 6 (row 2, -1); maximize 1, 2, 3, 4.
struct CostFixture : PricingFixture {
  void SetUp() override {
    load(3, {{{0, 1.0}, {1, 2.0}}, {{1, -1.0}, {2, 3.0}}, {{0, 4.0}}, {{2, 5.0}}}, "LRG",
         {1.0, 2.0, 3.0, 4.0}, -1);
    ASSERT_EQ(d()->ncols_rng, 5);
    ASSERT_EQ(d()->ncols_slk, 7);
    // Lower, upper, basic, fixed at lower, range column at upper, slack at
    // lower, slack basic.
    const int status[7] = {0, 2, 1, 0, 2, 0, 1};
    std::copy(status, status + 7, cstat());
    colmark()[3] = kMarkFixed;
    int *head = lp->solution->head;
    head[0] = 2;
    head[1] = 6;
    head[2] = 5;
    lp->splx->run_word = 7;
  }
};

TEST_F(CostFixture, PrimalSignedCosts) {
  PrimalSimplexState *ps = attach_primal(2);
  for (int mode : {1, 4}) {
    ASSERT_EQ(mode == 1 ? primal_setup_devex(lp) : primal_setup_full(lp), 0);
    double *costs = mode == 1 ? ps->devex->signed_cost : ps->full->signed_cost;
    ps->phase = 2;
    primal_load_signed_costs(lp);
    const double phase2[7] = {-1.0, 2.0, kOut, kOut, 0.0, 0.0, kOut};
    for (int j = 0; j < 7; ++j) EXPECT_EQ(costs[j], phase2[j]) << "mode " << mode << " j " << j;
    ps->phase = 1;
    primal_load_signed_costs(lp);
    const double phase1[7] = {0.0, 0.0, kOut, kOut, 0.0, 0.0, kOut};
    for (int j = 0; j < 7; ++j) EXPECT_EQ(costs[j], phase1[j]) << "mode " << mode << " j " << j;
  }
}

TEST_F(CostFixture, DualSignedCostsAndColumnRefresh) {
  PrimalSimplexState *ps = attach_primal(2);
  DualSimplexState *ds = attach_dual(2);
  for (int j = 0; j < 7; ++j) ds->cost[j] = 5.0 + j;
  ASSERT_EQ(primal_setup_devex(lp), 0);
  primal_load_signed_costs(lp);
  dual_load_signed_costs(lp);
  EXPECT_EQ(ds->costs_current, 1);
  const double dual[7] = {-5.0, 6.0, kOut, kOut, 9.0, -10.0, kOut};
  for (int j = 0; j < 7; ++j) EXPECT_EQ(ds->signed_cost[j], dual[j]) << j;

  // Column 0 enters the basis, column 2 leaves it at its upper bound.
  cstat()[0] = COL_BASIC;
  cstat()[2] = COL_AT_UPPER;
  pricing_refresh_column(lp, 0);
  pricing_refresh_column(lp, 2);
  EXPECT_EQ(ps->devex->signed_cost[0], kOut);
  EXPECT_EQ(ds->signed_cost[0], kOut);
  EXPECT_EQ(ps->devex->signed_cost[2], 3.0);
  EXPECT_EQ(ds->signed_cost[2], 7.0);
  EXPECT_EQ(ps->devex->signed_cost[1], 2.0);  // others untouched
}

TEST_F(CostFixture, ReducedCostOfOneColumn) {
  const double y[3] = {0.5, -1.0, 2.0};
  auto dj = [&](int j) {
    double out = -99.0;
    primal_reduced_cost(lp, j, &out, y);
    return out;
  };
  // Phase 2 without simplex states: -1 - 0.5 + 2; -(-2 - 1 - 6); range at
  // upper -(0 - 1); slacks -y0 and +y2.
  EXPECT_DOUBLE_EQ(dj(0), 0.5);
  EXPECT_DOUBLE_EQ(dj(1), 9.0);
  EXPECT_DOUBLE_EQ(dj(4), 1.0);
  EXPECT_DOUBLE_EQ(dj(5), -0.5);
  EXPECT_DOUBLE_EQ(dj(6), 2.0);
  // Phase 1 drops the cost; the primal phase wins over the dual one.
  DualSimplexState *ds = attach_dual(1);
  EXPECT_DOUBLE_EQ(dj(0), 1.5);
  PrimalSimplexState *ps = attach_primal(2);
  EXPECT_DOUBLE_EQ(dj(0), 0.5);
  ps->phase = 1;
  ds->phase = 2;
  EXPECT_DOUBLE_EQ(dj(0), 1.5);
}

TEST_F(CostFixture, SetupsReplaceEachOther) {
  PrimalSimplexState *ps = attach_primal(2);
  cstat()[1] = COL_FREE;
  // A steepest-edge record holding the candidate list.
  auto *steep = static_cast<PrimalPricingNorms *>(mem_calloc(sizeof(PrimalPricingNorms) + 64, 1));
  steep->cand_list = reinterpret_cast<int *>(steep + 1);
  ps->steep = steep;
  ps->retry_list = steep->cand_list;
  ps->retry_limit = 7;

  ASSERT_EQ(primal_setup_devex(lp), 0);
  EXPECT_EQ(ps->steep, nullptr);
  DevexPricingNorms *dx = ps->devex;
  ASSERT_NE(dx, nullptr);
  ASSERT_NE(lp->rowwise, nullptr);
  EXPECT_EQ(lp->rowwise->valid, 1);
  EXPECT_EQ(ps->retry_list, dx->cand_list);
  EXPECT_EQ(ps->retry_limit, 7);
  EXPECT_EQ(dx->status, 0);
  EXPECT_EQ(dx->index, -1);
  ASSERT_EQ(dx->free_count, 1);
  EXPECT_EQ(dx->free_list[0], 1);
  EXPECT_EQ(dx->selector.n, 7);
  EXPECT_EQ(dx->selector.scale, ps->estimate.estimate);
  EXPECT_EQ(dx->pivot_row.part_count, 1);
  EXPECT_EQ(dx->pivot_row.whole.values, dx->row_packed.values);

  // Every array of the block is usable over its whole length and apart
  // from the others (candidate list: size plus one).
  const int n = 7, m = 3;
  for (int k = 0; k < 8; ++k) dx->cand_list[k] = 100 + k;
  for (int j = 0; j < n; ++j) {
    dx->signed_cost[j] = 1.0;
    dx->ref_weight[j] = 2.0;
    dx->ratio[j] = 3.0;
    dx->col_filter[j] = 4;
    dx->row_packed.index[j] = 5;
    dx->row_packed.values[j] = 6.0;
  }
  for (int j = 0; j < n + m; ++j) dx->ref_flag[j] = 7;
  for (int i = 0; i < m; ++i) {
    dx->row_ref_flag[i] = 8;
    dx->row_work.index[i] = 9;
    dx->row_work.values[i] = 10.0;
  }
  EXPECT_EQ(selector_pick(&dx->selector, dx->ratio), -1);  // the selector's own arrays
  EXPECT_EQ(dx->cand_list[7], 107);
  EXPECT_EQ(dx->signed_cost[6] + dx->ref_weight[6] + dx->ratio[6], 6.0);
  EXPECT_EQ(dx->col_filter[6] + dx->row_packed.index[6] + dx->ref_flag[9] + dx->row_ref_flag[2],
            24);
  EXPECT_EQ(dx->row_packed.values[6] + dx->row_work.values[2] + dx->row_work.index[2], 25.0);
  EXPECT_EQ(dx->free_list[0], 1);

  // Devex reference reset: the framework is the nonbasic set (head 2, 6, 5).
  primal_reference_weights(lp);
  for (int j = 0; j < n; ++j) EXPECT_EQ(dx->ref_weight[j], 1.0);
  const int flags[10] = {1, 1, 0, 1, 1, 0, 0, 1, 1, 1};
  for (int j = 0; j < n + m; ++j) EXPECT_EQ(dx->ref_flag[j], flags[j]) << j;
  for (int i = 0; i < m; ++i) EXPECT_EQ(dx->row_ref_flag[i], 0);

  ASSERT_EQ(primal_setup_full(lp), 0);
  EXPECT_EQ(ps->devex, nullptr);
  FullPricingRecord *full = ps->full;
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(ps->retry_list, full->cand_list);
  EXPECT_EQ(lp->rowwise->valid, 1);
  for (int j = 0; j < n; ++j) {
    EXPECT_EQ(full->signed_cost[j], 0.0);
    EXPECT_EQ(full->col_work[j], 0);
  }

  // Partial pricing keeps the row-wise copies only for a dual state.
  ASSERT_EQ(primal_setup_partial(env(), lp), 0);
  EXPECT_EQ(ps->full, nullptr);
  EXPECT_EQ(lp->rowwise, nullptr);
  ASSERT_NE(ps->partial, nullptr);
  EXPECT_EQ(ps->retry_list, ps->partial->cand_list);
  attach_dual();
  ASSERT_EQ(build_rowwise_copy(lp), 0);
  ASSERT_EQ(primal_setup_partial(env(), lp), 0);
  EXPECT_NE(lp->rowwise, nullptr);

  primal_partial_free(lp);
  EXPECT_EQ(ps->partial, nullptr);
  EXPECT_EQ(ps->retry_list, nullptr);
  EXPECT_EQ(ps->retry_limit, 0);
}

TEST_F(CostFixture, ResetAfterABasisChange) {
  PrimalSimplexState *ps = attach_primal(2);
  DualSimplexState *ds = attach_dual(2);
  colmark()[0] = kMarkCandidate;
  colmark()[4] = kMarkCandidate;
  ps->rejected_count = 2;
  const int marks[3] = {kMarkCandidate, kMarkRepaired, kMarkCandidate};
  std::copy(marks, marks + 3, ds->row_marks);

  ds->rejected_rows = 0;  // marks not flagged: the rows keep them
  pricing_reset_stale(lp);
  EXPECT_EQ(ds->row_marks[0], kMarkCandidate);
  EXPECT_EQ(colmark()[0], 0);
  EXPECT_EQ(colmark()[4], 0);
  EXPECT_EQ(colmark()[3], kMarkFixed);
  EXPECT_EQ(ps->rejected_count, 0);

  ds->rejected_rows = 1;
  pricing_reset_stale(lp);
  EXPECT_EQ(ds->row_marks[0], 0);
  EXPECT_EQ(ds->row_marks[1], kMarkRepaired);
  EXPECT_EQ(ds->row_marks[2], 0);
  EXPECT_EQ(ds->rejected_rows, 0);
}

// Section count (kept and target size) and section size of partial pricing.
struct SectionFixture : PricingFixture {};

TEST_F(SectionFixture, SectionRule) {
  struct Case {
    int k, b, m, sections, size;
  };
  const Case cases[] = {
      {0, 1500, 100, 20, 75},   // b < 20 m: the first table (not 10 sections of 150)
      {0, 1500, 200, 20, 75},
      {0, 1500, 50, 10, 150},   // b >= 20 m: the second table
      {0, 99, 10, 5, 19},
      {0, 999, 10, 5, 199},
      {0, 4999, 300, 30, 166},
      {0, 5000, 300, 60, 83},
      {0, 60000, 10, 40, 1500},
      {7, 1500, 100, 7, 214},
      {5000, 30, 5, 35, 1},     // more candidates than the 35 columns: one per section
  };
  for (const Case &c : cases) {
    load_wide(c.m, c.b);
    lp->splx->run_word = 5;
    PrimalSimplexState *ps = attach_primal(2);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRICE_CANDIDATES, c.k), 0);
    ASSERT_EQ(primal_setup_partial(env(), lp), 0);
    const PartialPricingRecord *pp = ps->partial;
    EXPECT_EQ(pp->keep, c.sections) << c.k << " " << c.b << " " << c.m;
    EXPECT_EQ(pp->target, c.sections) << c.k << " " << c.b << " " << c.m;
    EXPECT_EQ(pp->stride, c.size) << c.k << " " << c.b << " " << c.m;
    EXPECT_EQ(pp->refresh, 1);
    EXPECT_EQ(pp->cand_count, 0);
    EXPECT_EQ(pp->next_section, 0);
    EXPECT_EQ(pp->estimate, &ps->estimate);
    EXPECT_EQ(ps->retry_list, pp->cand_list);
    EXPECT_EQ(ps->retry_limit, 5);
    // The candidate arrays take the kept candidates plus one section of
    // all columns (slacks included).
    const int slots = pp->keep + d()->ncols_slk / pp->stride + 2;
    for (int s = 0; s < slots; ++s) {
      pp->perm[s] = s;
      pp->cand_dir[s] = kDirUp;
      pp->cand_col[s] = s;
      pp->cand_key[s] = -1.0;
    }
    for (int j = 0; j < c.b; ++j) pp->cost[j] = 1.0;
    for (int s = 0; s < slots; ++s) ASSERT_EQ(pp->perm[s] + pp->cand_col[s], 2 * s);
    release();
  }
}

}  // namespace
