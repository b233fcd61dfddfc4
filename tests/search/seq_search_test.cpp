// The tree search as a user meets it through ZLVmipopt: node limits and the
// resumed search, the node log and its elapsed lines, the user's cutoff on
// the node LPs, fixed binaries, SOS sets whose forced members contradict
// their type, and the switch of the root rounding heuristic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/root/mip_root.h"
#include "search/tree/node.h"
#include "search_fixture.h"

namespace {

// max sum v_j x_j over n binaries with sum w_j x_j <= cap: a knapsack whose
// search takes a few dozen nodes.
DenseLp knapsack(int n) {
  DenseLp p;
  p.objsen = -1;
  std::vector<double> w;
  for (int j = 0; j < n; ++j) {
    p.obj.push_back(10 + (7 * j) % 11);
    w.push_back(9 + (5 * j) % 13);
  }
  p.rows = {w};
  p.rhs = {0.37 * 9 * n + 3};
  p.sense.assign(1, 'L');
  p.lb.assign(n, 0);
  p.ub.assign(n, 1);
  return p;
}

using SeqSearchTest = MipFixture;
constexpr int kLogItems = 40;

double mip_value(ZLVenv env, ZLVlp lp) {
  double z = 0.0;
  EXPECT_EQ(ZLVgetmipobjval(env, lp, &z), 0);
  return z;
}

TEST_F(SeqSearchTest, NodeLimitStopsAndTheSearchResumesToTheSameOptimum) {
  const DenseLp model = knapsack(14);
  load(model, std::string(14, 'B').c_str());
  // Without reduced-cost fixing the tree is large enough to stop early.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCED_COST_FIX, 0), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const double optimum = mip_value(env(), lp);
  const int full_nodes = ZLVgetnodecnt(env(), lp);
  ASSERT_GT(full_nodes, 20);

  // Node limit 0: stopped before the root node, which stays for a resume.
  load(model, std::string(14, 'B').c_str());
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 0), 0);
  EXPECT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  const SearchState *state = reinterpret_cast<Problem *>(lp)->mip->search;
  ASSERT_NE(state->root_node, nullptr);
  EXPECT_EQ(state->root_node->kind, 'T');

  // Ten more nodes at a time: stops with an incumbent, then finishes.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 10), 0);
  int calls = 0;
  for (;;) {
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    ++calls;
    const int stat = ZLVgetstat(env(), lp);
    if (stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION) break;
    ASSERT_TRUE(stat == ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
                stat == ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION)
        << stat;
    ASSERT_LT(calls, 1000);
  }
  EXPECT_GT(calls, 1);
  EXPECT_DOUBLE_EQ(mip_value(env(), lp), optimum);
  double bound = 0.0;
  EXPECT_EQ(ZLVgetbestobjval(env(), lp, &bound), 0);
  EXPECT_DOUBLE_EQ(bound, optimum);
  // The resumed search takes up where it stopped: about the nodes of one run.
  EXPECT_LE(ZLVgetnodecnt(env(), lp), full_nodes + calls);
}

TEST_F(SeqSearchTest, NodeLogAndElapsedLines) {
  struct Case {
    int interval, every;  // elapsed lines every so many nodes
  };
  for (const Case c : {Case{5, 50}, Case{1, 20}, Case{2, 20}}) {
    SCOPED_TRACE(c.interval);
    load(knapsack(kLogItems), std::string(kLogItems, 'B').c_str());
    results.text.clear();
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_DISPLAY, 2), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_INTERVAL, c.interval), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    const int nodes = ZLVgetnodecnt(env(), lp);
    ASSERT_GT(nodes, 2 * c.every) << nodes;
    const std::string &t = results.text;
    EXPECT_NE(t.find("   Node  Left     Objective  IInf  Best Integer"), std::string::npos);
    EXPECT_NE(t.find("MIP emphasis: optimality\n"), std::string::npos);
    EXPECT_NE(t.find("Objective is integral.\n"), std::string::npos);
    // A line per new incumbent, marked '*'.
    EXPECT_NE(t.find("\n*"), std::string::npos) << t;
    size_t lines = 0;
    for (size_t at = t.find("Elapsed b&b time = "); at != std::string::npos;
         at = t.find("Elapsed b&b time = ", at + 1))
      ++lines;
    EXPECT_GE(lines, static_cast<size_t>((nodes - 1) / c.every) - 1);
    EXPECT_LE(lines, static_cast<size_t>(nodes / c.every) + 1);
  }
}

TEST_F(SeqSearchTest, UserCutoffLimitsTheNodeLps) {
  // Minimize the negated knapsack: with the optimum as upper cutoff the
  // search still finds it; one below it leaves nothing.
  DenseLp model = knapsack(12);
  load(model, std::string(12, 'B').c_str());
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const double best = mip_value(env(), lp);
  model.objsen = 1;
  for (double &c : model.obj) c = -c;
  for (const double cutoff : {-best + 0.5, -best - 0.5}) {
    load(model, std::string(12, 'B').c_str());
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_UPPER_CUTOFF, cutoff), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    if (cutoff > -best) {
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
      EXPECT_DOUBLE_EQ(mip_value(env(), lp), -best);
    } else {
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
    }
  }
}

TEST_F(SeqSearchTest, FixedBinaryStaysFixedThroughTheSearch) {
  // min x0 + x1 + x2 + x3 with 2 x1 + 2 x2 + 2 x3 >= 3: the root is
  // fractional; x0 is fixed at 1 and must stay so at every node.
  DenseLp p;
  p.obj = {1, 1, 1, 1};
  p.rows = {{0, 2, 2, 2}};
  p.rhs = {3};
  p.sense.assign(1, 'G');
  p.lb = {1, 0, 0, 0};
  p.ub = {1, 1, 1, 1};
  load(p, "BBBB");
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  EXPECT_DOUBLE_EQ(mip_value(env(), lp), 3.0);
  double x0 = 0.0;
  EXPECT_EQ(ZLVgetmipx(env(), lp, &x0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(x0, 1.0);
}

TEST(RootRoundingSwitch, MoreThanFourTenthsNearAnInteger) {
  // 30 fractional columns: 13 within 0.1 of an integer switch it on, 12 not.
  for (int near : {12, 13}) {
    std::vector<double> frac(30, 0.5);
    for (int k = 0; k < near; ++k) frac[k] = k % 2 ? 0.05 : 0.95;
    NodeWork s{};
    s.frac_count = 30;
    s.cand_frac = frac.data();
    EXPECT_EQ(root_mostly_near_integral(&s) != 0, near == 13) << near;
  }
}

TEST_F(SeqSearchTest, SosSetWithForcedMembersApart) {
  // Six columns in one type-2 set; members 3 and 5 have lower bound 1.
  DenseLp p;
  p.objsen = -1;
  p.obj.assign(6, 1.0);
  p.rows = {std::vector<double>(6, 1.0)};
  p.rhs = {4};
  p.sense.assign(1, 'L');
  p.lb = {0, 0, 0, 1, 0, 1};
  p.ub.assign(6, 2);
  load(p, "CCCCCC");
  const int beg[] = {0}, ind[] = {0, 1, 2, 3, 4, 5};
  const double wt[] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(ZLVcopysos(env(), lp, 1, 6, "2", nullptr, beg, ind, wt), 0);
  EXPECT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_INFEASIBLE_BOUNDS_SET_NUMBER);
  EXPECT_NE(errors.text.find("Infeasible bounds for set number 0"), std::string::npos)
      << errors.text;
}

}  // namespace
