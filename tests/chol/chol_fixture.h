// Builders of the barrier records the factor reads (a BarrierProblem with
// its RowCopy, the dense columns), random sparse matrices, and an
// independent symbolic factorization (elimination tree and row subtrees) to
// check the factor's structure against.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "barrier/barrier_permute.h"
#include "barrier/barrier_records.h"
#include "chol/chol_factor.h"
#include "chol/chol_symbolic.h"
#include "env/mem.h"
#include "netlib_models.h"
#include "ipm/normal_order.h"
#include "zolva.h"

// A column-wise matrix with its rows' right-hand sides and senses.
struct SparseColumns {
  int rows = 0;
  std::vector<std::vector<int>> index;  // per column, ascending rows
  std::vector<std::vector<double>> value;
};

// The records of one barrier problem, owned by vectors.
struct TestBarrier {
  std::vector<int> matbeg, matcnt, matend, matind, dense_mark;
  std::vector<double> matval, rhs;
  std::vector<char> sense;
  std::vector<int> rc_start, rc_column, rc_position, rc_unit;
  std::vector<double> rc_value;
  std::vector<int> dense_cols, dense_start, dense_number;
  std::vector<double> dense_coef;
  RowCopy rowcopy{};
  BarrierProblem problem{};
  DenseColumns dense{};

  // dense: the columns kept out of the normal matrix.
  TestBarrier(const SparseColumns &a, const std::vector<int> &dense_columns = {}) {
    int m = a.rows, n = static_cast<int>(a.index.size());
    for (int c = 0; c < n; ++c) {
      matbeg.push_back(static_cast<int>(matind.size()));
      matcnt.push_back(static_cast<int>(a.index[c].size()));
      matind.insert(matind.end(), a.index[c].begin(), a.index[c].end());
      matval.insert(matval.end(), a.value[c].begin(), a.value[c].end());
      matend.push_back(static_cast<int>(matind.size()));
    }
    for (int i = 0; i < m; ++i) {
      rhs.push_back(i + 0.5);
      sense.push_back("LGE"[i % 3]);
    }
    dense_mark.assign(static_cast<size_t>(n), 0);
    for (int c : dense_columns) dense_mark[c] = 1;
    dense_cols = dense_columns;
    size_t entries = 0;
    for (int c : dense_columns) entries += a.index[c].size();
    dense_start.assign(static_cast<size_t>(m) + dense_columns.size() + 1, 0);
    dense_number.assign(entries + 1, 0);
    dense_coef.assign(entries + 1, 0.0);
    dense = {static_cast<int>(dense_columns.size()), dense_cols.data(), dense_start.data(),
             dense_number.data(), dense_coef.data()};
    problem.rows = m;
    problem.cols = problem.structural_cols = n;
    problem.matbeg = matbeg.data();
    problem.matcnt = matcnt.data();
    problem.matend = matend.data();
    problem.matind = matind.data();
    problem.matval = matval.data();
    problem.rhs = rhs.data();
    problem.sense = sense.data();
    problem.nonzeros = static_cast<int>(matind.size());
    problem.dense_mark = dense_mark.data();
    row_copy_build();
    problem.rowcopy = &rowcopy;
  }
  // The matrix by rows from the column arrays (what row_copy_fill makes).
  void row_copy_build() {
    int m = problem.rows;
    rc_start.assign(static_cast<size_t>(m) + 1, 0);
    for (int q : matind) ++rc_start[q + 1];
    for (int i = 0; i < m; ++i) rc_start[i + 1] += rc_start[i];
    rc_column.assign(matind.size(), 0);
    rc_position.assign(matind.size(), 0);
    rc_value.assign(matind.size(), 0.0);
    rc_unit.assign(static_cast<size_t>(m), 0);
    std::vector<int> next(rc_start.begin(), rc_start.end() - 1);
    for (int c = 0; c < problem.cols; ++c)
      for (int q = matbeg[c]; q < matbeg[c] + matcnt[c]; ++q) {
        int e = next[matind[q]]++;
        rc_column[e] = c;
        rc_position[e] = q;
        rc_value[e] = matval[q];
      }
    // The values and unit-row marks are in library memory, as the
    // barrier's are: an out-of-core factor frees them.
    mem_free(rowcopy.value);
    mem_free(rowcopy.unit_row);
    rowcopy = {rc_start.data(), rc_column.data(), rc_position.data(), library_copy(rc_value),
               library_copy(rc_unit)};
  }
  template <typename T>
  static T *library_copy(const std::vector<T> &v) {
    T *p = mem_alloc_n<T>(v.size());
    std::copy(v.begin(), v.end(), p);
    return p;
  }
  ~TestBarrier() {
    mem_free(rowcopy.value);
    mem_free(rowcopy.unit_row);
  }
  TestBarrier(const TestBarrier &) = delete;
  TestBarrier &operator=(const TestBarrier &) = delete;
  int dimension() const { return problem.rows + dense.count; }
  DenseColumns *dense_or_null() { return dense.count ? &dense : nullptr; }

  // Lower-triangle pattern of the augmented normal matrix in the current
  // row order: lower[i] = columns k < i with M[i][k] != 0.
  std::vector<std::vector<int>> normal_lower() const {
    int m = problem.rows, n = dimension();
    std::vector<std::vector<int>> lower(static_cast<size_t>(n));
    std::vector<std::vector<int>> by_row(static_cast<size_t>(m));
    for (int c = 0; c < problem.cols; ++c)
      for (int q = matbeg[c]; q < matbeg[c] + matcnt[c]; ++q) by_row[matind[q]].push_back(c);
    std::vector<int> mark(static_cast<size_t>(n), -1);
    for (int i = 0; i < m; ++i)
      for (int c : by_row[i]) {
        if (dense_mark[c]) continue;
        for (int q = matbeg[c]; q < matbeg[c] + matcnt[c]; ++q) {
          int r = matind[q];
          if (r < i && mark[r] != i) {
            mark[r] = i;
            lower[i].push_back(r);
          }
        }
      }
    for (int j = 0; j < dense.count; ++j) {
      int c = dense_cols[j];
      for (int q = matbeg[c]; q < matbeg[c] + matcnt[c]; ++q) lower[m + j].push_back(matind[q]);
    }
    return lower;
  }
};

// Random m×n matrix with about density·m entries per column, values in
// [-1, 1] away from 0.
inline SparseColumns random_columns(std::mt19937 &rng, int m, int n, double density) {
  SparseColumns a;
  a.rows = m;
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int c = 0; c < n; ++c) {
    std::set<int> rows;
    int want = std::max(1, static_cast<int>(density * m * (0.5 + u(rng))));
    while (static_cast<int>(rows.size()) < std::min(want, m)) rows.insert(static_cast<int>(u(rng) * m));
    a.index.emplace_back(rows.begin(), rows.end());
    std::vector<double> v;
    for (size_t k = 0; k < rows.size(); ++k) v.push_back(u(rng) < 0.5 ? -0.5 - u(rng) : 0.5 + u(rng));
    a.value.push_back(v);
  }
  return a;
}

// The structure of L from the pattern of M's lower triangle, computed
// independently of the library: the elimination tree (with path
// compression), then row i of L as the union of the tree paths from each
// k in lower[i] up to i.  Columns come out ascending, diagonal first.
inline std::vector<std::vector<int>> reference_structure(const std::vector<std::vector<int>> &lower) {
  int n = static_cast<int>(lower.size());
  std::vector<int> parent(static_cast<size_t>(n), -1), ancestor(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i)
    for (int k : lower[i])
      for (int r = k; r != -1 && r < i;) {
        int next = ancestor[r];
        ancestor[r] = i;
        if (next == -1) parent[r] = i;
        r = next;
      }
  std::vector<std::vector<int>> column(static_cast<size_t>(n));
  std::vector<int> mark(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    column[i].push_back(i);
    mark[i] = i;
    for (int k : lower[i])
      for (int r = k; r != -1 && mark[r] != i; r = parent[r]) {
        mark[r] = i;
        column[r].push_back(i);
      }
  }
  return column;
}

// Checks that every supernode's columns share one list: the list starts with
// the supernode's own columns, and column f + t is the list from t on.
inline void expect_supernodes_share(const CholFactor *f, const std::string &what) {
  int n = f->dimension;
  for (int first = 0; first < n; first = f->supernode[first] + 1) {
    ASSERT_TRUE(chol_is_first(f->supernode, first)) << what << ": column " << first;
    int last = f->supernode[first];
    for (int j = first; j <= last; ++j) {
      ASSERT_EQ(f->row_list[j], f->row_list[first] + (j - first)) << what << ": column " << j;
      ASSERT_EQ(f->row_list[first][j - first], j) << what << ": column " << j;
      ASSERT_EQ(f->counts[j], f->counts[first] - (j - first)) << what << ": column " << j;
      if (j > first) {
        ASSERT_EQ(f->supernode[j], first) << what;
      }
    }
  }
}

// Checks that every list is ascending within [j, n), and that it is closed
// under elimination: column j's rows below j lie in the column of its first
// row below (the structure a numeric factorization fills).
inline void expect_closed_structure(const CholFactor *f, const std::string &what) {
  int n = f->dimension;
  std::vector<int> mark(static_cast<size_t>(n), -1);
  for (int j = 0; j < n; ++j) {
    const int *list = f->row_list[j];
    ASSERT_EQ(list[0], j) << what;
    for (int t = 1; t < f->counts[j]; ++t) ASSERT_LT(list[t - 1], list[t]) << what;
    ASSERT_LT(list[f->counts[j] - 1], n) << what;
    if (f->counts[j] < 2) continue;
    int p = list[1];
    for (int t = 0; t < f->counts[p]; ++t) mark[f->row_list[p][t]] = j;
    for (int t = 1; t < f->counts[j]; ++t)
      ASSERT_EQ(mark[list[t]], j) << what << ": row " << list[t] << " of column " << j
                                  << " is missing from its parent " << p;
  }
}

// Checks that the factor's structure holds the reference structure; exact
// says the counts must also be equal (up to column end).
inline void expect_structure_holds(const CholFactor *f, const std::vector<std::vector<int>> &ref,
                                   int end, bool exact, const std::string &what) {
  int n = f->dimension;
  std::vector<int> mark(static_cast<size_t>(n), -1);
  for (int j = 0; j < end; ++j) {
    for (int t = 0; t < f->counts[j]; ++t) mark[f->row_list[j][t]] = j;
    for (int r : ref[j]) ASSERT_EQ(mark[r], j) << what << ": L(" << r << "," << j << ") missing";
    if (exact) {
      ASSERT_EQ(f->counts[j], static_cast<int>(ref[j].size())) << what << ": column " << j;
    }
  }
}

// The matrix of a netlib model, columns sorted by row.
inline void netlib_columns(ZLVenv env, const std::string &name, SparseColumns *a) {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, name.c_str());
  ASSERT_NE(lp, nullptr);
  const std::string file = netlib_dir() + "/" + name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(env, lp, file.c_str(), nullptr), 0) << file;
  int rows = ZLVgetnumrows(env, lp), cols = ZLVgetnumcols(env, lp);
  int nz = ZLVgetnumnz(env, lp), got = 0, surplus = 0;
  std::vector<int> beg(static_cast<size_t>(cols) + 1), ind(static_cast<size_t>(nz) + 1);
  std::vector<double> val(static_cast<size_t>(nz) + 1);
  ASSERT_EQ(ZLVgetcols(env, lp, &got, beg.data(), ind.data(), val.data(), nz, &surplus, 0,
                       cols - 1),
            0);
  beg[cols] = got;
  ZLVfreeprob(env, &lp);
  a->rows = rows;
  for (int c = 0; c < cols; ++c) {
    std::vector<std::pair<int, double>> e;
    for (int q = beg[c]; q < beg[c + 1]; ++q) e.emplace_back(ind[q], val[q]);
    std::sort(e.begin(), e.end());
    a->index.emplace_back();
    a->value.emplace_back();
    for (auto &[r, v] : e) {
      a->index.back().push_back(r);
      a->value.back().push_back(v);
    }
  }
}

// Renumbers tb's rows into the fill-reducing order of ZLV_PARAM_BAR_ORDERING
// (the dense positions stay last) and refills its row copy.
inline void order_rows(ZLVenv env, TestBarrier &tb) {
  int m = tb.problem.rows;
  std::vector<int> perm(static_cast<size_t>(m) + 1), inverse(static_cast<size_t>(m) + 1);
  RowPermutation order{perm.data(), inverse.data()};
  ASSERT_EQ(ordering_normal(env, &tb.problem, &order, tb.dense_mark.data()), 0);
  double *work = nullptr;
  ASSERT_EQ(barrier_permute_rows(&tb.problem, perm.data(), inverse.data(), &work), 0);
  mem_free(work);
  tb.row_copy_build();
}
