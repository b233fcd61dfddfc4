// Room for additions, packing, default names and the space query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/mem.h"
#include "problem/problem.h"
#include "problem/storage.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Checks how a problem's arrays are reserved, grown and packed, how default names are made, and
// how free space is reported. Fixture tests take a problem that is either library-owned, from
// owned(), or built on caller arrays, from CallerArrays::load. They pass it to lp_ensure_space,
// lp_reserve_space or ZLVgetspace and then read the ProblemData fields and the messages gathered
// in results.text. The plain tests skip the environment and run the naming, packing and search
// helpers on small hand-built arrays. Each fixture test frees its problem before the fixture's
// environment goes away.
struct StorageTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector results;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    results.listen(env(), MessageCollector::kResults);
  }

  // A library-owned problem with n unnamed columns over one 'L' row.
  ZLVlp owned(int n) {
    ZLVlp lp = ZLVcreateprob(env(), nullptr, "owned");
    std::vector<double> obj(n, 1.0), lb(n, 0.0), ub(n, ZLV_INFBOUND), val(n, 1.0);
    std::vector<int> beg(n), cnt(n, 1), ind(n, 0);
    // Column j has its single entry at position j, so owned(3) occupies nonzero positions 0 to 2
    // without gaps.
    for (int j = 0; j < n; ++j) beg[j] = j;
    double rhs = 1.0;
    char sense = 'L';
    // An ASSERT would not compile in a function that returns a value, so a failed copy is only
    // recorded and lp is returned all the same.
    EXPECT_EQ(ZLVcopylp(env(), lp, n, 1, 1, obj.data(), &rhs, &sense, beg.data(), cnt.data(),
                        ind.data(), val.data(), lb.data(), ub.data(), nullptr),
              0);
    return lp;
  }
};

// A caller's model: 2 columns over 1 row, with room for one column, one row
// and two nonzeros more; column names "a", "b" in a store of 6 characters
// and the row name "r" in a store of 4.
struct CallerArrays {
  // These lengths are the capacities that load passes on as 3, 2 and 4, so both places must change
  // together.
  double obj[3] = {1, 1}, rhs[2] = {1}, lb[3] = {0, 0}, ub[3] = {1, 1}, val[4] = {1, 1};
  char sense[2] = {'L'};
  int beg[3] = {0, 1}, cnt[3] = {1, 1}, ind[4] = {0, 0};
  // "a" and "b" with their terminators use 4 of the 6 characters, and "r" uses 2 of the 4.
  char colstore[6] = {'a', 0, 'b', 0}, rowstore[4] = {'r', 0};
  // The pointers lead into this object's own stores, so a copied CallerArrays would still point at
  // the stores of its source.
  char *colname[3] = {colstore, colstore + 2}, *rowname[2] = {rowstore};

  // Without names all four name pointers are null and both store sizes are 0, which gives a
  // problem that has no names at all. The arrays stay the caller's, so this object must outlive
  // the problem.
  ZLVlp load(ZLVenv env, bool names) {
    return ZLVloadlpwnames(env, "caller", 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                           nullptr, names ? colname : nullptr, names ? colstore : nullptr,
                           names ? rowname : nullptr, names ? rowstore : nullptr, 3, 2, 4,
                           names ? 6 : 0, names ? 4 : 0);
  }
};

TEST(DefaultNames, BaseAndSlots) {
  struct Case {
    const char *what;
    // The names cover slots first up to but not including end. A counter of -1 makes the numbering
    // start from the existing names, or from 1 if there are none.
    int first, end, counter;
    // Holds one name for each slot before first when given. In the third case only x7 and x12
    // count, since y99 has another prefix and x3a does not end in its digits; the largest number
    // is 12, so slots 4 and 5 become x13 and x14.
    std::vector<const char *> existing;
    int status;
    std::vector<std::string> names;
    // Width counts the terminator of the longest name, so x10 and x11 need 4. The counter ends at
    // the last number given out.
    int width, counter_after;
  };
  // The fourth case shows that a counter too large to continue is dropped and worked out again
  // from x5, which gives x6. In the last case the existing name has too many digits for a
  // successor, and the call fails.
  const Case cases[] = {
      {"named from scratch", 0, 3, -1, {}, 0, {"x1", "x2", "x3"}, 3, 3},
      {"counter continues", 0, 2, 9, {}, 0, {"x10", "x11"}, 4, 11},
      {"largest default-style name", 4, 6, -1, {"x7", "x12", "y99", "x3a"}, 0, {"x13", "x14"},
       4, 14},
      {"counter too large", 1, 2, 2099999999, {"x5"}, 0, {"x6"}, 3, 6},
      {"ten digits", 1, 2, -1, {"x1234567890"}, ZLV_ERR_UNABLE_CREATE_DEFAULT_NAMES, {}, 0, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char *> existing;
    for (const char *s : c.existing) existing.push_back(const_cast<char *>(s));
    char **names = nullptr;
    char *store = nullptr;
    int size = -1, counter = c.counter;
    const int st = lp_make_default_names(c.first, c.end, &names, 10, &store, &size, 'x',
                                         existing.empty() ? nullptr : existing.data(), &counter);
    EXPECT_EQ(st, c.status);
    if (st == 0) {
      EXPECT_EQ(size, c.width * static_cast<int>(c.names.size()));
      EXPECT_EQ(counter, c.counter_after);
      for (size_t j = 0; j < c.names.size(); ++j) {
        // Names sit at a fixed stride and not end to end, so x14 in the third case starts at store
        // + 4.
        EXPECT_EQ(names[j], store + j * c.width);
        EXPECT_EQ(names[j], c.names[j]);
      }
    }
    // Both arrays belong to the caller, so they are released once per case.
    mem_free(names);
    mem_free(store);
  }
}

TEST_F(StorageTest, NamedColumnsOnUnnamedProblemCreateDefaultNamesAndGrowStore) {
  ZLVlp lp = owned(3);
  const ProblemData *d = lp->data;
  // With terminators these names take 2 + 3 = 5 characters, the middle term of the store size
  // checked below.
  char *added[] = {const_cast<char *>("a"), const_cast<char *>("bc")};
  EXPECT_EQ(lp_ensure_space(env(), lp, 2, 0, 0, 2, added, nullptr, nullptr), 0);
  ASSERT_NE(d->colname, nullptr);
  EXPECT_STREQ(d->colname[0], "x1");
  EXPECT_STREQ(d->colname[2], "x3");
  // The third slot of width 3 begins at offset 6.
  EXPECT_EQ(d->colname[2], d->colname[0] + 6);
  // The counter holds the last number used, 3 for x3, not the next one.
  EXPECT_EQ(d->colname_next, 3);
  // 9 characters of default names, 5 for the new ones, 17 per growth slot.
  EXPECT_EQ(d->colnamespace, 9 + 5 + 17 * 100);
  EXPECT_EQ(results.text, "");
  ZLVfreeprob(env(), &lp);
}

TEST_F(StorageTest, LibraryArraysGrowByTheGrowthParameters) {
  ZLVlp lp = owned(3);  // spaces after the copy: 103 columns, 101 rows, 503 nonzeros
  const ProblemData *d = lp->data;
  ASSERT_EQ(d->colspace, 103);
  // The arguments are additions: 101 columns, 101 rows, 1 of them ranged, and 600 nonzeros. The
  // ranged row also takes one column and one nonzero, which is the extra 1 in the sums below: 3 +
  // 101 + 1 = 105 columns exceed 103, so the space becomes 105 + 100 = 205.
  EXPECT_EQ(lp_ensure_space(env(), lp, 101, 101, 1, 600, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(d->colspace, 3 + 101 + 1 + 100);
  EXPECT_EQ(d->rowspace, 1 + 101 + 100);
  EXPECT_EQ(d->nzspace, 3 + 1 + 600 + 500);
  ASSERT_NE(d->rngval, nullptr);  // a ranged row needs range values
  // The row that existed before gets range 0 when the array is created.
  EXPECT_EQ(d->rngval[0], 0.0);
  EXPECT_EQ(d->obj[2], 1.0);  // the data moved with the arrays
  EXPECT_EQ(d->matind[2], 0);
  ZLVfreeprob(env(), &lp);
}

TEST_F(StorageTest, CallerArraysReportTheFirstShortage) {
  CallerArrays a;
  ZLVlp lp = a.load(env(), true);
  ASSERT_NE(lp, nullptr);
  struct Case {
    int cols, rows, nz, colchars, rowchars;
    const char *line;
  };
  // Each case cures the shortage of the one before it, so the lines show the order of the tests:
  // columns, rows, nonzeros, column names, row names. The last case asks for exactly what is there
  // and succeeds.
  const Case cases[] = {
      {4, 3, 9, 9, 9, "Space for 4 columns needed, only 3 available.\n"},
      {3, 3, 9, 9, 9, "Space for 3 rows needed, only 2 available.\n"},
      {3, 2, 5, 9, 9, "Space for 5 nonzeros needed, only 4 available.\n"},
      {3, 2, 4, 7, 9, "Column names need space for 7 characters, only 6 available.\n"},
      {3, 2, 4, 6, 5, "Row names need space for 5 characters, only 4 available.\n"},
      {3, 2, 4, 6, 4, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    // Messages accumulate in text, so it is emptied before each case.
    results.text.clear();
    // The sizes here are totals, not additions as in lp_ensure_space.
    EXPECT_EQ(lp_reserve_space(env(), lp, c.cols, c.rows, c.nz, c.colchars, c.rowchars),
              *c.line ? ZLV_ERR_NO_SPACE : 0);
    EXPECT_EQ(results.text, c.line);
  }
  EXPECT_EQ(lp->data->colspace, 3);
  ZLVfreeprob(env(), &lp);
}

TEST_F(StorageTest, CallerArraysWithoutWhatTheAdditionNeeds) {
  CallerArrays a;
  ZLVlp lp = a.load(env(), false);
  ASSERT_NE(lp, nullptr);
  char *name[] = {const_cast<char *>("n")};
  char ctype[] = {'I'};
  // The requests up to the ctype one would all fit the capacities 3, 2 and 4, so their errors come
  // only from an array the problem was loaded without or from its type.
  EXPECT_EQ(lp_ensure_space(env(), lp, 1, 0, 0, 0, name, nullptr, nullptr),
            ZLV_ERR_NO_NAMES_EXIST);
  EXPECT_EQ(lp_ensure_space(env(), lp, 0, 1, 1, 0, nullptr, name, nullptr),
            ZLV_ERR_NO_NAMES_EXIST);
  EXPECT_EQ(lp_ensure_space(env(), lp, 0, 1, 1, 1, nullptr, nullptr, nullptr),
            ZLV_ERR_NO_RANGE_VALUES);
  EXPECT_EQ(lp_ensure_space(env(), lp, 1, 0, 0, 1, nullptr, nullptr, ctype), ZLV_ERR_NOT_MIP);
  // One column more fits; two do not.
  EXPECT_EQ(lp_ensure_space(env(), lp, 1, 0, 0, 1, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(lp_ensure_space(env(), lp, 2, 0, 0, 1, nullptr, nullptr, nullptr),
            ZLV_ERR_NO_SPACE);
  // Only the last call wrote a message; the refusals over missing arrays return a status and stay
  // silent.
  EXPECT_EQ(results.text, "Space for 4 columns needed, only 3 available.\n");
  ZLVfreeprob(env(), &lp);
}

TEST_F(StorageTest, GappedMatrixIsCompactedInsteadOfGrown) {
  // Without growth the copy gets exactly the 6 positions its columns span, so later additions find
  // no slack.
  ZLVsetintparam(env(), ZLV_PARAM_NZ_GROWTH, 0);
  ZLVlp lp = ZLVcreateprob(env(), nullptr, "gaps");
  double obj[2] = {1, 2}, rhs[2] = {0, 0}, lb[2] = {0, 0}, ub[2] = {1, 1};
  // Positions 2 and 3 belong to no column. The 4 real entries plus the 2 requested make 6, which
  // fits only once the gap is closed by moving column 1 from position 4 to 2.
  double val[6] = {1, 2, 0, 0, 3, 4};
  int beg[2] = {0, 4}, cnt[2] = {2, 2}, ind[6] = {0, 1, 0, 0, 0, 1};
  char sense[2] = {'E', 'E'};
  ASSERT_EQ(ZLVcopylp(env(), lp, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
            0);
  const ProblemData *d = lp->data;
  ASSERT_EQ(d->nzspace, 6);
  EXPECT_EQ(lp_ensure_space(env(), lp, 0, 0, 0, 2, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(d->nzspace, 6);
  EXPECT_EQ(d->matbeg[1], 2);
  EXPECT_EQ(d->colend[1], 4);
  EXPECT_EQ(d->matval[2], 3.0);
  EXPECT_EQ(d->matval[3], 4.0);
  EXPECT_EQ(d->matind[3], 1);
  ZLVfreeprob(env(), &lp);
}

// Matrix layouts packed by lp_compact_columns: columns from 0, free rows
// against the end of the nonzero space, every entry with its run.
TEST(Compaction, PacksColumnsAndFreeRows) {
  struct Case {
    const char *what;
    std::vector<int> beg, cnt, rimbeg, rimcnt;
    int status;
    std::vector<int> beg_after, rimbeg_after;
  };
  // In the first case column 0 moves from 2 to 0, empty column 1 lands at 2 and column 2 moves
  // from 5 to 2, while the free rows go to 8 and 9. The second and third have runs in each other's
  // way, so moving them one by one in order would overwrite entries. The last needs 12 positions
  // of 10 and must leave the starts unchanged.
  const Case cases[] = {
      {"in order with gaps", {2, 5, 5}, {2, 0, 1}, {6, 8}, {1, 1}, 0, {0, 2, 2}, {8, 9}},
      {"columns out of order", {4, 0}, {2, 2}, {}, {}, 0, {0, 2}, {}},
      {"free row below a column", {6}, {2}, {2}, {2}, 0, {0}, {8}},
      {"overlapping runs beyond the space", {0, 0, 0}, {4, 4, 4}, {}, {}, ZLV_ERR_NO_SPACE,
       {0, 0, 0}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Entry at position p holds index p and value 10 p, so moves can be traced.
    int ind[10];
    double val[10];
    for (int p = 0; p < 10; ++p) {
      ind[p] = p;
      val[p] = 10.0 * p;
    }
    std::vector<int> beg = c.beg, cnt = c.cnt, end(c.beg.size()), rimbeg = c.rimbeg,
                     rimcnt = c.rimcnt;
    for (size_t j = 0; j < beg.size(); ++j) end[j] = beg[j] + cnt[j];
    ProblemData d{};
    d.ncols_rng = static_cast<int>(beg.size());
    d.nzspace = 10;
    d.matbeg = beg.data();
    d.matcnt = cnt.data();
    d.colend = end.data();
    d.matind = ind;
    d.matval = val;
    d.nfreerows = static_cast<int>(rimbeg.size());
    d.rimbeg = rimbeg.data();
    d.rimcnt = rimcnt.data();
    EXPECT_EQ(lp_compact_columns(&d), c.status);
    EXPECT_EQ(beg, c.beg_after);
    EXPECT_EQ(rimbeg, c.rimbeg_after);
    if (c.status != 0) continue;
    EXPECT_FALSE(lp_columns_need_packing(d.ncols_rng, beg.data(), end.data()));
    EXPECT_FALSE(lp_free_rows_need_packing(d.nfreerows, rimbeg.data(), rimcnt.data(), 10));
    // Since an entry carries its old position, a run that moved from 5 to 2 must show index 5 and
    // value 50 at position 2.
    auto same_run = [&](int now, int was, int count) {
      for (int e = 0; e < count; ++e) {
        EXPECT_EQ(ind[now + e], was + e);
        EXPECT_EQ(val[now + e], 10.0 * (was + e));
      }
    };
    for (size_t j = 0; j < beg.size(); ++j) same_run(beg[j], c.beg[j], cnt[j]);
    for (size_t k = 0; k < rimbeg.size(); ++k) same_run(rimbeg[k], c.rimbeg[k], rimcnt[k]);
  }
}

TEST(PackNames, InOrderAndOutOfOrder) {
  char store[16] = "aa\0gap\0b\0cc";
  // No name points at "gap", so packing drops its 4 characters.
  char *names[3] = {store, store + 7, store + 9};
  // The result points just past the packed names: 3 + 2 + 3 = 8 characters.
  EXPECT_EQ(lp_pack_names(store, 16, names, 3), store + 8);
  // The explicit length is needed because a comparison of plain C strings would stop at the first
  // terminator.
  EXPECT_EQ(std::string(store, 8), std::string("aa\0b\0cc\0", 8));
  EXPECT_EQ(names[2], store + 5);
  // Out of order: the names still end up packed in array order.
  char *swapped[3] = {names[2], names[0], names[1]};
  EXPECT_EQ(lp_pack_names(store, 16, swapped, 3), store + 8);
  EXPECT_EQ(std::string(store, 8), std::string("cc\0aa\0b\0", 8));
  EXPECT_STREQ(swapped[1], "aa");
  // Names that do not fit the store are left alone.
  EXPECT_EQ(lp_pack_names(store, 7, swapped, 3), nullptr);
  EXPECT_STREQ(swapped[0], "cc");
}

TEST_F(StorageTest, ReservationBeyondTheLimitsLeavesTheProblemAlone) {
  ZLVlp lp = owned(1);
  const ProblemData *d = lp->data;
  // Copied as numbers, because d refers to the live problem and would show any change on both
  // sides of the comparison.
  const int rowspace = d->rowspace, colspace = d->colspace;
  // 22 x 12000000 rows alone exceed the factorization limit; 200000000
  // columns and 70000000 rows exceed the sum limit.
  EXPECT_EQ(lp_reserve_space(env(), lp, 1, 12000000, 1, 0, 0), ZLV_ERR_NO_MEMORY);
  EXPECT_EQ(lp_reserve_space(env(), lp, 200000000, 70000000, 1, 0, 0), ZLV_ERR_NO_MEMORY);
  EXPECT_EQ(d->rowspace, rowspace);
  EXPECT_EQ(d->colspace, colspace);
  ZLVfreeprob(env(), &lp);
}

TEST_F(StorageTest, GetSpace) {
  ZLVlp lp = owned(3);
  int cols = -1, rows = -1, nz = -1, cchars = -1, rchars = -1;
  EXPECT_EQ(ZLVgetspace(env(), lp, &cols, &rows, &nz, &cchars, &rchars), 0);
  EXPECT_EQ(cols, 100);
  EXPECT_EQ(rows, 0);  // one row needed no growth
  EXPECT_EQ(nz, 500);
  EXPECT_EQ(cchars, 0);  // no names
  EXPECT_EQ(rchars, 0);
  EXPECT_EQ(ZLVgetspace(env(), lp, nullptr, nullptr, &nz, nullptr, nullptr), 0);

  // With names the store's unused characters are free.
  char *added[] = {const_cast<char *>("a"), const_cast<char *>("bc")};
  ASSERT_EQ(lp_ensure_space(env(), lp, 2, 0, 0, 0, added, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVgetspace(env(), lp, nullptr, nullptr, nullptr, &cchars, &rchars), 0);
  // Only x1 to x3 count as used, 3 characters each. Reserving room for "a" and "bc" does not store
  // them.
  EXPECT_EQ(cchars, lp->data->colnamespace - 9);
  EXPECT_EQ(rchars, 0);

  // A value other than 0 shows that the failing call clears its output.
  cols = 7;
  EXPECT_EQ(ZLVgetspace(env(), nullptr, &cols, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(cols, 0);
  EXPECT_EQ(ZLVgetspace(nullptr, lp, nullptr, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_NO_ENVIRONMENT);
  ZLVfreeprob(env(), &lp);
}

TEST(FindCoef, FirstMatchOrColumnEnd) {
  int beg[2] = {0, 3}, cnt[2] = {3, 1}, ind[4] = {2, 5, 5, 0};
  ProblemData d{};
  d.matbeg = beg;
  d.matcnt = cnt;
  d.matind = ind;
  int found = -1, pos = -1;
  // Column 0 holds row 5 at positions 1 and 2, and the first is reported.
  lp_find_coef(&d, 5, 0, &found, &pos);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(pos, 1);
  // Row 2 occurs only in column 0, so the search of column 1 fails and leaves pos at 3 + 1 = 4,
  // just past that column.
  lp_find_coef(&d, 2, 1, &found, &pos);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(pos, 4);
}

}  // namespace
