// The presolve of a problem with a quadratic objective.
#pragma once

struct Environment;
struct PresolveRecord;
struct Problem;

// For every column with a quadratic diagonal q: an empty column is fixed at
// the minimiser of c x + 1/2 q x² within its bounds; a term of the wrong
// sign for the objective refuses Q (-5010 after its message).  Then the
// column check of every column.  0, its status or -5010.
int pre_qp_check_columns(Environment *env, PresolveRecord *rec);

// The reductions of a QP with a diagonal Q on its working copy, with
// REDUCE 3 and PRELINEAR 1 for the run and the record's own settings back
// afterwards; leaves the record and its presolved problem.  0 or a status
// (the record is then freed).
//
// pre_qp_driver does not call it yet: the presolved problem must first
// carry the diagonal of Q, and the solution recovery must map a QP
// solution back; until both exist a QP is solved as given.
int pre_qp_reduce(Environment *env, Problem *lp);
