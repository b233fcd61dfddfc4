// The fixing pass of one iteration of the rounding search (variants 0 to
// 3), between the working structure and the node LP.
#pragma once

#include "search/heuristics/heuristic.h"

struct HeurWork;

// Limit on the fixings of an iteration that no variant reaches.
constexpr int kHeurNoLimit = 2100000000;

// Reads the node LP's solution and runs the variant's fixings on the
// working structure, at most limit of them: *fixed their number,
// *infeasible when a fixing or the objective test over the working bounds
// (against the cutoff) failed.  Nothing happens unless the node LP is
// optimal with a basis.  0 or the negated status of reading the values.
int heur_fixing_pass(HeurCall &c, HeurWork &w, int variant, int limit, double gap, double cutoff,
                     int *fixed, bool *infeasible);
