// The final check of an optimal verdict (problem/final_check.h) on points
// written by hand into a small problem: each row held within the
// feasibility tolerance of 1 + its terms (a ranged row within its range),
// each column within its bounds, the objective made c'x + offset (+ 1/2
// x'Qx) of the point and accurate beside the rows' misses times their
// duals; the same measure on the problem stored scaled; and which statuses
// it touches.
#include "problem/final_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "problem/problem.h"
#include "problem/solution.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kTol = 1e-6;  // ZLV_PARAM_FEASIBILITY_TOL's default

// min 3 x0 - 2 x1 + 7 (the offset) over
//   row 0:  x0 + 4 x1 <= 12
//   row 1:  x0 - x1 >= -3
//   row 2:  x0 - 2 x1 in [-4.5, 0.5]   ('R', range 5)
//   row 3:  x0 + x1 = 3
//   0 <= x0 <= 2, -1 <= x1 <= 1e6.
// Internal columns: 0, 1 structural; 2 the range column of row 2.
struct FinalCheckTest : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    const double obj[2] = {3, -2}, rhs[4] = {12, -3, -4.5, 3}, rng[4] = {0, 0, 5, 0};
    const char sense[4] = {'L', 'G', 'R', 'E'};
    const int beg[2] = {0, 4}, cnt[2] = {4, 4}, ind[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    const double val[8] = {1, 1, 1, 1, 4, -1, -2, 1};
    const double lb[2] = {0, -1}, ub[2] = {2, 1e6};
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "check");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, 2, 4, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng), 0);
    lp->data->objoffset = 7.0;
  }
  void TearDown() override { ZLVfreeprob(env(), &lp); }

  // A barrier-kind solution at (x0, x1), stored in the problem's units.
  void put_point(double x0, double x1, int stat) {
    ASSERT_EQ(lp_solution_init(lp, kMethodBarrier), 0);
    Solution *s = lp->solution;
    s->has_basis = 1;
    s->valid = 1;
    s->objval = -12345.0;
    const double *c = lp->data->colscale;
    s->x[0] = c ? x0 * c[0] : x0;
    s->x[1] = c ? x1 * c[1] : x1;
    // Duals of 0: the measure weighs each row's miss by its dual.
    if (s->pi) std::fill(s->pi, s->pi + lp->data->nrows, 0.0);
    lp->solstat = stat;
  }

  // The data stored scaled by hand with power-of-two factors, as the
  // simplex's scaling stores it: a/(r s), b/r, bounds times s, c/s.
  double rowscale[4] = {2, 0.5, 4, 0.25};
  double colscale[3] = {8, 0.125, 2};
  void scale_data() {
    ProblemData *d = lp->data;
    for (int j = 0; j < d->ncols_rng; ++j) {
      for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p)
        d->matval[p] /= rowscale[d->matind[p]] * colscale[j];
      d->obj[j] /= colscale[j];
      d->lb[j] *= colscale[j];
      d->ub[j] *= colscale[j];
    }
    for (int i = 0; i < d->nrows; ++i) d->rhs[i] /= rowscale[i];
    d->rowscale = rowscale;
    d->colscale = colscale;
  }
  void unscale_data() {
    ProblemData *d = lp->data;
    d->rowscale = nullptr;
    d->colscale = nullptr;
    for (int j = 0; j < d->ncols_rng; ++j) {
      for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p)
        d->matval[p] *= rowscale[d->matind[p]] * colscale[j];
      d->obj[j] *= colscale[j];
      d->lb[j] /= colscale[j];
      d->ub[j] /= colscale[j];
    }
    for (int i = 0; i < d->nrows; ++i) d->rhs[i] *= rowscale[i];
  }
};

// Rows against 1 + their terms, the ranged row within its range, the
// bounds against 1 + the bound, and the objective of the point; the same
// on the data stored scaled.
TEST_F(FinalCheckTest, MeasuresRowsBoundsAndObjectiveInTheCallersUnits) {
  const double e = 2.0 * kTol;  // twice the tolerance: beyond it once its share is counted
  const struct Case {
    const char *what;
    double x0, x1;
    int row, column;  // the worst row and column, -1 for none
    bool holds;
  } cases[] = {
      {"every row met, the ranged one inside its range", 1, 2, -1, -1, true},
      // Row 3 (terms 3) missed by 0.4 of the tolerance's share 1 + 3, then by twice it.
      {"equality missed within its share", 1, 2 + 0.4 * kTol * 4, 3, -1, true},
      {"equality missed beyond its share", 1, 2 + e * 4, 3, -1, false},
      // Row 2 at its lower side -4.5, then below it by twice the share of
      // 1 + its terms 5.5 (row 3 still met).
      {"ranged row at its side", 0.5, 2.5, -1, -1, true},
      {"ranged row beyond its range", 0.5 - e * 6.5 / 3, 2.5 + e * 6.5 / 3, 2, -1, false},
      // x0 beyond its upper bound 2 by twice the share of 1 + 2.
      {"upper bound missed", 2 + e * 3, 1 - e * 3, -1, 0, false},
  };
  for (const bool scaled : {false, true}) {
    if (scaled) scale_data();
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (scaled ? ", scaled" : ""));
      put_point(c.x0, c.x1, ZLV_STAT_OPTIMAL);
      PointMeasure m;
      ASSERT_EQ(lp_point_measure(lp, &m), 0);
      EXPECT_EQ(point_measure_holds(m, kTol), c.holds) << m.row_miss << " " << m.bound_miss;
      if (!c.holds) {
        EXPECT_EQ(m.row, c.row);
        EXPECT_EQ(m.column, c.column);
      }
      EXPECT_NEAR(m.objective, 3 * c.x0 - 2 * c.x1 + 7, 1e-12);
    }
    if (scaled) unscale_data();
  }
}

// Optimal becomes optimal with unscaled infeasibilities at a point that
// misses, and no other status changes.  A barrier solution's objective
// becomes its point's whatever the status; a simplex solution's only with
// an optimal status (the dual simplex's other ends report its dual
// objective).
TEST_F(FinalCheckTest, OnlyAnOptimumIsCheckedAndOnlyAMissEndsIt) {
  const struct Case {
    const char *what;
    double x1;
    int stat, after;
    bool holds;
  } cases[] = {
      {"optimal, held", 2, ZLV_STAT_OPTIMAL, ZLV_STAT_OPTIMAL, true},
      {"optimal, missed", 2.5, ZLV_STAT_OPTIMAL, ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES,
       false},
      {"optimal with unscaled infeasibilities, missed", 2.5,
       ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES,
       ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES, false},
      {"a stall, missed", 2.5, ZLV_STAT_NONOPTIMAL_FEASIBLE, ZLV_STAT_NONOPTIMAL_FEASIBLE, true},
      {"iteration limit", 2, ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE,
       ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    put_point(1, c.x1, c.stat);
    EXPECT_EQ(lp_final_check(env(), lp), c.holds);
    EXPECT_EQ(lp->solstat, c.after);
    double objval = 0.0;
    ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    EXPECT_DOUBLE_EQ(objval, 3 - 2 * c.x1 + 7);
  }
  ASSERT_EQ(lp_solution_init(lp, kMethodDual), 0);
  lp->solution->has_basis = 1;
  lp->solution->objval = -12345.0;
  lp->solstat = ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE;
  EXPECT_TRUE(lp_final_check(env(), lp));
  EXPECT_EQ(lp->solution->objval, -12345.0);
}

// A row's miss within its share of its terms still moves the objective by
// the miss times the row's dual: beyond ZLV_PARAM_OPTIMALITY_TOL of 1 + the
// objective, the optimum does not stand.  Row 3 (terms 3) missed by 0.4 of
// its share, 1.6e-6, at an objective of about 6 (allowed 7e-6): a dual of 1
// leaves it accurate, one of 10 does not, the data stored plain or scaled.
TEST_F(FinalCheckTest, RowMissesTimesTheirDualsBoundTheObjectivesAccuracy) {
  const struct Case {
    double dual;
    int after;
  } cases[] = {{1.0, ZLV_STAT_OPTIMAL},
               {10.0, ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES},
               {-10.0, ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES}};
  for (const bool scaled : {false, true}) {
    if (scaled) scale_data();
    for (const Case &c : cases) {
      SCOPED_TRACE(std::to_string(c.dual) + (scaled ? ", scaled" : ""));
      put_point(1, 2 + 0.4 * kTol * 4, ZLV_STAT_OPTIMAL);
      for (int i = 0; i < 4; ++i) lp->solution->pi[i] = 0.0;
      lp->solution->pi[3] = scaled ? c.dual * rowscale[3] : c.dual;
      EXPECT_EQ(lp_final_check(env(), lp), c.after == ZLV_STAT_OPTIMAL);
      EXPECT_EQ(lp->solstat, c.after);
    }
    if (scaled) unscale_data();
  }
}

// A QP's objective counts 1/2 x'Qx: here Q = diag(4, 2).
TEST_F(FinalCheckTest, ObjectiveOfAQpCountsItsQuadraticTerm) {
  const double q[2] = {4, 2};
  ASSERT_EQ(ZLVcopyqpsep(env(), lp, q), 0);
  put_point(1, 2, ZLV_STAT_OPTIMAL);
  EXPECT_TRUE(lp_final_check(env(), lp));
  EXPECT_DOUBLE_EQ(lp->solution->objval, 3 - 4 + 7 + 0.5 * (4 * 1 + 2 * 4));
}

}  // namespace
