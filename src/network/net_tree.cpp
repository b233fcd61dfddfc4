// The spanning-tree basis: potentials of both phases, tree feasibility, the
// ratio test along the cycle an entering arc closes, the pivot that re-hangs
// the tree, objective values and phase-1 cost scaling.
#include "network/net_tree.h"

#include <cmath>

#include "env/mem.h"

namespace {

bool is_tail(const NetProblem *net, int v, int arc) { return net->arcs[arc].tail == v; }

// The value the ratio test examines for node v's tree arc: how far the flow
// may change before it meets a bound (or a breakpoint of a marked arc).
// Flows toward the parent grow on the arrival side and shrink on the other.
// The bounds of the node's flow are those of the arc flow, seen from the
// node's side of the arc.
double breakpoint(const NetLink &n, bool marked, bool arrival_side) {
  if (marked) return arrival_side ? n.flow_lb - n.flow : n.flow - n.flow_ub;
  return arrival_side ? n.flow_ub - n.flow : n.flow - n.flow_lb;
}

// flow_lb and flow_ub of node v from its tree arc.
void set_flow_bounds(NetProblem *net, int v) {
  NetLink &n = net->links[v];
  const int tree_arc = net->nodes[v].tree_arc;
  if (tree_arc < 0) {
    n.flow_lb = n.flow_ub = 0.0;
    return;
  }
  const NetArc &a = net->arcs[tree_arc];
  const bool tail = a.tail == v;
  n.flow_lb = tail ? a.lb : -a.ub;
  n.flow_ub = tail ? a.ub : -a.lb;
}

// Adds flow to the flow of every node from v up to, not including, stop.
void add_path_flow(NetProblem *net, int v, int stop, double flow) {
  for (; v != stop; v = net->links[v].parent) net->links[v].flow += flow;
}

// Adds count to the descendants of every node from v up to, not including,
// stop.
void add_path_count(NetProblem *net, int v, int stop, int count) {
  for (; v != stop; v = net->links[v].parent) net->links[v].descendants += count;
}

void unlink_child(NetProblem *net, int v) {
  NetNode &n = net->nodes[v];
  const int parent = net->links[v].parent;
  if (n.prev_sibling >= 0) {
    net->nodes[n.prev_sibling].next_sibling = n.next_sibling;
  } else if (parent >= 0) {
    net->nodes[parent].first_child = n.next_sibling;
  }
  if (n.next_sibling >= 0) net->nodes[n.next_sibling].prev_sibling = n.prev_sibling;
  net->links[v].parent = n.next_sibling = n.prev_sibling = -1;
}

void link_first_child(NetProblem *net, int v, int parent) {
  NetNode &n = net->nodes[v];
  NetNode &p = net->nodes[parent];
  net->links[v].parent = parent;
  n.prev_sibling = -1;
  n.next_sibling = p.first_child;
  if (p.first_child >= 0) net->nodes[p.first_child].prev_sibling = v;
  p.first_child = v;
}

// The status an arc takes when it leaves the basis at the bound its flow reached.
int leaving_arc_status(const NetArc &a, double x, double tol) {
  if (std::fabs(x - a.ub) > tol) return NET_ARC_AT_LOWER;
  if (std::fabs(a.ub - a.lb) > tol) return NET_ARC_AT_UPPER;
  return NET_ARC_FIXED;
}

// Flow of the entering arc after the step.
double entering_flow(const NetArc &e, double step, bool increasing) {
  if (e.status == NET_ARC_AT_UPPER) return e.ub - step;
  if (e.status == NET_ARC_AT_LOWER) return e.lb + step;
  return increasing ? step : -step;
}

// Reverses the tree path from q up to the leaving node and hangs it under
// r, q joined by the entering arc e with flow ex.
void rehang(NetProblem *net, int e, double ex, int q, int r, int leaving) {
  const int w = net->links[leaving].descendants;
  int v = q;
  int new_parent = r;
  int carried_arc = e;
  double carried_flow = net->arcs[e].tail == q ? ex : -ex;
  int carried_mark = 0;
  int carried_desc = w;
  while (true) {
    NetNode &n = net->nodes[v];
    const int old_parent = net->links[v].parent;
    const int old_arc = n.tree_arc;
    const double old_flow = net->links[v].flow;
    const int old_mark = net->marks[v];
    const int old_desc = net->links[v].descendants;
    unlink_child(net, v);
    link_first_child(net, v, new_parent);
    n.tree_arc = carried_arc;
    set_flow_bounds(net, v);
    net->links[v].flow = carried_flow;
    net->marks[v] = static_cast<uint8_t>(carried_mark);
    net->links[v].descendants = carried_desc;
    if (v == leaving) break;
    carried_arc = old_arc;
    carried_flow = -old_flow;
    carried_mark = old_mark;
    carried_desc = w - old_desc - 1;
    new_parent = v;
    v = old_parent;
  }
}

// Threads the subtree of the leaving node in its new preorder right after
// other, and keeps the run ends.  path holds q, its old parent, ..., the
// leaving node (path_length nodes).  Before the pivot, path node v_i held
// the run from v_i to run_end(v_i); after it, v_i hangs under v_(i-1) and
// keeps its other children, so the new preorder is the old run of q, then
// for each further v_i: v_i itself, the part of its old run before the run
// of v_(i-1), and the part after it.  Each piece is a run of the old thread
// whose inner links stay: only the links where the pieces meet are
// rewritten, so the work follows the path, not the subtree.  Every old link
// a piece needs is read before the emitted pieces overwrite it.
void rethread(NetProblem *net, const int *path, int path_length, int other) {
  int *thread = net->thread, *rev = net->rev_thread, *end = net->run_end;
  const int leaving = path[path_length - 1];
  const int old_end = end[leaving];
  const int before = rev[leaving];
  const int after = thread[old_end];
  const int old_parent = net->links[leaving].parent;
  thread[before] = after;
  rev[after] = before;
  const int next = thread[other];
  int prev = other;
  auto emit = [&](int first, int last) {
    thread[prev] = first;
    rev[first] = prev;
    prev = last;
  };
  int below = path[0];
  int below_before = rev[below];
  int below_end = end[below];
  int below_after = thread[below_end];
  emit(below, below_end);
  for (int i = 1; i < path_length; ++i) {
    const int v = path[i];
    const int v_next = thread[v];
    const int v_before = rev[v];
    const int v_end = end[v];
    const int v_after = v_end == below_end ? below_after : thread[v_end];
    emit(v, v);
    if (v_next != below) emit(v_next, below_before);
    if (v_end != below_end) emit(below_after, v_end);
    below = v;
    below_before = v_before;
    below_end = v_end;
    below_after = v_after;
  }
  thread[prev] = next;
  rev[next] = prev;
  // Run ends: every path node's new run ends where the moved block does;
  // the old ancestors whose run ended with the block now end before it,
  // and when other was a leaf its run and those ending with it take the
  // block on.
  const int new_end = prev;
  for (int i = 0; i < path_length; ++i) end[path[i]] = new_end;
  for (int u = old_parent; u >= 0 && end[u] == old_end; u = net->links[u].parent) end[u] = before;
  for (int u = other; u >= 0 && end[u] == other; u = net->links[u].parent) end[u] = new_end;
}

// One step of a walk over the thread segment from u to v from both ends:
// adds delta to both ends' potentials and moves them inward; false once
// the ends met.
inline bool shift_ends(double *pi, const int *thread, const int *rev, int &u, int &v,
                       double delta) {
  pi[u] += delta;
  if (u == v) return false;
  pi[v] += delta;
  u = thread[u];
  if (u == v) return false;
  v = rev[v];
  return true;
}

// Adds delta to the potentials of the thread segments from a to a_last and
// from b to b_last (b -1: none).  Such a walk waits on one thread link after
// another, so both segments are walked from both ends at once: up to four
// independent chains of loads instead of one.
void shift_segments(NetProblem *net, int a, int a_last, int b, int b_last, double delta) {
  double *pi = net->potential;
  const int *thread = net->thread, *rev = net->rev_thread;
  bool a_on = true, b_on = b >= 0;
  while (a_on || b_on) {
    if (a_on) a_on = shift_ends(pi, thread, rev, a, a_last, delta);
    if (b_on) b_on = shift_ends(pi, thread, rev, b, b_last, delta);
  }
}

// A node of v's run (size nodes, v at position 0) whose position lies
// between a quarter and three quarters of the run, or -1 when none was
// found within a few steps: the start of a child's run, found by going
// down into the child whose run spans the middle.
int middle_of_run(const NetProblem *net, int v, int size) {
  const int low = size / 4, high = size - size / 4;
  int x = v, pos = 0;
  for (int steps = 0; steps < 64;) {
    int c = net->thread[x];
    int cpos = pos + 1;
    while (true) {
      if (cpos >= low) return cpos <= high ? c : -1;
      const int csize = net->links[c].descendants + 1;
      if (cpos + csize > high) break;  // c's run spans the middle: go down
      cpos += csize;
      c = net->thread[net->run_end[c]];
      if (++steps >= 64) return -1;
    }
    x = c;
    pos = cpos;
    ++steps;
  }
  return -1;
}

// Adds delta to the potentials of v's subtree (size nodes); when the
// subtree holds more than half of the nodes, subtracts delta from every
// other node instead.  Only differences of potentials count, so both keep
// every reduced cost; the second leaves the root off 0, which
// net_normalize_potentials restores at the end of a run.  The other nodes
// are the thread from the root to the node before v and from the node
// after v's run to the last.
void shift_run(NetProblem *net, int v, int size, double delta) {
  const int end = net->run_end[v];
  if (2 * size <= net->node_count) {
    const int middle = size >= 64 ? middle_of_run(net, v, size) : -1;
    if (middle < 0) {
      shift_segments(net, v, end, -1, -1, delta);
    } else {
      shift_segments(net, v, net->rev_thread[middle], middle, end, delta);
    }
    return;
  }
  const int root = net->root, after = net->thread[end];
  shift_segments(net, root, net->rev_thread[v], after == root ? -1 : after,
                 net->rev_thread[root], -delta);
}

}  // namespace

double net_tree_arc_flow(const NetProblem *net, int v) {
  const NetNode &n = net->nodes[v];
  const double flow = net->links[v].flow;
  if (n.tree_arc < 0) return flow;
  return is_tail(net, v, n.tree_arc) ? flow : -flow;
}

void net_tree_flow_bounds(NetProblem *net) {
  for (int v = 0; v < net->node_count; ++v) {
    if (v != net->root) set_flow_bounds(net, v);
  }
}

void net_phase2_potentials(NetProblem *net) {
  const int root = net->root;
  net->potential[root] = 0.0;
  for (int v = net->thread[root]; v != root; v = net->thread[v]) {
    NetNode &n = net->nodes[v];
    const double p = net->potential[net->links[v].parent];
    if (n.tree_arc < 0) {
      net->potential[v] = p;
    } else {
      const double cost = net->arcs[n.tree_arc].cost;
      net->potential[v] = is_tail(net, v, n.tree_arc) ? p + cost : p - cost;
    }
  }
}

void net_phase1_potential(NetProblem *net, int v) {
  const NetNode &n = net->nodes[v];
  NetLink &link = net->links[v];
  const double p = net->potential[link.parent];
  if (n.tree_arc < 0) {
    // The artificial arc leaves v toward the root: v is its tail.  At zero
    // flow it is within its bounds and carries no penalty.
    const double flow = link.flow;
    net->marks[v] = flow != 0.0;
    net->potential[v] =
        flow > 0.0 ? p + kNetPhase1Penalty : flow < 0.0 ? p - kNetPhase1Penalty : p;
    return;
  }
  const NetArc &a = net->arcs[n.tree_arc];
  const bool tail = is_tail(net, v, n.tree_arc);
  const double base = tail ? p + a.cost : p - a.cost;
  const double x = net_tree_arc_flow(net, v);
  double penalty = 0.0;
  if (x > a.ub + net->feas_tol) penalty = kNetPhase1Penalty;
  if (x < a.lb - net->feas_tol) penalty = -kNetPhase1Penalty;
  net->marks[v] = penalty != 0.0;
  net->potential[v] = tail ? base + penalty : base - penalty;
}

void net_phase1_potentials(NetProblem *net, int v) {
  const int top = v < 0 ? net->root : v;
  net->marked_count = 0;
  net->marks[top] = 0;
  if (top == net->root) {
    net->potential[top] = 0.0;
  } else {
    net_phase1_potential(net, top);
    net->marked_count += net->marks[top];
  }
  net_for_subtree(net, top, [net, top](int u) {
    if (u == top) return;
    net_phase1_potential(net, u);
    net->marked_count += net->marks[u];
  });
}

void net_check_tree_feasible(NetProblem *net) {
  if (!net_has_solution(net)) return;
  net->status = NET_PHASE2;
  const double t = net->feas_tol;
  for (int v = 0; v < net->node_count; ++v) {
    const NetNode &n = net->nodes[v];
    if (v == net->root) continue;
    bool bad;
    if (n.tree_arc < 0) {
      bad = std::fabs(net->links[v].flow) >= t;
    } else {
      const NetArc &a = net->arcs[n.tree_arc];
      const double x = net_tree_arc_flow(net, v);
      bad = x < a.lb - t || x > a.ub + t;
    }
    if (bad) {
      net->status = NET_PHASE1;
      return;
    }
  }
}

NetRatio net_ratio_test(const NetProblem *net, int entering) {
  const NetArc &e = net->arcs[entering];
  const bool increasing = e.status == NET_ARC_AT_LOWER ||
                          (e.status != NET_ARC_AT_UPPER && net_reduced_cost(net, entering) < 0);
  NetRatio r{};
  r.arrival = increasing ? e.head : e.tail;
  r.departure = increasing ? e.tail : e.head;
  r.step = e.ub - e.lb;
  r.direction = 1;
  r.leaving = r.tie_arrival = r.tie_departure = -1;
  int a = r.arrival, d = r.departure;
  const bool later_ties = net->arrival_ties != 0;
  while (a != d) {
    const bool arrival_side = net->links[a].descendants < net->links[d].descendants;
    const int v = arrival_side ? a : d;
    // The walk is one chain of loads per side; the side that stays asks
    // for its parent's record meanwhile, which it needs when it moves.
    const int up = net->links[arrival_side ? d : a].parent;
    __builtin_prefetch(&net->links[up < 0 ? 0 : up]);
    const NetLink &n = net->links[v];
    const bool marked = net->marks[v] != 0;
    const double value = breakpoint(n, marked, arrival_side);
    if (!(marked && value < -kNetTieWindow)) {
      const bool usable = arrival_side ? value >= -kNetStepMargin : value > -kNetStepMargin;
      const bool smaller = value + kNetStepMargin < r.step;
      const bool tie = later_ties && arrival_side && value <= r.step + kNetStepMargin;
      const bool takes = usable && (smaller || tie);
      if (takes && smaller) {
        r.tie_arrival = r.tie_departure = -1;
      } else if (takes && r.leaving >= 0 && net->marks[r.leaving]) {
        // The candidate it replaces still meets its breakpoint.
        (r.direction < 0 ? r.tie_arrival : r.tie_departure) = r.leaving;
      }
      if (takes) {
        r.step = std::fmin(r.step, value);
        r.leaving = v;
        r.direction = arrival_side ? -1 : 1;
      } else if (marked && value < r.step + kNetTieWindow) {
        (arrival_side ? r.tie_arrival : r.tie_departure) = v;
      }
    }
    (arrival_side ? a : d) = net->links[v].parent;
  }
  r.join = a;
  return r;
}

void net_pivot(NetProblem *net, int e, double violation, const NetRatio &r) {
  NetArc &arc = net->arcs[e];
  const double t = net->feas_tol;
  if (arc.lb + t >= arc.ub) {
    arc.status = NET_ARC_FIXED;
    return;
  }
  const bool moves = std::fabs(r.step) >= kNetStepMargin;
  if (moves && r.step > kNetUnboundedStep) {
    net->status = NET_UNBOUNDED;
    return;
  }
  // Flows toward the parent grow on the arrival side and shrink on the other.
  const double arrival_change = moves ? r.step : 0.0;
  if (r.leaving < 0) {
    add_path_flow(net, r.departure, r.join, -arrival_change);
    add_path_flow(net, r.arrival, r.join, arrival_change);
    arc.status = arc.status == NET_ARC_AT_LOWER ? NET_ARC_AT_UPPER : NET_ARC_AT_LOWER;
    return;
  }
  const int leaving = r.leaving;
  const int q = r.direction < 0 ? r.arrival : r.departure;
  const int other = r.direction < 0 ? r.departure : r.arrival;
  int *path = net->scratch;
  int path_length = 0;
  for (int v = q;; v = net->links[v].parent) {
    path[path_length++] = v;
    if (v == leaving) break;
  }
  // Flows on both paths; the subtree's nodes leave the counts of the nodes
  // above the leaving node and join those from other up.
  NetNode &ln = net->nodes[leaving];
  const int w = net->links[leaving].descendants;
  const double q_change = r.direction < 0 ? arrival_change : -arrival_change;
  if (q_change != 0.0) {  // most pivots are degenerate: no flow changes
    add_path_flow(net, q, r.join, q_change);
    add_path_flow(net, other, r.join, -q_change);
  }
  add_path_count(net, net->links[leaving].parent, r.join, -(w + 1));
  add_path_count(net, other, r.join, w + 1);

  // The leaving node's tree arc leaves the basis.
  if (ln.tree_arc < 0) {
    ln.status = kNetNodeArtificialNonbasic;
  } else {
    NetArc &out = net->arcs[ln.tree_arc];
    out.status = leaving_arc_status(out, net_tree_arc_flow(net, leaving), t);
  }
  net->marked_count -= net->marks[leaving];

  const bool increasing = r.arrival == arc.head;
  const double ex = entering_flow(arc, r.step, increasing);
  arc.status = NET_ARC_BASIC;

  // The thread first: it reads the old parent of the leaving node.
  rethread(net, path, path_length, other);
  rehang(net, e, ex, q, other, leaving);

  // The moved subtree's potentials change by the entering arc's reduced
  // cost in phase 2; in phase 1 by the change of q's phase-1 potential.
  double shift = violation * r.direction;
  if (net->status != NET_PHASE2) {
    const double before = net->potential[q];
    net_phase1_potential(net, q);
    shift = net->potential[q] - before;
    net->potential[q] = before;
  }
  if (shift != 0.0) shift_run(net, q, w + 1, shift);
}

void net_normalize_potentials(NetProblem *net) {
  if (net->root < 0) return;
  const double base = net->potential[net->root];
  if (base == 0.0) return;
  for (int v = 0; v < net->node_count; ++v) net->potential[v] -= base;
}

namespace {

// The terms of the objective values and the infeasibility that the tree
// arcs contribute.
struct TreeTerms {
  double infeas, tree, penalty, artificial;
};

// Cost of arc j in the objective values: its own, or the one set aside
// while phase 1 prices the penalty alone.
double objective_cost(const NetProblem *net, int j) {
  return net->costs_aside ? net->costs_aside[j] : net->arcs[j].cost;
}

TreeTerms tree_terms(const NetProblem *net) {
  const double s = net->cost_scale;
  const double t = net->feas_tol;
  double infeas = 0.0, tree = 0.0, penalty = 0.0, artificial = 0.0;
  for (int v = 0; v < net->node_count; ++v) {
    if (v == net->root) continue;
    const NetNode &n = net->nodes[v];
    if (n.tree_arc < 0) {
      const double flow = net->links[v].flow;
      const double term = flow >= -t ? flow : -flow;
      infeas += term;
      artificial += term;
      continue;
    }
    const NetArc &a = net->arcs[n.tree_arc];
    const double x = net_tree_arc_flow(net, v);
    tree += s * x * objective_cost(net, n.tree_arc);
    if (x > a.ub + t) {
      infeas += x - a.ub;
      penalty += s * x;
    } else if (x < a.lb - t) {
      infeas += a.lb - x;
      penalty -= s * x;
    }
  }
  return {infeas, tree, penalty, artificial};
}

}  // namespace

void net_compute_infeasibility(NetProblem *net) {
  // The same sum as tree_terms', from the links' flows and flow bounds: a
  // sequential pass over two node arrays instead of one arc record per node.
  const double t = net->feas_tol;
  double infeas = 0.0;
  for (int v = 0; v < net->node_count; ++v) {
    if (v == net->root) continue;
    const NetLink &n = net->links[v];
    if (net->nodes[v].tree_arc < 0) {
      infeas += n.flow >= -t ? n.flow : -n.flow;
    } else if (n.flow > n.flow_ub + t) {
      infeas += n.flow - n.flow_ub;
    } else if (n.flow < n.flow_lb - t) {
      infeas += n.flow_lb - n.flow;
    }
  }
  net->infeasibility = infeas;
}

void net_compute_objective(NetProblem *net) {
  const double s = net->cost_scale;
  const TreeTerms terms = tree_terms(net);
  double bounds = 0.0;
  for (int j = 0; j < net->arc_count; ++j) {
    const NetArc &a = net->arcs[j];
    const double cost = objective_cost(net, j);
    if (a.status == NET_ARC_AT_LOWER || a.status == NET_ARC_FIXED) bounds += s * a.lb * cost;
    if (a.status == NET_ARC_AT_UPPER) bounds += s * a.ub * cost;
  }
  net->infeasibility = terms.infeas;
  net->phase_objective = net->obj_offset + terms.tree + terms.penalty + bounds;
  net->plain_objective = net->obj_offset + terms.tree + terms.artificial + bounds;
}

namespace {

// Divides the costs by the smallest power of two not below 1.1 + size.
void scale_costs_past(NetProblem *net, double size) {
  double c = 1.0;
  while (c < kNetScaleMargin + size && std::isfinite(c)) c *= 2.0;
  net->cost_scale = c;
  for (int j = 0; j < net->arc_count; ++j) net->arcs[j].cost *= 1.0 / c;
}

}  // namespace

void net_scale_costs(NetProblem *net) {
  double sum = 0.0;
  for (int j = 0; j < net->arc_count; ++j) sum += std::fabs(net->arcs[j].cost);
  scale_costs_past(net, sum);
}

void net_scale_costs_to_penalty(NetProblem *net) {
  double largest = 0.0;
  for (int j = 0; j < net->arc_count; ++j) largest = std::fmax(largest, std::fabs(net->arcs[j].cost));
  scale_costs_past(net, largest);
}

void net_unscale_costs(NetProblem *net) {
  if (net->cost_scale != 1.0) {
    for (int j = 0; j < net->arc_count; ++j) net->arcs[j].cost *= net->cost_scale;
  }
  net->cost_scale = 1.0;
}

bool net_set_costs_aside(NetProblem *net) {
  net_unscale_costs(net);
  const int m = net->arc_count;
  net->costs_aside = mem_alloc_n<double>(static_cast<size_t>(m));
  if (!net->costs_aside) return false;
  for (int j = 0; j < m; ++j) {
    net->costs_aside[j] = net->arcs[j].cost;
    net->arcs[j].cost = 0.0;
  }
  return true;
}

void net_restore_costs(NetProblem *net) {
  net_unscale_costs(net);
  if (!net->costs_aside) return;
  for (int j = 0; j < net->arc_count; ++j) net->arcs[j].cost = net->costs_aside[j];
  mem_free(net->costs_aside);
}

double net_arc_caller_cost(const NetProblem *net, int j) {
  return net->costs_aside ? net->costs_aside[j] : net->arcs[j].cost * net->cost_scale;
}

double net_arc_flow(const NetProblem *net, int j) {
  const NetArc &a = net->arcs[j];
  switch (a.status) {
    case NET_ARC_BASIC:
      if (net->nodes[a.tail].tree_arc == j && net->links[a.tail].parent == a.head) {
        return net->links[a.tail].flow;
      }
      return -net->links[a.head].flow;
    case NET_ARC_AT_UPPER:
      return a.ub;
    case NET_ARC_FREE_ZERO:
      return 0.0;
    default:
      return a.lb;
  }
}
