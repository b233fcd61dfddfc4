// Stall control (window sizes, the triggers of stall_check, the rate test,
// the reaction with and without a perturbation in force) and the tolerance
// memory kept in the problem data across runs.
#include <gtest/gtest.h>

#include <cmath>

#include "perturb_fixture.h"

namespace {

TEST(StallRecordTest, WindowAndPeriodBySizeAndMethod) {
  struct Case {
    int method;
    int rows;
    int cols;  // structural and range columns
    int param;
    int window;
    int period;
  };
  const Case cases[] = {
      {kMethodPrimal, 12000, 5, 0, 900, 2000},
      {kMethodPrimal, 999, 5, 0, 400, 501},
      {kMethodPrimal, 7500, 5, 0, 700, 1000},
      {kMethodPrimal, 40000, 5, 0, 2600, 2000},
      {kMethodPrimal, 100000, 5, 0, 2600, 20000},
      {kMethodDual, 10, 800, 0, 50, 501},
      {kMethodDual, 60000, 1000, 0, 100, 10000},
      {7, 10, 999, 0, 50, 501},        // the dual kind sizes by columns
      {8, 2000, 5, 0, 100, 501},       // other kinds size by rows
      {kMethodPrimal, 10, 5, 77, 77, 501},
  };
  EnvFixture fx;
  for (const Case &c : cases) {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PERTURB_LIMIT, c.param), 0);
    ProblemData data{};
    data.nrows = c.rows;
    data.ncols_rng = c.cols;
    Solution sol{};
    sol.method = c.method;
    Problem lp{};
    lp.data = &data;
    lp.solution = &sol;
    StallRecord rec{};
    rec.tightened = rec.restore_count = 5;
    stall_record_init(&rec, fx.env, &lp);
    EXPECT_EQ(rec.window, c.window) << c.method << " " << c.rows << " " << c.cols;
    EXPECT_EQ(rec.check_period, c.period) << c.rows;
    EXPECT_EQ(rec.rate, 1e-6);
    EXPECT_EQ(rec.tightened, 0);
    EXPECT_EQ(rec.restore_count, 0);
  }
}

struct StallTest : SimplexFixture {
  StallRecord &rec = ds.stall;

  // The dual run at iteration t, its window passed, nothing measured since
  // t, and the reference equal to the current progress objective.
  void stalled_dual(int t) {
    run_dual();
    stall_record_init(&rec, env(), lp);
    rec.phase = ds.phase;
    rec.record_iter = 0;
    rec.measure_iter = t;
    sol()->itcnt = t;
    rec.ref_objective = stall_objective(lp);
  }
};

TEST_F(StallTest, ProgressSignsRestartTheWindow) {
  run_dual();
  stall_record_init(&rec, env(), lp);
  sol()->itcnt = 10;
  sol()->objval = 3.0;
  EXPECT_EQ(stall_check(&rec, env(), lp, 0), 0);  // phase changed: snapshot
  EXPECT_EQ(rec.phase, 2);
  EXPECT_EQ(rec.record_iter, 10);
  EXPECT_EQ(rec.ref_objective, 3.0 + 1e-10);

  struct Step {
    const char *what;
    int superbasics_before;
    int entering, position, leaving;
    int t;
    int record_iter;
  };
  const Step steps[] = {
      {"superbasic count fell", 2, -1, -1, -1, 200, 200},
      {"artificial left", 0, 0, 1, 8, 400, 400},
      {"free column entered", 0, 2, 1, 0, 600, 600},
      {"bounded column entered", 0, 0, 1, 4, 640, 600},  // within the window
  };
  for (const Step &s : steps) {
    rec.superbasic_count = s.superbasics_before;
    st()->after_rowvec_a = s.entering;
    st()->after_rowvec_b = s.position;
    st()->after_rowvec_c = s.leaving;
    sol()->itcnt = s.t;
    EXPECT_EQ(stall_check(&rec, env(), lp, 0), 0) << s.what;
    EXPECT_EQ(rec.record_iter, s.record_iter) << s.what;
    EXPECT_EQ(rec.superbasic_count, 0) << s.what;
  }
  EXPECT_EQ(ds.perturb.active, 0);
}

TEST_F(StallTest, StalledRunPerturbsAndRaisesObjectiveLimit) {
  sol()->objval = 10.0;
  stalled_dual(151);
  st()->objlim = 10.0;
  stall_check(&rec, env(), lp, 0);
  EXPECT_EQ(ds.perturb.active, 1);
  EXPECT_EQ(ds.perturb.count, 1);
  EXPECT_DOUBLE_EQ(st()->objlim, 10.1);
  EXPECT_EQ(rec.window, 50);  // a first perturbation keeps the window
}

TEST_F(StallTest, RepeatedSmallPerturbationsDoubleTheWindow) {
  stalled_dual(60);
  const int expected[] = {50, 100, 200};
  for (int k = 0; k < 3; ++k) {
    ds.perturb.active = 0;  // removed in between
    const int t = rec.record_iter + rec.window + 1;
    sol()->itcnt = t;
    rec.measure_iter = t;
    rec.phase = ds.phase;
    rec.ref_objective = stall_objective(lp);
    stall_check(&rec, env(), lp, 0);
    EXPECT_EQ(ds.perturb.count, k + 1);
    EXPECT_EQ(rec.window, expected[k]) << k;
  }
  EXPECT_NE(results.text.find("Reperturbation started.\n"), std::string::npos);
}

TEST_F(StallTest, RateTestCountsImprovementBeyondTenTimesRate) {
  struct Case {
    bool dual;
    int phase;
    int sense;
    double reference;
    double objval;
    int span;  // iterations since the last measurement
    int progress;
  };
  // rate 1e-3: over 100 iterations the margin is 1.0.
  const Case cases[] = {
      {true, 2, 1, 10.0, 11.5, 100, 1},  {true, 2, 1, 10.0, 9.9, 0, 0},
      {true, 2, -1, 10.0, -11.5, 100, 1}, {false, 2, 1, 10.0, 8.5, 100, 1},
      {false, 2, 1, 10.0, 10.5, 0, 0},   {true, 1, 1, 5.0, 3.5, 100, 1},
      {true, 1, 1, 5.0, 5.5, 0, 0},
  };
  for (const Case &c : cases) {
    run_only(c.dual);
    ds.phase = ps.phase = c.phase;
    d()->objsen = c.sense;
    rec.rate = 1e-3;
    rec.ref_objective = c.reference;
    rec.record_iter = 0;
    sol()->itcnt = 1000;
    rec.measure_iter = 1000 - c.span;
    sol()->objval = c.objval;
    EXPECT_EQ(stall_rate_progress(&rec, lp), c.progress) << c.dual << c.phase << c.objval;
    EXPECT_EQ(rec.record_iter, c.progress ? 1000 : 0);
    if (c.progress) {
      EXPECT_EQ(rec.ref_objective, stall_objective(lp));
    }
  }

  // Through stall_check: the window has passed, but the run improves fast
  // enough, so it never perturbs.
  ds.phase = 2;
  stalled_dual(1000);
  rec.measure_iter = 900;
  rec.rate = 1e-3;
  rec.ref_objective = 10.0;
  sol()->objval = 11.5;
  EXPECT_EQ(stall_check(&rec, env(), lp, 0), 0);
  EXPECT_EQ(ds.perturb.active, 0);
  EXPECT_EQ(rec.record_iter, 1000);
}

TEST_F(StallTest, PerturbedPhase2FollowsNoiseAndShifts) {
  stalled_dual(600);
  ASSERT_EQ(lp->lu, nullptr);  // no factor: the residual raise leaves the tolerance
  ds.perturb.active = 1;
  sol()->dj[0] = -5e-6;

  rec.record_iter = 200;  // still within the check period
  EXPECT_EQ(stall_check(&rec, env(), lp, 0), 0);
  EXPECT_EQ(rec.tightened, 0);
  EXPECT_EQ(ds.perturb.shift_count, 0);

  rec.record_iter = 0;
  EXPECT_EQ(stall_check(&rec, env(), lp, 0), 0);
  EXPECT_EQ(rec.tightened, 1);
  EXPECT_DOUBLE_EQ(ds.feas_tol, 2e-6);  // did not grow: loosened
  EXPECT_DOUBLE_EQ(ds.phase1_tol, 3.1545741324921134e-7);
  EXPECT_EQ(ds.perturb.shift_count, 1);
  EXPECT_EQ(sol()->dj[0], 0.0);
  EXPECT_EQ(rec.record_iter, 600);
  EXPECT_EQ(ds.perturb.count, 0);  // no new perturbation
}

TEST_F(StallTest, PerturbedPhase1DependsOnRestoreCount) {
  struct Case {
    int restore_count;
    int tightened;
    double opt_tol;
    double phase1_tol;
    double phase1_feas_tol;
  };
  const Case cases[] = {
      {0, 1, 2e-6, 2e-6, 1e-7},
      {2, 0, 1e-6, 3.1545741324921134e-7, 2e-7},
  };
  for (const Case &c : cases) {
    stalled_dual(600);
    ds.phase = 1;
    rec.phase = 1;
    rec.ref_objective = stall_objective(lp);
    ds.perturb.active = 1;
    ds.opt_tol = ds.phase1_tol = 1e-6;
    ds.phase1_feas_tol = 1e-7;
    rec.restore_count = c.restore_count;
    EXPECT_EQ(stall_check(&rec, env(), lp, 0), 0);
    EXPECT_EQ(rec.tightened, c.tightened) << c.restore_count;
    EXPECT_DOUBLE_EQ(ds.opt_tol, c.opt_tol) << c.restore_count;
    EXPECT_DOUBLE_EQ(ds.phase1_tol, c.phase1_tol) << c.restore_count;
    EXPECT_DOUBLE_EQ(ds.phase1_feas_tol, c.phase1_feas_tol) << c.restore_count;
  }
}

// ---- Tolerance memory ----------------------------------------------------------------

TEST_F(StallTest, ToleranceMemoryShrinksAfterLongRuns) {
  struct Case {
    bool primal;
    int mark;
    int iterations;
    double before;
    double after;
  };
  const Case cases[] = {
      {false, 150, 1600, 1e-6, 1e-8},  // ratio about 10.6
      {false, 100, 5100, 1e-6, 1e-9},  // ratio 50.5
      {true, 100, 1000, 1e-6, 1e-7},   // ratio 9.9, the primal value
      {false, 150, 1600, 5e-8, 1e-9},  // never below 1e-9
      {false, 99, 10000, 1e-6, 1e-6},  // mark below 100
      {false, 150, 199, 1e-6, 1e-6},   // run below 200 iterations
      {false, 100, 200, 1e-6, 1e-6},   // ratio below 2
  };
  for (const Case &c : cases) {
    run_only(!c.primal);
    d()->tol_adapt = 1;
    d()->tol_dual = d()->tol_primal = c.before;
    sol()->itcnt = c.iterations;
    tol_adapt_after_run(c.mark, env(), lp);
    const double changed = c.primal ? d()->tol_primal : d()->tol_dual;
    const double other = c.primal ? d()->tol_dual : d()->tol_primal;
    EXPECT_DOUBLE_EQ(changed, c.after) << c.mark << " " << c.iterations;
    EXPECT_EQ(other, c.before);
  }

  // A reset request drops the adapted values and stops adaptation.
  d()->tol_dual = 1e-8;
  st()->tol_reset_request = 1;
  sol()->itcnt = 1600;
  tol_adapt_after_run(150, env(), lp);
  EXPECT_EQ(d()->tol_adapt, 0);
  EXPECT_EQ(d()->tol_dual, 1e-6);
  EXPECT_EQ(d()->tol_primal, 1e-6);
}

TEST_F(StallTest, ChangedParameterDiscardsAdaptation) {
  run_dual();
  int mark = 5;
  tol_sync_params(&mark, env(), lp);
  EXPECT_EQ(mark, -1);
  tol_mark_iteration(&mark, 150);
  tol_mark_iteration(&mark, 400);  // only the first end test counts
  EXPECT_EQ(mark, 150);
  sol()->itcnt = 1600;
  tol_adapt_after_run(mark, env(), lp);
  EXPECT_DOUBLE_EQ(d()->tol_dual, 1e-8);

  tol_sync_params(&mark, env(), lp);  // parameter unchanged: kept
  EXPECT_DOUBLE_EQ(d()->tol_dual, 1e-8);

  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_ADAPTIVE_DUAL_TOL, 1e-5), 0);
  tol_sync_params(&mark, env(), lp);
  EXPECT_EQ(d()->tol_dual, 1e-5);
  EXPECT_EQ(d()->tol_dual_ref, 1e-5);
  EXPECT_EQ(d()->tol_primal, 1e-6);
}

}  // namespace
