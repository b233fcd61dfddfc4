// The termination test's verdicts that the end-to-end runs do not reach
// easily: the certificate of the homogeneous variant, infeasibility from
// the residuals, the no-progress stop; and the refinement of a direction
// spoiled by an inexact solve.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "chol/chol_numeric.h"
#include "ipm/directions.h"
#include "ipm/kernels.h"
#include "ipm/measures.h"
#include "ipm/normal_factor.h"
#include "ipm/pairs.h"
#include "ipm/refine.h"
#include "ipm/scaling.h"
#include "ipm/start.h"
#include "ipm/termination.h"
#include "ipm_fixture.h"

namespace {

TEST_F(IpmFixture, CertificateReadsTheRaysSignsAndSizes) {
  const DenseLp p = dense_model({{1}}, "L", {1}, {1}, {0}, {kInfBound});
  ASSERT_NE(build(p), nullptr);
  BarrierPoint *pt = object->point;
  struct Case {
    int sense;
    double primal, dual;  // objectives; tau = 1e-9 makes the ray values 1e-9 times these
    int status;
  } cases[] = {
      {1, 0.0, 5.0, ZLV_STAT_PRIMAL_INFEASIBLE},      // |P'| ~ 0, D' > 0
      {1, 0.0, -5.0, ZLV_STAT_PRIMAL_DUAL_INFEASIBLE},
      {1, -5.0, 0.0, ZLV_STAT_DUAL_INFEASIBLE},       // |D'| ~ 0, P' < 0
      {1, 5.0, 0.0, ZLV_STAT_PRIMAL_DUAL_INFEASIBLE},
      {1, -1e15, 1e2, ZLV_STAT_DUAL_INFEASIBLE},      // |D'| < 1, ratio > 1e4
      {1, 1e2, 1e15, ZLV_STAT_PRIMAL_INFEASIBLE},     // |P'| < 1, ratio < 1e-4
      {1, -1e3, -1e3, ZLV_STAT_DUAL_INFEASIBLE},      // signs decide
      {1, 1e3, 1e3, ZLV_STAT_PRIMAL_INFEASIBLE},
      {1, -1e3, 1e3, ZLV_STAT_PRIMAL_DUAL_INFEASIBLE},
      {-1, 1e3, 1e3, ZLV_STAT_DUAL_INFEASIBLE},       // maximisation: signed by the sense
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.primal << " " << c.dual);
    object->problem->objsense = c.sense;
    pt->tau = 1e-9;
    pt->primal_obj = c.primal;
    pt->dual_obj = c.dual;
    EXPECT_EQ(certificate_status(object), c.status);
  }
}

TEST_F(IpmFixture, InfeasibilityFromResiduals) {
  // One 'L' row, one column at [0, inf): a = x_0 r_d0, b = y r_p.
  const DenseLp p = dense_model({{1}}, "L", {1}, {1}, {0}, {kInfBound});
  ASSERT_NE(build(p), nullptr);
  BarrierPoint *pt = object->point;
  BarrierIterState *st = object->state;
  struct Case {
    int pairs;
    double a, b, g;
    int status;
  } cases[] = {
      {2, 0.0, 5.0, 0.01, ZLV_STAT_PRIMAL_INFEASIBLE},
      {2, 5.0, 5.0, 0.01, ZLV_STAT_PRIMAL_DUAL_INFEASIBLE},
      {2, 5.0, 0.0, 0.01, ZLV_STAT_DUAL_INFEASIBLE},
      {2, 0.1, 0.1, 0.01, ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES},
      {0, 5.0, 0.0, 0.01, 0},
      {0, 0.1, 0.1, 0.01, ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES},
  };
  MessageCollector results;
  results.listen(env(), MessageCollector::kResults);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    pt->x[0] = 1.0;
    pt->x[1] = 0.0;
    st->dual_residual[0] = c.a;
    st->dual_residual[1] = 0.0;
    pt->y[0] = 1.0;
    st->row_residual[0] = c.b;
    results.text.clear();
    EXPECT_EQ(infeasibility_from_residuals(fx.env, object, c.pairs, c.g), c.status);
    const bool undecided = c.status == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
    EXPECT_EQ(results.text, undecided ? " Barrier cannot determine infeasibility.\n" : "");
  }
}

// A standard-variant point over one 'L' row and one column at [0, inf)
// (two pairs) set up for the termination test by hand: objectives, gap,
// complementarity and infeasibilities as given, the histories far back
// (no stall) unless a test sets them.
struct TerminationFixture : IpmFixture {
  BarrierPoint *pt = nullptr;
  BarrierIterState *st = nullptr;
  void SetUp() override {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
    const DenseLp p = dense_model({{1}}, "L", {1}, {1}, {0}, {kInfBound});
    ASSERT_NE(build(p), nullptr);
    pt = object->point;
    st = object->state;
    pt->x[0] = pt->x[1] = pt->z[0] = pt->z[1] = pt->y[0] = 1.0;
    point_norms(object->problem, pt);
    std::fill(st->history_compl, st->history_compl + BAR_HISTORY, 1e75);
    std::fill(st->history_primal_inf, st->history_primal_inf + BAR_HISTORY, 1e75);
    std::fill(st->history_dual_inf, st->history_dual_inf + BAR_HISTORY, 1e75);
    std::fill(st->dual_residual, st->dual_residual + 2, 0.0);
    st->row_residual[0] = 0.0;
    st->growth_base = 2.0;  // no unbounded growth of the iterates
  }
  // Objectives 10 and 10 - gap; the infeasibilities relative to 1 + |x|_1
  // = 3 (rows) and 1 + |y|_1 + |z|_1 = 4 (dual).
  void set(double complementarity, double gap, double primal_inf, double dual_inf) {
    pt->primal_obj = 10.0;
    pt->dual_obj = 10.0 - gap;
    pt->gap = gap;
    pt->complementarity = complementarity;
    pt->primal_inf = primal_inf;
    pt->upper_inf = 0.0;
    pt->dual_inf = dual_inf;
    pt->rel_primal_inf = primal_inf / 3.0;
    pt->rel_dual_inf = dual_inf / 4.0;
  }
  int check(int it) {
    double objective = 0.0;
    TerminationOutputs out{};
    return ipm_check_termination(fx.env, object, 2, it, 0, 0.0, 1e75, &objective, &out);
  }
};

TEST_F(TerminationFixture, OptimalOnlyAtAPointThatIsPrimalAndDualFeasible) {
  struct Case {
    double complementarity, gap, primal_inf, dual_inf;
    int it, status;
  } cases[] = {
      {1e-12, 1e-12, 0.0, 0.0, 3, ZLV_STAT_OPTIMAL},  // complementarity and gap closed
      {1e-12, 1e-12, 1.0, 0.0, 3, 0},                 // ... on a point violating its row
      {1e-12, 1e-12, 0.0, 1.0, 3, 0},                 // ... or its dual equation
      {1e-12, 1e-12, 1.0, 0.0, 6, 0},                 // undecided residuals: go on
      {1e-6, 1e-12, 0.0, 0.0, 3, ZLV_STAT_OPTIMAL},   // gap closed, complementarity not
      {1e-6, 1e-12, 1.0, 0.0, 3, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.complementarity << " " << c.primal_inf << " "
                                    << c.dual_inf << " it " << c.it);
    // The flags a full step sets say nothing of the point itself.
    st->primal_feasible = st->dual_feasible = 1;
    set(c.complementarity, c.gap, c.primal_inf, c.dual_inf);
    EXPECT_EQ(check(c.it), c.status);
  }
  // Residuals that decide (y r_p far above the complementarity) claim
  // primal infeasibility; the claim ends the run only with its Farkas ray,
  // which x <= 1 with x >= 0 has not (the run goes on) and x <= -1 has.
  set(1e-12, 1e-12, 1.0, 0.0);
  st->row_residual[0] = 1.0;
  EXPECT_EQ(check(6), 0);
  object->problem->rhs[0] = -1.0;
  EXPECT_EQ(check(6), ZLV_STAT_PRIMAL_INFEASIBLE);
}

// Twenty iterations without progress stop the run with the side (or sides)
// whose relative infeasibility stays above 1e-8.
TEST_F(TerminationFixture, StallNamesTheSideThatStaysInfeasible) {
  struct Case {
    double primal_inf, dual_inf;
    int status;
  } cases[] = {
      {1.0, 0.0, ZLV_STAT_PRIMAL_INFEASIBLE},
      {0.0, 1.0, ZLV_STAT_DUAL_INFEASIBLE},
      {1.0, 1.0, ZLV_STAT_PRIMAL_DUAL_INFEASIBLE},
      {0.0, 0.0, ZLV_STAT_NONOPTIMAL_FEASIBLE},
  };
  const int it = 25, k = it % BAR_HISTORY;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.primal_inf << " " << c.dual_inf);
    set(1.0, 1.0, c.primal_inf, c.dual_inf);
    // Both flags set and the complementarity as it was twenty iterations back.
    st->primal_feasible = st->dual_feasible = 1;
    st->history_compl[k] = 1.0;
    EXPECT_EQ(check(it), c.status);
  }
  // A dual infeasibility that stays while only the primal flag is set.
  set(1.0, 1.0, 0.0, 1.0);
  st->primal_feasible = 1;
  st->dual_feasible = 0;
  st->history_compl[k] = 1e75;
  st->history_dual_inf[k] = 1.0;
  EXPECT_EQ(check(it), ZLV_STAT_DUAL_INFEASIBLE);
  st->history_dual_inf[k] = 1e75;
  EXPECT_EQ(check(it), 0);
}

// Iterates grown far beyond their start, with complementarity and gap below
// the objectives but not closed: an unbounded optimal face (37), unless the
// point is feasible on both sides and has at least halved the
// complementarity of the iteration before, as a run converging to a point
// far out on that face does.
TEST_F(TerminationFixture, GrowthEndsOnlyARunThatNoLongerConverges) {
  struct Case {
    double primal_inf, before;
    int status;
  } cases[] = {
      {0.0, 1e-2, 0},                                     // feasible, converging: go on
      {0.0, 1.5e-3, ZLV_STAT_OPTIMAL_FACE_UNBOUNDED},     // feasible, slowing down
      {1.0, 1e-2, ZLV_STAT_OPTIMAL_FACE_UNBOUNDED},       // converging, rows violated
  };
  const int it = 3;
  st->growth_base = 1e-7;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.primal_inf << " " << c.before);
    set(1e-3, 1e-3, c.primal_inf, 0.0);
    st->history_compl[(it - 1) % BAR_HISTORY] = c.before;
    EXPECT_EQ(check(it), c.status);
  }
}

TEST_F(IpmFixture, HomogeneousRunWithoutProgressStopsEvenSilently) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
  const DenseLp p = dense_model({{1, 1}}, "L", {4}, {1, 1}, {0, 0}, {kInfBound, kInfBound});
  ASSERT_NE(build(p), nullptr);
  ipm_start_point_alt(fx.env, object);
  dual_residual(object);
  primal_residual(object);
  progress_measures(object, 10);
  std::fill(object->state->history_compl, object->state->history_compl + BAR_HISTORY, 1e75);
  std::fill(object->state->history_primal_inf, object->state->history_primal_inf + BAR_HISTORY, 1e75);
  std::fill(object->state->history_dual_inf, object->state->history_dual_inf + BAR_HISTORY, 1e75);
  MessageCollector results;
  results.listen(env(), MessageCollector::kResults);
  double objective = 0.0;
  TerminationOutputs out{};
  // Ten iterations on, tau/kappa has not moved from its start.
  EXPECT_EQ(ipm_check_termination(fx.env, object, 3, 10, 0, 0.0, 1e75, &objective, &out),
            ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED);
  EXPECT_EQ(results.text, " Barrier - no progress.\n");
  EXPECT_EQ(objective, object->point->primal_obj);
  // Before iteration 10 the same ratio is no reason to stop.
  EXPECT_EQ(ipm_check_termination(fx.env, object, 3, 9, 0, 0.0, 1e75, &objective, &out), 0);
}

TEST_F(IpmFixture, RefinementRepairsAnInexactDirection) {
  // A free column makes the refinement run; a spoiled dy leaves a row
  // residual that the refinement steps remove.
  std::mt19937 rng(21);
  const DenseLp p = random_ipm_model(rng, 5, 8, "LGE", {kLower, kFree, kBoxed});
  ASSERT_NE(build(p), nullptr);
  ipm_start_point_alt(fx.env, object);
  BarrierIterState *st = object->state;
  dual_residual(object);
  primal_residual(object);
  progress_measures(object, 0);
  scaling_lp(object);
  ASSERT_EQ(normal_matrix_factor(fx.env, object), 0);
  rhs_predictor(object);
  ASSERT_EQ(direction_solve(object, 0.0, 0), 0);
  st->best_direction = 0;
  for (int i = 0; i < 5; ++i) st->dy[i] *= 1.0 + 1e-3 * (i + 1);
  dx_from_dy(object, st->dx, st->dy, st->rhs);
  dual_directions(object, 0.0, 0);
  upper_slack_direction(object);
  double best = 0.0;
  int steps = 0;
  // With the point's rows satisfied the target is the floor 1e-8 or so.
  const int r = ipm_refine_solution(fx.env, object, 0.0, 0.0, &best, &steps);
  EXPECT_EQ(r, kRefineDone);
  EXPECT_GE(steps, 1);
  double residual = 0.0;
  for (int i = 0; i < 5; ++i) residual += std::fabs(dense_row_times(p, i, st->dx) - st->row_residual[i]);
  EXPECT_LT(residual, 1e-7);
  EXPECT_NEAR(best, residual, 1e-12);
  // Without free or dense columns and with a well-conditioned factor it
  // does not run.
  const DenseLp bounded = random_ipm_model(rng, 4, 6, "LG", {kLower, kBoxed});
  ASSERT_NE(build(bounded), nullptr);
  dense_factor_double().pivot_ratio = 1.0;
  EXPECT_EQ(ipm_refine_solution(fx.env, object, 1.0, 0.0, &best, &steps), kRefineDone);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(best, 0.0);
}

}  // namespace
