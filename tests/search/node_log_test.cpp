// The node log's lines on hand-made settings: which nodes are logged, the
// columns of a line, the branching block on the log channel, the periodic
// cut counts and the short incumbent line.
#include <gtest/gtest.h>

#include <string>

#include "mip/mip_services.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/tree/node.h"
#include "search/tree/node_log.h"
#include "search_fixture.h"

namespace {

// Calls the node log's printing functions directly with hand-filled settings, without running a
// search, and compares the exact text they emit. The fixture's two collectors split that text: the
// main line arrives in results, the branching block and its header in log. Both par and set start
// zeroed, and gtest builds a new fixture for each test, so a setting changed in one test does not
// reach the next. Expected strings depend on column widths, so a change of layout has to be
// repeated here.
struct NodeLogTest : MipFixture {
  MessageCollector log;
  SearchParams par{};
  NodeWork set{};
  void SetUp() override {
    MipFixture::SetUp();
    // The logging calls receive the settings only through set, so this link must exist before the
    // first line is printed.
    set.par = &par;
    log.listen(env(), MessageCollector::kLog);
    load(fractional_knapsack(), "BB");  // a maximization: values print negated
    par.log_interval = 1;
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0), 0);  // else a header per line
  }
  Problem *problem() { return reinterpret_cast<Problem *>(lp); }
  // One node line for node number n with minimization-form values.
  std::string line(int n, int outcome, double objective, double best_node, double best_integer,
                   const Node *node = nullptr, int incumbent_node = 0) {
    // Only the results text is reset here; log.text keeps growing across calls, so a test that
    // compares it exactly must clear it between lines.
    results.text.clear();
    set.node_number = n;
    node_log_line(env(), problem(), &set, node, outcome, incumbent_node, 4, 17, objective,
                  best_node, best_integer, 3, 0, 0, 0);
    return results.text;
  }
};

TEST_F(NodeLogTest, OnlyNodesOnTheIntervalOrIntegralAreLogged) {
  par.log_interval = 100;
  // 250 is not a multiple of 100, so a fractional node prints nothing; the same number with an
  // integral outcome prints, and 300 prints for being on the interval.
  EXPECT_EQ(line(250, kNodeFractional, -1, -2, -1), "");
  EXPECT_NE(line(250, kNodeIntegral, -1, -2, -1), "");
  EXPECT_NE(line(300, kNodeFractional, -1, -2, -1), "");
}

TEST_F(NodeLogTest, HeaderComesOnceBeforeTheFirstLine) {
  set.log_header_pending = 1;
  const std::string first = line(0, kNodeFractional, -1, -2, -1);
  EXPECT_EQ(first.find("\n        Nodes"), 0u) << first;
  EXPECT_NE(log.text.find("         Variable B Parent  Depth"), std::string::npos);
  // The flag is not set again, so the second line shows that printing the header also ends the
  // request for it.
  EXPECT_EQ(line(1, kNodeFractional, -1, -2, -1).find("Nodes"), std::string::npos);
}

TEST_F(NodeLogTest, ColumnsOfTheLine) {
  struct Case {
    const char *what;
    int outcome;
    double objective, best_node, best_integer;
    const char *expected;
  };
  // Values in minimization form; the maximization prints them negated.
  const Case cases[] = {
      {"wide objective", kNodeFractional, -2.5e7, -2.5e7, kSearchNone,
       "      5     4    2.5000e+07     3                  2.5000e+07       17         \n"},
      {"gap in percent", kNodeFractional, -99.5, -101, -100,
       "      5     4       99.5000     3      100.0000      101.0000       17    1.00%\n"},
      {"no open bound", kNodeFractional, -99.5, kSearchNone, -100,
       "      5     4       99.5000     3      100.0000                     17    0.00%\n"},
      {"infeasible", kNodeInfeasible, 0, -101, kSearchNone,
       "      5     4    infeasible                          101.0000       17         \n"},
      {"cut off", kNodeCutOff, 0, -101, -100,
       "      5     4        cutoff            100.0000      101.0000       17    1.00%\n"},
      {"huge gap", kNodeFractional, -1, -5000, -1,
       "      5     4        1.0000     3        1.0000     5000.0000       17     --- \n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(line(5, c.outcome, c.objective, c.best_node, c.best_integer), c.expected)
        << c.what;
  }
}

TEST_F(NodeLogTest, BranchingBlockOnTheLogChannel) {
  Node *node = node_create();
  node->branch_column = 1;
  node->direction = 'U';
  node->parent_number = 2;
  node->depth = 3;
  line(5, kNodeFractional, -1, -2, -1, node);
  EXPECT_EQ(log.text, "              c1 U      2      3");
  log.text.clear();
  // With column -1 there is no variable to name, so an X stands in the direction's place while
  // parent and depth still print.
  node->branch_column = -1;
  line(6, kNodeFractional, -1, -2, -1, node);
  EXPECT_EQ(log.text, "                 X      2      3");
  log.text.clear();
  line(0, kNodeFractional, -1, -2, -1, node);
  EXPECT_EQ(log.text, "");  // node 0 has no block
  node_free(&node);
}

TEST_F(NodeLogTest, PeriodicCutCounts) {
  int counts[CUT_TYPE_COUNT] = {};
  cut_count_log_line(env(), counts);
  EXPECT_EQ(results.text, "");
  counts[CUT_GOMORY] = 4;
  cut_count_log_line(env(), counts);
  EXPECT_EQ(results.text, std::string(47, ' ') + " Fractcuts:  4\n");
  results.text.clear();
  // One nonzero type prints under its own label; a second switches the line to the total, 4 + 2 =
  // 6.
  counts[CUT_COVER] = 2;
  cut_count_log_line(env(), counts);
  EXPECT_EQ(results.text, std::string(47, ' ') + "      Cuts:  6\n");
}

TEST_F(NodeLogTest, IncumbentLineAtDisplayOne) {
  par.display = 1;
  incumbent_log_line(env(), &set, -1, 7, -100, kSearchNone);
  EXPECT_EQ(results.text, "Best integer =   1.000000e+02  Node =       7  Best node = -inf\n");
  results.text.clear();
  // The short line belongs to display 1 alone of the two levels tried; at 2 the same incumbent
  // prints nothing.
  par.display = 2;
  incumbent_log_line(env(), &set, -1, 7, -100, -101);
  EXPECT_EQ(results.text, "");
}

}  // namespace
