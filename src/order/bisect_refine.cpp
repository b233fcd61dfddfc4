// One refinement pass of a vertex separator (Fiduccia-Mattheyses form).
//
// Every separator vertex v has two moves: to side j it leaves the
// separator, and its neighbours on the other side must enter it; the gain
// of the move is the separator's growth, w(neighbours on the other side) -
// w(v).  Each side keeps its candidates in buckets by gain.  A pass moves
// the better of the two lowest-gain candidates again and again, each vertex
// at most once (it is locked after its move), also through worse
// divisions, and finally rolls back to the best division it saw.
#include <algorithm>

#include "env/env.h"
#include "order/nested_dissection.h"

namespace {

constexpr int kNoGain = -1000000000;   // not a candidate for that side
constexpr double kNoCandidate = 1e75;  // cost of a side without candidates
constexpr int kStallMoves = 200;       // moves without improvement once the best is below 1
constexpr double kStallCost = 1.0;

// The candidates of one side: doubly linked lists per gain, offset by the
// largest gain's size.
struct SideBuckets {
  std::vector<int> head, next, prev, gain;
  int offset = 0;
  int lowest = 0;

  void init(int count, int bound) {
    offset = bound;
    head.assign(2 * size_t(bound) + 1, -1);
    next.assign(count, -1);
    prev.assign(count, -1);
    gain.assign(count, kNoGain);
    lowest = static_cast<int>(head.size());
  }
  void insert(int v, int g) {
    const int b = std::clamp(g + offset, 0, static_cast<int>(head.size()) - 1);
    gain[v] = g;
    next[v] = head[b];
    prev[v] = -1;
    if (head[b] >= 0) prev[head[b]] = v;
    head[b] = v;
    lowest = std::min(lowest, b);
  }
  void remove(int v) {
    if (gain[v] == kNoGain) return;
    const int b = std::clamp(gain[v] + offset, 0, static_cast<int>(head.size()) - 1);
    if (prev[v] >= 0)
      next[prev[v]] = next[v];
    else
      head[b] = next[v];
    if (next[v] >= 0) prev[next[v]] = prev[v];
    gain[v] = kNoGain;
  }
  int best() {
    const int size = static_cast<int>(head.size());
    while (lowest < size && head[lowest] < 0) ++lowest;
    return lowest < size ? head[lowest] : -1;
  }
};

struct Pass {
  const BisectLevel &g;
  std::vector<int> &label;
  SideBuckets side[2];
  std::vector<char> locked;
  std::vector<int> entered;  // move number at which a vertex entered the separator
  std::vector<int> moved;
  std::vector<std::pair<int, int>> pulled;  // vertex, former side
  SideWeights w;

  Pass(const BisectLevel &level, std::vector<int> &labels) : g(level), label(labels) {}

  double cost_of_move(int v, int j) const {
    const int gain = side[j].gain[v];
    SideWeights t = w;
    (j == SIDE_A ? t.a : t.b) += g.weight[v];
    (j == SIDE_A ? t.b : t.a) -= gain + g.weight[v];
    t.c += gain;
    return bisect_cost(t.a, t.b, t.c);
  }

  void start(Environment *env) {
    const int k = g.count;
    // Gains lie between -w(v) and the weight of v's neighbours: buckets
    // over that range order the candidates as buckets over -W..W would,
    // at the cost of the level rather than of the finest one.
    const int bound = g.gain_bound >= 0 ? g.gain_bound : bisect_level_bound(g);
    for (SideBuckets &s : side) s.init(k, bound);
    locked.assign(k, 0);
    entered.assign(k, -1);
    // From a random vertex onwards, cyclically.
    const int r = random_int15(env) % k;
    for (int i = 0; i < k; ++i) {
      const int v = (r + i) % k;
      if (label[v] != SEPARATOR) continue;
      int around[2] = {0, 0};
      for (int q = g.start[v]; q < g.start[v + 1]; ++q) {
        const int u = g.adj[q];
        if (label[u] != SEPARATOR) around[label[u]] += g.weight[u];
      }
      side[SIDE_A].insert(v, around[SIDE_B] - g.weight[v]);
      side[SIDE_B].insert(v, around[SIDE_A] - g.weight[v]);
    }
    w = side_weights(g, label);
  }

  void move(int v, int j, int number) {
    const int other = 1 - j;
    const int gain = side[j].gain[v];
    side[SIDE_A].remove(v);
    side[SIDE_B].remove(v);
    locked[v] = 1;
    label[v] = j;
    moved.push_back(v);
    w.c += gain;
    (j == SIDE_A ? w.a : w.b) += g.weight[v];
    (j == SIDE_A ? w.b : w.a) -= g.weight[v] + gain;
    const size_t first = pulled.size();
    for (int q = g.start[v]; q < g.start[v + 1]; ++q) {
      const int u = g.adj[q];
      if (label[u] == SEPARATOR) {
        side[other].remove(u);
      } else if (label[u] == other) {
        label[u] = SEPARATOR;
        entered[u] = number;
        pulled.push_back({u, other});
      }
    }
    // One sweep over each pulled vertex's neighbours both sums its reach
    // to the other side and lowers the gains of the separator vertices it
    // now touches.
    for (size_t p = first; p < pulled.size(); ++p) {
      const int u = pulled[p].first;
      bool blocked = false;
      int reach = 0;
      for (int q = g.start[u]; q < g.start[u + 1]; ++q) {
        const int x = g.adj[q];
        if (label[x] == other) {
          reach += g.weight[x];
          blocked = blocked || locked[x];
          continue;
        }
        if (label[x] != SEPARATOR || entered[x] == number || side[j].gain[x] == kNoGain) continue;
        const int lowered = side[j].gain[x] - g.weight[u];
        side[j].remove(x);
        side[j].insert(x, lowered);
      }
      if (!blocked) side[j].insert(u, reach - g.weight[u]);
    }
  }
};

}  // namespace

double bisect_cost(double a, double b, double c) {
  if (a <= 0.0 || b <= 0.0) return 1e74;
  const double e = std::max(a / b, b / a);
  return c / (a * b) + (e > 5.0 ? e * 1e10 : 0.0);
}

int bisect_level_bound(const BisectLevel &level) {
  int bound = 0;
  for (int v = 0; v < level.count; ++v) {
    int around = 0;
    for (int q = level.start[v]; q < level.start[v + 1]; ++q) around += level.weight[level.adj[q]];
    bound = std::max({bound, around, level.weight[v]});
  }
  return bound;
}

SideWeights side_weights(const BisectLevel &level, const std::vector<int> &label) {
  SideWeights w;
  for (int v = 0; v < level.count; ++v)
    (label[v] == SIDE_A ? w.a : label[v] == SIDE_B ? w.b : w.c) += level.weight[v];
  return w;
}

double refine_pass(Environment *env, const BisectLevel &level, std::vector<int> &label) {
  Pass pass(level, label);
  pass.start(env);
  double best = bisect_cost(pass.w.a, pass.w.b, pass.w.c);
  size_t best_moves = 0, best_pulled = 0;
  int since = 0;
  for (int number = 0;; ++number) {
    const int v0 = pass.side[SIDE_A].best(), v1 = pass.side[SIDE_B].best();
    if (v0 < 0 && v1 < 0) break;
    const double c0 = v0 >= 0 ? pass.cost_of_move(v0, SIDE_A) : kNoCandidate;
    const double c1 = v1 >= 0 ? pass.cost_of_move(v1, SIDE_B) : kNoCandidate;
    if (c0 < c1)
      pass.move(v0, SIDE_A, number);
    else
      pass.move(v1, SIDE_B, number);
    const double cost = bisect_cost(pass.w.a, pass.w.b, pass.w.c);
    if (cost < best) {
      best = cost;
      best_moves = pass.moved.size();
      best_pulled = pass.pulled.size();
      since = 0;
    } else if (++since > kStallMoves && best < kStallCost) {
      break;
    }
  }
  // Back to the best division: later moves return to the separator, later
  // pulls that are still in it to their former side.
  for (size_t k = pass.moved.size(); k-- > best_moves;) label[pass.moved[k]] = SEPARATOR;
  for (size_t k = pass.pulled.size(); k-- > best_pulled;)
    if (label[pass.pulled[k].first] == SEPARATOR) label[pass.pulled[k].first] = pass.pulled[k].second;
  const SideWeights w = side_weights(level, label);
  return bisect_cost(w.a, w.b, w.c);
}
