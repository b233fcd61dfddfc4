// The minimum-degree ordering on small graphs whose order is known, and on
// random graphs against an independent symbolic factorization.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "order/min_degree.h"
#include "order_fixture.h"

namespace {

// Runs the minimum-degree ordering on graphs built in memory and checks the permutation and factor
// counts it returns. A test builds a Graph, order() turns it into degree and list arrays and
// collects the status, permutation and counts, and expect_exact() compares them with
// symbolic_counts(), which works the counts out from the graph and the permutation alone. In perm,
// entry k is the vertex eliminated at step k; positions() inverts that. The random generators have
// fixed seeds, so a failing trial number identifies its graph.
struct Ordered {
  int status = -1;
  std::vector<int> perm;
  FactorCounts counts;
};

// An empty level vector is passed on as a null pointer, which is how the tests ask for an ordering
// without levels.
Ordered order(const Graph &g, int mode, std::vector<int> level = {}) {
  GraphLists gl(g);
  Ordered o;
  // Filled with -1 so that a position left unwritten fails is_permutation().
  o.perm.assign(g.size(), -1);
  std::vector<int> work(g.size());
  int nonzeros = -1;
  OrderTimer timer{0.0, 0};
  o.status = minimum_degree_order(nullptr, mode, gl.n, gl.degree.data(), gl.lists.data(),
                                  level.empty() ? nullptr : level.data(), o.perm.data(),
                                  work.data(), &nonzeros, &o.counts.operations, &timer, 0.0);
  o.counts.nonzeros = nonzeros;
  return o;
}

// Needs a valid permutation, since its entries are used as indices: {2, 0, 1} gives {1, 2, 0}.
std::vector<int> positions(const std::vector<int> &perm) {
  std::vector<int> pos(perm.size());
  for (size_t k = 0; k < perm.size(); ++k) pos[perm[k]] = int(k);
  return pos;
}

// The permutation check must come before symbolic_counts(), which indexes by the entries of perm.
// A failed ASSERT leaves only this helper, so the calling test carries on.
void expect_exact(const Graph &g, const Ordered &o, const char *what) {
  ASSERT_EQ(o.status, 0) << what;
  ASSERT_TRUE(is_permutation(o.perm, int(g.size()))) << what;
  const FactorCounts ref = symbolic_counts(g, o.perm);
  EXPECT_EQ(o.counts.nonzeros, ref.nonzeros) << what;
  EXPECT_DOUBLE_EQ(o.counts.operations, ref.operations) << what;
}

TEST(MinDegree, StarCentreIsDenseAndLeavesGoFromTheHighestIndexDown) {
  for (int mode : {0, 1}) {
    const int n = 25;
    Graph g(n);
    for (int v = 1; v < n; ++v) add_edge(g, 0, v);
    const Ordered o = order(g, mode);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.perm[n - 1], 0);
    for (int k = 0; k < n - 1; ++k) EXPECT_EQ(o.perm[k], n - 1 - k) << "mode " << mode;
    // Each leaf column holds its diagonal and the centre's row.
    EXPECT_EQ(o.counts.nonzeros, 2 * (n - 1) + 1);
    expect_exact(g, o, "star");
  }
}

TEST(MinDegree, EdgelessGraphInReverseOrder) {
  const int n = 7;
  const Ordered o = order(Graph(n), 0);
  ASSERT_EQ(o.status, 0);
  for (int k = 0; k < n; ++k) EXPECT_EQ(o.perm[k], n - 1 - k);
  EXPECT_EQ(o.counts.nonzeros, n);
  // Every column holds just its diagonal, so the sum of squared column counts is n as well.
  EXPECT_EQ(o.counts.operations, n);
}

TEST(MinDegree, IdenticalNeighbourhoodsTakeConsecutivePositions) {
  // 1 and 4 both touch exactly {0, 2, 5}; 3 and 6 pad the graph so that the
  // twins are not eliminated first.
  Graph g(7);
  for (int twin : {1, 4})
    for (int v : {0, 2, 5}) add_edge(g, twin, v);
  add_edge(g, 0, 3);
  add_edge(g, 2, 6);
  add_edge(g, 5, 3);
  add_edge(g, 3, 6);
  for (int mode : {0, 1}) {
    const Ordered o = order(g, mode);
    expect_exact(g, o, "twins");
    const std::vector<int> pos = positions(o.perm);
    EXPECT_EQ(std::abs(pos[1] - pos[4]), 1) << "mode " << mode;
  }
}

TEST(MinDegree, LevelsOrderEveryLowerLevelVertexFirst) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 20; ++trial) {
    const int n = 60;
    Graph g(n);
    std::uniform_int_distribution<int> v(0, n - 1);
    std::set<std::pair<int, int>> edges;
    for (int e = 0; e < 150; ++e) {
      const int a = v(rng), b = v(rng);
      // add_edge() doesn't look for duplicates, so the set keeps a repeated pair from entering the
      // lists twice; sorting the ends makes (a, b) and (b, a) one key.
      if (a != b && edges.insert({std::min(a, b), std::max(a, b)}).second) add_edge(g, a, b);
    }
    std::vector<int> level(n);
    // Level 1 goes to about a quarter of the vertices: 15 of the 60 possible draws are multiples
    // of 4.
    for (int &l : level) l = v(rng) % 4 == 0;
    const Ordered o = order(g, trial % 2, level);
    expect_exact(g, o, "levels");
    // Stays n if no vertex has level 1, and the check below then has nothing to visit.
    int first_high = n;
    for (int k = 0; k < n; ++k)
      if (level[o.perm[k]]) first_high = std::min(first_high, k);
    for (int k = first_high; k < n; ++k) EXPECT_EQ(level[o.perm[k]], 1) << "position " << k;
  }
}

// Random graphs of several shapes: sparse, with hubs (dense vertices set
// aside), clustered (many supervariables), and a grid.
TEST(MinDegree, RandomGraphsMatchSymbolicFactorization) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 60; ++trial) {
    const int n = 30 + trial * 7;
    Graph g(n);
    std::set<std::pair<int, int>> edges;
    auto edge = [&](int a, int b) {
      if (a != b && edges.insert({std::min(a, b), std::max(a, b)}).second) add_edge(g, a, b);
    };
    std::uniform_int_distribution<int> v(0, n - 1);
    switch (trial % 4) {
      case 0:
        for (int e = 0; e < 2 * n; ++e) edge(v(rng), v(rng));
        break;
      case 1:  // a few hubs over a sparse graph
        for (int e = 0; e < n; ++e) edge(v(rng), v(rng));
        for (int hub = 0; hub < 3; ++hub)
          for (int u = 0; u < n; u += 1 + hub) edge(hub * 5, u);
        break;
      case 2:  // cliques of 4 joined in a ring: indistinguishable vertices
        // Here n is 44, 72, 100 and so on, a multiple of 4, so no vertex is left outside a clique.
        for (int c = 0; c + 4 <= n; c += 4) {
          for (int a = c; a < c + 4; ++a)
            for (int b = a + 1; b < c + 4; ++b) edge(a, b);
          if (c + 4 < n) edge(c, c + 4 < n ? c + 4 : 0);
        }
        break;
      default: {  // grid
        const int w = 6;
        for (int u = 0; u < n; ++u) {
          // Vertex 5 ends the first row of six and gets no right neighbour; the bound on n covers
          // a short last row.
          if ((u + 1) % w && u + 1 < n) edge(u, u + 1);
          if (u + w < n) edge(u, u + w);
        }
      }
    }
    // The shape fixes the mode: sparse and clique graphs have even trials and run in mode 0, hubs
    // and grids in mode 1.
    expect_exact(g, order(g, trial % 2), "random");
  }
}

}  // namespace
