// The crash start of the network simplex: a spanning forest of real arcs
// from the cheapest paths into the demand nodes, with artificial arcs to the
// root only at the forest's tops.
//
// From the artificial star every one of the n - 1 artificial arcs has to be
// pivoted out one by one, most of them by degenerate pivots of zero-supply
// nodes, before phase 1 even begins to route the supplies: on the large
// NETGEN networks most of phase 1's iterations were of that kind.  Here the
// demand nodes are the tops, and every other node that can reach one hangs
// on the first arc of its cheapest path to the nearest (a multi-source
// shortest-path search backwards along the arcs, Dijkstra's method).  A node
// is the tail of its tree arc, so a supply flows down the tree toward its
// demand node, and the arcs carrying no flow point toward the root: the
// degenerate arcs of such a tree keep it strongly feasible.  Within a
// component the potentials are the distances to its top, so no arc inside
// a component prices out; only arcs between components with different
// imbalances do, and those pivots move flow.
//
// The flows stay within the bounds: the subtree totals are taken from the
// leaves up, and an arc that cannot carry its subtree's total is dropped,
// its subtree hanging on its own artificial arc instead.  Every infeasibility
// is then on artificial arcs, as in the artificial start, and phase 1 is
// unchanged.  Only arcs at lower bound 0 with a cost of at least 0 take part
// (their flow at the bound is 0, so the supplies of the other nodes do not
// change when they enter the tree, and the search needs costs that are not
// negative).
#include "network/net_crash.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <algorithm>
#include <new>
#include <vector>

#include "network/net_simplex.h"

namespace {

// Arcs into each node that may hang their tail on it, as compressed lists
// by head: the search reads them in order instead of one arc record per
// step.
struct InArc {
  double cost;
  int32_t tail;
  int32_t arc;
};
struct InArcs {
  std::vector<int> begin;
  std::unique_ptr<InArc[]> list;  // left uninitialised until filled
};

bool usable_tree_arc(const NetArc &a) {
  return a.status == NET_ARC_AT_LOWER && a.lb == 0.0 && a.cost >= 0.0 && a.ub > 0.0 &&
         a.tail != a.head;
}

InArcs in_arcs(const NetProblem *net) {
  const int n = net->node_count;
  InArcs g;
  g.begin.assign(static_cast<size_t>(n) + 1, 0);
  for (int j = 0; j < net->arc_count; ++j) {
    const NetArc &a = net->arcs[j];
    if (usable_tree_arc(a)) ++g.begin[static_cast<size_t>(a.head) + 1];
  }
  for (int i = 0; i < n; ++i) g.begin[i + 1] += g.begin[i];
  g.list.reset(new InArc[static_cast<size_t>(g.begin[n])]);
  std::vector<int> fill(g.begin.begin(), g.begin.end() - 1);
  for (int j = 0; j < net->arc_count; ++j) {
    const NetArc &a = net->arcs[j];
    if (usable_tree_arc(a)) g.list[fill[a.head]++] = {a.cost, a.tail, j};
  }
  return g;
}

// Supplies with the nonbasic arcs at their bounds: what each node must send
// through the tree.
std::vector<double> tree_supplies(const NetProblem *net) {
  std::vector<double> b(static_cast<size_t>(net->node_count));
  for (int i = 0; i < net->node_count; ++i) b[i] = net->nodes[i].supply;
  for (int j = 0; j < net->arc_count; ++j) {
    const NetArc &a = net->arcs[j];
    double moved = 0.0;
    if (a.status == NET_ARC_AT_LOWER) moved = a.lb;
    if (a.status == NET_ARC_AT_UPPER || a.status == NET_ARC_FIXED) moved = a.ub;
    b[a.tail] -= moved;
    b[a.head] += moved;
  }
  return b;
}

// The cheapest-path forest into the demand nodes: parent_arc[v] is the
// first arc of v's path (-1 for the demand nodes and the nodes that reach
// none); order lists the reached nodes, each after its parent.
struct Forest {
  std::vector<int> parent_arc, order;
};

// A 4-ary heap of nodes by distance with the place of each node, so that a
// shorter path moves its node up in place instead of adding an entry: the
// heap never holds more than the nodes, and a pop sifts through few levels.
class NodeHeap {
 public:
  explicit NodeHeap(int n) : place_(static_cast<size_t>(n), -1) { heap_.reserve(64); }
  bool empty() const { return heap_.empty(); }
  // Puts v in the heap, or moves it up after its key dropped to key.
  void push_or_lower(int v, double key) {
    int at = place_[v];
    if (at < 0) {
      at = static_cast<int>(heap_.size());
      heap_.push_back({key, v});
    }
    up(at, {key, v});
  }
  int pop() {
    const int top = heap_[0].node;
    place_[top] = -2;  // done
    const Entry last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) down(0, last);
    return top;
  }
  bool done(int v) const { return place_[v] == -2; }

 private:
  struct Entry {
    double key;
    int node;
  };
  void put(int at, Entry e) {
    heap_[static_cast<size_t>(at)] = e;
    place_[e.node] = at;
  }
  void up(int at, Entry e) {
    while (at > 0) {
      const int parent = (at - 1) / 4;
      if (heap_[static_cast<size_t>(parent)].key <= e.key) break;
      put(at, heap_[static_cast<size_t>(parent)]);
      at = parent;
    }
    put(at, e);
  }
  void down(int at, Entry e) {
    const int size = static_cast<int>(heap_.size());
    while (true) {
      const int first = 4 * at + 1;
      if (first >= size) break;
      int best = first;
      const int last = std::min(size, first + 4);
      for (int c = first + 1; c < last; ++c) {
        if (heap_[static_cast<size_t>(c)].key < heap_[static_cast<size_t>(best)].key) best = c;
      }
      if (heap_[static_cast<size_t>(best)].key >= e.key) break;
      put(at, heap_[static_cast<size_t>(best)]);
      at = best;
    }
    put(at, e);
  }
  std::vector<Entry> heap_;
  std::vector<int> place_;  // index in heap_, -1 never pushed, -2 popped
};

// A bucket queue for costs that are small whole numbers (Dial's method):
// the distances of the queued nodes lie within one largest cost of the
// distance last popped, so a ring of largest + 1 buckets, each a list of
// nodes, keeps them in order; a pop only steps to the next full bucket.
class NodeBuckets {
 public:
  NodeBuckets(int n, int largest)
      : first_(static_cast<size_t>(largest) + 1, -1),
        next_(static_cast<size_t>(n)),
        prev_(static_cast<size_t>(n)),
        place_(static_cast<size_t>(n), -1) {}
  bool empty() const { return queued_ == 0; }
  void push_or_lower(int v, double key) {
    if (place_[v] >= 0) {
      unlink(v);
    } else {
      ++queued_;
    }
    const int bucket = static_cast<int>(static_cast<int64_t>(key) % ring());
    place_[v] = bucket;
    prev_[v] = -1;
    next_[v] = first_[bucket];
    if (next_[v] >= 0) prev_[next_[v]] = v;
    first_[bucket] = v;
  }
  int pop() {
    while (first_[current_] < 0) current_ = current_ + 1 == ring() ? 0 : current_ + 1;
    const int v = first_[current_];
    unlink(v);
    place_[v] = -2;
    --queued_;
    return v;
  }
  bool done(int v) const { return place_[v] == -2; }

 private:
  int ring() const { return static_cast<int>(first_.size()); }
  void unlink(int v) {
    if (prev_[v] >= 0) {
      next_[prev_[v]] = next_[v];
    } else {
      first_[place_[v]] = next_[v];
    }
    if (next_[v] >= 0) prev_[next_[v]] = prev_[v];
  }
  std::vector<int> first_, next_, prev_;
  std::vector<int> place_;  // bucket, -1 never pushed, -2 popped
  int queued_ = 0;
  int current_ = 0;
};

// Costs up to this whole number take the bucket queue.
constexpr double kLargestBucketCost = 1 << 16;

// The largest cost of the lists when every cost is a whole number up to
// kLargestBucketCost, else -1.
int whole_largest_cost(const InArcs &g, int count) {
  double largest = 0.0;
  for (int k = 0; k < count; ++k) {
    const double c = g.list[k].cost;
    if (c != std::floor(c) || c > kLargestBucketCost) return -1;
    largest = std::fmax(largest, c);
  }
  return static_cast<int>(largest);
}

// Dijkstra's method from every demand node at once, backwards along the
// arcs, with either queue.
template <typename Queue>
Forest search(const NetProblem *net, const std::vector<double> &b, const InArcs &g, Queue &queue) {
  const int n = net->node_count;
  Forest f;
  f.parent_arc.assign(static_cast<size_t>(n), -1);
  f.order.reserve(static_cast<size_t>(n));
  std::vector<double> dist(static_cast<size_t>(n), HUGE_VAL);
  for (int i = 0; i < n; ++i) {
    if (b[i] < -net->feas_tol) {
      dist[i] = 0.0;
      queue.push_or_lower(i, 0.0);
    }
  }
  while (!queue.empty()) {
    const int v = queue.pop();
    const double d = dist[v];
    f.order.push_back(v);
    for (int k = g.begin[v]; k < g.begin[v + 1]; ++k) {
      const InArc &in = g.list[k];
      const int u = in.tail;
      const double du = d + in.cost;
      if (du >= dist[u] || queue.done(u)) continue;
      dist[u] = du;
      f.parent_arc[u] = in.arc;
      queue.push_or_lower(u, du);
    }
  }
  return f;
}

Forest cheapest_forest(const NetProblem *net, const std::vector<double> &b) {
  const int n = net->node_count;
  const InArcs g = in_arcs(net);
  const int largest = whole_largest_cost(g, g.begin[n]);
  if (largest >= 0) {
    NodeBuckets buckets(n, largest);
    return search(net, b, g, buckets);
  }
  NodeHeap heap(n);
  return search(net, b, g, heap);
}

// Drops, from the leaves up, every forest arc whose subtree total exceeds
// its capacity (its subtree then hangs on its artificial arc).
void drop_overloaded(const NetProblem *net, Forest &f, std::vector<double> &b) {
  for (size_t k = f.order.size(); k-- > 0;) {
    const int v = f.order[k];
    const int j = f.parent_arc[v];
    if (j < 0) continue;
    const NetArc &a = net->arcs[j];
    if (b[v] < a.lb - net->feas_tol || b[v] > a.ub + net->feas_tol) {
      f.parent_arc[v] = -1;
    } else {
      b[a.head] += b[v];
    }
  }
}

// The forest's nodes in preorder, each top (in index order) followed by its
// subtree: children listed by parent, then walked depth first.
std::vector<int> forest_preorder(const NetProblem *net, const Forest &f) {
  const int n = net->node_count;
  std::vector<int> begin(static_cast<size_t>(n) + 1, 0), child(static_cast<size_t>(n));
  auto parent = [&](int v) { return net->arcs[f.parent_arc[v]].head; };
  for (int v = 0; v < n; ++v) {
    if (f.parent_arc[v] >= 0) ++begin[static_cast<size_t>(parent(v)) + 1];
  }
  for (int i = 0; i < n; ++i) begin[i + 1] += begin[i];
  std::vector<int> fill(begin.begin(), begin.end() - 1);
  for (int v = 0; v < n; ++v) {
    if (f.parent_arc[v] >= 0) child[fill[parent(v)]++] = v;
  }
  std::vector<int> order, stack;
  order.reserve(static_cast<size_t>(n));
  for (int top = 0; top < n; ++top) {
    if (f.parent_arc[top] >= 0) continue;
    stack.push_back(top);
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      order.push_back(v);
      for (int k = begin[v + 1]; k-- > begin[v];) stack.push_back(child[k]);
    }
  }
  return order;
}

}  // namespace

void net_crash_basis(NetProblem *net, std::vector<int> *preorder) {
  net_artificial_basis(net);
  if (preorder) preorder->clear();
  if (net->node_count == 0) return;
  try {
    std::vector<double> b = tree_supplies(net);
    Forest f = cheapest_forest(net, b);
    drop_overloaded(net, f, b);
    int root = -1;
    for (int i = 0; i < net->node_count; ++i) {
      const int j = f.parent_arc[i];
      if (j >= 0) {
        net->arcs[j].status = NET_ARC_BASIC;
        net->nodes[i].status = kNetNodeArtificialNonbasic;
      } else if (root < 0) {
        root = i;
      }
    }
    net->root = root;
    if (preorder) *preorder = forest_preorder(net, f);
  } catch (const std::bad_alloc &) {
    // The artificial start needs no memory of its own.
    net_artificial_basis(net);
    if (preorder) preorder->clear();
  }
}
