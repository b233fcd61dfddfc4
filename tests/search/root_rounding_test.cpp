// The root rounding heuristic: which root values it fixes and how, and the
// heuristic around its sub-search.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "env/env.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/bound_list.h"
#include "search/core/search.h"
#include "search/heuristics/root_rounding.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"
#include "search_fixture.h"
#include "search_records.h"

namespace {

struct RootRoundingTest : MipFixture {
  Problem *problem() { return reinterpret_cast<Problem *>(lp); }
  Environment *environment() { return reinterpret_cast<Environment *>(env()); }
  // The search's records and the node LP, solved.
  void prepare() {
    int st = 0;
    ASSERT_NE(mip_need_data(environment(), problem(), &st), nullptr);
    ASSERT_EQ(mip_snapshot_settings(environment(), problem()), 0);
    ASSERT_EQ(build_node_lp(environment(), problem(), nullptr, nullptr), 0);
    ASSERT_EQ(ZLVdualopt(env(), problem()->nodelp), 0);
    ASSERT_EQ(ZLVgetstat(env(), problem()->nodelp), ZLV_STAT_OPTIMAL);
  }
};

// Binaries at 0.93, 0.05 and 0.5; integers at 6.92, 6.85 and -0.95; a
// continuous column at 3.98.
TEST_F(RootRoundingTest, FixesValuesWithinATenthOfAnInteger) {
  DenseLp p = pinned_values({0.93, 0.05, 0.5, 6.92, 6.85, -0.95, 3.98});
  p.lb.assign(7, -10);
  p.ub.assign(7, 10);
  for (int j = 0; j < 3; ++j) p.lb[j] = 0, p.ub[j] = 1;
  load(p, "BBBIIIC");
  prepare();
  int fixed = -1;
  ASSERT_EQ(rounding_fix_near_integral(environment(), problem()->nodelp, problem()->mip,
                                       problem()->data->ctype, &fixed),
            0);
  EXPECT_EQ(fixed, 4);
  const BoundList *b = problem()->mip->settings->bounds;
  std::vector<std::string> entries;
  for (int k = 0; k < b->len; ++k)
    entries.push_back(std::to_string(b->cols[k]) + b->kinds[k] + std::to_string(b->values[k]));
  EXPECT_EQ(entries, (std::vector<std::string>{"0L1", "1U0", "3L7", "3U7", "5L-1", "5U-1"}));
  double lb[7], ub[7];
  ASSERT_EQ(ZLVgetlb(env(), problem()->nodelp, lb, 0, 6), 0);
  ASSERT_EQ(ZLVgetub(env(), problem()->nodelp, ub, 0, 6), 0);
  EXPECT_EQ(std::vector<double>(lb, lb + 7), (std::vector<double>{1, 0, 0, 7, -10, -1, -10}));
  EXPECT_EQ(std::vector<double>(ub, ub + 7), (std::vector<double>{1, 0, 1, 7, 10, -1, 10}));
}

// Around the sub-search: the fixings are reported and taken away again, the
// root is replaced by a copy with its sequence number and bound, and the
// parameters the sub-search borrows are put back.  Without a fixing nothing
// is printed, yet the root is still a fresh copy.
TEST_F(RootRoundingTest, SearchesFromACopyOfTheRoot) {
  struct Case {
    const char *what;
    std::vector<double> values;
    const char *printed;
  };
  const Case cases[] = {
      {"two fixed", {0.97, 6.5, 2.02}, "\nUsing root rounding heuristic, 2 variables fixed:\n"},
      {"none fixed", {0.5, 6.5, 2.5}, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DenseLp p = pinned_values(c.values);
    p.lb[0] = 0, p.ub[0] = 1;
    load(p, "BII");
    Problem *P = problem();
    prepare();
    ASSERT_EQ(mip_create_search_state(environment(), P), 0);
    ASSERT_EQ(mip_create_work(P), 0);
    ASSERT_EQ(node_pack_layout(P, P->mip->pack), 0);
    SearchState *state = P->mip->search;
    for (int j = 0; j < 3; ++j) state->global_lb[j] = p.lb[j], state->global_ub[j] = p.ub[j];
    Node *root = node_create();
    ASSERT_NE(root, nullptr);
    root->sequence = 0;
    root->bound = 5.5;
    state->root_node = root;
    NodeWork *settings = P->mip->settings;
    P->mip->params->solution_limit = 7;
    results.text.clear();

    EXPECT_EQ(root_rounding_heuristic(environment(), P, P, &state->root_node), 0);
    ASSERT_NE(state->root_node, nullptr);
    EXPECT_NE(state->root_node, root);
    EXPECT_EQ(state->root_node->sequence, 0);
    EXPECT_EQ(state->best_bound, 5.5);
    EXPECT_EQ(state->tree, nullptr);
    EXPECT_EQ(settings->par->solution_limit, 7);
    if (c.printed) {
      EXPECT_NE(results.text.find(c.printed), std::string::npos) << results.text;
      EXPECT_NE(results.text.find("\nDone with root rounding heuristic.\n"), std::string::npos);
    } else {
      EXPECT_EQ(results.text, "");
    }
    double lb[3], ub[3];
    ASSERT_EQ(ZLVgetlb(env(), P->nodelp, lb, 0, 2), 0);
    ASSERT_EQ(ZLVgetub(env(), P->nodelp, ub, 0, 2), 0);
    EXPECT_EQ(std::vector<double>(lb, lb + 3), p.lb);
    EXPECT_EQ(std::vector<double>(ub, ub + 3), p.ub);
  }
}

// Through ZLVmipopt: max 5 x0 + 4 x1 + 3 x2 + x3, 2 x0 + 2 x1 + 2 x2 + 2 x3
// <= 4.1 over binaries.  The root LP (1, 1, 0.05, 0) is near integral: the
// sub-search finds (1, 1, 0, 0) at its first node and the real search goes
// on to prove it optimal.
TEST_F(RootRoundingTest, SubSearchSolutionBecomesTheIncumbent) {
  DenseLp p;
  p.objsen = -1;
  p.obj = {5, 4, 3, 1};
  p.rows = {{2, 2, 2, 2}};
  p.rhs = {4.1};
  p.sense = "L";
  p.lb.assign(4, 0);
  p.ub.assign(4, 1);
  load(p, "BBBB");
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ROUNDING_HEURISTIC, 1), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0) << errors.text;
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  EXPECT_NE(results.text.find("\nUsing root rounding heuristic, 4 variables fixed:\n"),
            std::string::npos)
      << results.text;
  EXPECT_NE(results.text.find("\nDone with root rounding heuristic.\n"), std::string::npos);
  double obj = 0, x[4] = {};
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
  EXPECT_NEAR(obj, 9.0, 1e-9);
  ASSERT_EQ(ZLVgetmipx(env(), lp, x, 0, 3), 0);
  EXPECT_EQ(std::vector<double>(x, x + 4), (std::vector<double>{1, 1, 0, 0}));
  // The sub-search's iterations count in the search's.
  EXPECT_GT(ZLVgetmipitcnt(env(), lp), 0);
  EXPECT_LT(ZLVgetmipitcnt(env(), lp), 100);
}

}  // namespace
