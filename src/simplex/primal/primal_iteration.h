// One iteration of the primal simplex with its recovery from numerical
// trouble, and the routines that keep the primal basic solution.
//
// The price step picks the entering column; when none is left it settles
// the tolerances, the phase and finally the solution status (1 optimal, 2
// infeasible).  The pivot step runs the primal ratio test and the basis
// change.  A candidate whose pivot is unsafe is rejected (column mark 33)
// and the next priced column is tried, up to the candidate-retry limit;
// when all of them fail, the Markowitz threshold goes up and the basis is
// refactored, the run falls back to phase 1, or the best candidate is
// forced through.  Numerical trouble (kStatusNumericalTrouble) makes primal_iteration price
// again; it never leaves the iteration.
//
// Stored reduced costs are signed so that a negative value improves: as
// computed at the lower bound, negated at the upper bound; a free or
// superbasic column improves in the direction opposite to its sign.
// Entering directions: 'I' (the column increases) or 'D' (it decreases).
#pragma once

struct Environment;
struct Problem;
struct PrimalSimplexState;

// Price step and pivot step, repeated while the pivot step reports numerical
// trouble; stops at an error or once a solution status is set.  0 or an
// error code, or kStatusNumericalTrouble (numerical trouble) when splx_trouble_stops gave up:
// the loop then stops as at a limit.
int primal_iteration(PrimalSimplexState *ps, Environment *env, Problem *lp,
                     int perturb_at_start);

// Entering column into *column (-1 when pricing ended with a solution
// status: 1 optimal, 2 infeasible).  0 or an error code.
int primal_price_step(PrimalSimplexState *ps, Environment *env, Problem *lp, int *column,
                      int perturb_at_start);

// Ratio test and basis change for the entering column c, with the recovery
// from numerical trouble.  0, kStatusNumericalTrouble (price again) or an error code; an
// unbounded ray sets solution status 3 when it holds on the problem's data,
// else the column is set aside (kMarkRayFailed) and the step prices again.
int primal_pivot_step(Environment *env, Problem *lp, int c);
// At the end of a run that claims the problem infeasible (status 2):
// checks the claim's Farkas ray on the problem's data and, when it fails,
// sets aside the violations it rests on and clears the status.  True when
// the run goes on.
bool primal_claim_fails(Problem *lp);
// Puts the columns set aside in this pass back into pricing, with their
// reduced costs from the current duals.
void primal_release_set_aside(Problem *lp);
// The same for the columns alone when the phase changes (a ray fails in the
// phase it was found in); their reduced costs come with the phase's.
void primal_release_set_aside_columns(Problem *lp);

// Ratio test and basis change for the SimplexState's entering column moving
// in direction with reduced cost dj (negative: improving in that
// direction).  Not forced: kStatusNumericalTrouble when the pivot is unsafe; forced: the pivot
// is taken as it is.  *reference receives the largest candidate magnitude
// and *objective_step the phase objective's change.  No blocking row sets
// solution status 3 and returns 0.  0, kStatusNumericalTrouble or an error code.
int primal_ratio_and_pivot(Environment *env, Problem *lp, int forced, double *reference,
                           double dj, char direction, double *objective_step);

// Entering column by the state's pricing, or -1.
int primal_price(PrimalSimplexState *ps, Problem *lp);

// Refactors when there is no factor, or when iterations were made and the
// factor has updates; then the basic values, the phase and the switch to
// devex.  primal_refactor_recompute refactors unconditionally and
// recomputes the basic values (after a repair also the phase).  0 or a
// factorization error (a repaired singular basis counts as 0).
int primal_refactor_if_needed(Environment *env, Problem *lp, int perturb_at_start);
int primal_refactor_recompute(Environment *env, Problem *lp);

// Phase 2 with the true costs and bounds when the basis is feasible within
// tol, else phase 1 with every position classified; leaving phase 2 with
// keep_tolerances 0 counts a return and tightens the classification
// tolerance.  Marks the reduced costs stale and stores the phase objective.
void primal_set_phase(Problem *lp, double tol, int keep_tolerances);
// Phase-2 costs, bounds and bound kinds of every basis position.
void primal_load_basic_data(Problem *lp);
// 1 when every basic value lies within tol of its working bounds.
int primal_basis_feasible(const Problem *lp, double tol);
