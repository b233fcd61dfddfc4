// A kept factor serves a later refactorization only of the very basis it was
// made for over the same matrix and settings, and the copy solves exactly as
// a fresh factorization does, also after the factor held another basis.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "factor/lu.h"
#include "factor/lu_keep.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/splx_const.h"
#include "simplex_fixture.h"
#include "test_support.h"

namespace {

constexpr double kThreshold = 0.01;
constexpr double kAbsTol = 1e-11;

struct KeptFactorTest : ::testing::Test, splx_test::LpHolder {
  LuKept kept;

  void SetUp() override {
    // Three 'L' rows, five columns with enough fill that the factor has L
    // and U entries beyond the diagonal.
    ASSERT_NO_FATAL_FAILURE(create("kept", 3,
                                   {{{0, 2.0}, {1, 1.0}, {2, 4.0}},
                                    {{0, 1.0}, {1, 3.0}},
                                    {{1, 5.0}, {2, 1.0}},
                                    {{0, 6.0}, {2, 2.0}},
                                    {{0, 1.0}, {1, 1.0}, {2, 1.0}}},
                                   "LLL", std::vector<double>(5, 1.0),
                                   std::vector<double>(5, 0.0), std::vector<double>(5, 10.0),
                                   {4.0, 5.0, 6.0}));
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodDual));
  }
  void TearDown() override { lu_keep_detach(lp); }

  void factor_head(const std::vector<int> &head) {
    set_statuses(head);
    double threshold = kThreshold;
    ASSERT_EQ(lu_refactor_repair(env(), lp, &threshold, kAbsTol, 0, nullptr), 0);
  }

  std::vector<double> ftran() {
    std::vector<double> in = {1.0, -2.0, 0.5, 0.0}, out(4, 0.0);
    lu_ftran(lp->lu, in.data(), out.data());
    out.resize(3);
    return out;
  }

  bool restore(double threshold) {
    const LuKeyInputs in = lu_keep_inputs(lp, threshold, kAbsTol, false);
    return lu_keep_restore(lp, in, &threshold, nullptr);
  }
};

TEST_F(KeptFactorTest, OnlyTheSameBasisMatrixAndSettingsAreServed) {
  struct Case {
    const char *name;
    std::function<void(KeptFactorTest &)> change;
    double threshold;
    bool served;
  };
  const std::vector<Case> cases = {
      {"same basis", [](KeptFactorTest &) {}, kThreshold, true},
      {"another head", [](KeptFactorTest &t) { t.set_statuses({0, 1, 3}); }, kThreshold, false},
      {"same columns reordered", [](KeptFactorTest &t) { t.set_statuses({1, 0, 2}); }, kThreshold,
       false},
      {"matrix changed", [](KeptFactorTest &t) { ++t.lp->matrix_stamp; }, kThreshold, false},
      {"other threshold", [](KeptFactorTest &) {}, 0.5, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    lu_keep_attach(lp, &kept);
    ASSERT_NO_FATAL_FAILURE(factor_head({0, 1, 2}));
    ASSERT_EQ(kept.taken, 1);
    c.change(*this);
    EXPECT_EQ(restore(c.threshold), c.served);
    lu_keep_detach(lp);
  }
}

TEST_F(KeptFactorTest, CopySolvesBitForBitAsAFreshFactorization) {
  ASSERT_NO_FATAL_FAILURE(factor_head({0, 1, 2}));
  const std::vector<double> fresh = ftran();

  lu_keep_attach(lp, &kept);
  ASSERT_NO_FATAL_FAILURE(factor_head({0, 1, 2}));
  ASSERT_EQ(kept.taken, 1);
  // The factor moves on to another basis (a trial), then the first basis is
  // loaded again: the kept factor is copied over the other one.
  ASSERT_NO_FATAL_FAILURE(factor_head({4, 3, 2}));
  EXPECT_NE(ftran(), fresh);
  set_statuses({0, 1, 2});
  ASSERT_TRUE(restore(kThreshold));
  EXPECT_EQ(lp->lu->valid, 1);
  EXPECT_EQ(ftran(), fresh);
  // The copy is independent of the record: detaching frees only the record.
  lu_keep_detach(lp);
  EXPECT_EQ(ftran(), fresh);
}

}  // namespace
