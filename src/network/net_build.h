// Building a network problem: adding nodes and arcs, and loading a whole
// network at once.
#pragma once

#include "network/net_problem.h"

// Appends count nodes with the given supplies (null: 0) and names (see
// net_names_for_new).  0, ZLV_ERR_BAD_ARGUMENT (negative count), ZLV_ERR_NO_MEMORY, or a name-array
// error of the data check (negated after its message).
int net_add_nodes(Environment *env, NetProblem *net, int count, const double *supply, char **names);
// Appends count arcs from tail[k] to head[k]; lower bounds (null: 0), upper
// bounds (null: infinite), costs as the caller gives them (null: 0) and
// names.  Node indices beyond the last node add the missing nodes first; a
// negative node index is refused with ZLV_ERR_NODE_INDEX_OUT_RANGE naming the entry.  0,
// ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_NULL_POINTER (no tail or head list), ZLV_ERR_NO_MEMORY, or a
// data-check error.
int net_add_arcs(Environment *env, NetProblem *net, int count, const int *tail, const int *head,
                 const double *lb, const double *ub, const double *cost, char **names);
