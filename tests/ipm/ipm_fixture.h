// A barrier work object built the way the barrier solve builds it, over a
// small dense model, for the tests of the interior-point iteration: row copy,
// identity row order, point and iteration state, with the dense stand-in of
// the factor (dense_factor_double.h).
#pragma once
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "barrier/barrier_records.h"
#include "dense_factor_double.h"
#include "dense_lp.h"
#include "ipm/barrier_object.h"
#include "ipm/barrier_point.h"
#include "ipm/dense_columns.h"
#include "ipm/kernels.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

struct IpmFixture : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  BarrierObject *object = nullptr;
  ZLVenv env() { return fx.env; }
  void TearDown() override { ZLVfreeprob(env(), &lp); }

  // Loads p and builds the object (dense columns when the parameters find
  // any).  Null after a failed assertion.
  BarrierObject *build(const DenseLp &p) {
    ZLVfreeprob(env(), &lp);
    dense_factor_double() = DenseFactorDouble{};
    lp = dense_lp::load(env(), p);
    return make_object();
  }

  // Builds the object on the problem already in lp.
  BarrierObject *make_object() {
    int status = -1;
    object = barrier_object_create(env(), lp, &status);
    EXPECT_EQ(status, 0);
    if (!object) return nullptr;
    EXPECT_EQ(row_copy_create(object), 0);
    row_copy_fill(object->problem);
    EXPECT_EQ(find_dense_columns(env(), object), 0);
    const int d = object->problem->rows + (object->dense ? object->dense->count : 0);
    EXPECT_EQ(row_permutation_create(object, d), 0);
    for (int i = 0; i < d; ++i) object->permutation->perm[i] = object->permutation->inverse[i] = i;
    EXPECT_EQ(barrier_point_create(object), 0);
    EXPECT_EQ(iter_state_create(env(), object), 0);
    return object;
  }
};

// Column kinds for random models.
enum ColumnKind { kZeroLower, kLower, kUpper, kBoxed, kFixed, kFree };

// A random model with m rows of the senses cycled from `senses` and the
// column kinds cycled from `kinds`; the matrix has full row rank with high
// probability (every row gets a diagonal-ish entry).
inline DenseLp random_ipm_model(std::mt19937 &rng, int m, int n, const std::string &senses,
                                const std::vector<ColumnKind> &kinds) {
  std::uniform_real_distribution<double> value(-3.0, 3.0), bound(-2.0, 2.0);
  std::uniform_int_distribution<int> pick(0, 3);
  std::vector<std::vector<double>> rows(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      const int p = pick(rng);
      if (p == 0) rows[i][j] = 1.0;
      if (p == 1) rows[i][j] = value(rng);
    }
    rows[i][i % n] = 2.0 + i;
  }
  std::string sense;
  std::vector<double> rhs(m), obj(n), lb(n), ub(n);
  for (int i = 0; i < m; ++i) {
    sense.push_back(senses[i % senses.size()]);
    rhs[i] = value(rng);
  }
  for (int j = 0; j < n; ++j) {
    obj[j] = value(rng);
    const double l = bound(rng);
    switch (kinds[j % kinds.size()]) {
      case kZeroLower: lb[j] = 0.0; ub[j] = kInfBound; break;
      case kLower: lb[j] = l; ub[j] = kInfBound; break;
      case kUpper: lb[j] = -kInfBound; ub[j] = l; break;
      case kBoxed: lb[j] = l; ub[j] = l + 1.0 + bound(rng) * bound(rng); break;
      case kFixed: lb[j] = l; ub[j] = l; break;
      case kFree: lb[j] = -kInfBound; ub[j] = kInfBound; break;
    }
    if (ub[j] < lb[j]) ub[j] = lb[j] + 0.5;
  }
  return dense_model(rows, sense, rhs, obj, lb, ub);
}

// The (A v) of the barrier over n + m entries, computed densely from the
// model (slacks signed by the senses).
inline double dense_row_times(const DenseLp &p, int i, const double *v) {
  const int n = p.n();
  double sum = p.sense[i] == 'L' ? v[n + i] : (p.sense[i] == 'G' ? -v[n + i] : 0.0);
  for (int j = 0; j < n; ++j) sum += p.rows[i][j] * v[j];
  return sum;
}
inline double dense_column_times(const DenseLp &p, int k, const double *y) {
  const int n = p.n();
  if (k >= n) {
    const int i = k - n;
    return p.sense[i] == 'L' ? y[i] : (p.sense[i] == 'G' ? -y[i] : 0.0);
  }
  double sum = 0.0;
  for (int i = 0; i < p.m(); ++i) sum += p.rows[i][k] * y[i];
  return sum;
}

// A random LP with an optimum: the rows hold at a point inside the bounds
// (slack on 'L' and 'G' rows) and the costs come from duals of the right
// signs, so that both the primal and the dual are feasible.
inline DenseLp random_solvable_lp(std::mt19937 &rng, int m, int n, const std::string &senses,
                                  const std::vector<ColumnKind> &kinds) {
  DenseLp p = random_ipm_model(rng, m, n, senses, kinds);
  std::uniform_real_distribution<double> unit(0.0, 1.0), any(-2.0, 2.0);
  std::vector<double> x(n), y(m);
  for (int j = 0; j < n; ++j) {
    const bool lower = p.lb[j] > -kInfBound, upper = p.ub[j] < kInfBound;
    if (lower && upper) {
      x[j] = p.lb[j] + unit(rng) * (p.ub[j] - p.lb[j]);
    } else if (lower) {
      x[j] = p.lb[j] + unit(rng);
    } else if (upper) {
      x[j] = p.ub[j] - unit(rng);
    } else {
      x[j] = any(rng);
    }
  }
  for (int i = 0; i < m; ++i) {
    double ax = 0.0;
    for (int j = 0; j < n; ++j) ax += p.rows[i][j] * x[j];
    const char s = p.sense[i];
    p.rhs[i] = s == 'L' ? ax + unit(rng) : (s == 'G' ? ax - unit(rng) : ax);
    y[i] = s == 'L' ? -unit(rng) : (s == 'G' ? unit(rng) : any(rng));
  }
  for (int j = 0; j < n; ++j) {
    double aty = 0.0;
    for (int i = 0; i < m; ++i) aty += p.rows[i][j] * y[i];
    const bool lower = p.lb[j] > -kInfBound, upper = p.ub[j] < kInfBound;
    double d = 0.0;
    if (lower && upper) {
      d = any(rng);
    } else if (lower) {
      d = unit(rng);
    } else if (upper) {
      d = -unit(rng);
    }
    p.obj[j] = aty + d;
  }
  return p;
}
