// Node statuses read with their method, the stopping tests of the search,
// the grid of integral objectives and the classification of solved nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "env/env.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search_fixture.h"

namespace {

TEST(NodeStatusTest, TestsReadTheCodeWithItsMethod) {
  struct Case {
    int status, method;
    bool infeasible, unbounded, objlimit, optimal;
  };
  const Case cases[] = {
      {2, 1, true, false, false, false},     {3, 1, false, true, false, false},
      {2, 2, false, true, false, false},     {3, 2, true, false, false, false},
      {4, 2, false, false, true, false},     {4, 1, false, false, false, false},
      {36, 4, false, false, true, false},    {32, 4, true, false, false, false},
      {1101, 4, false, true, false, false},  {1101, -1, true, true, false, false},
      {1118, -1, false, true, false, false}, {1100, 7, true, false, false, false},
      {3, 7, false, false, false, false},    {38, 2, false, false, false, true},
      {11, 4, false, false, false, true},    {5, 1, false, false, false, false},
  };
  for (const Case &c : cases) {
    NodeStatus s;
    node_status_init(&s);
    EXPECT_FALSE(node_status_is_set(&s));
    node_status_set(&s, -c.status, c.method);  // stored as its magnitude
    SCOPED_TRACE(testing::Message() << c.status << " method " << c.method);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(node_status_infeasible(&s) != 0, c.infeasible);
    EXPECT_EQ(node_status_unbounded(&s) != 0, c.unbounded);
    EXPECT_EQ(node_status_objlimit(&s) != 0, c.objlimit);
    EXPECT_EQ(node_status_optimal(&s) != 0, c.optimal);
  }
}

TEST(GapTest, RelativeAndAbsoluteGaps) {
  struct Case {
    double incumbent, bound, rel, abs;
    int expected;
  };
  const Case cases[] = {
      {100, 99.995, 1e-4, 1e-6, ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE},
      {100, 99, 1e-4, 1e-6, 0},
      {100, 99, 1e-4, 1.0, 0},  // an absolute gap of exactly 1 does not stop
      {100, 99, 1e-4, 1.0001, ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE},
      {100, 100, 1e-4, 1e-6, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION},
      {-50, -50.004, 1e-4, 0, ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE},
  };
  for (const Case &c : cases)
    EXPECT_EQ(search_gap_status(c.incumbent, c.bound, c.rel, c.abs), c.expected)
        << c.incumbent << " " << c.bound;
}

struct LimitsTest : ::testing::Test {
  EnvFixture fx;
  SearchState state{};
  SearchParams par{};
  NodeWork settings{};
  Environment *env() { return reinterpret_cast<Environment *>(fx.env); }
  void SetUp() override {
    settings.par = &par;
    state.best_bound = kSearchNone;
    par.start_time = elapsed_seconds(env());
    par.time_limit = 1e75;
    par.node_limit = 2100000000;
    par.solution_limit = 2100000000;
  }
};

TEST_F(LimitsTest, EachLimitStopsWithItsStatus) {
  EXPECT_EQ(search_check_limits(env(), &state, &settings, nullptr), 0);

  par.start_time = elapsed_seconds(env()) - 120.0;
  par.time_limit = 100.0;
  EXPECT_EQ(search_check_limits(env(), &state, &settings, nullptr),
            ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  par.time_limit = 1e75;

  // The node limit counts the nodes of this call only.
  par.nodes_at_start = 40;
  par.node_limit = 10;
  state.nodes_processed = 49;
  EXPECT_EQ(search_check_limits(env(), &state, &settings, nullptr), 0);
  state.nodes_processed = 50;
  EXPECT_EQ(search_check_limits(env(), &state, &settings, nullptr),
            ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
}

int stop_callback(ZLVenv, void *, int wherefrom, void *handle) {
  *static_cast<int *>(handle) = wherefrom;
  return 1;
}

TEST_F(LimitsTest, TheMipCallbackIsAskedFirst) {
  int seen = 0;
  ASSERT_EQ(ZLVsetmipcallbackfunc(fx.env, stop_callback, &seen), 0);
  par.time_limit = -1.0;  // also past the time limit: the callback wins
  EXPECT_EQ(search_check_limits(env(), &state, &settings, nullptr),
            ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION);
  EXPECT_EQ(seen, ZLV_CB_MIP);
}

// The grid objective_is_integral reports for lp.
void expect_grid(ZLVenv env, ZLVlp lp, int integral, double step) {
  int got_integral = -1;
  double got_step = -1;
  EXPECT_EQ(objective_is_integral(reinterpret_cast<Environment *>(env),
                                  reinterpret_cast<Problem *>(lp), &got_integral, &got_step),
            0);
  EXPECT_EQ(got_integral, integral);
  EXPECT_DOUBLE_EQ(got_step, step);
}

TEST(IntegralObjectiveTest, GridOfTheObjective) {
  struct Case {
    std::vector<double> obj;
    const char *ctype;
    double offset;
    int integral;
    double step;
  };
  const Case cases[] = {
      {{1.5, 3}, "II", 0, 1, 1.5},
      {{0.5, 0}, "IC", 0, 0, 0.5},  // step still written
      {{2, 0.25}, "IC", 0, 0, 0.25},  // x + y <= 1 leaves y whole-valued
      {{0, 0}, "CC", 0, 1, 1.0},    // no cost at all
      {{2, 4}, "BI", 0.5, 0, 0},    // a fractional offset
      {{2, 4}, "BI", 3, 1, 2.0},
      {{0.333, 1}, "II", 0, 0, 0},  // not a multiple of 0.01
      {{3e7, 6e7}, "II", 0, 0, 0},  // past the gcd's range
  };
  for (const Case &c : cases) {
    EnvFixture fx;
    ZLVlp lp = nullptr;
    int st = 0;
    lp = ZLVcreateprob(fx.env, &st, "obj");
    DenseLp p;
    p.obj = c.obj;
    p.rows = {{1, 1}};
    p.rhs = {1};
    p.sense.assign(1, 'L');
    p.lb = {0, 0};
    p.ub = {1, 1};
    load_dense(fx.env, lp, p);
    ASSERT_EQ(ZLVcopyctype(fx.env, lp, c.ctype), 0);
    reinterpret_cast<Problem *>(lp)->data->objoffset = c.offset;
    SCOPED_TRACE(testing::Message() << c.obj[0] << " " << c.obj[1] << " " << c.ctype);
    expect_grid(fx.env, lp, c.integral, c.step);
    ZLVfreeprob(fx.env, &lp);
  }
  EXPECT_EQ(int_gcd(150, 300), 150);
  EXPECT_EQ(int_gcd(7, 0), 7);
}

// min d over d >= |3 x1 + 5 x2 - 4| (binaries x1, x2; S - T the residual):
// the cost sits on a continuous column whose optimal value is whole for
// every x, and each variant breaks one condition that argument needs.
TEST(IntegralObjectiveTest, WholeValuedContinuousColumnsKeepTheGrid) {
  struct Case {
    const char *what;
    double a_s, a_t, coef_x1, rhs0, ub_d, cost_d;
    const char *ctype;
    int integral;
    double step;
  };
  const Case cases[] = {
      {"residual rows", 1, -1, 3, 4, 1e20, 1, "BBCCC", 1, 1.0},
      {"half cost", 1, -1, 3, 4, 1e20, 0.5, "BBCCC", 0, 0.5},
      {"coefficient 2", 2, -1, 3, 4, 1e20, 1, "BBCCC", 0, 0},
      {"two +1 in a row", 1, 1, 3, 4, 1e20, 1, "BBCCC", 0, 0},
      {"fractional rhs", 1, -1, 3, 4.5, 1e20, 1, "BBCCC", 0, 0},
      {"fractional integer coefficient", 1, -1, 3.5, 4, 1e20, 1, "BBCCC", 0, 0},
      {"fractional bound", 1, -1, 3, 4, 7.5, 1, "BBCCC", 0, 0},
      {"continuous x1", 1, -1, 3, 4, 1e20, 1, "CBCCC", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EnvFixture fx;
    int st = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &st, "grid");
    //                x1         x2 S       T       d
    DenseLp p = dense_model({{c.coef_x1, 5, c.a_s, c.a_t, 0},
                             {0, 0, -1, 0, 1},
                             {0, 0, 0, -1, 1}},
                            "EGG", {c.rhs0, 0, 0}, {0, 0, 0, 0, c.cost_d}, {0, 0, 0, 0, 0},
                            {1, 1, 1e20, 1e20, c.ub_d});
    load_dense(fx.env, lp, p);
    ASSERT_EQ(ZLVcopyctype(fx.env, lp, c.ctype), 0);
    expect_grid(fx.env, lp, c.integral, c.step);
    ZLVfreeprob(fx.env, &lp);
  }
}

// min d over d >= |a_i x - b_i| (binaries x, the residual of row i as
// S_i - T_i): the objective counts as integral though its one cost is on a
// continuous column.  A heuristic solution at the best x but with d half a
// unit above the least d it allows lies off that grid; its cutoff must
// still let the search reach the whole value below it.
struct OffGrid {
  std::vector<double> x;
  double value;
  int offers = 0;
};

int offer_off_grid(ZLVenv, void *, int, void *handle, double *objval, double *x, int *check,
                   int *action) {
  auto *o = static_cast<OffGrid *>(handle);
  if (o->offers++ > 0) return 0;
  std::copy(o->x.begin(), o->x.end(), x);
  *objval = o->value;
  *check = 1;
  *action = 2;
  return 0;
}

TEST(WholeValuedObjectiveTest, SolutionOffTheGridStillLetsTheSearchReachTheOptimum) {
  const std::vector<std::vector<double>> a = {{3, 5, 7, 2, 4, 6}, {2, 3, 1, 5, 4, 2}};
  const std::vector<double> b = {11, 8};
  const int nx = 6, nr = 2, n = nx + 2 * nr + 1, d = n - 1;
  DenseLp p;
  p.obj.assign(static_cast<size_t>(n), 0.0);
  p.obj[d] = 1;
  p.lb.assign(static_cast<size_t>(n), 0.0);
  p.ub.assign(static_cast<size_t>(n), 1e20);
  for (int j = 0; j < nx; ++j) p.ub[j] = 1;
  for (int i = 0; i < nr; ++i) {
    std::vector<double> row(static_cast<size_t>(n), 0.0), ge_s(row), ge_t(row);
    for (int j = 0; j < nx; ++j) row[j] = a[i][j];
    row[nx + 2 * i] = 1;
    row[nx + 2 * i + 1] = -1;
    ge_s[d] = ge_t[d] = 1;
    ge_s[nx + 2 * i] = ge_t[nx + 2 * i + 1] = -1;
    p.rows.insert(p.rows.end(), {row, ge_s, ge_t});
    p.rhs.insert(p.rhs.end(), {b[i], 0, 0});
    p.sense += "EGG";
  }
  // The optimum and a best x by enumeration.
  double best = 1e30;
  int best_mask = 0;
  for (int mask = 0; mask < 1 << nx; ++mask) {
    double worst = 0;
    for (int i = 0; i < nr; ++i) {
      double r = -b[i];
      for (int j = 0; j < nx; ++j) r += (mask >> j & 1) ? a[i][j] : 0;
      worst = std::max(worst, std::fabs(r));
    }
    if (worst < best) best = worst, best_mask = mask;
  }
  OffGrid o{std::vector<double>(static_cast<size_t>(n), 0.0), best + 0.5};
  for (int j = 0; j < nx; ++j) o.x[j] = best_mask >> j & 1;
  for (int i = 0; i < nr; ++i) {
    double r = b[i];
    for (int j = 0; j < nx; ++j) r -= o.x[j] * a[i][j];
    o.x[nx + 2 * i] = std::max(r, 0.0);
    o.x[nx + 2 * i + 1] = std::max(-r, 0.0);
  }
  o.x[d] = o.value;

  EnvFixture fx;
  int st = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &st, "residuals");
  load_dense(fx.env, lp, p, true);
  ASSERT_EQ(ZLVcopyctype(fx.env, lp, (std::string(nx, 'B') + std::string(n - nx, 'C')).c_str()),
            0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, 1), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_HEURISTIC_FREQ, -1), 0);
  ASSERT_EQ(ZLVsetheuristiccallbackfunc(fx.env, offer_off_grid, &o), 0);
  ASSERT_EQ(ZLVmipopt(fx.env, lp), 0);
  EXPECT_GE(o.offers, 1);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
  EXPECT_NEAR(z, best, 1e-9);
  ZLVfreeprob(fx.env, &lp);
}

// A search state, settings and node LP for the fractional knapsack.
struct EvaluateTest : MipFixture {
  Problem *P() { return reinterpret_cast<Problem *>(lp); }
  Environment *E() { return reinterpret_cast<Environment *>(env()); }
  void SetUp() override {
    MipFixture::SetUp();
    load(fractional_knapsack(), "BB");
    int st = 0;
    ASSERT_NE(mip_need_data(E(), P(), &st), nullptr);
    ASSERT_EQ(mip_create_search_state(E(), P()), 0);
    ASSERT_EQ(mip_snapshot_settings(E(), P()), 0);
    ASSERT_EQ(build_node_lp(E(), P(), nullptr, nullptr), 0);
  }
  int evaluate(const NodeStatus &ns, double z, const NodeBranch *node, double cutoff) {
    P()->mip->settings->node_objective = z;
    outcome = -1;
    PseudoCostObservation observed;
    EXPECT_EQ(node_evaluate(E(), {P()->mip->search, P()->nodelp, P()->mip, P()->data->ctype}, &ns,
                            &outcome, node, cutoff, &observed),
              0);
    column = observed.column;
    down = observed.down;
    up = observed.up;
    return outcome;
  }
  int outcome = -1, column = -1;
  double down = -1, up = -1;
};

TEST_F(EvaluateTest, ObjectiveLimitBelowTheCutoffIsCutOff) {
  const NodeStatus objlimit{ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED, 2};
  // z = 10 is raised to 12 + 1e-10 + 1.2e-9, above the cutoff 12.
  const NodeBranch up_branch{1, 'U', 2.0, 5.0, 1};
  EXPECT_EQ(evaluate(objlimit, 10.0, &up_branch, 12.0), kNodeCutOff);
  EXPECT_EQ(column, 1);
  // f = 0 (x = 2.0) is raised to 1e-10: the observation is d / (1 - 1e-10).
  EXPECT_DOUBLE_EQ(up, (12.0 + 1e-10 + 1.2e-9 - 5.0) / (1.0 - 1e-10));
  EXPECT_EQ(down, -1.0);

  const NodeStatus infeasible{ZLV_STAT_UNBOUNDED, 2};  // the dual's word for it
  EXPECT_EQ(evaluate(infeasible, 0.0, &up_branch, 12.0), kNodeInfeasible);
  EXPECT_EQ(column, -1);
}

TEST_F(EvaluateTest, ObservationOnlyWhileTheRowsAreThoseOfThePacking) {
  const NodeStatus optimal{ZLV_STAT_OPTIMAL, 2};
  const NodeBranch down_branch{0, 'D', 0.25, -2.0, 1};
  ASSERT_EQ(ZLVdualopt(env(), reinterpret_cast<ZLVlp>(P()->nodelp)), 0);
  EXPECT_EQ(evaluate(optimal, -1.5, &down_branch, 1e75), kNodeFractional);
  EXPECT_EQ(column, 0);
  EXPECT_DOUBLE_EQ(down, 0.5 / 0.25);

  const NodeBranch packed_before_cuts{0, 'D', 0.25, -2.0, 0};  // node LP has 1 row now
  EXPECT_EQ(evaluate(optimal, -1.5, &packed_before_cuts, 1e75), kNodeFractional);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(down, -1.0);
  EXPECT_EQ(up, -1.0);
}

TEST_F(EvaluateTest, FractionalCountOfTheNodeLp) {
  ZLVlp node = reinterpret_cast<ZLVlp>(P()->nodelp);
  ASSERT_EQ(ZLVdualopt(env(), node), 0);
  int count = -1;
  double sum = -1;
  int cand[2] = {-1, -1};
  double frac[2] = {-1, -1};
  ASSERT_EQ(node_integer_infeasibility(E(), P()->nodelp, "BB", 1e-5, &count, &sum, cand, frac),
            0);
  EXPECT_EQ(count, 1);  // 1.5 split as 1 + 0.5: one column at 0.5
  EXPECT_DOUBLE_EQ(sum, 0.5);
  EXPECT_DOUBLE_EQ(frac[0], 0.5);

  // Bounds that make the LP optimum integral: nothing fractional.
  const int idx[] = {0};
  const double ub[] = {0.0};
  ASSERT_EQ(ZLVchgbds(env(), node, 1, idx, "U", ub), 0);
  ASSERT_EQ(ZLVdualopt(env(), node), 0);
  ASSERT_EQ(node_integer_infeasibility(E(), P()->nodelp, "BB", 1e-5, &count, &sum, nullptr,
                                       nullptr),
            0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sum, 0.0);
}

}  // namespace
