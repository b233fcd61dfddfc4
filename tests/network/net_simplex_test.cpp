// The network simplex: every pricing scheme against the dual simplex on the
// same model written as an LP, the statuses of infeasible and unbounded
// networks, limits, log, callback, warm starts and the solution API.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dense_lp.h"
#include "net_fixture.h"
#include "net_tree_check.h"
#include "network/net_pricing.h"
#include "network/net_tree.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct NetData {
  std::vector<double> supply;
  std::vector<int> tail, head;
  std::vector<double> lb, ub, cost;
  int sense = 1;
};

void load(NetFixture &f, const NetData &d) {
  ASSERT_EQ(ZLVNETcopynet(f.env, f.net, d.sense, static_cast<int>(d.supply.size()), d.supply.data(),
                          nullptr, static_cast<int>(d.tail.size()), d.tail.data(), d.head.data(),
                          d.lb.data(), d.ub.data(), d.cost.data(), nullptr),
            0);
}

// The same model as an LP: one equality row per node (flow out minus flow
// in equals the supply), one column per arc.
DenseLp as_lp(const NetData &d) {
  DenseLp p;
  p.objsen = d.sense;
  p.obj = d.cost;
  p.lb = d.lb;
  p.ub = d.ub;
  p.rhs = d.supply;
  p.sense.assign(d.supply.size(), 'E');
  p.rows.assign(d.supply.size(), std::vector<double>(d.tail.size(), 0.0));
  for (size_t j = 0; j < d.tail.size(); ++j) {
    p.rows[static_cast<size_t>(d.tail[j])][j] += 1.0;
    p.rows[static_cast<size_t>(d.head[j])][j] -= 1.0;
  }
  return p;
}

// The dual simplex on the LP: its status (which speaks of the dual: 3 for
// an infeasible network, 2 for an unbounded one) and, when optimal, the
// objective.
int lp_solve(const NetData &d, double *obj) {
  EnvFixture e;
  int st = 0;
  ZLVlp lp = ZLVcreateprob(e.env, &st, "lp");
  load_dense(e.env, lp, as_lp(d));
  // Without presolve the dual simplex itself tells infeasible from unbounded.
  EXPECT_EQ(ZLVsetintparam(e.env, ZLV_PARAM_PRESOLVE, 0), 0);
  EXPECT_EQ(ZLVdualopt(e.env, lp), 0);
  const int stat = ZLVgetstat(e.env, lp);
  if (stat == ZLV_STAT_OPTIMAL) ZLVgetobjval(e.env, lp, obj);
  ZLVfreeprob(e.env, &lp);
  return stat;
}

// Whether the network has a feasible flow: the LP with zero costs has an optimum.
bool lp_feasible(NetData d) {
  d.cost.assign(d.cost.size(), 0.0);
  double obj = 0;
  return lp_solve(d, &obj) == ZLV_STAT_OPTIMAL;
}

// Checks an optimal network solution: bounds, conservation, and the signs
// of the reduced costs (for the stored, sense-multiplied costs).
void expect_optimal_solution(NetFixture &f, const NetData &d) {
  const int m = static_cast<int>(d.tail.size());
  const int n = static_cast<int>(d.supply.size());
  std::vector<double> x(m), dj(m), pi(n), slack(n);
  int stat = 0;
  double obj = 0;
  ASSERT_EQ(ZLVNETsolution(f.env, f.net, &stat, &obj, x.data(), pi.data(), slack.data(), dj.data()),
            0);
  EXPECT_EQ(stat, ZLV_STAT_OPTIMAL);
  std::vector<double> balance(d.supply);
  double sum = 0;
  for (int j = 0; j < m; ++j) {
    EXPECT_GE(x[j], d.lb[j] - 1e-6) << "arc " << j;
    EXPECT_LE(x[j], d.ub[j] + 1e-6) << "arc " << j;
    balance[d.tail[j]] -= x[j];
    balance[d.head[j]] += x[j];
    sum += d.cost[j] * x[j];
    if (x[j] > d.lb[j] + 1e-6) {
      EXPECT_LE(dj[j], 1e-6) << "arc " << j;
    }
    if (x[j] < d.ub[j] - 1e-6) {
      EXPECT_GE(dj[j], -1e-6) << "arc " << j;
    }
  }
  for (int i = 0; i < n; ++i) EXPECT_NEAR(balance[i], 0.0, 1e-6) << "node " << i;
  EXPECT_NEAR(obj, sum, 1e-6);
}

// Arcs 0 -> 1 and 1 -> 0 between two nodes without supply.
NetData two_node_cycle(double ub0, double ub1, double cost0, double cost1) {
  NetData d;
  d.supply = {0, 0};
  d.tail = {0, 1};
  d.head = {1, 0};
  d.lb = {0, 0};
  d.ub = {ub0, ub1};
  d.cost = {cost0, cost1};
  return d;
}

// Two sources, three sinks and a transshipment node.
NetData transport() {
  NetData d;
  d.supply = {10, 8, 0, -6, -7, -5};
  d.tail = {0, 0, 1, 1, 0, 1, 2, 2, 2};
  d.head = {3, 4, 4, 5, 2, 2, 3, 4, 5};
  d.lb = std::vector<double>(9, 0.0);
  d.ub = {4, 5, 6, 9, 10, 10, 10, 10, 3};
  d.cost = {2, 4, 1, 3, 1, 1, 2, 3, 1};
  return d;
}

TEST(NetSimplex, EverySchemeSolvesTheTransport) {
  const NetData d = transport();
  double lp_obj = 0;
  ASSERT_EQ(lp_solve(d, &lp_obj), ZLV_STAT_OPTIMAL);
  for (int pricing : {0, 1, 2, 3}) {
    NetFixture f;
    ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
    load(f, d);
    ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0) << f.errors.text;
    double obj = 0;
    ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
    EXPECT_NEAR(obj, lp_obj, 1e-6) << "pricing " << pricing;
    expect_optimal_solution(f, d);
  }
}

// Random small networks: feasible ones, ones whose capacities cannot carry
// the supplies, and ones with an uncapacitated cycle of negative cost, in
// both senses; each scheme must agree with the dual simplex.
NetData random_network(std::mt19937 &rng, int kind) {
  std::uniform_int_distribution<int> nodes_d(3, 8), cost_d(-3, 9), cap_d(1, 12), sup_d(0, 6);
  NetData d;
  const int n = nodes_d(rng);
  d.supply.assign(static_cast<size_t>(n), 0.0);
  for (int k = 0; k < n / 2; ++k) {
    const double s = sup_d(rng);
    d.supply[static_cast<size_t>(rng() % n)] += s;
    d.supply[static_cast<size_t>(rng() % n)] -= s;
  }
  const int m = n + static_cast<int>(rng() % (2 * n));
  for (int j = 0; j < m; ++j) {
    const int t = static_cast<int>(rng() % n);
    int h = static_cast<int>(rng() % (n - 1));
    if (h >= t) ++h;
    d.tail.push_back(t);
    d.head.push_back(h);
    d.lb.push_back(rng() % 5 == 0 ? 1.0 : 0.0);
    d.ub.push_back(rng() % 4 == 0 ? 1e20 : (kind == 1 ? 1.0 : cap_d(rng)) + d.lb.back());
    d.cost.push_back(kind == 2 ? cost_d(rng) : std::abs(cost_d(rng)));
  }
  if (kind == 2) {
    // A cycle 0 -> 1 -> 2 -> 0 of uncapacitated arcs with negative cost.
    for (int k = 0; k < 3; ++k) {
      d.tail.push_back(k);
      d.head.push_back((k + 1) % 3);
      d.lb.push_back(0.0);
      d.ub.push_back(1e20);
      d.cost.push_back(-1.0);
    }
  }
  d.sense = kind == 2 && rng() % 2 ? -1 : 1;
  if (d.sense < 0) {
    for (double &c : d.cost) c = -c;
  }
  return d;
}

TEST(NetSimplex, AgreesWithTheDualSimplexOnRandomNetworks) {
  std::mt19937 rng(12345);
  int seen[3] = {0, 0, 0};  // optimal, infeasible, unbounded
  for (int trial = 0; trial < 60; ++trial) {
    const int kind = trial % 3;
    const NetData d = random_network(rng, kind);
    double lp_obj = 0;
    const int lp_stat = lp_solve(d, &lp_obj);
    const bool feasible = lp_feasible(d);
    for (int pricing : {0, 1, 2, 3}) {
      NetFixture f;
      ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
      ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_DISPLAY, 0), 0);
      load(f, d);
      ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0) << f.errors.text;
      const int stat = ZLVNETgetstat(f.env, f.net);
      const std::string what = "trial " + std::to_string(trial) + " pricing " +
                               std::to_string(pricing) + " LP status " + std::to_string(lp_stat) +
                               " network status " + std::to_string(stat);
      if (!feasible) {
        EXPECT_EQ(stat, ZLV_STAT_INFEASIBLE) << what;
      } else if (lp_stat == ZLV_STAT_OPTIMAL) {
        ASSERT_EQ(stat, ZLV_STAT_OPTIMAL) << what;
        double obj = 0;
        ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
        EXPECT_NEAR(obj, lp_obj, 1e-6) << what;
        expect_optimal_solution(f, d);
      } else {
        EXPECT_EQ(stat, ZLV_STAT_UNBOUNDED) << what;
      }
    }
    ++seen[feasible ? (lp_stat == ZLV_STAT_OPTIMAL ? 0 : 2) : 1];
  }
  // The generator makes every kind of network.
  EXPECT_GT(seen[0], 5);
  EXPECT_GT(seen[1], 5);
  EXPECT_GT(seen[2], 5);
}

TEST(NetSimplex, UnbalancedSuppliesAndContradictoryBounds) {
  NetFixture f;
  NetData d;
  d.supply = {5, -4};
  d.tail = {0};
  d.head = {1};
  d.lb = {0};
  d.ub = {10};
  d.cost = {1};
  load(f, d);
  EXPECT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_INFEASIBLE);

  const double supply[] = {0, 0};
  ASSERT_EQ(ZLVNETchgsupply(f.env, f.net, 2, std::vector<int>{0, 1}.data(), supply), 0);
  const int arc[] = {0};
  const char lu[] = {'B'};
  const double three[] = {3};
  const char up[] = {'U'};
  const double two[] = {2};
  ASSERT_EQ(ZLVNETchgbds(f.env, f.net, 1, arc, lu, three), 0);
  ASSERT_EQ(ZLVNETchgbds(f.env, f.net, 1, arc, up, two), 0);
  EXPECT_EQ(ZLVNETprimopt(f.env, f.net), ZLV_ERR_BOUNDS_CONTRADICTORY);
  EXPECT_EQ(occurrences(f.errors.text, "Bounds on 'a1' contradictory"), 1) << f.errors.text;
  EXPECT_EQ(ZLVNETgetstat(f.env, f.net), 0);
}

TEST(NetSimplex, LimitsCallbackAndLog) {
  // A chain of 150 arcs with a cheaper shortcut every few nodes.
  NetData d;
  const int n = 101;
  d.supply.assign(n, 0.0);
  d.supply[0] = 5;
  d.supply[n - 1] = -5;
  for (int i = 0; i + 1 < n; ++i) {
    d.tail.push_back(i);
    d.head.push_back(i + 1);
    d.cost.push_back(3);
  }
  for (int i = 0; i + 2 < n && d.tail.size() < 150; i += 2) {
    d.tail.push_back(i);
    d.head.push_back(i + 2);
    d.cost.push_back(5);
  }
  d.lb.assign(d.tail.size(), 0.0);
  d.ub.assign(d.tail.size(), 1e20);
  ASSERT_EQ(d.tail.size(), 150u);

  {
    NetFixture f;
    MessageCollector results;
    results.listen(f.env, MessageCollector::kResults);
    ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, 1), 0);
    load(f, d);
    ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
    EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL);
    EXPECT_EQ(results.text.rfind("Iteration log . . .\n", 0), 0u) << results.text;
    const int its = ZLVNETgetitcnt(f.env, f.net);
    EXPECT_GT(its, 100);
    EXPECT_EQ(occurrences(results.text, "Iteration:"), its / 100 + 1) << results.text;
    EXPECT_NE(results.text.find("Iteration:   100   "), std::string::npos) << results.text;
  }
  // No pivot at all: the default start routes the supply along the cheapest
  // path and is feasible; the artificial start of scheme 1 is not.
  for (const auto &[pricing, stopped] : {std::pair{0, ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE},
                                        std::pair{1, ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE}}) {
    SCOPED_TRACE(pricing);
    NetFixture f;
    ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_ITERATION_LIMIT, 0), 0);
    ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
    load(f, d);
    ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
    EXPECT_EQ(ZLVNETgetstat(f.env, f.net), stopped);
    EXPECT_EQ(ZLVNETgetitcnt(f.env, f.net), 0);
    // The next run goes on from the stored tree.
    ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_ITERATION_LIMIT, ZLV_NO_LIMIT), 0);
    ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
    EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL);
    expect_optimal_solution(f, d);
    // Solved: another run returns at once.
    ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
    EXPECT_EQ(ZLVNETgetitcnt(f.env, f.net), 0);
    EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL);
  }
  {
    // A callback that asks to stop as soon as it is called in phase 2 (the
    // sorted list takes more than 100 iterations here).
    NetFixture f;
    ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, 3), 0);
    load(f, d);
    auto stop_in_phase2 = [](ZLVenv env, void *cbdata, int wherefrom, void *) {
      int feasible = 0;
      ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_PRIMAL_FEAS, &feasible);
      return feasible;
    };
    ASSERT_EQ(ZLVsetnetcallbackfunc(f.env, stop_in_phase2, nullptr), 0);
    ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
    EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_ABORTED_FEASIBLE);
  }
}

// A callback reads the costs as the caller gave them, also while phase 1
// prices them scaled below its penalty (a cost of -3 read as -0.0234375),
// under every pricing and either sense.
TEST(NetSimplex, CallbackReadsTheCallersCosts) {
  NetData d;
  d.supply = {46, -20, -2, 84, -45, -25, 0, -17, -21};
  d.tail = {0, 1, 3, 5, 3, 3, 0, 0, 3, 3, 4, 0, 0};
  d.head = {2, 2, 4, 8, 5, 4, 1, 5, 7, 1, 8, 4, 8};
  d.lb = {0, -3, 0, 0, -1, 2, 0, 0, 0, 0, 1, 4, 0};
  d.ub = {1e20, 1e20, 1e20, 1e20, 1e20, 1e20, 1e20, 1e20, 1e20, 1e20, 4, 1e20, 1e20};
  d.cost = {-3, -4, -9, -4, 4, -10, -3, -2, -12, 0, 5, 6, 6};
  struct Seen {
    const std::vector<double> *cost = nullptr;
    int calls = 0, phase1_calls = 0, wrong = 0;
  };
  // The callback's data is the network; its handle the caller's.
  auto read_costs = [](ZLVenv env, void *cbdata, int wherefrom, void *handle) {
    Seen *seen = static_cast<Seen *>(handle);
    std::vector<double> c(seen->cost->size());
    EXPECT_EQ(ZLVNETgetobj(env, static_cast<ZLVnet>(cbdata), c.data(), 0,
                           static_cast<int>(c.size()) - 1),
              0);
    int feasible = 1;
    ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_PRIMAL_FEAS, &feasible);
    ++seen->calls;
    seen->phase1_calls += feasible ? 0 : 1;
    seen->wrong += c == *seen->cost ? 0 : 1;
    return 0;
  };
  for (int sense : {1, -1}) {
    for (int pricing = 0; pricing <= 3; ++pricing) {
      SCOPED_TRACE("sense " + std::to_string(sense) + ", pricing " + std::to_string(pricing));
      NetFixture f;
      ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_DISPLAY, 0), 0);
      ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
      d.sense = sense;
      load(f, d);
      Seen seen;
      seen.cost = &d.cost;
      ASSERT_EQ(ZLVsetnetcallbackfunc(f.env, read_costs, &seen), 0);
      ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
      EXPECT_GT(seen.phase1_calls, 0);
      EXPECT_EQ(seen.wrong, 0) << "of " << seen.calls << " calls";
    }
  }
}

TEST(NetSimplex, UnboundedCycleAndLoops) {
  // An uncapacitated negative loop is unbounded by itself; a capacity of
  // 6e9 that no tree arc limits counts as unbounded too.
  for (double cap : {1e20, 6e9}) {
    NetFixture f;
    load(f, two_node_cycle(1e20, cap, -2, 1));
    ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
    EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_UNBOUNDED) << cap;
  }
  {
    NetFixture f;  // an empty network has the empty flow as its optimum
    ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
    EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL);
    double obj = -1;
    ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
    EXPECT_EQ(obj, 0.0);
  }
  NetFixture f;
  NetData d;
  d.supply = {0};
  d.tail = {0};
  d.head = {0};
  d.lb = {0};
  d.ub = {4};
  d.cost = {-1};
  load(f, d);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL);
  double x = 0, obj = 0;
  ASSERT_EQ(ZLVNETgetx(f.env, f.net, &x, 0, 0), 0);
  ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(obj, -4);
}

// Phase 1 prices the costs beside its penalty, so it may meet a cycle along
// which flow could grow forever at a profit (through artificial arcs, or
// real arcs without capacity).  That decides nothing: a feasible network
// without such a cycle of real arcs ends optimal, a feasible one with it
// unbounded, an infeasible one infeasible, under every pricing and through
// the network optimizer on the network's LP copy.
TEST(NetSimplex, RaysOfPhaseOneDecideNothing) {
  const double inf = 1e20;
  // Node 0 ships to node 1 on an arc of capacity 4; arcs 2 -> 3 and 3 -> 2
  // make an uncapacitated cycle of cost -2 apart from it.
  const auto with_cycle = [inf](double shipped) {
    NetData d;
    d.supply = {shipped, -shipped, 0, 0};
    d.tail = {0, 2, 3};
    d.head = {1, 3, 2};
    d.lb = {0, 0, 0};
    d.ub = {4, inf, inf};
    d.cost = {1, -1, -1};
    return d;
  };
  struct Case {
    const char *what;
    NetData data;  // empty: the acyclic network of the data folder
    int sense;
    int status;
    double optimum;
  };
  const Case cases[] = {
      {"acyclic, uncapacitated arcs of negative cost", {}, 1, ZLV_STAT_OPTIMAL, -20235},
      {"the same, maximised with the costs negated", {}, -1, ZLV_STAT_OPTIMAL, 20235},
      {"feasible with a negative uncapacitated cycle", with_cycle(4), 1, ZLV_STAT_UNBOUNDED, 0},
      {"infeasible with a negative uncapacitated cycle", with_cycle(10), 1, ZLV_STAT_INFEASIBLE,
       0},
  };
  for (const Case &c : cases) {
    for (int pricing : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::string(c.what) + ", pricing " + std::to_string(pricing));
      NetFixture f;
      ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
      if (c.data.supply.empty()) {
        ASSERT_EQ(ZLVNETreadcopyprob(
                      f.env, f.net,
                      (std::string(ZOLVA_TEST_DATA) + "/net_acyclic_negative.min").c_str()),
                  0);
        if (c.sense < 0) {
          const int m = ZLVNETgetnumarcs(f.env, f.net);
          std::vector<double> cost(static_cast<size_t>(m));
          std::vector<int> arcs(static_cast<size_t>(m));
          ASSERT_EQ(ZLVNETgetobj(f.env, f.net, cost.data(), 0, m - 1), 0);
          for (int j = 0; j < m; ++j) {
            arcs[j] = j;
            cost[j] = -cost[j];
          }
          ASSERT_EQ(ZLVNETchgobj(f.env, f.net, m, arcs.data(), cost.data()), 0);
          ASSERT_EQ(ZLVNETchgobjsen(f.env, f.net, -1), 0);
        }
      } else {
        load(f, c.data);
      }
      // The network optimizer on the LP copy, made before the network is solved.
      int st = 0;
      ZLVlp lp = ZLVcreateprob(f.env, &st, "copy");
      ASSERT_EQ(ZLVcopynettolp(f.env, lp, f.net), 0);
      const int m = ZLVNETgetnumarcs(f.env, f.net);
      std::vector<double> given(static_cast<size_t>(m)), after(given);
      ASSERT_EQ(ZLVNETgetobj(f.env, f.net, given.data(), 0, m - 1), 0);
      ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
      EXPECT_EQ(ZLVNETgetstat(f.env, f.net), c.status);
      // Whatever phase 1 did to the costs, they are back as given.
      ASSERT_EQ(ZLVNETgetobj(f.env, f.net, after.data(), 0, m - 1), 0);
      EXPECT_EQ(after, given);
      int netstat = -1;
      EXPECT_EQ(ZLVnetopt(f.env, lp, &netstat), 0);
      EXPECT_EQ(netstat, c.status);
      ZLVfreeprob(f.env, &lp);
      if (c.status != ZLV_STAT_OPTIMAL) continue;
      double obj = 0;
      ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
      EXPECT_EQ(obj, c.optimum);
    }
  }
}

TEST(NetSimplex, WarmStartAfterChangesAndGivenBasis) {
  const NetData d = transport();
  NetFixture f;
  load(f, d);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  std::vector<int> astat(d.tail.size()), nstat(d.supply.size());
  ASSERT_EQ(ZLVNETgetbase(f.env, f.net, astat.data(), nstat.data()), 0);

  // A cost change keeps the tree: "basis given", no result until the run.
  NetData changed = d;
  changed.cost[6] = 9;
  const int idx[] = {6};
  const double nine[] = {9};
  ASSERT_EQ(ZLVNETchgobj(f.env, f.net, 1, idx, nine), 0);
  EXPECT_EQ(ZLVNETgetstat(f.env, f.net), 0);
  double x = 0;
  EXPECT_EQ(ZLVNETgetx(f.env, f.net, &x, 0, 0), ZLV_ERR_NO_BASIS);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  double lp_obj = 0, obj = 0;
  ASSERT_EQ(lp_solve(changed, &lp_obj), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
  EXPECT_NEAR(obj, lp_obj, 1e-9);
  expect_optimal_solution(f, changed);

  // The first optimal basis, given back on the original costs: no pivots.
  NetFixture g;
  load(g, d);
  ASSERT_EQ(ZLVNETcopybase(g.env, g.net, astat.data(), nstat.data()), 0);
  EXPECT_EQ(ZLVNETgetstat(g.env, g.net), 0);
  EXPECT_EQ(ZLVNETgetbase(g.env, g.net, astat.data(), nullptr), ZLV_ERR_NO_BASIS);
  EXPECT_EQ(ZLVNETgetitcnt(g.env, g.net), 0);  // ZLV_ERR_NO_SOLUTION reported
  ASSERT_EQ(ZLVNETprimopt(g.env, g.net), 0);
  EXPECT_EQ(ZLVNETgetitcnt(g.env, g.net), 0);
  EXPECT_EQ(ZLVNETgetstat(g.env, g.net), ZLV_STAT_OPTIMAL);
  expect_optimal_solution(g, d);

  const int bad[] = {0, 1, 4, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(ZLVsetintparam(g.env, ZLV_PARAM_DATA_CHECK, 1), 0);
  EXPECT_EQ(ZLVNETcopybase(g.env, g.net, bad, nstat.data()),
            ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION);
  EXPECT_EQ(ZLVNETcopybase(g.env, g.net, astat.data(), nullptr), ZLV_ERR_NULL_POINTER);
}

// Checks the tree after every pivot of a run: for L = 1, 2, ... a fresh
// network made by setup runs with an iteration limit of L and its tree is
// checked where the limit stopped it (the potentials too when that was in
// phase 2).  Returns the status of the run that ended without the limit,
// or -1 after a fault or when no run ends.
template <typename Setup>
int pivot_by_pivot(Setup setup, const std::string &what, int stride = 1) {
  for (int limit = 1; limit < 2000 * stride; limit += stride) {
    NetFixture f;
    EXPECT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_DISPLAY, 0), 0);
    setup(f);
    EXPECT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_ITERATION_LIMIT, limit), 0);
    EXPECT_EQ(ZLVNETprimopt(f.env, f.net), 0) << what;
    const int status = f.net->status;
    if (status != NET_PHASE1_ITLIM && status != NET_PHASE2_ITLIM) return ZLVNETgetstat(f.env, f.net);
    const std::string fault = net_tree_fault(f.net, status == NET_PHASE2_ITLIM);
    if (!fault.empty()) {
      ADD_FAILURE() << what << ", after pivot " << limit << ": " << fault;
      return -1;
    }
  }
  ADD_FAILURE() << what << ": no end after 2000 pivots";
  return -1;
}

// A network of 300 nodes whose trees grow deep: a cheap chain through
// every node beside random arcs, supplies at one end and demands at the
// other.  Its pivots move subtrees of hundreds of nodes, both those of
// more than half of the tree and those below it.
NetData chain_network(std::mt19937 &rng) {
  const int n = 300;
  NetData d;
  d.supply.assign(n, 0.0);
  for (int k = 0; k < 10; ++k) {
    d.supply[static_cast<size_t>(k)] += 7;
    d.supply[static_cast<size_t>(n - 1 - k)] -= 7;
  }
  auto arc = [&d](int t, int h, double ub, double cost) {
    d.tail.push_back(t);
    d.head.push_back(h);
    d.lb.push_back(0.0);
    d.ub.push_back(ub);
    d.cost.push_back(cost);
  };
  for (int v = 0; v + 1 < n; ++v) arc(v, v + 1, 40, 1);
  for (int j = 0; j < 3 * n; ++j) {
    const int t = static_cast<int>(rng() % n);
    const int h = static_cast<int>(rng() % n);
    if (t != h) arc(t, h, static_cast<double>(rng() % 20 + 1), static_cast<double>(rng() % 50));
  }
  return d;
}

TEST(NetTree, LargeSubtreesKeepTheTreeSound) {
  std::mt19937 rng(2024);
  const NetData d = chain_network(rng);
  double first_obj = 0;
  for (int pricing : {0, 1}) {
    const std::string what = "chain, pricing " + std::to_string(pricing);
    NetFixture whole;
    ASSERT_EQ(ZLVsetintparam(whole.env, ZLV_PARAM_NET_PRICING, pricing), 0);
    load(whole, d);
    ASSERT_EQ(ZLVNETprimopt(whole.env, whole.net), 0);
    ASSERT_EQ(ZLVNETgetstat(whole.env, whole.net), ZLV_STAT_OPTIMAL) << what;
    EXPECT_TRUE(net_tree_fault(whole.net, true).empty()) << what;
    double obj = 0;
    ASSERT_EQ(ZLVNETgetobjval(whole.env, whole.net, &obj), 0);
    if (pricing == 0) first_obj = obj;
    EXPECT_NEAR(obj, first_obj, 1e-9 * std::fabs(first_obj)) << what;
    const int stat = pivot_by_pivot(
        [&](NetFixture &f) {
          ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
          load(f, d);
        },
        what, 3);
    EXPECT_EQ(stat, ZLV_STAT_OPTIMAL) << what;
  }
}

TEST(NetTree, EveryPivotKeepsTheTreeSound) {
  std::mt19937 rng(777);
  for (int trial = 0; trial < 30; ++trial) {
    const NetData d = random_network(rng, trial % 3);
    for (int pricing : {0, 1, 2, 3}) {
      const std::string what = "trial " + std::to_string(trial) + " pricing " +
                               std::to_string(pricing);
      NetFixture whole;
      ASSERT_EQ(ZLVsetintparam(whole.env, ZLV_PARAM_NET_PRICING, pricing), 0);
      load(whole, d);
      ASSERT_EQ(ZLVNETprimopt(whole.env, whole.net), 0);
      const int stat = pivot_by_pivot(
          [&](NetFixture &f) {
            ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
            load(f, d);
          },
          what);
      ASSERT_EQ(stat, ZLVNETgetstat(whole.env, whole.net)) << what;
    }
  }
}

// Lowered upper bounds after a solve leave tree arcs above them: the warm
// start begins in phase 1, whose penalty must push such flows back inside
// (a penalty of the wrong sign drives them further out).
TEST(NetSimplex, PhaseOneFromAWarmStartOutsideTheBounds) {
  const NetData d = transport();
  {
    const char side = 'U';
    const std::string what = "upper bounds";
    // Solves, then lowers the upper bound of basic arcs to 1 below their
    // flow, as far as the network stays feasible.
    NetData changed = d;
    auto setup = [&](NetFixture &f) {
      load(f, d);
      ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
      std::vector<double> x(d.tail.size());
      std::vector<int> astat(d.tail.size());
      ASSERT_EQ(ZLVNETgetx(f.env, f.net, x.data(), 0, static_cast<int>(x.size()) - 1), 0);
      ASSERT_EQ(ZLVNETgetbase(f.env, f.net, astat.data(), nullptr), 0);
      changed = d;
      int moved = 0;
      for (int j = 0; j < static_cast<int>(x.size()); ++j) {
        if (astat[j] != NET_ARC_BASIC || x[j] < d.lb[j] + 1) continue;
        const double bound = x[j] - 1;
        NetData trial = changed;
        trial.ub[j] = bound;
        if (!lp_feasible(trial)) continue;
        changed = trial;
        ASSERT_EQ(ZLVNETchgbds(f.env, f.net, 1, &j, &side, &bound), 0);
        ++moved;
      }
      ASSERT_GT(moved, 0);
      ASSERT_EQ(ZLVNETgetstat(f.env, f.net), 0) << "the tree is kept as a start";
    };
    NetFixture f;
    setup(f);
    ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
    EXPECT_GT(ZLVNETgetphase1cnt(f.env, f.net), 0) << what;
    double lp_obj = 0;
    ASSERT_EQ(lp_solve(changed, &lp_obj), ZLV_STAT_OPTIMAL) << what;
    ASSERT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL) << what;
    double obj = 0;
    ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
    EXPECT_NEAR(obj, lp_obj, 1e-9) << what;
    expect_optimal_solution(f, changed);
    EXPECT_EQ(pivot_by_pivot(setup, what), ZLV_STAT_OPTIMAL);
  }
}

TEST(NetSimplex, SolutionQueryErrors) {
  const NetData d = transport();
  NetFixture f;
  load(f, d);
  double v[9];
  EXPECT_EQ(ZLVNETgetpi(f.env, f.net, v, 0, 5), ZLV_ERR_NO_BASIS);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  EXPECT_EQ(ZLVNETgetx(f.env, f.net, nullptr, 0, 1), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVNETgetdj(f.env, f.net, v, 0, 9), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVNETgetslack(f.env, f.net, v, -1, 2), ZLV_ERR_INDEX_RANGE);
  v[0] = -7;
  EXPECT_EQ(ZLVNETgetx(f.env, f.net, v, 2, 1), 0);
  EXPECT_EQ(v[0], -7);
  EXPECT_EQ(ZLVNETgetstat(f.env, nullptr), -1);
  // Balanced supplies leave no flow on artificial arcs.
  ASSERT_EQ(ZLVNETgetslack(f.env, f.net, v, 0, 5), 0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], 0.0, 1e-9);
  // NaN costs are refused where they enter.
  const int arc[] = {0};
  const double nan[] = {NAN};
  EXPECT_EQ(ZLVNETchgobj(f.env, f.net, 1, arc, nan), ZLV_ERR_NAN_ENTRY);
  EXPECT_EQ(ZLVNETaddarcs(f.env, f.net, 1, arc, arc, nullptr, nullptr, nan, nullptr),
            ZLV_ERR_NAN_ENTRY);
}

TEST(NetPricing, BlocksAndSelection) {
  EXPECT_EQ(netpricing_block_length(10), 15);
  EXPECT_EQ(netpricing_stride(10), 1);
  EXPECT_EQ(netpricing_block_length(2000), 25);
  EXPECT_EQ(netpricing_stride(2000), 80);
  EXPECT_EQ(netpricing_block_length(10000), 50);
  EXPECT_EQ(netpricing_block_length(100000), 100);

  std::vector<NetCandidate> list;
  for (int k = 0; k < 40; ++k) list.push_back({k, -static_cast<double>((k * 17) % 40)});
  netpricing_select_smallest(list.data(), 40, 15);
  for (int k = 0; k < 15; ++k) EXPECT_LE(list[k].violation, -25.0) << k;
}

// With 30 arcs (block length 15) the interleaved blocks are the even and
// the odd arcs; the default scheme's blocks are arcs 0-14 and 15-29.  Every
// scheme goes on past a block whose violations lie within the tolerance
// and takes the best arc of the first block holding one past it.
TEST(NetPricing, PartialSchemesStopAtTheFirstViolatingBlock) {
  const struct {
    int small, large;  // arcs with violations -5e-7 and -1
    int pricing;
    std::vector<int> chosen;  // the first two calls
  } cases[] = {
      {4, 7, 1, {7}},  {4, 7, 2, {7}},   {4, 7, 3, {7}},  {4, 7, 0, {7}},
      {3, 20, 1, {20}}, {3, 20, 0, {20}}, {20, 3, 1, {3}}, {20, 3, 0, {3}},
  };
  for (const auto &c : cases) {
    NetFixture f;
    std::vector<int> tail(30, 0), head(30, 1);
    std::vector<double> cost(30, 0.0);
    cost[c.small] = -5e-7;
    cost[c.large] = -1;
    ASSERT_EQ(ZLVNETaddarcs(f.env, f.net, 30, tail.data(), head.data(), nullptr, nullptr,
                            cost.data(), nullptr),
              0);
    int st = 0;
    NetPricing *p = netpricing_create(c.pricing, &st);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->init(p, f.net, 1e-6), 0);
    EXPECT_EQ(p->stride, 2);
    for (int want : c.chosen) {
      double violation = 0;
      EXPECT_EQ(p->choose(p, f.net, &violation), want)
          << "pricing " << c.pricing << ", arcs " << c.small << " and " << c.large;
      if (want >= 0) {
        EXPECT_EQ(violation, -1.0);
      }
    }
    netpricing_free(&p);
  }
}

// Arcs whose violation lies between 1e-10 and the tolerance are no
// candidates, but they must not end a scan that has not yet seen a block
// holding a real one: a run may end optimal or infeasible only after every
// arc was priced.  Both networks start from a given tree, arcs 0 and 1
// basic; with 30 or 45 arcs the interleaved blocks are every second or
// third arc, and the real candidate sits in a block scanned after one that
// holds only small violations.
TEST(NetSimplex, SmallViolationsDoNotEndTheRun) {
  // Phase 2: one unit from node 0 to 1 on arc 0; arc 7 is cheaper by 1,
  // arc 4 only by 5e-7.
  NetData cheaper;
  cheaper.supply = {1, -1, 0};
  for (int j = 0; j < 30; ++j) {
    cheaper.tail.push_back(0);
    cheaper.head.push_back(j == 1 ? 2 : 1);
    cheaper.cost.push_back(j == 7 ? -1.0 : j == 4 ? -5e-7 : 0.0);
  }
  cheaper.lb.assign(30, 0.0);
  cheaper.ub.assign(30, 2.0);
  // Phase 1: arc 0 (0 -> 1) cannot carry the unit its tree puts on it;
  // only arc 2 (0 -> 1) can, and every other arc leads to node 2, each
  // 5e-7 cheaper than basic arc 1.
  NetData blocked;
  blocked.supply = {1, -1, 0};
  for (int j = 0; j < 45; ++j) {
    blocked.tail.push_back(0);
    blocked.head.push_back(j == 0 || j == 2 ? 1 : 2);
    blocked.cost.push_back(j <= 2 ? 0.0 : -5e-7);
    blocked.ub.push_back(j == 0 ? 0.0 : 2.0);
  }
  blocked.lb.assign(45, 0.0);
  const struct {
    const char *name;
    const NetData &data;
    double optimum;
  } cases[] = {{"phase 2", cheaper, -1.0}, {"phase 1", blocked, 0.0}};
  for (const auto &c : cases) {
    std::vector<int> astat(c.data.tail.size(), 0);
    astat[0] = astat[1] = 1;
    const int nstat[] = {1, 0, 0};
    for (int pricing : {0, 1, 2, 3}) {
      NetFixture f;
      ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
      load(f, c.data);
      ASSERT_EQ(ZLVNETcopybase(f.env, f.net, astat.data(), nstat), 0);
      ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0) << f.errors.text;
      EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL) << c.name << ", pricing " << pricing;
      double obj = 1e30;
      EXPECT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
      EXPECT_NEAR(obj, c.optimum, 1e-9) << c.name << ", pricing " << pricing;
    }
  }
}

TEST(NetTree, CostScaling) {
  NetFixture f;
  load(f, two_node_cycle(1, 1, 3, -4));
  net_scale_costs(f.net);
  EXPECT_EQ(f.net->cost_scale, 16.0);
  EXPECT_EQ(f.net->arcs[0].cost, 0.1875);
  EXPECT_EQ(f.net->arcs[1].cost, -0.25);
  net_unscale_costs(f.net);
  EXPECT_EQ(f.net->cost_scale, 1.0);
  EXPECT_EQ(f.net->arcs[0].cost, 3.0);
  EXPECT_EQ(f.net->arcs[1].cost, -4.0);
}

}  // namespace
