// The measure of a MIP's reported solution on the model as read back
// through the API: every row and lazy row against 1 + sum_j |a_ij x_j| of
// the point as it stands, every bound against its magnitude (at least 1),
// every integer column's distance to its integer, and the objective c'x +
// constant of the point.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zolva.h"

// A row's miss over 1 + the size of its terms at x: coefficients val over
// columns ind, its sense, right-hand side and the range of an 'R' row.
inline double mip_row_miss(int nz, const int *ind, const double *val, char sense, double rhs,
                           double range, const std::vector<double> &x) {
  long double a = 0.0L;
  double size = 0.0;
  for (int k = 0; k < nz; ++k) {
    const double t = val[k] * x[static_cast<size_t>(ind[k])];
    a += t;
    size += std::fabs(t);
  }
  const double lo = sense == 'L' ? -HUGE_VAL : sense == 'R' ? rhs + std::min(range, 0.0) : rhs;
  const double hi = sense == 'G' ? HUGE_VAL : sense == 'R' ? rhs + std::max(range, 0.0) : rhs;
  const double act = static_cast<double>(a);
  return std::max(lo - act, act - hi) / (1.0 + size);
}

// The largest miss of x on lp's rows and lazy rows (mip_row_miss), bounds
// (over max(1, |bound|)) and integrality (the distance itself): a point
// that meets the model to tol has a miss of at most tol.
inline double mip_point_miss(ZLVenv env, ZLVlp lp, const std::vector<double> &x) {
  const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp);
  std::vector<double> lb(static_cast<size_t>(n)), ub(lb.size());
  std::string ctype(static_cast<size_t>(n), 'C');
  EXPECT_EQ(ZLVgetlb(env, lp, lb.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetub(env, lp, ub.data(), 0, n - 1), 0);
  if (ZLVgetnumint(env, lp) + ZLVgetnumbin(env, lp) > 0) {
    EXPECT_EQ(ZLVgetctype(env, lp, ctype.data(), 0, n - 1), 0);
  }
  double worst = 0.0;
  for (int j = 0; j < n; ++j) {
    const double v = x[static_cast<size_t>(j)];
    worst = std::max(worst, (lb[j] - v) / std::max(1.0, std::fabs(lb[j])));
    worst = std::max(worst, (v - ub[j]) / std::max(1.0, std::fabs(ub[j])));
    if (ctype[j] != 'C' && ctype[j] != 'S') worst = std::max(worst, std::fabs(v - std::round(v)));
  }
  std::vector<double> rhs(static_cast<size_t>(m)), range(rhs.size(), 0.0);
  std::string sense(static_cast<size_t>(m), ' ');
  if (m > 0) {
    EXPECT_EQ(ZLVgetrhs(env, lp, rhs.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetsense(env, lp, sense.data(), 0, m - 1), 0);
    if (sense.find('R') != std::string::npos) {
      EXPECT_EQ(ZLVgetrngval(env, lp, range.data(), 0, m - 1), 0);
    }
  }
  std::vector<int> ind(static_cast<size_t>(n) + 1);
  std::vector<double> val(ind.size());
  for (int i = 0; i < m; ++i) {
    int nz = 0, beg = 0, surplus = 0;
    EXPECT_EQ(ZLVgetrows(env, lp, &nz, &beg, ind.data(), val.data(), n, &surplus, i, i), 0);
    worst = std::max(worst, mip_row_miss(nz, ind.data(), val.data(), sense[i], rhs[i], range[i], x));
  }
  int rows = 0, nz = 0, *beg = nullptr, *lind = nullptr;
  double *lrhs = nullptr, *lval = nullptr;
  char *lsense = nullptr;
  EXPECT_EQ(ZLVEgetlazyconstraints(env, lp, &rows, &nz, &lrhs, &lsense, &beg, &lind, &lval), 0);
  for (int i = 0; i < rows; ++i)
    worst = std::max(worst, mip_row_miss(beg[i + 1] - beg[i], lind + beg[i], lval + beg[i],
                                         lsense[i], lrhs[i], 0.0, x));
  return worst;
}

// c'x + the objective's constant, in the model's own sense.
inline double mip_point_objective(ZLVenv env, ZLVlp lp, const std::vector<double> &x) {
  const int n = ZLVgetnumcols(env, lp);
  std::vector<double> c(static_cast<size_t>(n));
  EXPECT_EQ(ZLVgetobj(env, lp, c.data(), 0, n - 1), 0);
  double offset = 0.0;
  EXPECT_EQ(ZLVgetobjoffset(env, lp, &offset), 0);
  long double z = offset;
  for (int j = 0; j < n; ++j) z += static_cast<long double>(c[j]) * x[static_cast<size_t>(j)];
  return static_cast<double>(z);
}
