// A small problem set up the way the primal simplex loop sets up a run: the
// SimplexState, a primal Solution, the PrimalSimplexState with its
// parameters and working data, a basis given by hand, the pricing record of
// a mode and the ratio workspace; then the basic values and the phase from a
// fresh factorization.  Messages of the results and warning channels are
// collected.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/pricing.h"
#include "simplex/common/ratio.h"
#include "simplex/primal/primal_iteration.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/primal/primal_rules.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "simplex_fixture.h"
#include "test_support.h"

namespace primal_fixture {

using splx_test::Column;

struct PrimalFixture : ::testing::Test, splx_test::LpHolder {
  MessageCollector results, warnings;

  PrimalSimplexState *ps() { return lp->primal; }

  void SetUp() override {
    ZLVsetintparam(env(), ZLV_PARAM_SCREEN_OUTPUT, 0);
    ZLVaddfuncdest(env(), env()->results_channel, &results, MessageCollector::receive);
    ZLVaddfuncdest(env(), env()->warning_channel, &warnings, MessageCollector::receive);
  }

  void TearDown() override {
    if (!lp) return;
    d()->colname = nullptr;  // names hung on by tests
    d()->rowname = nullptr;
    free_rowwise_copy(lp);
    free_partitioned_rowwise_copy(lp);
  }

  // The problem and the records of a run before its starting basis.
  void load(int nrows, const std::vector<Column> &cols, const std::string &sense,
            const std::vector<double> &obj, const std::vector<double> &lb,
            const std::vector<double> &ub, const std::vector<double> &rhs, int objsen = 1,
            const std::vector<double> &rng = {}) {
    ASSERT_NO_FATAL_FAILURE(create("primal", nrows, cols, sense, obj, lb, ub, rhs, rng, objsen));
    ASSERT_EQ(lp_simplex_state_init(lp, d()->ncols_slk, 0.01), 0);
    ASSERT_EQ(lu_init(env(), lp), 0);
    ASSERT_EQ(lp_solution_init(lp, kMethodPrimal), 0);
    ASSERT_EQ(primal_state_alloc(env(), lp), 0);
    std::fill(st()->colmark, st()->colmark + d()->ncols_slk, 0);
    std::memcpy(ps()->lb, d()->lb, sizeof(double) * d()->ncols_rng);
    std::memcpy(ps()->ub, d()->ub, sizeof(double) * d()->ncols_rng);
    std::memcpy(ps()->rhs, d()->rhs, sizeof(double) * m());
  }

  // Basis head (the nonbasic columns at lower bound except those listed),
  // the pricing record of `pricing`, and the basic solution of the basis.
  void start(const std::vector<int> &head, int pricing, const std::vector<int> &at_upper = {},
             const std::vector<int> &free = {}) {
    primal_state_load_params(env(), lp, pricing);
    set_statuses(head, at_upper, free);
    set_bound_count();
    lp_update_simple_flag(lp);
    int status = 0;
    switch (pricing) {
      case -1:
      case 0:
        status = primal_setup_partial(env(), lp);
        break;
      case 1:
        status = primal_setup_devex(lp);
        break;
      case 4:
        status = primal_setup_full(lp);
        break;
      default:
        status = primal_setup_steepest_edge(env(), lp);
        break;
    }
    ASSERT_EQ(status, 0);
    ASSERT_EQ(ratio_work_init_primal(ps()->ratio, env(), lp), 0);
    ASSERT_EQ(primal_refactor_if_needed(env(), lp, 0), 0);
    primal_reference_weights(lp);
  }

  // Value of column j in the current basic solution.
  double value(int j) {
    for (int p = 0; p < m(); ++p)
      if (sol()->head[p] == j) return sol()->x_b[p];
    const int s = sol()->cstat[j];
    if (j >= d()->ncols_rng) return 0.0;
    return s == COL_AT_UPPER ? ps()->ub[j] : (s == COL_AT_LOWER ? ps()->lb[j] : 0.0);
  }

  // Basis position of column j, -1 when nonbasic.
  int position(int j) {
    for (int p = 0; p < m(); ++p)
      if (sol()->head[p] == j) return p;
    return -1;
  }
};

}  // namespace primal_fixture
