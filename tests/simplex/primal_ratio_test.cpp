// Primal ratio tests on hand-made basic solutions and entering columns: the
// empty column, the Harris choice and its sparsity score, bound shifting,
// acceptance, the leaving destination and the phase-1 break-point walk.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "env/error.h"
#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/primal/primal_state.h"
#include "simplex/common/ratio.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

constexpr double kTol = 1e-6;

// n structural columns, then slacks; m basis positions.  Every array is
// owned by the fixture; a primal state is attached for shifting.
struct PrimalRatioFixture : ::testing::Test {
  int n = 4, nslack = 4, m = 4;
  ProblemData d{};
  Solution sol{};
  SimplexState splx{};
  PrimalSimplexState ps{};
  Problem lp{};
  RatioTestWork *w = nullptr;

  std::vector<int> matcnt, lbkind_col, ubkind_col, head, lbkind, ubkind, idx;
  std::vector<double> col_lb, col_ub, x, l, u, cost, rhs, splx_work, alpha_values;
  WorkVector alpha{};

  void SetUp() override {
    const int all = n + nslack + 2;  // room for two added columns
    matcnt.assign(all, 1);
    col_lb.assign(all, 0.0);
    col_ub.assign(all, 10.0);
    lbkind_col.assign(all, kBoundZero);
    ubkind_col.assign(all, kBoundFinite);
    head.assign(m, 0);
    lbkind.assign(m, kBoundInfinite);
    ubkind.assign(m, kBoundInfinite);
    x.assign(m, 0.0);
    l.assign(m, -kInfBound);
    u.assign(m, kInfBound);
    cost.assign(m, 0.0);
    rhs.assign(m, 0.0);
    splx_work.assign(m, 0.0);
    idx.assign(m, 0);
    alpha_values.assign(m, 0.0);
    for (int i = 0; i < m; ++i) head[i] = n + i;  // slacks by default

    d.ncols = n;
    d.ncols_rng = n;
    d.ncols_slk = n + nslack;
    d.ncols_next = d.ncols_slk;
    d.nrows = m;
    d.matcnt = matcnt.data();
    d.lb = col_lb.data();
    d.ub = col_ub.data();
    d.lbkind = lbkind_col.data();
    d.ubkind = ubkind_col.data();
    sol.head = head.data();
    sol.x_b = x.data();
    sol.lb_b = l.data();
    sol.ub_b = u.data();
    sol.lbkind_b = lbkind.data();
    sol.ubkind_b = ubkind.data();
    sol.cost_b = cost.data();
    splx.markowitz = 0.01;
    splx.work = splx_work.data();
    ps.phase = 2;
    ps.class_tol = kTol;
    ps.lb = col_lb.data();
    ps.ub = col_ub.data();
    ps.rhs = rhs.data();
    ps.perturb.shift_enabled = 1;
    ps.perturb.shift_limit = kSplxNone;
    lp.data = &d;
    lp.solution = &sol;
    lp.splx = &splx;
    lp.primal = &ps;

    int status = -1;
    w = ratio_work_alloc(nullptr, m, &status);
    ASSERT_EQ(status, 0);
    w->harris_tol = kTol;
    w->candidate_limit = n;
    w->col_count = matcnt.data();
    alpha.dim = m;
    alpha.count = 0;
    alpha.index = idx.data();
    alpha.values = alpha_values.data();
  }
  void TearDown() override { ratio_work_free(&w); }

  // Position p holds column j at value xv inside [lo, hi] (kinds derived as
  // the basis change derives them).
  void basic(int p, int j, double xv, double lo, double hi, double c = 0.0) {
    head[p] = j;
    x[p] = xv;
    l[p] = lo;
    u[p] = hi;
    cost[p] = c;
    lbkind[p] = lo == 0.0 ? kBoundZero : (lo > -1e17 ? kBoundFinite : kBoundInfinite);
    ubkind[p] = hi == 0.0 ? kBoundZero : (hi < 1e17 ? kBoundFinite : kBoundInfinite);
  }
  void entry(int p, double a) {
    alpha_values[p] = a;
    idx[alpha.count++] = p;
  }
  int phase2(char dir, double slope, double max_step, int entering = 0) {
    return primal_ratio_test(nullptr, &lp, w, dir, slope, max_step, &alpha, entering);
  }
  int phase1(char dir, double slope, double max_step, int entering = 0) {
    return primal_ratio_test_phase1(nullptr, &lp, w, dir, slope, max_step, &alpha, entering);
  }
};

// A column whose entries are all negligible blocks nowhere: a finite range
// flips the entering column, none is unbounded.  A free structural column
// stays free; otherwise it ends at the bound its direction leads to.
TEST_F(PrimalRatioFixture, NegligibleColumnFlipsOrIsUnbounded) {
  struct Case {
    char dir;
    double max_step;
    bool free_entering;
    int status, dest;
  } cases[] = {
      {'I', 5.0, false, 0, kDestUpper},
      {'D', 5.0, false, 0, kDestLower},
      {'I', 1e75, false, 3, kDestUpper},
      {'D', 1e75, true, 3, kDestFree},
  };
  basic(0, 0, 1.0, 0.0, 4.0);
  basic(1, n, 2.0, 0.0, kInfBound);
  entry(0, 1e-14);
  entry(1, -5e-14);
  for (const Case &c : cases) {
    col_lb[1] = c.free_entering ? -kInfBound : 0.0;
    col_ub[1] = c.free_entering ? kInfBound : 10.0;
    SCOPED_TRACE(c.dir);
    EXPECT_EQ(phase2(c.dir, -2.0, c.max_step, 1), c.status);
    EXPECT_EQ(w->result, -1);
    EXPECT_EQ(w->leave_dest, c.dest);
    if (c.status == 0) {
      EXPECT_DOUBLE_EQ(w->step, 5.0);
      EXPECT_DOUBLE_EQ(w->obj_change, -10.0);
    }
    // The phase-1 test treats an empty column the same way.
    EXPECT_EQ(phase1(c.dir, -2.0, c.max_step, 1), c.status);
    EXPECT_EQ(w->result, -1);
  }
}

// Candidates per direction and entry sign: an increasing entering column
// drives x down where a > 0 and up where a < 0; decreasing it the reverse.
TEST_F(PrimalRatioFixture, CandidatesFollowDirectionAndBoundKinds) {
  basic(0, 0, 3.0, 1.0, 9.0);           // lower kind 1, upper finite
  basic(1, 1, 2.0, 0.0, kInfBound);     // lower kind 2, no upper
  basic(2, 2, 5.0, -kInfBound, 6.0);    // upper only
  entry(0, 1.0);
  entry(1, -1.0);
  entry(2, 1.0);
  struct Case {
    char dir;
    int count, leaving;
    double step;
  } cases[] = {
      {'I', 1, 0, 2.0},  // only position 0 blocks: (3-1)/1
      {'D', 3, 2, 1.0},  // (6-5)/1 beats 2/1 on position 1 and (9-3)/1 on 0
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dir);
    ASSERT_EQ(phase2(c.dir, -1.0, 1e75), 0);
    EXPECT_EQ(w->count, c.count);
    EXPECT_EQ(w->result, c.leaving);
    EXPECT_DOUBLE_EQ(w->step, c.step);
  }
}

// Within the Harris bound the larger pivot wins over the slightly smaller
// ratio, and the step is the chosen candidate's own ratio.
TEST_F(PrimalRatioFixture, HarrisPrefersLargerPivotWithinBound) {
  basic(0, 0, 1e-3, 0.0, 10.0);          // ratio 1.0 with a tiny pivot
  basic(1, 1, 1.0000001, 0.0, 10.0);     // ratio 1.0000001 with a unit pivot
  entry(0, 1e-3);
  entry(1, 1.0);
  ASSERT_EQ(phase2('I', -1.0, 1e75), 0);
  EXPECT_EQ(w->result, 1);
  EXPECT_DOUBLE_EQ(w->step, 1.0000001);
  EXPECT_NEAR(w->bound, 1.0000011, 1e-12);
  EXPECT_DOUBLE_EQ(w->pivot_mag, 1.0);
}

// Equal ratio and magnitude: a structural column of 3 nonzeros scores
// x 2.5 against a slack's x 0.4999 and leaves; with the plain-pivot flag
// every candidate scores like a slack and the earlier slot wins.
TEST_F(PrimalRatioFixture, DenseStructuralLeavesBeforeSlack) {
  matcnt[2] = 3;
  basic(0, n + 1, 2.0, 0.0, kInfBound);  // slack first in slot order
  basic(1, 2, 2.0, 0.0, 10.0);
  entry(0, 1.0);
  entry(1, 1.0);
  for (int plain : {0, 1}) {
    splx.plain_pivot = plain;
    w->candidate_limit = n;
    ASSERT_EQ(phase2('I', -1.0, 1e75), 0);
    EXPECT_EQ(w->result, plain ? 0 : 1) << "plain pivot " << plain;
  }
}

// A ratio beyond the step range flips the entering column instead.
TEST_F(PrimalRatioFixture, RangeShorterThanBoundFlips) {
  basic(0, 0, 10.0, 0.0, 20.0);
  entry(0, 1.0);
  ASSERT_EQ(phase2('I', -3.0, 4.0), 0);
  EXPECT_EQ(w->result, -1);
  EXPECT_DOUBLE_EQ(w->step, 4.0);
  EXPECT_DOUBLE_EQ(w->obj_change, -12.0);
  EXPECT_EQ(w->leave_dest, kDestUpper);
}

// The leaving variable goes to the nearer bound; a value exactly midway
// (here a fixed variable, both bounds 3) goes to the lower one.
TEST_F(PrimalRatioFixture, LeavingDestination) {
  struct Case {
    double xv, lo, hi, a;
    int dest;
  } cases[] = {
      {2.0, 0.0, 4.0, 1.0, kDestLower},   // falls to 0
      {2.0, 0.0, 4.0, -1.0, kDestUpper},  // rises to 4
      {3.0, 3.0, 3.0, -1.0, kDestLower},  // lands on 3 = midway
  };
  entry(0, 0.0);
  for (const Case &c : cases) {
    basic(0, 0, c.xv, c.lo, c.hi);
    alpha_values[0] = c.a;
    ASSERT_EQ(phase2('I', -1.0, 1e75), 0);
    EXPECT_EQ(w->result, 0);
    EXPECT_EQ(w->leave_dest, c.dest) << c.xv << " in [" << c.lo << ", " << c.hi << "]";
  }
}

// A candidate already beyond its bound (negative ratio) has its bound
// shifted while shifting is allowed and then blocks at step 0; without
// shifting the pivot is refused, unless the plain-accept switch is set.
TEST_F(PrimalRatioFixture, NegativeRatioShiftsOrIsRefused) {
  struct Case {
    int shift_limit, plain;
    int status;
    double step;
  } cases[] = {
      {kSplxNone, 0, 0, 0.0},
      {0, 0, kStatusNumericalTrouble, -1e-4},
      {0, 1, 0, -1e-4},
  };
  for (const Case &c : cases) {
    basic(0, 0, -1e-4, 0.0, 10.0);
    col_lb[0] = 0.0;
    alpha.count = 0;
    entry(0, 1.0);
    ps.perturb.shift_count = 0;
    ps.perturb.shift_limit = c.shift_limit;
    w->plain_accept = c.plain;
    SCOPED_TRACE(c.shift_limit);
    EXPECT_EQ(phase2('I', -1.0, 1e75), c.status);
    EXPECT_EQ(w->result, 0);
    EXPECT_NEAR(w->step, c.step, 1e-15);
    if (c.shift_limit) {
      EXPECT_EQ(ps.perturb.shift_count, 1);
      EXPECT_NEAR(l[0], -1e-4, 1e-15);
    }
  }
}

// A fixed basic variable is accepted as it is, never shifted.
TEST_F(PrimalRatioFixture, FixedBasicIsNotShifted) {
  basic(0, 0, 3.0 - 1e-3, 3.0, 3.0);
  entry(0, 1.0);
  EXPECT_EQ(phase2('I', -1.0, 1e75), kStatusNumericalTrouble);
  EXPECT_EQ(ps.perturb.shift_count, 0);
  EXPECT_DOUBLE_EQ(l[0], 3.0);
}

// Pivots tiny against the whole column: refused (kStatusNumericalTrouble) while the candidates
// still matter, "nothing blocks" (3) when they are negligible against it.
TEST_F(PrimalRatioFixture, SmallPivotAgainstWholeColumn) {
  struct Case {
    double big;
    int status;
  } cases[] = {{100.0, kStatusNumericalTrouble}, {1e5, 3}};
  basic(0, 0, 2e-9, 0.0, 10.0);            // the only candidate, ratio 1
  basic(1, 1, 0.0, -kInfBound, kInfBound);  // free: never blocks
  entry(0, 2e-9);
  entry(1, 0.0);
  for (const Case &c : cases) {
    alpha_values[1] = c.big;
    EXPECT_EQ(phase2('I', -1.0, 1e75), c.status) << c.big;
    EXPECT_DOUBLE_EQ(w->max_mag, c.big);
  }
}

// A column whose one blocking entry lies below the candidate threshold
// (3e-11, beside 1.4 on a free basic column): off the lone-entry path
// nothing blocks it (unbounded, or the flip of a finite range); on the path
// that entry leaves, unless the step ends before the entry's Harris bound
// (3e-11 moves its value by 3e-8 over a range of 1e3, well within the
// tolerance).  An entry below 1e-13 of the column's largest (3e-11 beside
// 1e3, 2e-9 beside 1e5) is rounding beside it, and the path leaves the
// plain verdict.
TEST_F(PrimalRatioFixture, LoneEntryBlocksOnItsPathOnly) {
  struct Case {
    double tiny, big, max_step;
    bool path;
    int status, leaving;
  } cases[] = {
      {3e-11, 1.4, 1e75, false, 3, -1}, {3e-11, 1.4, 1e75, true, 0, 0},
      {3e-11, 1.4, 1e12, true, 0, 0},   {3e-11, 1.4, 1e3, true, 0, -1},
      {3e-11, 1.4, 1e12, false, 0, -1}, {3e-11, 1e3, 1e75, true, 3, -1},
      {2e-9, 1e5, 1e75, true, 3, -1},
  };
  basic(0, 0, 1.0, 0.0, 4.0);               // falls to 0 at step 1 / tiny
  basic(1, 1, 0.0, -kInfBound, kInfBound);  // free: never blocks
  entry(0, 0.0);
  entry(1, 0.0);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.tiny) + " beside " + std::to_string(c.big) + ", range " +
                 std::to_string(c.max_step) + (c.path ? ", on the path" : ""));
    alpha_values[0] = c.tiny;
    alpha_values[1] = c.big;
    w->lone_allowed = c.path;
    EXPECT_EQ(phase2('I', -1.0, c.max_step), c.status);
    EXPECT_EQ(w->result, c.leaving);
    EXPECT_EQ(w->lone, c.leaving >= 0);
    if (c.leaving >= 0) {
      EXPECT_DOUBLE_EQ(w->step, 1.0 / c.tiny);
      EXPECT_EQ(w->leave_dest, kDestLower);
    } else if (c.status == 0) {
      EXPECT_DOUBLE_EQ(w->step, c.max_step);  // the flip
    }
    // The phase-1 walk passes the entry, which lowers its slope of -1 by
    // 3e-11 only: nothing blocks it, on the path as off it.
    EXPECT_EQ(phase1('I', -1.0, c.max_step), c.max_step < 1e75 ? 0 : 3);
    EXPECT_EQ(w->result, -1);
  }
  w->lone_allowed = 0;
}

// Phase 1: position 0 is below its box [0, 1] (phase-1 box (-inf, 0], cost
// -1) and rises with the entering column; it is passed where it becomes
// feasible (step 1) and again at its far bound (step 2).  Position 1, a
// feasible slack at 3, falls to 0 at step 3.  The slope starts at g and
// grows by 1 at each break point; the walk stops where it turns >= -1e-6.
TEST_F(PrimalRatioFixture, PhaseOneWalkPassesBoxedInfeasibleTwice) {
  struct Case {
    double slope;
    int leaving;
    double step;
    int dest;
    double obj;
    int passed;
  } cases[] = {
      {-0.5, 0, 1.0, kDestLower, -0.5, 1},  // becomes feasible at its lower bound 0
      {-1.5, 0, 2.0, kDestUpper, -2.0, 1},  // crosses its box to its upper bound 1
      {-3.0, 1, 3.0, kDestLower, -6.0, 2},  // both passed, the slack leaves
  };
  ps.phase = 1;
  for (const Case &c : cases) {
    col_lb[0] = 0.0;
    col_ub[0] = 1.0;
    basic(0, 0, -1.0, -kInfBound, 0.0, -1.0);
    basic(1, n, 3.0, 0.0, kInfBound);
    alpha.count = 0;
    entry(0, -1.0);
    entry(1, 1.0);
    SCOPED_TRACE(c.slope);
    ASSERT_EQ(phase1('I', c.slope, 1e75), 0);
    EXPECT_EQ(w->result, c.leaving);
    EXPECT_NEAR(w->step, c.step, 1e-12);
    EXPECT_EQ(w->leave_dest, c.dest);
    EXPECT_NEAR(w->obj_change, c.obj, 1e-5);
    std::vector<int> passed(m);
    ASSERT_EQ(ratio_work_passed_list(w, passed.data()), c.passed);
    EXPECT_EQ(passed[0], 0);
    if (c.passed > 1) {
      EXPECT_EQ(passed[1], 1);
    }
  }
}

// Phase 1: a walk that runs past the step range moves the entering column
// to its other bound, with the objective extrapolated along the last slope.
TEST_F(PrimalRatioFixture, PhaseOneWalkBeyondRange) {
  ps.phase = 1;
  basic(0, 0, -1.0, -kInfBound, 0.0, -1.0);
  col_ub[0] = 1.0;
  entry(0, -1.0);
  ASSERT_EQ(phase1('I', -3.0, 1.5), 0);
  EXPECT_EQ(w->result, -1);
  EXPECT_DOUBLE_EQ(w->step, 1.5);
  // -3 up to the break point at 1 (+ tolerance), then -2.
  EXPECT_NEAR(w->obj_change, -3.0 * 1.000001 - 2.0 * (1.5 - 1.000001), 1e-12);
}

// Phase 1 tie rule: at an equal step and score a column added for the run
// leaves before a slack; a slack does not displace an earlier slack.
TEST_F(PrimalRatioFixture, PhaseOneAddedColumnWinsTie) {
  ps.phase = 1;
  for (int second : {n + 2, n + nslack}) {
    alpha.count = 0;
    basic(0, n + 1, 2.0, 0.0, kInfBound);
    basic(1, second, 2.0, 0.0, kInfBound, second >= n + nslack ? 1.0 : 0.0);
    entry(0, 1.0);
    entry(1, 1.0);
    ASSERT_EQ(phase1('I', -0.5, 1e75), 0);
    EXPECT_EQ(w->result, second >= n + nslack ? 1 : 0) << "second column " << second;
  }
}

// Phase 1 shift: a feasible basic a hair below its bound gives a negative
// ratio; with shifting its bound moves by 10 tol and the step turns
// positive, without it the small negative step stands (within -10 tol).
TEST_F(PrimalRatioFixture, PhaseOneShiftsSlightlyNegativeRatio) {
  ps.phase = 1;
  for (int limit : {kSplxNone, 0}) {
    alpha.count = 0;
    basic(0, 0, -5e-7, 0.0, 10.0);
    col_lb[0] = 0.0;
    entry(0, 1.0);
    ps.perturb.shift_count = 0;
    ps.perturb.shift_limit = limit;
    ASSERT_EQ(phase1('I', -1.0, 1e75), 0);
    EXPECT_EQ(w->result, 0);
    EXPECT_NEAR(w->step, limit ? 9.5e-6 : -5e-7, 1e-15) << "limit " << limit;
  }
}

}  // namespace
