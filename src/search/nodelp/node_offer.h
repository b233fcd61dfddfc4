// An integral node LP solution offered to the incumbent store, and what
// follows when the caller's problem refuses its point: the node goes on.
//
// A node LP solved under scaling, or stopped at a tolerance met only in its
// working units, may call a point optimal that misses a bound or row of the
// caller's problem by far more than the feasibility tolerance (a column
// scaled by 2^-22 takes a bound's allowance 4e6 times over).  Such a point
// is no incumbent.  The node LP is then solved again to the end without
// scaling and the node classified afresh by the caller: it may now be
// fractional (it branches), infeasible or cut off.  An integral point
// refused once more is repaired: the node LP with its integer columns fixed
// at their rounded values, solved the same way, gives the point offered
// last; the node ends either way.
#pragma once

#include <functional>

struct Environment;
struct IncumbentStore;
struct CallbackContext;
struct NodeLpRef;
struct NodeSolveLimits;
struct NodeStatus;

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
