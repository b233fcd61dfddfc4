// The small operations of the crossover pushes: start reduced costs of all
// columns, candidates and choices of the push ratio tests, the phase-1 box
// of a basis position, the phase-1 refresh after a dual push step, the rows
// only one basic column covers, and the pushed point written into the start.
#include <gtest/gtest.h>

#include <vector>

#include "env/mem.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/ratio.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/simplex.h"
#include "simplex_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using splx_test::Column;

constexpr double kInf = ZLV_INFBOUND;

// Rows 'L' 0, 'G' 1, 'R' 2, 'E' 3; columns x0..x2 (x0 in [4, 9]); range
// column 3 (row 2), slacks 4 (row 0) and 5 (row 1), added slacks from 6.
struct PushSupportTest : ::testing::Test, splx_test::LpHolder {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(create("support", 4,
                                   {{{0, 1.0}, {1, 2.0}}, {{1, 1.0}, {2, 1.0}}, {{2, 1.0}, {3, 1.0}}},
                                   "LGRE", {1, 2, 3}, {4, 0, -kInf}, {9, kInf, kInf},
                                   {10, 1, 2, 3}, {0, 0, 5, 0}));
    ASSERT_EQ(d()->ncols_rng, 4);
    ASSERT_EQ(d()->ncols_slk, 6);
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodDual));
  }

  // Basis: the given columns by position (an added slack for a negative
  // row number -1 - i), every other column at its lower bound.
  void basis(const std::vector<int> &columns) {
    slack_count_reset(lp);
    std::vector<int> head;
    for (int j : columns) head.push_back(j >= 0 ? j : slack_column_add(lp, -1 - j));
    set_statuses(head);
  }
};

// Structural columns take the start's reduced costs; range, slack and
// basic added columns minus coefficient times their row's start dual.
TEST_F(PushSupportTest, StartReducedCostsOfEveryColumn) {
  const double dj[] = {0.5, -1.5, 2.5}, pi[] = {1.0, 2.0, 3.0, 4.0};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, nullptr, nullptr, dj, pi), 0);
  basis({0, 1, 2, -1 - 3});  // row 3's added slack is column 6
  std::vector<double> out(d()->ncols_next, 99.0);
  push_start_reduced_costs(lp, out.data());
  const std::vector<double> expect = {0.5, -1.5, 2.5, 3.0, -1.0, 2.0, -4.0};
  for (int j = 0; j < d()->ncols_next; ++j) EXPECT_DOUBLE_EQ(out[j], expect[j]) << "column " << j;
}

// Candidates by direction and movement flags, tiny entries zeroed in the
// row and never listed, the Harris bound over the listed ones.
TEST_F(PushSupportTest, DualCandidatesAndTheirBound) {
  PartitionedVector row;
  pvec_init(&row);
  ASSERT_EQ(pvec_create(&row, 6), 0);
  const double entries[] = {2.0, -1.0, 5e-14, 4.0, -0.5, 0.0};
  for (int j = 0; j < 6; ++j)
    if (entries[j] != 0.0) vec_set(&row.whole, j, entries[j]);
  const double dj[] = {1.0, 3.0, 7.0, 2.0, 1.0, 0.0};
  const int up[] = {1, 1, 1, 0, 1, 1}, down[] = {1, 1, 1, 1, 0, 1};
  int columns[6], count = -1;
  double ratios[6], mags[6], bound = 0.0;

  // 'I': positive entries need up, negative ones down.
  push_dual_candidates(lp, &row, dj, up, down, 'I', &count, &bound, columns, ratios, mags, 0.1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(columns[0], 0);
  EXPECT_DOUBLE_EQ(ratios[0], 0.5);
  EXPECT_EQ(columns[1], 1);
  EXPECT_DOUBLE_EQ(ratios[1], -3.0);
  EXPECT_DOUBLE_EQ(mags[1], 1.0);
  EXPECT_DOUBLE_EQ(bound, -3.0 + 0.1 / 1.0);
  EXPECT_EQ(row.whole.values[2], 0.0);

  // 'D': the flags swap and the ratio changes sign.
  push_dual_candidates(lp, &row, dj, up, down, 'D', &count, &bound, columns, ratios, mags, 0.1);
  ASSERT_EQ(count, 4);
  const int want_cols[] = {0, 1, 3, 4};
  const double want_ratios[] = {-0.5, 3.0, -0.5, 2.0};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(columns[k], want_cols[k]);
    EXPECT_DOUBLE_EQ(ratios[k], want_ratios[k]);
  }
  EXPECT_DOUBLE_EQ(bound, -0.5 + 0.1 / 4.0);

  push_dual_candidates(lp, &row, dj, up, down, 'X', &count, &bound, columns, ratios, mags, 0.1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(bound, 1e75);
  pvec_free(&row);
}

// Within the bound the largest magnitude wins, the first on ties; every
// candidate within the bound is taken; the choice goes into the
// SimplexState (entering column, or leaving position with its column).
TEST_F(PushSupportTest, ChoicesTakeTheLargestMagnitudeWithinTheBound) {
  const double ratios[] = {0.1, 0.5, 0.2, 0.3};
  const double mags[] = {2.0, 9.0, 3.0, 3.0};
  const int columns[] = {10, 11, 12, 13};
  int taken[4], taken_count = 0;
  double step = 0.0, mag = 0.0;
  push_dual_choose(lp, 4, 0.3, ratios, mags, columns, taken, &step, &mag, &taken_count);
  ASSERT_EQ(taken_count, 3);
  EXPECT_EQ(std::vector<int>(taken, taken + 3), (std::vector<int>{0, 2, 3}));
  EXPECT_DOUBLE_EQ(step, 0.2);
  EXPECT_DOUBLE_EQ(mag, 3.0);
  EXPECT_EQ(st()->after_rowvec_a, 12);

  basis({0, 1, 2, 3});
  const int positions[] = {3, 1, 2, 0};
  push_primal_choose(lp, 4, 0.3, &step, sol()->head, positions, ratios, mags, taken,
                     &taken_count);
  EXPECT_EQ(taken_count, 3);
  EXPECT_DOUBLE_EQ(step, 0.2);
  EXPECT_EQ(st()->after_rowvec_b, 2);
  EXPECT_EQ(st()->after_rowvec_c, 2);

  const double zero[] = {0.0, 0.0, 0.0, 0.0};
  push_primal_choose(lp, 4, 0.3, &step, sol()->head, positions, ratios, zero, taken, &taken_count);
  EXPECT_EQ(step, 0.0);
  EXPECT_EQ(st()->after_rowvec_b, -1);
}

// Phase-1 box, cost and bound kinds of a basis position by the kind and
// value of its basic column, against the given bounds.
TEST_F(PushSupportTest, PhaseOneBoxOfAPosition) {
  basis({0, 4, 5, -1 - 3});  // x0, slack of row 0, slack of row 1, added slack 6
  const struct {
    int position;
    double x;
    double cost, lo, up;
    int lokind, upkind;
  } cases[] = {
      {0, 3.0, -1.0, -kInf, 4.0, kBoundInfinite, kBoundFinite},
      {0, 10.0, 1.0, 9.0, kInf, kBoundFinite, kBoundInfinite},
      {0, 5.0, 0.0, 4.0, 9.0, kBoundFinite, kBoundFinite},
      {1, -1.0, -1.0, -kInf, 0.0, kBoundInfinite, kBoundZero},
      {1, 2.0, 0.0, 0.0, kInf, kBoundZero, kBoundInfinite},
      {3, 0.0, 0.0, 0.0, 0.0, kBoundZero, kBoundZero},
      {3, 1.0, 1.0, 0.0, kInf, kBoundZero, kBoundInfinite},
      {3, -1.0, -1.0, -kInf, 0.0, kBoundInfinite, kBoundZero},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "position " << c.position << " x " << c.x);
    sol()->x_b[c.position] = c.x;
    push_primal_phase1_box(lp, c.position, d()->lb, d()->ub);
    EXPECT_EQ(sol()->cost_b[c.position], c.cost);
    EXPECT_EQ(sol()->lb_b[c.position], c.lo);
    EXPECT_EQ(sol()->ub_b[c.position], c.up);
    EXPECT_EQ(sol()->lbkind_b[c.position], c.lokind);
    EXPECT_EQ(sol()->ubkind_b[c.position], c.upkind);
  }
}

// Per position the first row of its column no other basic column touches;
// -1 when all its rows are shared.  A basic slack has its own row.
TEST_F(PushSupportTest, SingletonRowsOfTheBasis) {
  // x0 (rows 0, 1), x1 (rows 1, 2), the slack of row 1, the added slack of row 3.
  basis({0, 1, 5, -1 - 3});
  std::vector<int> row_of(4), touch(4);
  std::vector<double> coef(4, 7.0);
  basis_singleton_rows(lp, row_of.data(), coef.data(), touch.data());
  EXPECT_EQ(row_of, (std::vector<int>{0, 2, -1, 3}));
  EXPECT_EQ(touch, (std::vector<int>{1, 3, 1, 1}));
  EXPECT_EQ(coef, (std::vector<double>{1.0, 0.0, 1.0, 1.0}));
}

// The point of the basis goes into the start: nonbasic columns at their
// bounds (0 when superbasic without a listed value), range columns into
// their row's slack, basic values, then the listed superbasic values; the
// duals likewise, with a dual superbasic as the reduced cost of its column.
TEST_F(PushSupportTest, PushedPointGoesIntoTheStart) {
  const double x[] = {5.0, 5.0, 5.0}, dj[] = {9.0, 9.0, 9.0}, pi[] = {9.0, 9.0, 9.0, 9.0};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, dj, pi), 0);
  basis({1, 2, 4, -1 - 3});        // x1, x2, slack of row 0, added slack of row 3
  sol()->cstat[0] = COL_AT_UPPER;  // x0 at 9
  sol()->cstat[3] = COL_AT_UPPER;  // range column at 5
  sol()->cstat[5] = COL_FREE;      // slack of row 1, superbasic
  ASSERT_EQ(sbuf_set(&sol()->psb, 5, 0.25), 0);
  const double xb[] = {1.0, 2.0, 3.0, 0.5};
  for (int p = 0; p < 4; ++p) sol()->x_b[p] = xb[p];
  push_store_primal_start(lp);
  const StartRecord *s = lp->start;
  EXPECT_EQ(std::vector<double>(s->x, s->x + 3), (std::vector<double>{9.0, 1.0, 2.0}));
  EXPECT_EQ(std::vector<double>(s->slack, s->slack + 4), (std::vector<double>{3.0, 0.25, 5.0, 0.5}));

  const double djs[] = {-2.0, 7.0, 7.0, 1.5};
  for (int j = 0; j < 4; ++j) sol()->dj[j] = djs[j];
  for (int i = 0; i < 4; ++i) sol()->pi[i] = 0.5 * i;
  ASSERT_EQ(sbuf_set(&sol()->dsb, 0, 0.75), 0);  // x1 basic at position 0
  ASSERT_EQ(sbuf_set(&sol()->dsb, 2, -0.5), 0);  // slack of row 0 at position 2
  push_store_dual_start(lp);
  EXPECT_EQ(std::vector<double>(s->dj, s->dj + 3), (std::vector<double>{2.0, 0.75, 0.0}));
  EXPECT_EQ(std::vector<double>(s->pi, s->pi + 4), (std::vector<double>{0.5, 0.5, 1.0, 1.5}));
}

// After a dual push step the phase-1 values of the leaving column, the
// entering column and the taken candidates follow their reduced costs, and
// each change reaches the phase-1 right-hand side.
TEST_F(PushSupportTest, PhaseOneRefreshFollowsTheStep) {
  basis({0, 4, 5, -1 - 3});
  DualSimplexState *ds = new_dual_state(1);
  alloc_dual_columns(ds, 8);
  int status = 0;
  ds->ratio = ratio_work_alloc(env(), 8, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(pvec_create(&ds->pivot_row, 8), 0);
  lp->dual = ds;
  const double tol = 1e-9;
  // Nonbasic x1, x2 and the range column, all dual infeasible now.
  for (int j : {1, 2, 3}) sol()->dj[j] = -1.0;
  for (int i = 0; i < m(); ++i) st()->work[i] = 0.0;
  // Candidates: x1 (ratio 0.5) and x2 (ratio 2.0); the range column entered.
  RatioTestWork *w = ds->ratio;
  w->cand_index[0] = 1;
  w->cand_ratio[0] = 0.5;
  w->cand_index[1] = 2;
  w->cand_ratio[1] = 2.0;
  w->taken[0] = 0;
  w->taken[1] = 1;

  st()->after_rowvec_c = -1;
  st()->after_rowvec_a = -1;  // no entering column: candidates within the step
  push_dual_phase1_refresh(lp, 0, 1.0, 2, tol);
  EXPECT_EQ(ds->phase1_value[1], 1.0);
  EXPECT_EQ(ds->phase1_value[2], 0.0);
  // x1 (entries 1 in rows 1 and 2) moved to +1: the right-hand side loses it.
  EXPECT_EQ(std::vector<double>(st()->work, st()->work + 4),
            (std::vector<double>{0.0, -1.0, -1.0, 0.0}));

  st()->after_rowvec_a = 3;  // entering range column, two taken
  push_dual_phase1_refresh(lp, 2, 1.0, 2, tol);
  EXPECT_EQ(ds->phase1_value[2], 1.0);
  EXPECT_EQ(ds->phase1_value[3], 1.0);
  EXPECT_EQ(std::vector<double>(st()->work, st()->work + 4),
            (std::vector<double>{0.0, -1.0, -1.0, -1.0}));  // -x2 (rows 2, 3), +range (row 2)
  lp->dual = nullptr;
  free_dual_state(ds);
}

}  // namespace
