// The spanning-tree basis of the network simplex and the numerical core on
// it: potentials, tree feasibility, the ratio test, the pivot, objective
// values and the cost scaling of phase 1.
//
// Besides its parent and child links every node lies on the thread, the
// preorder of the tree, so that a subtree is walked as a run of the thread
// (its top's descendants + 1 nodes); a pivot moves one subtree, and the
// thread moves it as a block.
//
// The tree is rooted at net->root; every other node hangs on its parent by
// a basic arc or by its own artificial arc to the root (tree_arc -1-i,
// cost 0, bounds 0 and 0).  A node's flow is the flow toward its parent on
// its tree arc: for tree arc a the arc flow is x_a = flow(v) when v is a's
// tail and -flow(v) when v is its head.
//
// Reduced cost of arc j:  dj = cost_j - pi(tail_j) + pi(head_j)  (stored
// costs); every tree arc has dj = 0 for the cost of the current phase.
// Phase 1 charges each tree arc a penalty of 1 per unit outside its bounds
// (cost + 1 above ub, cost - 1 below lb); such arcs are "marked".
#pragma once

#include "network/net_problem.h"

// Margins of the ratio test and the pivot.
constexpr double kNetStepMargin = 1e-10;   // steps and improvements below this count as zero
constexpr double kNetTieWindow = 2e-10;    // breakpoints this close to the step tie with it
constexpr double kNetUnboundedStep = 5e9;  // a longer step means the flow can grow forever
constexpr double kNetScaleMargin = 1.1;    // cost scale exceeds the cost sum by this much
constexpr double kNetPhase1Penalty = 1.0;  // phase-1 cost per unit of infeasibility

// Flow on the tree arc of non-root node v.
double net_tree_arc_flow(const NetProblem *net, int v);
// Calls visit(u) for v and every node below it, in preorder (along the
// thread).
template <typename Visit>
void net_for_subtree(const NetProblem *net, int v, Visit visit) {
  int u = v;
  for (int k = net->links[v].descendants; k >= 0; --k) {
    visit(u);
    u = net->thread[u];
  }
}

// Sets flow_lb and flow_ub of every non-root node from its tree arc.
void net_tree_flow_bounds(NetProblem *net);
// Potentials for the stored costs, from the root (potential 0).
void net_phase2_potentials(NetProblem *net);
// Phase-1 potential and mark of non-root node v from its parent.
void net_phase1_potential(NetProblem *net, int v);
// Phase-1 potentials and marks of the subtree of v (-1: the whole tree);
// marked_count becomes the number of marks in that subtree.
void net_phase1_potentials(NetProblem *net, int v);
// Status 6 when every tree flow lies within its bounds (with feas_tol),
// else 2.
void net_check_tree_feasible(NetProblem *net);

// What the ratio test finds for an entering arc.
struct NetRatio {
  double step;      // flow change on the cycle
  int direction;    // -1: leaving node on the arrival side, +1: departure side
  int join;         // where the two tree paths meet
  int arrival;      // end whose flows toward the parent grow
  int departure;    // end whose flows toward the parent shrink
  int tie_arrival;  // marked nodes whose breakpoint ties with the step, -1 none
  int tie_departure;
  int leaving;  // node whose tree arc leaves, -1 when the entering arc blocks
};
// Ties within 1e-10 keep the node found first, except on the arrival side
// when net->arrival_ties is set: there the later node, nearer the join,
// takes a tie, and takes it from the departure side and from the entering
// arc too.  That is the leaving arc met last on a walk round the cycle in
// the direction of the flow change from the join; it keeps many more
// degenerate pivots short (the default pricing sets it: 4-18% fewer
// iterations on the NETGEN networks of 8,000 to 65,000 nodes).
NetRatio net_ratio_test(const NetProblem *net, int entering);
// Pivots entering arc e in with the ratio test's result; violation is the
// value pricing returned for e.  May set status 12 (unbounded step).
void net_pivot(NetProblem *net, int e, double violation, const NetRatio &r);

// Shifts every potential so that the root's is 0 again (a pivot may shift
// the other side of the tree instead of the moved subtree).
void net_normalize_potentials(NetProblem *net);

// Sets phase_objective, plain_objective and infeasibility of the current flow.
void net_compute_objective(NetProblem *net);
// Sets infeasibility alone: a pass over the tree, none over the arcs.
void net_compute_infeasibility(NetProblem *net);
// Divides the costs by the smallest power of two not below 1.1 plus the sum
// of |cost|, so the phase-1 penalty outweighs every cost; and undoes it.
void net_scale_costs(NetProblem *net);
// Divides the costs by the smallest power of two not below 1.1 plus the
// largest |cost|: every cost lies below the penalty, yet a path of a few
// arcs may cost more than it removes.
void net_scale_costs_to_penalty(NetProblem *net);
void net_unscale_costs(NetProblem *net);
// Sets the costs aside for a phase 1 on the penalty alone: every arc's cost
// becomes 0 and its own (unscaled) cost waits in net->costs_aside, which
// the objective values read meanwhile.  False when memory runs short (the
// costs are then unscaled and in place).
bool net_set_costs_aside(NetProblem *net);
// Puts the costs back as the caller gave them (times the sense), whether
// they were scaled or set aside.
void net_restore_costs(NetProblem *net);
// The cost of arc j in the caller's units (times the sense), whatever a
// phase-1 pass did to the stored costs (scaled down, or set aside).
double net_arc_caller_cost(const NetProblem *net, int j);

// Flow of arc j as the solution reports it (tree flow or its bound).
double net_arc_flow(const NetProblem *net, int j);
// Reduced cost of arc j for the stored costs and current potentials (inline:
// pricing evaluates it for every arc it scans).
inline double net_reduced_cost(const NetProblem *net, int j) {
  const NetArc &a = net->arcs[j];
  return a.cost - net->potential[a.tail] + net->potential[a.head];
}
