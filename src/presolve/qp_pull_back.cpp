// The end game of a QP solution that went far out along a flat direction
// of its optimal face.  Where Q is singular and a free column's cost lies
// in its null space, the barrier may walk 1e6 and more along the flat
// direction: the point is optimal, but ½xᵀQx then sums terms of 1e13 and
// more whose rounding (and Q's own rounding-level eigenvalues) moves the
// objective by 1e-4.  Terms of 1e11 (a point 6e5 out) already moved it by
// 1e-4 on a random QP whose optimum is 116: kFar is a tenth of that
// distance.  The point is pulled back along the projection of its
// far part onto the null space of the conditions that must not change:
// Q s = 0, cᵀs = 0, a s = 0 for the rows that hold, s_j = 0 for the
// columns that are not far.  The objective, the gradient and every dual
// then stay as they were.
#include "presolve/qp_pull_back.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "presolve/model_hooks.h"
#include "problem/problem.h"

namespace {

constexpr double kFar = 1e5;        // a column this far out is pulled back
constexpr int kMostFar = 32;        // more far columns than this are left alone
constexpr double kNullRatio = 1e-12;  // eigenvalue of the normalized Gram matrix
constexpr double kKeep = 1e-9;      // the change a kept condition may take, relative

using Vec = std::vector<double>;

// Eigenvalues and eigenvectors (columns of v) of the symmetric k×k matrix a
// by cyclic Jacobi rotations.
void jacobi_eigen(int k, Vec &a, Vec &v) {
  v.assign(static_cast<size_t>(k) * k, 0.0);
  for (int i = 0; i < k; ++i) v[i * k + i] = 1.0;
  for (int sweep = 0; sweep < 60; ++sweep) {
    double off = 0.0;
    for (int p = 0; p < k; ++p)
      for (int q = p + 1; q < k; ++q) off += a[p * k + q] * a[p * k + q];
    if (off == 0.0) return;
    for (int p = 0; p < k; ++p) {
      for (int q = p + 1; q < k; ++q) {
        const double apq = a[p * k + q];
        if (apq == 0.0) continue;
        const double th = (a[q * k + q] - a[p * k + p]) / (2.0 * apq);
        const double t = (th >= 0.0 ? 1.0 : -1.0) / (std::fabs(th) + std::sqrt(th * th + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int r = 0; r < k; ++r) {
          const double arp = a[r * k + p], arq = a[r * k + q];
          a[r * k + p] = c * arp - s * arq;
          a[r * k + q] = s * arp + c * arq;
        }
        for (int r = 0; r < k; ++r) {
          const double apr = a[p * k + r], aqr = a[q * k + r];
          a[p * k + r] = c * apr - s * aqr;
          a[q * k + r] = s * apr + c * aqr;
        }
        for (int r = 0; r < k; ++r) {
          const double vrp = v[r * k + p], vrq = v[r * k + q];
          v[r * k + p] = c * vrp - s * vrq;
          v[r * k + q] = s * vrp + c * vrq;
        }
      }
    }
  }
}

// Adds r rᵀ / |r|² (r over the far columns) to the Gram matrix g.
void gram_add(int k, const Vec &r, Vec &g) {
  double norm2 = 0.0;
  for (double e : r) norm2 += e * e;
  if (norm2 == 0.0) return;
  for (int p = 0; p < k; ++p)
    for (int q = 0; q < k; ++q) g[p * k + q] += r[p] * r[q] / norm2;
}

struct Far {
  std::vector<int> cols;   // the far columns
  std::vector<Vec> qcols;  // Q e_j of each, over all columns
};

// Whether each row must keep its activity: an equality or ranged row, or
// one whose dual is more than a rounding error of the costs (cscale).
std::vector<char> rows_that_hold(const ProblemData *d, const double *pi, double cscale) {
  std::vector<char> holds(d->nrows);
  for (int i = 0; i < d->nrows; ++i)
    holds[i] = d->sense[i] == 'E' || d->sense[i] == 'R' || std::fabs(pi[i]) > kKeep * cscale;
  return holds;
}

// The projection s (over the far columns) of x's far part onto the null
// space of the kept conditions; empty when there is none.
Vec flat_direction(const Problem *lp, const Far &far, const double *x,
                   const std::vector<char> &holds, const Vec &arow_flat) {
  const ProblemData *d = lp->data;
  const int k = static_cast<int>(far.cols.size()), n = d->ncols, m = d->nrows;
  Vec g(static_cast<size_t>(k) * k, 0.0), r(k);
  for (int i = 0; i < n; ++i) {
    for (int p = 0; p < k; ++p) r[p] = far.qcols[p][i];
    gram_add(k, r, g);
  }
  for (int p = 0; p < k; ++p) r[p] = d->obj[far.cols[p]];
  gram_add(k, r, g);
  for (int i = 0; i < m; ++i) {
    if (!holds[i]) continue;
    for (int p = 0; p < k; ++p) r[p] = arow_flat[static_cast<size_t>(i) * k + p];
    gram_add(k, r, g);
  }
  double top = 0.0;
  for (int p = 0; p < k; ++p) top = std::max(top, g[p * k + p]);
  Vec v;
  jacobi_eigen(k, g, v);
  Vec s(k, 0.0);
  bool any = false;
  for (int e = 0; e < k; ++e) {
    if (std::fabs(g[e * k + e]) > kNullRatio * std::max(top, 1.0)) continue;
    double dot = 0.0;
    for (int p = 0; p < k; ++p) dot += v[p * k + e] * x[far.cols[p]];
    for (int p = 0; p < k; ++p) s[p] += dot * v[p * k + e];
    any = true;
  }
  return any ? s : Vec();
}

}  // namespace

void pre_qp_pull_back(Environment *, const Problem *lp, double *x, double *slack,
                      const double *pi) {
  const ProblemData *d = lp->data;
  const int n = d->ncols, m = d->nrows;
  Far far;
  for (int j = 0; j < n; ++j)
    if (std::fabs(x[j]) >= kFar) far.cols.push_back(j);
  const int k = static_cast<int>(far.cols.size());
  if (k == 0 || k > kMostFar) return;
  Vec unit(n, 0.0);
  for (int j : far.cols) {
    Vec qx(n, 0.0);
    unit[j] = 1.0;
    pre_model_hooks().qp_multiply(lp, unit.data(), qx.data(), nullptr);
    unit[j] = 0.0;
    far.qcols.push_back(std::move(qx));
  }
  // The rows' entries in the far columns, row by row.
  Vec arow(static_cast<size_t>(m) * k, 0.0);
  for (int p = 0; p < k; ++p) {
    const int j = far.cols[p];
    for (int q = d->matbeg[j]; q < d->matbeg[j] + d->matcnt[j]; ++q)
      arow[static_cast<size_t>(d->matind[q]) * k + p] = d->matval[q];
  }
  double cscale = 1.0;
  for (int j = 0; j < n; ++j) cscale = std::max(cscale, std::fabs(d->obj[j]));
  const std::vector<char> holds = rows_that_hold(d, pi, cscale);
  const Vec s = flat_direction(lp, far, x, holds, arow);
  if (s.empty()) return;
  // How far back: every row that may move stays on its side, every far
  // column within its bounds.
  double step = 1.0;
  Vec as(m, 0.0);
  for (int i = 0; i < m; ++i) {
    for (int p = 0; p < k; ++p) as[i] += arow[static_cast<size_t>(i) * k + p] * s[p];
    if (holds[i] || as[i] == 0.0) continue;
    // The new slack is slack + step * as.
    if (d->sense[i] == 'L' && as[i] < 0.0) step = std::min(step, std::max(slack[i], 0.0) / -as[i]);
    if (d->sense[i] == 'G' && as[i] > 0.0) step = std::min(step, std::max(-slack[i], 0.0) / as[i]);
  }
  for (int p = 0; p < k; ++p) {
    const int j = far.cols[p];
    if (s[p] > 0.0) step = std::min(step, std::max(x[j] - d->lb[j], 0.0) / s[p]);
    if (s[p] < 0.0) step = std::min(step, std::max(d->ub[j] - x[j], 0.0) / -s[p]);
  }
  if (step <= 0.0) return;
  // The kept conditions must hold to working accuracy after the move.
  double cs = 0.0;
  for (int p = 0; p < k; ++p) cs += d->obj[far.cols[p]] * s[p];
  if (std::fabs(step * cs) > kKeep * cscale) return;
  for (int j = 0; j < n; ++j) {
    double qs = 0.0;
    for (int p = 0; p < k; ++p) qs += far.qcols[p][j] * s[p];
    if (std::fabs(step * qs) > kKeep * cscale) return;
  }
  for (int i = 0; i < m; ++i) {
    if (holds[i] && std::fabs(step * as[i]) > kKeep * (1.0 + std::fabs(d->rhs[i])))
      return;
  }
  for (int p = 0; p < k; ++p) x[far.cols[p]] -= step * s[p];
  for (int i = 0; i < m; ++i) {
    if (!holds[i]) slack[i] += step * as[i];
  }
}
