// Building a network problem: adding nodes and arcs, and loading a whole
// network at once.
#pragma once

#include "network/net_problem.h"

// Appends count nodes with the given supplies (null: 0) and names (see
// net_names_for_new).  0, 1003 (negative count), 1001, or a name-array
// error of the data check (negated after its message).
int net_add_nodes(Environment *env, NetProblem *net, int count, const double *supply, char **names);
// Appends count arcs from tail[k] to head[k]; lower bounds (null: 0), upper
// bounds (null: infinite), costs as the caller gives them (null: 0) and
// names.  Node indices beyond the last node add the missing nodes first; a
// negative node index is refused with 1230 naming the entry.  0, 1003, 1004
// (no tail or head list), 1001, or a data-check error.
int net_add_arcs(Environment *env, NetProblem *net, int count, const int *tail, const int *head,
                 const double *lb, const double *ub, const double *cost, char **names);
