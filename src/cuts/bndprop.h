// Bound propagation: tighter column bounds from the activity bounds of the
// rows over a box, with a queue of row sides whose bounds may have become
// tighter and a work budget.  A row r gives its <= side (queue index r) for
// senses 'L' and 'E' and its >= side (index rows + r) for 'G' and 'E'; a
// ranged row has no side.  The objective cutoff of the incumbent takes part
// as one more <= row when the queue runs empty.
#pragma once

struct Environment;
struct SearchState;
struct IndexQueue;

// Bounds at or beyond this magnitude are infinite.
constexpr double kPropInfinite = 1e20;

// Columns whose bounds a run changed, each once: cols and marked have one
// entry per column; the user clears the marks of the listed columns.
struct ColumnLog {
  int *cols;
  int count;
  unsigned char *marked;
};
inline void column_log_add(ColumnLog *log, int j) {
  if (log->marked[j]) return;
  log->marked[j] = 1;
  log->cols[log->count++] = j;
}

// What bound_propagate works on; lower and upper are written in place.
struct PropagationContext {
  int rows, cols;
  const int *col_beg, *col_end, *col_ind;
  const double *col_val;
  const int *row_beg, *row_end, *row_ind;  // the search's row-wise copy
  const double *row_val;
  const char *sense;
  const double *rhs;
  const char *ctype;
  double *lower, *upper;
  const double *row_range;
  double feas_tol;  // general feasibility tolerance
  ColumnLog *log = nullptr;  // when set, every column whose bound changes
};

// Sum of the finite terms of a row's minimum activity (negate 0) or of
// minus its maximum activity (negate 1); *infinite counts the infinite
// terms, the scan stopping when it reaches 2.
double row_activity_bounds(int count, const int *ind, const double *val, const double *lower,
                           const double *upper, int negate, int *infinite);

// After column j's lower bound rose (kind 'L') or its upper bound fell
// ('U'), queues every row side whose minimum activity that can raise.
void bndprop_queue_column_rows(int rows, int col, char kind, const PropagationContext *c,
                               IndexQueue *q);

// Propagates side 0 (<=) or 1 (>=) of one row; the marks arrays (may be
// null) flag integer bounds that rounding made tighter.  1 when the side
// proves the box infeasible, else 0.
int bndprop_propagate_row(const PropagationContext *c, int row, int side, IndexQueue *q,
                          int *lower_marks, int *upper_marks, double *work, double *changes);

// The bound changes a run starts from: cols[k]'s lower bound rose when
// kinds[k] is 'U', else its upper bound fell.
struct BoundChanges {
  const int *cols;
  const char *kinds;
  int count;
};

// The arrays of one run: the queue's items and flags (one per row side),
// and the marks (each may be null) of integer bounds that rounding made
// tighter, one per column.
struct PropagationArrays {
  int *queue_items, *queue_flags;
  int *lower_marks, *upper_marks;
};

// What one run measured: its work and the sum of its bound changes.
struct PropagationTally {
  double work = 0.0;
  double changes = 0.0;
};

// The queue loop.  mode 0 queues the rows of the changed columns only,
// other modes every row side too, mode 2 without a work limit.  Marks
// (when given) are cleared first.  *objective_bound (when given) the
// minimum objective over the final box plus the constant.  1 when the box
// is proved infeasible, else 0.
int bound_propagate(SearchState *state, const PropagationContext *c, int mode,
                    const BoundChanges &start, const PropagationArrays &arrays,
                    PropagationTally *tally, double *objective_bound);

// Rows ranges of the state's row-wise copy over the given bounds, the
// objective row's range and the unit-coefficient flag.
void bndprop_row_ranges(SearchState *state, const double *lower, const double *upper);
