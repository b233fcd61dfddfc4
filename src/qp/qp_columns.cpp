// Keeping Q in step with the problem's columns (growth of the column space,
// appended and deleted columns) and with its column scaling.  The problem
// object calls these through its column hooks before it updates its own
// column counts, so lp->data->ncols is still the old count here.
#include <algorithm>

#include "env/error.h"
#include "env/mem.h"
#include "problem/problem.h"
#include "problem/scaled_values.h"
#include "qp/qp.h"
#include "qp/qp_data.h"

namespace {

// Resizes *a from old_size to new_size entries, the new ones set to fill.
template <class T>
bool grow_filled(T **a, int old_size, int new_size, T fill) {
  if (!mem_grow_n(a, static_cast<size_t>(new_size))) return false;
  std::fill(*a + std::max(old_size, 0), *a + new_size, fill);
  return true;
}

// Where a column appended after the n structural columns starts: after the
// last one's entries.
int end_of_columns(const QMatrix *q, int n) {
  return n > 0 ? q->qmatbeg[n - 1] + q->qmatcnt[n - 1] : 0;
}

// New place of each old column: a list with -1 for the deleted ones, or the
// range first..last.
struct ColumnMap {
  const int *new_index;
  int first, last;
  int at(int j) const {
    if (new_index) return new_index[j];
    if (j < first) return j;
    return j <= last ? -1 : j - (last - first + 1);
  }
};

// Drops the entries of deleted rows from column j's segment, renumbering the
// others; the kept entries close up at the start of the segment.
void drop_rows_of_column(QMatrix *q, int j, const ColumnMap &map) {
  const int b = q->qmatbeg[j];
  int k = b;
  for (int p = b; p < b + q->qmatcnt[j]; ++p) {
    const int r = map.at(q->qmatind[p]);
    if (r < 0) continue;
    q->qmatind[k] = r;
    q->qmatval[k++] = q->qmatval[p];
  }
  q->qmatcnt[j] = k - b;
}

void delete_columns(Problem *lp, const ColumnMap &map) {
  QMatrix *q = qp_matrix(lp);
  if (!q) return;
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  int kept = 0;
  for (int j = 0; j < n; ++j) {
    const int t = map.at(j);
    if (t < 0) continue;
    ++kept;
    if (q->kind == kQSeparable) {
      q->qmatval[t] = q->qmatval[j];
      continue;
    }
    drop_rows_of_column(q, j, map);
    q->qmatbeg[t] = q->qmatbeg[j];
    q->qmatcnt[t] = q->qmatcnt[j];
    q->diag[t] = q->diag[j];
  }
  // The places the deleted columns leave (up to the old range columns) hold
  // no Q.
  const int old_end = std::max(n, d->ncols_rng);
  const int free_begin = q->kind == kQSeparable ? 0 : end_of_columns(q, kept);
  for (int j = kept; j < old_end; ++j) {
    q->diag[j] = 0.0;
    q->qindex[j] = -1;
    if (q->kind == kQSeparable) continue;
    q->qmatbeg[j] = free_begin;
    q->qmatcnt[j] = 0;
  }
  qp_recount(q, kept);
  if (q->kind == kQGeneral && q->noffdiag == 0) q->kind = kQDiagonal;
}

// Multiplies every stored value of Q by factor(S(row), S(column)).
template <class F>
void scale_values(Problem *lp, const double *s, F factor) {
  QMatrix *q = qp_matrix(lp);
  if (!q || !s) return;
  const int n = lp->data->ncols;
  for (int j = 0; j < n; ++j) {
    if (q->kind != kQSeparable) {
      for (int p = q->qmatbeg[j]; p < q->qmatbeg[j] + q->qmatcnt[j]; ++p)
        q->qmatval[p] = factor(q->qmatval[p], s[q->qmatind[p]] * s[j]);
    }
    // The diagonal array (the values themselves when separable) follows
    // the entries in every kind, so that it always equals the stored
    // diagonal entry.
    q->diag[j] = factor(q->diag[j], s[j] * s[j]);
  }
}

}  // namespace

int qp_grow_columns(Problem *lp, int colspace, int nzspace) {
  QMatrix *q = qp_matrix(lp);
  if (!q) return 0;
  const int old = lp->data->colspace;
  if (colspace > old) {
    bool ok = mem_grow_n(&q->qcols, static_cast<size_t>(colspace));
    ok = ok && grow_filled(&q->qindex, old, colspace, -1);
    if (q->kind == kQSeparable) {
      ok = ok && grow_filled(&q->qmatval, old, colspace, 0.0);
      if (ok) q->qmatsz = colspace;
      q->diag = q->qmatval;
    } else {
      ok = ok && grow_filled(&q->qmatbeg, old, colspace, 0);
      ok = ok && grow_filled(&q->qmatcnt, old, colspace, 0);
      ok = ok && grow_filled(&q->diag, old, colspace, 0.0);
    }
    if (!ok) return ZLV_ERR_NO_MEMORY;
  }
  if (q->kind != kQSeparable && nzspace > q->qmatsz) {
    bool ok = grow_filled(&q->qmatind, q->qmatsz, nzspace, 0);
    ok = ok && grow_filled(&q->qmatval, q->qmatsz, nzspace, 0.0);
    if (!ok) return ZLV_ERR_NO_MEMORY;
    q->qmatsz = nzspace;
  }
  return 0;
}

void qp_append_columns(Problem *lp, int new_count) {
  QMatrix *q = qp_matrix(lp);
  if (!q) return;
  const int n = lp->data->ncols;
  const int begin = q->kind == kQSeparable ? 0 : end_of_columns(q, n);
  for (int j = n; j < new_count; ++j) {
    q->diag[j] = 0.0;
    q->qindex[j] = -1;
    if (q->kind == kQSeparable) continue;
    q->qmatbeg[j] = begin;
    q->qmatcnt[j] = 0;
  }
}

void qp_delete_column_range(Problem *lp, int first, int last) {
  delete_columns(lp, ColumnMap{nullptr, first, last});
}

void qp_delete_columns_marked(Problem *lp, const int *, const int *new_index) {
  delete_columns(lp, ColumnMap{new_index, 0, -1});
}

void qp_apply_scaling(Problem *lp, const double *colscale) {
  scale_values(lp, colscale, [](double v, double f) { return v / f; });
}

void qp_remove_scaling(Problem *lp, const double *colscale) {
  scale_values(lp, colscale, [](double v, double f) { return v * f; });
}

bool qp_scaling_is_exact(const Problem *lp, const double *colscale) {
  const QMatrix *q = qp_matrix(lp);
  if (!q || !colscale) return true;
  const double *s = colscale;
  for (int j = 0; j < lp->data->ncols; ++j) {
    if (q->kind != kQSeparable) {
      for (int p = q->qmatbeg[j]; p < q->qmatbeg[j] + q->qmatcnt[j]; ++p) {
        if (!scaled_value_is_exact(q->qmatval[p], s[q->qmatind[p]], s[j])) return false;
      }
    }
    if (!scaled_value_is_exact(q->diag[j], s[j], s[j])) return false;
  }
  return true;
}
