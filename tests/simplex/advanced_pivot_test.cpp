// The advanced simplex set-up and finish and the pivoting workers that run
// between them: API index conversion, the new start a set-up builds, ratio
// questions in both directions, pivots with the missing index chosen, and
// the scans for the worst violation.
#include <gtest/gtest.h>

#include <vector>

#include "dense_lp.h"
#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/ratio.h"
#include "simplex/dual/dual_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using dense_lp::DenseLp;

constexpr double kInf = ZLV_INFBOUND;

struct AdvancedTest : dense_lp::DenseLpTest {
  void load(const DenseLp &model) { load_model(model); }
  void install(std::vector<int> cstat, std::vector<int> rstat) {
    ASSERT_EQ(static_cast<int>(cstat.size()), p.n());
    ASSERT_EQ(static_cast<int>(rstat.size()), p.m());
    ASSERT_EQ(ZLVcopybase(env(), lp, cstat.data(), rstat.data()), 0);
  }
  Solution *sol() { return lp->solution; }
  // The basis position whose basic variable has API index k, or -1.
  int position_of(int k) {
    for (int i = 0; i < lp->data->nrows; ++i)
      if (adv_internal_to_external(lp, sol()->head[i]) == k) return i;
    return -1;
  }
};

// x0, x1 in [0, 4], x2 fixed at 1, x3 in [0, 5]; rows 'L', 'G', 'E'.
DenseLp three_rows() {
  DenseLp p;
  p.obj = {-1.0, -1.0, 2.0, 0.0};
  p.rows = {{1.0, 2.0, 1.0, 1.0}, {1.0, -1.0, 0.0, 0.0}, {1.0, 1.0, 1.0, 0.0}};
  p.rhs = {8.0, -2.0, 6.0};
  p.sense = "LGE";
  p.lb = {0.0, 0.0, 1.0, 0.0};
  p.ub = {4.0, 4.0, 1.0, 5.0};
  return p;
}

TEST_F(AdvancedTest, IndexConversion) {
  load(three_rows());
  const ProblemData *d = lp->data;
  const int slack0 = slack_column_find(lp, 0);
  ASSERT_GE(slack0, d->ncols);
  struct Case {
    int api, internal;
  } cases[] = {{0, 0}, {3, 3}, {-1, slack0}, {4, kSplxNone}, {-4, kSplxNone},
               {kSplxNone, kSplxNone}};
  for (const Case &c : cases) EXPECT_EQ(adv_external_index(lp, c.api), c.internal) << c.api;
  // The 'E' row has no slack: asking for it adds one, which maps back.
  const int before = d->ncols_next;
  const int k = adv_external_index(lp, -3);
  EXPECT_EQ(k, before);
  EXPECT_EQ(d->ncols_next, before + 1);
  EXPECT_EQ(adv_external_index(lp, -3), k) << "found again, not added twice";
  EXPECT_EQ(adv_internal_to_external(lp, k), -3);
  EXPECT_EQ(adv_internal_to_external(lp, slack0), -1);
}

TEST_F(AdvancedTest, SetupWithoutSolutionBuildsAndStoresANewStart) {
  load(three_rows());
  install({1, 1, 1, 0}, {0, 0, 0});
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 1, 1), 0);
  EXPECT_EQ(lp->solstat, ZLV_STAT_USER_PIVOT_USED);
  ASSERT_TRUE(lp->lu && lp->lu->valid);
  EXPECT_EQ(lp->splx->fixed_done, 1) << "fixed columns taken out of the run";
  // The start's basis, factored: its basic values solve B x_B = b, the fixed
  // x2 counted from its value 1 while it is out of the run.
  std::vector<int> head(3);
  for (int i = 0; i < 3; ++i) head[i] = adv_internal_to_external(lp, sol()->head[i]);
  const std::vector<double> xb = dense_lp::solve(dense_lp::basis(p, head), p.rhs);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(sol()->x_b[i], xb[i] - (head[i] == 2 ? 1.0 : 0.0), 1e-12) << "position " << i;
  }
  ASSERT_EQ(advanced_simplex_finish(env(), lp), 0);
  EXPECT_EQ(lp->splx->fixed_done, 0);
  std::vector<double> x(4);
  ASSERT_EQ(ZLVgetx(env(), lp, x.data(), 0, 3), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[head[i]], xb[i], 1e-12) << "column " << head[i];
  EXPECT_EQ(x[3], 0.0);
}

TEST_F(AdvancedTest, ASecondSetupKeepsThePivotsOfTheFirst) {
  load(three_rows());
  install({0, 0, 0, 0}, {1, 1, 1});
  env()->general->advanced_start = 0;
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 1, 1), 0);
  // x1 in for the slack of row 1.
  ASSERT_EQ(adv_pivot_worker(env(), lp, 1, position_of(-2), kDestLower), 0);
  const std::vector<int> head(sol()->head, sol()->head + 3);
  ASSERT_EQ(advanced_simplex_finish(env(), lp), 0);
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 1, 1), 0);
  EXPECT_EQ(std::vector<int>(sol()->head, sol()->head + 3), head);
  EXPECT_EQ(sol()->cstat[1], COL_BASIC);
}

TEST_F(AdvancedTest, PrimalRatioBothDirections) {
  load(three_rows());
  // x0 at its upper bound 4, x3 at its lower bound 0: x1 = 1, s0 = 1, s1 = 5.
  install({2, 1, 0, 0}, {1, 1, 0});
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 1, 0), 0);
  const int s0 = position_of(-1);
  const int cols[] = {0, 3, 1};
  double down[3], up[3];
  int leave_down[3], leave_up[3], dest_down[3], dest_up[3], st_down[3], st_up[3];
  adv_primal_ratio_both(env(), lp, cols, 3, down, up, leave_down, leave_up, dest_down, dest_up,
                        st_down, st_up);
  EXPECT_EQ(st_up[0], 0);
  EXPECT_EQ(up[0], 0.0) << "a column at its upper bound cannot go up";
  EXPECT_EQ(st_down[1], 0);
  EXPECT_EQ(down[1], 0.0) << "a column at its lower bound cannot go down";
  // x0 down by t: x1 = 1 + t, s0 = 1 - t, s1 = 5 - 2t; s0 blocks at 1.
  EXPECT_EQ(st_down[0], 0);
  EXPECT_NEAR(down[0], 1.0, 1e-12);
  EXPECT_EQ(leave_down[0], s0);
  EXPECT_EQ(dest_down[0], kDestLower);
  // x3 up by t: s0 = 1 - t.
  EXPECT_EQ(st_up[1], 0);
  EXPECT_NEAR(up[1], 1.0, 1e-12);
  EXPECT_EQ(leave_up[1], s0);
  // The basic x1 is no question.
  EXPECT_EQ(st_down[2], ZLV_ERR_ILLEGAL_PIVOT);
  EXPECT_EQ(st_up[2], ZLV_ERR_ILLEGAL_PIVOT);
  EXPECT_EQ(leave_down[2], kSplxNone);
  EXPECT_EQ(leave_up[2], kSplxNone);
  // Outputs may be null.
  adv_primal_ratio_both(env(), lp, cols, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr);
}

// min 0 with x0 free: rows x0 <= 1 and -x0 <= 1, both slacks basic at 1.
DenseLp free_column() {
  DenseLp p;
  p.obj = {0.0};
  p.rows = {{1.0}, {-1.0}};
  p.rhs = {1.0, 1.0};
  p.sense = "LL";
  p.lb = {-kInf};
  p.ub = {kInf};
  return p;
}

TEST_F(AdvancedTest, PivotWorkerTakesTheDownwardStepOnATie) {
  load(free_column());
  install({3}, {1, 1});
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 1, 1), 0);
  // Up, the slack of row 0 blocks after 1; down, the slack of row 1.
  ASSERT_EQ(adv_pivot_worker(env(), lp, 0, kSplxNone, 0), 0);
  const int p1 = position_of(0);
  ASSERT_GE(p1, 0);
  EXPECT_EQ(position_of(-2), -1) << "the slack of row 1 left";
  EXPECT_NEAR(sol()->x_b[p1], -1.0, 1e-12);
  EXPECT_NEAR(sol()->x_b[position_of(-1)], 2.0, 1e-12);
}

TEST_F(AdvancedTest, PivotWorkerRefusesIllegalRequests) {
  load(free_column());
  install({3}, {1, 1});
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 1, 1), 0);
  const int slack0 = slack_column_find(lp, 0);
  struct Case {
    int entering, leaving, destination;
  } cases[] = {{kSplxNone, kSplxNone, 0}, {slack0, 0, 0}, {7, 0, 0}, {0, 2, 0}, {0, 0, 5}};
  for (const Case &c : cases) {
    EXPECT_EQ(adv_pivot_worker(env(), lp, c.entering, c.leaving, c.destination),
              kStatusNumericalTrouble)
        << c.entering << " " << c.leaving << " " << c.destination;
  }
  EXPECT_EQ(position_of(0), -1) << "nothing moved";
}

TEST_F(AdvancedTest, PivotWorkerWithTheEnteringColumnChosen) {
  // Costs that make the slack basis dual feasible.
  DenseLp model = three_rows();
  model.obj = {1.0, 1.0, 2.0, 0.0};
  load(model);
  install({0, 0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 0, 1), 0);
  // Row 1's slack ends at its lower bound with a reduced cost that keeps the
  // basis dual feasible: only x0 qualifies.
  const int p1 = position_of(-2);
  ASSERT_EQ(adv_pivot_worker(env(), lp, kSplxNone, p1, 0), 0);
  EXPECT_EQ(sol()->head[p1], 0);
  const int slack1 = slack_column_find(lp, 1);
  EXPECT_EQ(sol()->cstat[slack1], COL_AT_LOWER);
  EXPECT_GE(sol()->dj[slack1], 0.0);
  // Row 0's slack cannot end at its lower bound that way: nothing qualifies.
  EXPECT_EQ(adv_pivot_worker(env(), lp, kSplxNone, position_of(-1), 0), kStatusNumericalTrouble);
}

// One row 0.01 x0 + x1 >= 1 with costs 0 and 1e-3: when the slack leaves at
// its lower bound, x0 blocks at once with a tiny pivot, x1 after 1e-3.
DenseLp harris_row() {
  DenseLp p;
  p.obj = {0.0, 1e-3};
  p.rows = {{0.01, 1.0}};
  p.rhs = {1.0};
  p.sense = "G";
  p.lb = {0.0, 0.0};
  p.ub = {kInf, kInf};
  return p;
}

TEST_F(AdvancedTest, DualRatioRelaxesReducedCostsByTheOptimalityTolerance) {
  load(harris_row());
  install({0, 0}, {1});
  ZLVsetdblparam(env(), ZLV_PARAM_OPTIMALITY_TOL, 1e-6);
  // A feasibility tolerance as Harris tolerance would admit x1 (the larger pivot).
  ZLVsetdblparam(env(), ZLV_PARAM_FEASIBILITY_TOL, 1e-2);
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 0, 1), 0);
  const int positions[] = {0, -1};
  double obj_down[2], obj_up[2];
  int enter_down[2], enter_up[2], st_down[2], st_up[2];
  adv_dual_ratio_both(env(), lp, positions, 2, obj_down, obj_up, enter_down, enter_up, st_down,
                      st_up);
  EXPECT_EQ(st_up[0], 0);
  EXPECT_EQ(enter_up[0], 0);
  EXPECT_EQ(obj_up[0], 0.0);
  EXPECT_EQ(st_down[0], ZLV_STAT_UNBOUNDED) << "no entry lets it end at an upper bound";
  EXPECT_EQ(enter_down[0], kSplxNone);
  EXPECT_EQ(st_up[1], ZLV_ERR_ILLEGAL_PIVOT);
  EXPECT_EQ(enter_up[1], kSplxNone);
  EXPECT_EQ(env()->general->optimality_tol, 1e-6);
  EXPECT_EQ(lp->dual->ratio->harris_tol == 1e-2, false) << "settings put back";
}

TEST_F(AdvancedTest, ScansFindTheWorstViolation) {
  load(three_rows());
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 1, 1), 0);
  EXPECT_EQ(lp->solstat, ZLV_STAT_OPTIMAL) << "the optimal solution is kept";
  env()->general->optimality_tol = 1e-6;
  EXPECT_EQ(adv_check_optimal(env(), lp), ZLV_STAT_OPTIMAL);
  int nonbasic = -1;
  for (int j = 0; j < lp->data->ncols_slk && nonbasic < 0; ++j) {
    if (sol()->cstat[j] != COL_BASIC && lp->data->ub[j] - lp->data->lb[j] > 1e-6) nonbasic = j;
  }
  ASSERT_GE(nonbasic, 0);
  const double kept = sol()->dj[nonbasic];
  sol()->dj[nonbasic] = -5e-7;
  EXPECT_EQ(adv_max_dual_infeas(env(), lp), kSplxNone);
  sol()->dj[nonbasic] = -2e-6;
  EXPECT_EQ(adv_max_dual_infeas(env(), lp), adv_internal_to_external(lp, nonbasic));
  EXPECT_EQ(adv_check_optimal(env(), lp), 0);
  EXPECT_EQ(lp->solstat, 0);
  sol()->dj[nonbasic] = kept;
  EXPECT_EQ(adv_max_primal_infeas(env(), lp), kSplxNone);
  const int k = sol()->head[1];
  sol()->x_b[1] = k < lp->data->ncols_rng ? lp->data->lb[k] - 1e-3 : -1e-3;
  EXPECT_EQ(adv_max_primal_infeas(env(), lp), adv_internal_to_external(lp, k));
}

TEST_F(AdvancedTest, SuperbasicColumnsMoveTheBasicValues) {
  load(three_rows());
  install({0, 0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(advanced_simplex_setup(env(), lp, 1, 1), 0);
  const int indices[] = {1};
  const double values[] = {2.5};
  ASSERT_EQ(adv_make_superbasic(lp, 1, indices, values), 0);
  EXPECT_EQ(sol()->cstat[1], COL_FREE);
  EXPECT_EQ(lp->solstat, 0);
  // Slack of row 0: 8 - 2 x 2.5 - x2 (x2 = 1 taken out of the run).
  EXPECT_NEAR(sol()->x_b[position_of(-1)], 8.0 - 5.0 - 1.0, 1e-12);
}

}  // namespace
