// GUB cover cuts: the partition along the clique table, the cut on small
// knapsacks, and its validity on random knapsacks and tables against every
// 0-1 point.
#include "cuts/gub_cover.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "cuts/clique_table.h"

namespace {

using Clique = std::vector<int>;

struct Gub {
  CliqueTable *t = nullptr;
  GubWorkspace ws{};
  Gub(int n, const std::vector<Clique> &cliques) {
    EXPECT_EQ(cliquetable_create(&t, n), 0);
    for (const Clique &c : cliques)
      EXPECT_EQ(cliquetable_add(t, static_cast<int>(c.size()), c.data(), 2, nullptr), 0);
    EXPECT_EQ(cliquetable_rebuild(t, nullptr, nullptr), 0);
    EXPECT_EQ(gubws_create(n, t, &ws), 0);
  }
  ~Gub() {
    gubws_free(&ws);
    cliquetable_free(&t);
  }
  struct Cut {
    std::vector<int> ind;
    std::vector<double> coef;
    double rhs = 0;
  };
  // The cut of sum w_k z_k <= b at x (z_k = x_k, or 1 - x_k when complemented).
  Cut separate(std::vector<double> w, std::vector<int> complement, double b,
               std::vector<double> x) {
    const int n = static_cast<int>(w.size());
    std::vector<int> ind(n);
    for (int k = 0; k < n; ++k) ind[k] = k;
    Cut c;
    c.ind.resize(n);
    c.coef.resize(n);
    const Knapsack k{n, b, ind.data(), w.data(), complement.data()};
    CutRow cut{0, 'L', 0.0, -1, c.ind.data(), c.coef.data()};
    EXPECT_EQ(gub_cover_separate(&ws, k, x.data(), t, &cut), 0);
    c.rhs = cut.rhs;
    c.ind.resize(cut.nnz);
    c.coef.resize(cut.nnz);
    return c;
  }
};

TEST(GubPartition, GroupsFollowTheLargestCliques) {
  Gub g(5, {{1, 2}, {-3, 4, 5}, {2, 3}});
  const int ind[] = {0, 1, 2, 3, 4};
  const double w[] = {10, 20, 30, 40, 50};
  ASSERT_EQ(gub_partition(&g.ws, g.t, 5, ind, w), 2);
  EXPECT_EQ(std::vector<int>(g.ws.col, g.ws.col + 5), (std::vector<int>{2, 3, 4, 0, 1}));
  EXPECT_EQ(std::vector<int>(g.ws.sign, g.ws.sign + 5), (std::vector<int>{-1, 1, 1, 1, 1}));
  EXPECT_EQ(std::vector<double>(g.ws.weight, g.ws.weight + 5),
            (std::vector<double>{30, 40, 50, 10, 20}));
  EXPECT_EQ(std::vector<int>(g.ws.start, g.ws.start + 3), (std::vector<int>{0, 3, 5}));
  for (int j = 0; j < 5; ++j) EXPECT_EQ(g.ws.marks[j], -2);

  // A clique that loses a member to a larger one still forms a group of
  // the members it keeps.
  Gub shared(8, {{1, 2, 3, 4}, {3, 5, 6}, {7, 8}});
  const int all[] = {0, 1, 2, 3, 4, 5, 6, 7};
  const double w8[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(gub_partition(&shared.ws, shared.t, 8, all, w8), 3);
  EXPECT_EQ(std::vector<int>(shared.ws.start, shared.ws.start + 4), (std::vector<int>{0, 4, 6, 8}));

  // Columns sharing no clique: only singletons.
  Gub none(4, {{1, 4}});
  EXPECT_EQ(gub_group_count(&none.ws, none.t, 3, ind, w), 3);
}

TEST(GubCover, NoCutWithoutGroupsOrWithoutWorkspace) {
  Gub g(3, {});
  EXPECT_TRUE(g.separate({2, 2, 2}, {0, 0, 0}, 3, {0.5, 0.5, 0.5}).ind.empty());
  int ind[] = {0}, comp[] = {0};
  double w[] = {1};
  const double x[] = {0.5};
  CutRow cut{0, 'L', 0.0, 7, nullptr, nullptr};
  EXPECT_EQ(gub_cover_separate(nullptr, Knapsack{1, 1, ind, w, comp}, x, g.t, &cut), 1004);
  EXPECT_EQ(cut.nnz, 0);
}

// 3x0 + 3x1 + 2x2 + 2x3 <= 4 with {x0, x1} and {x2, x3} cliques: any
// one item of each group covers (5 > 4): the cut x0 + x1 + x2 + x3 <= 1.
TEST(GubCover, CoverOfOneItemPerGroup) {
  Gub g(4, {{1, 2}, {3, 4}});
  const Gub::Cut c = g.separate({3, 3, 2, 2}, {0, 0, 0, 0}, 4, {0.5, 0.5, 0.5, 0.5});
  EXPECT_EQ(c.ind, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(c.coef, (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(c.rhs, 1.0);
  // An item at 1 is chosen first: x0 = 1 keeps group {x0, x1} at x0.
  const Gub::Cut d = g.separate({3, 3, 2, 2}, {0, 0, 0, 0}, 4, {1.0, 0.0, 0.4, 0.3});
  EXPECT_EQ(d.rhs, 1.0);
  ASSERT_FALSE(d.ind.empty());
  EXPECT_EQ(d.ind[0], 0);
}

// Random knapsacks over 6 binaries with random cliques: every cut holds at
// every 0-1 point that satisfies the knapsack and the cliques.
TEST(GubCover, CutsKeepEveryFeasiblePoint) {
  std::mt19937 rng(2026);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int n = 6;
  int cuts = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<Clique> cliques;
    for (int c = pick(1, 3); c > 0; --c) {
      Clique q;
      for (int j = 0; j < n; ++j)
        if (pick(0, 2) == 0) q.push_back(pick(0, 1) ? j + 1 : -(j + 1));
      if (q.size() >= 2) cliques.push_back(q);
    }
    std::vector<double> w(n), x(n);
    std::vector<int> comp(n);
    for (int j = 0; j < n; ++j) {
      w[j] = pick(1, 9);
      comp[j] = pick(0, 3) == 0;
      x[j] = pick(0, 10) / 10.0;
    }
    const double b = pick(3, 20);
    Gub g(n, cliques);
    const Gub::Cut c = g.separate(w, comp, b, x);
    if (c.ind.empty()) continue;
    ++cuts;
    for (int mask = 0; mask < (1 << n); ++mask) {
      auto xv = [mask](int j) { return (mask >> j) & 1; };
      double load = 0;
      for (int j = 0; j < n; ++j) load += w[j] * (comp[j] ? 1 - xv(j) : xv(j));
      bool ok = load <= b + 1e-9;
      for (const Clique &q : cliques) {
        int ones = 0;
        for (int l : q) ones += l > 0 ? xv(l - 1) : 1 - xv(-l - 1);
        ok = ok && ones <= 1;
      }
      if (!ok) continue;
      double lhs = 0;
      for (size_t k = 0; k < c.ind.size(); ++k) lhs += c.coef[k] * xv(c.ind[k]);
      ASSERT_LE(lhs, c.rhs + 1e-9) << "trial " << trial << " point " << mask;
    }
  }
  EXPECT_GT(cuts, 100);
}

}  // namespace
