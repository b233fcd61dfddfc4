// The exported optimizer functions that run several subsystems: ZLVlpopt,
// which chooses the LP algorithm from ZLV_PARAM_LP_METHOD, the dual and primal
// simplex optimizers (presolve, simplex, mapping back), and the entries of the
// barrier, network and MIP optimizers.  Each forwards its arguments
// unchanged to the driver that owns the work and returns that driver's status
// unchanged: the drivers check the handles, merge pending additions and print
// their own errors, so nothing here prints or reports.  The simplex, barrier
// and network entries are also registered for the code below that solves
// problems.
#include "drive/entry.h"

#include "drive/simplex_driver.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "ipm/driver.h"
#include "network/net_entry.h"
#include "problem/optimizers.h"
#include "search/core/search.h"
#include "simplex/simplex.h"
#include "zolva.h"

LpMethodRoute lpopt_route(int lp_method, int *argument) {
  *argument = 0;
  switch (lp_method) {
    case 0:
    case 2:
      return LP_ROUTE_DUAL;
    case 1:
      return LP_ROUTE_PRIMAL;
    case 3:
      *argument = 'd';  // network optimizer, then the dual simplex from its basis
      return LP_ROUTE_NETWORK_HYBRID;
    case 4:
      return LP_ROUTE_BARRIER_HYBRID;  // crossover chosen by the barrier parameters
    default:
      return LP_ROUTE_NONE;
  }
}

extern "C" {

ZLV_EXPORT int ZLVlpopt(ZLVenv env, ZLVlp lp) {
  // The method is read from the environment, so an invalid one cannot be
  // dispatched; the drivers would answer ZLV_ERR_NO_ENVIRONMENT unprinted as well.
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int argument = 0;
  switch (lpopt_route(run_general(env)->lp_method, &argument)) {
    case LP_ROUTE_DUAL:
      return ZLVdualopt(env, lp);
    case LP_ROUTE_PRIMAL:
      return ZLVprimopt(env, lp);
    case LP_ROUTE_NETWORK_HYBRID:
      return ZLVhybnetopt(env, lp, argument);
    case LP_ROUTE_BARRIER_HYBRID:
      return ZLVhybbaropt(env, lp, argument);
    case LP_ROUTE_NONE:
      break;
  }
  return 0;
}

ZLV_EXPORT int ZLVdualopt(ZLVenv env, ZLVlp lp) { return dual_optimize(env, lp); }

ZLV_EXPORT int ZLVprimopt(ZLVenv env, ZLVlp lp) { return primal_optimize(env, lp); }

ZLV_EXPORT int ZLVhybbaropt(ZLVenv env, ZLVlp lp, int method) {
  return barrier_optimize(env, lp, method);
}

ZLV_EXPORT int ZLVbaropt(ZLVenv env, ZLVlp lp) { return barrier_optimize(env, lp, -1); }

ZLV_EXPORT int ZLVnetopt(ZLVenv env, ZLVlp lp, int *netstat) {
  return net_netopt(env, lp, netstat);
}

ZLV_EXPORT int ZLVhybnetopt(ZLVenv env, ZLVlp lp, int method) {
  return net_hybnetopt(env, lp, method);
}

ZLV_EXPORT int ZLVNETprimopt(ZLVenv env, ZLVnet net) { return net_primopt(env, net); }

ZLV_EXPORT int ZLVmipopt(ZLVenv env, ZLVlp lp) { return mipopt_body(env, lp); }

}  // extern "C"

void entry_optimizers_register() {
  static const LpOptimizers kEntries = {ZLVprimopt, ZLVdualopt, ZLVbaropt, ZLVhybbaropt,
                                        ZLVhybnetopt};
  lp_optimizers_register(&kEntries);
}
