// A problem loaded over the caller's arrays (ZLVloadlp) works in them as they
// stand, and the caller may change them after the load: a call that follows
// a column through its begin and count refuses one that reaches past the
// nonzero space (ZLV_ERR_BAD_ARGUMENT, as the load and the model writers do)
// instead of reading beyond the caller's arrays, and changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "problem_image.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct CallerArraysTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector quiet;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    ZLVsetintparam(env(), ZLV_PARAM_SCREEN_OUTPUT, 0);
    quiet.listen(env(), MessageCollector::kError);
  }
};

// Adds the row 1 x_col <= 1 to lp; the call's result.
int add_row(ZLVenv env, ZLVlp lp, int col) {
  const double r = 1, v = 1;
  const char s = 'L';
  const int b = 0;
  return ZLVaddrows(env, lp, 0, 1, 1, &r, &s, &b, &col, &v, nullptr, nullptr);
}

// Adds a column of cost 1 with the entry 1 in row 0 to lp; the call's result.
int add_column(ZLVenv env, ZLVlp lp) {
  const double c = 1, v = 1;
  const int b = 0, i = 0;
  return ZLVaddcols(env, lp, 1, 1, &c, &b, &i, &v, nullptr, nullptr, nullptr);
}

TEST_F(CallerArraysTest, ColumnPastTheNonzeroSpaceIsRefusedByEveryReader) {
  // minimize x - 2 y + z subject to x + y + z <= 4, x + 2 y + z >= 2,
  // 0 <= x, y <= 5, z >= 0: optimum -8.
  double obj[] = {1, -2, 1}, rhs[] = {4, 2}, lb[] = {0, 0, 0}, ub[] = {5, 5, 1e20};
  double val[] = {1, 1, 1, 2, 1, 1};
  char sense[] = {'L', 'G'};
  int beg[] = {0, 2, 4}, cnt[] = {2, 2, 2}, ind[] = {0, 1, 0, 1, 0, 1};
  ZLVlp lp = ZLVloadlp(env(), "loaded", 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                       nullptr, 3, 2, 6);
  ASSERT_NE(lp, nullptr);
  const ProblemImage image = ProblemImage::of(env(), lp);
  beg[2] = 5;
  cnt[2] = 3;  // positions 5 to 7 of 6
  int nz = 0, surplus = 0, begins[3], index[8], row = 0, col = 2, status = 0, rows = 0, cols = 0;
  double value[8], coef = 7, lower[3], upper[3];
  int rstat[2];
  const struct {
    const char *what;
    std::function<int()> call;
  } calls[] = {
      {"getcols",
       [&] { return ZLVgetcols(env(), lp, &nz, begins, index, value, 8, &surplus, 0, 2); }},
      {"getrows",
       [&] { return ZLVgetrows(env(), lp, &nz, begins, index, value, 8, &surplus, 0, 0); }},
      {"getcoef", [&] { return ZLVgetcoef(env(), lp, 0, 2, &coef); }},
      {"chgcoef", [&] { return ZLVchgcoef(env(), lp, 0, 2, 7); }},
      {"chgcoeflist", [&] { return ZLVchgcoeflist(env(), lp, 1, &row, &col, &coef); }},
      {"addrows", [&] { return add_row(env(), lp, 0); }},
      {"addcols", [&] { return add_column(env(), lp); }},
      {"delrows", [&] { return ZLVdelrows(env(), lp, 0, 0); }},
      {"cloneprob",
       [&] {
         ZLVlp clone = ZLVcloneprob(env(), lp, &status);
         ZLVfreeprob(env(), &clone);
         return status;
       }},
      {"lpopt", [&] { return ZLVlpopt(env(), lp); }},
      {"primopt", [&] { return ZLVprimopt(env(), lp); }},
      {"baropt", [&] { return ZLVbaropt(env(), lp); }},
      {"hybnetopt", [&] { return ZLVhybnetopt(env(), lp, 'p'); }},
      {"strongbranch", [&] { return ZLVstrongbranch(env(), lp, &col, 1, lower, upper, 10); }},
      {"basicpresolve", [&] { return ZLVbasicpresolve(env(), lp, lower, upper, rstat); }},
      {"findiis", [&] { return ZLVfindiis(env(), lp, &rows, &cols); }},
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), ZLV_ERR_BAD_ARGUMENT) << quiet.text;
  }
  beg[2] = 4;
  cnt[2] = 2;
  EXPECT_TRUE(ProblemImage::of(env(), lp) == image);
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), lp), -8);
  ZLVfreeprob(env(), &lp);
}

// Columns that the caller made share positions (column 0 grown over column
// 1's entry): a call that adds entries would spread the columns out past
// the nonzero space, and a call that reads the whole model would read one
// entry as two; each refuses the layout and changes nothing.  The load
// refuses it the same way.
TEST_F(CallerArraysTest, ColumnsSharingPositionsAreRefused) {
  // minimize -x0 - x1 - x2 - x3 - x4 subject to 2 x1 + 3 x2 <= 4,
  // x0 + 4 x3 + 5 x4 = 0, 0 <= x <= 10: optimum -2.  Nonzero space 6,
  // positions 0-4 in use.
  double obj[6] = {-1, -1, -1, -1, -1, 0}, lb[6] = {}, ub[6] = {10, 10, 10, 10, 10, 10};
  double rhs[2] = {4, 0}, val[6] = {1, 2, 3, 4, 5, 6};
  char sense[2] = {'L', 'E'};
  int beg[6] = {0, 1, 2, 3, 4, 5}, cnt[6] = {1, 1, 1, 1, 1, 0}, ind[6] = {1, 0, 0, 1, 1, 0};
  ZLVlp lp = ZLVloadlp(env(), "loaded", 6, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                       nullptr, 8, 2, 6);
  ASSERT_NE(lp, nullptr);
  const ProblemImage image = ProblemImage::of(env(), lp);
  cnt[0] = 2;  // column 0 now holds positions 0 and 1, column 1's entry among them
  int row = 0, col = 3, status = 0;
  double coef = 5;
  const struct {
    const char *what;
    std::function<int()> call;
  } calls[] = {
      {"chgcoef of a new entry", [&] { return ZLVchgcoef(env(), lp, 0, 3, 5); }},
      {"chgcoeflist of a new entry",
       [&] { return ZLVchgcoeflist(env(), lp, 1, &row, &col, &coef); }},
      {"addrows", [&] { return add_row(env(), lp, 5); }},
      {"addcols", [&] { return add_column(env(), lp); }},
      {"lpopt", [&] { return ZLVlpopt(env(), lp); }},
      {"cloneprob",
       [&] {
         ZLVlp clone = ZLVcloneprob(env(), lp, &status);
         ZLVfreeprob(env(), &clone);
         return status;
       }},
      {"load",
       [&] {
         ZLVlp other = ZLVloadlp(env(), "other", 6, 2, 1, obj, rhs, sense, beg, cnt, ind, val,
                                 lb, ub, nullptr, 8, 2, 6);
         const bool made = other != nullptr;
         ZLVfreeprob(env(), &other);
         return made ? 0 : ZLV_ERR_BAD_ARGUMENT;
       }},
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), ZLV_ERR_BAD_ARGUMENT) << quiet.text;
  }
  cnt[0] = 1;
  EXPECT_TRUE(ProblemImage::of(env(), lp) == image);
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), lp), -2);
  ZLVfreeprob(env(), &lp);
}

// An addition that the caller's arrays cannot take is refused before
// anything moves: the columns stay where the caller put them (column 0
// starts at 1, after a gap), though packing them alone would have been
// done before the shortage showed.
TEST_F(CallerArraysTest, RefusedAdditionsMoveNothing) {
  static const struct {
    const char *what;
    int nzspace;
    bool ranged_row;  // the added row is 'R' (the problem has no range values)
    bool column;      // add a column instead of a row
    int status;
  } kCases[] = {
      {"row with two entries", 2, false, false, ZLV_ERR_NO_SPACE},
      {"column with two entries", 2, false, true, ZLV_ERR_NO_SPACE},
      {"ranged row without range values", 3, true, false, ZLV_ERR_NO_RANGE_VALUES},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    double obj[3] = {1, 0}, lb[3] = {0, 0}, ub[3] = {1e20, 0}, rhs[3] = {1, 2}, val[3] = {0, 3};
    char sense[3] = {'L', 'G'};
    int beg[3] = {1, 2}, cnt[3] = {1, 0}, ind[3] = {0, 0};
    ZLVlp lp = ZLVloadlp(env(), "gap", 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                         nullptr, 3, 3, c.nzspace);
    ASSERT_NE(lp, nullptr);
    auto arrays = [&] {
      return CallerArraysImage::of(2, 2, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr);
    };
    const CallerArraysImage loaded = arrays();
    const ProblemImage image = ProblemImage::of(env(), lp);
    const double one[2] = {1, 2}, r = 1;
    const char s = c.ranged_row ? 'R' : 'L';
    const int b = 0, two[2] = {0, 1};
    const int st = c.column ? ZLVaddcols(env(), lp, 1, 2, &r, &b, two, one, nullptr, nullptr,
                                         nullptr)
                            : ZLVaddrows(env(), lp, 0, 1, c.ranged_row ? 1 : 2, &r, &s, &b, two,
                                         one, nullptr, nullptr);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(beg[0], 1);
    EXPECT_TRUE(arrays() == loaded);
    EXPECT_TRUE(ProblemImage::of(env(), lp) == image);
    ZLVfreeprob(env(), &lp);
  }
}

// The range columns are laid out again after the last structural entry
// when a range value or a sense changes.  Over the caller's arrays that
// layout is checked first: a column grown over a range column's entry is
// refused (ZLV_ERR_BAD_ARGUMENT) with nothing changed, and a column moved
// past the range column is packed so that the range column fits.
TEST_F(CallerArraysTest, RangeChangesCheckTheLayoutFirst) {
  // minimize -x subject to 1 <= x + y <= 3 (a ranged row), 0 <= x, y <= 10;
  // nonzero space 4: x's entry at 0, y's at 1, the range column's at 2.
  double obj[3] = {-1, 0}, lb[3] = {0, 0}, ub[3] = {10, 10}, rhs[2] = {1}, rng[2] = {2};
  double val[4] = {1, 1};
  char sense[2] = {'R'};
  int beg[3] = {0, 1}, cnt[3] = {1, 1}, ind[4] = {0, 0};
  ZLVlp lp = ZLVloadlp(env(), "ranged", 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                       rng, 3, 2, 4);
  ASSERT_NE(lp, nullptr);
  auto arrays = [&] {
    return CallerArraysImage::of(2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng);
  };
  const ProblemImage image = ProblemImage::of(env(), lp);
  const int row = 0;
  const double wider = 5;
  const char less = 'L';
  cnt[1] = 2;  // y now holds positions 1 and 2, the range column's entry among them
  const CallerArraysImage overlapped = arrays();
  EXPECT_EQ(ZLVchgrngval(env(), lp, 1, &row, &wider), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVchgsense(env(), lp, 1, &row, &less), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_TRUE(arrays() == overlapped);
  cnt[1] = 1;
  EXPECT_TRUE(ProblemImage::of(env(), lp) == image);
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), lp), -3);

  ind[3] = ind[0];
  val[3] = val[0];
  beg[0] = 3;  // x moved past the range column, to the last position
  EXPECT_EQ(ZLVchgrngval(env(), lp, 1, &row, &wider), 0) << quiet.text;
  EXPECT_EQ(rng[0], 5);
  double got = 0;
  EXPECT_EQ(ZLVgetcoef(env(), lp, 0, 0, &got), 0);
  EXPECT_EQ(got, 1);
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), lp), -6);
  ZLVfreeprob(env(), &lp);
}

// A sense the caller writes over a ranged row leaves that row's range column
// standing for a sense the arrays no longer hold: a change of sense made
// after it, the optimizers and the writers all take the row as the arrays
// say, without the old range.
TEST_F(CallerArraysTest, SenseWrittenOverARangedRowDropsItsRange) {
  // minimize -x subject to x <= 1 ('R' with range 7 when loaded: 1 <= x <= 8),
  // 0 <= x <= 10: optimum -1 as an 'L' row, -8 with the range.
  double obj[2] = {-1}, lb[2] = {0}, ub[2] = {10}, rhs[2] = {1}, rng[2] = {7}, val[3] = {1};
  char sense[2] = {'R'};
  int beg[2] = {0}, cnt[2] = {1}, ind[3] = {0};
  ZLVlp lp = ZLVloadlp(env(), "ranged", 1, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                       rng, 2, 2, 3);
  ASSERT_NE(lp, nullptr);
  sense[0] = 'X';
  const int row = 0;
  const char less = 'L';
  EXPECT_EQ(ZLVchgsense(env(), lp, 1, &row, &less), 0) << quiet.text;
  EXPECT_EQ(sense[0], 'L');
  const std::string file = test_tmp_dir() + "/sense_over_range.lp";
  ASSERT_EQ(ZLVwriteprob(env(), lp, file.c_str(), "LP"), 0) << quiet.text;
  int status = 0;
  ZLVlp copy = ZLVcreateprob(env(), &status, "copy");
  ASSERT_EQ(ZLVreadcopyprob(env(), copy, file.c_str(), "LP"), 0) << quiet.text;
  EXPECT_EQ(ZLVgetnumcols(env(), copy), 1);
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), copy), -1);
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), lp), -1);
  ZLVfreeprob(env(), &copy);
  ZLVfreeprob(env(), &lp);
}

// A sense the caller writes makes the whole-model calls lay the internal
// columns out again; the caller's bounds, an infinite one of -1e38 included,
// stay as written (the stored infinity is the library's own form).
TEST_F(CallerArraysTest, RowsFollowedLeaveInfiniteBoundsAsWritten) {
  const std::string file = test_tmp_dir() + "/infinite_bound.lp";
  static const struct {
    const char *what;
    int (*call)(ZLVenv, ZLVlp, const char *);
  } kCalls[] = {
      {"lpopt", [](ZLVenv e, ZLVlp l, const char *) { return ZLVlpopt(e, l); }},
      {"baropt", [](ZLVenv e, ZLVlp l, const char *) { return ZLVbaropt(e, l); }},
      {"writeprob", [](ZLVenv e, ZLVlp l, const char *f) { return ZLVwriteprob(e, l, f, "LP"); }},
  };
  for (const auto &c : kCalls) {
    SCOPED_TRACE(c.what);
    // minimize x + y subject to x + y >= 1 (loaded as 'E'), x, y in [0, 10].
    double obj[2] = {1, 1}, lb[2] = {0, 0}, ub[2] = {10, 10}, rhs[2] = {1}, val[2] = {1, 1};
    char sense[2] = {'E'};
    int beg[2] = {0, 1}, cnt[2] = {1, 1}, ind[2] = {0, 0};
    ZLVlp lp = ZLVloadlp(env(), "bounds", 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                         nullptr, 2, 2, 2);
    ASSERT_NE(lp, nullptr);
    sense[0] = 'G';
    lb[1] = -1e38;
    ub[1] = 1e38;
    c.call(env(), lp, file.c_str());
    EXPECT_EQ(lb[1], -1e38);
    EXPECT_EQ(ub[1], 1e38);
    ZLVfreeprob(env(), &lp);
  }
}

// A bound the caller makes infinite after a solve reaches the next run: the
// column no longer sits at it (it did, and the run reported an optimum of
// -1e20 on an unbounded LP).
TEST_F(CallerArraysTest, BoundMadeInfiniteAfterASolveReachesTheNextRun) {
  static const struct {
    const char *what;
    int (*call)(ZLVenv, ZLVlp);
    int unbounded;  // the method's status for an unbounded LP
  } kRuns[] = {
      {"dualopt", ZLVdualopt, ZLV_STAT_INFEASIBLE},
      {"primopt", ZLVprimopt, ZLV_STAT_UNBOUNDED},
  };
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  for (const auto &r : kRuns) {
    SCOPED_TRACE(r.what);
    // minimize x + y subject to y >= 1, x, y in [0, 10]; x has no entries.
    double obj[2] = {1, 1}, lb[2] = {0, 0}, ub[2] = {10, 10}, rhs[1] = {1}, val[1] = {1};
    char sense[1] = {'G'};
    int beg[2] = {0, 0}, cnt[2] = {0, 1}, ind[1] = {0};
    ZLVlp lp = ZLVloadlp(env(), "bounds", 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                         nullptr, 2, 1, 1);
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(r.call(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    lb[0] = -1e20;
    ASSERT_EQ(r.call(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), r.unbounded);
    ZLVfreeprob(env(), &lp);
  }
}

// The model writers write the bounds the caller wrote after the load, of
// the kinds their values say: a lower bound raised from 0 to 3, and bounds
// made infinite.
TEST_F(CallerArraysTest, WritersTakeTheBoundsTheCallerWrote) {
  for (const char *format : {"LP", "MPS"}) {
    SCOPED_TRACE(format);
    // minimize x + y subject to x + y >= 1, x, y in [0, 10].
    double obj[2] = {1, 1}, lb[2] = {0, 0}, ub[2] = {10, 10}, rhs[2] = {1}, val[2] = {1, 1};
    char sense[2] = {'G'};
    int beg[2] = {0, 1}, cnt[2] = {1, 1}, ind[2] = {0, 0};
    ZLVlp lp = ZLVloadlp(env(), "bounds", 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                         nullptr, 2, 2, 2);
    ASSERT_NE(lp, nullptr);
    lb[0] = 3;
    lb[1] = -1e20;
    ub[1] = 1e38;
    const std::string file = test_tmp_dir() + "/caller_bounds." + format;
    ASSERT_EQ(ZLVwriteprob(env(), lp, file.c_str(), format), 0) << quiet.text;
    int status = 0;
    ZLVlp copy = ZLVcreateprob(env(), &status, "copy");
    ASSERT_EQ(ZLVreadcopyprob(env(), copy, file.c_str(), format), 0) << quiet.text;
    double lower[2] = {}, upper[2] = {};
    ASSERT_EQ(ZLVgetlb(env(), copy, lower, 0, 1), 0);
    ASSERT_EQ(ZLVgetub(env(), copy, upper, 0, 1), 0);
    EXPECT_EQ(lower[0], 3);
    EXPECT_EQ(upper[0], 10);
    EXPECT_EQ(lower[1], -1e20);
    EXPECT_EQ(upper[1], 1e20);
    EXPECT_EQ(lb[1], -1e20);
    EXPECT_EQ(ub[1], 1e38);
    ZLVfreeprob(env(), &copy);
    ZLVfreeprob(env(), &lp);
  }
}

// The optimizers solve the problem the arrays hold without changing them
// (no scaled values left in the caller's arrays), and an edit the caller
// makes after a solve is read in the caller's units.  The entries 4096 and
// 0.001 beside 1 are what the simplex would scale.
TEST_F(CallerArraysTest, OptimizersLeaveTheArraysAsWritten) {
  static const struct {
    const char *what;
    int (*call)(ZLVenv, ZLVlp);
  } kOptimizers[] = {
      {"lpopt", ZLVlpopt},
      {"primopt", ZLVprimopt},
      {"dualopt", ZLVdualopt},
      {"baropt", ZLVbaropt},
      {"hybbaropt", [](ZLVenv e, ZLVlp l) { return ZLVhybbaropt(e, l, 'p'); }},
  };
  for (const auto &o : kOptimizers) {
    SCOPED_TRACE(o.what);
    double obj[6] = {-1, -2, 1e6}, rhs[4] = {4, 3e-3}, val[12] = {1, 1e-3, 1, 2e-3, 4096, 1};
    double lb[6] = {0, 0, 0}, ub[6] = {10, 10, 1e-6}, rng[4] = {2, -1e-3};
    char sense[4] = {'L', 'L'};
    int beg[6] = {0, 2, 4}, cnt[6] = {2, 2, 2}, ind[12] = {0, 1, 0, 1, 0, 1};
    ZLVlp lp = ZLVloadlp(env(), "loaded", 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                         rng, 6, 4, 12);
    ASSERT_NE(lp, nullptr);
    auto arrays = [&] {
      return CallerArraysImage::of(3, 2, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng);
    };
    const CallerArraysImage loaded = arrays();
    EXPECT_EQ(o.call(env(), lp), 0) << quiet.text;
    EXPECT_TRUE(arrays() == loaded);
    val[4] = 1;     // entry (0, 2)
    val[1] = 3e-3;  // entry (1, 0)
    double a = 0, b = 0;
    EXPECT_EQ(ZLVgetcoef(env(), lp, 0, 2, &a), 0);
    EXPECT_EQ(ZLVgetcoef(env(), lp, 1, 0, &b), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3e-3);
    ZLVfreeprob(env(), &lp);
  }
}

}  // namespace
