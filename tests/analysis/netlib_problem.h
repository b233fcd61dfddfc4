// The fixture of the analysis suites over netlib models: one model read
// into a problem, without presolve or log, its error messages collected.
// Skips when the model set is absent.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

template <class Param>
struct NetlibProblemTest : ::testing::TestWithParam<Param> {
  DataEnvFixture fx;
  MessageCollector errors;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }

  // Reads the model (a fatal failure when it cannot be read).
  void read_model(const std::string &name) {
    if (netlib_dir().empty()) GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA)";
    errors.listen(env(), MessageCollector::kError);
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, name.c_str());
    ASSERT_NE(lp, nullptr);
    const std::string path = netlib_dir() + "/" + name + ".mps.gz";
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
  }
  void TearDown() override {
    if (lp) ZLVfreeprob(env(), &lp);
  }
};
