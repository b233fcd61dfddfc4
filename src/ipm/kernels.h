// The products with the constraint matrix and the vector measures that the
// interior-point method is written in.
//
// Products include the row slacks: with s_i the slack sign of row i (+1 for
// 'L', -1 for 'G', 0 for 'E'; range rows are 'E' during a solve) and a
// vector v over the n columns and m slacks,
//   (A v)_i  = sum_j a_ij v_j + s_i v_{n+i}                  (out over m)
//   (A' y)_j = sum_i a_ij y_i,   (A' y)_{n+i} = s_i y_i      (out over n + m)
// A unit column (every coefficient exactly 1.0) and a unit row are summed
// without multiplications.
#pragma once

#include "barrier/barrier_records.h"

// Slack sign of a row sense: +1 'L', -1 'G', 0 otherwise.
inline double barrier_slack_sign(char sense) {
  return sense == 'L' ? 1.0 : (sense == 'G' ? -1.0 : 0.0);
}

// out = A v (m entries): by rows when the row copy holds values, else by
// columns.
void matrix_times_vector(const BarrierProblem *problem, double *out, const double *v);
void matrix_times_vector_by_rows(const BarrierProblem *problem, double *out, const double *v);
void matrix_times_vector_by_columns(const BarrierProblem *problem, double *out, const double *v);
// out = A v over the columns without a dense mark, plus the row slacks.
void sparse_times_vector(const BarrierProblem *problem, double *out, const double *v);
// out = A' y (n + m entries).
void transpose_times_vector(const BarrierProblem *problem, double *out, const double *y);

// Rebuilds the row copy from the column-wise arrays: each row lists its
// columns ascending with the entry's position in the column-wise arrays,
// and, when the copy has them, the values and the unit-row flags.
void row_copy_fill(BarrierProblem *problem);

// v_i := 0 for every i < count whose row mark is set, when rows are marked.
void zero_marked_rows(const BarrierIterState *state, double *v, int count);
// Sum of |v_i| and largest |v_i| over count entries (0.0 for none).
double norm1(const double *v, int count);
double norm_inf(const double *v, int count);
// Largest |x_j| over n + m and |s_j| over n when upper bounds exist.
double primal_max_norm(int total, int n, int bound_flags, const double *x, const double *s);
// The point's four 1-norms: x over n + m, x over the n columns, y over m,
// z over n + m.
void point_norms(const BarrierProblem *problem, BarrierPoint *point);
// Gaussian elimination with partial pivoting on the k x k matrix s (row by
// row, overwritten); b becomes the solution.  False when a pivot vanishes.
bool dense_solve_small(int k, double *s, double *b);
// q[p[i]] := i for i < count.
void permutation_invert(const int *p, int count, int *q);
