// Random networks of every class (tests/support/random_network.h) solved
// under every pricing rule and judged exactly: an infeasible or unbounded
// network must get that status, a network with an optimum must end optimal
// with a flow and potentials that prove it, the same optimum under every
// rule; and the network's LP copy solved by the network optimizer
// (ZLVlpopt method 3) must reach the same verdict.
//
// Environment for a long run: ZOLVA_NET_RANDOM_COUNT (networks per class,
// default 30), ZOLVA_NET_RANDOM_SEED (default 166).  bench/net_random.sh
// runs the same networks against LEMON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "net_fixture.h"
#include "random_network.h"
#include "test_support.h"
#include "zolva.h"

namespace {

void load(NetFixture &f, const RandomNetwork &d) {
  ASSERT_EQ(ZLVNETcopynet(f.env, f.net, d.sense, d.nodes(), d.supply.data(), nullptr, d.arcs(),
                          d.tail.data(), d.head.data(), d.lb.data(), d.ub.data(), d.cost.data(),
                          nullptr),
            0);
}

int expected_status(NetVerdict v) {
  switch (v) {
    case NetVerdict::kOptimal: return ZLV_STAT_OPTIMAL;
    case NetVerdict::kInfeasible: return ZLV_STAT_INFEASIBLE;
    case NetVerdict::kUnbounded: return ZLV_STAT_UNBOUNDED;
  }
  return -1;
}

// Solves d with the given pricing; checks the status and, at an optimum,
// its certificate; returns the objective (0 without an optimum).
double solve_and_judge(const RandomNetwork &d, NetVerdict verdict, int pricing,
                       const std::string &what) {
  NetFixture f;
  EXPECT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
  EXPECT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_DISPLAY, 0), 0);
  load(f, d);
  EXPECT_EQ(ZLVNETprimopt(f.env, f.net), 0) << what << f.errors.text;
  const int stat = ZLVNETgetstat(f.env, f.net);
  EXPECT_EQ(stat, expected_status(verdict)) << what;
  if (stat != ZLV_STAT_OPTIMAL || verdict != NetVerdict::kOptimal) return 0.0;
  std::vector<double> x(static_cast<size_t>(d.arcs())), pi(static_cast<size_t>(d.nodes()));
  double obj = 0;
  EXPECT_EQ(ZLVNETsolution(f.env, f.net, nullptr, &obj, x.data(), pi.data(), nullptr, nullptr), 0);
  EXPECT_EQ(network_optimality_fault(d, x, pi, obj), "") << what;
  return obj;
}

// The network's LP copy by ZLVlpopt's network road (the network optimizer,
// then the dual simplex from its basis): the same optimum, or no optimum.
void lp_road_agrees(const RandomNetwork &d, NetVerdict verdict, double optimum,
                    const std::string &what) {
  NetFixture f;
  load(f, d);
  int st = 0;
  ZLVlp lp = ZLVcreateprob(f.env, &st, "copy");
  ASSERT_EQ(ZLVcopynettolp(f.env, lp, f.net), 0);
  EXPECT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_LP_METHOD, 3), 0);
  EXPECT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PRESOLVE, 0), 0);
  EXPECT_EQ(ZLVlpopt(f.env, lp), 0) << what;
  const int stat = ZLVgetstat(f.env, lp);
  if (verdict == NetVerdict::kOptimal) {
    EXPECT_EQ(stat, ZLV_STAT_OPTIMAL) << what << ", LP road";
    double obj = 0;
    EXPECT_EQ(ZLVgetobjval(f.env, lp, &obj), 0);
    EXPECT_NEAR(obj, optimum, 1e-9 * std::max(1.0, std::fabs(optimum))) << what << ", LP road";
  } else {
    EXPECT_NE(stat, ZLV_STAT_OPTIMAL) << what << ", LP road";
  }
  ZLVfreeprob(f.env, &lp);
}

class NetRandom : public testing::TestWithParam<RandomNetClass> {};

TEST_P(NetRandom, EveryPricingReachesTheExactVerdict) {
  const RandomNetClass c = GetParam();
  const int count = env_int("ZOLVA_NET_RANDOM_COUNT", 30);
  std::mt19937_64 rng(static_cast<uint64_t>(env_int("ZOLVA_NET_RANDOM_SEED", 166)) * 31 +
                      static_cast<uint64_t>(c));
  int seen[3] = {0, 0, 0};
  for (int k = 0; k < count; ++k) {
    const RandomNetwork d = random_network(rng, c);
    const NetVerdict verdict = network_verdict(d);
    ++seen[static_cast<int>(verdict)];
    const std::string what = std::string(random_net_class_name(c)) + " network " +
                             std::to_string(k) + " (" + std::to_string(d.nodes()) + " nodes, " +
                             std::to_string(d.arcs()) + " arcs, sense " +
                             std::to_string(d.sense) + ", " + net_verdict_name(verdict) + ")";
    double first = 0.0;
    for (int pricing : {0, 1, 2, 3}) {
      const double obj =
          solve_and_judge(d, verdict, pricing, what + ", pricing " + std::to_string(pricing));
      if (pricing == 0) first = obj;
      EXPECT_NEAR(obj, first, 1e-9 * std::max(1.0, std::fabs(first))) << what;
    }
    if (k % 3 == 0) lp_road_agrees(d, verdict, first, what);
    if (testing::Test::HasFailure()) return;  // one network's faults are enough to read
  }
  // Each class makes the networks it is meant for.
  const int optimal = seen[0], infeasible = seen[1], unbounded = seen[2];
  switch (c) {
    case RandomNetClass::kMixed: EXPECT_GT(optimal, count / 3); break;
    case RandomNetClass::kAcyclicNegative:
      EXPECT_GT(optimal, count / 2);
      EXPECT_EQ(unbounded, 0);
      break;
    case RandomNetClass::kTight: EXPECT_GT(infeasible, count / 2); break;
    case RandomNetClass::kNegativeCycle:
      EXPECT_GT(unbounded, count / 3);
      EXPECT_GT(infeasible, 0);
      EXPECT_EQ(optimal, 0);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, NetRandom,
                         testing::Values(RandomNetClass::kMixed, RandomNetClass::kAcyclicNegative,
                                         RandomNetClass::kTight, RandomNetClass::kNegativeCycle),
                         [](const testing::TestParamInfo<RandomNetClass> &info) {
                           std::string name = random_net_class_name(info.param);
                           for (char &ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
