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

}  // namespace
