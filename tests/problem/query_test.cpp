// Problem queries through the public API.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "problem/cache.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Asks a small library-owned problem for its counts, ranges, names and single coefficients, and
// checks what arrives in the output arrays, the status and the message text. QueryTest builds the
// problem anew for each test, and some tests then queue changes, scale the stored data or replace
// the model before they query. For queries that fill a caller's array of limited space, surplus is
// the space less the need, so a negative value tells how much is missing. A space of 0 asks for
// the size and gives the too-short status without a message. Index ranges include both ends.
constexpr double kInf = ZLV_INFBOUND;

// A library-owned problem with 3 columns over 3 rows ('L', 'G', 'R') and 7
// nonzeros; column names x1, abcdefgh, c; row names r0, r1, r2.
//   col 0: (0, 1) (1, 2)   col 1: (0, 3) (2, 4)   col 2: (1, 5) (2, 6) (0, 7)
struct QueryTest : ::testing::Test {
  EnvFixture fx;
  // Gathers the text of the environment's error messages. Tests compare it with an empty string
  // where a status must come without a message, and clear it before they look for a new one.
  MessageCollector errors;
  // Null until SetUp has created the problem. TearDown tests it, because GoogleTest calls TearDown
  // even when an assertion ends SetUp early.
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    errors.listen(env(), MessageCollector::kError);
    lp = ZLVcreateprob(env(), nullptr, "prob");
    ASSERT_NE(lp, nullptr);
    // Local arrays are enough, because the problem is library-owned and takes copies. Column 2
    // lists its rows as 1, 2, 0, out of order on purpose for the column and row queries: columns
    // come back in stored order.
    double obj[] = {1, 2, 3}, rhs[] = {10, 20, 30}, rng[] = {0, 0, 5};
    double lb[] = {0, -kInf, -2}, ub[] = {kInf, 4, 8}, val[] = {1, 2, 3, 4, 5, 6, 7};
    int beg[] = {0, 2, 4}, cnt[] = {2, 2, 3}, ind[] = {0, 1, 0, 2, 1, 2, 0};
    char sense[] = {'L', 'G', 'R'};
    char *cn[] = {const_cast<char *>("x1"), const_cast<char *>("abcdefgh"),
                  const_cast<char *>("c")};
    char *rn[] = {const_cast<char *>("r0"), const_cast<char *>("r1"), const_cast<char *>("r2")};
    ASSERT_EQ(ZLVcopylpwnames(env(), lp, 3, 3, -1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                              rng, cn, rn),
              0);
    ASSERT_EQ(ZLVcopyobjname(env(), lp, "obj"), 0);
    // Each test starts with no message text, whatever the calls above reported.
    errors.text.clear();
  }
  void TearDown() override {
    if (lp) {
      // scale points these at vectors that live in the test body and are gone by now. They are not
      // the problem's to free, so they are taken out first.
      lp->data->rowscale = lp->data->colscale = nullptr;
      ZLVfreeprob(env(), &lp);
    }
  }
  // Scales the stored data by row factors r and column factors s, as the
  // scaling routines would: a/(r s), c/s, b/r, bounds times s.
  void scale(std::vector<double> &r, std::vector<double> &s) {
    ProblemData *d = lp->data;
    for (int j = 0; j < 3; ++j) {
      d->obj[j] /= s[j];
      // An infinite bound is a marker and must keep its value: times a factor of 0.25, 1e20 would
      // become 2.5e19 and no longer come back as kInf.
      if (d->lbkind[j] != kBoundInfinite) d->lb[j] *= s[j];
      if (d->ubkind[j] != kBoundInfinite) d->ub[j] *= s[j];
      for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
        // With the factors used below, the entry 7 in row 0, column 2 becomes 7 / (2 * 2) = 1.75.
        d->matval[p] /= r[d->matind[p]] * s[j];
      }
    }
    for (int i = 0; i < 3; ++i) d->rhs[i] /= r[i];
    // Just the addresses are stored, so r and s must outlive every query made on the scaled
    // problem. Setting them is what tells the queries to undo the scaling.
    d->rowscale = r.data();
    d->colscale = s.data();
  }
};

TEST_F(QueryTest, CountsAndSpaces) {
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 3);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 3);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 7);  // the range column's entry is not counted
  EXPECT_EQ(ZLVgetobjsen(env(), lp), -1);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_LP);
  EXPECT_EQ(ZLVgetnumrims(env(), lp), 0);
  EXPECT_EQ(ZLVgetnumfreerows(env(), lp), 0);
  // The library chooses its own spaces, so the answers are compared with the stored fields and not
  // with numbers.
  EXPECT_EQ(ZLVgetrowspace(env(), lp), lp->data->rowspace);
  EXPECT_EQ(ZLVgetcolspace(env(), lp), lp->data->colspace);
  EXPECT_EQ(ZLVgetnzspace(env(), lp), lp->data->nzspace);
  EXPECT_EQ(ZLVgetcolnamespace(env(), lp), lp->data->colnamespace);
  EXPECT_GT(ZLVgetrownamespace(env(), lp), 0);
  EXPECT_EQ(errors.text, "");
}

TEST_F(QueryTest, FailedCountsReturnZeroAndProbtypeMinusOne) {
  // A count of 0 could also mean an empty problem, so the message is what tells the failure apart.
  // The problem type has -1 free for that purpose.
  EXPECT_EQ(ZLVgetnumcols(env(), nullptr), 0);
  EXPECT_NE(errors.text.find("1009"), std::string::npos);
  errors.text.clear();
  EXPECT_EQ(ZLVgetprobtype(env(), nullptr), -1);
  EXPECT_NE(errors.text.find("1009"), std::string::npos);
  // With no environment there is nothing to report to, so just the result is checked.
  EXPECT_EQ(ZLVgetnumrows(nullptr, lp), 0);
  EXPECT_EQ(ZLVgetprobtype(nullptr, lp), -1);
}

TEST_F(QueryTest, PendingItemsCountedAndSpaceQueriesMerge) {
  double obj = 9.0;
  ASSERT_EQ(ZLVEcacheNewCols(env(), lp, 1, &obj, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVEcacheNewRows(env(), lp, 2, nullptr, nullptr, nullptr, nullptr), 0);
  int r = 3, c = 3;
  double v = 1.5;
  // Row 3 and column 3 exist only as pending items; indices may refer to them before anything is
  // merged.
  ASSERT_EQ(ZLVEcacheNewNZsByNZ(env(), lp, 1, &r, &c, &v), 0);
  EXPECT_EQ(lp->data->ncols, 3);
  // 3 stored columns plus 1 pending; likewise 3 + 2 = 5 rows. The stored count checked just above
  // is still 3.
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 4);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 5);
  EXPECT_FALSE(ZLVEgetCache(lp)->empty);  // the row and column counts do not merge
  // The space queries merge first.
  EXPECT_GE(ZLVgetcolspace(env(), lp), 4);
  EXPECT_TRUE(ZLVEgetCache(lp)->empty);
  EXPECT_EQ(lp->data->ncols, 4);
  EXPECT_EQ(lp->data->nrows, 5);
  EXPECT_EQ(lp->data->obj[3], 9.0);
  // The 7 original entries plus the pending one, which the merge has put in the matrix.
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 8);
}

// The nonzero count merges first: a pending entry that another one, or a
// later change, replaces is one entry of the matrix, and a pending zero on a
// stored entry takes that entry out.
TEST_F(QueryTest, NonzeroCountMergesPendingEntries) {
  // Entry (2, 0) is queued as 5, then as 7, and changed to 6 below; entry (1, 0) is queued as
  // zero. Counting pending items would give too many: the merged matrix has 7 + 1 - 1 = 7 entries.
  int r[] = {2, 2, 1}, c[] = {0, 0, 0};
  const double v[] = {5.0, 7.0, 0.0};
  ASSERT_EQ(ZLVEcacheNewNZsByNZ(env(), lp, 3, r, c, v), 0);
  ASSERT_EQ(ZLVchgcoef(env(), lp, 2, 0, 6.0), 0);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 7);  // (2, 0) in, (1, 0) out
  EXPECT_TRUE(ZLVEgetCache(lp)->empty);
  // Still 2, but with rows 0 and 2 in place of rows 0 and 1.
  EXPECT_EQ(lp->data->matcnt[0], 2);
  double a = 0.0;
  ASSERT_EQ(ZLVgetcoef(env(), lp, 2, 0, &a), 0);
  EXPECT_EQ(a, 6.0);
  // An entry that is not stored reads as 0 with status 0; it is not an error.
  ASSERT_EQ(ZLVgetcoef(env(), lp, 1, 0, &a), 0);
  EXPECT_EQ(a, 0.0);
}

TEST_F(QueryTest, DenseRanges) {
  double x[3] = {};
  // The filler shows which characters were written, and the zero at the end keeps the array a
  // valid string.
  char s[4] = "???";
  ASSERT_EQ(ZLVgetobj(env(), lp, x, 0, 2), 0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{1, 2, 3}));
  // Results start at the first element of the output whatever begin is: rows 1 and 2 land in x[0]
  // and x[1].
  ASSERT_EQ(ZLVgetrhs(env(), lp, x, 1, 2), 0);
  EXPECT_EQ(x[0], 20);
  EXPECT_EQ(x[1], 30);
  ASSERT_EQ(ZLVgetsense(env(), lp, s, 0, 1), 0);
  EXPECT_STREQ(s, "LG?");  // no terminating zero added
  ASSERT_EQ(ZLVgetlb(env(), lp, x, 0, 2), 0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{0, -kInf, -2}));
  ASSERT_EQ(ZLVgetub(env(), lp, x, 0, 2), 0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{kInf, 4, 8}));
  ASSERT_EQ(ZLVgetrngval(env(), lp, x, 2, 2), 0);
  EXPECT_EQ(x[0], 5);
  // begin above end is no error and writes nothing
  x[0] = -1;
  EXPECT_EQ(ZLVgetobj(env(), lp, x, 2, 1), 0);
  EXPECT_EQ(x[0], -1);
  EXPECT_EQ(errors.text, "");
}

TEST_F(QueryTest, DenseRangeErrors) {
  double x[4];
  // Both ends are wrong, and one call reports both, each in its own message, under a single
  // status.
  EXPECT_EQ(ZLVgetobj(env(), lp, x, -1, 3), ZLV_ERR_INDEX_RANGE);
  EXPECT_NE(errors.text.find("ZLVgetobj: 'begin' value -1 is less than 0"), std::string::npos);
  EXPECT_NE(errors.text.find("ZLVgetobj: 'end' value 3 is greater than 2"), std::string::npos);
  EXPECT_EQ(ZLVgetrhs(env(), lp, nullptr, 0, 1), ZLV_ERR_NULL_POINTER);
  // The range 0 to -1 is empty, but the pointer is checked before that can count as nothing to do.
  EXPECT_EQ(ZLVgetfreerowind(env(), lp, nullptr, 0, -1), ZLV_ERR_NULL_POINTER);
  int k;
  EXPECT_EQ(ZLVgetrimtype(env(), lp, &k, 0, -1), ZLV_ERR_NO_RIM_VECTORS);
  // With no free rows the highest valid end is -1, so even 0 is out of range.
  EXPECT_EQ(ZLVgetfreerowind(env(), lp, &k, 0, 0), ZLV_ERR_INDEX_RANGE);
  double z[1] = {0};
  k = 0;
  // Replaces the fixture's problem with one that has no range values. k is 0 and serves as begin,
  // count and row index at once, so the single column has no entries.
  ASSERT_EQ(ZLVcopylp(env(), lp, 1, 1, 1, z, z, "L", &k, &k, &k, z, z, z, nullptr), 0);
  EXPECT_EQ(ZLVgetrngval(env(), lp, x, 0, 0), ZLV_ERR_NO_RANGE_VALUES);
}

TEST_F(QueryTest, ScaledValuesComeBackUnscaled) {
  // All factors are powers of two, so dividing and multiplying back is exact and the results can
  // be compared with ==.
  std::vector<double> r = {2, 4, 0.5}, s = {0.25, 8, 2};
  scale(r, s);
  double x[7];
  ASSERT_EQ(ZLVgetobj(env(), lp, x, 0, 2), 0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{1, 2, 3}));
  ASSERT_EQ(ZLVgetrhs(env(), lp, x, 0, 2), 0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{10, 20, 30}));
  ASSERT_EQ(ZLVgetlb(env(), lp, x, 0, 2), 0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{0, -kInf, -2}));
  ASSERT_EQ(ZLVgetub(env(), lp, x, 0, 2), 0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{kInf, 4, 8}));
  int cnt, beg[3], ind[7], surplus;
  ASSERT_EQ(ZLVgetcols(env(), lp, &cnt, beg, ind, x, 7, &surplus, 0, 2), 0);
  EXPECT_EQ(std::vector<double>(x, x + 7), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(ZLVgetrows(env(), lp, &cnt, beg, ind, x, 7, &surplus, 0, 2), 0);
  // The same entries by rows: 1, 3, 7 in row 0, then 2, 5 in row 1, then 4, 6 in row 2. Each needs
  // its own row and column factor, so a mix-up of indices would show here.
  EXPECT_EQ(std::vector<double>(x, x + 7), (std::vector<double>{1, 3, 7, 2, 5, 4, 6}));
  double v;
  ASSERT_EQ(ZLVgetcoef(env(), lp, 2, 2, &v), 0);
  EXPECT_EQ(v, 6);
  // Row -1 stands for the objective, so this is the objective coefficient of column 1. Column -1
  // in the next call stands for the right-hand side.
  ASSERT_EQ(ZLVgetcoef(env(), lp, -1, 1, &v), 0);
  EXPECT_EQ(v, 2);
  ASSERT_EQ(ZLVgetcoef(env(), lp, 1, -1, &v), 0);
  EXPECT_EQ(v, 20);
}

TEST_F(QueryTest, GetColsSizeQueryAndShortSpace) {
  int cnt = -1, beg[3] = {9, 9, 9}, ind[7], surplus = 0;
  double val[7];
  // A space of 0 asks for the size: 0 - 7 = -7 says that 7 elements are needed. The begins are set
  // to 0 because no entry is delivered.
  EXPECT_EQ(ZLVgetcols(env(), lp, &cnt, beg, ind, val, 0, &surplus, 0, 2), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(errors.text, "");
  EXPECT_EQ(surplus, -7);
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(std::vector<int>(beg, beg + 3), (std::vector<int>{0, 0, 0}));

  // A mark just past the space of 5 passed below, to show that nothing is written there.
  ind[5] = -9;
  EXPECT_EQ(ZLVgetcols(env(), lp, &cnt, beg, ind, val, 5, &surplus, 0, 2), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_NE(errors.text.find("1207"), std::string::npos);
  EXPECT_EQ(cnt, 5);
  EXPECT_EQ(surplus, -2);
  // The begins are complete even though the entries are cut: column 2 starts at 4, and just one of
  // its three entries fits.
  EXPECT_EQ(std::vector<int>(beg, beg + 3), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(std::vector<int>(ind, ind + 6), (std::vector<int>{0, 1, 0, 2, 1, -9}));

  EXPECT_EQ(ZLVgetcols(env(), lp, &cnt, beg, ind, val, 9, &surplus, 1, 2), 0);
  EXPECT_EQ(cnt, 5);
  EXPECT_EQ(surplus, 4);
  // The begins count from the start of the output, not from the problem's own storage, so column 1
  // starts at 0.
  EXPECT_EQ(std::vector<int>(beg, beg + 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(std::vector<double>(val, val + 5), (std::vector<double>{3, 4, 5, 6, 7}));

  EXPECT_EQ(ZLVgetcols(env(), lp, nullptr, beg, ind, val, 5, &surplus, 0, 2),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetcols(env(), lp, &cnt, beg, ind, val, 5, &surplus, 0, 3), ZLV_ERR_INDEX_RANGE);
  EXPECT_NE(errors.text.find("ZLVgetcols: 'end' value 3"), std::string::npos);
}

TEST_F(QueryTest, GetRows) {
  int cnt = 0, beg[3], ind[7], surplus = 0;
  double val[7];
  // all rows
  ASSERT_EQ(ZLVgetrows(env(), lp, &cnt, beg, ind, val, 7, &surplus, 0, 2), 0);
  EXPECT_EQ(cnt, 7);
  EXPECT_EQ(surplus, 0);
  // Rows 0, 1 and 2 have 3, 2 and 2 entries. Within a row the entries come by rising column,
  // although column 2 stores row 0 last.
  EXPECT_EQ(std::vector<int>(beg, beg + 3), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(std::vector<int>(ind, ind + 7), (std::vector<int>{0, 1, 2, 0, 2, 1, 2}));
  // one row: one entry per column that has it, in column order
  ASSERT_EQ(ZLVgetrows(env(), lp, &cnt, beg, ind, val, 7, &surplus, 0, 0), 0);
  EXPECT_EQ(cnt, 3);
  EXPECT_EQ(beg[0], 0);
  EXPECT_EQ(std::vector<double>(val, val + 3), (std::vector<double>{1, 3, 7}));
  // several rows in too little space: begins filled, no entry written
  std::fill(ind, ind + 7, -9);
  // Unlike ZLVgetcols, which delivers the entries that fit, this delivers none here, while cnt
  // still gives the space of 5.
  EXPECT_EQ(ZLVgetrows(env(), lp, &cnt, beg, ind, val, 5, &surplus, 0, 2), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_NE(errors.text.find("1207"), std::string::npos);
  EXPECT_EQ(cnt, 5);
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(std::vector<int>(beg, beg + 3), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(ind[0], -9);
  // size queries
  errors.text.clear();
  // In a size query the entry arrays may be null, and for the single row asked for below the
  // begins may be too. Rows 1 and 2 have 2 entries each, hence -4.
  EXPECT_EQ(ZLVgetrows(env(), lp, &cnt, beg, nullptr, nullptr, 0, &surplus, 1, 2),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -4);
  EXPECT_EQ(std::vector<int>(beg, beg + 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(ZLVgetrows(env(), lp, &cnt, nullptr, nullptr, nullptr, 0, &surplus, 1, 1),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(errors.text, "");
}

TEST_F(QueryTest, NameRanges) {
  char *ptr[3] = {};
  char store[16];
  int surplus = 1;
  std::fill(store, store + 16, '#');
  // "x1" takes 3 characters with its zero and "abcdefgh" takes 9, so 8 - 12 = -4. The second name
  // gets the 5 characters that are left, and the '#' at position 8 stays.
  EXPECT_EQ(ZLVgetcolname(env(), lp, ptr, store, 8, &surplus, 0, 1), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(ptr[0], store);
  EXPECT_STREQ(ptr[0], "x1");
  EXPECT_EQ(ptr[1], store + 3);
  EXPECT_EQ(std::string(store + 3, 6), "abcde#");  // cut without terminator
  EXPECT_EQ(surplus, -4);
  EXPECT_NE(errors.text.find("1207"), std::string::npos);

  errors.text.clear();
  // Set to something other than null, so that the null found after the size query shows that the
  // query cleared it.
  ptr[0] = store;
  EXPECT_EQ(ZLVgetcolname(env(), lp, ptr, nullptr, 0, &surplus, 1, 2), ZLV_ERR_ARRAY_TOO_SHORT);
  // 9 characters for "abcdefgh" and 2 for "c", each with its terminating zero.
  EXPECT_EQ(surplus, -11);
  EXPECT_EQ(ptr[0], nullptr);
  EXPECT_EQ(errors.text, "");

  ASSERT_EQ(ZLVgetrowname(env(), lp, ptr, store, 16, &surplus, 1, 2), 0);
  EXPECT_STREQ(ptr[0], "r1");
  EXPECT_STREQ(ptr[1], "r2");
  EXPECT_EQ(surplus, 10);
  EXPECT_EQ(ZLVgetrowname(env(), lp, ptr, store, 16, &surplus, 0, 3), ZLV_ERR_INDEX_RANGE);
  EXPECT_NE(errors.text.find("ZLVgetrname: 'end' value 3"), std::string::npos);
  EXPECT_EQ(ZLVgetrowname(env(), lp, nullptr, store, 16, &surplus, 0, 1), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetrimname(env(), lp, ptr, store, 16, &surplus, 0, -1), ZLV_ERR_NO_NAMES_EXIST);
  // With a space above 0 the store must not be null, and this is checked before the absence of
  // names is reported.
  EXPECT_EQ(ZLVgetrimname(env(), lp, ptr, nullptr, 16, &surplus, 0, -1), ZLV_ERR_NULL_POINTER);
}

TEST_F(QueryTest, SingleNames) {
  char buf[8] = "zzzzzzz";
  int surplus = 0;
  EXPECT_EQ(ZLVgetobjname(env(), lp, buf, 0, &surplus), ZLV_ERR_ARRAY_TOO_SHORT);
  // "obj" and its terminating zero need 4 characters; with a space of 8 the same sum gives a
  // surplus of 4.
  EXPECT_EQ(surplus, -4);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(errors.text, "");
  ASSERT_EQ(ZLVgetobjname(env(), lp, buf, 8, &surplus), 0);
  EXPECT_STREQ(buf, "obj");
  EXPECT_EQ(surplus, 4);
  std::fill(buf, buf + 8, '#');
  EXPECT_EQ(ZLVgetprobname(env(), lp, buf, 3, &surplus), ZLV_ERR_ARRAY_TOO_SHORT);
  // The 5 characters of "prob" with its zero do not fit in 3, so the name is cut and gets no
  // terminator.
  EXPECT_EQ(std::string(buf, 4), "pro#");
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(ZLVgetprobname(env(), lp, nullptr, 3, &surplus), ZLV_ERR_NULL_POINTER);
  // absent names; the four fixed-buffer names need a buffer
  EXPECT_EQ(ZLVgetrhsname(env(), lp, buf), ZLV_ERR_NO_NAMES_EXIST);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(ZLVgetdataname(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);
  // Copying a null name removes the objective's name, so the query that succeeded above now finds
  // none.
  ASSERT_EQ(ZLVcopyobjname(env(), lp, nullptr), 0);
  EXPECT_EQ(ZLVgetobjname(env(), lp, buf, 8, &surplus), ZLV_ERR_NO_NAMES_EXIST);
}

TEST_F(QueryTest, IndexLookups) {
  int k = -7;
  ASSERT_EQ(ZLVgetcolindex(env(), lp, "abcdefgh", &k), 0);
  EXPECT_EQ(k, 1);
  ASSERT_EQ(ZLVgetrowindex(env(), lp, "r2", &k), 0);
  EXPECT_EQ(k, 2);
  k = -7;
  // Lookups tell upper from lower case. A name that is not found is an ordinary answer: it has its
  // own status but no message, and k keeps its value.
  EXPECT_EQ(ZLVgetcolindex(env(), lp, "ABCDEFGH", &k), ZLV_ERR_NAME_NOT_FOUND);
  EXPECT_EQ(ZLVgetrowindex(env(), lp, "nope", &k), ZLV_ERR_NAME_NOT_FOUND);
  EXPECT_EQ(k, -7);
  EXPECT_EQ(errors.text, "");
  EXPECT_EQ(ZLVgetrowindex(env(), lp, nullptr, &k), ZLV_ERR_NULL_POINTER);
}

TEST_F(QueryTest, Coefficients) {
  // Besides real indices, i = -1 selects the objective, j = -1 the right-hand side and j = -2 the
  // range value, so (2, -2) gives 5. Two special indices together, as in (-1, -1), are out of
  // range, and (1, 1) is a position with no entry.
  struct Case {
    int i, j, status;
    double value;
  };
  const Case cases[] = {
      {2, 2, 0, 6},   {1, 1, 0, 0},   {-1, 2, 0, 3},  {2, -1, 0, 30},
      {2, -2, 0, 5},  {-1, -1, ZLV_ERR_INDEX_RANGE, 0},  {-2, 0, ZLV_ERR_INDEX_RANGE, 0},
      {3, 0, ZLV_ERR_INDEX_RANGE, 0},  {0, -3, ZLV_ERR_INDEX_RANGE, 0},
      {0, 3, ZLV_ERR_INDEX_RANGE, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + "," + std::to_string(c.j));
    // A value that no case expects, so a successful call that wrote nothing would be noticed.
    double v = -99;
    EXPECT_EQ(ZLVgetcoef(env(), lp, c.i, c.j, &v), c.status);
    if (c.status == 0) {
      EXPECT_EQ(v, c.value);
    }
  }
  EXPECT_EQ(ZLVgetcoef(env(), lp, 0, 0, nullptr), ZLV_ERR_NULL_POINTER);
}

// Free rows and rims of a problem over the caller's arrays: 2 columns, 1
// row, free row "f0" (entries at the top of the nonzero space, position 1
// among all rows) and a rim vector "rim1" of type 4.
struct RimArrays {
  double obj[2] = {1, 1}, rhs[1] = {1}, lb[2] = {0, 0}, ub[2] = {1, 1};
  // Positions 0 and 1 are the columns' entries and 2 and 3 are unused. The free row's 8 and 9 lie
  // at positions 4 and 5, where rimbeg[0] = 4 and rimcnt[0] = 2 point.
  double val[6] = {1, 1, 0, 0, 8, 9}, rimval[1] = {2.5};
  char sense[1] = {'L'};
  int beg[2] = {0, 1}, cnt[2] = {1, 1}, ind[6] = {0, 0, 0, 0, 0, 1};
  // Element 0 describes the free row, of type 1, and element 1 the rim vector, of type 4. Their
  // begins refer to different arrays: the free row's to ind and val, the rim vector's to rimmatind
  // and rimval.
  int rimind[2] = {1, 0}, rimtype[2] = {1, 4}, rimbeg[2] = {4, 0}, rimcnt[2] = {2, 1};
  int rimmatind[1] = {1};
  // "f0" and "rim1" with their zeros take 8 of the 10 characters; the second name starts at offset
  // 3.
  char rimstore[10] = {'f', '0', 0, 'r', 'i', 'm', '1', 0};
  char *rimname[2] = {rimstore, rimstore + 3};
  char rowstore[3] = {'r', 0};
  char *rowname[1] = {rowstore};
};

TEST_F(QueryTest, FreeRowsAndRims) {
  // The problem works in these arrays, so they must stay alive until it is freed at the end of the
  // test.
  RimArrays a;
  ZLVlp p = ZLVloadprob(env(), "rims", 2, 1, 2, 1, a.obj, a.rhs, a.sense, a.beg, a.cnt, a.ind,
                        a.val, a.lb, a.ub, nullptr, a.rimind, a.rimtype, a.rimbeg, a.rimcnt,
                        a.rimmatind, a.rimval, "data", nullptr, nullptr, nullptr, "bnd",
                        nullptr, nullptr, a.rowname, a.rowstore, a.rimname, a.rimstore, 2, 1, 6,
                        2, 1, 0, 3, 10);
  ASSERT_NE(p, nullptr);
  // The rim count includes the free row, whereas the nonzero counts below are kept apart: 2 in the
  // free row and 1 in the rim vector.
  EXPECT_EQ(ZLVgetnumrims(env(), p), 2);
  EXPECT_EQ(ZLVgetnumfreerows(env(), p), 1);
  EXPECT_EQ(ZLVgetnumfreerownz(env(), p), 2);
  EXPECT_EQ(ZLVgetnumrimnz(env(), p), 1);
  int k = 0, cnt = 0, beg[2], ind[2], surplus = 0;
  double val[2];
  ASSERT_EQ(ZLVgetfreerowind(env(), p, &k, 0, 0), 0);
  EXPECT_EQ(k, 1);
  ASSERT_EQ(ZLVgetrimtype(env(), p, ind, 0, 1), 0);
  EXPECT_EQ(ind[1], 4);
  ASSERT_EQ(ZLVgetfreerows(env(), p, &cnt, beg, ind, val, 2, &surplus, 0, 0), 0);
  EXPECT_EQ(cnt, 2);
  EXPECT_EQ(ind[1], 1);
  EXPECT_EQ(val[1], 9);
  EXPECT_EQ(ZLVgetfreerows(env(), p, &cnt, beg, ind, val, 0, &surplus, 0, 0),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -2);
  // rims are numbered after the free rows and have no separate size query
  ASSERT_EQ(ZLVgetrims(env(), p, &cnt, beg, ind, val, 2, &surplus, 1, 1), 0);
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(ind[0], 1);
  EXPECT_EQ(val[0], 2.5);
  EXPECT_EQ(ZLVgetrims(env(), p, &cnt, beg, ind, val, 0, &surplus, 1, 1), ZLV_ERR_ARRAY_TOO_SHORT);
  // With a space of 0 the begins are still required here, unlike in the one-row size query of
  // ZLVgetrows.
  EXPECT_EQ(ZLVgetrims(env(), p, &cnt, nullptr, ind, val, 0, &surplus, 1, 1),
            ZLV_ERR_NULL_POINTER);
  // Index 0 is the free row, so a range that starts there is outside the rim vectors.
  EXPECT_EQ(ZLVgetrims(env(), p, &cnt, beg, ind, val, 2, &surplus, 0, 1), ZLV_ERR_INDEX_RANGE);
  // names: the free row answers a row lookup with -1
  ASSERT_EQ(ZLVgetrowindex(env(), p, "f0", &k), 0);
  EXPECT_EQ(k, -1);
  // Just rows and free rows answer a row lookup; a rim vector's name is not found.
  EXPECT_EQ(ZLVgetrowindex(env(), p, "rim1", &k), ZLV_ERR_NAME_NOT_FOUND);
  char *ptr[2];
  char store[10];
  ASSERT_EQ(ZLVgetrimname(env(), p, ptr, store, 10, &surplus, 0, 1), 0);
  EXPECT_STREQ(ptr[1], "rim1");
  char buf[8];
  ASSERT_EQ(ZLVgetdataname(env(), p, buf), 0);
  EXPECT_STREQ(buf, "data");
  ASSERT_EQ(ZLVgetbndname(env(), p, buf), 0);
  EXPECT_STREQ(buf, "bnd");
  EXPECT_EQ(ZLVgetrngname(env(), p, buf), ZLV_ERR_NO_NAMES_EXIST);
  // without free rows
  EXPECT_EQ(ZLVgetfreerows(env(), lp, &cnt, beg, ind, val, 2, &surplus, 0, -1),
            ZLV_ERR_NO_RIM_VECTORS);
  // TearDown frees just the fixture's own problem, so this one is freed here, while its arrays
  // still exist.
  ZLVfreeprob(env(), &p);
}

}  // namespace
