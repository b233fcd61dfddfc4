// A small problem with a simplex state, a solution and hand-attached
// simplex states, for the pricing record tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "env/mem.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual_state.h"
#include "simplex/primal_state.h"
#include "simplex/simplex.h"
#include "test_support.h"

struct PricingFixture : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;

  ZLVenv env() { return fx.env; }
  ProblemData *d() { return lp->data; }
  int *cstat() { return lp->solution->cstat; }
  int *colmark() { return lp->splx->colmark; }

  void TearDown() override { release(); }

  // Frees the records the tests hung on the problem, then the problem.
  void release() {
    if (!lp) return;
    primal_partial_free(lp);
    primal_devex_free(lp);
    primal_full_free(lp);
    primal_norms_free(lp);
    free_rowwise_copy(lp);
    free_partitioned_rowwise_copy(lp);
    free_pivot_row_cache(lp);
    if (lp->primal) mem_free(lp->primal);
    if (lp->dual) {
      mem_free(lp->dual->cost);
      mem_free(lp->dual->signed_cost);
      mem_free(lp->dual->row_marks);
      mem_free(lp->dual);
    }
    lp->lu = nullptr;  // tests attach factors they own
    ZLVfreeprob(env(), &lp);
  }

  // Columns as lists of (row, value); one sense per row; objective given.
  void load(int m, const std::vector<std::vector<std::pair<int, double>>> &cols,
            const std::string &sense, std::vector<double> obj = {}, int objsen = 1) {
    const int n = static_cast<int>(cols.size());
    if (obj.empty()) obj.assign(n, 1.0);
    std::vector<int> beg, cnt, ind;
    std::vector<double> val, lb(n, 0.0), ub(n, 10.0), rhs(m, 1.0), rng(m, 2.0);
    for (const auto &c : cols) {
      beg.push_back(static_cast<int>(ind.size()));
      cnt.push_back(static_cast<int>(c.size()));
      for (auto [r, v] : c) {
        ind.push_back(r);
        val.push_back(v);
      }
    }
    if (ind.empty()) {
      ind.push_back(0);
      val.push_back(0.0);
    }
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "pricing");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, n, m, objsen, obj.data(), rhs.data(), sense.data(),
                        beg.data(), cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                        rng.data()),
              0);
    ASSERT_EQ(lp_simplex_state_init(lp, 10, 0.01), 0);
    ASSERT_EQ(lp_solution_init(lp, kMethodPrimal), 0);
    std::fill(colmark(), colmark() + d()->ncols_slk, 0);
    std::fill(cstat(), cstat() + d()->ncols_next, static_cast<int>(COL_AT_LOWER));
    // Slack basis.
    for (int i = 0; i < m; ++i) lp->solution->head[i] = -1;
    for (int j = d()->ncols_rng; j < d()->ncols_slk; ++j) {
      const int row = d()->slackrow[j - d()->ncols_rng];
      lp->solution->head[row] = j;
      cstat()[j] = COL_BASIC;
    }
  }

  // b structural columns of one entry each, m rows of the given sense.
  void load_wide(int m, int b, char sense = 'L') {
    std::vector<std::vector<std::pair<int, double>>> cols(b);
    for (int j = 0; j < b; ++j) cols[j] = {{j % m, 1.0}};
    load(m, cols, std::string(m, sense));
  }

  PrimalSimplexState *attach_primal(int phase = 2) {
    const int n = d()->ncols_slk;
    auto *block = static_cast<unsigned char *>(
        mem_calloc(sizeof(PrimalSimplexState) + weight_estimate_bytes(n), 1));
    auto *ps = reinterpret_cast<PrimalSimplexState *>(block);
    weight_estimate_init(&ps->estimate, block + sizeof(PrimalSimplexState), n, d()->nrows,
                         d()->ncols, 0);
    ps->phase = phase;
    lp->primal = ps;
    return ps;
  }

  DualSimplexState *attach_dual(int phase = 2) {
    const int m = d()->nrows, n = d()->ncols_slk;
    auto *block = static_cast<unsigned char *>(
        mem_calloc(sizeof(DualSimplexState) + weight_estimate_bytes(m), 1));
    auto *ds = reinterpret_cast<DualSimplexState *>(block);
    weight_estimate_init(&ds->estimate, block + sizeof(DualSimplexState), m, m, d()->ncols, 0);
    ds->phase = phase;
    pvec_init(&ds->pivot_row);
    ds->cost = mem_calloc_n<double>(n);
    ds->signed_cost = mem_calloc_n<double>(n);
    ds->row_marks = mem_calloc_n<int>(m);
    lp->dual = ds;
    return ds;
  }
};
