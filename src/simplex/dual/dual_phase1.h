// The numbers the dual simplex keeps consistent around its iterations:
// refactorization with recomputation of duals and reduced costs, the basic
// data of every basis position, the dual feasibility test, the choice
// between phase 1 (a unit box on the dual infeasible columns) and phase 2,
// the infeasibility sum or dual objective, and the two iteration logs.
// Also the basic right-hand side shared by both simplex methods.
//
// Columns: structural and range 0 .. nR-1, slacks nR .. N-1, columns added
// for the run (artificial positions) from N on.  Reduced costs are stored
// signed: as computed at the lower bound, negated at the upper bound.
#pragma once

struct Environment;
struct Problem;

// Refactors when there is no factor, or when iterations were made and the
// factor has updates; then reloads what is stale and chooses the phase.
// 0 or a factorization error (a repaired singular basis counts as 0).
int dual_refactor_if_needed(Environment *env, Problem *lp);
// Refactors unconditionally and recomputes duals and reduced costs; after a
// singularity repair also the basic data and the phase.  0 or an error.
int dual_refactor_recompute(Environment *env, Problem *lp);
// Basic costs, bounds and bound kinds of every basis position from the
// given bounds (in phase 2 on the general path the problem's alternative
// bounds when present); marks the Solution valid.
void dual_load_basic_data(Problem *lp, const double *lb, const double *ub);
// Phase 2 when the reduced costs are dual feasible within tol, else phase 1
// with fresh phase-1 costs and basic right-hand side; reentry 0 tightens the
// phase-1 tolerance first when leaving phase 2.  Stores the phase objective.
// rhs_ready: the SimplexState's work array already holds the basic
// right-hand side that phase 2 would compute again.
void dual_choose_phase(Problem *lp, double tol, int reentry, bool rhs_ready = false);
// Phase 2 with the basic right-hand side in the SimplexState's work array.
void dual_set_phase2(Problem *lp);
// 1 when every column's signed reduced cost is dual feasible within tol.
int dual_is_dual_feasible(Problem *lp, double tol);
// Phase 1: the dual infeasibility sum (unscaled when scaled is 0 on a scaled
// problem); phase 2: the dual objective.
double dual_infeas_sum(Problem *lp, int scaled, int phase);
// How far below the phase-2 dual objective the optimum may lie: each
// nonbasic column whose reduced cost has the wrong sign (within the
// tolerance, or set aside as rounding) moves the optimum by that reduced
// cost times the column's range, infinite for a range without an end; a
// column the run holds at one of two bounds closer than kFixedBoundGap
// moves it by its reduced cost (from duals solved afresh) times the gap
// when the other bound gains.  The dual objective bounds the optimum only
// up to this loss.
double dual_bound_loss(const Problem *lp);
// The roundoff of the phase-2 dual objective: a share of the sum of its
// terms' sizes (duals times right-hand sides, reduced costs times bounds),
// which on wide rows cancel far below their size (terms of 1.7e12 summed
// to 4.56 with an error of 1.3e-4).
double dual_objective_roundoff(const Problem *lp);
// Whether the dual objective plus change, less its loss and its roundoff,
// still lies past the objective limit; true too when the objective plus
// change does not reach the limit at all (loss and roundoff are computed
// only when it does).  False for a step (change not 0) past the limit while
// the run holds such a two-valued column: the claim waits for the pivot.
bool dual_limit_stands(const Problem *lp, double change);
// out (m values) = minus the matrix times the phase-1 column values.
void dual_phase1_rhs(Problem *lp, double *out);
// Phase-1 value and marks of column j for the tolerance tol.
void dual_phase1_costs(Problem *lp, int j, double tol);
// Duals by a transposed solve of the basic costs, then the signed reduced
// costs through the pivot-row copies (column by column without one).
void splx_compute_pi_dj(Problem *lp, double *dj, double *pi);
// SimplexState work array -= multiplier x column j.
void splx_column_axpy(Problem *lp, int j, double multiplier);
// Iteration log lines on the results channel (display 1 and 2).
void dual_log_summary(Environment *env, Problem *lp);
void dual_log_detail(Environment *env, Problem *lp);

// out (m values) = working right-hand side minus the nonbasic columns at
// their nonzero bounds and the primal superbasic columns at their values.
// Working data of the primal state when it exists, else the problem's.
void compute_basic_rhs(Problem *lp, double *out);
