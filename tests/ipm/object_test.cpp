// The barrier work object: bound preparation and restore, the records it
// owns, its link with the problem (freed by changes and with the problem),
// and the progress the callback information reads from it.
#include <gtest/gtest.h>

#include <vector>

#include "dense_lp.h"
#include "env/callback.h"
#include "ipm/barrier_bounds.h"
#include "ipm/barrier_object.h"
#include "ipm/barrier_point.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = 1e20;

struct ObjectFixture : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }
  void TearDown() override { ZLVfreeprob(env(), &lp); }
  // Columns: free; lower 3 only; upper 5 only; [1, 2]; [0, inf) with
  // coefficients all 1.0; an empty column at [0, inf).
  void load_bounds_model() {
    lp = dense_lp::load(env(), dense_model({{1, 2, 1, 3, 1, 0}, {0, 1, -1, 0, 1, 0}}, "LG",
                                           {4, 1}, {1, 1, 1, 1, 1, 1},
                                           {-kInf, 3, -kInf, 1, 0, 0},
                                           {kInf, kInf, 5, 2, kInf, kInf}));
  }
  BarrierObject *create() {
    int status = -1;
    BarrierObject *object = barrier_object_create(env(), lp, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lp->barrier, object);
    return object;
  }
};

TEST_F(ObjectFixture, VarBoundMakesInfiniteBoundsFiniteForTheRunOnly) {
  load_bounds_model();
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_BAR_VAR_BOUND, 100.0), 0);
  BarrierObject *object = create();
  ASSERT_NE(object, nullptr);
  const BarrierProblem *bp = object->problem;
  struct Case {
    double lb, ub;
    int lkind, ukind;
  } during[] = {
      {-100, 100, BAR_BOUND_MADE, BAR_BOUND_MADE},      // free
      {3, 103, BAR_BOUND_FINITE, BAR_BOUND_MADE},        // lower only
      {-95, 5, BAR_BOUND_MADE, BAR_BOUND_FINITE},        // upper only
      {1, 2, BAR_BOUND_FINITE, BAR_BOUND_FINITE},        // both finite
      {0, 100, BAR_BOUND_ZERO, BAR_BOUND_MADE},
      {0, 100, BAR_BOUND_ZERO, BAR_BOUND_MADE},
  };
  for (int j = 0; j < 6; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(bp->lb[j], during[j].lb);
    EXPECT_EQ(bp->ub[j], during[j].ub);
    EXPECT_EQ(bp->lower_kind[j], during[j].lkind);
    EXPECT_EQ(bp->upper_kind[j], during[j].ukind);
  }
  EXPECT_EQ(bp->free_count, 0);
  EXPECT_EQ(bp->bound_flags, BAR_HAS_UPPER | BAR_HAS_NONZERO_LOWER);

  // A change of the bounds frees the object, which puts the bounds back
  // before the change is made.
  const int index[] = {3};
  const char which[] = {'U'};
  const double value[] = {4.0};
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, index, which, value), 0);
  EXPECT_EQ(lp->barrier, nullptr);
  std::vector<double> lb(6), ub(6);
  ASSERT_EQ(ZLVgetlb(env(), lp, lb.data(), 0, 5), 0);
  ASSERT_EQ(ZLVgetub(env(), lp, ub.data(), 0, 5), 0);
  EXPECT_EQ(lb, (std::vector<double>{-kInf, 3, -kInf, 1, 0, 0}));
  EXPECT_EQ(ub, (std::vector<double>{kInf, kInf, 5, 4, kInf, kInf}));
}

TEST_F(ObjectFixture, DefaultVarBoundKeepsBoundsAndListsFreeColumns) {
  load_bounds_model();
  BarrierObject *object = create();
  ASSERT_NE(object, nullptr);
  const BarrierProblem *bp = object->problem;
  EXPECT_EQ(bp->lb[0], -kInf);
  EXPECT_EQ(bp->lower_kind[0], BAR_BOUND_INFINITE);
  EXPECT_EQ(bp->upper_kind[0], BAR_BOUND_INFINITE);
  ASSERT_EQ(bp->free_count, 1);
  EXPECT_EQ(bp->free_list[0], 0);
  EXPECT_EQ(bp->nonzeros, 8);
  EXPECT_EQ(bp->rows, 2);
  EXPECT_EQ(bp->cols, 6);
  // Unit columns: all coefficients exactly 1.0, or none.
  EXPECT_EQ(std::vector<int>(bp->unit_col, bp->unit_col + 6),
            (std::vector<int>{1, 0, 0, 0, 1, 1}));
  for (int j = 0; j < 6; ++j) EXPECT_EQ(bp->dense_mark[j], 0);
  barrier_free_cached(lp);
  EXPECT_EQ(lp->barrier, nullptr);
}

TEST_F(ObjectFixture, ZeroLowerBoundsWithoutUppersNeedNoUpperArrays) {
  lp = dense_lp::load(env(), dense_model({{1, 2}, {3, 0}}, "EG", {1, 1}, {1, 1}, {0, 0},
                                         {kInf, kInf}));
  BarrierObject *object = create();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->problem->bound_flags, 0);
  ASSERT_EQ(barrier_point_create(object), 0);
  EXPECT_NE(object->point->x, nullptr);
  EXPECT_EQ(object->point->s, nullptr);
  EXPECT_EQ(object->point->w, nullptr);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, 3), 0);
  ASSERT_EQ(iter_state_create(env(), object), 0);
  const BarrierIterState *st = object->state;
  EXPECT_EQ(st->variant, 0);
  EXPECT_EQ(st->ds, nullptr);
  EXPECT_EQ(st->upper_residual, nullptr);
  EXPECT_NE(st->dx, nullptr);
  EXPECT_EQ(st->best_primal_1norm, 1e75);
  EXPECT_EQ(st->history_compl[19], 1e75);
  EXPECT_EQ(st->previous.primal_iteration, -1);
  EXPECT_EQ(st->best.point->s, nullptr);
  ASSERT_EQ(row_copy_create(object), 0);
  ASSERT_EQ(row_permutation_create(object, 2), 0);
  // With upper bounds, the point and state carry the upper arrays.
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_BAR_VAR_BOUND, 10.0), 0);
  ASSERT_EQ(barrier_bounds_prepare(env(), object->problem, 0), 0);
  EXPECT_EQ(object->problem->bound_flags, BAR_HAS_UPPER);
  ASSERT_EQ(barrier_point_create(object), 0);
  ASSERT_EQ(iter_state_create(env(), object), 0);
  EXPECT_NE(object->point->w, nullptr);
  EXPECT_NE(object->state->dw, nullptr);
  EXPECT_NE(object->state->best.point->s, nullptr);
  barrier_free_cached(lp);
  double ub = 0;
  ASSERT_EQ(ZLVgetub(env(), lp, &ub, 1, 1), 0);
  EXPECT_EQ(ub, kInf);
}

// Freeing the problem frees its barrier object first: the object writes the
// restored bounds into the problem's arrays, which must still be there (the
// sanitizer build sees any write after they are gone).
TEST_F(ObjectFixture, ProblemFreesItsObjectBeforeItsArrays) {
  load_bounds_model();
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_BAR_VAR_BOUND, 100.0), 0);
  BarrierObject *object = create();
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(barrier_point_create(object), 0);
  ASSERT_EQ(iter_state_create(env(), object), 0);
  ASSERT_EQ(row_copy_create(object), 0);
  EXPECT_EQ(ZLVfreeprob(env(), &lp), 0);
  EXPECT_EQ(lp, nullptr);
}

TEST_F(ObjectFixture, CallbackProgressComesFromTheObjectsPoint) {
  load_bounds_model();
  BarrierObject *object = create();
  ASSERT_NE(object, nullptr);
  BarrierProgress bp{};
  EXPECT_EQ(barrier_cb_progress(object, &bp), ZLV_ERR_CALLBACK);  // no point yet
  ASSERT_EQ(barrier_point_create(object), 0);
  object->problem->objoffset = 10.0;
  BarrierPoint *pt = object->point;
  pt->primal_obj = 1.5;
  pt->dual_obj = 1.25;
  pt->primal_inf = 0.5;
  pt->upper_inf = 0.25;
  pt->dual_inf = 0.125;
  pt->primal_state = 2;
  pt->dual_state = 1;
  pt->iteration = 9;
  ASSERT_EQ(barrier_cb_progress(object, &bp), 0);
  double value = 0;
  int count = 0;
  ASSERT_EQ(cbinfo_barrier(lp, ZLV_CB_INFO_PRIMAL_OBJ, &value), 0);
  EXPECT_EQ(value, 11.5);
  ASSERT_EQ(cbinfo_barrier(lp, ZLV_CB_INFO_PRIMAL_INFMEAS, &value), 0);
  EXPECT_EQ(value, 0.75);
  ASSERT_EQ(cbinfo_barrier(lp, ZLV_CB_INFO_PRIMAL_FEAS, &count), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(cbinfo_barrier(lp, ZLV_CB_INFO_ITCOUNT, &count), 0);
  EXPECT_EQ(count, 9);
  barrier_free_cached(lp);
  EXPECT_EQ(cbinfo_barrier(lp, ZLV_CB_INFO_ITCOUNT, &count), ZLV_ERR_CALLBACK);
}

}  // namespace
