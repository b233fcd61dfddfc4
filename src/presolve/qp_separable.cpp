// The separable form of a Q with off-diagonal entries, built into the
// working copy while it is loaded.
//
// With σ·Q = L·D·Lᵀ (σ the objective sense) and y_k = sqrt(d_k) (Lᵀx)_k,
// 1/2 xᵀQx = 1/2 σ Σ y_k².  Each factor column k gives a new free column
// y_k with quadratic diagonal σ and a new equality row
//     Σ_j sqrt(d_k) l_jk x_j - y_k = 0,
// both appended after the original ones; the original columns lose their
// quadratic terms.  The barrier then sees a diagonal Q, and the reductions
// leave the new rows and columns alone (the record's auxiliary count).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "presolve/model_hooks.h"
#include "presolve/qp_driver.h"
#include "presolve/record.h"
#include "zolva.h"

namespace {

// Entries of sqrt(d)·L at most this are dropped, as the factor's rank
// count does.
constexpr double kEntryDrop = 1e-13;
// Room for one appended name, as the record's name stores reserve.
constexpr int kNameRoom = 17;

struct FactorColumns {
  const Problem *lp;
  PresolveQFactor f;
  int *rows = nullptr;
  double *values = nullptr;
  bool alloc() {
    rows = mem_alloc_n<int>(std::max(f.n, 1));
    values = mem_alloc_n<double>(std::max(f.n, 1));
    return rows && values;
  }
  ~FactorColumns() {
    mem_free(rows);
    mem_free(values);
  }
  // Walks the significant entries of the row of factor column k: visit(j,
  // v) with the problem column j and the coefficient v of x_j.  False for
  // a column marked zero (no entries).
  template <typename Visit>
  bool walk(int k, Visit visit) {
    if (f.marks[k]) return false;
    const int count = pre_qfactor_hooks().column(lp, k, rows, values);
    const double d = values[0];
    const double root = d > 0.0 ? std::sqrt(d) : 0.0;
    for (int t = 0; t < count; ++t) {
      const double v = root * (t == 0 ? 1.0 : values[t]);
      if (std::fabs(v) > kEntryDrop) visit(f.columns[f.perm[rows[t]]], v);
    }
    return true;
  }
};

// Opens room after each original column's entries for its entries in the
// new rows: extra[j] slots behind column j.  Columns move up only, so the
// last one moves first.
void open_room(PresolveRecord *rec, const int *extra) {
  const int n = rec->ncols;
  int shift = 0;
  for (int j = 0; j < n; ++j) shift += extra[j];
  rec->colbeg[n] += shift;
  for (int j = n - 1; j >= 0; --j) {
    shift -= extra[j];
    const int from = rec->colbeg[j];
    const int len = rec->collen[j];
    if (shift > 0) {
      std::memmove(rec->colind + from + shift, rec->colind + from, sizeof(int) * len);
      std::memmove(rec->colval + from + shift, rec->colval + from, sizeof(double) * len);
    }
    rec->colbeg[j] = from + shift;
    rec->colend[j] = from + shift + len;
  }
}

void append_entry(PresolveRecord *rec, int j, int row, double v) {
  const int p = rec->colend[j]++;
  rec->colind[p] = row;
  rec->colval[p] = v;
  ++rec->collen[j];
  ++rec->colcnt[j];
}

// Appends the new column y_k (entry -1 in its row) and the row itself.
void append_pair(PresolveRecord *rec, int k, bool zero) {
  const int row = rec->nrows + k;
  const int col = rec->ncols + k;
  const int p = rec->colbeg[col];
  rec->colind[p] = row;
  rec->colval[p] = -1.0;
  rec->collen[col] = rec->colcnt[col] = 1;
  rec->colend[col] = p + 1;
  rec->colbeg[col + 1] = p + 1;
  rec->colmap[col] = 0;
  rec->obj[col] = 0.0;
  // A factor column without a pivot gives y_k = 0.
  rec->lb[col] = zero ? 0.0 : -ZLV_INFBOUND;
  rec->ub[col] = zero ? 0.0 : ZLV_INFBOUND;
  rec->qdiag[col] = rec->objsen;
  rec->protect[col] = 1;
  rec->rhs[row] = 0.0;
  rec->sense[row] = 'E';
  rec->rowcnt[row] = 0;
  rec->rowmap[row] = 0;
}

}  // namespace

int pre_qp_load(PresolveRecord *rec, const Problem *lp) {
  FactorColumns fc{lp, {}};
  pre_qfactor_hooks().view(lp, &fc.f);
  const int k_count = fc.f.n;
  if (k_count == 0 || !rec->qdiag) return 0;
  if (rec->nrows + k_count > rec->rowspace || rec->ncols + k_count > rec->colspace)
    return ZLV_ERR_NO_MEMORY;
  int *extra = mem_calloc_n<int>(std::max(rec->ncols, 1));
  if (!extra || !fc.alloc()) {
    mem_free(extra);
    return ZLV_ERR_NO_MEMORY;
  }
  int added = 0;
  for (int k = 0; k < k_count; ++k) fc.walk(k, [&](int j, double) { ++extra[j], ++added; });
  if (rec->colbeg[rec->ncols] + added + k_count > rec->nzspace) {
    mem_free(extra);
    return ZLV_ERR_NO_MEMORY;
  }
  open_room(rec, extra);
  mem_free(extra);
  for (int k = 0; k < k_count; ++k) {
    const int row = rec->nrows + k;
    const bool kept = fc.walk(k, [&](int j, double v) { append_entry(rec, j, row, v); });
    append_pair(rec, k, !kept);
  }
  // The objective is now linear in the original columns.
  std::fill(rec->qdiag, rec->qdiag + rec->ncols, 0.0);
  rec->nnz += added + k_count;
  rec->nrows += k_count;
  rec->ncols += k_count;
  rec->naux = k_count;
  return 0;
}

void pre_qp_drop_zero_pairs(PresolveRecord *rec) {
  for (int k = 0; k < rec->naux; ++k) {
    const int col = rec->ncols - rec->naux + k;
    const int row = rec->nrows - rec->naux + k;
    if (rec->lb[col] != 0.0 || rec->ub[col] != 0.0) continue;
    rec->colcnt[col] = -1;
    rec->colmap[col] = PRE_COL_FIXED;
    rec->rowcnt[row] = -1;
    ++rec->cols_gone;
    ++rec->rows_gone;
  }
}

void make_qp_presolve_names(char **colname, char *colstore, int first_col, char **rowname,
                            char *rowstore, int first_row, int count) {
  auto append = [count](char **names, char *store, int first, const char *format) {
    if (!names) return;
    char *next = first > 0 ? names[first - 1] + std::strlen(names[first - 1]) + 1 : store;
    for (int k = 0; k < count; ++k) {
      names[first + k] = next;
      next += std::snprintf(next, kNameRoom, format, k) + 1;
    }
  };
  append(colname, colstore, first_col, "QY%d");
  append(rowname, rowstore, first_row, "QR%d");
}
