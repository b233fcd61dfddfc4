// An integral node LP solution offered to the incumbent store, and what
// follows when its point does not close the node.
//
// The store finishes the node LP's point (search/core/incumbent_finish.h):
// its integer columns held at their integers, the LP over the continuous
// columns gives the point offered.  Where that LP has no point that meets
// the caller's problem, the node LP may have called a point optimal that
// meets its rows only in its scaled units (a column scaled by 2^-22 takes
// a bound's allowance 4e6 times over), or its integers, within the
// integrality tolerance of the LP's values, hold no point (a column at
// 2e-7 carried a row).  The node LP is then solved again to the end
// without scaling, from its basis and then from scratch by the primal
// simplex, and the node classified afresh by the caller: it may now be
// fractional (it branches), infeasible or cut off, or integral with a
// point offered again.
//
// An integral node ends when the incumbent's cutoff then excludes its LP
// bound, when the point it gave is as good as that bound within the LP
// tolerance, or when none of its integer columns is off its integer beyond
// roundoff.  Otherwise (no point came of it, or one worse than its bound:
// its integers may hold no point there or a poor one) it is classified
// again with every integer column off its integer beyond roundoff counted
// fractional, and branches on those; a node LP integral even so (a new
// solve may sit at another vertex of the same bound) offers its point once
// more.  A node that stays integral so while its point falls short of its
// bound (or gives none) has its node LP solved again, unscaled, from the
// basis the finishing LP was left with: a degenerate optimal face, as a
// user cut that bounds the objective makes, lets the LP stop with an
// integer column a tolerance off, and the integers the rounding kept may
// not be those of the face's optimum; solved from where the integers held
// it, the LP may sit at another vertex of the face, whose point is
// offered, or be fractional and branch.  Before that, such a node is
// classified with no tolerance, and branches on the integer column
// farthest from its integer when any is off it at all.  An exactly
// integral node whose point still falls short of its bound is split on an
// integer column with room in its bounds (IntegralSplit): the bound holds
// for the node's other integers, which its one point does not cover (on
// wide rows the LP's feasibility tolerance buys the bound objective that
// the point's integers cannot reach, while other integers of the node
// reach it exactly).  Only a node whose integer columns are all fixed ends
// with a point worse than its bound: its point is then its only one.
// That bound is the node LP's objective as first offered when a new solve
// raised it.
#pragma once

#include <functional>

struct Environment;
struct IncumbentStore;
struct CallbackContext;
struct NodeLpRef;
struct NodeSolveLimits;
struct NodeStatus;

// The split an exactly integral node asks for when its point falls short
// of its bound: the integer column (-1: none, the node ends) and its value.
struct IntegralSplit {
  int column = -1;
  double value = 0.0;
};

// Where the offer comes from and where the node's solve writes.
struct IntegralOffer {
  IncumbentStore *store;
  int thread;
  int node_number;
  CallbackContext *context;  // for the incumbent callback; may be null
  const NodeLpRef &node;
  const NodeSolveLimits &limits;
  NodeStatus *status;  // the node LP's status, renewed by a new solve
  double *objective;   // the node LP's objective (minimization form), likewise
  double *x;           // the node LP's values, likewise (may be null)
  // Where the node asks to be split (may be null: the node then ends with
  // its point).
  IntegralSplit *split = nullptr;
};

// Classifies the node again after the node LP was solved anew (the caller's
// own steps: lazy rows and user cuts, then the outcome); *integral tells
// whether its solution is to be offered.  0 or a status.
using NodeReclassify = std::function<int(bool *integral)>;

// Offers the node LP's solution; *accepted 1 when it became the incumbent.
// 0 or a status (the failure of a solve, or of the offer).
int node_offer_integral(Environment *env, const IntegralOffer &offer,
                        const NodeReclassify &reclassify, int *accepted);

// Solves the node LP again to the end without scaling, from its basis when
// warm (else from scratch, by the primal simplex), with the limits and the
// cutoff of node_lp_solve.  0 or its status.
int node_lp_solve_exact(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                        NodeStatus *status, double *objective, double *x, bool warm);
