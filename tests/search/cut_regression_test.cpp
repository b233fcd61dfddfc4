// Small mixed-integer models on which a cut family once removed the
// optimum.  Each is solved at the defaults on one thread and with the
// early-road settings plus the family at fault, and must reach its optimum.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "search_fixture.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

struct Regression {
  const char *name;
  const char *ctype;
  DenseLp lp;
  double optimum;
  std::vector<std::pair<int, int>> family;  // the parameters that switch the family on
};

std::vector<Regression> regressions() {
  return {
      // Column 2 is free and enters row 2 with coefficient 0.5: the slack of
      // that row is unbounded above, not bounded by half of "infinity".  A
      // flow cover over rows 2 and 4 that read it as a finite capacity cut
      // off the optimum x = (0, 5, 2, 3, 0).
      {"seed11_model2429", "BCCCS",
       dense_model({{2, 0, 1, 0, -2},
                    {1, 0, 0.5, 1, 3},
                    {0, -2, 0.5, 0, -2},
                    {2, 0, 0, 1, -3},
                    {3, -2, 0, 2, -2}},
                   "GLLEL", {2, 4, -1.5, 3, 5}, {-4, -0.5, 0, -3, 1.5}, {0, 0, -kInf, 0, 2},
                   {1, 5, kInf, 4, 3}),
       -11.5,
       {{ZLV_PARAM_FLOW_COVER_CUTS, 2}}},
  };
}

struct CutRegressionTest : MipFixture {
  // Solves r from the defaults (or the early-road settings) with params on top.
  void solve(const Regression &r, bool defaults, const std::vector<std::pair<int, int>> &params) {
    ASSERT_EQ(ZLVsetdefaults(env()), 0);
    if (!defaults) early_road(env());
    for (const auto &[param, value] : params) ASSERT_EQ(ZLVsetintparam(env(), param, value), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
    load(r.lp, r.ctype);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, r.optimum, 1e-6 * (1 + std::fabs(r.optimum)));
  }
};

TEST_F(CutRegressionTest, SearchFindsTheOptimum) {
  for (const Regression &r : regressions()) {
    {
      SCOPED_TRACE(testing::Message() << r.name << " at the defaults on one thread");
      solve(r, true, {{ZLV_PARAM_MIP_THREADS, 1}});
    }
    {
      SCOPED_TRACE(testing::Message() << r.name << " with the early-road settings and its family");
      solve(r, false, r.family);
    }
  }
}

}  // namespace
