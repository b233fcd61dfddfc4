// The node order of a run of the network simplex.
//
// The walks of a pivot (up the two sides of the cycle, along the thread of
// the moved subtree) visit nodes that are neighbours in the tree; with the
// nodes in the caller's order each visit is a cache miss on a large
// network.  A run from the crash start therefore renumbers the nodes in the
// crash tree's preorder, so that a subtree lies in one stretch of every
// node array, and puts the caller's order back when it ends and while the
// user's callback runs (which may read node values or arc ends).  Only node
// indices move: arcs keep their indices.
#pragma once

#include <cstdint>
#include <vector>

#include "network/net_problem.h"

struct NetRunOrder {
  std::vector<int32_t> to_run;   // by the caller's index, the run's
  std::vector<int32_t> to_user;  // by the run's index, the caller's
  std::vector<NetNode> nodes;    // room to move the records back
  std::vector<NetLink> links;
  std::vector<int32_t> ints;
  std::vector<double> values;
  bool active = false;
  bool suspended = false;  // in the caller's order until the next renumbering
};

// Renumbers the nodes so that run node k is order[k] (a permutation of the
// nodes): moves the node records, the potentials and the root, and the
// arcs' ends.  The tree arrays must not be built yet.  Takes every array the
// way back needs first: when one cannot be had nothing changes and the
// order stays inactive.
void net_order_apply(NetProblem *net, const std::vector<int> &order, NetRunOrder *o);
// Renumbers the nodes of a built tree in the order of its thread (a no-op
// unless active): pivots move subtrees to other places of the thread, away
// from the stretch of memory they started in.  Needs no memory.
void net_order_follow_thread(NetProblem *net, NetRunOrder *o);
// Puts the caller's order back for a while (a no-op unless active and not
// yet suspended): the order stays active, the caller's order counting as
// the run's, until net_order_follow_thread renumbers the nodes again.
// Needs no memory.
void net_order_suspend(NetProblem *net, NetRunOrder *o);
// Puts the caller's order back (a no-op unless active): node records, links,
// potentials, marks, thread, run ends, the root and the arcs' ends.  Needs
// no memory.
void net_order_undo(NetProblem *net, NetRunOrder *o);
