// Perturbation and shifting of the simplex working data: magnitudes, the
// random draw order, lazy perturbation, cost and bound shifts, and removal
// back to the exact problem data.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "env/sparsebuf.h"
#include "perturb_fixture.h"
#include "simplex/common/pricing.h"

namespace {

using PerturbTest = SimplexFixture;

// ---- Perturbation and removal ------------------------------------------------------

TEST_F(PerturbTest, DualPerturbationFollowsDrawOrderAndRemovalRestoresCosts) {
  run_dual();
  // The offset starts away from zero, so the test can tell that the perturbation adds to it and
  // that removal lands on exactly 7.25 again.
  st()->fixed_offset = 7.25;
  ds.perturb.saved_offset = 7.25;
  sol()->valid = 1;
  // Seeding again before the replay makes the k-th draw equal in both runs, but only if the replay
  // makes the same number of calls in the same order. Leaving out the unused draw for column 2
  // would give a6 the wrong number.
  env_set_random_seed(env(), 12345);
  dual_perturb(&ds.perturb, env(), lp);

  // Replay: nonbasic, non-fixed problem columns in index order (the free
  // column draws but keeps its cost), then the nonbasic slacks.
  env_set_random_seed(env(), 12345);
  const double delta = 1e-6;
  const double a0 = random_uniform(env()) * delta;
  const double a1 = random_uniform(env()) * delta;
  random_uniform(env());  // column 2, free
  const double a6 = random_uniform(env()) * delta;
  EXPECT_EQ(dcost[0], 1.0 + a0);
  EXPECT_EQ(dcost[1], -2.0 - a1);
  EXPECT_EQ(dcost[2], 3.0);
  EXPECT_EQ(dcost[3], 0.5);  // fixed
  EXPECT_EQ(dcost[4], 4.0);  // basic
  EXPECT_EQ(dcost[5], 0.0);  // basic range column
  EXPECT_EQ(dcost[6], a6);
  EXPECT_EQ(dcost[7], 0.0);  // basic slack
  // The offset cancels what the cost change does to the objective at the current point: column 1
  // stands at 5 and its cost falls by a1, so 5 * a1 is added. The terms are summed in column order
  // because the comparison below is exact and would notice a different rounding.
  double sum = 0.0;
  sum -= a0 * 0.0;
  sum += a1 * 5.0;
  EXPECT_EQ(st()->fixed_offset, 7.25 + sum);
  EXPECT_EQ(ds.perturb.active, 1);
  EXPECT_EQ(ds.perturb.count, 1);
  EXPECT_EQ(ds.perturb.shift_limit, kSplxNone);
  EXPECT_EQ(sol()->valid, 0);  // duals are recomputed from the perturbed costs
  EXPECT_EQ(results.text, "Perturbation started.\n");

  // These fields get values that differ from what removal must leave, so each reset is visible. A
  // shift count of 4 next to an active perturbation also shows that the perturbation decides the
  // message and the tolerances, not the count.
  ds.perturb.shift_count = 4;
  st()->phase_count_a = 9;
  ds.refresh_request = 0;
  const double tol_before = ds.phase1_tol;
  dual_remove_perturbation(&ds.perturb, env(), lp);
  for (int j = 0; j < d()->ncols_rng; ++j) EXPECT_EQ(dcost[j], d()->obj[j]) << j;
  EXPECT_EQ(dcost[6], 0.0);
  EXPECT_EQ(dcost[7], 0.0);
  EXPECT_EQ(st()->fixed_offset, 7.25);
  EXPECT_EQ(ds.perturb.active, 0);
  EXPECT_EQ(ds.perturb.shift_count, 0);
  EXPECT_EQ(ds.refresh_hold, 0);
  EXPECT_EQ(ds.refresh_request, kSplxNone);
  EXPECT_EQ(st()->phase_count_a, 0);
  EXPECT_EQ(ds.phase1_tol, tol_before);  // a removed perturbation leaves the tolerances
  EXPECT_EQ(results.text, "Perturbation started.\nRemoving perturbation.\n");
}

TEST_F(PerturbTest, DualPerturbationOfAMaximizationMovesCostsTheOtherWay) {
  run_dual();
  d()->objsen = -1;
  env_set_random_seed(env(), 7);
  dual_perturb(&ds.perturb, env(), lp);
  env_set_random_seed(env(), 7);
  const double a0 = random_uniform(env()) * -1e-6;
  // Column 0 is at its lower bound, where minimization raises the cost. The sign of objsen carries
  // into the step, so here the cost falls; the second check also fails if the cost did not move at
  // all.
  EXPECT_EQ(dcost[0], 1.0 + a0);
  EXPECT_LT(dcost[0], 1.0);
}

TEST_F(PerturbTest, RepeatedPerturbationShrinksMagnitude) {
  struct Case {
    double constant;
    double magnitudes[3];
  };
  // Starting from 1e-6, each repeat divides the magnitude by ten. Starting from 1e-3, the second
  // perturbation drops straight to 1e-6 and only the third divides by ten, giving 1e-7.
  const Case cases[] = {{1e-6, {1e-6, 1e-7, 1e-8}}, {1e-3, {1e-3, 1e-6, 1e-7}}};
  run_primal();
  for (const Case &c : cases) {
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_PERTURB_CONSTANT, c.constant), 0);
    // A fresh record restarts the count at 0; otherwise the second constant would be treated as a
    // fourth perturbation.
    perturb_record_init(&ps.perturb, env());
    for (int k = 0; k < 3; ++k) {
      primal_perturb(&ps.perturb, env(), lp);
      EXPECT_DOUBLE_EQ(ps.perturb.magnitude, c.magnitudes[k]) << c.constant << " #" << k;
      EXPECT_EQ(ps.perturb.count, k + 1);
    }
  }
  // Nothing is removed between the calls, so the second call of a case reports a reperturbation.
  // The text holds the messages of six calls, hence a search and not an equality.
  EXPECT_NE(results.text.find("Perturbation started.\nReperturbation started.\n"),
            std::string::npos);
}

TEST_F(PerturbTest, DualPerturbationLowersWorkingToleranceBelowMagnitude) {
  struct Case {
    int phase;
    double objval;
    double tol;
    double expected;
  };
  const Case cases[] = {
      {2, 0.0, 1e-6, 1e-9},   // phase 2 at a zero objective: divisor 1000
      {2, 0.5, 1e-6, 1e-8},   // divisor 100
      {1, 0.0, 1e-6, 1e-8},   // phase 1 always 100
      {2, 0.0, 1e-10, 1e-10}, // already below magnitude / 1000
  };
  run_dual();
  for (const Case &c : cases) {
    // A fresh record keeps each case a first perturbation of magnitude 1e-6. The expected
    // tolerance is the smaller of the old one and magnitude / divisor, for example 1e-6 / 100 =
    // 1e-8, and a shrunken repeat would change it.
    perturb_record_init(&ds.perturb, env());
    ds.phase = c.phase;
    sol()->objval = c.objval;
    ds.phase1_tol = ds.phase1_entry_tol = c.tol;
    dual_perturb(&ds.perturb, env(), lp);
    EXPECT_DOUBLE_EQ(ds.phase1_tol, c.expected) << c.phase << " " << c.objval;
    EXPECT_DOUBLE_EQ(ds.phase1_entry_tol, c.expected);
  }
}

TEST_F(PerturbTest, PrimalPerturbationWidensBasicBoundsAndRemovalRestoresThem) {
  run_primal();
  env_set_random_seed(env(), 99);
  primal_perturb(&ps.perturb, env(), lp);
  env_set_random_seed(env(), 99);
  const double delta = 1e-6;
  // Problem columns draw first, lower bound before upper, and the slack draws last with a single
  // number. Going by basis position (4, 7, 5) would hand the third draw to the slack. Initializers
  // in one declaration run left to right, so the replay order is well defined.
  const double u4l = random_uniform(env()), u4u = random_uniform(env());
  const double u5l = random_uniform(env()), u5u = random_uniform(env());
  const double u7 = random_uniform(env());
  EXPECT_EQ(plb[4], 2.0 - u4l * delta);
  EXPECT_EQ(pub[4], 8.0 + u4u * delta);
  EXPECT_EQ(plb[5], 0.0 - u5l * delta);
  EXPECT_EQ(pub[5], 3.0 + u5u * delta);
  EXPECT_EQ(d()->lbkind[5], kBoundFinite);  // was zero
  // The working bound arrays cover only columns 0 to 5, so a slack is relaxed through its row's
  // right-hand side. With coefficient -1 the 'G' row's value goes down, which lets the row
  // activity fall a little lower.
  EXPECT_EQ(prhs[1], 1.0 + u7 * -1.0 * delta);  // basic 'G' slack
  EXPECT_EQ(plb[0], 0.0);                        // nonbasic columns keep theirs
  EXPECT_EQ(prhs[0], 4.0);
  EXPECT_EQ(ps.class_tol, 1e-8);  // magnitude below 100 x tolerance
  EXPECT_EQ(ps.base_class_tol, 1e-8);

  // Both fields are set to values that removal has to change: a pending resume is cancelled and
  // the reduced costs are marked for recomputation.
  ps.resume = 3;
  ps.dj_stale = 0;
  primal_remove_perturbation(&ps.perturb, env(), lp);
  for (int j = 0; j < d()->ncols_rng; ++j) {
    EXPECT_EQ(plb[j], d()->lb[j]) << j;
    EXPECT_EQ(pub[j], d()->ub[j]) << j;
  }
  for (int i = 0; i < d()->nrows; ++i) EXPECT_EQ(prhs[i], d()->rhs[i]) << i;
  // The class has to follow the value: with the lower bound back at exactly 0, column 5 must be
  // kBoundZero again, while the free column stays infinite.
  EXPECT_EQ(d()->lbkind[5], kBoundZero);
  EXPECT_EQ(d()->lbkind[2], kBoundInfinite);
  EXPECT_EQ(ps.perturb.active, 0);
  EXPECT_EQ(ps.resume, 0);
  EXPECT_EQ(ps.dj_stale, kSplxNone);
  EXPECT_EQ(ps.class_tol, 1e-8);  // only a shift removal tightens
  EXPECT_EQ(results.text, "Perturbation started.\nRemoving perturbation.\n");
}

// ---- Lazy perturbation -----------------------------------------------------------------

TEST_F(PerturbTest, LazyDualPerturbationTouchesOnlyUnperturbedColumns) {
  run_dual();
  dual_perturb_column(&ds.perturb, env(), lp, 0);  // not active: nothing
  EXPECT_EQ(dcost[0], 1.0);

  // Setting the record by hand stands for a running perturbation that has not reached these
  // columns: their working costs still equal the problem's, which is the state the lazy call acts
  // on.
  ds.perturb.active = 1;
  ds.perturb.magnitude = 1e-3;
  st()->fixed_offset = 0.0;
  env_set_random_seed(env(), 5);
  for (int j : {0, 1, 2, 6}) dual_perturb_column(&ds.perturb, env(), lp, j);
  env_set_random_seed(env(), 5);
  const double a0 = random_uniform(env()) * 1e-3, a1 = random_uniform(env()) * 1e-3;
  const double a2 = random_uniform(env()) * 1e-3, a6 = random_uniform(env()) * 1e-3;
  EXPECT_EQ(dcost[0], 1.0 + a0);
  EXPECT_EQ(dcost[1], -2.0 - a1);
  // Here the free column's cost does move, unlike in the full perturbation, which draws for it and
  // leaves it at 3.
  EXPECT_EQ(dcost[2], 3.0 + a2);
  EXPECT_EQ(dcost[6], a6);
  EXPECT_EQ(sol()->dj[0], a0);
  // The cost of column 1 fell by a1, yet its dj rises by a1: at an upper bound dj is held with its
  // sign turned, so a negative dj means dual infeasible at either bound.
  EXPECT_EQ(sol()->dj[1], a1);
  // Column 1 sits at its upper bound 5; the free column's infinite bound
  // adds nothing to the offset.
  EXPECT_DOUBLE_EQ(st()->fixed_offset, a1 * 5.0);

  // A second visit finds the costs already perturbed.
  dual_perturb_column(&ds.perturb, env(), lp, 0);
  dual_perturb_column(&ds.perturb, env(), lp, 6);
  EXPECT_EQ(dcost[0], 1.0 + a0);
  EXPECT_EQ(dcost[6], a6);
  EXPECT_EQ(sol()->dj[0], a0);
}

TEST_F(PerturbTest, LazyPrimalPerturbationOfColumnAndSlack) {
  run_primal();
  ps.perturb.active = 1;
  ps.perturb.magnitude = 1e-4;
  // Index 2 differs from the slack's row 0, so the test fails if the right-hand side move is
  // carried to x_b by row number.
  st()->after_rowvec_b = 2;
  sol()->x_b[2] = 1.0;
  env_set_random_seed(env(), 11);
  primal_perturb_column(&ps.perturb, env(), lp, 0);
  primal_perturb_column(&ps.perturb, env(), lp, 6);
  primal_perturb_column(&ps.perturb, env(), lp, 0);  // already moved: nothing
  env_set_random_seed(env(), 11);
  // Column 0 is nonbasic, so the full primal perturbation would have left its bounds alone. The
  // lazy call uses two draws for a column and one for a slack.
  const double ul = random_uniform(env()), uu = random_uniform(env());
  const double us = random_uniform(env());
  EXPECT_EQ(plb[0], 0.0 - ul * 1e-4);
  EXPECT_EQ(pub[0], 4.0 + uu * 1e-4);
  EXPECT_EQ(d()->lbkind[0], kBoundFinite);
  EXPECT_EQ(prhs[0], 4.0 + us * 1e-4);
  EXPECT_EQ(sol()->x_b[2], 1.0 + std::fabs(us * 1e-4));
}

// ---- Dual shifts ------------------------------------------------------------------------

TEST_F(PerturbTest, DualShiftOfOneColumn) {
  struct Case {
    const char *what;
    int column;
    int status;
    int phase;
    double dj;
    int shifted;
    double dj_after;
    double cost_change;
    double offset_change;
    double objval_change;
  };
  // A small violation at a bound is mirrored: -5e-6 becomes +5e-6, so the cost rises by 1e-5. A
  // larger one such as -1e-4 goes to zero. The offset changes by minus the cost change times the
  // variable's value: for column 1 at lower bound -1 that is -(1e-4 * -1) = 1e-4, and at upper
  // bound 5 it is -(-1e-4 * 5) = 5e-4. A shift of exactly 1000 is still accepted.
  const Case cases[] = {
      {"moderate at lower", 0, COL_AT_LOWER, 2, -5e-6, 1, 5e-6, 1e-5, 0.0, 0.0},
      {"strong at lower", 0, COL_AT_LOWER, 2, -1e-4, 1, 0.0, 1e-4, 0.0, 0.0},
      {"at a nonzero lower", 1, COL_AT_LOWER, 2, -1e-4, 1, 0.0, 1e-4, 1e-4, 0.0},
      {"at upper", 1, COL_AT_UPPER, 2, -1e-4, 1, 0.0, -1e-4, 5e-4, 0.0},
      {"free superbasic", 2, COL_FREE, 2, 3e-6, 1, 0.0, -3e-6, 6e-6, 0.0},
      {"phase 1 sum", 0, COL_AT_LOWER, 1, -5e-6, 1, 5e-6, 1e-5, 0.0, -5e-6},
      {"shift of 1000", 6, COL_AT_LOWER, 2, -1000.0, 1, 0.0, 1000.0, 0.0, 0.0},
      {"shift of 1000.5", 6, COL_AT_LOWER, 2, -1000.5, 0, -1000.5, 0.0, 0.0, 0.0},
  };
  run_dual();
  // The superbasic column 2 has no bound to take its value from, so the value 2 is stored here. It
  // yields the offset -(-3e-6 * 2) = 6e-6 in the free case.
  ASSERT_EQ(sbuf_set(&sol()->psb, 2, 2.0), 0);
  for (const Case &c : cases) {
    // Assigning the same size reuses the vector's storage, so ds.cost, taken from dcost.data() in
    // SetUp, stays valid. A reallocation here would leave it dangling.
    dcost.assign(dcost.size(), 0.0);
    for (int j = 0; j < d()->ncols_rng; ++j) dcost[j] = d()->obj[j];
    ds.phase = c.phase;
    ds.perturb.shift_count = 0;
    st()->fixed_offset = 0.0;
    sol()->objval = 1.0;
    sol()->cstat[c.column] = c.status;
    sol()->dj[c.column] = c.dj;
    const double cost_before = dcost[c.column];
    EXPECT_EQ(dual_shift_column(&ds.perturb, lp, c.column), c.shifted) << c.what;
    EXPECT_DOUBLE_EQ(sol()->dj[c.column], c.dj_after) << c.what;
    // Subtracting two costs near 1 leaves a rounding error around 1e-16, far more than a few units
    // in the last place of 1e-5, so an absolute tolerance is used.
    EXPECT_NEAR(dcost[c.column] - cost_before, c.cost_change, 1e-12) << c.what;
    EXPECT_DOUBLE_EQ(st()->fixed_offset, c.offset_change) << c.what;
    EXPECT_NEAR(sol()->objval - 1.0, c.objval_change, 1e-12) << c.what;
    // A refused dual shift is not counted, in contrast to the primal shift below.
    EXPECT_EQ(ds.perturb.shift_count, c.shifted) << c.what;
  }
}

TEST_F(PerturbTest, DualShiftSweepHonoursSwitchAndLimit) {
  struct Case {
    int enabled;
    int count;
    int limit;
    int shifts;
  };
  // The two shifts of the first case are columns 0 and 6. A count equal to the limit already stops
  // the sweep, as 3 of 3 shows.
  const Case cases[] = {{1, 0, kSplxNone, 2}, {0, 0, kSplxNone, 0}, {1, 3, 3, 0}};
  run_dual();
  for (const Case &c : cases) {
    for (int j = 0; j < d()->ncols_slk; ++j) sol()->dj[j] = 0.0;
    sol()->dj[0] = -5e-6;  // at lower, dual infeasible
    sol()->dj[1] = -5e-7;  // within the tolerance
    sol()->dj[6] = -1e-3;  // slack at lower
    sol()->dj[4] = -1.0;   // basic
    sol()->dj[2] = -1.0;   // free: not a bounded column
    ds.perturb.shift_enabled = c.enabled;
    ds.perturb.shift_count = c.count;
    ds.perturb.shift_limit = c.limit;
    dual_shift_sweep(&ds.perturb, lp);
    EXPECT_EQ(ds.perturb.shift_count - c.count, c.shifts);
    if (c.shifts) {
      // The sweep gives the same results as the single-column shift: -5e-6 is mirrored and -1e-3
      // is brought to zero.
      EXPECT_DOUBLE_EQ(sol()->dj[0], 5e-6);
      EXPECT_EQ(sol()->dj[6], 0.0);
      EXPECT_EQ(sol()->dj[1], -5e-7);
      EXPECT_EQ(sol()->dj[4], -1.0);
      EXPECT_EQ(sol()->dj[2], -1.0);
    } else {
      EXPECT_EQ(sol()->dj[0], -5e-6);
    }
  }
}

TEST_F(PerturbTest, RemovingShiftsOnlyTightensAndStopsShiftingAfterUnbounded) {
  run_dual();
  sol()->dj[0] = -1e-4;
  ASSERT_EQ(dual_shift_column(&ds.perturb, lp, 0), 1);
  // No perturbation is active, so a nonzero shift count is what leads to the shift-removal branch.
  // The count of 3 is reported in the message, and this branch divides the entry tolerance by ten,
  // from 1e-6 to 1e-7.
  ds.perturb.shift_count = 3;
  // The unbounded status is what makes removal switch further shifting off; the primal removal
  // test leaves it unset and shifting stays enabled.
  lp->solstat = ZLV_STAT_UNBOUNDED;
  dual_remove_perturbation(&ds.perturb, env(), lp);
  EXPECT_EQ(results.text, "Removing shift (3).\n");
  EXPECT_EQ(dcost[0], 1.0);
  EXPECT_DOUBLE_EQ(ds.phase1_entry_tol, 1e-7);
  EXPECT_EQ(ds.phase1_tol, ds.phase1_entry_tol);
  EXPECT_EQ(ds.perturb.shift_enabled, 0);

  // This dj would be shifted if the switch were on, so an unchanged value proves the sweep did
  // nothing. The zero count also confirms that removal cleared the 3.
  sol()->dj[0] = -1e-4;
  dual_shift_sweep(&ds.perturb, lp);
  EXPECT_EQ(ds.perturb.shift_count, 0);
  EXPECT_EQ(sol()->dj[0], -1e-4);
}

// ---- Primal shifts ----------------------------------------------------------------------

TEST_F(PerturbTest, PrimalShiftOfOneBasicVariable) {
  struct Case {
    const char *what;
    double x;
    int shifted;
    double lb_after;
    double ub_after;
  };
  // Position 0 holds column 4 with bounds [2, 8]; tolerance 1e-6.
  const Case cases[] = {
      {"above upper", 8.5, 1, 2.0, 8.5},
      {"slightly above", 8.0 + 1e-7, 1, 2.0, 8.0 + 1e-5},
      {"below lower", 1.5, 1, 1.5, 8.0},
      {"shift of 1000", 1008.0, 1, 2.0, 1008.0},
      {"shift of 1000.5", 1008.5, 0, 2.0, 8.0},
  };
  run_primal();
  for (const Case &c : cases) {
    // A bound lives twice, in the working array by column and in the basis copy by position. Both
    // are reset for each case because a shift has to move them together.
    plb[4] = sol()->lb_b[0] = 2.0;
    pub[4] = sol()->ub_b[0] = 8.0;
    sol()->x_b[0] = c.x;
    ps.perturb.shift_count = 0;
    EXPECT_EQ(primal_shift_basic(&ps.perturb, lp, 0), c.shifted) << c.what;
    EXPECT_EQ(ps.perturb.shift_count, 1) << c.what;  // counted even when refused
    EXPECT_DOUBLE_EQ(sol()->lb_b[0], c.lb_after) << c.what;
    EXPECT_DOUBLE_EQ(sol()->ub_b[0], c.ub_after) << c.what;
    EXPECT_DOUBLE_EQ(plb[4], c.lb_after) << c.what;
    EXPECT_DOUBLE_EQ(pub[4], c.ub_after) << c.what;
  }
  // SetUp left this class at kBoundZero, so the accepted upper shifts must have reclassified it.
  EXPECT_EQ(sol()->ubkind_b[0], kBoundFinite);
  EXPECT_EQ(d()->general, 1);

  // Position 1 holds the 'G' slack (coefficient -1) of row 1 at -2.
  sol()->x_b[1] = -2.0;
  sol()->lb_b[1] = 0.0;
  sol()->ub_b[1] = 1e20;
  EXPECT_EQ(primal_shift_basic(&ps.perturb, lp, 1), 1);
  EXPECT_EQ(sol()->x_b[1], 0.0);
  EXPECT_EQ(prhs[1], 1.0 - 2.0);
  EXPECT_EQ(st()->work[1], prhs[1]);  // general bounds: the run's copy follows
}

TEST_F(PerturbTest, PrimalShiftSweepTakesRowsBeyondTolerance) {
  run_primal();
  sol()->lb_b[0] = 2.0;
  sol()->ub_b[0] = 8.0;
  sol()->lbkind_b[0] = sol()->ubkind_b[0] = kBoundFinite;
  sol()->x_b[0] = 8.5;
  sol()->ub_b[1] = 1e20;
  sol()->ubkind_b[1] = kBoundInfinite;
  sol()->x_b[1] = 1e6;     // above an infinite upper bound: fine
  sol()->x_b[2] = -5e-7;   // within the tolerance of 0
  primal_shift_sweep(&ps.perturb, lp);
  EXPECT_EQ(ps.perturb.shift_count, 1);
  EXPECT_EQ(sol()->ub_b[0], 8.5);
  EXPECT_EQ(sol()->x_b[2], -5e-7);

  // The value lies 1 above the already shifted bound 8.5, so only the switch can keep the count at
  // 1.
  ps.perturb.shift_enabled = 0;
  sol()->x_b[0] = 9.5;
  primal_shift_sweep(&ps.perturb, lp);
  EXPECT_EQ(ps.perturb.shift_count, 1);
}

TEST_F(PerturbTest, SuperbasicShiftsMoveBoundsToValues) {
  run_primal();
  // The working lower bound is put above the problem's 0, so that moving it down to the value 0
  // also has to change its class to kBoundZero.
  plb[0] = 1.0;
  SparseBuffer *psb = &sol()->psb;
  ASSERT_EQ(sbuf_set(psb, 0, 0.0), 0);   // below working lower 1
  ASSERT_EQ(sbuf_set(psb, 2, 3.0), 0);   // free: stays
  ASSERT_EQ(sbuf_set(psb, 1, 6.0), 0);   // above upper 5
  ASSERT_EQ(sbuf_set(psb, 6, -1.5), 0);  // negative slack of row 0
  for (int j : {0, 1, 2, 6}) sol()->cstat[j] = COL_FREE;
  primal_shift_superbasics(&ps.perturb, lp);
  EXPECT_EQ(ps.perturb.shift_count, 3);
  ASSERT_EQ(psb->length, 1);
  EXPECT_EQ(psb->indices[0], 2);
  EXPECT_EQ(plb[0], 0.0);
  EXPECT_EQ(d()->lbkind[0], kBoundZero);
  EXPECT_EQ(sol()->cstat[0], COL_AT_LOWER);
  EXPECT_EQ(pub[1], 6.0);
  EXPECT_EQ(d()->ubkind[1], kBoundFinite);
  EXPECT_EQ(sol()->cstat[1], COL_AT_UPPER);
  // Row 0 is 'L' with right-hand side 4, so a slack of -1.5 means an activity of 5.5. Raising the
  // right-hand side to 5.5 lets the slack become nonbasic at 0.
  EXPECT_EQ(prhs[0], 4.0 + 1.5);
  EXPECT_EQ(sol()->cstat[6], COL_AT_LOWER);
  EXPECT_EQ(sol()->cstat[2], COL_FREE);
}

TEST_F(PerturbTest, PrimalShiftRemovalSettlesSuperbasicsAndFreeLists) {
  run_primal();
  SparseBuffer *psb = &sol()->psb;
  ASSERT_EQ(sbuf_set(psb, 0, -0.5), 0);  // below the restored lower bound 0
  ASSERT_EQ(sbuf_set(psb, 2, 1.0), 0);
  ASSERT_EQ(sbuf_set(psb, 6, -1.0), 0);
  for (int j : {0, 2, 6}) sol()->cstat[j] = COL_FREE;
  int free_list[] = {0, 2, 6};
  DevexPricingNorms devex{};
  devex.free_list = free_list;
  devex.free_count = 3;
  ps.devex = &devex;
  // With this bound the value -0.5 is feasible. Once removal restores 0 it is not, so column 0
  // must leave both the superbasic buffer and the free list and go to its lower bound.
  plb[0] = -0.5;  // a shifted working bound
  ps.perturb.shift_count = 2;

  primal_remove_perturbation(&ps.perturb, env(), lp);
  // The norms and the list are locals of this test while ps belongs to the fixture, so the pointer
  // is dropped before they go out of scope.
  ps.devex = nullptr;
  EXPECT_EQ(results.text, "Removing shift (2).\n");
  EXPECT_DOUBLE_EQ(ps.base_class_tol, 1e-7);
  EXPECT_EQ(ps.class_tol, ps.base_class_tol);
  EXPECT_EQ(plb[0], 0.0);
  EXPECT_EQ(sol()->cstat[0], COL_AT_LOWER);
  EXPECT_EQ(sol()->cstat[6], COL_AT_LOWER);
  ASSERT_EQ(psb->length, 1);
  EXPECT_EQ(psb->indices[0], 2);
  ASSERT_EQ(devex.free_count, 1);
  EXPECT_EQ(free_list[0], 2);
  EXPECT_EQ(ps.perturb.shift_enabled, 1);
}

// ---- End of a perturbation ---------------------------------------------------------------

TEST_F(PerturbTest, EndOfPerturbationSetsLimitAndRestoresTolerances) {
  struct Case {
    bool dual;
    int sense;
    int tightened;
    double base_tol;
    double objlim;
    double tol_after;
  };
  // The limit is held in minimization form. The dual takes the upper limit when minimizing (123)
  // and the negated lower one when maximizing (50); the primal takes the lower limit (-50) and the
  // negated upper one (-123). The loosening step doubles the tolerances, 4e-5 to 8e-5.
  const Case cases[] = {
      {true, 1, 1, 1e-6, 123.0, 1e-6},    // tightened: back to the parameters
      {true, -1, 0, 1e-6, 50.0, 4e-5},    // untouched
      {false, 1, 0, 5e-10, -50.0, 8e-5},  // base below 1e-9: loosened one step
      {false, -1, 1, 1e-6, -123.0, 1e-6},
  };
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OBJ_UPPER_LIMIT, 123.0), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OBJ_LOWER_LIMIT, -50.0), 0);
  for (const Case &c : cases) {
    run_only(c.dual);
    d()->objsen = c.sense;
    StallRecord stall{};
    stall.tightened = c.tightened;
    // The value 4e-5 differs from both the parameter value 1e-6 and the loosened 8e-5, so the
    // three outcomes cannot be confused.
    ds.opt_tol = ds.feas_tol = ps.opt_tol = ps.feas_tol = 4e-5;
    ds.phase1_entry_tol = ps.base_class_tol = c.base_tol;
    splx_end_perturbation(&stall, env(), lp);
    EXPECT_EQ(st()->objlim, c.objlim) << c.dual << c.sense;
    const double opt = c.dual ? ds.opt_tol : ps.opt_tol;
    const double feas = c.dual ? ds.feas_tol : ps.feas_tol;
    EXPECT_DOUBLE_EQ(opt, c.tol_after) << c.dual << c.sense;
    EXPECT_DOUBLE_EQ(feas, c.tol_after) << c.dual << c.sense;
    EXPECT_EQ(stall.tightened, 0);
    EXPECT_EQ(stall.restore_count, c.tightened);
  }
}

}  // namespace
