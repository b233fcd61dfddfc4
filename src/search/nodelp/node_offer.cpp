// The offer of an integral node's solution with the steps that follow when
// its point does not close the node: the node LP solved again to the end
// without scaling (the node goes on as the new solution classifies it),
// the node classified with the strict integrality tolerance, and its point
// offered again.
#include "search/nodelp/node_offer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/incumbent_finish.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr int kScalingOff = -1;  // ZLV_PARAM_SCALING: no scaling
// New solves of a refused point's node LP: from its basis, then from
// scratch by the primal simplex (a basis that a scaled run left may hold
// the unscaled one at the same infeasible vertex).
constexpr int kSolvesAfterRefusal = 2;
// New solves of one integral node whose points fall short of
// its bound: the node LP solved again may sit at a new integral point that
// uses the tolerance once more, whose own finish then reaches the bound;
// the count bounds the work of a node whose points never reach it.
constexpr int kResolvesOfANode = 2;

// Whether an integral node with LP bound `bound`, whose point was offered
// (taken is incumbent_update's answer, z the point's objective), is done:
// the incumbent's cutoff excludes the bound, or the point is as good as
// the bound within the LP tolerance (the store's caller_tol: a node bound
// may miss a value it equals by that much).
bool reaches_bound(const IntegralOffer &o, double bound, int taken, double z) {
  if (cutoff_excludes(bound, incumbent_cutoff_of_thread(o.store, o.thread))) return true;
  return taken >= 0 && z <= bound + o.store->caller_tol * (1.0 + std::fabs(bound));
}

// The node LP solved again from its basis as node LPs are solved.  0 or a
// status.
int solve_as_nodes(Environment *env, const IntegralOffer &o) {
  lp_invalidate(env, o.node.nodelp, CHG_BOUNDS);
  int iterations = 0;
  const int st =
      node_lp_solve(env, o.node, o.limits, o.status, &iterations, o.objective, o.x);
  if (o.node.state) o.node.state->iterations += iterations;
  return st;
}

// The node LP solved again to the end, unscaled, from the basis the
// finishing LP was left with at its optimum (its integer columns held where
// the node LP had them), else, or when that solve fails, from scratch: from
// its own basis it would stop at the same vertex.  0 or a status.
int resolve_from_finish(Environment *env, const IntegralOffer &o) {
  Problem *nodelp = o.node.nodelp;
  const int n = nodelp->data->ncols, m = nodelp->data->nrows;
  std::vector<int> cstat(static_cast<size_t>(n) + 1), rstat(static_cast<size_t>(m) + 1);
  const bool warm =
      incumbent_finish_basis(env, o.store, o.thread, n, cstat.data(), m, rstat.data()) &&
      ZLVcopybase(env, nodelp, cstat.data(), rstat.data()) == 0;
  const int st = node_lp_solve_exact(env, o.node, o.limits, o.status, o.objective, o.x, warm);
  // A solve from that basis that fails (it is the finishing LP's, of other
  // bounds and rows) leaves the way from scratch.
  if (!warm || st != ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM) return st;
  return node_lp_solve_exact(env, o.node, o.limits, o.status, o.objective, o.x, false);
}

// The split of an exactly integral node whose point falls short of its
// bound: of the integer columns with room for another integer in the
// node's bounds, the one of the largest cost (its other integers move the
// objective most, so the child that takes them is the likeliest to leave
// the bound, or to hold the better point), at its value in the node LP;
// none when every integer column is fixed, or when the node LP cannot be
// read (the node then ends with its point).
IntegralSplit split_of(Environment *env, const NodeLpRef &node) {
  Problem *lp = node.nodelp;
  const int n = lp->data->ncols;
  IntegralSplit split;
  if (n == 0) return split;
  std::vector<double> lb(static_cast<size_t>(n)), ub(lb), obj(lb);
  if (ZLVgetlb(env, lp, lb.data(), 0, n - 1) || ZLVgetub(env, lp, ub.data(), 0, n - 1) ||
      ZLVgetobj(env, lp, obj.data(), 0, n - 1))
    return split;
  int best = -1;
  for (int j = 0; j < n; ++j) {
    if (node.ctype[j] != 'B' && node.ctype[j] != 'I') continue;
    if (!(std::floor(ub[j]) - std::ceil(lb[j]) >= 1.0)) continue;  // one integer (or none)
    if (best < 0 || std::fabs(obj[j]) > std::fabs(obj[best])) best = j;
  }
  if (best >= 0 && ZLVgetx(env, lp, &split.value, best, best) == 0) split.column = best;
  return split;
}

// The end of a node still exactly integral, its point short of its bound:
// a split where the caller takes one, else the node ends.
int end_short(Environment *env, const IntegralOffer &o) {
  if (o.split) *o.split = split_of(env, o.node);
  return 0;
}

// The end of an integral node once its point was offered: taken is
// incumbent_update's answer and z the objective of the point offered.  It
// ends when the incumbent's cutoff now excludes its LP bound, or when that
// point is as good as the bound within the LP tolerance, or when no integer
// column is off its integer beyond roundoff.  Otherwise the points it holds
// may beat the one it gave (a binary at 9e-9 carried a row the bound
// depends on; with it at 0 the finished point costs 13.5 where the node's
// bound is -5.0, and a point with it at 1 costs -4.6), or it gave none (its
// integers admit no point there), so the node is classified again with
// every integer column off its integer beyond roundoff counted fractional,
// and branches on those.
//
// A node LP that is integral even so holds a point of its own, offered once
// more: a new solve may have left the refused point for another vertex of
// the same bound (a column without cost at 6.5e-7 carried a row, held at 0
// it gave no point, and the new solve put it at its upper bound 2, where
// the point meets every row); ending the node without that offer lost the
// optimum.
//
// A node still integral so (its columns off their integers only past a
// bound they reach, or by less than the LP's tolerance in scaled units)
// has nothing to branch on, yet its point may fall short of its bound by
// what the rounding cost: a degenerate optimal face, as the objective
// bounded by a user cut makes it, lets the LP stop at an integer column
// off its value within the tolerance (a column fixed at 0 stood at -4e-7
// under a cost of 6701, and the rounded point kept x2 = -1 where the
// optimum, on the same face, has x2 = 1).  While the node has had fewer
// than kResolvesOfANode new solves, its node LP is solved again, unscaled,
// from the finishing LP's basis, and the node settled once more on that
// solve: it may sit at the optimum itself, which is offered, or be
// fractional and branch; ending the node with the first point lost the
// optimum.
//
// Before that new solve, a node still integral so is classified once more
// with no tolerance at all, and branches on the integer column farthest
// from its integer when any is off it: its child holding the column at its
// integer has the finished point for its own, the other child explores the
// rest (x2 at 2 - 2.1e-11 under a user cut that bounds the objective: held
// at 2 the finish was 0.0013 worse than the node's bound, and the optimum
// with x1 = 3 was never searched).  The child that holds the column sits at
// its bound, where the classification counts it integral, so it does not
// branch on it again.  Only an exactly integral node ends with its point.
//
// The bound the points are measured against is the node LP's objective as
// first offered (first) when a new solve raised it: an unscaled solve from
// scratch may stop at a vertex worse than the node's optimum (x3 at
// 1.0000079 gave 13690.30; solved again, x3 at 1 and x2 at 3 gave 20536.27,
// whose point then closed the node while x3 = 2 gives 13690.31), and the
// node keeps the better bound to branch from.
int settle_node(Environment *env, const IntegralOffer &o, const NodeReclassify &reclassify,
                double first, int taken, double z, int resolves, int *accepted) {
  *o.objective = std::min(first, *o.objective);
  if (reaches_bound(o, *o.objective, taken, z)) return 0;
  NodeWork *work = o.node.mip->settings;
  const int before = o.node.nodelp->data->nrows;
  work->strict_integrality = 1;
  bool integral = false;
  int st = reclassify(&integral);
  work->strict_integrality = 0;
  if (st || !integral) return st;
  // Rows brought in raise the bound for good.
  if (o.node.nodelp->data->nrows > before) first = *o.objective;
  int again = 0;
  double again_z = kSearchNone;
  st = incumbent_update(o.store, o.thread, o.node_number, o.context,
                        {env, o.node.nodelp, *o.objective}, &again, &again_z);
  if (again == 1) *accepted = 1;
  if (st || reaches_bound(o, *o.objective, again, again_z)) return st;
  const int rows = o.node.nodelp->data->nrows;
  work->strict_integrality = kIntegralityExact;
  st = reclassify(&integral);
  work->strict_integrality = 0;
  if (st || !integral) return st;
  // Stored rows the point broke by any amount came in: the node LP with
  // them is a node of its own, its objective the bound (each row comes in
  // once, so this ends).
  if (o.node.nodelp->data->nrows > rows)
    return settle_node(env, o, reclassify, *o.objective, again, again_z, resolves, accepted);
  if (resolves >= kResolvesOfANode) return end_short(env, o);
  st = resolve_from_finish(env, o);
  if (st || !node_status_optimal(o.status)) return st;
  return settle_node(env, o, reclassify, first, again, again_z, resolves + 1, accepted);
}

}  // namespace

int node_lp_solve_exact(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                        NodeStatus *status, double *objective, double *x, bool warm) {
  RunScope exact(env);
  GeneralParamBlock *g = exact.general();
  g->scaling = kScalingOff;
  g->fast_finish = 0;
  g->advanced_start = warm ? 1 : 0;
  // The solution's status goes (as after a change of bounds), its basis stays.
  lp_invalidate(env, node.nodelp, CHG_BOUNDS);
  // From scratch the primal simplex: where the dual one stops at a vertex
  // it calls optimal only in its working tolerances, the primal one goes
  // another way.
  NodeSolveLimits own = limits;
  if (!warm) own.algorithm = NODE_ALG_PRIMAL;
  int iterations = 0;
  const int st = node_lp_solve(env, node, own, status, &iterations, objective, x);
  if (node.state) node.state->iterations += iterations;
  return st;
}

int node_offer_integral(Environment *env, const IntegralOffer &o, const NodeReclassify &reclassify,
                        int *accepted) {
  *accepted = 0;
  if (o.split) *o.split = IntegralSplit{};
  const double first = *o.objective;
  for (int pass = 0;; ++pass) {
    int taken = 0;
    double z = kSearchNone;
    int st = incumbent_update(o.store, o.thread, o.node_number, o.context,
                              {env, o.node.nodelp, *o.objective}, &taken, &z);
    if (taken == 1) *accepted = 1;
    if (st) return st;
    if (taken >= 0 || pass == kSolvesAfterRefusal)
      return settle_node(env, o, reclassify, first, taken, z, taken >= 0 ? 0 : 1,
                         accepted);
    st = node_lp_solve_exact(env, o.node, o.limits, o.status, o.objective, o.x, pass == 0);
    // An unscaled run that fails (from scratch on wide rows the primal
    // simplex may call a node LP of optimum 77.28 unbounded) leaves the node
    // as node LPs solve it, its point refused.
    if (st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM) {
      st = solve_as_nodes(env, o);
      return st ? st : settle_node(env, o, reclassify, first, taken, z, 1, accepted);
    }
    if (st) return st;
    bool integral = false;
    st = reclassify(&integral);
    if (st || !integral) return st;
  }
}
