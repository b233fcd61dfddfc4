// The network optimizer followed by the simplex (ZLVhybnetopt, ZLVlpopt with
// method 3): method letters, the finish from the network's basis, presolve,
// and the time limit the network run works under.
#include <gtest/gtest.h>

#include <vector>

#include "env/param.h"
#include "network/net_lp.h"
#include "problem/problem.h"
#include "test_support.h"
#include "transport_lp.h"
#include "zolva.h"

namespace {

struct HybFixture : EnvFixture {
  ZLVlp lp = nullptr;
  TransportLp t;
  HybFixture() {
    int st = 0;
    lp = ZLVcreateprob(env, &st, "transport");
    ZLVsetintparam(env, ZLV_PARAM_LP_DISPLAY, 0);
    ZLVsetintparam(env, ZLV_PARAM_NET_DISPLAY, 0);
  }
  ~HybFixture() { ZLVfreeprob(env, &lp); }
  void load() { ASSERT_EQ(t.load(env, lp), 0); }
  double time_limit() {
    double v = -1;
    EXPECT_EQ(ZLVgetdblparam(env, ZLV_PARAM_TIME_LIMIT, &v), 0);
    return v;
  }
};

// Supply row 0 as an inequality: a slack arc and the extra node as well.
void supply_inequality(TransportLp &t) {
  t.sense[0] = 'L';
  t.rhs[0] = 9;
}

// The transportation LP's optimum, by the dual simplex alone.
double reference_optimum(void (*change)(TransportLp &) = nullptr) {
  HybFixture f;
  if (change) change(f.t);
  f.load();
  return solve_to_optimum(f.env, f.lp);
}

TEST(HybNetOpt, EveryMethodLetterSolvesWithAndWithoutPresolve) {
  const double optimum = reference_optimum(supply_inequality);
  for (int presolve : {0, 1}) {
    for (int method : {1, int{'p'}, int{'P'}, int{'o'}, int{'O'}, 2, int{'d'}, int{'D'}, int{'t'}, int{'T'}}) {
      SCOPED_TRACE(testing::Message() << "method " << method << " presolve " << presolve);
      HybFixture f;
      supply_inequality(f.t);
      f.load();
      ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVhybnetopt(f.env, f.lp, method), 0);
      ASSERT_EQ(ZLVgetstat(f.env, f.lp), ZLV_STAT_OPTIMAL);
      double obj = 0;
      ASSERT_EQ(ZLVgetobjval(f.env, f.lp, &obj), 0);
      EXPECT_NEAR(obj, optimum, 1e-9);
    }
  }
}

TEST(HybNetOpt, DualFinishNeedsNoIterationFromTheNetworkOptimum) {
  HybFixture f;
  f.load();
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVhybnetopt(f.env, f.lp, 'd'), 0);
  EXPECT_EQ(ZLVgetstat(f.env, f.lp), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ZLVgetitcnt(f.env, f.lp), 0);
}

TEST(HybNetOpt, ChecksHandlesAndTypeBeforeTheMethod) {
  HybFixture f;
  f.load();
  EXPECT_EQ(ZLVhybnetopt(f.env, f.lp, 'x'), ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD);
  EXPECT_EQ(ZLVhybnetopt(f.env, nullptr, 'x'), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(ZLVhybnetopt(nullptr, f.lp, 'd'), ZLV_ERR_NO_ENVIRONMENT);
  ASSERT_EQ(ZLVchgprobtype(f.env, f.lp, ZLV_PROB_MIP), 0);
  EXPECT_EQ(ZLVhybnetopt(f.env, f.lp, 'x'), ZLV_ERR_NOT_FOR_MIP);
}

TEST(HybNetOpt, LpoptMethodThreeRunsTheNetworkThenTheDual) {
  const double optimum = reference_optimum();
  HybFixture f;
  f.load();
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_LP_METHOD, 3), 0);
  ASSERT_EQ(ZLVlpopt(f.env, f.lp), 0);
  EXPECT_EQ(ZLVgetstat(f.env, f.lp), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ZLVgetmethod(f.env, f.lp), 2);
  double obj = 0;
  ASSERT_EQ(ZLVgetobjval(f.env, f.lp, &obj), 0);
  EXPECT_NEAR(obj, optimum, 1e-9);
}

// The time limit the network run sees, read by the network callback.
int record_time_limit(ZLVenv env, void *, int, void *handle) {
  *static_cast<double *>(handle) = param_current_dbl(env, ZLV_PARAM_TIME_LIMIT, -1.0);
  return 0;
}

TEST(HybNetOpt, NetworkRunGetsTheTimeLeftAndTheLimitComesBack) {
  HybFixture f;
  f.load();
  double seen = -1;
  ASSERT_EQ(ZLVsetnetcallbackfunc(f.env, record_time_limit, &seen), 0);
  ASSERT_EQ(ZLVsetdblparam(f.env, ZLV_PARAM_TIME_LIMIT, 5.0), 0);
  int netstat = 0;
  // More time spent than the limit allows: the run gets 0 seconds, never a
  // negative limit.
  Problem *lp = f.lp;
  EXPECT_EQ(netopt_on_lp(f.env, lp, &netstat, 7.0), 0);
  EXPECT_EQ(seen, 0.0);
  EXPECT_EQ(f.time_limit(), 5.0);
  EXPECT_EQ(netopt_on_lp(f.env, lp, &netstat, 2.0), 0);
  EXPECT_EQ(seen, 3.0);
  EXPECT_EQ(f.time_limit(), 5.0);
  // A run that fails (contradictory bounds) puts the limit back as well.
  const int col = 0;
  const char upper = 'U';
  const double bound = -1.0;
  ASSERT_EQ(ZLVchgbds(f.env, f.lp, 1, &col, &upper, &bound), 0);
  EXPECT_NE(netopt_on_lp(f.env, lp, &netstat, 2.0), 0);
  EXPECT_EQ(netstat, 0);
  EXPECT_EQ(f.time_limit(), 5.0);
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PRESOLVE, 1), 0);
  EXPECT_NE(ZLVhybnetopt(f.env, f.lp, 'p'), 0);
  EXPECT_EQ(f.time_limit(), 5.0);
}

}  // namespace
