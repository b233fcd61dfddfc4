// One iteration of the primal simplex on hand-built LPs whose entering
// column, leaving position and step are known, under each pricing rule; the
// recovery when every candidate pivot is too small; the phase decision and
// the infeasibility sum.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "primal_fixture.h"

namespace {

using primal_fixture::PrimalFixture;

constexpr double kInf = 1e20;
constexpr double kTol = 1e-9;

struct StepCase {
  const char *what;
  int nrows;
  std::vector<splx_test::Column> cols;
  const char *sense;
  std::vector<double> obj, lb, ub, rhs;
  std::vector<int> free;   // columns that start free (status 3, value 0)
  int entering;
  int leaving_pos;         // -1: the entering column moves to its other bound
  double entering_value;
  int entering_status;
  double objective;
};

// Slack bases (slack of row i at position i); every case starts in phase 2.
const StepCase kSteps[] = {
    // min -x0 - 2 x1:  x0 + x1 <= 4,  x0 + 3 x1 <= 6.  x1 prices best; the
    // second row blocks first (ratio 2 against 4).
    {"regular pivot", 2, {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, 3.0}}}, "LL", {-1, -2},
     {0, 0}, {kInf, kInf}, {4, 6}, {}, 1, 1, 2.0, COL_BASIC, -4.0},
    // min -3 x0 - x1:  x0 + x1 <= 4,  x0 <= 1.  The box of x0 is shorter
    // than its ratio: it flips to its upper bound, nothing leaves.
    {"bound flip", 1, {{{0, 1.0}}, {{0, 1.0}}}, "L", {-3, -1}, {0, 0}, {1, kInf}, {4}, {},
     0, -1, 1.0, COL_AT_UPPER, -3.0},
    // min -x0:  x0 + x1 <= 0,  x0 - x1 <= 2.  The first row's slack is 0: a
    // step of length 0, the objective stays.
    {"degenerate step", 2, {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}}, "LL", {-1, 0},
     {0, 0}, {kInf, kInf}, {0, 2}, {}, 0, 0, 0.0, COL_BASIC, 0.0},
    // min x0 + x1:  x0 + x1 >= -2 with x0 free.  x0 improves downwards
    // (reduced cost +1): it decreases until the slack of the row reaches 0.
    {"free column moves down", 1, {{{0, 1.0}}, {{0, 1.0}}}, "G", {1, 1}, {-kInf, 0},
     {kInf, kInf}, {-2}, {0}, 0, 0, -2.0, COL_BASIC, -2.0},
};

class PrimalStep : public PrimalFixture, public ::testing::WithParamInterface<int> {};

TEST_P(PrimalStep, KnownEnteringLeavingAndStep) {
  const int pricing = GetParam();
  for (const StepCase &c : kSteps) {
    SCOPED_TRACE(c.what);
    if (lp) ZLVfreeprob(env(), &lp);
    ASSERT_NO_FATAL_FAILURE(load(c.nrows, c.cols, c.sense, c.obj, c.lb, c.ub, c.rhs));
    std::vector<int> head;
    for (int i = 0; i < c.nrows; ++i) head.push_back(slack(i));
    ASSERT_NO_FATAL_FAILURE(start(head, pricing, {}, c.free));
    ASSERT_EQ(ps()->phase, 2);
    ASSERT_EQ(primal_iteration(ps(), env(), lp, 0), 0);
    EXPECT_EQ(lp->solstat, 0);
    EXPECT_EQ(st()->after_rowvec_a, c.entering);
    EXPECT_EQ(st()->after_rowvec_b, c.leaving_pos);
    EXPECT_EQ(sol()->cstat[c.entering], c.entering_status);
    EXPECT_NEAR(value(c.entering), c.entering_value, kTol);
    EXPECT_NEAR(sol()->objval, c.objective, kTol);
    if (c.leaving_pos >= 0) {
      EXPECT_EQ(position(c.entering), c.leaving_pos);
    }
  }
}

// Partial pricing, devex, steepest edge, candidate list.
INSTANTIATE_TEST_SUITE_P(Pricing, PrimalStep, ::testing::Values(-1, 1, 2, 4));

// Every candidate's pivot is below 1e-8: both columns are rejected, the
// Markowitz threshold goes from 0.05 to 0.1 (announced with the display on),
// and the first rejected column is forced through.
TEST_F(PrimalFixture, EveryCandidateFailingForcesTheBestThrough) {
  ASSERT_NO_FATAL_FAILURE(
      load(1, {{{0, 5e-9}}, {{0, 5e-9}}}, "L", {-1, -1}, {0, 0}, {kInf, kInf}, {1}));
  ASSERT_NO_FATAL_FAILURE(start({slack(0)}, 1));
  st()->markowitz = 0.05;
  env()->general->lp_display = 1;
  ASSERT_EQ(primal_iteration(ps(), env(), lp, 0), 0);
  EXPECT_EQ(st()->markowitz, 0.1);
  EXPECT_NE(warnings.text.find("Markowitz threshold set to 0.1.\n"), std::string::npos);
  EXPECT_EQ(sol()->cstat[0], COL_BASIC);
  EXPECT_NEAR(value(0), 2e8, 1.0);
  // The forced column left the rejected list; the other waits in it.
  EXPECT_EQ(st()->colmark[0], kMarkNormal);
  EXPECT_EQ(st()->colmark[1], kMarkCandidate);
  EXPECT_EQ(ps()->rejected_count, 1);
}

// A basis that violates a bound by more than the tolerance is in phase 1:
// the violating position gets cost -1 and a box below its bound, and the
// phase objective is the infeasibility sum; back in bounds it is phase 2.
TEST_F(PrimalFixture, PhaseFollowsTheBasicValues) {
  // x0 in [1, 3] basic in row 0 (x0 + s0 = 0 gives x0 = 0, below 1).
  ASSERT_NO_FATAL_FAILURE(
      load(2, {{{0, 1.0}}, {{1, 1.0}}}, "LL", {1, 1}, {1, 0}, {3, kInf}, {0, 5}));
  ASSERT_NO_FATAL_FAILURE(start({0, slack(1)}, 1));
  EXPECT_EQ(ps()->phase, 1);
  EXPECT_EQ(sol()->cost_b[0], -1.0);
  EXPECT_EQ(sol()->ub_b[0], 1.0);
  EXPECT_EQ(sol()->lb_b[0], -kInf);
  EXPECT_EQ(sol()->cost_b[1], 0.0);
  EXPECT_NEAR(sol()->objval, 1.0, kTol);
  EXPECT_NEAR(sum_infeasibilities(lp, 1, 1), 1.0, kTol);

  ps()->rhs[0] = 2.0;  // now x0 = 2 lies inside its box
  ASSERT_EQ(primal_refactor_if_needed(env(), lp, 0), 0);
  EXPECT_EQ(ps()->phase, 2);
  EXPECT_EQ(sol()->cost_b[0], 1.0);
  EXPECT_NEAR(sol()->objval, 2.0, kTol);  // x0 = 2, x1 at 0
}

}  // namespace
