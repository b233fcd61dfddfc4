// Small mixed-integer models on which a cut family once removed the
// optimum.  Each is solved at the defaults on one thread and with the
// early-road settings plus the family at fault, and must reach its optimum;
// the models of the test data below it under several settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "mip_point.h"
#include "search_fixture.h"
#include "test_support.h"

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

// Models of the test data, searched with presolve off and on, on one and
// four threads, at the defaults and with every cut family at its most.
struct FileRegression {
  const char *file;
  double optimum;
};

// mip_bigm_gomory_cut_optimum.lp: fixed-charge rows  x - 9e5 z <= 0.  A
// Gomory cut of the root left out the multiplier 9.9e-11 of such a row as
// zero (the entry 8.9e-5 it gives the row's binary), and with it the entry
// 9.9e-11 of a basic column at 9e5, and cut the optimum off by 8.9e-5:
// the search ended at 660000.54.
// mip_bigm_disjunctive_cut_optimum.mps (every cut at its most): a
// disjunctive cut on x2 = 0.99997 scaled its coefficient 2.7e-6 of the flow
// x5 beside 3.4e4 to 8e-11 and left it out as it stood, where the optimum
// puts x5 at 3.7e5: the cut cut it off by 3e-5, and the search ended at
// 1166.40.
const FileRegression kFileRegressions[] = {
    {"mip_bigm_gomory_cut_optimum.lp", 103239.07480360783},
    {"mip_bigm_disjunctive_cut_optimum.mps", 416.05997285910416},
};

void every_cut_family_at_its_most(ZLVenv env) {
  for (int param : {ZLV_PARAM_COVER_CUTS, ZLV_PARAM_GUB_CUTS, ZLV_PARAM_CLIQUE_CUTS,
                    ZLV_PARAM_FLOW_COVER_CUTS, ZLV_PARAM_IMPLIED_BOUND_CUTS,
                    ZLV_PARAM_FLOW_PATH_CUTS, ZLV_PARAM_MIR_CUTS, ZLV_PARAM_GOMORY_CUTS})
    ASSERT_EQ(ZLVsetintparam(env, param, 2), 0);
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_DISJUNCTIVE_CUTS, 3), 0);
}

TEST(CutRegressionFiles, SearchFindsTheOptimum) {
  for (const FileRegression &r : kFileRegressions) {
    for (int presolve : {0, 1}) {
      for (int threads : {1, 4}) {
        for (bool most : {false, true}) {
          SCOPED_TRACE(testing::Message() << r.file << " presolve " << presolve << " threads "
                                          << threads << (most ? " every cut at its most" : ""));
          EnvFixture fx;
          ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
          ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, threads), 0);
          if (most) every_cut_family_at_its_most(fx.env);
          int status = 0;
          ZLVlp lp = ZLVcreateprob(fx.env, &status, r.file);
          ASSERT_NE(lp, nullptr);
          const std::string file = std::string(ZOLVA_TEST_DATA) + "/" + r.file;
          ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0);
          EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
          const int stat = ZLVgetstat(fx.env, lp);
          EXPECT_TRUE(stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
                      stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)
              << "status " << stat;
          std::vector<double> x(static_cast<size_t>(ZLVgetnumcols(fx.env, lp)));
          ASSERT_EQ(ZLVgetmipx(fx.env, lp, x.data(), 0, static_cast<int>(x.size()) - 1), 0);
          EXPECT_LE(mip_point_miss(fx.env, lp, x), 1e-6);
          // Within the default relative gap of the optimum.
          EXPECT_NEAR(mip_point_objective(fx.env, lp, x), r.optimum, 1e-4 * std::fabs(r.optimum));
          ZLVfreeprob(fx.env, &lp);
        }
      }
    }
  }
}

}  // namespace
