// The superbasic push loops: a primal superbasic goes to the nearer bound,
// moves that always fail are forced only as far as the minimum step allows,
// empty lists do nothing, and the dual superbasic of a start whose values
// lie inside the bounds is pushed out of the list with the duals following.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "env/mem.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/crash.h"
#include "simplex/common/ratio.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using splx_test::Column;

constexpr double kInf = ZLV_INFBOUND;
constexpr double kPushTol = -1e-10;  // the minimum step the simplex loops pass
constexpr double kForce = -1e75;     // the minimum step that forces failing moves

struct PushLoopsTest : ::testing::Test, splx_test::LpHolder {
  MessageCollector results;
  PrimalSimplexState *ps = nullptr;
  std::vector<double> plb, pub, prhs;

  void SetUp() override { results.listen(env(), MessageCollector::kResults); }
  void TearDown() override { free_primal(); }

  void free_primal() {
    if (!ps) return;
    lp->primal = nullptr;
    ratio_work_free(&ps->ratio);
    spvec_free(&ps->packed);
    mem_free(ps);
  }

  // Ends one case of a table: the hand-made state and the problem go.
  void next_case() {
    free_primal();
    ZLVfreeprob(env(), &lp);
  }

  // A primal run in phase 2 on the given basis (the slack basis when none
  // is given): the listed columns superbasic at their values, the others at
  // lower bound.
  void primal_run(const std::vector<std::pair<int, double>> &superbasics,
                  const std::vector<int> &head = {}) {
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodPrimal));
    ASSERT_EQ(lu_init(env(), lp), 0);
    if (head.empty())
      set_slack_basis();
    else
      set_statuses(head);
    for (auto [j, v] : superbasics) {
      sol()->cstat[j] = COL_FREE;
      ASSERT_EQ(sbuf_set(&sol()->psb, j, v), 0);
    }
    ASSERT_NO_FATAL_FAILURE(factor());
    ps = new_primal_state(1);
    ps->phase = 2;
    ps->pricing_mode = 1;  // devex without its record: no rule to tell
    plb.assign(d()->lb, d()->lb + d()->ncols_rng);
    pub.assign(d()->ub, d()->ub + d()->ncols_rng);
    prhs.assign(d()->rhs, d()->rhs + m());
    ps->lb = plb.data();
    ps->ub = pub.data();
    ps->rhs = prhs.data();
    ps->class_tol = ps->base_class_tol = ps->feas_tol = ps->opt_tol = 1e-6;
    ASSERT_EQ(spvec_create(&ps->packed, m()), 0);
    perturb_record_init(&ps->perturb, env());
    int status = 0;
    ps->ratio = ratio_work_alloc(env(), m(), &status);
    ASSERT_EQ(status, 0);
    lp->primal = ps;
    for (int p = 0; p < m(); ++p) {
      sol()->cost_b[p] = 0.0;
      sol()->lb_b[p] = 0.0;
      sol()->ub_b[p] = kInf;
      sol()->lbkind_b[p] = kBoundZero;
      sol()->ubkind_b[p] = kBoundInfinite;
    }
    compute_basic_rhs(lp, st()->work);
    lu_ftran(lp->lu, st()->work, sol()->x_b);
    lu_btran(lp->lu, sol()->cost_b, sol()->pi);
  }
};

// A boxed superbasic in [0, 10] goes to the nearer bound, the upper one on
// a tie, without a pivot when nothing blocks; the basic slack follows.
TEST_F(PushLoopsTest, PrimalSuperbasicGoesToTheNearerBound) {
  const struct {
    double value;
    int status;
    double bound;
  } cases[] = {{4.0, COL_AT_LOWER, 0.0}, {5.0, COL_AT_UPPER, 10.0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    // x0 + x1 <= 100, both in [0, 10].
    ASSERT_NO_FATAL_FAILURE(
        create("push", 1, {{{0, 1.0}}, {{0, 1.0}}}, "L", {1, 1}, {0, 0}, {10, 10}, {100}));
    ASSERT_NO_FATAL_FAILURE(primal_run({{0, c.value}}));
    EXPECT_DOUBLE_EQ(sol()->x_b[0], 100.0 - c.value);

    EXPECT_EQ(primal_push_superbasics(env(), lp, kPushTol), 0);
    EXPECT_EQ(sol()->psb.length, 0);
    EXPECT_EQ(sol()->cstat[0], c.status);
    EXPECT_EQ(sol()->head[0], slack(0));
    EXPECT_DOUBLE_EQ(sol()->x_b[0], 100.0 - c.bound);
    EXPECT_EQ(sol()->itcnt, 1);
    EXPECT_EQ(sol()->crossppush, 1);
    EXPECT_EQ(sol()->method, kMethodPrimal);
    EXPECT_EQ(lp->solstat, 0);
    next_case();
  }
}

// Two free superbasics whose only blocking pivot is too small: with the
// loops' minimum step both stay after the passes and only the best one is
// forced to zero at the end; with -1e75 the second pass forces both.
TEST_F(PushLoopsTest, FailingMovesAreForcedAsTheMinimumStepAllows) {
  const struct {
    double min_step;
    int left;
  } cases[] = {{kPushTol, 1}, {kForce, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.min_step);
    // -5e-9 x0 - 5e-9 x1 <= -1.5e-5 with x0 = 1000, x1 = 2000: the slack is
    // 0 and blocks any decrease with a pivot of 5e-9.
    ASSERT_NO_FATAL_FAILURE(create("forced", 1, {{{0, -5e-9}}, {{0, -5e-9}}}, "L", {1, 1},
                                   {-kInf, -kInf}, {kInf, kInf}, {-1.5e-5}));
    ASSERT_NO_FATAL_FAILURE(primal_run({{0, 1000.0}, {1, 2000.0}}));

    EXPECT_EQ(primal_push_superbasics(env(), lp, c.min_step), 0);
    EXPECT_EQ(sol()->psb.length, c.left);
    EXPECT_EQ(sol()->itcnt, 2 - c.left);
    EXPECT_EQ(sol()->crossppush, 2 - c.left);
    EXPECT_EQ(sol()->head[0], slack(0));
    for (int j = 0; j < 2; ++j) EXPECT_EQ(sol()->cstat[j], COL_FREE);
    next_case();
  }
}

// A move whose only blocking entry is negligible beside the rest of its
// column (the ratio test finds nothing that blocks) fails like a tiny pivot
// and is forced at the end; the loop reports no status of its own.
TEST_F(PushLoopsTest, NegligibleBlockingEntryIsAFailedMoveNotAnError) {
  // 1e5 x0 + x1 = 0 (x1 free, basic), -2e-9 x0 <= -2e-6 (its slack basic at
  // 0); x0 free, superbasic at 1000.
  ASSERT_NO_FATAL_FAILURE(create("negligible", 2, {{{0, 1e5}, {1, -2e-9}}, {{0, 1.0}}}, "EL",
                                 {1, 0}, {-kInf, -kInf}, {kInf, kInf}, {0, -2e-6}));
  const int s = slack(1);
  ASSERT_NO_FATAL_FAILURE(primal_run({{0, 1000.0}}, {1, s}));
  sol()->lb_b[0] = -kInf;  // x1 is free
  sol()->lbkind_b[0] = kBoundInfinite;
  ASSERT_NEAR(sol()->x_b[1], 0.0, 1e-12);

  EXPECT_EQ(primal_push_superbasics(env(), lp, kPushTol), 0);
  EXPECT_EQ(sol()->psb.length, 0);
  EXPECT_EQ(sol()->itcnt, 1);
  EXPECT_EQ(sol()->head[0], 1);
  EXPECT_NEAR(sol()->x_b[0], 0.0, 1e-6);  // x0 forced to zero
}

// Without superbasics neither loop makes a state, a move or a line.
TEST_F(PushLoopsTest, EmptyListsDoNothing) {
  ASSERT_NO_FATAL_FAILURE(create("empty", 1, {{{0, 1.0}}}, "L", {1}, {0}, {10}, {5}));
  ASSERT_NO_FATAL_FAILURE(init_records(kMethodDual));
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 2), 0);
  set_slack_basis();
  ASSERT_NO_FATAL_FAILURE(factor());
  EXPECT_EQ(dual_push_superbasics(env(), lp, kPushTol), 0);
  EXPECT_EQ(primal_push_superbasics(env(), lp, kForce), 0);
  EXPECT_EQ(lp->dual, nullptr);
  EXPECT_EQ(lp->primal, nullptr);
  EXPECT_EQ(lp->rowwise, nullptr);
  EXPECT_EQ(sol()->itcnt, 0);
  EXPECT_EQ(sol()->head[0], slack(0));
  EXPECT_EQ(results.text, "");
}

// A start inside the bounds whose equality row only a fixed column covers:
// the dual superbasis gives the row an added slack that keeps the row's
// start dual as a dual superbasic.  The dual push (making its own dual
// state) drops it without a pivot: the duals become those of the true costs.
TEST_F(PushLoopsTest, DualPushRemovesTheSuperbasicOfAStartInsideTheBounds) {
  // min x0  s.t.  x1 = 1 (x1 fixed at 1),  x0 <= 4;  x0 in [0, 5].
  ASSERT_NO_FATAL_FAILURE(
      create("inside", 2, {{{1, 1.0}}, {{0, 1.0}}}, "EL", {1, 0}, {0, 1}, {5, 1}, {1, 4}));
  ASSERT_NO_FATAL_FAILURE(init_records(kMethodDual));
  st()->colmark[1] = 2;
  ASSERT_EQ(lu_init(env(), lp), 0);
  const double x[] = {0.5, 1.0}, pi[] = {3.0, -1.0};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, pi), 0);
  ASSERT_EQ(dual_superbasis(env(), lp, sol()->cstat, sol()->head), 0);
  const SparseBuffer &dsb = sol()->dsb;
  ASSERT_EQ(dsb.length, 1);
  const int p = dsb.indices[0];
  ASSERT_GE(sol()->head[p], d()->ncols_slk);  // the equality row's added slack
  EXPECT_DOUBLE_EQ(dsb.values[0], -3.0);     // minus its row's start dual

  EXPECT_EQ(dual_push_superbasics(env(), lp, kPushTol), 0);
  EXPECT_EQ(dsb.length, 0);
  EXPECT_EQ(sol()->crossdpush, 1);
  EXPECT_EQ(sol()->itcnt, 1);
  EXPECT_EQ(sol()->method, kMethodDual);
  EXPECT_EQ(lp->dual, nullptr);     // the state made for the push is gone
  EXPECT_EQ(lp->rowwise, nullptr);  // and so is its row-wise copy
  // Basis {slack of row 1, added slack of row 0}, both costing 0: zero duals.
  EXPECT_EQ(sol()->cost_b[p], 0.0);
  EXPECT_NEAR(sol()->pi[0], 0.0, 1e-12);
  EXPECT_NEAR(sol()->pi[1], 0.0, 1e-12);
}

}  // namespace
