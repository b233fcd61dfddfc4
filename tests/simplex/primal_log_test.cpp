// The primal simplex's iteration log lines and its switch from partial
// pricing to devex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "primal_fixture.h"

namespace {

using primal_fixture::PrimalFixture;

constexpr double kInf = 1e20;

// Rows "cap" ('L') and "band" ('R', range 2); columns "alpha" and one with a
// name of 300 characters.  Internal columns: 0, 1 structural, 2 the range
// column of "band", 3 the slack of "cap".
struct LogFixture : PrimalFixture {
  std::string long_name = std::string(299, 'n') + "Z";
  std::vector<char *> colnames, rownames;
  char alpha[6] = "alpha", cap[4] = "cap", band[5] = "band";

  void SetUp() override {
    PrimalFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(load(2, {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, 2.0}}}, "LR", {-1, -1},
                                 {0, 0}, {kInf, 5}, {4, 1}, 1, {0, 2}));
    colnames = {alpha, long_name.data()};
    rownames = {cap, band};
    d()->colname = colnames.data();
    d()->rowname = rownames.data();
    ASSERT_NO_FATAL_FAILURE(start({3, 2}, 1));
  }

  // The detailed line of iteration `it` for the last pivot (entering column,
  // leaving position and column), the log text it printed.
  std::string detail(int it, int entering, int leaving_pos, int leaving) {
    sol()->itcnt = it;
    st()->after_rowvec_a = entering;
    st()->after_rowvec_b = leaving_pos;
    st()->after_rowvec_c = leaving;
    results.text.clear();
    primal_log_detail(env(), lp);
    return results.text;
  }
};

// Fixed positions: count and phase mark 0-8, objective 9-28, entering 29-51
// (a row's name ending at 45 with its tag from 46), leaving 52-74 (a row's
// name ending at 68 with its tag from 69), newline at 75.
TEST_F(LogFixture, DetailLineFields) {
  ps()->phase = 2;
  sol()->objval = -3.5;
  sol()->cstat[0] = COL_BASIC;
  EXPECT_EQ(detail(2, 0, 0, 3), "     2   " + std::string(11, ' ') + "-3.500000" +
                                    std::string(18, ' ') + "alpha" + std::string(14, ' ') +
                                    "cap slack\n");
  // A range column enters, a column added for the run leaves.
  const int added = slack_column_add(lp, 0);
  sol()->cstat[2] = COL_BASIC;
  EXPECT_EQ(detail(3, 2, 0, added).substr(29),
            std::string(13, ' ') + "band range" + std::string(14, ' ') + "cap artif\n");
}

TEST_F(LogFixture, DetailLineHeaderAndBoundMoves) {
  sol()->objval = 1e12;
  ps()->phase = 1;
  sol()->cstat[0] = COL_AT_UPPER;
  const std::string first = detail(1, 0, -1, -1);
  EXPECT_EQ(first.rfind(std::string("\nIteration           Objective     ") +
                            "       In Variable           Out Variable\n",
                        0),
            0u);
  const std::string line = first.substr(first.find("Out Variable\n") + 13);
  EXPECT_EQ(line.substr(0, 29), "     1  I        1.000000e+12");
  EXPECT_EQ(line.substr(52), "    goes to upper bound\n");
  sol()->cstat[0] = COL_AT_LOWER;
  EXPECT_EQ(detail(2, 0, -1, -1).substr(52), "    goes to lower bound\n");
}

// A name longer than its field is cut where the next field begins: the line
// keeps its 76 characters.
TEST_F(LogFixture, LongNamesStayInTheirFields) {
  sol()->cstat[1] = COL_BASIC;
  const std::string line = detail(5, 1, 0, 1);
  ASSERT_EQ(line.size(), 76u);
  EXPECT_EQ(line.substr(29, 23), std::string(23, 'n'));
  EXPECT_EQ(line.substr(52, 23), std::string(23, 'n'));
  EXPECT_EQ(line[75], '\n');
}

TEST_F(LogFixture, SummaryLine) {
  ps()->phase = 1;
  sol()->objval = 1e12;
  sol()->itcnt = 1;
  results.text.clear();
  print_iteration_log(env(), lp);
  EXPECT_EQ(results.text,
            "\nIteration log . . .\nIteration:     1    Infeasibility = "
            "1000000000000.000000\n");
  ps()->phase = 2;
  sol()->objval = -2.0;
  sol()->itcnt = 7;
  results.text.clear();
  print_iteration_log(env(), lp);
  EXPECT_EQ(results.text,
            "Iteration:     7    Objective     = " + std::string(11, ' ') + "-2.000000\n");
}

// ---- Switch to devex -------------------------------------------------------------------

// Automatic pricing starts as partial pricing.  From a feasible slack basis
// with a factor as large as the rest of the matrix, devex is taken before
// the first iteration ("Using devex."); mode -1 never switches.
TEST_F(PrimalFixture, DevexBeforeTheFirstIteration) {
  for (const int mode : {0, -1}) {
    SCOPED_TRACE(mode);
    if (lp) ZLVfreeprob(env(), &lp);
    ASSERT_NO_FATAL_FAILURE(load(1, {{{0, 1.0}}, {{0, 1.0}}}, "L", {-1, -1}, {0, 0},
                                 {kInf, kInf}, {4}));
    env()->general->lp_display = 1;
    results.text.clear();
    ASSERT_NO_FATAL_FAILURE(start({slack(0)}, mode));
    env()->general->lp_display = 0;
    EXPECT_EQ(ps()->pricing_mode, mode == 0 ? 1 : -1);
    EXPECT_EQ(ps()->devex != nullptr, mode == 0);
    EXPECT_EQ(results.text, mode == 0 ? "Using devex.\n" : "");
  }
}

// Later in a run that went on long for its size (here an iteration count far
// beyond the columns) devex is taken; when the row-wise copy it needs cannot
// be had (an entry count beyond any block), the run says so once and stays
// on partial pricing for good.
TEST_F(PrimalFixture, SwitchToDevexAndItsMemoryFallback) {
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room);
    if (lp) ZLVfreeprob(env(), &lp);
    // An infeasible slack basis: nothing favours devex at the start.
    ASSERT_NO_FATAL_FAILURE(load(1, {{{0, 1.0}}, {{0, 1.0}}}, "G", {1, 1}, {0, 0},
                                 {kInf, kInf}, {4}));
    ASSERT_NO_FATAL_FAILURE(start({slack(0)}, 0));
    ASSERT_NE(ps()->partial, nullptr);
    sol()->itcnt = 1000000000;
    if (!room) st()->bound_count_a = 400000000;
    env()->general->lp_display = 1;
    results.text.clear();
    warnings.text.clear();
    const int used = switch_to_devex(env(), lp, 0);
    if (room) {
      EXPECT_EQ(used, 1);
      EXPECT_EQ(ps()->pricing_mode, 1);
      EXPECT_NE(ps()->devex, nullptr);
      EXPECT_EQ(ps()->partial, nullptr);
      EXPECT_EQ(results.text, "Switched to devex.\n");
      EXPECT_EQ(ps()->retry_list, ps()->devex->cand_list);
    } else {
      EXPECT_EQ(used, 0);
      EXPECT_EQ(ps()->pricing_mode, -1);
      EXPECT_EQ(ps()->devex, nullptr);
      ASSERT_NE(ps()->partial, nullptr);
      EXPECT_EQ(warnings.text, "Not enough memory for devex.\n");
      EXPECT_EQ(ps()->retry_list, ps()->partial->cand_list);
      // Mode -1 is never reconsidered.
      EXPECT_EQ(switch_to_devex(env(), lp, 0), 0);
      EXPECT_EQ(warnings.text, "Not enough memory for devex.\n");
    }
    env()->general->lp_display = 0;
  }
}

}  // namespace
