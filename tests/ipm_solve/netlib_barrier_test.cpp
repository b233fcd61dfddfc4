// Every model of the public netlib set by the barrier: alone (to the known
// optimum) on the default threads and on one, and with primal and with dual
// crossover and as ZLVlpopt's method 4 (optimal at the known optimum with a
// basis that the primal simplex takes up again in a few iterations).  The
// factor's panels and update order follow the thread count, so one thread
// takes another road through the rounding than several.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// How a model is solved: the crossover argument of ZLVhybbaropt, or -2 for
// ZLVlpopt with method 4; the barrier's threads (0: the default).
struct Road {
  const char *name;
  int crossover;
  int threads;
};
const Road kRoads[] = {{"barrier", -1, 0}, {"barrier_one_thread", -1, 1}, {"primal", 'p', 0},
                       {"dual", 'd', 0},   {"lpopt", -2, 0}};
constexpr int kLpoptRoad = -2;
// Iterations the primal simplex may need from a crossover's basis.
constexpr int kFewIterations = 5;

void PrintTo(const Road &r, std::ostream *os) { *os << r.name; }

using Case = std::tuple<NetlibModel, Road>;

std::string case_name(const testing::TestParamInfo<Case> &info) {
  const testing::TestParamInfo<NetlibModel> model(std::get<0>(info.param), info.index);
  return test_name(model) + "_" + std::get<1>(info.param).name;
}

class NetlibBarrier : public testing::TestWithParam<Case> {};

TEST_P(NetlibBarrier, SolvesToTarget) {
  const NetlibModel &m = std::get<0>(GetParam());
  const Road &road = std::get<1>(GetParam());
  NETLIB_SKIP_UNLESS_RUNNABLE(m);
  DataEnvFixture fx;
  ASSERT_NE(fx.env, nullptr);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  if (road.threads > 0) {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, test_threads(road.threads)), 0);
  }
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
  ASSERT_NE(lp, nullptr) << "status " << status;
  const std::string file = netlib_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;

  if (road.crossover == kLpoptRoad) {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_METHOD, 4), 0);
    EXPECT_EQ(ZLVlpopt(fx.env, lp), 0);
  } else {
    EXPECT_EQ(ZLVhybbaropt(fx.env, lp, road.crossover), 0);
  }
  EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL)
      << m.name << " (" << road.name << "), " << ZLVgetbaritcnt(fx.env, lp)
      << " barrier iterations";
  expect_at_target(fx.env, lp, m.target, m.name + " (" + road.name + ")");
  if (road.crossover != -1) {
    // The crossover's basis is optimal: the primal simplex restarts from it.
    EXPECT_EQ(ZLVprimopt(fx.env, lp), 0);
    EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
    EXPECT_LE(ZLVgetitcnt(fx.env, lp), kFewIterations) << m.name << " (" << road.name << ")";
    expect_at_target(fx.env, lp, m.target, m.name + " (" + road.name + ", restarted)");
  }
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Small, NetlibBarrier,
                         testing::Combine(testing::ValuesIn(suite_models(false)),
                                          testing::ValuesIn(kRoads)),
                         case_name);
INSTANTIATE_TEST_SUITE_P(Slow, NetlibBarrier,
                         testing::Combine(testing::ValuesIn(suite_models(true)),
                                          testing::ValuesIn(kRoads)),
                         case_name);

}  // namespace
