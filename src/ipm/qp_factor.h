// The positive-semidefinite test of a non-diagonal Q: Q times the objective
// sense is ordered and factored L·D·Lᵀ with the barrier's supernodal code.
// A diagonal entry that is not positive, or a negative pivot beyond the
// rounding of Q's entries (kQCurvatureTolerance), refuses Q; otherwise the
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
// How far below zero rounding may take the curvature of σ·Q, relative to
// its diagonal.  The pivot d_j of the factor is vᵀ(σQ)v for the v with
// Lᵀv = e_j.  The entries of a semidefinite matrix have
// |q_ik| <= sqrt(q_ii·q_kk), and that is also the size that bounds the
// rounding of an entry computed as an inner product (Q = B·Bᵀ) or read from
// a file: changing every entry by up to t·sqrt(q_ii·q_kk) moves vᵀQv by up
// to t·(Σ|v_i|·sqrt(q_ii))².  So a pivot after the rank is used up, which is
// rounding, can come out negative by that much: a large amount when an
// earlier pivot was small and v is long.  Q is refused only when the
// curvature along v is below -t times that bound.  t = 1e-10 lies a
// hundredfold above the rounding of entries given to 11 digits (and far
// above that of double arithmetic, near 1e-17 of the bound), and well
// short of what a negative eigenvalue of 1e-8 of the largest shows, about
// 1e-8 of the bound.  The test is scale-free: unchanged when Q or its
// columns are scaled.
constexpr double kQCurvatureTolerance = 1e-10;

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

// Orders, factors and ranks σ·Q into qp->factor.  0, ZLV_ERR_NO_MEMORY, the ordering's
// or factorization's errors, -ZLV_ERR_Q_BAD_DIAGONAL (printed) for a diagonal entry that is
// not positive, or ZLV_ERR_Q_NOT_PSD when a negative pivot proves σ·Q indefinite
// (kQCurvatureTolerance).  The factor is built in memory, whatever
// ZLV_PARAM_BAR_OUT_OF_CORE says.
int qp_factor_q(Environment *env, QpData *qp, int objsen);

// Frees an old record and makes a new one for Q's column count, marks 0.
int qp_factor_alloc(QpData *qp);
// Frees the record, its factor and arrays, and clears the pointer.
void qp_factor_free(struct QFactor **factor_p);

// Loads σ·Q's diagonal into the factor's diagonal array: 0, or -ZLV_ERR_Q_BAD_DIAGONAL after
// its message when entries are not positive.  A small positive one is no
// sign of nonconvexity (a column of B·Bᵀ may be small beside the others):
// if its column's other entries are too large for it, the factor's pivots
// show that.
int qp_check_psd(Environment *env, QFactorContext *context);
// The loader of the factorization: column perm[k] of σ·Q, rows at factor
// position k and below, added into work at those positions.
void qp_load_column(const FactorRecord *record, int k, double *work);
// Factor column k from its diagonal down: count, positions and values (the
// pivot first).
int qp_factor_column(const QFactorContext *context, int k, int *rows, double *values);
// The significance counts and zero-pivot marks of a finished factor: 0 or
// ZLV_ERR_NO_MEMORY.
int qp_factor_rank(QFactorContext *context);

// Hands the presolve the routines that reach the factor of Q.
void qp_factor_register();
