// The presolve record: preconditions of the set-up, the working copy, the
// activity bounds, the column codes, the follow state and the record pool.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "env/mem.h"
#include "mip/mip.h"
#include "problem/cutset.h"
#include "presolve/presolve.h"
#include "presolve_fixture.h"

namespace {

// x0 + x1 <= 4, -x0 + 2 x1 (range 3 from 1), x0 free below, x1 in [-1, 2].
const DenseLp kRanged = {1, {1, 2}, {{1, 1}, {-1, 2}}, {4, 1}, "LR",
                         {-kInf, -1}, {5, 2},  {0, 3}};

class RecordTest : public PresolveTest {
 protected:
  int setup(int mode = 2) { return presolve_setup(env(), lp, mode, 0, 0, 0); }
  // Makes the loaded problem a MIP with the given column types.
  void make_mip(const char *types) {
    ASSERT_EQ(mip_alloc_ctype(env(), lp), 0);
    std::memcpy(lp->data->ctype, types, std::strlen(types));
    lp->probtype = ZLV_PROB_MIP;
  }
  // A stand-in cut set holding rows, enough for the set-up's checks.
  // A set holding one empty row: presolve's set-up looks only at the count.
  static CutSet *some_cuts() {
    CutSet *set = nullptr;
    EXPECT_EQ(cutset_create(&set), 0);
    if (set) set->rows = 1;
    return set;
  }
};

TEST_F(RecordTest, LazyConstraintsAndUserCutsNeedTheirReductionsOff) {
  struct Case {
    const char *what;
    bool lazy;
    int reduce, prelinear;
    int status;
    const char *message;
  };
  const char *lazy_msg =
      "Must turn off dual presolve reductions (ZLV_PARAM_REDUCE) when lazy constraints are "
      "present\n";
  const char *cuts_msg =
      "Must turn off non-linear reductions (ZLV_PARAM_PRELINEAR) when user cuts are present\n";
  const Case cases[] = {
      {"lazy, dual reductions", true, 3, 0, ZLV_ERR_BAD_PRESOLVE_PARAMETER_SETTING, lazy_msg},
      {"lazy, primal only", true, 1, 1, 0, ""},
      {"cuts, non-linear", false, 2, 1, ZLV_ERR_BAD_PRESOLVE_PARAMETER_SETTING, cuts_msg},
      {"cuts, linear only", false, 2, 0, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load(kRanged);
    make_mip("CC");
    (c.lazy ? lp->data->lazycons : lp->data->usercuts) = some_cuts();
    ZLVsetintparam(env(), ZLV_PARAM_REDUCE, c.reduce);
    ZLVsetintparam(env(), ZLV_PARAM_PRELINEAR, c.prelinear);
    // A record left from before stays when the set-up refuses.
    PresolveRecord *earlier = rec();
    errors.text.clear();
    EXPECT_EQ(setup(), c.status);
    EXPECT_EQ(errors.text, c.message);
    if (c.status != 0) {
      EXPECT_EQ(rec(), earlier);
    }
  }
}

TEST_F(RecordTest, WorkingCopyOfARangedRow) {
  load(kRanged, true);
  ASSERT_EQ(setup(), 0);
  PresolveRecord *r = rec();
  EXPECT_EQ(r->ncols, 3);
  EXPECT_EQ(r->nstruct, 2);
  EXPECT_EQ(r->sense[1], 'E');
  EXPECT_STREQ(r->colname[2], "Rg1");
  EXPECT_STREQ(r->colname[1], "c1");
  EXPECT_STREQ(r->rowname[1], "r1");
  EXPECT_EQ(r->follow, 0);  // range columns: changes are not followed
  EXPECT_EQ(r->dual_form, -1);
  // The range column: one entry -1 in its row, bounds [0, range].
  EXPECT_EQ(r->colcnt[2], 1);
  EXPECT_EQ(r->colind[r->colbeg[2]], 1);
  EXPECT_EQ(r->colval[r->colbeg[2]], -1.0);
  EXPECT_EQ(r->ub[2], 3.0);
  // Row-wise copy: row 1 holds columns 0, 1 and the range column.
  EXPECT_EQ(r->rowcnt[1], 3);
  EXPECT_EQ(r->rowend[1] - r->rowbeg[1], 3);

  // Activity bounds: row 0 = x0 + x1 with x0 unbounded below.
  presolve_activity_bounds(r);
  EXPECT_EQ(r->maxinf[0], 0);
  EXPECT_DOUBLE_EQ(r->maxact[0], 5 + 2);
  EXPECT_EQ(r->mininf[0], 1);
  EXPECT_DOUBLE_EQ(r->minact[0], -1);
  // Row 1 = -x0 + 2 x1 - s with s in [0, 3]: the maximum is unbounded.
  EXPECT_EQ(r->maxinf[1], 1);
  EXPECT_DOUBLE_EQ(r->maxact[1], 4);
  EXPECT_EQ(r->mininf[1], 0);
  EXPECT_DOUBLE_EQ(r->minact[1], -5 - 2 - 3);
}

TEST_F(RecordTest, SettingsFollowModeAndReductions) {
  const DenseLp plain = {1, {1, 1}, {{1, 1}}, {4}, "L", {0, 0}, {kInf, kInf}, {}};
  struct Case {
    int mode, reduce, presolve_dual;
    int dual_form, follow;
  };
  const Case cases[] = {
      {2, 3, 0, -1, 0},  // dual simplex: no dual formed; both reductions: not followed
      {4, 3, 0, 0, 0},   // barrier decides about the dual itself
      {2, 1, 0, -1, 1},  // primal reductions only: changes can follow
      {2, 2, 0, -1, 1},
      {2, 1, 1, 1, 0},   // a formed dual is never followed
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " reduce " << c.reduce);
    load(plain);
    ZLVsetintparam(env(), ZLV_PARAM_REDUCE, c.reduce);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DUAL, c.presolve_dual);
    ASSERT_EQ(setup(c.mode), 0);
    EXPECT_EQ(rec()->dual_form, c.dual_form);
    EXPECT_EQ(rec()->follow, c.follow);
    EXPECT_EQ(rec()->mode, c.mode);
  }
}

TEST_F(RecordTest, BinaryColumnsEnterWithinZeroAndOne) {
  const DenseLp p = {1, {1, 1}, {{1, 1}}, {4}, "L", {-1, -1}, {2, 2}, {}};
  load(p);
  make_mip("BC");
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1);
  ASSERT_EQ(setup(), 0);
  EXPECT_EQ(rec()->lb[0], 0.0);
  EXPECT_EQ(rec()->ub[0], 1.0);
  EXPECT_EQ(rec()->lb[1], -1.0);
  EXPECT_EQ(rec()->ub[1], 2.0);
}

TEST_F(RecordTest, ColumnCodesOfFixings) {
  const DenseLp p = {1, {1, 1, 1}, {{1, 1, 1}}, {4}, "L", {3, 0, 0}, {5, 5, 5}, {}};
  load(p);
  ASSERT_EQ(setup(), 0);
  PresolveRecord *r = rec();
  presolve_activity_bounds(r);
  // At the original lower bound within 1e-10, with a record: -6; elsewhere -3.
  EXPECT_EQ(postsolve_push_fix(r, 0, PS_COLUMN_AT_LOWER, 1, r->rowcnt, r->colbeg, r->colend,
                               r->colind, r->colval, 1.0, 3.0 + 5e-11, 5.0, PRE_AT_LOWER),
            0);
  EXPECT_EQ(r->colmap[0], PRE_COL_AT_LOWER_DUAL);
  EXPECT_EQ(r->stack->count, 1);
  EXPECT_EQ(postsolve_push_fix(r, 1, PS_COLUMN_AT_UPPER, 1, r->rowcnt, r->colbeg, r->colend,
                               r->colind, r->colval, 1.0, 0.0, 5.0, PRE_AT_UPPER),
            0);
  EXPECT_EQ(r->colmap[1], PRE_COL_AT_UPPER_DUAL);
  // A merged column keeps its code; the MIP fixing still records the value.
  r->colmap[2] = PRE_COL_MERGED;
  EXPECT_EQ(postsolve_push_fix(r, 2, PS_FIXED_COLUMN, 0, r->rowcnt, r->colbeg, r->colend,
                               r->colind, r->colval, 1.0, 2.0, 2.0, PRE_AT_LOWER),
            0);
  EXPECT_EQ(r->colmap[2], PRE_COL_MERGED);
  r->is_mip = 1;
  ASSERT_EQ(mark_column_fixed(r, 2, 2.0), 0);
  EXPECT_EQ(r->colmap[2], PRE_COL_MERGED);
  ASSERT_NE(r->mip_list, nullptr);
  EXPECT_EQ(r->mip_list->count, -1);
  EXPECT_EQ(r->mip_list->value, 2.0);
  // mark_column_fixed at an original bound sets -1 / -2 and records nothing.
  r->colmap[0] = r->colmap[1] = 0;
  ASSERT_EQ(mark_column_fixed(r, 0, 3.0), 0);
  ASSERT_EQ(mark_column_fixed(r, 1, 5.0), 0);
  EXPECT_EQ(r->colmap[0], PRE_COL_AT_LOWER);
  EXPECT_EQ(r->colmap[1], PRE_COL_AT_UPPER);
  EXPECT_EQ(r->mip_list->column, 2);
}

// The follow state decides whether a change of the original problem discards
// the record with its reduced problem.
TEST_F(RecordTest, KeptRecordSurvivesBoundChanges) {
  // x0 + x1 + x2 <= 4 and x0 + x2 >= 1 with x2 fixed: presolve removes x2.
  const DenseLp p = {1, {-1, -1, -1}, {{1, 1, 1}, {1, 0, 1}}, {4, 1}, "LG",
                     {0, 0, 1}, {kInf, kInf, 1}, {}};
  load(p);
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1);
  ASSERT_EQ(presolve(), 0);
  ASSERT_NE(rec(), nullptr);
  ASSERT_NE(rec()->reduced, nullptr);
  EXPECT_EQ(rec()->follow, 1);
  rec()->follow = 2;
  const int col = 1;
  const char which = 'U';
  const double bound = 3.0;
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, &col, &which, &bound), 0);
  ASSERT_NE(rec(), nullptr);
  EXPECT_NE(rec()->reduced, nullptr);
  rec()->follow = 0;
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, &col, &which, &bound), 0);
  EXPECT_EQ(rec(), nullptr);
  // Freeing the problem frees a kept record too (the sanitizer build checks
  // for leaks).
  ASSERT_EQ(presolve(), 0);
  rec()->follow = 2;
  ZLVfreeprob(env(), &lp);
}

// With the implied-bound pre-pass the set-up leaves out the rows that the
// column bounds make redundant; a row they make infeasible ends the set-up
// with the negated status (already reported).
TEST_F(RecordTest, ImpliedBoundPrePassDropsRedundantRows) {
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_SWITCH_B, 1);
  // x0 + x1 <= 10 cannot bind with both in [0, 3]; x0 - x1 >= -1 can.
  DenseLp p = {1, {-1, -1}, {{1, 1}, {1, -1}}, {10, -1}, "LG", {0, 0}, {3, 3}, {}};
  load(p);
  ASSERT_EQ(setup(), 0);
  EXPECT_EQ(rec()->rowmap[0], PRE_ROW_REMOVED);
  EXPECT_EQ(rec()->rowcnt[0], -1);
  EXPECT_EQ(rec()->rowcnt[1], 2);
  EXPECT_EQ(rec()->rows_gone, 1);
  EXPECT_EQ(rec()->nnz, 2);
  EXPECT_EQ(rec()->colcnt[0], 1);
  // Without primal reductions there is no pre-pass.
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 2);
  ASSERT_EQ(setup(), 0);
  EXPECT_EQ(rec()->rowcnt[0], 2);
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 3);
  // x0 + x1 >= 10 cannot be met.
  p.sense = "GG";
  load(p);
  EXPECT_EQ(setup(), -ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(presolve(), -ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(rec(), nullptr);
}

TEST_F(RecordTest, PoolTakesBlocksAsRequestsNeedThem) {
  load(kRanged);
  ASSERT_EQ(setup(), 0);
  PresolveRecord *r = rec();
  PostsolvePool *pool = r->pool;
  auto chunks = [&] {
    int k = 0;
    for (PresolveChunk *c = r->chunks; c; c = c->next) ++k;
    return k;
  };
  // 0.1 of 2 rows + 3 columns, and of 5 nonzeros, above their minimums.
  EXPECT_EQ(pool->rec_capacity, 1);
  EXPECT_EQ(pool->int_capacity, 8);
  EXPECT_EQ(chunks(), 3);

  auto *none = static_cast<PostsolveRecord *>(postsolve_record_alloc(r, 0));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->ind, nullptr);
  EXPECT_EQ(pool->int_used, 0);
  EXPECT_EQ(chunks(), 3);  // the first record fits the first block

  // More entries than the capacity: a block of exactly that size.
  auto *big = static_cast<PostsolveRecord *>(postsolve_record_alloc(r, 20));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(pool->int_used, 20);
  EXPECT_EQ(chunks(), 3 + 3);  // a record block and one block of each array
  for (int k = 0; k < 20; ++k) big->ind[k] = k;  // the whole block is usable
  // The next request of any size opens another block.
  auto *small = static_cast<PostsolveRecord *>(postsolve_record_alloc(r, 1));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(pool->int_used, 1);
  EXPECT_EQ(chunks(), 6 + 3);
  EXPECT_NE(small->ind, big->ind + 20);
  // pre_free returns every block (the sanitizer build checks for leaks).
  pre_free(env(), lp);
  EXPECT_EQ(rec(), nullptr);
}

// The row-wise copy counts and writes the same entries: tiny ones and NaN
// ones (a problem loaded with the data check off) are on neither pass, so
// no row's entries run into the next row's.
TEST(SparseTranspose, SkipsTinyAndNaNEntriesOnBothPasses) {
  const double nan = std::nan("");
  // Columns: (row 0: 2, row 1: NaN), (row 1: 1e-14, row 2: 3), (row 1: 5).
  const int beg[] = {0, 2, 4}, end[] = {2, 4, 5}, ind[] = {0, 1, 1, 2, 1};
  const double val[] = {2, nan, 1e-14, 3, 5};
  int len[3], rbeg[4], rend[3], rind[5] = {-1, -1, -1, -1, -1};
  double rval[5] = {0, 0, 0, 0, 0};
  pre_sparse_transpose(3, 3, len, beg, end, ind, val, rbeg, rend, rind, rval, 1e-12);
  const std::vector<std::vector<std::pair<int, double>>> rows = {{{0, 2}}, {{2, 5}}, {{1, 3}}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(len[i], static_cast<int>(rows[i].size()));
    ASSERT_EQ(rend[i] - rbeg[i], len[i]);
    for (int k = 0; k < len[i]; ++k) {
      EXPECT_EQ(rind[rbeg[i] + k], rows[i][k].first);
      EXPECT_EQ(rval[rbeg[i] + k], rows[i][k].second);
    }
  }
}

}  // namespace
