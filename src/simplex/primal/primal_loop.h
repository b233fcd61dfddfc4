// The primal simplex loop and its state, the driver's run entry, the
// iteration log and the switch from partial pricing to devex.
//
// The loop runs the primal simplex on one problem from set-up to end of
// run: scaling, the simplex records, a starting basis, the pricing, the
// iterations, the clean-up (superbasic pushes, removal of perturbation and
// shifts, re-tightening of loosened tolerances, columns dropped by
// singularity repairs), a possible hand-over to the dual simplex, a
// possible unscaled re-solve, and the saving of the final basis as the
// problem's start.
#pragma once

struct Environment;
struct Problem;
struct PrimalSimplexState;

// ---- Runs ------------------------------------------------------------------

// One primal simplex run on lp (the ChangeKind of a primal run first):
// start counts continue the Solution's counters, start_time is the instant
// the time limit and the elapsed-time lines are measured from, pricing is
// the primal pricing mode (-1 to 4), *markowitz is read at entry and
// receives the final threshold, a nonzero skip sets everything up and stops
// at once, *allow (the unscaled re-solve permission) may be cleared.  0 or
// an error code; the solution status stays on the problem.
int primal_simplex_run(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                       double start_time, int pricing, double *markowitz, int skip, int *allow);
// The loop itself; finisher is set when the dual simplex hands a problem
// over for its last iterations: the loop then returns as soon as it reaches
// phase 1 or a perturbation is in force, without any end-of-run work.
int primal_simplex(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                   double start_time, int pricing, double *markowitz, int skip, int finisher,
                   int *allow);

// ---- The primal state --------------------------------------------------------

// Creates the problem's PrimalSimplexState, or resets an existing one in
// place; 0 or ZLV_ERR_NO_MEMORY (the state is freed then).
int primal_state_alloc(Environment *env, Problem *lp);
// Limits, tolerances, candidate count, size level, objective limit and the
// pricing mode.
void primal_state_load_params(Environment *env, Problem *lp, int pricing);
// Frees the state with everything hanging off it and clears the slot.
void primal_state_free(Problem *lp);
// The perturbation flag and the working tolerances of a state.
int primal_state_perturbed(const PrimalSimplexState *ps);
void primal_state_tolerances(const PrimalSimplexState *ps, double *opt_tol, double *feas_tol);

// ---- Pieces of the end of a run ---------------------------------------------------

// Puts loosened tolerances back (at most twice per call); 1 when the
// solution status was cleared.
int primal_restore_tolerances(Environment *env, Problem *lp, int *count, int status);
// Once per call, after an optimal end in phase 2: prices the basis again with
// a tenth of the optimality tolerance; 1 (solution status cleared, the
// tighter tolerance in force) when a column still improves.  Again (the
// loop clears *done after a run it resumed, and counts them) the basis is
// priced at the tolerance in force, which that run already met, so that
// only a doubt of its optimum resumes it once more.
int primal_polish_optimality(Problem *lp, int *done, bool again = false);
// Prices the columns a singularity repair dropped; 1 when the solution
// status was cleared for one more attempt.
int reinclude_dropped_variables(Environment *env, Problem *lp, int *attempts);
// Final reduced costs (and the statuses of the fixed columns taken out of
// the run); fixed_only: only the fixed columns' reduced costs become 0.0.
void primal_final_reduced_costs(Problem *lp, double *dj, int fixed_only);

// ---- Log and the switch to devex -----------------------------------------------

// The summary line (display 1) and the detailed line (display 2).
void print_iteration_log(Environment *env, Problem *lp);
void primal_log_detail(Environment *env, Problem *lp);
// With automatic pricing (mode 0, partial pricing so far), replaces partial
// pricing by devex once devex looks cheaper.  1 when devex is in use after
// the call, else 0.
int switch_to_devex(Environment *env, Problem *lp, int perturb_at_start);

// ---- Work of other parts that the loop calls ---------------------------------------

// Primal crossover from a start holding primal values and duals; 0 or an
// error.
int primal_push(Environment *env, Problem *lp, double start_time);
