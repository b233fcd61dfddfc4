// Network problems: changes to nodes and arcs, renaming and deletion, and
// what each does to the state a solve left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using Ends = std::vector<std::pair<int, int>>;

TEST(NetChange, BoundsByLetter) {
  NetFixture f;
  f.load_diamond();
  const int idx[] = {0, 1, 2, 4};
  const char lu[] = {'L', 'U', 'B', 'x'};
  const double bd[] = {-1, 6, 2.5, 100};
  ASSERT_EQ(ZLVNETchgbds(f.env, f.net, 4, idx, lu, bd), 0);
  double lb[5], ub[5];
  ASSERT_EQ(ZLVNETgetlb(f.env, f.net, lb, 0, 4), 0);
  ASSERT_EQ(ZLVNETgetub(f.env, f.net, ub, 0, 4), 0);
  EXPECT_EQ(std::vector<double>(lb, lb + 5), (std::vector<double>{-1, 1, 2.5, 0, 0}));
  EXPECT_EQ(std::vector<double>(ub, ub + 5), (std::vector<double>{3, 6, 2.5, 1, 9}));
}

// Indices out of range are refused before anything changes, with the data
// check off as well as on; the data check adds repeated indices, bound
// letters and name arrays.
TEST(NetChange, IndexAndArgumentErrors) {
  NetFixture f;
  f.load_diamond();
  const int bad_arc[] = {1, 5};
  const int twice[] = {2, 2};
  const int arcs[] = {0, 1};
  const int bad_node[] = {0, 4};
  const int negative[] = {-1};
  const char lu[] = {'L', 'L'};
  const char bad_lu[] = {'L', 'Q'};
  const double val[] = {7, 8};
  char *name_list[] = {const_cast<char *>("p"), const_cast<char *>("q")};
  char *null_names[] = {const_cast<char *>("p"), nullptr};
  const ApiCall calls[] = {
      {"chgbds arc 5", 0, [&] { return ZLVNETchgbds(f.env, f.net, 2, bad_arc, lu, val); },
       ZLV_ERR_ARC_INDEX_OUT_RANGE},
      {"chgobj arc -1", 0, [&] { return ZLVNETchgobj(f.env, f.net, 1, negative, val); },
       ZLV_ERR_ARC_INDEX_OUT_RANGE},
      {"chgarcnodes arc 5", 0,
       [&] { return ZLVNETchgarcnodes(f.env, f.net, 2, bad_arc, arcs, arcs); },
       ZLV_ERR_ARC_INDEX_OUT_RANGE},
      {"chgarcnodes head node 4", 0,
       [&] { return ZLVNETchgarcnodes(f.env, f.net, 2, arcs, nullptr, bad_node); },
       ZLV_ERR_NODE_INDEX_OUT_RANGE},
      {"chgarcnodes tail node -1", 1,
       [&] { return ZLVNETchgarcnodes(f.env, f.net, 1, arcs, negative, nullptr); },
       ZLV_ERR_NODE_INDEX_OUT_RANGE},
      {"chgnodename node 4", 0,
       [&] { return ZLVNETchgnodename(f.env, f.net, 2, bad_node, name_list); },
       ZLV_ERR_NODE_INDEX_OUT_RANGE},
      {"chgarcname null name", 0,
       [&] { return ZLVNETchgarcname(f.env, f.net, 2, arcs, null_names); }, ZLV_ERR_NULL_POINTER},
      {"chgarcname null name, data check", 1,
       [&] { return ZLVNETchgarcname(f.env, f.net, 2, arcs, null_names); },
       ZLV_ERR_NULL_POINTER_NAME_ARRAY},
      {"chgbds arc twice, data check", 1,
       [&] { return ZLVNETchgbds(f.env, f.net, 2, twice, lu, val); }, ZLV_ERR_DUPLICATE_ENTRY},
      {"chgbds bad letter, data check", 1,
       [&] { return ZLVNETchgbds(f.env, f.net, 2, arcs, bad_lu, val); },
       ZLV_ERR_ILLEGAL_BOUND_CHANGE_INDICATOR},
      {"chgsupply node twice, data check", 1,
       [&] { return ZLVNETchgsupply(f.env, f.net, 2, twice, val); }, ZLV_ERR_DUPLICATE_ENTRY},
      {"chgsupply node 4, data check", 1,
       [&] { return ZLVNETchgsupply(f.env, f.net, 2, bad_node, val); },
       ZLV_ERR_NODE_INDEX_OUT_RANGE},
      {"chgbds negative count", 0, [&] { return ZLVNETchgbds(f.env, f.net, -1, arcs, lu, val); },
       ZLV_ERR_BAD_ARGUMENT},
      {"chgbds no letters", 0, [&] { return ZLVNETchgbds(f.env, f.net, 1, arcs, nullptr, val); },
       ZLV_ERR_NULL_POINTER},
      {"chgobj no indices", 0, [&] { return ZLVNETchgobj(f.env, f.net, 1, nullptr, val); },
       ZLV_ERR_NULL_POINTER},
      {"chgsupply no values", 0, [&] { return ZLVNETchgsupply(f.env, f.net, 1, arcs, nullptr); },
       ZLV_ERR_NULL_POINTER},
      {"chgarcnodes no arcs", 0,
       [&] { return ZLVNETchgarcnodes(f.env, f.net, 1, nullptr, arcs, arcs); },
       ZLV_ERR_NULL_POINTER},
      {"chgobjsen 0", 0, [&] { return ZLVNETchgobjsen(f.env, f.net, 0); }, ZLV_ERR_BAD_ARGUMENT},
      {"chgnodename negative count", 0,
       [&] { return ZLVNETchgnodename(f.env, f.net, -1, arcs, name_list); }, ZLV_ERR_BAD_ARGUMENT},
  };
  for (const ApiCall &c : calls) {
    f.data_check(c.data_check);
    EXPECT_EQ(c.call(), c.expected) << c.what;
  }
  // Nothing changed, and no names were made.
  f.data_check(0);
  double lb[5], cost[5];
  ASSERT_EQ(ZLVNETgetlb(f.env, f.net, lb, 0, 4), 0);
  ASSERT_EQ(ZLVNETgetobj(f.env, f.net, cost, 0, 4), 0);
  EXPECT_EQ(std::vector<double>(lb, lb + 5), (std::vector<double>{0, 1, 0, 0, 0}));
  EXPECT_EQ(std::vector<double>(cost, cost + 5), (std::vector<double>{1, 4, 1, 0, 2}));
  EXPECT_EQ(f.arc_ends(), (Ends{{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}}));
  EXPECT_EQ(f.supplies(), (std::vector<double>{4, 0, 0, -4}));
  EXPECT_EQ(f.warnings.text, "");
  EXPECT_NE(f.errors.text.find("Arc index 1 out of range"), std::string::npos) << f.errors.text;
}

TEST(NetChange, ArcEndsAndCosts) {
  NetFixture f;
  f.data_check(1);
  f.load_diamond();
  // The same tail for two arcs is fine; a null head list keeps the heads.
  const int arcs[] = {2, 4};
  const int tails[] = {3, 3};
  ASSERT_EQ(ZLVNETchgarcnodes(f.env, f.net, 2, arcs, tails, nullptr), 0);
  EXPECT_EQ(f.arc_ends(), (Ends{{0, 1}, {0, 2}, {3, 2}, {2, 2}, {3, 3}}));
  // A null cost array changes nothing and is no error.
  EXPECT_EQ(ZLVNETchgobj(f.env, f.net, 2, arcs, nullptr), 0);
  const double cost[] = {-2, 5};
  ASSERT_EQ(ZLVNETchgobj(f.env, f.net, 2, arcs, cost), 0);
  double got[5];
  ASSERT_EQ(ZLVNETgetobj(f.env, f.net, got, 0, 4), 0);
  EXPECT_EQ(std::vector<double>(got, got + 5), (std::vector<double>{1, 4, -2, 0, 5}));
}

// Supplies change entry by entry up to the first bad index.
TEST(NetChange, SupplyStopsAtBadIndex) {
  NetFixture f;
  const double ten[10] = {};
  ASSERT_EQ(ZLVNETaddnodes(f.env, f.net, 10, ten, nullptr), 0);
  const int idx[] = {0, 99, 2};
  const double val[] = {5, 6, 7};
  EXPECT_EQ(ZLVNETchgsupply(f.env, f.net, 3, idx, val), ZLV_ERR_INDEX_RANGE);
  const std::vector<double> s = f.supplies();
  EXPECT_EQ(s[0], 5);
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(f.net->status, NET_NO_BASIS);
}

// What each change does to a network a solve left optimal or infeasible:
// changes that can alter the solution go back to "basis given" (the tree is
// the next start), cost changes leave an infeasible result, names change
// nothing.
TEST(NetChange, StatusAfterChange) {
  const int one[] = {1};
  const int node0[] = {0};
  const char lu[] = {'U'};
  const double val[] = {2};
  const int far_node[] = {0, 9};
  const double two_val[] = {3, 3};
  char *name[] = {const_cast<char *>("x")};
  struct Case {
    const char *what;
    std::function<int(NetFixture &)> call;
    int after_optimal;
    int after_infeasible;
  };
  const Case cases[] = {
      {"chgbds", [&](NetFixture &f) { return ZLVNETchgbds(f.env, f.net, 1, one, lu, val); },
       NET_BASIS_GIVEN, NET_BASIS_GIVEN},
      {"chgsupply", [&](NetFixture &f) { return ZLVNETchgsupply(f.env, f.net, 1, node0, val); },
       NET_BASIS_GIVEN, NET_BASIS_GIVEN},
      // The first entry is applied before the bad one stops the call: the
      // solve no longer matches the data.
      {"chgsupply stopped",
       [&](NetFixture &f) {
         return ZLVNETchgsupply(f.env, f.net, 2, far_node, two_val) == ZLV_ERR_INDEX_RANGE ? 0 : -1;
       },
       NET_BASIS_GIVEN, NET_BASIS_GIVEN},
      {"chgarcnodes",
       [&](NetFixture &f) { return ZLVNETchgarcnodes(f.env, f.net, 1, one, node0, nullptr); },
       NET_BASIS_GIVEN, NET_BASIS_GIVEN},
      {"addnodes", [&](NetFixture &f) { return ZLVNETaddnodes(f.env, f.net, 1, nullptr, nullptr); },
       NET_BASIS_GIVEN, NET_BASIS_GIVEN},
      {"addarcs",
       [&](NetFixture &f) {
         return ZLVNETaddarcs(f.env, f.net, 1, node0, one, nullptr, nullptr, nullptr, nullptr);
       },
       NET_BASIS_GIVEN, NET_BASIS_GIVEN},
      {"chgobj", [&](NetFixture &f) { return ZLVNETchgobj(f.env, f.net, 1, one, val); },
       NET_BASIS_GIVEN, NET_INFEASIBLE},
      {"chgobjsen", [&](NetFixture &f) { return ZLVNETchgobjsen(f.env, f.net, -1); },
       NET_BASIS_GIVEN, NET_INFEASIBLE},
      {"chgobjsen same", [&](NetFixture &f) { return ZLVNETchgobjsen(f.env, f.net, 1); },
       NET_OPTIMAL, NET_INFEASIBLE},
      {"chgnodename", [&](NetFixture &f) { return ZLVNETchgnodename(f.env, f.net, 1, one, name); },
       NET_OPTIMAL, NET_INFEASIBLE},
      {"chgname 'x'", [&](NetFixture &f) { return ZLVNETchgname(f.env, f.net, 'x', 0, "y"); },
       NET_OPTIMAL, NET_INFEASIBLE},
  };
  for (const Case &c : cases) {
    for (int before : {NET_OPTIMAL, NET_INFEASIBLE}) {
      NetFixture f;
      f.load_diamond();
      f.pretend_solved(before);
      EXPECT_EQ(c.call(f), 0) << c.what;
      EXPECT_EQ(f.net->status, before == NET_OPTIMAL ? c.after_optimal : c.after_infeasible)
          << c.what << " after status " << before;
    }
  }
  // A network without a solution keeps its status.
  NetFixture f;
  f.load_diamond();
  f.net->status = NET_BASIS_GIVEN;
  ASSERT_EQ(ZLVNETchgbds(f.env, f.net, 1, one, lu, val), 0);
  EXPECT_EQ(f.net->status, NET_BASIS_GIVEN);
}

TEST(NetChange, Renaming) {
  NetFixture f;
  f.load_diamond();
  EXPECT_EQ(ZLVNETchgname(f.env, f.net, 'x', 0, "src"), 0);
  EXPECT_EQ(f.warnings.text, "");  // an unknown key does not even make default names
  ASSERT_EQ(ZLVNETchgname(f.env, f.net, 'r', 0, "source"), 0);
  EXPECT_NE(f.warnings.text.find("Default node names"), std::string::npos);
  ASSERT_EQ(ZLVNETchgname(f.env, f.net, 'n', 3, "sink"), 0);
  ASSERT_EQ(ZLVNETchgname(f.env, f.net, 'c', 4, "last"), 0);
  ASSERT_EQ(ZLVNETchgname(f.env, f.net, 'a', 0, "first"), 0);
  const int idx[] = {1, 2};
  char *names[] = {const_cast<char *>("left-hand-node"), const_cast<char *>("r")};
  ASSERT_EQ(ZLVNETchgnodename(f.env, f.net, 2, idx, names), 0);
  EXPECT_EQ(f.names(true), (std::vector<std::string>{"source", "left-hand-node", "r", "sink"}));
  EXPECT_EQ(f.names(false), (std::vector<std::string>{"first", "a2", "a3", "a4", "last"}));
  int index = -1;
  ASSERT_EQ(ZLVNETgetnodeindex(f.env, f.net, "left-hand-node", &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(ZLVNETchgname(f.env, f.net, 'a', 5, "none"), ZLV_ERR_ARC_INDEX_OUT_RANGE);
}

TEST(NetDelete, MarkersNamesAndEnds) {
  NetFixture f;
  f.load_diamond();
  ASSERT_EQ(ZLVNETchgname(f.env, f.net, 'n', 0, "s"), 0);
  // Node 1 goes (and arcs 0 and 2 with it); arc 3 is marked by the caller.
  int nodes[] = {0, 1, 0, 0};
  int arcs[] = {0, 0, 0, 1, 0};
  ASSERT_EQ(ZLVNETdelset(f.env, f.net, nodes, arcs), 0);
  EXPECT_EQ(std::vector<int>(nodes, nodes + 4), (std::vector<int>{0, -1, 1, 2}));
  EXPECT_EQ(std::vector<int>(arcs, arcs + 5), (std::vector<int>{-1, 0, -1, -1, 1}));
  EXPECT_EQ(f.arc_ends(), (Ends{{0, 1}, {1, 2}}));
  EXPECT_EQ(f.supplies(), (std::vector<double>{4, 0, -4}));
  EXPECT_EQ(f.names(true), (std::vector<std::string>{"s", "n3", "n4"}));
  EXPECT_EQ(f.names(false), (std::vector<std::string>{"a2", "a5"}));
  double ub[2];
  ASSERT_EQ(ZLVNETgetub(f.env, f.net, ub, 0, 1), 0);
  EXPECT_EQ(std::vector<double>(ub, ub + 2), (std::vector<double>{5, 9}));

  // Ranges: the last arc, then nodes 0..1 (taking the remaining arc along).
  ASSERT_EQ(ZLVNETdelarcs(f.env, f.net, 1, 1), 0);
  EXPECT_EQ(f.arc_ends(), (Ends{{0, 1}}));
  EXPECT_EQ(ZLVNETdelnodes(f.env, f.net, 2, 1), 0);  // end < begin: nothing
  ASSERT_EQ(ZLVNETdelnodes(f.env, f.net, 0, 1), 0);
  EXPECT_EQ(ZLVNETgetnumarcs(f.env, f.net), 0);
  EXPECT_EQ(f.supplies(), (std::vector<double>{-4}));
  EXPECT_EQ(ZLVNETdelnodes(f.env, f.net, 0, 1), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVNETdelarcs(f.env, f.net, -1, 0), ZLV_ERR_INDEX_RANGE);
  EXPECT_NE(f.errors.text.find("ZLVNETdelarcs: 'begin' value -1 is less than 0"), std::string::npos)
      << f.errors.text;
}

// A solved network keeps its tree only when the deletion leaves a basis.
TEST(NetDelete, StatusAfterDeletion) {
  struct Case {
    const char *what;
    std::vector<int> nodes;  // empty: no node markers
    std::vector<int> arcs;   // empty: no arc markers
    int after;
  };
  const Case cases[] = {
      {"nothing", {}, {}, NET_BASIS_GIVEN},
      {"nonbasic arcs", {}, {0, 1, 0, 1, 1}, NET_BASIS_GIVEN},
      {"basic arc", {}, {0, 0, 1, 0, 0}, NET_NO_BASIS},
      {"node on its artificial arc", {0, 0, 0, 1}, {}, NET_BASIS_GIVEN},
      {"node on a tree arc", {0, 1, 0, 0}, {}, NET_NO_BASIS},
      {"root", {1, 0, 0, 0}, {}, NET_NO_BASIS},
  };
  for (const Case &c : cases) {
    NetFixture f;
    f.load_diamond();
    f.pretend_solved(NET_OPTIMAL);
    std::vector<int> nodes = c.nodes, arcs = c.arcs;
    ASSERT_EQ(ZLVNETdelset(f.env, f.net, nodes.empty() ? nullptr : nodes.data(),
                           arcs.empty() ? nullptr : arcs.data()),
              0);
    EXPECT_EQ(f.net->status, c.after) << c.what;
    if (c.after == NET_BASIS_GIVEN) {
      EXPECT_EQ(f.net->root, 0) << c.what;
    }
  }
  // The root follows its node when nodes before it go.
  NetFixture f;
  f.load_diamond();
  f.pretend_solved(NET_OPTIMAL);
  f.net->root = 3;
  f.net->nodes[0].status = kNetNodeArtificialBasic;
  f.net->nodes[3].status = kNetNodeArtificialNonbasic;
  int nodes[] = {1, 0, 0, 0};
  ASSERT_EQ(ZLVNETdelset(f.env, f.net, nodes, nullptr), 0);
  EXPECT_EQ(f.net->status, NET_NO_BASIS);  // arc 0 at node 0 was basic
  EXPECT_EQ(f.net->root, 2);
  // An unsolved network loses its basis on any deletion.
  f.net->status = NET_BASIS_GIVEN;
  ASSERT_EQ(ZLVNETdelset(f.env, f.net, nullptr, nullptr), 0);
  EXPECT_EQ(f.net->status, NET_NO_BASIS);
}

}  // namespace
