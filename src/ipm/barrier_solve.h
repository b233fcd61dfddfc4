// The barrier solve of one problem with rows and columns: builds or resumes
// the problem's BarrierObject, runs the interior-point iteration and hands
// the point to the caller's arrays.
#pragma once

struct Environment;
struct Problem;
struct BarrierObject;

// x and dj over the n columns (range columns included), slack and pi over
// the m rows.  objective and iterations are set to 0 first; *feasible is set
// when the final point is judged primal and dual feasible.  remaining_time is
// the time left (a negative value is taken as 0).  The three indicator
// arrays may be null; *indicators_ready tells whether they were filled.
// Returns a solution status of the barrier (1, 5 to 8, 11, 14 to 17, 32 to
// 38, 42), 1001 when memory runs out, or the error code of the ordering,
// the factorization or the factor storage.  The object stays cached on lp
// after a limit (5 to 8) or a callback abort (14 to 17), else it is freed.
int barrier_object_solve(Environment *env, Problem *lp, BarrierObject *object, double *x,
                  double *slack, double *dj, double *pi, double *objective, int *iterations,
                  int *feasible, double remaining_time, int *indicators_ready,
                  double *column_indicators, double *upper_indicators, double *row_indicators);
