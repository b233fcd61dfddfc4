// The search directions: each computed direction satisfies the Newton
// system of the point (assembled densely here from the model), for the
// predictor, the corrector and a central correction, in both variants, with
// every kind of column and every row sense; and the special cases of the
// scaling and of the central correction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "chol/chol_numeric.h"
#include "env/mem.h"
#include "ipm/directions.h"
#include "ipm/homogeneous.h"
#include "ipm/measures.h"
#include "ipm/normal_factor.h"
#include "ipm/pairs.h"
#include "ipm/scaling.h"
#include "ipm_fixture.h"

namespace {

// Puts a random interior point into the object: every pair strictly
// positive, y of any sign, x + s and the rows not satisfied.
void random_point(std::mt19937 &rng, BarrierObject *o, bool homogeneous) {
  std::uniform_real_distribution<double> pos(0.2, 3.0), any(-2.0, 2.0);
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  const int n = bp->cols, m = bp->rows;
  pt->tau = homogeneous ? pos(rng) : 1.0;
  pt->tau_copy = pt->tau;
  pt->kappa = homogeneous ? pos(rng) : 1.0;
  for (int j = 0; j < n; ++j) {
    const bool lower = ipm_has_lower(bp, j), upper = ipm_has_upper(bp, j);
    pt->x[j] = lower ? pt->tau * bp->lb[j] + pos(rng) : (upper ? bp->ub[j] - pos(rng) : any(rng));
    pt->z[j] = lower ? pos(rng) : 0.0;
    if (bp->bound_flags & BAR_HAS_UPPER) {
      pt->s[j] = upper ? pos(rng) : 0.0;
      pt->w[j] = upper ? pos(rng) : 0.0;
    }
  }
  for (int i = 0; i < m; ++i) {
    const bool pair = bp->sense[i] != 'E';
    pt->x[n + i] = pair ? pos(rng) : 0.0;
    pt->z[n + i] = pair ? pos(rng) : 0.0;
    pt->y[i] = any(rng);
  }
  point_norms(bp, pt);
}

// Largest relative residual of the Newton system of the object's point
// for the direction in the state; `centred` adds mu and the second-order
// terms, `corrector` the predictor's products in the kappa equation.
double newton_residual(const DenseLp &p, const BarrierObject *o, double mu, bool centred) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  const double sense = bp->objsense, tau = pt->tau, kappa = pt->kappa;
  const bool hsd = ipm_homogeneous(st);
  const double dtau = hsd ? st->tau_step : 0.0;
  const double target = centred ? mu : 0.0;
  double worst = 0.0;
  auto check = [&worst](std::initializer_list<double> terms) {
    double sum = 0.0, scale = 1.0;
    for (double t : terms) {
      sum += t;
      scale = std::max(scale, std::fabs(t));
    }
    worst = std::max(worst, std::fabs(sum) / scale);
  };
  for (int i = 0; i < m; ++i) {
    check({dense_row_times(p, i, st->dx), -bp->rhs[i] * dtau, -st->row_residual[i]});
  }
  for (int k = 0; k < n + m; ++k) {
    const double aty = dense_column_times(p, k, st->dy);
    if (k >= n) {
      check({aty, st->dz[k], st->dual_residual[k]});
      continue;
    }
    const bool lower = ipm_has_lower(bp, k), upper = ipm_has_upper(bp, k);
    const double q = ipm_qdiag(bp, k);
    const double reg = !lower && !upper && q == 0.0 ? -st->dx[k] / st->scaling[k] : 0.0;
    check({aty, lower ? st->dz[k] : 0.0, upper ? -st->dw[k] : 0.0, -sense * bp->obj[k] * dtau,
           -sense * q * st->dx[k], st->dual_residual[k], reg});
    if (upper) check({st->dx[k], st->ds[k], -bp->ub[k] * dtau, -st->upper_residual[k]});
  }
  for (int j = 0; j < n; ++j) {
    if (ipm_has_lower(bp, j)) {
      const double xl = pt->x[j] - tau * bp->lb[j];
      const double t = centred ? st->second_lower[j] : 0.0;
      check({pt->z[j] * (st->dx[j] - bp->lb[j] * dtau), xl * st->dz[j], -target, -xl * t,
             xl * pt->z[j]});
    }
    if (ipm_has_upper(bp, j)) {
      const double t = centred ? st->second_upper[j] : 0.0;
      check({pt->w[j] * st->ds[j], pt->s[j] * st->dw[j], -target, -pt->s[j] * t,
             pt->s[j] * pt->w[j]});
    }
  }
  for (int i = 0; i < m; ++i) {
    if (bp->sense[i] == 'E') {
      EXPECT_EQ(st->dx[n + i], 0.0);
      EXPECT_EQ(st->dz[n + i], 0.0);
      EXPECT_EQ(st->scaling[n + i], 0.0);
      continue;
    }
    const double x = pt->x[n + i], z = pt->z[n + i];
    const double t = centred ? st->second_lower[n + i] : 0.0;
    check({z * st->dx[n + i], x * st->dz[n + i], -target, -x * t, x * z});
  }
  if (!hsd) {
    EXPECT_EQ(st->tau_step, 0.0);
    return worst;
  }
  // The gap equation and the tau-kappa pair.
  std::vector<double> gap_terms{st->kappa_step, kappa};
  for (int j = 0; j < n; ++j) {
    gap_terms.push_back(sense * bp->obj[j] * (st->dx[j] + pt->x[j]));
    if (ipm_has_upper(bp, j)) gap_terms.push_back(bp->ub[j] * (st->dw[j] + pt->w[j]));
    if (ipm_has_lower(bp, j)) gap_terms.push_back(-bp->lb[j] * (st->dz[j] + pt->z[j]));
  }
  for (int i = 0; i < m; ++i) gap_terms.push_back(-bp->rhs[i] * (st->dy[i] + pt->y[i]));
  double sum = 0.0, scale = 1.0;
  for (double t : gap_terms) {
    sum += t;
    scale = std::max(scale, std::fabs(t));
  }
  worst = std::max(worst, std::fabs(sum) / scale);
  const double second = centred ? st->predictor_tau_step * st->predictor_kappa_step : 0.0;
  check({tau * st->kappa_step, kappa * dtau, tau * kappa, -target, second});
  return worst;
}

struct DirectionCase {
  const char *name;
  std::string senses;
  std::vector<ColumnKind> kinds;
  int variant;  // ZLV_PARAM_BAR_ALGORITHM
  bool qp;
  int dense_nz;  // ZLV_PARAM_BAR_DENSE_COL_NZ (0: automatic)
};

class DirectionSystem : public IpmFixture, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionSystem, EveryDirectionSolvesItsNewtonSystem) {
  const DirectionCase &c = GetParam();
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, c.variant), 0);
  if (c.dense_nz > 0) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DENSE_COL_NZ, c.dense_nz), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DENSE_MIN_ROWS, 1), 0);
  }
  std::mt19937 rng(11);
  for (int trial = 0; trial < 4; ++trial) {
    SCOPED_TRACE(trial);
    const int m = 4 + trial, n = 7 + 2 * trial;
    DenseLp p = random_ipm_model(rng, m, n, c.senses, c.kinds);
    if (c.dense_nz > 0) {
      for (int i = 0; i < m; ++i) p.rows[i][1] = 1.0 + 0.25 * i;  // a full column
    }
    BarrierObject *o = build(p);
    ASSERT_NE(o, nullptr);
    if (c.dense_nz > 0) {
      ASSERT_NE(o->dense, nullptr);
    }
    if (c.qp) {
      o->problem->qdiag = mem_alloc_n<double>(static_cast<size_t>(n));
      for (int j = 0; j < n; ++j) o->problem->qdiag[j] = j % 3 == 0 ? 0.0 : 0.5 + j % 2;
    }
    random_point(rng, o, c.variant >= 1);
    BarrierIterState *st = o->state;
    dual_residual(o);
    primal_residual(o);
    progress_measures(o, 0);
    if (c.qp) {
      scaling_qp(o);
    } else {
      scaling_lp(o);
    }
    ASSERT_EQ(normal_matrix_factor(nullptr, o), 0);
    if (c.variant >= 1) {
      ASSERT_EQ(tau_column_solve(o), 0);
    }

    rhs_predictor(o);
    ASSERT_EQ(direction_solve(o, 0.0, 0), 0);
    EXPECT_LT(newton_residual(p, o, 0.0, false), 1e-9) << "predictor";

    second_order_terms(o);
    const double mu = 0.3;
    rhs_corrector(o, mu);
    ASSERT_EQ(direction_solve(o, mu, 1), 0);
    EXPECT_LT(newton_residual(p, o, mu, true), 1e-9) << "corrector";

    double mu2 = mu;
    ASSERT_EQ(barrier_parameter_change(o, &mu2, 4.0), 0);
    EXPECT_DOUBLE_EQ(mu2, mu / 4.0);
    EXPECT_LT(newton_residual(p, o, mu2, true), 1e-9) << "barrier change";

    if (central_correction(o, mu2, 0.2, 0.3) > 0) {
      ASSERT_EQ(direction_solve(o, mu2, 2), 0);
      EXPECT_LT(newton_residual(p, o, mu2, true), 1e-9) << "central correction";
    }
    if (c.variant == 0 && (o->problem->bound_flags & BAR_HAS_UPPER)) {
      for (int j = 0; j < n; ++j) {
        if (ipm_has_upper(o->problem, j)) {
          EXPECT_EQ(st->ds[j], st->upper_residual[j] - st->dx[j]);
        }
      }
    }
  }
}

const std::vector<ColumnKind> kAllKinds{kZeroLower, kLower, kUpper, kBoxed, kFixed, kFree};

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionSystem,
    ::testing::Values(
        DirectionCase{"StandardAllKinds", "LGE", kAllKinds, 0, false, 0},
        DirectionCase{"StandardZeroLowerOnly", "LGE", {kZeroLower}, 0, false, 0},
        DirectionCase{"StandardZeroLowerAndUpper", "GLE", {kZeroLower, kBoxed}, 0, false, 0},
        DirectionCase{"StandardDenseColumns", "LGE", kAllKinds, 0, false, 4},
        DirectionCase{"StandardQp", "LGE", kAllKinds, 0, true, 0},
        DirectionCase{"HomogeneousAllKinds", "LGE", kAllKinds, 1, false, 0},
        DirectionCase{"HomogeneousZeroLowerOnly", "EGL", {kZeroLower}, 1, false, 0},
        DirectionCase{"HomogeneousDenseColumns", "GEL", kAllKinds, 1, false, 4}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IpmFixture, FreeColumnsAloneGetTheDefaultRegularisation) {
  // Rows 'E' only and every column free: nothing bounded, so D = 1e8 scaled
  // by each column's magnitude (with the floor 1e-6 of the largest).
  const DenseLp p = dense_model({{1, 2, 1}, {0, 1, -1}}, "EE", {1, 2}, {1, 1, 1},
                                {-kInfBound, -kInfBound, -kInfBound},
                                {kInfBound, kInfBound, kInfBound});
  BarrierObject *o = build(p);
  ASSERT_NE(o, nullptr);
  o->point->x[0] = 4.0;
  o->point->x[1] = -2.0;
  o->point->x[2] = 0.0;
  scaling_lp(o);
  EXPECT_DOUBLE_EQ(o->state->scaling[0], 1e8);
  EXPECT_DOUBLE_EQ(o->state->scaling[1], 0.5e8);
  EXPECT_DOUBLE_EQ(o->state->scaling[2], 1e8 * 1e-6);
}

TEST_F(IpmFixture, BoundedScalingCapsTheRegularisation) {
  // One free column beside bounded ones with D of 1e4 and 1e12: B starts at
  // the largest, 1e12, and is cut to sqrt(B * 1e6 / mean(1/D)).
  const DenseLp p = dense_model({{1, 1, 1}}, "E", {1}, {1, 1, 1}, {0, 0, -kInfBound},
                                {kInfBound, kInfBound, kInfBound});
  BarrierObject *o = build(p);
  ASSERT_NE(o, nullptr);
  BarrierPoint *pt = o->point;
  pt->x[0] = 1e4;
  pt->z[0] = 1.0;
  pt->x[1] = 1e5;
  pt->z[1] = 1e-7;
  pt->x[2] = -3.0;
  scaling_lp(o);
  const double h = 1e6 / ((1e-4 + 1e-12) / 2.0);
  EXPECT_DOUBLE_EQ(o->state->scaling[2], std::sqrt(1e12 * h));
  // Without free columns nothing is regularised.
  const DenseLp bounded = dense_model({{1, 1}}, "E", {1}, {1, 1}, {0, 0}, {kInfBound, kInfBound});
  o = build(bounded);
  ASSERT_NE(o, nullptr);
  o->point->x[0] = o->point->x[1] = 2.0;
  o->point->z[0] = o->point->z[1] = 4.0;
  scaling_lp(o);
  EXPECT_EQ(o->state->scaling[0], 0.5);
  EXPECT_EQ(o->state->scaling[1], 0.5);
}

TEST_F(IpmFixture, CentralCorrectionLeavesBalancedProductsAlone) {
  // Every pair with product 1 and a zero direction: all products equal
  // their average, so nothing changes.
  const DenseLp p = dense_model({{1, 2}, {1, -1}}, "LG", {3, 1}, {1, 1}, {0, 1}, {kInfBound, 4});
  BarrierObject *o = build(p);
  ASSERT_NE(o, nullptr);
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int total = 4;
  std::fill(pt->x, pt->x + total, 1.0);
  pt->x[1] = 2.0;  // x' = 1 from the lower bound 1
  std::fill(pt->z, pt->z + total, 1.0);
  pt->s[1] = pt->w[1] = 1.0;
  std::fill(st->dx, st->dx + total, 0.0);
  std::fill(st->dz, st->dz + total, 0.0);
  std::fill(st->ds, st->ds + 2, 0.0);
  std::fill(st->dw, st->dw + 2, 0.0);
  scaling_lp(o);
  std::fill(st->rhs, st->rhs + total, 0.5);
  EXPECT_EQ(central_correction(o, 0.1, 0.5, 0.5), 0);
  EXPECT_EQ(st->rhs[0], 0.5);
  // One product far above the rest lifts the average: the four others,
  // now below a tenth of it, are raised, and their entries of h move.
  pt->z[0] = 1000.0;
  EXPECT_EQ(central_correction(o, 0.1, 0.5, 0.5), 4);
  EXPECT_EQ(st->rhs[0], 0.5);
  EXPECT_NE(st->rhs[2], 0.5);
}

}  // namespace
