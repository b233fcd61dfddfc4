// Keeping a plain row-wise copy and filling a later one from it.
//
// A copy holds, row by row in column order, the entries of the nonbasic
// columns that are not fixed (negated at the upper bound), with room for
// every column that is not fixed.  Two builds over the same matrix give the
// same rows when every column is in the copy with the same sign, or out of
// it, in both; the kept rows then serve as they are, and the kept room
// serves a build that fixes more columns (a fixed column never enters).
#include "simplex/common/rowwise_snapshot.h"

#include <cstring>

#include "env/mem.h"
#include "problem/problem.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"

namespace {

void release(RowwiseSnapshot *s) {
  mem_free(s->state);
  mem_free(s->row_beg);
  mem_free(s->row_end);
  mem_free(s->ind);
  mem_free(s->val);
  mem_free(s->dirty);
  mem_free(s->dirty_rows);
  *s = RowwiseSnapshot{};
}

// Every column stands as it did, except that a column with room then may be
// fixed now (out of the copy both times).
bool same_columns(const RowwiseSnapshot *s, const Problem *lp) {
  const RowwiseStateView state = rowwise_state_view(lp);
  for (int j = 0; j < s->matrix.ncols_next; ++j) {
    const int now = state(j);
    const int then = s->state[j];
    if (now != then && !(now == kRowwiseFixed && then == kRowwiseRoomOnly)) return false;
  }
  return true;
}

// Entries up to the end of the last row (rows lie in order).
int used_entries(const int *row_end, int m) { return m > 0 ? row_end[m - 1] : 0; }

// Copies back the rows written since the copy last held the kept rows.
void restore_dirty_rows(RowwiseSnapshot *s, RowwiseCopy *rc) {
  for (int k = 0; k < s->ndirty; ++k) {
    const int i = s->dirty_rows[k];
    const size_t beg = static_cast<size_t>(s->row_beg[i]);
    const size_t len = static_cast<size_t>(s->row_end[i]) - beg;
    rc->row_end[i] = s->row_end[i];
    std::memcpy(rc->ind + beg, s->ind + beg, sizeof(int) * len);
    std::memcpy(rc->val + beg, s->val + beg, sizeof(double) * len);
    s->dirty[i] = 0;
  }
  s->ndirty = 0;
}

// Starts marking the rows written to a copy that holds the kept rows.
void start_tracking(RowwiseSnapshot *s) {
  s->tracking = s->dirty && s->dirty_rows ? 1 : 0;
  s->ndirty = 0;
}

}  // namespace

void rowwise_snapshot_attach(Problem *lp, RowwiseSnapshot *s) {
  if (!lp) return;
  rowwise_snapshot_detach(lp);
  *s = RowwiseSnapshot{};
  lp->rowwise_snap = s;
}

void rowwise_snapshot_detach(Problem *lp) {
  if (!lp || !lp->rowwise_snap) return;
  release(lp->rowwise_snap);
  lp->rowwise_snap = nullptr;
}

bool rowwise_snapshot_restore(Problem *lp) {
  RowwiseSnapshot *s = lp ? lp->rowwise_snap : nullptr;
  if (!s || !s->taken || !lp_matrix_key_holds(s->matrix, lp) || !same_columns(s, lp)) return false;
  if (!lp->rowwise || lp->rowwise->capacity != s->capacity) {
    if (rowwise_copy_alloc(lp, s->capacity) != 0) return false;
  }
  RowwiseCopy *rc = lp->rowwise;
  if (s->tracking) {
    restore_dirty_rows(s, rc);
  } else {
    const size_t m = static_cast<size_t>(s->matrix.nrows);
    const size_t used = static_cast<size_t>(used_entries(s->row_end, s->matrix.nrows));
    std::memcpy(rc->row_beg, s->row_beg, sizeof(int) * m);
    std::memcpy(rc->row_end, s->row_end, sizeof(int) * m);
    std::memcpy(rc->ind, s->ind, sizeof(int) * used);
    std::memcpy(rc->val, s->val, sizeof(double) * used);
    if (s->dirty) std::memset(s->dirty, 0, m);
    start_tracking(s);
  }
  rc->valid = 1;
  return true;
}

void rowwise_snapshot_take(Problem *lp) {
  RowwiseSnapshot *s = lp ? lp->rowwise_snap : nullptr;
  const RowwiseCopy *rc = lp ? lp->rowwise : nullptr;
  if (!s || s->taken || !rc || !rc->valid) return;
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const size_t used = static_cast<size_t>(used_entries(rc->row_end, m));
  s->state = mem_alloc_n<unsigned char>(static_cast<size_t>(d->ncols_next) + 1);
  s->row_beg = mem_alloc_n<int>(static_cast<size_t>(m) + 1);
  s->row_end = mem_alloc_n<int>(static_cast<size_t>(m) + 1);
  s->ind = mem_alloc_n<int>(used + 1);
  s->val = mem_alloc_n<double>(used + 1);
  // Without room for the marks every restore copies the whole copy.
  s->dirty = mem_calloc_n<unsigned char>(static_cast<size_t>(m) + 1);
  s->dirty_rows = mem_alloc_n<int>(static_cast<size_t>(m) + 1);
  if (!s->state || !s->row_beg || !s->row_end || !s->ind || !s->val) {
    release(s);  // nothing kept; builds go on as before
    return;
  }
  const RowwiseStateView state = rowwise_state_view(lp);
  for (int j = 0; j < d->ncols_next; ++j) s->state[j] = static_cast<unsigned char>(state(j));
  std::memcpy(s->row_beg, rc->row_beg, sizeof(int) * static_cast<size_t>(m));
  std::memcpy(s->row_end, rc->row_end, sizeof(int) * static_cast<size_t>(m));
  std::memcpy(s->ind, rc->ind, sizeof(int) * used);
  std::memcpy(s->val, rc->val, sizeof(double) * used);
  s->capacity = rc->capacity;
  s->matrix = lp_matrix_key(lp);
  s->taken = 1;
  start_tracking(s);
}

RowwiseSnapshot *rowwise_snapshot_tracking(const Problem *lp) {
  RowwiseSnapshot *s = lp ? lp->rowwise_snap : nullptr;
  return s && s->taken && s->tracking ? s : nullptr;
}

void rowwise_snapshot_untrack(Problem *lp) {
  RowwiseSnapshot *s = lp ? lp->rowwise_snap : nullptr;
  if (s) s->tracking = 0;
}
