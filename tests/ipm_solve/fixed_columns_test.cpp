// Columns fixed by equal bounds, solved by the barrier alone with presolve
// off: the barrier's two bound distances of such a column would fall to zero
// together, so the run must still end optimal with the column at its value.
// Every row sense, ranged rows included, and both objective senses, each
// checked against the dual simplex.  With presolve on, a fixed column's cost
// becomes the objective offset, which may cancel most of the objective.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = 1e20;

// Four rows of one sense (ranged ones have width 3) over five columns, two
// of them fixed (at 2 and at -1.5), one free; x = (1, 2, 0, -1.5, 1) meets
// every row with equality, so each sense is feasible (the dual simplex
// confirms an optimum).
DenseLp fixed_model(char sense, int objsen) {
  return dense_model_sensed(objsen, {1, -2, 3, 1, -1}, {0, 2, -4, -1.5, -kInf},
                            {6, 2, 5, -1.5, kInf},
                            {{1, 1, 0, 2, 1},
                             {0, 1, 1, 0, -1},
                             {2, 0, -1, 1, 0},
                             {1, -1, 1, 1, 1}},
                            std::string(4, sense), {1, 1, 0.5, -1.5},
                            sense == 'R' ? std::vector<double>{3, 3, 3, 3} : std::vector<double>{});
}

// The dual simplex's optimum of p, the reference the barrier must meet.
void dual_optimum(ZLVenv env, const DenseLp &p, double *optimum) {
  ZLVlp ref = dense_lp::load(env, p);
  ASSERT_EQ(ZLVdualopt(env, ref), 0);
  ASSERT_EQ(ZLVgetstat(env, ref), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(ZLVgetobjval(env, ref, optimum), 0);
  ZLVfreeprob(env, &ref);
}

TEST(BarrierFixedColumns, EverySenseReachesTheSimplexOptimum) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0), 0);
  for (const char sense : std::string("LGER")) {
    for (const int objsen : {1, -1}) {
      for (const int threads : {1, 4}) {
        SCOPED_TRACE(::testing::Message() << "sense " << sense << ", objsen " << objsen
                                          << ", threads " << threads);
        const DenseLp p = fixed_model(sense, objsen);
        double optimum = 0.0;
        ASSERT_NO_FATAL_FAILURE(dual_optimum(fx.env, p, &optimum));
        ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
        ZLVlp lp = dense_lp::load(fx.env, p);
        EXPECT_EQ(ZLVbaropt(fx.env, lp), 0);
        EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
        double value = 0.0;
        EXPECT_EQ(ZLVgetobjval(fx.env, lp, &value), 0);
        EXPECT_NEAR(value, optimum, 1e-6 * (1.0 + std::fabs(optimum)));
        std::vector<double> x(5);
        ASSERT_EQ(ZLVgetx(fx.env, lp, x.data(), 0, 4), 0);
        EXPECT_EQ(x[1], 2.0) << "a fixed column keeps its value";
        EXPECT_EQ(x[3], -1.5) << "a fixed column keeps its value";
        ZLVfreeprob(fx.env, &lp);
      }
    }
  }
}

// Presolve takes the fixed last column out and hands its cost to the
// barrier as the objective offset; that cost cancels all but 1/1650 of the
// objective the barrier solves (-16500), leaving 10 (minimizing) or -10
// (maximizing).  A gap measured only against the objective solved stops
// where the value reported, offset included, is still 3e-6 off (in the
// standard variant; the homogeneous one happens to end closer here).
TEST(BarrierFixedColumns, OffsetCancellingTheObjectiveLeavesItsOptimumExact) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  const struct {
    int objsen, variant;  // variant 1: the homogeneous one
  } cases[] = {{1, 0}, {-1, 0}, {1, 1}, {-1, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "objsen " << c.objsen << ", variant " << c.variant);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ALGORITHM, c.variant), 0);
    DenseLp p = dense_model_sensed(
        c.objsen, {-1, -2, -3, 1, 1}, {0, 0, -kInf, 1, 0}, {8, kInf, 8, 5, 7},
        {{1, 1, 1, 1, 1}, {1, 2, -1, 0, 0}, {0, 1, 3, 1, 2}, {2, 0, 1, -1, 1}}, "LGEL",
        {10, 2, 9, 6});
    for (double &cost : p.obj) cost *= 1000.0 * c.objsen;
    double solved = 0.0;
    ASSERT_NO_FATAL_FAILURE(dual_optimum(fx.env, p, &solved));
    const double optimum = 10.0 * c.objsen;
    p.obj.push_back(optimum - solved);
    p.lb.push_back(1.0);
    p.ub.push_back(1.0);
    for (std::vector<double> &row : p.rows) row.push_back(0.0);
    ZLVlp lp = dense_lp::load(fx.env, p);
    EXPECT_EQ(ZLVbaropt(fx.env, lp), 0);
    EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
    double value = 0.0;
    EXPECT_EQ(ZLVgetobjval(fx.env, lp, &value), 0);
    EXPECT_NEAR(value, optimum, 1e-6 * std::fabs(optimum)) << "the objective solved is " << solved;
    ZLVfreeprob(fx.env, &lp);
  }
}

}  // namespace
