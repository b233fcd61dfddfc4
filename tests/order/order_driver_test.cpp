// The ordering driver (methods, the caller's hook and its checks, the
// display lines), the graph of Q, and the renumbering of rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "barrier/barrier_param.h"
#include "barrier/barrier_permute.h"
#include "barrier/barrier_records.h"
#include "env/env.h"
#include "env/run_options.h"
#include "ipm/normal_order.h"
#include "order/order.h"
#include "order/order_graph.h"
#include "order_fixture.h"
#include "test_support.h"

namespace {

// A 6 x 5 matrix: rows 0-3 form a chain through columns 0-2, rows 4 and 5
// share only column 4, which is long enough to be called dense here.
ColumnMatrix small_matrix() {
  ColumnMatrix a;
  a.rows = 6;
  a.cols = 5;
  const std::vector<std::vector<int>> cols = {{0, 1}, {1, 2}, {2, 3}, {3}, {0, 2, 4, 5}};
  for (const auto &c : cols) {
    a.beg.push_back(int(a.ind.size()));
    a.cnt.push_back(int(c.size()));
    for (int r : c) {
      a.ind.push_back(r);
      a.val.push_back(1.0 + r);
    }
  }
  a.finish();
  return a;
}

struct Ordering {
  int status;
  std::vector<int> perm, inverse;
  std::string text;
};

int hook_calls = 0;
int hook_reverse(ZLVenv, int n, int *, int **, int *perm) {
  ++hook_calls;
  for (int k = 0; k < n; ++k) perm[k] = n - 1 - k;
  return 0;
}
int hook_leaves_hole(ZLVenv, int n, int *, int **, int *perm) {
  for (int k = 0; k + 1 < n; ++k) perm[k] = k;
  return 0;
}
int hook_repeats(ZLVenv, int n, int *, int **, int *perm) {
  for (int k = 0; k < n; ++k) perm[k] = k / 2;
  return 0;
}
int hook_fails(ZLVenv, int, int *, int **, int *) { return 3; }

Ordering order_normal(int method, ZLVorderhookfunc hook, const std::vector<int> &dense) {
  EnvFixture fx;
  MessageCollector out;
  out.listen(fx.env, MessageCollector::kResults);
  EXPECT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 1), 0);
  EXPECT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ORDERING, method), 0);
  EXPECT_EQ(ZLVsetorderhookfunc(fx.env, hook), 0);
  ColumnMatrix a = small_matrix();
  Ordering r;
  r.perm.assign(a.rows, -7);
  r.inverse.assign(a.rows, -7);
  RowPermutation p{r.perm.data(), r.inverse.data()};
  r.status = ordering_normal(reinterpret_cast<Environment *>(fx.env), &a.problem, &p,
                             dense.empty() ? nullptr : dense.data());
  r.text = out.text;
  return r;
}

const std::vector<int> kDenseLast = {0, 0, 0, 0, 1};

TEST(OrderingDriver, MethodsHookAndLines) {
  struct Case {
    int method;
    ZLVorderhookfunc hook;
    int status;
    const char *line;
  };
  const Case cases[] = {
      {0, nullptr, 0, "Total time for automatic ordering = "},
      {1, hook_reverse, 0, "Total time for approximate-min-degree ordering = "},
      {2, nullptr, 0, "Total time for approximate-min-fill ordering = "},
      {2, hook_reverse, 0, "Total time for external ordering = "},
      {2, hook_leaves_hole, ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING,
       "Total time for external ordering = "},
      {2, hook_repeats, ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING, "external ordering"},
      {2, hook_fails, ZLV_ERR_NO_MEMORY, "external ordering"},
  };
  for (const Case &c : cases) {
    hook_calls = 0;
    const Ordering r = order_normal(c.method, c.hook, kDenseLast);
    const std::string what = "method " + std::to_string(c.method) + " " + r.text;
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_NE(r.text.find(c.line), std::string::npos) << what;
    // Rows 0-3 form a path (3 edges); 4 and 5 meet only in the dense column.
    EXPECT_NE(r.text.find("Number of nonzeros in lower triangle of A*A' = 3\n"), std::string::npos)
        << what;
    EXPECT_EQ(hook_calls, c.hook == hook_reverse && c.method == 2 ? 1 : 0) << what;
    if (c.status) continue;
    EXPECT_TRUE(is_permutation(r.perm, 6)) << what;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.inverse[r.perm[k]], k) << what;
  }
}

TEST(OrderingDriver, AutomaticKeepsMinimumDegreeOnACheapFactor) {
  const Ordering r = order_normal(0, nullptr, kDenseLast);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.text.find("Using Approximate Minimum Degree ordering\n"), std::string::npos);
}

// A grid of side^dimensions points as A: one column per grid edge, so
// that A·Aᵀ has the grid's pattern.
ColumnMatrix grid_matrix(int side, int dimensions) {
  ColumnMatrix a;
  a.rows = dimensions == 2 ? side * side : side * side * side;
  for (int v = 0; v < a.rows; ++v)
    for (int step = 1, d = 0; d < dimensions; step *= side, ++d) {
      const int u = v + step;
      if ((v / step) % side == side - 1) continue;
      a.beg.push_back(int(a.ind.size()));
      a.cnt.push_back(2);
      a.ind.insert(a.ind.end(), {v, u});
      a.val.insert(a.val.end(), {1.0, -1.0});
    }
  a.cols = int(a.beg.size());
  a.finish();
  return a;
}

// A 200 x 200 grid: minimum degree's factor costs far more than 500
// operations per matrix entry, so the automatic method tries nested
// dissection, which wins on a grid.
TEST(OrderingDriver, AutomaticTriesDissectionOnAnExpensiveFactor) {
  ColumnMatrix a = grid_matrix(200, 2);
  EnvFixture fx;
  MessageCollector out;
  out.listen(fx.env, MessageCollector::kResults);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 1), 0);
  std::vector<int> perm(a.rows), inverse(a.rows);
  RowPermutation p{perm.data(), inverse.data()};
  ASSERT_EQ(ordering_normal(reinterpret_cast<Environment *>(fx.env), &a.problem, &p, nullptr), 0);
  EXPECT_TRUE(is_permutation(perm, a.rows));
  EXPECT_NE(out.text.find("Using Nested Dissection ordering\n"), std::string::npos) << out.text;
}

// On a 20 x 20 x 20 grid minimum degree costs thousands of operations per
// matrix entry, so the search may take several weak tries, more than one
// batch of them.  The tries run side by side are judged in seed order, so
// every thread count gives the order of one thread.
TEST(OrderingDriver, AutomaticSearchIsTheSameOnEveryThreadCount) {
  ColumnMatrix a = grid_matrix(20, 3);
  std::vector<int> one_thread;
  for (int threads : {1, 2, 4}) {
    EnvFixture fx;
    MessageCollector out;
    out.listen(fx.env, MessageCollector::kResults);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 1), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, threads), 0);
    std::vector<int> perm(a.rows, -1), inverse(a.rows);
    RowPermutation p{perm.data(), inverse.data()};
    ASSERT_EQ(ordering_normal(reinterpret_cast<Environment *>(fx.env), &a.problem, &p, nullptr), 0);
    EXPECT_NE(out.text.find("Using Nested Dissection ordering\n"), std::string::npos) << out.text;
    if (threads == 1)
      one_thread = perm;
    else
      EXPECT_EQ(perm, one_thread) << threads << " threads";
  }
}

// The normal matrix of a random matrix is an expander: the dissection try
// is not cheaper, so the automatic method stops after it and keeps the
// minimum-degree order.
TEST(OrderingDriver, AutomaticKeepsMinimumDegreeAfterAWeakTry) {
  std::mt19937 rng(2);
  ColumnMatrix a = random_matrix(rng, 2000, 4000, 3);
  std::vector<int> perm[2];
  std::string text;
  for (int method : {0, 1}) {
    EnvFixture fx;
    MessageCollector out;
    out.listen(fx.env, MessageCollector::kResults);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 1), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ORDERING, method), 0);
    perm[method].assign(a.rows, -1);
    std::vector<int> inverse(a.rows);
    RowPermutation p{perm[method].data(), inverse.data()};
    ASSERT_EQ(ordering_normal(reinterpret_cast<Environment *>(fx.env), &a.problem, &p, nullptr), 0);
    if (method == 0) text = out.text;
  }
  EXPECT_EQ(perm[0], perm[1]);
  EXPECT_NE(text.find("Using Approximate Minimum Degree ordering\n"), std::string::npos) << text;
}

// Forming the graph of A·Aᵀ looks at the run's time too, and the driver
// passes the stop on.
TEST(OrderingDriver, StopsWhenTheRunsTimeIsUp) {
  EnvFixture fx;
  Environment *env = reinterpret_cast<Environment *>(fx.env);
  ColumnMatrix a = small_matrix();
  std::vector<int> perm(a.rows), inverse(a.rows), degree(a.rows + 1, 0), scratch(a.rows),
      marks(a.rows, 0);
  std::vector<int *> lists(a.rows, nullptr);
  RunScope run(env);
  run_deadline_set(env, elapsed_seconds(env) - 1.0);
  NormalOrderingContext context = a.normal_context(nullptr);
  int64_t total = 0;
  EXPECT_EQ(adjacency_normal(env, &context, &total, degree.data(), lists.data(), scratch.data(),
                             marks.data()),
            kBarrierTimeUp);
  for (int k = 0; k < a.rows; ++k) EXPECT_EQ(marks[k], 0);
  for (int method : {0, 1, 2, 3}) {
    ASSERT_EQ(run.set_int(ZLV_PARAM_BAR_ORDERING, method), 0);
    RowPermutation p{perm.data(), inverse.data()};
    EXPECT_EQ(ordering_normal(env, &a.problem, &p, nullptr), kBarrierTimeUp) << method;
  }
}

TEST(OrderingDriver, DenseColumnLinksNoRows) {
  const Ordering with = order_normal(1, nullptr, {});
  EXPECT_NE(with.text.find("lower triangle of A*A' = 9\n"), std::string::npos) << with.text;
  ColumnMatrix a = small_matrix();
  std::vector<int> degree(7, 0), scratch(6), marks(6, 0);
  std::vector<int *> lists(6, nullptr);
  int64_t total = 0;
  NormalOrderingContext context = a.normal_context(kDenseLast.data());
  ASSERT_EQ(adjacency_normal(nullptr, &context, &total, degree.data(), lists.data(),
                             scratch.data(), marks.data()),
            0);
  EXPECT_EQ(total, 6);
  for (int row : {4, 5}) {
    EXPECT_EQ(degree[row], 0);
    EXPECT_EQ(lists[row], nullptr);
  }
  ordering_graph_free(6, lists.data());
}

// Q of 4 columns mapped onto 3 vertices (column 2 is not one): vertex v is
// column {0, 1, 3}[v]; row 2 maps to no vertex.
TEST(OrderingGraph, QPatternThroughTheMaps) {
  const std::vector<int> qbeg = {0, 3, 5, 6}, qcnt = {3, 2, 1, 3};
  const std::vector<int> qind = {0, 1, 2, 0, 1, 2, 1, 2, 3};
  const std::vector<int> column_map = {0, 1, 3}, row_map = {0, 1, -1, 2};
  QOrderingContext q{3, qbeg.data(), qcnt.data(), qind.data(), column_map.data(), row_map.data()};
  std::vector<int> degree(4, 0), scratch(3), marks(3, 0);
  std::vector<int *> lists(3, nullptr);
  int64_t total = 0;
  ASSERT_EQ(adjacency_q(nullptr, &q, &total, degree.data(), lists.data(), scratch.data(),
                        marks.data()),
            0);
  EXPECT_EQ(total, 3);  // 0-1 both ways, and vertex 2 (column 3) names vertex 1
  EXPECT_EQ(std::vector<int>(lists[0], lists[0] + degree[0]), std::vector<int>({1}));
  EXPECT_EQ(std::vector<int>(lists[2], lists[2] + degree[2]), std::vector<int>({1}));
  ordering_graph_free(3, lists.data());

  EnvFixture fx;
  std::vector<int> perm(3, -1);
  const OrderControls controls{ORDER_AUTOMATIC, 0, nullptr};
  ASSERT_EQ(ordering_q(reinterpret_cast<Environment *>(fx.env), controls, &q, perm.data()), 0);
  EXPECT_TRUE(is_permutation(perm, 3));
}

TEST(RowPermutation, RowsRhsAndSensesMove) {
  std::mt19937 rng(5);
  for (bool identity : {true, false}) {
    ColumnMatrix a = random_matrix(rng, 9, 12, 3);
    std::vector<double> rhs(9);
    std::vector<char> sense(9);
    for (int i = 0; i < 9; ++i) {
      rhs[i] = 10.0 * i;
      sense[i] = "LGE"[i % 3];
    }
    a.problem.rhs = rhs.data();
    a.problem.sense = sense.data();
    const ColumnMatrix before = a;
    std::vector<int> perm(9);
    for (int k = 0; k < 9; ++k) perm[k] = k;
    if (!identity) std::shuffle(perm.begin(), perm.end(), rng);
    std::vector<int> inverse(9, -1);
    double *work = nullptr;
    ASSERT_EQ(barrier_permute_rows(&a.problem, perm.data(), inverse.data(), &work), 0);
    mem_free(work);
    for (int k = 0; k < 9; ++k) {
      EXPECT_EQ(inverse[k], k);
      EXPECT_EQ(rhs[k], 10.0 * perm[k]);
      EXPECT_EQ(sense[k], "LGE"[perm[k] % 3]);
    }
    for (int j = 0; j < 12; ++j) {
      ASSERT_EQ(a.cnt[j], before.cnt[j]);
      std::vector<std::pair<int, double>> want;
      for (int t = before.beg[j]; t < before.beg[j] + before.cnt[j]; ++t) {
        const int new_row = int(std::find(perm.begin(), perm.end(), before.ind[t]) - perm.begin());
        want.push_back({new_row, before.val[t]});
      }
      std::sort(want.begin(), want.end());
      for (int t = 0; t < a.cnt[j]; ++t) {
        EXPECT_EQ(a.ind[a.beg[j] + t], want[t].first) << "column " << j;
        EXPECT_EQ(a.val[a.beg[j] + t], want[t].second) << "column " << j;
      }
    }
  }
}

TEST(RowPermutation, PermuteDoubles) {
  const std::vector<int> perm = {3, 0, 4, 1, 2};
  std::vector<double> v = {0.5, 1.5, 2.5, 3.5, 4.5};
  std::vector<int> inverse(5);
  permute_doubles(5, perm.data(), v.data(), inverse.data());
  EXPECT_EQ(v, std::vector<double>({3.5, 0.5, 4.5, 1.5, 2.5}));
  EXPECT_EQ(inverse, std::vector<int>({0, 1, 2, 3, 4}));
  permute_doubles(5, perm.data(), nullptr, inverse.data());  // nothing to move
}

}  // namespace
