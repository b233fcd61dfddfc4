// Working tolerances: the ladders with their exact rungs, the Markowitz
// raise, the raises to the residual noise and the end-state shares.
#include <gtest/gtest.h>

#include <vector>

#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "test_support.h"

namespace {

TEST(Tolerance, Ladders) {
  struct Case {
    const char *what;
    void (*op)(double *);
    double in;
    double out;
  };
  const Case cases[] = {
      {"tighten 1e-5", tolerance_tighten, 1e-5, 1e-6},
      {"tighten 2e-6", tolerance_tighten, 2e-6, 1e-6},
      {"tighten 1e-6 takes the next rung", tolerance_tighten, 1e-6, 3.1545741324921134e-7},
      {"tighten 2e-7", tolerance_tighten, 2e-7, 1e-7},
      {"tighten 1e-7", tolerance_tighten, 1e-7, 7.518796992481203e-8},
      {"tighten 1e-8", tolerance_tighten, 1e-8, 8.620689655172414e-9},
      {"tighten 1e-9", tolerance_tighten, 1e-9, 9.1e-10},
      {"tighten 1e-10", tolerance_tighten, 1e-10, 9.900990099009901e-11},
      {"fine 1e-6", tolerance_tighten_fine, 1e-6, 1e-7},
      {"fine 1e-7", tolerance_tighten_fine, 1e-7, 2.1551724137931036e-8},
      {"fine 2e-9", tolerance_tighten_fine, 2e-9, 1e-9},
      {"fine 1e-9", tolerance_tighten_fine, 1e-9, 5.05e-10},
      {"fine 1e-11", tolerance_tighten_fine, 1e-11, 9.900990099009901e-12},
      {"loosen 1e-6", tolerance_loosen, 1e-6, 2e-6},
      {"loosen 6e-5", tolerance_loosen, 6e-5, 1e-4},
      {"loosen 1e-4", tolerance_loosen, 1e-4, 1.1e-4},
      {"cap 1e-9", tolerance_relax_cap, 1e-9, 1e-6},
      {"cap 1e-6", tolerance_relax_cap, 1e-6, 1e-5},
      {"markowitz 0.01", markowitz_raise, 0.01, 0.1},
      {"markowitz 0.3", markowitz_raise, 0.3, 0.4},
      {"markowitz 0.95", markowitz_raise, 0.95, 0.99999},
      {"markowitz 0.99999", markowitz_raise, 0.99999, 0.99999},
  };
  for (const Case &c : cases) {
    double t = c.in;
    c.op(&t);
    EXPECT_DOUBLE_EQ(t, c.out) << c.what;
  }
}

// A 2-row problem (columns x1: rows 0,1; x2: row 1; slack of row 0 'L';
// slack of row 1 'G') with a basis x1, x2 and hand-set values.
struct ResidualFixture : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  PrimalSimplexState ps{};
  DualSimplexState ds{};

  void SetUp() override {
    int status = 0;
    lp = ZLVcreateprob(fx.env, &status, "tol");
    ASSERT_NE(lp, nullptr);
    double obj[] = {1, 2}, rhs[] = {4, 3}, lb[] = {0, 0}, ub[] = {10, 10};
    int beg[] = {0, 2}, cnt[] = {2, 1}, ind[] = {0, 1, 1};
    double val[] = {2, 1, 1};
    char sense[] = "LG";
    ASSERT_EQ(ZLVcopylp(fx.env, lp, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                        nullptr),
              0);
    ASSERT_EQ(lp_simplex_state_init(lp, 1, 0.01), 0);
    ASSERT_EQ(lp_solution_init(lp, kMethodDual), 0);
    ASSERT_EQ(lu_init(fx.env, lp), 0);
    Solution *s = lp->solution;
    s->head[0] = 0;
    s->head[1] = 1;
    // Exact duals for basic costs (1, 2): pi B = cost_b.
    s->cost_b[0] = 1.0;
    s->cost_b[1] = 2.0;
    s->pi[1] = 2.0;                 // x2: 1 * pi1 = 2
    s->pi[0] = (1.0 - 2.0) / 2.0;  // x1: 2 pi0 + pi1 = 1
    // Exact primal values for rhs (4, 3): 2 x1 = 4, x1 + x2 = 3.
    s->x_b[0] = 2.0;
    s->x_b[1] = 1.0;
    lp->splx->work[0] = 4.0;
    lp->splx->work[1] = 3.0;
  }
  void TearDown() override {
    lp->primal = nullptr;
    lp->dual = nullptr;
    ZLVfreeprob(fx.env, &lp);
  }
};

TEST_F(ResidualFixture, DualToleranceFollowsResidual) {
  struct Case {
    const char *what;
    double noise;  // added to the basic cost of position 1
    int phase1;    // primal state present in phase 1
    int raised;    // its tolerance-raised flag on entry
    double tol_in;
    double tol_out;
  };
  const Case cases[] = {
      {"no noise keeps the tolerance", 0.0, 0, 0, 1e-7, 1e-7},
      {"noise raises to twice it", 2e-7, 0, 0, 1e-7, 4e-7},
      {"smaller noise never lowers", 1e-8, 0, 0, 1e-7, 1e-7},
      {"capped at 1e-6 below 9.999999e-7", 1e-3, 0, 0, 1e-9, 1e-6},
      {"capped at 10 t from 1e-6 on", 1e-3, 0, 0, 2e-6, 2e-5},
      {"phase 1 first raise follows g down", 1e-8, 1, 0, 1e-7, 2e-8},
      {"phase 1 at least 1e-10", 0.0, 1, 0, 1e-7, 1e-10},
      {"phase 1 after a raise only grows", 1e-8, 1, 1, 1e-7, 1e-7},
  };
  for (const Case &c : cases) {
    lp->solution->cost_b[1] = 2.0 + c.noise;
    ps.phase = c.phase1 ? 1 : 2;
    ps.tol_raised = c.raised;
    lp->primal = c.phase1 ? &ps : nullptr;
    double tol = c.tol_in;
    dual_tol_from_residual(lp, &tol);
    EXPECT_NEAR(tol, c.tol_out, 1e-15) << c.what;
    if (c.phase1) {
      EXPECT_EQ(ps.tol_raised, 1) << c.what;
    }
  }
}

TEST_F(ResidualFixture, PrimalToleranceUsesBasicRhsAndClearsWork) {
  double tol = 1e-7;
  primal_tol_from_residual(lp, &tol);
  EXPECT_DOUBLE_EQ(tol, 1e-7);
  lp->solution->x_b[1] = 1.0 + 3e-7;  // residual 3e-7 in row 1
  primal_tol_from_residual(lp, &tol);
  EXPECT_NEAR(tol, 6e-7, 1e-15);
  for (int i = 0; i <= 2; ++i) EXPECT_EQ(lp->lu->work[i], 0.0);
  // Dual phase 1 branch with its own flag.
  ds.phase = 1;
  lp->dual = &ds;
  tol = 1e-7;
  lp->solution->x_b[1] = 1.0 + 1e-9;
  primal_tol_from_residual(lp, &tol);
  EXPECT_NEAR(tol, 2e-9, 1e-15);
  EXPECT_EQ(ds.tol_loosened, 1);
}

TEST_F(ResidualFixture, SlackResidualUsesItsCoefficient) {
  // Row 1 ('G') is now covered by its slack (coefficient -1): x2 leaves.
  Solution *s = lp->solution;
  const int slack1 = lp->data->ncols_rng + 1;
  s->head[1] = slack1;
  s->cost_b[1] = 0.0;
  s->pi[0] = 0.5;  // 2 pi0 = 1
  s->pi[1] = 0.0;
  double tol = 1e-9;
  dual_tol_from_residual(lp, &tol);
  EXPECT_DOUBLE_EQ(tol, 1e-9);
  s->pi[1] = 1e-8;  // slack residual 0 - (-1)(1e-8), x1 residual -1e-8
  dual_tol_from_residual(lp, &tol);
  EXPECT_NEAR(tol, 2e-8, 1e-15);
  // Primal: 2 x1 = 4, x1 - s = 3 gives s = -1.
  s->x_b[0] = 2.0;
  s->x_b[1] = -1.0;
  tol = 1e-9;
  primal_tol_from_residual(lp, &tol);
  EXPECT_DOUBLE_EQ(tol, 1e-9);
}

TEST_F(ResidualFixture, Shares) {
  Solution *s = lp->solution;
  s->lb_b[0] = 0.0;
  s->ub_b[0] = 2.0 + 5e-7;  // within the default 1e-6 of the upper bound
  s->lb_b[1] = 1.0;
  s->ub_b[1] = 5.0;
  EXPECT_DOUBLE_EQ(share_basics_at_bound(fx.env, lp), 1.0);
  s->lb_b[1] = 0.5;
  EXPECT_DOUBLE_EQ(share_basics_at_bound(fx.env, lp), 0.5);
  s->ub_b[0] = 3.0;
  EXPECT_DOUBLE_EQ(share_basics_at_bound(fx.env, lp), 0.0);

  // Four columns with slacks: reduced costs 0, 5e-7, -2e-6, 1.
  const double dj[] = {0.0, 5e-7, -2e-6, 1.0};
  for (int j = 0; j < 4; ++j) s->dj[j] = dj[j];
  ASSERT_EQ(lp->data->ncols_slk, 4);
  EXPECT_DOUBLE_EQ(share_small_reduced_costs(fx.env, lp), 0.5);
  ZLVsetdblparam(fx.env, ZLV_PARAM_OPTIMALITY_TOL, 1e-5);
  EXPECT_DOUBLE_EQ(share_small_reduced_costs(fx.env, lp), 0.75);
}

}  // namespace
