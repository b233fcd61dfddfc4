// Clique detection from rows, clique cuts, the marking and separation of
// GUB covers over a model's rows, and reduced costs strengthened through the
// clique table (alone and in reduced-cost fixing).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cuts/clique_cuts.h"
#include "cuts/clique_detect.h"
#include "cuts/clique_rc.h"
#include "cuts/clique_table.h"
#include "cuts/cut_pool.h"
#include "cuts/gub_cover.h"
#include "prep_fixture.h"
#include "search/hooks/separator_hooks.h"
#include "search/nodelp/rc_fixing.h"

namespace {

using Clique = std::vector<int>;

struct CliqueCutsTest : PrepFixture {
  void model(const DenseLp &m, const char *ctype) {
    make(m, ctype);
    ASSERT_EQ(cliquetable_create(&state->cliques, m.n()), 0);
  }
  void fill(std::vector<std::pair<Clique, int>> cliques) {
    for (auto &[c, kind] : cliques)
      ASSERT_EQ(cliquetable_add(state->cliques, static_cast<int>(c.size()), c.data(), kind,
                                nullptr),
                0);
    ASSERT_EQ(cliquetable_rebuild(state->cliques, nullptr, nullptr), 0);
  }
  std::vector<std::pair<Clique, int>> table() const {
    std::vector<std::pair<Clique, int>> out;
    const CliqueTable *t = state->cliques;
    for (int c = 0; c < t->count; ++c)
      out.push_back({Clique(t->members[c], t->members[c] + t->lengths[c]), t->kinds[c]});
    return out;
  }
  // The cuts a separator stages at x, as (columns, coefficients, rhs) rows.
  struct Cut {
    std::vector<int> ind;
    std::vector<double> val;
    double rhs;
    bool operator==(const Cut &o) const { return ind == o.ind && val == o.val && rhs == o.rhs; }
  };
  std::vector<Cut> separate(int (*sep)(const SeparatorArgs &, int *), std::vector<double> x,
                            int *added) {
    if (!state->pool) {
      EXPECT_EQ(cutpool_create(100, p->data->nrows, &state->pool), 0);
      EXPECT_EQ(cutpool_set_threads(state->pool, 1), 0);
    }
    cutstore_clear(state->pool->new_cuts[0]);
    SeparatorArgs a{E(), p, N(), state, S(), x.data(), 0, 50};
    EXPECT_EQ(sep(a, added), 0);
    std::vector<Cut> cuts;
    CutStore *s = state->pool->new_cuts[0];
    for (int r = 0; r < cutstore_count(s); ++r) {
      int nnz = 0;
      cutstore_get_row(s, r, nullptr, &nnz, nullptr, nullptr, nullptr, nullptr);
      Cut c{std::vector<int>(nnz), std::vector<double>(nnz), 0.0};
      cutstore_get_row(s, r, nullptr, &nnz, &c.rhs, nullptr, c.ind.data(), c.val.data());
      cuts.push_back(c);
    }
    return cuts;
  }
};

TEST_F(CliqueCutsTest, DetectionReadsPartitionRowsAndKnapsacks) {
  struct Case {
    std::vector<double> a;
    char sense;
    double rhs;
    std::vector<std::pair<Clique, int>> cliques;
  };
  const std::vector<Case> cases = {
      {{1, 1, 1, 0}, 'E', 1, {{{1, 2, 3}, 1}}},
      {{2, 2, -2, 0}, 'E', 0, {{{-3, 1, 2}, 1}}},
      {{3, 4, 5, 6}, 'L', 8, {{{2, 3, 4}, 2}, {{1, 4}, 2}}},
      {{9, 9, 0, 0}, 'L', 9, {{{1, 2}, 0}}},
      {{-9, -9, 0, 0}, 'G', -9, {{{1, 2}, 0}}},      // the >= side
      {{1, 1, 1, 1}, 'L', 2, {}},                     // no two items conflict
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.sense << c.rhs);
    model(one_row(c.a, c.sense, c.rhs, {0, 0, 0, 0}, {1, 1, 1, 1}), "BBBB");
    ASSERT_EQ(clique_detect_rows(E(), p, state), 0);
    EXPECT_EQ(table(), c.cliques);
    ASSERT_NE(state->cliques->occ_list[0], nullptr);  // rebuilt
  }
}

// Weights 6, 7, 8, 9 under 15: the top group {8, 9}, then 7 with 9; 6
// conflicts with none.
TEST_F(CliqueCutsTest, KnapsackCliquesStopAtTheRoomGiven) {
  model(one_row({1, 1, 1, 1}, 'L', 4, {0, 0, 0, 0}, {1, 1, 1, 1}), "BBBB");
  const int lits[] = {1, 2, -3, 4};
  const double w[] = {6, 7, 8, 9};
  int scratch[4];
  for (int room : {1, 5}) {
    cliquetable_free(&state->cliques);
    ASSERT_EQ(cliquetable_create(&state->cliques, 4), 0);
    ASSERT_EQ(cliques_from_knapsack(state->cliques, 4, lits, w, 15, room, scratch), 0);
    ASSERT_EQ(cliquetable_rebuild(state->cliques, nullptr, nullptr), 0);
    std::vector<std::pair<Clique, int>> expected = {{{-3, 4}, 2}};
    if (room > 1) expected.push_back({{2, 4}, 2});
    EXPECT_EQ(table(), expected) << "room " << room;
  }
}

// Two-literal cliques show the first phase alone (the second grows lists
// of three or more); a violated clique of three is found by both.
TEST_F(CliqueCutsTest, TableCliquesSeparatedByKindAndValue) {
  model(one_row({1, 1, 1, 1}, 'L', 4, {0, 0, 0, 0}, {1, 1, 1, 1}), "BBBB");
  struct Case {
    std::pair<Clique, int> clique;
    std::vector<double> x;
    std::vector<Cut> cuts;  // distinct cuts
  };
  const std::vector<Case> cases = {
      {{{1, 2}, 3}, {0.6, 0.6, 0, 0}, {{{0, 1}, {1, 1}, 1}}},
      {{{1, 2}, 4}, {0.6, 0.6, 0, 0}, {{{0, 1}, {1, 1}, 1}}},
      {{{-1, 2}, 3}, {0.3, 0.9, 0, 0}, {{{0, 1}, {-1, 1}, 0}}},
      {{{1, 2}, 3}, {0.55, 0.5, 0, 0}, {}},  // violation 0.05
      {{{1, 2}, 1}, {0.6, 0.6, 0, 0}, {}},   // a partition row holds already
      {{{1, 2}, 0}, {0.6, 0.6, 0, 0}, {}},
      {{{1, 2}, 2}, {0.6, 0.6, 0, 0}, {}},   // two-item knapsack clique
      {{{1, 2, 3}, 2}, {0.4, 0.4, 0.4, 0}, {{{0, 1, 2}, {1, 1, 1}, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(c.clique.first) << " kind "
                                    << c.clique.second);
    cliquetable_free(&state->cliques);
    ASSERT_EQ(cliquetable_create(&state->cliques, 4), 0);
    fill({c.clique});
    int added = -1;
    std::vector<Cut> cuts = separate(clique_cuts, c.x, &added);
    EXPECT_EQ(added, static_cast<int>(cuts.size()));
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    EXPECT_EQ(cuts, c.cuts);
  }
}

// Cliques {1,2}, {1,3}, {2,3} of probing: no one of them is violated at
// (0.4, 0.4, 0.4), but the literal phase grows {1, 2, 3}, which is.
TEST_F(CliqueCutsTest, LiteralPhaseGrowsViolatedCliques) {
  model(one_row({1, 1, 1, 1}, 'L', 4, {0, 0, 0, 0}, {1, 1, 1, 1}), "BBBB");
  fill({{{1, 2}, 3}, {{1, 3}, 3}, {{2, 3}, 3}});
  int added = 0;
  const std::vector<Cut> cuts = separate(clique_cuts, {0.4, 0.4, 0.4, 0.0}, &added);
  ASSERT_GE(cuts.size(), 1u);
  EXPECT_EQ(cuts[0], (Cut{{0, 1, 2}, {1, 1, 1}, 1}));
  // The same cuts on every call: the literal phase reseeds its generator.
  EXPECT_EQ(separate(clique_cuts, {0.4, 0.4, 0.4, 0.0}, &added), cuts);
}

TEST_F(CliqueCutsTest, CutRowMergesAColumnMetTwice) {
  const int list[] = {-1, 2, 1};
  int ind[3];
  double val[3], rhs = 0;
  ASSERT_EQ(clique_cut_row(3, list, ind, val, &rhs), 1);
  EXPECT_EQ(ind[0], 1);
  EXPECT_EQ(val[0], 1.0);
  EXPECT_EQ(rhs, 0.0);
}

// 3x0 + 3x1 + 2x2 + 2x3 <= 4 with cliques {x0, x1} and {x2, x3}: its <=
// side only is marked, and one item of each group covers.
TEST_F(CliqueCutsTest, GubRowsMarkedAndSeparated) {
  model(one_row({3, 3, 2, 2}, 'L', 4, {0, 0, 0, 0}, {1, 1, 1, 1}), "BBBB");
  int count = -1;
  ASSERT_EQ(cut_mark_gub_rows(E(), p, state, &count), 0);  // empty table
  EXPECT_EQ(count, 0);
  EXPECT_EQ(state->row_flags[0] & (kGubLeFlag | kGubGeFlag), 0);
  int added = -1;
  EXPECT_TRUE(separate(gubcover_cuts, {0.5, 0.5, 0.5, 0.5}, &added).empty());
  EXPECT_EQ(added, 0);

  fill({{{1, 2}, 3}, {{3, 4}, 3}});
  ASSERT_EQ(cut_mark_gub_rows(E(), p, state, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(state->row_flags[0] & (kGubLeFlag | kGubGeFlag), kGubLeFlag);
  const std::vector<Cut> cuts = separate(gubcover_cuts, {0.5, 0.5, 0.5, 0.5}, &added);
  EXPECT_EQ(cuts, (std::vector<Cut>{{{0, 1, 2, 3}, {1, 1, 1, 1}, 1}}));
  EXPECT_EQ(added, 1);
}

// x0 binary at 0 (loss 5), x1 binary at 1 (loss 4), x2 integer, x3
// continuous.  The clique {-1, -2} (x0 + x1 >= 1) means that x1 leaving 1
// takes x0 off 0: x1's loss becomes 9, counted once though two cliques say it.
struct CliqueRcTest : CliqueCutsTest {
  void solved(int sense) {
    DenseLp m;
    m.objsen = sense;
    for (double c : {5.0, -4.0, 6.0, 9.0}) m.obj.push_back(sense * c);
    m.rows = {{1, 1, 1, 1}};
    m.rhs = {100};
    m.sense = "L";
    m.lb = {0, 0, 3, 0};
    m.ub = {1, 1, 10, 50};
    model(m, "BBIC");
    fill({{{-1, -2}, 3}, {{-2, -1}, 3}});
    double z = 0;
    ASSERT_EQ(solve_node(&z), ZLV_STAT_OPTIMAL);
  }
  std::vector<double> dj() {
    std::vector<double> d(4);
    EXPECT_EQ(ZLVgetdj(env(), node_lp(), d.data(), 0, 3), 0);
    return d;
  }
};

TEST_F(CliqueRcTest, LossOfTheForcedBinaryAddsOnce) {
  for (int sense : {1, -1}) {
    SCOPED_TRACE(sense);
    solved(sense);
    std::vector<double> d = dj(), before(4);
    const std::vector<double> d0 = d;
    std::vector<int> marks(4, 0);
    ASSERT_EQ(clique_reduced_costs(N(), state->cliques, d.data(), 100.0, ctype(), before.data(),
                                   marks.data()),
              0);
    EXPECT_EQ(before, d0);
    EXPECT_EQ(marks, std::vector<int>(4, 0));
    EXPECT_DOUBLE_EQ(rc_loss(d[1], 2, sense), 9.0);
    EXPECT_EQ(d[0], d0[0]);
    EXPECT_EQ(d[2], d0[2]);
    // A gap that puts x0's loss under the threshold changes nothing.
    d = d0;
    ASSERT_EQ(clique_reduced_costs(N(), state->cliques, d.data(), 1000.0, ctype(), nullptr,
                                   marks.data()),
              0);
    EXPECT_EQ(d, d0);
  }
}

TEST_F(CliqueRcTest, FixingUsesTheStrengthenedLoss) {
  solved(1);
  ASSERT_EQ(reduced_cost_fixing(E(), N(), state, ctype(), M(), 8.0), 0);
  double lb1 = 0, ub0 = 0;
  ZLVgetlb(env(), node_lp(), &lb1, 1, 1);
  ZLVgetub(env(), node_lp(), &ub0, 0, 0);
  EXPECT_EQ(lb1, 1.0);  // loss 9 > 8 through the clique; 4 alone would not fix it
  EXPECT_EQ(ub0, 1.0);  // loss 5
}

}  // namespace
