// A network problem in its own environment, with the warning and error
// channels collected, for the network tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cstdio>

#include "network/net_names.h"
#include "network/net_problem.h"
#include "test_support.h"
#include "zolva.h"

struct NetFixture : EnvFixture {
  ZLVnet net = nullptr;
  MessageCollector warnings;
  MessageCollector errors;

  explicit NetFixture(const char *name = "net") {
    int st = -1;
    net = ZLVNETcreateprob(env, &st, name);
    EXPECT_EQ(st, 0);
    warnings.listen(env, MessageCollector::kWarning);
    errors.listen(env, MessageCollector::kError);
  }
  ~NetFixture() { ZLVNETfreeprob(env, &net); }

  void data_check(int on) { ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_DATA_CHECK, on), 0); }

  // Four nodes, five arcs: 0->1, 0->2, 1->2 (a loop at 2 as arc 3), 2->3.
  void load_diamond() {
    const double supply[] = {4, 0, 0, -4};
    const int tail[] = {0, 0, 1, 2, 2};
    const int head[] = {1, 2, 2, 2, 3};
    const double lb[] = {0, 1, 0, 0, 0};
    const double ub[] = {3, 5, 2, 1, 9};
    const double cost[] = {1, 4, 1, 0, 2};
    ASSERT_EQ(ZLVNETcopynet(env, net, 1, 4, supply, nullptr, 5, tail, head, lb, ub, cost, nullptr),
              0);
  }

  // The state a solve leaves: the given status with a tree whose root is
  // node 0; nodes 1 and 2 hang on basic arcs 0 and 2, node 3 on its
  // artificial arc; arcs 1, 3 and 4 are nonbasic.
  void pretend_solved(int status) {
    net->status = status;
    net->root = 0;
    const int node_status[] = {kNetNodeArtificialNonbasic, kNetNodeArtificialNonbasic,
                               kNetNodeArtificialNonbasic, kNetNodeArtificialBasic};
    for (int i = 0; i < net->node_count; ++i) net->nodes[i].status = node_status[i];
    const int arc_status[] = {NET_ARC_BASIC, NET_ARC_AT_LOWER, NET_ARC_BASIC, NET_ARC_AT_LOWER,
                              NET_ARC_AT_UPPER};
    for (int a = 0; a < net->arc_count; ++a) net->arcs[a].status = arc_status[a];
  }

  std::vector<double> supplies() {
    std::vector<double> v(static_cast<size_t>(net->node_count));
    if (!v.empty()) {
      EXPECT_EQ(ZLVNETgetsupply(env, net, v.data(), 0, net->node_count - 1), 0);
    }
    return v;
  }

  std::vector<std::pair<int, int>> arc_ends() {
    const int n = net->arc_count;
    std::vector<int> tail(static_cast<size_t>(n)), head(static_cast<size_t>(n));
    if (n > 0) {
      EXPECT_EQ(ZLVNETgetarcnodes(env, net, tail.data(), head.data(), 0, n - 1), 0);
    }
    std::vector<std::pair<int, int>> ends;
    for (int a = 0; a < n; ++a) ends.emplace_back(tail[a], head[a]);
    return ends;
  }

  std::vector<std::string> names(bool nodes) {
    const int n = nodes ? net->node_count : net->arc_count;
    std::vector<char *> ptr(static_cast<size_t>(n) + 1);
    char store[512];
    int surplus = 0;
    const int st =
        nodes ? ZLVNETgetnodename(env, net, ptr.data(), store, sizeof store, &surplus, 0, n - 1)
              : ZLVNETgetarcname(env, net, ptr.data(), store, sizeof store, &surplus, 0, n - 1);
    EXPECT_EQ(st, 0);
    return std::vector<std::string>(ptr.begin(), ptr.begin() + (st == 0 ? n : 0));
  }
};

// The network as sorted lines "node supply" and "tail head lb ub cost" by
// node names (default names where it has none), with every value exact: two
// networks that differ only in the order of nodes or arcs describe alike.
inline std::vector<std::string> net_description(NetProblem *net) {
  auto node = [&](int i) {
    const char *name = net_has_names(net) ? nametab_name(net->node_names, i) : nullptr;
    char fallback[16];
    std::snprintf(fallback, sizeof fallback, "n%d", i + 1);
    return std::string(name ? name : fallback);
  };
  std::vector<std::string> lines;
  char buf[160];
  std::snprintf(buf, sizeof buf, "sense %d", net->sense);
  lines.push_back(buf);
  for (int i = 0; i < net->node_count; ++i) {
    std::snprintf(buf, sizeof buf, " %.17g", net->nodes[i].supply);
    lines.push_back("node " + node(i) + buf);
  }
  for (int a = 0; a < net->arc_count; ++a) {
    const NetArc &arc = net->arcs[a];
    std::snprintf(buf, sizeof buf, " %.17g %.17g %.17g", arc.lb, arc.ub, arc.cost);
    lines.push_back("arc " + node(arc.tail) + " " + node(arc.head) + buf);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}
