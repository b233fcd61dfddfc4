// A small problem with a factored basis for the pricing-norm tests, and
// dense reference values of B^-1 computed independently of the factor.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "env/env.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"
#include "simplex_fixture.h"
#include "test_support.h"

namespace norms_fixture {

using splx_test::Column;
using splx_test::Dense;
using splx_test::rel;

struct NormsLp : splx_test::LpHolder {
  MessageCollector results;

  int ncols() { return lp->data->ncols_next; }

  NormsLp() { ZLVaddfuncdest(env(), env()->results_channel, &results, MessageCollector::receive); }
  ~NormsLp() {
    if (lp) {
      lp->dual = nullptr;    // hand-made states are freed by their tests
      lp->primal = nullptr;
    }
  }

  // Structural columns with bounds [0, 10]; rows 'L' or 'G' (one slack each).
  void load(int nrows, const std::vector<Column> &cols, const std::string &sense) {
    const int n = static_cast<int>(cols.size());
    create("norms", nrows, cols, sense, std::vector<double>(n, 1.0), std::vector<double>(n, 0.0),
           std::vector<double>(n, 10.0), std::vector<double>(nrows, 1.0));
  }

  // Simplex state and Solution with the given basis head; the other
  // columns at their lower bound except those listed at the upper one.
  void set_basis(const std::vector<int> &head, const std::vector<int> &at_upper = {}) {
    if (!lp->splx) {
      ASSERT_EQ(lp_simplex_state_init(lp, 10, 0.01), 0);
      ASSERT_EQ(lp_solution_init(lp, kMethodDual), 0);
    }
    std::fill(lp->splx->colmark, lp->splx->colmark + ncols(), 0);
    set_statuses(head, at_upper);
    set_bound_count();
    lp->splx->run_word = 5;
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

}  // namespace norms_fixture
