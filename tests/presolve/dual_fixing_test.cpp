// Dual fixing, slack columns and forcing rows.
#include <limits>

#include "mip/mip.h"
#include "presolve/presolve.h"
#include "presolve/reduce.h"
#include "presolve_fixture.h"

namespace {

TEST_F(PresolveTest, DualFixingFollowsTheCostAndTheRowSigns) {
  // Column 0 under test in row 0, beside a boxed column 1 of cost 0 that
  // keeps the row from being a singleton.
  struct Case {
    const char *what;
    int objsen;
    double cost, a;
    char sense;
    double ub;
    int status, kind;
  };
  const Case cases[] = {
      {"positive cost, relaxing row", 1, 1, 1, 'L', 10, 0, PS_COLUMN_AT_LOWER},
      {"positive cost, blocking row", 1, 1, 1, 'G', 10, 0, 0},
      {"negative cost", 1, -1, 1, 'G', 10, 0, PS_COLUMN_AT_UPPER},
      {"maximized positive cost", -1, 1, 1, 'G', 10, 0, PS_COLUMN_AT_UPPER},
      {"equality row blocks", 1, 1, 1, 'E', 10, 0, 0},
      {"unbounded direction", 1, -1, -1, 'L', kInf, ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const DenseLp p = {c.objsen, {c.cost, 0}, {{c.a, 1}}, {3}, std::string(1, c.sense),
                       {0, 0}, {c.ub, 1}, {}};
    working_copy(p);
    EXPECT_EQ(presolve_dual_fixing(env(), rec()), c.status);
    if (c.status != 0) continue;
    for (const int kind : {PS_COLUMN_AT_LOWER, PS_COLUMN_AT_UPPER}) {
      EXPECT_EQ(find(kind, 0) != nullptr, kind == c.kind) << kind;
    }
    if (c.kind == 0) continue;
    // The record holds the column's cost, bounds and live entry.
    const PostsolveRecord *r = find(c.kind, 0);
    EXPECT_EQ(r->d0, c.cost);
    EXPECT_EQ(r->d2, c.ub);
    ASSERT_EQ(r->count, 1);
    EXPECT_EQ(r->ind[0], 0);
    EXPECT_EQ(rec()->colcnt[0], -1);
  }
}

TEST_F(PresolveTest, DualFixingEmptiesRowsForTheEmptyRowCheck) {
  // min x + y over x + y <= 5: both go to 0 and the row is left empty.
  // (The driver's parallel-column search would merge x and y first.)
  DenseLp p = {1, {1, 1}, {{1, 1}}, {5}, "L", {0, 0}, {10, 10}, {}};
  working_copy(p);
  ASSERT_EQ(presolve_dual_fixing(env(), rec()), 0);
  EXPECT_NE(find(PS_COLUMN_AT_LOWER, 0), nullptr);
  EXPECT_NE(find(PS_COLUMN_AT_LOWER, 1), nullptr);
  EXPECT_EQ(rec()->rowcnt[0], 0);
  ASSERT_EQ(presolve_empty_rows(env(), rec()), 0);
  EXPECT_EQ(rec()->rowcnt[0], -1);
  // With x + y >= -5 the row blocks dual fixing; it is redundant, and the
  // columns it leaves empty are fixed by the column check.
  p.sense = "G";
  p.rhs = {-5};
  working_copy(p);
  ASSERT_EQ(presolve_dual_fixing(env(), rec()), 0);
  EXPECT_EQ(records(), 0);
  ASSERT_EQ(presolve_forcing_rows(env(), rec()), 0);
  EXPECT_EQ(rec()->rowcnt[0], -1);
  EXPECT_EQ(find(PS_FORCING_ROW_AT_MIN, 0), nullptr);
  EXPECT_NE(find(PS_COLUMN_AT_LOWER, 0), nullptr);
  EXPECT_NE(find(PS_COLUMN_AT_LOWER, 1), nullptr);
}

TEST_F(PresolveTest, ZeroCostColumns) {
  // x0 costs nothing, has no upper bound and coefficient -1 in two 'L' rows
  // with further entries: growing it relaxes both, so it goes with them.
  const DenseLp slack = {1, {0, -1, -1}, {{-1, 1, 0}, {-1, 0, 1}}, {2, 3}, "LL",
                         {0, 0, 0}, {kInf, 10, 10}, {}};
  working_copy(slack);
  ASSERT_EQ(presolve_dual_fixing(env(), rec()), 0);
  const PostsolveRecord *r = find(PS_SLACK_COLUMN_UP, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 7);  // empty slot, then (pivot, marker, other) per row
  EXPECT_EQ(r->d1, 0.0);
  EXPECT_EQ(r->d2, 1e75);
  EXPECT_EQ(rec()->colmap[0], PRE_COL_MERGED);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rec()->rowcnt[i], -1) << i;
    EXPECT_EQ(rec()->rowmap[i], PRE_ROW_ABSORBED) << i;
  }
  // Without the non-linear postsolve it stays.
  ZLVsetintparam(env(), ZLV_PARAM_PRELINEAR, 0);
  working_copy(slack);
  ASSERT_EQ(presolve_dual_fixing(env(), rec()), 0);
  EXPECT_EQ(rec()->colcnt[0], 2);
  ZLVsetintparam(env(), ZLV_PARAM_PRELINEAR, 1);
  // Bounded in the direction that relaxes its rows: fixed at that bound.
  DenseLp boxed = slack;
  boxed.ub[0] = 4;
  working_copy(boxed);
  ASSERT_EQ(presolve_dual_fixing(env(), rec()), 0);
  EXPECT_NE(find(PS_COLUMN_AT_UPPER, 0), nullptr);
  // An equality row leaves it alone.
  DenseLp equal = slack;
  equal.sense = "LE";
  working_copy(equal);
  ASSERT_EQ(presolve_dual_fixing(env(), rec()), 0);
  EXPECT_EQ(rec()->colcnt[0], 2);
}

TEST_F(PresolveTest, ForcingAndRedundantRows) {
  // x, y in [1, 5] in one row x + y {sense} rhs.
  struct Case {
    char sense;
    double rhs;
    int status, row_kind;
    bool removed;
  };
  const Case cases[] = {
      {'L', 2, 0, PS_FORCING_ROW_AT_MIN, true},   // minimum 2 meets it: both at 1
      {'L', 1, ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0, false},
      {'L', 11, 0, 0, true},                      // maximum 10 stays below: redundant
      {'L', 9, 0, 0, false},
      {'G', 10, 0, PS_FORCING_ROW_AT_MAX, true},  // both at 5
      {'E', 2, 0, PS_FORCING_ROW_AT_MIN, true},
      {'E', 10.5, ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0, false},
      {'L', 2 - 1e-6, 0, PS_FORCING_ROW_AT_MIN, true},  // misses within its tolerance
      {'L', 2 - 5e-5, 0, 0, false},  // misses by less than 100 tf, more than its tolerance
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.sense << " " << c.rhs);
    working_copy({1, {1, 1}, {{1, 1}}, {c.rhs}, std::string(1, c.sense), {1, 1}, {5, 5}, {}},
                 true);
    EXPECT_EQ(presolve_forcing_rows(env(), rec()), c.status);
    if (c.status != 0) {
      EXPECT_EQ(results.text, "Row 'r0' infeasible, all entries at implied bounds.\n");
      continue;
    }
    EXPECT_EQ(rec()->rowcnt[0] == -1, c.removed);
    if (c.row_kind == 0) {
      // A redundant row goes without a record of its own.
      EXPECT_EQ(find(PS_FORCING_ROW_AT_MIN, 0), nullptr);
      EXPECT_EQ(find(PS_FORCING_ROW_AT_MAX, 0), nullptr);
      continue;
    }
    EXPECT_EQ(records(), 3);
    const PostsolveRecord *r = find(c.row_kind, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count, 2);
    EXPECT_EQ(r->d0, c.rhs);
    const int col_kind = c.row_kind == PS_FORCING_ROW_AT_MIN ? PS_COLUMN_AT_LOWER
                                                             : PS_COLUMN_AT_UPPER;
    for (int j = 0; j < 2; ++j) {
      EXPECT_NE(find(col_kind, j), nullptr) << j;
      EXPECT_EQ(rec()->colcnt[j], -1) << j;
    }
    EXPECT_EQ(rec()->rows_gone, 1);
  }
  // Through the driver with primal reductions only, the infeasible row
  // proves infeasibility alone.
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1);
  load({1, {1, 1}, {{1, 1}}, {1}, "L", {1, 1}, {5, 5}, {}});
  EXPECT_EQ(presolve(), ZLV_ERR_PRESOLVE_INFEASIBLE);
}

// A MIP keeps no row records: a forcing row leaves only the fixings its
// columns imply, and nothing for a column fixed at an original bound.
TEST_F(PresolveTest, MipForcingRowLeavesOnlyFixings) {
  load({1, {1, 1}, {{1, 1}}, {3}, "L", {1, 1}, {5, 5}, {}});
  ASSERT_EQ(mip_alloc_ctype(env(), lp), 0);
  lp->probtype = ZLV_PROB_MIP;
  ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
  // y's working lower bound 2 lies inside its original bounds [1, 5].
  rec()->lb[1] = 2;
  presolve_activity_bounds(rec());
  ASSERT_EQ(presolve_forcing_rows(env(), rec()), 0);
  EXPECT_EQ(rec()->rowcnt[0], -1);
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(rec()->colmap[0], PRE_COL_AT_LOWER);
  EXPECT_EQ(rec()->colmap[1], PRE_COL_FIXED);
  const MipPostsolveRecord *r = rec()->mip_list;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->column, 1);
  EXPECT_EQ(r->count, -1);
  EXPECT_EQ(r->value, 2.0);
  EXPECT_EQ(r->next, nullptr);
}

// With the data check off a NaN entry reaches presolve, and the row lists
// need not hold it: x1's only entry is NaN in row 1, which its row's list
// lacks.  x1 (cost 0, free below) still goes with row 1, and its record
// counts what it writes: the empty slot, the pivot pair, the row marker and
// x2 and x4 (x0 is fixed first).
TEST_F(PresolveTest, SlackColumnWithANaNEntry) {
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const DenseLp p = {1, {0.5, 0, -2, 0, -4}, {{-3, 0, -4, 2, 2}, {1, nan, 1, 0, -3}}, {-2, 2}, "GL",
                     {1, -kInf, 0, 1, 1}, {kInf, 2, 2, kInf, 5}, {}};
  working_copy(p);
  ASSERT_EQ(presolve_dual_fixing(env(), rec()), 0);
  const PostsolveRecord *r = find(PS_SLACK_COLUMN_DOWN, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 5);
}

}  // namespace
