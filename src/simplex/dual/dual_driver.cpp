// The dual simplex driver behind ZLVdualopt: the shared simplex driver with
// the dual simplex run, and the run entry that raises the ChangeKind of a
// dual run before the loop.
#include "env/env.h"
#include "env/param.h"
#include "problem/invalidate.h"
#include "simplex/common/simplex_driver.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/simplex.h"

namespace {

// Presolve caller mode and recovery-file method code of the dual simplex.
constexpr int kDualCaller = 2;
// Pricing mode of the final run after a basis was mapped back: steepest
// edge from unit weights, since the mapped-back basis has no saved norms.
constexpr int kMappedBackPricing = 4;

int dual_pricing_param(const Environment *env) { return env->general->dual_pricing; }

}  // namespace

int dual_simplex_run(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                     double start_time, int pricing, double *markowitz, int skip, int *allow) {
  lp_invalidate(env, lp, CHG_DUAL_WORK);
  return dual_simplex_loop(env, lp, start_iterations, start_phase1, start_time, pricing,
                           markowitz, skip, 0, allow);
}

int dual_optimize(Environment *env, Problem *lp) {
  static const SimplexMethod kDual{dual_simplex_run, kDualCaller, CHG_DUALOPT,
                                   kMappedBackPricing, 0, true, dual_pricing_param};
  return simplex_optimize(env, lp, kDual);
}
