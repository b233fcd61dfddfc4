// The dense kernels of the disjunctive cut construction: the ratio tests on
// their edge cases, and the triangular solves against the products they
// stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cuts/disj_dense.h"

namespace {

constexpr double kNone = 1e75;  // no ratio offered

struct RatioCase {
  const char *what;
  std::vector<double> alpha, d;
  std::vector<int> status;  // per entry (the entry's column is its index)
  double tpos, tneg;
  int ipos, ineg;
};

TEST(DisjDense, RatioPairCases) {
  const RatioCase cases[] = {
      {"lower with alpha < 0 offers to the positive side", {-2, 1}, {4, 3}, {0, 1}, 2, -kNone, 0,
       -1},
      {"upper with alpha < 0 offers to the negative side", {-1}, {-3}, {2}, kNone, -3, -1, 0},
      {"the smallest positive ratio wins, the first on ties",
       {-1, -1, -2},
       {2, 1, 2},
       {0, 0, 0},
       1,
       -kNone,
       1,
       -1},
      {"a free column ends the scan", {-1, 1, -5}, {5, 1, 1}, {0, 3, 0}, 0, -kNone, 1, -1},
      {"tiny entries and basic columns offer nothing",
       {1e-11, 1},
       {1, 1},
       {0, 1},
       kNone,
       -kNone,
       -1,
       -1},
      {"a ratio of the wrong sign is clamped to zero", {-1}, {-2}, {0}, 0, -kNone, 0, -1},
  };
  for (const RatioCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> cols(c.alpha.size());
    for (size_t e = 0; e < cols.size(); ++e) cols[e] = static_cast<int>(e);
    const RatioPair r = dense_ratio_pair(static_cast<int>(c.alpha.size()), c.alpha.data(),
                                         c.status.data(), cols.data(), c.d.data());
    EXPECT_DOUBLE_EQ(r.tpos, c.tpos);
    EXPECT_DOUBLE_EQ(r.tneg, c.tneg);
    EXPECT_EQ(r.ipos, c.ipos);
    EXPECT_EQ(r.ineg, c.ineg);
  }
}

// y from the upper solve is orthogonal to the first k columns of W over the
// rows at and below each column's diagonal, with y(k) = 1 and zeros after.
TEST(DisjDense, UpperSolveIsOrthogonalToTheBuiltColumns) {
  const int a = 4;
  std::vector<double> W(a * (a - 1), 0.0);
  const double lower[4][3] = {{2, 0, 0}, {1, 3, 0}, {-1, 2, 4}, {5, 1, -2}};
  for (int r = 0; r < a; ++r)
    for (int c = 0; c <= std::min(r, a - 2); ++c) dense_at(W.data(), a, r, c) = lower[r][c];
  for (int k = 1; k < a; ++k) {
    std::vector<double> y(a, 7.0);
    dense_upper_solve(k, a, W.data(), y.data());
    EXPECT_EQ(y[k], 1.0);
    for (int i = k + 1; i < a; ++i) EXPECT_EQ(y[i], 0.0);
    for (int i = 0; i < k; ++i) {
      double s = 0.0;
      for (int r = i; r <= k; ++r) s += dense_at(W.data(), a, r, i) * y[r];
      EXPECT_NEAR(s, 0.0, 1e-12) << "k " << k << " column " << i;
    }
  }
}

// The new column below the diagonal is c less its part along the built
// columns: the lower-triangle products of the forward-solved c.
TEST(DisjDense, LowerSolveUpdateWritesTheReducedColumn) {
  const int a = 3;
  std::vector<double> W(a * (a - 1), 0.0);
  dense_at(W.data(), a, 0, 0) = 2;
  dense_at(W.data(), a, 1, 0) = 4;
  dense_at(W.data(), a, 2, 0) = -2;
  std::vector<double> c = {6, 1, 5};
  dense_lower_solve_update(1, a, c.data(), W.data());
  // c(0) = 6 / 2 = 3; rows at or below 1: c(i) - W(i, 0) * 3; row 0: -3.
  EXPECT_DOUBLE_EQ(dense_at(W.data(), a, 0, 1), -3.0);
  EXPECT_DOUBLE_EQ(dense_at(W.data(), a, 1, 1), 1.0 - 12.0);
  EXPECT_DOUBLE_EQ(dense_at(W.data(), a, 2, 1), 5.0 + 6.0);
}

}  // namespace
