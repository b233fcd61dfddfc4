// The convexity verdict of the barrier on a dense Q: singular semidefinite
// matrices (Q = B·Bᵀ of low rank, with duplicate and empty columns, or with
// chosen eigenvalues, at several scales) are solved, while a Q with a
// negative eigenvalue of 1e-8 of its largest or more is refused with 5002,
// on one thread and on four, with presolve on and off.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"
#include "zolva.h"

namespace {

using Vec = std::vector<double>;
using Mat = std::vector<Vec>;

// scale·B·Bᵀ for a random n×rank B.  Row `duplicate` of B copies row 0
// (Q's column duplicate equals column 0) and row `shrunk` is multiplied by
// `shrink` (by 0: Q's row and column are empty), each when not negative.
Mat gram(unsigned seed, int n, int rank, double scale, int duplicate = -1, int shrunk = -1,
         double shrink = 0.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  Mat b(n, Vec(rank));
  for (Vec &row : b)
    for (double &v : row) v = u(rng);
  if (duplicate >= 0) b[duplicate] = b[0];
  if (shrunk >= 0)
    for (double &v : b[shrunk]) v *= shrink;
  Mat q(n, Vec(n, 0.0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      for (int k = 0; k < rank; ++k) q[i][j] += scale * b[i][k] * b[j][k];
      q[j][i] = q[i][j];
    }
  return q;
}

// scale·H·diag(eigen)·H with H = I - 2 u uᵀ / uᵀu for a random u: a dense Q
// whose eigenvalues are scale times the given ones, up to rounding.
Mat spectral(unsigned seed, const Vec &eigen, double scale) {
  const int n = static_cast<int>(eigen.size());
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Vec w(n);
  double norm = 0.0;
  for (double &v : w) {
    v = u(rng);
    norm += v * v;
  }
  Mat h(n, Vec(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) h[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * w[i] * w[j] / norm;
  Mat q(n, Vec(n, 0.0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      for (int k = 0; k < n; ++k) q[i][j] += scale * h[i][k] * eigen[k] * h[j][k];
      q[j][i] = q[i][j];
    }
  return q;
}

// n eigenvalues from 1 down to 1/n, the last `zeros` of them 0 and then the
// very last `last` instead.
Vec eigenvalues(int n, int zeros, double last) {
  Vec e(n);
  for (int k = 0; k < n; ++k) e[k] = k >= n - zeros ? 0.0 : 1.0 - static_cast<double>(k) / n;
  e[n - 1] = last;
  return e;
}

// Q of a random convex QP (8 columns, B of rank 5) whose fifth pivot, in the
// order the factor takes, is 8e-10 of its diagonal: the Schur complement left
// after it, 0 in exact arithmetic, carries the rounding of Q's entries
// magnified a hundred million times, and the next pivot is -3e-8 of its
// diagonal.
const Mat kSmallPivotQ = {
    {0x1.34e532315c4bap+3, 0x1.51b62a6c5c56ap+2, 0x1.6be95a4c8a032p+1, -0x1.20b9686ff0427p+2,
     -0x1.13af8a102416ap+1, -0x1.97f446320c9dap+1, -0x1.cec3a832fe6c2p+0, -0x1.cf94e1ec909d8p+1},
    {0x1.51b62a6c5c56ap+2, 0x1.5249666c99d19p+2, -0x1.0895d537e4d88p-2, -0x1.e143f737504cp-4,
     -0x1.06a881e149a79p+1, -0x1.4bdb3501f5b98p+1, -0x1.673b5d0cd642ep+0, -0x1.17fdfd1057b85p+2},
    {0x1.6be95a4c8a032p+1, -0x1.0895d537e4d88p-2, 0x1.cd688d36e612ap+1, -0x1.08d901c956468p+2,
     -0x1.1a923dbcf3ce8p+0, -0x1.50ae0e3383bc2p+0, -0x1.7e2cb548c81f8p+1, -0x1.0477b09f78586p-1},
    {-0x1.20b9686ff0427p+2, -0x1.e143f737504cp-4, -0x1.08d901c956468p+2, 0x1.3852fe382d062p+3,
     0x1.5ead8b25c3583p+1, -0x1.73f0e63100a7bp+1, 0x1.5c018a15308e4p+0, 0x1.17da28922af07p+1},
    {-0x1.13af8a102416ap+1, -0x1.06a881e149a79p+1, -0x1.1a923dbcf3ce8p+0, 0x1.5ead8b25c3583p+1,
     0x1.38e061192c66dp+1, 0x1.69bd9ff44f5a1p-3, 0x1.297795f374d4cp+1, 0x1.b5a5a4e75471fp+1},
    {-0x1.97f446320c9dap+1, -0x1.4bdb3501f5b98p+1, -0x1.50ae0e3383bc2p+0, -0x1.73f0e63100a7bp+1,
     0x1.69bd9ff44f5a1p-3, 0x1.8a8a90d3ff84bp+2, 0x1.ea2eb515db531p+1, 0x1.27c06eb6249cfp+0},
    {-0x1.cec3a832fe6c2p+0, -0x1.673b5d0cd642ep+0, -0x1.7e2cb548c81f8p+1, 0x1.5c018a15308e4p+0,
     0x1.297795f374d4cp+1, 0x1.ea2eb515db531p+1, 0x1.8b3cf89474d14p+2, 0x1.8bf126ee46b97p+1},
    {-0x1.cf94e1ec909d8p+1, -0x1.17fdfd1057b85p+2, -0x1.0477b09f78586p-1, 0x1.17da28922af07p+1,
     0x1.b5a5a4e75471fp+1, 0x1.27c06eb6249cfp+0, 0x1.8bf126ee46b97p+1, 0x1.6a3b659506368p+2},
};

struct Setting {
  int threads, presolve;
};
const Setting kSettings[] = {{1, 1}, {4, 1}, {1, 0}, {4, 0}};

struct QpConvexity : ::testing::Test {
  EnvFixture fx;
  void SetUp() override { ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0); }

  // Columns in [lb, ub], the rows (dense, 'E' or 'L'), the costs, and Q
  // through ZLVcopyquad with its zero entries left out.
  ZLVlp load(const Mat &q, const Vec &c, const Vec &lb, const Vec &ub, const Mat &rows,
             const std::string &sense, const Vec &rhs) {
    const int n = static_cast<int>(q.size());
    int st = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &st, "convexity");
    EXPECT_NE(lp, nullptr);
    if (!lp) return nullptr;
    EXPECT_EQ(ZLVnewcols(fx.env, lp, n, c.data(), lb.data(), ub.data(), nullptr, nullptr), 0);
    for (size_t r = 0; r < rows.size(); ++r) {
      std::vector<int> ind;
      Vec val;
      for (int j = 0; j < n; ++j)
        if (rows[r][j] != 0.0) {
          ind.push_back(j);
          val.push_back(rows[r][j]);
        }
      int beg = 0;
      EXPECT_EQ(ZLVaddrows(fx.env, lp, 0, 1, static_cast<int>(ind.size()), &rhs[r], &sense[r],
                           &beg, ind.data(), val.data(), nullptr, nullptr),
                0);
    }
    std::vector<int> beg, cnt, ind;
    Vec val;
    for (int j = 0; j < n; ++j) {
      beg.push_back(static_cast<int>(ind.size()));
      for (int i = 0; i < n; ++i)
        if (q[i][j] != 0.0) {
          ind.push_back(i);
          val.push_back(q[i][j]);
        }
      cnt.push_back(static_cast<int>(ind.size()) - beg.back());
    }
    EXPECT_EQ(ZLVcopyquad(fx.env, lp, beg.data(), cnt.data(), ind.data(), val.data()), 0);
    return lp;
  }

  // Runs the barrier in every setting: a convex Q must end optimal with
  // the objective `optimum`, any other must be refused with 5002.
  void expect_verdict(const Mat &q, const Vec &c, const Vec &lb, const Vec &ub, const Mat &rows,
                      const std::string &sense, const Vec &rhs, bool convex, double optimum) {
    for (const Setting &s : kSettings) {
      SCOPED_TRACE(::testing::Message() << s.threads << " threads, presolve " << s.presolve);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, test_threads(s.threads)), 0);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, s.presolve), 0);
      ZLVlp lp = load(q, c, lb, ub, rows, sense, rhs);
      ASSERT_NE(lp, nullptr);
      const int rc = ZLVbaropt(fx.env, lp);
      if (convex) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
        double value = 0.0;
        EXPECT_EQ(ZLVgetobjval(fx.env, lp, &value), 0);
        EXPECT_NEAR(value, optimum, 1e-6 * (1.0 + std::fabs(optimum)));
      } else {
        EXPECT_EQ(rc, ZLV_ERR_Q_NOT_PSD);
      }
      ZLVfreeprob(fx.env, &lp);
    }
  }
};

struct ConvexityCase {
  std::string what;
  Mat q;
  bool convex;
};

// Each Q in a box [-2, 2] with an inactive row and the costs c = -Q x* for
// an x* inside: a convex Q has its least value -1/2 x*ᵀQx* there.
TEST_F(QpConvexity, SingularSemidefiniteQIsSolvedAndIndefiniteRefused) {
  std::vector<ConvexityCase> cases;
  for (double scale : {1e-6, 1.0, 1e6}) {
    const std::string at = " at scale " + std::to_string(scale);
    cases.push_back({"rank 1 of 3" + at, gram(1, 3, 1, scale), true});
    cases.push_back({"rank 5 of 8" + at, gram(2, 8, 5, scale), true});
    cases.push_back({"rank 10 of 20" + at, gram(3, 20, 10, scale), true});
    cases.push_back({"rank 39 of 40" + at, gram(4, 40, 39, scale), true});
    cases.push_back({"rank 6 of 12, duplicate and empty columns" + at,
                     gram(5, 12, 6, scale, 7, 3), true});
    // A column 1e-6 of the others' size: its diagonal is 1e-12 of theirs.
    Mat small = gram(10, 9, 4, scale, -1, 2, 1e-6);
    cases.push_back({"rank 4 of 9, one column small" + at, small, true});
    // Its entry beside column 0 then made larger than sqrt(q_22·q_00).
    small[2][0] = small[0][2] = 1e-3 * small[0][0];
    cases.push_back({"a small diagonal below its column's entry" + at, small, false});
    cases.push_back({"eigenvalues 0 (5 of 16)" + at, spectral(6, eigenvalues(16, 5, 0.0), scale),
                     true});
    cases.push_back({"eigenvalue -1e-8 beside zeros" + at,
                     spectral(7, eigenvalues(16, 5, -1e-8), scale), false});
    cases.push_back({"eigenvalue -1e-6" + at, spectral(8, eigenvalues(30, 1, -1e-6), scale),
                     false});
    cases.push_back({"eigenvalue -1e-3" + at, spectral(9, eigenvalues(6, 1, -1e-3), scale),
                     false});
  }
  for (const ConvexityCase &k : cases) {
    SCOPED_TRACE(k.what);
    const int n = static_cast<int>(k.q.size());
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Vec x(n), c(n, 0.0);
    for (double &v : x) v = u(rng);
    double optimum = 0.0;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) c[i] -= k.q[i][j] * x[j];
      optimum += 0.5 * c[i] * x[i];
    }
    expect_verdict(k.q, c, Vec(n, -2.0), Vec(n, 2.0), {Vec(n, 1.0)}, "L", {3.0 * n}, k.convex,
                   optimum);
  }
}

// The random convex QP in which the factor first met that small pivot: its
// one row and its bounds, with the optimum its KKT point has.
TEST_F(QpConvexity, ModelWithASmallPivotReachesItsOptimum) {
  constexpr double kInf = ZLV_INFBOUND;
  const Vec c = {-0x1.48dfcdceb1654p+4, -0x1.8658d603cdf01p+4, 0x1.471ba9cf2c543p+3,
                 -0x1.4eea927b88399p+5, 0x1.0212cdc990817p+2, 0x1.a6ec8db8043c1p+4,
                 -0x1.f5330dce3a5b3p-1, 0x1.359026db8b095p+4};
  const Vec lb = {-kInf, 0x1.35e1a84d74948p+1, -0x1.2db7c164fb2f4p+0, -kInf,
                  -0x1.a91db1b91eebp+1, -0x1.d7401c391467cp-2, -0x1.10644d991ec55p+2, -kInf};
  const Vec ub = {kInf, 0x1.1a914395790bcp+2, 0x1.a8e9449086b95p+1, 0x1.35ed1ed1ce5f4p+2,
                  -0x1.668a148e62f22p+0, 0x1.dfbbacfb831ep-3, -0x1.2ff4ddd8d955cp+0,
                  0x1.b889685f91edcp+1};
  const Mat row = {{0.0, 0x1.c7e52d2bce65ap-2, 0.0, -4.0, 0.0, -1.0, -2.0, 0.0}};
  expect_verdict(kSmallPivotQ, c, lb, ub, row, "E", {-0x1.026f2e9352f44p+4}, true,
                 -175.74453408480807);
}

}  // namespace
