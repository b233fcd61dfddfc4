// One barrier solve and the report of its outcome: the barrier solve proper,
// or the direct solve of a problem without rows or columns, then the
// outcome turned into a solution status or a printed error.
#pragma once

#include "ipm/barrier_solve.h"

struct Environment;
struct Problem;

// Solves lp by barrier_object_solve, or directly when lp has no rows or no
// columns.  Returns 0 with out->solstat the solution status (the roles of
// primal and dual swapped when dual_formed is 1), or an error code whose
// message it has printed.
int barrier_reported_solve(Environment *env, Problem *lp, int dual_formed, BarrierResult *out,
                           double start_time);
