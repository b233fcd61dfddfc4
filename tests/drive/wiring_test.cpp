// The wiring at the first open: every subsystem's parameter group and every
// routine on a problem's derived records is in place, and the environment's
// walks over the groups reach each of them.
#include <gtest/gtest.h>

#include "env/env.h"
#include "env/param.h"
#include "env/param_group.h"
#include "problem/invalidate.h"
#include "test_support.h"
#include "zolva.h"

namespace {

TEST(Wiring, EveryGroupAndRecordRoutineIsRegisteredAtOpen) {
  EnvFixture f;
  for (int rank = 0; rank < kParamGroupCount; ++rank) {
    const ParamGroup *group = param_group_at(rank);
    ASSERT_NE(group, nullptr) << "rank " << rank;
    for (int copy = PARAM_CURRENT; copy <= PARAM_MAX; ++copy)
      EXPECT_NE(group->get(f.env, copy), nullptr) << group->name << " copy " << copy;
  }
  // A routine without a function would leave its record stale or leak it.
  for (int routine = 0; routine < kInvalRoutineCount; ++routine)
    EXPECT_TRUE(inval_routine_present(routine)) << inval_routine_name(routine);
}

// One parameter of each group, with a value other than its default.
struct GroupParam {
  int number;
  bool is_int;
  double value;
};

constexpr GroupParam kOnePerGroup[] = {
    {ZLV_PARAM_LP_METHOD, true, 1},              // general
    {ZLV_PARAM_BAR_DISPLAY, true, 2},            // barrier
    {ZLV_PARAM_INTEGRALITY_TOL, false, 1e-3},    // MIP
    {ZLV_PARAM_NET_ITERATION_LIMIT, true, 777},  // network
    {ZLV_PARAM_QP_NZ_SPACE, true, 4321},         // QP
};

double current(ZLVenv env, const GroupParam &p) {
  if (p.is_int) {
    int v = -1;
    EXPECT_EQ(ZLVgetintparam(env, p.number, &v), 0) << p.number;
    EXPECT_EQ(param_current_int(env, p.number, -1), v) << p.number;
    return v;
  }
  double v = -1.0;
  EXPECT_EQ(ZLVgetdblparam(env, p.number, &v), 0) << p.number;
  EXPECT_EQ(param_current_dbl(env, p.number, -1.0), v) << p.number;
  return v;
}

TEST(Wiring, ParameterEnvironmentCopiesAndResetsEveryGroup) {
  EnvFixture f;
  double defaults[std::size(kOnePerGroup)];
  for (size_t k = 0; k < std::size(kOnePerGroup); ++k) {
    const GroupParam &p = kOnePerGroup[k];
    defaults[k] = current(f.env, p);
    ASSERT_NE(defaults[k], p.value) << p.number;
    const int st = p.is_int ? ZLVsetintparam(f.env, p.number, static_cast<int>(p.value))
                            : ZLVsetdblparam(f.env, p.number, p.value);
    ASSERT_EQ(st, 0) << p.number;
  }
  int status = -1;
  ZLVenv child = ZLVparenv(f.env, &status);
  ASSERT_NE(child, nullptr);
  for (const GroupParam &p : kOnePerGroup) EXPECT_EQ(current(child, p), p.value) << p.number;
  ASSERT_EQ(ZLVsetdefaults(child), 0);
  for (size_t k = 0; k < std::size(kOnePerGroup); ++k)
    EXPECT_EQ(current(child, kOnePerGroup[k]), defaults[k]) << kOnePerGroup[k].number;
  // The parent keeps its settings.
  for (const GroupParam &p : kOnePerGroup) EXPECT_EQ(current(f.env, p), p.value) << p.number;
  EXPECT_EQ(ZLVfreeparenv(f.env, &child), 0);
  // A number no group holds reads as the fallback.
  EXPECT_EQ(param_current_int(f.env, 1999, -5), -5);
  EXPECT_EQ(param_current_dbl(f.env, ZLV_PARAM_LP_METHOD, -5.0), -5.0);
}

}  // namespace
