// Fixed-charge models of the MIPLIB 3 set solved with flow cover, MIR and
// flow path cuts on (one thread, no presolve, no other cuts, no
// heuristics): the optimum, in far fewer nodes than the search needs
// without them (thousands to hundreds of thousands).  Label slow; without
// the set the tests skip.  At the default settings (one thread), the root
// cuts of the fixed-charge network models lift the bound past a floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../search/search_fixture.h"
#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// The model miplib3/<name> read into a new problem of fx, or null with the
// reason to skip in *why (set absent, slow tests skipped, file missing).
ZLVlp read_model(DataEnvFixture &fx, const char *name, std::string *why) {
  const std::string root = shared_data_dir();
  if (root.empty()) {
    *why = "miplib3 models not found (set ZOLVA_DATA to the data folder)";
    return nullptr;
  }
  if (skip_slow()) {
    *why = "skipped with ZOLVA_SKIP_SLOW set";
    return nullptr;
  }
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, name);
  const std::string file = root + "/miplib3/" + name + ".mps.gz";
  if (lp && ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr) == 0) return lp;
  ZLVfreeprob(fx.env, &lp);
  *why = file + " not read";
  return nullptr;
}

struct FixedCharge {
  const char *name;
  double optimum;
  int max_nodes;
};

void PrintTo(const FixedCharge &m, std::ostream *os) { *os << m.name; }

class FlowCutsMiplib : public testing::TestWithParam<FixedCharge> {};

TEST_P(FlowCutsMiplib, SolvesInFewNodes) {
  const FixedCharge &m = GetParam();
  DataEnvFixture fx;
  std::string why;
  ZLVlp lp = read_model(fx, m.name, &why);
  if (!lp) GTEST_SKIP() << why;
  early_road(fx.env);
  for (int param : {ZLV_PARAM_FLOW_COVER_CUTS, ZLV_PARAM_MIR_CUTS, ZLV_PARAM_FLOW_PATH_CUTS})
    ASSERT_EQ(ZLVsetintparam(fx.env, param, 2), 0);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, 120.0), 0);
  EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
  const int stat = ZLVgetstat(fx.env, lp);
  EXPECT_TRUE(stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
              stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)
      << "status " << stat;
  double z = 0.0;
  EXPECT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
  EXPECT_LE(std::fabs(z - m.optimum) / std::max(1.0, std::fabs(m.optimum)), 1e-6) << z;
  EXPECT_LE(ZLVgetnodecnt(fx.env, lp), m.max_nodes);
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Slow, FlowCutsMiplib,
                         testing::Values(FixedCharge{"khb05250", 106940226, 100},
                                         FixedCharge{"modglob", 20740508.0863, 2000},
                                         FixedCharge{"pp08aCUTS", 7350, 2000}),
                         [](const testing::TestParamInfo<FixedCharge> &info) {
                           return std::string(info.param.name);
                         });

struct RootFloor {
  const char *name;
  double floor;  // the root bound after cuts reaches at least this
};

void PrintTo(const RootFloor &m, std::ostream *os) { *os << m.name; }

class DefaultRootCutsMiplib : public testing::TestWithParam<RootFloor> {};

TEST_P(DefaultRootCutsMiplib, CloseTheRootGap) {
  const RootFloor &m = GetParam();
  DataEnvFixture fx;
  std::string why;
  ZLVlp lp = read_model(fx, m.name, &why);
  if (!lp) GTEST_SKIP() << why;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, 1), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_NODE_LIMIT, 1), 0);
  EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
  double bound = 0.0;
  EXPECT_EQ(ZLVgetbestobjval(fx.env, lp, &bound), 0);
  EXPECT_GE(bound, m.floor);
  ZLVfreeprob(fx.env, &lp);
}

// Floors a little below the root bounds these models reach: fixnet6 (3605)
// stays at 3544 without MIR cuts on its mixed rows of binaries and flows,
// and the cut loop of qnet1_o (15649) at 15419 when the first round of
// little progress ends it.
INSTANTIATE_TEST_SUITE_P(Slow, DefaultRootCutsMiplib,
                         testing::Values(RootFloor{"fixnet6", 3580.0},
                                         RootFloor{"qnet1_o", 15550.0}),
                         [](const testing::TestParamInfo<RootFloor> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
