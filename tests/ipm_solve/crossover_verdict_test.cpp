// The crossover's verdicts against a barrier point that is primal and dual
// feasible: models of the random check whose coefficients range from 1e-6
// to 1e6 entry by entry, which the crossover's simplex called unbounded
// (primal crossover) or dual infeasible (dual crossover), and one whose
// crossover, either way, ended in a phase-1 claim that no certificate backs.
// Also models whose iterate came to within the spacing of doubles of a
// nonzero lower bound, so that x rounded onto the bound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct CrossoverVerdictTest : ProblemFixture {
  // The barrier through ZLVlpopt, without a log.
  void SetUp() override {
    ProblemFixture::SetUp();
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_METHOD, 4), 0);
  }
  // A fresh problem read from the test data, solved by ZLVlpopt.
  void solve(const char *file) {
    int status = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &status, "wide");
    ASSERT_NE(lp, nullptr);
    const std::string path = std::string(ZOLVA_TEST_DATA) + "/" + file;
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
    ASSERT_EQ(ZLVlpopt(env(), lp), 0);
  }
  double objval() {
    double value = 0.0;
    EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
    return value;
  }
};

// The barrier with either crossover through ZLVlpopt, presolve off and on:
// optimal, or optimal with unscaled
// infeasibilities, at the optimum; never infeasible or unbounded.
TEST_F(CrossoverVerdictTest, FeasibleBarrierPointIsNotOverruledByACrossoverVerdict) {
  const struct {
    const char *file;
    double objval;
  } models[] = {
      {"lp_false_unbounded_1046.mps", -816521.635503},
      {"lp_false_unbounded_155.mps", -20605064.4524},
      {"lp_optimal_wide_302.sav", -39422132.813982397},
  };
  for (const int crossover : {1, 2}) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_CROSSOVER_METHOD, crossover), 0);
    for (const int presolve : {0, 1}) {
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      for (const auto &m : models) {
        SCOPED_TRACE(std::string(m.file) + " crossover " + std::to_string(crossover) +
                     " presolve " + std::to_string(presolve));
        ASSERT_NO_FATAL_FAILURE(solve(m.file));
        const int stat = ZLVgetstat(env(), lp);
        EXPECT_TRUE(stat == ZLV_STAT_OPTIMAL ||
                    stat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES)
            << "status " << stat;
        EXPECT_NEAR(objval(), m.objval, 1e-6 * std::fabs(m.objval));
      }
    }
  }
}

// Wide models on which a column's distance to its lower bound (about 1.1,
// -4.7 and -1.05) fell below the spacing of doubles there, so that its x
// rounded onto the bound after a step the step rule had kept inside.  The
// run ended with numerical errors, and no crossover followed.  Now x stays
// above the bound, the barrier alone ends on its stall test, and either
// crossover reaches the optimum.
TEST_F(CrossoverVerdictTest, AnIterateRoundedOntoItsLowerBoundDoesNotEndTheRun) {
  const struct {
    const char *file;
    double objval;
  } models[] = {
      {"lp_wide_bound_rounding_6.sav", -1144377.42284},
      {"lp_wide_bound_rounding_34.sav", -4185829.83395},
      {"lp_wide_bound_rounding_70.sav", -4622402.4401},
  };
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  for (const int crossover : {-1, 1, 2}) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_CROSSOVER_METHOD, crossover), 0);
    for (const auto &m : models) {
      SCOPED_TRACE(std::string(m.file) + " crossover " + std::to_string(crossover));
      ASSERT_NO_FATAL_FAILURE(solve(m.file));
      const int stat = ZLVgetstat(env(), lp);
      if (crossover == -1) {
        EXPECT_NE(stat, ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED);
        continue;
      }
      EXPECT_EQ(stat, ZLV_STAT_OPTIMAL);
      EXPECT_NEAR(objval(), m.objval, 1e-6 * std::fabs(m.objval));
    }
  }
}

}  // namespace
