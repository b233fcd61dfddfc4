// User cuts and lazy constraints as a user meets them: adding, reading and
// freeing the sets, and their effect on a search.
#include <gtest/gtest.h>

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

}  // namespace
