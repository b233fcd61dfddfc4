// Loop-level behaviour of the dual simplex through the public API: the
// objective limit of each objective sense, and a singular starting basis.
#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

// min (or max with negated costs) 2x + 3y  s.t.  x + y >= 4,  x + 3y >= 6.
// The slack basis is dual feasible, so the dual starts in phase 2 at
// objective 0 and rises (never falls) to the optimum 9 (x = 3, y = 1).
struct LimitsTest : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    ASSERT_NE(fx.env, nullptr);
    ZLVsetintparam(env(), ZLV_PARAM_SCREEN_OUTPUT, 0);
  }
  void TearDown() override {
    if (lp) ZLVfreeprob(env(), &lp);
  }

  // With twin, a third column z = 2x at cost 4.5 (never better than x).
  void load(int objsen, bool twin = false) {
    int status = 0;
    if (lp) ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &status, "limits");
    ASSERT_NE(lp, nullptr);
    double obj[] = {2.0 * objsen, 3.0 * objsen, 4.5 * objsen}, rhs[] = {4, 6}, lb[] = {0, 0, 0},
           ub[] = {kInf, kInf, kInf}, val[] = {1, 1, 1, 3, 2, 2};
    char sense[] = "GG";
    int beg[] = {0, 2, 4}, cnt[] = {2, 2, 2}, ind[] = {0, 1, 0, 1, 0, 1};
    ASSERT_EQ(ZLVcopylp(env(), lp, twin ? 3 : 2, 2, objsen, obj, rhs, sense, beg, cnt, ind, val,
                        lb, ub, nullptr),
              0);
  }
};

// Minimization stops at the upper limit, maximization at the lower limit;
// the other limit does not apply.  A stopped run reports an objective
// beyond its limit.
TEST_F(LimitsTest, ObjectiveLimitOfEachSense) {
  const struct {
    int objsen;
    int param;
    double limit;
    int stat;
  } cases[] = {
      {1, ZLV_PARAM_OBJ_UPPER_LIMIT, 5, ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED},
      {1, ZLV_PARAM_OBJ_UPPER_LIMIT, 20, ZLV_STAT_OPTIMAL},
      {1, ZLV_PARAM_OBJ_LOWER_LIMIT, 5, ZLV_STAT_OPTIMAL},
      {-1, ZLV_PARAM_OBJ_LOWER_LIMIT, -5, ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED},
      {-1, ZLV_PARAM_OBJ_LOWER_LIMIT, -20, ZLV_STAT_OPTIMAL},
      {-1, ZLV_PARAM_OBJ_UPPER_LIMIT, 5, ZLV_STAT_OPTIMAL},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "sense " << c.objsen << " param " << c.param << " limit "
                                    << c.limit);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OBJ_LOWER_LIMIT, -1e75), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OBJ_UPPER_LIMIT, 1e75), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), c.param, c.limit), 0);
    load(c.objsen);
    ASSERT_EQ(ZLVdualopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), c.stat);
    double objval = 0.0;
    ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    if (c.stat == ZLV_STAT_OPTIMAL) {
      EXPECT_NEAR(objval, 9.0 * c.objsen, 1e-9);
    } else {
      EXPECT_GT(objval * c.objsen, c.limit * c.objsen);
      EXPECT_LE(objval * c.objsen, 9.0 + 1e-9);
    }
  }
}

// A singular starting basis (x and its multiple z both basic) does not spoil
// the run.
TEST_F(LimitsTest, SingularStartingBasisStillSolves) {
  load(1, true);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
  const int cstat[] = {1, 0, 1};  // x and z basic, y at its lower bound
  const int rstat[] = {0, 0};
  ASSERT_EQ(ZLVcopybase(env(), lp, cstat, rstat), 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double objval = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
  EXPECT_NEAR(objval, 9.0, 1e-9);
}

// A wide LP (entries from 1e-6 to 1.6e5) solved, then x2 moved from 2.93
// to 2 and solved again under the fast finish with the objective limit
// between its optimum, -49.9017782, and what the first dual step claims,
// -49.9013012: that step passes the break point of the slack of c2, whose
// entry in x2's row is 1.8e-10, for a larger pivot beyond it, and leaves
// the slack's reduced cost of the wrong sign while its row's activity
// reaches 5e9 at the optimum.  The run must not stop at the limit.
TEST_F(LimitsTest, FastFinishStepPastAnOpenSlackDoesNotStopAtTheLimit) {
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "open_slack");
  ASSERT_NE(lp, nullptr);
  // Columns x1, x2, x3, x4, x6, x5 (the order of a model file that lists
  // the objective's columns first); rows c1 (=), c2 (<=), c3 (>=).
  const double obj[] = {0.0054372759872835736, -0.0008486422113472127, -0.0008808305970118196,
                        -18.28328186713405,    -20.77346057836738,     0.0};
  const double lb[] = {-1, 2, -3, -5.50038745058013, -0.480464781534906, -68.35697524645978};
  const double ub[] = {2, 3, 1, 2.9631797745186206, -0.20617114888527355, kInf};
  const double rhs[] = {-117502.29910068288, 34727.42355157314, 2521.5371520503845};
  const char sense[] = "ELG";
  const int beg[] = {0, 3, 5, 7, 9, 10}, cnt[] = {3, 2, 2, 2, 1, 2};
  const int ind[] = {0, 1, 2, 0, 1, 0, 1, 0, 1, 2, 0, 1};
  const double val[] = {1.0019793455139186e-06, 0.10514434576980933,    -2522.2108795695062,
                        -92815.58765283656,     -0.007599971350063983,  159508.75558359077,
                        34728.70107883638,      -1690.5773493316526,    0.06192390325393567,
                        -0.00780468644229858,   -6.320859119950649e-06, -0.3709320996526306};
  ASSERT_EQ(ZLVcopylp(env(), lp, 6, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  const int cols[] = {1, 1};
  const char which[] = {'L', 'U'};
  const double two[] = {2, 2};
  ASSERT_EQ(ZLVchgbds(env(), lp, 2, cols, which, two), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_FAST_FINISH, 2), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OBJ_UPPER_LIMIT, -49.90172729597851), 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double objval = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
  EXPECT_NEAR(objval, -49.901778197756705, 1e-9);
}

// A ranged row of entries near 3e-6 whose range, 6.01e-11, is below the
// gap that makes its range column fixed: the run holds it at one end, where
// the optimum -88.411578992 needs the other, and the dual of 7.5e8 on the
// row makes the difference 4.5e-2 (-88.366405 at the held end).  With the
// objective limit between the two the run must not stop at the limit.
TEST_F(LimitsTest, RangeHeldAtOneEndDoesNotStopAtTheLimit) {
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "narrow_range");
  ASSERT_NE(lp, nullptr);
  const double obj[] = {0.0, 1.968913109216333, -2252.2037701611539};
  const double lb[] = {-1, 2, 0.029721432398100933};
  const double ub[] = {1, 5, 0.053408631269500309};
  const double rhs[] = {-3.0793661555793153e-06};
  const double range[] = {6.0109527252003318e-11};
  const char sense[] = "R";
  const int beg[] = {0, 1, 1}, cnt[] = {1, 0, 1}, ind[] = {0, 0};
  const double val[] = {3.2021893309406662e-06, 2.9968595562187809e-06};
  ASSERT_EQ(ZLVcopylp(env(), lp, 3, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, range), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_FAST_FINISH, 0), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OBJ_UPPER_LIMIT, -88.39), 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double objval = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
  EXPECT_NEAR(objval, -88.411578991964234, 1e-6);
}

// The rows of a small MIP added to its LP solved at 0.607189562517 (a
// maximization), and the LP solved again under the fast finish with the
// objective limit 1.07e-6 short of its optimum, 0.0681046294988.  The
// first dual step to enter x3 passes the break point of x5 (entry 6.3e-5
// in the leaving row, range 106.2, break point 0) for the larger pivot of
// x3 at 2.1e-4, and flips x5 there; counted as if x5 flipped at x3's break
// point, the step claimed 1.4e-6 more than it makes, past the limit.  The
// run must not stop at the limit.
TEST_F(LimitsTest, FastFinishFlipBehindTheStepDoesNotStopAtTheLimit) {
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "flip_behind");
  ASSERT_NE(lp, nullptr);
  const double obj[] = {0, -0.012902623091815347, 0.00016658352372116405, -2.61841598101451e-05,
                        0};
  const double lb[] = {-1, 0, 0, 0, 0};
  const double ub[] = {2, 1, 3644.9556892166001, 1459.9907129552794, 106.23916287614978};
  ASSERT_EQ(ZLVnewcols(env(), lp, 5, obj, lb, ub, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVchgobjsen(env(), lp, -1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_FAST_FINISH, 1), 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  const double rhs[] = {-18698808.553265963, 20.334110602440322, -6505021.5068996595,
                        -312.15008444009584};
  const char sense[] = "LLLL";
  const int beg[] = {0, 3, 6, 11};
  const int ind[] = {1, 2, 4, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1};
  const double val[] = {0.00092619331697709742, -387.8203200205445,     -286058.05114930868,
                        0.049738142881782028,   0.00015439463367329634, -3.9551498232372832e-06,
                        2.4838261030500308,     -43.731675572734602,    -15975.556376729101,
                        18.198903917543845,     0.011110620589971188,   -312.15008444040899,
                        -1802.5314140027313};
  ASSERT_EQ(ZLVaddrows(env(), lp, 0, 4, 13, rhs, sense, beg, ind, val, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OBJ_LOWER_LIMIT, 0.0681035613942), 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double objval = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
  EXPECT_NEAR(objval, 0.068104629498799529, 1e-9);
}

}  // namespace
