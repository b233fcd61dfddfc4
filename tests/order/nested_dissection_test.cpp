// Nested dissection: separators by their property, components, small
// graphs left to minimum fill, reproducibility, and whole orderings against
// the symbolic factorization.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "barrier/barrier_param.h"
#include "env/env.h"
#include "env/run_options.h"
#include "order/nested_dissection.h"
#include "order/order.h"
#include "order_fixture.h"
#include "test_support.h"

namespace {

Graph grid(int rows, int cols) {
  Graph g(rows * cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int v = r * cols + c;
      if (c + 1 < cols) add_edge(g, v, v + 1);
      if (r + 1 < rows) add_edge(g, v, v + cols);
    }
  return g;
}

Graph random_graph(std::mt19937 &rng, int n, int edges) {
  Graph g(n);
  std::set<std::pair<int, int>> seen;
  std::uniform_int_distribution<int> v(0, n - 1);
  while (int(seen.size()) < edges) {
    const int a = v(rng), b = v(rng);
    if (a != b && seen.insert({std::min(a, b), std::max(a, b)}).second) add_edge(g, a, b);
  }
  return g;
}

Environment *as_env(ZLVenv env) { return reinterpret_cast<Environment *>(env); }

struct Ordered {
  int status;
  std::vector<int> perm;
  int nonzeros;
  double operations;
};

Ordered order(ZLVenv env, const Graph &g, int kind, int seed) {
  GraphLists gl(g);
  Ordered r{0, std::vector<int>(g.size()), 0, 0.0};
  r.status = ordering_run(as_env(env), gl.n, gl.degree.data(), gl.lists.data(), kind, seed,
                          r.perm.data(), &r.nonzeros, &r.operations, 0.0, 0);
  return r;
}

TEST(GraphBisect, SeparatorDividesTheGraphWithBalancedSides) {
  EnvFixture fx;
  std::mt19937 rng(9);
  const Graph graphs[] = {grid(20, 30), random_graph(rng, 400, 900), grid(3, 200)};
  for (const Graph &g : graphs) {
    const int n = int(g.size());
    GraphLists gl(g);
    std::vector<int> part(n), label(n, -1), local(n, -1), weights(n, 1);
    for (int v = 0; v < n; ++v) part[v] = n - 1 - v;  // labels follow part order
    env_set_random_seed(as_env(fx.env), 1);
    ASSERT_EQ(graph_bisect(as_env(fx.env), n, gl.degree.data(), gl.lists.data(), weights.data(),
                           part.data(), label.data(), local.data()),
              0);
    for (int v : local) ASSERT_EQ(v, -1);
    int count[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
      ASSERT_GE(label[k], 0);
      ASSERT_LE(label[k], 2);
      ++count[label[k]];
      for (int u : g[part[k]]) {
        const int lu = label[n - 1 - u];
        EXPECT_FALSE(label[k] + lu == 1) << "edge " << part[k] << "-" << u << " joins the sides";
      }
    }
    EXPECT_GT(count[0], 0);
    EXPECT_GT(count[1], 0);
    EXPECT_LE(std::max(count[0], count[1]), 5 * std::min(count[0], count[1]));
    EXPECT_LT(count[2], n / 4);
  }
}

TEST(GraphBisect, CostOfDivisions) {
  EXPECT_EQ(bisect_cost(0, 50, 1), 1e74);
  EXPECT_EQ(bisect_cost(50, 0, 1), 1e74);
  EXPECT_DOUBLE_EQ(bisect_cost(10, 20, 4), 4.0 / 200);
  EXPECT_GT(bisect_cost(6, 1, 0), 1e10);  // one side 6 times the other
  EXPECT_LT(bisect_cost(10, 20, 4), bisect_cost(1, 29, 4));
}

TEST(NestedDissection, ComponentsComeInOrderOfTheirFirstVertex) {
  // Two paths 0-2-4 and 1-3, and 5 alone; the segment holds all six.
  Graph g(6);
  add_edge(g, 0, 2);
  add_edge(g, 2, 4);
  add_edge(g, 3, 1);
  GraphLists gl(g);
  std::vector<int> perm = {3, 4, 0, 5, 2, 1}, starts, sizes, in_part(6, -1);
  EXPECT_EQ(split_components(0, 6, gl.degree.data(), gl.lists.data(), perm.data(), starts, sizes,
                             in_part, 7),
            3);
  EXPECT_EQ(perm, std::vector<int>({3, 1, 4, 2, 0, 5}));
  EXPECT_EQ(starts, std::vector<int>({0, 2, 5}));
  EXPECT_EQ(sizes, std::vector<int>({2, 3, 1}));
}

// The components of the graph without the marked vertices, as lists.
std::vector<std::vector<int>> unmarked_components(const Graph &g, const std::vector<int> &marks) {
  const int n = int(g.size());
  std::vector<int> seen(n, 0);
  std::vector<std::vector<int>> components;
  for (int r = 0; r < n; ++r) {
    if (marks[r] || seen[r]) continue;
    components.push_back({r});
    seen[r] = 1;
    for (size_t q = 0; q < components.back().size(); ++q)
      for (int u : g[components.back()[q]])
        if (!marks[u] && !seen[u]) {
          seen[u] = 1;
          components.back().push_back(u);
        }
  }
  return components;
}

// Each division puts its separator after its sides, marked: with parts
// divided only at the whole graph's size there is one division, whose
// separator is exactly the marked tail of the order and cuts the grid in
// pieces.  Divided down to small parts, every piece left unmarked is below
// the part size and lies in one run of the order, before the separators.
TEST(NestedDissection, SeparatorsComeAfterTheirSidesAndAreMarked) {
  EnvFixture fx;
  const Graph g = grid(12, 15);
  const int n = int(g.size());
  for (int min_part : {n, 20}) {
    GraphLists gl(g);
    std::vector<int> marks(n, 0), perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    env_set_random_seed(as_env(fx.env), 1);
    OrderTimer timer{0.0, 0};
    ASSERT_EQ(nested_dissection_mark(as_env(fx.env), n, gl.degree.data(), gl.lists.data(),
                                     marks.data(), perm.data(), min_part, &timer, 0.0),
              0);
    ASSERT_TRUE(is_permutation(perm, n));
    const int marked = int(std::count(marks.begin(), marks.end(), 1));
    ASSERT_GT(marked, 0) << min_part;
    std::vector<int> position(n);
    for (int k = 0; k < n; ++k) position[perm[k]] = k;
    const auto components = unmarked_components(g, marks);
    EXPECT_GE(components.size(), 2u) << min_part;
    if (min_part == n) {
      for (int k = 0; k < n; ++k) EXPECT_EQ(marks[perm[k]], k >= n - marked ? 1 : 0) << k;
      continue;
    }
    for (const auto &c : components) {
      EXPECT_LT(int(c.size()), min_part);
      int lo = n, hi = -1;
      for (int v : c) {
        lo = std::min(lo, position[v]);
        hi = std::max(hi, position[v]);
      }
      EXPECT_EQ(hi - lo + 1, int(c.size())) << "a piece split in the order";
    }
    // The last vertex of the order belongs to the first separator.
    EXPECT_EQ(marks[perm[n - 1]], 1);
  }
}

TEST(NestedDissection, SmallGraphOrdersAsMinimumFill) {
  EnvFixture fx;
  std::mt19937 rng(4);
  const Graph g = random_graph(rng, 90, 200);
  const Ordered fill = order(fx.env, g, ORDER_MINIMUM_FILL, 1);
  const Ordered nd = order(fx.env, g, ORDER_NESTED_DISSECTION, 1);
  ASSERT_EQ(nd.status, 0);
  EXPECT_EQ(nd.perm, fill.perm);
}

// Whole orderings: valid, exact statistics, the same for the same seed; on
// a grid dissection beats minimum degree.
TEST(NestedDissection, OrderingsAreExactAndReproducible) {
  EnvFixture fx;
  std::mt19937 rng(6);
  const Graph graphs[] = {grid(40, 40), random_graph(rng, 1500, 3000), grid(10, 300)};
  for (const Graph &g : graphs) {
    const Ordered a = order(fx.env, g, ORDER_NESTED_DISSECTION, 1);
    ASSERT_EQ(a.status, 0);
    ASSERT_TRUE(is_permutation(a.perm, int(g.size())));
    const FactorCounts ref = symbolic_counts(g, a.perm);
    EXPECT_EQ(a.nonzeros, ref.nonzeros);
    EXPECT_DOUBLE_EQ(a.operations, ref.operations);
    EXPECT_EQ(order(fx.env, g, ORDER_NESTED_DISSECTION, 1).perm, a.perm);
  }
  const Graph square = grid(60, 60);
  EXPECT_LT(order(fx.env, square, ORDER_NESTED_DISSECTION, 1).operations,
            order(fx.env, square, ORDER_MINIMUM_DEGREE, 1).operations);
}

// Each method looks at the run's time as it goes: once the deadline has
// passed it stops with kBarrierTimeUp; without one it orders as before.
TEST(OrderingTime, EveryMethodStopsWhenTheRunsTimeIsUp) {
  EnvFixture fx;
  Environment *env = as_env(fx.env);
  const Graph g = grid(40, 40);
  for (int kind : {ORDER_MINIMUM_DEGREE, ORDER_MINIMUM_FILL, ORDER_NESTED_DISSECTION}) {
    RunScope run(env);
    EXPECT_EQ(order(fx.env, g, kind, 1).status, 0) << kind;
    run_deadline_set(env, elapsed_seconds(env) - 1.0);
    EXPECT_EQ(order(fx.env, g, kind, 1).status, kBarrierTimeUp) << kind;
  }
}

}  // namespace
