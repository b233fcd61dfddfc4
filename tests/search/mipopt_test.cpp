// ZLVmipopt as a user meets it: refused problems, the checks of the column
// bounds, the parameters forced for the search and put back on every way
// out, and the statuses of the root LP.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "env/param.h"
#include "env/env.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/root/mip_driver.h"
#include "search_fixture.h"

namespace {

// n binaries (or the types given), every one in the single row, bounds
// [lb, ub], maximizing their sum: the root LP is integral.
DenseLp all_in_one_row(int n, double lb, double ub, double rhs) {
  DenseLp p;
  p.objsen = -1;
  p.obj.assign(n, 1.0);
  p.rows = {std::vector<double>(n, 1.0)};
  p.rhs = {rhs};
  p.sense.assign(1, 'L');
  p.lb.assign(n, lb);
  p.ub.assign(n, ub);
  return p;
}

using MipoptTest = MipFixture;

TEST_F(MipoptTest, RootOutcomesGiveTheirStatus) {
  struct Case {
    const char *what;
    DenseLp model;
    int returned, status;
    double objective;
  };
  DenseLp infeasible = fractional_knapsack();
  infeasible.sense.assign(1, 'G');
  infeasible.rhs = {5};
  DenseLp unbounded = fractional_knapsack();
  unbounded.ub = {1, ZLV_INFBOUND};
  unbounded.rows = {{2, 0}};
  const Case cases[] = {
      {"integral root", all_in_one_row(2, 0, 1, 2), 0, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION, 2},
      {"infeasible root", infeasible, 0, ZLV_STAT_INTEGER_INFEASIBLE, 0},
      {"unbounded root", unbounded, ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM,
       ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION, 0},
      {"fractional root", fractional_knapsack(), 0, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load(c.model, c.what[0] == 'u' ? "BI" : "BB");
    for (int call = 0; call < 2; ++call) {  // a second call comes to the same end
      EXPECT_EQ(ZLVmipopt(env(), lp), c.returned);
      EXPECT_EQ(ZLVgetstat(env(), lp), c.status);
      double z = 0.0;
      if (c.status == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION) {
        EXPECT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
        EXPECT_DOUBLE_EQ(z, c.objective);
      }
    }
    const SearchState *state = reinterpret_cast<Problem *>(lp)->mip->search;
    // An integral root needs neither a root node nor a tree.
    if (c.what[0] == 'i' && c.what[1] == 'n' && c.what[2] == 't') {
      EXPECT_EQ(state->root_node, nullptr);
      EXPECT_EQ(state->tree, nullptr);
    }
  }
}

TEST_F(MipoptTest, RootThatIsNotOptimalIsLogged) {
  DenseLp infeasible = fractional_knapsack();
  infeasible.sense.assign(1, 'G');
  infeasible.rhs = {5};
  load(infeasible, "BB");
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_DISPLAY, 2), 0);
  EXPECT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_NE(results.text.find("   Node  Left     Objective  IInf  Best Integer     Best Node"),
            std::string::npos)
      << results.text;
  // One line: node 0, no nodes left, the method and its status text (the
  // dual simplex finds the dual unbounded).
  EXPECT_NE(results.text.find("      0     0     dual unbounded   "), std::string::npos)
      << results.text;
}

TEST_F(MipoptTest, RefusedCalls) {
  EXPECT_EQ(ZLVmipopt(nullptr, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVmipopt(env(), nullptr), ZLV_ERR_NO_PROBLEM);
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "lp");
  load_dense(env(), lp, fractional_knapsack());
  EXPECT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_NOT_MIP);
  EXPECT_NE(errors.text.find("3003"), std::string::npos);
}

TEST_F(MipoptTest, IntegerFixedAtFractionIsRefused) {
  DenseLp p = all_in_one_row(2, 0, 1, 5);
  p.lb[1] = p.ub[1] = 2.5;
  load(p, "BI");
  EXPECT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_NON_INTEGRAL_BOUND_VALUE_INTEGER);
  EXPECT_NE(errors.text.find("Non-integral fixed bound value 2.5"), std::string::npos)
      << errors.text;
  EXPECT_NE(errors.text.find("'c1'"), std::string::npos);

  p.lb[1] = p.ub[1] = 2.0;  // an integral fixing is fine
  load(p, "BI");
  EXPECT_EQ(ZLVmipopt(env(), lp), 0);
}

// An integer column whose bounds cross, or lie at an infinity that leaves
// no value (a lower bound of 1e20, an upper one of -1e20 or less), has no
// value: presolve refuses the problem, and the search, which a starting
// basis or presolve off leaves to it, finds it infeasible.  Bounds far from
// zero that an int cannot hold are searched as well.  The search's node
// bounds are ints: none of these may reach one unchecked (the sanitizer
// build stops at such a conversion).
TEST_F(MipoptTest, IntegerBoundsThatCrossOrNoIntHolds) {
  const double inf = HUGE_VAL;
  const struct {
    double lb, ub;
    bool feasible;
  } cases[] = {{4, -1e20, false},  {4, -1e300, false},   {4, -inf, false},
               {1e20, 1e20, false}, {1e20, 5, false},     {3, 2, false},
               {2.5, 2.7, false},   {-1e15, -1e15 + 5, true}, {-3e9, -3e9 + 2, true},
               {-5e9, 5e9, true},   {-1e20, 1e20, true}};
  for (const auto &c : cases) {
    for (const bool presolve : {true, false}) {
      for (const bool start : {true, false}) {
        SCOPED_TRACE(testing::Message() << "[" << c.lb << ", " << c.ub << "], presolve "
                                        << presolve << ", start " << start);
        DenseLp p;  // max x0 + x1  s.t.  x0 + x1 <= 5, x1 in [0, 10]
        p.objsen = -1;
        p.obj = {1, 1};
        p.rows = {{1, 1}};
        p.rhs = {5};
        p.sense.assign(1, 'L');  // (assigning the literal trips a false -Wrestrict of g++ 12)
        p.lb = {c.lb, 0};
        p.ub = {c.ub, 10};
        load(p, "IC");
        ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve ? 1 : 0);
        if (start) {
          const int cstat[] = {0, 0}, rstat[] = {1};
          ASSERT_EQ(ZLVcopybase(env(), lp, cstat, rstat), 0);
        }
        const int st = ZLVmipopt(env(), lp);
        if (c.feasible) {
          EXPECT_EQ(st, 0) << errors.text;
          EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
        } else if (st != 0) {
          EXPECT_EQ(st, ZLV_ERR_PRESOLVE_INF_OR_UNBD);
          EXPECT_TRUE(presolve && !start);
        } else {
          EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
        }
      }
    }
  }
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
}

// Models the random call sequences built, each once a step of undefined
// behaviour (the sanitizer build stops at it): a MIP without rows, whose
// root LP solves with a factor of dimension 0 and no arrays; and an
// integer column within [-1e20, -1e15] among sets and semi-continuous
// columns, whose split moved the branching value out of an int's range
// (now refused as a value beyond the integer limit, as at the choice).
TEST_F(MipoptTest, DegenerateModelsEndCleanly) {
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1);
  int st = 0;
  {
    SCOPED_TRACE("no rows");
    ZLVlp m = ZLVcreateprob(env(), &st, "norows");
    const double obj[] = {0, -2.5, 1, -3}, lb[] = {0, -2.5, 0, 0.5};
    const double ub[] = {1e20, 1e20, 4.9406564584124654e-324, 1};
    ASSERT_EQ(ZLVnewcols(env(), m, 4, obj, lb, ub, "CCCB", nullptr), 0);
    const int rc = ZLVmipopt(env(), m);
    EXPECT_TRUE(rc == 0 || rc == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM) << rc;
    ZLVfreeprob(env(), &m);
  }
  {
    SCOPED_TRACE("far integer bounds");
    ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 200);
    ZLVlp m = ZLVcreateprob(env(), &st, "far");
    const double obj[] = {4.9406564584124654e-324, -1e15, 3, 1};
    const double lb[] = {0, 1e15, 4.9406564584124654e-324, -1e20}, ub[] = {0, 1e15, 1, -1e15};
    const double rhs[] = {-1e38, HUGE_VAL, -3, 2}, rng[] = {-1, 0, 0, 0};
    const double val[] = {-1e38, 2.2250738585072014e-308, 1e38};
    const char sense[] = {'E', 'L', 'L', 'G'};
    const int beg[] = {0, 0, 1, 2}, cnt[] = {0, 1, 1, 1}, ind[] = {2, 2, 3};
    ASSERT_EQ(ZLVcopylp(env(), m, 4, 4, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng), 0);
    ASSERT_EQ(ZLVcopyctype(env(), m, "SNBI"), 0);
    const char types[] = {'1', '1'};
    const int sosbeg[] = {0, 3}, sosind[] = {2, 1, 0, 3};
    const double weights[] = {0, 3, 1e38, 1e9};
    ASSERT_EQ(ZLVcopysos(env(), m, 2, 4, types, nullptr, sosbeg, sosind, weights), 0);
    EXPECT_EQ(ZLVmipopt(env(), m), ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT);
    ZLVfreeprob(env(), &m);
  }
}

// Five warnings by name, then the count of the rest; the binaries are
// searched within [0, 1].
TEST_F(MipoptTest, BadBinaryBoundsAreWarnedAndClamped) {
  struct Case {
    int bad, not_printed;
  };
  for (const Case c : {Case{6, 1}, Case{5, 0}, Case{1, -1}}) {
    SCOPED_TRACE(c.bad);
    warnings.text.clear();
    load(all_in_one_row(c.bad, 0, 2, 100), std::string(c.bad, 'B').c_str());
    EXPECT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    EXPECT_EQ(occurrences(warnings.text, "has bounds other than 0 and 1.\n"),
              std::min(c.bad, 5));
    EXPECT_NE(warnings.text.find("Warning: Binary variable 'c0' has bounds"), std::string::npos);
    const std::string count =
        std::to_string(c.not_printed) + " binary variable bound warnings not printed.\n";
    EXPECT_EQ(warnings.text.find(count) != std::string::npos, c.not_printed >= 0);
    double ub = 0;
    ASSERT_EQ(ZLVgetub(env(), lp, &ub, 0, 0), 0);
    EXPECT_EQ(ub, 1.0);
  }
  // Fixed at 1 or at 0 is fine.
  warnings.text.clear();
  DenseLp p = all_in_one_row(2, 1, 1, 100);
  p.lb[1] = p.ub[1] = 0;
  load(p, "BB");
  EXPECT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(warnings.text, "");
}

// What the LP callback sees of the parameters while the root LP is solved.
struct Seen {
  double feastol = 0;
  int data_check = -1, pricing = -1, calls = 0;
};
int watch(ZLVenv env, void *, int, void *handle) {
  Seen *seen = static_cast<Seen *>(handle);
  ++seen->calls;
  // What the node LP's run sees.
  seen->feastol = param_current_dbl(env, ZLV_PARAM_FEASIBILITY_TOL, -1.0);
  seen->data_check = param_current_int(env, ZLV_PARAM_DATA_CHECK, -1);
  seen->pricing = param_current_int(env, ZLV_PARAM_DUAL_PRICING, -1);
  return 0;
}

struct ParamValues {
  std::vector<double> values;
};
const int kInts[] = {ZLV_PARAM_LP_DISPLAY,          ZLV_PARAM_NET_DISPLAY,
                     ZLV_PARAM_ADVANCED_START,      ZLV_PARAM_DUAL_PRICING,
                     ZLV_PARAM_DATA_CHECK,          ZLV_PARAM_PRESOLVE,
                     ZLV_PARAM_AGGREGATOR_LIMIT,    ZLV_PARAM_BASIS_SAVE_INTERVAL,
                     ZLV_PARAM_PRESOLVE_DIAGNOSTICS, ZLV_PARAM_FAST_FINISH,
                     ZLV_PARAM_LOAD_RECOVERY_FILE,  ZLV_PARAM_BAR_DISPLAY,
                     ZLV_PARAM_BAR_ALGORITHM};
const int kDbls[] = {ZLV_PARAM_FEASIBILITY_TOL, ZLV_PARAM_OBJ_UPPER_LIMIT,
                     ZLV_PARAM_OBJ_LOWER_LIMIT};
std::vector<double> forced_params(ZLVenv env) {
  std::vector<double> out;
  for (int n : kInts) {
    int v = 0;
    ZLVgetintparam(env, n, &v);
    out.push_back(v);
  }
  for (int n : kDbls) {
    double v = 0;
    ZLVgetdblparam(env, n, &v);
    out.push_back(v);
  }
  return out;
}

// Every forced parameter holds the user's value again after the call, on
// the normal way out and on the error way out alike.
TEST_F(MipoptTest, ForcedParametersAreRestoredOnEveryPath) {
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_FEASIBILITY_TOL, 1e-5), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_INTEGRALITY_TOL, 1e-6), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DUAL_PRICING, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BASIS_SAVE_INTERVAL, 7), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OBJ_UPPER_LIMIT, 1e6), 0);
  Seen seen;
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), watch, &seen), 0);
  const std::vector<double> before = forced_params(env());
  for (const DenseLp &model : {all_in_one_row(2, 0, 1, 2), fractional_knapsack()}) {
    warnings.text.clear();
    load(model, "BB");
    const int r = ZLVmipopt(env(), lp);
    SCOPED_TRACE(r);
    EXPECT_EQ(forced_params(env()), before);
    EXPECT_NE(warnings.text.find("Warning, resetting feasibility/rhs tolerance (1e-05)\n"
                                 "to be smaller than integer tolerance (1e-06).\n"),
              std::string::npos)
        << warnings.text;
  }
  ASSERT_GT(seen.calls, 0);
  EXPECT_DOUBLE_EQ(seen.feastol, 5e-7);
  EXPECT_EQ(seen.data_check, 0);
}

// Many more columns than rows: dual steepest edge, said once per call; the
// user's automatic setting is back afterwards.
TEST_F(MipoptTest, WideProblemSelectsSteepestEdgePricing) {
  for (int rows : {50, 100}) {
    SCOPED_TRACE(rows);
    DenseLp p = all_in_one_row(600, 0, 1, 1e4);
    p.rows.assign(rows, std::vector<double>(600, 0.0));
    p.rhs.assign(rows, 1e4);
    p.sense.assign(rows, 'L');
    for (int j = 0; j < 600; ++j) p.rows[j % rows][j] = 1.0;
    results.text.clear();
    load(p, std::string(600, 'B').c_str());
    EXPECT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(occurrences(results.text, "Dual steepest-edge pricing selected.\n"),
              rows == 50 ? 1 : 0);
    int pricing = -1;
    ASSERT_EQ(ZLVgetintparam(env(), ZLV_PARAM_DUAL_PRICING, &pricing), 0);
    EXPECT_EQ(pricing, 0);
  }
}

// The cut summary prints the families applied or switched on, after an
// empty line; user cuts and lazy constraints only when applied.
TEST_F(MipoptTest, CutSummaryLinesFollowTheCountsAndSwitches) {
  load(fractional_knapsack(), "BB");
  Environment *e = reinterpret_cast<Environment *>(env());
  Problem *P = reinterpret_cast<Problem *>(lp);
  int st = 0;
  ASSERT_NE(mip_need_data(e, P, &st), nullptr);
  ASSERT_EQ(mip_create_search_state(e, P), 0);
  for (int n : {ZLV_PARAM_GUB_CUTS, ZLV_PARAM_CLIQUE_CUTS, ZLV_PARAM_COVER_CUTS,
                ZLV_PARAM_IMPLIED_BOUND_CUTS, ZLV_PARAM_FLOW_COVER_CUTS, ZLV_PARAM_MIR_CUTS,
                ZLV_PARAM_FLOW_PATH_CUTS, ZLV_PARAM_GOMORY_CUTS, ZLV_PARAM_DISJUNCTIVE_CUTS})
    ASSERT_EQ(ZLVsetintparam(env(), n, 0), 0);
  P->mip->search->cuts_applied[CUT_COVER] = 3;
  mip_print_cut_summary(e, P);
  EXPECT_EQ(results.text, "\nCover cuts applied:  3\n");

  results.text.clear();
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_GUB_CUTS, 1), 0);
  P->mip->search->cuts_applied[CUT_LAZY] = 2;
  mip_print_cut_summary(e, P);
  EXPECT_EQ(results.text,
            "\nGUB cover cuts applied:  0\nCover cuts applied:  3\n"
            "Lazy constraints applied: 2\n");
}

}  // namespace

namespace {

// The settings read at the root, where the parameters leave the choice to
// the search.
TEST_F(MipoptTest, SettingsResolveTheAutomaticChoices) {
  struct Case {
    int emphasis, variable, node, display;
    double backtrack, objective;
    int want_variable, want_node, want_interval;
    double want_backtrack;
  };
  const Case cases[] = {
      {0, 0, 1, 2, 0.01, 1.0, 2, 1, 100, 0.01},  // automatic rule with costs: 2
      {0, 0, 1, 2, 0.01, 0.0, 1, 1, 100, 0.01},  // without costs: 1
      {1, 0, 1, 2, 0.01, 1.0, 4, 2, 100, 1.0},   // emphasis 1
      {1, 0, 1, 2, 0.02, 0.0, 1, 2, 100, 0.02},
      {1, 3, 0, 5, 0.01, 1.0, 3, 0, 1, 1.0},     // display 5 logs every node
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.emphasis << " " << c.variable << " " << c.backtrack);
    DenseLp p = fractional_knapsack();
    p.obj = {c.objective, 0.0};
    load(p, "BB");
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_EMPHASIS, c.emphasis), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_VARIABLE_SELECT, c.variable), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_SELECT, c.node), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_DISPLAY, c.display), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_INTERVAL, 100), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_BACKTRACK, c.backtrack), 0);
    Environment *e = reinterpret_cast<Environment *>(env());
    Problem *P = reinterpret_cast<Problem *>(lp);
    int st = 0;
    ASSERT_NE(mip_need_data(e, P, &st), nullptr);
    ASSERT_EQ(mip_snapshot_settings(e, P), 0);
    const NodeWork *s = P->mip->settings;
    EXPECT_EQ(s->par->variable_select, c.want_variable);
    EXPECT_EQ(s->par->node_select, c.want_node);
    EXPECT_EQ(s->par->log_interval, c.want_interval);
    EXPECT_EQ(s->par->backtrack, c.want_backtrack);
    EXPECT_EQ(s->par->cand_capacity, 2);
  }
}

// A model with a range row is searched as its presolved problem; this one's
// relaxation is unbounded, and with its sets settled the search fails
// without a solution.  The model's own search state, which then holds only
// the summary, has the model's bounds as its global bounds, not whatever
// its memory held before.
TEST_F(MipoptTest, FailedPresolvedSearchLeavesTheModelBoundsGlobal) {
  const DenseLp p = dense_model_sensed(1, {-3, 2, -1, -1, -2, 1.5}, {-1, 0, 0, 0, 0, 0},
                                       {2, 1, 1, ZLV_INFBOUND, 5, 4},
                                       {{0, 0, 2, 0, -2, -1.5}, {0, -2, 2, 0, 0, -0.5}}, "GR",
                                       {-1.25, 0.75}, {0, 2.5});
  load(p, "IBBCCC");
  const int types[] = {'1', '1'}, beg[] = {0, 2}, ind[] = {4, 2, 4, 3, 1};
  const double weights[] = {1, 2, 1, 2, 3};
  ASSERT_EQ(ZLVcopysos(env(), lp, 2, 5, std::string(types, types + 2).c_str(), nullptr, beg, ind,
                       weights),
            0);
  for (const int param : {ZLV_PARAM_BOUND_STRENGTHEN, ZLV_PARAM_NODE_BOUND_STRENGTHEN})
    ASSERT_EQ(ZLVsetintparam(env(), param, 1), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION);
  const SearchState *state = reinterpret_cast<Problem *>(lp)->mip->search;
  ASSERT_NE(state, nullptr);
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(state->global_lb[j], p.lb[j]) << "column " << j;
    EXPECT_EQ(state->global_ub[j], p.ub[j]) << "column " << j;
  }
}

// max 5 x1 + 2 x2 - 5 x3 over binaries with 4 x2 = 3: the root LP has x2 =
// 0.75, a cut of the root cut loop makes it infeasible and closes the root.
// The steps after the cut loop that read the root LP (pseudo costs of rule
// 2, the bound tightening) must not run on it: the MIP is integer
// infeasible, never an error.
TEST_F(MipoptTest, RootClosedByTheCutLoopIsIntegerInfeasible) {
  const DenseLp p = dense_model_sensed(-1, {5, 2, -5}, {0, 0, 0}, {1, 1, 1}, {{0, 4, 0}}, "E", {3});
  const int settings[][2] = {{ZLV_PARAM_VARIABLE_SELECT, 0},
                             {ZLV_PARAM_VARIABLE_SELECT, 2},
                             {ZLV_PARAM_BOUND_STRENGTHEN, 1}};
  for (const auto &s : settings) {
    SCOPED_TRACE(testing::Message() << "parameter " << s[0] << " at " << s[1]);
    ASSERT_EQ(ZLVsetdefaults(env()), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), s[0], s[1]), 0);
    load(p, "BBB");
    EXPECT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
  }
}

// max x0 + 2 x1 subject to x0 + x1 <= 3.5 over integers in [0, 3]: the
// optimum 6 at (0, 3), the LP bound 6.5; negated, the optimum 0 at the
// integral root.
DenseLp two_integers(double sign) {
  return dense_model_sensed(-1, {sign, 2 * sign}, {0, 0}, {3, 3}, {{1, 1}}, "L", {3.5});
}

// A heuristic callback that offers (0, 3) with its objective (the handle),
// checked.
int offer_optimum(ZLVenv, void *, int, void *handle, double *objval, double *x, int *check,
                  int *action) {
  *objval = *static_cast<double *>(handle);
  x[0] = 0;
  x[1] = 3;
  *check = 1;
  *action = 2;
  return 0;
}

// A caller's cutoff that every solution misses leaves the search without
// one, whichever road the solution comes by: presolve settling the model,
// an integral root, a MIP start, the heuristics, a heuristic callback, the
// threads, or a second call after the cutoff was set.  A cutoff that the
// optimum meets keeps it.  The cutoff of a maximization is its lower
// cutoff; the minimization of the negated objective takes the upper one.
TEST_F(MipoptTest, CallerCutoffThatEverySolutionMissesLeavesNone) {
  enum Road { kTree, kPresolve, kDefaults, kThreads, kStart, kCallback, kSecondCall, kTreeFile };
  const struct {
    Road road;
    const char *what;
  } roads[] = {{kTree, "search"},          {kPresolve, "presolve"},
               {kDefaults, "defaults"},     {kThreads, "four threads"},
               {kStart, "MIP start"},       {kCallback, "heuristic callback"},
               {kSecondCall, "second call"}, {kTreeFile, "tree file"}};
  const struct {
    int objsen;     // the sense searched
    double sign;    // of the model's objective
    double cutoff;  // in the sense searched
    bool kept;      // whether the optimum meets it
  } cases[] = {{-1, 1, 7, false},    {-1, 1, 6.2, false}, {1, 1, -7, false}, {1, 1, -6.2, false},
               {-1, -1, 0.5, false}, {-1, 1, 6, true},    {1, 1, -5, true}};
  for (const auto &r : roads)
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << r.what << ", sense " << c.objsen << ", objective sign "
                                      << c.sign << ", cutoff " << c.cutoff);
      ASSERT_EQ(ZLVsetdefaults(env()), 0);
      if (r.road == kTree || r.road == kStart || r.road == kCallback || r.road == kTreeFile)
        early_road(env());
      if (r.road != kThreads && r.road != kTree && r.road != kStart && r.road != kCallback) {
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
      } else if (r.road == kThreads) {
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, test_threads(4)), 0);
      }
      DenseLp p = two_integers(c.sign);
      if (c.objsen == 1) {
        p.objsen = 1;
        for (double &v : p.obj) v = -v;
      }
      load(p, "II");
      double offered = -6.0 * c.sign * c.objsen;
      if (r.road == kStart) {
        const int ind[] = {0, 1};
        const double val[] = {0, c.sign > 0 ? 3.0 : 0.0};
        ASSERT_EQ(ZLVcopymipstart(env(), lp, 2, ind, val), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, 1), 0);
      }
      if (r.road == kCallback) {
        ASSERT_EQ(ZLVsetheuristiccallbackfunc(env(), offer_optimum, &offered), 0);
      }
      const int which = c.objsen < 0 ? ZLV_PARAM_LOWER_CUTOFF : ZLV_PARAM_UPPER_CUTOFF;
      if (r.road == kSecondCall) {
        ASSERT_EQ(ZLVmipopt(env(), lp), 0);
        ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
      }
      if (r.road == kTreeFile) {
        // A search stopped after its first nodes, resumed from its tree file.
        const std::string file = testing::TempDir() + "caller_cutoff.tre";
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2), 0);
        ASSERT_EQ(ZLVmipopt(env(), lp), 0);
        ASSERT_EQ(ZLVtreewrite(env(), lp, file.c_str()), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2100000000), 0);
        load(p, "II");
        ASSERT_EQ(ZLVreadcopytree(env(), lp, file.c_str()), 0);
        std::remove(file.c_str());
      }
      ASSERT_EQ(ZLVsetdblparam(env(), which, c.cutoff), 0);
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      ASSERT_EQ(ZLVsetheuristiccallbackfunc(env(), nullptr, nullptr), 0);
      const double optimum = c.sign < 0 ? 0 : -6.0 * c.objsen;
      double z = NAN;
      if (c.kept) {
        EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
        EXPECT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
        EXPECT_DOUBLE_EQ(z, optimum);
        continue;
      }
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
      EXPECT_EQ(ZLVgetmipobjval(env(), lp, &z), ZLV_ERR_NO_INT_SOLUTION);
    }
  // A model that presolve settles alone (the row binds nothing; the optimum
  // 9 at (3, 3)), in one call and in a second one after the cutoff is set.
  DenseLp loose = two_integers(1);
  loose.rhs = {10};
  for (const bool second : {false, true})
    for (const double cutoff : {9.5, 9.0}) {
      SCOPED_TRACE(testing::Message() << "settled by presolve, cutoff " << cutoff
                                      << (second ? ", second call" : ""));
      ASSERT_EQ(ZLVsetdefaults(env()), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
      load(loose, "II");
      if (second) {
        ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      }
      ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_LOWER_CUTOFF, cutoff), 0);
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      EXPECT_EQ(ZLVgetnodecnt(env(), lp), 0);  // no search ran
      double z = NAN;
      if (cutoff > 9) {
        EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
        EXPECT_EQ(ZLVgetmipobjval(env(), lp, &z), ZLV_ERR_NO_INT_SOLUTION);
      } else {
        EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
        EXPECT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
        EXPECT_DOUBLE_EQ(z, 9);
      }
    }
}

// A caller's cutoff equal to the optimum keeps it also when the valid user
// cut "objective no better than the optimum + 1e-9 relative" holds the node
// LPs at the cut: their points lie a little off the integers (a binary at
// -1.3e-8), and the point with its integers put in place is worse than the
// cutoff by 4e-8, within the LP tolerance.  Presolve off and on (non-linear
// reductions off, as user cuts require), one thread and four.
TEST_F(MipoptTest, CallerCutoffAtTheOptimumKeepsItUnderTheObjectivesUserCut) {
  const struct {
    int presolve, threads;
  } cases[] = {{0, 1}, {1, 1}, {0, 4}};
  const std::string file = std::string(ZOLVA_TEST_DATA) + "/mip_cutoff_usercut.lp";
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "presolve " << c.presolve << ", threads " << c.threads);
    ASSERT_EQ(ZLVsetdefaults(env()), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, c.presolve), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRELINEAR, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, test_threads(c.threads)), 0);
    int st = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &st, "cutoff");
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0);
    ASSERT_EQ(ZLVgetobjsen(env(), lp), -1);
    ZLVlp first = ZLVcloneprob(env(), lp, &st);
    ASSERT_EQ(ZLVmipopt(env(), first), 0);
    double optimum = NAN;
    ASSERT_EQ(ZLVgetmipobjval(env(), first, &optimum), 0);
    ZLVfreeprob(env(), &first);
    ASSERT_NEAR(optimum, 11.921607622501805, 1e-9);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_LOWER_CUTOFF, optimum), 0);
    const int n = ZLVgetnumcols(env(), lp);
    std::vector<double> obj(static_cast<size_t>(n));
    ASSERT_EQ(ZLVgetobj(env(), lp, obj.data(), 0, n - 1), 0);
    std::vector<int> ind;
    std::vector<double> val;
    for (int j = 0; j < n; ++j)
      if (obj[j] != 0) ind.push_back(j), val.push_back(obj[j]);
    const double rhs = optimum + 1e-9 * optimum;
    const char sense = 'L';
    const int beg = 0;
    ASSERT_EQ(ZLVaddusercuts(env(), lp, 1, static_cast<int>(ind.size()), &rhs, &sense, &beg,
                             ind.data(), val.data()),
              0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = NAN, reported = NAN;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, optimum, 1e-6 * optimum);
    // The cutoff reported is the caller's, not its widening.
    ASSERT_EQ(ZLVgetcutoff(env(), lp, &reported), 0);
    EXPECT_GE(reported, optimum);
  }
}

}  // namespace

// A root LP stopped by the simplex iteration limit stops the search at a
// limit (aborted, with or without an incumbent), never as an unbounded or
// unsolvable relaxation; the node LP's status tells that it was the
// iteration limit.
TEST_F(MipoptTest, IterationLimitAtTheRootIsALimit) {
  DenseLp p = dense_model_sensed(-1, {5, 4, 3, 7, 6, 2}, std::vector<double>(6, 0.0),
                                 std::vector<double>(6, 3.0),
                                 {{3, 4, 2, 5, 4, 1}, {1, 2, 3, 1, 2, 3}, {2, 1, 1, 3, 3, 2}},
                                 "LLL", {10.5, 7.5, 9.5});
  for (const bool start : {false, true}) {
    SCOPED_TRACE(start ? "with a MIP start" : "without a start");
    load(p, "IIIIII");
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 1), 0);
    if (start) {
      const std::vector<int> ind = {0, 1, 2, 3, 4, 5};
      const std::vector<double> zero(6, 0.0);
      ASSERT_EQ(ZLVcopymipstart(env(), lp, 6, ind.data(), zero.data()), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, 1), 0);
    }
    EXPECT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp),
              start ? ZLV_STAT_ABORTED_INTEGER_FEASIBLE : ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION);
    const int sub = ZLVgetsubstat(env(), lp);
    EXPECT_TRUE(sub == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE ||
                sub == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE)
        << sub;
  }
}

// The root LP solved through the LP presolve: a relaxation that presolve
// proves infeasible makes the MIP integer infeasible, never a failure.
TEST_F(MipoptTest, RootLpPresolveProvingInfeasibilityGivesIntegerInfeasible) {
  DenseLp over = fractional_knapsack();  // 2 x0 + 2 x1 >= 5 over binaries
  over.sense = "G";
  over.rhs = {5};
  // x0 + x1 + x2 = 2.5 and x0 - x1 = 3 over [0, 1]: the rows alone say no.
  const DenseLp rows = dense_model_sensed(1, {1, 1, 1}, {0, 0, 0}, {1, 1, 1},
                                          {{1, 1, 1}, {1, -1, 0}}, "EE", {2.5, 3});
  const DenseLp narrow = dense_model_sensed(1, {1}, {1.5}, {1.75}, {{1}}, "L", {10});
  // A ranged row and two SOS1 sets {x2, x0, x4}, {x1, x4, x3, x2}: the
  // presolve of the root LP cannot tell infeasible from unbounded.
  const DenseLp sets = dense_model_sensed(
      1, {1, -1, 0, -3, 1}, {0, 0, -ZLV_INFBOUND, 0, 0}, {1, 1, ZLV_INFBOUND, 3, 4},
      {{-1, 3, 0, 0, 0}, {3, 0, -2, 0, -2}, {3, -2, 0.5, -1, 1}, {-2, 0, 0, 0, -2}}, "RELL",
      {1, -1, 2.5, -2}, {3, 0, 0, 0});
  const struct {
    const char *what;
    DenseLp model;
    const char *ctype;
  } cases[] = {{"binaries over capacity", over, "BB"},
               {"rows without a point", rows, "BIC"},
               {"integer between 1.5 and 1.75", narrow, "I"},
               {"ranged row and SOS sets", sets, "BICCC"}};
  for (const bool defaults : {false, true})
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (defaults ? ", defaults" : ", presolve off"));
      ASSERT_EQ(ZLVsetdefaults(env()), 0);
      if (!defaults) early_road(env());
      load(c.model, c.ctype);
      if (c.ctype[1] == 'I' && c.model.n() == 5) {
        const int beg[] = {0, 3}, ind[] = {2, 0, 4, 1, 4, 3, 2};
        const double wt[] = {1, 2, 3, 1, 2, 3, 4};
        ASSERT_EQ(ZLVcopysos(env(), lp, 2, 7, "11", nullptr, beg, ind, wt), 0);
      }
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ROOT_LP_PRESOLVE, 1), 0);
      const int r = ZLVmipopt(env(), lp);
      if (defaults && (r == ZLV_ERR_PRESOLVE_INFEASIBLE || r == ZLV_ERR_PRESOLVE_INF_OR_UNBD))
        continue;  // the MIP presolve saw it first
      EXPECT_EQ(r, 0);
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
    }
}
