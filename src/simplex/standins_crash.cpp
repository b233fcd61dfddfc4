// Stand-ins for the superbasis builders of a starting basis from the caller's
// values, which later work provides.  Each fails the way the real one reports a
// failure, so that the dispatcher falls back to the crash.
#include "env/env.h"
#include "simplex/common/crash.h"
#include "zolva.h"

namespace {
int not_built(Environment *env, const char *text) {
  if (env && env->results_channel) ZLVmsgstr(env->results_channel, text);
  return kCrashNoBasis;
}
}  // namespace

// Real: builds a basis with primal superbasics from the start's primal values.
__attribute__((weak)) int primal_superbasis(Environment *env, Problem *, int *, int *) {
  return not_built(env, "Primal superbasis not built.\n");
}

// Real: builds a basis with dual superbasics from the start's duals.
__attribute__((weak)) int dual_superbasis(Environment *env, Problem *, int *, int *) {
  return not_built(env, "Dual superbasis not built.\n");
}
