// Solves every model of the public netlib set with default parameters and
// compares the objective with the known optimum (targets.tsv of the set).
// One test per model, so a failure names the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

class Netlib : public testing::TestWithParam<NetlibModel> {};

TEST_P(Netlib, SolvesToTarget) {
  const NetlibModel &m = GetParam();
  NETLIB_SKIP_UNLESS_RUNNABLE(m);

  EnvFixture fx;
  ASSERT_NE(fx.env, nullptr);
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
  ASSERT_NE(lp, nullptr) << "status " << status;
  const std::string file = netlib_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;
  EXPECT_EQ(ZLVgetnumrows(fx.env, lp), m.rows);

  EXPECT_EQ(ZLVlpopt(fx.env, lp), 0);
  int lpstat = 0;
  double objval = 0.0;
  EXPECT_EQ(ZLVsolution(fx.env, lp, &lpstat, &objval, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(lpstat, ZLV_STAT_OPTIMAL);
  const double error = std::fabs(objval - m.target) / std::max(1.0, std::fabs(m.target));
  EXPECT_LE(error, 1e-6) << m.name << ": objective " << objval << ", target " << m.target
                         << ", " << ZLVgetitcnt(fx.env, lp) << " iterations";
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Small, Netlib, testing::ValuesIn(suite_models(false)), test_name);
INSTANTIATE_TEST_SUITE_P(Slow, Netlib, testing::ValuesIn(suite_models(true)), test_name);

}  // namespace
