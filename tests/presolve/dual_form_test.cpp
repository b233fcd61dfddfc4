// Dual formation: the decision from the fill of the two normal matrices, the
// dual problem that presolve builds as the reduced problem, and what the
// presolve API refuses once the dual is formed.
#include <cmath>
#include <string>
#include <vector>

#include "lp_checks.h"
#include "presolve/presolve.h"
#include "presolve/reduce.h"
#include "presolve_fixture.h"

namespace {

class DualFormTest : public PresolveTest {
 protected:
  void SetUp() override {
    PresolveTest::SetUp();
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  }

  // m x n with every entry non-zero (signs mixed), rows 'L' and 'G' in turn
  // with room around the centre of the boxes, columns in [0, 10]: nothing
  // reduces it, and its normal matrix A A' is full.
  static DenseLp dense(int m, int n) {
    DenseLp p;
    for (int j = 0; j < n; ++j) {
      p.obj.push_back((j % 7) - 3.0);
      p.lb.push_back(0);
      p.ub.push_back(10);
    }
    for (int i = 0; i < m; ++i) {
      std::vector<double> row(n);
      double centre = 0.0;
      for (int j = 0; j < n; ++j) {
        row[j] = ((i * 7 + j * 3) % 5) - 2.0;
        if (row[j] == 0.0) row[j] = 0.5;
        centre += 5 * row[j];
      }
      p.rows.push_back(row);
      p.sense.push_back(i % 2 ? 'G' : 'L');
      p.rhs.push_back(i % 2 ? centre - 1 : centre + 1);
    }
    return p;
  }

  const ProblemData *reduced_data() { return rec()->reduced->data; }
};

TEST_F(DualFormTest, DecisionFollowsTheFillOfTheNormalMatrices) {
  struct Case {
    const char *what;
    int m, n;
    int setting;
  };
  const Case cases[] = {
      {"five times more columns than rows", 10, 60, -1},
      {"full A A', small A' A", 300, 60, 1},
      {"full A' A", 60, 300, -1},
      {"normal matrix too small to matter", 40, 30, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    working_copy(dense(c.m, c.n));
    ASSERT_EQ(presolve_form_dual(env(), rec()), 0);
    EXPECT_EQ(rec()->dual_form, c.setting);
    EXPECT_EQ(results.text, c.setting == 1 ? "DUAL formed by presolve\n" : "");
  }
  // The line needs the barrier's display.
  ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0);
  working_copy(dense(300, 60));
  ASSERT_EQ(presolve_form_dual(env(), rec()), 0);
  EXPECT_EQ(rec()->dual_form, 1);
  EXPECT_EQ(results.text, "");
}

TEST_F(DualFormTest, OnlyTheBarrierDecides) {
  const DenseLp p = dense(300, 60);
  load(p);
  ASSERT_EQ(pre_lp_driver(env(), lp, 4), 0);
  ASSERT_NE(rec(), nullptr);
  EXPECT_EQ(rec()->dual_form, 1);
  EXPECT_EQ(reduced_data()->nrows, 60 - rec()->cols_gone);
  EXPECT_EQ(reduced_data()->objsen, -1);
  // The dual simplex and a barrier told never to form the dual keep the primal.
  for (const int mode : {2, 4}) {
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DUAL, mode == 4 ? -1 : 0);
    load(p);
    ASSERT_EQ(pre_lp_driver(env(), lp, mode), 0);
    EXPECT_TRUE(!rec() || rec()->dual_form == -1) << mode;
  }
}

TEST_F(DualFormTest, DualProblemOfEachBoundShape) {
  // Nothing reduces the model (reductions off): the reduced problem is its
  // dual.  x0 >= 0, x1 in [1, 5], x2 <= 0, x3 in [-2, 0], x4 in [0, 3].
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 0);
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DUAL, 1);
  const DenseLp primal = {1,
                          {1, 2, -1, 0.5, 1},
                          {{1, 1, 0, 1, 0}, {1, 0, -1, 0, 1}, {0, 1, 1, 1, 0}},
                          {2, 3, 4},
                          "GLE",
                          {0, 1, -kInf, -2, 0},
                          {kInf, 5, 0, 0, 3},
                          {}};
  for (const int objsen : {1, -1}) {
    SCOPED_TRACE(objsen);
    DenseLp p = primal;
    p.objsen = objsen;
    load(p, true);
    ASSERT_EQ(presolve(), 0);
    ASSERT_EQ(rec()->dual_form, 1);
    const ProblemData *d = reduced_data();
    const double s = objsen;
    // Rows, then the bound columns: z1 and w1 for x1's bounds, z3 for x3's
    // lower bound, w4 for x4's upper bound; x0 (>= 0) and x2 (<= 0) need none.
    ASSERT_EQ(d->ncols, 7);
    ASSERT_EQ(d->nrows, 5);
    EXPECT_EQ(d->objsen, -objsen);
    const std::vector<double> obj = {2, 3, 4, s * 1, -s * 5, s * -2, -s * 3};
    for (int j = 0; j < 7; ++j) EXPECT_EQ(d->obj[j], obj[j]) << j;
    for (int j = 0; j < 5; ++j) EXPECT_EQ(d->rhs[j], p.obj[j]) << j;
    const char *le_ge = objsen > 0 ? "LEGGL" : "GELLG";
    EXPECT_EQ(std::string(d->sense, 5), le_ge);
    // The row duals' signs in the caller's sense bound the first columns.
    EXPECT_EQ(d->lb[0], objsen > 0 ? 0 : -kInf);
    EXPECT_EQ(d->ub[0], objsen > 0 ? kInf : 0);
    EXPECT_EQ(d->lb[2], -kInf);
    EXPECT_EQ(d->ub[2], kInf);
    for (int j = 3; j < 7; ++j) {
      EXPECT_EQ(d->lb[j], 0.0) << j;
      EXPECT_EQ(d->ub[j], kInf) << j;
      ASSERT_EQ(d->matcnt[j], 1) << j;
    }
    // Column i of the dual is row i of the problem.
    for (int i = 0; i < 3; ++i) {
      std::vector<double> column(5, 0.0);
      for (int k = d->matbeg[i]; k < d->matbeg[i] + d->matcnt[i]; ++k) {
        column[d->matind[k]] = d->matval[k];
      }
      EXPECT_EQ(column, p.rows[i]) << i;
    }
    const int bound_row[4] = {1, 1, 3, 4};
    const double bound_entry[4] = {s, -s, s, -s};
    const char *bound_name[4] = {"z1", "w1", "z3", "w4"};
    for (int b = 0; b < 4; ++b) {
      EXPECT_EQ(d->matind[d->matbeg[3 + b]], bound_row[b]) << b;
      EXPECT_EQ(d->matval[d->matbeg[3 + b]], bound_entry[b]) << b;
      EXPECT_STREQ(d->colname[3 + b], bound_name[b]);
    }
    // Names change sides.
    EXPECT_STREQ(d->colname[0], "r0");
    EXPECT_STREQ(d->rowname[4], "c4");
    // Both have the same optimum.
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    const double dual = solve_to_optimum(env(), rec()->reduced);
    EXPECT_NEAR(dual, solve_to_optimum(env(), lp), 1e-9);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
  }
}

TEST_F(DualFormTest, DualOfAPresolvedProblem) {
  // x2 fixed at 1 and row 2 (x0 <= 4) a singleton: the dual is formed of
  // what remains, with the objective constant carried.  Names exist on one
  // side only: the other gets the default names of the original rows.
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DUAL, 1);
  const DenseLp p = {1,
                     {-1, -2, 3},
                     {{1, 1, 1}, {1, 3, 1}, {1, 0, 0}},
                     {6, 12, 4},
                     "LLL",
                     {0, 0, 1},
                     {kInf, kInf, 1},
                     {}};
  load(p);
  const char *names[] = {"a", "b", "c"};
  ASSERT_EQ(
      ZLVchgcolname(env(), lp, 3, std::vector<int>{0, 1, 2}.data(), const_cast<char **>(names)), 0);
  const double want = solve_to_optimum(env(), lp);
  ASSERT_EQ(presolve(), 0);
  ASSERT_EQ(rec()->dual_form, 1);
  const ProblemData *d = reduced_data();
  EXPECT_EQ(d->nrows, 2);
  EXPECT_STREQ(d->rowname[0], "a");
  EXPECT_STREQ(d->colname[0], "c1");
  EXPECT_STREQ(d->colname[1], "c2");
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  EXPECT_NEAR(solve_to_optimum(env(), rec()->reduced), want, 1e-9);
}

TEST_F(DualFormTest, PrimalCorrespondenceIsRefused) {
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DUAL, 1);
  load(dense(6, 4));
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_EQ(rec()->dual_form, 1);
  int prestat = -1;
  EXPECT_EQ(ZLVgetprestat(env(), lp, &prestat, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL);
  std::vector<double> x(4, 1.0), prex(12, 0.0);
  EXPECT_EQ(ZLVcrushx(env(), lp, x.data(), prex.data()),
            ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL);
  // The optimizers still solve the problem through its dual.
  const DenseLp p = dense(6, 4);
  for (const bool primal : {false, true}) {
    load(p);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    Values off;
    off.status = primal ? ZLVprimopt(env(), lp) : ZLVdualopt(env(), lp);
    read_values(env(), lp, p, off);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
    load(p);
    Values on;
    on.status = primal ? ZLVprimopt(env(), lp) : ZLVdualopt(env(), lp);
    read_values(env(), lp, p, on);
    ASSERT_EQ(on.status, 0);
    EXPECT_EQ(on.stat, ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(on.obj, off.obj, 1e-9);
    EXPECT_EQ(optimality_faults(p, on), "");
  }
}

}  // namespace
