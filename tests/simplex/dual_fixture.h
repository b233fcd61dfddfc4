// A small problem in the middle of a dual simplex run: a SimplexState, a
// dual Solution with statuses and a basis, a dual state with its column
// arrays and work vectors, and dense reference values computed without the
// factor.
//
// The default model (load_model):
//   x0 in [0, 4]  cost 1    rows 0: 1, 1: 1
//   x1 in [-1, 5] cost -2   rows 0: 2, 2: 1
//   x2 free       cost 3    rows 1: -1, 2: 2
//   x3 in [0, inf) cost 0.5 rows 0: 1, 1: 3, 2: -1
//   row 0 'L' 6, row 1 'G' 1, row 2 'R' 2 with range 3
// Internal columns: 0-3 structural, 4 the range column of row 2 ([0, 3]),
// 5 the slack of row 0 (+1), 6 the slack of row 1 (-1).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/factor_services.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "simplex_fixture.h"
#include "test_support.h"

namespace dual_fixture {

using splx_test::Column;
using splx_test::Dense;
using splx_test::rel;

struct DualFixture : ::testing::Test, splx_test::LpHolder {
  DualSimplexState *ds = nullptr;
  MessageCollector results, warnings;

  int N() { return lp->data->ncols_slk; }
  int nall() { return lp->data->ncols_next; }

  void SetUp() override {
    ZLVaddfuncdest(env(), env()->results_channel, &results, MessageCollector::receive);
    ZLVaddfuncdest(env(), env()->warning_channel, &warnings, MessageCollector::receive);
  }

  void TearDown() override {
    if (!lp) return;
    d()->colname = nullptr;  // names hung on by tests
    d()->rowname = nullptr;
    d()->rowscale = nullptr;
    d()->colscale = nullptr;
    free_dual_state(ds);
    lp->primal = nullptr;
    free_rowwise_copy(lp);
    free_partitioned_rowwise_copy(lp);
    ZLVfreeprob(env(), &lp);
  }

  // Columns with bounds and costs; one sense per row, ranges for 'R' rows.
  void load(int nrows, const std::vector<Column> &cols, const std::string &sense,
            std::vector<double> obj, std::vector<double> lb, std::vector<double> ub,
            std::vector<double> rhs, std::vector<double> rng = {}, int objsen = 1) {
    if (rng.empty()) rng.assign(nrows, 0.0);
    ASSERT_NO_FATAL_FAILURE(create("dual", nrows, cols, sense, obj, lb, ub, rhs, rng, objsen));
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodDual));
    st()->run_word = 5;
    st()->repair_lim = 10;
  }

  void load_model(int objsen = 1) {
    load(3,
         {{{0, 1.0}, {1, 1.0}},
          {{0, 2.0}, {2, 1.0}},
          {{1, -1.0}, {2, 2.0}},
          {{0, 1.0}, {1, 3.0}, {2, -1.0}}},
         "LGR", {1.0, -2.0, 3.0, 0.5}, {0.0, -1.0, -1e20, 0.0}, {4.0, 5.0, 1e20, 1e20},
         {6.0, 1.0, 2.0}, {0.0, 0.0, 3.0}, objsen);
  }

  // The dual state with every array a run uses; costs from the objective.
  void attach_state(int phase = 2, int mode = 2) {
    const int rows = m(), all = nall() + rows;
    ds = new_dual_state(0);
    ds->phase = phase;
    ds->pricing_mode = mode;
    ds->feas_tol = ds->opt_tol = 1e-6;
    ds->phase1_feas_tol = kDualPhase1FeasTol;
    ds->phase1_entry_tol = ds->phase1_tol = 1e-6;
    alloc_dual_columns(ds, all);
    ASSERT_EQ(spvec_create(&ds->rho, rows), 0);
    ASSERT_EQ(spvec_create(&ds->work_packed, rows), 0);
    ASSERT_EQ(vec_create(&ds->work_vec, rows), 0);
    ASSERT_EQ(pvec_create(&ds->pivot_row, all), 0);
    perturb_record_init(&ds->perturb, env());
    lp->dual = ds;
  }

  // Basis head; the nonbasic columns at lower bound except those listed.
  void set_basis(const std::vector<int> &head, const std::vector<int> &at_upper = {},
                 const std::vector<int> &free = {}) {
    set_statuses(head, at_upper, free);
    set_bound_count();
  }

  void partitioned_copy() {
    env()->general->threads = 2;
    ASSERT_EQ(build_partitioned_rowwise_copy(env(), lp), 0);
    env()->general->threads = 1;
  }

  // Signed costs, basic data and a factor for the current basis.
  void prepare() {
    dual_load_signed_costs(lp);
    dual_load_basic_data(lp, d()->lb, d()->ub);
    ASSERT_NO_FATAL_FAILURE(factor());
  }

  // Duals of the basic costs sense x cost (0 for slacks), y = B^-T c_B.
  std::vector<double> reference_pi(const Dense &inv) {
    std::vector<double> y(m(), 0.0);
    for (int p = 0; p < m(); ++p) {
      const int o = sol()->head[p];
      const double c = o < N() ? d()->objsen * ds->cost[o] : 0.0;
      for (int i = 0; i < m(); ++i) y[i] += c * inv[p][i];
    }
    return y;
  }

  // Signed reduced cost of nonbasic column j for the duals y.
  double reference_dj(const std::vector<double> &y, int j) {
    const std::vector<double> a = column(j);
    double dot = 0.0;
    for (int i = 0; i < m(); ++i) dot += y[i] * a[i];
    const double dj = d()->objsen * ds->cost[j] - dot;
    return sol()->cstat[j] == COL_AT_UPPER ? -dj : dj;
  }
};

}  // namespace dual_fixture
