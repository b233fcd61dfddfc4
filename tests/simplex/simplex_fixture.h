// Shared pieces of the simplex test fixtures: a problem built from column
// lists with its simplex records, bases set by hand, a factor of the basis,
// hand-made dual states, and dense reference values (B^-1 by Gauss-Jordan
// elimination) computed independently of the factor.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "column_arrays.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "test_support.h"

namespace splx_test {

using Column = ColumnEntries;  // (row, value)
using Dense = std::vector<std::vector<double>>;

inline double rel(double a, double ref) {
  return std::fabs(a - ref) / std::max(1.0, std::fabs(ref));
}

// An environment and a problem owned by one test; the problem is freed with
// the holder (states the test hung on it must be detached first).
struct LpHolder {
  EnvFixture fx;
  ZLVlp lp = nullptr;

  Environment *env() { return fx.env; }
  ProblemData *d() { return lp->data; }
  Solution *sol() { return lp->solution; }
  SimplexState *st() { return lp->splx; }
  int m() { return lp->data->nrows; }

  ~LpHolder() {
    if (lp) ZLVfreeprob(env(), &lp);
  }

  // The problem `name` from column lists; an empty rng passes no ranges.
  void create(const char *name, int nrows, const std::vector<Column> &cols,
              const std::string &sense, const std::vector<double> &obj,
              const std::vector<double> &lb, const std::vector<double> &ub,
              const std::vector<double> &rhs, const std::vector<double> &rng = {},
              int objsen = 1) {
    ColumnArrays a(cols);
    if (a.ind.empty()) {  // the loader wants entry arrays even without entries
      a.ind.push_back(0);
      a.val.push_back(0.0);
    }
    int status = 0;
    lp = ZLVcreateprob(env(), &status, name);
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, static_cast<int>(cols.size()), nrows, objsen, obj.data(),
                        rhs.data(), sense.data(), a.beg.data(), a.cnt.data(), a.ind.data(),
                        a.val.data(), lb.data(), ub.data(), rng.empty() ? nullptr : rng.data()),
              0);
  }

  // The simplex state and a Solution for `method`; every column mark 0.
  void init_records(int method) {
    ASSERT_EQ(lp_simplex_state_init(lp, 10, 0.01), 0);
    ASSERT_EQ(lp_solution_init(lp, method), 0);
    std::fill(st()->colmark, st()->colmark + d()->ncols_slk, 0);
  }

  // The internal column of the slack of `row`, or -1.
  int slack(int row) {
    for (int k = d()->ncols_rng; k < d()->ncols_slk; ++k)
      if (d()->slackrow[k - d()->ncols_rng] == row) return k;
    return -1;
  }

  // Basis head; the nonbasic columns at lower bound except those listed.
  void set_statuses(const std::vector<int> &head, const std::vector<int> &at_upper = {},
                    const std::vector<int> &free = {}) {
    int *cstat = sol()->cstat;
    std::fill(cstat, cstat + d()->ncols_next, static_cast<int>(COL_AT_LOWER));
    for (int j : at_upper) cstat[j] = COL_AT_UPPER;
    for (int j : free) cstat[j] = COL_FREE;
    for (int p = 0; p < m(); ++p) {
      sol()->head[p] = head[p];
      cstat[head[p]] = COL_BASIC;
    }
  }

  // Every row's slack basic in the row's position (-1 where a row has none),
  // every other column at its lower bound.
  void set_slack_basis() {
    std::fill(sol()->cstat, sol()->cstat + d()->ncols_next, static_cast<int>(COL_AT_LOWER));
    for (int i = 0; i < m(); ++i) sol()->head[i] = -1;
    for (int j = d()->ncols_rng; j < d()->ncols_slk; ++j) {
      sol()->head[d()->slackrow[j - d()->ncols_rng]] = j;
      sol()->cstat[j] = COL_BASIC;
    }
  }

  // The simplex state's entry count: the matrix entries of the structural
  // columns (without those marked fixed when asked) plus one per other column.
  void set_bound_count(bool skip_fixed = false) {
    int count = d()->ncols_next - d()->ncols_rng;
    for (int j = 0; j < d()->ncols_rng; ++j) {
      if (!skip_fixed || st()->colmark[j] != 2) count += d()->colend[j] - d()->matbeg[j];
    }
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

  // ---- Hand-made simplex states ----------------------------------------------------

  // A zeroed dual state in one block with its weight estimate (the estimate
  // switch given), not yet hung on the problem.
  DualSimplexState *new_dual_state(int estimate_switch) {
    const int rows = m();
    auto *block = static_cast<unsigned char *>(
        mem_calloc(sizeof(DualSimplexState) + weight_estimate_bytes(rows), 1));
    auto *ds = reinterpret_cast<DualSimplexState *>(block);
    weight_estimate_init(&ds->estimate, block + sizeof(DualSimplexState), rows, rows, d()->ncols,
                         estimate_switch);
    pvec_init(&ds->pivot_row);
    return ds;
  }

  // A zeroed primal state in one block with its weight estimate, not yet
  // hung on the problem.
  PrimalSimplexState *new_primal_state(int estimate_switch) {
    const int n = d()->ncols_slk;
    auto *block = static_cast<unsigned char *>(
        mem_calloc(sizeof(PrimalSimplexState) + weight_estimate_bytes(n), 1));
    auto *ps = reinterpret_cast<PrimalSimplexState *>(block);
    weight_estimate_init(&ps->estimate, block + sizeof(PrimalSimplexState), n, m(), d()->ncols,
                         estimate_switch);
    return ps;
  }

  // The per-column arrays of a dual state: the costs (the objective), signed
  // costs, phase-1 values and marks, work marks of `work_marks` entries and
  // the row marks.
  void alloc_dual_columns(DualSimplexState *ds, int work_marks) {
    const int n = d()->ncols_slk;
    ds->cost = mem_calloc_n<double>(n);
    for (int j = 0; j < d()->ncols_rng; ++j) ds->cost[j] = d()->obj[j];
    ds->signed_cost = mem_calloc_n<double>(n);
    ds->phase1_value = mem_calloc_n<double>(n);
    ds->above_mark = mem_calloc_n<int>(n);
    ds->below_mark = mem_calloc_n<int>(n);
    ds->work_marks = mem_calloc_n<int>(work_marks);
    ds->row_marks = mem_calloc_n<int>(m());
  }

  // Frees a state made by new_dual_state with everything hanging off it.
  void free_dual_state(DualSimplexState *&ds) {
    if (!ds) return;
    lp->dual = ds;
    dual_state_free(lp);
    ds = nullptr;
  }

  // ---- Dense references ---------------------------------------------------------

  // Column j as a dense vector of m rows.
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
};

// Lays the nonbasic structural columns that are not fixed into a column
// cache whose buckets are set up (the sign flipped at the upper bound); the
// ones of max_len entries or more go on the overflow list.
inline void lay_cache_columns(Problem *lp, PivotRowCache *c) {
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (lp->splx->colmark[j] == 2 || lp->solution->cstat[j] == COL_BASIC) continue;
    const int len = d->colend[j] - d->matbeg[j];
    const double sign = lp->solution->cstat[j] == COL_AT_UPPER ? -1.0 : 1.0;
    if (len >= c->max_len) {
      c->overflow[c->overflow_count++] = j;
      continue;
    }
    if (c->bucket_first[len] < 0) continue;
    const int s = c->bucket_slot_hi[len]++;
    const int at = c->bucket_next[len];
    c->bucket_next[len] += len;
    for (int k = 0; k < len; ++k) {
      c->rows[at + k] = d->matind[d->matbeg[j] + k];
      c->vals[at + k] = sign * d->matval[d->matbeg[j] + k];
    }
    c->slot_of[j] = s;
    c->column_of[s] = j;
  }
}

}  // namespace splx_test
