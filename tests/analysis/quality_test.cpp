// The solution quality queries through their exports: the refused ids and
// the entry checks, the sizes and residuals of solved models against figures
// computed here from the model and the returned vectors, violations of a
// stopped run, the condition number against a dense inverse, and the direct
// residual exports.
#include <gtest/gtest.h>

#include <algorithm>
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
// min x0 + 2 x1 + x2 + x4 / 2 over small() with a free column x4 = x0 - 3
// (row 3); optimum 1.75 at x0 = 1.5, x1 = 0.5, x4 = -1.5.  With objsen -1
// the objective is negated: the same point, maximum -1.75.
DenseLp with_free_column(int objsen) {
  DenseLp p = small();
  p.objsen = objsen;
  p.obj = {objsen * 1.0, objsen * 2.0, objsen * 1.0, 0.0, objsen * 0.5};
  for (auto &row : p.rows) row.push_back(0.0);
  p.rows.push_back({-1.0, 0.0, 0.0, 0.0, 1.0});
  p.rhs.push_back(-3.0);
  p.sense += 'E';
  p.lb.push_back(-kInf);
  p.ub.push_back(kInf);
  return p;
}

// The barrier measures from their definitions over the returned vectors.
struct BarrierFigures {
  double comp_sum = 0.0, comp_max = 0.0, primal = 0.0, dual = 0.0, dual_residual = 0.0,
         row_residual = 0.0;
  int comp_at = -1;
};
BarrierFigures barrier_figures(const DenseLp &p, const Vectors &v) {
  BarrierFigures f;
  const double sigma = p.objsen;
  double col_max = 0.0, row_max = 0.0;
  int col_at = -1, row_at = -1;
  for (int j = 0; j < p.n(); ++j) {
    const double S = sigma * v.dj[j], x = v.x[j], l = p.lb[j], u = p.ub[j];
    const bool lf = l > -kInf, uf = u < kInf;
    double term = 0.0;
    if (!lf && !uf) term = std::fabs(S) * std::fabs(x);
    else if (lf && S > 0.0 && x > l) term = (x - l) * S;
    else if (uf && S < 0.0 && x < u) term = (x - u) * S;
    f.comp_sum += term;
    if (term > col_max) col_max = term, col_at = j;
    f.primal += sigma * p.obj[j] * x;
    if (lf && S > 0.0) f.dual += S * l;
    if (uf && S < 0.0) f.dual += S * u;
    double rho = sigma * (p.obj[j] - v.dj[j]);
    for (int i = 0; i < p.m(); ++i) rho -= sigma * v.pi[i] * p.rows[i][j];
    f.dual_residual += std::fabs(rho);
  }
  for (int i = 0; i < p.m(); ++i) {
    const double K = sigma * v.pi[i], s = v.slack[i];
    if ((p.sense[i] == 'L' && s > 0.0 && K < 0.0) || (p.sense[i] == 'G' && s < 0.0 && K > 0.0)) {
      f.comp_sum += -K * s;
      if (-K * s > row_max) row_max = -K * s, row_at = i;
    }
    f.dual += K * p.rhs[i];
  }
  f.comp_max = std::max(col_max, row_max);
  f.comp_at = col_max > row_max || row_at < 0 ? col_at : -1 - row_at;
  f.primal *= sigma;
  f.dual *= sigma;
  return f;
}

// A barrier solution for either sense: the complementarity, objective and
// residual measures agree with their definitions over the solution, the
// objectives bracket the optimum within the complementarity, and the free
// column adds |d| |x|.  After a crossover the solution is a simplex one:
// the barrier measures are refused and the residuals are those of a basis.
TEST_F(QualityTest, BarrierMeasuresOfABarrierSolution) {
  const struct {
    int objsen, crossover;
  } cases[] = {{1, -1}, {-1, -1}, {1, 1}, {-1, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "objsen " << c.objsen << ", crossover " << c.crossover);
    load_model(with_free_column(c.objsen));
    ASSERT_EQ(c.crossover < 0 ? ZLVbaropt(env(), lp) : ZLVhybbaropt(env(), lp, c.crossover), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    const Vectors v = vectors();
    const BarrierFigures f = barrier_figures(p, v);
    EXPECT_NEAR(f.primal, 1.75 * c.objsen, 1e-6);
    EXPECT_NEAR(dbl(ZLV_QUAL_ROW_RESIDUAL_SUM), figure(residual(v)).sum, 1e-9);
    if (c.crossover >= 0) {
      double value = 0.0;
      for (int id : {19, 21, 40, 41, 42}) {
        EXPECT_EQ(ZLVgetdblquality(env(), lp, &value, id), ZLV_ERR_NO_BARRIER_SOLUTION_EXISTS);
      }
      EXPECT_LE(dbl(ZLV_QUAL_DUAL_RESIDUAL_SUM), 1e-9);
      continue;
    }
    const double scale = 1e-12 * (1.0 + std::fabs(f.primal));
    EXPECT_NEAR(dbl(ZLV_QUAL_COMPLEMENTARITY_SUM), f.comp_sum, scale);
    EXPECT_NEAR(dbl(ZLV_QUAL_COMPLEMENTARITY_MAX), f.comp_max, scale);
    if (f.comp_max > 0.0) {
      EXPECT_EQ(index(ZLV_QUAL_COMPLEMENTARITY_MAX), f.comp_at);
    }
    EXPECT_NEAR(dbl(ZLV_QUAL_PRIMAL_OBJ), f.primal, scale);
    EXPECT_NEAR(dbl(ZLV_QUAL_DUAL_OBJ), f.dual, scale);
    EXPECT_NEAR(dbl(ZLV_QUAL_OBJ_GAP), f.primal - f.dual, scale);
    // The gap is the complementarity up to the residuals of the equations.
    EXPECT_LE(std::fabs(f.primal - f.dual), f.comp_sum + 1e-7);
    EXPECT_NEAR(dbl(ZLV_QUAL_DUAL_RESIDUAL_SUM), f.dual_residual, 1e-9);
  }
}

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
