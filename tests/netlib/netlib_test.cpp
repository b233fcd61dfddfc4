// Solves every model of the public netlib set with default parameters, by the
// dual and by the primal simplex, and compares the objective with the known
// optimum (targets.tsv of the set).
//
// One test per model and method, so a failure names both.  The list comes
// from the set found when the program runs (ctest lists the tests anew each
// time it starts); without the set each suite holds one test that skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>

#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// The LP methods the suite runs (values of ZLV_PARAM_LP_METHOD).
struct Method {
  const char *name;
  int lp_method;
};
const Method kMethods[] = {{"dual", 2}, {"primal", 1}};

void PrintTo(const Method &m, std::ostream *os) { *os << m.name; }

using Case = std::tuple<NetlibModel, Method>;

std::string case_name(const testing::TestParamInfo<Case> &info) {
  const testing::TestParamInfo<NetlibModel> model(std::get<0>(info.param), info.index);
  return test_name(model) + "_" + std::get<1>(info.param).name;
}

class Netlib : public testing::TestWithParam<Case> {};

TEST_P(Netlib, SolvesToTarget) {
  const NetlibModel &m = std::get<0>(GetParam());
  const Method &method = std::get<1>(GetParam());
  NETLIB_SKIP_UNLESS_RUNNABLE(m);

  DataEnvFixture fx;
  ASSERT_NE(fx.env, nullptr);
  // ZOLVA_PRESOLVE=0 solves without presolve (CTest runs the suite both ways).
  if (const char *v = std::getenv("ZOLVA_PRESOLVE")) {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, std::atoi(v)), 0);
  }
  // ZOLVA_PRESOLVE_DUAL=1 solves the dual that presolve forms instead.
  if (const char *v = std::getenv("ZOLVA_PRESOLVE_DUAL")) {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE_DUAL, std::atoi(v)), 0);
  }
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
  ASSERT_NE(lp, nullptr) << "status " << status;
  const std::string file = netlib_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;
  EXPECT_EQ(ZLVgetnumrows(fx.env, lp), m.rows);

  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_METHOD, method.lp_method), 0);
  EXPECT_EQ(ZLVlpopt(fx.env, lp), 0);
  EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
  expect_at_target(fx.env, lp, m.target, m.name + " (" + method.name + ")");
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Small, Netlib,
                         testing::Combine(testing::ValuesIn(suite_models(false)),
                                          testing::ValuesIn(kMethods)),
                         case_name);
INSTANTIATE_TEST_SUITE_P(Slow, Netlib,
                         testing::Combine(testing::ValuesIn(suite_models(true)),
                                          testing::ValuesIn(kMethods)),
                         case_name);

}  // namespace
