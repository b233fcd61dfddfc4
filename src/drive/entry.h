// The LP-method dispatch of ZLVlpopt, and the registration of the optimizer
// entries for the subsystems below them.
#pragma once

// What ZLVlpopt runs for a value of ZLV_PARAM_LP_METHOD.
enum LpMethodRoute {
  LP_ROUTE_NONE = 0,       // out-of-range value: nothing runs, status 0
  LP_ROUTE_DUAL,           // ZLVdualopt
  LP_ROUTE_PRIMAL,         // ZLVprimopt
  LP_ROUTE_NETWORK_HYBRID, // ZLVhybnetopt with the follow-up method letter
  LP_ROUTE_BARRIER_HYBRID, // ZLVhybbaropt with the crossover method
};

// The route for lp_method; *argument receives the method argument passed on
// (the letter 'd' for the network hybrid, 0 for the barrier), else 0.
LpMethodRoute lpopt_route(int lp_method, int *argument);

// Installs the simplex, barrier and network entries in the problem's table of
// optimizers (strong branching and the node recipes run them through it).
void entry_optimizers_register();
