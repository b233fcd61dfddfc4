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
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual_state.h"
#include "simplex/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "test_support.h"

namespace dual_fixture {

using Column = std::vector<std::pair<int, double>>;  // (row, value)
using Dense = std::vector<std::vector<double>>;

inline double rel(double a, double ref) {
  return std::fabs(a - ref) / std::max(1.0, std::fabs(ref));
}

struct DualFixture : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  DualSimplexState *ds = nullptr;
  MessageCollector results, warnings;

  Environment *env() { return fx.env; }
  ProblemData *d() { return lp->data; }
  Solution *sol() { return lp->solution; }
  SimplexState *st() { return lp->splx; }
  int m() { return lp->data->nrows; }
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
    if (ds) {
      dual_pricing_free(lp);
      dual_norms_free(lp);
      mem_free(ds->cost);
      mem_free(ds->signed_cost);
      mem_free(ds->phase1_value);
      mem_free(ds->above_mark);
      mem_free(ds->below_mark);
      mem_free(ds->work_marks);
      mem_free(ds->row_marks);
      spvec_free(&ds->rho);
      spvec_free(&ds->work_packed);
      vec_free(&ds->work_vec);
      pvec_free(&ds->pivot_row);
      mem_free(ds);
      lp->dual = nullptr;
    }
    lp->primal = nullptr;
    free_rowwise_copy(lp);
    free_partitioned_rowwise_copy(lp);
    ZLVfreeprob(env(), &lp);
  }

  // Columns with bounds and costs; one sense per row, ranges for 'R' rows.
  void load(int nrows, const std::vector<Column> &cols, const std::string &sense,
            std::vector<double> obj, std::vector<double> lb, std::vector<double> ub,
            std::vector<double> rhs, std::vector<double> rng = {}, int objsen = 1) {
    std::vector<int> beg, cnt, ind;
    std::vector<double> val;
    for (const Column &c : cols) {
      beg.push_back(static_cast<int>(ind.size()));
      cnt.push_back(static_cast<int>(c.size()));
      for (auto [r, v] : c) {
        ind.push_back(r);
        val.push_back(v);
      }
    }
    if (rng.empty()) rng.assign(nrows, 0.0);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "dual");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, static_cast<int>(cols.size()), nrows, objsen, obj.data(),
                        rhs.data(), sense.data(), beg.data(), cnt.data(), ind.data(), val.data(),
                        lb.data(), ub.data(), rng.data()),
              0);
    ASSERT_EQ(lp_simplex_state_init(lp, 10, 0.01), 0);
    ASSERT_EQ(lp_solution_init(lp, kMethodDual), 0);
    std::fill(st()->colmark, st()->colmark + N(), 0);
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
    const int n = N(), rows = m(), all = nall() + rows;
    auto *block = static_cast<unsigned char *>(
        mem_calloc(sizeof(DualSimplexState) + weight_estimate_bytes(rows), 1));
    ds = reinterpret_cast<DualSimplexState *>(block);
    weight_estimate_init(&ds->estimate, block + sizeof(DualSimplexState), rows, rows,
                         d()->ncols, 0);
    ds->phase = phase;
    ds->pricing_mode = mode;
    ds->feas_tol = ds->opt_tol = 1e-6;
    ds->phase1_feas_tol = kDualPhase1FeasTol;
    ds->phase1_entry_tol = ds->phase1_tol = 1e-6;
    ds->cost = mem_calloc_n<double>(n);
    for (int j = 0; j < d()->ncols_rng; ++j) ds->cost[j] = d()->obj[j];
    ds->signed_cost = mem_calloc_n<double>(n);
    ds->phase1_value = mem_calloc_n<double>(n);
    ds->above_mark = mem_calloc_n<int>(n);
    ds->below_mark = mem_calloc_n<int>(n);
    ds->work_marks = mem_calloc_n<int>(all);
    ds->row_marks = mem_calloc_n<int>(rows);
    ASSERT_EQ(spvec_create(&ds->rho, rows), 0);
    ASSERT_EQ(spvec_create(&ds->work_packed, rows), 0);
    ASSERT_EQ(vec_create(&ds->work_vec, rows), 0);
    pvec_init(&ds->pivot_row);
    ASSERT_EQ(pvec_create(&ds->pivot_row, all), 0);
    perturb_record_init(&ds->perturb, env());
    lp->dual = ds;
  }

  // Basis head; the nonbasic columns at lower bound except those listed.
  void set_basis(const std::vector<int> &head, const std::vector<int> &at_upper = {},
                 const std::vector<int> &free = {}) {
    int *cstat = sol()->cstat;
    std::fill(cstat, cstat + nall(), static_cast<int>(COL_AT_LOWER));
    for (int j : at_upper) cstat[j] = COL_AT_UPPER;
    for (int j : free) cstat[j] = COL_FREE;
    for (int p = 0; p < m(); ++p) {
      sol()->head[p] = head[p];
      cstat[head[p]] = COL_BASIC;
    }
    int count = nall() - d()->ncols_rng;
    for (int j = 0; j < d()->ncols_rng; ++j) count += d()->colend[j] - d()->matbeg[j];
    st()->bound_count_a = count;
  }

  void factor() {
    double threshold = 0.01;
    ASSERT_EQ(lu_refactor_repair(env(), lp, &threshold, 1e-11, 0, nullptr), 0);
  }

  void plain_copy() {
    mark_rowwise_copy_stale(lp);
    ASSERT_EQ(build_rowwise_copy(lp), 0);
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

  // Column j as a dense vector of m rows.
  std::vector<double> column(int j) {
    std::vector<double> a(m(), 0.0);
    ColumnView cv;
    colview_get(lp, j, &cv);
    for (int k = 0; k < cv.count; ++k) a[cv.rows[k]] = cv.values[k];
    return a;
  }

  // B^-1 by Gauss-Jordan elimination: inv[p][i].
  Dense inverse() {
    const int n = m();
    Dense a(n, std::vector<double>(2 * n, 0.0));
    for (int p = 0; p < n; ++p) {
      const std::vector<double> col = column(sol()->head[p]);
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

  // B^-1 v for a vector over the rows (result by basis position).
  std::vector<double> solve(const Dense &inv, const std::vector<double> &v) {
    std::vector<double> out(m(), 0.0);
    for (int p = 0; p < m(); ++p)
      for (int i = 0; i < m(); ++i) out[p] += inv[p][i] * v[i];
    return out;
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
