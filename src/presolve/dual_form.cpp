// Dual formation: whether presolve hands the optimizer the dual of the
// reduced problem, and the dual problem itself.
//
// The decision compares the normal matrices a barrier would factor: A A'
// for the problem, A' A for its dual.  Both fills are judged by the barrier's
// dense-column cost model, first from the pairs each column (row) would add
// on its own, then, when the dual looks worth it, from the exact fill
// profiles.  The dual is formed when the problem's cost clearly exceeds the
// dual's.
//
// The dual of min (max) c'x over A x ~ b, l <= x <= u, with sense s = 1
// (-1), is built in the working arrays after the reduced problem's
// compaction:
//   max (min)  b'y + sum_j s l_j z_j - sum_j s u_j w_j
//   over       A_j' y + s z_j - s w_j  ~_j  c_j      (one row per column j)
//              lo <= y <= hi, z, w >= 0
// with [lo, hi] the record's row dual bounds (in the caller's sense, from
// presolve_dual_singletons).  A bound column z_j exists for a finite lower
// bound other than 0, w_j for a finite upper bound other than 0 (or equal
// to 0 when the lower one is 0 as well).  Row j is 'L' (for s = 1) when
// l_j = 0: z_j is then a plain slack; 'G' when u_j = 0; else 'E'.  For
// s = -1 'L' and 'G' exchange.  The dual's columns are the rows of the
// problem, in order, then the bound columns in the order of their rows; the
// recovery reads the solution back through that layout.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "presolve/dense_columns.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// With five times fewer rows than columns the problem's normal matrix is
// the smaller one: the dual is never worth forming.
constexpr long long kRowsPerColumn = 5;
// Below this estimated cost the problem's normal matrix is cheap anyway.
constexpr double kWorthwhileCost = 5000.0;
// The estimate of the dual's cost may be at most this multiple of the
// problem's for the exact comparison to be made.
constexpr double kEstimateRatio = 2.0;
// The dual is formed when the problem's exact cost exceeds the dual's by
// this factor and this margin.
constexpr double kExactRatio = 1.1;
constexpr double kExactMargin = 1000.0;
// Entries of this magnitude or less do not enter the dual.
constexpr double kDualDropTol = 1e-13;
// Room for one generated name: a letter or two and a row or column index.
constexpr int kNameRoom = 17;

// ---- Decision ---------------------------------------------------------------------------

// The live part of the working matrix, compacted and held both ways.
struct LiveMatrix {
  int m = 0;  // live rows
  int n = 0;  // live columns
  int *row_new = nullptr;
  int *colbeg = nullptr;  // n + 1
  int *colind = nullptr;
  int *rowbeg = nullptr;  // m + 1
  int *rowind = nullptr;
  int *col_counts = nullptr;  // histogram of the column lengths, 0..m
  int *row_counts = nullptr;  // histogram of the row lengths, 0..n
  double *col_profile = nullptr;
  double *row_profile = nullptr;
  void release() {
    mem_free(row_new);
    mem_free(colbeg);
    mem_free(colind);
    mem_free(rowbeg);
    mem_free(rowind);
    mem_free(col_counts);
    mem_free(row_counts);
    mem_free(col_profile);
    mem_free(row_profile);
  }
};

void count_live(const PresolveRecord *rec, LiveMatrix *lm) {
  for (int i = 0; i < rec->nrows; ++i) lm->m += rec->rowcnt[i] >= 0;
  for (int j = 0; j < rec->ncols; ++j) lm->n += rec->colcnt[j] >= 0;
}

// The histograms of the live counts and the pairs each length would add to
// a normal matrix on its own: n (n - 1) / 2 per vector of length n.
int estimate_profiles(const PresolveRecord *rec, LiveMatrix *lm) {
  lm->col_counts = mem_calloc_n<int>(lm->m + 1);
  lm->row_counts = mem_calloc_n<int>(lm->n + 1);
  lm->col_profile = mem_alloc_n<double>(lm->m + 1);
  lm->row_profile = mem_alloc_n<double>(lm->n + 1);
  if (!lm->col_counts || !lm->row_counts || !lm->col_profile || !lm->row_profile) {
    return ZLV_ERR_NO_MEMORY;
  }
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] >= 0) ++lm->col_counts[std::min(rec->colcnt[j], lm->m)];
  }
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] >= 0) ++lm->row_counts[std::min(rec->rowcnt[i], lm->n)];
  }
  for (int c = 0; c <= lm->m; ++c) lm->col_profile[c] = lm->col_counts[c] * 0.5 * c * (c - 1.0);
  for (int r = 0; r <= lm->n; ++r) lm->row_profile[r] = lm->row_counts[r] * 0.5 * r * (r - 1.0);
  return 0;
}

// Compacts the live entries column-wise (rows renumbered) and transposes them.
int build_live_matrix(const PresolveRecord *rec, LiveMatrix *lm) {
  int nz = 0;
  for (int j = 0; j < rec->ncols; ++j) nz += std::max(rec->colcnt[j], 0);
  lm->row_new = mem_alloc_n<int>(rec->nrows);
  lm->colbeg = mem_alloc_n<int>(lm->n + 1);
  lm->colind = mem_alloc_n<int>(nz);
  lm->rowbeg = mem_calloc_n<int>(lm->m + 1);
  lm->rowind = mem_alloc_n<int>(nz);
  if (!lm->row_new || !lm->colbeg || !lm->colind || !lm->rowbeg || !lm->rowind) {
    return ZLV_ERR_NO_MEMORY;
  }
  int k = 0;
  for (int i = 0; i < rec->nrows; ++i) lm->row_new[i] = rec->rowcnt[i] >= 0 ? k++ : -1;
  int pos = 0;
  int col = 0;
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] < 0) continue;
    lm->colbeg[col++] = pos;
    for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
      const int i = rec->colind[p];
      if (rec->rowcnt[i] <= 0 || pos >= nz) continue;
      lm->colind[pos++] = lm->row_new[i];
      ++lm->rowbeg[lm->row_new[i] + 1];
    }
  }
  lm->colbeg[lm->n] = pos;
  for (int i = 0; i < lm->m; ++i) lm->rowbeg[i + 1] += lm->rowbeg[i];
  int *next = lm->row_new;  // no longer needed: the write position of each row
  for (int i = 0; i < lm->m; ++i) next[i] = lm->rowbeg[i];
  for (int j = 0; j < lm->n; ++j) {
    for (int p = lm->colbeg[j]; p < lm->colbeg[j + 1]; ++p) lm->rowind[next[lm->colind[p]]++] = j;
  }
  return 0;
}

// The exact fill profiles of A A' (from the columns) and A' A (from the rows).
int exact_profiles(LiveMatrix *lm) {
  int st =
      dense_column_fill_profile(lm->col_counts, lm->col_profile, lm->n, nullptr, lm->colbeg,
                                lm->colbeg + 1, lm->colind, lm->m, nullptr, lm->rowbeg, lm->rowind);
  if (st == 0) {
    st = dense_column_fill_profile(lm->row_counts, lm->row_profile, lm->m, nullptr, lm->rowbeg,
                                   lm->rowbeg + 1, lm->rowind, lm->n, nullptr, lm->colbeg,
                                   lm->colind);
  }
  return st;
}

// The costs of the problem's normal matrix (f1) and the dual's (f2).
void normal_costs(const LiveMatrix &lm, double *f1, double *f2) {
  int threshold = 0;
  dense_column_threshold(lm.m, lm.col_counts, lm.col_profile, &threshold, f1);
  dense_column_threshold(lm.n, lm.row_counts, lm.row_profile, &threshold, f2);
}

int decide(Environment *env, PresolveRecord *rec, LiveMatrix *lm) {
  count_live(rec, lm);
  if (lm->m == 0 || lm->n == 0 || kRowsPerColumn * lm->m < lm->n) return 0;
  int st = estimate_profiles(rec, lm);
  if (st != 0) return st;
  double f1 = 0.0;
  double f2 = 0.0;
  normal_costs(*lm, &f1, &f2);
  if (f1 < kWorthwhileCost || f2 > kEstimateRatio * f1) return 0;
  st = build_live_matrix(rec, lm);
  if (st == 0) st = exact_profiles(lm);
  if (st != 0) return st;
  normal_costs(*lm, &f1, &f2);
  if (f1 > kExactRatio * f2 + kExactMargin) {
    rec->dual_form = 1;
    if (param_current_int(env, ZLV_PARAM_BAR_DISPLAY, 0) > 0) ZLVmsgstr(env->results_channel, "DUAL formed by presolve\n");
  }
  return 0;
}

// ---- The dual problem -----------------------------------------------------------------

// Grows an array of `have` entries (0 when absent) to at least `want`;
// false when memory ran out.
template <typename T>
bool ensure(T *&array, int have, int want) {
  if (array && want <= have) return true;
  T *p = array ? mem_realloc_n(array, want) : mem_alloc_n<T>(want);
  if (!p) return false;
  array = p;
  return true;
}

// The problem's values that the dual's arrays overwrite.
struct Primal {
  double *lb = nullptr;
  double *ub = nullptr;
  double *obj = nullptr;
  double *rhs = nullptr;
  int *start = nullptr;  // m + 1: the dual's column starts
  int *next = nullptr;   // m: write positions while transposing
  bool take(const PresolveRecord *rec, int n, int m) {
    lb = mem_alloc_n<double>(n);
    ub = mem_alloc_n<double>(n);
    obj = mem_alloc_n<double>(n);
    rhs = mem_alloc_n<double>(m);
    start = mem_alloc_n<int>(m + 1);
    next = mem_alloc_n<int>(m);
    if (!lb || !ub || !obj || !rhs || !start || !next) return false;
    std::memcpy(lb, rec->lb, sizeof(double) * n);
    std::memcpy(ub, rec->ub, sizeof(double) * n);
    std::memcpy(obj, rec->obj, sizeof(double) * n);
    std::memcpy(rhs, rec->rhs, sizeof(double) * m);
    return true;
  }
  void release() {
    mem_free(lb);
    mem_free(ub);
    mem_free(obj);
    mem_free(rhs);
    mem_free(start);
    mem_free(next);
  }
};

bool has_lower_column(const Primal &p, int j) { return !pre_inf_lower(p.lb[j]) && p.lb[j] != 0.0; }
bool has_upper_column(const Primal &p, int j) {
  return !pre_inf_upper(p.ub[j]) && (p.ub[j] != 0.0 || p.lb[j] == 0.0);
}

int count_bound_columns(const Primal &p, int n) {
  int nb = 0;
  for (int j = 0; j < n; ++j) nb += has_lower_column(p, j) + has_upper_column(p, j);
  return nb;
}

// Makes room for the dual in the working arrays: cols columns, rows rows and
// entries nonzeros in both matrix orientations (the transpose is written to
// the row-wise arrays, then exchanged with the column-wise ones).
bool make_room(PresolveRecord *rec, int cols, int rows, int entries) {
  const int cs = std::max(rec->colspace, cols);
  const int rs = std::max(rec->rowspace, rows);
  const int zs = std::max(rec->nzspace, entries);
  const int has_rowwise = rec->rowind && rec->rowval ? rec->nzspace : 0;
  bool ok = ensure(rec->colbeg, rec->colspace + 1, cs + 1) &&
            ensure(rec->collen, rec->colspace, cs) && ensure(rec->lb, rec->colspace, cs) &&
            ensure(rec->ub, rec->colspace, cs) && ensure(rec->obj, rec->colspace, cs);
  ok = ok && ensure(rec->rhs, rec->rowspace, rs) && ensure(rec->sense, rec->rowspace, rs);
  ok = ok && ensure(rec->rowind, has_rowwise, zs) && ensure(rec->rowval, has_rowwise, zs) &&
       ensure(rec->colind, rec->nzspace, zs) && ensure(rec->colval, rec->nzspace, zs);
  if (!ok) return false;
  rec->colspace = cs;
  rec->rowspace = rs;
  rec->nzspace = zs;
  return true;
}

// The transpose of the problem's matrix, into the row-wise arrays;
// the dual's column starts into p.start.
void transpose(PresolveRecord *rec, Primal &p, int n, int m) {
  for (int i = 0; i <= m; ++i) p.start[i] = 0;
  for (int j = 0; j < n; ++j) {
    for (int q = rec->colbeg[j]; q < rec->colbeg[j] + rec->collen[j]; ++q) {
      if (std::fabs(rec->colval[q]) > kDualDropTol) ++p.start[rec->colind[q] + 1];
    }
  }
  for (int i = 0; i < m; ++i) p.start[i + 1] += p.start[i];
  for (int i = 0; i < m; ++i) p.next[i] = p.start[i];
  for (int j = 0; j < n; ++j) {
    for (int q = rec->colbeg[j]; q < rec->colbeg[j] + rec->collen[j]; ++q) {
      // As counted above: a NaN entry is skipped on both passes.
      if (!(std::fabs(rec->colval[q]) > kDualDropTol)) continue;
      const int at = p.next[rec->colind[q]]++;
      rec->rowind[at] = j;
      rec->rowval[at] = rec->colval[q];
    }
  }
  std::swap(rec->colind, rec->rowind);
  std::swap(rec->colval, rec->rowval);
}

// The dual's columns (one per row, then the bound columns) and
// rows (one per column).  Returns the dual's nonzero count.
int fill_dual(PresolveRecord *rec, const Primal &p, int n, int m, double s) {
  for (int i = 0; i < m; ++i) {
    rec->colbeg[i] = p.start[i];
    rec->collen[i] = p.start[i + 1] - p.start[i];
    rec->lb[i] = rec->dual_lb[i];
    rec->ub[i] = rec->dual_ub[i];
    rec->obj[i] = p.rhs[i];
  }
  int k = m;
  int pos = p.start[m];
  auto bound_column = [&](int j, double entry, double cost) {
    rec->colbeg[k] = pos;
    rec->collen[k] = 1;
    rec->colind[pos] = j;
    rec->colval[pos] = entry;
    rec->lb[k] = 0.0;
    rec->ub[k] = kPreInf;
    rec->obj[k] = cost;
    ++pos;
    ++k;
  };
  for (int j = 0; j < n; ++j) {
    if (has_lower_column(p, j)) bound_column(j, s, s * p.lb[j]);
    if (has_upper_column(p, j)) bound_column(j, -s, -s * p.ub[j]);
    rec->rhs[j] = p.obj[j];
    const char relaxed = s > 0.0 ? 'L' : 'G';  // x_j >= 0: the dual row is an inequality
    const char other = s > 0.0 ? 'G' : 'L';    // x_j <= 0: the other one
    rec->sense[j] = p.lb[j] == 0.0 ? relaxed : p.ub[j] == 0.0 ? other : 'E';
  }
  return pos;
}

// ---- Names of the dual ---------------------------------------------------------------

// A name array with its store, filled one name after the other.
struct NameList {
  char **names = nullptr;
  char *store = nullptr;
  int size = 0;
  size_t used = 0;
  bool alloc(int entries, double bytes) {
    size = static_cast<int>(std::max(bytes, 1.0));
    names = mem_calloc_n<char *>(entries);
    store = mem_alloc_n<char>(size);
    return names && store;
  }
  void put(int k, const char *name) {
    const size_t len = std::strlen(name) + 1;
    std::memcpy(store + used, name, len);
    names[k] = store + used;
    used += len;
  }
  void release() {
    mem_free(names);
    mem_free(store);
  }
};

// The original row (column) of every reduced one, from the map.
void invert_map(const int *map, int count, int *origin) {
  for (int i = 0; i < count; ++i) {
    if (map[i] >= 0) origin[map[i]] = i;
  }
}

// The name of reduced row k: its own, else the default of its original row.
const char *primal_row_name(Environment *env, const PresolveRecord *rec, const int *row_origin,
                            int k) {
  return rec->rowname ? rec->rowname[k] : row_name(env, nullptr, rec->nrows, row_origin[k]);
}

// The name of reduced column k: its own, else the default of its original
// column ("Rg" and the row for a range column, as in the working copy).
const char *primal_column_name(Environment *env, const Problem *lp, const PresolveRecord *rec,
                               const int *col_origin, int k, char *buffer) {
  if (rec->colname) return rec->colname[k];
  const int j = col_origin[k];
  if (j < rec->nstruct) return column_name(env, nullptr, rec->nstruct, j);
  const ProblemData *d = lp->data;
  std::snprintf(buffer, kNameRoom, "Rg%d", d->matind[d->matbeg[j]]);
  return buffer;
}

// The dual's columns carry the problem's row names and "z" or "w"
// with the index of their row; its rows carry the problem's column names.
int name_dual(Environment *env, const Problem *lp, PresolveRecord *rec, int n, int m, int nb,
              double s) {
  if (!rec->rowname && !rec->colname) return 0;
  int *row_origin = mem_alloc_n<int>(std::max(m, 1));
  int *col_origin = mem_alloc_n<int>(std::max(n, 1));
  NameList cols;
  NameList rows;
  char buffer[kNameRoom];
  double col_bytes = double(nb) * kNameRoom;
  double row_bytes = 0.0;
  bool ok = row_origin && col_origin;
  if (ok) {
    invert_map(rec->rowmap, rec->nrows, row_origin);
    invert_map(rec->colmap, rec->ncols, col_origin);
    for (int i = 0; i < m; ++i) {
      col_bytes += std::strlen(primal_row_name(env, rec, row_origin, i)) + 1.0;
    }
    for (int j = 0; j < n; ++j) {
      row_bytes += std::strlen(primal_column_name(env, lp, rec, col_origin, j, buffer)) + 1.0;
    }
    ok = cols.alloc(rec->colspace, col_bytes) && rows.alloc(rec->rowspace, row_bytes);
  }
  if (ok) {
    for (int i = 0; i < m; ++i) cols.put(i, primal_row_name(env, rec, row_origin, i));
    for (int k = m; k < m + nb; ++k) {
      const int row = rec->colind[rec->colbeg[k]];
      std::snprintf(buffer, kNameRoom, "%c%d", rec->colval[rec->colbeg[k]] * s > 0.0 ? 'z' : 'w',
                    row);
      cols.put(k, buffer);
    }
    for (int j = 0; j < n; ++j) {
      rows.put(j, primal_column_name(env, lp, rec, col_origin, j, buffer));
    }
  }
  mem_free(row_origin);
  mem_free(col_origin);
  if (!ok) {
    cols.release();
    rows.release();
    return ZLV_ERR_NO_MEMORY;
  }
  mem_free(rec->colname);
  mem_free(rec->colnamestore);
  mem_free(rec->rowname);
  mem_free(rec->rownamestore);
  rec->colname = cols.names;
  rec->colnamestore = cols.store;
  rec->colnamesize = cols.size;
  rec->rowname = rows.names;
  rec->rownamestore = rows.store;
  rec->rownamesize = rows.size;
  return 0;
}

}  // namespace

int presolve_form_dual(Environment *env, PresolveRecord *rec) {
  rec->dual_form = -1;
  LiveMatrix lm;
  const int st = decide(env, rec, &lm);
  lm.release();
  return st;
}

int presolve_form_dual_problem(Environment *env, Problem *lp, int *ncols, int *nrows, int *nonzeros,
                               double *objsen) {
  PresolveRecord *rec = lp->presolve;
  const int n = *ncols;
  const int m = *nrows;
  const double s = *objsen >= 0.0 ? 1.0 : -1.0;
  Primal p;
  int st = p.take(rec, n, m) ? 0 : ZLV_ERR_NO_MEMORY;
  const int nb = st == 0 ? count_bound_columns(p, n) : 0;
  if (st == 0 && !make_room(rec, m + nb, n, *nonzeros + nb)) st = ZLV_ERR_NO_MEMORY;
  if (st == 0) {
    transpose(rec, p, n, m);
    *nonzeros = fill_dual(rec, p, n, m, s);
    st = name_dual(env, lp, rec, n, m, nb, s);
  }
  p.release();
  if (st != 0) return st;
  *ncols = m + nb;
  *nrows = n;
  *objsen = -s;
  return 0;
}
