// The crash start of the default pricing: which arcs it puts in the tree,
// that its tree is sound with every real tree arc within its bounds, and
// that runs from it end as runs from the artificial start do.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "net_fixture.h"
#include "net_tree_check.h"
#include "network/net_problem.h"
#include "network/net_tree.h"
#include "zolva.h"

namespace {

struct CrashCase {
  const char *what;
  std::vector<double> supply;
  std::vector<int> tail, head;
  std::vector<double> lb, ub, cost;
  std::vector<int> basic;  // the arcs the crash tree holds
};

void load(NetFixture &f, const CrashCase &c) {
  ASSERT_EQ(ZLVNETcopynet(f.env, f.net, 1, static_cast<int>(c.supply.size()), c.supply.data(),
                          nullptr, static_cast<int>(c.tail.size()), c.tail.data(), c.head.data(),
                          c.lb.data(), c.ub.data(), c.cost.data(), nullptr),
            0);
}

// Installs the start of the default pricing (a run stopped before its
// first pivot) and checks the tree it left.
void expect_crash_tree(NetFixture &f, const CrashCase &c) {
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_ITERATION_LIMIT, 0), 0);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  const NetProblem *net = f.net;
  ASSERT_TRUE(net->status == NET_PHASE1_ITLIM || net->status == NET_PHASE2_ITLIM) << net->status;
  EXPECT_EQ(net_tree_fault(net, false), "");
  std::vector<int> basic;
  for (int j = 0; j < net->arc_count; ++j) {
    if (net->arcs[j].status == NET_ARC_BASIC) basic.push_back(j);
  }
  EXPECT_EQ(basic, c.basic);
  // Only artificial arcs carry infeasibility.
  for (int v = 0; v < net->node_count; ++v) {
    const int a = net->nodes[v].tree_arc;
    if (v == net->root || a < 0) continue;
    const double x = net_tree_arc_flow(net, v);
    EXPECT_GE(x, net->arcs[a].lb) << "node " << v;
    EXPECT_LE(x, net->arcs[a].ub) << "node " << v;
  }
}

std::vector<CrashCase> crash_cases() {
  std::vector<CrashCase> cases;
  // Source 0 sends 10 to sink 1.  Its own cheap arc 0 -> 1 holds only 4, so
  // it hangs on its artificial arc; node 2 hangs on 2 -> 1 carrying nothing.
  cases.push_back({"capacity", {10, -10, 0}, {0, 0, 2}, {1, 2, 1}, {0, 0, 0}, {4, 20, 20},
                   {1, 5, 1}, {2}});
  // The same with room on 0 -> 1: the start routes the whole supply.
  cases.push_back({"feasible start", {10, -10, 0}, {0, 0, 2}, {1, 2, 1}, {0, 0, 0}, {10, 20, 20},
                   {1, 5, 1}, {0, 2}});
  // Without demand every node keeps its artificial arc.
  cases.push_back({"no demand", {0, 0, 0}, {0, 1}, {1, 2}, {0, 0}, {5, 5}, {1, 1}, {}});
  // Node 3 reaches no demand node (its only arc enters it).
  cases.push_back({"unreachable", {4, -4, 0, 0}, {0, 2, 1}, {1, 1, 3}, {0, 0, 0},
                   {9, 9, 9}, {2, 1, 1}, {0, 1}});
  // Arcs with a negative cost, a lower bound, or fixed do not enter: node 2
  // hangs on the dearest arc 2 -> 1, the one it may use, and source 0 on
  // 0 -> 1 beside the bounded arc.
  cases.push_back({"excluded arcs", {3, -3, 0}, {2, 0, 2, 2, 0}, {1, 1, 1, 1, 1},
                   {0, 1, 0, 0, 0}, {1e20, 9, 0, 9, 9}, {-1, 0, 0, 7, 2}, {3, 4}});
  // The nearest demand node: node 2 lies 1 from sink 1 and 3 from sink 3,
  // so it hangs toward 1; source 0 lies 2 from sink 3 either way, and keeps
  // the path found first (its own arc to 3).
  cases.push_back({"nearest", {6, -3, 0, -3}, {0, 2, 2, 0}, {2, 1, 3, 3}, {0, 0, 0, 0},
                   {9, 9, 9, 9}, {1, 1, 3, 2}, {1, 3}});
  // The same with costs that are not whole numbers (another queue).
  cases.push_back({"fractional costs", {6, -3, 0, -3}, {0, 2, 2, 0}, {2, 1, 3, 3}, {0, 0, 0, 0},
                   {9, 9, 9, 9}, {0.5, 0.5, 1.5, 1}, {1, 3}});
  return cases;
}

TEST(NetCrash, TreeOfTheCheapestPaths) {
  for (const CrashCase &c : crash_cases()) {
    SCOPED_TRACE(c.what);
    NetFixture f;
    load(f, c);
    expect_crash_tree(f, c);
  }
}

// A chain of 3000 nodes, the demand at its end: the start is the whole
// chain, 2999 levels deep, and already optimal; a later change of the
// supplies makes the runs from that deep tree pivot.
TEST(NetCrash, DeepChain) {
  const int n = 3000;
  CrashCase c{"chain", std::vector<double>(n, 0.0), {}, {}, {}, {}, {}, {}};
  c.supply[0] = 5;
  c.supply[n - 1] = -5;
  for (int v = 0; v + 1 < n; ++v) {
    c.tail.push_back(v);
    c.head.push_back(v + 1);
    c.lb.push_back(0);
    c.ub.push_back(v < n / 2 ? 5 : 10);
    c.cost.push_back(1);
    c.basic.push_back(v);
  }
  // A dear shortcut from the start to the middle.
  c.tail.push_back(0);
  c.head.push_back(n / 2);
  c.lb.push_back(0);
  c.ub.push_back(100);
  c.cost.push_back(2 * n);
  NetFixture f;
  load(f, c);
  expect_crash_tree(f, c);
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_ITERATION_LIMIT, ZLV_NO_LIMIT), 0);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ZLVNETgetitcnt(f.env, f.net), 0);
  double obj = 0;
  ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
  EXPECT_EQ(obj, 5.0 * (n - 1));
  // Twice the supply: the first half of the chain holds 5, the rest takes
  // the shortcut.
  const int ends[] = {0, n - 1};
  const double doubled[] = {10, -10};
  ASSERT_EQ(ZLVNETchgsupply(f.env, f.net, 2, ends, doubled), 0);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &obj), 0);
  EXPECT_EQ(obj, 5.0 * (n / 2) + 5.0 * 2 * n + 10.0 * (n - 1 - n / 2));
  EXPECT_EQ(net_tree_fault(f.net, true), "");
}

// Runs from the crash start end as from the artificial one: infeasible
// when the crash tree's arcs cannot carry the supply and no other way
// can, unbounded through a negative cycle the crash leaves out.
TEST(NetCrash, InfeasibleAndUnboundedFromTheCrashStart) {
  struct Case {
    const char *what;
    CrashCase net;
    int status;
  };
  const Case cases[] = {
      {"infeasible",
       {"", {10, -10, 0}, {0, 0, 2}, {1, 2, 1}, {0, 0, 0}, {4, 20, 3}, {1, 5, 1}, {}},
       ZLV_STAT_INFEASIBLE},
      {"unbounded",
       {"", {2, -2, 0, 0}, {0, 2, 3}, {1, 3, 2}, {0, 0, 0}, {9, 1e20, 1e20}, {1, -2, 1}, {}},
       ZLV_STAT_UNBOUNDED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (int pricing : {0, 1}) {
      NetFixture f;
      ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_NET_PRICING, pricing), 0);
      load(f, c.net);
      ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
      EXPECT_EQ(ZLVNETgetstat(f.env, f.net), c.status) << "pricing " << pricing;
    }
  }
}

}  // namespace

namespace {

// A grid of side x side nodes whose numbering is scrambled, with supplies
// in one corner and demands in the other: the run works in the crash tree's
// order, far from the caller's.
CrashCase scrambled_grid(int side) {
  const int n = side * side;
  std::vector<int> label(n);
  for (int v = 0; v < n; ++v) label[v] = (v * 67) % n;  // 67 is prime to 144 and 36
  CrashCase c{"grid", std::vector<double>(n, 0.0), {}, {}, {}, {}, {}, {}};
  for (int k = 0; k < 4; ++k) {
    c.supply[label[k]] = 6;
    c.supply[label[n - 1 - k]] = -6;
  }
  auto arc = [&](int t, int h, double ub, double cost) {
    c.tail.push_back(label[t]);
    c.head.push_back(label[h]);
    c.lb.push_back(0);
    c.ub.push_back(ub);
    c.cost.push_back(cost);
  };
  for (int r = 0; r < side; ++r) {
    for (int q = 0; q < side; ++q) {
      const int v = r * side + q;
      if (q + 1 < side) arc(v, v + 1, 5 + (v % 4), 1 + (v * 7) % 5);
      if (r + 1 < side) arc(v, v + side, 4 + (v % 5), 1 + (v * 3) % 7);
      if (q > 0 && r > 0) arc(v, v - side - 1, 9, 6);
    }
  }
  return c;
}

}  // namespace

// Whatever order the run works in, what a caller reads afterwards is in
// the caller's numbering: duals that price every arc, the supplies and arc
// ends as loaded, a basis that restarts without a pivot, and the same
// optimum as from the artificial start.
TEST(NetCrash, ResultsInTheCallersNodeOrder) {
  const CrashCase c = scrambled_grid(12);
  const int n = static_cast<int>(c.supply.size()), m = static_cast<int>(c.tail.size());
  double artificial_obj = 0;
  {
    NetFixture g;
    ASSERT_EQ(ZLVsetintparam(g.env, ZLV_PARAM_NET_PRICING, 1), 0);
    load(g, c);
    ASSERT_EQ(ZLVNETprimopt(g.env, g.net), 0);
    ASSERT_EQ(ZLVNETgetstat(g.env, g.net), ZLV_STAT_OPTIMAL);
    ASSERT_EQ(ZLVNETgetobjval(g.env, g.net, &artificial_obj), 0);
  }
  NetFixture f;
  load(f, c);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  ASSERT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL);
  EXPECT_GT(ZLVNETgetitcnt(f.env, f.net), 0);
  int stat = 0;
  double obj = 0;
  std::vector<double> x(m), pi(n), slack(n), dj(m);
  ASSERT_EQ(ZLVNETsolution(f.env, f.net, &stat, &obj, x.data(), pi.data(), slack.data(), dj.data()),
            0);
  EXPECT_NEAR(obj, artificial_obj, 1e-9);
  for (int j = 0; j < m; ++j) {
    EXPECT_NEAR(dj[j], c.cost[j] - pi[c.tail[j]] + pi[c.head[j]], 1e-9) << "arc " << j;
  }
  EXPECT_EQ(f.supplies(), c.supply);
  const auto ends = f.arc_ends();
  for (int j = 0; j < m; ++j) {
    EXPECT_EQ(ends[j], std::make_pair(c.tail[j], c.head[j])) << "arc " << j;
  }
  EXPECT_EQ(net_tree_fault(f.net, true), "");
  std::vector<int> astat(m), nstat(n);
  ASSERT_EQ(ZLVNETgetbase(f.env, f.net, astat.data(), nstat.data()), 0);
  NetFixture again;
  load(again, c);
  ASSERT_EQ(ZLVNETcopybase(again.env, again.net, astat.data(), nstat.data()), 0);
  ASSERT_EQ(ZLVNETprimopt(again.env, again.net), 0);
  EXPECT_EQ(ZLVNETgetstat(again.env, again.net), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ZLVNETgetitcnt(again.env, again.net), 0);
}

// A callback that reads node values and arc ends during the run sees them
// in the caller's numbering (the run renumbers around it).
TEST(NetCrash, CallbackSeesTheCallersNodeOrder) {
  const CrashCase c = scrambled_grid(6);  // under 100 arcs: a call every 10 iterations
  ASSERT_LT(c.tail.size(), 100u);
  struct Seen {
    const CrashCase *net_case;
    ZLVnet net;
    int calls = 0, faults = 0;
  };
  auto check = [](ZLVenv env, void *, int, void *handle) {
    Seen &seen = *static_cast<Seen *>(handle);
    const CrashCase &c = *seen.net_case;
    const int n = static_cast<int>(c.supply.size()), m = static_cast<int>(c.tail.size());
    std::vector<double> supply(n);
    std::vector<int> tail(m), head(m);
    ++seen.calls;
    if (ZLVNETgetsupply(env, seen.net, supply.data(), 0, n - 1) != 0 ||
        ZLVNETgetarcnodes(env, seen.net, tail.data(), head.data(), 0, m - 1) != 0 ||
        supply != c.supply || tail != c.tail || head != c.head) {
      ++seen.faults;
    }
    return 0;
  };
  NetFixture f;
  Seen seen{&c, f.net};
  ASSERT_EQ(ZLVsetnetcallbackfunc(f.env, check, &seen), 0);
  load(f, c);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  EXPECT_EQ(ZLVNETgetstat(f.env, f.net), ZLV_STAT_OPTIMAL);
  EXPECT_GT(seen.calls, 1);
  EXPECT_EQ(seen.faults, 0);
}
