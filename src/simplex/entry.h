// Optimizer entry points: the drivers of the neighbouring subsystems that the
// exported optimizer functions forward to, and the LP-method dispatch of
// ZLVlpopt.  The simplex drivers themselves are declared in simplex/simplex.h.
#pragma once

struct Environment;
struct Problem;
struct NetProblem;

// MIP driver behind ZLVmipopt; returns its (reported) status.
int mipopt_body(Environment *env, Problem *lp);
// Barrier driver behind ZLVbaropt (method -1, no crossover) and ZLVhybbaropt
// (0 the crossover of the barrier parameters, -1/'n' none, 1/'p'/'P'/'o'/'O'
// primal, 2/'d'/'D'/'t'/'T' dual; other values refused).
int baropt_driver(Environment *env, Problem *lp, int method);
// Network worker behind ZLVnetopt; *netstat receives the network status.
int net_netopt(Environment *env, Problem *lp, int *netstat);
// Network hybrid behind ZLVhybnetopt: network optimizer on the extracted
// network, then the simplex named by the method letter from its basis.
int net_hybnetopt(Environment *env, Problem *lp, int method);
// Network simplex behind ZLVNETprimopt.
int net_primopt(Environment *env, NetProblem *net);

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
