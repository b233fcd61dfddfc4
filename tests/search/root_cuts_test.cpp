// Row classes of the search, and the root cut loop driven by a separator
// that this test installs in place of the clique family: its rounds, the
// progress test, the round limit and the purge of slack cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cuts/cut_pool.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/row_class.h"
#include "search/core/search.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/tree/tree.h"
#include "search_fixture.h"
#include "test_separator.h"

namespace {

TEST(RowClasses, ClassOfEachRowShape) {
  EnvFixture fx;
  // Columns: x continuous, y1 y2 y3 binary, z general integer.
  DenseLp p;
  p.obj = {0, 0, 0, 0, 0};
  p.lb = {0, 0, 0, 0, 0};
  p.ub = {10, 1, 1, 1, 9};
  const struct {
    std::vector<double> row;
    int row_class;
  } cases[] = {
      {{1, -10, 0, 0, 0}, ROW_SINGLE_BOUND},  // x - 10 y1 <= 0
      {{0, 1, 1, 1, 0}, ROW_BINARY_UNIT},     // y1 + y2 + y3 <= 1
      {{0, 2, 3, 0, 0}, ROW_BINARY_KNAPSACK}, // 2 y1 + 3 y2 <= 4
      {{0, 1, 1, 0, 0}, ROW_BINARY_UNIT_EQ},  // y1 + y2 = 1
      {{0, 2, -1, 0, 0}, ROW_BINARY_EQ},      // 2 y1 - y2 = 1
      {{0, -1, 0, 1, 0}, ROW_BINARY_UNIT},    // y3 - y1 >= 0
      {{0, 0, 0, 0, 1}, ROW_SINGLE_BOUND},    // z <= 5
      {{1, 1, 0, 0, 1}, ROW_MIXED},           // x + y1 + z <= 7
      {{0, 0, 0, 0, 0}, ROW_BINARY_UNIT_EQ},  // an empty row
      {{0, 0, 0, 0, 0}, ROW_BINARY_UNIT},
  };
  for (const auto &c : cases) {
    p.rows.push_back(c.row);
    p.rhs.push_back(1);
  }
  p.sense = "LLLEEGLLEL";
  int st = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &st, "classes");
  load_dense(fx.env, lp, p);
  ASSERT_EQ(ZLVcopyctype(fx.env, lp, "CBBBI"), 0);
  int *classes = nullptr;
  const int n = static_cast<int>(p.rows.size());
  ASSERT_EQ(classify_rows(nullptr, reinterpret_cast<Problem *>(lp), n, &classes), 0);
  for (int i = 0; i < n; ++i) EXPECT_EQ(classes[i], cases[i].row_class) << "row " << i;
  mem_free(classes);
  ZLVfreeprob(fx.env, &lp);
}

// max 1.01 x0 + 1.02 x1 + 1.03 x2 subject to 2 (x0 + x1 + x2) <= 5 over
// binaries: the root LP (x2 = 0.5) is fractional.
DenseLp three_binaries() {
  DenseLp p;
  p.objsen = -1;
  p.obj = {1.01, 1.02, 1.03};
  p.rows = {{2, 2, 2}};
  p.rhs = {5};
  p.sense.assign(1, 'L');
  p.lb = {0, 0, 0};
  p.ub = {1, 1, 1};
  return p;
}

struct RootCutsTest : MipFixture {
  int calls = 0;
  int rows_at_node = -1;  // node LP rows when the first node separates
  void SetUp() override {
    MipFixture::SetUp();
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_CLIQUE_CUTS, 2), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ROUNDING_HEURISTIC, -1), 0);
    load(three_binaries(), "BBB");
  }
  void TearDown() override {
    g_test_separator = nullptr;
    MipFixture::TearDown();
  }
  SearchState *state() { return reinterpret_cast<Problem *>(lp)->mip->search; }
  // Each root call stages x0 + x1 + x2 <= 2.9 - 0.1 k of the given type:
  // new, valid and slack at the root (whose solution sums to 2.5).  At the
  // nodes it notes the node LP's rows and finds nothing.
  void separate_slack_cuts(int type) {
    test_separator_install();
    g_test_separator = [this, type](Problem *nodelp, const double *, int, int *added) {
      if (reinterpret_cast<Problem *>(lp)->mip->settings->node_number > 0) {
        if (rows_at_node < 0) rows_at_node = nodelp->data->nrows;
        return 0;
      }
      int ind[] = {0, 1, 2}, dup = 0, pos = 0;
      double val[] = {1, 1, 1};
      const double rhs = 2.9 - 0.1 * calls++;
      *added = 1;
      return cutpool_add_cut(state()->pool, 0,
                             CutRow{static_cast<char>(type), 'L', rhs, 3, ind, val}, &dup, &pos);
    };
  }
};

TEST_F(RootCutsTest, RoundsFollowTheLimitAndSlackCutsArePurged) {
  const struct {
    const char *what;
    int passes, type;
    int calls, in_force, purged;
  } cases[] = {
      // The cuts never move the objective: the loop allows two rounds in a
      // row without progress (rounds 0 and 1 separate), round 2 ends it.
      {"progress test", 0, CUT_CLIQUE, 2, 0, 2},
      {"no separation", -1, CUT_CLIQUE, 0, 0, 0},
      {"three passes", 3, CUT_CLIQUE, 3, 0, 3},
      {"implied bound cut", 0, CUT_IMPLIED_BOUND, 2, 0, 0},
      {"user cut", 0, CUT_USER, 2, 2, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    calls = 0;
    rows_at_node = -1;
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_CUT_PASSES, c.passes), 0);
    load(three_binaries(), "BBB");
    separate_slack_cuts(c.type);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, 2.05, 1e-9);
    EXPECT_EQ(calls, c.calls);
    const CutPool *pool = state()->pool;
    EXPECT_EQ(pool->global->count, c.in_force);
    EXPECT_EQ(cutpool_cut_total(pool), c.in_force);
    EXPECT_EQ(state()->purged_cuts->count, c.purged);
    EXPECT_EQ(rows_at_node, 1 + c.in_force);  // the model's row and the cuts in force
  }
}

// Cuts staged in the first root round only, each x0 + x1 + x2 <= rhs.  At
// the root solution (0.5, 1, 1) a cut at 2.5 is tight with a basic slack
// (zero dual) and is purged like a slack cut while the cuts make up more
// than three quarters of the model's rows; one at 2.4 moves the solution
// and binds, so it stays in force.
TEST_F(RootCutsTest, TightCutsWithABasicSlackArePurged) {
  const struct {
    const char *what;
    std::vector<double> rhs;
    int extra_rows;  // rows x0 + x1 + x2 <= 3 added to the model
    int in_force, purged;
  } cases[] = {
      {"tight, basic slack", {2.5}, 0, 0, 1},
      {"binding", {2.4}, 0, 1, 0},
      {"both", {2.5, 2.4}, 0, 1, 1},
      {"few cuts for the rows", {2.5}, 2, 1, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    DenseLp p = three_binaries();
    for (int k = 0; k < c.extra_rows; ++k) {
      p.rows.push_back({1, 1, 1});
      p.rhs.push_back(3);
      p.sense.push_back('L');
    }
    load(p, "BBB");
    test_separator_install();
    g_test_separator = [this, &c](Problem *, const double *, int, int *added) {
      if (reinterpret_cast<Problem *>(lp)->mip->settings->node_number > 0 || calls++ > 0) return 0;
      for (double rhs : c.rhs) {
        int ind[] = {0, 1, 2}, dup = 0, pos = 0;
        double val[] = {1, 1, 1};
        const int st = cutpool_add_cut(state()->pool, 0, CutRow{CUT_CLIQUE, 'L', rhs, 3, ind, val},
                                       &dup, &pos);
        if (st) return st;
        ++*added;
      }
      return 0;
    };
    calls = 0;
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    double z = 0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, 2.05, 1e-9);
    EXPECT_EQ(state()->pool->global->count, c.in_force);
    EXPECT_EQ(state()->purged_cuts->count, c.purged);
  }
}

// The root records reduced-cost bounds from its last LP too.  The first
// root LP (x0 = 0.5, objective 2.555) and, after the cut x0 + x1 + x2 <=
// 2.4, the last one (x0 = 0.4, objective 2.454) both price x2 at its upper
// bound at 0.02, so its bound in the minimization form is -2.535 from the
// first and -2.434 from the last: the search keeps the stronger one.
TEST_F(RootCutsTest, ReducedCostBoundsComeFromTheLastRootLp) {
  test_separator_install();
  g_test_separator = [this](Problem *, const double *, int, int *added) {
    if (reinterpret_cast<Problem *>(lp)->mip->settings->node_number > 0 || calls++ > 0) return 0;
    int ind[] = {0, 1, 2}, dup = 0, pos = 0;
    double val[] = {1, 1, 1};
    *added = 1;
    return cutpool_add_cut(state()->pool, 0, CutRow{CUT_CLIQUE, 'L', 2.4, 3, ind, val}, &dup,
                           &pos);
  };
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_NEAR(state()->rc_bound[2], -2.434, 1e-9);
  EXPECT_EQ(state()->rc_side[2], 'U');
}

// max 1.01 y + 0.01 (z1 + ... + zn) over y in [0, 10] integer, z in
// [0, 10] continuous, with y <= 9.5 and rows zi <= 1: each zi costs the
// root LP an iteration.  Round k of the root stages y <= 9 + step(k): cuts
// that move the bound by the given steps at an iteration or so each.
TEST_F(RootCutsTest, LoopEndsWhenTheBoundsGainTailsOffAtACost) {
  const auto halving = [](int k) { return 0.5 * std::pow(0.5, k + 1); };
  const struct {
    const char *what;
    double (*step)(int k);
    int n;  // z columns
    int calls;
  } cases[] = {
      // Gains halve each round: after round 9 the last three rounds gained
      // less than 2% of the gain so far, long before the progress test
      // would see a stall.
      {"halving gains", halving, 0, 9},
      // The same gains, but the rounds' LP work stays small beside the root
      // LP's: the loop goes on until the progress test ends it.
      {"halving gains, cheap rounds", halving, 30, 14},
      // Even gains never tail off: the loop runs until y <= 9 makes the
      // root integral.
      {"even gains", [](int k) { return 0.5 - 0.05 * (k + 1); }, 0, 10},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    DenseLp p;
    p.objsen = -1;
    p.obj.assign(static_cast<size_t>(c.n) + 1, 0.01);
    p.obj[0] = 1.01;
    p.lb.assign(static_cast<size_t>(c.n) + 1, 0);
    p.ub.assign(static_cast<size_t>(c.n) + 1, 10);
    for (int i = 0; i <= c.n; ++i) {
      p.rows.emplace_back(static_cast<size_t>(c.n) + 1, 0.0);
      p.rows.back()[static_cast<size_t>(i)] = 1;
      p.rhs.push_back(i == 0 ? 9.5 : 1);
      p.sense.push_back('L');
    }
    std::string ctype(static_cast<size_t>(c.n) + 1, 'C');
    ctype[0] = 'I';
    load(p, ctype.c_str());
    test_separator_install();
    calls = 0;
    g_test_separator = [this, &c](Problem *, const double *, int, int *added) {
      if (reinterpret_cast<Problem *>(lp)->mip->settings->node_number > 0) return 0;
      int ind[] = {0}, dup = 0, pos = 0;
      double val[] = {1};
      *added = 1;
      return cutpool_add_cut(state()->pool, 0,
                             CutRow{CUT_CLIQUE, 'L', 9 + c.step(calls++), 1, ind, val}, &dup, &pos);
    };
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    double z = 0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, 9.09 + 0.01 * c.n, 1e-9);
    EXPECT_EQ(calls, c.calls);
  }
}

// A cut that makes the root LP integral gives the incumbent and closes the
// root: no tree search follows.
TEST_F(RootCutsTest, IntegralRootAfterACutClosesTheRoot) {
  test_separator_install();
  g_test_separator = [this](Problem *, const double *, int budget, int *added) {
    EXPECT_GE(budget, 1);
    ++calls;
    int ind[] = {0, 1, 2}, dup = 0, pos = 0;
    double val[] = {1, 1, 1};
    *added = 1;
    return cutpool_add_cut(state()->pool, 0, CutRow{CUT_CLIQUE, 'L', 2, 3, ind, val}, &dup, &pos);
  };
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, 2.05, 1e-9);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(state()->root_node, nullptr);
  EXPECT_EQ(tree_node_count(state()->tree), 0);
  EXPECT_EQ(ZLVgetnodecnt(env(), lp), 0);
}

}  // namespace
