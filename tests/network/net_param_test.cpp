// The network parameter group through the public parameter API.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "env/env.h"
#include "network/net_param.h"
#include "param_rows.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Each row holds the number, the type, the default, then the smallest and largest accepted value:
// 5004 starts at 0 and takes 0 to 3, so the 4 tried below is refused. A change to a default or
// limit in the library has to be matched here.
const std::vector<ParamRow> kNetRows = {
    {5001, kIntParam, ZLV_NO_LIMIT, 0, ZLV_NO_LIMIT},
    {5002, kDblParam, 1e-6, 1e-11, 0.1},
    {5003, kDblParam, 1e-6, 1e-11, 0.1},
    {5004, kIntParam, 0, 0, 3},
    {5005, kIntParam, 2, 0, 2},
};

// Only the address of this function matters: the tests compare it with the stored pointer and
// start no run that would call it.
int net_callback(ZLVenv, void *, int, void *) { return 0; }

TEST(NetParam, DefaultsRangesAndDistinctSlots) {
  EnvFixture f;
  ASSERT_NE(f.env, nullptr);
  expect_param_defaults(f.env, kNetRows);
  expect_distinct_slots(f.env, kNetRows);
}

TEST(NetParam, RefusedValuesAndNumbers) {
  EnvFixture f;
  // The limits themselves are accepted, as 1e-11 for 5002 shows. NaN is reported as too small,
  // even for 5003, and a known number used with the wrong type counts as a bad number, not as a
  // type error.
  expect_set_cases(f.env, {
      {5004, kIntParam, 4, ZLV_ERR_PARAM_TOO_BIG},
      {5001, kIntParam, -1, ZLV_ERR_PARAM_TOO_SMALL},
      {5002, kDblParam, 1e-12, ZLV_ERR_PARAM_TOO_SMALL},
      {5002, kDblParam, 1e-11, 0},
      {5003, kDblParam, 0.2, ZLV_ERR_PARAM_TOO_BIG},
      {5003, kDblParam, NAN, ZLV_ERR_PARAM_TOO_SMALL},
      {5006, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {5002, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {5005, kDblParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
  });
  int v = 0;
  double d = 0;
  char text[512];
  EXPECT_EQ(ZLVgetintparam(f.env, 5006, &v), ZLV_ERR_BAD_PARAM_NUMBER);
  EXPECT_EQ(ZLVgetdblparam(f.env, 5006, &d), ZLV_ERR_BAD_PARAM_NUMBER);
  EXPECT_EQ(ZLVsetstrparam(f.env, 5001, "x"), ZLV_ERR_BAD_PARAM_NUMBER);
  EXPECT_EQ(ZLVgetstrparam(f.env, 5001, text), ZLV_ERR_BAD_PARAM_NUMBER);
}

TEST(NetParam, SetDefaultsRestoresValuesAndClearsCallback) {
  EnvFixture f;
  set_all_other_values(f.env, kNetRows);
  int handle = 0;
  // The callback and its handle are written straight into the environment's network record, so the
  // checks below cover ZLVsetdefaults alone and not the public callback setter.
  f.env->net->callback = net_callback;
  f.env->net->callback_handle = &handle;
  ASSERT_EQ(ZLVsetdefaults(f.env), 0);
  expect_param_defaults(f.env, kNetRows);
  EXPECT_EQ(f.env->net->callback, nullptr);
  EXPECT_EQ(f.env->net->callback_handle, nullptr);
}

TEST(NetParam, ParameterEnvironmentCopiesValuesAndCallback) {
  EnvFixture f;
  set_all_other_values(f.env, kNetRows);
  int handle = 0;
  f.env->net->callback = net_callback;
  f.env->net->callback_handle = &handle;
  int status = -1;
  ZLVenv child = ZLVparenv(f.env, &status);
  ASSERT_EQ(status, 0);
  expect_all_other_values(child, kNetRows);
  EXPECT_EQ(child->net->callback, net_callback);
  // The child receives the pointer itself, so both environments refer to the one local int.
  EXPECT_EQ(child->net->callback_handle, &handle);
  ASSERT_EQ(ZLVfreeparenv(f.env, &child), 0);
}

}  // namespace
