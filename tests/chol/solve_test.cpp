// The numeric factorization of the normal matrix A·D·Aᵀ + D_r and the
// solves with it: residuals on the netlib matrices on one and several
// threads, the augmented system of many dense columns against the whole
// matrix, the scaling of D, dropped rows, the pivot statistics and the
// normalisation of the right-hand side.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>

#include "chol_fixture.h"
#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "ipm/factor_controls.h"
#include "ipm/normal_factor.h"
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
    ASSERT_EQ(cholfactor_create(&factor, tb.dimension(), threads, factor_controls_of_run(env)), 0);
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
    const CholSource source = normal_matrix_source(&sys.object);
    ASSERT_EQ(factor_workspace_create(fx.env, &source, sys.factor, threads), 0) << what;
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

// The augmented system of a normal matrix with dense columns, checked by the
// test's own loops: K·[dy; xd] = [b; g] with K's rows i < m those of
// A_s·D·A_sᵀ + D_r plus A_d·xd, and its dense rows k those of
// a_kᵀ·dy - xd_k/D_k.  Eliminating xd leaves the whole normal matrix
// (A·D·Aᵀ + D_r)·dy = b + A_d·D_d·g, which the dense columns only split.
struct AugmentedSystem {
  const NormalSystem &sys;

  // K·z, or |K|·|z| with absolute.
  std::vector<double> multiply(const std::vector<double> &z, bool absolute) const {
    const BarrierProblem &p = sys.tb.problem;
    const DenseColumns &dc = sys.tb.dense;
    const std::vector<double> &d = sys.scaling;
    int m = p.rows, n = p.cols;
    auto mag = [absolute](double v) { return absolute ? std::fabs(v) : v; };
    std::vector<double> y(z.size(), 0.0);
    for (int i = 0; i < m; ++i) y[i] = d[n + i] * mag(z[i]);
    for (int c = 0; c < n; ++c) {
      if (p.dense_mark[c]) continue;
      double t = 0.0;
      for (int q = p.matbeg[c]; q < p.matbeg[c] + p.matcnt[c]; ++q) t += mag(p.matval[q]) * mag(z[p.matind[q]]);
      for (int q = p.matbeg[c]; q < p.matbeg[c] + p.matcnt[c]; ++q)
        y[p.matind[q]] += mag(p.matval[q]) * d[c] * t;
    }
    for (int k = 0; k < dc.count; ++k) {
      int c = dc.columns[k];
      double t = 0.0;
      for (int q = p.matbeg[c]; q < p.matbeg[c] + p.matcnt[c]; ++q) {
        y[p.matind[q]] += mag(p.matval[q]) * mag(z[m + k]);
        t += mag(p.matval[q]) * mag(z[p.matind[q]]);
      }
      y[m + k] = t + (absolute ? 1.0 : -1.0) * mag(z[m + k]) / d[c];
    }
    return y;
  }

  // The componentwise backward error: max |K·z - v|_i / (|K|·|z| + |v|)_i.
  double backward_error(const std::vector<double> &z, const std::vector<double> &v) const {
    std::vector<double> kz = multiply(z, false), size = multiply(z, true);
    double worst = 0.0;
    for (size_t i = 0; i < z.size(); ++i) {
      double scale = size[i] + std::fabs(v[i]);
      if (scale > 0.0) worst = std::max(worst, std::fabs(kz[i] - v[i]) / scale);
    }
    return worst;
  }

  // One step of refinement with the factor: z -= K⁻¹(K·z - v).
  void refine(std::vector<double> &z, const std::vector<double> &v) const {
    std::vector<double> r = multiply(z, false), correction(z.size());
    for (size_t i = 0; i < z.size(); ++i) r[i] -= v[i];
    ASSERT_EQ(factor_solve(const_cast<BarrierObject *>(&sys.object), correction.data(), r.data(), 0), 0);
    for (size_t i = 0; i < z.size(); ++i) z[i] -= correction[i];
  }
};

// A matrix most of whose rows lie only, or mostly, in long columns: rows
// 0..m/2 get one short column each, shared in pairs (so that the short
// columns alone leave the normal matrix singular), and long columns of 3 to
// m/2 entries cover every row.  With dependent, the last row (an equality
// row, as row 2) repeats row 2 in every column, so that the whole normal
// matrix is singular too.
SparseColumns mostly_dense_columns(unsigned seed, int m, int long_columns, bool dependent) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  std::vector<std::map<int, double>> columns;
  for (int i = 0; i + 1 < m / 2; i += 2) columns.push_back({{i, u(rng)}, {i + 1, -u(rng)}});
  std::uniform_int_distribution<int> length(3, m / 2);
  for (int k = 0; k < long_columns; ++k) {
    std::map<int, double> column{{k % m, u(rng)}};
    for (int want = length(rng); static_cast<int>(column.size()) < want;)
      column[static_cast<int>(rng() % m)] = rng() % 2 ? u(rng) : -u(rng);
    columns.push_back(column);
  }
  SparseColumns a;
  a.rows = m;
  for (std::map<int, double> &column : columns) {
    if (dependent) {
      column.erase(m - 1);
      if (column.count(2)) column[m - 1] = column[2];
    }
    a.index.emplace_back();
    a.value.emplace_back();
    for (const auto &[row, value] : column) {
      a.index.back().push_back(row);
      a.value.back().push_back(value);
    }
  }
  return a;
}

struct AugmentedCase {
  std::string name;  // a netlib model; "random" or "dependent" for mostly_dense_columns
  int threshold;     // columns of this length or more are dense
};

void PrintTo(const AugmentedCase &c, std::ostream *os) { *os << c.name << "_" << c.threshold; }

class AugmentedNetlib : public ::testing::TestWithParam<AugmentedCase> {};

// Dense columns only change how the normal equations are solved, however
// many there are.  With most columns dense the part of the normal matrix
// without them is singular (rows that only dense columns reach, rows that
// cancel), and D spread over twelve decades with the equality rows' D_r 0,
// as late in a barrier run: the factor's solve of a consistent system has a
// small backward error in every component, and three refinement steps with
// the same factor bring it to rounding (a row whose pivot came out 0 keeps
// its error however often it is refined).
TEST_P(AugmentedNetlib, SolvesTheWholeNormalEquations) {
  const AugmentedCase &c = GetParam();
  DataEnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  SparseColumns a;
  if (c.name == "random" || c.name == "dependent") {
    a = mostly_dense_columns(11, 60, 50, c.name == "dependent");
  } else {
    if (netlib_dir().empty()) GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA to the data folder)";
    ASSERT_NO_FATAL_FAILURE(netlib_columns(fx.env, c.name, &a));
  }
  std::vector<int> dense;
  for (int col = 0; col < static_cast<int>(a.index.size()); ++col)
    if (static_cast<int>(a.index[col].size()) >= c.threshold) dense.push_back(col);
  ASSERT_GE(dense.size(), 20u);
  TestBarrier tb(a, dense);
  ASSERT_NO_FATAL_FAILURE(order_rows(fx.env, tb));
  NormalSystem sys(tb);
  ASSERT_NO_FATAL_FAILURE(sys.analyse(fx.env, 2));
  const int m = tb.problem.rows, n = tb.problem.cols, k = tb.dense.count;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-6.0, 6.0), v(-1.0, 1.0);
  for (double &d : sys.scaling) d = std::pow(10.0, u(rng));
  for (int i = 0; i < m; ++i)
    if (tb.sense[i] == 'E') sys.scaling[n + i] = 0.0;
  // A right-hand side of the system (the rows of A may be dependent).
  std::vector<double> z_true(static_cast<size_t>(m + k));
  for (double &x : z_true) x = v(rng);
  AugmentedSystem aug{sys};
  const std::vector<double> b = aug.multiply(z_true, false);
  for (int threads : {1, 3}) {
    std::string what = ::testing::PrintToString(c) + " on " + std::to_string(threads) + " threads";
    const CholSource source = normal_matrix_source(&sys.object);
    ASSERT_EQ(factor_workspace_create(fx.env, &source, sys.factor, threads), 0) << what;
    ASSERT_EQ(normal_matrix_factor(fx.env, &sys.object), 0) << what;
    EXPECT_EQ(sys.factor->tiny_pivots, 0) << what;
    std::vector<double> z(b.size());
    ASSERT_EQ(factor_solve(&sys.object, z.data(), b.data(), 0), 0) << what;
    EXPECT_LT(aug.backward_error(z, b), 1e-3) << what;
    for (int step = 0; step < 3; ++step) ASSERT_NO_FATAL_FAILURE(aug.refine(z, b));
    EXPECT_LT(aug.backward_error(z, b), 1e-9) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, AugmentedNetlib,
                         ::testing::Values(AugmentedCase{"random", 3}, AugmentedCase{"dependent", 3},
                                           AugmentedCase{"blend", 3}, AugmentedCase{"sc50a", 3},
                                           AugmentedCase{"share1b", 3}, AugmentedCase{"share1b", 8},
                                           AugmentedCase{"adlittle", 4}),
                         [](const ::testing::TestParamInfo<AugmentedCase> &info) {
                           return info.param.name + "_" + std::to_string(info.param.threshold);
                         });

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
    sys.factor->controls.display = display;
    MessageCollector results;
    results.listen(fx.env, MessageCollector::kResults);
    ASSERT_EQ(normal_matrix_factor(fx.env, &sys.object), 0);
    bool printed = results.text.find("s for iteration (") != std::string::npos &&
                   results.text.find(" Mflops for lin. solve)\n") != std::string::npos;
    EXPECT_EQ(printed, display == 2) << results.text;
  }
}

}  // namespace
