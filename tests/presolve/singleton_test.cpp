// Singleton rows, slack singletons and free column singletons.
#include <cstring>

#include "env/mem.h"
#include "mip/mip.h"
#include "presolve/presolve.h"
#include "presolve/reduce.h"
#include "presolve_fixture.h"

namespace {

// 2 x0 {sense} rhs, and x0 + x1 >= 1 so that x0 stays otherwise (x1 costs
// more, so the two columns are not merged).
DenseLp singleton_row(char sense, double rhs, double ub) {
  return {1, {1, 2}, {{2, 0}, {1, 1}}, {rhs, 1}, std::string(1, sense) + "G",
          {0, 0}, {ub, 10}, {}};
}

TEST_F(PresolveTest, SingletonRowBecomesABound) {
  load(singleton_row('L', 6, 10));
  ASSERT_EQ(presolve(), 0);
  const PostsolveRecord *r = find(PS_ROW_SINGLETON_UPPER, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 1);
  EXPECT_EQ(r->ind[0], 0);
  EXPECT_EQ(r->val[0], 2.0);
  EXPECT_EQ(r->d0, 6.0);
  EXPECT_EQ(r->d2, 3.0);
  EXPECT_EQ(rec()->rowmap[0], PRE_ROW_REMOVED);
  EXPECT_EQ(rec()->reduced->data->ub[0], 3.0);
  EXPECT_EQ(rec()->reduced->data->nrows, 1);

  // A bound that tightens nothing pushes no record; the row is redundant and
  // the forcing-row check of the same round removes it.
  load(singleton_row('L', 6, 2));
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(records(), 0);
  ASSERT_NE(rec(), nullptr);
  EXPECT_EQ(rec()->rowmap[0], PRE_ROW_REMOVED);
  EXPECT_EQ(rec()->reduced->data->ub[0], 2.0);

  // 'G' with a negative coefficient bounds from above; 'E' fixes the column.
  DenseLp g = singleton_row('G', -6, 10);
  g.rows[0][0] = -2;
  load(g);
  ASSERT_EQ(presolve(), 0);
  EXPECT_NE(find(PS_ROW_SINGLETON_UPPER, 0), nullptr);
  load(singleton_row('E', 7, 10));
  ASSERT_EQ(presolve(), 0);
  r = find(PS_ROW_SINGLETON_BOTH, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->d1, 3.5);
  EXPECT_EQ(r->d2, 3.5);
  EXPECT_NE(find(PS_FIXED_COLUMN, 0), nullptr);  // the fixed column goes as well
}

TEST_F(PresolveTest, SingletonRowsThatNoValueMeets) {
  load(singleton_row('E', 30, 10));
  EXPECT_EQ(presolve(), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_NE(results.text.find("Infeasible column 'x1'.\n"), std::string::npos) << results.text;

  // An integer column cannot meet 2 x = 7.
  load(singleton_row('E', 7, 10));
  ASSERT_EQ(mip_alloc_ctype(env(), lp), 0);
  lp->data->ctype[0] = 'I';
  lp->probtype = ZLV_PROB_MIP;
  ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
  presolve_activity_bounds(rec());
  results.text.clear();
  EXPECT_EQ(presolve_singleton_rows(env(), rec()), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text, "Integer infeasible column 'x1'.\n");
}

TEST_F(PresolveTest, ZeroCostSlackTurnsAnEqualityIntoAnInequality) {
  // x1 costs nothing, lies in [0, inf) and appears in row 0 only.
  const DenseLp p = {1, {1, 0, 2}, {{1, 1, 1}, {1, 0, 2}}, {5, 1}, "EG",
                     {0, 0, 0}, {kInf, kInf, kInf}, {}};
  load(p);
  ASSERT_EQ(presolve(), 0);
  const PostsolveRecord *r = find(PS_SLACK_SINGLETON_LOWER, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ind[0], 1);
  EXPECT_EQ(r->val[2], 5.0);
  const ProblemData *d = rec()->reduced->data;
  EXPECT_EQ(d->sense[0], 'L');
  EXPECT_EQ(d->rhs[0], 5.0);
  EXPECT_EQ(d->ncols, 2);
  // A negative coefficient makes it a 'G' row.
  DenseLp q = p;
  q.rows[0][1] = -1;
  load(q);
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(rec()->reduced->data->sense[0], 'G');
}

TEST_F(PresolveTest, FreeColumnSingletonIsSubstitutedOut) {
  // x + y + z = 5 with x free of cost -3; y + 2z >= 1 keeps y and z.
  const DenseLp p = {1, {-3, 0, 0}, {{1, 1, 1}, {0, 1, 2}}, {5, 1}, "EG",
                     {-kInf, 0, 0}, {kInf, 10, 10}, {}};
  load(p);
  ASSERT_EQ(presolve(), 0);
  const ProblemData *d = rec()->reduced->data;
  EXPECT_EQ(d->nrows, 1);
  EXPECT_EQ(d->ncols, 2);
  EXPECT_EQ(d->obj[0], 3.0);
  EXPECT_EQ(d->obj[1], 3.0);
  EXPECT_EQ(d->objoffset, -15.0);
  EXPECT_EQ(rec()->rowmap[0], PRE_ROW_SUBSTITUTED);
  EXPECT_EQ(rec()->colmap[0], PRE_COL_SUBSTITUTED);
  const PostsolveRecord *r = find(PS_FREE_COLUMN_SINGLETON, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 5);
  EXPECT_EQ(r->val[1], -3.0);
  EXPECT_EQ(r->val[2], 5.0);

  // The same column when it is protected stays.
  load(p);
  lp->protcols = static_cast<ProtectedColumns *>(mem_calloc(1, sizeof(ProtectedColumns)));
  lp->protcols->count = 1;
  lp->protcols->index = static_cast<int *>(mem_calloc(1, sizeof(int)));
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(find(PS_FREE_COLUMN_SINGLETON, 0), nullptr);
}

TEST_F(PresolveTest, FreeColumnAloneInItsRowTakesTheRowAlong) {
  // Fixing x0 by row 1 leaves x1 alone in row 0; substituting x1 must remove
  // row 0 too, not leave it empty with right-hand side 5.
  const DenseLp p = {1, {1, 1}, {{1, 2}, {1, 0}}, {6, 1}, "EE", {0, -kInf}, {10, kInf}, {}};
  load(p);
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(rec()->reduced, nullptr);
  EXPECT_EQ(rec()->rowmap[0], PRE_ROW_SUBSTITUTED);
  EXPECT_EQ(rec()->rows_gone, 2);
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  double x[2];
  ASSERT_EQ(ZLVgetx(env(), lp, x, 0, 1), 0);
  EXPECT_DOUBLE_EQ(x[0], 1.0);
  EXPECT_DOUBLE_EQ(x[1], 2.5);
}

TEST_F(PresolveTest, RemovingARowChecksTheColumnsItEmpties) {
  // Row 0 holds the free singleton x0 and x1, which appears nowhere else:
  // substituting x0 removes row 0 and leaves x1 empty, fixed at its bound.
  // Row 2 (a loose bound on x0, gone in the first round) keeps x0 and x1
  // apart in the parallel-column search.
  const DenseLp p = {1, {1, 2, -1}, {{1, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {2, 3, -100}, "ELG",
                     {-kInf, 0, 0}, {kInf, 4, kInf}, {}};
  load(p);
  ASSERT_EQ(presolve(), 0);
  EXPECT_NE(find(PS_FREE_COLUMN_SINGLETON, 0), nullptr);
  // x1's cost 2 - 1 after the substitution: at its lower bound.
  const PostsolveRecord *r = find(PS_COLUMN_AT_LOWER, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->d0, 1.0);
}

TEST_F(PresolveTest, ImpliedFreeColumnSingleton) {
  // x0 in [0, 10] appears in row 0 only: x0 = 4 - x1 - x2 with x1, x2 in
  // [0, 1] lies in [2, 4], so its own bounds never bind.
  DenseLp p = {1, {1, 1, 1}, {{1, 1, 1}, {0, 1, -1}}, {4, 0}, "EL",
               {0, 0, 0}, {10, 1, 1}, {}};
  load(p);
  ASSERT_EQ(presolve(), 0);
  EXPECT_NE(find(PS_FREE_COLUMN_SINGLETON, 0), nullptr);
  // With an upper bound of 3 the row no longer implies it.
  p.ub[0] = 3;
  load(p);
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(find(PS_FREE_COLUMN_SINGLETON, 0), nullptr);
}

}  // namespace
