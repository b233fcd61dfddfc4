// Small LPs given with a dense constraint matrix, their loading through the
// public API, and the dense linear algebra the basis tests check the library
// with.
//
// The basis matrix of a head in API form (j a structural column, -1 - i the
// logical variable of row i) takes column j of A for a structural column and
// for row i the logical column of the library's internal form: +1 in row i
// for an 'L' or 'E' row, -1 for a 'G' row and for the range column of an 'R'
// row.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "dense_solve.h"

#include "test_support.h"
#include "zolva.h"

struct DenseLp {
  int objsen = 1;
  std::vector<double> obj;
  std::vector<std::vector<double>> rows;  // row by row
  std::vector<double> rhs;
  std::string sense;
  std::vector<double> lb, ub;
  std::vector<double> rngval;  // empty: no ranged rows

  int m() const { return static_cast<int>(rows.size()); }
  int n() const { return static_cast<int>(obj.size()); }
};

// A model from its rows, senses, right-hand sides, costs and bounds; rng
// gives the ranges of 'R' rows (empty: none).
inline DenseLp dense_model(std::vector<std::vector<double>> rows, std::string sense,
                           std::vector<double> rhs, std::vector<double> obj,
                           std::vector<double> lb, std::vector<double> ub,
                           std::vector<double> rng = {}) {
  DenseLp m;
  m.rows = std::move(rows);
  m.sense = std::move(sense);
  m.rhs = std::move(rhs);
  m.obj = std::move(obj);
  m.lb = std::move(lb);
  m.ub = std::move(ub);
  m.rngval = rng.empty() ? std::vector<double>(m.rows.size(), 0.0) : std::move(rng);
  return m;
}

// The same model, written as the regression tables of the search write
// theirs: objective sense first, then the columns, then the rows.
inline DenseLp dense_model_sensed(int objsen, std::vector<double> obj, std::vector<double> lb,
                                  std::vector<double> ub, std::vector<std::vector<double>> rows,
                                  std::string sense, std::vector<double> rhs,
                                  std::vector<double> rng = {}) {
  DenseLp p = dense_model(std::move(rows), std::move(sense), std::move(rhs), std::move(obj),
                          std::move(lb), std::move(ub), std::move(rng));
  p.objsen = objsen;
  return p;
}

// Copies p into lp (replacing its model); with names set, columns are named
// "c<j>" and rows "r<i>".
inline void load_dense(ZLVenv env, ZLVlp lp, const DenseLp &p, bool names = false) {
  const int m = p.m();
  const int n = p.n();
  std::vector<int> beg(n), cnt(n), ind;
  std::vector<double> val;
  for (int j = 0; j < n; ++j) {
    beg[j] = static_cast<int>(ind.size());
    for (int i = 0; i < m; ++i) {
      if (p.rows[i][j] == 0.0) continue;
      ind.push_back(i);
      val.push_back(p.rows[i][j]);
    }
    cnt[j] = static_cast<int>(ind.size()) - beg[j];
  }
  ind.push_back(0);  // room past the counts, so that an empty matrix has arrays
  val.push_back(0.0);
  std::vector<double> obj = p.obj, rhs = p.rhs, lb = p.lb, ub = p.ub, rng = p.rngval;
  std::string sense = p.sense;
  std::vector<std::string> cn, rn;
  std::vector<char *> cp, rp;
  for (int j = 0; names && j < n; ++j) cn.push_back(std::string(1, 'c').append(std::to_string(j)));
  for (int i = 0; names && i < m; ++i) rn.push_back(std::string(1, 'r').append(std::to_string(i)));
  for (std::string &s : cn) cp.push_back(s.data());
  for (std::string &s : rn) rp.push_back(s.data());
  ASSERT_EQ(ZLVcopylpwnames(env, lp, n, m, p.objsen, obj.data(), rhs.data(), sense.data(),
                            beg.data(), cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                            rng.empty() ? nullptr : rng.data(), names ? cp.data() : nullptr,
                            names ? rp.data() : nullptr),
            0);
}

namespace dense_lp {

using Matrix = std::vector<std::vector<double>>;

using ::DenseLp;

// Loads p into a new problem (null after a failed assertion).
inline ZLVlp load(ZLVenv env, const DenseLp &p, const char *name = "dense") {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, name);
  EXPECT_NE(lp, nullptr);
  if (lp) load_dense(env, lp, p);
  return lp;
}

// The column of variable k (API form) in the internal form of p.
inline std::vector<double> column(const DenseLp &p, int k) {
  std::vector<double> a(p.m(), 0.0);
  if (k >= 0) {
    for (int i = 0; i < p.m(); ++i) a[i] = p.rows[i][k];
  } else {
    const int i = -1 - k;
    a[i] = p.sense[i] == 'G' || p.sense[i] == 'R' ? -1.0 : 1.0;
  }
  return a;
}

// B with the columns of the head (m entries, API form), row by row.
inline Matrix basis(const DenseLp &p, const std::vector<int> &head) {
  const int m = p.m();
  Matrix b(m, std::vector<double>(m, 0.0));
  for (int c = 0; c < m; ++c) {
    const std::vector<double> a = column(p, head[c]);
    for (int i = 0; i < m; ++i) b[i][c] = a[i];
  }
  return b;
}

inline Matrix transpose(const Matrix &a) {
  Matrix t(a.empty() ? 0 : a[0].size(), std::vector<double>(a.size(), 0.0));
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a[i].size(); ++j) t[j][i] = a[i][j];
  return t;
}

inline std::vector<double> times(const Matrix &a, const std::vector<double> &x) {
  std::vector<double> y(a.size(), 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < x.size(); ++j) y[i] += a[i][j] * x[j];
  return y;
}

// x with a x = b by Gaussian elimination with partial pivoting (a square and
// regular).
inline std::vector<double> solve(Matrix a, std::vector<double> b) {
  std::vector<double> x;
  dense_solve(std::move(a), std::move(b), &x, 0.0);
  return x;
}

inline std::vector<double> unit(int n, int i) {
  std::vector<double> e(n, 0.0);
  e[i] = 1.0;
  return e;
}

// Four rows of every sense, entries of very different sizes (so that scaling
// has work to do), finite and infinite bounds; row 3 is ranged by `range`.
// With range 8 the optimal basis holds the logicals of the 'L', 'G' and 'R'
// rows, with 5000 two structural columns.
inline DenseLp mixed_lp(double range = 8.0) {
  DenseLp p;
  p.obj = {-3.0, -1.0, 2.0, -1.0, -0.5};
  p.rows = {{1000.0, 2.0, 0.0, 1.0, 0.001},
            {1.0, -1.0, 3.0, 0.0, 0.002},
            {0.01, 0.0, 1.0, -2.0, 0.0},
            {0.0, 4.0, 1.0, 1.0, 1.0}};
  p.rhs = {5000.0, 1.0, 0.5, 2.0};
  p.sense = "LGER";
  p.rngval = {0.0, 0.0, 0.0, range};
  p.lb = {0.0, -2.0, 0.0, 1.0, 0.0};
  p.ub = {4.0, 6.0, ZLV_INFBOUND, 5.0, 1000.0};
  return p;
}

// Test names of the scaling modes -1 (none), 0 and 1 as test parameters.
inline std::string scaling_name(const ::testing::TestParamInfo<int> &info) {
  return info.param < 0 ? std::string("Unscaled") : "Mode" + std::to_string(info.param);
}

// Largest absolute difference of two vectors of one length.
inline double max_diff(const std::vector<double> &a, const std::vector<double> &b) {
  double d = 0.0;
  for (size_t i = 0; i < a.size(); ++i) d = std::fmax(d, std::fabs(a[i] - b[i]));
  return d;
}

// A test with one environment (its error, warning and results messages
// collected, the display off, presolve off: the tests look at the basis and
// the certificates of the model as given) and one dense model loaded into a
// problem, which is freed after the test.
struct DenseLpTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors, warnings, results;
  ZLVlp lp = nullptr;
  DenseLp p;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    errors.listen(env(), MessageCollector::kError);
    warnings.listen(env(), MessageCollector::kWarning);
    results.listen(env(), MessageCollector::kResults);
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  }
  void TearDown() override { ZLVfreeprob(env(), &lp); }
  void load_model(const DenseLp &model) {
    ZLVfreeprob(env(), &lp);
    p = model;
    lp = load(env(), p);
    ASSERT_NE(lp, nullptr);
  }
};

}  // namespace dense_lp
