// The hand-driven pivoting API through its exports: ratio questions in both
// directions with caller indices, pivots and bound moves of the caller's
// choosing or completed by a ratio test, the basis checks, the empty and
// bad lists, and the fixed columns a fresh set-up takes out coming back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using dense_lp::DenseLp;
using dense_lp::DenseLpTest;

constexpr double kInf = ZLV_INFBOUND;
constexpr int kNone = 2100000000;
constexpr int kAtLower = 0, kBasic = 1, kAtUpper = 2;

// min x0 + 2 x1 + x2 with x0 + x1 >= 2, x0 - x1 <= 1, x0 + x1 + x3 <= 8;
// x2 in [0, 1] has no entries, x3 is fixed at 3.  Optimal: x0 = 1.5,
// x1 = 0.5 basic, x2 at 0.
DenseLp small() {
  DenseLp p;
  p.obj = {1.0, 2.0, 1.0, 0.0};
  p.rows = {{1.0, 1.0, 0.0, 0.0}, {1.0, -1.0, 0.0, 0.0}, {1.0, 1.0, 0.0, 1.0}};
  p.rhs = {2.0, 1.0, 8.0};
  p.sense = "GLL";
  p.lb = {0.0, 0.0, 0.0, 3.0};
  p.ub = {kInf, kInf, 1.0, 3.0};
  return p;
}

struct PivotingTest : DenseLpTest {
  void solved() {
    load_model(small());
    ASSERT_EQ(ZLVdualopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  }
  std::vector<int> cstat() {
    std::vector<int> c(p.n());
    EXPECT_EQ(ZLVgetbase(env(), lp, c.data(), nullptr), 0);
    return c;
  }
};

TEST_F(PivotingTest, EmptyAndBadLists) {
  load_model(small());
  int list[] = {0};
  int st[] = {-7};
  double v[] = {0.0};
  // Without a factorization the two ratio exports refuse; ZLVmdleave has no
  // such check and an empty list does nothing at all.
  EXPECT_EQ(ZLVdratio(env(), lp, list, 0, v, v, nullptr, nullptr, st, st),
            ZLV_ERR_NO_LU_FACTORIZATION_EXISTS);
  EXPECT_EQ(ZLVmdleave(env(), lp, list, 0, v, v), 0);
  EXPECT_EQ(occurrences(warnings.text, "Variable list empty.\n"), 1);
  EXPECT_EQ(ZLVgetstat(env(), lp), 0) << "no set-up";
  EXPECT_EQ(ZLVmdleave(env(), lp, list, -1, v, v), ZLV_ERR_BAD_ARGUMENT);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  warnings.text.clear();
  EXPECT_EQ(ZLVpratio(env(), lp, list, 0, v, v, st, st, st, st, st, st), 0);
  EXPECT_EQ(occurrences(warnings.text, "Variable list empty.\n"), 1);
  EXPECT_EQ(ZLVdratio(env(), lp, nullptr, 1, v, v, st, st, st, st), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVpratio(env(), lp, list, -2, v, v, st, st, st, st, st, st), ZLV_ERR_BAD_ARGUMENT);
  // No value and no variable array wanted: nothing done, statuses untouched.
  EXPECT_EQ(ZLVdratio(env(), lp, list, 1, nullptr, nullptr, nullptr, nullptr, st, st), 0);
  EXPECT_EQ(ZLVpratio(env(), lp, list, 1, nullptr, nullptr, nullptr, nullptr, st, st, st, st), 0);
  EXPECT_EQ(st[0], -7);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
}

TEST_F(PivotingTest, PrimalRatiosNameTheLimitingVariable) {
  solved();
  const std::vector<int> c = cstat();
  ASSERT_EQ(c[0], kBasic);
  ASSERT_EQ(c[2], kAtLower);
  // Column 0 is basic; column 2 has no entries, so only its own upper bound
  // limits its rise.
  int list[] = {0, 2};
  std::vector<double> down(2, -9.0), up(2, -9.0);
  std::vector<int> dl(2), ul(2), dls(2), uls(2), us(2), ds(2);
  ASSERT_EQ(ZLVpratio(env(), lp, list, 2, down.data(), up.data(), dl.data(), ul.data(), dls.data(),
                      uls.data(), us.data(), ds.data()),
            0);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[1], 2);
  EXPECT_EQ(ds[0], ZLV_ERR_ILLEGAL_PIVOT);
  EXPECT_EQ(us[0], ZLV_ERR_ILLEGAL_PIVOT);
  EXPECT_EQ(dl[0], kNone);
  EXPECT_EQ(ul[0], kNone);
  EXPECT_EQ(down[0], -9.0) << "a basic candidate's values stay unwritten";
  EXPECT_EQ(up[0], -9.0);
  EXPECT_EQ(us[1], 0);
  EXPECT_EQ(ul[1], 2);
  EXPECT_EQ(uls[1], kAtUpper);
  EXPECT_DOUBLE_EQ(up[1], 1.0);
}

TEST_F(PivotingTest, MovesFromAnOptimalBasisFindTheirLimit) {
  // At the optimum every move worsens the objective; that makes no move
  // illegal.  The slack of row 1 rising moves x0 = 1.5 - s/2 and
  // x1 = 0.5 + s/2: x0 reaches its lower bound at s = 3 and leaves there.
  solved();
  ASSERT_EQ(cstat()[0], kBasic);
  int list[] = {-2, 2};
  std::vector<double> down(2), up(2);
  std::vector<int> dl(2), ul(2), dls(2), uls(2), us(2), ds(2);
  ASSERT_EQ(ZLVpratio(env(), lp, list, 2, down.data(), up.data(), dl.data(), ul.data(), dls.data(),
                      uls.data(), us.data(), ds.data()),
            0);
  EXPECT_EQ(list[0], -2);
  EXPECT_EQ(us[0], 0);
  EXPECT_EQ(ul[0], 0);
  EXPECT_EQ(uls[0], kAtLower);
  EXPECT_NEAR(up[0], 3.0, 1e-12);
  // Column 2's own bound limits it (a move that worsens the objective as
  // much): the same answer.
  EXPECT_EQ(us[1], 0);
  EXPECT_EQ(ul[1], 2);
  // The pivot the primal ratio test completes makes the same exchange.
  ASSERT_EQ(ZLVpivot(env(), lp, -2, kNone, kAtLower), 0);
  EXPECT_EQ(cstat()[0], kAtLower);
  int feas = 0;
  ASSERT_EQ(ZLVcheckpfeas(env(), lp, &feas), 0);
  EXPECT_EQ(feas, kNone);
}

TEST_F(PivotingTest, DualRatiosAgreeWithMdleave) {
  solved();
  int list[] = {0, 1};
  std::vector<double> down(2), up(2), md_down(2), md_up(2);
  std::vector<int> de(2), ue(2), ds(2), us(2);
  ASSERT_EQ(ZLVdratio(env(), lp, list, 2, down.data(), up.data(), de.data(), ue.data(), ds.data(),
                      us.data()),
            0);
  ASSERT_EQ(ZLVmdleave(env(), lp, list, 2, md_down.data(), md_up.data()), 0);
  const int m = p.m(), n = p.n();
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(down[k], md_down[k]) << k;
    EXPECT_EQ(up[k], md_up[k]) << k;
    for (int e : {de[k], ue[k]}) EXPECT_TRUE(e == kNone || (e >= -m && e < n)) << e;
  }
  // A nonbasic column in the list of ZLVmdleave ends the call with
  // ZLV_ERR_INDEX_CORRESPOND_BASIC_VARIABLE; one past the columns with ZLV_ERR_COL_INDEX_RANGE
  // after the entries before it.
  int bad[] = {0, 2};
  EXPECT_EQ(ZLVmdleave(env(), lp, bad, 2, md_down.data(), md_up.data()),
            ZLV_ERR_INDEX_CORRESPOND_BASIC_VARIABLE);
  int past[] = {0, n};
  md_down[0] = -1.0;
  errors.text.clear();
  EXPECT_EQ(ZLVmdleave(env(), lp, past, 2, md_down.data(), md_up.data()), ZLV_ERR_COL_INDEX_RANGE);
  EXPECT_EQ(md_down[0], down[0]);
  EXPECT_EQ(occurrences(errors.text, "Column index " + std::to_string(n) + " out of range"), 1)
      << errors.text;
}

TEST_F(PivotingTest, PivotsAndChecks) {
  solved();
  int out = -1;
  ASSERT_EQ(ZLVchecksoln(env(), lp, &out), 0);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  const int m = p.m();
  const struct {
    const char *what;
    int enter, leave, stat;
  } illegal[] = {
      {"nothing given", kNone, kNone, 0},
      {"leaving past the rows", kNone, -m - 1, 0},
      {"entering past the columns", p.n(), kNone, 0},
      {"basic entering", 0, kNone, 0},
      {"upper bound of a column without one", 1, 1, kAtUpper},
  };
  for (const auto &c : illegal) {
    EXPECT_EQ(ZLVpivot(env(), lp, c.enter, c.leave, c.stat), ZLV_ERR_ILLEGAL_PIVOT) << c.what;
  }
  // The same variable at its own status: nothing moves, the status is 20.
  const std::vector<int> before = cstat();
  ASSERT_EQ(ZLVpivot(env(), lp, 2, 2, kAtLower), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_USER_PIVOT_USED);
  EXPECT_EQ(cstat(), before);
  // Column 2 (reduced cost 1) to its upper bound: no longer optimal.
  ASSERT_EQ(ZLVpivot(env(), lp, 2, 2, kAtUpper), 0);
  EXPECT_EQ(cstat()[2], kAtUpper);
  ASSERT_EQ(ZLVchecksoln(env(), lp, &out), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), 0);
  ASSERT_EQ(ZLVcheckdfeas(env(), lp, &out), 0);
  EXPECT_EQ(out, 2);
  // Entering without a leaving variable: the primal ratio test finds that
  // only its own bound limits column 2, which goes back down: optimal again.
  ASSERT_EQ(ZLVpivot(env(), lp, 2, kNone, kAtLower), 0);
  EXPECT_EQ(cstat()[2], kAtLower);
  ASSERT_EQ(ZLVchecksoln(env(), lp, &out), 0);
  EXPECT_EQ(out, 1);
  // The slack of row 1 enters and x0 leaves at its lower bound: the step
  // the ratio test allows, so the basis stays primal feasible.
  ASSERT_EQ(ZLVpivot(env(), lp, -2, 0, kAtLower), 0);
  EXPECT_EQ(cstat()[0], kAtLower);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_USER_PIVOT_USED);
  int feas = 0;
  ASSERT_EQ(ZLVcheckpfeas(env(), lp, &feas), 0);
  EXPECT_EQ(feas, kNone);
  // Solving on from the pivoted start reaches the optimum again.
  ASSERT_EQ(ZLVprimopt(env(), lp), 0);
  double obj = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &obj), 0);
  EXPECT_NEAR(obj, 2.5, 1e-9);
  EXPECT_EQ(ZLVcheckpfeas(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);
}

TEST_F(PivotingTest, PrimalCheckNamesTheWorstSlack) {
  // Both columns at their upper bound 5 put the slack of row 2 at -5.
  DenseLp model;
  model.obj = {-1.0, -1.0};
  model.rows = {{1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}};
  model.rhs = {10.0, 10.0, 5.0};
  model.sense = "LLL";
  model.lb = {0.0, 0.0};
  model.ub = {5.0, 5.0};
  load_model(model);
  const int c[] = {kAtUpper, kAtUpper}, r[] = {kBasic, kBasic, kBasic};
  ASSERT_EQ(ZLVcopybase(env(), lp, c, r), 0);
  int worst = 0;
  ASSERT_EQ(ZLVcheckpfeas(env(), lp, &worst), 0);
  EXPECT_EQ(worst, -3);
}

// Phase 2 is set up from the problem's start basis, not from the solution
// a solve left: the values are those of the copied basis and the status 20.
TEST_F(PivotingTest, SetPhase2StartsFromTheStartBasis) {
  solved();
  // x0 and the slacks of rows 1 and 2 basic, x1 at 0: row 0 gives x0 = 2,
  // which violates row 1 (x0 - x1 <= 1) by 1.
  const int c[] = {kBasic, kAtLower, kAtLower, kAtLower}, r[] = {kAtLower, kBasic, kBasic};
  ASSERT_EQ(ZLVcopybase(env(), lp, c, r), 0);
  ASSERT_EQ(ZLVsetphase2(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_USER_PIVOT_USED);
  EXPECT_EQ(cstat(), std::vector<int>(c, c + 4));
  std::vector<double> x(4);
  ASSERT_EQ(ZLVgetx(env(), lp, x.data(), 0, 3), 0);
  EXPECT_EQ(x, (std::vector<double>{2.0, 0.0, 0.0, 3.0}));
  int out = -1;
  ASSERT_EQ(ZLVcheckpfeas(env(), lp, &out), 0);
  EXPECT_EQ(out, -2);  // the slack of row 1
  // Solving on from there reaches the optimum.
  ASSERT_EQ(ZLVprimopt(env(), lp), 0);
  double obj = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &obj), 0);
  EXPECT_NEAR(obj, 2.5, 1e-9);

  EXPECT_EQ(ZLVsetphase2(env(), nullptr), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(ZLVsetphase2(nullptr, lp), ZLV_ERR_NO_ENVIRONMENT);
}

// A column whose bounds lie closer than the fixed-bound gap is held at one
// of them by the run, out of the pivot row, yet a branch may move it over
// its range.  The dual ratio of a basic column, times its distance to the
// next integer, bounds what that branch loses only if the held column's
// range counts: here the range column of [0, 8.55e-11] under an entry of
// -1, held at 0, let the up ratio of column 1 at -1.15e-5 claim 3.97e-6
// more than bounding it at 0 loses, and a cutoff at the optimum fixed
// the optimum's branch away.
TEST_F(PivotingTest, DualRatioBoundsTheLossPastAHeldRange) {
  DenseLp m;
  m.obj = {0.00016753873843095514, -326.63004540586553, 0.00020055867903986794,
           -17.396327823350546, 0.0};
  m.rows = {{0.24536217740090377, 29.986856898568693, 0.0, 0.0003750809827910786, -1.0}};
  m.rhs = {-0.00001785107511240155};
  m.sense = "E";
  m.lb = {0.0, -1.0, 0.0, -0.14009325881601883, 0.0};
  m.ub = {3.0, 3.0, 2.0, 0.8751431975551403, 8.550374409286307e-11};
  load_model(m);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(cstat()[1], kBasic);
  double root = 0.0, x1 = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &root), 0);
  ASSERT_EQ(ZLVgetx(env(), lp, &x1, 1, 1), 0);
  int list[] = {1};
  double down = 0.0, up = 0.0;
  ASSERT_EQ(ZLVmdleave(env(), lp, list, 1, &down, &up), 0);
  const double above = std::ceil(x1);
  ASSERT_GT(above - x1, 1e-6);
  const int col[] = {1};
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, col, "L", &above), 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double branch = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &branch), 0);
  EXPECT_LE(up * (above - x1), branch - root + 1e-9 * (1.0 + std::fabs(branch)))
      << "claimed past the loss " << up * (above - x1) - (branch - root);
}

TEST_F(PivotingTest, FreshSetUpGivesFixedColumnsBack) {
  // Without a solution the set-up starts afresh and takes the fixed column 3
  // out of the stored data; every export puts it back.
  load_model(small());
  const int c[] = {kBasic, kAtLower, kAtLower, kAtLower}, r[] = {kAtLower, kBasic, kBasic};
  ASSERT_EQ(ZLVcopybase(env(), lp, c, r), 0);
  int list[] = {0};
  double down = 0.0, up = 0.0;
  ASSERT_EQ(ZLVmdleave(env(), lp, list, 1, &down, &up), 0);
  double lb = 0.0, ub = 0.0;
  ASSERT_EQ(ZLVgetlb(env(), lp, &lb, 3, 3), 0);
  ASSERT_EQ(ZLVgetub(env(), lp, &ub, 3, 3), 0);
  EXPECT_EQ(lb, 3.0);
  EXPECT_EQ(ub, 3.0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  double obj = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &obj), 0);
  EXPECT_NEAR(obj, 2.5, 1e-9);
}

}  // namespace
