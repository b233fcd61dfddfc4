// The disjunctive cut generator of the root cut loop: for fractional basic
// integer columns of the root node LP it solves a down and an up variant of
// a copy of the node LP, tightens a bound when a side is empty, and combines
// the two optimal side bases into one cut valid for both sides.
#pragma once

struct SeparatorArgs;

// Separates disjunctive cuts of the solved node LP into the thread's
// new-cut store of the search state's pool, examining at most
// min(a.max_cuts, 100) of the node's candidates.
// *count: cuts added plus columns whose bounds moved.  0, ZLV_ERR_NO_MEMORY, kStatusNodeNoMemory, a
// negated library status, 107/108 (time limit with/without an incumbent)
// or 113/114 (the MIP callback asked to stop).  The time limit, general
// parameter ZLV_PARAM_FAST_FINISH and the optimality tolerance are restored on every way out.
int disjunctive_cuts(const SeparatorArgs &a, int *count);

// Installs the generator in the search's separator table.
void cuts_disjunctive_register();
