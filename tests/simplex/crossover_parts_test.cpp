// Pieces of the crossover on hand-made states: the walk over a superbasic
// list (order, set-aside entries, counters, callback, messages, the end on
// a singularity repair), the threshold ladder of the primal crossover's
// dual list, the dual crossover's start reduced costs for its primal push,
// and its final dual superbasic list.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "env/sparsebuf.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/crossover/crossover.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

// ---- The walk -------------------------------------------------------------------------

// What the fake steps do: the entries to fail, the entries taken, and the
// step at which a singularity repair is faked.
struct Script {
  std::set<int> fail;
  std::set<int> exchange;
  std::vector<int> taken;
  int repair_at = -1;
  std::vector<int> callbacks;
};
Script *script = nullptr;

int fake_step(Crossover &x, int index, double) {
  Solution *sol = x.lp->solution;
  SimplexState *st = x.lp->splx;
  script->taken.push_back(index);
  if (static_cast<int>(script->taken.size()) - 1 == script->repair_at) ++st->repair_cnt;
  if (script->fail.count(index)) return 2003;
  const bool exchanged = script->exchange.count(index) > 0;
  st->after_rowvec_a = exchanged ? 0 : -1;
  st->after_rowvec_b = exchanged ? 0 : -1;
  sbuf_delete_index(sol->method == kMethodPrimal ? &sol->psb : &sol->dsb, index);
  return 0;
}

void fake_measure(Crossover &, double *infeasibility, double *objective) {
  *infeasibility = 1.5;
  *objective = -2.0;
}

int record_callback(ZLVenv, void *, int where, void *) {
  script->callbacks.push_back(where);
  return 0;
}

struct CrossoverWalkTest : ::testing::Test, splx_test::LpHolder {
  Script s;
  MessageCollector results;
  Crossover x;

  void SetUp() override {
    script = &s;
    results.listen(env(), MessageCollector::kResults);
    // One row, 300 columns in [0, 1].
    std::vector<splx_test::Column> cols(300, splx_test::Column{{0, 1.0}});
    ASSERT_NO_FATAL_FAILURE(create("walk", 1, cols, "L", std::vector<double>(300, 1.0),
                                   std::vector<double>(300, 0.0), std::vector<double>(300, 1.0),
                                   {1000.0}));
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodPrimal));
    set_slack_basis();
    x.env = env();
    x.lp = lp;
  }
  void TearDown() override { script = nullptr; }

  void list(SparseBuffer *b, int count) {
    for (int k = 0; k < count; ++k) ASSERT_EQ(sbuf_set(b, k, 0.5), 0);
  }

  CrossoverWalk walk(bool primal) {
    return {primal,  fake_step, fake_measure, primal ? nullptr : crossover_dual_singularity,
            nullptr, nullptr,   false};
  }
};

// The last entry is taken first; failed entries gather at the front in the
// order they failed and every entry is taken once; pushes and exchanges are
// counted apart and failures not at all.
TEST_F(CrossoverWalkTest, TakesEveryEntryOnceAndGathersTheFailedOnesInFront) {
  ASSERT_NO_FATAL_FAILURE(list(&sol()->psb, 6));
  s.fail = {3, 1};
  s.exchange = {4};
  ASSERT_EQ(crossover_walk(x, walk(true)), 0);
  EXPECT_EQ(s.taken, (std::vector<int>{5, 4, 3, 0, 2, 1}));
  ASSERT_EQ(sol()->psb.length, 2);
  EXPECT_EQ(sol()->psb.indices[0], 3);
  EXPECT_EQ(sol()->psb.indices[1], 1);
  EXPECT_EQ(sol()->crossppush, 3);
  EXPECT_EQ(sol()->crosspexch, 1);
  EXPECT_EQ(sol()->crossdpush + sol()->crossdexch, 0);
}

// The LP callback comes at the first step and every 100 steps after, with
// the code of the phase.
TEST_F(CrossoverWalkTest, CallsTheCallbackAtTheFirstStepAndEveryHundred) {
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), record_callback, nullptr), 0);
  ASSERT_NO_FATAL_FAILURE(list(&sol()->psb, 250));
  s.fail = {10, 20};
  ASSERT_EQ(crossover_walk(x, walk(true)), 0);
  EXPECT_EQ(s.taken.size(), 250u);
  EXPECT_EQ(s.callbacks, (std::vector<int>{ZLV_CB_PRIMAL_CROSSOVER, ZLV_CB_PRIMAL_CROSSOVER,
                                           ZLV_CB_PRIMAL_CROSSOVER}));
  s.callbacks.clear();
  s.taken.clear();
  ASSERT_NO_FATAL_FAILURE(list(&sol()->dsb, 1));
  ASSERT_EQ(crossover_walk(x, walk(false)), 0);
  EXPECT_EQ(s.callbacks, (std::vector<int>{ZLV_CB_DUAL_CROSSOVER}));
}

// With the display on: the "Fixing" line, the progress lines of the first
// and the last step, and the closing line; a list without entries says
// that nothing was fixed.
TEST_F(CrossoverWalkTest, PrintsItsLinesWithTheDisplayOn) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
  const struct {
    bool primal;
    int count;
    const char *text;
  } cases[] = {
      {true, 0, "  Primal:  Fixed no variables.\n"},
      {false, 0, "  Dual:  Fixed no variables.\n"},
      {true, 1,
       "  Primal:  Fixing 1 variable.\n"
       "        0 PMoves:  Infeasibility  1.50000000e+00  Objective -2.00000000e+00\n"
       "  Primal:  Pushed 1, exchanged 0.\n"},
      {false, 2,
       "  Dual:  Fixing 2 variables.\n"
       "        1 DMoves:  Infeasibility  1.50000000e+00  Objective -2.00000000e+00\n"
       "        0 DMoves:  Infeasibility  1.50000000e+00  Objective -2.00000000e+00\n"
       "  Dual:  Pushed 2, exchanged 0.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    results.text.clear();
    sol()->crossppush = sol()->crossdpush = 0;
    ASSERT_NO_FATAL_FAILURE(list(c.primal ? &sol()->psb : &sol()->dsb, c.count));
    ASSERT_EQ(crossover_walk(x, walk(c.primal)), 0);
    EXPECT_EQ(results.text, c.text);
  }
}

// A singularity repair in a dual walk ends it with "Dual singularity.",
// printed with the display off as well.
TEST_F(CrossoverWalkTest, DualSingularityEndsTheDualWalkWithTheDisplayOff) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0), 0);
  ASSERT_NO_FATAL_FAILURE(list(&sol()->dsb, 5));
  s.repair_at = 1;
  ASSERT_EQ(crossover_walk(x, walk(false)), 0);
  EXPECT_EQ(s.taken, (std::vector<int>{4, 3}));
  EXPECT_EQ(results.text, "Dual singularity.\n");
  EXPECT_EQ(sol()->dsb.length, 3);
}

// The primal crossover's dual list tries -1, -3.17, -10.0489 and then
// thresholds ten times lower, eight in all.
TEST(CrossoverThresholds, EightTriesAtMost) {
  std::vector<double> tried;
  for (double u = -1.0; u != 0.0; u = crossover_next_dual_threshold(u)) tried.push_back(u);
  ASSERT_EQ(tried.size(), 8u);
  EXPECT_DOUBLE_EQ(tried[1], -3.17);
  EXPECT_DOUBLE_EQ(tried[2], -10.0489);
  EXPECT_DOUBLE_EQ(tried[3], -100.489);
  EXPECT_DOUBLE_EQ(tried[7], -1004890.0);
}

// ---- The dual crossover's set-ups -------------------------------------------------------

struct DualCrossoverSetupTest : ::testing::Test, splx_test::LpHolder {
  std::vector<double> start_dj;
  std::vector<int> status;
  Crossover x;

  // min x0 + x1 + x2 s.t. x0 + x1 + x2 <= 10, each in [0, 5]; the slack
  // basic, x0 and x1 at their lower bounds, x2 at its upper bound, the
  // start at that vertex.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(create("setup", 1, {{{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}}, "L", {1, 1, 1},
                                   {0, 0, 0}, {5, 5, 5}, {10}));
    const double sx[] = {0.0, 0.0, 5.0}, sdj[] = {1.0, 1.0, 1.0}, spi[] = {0.0};
    ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, sx, nullptr, sdj, spi), 0);
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodDual));
    ASSERT_EQ(lu_init(env(), lp), 0);
    set_statuses({slack(0)}, {2});
    ASSERT_NO_FATAL_FAILURE(factor());
    ASSERT_EQ(dual_state_alloc(env(), lp), 0);
    ASSERT_EQ(primal_state_alloc(env(), lp), 0);
    PrimalSimplexState *ps = lp->primal;
    for (int j = 0; j < d()->ncols_rng; ++j) {
      ps->lb[j] = d()->lb[j];
      ps->ub[j] = d()->ub[j];
    }
    ps->rhs[0] = d()->rhs[0];
    start_dj.assign(d()->ncols_slk + m(), 0.0);
    status.assign(d()->ncols_slk, 0);
    x.env = env();
    x.lp = lp;
    x.dual_driver = true;
    x.start_dj = start_dj.data();
    x.status = status.data();
    x.lb = d()->lb;
    x.ub = d()->ub;
    x.rhs = d()->rhs;
    x.phase2_cost = lp->dual->cost;
  }
};

// A nonbasic column whose signed reduced cost is below -1e-10 prices the
// primal push with 0.0 and counts one shift of its cost by zero; one
// within 1e-10 keeps its reduced cost (signed back at the upper bound).
TEST_F(DualCrossoverSetupTest, WrongSignedReducedCostCountsAShiftWithoutChangingTheCost) {
  sol()->dj[0] = -1e-9;
  sol()->dj[1] = -5e-11;
  sol()->dj[2] = 2e-9;  // at the upper bound: the true reduced cost is -2e-9
  ASSERT_EQ(dual_crossover_primal_setup(x, 0), 0);
  EXPECT_EQ(start_dj[0], 0.0);
  EXPECT_EQ(start_dj[1], -5e-11);
  EXPECT_EQ(start_dj[2], -2e-9);
  EXPECT_EQ(start_dj[slack(0)], 0.0);
  EXPECT_EQ(lp->dual->perturb.shift_count, 1);
  EXPECT_EQ(lp->dual->cost[0], 1.0);
  EXPECT_EQ(sol()->psb.length, 0);
}

// The final list takes a basic column's start reduced cost above 2e-10 of
// a sign its bounds allow; a slack only a nonnegative one.
TEST_F(DualCrossoverSetupTest, FinalListKeepsReducedCostsAboveTheTolerance) {
  const struct {
    int basic;  // basic column of position 0
    double dj;
    bool listed;
  } cases[] = {
      {0, 2e-10, false},       {0, 3e-10, true},          {0, -3e-10, true},
      {slack(0), 3e-10, true}, {slack(0), -3e-10, false}, {0, 5e17, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.dj);
    sol()->head[0] = c.basic;
    start_dj.assign(start_dj.size(), 0.0);
    start_dj[c.basic] = c.dj;
    ASSERT_EQ(crossover_final_dual_list(x, 2e-10), 0);
    ASSERT_EQ(sol()->dsb.length, c.listed ? 1 : 0);
    if (c.listed) {
      EXPECT_EQ(sol()->dsb.values[0], std::fmin(c.dj, 1e17));
    }
  }
  // A column without an upper bound takes no negative reduced cost.
  d()->ub[0] = kInf;
  d()->ubkind[0] = kBoundInfinite;
  sol()->head[0] = 0;
  start_dj[0] = -3e-10;
  ASSERT_EQ(crossover_final_dual_list(x, 2e-10), 0);
  EXPECT_EQ(sol()->dsb.length, 0);
}

}  // namespace
