// The panel factorization on one and on several threads against the dense
// reference L·D·Lᵀ, through the Q assembly with a loader of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "barrier/barrier_param.h"
#include "chol_fixture.h"
#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "chol/chol_panel.h"
#include "chol/chol_solve.h"
#include "chol/chol_symbolic.h"
#include "chol/chol_workspace.h"
#include "dense_ldl.h"
#include "env/env.h"
#include "env/run_options.h"
#include "ipm/factor_controls.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// A symmetric matrix by columns (both triangles) and the factor's order.
struct SymmetricMatrix {
  int n = 0;
  std::vector<int> begin, count, index;
  std::vector<double> value;
  std::vector<int> perm, inverse;  // position -> column, column -> position
};

// Adds column perm[k] into work at the permuted rows k and below.
void load_column(const FactorRecord *record, int k, double *work) {
  const auto *q = static_cast<const SymmetricMatrix *>(record->source);
  int col = q->perm[k];
  for (int e = q->begin[col]; e < q->begin[col] + q->count[col]; ++e) {
    int r = q->inverse[q->index[e]];
    if (r >= k) work[r] += record->multiplier * q->value[e];
  }
}

// Random sparse symmetric matrix: degree entries per column off the
// diagonal, the diagonal dominant (positive definite) unless rank_one
// blocks are asked for: then columns 3t..3t+2 of the first blocks share
// one vector, so the matrix is only semidefinite and gets zero pivots.
SymmetricMatrix random_symmetric(unsigned seed, int n, int degree, int rank_one_blocks) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<std::vector<double>> dense(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0.0));
  for (int j = 0; j < n; ++j)
    for (int e = 0; e < degree; ++e) {
      int i = pick(rng);
      if (i == j) continue;
      double v = u(rng);
      dense[i][j] = dense[j][i] = v;
    }
  for (int i = 0; i < n; ++i) {
    double s = 1.0;
    for (int j = 0; j < n; ++j) s += std::fabs(dense[i][j]);
    dense[i][i] = s;
  }
  for (int t = 0; t < rank_one_blocks; ++t) {
    double v[3] = {1.0, 2.0, -1.5};
    for (int a = 0; a < 3; ++a) {
      for (int j = 0; j < n; ++j) dense[3 * t + a][j] = dense[j][3 * t + a] = 0.0;
    }
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) dense[3 * t + a][3 * t + b] = v[a] * v[b];
  }
  SymmetricMatrix q;
  q.n = n;
  for (int j = 0; j < n; ++j) {
    q.begin.push_back(static_cast<int>(q.index.size()));
    for (int i = 0; i < n; ++i)
      if (dense[i][j] != 0.0) {
        q.index.push_back(i);
        q.value.push_back(dense[i][j]);
      }
    q.count.push_back(static_cast<int>(q.index.size()) - q.begin.back());
  }
  q.perm.resize(static_cast<size_t>(n));
  std::iota(q.perm.begin(), q.perm.end(), 0);
  std::shuffle(q.perm.begin(), q.perm.end(), rng);
  q.inverse.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) q.inverse[q.perm[k]] = k;
  return q;
}

struct FactorHolder {
  CholFactor *f = nullptr;
  ~FactorHolder() { cholfactor_free(&f, 0); }
};

// The symbolic factor of q (made for one thread); q's order is updated.
void symbolic(ZLVenv env, SymmetricMatrix &q, FactorHolder &h) {
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_THREADS, 1), 0);
  ASSERT_EQ(cholfactor_create(&h.f, q.n, 1, factor_controls_of_run(env)), 0);
  std::vector<int> identity(static_cast<size_t>(q.n));
  std::iota(identity.begin(), identity.end(), 0);
  QPattern pattern{q.begin.data(), q.count.data(), q.index.data(), identity.data(),
                   identity.data()};
  ASSERT_EQ(symbolic_factor_q(env, h.f, q.n, &pattern, q.perm.data(), q.inverse.data()), 0);
}

// One numeric factorization on the workspace's threads.
void factor(CholFactor *f, FactorRecord *record) {
  FactorWorkspace *ws = f->workspace;
  int counter = 0;
  f->negative_pivots = f->tiny_pivots = 0;
  if (f->done) std::fill(f->done, f->done + f->dimension, 0);
  for (int i = 0; i < ws->count; ++i) {
    FactorThread *r = ws->record + i;
    r->record = record;
    r->values = f->values;
    r->pivots = f->pivots;
    r->drop = nullptr;
    r->task_counter = &counter;
    r->task_kind = TASK_FACTOR;
  }
  if (ws->count == 1) factor_supernode_task(ws->record, 0, f->dimension);
  else run_parallel(ws);
}

// The factor's pivots and columns equal the dense reference's.
void expect_matches_reference(const CholFactor *f, const SymmetricMatrix &q, const std::string &what) {
  int n = q.n;
  std::vector<double> a(static_cast<size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int e = q.begin[j]; e < q.begin[j] + q.count[j]; ++e)
      a[static_cast<size_t>(q.inverse[q.index[e]]) * n + q.inverse[j]] = q.value[e];
  DenseLdl ref = dense_ldl(a, n);
  std::vector<int> rows(static_cast<size_t>(n));
  std::vector<double> values(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    double scale = std::fabs(a[static_cast<size_t>(j) * n + j]) + 1.0;
    ASSERT_NEAR(f->pivots[j], ref.d[j], 1e-9 * scale) << what << ": pivot " << j;
    int count = factor_column_extract(f->workspace->record, j, rows.data(), values.data());
    ASSERT_EQ(rows[0], j);
    ASSERT_EQ(values[0], f->pivots[j]);
    std::vector<double> column(static_cast<size_t>(n), 0.0);
    for (int t = 1; t < count; ++t) column[rows[t]] = values[t];
    for (int i = j + 1; i < n; ++i)
      ASSERT_NEAR(column[i], ref.l[static_cast<size_t>(i) * n + j], 1e-9) << what << ": L(" << i << "," << j << ")";
  }
  EXPECT_EQ(f->tiny_pivots, ref.tiny) << what;
}

struct NumericCase {
  unsigned seed;
  int n, degree, rank_one_blocks;
};

class PanelFactor : public ::testing::TestWithParam<NumericCase> {};

// One factor, reused by 1, 2 and 8 threads (a factor made for one thread
// gets its task lists and done flags when it is resized): every run gives
// the reference's pivots and L.
TEST_P(PanelFactor, MatchesTheDenseReferenceOnAnyThreadCount) {
  const NumericCase &c = GetParam();
  EnvFixture fx;
  SymmetricMatrix q = random_symmetric(c.seed, c.n, c.degree, c.rank_one_blocks);
  FactorHolder h;
  symbolic(fx.env, q, h);
  FactorRecord record{h.f, &q, 1.0, load_column};
  for (int threads : {1, 2, 8}) {
    ASSERT_EQ(factor_workspace_create(fx.env, nullptr, h.f, threads), 0);
    ASSERT_EQ(h.f->workspace->count, threads);
    factor(h.f, &record);
    expect_matches_reference(h.f, q, "seed " + std::to_string(c.seed) + ", " +
                                         std::to_string(threads) + " threads");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelFactor,
                         ::testing::Values(NumericCase{1, 1, 0, 0}, NumericCase{2, 9, 1, 1},
                                           NumericCase{3, 60, 2, 0}, NumericCase{4, 120, 2, 4},
                                           NumericCase{5, 400, 3, 0}));

// The workers stay between runs: one workspace factors and solves many
// times, is resized between thread counts (its workers joined and started
// again) and freed; every run gives the pivots and solution of the first.
TEST(FactorWorkspacePool, RepeatedRunsAcrossResizesGiveTheSamePivots) {
  EnvFixture fx;
  SymmetricMatrix q = random_symmetric(11, 400, 3, 2);
  FactorHolder h;
  symbolic(fx.env, q, h);
  FactorRecord record{h.f, &q, 1.0, load_column};
  int n = q.n;
  std::vector<double> b(static_cast<size_t>(n)), x(b.size());
  for (int i = 0; i < n; ++i) b[i] = std::sin(i + 1.0);
  std::vector<double> pivots0, x0;
  for (int threads : {1, 4, 2, 4, 8, 1, 3}) {
    ASSERT_EQ(factor_workspace_create(fx.env, nullptr, h.f, threads), 0);
    FactorWorkspace *ws = h.f->workspace;
    ws->solve_parallel_floor = 0.0;
    if (threads > 1) {
      ASSERT_GT(ws->record->task_count, 1) << threads << " threads";
    }
    for (int run = 0; run < 12; ++run) {
      std::string what = std::to_string(threads) + " threads, run " + std::to_string(run);
      factor(h.f, &record);
      ASSERT_EQ(solve_with_factor(h.f, x.data(), b.data()), 0) << what;
      if (pivots0.empty()) {
        pivots0.assign(h.f->pivots, h.f->pivots + n);
        x0 = x;
        continue;
      }
      for (int i = 0; i < n; ++i) {
        ASSERT_NEAR(h.f->pivots[i], pivots0[i], 1e-12 * std::fabs(pivots0[i])) << what << ": pivot " << i;
        ASSERT_NEAR(x[i], x0[i], 1e-9 * (std::fabs(x0[i]) + 1.0)) << what << ": x " << i;
      }
    }
  }
  // The workers of the last size are joined by the free.
  factor_workspace_free(&h.f->workspace);
  EXPECT_EQ(h.f->workspace, nullptr);
}

// The symbolic and the numeric factorization look at the run's time: once
// the deadline has passed they stop with kBarrierTimeUp, the numeric one
// on any thread count without leaving a thread waiting for a skipped
// panel; a later factorization in time is whole again.
TEST(FactorTime, StopsWhenTheRunsTimeIsUp) {
  EnvFixture fx;
  Environment *env = reinterpret_cast<Environment *>(fx.env);
  SymmetricMatrix q = random_symmetric(11, 400, 3, 2);
  FactorHolder h;
  symbolic(fx.env, q, h);
  FactorRecord record{h.f, &q, 1.0, load_column};
  RunScope run(env);
  for (int threads : {1, 3}) {
    ASSERT_EQ(factor_workspace_create(fx.env, nullptr, h.f, threads), 0);
    if (threads > 1) {
      ASSERT_GT(h.f->workspace->record->task_count, 1);
    }
    run_deadline_set(env, elapsed_seconds(env) - 1.0);
    EXPECT_EQ(numeric_factor_start(&record, nullptr), kBarrierTimeUp) << threads << " threads";
    run_deadline_set(env, 1e75);
    ASSERT_EQ(numeric_factor_start(&record, nullptr), 0) << threads << " threads";
    expect_matches_reference(h.f, q, std::to_string(threads) + " threads after a stop");
  }
  FactorHolder again;
  ASSERT_EQ(cholfactor_create(&again.f, q.n, 1, factor_controls_of_run(fx.env)), 0);
  std::vector<int> identity(static_cast<size_t>(q.n));
  std::iota(identity.begin(), identity.end(), 0);
  QPattern pattern{q.begin.data(), q.count.data(), q.index.data(), identity.data(),
                   identity.data()};
  run_deadline_set(env, elapsed_seconds(env) - 1.0);
  EXPECT_EQ(symbolic_factor_q(env, again.f, q.n, &pattern, q.perm.data(), q.inverse.data()),
            kBarrierTimeUp);
}

// One panel alone (width w, c rows) against the first w columns of the
// dense reference: the direct formulas of widths 1 and 2, rows taken two at
// a time with an odd rest, and a zero pivot (row 1 repeats row 0 in the
// panel's columns, so d_1 cancels to 0 and its column of L is 0).
TEST(PanelFactorDiagonal, MatchesTheReferenceForEveryWidth) {
  for (int w : {1, 2, 3, 5})
    for (int c : {w, w + 1, w + 4})
      for (bool singular : {false, true}) {
        if (singular && w < 2) continue;
        std::mt19937 rng(static_cast<unsigned>(w * 100 + c));
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> a(static_cast<size_t>(c) * c);
        for (int i = 0; i < c; ++i)
          for (int j = 0; j <= i; ++j) a[i * c + j] = a[j * c + i] = i == j ? c + 1.0 : u(rng);
        if (singular) {
          for (int j = 0; j < c; ++j) a[1 * c + j] = a[j * c + 1] = a[0 * c + j];
          a[1 * c + 1] = a[0];
        }
        std::vector<double> panel;
        for (int i = 0; i < c; ++i)
          for (int j = 0; j < (i < w ? i + 1 : w); ++j) panel.push_back(a[i * c + j]);
        std::vector<double> pivots(static_cast<size_t>(w)), reciprocal(static_cast<size_t>(w)),
            buffer(2 * static_cast<size_t>(w));
        for (int j = 0; j < w; ++j) pivots[j] = a[j * c + j];
        int negative = 0, tiny = 0;
        double ratio = 0;
        FactorThread r{};
        r.thread_count = 1;
        r.negative_count = &negative;
        r.tiny_count = &tiny;
        r.pivot_ratio = &ratio;
        panel_factor_diagonal(0, c, w, panel.data(), pivots.data(), reciprocal.data(),
                              buffer.data(), &r);
        DenseLdl ref = dense_ldl(a, c);
        std::string what = "w " + std::to_string(w) + ", c " + std::to_string(c) +
                           (singular ? ", singular" : "");
        size_t at = 0;
        for (int i = 0; i < c; ++i)
          for (int j = 0; j < (i < w ? i + 1 : w); ++j, ++at) {
            double want = i == j ? ref.d[j] : ref.l[i * c + j];
            EXPECT_NEAR(panel[at], want, 1e-12) << what << ": (" << i << "," << j << ")";
          }
        for (int j = 0; j < w; ++j) EXPECT_EQ(pivots[j], panel[j * (j + 1) / 2 + j]) << what;
        EXPECT_EQ(tiny, singular ? 1 : 0) << what;
        if (singular) {
          EXPECT_EQ(reciprocal[1], 0.0) << what;
        }
      }
}

}  // namespace
