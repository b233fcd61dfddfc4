// A dense reference L·D·Lᵀ factorization for the tests of the barrier's
// factor: plain loops, no blocking, the barrier's pivot rule.
//
// A symmetric matrix of order n is given row-major (only its lower triangle
// is read).  Column j's pivot is d_j = a_jj - Σ_k<j L_jk²·d_k; a pivot
// whose magnitude is below 2.3e-16 times the reference value |a_jj| (or a
// dropped row) becomes 0, and then column j of L is 0 below the diagonal
// and solves give 0 in that component.
#pragma once
#include <cmath>
#include <vector>

struct DenseLdl {
  int n = 0;
  std::vector<double> l;  // n×n row-major, unit diagonal, zero above it
  std::vector<double> d;  // pivots
  int tiny = 0;           // pivots set to 0 by the rule
  int negative = 0;       // pivots below -1e-8·(|a_jj| + 1), kept
};

// drop (optional, n entries): rows whose pivot is 0 outright.
inline DenseLdl dense_ldl(const std::vector<double> &a, int n, const std::vector<int> *drop = nullptr) {
  DenseLdl f;
  f.n = n;
  f.l.assign(static_cast<size_t>(n) * n, 0.0);
  f.d.assign(static_cast<size_t>(n), 0.0);
  auto L = [&](int i, int j) -> double & { return f.l[static_cast<size_t>(i) * n + j]; };
  for (int j = 0; j < n; ++j) {
    double reference = a[static_cast<size_t>(j) * n + j];
    double p = reference;
    for (int k = 0; k < j; ++k) p -= L(j, k) * L(j, k) * f.d[k];
    if (drop && (*drop)[j]) {
      p = 0.0;
    } else {
      if (p < -1e-8 * (std::fabs(reference) + 1)) ++f.negative;
      if (std::fabs(reference) * 2.3e-16 > std::fabs(p)) {
        ++f.tiny;
        p = 0.0;
      }
    }
    f.d[j] = p;
    L(j, j) = 1.0;
    for (int i = j + 1; i < n; ++i) {
      if (p == 0.0) continue;
      double s = a[static_cast<size_t>(i) * n + j];
      for (int k = 0; k < j; ++k) s -= L(i, k) * L(j, k) * f.d[k];
      L(i, j) = s / p;
    }
  }
  return f;
}

// x with L·D·Lᵀ·x = b, components of zero pivots 0.
inline std::vector<double> dense_ldl_solve(const DenseLdl &f, std::vector<double> b) {
  int n = f.n;
  auto L = [&](int i, int j) { return f.l[static_cast<size_t>(i) * n + j]; };
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < i; ++k) b[i] -= L(i, k) * b[k];
  for (int i = 0; i < n; ++i) b[i] = f.d[i] != 0.0 ? b[i] / f.d[i] : 0.0;
  for (int i = n - 1; i >= 0; --i)
    for (int k = i + 1; k < n; ++k) b[i] -= L(k, i) * b[k];
  return b;
}
