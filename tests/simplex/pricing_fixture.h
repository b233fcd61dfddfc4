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
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex_fixture.h"
#include "test_support.h"

struct PricingFixture : ::testing::Test, splx_test::LpHolder {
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
    dual_state_free(lp);
    lp->lu = nullptr;  // tests attach factors they own
    ZLVfreeprob(env(), &lp);
  }

  // Columns as lists of (row, value); one sense per row; objective given;
  // a slack basis.
  void load(int m, const std::vector<splx_test::Column> &cols, const std::string &sense,
            std::vector<double> obj = {}, int objsen = 1) {
    const int n = static_cast<int>(cols.size());
    if (obj.empty()) obj.assign(n, 1.0);
    ASSERT_NO_FATAL_FAILURE(create("pricing", m, cols, sense, obj, std::vector<double>(n, 0.0),
                                   std::vector<double>(n, 10.0), std::vector<double>(m, 1.0),
                                   std::vector<double>(m, 2.0), objsen));
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodPrimal));
    set_slack_basis();
  }

  // b structural columns of one entry each, m rows of the given sense.
  void load_wide(int m, int b, char sense = 'L') {
    std::vector<splx_test::Column> cols(b);
    for (int j = 0; j < b; ++j) cols[j] = {{j % m, 1.0}};
    load(m, cols, std::string(m, sense));
  }

  PrimalSimplexState *attach_primal(int phase = 2) {
    PrimalSimplexState *ps = new_primal_state(0);
    ps->phase = phase;
    lp->primal = ps;
    return ps;
  }

  DualSimplexState *attach_dual(int phase = 2) {
    const int n = d()->ncols_slk;
    DualSimplexState *ds = new_dual_state(0);
    ds->phase = phase;
    ds->cost = mem_calloc_n<double>(n);
    ds->signed_cost = mem_calloc_n<double>(n);
    ds->row_marks = mem_calloc_n<int>(m());
    lp->dual = ds;
    return ds;
  }
};
