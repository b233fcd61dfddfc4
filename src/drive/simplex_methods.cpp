// The two simplex optimizers behind ZLVdualopt and ZLVprimopt: the shared
// driver (presolve, the run on the reduced problem, the mapping back and the
// final run) with the values of each method.  The primal's final run from a
// mapped-back basis prices by devex; when it runs out of memory it is
// repeated once with partial pricing, which needs no row-wise copy of the
// matrix.
#include "drive/simplex_driver.h"
#include "env/env.h"
#include "env/param.h"
#include "problem/invalidate.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/primal/primal_loop.h"

namespace {

// Presolve caller mode and recovery-file method code of the dual simplex.
constexpr int kDualCaller = 2;
// Pricing mode of the final run after a basis was mapped back: steepest
// edge from unit weights, since the mapped-back basis has no saved norms.
constexpr int kDualMappedBackPricing = 4;

int dual_pricing_param(const Environment *env) { return env->general->dual_pricing; }

// Presolve caller mode and recovery-file method code of the primal simplex.
constexpr int kPrimalCaller = 1;
// Pricing of the final run from a mapped-back basis (devex), and of its
// retry after running out of memory (partial pricing for good).
constexpr int kPrimalMappedBackPricing = 1;
constexpr int kMemoryRetryPricing = -1;

int primal_pricing_param(const Environment *env) { return env->general->primal_pricing; }

}  // namespace

int dual_optimize(Environment *env, Problem *lp) {
  static const SimplexMethod kDual{dual_simplex_run, kDualCaller, CHG_DUALOPT,
                                   kDualMappedBackPricing, 0, true, dual_pricing_param};
  return simplex_optimize(env, lp, kDual);
}

int primal_optimize(Environment *env, Problem *lp) {
  static const SimplexMethod kPrimal{primal_simplex_run, kPrimalCaller, CHG_PRIMOPT,
                                     kPrimalMappedBackPricing, kMemoryRetryPricing, false,
                                     primal_pricing_param};
  return simplex_optimize(env, lp, kPrimal);
}
