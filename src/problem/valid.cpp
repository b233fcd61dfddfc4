// Handle validity and state tests of problems.
#include "problem/valid.h"

#include <cstdint>
#include <cstdlib>

#include "env/param.h"
#include "env/run_options.h"
#include "problem/solution.h"
#include "problem/simplex_hooks.h"
#include "problem/services.h"

namespace {

// Solution status classes (codes of the solution statuses).
bool status_optimal(int s) { return s == 1; }
// Wider than status_optimal and not a subset of status_final: 38 counts here but is not final, so
// a problem can be optimal-like and lp_stat_not_final at once.
bool status_optimal_like(int s) { return s == 1 || s == 11 || s == 38; }
bool status_aborted(int s) { return s >= 12 && s <= 18; }
bool status_iteration_limit(int s) { return s == 5 || s == 6; }
bool status_time_limit(int s) { return s == 7 || s == 8; }
bool status_complete(int s) {
  return s == 1 || s == 11 || (s >= 37 && s <= 41);
}
// Lists the exceptions, so a code missing here counts as primal feasible. The set cuts across
// status_aborted: 13 is in both, while 12 and 17 are aborted but not listed.
bool status_not_primal_feasible(int s) {
  switch (s) {
    case 2: case 6: case 8: case 10: case 13: case 14: case 15: case 16: case 18: case 43:
      return true;
    default:
      return false;
  }
}
bool status_final(int s) { return s == 1 || s == 2 || s == 3 || s == 11; }

// The -1 for an invalid problem equals none of the types compared below, so the type tests need no
// validity test of their own.
int type_of(const Problem *lp) { return lp_is_valid(lp) ? lp->probtype : -1; }

// A solution of either kind with a basis and a status.
bool has_solution_with_status(const Problem *lp) {
  // Both sides also require has_basis, so a status of 1 without a basis does not make
  // lp_stat_is_optimal true.
  return lp_has_simplex_solution_stat(lp) || lp_has_barrier_solution_stat(lp);
}

}  // namespace

// A problem holds its own address in self, so a bytewise copy of the struct at another address
// fails the test.
int lp_is_valid(const Problem *lp) { return lp && lp->data && lp->self == lp; }

int lp_made_in(const Environment *env, const Problem *lp) {
  return lp->family == env_family_root(env);
}

int lp_is_valid_in(const Environment *env, const Problem *lp) {
  // The order matters: lp_made_in reads lp without a null test.
  return lp_is_valid(lp) && lp_made_in(env, lp);
}

int lp_resolve_parent_in(const Environment *env, Problem **lp_p) {
  // The family tested is that of the problem *lp_p names after the replacement, not of the handle
  // passed in.
  return lp_resolve_parent(lp_p) && lp_made_in(env, *lp_p);
}

int lp_resolve_parent(Problem **lp_p) {
  if (!lp_p || !*lp_p) return 0;
  Problem *lp = *lp_p;
  // Follows one step only. *lp_p stays replaced even when the result is 0, and becomes null if
  // derived is null, so a caller that still needs the original handle must keep a copy.
  if (lp->probtype == ZLV_PROB_RELAXED_MIP || lp->probtype == ZLV_PROB_FIXED_MIP) *lp_p = lp->derived;
  return lp_is_valid(*lp_p);
}

int lp_is_mip(const Problem *lp) { return type_of(lp) == ZLV_PROB_MIP; }

int lp_is_qp(const Problem *lp) { return type_of(lp) == ZLV_PROB_QP; }

int lp_type_is_modifiable(const Problem *lp) {
  const int t = type_of(lp);
  // A MIP passes, which is why ZLVchgqpcoef refuses it with a separate lp_is_mip test.
  return t >= 0 && t != ZLV_PROB_RELAXED_MIP && t != ZLV_PROB_FIXED_MIP && t != ZLV_PROB_ZEROED_QP;
}

int lp_is_mip_family(const Problem *lp) {
  const int t = type_of(lp);
  return t == ZLV_PROB_MIP || t == ZLV_PROB_RELAXED_MIP || t == ZLV_PROB_FIXED_MIP;
}

int lp_is_qp_family(const Problem *lp) {
  const int t = type_of(lp);
  return t == ZLV_PROB_QP || t == ZLV_PROB_ZEROED_QP;
}

// Looks at the record, not the type: qp_free clears the record and leaves the type, so this can
// differ from lp_is_qp_family.
int lp_has_qp_record(const Problem *lp) { return lp_is_valid(lp) && lp->qp; }

int lp_is_caller_memory(const Problem *lp) { return lp && lp->memmodel != kMemOwned; }

int lp_is_scaled(const Problem *lp) {
  return lp_is_valid(lp) && lp->data->rowscale && lp->data->colscale;
}

int lp_rows_as_given(const Problem *lp) {
  return lp_is_valid(lp) && (!lp->self2 || lp->self2 == lp);
}

int lp_has_colnames(const Problem *lp) {
  return lp_is_valid(lp) && lp->data->colname && lp->data->colnamestore;
}

int lp_has_rownames(const Problem *lp) {
  return lp_is_valid(lp) && lp->data->rowname && lp->data->rownamestore;
}

// ---- Starts -------------------------------------------------------------------

int lp_has_start(const Problem *lp) { return lp_is_valid(lp) && lp->start; }

int start_has_basis(const Problem *lp) {
  return lp_has_start(lp) && lp->start->colstat && lp->start->rowstat;
}

int start_has_x(const Problem *lp) {
  return lp_has_start(lp) && lp->start->slack && lp->start->x;
}

int start_has_pi(const Problem *lp) {
  return lp_has_start(lp) && lp->start->dj && lp->start->pi;
}

int start_has_pnorms(const Problem *lp) {
  return lp_has_start(lp) && lp->start->pnorm_col && lp->start->pnorm_row;
}

int start_has_dnorms(const Problem *lp) {
  // The arrays alone are not enough: with a zero ndnorm the start counts as having no dual norms.
  return lp_has_start(lp) && lp->start->dnorm && lp->start->dnorm_head &&
         lp->start->ndnorm != 0;
}

// ---- Solutions ------------------------------------------------------------------

int lp_has_solution(const Problem *lp) { return lp && lp->solution; }

int soln_is_simplex(const Problem *lp) {
  return lp_has_solution(lp) && method_is_simplex(lp->solution->method);
}

int soln_is_barrier(const Problem *lp) {
  return lp_has_solution(lp) && lp->solution->method == kMethodBarrier;
}

int soln_is_primal(const Problem *lp) {
  return lp_has_solution(lp) && lp->solution->method == kMethodPrimal;
}

int soln_is_dual(const Problem *lp) {
  return lp_has_solution(lp) && lp->solution->method == kMethodDual;
}

int lp_has_simplex_solution(const Problem *lp) {
  return soln_is_simplex(lp) && lp->solution->has_basis;
}

int lp_has_simplex_solution_stat(const Problem *lp) {
  // The status lives on the problem, not in the solution record, and 0 stands for no status.
  return lp_has_simplex_solution(lp) && lp->solstat != 0;
}

int lp_has_barrier_solution(const Problem *lp) {
  return soln_is_barrier(lp) && lp->solution->has_basis;
}

int lp_has_barrier_solution_stat(const Problem *lp) {
  return lp_has_barrier_solution(lp) && lp->solstat != 0;
}

int soln_has_primal_superbasics(const Problem *lp) {
  return lp_has_solution(lp) && lp->solution->psb.length != 0;
}

int soln_has_dual_superbasics(const Problem *lp) {
  return lp_has_solution(lp) && lp->solution->dsb.length != 0;
}

// ---- Other records --------------------------------------------------------------

namespace {
// Null is a constant initializer, set before any dynamic initialization, so a registration made
// during static initialization is not overwritten.
int (*factor_usable)(const Problem *lp) = nullptr;  // registered by the factor
}  // namespace

void lp_factor_check_register(int (*usable)(const Problem *lp)) { factor_usable = usable; }

int lp_has_factor(const Problem *lp) {
  // The registered function is called only with a valid problem.
  return lp_is_valid(lp) && factor_usable && factor_usable(lp);
}

int lp_has_simplex_state(const Problem *lp) { return lp && lp->splx && lp->splx->bounds_done; }

int lp_has_simplex_data(const Problem *lp) {
  if (!lp) return 0;
  return lp_simplex_hooks().state_perturbed(lp);
}

int lp_dual_state_ready(const Problem *lp) {
  return lp && lp->dual && lp_simplex_hooks().dual_norms_ready(lp);
}

int lp_has_presolve_record(const Problem *lp) { return lp_is_valid(lp) && lp->presolve; }

// ---- Status classes -------------------------------------------------------------

int lp_stat_is_optimal(const Problem *lp) {
  return has_solution_with_status(lp) && status_optimal(lp->solstat);
}

int lp_stat_is_optimal_like(const Problem *lp) {
  return has_solution_with_status(lp) && status_optimal_like(lp->solstat);
}

int lp_stat_is_primal_feasible(const Problem *lp) {
  // The guard matters because the class test is negated: status 0 is not on the list and would
  // otherwise pass as feasible.
  return has_solution_with_status(lp) && !status_not_primal_feasible(lp->solstat);
}

int lp_stat_is_aborted(const Problem *lp) {
  // Needs no solution record, unlike the optimal tests, so a stopped run that left none is still
  // recognized.
  return lp_is_valid(lp) && status_aborted(lp->solstat);
}

int lp_stat_is_iteration_limit(const Problem *lp) {
  return lp_is_valid(lp) && status_iteration_limit(lp->solstat);
}

int lp_stat_is_time_limit(const Problem *lp) {
  return lp_is_valid(lp) && status_time_limit(lp->solstat);
}

int lp_stat_is_complete(const Problem *lp, int flag) {
  if (!lp_is_valid(lp)) return 0;
  const int s = lp->solstat;
  if (status_complete(s)) return 1;
  // A nonzero flag also accepts statuses outside the aborted and time-limit classes. Status 5
  // gives 1 with the flag and 0 without it; 7 and 12 give 0 either way.
  return flag && !status_aborted(s) && !status_time_limit(s);
}

int lp_stat_not_final(const Problem *lp) {
  // Status 0 is not final either, so a valid problem without a status gives 1.
  return lp_is_valid(lp) && !status_final(lp->solstat);
}

// ---- Simplex limits -------------------------------------------------------------

int simplex_within_limits(const Environment *env, const Problem *lp) {
  if (!lp || !lp->splx) return 0;
  double opt_tol = 0.0;
  double feas_tol = 0.0;
  if (!lp_simplex_hooks().state_tolerances(lp, &opt_tol, &feas_tol)) return 0;
  const GeneralParamBlock *g = run_general(env);
  // The limits are one-sided: values tighter than the parameters pass. The 1e-10 absorbs rounding,
  // so a tolerance of 1e-6 passes against 1e-6, while 1e-5 fails.
  return lp->splx->markowitz - 1e-10 <= g->markowitz_threshold &&
         opt_tol - 1e-10 <= g->optimality_tol && feas_tol - 1e-10 <= g->feasibility_tol;
}

// Both signs count because a status already printed comes back negated, as from
// names_report_repeat. 999 is no error, 1000 and -1000 are.
int is_error_code(int code) { return code >= 1000 || code <= -1000; }

// The record must begin with a 32-bit count; whatever follows it is left untouched.
void sparse_clear(void *record) { *static_cast<int32_t *>(record) = 0; }
