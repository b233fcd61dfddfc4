// A test fixture holding one problem and the error and warning messages of
// its environment; the problem is freed after each test.
#pragma once
#include <gtest/gtest.h>

#include "test_support.h"
#include "zolva.h"

struct ProblemFixture : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors, warnings;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    errors.listen(env(), MessageCollector::kError);
    warnings.listen(env(), MessageCollector::kWarning);
  }
  void TearDown() override { ZLVfreeprob(env(), &lp); }
};
