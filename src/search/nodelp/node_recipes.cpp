// The six ways a node LP can be solved (ZLV_PARAM_MIP_SUB_ALGORITHM for the
// nodes, ZLV_PARAM_START_ALGORITHM for the root).  Each returns the negated
// optimizer error, stores (solution status, method) after a call that
// worked, and adds the iterations it spent.  Parameters a recipe changes for
// one call are written into their slots and put back right after it.  A
// simplex that stops without a verdict hands the LP to the other one.
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/optimizers.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

// Barrier parameter ZLV_PARAM_BAR_CROSSOVER_METHOD values that choose the crossover and the
// clean-up.
constexpr int kCrossoverNone = -1;
constexpr int kCleanupPrimal = 1;
// Method argument of the network hybrid: the dual simplex follows.
constexpr int kNetworkThenDual = 'd';  // the method letter ZLVhybnetopt reads

bool iteration_limited(int solstat) {
  return solstat == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE || solstat == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE;
}
bool time_limited(int solstat) {
  return solstat == ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE ||
         solstat == ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE;
}
bool aborted(int solstat) {
  return solstat >= ZLV_STAT_ABORTED_FEASIBLE && solstat <= ZLV_STAT_ABORTED_CROSSOVER;
}

// Simplex (and, with barrier, barrier) iterations of the last optimizer
// call; none when the call left no solution (contradictory bounds at a node
// stop it before any iteration), which the counter queries would report as
// an error on the screen.
int spent(Environment *env, Problem *nodelp, bool barrier) {
  if (!lp_has_simplex_solution(nodelp) && !lp_has_barrier_solution(nodelp)) return 0;
  return ZLVgetitcnt(env, nodelp) + (barrier ? ZLVgetbaritcnt(env, nodelp) : 0);
}

// Records the outcome of an optimizer call that returned status.
int finish(Environment *env, Problem *nodelp, int status, NodeStatus *out) {
  if (status == 0) node_status_set(out, nodelp->solstat, ZLVgetmethod(env, nodelp));
  return -status;
}

// A simplex stop without a verdict: neither optimal, infeasible nor
// unbounded, and no limit reached.
bool without_verdict(int solstat) {
  return solstat == ZLV_STAT_NON_OPTIMAL_FEASIBLE || solstat == ZLV_STAT_NON_OPTIMAL_INFEASIBLE;
}

int crossover_setting(Environment *env) {
  return param_current_int(env, ZLV_PARAM_BAR_CROSSOVER_METHOD, 0);
}

// Runs fn in an inner run whose advanced start is value.
template <class Fn>
int with_advanced_start(Environment *env, int value, Fn fn) {
  RunScope inner(env);
  inner.general()->advanced_start = value;
  return fn();
}

// The other simplex method, from the basis the first one left, when the
// first stopped without a verdict: the unscaled dual simplex gave up with
// ZLV_STAT_NON_OPTIMAL_FEASIBLE on an infeasible LP of three rows whose
// rows span 8.6e8, which the primal simplex proves infeasible at once, and
// the search took the stop for the failure of its root.
int other_simplex(Environment *env, Problem *nodelp, int r, bool primal_first, NodeStatus *status,
                  int *iterations) {
  if (r != 0 || !without_verdict(nodelp->solstat)) return r;
  const int st = with_advanced_start(env, 1, [&] {
    return primal_first ? lp_optimizers().dualopt(env, nodelp)
                        : lp_optimizers().primopt(env, nodelp);
  });
  *iterations += spent(env, nodelp, false);
  return finish(env, nodelp, st, status);
}

}  // namespace

int node_solve_primal(Environment *env, Problem *nodelp, NodeStatus *status, int *iterations) {
  const int st = lp_optimizers().primopt(env, nodelp);
  *iterations += spent(env, nodelp, false);
  return other_simplex(env, nodelp, finish(env, nodelp, st, status), true, status, iterations);
}

int node_solve_dual(Environment *env, Problem *nodelp, NodeStatus *status, int *iterations) {
  const int st = lp_optimizers().dualopt(env, nodelp);
  *iterations += spent(env, nodelp, false);
  return other_simplex(env, nodelp, finish(env, nodelp, st, status), false, status, iterations);
}

int node_solve_network(Environment *env, Problem *nodelp, NodeStatus *status, int *iterations) {
  const int st = lp_optimizers().hybnetopt(env, nodelp, kNetworkThenDual);
  *iterations += spent(env, nodelp, false);
  return other_simplex(env, nodelp, finish(env, nodelp, st, status), false, status, iterations);
}

// Barrier from scratch (or the primal simplex from a solution that is still
// there), then a simplex clean-up from its basis.
int node_solve_barrier_first(Environment *env, Problem *nodelp, NodeStatus *status,
                             int *iterations) {
  int st = 0;
  if (nodelp->solstat == 0 || iteration_limited(nodelp->solstat)) {
    const int crossover = crossover_setting(env) == kCrossoverNone ? 1 : 0;
    st = with_advanced_start(env, 0,
                             [&] { return lp_optimizers().hybbaropt(env, nodelp, crossover); });
    *iterations += spent(env, nodelp, true);
  } else {
    st = lp_optimizers().primopt(env, nodelp);
    *iterations += spent(env, nodelp, false);
  }
  int r = finish(env, nodelp, st, status);
  if (aborted(nodelp->solstat) || time_limited(nodelp->solstat) || start_has_basis(nodelp))
    return r;
  const bool primal = crossover_setting(env) == kCleanupPrimal;
  st = with_advanced_start(env, 1, [&] {
    return primal ? lp_optimizers().primopt(env, nodelp) : lp_optimizers().dualopt(env, nodelp);
  });
  *iterations += spent(env, nodelp, false);
  r = finish(env, nodelp, st, status);
  return other_simplex(env, nodelp, r, primal, status, iterations);
}

int node_solve_dual_then_barrier(Environment *env, Problem *nodelp, NodeStatus *status,
                                 int *iterations) {
  const int r = node_solve_dual(env, nodelp, status, iterations);
  if (r != 0 || !iteration_limited(nodelp->solstat)) return r;
  RunScope unlimited(env);
  unlimited.general()->iteration_limit = env->general_max->iteration_limit;
  return node_solve_barrier_first(env, nodelp, status, iterations);
}

// Barrier only, and only on a node LP without a solution status: a status
// already there is what this recipe reports.
int node_solve_barrier(Environment *env, Problem *nodelp, NodeStatus *status, int *iterations) {
  if (nodelp->solstat != 0) {
    node_status_set(status, nodelp->solstat, ZLVgetmethod(env, nodelp));
    return 0;
  }
  const int st = with_advanced_start(env, 0, [&] { return lp_optimizers().baropt(env, nodelp); });
  *iterations += ZLVgetbaritcnt(env, nodelp);
  return finish(env, nodelp, st, status);
}
