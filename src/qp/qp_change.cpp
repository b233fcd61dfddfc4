// Changing one coefficient of Q: q(i, j) and q(j, i) together.
//
// A separable Q held by the library turns into general storage at its first
// off-diagonal entry.  In general storage a new entry goes into the free slot
// after its column when there is one; otherwise the entries between the
// column and the next free slot move up by one (after packing every column
// together from position 0 when no free slot follows the column).  A Q in
// library arrays grows when it is full; one in the caller's arrays cannot.
// A change may leave a diagonal Q with a value of the wrong sign for the
// objective sense, which a copy of that Q is refused for: the barrier's
// test of Q refuses such a problem when it is solved
// (ZLV_ERR_Q_BAD_DIAGONAL), and a caller who turns a QP round one entry at
// a time passes through it.
#include <algorithm>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/scaled_values.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "qp/qp_data.h"
#include "zolva.h"

namespace {

int column_end(const QMatrix *q, int j) { return q->qmatbeg[j] + q->qmatcnt[j]; }

// Whether position p lies in the arrays and in no column's entries.
bool slot_free(const QMatrix *q, int n, int p) {
  if (p >= q->qmatsz) return false;
  for (int k = 0; k < n; ++k)
    if (q->qmatcnt[k] > 0 && q->qmatbeg[k] <= p && p < column_end(q, k)) return false;
  return true;
}

// Whether the columns with entries lie in column order without overlap.
bool in_column_order(const QMatrix *q, int n) {
  int end = 0;
  for (int k = 0; k < n; ++k) {
    if (q->qmatcnt[k] == 0) continue;
    if (q->qmatbeg[k] < end) return false;
    end = column_end(q, k);
  }
  return end <= q->qmatsz;
}

// Moves every column's entries, in column order, into ind and val from
// position 0 and points qmatbeg there.  ind and val may be Q's own arrays
// when the columns already lie in column order: each column then moves down.
void pack_into(QMatrix *q, int n, int *ind, double *val) {
  int next = 0;
  for (int k = 0; k < n; ++k) {
    const int c = q->qmatcnt[k];
    if (c > 0) {
      std::memmove(ind + next, q->qmatind + q->qmatbeg[k], sizeof(int) * c);
      std::memmove(val + next, q->qmatval + q->qmatbeg[k], sizeof(double) * c);
    }
    q->qmatbeg[k] = next;
    next += c;
  }
}

// Moves every column's entries together from position 0 in column order.
// In place when the columns already lie in that order; otherwise through a
// copy.  0 or ZLV_ERR_NO_MEMORY.
int pack_columns(QMatrix *q, int n) {
  if (in_column_order(q, n)) {
    pack_into(q, n, q->qmatind, q->qmatval);
    return 0;
  }
  int total = 0;
  for (int k = 0; k < n; ++k) total += q->qmatcnt[k];
  int *ind = mem_alloc_n<int>(static_cast<size_t>(total));
  double *val = mem_alloc_n<double>(static_cast<size_t>(total));
  int st = ind && val ? 0 : ZLV_ERR_NO_MEMORY;
  if (!st) {
    pack_into(q, n, ind, val);
    std::memcpy(q->qmatind, ind, sizeof(int) * total);
    std::memcpy(q->qmatval, val, sizeof(double) * total);
  }
  mem_free(ind);
  mem_free(val);
  return st;
}

// The first free position at or after the end of column j when the columns
// lie in column order, or -1.
int gap_after(const QMatrix *q, int n, int j) {
  int end = column_end(q, j);
  for (int k = j + 1; k < n; ++k) {
    if (q->qmatcnt[k] == 0) continue;
    if (q->qmatbeg[k] > end) return end;
    end = column_end(q, k);
  }
  return end < q->qmatsz ? end : -1;
}

// Appends (row, value) to column j; the arrays hold a free slot somewhere.
// 0 or ZLV_ERR_NO_MEMORY.
int append_entry(QMatrix *q, int n, int j, int row, double value) {
  if (q->qmatcnt[j] == 0) {
    // An empty column's begin may point anywhere: it is placed after the
    // previous column with entries.
    int prev = j - 1;
    while (prev >= 0 && q->qmatcnt[prev] == 0) --prev;
    if (!slot_free(q, n, q->qmatbeg[j])) q->qmatbeg[j] = prev >= 0 ? column_end(q, prev) : 0;
  }
  int at = column_end(q, j);
  if (!slot_free(q, n, at)) {
    if (!in_column_order(q, n) || gap_after(q, n, j) < 0) {
      const int st = pack_columns(q, n);
      if (st) return st;
    }
    const int gap = gap_after(q, n, j);
    at = column_end(q, j);
    std::memmove(q->qmatind + at + 1, q->qmatind + at, sizeof(int) * (gap - at));
    std::memmove(q->qmatval + at + 1, q->qmatval + at, sizeof(double) * (gap - at));
    for (int k = j + 1; k < n; ++k)
      if (q->qmatcnt[k] > 0 && q->qmatbeg[k] >= at && q->qmatbeg[k] < gap) ++q->qmatbeg[k];
  }
  q->qmatind[at] = row;
  q->qmatval[at] = value;
  if (q->qmatcnt[j]++ == 0) qp_list_insert(q->qcols, q->qindex, j, &q->nqcols);
  return 0;
}

// Removes the entry at position p of column j; the later ones move up.
void remove_entry(QMatrix *q, int j, int p) {
  const int later = column_end(q, j) - p - 1;
  std::memmove(q->qmatind + p, q->qmatind + p + 1, sizeof(int) * later);
  std::memmove(q->qmatval + p, q->qmatval + p + 1, sizeof(double) * later);
  --q->nentries;
  if (--q->qmatcnt[j] == 0) qp_list_remove(q->qcols, q->qindex, j, &q->nqcols);
}

// Sets the entry at position p of column j to value, dropping it for 0.0.
void set_entry(QMatrix *q, int j, int p, double value) {
  if (value == 0.0)
    remove_entry(q, j, p);
  else
    q->qmatval[p] = value;
}

// Turns a separable Q held by the library into general storage: column c
// with a diagonal value holds it at position c, as the old diagonal array,
// which becomes the value array, already has it.  The index and value
// arrays get one capacity, with room for an off-diagonal pair.  0 or ZLV_ERR_NO_MEMORY.
int separable_to_general(Problem *lp, QMatrix *q) {
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  const int cols = std::max(d->colspace, n);
  const int size = std::max({cols, q->qmatsz, q->nentries + 2});
  int *beg = mem_alloc_n<int>(static_cast<size_t>(cols));
  int *cnt = mem_alloc_n<int>(static_cast<size_t>(cols));
  int *ind = mem_calloc_n<int>(static_cast<size_t>(size));
  double *diag = mem_alloc_n<double>(static_cast<size_t>(cols));
  bool ok = beg && cnt && ind && diag;
  if (ok && size > q->qmatsz) {
    ok = mem_grow_n(&q->qmatval, static_cast<size_t>(size));
    if (ok) std::fill(q->qmatval + q->qmatsz, q->qmatval + size, 0.0);
  }
  if (!ok) {
    mem_free(beg);
    mem_free(cnt);
    mem_free(ind);
    mem_free(diag);
    return ZLV_ERR_NO_MEMORY;
  }
  int next = 0;
  for (int c = 0; c < cols; ++c) {
    diag[c] = c < n ? q->qmatval[c] : 0.0;
    const bool has = c < n && q->qmatval[c] != 0.0;
    beg[c] = has ? c : next;
    cnt[c] = has ? 1 : 0;
    if (has) {
      ind[c] = c;
      next = c + 1;
    }
  }
  for (int c = n; c < size; ++c) q->qmatval[c] = 0.0;
  q->qmatbeg = beg;
  q->qmatcnt = cnt;
  q->qmatind = ind;
  q->diag = diag;
  q->qmatsz = size;
  q->kind = kQDiagonal;
  return 0;
}

// The change in the separable form (i == j).
void change_separable(QMatrix *q, int j, double value) {
  const double old = q->qmatval[j];
  q->qmatval[j] = value;
  if (old != 0.0 && value == 0.0) {
    qp_list_remove(q->qcols, q->qindex, j, &q->nqcols);
    --q->nentries;
  } else if (old == 0.0 && value != 0.0) {
    qp_list_insert(q->qcols, q->qindex, j, &q->nqcols);
    ++q->nentries;
  }
}

// The change of an entry that column j holds at position p.
void change_existing(QMatrix *q, int i, int j, int p, double value) {
  const double old = q->qmatval[p];
  set_entry(q, j, p, value);
  if (i == j) {
    q->diag[j] = value;
    return;
  }
  const int partner = qp_find_entry(q, i, j);
  if (partner >= 0) set_entry(q, i, partner, value);
  if (value != 0.0) {
    q->kind = kQGeneral;
    if (old == 0.0) q->noffdiag += 2;
  } else if (old != 0.0) {
    q->noffdiag -= 2;
    if (q->noffdiag == 0) q->kind = kQDiagonal;
  }
}

// Room for `need` more entries: ZLV_ERR_INSUFFICIENT_SPACE_QP_MATRIX in the caller's arrays, else
// growth by the growth parameter (at least by what is needed).
int make_room(Environment *env, Problem *lp, QMatrix *q, int need) {
  if (q->nentries + need <= q->qmatsz) return 0;
  if (lp_is_caller_memory(lp)) return ZLV_ERR_INSUFFICIENT_SPACE_QP_MATRIX;
  const int growth = param_current_int(env, ZLV_PARAM_QP_NZ_GROWTH, 0);
  return qp_grow_columns(lp, lp->data->colspace, q->nentries + std::max(growth, need));
}

// A new entry pair (or diagonal entry) of a non-zero value.
int change_new(Environment *env, Problem *lp, QMatrix *q, int i, int j, double value) {
  const int n = lp->data->ncols;
  int st = make_room(env, lp, q, i == j ? 1 : 2);
  if (!st) st = append_entry(q, n, j, i, value);
  if (st) return st;
  if (i == j) {
    q->diag[j] = value;
    ++q->nentries;
    return 0;
  }
  st = append_entry(q, n, i, j, value);
  if (st) {
    remove_entry(q, j, column_end(q, j) - 1);  // leaves Q symmetric
    ++q->nentries;
    return st;
  }
  q->kind = kQGeneral;
  q->noffdiag += 2;
  q->nentries += 2;
  return 0;
}

// What the change would refuse, tested before anything changes: an
// off-diagonal change of a separable Q that cannot become general storage
// (ZLV_ERR_CANNOT_CHANGE_OFF_DIAGONAL_ELEMENT), or a new entry that the caller's full arrays cannot
// take (ZLV_ERR_INSUFFICIENT_SPACE_QP_MATRIX).
int refusal(const Problem *lp, const QMatrix *q, int i, int j, double value) {
  if (q->kind == kQSeparable) {
    const bool stays = lp_is_caller_memory(lp) || value == 0.0;
    return i != j && stays ? ZLV_ERR_CANNOT_CHANGE_OFF_DIAGONAL_ELEMENT : 0;
  }
  if (value == 0.0 || qp_find_entry(q, j, i) >= 0 || !lp_is_caller_memory(lp)) return 0;
  const int need = i == j ? 1 : 2;
  return q->nentries + need > q->qmatsz ? ZLV_ERR_INSUFFICIENT_SPACE_QP_MATRIX : 0;
}

int change(Environment *env, Problem *lp, QMatrix *q, int i, int j, double value) {
  if (q->kind == kQSeparable) {
    if (i == j) {
      change_separable(q, j, value);
      return 0;
    }
    const int st = separable_to_general(lp, q);  // refusal() let only this case through
    if (st) return st;
  }
  const int p = qp_find_entry(q, j, i);
  if (p >= 0) {
    change_existing(q, i, j, p, value);
    return 0;
  }
  return value != 0.0 ? change_new(env, lp, q, i, j, value) : 0;
}

}  // namespace

int qp_find_entry(const QMatrix *q, int col, int row) {
  for (int p = q->qmatbeg[col]; p < column_end(q, col); ++p)
    if (q->qmatind[p] == row) return p;
  return -1;
}

ZLV_EXPORT int ZLVchgqpcoef(ZLVenv env, ZLVlp lp, int i, int j, double newvalue) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  QMatrix *q;
  int st = qp_prologue(env, lp, &q);
  // A zeroed QP (or a view of a MIP) keeps its type: it is not changed here.
  if (!st && !lp_type_is_modifiable(lp)) st = ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (!st && lp_is_mip(lp)) st = ZLV_ERR_NOT_FOR_MIP;
  if (!st) {
    const int n = lp->data->ncols;
    if (i < 0 || i >= n || j < 0 || j >= n) st = ZLV_ERR_INDEX_RANGE;
  }
  if (!st) st = qp_check_finite(env, 0, 1, &newvalue);
  if (!st && !scaled_value_is_exact(newvalue, qp_col_scale(lp, i), qp_col_scale(lp, j))) {
    lp_unscale_for_values(env, lp);
  }
  const double value = st ? 0.0 : newvalue / (qp_col_scale(lp, i) * qp_col_scale(lp, j));
  if (!st) st = refusal(lp, q, i, j, value);
  if (st) return error_return(env, st);
  lp_invalidate(env, lp, CHG_QP_COEF);
  st = change(env, lp, q, i, j, value);
  qp_set_probtype(lp);
  return error_return(env, st);
}
