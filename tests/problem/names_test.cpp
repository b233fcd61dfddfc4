// Renaming and removing row and column names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "env/nametab.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/unique_names.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct NamesTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors, results;
  ZLVenv env() { return fx.env; }

  // Sends the error and result channels to separate collectors, each passed as the handle that
  // receive gets back. The text adds up over a test, so tests clear it before looking for the
  // message of one call.
  void SetUp() override {
    ZLVchannel res = nullptr, err = nullptr;
    ZLVgetchannels(env(), &res, nullptr, &err, nullptr);
    ZLVaddfuncdest(env(), err, &errors, MessageCollector::receive);
    ZLVaddfuncdest(env(), res, &results, MessageCollector::receive);
  }

  // A library-owned problem with 3 columns and 3 'L' rows, named or not.
  ZLVlp owned(bool named) {
    // The arrays below are locals that end with this function, so the problem is filled through
    // the copying call. The matrix is the 3 x 3 identity: column j has a single 1 in row j. A
    // failure is noted with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    ZLVlp lp = ZLVcreateprob(env(), nullptr, "p");
    double obj[3] = {}, rhs[3] = {}, lb[3] = {}, ub[3] = {1, 1, 1}, val[3] = {1, 1, 1};
    int beg[3] = {0, 1, 2}, cnt[3] = {1, 1, 1}, ind[3] = {0, 1, 2};
    char sense[3] = {'L', 'L', 'L'};
    char *cn[] = {const_cast<char *>("a"), const_cast<char *>("b"), const_cast<char *>("c")};
    char *rn[] = {const_cast<char *>("r0"), const_cast<char *>("r1"), const_cast<char *>("r2")};
    EXPECT_EQ(ZLVcopylpwnames(env(), lp, 3, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                              nullptr, named ? cn : nullptr, named ? rn : nullptr),
              0);
    return lp;
  }

  // Turns a failed query into a one-element list such as "status 1219", so tests can compare
  // failures and names in the same way. The pointers refer into store, so the strings are copied
  // out before both buffers go.
  std::vector<std::string> names(ZLVlp lp, bool rows) {
    const int n = rows ? ZLVgetnumrows(env(), lp) : ZLVgetnumcols(env(), lp);
    std::vector<char *> ptr(n);
    std::vector<char> store(8192);
    int surplus = 0;
    const int st =
        rows ? ZLVgetrowname(env(), lp, ptr.data(), store.data(), 8192, &surplus, 0, n - 1)
             : ZLVgetcolname(env(), lp, ptr.data(), store.data(), 8192, &surplus, 0, n - 1);
    if (st != 0) return {"status " + std::to_string(st)};
    return std::vector<std::string>(ptr.begin(), ptr.end());
  }

  // Hangs a child problem on lp: the name change kind frees it.
  void hang_child(ZLVlp lp) { lp->nodelp = ZLVcreateprob(env(), nullptr, "child"); }
};

using Names = std::vector<std::string>;

TEST_F(NamesTest, UnnamedRowsGetDefaultNamesFirst) {
  ZLVlp lp = owned(false);
  int idx = 1;
  char *name[] = {const_cast<char *>("abc")};
  ASSERT_EQ(ZLVchgrowname(env(), lp, 1, &idx, name), 0);
  // Default row names count from 1, so index 1 would have been "c2"; the given name replaces just
  // that one.
  EXPECT_EQ(names(lp, true), (Names{"c1", "abc", "c3"}));
  EXPECT_EQ(names(lp, false), (Names{"status 1219"}));  // columns stay unnamed
  ZLVfreeprob(env(), &lp);
}

TEST_F(NamesTest, CountZero) {
  ZLVlp lp = owned(false);
  int idx = 0;
  char *name[] = {const_cast<char *>("n")};
  hang_child(lp);
  // rows: nothing happens at all
  EXPECT_EQ(ZLVchgrowname(env(), lp, 0, nullptr, nullptr), 0);
  // The child serves as a probe: it is still there, so the name change kind was not raised.
  EXPECT_NE(lp->nodelp, nullptr);
  EXPECT_EQ(names(lp, true), (Names{"status 1219"}));
  // columns: the arrays are required, and the call names the columns
  EXPECT_EQ(ZLVchgcolname(env(), lp, 0, nullptr, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVchgcolname(env(), lp, -1, &idx, name), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_NE(lp->nodelp, nullptr);
  // With valid arrays and a count of zero the call still does work: all three columns get default
  // names and the child is freed. The "n" in the array is not applied.
  EXPECT_EQ(ZLVchgcolname(env(), lp, 0, &idx, name), 0);
  EXPECT_EQ(lp->nodelp, nullptr);
  EXPECT_EQ(names(lp, false), (Names{"x1", "x2", "x3"}));
  EXPECT_EQ(ZLVchgrowname(env(), lp, -1, &idx, name), ZLV_ERR_BAD_ARGUMENT);
  ZLVfreeprob(env(), &lp);
}

TEST_F(NamesTest, ChgnameKeys) {
  ZLVlp lp = owned(true);
  EXPECT_EQ(ZLVchgname(env(), lp, 'r', 2, "row2"), 0);
  EXPECT_EQ(ZLVchgname(env(), lp, 'c', 0, "col0"), 0);
  EXPECT_EQ(names(lp, true), (Names{"r0", "r1", "row2"}));
  EXPECT_EQ(names(lp, false), (Names{"col0", "b", "c"}));
  // Another key is refused before anything changes.
  hang_child(lp);
  errors.text.clear();
  EXPECT_EQ(ZLVchgname(env(), lp, 'x', 0, "z"), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_NE(errors.text.find("1003"), std::string::npos);
  // The surviving child shows that the key was checked before the invalidation ran.
  EXPECT_NE(lp->nodelp, nullptr);
  EXPECT_EQ(ZLVchgname(env(), lp, 'r', 0, nullptr), ZLV_ERR_NULL_POINTER);
  // A failure of the inner call is reported once.
  errors.text.clear();
  EXPECT_EQ(ZLVchgname(env(), lp, 'c', 7, "z"), ZLV_ERR_INDEX_RANGE);
  EXPECT_NE(errors.text.find("1200"), std::string::npos);
  // The first and the last match are at the same place only if the number occurs once. If
  // ZLVchgname reported the inner failure again, rfind would land further on.
  EXPECT_EQ(errors.text.find("1200"), errors.text.rfind("1200"));
  EXPECT_EQ(names(lp, true), (Names{"r0", "r1", "row2"}));
  ZLVfreeprob(env(), &lp);
}

TEST_F(NamesTest, IndexAndNameChecks) {
  ZLVlp lp = owned(true);
  // Index 3 is one past the last of three columns. The bad entry comes second here and in
  // with_null, so a call that applied names while checking would leave "u" in column 0.
  int bad_index[] = {0, 3};
  int good[] = {0, 1};
  char *two[] = {const_cast<char *>("u"), const_cast<char *>("v")};
  char *with_null[] = {const_cast<char *>("u"), nullptr};
  // The same bad input gives a status specific to the array or index kind with the data check on,
  // and a general one with it off. Either way the names must stay as they were.
  struct Case {
    int check;
    const int *indices;
    char **names;
    int status;
  };
  const Case cases[] = {
      {1, bad_index, two, ZLV_ERR_COL_INDEX_RANGE},
      {1, good, with_null, ZLV_ERR_NULL_POINTER_NAME_ARRAY},
      {0, bad_index, two, ZLV_ERR_INDEX_RANGE},
      {0, good, with_null, ZLV_ERR_NULL_POINTER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, c.check), 0);
    EXPECT_EQ(ZLVchgcolname(env(), lp, 2, c.indices, c.names), c.status);
    EXPECT_EQ(names(lp, false), (Names{"a", "b", "c"}));
  }
  // The last cases left the data check off, and the specific row status is expected only with it
  // on.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1), 0);
  EXPECT_EQ(ZLVchgrowname(env(), lp, 2, bad_index, two), ZLV_ERR_ROW_INDEX_RANGE);
  ZLVfreeprob(env(), &lp);
}

TEST_F(NamesTest, LongerNamesGrowTheStore) {
  ZLVlp lp = owned(true);
  const int before = lp->data->rownamespace;
  // Longer than the whole present store, so the rename cannot succeed without a larger one.
  const std::string longname(before + 10, 'q');
  int idx[] = {0, 2};
  char *name[] = {const_cast<char *>(longname.c_str()), const_cast<char *>("z")};
  ASSERT_EQ(ZLVchgrowname(env(), lp, 2, idx, name), 0);
  EXPECT_EQ(names(lp, true), (Names{longname, "r1", "z"}));
  // The 6 is what the store needs besides the long name's characters: 1 for its terminator, 3 for
  // "r1" and 2 for "z".
  EXPECT_GE(lp->data->rownamespace, static_cast<int>(longname.size()) + 6);
  int k = -1;
  // Looks up the row that was not renamed, which shows that its name survived the growth and can
  // still be found.
  ASSERT_EQ(ZLVgetrowindex(env(), lp, "r1", &k), 0);
  EXPECT_EQ(k, 1);
  ZLVfreeprob(env(), &lp);
}

TEST_F(NamesTest, PendingRowsAreRenamedInTheCache) {
  ZLVlp lp = owned(true);
  ASSERT_EQ(ZLVEcacheNewRows(env(), lp, 2, nullptr, nullptr, nullptr, nullptr), 0);
  int idx[] = {4, 1};
  char *name[] = {const_cast<char *>("p4"), const_cast<char *>("s1")};
  // One call covers both places. With 3 rows in the data and 2 pending, index 4 is entry 4 - 3 = 1
  // of the cache, while index 1 is a row of the data.
  ASSERT_EQ(ZLVchgrowname(env(), lp, 2, idx, name), 0);
  EXPECT_STREQ(lp->data->rowname[1], "s1");
  ASSERT_NE(ZLVEgetCache(lp)->rownames, nullptr);
  EXPECT_STREQ(nametab_name(ZLVEgetCache(lp)->rownames, 1), "p4");
  // Still 3: renaming a pending row must not move the pending rows into the data.
  EXPECT_EQ(lp->data->nrows, 3);
  ZLVfreeprob(env(), &lp);
}

TEST_F(NamesTest, DelnamesRemovesBothSides) {
  ZLVlp lp = owned(true);
  hang_child(lp);
  ASSERT_EQ(ZLVdelnames(env(), lp), 0);
  EXPECT_EQ(lp->nodelp, nullptr);
  int k;
  // A lookup by name and a query for names fail with different statuses once the names are gone.
  EXPECT_EQ(ZLVgetrowindex(env(), lp, "r0", &k), ZLV_ERR_NO_NAMES_EXIST);
  EXPECT_EQ(names(lp, false), (Names{"status 1219"}));
  EXPECT_EQ(ZLVgetrownamespace(env(), lp), 0);
  EXPECT_EQ(lp->data->rowname_next, -1);
  EXPECT_EQ(ZLVdelnames(env(), nullptr), ZLV_ERR_NO_PROBLEM);
  ZLVfreeprob(env(), &lp);
}

// Names in the caller's arrays: changed in place, never replaced or freed.
TEST_F(NamesTest, CallerArraysKeepTheirStore) {
  double obj[2] = {}, rhs[2] = {}, lb[2] = {}, ub[2] = {1, 1}, val[2] = {1, 1};
  int beg[2] = {0, 1}, cnt[2] = {1, 1}, ind[2] = {0, 1};
  char sense[2] = {'L', 'L'};
  // "r0" and "r1" take 6 of the 8 bytes with their terminators. Changing "r1" to "xyz" needs 3 + 4
  // = 7, which still fits.
  char rowstore[8] = {'r', '0', 0, 'r', '1', 0};
  char *rowname[2] = {rowstore, rowstore + 3};
  ZLVlp lp = ZLVloadlpwnames(env(), "caller", 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb,
                             ub, nullptr, nullptr, nullptr, rowname, rowstore, 2, 2, 2, 0, 8);
  ASSERT_NE(lp, nullptr);
  int one = 1, zero = 0;
  char *fits[] = {const_cast<char *>("xyz")};
  ASSERT_EQ(ZLVchgrowname(env(), lp, 1, &one, fits), 0);
  EXPECT_EQ(lp->data->rownamestore, rowstore);
  EXPECT_EQ(names(lp, true), (Names{"r0", "xyz"}));

  // Needs 9 bytes with its terminator, plus 4 for "xyz": 13 against a store of 8. The store
  // belongs to the caller and cannot be replaced, so the call has to fail and leave both names
  // alone.
  char *too_long[] = {const_cast<char *>("abcdefgh")};
  EXPECT_EQ(ZLVchgrowname(env(), lp, 1, &zero, too_long), ZLV_ERR_NO_SPACE);
  EXPECT_NE(results.text.find("Row names need space for"), std::string::npos);
  EXPECT_EQ(lp->data->rownamestore, rowstore);
  EXPECT_EQ(names(lp, true), (Names{"r0", "xyz"}));

  // unnamed columns of the caller's arrays cannot get default names
  EXPECT_EQ(ZLVchgcolname(env(), lp, 1, &zero, fits), ZLV_ERR_NO_NAMES_EXIST);

  ASSERT_EQ(ZLVdelnames(env(), lp), 0);
  EXPECT_EQ(names(lp, true), (Names{"status 1219"}));
  EXPECT_STREQ(rowname[1], "xyz");  // the caller's arrays are left alone
  ZLVfreeprob(env(), &lp);
}

}  // namespace

// Among many names the repeat found is the earliest second occurrence, and
// names that differ only late or in length are told apart.
TEST(RepeatedNamesTest, FirstRepeatAmongManyNames) {
  std::vector<std::string> store;
  for (int k = 0; k < 5000; ++k) store.push_back(std::string(1, 'n').append(std::to_string(k)));
  // Two near misses: one extends the existing "n4999" and the other is a prefix of all the
  // numbered names. Neither counts as a repeat.
  store.push_back("n4999x");
  store.push_back("n");
  // Holds pointers into the strings of store, so store must not grow from here on: moving its
  // strings could leave the pointers dangling.
  std::vector<const char *> list;
  for (const std::string &n : store) list.push_back(n.c_str());
  NameSet none;
  none.add(list.data(), static_cast<int>(list.size()));
  EXPECT_EQ(none.first_repeat(), nullptr);
  const std::string again_late = "n4000", again_early = "n17";
  list.push_back(again_late.c_str());
  list.push_back(again_early.c_str());
  NameSet twice;
  twice.add(list.data(), static_cast<int>(list.size()));
  // Compares addresses, not text, so the answer must be the second "n4000" itself and not the
  // equal string in store. It stands before the repeated "n17" in the list and wins, although
  // "n17" first occurs much earlier.
  EXPECT_EQ(twice.first_repeat(), again_late.c_str());
}

// No two rows and no two columns share a name: a call that would give a
// name twice fails with ZLV_ERR_ROW_REPEATS (rows) or ZLV_ERR_COLUMN_REPEATS (columns), naming it,
// and changes nothing.  Names only move (a swap) or free up and are taken again.
TEST(RepeatedNamesTest, RefusedWhereTheyEnter) {
  EnvFixture fx;
  ZLVenv env = fx.env;
  MessageCollector errors;
  ZLVchannel err = nullptr;
  ZLVgetchannels(env, nullptr, nullptr, &err, nullptr);
  ZLVaddfuncdest(env, err, &errors, MessageCollector::receive);
  const auto name = [](const char *s) { return const_cast<char *>(s); };
  double obj[3] = {}, rhs[3] = {}, lb[3] = {}, ub[3] = {1, 1, 1}, val[3] = {1, 1, 1};
  int beg[3] = {0, 1, 2}, cnt[3] = {1, 1, 1}, ind[3] = {0, 1, 2};
  char sense[3] = {'L', 'L', 'L'};
  // A problem with columns a, b, c and rows r0, r1, r2 (or none of them).
  const auto load = [&](ZLVlp lp, bool named) {
    char *cn[] = {name("a"), name("b"), name("c")};
    char *rn[] = {name("r0"), name("r1"), name("r2")};
    return ZLVcopylpwnames(env, lp, 3, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                           nullptr, named ? cn : nullptr, named ? rn : nullptr);
  };
  char *twice_col[] = {name("a"), name("b"), name("a")};
  char *twice_row[] = {name("r0"), name("r1"), name("r1")};
  char *a[] = {name("a")}, *r2[] = {name("r2")}, *c1[] = {name("c1")}, *x3[] = {name("x3")};
  // fresh holds one name twice. It collides with itself when two entries are used, but supplies a
  // harmless "d" when the count is 1.
  char *fresh[] = {name("d"), name("d")}, *swap[] = {name("b"), name("a")};
  // With a count of 1 only index 0 of first is used, with a count of 2 both.
  const int first[] = {0, 1}, third = 2;
  const double one = 1;
  // Each case is one call on a newly loaded problem, with the status and the message text it
  // should give. named chooses whether that problem starts with names.
  const struct {
    const char *what;
    bool named;
    std::function<int(ZLVlp)> call;
    int status;
    const char *message;
  } cases[] = {
      {"copy, columns", true,
       [&](ZLVlp lp) {
         return ZLVcopylpwnames(env, lp, 3, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                                nullptr, twice_col, nullptr);
       },
       ZLV_ERR_COLUMN_REPEATS, "Column 'a' repeats"},
      {"copy, rows", true,
       [&](ZLVlp lp) {
         return ZLVcopylpwnames(env, lp, 3, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                                nullptr, nullptr, twice_row);
       },
       ZLV_ERR_ROW_REPEATS, "Row 'r1' repeats"},
      {"added row", true,
       [&](ZLVlp lp) {
         return ZLVaddrows(env, lp, 0, 1, 0, &one, sense, beg, ind, val, nullptr, r2);
       },
       ZLV_ERR_ROW_REPEATS, "Row 'r2' repeats"},
      {"column added with a row", true,
       [&](ZLVlp lp) {
         // The row name "d" is new, so the only clash is the column name "a" and the column status
         // must come back.
         return ZLVaddrows(env, lp, 1, 1, 0, &one, sense, beg, ind, val, a, fresh);
       },
       ZLV_ERR_COLUMN_REPEATS, "Column 'a' repeats"},
      {"added column", true,
       [&](ZLVlp lp) { return ZLVaddcols(env, lp, 1, 0, obj, beg, ind, val, lb, ub, a); },
       ZLV_ERR_COLUMN_REPEATS, "Column 'a' repeats"},
      {"two new columns", true,
       [&](ZLVlp lp) { return ZLVnewcols(env, lp, 2, obj, lb, ub, nullptr, fresh); },
       ZLV_ERR_COLUMN_REPEATS, "Column 'd' repeats"},
      {"new row", true,
       [&](ZLVlp lp) { return ZLVnewrows(env, lp, 1, rhs, sense, nullptr, r2); },
       ZLV_ERR_ROW_REPEATS, "Row 'r2' repeats"},
      {"renamed column", true,
       [&](ZLVlp lp) { return ZLVchgcolname(env, lp, 1, &third, a); },
       ZLV_ERR_COLUMN_REPEATS, "Column 'a' repeats"},
      {"renamed row", true, [&](ZLVlp lp) { return ZLVchgname(env, lp, 'r', 0, "r2"); },
       ZLV_ERR_ROW_REPEATS, "Row 'r2' repeats"},
      {"two renamed to one name", true,
       [&](ZLVlp lp) { return ZLVchgcolname(env, lp, 2, first, fresh); },
       ZLV_ERR_COLUMN_REPEATS, "Column 'd' repeats"},
      // Unnamed rows and columns take default names once one is named.
      {"default row name", false,
       [&](ZLVlp lp) {
         // Naming the new row makes the three old rows take c1, c2 and c3, so the clash is with a
         // name that did not exist before the call. The next case does the same with columns:
         // index 0 asks for "x3", the default of index 2.
         return ZLVaddrows(env, lp, 0, 1, 0, &one, sense, beg, ind, val, nullptr, c1);
       },
       ZLV_ERR_ROW_REPEATS, "Row 'c1' repeats"},
      {"default column name", false, [&](ZLVlp lp) { return ZLVchgcolname(env, lp, 1, first, x3); },
       ZLV_ERR_COLUMN_REPEATS, "Column 'x3' repeats"},
      {"swapped names", true, [&](ZLVlp lp) { return ZLVchgcolname(env, lp, 2, first, swap); }, 0,
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVlp lp = ZLVcreateprob(env, nullptr, "p");
    ASSERT_EQ(load(lp, c.named), 0);
    errors.text.clear();
    EXPECT_EQ(c.call(lp), c.status);
    EXPECT_NE(errors.text.find(c.message), std::string::npos) << errors.text;
    // Completing the problem must work after a refused call too. The counts are taken only
    // afterwards.
    EXPECT_EQ(ZLVcompletelp(env, lp), 0);
    if (c.status != 0) {
      EXPECT_EQ(ZLVgetnumcols(env, lp), 3);
      EXPECT_EQ(ZLVgetnumrows(env, lp), 3);
    }
    // Stays -1 for the unnamed cases, which skip the lookup.
    int j = -1;
    if (c.named) {
      EXPECT_EQ(ZLVgetcolindex(env, lp, "a", &j), 0);
    }
    // Shows where "a" ended up: still at column 0 after a refused call, at column 1 after the
    // swap, which gives "b" to index 0 and "a" to index 1.
    EXPECT_EQ(j, c.named ? (c.status ? 0 : 1) : -1);
    ZLVfreeprob(env, &lp);
  }
}
