// The node LP steps the rounding search and the dive share: solving the
// node LP, judging a solution (fractional columns, violated SOS sets, the
// user-cut loop at an integral one), offering it to the incumbent store,
// and putting the node LP back to the node's bounds afterwards.
#pragma once

#include <vector>

#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "search/heuristics/heuristic.h"

// The node LP's optimal basis and pricing norms as the heuristic found
// them, put back with the node's bounds afterwards: the last solve then
// starts at the node's optimum instead of wherever the fixings left the
// basis (on mod011 that solve cost as much as the node's own).
struct HeurBasis {
  std::vector<int> cstat, rstat;
  NodeWarmStart *norms = nullptr;
  int rows = -1, cols = -1;
  HeurBasis() = default;
  HeurBasis(const HeurBasis &) = delete;
  HeurBasis &operator=(const HeurBasis &) = delete;
  ~HeurBasis() { warmstart_free(&norms); }
};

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
// Saves the node LP's basis and norms (nothing when it has no basis).
void heur_keep_basis(HeurCall &c, HeurBasis *basis);
// The node LP back at the node: global bounds, the node applied, the saved
// basis and norms when the LP still has their shape, one more solve (whose
// status is not returned).  0 or the error of applying.
int heur_restore(HeurCall &c, HeurBasis *basis);
