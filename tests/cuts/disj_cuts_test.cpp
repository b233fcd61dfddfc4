// The disjunctive generator on small root node LPs: its cuts, the bound it
// raises when a side is empty, the parameters it restores, and what it does
// without an optimal node LP or when a side solve stops short.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "../search/search_records.h"
#include "env/param.h"
#include "cuts/cut_pool.h"
#include "cuts/cut_store.h"
#include "cuts/disj_cuts.h"
#include "problem/valid.h"
#include "search/core/bound_list.h"
#include "search/hooks/separator_hooks.h"

namespace {

struct DisjTest : SearchRecordsTest {
  MessageCollector warnings;
  CutPool *pool = nullptr;
  int count = -1;

  void SetUp() override {
    SearchRecordsTest::SetUp();
    warnings.listen(env(), MessageCollector::kWarning);
  }
  void TearDown() override {
    cutpool_free(&pool);
    SearchRecordsTest::TearDown();
  }
  // The model's root: search records, node LP solved (when solve is set)
  // and its candidates listed.
  void root(const DenseLp &m, const char *types, bool solve = true) {
    build(m, types);
    ASSERT_EQ(cutpool_create(100, N()->data->nrows, &pool), 0);
    if (!solve) return;
    double obj = 0.0;
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
    S()->node_objective = obj * P()->data->objsen;
    list_candidates();
    ASSERT_GT(S()->frac_count, 0);
  }
  int run() {
    // The pool is the test's: lent to the search state for the call only.
    state()->pool = pool;
    const int st = disjunctive_cuts(separator_args(E(), P(), N(), state(), S(), nullptr, 0, 100),
                                    &count);
    state()->pool = nullptr;
    return st;
  }
  CutStore *cuts() { return pool->new_cuts[0]; }
};

// The knapsack, and the knapsack with a loose row of badly scaled
// coefficients (its node LP is scaled, the cut LP works unscaled).
DenseLp scaled_knapsack() {
  DenseLp m = knapsack5();
  m.rows.push_back({1e4, 1e-2, 0, 0, 0});
  m.rhs.push_back(1e6);
  m.sense += 'L';
  return m;
}

// Every staged cut is a disjunctive 'L' row that the root solution violates
// and every 0/1 point of the knapsack satisfies.
TEST_F(DisjTest, KnapsackRootGivesViolatedValidCuts) {
  for (const bool scaled : {false, true}) {
    SCOPED_TRACE(scaled ? "scaled" : "plain");
    cutpool_free(&pool);
    const DenseLp m = scaled ? scaled_knapsack() : knapsack5();
    root(m, "BBBBB");
    ASSERT_EQ(lp_is_scaled(N()), scaled ? 1 : 0);
    ASSERT_EQ(run(), 0);
    ASSERT_GT(count, 0);
    ASSERT_GT(cutstore_count(cuts()), 0);
    std::vector<double> x(5);
    ASSERT_EQ(ZLVgetx(env(), node_lp(), x.data(), 0, 4), 0);
    for (int r = 0; r < cutstore_count(cuts()); ++r) {
      const CutRow &cut = *cutstore_row(cuts(), r);
      EXPECT_EQ(cut.type, CUT_DISJUNCTIVE);
      EXPECT_EQ(cut.sense, 'L');
      double at_root = 0.0;
      for (int k = 0; k < cut.nnz; ++k) at_root += cut.val[k] * x[cut.ind[k]];
      EXPECT_GT(at_root, cut.rhs + 1e-6) << "cut " << r;
      for (int bits = 0; bits < 32; ++bits) {
        double weight = 0.0, activity = 0.0;
        for (int j = 0; j < 5; ++j) weight += ((bits >> j) & 1) * m.rows[0][j];
        if (weight > m.rhs[0]) continue;
        for (int k = 0; k < cut.nnz; ++k) activity += cut.val[k] * ((bits >> cut.ind[k]) & 1);
        EXPECT_LE(activity, cut.rhs + 1e-6) << "cut " << r << " point " << bits;
      }
    }
  }
}

// A binary x0 at 0.5 whose down side x0 <= 0 is empty: its lower bound
// becomes 1 in the node LP, the global bounds and the node's bound list,
// and counts once.  In min x0 + x1 over 2 x0 >= 1, x0 + x1 >= 0.5 the
// branching penalty already says so; in min 2 x0 + 3 x1 over 2 x0 + x1 >= 1
// with x1 <= 0.4 the penalty is finite and the down side's solve finds it.
TEST_F(DisjTest, EmptyDownSideRaisesLowerBound) {
  DenseLp by_penalty;
  by_penalty.obj = {1, 1};
  by_penalty.rows = {{2, 0}, {1, 1}};
  by_penalty.rhs = {1, 0.5};
  by_penalty.sense = "GG";
  by_penalty.lb = {0, 0};
  by_penalty.ub = {1, 10};
  DenseLp by_side;
  by_side.obj = {2, 3};
  by_side.rows = {{2, 1}};
  by_side.rhs = {1};
  by_side.sense = "G";
  by_side.lb = {0, 0};
  by_side.ub = {1, 0.4};
  for (const DenseLp &m : {by_penalty, by_side}) {
    SCOPED_TRACE(m.rows.size() == 2 ? "penalty" : "side");
    cutpool_free(&pool);
    root(m, "BC");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(state()->global_lb[0], 1.0);
    double lb = 0.0;
    ASSERT_EQ(ZLVgetlb(env(), node_lp(), &lb, 0, 0), 0);
    EXPECT_EQ(lb, 1.0);
    int lower = -1, upper = -1;
    boundlist_find(S()->bounds, 0, &lower, &upper);
    ASSERT_GE(lower, 0);
    EXPECT_EQ(S()->bounds->values[lower], 1);
    EXPECT_EQ(cutstore_count(cuts()), 0);
  }
}

// Without an optimal node LP there is nothing to separate and nothing said.
TEST_F(DisjTest, NoOptimalNodeLpGivesNothingSilently) {
  root(knapsack5(), "BBBBB", false);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(warnings.text, "");
  EXPECT_EQ(results.text.find("disjunctive"), std::string::npos);
}

// Side solves stopped by the iteration limit give neither cuts nor fixings;
// the generator goes on and ends normally.
TEST_F(DisjTest, SideSolvesStoppedShortSkipTheCandidates) {
  root(knapsack5(), "BBBBB");
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 0), 0);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(cutstore_count(cuts()), 0);
  EXPECT_EQ(S()->bounds->len, 0);
}

// The optimality tolerance, the time limit and parameter ZLV_PARAM_FAST_FINISH come back as
// they were, after a normal run and after the search's time limit (108).
TEST_F(DisjTest, ParametersComeBackOnEveryWayOut) {
  struct Case {
    double search_time_limit;
    int status;
  };
  for (const Case c : {Case{1e75, 0}, Case{-1.0, ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION}}) {
    SCOPED_TRACE(c.status);
    root(knapsack5(), "BBBBB");
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OPTIMALITY_TOL, 1e-6), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_TIME_LIMIT, 1000.0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_FAST_FINISH, 1), 0);
    SP()->time_limit = c.search_time_limit;
    EXPECT_EQ(run(), c.status);
    double tol = 0.0, limit = 0.0;
    int fast = 0;
    ASSERT_EQ(ZLVgetdblparam(env(), ZLV_PARAM_OPTIMALITY_TOL, &tol), 0);
    ASSERT_EQ(ZLVgetdblparam(env(), ZLV_PARAM_TIME_LIMIT, &limit), 0);
    ASSERT_EQ(ZLVgetintparam(env(), ZLV_PARAM_FAST_FINISH, &fast), 0);
    EXPECT_EQ(tol, 1e-6);
    EXPECT_EQ(limit, 1000.0);
    EXPECT_EQ(fast, 1);
    cutpool_free(&pool);
  }
}

}  // namespace

namespace {

// Two copies of the knapsack on separate columns: two fractional columns.
DenseLp two_knapsacks() {
  const DenseLp one = knapsack5();
  DenseLp m;
  m.objsen = -1;
  for (int copy = 0; copy < 2; ++copy) {
    m.obj.insert(m.obj.end(), one.obj.begin(), one.obj.end());
    std::vector<double> row(10, 0.0);
    std::copy(one.rows[0].begin(), one.rows[0].end(), row.begin() + 5 * copy);
    m.rows.push_back(row);
  }
  m.rhs = {10, 10};
  m.sense = "LL";
  m.lb.assign(10, 0);
  m.ub.assign(10, 1);
  return m;
}

// What the dual simplex callback saw, and how many calls it aborts.
struct LpWatch {
  int calls = 0, abort_first = 0, fast_finish = -1;
  double tol = 0.0;
};

int watch_lp(ZLVenv env, void *, int wherefrom, void *handle) {
  LpWatch &w = *static_cast<LpWatch *>(handle);
  if (wherefrom != ZLV_CB_DUAL) return 0;
  ++w.calls;
  w.tol = param_current_dbl(env, ZLV_PARAM_OPTIMALITY_TOL, -1.0);  // as the side run sees it
  w.fast_finish = param_current_int(env, ZLV_PARAM_FAST_FINISH, -1);
  return w.calls <= w.abort_first ? 1 : 0;
}

// The side solves run with a hundredth of the optimality tolerance and
// parameter ZLV_PARAM_FAST_FINISH off.
TEST_F(DisjTest, SideSolvesRunWithTighterTolerance) {
  root(knapsack5(), "BBBBB");
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OPTIMALITY_TOL, 1e-6), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_FAST_FINISH, 1), 0);
  LpWatch w;
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), watch_lp, &w), 0);
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), nullptr, nullptr), 0);
  ASSERT_GT(w.calls, 0);
  EXPECT_DOUBLE_EQ(w.tol, 1e-8);
  EXPECT_EQ(w.fast_finish, 0);
}

// A side solve that ends aborted leaves only its own candidate: the next
// candidate still gives its cut.
TEST_F(DisjTest, AbortedSideSkipsOnlyItsCandidate) {
  root(two_knapsacks(), "BBBBBBBBBB");
  ASSERT_EQ(S()->frac_count, 2);
  ASSERT_EQ(run(), 0);
  const int both = cutstore_count(cuts());
  ASSERT_EQ(both, 2);
  cutpool_free(&pool);
  root(two_knapsacks(), "BBBBBBBBBB");
  LpWatch w;
  w.abort_first = 1;
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), watch_lp, &w), 0);
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), nullptr, nullptr), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(cutstore_count(cuts()), 1);
}

// What the MIP callback saw of the generator.
struct MipWatch {
  int wherefrom = 0;
  double progress = -1.0;
};

int stop_generator(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
  MipWatch &w = *static_cast<MipWatch *>(handle);
  w.wherefrom = wherefrom;
  ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_DISJCUT_PROGRESS, &w.progress);
  return 1;
}

// A dual simplex callback that takes longer than the half second between
// progress callbacks, once.
int slow_lp(ZLVenv, void *, int, void *handle) {
  bool &slept = *static_cast<bool *>(handle);
  if (!slept) std::this_thread::sleep_for(std::chrono::milliseconds(600));
  slept = true;
  return 0;
}

// Once half a second has passed the MIP callback hears of the progress
// (one candidate of two done) and its stop ends the generator with 114; the
// cut of the first candidate stays and the parameters come back.
TEST_F(DisjTest, CallbackStopEndsTheGenerator) {
  root(two_knapsacks(), "BBBBBBBBBB");
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OPTIMALITY_TOL, 1e-6), 0);
  bool slept = false;
  MipWatch w;
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), slow_lp, &slept), 0);
  ASSERT_EQ(ZLVsetmipcallbackfunc(env(), stop_generator, &w), 0);
  EXPECT_EQ(run(), ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION);
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), nullptr, nullptr), 0);
  ASSERT_EQ(ZLVsetmipcallbackfunc(env(), nullptr, nullptr), 0);
  EXPECT_EQ(w.wherefrom, ZLV_CB_MIP_DISJCUT);
  EXPECT_DOUBLE_EQ(w.progress, 0.5);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(cutstore_count(cuts()), 1);
  double tol = 0.0;
  ASSERT_EQ(ZLVgetdblparam(env(), ZLV_PARAM_OPTIMALITY_TOL, &tol), 0);
  EXPECT_EQ(tol, 1e-6);
}

}  // namespace
