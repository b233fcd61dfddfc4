// The network optimizer on LP problems: the network simplex on the network
// found in an LP, and a network problem copied into an LP.
#pragma once

#include "network/net_problem.h"

struct Problem;

// Extracts the LP's network (without names), solves it by the network
// simplex with the LP's start basis when it has one, and installs the
// network's basis as the LP's start.  The time limit is lowered by
// spent_seconds (not below 0) for the run and restored on return.
// *netstat receives the network's solution status, 0 when no network run
// finished with its basis installed (also when the LP has no network row).
// 0 or the status of the extraction, the network run or the installation.
int netopt_on_lp(Environment *env, Problem *lp, int *netstat, double spent_seconds);

// Fills the LP with the network: a column per arc (+1 in its tail's row,
// -1 in its head's), an equality row per node with its supply as
// right-hand side, the network's names when it has them, and its name.
int net_copy_to_lp(Environment *env, NetProblem *net, Problem *lp);
