// The infeasibility finder through the API: which ends of a problem it
// takes, the IIS of small models and of random infeasible LPs checked by
// its meaning, the parameters it borrows, and the lists, the LP-format
// listing and the file it shows an IIS in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "env/param.h"
#include "dense_lp.h"
#include "iis_check.h"
#include "iis_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using namespace iis_models;

// x + y >= 5 with x, y <= 2: one row and two upper bounds.
DenseLp row_and_bounds() {
  DenseLp p;
  p.obj = {1, 1};
  p.rows = {{1, 1}, {1, -1}};
  p.rhs = {5, 3};
  p.sense = "GL";
  p.lb = {0, 0};
  p.ub = {2, 2};
  return p;
}

// 2 <= x + y <= 3 (a ranged row) against x + y >= 5.
DenseLp ranged() {
  DenseLp p;
  p.obj = {1, 1};
  p.rows = {{1, 1}, {1, 1}};
  p.rhs = {2, 5};
  p.sense = "RG";
  p.lb = {0, 0};
  p.ub = {kInf, kInf};
  p.rngval = {1, 0};
  return p;
}

using IisTest = IisFixture;

TEST_F(IisTest, SmallModelsGiveTheirIisUnderBothMethods) {
  struct Case {
    const char *name;
    DenseLp model;
    std::vector<int> rows, rowstat, cols, colstat;
  };
  const Case cases[] = {
      {"two rows", two_rows(), {0, 1}, {2, 0}, {}, {}},
      {"row and bounds", row_and_bounds(), {0}, {0}, {0, 1}, {2, 2}},
      {"equalities", equalities(), {0, 1}, {1, 1}, {0, 2}, {2, 1}},
      {"ranged", ranged(), {0, 1}, {2, 0}, {}, {}},
  };
  for (const Case &c : cases) {
    for (int method : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + ", method " + std::to_string(method));
      ZLVsetintparam(env(), ZLV_PARAM_IIS_METHOD, method);
      load_infeasible(c.model);
      int nr = -1, nc = -1;
      ASSERT_EQ(find(&nr, &nc), 0) << errors.text;
      const IisContent got = get_iis(env(), lp);
      EXPECT_EQ(nr, static_cast<int>(c.rows.size()));
      EXPECT_EQ(nc, static_cast<int>(c.cols.size()));
      EXPECT_EQ(got.stat, 1);
      EXPECT_EQ(got.rows, c.rows);
      EXPECT_EQ(got.rowstat, c.rowstat);
      EXPECT_EQ(got.cols, c.cols);
      EXPECT_EQ(got.colstat, c.colstat);
      expect_iis_by_meaning(env(), lp, c.name);
    }
  }
  EXPECT_EQ(errors.text, "");
  EXPECT_EQ(warnings.text, "");
}

// A small random LP with integer data: mixed senses (a ranged row now and
// then), bounds of every kind, either objective sense.  Most are infeasible.
DenseLp random_lp(std::mt19937 &rng) {
  auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  DenseLp p;
  const int m = uniform(2, 7), n = uniform(2, 5);
  p.objsen = uniform(0, 1) ? 1 : -1;
  for (int j = 0; j < n; ++j) {
    p.obj.push_back(uniform(-3, 3));
    const int kind = uniform(0, 4);
    const double lo = uniform(-4, 1), up = lo + uniform(0, 5);
    p.lb.push_back(kind == 0 ? -kInf : kind == 1 ? 0.0 : lo);
    p.ub.push_back(kind <= 2 ? kInf : kind == 3 ? lo : up);
  }
  p.rngval.assign(m, 0.0);
  for (int i = 0; i < m; ++i) {
    std::vector<double> row(n, 0.0);
    for (double &a : row)
      if (uniform(0, 9) < 6) a = uniform(-3, 3);
    p.rows.push_back(row);
    p.rhs.push_back(uniform(-6, 6));
    const int s = uniform(0, 9);
    p.sense.push_back(s < 4 ? 'L' : s < 7 ? 'G' : s < 9 ? 'E' : 'R');
    if (p.sense.back() == 'R') p.rngval[i] = uniform(-3, 3);
  }
  return p;
}

TEST_F(IisTest, RandomInfeasibleLpsGiveIrreducibleInfeasibleSubsystems) {
  std::mt19937 rng(102);
  int checked = 0;
  for (int trial = 0; trial < 400 && checked < 60; ++trial) {
    const DenseLp p = random_lp(rng);
    if (lp) ZLVfreeprob(env(), &lp);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "random");
    load_dense(env(), lp, p);
    ASSERT_EQ(ZLVprimopt(env(), lp), 0) << errors.text;
    if (ZLVgetstat(env(), lp) != ZLV_STAT_INFEASIBLE) continue;
    ++checked;
    for (int method : {0, 1}) {
      ZLVsetintparam(env(), ZLV_PARAM_IIS_METHOD, method);
      const std::string what =
          "trial " + std::to_string(trial) + ", method " + std::to_string(method);
      ASSERT_EQ(find(), 0) << what << errors.text;
      // The problem itself is untouched: its solution is still there.
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INFEASIBLE) << what;
      expect_iis_by_meaning(env(), lp, what);
    }
  }
  EXPECT_GE(checked, 60);
  EXPECT_EQ(errors.text, "");
}

TEST_F(IisTest, OnlyAnInfeasiblePrimalSimplexEndIsAnalysed) {
  struct Case {
    const char *name;
    DenseLp model;
    int (*solve)(ZLVenv, ZLVlp);  // null: not solved
    bool mip;
    int expected;
    bool changed = false;  // a right-hand side changed after the solve
  };
  DenseLp feasible = two_rows();
  feasible.rhs[1] = 0.5;
  const Case cases[] = {
      {"not solved", two_rows(), nullptr, false, ZLV_ERR_NO_SOLUTION_EXISTS_INFEASIBILITY_ANALYSIS},
      {"optimal", feasible, ZLVprimopt, false, ZLV_ERR_PROBLEM_FEASIBLE_NO_IIS},
      {"dual simplex", two_rows(), ZLVdualopt, false,
       ZLV_ERR_INFEASIBILITY_FINDER_REQUIRES_PRIMAL_INFEASIBLE},
      {"mixed-integer", two_rows(), nullptr, true, ZLV_ERR_NOT_FOR_MIP},
      {"changed after the solve", two_rows(), ZLVprimopt, false,
       ZLV_ERR_NO_SOLUTION_EXISTS_INFEASIBILITY_ANALYSIS, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (lp) ZLVfreeprob(env(), &lp);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "gate");
    load_dense(env(), lp, c.model);
    if (c.solve) {
      ASSERT_EQ(c.solve(env(), lp), 0);
    }
    if (c.mip) {
      ASSERT_EQ(ZLVcopyctype(env(), lp, "IC"), 0);
    }
    if (c.changed) {
      const int row = 0;
      const double rhs = c.model.rhs[0] - 0.5;
      ASSERT_EQ(ZLVchgrhs(env(), lp, 1, &row, &rhs), 0);
      ASSERT_EQ(ZLVgetstat(env(), lp), 0);
    }
    errors.text.clear();
    int nr = -7, nc = -7;
    EXPECT_EQ(ZLVfindiis(env(), lp, &nr, &nc), c.expected);
    // Reported once, without the closing "Unable to compute an IIS", and
    // the counts left alone.
    EXPECT_EQ(occurrences(errors.text, "ZOLVA Error"), 1) << errors.text;
    EXPECT_NE(errors.text.find(std::to_string(c.expected)), std::string::npos) << errors.text;
    EXPECT_EQ(nr, -7);
    EXPECT_EQ(nc, -7);
    if (!c.mip) {
      EXPECT_EQ(ZLVgetiis(env(), lp, nullptr, nullptr, nullptr, &nr, nullptr, nullptr, &nc),
                ZLV_ERR_NO_IIS_INFORMATION_EXISTS);
    }
  }
  EXPECT_EQ(ZLVfindiis(env(), lp, nullptr, nullptr), ZLV_ERR_NULL_POINTER);
}

TEST_F(IisTest, StoredIisAnswersUntilTheProblemOrTheMethodChanges) {
  load_infeasible(row_and_bounds());
  ASSERT_EQ(find(), 0);
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1);
  results.text.clear();
  int nr = 0, nc = 0;
  ASSERT_EQ(find(&nr, &nc), 0);
  EXPECT_EQ(nr, 1);
  EXPECT_EQ(nc, 2);
  // Answered from the record: no new search started.
  EXPECT_EQ(results.text, "");
  ZLVsetintparam(env(), ZLV_PARAM_IIS_METHOD, 1);
  results.text.clear();
  ASSERT_EQ(find(&nr, &nc), 0);
  EXPECT_NE(results.text.find("Starting infeasibility finder algorithm...\n"), std::string::npos)
      << results.text;
  EXPECT_EQ(nr, 1);
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  // Any change of the data discards the IIS.
  const int j = 0;
  const char lu = 'U';
  const double bd = 3.0;
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, &j, &lu, &bd), 0);
  errors.text.clear();
  EXPECT_EQ(ZLVgetiis(env(), lp, nullptr, nullptr, nullptr, &nr, nullptr, nullptr, &nc),
            ZLV_ERR_NO_IIS_INFORMATION_EXISTS);
  EXPECT_EQ(errors.text, "ZOLVA Error  1701: No IIS information exists.\n");
}

// Parameters a caller may have set to anything, all of which the finder
// borrows.
struct ParamValue {
  int number;
  double value;
  bool is_int;
};
const ParamValue kCallerParams[] = {
    {ZLV_PARAM_PRESOLVE, 1, true},
    {ZLV_PARAM_AGGREGATOR_LIMIT, 5, true},
    {ZLV_PARAM_ADVANCED_START, 0, true},
    {ZLV_PARAM_PRIMAL_PRICING, 2, true},
    {ZLV_PARAM_BASIS_SAVE_INTERVAL, 77, true},
    {ZLV_PARAM_OBJ_LOWER_LIMIT, -5e5, false},
    {ZLV_PARAM_OBJ_UPPER_LIMIT, 7e5, false},
    {ZLV_PARAM_TIME_LIMIT, 1000, false},
};

void set_caller_params(ZLVenv env) {
  for (const ParamValue &p : kCallerParams) {
    if (p.is_int)
      ZLVsetintparam(env, p.number, static_cast<int>(p.value));
    else
      ZLVsetdblparam(env, p.number, p.value);
  }
}

void expect_caller_params(ZLVenv env) {
  for (const ParamValue &p : kCallerParams) {
    double v = 0.0;
    int iv = 0;
    if (p.is_int) {
      ZLVgetintparam(env, p.number, &iv);
      v = iv;
    } else {
      ZLVgetdblparam(env, p.number, &v);
    }
    EXPECT_EQ(v, p.value) << "parameter " << p.number;
  }
}

// The LP callback of the parameter test: sleeps a few milliseconds once, so
// that the time left before the next deletion test is below the budget,
// then stops the first solve that runs under such a shrunk time limit.
int abort_under_shrunk_limit(ZLVenv env, void *, int, void *handle) {
  bool *slept = static_cast<bool *>(handle);
  // The finder's run sees the time limit cut to what remains of the budget.
  if (param_current_dbl(env, ZLV_PARAM_TIME_LIMIT, 0.0) != 1000.0) return 1;
  if (!*slept) {
    *slept = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

TEST_F(IisTest, BorrowedParametersComeBackAfterSuccessAndFailure) {
  for (int method : {0, 1}) {
    SCOPED_TRACE("method " + std::to_string(method));
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    load_infeasible(two_rows());
    set_caller_params(env());
    ZLVsetintparam(env(), ZLV_PARAM_IIS_METHOD, method);
    ASSERT_EQ(find(), 0) << errors.text;
    expect_caller_params(env());
    // A failure during the deletion tests, after the time limit was cut to
    // what remains of the budget.
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    load_infeasible(two_rows());
    set_caller_params(env());
    bool slept = false;
    ZLVsetlpcallbackfunc(env(), abort_under_shrunk_limit, &slept);
    errors.text.clear();
    int nr = -7, nc = -7;
    EXPECT_EQ(ZLVfindiis(env(), lp, &nr, &nc), ZLV_ERR_UNABLE_COMPUTE_IIS);
    ZLVsetlpcallbackfunc(env(), nullptr, nullptr);
    EXPECT_EQ(errors.text, "ZOLVA Error  1706: Unable to compute an IIS.\n");
    EXPECT_EQ(nr, 0);
    EXPECT_EQ(nc, 0);
    expect_caller_params(env());
  }
}

TEST_F(IisTest, ProgressMessagesFollowTheLogSetting) {
  load_infeasible(two_rows());
  for (int method : {0, 1}) {
    for (int display : {0, 1}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", display " + std::to_string(display));
      load_infeasible(two_rows());
      ZLVsetintparam(env(), ZLV_PARAM_IIS_METHOD, method);
      ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, display);
      results.text.clear();
      ASSERT_EQ(find(), 0);
      const std::string expected =
          display == 0 ? ""
                       : std::string("Starting infeasibility finder algorithm...\n") +
                             (method == 1 ? "Performing elastic filter\n" : "") +
                             "Performing row sensitivity filter\n"
                             "Performing column sensitivity filter\n";
      EXPECT_EQ(results.text, expected);
    }
  }
}

// x0 >= 1, x1 >= x0, ..., x(k-1) >= x(k-2) and x(k-1) <= 0 over free
// columns: every row is needed, so each takes a deletion test.
DenseLp chain(int k) {
  DenseLp p;
  p.obj.assign(k, 0.0);
  p.lb.assign(k, -kInf);
  p.ub.assign(k, kInf);
  for (int i = 0; i <= k; ++i) {
    std::vector<double> row(k, 0.0);
    if (i < k) row[i] = 1.0;
    if (i > 0 && i < k) row[i - 1] = -1.0;
    if (i == k) row[k - 1] = 1.0;
    p.rows.push_back(row);
    p.rhs.push_back(i == 0 ? 1.0 : 0.0);
    p.sense.push_back(i == k ? 'L' : 'G');
  }
  return p;
}

TEST_F(IisTest, EveryHundredthTestIsCountedInTheLog) {
  load_infeasible(chain(120));
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1);
  results.text.clear();
  int nr = 0, nc = 0;
  ASSERT_EQ(find(&nr, &nc), 0);
  EXPECT_EQ(nr, 121);
  EXPECT_EQ(nc, 0);
  EXPECT_EQ(occurrences(results.text, "Infeasibility Finder Iteration 100\n"), 1) << results.text;
  EXPECT_EQ(occurrences(results.text, "Infeasibility Finder Iteration"), 1);
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  expect_iis_by_meaning(env(), lp, "chain");
}

}  // namespace
