// The variable rules with trial LPs: the outcome of a failed trial run,
// the trial list, rule 2's iteration limit and pseudo-cost initialisation,
// the trials of unreliable pseudo costs and the children's bounds they
// give, and rule 3 on one and on several candidates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "search/branch/branch.h"
#include "search/branch/strong_rules.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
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

// Unreliable pseudo costs get trials below the root once a cutoff exists,
// where node LPs are long on average or the node LP is wide (pricing its
// columns then outweighs refactorizing its rows); on a wide one a cost
// needs more observations before it counts as reliable.
TEST(TrialRuns, ReliabilityTrialsNeedCutoffAndLongOrWideNodeLPs) {
  struct Case {
    bool cutoff;
    int at_root, iterations, rows, columns, observations;
  };
  IncumbentStore store{};
  SearchState state{};
  state.incumbent = &store;
  state.nodes_processed = 10;
  const int wide = 5;
  for (const Case &c : std::vector<Case>{
           {true, 0, 100, 400, 800, kReliableObservations},  // long node LPs
           {true, 0, 99, 400, 800, 0},                       // short and narrow
           {true, 0, 10, 36, 3600, wide},                    // short but wide
           {true, 0, 500, 36, 3600, wide},
           {true, 0, 10, 36, 3599, 0},
           {true, 0, 10, 0, 50, 0},        // no rows: not wide by itself
           {false, 0, 500, 36, 48000, 0},  // no cutoff yet
           {true, 1, 500, 36, 48000, 0},   // the root has its own trials
       }) {
    store.own.cutoff = c.cutoff ? 10.0 : kSearchNone;
    state.iterations = c.iterations * state.nodes_processed;
    EXPECT_EQ(reliability_trials(&state, c.at_root, c.rows, c.columns), c.observations > 0)
        << c.iterations << " iterations, " << c.rows << "x" << c.columns;
    EXPECT_EQ(reliable_observations(&state, c.at_root, c.rows, c.columns), c.observations)
        << c.iterations << " iterations, " << c.rows << "x" << c.columns;
  }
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

TEST(TrialRuns, UnreliableColumnsAreTriedBestFirst) {
  // Columns 0-4: no pseudo costs, one observation (small costs), two
  // observations (large costs), reliable, being initialised (-1).
  std::vector<int> count = {0, 1, kReliableObservations - 1, kReliableObservations, -1};
  std::vector<double> down = {0.01, 1.0, 5.0, 9.0, 9.0}, up = down;
  SearchState state{};
  state.pc_count = count.data();
  state.pc_down = down.data();
  state.pc_up = up.data();
  SearchParams par{};
  par.inttol = 1e-5;
  std::vector<double> frac(5, 0.5);
  NodeWork s{};
  s.par = &par;
  s.frac_count = 5;
  s.cand_frac = frac.data();
  const std::vector<int> cols = {0, 1, 2, 3, 4};
  std::vector<int> pos(5, -1);
  ASSERT_EQ(trial_candidate_list(&state, &s, cols.data(), 5, 0, pos.data()), 1);
  EXPECT_EQ(pos[0], 0);
  ASSERT_EQ(trial_candidate_list(&state, &s, cols.data(), 5, kReliableObservations, pos.data()), 3);
  EXPECT_EQ(pos[1], 2) << "the larger estimate first";
  EXPECT_EQ(pos[2], 1);
  frac[2] = 1e-7;  // at an integer: nothing to try
  EXPECT_EQ(trial_candidate_list(&state, &s, cols.data(), 5, kReliableObservations, nullptr), 2);

  // Unreliable columns fill the list up to its length; columns without
  // pseudo costs are all tried, beyond it if need be.
  const int n = kReliableTrials + 5;
  std::vector<int> many_count(n, 1), many_cols(n);
  std::vector<double> many_pc(n, 1.0), many_frac(n, 0.5);
  for (int j = 0; j < n; ++j) many_cols[j] = j;
  state.pc_count = many_count.data();
  state.pc_down = state.pc_up = many_pc.data();
  s.frac_count = n;
  s.cand_frac = many_frac.data();
  EXPECT_EQ(trial_candidate_list(&state, &s, many_cols.data(), n, kReliableObservations, nullptr),
            kReliableTrials);
  std::fill(many_count.begin(), many_count.end(), 0);
  EXPECT_EQ(trial_candidate_list(&state, &s, many_cols.data(), n, kReliableObservations, nullptr),
            n);
}

TEST(TrialRuns, TrialObservationsOnlyRaisePseudoCosts) {
  int count = 2;
  double down = 4.0, up = 1.0;
  SearchState state{};
  state.pc_count = &count;
  state.pc_down = &down;
  state.pc_up = &up;
  pseudocost_trial_update(&state, 0, 0.25, 1e-6, 0.5, 3.0);  // 2 and 4 per unit
  EXPECT_EQ(down, 4.0);
  EXPECT_EQ(up, 4.0);
  EXPECT_EQ(count, 3);
  pseudocost_trial_update(&state, 0, 1e-9, 1e-6, 100.0, 100.0);  // at an integer
  EXPECT_EQ(count, 3);
  EXPECT_EQ(down, 4.0);
}

struct StrongRuleTest : SearchRecordsTest {
  int col = -1, resolve = 0;
  char dir = 'N';
  double down = 0, up = 0, best = -1e75, value = 0;
  int rule3() {
    BranchChoice c{};
    c.col = col;
    c.dir = dir;
    const int st = rule_strong_branching({E(), state(), N(), M(), ctype()}, &best, &c);
    col = c.col;
    dir = c.dir;
    resolve = c.resolve;
    down = c.down_est;
    up = c.up_est;
    value = c.value;
    return st;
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

// Rule 2 below the root, on max 5 x0 + 4 x1 + 3 x2 with fractional rows.
struct PseudoCostRuleTest : SearchRecordsTest {
  double obj = 0.0;
  BranchChoice c{};
  void SetUp() override {
    build(three_rows({5.5, 11.5, 8.5}), "III");
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
    S()->node_objective = -obj;
    list_candidates();
    ASSERT_GE(S()->frac_count, 2);
  }
  int rule2() {
    c = BranchChoice{};
    c.col = -1;
    double best = -1e75;
    return rule_pseudo_cost({E(), state(), N(), M(), ctype()}, 0, &best, &c);
  }
  // The best objective (the search's minimising sense) of the integer points
  // of the child of column j on side dir at the branching value.
  double child_optimum(int j, char dir, double value) {
    const DenseLp p = three_rows({5.5, 11.5, 8.5});
    double best = 1e75;
    for (int a = 0; a <= 10; ++a)
      for (int b = 0; b <= 10; ++b)
        for (int d = 0; d <= 10; ++d) {
          const int x[3] = {a, b, d};
          if (dir == 'D' ? x[j] > std::floor(value) : x[j] < std::ceil(value)) continue;
          bool fits = true;
          for (size_t i = 0; i < p.rows.size(); ++i)
            fits = fits && p.rows[i][0] * a + p.rows[i][1] * b + p.rows[i][2] * d <= p.rhs[i];
          if (fits) best = std::min(best, -(5.0 * a + 4.0 * b + 3.0 * d));
        }
    return best;
  }
};

TEST_F(PseudoCostRuleTest, TrialBoundsHoldForTheChildrensIntegerPoints) {
  // Every candidate is new, so every one is tried; under a cutoff, with
  // node LPs of 200 iterations, the children's bounds take the trial
  // changes, and must never pass an integer point.
  const double z = S()->node_objective;
  ASSERT_EQ(incumbent_set_cutoff(state()->incumbent, 0.0), 1);
  state()->nodes_processed = 1;
  state()->iterations = 200;
  ASSERT_EQ(rule2(), 0);
  ASSERT_GE(c.col, 0);
  EXPECT_GT(E()->clone_count, 0) << "the trial LPs ran";
  EXPECT_LE(z + c.down_est, child_optimum(c.col, 'D', c.value) + 1e-6);
  EXPECT_LE(z + c.up_est, child_optimum(c.col, 'U', c.value) + 1e-6);
  EXPECT_GT(std::min(c.down_est, c.up_est), 0.0) << "the trials raised both children";
}

TEST_F(PseudoCostRuleTest, UnreliableCostsAreTriedOnlyWithACutoff) {
  // Columns with one observation each, at a node of a search whose node
  // LPs take 200 iterations: tried again once there is a cutoff.
  const int n = N()->data->ncols;
  for (int j = 0; j < n; ++j) {
    state()->pc_count[j] = 1;
    state()->pc_down[j] = state()->pc_up[j] = 1.0;
  }
  state()->root_iterations = 1000;
  state()->nodes_processed = 10;
  state()->iterations = 3000;
  ASSERT_EQ(rule2(), 0);
  EXPECT_EQ(E()->clone_count, 0) << "no cutoff: no trials";
  EXPECT_EQ(*std::max_element(state()->pc_count, state()->pc_count + n), 1);
  ASSERT_EQ(incumbent_set_cutoff(state()->incumbent, 0.0), 1) << "the cutoff moved";
  list_candidates();
  ASSERT_EQ(rule2(), 0);
  EXPECT_GT(E()->clone_count, 0);
  EXPECT_EQ(*std::max_element(state()->pc_count, state()->pc_count + n), 2)
      << "one more observation of the tried columns";
}

}  // namespace

