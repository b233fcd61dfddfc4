// Adding rows and columns: argument errors, the three routes (in place, the
// caller's arrays, the pending cache), names, ranges, the upkeep of the start
// and of a factored solution, and re-solving after an addition.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "factor/lu.h"
#include "problem/append.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "test_support.h"
#include "zolva.h"

namespace {

char *cs(const char *s) { return const_cast<char *>(s); }

// A problem over the caller's arrays: 2 columns, 2 'L' rows,
//   min -x - y,  x + 2y <= 4,  3x + y <= 6,  x, y >= 0,
// with room for 4 columns, 6 rows and 8 nonzeros; every column owns 4
// positions (2 used, 2 spare).  Optionally named (x, y / r0, r1).
struct CallerLp {
  ZLVenv env;
  ZLVlp lp = nullptr;
  std::vector<double> obj{-1, -1, 0, 0}, rhs{4, 6, 0, 0, 0, 0}, lb{0, 0, 0, 0};
  std::vector<double> ub{ZLV_INFBOUND, ZLV_INFBOUND, 0, 0}, val{1, 3, 0, 0, 2, 1, 0, 0};
  std::vector<double> rng{0, 0, 0, 0, 0, 0};
  std::vector<char> sense{'L', 'L', 'L', 'L', 'L', 'L'};
  std::vector<int> beg{0, 4, 0, 0}, cnt{2, 2, 0, 0}, ind{0, 1, 0, 0, 0, 1, 0, 0};
  std::vector<char> colstore = std::vector<char>(40), rowstore = std::vector<char>(40);
  std::vector<char *> colname = std::vector<char *>(4), rowname = std::vector<char *>(6);

  CallerLp(ZLVenv e, bool names, bool ranges = false) : env(e) {
    if (names) {
      std::snprintf(colstore.data(), colstore.size(), "x%cy", '\0');
      std::snprintf(rowstore.data(), rowstore.size(), "r0%cr1", '\0');
      colname = {colstore.data(), colstore.data() + 2, nullptr, nullptr};
      rowname = {rowstore.data(), rowstore.data() + 3, nullptr, nullptr, nullptr, nullptr};
    }
    lp = ZLVloadlpwnames(env, "caller", 2, 2, 1, obj.data(), rhs.data(), sense.data(),
                         beg.data(), cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                         ranges ? rng.data() : nullptr, names ? colname.data() : nullptr,
                         names ? colstore.data() : nullptr, names ? rowname.data() : nullptr,
                         names ? rowstore.data() : nullptr, 4, 6, 8, names ? 40 : 0,
                         names ? 40 : 0);
  }
  ~CallerLp() { ZLVfreeprob(env, &lp); }
};

// The same model in library-owned storage without spare room (growth 0), so
// that additions go to the pending cache.
ZLVlp owned_lp(ZLVenv env, bool names) {
  no_growth(env);
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "owned");
  double obj[] = {-1, -1}, rhs[] = {4, 6}, lb[] = {0, 0}, ub[] = {ZLV_INFBOUND, ZLV_INFBOUND};
  double val[] = {1, 3, 2, 1};
  int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
  char sense[] = {'L', 'L'};
  char *cn[] = {cs("x"), cs("y")}, *rn[] = {cs("r0"), cs("r1")};
  ZLVcopylpwnames(env, lp, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr,
                  names ? cn : nullptr, names ? rn : nullptr);
  return lp;
}

// Column j of the model as (row, value) pairs, through the query.
std::vector<std::pair<int, double>> column(ZLVenv env, ZLVlp lp, int j) {
  int nz = 0, beg = 0, surplus = 0;
  int ind[16];
  double val[16];
  EXPECT_EQ(ZLVgetcols(env, lp, &nz, &beg, ind, val, 16, &surplus, j, j), 0);
  std::vector<std::pair<int, double>> out;
  for (int k = 0; k < nz; ++k) out.emplace_back(ind[k], val[k]);
  return out;
}

std::string row_name(ZLVenv env, ZLVlp lp, int i) {
  char *name = nullptr;
  char store[32];
  int surplus = 0;
  if (ZLVgetrowname(env, lp, &name, store, 32, &surplus, i, i) != 0) return "?";
  return name;
}

struct AppendTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors, results;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    errors.listen(env(), MessageCollector::kError);
    results.listen(env(), MessageCollector::kResults);
  }
};

// ---- Argument errors -------------------------------------------------------------------

TEST_F(AppendTest, ArgumentErrorsChangeNothing) {
  CallerLp p(env(), false);
  ZLVlp lp = p.lp;
  int beg[] = {0}, good[] = {1}, bad[] = {2}, neg[] = {-1}, begs_bad[] = {0, 5};
  double val[] = {1.0}, two[] = {1.0, 1.0};
  char L[] = "L", Q[] = "Q";
  char *nullname[] = {nullptr};
  const std::vector<ApiCall> cases = {
      {"addrows env", 0, [&] { return ZLVaddrows(nullptr, lp, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0); }, 1002},
      {"addrows lp", 0, [&] { return ZLVaddrows(env(), nullptr, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0); }, 1009},
      {"addrows count", 0, [&] { return ZLVaddrows(env(), lp, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0); }, 1003},
      {"addrows cols", 0, [&] { return ZLVaddrows(env(), lp, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0); }, 1003},
      {"addrows nz", 0, [&] { return ZLVaddrows(env(), lp, 0, 1, -1, 0, 0, 0, 0, 0, 0, 0); }, 1003},
      {"addrows null", 0, [&] { return ZLVaddrows(env(), lp, 0, 1, 1, 0, L, beg, nullptr, val, 0, 0); }, 1004},
      {"addrows sense", 1, [&] { return ZLVaddrows(env(), lp, 0, 1, 0, 0, Q, 0, 0, 0, 0, 0); }, 1215},
      {"addrows index, checked", 1, [&] { return ZLVaddrows(env(), lp, 0, 1, 1, 0, L, beg, bad, val, 0, 0); }, 1201},
      {"addrows index, always", 0, [&] { return ZLVaddrows(env(), lp, 0, 1, 1, 0, L, beg, bad, val, 0, 0); }, 1201},
      {"addrows negative index", 0, [&] { return ZLVaddrows(env(), lp, 0, 1, 1, 0, L, beg, neg, val, 0, 0); }, 1201},
      {"addrows begins", 0, [&] { return ZLVaddrows(env(), lp, 0, 2, 2, 0, 0, begs_bad, good, two, 0, 0); }, 1200},
      {"addrows null name", 0, [&] { return ZLVaddrows(env(), lp, 0, 1, 0, 0, 0, 0, 0, 0, 0, nullname); }, 1004},
      {"addrows null name, checked", 1, [&] { return ZLVaddrows(env(), lp, 0, 1, 0, 0, 0, 0, 0, 0, 0, nullname); }, 1224},
      {"addcols lp", 0, [&] { return ZLVaddcols(env(), nullptr, 1, 0, 0, 0, 0, 0, 0, 0, 0); }, 1009},
      {"addcols count", 0, [&] { return ZLVaddcols(env(), lp, 1, -1, 0, 0, 0, 0, 0, 0, 0); }, 1003},
      {"addcols null", 0, [&] { return ZLVaddcols(env(), lp, 1, 1, 0, beg, good, nullptr, 0, 0, 0); }, 1004},
      {"addcols row index", 0, [&] { return ZLVaddcols(env(), lp, 1, 1, 0, beg, bad, val, 0, 0, 0); }, 1203},
      {"newrows count", 0, [&] { return ZLVnewrows(env(), lp, -1, 0, 0, 0, 0); }, 1003},
      {"newrows sense", 1, [&] { return ZLVnewrows(env(), lp, 1, 0, Q, 0, 0); }, 1215},
      {"newcols env", 0, [&] { return ZLVnewcols(nullptr, lp, 1, 0, 0, 0, 0, 0); }, 1002},
      {"newcols count", 0, [&] { return ZLVnewcols(env(), lp, -1, 0, 0, 0, 0, 0); }, 1003},
      {"newcols ctype", 1, [&] { return ZLVnewcols(env(), lp, 1, 0, 0, 0, Q, 0); }, 3021},
  };
  for (const ApiCall &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, c.data_check);
    EXPECT_EQ(c.call(), c.expected);
    EXPECT_EQ(lp->data->nrows, 2);
    EXPECT_EQ(lp->data->ncols, 2);
  }
  // A derived problem and column types for a QP are refused.
  lp->probtype = ZLV_PROB_RELAXED_MIP;
  EXPECT_EQ(ZLVnewrows(env(), lp, 1, 0, 0, 0, 0), ZLV_ERR_NOT_SINGLE_PROBLEM);
  lp->probtype = ZLV_PROB_QP;
  char C[] = "C";
  EXPECT_EQ(ZLVnewcols(env(), lp, 1, 0, 0, 0, C, 0), ZLV_ERR_NOT_FOR_QP);
  lp->probtype = ZLV_PROB_LP;
  // No new rows: nothing is added, new columns neither.
  EXPECT_EQ(ZLVaddrows(env(), lp, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(lp->data->ncols, 2);
}

// ---- Routes -----------------------------------------------------------------------------

TEST_F(AppendTest, RowIntoSparePositionsGoesInPlaceAndKeepsTheStart) {
  CallerLp p(env(), false);
  ZLVlp lp = p.lp;
  double x[] = {1.0, 0.5}, pi[] = {-0.25, -0.5};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, pi), 0);
  // Row 2: x + y >= 1 (activity 1.5); row 3: y <= 7 (activity 0.5).
  double rhs[] = {1.0, 7.0}, val[] = {1.0, 1.0, 1.0};
  int beg[] = {0, 2}, ind[] = {0, 1, 1};
  char sense[] = {'G', 'L'};
  ASSERT_EQ(ZLVaddrows(env(), lp, 0, 2, 3, rhs, sense, beg, ind, val, nullptr, nullptr), 0);
  EXPECT_EQ(p.beg[0], 0);  // no column moved
  EXPECT_EQ(p.beg[1], 4);
  EXPECT_EQ(p.ind[2], 2);
  EXPECT_EQ(p.ind[6], 2);
  EXPECT_EQ(p.ind[7], 3);
  EXPECT_EQ(column(env(), lp, 1), (std::vector<std::pair<int, double>>{{0, 2}, {1, 1}, {2, 1}, {3, 1}}));
  // Change kind 17 keeps the start; the new rows are basic, their slacks
  // follow the activity and their duals are 0.
  const StartRecord *s = lp->start;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(lp->data->ncols_slk - lp->data->ncols_rng, 4);
  EXPECT_EQ(lp->data->slackcoef[2], -1.0);
  EXPECT_DOUBLE_EQ(s->slack[2], 1.5 - 1.0);  // stored negated for 'G': activity minus rhs
  EXPECT_DOUBLE_EQ(s->slack[3], 7.0 - 0.5);
  EXPECT_EQ(s->pi[2], 0.0);
  EXPECT_EQ(s->pi[3], 0.0);
}

TEST_F(AppendTest, RangedRowWithNonzerosNeverFitsInPlace) {
  CallerLp p(env(), false, true);
  int beg[] = {0}, ind[] = {0};
  char R[] = "R", L[] = "L";
  EXPECT_EQ(lp_rows_fit(p.lp, 1, 1, R, beg, ind, nullptr), 0);
  EXPECT_EQ(lp_rows_fit(p.lp, 1, 1, L, beg, ind, nullptr), 1);
  EXPECT_EQ(lp_rows_fit(p.lp, 1, 0, R, nullptr, nullptr, nullptr), 1);
  // The caller's route still adds it, with its range column.
  double rhs[] = {1.0}, val[] = {1.0}, rng[] = {2.0};
  ASSERT_EQ(ZLVaddrows(env(), p.lp, 0, 1, 1, rhs, R, beg, ind, val, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVnewrows(env(), p.lp, 1, rhs, R, rng, nullptr), 0);
  double got[2];
  ASSERT_EQ(ZLVgetrngval(env(), p.lp, got, 2, 3), 0);
  EXPECT_EQ(got[0], 0.0);
  EXPECT_EQ(got[1], 2.0);
  EXPECT_EQ(p.lp->data->ncols_rng, 4);
  EXPECT_EQ(column(env(), p.lp, 0), (std::vector<std::pair<int, double>>{{0, 1}, {1, 3}, {2, 1}}));
}

TEST_F(AppendTest, CallerArraysTakeAdditionsWithinTheirSpacesOnly) {
  CallerLp p(env(), false);
  ZLVlp lp = p.lp;
  // Three entries in column 0 exceed its spare positions: the matrix is
  // spread out again (here without room to spare).
  double rhs[] = {1, 2, 3}, val[] = {1, 1, 1, 5};
  int beg[] = {0, 1, 2}, ind[] = {0, 0, 0, 1};
  ASSERT_EQ(ZLVaddrows(env(), lp, 0, 3, 4, rhs, nullptr, beg, ind, val, nullptr, nullptr), 0);
  EXPECT_EQ(column(env(), lp, 0),
            (std::vector<std::pair<int, double>>{{0, 1}, {1, 3}, {2, 1}, {3, 1}, {4, 1}}));
  EXPECT_EQ(column(env(), lp, 1), (std::vector<std::pair<int, double>>{{0, 2}, {1, 1}, {4, 5}}));
  EXPECT_EQ(p.beg[1], 5);
  EXPECT_EQ(lp->data->nrows, 5);
  // Beyond the row space: ZLV_ERR_NO_SPACE after the shortage line, nothing added.
  EXPECT_EQ(ZLVnewrows(env(), lp, 1, rhs, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVnewrows(env(), lp, 1, rhs, nullptr, nullptr, nullptr), ZLV_ERR_NO_SPACE);
  EXPECT_NE(results.text.find("rows needed"), std::string::npos);
  EXPECT_EQ(lp->data->nrows, 6);
  // Columns: two fit, a third would not; an entry too many for the
  // nonzero space is refused before anything changes.
  int cbeg[] = {0}, cind[] = {3};
  double cval[] = {2.0};
  EXPECT_EQ(ZLVaddcols(env(), lp, 1, 1, nullptr, cbeg, cind, cval, nullptr, nullptr, nullptr),
            ZLV_ERR_NO_SPACE);
  EXPECT_EQ(lp->data->ncols, 2);
  EXPECT_EQ(ZLVnewcols(env(), lp, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVnewcols(env(), lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), ZLV_ERR_NO_SPACE);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 4);
  // Column types cannot be added to the caller's arrays.
  char I[] = "I";
  EXPECT_EQ(ZLVnewcols(env(), lp, 1, nullptr, nullptr, nullptr, I, nullptr), ZLV_ERR_NOT_MIP);
  EXPECT_EQ(ZLVEgetCache(lp)->empty, 1);
}

// Over the caller's arrays an addition goes in at once, so what the cache
// adders left pending is merged first: the new items may refer to it.
TEST_F(AppendTest, CallerArraysMergePendingItemsBeforeAnAddition) {
  CallerLp p(env(), false);
  ASSERT_EQ(ZLVEcacheNewRows(env(), p.lp, 1, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVEcacheNewCols(env(), p.lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  int beg[] = {0}, col_rows[] = {2}, row_cols[] = {2};
  double one[] = {1.0}, rhs[] = {1.0};
  // A column with an entry in the pending row 2, a row with an entry in
  // the pending column 2.
  ASSERT_EQ(ZLVaddcols(env(), p.lp, 1, 1, nullptr, beg, col_rows, one, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVaddrows(env(), p.lp, 0, 1, 1, rhs, nullptr, beg, row_cols, one, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVgetnumcols(env(), p.lp), 4);
  EXPECT_EQ(ZLVgetnumrows(env(), p.lp), 4);
  EXPECT_EQ(column(env(), p.lp, 3), (std::vector<std::pair<int, double>>{{2, 1}}));
  EXPECT_EQ(column(env(), p.lp, 2), (std::vector<std::pair<int, double>>{{3, 1}}));
  EXPECT_TRUE(ZLVEgetCache(p.lp)->empty);
}

// A range value given with a row of another sense is kept (as ZLVchgrngval
// keeps it for a stored row), whatever the other rows of its batch are, so
// that a later change to 'R' finds it.
TEST_F(AppendTest, RangeValuesOfRowsOfOtherSensesAreKept) {
  double rhs[] = {1.0}, rng[] = {3.0};
  char G[] = "G", R[] = "R";
  int row[] = {2};
  for (int route = 0; route < 3; ++route) {
    SCOPED_TRACE(route);
    double obj[] = {1}, lb[] = {0}, ub[] = {1}, val[] = {1}, rhs0[] = {1, 1}, rng0[] = {0, 0};
    int beg[] = {0}, cnt[] = {1}, ind[] = {0};
    char sense[] = "LL";
    // Route 0 appends in place (room to spare); 1 and 2 go through the cache.
    ZLVsetintparam(env(), ZLV_PARAM_ROW_GROWTH, route == 0 ? 10 : 0);
    ZLVsetintparam(env(), ZLV_PARAM_COL_GROWTH, route == 0 ? 10 : 0);
    int st = 0;
    ZLVlp lp = ZLVcreateprob(env(), &st, "rng");
    ASSERT_EQ(ZLVcopylp(env(), lp, 1, 2, 1, obj, rhs0, sense, beg, cnt, ind, val, lb, ub, rng0), 0);
    ASSERT_EQ(route == 2 ? ZLVEcacheNewRows(env(), lp, 1, rhs, G, rng, nullptr)
                         : ZLVnewrows(env(), lp, 1, rhs, G, rng, nullptr),
              0);
    ASSERT_EQ(ZLVchgsense(env(), lp, 1, row, R), 0);
    double got = -1.0;
    ASSERT_EQ(ZLVgetrngval(env(), lp, &got, 2, 2), 0);
    EXPECT_EQ(got, 3.0);
    ZLVfreeprob(env(), &lp);
  }
}

// Names stored out of array order (a rename can leave them so): the room
// test measures the store as the writer does, so a name that cannot fit is
// refused before the new column of the call is added.
TEST_F(AppendTest, CallerNameRoomIsMeasuredBeforeAnythingChanges) {
  CallerLp p(env(), true);
  std::snprintf(p.rowstore.data() + 30, 10, "r0");
  std::snprintf(p.rowstore.data(), 10, "r1");
  p.rowname[0] = p.rowstore.data() + 30;
  p.rowname[1] = p.rowstore.data();
  double rhs[] = {1};
  char *names[] = {cs("a-row-name-of-thirty-four-letters!")};
  EXPECT_EQ(ZLVaddrows(env(), p.lp, 1, 1, 0, rhs, nullptr, nullptr, nullptr, nullptr, nullptr,
                       names),
            ZLV_ERR_NO_SPACE);
  EXPECT_EQ(ZLVgetnumcols(env(), p.lp), 2);
  EXPECT_EQ(ZLVgetnumrows(env(), p.lp), 2);
  EXPECT_EQ(row_name(env(), p.lp, 0), "r0");
  EXPECT_EQ(row_name(env(), p.lp, 1), "r1");
}

TEST_F(AppendTest, CachedAdditionsMergeOnQueriesAndCompletion) {
  ZLVlp lp = owned_lp(env(), false);
  double rhs[] = {2.5}, val[] = {1, 1, 4};
  int beg[] = {0}, ind[] = {0, 2, 1};
  // One new column, used by the new row (entries in columns 0 and 2).
  ASSERT_EQ(ZLVaddrows(env(), lp, 1, 1, 2, rhs, nullptr, beg, ind, val, nullptr, nullptr), 0);
  EXPECT_FALSE(ZLVEgetCache(lp)->empty);
  EXPECT_EQ(lp->data->nrows, 2);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 3);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 3);
  // A column with an entry in the pending row.
  int cbeg[] = {0}, cind[] = {2};
  double cval[] = {7.0};
  ASSERT_EQ(ZLVaddcols(env(), lp, 1, 1, nullptr, cbeg, cind, cval, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(column(env(), lp, 2), (std::vector<std::pair<int, double>>{{2, 1}}));  // merged
  EXPECT_TRUE(ZLVEgetCache(lp)->empty);
  EXPECT_EQ(column(env(), lp, 3), (std::vector<std::pair<int, double>>{{2, 7}}));
  EXPECT_EQ(column(env(), lp, 0), (std::vector<std::pair<int, double>>{{0, 1}, {1, 3}, {2, 1}}));
  // Empty rows and typed columns wait too, and ZLVcompletelp merges them.
  char sense[] = {'G'}, types[] = {'I'};
  ASSERT_EQ(ZLVnewrows(env(), lp, 1, rhs, sense, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVnewcols(env(), lp, 1, nullptr, nullptr, nullptr, types, nullptr), 0);
  EXPECT_EQ(lp->data->nrows, 3);
  ASSERT_EQ(ZLVcompletelp(env(), lp), 0);
  EXPECT_EQ(lp->data->nrows, 4);
  EXPECT_EQ(lp->data->sense[3], 'G');
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_MIP);
  EXPECT_EQ(lp->data->ctype[4], 'I');
  ZLVfreeprob(env(), &lp);
}

TEST_F(AppendTest, CacheEntryPointsMergeThroughTheWorkers) {
  ZLVlp lp = owned_lp(env(), false);
  double obj[] = {5.0};
  ASSERT_EQ(ZLVEcacheNewCols(env(), lp, 1, obj, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVEcacheNewRows(env(), lp, 1, nullptr, nullptr, nullptr, nullptr), 0);
  // (2,2) twice: the later value stays; 1e-14 is not stored; (1,0) is
  // stored already and takes the new value in place.
  int r[] = {2, 2, 0, 1}, c[] = {2, 2, 2, 0};
  double v[] = {3.0, 4.0, 1e-14, 6.0};
  ASSERT_EQ(ZLVEcacheNewNZsByNZ(env(), lp, 4, r, c, v), 0);
  ASSERT_EQ(ZLVcompletelp(env(), lp), 0);
  EXPECT_TRUE(ZLVEgetCache(lp)->empty);
  EXPECT_EQ(column(env(), lp, 2), (std::vector<std::pair<int, double>>{{2, 4}}));
  EXPECT_EQ(column(env(), lp, 0), (std::vector<std::pair<int, double>>{{0, 1}, {1, 6}}));
  EXPECT_EQ(lp->data->obj[2], 5.0);
  // Triplets naming rows or columns that do not exist are refused before
  // anything is cached: pending, they would make every later merge fail.
  int far[] = {9};
  EXPECT_EQ(ZLVEcacheNewNZsByNZ(env(), lp, 1, far, far, v), ZLV_ERR_ROW_INDEX_RANGE);
  EXPECT_TRUE(ZLVEgetCache(lp)->empty);
  EXPECT_EQ(ZLVcompletelp(env(), lp), 0);
  ZLVfreeprob(env(), &lp);
}

// ---- Names -------------------------------------------------------------------------------

TEST_F(AppendTest, NamedSidesGetDefaultNamesOnEveryRoute) {
  CallerLp p(env(), true);
  ASSERT_EQ(ZLVnewrows(env(), p.lp, 1, nullptr, nullptr, nullptr, nullptr), 0);
  char *given[] = {cs("extra")};
  ASSERT_EQ(ZLVnewrows(env(), p.lp, 1, nullptr, nullptr, nullptr, given), 0);
  EXPECT_EQ(row_name(env(), p.lp, 2), "c1");
  EXPECT_EQ(row_name(env(), p.lp, 3), "extra");
  ZLVlp lp = owned_lp(env(), true);
  ASSERT_EQ(ZLVnewrows(env(), lp, 1, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVnewcols(env(), lp, 1, nullptr, nullptr, nullptr, nullptr, given), 0);
  EXPECT_EQ(row_name(env(), lp, 2), "c1");
  int j = -1;
  ASSERT_EQ(ZLVgetcolindex(env(), lp, "extra", &j), 0);
  EXPECT_EQ(j, 2);
  ZLVfreeprob(env(), &lp);
  // Names for an unnamed problem over the caller's arrays: ZLV_ERR_NO_NAMES_EXIST, nothing added.
  CallerLp unnamed(env(), false);
  EXPECT_EQ(ZLVnewrows(env(), unnamed.lp, 1, nullptr, nullptr, nullptr, given), ZLV_ERR_NO_NAMES_EXIST);
  EXPECT_EQ(unnamed.lp->data->nrows, 2);
}

TEST_F(AppendTest, NewColumnsArePricedWithTheStartDuals) {
  CallerLp p(env(), false);
  double pi[] = {-0.25, -0.5};
  ASSERT_EQ(ZLVcopystart(env(), p.lp, nullptr, nullptr, nullptr, nullptr, nullptr, pi), 0);
  double obj[] = {-3.0, 1.0}, val[] = {2.0, 4.0}, lb[] = {-ZLV_INFBOUND, -ZLV_INFBOUND};
  double ub[] = {ZLV_INFBOUND, 5.0};
  int beg[] = {0, 1}, ind[] = {1, 0};
  ASSERT_EQ(ZLVaddcols(env(), p.lp, 2, 2, obj, beg, ind, val, lb, ub, nullptr), 0);
  EXPECT_DOUBLE_EQ(p.lp->start->dj[2], -3.0 + 0.5 * 2.0);
  EXPECT_DOUBLE_EQ(p.lp->start->dj[3], 1.0 + 0.25 * 4.0);
  // Bound kinds and the simple-bounds flag follow the new bounds.
  EXPECT_EQ(p.lp->data->lbkind[2], kBoundInfinite);
  EXPECT_EQ(p.lp->data->ubkind[3], kBoundFinite);
  EXPECT_EQ(p.lp->data->general, 1);
}

// ---- Solution upkeep and re-solving ----------------------------------------------------

TEST_F(AppendTest, ColumnsAppendedToAFactoredProblemKeepTheBasis) {
  CallerLp p(env(), false);
  ZLVlp lp = p.lp;
  ASSERT_DOUBLE_EQ(solve_to_optimum(env(), lp), -2.8);
  ASSERT_TRUE(lp->lu && lp->lu->valid);
  const std::vector<int> head(lp->solution->head, lp->solution->head + 2);
  const std::vector<int> slack_stat(lp->solution->cstat + 2, lp->solution->cstat + 4);
  // A column of cost -3 in row 1 (y' <= 6 / 1): profitable, starts at its lower bound.
  double obj[] = {-3.0}, val[] = {1.0};
  int beg[] = {0}, ind[] = {1};
  ASSERT_EQ(ZLVaddcols(env(), lp, 1, 1, obj, beg, ind, val, nullptr, nullptr, nullptr), 0);
  ASSERT_TRUE(lp->lu && lp->lu->valid);  // change kind 28 keeps the factor
  for (int i = 0; i < 2; ++i) EXPECT_EQ(lp->solution->head[i], head[i] >= 2 ? head[i] + 1 : head[i]);
  EXPECT_EQ(std::vector<int>(lp->solution->cstat + 3, lp->solution->cstat + 5), slack_stat);
  EXPECT_EQ(lp->solution->cstat[2], COL_AT_LOWER);
  EXPECT_EQ(lp->solution->dj[2], 1e37);
  // Re-solving matches a solve of the same model from scratch.
  const double warm = solve_to_optimum(env(), lp);
  CallerLp scratch(env(), false);
  ASSERT_EQ(ZLVaddcols(env(), scratch.lp, 1, 1, obj, beg, ind, val, nullptr, nullptr, nullptr), 0);
  EXPECT_NEAR(warm, solve_to_optimum(env(), scratch.lp), 1e-9);
  EXPECT_NEAR(warm, -18.0, 1e-9);
}

// Solve, add a row, re-solve: the same optimum as the whole model solved from
// scratch, for each route the row can take.
TEST_F(AppendTest, ResolveAfterAddingARowMatchesAFreshSolve) {
  double rhs[] = {2.5}, val[] = {1, 1};
  int beg[] = {0}, ind[] = {0, 1};
  char L[] = "L";
  for (const bool caller : {true, false}) {
    SCOPED_TRACE(caller ? "caller's arrays, in place" : "owned, cached");
    CallerLp p(env(), false);
    ZLVlp lp = caller ? p.lp : owned_lp(env(), false);
    ASSERT_NEAR(solve_to_optimum(env(), lp), -2.8, 1e-12);
    ASSERT_EQ(ZLVaddrows(env(), lp, 0, 1, 2, rhs, L, beg, ind, val, nullptr, nullptr), 0);
    ASSERT_NE(lp->start, nullptr);  // the saved basis survives the addition
    const double warm = solve_to_optimum(env(), lp);
    EXPECT_NEAR(warm, -2.5, 1e-9);
    // From scratch: all three rows at once.
    int st = 0;
    ZLVlp whole = ZLVcreateprob(env(), &st, "whole");
    double obj[] = {-1, -1}, rhs3[] = {4, 6, 2.5}, lb[] = {0, 0};
    double ub[] = {ZLV_INFBOUND, ZLV_INFBOUND}, v3[] = {1, 3, 1, 2, 1, 1};
    int b3[] = {0, 3}, c3[] = {3, 3}, i3[] = {0, 1, 2, 0, 1, 2};
    char s3[] = "LLL";
    ASSERT_EQ(ZLVcopylp(env(), whole, 2, 3, 1, obj, rhs3, s3, b3, c3, i3, v3, lb, ub, nullptr), 0);
    EXPECT_NEAR(warm, solve_to_optimum(env(), whole), 1e-9);
    ZLVfreeprob(env(), &whole);
    if (!caller) ZLVfreeprob(env(), &lp);
  }
}

}  // namespace
