// The barrier's matrix products and vector measures (see kernels.h).  The
// product by rows reads each row once and is used whenever the row copy
// holds values; without them (an out-of-core factor drops them to save
// memory) the products run by columns.
#include "ipm/kernels.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds to out rather than setting it, so the caller must already have put the column part there.
// The slack of row i sits at v[n + i]; an 'E' row has sign 0 and gets nothing.
void add_slack_terms(const BarrierProblem *bp, double *out, const double *v) {
  const int n = bp->cols;
  for (int i = 0; i < bp->rows; ++i) out[i] += barrier_slack_sign(bp->sense[i]) * v[n + i];
}

// Scatters a_j v_j of every column j (skipping marked ones when skip is
// given) into out, then adds the slack terms.
void scatter_columns(const BarrierProblem *bp, double *out, const double *v, const int *skip) {
  // The loop below only accumulates, so out must start at zero. It is cleared before v is read, so
  // the two arrays must not overlap.
  std::fill(out, out + bp->rows, 0.0);
  for (int j = 0; j < bp->cols; ++j) {
    if (skip && skip[j]) continue;
    const double vj = v[j];
    if (vj == 0.0) continue;
    for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) out[bp->matind[k]] += bp->matval[k] * vj;
  }
  add_slack_terms(bp, out, v);
}

}  // namespace

void matrix_times_vector(const BarrierProblem *bp, double *out, const double *v) {
  // Both tests are needed: a row copy can exist with its structure but without values, and the
  // product by rows reads those values for every row not flagged as unit.
  if (bp->rowcopy && bp->rowcopy->value) {
    matrix_times_vector_by_rows(bp, out, v);
  } else {
    matrix_times_vector_by_columns(bp, out, v);
  }
}

void matrix_times_vector_by_rows(const BarrierProblem *bp, double *out, const double *v) {
  const RowCopy *rc = bp->rowcopy;
  const int n = bp->cols;
  for (int i = 0; i < bp->rows; ++i) {
    double sum = 0.0;
    const int end = rc->row_start[i + 1];
    if (rc->unit_row && rc->unit_row[i]) {
      for (int k = rc->row_start[i]; k < end; ++k) sum += v[rc->column[k]];
    } else {
      for (int k = rc->row_start[i]; k < end; ++k) sum += rc->value[k] * v[rc->column[k]];
    }
    out[i] = sum + barrier_slack_sign(bp->sense[i]) * v[n + i];
  }
}

void matrix_times_vector_by_columns(const BarrierProblem *bp, double *out, const double *v) {
  scatter_columns(bp, out, v, nullptr);
}

// With no dense marks (a null dense_mark) no column is skipped and this is the full product.
void sparse_times_vector(const BarrierProblem *bp, double *out, const double *v) {
  scatter_columns(bp, out, v, bp->dense_mark);
}

void transpose_times_vector(const BarrierProblem *bp, double *out, const double *y) {
  const int n = bp->cols;
  for (int j = 0; j < n; ++j) {
    double sum = 0.0;
    if (bp->unit_col && bp->unit_col[j]) {
      for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) sum += y[bp->matind[k]];
    } else {
      for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) sum += bp->matval[k] * y[bp->matind[k]];
    }
    out[j] = sum;
  }
  for (int i = 0; i < bp->rows; ++i) out[n + i] = barrier_slack_sign(bp->sense[i]) * y[i];
}

// A counting sort by row. For rows with 2, 0 and 3 entries, the counts stored one place up give
// start = 0 2 0 3, and the running sum makes it 0 2 2 5, so row i owns places start[i] up to
// start[i + 1].
void row_copy_fill(BarrierProblem *bp) {
  RowCopy *rc = bp->rowcopy;
  const int m = bp->rows;
  int *start = rc->row_start;
  std::fill(start, start + m + 1, 0);
  for (int j = 0; j < bp->cols; ++j) {
    for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) ++start[bp->matind[k] + 1];
  }
  for (int i = 0; i < m; ++i) start[i + 1] += start[i];
  // Walk the columns ascending, each row's next free place moving in start[i]
  // (then shifted back by one row).
  for (int j = 0; j < bp->cols; ++j) {
    for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) {
      const int at = start[bp->matind[k]]++;
      rc->column[at] = j;
      rc->position[at] = k;
      if (rc->value) rc->value[at] = bp->matval[k];
    }
  }
  // After the fill each start[i] has moved to the end of its row, 2 2 5 5 in the example, and the
  // shift restores 0 2 2 5. It runs downwards so that each entry is read before it is overwritten.
  for (int i = m; i > 0; --i) start[i] = start[i - 1];
  start[0] = 0;
  if (!rc->unit_row) return;
  for (int i = 0; i < m; ++i) {
    int unit = 1;
    // Reads the coefficient through position, so the flags come out right even when the copy holds
    // no values. An empty row counts as unit.
    for (int k = start[i]; k < start[i + 1] && unit; ++k) unit = bp->matval[rc->position[k]] == 1.0;
    rc->unit_row[i] = unit;
  }
}

void zero_marked_rows(const BarrierIterState *st, double *v, int count) {
  if (st->marked_rows <= 0) return;
  for (int i = 0; i < count; ++i) {
    if (st->row_mark[i] != 0) v[i] = 0.0;
  }
}

double norm1(const double *v, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += std::fabs(v[i]);
  return sum;
}

double norm_inf(const double *v, int count) {
  double largest = 0.0;
  // fmax returns the other operand when one is NaN, so a NaN entry leaves largest unchanged, while
  // in norm1 it carries through to the sum.
  for (int i = 0; i < count; ++i) largest = std::fmax(largest, std::fabs(v[i]));
  return largest;
}

double primal_max_norm(int total, int n, int bound_flags, const double *x, const double *s) {
  double largest = norm_inf(x, total);
  // s is read only under this flag.
  if (bound_flags & BAR_HAS_UPPER) largest = std::fmax(largest, norm_inf(s, n));
  return largest;
}

void point_norms(const BarrierProblem *bp, BarrierPoint *pt) {
  const int n = bp->cols, m = bp->rows;
  pt->xnorm = norm1(pt->x, n + m);
  pt->xnorm_cols = norm1(pt->x, n);
  pt->ynorm = norm1(pt->y, m);
  pt->znorm = norm1(pt->z, n + m);
}

// p must hold each of 0 to count - 1 once, and q must be a separate array: p = 2 0 1 gives q = 1 2
// 0.
void permutation_invert(const int *p, int count, int *q) {
  for (int i = 0; i < count; ++i) q[p[i]] = i;
}

// Reduces s to upper triangular form, applying each step to b as well, then substitutes backwards.
// With rows (0 2) and (4 1) and b = (6, 9), the rows swap, b[1] = 6 / 2 = 3 and b[0] = (9 - 3) / 4
// = 1.5. On false, s and b may already be partly overwritten.
bool dense_solve_small(int k, double *s, double *b) {
  for (int c = 0; c < k; ++c) {
    int p = c;
    for (int r = c + 1; r < k; ++r) {
      if (std::fabs(s[r * k + c]) > std::fabs(s[p * k + c])) p = r;
    }
    // Written as a negated comparison so that a NaN pivot is refused along with a zero one.
    if (!(std::fabs(s[p * k + c]) > 0.0)) return false;
    if (p != c) {
      for (int t = 0; t < k; ++t) std::swap(s[p * k + t], s[c * k + t]);
      std::swap(b[p], b[c]);
    }
    for (int r = c + 1; r < k; ++r) {
      // The factor is taken before the loop below, whose first step overwrites s[r * k + c].
      const double f = s[r * k + c] / s[c * k + c];
      if (f == 0.0) continue;
      for (int t = c; t < k; ++t) s[r * k + t] -= f * s[c * k + t];
      b[r] -= f * b[c];
    }
  }
  // Runs from the last unknown up, so every b[t] with t > c is already a solution value when row c
  // uses it.
  for (int c = k - 1; c >= 0; --c) {
    double v = b[c];
    for (int t = c + 1; t < k; ++t) v -= s[c * k + t] * b[t];
    b[c] = v / s[c * k + c];
  }
  return true;
}
