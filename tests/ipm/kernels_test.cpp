// The barrier's matrix products against dense products on random matrices
// with every row sense, the row copy, the vector measures, and the search
// for dense columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "ipm/barrier_object.h"
#include "ipm/barrier_point.h"
#include "ipm/dense_columns.h"
#include "ipm/kernels.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = 1e20;

double sign_of(char sense) { return sense == 'L' ? 1.0 : (sense == 'G' ? -1.0 : 0.0); }

// A random m x n matrix with about a third of the entries set, some of them
// 1.0 so that unit rows and columns occur; row 1 and column 2 are empty,
// row 0 and column 0 are unit.
DenseLp random_model(std::mt19937 &rng, int m, int n) {
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  std::uniform_int_distribution<int> pick(0, 5);
  std::vector<std::vector<double>> rows(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      const int p = pick(rng);
      if (p == 0) rows[i][j] = 1.0;
      if (p == 1) rows[i][j] = value(rng);
    }
  }
  for (int j = 0; j < n; ++j) rows[1][j] = 0.0;
  for (int i = 0; i < m; ++i) rows[i][2] = 0.0;
  for (int j = 0; j < n; ++j) rows[0][j] = rows[0][j] != 0.0 ? 1.0 : 0.0;
  for (int i = 0; i < m; ++i) rows[i][0] = rows[i][0] != 0.0 ? 1.0 : 0.0;
  std::string sense;
  const char senses[] = {'L', 'G', 'E'};
  for (int i = 0; i < m; ++i) sense.push_back(senses[i % 3]);
  return dense_model(rows, sense, std::vector<double>(m, 1.0), std::vector<double>(n, 1.0),
                     std::vector<double>(n, 0.0), std::vector<double>(n, kInf));
}

std::vector<double> random_vector(std::mt19937 &rng, int size) {
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  std::vector<double> v(size);
  for (double &x : v) x = value(rng);
  return v;
}

struct KernelFixture : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  BarrierObject *object = nullptr;
  ZLVenv env() { return fx.env; }
  void TearDown() override { ZLVfreeprob(env(), &lp); }
  // Loads p, makes the object and fills its row copy.
  BarrierProblem *build(const DenseLp &p) {
    ZLVfreeprob(env(), &lp);
    lp = dense_lp::load(env(), p);
    int status = -1;
    object = barrier_object_create(env(), lp, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(row_copy_create(object), 0);
    row_copy_fill(object->problem);
    return object->problem;
  }
};

TEST_F(KernelFixture, ProductsMatchDenseProductsWithEverySense) {
  std::mt19937 rng(7);
  for (const auto &[m, n] : {std::pair{6, 5}, std::pair{9, 14}, std::pair{13, 4}}) {
    SCOPED_TRACE(testing::Message() << m << " x " << n);
    const DenseLp p = random_model(rng, m, n);
    BarrierProblem *bp = build(p);
    const std::vector<double> v = random_vector(rng, n + m), y = random_vector(rng, m);
    std::vector<double> av(m), atv(n + m);
    for (int i = 0; i < m; ++i) {
      av[i] = sign_of(p.sense[i]) * v[n + i];
      for (int j = 0; j < n; ++j) av[i] += p.rows[i][j] * v[j];
    }
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i) atv[j] += p.rows[i][j] * y[i];
    }
    for (int i = 0; i < m; ++i) atv[n + i] = sign_of(p.sense[i]) * y[i];
    EXPECT_EQ(bp->rowcopy->unit_row[0], 1);
    EXPECT_EQ(bp->rowcopy->unit_row[1], 1);  // empty
    EXPECT_EQ(bp->unit_col[0], 1);
    EXPECT_EQ(bp->unit_col[2], 1);  // empty

    using Product = void (*)(const BarrierProblem *, double *, const double *);
    for (Product product : {matrix_times_vector, matrix_times_vector_by_rows,
                            matrix_times_vector_by_columns, sparse_times_vector}) {
      std::vector<double> out(m, 99.0);
      product(bp, out.data(), v.data());
      for (int i = 0; i < m; ++i) EXPECT_NEAR(out[i], av[i], 1e-12) << "row " << i;
    }
    std::vector<double> out(n + m, 99.0);
    transpose_times_vector(bp, out.data(), y.data());
    for (int k = 0; k < n + m; ++k) EXPECT_NEAR(out[k], atv[k], 1e-12) << "entry " << k;

    // Without the row copy's values the product runs by columns.
    double *values = bp->rowcopy->value;
    bp->rowcopy->value = nullptr;
    std::vector<double> by_columns(m);
    matrix_times_vector(bp, by_columns.data(), v.data());
    bp->rowcopy->value = values;
    for (int i = 0; i < m; ++i) EXPECT_NEAR(by_columns[i], av[i], 1e-12);

    // The sparse product leaves out the columns with a dense mark.
    bp->dense_mark[1] = bp->dense_mark[n - 1] = 1;
    std::vector<double> sparse(m);
    sparse_times_vector(bp, sparse.data(), v.data());
    for (int i = 0; i < m; ++i) {
      const double left_out = p.rows[i][1] * v[1] + p.rows[i][n - 1] * v[n - 1];
      EXPECT_NEAR(sparse[i], av[i] - left_out, 1e-12);
    }
  }
}

TEST_F(KernelFixture, RowCopyListsEachRowsColumnsAscendingWithTheirPositions) {
  std::mt19937 rng(3);
  const DenseLp p = random_model(rng, 7, 9);
  BarrierProblem *bp = build(p);
  const RowCopy *rc = bp->rowcopy;
  EXPECT_EQ(rc->row_start[0], 0);
  EXPECT_EQ(rc->row_start[7], bp->nonzeros);
  for (int i = 0; i < 7; ++i) {
    int expected = 0;
    for (int j = 0; j < 9; ++j) expected += p.rows[i][j] != 0.0;
    EXPECT_EQ(rc->row_start[i + 1] - rc->row_start[i], expected) << "row " << i;
    for (int k = rc->row_start[i]; k < rc->row_start[i + 1]; ++k) {
      if (k > rc->row_start[i]) {
        EXPECT_LT(rc->column[k - 1], rc->column[k]);
      }
      EXPECT_EQ(bp->matind[rc->position[k]], i);
      EXPECT_EQ(rc->value[k], p.rows[i][rc->column[k]]);
    }
  }
}

TEST(BarrierNorms, NormsPermutationsAndMarkedRows) {
  const double v[] = {1.0, -4.0, 2.5};
  EXPECT_EQ(norm1(v, 3), 7.5);
  EXPECT_EQ(norm_inf(v, 3), 4.0);
  EXPECT_EQ(norm1(v, 0), 0.0);
  EXPECT_EQ(norm_inf(nullptr, 0), 0.0);
  const double s[] = {-6.0, 1.0};
  EXPECT_EQ(primal_max_norm(3, 2, BAR_HAS_UPPER, v, s), 6.0);
  EXPECT_EQ(primal_max_norm(3, 2, 0, v, s), 4.0);
  const int p[] = {2, 0, 3, 1};
  int q[4];
  permutation_invert(p, 4, q);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q[p[i]], i);

  BarrierIterState st{};
  int marks[] = {0, 1, 0};
  st.row_mark = marks;
  double w[] = {1, 2, 3};
  zero_marked_rows(&st, w, 3);  // no row counted as marked: nothing changes
  EXPECT_EQ(w[1], 2.0);
  st.marked_rows = 1;
  zero_marked_rows(&st, w, 3);
  EXPECT_EQ(w[0], 1.0);
  EXPECT_EQ(w[1], 0.0);
}

TEST_F(KernelFixture, PointNormsOverTheirParts) {
  const DenseLp p = dense_model({{1, 1}}, "L", {1}, {1, 1}, {0, 0}, {kInf, kInf});
  BarrierProblem *bp = build(p);
  ASSERT_EQ(barrier_point_create(object), 0);
  BarrierPoint *pt = object->point;
  const double x[] = {1, -2, 3}, y[] = {-4, 100, 100}, z[] = {0.5, 0.5, -1};
  std::copy(x, x + 3, pt->x);
  std::copy(y, y + 3, pt->y);
  std::copy(z, z + 3, pt->z);
  point_norms(bp, pt);
  EXPECT_EQ(pt->xnorm, 6.0);
  EXPECT_EQ(pt->xnorm_cols, 3.0);
  EXPECT_EQ(pt->ynorm, 4.0);
  EXPECT_EQ(pt->znorm, 2.0);
}

// ---- Dense columns ---------------------------------------------------------------

// m rows; column j has lengths[j] entries (rows 7j, 7j + 1, ... modulo m).
DenseLp lengths_model(int m, const std::vector<int> &lengths) {
  const int n = static_cast<int>(lengths.size());
  std::vector<std::vector<double>> rows(m, std::vector<double>(n, 0.0));
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < lengths[j]; ++k) rows[(j * 7 + k) % m][j] = 1.0 + k % 3;
  }
  return dense_model(rows, std::string(m, 'E'), std::vector<double>(m, 1.0),
                     std::vector<double>(n, 1.0), std::vector<double>(n, 0.0),
                     std::vector<double>(n, kInf));
}

// m rows; column j < long_cols has long_len entries, the others two each.
DenseLp columns_model(int m, int n, int long_cols, int long_len) {
  std::vector<int> lengths(n, 2);
  std::fill_n(lengths.begin(), long_cols, long_len);
  return lengths_model(m, lengths);
}

struct DenseFixture : KernelFixture {
  MessageCollector results;
  void SetUp() override { results.listen(env(), MessageCollector::kResults); }
  void set(int min_rows, int col_nz, int display) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DENSE_MIN_ROWS, min_rows), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DENSE_COL_NZ, col_nz), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, display), 0);
  }
  int dense_count() { return object->dense ? object->dense->count : 0; }
  // Finds the dense columns of the model just built (display 2): the first
  // count columns, announced with the threshold shown.
  void expect_first_dense(const BarrierProblem *bp, int count, int shown) {
    results.text.clear();
    ASSERT_EQ(find_dense_columns(env(), object), 0);
    ASSERT_EQ(dense_count(), count);
    for (int k = 0; k < count; ++k) EXPECT_EQ(object->dense->columns[k], k);
    for (int j = 0; j < bp->cols; ++j) EXPECT_EQ(bp->dense_mark[j], j < count ? 1 : 0) << j;
    EXPECT_EQ(results.text, "Looking for dense columns with more than " + std::to_string(shown) +
                                " nonzeros.\n\n***NOTE: Found " + std::to_string(count) +
                                " dense columns.\n\n");
  }
};

TEST_F(DenseFixture, FewRowsGiveNoDenseColumnsAndNoMessage) {
  set(100, 5, 2);
  build(columns_model(60, 30, 10, 40));
  results.text.clear();
  ASSERT_EQ(find_dense_columns(env(), object), 0);
  EXPECT_EQ(object->dense, nullptr);
  EXPECT_EQ(results.text, "");
}

TEST_F(DenseFixture, GivenThresholdMarksEveryColumnThatLong) {
  set(100, 5, 2);
  expect_first_dense(build(columns_model(120, 40, 6, 5)), 6, 5);
  // Display 1 shows only the count.
  set(100, 5, 1);
  build(columns_model(120, 40, 6, 5));
  results.text.clear();
  ASSERT_EQ(find_dense_columns(env(), object), 0);
  EXPECT_EQ(results.text, "\n***NOTE: Found 6 dense columns.\n\n");
}

// The dense part is one dense block of the factor, its work the cube of
// its size: a given threshold that most columns reach is raised until fewer
// columns than half the rows (120 rows: 60) reach it, the longest kept.
// fit2d's 10,448 columns of 8 nonzeros and more over 25 rows took minutes.
TEST_F(DenseFixture, GivenThresholdKeepsFewerDenseColumnsThanHalfTheRows) {
  set(100, 5, 2);
  // 30 columns of 40 entries, 50 of 20, 40 of 2: 80 reach 5, 30 reach 21.
  std::vector<int> lengths(120, 2);
  std::fill_n(lengths.begin(), 80, 20);
  std::fill_n(lengths.begin(), 30, 40);
  expect_first_dense(build(lengths_model(120, lengths)), 30, 21);
  // Every column long: none is kept apart.
  set(100, 5, 0);
  build(columns_model(120, 100, 100, 50));
  ASSERT_EQ(find_dense_columns(env(), object), 0);
  EXPECT_EQ(dense_count(), 0);
}

TEST_F(DenseFixture, AutomaticThresholdKeepsBelowTheCap) {
  set(100, 0, 0);
  // 200 rows: at most 9 dense columns, however many long ones there are.
  build(columns_model(200, 300, 40, 150));
  ASSERT_EQ(find_dense_columns(env(), object), 0);
  EXPECT_LE(dense_count(), 9);
  // A few very long columns among short ones are found.
  build(columns_model(200, 300, 3, 190));
  ASSERT_EQ(find_dense_columns(env(), object), 0);
  EXPECT_EQ(dense_count(), 3);
  // No column reaches five times the average row length: none.
  build(columns_model(200, 300, 20, 8));
  ASSERT_EQ(find_dense_columns(env(), object), 0);
  EXPECT_EQ(dense_count(), 0);
}

}  // namespace
