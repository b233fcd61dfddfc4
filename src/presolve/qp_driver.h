// The presolve of a problem with a quadratic objective.
#pragma once

struct Environment;
struct PresolveRecord;
struct Problem;

// For every column with a quadratic diagonal q: an empty column is fixed at
// the minimiser of c x + 1/2 q x² within its bounds; a term of the wrong
// sign for the objective refuses Q (-5010 after its message).  Then the
// column check of every column.  0, its status or -5010.
// 1/2 xᵀQx of a diagonal Q over n columns.
double qp_half_quadratic(const double *qdiag, int n, const double *x);

int pre_qp_check_columns(Environment *env, PresolveRecord *rec);

// The reductions of a QP with a diagonal Q on its working copy, with
// REDUCE 3 and PRELINEAR 1 for the run and the record's own settings back
// afterwards; leaves the record and its presolved problem, which carries
// the diagonal of its columns.  0 or a status (the record is then freed).
int pre_qp_reduce(Environment *env, Problem *lp);
