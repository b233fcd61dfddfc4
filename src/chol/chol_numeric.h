// What a numeric factorization hands to every thread: the matrix the panels
// are assembled from, and the pivot rule.
#pragma once

#include <cmath>

// 2^⌊log2 x⌋ for a positive finite x: x = m·2^e with m in [0.5, 1).
inline double power_of_two_below(double x) {
  int e = 0;
  std::frexp(x, &e);
  return std::ldexp(1.0, e - 1);
}

struct BarrierObject;
struct CholFactor;
struct FactorThread;
struct FactorRecord;

// Adds column k of Q (times the record's multiplier), rows k and below, into
// work at the rows' positions in the factor's order.
using QColumnLoader = void (*)(const FactorRecord *record, int k, double *work);

// One factorization's record (the barrier record of every FactorThread).
// With q set, panels are assembled from Q through load_q_column; else from
// the object's normal matrix.
struct FactorRecord {
  BarrierObject *object;   // null for Q
  CholFactor *factor;
  const void *q;           // Q's data for the loader, or null
  double multiplier;       // factor of Q's values
  QColumnLoader load_q_column;
  // Per factor row the least pivot it may take (normal_matrix_pivot_floor);
  // null when the matrix has no dense columns.
  const double *pivot_floor = nullptr;
};

// Adds column j of the normal matrix, rows j and below, into work at the
// rows' positions.
void normal_matrix_column(const FactorRecord *record, int j, double *work);

// The pivot of column j from the computed value p and the reference
// diagonal x: 0 for a dropped row; p kept but counted when below
// -1e-8·(|x| + 1); raised to the record's pivot floor of j when that is
// positive and p lies below it; else 0 (counted as tiny) when
// |p| < 2.3e-16·|x|.  The counts are taken under the workspace's lock
// when there are several threads.
double pivot_check(int j, double p, double x, FactorThread *record);

struct Environment;
struct FactorWorkspace;

// The power of two D is multiplied by before factoring: brings its largest
// entry into [1, 1e15); 1 with dense columns or when D is all 0.
double normal_matrix_scale(const BarrierObject *object);

// The diagonal of the normal matrix, one entry per factor row (0 for a
// dropped row; -1/D at a dense position).
void normal_matrix_diagonal(const FactorRecord *record, double *target);

// The pivot floors of a normal matrix with dense columns, from its diagonal
// without them (normal_matrix_diagonal): each row of the problem gets
// 1e-12 times its diagonal in the whole A·D·Aᵀ + D_r (its entries in dense
// columns add their a²·D), the dense positions 0 (no floor).  Without its
// dense columns the normal matrix may be singular where the whole one is
// not: a row whose entries lie only or mostly in dense columns has a pivot
// that cancels to nothing before the dense positions, which come last, are
// reached, and a zero pivot would drop the row's constraint from every
// solve although the dense columns hold it.  Raised to its floor instead,
// the factor is that of the matrix plus a small diagonal (the floors less
// the pivots), whose error the refinement of the directions removes.
void normal_matrix_pivot_floor(const BarrierObject *object, const double *diagonal,
                               double *floor);

// Gives the equality rows whose diagonal vanishes the diagonal 1e-8 and
// marks those negligible beside the largest diagonal as dropped; copies the
// diagonal into the pivots as the pivot rule's reference.  Given pivot
// floors (dense columns), a row is negligible only when its floor is too,
// and an equality row that only dense columns reach keeps its diagonal 0
// for the pivot rule to raise to its floor.
void normal_matrix_drop_rows(const BarrierObject *object, CholFactor *factor, const double *floor);

// Puts the record, the factor's arrays, the drop flags and the statistics'
// addresses into every thread, then factors.  0 or an out-of-core error.
int numeric_factor_start(FactorRecord *record, int *drop);

// Factors on the workspace's threads, sets the pivot counts and the pivot
// ratio (largest over smallest nonzero pivot magnitude), and with display
// level 2 prints the iteration's and the factorization's times.
int numeric_factor(FactorWorkspace *workspace);

// Scales the diagonal D of the object's iteration state, assembles the
// (augmented) normal matrix A·D·Aᵀ in the factor's order and factors it
// into the object's CholFactor.  0 or an error code.
int normal_matrix_factor(Environment *env, BarrierObject *object);

// Solves (A·D·Aᵀ) x = b with the current factor, in the factor's row
// order (m plus the dense-column rows).  The last argument is accepted for
// the callers and does not change the result.  0 or an error code.
int factor_solve(BarrierObject *object, double *x, const double *b, int unused);
