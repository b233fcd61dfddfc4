// Every netlib model, scaled and written as a SAV file, reads back with the
// same data bit for bit and solves to its known optimum.  One test per model;
// the set is found at run time (the tests skip when it is absent), and the
// large models skip with ZOLVA_SKIP_SLOW set.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model_image.h"
#include "netlib_models.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "test_support.h"

namespace {

class SavNetlib : public testing::TestWithParam<NetlibModel> {};

TEST_P(SavNetlib, WrittenAndReadBackUnchanged) {
  const NetlibModel &m = GetParam();
  NETLIB_SKIP_UNLESS_RUNNABLE(m);
  DataEnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
  const std::string mps = netlib_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, mps.c_str(), nullptr), 0);
  const ModelImage image = model_image(fx.env, lp);
  scale_set_mode(fx.env, lp, 1);  // written from the scaled data
  const std::string sav = test_tmp_dir() + "/" + m.name + ".sav";
  ASSERT_EQ(ZLVsavwrite(fx.env, lp, sav.c_str()), 0);
  ZLVfreeprob(fx.env, &lp);

  ZLVlp back = ZLVcreateprob(fx.env, &status, "back");
  ASSERT_EQ(ZLVreadcopyprob(fx.env, back, sav.c_str(), nullptr), 0);
  EXPECT_EQ(model_image(fx.env, back), image);
  EXPECT_EQ(ZLVlpopt(fx.env, back), 0);
  expect_at_target(fx.env, back, m.target, m.name + " read back");
  ZLVfreeprob(fx.env, &back);
  std::remove(sav.c_str());
}

INSTANTIATE_TEST_SUITE_P(Models, SavNetlib, testing::ValuesIn(all_models()), test_name);

}  // namespace
