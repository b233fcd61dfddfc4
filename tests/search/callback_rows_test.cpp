// Rows a cut callback adds act as lazy constraints: the search accepts an
// integer solution only when no callback row cuts it off, whatever else the
// library's defaults run (presolve, dominance, implied integers, threads).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search_fixture.h"
#include "test_support.h"

namespace {

// A row sum a[k] x[k] sense rhs ('L' or 'G') the callback adds when the
// node's solution violates it by more than `violation`.
struct CallbackRow {
  std::vector<double> a;
  char sense;
  double rhs;
};

struct RowScript {
  std::vector<CallbackRow> rows;
  double violation = 1e-6;
  int added = 0;
};

int add_violated_rows(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *action) {
  RowScript *s = static_cast<RowScript *>(handle);
  *action = 0;
  const int n = static_cast<int>(s->rows.front().a.size());
  std::vector<double> x(static_cast<size_t>(n));
  int st = ZLVgetcallbacknodex(env, cbdata, wherefrom, x.data(), 0, n - 1);
  if (st) return st;
  for (const CallbackRow &r : s->rows) {
    double activity = 0;
    std::vector<int> ind;
    std::vector<double> val;
    for (int j = 0; j < n; ++j) {
      activity += r.a[j] * x[j];
      if (r.a[j] != 0) {
        ind.push_back(j);
        val.push_back(r.a[j]);
      }
    }
    const double excess = r.sense == 'L' ? activity - r.rhs : r.rhs - activity;
    if (excess <= s->violation) continue;
    st = ZLVcutcallbackadd(env, cbdata, wherefrom, static_cast<int>(ind.size()), r.rhs, r.sense,
                           ind.data(), val.data());
    if (st) return st;
    ++s->added;
  }
  return 0;
}

struct CallbackRowsTest : MipFixture {
  RowScript script;
  void TearDown() override {
    ZLVsetcutcallbackfunc(env(), nullptr, nullptr);
    MipFixture::TearDown();
  }
  double solve(const DenseLp &p, const char *ctype) {
    load(p, ctype);
    EXPECT_EQ(ZLVsetcutcallbackfunc(env(), add_violated_rows, &script), 0);
    EXPECT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = NAN;
    EXPECT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    return z;
  }
};

// max 3 x0 + 2 x1, x0 + 2 x1 <= 9, x0 and x1 integers in [0, 5]; the
// callback's rows x0 + x1 <= 4.5 and -2 x0 + x1 >= -6 leave x0 = 3, x1 = 1.
// From the model's row alone x0 dominates x1 and presolve's dual arguments
// fix it: both must leave the callback's rows their say.
TEST_F(CallbackRowsTest, CallbackRowsBindAtTheDefaults) {
  const DenseLp p = dense_model_sensed(-1, {3, 2}, {0, 0}, {5, 5}, {{1, 2}}, "L", {9});
  script.rows = {{{1, 1}, 'L', 4.5}, {{-2, 1}, 'G', -6}};
  const struct {
    const char *what;
    std::vector<std::pair<int, int>> params;
  } roads[] = {
      {"defaults", {}},
      {"conflict fixing", {{ZLV_PARAM_CONFLICT_FIXING, 1}}},
      {"presolve off", {{ZLV_PARAM_PRESOLVE, 0}}},
      {"four threads", {{ZLV_PARAM_MIP_THREADS, test_threads(4)}}},
  };
  for (const auto &road : roads) {
    SCOPED_TRACE(road.what);
    ASSERT_EQ(ZLVsetdefaults(env()), 0);
    for (const auto &[param, value] : road.params)
      ASSERT_EQ(ZLVsetintparam(env(), param, value), 0);
    EXPECT_NEAR(solve(p, "II"), 11, 1e-9);
  }
}

// A callback row that an integer point breaks by little more than the
// feasibility tolerance binds all the same: max x0 + x1 + 1.01 x2 over
// binaries with the callback's x0 + x1 + x2 <= 2 - v.
TEST_F(CallbackRowsTest, RowsBrokenByLittleStillBind) {
  const DenseLp p = dense_model_sensed(-1, {1, 1, 1.01}, {0, 0, 0}, {1, 1, 1}, {{1, 1, 0}},
                                       "L", {5});
  for (const double v : {5e-3, 5e-5})
    for (const bool defaults : {false, true}) {
      SCOPED_TRACE(testing::Message() << "by " << v << (defaults ? " at the defaults" : ""));
      ASSERT_EQ(ZLVsetdefaults(env()), 0);
      if (!defaults) early_road(env());
      script.rows = {{{1, 1, 1}, 'L', 2 - v}};
      EXPECT_NEAR(solve(p, "BBB"), 1.01, 1e-9);
    }
}

// max x0 + 2 x1 over binaries with x1 <= 1 and the callback's row
// x0 + x1 <= 1: x1 = 1 alone.  Column x0 is in no row of the model, so a
// dual argument would set it at its upper bound.
TEST_F(CallbackRowsTest, PresolveMakesNoDualArgumentAgainstCallbackRows) {
  const DenseLp p = dense_model_sensed(-1, {1, 2}, {0, 0}, {1, 1}, {{0, 1}}, "L", {1});
  script.rows = {{{1, 1}, 'L', 1}};
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  EXPECT_NEAR(solve(p, "BB"), 2, 1e-9);
}

// The lists of columns a column dominates are built from the model's rows:
// with a cut callback they are not built (nor with lazy rows).
TEST_F(CallbackRowsTest, NoDominanceListsWithACutCallback) {
  const DenseLp p = dense_model_sensed(-1, {3, 2}, {0, 0}, {5, 5}, {{1, 2}}, "L", {9});
  script.rows = {{{1, 1}, 'L', 4.5}, {{-2, 1}, 'G', -6}};
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_CONFLICT_FIXING, 1), 0);
  for (const bool callback : {false, true}) {
    SCOPED_TRACE(callback ? "with the callback" : "without");
    load(p, "II");
    ASSERT_EQ(ZLVsetcutcallbackfunc(env(), callback ? add_violated_rows : nullptr, &script), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    const SearchState *state = reinterpret_cast<Problem *>(lp)->mip->search;
    EXPECT_EQ(state->dominance_len != nullptr, !callback);
  }
}

}  // namespace
