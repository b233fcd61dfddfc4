// The derived parts of a QMatrix: the symmetry test of a loaded Q, the
// ascending list of columns holding entries with each column's place in it,
// the entry and off-diagonal counts, the kind and the sign test of a
// diagonal Q.
#include <algorithm>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "qp/qp_data.h"

namespace {

// Entries of a general Q over the n structural columns turned round: for
// every row r the (column, value) pairs of its off-diagonal entries.
struct Transpose {
  int *begin = nullptr;  // [n + 1]
  int *col = nullptr;
  double *val = nullptr;
  ~Transpose() {
    mem_free(begin);
    mem_free(col);
    mem_free(val);
  }
};

bool transpose_build(const QMatrix *q, int n, Transpose *t) {
  long total = 0;
  for (int j = 0; j < n; ++j) total += q->qmatcnt[j];
  t->begin = mem_calloc_n<int>(static_cast<size_t>(n) + 1);
  t->col = mem_alloc_n<int>(static_cast<size_t>(total));
  t->val = mem_alloc_n<double>(static_cast<size_t>(total));
  if (!t->begin || !t->col || !t->val) return false;
  for (int j = 0; j < n; ++j)
    for (int p = q->qmatbeg[j]; p < q->qmatbeg[j] + q->qmatcnt[j]; ++p)
      if (q->qmatind[p] != j) ++t->begin[q->qmatind[p] + 1];
  for (int r = 0; r < n; ++r) t->begin[r + 1] += t->begin[r];
  for (int j = 0; j < n; ++j) {
    for (int p = q->qmatbeg[j]; p < q->qmatbeg[j] + q->qmatcnt[j]; ++p) {
      const int r = q->qmatind[p];
      if (r == j) continue;
      const int slot = t->begin[r]++;
      t->col[slot] = j;
      t->val[slot] = q->qmatval[p];
    }
  }
  for (int r = n; r > 0; --r) t->begin[r] = t->begin[r - 1];
  t->begin[0] = 0;
  return true;
}

}  // namespace

QMatrix *qp_matrix(const Problem *lp) { return lp_has_qp_record(lp) ? lp->qp->q : nullptr; }

double qp_col_scale(const Problem *lp, int j) {
  return lp_is_scaled(lp) ? lp->data->colscale[j] : 1.0;
}

// Column r is scattered into seen/first (the first value of each row); the
// entries (r, i) found in other columns i are then compared with it.  One
// pass over the entries instead of a search of column r per entry.
int qp_check_symmetry(const QMatrix *q, int n) {
  if (q->kind == kQSeparable || n <= 0) return 0;
  Transpose t;
  int *seen = mem_alloc_n<int>(static_cast<size_t>(n));
  double *first = mem_alloc_n<double>(static_cast<size_t>(n));
  int status = (seen && first && transpose_build(q, n, &t)) ? 0 : ZLV_ERR_NO_MEMORY;
  if (status == 0) std::fill(seen, seen + n, -1);
  for (int r = 0; r < n && status == 0; ++r) {
    if (t.begin[r] == t.begin[r + 1]) continue;
    for (int p = q->qmatbeg[r] + q->qmatcnt[r] - 1; p >= q->qmatbeg[r]; --p) {
      seen[q->qmatind[p]] = r;  // backwards, so that the first entry wins
      first[q->qmatind[p]] = q->qmatval[p];
    }
    for (int k = t.begin[r]; k < t.begin[r + 1] && status == 0; ++k) {
      const int i = t.col[k];
      if (seen[i] != r)
        status = ZLV_ERR_Q_NOT_SYMMETRIC;
      else if (!(first[i] == t.val[k]))
        status = ZLV_ERR_Q_UNEQUAL_OFF_DIAGONAL;
    }
  }
  mem_free(seen);
  mem_free(first);
  return status;
}

void qp_recount(QMatrix *q, int n) {
  q->nqcols = 0;
  q->nentries = 0;
  q->noffdiag = 0;
  for (int j = 0; j < n; ++j) {
    int count;
    if (q->kind == kQSeparable) {
      count = q->qmatval[j] != 0.0 ? 1 : 0;
    } else {
      count = q->qmatcnt[j];
      for (int p = q->qmatbeg[j]; p < q->qmatbeg[j] + count; ++p)
        if (q->qmatind[p] != j && q->qmatval[p] != 0.0) ++q->noffdiag;
    }
    q->nentries += count;
    q->qindex[j] = count > 0 ? q->nqcols : -1;
    if (count > 0) q->qcols[q->nqcols++] = j;
  }
}

int qp_index_columns(QMatrix *q, int n, int ncols_rng, int colspace) {
  const size_t space = static_cast<size_t>(std::max(colspace, n));
  q->qcols = mem_alloc_n<int>(space);
  q->qindex = mem_alloc_n<int>(space);
  if (!q->qcols || !q->qindex) return ZLV_ERR_NO_MEMORY;
  std::fill(q->qindex + n, q->qindex + space, -1);
  if (q->kind == kQSeparable) {
    std::fill(q->qmatval + n, q->qmatval + std::max(n, ncols_rng), 0.0);
  } else {
    std::fill(q->diag, q->diag + space, 0.0);
    for (int j = 0; j < n; ++j) {
      const int b = q->qmatbeg[j], c = q->qmatcnt[j];
      for (int p = b; p < b + c; ++p)
        if (q->qmatind[p] == j && q->qmatval[p] != 0.0) q->diag[j] = q->qmatval[p];
    }
  }
  qp_recount(q, n);
  // Stored off-diagonal zeros do not make Q general: the matrix is the same
  // without them, and so are the tests it must pass (as when a change or a
  // column deletion leaves only such entries).
  if (q->kind != kQSeparable) q->kind = q->noffdiag == 0 ? kQDiagonal : kQGeneral;
  return 0;
}

int qp_check_problem_signs(const Problem *lp) {
  const QMatrix *q = qp_matrix(lp);
  return q ? qp_check_signs(q, lp->data->objsen) : 0;
}

int qp_check_signs(const QMatrix *q, int objsen) {
  if (q->kind == kQGeneral) return 0;
  for (int k = 0; k < q->nqcols; ++k)
    if (objsen * q->diag[q->qcols[k]] < 0.0) return ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE;
  return 0;
}

void qp_list_remove(int *qcols, int *qindex, int j, int *count) {
  const int at = qindex[j];
  if (at < 0) return;
  for (int k = at; k + 1 < *count; ++k) {
    qcols[k] = qcols[k + 1];
    qindex[qcols[k]] = k;
  }
  qindex[j] = -1;
  --*count;
}

void qp_list_insert(int *qcols, int *qindex, int j, int *count) {
  if (qindex[j] >= 0) return;
  int k = *count;
  for (; k > 0 && qcols[k - 1] > j; --k) {
    qcols[k] = qcols[k - 1];
    qindex[qcols[k]] = k;
  }
  qcols[k] = j;
  qindex[j] = k;
  ++*count;
}

void qp_free_matrix(QMatrix **q_p, bool owns_data) {
  QMatrix *q = *q_p;
  if (!q) return;
  mem_free(q->qcols);
  mem_free(q->qindex);
  if (q->kind != kQSeparable) mem_free(q->diag);
  if (owns_data) {
    mem_free(q->qmatbeg);
    mem_free(q->qmatcnt);
    mem_free(q->qmatind);
    mem_free(q->qmatval);
  }
  mem_free(*q_p);
}
