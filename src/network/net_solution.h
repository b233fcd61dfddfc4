// Internal services of the network solution API.
#pragma once

#include "network/net_problem.h"

// The infeasibility of the current flow; ZLV_ERR_NULL_POINTER (no output), ZLV_ERR_NO_BASIS (no
// run).
int net_get_infeasibility(Environment *env, NetProblem *net, double *infeas);
// Whether a reported solution status is a stop at a limit or by the callback.
int net_stat_is_limit(int status);
