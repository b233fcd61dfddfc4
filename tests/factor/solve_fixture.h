// Random bases over plain column arrays for the solve and update tests: a
// column space of structural columns followed by one slack per row, the
// factorization of a basis head, products with B and Bᵀ, and the checks of
// the solve form's invariants.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "column_arrays.h"
#include "env/workvec.h"
#include "factor/lu.h"

namespace solve_fixture {

using Entries = std::vector<std::pair<int, double>>;

// The column arrays (beg, cnt, ind, val) are flattened from `cols` by finish().
struct Space : ColumnArrays {
  int m = 0;
  std::vector<Entries> cols;  // structural columns
  std::vector<double> slack_coef;
  std::vector<int32_t> slack_row;
  LuMatrix mat{};

  int nstruct() const { return int(cols.size()); }
  int slack(int row) const { return nstruct() + row; }
  void finish() {
    clear();
    for (const Entries &c : cols) add(c);
    slack_row.resize(m);
    for (int i = 0; i < m; i++) slack_row[i] = i;
    mat.nrows = m;
    mat.first_internal = nstruct();
    mat.first_slack = nstruct();
    mat.beg = beg.data();
    mat.cnt = cnt.data();
    mat.ind = ind.data();
    mat.val = val.data();
    mat.slack_row = slack_row.data();
    mat.slack_coef = slack_coef.data();
  }
  // Entries of internal column c.
  Entries column(int c) const {
    if (c >= nstruct()) return Entries{{c - nstruct(), slack_coef[c - nstruct()]}};
    return cols[c];
  }
  ColumnView view(int c) const {
    if (c >= nstruct()) {
      const int r = c - nstruct();
      return ColumnView{1, &slack_row[r], &slack_coef[r]};
    }
    return ColumnView{cnt[c], &ind[beg[c]], &val[beg[c]]};
  }
};

// A basis of m rows: a share of slacks (random rows, coefficients +-1) and
// structural columns, each with a home row (a permuted diagonal) and `per_col`
// further random entries; `pool` extra structural columns of 1 to 4 entries
// serve as entering columns.
struct Basis {
  Space space;
  std::vector<int32_t> head;
};

inline Basis random_basis(int m, double slack_share, int per_col, int pool, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> row(0, m - 1);
  Basis b;
  b.space.m = m;
  b.space.slack_coef.resize(m);
  for (int i = 0; i < m; i++) b.space.slack_coef[i] = (rng() & 1) ? 1.0 : -1.0;
  std::vector<int> perm(m);
  for (int i = 0; i < m; i++) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  const int nslack = int(slack_share * m);
  std::vector<int> slack_rows(perm.begin(), perm.begin() + nslack);
  for (int p = nslack; p < m; p++) {
    Entries c;
    std::vector<char> used(m, 0);
    const int home = perm[p];
    c.push_back({home, (rng() & 1 ? 1.0 : -1.0) * (1.0 + std::fabs(u(rng)))});
    used[home] = 1;
    for (int e = 0; e < per_col; e++) {
      const int r = row(rng);
      if (used[r]) continue;
      used[r] = 1;
      c.push_back({r, u(rng)});
    }
    std::sort(c.begin(), c.end());
    b.space.cols.push_back(c);
  }
  for (int q = 0; q < pool; q++) {
    Entries c;
    std::vector<char> used(m, 0);
    const int k = 1 + int(rng() % 4);
    for (int e = 0; e < k; e++) {
      const int r = row(rng);
      if (used[r]) continue;
      used[r] = 1;
      c.push_back({r, u(rng) + (u(rng) > 0 ? 0.5 : -0.5)});
    }
    std::sort(c.begin(), c.end());
    b.space.cols.push_back(c);
  }
  b.space.finish();
  // Basis head: structural columns and slacks in random order.
  for (int p = 0; p < m - nslack; p++) b.head.push_back(p);
  for (int r : slack_rows) b.head.push_back(b.space.slack(r));
  std::shuffle(b.head.begin(), b.head.end(), rng);
  return b;
}

// A factor record with its file factors; destroyed with the holder.
struct Factor {
  LuFactor *lu = nullptr;
  double row_factor = 3.0, col_factor = 3.0;
  int upd_limit_a = 0, upd_limit_b = 0;
  Factor() = default;
  Factor(const Factor &) = delete;
  Factor &operator=(const Factor &) = delete;
  ~Factor() { lu_destroy(&lu); }
  LuUpdateLimits limits() {
    return LuUpdateLimits{&row_factor, &col_factor, &upd_limit_a, &upd_limit_b};
  }
};

// Factors the head into f (creating the record on first use).  The result
// of the elimination (0 on success).
inline int factor(Factor &f, const Space &s, const std::vector<int32_t> &head, int capacity = 100,
                  int automatic = 0) {
  const int m = s.m;
  if (!f.lu) {
    f.upd_limit_a = 4 * m + 100;
    f.upd_limit_b = 4 * m + 100;
    if (lu_create(&f.lu, m, capacity, automatic, f.row_factor, f.col_factor, f.upd_limit_a,
                  f.upd_limit_b))
      return -1;
  }
  LuSizing sz{&f.row_factor, &f.col_factor, f.upd_limit_a, f.upd_limit_b};
  const int rc = lu_markowitz_run(f.lu, &s.mat, head.data(), m, kLuRefactor, nullptr, 0.01,
                                  1e-11, nullptr, &sz, nullptr);
  f.lu->updates = 0;
  f.lu->spike_row.length = 0;
  f.lu->spike_col.length = 0;
  return rc;
}

// B x (x by basis position) and Bᵀ y (y by row).
inline std::vector<double> times_b(const Space &s, const std::vector<int32_t> &head,
                                   const std::vector<double> &x) {
  std::vector<double> r(s.m, 0.0);
  for (int j = 0; j < s.m; j++)
    for (auto &e : s.column(head[j])) r[e.first] += e.second * x[j];
  return r;
}
inline std::vector<double> times_bt(const Space &s, const std::vector<int32_t> &head,
                                    const std::vector<double> &y) {
  std::vector<double> r(s.m, 0.0);
  for (int j = 0; j < s.m; j++)
    for (auto &e : s.column(head[j])) r[j] += e.second * y[e.first];
  return r;
}

inline double max_abs(const std::vector<double> &v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// Largest difference relative to the larger of 1 and the reference.
inline double rel_diff(const std::vector<double> &a, const std::vector<double> &ref) {
  double d = 0.0;
  for (size_t i = 0; i < a.size(); i++) d = std::max(d, std::fabs(a[i] - ref[i]));
  return d / std::max(1.0, max_abs(ref));
}

// Dense forms of a WorkVector and a PackedVector result.
inline std::vector<double> dense_of(const WorkVector &v) {
  std::vector<double> r(v.dim, 0.0);
  for (int q = 0; q < v.count; q++) r[v.index[q]] = v.values[v.index[q]];
  return r;
}
inline std::vector<double> dense_of(const PackedVector &v, int m) {
  std::vector<double> r(m, 0.0);
  for (int q = 0; q < v.length; q++) r[v.index[q]] += v.values[q];
  return r;
}

// Work vectors and marks are all zero between solves.
inline void expect_clean(const LuFactor *lu) {
  for (int k = 0; k < lu->dim; k++) {
    ASSERT_EQ(lu->work[k], 0.0) << "work " << k;
    ASSERT_EQ(lu->work2[k], 0.0) << "work2 " << k;
    ASSERT_EQ(lu->work3[k], 0.0) << "work3 " << k;
    ASSERT_EQ(lu->mark[k], 0) << "mark " << k;
  }
}

// U is upper triangular in position order, the empty lead holds empty
// columns, and the U rows in the row file mirror the U columns.
inline void expect_solve_form(const LuFactor *lu) {
  const int m = lu->dim;
  std::vector<int> row_entries(m, 0);
  for (int P = 0; P < m; P++) {
    const int j = lu->step_col[P];
    ASSERT_EQ(lu->col_to_step[j], P);
    ASSERT_EQ(lu->step_to_pos[lu->pos_to_step[P]], P);
    if (P < lu->u_empty_lead) {
      ASSERT_EQ(lu->ucol_end[j], lu->ucol_begin[j]) << "lead " << P;
    }
    for (int e = lu->ucol_begin[j]; e < lu->ucol_end[j]; e++) {
      const int s = lu->ucol_index[e];
      ASSERT_LT(lu->step_to_pos[s], P) << "column at position " << P;
      row_entries[s]++;
      bool found = false;
      for (int t = lu->urow_begin[s]; t < lu->urow_begin[s] + lu->urow_count[s]; t++)
        if (lu->rowfile_index[t] == j && lu->rowfile_value[t] == lu->ucol_value[e]) found = true;
      ASSERT_TRUE(found) << "row of step " << s << " lacks column " << j;
    }
  }
  for (int s = 0; s < m; s++) ASSERT_EQ(lu->urow_count[s], row_entries[s]) << "row " << s;
}

// A random sparse column (1 to k entries) and a random dense vector.
inline Entries random_sparse(int m, int k, std::mt19937 &rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Entries e;
  std::vector<char> used(m, 0);
  const int n = 1 + int(rng() % k);
  for (int q = 0; q < n; q++) {
    const int r = int(rng() % m);
    if (used[r]) continue;
    used[r] = 1;
    e.push_back({r, u(rng)});
  }
  return e;
}
inline std::vector<double> random_dense(int m, std::mt19937 &rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> v(m);
  for (double &x : v) x = u(rng);
  return v;
}
inline std::vector<double> dense_of(const Entries &e, int m) {
  std::vector<double> r(m, 0.0);
  for (auto &p : e) r[p.first] = p.second;
  return r;
}

// An entry list as the row and value arrays of a ColumnView.
struct PackedEntries {
  std::vector<int32_t> rows;
  std::vector<double> vals;
  explicit PackedEntries(const Entries &e) {
    for (auto &p : e) {
      rows.push_back(p.first);
      vals.push_back(p.second);
    }
  }
  ColumnView view() const { return ColumnView{int(rows.size()), rows.data(), vals.data()}; }
};

// Owned WorkVector / PackedVector of dimension m.
struct OwnedWork {
  WorkVector v{};
  explicit OwnedWork(int m) { vec_create(&v, m); }
  ~OwnedWork() { vec_free(&v); }
};
struct OwnedPacked {
  PackedVector v{};
  explicit OwnedPacked(int m) { spvec_create(&v, m); }
  ~OwnedPacked() { spvec_free(&v); }
};

// The two-right-hand-side solves against single solves: the forward pair
// keeps an index when the first value exceeds 1e-13 or the second 1e-6, and
// leaves the first column's L-and-R result in spike_col; lu_solve_ratio
// gives row j of the inverse and the transposed solve by the same rule.
inline void expect_pair_solves(LuFactor *lu, std::mt19937 &rng) {
  const int m = lu->dim;
  for (int trial = 0; trial < 3; trial++) {
    const Entries a = random_sparse(m, 3, rng), c = random_sparse(m, 3, rng);
    const PackedEntries apacked(a), cpacked(c);
    const ColumnView acol = apacked.view(), ccol = cpacked.view();
    OwnedPacked cb(m), oa(m);
    for (auto &e : c) spvec_push(&cb.v, e.first, e.second);
    std::vector<double> xa = dense_of(a, m), xc = dense_of(c, m);
    lu_ftran(lu, xa.data(), nullptr);
    lu_ftran(lu, xc.data(), nullptr);
    lu_spike(lu, &acol);
    const std::vector<double> spike = dense_of(lu->spike_col, m);
    auto check = [&](const PackedVector &pa, const std::vector<double> &ob, const char *what) {
      std::vector<char> in(m, 0);
      for (int q = 0; q < pa.length; q++) {
        const int j = pa.index[q];
        in[j] = 1;
        ASSERT_NEAR(pa.values[q], std::fabs(xa[j]) > 1e-13 ? xa[j] : 0.0, 1e-9) << what;
        ASSERT_NEAR(ob[j], xc[j], 1e-9) << what;
      }
      for (int j = 0; j < m; j++) {
        const bool keep = std::fabs(xa[j]) > 1e-13 || std::fabs(xc[j]) > 1e-6;
        ASSERT_EQ(bool(in[j]), keep) << what << " index " << j;
        if (!in[j]) {
          ASSERT_EQ(ob[j], 0.0) << what;
        }
      }
      ASSERT_LE(rel_diff(dense_of(lu->spike_col, m), spike), 1e-12) << what;
      expect_clean(lu);
    };
    std::vector<double> ob(m, 0.0);
    lu_solve_dse(lu, &acol, &cb.v, &oa.v, ob.data());
    check(oa.v, ob, "dse");
    std::vector<double> ad = dense_of(a, m);
    std::fill(ob.begin(), ob.end(), 0.0);
    lu_solve_dse_alt(lu, ad.data(), &ccol, &oa.v, ob.data());
    check(oa.v, ob, "dse_alt");
    std::vector<double> io = dense_of(a, m);  // first input and second output at once
    lu_solve_dse_dense(lu, io.data(), &cb.v, &oa.v, io.data());
    check(oa.v, io, "dse_dense");
    lu->spike_col.length = 0;

    const int j = int(rng() % m);
    OwnedPacked row(m), unit(m);
    std::vector<double> dense(m, 5.0);
    std::vector<int32_t> idx(m);
    int32_t count = -1;
    lu_solve_ratio(lu, j, &cb.v, &row.v, dense.data(), idx.data(), &count);
    lu_btran_unit(lu, j, &unit.v);
    const std::vector<double> r = dense_of(unit.v, m);
    ASSERT_LE(rel_diff(dense_of(row.v, m), r), 1e-9);
    std::vector<double> yc = dense_of(c, m);
    lu_btran(lu, yc.data(), nullptr);
    std::vector<char> listed(m, 0);
    for (int q = 0; q < count; q++) listed[idx[q]] = 1;
    for (int i = 0; i < m; i++) {
      const bool keep = std::fabs(r[i]) > 1e-13 || std::fabs(yc[i]) > 1e-6;
      ASSERT_EQ(bool(listed[i]), keep) << "row " << i;
      ASSERT_NEAR(dense[i], keep ? yc[i] : 0.0, 1e-9);
    }
    expect_clean(lu);
  }
}

}  // namespace solve_fixture
