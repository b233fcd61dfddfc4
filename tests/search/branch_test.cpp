// Branching variable selection: the rules on a node whose candidates have
// known fractional parts, priorities, the integer limit, the direction rules
// and the pseudo-cost update.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "search/branch/branch.h"
#include "search/core/incumbent.h"
#include "search_records.h"

namespace {

struct BranchTest : SearchRecordsTest {
  int col = -2, sos = -2, resolve = -1, children = -1, user = -1;
  char dir = '?';
  double down = -1, up = -1, value = -1;
  int seq[2] = {-1, -1};

  int decide(int rule, int outcome = kNodeFractional) {
    SP()->variable_select = rule;
    BranchChoice c{};
    c.seq[0] = seq[0];  // drawn only for a node that is branched
    c.seq[1] = seq[1];
    const int st =
        branch_decide({E(), state(), N(), M(), ctype()}, nullptr, 0.0, nullptr, outcome, &c);
    sos = c.sos_pos;
    col = c.col;
    dir = c.dir;
    down = c.down_est;
    up = c.up_est;
    value = c.value;
    resolve = c.resolve;
    children = c.children;
    seq[0] = c.seq[0];
    seq[1] = c.seq[1];
    user = c.user_branched;
    return st;
  }
};

TEST_F(BranchTest, RulesPickTheirCandidate) {
  struct Case {
    int rule;
    std::vector<double> values;
    int col;
    char dir;
  } cases[] = {
      {-1, {2.005, 3.3, 7.6}, 1, 'D'},  // 0.3 beats 0.4; 0.005 waits for the second pass
      {-1, {2.005, 3.995}, 0, 'D'},     // second pass: equal distances keep the first
      {1, {2.5, 3.5}, 0, 'U'},          // a tie keeps the earlier candidate
      {1, {2.2, 3.6, 4.9}, 1, 'U'},
      {4, {2.005, 3.3, 7.6}, 0, 'D'},   // up estimate near 2 dominates the score
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << c.rule << " at " << c.values[0]);
    node_at(c.values, std::string(c.values.size(), 'I').c_str());
    ASSERT_EQ(decide(c.rule), 0);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(dir, c.dir);
    EXPECT_DOUBLE_EQ(value, c.values[static_cast<size_t>(c.col)]);
    EXPECT_EQ(children, 2);
    EXPECT_EQ(S()->frac_count, 1);
    EXPECT_GE(down, 0.0);
    EXPECT_GE(up, 0.0);
    EXPECT_EQ(seq[1], seq[0] + 1);
    EXPECT_DOUBLE_EQ(S()->node_estimate, S()->node_objective + S()->branch_score);
  }
}

TEST_F(BranchTest, HighestPriorityCandidateIsBranchedOn) {
  for (int rule : {-1, 1, 4}) {
    SCOPED_TRACE(rule);
    node_at({2.5, 3.3, 4.05}, "III");
    int idx[] = {2};
    int pri[] = {5};
    PriorityOrder order{1, idx, pri, nullptr};
    M()->order = &order;
    S()->priority[2] = 5;
    ASSERT_EQ(decide(rule), 0);
    EXPECT_EQ(col, 2);
    M()->order = nullptr;
  }
}

TEST_F(BranchTest, ValueBeyondIntegerLimitStopsTheSearch) {
  node_at({3e9 + 0.5}, "I");
  EXPECT_EQ(decide(1), -ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT);
  EXPECT_NE(errors.text.find("Magnitude of variable c0: 3e+09 exceeds"), std::string::npos)
      << errors.text;
}

// Only fractional and integral nodes draw sequence numbers; an integral
// node has nothing to branch on.
TEST_F(BranchTest, NodesWithoutFractionsAreNotBranched) {
  node_at({2.0, 3.0}, "II");
  ASSERT_EQ(decide(1, kNodeIntegral), 0);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(dir, 'N');
  EXPECT_EQ(children, 0);
  EXPECT_GE(seq[0], 0);
  seq[0] = seq[1] = -1;
  ASSERT_EQ(decide(1, kNodeInfeasible), 0);
  EXPECT_EQ(seq[0], -1);
}

// The penalties returned as estimates are lower bounds on the objective
// degradation of the two children.
TEST_F(BranchTest, PenaltiesBoundTheChildrensDegradation) {
  const DenseLp p = three_rows({4.5, 10.3, 7.7});
  build(p, "III");
  double obj = 0.0;
  ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
  S()->node_objective = -obj;
  list_candidates();
  ASSERT_EQ(decide(1), 0);
  ASSERT_EQ(col, 0);
  EXPECT_GT(down, 0.0);
  EXPECT_GT(up, 0.0);
  double again = 0.0;
  EXPECT_EQ(solve_node(&again), ZLV_STAT_OPTIMAL);  // the node LP stays solved
  EXPECT_EQ(ZLVgetitcnt(env(), node_lp()), 0);
  for (char side : {'D', 'U'}) {
    SCOPED_TRACE(side);
    DenseLp child = p;
    if (side == 'D') child.ub[0] = std::floor(value);
    if (side == 'U') child.lb[0] = std::floor(value) + 1;
    int st = 0;
    ZLVlp q = ZLVcreateprob(env(), &st, "child");
    load_dense(env(), q, child);
    double child_obj = 0.0;
    ASSERT_EQ(solve(q, &child_obj), ZLV_STAT_OPTIMAL);
    ZLVfreeprob(env(), &q);
    EXPECT_GE(obj - child_obj, (side == 'D' ? down : up) - 1e-9);
  }
}

// A side that no column can reach keeps its infinite penalty: x0 = 0.5 + y
// + s on the row x0 - y >= 0.5 at its side, y at its lower bound and the
// slack s at 0 both move only up, so x0 cannot go down to 0.  The row's
// activity spans 20 over the bounds; counted both ways, the slack's room
// gave the down side a reach of 20 and a penalty of 0.
TEST_F(BranchTest, ARowAtItsSideLeavesTheFarSideInfinite) {
  struct Case {
    const char *name;
    std::vector<double> row;
    char sense;
    double rhs;
  } cases[] = {
      {"'G' row", {1, -1}, 'G', 0.5},
      {"'L' row", {-1, 1}, 'L', -0.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    build(dense_model({c.row}, std::string(1, c.sense), {c.rhs}, {1, 1}, {0, 0}, {10, 10}), "IC");
    double obj = 0.0;
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(obj, 0.5, 1e-9);
    list_candidates();
    ASSERT_EQ(S()->frac_count, 1);
    candidate_penalties(E(), N(), M());
    EXPECT_GE(S()->pen_down[0], 1e60);
    EXPECT_LT(S()->pen_up[0], 1e60);
  }
}

// The pseudo-cost rule's estimates are the chosen candidate's penalties on
// the node LP as solved, whether trial LPs ran (no pseudo costs yet) or
// not; a partial penalty list leaves the unlisted candidates at 0.
TEST_F(BranchTest, PseudoCostRuleTakesThePenaltiesOfItsChoice) {
  for (bool known : {false, true}) {
    SCOPED_TRACE(known ? "pseudo costs known" : "trial LPs");
    build(three_rows({4.5, 10.3, 7.7}), "III");
    double obj = 0.0;
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
    S()->node_objective = -obj;
    list_candidates();
    const int n = S()->frac_count;
    ASSERT_GE(n, 2);
    candidate_penalties(E(), N(), M());
    const std::vector<double> all_down(S()->pen_down, S()->pen_down + n);
    const std::vector<double> all_up(S()->pen_up, S()->pen_up + n);
    const int listed[] = {n - 1};
    candidate_penalties_of(E(), N(), M(), listed, 1);
    for (int k = 0; k < n; ++k) {
      EXPECT_DOUBLE_EQ(S()->pen_down[k], k == n - 1 ? all_down[k] : 0.0);
      EXPECT_DOUBLE_EQ(S()->pen_up[k], k == n - 1 ? all_up[k] : 0.0);
    }
    std::vector<int> cols(static_cast<size_t>(n));
    std::vector<double> values(cols.size());
    ASSERT_EQ(branch_candidate_columns(E(), N(), n, S()->cand, cols.data(), values.data()), 0);
    for (int j = 0; known && j < 3; ++j) {
      state()->pc_count[j] = 1;
      state()->pc_down[j] = state()->pc_up[j] = 1.0 + j;
    }
    ASSERT_EQ(decide(2), 0);
    ASSERT_GE(col, 0);
    const auto at = std::find(cols.begin(), cols.end(), col);
    ASSERT_NE(at, cols.end());
    const size_t k = static_cast<size_t>(at - cols.begin());
    EXPECT_NEAR(down, all_down[k], 1e-9);
    EXPECT_NEAR(up, all_up[k], 1e-9);
  }
}

// Under the pseudo-cost rule the top of the tree branches by the row-dual
// estimates when a candidate is a general integer, and every node does while
// the search has no cutoff: the column rule 4 takes, and no trial LP, so the
// pseudo costs stay untouched, where the rule's own trials give the untried
// candidates their first observation.  Binaries, and nodes below the top,
// keep the pseudo-cost rule once there is a cutoff.
TEST_F(BranchTest, PseudoCostRuleTakesTheRowDualsAtTheTopOrWithoutACutoff) {
  struct Case {
    const char *name;
    double ub;
    std::vector<double> rhs;
    int node;
    double cutoff;
    bool duals;
  } cases[] = {
      {"general integers at the top", 10, {4.5, 10.3, 7.7}, 0, 50, true},
      {"general integers deeper", 10, {4.5, 10.3, 7.7}, 5000, 50, false},
      {"binaries at the top", 1, {1.5, 2.7, 2.1}, 0, 50, false},
      {"binaries without a cutoff", 1, {1.5, 2.7, 2.1}, 5000, 1e75, true},
      {"general integers deeper without a cutoff", 10, {4.5, 10.3, 7.7}, 5000, 1e75, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DenseLp p = three_rows(c.rhs);
    p.ub.assign(3, c.ub);
    build(p, c.ub > 1 ? "III" : "BBB");
    double obj = 0.0;
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
    S()->node_objective = -obj;
    list_candidates();
    ASSERT_GE(S()->frac_count, 2);
    S()->node_number = c.node;
    state()->incumbent->own.cutoff = c.cutoff;
    ASSERT_EQ(decide(2), 0);
    EXPECT_GE(col, 0);
    int observed = 0;
    for (int j = 0; j < 3; ++j) observed += state()->pc_count[j] != 0;
    EXPECT_EQ(observed == 0, c.duals) << observed << " columns observed";
    if (!c.duals) continue;
    const int chosen = col;
    list_candidates();
    ASSERT_EQ(decide(4), 0);
    EXPECT_EQ(chosen, col);
  }
}

// Without a cutoff the dive keeps the up child of a binary column, where the
// rule alone (0.3 is nearer 0) would keep the down child; a cutoff, a set
// direction or a column that is not binary leaves the rule's direction.
TEST_F(BranchTest, FirstSolutionHuntKeepsTheUpChildOfABinary) {
  struct Case {
    double ub, cutoff;
    int brdir;
    char dir;
  } cases[] = {
      {1, 1e75, 0, 'U'},
      {1, 50, 0, 'D'},
      {1, 1e75, -1, 'D'},
      {10, 1e75, 0, 'D'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "ub " << c.ub << " cutoff " << c.cutoff << " dir "
                                    << c.brdir);
    DenseLp p = pinned_values({0.3});
    p.ub = {c.ub};
    build(p, "I");
    double obj = 0.0;
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
    S()->node_objective = obj;
    list_candidates();
    state()->incumbent->own.cutoff = c.cutoff;
    SP()->branch_direction = c.brdir;
    ASSERT_EQ(decide(1), 0);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(dir, c.dir);
  }
}

TEST(BranchDirection, ByPriorityThenParameterThenFraction) {
  const char dirs[] = {'N', 'D', 'U'};
  EXPECT_EQ(branch_direction(0.5, 0, 0, dirs), 'U');
  EXPECT_EQ(branch_direction(0.49, 0, 0, dirs), 'D');
  EXPECT_EQ(branch_direction(0.9, 0, -1, dirs), 'D');
  EXPECT_EQ(branch_direction(0.1, 0, 1, dirs), 'U');
  EXPECT_EQ(branch_direction(0.9, 1, 1, dirs), 'D');
  EXPECT_EQ(branch_direction(0.1, 2, -1, dirs), 'U');
  EXPECT_EQ(pseudo_reduced_direction(1, 1, 0, 0, dirs), 'U');
  EXPECT_EQ(pseudo_reduced_direction(1, 2, 0, 0, dirs), 'D');
  EXPECT_EQ(pseudo_reduced_direction(1, 2, 0, 1, dirs), 'U');
  EXPECT_EQ(pseudo_reduced_direction(2, 1, 0, -1, dirs), 'D');
  EXPECT_EQ(pseudo_reduced_direction(2, 1, 1, 0, dirs), 'D');
  EXPECT_DOUBLE_EQ(branch_score(1, 3), 13);
}

TEST_F(BranchTest, PseudoCostsOnlyGrowButEveryObservationCounts) {
  node_at({2.5}, "I");
  state()->pc_down[0] = 2.0;
  pseudocost_update(state(), 0, 1.0, -1.0);
  EXPECT_EQ(state()->pc_down[0], 2.0);
  pseudocost_update(state(), 0, -1.0, 3.0);
  EXPECT_EQ(state()->pc_up[0], 3.0);
  pseudocost_update(state(), 0, -1.0, -1.0);
  EXPECT_EQ(state()->pc_count[0], 2);
}

}  // namespace
