// Elimination core of the LU factorization, driven over plain column arrays:
// singleton passes, Markowitz phase, dense kernel, assembly and the pivot
// growth test.  Correctness is checked through the solves (B x = a and
// yᵀ B = cᵀ) and through the structural invariants of the solve form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "column_arrays.h"
#include "env/error.h"
#include "factor/lu.h"
#include "factor/lu_elim.h"

namespace {

// A column-wise matrix; columns at or above first_slack are slacks.
struct Cols : ColumnArrays {
  int m = 0;
  std::vector<int32_t> slack_row;
  std::vector<double> slack_coef;
  int first_slack() const { return static_cast<int>(beg.size()); }
  LuMatrix view() const {
    LuMatrix a;
    a.nrows = m;
    a.first_internal = first_slack();
    a.first_slack = first_slack();
    a.beg = beg.data();
    a.cnt = cnt.data();
    a.ind = ind.data();
    a.val = val.data();
    a.slack_row = slack_row.data();
    a.slack_coef = slack_coef.data();
    return a;
  }
  // Entry (i, internal column j).
  double entry(int i, int j) const {
    if (j >= first_slack()) {
      int k = j - first_slack();
      return slack_row[k] == i ? slack_coef[k] : 0.0;
    }
    for (int t = beg[j]; t < beg[j] + cnt[j]; ++t)
      if (ind[t] == i) return val[t];
    return 0.0;
  }
};

// Dense matrix given row by row.
Cols from_dense(const std::vector<std::vector<double>> &rows) {
  Cols c;
  c.m = static_cast<int>(rows.size());
  int n = static_cast<int>(rows[0].size());
  for (int j = 0; j < n; ++j) {
    std::vector<std::pair<int, double>> e;
    for (int i = 0; i < c.m; ++i)
      if (rows[i][j] != 0.0) e.push_back({i, rows[i][j]});
    c.add(e);
  }
  return c;
}

// Random sparse basis with a dominant permuted diagonal (nonsingular), some
// slack columns, and optionally a dense block that sends the nucleus to the
// dense kernel.
Cols random_basis(int m, int extra, unsigned seed, int dense_block = 0, int slacks = 0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<int> perm(m);
  for (int i = 0; i < m; ++i) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  Cols c;
  c.m = m;
  int nstruct = m - slacks;
  for (int j = 0; j < nstruct; ++j) {
    std::vector<std::pair<int, double>> e;
    std::vector<char> used(m, 0);
    int d = perm[j];
    int k = extra > 0 ? static_cast<int>(rng() % (2 * extra + 1)) : 0;
    if (j < dense_block) k = dense_block;
    double sum = 0.0;
    for (int t = 0; t < k; ++t) {
      int i = j < dense_block ? perm[t] : static_cast<int>(rng() % m);
      if (i == d || used[i]) continue;
      used[i] = 1;
      double v = u(rng);
      sum += std::fabs(v);
      e.push_back({i, v});
    }
    e.push_back({d, (sum + 1.0) * (rng() % 2 ? 1.0 : -1.0)});
    c.add(e);
  }
  for (int j = nstruct; j < m; ++j) {
    c.slack_row.push_back(perm[j]);
    c.slack_coef.push_back(j % 2 ? 1.0 : -1.0);
  }
  return c;
}

struct Fac {
  LuFactor *lu = nullptr;
  double rff = 3.0, cff = 3.0;
  LuSizing sizing{};
  std::vector<int32_t> rows, colflags;
  int rc = -1;
  explicit Fac(int m) {
    EXPECT_EQ(0, lu_create(&lu, m, 50, 0, rff, cff, 200, 200));
    sizing = LuSizing{&rff, &cff, 200, 200};
  }
  ~Fac() { lu_destroy(&lu); }
  int factor(const Cols &b, const std::vector<int32_t> &head, int mode = kLuRefactor,
             double u = 0.01, double tol = 1e-11, const int32_t *mask = nullptr,
             double *cond = nullptr) {
    LuMatrix a = b.view();
    rows.assign(b.m, -1);
    colflags.assign(head.size(), -1);
    LuFlags f{rows.data(), colflags.data()};
    rc = lu_markowitz_run(lu, &a, head.data(), static_cast<int>(head.size()), mode, mask, u, tol,
                          cond, &sizing, &f);
    return rc;
  }
};

std::vector<int32_t> iota(int n) {
  std::vector<int32_t> v(n);
  for (int i = 0; i < n; ++i) v[i] = i;
  return v;
}

int count(const std::vector<int32_t> &v) {
  int s = 0;
  for (int x : v) s += x;
  return s;
}

// Largest componentwise backward error of B x = a and yᵀ B = cᵀ for a few
// random right-hand sides, through the factor's solves: |residual| over
// |B| |x| + |a| in every row (column).
double solve_residual(LuFactor *lu, const Cols &b, const std::vector<int32_t> &head,
                      unsigned seed) {
  int m = b.m;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  double worst = 0.0;
  for (int rep = 0; rep < 3; ++rep) {
    std::vector<double> a(m), x(m), c(m), y(m);
    for (int i = 0; i < m; ++i) a[i] = rep == 0 && i % 3 ? 0.0 : u(rng);
    for (int i = 0; i < m; ++i) c[i] = u(rng);
    lu_ftran(lu, a.data(), x.data());
    lu_btran(lu, c.data(), y.data());
    std::vector<double> bx(m, 0.0), scale(m, 0.0);
    for (int k = 0; k < m; ++k) {
      int j = head[k];
      double yb = 0.0, ys = 0.0;
      auto entry = [&](int i, double v) {
        bx[i] += v * x[k];
        scale[i] += std::fabs(v * x[k]);
        yb += v * y[i];
        ys += std::fabs(v * y[i]);
      };
      if (j >= b.first_slack()) {
        int s = j - b.first_slack();
        entry(b.slack_row[s], b.slack_coef[s]);
      } else {
        for (int t = b.beg[j]; t < b.beg[j] + b.cnt[j]; ++t) entry(b.ind[t], b.val[t]);
      }
      worst = std::max(worst, std::fabs(yb - c[k]) / (ys + std::fabs(c[k]) + 1e-300));
    }
    for (int i = 0; i < m; ++i)
      worst = std::max(worst, std::fabs(bx[i] - a[i]) / (scale[i] + std::fabs(a[i]) + 1e-300));
    // The work arrays are left clean.
    for (int i = 0; i <= m; ++i) EXPECT_EQ(0.0, lu->work[i]);
  }
  return worst;
}

// Invariants of the solve form after a successful factorization.
void check_solve_form(const LuFactor *lu) {
  int m = lu->dim;
  int nl = lu->rowfile_capacity - 1 - lu->l_top;
  int nu = 0;
  for (int k = 0; k < m; ++k) {
    ASSERT_EQ(k, lu->pos_to_step[k]);
    ASSERT_EQ(k, lu->row_to_step[lu->step_row[k]]);
    ASSERT_EQ(k, lu->col_to_step[lu->step_col[k]]);
    ASSERT_EQ(lu->urow_end[k] - lu->urow_begin[k], lu->urow_count[k]);
    nu += lu->urow_count[k];
    for (int s = lu->urow_begin[k] + 1; s < lu->urow_end[k]; ++s)
      ASSERT_LT(lu->rowfile_index[s - 1], lu->rowfile_index[s]) << "U row not in position order";
  }
  EXPECT_EQ(lu->factor_nnz - m - nl, nu);
  EXPECT_EQ(nu, lu->ucol_used);
  EXPECT_LE(lu->urow_used, lu->l_top);
  for (int k = 0; k < lu->u_empty_lead; ++k) {
    int j = lu->step_col[k];
    EXPECT_EQ(lu->ucol_begin[j], lu->ucol_end[j]);
  }
  if (!lu->no_row_l) {
    int rl = 0;
    for (int k = 0; k < m; ++k) {
      rl += lu->lrow_end[k] - lu->lrow_begin[k];
      for (int s = lu->lrow_begin[k] + 1; s < lu->lrow_end[k]; ++s)
        ASSERT_GT(lu->lrow_index[s - 1], lu->lrow_index[s]);
    }
    EXPECT_EQ(nl, rl);
  }
}

// ---- Singleton passes -----------------------------------------------------------

TEST(LuElim, TriangularBasisIsTakenBySingletonPassesWithoutFill) {
  // Permuted lower-triangular 6 x 6 with a slack column.
  std::vector<std::vector<double>> d = {
      {0, 0, 4, 0, 0, 0}, {2, 0, 1, 0, 0, 0}, {1, 3, 0, 0, 0, 0},
      {0, 1, 1, 5, 0, 0}, {0, 0, 0, 1, -2, 0}, {1, 0, 0, 0, 1, 7}};
  Cols b = from_dense(d);
  for (int first : {1, 0}) {
    Fac r(6);
    r.lu->col_singletons_first = first;
    std::vector<int32_t> head = iota(6);
    ASSERT_EQ(0, r.factor(b, head));
    EXPECT_EQ(r.lu->basis_nnz, r.lu->factor_nnz);
    EXPECT_EQ(6, r.lu->row_singleton_steps);
    if (!first) {
      EXPECT_EQ(0, r.lu->col_singleton_steps);
    }
    EXPECT_EQ(1, r.lu->valid);
    check_solve_form(r.lu);
    EXPECT_LT(solve_residual(r.lu, b, head, 1), 1e-12);
  }
}

TEST(LuElim, SlackBasisHasNoFillAndUnitSpread) {
  Cols b;
  b.m = 5;
  for (int i = 0; i < 5; ++i) {
    b.slack_row.push_back(4 - i);
    b.slack_coef.push_back(i % 2 ? -1.0 : 1.0);
  }
  Fac r(5);
  double q = 0.0;
  ASSERT_EQ(0, r.factor(b, iota(5), kLuRefactor, 0.01, 1e-11, nullptr, &q));
  EXPECT_EQ(5, r.lu->factor_nnz);
  EXPECT_EQ(1.0, q);
  std::vector<double> a = {1, 2, 3, 4, 5};
  lu_ftran(r.lu, a.data(), nullptr);
  for (int k = 0; k < 5; ++k) EXPECT_EQ((k % 2 ? -1.0 : 1.0) * (5 - k), a[k]);
}

// ---- Random bases -------------------------------------------------------------------

struct RandomCase {
  int m, extra, dense_block, slacks;
  double threshold;
  unsigned seed;
};

void PrintTo(const RandomCase &c, std::ostream *os) {
  *os << "m=" << c.m << " seed=" << c.seed << " u=" << c.threshold;
}

class LuRandom : public ::testing::TestWithParam<RandomCase> {};

TEST_P(LuRandom, FactorsAndSolves) {
  const RandomCase &p = GetParam();
  Cols b = random_basis(p.m, p.extra, p.seed, p.dense_block, p.slacks);
  std::vector<int32_t> head = iota(p.m);
  Fac r(p.m);
  ASSERT_EQ(0, r.factor(b, head, kLuRefactor, p.threshold));
  check_solve_form(r.lu);
  EXPECT_LT(solve_residual(r.lu, b, head, p.seed), 1e-9);
  // Refactoring the same record reuses its arrays and gives the same factor.
  int nnz = r.lu->factor_nnz;
  ASSERT_EQ(0, r.factor(b, head, kLuRefactor, p.threshold));
  EXPECT_EQ(nnz, r.lu->factor_nnz);
  EXPECT_LT(solve_residual(r.lu, b, head, p.seed + 1), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Bases, LuRandom,
    ::testing::Values(RandomCase{8, 2, 0, 0, 0.01, 1}, RandomCase{60, 3, 0, 10, 0.01, 2},
                      RandomCase{60, 3, 0, 10, 0.99999, 3}, RandomCase{400, 4, 0, 50, 0.1, 4},
                      RandomCase{400, 2, 40, 20, 0.5, 5}, RandomCase{2000, 3, 0, 300, 0.01, 6},
                      RandomCase{3000, 4, 60, 500, 0.1, 7}, RandomCase{1500, 8, 0, 0, 0.01, 8}));

TEST(LuElim, DenseKernelOffGivesTheSameSolutions) {
  Cols b = random_basis(300, 3, 11, 50, 30);
  std::vector<int32_t> head = iota(300);
  Fac r(300);
  r.lu->dense_density = kLuDenseNever;
  ASSERT_EQ(0, r.factor(b, head));
  check_solve_form(r.lu);
  EXPECT_LT(solve_residual(r.lu, b, head, 3), 1e-9);
}

TEST(LuElim, SmallFileFactorsGrowTheFilesAndRememberTheGrowth) {
  Cols b = random_basis(500, 6, 21, 0, 0);
  std::vector<int32_t> head = iota(500);
  Fac r(500);
  r.rff = 1.1;
  r.cff = 1.1;
  ASSERT_EQ(0, r.factor(b, head));
  EXPECT_GT(r.rff, 1.1);
  EXPECT_GT(r.cff, 1.1);
  check_solve_form(r.lu);
  EXPECT_LT(solve_residual(r.lu, b, head, 5), 1e-9);
}

// ---- Pivot choice ---------------------------------------------------------------------

TEST(LuElim, ParkedColumnIsPivotedOnceFillGivesItAnEntry) {
  // Column 0's only entry is below the tolerance; eliminating row 0 on
  // column 1 fills column 0 in row 1 with a usable value (-1e-6) when the
  // multiplier is large, and with a tiny one (-1e-12) otherwise.
  for (double big : {1e6, 1.0}) {
    Cols b = from_dense({{1e-12, 1, 0, 0}, {0, big, 1, 1}, {0, 0, 1, 2}, {0, 0, 3, 1}});
    Fac r(4);
    r.lu->dense_density = kLuDenseNever;
    int rc = r.factor(b, iota(4));
    if (big > 1.0) {
      ASSERT_EQ(0, rc);
      EXPECT_EQ(0, r.lu->step_row[0]);
      EXPECT_EQ(1, r.lu->step_col[0]);
      EXPECT_EQ(1, r.lu->step_row[1]);
      EXPECT_EQ(0, r.lu->step_col[1]);
      EXPECT_LT(solve_residual(r.lu, b, iota(4), 9), 1e-6);  // U holds 1e6 entries
    } else {
      EXPECT_EQ(ZLV_ERR_BASIS_SINGULAR, rc);
      EXPECT_EQ(0, r.colflags[0]);
      EXPECT_EQ(0, r.lu->valid);
    }
  }
}

TEST(LuElim, DenseKernelPivotsOnTheRowMaximum) {
  // The count lists hand the rows and columns over by decreasing index, so
  // the dense array is ((1, 2), (3, 4)) for this basis.
  Cols b = from_dense({{4, 3}, {2, 1}});
  Fac r(2);
  ASSERT_EQ(0, r.factor(b, iota(2)));
  EXPECT_EQ(1, r.lu->step_row[0]);
  EXPECT_EQ(0, r.lu->step_col[0]);  // the column holding 2
  EXPECT_DOUBLE_EQ(0.5, r.lu->inv_pivot[0]);
  ASSERT_EQ(1, r.lu->l_end[0] - r.lu->l_begin[0]);
  EXPECT_EQ(0, r.lu->l_index[r.lu->l_begin[0]]);
  EXPECT_DOUBLE_EQ(-2.0, r.lu->l_value[r.lu->l_begin[0]]);
  EXPECT_DOUBLE_EQ(1.0, r.lu->inv_pivot[1]);
  EXPECT_LT(solve_residual(r.lu, b, iota(2), 4), 1e-14);
}

TEST(LuElim, DenseKernelRefusesATooLargeRemainderWithoutAllocating) {
  const int k = 16202;  // 262,504,804 cells
  Fac r(k);
  std::vector<int32_t> next(k), rhead(k + 2, -1), chead(k + 2, -1), cnext(k);
  for (int i = 0; i < k; ++i) next[i] = cnext[i] = i + 1 < k ? i + 1 : -1;
  rhead[0] = chead[0] = 0;
  LuElim e{};
  e.lu = r.lu;
  e.m = e.nmax = e.ncols = k;
  e.rhead = rhead.data();
  e.rnext = next.data();
  e.chead = chead.data();
  e.cnext = cnext.data();
  std::vector<int32_t> q(k), pr(k);
  e.queue = q.data();
  e.pivrow = pr.data();
  EXPECT_EQ(kStatusDenseNoMemory, lu_dense_factor(&e));
}

// ---- Singular and near-singular bases ------------------------------------------------------

TEST(LuElim, SingularBasesReportTheUnpivotedRowsAndColumns) {
  struct Case {
    const char *name;
    std::vector<std::vector<double>> d;
    double dense;
    int missing;
  } cases[] = {
      {"duplicate columns", {{1, 2, 2}, {3, 1, 1}, {0, 5, 5}}, kLuDenseNever, 1},
      {"duplicate columns, dense", {{1, 2, 2}, {3, 1, 1}, {4, 5, 5}}, kLuDenseDensity, 1},
      {"zero row, dense", {{1, 2, 3}, {0, 0, 0}, {4, 5, 7}}, kLuDenseDensity, 1},
      {"empty column", {{1, 0, 2}, {3, 0, 1}, {0, 0, 5}}, kLuDenseNever, 1},
      {"near duplicate", {{1, 1, 1 + 1e-15}, {0, 2, 2}, {1, 0, 1e-15}}, kLuDenseNever, 1},
      {"rank one", {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}}, kLuDenseDensity, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Cols b = from_dense(c.d);
    Fac r(3);
    r.lu->dense_density = c.dense;
    ASSERT_EQ(ZLV_ERR_BASIS_SINGULAR, r.factor(b, iota(3)));
    EXPECT_EQ(3 - c.missing, count(r.rows));
    EXPECT_EQ(3 - c.missing, count(r.colflags));
    EXPECT_EQ(0, r.lu->valid);
  }
}

// A NaN is never a pivot, in the sparse phase or the dense kernel: a row of
// NaN alone is left unpivoted (its largest entry was looked for among no
// numbers and swapped in from the slot before the row file, which the
// dense kernel then read as a column), and wherever the NaN spreads the
// steps taken pivot on numbers.
TEST(LuElim, NaNIsNeverAPivot) {
  const double nan = std::nan("");
  struct Case {
    const char *name;
    std::vector<std::vector<double>> d;
    double dense;
    int missing;  // -1: as far as the NaN spreads
  } cases[] = {
      {"row of NaN", {{-3, -6}, {nan, nan}}, kLuDenseNever, 1},
      {"row of NaN, dense", {{-3, -6}, {nan, nan}}, kLuDenseDensity, 1},
      {"NaN beside numbers", {{1, 2, 0}, {nan, 1, 3}, {2, 0, 1}}, kLuDenseNever, -1},
      {"NaN beside numbers, dense", {{1, 2, 4}, {nan, 1, 3}, {2, 5, 1}}, kLuDenseDensity, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Cols b = from_dense(c.d);
    const int m = b.m;
    Fac r(m);
    r.lu->dense_density = c.dense;
    r.factor(b, iota(m), kLuOneShot);
    const int pivoted = count(r.rows);
    if (c.missing >= 0) {
      EXPECT_EQ(m - c.missing, pivoted);
    }
    EXPECT_EQ(pivoted, count(r.colflags));
    EXPECT_EQ(r.rc, pivoted < m ? ZLV_ERR_BASIS_SINGULAR : 0);
    for (int k = 0; k < pivoted; ++k)
      EXPECT_FALSE(std::isnan(r.lu->inv_pivot[k])) << "step " << k;
  }
}

// A column that names one row twice is refused before any count list is
// built: its counts could reach the park lists' index (the elimination then
// never ended) or beyond the lists.
TEST(LuElim, ColumnNamingARowTwiceIsRefused) {
  struct Case {
    const char *name;
    int m;
    std::vector<std::vector<std::pair<int, double>>> cols;
    double dense;
  } cases[] = {
      {"one row", 1, {{{0, 1.0}, {0, 2.0}}}, kLuDenseNever},
      {"one row, dense", 1, {{{0, 1.0}, {0, 2.0}}}, kLuDenseDensity},
      {"nucleus", 3, {{{0, 1}, {1, 2}, {1, 3}}, {{0, 4}, {1, 5}, {2, 6}}, {{1, 7}, {2, 8}, {0, 9}}},
       kLuDenseNever},
      {"row named three times", 2, {{{1, 1}, {1, 1}, {1, 1}}, {{0, 1}, {1, 1}}}, kLuDenseNever},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Cols b;
    b.m = c.m;
    for (const auto &col : c.cols) b.add(col);
    Fac r(c.m);
    r.lu->dense_density = c.dense;
    EXPECT_EQ(ZLV_ERR_DUPLICATE_ENTRY, r.factor(b, iota(c.m)));
    EXPECT_EQ(0, r.lu->valid);
  }
}

// ---- Pivot growth ---------------------------------------------------------------------------

TEST(LuElim, PivotGrowthTestFollowsItsTable) {
  struct Case {
    double p1, p2, u;
    int rc;
  } cases[] = {
      {1e-5, 1e5, 0.05, kStatusPivotGrowth}, {1e-5, 1e5, 0.15, 0},
      {1e-6, 1e5, 0.19, kStatusPivotGrowth}, {1e-6, 1e5, 0.2, 0},
      {1e-7, 1e7, 0.9, kStatusPivotGrowth},  {1e-7, 1e7, 0.99999, 0},
      {1.0, 1.0, 0.0, 0},
  };
  for (const Case &c : cases) {
    Cols b = from_dense({{c.p1, 0}, {0, c.p2}});
    Fac r(2);
    EXPECT_EQ(c.rc, r.factor(b, iota(2), kLuRefactor, c.u, 1e-11)) << c.p1 << " " << c.u;
    EXPECT_EQ(c.rc == 0 ? 1 : 0, r.lu->valid);
    double q = 0.0;
    EXPECT_EQ(0, r.factor(b, iota(2), kLuRefactor, c.u, 1e-11, nullptr, &q));
    EXPECT_DOUBLE_EQ(std::max(1.0, 1.0 / c.p1) / std::min(1.0, 1.0 / c.p2), q);
  }
}

// ---- One-shot mode ----------------------------------------------------------------------------

TEST(LuElim, OneShotFlagsPivotedColumnsOfNonSquareSets) {
  // Wide sets pivot exactly m columns at full rank (sparse and dense paths),
  // tall sets pivot every column.
  for (int dense_block : {0, 30}) {
    Cols b = random_basis(40, 3, 31, dense_block, 0);
    Cols wide = b;
    for (int j = 0; j < 40; ++j) {
      std::vector<std::pair<int, double>> e;
      for (int t = b.beg[j]; t < b.beg[j] + b.cnt[j]; ++t) e.push_back({b.ind[t], -2.0 * b.val[t]});
      wide.add(e);
    }
    std::vector<int32_t> cols = iota(80);
    Fac r(40);
    ASSERT_EQ(0, r.factor(wide, cols, kLuOneShot));
    EXPECT_EQ(40, count(r.colflags));
    EXPECT_EQ(40, count(r.rows));
    EXPECT_EQ(0, r.lu->valid);

    std::vector<int32_t> tall = {3, 7, 11};
    ASSERT_EQ(0, r.factor(b, tall, kLuOneShot));
    EXPECT_EQ(3, count(r.colflags));
    EXPECT_EQ(3, count(r.rows));
  }
  // A wide set without full row rank leaves rows unflagged.
  Cols d = from_dense({{1, 2, 0, 1}, {2, 4, 0, 2}, {0, 0, 1, 0}});
  Fac r(3);
  ASSERT_EQ(ZLV_ERR_BASIS_SINGULAR, r.factor(d, iota(4), kLuOneShot));
  EXPECT_EQ(2, count(r.rows));
  EXPECT_EQ(2, count(r.colflags));
}

TEST(LuElim, RowMaskCountsOtherRowsAsPivotedAndKeepsL) {
  // Rows 0 and 2 are equal; row 1 lies outside the mask.
  Cols b = from_dense({{1, 2, 1}, {5, 5, 5}, {1, 2, 1}, {0, 1, 3}});
  std::vector<int32_t> mask = {1, 0, 1, 1};
  Fac r(4);
  ASSERT_EQ(ZLV_ERR_BASIS_SINGULAR, r.factor(b, iota(3), kLuOneShot, 0.01, 1e-11, mask.data()));
  EXPECT_EQ(1, r.rows[1]);
  EXPECT_EQ(3, count(r.rows));
  EXPECT_EQ(1, r.lu->valid);  // L of the steps taken stays readable
}

}  // namespace
