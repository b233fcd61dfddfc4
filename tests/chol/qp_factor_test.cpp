// The positive-semidefinite test of Q: the small cases with known factors,
// Q's made indefinite by a small margin, and every convex QP of the
// Maros-Meszaros set.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chol/chol_factor.h"
#include "ipm/qp_factor.h"
#include "env/env.h"
#include "problem/problem.h"
#include "problem_fixture.h"
#include "qp/qp_data.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr int kMinimize = 1, kMaximize = -1;

struct QpFactorTest : ProblemFixture {
  // A problem of n free columns, no rows, the dense symmetric q (row-major)
  // as its Q and the given objective sense.
  void make(int n, const std::vector<double> &q, int objsen = kMinimize) {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "q");
    ASSERT_NE(lp, nullptr);
    std::vector<double> zero(n, 0.0), lb(n, -ZLV_INFBOUND), ub(n, ZLV_INFBOUND);
    ASSERT_EQ(ZLVnewcols(env(), lp, n, zero.data(), lb.data(), ub.data(), nullptr, nullptr), 0);
    ASSERT_EQ(ZLVchgobjsen(env(), lp, objsen), 0);
    std::vector<int> beg, cnt, ind;
    std::vector<double> val;
    for (int j = 0; j < n; ++j) {
      beg.push_back(static_cast<int>(ind.size()));
      for (int i = 0; i < n; ++i)
        if (q[static_cast<size_t>(i) * n + j] != 0.0) {
          ind.push_back(i);
          val.push_back(q[static_cast<size_t>(i) * n + j]);
        }
      cnt.push_back(static_cast<int>(ind.size()) - beg.back());
    }
    ASSERT_EQ(ZLVcopyquad(env(), lp, beg.data(), cnt.data(), ind.data(), val.data()), 0);
  }
  Problem *problem() { return reinterpret_cast<Problem *>(lp); }
  Environment *environment() { return reinterpret_cast<Environment *>(env()); }
  int factor() {
    return qp_factor_q(environment(), problem()->qp, problem()->data->objsen);
  }
  QFactor *record() { return problem()->qp->factor; }
};

struct SmallCase {
  const char *what;
  std::vector<double> q;
  int objsen;
  int status;
};

// Statuses of the 2×2 cases: a positive diagonal does not make Q
// semidefinite, a zero diagonal is refused before factoring, and the test
// looks at Q times the objective sense.
TEST_F(QpFactorTest, SmallCasesGetTheirStatus) {
  const SmallCase cases[] = {
      {"indefinite", {1, 2, 2, 1}, kMinimize, ZLV_ERR_Q_NOT_PSD},
      {"zero diagonal", {0, 1, 1, 0}, kMinimize, -ZLV_ERR_Q_BAD_DIAGONAL},
      {"concave maximised", {-1, 0.5, 0.5, -1}, kMaximize, 0},
      {"concave minimised", {-1, 0.5, 0.5, -1}, kMinimize, -ZLV_ERR_Q_BAD_DIAGONAL},
      {"definite", {2, 1, 1, 2}, kMinimize, 0},
  };
  for (const SmallCase &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVfreeprob(env(), &lp);
    errors.text.clear();
    make(2, c.q, c.objsen);
    EXPECT_EQ(factor(), c.status);
    if (c.status == -ZLV_ERR_Q_BAD_DIAGONAL) {
      EXPECT_NE(errors.text.find("on 2 quadratic variables"), std::string::npos) << errors.text;
    }
  }
}

// [[1,1],[1,1]] has rank 1: the second pivot is zero and its column marked;
// the first column holds the pivot and the two entries of sqrt(d)·L.
TEST_F(QpFactorTest, RankOneQIsSemidefiniteWithAMarkedColumn) {
  make(2, {1, 1, 1, 1});
  ASSERT_EQ(factor(), 0);
  const QFactor *rec = record();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->n, 2);
  EXPECT_EQ(rec->marks[0], 0);
  EXPECT_EQ(rec->marks[1], 2);
  EXPECT_EQ(rec->significant, 3);
  EXPECT_EQ(rec->column_significant[rec->perm[0]] + rec->column_significant[rec->perm[1]], 3);
}

// The factor is built in memory even when the caller asked for out of core,
// and the caller's setting is back afterwards.
TEST_F(QpFactorTest, OutOfCoreSettingIsRestored) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_OUT_OF_CORE, 1), 0);
  make(3, {4, 1, 0, 1, 4, 1, 0, 1, 4});
  ASSERT_EQ(factor(), 0);
  EXPECT_EQ(record()->factor->out_of_core, 0);
  int value = -1;
  ASSERT_EQ(ZLVgetintparam(env(), ZLV_PARAM_BAR_OUT_OF_CORE, &value), 0);
  EXPECT_EQ(value, 1);
}

// G·Gᵀ with G of n×(n-1) is semidefinite with one zero eigenvalue; moving
// every eigenvalue by ±margin·scale makes it definite or indefinite by that
// margin.  The test must tell the two apart on several threads too.
TEST_F(QpFactorTest, SmallMarginDecidesDefiniteOrIndefinite) {
  const int n = 12;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> g(static_cast<size_t>(n) * (n - 1));
  for (double &v : g) v = u(rng);
  std::vector<double> base(static_cast<size_t>(n) * n, 0.0);
  double scale = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int k = 0; k < n - 1; ++k) s += g[i * (n - 1) + k] * g[j * (n - 1) + k];
      base[static_cast<size_t>(i) * n + j] = s;
      scale = std::max(scale, std::fabs(s));
    }
  for (int threads : {1, 4})
    for (double margin : {1e-3, 1e-5})
      for (int sign : {1, -1}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, margin " + std::to_string(sign * margin));
        ZLVfreeprob(env(), &lp);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
        std::vector<double> q = base;
        for (int i = 0; i < n; ++i) q[static_cast<size_t>(i) * n + i] += sign * margin * scale;
        make(n, q);
        EXPECT_EQ(factor(), sign > 0 ? 0 : ZLV_ERR_Q_NOT_PSD);
      }
}

// VALUES is not convex: eliminating its Q with the largest diagonal first
// leaves, after 92 steps, a Schur complement whose diagonal is all at most
// -6e-7 and reaches -8.6e-4, with Q's entries at most 1 in size.  The
// barrier cannot solve it and the test must say so.
const char *const kIndefinite = "VALUES";

// Every QP of the set with a non-diagonal Q passes, the one indefinite Q
// among them is refused.
TEST(QpFactorMaros, EveryConvexQpPasses) {
  const std::string data = shared_data_dir();
  std::ifstream in(data + "/maros/targets.tsv");
  if (data.empty() || !in) GTEST_SKIP() << "the Maros-Meszaros set is absent";
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  std::string line;
  std::getline(in, line);
  int tested = 0;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string name;
    int rows, cols, nnz, quad_cols, quad_offdiag;
    f >> name >> rows >> cols >> nnz >> quad_cols >> quad_offdiag;
    if (name.empty() || quad_offdiag == 0) continue;
    SCOPED_TRACE(name);
    int st = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &st, "m");
    ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, (data + "/maros/quadobj/" + name + ".QPS.gz").c_str(),
                              "MPS"),
              0);
    auto *p = reinterpret_cast<Problem *>(lp);
    EXPECT_EQ(qp_factor_q(reinterpret_cast<Environment *>(fx.env), p->qp, p->data->objsen),
              name == kIndefinite ? ZLV_ERR_Q_NOT_PSD : 0);
    ZLVfreeprob(fx.env, &lp);
    ++tested;
  }
  EXPECT_GT(tested, 0);
}

}  // namespace
