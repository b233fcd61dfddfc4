// The barrier driver (ZLVbaropt, ZLVhybbaropt, ZLVlpopt method 4, the MIP
// node solves) with the barrier solve replaced by the test double of
// solve_double.h: the crossover choice, each outcome of the barrier, the
// presolve, resume and direct-solve roads, the timing lines and the
// parameters the driver changes only for the length of a call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "env/env.h"
#include "env/param.h"
#include "ipm/barrier_report.h"
#include "ipm/barrier_run.h"
#include "ipm/mapped_point.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "solve_double.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = 1e20;

// An LP with every sense and bounds of every kind; presolve takes out the
// fixed last column and leaves the rest.  Its optimum (0, 8.5, -1.5, 1, 2)
// is integral in columns 0, 3 and 4.
DenseLp small_model() {
  return dense_model({{1, 1, 1, 1, 1}, {1, 2, -1, 0, 0}, {0, 1, 3, 1, 2}, {2, 0, 1, -1, 1}},
                     "LGEL", {10, 2, 9, 6}, {-1, -2, -3, 1, 1}, {0, 0, -kInf, 1, 2},
                     {8, kInf, 8, 5, 2});
}

double reference_optimum(const DenseLp &p) {
  EnvFixture fx;
  ZLVlp lp = dense_lp::load(fx.env, p);
  const double optimum = solve_to_optimum(fx.env, lp);
  ZLVfreeprob(fx.env, &lp);
  return optimum;
}

struct DriverFixture : ::testing::Test {
  EnvFixture fx;
  MessageCollector results, warnings, errors;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    solve_double.reset();
    results.listen(env(), MessageCollector::kResults);
    warnings.listen(env(), MessageCollector::kWarning);
    errors.listen(env(), MessageCollector::kError);
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  }
  void TearDown() override {
    ZLVfreeprob(env(), &lp);
    solve_double.reset();
  }
  void load(const DenseLp &p) {
    ZLVfreeprob(env(), &lp);
    lp = dense_lp::load(env(), p);
  }
  void clear_messages() { results.text = warnings.text = errors.text = ""; }
  double objective() {
    double value = 0;
    EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
    return value;
  }
};

// ---- Crossover choice ------------------------------------------------------------------

TEST_F(DriverFixture, MethodChoosesTheCrossover) {
  const DenseLp p = small_model();
  const double optimum = reference_optimum(p);
  struct Case {
    int method;
    int setting;   // ZLV_PARAM_BAR_CROSSOVER_METHOD, read for method 0
    // solution method: 4 barrier (no crossover), 1 primal, 2 dual; 0:
    // ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD
    int expected;
  } cases[] = {
      {-1, 0, 4}, {'n', 0, 4}, {'N', 0, 0}, {'x', 0, 0}, {3, 0, 0},
      {1, 0, 1}, {'p', 0, 1}, {'P', 0, 1}, {'o', 0, 1}, {'O', 0, 1},
      {2, 0, 2}, {'d', 0, 2}, {'D', 0, 2}, {'t', 0, 2}, {'T', 0, 2},
      {0, -1, 4}, {0, 0, 1}, {0, 1, 1}, {0, 2, 2},
  };
  for (int presolve : {1, 0}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << "method " << c.method << " setting " << c.setting
                                      << " presolve " << presolve);
      load(p);
      solve_double.reset();
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_CROSSOVER_METHOD, c.setting), 0);
      clear_messages();
      const int status = ZLVhybbaropt(env(), lp, c.method);
      if (c.expected == 0) {
        EXPECT_EQ(status, ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD);
        EXPECT_EQ(occurrences(errors.text, "1292"), 1) << errors.text;
        EXPECT_TRUE(solve_double.problems.empty());
        continue;
      }
      ASSERT_EQ(status, 0) << errors.text;
      EXPECT_EQ(solve_double.problems.size(), 1u);
      EXPECT_EQ(ZLVgetmethod(env(), lp), c.expected);
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
      if (c.expected != 4) {
        EXPECT_NEAR(objective(), optimum, 1e-9);
        EXPECT_EQ(ZLVgetbaritcnt(env(), lp), solve_double.iterations);
      }
    }
  }
}

// ---- Outcomes of the barrier ---------------------------------------------------------

TEST_F(DriverFixture, EachBarrierOutcomeBecomesAStatusOrAnError) {
  enum Channel { kNone, kResults, kWarning, kError };
  struct Case {
    int outcome;
    int feasible;
    int returned;   // status of ZLVbaropt
    int solstat;    // solution status afterwards (0: none)
    Channel channel;
    const char *text;
  } cases[] = {
      {1, 0, 0, 1, kNone, ""},
      {5, 0, 0, 5, kNone, ""},
      {8, 0, 0, 8, kNone, ""},
      {11, 0, 0, 11, kNone, ""},
      {14, 0, 0, 14, kNone, ""},
      {17, 0, 0, 17, kNone, ""},
      {32, 0, 0, 32, kNone, ""},
      {34, 0, 0, 34, kNone, ""},
      // A verdict of infeasibility comes only with its certificate, which
      // the feasible flag (a point within the tolerances) does not undo; an
      // unbounded optimal face at a feasible point is "feasible, not optimal".
      {33, 1, 0, 33, kNone, ""},
      {37, 1, 0, 38, kNone, ""},
      {38, 0, 0, 38, kNone, ""},
      {41, 0, 0, 41, kNone, ""},
      {35, 0, 0, 35, kResults,
       " Barrier limit on primal objective reached.\n"
       " Unbounded barrier solution (dependent on objective limit).\n"},
      {36, 0, 0, 36, kResults,
       " Barrier limit on dual objective reached.\n"
       " Infeasible barrier solution (dependent on objective limit).\n"},
      // An objective beyond the range is what the run established, even
      // where the point looks feasible by the relative measures.
      {35, 1, 0, 35, kResults, " Barrier limit on primal objective reached.\n"},
      {36, 1, 0, 36, kResults, " Barrier limit on dual objective reached.\n"},
      {37, 0, 0, 37, kResults, " Barrier detects unbounded optimal face.\n"},
      {42, 0, 0, 42, kWarning, "Numerical difficulties in barrier algorithm.\n"},
      {43, 0, 0, 32, kWarning, "Barrier detects inconsistent equations.\n"},
      {4001, 0, 4001, 0, kWarning, "Numerical difficulties in barrier algorithm.\n"},
      {1001, 0, 1001, 0, kError, "Not enough memory for barrier solve"},
      // Errors passed through from the factor, the ordering or the
      // temporary files are errors, not solution statuses, each printed
      // once with its text.
      {4004, 0, 4004, 0, kError, "ZOLVA Error  4004: Not enough memory for barrier solve.\n"},
      {1801, 0, 1801, 0, kError, "ZOLVA Error  1801: Could not open temporary file.\n"},
      {1803, 0, 1803, 0, kError, "ZOLVA Error  1803: Failure on temporary file write.\n"},
      {4005, 0, 4005, 0, kError, "ZOLVA Error  4005: Bad permutation vector"},
  };
  const DenseLp p = small_model();
  for (int presolve : {0, 1}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << "outcome " << c.outcome << " presolve " << presolve);
      load(p);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      solve_double.reset();
      solve_double.outcome = c.outcome;
      solve_double.feasible = c.feasible;
      clear_messages();
      EXPECT_EQ(ZLVbaropt(env(), lp), c.returned);
      EXPECT_EQ(ZLVgetstat(env(), lp), c.solstat);
      const std::string shown[] = {"", results.text, warnings.text, errors.text};
      for (int ch = kResults; ch <= kError; ++ch) {
        if (ch == c.channel) {
          EXPECT_NE(shown[ch].find(c.text), std::string::npos) << shown[ch];
        } else if (ch != kResults) {
          EXPECT_EQ(shown[ch], "") << "channel " << ch;
        }
      }
      // An error is printed once: by the barrier's own message only.
      if (c.returned != 0) {
        EXPECT_EQ(occurrences(errors.text, std::to_string(c.returned)),
                  c.channel == kError && c.outcome != 1001 ? 1 : 0)
            << errors.text;
      }
    }
  }
  // Without the barrier display the result lines stay away.
  load(p);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
  solve_double.outcome = 35;
  clear_messages();
  EXPECT_EQ(ZLVbaropt(env(), lp), 0);
  EXPECT_EQ(results.text.find("Barrier limit"), std::string::npos);
}

TEST_F(DriverFixture, SolvingTheFormedDualSwapsPrimalAndDualOutcomes) {
  load(small_model());
  ASSERT_EQ(lp_solution_init(lp, kMethodBarrier), 0);
  int feasible = 0;
  Solution *s = lp->solution;
  BarrierResult out{s->x, s->slack, s->dj, s->pi, &s->objval, &s->baritcnt, &feasible};
  const int pairs[][2] = {{32, 33}, {33, 32}, {35, 36}, {36, 35}, {34, 34}, {1, 1}};
  for (const auto &pair : pairs) {
    solve_double.outcome = pair[0];
    EXPECT_EQ(barrier_reported_solve(env(), lp, 1, &out, 0.0), 0) << pair[0];
    EXPECT_EQ(out.solstat, pair[1]) << pair[0];
    EXPECT_EQ(barrier_reported_solve(env(), lp, 0, &out, 0.0), 0) << pair[0];
    EXPECT_EQ(out.solstat, pair[0]) << pair[0];
  }
}

// ---- Roads ---------------------------------------------------------------------------

TEST_F(DriverFixture, PresolveRunsTheBarrierOnTheReducedProblem) {
  const DenseLp p = small_model();
  const double optimum = reference_optimum(p);
  // The full problem's matrix is held packed meanwhile when compression is
  // asked for, or left to the barrier (0) and the factor is out of core.
  struct Case {
    int crossover, compress, out_of_core;
  } cases[] = {{'p', -1, 0}, {'d', -1, 0}, {'p', 1, 0}, {'d', 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.crossover << " compress " << c.compress);
    load(p);
    solve_double.reset();
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_COMPRESS_MATRIX, c.compress), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_OUT_OF_CORE, c.out_of_core), 0);
    ASSERT_EQ(ZLVhybbaropt(env(), lp, c.crossover), 0) << errors.text;
    ASSERT_EQ(solve_double.problems.size(), 1u);
    EXPECT_NE(solve_double.problems[0], lp);  // the reduced problem
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(objective(), optimum, 1e-9);
    EXPECT_EQ(lp->barrier, nullptr);
  }
}

TEST_F(DriverFixture, ResumedRunContinuesTheCachedBarrierObject) {
  const DenseLp p = small_model();
  const double optimum = reference_optimum(p);
  for (int presolve : {1, 0}) {
    SCOPED_TRACE(presolve);
    load(p);
    solve_double.reset();
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    solve_double.script = {ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE, ZLV_STAT_OPTIMAL};
    ASSERT_EQ(ZLVbaropt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE);
    ASSERT_EQ(solve_double.problems.size(), 1u);
    Problem *solved = solve_double.problems[0];
    EXPECT_NE(solved->barrier, nullptr);  // kept for a continuation
    ASSERT_EQ(ZLVhybbaropt(env(), lp, 'd'), 0) << errors.text;
    ASSERT_EQ(solve_double.problems.size(), 2u);
    EXPECT_EQ(solve_double.problems[1], solved);
    EXPECT_TRUE(solve_double.resumed[1]);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(objective(), optimum, 1e-9);
  }
  // With advanced start off the cached object is given up: a new run.
  load(p);
  solve_double.reset();
  solve_double.script = {ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE, ZLV_STAT_OPTIMAL};
  ASSERT_EQ(ZLVbaropt(env(), lp), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 0), 0);
  ASSERT_EQ(ZLVhybbaropt(env(), lp, 'p'), 0);
  ASSERT_EQ(solve_double.problems.size(), 2u);
  EXPECT_FALSE(solve_double.resumed[1]);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
}

TEST_F(DriverFixture, StoredStartCrossesOverWithoutABarrierRun) {
  const DenseLp p = small_model();
  load(p);
  ASSERT_EQ(ZLVbaropt(env(), lp), 0);  // optimal: the object is freed, the point stored
  ASSERT_EQ(solve_double.problems.size(), 1u);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
  clear_messages();
  ASSERT_EQ(ZLVhybbaropt(env(), lp, 'p'), 0);
  EXPECT_EQ(solve_double.problems.size(), 1u);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  EXPECT_NEAR(objective(), reference_optimum(p), 1e-9);
  EXPECT_NE(results.text.find("Total crossover time = "), std::string::npos) << results.text;
  EXPECT_EQ(results.text.find("Barrier time"), std::string::npos);
}

TEST_F(DriverFixture, NarrowPresolveSettingsRerunWithFullReductionsAndComeBack) {
  const DenseLp p = small_model();
  const double optimum = reference_optimum(p);
  for (int crossover : {-1, int{'d'}}) {
    SCOPED_TRACE(crossover);
    load(p);
    solve_double.reset();
    GeneralParamBlock *g = env()->general;
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRELINEAR, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PERTURB_AT_START, 1), 0);
    ASSERT_EQ(ZLVhybbaropt(env(), lp, crossover), 0) << errors.text;
    EXPECT_EQ(solve_double.problems.size(), 1u);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    if (crossover != -1) {
      EXPECT_NEAR(objective(), optimum, 1e-9);
    }
    EXPECT_EQ(g->reduce, 1);
    EXPECT_EQ(g->prelinear, 0);
    EXPECT_EQ(g->presolve, 0);
    EXPECT_EQ(g->advanced_start, 0);
    EXPECT_EQ(g->perturb_at_start, 1);
  }
}

// A point mapped back through presolve that misses the original rows (a
// postsolve gone wrong) is never called optimal or feasible: an optimum is
// sought again on the whole problem without presolve, and a status that
// calls its point feasible says it is not.  Before, the statuses of the
// reduced problem's point went to the original one unread.  (A run that
// stops feasible but not optimal is solved once more, regularized, on a
// copy of the reduced problem: two solves.)
TEST_F(DriverFixture, APointMappedBackOffTheRowsIsNeverCalledFeasible) {
  const DenseLp p = small_model();
  const double optimum = reference_optimum(p);
  struct Case {
    int crossover, outcome, solstat;
    size_t solves;
  } cases[] = {
      {-1, ZLV_STAT_OPTIMAL, ZLV_STAT_OPTIMAL, 2},
      {-1, ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE, ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE, 1},
      {-1, ZLV_STAT_NONOPTIMAL_FEASIBLE, ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE, 3},
      {-1, ZLV_STAT_ABORTED_PRIMAL_AND_DUAL_FEASIBLE, ZLV_STAT_ABORTED_PRIMAL_INFEASIBLE, 1},
      {-1, ZLV_STAT_PRIMAL_INFEASIBLE, ZLV_STAT_PRIMAL_INFEASIBLE, 1},
      // The crossover road maps back only a point too poor to cross over.
      {'p', ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE, ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "crossover " << c.crossover << " outcome " << c.outcome);
    load(p);
    solve_double.reset();
    solve_double.outcome = c.outcome;
    solve_double.off_rows = 1;
    ASSERT_EQ(ZLVhybbaropt(env(), lp, c.crossover), 0) << errors.text;
    ASSERT_EQ(solve_double.problems.size(), c.solves);
    EXPECT_NE(solve_double.problems[0], lp);  // the reduced problem
    EXPECT_EQ(ZLVgetstat(env(), lp), c.solstat);
    if (c.outcome == ZLV_STAT_OPTIMAL) {
      EXPECT_EQ(solve_double.problems[1], lp);
      EXPECT_NEAR(objective(), optimum, 1e-9);
      EXPECT_EQ(ZLVgetbaritcnt(env(), lp), 2 * solve_double.iterations);
    }
  }
}

// A QP run that ends undecided ends optimal only where its point and duals
// meet the QP's own optimality conditions.  min ½ x0² + ½ x1² - 2 x0 with
// x0 + x1 <= 1, 0 <= x0 <= 10, x1 free (and the same as a maximization of
// the negated objective) has its optimum at (1.5, -0.5), row dual -0.5 and
// reduced costs 0 (in minimization form, as the barrier stores them).
TEST_F(DriverFixture, UndecidedQpPointsAreOptimalOnlyWhereTheQpsConditionsHold) {
  struct Case {
    const char *what;
    int sense;
    double x0, x1, y, dj0, dj1;
    bool optimal;
  } cases[] = {
      {"the optimum", 1, 1.5, -0.5, -0.5, 0, 0, true},
      {"the optimum of the maximization", -1, 1.5, -0.5, -0.5, 0, 0, true},
      {"a free column's reduced cost", 1, 1.5, -0.5, -0.6, 0.1, 0.1, false},
      {"a dual equation missed", 1, 1.5, -0.5, 0, 0, 0, false},
      {"a feasible point, its duals consistent, the gap open", 1, 1, 0, 0, -1, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int st = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &st, "qp");
    ASSERT_NE(lp, nullptr);
    const double obj[] = {-2.0 * c.sense, 0}, rhs[] = {1}, lb[] = {0, -kInf}, ub[] = {10, kInf};
    const int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 0};
    const double val[] = {1, 1};
    ASSERT_EQ(ZLVcopylp(env(), lp, 2, 1, c.sense, obj, rhs, "L", beg, cnt, ind, val, lb, ub, nullptr), 0);
    const int qbeg[] = {0, 1}, qcnt[] = {1, 1}, qind[] = {0, 1};
    const double qval[] = {1.0 * c.sense, 1.0 * c.sense};
    ASSERT_EQ(ZLVcopyquad(env(), lp, qbeg, qcnt, qind, qval), 0);
    ASSERT_EQ(lp_flush_cache(env(), lp), 0);
    ASSERT_EQ(lp_solution_init(lp, kMethodBarrier), 0);
    Solution *s = lp->solution;
    s->x[0] = c.x0;
    s->x[1] = c.x1;
    s->pi[0] = c.y;
    s->dj[0] = c.dj0;
    s->dj[1] = c.dj1;
    EXPECT_EQ(mapped_point_qp_optimal(lp, 1e-6), c.optimal);
  }
}

// A limit of iterations bounds the whole call, however many runs it makes:
// a run after the first (the second run and the regularized run after a
// stop that is feasible but not optimal; the verdict run, the second run
// and the regularized run after an undecided end; the homogeneous rerun of the reduced problem after
// duals that miss; the run again without reductions after a point mapped
// back off the rows) gets what the runs before it left, a run the limit
// stopped is not run again, and the count is what ran.  Each run of the
// double takes 7 iterations, or stops at its limit with status 6 (38 where
// the call ends 38).
TEST_F(DriverFixture, TheIterationLimitBoundsEveryRunOfTheCall) {
  constexpr int kOptimal = ZLV_STAT_OPTIMAL;
  constexpr int kFeasible = ZLV_STAT_NONOPTIMAL_FEASIBLE;
  constexpr int kUndecided = ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE;
  constexpr int kAtLimit = ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE;
  constexpr int kUnscaledInfeasible = ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
  struct Case {
    const char *road;
    int presolve, off_rows, off_duals;
    std::vector<int> script;  // outcomes of the runs in turn
    int limit;
    size_t solves;
    int count, solstat;
  } cases[] = {
      {"feasible", 0, 0, 0, {kFeasible, kOptimal}, -1, 2, 14, kOptimal},
      {"feasible", 0, 0, 0, {kFeasible, kFeasible, kOptimal}, -1, 3, 21, kOptimal},
      {"feasible", 0, 0, 0, {kFeasible, kFeasible, kOptimal}, 17, 3, 17, kFeasible},
      {"feasible", 0, 0, 0, {kFeasible, kOptimal}, 10, 2, 10, kFeasible},
      {"feasible", 0, 0, 0, {kFeasible, kOptimal}, 7, 1, 7, kAtLimit},
      // A stop at the limit on a point feasible on both sides reads
      // "feasible, not optimal": the limit still ends the call.
      {"feasible", 0, 0, 0, {kFeasible, kOptimal}, 4, 1, 4, kFeasible},
      {"undecided", 0, 0, 0, {kUndecided, kUndecided, kUndecided, kUndecided}, -1, 4, 28, kUndecided},
      {"undecided", 0, 0, 0, {kUndecided, kUndecided, kUndecided, kUndecided}, 16, 3, 16, kUndecided},
      {"undecided", 0, 0, 0, {kUndecided, kUndecided, kUndecided, kUndecided}, 10, 2, 10, kUndecided},
      {"reduced rerun", 1, 0, 1, {kOptimal, kOptimal}, -1, 2, 14, kOptimal},
      {"reduced rerun", 1, 0, 1, {kOptimal, kOptimal}, 10, 2, 10, kUnscaledInfeasible},
      {"reduced rerun", 1, 0, 1, {kOptimal, kOptimal}, 7, 1, 7, kAtLimit},
      {"without reductions", 1, 1, 0, {kOptimal, kOptimal}, -1, 2, 14, kOptimal},
      {"without reductions", 1, 1, 0, {kOptimal, kOptimal}, 10, 2, 10, kAtLimit},
      {"without reductions", 1, 1, 0, {kOptimal, kOptimal}, 7, 1, 7, kAtLimit},
  };
  const DenseLp p = small_model();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.road << ", limit " << c.limit);
    load(p);
    solve_double.reset();
    solve_double.script = c.script;
    solve_double.off_rows = c.off_rows;
    solve_double.off_duals = c.off_duals;
    solve_double.at_limit = c.solstat == kFeasible ? kFeasible : kAtLimit;
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, c.presolve), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ITERATION_LIMIT, c.limit), 0);
    ASSERT_EQ(ZLVbaropt(env(), lp), 0) << errors.text;
    EXPECT_EQ(solve_double.problems.size(), c.solves);
    EXPECT_EQ(ZLVgetbaritcnt(env(), lp), c.count);
    EXPECT_EQ(ZLVgetstat(env(), lp), c.solstat);
  }
}

// An error of the solve reaches the caller by every road (the inner run under
// full reductions, the crossover roads) and is printed once.
TEST_F(DriverFixture, SolveErrorsArePrintedOnceOnEveryRoad) {
  const DenseLp p = small_model();
  for (int narrow : {0, 1}) {
    for (int presolve : {0, 1}) {
      for (int crossover : {-1, int{'p'}}) {
        SCOPED_TRACE(testing::Message() << "narrow " << narrow << " presolve " << presolve
                                        << " crossover " << crossover);
        load(p);
        solve_double.reset();
        solve_double.outcome = ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING;
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, narrow ? 1 : 3), 0);
        clear_messages();
        EXPECT_EQ(ZLVhybbaropt(env(), lp, crossover), ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING);
        EXPECT_EQ(occurrences(errors.text, "4005"), 1) << errors.text;
      }
    }
  }
}

// ---- Problems without rows or columns ----------------------------------------------

TEST_F(DriverFixture, ProblemsWithoutRowsOrColumnsAreSolvedDirectly) {
  struct Case {
    const char *what;
    std::vector<double> obj, lb, ub;  // columns of a problem without rows
    std::string sense;                // rows of a problem without columns
    std::vector<double> rhs;
    int solstat;
    std::vector<double> x;
    double objective;
  } cases[] = {
      // A column without cost takes the value of its bounds nearest 0.
      {"no rows, costs to finite bounds", {2, -1, 0, 0}, {1, -5, -3, 1}, {4, 3, 2, 2}, "", {},
       ZLV_STAT_OPTIMAL, {1, 3, 0, 1}, -1},
      {"no rows, positive cost and no lower bound", {1, 0}, {-kInf, 0}, {4, 1}, "", {},
       ZLV_STAT_UNBOUNDED, {}, 0},
      {"no rows, negative cost and no upper bound", {0, -1}, {0, 0}, {4, kInf}, "", {},
       ZLV_STAT_UNBOUNDED, {}, 0},
      {"no columns, satisfied rows", {}, {}, {}, "ELG", {1e-9, 1, -1}, ZLV_STAT_OPTIMAL, {}, 0},
      {"no columns, E row of rhs 1", {}, {}, {}, "E", {1.0}, ZLV_STAT_INFEASIBLE, {}, 0},
      {"no columns, G row of rhs 1", {}, {}, {}, "G", {1.0}, ZLV_STAT_INFEASIBLE, {}, 0},
      {"no columns, L row of rhs -1", {}, {}, {}, "L", {-1.0}, ZLV_STAT_INFEASIBLE, {}, 0},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVfreeprob(env(), &lp);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "direct");
    ASSERT_NE(lp, nullptr);
    const int n = static_cast<int>(c.obj.size()), m = static_cast<int>(c.rhs.size());
    if (n > 0) {
      ASSERT_EQ(ZLVnewcols(env(), lp, n, c.obj.data(), c.lb.data(), c.ub.data(), nullptr, nullptr),
                0);
    }
    if (m > 0) {
      ASSERT_EQ(ZLVnewrows(env(), lp, m, c.rhs.data(), c.sense.data(), nullptr, nullptr), 0);
    }
    // Presolve settles such problems before the barrier sees them; the
    // direct solve serves what reaches the barrier without a presolve.
    solve_double.reset();
    ASSERT_EQ(lp_flush_cache(env(), lp), 0);
    ASSERT_EQ(lp_solution_init(lp, kMethodBarrier), 0);
    Solution *s = lp->solution;
    int feasible = 0;
    BarrierResult out{s->x, s->slack, s->dj, s->pi, &s->objval, &s->baritcnt, &feasible};
    EXPECT_EQ(barrier_reported_solve(env(), lp, -1, &out, 0.0), 0);
    EXPECT_EQ(out.solstat, c.solstat);
    EXPECT_TRUE(solve_double.problems.empty());
    if (c.solstat != ZLV_STAT_OPTIMAL) continue;
    EXPECT_NEAR(s->objval, c.objective, 1e-12);
    EXPECT_EQ(std::vector<double>(s->x, s->x + n), c.x);
    EXPECT_EQ(std::vector<double>(s->dj, s->dj + n), c.obj);
    for (int i = 0; i < m; ++i) {
      EXPECT_EQ(s->pi[i], 0.0);
      EXPECT_EQ(s->slack[i], c.sense[i] == 'G' ? -c.rhs[i] : c.rhs[i]);
    }
  }
}

// ---- Refusals --------------------------------------------------------------------------

TEST_F(DriverFixture, QuadraticAndMixedIntegerProblemsAreRefusedWhereTheyMustBe) {
  load(small_model());
  lp->probtype = ZLV_PROB_QP;  // no quadratic data can be loaded yet
  for (int method : {1, int{'p'}, 2, int{'d'}, 0}) {
    clear_messages();
    EXPECT_EQ(ZLVhybbaropt(env(), lp, method), ZLV_ERR_NOT_FOR_QP) << method;
    EXPECT_EQ(occurrences(errors.text, "1018"), 1) << errors.text;
  }
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_CROSSOVER_METHOD, -1), 0);
  EXPECT_EQ(ZLVhybbaropt(env(), lp, 0), 0);
  EXPECT_EQ(ZLVbaropt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, 1), 0);
  clear_messages();
  EXPECT_EQ(ZLVbaropt(env(), lp), ZLV_ERR_INVALID_BARRIER_ALGORITHM_QUADRATIC_PROGRAMS);
  EXPECT_EQ(occurrences(errors.text, "5007"), 1) << errors.text;
  lp->probtype = ZLV_PROB_LP;

  const char ctype[] = {'I', 'C', 'C', 'C', 'C'};
  ASSERT_EQ(ZLVcopyctype(env(), lp, ctype), 0);
  clear_messages();
  EXPECT_EQ(ZLVbaropt(env(), lp), ZLV_ERR_NOT_FOR_MIP);
  EXPECT_EQ(occurrences(errors.text, "1017"), 1) << errors.text;
  EXPECT_EQ(ZLVbaropt(nullptr, lp), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVhybbaropt(env(), nullptr, 'p'), ZLV_ERR_NO_PROBLEM);
}

// ---- Other callers and the timing lines ------------------------------------------------

TEST_F(DriverFixture, LpoptMethodFourAndMipNodeSolvesReachTheDriver) {
  const DenseLp p = small_model();
  load(p);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_METHOD, 4), 0);
  ASSERT_EQ(ZLVlpopt(env(), lp), 0);
  EXPECT_EQ(solve_double.problems.size(), 1u);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  EXPECT_NEAR(objective(), reference_optimum(p), 1e-9);

  // The same model with integer columns, its relaxations solved by the
  // barrier with crossover.
  const char ctype[] = {'I', 'C', 'C', 'I', 'I'};
  double mip_optimum = 0;
  {
    EnvFixture ref;
    ZLVlp twin = dense_lp::load(ref.env, p);
    ASSERT_EQ(ZLVcopyctype(ref.env, twin, ctype), 0);
    ASSERT_EQ(ZLVmipopt(ref.env, twin), 0);
    ASSERT_EQ(ZLVgetmipobjval(ref.env, twin, &mip_optimum), 0);
    ZLVfreeprob(ref.env, &twin);
  }
  load(p);
  solve_double.reset();
  ASSERT_EQ(ZLVcopyctype(env(), lp, ctype), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_START_ALGORITHM, 4), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_SUB_ALGORITHM, 4), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0) << errors.text;
  EXPECT_FALSE(solve_double.problems.empty());
  double value = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &value), 0);
  EXPECT_NEAR(value, mip_optimum, 1e-6);
}

TEST_F(DriverFixture, TimingLinesFollowTheThreadCount) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
  for (int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    load(small_model());
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
    clear_messages();
    ASSERT_EQ(ZLVhybbaropt(env(), lp, 'p'), 0);
    const std::string &t = results.text;
    EXPECT_NE(t.find("Presolve time = "), std::string::npos);
    EXPECT_EQ(t.find("Barrier time = ") != std::string::npos, threads == 1) << t;
    EXPECT_EQ(t.find("Parallel barrier real time = ") != std::string::npos, threads == 2) << t;
    EXPECT_EQ(t.find("Total real time on 2 threads = ") != std::string::npos, threads == 2);
    EXPECT_NE(t.find("Total crossover time = "), std::string::npos);
  }
  // Without the LP display no timing line at all.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0), 0);
  load(small_model());
  clear_messages();
  ASSERT_EQ(ZLVhybbaropt(env(), lp, 'p'), 0);
  EXPECT_EQ(results.text.find(" sec."), std::string::npos) << results.text;
}

TEST_F(DriverFixture, FormedDualRoadsSwapOutcomesAndCrossOverToTheOptimum) {
  const DenseLp p = small_model();
  const double optimum = reference_optimum(p);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DUAL, 1), 0);
  const int pairs[][2] = {{32, 33}, {33, 32}, {35, 36}, {1, 1}};
  for (const auto &pair : pairs) {
    SCOPED_TRACE(pair[0]);
    load(p);
    solve_double.reset();
    solve_double.outcome = pair[0];
    ASSERT_EQ(ZLVbaropt(env(), lp), 0) << errors.text;
    ASSERT_EQ(solve_double.problems.size(), 1u);
    ASSERT_NE(solve_double.problems[0], lp);
    EXPECT_EQ(ZLVgetstat(env(), lp), pair[1]);
  }
  for (int crossover : {int{'p'}, int{'d'}}) {
    SCOPED_TRACE(crossover);
    load(p);
    solve_double.reset();
    ASSERT_EQ(ZLVhybbaropt(env(), lp, crossover), 0) << errors.text;
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(objective(), optimum, 1e-9);
  }
}

}  // namespace
