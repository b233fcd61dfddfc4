// Network problems: creation and freeing, building, names and queries.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "env/env.h"
#include "net_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using Ends = std::vector<std::pair<int, int>>;

// Walks the linked list of objects the environment owns and adds 1 for each network, since the
// comparison yields 0 or 1. An empty list gives 0.
int registered_networks(const Environment *env) {
  int count = 0;
  for (const OwnedObject *o = env->registry_head; o; o = o->next)
    count += o->kind == OWNED_NET_PROBLEM;
  return count;
}

TEST(NetProblem, CreateFreeAndRegistry) {
  EnvFixture f;
  // Starting at -1 makes the later check for 0 prove that the call wrote the status.
  int st = -1;
  ZLVnet a = ZLVNETcreateprob(f.env, &st, "first");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(st, 0);
  // Both the status pointer and the name may be null; creation still succeeds.
  ZLVnet b = ZLVNETcreateprob(f.env, nullptr, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(registered_networks(f.env), 2);
  EXPECT_EQ(ZLVNETgetobjsen(f.env, a), 1);
  EXPECT_EQ(ZLVNETgetnumnodes(f.env, a), 0);
  EXPECT_EQ(ZLVNETgetnumarcs(f.env, a), 0);

  EXPECT_EQ(ZLVNETfreeprob(f.env, &a), 0);
  // Freeing also clears the caller's handle, which is what makes the second free below a harmless
  // call on a null handle.
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(registered_networks(f.env), 1);
  EXPECT_EQ(ZLVNETfreeprob(f.env, &a), 0);  // already freed: nothing to do
  // A null address differs from a null handle: there is no variable to clear, so this is an error.
  EXPECT_EQ(ZLVNETfreeprob(f.env, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVNETfreeprob(nullptr, &b), ZLV_ERR_NO_ENVIRONMENT);
  // Creation has no error code to return, so a failure shows as a null handle and the reason goes
  // to the status variable.
  EXPECT_EQ(ZLVNETcreateprob(nullptr, &st, "x"), nullptr);
  EXPECT_EQ(st, ZLV_ERR_NO_ENVIRONMENT);
  // b stays open: closing the environment frees it (the sanitizer build
  // reports a leak otherwise).
}

TEST(NetProblem, ProblemName) {
  NetFixture f("transport");
  char buf[16];
  int surplus = 0;
  EXPECT_EQ(ZLVNETgetprobname(f.env, f.net, buf, sizeof buf, &surplus), 0);
  EXPECT_STREQ(buf, "transport");
  // The surplus is the buffer size minus the space needed, terminator included: "transport" takes
  // 9 + 1 = 10 characters, which leaves 6 of 16.
  EXPECT_EQ(surplus, 16 - 10);
  // Too small: the buffer is left empty, the surplus says by how much.
  buf[0] = 'z';
  // A short buffer is not an error for the problem name: the call returns 0, and only the negative
  // surplus tells. The node name query further down returns an error code in the same situation.
  EXPECT_EQ(ZLVNETgetprobname(f.env, f.net, buf, 1, &surplus), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(surplus, 1 - 10);
  // A null buffer of size 0 asks for the size alone; the answer -10 means that 10 characters are
  // needed.
  EXPECT_EQ(ZLVNETgetprobname(f.env, f.net, nullptr, 0, &surplus), 0);
  EXPECT_EQ(surplus, -10);

  NetFixture unnamed(nullptr);
  EXPECT_EQ(ZLVNETgetprobname(unnamed.env, unnamed.net, buf, sizeof buf, &surplus), 0);
  EXPECT_STREQ(buf, "");
  // A network without a name yields the empty string, which still needs its terminator: 16 - 1 =
  // 15.
  EXPECT_EQ(surplus, 15);
}

TEST(NetProblem, AddArcsMakesMissingNodesAndDefaults) {
  NetFixture f;
  const int tail[] = {0};
  const int head[] = {4};
  ASSERT_EQ(ZLVNETaddarcs(f.env, f.net, 1, tail, head, nullptr, nullptr, nullptr, nullptr), 0);
  // The highest node index used is 4, so nodes 0 to 4 are made, including 1, 2 and 3, which no arc
  // touches.
  EXPECT_EQ(ZLVNETgetnumnodes(f.env, f.net), 5);
  EXPECT_EQ(f.supplies(), std::vector<double>(5, 0.0));
  EXPECT_EQ(f.arc_ends(), (Ends{{0, 4}}));
  double lb = -1, ub = -1, cost = -1;
  EXPECT_EQ(ZLVNETgetlb(f.env, f.net, &lb, 0, 0), 0);
  EXPECT_EQ(ZLVNETgetub(f.env, f.net, &ub, 0, 0), 0);
  EXPECT_EQ(ZLVNETgetobj(f.env, f.net, &cost, 0, 0), 0);
  EXPECT_EQ(lb, 0.0);
  EXPECT_EQ(ub, 1e20);
  EXPECT_EQ(cost, 0.0);

  // Zero arcs need no arrays.
  EXPECT_EQ(ZLVNETaddarcs(f.env, f.net, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
}

// A negative node index is refused whatever the data-check setting, before
// anything is added.
TEST(NetProblem, NegativeNodeIndexRefused) {
  for (int check : {0, 1}) {
    NetFixture f;
    f.data_check(check);
    f.load_diamond();
    // The first arc is valid and the second is not, so the unchanged counts below show that the
    // whole call is checked before the first arc goes in.
    const int tail[] = {1, 2};
    const int head[] = {3, -7};
    EXPECT_EQ(ZLVNETaddarcs(f.env, f.net, 2, tail, head, nullptr, nullptr, nullptr, nullptr),
              ZLV_ERR_NODE_INDEX_OUT_RANGE)
        << "data check " << check;
    // The 1 in the message is the position of the bad entry in the array; its value is -7.
    EXPECT_NE(f.errors.text.find("Node index 1 out of range"), std::string::npos) << f.errors.text;
    EXPECT_EQ(ZLVNETgetnumarcs(f.env, f.net), 5);
    EXPECT_EQ(ZLVNETgetnumnodes(f.env, f.net), 4);
  }
}

TEST(NetProblem, ArgumentErrors) {
  NetFixture f;
  f.load_diamond();
  double v[8];
  int i = 0;
  const int ends[] = {0, 1};
  // The array exists but its one entry is null. The two rows that use it run with data check 1.
  char *null_name[] = {nullptr};
  NetProblem fake{};  // a record that is not a network handle
  // The second field of a row is the data-check setting for its call. The rows share one network
  // of 4 nodes and 5 arcs, and the index limits depend on that size, so the copynet row, which
  // empties the network, must stay last.
  const ApiCall calls[] = {
      {"addnodes negative", 0, [&] { return ZLVNETaddnodes(f.env, f.net, -1, nullptr, nullptr); },
       ZLV_ERR_BAD_ARGUMENT},
      {"addarcs negative", 0,
       [&] {
         return ZLVNETaddarcs(f.env, f.net, -2, ends, ends, nullptr, nullptr, nullptr, nullptr);
       },
       ZLV_ERR_BAD_ARGUMENT},
      {"addarcs no heads", 0,
       [&] {
         return ZLVNETaddarcs(f.env, f.net, 1, ends, nullptr, nullptr, nullptr, nullptr, nullptr);
       },
       ZLV_ERR_NULL_POINTER},
      {"addnodes null name", 1, [&] { return ZLVNETaddnodes(f.env, f.net, 1, nullptr, null_name); },
       ZLV_ERR_NULL_POINTER_NAME_ARRAY},
      {"addarcs null name", 1,
       [&] {
         return ZLVNETaddarcs(f.env, f.net, 1, ends, ends, nullptr, nullptr, nullptr, null_name);
       },
       ZLV_ERR_NULL_POINTER_NAME_ARRAY},
      {"supply past the end", 0, [&] { return ZLVNETgetsupply(f.env, f.net, v, 2, 4); },
       ZLV_ERR_INDEX_RANGE},
      {"lb before the start", 0, [&] { return ZLVNETgetlb(f.env, f.net, v, -1, 2); },
       ZLV_ERR_INDEX_RANGE},
      {"arcnodes past the end", 0, [&] { return ZLVNETgetarcnodes(f.env, f.net, &i, &i, 4, 5); },
       ZLV_ERR_INDEX_RANGE},
      {"nodearcs past the end", 0,
       [&] { return ZLVNETgetnodearcs(f.env, f.net, &i, &i, &i, 1, &i, 0, 4); },
       ZLV_ERR_INDEX_RANGE},
      {"nodeindex without names", 0, [&] { return ZLVNETgetnodeindex(f.env, f.net, "n1", &i); },
       ZLV_ERR_NO_NAMES_EXIST},
      {"arcname without names", 0,
       [&] { return ZLVNETgetarcname(f.env, f.net, nullptr, nullptr, 0, &i, 0, 0); },
       ZLV_ERR_NO_NAMES_EXIST},
      {"fake handle", 0, [&] { return ZLVNETgetobj(f.env, &fake, v, 0, 0); }, ZLV_ERR_NO_PROBLEM},
      {"null handle", 0, [&] { return ZLVNETaddnodes(f.env, nullptr, 1, nullptr, nullptr); },
       ZLV_ERR_NO_PROBLEM},
      {"no environment", 0, [&] { return ZLVNETgetub(nullptr, f.net, v, 0, 0); },
       ZLV_ERR_NO_ENVIRONMENT},
      {"copynet bad sense", 0,
       [&] {
         return ZLVNETcopynet(f.env, f.net, 2, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr);
       },
       ZLV_ERR_BAD_ARGUMENT},
  };
  for (const ApiCall &c : calls) {
    f.data_check(c.data_check);
    EXPECT_EQ(c.call(), c.expected) << c.what;
  }
  // The copynet with the bad sense emptied the network first.
  EXPECT_EQ(ZLVNETgetnumnodes(f.env, f.net), 0);
  // These queries return a plain number and have no room for an error code, so a bad handle or a
  // missing environment gives 0.
  EXPECT_EQ(ZLVNETgetnumnodes(f.env, &fake), 0);
  EXPECT_EQ(ZLVNETgetobjsen(nullptr, f.net), 0);
  // The range message names the function and the bad end.
  EXPECT_NE(f.errors.text.find("ZLVNETgetsupply: 'end' value 4 is greater than 3"),
            std::string::npos)
      << f.errors.text;
}

TEST(NetProblem, RangeQueriesAndSense) {
  NetFixture f;
  f.load_diamond();
  // The -1 filling shows which entries a query wrote. Both ends of a range count, so arcs 1 to 3
  // fill v[0] to v[2] and v[3] keeps its -1.
  double v[5] = {-1, -1, -1, -1, -1};
  EXPECT_EQ(ZLVNETgetub(f.env, f.net, v, 1, 3), 0);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{5, 2, 1, -1}));
  EXPECT_EQ(ZLVNETgetsupply(f.env, f.net, nullptr, 0, 3), 0);  // a null array is skipped
  EXPECT_EQ(ZLVNETgetlb(f.env, f.net, v, 3, 2), 0);            // end < begin: nothing
  // Still the upper bound of arc 1 from the first query, so the reversed range wrote nothing.
  EXPECT_EQ(v[0], 5);

  // Costs come back as given whatever the sense; stored ones follow it.
  ASSERT_EQ(ZLVNETchgobjsen(f.env, f.net, -1), 0);
  EXPECT_EQ(ZLVNETgetobjsen(f.env, f.net), -1);
  EXPECT_EQ(ZLVNETgetobj(f.env, f.net, v, 0, 4), 0);
  EXPECT_EQ(std::vector<double>(v, v + 5), (std::vector<double>{1, 4, 1, 0, 2}));
  // The record holds the cost times the sense: 4 * -1 = -4. Code that reads the arcs directly must
  // allow for this sign, while ZLVNETgetobj undoes it.
  EXPECT_EQ(f.net->arcs[1].cost, -4);
  const int idx[] = {1};
  const double cost[] = {7};
  ASSERT_EQ(ZLVNETchgobj(f.env, f.net, 1, idx, cost), 0);
  // A new cost is given in the caller's terms too and is stored with the sense applied: 7 becomes
  // -7.
  EXPECT_EQ(f.net->arcs[1].cost, -7);
  ASSERT_EQ(ZLVNETchgobjsen(f.env, f.net, -1), 0);  // the same sense changes nothing
  EXPECT_EQ(f.net->arcs[1].cost, -7);
  // Only a real change of sense flips the stored costs, here from -7 back to 7, so the caller's
  // cost stays 7 throughout.
  ASSERT_EQ(ZLVNETchgobjsen(f.env, f.net, 1), 0);
  EXPECT_EQ(ZLVNETgetobj(f.env, f.net, v, 1, 1), 0);
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(f.net->arcs[1].cost, 7);
}

// Arcs and nodes survive many reallocations with their ends intact.
TEST(NetProblem, GrowthKeepsReferences) {
  NetFixture f;
  // With growth 0 there is no spare room to hide behind, so the arrays have to be enlarged again
  // and again during the loop.
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_ROW_GROWTH, 0), 0);
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_COL_GROWTH, 0), 0);
  Ends expected;
  for (int k = 0; k < 300; ++k) {
    const int tail[] = {k};
    const int head[] = {k + 1};
    const double supply[] = {static_cast<double>(k)};
    // In round 0 this call makes node 0, and the arc then makes node 1 with supply 0. From round 1
    // on the new node is k + 1 and takes supply k, so the arc finds both its ends present.
    ASSERT_EQ(ZLVNETaddnodes(f.env, f.net, 1, supply, nullptr), 0);
    ASSERT_EQ(ZLVNETaddarcs(f.env, f.net, 1, tail, head, nullptr, nullptr, nullptr, nullptr), 0);
    expected.emplace_back(k, k + 1);
  }
  // Growth 0: each array grew by exactly what was added each time.
  EXPECT_EQ(f.net->arc_space, 300);
  // Round 0 makes two nodes and each of the other 299 rounds makes one: 2 + 299 = 301.
  EXPECT_EQ(ZLVNETgetnumnodes(f.env, f.net), 301);
  EXPECT_EQ(f.arc_ends(), expected);
  const std::vector<double> s = f.supplies();
  EXPECT_EQ(s[299], 298);  // node 299 was created by arc 298, then node 299's add went to 300
  EXPECT_EQ(s[1], 0);
}

TEST(NetProblem, DefaultNamesWhenNamesArrive) {
  NetFixture f;
  f.load_diamond();
  // The second name is empty on purpose: an empty name is replaced by a default one.
  char *node_names[] = {const_cast<char *>("sink"), const_cast<char *>("")};
  ASSERT_EQ(ZLVNETaddnodes(f.env, f.net, 2, nullptr, node_names), 0);
  EXPECT_EQ(f.warnings.text,
            "Default arc  names a1, a2 ... being created.\n"
            "Default node names n1, n2 ... being created.\n");
  // Default names follow the position, not a running count: node 4 is called "sink", so "n5" is
  // left out and the node after it becomes "n6".
  EXPECT_EQ(f.names(true), (std::vector<std::string>{"n1", "n2", "n3", "n4", "sink", "n6"}));
  // Names given for nodes alone also bring names for the arcs.
  EXPECT_EQ(f.names(false), (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5"}));

  // Once the network has names, additions without names get default ones.
  const int ends[] = {4};
  // The same array serves as tail and head, so this adds a loop on node 4.
  ASSERT_EQ(ZLVNETaddarcs(f.env, f.net, 1, ends, ends, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(f.names(false).back(), "a6");
  // -2 is neither a valid index nor the -1 that means not found, so an output left unwritten would
  // show.
  int index = -2;
  EXPECT_EQ(ZLVNETgetnodeindex(f.env, f.net, "sink", &index), 0);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(ZLVNETgetarcindex(f.env, f.net, "a3", &index), 0);
  EXPECT_EQ(index, 2);
  // An unknown name is not an error: the call returns 0 and the index becomes -1.
  EXPECT_EQ(ZLVNETgetarcindex(f.env, f.net, "nowhere", &index), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(ZLVNETgetnodeindex(f.env, f.net, "sink", nullptr), ZLV_ERR_NULL_POINTER);

  // A store too small for the names.
  char *ptr[2];
  char store[4];
  int surplus = 0;
  EXPECT_EQ(ZLVNETgetnodename(f.env, f.net, ptr, store, sizeof store, &surplus, 3, 4),
            ZLV_ERR_ARRAY_TOO_SHORT);
  // Names 3 and 4 are "n4" and "sink", which need 3 + 5 = 8 characters with their terminators,
  // against a store of 4.
  EXPECT_EQ(surplus, 4 - 8);
  EXPECT_EQ(ZLVNETgetnodename(f.env, f.net, ptr, store, sizeof store, &surplus, 5, 6),
            ZLV_ERR_INDEX_RANGE);
}

TEST(NetProblem, NodeArcLists) {
  NetFixture f;
  f.load_diamond();  // arcs 0:0->1 1:0->2 2:1->2 3:2->2 4:2->3
  int count = -1, surplus = 0;
  int beg[4], arcs[16];
  ASSERT_EQ(ZLVNETgetnodearcs(f.env, f.net, &count, beg, arcs, 16, &surplus, 0, 3), 0);
  // An arc is listed at both its ends, so 5 arcs give 10 entries, and the surplus is 16 - 10 = 6.
  EXPECT_EQ(count, 10);
  EXPECT_EQ(surplus, 6);
  // Each entry is where a node's list starts. The lists hold 2, 2, 5 and 1 arcs, so the starts are
  // 0, 2, 4 and 9; the last list ends at count.
  EXPECT_EQ(std::vector<int>(beg, beg + 4), (std::vector<int>{0, 2, 4, 9}));
  // Node 2 lists the loop twice; every list is in arc order.
  EXPECT_EQ(std::vector<int>(arcs, arcs + 10), (std::vector<int>{0, 1, 0, 2, 1, 2, 3, 3, 4, 4}));

  ASSERT_EQ(ZLVNETgetnodearcs(f.env, f.net, &count, beg, arcs, 16, nullptr, 2, 2), 0);
  EXPECT_EQ(count, 5);
  // Starts are relative to the returned array, not to the whole network, so the first node asked
  // for begins at 0.
  EXPECT_EQ(beg[0], 0);
  EXPECT_EQ(std::vector<int>(arcs, arcs + 5), (std::vector<int>{1, 2, 3, 3, 4}));

  // Size only, too small, missing outputs, nothing asked.
  EXPECT_EQ(ZLVNETgetnodearcs(f.env, f.net, nullptr, nullptr, nullptr, 0, &surplus, 1, 3),
            ZLV_ERR_ARRAY_TOO_SHORT);
  // Nodes 1 to 3 have 2 + 5 + 1 = 8 entries. Asking with size 0 returns the too-short code by
  // design, and the caller reads the size from the surplus.
  EXPECT_EQ(surplus, -8);
  // The same question without a surplus pointer has nowhere to put its answer, so it becomes a
  // null-pointer error.
  EXPECT_EQ(ZLVNETgetnodearcs(f.env, f.net, nullptr, nullptr, nullptr, 0, nullptr, 1, 3),
            ZLV_ERR_NULL_POINTER);
  arcs[0] = -5;
  EXPECT_EQ(ZLVNETgetnodearcs(f.env, f.net, &count, beg, arcs, 3, &surplus, 0, 3),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -7);
  // The array is left alone when it is too short, with no partial list: 3 - 10 = -7 and the marker
  // survives.
  EXPECT_EQ(arcs[0], -5);
  EXPECT_EQ(ZLVNETgetnodearcs(f.env, f.net, &count, nullptr, arcs, 16, &surplus, 0, 3),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVNETgetnodearcs(f.env, f.net, &count, beg, arcs, -1, &surplus, 0, 3),
            ZLV_ERR_BAD_ARGUMENT);
  // An empty range succeeds even with every output null, the surplus included.
  EXPECT_EQ(ZLVNETgetnodearcs(f.env, f.net, nullptr, nullptr, nullptr, 0, nullptr, 3, 2), 0);
}

// The callback information reads the network's own progress values.
TEST(NetProblem, CallbackInformation) {
  NetFixture f;
  f.load_diamond();
  double obj = 0;
  EXPECT_EQ(ZLVgetcallbackinfo(f.env, f.net, ZLV_CB_NETWORK, ZLV_CB_INFO_PRIMAL_OBJ, &obj),
            ZLV_ERR_CALLBACK);  // no run yet
  // Maximising makes the stored costs differ in sign from the caller's, so the comparison with
  // ZLVNETgetobjval also checks the sign of the callback's objective.
  ASSERT_EQ(ZLVNETchgobjsen(f.env, f.net, -1), 0);
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  double expected = 0;
  ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &expected), 0);
  // The objective comes from the current flow, not from values a run left
  // behind (a run does not keep them up to date).
  f.net->phase_objective = f.net->plain_objective = 12345;
  // Unlike the objective, the iteration count is read from the record, so the planted 17 must come
  // back.
  f.net->iterations = 17;
  int it = 0, feasible = 0;
  EXPECT_EQ(ZLVgetcallbackinfo(f.env, f.net, ZLV_CB_NETWORK, ZLV_CB_INFO_PRIMAL_OBJ, &obj), 0);
  EXPECT_EQ(obj, expected);
  EXPECT_EQ(ZLVgetcallbackinfo(f.env, f.net, ZLV_CB_NETWORK, ZLV_CB_INFO_ITCOUNT, &it), 0);
  EXPECT_EQ(it, 17);
  EXPECT_EQ(ZLVgetcallbackinfo(f.env, f.net, ZLV_CB_NETWORK, ZLV_CB_INFO_PRIMAL_FEAS, &feasible),
            0);
  EXPECT_EQ(feasible, 1);
}

}  // namespace
