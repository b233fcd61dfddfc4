// Primal steepest edge: initial reference weights (row-wise, column-wise,
// slack basis, saved start) against a dense inverse, the weight update over a
// sequence of pivots on an updated factor against fresh norms, and the
// choice of the entering column.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "env/mem.h"
#include "env/param.h"
#include "factor/lu.h"
#include "norms_fixture.h"
#include "simplex/common/factor_services.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_state.h"
#include "simplex/splx_const.h"

namespace {

using norms_fixture::Column;
using norms_fixture::rel;

// Four rows, twelve structural columns.  In the basis {0, 1, s2, s3} rows 0
// (column 0, entry 2.0) and 3 (its slack) are private; column 4 sits at its
// upper bound.
const std::vector<Column> kCols = {
    {{0, 2.0}, {1, 1.0}},  {{1, 1.5}, {2, -1.0}},           {{2, 1.0}, {3, 2.0}},
    {{0, 1.0}, {3, -1.0}}, {{0, 0.5}, {1, -2.0}, {2, 1.0}}, {{1, 1.0}, {3, 1.0}},
    {{0, -1.5}, {2, 0.5}}, {{2, 2.5}},                      {{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}},
    {{3, -0.5}, {1, 0.5}}, {{0, 3.0}, {3, 1.0}},            {{1, -1.0}, {2, -1.0}},
};
const char *kSense = "LGLL";

struct PrimalFixture : norms_fixture::NormsLp {
  PrimalSimplexState *ps = nullptr;
  WorkVector alpha{};

  ~PrimalFixture() {
    vec_free(&alpha);
    if (!ps) return;
    lp->primal = ps;
    primal_norms_free(lp);
    mem_free(ps);
    lp->primal = nullptr;
  }

  PrimalPricingNorms *rec() { return ps->steep; }
  double *w() { return ps->steep->weight; }

  // Basis, factor and the steepest-edge record; fixed columns get mark 2.
  void start(const std::vector<int> &head, const std::vector<int> &at_upper, int pricing,
             const std::vector<int> &fixed = {}, const std::vector<int> &free_cols = {}) {
    ASSERT_NO_FATAL_FAILURE(set_basis(head, at_upper));
    for (int j : fixed) lp->splx->colmark[j] = 2;
    for (int j : free_cols) lp->solution->cstat[j] = COL_FREE;
    ASSERT_NO_FATAL_FAILURE(factor());
    ps = mem_calloc_n<PrimalSimplexState>(1);
    ps->pricing_mode = pricing;
    lp->primal = ps;
    ASSERT_EQ(primal_setup_steepest_edge(env(), lp), 0);
    ASSERT_EQ(vec_create(&alpha, m()), 0);
  }

  void expect_weights_exact(const char *what) {
    const auto inv = inverse();
    for (int j = 0; j < ncols(); ++j) {
      if (!in_copy(j)) continue;
      EXPECT_LE(rel(w()[j], primal_reference(inv, j)), 1e-9) << what << " column " << j;
    }
  }

  // The tableau row of position r over the copy, as the library forms pivot
  // rows: -rho_r a_j, negated for a column at its upper bound.
  void reference_pivot_row(int r, PartitionedVector *out) {
    const auto inv = inverse();
    pvec_clear(out);
    WorkVector *whole = &out->whole;
    whole->count = 0;
    for (int j = 0; j < ncols(); ++j) {
      if (!in_copy(j)) continue;
      const std::vector<double> a = column(j);
      double t = 0.0;
      for (int i = 0; i < m(); ++i) t += inv[r][i] * a[i];
      if (j < d()->ncols_rng && lp->solution->cstat[j] == COL_AT_UPPER) t = -t;
      if (t != 0.0) vec_set(whole, j, -t);
    }
  }

  // One pivot: q enters at the position of its largest forward-solved entry;
  // the weights are updated through the given path, then the basis, the copy
  // and the factor change.  variant 0: nothing cached (combined solve), 1:
  // the caller's inverse row, 2: the caller's pivot row.
  void pivot(int q, int variant, PartitionedVector *caller_row) {
    ColumnView col;
    colview_get(lp, q, &col);
    lu_ftran_sparse(lp->lu, &col, &alpha);
    int r = 0;
    for (int p = 1; p < m(); ++p)
      if (std::fabs(alpha.values[p]) > std::fabs(alpha.values[r])) r = p;
    ASSERT_GT(std::fabs(alpha.values[r]), 0.1);
    const int leaving = lp->solution->head[r];
    PackedVector rho_own{};
    ASSERT_EQ(spvec_create(&rho_own, m()), 0);
    PackedVector *rho = nullptr;
    PartitionedVector *row = nullptr;
    if (variant == 1) {
      lu_btran_unit(lp->lu, r, &rho_own);
      rho = &rho_own;
    } else if (variant == 2) {
      reference_pivot_row(r, caller_row);
      row = caller_row;
    }
    primal_se_update_weights(rec(), lp, r, leaving, &alpha, &rho, &row);
    if (variant == 0) {
      // Row r of the inverse and the pivot row are handed back.
      EXPECT_EQ(rho, &rec()->tau_packed);
      EXPECT_EQ(row, &rec()->pivot_row);
      const auto inv = inverse();
      std::vector<double> got(m(), 0.0);
      for (int k = 0; k < rho->length; ++k) got[rho->index[k]] = rho->values[k];
      for (int i = 0; i < m(); ++i) EXPECT_NEAR(got[i], inv[r][i], 1e-12);
    }
    spvec_free(&rho_own);
    ProblemData *dd = d();
    LuUpdateLimits limits{&dd->lu_growth_a, &dd->lu_growth_b, &dd->upd_limit_a,
                          &dd->upd_limit_b};
    ASSERT_EQ(lu_update_step(env(), lp->lu, r, &col, alpha.values[r], 0.0, 20.0, &limits),
              kLuUpdated);
    lp->solution->head[r] = q;
    lp->solution->cstat[q] = COL_BASIC;
    lp->solution->cstat[leaving] = COL_AT_LOWER;
    rowwise_copy_remove_column(lp, q);
    rowwise_copy_add_column(lp, leaving);
  }
};

std::vector<int> mixed_head(PrimalFixture &f) { return {0, 1, f.slack(2), f.slack(3)}; }

TEST(PrimalSteepestEdge, SetUpHooksTheRecordAndFreesItsRivals) {
  PrimalFixture f;
  ASSERT_NO_FATAL_FAILURE(f.load(4, kCols, kSense));
  f.env()->general->threads = 3;
  ASSERT_NO_FATAL_FAILURE(f.start(mixed_head(f), {4}, 2, {}, {6, 9}));
  PrimalPricingNorms *rec = f.rec();
  EXPECT_EQ(rec->status, 0);
  EXPECT_EQ(rec->index, -1);
  EXPECT_EQ(rec->rebuild, 1);
  EXPECT_EQ(rec->threads_raw, 3);
  ASSERT_EQ(rec->free_count, 2);
  EXPECT_EQ(rec->free_list[0], 6);
  EXPECT_EQ(rec->free_list[1], 9);
  for (int j = 0; j < f.ncols(); ++j) EXPECT_EQ(f.w()[j], 1.0);
  EXPECT_EQ(f.ps->retry_list, rec->cand_list);
  EXPECT_EQ(f.ps->retry_limit, 5);
  ASSERT_NE(f.lp->rowwise, nullptr);
  EXPECT_EQ(f.lp->rowwise->valid, 1);
  EXPECT_EQ(f.lp->rowwise_part, nullptr);
  EXPECT_EQ(primal_pricing_is_steepest_edge(f.lp), 1);
  EXPECT_EQ(lu_refactor_cost_weight(f.lp), 10.0);
  primal_norms_free(f.lp);
  EXPECT_EQ(f.ps->steep, nullptr);
  EXPECT_EQ(f.ps->retry_list, nullptr);
  EXPECT_EQ(primal_pricing_is_steepest_edge(f.lp), 0);
  EXPECT_EQ(primal_setup_steepest_edge(f.env(), nullptr), ZLV_ERR_NO_PROBLEM);
}

// The row-wise start, then updates along pivots through all three ways of
// getting tau and the pivot row, each checked against fresh norms from the
// updated factor and from a dense inverse.
TEST(PrimalSteepestEdge, UpdatedWeightsEqualFreshNorms) {
  PrimalFixture f;
  ASSERT_NO_FATAL_FAILURE(f.load(4, kCols, kSense));
  ASSERT_NO_FATAL_FAILURE(f.start(mixed_head(f), {4}, 2, {11}));
  f.env()->general->lp_display = 1;
  init_primal_norms(f.env(), f.lp, nullptr);
  EXPECT_EQ(occurrences(f.results.text, "Initializing primal norms rowwise . . .\n"), 1);
  f.expect_weights_exact("row-wise start");
  EXPECT_EQ(f.w()[11], 1.0);  // fixed

  PartitionedVector caller_row;
  pvec_init(&caller_row);
  ASSERT_EQ(pvec_create(&caller_row, f.ncols()), 0);
  std::mt19937 rng(11);
  int done = 0;
  for (int attempt = 0; attempt < 200 && done < 9; ++attempt) {
    const int q = static_cast<int>(rng() % f.ncols());
    if (!f.in_copy(q)) continue;
    ColumnView col;
    colview_get(f.lp, q, &col);
    std::vector<double> a = f.column(q);
    lu_ftran(f.lp->lu, a.data(), nullptr);
    double big = 0.0;
    for (double x : a) big = std::max(big, std::fabs(x));
    if (big < 0.1) continue;
    ASSERT_NO_FATAL_FAILURE(f.pivot(q, done % 3, &caller_row));
    ++done;
    for (int j = 0; j < f.ncols(); ++j) {
      if (!f.in_copy(j)) continue;
      const double fresh = primal_norm_exact(f.lp, j, &f.rec()->row_work);
      EXPECT_LE(rel(f.w()[j], fresh), 1e-9) << "pivot " << done << " column " << j;
    }
    f.expect_weights_exact("after pivot");
  }
  EXPECT_EQ(done, 9);
  pvec_free(&caller_row);
}

TEST(PrimalSteepestEdge, UpdateBelowOneBecomesOnePlusTheSquaredEntry) {
  PrimalFixture f;
  ASSERT_NO_FATAL_FAILURE(f.load(4, kCols, kSense));
  ASSERT_NO_FATAL_FAILURE(f.start(mixed_head(f), {}, 2));
  for (int j = 0; j < f.ncols(); ++j) f.w()[j] = -1e6;
  PartitionedVector row;
  pvec_init(&row);
  ASSERT_EQ(pvec_create(&row, f.ncols()), 0);
  const int q = 8;  // enters at position 0 (entry 1.0 / 2.0 is the largest there)
  ColumnView col;
  colview_get(f.lp, q, &col);
  lu_ftran_sparse(f.lp->lu, &col, &f.alpha);
  int r = 0;
  for (int p = 1; p < f.m(); ++p)
    if (std::fabs(f.alpha.values[p]) > std::fabs(f.alpha.values[r])) r = p;
  f.reference_pivot_row(r, &row);
  PackedVector *rho = nullptr;
  PartitionedVector *prow = &row;
  primal_se_update_weights(f.rec(), f.lp, r, f.lp->solution->head[r], &f.alpha, &rho, &prow);
  int checked = 0;
  for (int k = 0; k < row.whole.count; ++k) {
    const int j = row.whole.index[k];
    const double a = row.whole.values[j];
    EXPECT_EQ(f.w()[j], 1.0 + a * a) << j;
    ++checked;
  }
  EXPECT_GT(checked, 2);
  pvec_free(&row);
}

// ---- Initial weights -------------------------------------------------------------

TEST(PrimalSteepestEdge, ColumnWiseStartOnFewColumns) {
  PrimalFixture f;
  // Three structural columns on four rows: 7 columns, at most twice the rows.
  ASSERT_NO_FATAL_FAILURE(f.load(4, {kCols[0], kCols[1], kCols[8]}, kSense));
  ASSERT_NO_FATAL_FAILURE(f.start({0, 1, f.slack(2), f.slack(3)}, {}, 2));
  f.env()->general->lp_display = 1;
  init_primal_norms(f.env(), f.lp, nullptr);
  EXPECT_EQ(occurrences(f.results.text, "Initializing primal norms . . .\n"), 1);
  f.expect_weights_exact("column-wise start");
}

TEST(PrimalSteepestEdge, SlackBasisWeightsAndCap) {
  struct Case {
    int pricing;
    bool all_slack;
  } cases[] = {{3, false}, {2, true}};
  for (const Case &c : cases) {
    PrimalFixture f;
    std::vector<Column> cols = kCols;
    cols[5] = {{1, 17320.6}, {3, 1.0}};  // 1 + 3.0e8 + 1 before the cap
    ASSERT_NO_FATAL_FAILURE(f.load(4, cols, kSense));
    std::vector<int> head = mixed_head(f);
    if (c.all_slack) head = {f.slack(0), f.slack(1), f.slack(2), f.slack(3)};
    ASSERT_NO_FATAL_FAILURE(f.start(head, {}, c.pricing, {10}));
    f.env()->general->lp_display = 1;
    init_primal_norms(f.env(), f.lp, nullptr);
    EXPECT_EQ(f.results.text, "");
    for (int j = 0; j < f.ncols(); ++j) {
      double want = 1.0;
      const bool basic = f.lp->solution->cstat[j] == COL_BASIC;
      if (j < 12 && !basic && j != 10 && j != 5) {
        want = 1.0;
        for (auto [r, v] : cols[j]) want += v * v;
      } else if (j >= 12 && !basic) {
        want = 2.0;
      }
      if (j == 5) want = 1e8;
      EXPECT_DOUBLE_EQ(f.w()[j], want) << "pricing " << c.pricing << " column " << j;
    }
  }
}

TEST(PrimalSteepestEdge, SavedStartNormsAndComputedRest) {
  struct Case {
    std::vector<int> fixed;
    int computed;
  } cases[] = {{{}, 2}, {{11}, 1}};
  for (const Case &c : cases) {
    PrimalFixture f;
    ASSERT_NO_FATAL_FAILURE(f.load(4, kCols, kSense));
    std::vector<int> cstat(12, 0), rstat(4, 0);
    cstat[0] = cstat[1] = 1;
    rstat[2] = rstat[3] = 1;
    std::vector<double> cnorm(10), rnorm = {21.0, 22.0, 23.0, 24.0};
    for (int j = 0; j < 10; ++j) cnorm[j] = 10.0 + j;
    ASSERT_EQ(ZLVcopybase(f.env(), f.lp, cstat.data(), rstat.data()), 0);
    ASSERT_EQ(ZLVcopypnorms(f.env(), f.lp, cnorm.data(), rnorm.data(), 10), 0);
    ASSERT_NO_FATAL_FAILURE(f.start(mixed_head(f), {}, 2, c.fixed));
    f.env()->general->lp_display = 1;
    init_primal_norms(f.env(), f.lp, nullptr);
    EXPECT_EQ(occurrences(f.results.text, "Reinitializing primal norms . . .\n"), 1);
    EXPECT_EQ(occurrences(f.results.text,
                          "Computed " + std::to_string(c.computed) + " new norms.\n"),
              1);
    for (int j = 0; j < 10; ++j) EXPECT_EQ(f.w()[j], cnorm[j]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.w()[f.slack(i)], rnorm[i]);
    const auto inv = f.inverse();
    EXPECT_LE(rel(f.w()[10], f.primal_reference(inv, 10)), 1e-9);
    if (c.fixed.empty()) {
      EXPECT_LE(rel(f.w()[11], f.primal_reference(inv, 11)), 1e-9);
    } else {
      EXPECT_EQ(f.w()[11], 1.0);
    }
  }
}

// ---- Entering column ------------------------------------------------------------------

TEST(PrimalSteepestEdge, PickPrefersLargeFreeColumns) {
  // Column 6 is free; column 7 is the selector's candidate.
  struct Case {
    double free_d;
    double other_d;
    double t;
    bool exclude_free;
    int want;  // 6, 7 or -1
  } cases[] = {
      {2e-5, -1.0, 1e-6, false, 6},   // above 1e-5: before any selector candidate
      {-2e-5, -1.0, 1e-6, false, 6},
      {5e-6, -1.0, 1e-6, false, 7},   // the selector's candidate improves enough
      {5e-6, 0.5, 1e-6, false, 6},    // no selector candidate, 5e-6 > t
      {5e-6, 0.5, 1e-5, false, -1},   // nor above t
      {2e-5, -1.0, 1e-6, true, 7},    // excluded free column
  };
  for (const Case &c : cases) {
    PrimalFixture f;
    ASSERT_NO_FATAL_FAILURE(f.load(4, kCols, kSense));
    ASSERT_NO_FATAL_FAILURE(f.start(mixed_head(f), {}, 2, {}, {6}));
    double *dj = f.lp->solution->dj;
    for (int j = 0; j < f.ncols(); ++j) dj[j] = 0.0;
    dj[6] = c.free_d;
    dj[7] = c.other_d;
    std::vector<int> excluded(f.ncols(), 0);
    excluded[6] = c.exclude_free ? 1 : 0;
    EXPECT_EQ(primal_se_pick(f.rec(), f.lp, c.t, excluded.data()), c.want)
        << c.free_d << " " << c.other_d << " " << c.t;
    EXPECT_EQ(f.rec()->rebuild, 0);
    EXPECT_EQ(f.rec()->value[0], kSplxBasicMark);  // basic
  }
}

TEST(PrimalSteepestEdge, PickDropsColumnsNoLongerFreeAndFollowsUpdates) {
  PrimalFixture f;
  ASSERT_NO_FATAL_FAILURE(f.load(4, kCols, kSense));
  ASSERT_NO_FATAL_FAILURE(f.start(mixed_head(f), {}, 2, {}, {6, 9}));
  double *dj = f.lp->solution->dj;
  for (int j = 0; j < f.ncols(); ++j) dj[j] = 0.0;
  dj[6] = 1.0;
  dj[9] = 0.5;
  f.lp->solution->cstat[6] = COL_AT_LOWER;  // left the free list's status
  EXPECT_EQ(primal_se_pick(f.rec(), f.lp, 1e-6, nullptr), 9);
  ASSERT_EQ(f.rec()->free_count, 1);
  EXPECT_EQ(f.rec()->free_list[0], 9);

  // Reported changes reach the values; a pending rebuild defers them.
  dj[9] = 0.0;
  dj[3] = -2.0;
  dj[7] = -3.0;
  const int changed[] = {3};
  primal_se_update_values(f.rec(), f.lp, 1, changed);
  EXPECT_EQ(f.rec()->value[3], -4.0 / f.w()[3]);
  EXPECT_EQ(primal_se_pick(f.rec(), f.lp, 1e-6, nullptr), 3);  // column 7 not reported
  primal_se_mark_rebuild(f.rec(), f.lp);
  primal_se_update_values(f.rec(), f.lp, 1, changed);
  EXPECT_EQ(primal_se_pick(f.rec(), f.lp, 1e-6, nullptr), 7);
}

}  // namespace
