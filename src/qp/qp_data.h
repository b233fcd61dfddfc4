// The quadratic objective of a problem: the records that hold Q and the
// routines shared by its loading, copying, column bookkeeping, queries and
// changes.
//
// The objective of a QP is  c'x + 1/2 x'Qx  with Q symmetric.  Q is kept
// column-wise with both triangles: entry (i, j) sits in column j with row i
// and (j, i) holds the same value.  Three kinds share the record:
//   general    every column its entries at qmatind/qmatval[qmatbeg[j] ..
//              qmatbeg[j] + qmatcnt[j] - 1], segments in any order, with
//              free slots between them;
//   diagonal   general storage without a non-zero off-diagonal entry
//              (stored zeros off the diagonal do not count): the barrier
//              and presolve then need only the diagonal array;
//   separable  no index arrays: qmatval is the diagonal, one value per
//              column of the column space.
// While the problem is scaled with column factors S the stored values are
// q(i, j) / (S(i) S(j)); every value crossing the interface is the caller's.
//
// Only the structural columns 0 .. n-1 carry Q.  Entries of the per-column
// arrays past them (range columns, spare space) are kept at Q index -1 and
// diagonal 0.0 where the library owns them, and are never read.
#pragma once

struct Environment;
struct Problem;
struct QFactor;  // the factor of Q made by the positive-semidefinite test

// Storage kinds of a QMatrix.
constexpr int kQGeneral = 0;
constexpr int kQDiagonal = 1;
constexpr int kQSeparable = 2;

struct QMatrix {
  int qmatsz;       // capacity of qmatind/qmatval; separable: the column space
  int *qmatbeg;     // [column space]; null when separable
  int *qmatcnt;     // [column space]; null when separable
  int *qmatind;     // [qmatsz]; null when separable
  double *qmatval;  // [qmatsz]; separable: the diagonal, one value per column
  int nqcols;       // columns with at least one entry (separable: a non-zero value)
  int nentries;     // entries stored in those columns (separable: non-zero values)
  int noffdiag;     // stored off-diagonal entries with a non-zero value
  int *qcols;       // [column space] the columns with entries, ascending
  int kind;         // kQGeneral, kQDiagonal or kQSeparable
  int *qindex;      // [column space] position of each column in qcols, or -1
  double *diag;     // [column space] diagonal values; separable: == qmatval
};

struct QpData {
  QMatrix *q;
  QFactor *factor;  // null until the positive-semidefinite test builds it
};

// The problem's Q, or null when it has none.
QMatrix *qp_matrix(const Problem *lp);

// Every off-diagonal entry (r, i) has its partner (i, r) with the same value:
// 0, ZLV_ERR_Q_NOT_SYMMETRIC (no partner) or ZLV_ERR_Q_UNEQUAL_OFF_DIAGONAL (a partner of another
// value).  Indices must be in range.
int qp_check_symmetry(const QMatrix *q, int n);
// Builds the column lists, counts, kind and diagonal of q over the n
// structural columns; columns n .. colspace-1 get Q index -1 and diagonal
// 0.0 (the diagonal array only when it is not the caller's separable array,
// there up to ncols_rng).  0 or ZLV_ERR_NO_MEMORY.
int qp_index_columns(QMatrix *q, int n, int ncols_rng, int colspace);
// The sign test of a Q without off-diagonal entries (kinds 1 and 2; derived
// parts built): ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE when a diagonal value has the wrong sign for
// objsen, else 0.  A general Q passes: its test is the factorization's.
int qp_check_signs(const QMatrix *q, int objsen);
// Recounts the column list, Q index, entry and off-diagonal counts of q over
// the n structural columns (arrays allocated already); the kind is kept.
void qp_recount(QMatrix *q, int n);

// Takes column j out of the ascending column list / puts it in its place,
// renumbering the Q index of the columns that move.
void qp_list_remove(int *qcols, int *qindex, int j, int *count);
void qp_list_insert(int *qcols, int *qindex, int j, int *count);

// Frees the matrix record with the arrays the problem owns (the four data
// arrays only when owns_data).
void qp_free_matrix(QMatrix **q_p, bool owns_data);

// Scale factor of column j while the problem is scaled, else 1.
double qp_col_scale(const Problem *lp, int j);

// The factor of Q is made and freed by the factorization code above this
// layer, which installs its free routine here; qp_factor_release frees the
// factor through it and clears the pointer.
using QFactorFree = void (*)(QFactor **factor_p);
void qp_factor_free_register(QFactorFree free_routine);
void qp_factor_release(QFactor **factor_p);

// Every value at positions first .. end-1 is finite: a NaN or infinite
// entry of Q would poison every iteration, so the setters refuse it whatever
// the data check says.  0 or -ZLV_ERR_NAN_ENTRY (printed with the position).
int qp_check_finite(Environment *env, int first, int end, const double *values);

// Common start of the queries and changes: a valid problem whose pending
// additions are merged and which has Q (*q_p); 0 or a status (ZLV_ERR_NOT_QUADRATIC_PROGRAM without
// Q).
int qp_prologue(Environment *env, Problem *lp, QMatrix **q_p);
// Position of the first entry of row in column col of a general Q, or -1.
int qp_find_entry(const QMatrix *q, int col, int row);
