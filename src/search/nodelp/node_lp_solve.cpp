// Solving the LP of one node: the incumbent's cutoff becomes the objective
// limit, the time the search has left the time limit; the user's solve
// callback or one of the recipes solves it, and the outcome is mapped onto
// the node's status and a status for the node loop.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "presolve/presolve.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "search/callbacks/callback.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr int kScalingOff = -1;  // ZLV_PARAM_SCALING: no scaling
// The optimality tolerance of the new solve of a dual stop at the
// objective limit, far below the parameter's least value: the reduced
// costs that hid the optimum were 1.5e-9 and less.
constexpr double kExactOptimalityTol = 1e-14;

int run_recipe(Environment *env, Problem *nodelp, int algorithm, NodeStatus *status,
               int *iterations) {
  switch (algorithm) {
    case NODE_ALG_PRIMAL:
      return node_solve_primal(env, nodelp, status, iterations);
    case NODE_ALG_DUAL:
      return node_solve_dual(env, nodelp, status, iterations);
    case NODE_ALG_NETWORK:
      return node_solve_network(env, nodelp, status, iterations);
    case NODE_ALG_BARRIER_FIRST:
      return node_solve_barrier_first(env, nodelp, status, iterations);
    case NODE_ALG_DUAL_THEN_BARRIER:
      return node_solve_dual_then_barrier(env, nodelp, status, iterations);
    case NODE_ALG_BARRIER:
      return node_solve_barrier(env, nodelp, status, iterations);
    default:
      return 0;  // no such recipe: nothing is solved
  }
}

// The status for the node loop from the recipe's result r and the node LP's
// solution status (the first matching rule applies).
int map_outcome(const Problem *nodelp, int r, NodeStatus *status) {
  const int a = std::abs(r);
  // The presolve's verdict as the node's status: ZLV_ERR_PRESOLVE_INFEASIBLE infeasible,
  // ZLV_ERR_PRESOLVE_UNBOUNDED unbounded, ZLV_ERR_PRESOLVE_INF_OR_UNBD either (the solve without
  // presolve settles that one before it gets here, see solve_presolvable).
  if (a == ZLV_ERR_PRESOLVE_INF_OR_UNBD || a == ZLV_ERR_PRESOLVE_INFEASIBLE ||
      a == ZLV_ERR_PRESOLVE_UNBOUNDED) {
    node_status_set(status, a, -1);
    return 0;
  }
  if (a == ZLV_ERR_BOUNDS_CONTRADICTORY) {
    node_status_set(status, ZLV_ERR_BOUNDS_CONTRADICTORY, -1);
    return 0;
  }
  const int s = nodelp->solstat;
  if (s == ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE || s == ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE)
    return ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
  if (s >= ZLV_STAT_ABORTED_FEASIBLE && s <= ZLV_STAT_ABORTED_CROSSOVER)
    return ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
  // The simplex iteration limit stops the node LP short of an answer, as an
  // abort does: the search stops at a limit and the node's status (5 or 6)
  // tells which.  Taken for a failure, it would read as an LP that cannot
  // be solved, at the root as an unbounded relaxation.
  if (s == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE ||
      s == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE)
    return ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
  if (r != 0) return r;
  if (node_status_infeasible(status) || node_status_objlimit(status) ||
      node_status_optimal(status))
    return 0;
  return ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM;
}

// The recipe's solve.  When the LP presolve (on for node LPs through the
// root LP presolve parameter) finds the LP infeasible or unbounded without
// saying which, the LP is solved once more without it: an infeasible node
// is pruned, while an unbounded one ends the search, so the two must not be
// confused.
int solve_presolvable(Environment *env, Problem *nodelp, int algorithm, NodeStatus *status,
                      int *iterations) {
  int r = run_recipe(env, nodelp, algorithm, status, iterations);
  pre_free(env, nodelp);
  if (std::abs(r) != ZLV_ERR_PRESOLVE_INF_OR_UNBD) return r;
  RunScope unreduced(env);
  unreduced.general()->presolve = 0;
  node_status_init(status);
  r = run_recipe(env, nodelp, algorithm, status, iterations);
  pre_free(env, nodelp);
  return r;
}

// Solves the node LP with the limits already in place; the mapped status.
int solve_with_limits(Environment *env, SearchState *state, Problem *nodelp, MipData *mip,
                      const char *ctype, NodeStatus *status, int algorithm, int *iterations) {
  NodeWork *settings = mip ? mip->settings : nullptr;
  int r = 0;
  if (settings && settings->par->solve_callback) {
    // The callback sees no original or searched problem and no column types.
    CallbackContext context{nullptr, nullptr, state, env, nodelp, mip, nullptr, -1};
    int flag = 0;
    r = invoke_solve_callback(env, &context, status, iterations, &flag);
  }
  if (r == 0 && !node_status_is_set(status))
    r = solve_presolvable(env, nodelp, algorithm, status, iterations);
  r = map_outcome(nodelp, r, status);
  if (r == 0 && node_status_optimal(status) && ctype && settings) {
    r = round_zero_cost_binaries(env, nodelp, ctype, settings->par->inttol);
    if (r != 0) node_status_init(status);
  }
  return r;
}

// Solves the node LP with the limits in place and the time the search has
// left (for this solve only); the mapped status.
int solve_timed(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                NodeStatus *status, int *iterations) {
  RunScope timed(env);
  timed.general()->time_limit =
      std::max(limits.time_limit - (elapsed_seconds(env) - limits.start_time), 0.0);
  return solve_with_limits(env, node.state, node.nodelp, node.mip, node.ctype, status,
                           limits.algorithm, iterations);
}

// The optimal node LP's objective *z (as the LP has it), in minimization
// form into *objective, and its values into x (each optional).
int read_optimum(Environment *env, Problem *nodelp, double *objective, double *x, double *z) {
  int stat = 0;
  const int st = ZLVsolution(env, nodelp, &stat, z, x, nullptr, nullptr, nullptr);
  if (!st && objective) *objective = *z * nodelp->data->objsen;
  return st;
}

// The parameters of a node LP solved again to the end: unscaled, from its
// basis, and with reduced costs priced to kExactOptimalityTol.
void exact_parameters(GeneralParamBlock *g) {
  g->scaling = kScalingOff;
  g->fast_finish = 0;
  g->advanced_start = 1;
  g->optimality_tol = kExactOptimalityTol;
}

// A dual stop at the objective limit on a problem with wide rows: its dual
// objective may stand above the LP's optimum (a node LP whose optimum
// 1.862510 lies at the cutoff, its column of entries 1.3e-5 and 152 far off
// at -2.6e8, stopped at 1.862644).  The LP is solved again to the end,
// unscaled, without the limit and priced to kExactOptimalityTol; the
// caller's comparison with the cutoff then judges its objective.  The
// simplex's own checks do not reach this stop, which is judged on the dual
// objective before any pricing: without the new solve, the wide models of
// tests/data/mip_cutoff_limit_far_column_9814.lp and _13396.lp, given
// their optimum as the cutoff and searched without presolve, end
// ZLV_STAT_INTEGER_INFEASIBLE.
int settle_objective_limit(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                           NodeStatus *status, int *iterations) {
  RunScope exact(env);
  GeneralParamBlock *g = exact.general();
  exact_parameters(g);
  g->obj_upper_limit = HUGE_VAL;
  g->obj_lower_limit = -HUGE_VAL;
  lp_invalidate(env, node.nodelp, CHG_BOUNDS);
  node_status_init(status);
  return solve_timed(env, node, limits, status, iterations);
}

}  // namespace

int node_lp_solve(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                  NodeStatus *status, int *iterations, double *objective, double *x) {
  SearchState *state = node.state;
  return node_lp_solve_at(env, node, incumbent_cutoff(state ? state->incumbent : nullptr), limits,
                          status, iterations, objective, x);
}

int node_lp_solve_at(Environment *env, const NodeLpRef &node, double cutoff,
                     const NodeSolveLimits &limits, NodeStatus *status, int *iterations,
                     double *objective, double *x) {
  Problem *nodelp = node.nodelp;
  node_status_init(status);
  if (nodelp->solution && nodelp->solstat != 0) {
    int stat = 0;
    const int st = ZLVsolution(env, nodelp, &stat, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (st) return st;
    node_status_set(status, stat, ZLVgetmethod(env, nodelp));
  }
  if (!node_status_optimal(status)) {
    // The cutoff stays in the caller's run for its later solves.
    GeneralParamBlock *g = run_own_general(env);
    if (nodelp->data->objsen == 1)
      g->obj_upper_limit = cutoff_limit(cutoff);
    else
      g->obj_lower_limit = -cutoff_limit(cutoff);
    const int r = solve_timed(env, node, limits, status, iterations);
    if (r) return r;
  }
  if (node.state && node.state->wide_rows && node_status_objlimit(status)) {
    const int r = settle_objective_limit(env, node, limits, status, iterations);
    if (r || !node_status_optimal(status)) return r;
  }
  if (!node_status_optimal(status)) return 0;
  double z = 0.0;
  return read_optimum(env, nodelp, objective, x, &z);
}

int node_lp_confirm_unbounded(Environment *env, Problem *nodelp, NodeStatus *status,
                              int *iterations) {
  if (!node_status_unbounded(status) || status->method != NODE_ALG_DUAL) return 0;
  return node_solve_primal(env, nodelp, status, iterations);
}

int node_lp_settle_unbounded(Environment *env, Problem *nodelp, int st, NodeStatus *status,
                             int *iterations, double *objective, double *x) {
  if (st != ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM || !node_status_unbounded(status) ||
      status->method != NODE_ALG_DUAL)
    return st;
  const int confirmed = node_lp_confirm_unbounded(env, nodelp, status, iterations);
  if (confirmed) return confirmed;
  if (node_status_infeasible(status)) return 0;
  if (!node_status_optimal(status)) return st;
  double z = 0.0;
  int stat = 0;
  const int r = ZLVsolution(env, nodelp, &stat, &z, x, nullptr, nullptr, nullptr);
  if (!r && objective) *objective = z * nodelp->data->objsen;
  return r;
}
