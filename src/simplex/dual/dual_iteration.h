// One iteration of the dual simplex: choose a leaving row (or decide that
// none is left and set the solution status), run the dual ratio test for the
// entering column, change the basis, and recover from numerical trouble by
// trying other leaving rows, raising the Markowitz threshold and refactoring.
//
// Numerical trouble (kStatusNumericalTrouble) stays inside these routines: dual_iteration
// starts again from pricing until another result comes.
//
// Leaving directions: 'D' when the leaving basic value must decrease to its
// upper bound, 'I' when it must increase to its lower bound.
#pragma once

struct Environment;
struct Problem;
struct DualSimplexState;

// Price step and pivot step, repeated while the pivot step reports numerical
// trouble; stops at an error or once a solution status is set.  0 or an
// error code, or kStatusNumericalTrouble (numerical trouble) when splx_trouble_stops gave up:
// the loop then stops as at a limit.
int dual_iteration(DualSimplexState *ds, Environment *env, Problem *lp);

// Leaving row (or, for a superbasic column move, a column in *other); both
// outputs -1 first.  0 with a row or column, 0 with a solution status set
// (1 optimal, 2 phase 1 ended dual infeasible), or an error code.
int dual_price_step(Environment *env, Problem *lp, int *row, int *other);

// Direction and infeasibility of the basic variable of basis position row;
// *bound_value (when given) the step bound of a dual superbasic position,
// 1e75 otherwise.
void dual_leaving_info(Problem *lp, int row, char *direction, double *infeasibility,
                       double *bound_value);

// Ratio test and basis change for leaving position row.  Not forced: kStatusNumericalTrouble
// when the pivot is unsafe (*step then holds the ratio test's step); forced:
// the pivot is taken as it is (an exact 0.0 becomes 1e-13).  A dual without
// a blocking column sets solution status 3 and returns 0.  0, kStatusNumericalTrouble or an
// error code.
int dual_ratio_and_pivot(Environment *env, Problem *lp, int row, int forced, double infeasibility,
                         char direction, double *step);

// At the end of a run that claims the dual infeasible (status 2, phase 1)
// or unbounded (status 3): checks the claim's certificate on the problem's
// data and, when it fails, sets aside what the claim rests on and clears the
// status.  kStatusNumericalTrouble when the run goes on, 0 when the claim
// stands (or there is none), or an error code.
int dual_claim_fails(Environment *env, Problem *lp);
// Puts the columns and basis positions set aside in this pass (a claim
// whose certificate failed) back into the run.
void dual_release_set_aside(Problem *lp);

// Basis change for the priced row (or column move for other >= 0), with the
// recovery from numerical trouble.  0, kStatusNumericalTrouble (price again) or an error code.
int dual_pivot_step(Environment *env, Problem *lp, int row, int other);
