// The check of a solution against the caller's problem before it becomes the
// incumbent (search/core/point_check.h), and wide models whose search took
// points outside the problem: a node LP solved under scaling left an integer
// column in no row at 4.27 against its upper bound 1 (a column scaled by
// 2^-22), a presolved search with lazy rows missed one by 100 and a bound
// by 1e-3, and presolved searches ended optimal with unscaled
// infeasibilities on a column 0.0036 below its bound, or 0.0094 below its
// bound of 0 beside a column with bounds [0, 9e-11]; a binary stored at 0
// whose node LP value 6.3e-7 had carried a row, and an objective reported
// that was the node LP's rather than that of the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "mip_point.h"
#include "problem/problem.h"
#include "search/core/point_check.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct IncumbentCheckTest : testing::Test {
  EnvFixture own;
  ZLVenv env = own.env;
  ZLVlp lp = nullptr;
  ~IncumbentCheckTest() override { ZLVfreeprob(env, &lp); }
  void read(const std::string &file) {
    int st = 0;
    ZLVfreeprob(env, &lp);
    lp = ZLVcreateprob(env, &st, "wide");
    ASSERT_EQ(ZLVreadcopyprob(env, lp, (std::string(ZOLVA_TEST_DATA) + "/" + file).c_str(),
                              nullptr),
              0);
  }
};

// x0 integer in [0, 3], x1 in [0, 10], x2 and x3 in [0, 5]; row 0:
// 1e6 x1 + x2 <= 1e7 (terms of 1e7), row 1: x0 + x2 = 2 (terms of 1), row
// 2: 1e6 x1 - x3 >= 0, the lazy row x0 + x1 >= 1, and x2, x3 an SOS of
// type 1.
void load_small(ZLVenv env, ZLVlp lp) {
  const DenseLp p = dense_model({{0, 1e6, 1, 0}, {1, 0, 1, 0}, {0, 1e6, 0, -1}}, "LEG",
                                {1e7, 2, 0}, {1, -1, 1, 0}, {0, 0, 0, 0}, {3, 10, 5, 5});
  load_dense(env, lp, p);
  ASSERT_EQ(ZLVcopyctype(env, lp, "ICCC"), 0);
  const int beg = 0, ind[2] = {0, 1};
  const double rhs = 1, val[2] = {1, 1};
  ASSERT_EQ(ZLVaddlazyconstraints(env, lp, 1, 2, &rhs, "G", &beg, ind, val), 0);
  const int sbeg = 0, sind[2] = {2, 3};
  const double wt[2] = {1, 2};
  ASSERT_EQ(ZLVaddsos(env, lp, 1, 2, "1", nullptr, &sbeg, sind, wt), 0);
}

// Each point's largest miss, measured in the problem's own units and
// relative to what it compares: a row's allowance grows with its terms at
// the point as it stands, a bound's with its size.
TEST_F(IncumbentCheckTest, MeasuresEachConditionOfTheProblem) {
  int st = 0;
  lp = ZLVcreateprob(env, &st, "small");
  ASSERT_NO_FATAL_FAILURE(load_small(env, lp));
  const struct {
    const char *what;
    std::vector<double> x;
    PointMissKind kind;
    int index;
  } cases[] = {
      {"met", {1, 0.5, 1, 0}, PointMissKind::kNone, -1},
      {"row of 1e7 terms over by 6, bound of 10 by 5e-6", {1, 10 + 5e-6, 1, 0},
       PointMissKind::kNone, -1},
      {"row of unit terms over by 1e-4", {1, 0.5, 1 + 1e-4, 0}, PointMissKind::kRow, 1},
      // x1 at -5e-7 (within its bound) under a coefficient of 1e6: the
      // row's terms at the point are 0.5, and it misses by all of them.
      {"column near 0 under a large coefficient", {1, -5e-7, 1, 0}, PointMissKind::kRow, 2},
      {"lazy row", {0, 0, 2, 0}, PointMissKind::kLazyRow, 0},
      {"bound of 5 over by 1e-4", {1, 0.5, 1, 5 + 1e-4}, PointMissKind::kBound, 3},
      {"integer column at 1.5", {1.5, 0.5, 0.5, 0}, PointMissKind::kIntegrality, 0},
      {"both set members away from 0", {1, 0.5, 1, 0.5}, PointMissKind::kSos, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    PointMiss miss;
    ASSERT_EQ(point_check_problem(reinterpret_cast<Environment *>(env),
                                  reinterpret_cast<Problem *>(lp), c.x.data(), &miss),
              0);
    EXPECT_EQ(miss.kind, c.kind) << "measure " << miss.measure;
    if (c.kind != PointMissKind::kNone) {
      EXPECT_EQ(miss.index, c.index);
      EXPECT_GT(miss.measure, 1.0);
    }
  }
}

// Rows, bounds and integrality of a reported point met to this share of
// what each compares (tests/support/mip_point.h): the feasibility
// tolerance itself, which every incumbent meets (the search finishes it by
// the LP over its continuous columns).
constexpr double kPointTolerance = 1e-6;

// The reproducers of the wide class, each under the settings that failed:
// the search's optimum (presolve off, or the lazy rows as ordinary rows,
// agree) at a point that meets every row, lazy row and bound, with the
// objective c'x of that point.
TEST_F(IncumbentCheckTest, WideModelsEndAtAPointOfTheProblem) {
  const struct {
    const char *file;
    int presolve, reduce;
    double optimum;
    // Searched to a zero gap, as the census does: the default relative gap
    // of 1e-4 takes a point short of the optimum.
    bool zero_gap = false;
  } cases[] = {
      {"mip_lazy_usercuts_wide.lp", 0, 3, 14821452482.06716},
      {"mip_lazy_presolve_wide.lp", 1, 1, -291663666109.45496},
      {"mip_presolve_bound_wide.lp", 1, 3, 262696666151.02454},
      {"mip_nearfixed_presolve.lp", 1, 3, 13.668803470289},
      // Unbounded without their lazy rows, each ended
      // ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM: the root's
      // direction was cut by no single lazy row (3450); lazy rows added at
      // an integral root drew a dual "unbounded" from a bounded LP (11031);
      // a root cut round's LP was unbounded for the primal simplex too,
      // short of lazy rows that bound it (17829).
      {"mip_wide_lazy_ray_3450.sav", 0, 1, 11683495.465944678},
      {"mip_wide_lazy_ray_3450.sav", 1, 1, 11683495.465944678},
      {"mip_wide_lazy_unbounded_11031.sav", 1, 1, -114196.74021676379},
      {"mip_wide_lazy_unbounded_17829.sav", 0, 1, -1304680.4890726844},
      {"mip_wide_lazy_unbounded_17829.sav", 1, 1, -1304680.4890726844},
      // The node LP's optimum held the binary x3 at 6.3e-7 under a
      // coefficient of -1e6 in row c1; stored at 0, it left c1 missed by
      // 0.63 (the rows were measured with every column counted at least at
      // 1).  Repaired over the continuous columns, x4 meets c1.
      {"mip_incumbent_row_640.lp", 0, 3, 98.25466562555246},
      {"mip_incumbent_row_640.lp", 1, 3, 98.25466562555246},
      // The objective reported, -47648667.02, was the node LP's, not c'x of
      // the point returned (-47649141.32): x3 = 7537.05 follows row c2 by
      // its coefficient 0.0065.
      {"mip_objective_not_cx_33388.lp", 0, 3, -47649141.3178532},
      {"mip_objective_not_cx_33388.lp", 1, 3, -47649141.3178532},
      // A lazy equality puts x3 1.5e-6 past the range (1.7e-11) of c1,
      // whose entry on it is 2.8e-5: the optimum misses c1 by 4e-11.  The
      // Gomory pass's penalties fixed x2's down side away as infeasible,
      // and the search ended ZLV_STAT_INTEGER_INFEASIBLE.
      {"mip_lazy_tolerance_side_46586.lp", 0, 3, -0.0057523331724181016},
      // User cut u2 bounds the objective at the optimum.  A node LP solved
      // unscaled held x1 at -0.000116 (basis position 1); the pseudo-cost
      // trials' solve of the node LP moved to the vertex x1 = 0, the
      // continuous x7 took position 1, and the node branched on x7, both
      // children cut off: the search ended at x1 = -1, 885.67006.
      {"mip_trial_vertex_moved_29707.lp", 0, 3, 885.6776045148941, true},
      {"mip_trial_vertex_moved_29707.lp", 1, 1, 885.6776045148941, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_NO_FATAL_FAILURE(read(c.file));
    ASSERT_EQ(ZLVsetdefaults(env), 0);
    ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, c.presolve), 0);
    ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_REDUCE, c.reduce), 0);
    if (c.zero_gap) {
      ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
      ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
    }
    ASSERT_EQ(ZLVmipopt(env, lp), 0);
    EXPECT_EQ(ZLVgetstat(env, lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 0;
    ASSERT_EQ(ZLVgetmipobjval(env, lp, &z), 0);
    EXPECT_NEAR(z, c.optimum, 1e-8 * (1 + std::fabs(c.optimum)));
    const int n = ZLVgetnumcols(env, lp);
    std::vector<double> x(n);
    ASSERT_EQ(ZLVgetmipx(env, lp, x.data(), 0, n - 1), 0);
    EXPECT_LE(mip_point_miss(env, lp, x), kPointTolerance);
    EXPECT_NEAR(z, mip_point_objective(env, lp, x), 1e-12 * (1 + std::fabs(z)));
  }
}

}  // namespace
