// A kept plain row-wise copy: the copy as one build made it, with the state
// of every column it was built for and the matrix it was built over.  A
// later build whose columns stand the same way over the same matrix copies
// it instead of scattering the matrix again; strong-branching trials start
// from one basis many times.
//
// While the plain copy still holds the kept rows, every write to it marks
// its row; the next restore copies back only the marked rows.  A trial
// moves a few dozen columns, so this spares copying the whole copy per
// trial, and the rows come back in exactly their kept order.
#pragma once

#include "problem/problem.h"


struct RowwiseSnapshot {
  int taken = 0;                   // 1 once a copy is kept
  MatrixKey matrix;                // the matrix it was built over
  int capacity = 0;                // entries of the kept copy
  unsigned char *state = nullptr;  // [ncols_next] RowwiseStateView states when kept
  int *row_beg = nullptr;          // [nrows]
  int *row_end = nullptr;          // [nrows]
  int *ind = nullptr;              // [capacity]
  double *val = nullptr;           // [capacity]
  int tracking = 0;                // 1 while the plain copy differs from the kept rows only in
                                   // the rows marked below
  unsigned char *dirty = nullptr;  // [nrows] 1 for a row written since the copy held the kept rows
  int *dirty_rows = nullptr;       // [nrows] the marked rows
  int ndirty = 0;
};

// Attaches an empty record to the problem: the next plain build is kept.
// The caller owns the record and detaches it before it goes away.
void rowwise_snapshot_attach(Problem *lp, RowwiseSnapshot *s);
// Detaches the problem's record and frees what it keeps.
void rowwise_snapshot_detach(Problem *lp);
// Fills the problem's plain copy from the kept one when the matrix, the
// dimensions and every column's state allow; true when it did.
bool rowwise_snapshot_restore(Problem *lp);
// Keeps the plain copy just built when the attached record holds none yet.
void rowwise_snapshot_take(Problem *lp);
// The record whose rows the writes to the plain copy must mark, or null.
RowwiseSnapshot *rowwise_snapshot_tracking(const Problem *lp);
// The plain copy is laid out afresh, reallocated or freed: the next restore
// copies every row.
void rowwise_snapshot_untrack(Problem *lp);
// Marks row i of the plain copy as written.
inline void rowwise_snapshot_touch(RowwiseSnapshot *s, int i) {
  if (s->dirty[i]) return;
  s->dirty[i] = 1;
  s->dirty_rows[s->ndirty++] = i;
}
