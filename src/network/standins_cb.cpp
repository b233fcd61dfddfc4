// Stand-ins for the network record that the callback information reads.
// Weak, so the real accessors take over once the network optimizer is built.
#include "env/callback.h"

// Real: nonzero when the network's status is 2 to 13 (an optimization ran).
__attribute__((weak)) int net_has_solution(const NetProblem *) { return 0; }

// Real: the network's status, objective sense, two stored objective values,
// infeasibility value and iteration count.
__attribute__((weak)) void net_cb_progress(const NetProblem *, NetProgress *out) {
  *out = NetProgress{};
}
