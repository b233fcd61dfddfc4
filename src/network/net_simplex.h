// The network simplex driver: starting bases, the installation of a basis
// as a spanning tree, the two phases, limits, log and callback.
#pragma once

#include "network/net_problem.h"

// Every node's artificial arc basic (root 0), every arc at a usable bound;
// status 1.
void net_artificial_basis(NetProblem *net);
// Moves the statuses of a given basis to usable ones; false when they do not
// make a basis (then status 0).
bool net_normalize_basis(NetProblem *net);
// Links the tree of the basic arcs and artificial arcs from the root (the
// artificial basis when they do not span every node); 0 or ZLV_ERR_NO_MEMORY.
int net_build_tree(NetProblem *net);
// Flows of the tree for the supplies and the nonbasic arcs at their bounds.
void net_compute_tree_flows(NetProblem *net);
// Installs the basis of status 1 as a tree with its flows: 0, ZLV_ERR_NO_MEMORY,
// ZLV_ERR_SUPPLY_DEMAND_UNBALANCED (supplies do not balance; status 11) or
// -ZLV_ERR_BOUNDS_CONTRADICTORY (contradictory bounds, printed unless the network is quiet; status
// 11).
int net_install_basis(Environment *env, NetProblem *net);
// One run of the simplex on the network: 0, an error, or -ZLV_ERR_BOUNDS_CONTRADICTORY.
int netsimplex_run(Environment *env, NetProblem *net);
