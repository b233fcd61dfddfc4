// The basis-inverse API checked against dense linear algebra: after an
// optimal solve, B times a column of B^-1 is a unit column, rows of B^-1 and
// of B^-1 A, FTRAN and BTRAN agree with dense solves, and the basis head and
// positions name the same basis; on a small model with and without scaling
// and on a netlib model.  Then the Farkas proof of an infeasible LP, the ray
// of an unbounded one, pricing weights, the partial base, and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "simplex/simplex.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using dense_lp::DenseLp;
using dense_lp::Matrix;

constexpr double kInf = ZLV_INFBOUND;
constexpr double kTol = 1e-9;

DenseLp mixed() { return dense_lp::mixed_lp(); }

// The model held by a problem, read back through the query API.
DenseLp read_model(ZLVenv env, ZLVlp lp) {
  DenseLp p;
  const int m = ZLVgetnumrows(env, lp), n = ZLVgetnumcols(env, lp);
  p.objsen = ZLVgetobjsen(env, lp);
  p.obj.resize(n);
  p.lb.resize(n);
  p.ub.resize(n);
  p.rhs.resize(m);
  p.sense.assign(m, ' ');
  p.rngval.assign(m, 0.0);
  ZLVgetobj(env, lp, p.obj.data(), 0, n - 1);
  ZLVgetlb(env, lp, p.lb.data(), 0, n - 1);
  ZLVgetub(env, lp, p.ub.data(), 0, n - 1);
  ZLVgetrhs(env, lp, p.rhs.data(), 0, m - 1);
  ZLVgetsense(env, lp, p.sense.data(), 0, m - 1);
  if (p.sense.find('R') != std::string::npos) ZLVgetrngval(env, lp, p.rngval.data(), 0, m - 1);
  int nz = 0, surplus = 0;
  ZLVgetcols(env, lp, &nz, nullptr, nullptr, nullptr, 0, &surplus, 0, n - 1);
  std::vector<int> beg(n), ind(-surplus);
  std::vector<double> val(-surplus);
  EXPECT_EQ(ZLVgetcols(env, lp, &nz, beg.data(), ind.data(), val.data(), -surplus, &surplus, 0,
                       n - 1),
            0);
  p.rows.assign(m, std::vector<double>(n, 0.0));
  for (int j = 0; j < n; ++j) {
    const int end = j + 1 < n ? beg[j + 1] : nz;
    for (int k = beg[j]; k < end; ++k) p.rows[ind[k]][j] = val[k];
  }
  return p;
}

// Relative closeness for values of any size.
void expect_close(const std::vector<double> &got, const std::vector<double> &want,
                  const std::string &what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k], want[k], kTol * (1.0 + std::fabs(want[k]))) << what << " entry " << k;
  }
}

struct BinvTest : dense_lp::DenseLpTest {
  int m() { return p.m(); }
  int n() { return p.n(); }
  void load(const DenseLp &model) { load_model(model); }

  std::vector<int> head() {
    std::vector<int> h(m());
    EXPECT_EQ(ZLVgetbhead(env(), lp, h.data(), nullptr), 0);
    return h;
  }

  // Every identity of the API on the current optimal basis.
  void check_basis_identities() {
    const std::vector<int> h = head();
    const Matrix b = dense_lp::basis(p, h);
    const Matrix bt = dense_lp::transpose(b);
    std::vector<double> v(m()), w(n());
    for (int i = 0; i < m(); ++i) {
      ASSERT_EQ(ZLVbinvcol(env(), lp, i, v.data()), 0);
      expect_close(dense_lp::times(b, v), dense_lp::unit(m(), i), "B binvcol " + std::to_string(i));
      std::vector<double> col = v;
      ASSERT_EQ(ZLVbinvacol(env(), lp, -1 - i, v.data()), 0);
      expect_close(v, col, "binvacol of a logical " + std::to_string(i));
      ASSERT_EQ(ZLVbinvrow(env(), lp, i, v.data()), 0);
      expect_close(dense_lp::times(bt, v), dense_lp::unit(m(), i), "binvrow B " + std::to_string(i));
      ASSERT_EQ(ZLVbinvarow(env(), lp, i, w.data()), 0);
      std::vector<double> want(n(), 0.0);
      for (int j = 0; j < n(); ++j)
        for (int r = 0; r < m(); ++r) want[j] += v[r] * p.rows[r][j];
      expect_close(w, want, "binvarow " + std::to_string(i));
      if (h[i] >= 0) {
        EXPECT_EQ(w[h[i]], 1.0);
      }
      int position = -2;
      if (h[i] >= 0) {
        ASSERT_EQ(ZLVgetijrow(env(), lp, -1, h[i], &position), 0);
      } else {
        ASSERT_EQ(ZLVgetijrow(env(), lp, -1 - h[i], -1, &position), 0);
      }
      EXPECT_EQ(position, i);
    }
    std::vector<int> grad_head(m());
    for (int j = 0; j < n(); ++j) {
      ASSERT_EQ(ZLVbinvacol(env(), lp, j, v.data()), 0);
      expect_close(v, dense_lp::solve(b, dense_lp::column(p, j)), "binvacol " + std::to_string(j));
      std::vector<double> g(m());
      ASSERT_EQ(ZLVgetgrad(env(), lp, j, grad_head.data(), g.data()), 0);
      EXPECT_EQ(g, v);
      EXPECT_EQ(grad_head, h);
    }
    std::vector<double> x(m()), y(m());
    for (int i = 0; i < m(); ++i) x[i] = y[i] = 1.0 + 0.5 * i - 0.25 * i * i;
    const std::vector<double> xs = dense_lp::solve(b, x), ys = dense_lp::solve(bt, y);
    ASSERT_EQ(ZLVftran(env(), lp, x.data()), 0);
    ASSERT_EQ(ZLVbtran(env(), lp, y.data()), 0);
    expect_close(x, xs, "ftran");
    expect_close(y, ys, "btran");
    // The basic values of the head are those of the solution.
    std::vector<double> xb(m()), cols(n());
    ASSERT_EQ(ZLVgetbhead(env(), lp, nullptr, xb.data()), 0);
    ASSERT_EQ(ZLVgetx(env(), lp, cols.data(), 0, n() - 1), 0);
    for (int i = 0; i < m(); ++i) {
      if (h[i] >= 0) {
        EXPECT_NEAR(xb[i], cols[h[i]], kTol * (1.0 + std::fabs(cols[h[i]])));
      }
    }
    // Positions read one by one, in any order, give the head's entries exactly.
    std::vector<int> pos(m()), at(m());
    std::vector<double> xat(m());
    for (int i = 0; i < m(); ++i) pos[i] = m() - 1 - i;
    ASSERT_EQ(basis_head_entries(env(), lp, m(), pos.data(), at.data(), xat.data()), 0);
    for (int k = 0; k < m(); ++k) {
      EXPECT_EQ(at[k], h[pos[k]]) << "position " << pos[k];
      EXPECT_EQ(xat[k], xb[pos[k]]) << "position " << pos[k];
    }
  }
};

struct ScaledBinvTest : BinvTest, ::testing::WithParamInterface<int> {};

TEST_P(ScaledBinvTest, IdentitiesOfTheOptimalBasis) {
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, GetParam());
  // With the wide range the optimal basis holds the logicals of the 'L', the
  // 'G' and the 'R' row; with the narrow one two structural columns.
  for (double range : {8.0, 5000.0}) {
    SCOPED_TRACE(range);
    DenseLp model = mixed();
    model.rngval[3] = range;
    load(model);
    solve_to_optimum(env(), lp);
    EXPECT_EQ(lp_is_scaled(lp) != 0, GetParam() >= 0);
    check_basis_identities();
  }
  EXPECT_EQ(errors.text, "");
}

INSTANTIATE_TEST_SUITE_P(Scaling, ScaledBinvTest, ::testing::Values(-1, 0, 1),
                         dense_lp::scaling_name);

// The logical of a ranged row is its range column, -1 in B, whichever
// method ends the run: (a) a range of 0 over a fixed column, where the
// logical is the only basic variable; (b) a degenerate primal run that never
// needs the range column in the basis.  The slack is the range value there.
TEST_F(BinvTest, RangedRowLogicalIsItsRangeColumnInEveryMethod) {
  const DenseLp fixed_range =
      dense_model({{3}}, "R", {6}, {0}, {2}, {2}, {0});
  const DenseLp degenerate = dense_model(
      {{0, 524288.0}, {-40.0, 0}}, "RR", {622592.0, -0.08203125}, {-36864.0, -7.0},
      {0.001953125, 0.0}, {0.001953125, kInf}, {-49152.0, 0.00390625});
  struct Case {
    const char *name;
    const DenseLp &model;
    int row;
    double slack;
  } cases[] = {{"range 0", fixed_range, 0, 0.0}, {"degenerate", degenerate, 1, 0.00390625}};
  for (const Case &c : cases) {
    for (int method : {1, 2}) {  // primal, dual
      SCOPED_TRACE(std::string(c.name) + (method == 1 ? " primal" : " dual"));
      ZLVsetintparam(env(), ZLV_PARAM_SCALING, -1);
      load(c.model);
      ASSERT_EQ(method == 1 ? ZLVprimopt(env(), lp) : ZLVdualopt(env(), lp), 0);
      ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
      std::vector<int> cs(n()), rs(m());
      ASSERT_EQ(ZLVgetbase(env(), lp, cs.data(), rs.data()), 0);
      EXPECT_EQ(rs[c.row], 1);
      std::vector<double> v(m());
      int position = -1;
      ASSERT_EQ(ZLVgetijrow(env(), lp, c.row, -1, &position), 0);
      ASSERT_EQ(ZLVbinvcol(env(), lp, c.row, v.data()), 0);
      EXPECT_EQ(v[position], -1.0);
      double slack = -1.0;
      ASSERT_EQ(ZLVgetslack(env(), lp, &slack, c.row, c.row), 0);
      EXPECT_EQ(slack, c.slack);
      check_basis_identities();
    }
  }
}

// Entries of B^-1 far below the factor's drop of 1e-13 are real when the
// rows of B w = e_i do not hold without them: a power-of-two 5 x 5 basis
// whose column 2 holds -5.3e-15 against a basis entry of -8.2e11 (without
// it, B times the column missed e_2 by 4.4e-3).
TEST_F(BinvTest, TinyRealEntriesOfTheInverseAreKept) {
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, -1);
  std::vector<std::vector<double>> rows(5, std::vector<double>(5, 0.0));
  const int beg[] = {0, 3, 6, 8, 11, 13};
  const int ind[] = {0, 1, 3, 0, 2, 3, 2, 4, 0, 2, 3, 1, 4};
  const double val[] = {-137438953472.0, -0.5, 3.0, 234881024.0, -268435456.0, 0.00341796875,
                        -824633720832.0, 80.0, -10.0, -24.0, -1.7462298274040222e-10, -0.375, 2.0};
  for (int j = 0; j < 5; ++j)
    for (int k = beg[j]; k < beg[j + 1]; ++k) rows[ind[k]][j] = val[k];
  load(dense_model(rows, "RLREL",
                             {-21495808.0, -0.0001373291015625, -50331648.0, 0.000244140625,
                              0.0015869140625},
                             {1310720.0, -768.0, 131072.0, 0.000274658203125, 524288.0},
                             std::vector<double>(5, 0.0), std::vector<double>(5, kInf),
                             {3670016.0, 0.0, 4194304.0, 0.0, 0.0}));
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(head(), (std::vector<int>{4, 1, 2, 0, 3}));
  std::vector<double> v(m());
  ASSERT_EQ(ZLVbinvcol(env(), lp, 2, v.data()), 0);
  EXPECT_NEAR(v[2], -5.315352045427258e-15, 1e-9 * 5.3e-15);
  // Every row of B w = e_i holds to rounding of its terms.
  const Matrix b = dense_lp::basis(p, head());
  for (int i = 0; i < m(); ++i) {
    ASSERT_EQ(ZLVbinvcol(env(), lp, i, v.data()), 0);
    for (int r = 0; r < m(); ++r) {
      double miss = r == i ? -1.0 : 0.0, terms = r == i ? 1.0 : 0.0;
      for (int k = 0; k < m(); ++k) {
        miss += b[r][k] * v[k];
        terms += std::fabs(b[r][k] * v[k]);
      }
      EXPECT_LE(std::fabs(miss), 1e-12 * terms) << "column " << i << ", row " << r;
    }
  }
}

TEST_F(BinvTest, IdentitiesOnANetlibModel) {
  const std::string file = shared_data_dir() + "/netlib/afiro.mps.gz";
  if (shared_data_dir().empty() || !std::ifstream(file))
    GTEST_SKIP() << "the netlib set is absent (set ZOLVA_DATA to the data folder)";
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "afiro");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0);
  p = read_model(env(), lp);
  solve_to_optimum(env(), lp);
  EXPECT_TRUE(lp_is_scaled(lp));
  check_basis_identities();
}

TEST_F(BinvTest, Errors) {
  load(mixed());
  std::vector<double> v(8);
  std::vector<int> h(8);
  int position = 5;
  const std::vector<ApiCall> unsolved = {
      {"bhead", 0, [&] { return ZLVgetbhead(env(), lp, h.data(), v.data()); },
       ZLV_ERR_NO_SOLUTION},
      {"head entries", 0,
       [&] { return basis_head_entries(env(), lp, 1, &position, h.data(), v.data()); },
       ZLV_ERR_NO_SOLUTION},
      {"binvcol", 0, [&] { return ZLVbinvcol(env(), lp, 0, v.data()); },
       ZLV_ERR_NO_LU_FACTORIZATION_EXISTS},
      {"ftran", 0, [&] { return ZLVftran(env(), lp, v.data()); },
       ZLV_ERR_NO_LU_FACTORIZATION_EXISTS},
      {"grad", 0, [&] { return ZLVgetgrad(env(), lp, 0, nullptr, v.data()); },
       ZLV_ERR_NO_LU_FACTORIZATION_EXISTS},
      {"ijrow", 0, [&] { return ZLVgetijrow(env(), lp, 0, -1, &position); },
       ZLV_ERR_NO_SOLUTION},
      {"ray", 0, [&] { return ZLVgetray(env(), lp, v.data()); },
       ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED},
      {"farkas", 0, [&] { return ZLVdualfarkas(env(), lp, v.data(), nullptr); },
       ZLV_ERR_DUAL_UNBOUNDED_SOLUTION_REQUIRED},
  };
  for (const ApiCall &c : unsolved) EXPECT_EQ(c.call(), c.expected) << c.what;
  EXPECT_EQ(position, -1) << "set before the checks";
  EXPECT_EQ(ZLVgetgrad(env(), lp, 0, nullptr, nullptr), 0);

  solve_to_optimum(env(), lp);
  EXPECT_EQ(ZLVgetbhead(env(), lp, nullptr, nullptr), 0);
  const std::vector<ApiCall> solved = {
      {"binvrow m", 0, [&] { return ZLVbinvrow(env(), lp, 4, v.data()); }, ZLV_ERR_INDEX_RANGE},
      {"head entries m", 0,
       [&] {
         const int pos[2] = {0, 4};
         return basis_head_entries(env(), lp, 2, pos, h.data(), v.data());
       },
       ZLV_ERR_INDEX_RANGE},
      {"binvcol -1", 0, [&] { return ZLVbinvcol(env(), lp, -1, v.data()); }, ZLV_ERR_INDEX_RANGE},
      {"binvacol n", 0, [&] { return ZLVbinvacol(env(), lp, 5, v.data()); }, ZLV_ERR_INDEX_RANGE},
      {"binvacol -m-1", 0, [&] { return ZLVbinvacol(env(), lp, -5, v.data()); },
       ZLV_ERR_INDEX_RANGE},
      {"binvarow -1", 0, [&] { return ZLVbinvarow(env(), lp, -1, v.data()); },
       ZLV_ERR_INDEX_RANGE},
      {"grad n", 0, [&] { return ZLVgetgrad(env(), lp, 5, h.data(), v.data()); },
       ZLV_ERR_INDEX_RANGE},
      {"binvrow null", 0, [&] { return ZLVbinvrow(env(), lp, 0, nullptr); },
       ZLV_ERR_NULL_POINTER},
      {"ijrow both", 0, [&] { return ZLVgetijrow(env(), lp, 0, 0, &position); },
       ZLV_ERR_INDEX_RANGE},
      {"ijrow j = n", 0, [&] { return ZLVgetijrow(env(), lp, -1, 5, &position); },
       ZLV_ERR_INDEX_RANGE},
      {"ijrow i = m", 0, [&] { return ZLVgetijrow(env(), lp, 4, -1, &position); },
       ZLV_ERR_INDEX_RANGE},
      {"ray null", 0, [&] { return ZLVgetray(env(), lp, nullptr); }, ZLV_ERR_NULL_POINTER},
      {"ray optimal", 0, [&] { return ZLVgetray(env(), lp, v.data()); },
       ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED},
      {"farkas optimal", 0, [&] { return ZLVdualfarkas(env(), lp, nullptr, nullptr); },
       ZLV_ERR_DUAL_UNBOUNDED_SOLUTION_REQUIRED},
  };
  for (const ApiCall &c : solved) EXPECT_EQ(c.call(), c.expected) << c.what;
  errors.text.clear();
  ZLVbinvrow(env(), lp, 4, v.data());
  EXPECT_NE(errors.text.find("ZLVbinvrow: 'end' value 4 is greater than 3"), std::string::npos)
      << errors.text;
  // A nonbasic column has no position.
  const std::vector<int> hd = head();
  for (int j = 0; j < n(); ++j) {
    bool basic = false;
    for (int k : hd) basic = basic || k == j;
    if (basic) continue;
    EXPECT_EQ(ZLVgetijrow(env(), lp, -1, j, &position), ZLV_ERR_INDEX_CORRESPOND_BASIC_VARIABLE);
    EXPECT_EQ(position, -1);
  }
}

TEST_F(BinvTest, FarkasAfterAPrimalRun) {
  load(mixed());
  if (ZLVprimopt(env(), lp) == ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD) {
    GTEST_SKIP() << "the primal simplex is not available (ZLVprimopt reports 1292)";
  }
  EXPECT_EQ(ZLVdualfarkas(env(), lp, nullptr, nullptr), ZLV_ERR_DUAL_UNBOUNDED_SOLUTION_REQUIRED);
}

// x0 + 2 x1 <= 2 and 3 x0 + x1 >= 9 with x0 in [0, 1]: x1 would have to be at
// least 6 and at most 1.  scale multiplies the second row and x1's column.
DenseLp infeasible(double scale) {
  DenseLp p;
  p.obj = {1.0, 1.0};
  p.rows = {{1.0, 2.0 * scale}, {3.0 * scale, scale * scale}};
  p.rhs = {2.0, 9.0 * scale};
  p.sense = "LG";
  p.lb = {0.0, 0.0};
  p.ub = {1.0, 10.0 / scale};
  return p;
}

TEST_F(BinvTest, FarkasProofCertifiesInfeasibility) {
  for (double scale : {1.0, 1000.0}) {
    load(infeasible(scale));
    ASSERT_EQ(ZLVdualopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetmethod(env(), lp), 2);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_UNBOUNDED) << "the dual is unbounded";
    std::vector<double> y(2);
    double proof = 0.0;
    results.text.clear();
    ASSERT_EQ(ZLVdualfarkas(env(), lp, y.data(), &proof), 0);
    EXPECT_NE(results.text.find("proof "), std::string::npos);
    EXPECT_LE(y[0], 0.0);
    EXPECT_GE(y[1], 0.0);
    // y'A x >= y'b for every x that satisfies the rows; the bounds keep y'A x
    // below y'b, so no x satisfies them.
    double yb = 0.0, most = 0.0;
    for (int i = 0; i < 2; ++i) yb += y[i] * p.rhs[i];
    for (int j = 0; j < 2; ++j) {
      const double t = y[0] * p.rows[0][j] + y[1] * p.rows[1][j];
      most += t > 0.0 ? t * p.ub[j] : t * p.lb[j];
    }
    EXPECT_GT(yb - most, 1e-6) << "scale " << scale;
    EXPECT_NEAR(proof, yb - most, 1e-9 * (1.0 + std::fabs(yb))) << "scale " << scale;
    EXPECT_EQ(ZLVdualfarkas(env(), lp, nullptr, nullptr), 0);
  }
}

// min -x0 - 2 x1 with x0 - x1 <= 1 and -x0 + 2 x1 >= -2, x >= 0: unbounded
// along (1, 1).  scale multiplies the first row.
DenseLp unbounded(double scale) {
  DenseLp p;
  p.obj = {-1.0, -2.0};
  p.rows = {{scale, -scale}, {-1.0, 2.0}};
  p.rhs = {scale, -2.0};
  p.sense = "LG";
  p.lb = {0.0, 0.0};
  p.ub = {kInf, kInf};
  return p;
}

// Solves lp by the method (2 dual, 1 primal); false when the method is not
// available.
bool solve_by(ZLVenv env, ZLVlp lp, int method) {
  const int status = method == 2 ? ZLVdualopt(env, lp) : ZLVprimopt(env, lp);
  if (status == ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD) return false;
  EXPECT_EQ(status, 0);
  return true;
}

// min 13 x0 - 67 x1 - 51 x2 - 9 x3 + 79 x4 with 16 x2 - 8 x3 = 0 and
// 2 x1 = 2, x0 free, x1 fixed at 1, x2 >= 0, x3 >= -3, x4 >= -1: unbounded
// along (-1, 0, 0, 0, 0) and (0, 0, 1, 2, 0), never moving x1.
DenseLp unbounded_with_fixed_column() {
  DenseLp p;
  p.obj = {13.0, -67.0, -51.0, -9.0, 79.0};
  p.rows = {{0.0, 0.0, 16.0, -8.0, 0.0}, {0.0, 2.0, 0.0, 0.0, 0.0}};
  p.rhs = {0.0, 2.0};
  p.sense = "EE";
  p.lb = {-kInf, 1.0, 0.0, -3.0, -1.0};
  p.ub = {kInf, 1.0, kInf, kInf, kInf};
  return p;
}

struct RayTest : BinvTest, ::testing::WithParamInterface<int> {
  // Along z every row keeps its sense (an equality row 0), every finite
  // bound holds (a fixed column stays), and the objective falls.
  void expect_ray(const std::vector<double> &z, const std::string &what) {
    for (int i = 0; i < m(); ++i) {
      double az = 0.0, terms = 0.0;
      for (int j = 0; j < n(); ++j) {
        az += p.rows[i][j] * z[j];
        terms += std::fabs(p.rows[i][j] * z[j]);
      }
      const double room = 1e-12 * (1.0 + terms);
      if (p.sense[i] != 'G') {
        EXPECT_LE(az, room) << what << ", row " << i;
      }
      if (p.sense[i] != 'L') {
        EXPECT_GE(az, -room) << what << ", row " << i;
      }
    }
    double cz = 0.0;
    for (int j = 0; j < n(); ++j) {
      if (p.lb[j] > -kInf) {
        EXPECT_GE(z[j], 0.0) << what << ", column " << j;
      }
      if (p.ub[j] < kInf) {
        EXPECT_LE(z[j], 0.0) << what << ", column " << j;
      }
      cz += p.obj[j] * z[j];
    }
    EXPECT_LT(p.objsen * cz, -1e-9) << what;
  }
};

TEST_P(RayTest, RayLowersTheObjectiveWithoutEnd) {
  const int method = GetParam();
  for (double scale : {1.0, 1000.0}) {
    load(unbounded(scale));
    if (!solve_by(env(), lp, method)) {
      GTEST_SKIP() << "the primal simplex is not available (ZLVprimopt reports 1292)";
    }
    // The dual simplex sees an infeasible dual, the primal an unbounded primal.
    ASSERT_EQ(ZLVgetstat(env(), lp), method == 2 ? ZLV_STAT_INFEASIBLE : ZLV_STAT_UNBOUNDED);
    std::vector<double> z(2);
    ASSERT_EQ(ZLVgetray(env(), lp, z.data()), 0);
    expect_ray(z, "scale " + std::to_string(scale));
  }
}

// The dual simplex's direction once held the fixed column's value, 1, in
// its entry: (-1, 1, 1, 2, 0) broke the row 2 x1 = 2.
TEST_P(RayTest, RayKeepsEqualityRowsAndFixedColumns) {
  load(unbounded_with_fixed_column());
  if (!solve_by(env(), lp, GetParam())) {
    GTEST_SKIP() << "the primal simplex is not available (ZLVprimopt reports 1292)";
  }
  ASSERT_EQ(ZLVgetstat(env(), lp), GetParam() == 2 ? ZLV_STAT_INFEASIBLE : ZLV_STAT_UNBOUNDED);
  std::vector<double> z(5);
  ASSERT_EQ(ZLVgetray(env(), lp, z.data()), 0);
  EXPECT_EQ(z[1], 0.0);
  expect_ray(z, "fixed column");
}

INSTANTIATE_TEST_SUITE_P(Method, RayTest, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return std::string(info.param == 2 ? "Dual" : "Primal");
                         });

TEST_F(BinvTest, PricingWeights) {
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, -1);
  load(mixed());
  solve_to_optimum(env(), lp);
  EXPECT_EQ(ZLVgetweight(env(), lp, -1, nullptr, nullptr, nullptr, nullptr, 2),
            ZLV_ERR_BAD_ARGUMENT);
  for (int mode : {1, 2, 7}) {
    warnings.text.clear();
    EXPECT_EQ(ZLVgetweight(env(), lp, 0, nullptr, nullptr, nullptr, nullptr, mode), 0);
    EXPECT_EQ(warnings.text, "Warning:  No weights computed.\n");
  }
  const int begin[] = {0, 1};
  const int ind[] = {0};
  const double val[] = {1.0};
  double weight = 0.0;
  EXPECT_EQ(ZLVgetweight(env(), lp, 1, begin, ind, val, &weight, 1),
            ZLV_ERR_INCORRECT_USAGE_PRICING_INDICATOR);

  // Two vectors over the structural columns, one with a slack entry (internal
  // column index 7: the slack of row 0).
  const int beg[] = {0, 3, 6};
  const int cols[] = {0, 1, 3, 2, 4, 7};
  const double vals[] = {1.0, -2.0, 0.5, 3.0, 1.0, 2.0};
  const std::vector<int> h = head();
  const Matrix bt = dense_lp::transpose(dense_lp::basis(p, h));
  double w2[2], w3[2];
  ASSERT_EQ(ZLVgetweight(env(), lp, 2, beg, cols, vals, w2, 2), 0);
  ASSERT_EQ(ZLVgetweight(env(), lp, 2, beg, cols, vals, w3, 3), 0);
  std::vector<int> cstat(n()), rstat(m());
  ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), rstat.data()), 0);
  for (int t = 0; t < 2; ++t) {
    std::vector<double> v(n(), 0.0), vb(m(), 0.0);
    double slack_part = 0.0;
    for (int k = beg[t]; k < beg[t + 1]; ++k) {
      if (cols[k] < n()) {
        v[cols[k]] = vals[k];
      } else {
        slack_part += vals[k] * vals[k];
      }
    }
    for (int i = 0; i < m(); ++i) {
      if (h[i] >= 0) vb[i] = v[h[i]];
    }
    const std::vector<double> y = dense_lp::solve(bt, vb);
    double yy = 0.0;
    for (double e : y) yy += e * e;
    EXPECT_NEAR(w2[t], 1.0 + yy, 1e-9) << "mode 2 vector " << t;
    // The nonbasic columns and logicals, the fixed ones left out.
    double uu = 0.0;
    for (int j = 0; j < n(); ++j) {
      if (cstat[j] == 1 || p.ub[j] - p.lb[j] < 1e-10) continue;
      double u = v[j];
      for (int i = 0; i < m(); ++i) u -= y[i] * p.rows[i][j];
      uu += u * u;
    }
    for (int i = 0; i < m(); ++i) {
      if (rstat[i] == 1 || p.sense[i] == 'E') continue;  // an 'E' row's logical is fixed
      const double u = y[i] * dense_lp::column(p, -1 - i)[i];
      uu += u * u;
    }
    EXPECT_NEAR(w3[t], 2.0 + slack_part + yy + uu, 1e-9) << "mode 3 vector " << t;
  }
}

TEST_F(BinvTest, PartialBaseAndOffset) {
  DenseLp model;
  model.obj = {1.0, 1.0, 1.0, 1.0};
  model.rows = {{1.0, 1.0, 1.0, 1.0}, {1.0, -1.0, 0.0, 0.0}};
  model.rhs = {4.0, 0.0};
  model.sense = "LE";
  model.lb = {0.0, -kInf, -kInf, 1.0};
  model.ub = {5.0, kInf, 3.0, 2.0};
  load(model);
  double offset = -1.0;
  ASSERT_EQ(ZLVgetobjoffset(env(), lp, &offset), 0);
  EXPECT_EQ(offset, 0.0);
  EXPECT_EQ(ZLVgetobjoffset(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);

  ASSERT_EQ(ZLVcopypartialbase(env(), lp, 0, nullptr, nullptr, 0, nullptr, nullptr), 0);
  std::vector<int> cstat(4), rstat(2);
  ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), rstat.data()), 0);
  EXPECT_EQ(cstat, (std::vector<int>{0, 3, 2, 0}));
  EXPECT_EQ(rstat, (std::vector<int>{1, 1}));

  const int ci[] = {1, 3}, cs[] = {1, 2}, ri[] = {1}, rs[] = {0};
  ASSERT_EQ(ZLVcopypartialbase(env(), lp, 2, ci, cs, 1, ri, rs), 0);
  ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), rstat.data()), 0);
  EXPECT_EQ(cstat, (std::vector<int>{0, 1, 2, 2}));
  EXPECT_EQ(rstat, (std::vector<int>{1, 0}));

  const int bad_col[] = {4}, bad_row[] = {-1}, bad_status[] = {7};
  for (int check : {0, 1}) {
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, check);
    EXPECT_EQ(ZLVcopypartialbase(env(), lp, 1, bad_col, cs, 0, nullptr, nullptr),
              ZLV_ERR_COL_INDEX_RANGE);
    EXPECT_EQ(ZLVcopypartialbase(env(), lp, 0, nullptr, nullptr, 1, bad_row, rs),
              ZLV_ERR_ROW_INDEX_RANGE);
  }
  EXPECT_EQ(ZLVcopypartialbase(env(), lp, 1, ci, bad_status, 0, nullptr, nullptr),
            ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION);
  EXPECT_EQ(ZLVcopypartialbase(env(), lp, -1, ci, cs, 0, nullptr, nullptr),
            ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVcopypartialbase(env(), lp, 1, nullptr, cs, 0, nullptr, nullptr),
            ZLV_ERR_NULL_POINTER);
}

}  // namespace
