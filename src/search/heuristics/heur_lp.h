// The node LP steps the rounding search and the dive share: solving the
// node LP, judging a solution (fractional columns, violated SOS sets, the
// user-cut loop at an integral one), offering it to the incumbent store,
// and putting the node LP back to the node's bounds afterwards.
#pragma once

#include "search/core/search.h"
#include "search/heuristics/heuristic.h"

// Solves the node LP (values into the settings' value array); *optimal
// whether it solved to optimality, *objective then its objective.  0 or an
// error.
int heur_solve(HeurCall &c, bool *optimal, double *objective);

// An optimal LP solution not above the cutoff after a fixing step: *open
// its fractional columns plus violated SOS sets.  At an integral solution
// below the cutoff the user-cut and lazy-constraint loop runs first; *ok
// false when the LP is then no longer optimal or above the cutoff.  0 or an
// error.
int heur_judge(HeurCall &c, double cutoff, double *objective, bool *ok, int *open);

// Offers the node LP's solution with the given objective; *found and
// *objective_out set when the store took it.  0 or an error.
int heur_offer(HeurCall &c, double objective, int *found, double *objective_out);

// Packs the node's bound list into the node (when it is unpacked: *packed)
// so that it can be applied again; 0 or an error.
int heur_keep_node(HeurCall &c, bool *packed);
// The node LP back at the node: global bounds, the node applied, one more
// solve (whose status is not returned).  0 or the error of applying.
int heur_restore(HeurCall &c);
