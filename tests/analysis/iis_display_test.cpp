// The IIS shown: the lists and the LP-format listing of ZLVdisplayiis, the
// file of ZLViiswrite read back as the infeasible subsystem, a partial IIS
// when the time budget runs out, and the failures of both.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dense_lp.h"
#include "iis_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using namespace iis_models;

// One ranged row 150 <= 1.5 x1 + ... + 14.5 x14 <= 200 over columns in
// [0, 1]: its lower side and every upper bound, on a line too long for one.
DenseLp long_ranged_row() {
  DenseLp p;
  const int n = 14;
  p.obj.assign(n, 0.0);
  p.lb.assign(n, 0.0);
  p.ub.assign(n, 1.0);
  std::vector<double> row(n);
  // Coefficients run 1.5, 2.5, ... 14.5 and sum to 112. With every x at its upper bound the row
  // reaches 112, short of 150, and lifting any one upper bound makes it reachable.
  for (int j = 0; j < n; ++j) row[j] = 1.5 + j;
  p.rows.push_back(row);
  p.rhs = {200};
  p.sense.push_back('R');
  // A negative range reaches down from the right-hand side: 200 - 50 gives the lower side 150.
  p.rngval = {-50};
  return p;
}

// 1.5 x1 + ... + 14.5 x14 + y = 200 and y = 0 over x in [0, 1]: two
// equality rows whose sum is too long for one line.
DenseLp long_equalities() {
  DenseLp p = long_ranged_row();
  p.obj.push_back(0.0);
  p.lb.push_back(0.0);
  p.ub.push_back(kInf);
  p.rows[0].push_back(1.0);
  // Sized after y has joined the column vectors, so that back() is y's entry. With x adding at
  // most 112, the first row needs y >= 88, which the second row y = 0 denies.
  std::vector<double> y_row(p.n(), 0.0);
  y_row.back() = 1.0;
  p.rows.push_back(y_row);
  p.rhs = {200, 0};
  p.sense = "EE";
  // Both rows are equalities now, so the range taken over from long_ranged_row has to go.
  p.rngval.clear();
  return p;
}

// Fixture for the display calls. The channel is the first one ZLVgetchannels hands out, and its
// output is read from results.text. display() empties that text first, so it returns the output of
// its own call and wipes what an earlier step printed: check such text before calling it. Mode 1
// gives the lists, mode 2 the LP-format listing.
struct IisDisplayTest : IisFixture {
  ZLVchannel channel = nullptr;
  IisDisplayTest() { ZLVgetchannels(env(), &channel, nullptr, nullptr, nullptr); }
  std::string display(int how) {
    results.text.clear();
    EXPECT_EQ(ZLVdisplayiis(env(), lp, channel, how), 0);
    return results.text;
  }
};

TEST_F(IisDisplayTest, ListsAndListingWithAndWithoutNames) {
  struct Case {
    bool names;
    const char *lists;
    const char *listing;
  };
  // Adding the two rows cancels the middle column and leaves 2 c0 + c2 = 4, while c0 <= 1 and c2 =
  // 0 allow at most 2. The middle column's own bounds play no part in that, so the listing shows
  // it as Free instead of with its bounds.
  const Case cases[] = {
      {true,
       "\nNames of rows in the IIS:\n"
       "r0    (fixed)\n"
       "r1    (fixed)\n"
       "Names of columns in the IIS:\n"
       "c0    (upper bound)\n"
       "c2    (fixed)\n",
       "\\Problem name: small\n\n"
       "Minimize\n"
       "subject to\n"
       "\\Rows in the IIS:\n"
       " r0: c0 + c1 + c2  = 4\n"
       " r1: c0 - c1  = 0\n"
       "\\Sum of equality rows in the IIS:\n"
       "\\  2 c0 + c2  = 4\n"
       "\\Columns in the IIS:\n"
       "Bounds\n"
       " c0 <= 1\n"
       " c2 = 0\n"
       "\\Non-IIS columns intersecting IIS rows:\n"
       " c1 Free\n"
       "End\n"},
      // Without names the lists count from 0, the listing names from 1.
      {false,
       "\nIndices of rows in the IIS:\n"
       "Row 0    (fixed)\n"
       "Row 1    (fixed)\n"
       "Indices of columns in the IIS:\n"
       "Column 0    (upper bound)\n"
       "Column 2    (fixed)\n",
       "\\Problem name: small\n\n"
       "Minimize\n"
       "subject to\n"
       "\\Rows in the IIS:\n"
       " c1: x1 + x2 + x3  = 4\n"
       " c2: x1 - x2  = 0\n"
       "\\Sum of equality rows in the IIS:\n"
       "\\  2 x1 + x3  = 4\n"
       "\\Columns in the IIS:\n"
       "Bounds\n"
       " x1 <= 1\n"
       " x3 = 0\n"
       "\\Non-IIS columns intersecting IIS rows:\n"
       " x2 Free\n"
       "End\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.names ? "names" : "no names");
    load_infeasible(equalities(), c.names);
    // One search serves both displays below, which read the stored IIS.
    ASSERT_EQ(find(), 0);
    EXPECT_EQ(display(1), c.lists);
    EXPECT_EQ(display(2), c.listing);
  }
  EXPECT_EQ(errors.text, "");
}

TEST_F(IisDisplayTest, ListingOfAnUnnamedProblemTakesTheNameFunctionsNames) {
  // The environment gets a pointer to this buffer along with the two functions, so it has to stay
  // in scope until the listing is done.
  char buffer[32];
  ASSERT_EQ(ZLVEsetnamefunctions(env(), buffer, test_column_name, test_row_name), 0);
  load_infeasible(equalities(), false);
  ASSERT_EQ(find(), 0);
  EXPECT_EQ(display(2),
            "\\Problem name: small\n\n"
            "Minimize\n"
            "subject to\n"
            "\\Rows in the IIS:\n"
            " row_0: col_0 + col_1 + col_2  = 4\n"
            " row_1: col_0 - col_1  = 0\n"
            "\\Sum of equality rows in the IIS:\n"
            "\\  2 col_0 + col_2  = 4\n"
            "\\Columns in the IIS:\n"
            "Bounds\n"
            " col_0 <= 1\n"
            " col_2 = 0\n"
            "\\Non-IIS columns intersecting IIS rows:\n"
            " col_1 Free\n"
            "End\n");
  EXPECT_EQ(errors.text, "");
}

TEST_F(IisDisplayTest, OneEqualityRowAndNoColumns) {
  // x + y <= 1 against x + y = 3: no columns, no equality sum, every
  // column of the rows free.
  DenseLp p;
  p.obj = {1, 1};
  p.rows = {{1, 1}, {1, 1}};
  p.rhs = {1, 3};
  p.sense = "LE";
  // The zero lower bounds are not needed for the conflict: the same sum x + y cannot be at most 1
  // and equal to 3, whatever the signs of x and y.
  p.lb = {0, 0};
  p.ub = {kInf, kInf};
  load_infeasible(p, false);
  ASSERT_EQ(find(), 0);
  // The <= row counts as an upper bound and the equality as fixed. The empty column list still
  // gets its heading, with None below it.
  EXPECT_EQ(display(1),
            "\nIndices of rows in the IIS:\nRow 0    (upper bound)\nRow 1    (fixed)\n"
            "Indices of columns in the IIS:\nNone.\n");
  EXPECT_EQ(display(2),
            "\\Problem name: small\n\nMinimize\nsubject to\n\\Rows in the IIS:\n"
            " c1: x1 + x2 <= 1\n c2: x1 + x2  = 3\n"
            "\\Columns in the IIS:\n\\None.\nBounds\n"
            "\\Non-IIS columns intersecting IIS rows:\n x1 Free\n x2 Free\nEnd\n");
}

TEST_F(IisDisplayTest, LongRangedRowWrapsWithItsOneSide) {
  load_infeasible(long_ranged_row(), false);
  ASSERT_EQ(find(), 0);
  const std::string listing = display(2);
  EXPECT_NE(
      listing.find(" c1: 1.5 x1 + 2.5 x2 + 3.5 x3 + 4.5 x4 + 5.5 x5 + 6.5 x6 + 7.5 x7 + 8.5 x8\n"
                   "     + 9.5 x9 + 10.5 x10 + 11.5 x11 + 12.5 x12 + 13.5 x13 + 14.5 x14 >= 150\n"),
      std::string::npos)
      << listing;
  std::istringstream lines(listing);
  // getline drops the newline, so the limit is 79 visible characters, for headings and bounds as
  // well as the wrapped row.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_NE(listing.find(" x14 <= 1\n"), std::string::npos);
  // All 14 columns are in the IIS through their upper bounds, so none is left over to be listed as
  // Free.
  EXPECT_EQ(listing.find("Free"), std::string::npos);
}

TEST_F(IisDisplayTest, LongSumOfEqualityRowsWrapsAsAComment) {
  load_infeasible(long_equalities(), false);
  ASSERT_EQ(find(), 0);
  const std::string listing = display(2);
  // x15 is y, with coefficient 1 in both rows, hence 2 in the sum; the right-hand side is 200 + 0.
  // Each continuation line needs its own backslash, or an LP reader would take it for part of the
  // model.
  EXPECT_NE(
      listing.find("\\Sum of equality rows in the IIS:\n"
                   "\\  1.5 x1 + 2.5 x2 + 3.5 x3 + 4.5 x4 + 5.5 x5 + 6.5 x6 + 7.5 x7 + 8.5 x8\n"
                   "\\  + 9.5 x9 + 10.5 x10 + 11.5 x11 + 12.5 x12 + 13.5 x13 + 14.5 x14 + 2 x15\n"
                   "\\   = 200\n"),
      std::string::npos)
      << listing;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST_F(IisDisplayTest, WrittenFileReadsBackAsTheInfeasibleSubsystem) {
  InTestDir here;
  const DenseLp models[] = {equalities(), long_ranged_row(), long_equalities()};
  for (const DenseLp &p : models) {
    for (bool names : {true, false}) {
      load_infeasible(p, names);
      // No find() comes first: the write has to search by itself, and ZLVgetiis below then reads
      // the IIS it stored.
      ASSERT_EQ(ZLViiswrite(env(), lp, "iis.ilp"), 0) << errors.text;
      int nr = 0, nc = 0;
      ASSERT_EQ(ZLVgetiis(env(), lp, nullptr, nullptr, nullptr, &nr, nullptr, nullptr, &nc), 0);
      int status = 0;
      ZLVlp back = ZLVcreateprob(env(), &status, "back");
      ASSERT_EQ(ZLVreadcopyprob(env(), back, "iis.ilp", "LP"), 0) << errors.text;
      // The sum of equality rows must stay a comment in the file. Read as a constraint, it would
      // give three rows instead of two for equalities().
      EXPECT_EQ(ZLVgetnumrows(env(), back), nr);
      // Infeasibility is a solution status and not an error, so the solve itself still returns 0.
      EXPECT_EQ(ZLVprimopt(env(), back), 0);
      EXPECT_EQ(ZLVgetstat(env(), back), ZLV_STAT_INFEASIBLE);
      ZLVfreeprob(env(), &back);
    }
  }
  EXPECT_EQ(errors.text, "");
}

TEST_F(IisDisplayTest, WriteSearchesOnlyWithoutACurrentIis) {
  InTestDir here;
  load_infeasible(equalities(), true);
  // With this parameter on, a search prints a "Parameter" line to the results, which makes the
  // text a probe for whether a write searched.
  ZLVsetintparam(env(), ZLV_PARAM_PARAM_DISPLAY, 1);
  ASSERT_EQ(ZLViiswrite(env(), lp, "first.ilp"), 0);
  EXPECT_NE(results.text.find("Parameter"), std::string::npos);  // searched
  results.text.clear();
  ASSERT_EQ(ZLViiswrite(env(), lp, "second.ilp"), 0);
  EXPECT_EQ(results.text, "");  // the stored IIS
  EXPECT_EQ(read_file("second.ilp"), read_file("first.ilp"));
  ZLVsetintparam(env(), ZLV_PARAM_PARAM_DISPLAY, 0);
}

TEST_F(IisDisplayTest, FailuresAreReportedOnce) {
  InTestDir here;
  load_infeasible(equalities(), true);
  struct Case {
    const char *name;
    std::function<int()> call;
    int expected;
  };
  // The calls are lambdas, so nothing runs while the tables are built. This one must run while no
  // IIS is stored, the ones in the second table after find(), so that a missing IIS cannot be the
  // cause of their errors.
  const Case before[] = {
      {"display without IIS", [&] { return ZLVdisplayiis(env(), lp, channel, 1); },
       ZLV_ERR_NO_IIS_INFORMATION_EXISTS},
  };
  const Case after[] = {
      {"display 3", [&] { return ZLVdisplayiis(env(), lp, channel, 3); }, ZLV_ERR_BAD_ARGUMENT},
      {"unwritable file", [&] { return ZLViiswrite(env(), lp, "no/such/folder/iis.ilp"); },
       ZLV_ERR_FILE_WRITE_OPEN},
  };
  auto run = [&](const Case &c) {
    SCOPED_TRACE(c.name);
    errors.text.clear();
    EXPECT_EQ(c.call(), c.expected);
    // One failure gives one message, even if the error passes through several layers on its way
    // out.
    EXPECT_EQ(occurrences(errors.text, "ZOLVA Error"), 1) << errors.text;
    EXPECT_NE(errors.text.find(std::to_string(c.expected)), std::string::npos) << errors.text;
  };
  for (const Case &c : before) run(c);
  ASSERT_EQ(find(), 0);
  for (const Case &c : after) run(c);
}

// The LP callback that makes the first solve of a maximizing problem's
// sub-problem outlast the budget: the elastic filter solves in the
// minimizing sense, so this is the first solve after it.
int sleep_in_first_solve(ZLVenv env, void *cbdata, int, void *handle) {
  bool *slept = static_cast<bool *>(handle);
  // Sense -1 marks the maximizing sub-problem. The flag limits the delay to one call, as the
  // callback can be called many times in a solve.
  if (!*slept && ZLVgetobjsen(env, static_cast<ZLVlp>(cbdata)) == -1) {
    *slept = true;
    // Twice the 0.25 seconds that the test sets as time limit, so the budget is gone when the
    // solve goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return 0;
}

TEST_F(IisDisplayTest, BudgetSpentByTheFirstSolve) {
  DenseLp p = equalities();
  // Without the maximizing sense the callback would find no solve to delay, and the budget would
  // not run out.
  p.objsen = -1;
  for (int method : {0, 1}) {
    SCOPED_TRACE("method " + std::to_string(method));
    load_infeasible(p, false);
    ZLVsetintparam(env(), ZLV_PARAM_IIS_METHOD, method);
    ZLVsetdblparam(env(), ZLV_PARAM_TIME_LIMIT, 0.25);
    // Fresh for each method, so that both searches get their delay.
    bool slept = false;
    ZLVsetlpcallbackfunc(env(), sleep_in_first_solve, &slept);
    // Cleared right before the search, because the texts are compared whole below.
    errors.text.clear();
    results.text.clear();
    const int st = find();
    // Taken out at once: the callback holds the address of slept, which ends with this round of
    // the loop.
    ZLVsetlpcallbackfunc(env(), nullptr, nullptr);
    double limit = 0.0;
    ZLVgetdblparam(env(), ZLV_PARAM_TIME_LIMIT, &limit);
    // The search must leave the caller's time limit as it was set. The exact comparison works
    // because 0.25 has an exact binary form.
    EXPECT_EQ(limit, 0.25);
    if (method == 0) {
      EXPECT_EQ(st, ZLV_ERR_TIME_LIMIT_REACHED_IIS_SUBPROBLEM);
      EXPECT_EQ(errors.text,
                "ZOLVA Error  1712: Time limit reached on IIS subproblem.\n"
                "ZOLVA Error  1706: Unable to compute an IIS.\n");
      // Method 0 ends without an IIS, so there is nothing to query or display.
      continue;
    }
    // Method 1 keeps the rows the elastic filter enforced.
    ASSERT_EQ(st, 0) << errors.text;
    // Checked before display(), which empties the results.
    EXPECT_EQ(results.text,
              "Infeasibility Finder Algorithm exceeded time limit.\n"
              "Partial infeasibility output available.\n");
    int stat = 0;
    ASSERT_EQ(ZLVgetiis(env(), lp, &stat, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // Status 2 stands for a partial IIS, where a complete one has 1.
    EXPECT_EQ(stat, 2);
    const std::string lists = display(1);
    EXPECT_NE(lists.find("\nIndices of rows in the (partial) IIS:\n"), std::string::npos);
    EXPECT_NE(lists.find("Indices of columns in the (partial) IIS:\n"), std::string::npos);
    const std::string listing = display(2);
    for (const char *title :
         {"\\Rows in the (partial) IIS:\n", "\\Columns in the (partial) IIS:\n"})
      EXPECT_NE(listing.find(title), std::string::npos) << listing;
  }
}

}  // namespace
