// Gomory cuts on the models of the public MIPLIB 3 set whose coefficients
// span three orders of magnitude or more and that plain branch and bound
// solves in seconds: with five passes of Gomory cuts at the root (and
// otherwise the early-road settings) each reaches its known optimum, so no
// cut removed it, and cuts were added.  Each run prints how many cuts the
// numerical tests refused.  The suite is "Slow" (label slow;
// ZOLVA_SKIP_SLOW=1 skips it); without the set it skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <string>

#include "../search/search_fixture.h"
#include "cuts/gomory.h"
#include "netlib_models.h"
#include "search/hooks/separator_hooks.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct Model {
  const char *name;
  double optimum;
};

void PrintTo(const Model &m, std::ostream *os) { *os << m.name; }

// Coefficient ranges (largest over smallest magnitude, objective included)
// from 1e3 (flugpl) to 2.5e6 (khb05250).
const Model kModels[] = {{"khb05250", 106940226}, {"enigma", 0},       {"egout", 568.1007},
                         {"p0201", 7615},         {"flugpl", 1201500}, {"misc06", 12850.8607374}};

GomoryTally g_tally;

int counted_gomory(const SeparatorArgs &a, int *added) {
  return gomory_separate(a, added, &g_tally);
}

class GomoryMiplib : public testing::TestWithParam<Model> {};

TEST_P(GomoryMiplib, ReachesTheOptimum) {
  const Model &m = GetParam();
  const std::string root = shared_data_dir();
  if (root.empty()) GTEST_SKIP() << "miplib3 models not found (set ZOLVA_DATA to the data folder)";
  if (skip_slow()) GTEST_SKIP() << "skipped with ZOLVA_SKIP_SLOW set";
  DataEnvFixture fx;
  early_road(fx.env);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_GOMORY_CUTS, 2), 0);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, 120.0), 0);
  // enigma's optimum 0 is met only within 1e-6 (see the search's suite).
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_INTEGRALITY_TOL, 1e-6), 0);
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name);
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, (root + "/miplib3/" + m.name + ".mps.gz").c_str(), nullptr),
            0);
  SeparatorHooks &hooks = separator_hooks_edit();
  const auto own = hooks.gomory;
  hooks.gomory = counted_gomory;
  g_tally = GomoryTally{};
  EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
  hooks.gomory = own;
  double z = 0.0;
  EXPECT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
  // A stop within the gap tolerance may leave the incumbent that far off.
  EXPECT_LE(std::fabs(z - m.optimum), optimum_slack(fx.env, lp, m.optimum))
      << std::setprecision(12) << "objective " << z << ", optimum " << m.optimum;
  EXPECT_GT(g_tally.outcomes[GOMORY_CUT], 0);
  const int *o = g_tally.outcomes;
  std::cout << m.name << ": " << o[GOMORY_CUT] << " cuts, " << g_tally.fixed << " fixings; refused "
            << o[GOMORY_RANGE] << " for their coefficient range, " << o[GOMORY_SMALL]
            << " for small coefficients, " << o[GOMORY_NOT_VIOLATED] << " not violated; "
            << o[GOMORY_ABANDONED] << " rows abandoned, " << o[GOMORY_NEAR_INTEGRAL]
            << " near integral; " << ZLVgetnodecnt(fx.env, lp) << " nodes\n";
  ZLVfreeprob(fx.env, &lp);
}

std::string model_name(const testing::TestParamInfo<Model> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Slow, GomoryMiplib, testing::ValuesIn(kModels), model_name);

}  // namespace
