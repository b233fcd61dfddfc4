// Solving node LPs: the recipes, the limits handed to them and the status
// the node loop gets back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search_fixture.h"

namespace {

struct NodeLpTest : MipFixture {
  Problem *P() { return reinterpret_cast<Problem *>(lp); }
  Environment *E() { return reinterpret_cast<Environment *>(env()); }
  void build(const DenseLp &p, const char *ctype) {
    load(p, ctype);
    int st = 0;
    ASSERT_NE(mip_need_data(E(), P(), &st), nullptr);
    ASSERT_EQ(mip_create_search_state(E(), P()), 0);
    ASSERT_EQ(mip_snapshot_settings(E(), P()), 0);
    ASSERT_EQ(build_node_lp(E(), P(), nullptr, nullptr), 0);
  }
  int solve(int algorithm, double start, double limit) {
    objective = 0.0;
    return node_lp_solve(E(), {P()->mip->search, P()->nodelp, P()->mip, P()->data->ctype},
                         {start, limit, algorithm}, &ns, &iterations, &objective, x.data());
  }
  NodeStatus ns{};
  int iterations = 0;
  double objective = 0.0;
  std::vector<double> x = std::vector<double>(400, 0.0);
};

TEST_F(NodeLpTest, NodeLpIsAnUnscaledNamedCopyOfTypeFour) {
  build(fractional_knapsack(), "BB");
  ZLVlp node = reinterpret_cast<ZLVlp>(P()->nodelp);
  EXPECT_EQ(ZLVgetprobtype(env(), node), ZLV_PROB_NODE_LP);
  EXPECT_EQ(ZLVgetnumcols(env(), node), 2);
  EXPECT_EQ(ZLVgetnumrows(env(), node), 1);
  char buf[16];
  int surplus = 0;
  ASSERT_EQ(ZLVgetprobname(env(), node, buf, sizeof buf, &surplus), 0);
  EXPECT_STREQ(buf, "nodelp");
  char *name = nullptr;
  char store[8];
  ASSERT_EQ(ZLVgetcolname(env(), node, &name, store, sizeof store, &surplus, 1, 1), 0);
  EXPECT_STREQ(name, "c1");
}

// Both recipes of the simplex give the optimum in minimization form.
TEST_F(NodeLpTest, OptimalNodeGivesObjectiveAndValues) {
  for (int algorithm : {NODE_ALG_PRIMAL, NODE_ALG_DUAL}) {
    build(fractional_knapsack(), "BB");
    SCOPED_TRACE(algorithm);
    EXPECT_EQ(solve(algorithm, elapsed_seconds(E()), 1e75), 0);
    EXPECT_TRUE(node_status_optimal(&ns));
    EXPECT_EQ(ns.method, algorithm);
    EXPECT_DOUBLE_EQ(objective, -1.5);  // max 1.5 searched as min -1.5
    EXPECT_DOUBLE_EQ(x[0] + x[1], 1.5);
  }
}

// min -x0 with x0 + x1 >= 1.3: the dual simplex ends with the zero-cost
// binary x1 basic at 0.3; the node solve rounds it to 1 at the same
// objective and hands back an optimal node.
TEST_F(NodeLpTest, ZeroCostBinaryOfOptimalNodeIsRounded) {
  DenseLp p;
  p.obj = {-1, 0};
  p.rows = {{1, 1}};
  p.rhs = {1.3};
  p.sense.assign(1, 'G');
  p.lb = {0, 0};
  p.ub = {1, 1};
  build(p, "CB");
  EXPECT_EQ(solve(NODE_ALG_DUAL, elapsed_seconds(E()), 1e75), 0);
  EXPECT_TRUE(node_status_optimal(&ns));
  EXPECT_DOUBLE_EQ(objective, -1.0);
  EXPECT_NEAR(x[0], 1.0, 1e-9);
  EXPECT_NEAR(x[1], 1.0, 1e-9);
  const ProblemData *d = P()->nodelp->data;
  EXPECT_EQ(d->lb[1], 0.0);
  EXPECT_EQ(d->ub[1], 1.0);
}

TEST_F(NodeLpTest, StillOptimalNodeIsNotSolvedAgain) {
  build(fractional_knapsack(), "BB");
  ASSERT_EQ(solve(NODE_ALG_DUAL, elapsed_seconds(E()), 1e75), 0);
  const int spent = iterations;
  EXPECT_EQ(solve(NODE_ALG_DUAL, elapsed_seconds(E()), 1e75), 0);
  EXPECT_EQ(iterations, spent);
  EXPECT_DOUBLE_EQ(objective, -1.5);
}

TEST_F(NodeLpTest, InfeasibleNodeIsClassifiedNotAnError) {
  DenseLp p = fractional_knapsack();
  p.sense.assign(1, 'G');  // 2 x0 + 2 x1 >= 5 over [0, 1]
  p.rhs = {5};
  build(p, "BB");
  EXPECT_EQ(solve(NODE_ALG_DUAL, elapsed_seconds(E()), 1e75), 0);
  EXPECT_TRUE(node_status_infeasible(&ns));
}

// An infeasible LP of three rows spanning 8.6e8 (maximize; x0 - x1 must
// be 1 - 6.7e-6 by one equality and 1 + 3.6e-6 by the other, which x2 in
// its box cannot reconcile): unscaled, the dual simplex stops without a
// verdict (ZLV_STAT_NON_OPTIMAL_FEASIBLE) and the primal simplex proves it
// infeasible.  Either recipe gives the verdict, not a failure (the search
// took the failure for an unbounded root and ended with an error).
TEST_F(NodeLpTest, StopWithoutVerdictGoesToTheOtherSimplex) {
  DenseLp p;
  p.objsen = -1;
  p.obj = {-178.00414971644057, 0.02108534235648982, 49496.775050467237};
  p.rows = {{23323.744729530408, -23323.744729530408, 2.7062985667593917e-05},
            {144215.61687232769, 0, -3.0043039121596619e-06},
            {-169348.82710532541, 169348.82710532541, -6.4049918722805193e-06}};
  p.sense = "ELE";
  p.rhs = {23323.587473537435, 691021.38516655099, -169349.42950573095};
  p.lb = {2, 2, -115.90192539568412};
  p.ub = {6, 3, -113.8905301720111};
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_SCALING, -1), 0);
  for (int algorithm : {NODE_ALG_DUAL, NODE_ALG_PRIMAL}) {
    SCOPED_TRACE(testing::Message() << "algorithm " << algorithm);
    build(p, "IIC");
    EXPECT_EQ(solve(algorithm, elapsed_seconds(E()), 1e75), 0);
    EXPECT_TRUE(node_status_infeasible(&ns)) << "status " << ns.status << " method " << ns.method;
  }
}

// Contradictory bounds stop a node's optimizer before any iteration and
// leave no solution: the node counts no iterations and nothing reaches the
// error channel.
TEST_F(NodeLpTest, ContradictoryNodeBoundsPrintNoError) {
  build(fractional_knapsack(), "BB");
  MessageCollector errors;
  errors.listen(env(), MessageCollector::kError);
  ZLVlp node = reinterpret_cast<ZLVlp>(P()->nodelp);
  const int index[] = {0, 0};
  const char lu[] = {'L', 'U'};
  const double bd[] = {1.0, 0.0};
  ASSERT_EQ(ZLVchgbds(env(), node, 2, index, lu, bd), 0);
  for (int algorithm : {NODE_ALG_PRIMAL, NODE_ALG_DUAL}) {
    iterations = 0;
    solve(algorithm, elapsed_seconds(E()), 1e75);
    EXPECT_EQ(iterations, 0);
  }
  EXPECT_EQ(errors.text, "");
}

// An assignment LP of 20 x 20 that takes the dual simplex well over 25
// iterations (its time is checked every 25).
DenseLp assignment() {
  const int k = 20, n = k * k;
  DenseLp p;
  p.obj.assign(n, 0.0);
  p.rows.assign(2 * k, std::vector<double>(n, 0.0));
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      p.obj[i * k + j] = (i * j * 7 + i + 2 * j) % 13 + 1;
      p.rows[i][i * k + j] = 1.0;
      p.rows[k + j][i * k + j] = 1.0;
    }
  p.rhs.assign(2 * k, 1.0);
  p.sense.assign(2 * k, 'E');
  p.lb.assign(n, 0.0);
  p.ub.assign(n, 1.0);
  return p;
}

struct SeenLimit {
  double time_limit = -1;
  int abort = 0;
};
int watch_limit(ZLVenv env, void *, int, void *handle) {
  auto *seen = static_cast<SeenLimit *>(handle);
  // What the node LP's run sees (the caller's parameters stay as they are).
  seen->time_limit = param_current_dbl(env, ZLV_PARAM_TIME_LIMIT, -1.0);
  // Let the clock move, so that a limit of 0 is passed at the next check.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return seen->abort;
}

// 120 s elapsed of a 100 s limit: the node LP gets no time at all and
// stops at its time limit; the user's time limit is untouched.  An aborted node LP gives 114.
TEST_F(NodeLpTest, TimeLeftOfTheSearchBecomesTheTimeLimit) {
  build(assignment(), std::string(400, 'B').c_str());
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_TIME_LIMIT, 500.0), 0);
  SeenLimit seen;
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), watch_limit, &seen), 0);
  EXPECT_EQ(solve(NODE_ALG_DUAL, elapsed_seconds(E()) - 120.0, 100.0),
            ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  EXPECT_EQ(seen.time_limit, 0.0);
  double limit = 0;
  ASSERT_EQ(ZLVgetdblparam(env(), ZLV_PARAM_TIME_LIMIT, &limit), 0);
  EXPECT_EQ(limit, 500.0);

  build(fractional_knapsack(), "BB");
  seen.abort = 1;
  EXPECT_EQ(solve(NODE_ALG_DUAL, elapsed_seconds(E()), 1e75),
            ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION);
  EXPECT_EQ(seen.time_limit, 1e75);
}

TEST_F(NodeLpTest, UnknownAlgorithmSolvesNothing) {
  build(fractional_knapsack(), "BB");
  EXPECT_EQ(solve(9, elapsed_seconds(E()), 1e75), ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM);
  EXPECT_FALSE(node_status_is_set(&ns));
}

}  // namespace
