// The barrier's normal matrix M = A_s·D·A_sᵀ + D_r (with one extra row and
// column per dense column) handed to the Cholesky factor: its source record
// for the symbolic factorization and the workspace, the column loader and
// the diagonal, pivot floors and dropped rows of the numeric one, and the
// solves M·x = b with the factor.
#pragma once

#include "chol/chol_source.h"

struct Environment;
struct BarrierObject;
struct BarrierProblem;
struct CholFactor;
struct DenseColumns;
struct FactorRecord;

// The source of the object's normal matrix: its problem (rows in the
// ordering's order, the RowCopy filled, dense marks set) and its dense
// columns (null or empty: none), which take the last positions.  The
// source points at the object, which must outlive the factor's workspace.
CholSource normal_matrix_source(BarrierObject *object);

// The symbolic factorization of the object's normal matrix into its factor:
// n = rows + dense columns.  Updates the object's permutation and renumbers
// the problem's rows (the RowCopy is then stale: the caller fills it again).
int symbolic_factor_normal(Environment *env, BarrierObject *object);

// The row-wise copy of the dense columns over the factored matrix's rows:
// for row i the entries (dense column number, coefficient), in the record's
// row starts (rows + count + 1 entries), column numbers and coefficients.
void dense_rows_transpose(const BarrierProblem *problem, DenseColumns *dense);

// Adds column j of the normal matrix, rows j and below, into work at the
// rows' positions (the record's source is the BarrierObject).
void normal_matrix_column(const FactorRecord *record, int j, double *work);

// The power of two D is multiplied by before factoring: brings its largest
// entry into [1, 1e15); 1 with dense columns or when D is all 0.
double normal_matrix_scale(const BarrierObject *object);

// The diagonal of the normal matrix, one entry per factor row (0 for a
// dropped row; -1/D at a dense position).
void normal_matrix_diagonal(const BarrierObject *object, double *target);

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

// Scales the diagonal D of the object's iteration state, assembles the
// (augmented) normal matrix A·D·Aᵀ in the factor's order and factors it
// into the object's CholFactor.  0 or an error code.
int normal_matrix_factor(Environment *env, BarrierObject *object);

// Solves (A·D·Aᵀ) x = b with the current factor, in the factor's row
// order (m plus the dense-column rows).  The last argument is accepted for
// the callers and does not change the result.  0 or an error code.
int factor_solve(BarrierObject *object, double *x, const double *b, int unused);
