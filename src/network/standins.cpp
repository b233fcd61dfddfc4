// Stand-ins for network routines that are not written yet.
#include "env/env.h"
#include "env/error.h"
#include "network/net_entry.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// The opening checks of a network driver, then 1292 reported: not available.
int unavailable_network(Environment *env, bool handle_ok) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = handle_ok ? ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD : ZLV_ERR_NO_PROBLEM;
  error_report(env, &status);
  return status;
}

}  // namespace

// Real: network optimizer on the network extracted from the LP; sets *netstat.
// Weak, like the one below, so the real one takes over once built.
__attribute__((weak)) int net_netopt(Environment *env, Problem *lp, int *) {
  return unavailable_network(env, lp_is_valid(lp));
}

// Real: network optimizer, then the simplex of the method letter from its basis.
__attribute__((weak)) int net_hybnetopt(Environment *env, Problem *lp, int) {
  return unavailable_network(env, lp_is_valid(lp));
}
