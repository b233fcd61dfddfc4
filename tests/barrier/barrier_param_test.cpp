// The barrier and quadratic-data parameter groups and the ordering hook.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "barrier/barrier_param.h"
#include "env/env.h"
#include "param_rows.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// The limits are doubles even where they bound integer parameters, because a row keeps its default
// and range in the same fields for both kinds.
constexpr double kNL = ZLV_NO_LIMIT;
constexpr double kInf = 1e75;
constexpr double kQpMax = 268435450;

// Each row gives number, kind, default, lowest and highest value: 3006 starts at 1e20 and accepts
// 0.001 to 1e20. The gaps at 3008 and 3011 are deliberate, as the refusal test expects those
// numbers to be unknown.
std::vector<ParamRow> barrier_rows() {
  // Computed at run time because the default and the upper limit of 3016 both follow the machine.
  // The refusal test makes the same call, so the two must stay in step: if it yields 8, then 9
  // must be refused.
  const double p = thread_count(ZLV_NO_LIMIT, 0);
  const ParamKind I = kIntParam, D = kDblParam;
  return {
      {3001, D, 0, 0, 1e18},     {3002, D, 1e-8, 1e-12, kInf}, {3003, D, 1e6, 1, kInf},
      {3004, D, 1e20, 0, kInf},  {3005, D, 0, 0, 1e18},        {3006, D, 1e20, 0.001, 1e20},
      {3007, I, 0, 0, 3},        {3009, I, 0, 0, kNL},         {3010, I, 1, 0, 2},
      {3012, I, -1, -1, kNL},    {3013, I, -1, -1, kNL},       {3014, I, 0, 0, 3},
      {3015, I, 100, 1, kNL},    {3016, I, p, 1, p},           {3017, I, 1, 1, 4},
      {3018, I, 0, -1, 2},       {3019, I, 0, 0, 1},           {3020, I, 0, -1, 2},
      {3021, D, kInf, 0, kInf},
  };
}

std::vector<ParamRow> qp_rows() {
  return {{4001, kIntParam, 500, 0, kQpMax}, {4002, kIntParam, 200, 0, kQpMax}};
}

// Both groups together, so that slots are checked across them too.
std::vector<ParamRow> all_rows() {
  std::vector<ParamRow> rows = barrier_rows();
  for (const ParamRow &r : qp_rows()) rows.push_back(r);
  return rows;
}

// The tests only install this and compare its address, so the body has nothing to do beyond
// matching the hook's signature.
int my_ordering(ZLVenv, int, int *, int **, int *) { return 0; }

TEST(BarrierParam, DefaultsRangesAndDistinctSlots) {
  EnvFixture f;
  ASSERT_NE(f.env, nullptr);
  expect_param_defaults(f.env, all_rows());
  expect_distinct_slots(f.env, all_rows());
}

TEST(BarrierParam, RefusedValuesAndNumbers) {
  EnvFixture f;
  const int procs = thread_count(ZLV_NO_LIMIT, 0);
  // Values are passed as doubles for both kinds, so kQpMax + 1 and procs + 1 are exact and cannot
  // overflow an int. NAN compares false with both limits, so a plain "below the minimum" test
  // would let it through; it must be reported as too small.
  expect_set_cases(f.env, {
      {3006, kDblParam, 0.0005, ZLV_ERR_PARAM_TOO_SMALL},
      {3006, kDblParam, 1e21, ZLV_ERR_PARAM_TOO_BIG},
      {3006, kDblParam, 0.001, 0},
      {3002, kDblParam, NAN, ZLV_ERR_PARAM_TOO_SMALL},
      {3016, kIntParam, double(procs) + 1, ZLV_ERR_PARAM_TOO_BIG},
      {3016, kIntParam, 0, ZLV_ERR_PARAM_TOO_SMALL},
      {3018, kIntParam, -2, ZLV_ERR_PARAM_TOO_SMALL},
      {3008, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {3008, kDblParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {3011, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {3011, kDblParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {3022, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {3001, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},  // a double number as int
      {3007, kDblParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},  // an int number as double
      {4001, kIntParam, -1, ZLV_ERR_PARAM_TOO_SMALL},
      {4001, kIntParam, kQpMax + 1, ZLV_ERR_PARAM_TOO_BIG},
      {4002, kIntParam, kQpMax, 0},
      {4001, kDblParam, 1000, ZLV_ERR_BAD_PARAM_NUMBER},
      {4003, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
  });
  char text[512];
  double d = 0;
  // 3008 and 3011 belong to no parameter, while 3014 and 4001 are integers; the string calls must
  // answer both situations with the same code.
  for (int number : {3008, 3011, 3014, 4001}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(ZLVsetstrparam(f.env, number, "x"), ZLV_ERR_BAD_PARAM_NUMBER);
    EXPECT_EQ(ZLVgetstrparam(f.env, number, text), ZLV_ERR_BAD_PARAM_NUMBER);
    EXPECT_EQ(ZLVinfostrparam(f.env, number, text), ZLV_ERR_BAD_PARAM_NUMBER);
  }
  // One variable can serve for every output because only the returned status is checked.
  EXPECT_EQ(ZLVgetdblparam(f.env, 4002, &d), ZLV_ERR_BAD_PARAM_NUMBER);
  EXPECT_EQ(ZLVinfodblparam(f.env, 4002, &d, &d, &d), ZLV_ERR_BAD_PARAM_NUMBER);
}

TEST(BarrierParam, OrderingHook) {
  EnvFixture f;
  // Starts non-null so that the null read back proves the getter wrote it.
  ZLVorderhookfunc hook = my_ordering;
  ASSERT_EQ(ZLVgetorderhookfunc(f.env, &hook), 0);
  EXPECT_EQ(hook, nullptr);

  ASSERT_EQ(ZLVsetorderhookfunc(f.env, my_ordering), 0);
  ASSERT_EQ(ZLVgetorderhookfunc(f.env, &hook), 0);
  EXPECT_EQ(hook, my_ordering);
  EXPECT_EQ(ZLVgetorderhookfunc(f.env, nullptr), 0);  // no place to write: nothing happens

  // Invalid environment: refused on set, null on get.
  EXPECT_EQ(ZLVsetorderhookfunc(nullptr, my_ordering), ZLV_ERR_NO_ENVIRONMENT);
  // Set again because the next call's status is not checked: only the change to null shows that
  // the getter cleared the output.
  hook = my_ordering;
  ZLVgetorderhookfunc(nullptr, &hook);
  EXPECT_EQ(hook, nullptr);

  ASSERT_EQ(ZLVsetorderhookfunc(f.env, nullptr), 0);
  ZLVgetorderhookfunc(f.env, &hook);
  EXPECT_EQ(hook, nullptr);
}

TEST(BarrierParam, SetDefaultsRestoresValuesAndRemovesHook) {
  EnvFixture f;
  // Moves the parameters off their defaults first; otherwise a reset that did nothing would pass.
  set_all_other_values(f.env, all_rows());
  ASSERT_EQ(ZLVsetorderhookfunc(f.env, my_ordering), 0);
  ASSERT_EQ(ZLVsetdefaults(f.env), 0);
  expect_param_defaults(f.env, all_rows());
  ZLVorderhookfunc hook = my_ordering;
  ZLVgetorderhookfunc(f.env, &hook);
  EXPECT_EQ(hook, nullptr);
}

TEST(BarrierParam, ParameterEnvironmentCopiesValuesAndHook) {
  EnvFixture f;
  set_all_other_values(f.env, all_rows());
  ASSERT_EQ(ZLVsetorderhookfunc(f.env, my_ordering), 0);
  int status = -1;
  ZLVenv child = ZLVparenv(f.env, &status);
  ASSERT_EQ(status, 0);
  // Comparing with the changed values, not the defaults, tells a copy of the parent from a freshly
  // initialized environment.
  expect_all_other_values(child, all_rows());
  ZLVorderhookfunc hook = nullptr;
  ZLVgetorderhookfunc(child, &hook);
  EXPECT_EQ(hook, my_ordering);
  // The child is released through its parent, so this must come before f goes out of scope.
  ASSERT_EQ(ZLVfreeparenv(f.env, &child), 0);
}

}  // namespace
