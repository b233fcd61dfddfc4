// The solution quality queries through their exports: the refused ids and
// the entry checks, the sizes and residuals of solved models against figures
// computed here from the model and the returned vectors, violations of a
// stopped run, the condition number against a dense inverse, and the direct
// residual exports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/quality.h"
#include "dense_lp.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using dense_lp::DenseLp;
using dense_lp::DenseLpTest;

constexpr double kInf = ZLV_INFBOUND;

// min x0 + 2 x1 + x2 with x0 - x1 <= 1, x0 + x1 >= 2, x0 + x1 + x3 <= 8;
// x3 fixed at 3.  From the slack basis the 'G' row (row 1) is violated by 2.
DenseLp small() {
  DenseLp p;
  p.obj = {1.0, 2.0, 1.0, 0.0};
  p.rows = {{1.0, -1.0, 0.0, 0.0}, {1.0, 1.0, 0.0, 0.0}, {1.0, 1.0, 0.0, 1.0}};
  p.rhs = {1.0, 2.0, 8.0};
  p.sense = "LGL";
  p.lb = {0.0, 0.0, 0.0, 3.0};
  p.ub = {kInf, kInf, 1.0, 3.0};
  return p;
}

struct Vectors {
  std::vector<double> x, pi, slack, dj;
};

struct QualityTest : DenseLpTest {
  void solve(const DenseLp &model) {
    load_model(model);
    ASSERT_EQ(ZLVdualopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  }
  Vectors vectors() {
    Vectors v{std::vector<double>(p.n()), std::vector<double>(p.m()),
              std::vector<double>(p.m()), std::vector<double>(p.n())};
    EXPECT_EQ(ZLVsolution(env(), lp, nullptr, nullptr, v.x.data(), v.pi.data(), v.slack.data(),
                          v.dj.data()),
              0);
    return v;
  }
  double dbl(int id) {
    double v = -99.0;
    EXPECT_EQ(ZLVgetdblquality(env(), lp, &v, id), 0) << "id " << id;
    return v;
  }
  int index(int id) {
    int k = -99;
    EXPECT_EQ(ZLVgetintquality(env(), lp, &k, id), 0) << "id " << id;
    return k;
  }
  // b - s - A x row by row (b + s - A x for a ranged row).
  std::vector<double> residual(const Vectors &v) {
    std::vector<double> r(p.m());
    for (int i = 0; i < p.m(); ++i) {
      r[i] = p.sense[i] == 'R' ? p.rhs[i] + v.slack[i] : p.rhs[i] - v.slack[i];
      for (int j = 0; j < p.n(); ++j) r[i] -= p.rows[i][j] * v.x[j];
    }
    return r;
  }
};

// Largest |v| with its first position, and the sum of |v|.
struct Figure {
  double max = 0.0, sum = 0.0;
  int at = -1;
};
Figure figure(const std::vector<double> &v) {
  Figure f;
  for (size_t k = 0; k < v.size(); ++k) {
    f.sum += std::fabs(v[k]);
    if (std::fabs(v[k]) > f.max) {
      f.max = std::fabs(v[k]);
      f.at = static_cast<int>(k);
    }
  }
  return f;
}

TEST_F(QualityTest, RefusedIdsAndEntryChecks) {
  load_model(small());
  double v = 0.0;
  int k = 0;
  EXPECT_EQ(ZLVgetdblquality(env(), lp, nullptr, 1), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetintquality(env(), lp, nullptr, 1), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetdblquality(env(), lp, &v, 1), ZLV_ERR_NO_SOLUTION);
  EXPECT_EQ(ZLVgetdblquality(nullptr, lp, &v, 1), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVgetintquality(env(), nullptr, &k, 1), ZLV_ERR_NO_PROBLEM);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  for (int id : {0, 20, 22, 43, -1}) {
    EXPECT_EQ(ZLVgetdblquality(env(), lp, &v, id), ZLV_ERR_BAD_ARGUMENT) << id;
  }
  for (int id : {3, 10, 20, 31, 39, 42, 43}) {
    EXPECT_EQ(ZLVgetintquality(env(), lp, &k, id), ZLV_ERR_BAD_ARGUMENT) << id;
  }
  // An LP has no integer infeasibility; a simplex solution no barrier figures.
  EXPECT_EQ(ZLVgetdblquality(env(), lp, &v, 9), ZLV_ERR_NOT_MIP_TYPE);
  for (int id : {19, 21, 40, 41, 42}) {
    EXPECT_EQ(ZLVgetdblquality(env(), lp, &v, id), ZLV_ERR_NO_BARRIER_SOLUTION_EXISTS) << id;
  }
  EXPECT_EQ(ZLVgetintquality(env(), lp, &k, 19), ZLV_ERR_NO_BARRIER_SOLUTION_EXISTS);
}

struct QualityScalingTest : QualityTest, ::testing::WithParamInterface<int> {};

// Sizes and residuals of an optimal solution against the returned vectors;
// without scale factors each scaled id answers its unscaled twin.
TEST_P(QualityScalingTest, SizesAndResidualsOfAnOptimum) {
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, GetParam());
  solve(dense_lp::mixed_lp());
  const Vectors v = vectors();
  struct Case {
    int max_id, sum_id;
    const std::vector<double> *values;
    bool encoded;  // row named -1-i
  };
  const Case cases[] = {{23, 31, &v.x, false},
                        {25, 33, &v.pi, false},
                        {27, 35, &v.slack, true},
                        {29, 37, &v.dj, false}};
  for (const Case &c : cases) {
    const Figure f = figure(*c.values);
    EXPECT_NEAR(dbl(c.max_id), f.max, 1e-9 * (1.0 + f.max)) << c.max_id;
    EXPECT_NEAR(dbl(c.sum_id), f.sum, 1e-9 * (1.0 + f.sum)) << c.sum_id;
    EXPECT_EQ(index(c.max_id), c.encoded ? -1 - f.at : f.at) << c.max_id;
  }
  const Figure r = figure(residual(v));
  int row = -7;
  const double ax = ZLVcheckax(env(), lp, &row, 0);
  EXPECT_LE(ax, 1e-9);
  EXPECT_NEAR(dbl(ZLV_QUAL_ROW_RESIDUAL_MAX), ax, 1e-12);
  EXPECT_EQ(index(ZLV_QUAL_ROW_RESIDUAL_MAX), row);
  EXPECT_LE(r.max, 1e-9);
  EXPECT_LE(dbl(ZLV_QUAL_DUAL_RESIDUAL_MAX), 1e-9);
  int pos = 0;
  EXPECT_LE(ZLVcheckpib(env(), lp, &pos, 1), 1e-9);
  EXPECT_GE(pos, -p.m() - 1);
  EXPECT_LT(pos, p.n());
  // An optimum violates nothing beyond the arithmetic.
  for (int id = 1; id <= 8; ++id) EXPECT_LE(dbl(id), 1e-9) << id;
  if (GetParam() < 0) {
    for (int id : {2, 4, 6, 8, 12, 14, 16, 18, 24, 26, 28, 30, 32, 34, 36, 38}) {
      EXPECT_EQ(dbl(id), dbl(id - 1)) << id;
    }
    for (int id : {2, 6, 12, 16, 24, 26, 28, 30}) EXPECT_EQ(index(id), index(id - 1)) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Scaling, QualityScalingTest, ::testing::Values(-1, 0, 1),
                         dense_lp::scaling_name);

// A dual simplex stopped at the slack basis: the 'G' row is violated by 2,
// reported as -1-1 by the primal ids and by the slack measure; the residual
// still vanishes.
TEST_F(QualityTest, ViolationsOfAStoppedRun) {
  ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 0);
  load_model(small());
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  ASSERT_NE(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  const Vectors v = vectors();
  ASSERT_DOUBLE_EQ(v.slack[1], 2.0);
  EXPECT_DOUBLE_EQ(dbl(ZLV_QUAL_PRIMAL_INFEAS_MAX), 2.0);
  EXPECT_DOUBLE_EQ(dbl(ZLV_QUAL_PRIMAL_INFEAS_SUM), 2.0);
  EXPECT_EQ(index(ZLV_QUAL_PRIMAL_INFEAS_MAX), -2);
  EXPECT_EQ(index(ZLV_QUAL_SLACK_MAX), -3) << "row 2's slack 8 is the largest";
  EXPECT_EQ(index(ZLV_QUAL_PI_MAX), -1) << "all duals 0: no entry";
  int row = 5;
  EXPECT_LE(ZLVcheckax(env(), lp, &row, 0), 1e-12);
  EXPECT_LE(figure(residual(v)).max, 1e-12);
}

// A primal simplex stopped at the feasible slack basis: both columns sit at
// their lower bounds with reduced costs of the improving sign, in either
// objective sense; the column side names the first of the tied columns.
TEST_F(QualityTest, DualViolationsOfAStoppedRun) {
  ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 0);
  for (int objsen : {1, -1}) {
    DenseLp q;
    q.objsen = objsen;
    q.obj = {-1.0 * objsen, -2.0 * objsen};
    q.rows = {{1.0, 1.0}, {1.0, 0.0}};
    q.rhs = {4.0, 3.0};
    q.sense = "LL";
    q.lb = {0.0, 0.0};
    q.ub = {kInf, kInf};
    load_model(q);
    ASSERT_EQ(ZLVprimopt(env(), lp), 0);
    ASSERT_NE(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    EXPECT_DOUBLE_EQ(dbl(ZLV_QUAL_DUAL_INFEAS_MAX), 2.0) << objsen;
    EXPECT_DOUBLE_EQ(dbl(ZLV_QUAL_DUAL_INFEAS_SUM), 3.0) << objsen;
    EXPECT_EQ(index(ZLV_QUAL_DUAL_INFEAS_MAX), 1) << objsen;
    EXPECT_EQ(dbl(ZLV_QUAL_PRIMAL_INFEAS_MAX), 0.0);
    EXPECT_EQ(index(ZLV_QUAL_PRIMAL_INFEAS_MAX), -1) << "no violation names nothing";
    int pos = 9;
    EXPECT_LE(ZLVcheckpib(env(), lp, &pos, 0), 1e-12);
  }
}

// ||B||inf ||B^-1||inf of the optimal basis from a dense inverse.
TEST_F(QualityTest, ConditionNumberAgainstADenseInverse) {
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, -1);
  load_model(small());
  errors.text.clear();
  EXPECT_EQ(ZLVgetkappa(env(), lp), -1.0);
  EXPECT_EQ(occurrences(errors.text, "1217"), 1) << "printed once: " << errors.text;
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  std::vector<int> head(p.m());
  ASSERT_EQ(ZLVgetbhead(env(), lp, head.data(), nullptr), 0);
  const dense_lp::Matrix b = dense_lp::basis(p, head);
  double norm_b = 0.0, norm_inv = 0.0;
  std::vector<double> row_inv(p.m(), 0.0);
  for (int i = 0; i < p.m(); ++i) {
    const std::vector<double> col = dense_lp::solve(b, dense_lp::unit(p.m(), i));
    double s = 0.0;
    for (int k = 0; k < p.m(); ++k) {
      s += std::fabs(b[i][k]);
      row_inv[k] += std::fabs(col[k]);
    }
    norm_b = std::fmax(norm_b, s);
  }
  for (double s : row_inv) norm_inv = std::fmax(norm_inv, s);
  EXPECT_NEAR(ZLVgetkappa(env(), lp), norm_b * norm_inv, 1e-12 * norm_b * norm_inv);
  EXPECT_GT(norm_b * norm_inv, 1.0);

  // A time limit of 0 stops after the first solve.
  ZLVsetdblparam(env(), ZLV_PARAM_TIME_LIMIT, 0.0);
  double v = 0.0;
  EXPECT_EQ(ZLVgetdblquality(env(), lp, &v, ZLV_QUAL_KAPPA),
            ZLV_ERR_TIME_LIMIT_REACHED_COMPUTING_CONDITION);
}

TEST_F(QualityTest, SlackBasisHasConditionOne) {
  DenseLp q;
  q.obj = {1.0, 1.0};
  q.rows = {{1.0, 2.0}, {3.0, 1.0}};
  q.rhs = {4.0, 5.0};
  q.sense = "LL";
  q.lb = {0.0, 0.0};
  q.ub = {kInf, kInf};
  solve(q);
  EXPECT_EQ(ZLVgetkappa(env(), lp), 1.0);
}

TEST_F(QualityTest, DirectResidualsWithoutASolution) {
  load_model(small());
  errors.text.clear();
  int row = 4, pos = 4;
  EXPECT_EQ(ZLVcheckax(env(), lp, &row, 0), -1.0);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(occurrences(errors.text, "1217"), 1) << errors.text;
  EXPECT_EQ(ZLVcheckpib(env(), lp, &pos, 0), -1.0);
  EXPECT_EQ(ZLVcheckax(nullptr, lp, nullptr, 0), -1.0);
  EXPECT_EQ(ZLVcheckpib(env(), nullptr, nullptr, 1), -1.0);
}

// Index of the largest complementarity term over columns and rows: the row
// side wins a tie, and with no term anywhere the answer is -1, not column 0.
TEST(QualityComplementarity, TotalIndex) {
  struct Case {
    double col_max;
    int col_at;
    double row_max;
    int row_at;
    int want;
  } cases[] = {{0.0, -1, 0.0, -1, -1}, {2.0, 3, 0.0, -1, 3}, {1.0, 0, 1.0, 2, -3},
               {1.0, 0, 2.0, 0, -1}, {3.0, 1, 2.0, 0, 1}};
  for (const Case &c : cases) {
    QualityComplementarity q;
    q.cols = {c.col_max, c.col_max, c.col_at};
    q.rows = {c.row_max, c.row_max, c.row_at};
    quality_complementarity_total(&q);
    EXPECT_EQ(q.total.index, c.want) << c.col_max << " " << c.row_max;
    EXPECT_EQ(q.total.sum, c.col_max + c.row_max);
  }
}

}  // namespace
