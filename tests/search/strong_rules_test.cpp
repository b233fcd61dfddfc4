// The variable rules with trial LPs: the outcome of a failed trial run,
// the trial list, rule 2's iteration limit and pseudo-cost initialisation,
// and rule 3 on one and on several candidates.
#include <gtest/gtest.h>

#include <vector>

#include "search/branch/branch.h"
#include "search/branch/strong_rules.h"
#include "search/core/bound_list.h"
#include "search_records.h"

namespace {

TEST(TrialRuns, FailuresStopTheSearchOrFallBack) {
  const std::vector<std::pair<int, int>> cases = {
      {0, 0},
      {ZLV_ERR_STRONG_BRANCHING_ABORTED, ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION},
      {ZLV_ERR_TIME_LIMIT_REACHED_STRONG_BRANCHING,
       ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION},
      {ZLV_ERR_NO_MEMORY, ZLV_ERR_NO_MEMORY},  // passed on, not dropped
      {-ZLV_ERR_NO_MEMORY, ZLV_ERR_NO_MEMORY},
      {ZLV_ERR_OPTIMAL_SOLUTION_REQUIRED, kTrialFallback},
      {-ZLV_ERR_COL_INDEX_RANGE, kTrialFallback},
  };
  for (const auto &[in, out] : cases) EXPECT_EQ(trial_status(in), out) << in;
}

TEST(TrialRuns, PseudoCostIterationLimit) {
  struct Case {
    int parameter, rows, columns, limit;
  };
  for (const Case &c : std::vector<Case>{
           {0, 100, 400, 24}, {0, 10, 1000, 10}, {0, 1000, 10, 50}, {7, 1000, 10, 7}})
    EXPECT_EQ(pseudo_trial_iteration_limit(c.parameter, c.rows, c.columns), c.limit)
        << c.rows << "x" << c.columns;
}

TEST(TrialRuns, TrialChangesBecomePseudoCostsPerUnit) {
  int count = -1;
  double down = 2.0, up = 3.0;
  SearchState state{};
  state.pc_count = &count;
  state.pc_down = &down;
  state.pc_up = &up;
  pseudocost_settle(&state, 0, 0.25);
  EXPECT_EQ(down, 8.0);
  EXPECT_EQ(up, 4.0);
  EXPECT_EQ(count, 1);
  pseudocost_settle(&state, 0, 0.25);  // settled once only
  EXPECT_EQ(down, 8.0);
}

TEST(TrialRuns, ListTakesBestPenaltiesThenDistances) {
  const int n = 20;
  std::vector<int> cand(n);
  std::vector<double> frac(n), pen_down(n, 0.0), pen_up(n, 0.0);
  for (int k = 0; k < n; ++k) frac[k] = 0.05 * k;
  pen_down[7] = pen_up[7] = 3.0;
  pen_up[3] = 1.0;
  NodeWork s{};
  s.frac_count = n;
  s.cand = cand.data();
  s.cand_frac = frac.data();
  s.pen_down = pen_down.data();
  s.pen_up = pen_up.data();
  std::vector<int> pos(n);
  ASSERT_EQ(strong_trial_list(&s, 5, pos.data()), 5);
  EXPECT_EQ(pos[0], 7);
  EXPECT_EQ(pos[1], 3);
  // Penalties of -2 fall below the bar: the list goes by distance.
  std::fill(pen_down.begin(), pen_down.end(), -2.0);
  std::fill(pen_up.begin(), pen_up.end(), -2.0);
  ASSERT_EQ(strong_trial_list(&s, 3, pos.data()), 3);
  EXPECT_EQ(pos[0], 10);  // fraction 0.5
  EXPECT_EQ(pos[1], 9);
}

struct StrongRuleTest : SearchRecordsTest {
  int col = -1, resolve = 0;
  char dir = 'N';
  double down = 0, up = 0, best = -1e75, value = 0;
  int rule3() {
    return rule_strong_branching(E(), state(), N(), M(), ctype(), &col, &dir, &resolve, &down,
                                 &up, &best, &value);
  }
};

TEST_F(StrongRuleTest, OneCandidateSolvesNoTrialLp) {
  node_at({2.5}, "I");
  ASSERT_EQ(rule3(), 0);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(E()->clone_count, 0) << "no trial run";
}

TEST_F(StrongRuleTest, PenaltiesBeyondTheGapFixWithoutTrials) {
  // Every column is pinned by an equality row: the penalties of both
  // directions are infinite, each candidate gets both bounds without a trial
  // LP, and the last one fixed is chosen.
  node_at({2.5, 3.3}, "II");
  ASSERT_EQ(rule3(), 0);
  EXPECT_EQ(E()->clone_count, 0);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(S()->bounds->len, 4);
  EXPECT_TRUE(node_infeasible());
}

TEST_F(StrongRuleTest, TrialObjectivesChooseAndEstimate) {
  build(three_rows({5.5, 11.5, 8.5}), "III");
  double obj = 0.0;
  ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
  S()->node_objective = -obj;
  list_candidates();
  ASSERT_GE(S()->frac_count, 2);
  ASSERT_EQ(rule3(), 0);
  EXPECT_GT(E()->clone_count, 0) << "the trial LPs ran";
  ASSERT_GE(col, 0);
  EXPECT_EQ(S()->frac_count, 1);
  // Estimates are objective changes of children: never below the node.
  EXPECT_GE(down, -1e-9);
  EXPECT_GE(up, -1e-9);
  if (S()->bounds->len == 0) {
    EXPECT_EQ(ZLVgetstat(env(), node_lp()), ZLV_STAT_OPTIMAL) << "the node LP as it was";
  }
}

}  // namespace
