// The interior-point iteration end to end with the dense factor double:
// random solvable LPs against the dual simplex in both variants and with
// every start, infeasible and unbounded problems, the limits and resumed
// runs, the callback, the correction limit, a diagonal QP.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "env/env.h"
#include "env/mem.h"
#include "ipm/iterate.h"
#include "ipm/kernels.h"
#include "ipm/measures.h"
#include "ipm/start.h"
#include "ipm/pairs.h"
#include "ipm_fixture.h"

namespace {

// The starting values of status and feasible are ones no check accepts, so an output that
// ipm_iterate leaves unwritten shows up as a failure.
struct RunResult {
  int status = -1;
  double objective = 0.0;
  int iterations = 0;
  int feasible = -1;
};

struct IterateFixture : IpmFixture {
  // Can be called again on the same object, since run never rebuilds it; a test that wants a fresh
  // start calls build first.
  RunResult run(int resumed = 0, double remaining = 1e75) {
    RunResult r;
    // A resumed run is handed a senseless count on purpose: the total it reports must come from
    // the iteration stored in the point, not from this argument.
    r.iterations = resumed ? -5 : 0;
    // The default of 1e75 for remaining keeps the time limit out of play; the limits test passes
    // 0.0 to have it strike at once.
    r.status = ipm_iterate(fx.env, object, resumed, &r.objective, &r.iterations, &r.feasible,
                           elapsed_seconds(fx.env), remaining);
    return r;
  }
  // The optimum by the dual simplex on a copy of the model.
  double simplex_optimum(const DenseLp &p) {
    // The copy is a problem of its own, so lp and object stay as they are and the optimum can be
    // asked for before a build or after a run.
    ZLVlp copy = dense_lp::load(env(), p, "simplex");
    double value = 0.0;
    // These are EXPECT and not ASSERT because a fatal assertion needs a void function; after a
    // failure the copy is still freed.
    EXPECT_EQ(ZLVdualopt(env(), copy), 0);
    EXPECT_EQ(ZLVgetstat(env(), copy), ZLV_STAT_OPTIMAL);
    EXPECT_EQ(ZLVgetobjval(env(), copy, &value), 0);
    ZLVfreeprob(env(), &copy);
    return value;
  }
  // The parameter is set on the environment, so it outlasts every later build in the test. A
  // failed ASSERT here leaves this helper only, not the calling test.
  void quiet() { ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0); }
};

// Fixed columns are left to the direction tests: their two distances both
// go to 0, and the run ends once one of them reaches its bound in rounding.
const std::vector<ColumnKind> kAllKinds{kZeroLower, kLower, kUpper, kBoxed, kFree};

// One parameter set of the suite: variant and start_alg go to the barrier parameters, kinds is
// cycled over the columns, and a negative objsen turns the model into a maximisation.
struct SolveCase {
  const char *name;
  int variant;
  int start_alg;
  std::vector<ColumnKind> kinds;
  int objsen;
};

class SolvesRandomLps : public IterateFixture, public ::testing::WithParamInterface<SolveCase> {};

// The six models grow from 3 rows by 6 columns to 8 by 11. With three senses cycled over the rows,
// even the smallest has one row of each.
TEST_P(SolvesRandomLps, ReachesTheSimplexOptimum) {
  const SolveCase &c = GetParam();
  quiet();
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, c.variant), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_START_ALG, c.start_alg), 0);
  // Every case restarts from the same seed, so cases with equal kinds solve the same six models
  // and differ only in parameters or objective sense.
  std::mt19937 rng(101);
  for (int trial = 0; trial < 6; ++trial) {
    SCOPED_TRACE(trial);
    DenseLp p = random_solvable_lp(rng, 3 + trial, 6 + trial, "LGE", c.kinds);
    if (c.objsen < 0) {
      p.objsen = -1;
      // Flipping the costs together with the sense keeps the optimal points: minimising 2x becomes
      // maximising -2x. The model therefore still has an optimum, with the opposite value.
      for (double &v : p.obj) v = -v;
    }
    const double optimum = simplex_optimum(p);
    ASSERT_NE(build(p), nullptr);
    const RunResult r = run();
    ASSERT_EQ(r.status, ZLV_STAT_OPTIMAL);
    EXPECT_EQ(r.feasible, 1);
    EXPECT_GT(r.iterations, 0);
    EXPECT_LT(r.iterations, 60);
    const BarrierPoint *pt = object->point;
    // The relative gap the stopping rules accept: below the tolerance 1e-8
    // when the complementarity is not yet, else below 50 times it.
    EXPECT_LT(std::fabs(pt->gap) / (1.0 + std::fabs(pt->dual_obj)), 5e-7);
    // Relative for large optima and absolute near 0: an optimum of 9 allows a difference of 1e-6,
    // one of 0 allows 1e-7.
    EXPECT_NEAR(r.objective, optimum, 1e-7 * (1.0 + std::fabs(optimum)));
    EXPECT_EQ(object->state->indicators_ready, c.variant == 0 ? 1 : 0);
  }
}

// The fields are name, variant, start algorithm, kinds and objective sense. The lambda turns the
// name into the test's suffix, so googletest needs it to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolvesRandomLps,
    ::testing::Values(SolveCase{"Standard", 0, 1, kAllKinds, 1},
                      SolveCase{"StandardCostDuals", 0, 2, kAllKinds, 1},
                      SolveCase{"StandardMeanShift", 0, 3, kAllKinds, 1},
                      SolveCase{"StandardMeanShiftCostDuals", 0, 4, kAllKinds, 1},
                      SolveCase{"StandardZeroLower", 0, 1, {kZeroLower}, 1},
                      SolveCase{"StandardMaximize", 0, 1, kAllKinds, -1},
                      SolveCase{"Homogeneous", 1, 1, kAllKinds, 1},
                      SolveCase{"HomogeneousZeroLower", 1, 1, {kZeroLower, kBoxed}, 1},
                      SolveCase{"HomogeneousAlternativeStart", 2, 1, kAllKinds, 1},
                      SolveCase{"HomogeneousMaximize", 1, 1, kAllKinds, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IterateFixture, HomogeneousVariantRecognisesInfeasibleAndUnbounded) {
  quiet();
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, 1), 0);
  struct Case {
    DenseLp p;
    int status;
  } cases[] = {
      // x1 + x2 <= 1 and >= 2.
      {dense_model({{1, 1}, {1, 1}}, "LG", {1, 2}, {1, 1}, {0, 0}, {kInfBound, kInfBound}),
       ZLV_STAT_PRIMAL_INFEASIBLE},
      // min -x1 with x1 - x2 <= 1: x1 = x2 + 1 grows without end.
      {dense_model({{1, -1}}, "L", {1}, {-1, 0}, {0, 0}, {kInfBound, kInfBound}),
       ZLV_STAT_DUAL_INFEASIBLE},
  };
  for (const Case &c : cases) {
    // build frees the previous problem and resets the factor double, so only the environment's
    // parameters carry over from one case to the next.
    ASSERT_NE(build(c.p), nullptr);
    EXPECT_EQ(run().status, c.status);
  }
}

TEST_F(IterateFixture, LimitsStopTheRunWithTheirMessages) {
  std::mt19937 rng(3);
  const DenseLp p = random_solvable_lp(rng, 4, 7, "LGE", kAllKinds);
  MessageCollector results;
  results.listen(env(), MessageCollector::kResults);
  // Limit 0: before any iteration, at an infeasible start.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ITERATION_LIMIT, 0), 0);
  ASSERT_NE(build(p), nullptr);
  RunResult r = run();
  EXPECT_EQ(r.status, ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE);
  EXPECT_EQ(r.iterations, 0);
  EXPECT_NE(results.text.find(" Barrier iteration limit exceeded.\n"), std::string::npos);
  // Time used up: the first test stops the run.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ITERATION_LIMIT, -1), 0);
  // The iteration limit has just been put back to -1. Parameters survive a build, so a limit still
  // at 0 could end this run before the time limit is seen.
  ASSERT_NE(build(p), nullptr);
  // The collector keeps appending, so the text of the earlier run must go before the search for
  // the new message.
  results.text.clear();
  r = run(0, 0.0);
  EXPECT_EQ(r.status, ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE);
  EXPECT_EQ(r.iterations, 0);
  EXPECT_NE(results.text.find(" Barrier time limit exceeded.\n"), std::string::npos);
  // Display 0 silences both.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
  ASSERT_NE(build(p), nullptr);
  results.text.clear();
  // Display governs only the text: the status must be the same as in the run above that printed
  // its message.
  EXPECT_EQ(run(0, 0.0).status, ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE);
  EXPECT_EQ(results.text, "");
}

TEST_F(IterateFixture, ResumedRunCountsOnAndTheLimitAppliesAnew) {
  quiet();
  std::mt19937 rng(4);
  const DenseLp p = random_solvable_lp(rng, 5, 8, "LGE", kAllKinds);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ITERATION_LIMIT, 2), 0);
  ASSERT_NE(build(p), nullptr);
  RunResult first = run();
  ASSERT_EQ(first.status, ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE);
  EXPECT_EQ(first.iterations, 2);
  // Read before the next run moves it on. The second run is expected to count from this stamp and
  // to get the full limit of 2 again, so a stamp of 2 leads to a total of 4.
  const int stamp = object->point->iteration;
  // No build in between: the resumed run goes on from the point and state that the first one left
  // in object.
  RunResult second = run(1);
  EXPECT_EQ(second.iterations, stamp + 2);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ITERATION_LIMIT, -1), 0);
  RunResult last = run(1);
  EXPECT_EQ(last.status, ZLV_STAT_OPTIMAL);
  EXPECT_NEAR(last.objective, simplex_optimum(p), 1e-7 * (1.0 + std::fabs(last.objective)));
}

TEST_F(IterateFixture, IterationLimitWithAFeasibleBestPointIsNonoptimalFeasible) {
  // The run is stopped after the point became feasible but before the gap
  // closed: the best point is handed back and it is feasible, so the status
  // is 38 rather than 5 (and the object would not be kept for a resume).
  quiet();
  std::mt19937 rng(8);
  const DenseLp p = random_solvable_lp(rng, 5, 8, "LGE", kAllKinds);
  ASSERT_NE(build(p), nullptr);
  // The length of an unlimited run bounds the search below. A limit of this size or more would let
  // the run finish as optimal.
  const int full = run().iterations;
  int limit = 1;
  for (; limit < full; ++limit) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ITERATION_LIMIT, limit), 0);
    // Each limit starts from a new object, as the previous run has already moved the point.
    ASSERT_NE(build(p), nullptr);
    const RunResult r = run();
    if (r.status == ZLV_STAT_NONOPTIMAL_FEASIBLE) {
      EXPECT_LT(object->point->rel_primal_inf, 1e-8);
      EXPECT_LT(object->point->rel_dual_inf, 1e-8);
      break;
    }
    EXPECT_EQ(r.status, ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE);
  }
  // Tells whether the loop found its case. With full = 12, a break at limit 9 passes, while a loop
  // that runs out leaves limit at 12 and fails.
  EXPECT_LT(limit, full);
}

// Written by the callback and read by the test after the run. Only g_calls accumulates; the other
// two hold the values of the latest call.
int g_calls = 0;
int g_where = 0;
double g_primal = 0.0;
// The nonzero return value asks the solver to stop. The objective is fetched through the
// callback's own handle, so the test can compare it with the point's.
int abort_barrier(ZLVenv env, void *cbdata, int wherefrom, void *) {
  ++g_calls;
  g_where = wherefrom;
  ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_PRIMAL_OBJ, &g_primal);
  return 1;
}

TEST_F(IterateFixture, CallbackAbortTakesTheFeasibilityStatus) {
  quiet();
  std::mt19937 rng(5);
  const DenseLp p = random_solvable_lp(rng, 3, 5, "LG", kAllKinds);
  ASSERT_NE(build(p), nullptr);
  // The counter is a global and would keep its value if the test is repeated in one process.
  g_calls = 0;
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), abort_barrier, nullptr), 0);
  const RunResult r = run();
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), nullptr, nullptr), 0);
  EXPECT_EQ(r.status, ZLV_STAT_ABORTED_PRIMAL_DUAL_INFEASIBLE);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_where, ZLV_CB_BARRIER);
  // The run ends before any iteration, so the point still holds the objective that the callback
  // was shown.
  EXPECT_DOUBLE_EQ(g_primal, object->point->primal_obj);
  EXPECT_EQ(r.iterations, 0);
}

TEST_F(IterateFixture, ObjectiveRangeStopsAnUnboundedMinimisation) {
  quiet();
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_BAR_OBJ_RANGE, 1e3), 0);
  // Feasible points run off without end: x = (1001, 1000) satisfies the row and has cost -1001,
  // already beyond the range of 1e3 in size.
  const DenseLp p = dense_model({{1, -1}}, "L", {1}, {-1, 0}, {0, 0}, {kInfBound, kInfBound});
  ASSERT_NE(build(p), nullptr);
  EXPECT_EQ(run().status, ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED);
}

TEST_F(IterateFixture, LargeObjectiveShiftIsWarnedAbout) {
  quiet();
  // The optimum is x = 1e6 with cost -1e6. The offset set below has the same size and the opposite
  // sign, so the shift is as large as the objective itself.
  const DenseLp p = dense_model({{1}}, "L", {1e6}, {-1}, {0}, {kInfBound});
  ASSERT_NE(build(p), nullptr);
  object->problem->objoffset = 1e6;
  MessageCollector warnings;
  warnings.listen(env(), MessageCollector::kWarning);
  // The warning is expected even though the display is 0: it arrives on the warning channel, which
  // quiet does not silence.
  const RunResult r = run();
  EXPECT_EQ(r.status, ZLV_STAT_OPTIMAL);
  EXPECT_EQ(warnings.text,
            "\nWarning:  Barrier optimality criterion affected by large objective shift.\n");
}

TEST_F(IterateFixture, WithoutCorrectionsEachIterationSolvesTwice) {
  quiet();
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_CORRECTIONS, 0), 0);
  std::mt19937 rng(6);
  const DenseLp p = random_solvable_lp(rng, 5, 8, "LGE", {kLower, kBoxed, kUpper});
  ASSERT_NE(build(p), nullptr);
  // Set after build, which resets the factor double to its defaults.
  dense_factor_double().pivot_ratio = 1.0;  // no refinement
  ASSERT_EQ(run().status, ZLV_STAT_OPTIMAL);
  const std::vector<int> &solves = dense_factor_double().solves_after;
  ASSERT_GT(solves.size(), 2u);
  // Starts at 1, so the solves counted in entry 0 are not held to the bound of two.
  for (size_t k = 1; k < solves.size(); ++k) EXPECT_LE(solves[k], 2) << k;
  EXPECT_EQ(ipm_max_corrections(fx.env, object), 1);  // a tiny factor is cheap
}

TEST_F(IterateFixture, CorrectionLimitGrowsWithTheFactorsCost) {
  // One row, one column: 2 nonzeros (the slack is not one), a factor of 1
  // entry, n + m = 2: the other work of an iteration is 2*1 + 2*1 + 60 = 64.
  const DenseLp p = dense_model({{1}}, "L", {1}, {1}, {0}, {kInfBound});
  ASSERT_NE(build(p), nullptr);
  dense_factor_double().pivots.assign(1, 1.0);
  // The first two cases sit on either side of a threshold: 49 * 64 = 3136 operations give a limit
  // of 1, 50 * 64 = 3200 give 4. Keeping the factor out of core lowers the limit at ratio 500 from
  // 13 to 4.
  struct Case {
    double ratio;
    int out_of_core;
    int limit;
  } cases[] = {{49.0, 0, 1}, {50.0, 0, 4}, {500.0, 0, 13}, {500.0, 1, 4}, {1e6, 0, 21}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ratio);
    dense_factor_double().operations = c.ratio * 64.0;
    dense_factor_double().out_of_core = c.out_of_core;
    EXPECT_EQ(ipm_max_corrections(fx.env, object), c.limit);
  }
}

TEST_F(IterateFixture, PurifiedPointKeepsItsSignsAndItsResiduals) {
  std::mt19937 rng(12);
  const DenseLp p = random_ipm_model(rng, 5, 8, "LGE", kAllKinds);
  ASSERT_NE(build(p), nullptr);
  ipm_start_point_alt(fx.env, object);
  BarrierPoint *pt = object->point;
  BarrierIterState *st = object->state;
  // Drawn without regard to the senses, so a dual may have the sign its row does not allow, such
  // as a positive one on an 'L' row.
  for (int i = 0; i < 5; ++i) pt->y[i] = std::uniform_real_distribution<double>(-2, 2)(rng);
  // The new y makes the norms and residuals of the start stale. They are computed again, and the
  // measures after them, before the point is pushed and purified.
  point_norms(object->problem, pt);
  dual_residual(object);
  primal_residual(object);
  progress_measures(object, 0);
  push_to_bounds(object);
  point_purify(object);
  const int n = object->problem->cols, m = 5;
  // Copies of the residuals as point_purify left them in the state. The two calls below overwrite
  // the same arrays from the point itself, so agreement shows that the stored residuals still
  // belong to the changed point.
  const std::vector<double> row(st->row_residual, st->row_residual + m);
  const std::vector<double> dual(st->dual_residual, st->dual_residual + n + m);
  const std::vector<double> upper(st->upper_residual, st->upper_residual + n);
  dual_residual(object);
  primal_residual(object);
  for (int i = 0; i < m; ++i) EXPECT_NEAR(st->row_residual[i], row[i], 1e-12) << i;
  for (int k = 0; k < n + m; ++k) EXPECT_NEAR(st->dual_residual[k], dual[k], 1e-12) << k;
  for (int j = 0; j < n; ++j) EXPECT_NEAR(st->upper_residual[j], upper[j], 1e-12) << j;
  for (int j = 0; j < n; ++j) {
    EXPECT_GE(pt->z[j], 0.0);
    EXPECT_GE(pt->w[j], 0.0);
    EXPECT_GE(pt->s[j], 0.0);
  }
  for (int i = 0; i < m; ++i) {
    EXPECT_GE(pt->x[n + i], 0.0);
    if (p.sense[i] != 'E') {
      // Compared exactly: on a row with a slack the residual has to vanish, not merely be small.
      // 'E' rows are exempt.
      EXPECT_EQ(st->dual_residual[n + i], 0.0);
    }
  }
}

TEST_F(IterateFixture, DetailedDisplayReportsTheCorrections) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 2), 0);
  std::mt19937 rng(13);
  const DenseLp p = random_solvable_lp(rng, 4, 7, "LGE", kAllKinds);
  MessageCollector results;
  results.listen(env(), MessageCollector::kResults);
  // With -1 the limit is worked out from an efficiency ratio, which is printed, and comes to 0 for
  // this small model. With 2 the given limit is taken, no ratio appears, and each iteration's
  // corrections are reported.
  struct Case {
    int corrections;
    const char *limit_line;
    bool efficiency, per_iteration;
  } cases[] = {{-1, "Max number of central corrections is 0\n", true, false},
               {2, "Max number of central corrections is 2\n", false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.corrections);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_CORRECTIONS, c.corrections), 0);
    ASSERT_NE(build(p), nullptr);
    results.text.clear();
    EXPECT_EQ(run().status, ZLV_STAT_OPTIMAL);
    const std::string &t = results.text;
    EXPECT_NE(t.find(c.limit_line), std::string::npos);
    // Comparing the search result with the flag also checks that the line is absent where it is
    // not expected.
    EXPECT_EQ(t.find("Efficiency ratio is ") != std::string::npos, c.efficiency);
    EXPECT_EQ(t.find("Iteration 1 did ") != std::string::npos, c.per_iteration);
    EXPECT_NE(t.find(" Primal safe is "), std::string::npos);
    EXPECT_NE(t.find(" Itn      Primal Obj"), std::string::npos);
  }
}

TEST_F(IterateFixture, DiagonalQpTakesEqualSteps) {
  quiet();
  std::mt19937 rng(7);
  const DenseLp p = random_solvable_lp(rng, 3, 6, "LGE", {kLower, kBoxed, kZeroLower});
  ASSERT_NE(build(p), nullptr);
  const int n = object->problem->cols;
  // The quadratic term is added after the build, straight to the object's problem. The LP optimum
  // no longer applies, so the test compares no objective value.
  object->problem->qdiag = mem_alloc_n<double>(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) object->problem->qdiag[j] = 1.0;
  const RunResult r = run();
  EXPECT_EQ(r.status, ZLV_STAT_OPTIMAL);
  // With a quadratic term x enters the dual residual too, so unequal primal and dual steps would
  // spoil its reduction. Both come from one value, hence the exact comparison.
  EXPECT_EQ(object->state->final_primal_step, object->state->final_dual_step);
  EXPECT_EQ(object->state->indicators_ready, 0);
}

TEST_F(IterateFixture, FactorisationErrorEndsTheRun) {
  quiet();
  std::mt19937 rng(9);
  ASSERT_NE(build(random_solvable_lp(rng, 3, 5, "LG", kAllKinds)), nullptr);
  // Set after build, which would clear it. The error code must come back unchanged as the status
  // of the run.
  dense_factor_double().fail_with = ZLV_ERR_NO_MEMORY;
  EXPECT_EQ(run().status, ZLV_ERR_NO_MEMORY);
}

// The centering target against the complementarity predicted after the
// predictor's steps, computed here pair by pair: one column at [0, inf),
// one at [1, 4] (a lower and an upper pair), an 'L' and a 'G' row, so
// P = 5 pairs.
TEST_F(IterateFixture, CenteringTargetFollowsThePredictedComplementarity) {
  const DenseLp p = dense_model({{1, 2}, {1, -1}}, "LG", {6, 0}, {1, 1}, {0, 1}, {kInfBound, 4});
  ASSERT_NE(build(p), nullptr);
  BarrierPoint *pt = object->point;
  BarrierIterState *st = object->state;
  // Entries 0 and 1 are the columns, 2 and 3 the row slacks. Column 1 at 2.5 lies 1.5 above its
  // lower bound 1 and 1.5 below its upper bound 4, which is the s set below.
  const double x[] = {2, 2.5, 1.5, 0.7}, z[] = {0.5, 0.8, 1.1, 0.9};
  const double dx[] = {-1, 0.5, -0.5, 0.2}, dz[] = {0.1, -0.3, -0.2, 0.05};
  std::copy(x, x + 4, pt->x);
  std::copy(z, z + 4, pt->z);
  std::copy(dx, dx + 4, st->dx);
  std::copy(dz, dz + 4, st->dz);
  pt->s[1] = 1.5;
  pt->w[1] = 0.4;
  st->ds[1] = -0.5;
  st->dw[1] = 0.1;
  st->tau_step = 0.0;
  const int pairs = 5;
  // (x' + ap dx)(z + ad dz) over the pairs: the lower distances 2 and 1.5,
  // the upper pair (s, w), the two row slacks.
  auto predicted = [&](double ap, double ad) {
    // For steps 0.5 and 0.8 the five products are 0.87, 0.98, 0.6, 1.175 and 0.752, together
    // 4.377.
    const double lower[] = {2.0, 1.5};
    double f = 0.0;
    for (int j = 0; j < 2; ++j) f += (lower[j] + ap * dx[j]) * (z[j] + ad * dz[j]);
    f += (1.5 - 0.5 * ap) * (0.4 + 0.1 * ad);
    for (int k = 2; k < 4; ++k) f += (x[k] + ap * dx[k]) * (z[k] + ad * dz[k]);
    return f;
  };
  // This is g (f/g)³ / P. With g = 12 and f = 4.377 the ratio is about 0.365 and the target about
  // 0.116.
  auto cubic = [&](double g, double ap, double ad) {
    const double f = predicted(ap, ad);
    return (f / g) * (f / g) * f / pairs;
  };
  // g is given freely rather than summed from the point, to reach each branch: 12 / 5 = 2.4 is
  // above 1, 2 / 5 = 0.4 below. The short-step target g / P² is then 2 / 25 = 0.08, and in the
  // last case one short step of the two is enough for it.
  struct Case {
    const char *what;
    double g, ap, ad;
    bool flags;
    double mu;
  } cases[] = {
      {"average complementarity of 1 or more", 12.0, 0.5, 0.8, false, cubic(12.0, 0.5, 0.8)},
      {"below 1 with short steps", 2.0, 0.5, 0.8, false, 2.0 / (pairs * pairs)},
      {"below 1 with full steps", 2.0, 1.0, 1.0, false, cubic(2.0, 1.0, 1.0)},
      {"feasible with full steps", 2.0, 1.0, 1.0, true, 0.0},
      {"feasible with short steps", 2.0, 0.5, 1.0, true, 2.0 / (pairs * pairs)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    st->primal_feasible = st->dual_feasible = c.flags ? 1 : 0;
    EXPECT_NEAR(centering_target(object, c.g, pairs, c.ap, c.ad), c.mu, 1e-14 * (1.0 + c.mu));
  }
  EXPECT_EQ(centering_target(object, 2.0, 0, 0.5, 0.8), 0.0);  // no pairs
  // Homogeneous: tau kappa joins the pairs (tau stays 1 with dtau 0), and
  // sigma is r² for r = f/g up to 0.1, r³ above.
  st->variant = 1;
  pt->tau = 1.0;
  pt->kappa = 0.5;
  // Kappa goes to 0.5 - 0.8 * 0.2 = 0.34 while tau stays at 1, so the extra pair adds 0.34 to the
  // predicted sum, making it 4.717.
  st->kappa_step = -0.2;
  st->dual_kappa_step = 0.8;
  st->primal_tau_step = 0.5;
  // One value for each power: g = 1000 gives r of about 0.0047 and the square, g = 12 gives about
  // 0.393 and the cube. The latter makes the target about 12 * 0.0607 / 6 = 0.121.
  for (double g : {1000.0, 12.0}) {
    SCOPED_TRACE(g);
    const double r = (predicted(0.5, 0.8) + 1.0 * (0.5 - 0.8 * 0.2)) / g;
    const double sigma = r * r <= 0.01 ? r * r : r * r * r;
    EXPECT_NEAR(centering_target(object, g, pairs, 0.5, 0.8), g * sigma / (pairs + 1), 1e-14 * g);
  }
}

}  // namespace
