// Changes to the nodes and arcs of a network problem that exist: bounds,
// costs, objective sense, supplies and arc ends.  A change that can alter
// the solution sends a solved network back to status 1 (basis given), so
// the next run restarts from its last tree.
#pragma once

#include "network/net_problem.h"

// Sets the objective sense (1 or -1, else ZLV_ERR_BAD_ARGUMENT), negating the stored costs
// when it changes.
int net_change_sense(NetProblem *net, int sense);
// Tests a list of node ('n') or arc ('a') indices against limit: out of
// range always (ZLV_ERR_NODE_INDEX_OUT_RANGE or ZLV_ERR_ARC_INDEX_OUT_RANGE naming the entry,
// negated after its message), and with the data check on also an index listed twice
// (ZLV_ERR_DUPLICATE_ENTRY).
int net_check_index_list(Environment *env, char letter, int limit, int count, const int *list);
