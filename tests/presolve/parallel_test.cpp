// Parallel rows and columns: the search, the parallel test and the pair rules.
#include "mip/mip.h"
#include "presolve/presolve.h"
#include "presolve/reduce.h"
#include "presolve_fixture.h"

namespace {

// Expects r to be a record of a column pair: the kept column's bound code
// and value, the removed column's, the removed column and the ratio.
void expect_pair_record(const PostsolveRecord *r, int kept_code, double kept_bound,
                        int removed_code, double removed_bound, int removed, double ratio) {
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ind[0], kept_code);
  EXPECT_EQ(r->val[0], kept_bound);
  EXPECT_EQ(r->ind[1], removed_code);
  EXPECT_EQ(r->val[1], removed_bound);
  EXPECT_EQ(r->ind[2], removed);
  EXPECT_EQ(r->val[2], ratio);
}

TEST_F(PresolveTest, ParallelRows) {
  // Row 0: x + y {s} bp; row 1: f (x + y) {t} bq; x, y in [0, 10].
  struct Case {
    const char *what;
    char s;
    double bp, f;
    char t;
    double bq;
    int status;
    char kept_sense;  // row 0's sense afterwards, 0 when row 0 is removed
    bool second_removed, merged;
  };
  const Case cases[] = {
      {"opposite bounds meet", 'L', 4, 2, 'G', 8, 0, 'E', true, true},
      {"opposite bounds exclude each other", 'L', 4, 2, 'G', 9, ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0,
       false, false},
      {"second looser", 'L', 4, 1, 'L', 5, 0, 'L', true, false},
      {"first looser", 'L', 5, 1, 'L', 4, 0, 0, false, false},
      {"negative ratio reverses the sense", 'G', 4, -1, 'G', -4, 0, 'E', true, true},
      {"equality and a looser bound", 'E', 4, -1, 'G', -5, 0, 'E', true, false},
      {"two different equalities", 'E', 4, 2, 'E', 9, ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0, false,
       false},
      {"opposite bounds apart", 'G', 4, 0.5, 'L', 10, 0, 'G', false, false},
      {"exclusion within the tolerance", 'L', 4, 2, 'G', 8 + 1e-7, 0, 'L', false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string senses = {c.s, c.t};
    working_copy({1, {1, 1}, {{1, 1}, {c.f, c.f}}, {c.bp, c.bq}, senses, {0, 0}, {10, 10}, {}},
                 true);
    ASSERT_EQ(presolve_duplicate_rows(env(), rec()), c.status);
    if (c.status != 0) {
      EXPECT_EQ(results.text, "Constraints 'r0' and 'r1' are inconsistent.\n");
      continue;
    }
    if (c.kept_sense) {
      EXPECT_EQ(rec()->rowcnt[0], 2);
      EXPECT_EQ(rec()->sense[0], c.kept_sense);
    } else {
      EXPECT_EQ(rec()->rowcnt[0], -1);
    }
    EXPECT_EQ(rec()->rowcnt[1] == -1, c.second_removed);
    const PostsolveRecord *r = find(PS_ROWS_TO_EQUALITY, 0);
    ASSERT_EQ(r != nullptr, c.merged);
    if (!r) continue;
    EXPECT_EQ(rec()->rowmap[1], PRE_ROW_ABSORBED);
    EXPECT_EQ(r->ind[0], c.s);
    EXPECT_EQ(r->ind[1], c.t);
    EXPECT_EQ(r->ind[2], 1);
    EXPECT_EQ(r->val[2], 1 / c.f);  // row 0 = val[2] * row 1
  }
}

TEST_F(PresolveTest, ParallelColumns) {
  // Column 0 = r * column 1, column 1 = (1, 2) in rows 2 x0... <= rhs0 and
  // ... >= -10.
  struct Case {
    const char *what;
    double lb0, ub0, lb1, ub1, c0, c1, r, rhs0;
    int status, kind, index;
  };
  const Case cases[] = {
      {"free, proportional costs", -kInf, kInf, -kInf, kInf, 2, 1, 2, 10, 0,
       PS_EMPTY_FREE_COLUMN, 1},
      {"free, other costs", -kInf, kInf, -kInf, kInf, 1, 1, 2, 10,
       ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0, 0},
      {"one lower bound, unbounded the other way", 0, kInf, -kInf, kInf, 1, 1, 2, 10,
       ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0, 0},
      {"duplicates, other costs", -kInf, kInf, -kInf, kInf, 2, 1, 1, 10,
       ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0, 0},
      {"one lower bound", 0, kInf, -kInf, kInf, 3, 1, 2, 10, 0, PS_COLUMN_AT_LOWER, 0},
      {"boxed and free: the bound nearer 0", -3, 2, -kInf, kInf, 2, 1, 2, 10, 0,
       PS_COLUMN_AT_UPPER, 0},
      {"boxed, proportional costs: merged", 0, 4, 1, 3, 2, 1, 2, 10, 0,
       PS_DUPLICATE_COLUMN_MERGED, 0},
      {"lower bounds, the costlier one goes", 0, kInf, 0, kInf, 1, 1, 2, 10, 0,
       PS_COLUMN_AT_LOWER, 1},
      {"boxed and one-sided", 0, 4, 0, kInf, 4, 1, 2, 10, 0, PS_COLUMN_AT_LOWER, 0},
      {"opposite bounds, proportional: opened", 0, kInf, -kInf, 5, 2, 1, 2, 10, 0,
       PS_DUPLICATE_COLUMN_OPEN, 0},
      {"the kept column needs the lower bound", -kInf, 0, 1, kInf, 2, 1, 2, 10, 0,
       PS_DUPLICATE_COLUMN_OPEN, 1},
      {"upper bounds, negative ratio: opened", -kInf, 1, -kInf, 2, -2, 1, -2, 10, 0,
       PS_DUPLICATE_COLUMN_OPEN, 0},
      {"implied bound opened", 0, kInf, -kInf, 5, 3, 1, 2, 4, 0, PS_COLUMN_AT_LOWER, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    working_copy({1, {c.c0, c.c1}, {{c.r, 1}, {2 * c.r, 2}}, {c.rhs0, -10}, "LG",
                  {c.lb0, c.lb1}, {c.ub0, c.ub1}, {}},
                 true);
    ASSERT_EQ(presolve_duplicate_columns(env(), rec()), c.status);
    if (c.status != 0) {
      // Parallel columns are duplicates only with ratio 1; the problem may be
      // infeasible as well.
      EXPECT_EQ(results.text, std::string(c.r == 1 ? "Duplicate" : "Parallel") +
                                  " columns c0 and c1 make problem unbounded or infeasible.\n");
      continue;
    }
    EXPECT_EQ(records(), c.kind ? 1 : 0);
    if (!c.kind) continue;
    ASSERT_NE(find(c.kind, c.index), nullptr);
    EXPECT_EQ(rec()->cols_gone, 1);
  }
}

// Without names both members of a pair are named by their generated names.
TEST_F(PresolveTest, PairMessagesWithGeneratedNames) {
  working_copy({1, {1, 1}, {{1, 1}, {2, 2}}, {4, 9}, "LG", {0, 0}, {10, 10}, {}});
  ASSERT_EQ(presolve_duplicate_rows(env(), rec()), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text, "Constraints 'c1' and 'c2' are inconsistent.\n");
  results.text.clear();
  working_copy({1, {1, 1}, {{2, 1}, {4, 2}}, {10, -10}, "LG", {-kInf, -kInf}, {kInf, kInf}, {}});
  ASSERT_EQ(presolve_duplicate_columns(env(), rec()), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text, "Parallel columns x1 and x2 make problem unbounded or infeasible.\n");
}

TEST_F(PresolveTest, MergedParallelColumns) {
  // Boxed columns with proportional costs become one with the summed range;
  // the record splits it from column 0's upper and column 1's lower bound.
  const DenseLp p = {1, {2, 1}, {{2, 1}, {4, 2}}, {10, -10}, "LG", {0, 1}, {4, 3}, {}};
  working_copy(p);
  ASSERT_EQ(presolve_duplicate_columns(env(), rec()), 0);
  expect_pair_record(find(PS_DUPLICATE_COLUMN_MERGED, 0), 2, 4.0, 0, 1.0, 1, 2.0);
  EXPECT_EQ(rec()->lb[0], 0.5);
  EXPECT_EQ(rec()->ub[0], 5.5);
  EXPECT_EQ(rec()->colcnt[1], -1);
  EXPECT_EQ(rec()->rowcnt[0], 1);
  // Without the non-linear postsolve they stay.
  ZLVsetintparam(env(), ZLV_PARAM_PRELINEAR, 0);
  working_copy(p);
  ASSERT_EQ(presolve_duplicate_columns(env(), rec()), 0);
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(rec()->colcnt[1], 2);
}

TEST_F(PresolveTest, OpenedParallelColumns) {
  // x0 >= 0 and x1 <= 5 with x0 = 2 x1 and costs 2 and 1: z = x0 + x1 / 2 is
  // free.  x1 leaves at 5, x0 is shifted onto its bound 0 and opened.
  const DenseLp p = {1, {2, 1}, {{2, 1}, {4, 2}}, {10, -10}, "LG", {0, -kInf}, {kInf, 5}, {}};
  working_copy(p);
  ASSERT_EQ(presolve_duplicate_columns(env(), rec()), 0);
  expect_pair_record(find(PS_DUPLICATE_COLUMN_OPEN, 0), 0, 0.0, 2, 5.0, 1, 2.0);
  EXPECT_EQ(rec()->lb[0], -kInf);
  EXPECT_EQ(rec()->rhs[0], 10 - 5.0);
  EXPECT_EQ(rec()->objoffset, 5.0);
  EXPECT_EQ(rec()->colmap[0], PRE_COL_MERGED);
  EXPECT_EQ(rec()->colmap[1], PRE_COL_MERGED);
  // With the finite bounds the other way round, column 1 is kept: the
  // column with the lower bound is.
  const DenseLp q = {1, {2, 1}, {{2, 1}, {4, 2}}, {10, -10}, "LG", {-kInf, 1}, {0, kInf}, {}};
  working_copy(q);
  ASSERT_EQ(presolve_duplicate_columns(env(), rec()), 0);
  expect_pair_record(find(PS_DUPLICATE_COLUMN_OPEN, 1), 0, 1.0, 2, 0.0, 0, 0.5);
  EXPECT_EQ(rec()->lb[1], -kInf);
  // x0 <= 3 and x1 <= 5 with x0 = -2 x1 and costs 2 and -1: z is free as
  // well.  x1 leaves at 5, x0 is shifted onto its upper bound and opened.
  const DenseLp upper = {
      1, {2, -1}, {{2, -1}, {4, -2}}, {10, -10}, "LG", {-kInf, -kInf}, {3, 5}, {}};
  working_copy(upper);
  ASSERT_EQ(presolve_duplicate_columns(env(), rec()), 0);
  expect_pair_record(find(PS_DUPLICATE_COLUMN_OPEN, 0), 2, 3.0, 2, 5.0, 1, -2.0);
  EXPECT_EQ(rec()->ub[0], kInf);
  EXPECT_EQ(rec()->rhs[0], 10 + 5.0 - 2 * 3.0);  // x1 at 5, x0 shifted by 3
  EXPECT_EQ(rec()->objoffset, -5.0 + 2 * 3.0);
  EXPECT_EQ(rec()->colcnt[1], -1);
  // With costs 3 and 1 the direction (+1, -2) lowers the objective until x0
  // reaches 0; x1's bound 5 would stop it, but row 0 (2 x0 + x1 <= 4)
  // implies x1 <= 4, so that bound is opened and x0 fixed at 0.
  DenseLp dominated = p;
  dominated.obj = {3, 1};
  dominated.rhs[0] = 4;
  working_copy(dominated);
  ASSERT_EQ(presolve_duplicate_columns(env(), rec()), 0);
  EXPECT_NE(find(PS_COLUMN_AT_LOWER, 0), nullptr);
  EXPECT_EQ(rec()->ub[1], kInf);
  EXPECT_EQ(rec()->colcnt[1], 2);
}

// Two free columns without cost; column 0 = 2 column 1 up to a relative
// error in its second entry.  Column 1's entries are stored in reverse order.
void load_nearly_parallel(ZLVenv env, ZLVlp lp, double error) {
  const int beg[] = {0, 2};
  const int cnt[] = {2, 2};
  const int ind[] = {0, 1, 1, 0};
  const double val[] = {2, 4 * (1 + error), 2, 1};
  const double obj[] = {0, 0};
  const double rhs[] = {10, -10};
  const double lb[] = {-kInf, -kInf};
  const double ub[] = {kInf, kInf};
  ASSERT_EQ(ZLVcopylp(env, lp, 2, 2, 1, obj, rhs, "LG", beg, cnt, ind, val, lb, ub, nullptr), 0);
}

TEST_F(PresolveTest, ParallelTestTolerance) {
  for (const double error : {2e-8, 5e-9}) {
    SCOPED_TRACE(error);
    load_nearly_parallel(env(), lp, error);
    ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
    presolve_activity_bounds(rec());
    ASSERT_EQ(presolve_duplicate_columns(env(), rec()), 0);
    EXPECT_EQ(find(PS_EMPTY_FREE_COLUMN, 1) != nullptr, error < 1e-8);
  }
}

TEST_F(PresolveTest, LongRunsOfOnePatternAreRefinedByValues) {
  // Twelve columns over the same two rows with distinct ratios of their
  // entries, except columns 3 and 9 (9 = 2 * 3, proportional costs): the run
  // of one pattern is split by the value key and the pair still found.
  const int n = 12;
  DenseLp p = {1, {}, {{}, {}}, {100, -100}, "LG", {}, {}, {}};
  for (int j = 0; j < n; ++j) {
    const double second = j == 9 ? 2 * (1 + 3) : 1 + j;
    p.rows[0].push_back(j == 9 ? 2 : 1);
    p.rows[1].push_back(second);
    p.obj.push_back(j == 9 ? 2 : j == 3 ? 1 : j + 20);
    p.lb.push_back(-kInf);
    p.ub.push_back(kInf);
  }
  working_copy(p);
  // Every other pair is not parallel; this one has proportional costs.
  EXPECT_EQ(presolve_duplicate_columns(env(), rec()), 0);
  EXPECT_NE(find(PS_EMPTY_FREE_COLUMN, 9), nullptr);
  EXPECT_EQ(records(), 1);
}

TEST_F(PresolveTest, ParallelIntegerColumns) {
  // Two integer columns with ratio 1: the cheaper one has no upper bound and
  // takes the other's share, which leaves at its lower bound.
  load({1, {2, 1}, {{1, 1}, {2, 2}}, {10, -10}, "LG", {0, 1}, {6, kInf}, {}});
  ASSERT_EQ(mip_alloc_ctype(env(), lp), 0);
  lp->data->ctype[0] = 'I';
  lp->data->ctype[1] = 'I';
  lp->probtype = ZLV_PROB_MIP;
  ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
  presolve_activity_bounds(rec());
  ASSERT_EQ(presolve_duplicate_columns(env(), rec()), 0);
  EXPECT_EQ(rec()->colcnt[0], -1);
  EXPECT_EQ(rec()->colmap[0], PRE_COL_AT_LOWER);
  EXPECT_EQ(rec()->colcnt[1], 2);
}

}  // namespace
