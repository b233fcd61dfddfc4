// Dual phase 1, the basic data, duals and reduced costs, the phase
// objective, the basic right-hand side and the dual iteration log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dual_fixture.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/primal/primal_state.h"

namespace {

using dual_fixture::DualFixture;
using dual_fixture::rel;

// Basis of the default model used by most tests: x2, slack 6, slack 5
// basic; x0 and the range column at upper, x1 at its lower bound -1, x3
// superbasic at 2.0.
const std::vector<int> kHead = {2, 6, 5};

struct Phase1Test : DualFixture {
  void build(int objsen = 1) {
    ASSERT_NO_FATAL_FAILURE(load_model(objsen));
    ASSERT_NO_FATAL_FAILURE(attach_state());
    set_basis(kHead, {0, 4}, {3});
    ASSERT_EQ(sbuf_set(&sol()->psb, 3, 2.0), 0);
  }

  // Values of the nonbasic columns: bounds by status, x3 from the list.
  std::vector<double> nonbasic_x(const double *lb, const double *ub) {
    std::vector<double> x(nall(), 0.0);
    for (int j = 0; j < d()->ncols_rng; ++j) {
      if (sol()->cstat[j] == COL_AT_UPPER) x[j] = ub[j];
      if (sol()->cstat[j] == COL_AT_LOWER) x[j] = lb[j];
    }
    x[3] = 2.0;
    return x;
  }

  // rhs - sum over nonbasic columns of a_j x_j.
  std::vector<double> reference_rhs(const double *rhs, const std::vector<double> &x) {
    std::vector<double> out(rhs, rhs + m());
    for (int j = 0; j < nall(); ++j) {
      if (sol()->cstat[j] == COL_BASIC || x[j] == 0.0) continue;
      const std::vector<double> a = column(j);
      for (int i = 0; i < m(); ++i) out[i] -= a[i] * x[j];
    }
    return out;
  }
};

// The basic right-hand side subtracts the nonbasic columns at their bounds
// and the superbasic ones at their values, from the problem's data or, with
// a primal state, from its working data.
TEST_F(Phase1Test, BasicRhsFromProblemOrPrimalWorkingData) {
  ASSERT_NO_FATAL_FAILURE(build());
  std::vector<double> out(m());
  compute_basic_rhs(lp, out.data());
  const std::vector<double> ref = reference_rhs(d()->rhs, nonbasic_x(d()->lb, d()->ub));
  for (int i = 0; i < m(); ++i) EXPECT_NEAR(out[i], ref[i], 1e-12) << i;

  // Without the superbasic entry, adding its column back by hand gives the same.
  sol()->psb.length = 0;
  compute_basic_rhs(lp, st()->work);
  splx_column_axpy(lp, 3, 2.0);
  for (int i = 0; i < m(); ++i) EXPECT_NEAR(st()->work[i], ref[i], 1e-12) << i;
  ASSERT_EQ(sbuf_set(&sol()->psb, 3, 2.0), 0);

  PrimalSimplexState ps{};
  std::vector<double> plb(d()->lb, d()->lb + d()->ncols_rng);
  std::vector<double> pub(d()->ub, d()->ub + d()->ncols_rng);
  std::vector<double> prhs = {5.0, 2.0, 1.0};
  pub[0] = 3.5;
  plb[1] = -0.5;
  pub[4] = 2.0;
  ps.lb = plb.data();
  ps.ub = pub.data();
  ps.rhs = prhs.data();
  lp->primal = &ps;
  compute_basic_rhs(lp, out.data());
  lp->primal = nullptr;
  const std::vector<double> pref = reference_rhs(prhs.data(), nonbasic_x(plb.data(), pub.data()));
  for (int i = 0; i < m(); ++i) EXPECT_NEAR(out[i], pref[i], 1e-12) << i;
}

// Duals and signed reduced costs through every route (column-wise, plain
// copy, partitioned copy) match dense references, for both objective senses,
// before and after a pivot recomputed by the refactorization routine.
TEST_F(Phase1Test, ReducedCostsMatchReferenceBeforeAndAfterAPivot) {
  enum Route { kColumns, kPlain, kPartitioned };
  for (int objsen : {1, -1}) {
    for (Route route : {kColumns, kPlain, kPartitioned}) {
      SCOPED_TRACE("sense " + std::to_string(objsen) + " route " + std::to_string(route));
      TearDown();
      lp = nullptr;
      ds = nullptr;
      ASSERT_NO_FATAL_FAILURE(build(objsen));
      const int added = slack_column_add(lp, 2);  // an artificial column of row 2
      ASSERT_EQ(added, N());
      set_basis(kHead, {0, 4}, {3});
      auto copy = [&] {
        if (route == kPlain) plain_copy();
        if (route == kPartitioned) {
          free_partitioned_rowwise_copy(lp);
          partitioned_copy();
        }
      };
      auto check = [&] {
        const dual_fixture::Dense inv = inverse();
        const std::vector<double> y = reference_pi(inv);
        for (int i = 0; i < m(); ++i) EXPECT_NEAR(sol()->pi[i], y[i], 1e-12) << "row " << i;
        for (int j = 0; j < N(); ++j) {
          if (sol()->cstat[j] == COL_BASIC)
            EXPECT_EQ(sol()->dj[j], kSplxBasicMark) << j;
          else
            EXPECT_NEAR(sol()->dj[j], reference_dj(y, j), 1e-12) << "column " << j;
        }
        EXPECT_EQ(sol()->dj[added], kSplxBasicMark);
      };
      ASSERT_NO_FATAL_FAILURE(prepare());
      ASSERT_NO_FATAL_FAILURE(copy());
      sol()->dsb.changes = 1;
      splx_compute_pi_dj(lp, sol()->dj, sol()->pi);
      EXPECT_EQ(sol()->dsb.changes, 0);
      check();

      // x1 enters at position 1, the slack of row 1 leaves to its lower bound.
      sol()->head[1] = 1;
      sol()->cstat[1] = COL_BASIC;
      sol()->cstat[6] = COL_AT_LOWER;
      dual_load_signed_costs(lp);
      dual_load_basic_data(lp, d()->lb, d()->ub);
      ASSERT_NO_FATAL_FAILURE(copy());
      const int before = st()->refactor_cnt;
      ASSERT_EQ(dual_refactor_recompute(env(), lp), 0);
      EXPECT_EQ(st()->refactor_cnt, before + 1);
      check();
    }
  }
}

// Phase-1 value and marks of one column by status and reduced cost.
TEST_F(Phase1Test, PhaseOneCostsByStatus) {
  ASSERT_NO_FATAL_FAILURE(build());
  struct Case {
    int status;
    double dj;
    bool excluded;
    double value;
    int above, below;
  } cases[] = {
      {COL_AT_LOWER, -1.0, false, 1.0, 0, 1},   {COL_AT_LOWER, -1e-7, false, 0.0, 1, 0},
      {COL_AT_UPPER, -1.0, false, -1.0, 0, 1},  {COL_AT_UPPER, 0.5, false, 0.0, 1, 0},
      {COL_FREE, 0.0, false, -1.0, 1, 0},       {COL_FREE, -1.0, false, 1.0, 0, 1},
      {COL_BASIC, -5.0, false, 0.0, 0, 0},      {COL_AT_LOWER, -1.0, true, 0.0, 0, 0},
  };
  for (const Case &c : cases) {
    ds->phase1_value[0] = 7.0;
    ds->above_mark[0] = ds->below_mark[0] = 9;
    sol()->cstat[0] = c.status;
    sol()->dj[0] = c.dj;
    st()->colmark[0] = c.excluded ? kMarkFixed : kMarkNormal;
    dual_phase1_costs(lp, 0, 1e-6);
    EXPECT_EQ(ds->phase1_value[0], c.value) << c.status << " " << c.dj;
    EXPECT_EQ(ds->above_mark[0], c.above) << c.status << " " << c.dj;
    EXPECT_EQ(ds->below_mark[0], c.below) << c.status << " " << c.dj;
  }
}

// Dual feasibility: free columns need |d| <= t only on the general path;
// excluded columns are skipped there; slacks always need d >= -t.
TEST_F(Phase1Test, DualFeasibilityTest) {
  ASSERT_NO_FATAL_FAILURE(build());
  struct Case {
    int general;
    int column;
    double dj;
    bool excluded;
    int feasible;
  } cases[] = {
      {1, 3, 0.5, false, 0},  {0, 3, 0.5, false, 1},  {1, 1, -1.0, true, 1},
      {0, 1, -1.0, true, 0},  {1, 4, -2e-6, false, 0}, {1, 4, -5e-7, false, 1},
  };
  for (const Case &c : cases) {
    for (int j = 0; j < N(); ++j) sol()->dj[j] = sol()->cstat[j] == COL_BASIC ? kSplxBasicMark : 0.0;
    d()->general = c.general;
    sol()->dj[c.column] = c.dj;
    st()->colmark[c.column] = c.excluded ? kMarkFixed : kMarkNormal;
    EXPECT_EQ(dual_is_dual_feasible(lp, 1e-6), c.feasible)
        << "general " << c.general << " column " << c.column << " dj " << c.dj;
    st()->colmark[c.column] = kMarkNormal;
  }
  sol()->dj[6] = -2e-6;  // a slack (basic slacks hold 1e37)
  sol()->cstat[6] = COL_AT_LOWER;
  EXPECT_EQ(dual_is_dual_feasible(lp, 1e-6), 0);
}

// The phase choice: a dual feasible basis goes to phase 2 with the basic
// right-hand side; otherwise phase 1 with the phase-1 values, minus the
// matrix times them as right-hand side and the infeasibility sum stored.
TEST_F(Phase1Test, ChoosePhaseSetsValuesRightHandSideAndObjective) {
  ASSERT_NO_FATAL_FAILURE(build());
  for (int j = 0; j < N(); ++j) sol()->dj[j] = sol()->cstat[j] == COL_BASIC ? kSplxBasicMark : 1.0;
  sol()->dj[3] = 0.0;  // the superbasic column
  dual_choose_phase(lp, 1e-6, 1);
  EXPECT_EQ(ds->phase, 2);
  EXPECT_EQ(ds->refresh_request, kSplxNone);
  std::vector<double> ref(m());
  compute_basic_rhs(lp, ref.data());
  for (int i = 0; i < m(); ++i) EXPECT_EQ(st()->work[i], ref[i]) << i;

  sol()->dj[1] = -1.0;  // x1 at lower, dual infeasible
  ds->refresh_request = 0;
  dual_choose_phase(lp, 1e-6, 1);
  EXPECT_EQ(ds->phase, 1);
  EXPECT_EQ(ds->refresh_request, kSplxNone);
  EXPECT_EQ(ds->phase1_value[1], 1.0);
  EXPECT_EQ(ds->phase1_value[3], -1.0);  // free: always in the box
  EXPECT_EQ(ds->phase1_value[0], 0.0);
  const std::vector<double> a1 = column(1), a3 = column(3);
  for (int i = 0; i < m(); ++i) EXPECT_NEAR(st()->work[i], -a1[i] + a3[i], 1e-15) << i;
  EXPECT_DOUBLE_EQ(sol()->objval, 1.0);

  // Leaving phase 2 for phase 1 tightens the phase-1 tolerance only on a
  // fresh entry (re-entry flag 0).
  struct Case {
    int phase, reentry;
    double tol;
  } cases[] = {{2, 0, 3.1545741324921134e-7}, {2, 1, 1e-6}, {1, 0, 1e-6}};
  for (const Case &c : cases) {
    ds->phase = c.phase;
    ds->phase1_entry_tol = ds->phase1_tol = 1e-6;
    dual_choose_phase(lp, 1e-6, c.reentry);
    EXPECT_DOUBLE_EQ(ds->phase1_tol, c.tol) << c.phase << " " << c.reentry;
    EXPECT_DOUBLE_EQ(ds->phase1_entry_tol, c.tol) << c.phase << " " << c.reentry;
  }
}

// The phase-2 dual objective equals the primal objective of the basic
// solution (nonbasic columns at their bounds, superbasics at their values)
// plus the offset of the removed fixed columns, for both senses.
TEST_F(Phase1Test, DualObjectiveEqualsPrimalObjective) {
  for (int objsen : {1, -1}) {
    TearDown();
    lp = nullptr;
    ds = nullptr;
    ASSERT_NO_FATAL_FAILURE(build(objsen));
    ASSERT_NO_FATAL_FAILURE(prepare());
    splx_compute_pi_dj(lp, sol()->dj, sol()->pi);
    st()->fixed_offset = 0.25;

    std::vector<double> x = nonbasic_x(d()->lb, d()->ub);
    const std::vector<double> xb = solve(inverse(), reference_rhs(d()->rhs, x));
    for (int p = 0; p < m(); ++p) x[sol()->head[p]] = xb[p];
    double obj = 0.25;
    for (int j = 0; j < d()->ncols; ++j) obj += d()->obj[j] * x[j];
    EXPECT_NEAR(dual_infeas_sum(lp, 1, 2), obj, 1e-12) << "sense " << objsen;
  }
}

// The phase-1 sum: negative reduced costs and free columns' magnitudes,
// excluded columns skipped; unscaled by the column and row factors on
// request.
TEST_F(Phase1Test, PhaseOneInfeasibilitySum) {
  ASSERT_NO_FATAL_FAILURE(build());
  set_basis({2, 1, 5}, {0, 4}, {3});
  for (int j = 0; j < N(); ++j) sol()->dj[j] = sol()->cstat[j] == COL_BASIC ? kSplxBasicMark : 0.0;
  sol()->dj[0] = -0.5;   // at upper
  sol()->dj[3] = 0.75;   // free: its magnitude
  sol()->dj[4] = -1.0;   // range column
  sol()->dj[6] = -2.0;   // slack of row 1
  EXPECT_DOUBLE_EQ(dual_infeas_sum(lp, 1, 1), 4.25);
  double colscale[] = {2.0, 2.0, 2.0, 2.0, 0.5};
  double rowscale[] = {1.0, 4.0, 1.0};
  d()->colscale = colscale;
  d()->rowscale = rowscale;
  EXPECT_DOUBLE_EQ(dual_infeas_sum(lp, 0, 1), 1.0 + 1.5 + 0.5 + 0.5);
  EXPECT_DOUBLE_EQ(dual_infeas_sum(lp, 1, 1), 4.25);
  st()->colmark[0] = kMarkFixed;
  EXPECT_DOUBLE_EQ(dual_infeas_sum(lp, 1, 1), 3.75);
}

// Basic data by position kind (structural, slack, artificial), on the
// general path and the simple one, with the alternative bounds of phase 2
// and the dual superbasic values taken off the basic costs.
TEST_F(Phase1Test, BasicDataByPositionKind) {
  ASSERT_NO_FATAL_FAILURE(build());
  const int art = slack_column_add(lp, 2);
  set_basis({1, 5, art});
  double pre_lb[7] = {0.0, 0.0, -1e20, 0.0, 0.0, 0.0, 0.0};
  struct Case {
    int general, phase;
    bool pre;
    double lb0, ub0;
    int lk0, uk0;
    double ub2;
  } cases[] = {
      {1, 2, false, -1.0, 5.0, kBoundFinite, kBoundFinite, 0.0},
      {1, 2, true, 0.0, 5.0, kBoundZero, kBoundFinite, 0.0},
      {1, 1, true, -1.0, 5.0, kBoundFinite, kBoundFinite, 0.0},
      {0, 2, true, 0.0, 1e20, kBoundZero, kBoundInfinite, 0.0},
  };
  for (const Case &c : cases) {
    d()->general = c.general;
    ds->phase = c.phase;
    d()->pre_lb = c.pre ? pre_lb : nullptr;
    sol()->valid = 0;
    dual_load_basic_data(lp, d()->lb, d()->ub);
    const std::string at = "general " + std::to_string(c.general) + " phase " +
                           std::to_string(c.phase) + " pre " + std::to_string(c.pre);
    EXPECT_EQ(sol()->valid, 1) << at;
    EXPECT_EQ(sol()->cost_b[0], -2.0) << at;
    EXPECT_EQ(sol()->lb_b[0], c.lb0) << at;
    EXPECT_EQ(sol()->ub_b[0], c.ub0) << at;
    EXPECT_EQ(sol()->lbkind_b[0], c.lk0) << at;
    EXPECT_EQ(sol()->ubkind_b[0], c.uk0) << at;
    // The slack of row 0 and the artificial column.
    EXPECT_EQ(sol()->cost_b[1], 0.0) << at;
    EXPECT_EQ(sol()->lb_b[1], 0.0) << at;
    EXPECT_EQ(sol()->ub_b[1], 1e20) << at;
    EXPECT_EQ(sol()->lbkind_b[1], kBoundZero) << at;
    EXPECT_EQ(sol()->ubkind_b[1], kBoundInfinite) << at;
    EXPECT_EQ(sol()->ub_b[2], c.ub2) << at;
    EXPECT_EQ(sol()->ubkind_b[2], kBoundZero) << at;
  }
  d()->pre_lb = nullptr;
  d()->general = 1;
  ASSERT_EQ(sbuf_set(&sol()->dsb, 0, 0.5), 0);
  dual_load_basic_data(lp, d()->lb, d()->ub);
  EXPECT_EQ(sol()->cost_b[0], -2.5);
}

// dual_refactor_if_needed factors a missing basis and re-chooses the phase
// after every call; dual_refactor_recompute re-chooses it only after a
// singularity repair, which counts as success.
TEST_F(Phase1Test, RefactorRoutinesAndThePhase) {
  ASSERT_NO_FATAL_FAILURE(build());
  ds->phase = 0;
  ASSERT_EQ(dual_refactor_if_needed(env(), lp), 0);
  ASSERT_NE(lp->lu, nullptr);
  EXPECT_EQ(lp->lu->valid, 1);
  EXPECT_EQ(ds->costs_current, 1);
  EXPECT_EQ(sol()->valid, 1);
  EXPECT_NE(ds->phase, 0);
  EXPECT_EQ(sol()->objval, dual_infeas_sum(lp, 1, ds->phase));

  // A valid factor without updates is kept, the phase chosen again.
  const int count = st()->refactor_cnt;
  sol()->itcnt = 5;
  ds->phase = 0;
  ASSERT_EQ(dual_refactor_if_needed(env(), lp), 0);
  EXPECT_EQ(st()->refactor_cnt, count);
  EXPECT_NE(ds->phase, 0);

  ds->phase = 0;
  ASSERT_EQ(dual_refactor_recompute(env(), lp), 0);
  EXPECT_EQ(st()->refactor_cnt, count + 1);
  EXPECT_EQ(ds->phase, 0);

  // x0 = slack 5 - slack 6: a singular basis, repaired by a slack.
  set_basis({0, 5, 6});
  ds->costs_current = 0;
  ASSERT_EQ(dual_refactor_recompute(env(), lp), 0);
  EXPECT_NE(ds->phase, 0);
  EXPECT_EQ(ds->costs_current, 1);
  EXPECT_EQ(sol()->valid, 1);
}

// ---- Iteration log ----------------------------------------------------------------------

struct LogTest : Phase1Test {
  void SetUp() override {
    Phase1Test::SetUp();
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_EQ(slack_column_add(lp, 2), 7);  // an artificial column of row 2
    for (int j = 0; j < N(); ++j) sol()->dj[j] = sol()->cstat[j] == COL_BASIC ? kSplxBasicMark : 0.0;
    sol()->dj[1] = -2.0;  // phase-1 infeasibility sum 2
  }
  std::string take() {
    std::string s = results.text;
    results.text.clear();
    return s;
  }
  // The run at iteration `it` of `phase` with objective objval, scaled
  // (unit factors) or not.
  void at_iteration(int it, int phase, bool scaled, double objval) {
    sol()->itcnt = it;
    ds->phase = phase;
    sol()->objval = objval;
    d()->rowscale = scaled ? rowscale : nullptr;
    d()->colscale = scaled ? colscale : nullptr;
  }
  double rowscale[3] = {1.0, 1.0, 1.0};
  double colscale[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
};

// The summary line: the header at iteration 1, the phase-1 infeasibility
// (recomputed when the stored one is negative, never shown negative) or the
// dual objective.
TEST_F(LogTest, SummaryLines) {
  struct Case {
    int it, phase;
    bool scaled;
    double objval;
    const char *text;
  } cases[] = {
      {1, 2, false, 12.5,
       "\nIteration log . . .\nIteration:     1   Dual objective     =            12.500000\n"},
      {7, 1, false, 3.0, "Iteration:     7   Dual infeasibility =             3.000000\n"},
      {8, 1, false, -1e-9, "Iteration:     8   Dual infeasibility =             2.000000\n"},
      {9, 1, false, -0.0, "Iteration:     9   Dual infeasibility =             2.000000\n"},
      {10, 1, true, 3.0, "Iteration:    10   Scaled dual infeas =             3.000000\n"},
  };
  for (const Case &c : cases) {
    at_iteration(c.it, c.phase, c.scaled, c.objval);
    dual_log_summary(env(), lp);
    EXPECT_EQ(take(), c.text) << c.it;
  }
}

// The detail line: fixed fields, exponent form from 1e11, the phase marks,
// bound moves without a leaving row.
TEST_F(LogTest, DetailLineFields) {
  struct Case {
    int it, phase;
    bool scaled;
    double objval;
    int entering, position, leaving, status;
    const char *text;
  } cases[] = {
      {1, 2, false, 12.5, 1, 1, 6, COL_BASIC,
       "\nIteration      Dual Objective            In Variable           Out Variable\n"
       "     1              12.500000                     x2               c2 slack\n"},
      {2, 1, false, 3.0, 4, 0, 2, COL_BASIC,
       "     2  I            3.000000               c3 range                     x3\n"},
      {3, 1, true, 3.0, 0, 0, 7, COL_BASIC,
       "     3 sI            3.000000                     x1               c3 artif\n"},
      {4, 2, false, -2.5e11, 0, -1, -1, COL_AT_UPPER,
       "     4          -2.500000e+11                     x1    goes to upper bound\n"},
      {5, 2, false, 99999999999.0, 5, -1, -1, COL_AT_LOWER,
       "     5     99999999999.000000               c1 slack    goes to lower bound\n"},
      {6, 2, false, 1.0, 3, -1, -1, COL_BASIC,
       "     6               1.000000                     x4      leaves superbasis\n"},
  };
  for (const Case &c : cases) {
    at_iteration(c.it, c.phase, c.scaled, c.objval);
    st()->after_rowvec_a = c.entering;
    st()->after_rowvec_b = c.position;
    st()->after_rowvec_c = c.leaving;
    const int keep = sol()->cstat[c.entering];
    sol()->cstat[c.entering] = c.status;
    dual_log_detail(env(), lp);
    sol()->cstat[c.entering] = keep;
    EXPECT_EQ(take(), c.text) << c.it;
  }
}

// Names of up to 255 characters stay within their fields: each is cut where
// the next field begins and the line keeps its 76 characters.
TEST_F(LogTest, DetailLineCutsLongNames) {
  std::string longcol(255, 'a'), longrow(255, 'b');
  longcol.replace(0, 3, "col");
  longrow.replace(0, 3, "row");
  std::vector<std::string> cnames = {"x1", longcol, "x3", "x4"};
  std::vector<std::string> rnames = {longrow, "r2", "r3"};
  std::vector<char *> cp, rp;
  for (std::string &s : cnames) cp.push_back(s.data());
  for (std::string &s : rnames) rp.push_back(s.data());
  d()->colname = cp.data();
  d()->rowname = rp.data();
  sol()->itcnt = 2;
  ds->phase = 2;
  sol()->objval = 1.0;
  struct Case {
    int entering, leaving;
    std::string in, out;
  } cases[] = {
      {1, 5, longcol.substr(0, 23), longrow.substr(0, 23)},
      {5, 1, longrow.substr(0, 23), longcol.substr(0, 23)},
  };
  for (const Case &c : cases) {
    st()->after_rowvec_a = c.entering;
    st()->after_rowvec_b = 0;
    st()->after_rowvec_c = c.leaving;
    dual_log_detail(env(), lp);
    const std::string line = take();
    ASSERT_EQ(line.size(), 76u);
    EXPECT_EQ(line.substr(0, 29), "     2               1.000000");
    EXPECT_EQ(line.substr(29, 23), c.in);
    EXPECT_EQ(line.substr(52, 23), c.out);
    EXPECT_EQ(line.back(), '\n');
  }
  // A long entering name before a bound move is cut the same way.
  st()->after_rowvec_a = 1;
  st()->after_rowvec_b = -1;
  sol()->cstat[1] = COL_AT_UPPER;
  dual_log_detail(env(), lp);
  EXPECT_EQ(take(), "     2               1.000000" + longcol.substr(0, 23) +
                        "    goes to upper bound\n");
}

}  // namespace
