// The clique table: growth, the rebuild (sorting, fixed literals, empty
// cliques, occurrence lists), LP values and the fixings read off the table.
#include <gtest/gtest.h>

#include <vector>

#include "cuts/clique_table.h"
#include "search/core/search.h"

namespace {

using Clique = std::vector<int>;

// Exercises the clique table through a fixture that gives each test its own table for six columns.
// A literal is a signed column number counted from one: +k stands for column k-1 at one, -k for
// the same column at zero. Tests put cliques in with add and read the table's arrays directly.
// Occurrence lists exist only once a rebuild has run, so tests that need them rebuild first.
struct CliqueTableTest : ::testing::Test {
  CliqueTable *t = nullptr;
  void SetUp() override { ASSERT_EQ(cliquetable_create(&t, 6), 0); }
  void TearDown() override {
    cliquetable_free(&t);
    EXPECT_EQ(t, nullptr);
  }
  int add(Clique c, int kind = 2) {
    int index = -1;
    EXPECT_EQ(cliquetable_add(t, static_cast<int>(c.size()), c.data(), kind, &index), 0);
    return index;
  }
  Clique clique(int c) const { return Clique(t->members[c], t->members[c] + t->lengths[c]); }
  // A missing list and a list of length zero both come back empty, so a test that must tell them
  // apart has to look at the pointer itself.
  Clique occurrences(int literal) const {
    const int *l = cliquetable_occ_list(t, literal);
    return l ? Clique(l, l + cliquetable_occ_count(t, literal)) : Clique{};
  }
};

TEST_F(CliqueTableTest, CapacityGrowsByHalfOnOverflow) {
  EXPECT_EQ(t->capacity, 100);
  std::vector<int> seen;
  for (int k = 0; k < 151; ++k) {
    add({1, 2});
    seen.push_back(t->capacity);
  }
  // seen[k] is the capacity after k+1 additions: the 100th still fits, the 101st grows 100 to 150
  // and the 151st grows 150 to 225. Equal cliques are not merged, hence 151 * 2 = 302 members.
  EXPECT_EQ(seen[99], 100);
  EXPECT_EQ(seen[100], 150);
  EXPECT_EQ(seen[149], 150);
  EXPECT_EQ(seen[150], 225);
  EXPECT_EQ(t->total_members, 302);
  EXPECT_EQ(t->kind_counts[2], 151);
  EXPECT_EQ(cliquetable_member_count(t), 302);
}

TEST_F(CliqueTableTest, RebuildSortsDropsFixedLiteralsAndListsOccurrences) {
  add({3, -1}, 1);
  add({3}, 2);
  add({-3, 4, 2}, 3);
  EXPECT_EQ(cliquetable_occ_list(t, 3), nullptr);  // no lists before a rebuild
  EXPECT_EQ(cliquetable_occ_count(t, 3), 2);
  ASSERT_EQ(cliquetable_rebuild(t, nullptr, nullptr), 0);
  EXPECT_EQ(clique(0), (Clique{-1, 3}));
  // The order is by signed value, not by column: -3 comes before 2.
  EXPECT_EQ(clique(2), (Clique{-3, 2, 4}));
  EXPECT_EQ(occurrences(3), (Clique{0, 1}));

  // ub of column 2 at 0.5 drops +3 everywhere: {3} disappears, {-3,2,4} moves down.
  std::vector<double> lb(6, 0.0), ub(6, 1.0);
  ub[2] = 0.5;
  ASSERT_EQ(cliquetable_rebuild(t, lb.data(), ub.data()), 0);
  ASSERT_EQ(t->count, 2);
  EXPECT_EQ(clique(0), (Clique{-1}));
  EXPECT_EQ(clique(1), (Clique{-3, 2, 4}));
  EXPECT_EQ(occurrences(3), Clique{});
  EXPECT_EQ(occurrences(-3), (Clique{1}));
  EXPECT_EQ(occurrences(-1), (Clique{0}));
  EXPECT_EQ(t->total_members, 4);
  EXPECT_EQ(t->kind_counts[1], 1);
  EXPECT_EQ(t->kind_counts[2], 0);
  EXPECT_EQ(t->kind_counts[3], 1);

  // After the rebuild additions keep the lists exact.
  add({1, 3});
  EXPECT_EQ(occurrences(1), (Clique{2}));
}

TEST_F(CliqueTableTest, AppendAndDeleteRespectTheirClique) {
  add({1, 2}, 1);
  ASSERT_EQ(cliquetable_rebuild(t, nullptr, nullptr), 0);
  ASSERT_EQ(cliquetable_append_literal(t, 0, -5), 0);
  EXPECT_EQ(t->kinds[0], 4);
  // The new literal goes at the end, so the clique is no longer sorted.
  EXPECT_EQ(clique(0), (Clique{1, 2, -5}));
  EXPECT_EQ(occurrences(-5), (Clique{0}));
  EXPECT_EQ(t->total_members, 3);
  // Beyond the count nothing happens.
  EXPECT_EQ(cliquetable_append_literal(t, 7, 3), 0);
  cliquetable_delete(t, 7);
  // Deleting only empties the clique; its slot stays until the rebuild below removes it.
  cliquetable_delete(t, 0);
  EXPECT_EQ(t->total_members, 0);
  EXPECT_EQ(cliquetable_append_literal(t, 0, 3), 0);  // empty clique: no append
  EXPECT_EQ(t->lengths[0], 0);
  ASSERT_EQ(cliquetable_rebuild(t, nullptr, nullptr), 0);
  EXPECT_EQ(t->count, 0);
  EXPECT_EQ(t->kind_counts[4], 0);
}

TEST_F(CliqueTableTest, LpValueIsTheViolation) {
  const double x[] = {0.7, 0.4};
  const int lits[] = {1, -2};
  // x0 + (1 - x1) - 1 = 0.7 + 0.6 - 1 = 0.3; an empty sum leaves -1.
  EXPECT_NEAR(clique_lp_value(2, lits, x), 0.3, 1e-12);
  EXPECT_EQ(clique_lp_value(0, lits, x), -1.0);
}

TEST_F(CliqueTableTest, ComplementPairFixesTheRestAndRebuilds) {
  add({2, 5});
  add({1, -1, 4});
  SearchState state{};
  std::vector<double> lb(6, 0.0), ub(6, 1.0);
  state.global_lb = lb.data();
  state.global_ub = ub.data();
  // x0 and 1 - x0 already add up to one, so literal 4 must be false and column 3 gets upper bound
  // 0.
  ASSERT_EQ(cliquetable_fix_complement_pairs(nullptr, &state, t), 0);
  EXPECT_EQ(ub[3], 0.0);
  EXPECT_EQ(ub[1], 1.0);
  ASSERT_EQ(t->count, 1);
  EXPECT_EQ(clique(0), (Clique{2, 5}));
  ASSERT_NE(t->occ_list[0], nullptr);
}

TEST_F(CliqueTableTest, FixNeighboursAndDropFixedColumns) {
  add({1, -2, 3});
  add({1, 4});
  add({2, 5});
  ASSERT_EQ(cliquetable_rebuild(t, nullptr, nullptr), 0);
  std::vector<double> lb(6, 0.0), ub(6, 1.0);
  // With column 0 at one, -2 forces column 1 to one, while 3 and 4 force columns 2 and 3 to zero.
  // Three bounds move though the result is 2.
  EXPECT_EQ(cliquetable_fix_neighbours(t, 1, lb.data(), ub.data()), 2);
  EXPECT_EQ(lb, (std::vector<double>{0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(ub, (std::vector<double>{1, 1, 0, 0, 1, 1}));

  std::vector<int> marks = {0, 1, 0, 1, 0, 0};  // columns 1 and 3 fixed by probing
  // Marks are indexed by column and remove both signs. Unlike a rebuild, this keeps every clique
  // at its index.
  ASSERT_EQ(cliquetable_drop_fixed_columns(t, marks.data()), 0);
  EXPECT_EQ(clique(0), (Clique{1, 3}));
  EXPECT_EQ(t->lengths[1], 0);  // {1} alone is emptied
  EXPECT_EQ(t->lengths[2], 0);  // {5} alone is emptied
  EXPECT_EQ(cliquetable_occ_count(t, 2), 0);
  EXPECT_EQ(cliquetable_occ_count(t, -2), 0);
  EXPECT_EQ(t->total_members, 2);
}

}  // namespace
