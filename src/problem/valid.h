// Handle validity and state tests.  Every test returns 1 for true and 0 for
// false; unless noted, a test of a problem is false for an invalid problem.
// (env_is_valid lives with the environment.)
#pragma once

#include "env/env.h"
#include "problem/problem.h"

int lp_is_valid(const Problem *lp);
// Whether env may work on lp: lp was made in env's family (env_family_root).
// No validity test.
int lp_made_in(const Environment *env, const Problem *lp);
// The test of every exported entry that takes an environment and a problem:
// a valid problem made in env's family.  A problem of another environment
// is refused like no problem (ZLV_ERR_NO_PROBLEM), before anything is touched: otherwise
// a call could free it, or register what it makes, in the wrong registry.
int lp_is_valid_in(const Environment *env, const Problem *lp);
// lp_resolve_parent, then lp_is_valid_in.
int lp_resolve_parent_in(const Environment *env, Problem **lp_p);
// Follows a relaxed or fixed problem (types 2, 3) to its derived problem by
// replacing *lp_p, then tests validity.  False for a null address or handle.
int lp_resolve_parent(Problem **lp_p);
int lp_is_mip(const Problem *lp);
int lp_is_qp(const Problem *lp);
int lp_type_is_modifiable(const Problem *lp);
int lp_is_mip_family(const Problem *lp);
int lp_is_qp_family(const Problem *lp);
int lp_has_qp_record(const Problem *lp);
int lp_is_caller_memory(const Problem *lp);  // no validity test
int lp_is_scaled(const Problem *lp);
// Whether lp's rows are those of the problem its caller sees: false for a
// problem that stands for another (presolve's reduced problem, the
// infeasibility finder's sub-LP, whose self2 names the one they stand for).
int lp_rows_as_given(const Problem *lp);
int lp_has_colnames(const Problem *lp);
int lp_has_rownames(const Problem *lp);

int lp_has_start(const Problem *lp);
int start_has_basis(const Problem *lp);
int start_has_x(const Problem *lp);
int start_has_pi(const Problem *lp);
int start_has_pnorms(const Problem *lp);
int start_has_dnorms(const Problem *lp);

// Solution tests (no validity test).
int lp_has_solution(const Problem *lp);
int soln_is_simplex(const Problem *lp);
int soln_is_barrier(const Problem *lp);
int soln_is_primal(const Problem *lp);
int soln_is_dual(const Problem *lp);
int lp_has_simplex_solution(const Problem *lp);
int lp_has_simplex_solution_stat(const Problem *lp);
int lp_has_barrier_solution(const Problem *lp);
int lp_has_barrier_solution_stat(const Problem *lp);
int soln_has_primal_superbasics(const Problem *lp);
int soln_has_dual_superbasics(const Problem *lp);

// A valid problem with a usable factorization.  The factor registers how to
// tell (the problem does not know its record); unregistered, there is none.
int lp_has_factor(const Problem *lp);
void lp_factor_check_register(int (*usable)(const Problem *lp));
int lp_has_simplex_state(const Problem *lp);  // no validity test
int lp_has_simplex_data(const Problem *lp);   // a perturbation is active
int lp_dual_state_ready(const Problem *lp);
int lp_has_presolve_record(const Problem *lp);

// Status classes.
int lp_stat_is_optimal(const Problem *lp);
int lp_stat_is_optimal_like(const Problem *lp);
int lp_stat_is_primal_feasible(const Problem *lp);
int lp_stat_is_aborted(const Problem *lp);
int lp_stat_is_iteration_limit(const Problem *lp);
int lp_stat_is_time_limit(const Problem *lp);
int lp_stat_is_complete(const Problem *lp, int flag);
int lp_stat_not_final(const Problem *lp);

int simplex_within_limits(const Environment *env, const Problem *lp);

int is_error_code(int code);
// Sets the entry count (the first word) of a sparse record to 0.
void sparse_clear(void *record);
