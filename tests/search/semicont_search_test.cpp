// A search over a problem with a semi-continuous column: the rewrite that
// each ZLVmipopt call applies keeps the search state of an interrupted
// search, which the next call resumes.
#include <gtest/gtest.h>

#include <string>

#include "mip/mip.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/tree/tree.h"
#include "search_fixture.h"

namespace {

using SemicontSearchTest = MipFixture;

// max 5 x0 + 4 x1 + 3 x2 + 2 x3 + 1.5 s, 2 x0 + 3 x1 + 2.5 x2 + 1.7 x3 + s <= 6.3,
// x binary, s 0 or in [1, 3].
DenseLp knapsack_with_semi() {
  DenseLp p;
  p.objsen = -1;
  p.obj = {5, 4, 3, 2, 1.5};
  p.rows = {{2, 3, 2.5, 1.7, 1}};
  p.rhs = {6.3};
  p.sense.assign(1, 'L');
  p.lb = {0, 0, 0, 0, 1};
  p.ub = {1, 1, 1, 1, 3};
  return p;
}

TEST_F(SemicontSearchTest, InterruptedSearchSurvivesTheRewriteAndResumes) {
  load(knapsack_with_semi(), "BBBBS");
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 1), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const int stat = ZLVgetstat(env(), lp);
  ASSERT_TRUE(stat == ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
              stat == ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION)
      << stat;
  Problem *p = reinterpret_cast<Problem *>(lp);
  Environment *e = reinterpret_cast<Environment *>(env());
  SearchState *state = p->mip->search;
  ASSERT_NE(state, nullptr);
  const int open = tree_open_nodes(state->tree);
  ASSERT_GT(open, 0);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 5);

  // The rewrite and its undo, as the next call makes them, keep the state.
  ASSERT_EQ(semicont_transform(e, p), 0);
  EXPECT_EQ(p->mip->search, state);
  EXPECT_EQ(tree_open_nodes(state->tree), open);
  semicont_untransform(e, p);
  EXPECT_EQ(p->mip->search, state);

  const int nodes = ZLVgetnodecnt(env(), lp);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2100000000), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  EXPECT_GT(ZLVgetnodecnt(env(), lp), nodes);
  double x[5] = {};
  ASSERT_EQ(ZLVgetmipx(env(), lp, x, 0, 4), 0);
  // Best: x0, x1 and s at 1.3 (5 + 4 + 1.95) against x0, x2, x3 (10).
  double obj = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
  EXPECT_NEAR(obj, 10.95, 1e-6);
  EXPECT_NEAR(x[4], 1.3, 1e-6);
}

// Illegal bounds end the call with the error, printed once, and leave the
// problem as it was.
TEST_F(SemicontSearchTest, IllegalBoundsEndTheCall) {
  DenseLp p = knapsack_with_semi();
  p.ub[4] = ZLV_INFBOUND;
  load(p, "BBBBS");
  EXPECT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_ILLEGAL_BDS_SEMI_CONTINUOUS_SEMI);
  const std::string text = "Illegal bds. on semi-continuous or semi-integer variable 4";
  const size_t at = errors.text.find(text);
  EXPECT_NE(at, std::string::npos) << errors.text;
  EXPECT_EQ(errors.text.find(text, at + 1), std::string::npos) << errors.text;
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 5);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 1);
}

}  // namespace
