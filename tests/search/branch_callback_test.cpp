// The branch callback with the caller's own branches, the queries made from
// inside the callbacks and the cuts a cut callback adds.
#include <gtest/gtest.h>

#include <vector>

#include "cuts/cut_pool.h"
#include "search/callbacks/callback.h"
#include "search/core/search.h"
#include "search_fixture.h"

namespace {

CallbackContext *ctx_of(void *cbdata) { return static_cast<CallbackContext *>(cbdata); }

// What a branch callback does: record the shown branches (or, with `wide`,
// the same branches with bounds far outside the columns' ranges added),
// and the statuses of the calls that must fail.
struct BranchScript {
  bool wide = false;
  double root_ub = 1;
  int calls = 0;
  std::vector<int> errors;  // statuses of the failing calls, first call only
};

int record_shown(ZLVenv env, void *cbdata, int wherefrom, void *handle, int, int, int nodecnt,
                 int bdcnt, double *est, int *beg, int *ind, char *lu, int *bd, int *action) {
  auto *s = static_cast<BranchScript *>(handle);
  const bool first = s->calls++ == 0;
  int seq = -1, info = 0;
  if (first) {
    const int col = ind[0], neg = -1, big = 1000;
    const char bad = 'X';
    s->errors = {
        ZLVbranchcallbackbranch(env, cbdata, wherefrom, 0, -1, ind, lu, bd, &seq),
        ZLVbranchcallbackbranch(env, cbdata, wherefrom, 0, 1, &neg, lu, bd, &seq),
        ZLVbranchcallbackbranch(env, cbdata, wherefrom, 0, 1, &big, lu, bd, &seq),
        ZLVbranchcallbackbranch(env, cbdata, wherefrom, 0, 1, &col, &bad, bd, &seq),
        ZLVbranchcallbackbranch(nullptr, cbdata, wherefrom, 0, 1, ind, lu, bd, &seq),
        ZLVbranchcallbackbranch(env, nullptr, wherefrom, 0, 1, ind, lu, bd, &seq),
        ZLVbranchcallbackbranch(env, cbdata, wherefrom, 0, 0, nullptr, nullptr, nullptr, &seq),
        ZLVgetcallbacknodeinfo(env, cbdata, wherefrom, 1, ZLV_CB_INFO_NODE_DEPTH, &info),
        ZLVgetcallbacknodeinfo(env, cbdata, wherefrom, 0, 200, &info),
        ZLVgetcallbacknodeinfo(env, cbdata, ZLV_CB_MIP_CUT, 0, ZLV_CB_INFO_NODE_DEPTH, &info),
    };
    EXPECT_EQ(ZLVgetcallbacknodeinfo(env, cbdata, wherefrom, 0, ZLV_CB_INFO_NODE_SEQNUM, &info),
              0);
  }
  for (int b = 0; b < nodecnt; ++b) {
    const int end = b + 1 < nodecnt ? beg[b + 1] : bdcnt;
    std::vector<int> cols(ind + beg[b], ind + end), values(bd + beg[b], bd + end);
    std::vector<char> kinds(lu + beg[b], lu + end);
    if (s->wide) {
      // Bounds outside what the columns can hold, on the sides where the
      // node keeps the root bound, so that they restrict nothing.
      ZLVlp nodelp = nullptr;
      double lb[5], ub[5];
      EXPECT_EQ(ZLVgetcallbacknodelp(env, cbdata, wherefrom, &nodelp), 0);
      EXPECT_EQ(ZLVgetlb(env, nodelp, lb, 0, 4), 0);
      EXPECT_EQ(ZLVgetub(env, nodelp, ub, 0, 4), 0);
      for (int j = 0; j < 5; ++j) {
        if (j == cols[0]) continue;
        if (lb[j] == 0) {
          cols.push_back(j);
          kinds.push_back('L');
          values.push_back(-1000);
        }
        if (ub[j] == s->root_ub) {
          cols.push_back(j);
          kinds.push_back('U');
          values.push_back(1000);
        }
      }
    }
    const int st = ZLVbranchcallbackbranch(env, cbdata, wherefrom, est[b],
                                           static_cast<int>(cols.size()), cols.data(),
                                           kinds.data(), values.data(), &seq);
    if (st) return st;
  }
  if (first && nodecnt == 2)
    s->errors.push_back(ZLVbranchcallbackbranch(env, cbdata, wherefrom, 0, 1, ind, lu, bd, &seq));
  *action = 2;
  return 0;
}

struct BranchCallbackTest : MipFixture {
  int nodes_of(const DenseLp &p, const char *ctype, BranchScript *script, double *value) {
    load(p, ctype);
    if (script) {
      EXPECT_EQ(ZLVsetbranchcallbackfunc(env(), record_shown, script), 0);
    }
    EXPECT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    EXPECT_EQ(ZLVgetmipobjval(env(), lp, value), 0);
    EXPECT_EQ(ZLVsetbranchcallbackfunc(env(), nullptr, nullptr), 0);
    return ZLVgetnodecnt(env(), lp);
  }
};

// Recording exactly the shown branches and answering 2 is going on; every
// failing call records nothing.
TEST_F(BranchCallbackTest, EchoedBranchesLeaveTheSearchAsIs) {
  double plain = 0, echoed = 0;
  const int nodes = nodes_of(knapsack5(), "BBBBB", nullptr, &plain);
  BranchScript script;
  EXPECT_EQ(nodes_of(knapsack5(), "BBBBB", &script, &echoed), nodes);
  EXPECT_EQ(echoed, plain);
  EXPECT_GT(script.calls, 0);
  const std::vector<int> expected = {
      ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_INDEX_RANGE, ZLV_ERR_INDEX_RANGE,
      ZLV_ERR_INVALID_BOUND_SENSE, ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NOT_MIP, 0,
      ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_BAD_ARGUMENT,
      ZLV_ERR_CALLBACK /* a third branch */};
  EXPECT_EQ(script.errors, expected);
}

// User bounds outside the range a packed node holds for the column (general
// integers in [0, 6], binaries) keep their meaning in the children that wait
// in the tree.
TEST_F(BranchCallbackTest, BoundsOutsideThePackedRangeKeepTheirMeaning) {
  for (const char *ctype : {"IIIII", "BBBBB"}) {
    SCOPED_TRACE(ctype);
    const DenseLp p = knapsack5(ctype[0] == 'I' ? 6 : 1);
    double plain = 0, wide = 0;
    nodes_of(p, ctype, nullptr, &plain);
    BranchScript script;
    script.wide = true;
    script.root_ub = p.ub[0];
    nodes_of(p, ctype, &script, &wide);
    EXPECT_NEAR(wide, plain, 1e-9);
    EXPECT_GT(script.calls, 1);
  }
}

// A bound on a continuous column that the node encoding cannot hold is
// refused with a status.
int continuous_bound(ZLVenv env, void *cbdata, int wherefrom, void *handle, int, int, int, int,
                     double *, int *, int *, char *, int *, int *) {
  auto *st = static_cast<std::vector<int> *>(handle);
  if (!st->empty()) return 0;
  const int col = 4, low = -3, one = 1;
  const char kind = 'L';
  int seq = 0;
  st->push_back(ZLVbranchcallbackbranch(env, cbdata, wherefrom, 0, 1, &col, &kind, &low, &seq));
  st->push_back(ZLVbranchcallbackbranch(env, cbdata, wherefrom, 0, 1, &col, &kind, &one, &seq));
  return 0;
}

TEST_F(BranchCallbackTest, UnstorableBoundOnContinuousColumnIsRefused) {
  load(knapsack5(), "BBBBC");
  std::vector<int> statuses;
  ASSERT_EQ(ZLVsetbranchcallbackfunc(env(), continuous_bound, &statuses), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(statuses, (std::vector<int>{ZLV_ERR_BAD_ARGUMENT, 0}));
}

// At the root, a user branch that fixes at 1 a binary the branch already
// fixed at 0 makes an infeasible child that is never processed: the search
// ends at the optimum of the other branch.
int contradict(ZLVenv env, void *cbdata, int wherefrom, void *handle, int, int, int nodecnt,
               int bdcnt, double *est, int *beg, int *ind, char *lu, int *bd, int *action) {
  int *column = static_cast<int *>(handle);
  if (*column >= 0 || nodecnt != 2) return 0;
  *column = ind[0];
  int seq = 0;
  for (int b = 0; b < nodecnt; ++b) {
    const int end = b + 1 < nodecnt ? beg[b + 1] : bdcnt;
    std::vector<int> cols(ind + beg[b], ind + end), values(bd + beg[b], bd + end);
    std::vector<char> kinds(lu + beg[b], lu + end);
    if (b == 0) {  // the down branch: fix at 0, then also at 1
      cols.push_back(cols[0]);
      kinds.push_back('L');
      values.push_back(1);
    }
    const int st = ZLVbranchcallbackbranch(env, cbdata, wherefrom, est[b],
                                           static_cast<int>(cols.size()), cols.data(),
                                           kinds.data(), values.data(), &seq);
    if (st) return st;
  }
  *action = 2;
  return 0;
}

TEST_F(BranchCallbackTest, ContradictoryBinaryBranchIsPruned) {
  load(knapsack5(), "BBBBB");
  int column = -1;
  double value = 0, up_only = 0;
  ASSERT_EQ(ZLVsetbranchcallbackfunc(env(), contradict, &column), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &value), 0);
  ASSERT_GE(column, 0);
  ASSERT_EQ(ZLVsetbranchcallbackfunc(env(), nullptr, nullptr), 0);
  load(knapsack5(), "BBBBB");
  const char lower = 'L';
  const double one = 1;
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, &column, &lower, &one), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &up_only), 0);
  EXPECT_NEAR(value, up_only, 1e-9);
}

// ---- Queries and cuts from the cut callback -----------------------------------------

struct CutScript {
  int calls = 0;
  std::vector<int> statuses;
  int stored_nnz = 0;
  char stored_sense = 0;
  double stored_rhs = 1, stored_val[2] = {};
  int stored_type = 0;
};

int cut_queries(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *action) {
  auto *s = static_cast<CutScript *>(handle);
  *action = 0;
  if (s->calls++ > 0) return 0;
  const CutPool *pool = ctx_of(cbdata)->search->pool;
  const int before = cutstore_count(pool->new_cuts[0]);
  int ind[2] = {0, 1}, out[2] = {0, 99}, stat = 0, info = 0;
  double val[2] = {1, 1}, x[5] = {}, z = 0;
  char type = 0;
  s->statuses = {
      ZLVcutcallbackadd(env, cbdata, wherefrom, 0, 0, 'G', ind, val),
      ZLVcutcallbackadd(env, cbdata, wherefrom, -1, 0, 'G', ind, val),
      ZLVcutcallbackadd(env, cbdata, wherefrom, 2, 0, 'X', ind, val),
      ZLVcutcallbackadd(env, cbdata, wherefrom, 2, 0, 'G', out, val),
      ZLVcutcallbackadd(env, cbdata, wherefrom, 2, 0, 'G', nullptr, val),
      ZLVcutcallbackadd(env, cbdata, ZLV_CB_MIP_SOLVE, 2, 0, 'G', ind, val),
      ZLVgetcallbacknodex(env, cbdata, wherefrom, x, 0, 5),
      ZLVgetcallbacknodex(env, cbdata, ZLV_CB_MIP_SOLVE, x, 0, 4),
      ZLVgetcallbacknodestat(env, cbdata, ZLV_CB_MIP_BRANCH, &stat),
      ZLVgetvarcallbackinfo(env, cbdata, wherefrom, 5, ZLV_CB_VAR_TYPE, &type),
      ZLVgetvarcallbackinfo(env, cbdata, wherefrom, 0, 250, &type),
      ZLVgetcallbacknodeinfo(env, cbdata, wherefrom, 0, ZLV_CB_INFO_NODE_DEPTH, &info),
  };
  // Nothing above reached the store; the answers below do.
  EXPECT_EQ(cutstore_count(pool->new_cuts[0]), before);
  EXPECT_EQ(ZLVgetcallbacknodex(env, cbdata, wherefrom, x, 0, 4), 0);
  EXPECT_EQ(ZLVgetcallbacknodeobjval(env, cbdata, wherefrom, &z), 0);
  EXPECT_EQ(ZLVgetcallbacknodestat(env, cbdata, wherefrom, &stat), 0);
  EXPECT_EQ(stat, 1);
  EXPECT_EQ(ZLVgetvarcallbackinfo(env, cbdata, wherefrom, 3, ZLV_CB_VAR_TYPE, &type), 0);
  EXPECT_EQ(type, 'B');
  double lb = -1, ub = -1;
  EXPECT_EQ(ZLVgetvarcallbackinfo(env, cbdata, wherefrom, 3, ZLV_CB_VAR_GLOBAL_LB, &lb), 0);
  EXPECT_EQ(ZLVgetvarcallbackinfo(env, cbdata, wherefrom, 3, ZLV_CB_VAR_GLOBAL_UB, &ub), 0);
  EXPECT_TRUE(lb == 0 && ub == 1);
  EXPECT_EQ(ZLVcutcallbackadd(env, cbdata, wherefrom, 2, 0, 'G', ind, val), 0);
  EXPECT_EQ(cutstore_count(pool->new_cuts[0]), before + 1);
  int t = 0;
  cutstore_get_row(pool->new_cuts[0], before, &t, &s->stored_nnz, &s->stored_rhs,
                   &s->stored_sense, ind, s->stored_val);
  s->stored_type = t;
  return 0;
}

TEST_F(BranchCallbackTest, CutCallbackQueriesAndCuts) {
  load(knapsack5(), "BBBBB");
  CutScript script;
  ASSERT_EQ(ZLVsetcutcallbackfunc(env(), cut_queries, &script), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const std::vector<int> expected = {
      0, ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_ILLEGAL_SENSE, ZLV_ERR_COL_INDEX_RANGE,
      ZLV_ERR_NULL_POINTER, ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_INDEX_RANGE, ZLV_ERR_BAD_ARGUMENT,
      ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_INDEX_RANGE, ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_BAD_ARGUMENT};
  EXPECT_EQ(script.statuses, expected);
  // The 'G' cut x0 + x1 >= 0 is kept as -x0 - x1 <= 0, a user cut.
  EXPECT_EQ(script.stored_sense, 'L');
  EXPECT_EQ(script.stored_nnz, 2);
  EXPECT_EQ(script.stored_rhs, 0.0);
  EXPECT_TRUE(script.stored_val[0] == -1 && script.stored_val[1] == -1);
  EXPECT_EQ(script.stored_type, 9);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_EQ(z, 15.0);
}

// Column information answers only in the searched problem's columns.
int var_info_original(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *action) {
  *action = 0;
  auto *st = static_cast<std::vector<int> *>(handle);
  if (!st->empty()) return 0;
  for (int code : {ZLV_CB_VAR_TYPE, ZLV_CB_VAR_GLOBAL_LB, ZLV_CB_VAR_INTINFEAS}) {
    double result[2] = {};
    st->push_back(ZLVgetvarcallbackinfo(env, cbdata, wherefrom, 0, code, result));
  }
  return 0;
}

TEST_F(BranchCallbackTest, VariableInfoNeedsTheSearchedColumns) {
  load(knapsack5(), "BBBBB");
  std::vector<int> statuses;
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_CB_REDUCED_LP, 0), 0);
  ASSERT_EQ(ZLVsetcutcallbackfunc(env(), var_info_original, &statuses), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(statuses, std::vector<int>(3, ZLV_ERR_CALLBACK));
}

}  // namespace
