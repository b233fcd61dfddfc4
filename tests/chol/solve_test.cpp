// The numeric factorization of the normal matrix A·D·Aᵀ + D_r and the
// solves with it: residuals on the netlib matrices on one and several
// threads, the scaling of D, dropped rows, the pivot statistics and the
// normalisation of the right-hand side.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "chol_fixture.h"
#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// A barrier problem with its factor, scaling D and drop flags.
struct NormalSystem {
  TestBarrier &tb;
  CholFactor *factor = nullptr;
  std::vector<int> perm, inverse, drop;
  std::vector<double> scaling;
  RowPermutation order{};
  BarrierIterState state{};
  BarrierObject object{};

  explicit NormalSystem(TestBarrier &b) : tb(b) {
    int n = tb.dimension();
    perm.resize(static_cast<size_t>(n));
    inverse.resize(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    std::iota(inverse.begin(), inverse.end(), 0);
    order = {perm.data(), inverse.data()};
    drop.assign(static_cast<size_t>(n + tb.problem.cols), 0);
    scaling.assign(static_cast<size_t>(tb.problem.cols + tb.problem.rows), 1.0);
    state.scaling = scaling.data();
    state.row_mark = drop.data();
    object = {&tb.problem, nullptr, &state, &order, nullptr, tb.dense_or_null(), nullptr};
  }
  ~NormalSystem() { cholfactor_free(&factor, tb.dimension()); }

  // The symbolic factorization for threads (the row copy refilled after).
  void analyse(ZLVenv env, int threads) {
    ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
    ASSERT_EQ(cholfactor_create(env, &factor, tb.dimension(), threads), 0);
    object.factor = factor;
    ASSERT_EQ(symbolic_factor_normal(env, &object), 0);
    tb.row_copy_build();
  }

  // M·x by the test's own loops over the columns; with absolute, |M|·x
  // from the magnitudes of A.
  std::vector<double> multiply(const std::vector<double> &x, bool absolute = false) const {
    const BarrierProblem &p = tb.problem;
    int m = p.rows, n = p.cols;
    auto coef = [&](int q) { return absolute ? std::fabs(p.matval[q]) : p.matval[q]; };
    std::vector<double> y(x.size(), 0.0);
    for (int i = 0; i < m; ++i) y[i] = scaling[n + i] * x[i];
    for (int c = 0; c < n; ++c) {
      double t = 0.0;
      for (int q = p.matbeg[c]; q < p.matbeg[c] + p.matcnt[c]; ++q) t += coef(q) * x[p.matind[q]];
      for (int q = p.matbeg[c]; q < p.matbeg[c] + p.matcnt[c]; ++q)
        y[p.matind[q]] += coef(q) * scaling[c] * t;
    }
    return y;
  }

  // ‖M·x - b‖∞ / (‖M‖∞·‖x‖∞ + ‖b‖∞).
  double relative_residual(const std::vector<double> &x, const std::vector<double> &b) const {
    std::vector<double> mx = multiply(x);
    std::vector<double> row_sums = multiply(std::vector<double>(x.size(), 1.0), true);
    double r = 0.0, mn = 0.0, xn = 0.0, bn = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
      r = std::max(r, std::fabs(mx[i] - b[i]));
      mn = std::max(mn, row_sums[i]);
      xn = std::max(xn, std::fabs(x[i]));
      bn = std::max(bn, std::fabs(b[i]));
    }
    return r / (mn * xn + bn);
  }
};

// Every netlib normal matrix in the fill-reducing order, D random positive
// over four decades: the solve's residual on 1, 2 and 4 threads, the same
// pivots and counts on each, and solutions equal up to summation order.
class NumericNetlib : public ::testing::TestWithParam<NetlibModel> {};

TEST_P(NumericNetlib, SolvesTheNormalEquationsOnAnyThreadCount) {
  const NetlibModel &m = GetParam();
  NETLIB_SKIP_UNLESS_RUNNABLE(m);
  DataEnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  SparseColumns a;
  ASSERT_NO_FATAL_FAILURE(netlib_columns(fx.env, m.name, &a));
  TestBarrier tb(a);
  ASSERT_NO_FATAL_FAILURE(order_rows(fx.env, tb));
  NormalSystem sys(tb);
  ASSERT_NO_FATAL_FAILURE(sys.analyse(fx.env, 4));
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (double &d : sys.scaling) d = std::pow(10.0, u(rng));
  int n = tb.dimension();
  std::vector<double> b(static_cast<size_t>(n));
  for (double &v : b) v = u(rng);
  std::vector<double> pivots1, x1;
  int negative1 = 0, tiny1 = 0;
  for (int threads : {1, 2, 4}) {
    std::string what = m.name + " on " + std::to_string(threads) + " threads";
    ASSERT_EQ(factor_workspace_create(fx.env, &tb.problem, sys.factor, threads), 0) << what;
    // The parallel substitutions too, however small the factor.
    sys.factor->workspace->solve_parallel_floor = 0.0;
    ASSERT_EQ(normal_matrix_factor(fx.env, &sys.object), 0) << what;
    std::vector<double> x(static_cast<size_t>(n));
    ASSERT_EQ(factor_solve(&sys.object, x.data(), b.data(), 0), 0) << what;
    EXPECT_LT(sys.relative_residual(x, b), 1e-10) << what;
    std::vector<double> pivots(sys.factor->pivots, sys.factor->pivots + n);
    if (threads == 1) {
      pivots1 = pivots;
      x1 = x;
      negative1 = sys.factor->negative_pivots;
      tiny1 = sys.factor->tiny_pivots;
      continue;
    }
    EXPECT_EQ(sys.factor->negative_pivots, negative1) << what;
    EXPECT_EQ(sys.factor->tiny_pivots, tiny1) << what;
    double xn = 0.0;
    for (double v : x1) xn = std::max(xn, std::fabs(v));
    for (int i = 0; i < n; ++i) {
      ASSERT_NEAR(pivots[i], pivots1[i], 1e-12 * std::fabs(pivots1[i])) << what << ": pivot " << i;
      ASSERT_NEAR(x[i], x1[i], 1e-9 * xn) << what << ": x " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, NumericNetlib, ::testing::ValuesIn(all_models()), test_name);

// m×m identity-like columns: column i has the one entry a in row i, so M is
// diagonal with entries a²·D[i] + D[n + i].
SparseColumns diagonal_columns(int m, double a) {
  SparseColumns s;
  s.rows = m;
  for (int i = 0; i < m; ++i) {
    s.index.push_back({i});
    s.value.push_back({a});
  }
  return s;
}

struct ScaleCase {
  const char *what;
  double largest;
  bool dense;
  double scale;
};

// The power of two D is scaled by: its largest entry is brought into
// [1, 1e15), and nothing is scaled with dense columns.
TEST(NormalMatrix, ScalesDByAPowerOfTwo) {
  const ScaleCase cases[] = {{"0.25", 0.25, false, 4.0},     {"0.3", 0.3, false, 2.0},
                             {"4e15", 4e15, false, 0.25},    {"1e15", 1e15, false, 1.0}, {"2e15", 2e15, false, 0.5},
                             {"1", 1.0, false, 1.0},         {"1e14", 1e14, false, 1.0},
                             {"dense 0.25", 0.25, true, 1.0}};
  for (const ScaleCase &c : cases) {
    SparseColumns a = diagonal_columns(3, 1.0);
    a.index.push_back({0, 1, 2});
    a.value.push_back({1.0, 1.0, 1.0});
    TestBarrier tb(a, c.dense ? std::vector<int>{3} : std::vector<int>{});
    NormalSystem sys(tb);
    for (double &d : sys.scaling) d = c.largest / 8;
    sys.scaling[4] = c.largest;
    if (c.dense) sys.scaling[3] = 1e20;  // a dense column's D does not count
    EXPECT_EQ(normal_matrix_scale(&sys.object), c.scale) << c.what;
  }
}

// The factor of a diagonal M on the whole path: D scaled and put back
// exactly, the pivots (of the scaled matrix), the pivot ratio of growing
// pivots, and the solve: b and 8·b give solutions exactly 8 apart, a zero
// right-hand side gives 0 without touching the factor.
TEST(NormalMatrix, FactorsAndSolvesADiagonalSystem) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  const int m = 6;
  TestBarrier tb(diagonal_columns(m, 2.0));
  NormalSystem sys(tb);
  ASSERT_NO_FATAL_FAILURE(sys.analyse(fx.env, 1));
  // D[i] = 2^(i - 12), largest 2^-7: D is scaled by 128, and the
  // diagonal M[i][i] = 4·D[i] grows with i.
  for (int i = 0; i < m; ++i) {
    sys.scaling[i] = std::ldexp(1.0, i - 12);
    sys.scaling[m + i] = 0.0;
  }
  std::vector<double> before = sys.scaling;
  ASSERT_EQ(normal_matrix_factor(fx.env, &sys.object), 0);
  EXPECT_EQ(sys.scaling, before);
  EXPECT_EQ(sys.factor->diagonal_scale, 128.0);
  // Rows come back renumbered: the pivots are those of the scaled diagonal
  // in some order, their ratio the largest over the smallest.
  std::vector<double> pivots(sys.factor->pivots, sys.factor->pivots + m);
  std::sort(pivots.begin(), pivots.end());
  for (int i = 0; i < m; ++i) EXPECT_EQ(pivots[i], 128.0 * 4.0 * std::ldexp(1.0, i - 12));
  EXPECT_EQ(sys.factor->pivot_ratio, 32.0);
  EXPECT_EQ(sys.factor->negative_pivots, 0);
  EXPECT_EQ(sys.factor->tiny_pivots, 0);

  std::vector<double> b{1.0, -3.0, 0.5, 7.0, 1e-3, 2.5}, b8(b), x(m), x8(m);
  for (double &v : b8) v *= 8.0;
  ASSERT_EQ(factor_solve(&sys.object, x.data(), b.data(), 0), 0);
  ASSERT_EQ(factor_solve(&sys.object, x8.data(), b8.data(), 0), 0);
  for (int i = 0; i < m; ++i) {
    EXPECT_EQ(x8[i], 8.0 * x[i]) << i;
    int row = 0;
    while (tb.matind[row] != i) ++row;  // the column whose entry is in row i
    EXPECT_DOUBLE_EQ(x[i], b[i] / (4.0 * sys.scaling[row])) << i;
  }

  // Below 1e-15 in sum the right-hand side counts as zero; the factor is
  // not read (its workspace is hidden).
  FactorWorkspace *ws = sys.factor->workspace;
  sys.factor->workspace = nullptr;
  std::vector<double> tiny(m, 1e-16), out(m, 5.0);
  EXPECT_EQ(factor_solve(&sys.object, out.data(), tiny.data(), 0), 0);
  sys.factor->workspace = ws;
  EXPECT_EQ(out, std::vector<double>(m, 0.0));
}

// Equality rows: an empty one gets the diagonal 1e-8 and is dropped when
// that is negligible beside the largest diagonal (pivot 0, solution 0); a
// row marked by the caller is dropped whatever its sense.
TEST(NormalMatrix, DropsNegligibleEqualityRows) {
  struct Case {
    const char *what;
    double d;         // D of the nonempty rows' columns
    bool dropped;     // the empty equality row
  } cases[] = {{"small diagonal", 1.0, false}, {"huge diagonal", 1e14, true}};
  for (const Case &c : cases) {
    EnvFixture fx;
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
    // Rows 0 and 1 hold columns with coefficient 1e3; row 2 is empty.
    SparseColumns a;
    a.rows = 3;
    a.index = {{0}, {1}};
    a.value = {{1e3}, {1e3}};
    TestBarrier tb(a);
    tb.sense[0] = 'L';
    tb.sense[1] = tb.sense[2] = 'E';
    NormalSystem sys(tb);
    ASSERT_NO_FATAL_FAILURE(sys.analyse(fx.env, 1));
    int empty = 0;
    while (empty < 3 && !(tb.rc_start[empty + 1] == tb.rc_start[empty])) ++empty;
    ASSERT_LT(empty, 3);
    int other = -1;
    for (int i = 0; i < 3; ++i)
      if (i != empty && tb.sense[i] == 'L') other = i;
    for (int j = 0; j < 2; ++j) sys.scaling[j] = c.d;
    for (int i = 0; i < 3; ++i) sys.scaling[2 + i] = 0.0;
    sys.drop[other] = 1;
    ASSERT_EQ(normal_matrix_factor(fx.env, &sys.object), 0) << c.what;
    EXPECT_EQ(sys.drop[empty], c.dropped ? 1 : 0) << c.what;
    EXPECT_EQ(sys.factor->pivots[other], 0.0) << c.what;
    double scale = sys.factor->diagonal_scale;
    EXPECT_EQ(sys.factor->pivots[empty], c.dropped ? 0.0 : 1e-8) << c.what;
    std::vector<double> b{1.0, 1.0, 1.0}, x(3);
    ASSERT_EQ(factor_solve(&sys.object, x.data(), b.data(), 0), 0) << c.what;
    EXPECT_EQ(x[other], 0.0) << c.what;
    EXPECT_DOUBLE_EQ(x[empty], c.dropped ? 0.0 : scale * 1e8) << c.what;
  }
}

// The pivot rule: slightly negative pivots are accepted silently, clearly
// negative ones counted and kept, those lost to cancellation made 0.
TEST(PivotRule, CountsNegativeAndTinyPivots) {
  struct Case {
    double p, x, pivot;
    int negative, tiny;
  } cases[] = {{-1e-9, 1.0, -1e-9, 0, 0},  {-1e-7, 1.0, -1e-7, 1, 0}, {1e-17, 1.0, 0.0, 0, 1},
               {-1e-17, 1.0, 0.0, 0, 1}, {3e-16, 1.0, 3e-16, 0, 0}, {2.0, 1.0, 2.0, 0, 0}};
  for (const Case &c : cases) {
    int negative = 0, tiny = 0;
    FactorThread r{};
    r.thread_count = 1;
    r.negative_count = &negative;
    r.tiny_count = &tiny;
    EXPECT_EQ(pivot_check(0, c.p, c.x, &r), c.pivot) << c.p;
    EXPECT_EQ(negative, c.negative) << c.p;
    EXPECT_EQ(tiny, c.tiny) << c.p;
  }
}

// Display level 2 prints the iteration's and the factorization's time
// after each factorization; lower levels print nothing.
TEST(NormalMatrix, PrintsTheTimingLineAtDisplayTwo) {
  for (int display : {1, 2}) {
    EnvFixture fx;
    TestBarrier tb(diagonal_columns(4, 1.0));
    NormalSystem sys(tb);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
    ASSERT_NO_FATAL_FAILURE(sys.analyse(fx.env, 1));
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, display), 0);
    MessageCollector results;
    results.listen(fx.env, MessageCollector::kResults);
    ASSERT_EQ(normal_matrix_factor(fx.env, &sys.object), 0);
    bool printed = results.text.find("s for iteration (") != std::string::npos &&
                   results.text.find(" Mflops for lin. solve)\n") != std::string::npos;
    EXPECT_EQ(printed, display == 2) << results.text;
  }
}

}  // namespace
