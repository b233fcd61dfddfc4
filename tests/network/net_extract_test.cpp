// Networks found in LPs: which rows the three extraction levels accept, the
// maps, the extra node and slack arcs, the equivalence of the network with
// the LP, ZLVnetopt with its basis handed to the LP, and LPs made from
// networks (ZLVcopynettolp, ZLVembwrite).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net_fixture.h"
#include "problem/problem.h"
#include "transport_lp.h"

namespace {

// Turns a small transportation LP into a network and back, and checks that both sides agree. A
// test edits the coefficients, bounds or senses in t, calls load() to put them into lp, may set an
// extraction level, then extracts into the net inherited from NetFixture and compares maps,
// messages and optimal values. Edits to t after load() do not reach lp, so the order matters.
// Other tests start from the four-node diamond network and copy it into lp. The LP is freed in
// this destructor, which runs before the base classes' destructors, so the environment is still
// there for it.
struct LpNetFixture : NetFixture {
  ZLVlp lp = nullptr;
  MessageCollector results;
  TransportLp t;

  LpNetFixture() {
    int st = 0;
    lp = ZLVcreateprob(env, &st, "transport");
    results.listen(env, MessageCollector::kResults);
  }
  ~LpNetFixture() { ZLVfreeprob(env, &lp); }

  // GoogleTest's ASSERT macros return from the enclosing function, which therefore has to be void.
  // A failure here ends only this helper, and the calling test goes on.
  void load() { ASSERT_EQ(t.load(env, lp), 0); }
  void level(int value) { ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_NET_EXTRACT, value), 0); }
  // Extracts into net; the maps hold one entry per arc and node.
  int extract(std::vector<int> *arcmap, std::vector<int> *nodemap) {
    // The 64 entries must cover the arcs and nodes of whatever is extracted, as the call is given
    // no array length. An entry that stays unwritten shows up as -99, which is no row, column or
    // slack code.
    arcmap->assign(64, -99);
    nodemap->assign(64, -99);
    const int st = ZLVNETextract(env, net, lp, arcmap->data(), nodemap->data());
    // The maps are cut to the network's own counts. If nothing was extracted, these are the counts
    // of the network that was there before.
    arcmap->resize(static_cast<size_t>(ZLVNETgetnumarcs(env, net)));
    nodemap->resize(static_cast<size_t>(ZLVNETgetnumnodes(env, net)));
    return st;
  }
  // Uses EXPECT because it returns a value. A failed solve is reported, and the caller still gets
  // a number, 0 if none could be read.
  double network_optimum() {
    EXPECT_EQ(ZLVNETprimopt(env, net), 0);
    EXPECT_EQ(ZLVNETgetstat(env, net), ZLV_STAT_OPTIMAL);
    double obj = 0;
    EXPECT_EQ(ZLVNETgetobjval(env, net, &obj), 0);
    return obj;
  }
};

// An empty change leaves the transportation LP as it is. The position in nodemap is the node's
// index.
struct LevelCase {
  const char *what;
  int level;
  std::function<void(TransportLp &)> change;
  std::vector<int> nodemap;  // LP row of each node, -3 the extra node
};

void negate_demand(TransportLp &t) { t.scale_row(4, -1.0); }
void coefficient_two(TransportLp &t) { t.val[0] = 2.0; }  // column 0 in supply row 0

// A row that is left out takes no column with it: a column that loses one end there gets the extra
// node instead, which comes first in the map. With coefficient 2 at level 2, row 0 goes and the
// map reads -3, 1, 2, 3, 4.
TEST(NetExtract, LevelsAcceptRowsAsTheyStandReflectedOrScaled) {
  const std::vector<int> whole{0, 1, 2, 3, 4};
  const std::vector<int> without4{-3, 0, 1, 2, 3};
  const std::vector<int> without0{-3, 1, 2, 3, 4};
  const LevelCase cases[] = {
      {"transportation at level 1", 1, {}, whole},
      {"negated demand row rejected at level 1", 1, negate_demand, without4},
      {"negated demand row reflected at level 2", 2, negate_demand, whole},
      {"coefficient 2 rejected at level 1", 1, coefficient_two, without0},
      {"coefficient 2 rejected at level 2", 2, coefficient_two, without0},
      // Scaling accepts row 0, after which no factor of row 1 fits.
      {"coefficient 2 scaled at level 3", 3, coefficient_two, {-3, 0, 2, 3, 4}},
  };
  for (const LevelCase &c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case keeps the level and the collected messages from carrying over.
    LpNetFixture f;
    // Calling an empty std::function throws, hence the test.
    if (c.change) c.change(f.t);
    f.load();
    f.level(c.level);
    std::vector<int> arcmap, nodemap;
    ASSERT_EQ(f.extract(&arcmap, &nodemap), 0);
    EXPECT_EQ(nodemap, c.nodemap);
    EXPECT_EQ(arcmap, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The count includes the extra node, so the cases here all report 5 nodes; only the node map
    // tells which row is missing.
    EXPECT_EQ(f.results.text, "Extracted network with " + std::to_string(c.nodemap.size()) +
                                  " nodes and 6 arcs.\n");
    // A network of every row is the LP itself: same optimum.
    if (c.nodemap == whole) {
      EXPECT_NEAR(f.network_optimum(), solve_to_optimum(f.env, f.lp), 1e-9);
    }
  }
}

TEST(NetExtract, ScaledColumnBecomesUnitArcWithScaledBounds) {
  LpNetFixture f;
  f.t.val[0] = 2.0;  // column 0: 2 in row 0, -2 in row 2
  f.t.val[1] = -2.0;
  f.t.ub[0] = 3.0;
  f.load();
  f.level(3);
  std::vector<int> arcmap, nodemap;
  ASSERT_EQ(f.extract(&arcmap, &nodemap), 0);
  EXPECT_EQ(nodemap, (std::vector<int>{0, 1, 2, 3, 4}));
  // The arc carries the column times its factor o: bound divided, cost
  // multiplied by o (o = 2 with the factors of the rows left at 1).
  double ub = 0, cost = 0;
  ASSERT_EQ(ZLVNETgetub(f.env, f.net, &ub, 0, 0), 0);
  ASSERT_EQ(ZLVNETgetobj(f.env, f.net, &cost, 0, 0), 0);
  // The factor cancels in the product: (3 / o) * (2 * o) = 6 for any nonzero o. The check thus
  // holds whichever factor the extraction picks.
  EXPECT_NEAR(ub * cost, 3.0 * 2.0, 1e-12);
  EXPECT_NEAR(f.network_optimum(), solve_to_optimum(f.env, f.lp), 1e-9);
}

TEST(NetExtract, InequalityRowAddsExtraNodeAndSlackArc) {
  LpNetFixture f;
  f.t.sense[0] = 'L';
  f.t.rhs[0] = 9;  // room left in supply 0: the slack carries it
  f.t.rhs[1] = 3;
  f.load();
  std::vector<int> arcmap, nodemap;
  ASSERT_EQ(f.extract(&arcmap, &nodemap), 0);
  EXPECT_EQ(nodemap, (std::vector<int>{-3, 0, 1, 2, 3, 4}));
  // A slack arc maps to -1 - row, so row 0 gives -1 and cannot be confused with column 0.
  EXPECT_EQ(arcmap, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
  EXPECT_EQ(f.results.text, "Extracted network with 6 nodes and 7 arcs, including slacks.\n");
  EXPECT_NEAR(f.network_optimum(), solve_to_optimum(f.env, f.lp), 1e-9);
}

TEST(NetExtract, ColumnInThreeRowsJoinsTheFirstTwoOnly) {
  LpNetFixture f;
  f.load();
  const int beg = 0, ind = 0;
  const double val = 1.0, rhs = 10.0;
  const char sense = 'L';
  ASSERT_EQ(ZLVaddrows(f.env, f.lp, 0, 1, 1, &rhs, &sense, &beg, &ind, &val, nullptr, nullptr), 0);
  f.level(1);
  std::vector<int> arcmap, nodemap;
  ASSERT_EQ(f.extract(&arcmap, &nodemap), 0);
  // The added row has index 5 and is missing from the map: column 0 already has its two ends in
  // rows 0 and 2, and an arc has no third.
  EXPECT_EQ(nodemap, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(NetExtract, LpWithoutNetworkRowsLeavesNetworkAsItWas) {
  LpNetFixture f;
  f.load_diamond();
  const double obj[] = {1, 1}, rhs[] = {1, 1}, lb[] = {0, 0}, ub[] = {1, 1};
  const char sense[] = {'L', 'L'};
  // Both columns are empty, but C++ has no arrays of length zero, so ind and val hold one unused
  // entry.
  const int beg[] = {0, 0}, cnt[] = {0, 0}, ind[] = {0};
  const double val[] = {0};
  ASSERT_EQ(ZLVcopylp(f.env, f.lp, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
            0);
  std::vector<int> arcmap, nodemap;
  // Status 0 does not mean that a network was found. The diamond's 4 nodes and 5 arcs are still in
  // net afterwards.
  ASSERT_EQ(f.extract(&arcmap, &nodemap), 0);
  EXPECT_EQ(ZLVNETgetnumnodes(f.env, f.net), 4);
  EXPECT_EQ(ZLVNETgetnumarcs(f.env, f.net), 5);
  EXPECT_EQ(ZLVNETextract(f.env, f.net, nullptr, nullptr, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVNETextract(f.env, nullptr, f.lp, nullptr, nullptr), ZLV_ERR_NO_PROBLEM);
}

TEST(NetExtract, NamesAndRangeRowsGoWithTheNetwork) {
  LpNetFixture f;
  f.t.sense[4] = 'R';  // demand 5 .. 7 on row 4, taken by its range column
  f.t.rng = {0, 0, 0, 0, -2};
  f.t.rhs[1] = 9;
  f.load();
  const int row = 4;
  // The name calls take char pointers that are not const, so the names are put in writable arrays
  // rather than passed as literals.
  char r4[] = "d3", c0[] = "x00";
  char *rname[] = {r4};
  char *cname[] = {c0};
  ASSERT_EQ(ZLVchgrowname(f.env, f.lp, 1, &row, rname), 0);
  const int col = 0;
  ASSERT_EQ(ZLVchgcolname(f.env, f.lp, 1, &col, cname), 0);
  std::vector<int> arcmap, nodemap;
  ASSERT_EQ(f.extract(&arcmap, &nodemap), 0);
  // The range column's arc maps to its row's slack.
  EXPECT_EQ(arcmap.back(), -1 - 4);
  int index = -1;
  EXPECT_EQ(ZLVNETgetnodeindex(f.env, f.net, "d3", &index), 0);
  EXPECT_EQ(nodemap[index], 4);
  EXPECT_EQ(ZLVNETgetarcindex(f.env, f.net, "x00", &index), 0);
  EXPECT_EQ(index, 0);
  // The leading blank is part of the extra node's name and is needed to find it.
  EXPECT_EQ(ZLVNETgetnodeindex(f.env, f.net, " dummy", &index), 0);
  EXPECT_EQ(nodemap[index], -3);
  EXPECT_NEAR(f.network_optimum(), solve_to_optimum(f.env, f.lp), 1e-9);
}

TEST(NetExtract, LpBasisBecomesNetworkStart) {
  LpNetFixture f;
  f.load();
  // The LP must be solved before the extraction, which takes over the basis it finds there.
  solve_to_optimum(f.env, f.lp);
  std::vector<int> arcmap, nodemap;
  ASSERT_EQ(f.extract(&arcmap, &nodemap), 0);
  f.network_optimum();
  // network_optimum() has already checked for an optimal status, so a count of 0 cannot come from
  // a solve that stopped early.
  EXPECT_EQ(ZLVNETgetitcnt(f.env, f.net), 0) << "the optimal LP basis starts the network";
}

TEST(NetOpt, HandsOptimalBasisToLp) {
  LpNetFixture f;
  f.load();
  int netstat = -1;
  ASSERT_EQ(ZLVnetopt(f.env, f.lp, &netstat), 0);
  EXPECT_EQ(netstat, ZLV_STAT_OPTIMAL);
  EXPECT_NE(f.results.text.find("Network - Optimal:  Objective = "), std::string::npos);
  EXPECT_NE(f.results.text.find("Network time = "), std::string::npos);
  // With presolve on, the LP could be reduced without the basis, and the iteration count of 0
  // below would say little about the handover.
  EXPECT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PRESOLVE, 0), 0);
  EXPECT_NEAR(solve_to_optimum(f.env, f.lp), 40.0, 1e-9);
  EXPECT_EQ(ZLVgetitcnt(f.env, f.lp), 0);
  // The pricing choice "automatic" is put back.
  int pricing = -1;
  EXPECT_EQ(ZLVgetintparam(f.env, ZLV_PARAM_NET_PRICING, &pricing), 0);
  EXPECT_EQ(pricing, 0);
}

TEST(NetOpt, LpWithoutNetworkRowsGivesStatusZero) {
  LpNetFixture f;
  // Every coefficient now has size 2, which level 1 accepts in no row.
  for (double &v : f.t.val) v *= 2.0;
  f.load();
  f.level(1);
  int netstat = -1;
  EXPECT_EQ(ZLVnetopt(f.env, f.lp, &netstat), 0);
  // The call succeeds, yet netstat changes from -1 to 0; a caller has to look at both to know
  // whether a network was solved.
  EXPECT_EQ(netstat, 0);
  EXPECT_EQ(f.results.text, "");
  EXPECT_EQ(ZLVnetopt(f.env, nullptr, &netstat), ZLV_ERR_NO_PROBLEM);
  // Six 'I' types, one for each column, turn the LP into a MIP. This comes last because ZLVnetopt
  // refuses the problem from here on.
  EXPECT_EQ(ZLVcopyctype(f.env, f.lp, std::string(6, 'I').c_str()), 0);
  EXPECT_EQ(ZLVnetopt(f.env, f.lp, &netstat), ZLV_ERR_NOT_FOR_MIP);
}

TEST(CopyNetToLp, SolvedNetworkGivesLpWithItsBasis) {
  LpNetFixture f;
  f.load_diamond();
  ASSERT_EQ(ZLVNETprimopt(f.env, f.net), 0);
  double netobj = 0;
  // The optimum is 20: two units go 0->1->2 at cost 2 each, as arc 1->2 holds no more, two go 0->2
  // at 4 each, and all four pay 2 on 2->3, so 4 + 8 + 8.
  ASSERT_EQ(ZLVNETgetobjval(f.env, f.net, &netobj), 0);
  ASSERT_EQ(ZLVcopynettolp(f.env, f.lp, f.net), 0);
  EXPECT_EQ(ZLVgetnumcols(f.env, f.lp), 5);
  EXPECT_EQ(ZLVgetnumrows(f.env, f.lp), 4);
  std::vector<int> astat(5), nstat(4), cstat(5), rstat(4);
  ASSERT_EQ(ZLVNETgetbase(f.env, f.net, astat.data(), nstat.data()), 0);
  ASSERT_EQ(ZLVgetbase(f.env, f.lp, cstat.data(), rstat.data()), 0);
  // For arcs only basic (1) against nonbasic is compared, while the node statuses below must match
  // the row statuses exactly.
  for (int a = 0; a < 5; ++a) EXPECT_EQ(cstat[a] == 1, astat[a] == 1) << "arc " << a;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rstat[i], nstat[i]) << "node " << i;
  EXPECT_NEAR(solve_to_optimum(f.env, f.lp), netobj, 1e-9);
}

TEST(CopyNetToLp, RefusesDerivedProblemTypes) {
  LpNetFixture f;
  f.load_diamond();
  for (int type : {ZLV_PROB_RELAXED_MIP, ZLV_PROB_FIXED_MIP, ZLV_PROB_ZEROED_QP}) {
    f.lp->probtype = type;
    EXPECT_EQ(ZLVcopynettolp(f.env, f.lp, f.net), ZLV_ERR_NOT_SINGLE_PROBLEM) << type;
  }
  // Back to a plain LP, so that the null network is all there is to refuse.
  f.lp->probtype = ZLV_PROB_LP;
  EXPECT_EQ(ZLVcopynettolp(f.env, f.lp, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVchgprobtype(f.env, f.lp, ZLV_PROB_MIP), 0);
  EXPECT_EQ(ZLVcopynettolp(f.env, f.lp, f.net), 0) << "a MIP is accepted";
}

TEST(EmbWrite, WritesEmbeddedNetworkAsMpsThatSolvesToTheLpOptimum) {
  LpNetFixture f;
  InTestDir here;
  f.t.sense[0] = 'L';
  f.t.rhs[0] = 9;
  f.load();
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVembwrite(f.env, f.lp, "embedded.mps"), 0);
  // The optimum is taken now because reading the file replaces the problem in lp.
  const double lpobj = solve_to_optimum(f.env, f.lp);
  ASSERT_EQ(ZLVreadcopyprob(f.env, f.lp, "embedded.mps", nullptr), 0);
  // Five rows and the extra node give 6 rows; six columns and the slack of row 0 give 7 columns.
  EXPECT_EQ(ZLVgetnumrows(f.env, f.lp), 6);
  EXPECT_EQ(ZLVgetnumcols(f.env, f.lp), 7);
  EXPECT_NEAR(solve_to_optimum(f.env, f.lp), lpobj, 1e-9);
}

}  // namespace
