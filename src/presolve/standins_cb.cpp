// Stand-in for the presolve counters that the callback information reads.
// Weak, so the real accessor takes over once presolve is built.
#include "env/callback.h"

// Real: rows removed, columns removed, aggregator substitutions and
// coefficients modified, from the PresolveRecord.  No record exists yet.
__attribute__((weak)) void presolve_cb_counters(const PresolveRecord *, int out[4]) {
  for (int k = 0; k < 4; k++) out[k] = 0;
}
