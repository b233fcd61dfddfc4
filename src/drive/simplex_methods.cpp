// The simplex optimizers behind ZLVdualopt, ZLVprimopt and ZLVhybnetopt:
// the shared driver (presolve, the run on the reduced problem, the mapping
// back and the final run) with the values of each method.  The primal's
// final run from a mapped-back basis prices by devex; when it runs out of
// memory it is repeated once with partial pricing, which needs no row-wise
// copy of the matrix.  The network hybrids start each simplex from the
// basis the network optimizer finds for the LP's embedded network.  Each
// method names the other, which goes on from an end still optimal with
// unscaled infeasibilities.
#include "drive/simplex_driver.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "network/net_lp.h"
#include "network/net_solution.h"
#include "problem/invalidate.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/primal/primal_loop.h"

namespace {

// Presolve caller mode and recovery-file method code of the dual simplex.
constexpr int kDualCaller = 2;
// Pricing mode of the final run after a basis was mapped back: steepest
// edge from unit weights, since the mapped-back basis has no saved norms.
constexpr int kDualMappedBackPricing = 4;

int dual_pricing_param(const Environment *env) { return run_general(env)->dual_pricing; }

// Presolve caller mode and recovery-file method code of the primal simplex.
constexpr int kPrimalCaller = 1;
// Pricing of the final run from a mapped-back basis (devex), and of its
// retry after running out of memory (partial pricing for good).
constexpr int kPrimalMappedBackPricing = 1;
constexpr int kMemoryRetryPricing = -1;

int primal_pricing_param(const Environment *env) { return run_general(env)->primal_pricing; }

// Presolve caller mode of the network hybrids.
constexpr int kNetworkCaller = -1;

// The network optimizer's basis as the start of the simplex.
int network_start(Environment *env, Problem *lp, double spent, int *stopped) {
  int netstat = 0;
  const int status = netopt_on_lp(env, lp, &netstat, spent);
  *stopped = net_stat_is_limit(netstat);
  return status;
}

constexpr SimplexMethod kDual{dual_simplex_run, kDualCaller, CHG_DUALOPT,
                              kDualMappedBackPricing, 0, true, dual_pricing_param,
                              nullptr, primal_simplex_run};
constexpr SimplexMethod kPrimal{primal_simplex_run, kPrimalCaller, CHG_PRIMOPT,
                                kPrimalMappedBackPricing, kMemoryRetryPricing, false,
                                primal_pricing_param, nullptr, dual_simplex_run};
// A start basis or start duals keep the hybrids from presolving.
constexpr SimplexMethod kNetworkDual{dual_simplex_run, kNetworkCaller, CHG_HYBNETOPT,
                                     kDualMappedBackPricing, 0, true, dual_pricing_param,
                                     network_start, primal_simplex_run};
constexpr SimplexMethod kNetworkPrimal{primal_simplex_run, kNetworkCaller, CHG_HYBNETOPT,
                                       kPrimalMappedBackPricing, kMemoryRetryPricing, true,
                                       primal_pricing_param, network_start, dual_simplex_run};
// An unknown method letter: the driver answers ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD after its
// handle checks.
constexpr SimplexMethod kNoMethod{nullptr, kNetworkCaller, CHG_HYBNETOPT, 0, 0, true,
                                  dual_pricing_param};

const SimplexMethod &network_method(int letter) {
  switch (letter) {
    case 1: case 'p': case 'P': case 'o': case 'O':
      return kNetworkPrimal;
    case 2: case 'd': case 'D': case 't': case 'T':
      return kNetworkDual;
    default:
      return kNoMethod;
  }
}

}  // namespace

int dual_optimize(Environment *env, Problem *lp) { return simplex_optimize(env, lp, kDual); }

int primal_optimize(Environment *env, Problem *lp) { return simplex_optimize(env, lp, kPrimal); }

int net_hybnetopt(Environment *env, Problem *lp, int method) {
  return simplex_optimize(env, lp, network_method(method));
}
