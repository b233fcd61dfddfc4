// The optimal basis of a netlib model, written as a basis file and read into
// a fresh copy of the model, is optimal at once: the solve ends in 0
// iterations at the same optimum.  Skips when the model set is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_support.h"
#include "zolva.h"

namespace {

// Small models of different shapes (ranges, bounds, free rows, 'G' rows).
const char *const kModels[] = {"afiro", "adlittle", "blend", "sc105", "share1b", "kb2", "boeing2"};

// The simplex methods of ZLV_PARAM_LP_METHOD that restart from a basis:
// primal and dual.
const int kMethods[] = {1, 2};

class BasisRestart : public testing::TestWithParam<int> {};

TEST_P(BasisRestart, OptimalBasisRestartsInZeroIterations) {
  const std::string dir = shared_data_dir().empty() ? "" : shared_data_dir() + "/netlib";
  if (dir.empty() || read_file(dir + "/afiro.mps.gz").empty())
    GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA)";
  DataEnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_LP_METHOD, GetParam());
  for (const char *model : kModels) {
    SCOPED_TRACE(model);
    const std::string file = dir + "/" + model + ".mps.gz";
    const std::string basis = test_tmp_dir() + "/" + model + ".bas";
    int status = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &status, model);
    ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0);
    ASSERT_EQ(ZLVlpopt(fx.env, lp), 0);
    ASSERT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
    double first = 0.0;
    ZLVgetobjval(fx.env, lp, &first);
    ASSERT_EQ(ZLVmbasewrite(fx.env, lp, basis.c_str()), 0);

    ZLVlp fresh = ZLVcreateprob(fx.env, &status, model);
    ASSERT_EQ(ZLVreadcopyprob(fx.env, fresh, file.c_str(), nullptr), 0);
    ASSERT_EQ(ZLVreadcopybase(fx.env, fresh, basis.c_str()), 0);
    ASSERT_EQ(ZLVlpopt(fx.env, fresh), 0);
    EXPECT_EQ(ZLVgetstat(fx.env, fresh), ZLV_STAT_OPTIMAL);
    EXPECT_EQ(ZLVgetitcnt(fx.env, fresh), 0);
    double again = 0.0;
    ZLVgetobjval(fx.env, fresh, &again);
    EXPECT_NEAR(again, first, 1e-9 * std::fmax(1.0, std::fabs(first)));
    ZLVfreeprob(fx.env, &fresh);
    ZLVfreeprob(fx.env, &lp);
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, BasisRestart, testing::ValuesIn(kMethods));

}  // namespace
