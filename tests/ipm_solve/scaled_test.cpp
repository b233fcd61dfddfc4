// The barrier without crossover on badly scaled LPs and QPs: random models
// built around a known optimal pair whose rows and columns were then scaled
// by factors over 1e-3 to 1e3 (entries from 1e-6 to 1e6), and models of the
// random check whose entries spread on their own over 1e-6..1e6.  Unscaled
// the first solve in some fifteen iterations; scaled, the runs stalled with
// their rows or duals unmet and ended "not optimal" (39 to 42).  Each must
// reach its optimum with presolve on and off, on one thread and on four, at
// a point that meets the caller's rows, bounds and dual equations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct ScaledModel {
  const char *file;
  double optimum;
};

// lp_barrier_stall_scaled_1027 and the three lp_scaled_rows_cols models:
// rows and columns scaled.  The QP qp_barrier_stall_scaled_204 likewise: it
// ended 41 at -1608687 with presolve on and -1588524 with it off while the
// QP was solved as it stands.  wide_lp_158_8 and wide_lp_158_270 (entries
// spread on their own) ended 38 and 42 at points whose every row held to
// 1e-10 of its terms, judged by one 1-norm in the caller's units beside the
// size of x.  wide_qp_158_44 and wide_qp_158_62 ended 39 to 42: their free
// columns' scaling, held at least 1e8 beside bounded columns near 1, left
// a row's pivot to rounding, whose residual was never corrected.
// scaled_qp_7_50 (a maximization with Q off its diagonal) ended 39 and 41
// with its rows missed by 1e-6 of their size: scaled, its factors leave a
// spread above 1e6, so the first run takes it as it stands, and the second
// run scales it.
const ScaledModel kModels[] = {
    {"lp_barrier_stall_scaled_1027.mps", 2320.19249},
    {"lp_scaled_rows_cols_29.mps", -149.6960144614535},
    {"lp_scaled_rows_cols_132.mps", -367.2151786147573},
    {"lp_scaled_rows_cols_149.mps", -42.84700112430235},
    {"qp_barrier_stall_scaled_204.mps", -1.5885380373e+06},
    {"wide_lp_158_8.sav", 48571192.852796957},
    {"wide_lp_158_270.sav", -6857680.68987846},
    {"wide_qp_158_44.sav", -26411694.052534413},
    {"wide_qp_158_62.sav", -162681601.05986884},
    {"scaled_qp_7_50.sav", 863.000000054},
};

// Relative tolerance on the objective and on the residuals below, each
// beside the size of the values it sums.
constexpr double kTolerance = 1e-6;

struct ScaledModelTest : ProblemFixture {
  int m = 0, n = 0;

  void read(const char *name) {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, name);
    ASSERT_NE(lp, nullptr);
    const std::string file = std::string(ZOLVA_TEST_DATA) + "/" + name;
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0) << file;
    m = ZLVgetnumrows(env(), lp);
    n = ZLVgetnumcols(env(), lp);
  }

  // The largest violation of a row (a ranged one within its range) or a
  // bound by x, beside 1 + the largest term of its row (or the bound).
  double primal_violation() {
    std::vector<double> x(n), rhs(m), range(m), lb(n), ub(n), term(m, 0.0);
    std::vector<char> sense(m);
    EXPECT_EQ(ZLVgetx(env(), lp, x.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetrngval(env(), lp, range.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetsense(env(), lp, sense.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetrhs(env(), lp, rhs.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetlb(env(), lp, lb.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetub(env(), lp, ub.data(), 0, n - 1), 0);
    std::vector<double> ax(m, 0.0);
    for_each_entry([&](int i, int j, double a) {
      ax[i] += a * x[j];
      term[i] = std::max(term[i], std::fabs(a * x[j]));
    });
    double worst = 0.0;
    for (int i = 0; i < m; ++i) {
      double v = 0.0;
      if (sense[i] == 'E') v = std::fabs(ax[i] - rhs[i]);
      if (sense[i] == 'L') v = ax[i] - rhs[i];
      if (sense[i] == 'G') v = rhs[i] - ax[i];
      if (sense[i] == 'R') {
        const double lo = rhs[i] + std::min(range[i], 0.0), hi = rhs[i] + std::max(range[i], 0.0);
        v = std::max(lo - ax[i], ax[i] - hi);
      }
      worst = std::max(worst, v / (1.0 + term[i] + std::fabs(rhs[i])));
    }
    for (int j = 0; j < n; ++j) {
      worst = std::max(worst, (lb[j] - x[j]) / (1.0 + std::fabs(lb[j])));
      worst = std::max(worst, (x[j] - ub[j]) / (1.0 + std::fabs(ub[j])));
    }
    return worst;
  }

  // The largest error of the dual equations c_j + (Q x)_j - a_jᵀpi - dj_j =
  // 0, beside 1 + the largest of their terms.
  double dual_error() {
    std::vector<double> obj(n), pi(m), dj(n), x(n), sum(n), term(n);
    EXPECT_EQ(ZLVgetobj(env(), lp, obj.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetpi(env(), lp, pi.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetdj(env(), lp, dj.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetx(env(), lp, x.data(), 0, n - 1), 0);
    for (int j = 0; j < n; ++j) {
      sum[j] = obj[j] - dj[j];
      term[j] = std::max(std::fabs(obj[j]), std::fabs(dj[j]));
    }
    for_each_quad_entry([&](int i, int j, double q) {
      sum[j] += q * x[i];
      term[j] = std::max(term[j], std::fabs(q * x[i]));
    });
    for_each_entry([&](int i, int j, double a) {
      sum[j] -= a * pi[i];
      term[j] = std::max(term[j], std::fabs(a * pi[i]));
    });
    double worst = 0.0;
    for (int j = 0; j < n; ++j) worst = std::max(worst, std::fabs(sum[j]) / (1.0 + term[j]));
    return worst;
  }

  // f(i, j, q) for every entry q of column j of Q (none for an LP).
  template <class F>
  void for_each_quad_entry(F f) {
    if (ZLVgetnumquad(env(), lp) > 0) for_each_column_entry(ZLVgetquad, f);
  }

  template <class F>
  void for_each_entry(F f) {
    for_each_column_entry(ZLVgetcols, f);
  }

  // f(i, j, v) for every entry v of column j of what get (ZLVgetcols or
  // ZLVgetquad) returns.
  template <class Get, class F>
  void for_each_column_entry(Get get, F f) {
    int nz = 0, surplus = 0;
    get(env(), lp, &nz, nullptr, nullptr, nullptr, 0, &surplus, 0, n - 1);
    const int space = -surplus;
    std::vector<int> beg(n), ind(std::max(space, 1));
    std::vector<double> val(std::max(space, 1));
    ASSERT_EQ(get(env(), lp, &nz, beg.data(), ind.data(), val.data(), space, &surplus, 0, n - 1), 0);
    for (int j = 0; j < n; ++j) {
      const int end = j + 1 < n ? beg[j + 1] : nz;
      for (int k = beg[j]; k < end; ++k) f(ind[k], j, val[k]);
    }
  }
};

TEST_F(ScaledModelTest, BarrierReachesTheOptimumOfBadlyScaledModels) {
  for (const ScaledModel &model : kModels) {
    ZLVfreeprob(env(), &lp);
    read(model.file);
    for (int presolve : {0, 1}) {
      for (int threads : {1, 4}) {
        SCOPED_TRACE(std::string(model.file) + " presolve " + std::to_string(presolve) +
                     " threads " + std::to_string(threads));
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
        ASSERT_EQ(ZLVbaropt(env(), lp), 0);
        EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
        double value = 0.0;
        EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
        EXPECT_NEAR(value, model.optimum, kTolerance * (1.0 + std::fabs(model.optimum)));
        EXPECT_LT(primal_violation(), kTolerance);
        EXPECT_LT(dual_error(), kTolerance);
      }
    }
  }
}

// A verdict of optimal holds the caller's dual equations, each on its own.
// wide_qp_158_43 (entries spread over 1e-6..1e6) ended optimal with presolve
// on at an objective 7e-8 of its size from the optimum, a column with no
// term but its cost of 2e-4 running off to 2e5 with its dual equation
// unmet: a share of the size of all duals (1e10) had let it pass.  The run
// may end undecided; it must not end optimal there.
TEST_F(ScaledModelTest, OptimalVerdictHoldsEveryDualEquation) {
  const ScaledModel model = {"wide_qp_158_43.sav", -614356360.59030998};
  read(model.file);
  for (int presolve : {0, 1}) {
    SCOPED_TRACE("presolve " + std::to_string(presolve));
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVbaropt(env(), lp), 0);
    if (ZLVgetstat(env(), lp) != ZLV_STAT_OPTIMAL) continue;
    double value = 0.0;
    EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
    EXPECT_NEAR(value, model.optimum, kTolerance * (1.0 + std::fabs(model.optimum)));
    EXPECT_LT(primal_violation(), kTolerance);
    EXPECT_LT(dual_error(), kTolerance);
  }
}

}  // namespace
