// The positive-semidefinite test of a non-diagonal Q: Q times the objective
// sense is ordered and factored L·D·Lᵀ with the barrier's supernodal code.
// A non-positive diagonal or a negative pivot refuses Q; otherwise the
// factor stays on the QpData for the QP presolve, which rewrites
// 1/2 x'Qx as 1/2 σ Σ y_k² with y_k = sqrt(d_k) (Lᵀ x)_k.
//
// The factor works on the n columns that hold Q entries (the QMatrix's
// column list); "Q column" below means a position in that list.
#pragma once

struct CholFactor;
struct Environment;
struct FactorRecord;
struct QpData;

// Pivots whose square root is at most this are zero; entries of
// sqrt(d)·L at most this are not significant.
constexpr double kQSignificance = 1e-13;
// Diagonal entries of σ·Q below this refuse Q.
constexpr double kQDiagonalFloor = 1e-10;

struct QFactor {
  CholFactor *factor;
  int n;                     // Q columns
  int significant;           // significant entries in all
  int *column_significant;   // n: per Q column
  int *perm;                 // n: factor position -> Q column
  int *inverse;              // n: Q column -> factor position
  int *marks;                // n: per factor column, 2 for a zero pivot (the
                             // factorization's row-drop flags)
};

// What the column loader and the checks read: the problem's Q and its
// factor record.
struct QFactorContext {
  const QpData *qp;
  QFactor *record;
  double sense;  // the objective sense σ
};

// Orders, factors and ranks σ·Q into qp->factor.  0, 1001, the ordering's
// or factorization's errors, -5010 (printed) for a diagonal entry below
// kQDiagonalFloor, or 5002 when a pivot is negative.  The factor is built in
// memory: an inner run whose out-of-core parameter is 0.
int qp_factor_q(Environment *env, QpData *qp, int objsen);

// Frees an old record and makes a new one for Q's column count, marks 0.
int qp_factor_alloc(QpData *qp);
// Frees the record, its factor and arrays, and clears the pointer.
void qp_factor_free(struct QFactor **factor_p);

// Loads σ·Q's diagonal into the factor's diagonal array: 0, or -5010 after
// its message when entries fall below kQDiagonalFloor.
int qp_check_psd(Environment *env, QFactorContext *context);
// The loader of the factorization: column perm[k] of σ·Q, rows at factor
// position k and below, added into work at those positions.
void qp_load_column(const FactorRecord *record, int k, double *work);
// Factor column k from its diagonal down: count, positions and values (the
// pivot first).
int qp_factor_column(const QFactorContext *context, int k, int *rows, double *values);
// The significance counts and zero-pivot marks of a finished factor: 0 or
// 1001.
int qp_factor_rank(QFactorContext *context);

// Hands the presolve the routines that reach the factor of Q.
void qp_factor_register();
