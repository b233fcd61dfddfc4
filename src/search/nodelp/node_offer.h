// An integral node LP solution offered to the incumbent store, and what
// follows when the caller's problem refuses its point: the node goes on.
//
// The store takes the node LP's point with its integer columns put at
// their integers.  Where that rounding breaks a row the LP's own point
// met (a binary at 6e-7 under a coefficient of 1e6 carried a row's 0.6),
// the point is repaired at once: the node LP over the continuous columns,
// its integer columns fixed at their integers, gives the point offered.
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
// last.
//
// An integral node ends when the incumbent's cutoff then excludes its LP
// bound, when the point it gave is as good as that bound within the LP
// tolerance, or when none of its integer columns is off its integer beyond
// roundoff.  Otherwise (no point came of it, or one worse than its bound:
// its integers, within the integrality tolerance of the LP's values, may
// hold no point there or a poor one, as a column at 2e-7 that carried a
// row) it is classified again with every integer column off its integer
// beyond roundoff counted fractional, and branches on those; a node LP
// integral even so (a new solve after the repair may sit at another vertex
// of the same bound) offers its point once more.  A node that
// stays integral so (no column off beyond the roundoff and the LP's scaled
// tolerance, or off only past a bound it reaches) while its point falls
// short of its bound is repaired: a degenerate optimal face, as a user
// cut that bounds the objective makes, lets the LP stop with an integer
// column a tolerance off, and the rounding costs what the bound had; the
// LP over the continuous columns with the integers fixed, solved under
// scaling and, when that point is refused, without, gives the point.  A
// repair that falls short of the bound too settles the node again on the
// node LP solved anew after it (fractional, it branches; integral, its
// point is offered and, short once more, repaired a second time): the
// integers the rounding kept may not be those of the face's optimum.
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

// The repair of a refused integral point: the node LP with its integer
// columns fixed at their values rounded into their bounds, solved to the
// end without scaling (from the node LP's basis when warm, and from
// scratch by the primal simplex when not, or when the solve from the basis
// ends without an optimum or with a point refused), its solution offered;
// then the node LP's bounds come back and it is solved again from its
// basis (into the offer's status, objective and values).  *taken is
// incumbent_update's answer for the repaired point (1 taken, 0 offered but
// not taken), or kOfferRefused when no point came of the repair; *z the
// objective of the point offered.  0 or a status.
int node_offer_repair(Environment *env, const IntegralOffer &offer, bool warm, int *taken,
                      double *z);

// Solves the node LP again to the end without scaling, from its basis when
// warm (else from scratch, by the primal simplex), with the limits and the
// cutoff of node_lp_solve.  0 or its status.
int node_lp_solve_exact(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                        NodeStatus *status, double *objective, double *x, bool warm);
