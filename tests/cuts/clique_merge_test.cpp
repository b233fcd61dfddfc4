// Clique extension, domination, the merging probe and the root passes over
// the search's table (time limit and progress callback).
#include "cuts/clique_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "cuts/clique_extend.h"
#include "cuts/clique_table.h"
#include "prep_fixture.h"

namespace {

using Clique = std::vector<int>;

struct Table {
  CliqueTable *t = nullptr;
  std::vector<double> lb, ub;
  explicit Table(int n, std::vector<std::pair<Clique, int>> cliques) : lb(n, 0.0), ub(n, 1.0) {
    EXPECT_EQ(cliquetable_create(&t, n), 0);
    for (auto &[c, kind] : cliques)
      EXPECT_EQ(cliquetable_add(t, static_cast<int>(c.size()), c.data(), kind, nullptr), 0);
    EXPECT_EQ(cliquetable_rebuild(t, nullptr, nullptr), 0);
  }
  ~Table() { cliquetable_free(&t); }
  Clique clique(int c) const { return Clique(t->members[c], t->members[c] + t->lengths[c]); }
  std::vector<Clique> all() const {
    std::vector<Clique> out;
    for (int c = 0; c < t->count; ++c) out.push_back(clique(c));
    return out;
  }
  // The presolve pass, then rebuild, domination and rebuild as the root does.
  int extend() {
    int extended = 0, deleted = 0;
    EXPECT_EQ(cliquetable_extend(t, lb.data(), ub.data(), 1e9, &extended), 0);
    EXPECT_EQ(cliquetable_rebuild(t, lb.data(), ub.data()), 0);
    EXPECT_EQ(cliquetable_remove_dominated(t, lb.data(), ub.data(), 1e9, &deleted), 0);
    EXPECT_EQ(cliquetable_rebuild(t, lb.data(), ub.data()), 0);
    return extended;
  }
};

TEST(CliqueExtend, GrowsAndRemovesTheCliquesItCovers) {
  Table a(3, {{{1, 2}, 2}, {{1, 3}, 2}, {{2, 3}, 2}});
  EXPECT_EQ(a.extend(), 1);
  EXPECT_EQ(a.all(), (std::vector<Clique>{{1, 2, 3}}));
  EXPECT_EQ(a.t->kinds[0], 4);

  // A set-partitioning clique keeps its literals and fixes the newcomer to 0.
  Table b(3, {{{1, 2}, 1}, {{1, 3}, 2}, {{2, 3}, 2}});
  EXPECT_EQ(b.extend(), 1);
  EXPECT_EQ(b.ub[2], 0.0);
  // {1, 3} and {2, 3} grow by the other literal and then lie around {1, 2}: gone.
  EXPECT_EQ(b.all(), (std::vector<Clique>{{1, 2}}));
}

TEST(CliqueExtend, LongCliquesAreNotExtended) {
  Clique big;
  for (int j = 1; j <= 100; ++j) big.push_back(j);
  // Column 101 conflicts with every member, one clique each.
  std::vector<std::pair<Clique, int>> cliques = {{big, 2}};
  for (int j = 1; j <= 100; ++j) cliques.push_back({{j, 101}, 3});
  Table t(101, cliques);
  int extended = 0;
  ASSERT_EQ(cliquetable_extend(t.t, t.lb.data(), t.ub.data(), 1e9, &extended), 0);
  EXPECT_EQ(extended, 1);  // the short cliques grow
  EXPECT_EQ(t.t->lengths[0], 100);
  EXPECT_EQ(t.t->kinds[0], 2);
}

TEST(CliqueExtend, ExtensionAddsAtMostTwentyLiterals) {
  // Columns 1..30 pairwise conflicting through two-literal cliques only.
  std::vector<std::pair<Clique, int>> cliques;
  for (int i = 1; i <= 30; ++i)
    for (int j = i + 1; j <= 30; ++j) cliques.push_back({{i, j}, 3});
  Table t(30, cliques);
  std::vector<int> list(64), marks(60, -1);
  list[0] = 1;
  list[1] = 2;
  int length = 2;
  double work = 0;
  clique_extend_list(nullptr, t.t, list.data(), &length, 0, nullptr, marks.data(), &work);
  EXPECT_EQ(length, 22);
  EXPECT_GT(work, 0);
  EXPECT_EQ(std::count(marks.begin(), marks.end(), -1), 60);
}

// The filter keeps exactly the candidates that share a clique with the
// literal, in their order, and leaves every mark as it found it: checked on
// random tables whose long cliques and short candidate lists take both of
// its ways of looking.
TEST(CliqueExtend, FilterKeepsTheCandidatesSharingACliqueWithTheLiteral) {
  std::mt19937 rng(7);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int n = 60;
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<std::pair<Clique, int>> cliques;
    for (int c = pick(1, 6); c > 0; --c) {
      const int keep = pick(0, 1) ? 2 : 40;  // short, or nearly every column
      Clique q;
      for (int j = 1; j <= n; ++j)
        if (pick(0, 59) < keep) q.push_back(pick(0, 3) ? j : -j);
      if (q.size() >= 2) cliques.push_back({q, 2});
    }
    Table t(n, cliques);
    // A clique deleted since the last rebuild is still listed around its
    // literals, and joins no pair.
    if (trial % 3 == 0 && t.t->count > 1) cliquetable_delete(t.t, pick(0, t.t->count - 1));
    std::vector<int> list, marks(2 * n, -1);
    for (int j = 1; j <= n; ++j)
      if (pick(0, 9) < (trial % 2 ? 1 : 8)) list.push_back(pick(0, 3) ? j : -j);
    if (list.size() < 2) continue;
    auto shares = [&](int a, int b) {
      for (const Clique &q : t.all())
        if (std::count(q.begin(), q.end(), a) && std::count(q.begin(), q.end(), b)) return true;
      return false;
    };
    std::vector<int> expected(list.begin(), list.begin() + 1);
    for (size_t k = 1; k < list.size(); ++k)
      if (shares(list[0], list[k])) expected.push_back(list[k]);
    int length = static_cast<int>(list.size());
    double work = 0;
    clique_filter_candidates(t.t, 0, &length, list.data(), marks.data(), &work);
    EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + length), expected) << trial;
    EXPECT_EQ(std::count(marks.begin(), marks.end(), -1), 2 * n);
  }
}

TEST(CliqueExtend, PartitionInsideALargerCliqueFixesTheRest) {
  Table t(4, {{{1, 2}, 1}, {{1, 2, 3, -4}, 2}});
  int deleted = 0;
  ASSERT_EQ(cliquetable_remove_dominated(t.t, t.lb.data(), t.ub.data(), 1e9, &deleted), 0);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(t.ub[2], 0.0);
  EXPECT_EQ(t.lb[3], 1.0);
  EXPECT_EQ(t.t->lengths[1], 0);
  EXPECT_EQ(t.clique(0), (Clique{1, 2}));
}

TEST(CliqueProbe, ContradictionAndAppendedRoot) {
  Table t(2, {{{1, 2}, 2}, {{-1, 2}, 2}});
  CliqueProbe probe{};
  ASSERT_EQ(clique_probe_create(t.t, &probe), 0);
  int contradiction = 0;
  ASSERT_EQ(clique_probe_literal(t.t, &probe, -1, -1, &contradiction), 0);
  EXPECT_EQ(contradiction, 0);
  EXPECT_EQ(t.clique(0), (Clique{1, 2, -1}));  // -1 joins the all-false {1, 2}
  clique_probe_reset(&probe);
  ASSERT_EQ(clique_probe_literal(t.t, &probe, 2, 2, &contradiction), 0);
  EXPECT_EQ(contradiction, 1);
  clique_probe_reset(&probe);
  EXPECT_EQ(probe.values[0], -1);
  EXPECT_EQ(probe.values[1], -1);
  clique_probe_free(&probe);
}

// A chain {k, -(k+1)}: literal 1 true makes every column 1, so one probe
// goes as deep as there are columns.  The cliques {-k, -(k+1)} become all
// false on the way and take the root literal, so the root's occurrence list
// grows many times while the outermost step walks it.
TEST(CliqueProbe, DeepChainRunsWithoutRecursion) {
  constexpr int n = 200000;
  std::vector<std::pair<Clique, int>> cliques;
  for (int k = 1; k < n; ++k) cliques.push_back({{k, -(k + 1)}, 3});
  for (int k = 2; k < n; ++k) cliques.push_back({{-k, -(k + 1)}, 3});
  Table t(n, cliques);
  CliqueProbe probe{};
  ASSERT_EQ(clique_probe_create(t.t, &probe), 0);
  int contradiction = 0;
  ASSERT_EQ(clique_probe_literal(t.t, &probe, 1, 1, &contradiction), 0);
  EXPECT_EQ(contradiction, 0);
  EXPECT_EQ(probe.trail_length, n);
  EXPECT_EQ(probe.values[n - 1], 1);
  EXPECT_EQ(cliquetable_occ_count(t.t, 1), 1 + (n - 2));
  EXPECT_EQ(t.clique(n - 1), (Clique{-3, -2, 1}));
  EXPECT_EQ(t.t->kinds[n - 1], 4);
  clique_probe_reset(&probe);

  // A set-partitioning clique {-(n-1), -n} at the end makes the chain a contradiction.
  Clique last = {-(n - 1), -n};
  ASSERT_EQ(cliquetable_add(t.t, 2, last.data(), 1, nullptr), 0);
  ASSERT_EQ(cliquetable_rebuild(t.t, nullptr, nullptr), 0);
  clique_probe_free(&probe);
  ASSERT_EQ(clique_probe_create(t.t, &probe), 0);
  ASSERT_EQ(clique_probe_literal(t.t, &probe, 1, 1, &contradiction), 0);
  EXPECT_EQ(contradiction, 1);
  clique_probe_free(&probe);
}

// Passes over the search's own table of a small binary model.
struct CliqueRootTest : PrepFixture {
  void make_binary(int n) {
    DenseLp m;
    m.obj.assign(n, 1.0);
    m.rows = {std::vector<double>(n, 1.0)};
    m.rhs = {static_cast<double>(n)};
    m.sense = "L";
    m.lb.assign(n, 0.0);
    m.ub.assign(n, 1.0);
    make(m, std::string(n, 'B').c_str());
    ASSERT_EQ(cliquetable_create(&state->cliques, n), 0);
  }
  void fill(std::vector<Clique> cliques) {
    for (auto &c : cliques)
      ASSERT_EQ(cliquetable_add(state->cliques, static_cast<int>(c.size()), c.data(), 2, nullptr),
                0);
    ASSERT_EQ(cliquetable_rebuild(state->cliques, nullptr, nullptr), 0);
  }
  Clique clique(int c) const {
    const CliqueTable *t = state->cliques;
    return Clique(t->members[c], t->members[c] + t->lengths[c]);
  }
};

TEST_F(CliqueRootTest, MergeFixesTheContradictedLiteral) {
  make_binary(2);
  fill({{1, 2}, {-1, 2}});
  ASSERT_EQ(clique_merge(E(), p, state, state->cliques, elapsed_seconds(E()), 1e75), 0);
  EXPECT_EQ(state->global_ub[1], 0.0);
  EXPECT_EQ(state->global_lb[1], 0.0);
  // {1, 2, -1} and {-1, 2} lose literal 2; {-1} lies inside {-1, 1}.
  ASSERT_EQ(state->cliques->count, 1);
  EXPECT_EQ(clique(0), (Clique{-1, 1}));
}

TEST_F(CliqueRootTest, TimedExtensionGrowsAndDominates) {
  make_binary(3);
  fill({{1, 2}, {1, 3}, {2, 3}});
  ASSERT_EQ(cliquetable_extend_timed(E(), p, state, elapsed_seconds(E()), 1e75, 1e9), 0);
  ASSERT_EQ(state->cliques->count, 1);
  EXPECT_EQ(clique(0), (Clique{1, 2, 3}));
}

int stop_at_probe(ZLVenv, void *, int where, void *handle) {
  static_cast<std::vector<int> *>(handle)->push_back(where);
  return 1;
}

TEST_F(CliqueRootTest, PassesStopAtTheCallbackAndTheTimeLimit) {
  make_binary(3);
  fill({{1, 2}, {1, 3}, {2, 3}});
  // A time limit already passed.
  EXPECT_EQ(cliquetable_extend_timed(E(), p, state, elapsed_seconds(E()) - 10, 1.0, 1e9), 108);
  EXPECT_EQ(clique_merge(E(), p, state, state->cliques, elapsed_seconds(E()) - 10, 1.0), 108);
  std::vector<int> calls;
  ASSERT_EQ(ZLVsetmipcallbackfunc(env(), stop_at_probe, &calls), 0);
  EXPECT_EQ(cliquetable_extend_timed(E(), p, state, elapsed_seconds(E()), 1e75, 1e9), 114);
  EXPECT_EQ(state->preprocess_phase, 0);
  EXPECT_EQ(clique_merge(E(), p, state, state->cliques, elapsed_seconds(E()), 1e75), 114);
  EXPECT_EQ(state->preprocess_phase, 3);
  EXPECT_EQ(calls, (std::vector<int>{ZLV_CB_MIP_PROBE, ZLV_CB_MIP_PROBE}));
  // Nothing was rebuilt or extended: the table stands as filled.
  EXPECT_EQ(state->cliques->count, 3);
  ZLVsetmipcallbackfunc(env(), nullptr, nullptr);
}

}  // namespace
