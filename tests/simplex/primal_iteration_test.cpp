// One iteration of the primal simplex on hand-built LPs whose entering
// column, leaving position and step are known, under each pricing rule; the
// recovery when every candidate pivot is too small; the phase decision and
// the infeasibility sum.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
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
  std::vector<int> free;  // columns that start free (status 3, value 0)
  int entering;
  int leaving_pos;  // -1: the entering column moves to its other bound
  double entering_value;
  int entering_status;
  double objective;
};

// Slack bases (slack of row i at position i); every case starts in phase 2.
const StepCase kSteps[] = {
    // min -x0 - 2 x1:  x0 + x1 <= 4,  x0 + 3 x1 <= 6.  x1 prices best; the
    // second row blocks first (ratio 2 against 4).
    {"regular pivot",
     2,
     {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, 3.0}}},
     "LL",
     {-1, -2},
     {0, 0},
     {kInf, kInf},
     {4, 6},
     {},
     1,
     1,
     2.0,
     COL_BASIC,
     -4.0},
    // min -3 x0 - x1:  x0 + x1 <= 4,  x0 <= 1.  The box of x0 is shorter
    // than its ratio: it flips to its upper bound, nothing leaves.
    {"bound flip",
     1,
     {{{0, 1.0}}, {{0, 1.0}}},
     "L",
     {-3, -1},
     {0, 0},
     {1, kInf},
     {4},
     {},
     0,
     -1,
     1.0,
     COL_AT_UPPER,
     -3.0},
    // min -x0:  x0 + x1 <= 0,  x0 - x1 <= 2.  The first row's slack is 0: a
    // step of length 0, the objective stays.
    {"degenerate step",
     2,
     {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}},
     "LL",
     {-1, 0},
     {0, 0},
     {kInf, kInf},
     {0, 2},
     {},
     0,
     0,
     0.0,
     COL_BASIC,
     0.0},
    // min x0 + x1:  x0 + x1 >= -2 with x0 free.  x0 improves downwards
    // (reduced cost +1): it decreases until the slack of the row reaches 0.
    {"free column moves down",
     1,
     {{{0, 1.0}}, {{0, 1.0}}},
     "G",
     {1, 1},
     {-kInf, 0},
     {kInf, kInf},
     {-2},
     {0},
     0,
     0,
     -2.0,
     COL_BASIC,
     -2.0},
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

// Every candidate failing on a phase-2 basis that has lost feasibility
// (drift, simulated by moving the basic value; shifting off): the first time
// at an iteration count the step falls back to phase 1 without a pivot and
// prices again there (here nothing reduces the violation: infeasible); when
// the last fall-back was at this count already, the best candidate is
// forced through in phase 2.
TEST_F(PrimalFixture, FallBackToPhaseOneOncePerIterationCount) {
  for (const bool fell_back_here : {false, true}) {
    SCOPED_TRACE(fell_back_here);
    if (lp) ZLVfreeprob(env(), &lp);
    ASSERT_NO_FATAL_FAILURE(
        load(1, {{{0, 5e-9}}, {{0, 5e-9}}}, "L", {-1, -1}, {0, 0}, {kInf, kInf}, {1}));
    ASSERT_NO_FATAL_FAILURE(start({slack(0)}, 1));
    ASSERT_EQ(ps()->phase, 2);
    ps()->perturb.shift_enabled = 0;
    sol()->itcnt = 3;
    st()->last_ph1_it = fell_back_here ? 3 : 2;
    sol()->x_b[0] = -1.0;  // the basic slack below its lower bound 0
    ASSERT_EQ(primal_iteration(ps(), env(), lp, 0), 0);
    EXPECT_EQ(st()->last_ph1_it, 3);
    if (fell_back_here) {
      EXPECT_EQ(ps()->phase, 2);
      EXPECT_EQ(sol()->cstat[0], COL_BASIC);
    } else {
      EXPECT_EQ(ps()->phase, 1);
      EXPECT_EQ(sol()->head[0], slack(0));
      EXPECT_EQ(lp->solstat, ZLV_STAT_INFEASIBLE);
    }
  }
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

// The duals kept up to date through the iterations (through the pivot row,
// the collected basic-cost changes of phase 1, or partial pricing's own
// update) always solve B^T pi = c_B, and under devex the kept reduced costs
// are those of the duals.  Random boxed LPs starting infeasible make phase-1
// walks, bound flips and pivots follow each other.
TEST_F(PrimalFixture, KeptDualsMatchTheBasicCosts) {
  for (const int pricing : {-1, 1}) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
      SCOPED_TRACE(testing::Message() << "pricing " << pricing << " seed " << seed);
      std::mt19937 rng(seed);
      auto pick = [&](int a, int b) { return a + static_cast<int>(rng() % (b - a + 1)); };
      const int m = pick(2, 6), n = pick(2, 8);
      std::vector<splx_test::Column> cols(n);
      std::vector<double> obj, lb, ub, rhs;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < m; ++i)
          if (rng() % 2) cols[j].push_back({i, static_cast<double>(pick(-3, 3))});
        obj.push_back(pick(-4, 4));
        lb.push_back(0.0);
        ub.push_back(pick(1, 3));
      }
      std::string sense;
      for (int i = 0; i < m; ++i) {
        sense.push_back("LG"[pick(0, 1)]);
        rhs.push_back(pick(-3, 6));
      }
      if (lp) ZLVfreeprob(env(), &lp);
      ASSERT_NO_FATAL_FAILURE(load(m, cols, sense, obj, lb, ub, rhs));
      std::vector<int> head;
      for (int i = 0; i < m; ++i) head.push_back(slack(i));
      ASSERT_NO_FATAL_FAILURE(start(head, pricing));
      std::vector<double> pi(m);
      for (int it = 0; it < 30 && lp->solstat == 0; ++it) {
        ASSERT_EQ(primal_iteration(ps(), env(), lp, 0), 0);
        if (ps()->dj_stale) continue;  // recomputed before the next pricing
        lu_btran(lp->lu, sol()->cost_b, pi.data());
        for (int i = 0; i < m; ++i) ASSERT_NEAR(sol()->pi[i], pi[i], 1e-9) << "iteration " << it;
        if (pricing != 1) continue;
        for (int j = 0; j < d()->ncols_slk; ++j) {
          if (sol()->cstat[j] == COL_BASIC || st()->colmark[j] != 0) continue;
          double dj = 0.0;
          primal_reduced_cost(lp, j, &dj, sol()->pi);
          ASSERT_NEAR(sol()->dj[j], dj, 1e-9) << "column " << j << " iteration " << it;
        }
      }
    }
  }
}

// ---- End-of-run checks -----------------------------------------------------------------

// min -a + b subject to a + b <= 4 from the slack basis: a improves
// (reduced cost -1), b does not (+1).
struct EndChecks : PrimalFixture {
  char a[2] = "a", b[2] = "b";
  std::vector<char *> names{a, b};

  void SetUp() override {
    PrimalFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(
        load(1, {{{0, 1.0}}, {{0, 1.0}}}, "L", {-1, 1}, {0, 0}, {kInf, kInf}, {4}));
    d()->colname = names.data();
    ASSERT_NO_FATAL_FAILURE(start({slack(0)}, 1));
    recompute_duals_and_dj(lp);
    st()->repair_cnt = 1;  // above the size level: columns were dropped
    st()->size_level = 0;
  }
};

// A dropped column that still improves costs one more solve; improving
// again after it, the run ends not optimal (9 in phase 2).  Columns that do
// not improve leave the status alone.
TEST_F(EndChecks, DroppedColumnsArePricedOnceMore) {
  const struct {
    int column;
    int attempts_before;
    int returns;
    int stat_after;
    const char *message;
  } cases[] = {
      {0, 0, 1, 0,
       "Reduced cost of dropped variable 'a' = -1\nAttempting to reinclude dropped variables.\n"},
      {0, 1, 0, ZLV_STAT_NON_OPTIMAL_FEASIBLE,
       "Reduced cost of dropped variable 'a' = -1\nThere are 1 violations to optimality.\n"},
      {1, 1, 0, ZLV_STAT_OPTIMAL, "Dropped variables satisfy optimality criteria.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    st()->colmark[c.column] = kMarkRepaired;
    lp->solstat = ZLV_STAT_OPTIMAL;
    int attempts = c.attempts_before;
    warnings.text.clear();
    EXPECT_EQ(reinclude_dropped_variables(env(), lp, &attempts), c.returns);
    EXPECT_EQ(lp->solstat, c.stat_after);
    EXPECT_EQ(warnings.text, c.message);
    EXPECT_EQ(st()->colmark[c.column], kMarkNormal);
  }
}

// Tolerances loosened during the run are put back at most twice per call.
TEST_F(EndChecks, LoosenedTolerancesAreRestoredTwice) {
  int count = 0;
  for (int round = 0; round < 3; ++round) {
    lp->solstat = ZLV_STAT_OPTIMAL;
    ps()->feas_tol = 1e-5;
    EXPECT_EQ(primal_restore_tolerances(env(), lp, &count, 0), round < 2 ? 1 : 0) << round;
  }
  EXPECT_EQ(ps()->feas_tol, 1e-5);
  EXPECT_EQ(count, 2);
  count = 0;
  lp->solstat = ZLV_STAT_INFEASIBLE;
  ps()->phase1_opt_tol = 1e-6;
  EXPECT_EQ(primal_restore_tolerances(env(), lp, &count, 0), 1);
  EXPECT_EQ(ps()->phase1_opt_tol, 1e-7);
  EXPECT_EQ(lp->solstat, 0);
}

// A basis optimal within the tolerance is priced once more with a tenth of
// it: a column improving by less than the tolerance but more than a tenth
// of it sends the run on with the tighter tolerance.
TEST_F(PrimalFixture, OptimalBasisIsPricedOnceMoreWithATighterTolerance) {
  ASSERT_NO_FATAL_FAILURE(load(1, {{{0, 1.0}}}, "L", {-5e-7}, {0}, {kInf}, {4}));
  ASSERT_NO_FATAL_FAILURE(start({slack(0)}, 1));
  recompute_duals_and_dj(lp);
  EXPECT_LT(primal_price(ps(), lp), 0);  // optimal within 1e-6
  lp->solstat = ZLV_STAT_OPTIMAL;
  int done = 0;
  EXPECT_EQ(primal_polish_optimality(lp, &done), 1);
  EXPECT_EQ(lp->solstat, 0);
  EXPECT_NEAR(ps()->opt_tol, 1e-7, 1e-20);
  EXPECT_EQ(primal_price(ps(), lp), 0);
  lp->solstat = ZLV_STAT_OPTIMAL;
  EXPECT_EQ(primal_polish_optimality(lp, &done), 0);  // once per call
}

}  // namespace
