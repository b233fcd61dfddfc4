// The interior-point iteration on the small models of the netlib set, with
// the dense factor double (so only models of up to 120 rows): both variants
// reach the known optimum.
#include <gtest/gtest.h>

#include <cmath>

#include "env/env.h"
#include "ipm/iterate.h"
#include "ipm_fixture.h"
#include "netlib_models.h"

namespace {

constexpr int kDenseDoubleRows = 120;

std::vector<NetlibModel> small_models() {
  std::vector<NetlibModel> models;
  for (const NetlibModel &m : read_targets()) {
    if (m.rows <= kDenseDoubleRows) models.push_back(m);
  }
  if (models.empty()) models.push_back({"data_missing"});
  return models;
}

struct NetlibIterate : IpmFixture, ::testing::WithParamInterface<NetlibModel> {};

TEST_P(NetlibIterate, BothVariantsReachTheKnownOptimum) {
  const NetlibModel &m = GetParam();
  NETLIB_SKIP_UNLESS_RUNNABLE(m);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
  for (int variant : {0, 1}) {
    SCOPED_TRACE(variant);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, variant), 0);
    ZLVfreeprob(env(), &lp);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, m.name.c_str());
    ASSERT_NE(lp, nullptr);
    const std::string file = netlib_dir() + "/" + m.name + ".mps.gz";
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0) << file;
    dense_factor_double() = DenseFactorDouble{};
    ASSERT_NE(make_object(), nullptr);
    // During a run a ranged row is an equality whose range column carries
    // the range.
    BarrierProblem *bp = object->problem;
    std::vector<int> ranged;
    for (int i = 0; i < bp->rows; ++i) {
      if (bp->sense[i] != 'R') continue;
      bp->sense[i] = 'E';
      ranged.push_back(i);
    }
    double objective = 0.0;
    int iterations = 0, feasible = 0;
    const int result = ipm_iterate(fx.env, object, 0, &objective, &iterations, &feasible,
                                   elapsed_seconds(fx.env), 1e75);
    for (int i : ranged) bp->sense[i] = 'R';
    EXPECT_EQ(result, ZLV_STAT_OPTIMAL) << iterations << " iterations";
    EXPECT_EQ(feasible, 1);
    EXPECT_LE(target_error(objective, m.target), 1e-6)
        << m.name << ": " << objective << " against " << m.target << ", " << iterations
        << " iterations";
    const BarrierPoint *pt = object->point;
    EXPECT_LT(std::fabs(pt->gap) / (1.0 + std::fabs(pt->dual_obj)), 1e-8);
  }
}

INSTANTIATE_TEST_SUITE_P(Small, NetlibIterate, ::testing::ValuesIn(small_models()), test_name);

}  // namespace
