// Renumbering the nodes for a run and back (see net_order.h).
#include "network/net_order.h"

#include <new>

namespace {

// Index v of the other numbering through map, keeping -1 (none).
int32_t mapped(const std::vector<int32_t> &map, int32_t v) { return v < 0 ? v : map[v]; }

// An artificial tree arc -1-v names its node: renumbered with it.
int32_t mapped_tree_arc(const std::vector<int32_t> &map, int32_t arc) {
  return arc < 0 ? -1 - map[-1 - arc] : arc;
}

void map_arc_ends(NetProblem *net, const std::vector<int32_t> &map) {
  for (int j = 0; j < net->arc_count; ++j) {
    net->arcs[j].tail = map[net->arcs[j].tail];
    net->arcs[j].head = map[net->arcs[j].head];
  }
}

// Moves values[v] to values[map[v]] through the scratch copy.
template <typename T>
void permute(T *values, int n, const std::vector<int32_t> &map, std::vector<T> &copy) {
  copy.assign(values, values + n);
  for (int v = 0; v < n; ++v) values[map[v]] = copy[v];
}

// Moves every node array from index v to map[v], with the node indices they
// hold: node records, potentials, arc ends and root; once the tree is built
// also links, thread, run ends and marks.  Uses o's scratch arrays only.
void move_nodes(NetProblem *net, const std::vector<int32_t> &map, NetRunOrder *o) {
  const int n = net->node_count;
  permute(net->nodes, n, map, o->nodes);
  for (int v = 0; v < n; ++v) {
    NetNode &node = net->nodes[v];
    node.tree_arc = mapped_tree_arc(map, node.tree_arc);
    node.first_child = mapped(map, node.first_child);
    node.next_sibling = mapped(map, node.next_sibling);
    node.prev_sibling = mapped(map, node.prev_sibling);
  }
  permute(net->potential, n, map, o->values);
  map_arc_ends(net, map);
  net->root = mapped(map, net->root);
  if (net->thread && net->tree_space >= n) {
    permute(net->links, n, map, o->links);
    for (int v = 0; v < n; ++v) net->links[v].parent = mapped(map, net->links[v].parent);
    for (int32_t *a : {net->thread, net->rev_thread, net->run_end}) {
      permute(a, n, map, o->ints);
      for (int v = 0; v < n; ++v) a[v] = map[a[v]];
    }
    // o->ints holds n entries after the thread arrays.
    for (int v = 0; v < n; ++v) o->ints[map[v]] = net->marks[v];
    for (int v = 0; v < n; ++v) net->marks[v] = static_cast<uint8_t>(o->ints[v]);
  }
}

}  // namespace

void net_order_apply(NetProblem *net, const std::vector<int> &order, NetRunOrder *o) {
  const int n = net->node_count;
  o->active = false;
  if (static_cast<int>(order.size()) != n || n == 0) return;
  try {
    o->to_run.resize(static_cast<size_t>(n));
    o->to_user.assign(order.begin(), order.end());
    o->nodes.reserve(static_cast<size_t>(n));
    o->links.reserve(static_cast<size_t>(n));
    o->ints.reserve(static_cast<size_t>(n));
    o->values.reserve(static_cast<size_t>(n));
  } catch (const std::bad_alloc &) {
    return;
  }
  for (int k = 0; k < n; ++k) o->to_run[order[k]] = k;
  move_nodes(net, o->to_run, o);
  o->active = true;
}

void net_order_follow_thread(NetProblem *net, NetRunOrder *o) {
  if (!o->active) return;
  const int n = net->node_count;
  // to_run becomes the move from the present numbering to the thread's,
  // to_user the caller's index of each new one.
  std::vector<int32_t> &move = o->to_run;
  int v = net->root;
  for (int k = 0; k < n; ++k, v = net->thread[v]) move[v] = k;
  o->ints.resize(static_cast<size_t>(n));  // within the capacity taken at the start
  for (int u = 0; u < n; ++u) o->ints[move[u]] = o->to_user[u];
  o->to_user.swap(o->ints);
  move_nodes(net, move, o);
  o->suspended = false;
}

void net_order_suspend(NetProblem *net, NetRunOrder *o) {
  if (!o->active || o->suspended) return;
  move_nodes(net, o->to_user, o);
  for (int v = 0; v < net->node_count; ++v) o->to_user[v] = v;
  o->suspended = true;
}

void net_order_undo(NetProblem *net, NetRunOrder *o) {
  if (!o->active) return;
  o->active = false;
  move_nodes(net, o->to_user, o);
}
