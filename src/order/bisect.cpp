// Multilevel bisection of one part by a vertex separator.
//
// The part's induced subgraph is coarsened by random matching (each vertex
// with an unmatched neighbour, looked for from a random place in its list)
// until it has fewer than 50 vertices or stops shrinking by 10 percent.  On
// the coarsest graph every vertex starts in the separator; on the way back
// each level is refined, and its labels pass to its members.  A few
// restarts carry the finest labels up to a middle level and refine them
// down again, keeping the cheapest division.
#include <algorithm>
#include <new>

#include "env/env.h"
#include "order/nested_dissection.h"
#include "zolva.h"

namespace {

constexpr int kMaxLevels = 50;
constexpr int kCoarsestSize = 50;     // coarsening stops below this many vertices
constexpr double kShrink = 0.9;       // or when a level keeps this share of the vertices
constexpr int kRefinePasses = 5;
constexpr int kRestartLevelMax = 5;   // restarts begin from at most this level
constexpr int kRestartsMax = 10;
constexpr double kRestartScale = 0.002;

// The induced subgraph of the part, its vertices renumbered in part order.
void induced_level(int size, const int *degree, int *const *lists, const int *weights,
                   const int *part, int *local, BisectLevel &l) {
  l.count = size;
  l.start.assign(size + 1, 0);
  l.weight.resize(size);
  l.adj.clear();
  for (int k = 0; k < size; ++k) local[part[k]] = k;
  for (int k = 0; k < size; ++k) {
    const int v = part[k];
    l.weight[k] = weights[v];
    for (int t = 0; t < degree[v]; ++t)
      if (local[lists[v][t]] >= 0) l.adj.push_back(local[lists[v][t]]);
    l.start[k + 1] = static_cast<int>(l.adj.size());
  }
  for (int k = 0; k < size; ++k) local[part[k]] = -1;
  l.gain_bound = bisect_level_bound(l);
}

// The next coarser level by random matching.
void coarsen(Environment *env, BisectLevel &fine, BisectLevel &coarse) {
  const int k = fine.count;
  fine.coarse.assign(k, -1);
  coarse.member_start.assign(1, 0);
  coarse.members.clear();
  coarse.weight.clear();
  int count = 0;
  for (int v = 0; v < k; ++v) {
    if (fine.coarse[v] >= 0) continue;
    const int d = fine.start[v + 1] - fine.start[v];
    const int r = random_int15(env) % (d + 1);
    int partner = -1;
    for (int t = r; t < d && partner < 0; ++t) {
      const int u = fine.adj[fine.start[v] + t];
      if (fine.coarse[u] < 0 && u != v) partner = u;
    }
    for (int t = 0; t < r && partner < 0; ++t) {
      const int u = fine.adj[fine.start[v] + t];
      if (fine.coarse[u] < 0 && u != v) partner = u;
    }
    fine.coarse[v] = count;
    coarse.members.push_back(v);
    int weight = fine.weight[v];
    if (partner >= 0) {
      fine.coarse[partner] = count;
      coarse.members.push_back(partner);
      weight += fine.weight[partner];
    }
    coarse.weight.push_back(weight);
    coarse.member_start.push_back(static_cast<int>(coarse.members.size()));
    ++count;
  }
  coarse.count = count;
  coarse.start.assign(count + 1, 0);
  coarse.adj.clear();
  std::vector<int> mark(count, -1);
  for (int c = 0; c < count; ++c) {
    mark[c] = c;
    for (int m = coarse.member_start[c]; m < coarse.member_start[c + 1]; ++m) {
      const int v = coarse.members[m];
      for (int q = fine.start[v]; q < fine.start[v + 1]; ++q) {
        const int u = fine.coarse[fine.adj[q]];
        if (mark[u] == c) continue;
        mark[u] = c;
        coarse.adj.push_back(u);
      }
    }
    coarse.start[c + 1] = static_cast<int>(coarse.adj.size());
  }
  coarse.gain_bound = bisect_level_bound(coarse);
}

// Up to 5 passes, ending early when a pass leaves the cost where it was.
void refine_level(Environment *env, const BisectLevel &level, std::vector<int> &label) {
  double previous = -1.0;
  for (int pass = 0; pass < kRefinePasses; ++pass) {
    const double cost = refine_pass(env, level, label);
    if (pass > 0 && cost == previous) break;
    previous = cost;
  }
}

// Refines from level top down to level 0, passing labels to the members.
void refine_down(Environment *env, std::vector<BisectLevel> &levels,
                 std::vector<std::vector<int>> &label, int top) {
  for (int i = top; i >= 0; --i) {
    refine_level(env, levels[i], label[i]);
    if (i == 0) break;
    const BisectLevel &fine = levels[i - 1];
    label[i - 1].resize(fine.count);
    for (int v = 0; v < fine.count; ++v) label[i - 1][v] = label[i][fine.coarse[v]];
  }
}

// Level-0 labels carried up to level top: a coarse vertex is in the
// separator when a member is, else on the side of its last member.
void carry_up(std::vector<BisectLevel> &levels, std::vector<std::vector<int>> &label, int top) {
  for (int i = 1; i <= top; ++i) {
    const BisectLevel &c = levels[i];
    label[i].assign(c.count, SIDE_A);
    for (int x = 0; x < c.count; ++x) {
      int best_member = -1;
      for (int m = c.member_start[x]; m < c.member_start[x + 1]; ++m) {
        const int v = c.members[m];
        if (label[i - 1][v] == SEPARATOR) {
          label[i][x] = SEPARATOR;
          break;
        }
        if (v > best_member) {
          best_member = v;
          label[i][x] = label[i - 1][v];
        }
      }
    }
  }
}

// How many restarts a division is worth: many when its separator is large
// against the graph's edges and its sides are balanced.
int restart_count(const SideWeights &w, double adjacency) {
  if (adjacency <= 0.0) return 0;
  const double total = double(w.a) + w.b + w.c;
  const double s = w.c;
  const double t = s * s * s * (4.0 * w.a * w.b / (total * total)) / adjacency * kRestartScale;
  return t >= kRestartsMax ? kRestartsMax : static_cast<int>(t);
}

}  // namespace

int graph_bisect(Environment *env, int size, const int *degree, int *const *lists,
                 const int *weights, const int *part, int *label_out, int *local) try {
  std::vector<BisectLevel> levels(1);
  levels.reserve(kMaxLevels);
  induced_level(size, degree, lists, weights, part, local, levels[0]);
  while (static_cast<int>(levels.size()) < kMaxLevels) {
    levels.emplace_back();
    BisectLevel &coarse = levels.back();
    BisectLevel &fine = levels[levels.size() - 2];
    coarsen(env, fine, coarse);
    if (coarse.count < kCoarsestSize || coarse.count >= kShrink * fine.count) break;
  }
  const int top = static_cast<int>(levels.size()) - 1;
  std::vector<std::vector<int>> label(levels.size());
  label[top].assign(levels[top].count, SEPARATOR);
  refine_down(env, levels, label, top);

  const int restart_top = std::min(top, kRestartLevelMax);
  const double adjacency = static_cast<double>(levels[0].adj.size());
  int restarts = restart_count(side_weights(levels[0], label[0]), adjacency);
  if (restart_top >= 1 && restarts >= 1) {
    std::vector<int> best = label[0];
    SideWeights w = side_weights(levels[0], best);
    double best_cost = bisect_cost(w.a, w.b, w.c);
    for (int made = 0; made < restarts; ++made) {
      carry_up(levels, label, restart_top);
      refine_down(env, levels, label, restart_top);
      w = side_weights(levels[0], label[0]);
      const double cost = bisect_cost(w.a, w.b, w.c);
      if (cost < best_cost) {
        best_cost = cost;
        best = label[0];
        restarts = restart_count(w, adjacency);
      }
    }
    label[0] = best;
  }
  std::copy(label[0].begin(), label[0].end(), label_out);
  return 0;
} catch (const std::bad_alloc &) {
  return ZLV_ERR_NO_MEMORY;
}
