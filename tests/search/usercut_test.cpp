// User cuts and lazy constraints as a user meets them: adding, reading and
// freeing the sets, and their effect on a search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

using UserCutTest = MipFixture;

// Two calls of two rows give one set whose begins continue; an empty call
// makes no set; refused calls add nothing.
TEST_F(UserCutTest, AddingRows) {
  load(fractional_knapsack(), "BB");
  MessageCollector errors;
  errors.listen(env(), MessageCollector::kError);
  const double rhs[] = {1, 2};
  const char sense[] = "LG";
  const int beg[] = {0, 1};
  const int ind[] = {0, 0, 1};
  const double val[] = {1, 1, 1};
  int rows = -1;
  ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 0, 0, rhs, sense, beg, ind, val), 0);
  ASSERT_EQ(ZLVEgetlazyconstraints(env(), lp, &rows, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr),
            0);
  EXPECT_EQ(rows, 0);
  for (int call = 0; call < 2; ++call)
    ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 2, 3, rhs, sense, beg, ind, val), 0);
  int nz = 0, *b = nullptr, *ix = nullptr;
  double *r = nullptr, *v = nullptr;
  char *s = nullptr;
  ASSERT_EQ(ZLVEgetlazyconstraints(env(), lp, &rows, &nz, &r, &s, &b, &ix, &v), 0);
  ASSERT_EQ(rows, 4);
  EXPECT_EQ(nz, 6);
  EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(std::string(s, 4), "LGLG");
  EXPECT_EQ(ix[5], 1);

  const int empty_beg[] = {0, 1};  // the second row has no coefficient
  const int bad_ind[] = {0, 7};
  const char ranged[] = "LR";
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0), 0);
  EXPECT_EQ(ZLVaddusercuts(env(), lp, 2, 1, rhs, sense, empty_beg, ind, val),
            ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVaddusercuts(env(), lp, 2, 2, rhs, sense, beg, bad_ind, val),
            ZLV_ERR_COL_INDEX_RANGE);
  EXPECT_EQ(ZLVaddusercuts(env(), lp, -1, 2, rhs, sense, beg, ind, val), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVaddusercuts(env(), lp, 2, 2, rhs, sense, nullptr, ind, val),
            ZLV_ERR_NULL_POINTER);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1), 0);
  EXPECT_EQ(ZLVaddusercuts(env(), lp, 2, 2, rhs, ranged, beg, ind, val), ZLV_ERR_ILLEGAL_SENSE);
  EXPECT_NE(errors.text.find("Illegal sense entry 1"), std::string::npos) << errors.text;
  ASSERT_EQ(ZLVEgetusercuts(env(), lp, &rows, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
            0);
  EXPECT_EQ(rows, 0);
  ASSERT_EQ(ZLVfreelazyconstraints(env(), lp), 0);
  ASSERT_EQ(ZLVEgetlazyconstraints(env(), lp, &rows, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr),
            0);
  EXPECT_EQ(rows, 0);
}

// Both sets survive a model file written and read again.
TEST_F(UserCutTest, SetsSurviveModelFiles) {
  load(fractional_knapsack(), "BB");
  const double rhs[] = {1, 2};
  const char sense[] = "LG";
  const int beg[] = {0, 1}, ind[] = {0, 0, 1};
  const double val[] = {1, 1, 1};
  ASSERT_EQ(ZLVaddusercuts(env(), lp, 2, 3, rhs, sense, beg, ind, val), 0);
  ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 1, rhs, sense, beg, ind, val), 0);
  for (const char *name : {"cuts.sav", "cuts.lp"}) {
    SCOPED_TRACE(name);
    const std::string path = test_tmp_dir() + "/" + name;
    ASSERT_EQ(ZLVwriteprob(env(), lp, path.c_str(), nullptr), 0);
    int st = 0;
    ZLVlp back = ZLVcreateprob(env(), &st, "back");
    ASSERT_EQ(ZLVreadcopyprob(env(), back, path.c_str(), nullptr), 0);
    int rows = 0, nz = 0, *b = nullptr, *ix = nullptr;
    double *r = nullptr, *v = nullptr;
    char *s = nullptr;
    ASSERT_EQ(ZLVEgetusercuts(env(), back, &rows, &nz, &r, &s, &b, &ix, &v), 0);
    ASSERT_EQ(rows, 2);
    EXPECT_EQ(nz, 3);
    EXPECT_EQ(std::string(s, 2), "LG");
    EXPECT_EQ(r[1], 2);
    ASSERT_EQ(ZLVEgetlazyconstraints(env(), back, &rows, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr),
              0);
    EXPECT_EQ(rows, 1);
    ZLVfreeprob(env(), &back);
  }
}

// max x0 + x1 over binaries with x0 + x1 >= lower, and the lazy constraint
// x0 + x1 <= 1.
DenseLp at_least(double lower) {
  DenseLp p;
  p.objsen = -1;
  p.obj = {1, 1};
  p.rows = {{1, 1}};
  p.rhs = {lower};
  p.sense.assign(1, 'G');
  p.lb = {0, 0};
  p.ub = {1, 1};
  return p;
}

TEST_F(UserCutTest, LazyConstraintsBindTheIncumbent) {
  struct Case {
    const char *what;
    double lower;
    int status;
  } cases[] = {
      {"the lazy row cuts off the LP optimum", 0, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION},
      {"every feasible point violates it", 2, ZLV_STAT_INTEGER_INFEASIBLE},
  };
  const double rhs[] = {1};
  const char sense[] = "L";
  const int beg[] = {0}, ind[] = {0, 1};
  const double val[] = {1, 1};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load(at_least(c.lower), "BB");
    results.text.clear();
    ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, rhs, sense, beg, ind, val), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), c.status);
    EXPECT_NE(results.text.find("Model contains 1 lazy constraints\n"), std::string::npos);
    if (c.status != ZLV_STAT_INTEGER_OPTIMAL_SOLUTION) continue;
    double x[2] = {0, 0};
    ASSERT_EQ(ZLVgetmipx(env(), lp, x, 0, 1), 0);
    EXPECT_LE(x[0] + x[1], 1 + 1e-9);
    EXPECT_NEAR(x[0] + x[1], 1, 1e-9);
  }
}

// Lazy rows with fractional data that the LP optimum, the MIP start and
// every heuristic's point break by little more than the feasibility
// tolerance: max x0 + x1 + x2 over binaries, x0 + x1 + x2 <= 2 - v (also
// as its 'G' mirror).  No integer point with two ones may pass.
TEST_F(UserCutTest, LazyRowsBrokenByLittleStillBind) {
  const DenseLp p = dense_model_sensed(-1, {1, 1, 1.01}, {0, 0, 0}, {1, 1, 1}, {{1, 1, 0}},
                                       "L", {5});
  const int beg[] = {0}, ind[] = {0, 1, 2};
  for (const double v : {5e-3, 5e-5})
    for (const bool defaults : {false, true})
      for (const char sense : {'L', 'G'}) {
        SCOPED_TRACE(testing::Message() << "by " << v << (defaults ? " at the defaults" : "")
                                        << " as " << sense);
        ASSERT_EQ(ZLVsetdefaults(env()), 0);
        if (!defaults) early_road(env());
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, 1), 0);
        load(p, "BBB");
        const double sign = sense == 'L' ? 1 : -1;
        const double rhs = sign * (2 - v), val[] = {sign, sign, sign};
        ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 3, &rhs, &sense, beg, ind, val), 0);
        const double one[] = {1, 1, 1};
        ASSERT_EQ(ZLVcopymipstart(env(), lp, 3, ind, one), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);  // lazy rows forbid the dual
        ASSERT_EQ(ZLVmipopt(env(), lp), 0);
        ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
        double z = 0;
        ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
        EXPECT_NEAR(z, 1.01, 1e-9);
      }
}

// A MIP start that breaks a lazy constraint does not become the incumbent.
TEST_F(UserCutTest, StartBreakingALazyRowIsNotTaken) {
  load(at_least(0), "BB");
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, 1), 0);
  const double rhs[] = {1}, val[] = {1, 1}, one[] = {1, 1};
  const char sense[] = "L";
  const int beg[] = {0}, ind[] = {0, 1};
  ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, rhs, sense, beg, ind, val), 0);
  ASSERT_EQ(ZLVcopymipstart(env(), lp, 2, ind, one), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(results.text.find("MIP start values provide initial solution."), std::string::npos);
  double x[2] = {0, 0};
  ASSERT_EQ(ZLVgetmipx(env(), lp, x, 0, 1), 0);
  EXPECT_NEAR(x[0] + x[1], 1, 1e-9);
}

// A valid user cut changes nothing of the optimum and is announced.
TEST_F(UserCutTest, UserCutsKeepTheOptimum) {
  load(fractional_knapsack(), "BB");
  const double rhs[] = {1};
  const char sense[] = "L";
  const int beg[] = {0}, ind[] = {0, 1};
  const double val[] = {1, 1};
  ASSERT_EQ(ZLVaddusercuts(env(), lp, 1, 2, rhs, sense, beg, ind, val), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, 1, 1e-9);
  EXPECT_NE(results.text.find("Model contains 1 user cuts\n"), std::string::npos);
}

// With slack rows turned lazy, a row with slack at the root leaves the node
// LP as an empty row and still binds; a ranged row stays.
TEST_F(UserCutTest, SlackRowsBecomeLazy) {
  DenseLp p = fractional_knapsack();
  p.rows = {{2, 2}, {1, 2}, {1, 1}};
  p.rhs = {3, 10, -5};
  p.sense = "LLR";
  p.rngval = {0, 0, 10};
  load(p, "BB");
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LAZY_SLACK_ROWS, 1), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, 1, 1e-9);
  // The search works on the ranged row as an equality with its range column
  // as an entry: 7 entries, 2 of them in the lazy row.
  EXPECT_NE(results.text.find("Lazy constraints: 1 of 3 (NZ in A from 7 to 5)\n"),
            std::string::npos)
      << results.text;
}

// min x0 + 4 x1 with x0 in [0, 3.7], x1 binary fixed at 1, one empty row
// 0 <= 0, and the lazy constraint 3 x1 = -3 (x0 too fixed at 0 in the
// second model):
// presolve removes x1 (or every column), and the lazy row, over fixed
// columns only, is an empty row that no point meets.  Integer infeasible
// (or presolve's infeasible verdict), with presolve on and off.
TEST_F(UserCutTest, LazyRowOverColumnsPresolveFixedStillBinds) {
  const double rhs = -3, val = 3;
  const char sense = 'E';
  const int beg = 0, ind = 1;
  for (const double x0_up : {3.7, 0.0})
    for (const int presolve : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "x0 up to " << x0_up << ", presolve " << presolve);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
      load(dense_model_sensed(1, {1, 4}, {0, 1}, {x0_up, 1}, {{0, 0}}, "L", {0}), "CB");
      ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 1, &rhs, &sense, &beg, &ind, &val), 0);
      const int r = ZLVmipopt(env(), lp);
      if (r == ZLV_ERR_PRESOLVE_INFEASIBLE) {
        EXPECT_EQ(presolve, 1);
        EXPECT_EQ(ZLVgetstat(env(), lp), 0);
        continue;
      }
      ASSERT_EQ(r, 0);
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
    }
}

// min x0 + 5 x1 + 3 x2 - 2 x3 (x1 continuous, the others binary) with
// -2 x0 - 2 x2 <= -1.55 and the lazy constraints 2 <= -2 x0 + 2 x1 + 2 x2
// + 3 x3 <= 4.  The model's rows alone would leave x1 at 0 and the
// objective on a grid of 1; the lazy rows make x1 = 0.5 at the optimum
// 1.5 at (1, 0.5, 0, 1), which no grid argument may cut off.
TEST_F(UserCutTest, LazyRowsKeepContinuousColumnsOffTheGrid) {
  const DenseLp p = dense_model_sensed(1, {1, 5, 3, -2}, {0, 0, 0, 0}, {1, ZLV_INFBOUND, 1, 1},
                                       {{-2, 0, -2, 0}}, "L", {-1.55});
  const double rhs[] = {2, 4}, val[] = {-2, 2, 2, 3, -2, 2, 2, 3};
  const char sense[] = "GL";
  const int beg[] = {0, 4}, ind[] = {0, 1, 2, 3, 0, 1, 2, 3};
  for (const bool defaults : {false, true})
    for (const int presolve : {1, 0}) {
      SCOPED_TRACE(testing::Message() << (defaults ? "defaults" : "early road") << ", presolve "
                                      << presolve);
      ASSERT_EQ(ZLVsetdefaults(env()), 0);
      if (!defaults) early_road(env());
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
      load(p, "BCBB");
      ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 2, 8, rhs, sense, beg, ind, val), 0);
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
      double z = 0, x[4] = {};
      ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
      ASSERT_EQ(ZLVgetmipx(env(), lp, x, 0, 3), 0);
      EXPECT_NEAR(z, 1.5, 1e-9);
      EXPECT_NEAR(x[1], 0.5, 1e-9);
    }
}

// max 10 a + 13 b + 7 c + 8 d with 4 a + 6 b + 3 c + 5 d <= 10 over
// binaries: 23 at (1, 1, 0, 0), 20 under a + b <= 1.
DenseLp knapsack4() {
  return dense_model_sensed(-1, {10, 13, 7, 8}, {0, 0, 0, 0}, {1, 1, 1, 1}, {{4, 6, 3, 5}}, "L",
                            {10});
}

double mip_value(ZLVenv env, ZLVlp lp) {
  EXPECT_EQ(ZLVmipopt(env, lp), 0);
  EXPECT_EQ(ZLVgetstat(env, lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double z = 0;
  EXPECT_EQ(ZLVgetmipobjval(env, lp, &z), 0);
  return z;
}

// Sets freed or added after a search: the next search sees the sets as
// they are now, nothing of those it searched with (its stored state, the
// presolved problem, the cut pool), also after a search stopped at the node
// limit, whose tree a later call would otherwise resume.
TEST_F(UserCutTest, SetsChangedAfterASearchAreTheSetsOfTheNext) {
  const double rhs = 1, val[] = {1, 1};
  const char sense = 'L';
  const int beg = 0, ind[] = {0, 1};
  for (const bool defaults : {false, true})
    for (const int presolve : {1, 0})
      for (const int nodes : {2100000000, 0}) {
        SCOPED_TRACE(testing::Message() << (defaults ? "defaults" : "early road") << ", presolve "
                                        << presolve << ", node limit " << nodes);
        ASSERT_EQ(ZLVsetdefaults(env()), 0);
        if (!defaults) early_road(env());
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
        load(knapsack4(), "BBBB");
        ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, &rhs, &sense, &beg, ind, val), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, nodes), 0);
        ASSERT_EQ(ZLVmipopt(env(), lp), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2100000000), 0);
        if (nodes > 0) {
          EXPECT_NEAR(mip_value(env(), lp), 20, 1e-9);
        }
        ASSERT_EQ(ZLVfreelazyconstraints(env(), lp), 0);
        EXPECT_NEAR(mip_value(env(), lp), 23, 1e-9);
        ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, &rhs, &sense, &beg, ind, val), 0);
        EXPECT_NEAR(mip_value(env(), lp), 20, 1e-9);
        ASSERT_EQ(ZLVfreelazyconstraints(env(), lp), 0);
        // A "cut" that is no cut: the search may use it while it is there.
        ASSERT_EQ(ZLVaddusercuts(env(), lp, 1, 2, &rhs, &sense, &beg, ind, val), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, nodes), 0);
        ASSERT_EQ(ZLVmipopt(env(), lp), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2100000000), 0);
        ASSERT_EQ(ZLVfreeusercuts(env(), lp), 0);
        EXPECT_NEAR(mip_value(env(), lp), 23, 1e-9);
      }
}

// A tree file holds no store of lazy constraints and no cut pool: a search
// read back into a copy of the model finds the copy's own and is bound by
// them, also where the relaxation is unbounded without them (max 2 x0 +
// 3 x1 + y, 2 x0 + 2 x1 <= 3 over binaries, y >= 0 only in the lazy row
// x0 + y <= 2.5: 5.5 at (0, 1, 2.5)).
TEST_F(UserCutTest, LazyRowsBindASearchResumedFromATreeFile) {
  const std::string file = test_tmp_dir() + "/lazy.tre";
  const struct {
    const char *what;
    DenseLp model;
    const char *ctype;
    double rhs;
    std::vector<int> ind;
    double optimum;
  } cases[] = {
      {"knapsack", knapsack4(), "BBBB", 1, {0, 1}, 20},
      {"unbounded without the lazy row",
       dense_model_sensed(-1, {2, 3, 1}, {0, 0, 0}, {1, 1, ZLV_INFBOUND}, {{2, 2, 0}}, "L", {3}),
       "BBC", 2.5, {0, 2}, 5.5},
  };
  const double val[] = {1, 1};
  const char sense = 'L';
  const int beg = 0;
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
  int searches = 0, resumed = 0;
  for (const auto &c : cases)
    for (const int presolve : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.what << ", presolve " << presolve);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      load(c.model, c.ctype);
      ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, &c.rhs, &sense, &beg, c.ind.data(), val), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 1), 0);
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      ++searches;
      // Presolve's probing may settle the small model at its first node.
      if (presolve && ZLVgetstat(env(), lp) == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION) continue;
      ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
      ++resumed;
      ASSERT_EQ(ZLVtreewrite(env(), lp, file.c_str()), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2100000000), 0);
      load(c.model, c.ctype);
      ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, &c.rhs, &sense, &beg, c.ind.data(), val), 0);
      ASSERT_EQ(ZLVreadcopytree(env(), lp, file.c_str()), 0);
      EXPECT_NEAR(mip_value(env(), lp), c.optimum, 1e-9);
    }
  std::remove(file.c_str());
  EXPECT_GT(resumed, searches / 2);
}

// A cut callback that counts its rounds and adds the row it holds at each
// (none without indices; with tighten, x1 <= 1e6 - round, a new row every
// round).  Past kRoundCap rounds it stops the search: a separation loop
// that never ends shows as an aborted search instead of a hang.
struct CutFeeder {
  int rounds = 0;
  bool tighten = false;
  char sense = 'L';
  double rhs = 0;
  std::vector<int> ind;
  std::vector<double> val;
};

constexpr int kRoundCap = 20000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

int feed_cut(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *useraction) {
  auto *f = static_cast<CutFeeder *>(handle);
  *useraction = ++f->rounds > kRoundCap ? 1 : 0;
  if (*useraction || f->ind.empty()) return 0;
  const double rhs = f->tighten ? 1e6 - f->rounds : f->rhs;
  return ZLVcutcallbackadd(env, cbdata, wherefrom, static_cast<int>(f->ind.size()), rhs,
                           f->sense, f->ind.data(), f->val.data());
}

// max 0.5 x0 (+ x1 when unbounded) over a binary x0 and x1 >= 0 with
// 0.5 x1 >= 2: 0.5 at (1, 4), or no bound at all.
DenseLp binary_and_floor(bool unbounded) {
  return dense_model_sensed(-1, {0.5, unbounded ? 1.0 : 0.0}, {0, 0}, {1, ZLV_INFBOUND},
                            {{0, 0.5}}, "G", {2});
}

// Rows that hold a NaN or an infinite value, from the user cuts or from
// the cut callback at every round, with the data check off: the
// separation at an integral node ends (such a row is violated by no
// number, and a row is the same cut as its copy whatever its values).
TEST_F(UserCutTest, RowsWithoutANumberEndTheSeparation) {
  const struct {
    const char *what;
    bool from_callback;
    double rhs;
    std::vector<double> val;
    double optimum;  // NaN: any verdict that ends the search
  } cases[] = {
      {"user cut -1e20 x0 - x1 <= NaN", false, kNaN, {-1e20, -1}, 0.5},
      {"user cut x0 + x1 <= NaN", false, kNaN, {1, 1}, 0.5},
      {"callback row x0 + x1 <= NaN", true, kNaN, {1, 1}, kNaN},
      {"callback row NaN x0 + x1 <= 0", true, 0, {kNaN, 1}, kNaN},
      // An infinite entry makes no valid cut: whether the node LP's solve
      // takes it in (optimum 0) or stops at its non-number (the model's
      // optimum 0.5), the search must end.
      {"callback row inf x0 + x1 <= 10", true, 10, {kInf, 1}, kNaN},
  };
  const int beg = 0, ind[] = {0, 1};
  const char sense = 'L';
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    load(binary_and_floor(false), "BC");
    CutFeeder feeder;
    if (c.from_callback) feeder = CutFeeder{0, false, sense, c.rhs, {0, 1}, c.val};
    ASSERT_EQ(ZLVsetcutcallbackfunc(env(), feed_cut, &feeder), 0);
    if (!c.from_callback) {
      ASSERT_EQ(ZLVaddusercuts(env(), lp, 1, 2, &c.rhs, &sense, &beg, ind, c.val.data()), 0);
    }
    ZLVmipopt(env(), lp);
    EXPECT_LT(feeder.rounds, 10);
    const int stat = ZLVgetstat(env(), lp);
    EXPECT_NE(stat, ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION);
    EXPECT_NE(stat, ZLV_STAT_ABORTED_INTEGER_FEASIBLE);
    if (std::isnan(c.optimum)) continue;
    ASSERT_EQ(stat, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, c.optimum, 1e-9);
  }
}

// Along an unbounded root direction, a callback that adds the same row at
// every round (a row the node LP holds from the first round on) ends the
// loop with the LP as it is, whatever solves the node LPs; the search
// ends as it does without the callback.
TEST_F(UserCutTest, RayLoopEndsWhenNoRowIsNew) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  load(binary_and_floor(true), "BC");
  const int plain = ZLVmipopt(env(), lp), plain_stat = ZLVgetstat(env(), lp);
  for (int algorithm = 1; algorithm <= 6; ++algorithm) {
    SCOPED_TRACE(testing::Message() << "node algorithm " << algorithm);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_SUB_ALGORITHM, algorithm), 0);
    load(binary_and_floor(true), "BC");
    CutFeeder feeder{0, false, 'L', 1, {0}, {1}};
    ASSERT_EQ(ZLVsetcutcallbackfunc(env(), feed_cut, &feeder), 0);
    EXPECT_EQ(ZLVmipopt(env(), lp), plain);
    EXPECT_EQ(ZLVgetstat(env(), lp), plain_stat);
    EXPECT_LT(feeder.rounds, 10);
  }
}

// A callback that adds a new, tighter row at every round never lets the
// separation at an integral node end; the search's time limit does, with
// the time limit status (the rows leave the node LP's point optimal, so
// its solves make no iteration and never look at the clock).
TEST_F(UserCutTest, TimeLimitEndsAnEndlessCallback) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_TIME_LIMIT, 0.2), 0);
  load(binary_and_floor(false), "BC");
  CutFeeder feeder{0, true, 'L', 0, {1}, {1}};
  ASSERT_EQ(ZLVsetcutcallbackfunc(env(), feed_cut, &feeder), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const int stat = ZLVgetstat(env(), lp);
  EXPECT_TRUE(stat == ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION ||
              stat == ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE)
      << stat << " after " << feeder.rounds << " rounds";
}

}  // namespace
