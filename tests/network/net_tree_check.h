// A full check of the spanning tree the network simplex keeps on a network:
// links, thread, run ends, subtree sizes, tree arcs and their statuses, flow bounds,
// flow conservation and (in phase 2) the potentials.  It recomputes each
// from scratch, so that a fault in the incremental bookkeeping of a pivot
// shows at the pivot that made it, not as a later endless loop.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "network/net_problem.h"
#include "network/net_tree.h"

// The first fault found, or "" for a sound tree.  potentials: also check
// that every tree arc has reduced cost 0 for the stored costs (true for a
// tree left by phase 2).
inline std::string net_tree_fault(const NetProblem *net, bool potentials) {
  const int n = net->node_count;
  const int root = net->root;
  std::ostringstream out;
  if (root < 0 || root >= n) return "root out of range";
  if (net->links[root].parent != -1) return "the root has a parent";
  // Parents and tree arcs.
  int basic_arcs = 0;
  for (int j = 0; j < net->arc_count; ++j) basic_arcs += net->arcs[j].status == NET_ARC_BASIC;
  int tree_arcs = 0;
  for (int v = 0; v < n; ++v) {
    if (v == root) continue;
    const NetNode &node = net->nodes[v];
    const int p = net->links[v].parent;
    if (p < 0 || p >= n || p == v) {
      out << "node " << v << " has parent " << p;
      return out.str();
    }
    if (node.tree_arc < 0) {
      if (node.tree_arc != -1 - v || p != root || node.status != kNetNodeArtificialBasic) {
        out << "node " << v << ": artificial tree arc " << node.tree_arc << " to " << p
            << ", status " << node.status;
        return out.str();
      }
      continue;
    }
    const NetArc &a = net->arcs[node.tree_arc];
    ++tree_arcs;
    const bool joins = (a.tail == v && a.head == p) || (a.head == v && a.tail == p);
    if (!joins || a.status != NET_ARC_BASIC || node.status == kNetNodeArtificialBasic) {
      out << "node " << v << ": tree arc " << node.tree_arc << " does not join it to parent "
          << p << " as a basic arc";
      return out.str();
    }
    const double lb = a.tail == v ? a.lb : -a.ub, ub = a.tail == v ? a.ub : -a.lb;
    const NetLink &link = net->links[v];
    if (link.flow_lb != lb || link.flow_ub != ub) {
      out << "node " << v << ": flow bounds " << link.flow_lb << ", " << link.flow_ub
          << " for its arc's " << lb << ", " << ub;
      return out.str();
    }
  }
  if (tree_arcs != basic_arcs) {
    out << basic_arcs << " basic arcs but " << tree_arcs << " tree arcs";
    return out.str();
  }
  // Child lists agree with the parents.
  int children = 0;
  for (int p = 0; p < n; ++p) {
    int prev = -1;
    for (int c = net->nodes[p].first_child; c >= 0; c = net->nodes[c].next_sibling) {
      if (++children > n || net->links[c].parent != p || net->nodes[c].prev_sibling != prev) {
        out << "child list of node " << p << " broken at " << c;
        return out.str();
      }
      prev = c;
    }
  }
  if (children != n - 1) {
    out << children << " children listed for " << n << " nodes";
    return out.str();
  }
  // The thread: a cycle through every node from the root, rev_thread its
  // inverse, every node after its parent and inside its parent's run.
  std::vector<int> pos(static_cast<size_t>(n), -1);
  int v = root;
  for (int k = 0; k < n; ++k) {
    if (v < 0 || v >= n || pos[v] >= 0) {
      out << "thread revisits or leaves the nodes at step " << k;
      return out.str();
    }
    pos[v] = k;
    const int next = net->thread[v];
    if (next < 0 || next >= n || net->rev_thread[next] != v) {
      out << "rev_thread does not invert the thread at " << v;
      return out.str();
    }
    v = next;
  }
  if (v != root) return "the thread does not return to the root";
  // Subtree sizes from the parents, deepest nodes first (reverse preorder).
  std::vector<int> order(static_cast<size_t>(n));
  for (int u = 0; u < n; ++u) order[pos[u]] = u;
  std::vector<int> size(static_cast<size_t>(n), 1);
  for (int k = n - 1; k > 0; --k) size[net->links[order[k]].parent] += size[order[k]];
  for (int u = 0; u < n; ++u) {
    if (net->links[u].descendants != size[u] - 1) {
      out << "node " << u << " counts " << net->links[u].descendants << " descendants, has "
          << size[u] - 1;
      return out.str();
    }
    if (net->run_end[u] != order[pos[u] + size[u] - 1]) {
      out << "node " << u << " has run end " << net->run_end[u] << ", its run ends at "
          << order[pos[u] + size[u] - 1];
      return out.str();
    }
    if (u == root) continue;
    const int p = net->links[u].parent;
    if (pos[u] <= pos[p] || pos[u] > pos[p] + size[p] - 1) {
      out << "node " << u << " lies outside its parent's run of the thread";
      return out.str();
    }
  }
  // Conservation: arc flows (tree flows and bounds) and artificial flows
  // balance every supply.
  std::vector<double> balance(static_cast<size_t>(n), 0.0);
  double scale = 1.0;
  for (int j = 0; j < net->arc_count; ++j) {
    const NetArc &a = net->arcs[j];
    const double x = net_arc_flow(net, j);
    balance[a.tail] += x;
    balance[a.head] -= x;
    scale = std::fmax(scale, std::fabs(x));
  }
  for (int u = 0; u < n; ++u) {
    if (u != root && net->nodes[u].tree_arc < 0) {
      balance[u] += net->links[u].flow;
      balance[root] -= net->links[u].flow;
    }
  }
  for (int u = 0; u < n; ++u) {
    if (std::fabs(balance[u] - net->nodes[u].supply) > 1e-9 * scale) {
      out << "node " << u << " sends " << balance[u] << " for supply " << net->nodes[u].supply;
      return out.str();
    }
  }
  if (!potentials) return "";
  for (int u = 0; u < n; ++u) {
    if (u == root) continue;
    const NetNode &node = net->nodes[u];
    const double dj = node.tree_arc < 0
                          ? net->potential[root] - net->potential[u]
                          : net_reduced_cost(net, node.tree_arc);
    if (std::fabs(dj) > 1e-9 * (1.0 + std::fabs(net->potential[u]))) {
      out << "tree arc of node " << u << " has reduced cost " << dj;
      return out.str();
    }
  }
  return "";
}
