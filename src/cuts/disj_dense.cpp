// Dense triangular solves, ratio tests and row exchanges on the small
// matrix W of the disjunctive cut construction.
#include "cuts/disj_dense.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kTiny = 1e-10;     // entries below this do not count
constexpr double kNone = 1e75;      // no ratio offered
constexpr int kAtLower = 0, kAtUpper = 2, kFree = 3;

}  // namespace

void dense_upper_solve(int k, int a, const double *W, double *y) {
  // Fixing y(k) at 1 picks a nonzero solution of the homogeneous system. W(k, k) is not read, but
  // each W(i, i) with i < k must be nonzero.
  y[k] = 1.0;
  for (int i = k + 1; i < a; ++i) y[i] = 0.0;
  for (int i = k - 1; i >= 0; --i) {
    double s = 0.0;
    for (int r = i + 1; r <= k; ++r) s += dense_at(W, a, r, i) * y[r];
    y[i] = -s / dense_at(W, a, i, i);
  }
}

RatioPair dense_ratio_pair(int count, const double *alpha, const int *status, const int *cols,
                           const double *d) {
  RatioPair r{kNone, -1, -kNone, -1};
  for (int e = 0; e < count; ++e) {
    const int s = status[cols[e]];
    if (std::fabs(alpha[e]) < kTiny || (s != kAtLower && s != kAtUpper && s != kFree)) continue;
    if (s == kFree) {
      // No step is left once a free column would move off zero reduced cost; tneg keeps what
      // earlier entries offered.
      r.tpos = 0.0;
      r.ipos = e;
      break;
    }
    // The step t at which d + t * alpha reaches zero: d = 3 and alpha = -2 give 1.5.
    const double t = -d[e] / alpha[e];
    const bool positive = (s == kAtLower) == (alpha[e] < 0.0);
    if (positive && t < r.tpos) {
      r.tpos = t;
      r.ipos = e;
    } else if (!positive && t > r.tneg) {
      r.tneg = t;
      r.ineg = e;
    }
  }
  // A d of slightly wrong sign gives a step of wrong sign, cut to zero here while its index stays
  // set.
  r.tpos = std::max(r.tpos, 0.0);
  r.tneg = std::min(r.tneg, 0.0);
  return r;
}

void dense_lower_solve_update(int k, int a, double *c, double *W) {
  for (int i = 0; i < k; ++i) {
    double s = c[i];
    for (int r = 0; r < i; ++r) s -= dense_at(W, a, i, r) * c[r];
    c[i] = s / dense_at(W, a, i, i);
  }
  for (int i = 0; i < a; ++i) {
    double s = 0.0;
    if (i < k) {
      // Above the diagonal W holds the inverse of a unit upper factor, so its new column is minus
      // that inverse times c.
      s = c[i];
      for (int r = i + 1; r < k; ++r) s += dense_at(W, a, i, r) * c[r];
      s = -s;
    } else {
      // With k = 1, W(0, 0) = 2, W(1, 0) = 4 and c = (6, 5), c(0) becomes 3 and W(1, 1) = 5 - 4 *
      // 3 = -7, a later divisor.
      s = c[i];
      for (int r = 0; r < k; ++r) s -= dense_at(W, a, i, r) * c[r];
    }
    dense_at(W, a, i, k) = s;
  }
}

void dense_set_unit_column(int k, int a, int r, double *W) {
  for (int i = 0; i < a; ++i) dense_at(W, a, i, k) = 0.0;
  dense_at(W, a, r, k) = 1.0;
}

void dense_swap_rows(int r1, int a, int r2, double *W) {
  // For r1 < r2 this touches only entries on or below the diagonal.
  for (int c = 0; c <= r1; ++c) std::swap(dense_at(W, a, r1, c), dense_at(W, a, r2, c));
}
