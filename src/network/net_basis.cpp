// Starting bases of the network simplex: the artificial basis, the
// normalisation of a given or kept basis, the tree built from it and the
// tree flows, and the installation that puts them together.
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "env/channel.h"
#include "env/error.h"
#include "env/mem.h"
#include "network/net_names.h"
#include "network/net_simplex.h"
#include "network/net_tree.h"

namespace {

// Bounds at or beyond this magnitude count as infinite for the artificial basis.
constexpr double kStartInfinity = 1e17;

bool infinite(double bound) { return std::fabs(bound) >= kNetInfinity; }

// A usable nonbasic status for an arc that is not basic.
int usable_status(const NetArc &a) {
  const bool lb_inf = infinite(a.lb);
  const bool ub_inf = infinite(a.ub);
  if (a.lb == a.ub) return NET_ARC_FIXED;
  // The bound the arc should sit at when its status names none usable.
  auto by_cost = [&] {
    if (ub_inf) return lb_inf ? NET_ARC_FREE_ZERO : NET_ARC_AT_LOWER;
    return !lb_inf && a.cost >= 0 ? NET_ARC_AT_LOWER : NET_ARC_AT_UPPER;
  };
  switch (a.status) {
    case NET_ARC_AT_LOWER:
      if (lb_inf) return ub_inf ? NET_ARC_FREE_ZERO : NET_ARC_AT_UPPER;
      return NET_ARC_AT_LOWER;
    case NET_ARC_AT_UPPER:
      if (ub_inf) return lb_inf ? NET_ARC_FREE_ZERO : NET_ARC_AT_LOWER;
      return NET_ARC_AT_UPPER;
    default:
      return by_cost();
  }
}

void clear_tree_links(NetProblem *net) {
  for (int i = 0; i < net->node_count; ++i) {
    NetNode &n = net->nodes[i];
    n.first_child = n.next_sibling = n.prev_sibling = -1;
    net->links[i] = {-1, 0, 0.0, 0.0, 0.0};
  }
}

// Adjacency lists of the basis: per node first its artificial arcs (the
// root's list holds those of every other basic node), then its basic arcs
// in index order.  Entries are (neighbour, tree arc code).
struct Adjacency {
  std::vector<int> begin, neighbour, arc;
};

Adjacency basis_adjacency(const NetProblem *net) {
  const int n = net->node_count;
  const int root = net->root;
  Adjacency g;
  g.begin.assign(static_cast<size_t>(n) + 1, 0);
  auto artificial = [&](int i) {
    return i != root && net->nodes[i].status == kNetNodeArtificialBasic;
  };
  for (int i = 0; i < n; ++i) {
    if (artificial(i)) {
      ++g.begin[static_cast<size_t>(i) + 1];
      ++g.begin[static_cast<size_t>(root) + 1];
    }
  }
  for (int j = 0; j < net->arc_count; ++j) {
    if (net->arcs[j].status != NET_ARC_BASIC) continue;
    ++g.begin[static_cast<size_t>(net->arcs[j].head) + 1];
    ++g.begin[static_cast<size_t>(net->arcs[j].tail) + 1];
  }
  for (int i = 0; i < n; ++i) g.begin[i + 1] += g.begin[i];
  g.neighbour.resize(static_cast<size_t>(g.begin[n]));
  g.arc.resize(static_cast<size_t>(g.begin[n]));
  std::vector<int> fill(g.begin.begin(), g.begin.end() - 1);
  auto put = [&](int at, int other, int code) {
    g.neighbour[fill[at]] = other;
    g.arc[fill[at]++] = code;
  };
  for (int i = 0; i < n; ++i) {
    if (!artificial(i)) continue;
    put(root, i, -1 - i);
    put(i, root, -1 - i);
  }
  for (int j = 0; j < net->arc_count; ++j) {
    const NetArc &a = net->arcs[j];
    if (a.status != NET_ARC_BASIC) continue;
    put(a.head, a.tail, j);
    put(a.tail, a.head, j);
  }
  return g;
}

// Depth-first walk from the root: a node, when first visited, takes every
// neighbour not yet reached as a child (in front of its child list); a node
// is finished when its children are, and adds its count to its parent's.
// Returns the number of nodes reached.
int link_tree(NetProblem *net, const Adjacency &g) {
  std::vector<char> reached(static_cast<size_t>(net->node_count), 0);
  const int root = net->root;
  reached[root] = 1;
  net->nodes[root].tree_arc = -1 - root;
  int count = 1;
  int v = root;
  while (v >= 0) {
    for (int k = g.begin[v]; k < g.begin[v + 1]; ++k) {
      const int u = g.neighbour[k];
      if (reached[u]) continue;
      reached[u] = 1;
      ++count;
      NetNode &c = net->nodes[u];
      net->links[u] = {v, 0, 0.0, 0.0, 0.0};
      c.tree_arc = g.arc[k];
      c.prev_sibling = -1;
      c.next_sibling = net->nodes[v].first_child;
      if (c.next_sibling >= 0) net->nodes[c.next_sibling].prev_sibling = u;
      net->nodes[v].first_child = u;
    }
    if (net->nodes[v].first_child >= 0) {
      v = net->nodes[v].first_child;
      continue;
    }
    // v is a leaf: finish it and every ancestor whose last child it ends.
    while (true) {
      if (v == root) {
        v = -1;
        break;
      }
      const int p = net->links[v].parent;
      net->links[p].descendants += net->links[v].descendants + 1;
      if (net->nodes[v].next_sibling >= 0) {
        v = net->nodes[v].next_sibling;
        break;
      }
      v = p;
    }
  }
  return count;
}

// Room for the thread and the pivot's work arrays; 0 or ZLV_ERR_NO_MEMORY.
int reserve_thread(NetProblem *net) {
  const int n = net->node_count;
  if (net->tree_space >= n && net->thread) return 0;
  mem_free(net->links_block);
  net->links = nullptr;
  mem_free(net->marks);
  mem_free(net->thread);
  mem_free(net->rev_thread);
  mem_free(net->run_end);
  mem_free(net->scratch);
  net->tree_space = 0;
  // 64 bytes more, so that the links can start at a cache line.
  net->links_block = mem_alloc_n<char>(static_cast<size_t>(n) * sizeof(NetLink) + 64);
  const uintptr_t start = (reinterpret_cast<uintptr_t>(net->links_block) + 63) & ~uintptr_t{63};
  net->links = reinterpret_cast<NetLink *>(start);
  net->marks = mem_alloc_n<uint8_t>(static_cast<size_t>(n));
  net->thread = mem_alloc_n<int32_t>(static_cast<size_t>(n));
  net->rev_thread = mem_alloc_n<int32_t>(static_cast<size_t>(n));
  net->run_end = mem_alloc_n<int32_t>(static_cast<size_t>(n));
  net->scratch = mem_alloc_n<int32_t>(4 * static_cast<size_t>(n));
  if (!net->links_block || !net->marks || !net->thread || !net->rev_thread || !net->run_end ||
      !net->scratch) {
    return ZLV_ERR_NO_MEMORY;
  }
  net->tree_space = n;
  return 0;
}

// The preorder of the linked tree by its child lists, as the thread.
void thread_tree(NetProblem *net) {
  const int root = net->root;
  int prev = root;
  int v = root;
  while (true) {
    if (net->nodes[v].first_child >= 0) {
      v = net->nodes[v].first_child;
    } else {
      while (v != root && net->nodes[v].next_sibling < 0) v = net->links[v].parent;
      if (v == root) break;
      v = net->nodes[v].next_sibling;
    }
    net->thread[prev] = v;
    net->rev_thread[v] = prev;
    prev = v;
  }
  net->thread[prev] = root;
  net->rev_thread[root] = prev;
  // Run ends from the preorder: the run of v ends descendants(v) places
  // after v.
  int *order = net->scratch;
  v = root;
  for (int k = 0; k < net->node_count; ++k, v = net->thread[v]) order[k] = v;
  for (int k = 0; k < net->node_count; ++k) {
    net->run_end[order[k]] = order[k + net->links[order[k]].descendants];
  }
}

// Links the tree of the basis (the artificial basis when the basis does
// not span every node); 0 or ZLV_ERR_NO_MEMORY.
int link_basis_tree(NetProblem *net) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    clear_tree_links(net);
    Adjacency g;
    try {
      g = basis_adjacency(net);
    } catch (const std::bad_alloc &) {
      return ZLV_ERR_NO_MEMORY;
    }
    int reached = 0;
    try {
      reached = link_tree(net, g);
    } catch (const std::bad_alloc &) {
      return ZLV_ERR_NO_MEMORY;
    }
    if (reached == net->node_count) return 0;
    net_artificial_basis(net);
  }
  return 0;
}

}  // namespace

void net_artificial_basis(NetProblem *net) {
  for (int i = 0; i < net->node_count; ++i) net->nodes[i].status = kNetNodeArtificialBasic;
  net->root = 0;
  net->status = NET_BASIS_GIVEN;
  const double t = net->feas_tol;
  for (int j = 0; j < net->arc_count; ++j) {
    NetArc &a = net->arcs[j];
    if (std::fabs(a.ub - a.lb) < t) {
      a.status = NET_ARC_FIXED;
    } else if (a.lb > -kStartInfinity && (a.cost >= 0 || a.ub > kStartInfinity)) {
      a.status = NET_ARC_AT_LOWER;
    } else if (a.ub >= kStartInfinity) {
      a.status = NET_ARC_FREE_ZERO;
    } else if (a.lb >= -kStartInfinity && a.cost > 0) {
      a.status = NET_ARC_FREE_ZERO;
    } else {
      a.status = NET_ARC_AT_UPPER;
    }
  }
}

bool net_normalize_basis(NetProblem *net) {
  int root = net->root;
  int basic = 0;
  for (int i = 0; i < net->node_count; ++i) {
    NetNode &n = net->nodes[i];
    if (n.status == kNetNodeArtificialBasic) {
      ++basic;
      // The first basic node roots a basis the caller gave; its artificial
      // arc stays counted as basic, so the root remains usable when the
      // basis is kept for a later run.
      if (root < 0) root = i;
    } else if (i == root) {
      net->status = NET_NO_BASIS;
      return false;
    } else {
      n.status = kNetNodeArtificialNonbasic;
    }
  }
  if (root < 0) {
    net->status = NET_NO_BASIS;
    return false;
  }
  net->root = root;
  for (int j = 0; j < net->arc_count; ++j) {
    NetArc &a = net->arcs[j];
    if (a.status == NET_ARC_BASIC) {
      ++basic;
    } else {
      a.status = usable_status(a);
    }
  }
  if (basic != net->node_count) {
    net->status = NET_NO_BASIS;
    return false;
  }
  if (net->status == NET_NO_BASIS) net->status = NET_BASIS_GIVEN;
  return true;
}

int net_build_tree(NetProblem *net) {
  const int st = reserve_thread(net);
  if (st != 0) return st;
  const int built = link_basis_tree(net);
  if (built == 0) thread_tree(net);
  return built;
}

void net_compute_tree_flows(NetProblem *net) {
  net->marked_count = 0;
  for (int i = 0; i < net->node_count; ++i) {
    net->links[i].flow = net->nodes[i].supply;
    net->marks[i] = 0;
  }
  for (int j = 0; j < net->arc_count; ++j) {
    const NetArc &a = net->arcs[j];
    double moved = 0.0;
    if (a.status == NET_ARC_AT_LOWER) moved = a.lb;
    if (a.status == NET_ARC_AT_UPPER || a.status == NET_ARC_FIXED) moved = a.ub;
    net->links[a.tail].flow -= moved;
    net->links[a.head].flow += moved;
  }
  // Children before parents: each node passes its flow on to its parent.
  const int root = net->root;
  int v = root;
  while (net->nodes[v].first_child >= 0) v = net->nodes[v].first_child;
  while (v != root) {
    const int p = net->links[v].parent;
    net->links[p].flow += net->links[v].flow;
    if (net->nodes[v].next_sibling >= 0) {
      v = net->nodes[v].next_sibling;
      while (net->nodes[v].first_child >= 0) v = net->nodes[v].first_child;
    } else {
      v = p;
    }
  }
}

int net_install_basis(Environment *env, NetProblem *net) {
  int contradictory = -1;
  for (int j = 0; j < net->arc_count; ++j) {
    if (net->arcs[j].lb - net->feas_tol > net->arcs[j].ub) contradictory = j;
  }
  if (!net_normalize_basis(net)) net_artificial_basis(net);
  const int st = net_build_tree(net);
  if (st != 0) return st;
  net_compute_tree_flows(net);
  int result = 0;
  if (std::fabs(net->links[net->root].flow) > net->feas_tol) {
    net->status = NET_INFEASIBLE;
    result = ZLV_ERR_SUPPLY_DEMAND_UNBALANCED;
  } else {
    net->status = NET_PHASE1;
  }
  if (contradictory >= 0) {
    net->status = NET_INFEASIBLE;
    if (!net->quiet) {
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_BOUNDS_CONTRADICTORY),
             net_arc_name(net, contradictory));
    }
    result = -ZLV_ERR_BOUNDS_CONTRADICTORY;
  }
  return result;
}
