// A small problem with a factored basis for the pricing-norm tests, and
// dense reference values of B^-1 computed independently of the factor.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/rowwise.h"
#include "simplex/simplex.h"
#include "test_support.h"

namespace norms_fixture {

using Column = std::vector<std::pair<int, double>>;  // (row, value)
using Dense = std::vector<std::vector<double>>;

struct NormsLp {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  MessageCollector results;

  ZLVenv env() { return fx.env; }
  ProblemData *d() { return lp->data; }
  int m() { return lp->data->nrows; }
  int ncols() { return lp->data->ncols_next; }
  int slack(int row) {
    for (int k = d()->ncols_rng; k < d()->ncols_slk; ++k)
      if (d()->slackrow[k - d()->ncols_rng] == row) return k;
    return -1;
  }

  NormsLp() { ZLVaddfuncdest(env(), env()->results_channel, &results, MessageCollector::receive); }
  ~NormsLp() {
    if (lp) {
      lp->dual = nullptr;    // hand-made states are freed by their tests
      lp->primal = nullptr;
      ZLVfreeprob(env(), &lp);
    }
  }

  // Structural columns with bounds [0, 10]; rows 'L' or 'G' (one slack each).
  void load(int nrows, const std::vector<Column> &cols, const std::string &sense) {
    const int n = static_cast<int>(cols.size());
    std::vector<int> beg, cnt, ind;
    std::vector<double> val, obj(n, 1.0), lb(n, 0.0), ub(n, 10.0), rhs(nrows, 1.0);
    for (const Column &c : cols) {
      beg.push_back(static_cast<int>(ind.size()));
      cnt.push_back(static_cast<int>(c.size()));
      for (auto [r, v] : c) {
        ind.push_back(r);
        val.push_back(v);
      }
    }
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "norms");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, n, nrows, 1, obj.data(), rhs.data(), sense.data(), beg.data(),
                        cnt.data(), ind.data(), val.data(), lb.data(), ub.data(), nullptr),
              0);
  }

  // Simplex state and Solution with the given basis head; the other
  // columns at their lower bound except those listed at the upper one.
  void set_basis(const std::vector<int> &head, const std::vector<int> &at_upper = {}) {
    if (!lp->splx) {
      ASSERT_EQ(lp_simplex_state_init(lp, 10, 0.01), 0);
      ASSERT_EQ(lp_solution_init(lp, kMethodDual), 0);
    }
    std::fill(lp->splx->colmark, lp->splx->colmark + ncols(), 0);
    int *cstat = lp->solution->cstat;
    std::fill(cstat, cstat + ncols(), static_cast<int>(COL_AT_LOWER));
    for (int j : at_upper) cstat[j] = COL_AT_UPPER;
    for (int p = 0; p < m(); ++p) {
      lp->solution->head[p] = head[p];
      cstat[head[p]] = COL_BASIC;
    }
    int count = ncols() - d()->ncols_rng;
    for (int j = 0; j < d()->ncols_rng; ++j) count += d()->colend[j] - d()->matbeg[j];
    lp->splx->bound_count_a = count;
    lp->splx->run_word = 5;
  }

  void factor() {
    double threshold = 0.01;
    ASSERT_EQ(lu_refactor_repair(env(), lp, &threshold, 1e-11, 0, nullptr), 0);
  }

  void plain_copy() {
    mark_rowwise_copy_stale(lp);
    ASSERT_EQ(build_rowwise_copy(lp), 0);
  }

  // Column j of the problem as a dense vector of m rows.
  std::vector<double> column(int j) {
    std::vector<double> a(m(), 0.0);
    ColumnView cv;
    colview_get(lp, j, &cv);
    for (int k = 0; k < cv.count; ++k) a[cv.rows[k]] = cv.values[k];
    return a;
  }

  // B^-1 by Gauss-Jordan elimination with partial pivoting: inv[p][i].
  Dense inverse() {
    const int n = m();
    Dense a(n, std::vector<double>(2 * n, 0.0));
    for (int p = 0; p < n; ++p) {
      const std::vector<double> col = column(lp->solution->head[p]);
      for (int i = 0; i < n; ++i) a[i][p] = col[i];
      a[p][n + p] = 1.0;
    }
    for (int c = 0; c < n; ++c) {
      int piv = c;
      for (int i = c + 1; i < n; ++i)
        if (std::fabs(a[i][c]) > std::fabs(a[piv][c])) piv = i;
      std::swap(a[c], a[piv]);
      const double x = a[c][c];
      for (double &v : a[c]) v /= x;
      for (int i = 0; i < n; ++i) {
        if (i == c || a[i][c] == 0.0) continue;
        const double f = a[i][c];
        for (int k = 0; k < 2 * n; ++k) a[i][k] -= f * a[c][k];
      }
    }
    Dense inv(n, std::vector<double>(n));
    for (int p = 0; p < n; ++p)
      for (int i = 0; i < n; ++i) inv[p][i] = a[p][n + i];
    return inv;
  }

  bool in_copy(int j) {
    const bool fixed = j < d()->ncols_rng && lp->splx->colmark[j] == 2;
    return !fixed && lp->solution->cstat[j] != COL_BASIC;
  }

  // ||rho_p||^2 and ||alpha_p||^2 over the columns in the row-wise copy.
  std::pair<double, double> dual_reference(const Dense &inv, int p) {
    double rho = 0.0, alpha = 0.0;
    for (double x : inv[p]) rho += x * x;
    for (int j = 0; j < ncols(); ++j) {
      if (!in_copy(j)) continue;
      const std::vector<double> a = column(j);
      double t = 0.0;
      for (int i = 0; i < m(); ++i) t += inv[p][i] * a[i];
      alpha += t * t;
    }
    return {rho, alpha};
  }

  // 1 + ||B^-1 a_j||^2.
  double primal_reference(const Dense &inv, int j) {
    const std::vector<double> a = column(j);
    double s = 1.0;
    for (int p = 0; p < m(); ++p) {
      double t = 0.0;
      for (int i = 0; i < m(); ++i) t += inv[p][i] * a[i];
      s += t * t;
    }
    return s;
  }
};

inline int occurrences(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

inline double rel(double a, double ref) { return std::fabs(a - ref) / std::max(1.0, std::fabs(ref)); }

}  // namespace norms_fixture
