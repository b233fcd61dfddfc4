// Dense kernels of the disjunctive cut construction.  W is an a x (a - 1)
// matrix held by columns (entry (r, c) at r + c * a), built one column per
// iteration; its lower triangle (rows at and below the diagonal) holds a
// factor of the value gaps of the columns whose status differs between the
// two side bases.  None of the routines allocates.
#pragma once

// Entry (r, c) of W with a rows.
inline double &dense_at(double *W, int a, int r, int c) { return W[r + c * a]; }
inline double dense_at(const double *W, int a, int r, int c) { return W[r + c * a]; }

// y(k) = 1, y(i) = 0 for k < i < a, and y(0 .. k-1) solving
// sum over i <= i' <= k of W(i', i) y(i') = 0 for i = k-1 down to 0 by
// back-substitution.  Reads only the lower triangle of W.
void dense_upper_solve(int k, int a, const double *W, double *y);

// The two ratio tests over entries e < count with |alpha(e)| >= 1e-10 and
// a nonbasic column cols(e) (status 0 lower, 2 upper, 3 free): -d(e)/alpha(e)
// is offered to the positive side by a column at its lower bound with
// alpha < 0 or at its upper bound with alpha > 0 (smallest wins, first on
// ties), to the negative side otherwise (largest wins).  A free column ends
// the scan with tpos = 0, ipos = e.  Finally tpos >= 0 and tneg <= 0; the
// indices are -1 when nothing was offered.
struct RatioPair {
  double tpos;  // step bound on the positive side, >= 0
  int ipos;     // entry that sets it, -1 if none
  double tneg;  // step bound on the negative side, <= 0
  int ineg;     // entry that sets it, -1 if none
};
RatioPair dense_ratio_pair(int count, const double *alpha, const int *status, const int *cols,
                           const double *d);

// Forward substitution of c(0 .. k-1) with the lower triangle of W, then
// column k of W from c: -(c(i) + sum over i < i' < k of W(i, i') c(i')) for
// i < k, and c(i) - sum over i' < k of W(i, i') c(i') for i >= k.
void dense_lower_solve_update(int k, int a, double *c, double *W);

// Column k of W := the unit vector of row r.
void dense_set_unit_column(int k, int a, int r, double *W);

// Exchanges rows r1 and r2 of W in columns 0 .. r1.
void dense_swap_rows(int r1, int a, int r2, double *W);
