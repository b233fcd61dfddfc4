// The offer of an integral node's solution with the steps that follow a
// refusal by the caller's problem: the node LP solved again to the end
// without scaling (the node goes on as the new solution classifies it), and
// for a point refused again, or one whose rounding broke a row, the repair
// by the LP over its fixed integers.
#include "search/nodelp/node_offer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr int kScalingOff = -1;  // ZLV_PARAM_SCALING: no scaling
// New solves of a refused point's node LP before the repair: from its
// basis, then from scratch by the primal simplex (a basis that a scaled run
// left may hold the unscaled one at the same infeasible vertex).
constexpr int kSolvesAfterRefusal = 2;
// Repairs of one integral node's point that falls short of its bound: the
// node LP solved again after a repair may sit at a new integral point that
// uses the tolerance once more, whose own repair then reaches the bound;
// the count bounds the work of a node whose points never reach it.
constexpr int kRepairsOfANode = 2;

bool integer_column(const char *ctype, int j) {
  return ctype && (ctype[j] == 'B' || ctype[j] == 'I');
}

// The node LP's bounds of the integer columns, to put back after a repair.
struct HeldBounds {
  std::vector<int> cols;
  std::vector<double> lb, ub;
};

// Fixes every integer column of the node LP at its value rounded into its
// bounds; the bounds it had go into *held.  0 or a negated status.
int fix_integers(Environment *env, Problem *nodelp, const char *ctype, int n, HeldBounds *held) {
  std::vector<double> x(static_cast<size_t>(n)), lb(x.size()), ub(x.size());
  int st = ZLVgetx(env, nodelp, x.data(), 0, n - 1);
  if (!st) st = ZLVgetlb(env, nodelp, lb.data(), 0, n - 1);
  if (!st) st = ZLVgetub(env, nodelp, ub.data(), 0, n - 1);
  if (st) return -st;
  std::vector<double> value;
  for (int j = 0; j < n; ++j) {
    if (!integer_column(ctype, j)) continue;
    const double lo = std::ceil(lb[static_cast<size_t>(j)]);
    const double up = std::floor(ub[static_cast<size_t>(j)]);
    if (lo > up) {  // no integer within the bounds: nothing to fix at
      *held = HeldBounds{};
      return 0;
    }
    held->cols.push_back(j);
    held->lb.push_back(lb[static_cast<size_t>(j)]);
    held->ub.push_back(ub[static_cast<size_t>(j)]);
    value.push_back(std::clamp(std::nearbyint(x[static_cast<size_t>(j)]), lo, up));
  }
  const int cnt = static_cast<int>(held->cols.size());
  if (cnt == 0) return 0;
  const std::string fixed(static_cast<size_t>(cnt), 'B');
  st = ZLVchgbds(env, nodelp, cnt, held->cols.data(), fixed.data(), value.data());
  return st ? -st : 0;
}

int restore_bounds(Environment *env, Problem *nodelp, const HeldBounds &held) {
  const int cnt = static_cast<int>(held.cols.size());
  if (cnt == 0) return 0;
  const std::string lower(static_cast<size_t>(cnt), 'L'), upper(static_cast<size_t>(cnt), 'U');
  int st = ZLVchgbds(env, nodelp, cnt, held.cols.data(), lower.data(), held.lb.data());
  if (!st) st = ZLVchgbds(env, nodelp, cnt, held.cols.data(), upper.data(), held.ub.data());
  return st ? -st : 0;
}

// How the LP over the fixed integers is solved: unscaled from the node
// LP's basis, unscaled from scratch by the primal simplex, or from scratch
// under the scaling the node LPs have.
enum FixedSolve { kFromBasis, kFromScratch, kScaledFromScratch };

// The node LP solved to the end (no fast finish) as `how` says, with the
// limits and the cutoff of node_lp_solve.  0 or its status.
int solve_to_the_end(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                     NodeStatus *status, double *objective, double *x, FixedSolve how) {
  RunScope exact(env);
  GeneralParamBlock *g = exact.general();
  if (how != kScaledFromScratch) g->scaling = kScalingOff;
  g->fast_finish = 0;
  g->advanced_start = how == kFromBasis ? 1 : 0;
  // The solution's status goes (as after a change of bounds), its basis stays.
  lp_invalidate(env, node.nodelp, CHG_BOUNDS);
  // From scratch the primal simplex: where the dual one stops at a vertex
  // it calls optimal only in its working tolerances, the primal one goes
  // another way.
  NodeSolveLimits own = limits;
  if (how != kFromBasis) own.algorithm = NODE_ALG_PRIMAL;
  int iterations = 0;
  const int st = node_lp_solve(env, node, own, status, &iterations, objective, x);
  if (node.state) node.state->iterations += iterations;
  return st;
}

// The repair (node_offer_repair) solving the LP over the fixed integers in
// the ways of `tries` in turn, while no point is offered: a point refused,
// or no optimum, leads to the next.
int repair_by(Environment *env, const IntegralOffer &o, std::initializer_list<FixedSolve> tries,
              int *taken, double *z) {
  *taken = kOfferRefused;
  Problem *nodelp = o.node.nodelp;
  const int n = std::min(o.store->ncols, nodelp->data->ncols);
  HeldBounds held;
  int st = n > 0 ? fix_integers(env, nodelp, o.node.ctype, n, &held) : 0;
  if (st || held.cols.empty()) return st;
  for (const FixedSolve how : tries) {
    if (st || *taken >= 0) break;
    NodeStatus fixed;
    double lp_z = 0.0;
    st = solve_to_the_end(env, o.node, o.limits, &fixed, &lp_z, nullptr, how);
    if (!st && node_status_optimal(&fixed))
      st = incumbent_update(o.store, o.thread, o.node_number, o.context, {env, nodelp, lp_z},
                            taken, z);
  }
  const int back = restore_bounds(env, nodelp, held);
  if (st || back) return st ? st : back;
  return solve_to_the_end(env, o.node, o.limits, o.status, o.objective, o.x, kFromBasis);
}

// Whether an integral node with LP bound `bound`, whose point was offered
// (taken is incumbent_update's answer, z the point's objective), is done:
// the incumbent's cutoff excludes the bound, or the point is as good as
// the bound within the LP tolerance (the store's caller_tol: a node bound
// may miss a value it equals by that much).
bool reaches_bound(const IntegralOffer &o, double bound, int taken, double z) {
  if (cutoff_excludes(bound, incumbent_cutoff_of_thread(o.store, o.thread))) return true;
  return taken >= 0 && z <= bound + o.store->caller_tol * (1.0 + std::fabs(bound));
}

// The end of an integral node once its point was offered: taken is
// incumbent_update's answer and z the objective of the point offered.  It
// ends when the incumbent's cutoff now excludes its LP bound, or when that
// point is as good as the bound within the LP tolerance (the store's
// caller_tol: a node bound may miss a value it equals by that much), or
// when no integer column is off its integer beyond roundoff.  Otherwise
// the points it holds may beat the one it gave (a binary at 9e-9 carried a
// row the bound depends on; with it at 0 the repaired point costs 13.5
// where the node's bound is -5.0, and a point with it at 1 costs -4.6), or
// it gave none (its integers admit no point there), so the node is
// classified again with every integer column off its integer beyond
// roundoff counted fractional, and branches on those.
//
// A node LP that is integral even so holds a point of its own, offered once
// more: after a repair its new solve may have left the point refused for
// another vertex of the same bound (a column without cost at 6.5e-7
// carried a row, fixed at 0 it held no point, and the new solve put it at
// its upper bound 2, where the point meets every row); ending the node
// without that offer lost the optimum.
//
// A node still integral so (its columns off their integers only past a
// bound they reach, or by less than the LP's tolerance in scaled units)
// has nothing to branch on, yet its point may fall short of its bound by
// what the rounding cost: a degenerate optimal face, as the objective
// bounded by a user cut makes it, lets the LP stop at an integer column
// 5.7e-6 off its value, which under a cost of 0.46 and a row that pins a
// continuous column to it lost 2.6e-6 of an optimum of 1.19.  While the
// node has had fewer than kRepairsOfANode repairs, the LP over the
// continuous columns with the integers fixed gives the point offered then,
// solved first under the node LPs' scaling (unscaled, a column whose cost
// reached the objective through a row of 2.5e4 had a reduced cost of
// 4.7e-9, under the optimality tolerance, and stayed at its bound, 2.5e-5
// short over its range of 5263), and unscaled when that point is refused;
// *accepted is set when it becomes the incumbent.
//
// A repair that falls short of the bound in turn settles the node once more
// on the node LP's new solve (the repair solves it again from its basis):
// the column's tolerance on that face bought objective that the other
// integers have to give (a column fixed at 0 stood at -4e-7 under a cost
// of 6701, and the rounded point kept x2 = -1 where the optimum, on the
// same face, has x2 = 1).  Solved again the node LP may sit at the optimum
// itself, which is offered, or be fractional and branch; ending the node
// with the repaired point lost the optimum.  And a point offered after a
// repair may itself fall short (a column 7.6e-7 past its bound of 4 under a
// cost of 4439, while a continuous column on the cut's face paid for it):
// the second repair puts the continuous columns where the integers want
// them.
int settle_node(Environment *env, const IntegralOffer &o, const NodeReclassify &reclassify,
                int taken, double z, int repairs, int *accepted) {
  const double bound = *o.objective;
  if (reaches_bound(o, bound, taken, z)) return 0;
  NodeWork *work = o.node.mip->settings;
  work->strict_integrality = 1;
  bool integral = false;
  int st = reclassify(&integral);
  work->strict_integrality = 0;
  if (st || !integral) return st;
  int again = 0;
  double again_z = kSearchNone;
  st = incumbent_update(o.store, o.thread, o.node_number, o.context,
                        {env, o.node.nodelp, *o.objective}, &again, &again_z);
  if (again == 1) *accepted = 1;
  if (st || repairs >= kRepairsOfANode || reaches_bound(o, *o.objective, again, again_z))
    return st;
  int fixed = kOfferRefused;
  double fixed_z = kSearchNone;
  st = repair_by(env, o, {kScaledFromScratch, kFromScratch}, &fixed, &fixed_z);
  if (fixed == 1) *accepted = 1;
  return st ? st : settle_node(env, o, reclassify, fixed, fixed_z, repairs + 1, accepted);
}

}  // namespace

int node_lp_solve_exact(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                        NodeStatus *status, double *objective, double *x, bool warm) {
  return solve_to_the_end(env, node, limits, status, objective, x,
                          warm ? kFromBasis : kFromScratch);
}

int node_offer_repair(Environment *env, const IntegralOffer &o, bool warm, int *taken,
                      double *z) {
  // From the basis a fixed column may stay basic a tolerance off its value
  // (a binary at 6e-7 under a coefficient of 1e6 keeps carrying its row):
  // a point refused so, or no optimum, is solved again from scratch, where
  // no fixed column enters the basis.
  if (warm) return repair_by(env, o, {kFromBasis, kFromScratch}, taken, z);
  return repair_by(env, o, {kFromScratch}, taken, z);
}

int node_offer_integral(Environment *env, const IntegralOffer &o, const NodeReclassify &reclassify,
                        int *accepted) {
  *accepted = 0;
  for (int pass = 0;; ++pass) {
    int taken = 0;
    double z = kSearchNone;
    int st = incumbent_update(o.store, o.thread, o.node_number, o.context,
                              {env, o.node.nodelp, *o.objective}, &taken, &z);
    *accepted = taken == 1;
    if (st) return st;
    if (taken >= 0) return settle_node(env, o, reclassify, taken, z, 0, accepted);
    // Rounding broke a row the LP's point met: solving the LP again would
    // find that point again; the repair starts from its basis.
    if (taken == kOfferRounded || pass == kSolvesAfterRefusal) {
      st = node_offer_repair(env, o, taken == kOfferRounded, &taken, &z);
      *accepted = taken == 1;
      return st ? st : settle_node(env, o, reclassify, taken, z, 1, accepted);
    }
    st = node_lp_solve_exact(env, o.node, o.limits, o.status, o.objective, o.x, pass == 0);
    if (st) return st;
    bool integral = false;
    st = reclassify(&integral);
    if (st || !integral) return st;
  }
}
