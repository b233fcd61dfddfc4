// The barrier solve on one problem, called directly: what it leaves on the
// problem after every kind of exit (rows in the caller's order, ranged rows
// 'R', bounds as given, the object kept or freed), the resumed run after an
// iteration limit, and the crossover indicators.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "barrier/barrier_records.h"
#include "dense_lp.h"
#include "env/env.h"
#include "env/run_options.h"
#include "ipm/barrier_solve.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Six rows over eight columns.  Row 0 meets every other row, so the
// fill-reducing order moves it last and the run really works on permuted
// rows; rows 3 and 5 are ranged; column 7 is free.
DenseLp arrow_model() {
  const double I = 1e20;
  return dense_model({{1, 1, 1, 1, 1, 1, 1, 0},
                      {0, 1, 0, 0, 0, 0, 0, 1},
                      {0, 0, 1, 1, 0, 0, 0, 0},
                      {0, 0, 0, 1, 1, 0, 0, 0},
                      {0, 0, 0, 0, 1, 1, 0, 0},
                      {0, 0, 0, 0, 0, 1, 1, 0}},
                     "LEGRLR", {20, 3, 1, 1, 5, 2}, {1, 1, 2, 1, 1, 1, 1, 0},
                     {0, 0, 0, 0, 0, 0, 0, -I}, {10, 10, 10, 10, 10, 10, 10, I},
                     {0, 0, 0, 3, 0, 4});
}

// Everything of the problem's data the solve may touch while it runs.
struct Snapshot {
  std::vector<int> matind;
  std::vector<double> matval, rhs, lb, ub;
  std::vector<int> lbkind, ubkind;
  std::string sense;

  explicit Snapshot(const Problem *lp) {
    const ProblemData *d = lp->data;
    for (int j = 0; j < d->ncols_rng; ++j) {
      for (int k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
        matind.push_back(d->matind[k]);
        matval.push_back(d->matval[k]);
      }
      lb.push_back(d->lb[j]);
      ub.push_back(d->ub[j]);
      lbkind.push_back(d->lbkind[j]);
      ubkind.push_back(d->ubkind[j]);
    }
    rhs.assign(d->rhs, d->rhs + d->nrows);
    sense.assign(d->sense, d->sense + d->nrows);
  }
  bool operator==(const Snapshot &) const = default;
};

struct SolveTest : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  std::vector<double> x, slack, dj, pi, colind, upind, rowind;
  double objective = 0.0;
  int iterations = 0, feasible = 0, ready = 0;

  void SetUp() override {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
    lp = dense_lp::load(fx.env, arrow_model());
    ASSERT_NE(lp, nullptr);
    const ProblemData *d = lp->data;
    for (auto *v : {&x, &dj, &colind, &upind}) v->assign(d->ncols_rng, 0.0);
    for (auto *v : {&slack, &pi, &rowind}) v->assign(d->nrows, 0.0);
  }
  void TearDown() override { ZLVfreeprob(fx.env, &lp); }

  // The solve's error code, or its solution status when it returns 0.
  int solve(bool indicators = false) {
    BarrierResult out{x.data(), slack.data(), dj.data(), pi.data(), &objective, &iterations,
                      &feasible};
    if (indicators) {
      out.column_indicators = colind.data();
      out.upper_indicators = upind.data();
      out.row_indicators = rowind.data();
    }
    const int error = barrier_object_solve({fx.env, lp, lp->barrier, 1e75}, &out);
    ready = out.indicators_ready;
    return error != 0 ? error : out.solstat;
  }
  double dual_simplex_optimum() {
    EXPECT_EQ(ZLVdualopt(fx.env, lp), 0);
    double value = 0.0;
    EXPECT_EQ(ZLVgetobjval(fx.env, lp, &value), 0);
    return value;
  }
};

TEST_F(SolveTest, OptimalRunFreesTheObjectAndLeavesTheProblemAsGiven) {
  const Snapshot before(lp);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_BAR_VAR_BOUND, 1e4), 0);
  EXPECT_EQ(solve(true), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(lp->barrier, nullptr);
  EXPECT_TRUE(Snapshot(lp) == before);
  EXPECT_EQ(feasible, 1);
  EXPECT_GT(iterations, 0);
  EXPECT_NEAR(objective, dual_simplex_optimum(), 1e-6);
  // Values in the caller's row order: each row holds with the slack the
  // barrier reports (ranged rows are equalities over their range column).
  const DenseLp p = arrow_model();
  for (int i = 0; i < p.m(); ++i) {
    double ax = 0.0;
    for (int j = 0; j < p.n(); ++j) ax += p.rows[i][j] * x[j];
    const char s = p.sense[i];
    const double signed_slack = s == 'L' ? slack[i] : (s == 'G' ? -slack[i] : 0.0);
    double range_part = 0.0;
    if (s == 'R') {
      const int r = i == 3 ? p.n() : p.n() + 1;  // range columns in row order
      range_part = -x[r];
    }
    EXPECT_NEAR(ax + signed_slack + range_part, p.rhs[i], 1e-6) << "row " << i;
  }
}

TEST_F(SolveTest, IterationLimitKeepsTheObjectAndASecondCallCountsOn) {
  const Snapshot before(lp);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_BAR_VAR_BOUND, 1e4), 0);
  // One iteration per call: the first two points of this model are still
  // infeasible, so both calls stop on the limit and keep the object.
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ITERATION_LIMIT, 1), 0);
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    EXPECT_EQ(solve(true), ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE);
    EXPECT_EQ(iterations, call) << "the limit applies anew to each call";
    ASSERT_NE(lp->barrier, nullptr);
    EXPECT_TRUE(Snapshot(lp) == before);
  }
  const RowPermutation *perm = lp->barrier->permutation;
  int moved = 0;
  for (int i = 0; i < lp->data->nrows; ++i) moved += perm->perm[i] != i;
  EXPECT_GT(moved, 0) << "the model should make the ordering move rows";

  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ITERATION_LIMIT, -1), 0);
  EXPECT_EQ(solve(), ZLV_STAT_OPTIMAL);
  EXPECT_GT(iterations, 2);
  EXPECT_EQ(lp->barrier, nullptr);
  EXPECT_TRUE(Snapshot(lp) == before);
  EXPECT_NEAR(objective, dual_simplex_optimum(), 1e-6);
}

TEST_F(SolveTest, FailuresLeaveTheProblemAsGivenAndFreeTheObject) {
  const Snapshot before(lp);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_BAR_VAR_BOUND, 1e4), 0);
  // The factor may not have any room: the symbolic factorization fails after
  // the rows were renumbered.
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_BAR_MEMORY_LIMIT, 0.0), 0);
  EXPECT_EQ(solve(true), ZLV_ERR_NO_MEMORY_BARRIER);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(lp->barrier, nullptr);
  EXPECT_TRUE(Snapshot(lp) == before);

}

// The orderings and factorizations stop once the run's time is up.  Before
// the first point there is none to give: status 8 and the unfinished object
// freed.  Inside the iteration (the deadline moved by the callback at the
// test of iteration 2) the run ends on the point just tested and keeps the
// object, and a later call in time goes on to the optimum.
int move_deadline_at_third_test(ZLVenv env, void *, int, void *handle) {
  if (++*static_cast<int *>(handle) == 3) {
    Environment *e = reinterpret_cast<Environment *>(env);
    run_deadline_set(e, elapsed_seconds(e) - 1.0);
  }
  return 0;
}

TEST_F(SolveTest, FactorizationsStopWhenTheRunsTimeIsUp) {
  const Snapshot before(lp);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_BAR_VAR_BOUND, 1e4), 0);
  Environment *env = reinterpret_cast<Environment *>(fx.env);
  {
    RunScope run(env);
    run_deadline_set(env, elapsed_seconds(env) - 1.0);
    EXPECT_EQ(solve(), ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE);
    EXPECT_EQ(iterations, 0);
    EXPECT_EQ(lp->barrier, nullptr);
    EXPECT_TRUE(Snapshot(lp) == before);
  }
  int tests = 0;
  ASSERT_EQ(ZLVsetlpcallbackfunc(fx.env, move_deadline_at_third_test, &tests), 0);
  {
    RunScope run(env);
    const int status = solve();
    EXPECT_TRUE(status == ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE ||
                status == ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE)
        << status;
    EXPECT_EQ(iterations, 2);
    EXPECT_NE(lp->barrier, nullptr);
    EXPECT_TRUE(Snapshot(lp) == before);
  }
  ASSERT_EQ(ZLVsetlpcallbackfunc(fx.env, nullptr, nullptr), 0);
  RunScope run(env);
  EXPECT_EQ(solve(), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(lp->barrier, nullptr);
  EXPECT_NEAR(objective, dual_simplex_optimum(), 1e-6);
}

TEST_F(SolveTest, IndicatorsOnlyForAStandardRunWithEveryArray) {
  EXPECT_EQ(solve(false), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(solve(true), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(ready, 1);
  // Rows 1 (an equality) and the ranged rows 3 and 5 carry no indicator;
  // columns 0..6 have a lower bound 0, the free column 7 none.
  for (int i : {1, 3, 5}) EXPECT_EQ(rowind[i], -1.0) << "row " << i;
  for (int i : {0, 2, 4}) EXPECT_GE(rowind[i], 0.0) << "row " << i;
  EXPECT_EQ(colind[7], -1.0);
  for (int j = 0; j < 7; ++j) {
    EXPECT_GE(colind[j], 0.0) << "column " << j;
    EXPECT_GE(upind[j], 0.0) << "column " << j;
    // At the optimum a column at its lower bound reads near 0, one away from
    // it near 1 (the step shrank its distance to the bound only a little).
    if (x[j] < 1e-6) {
      EXPECT_LT(colind[j], 0.5) << "column " << j;
    } else if (x[j] > 1e-2 && x[j] < 9.99) {
      EXPECT_GT(colind[j], 0.5) << "column " << j;
    }
  }

  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ALGORITHM, 1), 0);
  EXPECT_EQ(solve(true), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ready, 0) << "no indicators after a homogeneous run";
}

}  // namespace

namespace {

// The same through the public API on a netlib model: the second ZLVbaropt
// after an iteration limit counts on and ends at the optimum of a fresh run.
TEST(BarrierResume, SecondCallCountsOnToTheSameOptimum) {
  const std::string dir = shared_data_dir();
  if (dir.empty()) GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA to the data folder)";
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, "adlittle");
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, (dir + "/netlib/adlittle.mps.gz").c_str(), nullptr), 0);
  ASSERT_EQ(ZLVbaropt(fx.env, lp), 0);
  const int fresh_iterations = ZLVgetbaritcnt(fx.env, lp);
  double fresh = 0.0;
  ASSERT_EQ(ZLVgetobjval(fx.env, lp, &fresh), 0);

  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ITERATION_LIMIT, 4), 0);
  ASSERT_EQ(ZLVbaropt(fx.env, lp), 0);
  EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE);
  EXPECT_EQ(ZLVgetbaritcnt(fx.env, lp), 4);
  // Two more: a fresh run would stop at 2.
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ITERATION_LIMIT, 2), 0);
  ASSERT_EQ(ZLVbaropt(fx.env, lp), 0);
  EXPECT_EQ(ZLVgetbaritcnt(fx.env, lp), 6);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ITERATION_LIMIT, -1), 0);
  ASSERT_EQ(ZLVbaropt(fx.env, lp), 0);
  EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
  EXPECT_GT(ZLVgetbaritcnt(fx.env, lp), 6);
  EXPECT_LE(ZLVgetbaritcnt(fx.env, lp), fresh_iterations + 4);
  double resumed = 0.0;
  ASSERT_EQ(ZLVgetobjval(fx.env, lp, &resumed), 0);
  EXPECT_NEAR(resumed, fresh, 1e-6 * std::fabs(fresh));
  ZLVfreeprob(fx.env, &lp);
}

// afiro under iteration limits of 1 to 6, with presolve and without: the
// call runs that many iterations and counts them, its log ends at the limit.
// From 4 iterations on the point it stops at is feasible on both sides, and
// such a stop reads "feasible, not optimal": before, that status brought a
// second run with a fresh limit and no log, and the count doubled.
TEST(BarrierLimit, TheCallRunsAndCountsNoMoreThanItsLimit) {
  const std::string file = std::string(ZOLVA_TEST_DATA) + "/afiro.mps";
  for (int presolve : {0, 1}) {
    for (int limit = 1; limit <= 6; ++limit) {
      SCOPED_TRACE(testing::Message() << "presolve " << presolve << ", limit " << limit);
      EnvFixture fx;
      MessageCollector log;
      log.listen(fx.env, MessageCollector::kResults);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ITERATION_LIMIT, limit), 0);
      int status = 0;
      ZLVlp lp = ZLVcreateprob(fx.env, &status, "afiro");
      ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0);
      ASSERT_EQ(ZLVbaropt(fx.env, lp), 0);
      EXPECT_EQ(ZLVgetbaritcnt(fx.env, lp), limit);
      EXPECT_EQ(occurrences(log.text, "Barrier iteration limit exceeded"), 1) << log.text;
      const int stat = ZLVgetstat(fx.env, lp);
      EXPECT_TRUE(stat == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE ||
                  stat == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE ||
                  stat == ZLV_STAT_NONOPTIMAL_FEASIBLE)
          << stat;
      ZLVfreeprob(fx.env, &lp);
    }
  }
}

}  // namespace
