// The pieces of the infeasibility finder below the API: the sub-problem's
// elastic columns, the elastic filter on a problem it cannot make
// infeasible, the time left never below zero, and the bound helpers.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/iis.h"
#include "dense_lp.h"
#include "env/env.h"
#include "iis_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using iis_models::kInf;

// Rows of every sense over two columns; infeasible (x + y >= 5 against
// x + y <= 3 through the ranged row) unless the last row is dropped.
DenseLp all_senses(double last_rhs) {
  DenseLp p;
  p.obj = {1, 2};
  p.rows = {{1, 0}, {0, 1}, {1, 1}, {1, 1}};
  p.rhs = {4, 1, 2, last_rhs};
  p.sense = "LERG";
  p.lb = {0, 0};
  p.ub = {kInf, kInf};
  p.rngval = {0, 0, 1, 0};
  return p;
}

struct IisFilterTest : IisFixture {
  ZLVlp sub = nullptr;
  std::vector<int> rowflag, colflag;
  IisRun run{};

  ~IisFilterTest() override {
    if (sub) ZLVfreeprob(env(), &sub);
  }
  // The sub-problem of p for the method, with a run over it.
  void build(const DenseLp &p, int method) {
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "small");
    load_dense(env(), lp, p);
    ASSERT_EQ(iis_build_sublp(env(), lp, method, &sub), 0);
    rowflag.assign(p.m(), 1);
    colflag.assign(p.n() + 2, 1);
    run = IisRun{
        env(), sub, p.m(), p.n(), rowflag.data(), colflag.data(), 0, 0, elapsed_seconds(env()),
        100.0, 1e-6};
  }
};

TEST_F(IisFilterTest, EqualityAndRangedRowsStretchBothWaysUntilTheFilterEnds) {
  build(all_senses(5), 1);
  // One elastic column per row, a second one for the 'E' and 'R' rows.
  EXPECT_EQ(ZLVgetnumcols(env(), sub), 2 + 4 + 2);
  ASSERT_EQ(iis_elastic_filter(&run), 0);
  EXPECT_EQ(ZLVgetnumcols(env(), sub), 2 + 4);
  // The ranged row and the last row conflict; both stay candidates.
  EXPECT_EQ(rowflag[2], 1);
  EXPECT_EQ(rowflag[3], 1);
  // The objective of the problem's columns is back, the elastic costs gone.
  std::vector<double> obj(6);
  ZLVgetobj(env(), sub, obj.data(), 0, 5);
  EXPECT_EQ(obj, (std::vector<double>{1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(errors.text, "");
}

TEST_F(IisFilterTest, ElasticFilterThatNeverTurnsInfeasibleKeepsEveryRow) {
  build(all_senses(2.5), 1);  // feasible: no elastic solve stretches a row
  ASSERT_EQ(iis_elastic_filter(&run), 0);
  EXPECT_EQ(warnings.text,
            "No enforced constraints.\nProceeding with default Infeasibility Finder algorithm.\n");
  EXPECT_EQ(run.iterations, run.m + 1);
  EXPECT_EQ(rowflag, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(IisFilterTest, TimeLeftStopsAtZero) {
  build(all_senses(5), 0);
  run.t0 = elapsed_seconds(env()) - 10.0;  // started 10 s ago
  EXPECT_EQ(iis_set_time_left(&run, 1.0), 0);
  double limit = -1.0;
  ZLVgetdblparam(env(), ZLV_PARAM_TIME_LIMIT, &limit);
  EXPECT_EQ(limit, 0.0);
  EXPECT_EQ(errors.text, "");
}

TEST_F(IisFilterTest, BoundHelpers) {
  build(all_senses(5), 0);
  EXPECT_EQ(iis_relax_col(env(), sub, 0, 'X'), ZLV_ERR_UNABLE_COMPUTE_IIS);
  ASSERT_EQ(iis_relax_col(env(), sub, 0, 'U'), 0);
  ASSERT_EQ(iis_free_row(env(), sub, 2, 1), 0);
  ASSERT_EQ(iis_free_row(env(), sub, 2, 1), 0);  // already free: no change
  double lb[4], ub[4];
  ZLVgetlb(env(), sub, lb, 0, 3);
  ZLVgetub(env(), sub, ub, 0, 3);
  EXPECT_EQ(lb[0], 0.0);
  EXPECT_GE(ub[0], kInf);
  EXPECT_LE(lb[3], -kInf);  // the extra column of row 1
  EXPECT_GE(ub[3], kInf);
  ASSERT_EQ(iis_fix_row(env(), sub, 2, 1), 0);
  ZLVgetlb(env(), sub, lb, 3, 3);
  ZLVgetub(env(), sub, ub, 3, 3);
  EXPECT_EQ(lb[0], 0.0);
  EXPECT_EQ(ub[0], 0.0);
}

}  // namespace
