// The starting points: strictly inside every bound for each start
// algorithm, the fixed values of the alternative start, the dual shift with
// free columns, the 'E' slacks, kappa from the start's gap.
#include <gtest/gtest.h>

#include <random>

#include "ipm/measures.h"
#include "ipm/pairs.h"
#include "ipm/start.h"
#include "ipm_fixture.h"

namespace {

// Checks a point strictly inside its bounds. x and z hold the bp->cols columns first and the row
// slacks after them, so row i sits at n + i. Where a side has no bound, its dual must be exactly
// 0, not just small.
void expect_interior(const BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const int n = bp->cols;
  for (int j = 0; j < n; ++j) {
    SCOPED_TRACE(j);
    if (ipm_has_lower(bp, j)) {
      EXPECT_GT(pt->x[j] - bp->lb[j], 0.0);
      EXPECT_GT(pt->z[j], 0.0);
    } else {
      EXPECT_EQ(pt->z[j], 0.0);
    }
    if (ipm_has_upper(bp, j)) {
      // The upper distance s is tested on its own, not as ub - x, because the start may leave the
      // two different.
      EXPECT_GT(pt->s[j], 0.0);
      EXPECT_GT(pt->w[j], 0.0);
    } else if (bp->bound_flags & BAR_HAS_UPPER) {
      // w is read for a column without an upper bound only when the problem has the upper-bound
      // flag.
      EXPECT_EQ(pt->w[j], 0.0);
    }
  }
  for (int i = 0; i < bp->rows; ++i) {
    SCOPED_TRACE(i);
    // An 'E' row leaves its slack no room, so both the slack and its dual stay at 0 and the
    // interior condition does not apply.
    if (bp->sense[i] == 'E') {
      EXPECT_EQ(pt->x[n + i], 0.0);
      EXPECT_EQ(pt->z[n + i], 0.0);
    } else {
      EXPECT_GT(pt->x[n + i], 0.0);
      EXPECT_GT(pt->z[n + i], 0.0);
    }
  }
  EXPECT_EQ(pt->tau, 1.0);
  EXPECT_GT(pt->kappa, 0.0);
  // The ratio is tau / kappa with tau = 1, hence the exact comparison; the same value must also
  // stand in the history's last checked slot, 9.
  EXPECT_EQ(o->state->initial_ratio, 1.0 / pt->kappa);
  EXPECT_EQ(o->state->ratio_history[9], o->state->initial_ratio);
}

TEST_F(IpmFixture, DefaultStartIsInteriorForEveryStartAlgorithm) {
  const std::vector<ColumnKind> kinds{kZeroLower, kLower, kUpper, kBoxed, kFixed, kFree};
  for (int alg = 1; alg <= 4; ++alg) {
    for (const std::vector<ColumnKind> &k :
         {kinds, std::vector<ColumnKind>{kZeroLower}, std::vector<ColumnKind>{kZeroLower, kBoxed}}) {
      SCOPED_TRACE(testing::Message() << "start algorithm " << alg << ", kinds " << k.size());
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_START_ALG, alg), 0);
      // Reseeding for each model makes a failing case depend only on its algorithm and kinds, not
      // on the cases run before it.
      std::mt19937 rng(alg);
      const DenseLp p = random_ipm_model(rng, 5, 9, "LGE", k);
      BarrierObject *o = build(p);
      ASSERT_NE(o, nullptr);
      ASSERT_EQ(ipm_start_point(fx.env, o), 0);
      expect_interior(o);
      // One start factors once. The loops make 4 x 3 = 12 starts, so the count has to begin again
      // for each model.
      EXPECT_EQ(dense_factor_double().factorizations, 1);
      if (o->problem->free_count > 0) {
        EXPECT_GE(o->state->dual_start, 1000.0);
      }
      // Lying inside the bounds says nothing about the rows, so the flag must still be clear after
      // the start.
      EXPECT_EQ(o->state->primal_feasible, 0);
    }
  }
}

TEST_F(IpmFixture, StartParametersReplaceTheSafeValues) {
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_BAR_PRIMAL_START, 7.0), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_BAR_DUAL_START, 3.0), 0);
  std::mt19937 rng(5);
  const DenseLp p = random_ipm_model(rng, 4, 6, "LG", {kLower, kBoxed});
  BarrierObject *o = build(p);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(ipm_start_point(fx.env, o), 0);
  EXPECT_EQ(o->state->primal_start, 7.0);
  EXPECT_EQ(o->state->dual_start, 3.0);
  // lb and z are read without asking for a lower bound, which holds only while the model is
  // limited to kLower and kBoxed columns.
  for (int j = 0; j < o->problem->cols; ++j) {
    EXPECT_GE(o->point->x[j] - o->problem->lb[j], 7.0);
    EXPECT_GE(o->point->z[j], 3.0);
  }
}

TEST_F(IpmFixture, AlternativeStartPutsEveryDistanceAndDualAtOne) {
  const DenseLp p = dense_model({{1, 1, 1, 0}, {1, -1, 0, 1}, {0, 1, 1, 1}}, "LGE", {4, 1, 2},
                                {1, -1, 2, 1}, {2, -kInfBound, -1, -kInfBound},
                                {kInfBound, 3, 4, kInfBound});
  BarrierObject *o = build(p);
  ASSERT_NE(o, nullptr);
  ipm_start_point_alt(fx.env, o);
  const BarrierPoint *pt = o->point;
  EXPECT_EQ(pt->x[0], 3.0);   // lower 2
  EXPECT_EQ(pt->x[1], 2.0);   // upper 3 only
  EXPECT_EQ(pt->x[2], 0.0);   // [-1, 4]
  EXPECT_EQ(pt->x[3], 0.0);   // free
  EXPECT_EQ(pt->s[1], 1.0);
  // The upper distance is set to 1 although ub - x is 4 - 0 = 4 here: x is placed from the lower
  // bound, at -1 + 1 = 0.
  EXPECT_EQ(pt->s[2], 1.0);
  EXPECT_EQ(pt->w[1], 1.0);
  EXPECT_EQ(pt->w[0], 0.0);
  EXPECT_EQ(pt->z[0], 1.0);
  EXPECT_EQ(pt->z[1], 0.0);
  EXPECT_EQ(pt->z[3], 0.0);
  // With 4 columns, the slacks of the 'L', 'G' and 'E' rows are entries 4, 5 and 6.
  EXPECT_EQ(pt->x[4], 1.0);
  EXPECT_EQ(pt->x[5], 1.0);
  EXPECT_EQ(pt->x[6], 0.0);  // 'E' slack
  EXPECT_EQ(pt->z[6], 0.0);
  // kappa: d = c'x - b'y + u'w - l'z = (3 - 2 + 0 + 0) + (3 + 4) - (2 - 1) = 7,
  // not negative, so kappa stays 1.
  EXPECT_EQ(pt->kappa, 1.0);
  EXPECT_EQ(o->state->initial_ratio, 1.0);
}

TEST_F(IpmFixture, StartKappaTakesANegativeGap) {
  // min -x, x >= 0 with row x <= 4: at x = 1, y = 0 the gap -1 gives kappa 1;
  // at x = 5 it gives 5.
  const DenseLp p = dense_model({{1}}, "L", {4}, {-1}, {0}, {kInfBound});
  BarrierObject *o = build(p);
  ASSERT_NE(o, nullptr);
  ipm_start_point_alt(fx.env, o);
  o->point->x[0] = 5.0;
  o->point->kappa = 1.0;
  // Run again on the moved point, with y and the lower bound 0, only c'x = -5 is left in the gap;
  // kappa becomes 5 and the ratio 1 / 5 = 0.2.
  start_kappa(o->problem, o->point, o->state);
  EXPECT_EQ(o->point->kappa, 5.0);
  EXPECT_EQ(o->state->initial_ratio, 0.2);
}

TEST_F(IpmFixture, StartFactorisationErrorEndsTheStart) {
  const DenseLp p = dense_model({{1, 1}}, "E", {1}, {1, 1}, {0, 0}, {kInfBound, kInfBound});
  BarrierObject *o = build(p);
  ASSERT_NE(o, nullptr);
  // Set after build, so that the failure meets the start's own factorisation, whose code must come
  // back unchanged.
  dense_factor_double().fail_with = ZLV_ERR_NO_MEMORY;
  EXPECT_EQ(ipm_start_point(fx.env, o), ZLV_ERR_NO_MEMORY);
}

}  // namespace
