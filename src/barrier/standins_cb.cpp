// Stand-in for the barrier record that the callback information reads.
// Weak, so the real accessor takes over once the barrier is built.
#include "env/callback.h"

// Real: copies the objective offset of the barrier problem and the values of
// the iteration record (objectives, infeasibilities, feasibility words,
// iteration count); 1006 when the object lacks either record.  No barrier
// object can exist yet.
__attribute__((weak)) int barrier_cb_progress(const BarrierObject *, BarrierProgress *) {
  return ZLV_ERR_CALLBACK;
}
