// Stand-ins for the simplex drivers behind the exported optimizer functions.
// Until the drivers are built each behaves like a driver's opening checks
// (1002 for an invalid environment, 1009 reported for an invalid problem) and
// then reports 1292: the optimizer is not available.  They are weak, so the
// real definitions take over once they are built.
#include "env/error.h"
#include "problem/valid.h"
#include "simplex/simplex.h"

namespace {

int unavailable_driver(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = lp_is_valid(lp) ? ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD : ZLV_ERR_NO_PROBLEM;
  error_report(env, &status);
  return status;
}

}  // namespace

// Real: the primal simplex driver.
__attribute__((weak)) int primal_optimize(Environment *env, Problem *lp) {
  return unavailable_driver(env, lp);
}
