// Solving the LP of one node: the incumbent's cutoff becomes the objective
// limit, the time the search has left the time limit; the user's solve
// callback or one of the recipes solves it, and the outcome is mapped onto
// the node's status and a status for the node loop.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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
#include "search/nodelp/lp_box.h"
#include "zolva.h"

namespace {

// The share of 1 + |objective| the dual simplex's optimum may lose to
// reduced costs of the wrong sign before it is in doubt.
constexpr double kLossTolerance = 1e-9;
constexpr int kScalingOff = -1;  // ZLV_PARAM_SCALING: no scaling
// The optimality tolerance of the new solve of an optimum in doubt, far
// below the parameter's least value: the reduced costs that hid the
// optimum were 1.5e-9 and less.
constexpr double kDoubtOptimalityTol = 1e-14;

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

// The objective the dual simplex's optimum may still lose, in minimization
// form: for each nonbasic column or slack whose reduced cost has the wrong
// sign (any size), that reduced cost times the room it has to move; a
// slack of an 'L' or 'G' row and a free column have room without end.
double wrong_sign_loss(const Problem *nodelp, const std::vector<int> &cstat,
                       const std::vector<int> &rstat, const std::vector<double> &dj,
                       const std::vector<double> &pi, const std::vector<double> &lb,
                       const std::vector<double> &ub, const std::vector<char> &sense) {
  const double sign = nodelp->data->objsen < 0 ? -1.0 : 1.0;
  const auto room = [](double lo, double up) {
    return lo <= -ZLV_INFBOUND || up >= ZLV_INFBOUND ? HUGE_VAL : up - lo;
  };
  double loss = 0.0;
  for (size_t j = 0; j < cstat.size(); ++j) {
    const double d = sign * dj[j];
    const bool wrong = (cstat[j] == COL_AT_LOWER && d < 0.0) ||
                       (cstat[j] == COL_AT_UPPER && d > 0.0) ||
                       (cstat[j] == COL_FREE && d != 0.0);
    if (!wrong) continue;
    loss += std::fabs(d) * (cstat[j] == COL_FREE ? HUGE_VAL : room(lb[j], ub[j]));
  }
  for (size_t i = 0; i < rstat.size(); ++i) {
    if (rstat[i] == COL_BASIC) continue;
    const double y = sign * pi[i];
    if ((sense[i] == 'L' && y > 0.0) || (sense[i] == 'G' && y < 0.0)) loss = HUGE_VAL;
  }
  return loss;
}

// Whether the dual simplex's optimum of the node LP of a problem with wide
// rows is in doubt: reduced costs within the optimality tolerance, but of
// the wrong sign on columns or slacks with room to move, may hide an
// optimum far away (a free column at 0 with a reduced cost of 1.5e-9 whose
// optimum lies at -1.4e10, 21 units of objective lower; a slack with
// -6.7e-16).  The bound such an LP gives is no bound.
bool optimum_in_doubt(Environment *env, Problem *nodelp, double z) {
  const int n = nodelp->data->ncols, m = nodelp->data->nrows;
  std::vector<int> cstat(static_cast<size_t>(n)), rstat(static_cast<size_t>(m));
  std::vector<double> dj(cstat.size()), lb(cstat.size()), ub(cstat.size()), pi(rstat.size());
  std::vector<char> sense(rstat.size() + 1);
  if (ZLVgetbase(env, nodelp, cstat.data(), rstat.data()) ||
      ZLVgetdj(env, nodelp, dj.data(), 0, n - 1) || ZLVgetlb(env, nodelp, lb.data(), 0, n - 1) ||
      ZLVgetub(env, nodelp, ub.data(), 0, n - 1))
    return false;
  if (m > 0 && (ZLVgetpi(env, nodelp, pi.data(), 0, m - 1) ||
                ZLVgetsense(env, nodelp, sense.data(), 0, m - 1)))
    return false;
  const double loss = wrong_sign_loss(nodelp, cstat, rstat, dj, pi, lb, ub, sense);
  return loss > kLossTolerance * (1.0 + std::fabs(z));
}

// Boxes each column whose reduced cost has the wrong sign toward an
// infinite bound (search/nodelp/lp_box.h); true when some column got one.
bool far_box(Environment *env, Problem *nodelp, LpBox *box) {
  const int n = nodelp->data->ncols;
  std::vector<int> cstat(static_cast<size_t>(n)), rstat(static_cast<size_t>(nodelp->data->nrows));
  std::vector<double> dj(cstat.size()), x(cstat.size()), lb(cstat.size()), ub(cstat.size());
  if (n <= 0 || ZLVgetbase(env, nodelp, cstat.data(), rstat.data()) ||
      ZLVgetdj(env, nodelp, dj.data(), 0, n - 1) || ZLVgetx(env, nodelp, x.data(), 0, n - 1) ||
      ZLVgetlb(env, nodelp, lb.data(), 0, n - 1) || ZLVgetub(env, nodelp, ub.data(), 0, n - 1))
    return false;
  const double sign = nodelp->data->objsen < 0 ? -1.0 : 1.0;
  for (int j = 0; j < n; ++j) {
    const double d = sign * dj[j];
    const bool up = d < 0.0 && (cstat[j] == COL_AT_LOWER || cstat[j] == COL_FREE);
    const bool down = d > 0.0 && (cstat[j] == COL_AT_UPPER || cstat[j] == COL_FREE);
    if (up && ub[j] >= ZLV_INFBOUND) lp_box_add(box, j, 'U', x[j]);
    else if (down && lb[j] <= -ZLV_INFBOUND) lp_box_add(box, j, 'L', x[j]);
  }
  return lp_box_apply(env, nodelp, *box);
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

// Solves the LP with the far box in place, from the basis it holds or, cold,
// from none: from the basis that hid the far optimum, the dual simplex meets
// the box's bound through the same entry below its tolerances (a free column
// of entries 6.8e-6 and 0.1 beside 5.6e4 left its row's basic column at -118
// under a bound of 2.9), while a start of its own reaches the optimum.
// *off is whether the boxed optimum stands off the box.
int solve_boxed(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                const LpBox &box, bool cold, int *iterations, bool *off) {
  RunScope start(env);
  if (cold) start.general()->advanced_start = 0;
  NodeStatus boxed;
  node_status_init(&boxed);
  const int st = solve_timed(env, node, limits, &boxed, iterations);
  *off = st == 0 && node.nodelp->solstat == ZLV_STAT_OPTIMAL && lp_box_idle(env, node.nodelp, box);
  return st;
}

// An optimum in doubt that the exact solve leaves with unscaled
// infeasibilities (status 11): the simplex set aside a column whose ray an
// entry below its tolerances blocks (a free column of entries 1.9e-6 and
// 474 whose optimum lies at -2.7e9, the dual's reduced cost 0.32 of the
// wrong sign), and its objective is no bound.  With the far columns boxed,
// an optimum off the box is the LP's, and from its basis the LP without the
// box is solved again.  Otherwise the node LP keeps its point but gives no
// bound (*objective -kSearchNone), so that no cutoff prunes it.
int settle_far_optimum(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                       NodeStatus *status, int *iterations, double *objective, double *x) {
  Problem *nodelp = node.nodelp;
  LpBox box;
  bool settled = false;
  if (far_box(env, nodelp, &box)) {
    bool off = false;
    int st = solve_boxed(env, node, limits, box, false, iterations, &off);
    if (st == 0 && !off) st = solve_boxed(env, node, limits, box, true, iterations, &off);
    st = lp_box_remove(env, nodelp, box);
    if (st) return st;
    // From the boxed LP's basis: optimal at once when its optimum was off
    // the box, else the first solve's end again.
    node_status_init(status);
    st = solve_timed(env, node, limits, status, iterations);
    if (st || !node_status_optimal(status)) return st;
    settled = off && nodelp->solstat == ZLV_STAT_OPTIMAL;
  }
  double z = 0.0;
  const int st = read_optimum(env, nodelp, objective, x, &z);
  if (!st && !settled && objective) *objective = -kSearchNone;
  return st;
}

// The parameters of a node LP solved again to the end: unscaled, from its
// basis, and with reduced costs priced to kDoubtOptimalityTol.
void exact_parameters(GeneralParamBlock *g) {
  g->scaling = kScalingOff;
  g->fast_finish = 0;
  g->advanced_start = 1;
  g->optimality_tol = kDoubtOptimalityTol;
}

// A dual stop at the objective limit on a problem with wide rows: its dual
// objective may stand above the LP's optimum (a node LP whose optimum
// 1.862510 lies at the cutoff, its column of entries 1.3e-5 and 152 far off
// at -2.6e8, stopped at 1.862644).  The LP is solved again to the end,
// unscaled, without the limit and priced as an optimum in doubt is; the
// caller's comparison with the cutoff then judges its objective.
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
  int st = read_optimum(env, nodelp, objective, x, &z);
  if (st || !node.state || !node.state->wide_rows ||
      status->method != NODE_ALG_DUAL || !optimum_in_doubt(env, nodelp, z))
    return st;
  // Solved again to the end, unscaled, from its basis and with reduced
  // costs priced to kDoubtOptimalityTol: the pass from there takes the
  // columns the first run left at the wrong sign.
  RunScope exact(env);
  exact_parameters(exact.general());
  lp_invalidate(env, nodelp, CHG_BOUNDS);
  node_status_init(status);
  st = solve_timed(env, node, limits, status, iterations);
  if (st || !node_status_optimal(status)) return st;
  st = read_optimum(env, nodelp, objective, x, &z);
  if (st || nodelp->solstat == ZLV_STAT_OPTIMAL || !optimum_in_doubt(env, nodelp, z)) return st;
  return settle_far_optimum(env, node, limits, status, iterations, objective, x);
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
