// One dual simplex iteration on small factored problems: iterations driven
// by hand reach the optimum or a final status, a row with a tiny pivot is
// rejected and the next one tried, the recovery when every candidate fails
// (force the pivot on a fresh factor, refactor after updates), the check of
// an unbounded dual, and the objective-limit shortcut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_iteration.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/pricing.h"
#include "simplex/common/ratio.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "simplex_fixture.h"
#include "test_support.h"

namespace {

constexpr double kInf = 1e20;

struct Col {
  std::vector<std::pair<int, double>> entries;  // (row, value)
  double obj;
  double lb = 0.0;
  double ub = kInf;
};

// A problem with the dual simplex records built by hand around a slack
// basis: SimplexState, Solution, row-wise copy, factor, and a dual state in
// pricing mode 1 with the tolerances of the environment's parameters.
struct DualIterationTest : ::testing::Test, splx_test::LpHolder {
  DualSimplexState *ds = nullptr;
  MessageCollector warnings;

  void TearDown() override {
    if (!lp) return;
    free_dual_state(ds);
    free_rowwise_copy(lp);
    ZLVfreeprob(env(), &lp);
  }

  // Rows 'L' or 'G' only (each gets a slack); minimization.
  void load(const std::string &sense, const std::vector<double> &rhs,
            const std::vector<Col> &cols) {
    std::vector<splx_test::Column> entries;
    std::vector<double> obj, lb, ub;
    for (const Col &c : cols) {
      entries.push_back(c.entries);
      obj.push_back(c.obj);
      lb.push_back(c.lb);
      ub.push_back(c.ub);
    }
    ASSERT_NO_FATAL_FAILURE(
        create("diter", static_cast<int>(sense.size()), entries, sense, obj, lb, ub, rhs));
    build_records();
  }

  void build_records() {
    ASSERT_EQ(lp_simplex_state_init(lp, 10, 0.01), 0);
    ASSERT_EQ(lp_solution_init(lp, kMethodDual), 0);
    ASSERT_EQ(splx_classify_bounds(env(), lp, st()->colmark), 0);
    st()->objlim = 1e75;
    st()->run_word = 5;  // candidate count of the pricing record
    st()->pivot_tol = env()->general->pivot_tol;
    set_slack_basis();
    ASSERT_EQ(build_rowwise_copy(lp), 0);
    attach_dual_state();
    ASSERT_EQ(dual_refactor_if_needed(env(), lp), 0);
    ASSERT_EQ(splx_refresh_basic_solution(lp), 0);
  }

  void attach_dual_state() {
    const int rows = m(), N = d()->ncols_slk;
    ds = new_dual_state(0);
    ASSERT_NE(ds, nullptr);
    lp->dual = ds;
    alloc_dual_columns(ds, std::max(N, rows));
    ASSERT_EQ(spvec_create(&ds->rho, rows), 0);
    ASSERT_EQ(spvec_create(&ds->flips, N), 0);
    ASSERT_EQ(spvec_create(&ds->work_packed, rows), 0);
    ASSERT_EQ(vec_create(&ds->work_vec, rows), 0);
    ASSERT_EQ(pvec_create(&ds->pivot_row, N), 0);
    int status = -1;
    ds->ratio = ratio_work_alloc(env(), N, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(ratio_work_init_dual(ds->ratio, env(), lp), 0);
    perturb_record_init(&ds->perturb, env());
    const GeneralParamBlock *g = env()->general;
    ds->feas_tol = g->feasibility_tol;
    ds->opt_tol = g->optimality_tol;
    ds->phase1_entry_tol = g->optimality_tol;
    ds->phase1_tol = g->optimality_tol;
    ds->phase1_feas_tol = kDualPhase1FeasTol;
    ds->phase1_stop = rows * g->optimality_tol;
    ds->flip_switch = 1;
    ds->pricing_mode = 1;
    ds->refresh_request = kSplxNone;
    ds->pricing_reset_mark = -1;
    ASSERT_EQ(dual_setup_infeasibility_pricing(env(), lp), 0);
  }

  // Iterations as the dual loop drives them; the status of the last call.
  int iterate(int limit) {
    int status = 0;
    for (int it = 0; it < limit && status == 0 && lp->solstat == 0; ++it) {
      status = dual_iteration(ds, env(), lp);
      if (status == 0 && lp->solstat == 0) ++sol()->itcnt;
    }
    return status;
  }

  // Primal value of structural column j.
  double x(int j) {
    for (int i = 0; i < m(); ++i)
      if (sol()->head[i] == j) return sol()->x_b[i];
    return sol()->cstat[j] == COL_AT_UPPER ? d()->ub[j] : d()->lb[j];
  }

  void watch_warnings() {
    ZLVaddfuncdest(env(), env()->warning_channel, &warnings, MessageCollector::receive);
  }
};

// min x0 + 2 x1 + 3 x2 with x0 + x1 + x2 >= 2, x1 + x2 >= 1: optimum 3 at
// x = (1, 1, 0) with duals (1, 1).
TEST_F(DualIterationTest, TinyLpReachesOptimum) {
  load("GG", {2.0, 1.0},
       {{{{0, 1.0}}, 1.0, 0.0, 10.0},
        {{{0, 1.0}, {1, 1.0}}, 2.0, 0.0, 10.0},
        {{{0, 1.0}, {1, 1.0}}, 3.0, 0.0, 10.0}});
  EXPECT_EQ(ds->phase, 2);
  ASSERT_EQ(iterate(10), 0);
  EXPECT_EQ(lp->solstat, ZLV_STAT_OPTIMAL);
  EXPECT_LE(sol()->itcnt, 4);
  EXPECT_NEAR(sol()->objval, 3.0, 1e-9);
  EXPECT_NEAR(x(0), 1.0, 1e-9);
  EXPECT_NEAR(x(1), 1.0, 1e-9);
  EXPECT_NEAR(x(2), 0.0, 1e-9);
  EXPECT_EQ(ds->rejected_rows, 0);
  // The leaving variable of the last pivot is recorded.
  EXPECT_NE(sol()->rayvar, -1);
}

// min -x0 - x1 with x0 - x1 >= 0 is unbounded: phase 1 cannot reach a dual
// feasible basis.
TEST_F(DualIterationTest, PhaseOneEndingDualInfeasibleGivesStatus2) {
  load("G", {0.0}, {{{{0, 1.0}}, -1.0}, {{{0, -1.0}}, -1.0}});
  ASSERT_EQ(ds->phase, 1);
  ASSERT_EQ(iterate(10), 0);
  EXPECT_EQ(lp->solstat, ZLV_STAT_INFEASIBLE);
  EXPECT_EQ(ds->phase, 1);
}

// Row 0 offers only a pivot of 5e-9 (x0), rows 1 and 2 (each with a
// column of its own) are infeasible by b1 and b2 with sound pivots.
struct TroubleLp : DualIterationTest {
  void load_trouble(double b1, double b2, double tiny = 5e-9) {
    load("LLL", {-1e-3, -b1, -b2},
         {{{{0, -tiny}}, 1.0}, {{{1, -1.0}}, 1.0}, {{{2, -1.0}}, 1.0}});
  }
  // One pivot with row as the priced row.
  int pivot(int row) { return dual_pivot_step(env(), lp, row, -1); }
};

TEST_F(TroubleLp, TinyPivotRowIsRejectedAndTheNextCandidatePivots) {
  load_trouble(2.0, 3.0);
  ASSERT_EQ(pivot(0), 0);
  EXPECT_EQ(sol()->head[2], 2);  // the most infeasible of the other rows
  EXPECT_EQ(sol()->head[0], slack(0));
  EXPECT_EQ(ds->row_marks[0], kMarkCandidate);
  EXPECT_EQ(ds->rejected_rows, 1);
  EXPECT_DOUBLE_EQ(st()->markowitz, 0.01);

  // The rejected row stays out of pricing until nothing else is left.
  int row = -1, other = -1;
  ASSERT_EQ(dual_price_step(env(), lp, &row, &other), 0);
  EXPECT_EQ(row, 1);
  ASSERT_EQ(pivot(row), 0);
  ASSERT_EQ(dual_price_step(env(), lp, &row, &other), 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(ds->rejected_rows, 0);
  EXPECT_EQ(ds->row_marks[0], 0);
}

TEST_F(TroubleLp, FreshFactorForcesTheBestCandidateThrough) {
  load_trouble(-1.0, -1.0);  // rows 1 and 2 feasible
  watch_warnings();
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
  const int refactors = st()->refactor_cnt;
  ASSERT_EQ(lp->lu->updates, 0);
  ASSERT_EQ(pivot(0), 0);
  EXPECT_EQ(st()->refactor_cnt, refactors);
  EXPECT_EQ(sol()->head[0], 0);
  EXPECT_DOUBLE_EQ(st()->markowitz, 0.1);
  EXPECT_NE(warnings.text.find("Markowitz threshold set to 0.1.\n"), std::string::npos);
}

TEST_F(TroubleLp, FactorWithUpdatesRefactorsAndPricesAgain) {
  load_trouble(2.0, 3.0);
  ASSERT_EQ(pivot(2), 0);
  ASSERT_EQ(pivot(1), 0);
  ASSERT_EQ(lp->lu->updates, 2);
  const int refactors = st()->refactor_cnt;
  EXPECT_EQ(pivot(0), kStatusNumericalTrouble);
  EXPECT_EQ(st()->refactor_cnt, refactors + 1);
  EXPECT_EQ(lp->lu->updates, 0);
  EXPECT_EQ(sol()->head[0], slack(0));
  EXPECT_DOUBLE_EQ(st()->markowitz, 0.1);

  // Priced again, the row meets a fresh factor: the pivot is forced, and
  // then nothing infeasible is left.
  ASSERT_EQ(iterate(5), 0);
  EXPECT_EQ(sol()->head[0], 0);
  EXPECT_EQ(lp->solstat, ZLV_STAT_OPTIMAL);
}

// The ratio test saw an entry the entering column no longer has: the forced
// pivot element 0.0 is used as 1e-13 and its row is listed once.
TEST_F(TroubleLp, ForcedZeroPivotBecomesTiny) {
  load_trouble(-1.0, -1.0);
  d()->matval[d()->matbeg[0]] = 0.0;  // column 0 only; the row-wise copy keeps -5e-9
  double step = 0.0;
  EXPECT_EQ(dual_ratio_and_pivot(env(), lp, 0, 0, 1e-3, 'I', &step),
            kStatusNumericalTrouble);
  dual_ratio_and_pivot(env(), lp, 0, 1, 1e-3, 'I', &step);
  const WorkVector &alpha = st()->rowvec;
  EXPECT_EQ(alpha.values[0], 1e-13);
  EXPECT_EQ(std::count(alpha.index, alpha.index + alpha.count, 0), 1);
  EXPECT_EQ(sol()->head[0], 0);
}

// Row 0 (x0 <= -b) has no entering column: the dual is unbounded.  The
// status stands without a check only with fast finish in phase 2 and a
// leaving infeasibility of at least 5e-4; the check prices again when the
// row is within the feasibility tolerance.
TEST_F(DualIterationTest, UnboundedDualIsCheckedUnlessFastFinishTrustsIt) {
  struct Case {
    int fast_finish;
    double b;
    double feas_tol;
    int result;
    int solstat;
  };
  const Case cases[] = {
      {1, 1e-3, 0.01, 0, ZLV_STAT_UNBOUNDED},
      {0, 1e-3, 0.01, kStatusNumericalTrouble, 0},
      {1, 1e-4, 0.01, kStatusNumericalTrouble, 0},
      {0, 1.0, 1e-6, 0, ZLV_STAT_UNBOUNDED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.b);
    TearDown();
    ds = nullptr;
    load("L", {-c.b}, {{{{0, 1.0}}, 1.0}});
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_FAST_FINISH, c.fast_finish), 0);
    ds->feas_tol = c.feas_tol;
    EXPECT_EQ(dual_pivot_step(env(), lp, 0, -1), c.result);
    EXPECT_EQ(lp->solstat, c.solstat);
    EXPECT_EQ(sol()->rayvar, slack(0));
    EXPECT_EQ(sol()->head[0], slack(0));
  }
}

// With fast finish, a step that takes the dual objective past the limit is
// recorded without pivoting.
TEST_F(DualIterationTest, ObjectiveLimitIsRecordedWithoutPivot) {
  load("G", {2.0}, {{{{0, 1.0}}, 1.0}});
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_FAST_FINISH, 1), 0);
  st()->objlim = 0.5;
  ASSERT_EQ(iterate(1), 0);
  EXPECT_EQ(lp->solstat, 0);
  EXPECT_NEAR(sol()->objval, 2.0, 1e-12);
  EXPECT_EQ(sol()->head[0], slack(0));
}

// ---- End-of-run checks -----------------------------------------------------------------

// Tolerances loosened during a run are put back at most twice per call, and
// never after an error.  The dual's phase-1 tolerance is a feasibility
// tolerance (back to 1e-7), and its Harris tolerances follow the optimality
// tolerance down.
TEST_F(DualIterationTest, LoosenedTolerancesArePutBackTwice) {
  load("G", {2.0}, {{{{0, 1.0}}, 1.0}});
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_FEASIBILITY_TOL, 1e-5), 0);
  const double opt = env()->general->optimality_tol;
  int uses = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    lp->solstat = ZLV_STAT_OPTIMAL;
    ds->opt_tol = 1e-5;
    ds->phase1_entry_tol = 1e-4;
    ds->phase1_tol = 1e-3;
    ds->refresh_request = 0;
    const int acted = dual_retighten_tolerances(env(), lp, &uses, 0);
    EXPECT_EQ(acted, round < 2 ? 1 : 0);
    if (!acted) continue;
    EXPECT_EQ(lp->solstat, 0);
    EXPECT_EQ(ds->opt_tol, opt);
    EXPECT_EQ(ds->feas_tol, 1e-5);
    EXPECT_EQ(ds->phase1_entry_tol, opt);
    EXPECT_EQ(ds->phase1_tol, opt);
    EXPECT_EQ(ds->refresh_request, kSplxNone);
  }
  uses = 0;
  lp->solstat = ZLV_STAT_INFEASIBLE;
  ds->phase1_feas_tol = 1e-6;
  EXPECT_EQ(dual_retighten_tolerances(env(), lp, &uses, ZLV_ERR_NO_MEMORY), 0);
  EXPECT_EQ(dual_retighten_tolerances(env(), lp, &uses, 0), 1);
  EXPECT_EQ(ds->phase1_feas_tol, kDualPhase1FeasTol);
  EXPECT_EQ(uses, 1);
}

// A row whose slack a singularity repair made basic is checked at the end:
// a violated one costs one more solve, then the run ends not optimal (9 in
// phase 2); a satisfied one leaves the status alone.
TEST_F(DualIterationTest, FixedRowsAreCheckedOnceMore) {
  load("G", {2.0}, {{{{0, 1.0}}, 1.0}});
  char name[2] = "r";
  char *names[] = {name};
  d()->rowname = names;
  watch_warnings();
  const struct {
    double value;
    int uses_before;
    int returns;
    int stat_after;
    const char *message;
  } cases[] = {
      {-1.0, 0, 1, 0, "Reduced cost of fixed row 'r' -1\nAttempting to free fixed rows.\n"},
      {-1.0, 1, 0, ZLV_STAT_NON_OPTIMAL_FEASIBLE,
       "Reduced cost of fixed row 'r' -1\nThere are 1 violations to optimality.\n"},
      {1e-9, 1, 0, ZLV_STAT_OPTIMAL, "Fixed rows satisfy optimality criteria.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    st()->repair_cnt = 1;  // above the size level: rows were fixed
    st()->size_level = 0;
    ds->phase = 2;
    ds->row_marks[0] = kMarkRepaired;
    sol()->lbkind_b[0] = kBoundZero;
    sol()->x_b[0] = c.value;
    lp->solstat = ZLV_STAT_OPTIMAL;
    int uses = c.uses_before;
    warnings.text.clear();
    EXPECT_EQ(free_fixed_rows(env(), lp, &uses), c.returns);
    EXPECT_EQ(lp->solstat, c.stat_after);
    EXPECT_EQ(warnings.text, c.message);
    EXPECT_EQ(ds->row_marks[0], kMarkNormal);
  }
  d()->rowname = nullptr;
}

}  // namespace
