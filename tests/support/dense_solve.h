// Dense square systems for the tests' reference answers.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

// z with a z = b by Gaussian elimination with partial pivoting; false when a
// pivot falls below singular_below in magnitude (a taken as singular).
inline bool dense_solve(std::vector<std::vector<double>> a, std::vector<double> b,
                        std::vector<double> *z, double singular_below) {
  const size_t n = b.size();
  for (size_t k = 0; k < n; ++k) {
    size_t p = k;
    for (size_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    if (std::fabs(a[p][k]) < singular_below) return false;
    std::swap(a[k], a[p]);
    std::swap(b[k], b[p]);
    for (size_t i = k + 1; i < n; ++i) {
      const double f = a[i][k] / a[k][k];
      if (f == 0.0) continue;
      for (size_t j = k; j < n; ++j) a[i][j] -= f * a[k][j];
      b[i] -= f * b[k];
    }
  }
  z->assign(n, 0.0);
  for (size_t k = n; k-- > 0;) {
    double s = b[k];
    for (size_t j = k + 1; j < n; ++j) s -= a[k][j] * (*z)[j];
    (*z)[k] = s / a[k][k];
  }
  return true;
}
