// Pricing dispatch on a small hand-made problem: the superbasic priority of
// dual phase 1, the exact re-check of primal candidates (through the
// steepest-edge rule), the mark reset, and the primal reduced-cost update
// after a pivot, with a pivot row and through the factor.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_state.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

constexpr double kBasic = kSplxBasicMark;

// Two rows, structural columns 0..2 and slacks 3 (row 0) and 4 (row 1):
//   column 0: 2 x_0 + 1 x_1     column 1: 1 x_0 + 3 x_1     column 2: x_1
// A primal state in steepest-edge mode with a hand-made record.
struct DispatchFixture : ::testing::Test {
  static constexpr int m = 2, n = 3, N = 5;
  ProblemData d{};
  Solution sol{};
  SimplexState splx{};
  PrimalSimplexState ps{};
  PrimalPricingNorms se{};
  Problem lp{};

  std::vector<int> matbeg{0, 2, 4}, matcnt{2, 2, 1}, colend{2, 4, 5}, matind{0, 1, 0, 1, 1};
  std::vector<double> matval{2, 1, 1, 3, 1};
  std::vector<int> slackrow{0, 1};
  std::vector<double> slackcoef{1, 1};
  std::vector<double> obj{1.0, -2.0, 0.5}, lb{0, 0, 0}, ub{10, 10, 10};
  std::vector<int> cstat{0, 1, 0, 1, 0}, head{3, 1}, colmark{0, 0, 0, 0, 0};
  std::vector<double> dj, pi{0, 0}, cost_b{0, -2};
  std::vector<int> psb_idx, free_list;
  std::vector<double> psb_val;
  std::vector<double> ones = std::vector<double>(N, 1.0), value = std::vector<double>(N, 0.0);
  std::vector<double> signed_cost = std::vector<double>(N, 0.0);
  std::vector<unsigned char> selector_block;

  void SetUp() override {
    d.nrows = m;
    d.ncols = n;
    d.ncols_rng = n;
    d.ncols_slk = N;
    d.ncols_next = N;
    d.objsen = 1;
    d.obj = obj.data();
    d.lb = lb.data();
    d.ub = ub.data();
    d.matbeg = matbeg.data();
    d.matcnt = matcnt.data();
    d.colend = colend.data();
    d.matind = matind.data();
    d.matval = matval.data();
    d.slackrow = slackrow.data();
    d.slackcoef = slackcoef.data();
    dj.assign(N, 0.0);
    sol.cstat = cstat.data();
    sol.dj = dj.data();
    sol.pi = pi.data();
    sol.head = head.data();
    sol.cost_b = cost_b.data();
    splx.colmark = colmark.data();
    ps.phase = 2;
    ps.pricing_mode = 2;
    ps.lb = lb.data();
    ps.ub = ub.data();
    ps.steep = &se;
    ps.estimate.estimate = ones.data();
    ps.estimate.n = N;
    se.ncols = N;
    se.weight = ones.data();
    se.value = value.data();
    se.signed_cost = signed_cost.data();
    se.rebuild = 1;
    selector_block.assign(selector_bytes_for_block(N) + 16, 0);
    selector_init_in_block(&se.selector, selector_block.data(), N, &ps.estimate);
    lp.data = &d;
    lp.solution = &sol;
    lp.splx = &splx;
    lp.primal = &ps;
  }

  void set_free_list(std::vector<int> cols) {
    free_list = std::move(cols);
    se.free_list = free_list.data();
    se.free_count = static_cast<int>(free_list.size());
  }
  void set_superbasics(std::vector<int> cols) {
    psb_idx = std::move(cols);
    psb_val.assign(psb_idx.size(), 0.0);
    sol.psb.indices = psb_idx.data();
    sol.psb.values = psb_val.data();
    sol.psb.length = static_cast<int>(psb_idx.size());
  }
};

// Dual phase 1: when the family finds no row, the primal superbasic with the
// largest |dj| is pushed first; an equal magnitude later in the list does
// not replace it, so a list of zeros yields its first column.  Phase 2 never
// pushes.
TEST_F(DispatchFixture, DualPhaseOneSuperbasicPriority) {
  struct Case {
    int phase;
    double dj2, dj0;
    int ret, column;
  } cases[] = {
      {1, -3.0, 3.0, 1, 2},
      {1, 0.0, 0.0, 1, 2},
      {1, 1.0, -4.0, 1, 0},
      {2, -3.0, 3.0, 0, -1},
  };
  DualSimplexState ds{};
  ds.pricing_mode = 0;  // no family: nothing is selected by it
  set_superbasics({2, 0});
  for (const Case &c : cases) {
    ds.phase = c.phase;
    dj[2] = c.dj2;
    dj[0] = c.dj0;
    int row = -1, column = -1;
    EXPECT_EQ(dual_price_select(&ds, &lp, colmark.data(), &row, &column), c.ret);
    EXPECT_EQ(column, c.column) << "phase " << c.phase << " dj " << c.dj2 << ", " << c.dj0;
    EXPECT_EQ(row, -1);
  }
}

// Primal selection recomputes the candidate's reduced cost exactly before
// accepting it.  Stored dj: column 0 -5 (exactly -1e-9), column 1 -2.
//   - exact -1e-9 against threshold 1e-6 is refused and the column with the
//     smallest stored dj below -1e-6 is tried next;
//   - when that one fails too nothing is chosen;
//   - a free column whose exact dj is +2 counts as -2 and enters.
TEST_F(DispatchFixture, PrimalCandidateIsRecheckedExactly) {
  struct Case {
    const char *name;
    double obj1;
    bool free2;
    int expect;
  } cases[] = {
      {"refused then next", -2.0, false, 1},
      {"all refused", -5e-7, false, -1},
      {"free enters", -2.0, true, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    obj = {-1e-9, c.obj1, 2.0};
    d.obj = obj.data();
    cstat = {0, 0, c.free2 ? COL_FREE : 0, 1, 1};
    sol.cstat = cstat.data();
    dj = {-5.0, -2.0, c.free2 ? -0.3 : 0.5, kBasic, kBasic};
    sol.dj = dj.data();
    set_free_list(c.free2 ? std::vector<int>{2} : std::vector<int>{});
    se.rebuild = 1;
    EXPECT_EQ(primal_price_select(&ps, &lp, 1e-6, colmark.data()), c.expect);
    if (c.free2) {
      EXPECT_DOUBLE_EQ(dj[2], 2.0);  // stored as computed, not negated
    } else {
      EXPECT_DOUBLE_EQ(dj[0], -1e-9);
      EXPECT_DOUBLE_EQ(dj[1], c.obj1);
    }
  }
  ps.pricing_mode = 9;  // no such rule
  EXPECT_EQ(primal_price_select(&ps, &lp, 1e-6, colmark.data()), -1);
}

// Columns marked 33 lose the mark and get their signed cost back; other
// marks stay.  Nothing happens while the list's count is 0.
TEST_F(DispatchFixture, ClearMarksResetsRejectedColumns) {
  for (int count : {0, 2}) {
    colmark = {kMarkCandidate, 0, kMarkCandidate, kMarkFixed, 0};
    splx.colmark = colmark.data();
    signed_cost.assign(N, kBasic);
    se.signed_cost = signed_cost.data();
    ps.rejected_count = count;
    pricing_clear_marks(&ps, &lp);
    if (count == 0) {
      EXPECT_EQ(colmark[0], kMarkCandidate);
      EXPECT_EQ(signed_cost[0], kBasic);
      continue;
    }
    EXPECT_EQ(colmark, (std::vector<int>{0, 0, 0, kMarkFixed, 0}));
    EXPECT_EQ(ps.rejected_count, 0);
    EXPECT_DOUBLE_EQ(signed_cost[0], 1.0);
    EXPECT_DOUBLE_EQ(signed_cost[2], 0.5);
  }
}

// Update with a pivot row: pi += step rho, dj += step x pivot row; the
// leaving column (1) gets the given value, 1e37 when fixed, its exact
// reduced cost in phase 1; the entering column (2) becomes basic.  Partial
// pricing keeps its own updates; a bound flip only negates the entering dj.
TEST_F(DispatchFixture, PrimalDjUpdateWithPivotRow) {
  struct Case {
    const char *name;
    int mode, phase, leaving_pos;
    bool fixed;
    std::vector<double> pi, dj;
  } cases[] = {
      {"phase 2", 2, 2, 1, false, {2, 0}, {1.5, 7.0, kBasic, kBasic, 5.0}},
      {"fixed leaving", 2, 2, 1, true, {2, 0}, {1.5, kBasic, kBasic, kBasic, 5.0}},
      {"phase 1 exact", 2, 1, 1, false, {2, 0}, {1.5, -2.0, kBasic, kBasic, 5.0}},
      {"partial", 0, 2, 1, false, {1, 2}, {1.0, kBasic, -4.0, kBasic, 5.0}},
      {"bound flip", 2, 2, -1, false, {1, 2}, {1.0, kBasic, 4.0, kBasic, 5.0}},
  };
  PackedVector rho{};
  ASSERT_EQ(spvec_create(&rho, m), 0);
  PartitionedVector row;
  pvec_init(&row);
  ASSERT_EQ(pvec_create(&row, N), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ps.pricing_mode = c.mode;
    ps.phase = c.phase;
    lb[1] = c.fixed ? 3.0 : 0.0;
    ub[1] = c.fixed ? 3.0 : 10.0;
    pi = {1, 2};
    sol.pi = pi.data();
    dj = {1.0, kBasic, -4.0, kBasic, 5.0};
    sol.dj = dj.data();
    cstat = {0, 0, 1, 1, 0};  // after the pivot: 1 left to its lower bound, 2 entered
    sol.cstat = cstat.data();
    rho.length = 0;
    spvec_push(&rho, 0, 0.5);
    spvec_push(&rho, 1, -1.0);
    vec_clear(&row.whole);
    vec_set(&row.whole, 0, 0.25);
    vec_set(&row.whole, 2, -1.0);
    primal_dj_update(&ps, &lp, c.leaving_pos, 0, 2, 1, 2.0, 7.0, pi.data(), &rho, dj.data(),
                     &row);
    EXPECT_EQ(pi, c.pi);
    for (int j = 0; j < N; ++j) EXPECT_DOUBLE_EQ(dj[j], c.dj[j]) << "column " << j;
  }
  spvec_free(&rho);
  pvec_free(&row);
}

// Update without a pivot row: the leaving position's basic-cost residual
// and the recorded basic-cost changes go through one transposed solve with
// the new factor and one product with the row-wise copy.  The result must
// equal duals and reduced costs computed afresh for the new basis.
// Old basis {slack 3, column 1}; column 0 enters at position 0.
TEST_F(DispatchFixture, PrimalDjUpdateThroughFactor) {
  struct Case {
    const char *name;
    double cost1;       // new basic cost of position 1 (recorded change when not -2)
    double pi0, pi1;    // duals of the new basis
  } cases[] = {
      {"pivot only", -2.0, 1.0, -1.0},
      {"with a recorded change", -1.0, 0.8, -0.6},
  };
  // New basis head {0, 1}, factored.
  head = {0, 1};
  LuMatrix mat{m, n, n, matbeg.data(), matcnt.data(), matind.data(), matval.data(),
               slackrow.data(), slackcoef.data()};
  LuFactor *lu = nullptr;
  const int limit = 4 * m + 100;
  ASSERT_EQ(lu_create(&lu, m, 100, 0, 3.0, 3.0, limit, limit), 0);
  double rf = 3.0, cf = 3.0;
  LuSizing sizing{&rf, &cf, limit, limit};
  ASSERT_EQ(lu_markowitz_run(lu, &mat, head.data(), m, kLuRefactor, nullptr, 0.01, 1e-11,
                             nullptr, &sizing, nullptr),
            0);
  lu->updates = 0;
  lp.lu = lu;
  // Row-wise copy of the nonbasic columns 2, 3 and 4.
  std::vector<int> rbeg{0, 1}, rend{1, 3}, rind{3, 2, 4};
  std::vector<double> rval{1, 1, 1};
  RowwiseCopy rc{1, 3, rbeg.data(), rend.data(), rind.data(), rval.data(), nullptr, nullptr};
  lp.rowwise = &rc;
  ASSERT_EQ(spvec_create(&ps.packed, m), 0);
  ps.pricing_mode = 2;

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    cstat = {1, 1, 0, 0, 0};
    sol.cstat = cstat.data();
    cost_b = {1.0, c.cost1};
    sol.cost_b = cost_b.data();
    // Duals and reduced costs of the old basis with the old costs (0, -2).
    pi = {0.0, -2.0 / 3.0};
    sol.pi = pi.data();
    dj = {5.0 / 3.0, kBasic, 0.5 + 2.0 / 3.0, kBasic, 2.0 / 3.0};
    sol.dj = dj.data();
    ps.packed.length = 0;
    if (c.cost1 != -2.0) spvec_push(&ps.packed, 1, c.cost1 + 2.0);
    se.rebuild = 0;
    primal_dj_update(&ps, &lp, 0, 0, 0, 3, 1.0, -c.pi0, pi.data(), nullptr, dj.data(), nullptr);
    EXPECT_NEAR(pi[0], c.pi0, 1e-12);
    EXPECT_NEAR(pi[1], c.pi1, 1e-12);
    EXPECT_NEAR(dj[2], 0.5 - c.pi1, 1e-12);  // c_2 - pi . (0, 1)
    EXPECT_NEAR(dj[4], -c.pi1, 1e-12);       // slack of row 1
    EXPECT_DOUBLE_EQ(dj[3], -c.pi0);         // leaving slack: the value handed in
    EXPECT_EQ(dj[0], kBasic);
    EXPECT_EQ(ps.packed.length, 0);
    EXPECT_EQ(se.rebuild, 1);  // the rule rebuilds its values
  }
  spvec_free(&ps.packed);
  lp.lu = nullptr;
  lu_destroy(&lu);
}

}  // namespace
