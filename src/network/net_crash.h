// The crash start of the network simplex: the statuses of a basis whose
// tree hangs every node it can on real arcs of cheap paths into the demand
// nodes, artificial arcs left only where no such arc can carry the flow.
#pragma once

#include <vector>

#include "network/net_problem.h"

// Sets the statuses of the crash basis (network status 1, root a node whose
// artificial arc is basic).  Arcs that do not enter the tree take the
// statuses of the artificial start; when memory runs short the artificial
// start itself is left.  preorder (may be null) receives the nodes of the
// crash tree in preorder, each subtree a run of it (empty when the
// artificial start was left).
void net_crash_basis(NetProblem *net, std::vector<int> *preorder);
