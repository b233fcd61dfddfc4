// A small problem in the middle of a simplex run: a SimplexState, a Solution
// with statuses and a basis, and hand-made dual and primal states hung on it,
// for the perturbation, shifting and stall-control tests.
//
// Internal columns:
//   0  0 <= x0 <= 4, cost 1, at lower        5  range column of row 2, basic
//   1 -1 <= x1 <= 5, cost -2, at upper       6  slack of row 0 ('L', +1), at lower
//   2  free, cost 3, free status             7  slack of row 1 ('G', -1), basic
//   3  fixed at 1, cost 0.5 (class 2)
//   4  2 <= x4 <= 8, cost 4, basic
// Basis positions 0, 1, 2 hold columns 4, 7, 5.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "test_support.h"

struct SimplexFixture : ::testing::Test {
  MessageCollector results;
  EnvFixture fx;
  ZLVlp lp = nullptr;
  DualSimplexState ds{};
  PrimalSimplexState ps{};
  std::vector<double> dcost, plb, pub, prhs;

  Environment *env() { return fx.env; }
  ProblemData *d() { return lp->data; }
  Solution *sol() { return lp->solution; }
  SimplexState *st() { return lp->splx; }

  void SetUp() override {
    results.listen(env(), MessageCollector::kResults);

    double obj[] = {1.0, -2.0, 3.0, 0.5, 4.0};
    double lb[] = {0.0, -1.0, -1e20, 1.0, 2.0};
    double ub[] = {4.0, 5.0, 1e20, 1.0, 8.0};
    double rhs[] = {4.0, 1.0, 2.0}, rng[] = {0.0, 0.0, 3.0};
    char sense[] = {'L', 'G', 'R'};
    int beg[] = {0, 2, 3, 5, 6}, cnt[] = {2, 1, 2, 1, 2};
    int ind[] = {0, 1, 0, 1, 2, 2, 0, 2};
    double val[] = {1.0, 1.0, 2.0, 1.0, -1.0, 1.0, 1.0, 1.0};
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "perturb");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, 5, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng), 0);
    ASSERT_EQ(d()->ncols_rng, 6);
    ASSERT_EQ(d()->ncols_slk, 8);
    ASSERT_EQ(lp_simplex_state_init(lp, 10, 0.01), 0);
    ASSERT_EQ(lp_solution_init(lp, kMethodDual), 0);

    const int n = d()->ncols_slk;
    for (int j = 0; j < n; ++j) st()->colmark[j] = kMarkNormal;
    st()->colmark[3] = kMarkFixed;
    const int cstat[] = {COL_AT_LOWER, COL_AT_UPPER, COL_FREE, COL_AT_LOWER,
                         COL_BASIC,    COL_BASIC,    COL_AT_LOWER, COL_BASIC};
    for (int j = 0; j < n; ++j) sol()->cstat[j] = cstat[j];
    for (int j = 0; j < n; ++j) sol()->dj[j] = 0.0;
    const int head[] = {4, 7, 5};
    for (int i = 0; i < 3; ++i) {
      sol()->head[i] = head[i];
      sol()->x_b[i] = 0.0;
      sol()->lb_b[i] = 0.0;
      sol()->ub_b[i] = 0.0;
      sol()->lbkind_b[i] = kBoundZero;
      sol()->ubkind_b[i] = kBoundZero;
      sol()->cost_b[i] = 0.0;
      sol()->pi[i] = 0.0;
      st()->work[i] = 0.0;
    }
    st()->fixed_offset = 0.0;

    dcost.assign(n, 0.0);
    for (int j = 0; j < d()->ncols_rng; ++j) dcost[j] = d()->obj[j];
    ds.cost = dcost.data();
    ds.phase = 2;
    ds.phase1_entry_tol = ds.phase1_tol = 1e-6;
    ds.opt_tol = ds.feas_tol = 1e-6;
    ds.phase1_feas_tol = kDualPhase1FeasTol;
    perturb_record_init(&ds.perturb, env());

    plb.assign(d()->lb, d()->lb + d()->ncols_rng);
    pub.assign(d()->ub, d()->ub + d()->ncols_rng);
    prhs.assign(d()->rhs, d()->rhs + d()->nrows);
    ps.lb = plb.data();
    ps.ub = pub.data();
    ps.rhs = prhs.data();
    ps.phase = 2;
    ps.base_class_tol = ps.class_tol = 1e-6;
    ps.feas_tol = ps.opt_tol = 1e-6;
    ps.phase1_opt_tol = kPrimalPhase1OptTol;
    perturb_record_init(&ps.perturb, env());
  }

  void TearDown() override {
    if (!lp) return;
    lp->dual = nullptr;
    lp->primal = nullptr;
    ZLVfreeprob(env(), &lp);
  }

  // Hangs the dual (method 2) or primal (method 1) state on the problem.
  void run_dual() {
    lp->dual = &ds;
    sol()->method = kMethodDual;
  }
  void run_primal() {
    lp->primal = &ps;
    sol()->method = kMethodPrimal;
  }
  // Hangs only the dual state (dual) or only the primal one.
  void run_only(bool dual) {
    lp->dual = nullptr;
    lp->primal = nullptr;
    if (dual) {
      run_dual();
    } else {
      run_primal();
    }
  }
};
