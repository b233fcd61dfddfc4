// The primal simplex driver behind ZLVprimopt: the shared simplex driver with
// the primal simplex run, and the run entry that raises the ChangeKind of a
// primal run before the loop.  The final run from a mapped-back basis prices
// by devex; when it runs out of memory it is repeated once with partial
// pricing, which needs no row-wise copy of the matrix.
#include "env/env.h"
#include "env/param.h"
#include "problem/invalidate.h"
#include "simplex/common/simplex_driver.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/simplex.h"

namespace {

// Presolve caller mode and recovery-file method code of the primal simplex.
constexpr int kPrimalCaller = 1;
// Pricing of the final run from a mapped-back basis (devex), and of its
// retry after running out of memory (partial pricing for good).
constexpr int kMappedBackPricing = 1;
constexpr int kMemoryRetryPricing = -1;

int primal_pricing_param(const Environment *env) { return env->general->primal_pricing; }

}  // namespace

int primal_simplex_run(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                       double start_time, int pricing, double *markowitz, int skip, int *allow) {
  lp_invalidate(env, lp, CHG_PRIMAL_WORK);
  return primal_simplex(env, lp, start_iterations, start_phase1, start_time, pricing, markowitz,
                        skip, 0, allow);
}

int primal_optimize(Environment *env, Problem *lp) {
  static const SimplexMethod kPrimal{primal_simplex_run, kPrimalCaller, CHG_PRIMOPT,
                                     kMappedBackPricing, kMemoryRetryPricing, false,
                                     primal_pricing_param};
  return simplex_optimize(env, lp, kPrimal);
}
