// The single moves of the superbasic push loops, and the routines of the
// primal simplex loop that the push loops and the superbases call.
//
// A primal move takes a superbasic column towards a bound: the primal ratio
// test of the primal state's phase chooses the leaving position (or none:
// the column reaches its bound).  A dual move takes a dual superbasic basis
// position out of the basis or lets its reduced-cost value reach zero: the
// dual ratio test of the dual state's phase chooses the entering column (or
// none).  Both record the pivot in the SimplexState, check it with the
// factor's condition test and change the basis.
#pragma once

struct Environment;
struct Problem;
struct WorkVector;
struct PackedVector;
struct PartitionedVector;

// Moves column (whose forward-solved column is alpha and whose reduced cost
// the Solution holds) in direction by at most max_step.  Fails with kStatusNumericalTrouble
// when the step is below min_step, when the leaving position's entry is
// below threshold in magnitude, or when nothing blocks the step relative to
// the column's size; other ratio-test and basis-change statuses are
// returned.  *step: the ratio test's step.
int primal_push_step(Environment *env, Problem *lp, int column, char direction, double max_step,
                     WorkVector *alpha, double threshold, double min_step, double *step);
// Takes basis position `position` out by the dual ratio test with the given
// slope (the basic value's distance to the bound it leaves at) and step
// bound; the leaving variable goes to `destination`.  rho and pivot_row
// receive the inverse row and the pivot row.  Statuses as for the primal move.
int dual_push_step(Environment *env, Problem *lp, int position, int destination, char direction,
                   double max_step, double slope, PackedVector *rho,
                   PartitionedVector *pivot_row, double threshold, double min_step,
                   double *step);

// ---- The primal simplex loop's routines used here ------------------------------

// Creates the problem's PrimalSimplexState, or resets an existing one in
// place; 0 or ZLV_ERR_NO_MEMORY.
int primal_state_alloc(Environment *env, Problem *lp);
// Limits, tolerances, candidate count, size level, objective limit and the
// pricing mode.
void primal_state_load_params(Environment *env, Problem *lp, int pricing);
// The summary line (display 1) and the detailed line (display 2).
void print_iteration_log(Environment *env, Problem *lp);
void primal_log_detail(Environment *env, Problem *lp);
// 1 when every basic value lies within tol of its working bounds.
int primal_basis_feasible(const Problem *lp, double tol);
