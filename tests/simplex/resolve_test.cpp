// Solves that follow earlier solves and changes of the same problem, through
// the public API: each ends with the verdict a fresh solve of the model as
// it stands reaches, and an optimal point is checked on its own against the
// bounds and rows (no value of an earlier run survives a change).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

using Method = int (*)(ZLVenv, ZLVlp);

struct ResolveTest : ::testing::TestWithParam<int> {
  EnvFixture fx;
  ZLVenv env() { return fx.env; }
  ZLVlp lp = nullptr;
  void SetUp() override { ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, GetParam()); }
  void TearDown() override { ZLVfreeprob(env(), &lp); }

  ZLVlp load(const std::vector<double> &obj, const std::vector<std::vector<double>> &rows,
             const std::string &sense, const std::vector<double> &rhs,
             const std::vector<double> &lb, const std::vector<double> &ub) {
    int st = 0;
    ZLVlp p = ZLVcreateprob(env(), &st, "resolve");
    const int n = static_cast<int>(obj.size()), m = static_cast<int>(rows.size());
    std::vector<int> beg, cnt, ind;
    std::vector<double> val;
    for (int j = 0; j < n; ++j) {
      beg.push_back(static_cast<int>(ind.size()));
      for (int i = 0; i < m; ++i) {
        if (rows[i][j] == 0.0) continue;
        ind.push_back(i);
        val.push_back(rows[i][j]);
      }
      cnt.push_back(static_cast<int>(ind.size()) - beg.back());
    }
    ind.push_back(0), val.push_back(0.0);  // never empty arrays
    EXPECT_EQ(ZLVcopylp(env(), p, n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(),
                        cnt.data(), ind.data(), val.data(), lb.data(), ub.data(), nullptr),
              0);
    return p;
  }

  // A verdict: the solution status, or the negated status of a run that
  // presolve ended with a proof.
  int verdict(ZLVlp p, Method m) {
    const int rc = m(env(), p);
    return rc != 0 ? -rc : ZLVgetstat(env(), p);
  }

  // The verdict of lp by m, which must be the verdict of a fresh solve by m
  // of the model that fresh() builds, and never an optimum; the column
  // values, where there are any, are finite.
  void expect_fresh_verdict(Method m, const std::function<ZLVlp()> &fresh) {
    ZLVlp other = fresh();
    const int want = verdict(other, m);
    ZLVfreeprob(env(), &other);
    const int v = verdict(lp, m);
    EXPECT_NE(v, ZLV_STAT_OPTIMAL);
    if (v > 0 && want > 0) {
      EXPECT_EQ(v, want);
    }
    const int n = ZLVgetnumcols(env(), lp);
    std::vector<double> x(static_cast<size_t>(n) + 1);
    if (v > 0 && n > 0 && ZLVgetx(env(), lp, x.data(), 0, n - 1) == 0) {
      for (int j = 0; j < n; ++j) EXPECT_LT(std::fabs(x[j]), kInf) << j;
    }
  }
};

// min x1, x1 free, with the one row x0 <= 1: unbounded.  Started at
// x = (0, 5), every solve after the first ends as a fresh solve with the same
// method ends, and none returns a point of infinite values.
TEST_P(ResolveTest, AfterUnboundedEveryMethodKeepsItsVerdict) {
  const auto model = [&] { return load({0, 1}, {{1, 0}}, "L", {1}, {0, -kInf}, {kInf, kInf}); };
  const Method methods[] = {ZLVprimopt, ZLVdualopt, ZLVprimopt, ZLVdualopt, ZLVlpopt};
  lp = model();
  const double start[] = {0, 5};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, start, nullptr, nullptr, nullptr), 0);
  for (size_t k = 0; k < std::size(methods); ++k) {
    SCOPED_TRACE(k);
    expect_fresh_verdict(methods[k], model);
  }
}

// min -x0 + x1 + 2 x2 with x0 in an empty column: unbounded.  Started at
// x = (1, 2, 3), then x0's lower bound lowered: the dual simplex ends as a
// fresh solve does, with x0 at no infinite bound.
TEST_P(ResolveTest, BoundChangeAfterUnboundedKeepsValuesFinite) {
  const auto model = [&](double x0_lower) {
    return load({-1, 1, 2}, {{0, -2, 3}}, "L", {1}, {x0_lower, 0, 0}, {kInf, 3, 3});
  };
  lp = model(0);
  const double start[] = {1, 2, 3};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, start, nullptr, nullptr, nullptr), 0);
  expect_fresh_verdict(ZLVprimopt, [&] { return model(0); });
  const int x0 = 0;
  const char lower = 'L';
  const double minus3 = -3;
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, &x0, &lower, &minus3), 0);
  for (Method m : {ZLVdualopt, ZLVlpopt, ZLVprimopt}) {
    expect_fresh_verdict(m, [&] { return model(-3); });
  }
}

// min x0 - 4 x1 - 2 x2 with x0 + x2 >= -2, started at x = (-2, 0, 1) (x0
// below its bound: superbasic): unbounded.  Then x2 <= -1 and x0 fixed at
// 1: the optimum is -1 at (1, 1, -1), and no value the start left for x0
// takes part.
TEST_P(ResolveTest, FixingASuperbasicColumnDropsItsStartValue) {
  const auto model = [&](bool changed) {
    return load({1, -4, -2}, {{1, 0, 1}}, "G", {-2}, {changed ? 1.0 : 3.0, -kInf, -3},
                {changed ? 1.0 : kInf, 1, changed ? -1.0 : kInf});
  };
  lp = model(false);
  const double start[] = {-2, 0, 1};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, start, nullptr, nullptr, nullptr), 0);
  expect_fresh_verdict(ZLVprimopt, [&] { return model(false); });
  const int cols[] = {2, 0};
  const char lu[] = {'U', 'B'};
  const double bd[] = {-1, 1};
  ASSERT_EQ(ZLVchgbds(env(), lp, 2, cols, lu, bd), 0);
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  ASSERT_EQ(ZLVprimopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double obj = 0, x[3] = {};
  ASSERT_EQ(ZLVgetobjval(env(), lp, &obj), 0);
  ASSERT_EQ(ZLVgetx(env(), lp, x, 0, 2), 0);
  EXPECT_NEAR(obj, -1.0, 1e-9);
  EXPECT_NEAR(x[0], 1.0, 1e-9);
  EXPECT_NEAR(x[1], 1.0, 1e-9);
  EXPECT_NEAR(x[2], -1.0, 1e-9);
}

// x1 fixed at 6 after an infeasible solve, a row and a column deleted and an
// objective changed: the optimum holds x1 at 6 and meets the rows.
TEST_P(ResolveTest, ChangesLeaveNoStaleValues) {
  // x0 + x1 >= 8, x0 + x2 <= 2, x1 + x2 <= 1: infeasible once x1 is 6.
  lp = load({1, 1, 1}, {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}}, "GLL", {8, 2, 1}, {0, 0, 0},
            {kInf, kInf, kInf});
  const int x0 = 0, x1 = 1;
  const double zero = 0, six = 6;
  const char both = 'B';
  ASSERT_EQ(ZLVchgobj(env(), lp, 1, &x1, &zero), 0);
  // Infeasible: a status, or presolve's proof (ZLV_ERR_PRESOLVE_INF_OR_UNBD) when it runs.
  const int rc = ZLVprimopt(env(), lp);
  ASSERT_TRUE(rc == 0 || rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD || rc == ZLV_ERR_PRESOLVE_INFEASIBLE)
      << rc;
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, &x1, &both, &six), 0);
  int rows[] = {0, 0, 1}, cols[] = {0, 0, 1};
  ASSERT_EQ(ZLVdelsetrows(env(), lp, rows), 0);
  ASSERT_EQ(ZLVdelsetcols(env(), lp, cols), 0);
  ASSERT_EQ(ZLVchgobj(env(), lp, 1, &x0, &zero), 0);
  ASSERT_EQ(ZLVprimopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double x[2] = {-1, -1};
  ASSERT_EQ(ZLVgetx(env(), lp, x, 0, 1), 0);
  EXPECT_NEAR(x[1], 6.0, 1e-9);
  EXPECT_GE(x[0] + x[1], 8.0 - 1e-9);  // row 0
  EXPECT_LE(x[0], 2.0 + 1e-9);         // row 1 (x2 deleted)
  EXPECT_GE(x[0], -1e-9);
}

INSTANTIATE_TEST_SUITE_P(Presolve, ResolveTest, ::testing::Values(0, 1),
                         [](const auto &info) { return info.param ? "on" : "off"; });

}  // namespace
