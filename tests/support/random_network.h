// Random minimum-cost flow networks and an exact judge of what a solver
// says of them, for the network tests and the long runs against a peer
// (bench/net_random.sh).  Header only, without the test framework, so that
// a bench program can include it.
//
// Every value drawn is a small whole number, so sums of flows and costs
// are exact in doubles and the judge needs no tolerance of its own:
//   - the supplies must add up to 0;
//   - a flow within the bounds exists when a maximum flow saturates the
//     excesses left by the lower bounds (a maximum flow of the test's own);
//   - a feasible network is unbounded when a cycle of arcs that can carry
//     flow without limit in the direction it goes costs less than 0
//     (Bellman-Ford on those arcs);
//   - otherwise it has an optimum, and a flow with node potentials is
//     optimal when it keeps the bounds and the balances and every reduced
//     cost has the sign its arc's place between the bounds asks for
//     (network_optimality_fault checks that certificate).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <random>
#include <string>
#include <vector>

// A network as the caller gives it: supplies (> 0 sends flow out), arcs
// from tail to head with bounds and costs, and the objective sense (1
// minimise, -1 maximise).  An upper bound at or above 1e20 is infinite.
struct RandomNetwork {
  int sense = 1;
  std::vector<double> supply;
  std::vector<int> tail, head;
  std::vector<double> lb, ub, cost;
  int nodes() const { return static_cast<int>(supply.size()); }
  int arcs() const { return static_cast<int>(tail.size()); }
};

constexpr double kRandomNetInfinity = 1e20;

// The kinds of network drawn.
enum class RandomNetClass {
  // Random arcs, parallel ones and self-loops among them, some with lower
  // bounds, some without capacity, costs mostly positive; supplies mostly
  // routable, some drawn freely, a few that do not add up to 0.
  kMixed,
  // Arcs only forward in a random order of the nodes (no cycle, so never
  // unbounded), mostly without capacity and of negative cost.
  kAcyclicNegative,
  // Small capacities against large supplies: mostly infeasible.
  kTight,
  // Mixed, with a cycle of arcs without capacity and of negative cost
  // added: unbounded when feasible, else infeasible.
  kNegativeCycle,
};
constexpr int kRandomNetClasses = 4;

inline const char *random_net_class_name(RandomNetClass c) {
  switch (c) {
    case RandomNetClass::kMixed: return "mixed";
    case RandomNetClass::kAcyclicNegative: return "acyclic-negative";
    case RandomNetClass::kTight: return "tight";
    case RandomNetClass::kNegativeCycle: return "negative-cycle";
  }
  return "?";
}

namespace random_network_detail {

inline int draw(std::mt19937_64 &rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}
inline bool chance(std::mt19937_64 &rng, int percent) { return draw(rng, 0, 99) < percent; }

inline void add_arc(RandomNetwork &d, int t, int h, double lb, double ub, double cost) {
  d.tail.push_back(t);
  d.head.push_back(h);
  d.lb.push_back(lb);
  d.ub.push_back(ub);
  d.cost.push_back(cost);
}

// Supplies that a flow within the bounds routes: each arc's flow drawn
// between its bounds (at most 20 above the lower one) leaves its tail and
// enters its head.
inline void routable_supplies(std::mt19937_64 &rng, RandomNetwork &d) {
  d.supply.assign(d.supply.size(), 0.0);
  for (int j = 0; j < d.arcs(); ++j) {
    const double room = std::min(d.ub[j] - d.lb[j], 20.0);
    const double x = d.lb[j] + draw(rng, 0, static_cast<int>(room));
    d.supply[d.tail[j]] += x;
    d.supply[d.head[j]] -= x;
  }
}

// Supplies drawn in pairs, up to size each, that add up to 0.
inline void free_supplies(std::mt19937_64 &rng, RandomNetwork &d, int pairs, int size) {
  d.supply.assign(d.supply.size(), 0.0);
  const int n = d.nodes();
  for (int k = 0; k < pairs; ++k) {
    const double s = draw(rng, 1, size);
    d.supply[draw(rng, 0, n - 1)] += s;
    d.supply[draw(rng, 0, n - 1)] -= s;
  }
}

inline void mixed_arcs(std::mt19937_64 &rng, RandomNetwork &d, int m) {
  const int n = d.nodes();
  for (int j = 0; j < m; ++j) {
    int t = draw(rng, 0, n - 1), h = draw(rng, 0, n - 1);
    if (j > 0 && chance(rng, 5)) {  // parallel to an earlier arc
      const int k = draw(rng, 0, j - 1);
      t = d.tail[k];
      h = d.head[k];
    } else if (chance(rng, 2)) {
      h = t;  // a self-loop
    } else {
      while (h == t) h = draw(rng, 0, n - 1);
    }
    const double lb = chance(rng, 20) ? draw(rng, 1, 5) : 0.0;
    const double ub = chance(rng, 30) ? kRandomNetInfinity
                      : chance(rng, 3) ? lb
                                       : lb + draw(rng, 1, 40);
    add_arc(d, t, h, lb, ub, draw(rng, -10, 100));
  }
}

}  // namespace random_network_detail

// One network of class c: 10 to 300 nodes and up to 3000 arcs; three in
// ten maximise (the costs negated, so the same flows are optimal).
inline RandomNetwork random_network(std::mt19937_64 &rng, RandomNetClass c) {
  using namespace random_network_detail;
  RandomNetwork d;
  const int n = draw(rng, 10, 300);
  d.supply.assign(static_cast<size_t>(n), 0.0);
  switch (c) {
    case RandomNetClass::kMixed:
    case RandomNetClass::kNegativeCycle: {
      mixed_arcs(rng, d, draw(rng, n, std::min(3000, 10 * n)));
      const int way = draw(rng, 0, 99);
      if (way < 70) {
        routable_supplies(rng, d);
      } else {
        free_supplies(rng, d, n / 3 + 1, 30);
      }
      if (c == RandomNetClass::kNegativeCycle) {
        const int len = draw(rng, 1, 5);
        const int first = draw(rng, 0, n - 1);
        int at = first;
        for (int k = 1; k < len; ++k) {
          const int next = draw(rng, 0, n - 1);
          add_arc(d, at, next, 0.0, kRandomNetInfinity, draw(rng, -30, 10));
          at = next;
        }
        // The closing arc makes the cycle's cost negative.
        double sum = 0.0;
        for (int k = 1; k < len; ++k) sum += d.cost[d.cost.size() - static_cast<size_t>(k)];
        add_arc(d, at, first, 0.0, kRandomNetInfinity, -sum - draw(rng, 1, 20));
      } else if (way >= 95) {
        d.supply[draw(rng, 0, n - 1)] += draw(rng, 1, 3);  // unbalanced
      }
      break;
    }
    case RandomNetClass::kAcyclicNegative: {
      std::vector<int> order(static_cast<size_t>(n));
      for (int v = 0; v < n; ++v) order[v] = v;
      std::shuffle(order.begin(), order.end(), rng);
      const int m = draw(rng, n, std::min(3000, 3 * n));
      for (int j = 0; j < m; ++j) {
        int a = draw(rng, 0, n - 2);
        int b = draw(rng, a + 1, std::min(n - 1, a + 1 + draw(rng, 0, 20)));
        const double ub = chance(rng, 85) ? kRandomNetInfinity : draw(rng, 1, 40);
        add_arc(d, order[a], order[b], 0.0, ub, draw(rng, -100, 30));
      }
      if (chance(rng, 80)) {
        routable_supplies(rng, d);
      } else {
        free_supplies(rng, d, n / 3 + 1, 30);
      }
      break;
    }
    case RandomNetClass::kTight: {
      for (int j = 0, m = draw(rng, n, std::min(3000, 4 * n)); j < m; ++j) {
        const int t = draw(rng, 0, n - 1);
        int h = draw(rng, 0, n - 2);
        if (h >= t) ++h;
        add_arc(d, t, h, 0.0, draw(rng, 0, 8), draw(rng, -5, 50));
      }
      free_supplies(rng, d, n / 20 + 1, 6);
      break;
    }
  }
  if (chance(rng, 30)) {
    d.sense = -1;
    for (double &cost : d.cost) cost = -cost;
  }
  return d;
}

// What a network is.
enum class NetVerdict { kOptimal, kInfeasible, kUnbounded };

inline const char *net_verdict_name(NetVerdict v) {
  switch (v) {
    case NetVerdict::kOptimal: return "optimal";
    case NetVerdict::kInfeasible: return "infeasible";
    case NetVerdict::kUnbounded: return "unbounded";
  }
  return "?";
}

namespace random_network_detail {

// A maximum flow from s to t (Dinic's), on whole-number capacities.
struct MaxFlow {
  struct Edge {
    int to;
    double cap;
  };
  std::vector<Edge> edges;  // edge k and k ^ 1 are each other's reverse
  std::vector<std::vector<int>> out;
  std::vector<int> level, next;
  explicit MaxFlow(int n) : out(static_cast<size_t>(n)) {}
  void add(int from, int to, double cap) {
    out[from].push_back(static_cast<int>(edges.size()));
    edges.push_back({to, cap});
    out[to].push_back(static_cast<int>(edges.size()));
    edges.push_back({from, 0.0});
  }
  bool levels(int s, int t) {
    level.assign(out.size(), -1);
    std::queue<int> q;
    level[s] = 0;
    q.push(s);
    while (!q.empty()) {
      const int v = q.front();
      q.pop();
      for (int k : out[v]) {
        if (edges[k].cap > 0 && level[edges[k].to] < 0) {
          level[edges[k].to] = level[v] + 1;
          q.push(edges[k].to);
        }
      }
    }
    return level[t] >= 0;
  }
  double push(int v, int t, double f) {
    if (v == t) return f;
    for (int &i = next[v]; i < static_cast<int>(out[v].size()); ++i) {
      Edge &e = edges[out[v][i]];
      if (e.cap <= 0 || level[e.to] != level[v] + 1) continue;
      const double got = push(e.to, t, std::min(f, e.cap));
      if (got > 0) {
        e.cap -= got;
        edges[out[v][i] ^ 1].cap += got;
        return got;
      }
    }
    return 0.0;
  }
  double run(int s, int t) {
    double total = 0.0;
    while (levels(s, t)) {
      next.assign(out.size(), 0);
      for (double f; (f = push(s, t, std::numeric_limits<double>::infinity())) > 0;) total += f;
    }
    return total;
  }
};

inline bool is_feasible(const RandomNetwork &d) {
  const int n = d.nodes();
  double sum = 0.0;
  for (double s : d.supply) sum += s;
  if (sum != 0.0) return false;
  // x = lb + y with 0 <= y <= ub - lb: the lower bounds move supply.
  std::vector<double> excess(d.supply);
  for (int j = 0; j < d.arcs(); ++j) {
    excess[d.tail[j]] -= d.lb[j];
    excess[d.head[j]] += d.lb[j];
  }
  double need = 0.0;
  for (double e : excess) need += std::max(e, 0.0);
  // No arc of a flow without cycles carries more than the whole excess.
  MaxFlow g(n + 2);
  const int s = n, t = n + 1;
  for (int j = 0; j < d.arcs(); ++j) {
    if (d.tail[j] != d.head[j]) g.add(d.tail[j], d.head[j], std::min(d.ub[j] - d.lb[j], need));
  }
  for (int v = 0; v < n; ++v) {
    if (excess[v] > 0) g.add(s, v, excess[v]);
    if (excess[v] < 0) g.add(v, t, -excess[v]);
  }
  return g.run(s, t) == need;
}

// Whether arcs able to carry flow without limit in the direction they are
// walked (forward on an arc without upper bound, backward on one without
// lower bound) close a cycle of negative cost, for the minimised costs.
inline bool has_unlimited_negative_cycle(const RandomNetwork &d) {
  struct Step {
    int from, to;
    double cost;
  };
  std::vector<Step> steps;
  for (int j = 0; j < d.arcs(); ++j) {
    const double c = d.sense * d.cost[j];
    if (d.ub[j] >= kRandomNetInfinity) steps.push_back({d.tail[j], d.head[j], c});
    if (d.lb[j] <= -kRandomNetInfinity) steps.push_back({d.head[j], d.tail[j], -c});
  }
  // Bellman-Ford from every node at once: distances still falling after n
  // rounds lie on or behind a negative cycle.
  std::vector<double> dist(static_cast<size_t>(d.nodes()), 0.0);
  for (int round = 0; round <= d.nodes(); ++round) {
    bool changed = false;
    for (const Step &s : steps) {
      if (dist[s.from] + s.cost < dist[s.to]) {
        dist[s.to] = dist[s.from] + s.cost;
        changed = true;
      }
    }
    if (!changed) return false;
  }
  return true;
}

}  // namespace random_network_detail

// The exact verdict on a network of whole numbers.
inline NetVerdict network_verdict(const RandomNetwork &d) {
  using namespace random_network_detail;
  if (!is_feasible(d)) return NetVerdict::kInfeasible;
  return has_unlimited_negative_cycle(d) ? NetVerdict::kUnbounded : NetVerdict::kOptimal;
}

// Checks that flows x (one per arc) and node potentials pi, for the costs
// times the sense, with the objective value obj as the solver reported it,
// are an optimal solution: every flow within its bounds, every node
// balanced, obj the cost of x, and every reduced cost
// dj = sense * cost - pi(tail) + pi(head) not below -tol where the flow can
// grow, not above tol where it can fall.  Returns "" or the first fault.
inline std::string network_optimality_fault(const RandomNetwork &d, const std::vector<double> &x,
                                            const std::vector<double> &pi, double obj,
                                            double tol = 1e-6) {
  std::vector<double> balance(d.supply);
  double cost = 0.0, scale = 1.0;
  for (int j = 0; j < d.arcs(); ++j) {
    const std::string arc = "arc " + std::to_string(j);
    if (x[j] < d.lb[j] - tol || x[j] > d.ub[j] + tol) {
      return arc + " flow " + std::to_string(x[j]) + " outside its bounds";
    }
    balance[d.tail[j]] -= x[j];
    balance[d.head[j]] += x[j];
    cost += d.cost[j] * x[j];
    scale = std::max(scale, std::fabs(d.cost[j] * x[j]));
    const double dj = d.sense * d.cost[j] - pi[d.tail[j]] + pi[d.head[j]];
    if (x[j] < d.ub[j] - tol && dj < -tol) return arc + " could grow, reduced cost " + std::to_string(dj);
    if (x[j] > d.lb[j] + tol && dj > tol) return arc + " could fall, reduced cost " + std::to_string(dj);
  }
  for (int v = 0; v < d.nodes(); ++v) {
    if (std::fabs(balance[v]) > tol) return "node " + std::to_string(v) + " out of balance";
  }
  if (std::fabs(obj - cost) > tol * scale) {
    return "objective " + std::to_string(obj) + " against the flow's cost " + std::to_string(cost);
  }
  return "";
}
