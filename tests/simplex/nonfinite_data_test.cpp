// The simplex loops on data that no pivot can serve: an infinite or NaN
// matrix coefficient loaded with the data check off (with it on, the load
// refuses the value).  Every run returns, within the iteration and time
// limits or, without them, after a bounded number of rounds without a
// pivot; a run that gave up claims no verdict.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.h"
#include "zolva.h"

namespace {

// max (or min) x0 + 2 x1 + 3 x2  s.t.  x0 + a x1 <= 4,  x0 + x2 >= 5,
// 2 <= x0 <= 10, -81.84 <= x1 <= 10, 0 <= x2 <= 10, with a not finite.
ZLVlp load(ZLVenv env, int objsen, double a) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "nonfinite");
  const double obj[] = {1, 2, 3}, rhs[] = {4, 5}, lb[] = {2, -81.84, 0}, ub[] = {10, 10, 10};
  const double val[] = {1, 1, a, 1};
  const int beg[] = {0, 2, 3}, cnt[] = {2, 1, 1}, ind[] = {0, 1, 0, 1};
  const char sense[] = {'L', 'G'};
  EXPECT_EQ(ZLVcopylp(env, lp, 3, 2, objsen, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
            0);
  return lp;
}

bool gave_up_or_limited(int stat) {
  return stat == ZLV_STAT_ABORTED_FEASIBLE || stat == ZLV_STAT_ABORTED_INFEASIBLE ||
         stat == ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE ||
         stat == ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE ||
         stat == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE ||
         stat == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE;
}

TEST(NonFiniteData, EverySimplexRunReturns) {
  const double inf = HUGE_VAL, nan = std::numeric_limits<double>::quiet_NaN();
  for (const bool limits : {true, false}) {
    EnvFixture fx;
    ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
    ZLVsetintparam(fx.env, ZLV_PARAM_DATA_CHECK, 0);
    if (limits) {
      ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, 1.0);
      ZLVsetintparam(fx.env, ZLV_PARAM_ITERATION_LIMIT, 5000);
    }
    for (const int objsen : {-1, 1}) {
      for (const double a : {inf, -inf, nan}) {
        for (const auto solve : {ZLVprimopt, ZLVdualopt}) {
          SCOPED_TRACE(testing::Message()
                       << "limits " << limits << ", sense " << objsen << ", coefficient " << a
                       << ", " << (solve == ZLVprimopt ? "primal" : "dual"));
          ZLVlp lp = load(fx.env, objsen, a);
          EXPECT_EQ(solve(fx.env, lp), 0);
          // The maximization against +inf finds no pivot at all: the
          // primal simplex gives up without a verdict.
          if (solve == ZLVprimopt && objsen == -1 && a == inf) {
            EXPECT_TRUE(gave_up_or_limited(ZLVgetstat(fx.env, lp))) << ZLVgetstat(fx.env, lp);
          }
          ZLVfreeprob(fx.env, &lp);
        }
      }
    }
  }
}

// min x0 - x1 + x2 + x3 + 2 x4 + x5  s.t.  -x1 + NaN x2 >= -2 beside three
// empty rows, 1 <= x0 <= 2, 0 <= x1 <= 2, 2 <= x2 <= 3.5, the rest >= 0:
// the primal ratio test met a NaN ratio, and shifting the leaving bound
// left it a NaN, so the test shifted for ever inside one iteration, past
// every limit.
TEST(NonFiniteData, PrimalRatioTestStopsAtANaNRatio) {
  EnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_DATA_CHECK, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0);
  int st = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &st, "nan_ratio");
  const double obj[] = {1, -1, 1, 1, 2, 1}, rhs[] = {-2, 1e20, 1e20, 3.5};
  const double lb[] = {1, 0, 2, 0, 0, 0}, ub[] = {2, 2, 3.5, 1e20, 1e20, 1e20};
  const double val[] = {-1, std::numeric_limits<double>::quiet_NaN()};
  const int beg[] = {0, 0, 1, 2, 2, 2}, cnt[] = {0, 1, 1, 0, 0, 0}, ind[] = {0, 0};
  ASSERT_EQ(ZLVcopylp(fx.env, lp, 6, 4, 1, obj, rhs, "GLGE", beg, cnt, ind, val, lb, ub, nullptr),
            0);
  EXPECT_EQ(ZLVprimopt(fx.env, lp), 0);
  EXPECT_NE(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
  ZLVfreeprob(fx.env, &lp);
}


// max x0 + 2 x1 + 2 x2 + 4 x3 + x4 over four rows holding a NaN and a
// coefficient of -1e20: the primal simplex rejects candidate after
// candidate for numerical trouble, more of them than one pivot step's
// retry list holds, and the end of the pass read past that list.
TEST(NonFiniteData, PrimalEndsAfterManyRejectedCandidates) {
  EnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_DATA_CHECK, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_ITERATION_LIMIT, 200);
  int st = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &st, "many_rejected");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double obj[] = {1, 2, 2, 4, 1}, rhs[] = {-1, -1, 1, 0};
  const double lb[] = {0, -1e20, 0, 0, 1}, ub[] = {4, 0, 5, 3, 4};
  const int beg[] = {0, 4, 7, 10, 12}, cnt[] = {4, 3, 3, 2, 2};
  const int ind[] = {0, 1, 2, 3, 0, 1, 3, 0, 2, 3, 2, 3, 0, 2};
  const double val[] = {1, -3, -3, 0.5, 1, -1, -3, 2, 3, 1, -3, 2, 1, 2};
  ASSERT_EQ(ZLVcopylp(fx.env, lp, 5, 4, -1, obj, rhs, "LEGE", beg, cnt, ind, val, lb, ub, nullptr),
            0);
  // Set by a change after the load, as in the run that found the fault
  // (loaded with these values, the run takes another path).
  const int rows[] = {3, 0, 2}, cols[] = {2, 2, 4};
  const double changed[] = {3.5, -1e20, nan};
  ASSERT_EQ(ZLVchgcoeflist(fx.env, lp, 3, rows, cols, changed), 0);
  EXPECT_EQ(ZLVprimopt(fx.env, lp), 0);
  EXPECT_NE(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
  ZLVfreeprob(fx.env, &lp);
}

// A basis whose row holds NaN in every basic column: the factorization
// put that row's largest entry first with a slot of -1 (no entry is larger
// than a NaN) and wrote before the row file, and the dense kernel then
// read a column index out of the overwritten slot and crashed.  A NaN is
// never a pivot: the row is left unpivoted and repaired.
TEST(NonFiniteData, BasisRowOfNaNIsNeverAPivot) {
  EnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_DATA_CHECK, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto solve : {ZLVdualopt, ZLVprimopt}) {
    SCOPED_TRACE(solve == ZLVprimopt ? "primal" : "dual");
    int st = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &st, "nan_row");
    const double obj[] = {1, 1}, rhs[] = {1, 1}, lb[] = {0, 0}, ub[] = {10, 10};
    const double val[] = {-3, nan, -6, nan};
    const int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
    ASSERT_EQ(ZLVcopylp(fx.env, lp, 2, 2, 1, obj, rhs, "LL", beg, cnt, ind, val, lb, ub, nullptr),
              0);
    const int cstat[] = {1, 1}, rstat[] = {0, 0};  // both columns basic
    ASSERT_EQ(ZLVcopybase(fx.env, lp, cstat, rstat), 0);
    EXPECT_EQ(solve(fx.env, lp), 0);
    ZLVfreeprob(fx.env, &lp);
  }
}

// A right-hand side that is not a number, or infinite, is taken by the
// changes as the matrix's NaN and infinite entries are (with the data
// check off; with it on a NaN is refused, an infinity taken), and every
// optimizer returns on it.  The dual ratio test met an objective change
// that was not a number, and shifting the entering cost left it one: the
// test shifted for ever inside one iteration, past every limit.
TEST(NonFiniteData, RightHandSideThatIsNoNumberEndsEveryRun) {
  const double inf = HUGE_VAL, nan = std::numeric_limits<double>::quiet_NaN();
  EnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_DATA_CHECK, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_ITERATION_LIMIT, 2000);
  for (const double b : {inf, -inf, nan}) {
    for (const char sense : {'L', 'G', 'E', 'R'}) {
      for (const int method : {1, 2, 4, 0}) {  // primal, dual, barrier, automatic
        for (const int presolve : {1, 0}) {
          SCOPED_TRACE(testing::Message() << "rhs " << b << ", sense " << sense << ", method "
                                          << method << ", presolve " << presolve);
          ZLVlp lp = load(fx.env, -1, 1);
          const int row = 0;
          ASSERT_EQ(ZLVchgsense(fx.env, lp, 1, &row, &sense), 0);
          ASSERT_EQ(ZLVchgcoef(fx.env, lp, 0, -1, b), 0);
          ZLVsetintparam(fx.env, ZLV_PARAM_LP_METHOD, method);
          ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve);
          // Presolve may find an equation to infinity infeasible.
          const int st = ZLVlpopt(fx.env, lp);
          EXPECT_TRUE(st == 0 || (presolve && st == ZLV_ERR_PRESOLVE_INF_OR_UNBD)) << st;
          ZLVfreeprob(fx.env, &lp);
        }
      }
    }
  }
}

// The run that found it: max -3 x0 + 4 x1 + 2 x2 - 4 x3 over the ranged
// row -2 x1 + x2 (range 0), solved once; then the row's right-hand side
// becomes infinite, x1 is fixed at -1e300 and two ranged rows come in, and
// the dual simplex ran for a minute past its iteration limit (two thousand).
TEST(NonFiniteData, DualRatioTestStopsAtAnObjectiveChangeThatIsNoNumber) {
  EnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_ITERATION_LIMIT, 2000);
  int st = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &st, "infinite_rhs");
  const double obj[] = {-3, 4}, rhs[] = {1}, lb[] = {0, 0}, ub[] = {1e20, 1e20};
  const double val[] = {-2};
  const int beg[] = {0, 0}, cnt[] = {0, 1}, ind[] = {0};
  ASSERT_EQ(ZLVcopylp(fx.env, lp, 2, 1, -1, obj, rhs, "R", beg, cnt, ind, val, lb, ub, nullptr),
            0);
  const double obj1 = 2, val1 = 1, lb1 = 0, ub1 = 1e20;
  const int beg1 = 0, row0 = 0;
  ASSERT_EQ(ZLVaddcols(fx.env, lp, 1, 1, &obj1, &beg1, &row0, &val1, &lb1, &ub1, nullptr), 0);
  const int col1 = 1;
  const double one = 1;
  ASSERT_EQ(ZLVchgbds(fx.env, lp, 1, &col1, "B", &one), 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_LP_METHOD, 0);
  EXPECT_EQ(ZLVlpopt(fx.env, lp), 0);
  ASSERT_EQ(ZLVchgcoef(fx.env, lp, 0, -1, HUGE_VAL), 0);
  const double obj2 = -4, lb2 = 0, ub2 = 1;
  ASSERT_EQ(ZLVaddcols(fx.env, lp, 1, 0, &obj2, &beg1, nullptr, nullptr, &lb2, &ub2, nullptr), 0);
  const int col0 = 1;
  const double low = -1e300;
  ASSERT_EQ(ZLVchgbds(fx.env, lp, 1, &col0, "B", &low), 0);
  const double rhs2[] = {-2, 0}, val2[] = {4, -3, 4, -6, 1};
  const int beg2[] = {0, 3}, ind2[] = {3, 1, 2, 1, 2};
  ASSERT_EQ(ZLVaddrows(fx.env, lp, 0, 2, 5, rhs2, "RR", beg2, ind2, val2, nullptr, nullptr), 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_LP_METHOD, 2);  // the dual simplex
  EXPECT_EQ(ZLVlpopt(fx.env, lp), 0);
  EXPECT_NE(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
  ZLVfreeprob(fx.env, &lp);
}

}  // namespace
