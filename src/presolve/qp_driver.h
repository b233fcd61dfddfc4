// The presolve of a problem with a quadratic objective.
//
// pre_qp_driver (presolve.h) runs before the barrier and for the writer of
// presolved problems: a Q with off-diagonal entries is factored (which
// proves it semidefinite) and made separable in the working copy; then the
// LP reductions run with REDUCE 3 and PRELINEAR 1 for the run (the
// record's own settings come back afterwards) around a check of the
// quadratic columns.  It leaves the record and its presolved problem,
// which carries the diagonal of its columns, or frees the record on
// failure.
#pragma once

struct Environment;
struct PresolveRecord;
struct Problem;

// For every column with a quadratic diagonal q: an empty column is fixed at
// the minimiser of c x + 1/2 q x² within its bounds; a term of the wrong
// sign for the objective refuses Q (-ZLV_ERR_Q_BAD_DIAGONAL after its message).  Then the
// column check of every column.  0, its status or -ZLV_ERR_Q_BAD_DIAGONAL.
int pre_qp_check_columns(Environment *env, PresolveRecord *rec);

// The separable form of a non-diagonal Q, added to the working copy as it
// is loaded when the problem keeps the factor of σ·Q: per factor column k a
// new row "QR<k>" sqrt(d_k) (Lᵀx)_k - y_k = 0 and a new free column
// "QY<k>" y_k with quadratic diagonal σ, appended after the original rows
// and columns (the record's auxiliary count); the original columns lose
// their quadratic diagonal.  0, or ZLV_ERR_NO_MEMORY when the record lacks the room.
int pre_qp_load(PresolveRecord *rec, const Problem *lp);
// A factor column without a pivot gave y_k fixed at 0 and the row
// -y_k = 0: the pair says nothing and is removed (y_k's value is 0).
void pre_qp_drop_zero_pairs(PresolveRecord *rec);
// Names of the count appended columns "QY0".. and rows "QR0".., written
// into the name stores after the names of the first new column and row.
void make_qp_presolve_names(char **colname, char *colstore, int first_col, char **rowname,
                            char *rowstore, int first_row, int count);

// 1/2 xᵀQx at the values x of the problem's columns (caller's units); qx
// receives Q x and marks (when not null) 1 for each column holding Q.
double qp_half_quadratic(const Problem *lp, const double *x, double *qx, char *marks);
