// ZLVpivotin and ZLVpivotout through the public API: their argument checks
// and messages, and the bases they leave: the listed rows' slacks basic (a
// new slack for an 'E' row), the listed fixed columns nonbasic, a basis that
// still solves its system, the status 9 or 10, the parameters put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dense_lp.h"
#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using dense_lp::DenseLp;

constexpr double kInf = ZLV_INFBOUND;
constexpr double kTol = 1e-9;

// x2 is fixed at 2; row 0 'L', row 1 'G', row 2 'E', row 3 'R' with range 3.
DenseLp model() {
  DenseLp p;
  p.objsen = 1;
  p.obj = {-1.0, -2.0, 1.0};
  p.rows = {{1.0, 1.0, 1.0}, {1.0, -1.0, 0.0}, {2.0, 1.0, 0.0}, {1.0, 0.0, 1.0}};
  p.rhs = {8.0, -3.0, 5.0, 1.0};
  p.sense = "LGER";
  p.lb = {0.0, 0.0, 2.0};
  p.ub = {10.0, 10.0, 2.0};
  // Row 3 may take activities from 1 to 1 + 3 = 4; the entries of the other rows are zero.
  p.rngval = {0.0, 0.0, 0.0, 3.0};
  return p;
}

// Each test installs a start basis, calls one of the two routines and then reads statuses and
// solution back through the public calls. The display is turned off in SetUp, so tests that depend
// on it turn it on themselves.
struct PivotTest : ProblemFixture {
  MessageCollector results;
  DenseLp p = model();

  void SetUp() override {
    ProblemFixture::SetUp();
    results.listen(env(), MessageCollector::kResults);
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
    lp = dense_lp::load(env(), p);
    ASSERT_NE(lp, nullptr);
  }

  // Status 1 is basic, 0 at lower and 2 at upper bound. The ones in both lists together must
  // number four, one per row, as in {1, 1, 1} with {0, 1, 0, 0}.
  void install(std::vector<int> cstat, std::vector<int> rstat) {
    ASSERT_EQ(ZLVcopybase(env(), lp, cstat.data(), rstat.data()), 0);
  }

  std::vector<int> colstat() {
    std::vector<int> c(p.n());
    // A fatal assertion cannot be used in a function that returns a value, so a failed call is
    // recorded and the zero-filled list is returned.
    EXPECT_EQ(ZLVgetbase(env(), lp, c.data(), nullptr), 0);
    return c;
  }
  std::vector<int> rowstat() {
    std::vector<int> r(p.m());
    EXPECT_EQ(ZLVgetbase(env(), lp, nullptr, r.data()), 0);
    return r;
  }

  // The stored solution is a basic solution of the start basis: A x minus
  // the row activity the slacks report equals the right-hand sides.
  void expect_consistent_solution() {
    std::vector<double> x(p.n()), slack(p.m());
    ASSERT_EQ(ZLVsolution(env(), lp, nullptr, nullptr, x.data(), nullptr, slack.data(), nullptr),
              0);
    for (int i = 0; i < p.m(); ++i) {
      double ax = 0.0;
      for (int j = 0; j < p.n(); ++j) ax += p.rows[i][j] * x[j];
      // A range row reports its slack upward from the right-hand side: activity 4 in row 3 is 1 +
      // 3. The other senses report right-hand side minus activity.
      const double b = p.sense[i] == 'R' ? p.rhs[i] + slack[i] : p.rhs[i] - slack[i];
      EXPECT_NEAR(ax, b, 1e-9) << "row " << i;
    }
    const std::vector<int> c = colstat();
    for (int j = 0; j < p.n(); ++j) {
      // Only nonbasic columns are tied to a bound; a basic one may even lie outside its bounds,
      // since the routines need not leave a feasible point.
      if (c[j] == 0 || c[j] == 2) {
        EXPECT_NEAR(x[j], c[j] == 0 ? p.lb[j] : p.ub[j], kTol) << "column " << j;
      }
    }
  }
};

TEST_F(PivotTest, ArgumentErrors) {
  ZLVlp none = nullptr;
  // In each list the first index is valid and the second is one past the end, so a count of 2
  // reaches the bad entry while a count of 1 does not.
  const int rows[] = {0, 4};
  const int cols[] = {2, 3};
  const int unfixed[] = {0};
  const std::vector<ApiCall> before_start = {
      {"pivotin no environment", 0, [&] { return ZLVpivotin(nullptr, lp, rows, 1); },
       ZLV_ERR_NO_ENVIRONMENT},
      {"pivotin no problem", 0, [&] { return ZLVpivotin(env(), none, rows, 1); },
       ZLV_ERR_NO_PROBLEM},
      {"pivotin no start", 0, [&] { return ZLVpivotin(env(), lp, rows, 1); }, ZLV_ERR_NO_BASIS},
      {"pivotout no start", 0, [&] { return ZLVpivotout(env(), lp, cols, 1); },
       ZLV_ERR_NO_BASIS},
  };
  // These calls must come before install, because the missing-basis error can only occur while the
  // problem has no start.
  for (const ApiCall &c : before_start) EXPECT_EQ(c.call(), c.expected) << c.what;
  install({0, 0, 1}, {0, 1, 1, 1});
  // The lists hold two entries, so the counts 5 and 4 must be refused before the list is read.
  // Column 0 is the unfixed case, with bounds 0 and 10.
  const std::vector<ApiCall> calls = {
      {"pivotin count below 0", 0, [&] { return ZLVpivotin(env(), lp, rows, -1); },
       ZLV_ERR_BAD_ARGUMENT},
      {"pivotin count above m", 0, [&] { return ZLVpivotin(env(), lp, rows, 5); },
       ZLV_ERR_BAD_ARGUMENT},
      {"pivotin null list", 0, [&] { return ZLVpivotin(env(), lp, nullptr, 1); },
       ZLV_ERR_NULL_POINTER},
      {"pivotin row 4", 0, [&] { return ZLVpivotin(env(), lp, rows, 2); },
       ZLV_ERR_ROW_INDEX_RANGE},
      {"pivotout count above n", 0, [&] { return ZLVpivotout(env(), lp, cols, 4); },
       ZLV_ERR_BAD_ARGUMENT},
      {"pivotout column 3", 0, [&] { return ZLVpivotout(env(), lp, cols, 2); },
       ZLV_ERR_COL_INDEX_RANGE},
      {"pivotout not fixed", 0, [&] { return ZLVpivotout(env(), lp, unfixed, 1); },
       ZLV_ERR_ONLY_FIXED_PIVOTED_OUT},
  };
  for (const ApiCall &c : calls) {
    // Clearing the text first ties the count of one message to this call alone.
    errors.text.clear();
    EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_EQ(occurrences(errors.text, "Error"), 1) << c.what << ": " << errors.text;
  }
  errors.text.clear();
  ZLVpivotin(env(), lp, rows, 2);
  EXPECT_NE(errors.text.find("Row index 4 out of range"), std::string::npos) << errors.text;
  errors.text.clear();
  ZLVpivotout(env(), lp, cols, 2);
  EXPECT_NE(errors.text.find("Column index 3 out of range"), std::string::npos) << errors.text;
}

TEST_F(PivotTest, RowsAlreadyBasicAreReportedOnlyWithTheDisplayOn) {
  install({0, 0, 0}, {1, 1, 1, 1});
  const int rows[] = {0, 3};
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1);
  EXPECT_EQ(ZLVpivotin(env(), lp, rows, 0), 0);
  EXPECT_NE(warnings.text.find("No rows to pivot in.\n"), std::string::npos);
  EXPECT_EQ(ZLVpivotin(env(), lp, rows, 2), 0);
  EXPECT_NE(warnings.text.find("All indicated row variables are basic.\n"), std::string::npos);
  EXPECT_EQ(ZLVgetstat(env(), lp), 0) << "nothing ran";

  warnings.text.clear();
  // With the display off the same request gives no warning and does not stop early: it runs and
  // leaves a status, where the calls above left 0.
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  EXPECT_EQ(ZLVpivotin(env(), lp, rows, 2), 0);
  EXPECT_EQ(warnings.text, "");
  const int stat = ZLVgetstat(env(), lp);
  EXPECT_TRUE(stat == ZLV_STAT_NON_OPTIMAL_FEASIBLE || stat == ZLV_STAT_NON_OPTIMAL_INFEASIBLE)
      << stat;
}

TEST_F(PivotTest, PivotInMakesTheListedSlacksBasic) {
  // Structural basis: x0, x1 and x2 basic with the slack of row 1.
  install({1, 1, 1}, {0, 1, 0, 0});
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1);
  // The threshold and the advanced-start switch get values that are read back at the end, to show
  // that the call puts back whatever it changes for its own run.
  ZLVsetdblparam(env(), ZLV_PARAM_MARKOWITZ_THRESHOLD, 0.01);
  // The rows go into the caller's start even with advanced starts off.
  ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 0);
  const int rows[] = {0, 2};  // an 'L' row and an 'E' row (which gets a slack)
  ASSERT_EQ(ZLVpivotin(env(), lp, rows, 2), 0) << errors.text;
  EXPECT_NE(results.text.find("2 rows pivoted in.\n"), std::string::npos) << results.text;
  const std::vector<int> r = rowstat();
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[2], 1);
  const std::vector<int> c = colstat();
  int basic = 0;
  for (int s : c) basic += s == 1;
  for (int s : r) basic += s == 1;
  EXPECT_EQ(basic, p.m());
  // Two of the start's four basic variables made room.
  EXPECT_EQ((c[0] == 1) + (c[1] == 1) + (c[2] == 1) + (r[1] == 1), 2);
  // Starting from -1 keeps a failed read from passing as the expected 0.
  int advanced = -1;
  ZLVgetintparam(env(), ZLV_PARAM_ADVANCED_START, &advanced);
  EXPECT_EQ(advanced, 0);
  const int stat = ZLVgetstat(env(), lp);
  EXPECT_TRUE(stat == ZLV_STAT_NON_OPTIMAL_FEASIBLE || stat == ZLV_STAT_NON_OPTIMAL_INFEASIBLE)
      << stat;
  expect_consistent_solution();
  double markowitz = 0.0;
  ZLVgetdblparam(env(), ZLV_PARAM_MARKOWITZ_THRESHOLD, &markowitz);
  EXPECT_EQ(markowitz, 0.01);
}

TEST_F(PivotTest, PivotInOfARangeRowAtItsUpperBound) {
  // Row 3's range column stands at its upper bound 3 (row activity 4).
  install({1, 1, 1}, {0, 1, 0, 2});
  const int rows[] = {3};
  ASSERT_EQ(ZLVpivotin(env(), lp, rows, 1), 0) << errors.text;
  EXPECT_EQ(rowstat()[3], 1);
  expect_consistent_solution();
}

TEST_F(PivotTest, PivotOutTakesAFixedColumnOutOfTheBasis) {
  // The start solves to x = (-1, 7, 2), which breaks the lower bound of x0, so the test accepts
  // either status afterwards.
  install({1, 1, 1}, {0, 1, 0, 0});
  const int cols[] = {2};
  ASSERT_EQ(ZLVpivotout(env(), lp, cols, 1), 0) << errors.text;
  EXPECT_NE(results.text.find("One variable pivoted out.\n"), std::string::npos) << results.text;
  // Either nonbasic status will do, because both bounds of x2 are 2.
  EXPECT_NE(colstat()[2], 1);
  const int stat = ZLVgetstat(env(), lp);
  EXPECT_TRUE(stat == ZLV_STAT_NON_OPTIMAL_FEASIBLE || stat == ZLV_STAT_NON_OPTIMAL_INFEASIBLE)
      << stat;
  expect_consistent_solution();
}

TEST_F(PivotTest, PivotOutOfNonbasicColumnsOnlyWarns) {
  install({1, 1, 0}, {0, 1, 1, 0});
  const int cols[] = {2};
  // This warning comes with the display off, unlike the corresponding one of ZLVpivotin. An empty
  // list gets its own text below.
  EXPECT_EQ(ZLVpivotout(env(), lp, cols, 1), 0);
  EXPECT_NE(warnings.text.find("All indicated variables are nonbasic.\n"), std::string::npos);
  EXPECT_EQ(ZLVpivotout(env(), lp, cols, 0), 0);
  EXPECT_NE(warnings.text.find("No variables to pivot out.\n"), std::string::npos);
}

TEST_F(PivotTest, PivotOutRefusesAStartWithValues) {
  const std::vector<int> cstat = {1, 1, 1}, rstat = {0, 1, 0, 0};
  // The point satisfies the rows, for example 2 * 1 + 3 = 5 in row 2, but it is not this basis's
  // own solution (-1, 7, 2). The same statuses without values are accepted above, so the values
  // cause the refusal.
  const std::vector<double> x = {1.0, 3.0, 2.0};
  ASSERT_EQ(ZLVcopystart(env(), lp, cstat.data(), rstat.data(), x.data(), nullptr, nullptr,
                         nullptr),
            0);
  const int cols[] = {2};
  EXPECT_EQ(ZLVpivotout(env(), lp, cols, 1), ZLV_ERR_INCOMPATIBLE_SUPERBASIS);
}

}  // namespace
