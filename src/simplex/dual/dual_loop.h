// The dual simplex loop and its state, the driver's run entry, and the
// routines of neighbouring work that the loop and the driver call.
//
// The loop runs the dual simplex on one problem from set-up to end of run:
// scaling, the simplex records, a starting basis, the iterations, the
// clean-up (superbasic pushes, removal of perturbation and shifts,
// re-tightening of loosened tolerances, the last pricing of an optimal
// basis, the rows fixed by singularity repairs), a possible restart, and the
// saving of the final basis and dual norms as the problem's start.
#pragma once

#include "simplex/primal/primal_loop.h"

struct Environment;
struct Problem;
struct DualSimplexState;

// ---- Runs ------------------------------------------------------------------

// One dual simplex run on lp: start counts continue the Solution's counters,
// start_time is the instant the time limit and the elapsed-time lines are
// measured from, pricing 0 lets the loop choose, *markowitz is read at
// entry and receives the final threshold, a nonzero skip sets everything up
// and stops at once, *allow (the unscaled re-solve permission) may be
// cleared.  0 or an error code; the solution status stays on the problem.
int dual_simplex_run(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                     double start_time, int pricing, double *markowitz, int skip, int *allow);
// The loop itself; finisher is set when the primal simplex hands a problem
// over for its last iterations.
int dual_simplex_loop(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                      double start_time, int pricing, double *markowitz, int skip, int finisher,
                      int *allow);

// ---- The dual state ----------------------------------------------------------

// Creates the problem's DualSimplexState, or resets an existing one in place
// (reloading the phase-2 costs unless they are current); 0 or ZLV_ERR_NO_MEMORY.
int dual_state_alloc(Environment *env, Problem *lp);
// Limits, tolerances, section count, size level, objective limit and the
// pricing mode (0: 4 with a start and advanced start on, else 2).
void dual_state_load_params(Environment *env, Problem *lp, int pricing);
// Frees the state with everything hanging off it and clears the slot.
void dual_state_free(Problem *lp);
// Clears the costs-current flag: the next refactorization reloads the costs.
void dual_state_reset_flag(Problem *lp);
// The perturbation flag and the working tolerances of a state.
int dual_state_perturbed(const DualSimplexState *ds);
void dual_state_tolerances(const DualSimplexState *ds, double *opt_tol, double *feas_tol);
// Whether the dual state holds usable pricing norms.
int dual_state_norms_ready(const DualSimplexState *state);

// ---- Pieces of the end of a run ---------------------------------------------------

// Puts loosened tolerances back (at most twice per call); 1 when the
// solution status was cleared.
int dual_retighten_tolerances(Environment *env, Problem *lp, int *uses, int status);
// Once per call, and again after each primal finish it hands over (the
// loop counts them), after an optimal end in phase 2 with nothing perturbed
// or shifted: prices the basis again, from fresh duals, with a tenth of the
// optimality tolerance.  1 (solution status cleared, that tolerance in *tol)
// when a reduced cost still violates it: the basis is primal feasible, and
// the primal simplex finishes from it at that tolerance.  A reduced cost
// just inside the tolerance, left behind by removing cost shifts, on a
// column whose optimal value is large leaves the objective visibly short of
// the optimum.  Columns the run set aside are released first and priced
// with the others.
int dual_polish_optimality(Problem *lp, int *done, double *tol);
// Checks the rows whose slacks a singularity repair made basic; 1 when the
// solution status was cleared.
int free_fixed_rows(Environment *env, Problem *lp, int *uses);
// Reduced costs and statuses of the fixed columns taken out of the run
// (clear_only: only their reduced costs are set to 0.0).
void splx_fixed_column_status(Problem *lp, double *dj, int clear_only);
// Builds the partitioned or the plain row-wise copy for the run; 0 or ZLV_ERR_NO_MEMORY.
int splx_choose_pivot_row_copy(Environment *env, Problem *lp);

// ---- Work of other parts that the loop and the driver call ---------------------

// Dual crossover from a start holding primal values and duals; 0 or an error.
int dual_push(Environment *env, Problem *lp, double start_time);
