// Free rows: rows turned into free rows and back at their places, the row
// maps, free-row coefficients, the refusals, and the matrix room of later
// additions when free rows sit right after the columns.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"
#include "zolva.h"

namespace {

// A four-row problem over the caller's arrays with room for four rim
// vectors and their names:
//   r0: x0 + x1       >= 1
//   r1:      x1 + 2x2 <= 4
//   r2: x0      +  x2  = 2
//   r3: x0 + x1 +  x2 >= 1      min x0 + x1 + x2
struct FreeRowFixture : ::testing::Test {
  EnvFixture fx;
  MessageCollector warnings, errors;
  static constexpr int kCols = 3, kRows = 4, kNzSpace = 40, kRimSpace = 4;
  std::vector<double> obj{1, 1, 1, 0}, rhs{1, 4, 2, 1, 0, 0}, lb{0, 0, 0, 0}, ub{1e20, 1e20, 1e20, 0};
  std::vector<char> sense{'G', 'L', 'E', 'G', 0, 0};
  std::vector<int> matbeg{0, 3, 6, 0}, matcnt{3, 3, 3, 0};
  std::vector<int> matind = std::vector<int>(kNzSpace, 0);
  std::vector<double> matval = std::vector<double>(kNzSpace, 0.0);
  std::vector<int> rimind = std::vector<int>(kRimSpace, 0), rimtype = rimind, rimbeg = rimind,
                   rimcnt = rimind;
  std::vector<char *> colname, rowname = std::vector<char *>(6), rimname = std::vector<char *>(kRimSpace);
  std::vector<char> colstore = std::vector<char>(32), rowstore = std::vector<char>(400),
                    rimstore = std::vector<char>(600);
  ZLVlp lp = nullptr;

  void SetUp() override {
    warnings.listen(fx.env, MessageCollector::kWarning);
    errors.listen(fx.env, MessageCollector::kError);
    const int ind[9] = {0, 2, 3, 0, 1, 3, 1, 2, 3};
    const double val[9] = {1, 1, 1, 1, 1, 1, 2, 1, 1};
    for (int p = 0; p < 9; ++p) matind[p] = ind[p], matval[p] = val[p];
    std::snprintf(colstore.data(), colstore.size(), "x0%cx1%cx2", 0, 0);
    for (int j = 0; j < kCols; ++j) colname.push_back(colstore.data() + 3 * j);
    std::snprintf(rowstore.data(), rowstore.size(), "r0%cr1%cr2%cr3", 0, 0, 0);
    for (int i = 0; i < kRows; ++i) rowname[i] = rowstore.data() + 3 * i;
    lp = ZLVloadprob(fx.env, "free", kCols, kRows, 0, 1, obj.data(), rhs.data(), sense.data(),
                     matbeg.data(), matcnt.data(), matind.data(), matval.data(), lb.data(),
                     ub.data(), nullptr, rimind.data(), rimtype.data(), rimbeg.data(),
                     rimcnt.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, colname.data(), colstore.data(), rowname.data(), rowstore.data(),
                     rimname.data(), rimstore.data(), 4, 6, kNzSpace, kRimSpace, 0,
                     static_cast<int>(colstore.size()), static_cast<int>(rowstore.size()),
                     static_cast<int>(rimstore.size()));
    ASSERT_NE(lp, nullptr);
  }
  void TearDown() override { ZLVfreeprob(fx.env, &lp); }

  // Each row as (column, value) pairs, rows in index order.
  using Rows = std::vector<std::vector<std::pair<int, double>>>;
  Rows rows() {
    const int m = ZLVgetnumrows(fx.env, lp);
    Rows out(static_cast<size_t>(m));
    for (int j = 0; j < ZLVgetnumcols(fx.env, lp); ++j) {
      for (int i = 0; i < m; ++i) {
        double v = 0.0;
        EXPECT_EQ(ZLVgetcoef(fx.env, lp, i, j, &v), 0);
        if (v != 0.0) out[static_cast<size_t>(i)].push_back({j, v});
      }
    }
    return out;
  }
  Rows free_rows() {
    const int f = ZLVgetnumfreerows(fx.env, lp);
    Rows out(static_cast<size_t>(f));
    if (f == 0) return out;
    int nz = 0, surplus = 0;
    std::vector<int> beg(static_cast<size_t>(f)), ind(20);
    std::vector<double> val(20);
    EXPECT_EQ(ZLVgetfreerows(fx.env, lp, &nz, beg.data(), ind.data(), val.data(), 20, &surplus,
                             0, f - 1),
              0);
    for (int k = 0; k < f; ++k) {
      const int end = k + 1 < f ? beg[static_cast<size_t>(k) + 1] : nz;
      for (int p = beg[static_cast<size_t>(k)]; p < end; ++p) {
        out[static_cast<size_t>(k)].push_back({ind[static_cast<size_t>(p)], val[static_cast<size_t>(p)]});
      }
    }
    return out;
  }
  std::vector<int> positions() {
    const int f = ZLVgetnumfreerows(fx.env, lp);
    std::vector<int> pos(static_cast<size_t>(f));
    if (f > 0) {
      EXPECT_EQ(ZLVgetfreerowind(fx.env, lp, pos.data(), 0, f - 1), 0);
    }
    return pos;
  }
  std::vector<std::string> names(bool free) {
    const int n = free ? ZLVgetnumfreerows(fx.env, lp) : ZLVgetnumrows(fx.env, lp);
    std::vector<std::string> out;
    char *name[8];
    char store[800];
    int surplus = 0;
    if (n == 0) return out;
    const int st = free ? ZLVgetrimname(fx.env, lp, name, store, 800, &surplus, 0, n - 1)
                        : ZLVgetrowname(fx.env, lp, name, store, 800, &surplus, 0, n - 1);
    EXPECT_EQ(st, 0);
    for (int k = 0; k < n; ++k) out.emplace_back(name[k]);
    return out;
  }
  std::string senses() {
    const int m = ZLVgetnumrows(fx.env, lp);
    std::string s(static_cast<size_t>(m), ' ');
    if (m > 0) {
      EXPECT_EQ(ZLVgetsense(fx.env, lp, s.data(), 0, m - 1), 0);
    }
    return s;
  }
};

using Rows = FreeRowFixture::Rows;
using Names = std::vector<std::string>;

TEST_F(FreeRowFixture, RowsGoFreeAndComeBackAtTheirPlaces) {
  const Rows before = rows();
  int map[6] = {-9, -9, -9, -9, -9, -9};
  const int list[2] = {1, 0};
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 2, list, map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(ZLVgetnumrows(fx.env, lp), 2);
  EXPECT_EQ(ZLVgetnumfreerows(fx.env, lp), 2);
  EXPECT_EQ(ZLVgetnumfreerownz(fx.env, lp), 4);
  EXPECT_EQ(positions(), (std::vector<int>{0, 1}));
  EXPECT_EQ(names(false), (Names{"r2", "r3"}));
  EXPECT_EQ(names(true), (Names{"r0", "r1"}));
  EXPECT_EQ(free_rows(), (Rows{before[0], before[1]}));
  EXPECT_EQ(rows(), (Rows{before[2], before[3]}));
  int index = 0;
  EXPECT_EQ(ZLVgetrowindex(fx.env, lp, "r1", &index), 0);
  EXPECT_EQ(index, -2);

  const int back[2] = {0, 1};
  const char back_sense[2] = {'L', 'E'};
  const double back_rhs[2] = {5, 6};
  ASSERT_EQ(ZLVchgfromfreerow(fx.env, lp, 2, back, back_sense, back_rhs, map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{2, 3, 0, 1}));
  EXPECT_EQ(ZLVgetnumfreerows(fx.env, lp), 0);
  EXPECT_EQ(names(false), (Names{"r0", "r1", "r2", "r3"}));
  EXPECT_EQ(senses(), "LEEG");
  std::vector<double> b(4);
  ASSERT_EQ(ZLVgetrhs(fx.env, lp, b.data(), 0, 3), 0);
  EXPECT_EQ(b, (std::vector<double>{5, 6, 2, 1}));
  EXPECT_EQ(rows(), before);
}

// Free rows interleaved with rows: each converted row goes back between the
// rows it stood between, and the free rows that stay keep their places.
TEST_F(FreeRowFixture, PartialConversionsKeepTheCombinedOrder) {
  int map[6];
  const int list[2] = {3, 1};
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 2, list, map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(positions(), (std::vector<int>{1, 3}));
  // Free row 1 (old r3) back alone; old r1 stays free at place 1.
  const int one = 1;
  const char g = 'G';
  ASSERT_EQ(ZLVchgfromfreerow(fx.env, lp, 1, &one, &g, nullptr, map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{0, 1, 0, 2}));
  EXPECT_EQ(names(false), (Names{"r0", "r2", "r3"}));
  EXPECT_EQ(names(true), (Names{"r1"}));
  EXPECT_EQ(positions(), (std::vector<int>{1}));
  // Freeing r0 (place 0) files it before the free row, whose index moves up.
  const int zero = 0;
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 1, &zero, map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(names(true), (Names{"r0", "r1"}));
  // Back again, the free row that stays keeps place 1.
  const char l = 'L';
  ASSERT_EQ(ZLVchgfromfreerow(fx.env, lp, 1, &zero, &l, nullptr, map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{1, 2, 0, 0}));
  EXPECT_EQ(names(false), (Names{"r0", "r2", "r3"}));
  EXPECT_EQ(senses(), "LEG");
  // Deleting r0 moves the free row's place down with it.
  ASSERT_EQ(ZLVdelrows(fx.env, lp, 0, 0), 0);
  EXPECT_EQ(positions(), (std::vector<int>{0}));
  // Freeing r2 (now row 0, place 1) puts it after the free row.
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 1, &zero, map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 3), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(names(true), (Names{"r1", "r2"}));
  EXPECT_EQ(positions(), (std::vector<int>{0, 1}));
}

// A free row takes no part in a solve and is still there afterwards.
TEST_F(FreeRowFixture, FreeRowsSurviveASolve) {
  const int r1 = 1;
  int map[6];
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 1, &r1, map), 0);
  const Rows kept = free_rows();
  EXPECT_DOUBLE_EQ(solve_to_optimum(fx.env, lp), 2.0);
  EXPECT_EQ(free_rows(), kept);
  EXPECT_EQ(names(true), (Names{"r1"}));
  EXPECT_EQ(positions(), (std::vector<int>{1}));
}

TEST_F(FreeRowFixture, NamesAreCutTo255Characters) {
  std::string longname(300, 'n');
  ASSERT_EQ(ZLVchgname(fx.env, lp, 'r', 2, longname.c_str()), 0);
  const int r2 = 2;
  int map[6];
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 1, &r2, map), 0);
  EXPECT_EQ(names(true), (Names{std::string(255, 'n')}));
}

TEST_F(FreeRowFixture, FreeCoefficientsChange) {
  const int r1 = 1;
  int map[6];
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 1, &r1, map), 0);  // x1 + 2 x2
  ASSERT_EQ(ZLVchgfreecoef(fx.env, lp, 0, 2, 7.0), 0);
  EXPECT_EQ(free_rows(), (Rows{{{1, 1.0}, {2, 7.0}}}));
  ASSERT_EQ(ZLVchgfreecoef(fx.env, lp, 0, 1, 0.0), 0);
  EXPECT_EQ(ZLVgetnumfreerownz(fx.env, lp), 1);
  ASSERT_EQ(ZLVchgfreecoef(fx.env, lp, 0, 0, -3.0), 0);
  EXPECT_EQ(free_rows(), (Rows{{{0, -3.0}, {2, 7.0}}}));
  EXPECT_EQ(ZLVchgfreecoef(fx.env, lp, 0, 1, 0.0), 0);  // absent and zero: nothing
  EXPECT_EQ(ZLVgetnumfreerownz(fx.env, lp), 2);
  EXPECT_EQ(ZLVchgfreecoef(fx.env, lp, 1, 0, 1.0), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVchgfreecoef(fx.env, lp, 0, 3, 1.0), ZLV_ERR_INDEX_RANGE);
  // Rows and free rows still solve and query as before.
  EXPECT_EQ(rows().size(), 3u);
}

TEST_F(FreeRowFixture, RefusalsChangeNothing) {
  int map[6] = {7, 7, 7, 7, 7, 7};
  const int twice[2] = {2, 2};
  const int range[1] = {4};
  std::vector<ApiCall> calls = {
      {"negative count", 0, [&] { return ZLVchgtofreerow(fx.env, lp, -1, twice, map); },
       ZLV_ERR_BAD_ARGUMENT},
      {"row twice", 0, [&] { return ZLVchgtofreerow(fx.env, lp, 2, twice, map); },
       ZLV_ERR_BAD_ARGUMENT},
      {"row out of range", 0, [&] { return ZLVchgtofreerow(fx.env, lp, 1, range, map); },
       ZLV_ERR_INDEX_RANGE},
      {"no map", 0, [&] { return ZLVchgtofreerow(fx.env, lp, 1, range, nullptr); },
       ZLV_ERR_NULL_POINTER},
      {"no list", 0, [&] { return ZLVchgtofreerow(fx.env, lp, 1, nullptr, map); },
       ZLV_ERR_NULL_POINTER},
      {"no map back", 0,
       [&] { return ZLVchgfromfreerow(fx.env, lp, 0, nullptr, nullptr, nullptr, nullptr); },
       ZLV_ERR_NULL_POINTER},
  };
  for (const ApiCall &c : calls) EXPECT_EQ(c.call(), c.expected) << c.what;
  EXPECT_EQ(std::vector<int>(map, map + 6), std::vector<int>(6, 7));
  EXPECT_EQ(ZLVgetnumrows(fx.env, lp), 4);
  EXPECT_EQ(ZLVgetnumfreerows(fx.env, lp), 0);

  // Count 0: a warning, the map untouched; back from free rows: identity.
  warnings.text.clear();
  EXPECT_EQ(ZLVchgtofreerow(fx.env, lp, 0, nullptr, map), 0);
  EXPECT_EQ(warnings.text, "Warning:  No rows being freed.\n");
  EXPECT_EQ(map[0], 7);
  EXPECT_EQ(ZLVchgfromfreerow(fx.env, lp, 0, nullptr, nullptr, nullptr, map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{0, 1, 2, 3}));

  // Back from free rows: a free row listed twice, a bad sense at position 2
  // (printed with its position), 'R' without range values.
  const int all[3] = {0, 1, 2};
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 3, all, map), 0);
  const Rows kept = free_rows();
  const int dup[2] = {1, 1};
  EXPECT_EQ(ZLVchgfromfreerow(fx.env, lp, 2, dup, "LL", nullptr, map), ZLV_ERR_BAD_ARGUMENT);
  errors.text.clear();
  EXPECT_EQ(ZLVchgfromfreerow(fx.env, lp, 3, all, "LEX", nullptr, map), ZLV_ERR_ILLEGAL_SENSE);
  EXPECT_EQ(occurrences(errors.text, "Illegal sense entry 2"), 1) << errors.text;
  EXPECT_EQ(ZLVchgfromfreerow(fx.env, lp, 1, all, "R", nullptr, map), ZLV_ERR_NO_RANGE_VALUES);
  EXPECT_EQ(ZLVchgfromfreerow(fx.env, lp, 1, range, "L", nullptr, map), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(free_rows(), kept);
  EXPECT_EQ(ZLVgetnumrows(fx.env, lp), 1);

  // Rim space: four slots, three in use.
  const int r0 = 0;
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 1, &r0, map), 0);
  const int r_new = 0;
  ASSERT_EQ(ZLVnewrows(fx.env, lp, 1, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVchgtofreerow(fx.env, lp, 1, &r_new, map), ZLV_ERR_NO_SPACE_FREE_ROWS);
}

// A refused conversion changes nothing, not even the solution of the last
// solve: the arguments are checked before anything is discarded.
TEST_F(FreeRowFixture, RefusedConversionsKeepTheSolution) {
  EXPECT_DOUBLE_EQ(solve_to_optimum(fx.env, lp), 2.0);
  int map[6];
  const int twice[2] = {2, 2};
  const int range[1] = {4};
  EXPECT_EQ(ZLVchgtofreerow(fx.env, lp, 2, twice, map), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVchgtofreerow(fx.env, lp, 1, range, map), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVchgtofreerow(fx.env, lp, 1, twice, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVchgfromfreerow(fx.env, lp, 1, range, "L", nullptr, map), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
  double z = 0.0;
  EXPECT_EQ(ZLVgetobjval(fx.env, lp, &z), 0);
  EXPECT_DOUBLE_EQ(z, 2.0);
}

// A conversion whose row addition fails leaves the free rows as they were,
// and they convert later.
TEST_F(FreeRowFixture, FailedConversionLeavesTheFreeRows) {
  const int list[2] = {0, 1};
  int map[6];
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 2, list, map), 0);
  ASSERT_EQ(ZLVnewrows(fx.env, lp, 4, nullptr, nullptr, nullptr, nullptr), 0);  // rows full
  const Rows kept = free_rows();
  const int k = 1;
  EXPECT_EQ(ZLVchgfromfreerow(fx.env, lp, 1, &k, "L", nullptr, map), ZLV_ERR_NO_SPACE);
  EXPECT_EQ(free_rows(), kept);
  EXPECT_EQ(names(true), (Names{"r0", "r1"}));
  EXPECT_EQ(ZLVgetnumrows(fx.env, lp), 6);
  ASSERT_EQ(ZLVdelrows(fx.env, lp, 2, 5), 0);
  ASSERT_EQ(ZLVchgfromfreerow(fx.env, lp, 1, &k, "L", nullptr, map), 0);
  EXPECT_EQ(names(false), (Names{"r1", "r2", "r3"}));
  EXPECT_EQ(free_rows(), (Rows{kept[0]}));
}

TEST(FreeRows, LibraryOwnedProblemsCannotFreeRows) {
  EnvFixture fx;
  int st = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &st, "owned");
  ASSERT_EQ(ZLVnewrows(fx.env, lp, 2, nullptr, nullptr, nullptr, nullptr), 0);
  const int r0 = 0;
  int map[2];
  EXPECT_EQ(ZLVchgtofreerow(fx.env, lp, 1, &r0, map), ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  ZLVfreeprob(fx.env, &lp);
}

// The rim spaces are the caller's array sizes, unchanged while rows go free
// and the room they leave bounds the free rows; a problem the library owns
// has none, and a failed query answers 0.
TEST_F(FreeRowFixture, RimSpacesAreTheCallersArrays) {
  auto spaces = [&](ZLVlp p) {
    return std::vector<int>{ZLVgetrimspace(fx.env, p), ZLVgetrimnzspace(fx.env, p),
                            ZLVgetrimnamespace(fx.env, p)};
  };
  const std::vector<int> given{kRimSpace, 0, static_cast<int>(rimstore.size())};
  EXPECT_EQ(spaces(lp), given);
  int map[6];
  const int all[4] = {0, 1, 2, 3};
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 4, all, map), 0);
  EXPECT_EQ(ZLVgetnumfreerows(fx.env, lp), kRimSpace);
  EXPECT_EQ(spaces(lp), given);
  EXPECT_EQ(errors.text, "");

  EXPECT_EQ(spaces(nullptr), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(occurrences(errors.text, "1009"), 3);
  int st = 0;
  ZLVlp owned = ZLVcreateprob(fx.env, &st, "owned");
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(spaces(owned), (std::vector<int>{0, 0, 0}));
  ZLVfreeprob(fx.env, &owned);
}

// A free row filed right after the last column: a later coefficient merged
// into that column must not take the free row's positions.
TEST_F(FreeRowFixture, MatrixGrowthKeepsOffTheFreeRows) {
  const int r1 = 1;
  int map[6];
  ASSERT_EQ(ZLVchgtofreerow(fx.env, lp, 1, &r1, map), 0);
  const Rows kept = free_rows();
  // New entries in the last column and the first (the triplet merge).
  ASSERT_EQ(ZLVchgcoef(fx.env, lp, 0, 2, 4.0), 0);
  ASSERT_EQ(ZLVchgcoef(fx.env, lp, 1, 1, 5.0), 0);
  ASSERT_EQ(ZLVcompletelp(fx.env, lp), 0);
  EXPECT_EQ(free_rows(), kept);
  double v = 0.0;
  EXPECT_EQ(ZLVgetcoef(fx.env, lp, 0, 2, &v), 0);
  EXPECT_EQ(v, 4.0);
  EXPECT_EQ(ZLVgetcoef(fx.env, lp, 1, 1, &v), 0);
  EXPECT_EQ(v, 5.0);
  // And a new column with entries.
  const int beg = 0, ind[2] = {0, 2};
  const double val[2] = {1.0, 1.0};
  ASSERT_EQ(ZLVaddcols(fx.env, lp, 1, 2, nullptr, &beg, ind, val, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(free_rows(), kept);
}

}  // namespace
