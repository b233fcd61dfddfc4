// Gomory mixed-integer cuts from rows of the optimal simplex tableau of the
// root node LP, and the fixing of candidate columns whose branching penalty
// already exceeds the gap to the cutoff.
#pragma once

#include "cuts/gomory_cut.h"

struct Environment;
struct Problem;
struct MipData;
struct SearchState;
struct CutPool;
struct SeparatorArgs;

// What became of the candidates of one call: per GomoryOutcome, and the
// candidates whose bounds moved by their penalties.
struct GomoryTally {
  int outcomes[GOMORY_OUTCOMES];
  int fixed;
};

// Separates cuts from at most a.max_cuts candidates of the node's
// fractional list, best penalty score first, into the thread's new-cut store
// of the search state's pool.  *count the cuts added plus the candidates
// whose bounds moved.  0; ZLV_ERR_NO_MEMORY (memory); kStatusNodeNoMemory (the node's bound list
// cannot grow); the negated status of a failing LP service; 107/108 at the time
// limit and 113/114 when the MIP callback asks to stop (the first of each
// pair with an incumbent).  tally (may be null) adds up the outcomes.
int gomory_separate(const SeparatorArgs &a, int *count, GomoryTally *tally = nullptr);

// Installs gomory_separate in the search's separator table.
void cuts_gomory_register();
