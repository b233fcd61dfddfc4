// Stand-in for the cut pool's counters that the MIP callback information
// reads: no pool exists yet.  Weak, so the pool's own accessor takes over.
#include "env/callback.h"

// Real: the pool's block of nine cut counters.
__attribute__((weak)) const int *cutpool_counters(const CutPool *) { return nullptr; }

