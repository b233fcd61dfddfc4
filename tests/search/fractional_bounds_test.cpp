// Integer columns whose bounds are fractional: the search and every
// presolve road must use the bounds rounded inward (a column whose rounded
// bounds cross leaves no integer point), never the fractional bound itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "search_fixture.h"
#include "zolva.h"
#include "test_support.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

struct FractionalCase {
  const char *what;
  const char *ctype;
  DenseLp lp;
  int status;
  double optimum;  // when optimal
};

std::vector<FractionalCase> fractional_cases() {
  return {
      // max x + y + z, x + y + z <= 10, y - z >= 0.5, x <= 2.5, y <= 3:
      // x = 2, y = 3, z = 2.
      {"upper bound 2.5", "ICI",
       dense_model_sensed(-1, {1, 1, 1}, {0, 0, 0}, {2.5, 3, kInf}, {{1, 1, 1}, {0, 1, -1}},
                          "LG", {10, 0.5}),
       ZLV_STAT_INTEGER_OPTIMAL_SOLUTION, 7},
      // No integer in [1.5, 1.7].
      {"no integer within the bounds", "I",
       dense_model_sensed(1, {1}, {1.5}, {1.7}, {{1}}, "L", {10}),
       ZLV_STAT_INTEGER_INFEASIBLE, 0},
      // min -2x - y, y >= 1, x in [1.5, 4.75], y in [0, 2]: x = 4, y = 2.
      {"both bounds fractional", "IC",
       dense_model_sensed(1, {-2, -1}, {1.5, 0}, {4.75, 2}, {{0, -1}}, "L", {-1}),
       ZLV_STAT_INTEGER_OPTIMAL_SOLUTION, -10},
      // min x1 - 5 x2, -5 x1 + 5 x2 <= 4, x2 in [-0.5, 0.75]: x2 = 0, x1 = 0.
      {"bounds around zero", "BI",
       dense_model_sensed(1, {1, -5}, {0, -0.5}, {1, 0.75}, {{-5, 5}}, "L", {4}),
       ZLV_STAT_INTEGER_OPTIMAL_SOLUTION, 0},
  };
}

struct FractionalBoundsTest : MipFixture {
  void expect_case(const FractionalCase &c) {
    ASSERT_NO_FATAL_FAILURE(load(c.lp, c.ctype));
    const int r = ZLVmipopt(env(), lp);
    // Presolve may prove the model infeasible itself: the call then fails
    // with that error and no MIP status.
    if (c.status == ZLV_STAT_INTEGER_INFEASIBLE &&
        (r == ZLV_ERR_PRESOLVE_INFEASIBLE || r == ZLV_ERR_PRESOLVE_INF_OR_UNBD)) {
      EXPECT_EQ(ZLVgetstat(env(), lp), 0);
      return;
    }
    ASSERT_EQ(r, 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), c.status);
    if (c.status != ZLV_STAT_INTEGER_OPTIMAL_SOLUTION) return;
    double z = NAN;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, c.optimum, 1e-9);
    std::vector<double> x(c.lp.n());
    ASSERT_EQ(ZLVgetmipx(env(), lp, x.data(), 0, c.lp.n() - 1), 0);
    for (int j = 0; j < c.lp.n(); ++j) {
      if (c.ctype[j] == 'C') continue;
      EXPECT_NEAR(x[j], std::round(x[j]), 1e-9) << "column " << j;
      EXPECT_GE(x[j], c.lp.lb[j]) << "column " << j;
      EXPECT_LE(x[j], c.lp.ub[j]) << "column " << j;
    }
  }
};

// The library's defaults (presolve on), presolve off, and the roads through
// probing, the root LP presolve, the heuristics and the threaded search:
// each reaches the same answer.
TEST_F(FractionalBoundsTest, EveryRoadRoundsIntegerBoundsInward) {
  const struct {
    const char *road;
    std::vector<std::pair<int, int>> params;
  } roads[] = {
      {"defaults", {}},
      {"presolve off", {{ZLV_PARAM_PRESOLVE, 0}}},
      {"root LP presolve", {{ZLV_PARAM_ROOT_LP_PRESOLVE, 1}}},
      {"probing", {{ZLV_PARAM_PROBE, 3}}},
      {"probing without presolve", {{ZLV_PARAM_PRESOLVE, 0}, {ZLV_PARAM_PROBE, 3}}},
      {"root LP presolve only", {{ZLV_PARAM_PRESOLVE, 0}, {ZLV_PARAM_ROOT_LP_PRESOLVE, 1}}},
      {"rounding and heuristics without presolve",
       {{ZLV_PARAM_PRESOLVE, 0}, {ZLV_PARAM_ROUNDING_HEURISTIC, 1}, {ZLV_PARAM_HEURISTIC_FREQ, 1}}},
      {"strong branching on four threads",
       {{ZLV_PARAM_MIP_THREADS, test_threads(4)}, {ZLV_PARAM_VARIABLE_SELECT, 3}}},
  };
  for (const auto &road : roads) {
    ASSERT_EQ(ZLVsetdefaults(env()), 0);
    for (const auto &[param, value] : road.params)
      ASSERT_EQ(ZLVsetintparam(env(), param, value), 0);
    for (const FractionalCase &c : fractional_cases()) {
      SCOPED_TRACE(testing::Message() << road.road << ": " << c.what);
      expect_case(c);
    }
  }
}

}  // namespace
