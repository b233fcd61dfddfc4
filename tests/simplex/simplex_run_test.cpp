// End-to-end runs of the dual and the primal simplex through the public API:
// small LPs with known optimal values, the statuses of infeasible and
// unbounded problems (each method sees them from its own side), limits, the
// callback, and the parameters the driver restores.  Every test runs once per
// method.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "problem/problem.h"
#include "problem/solution.h"
#include "dense_lp.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;
constexpr double kSkip = std::numeric_limits<double>::quiet_NaN();
constexpr double kTol = 1e-7;

struct Solved {
  int status = -1;
  int stat = -1;
  double objval = 0.0;
  std::vector<double> x, pi, slack, dj;
};

// One simplex method as the tests see it.
struct Method {
  const char *name;
  int (*optimize)(ZLVenv, ZLVlp);
  int where_from;             // the callback's where-from code
  int pricing_param;          // its pricing parameter and the modes it takes
  int first_mode, last_mode;
  int infeasible_lp_stat;     // status of a primal infeasible LP
  int unbounded_lp_stat;      // status of an LP with an unbounded objective
  int stopped_before_start;   // status of a run stopped before its first
                              // iteration on kSmall (limit); +7 when aborted
};

// The method's name, so that test names stay the same from build to build.
void PrintTo(const Method &m, std::ostream *os) { *os << m.name; }

const Method kDual = {"dual",
                      ZLVdualopt,
                      ZLV_CB_DUAL,
                      ZLV_PARAM_DUAL_PRICING,
                      0,
                      5,
                      ZLV_STAT_UNBOUNDED,
                      ZLV_STAT_INFEASIBLE,
                      ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE};
const Method kPrimal = {"primal",
                        ZLVprimopt,
                        ZLV_CB_PRIMAL,
                        ZLV_PARAM_PRIMAL_PRICING,
                        -1,
                        4,
                        ZLV_STAT_INFEASIBLE,
                        ZLV_STAT_UNBOUNDED,
                        ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE};

class SimplexRunTest : public ::testing::TestWithParam<Method> {
 protected:
  EnvFixture fx;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    ASSERT_NE(fx.env, nullptr);
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
    // These runs test the simplex itself: without presolve it sees the
    // problems as given (presolve would settle several of them first).
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  }
  void TearDown() override {
    if (lp) ZLVfreeprob(env(), &lp);
    ZLVsetlpcallbackfunc(env(), nullptr, nullptr);
  }

  void load(const DenseLp &p) {
    int status = 0;
    if (lp) ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &status, "run");
    ASSERT_NE(lp, nullptr);
    load_dense(env(), lp, p);
  }

  Solved solve(const DenseLp &p) {
    load(p);
    return run(p);
  }
  // The method's optimizer on the loaded problem and its solution.
  Solved run(const DenseLp &p) {
    Solved s;
    s.status = GetParam().optimize(env(), lp);
    const size_t n = p.obj.size(), m = p.rows.size();
    s.x.assign(n, 0.0);
    s.dj.assign(n, 0.0);
    s.pi.assign(m, 0.0);
    s.slack.assign(m, 0.0);
    ZLVsolution(env(), lp, &s.stat, &s.objval, s.x.data(), s.pi.data(), s.slack.data(),
                s.dj.data());
    return s;
  }
  // Solves each case (an OptimalCase) presolve off and on: each ends
  // optimal, and check(c, s) judges its solution.
  template <typename Cases, typename Check>
  void solve_optimal_each_presolve(const Cases &cases, Check check) {
    for (const int presolve : {0, 1}) {
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + (presolve ? ", presolve on" : ", presolve off"));
        const Solved s = solve(c.lp);
        ASSERT_EQ(s.status, 0);
        ASSERT_EQ(s.stat, ZLV_STAT_OPTIMAL);
        check(c, s);
      }
    }
  }
};

// The checks every optimal solution passes: bounds and rows hold, the
// reduced costs are c - A^T pi, complementary slackness and dual signs.
void expect_consistent(const DenseLp &p, const Solved &s) {
  const size_t n = p.obj.size(), m = p.rows.size();
  double objective = 0.0;
  for (size_t j = 0; j < n; ++j) {
    EXPECT_GE(s.x[j], p.lb[j] - kTol) << "x " << j;
    EXPECT_LE(s.x[j], p.ub[j] + kTol) << "x " << j;
    objective += p.obj[j] * s.x[j];
    double d = p.obj[j];
    for (size_t i = 0; i < m; ++i) d -= p.rows[i][j] * s.pi[i];
    EXPECT_NEAR(s.dj[j], d, kTol) << "dj " << j;
    // Min sense: d >= 0 at a lower bound, <= 0 at an upper bound, 0 between.
    const double dm = p.objsen * d;
    if (s.x[j] > p.lb[j] + kTol) {
      EXPECT_LE(dm, kTol) << "dj sign " << j;
    }
    if (s.x[j] < p.ub[j] - kTol) {
      EXPECT_GE(dm, -kTol) << "dj sign " << j;
    }
  }
  EXPECT_NEAR(s.objval, objective, kTol);
  for (size_t i = 0; i < m; ++i) {
    double ax = 0.0;
    for (size_t j = 0; j < n; ++j) ax += p.rows[i][j] * s.x[j];
    // A ranged row reports the value of its range column: ax = rhs + slack.
    const double slack_sign = p.sense[i] == 'R' ? -1.0 : 1.0;
    EXPECT_NEAR(ax, p.rhs[i] - slack_sign * s.slack[i], kTol) << "row " << i;
    const double pm = p.objsen * s.pi[i];
    switch (p.sense[i]) {
      case 'L':
        EXPECT_LE(ax, p.rhs[i] + kTol) << "row " << i;
        EXPECT_LE(pm, kTol) << "pi sign " << i;
        break;
      case 'G':
        EXPECT_GE(ax, p.rhs[i] - kTol) << "row " << i;
        EXPECT_GE(pm, -kTol) << "pi sign " << i;
        break;
      case 'E':
        EXPECT_NEAR(ax, p.rhs[i], kTol) << "row " << i;
        break;
      default:  // 'R' with a nonnegative range: rhs <= ax <= rhs + range
        EXPECT_GE(ax, p.rhs[i] - kTol) << "row " << i;
        EXPECT_LE(ax, p.rhs[i] + p.rngval[i] + kTol) << "row " << i;
        if (ax > p.rhs[i] + kTol) {
          EXPECT_LE(pm, kTol) << "pi sign " << i;
        }
        if (ax < p.rhs[i] + p.rngval[i] - kTol) {
          EXPECT_GE(pm, -kTol) << "pi sign " << i;
        }
        break;
    }
    if (std::fabs(s.slack[i]) > kTol && p.sense[i] != 'R') {
      EXPECT_NEAR(s.pi[i], 0.0, kTol) << "complementary slackness " << i;
    }
  }
}

struct OptimalCase {
  const char *what;
  DenseLp lp;
  double objval;
  std::vector<double> x;
  std::vector<double> pi;  // kSkip entries are not checked (degenerate duals)
};

TEST_P(SimplexRunTest, SolvesSmallLpsToKnownOptima) {
  const OptimalCase cases[] = {
      {"minimize with >= rows",
       {1, {2, 3}, {{1, 1}, {1, 3}}, {4, 6}, "GG", {0, 0}, {kInf, kInf}, {}},
       9.0, {3, 1}, {1.5, 0.5}},
      {"maximize with an upper bound",
       {-1, {3, 2}, {{1, 1}, {1, 3}}, {4, 6}, "LL", {0, 0}, {3.5, kInf}, {}},
       11.5, {3.5, 0.5}, {2, 0}},
      {"maximize with an equality row",
       {-1, {1, 1}, {{1, 2}, {3, 1}}, {4, 7}, "EL", {0, 0}, {kInf, kInf}, {}},
       3.0, {2, 1}, {0.4, 0.2}},
      {"ranged row",
       {1, {1, 1}, {{1, 2}}, {2}, "R", {0, 0}, {kInf, kInf}, {3}},
       1.0, {0, 1}, {0.5}},
      {"free column",
       {1, {1, 2}, {{1, 1}, {1, -1}}, {2, 0}, "GL", {-kInf, 0}, {kInf, kInf}, {}},
       3.0, {1, 1}, {1.5, -0.5}},
      {"fixed column",
       {1, {3, 2, 1}, {{1, 1, 1}, {1, -1, 0}}, {5, 1}, "GL", {0, 0, 2}, {kInf, kInf, 2}, {}},
       8.0, {0, 3, 2}, {2, 0}},
      {"negative lower bound",
       {1, {2, 1}, {{1, 1}}, {-1}, "G", {-2, 0}, {3, 5}, {}},
       -3.0, {-2, 1}, {1}},
      // The equality row holds only the fixed column: any dual of it is optimal.
      {"fixed column in the starting basis",
       {-1, {-2, 3}, {{-3, 0}, {0, 1}, {1, 0}}, {-8, -1, 5}, "GEL", {0, -1}, {kInf, -1}, {}},
       -3.0, {0, -1}, {0, kSkip, 0}},
      {"degenerate vertex",
       {1, {-1, -2}, {{1, 1}, {0, 1}, {1, 2}}, {2, 1, 3}, "LLL", {0, 0}, {kInf, kInf}, {}},
       -3.0, {1, 1}, {kSkip, kSkip, kSkip}},
  };
  for (const OptimalCase &c : cases) {
    SCOPED_TRACE(c.what);
    const Solved s = solve(c.lp);
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.stat, ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(s.objval, c.objval, kTol);
    for (size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(s.x[j], c.x[j], kTol) << "x " << j;
    for (size_t i = 0; i < c.pi.size(); ++i) {
      if (!std::isnan(c.pi[i])) {
        EXPECT_NEAR(s.pi[i], c.pi[i], kTol) << "pi " << i;
      }
    }
    expect_consistent(c.lp, s);
    // A second call starts from the basis the first one left: no iteration,
    // the same point (fixed columns are taken out of the run afresh).
    const Solved again = run(c.lp);
    ASSERT_EQ(again.stat, ZLV_STAT_OPTIMAL);
    EXPECT_EQ(ZLVgetitcnt(env(), lp), 0);
    EXPECT_NEAR(again.objval, c.objval, kTol);
    for (size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(again.x[j], c.x[j], kTol) << "x " << j;
  }
}

// Small LPs with integer data (many ties and degenerate vertices), feasible
// and bounded by construction: a point x0 inside the bounds fixes the right-
// hand sides, duals y0 of the right signs fix the costs.  Every run must end
// optimal with a valid certificate, and a second call must stand still.
TEST_P(SimplexRunTest, RandomSmallLpsEndWithAValidCertificate) {
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](int a, int b) { return a + static_cast<int>(rng() % (b - a + 1)); };
    const int m = pick(1, 10), n = pick(1, 12);
    DenseLp p;
    p.objsen = rng() % 2 ? 1 : -1;
    p.rows.assign(m, std::vector<double>(n, 0.0));
    for (auto &row : p.rows) {
      for (double &a : row) a = rng() % 3 == 0 ? pick(-4, 4) : 0.0;
    }
    std::vector<double> x0(n), y0(m);
    std::vector<int> kind(n);
    for (int j = 0; j < n; ++j) {
      kind[j] = pick(0, 3);  // at lower, boxed (or fixed), free, upper only
      const double lo = pick(-3, 1);
      p.lb.push_back(kind[j] == 2 || kind[j] == 3 ? -kInf : lo);
      p.ub.push_back(kind[j] == 1 ? lo + pick(0, 4) : kind[j] == 3 ? lo + 2 : kInf);
      x0[j] = kind[j] == 1 ? pick(static_cast<int>(lo), static_cast<int>(p.ub[j])) : lo + 1;
    }
    for (int i = 0; i < m; ++i) {
      double ax = 0.0;
      for (int j = 0; j < n; ++j) ax += p.rows[i][j] * x0[j];
      const int r = pick(0, 3);
      p.sense.push_back("LGER"[r]);
      p.rngval.push_back(r == 3 ? pick(0, 3) : 0.0);
      p.rhs.push_back(r == 0 ? ax + pick(0, 2) : r == 1 ? ax - pick(0, 2) : ax - p.rngval[i]);
      y0[i] = r == 0 ? -pick(0, 2) : r == 1 ? pick(0, 2) : pick(-2, 2);
      if (r == 3) y0[i] = 0.0;
    }
    for (int j = 0; j < n; ++j) {
      double c = 0.0;
      for (int i = 0; i < m; ++i) c += p.rows[i][j] * y0[i];
      c += kind[j] == 0 ? pick(0, 3) : kind[j] == 1 ? pick(-3, 3) : kind[j] == 3 ? -pick(0, 3) : 0;
      p.obj.push_back(p.objsen * c);
    }
    const Solved s = solve(p);
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.stat, ZLV_STAT_OPTIMAL);
    expect_consistent(p, s);
    const Solved again = run(p);
    EXPECT_EQ(ZLVgetitcnt(env(), lp), 0);
    EXPECT_NEAR(again.objval, s.objval, kTol);
    if (HasFailure()) break;
  }
}

// The primal simplex reports a primal infeasible LP as infeasible (2) and an
// unbounded one as unbounded (3); the dual simplex sees them from the dual
// side: an unbounded dual (3) and an infeasible dual (2).
TEST_P(SimplexRunTest, InfeasibleAndUnboundedEachFromItsSide) {
  const struct {
    const char *what;
    DenseLp lp;
    int stat;
  } cases[] = {
      {"rows contradict",
       {1, {1, 1}, {{1, 1}, {1, 1}}, {1, 3}, "LG", {0, 0}, {kInf, kInf}, {}},
       GetParam().infeasible_lp_stat},
      {"equality out of the box",
       {1, {1, 0}, {{1, 1}}, {5}, "E", {0, 0}, {1, 2}, {}},
       GetParam().infeasible_lp_stat},
      {"objective unbounded below",
       {1, {-1, 0}, {{1, -1}}, {1}, "L", {0, 0}, {kInf, kInf}, {}},
       GetParam().unbounded_lp_stat},
      {"maximize a free ray",
       {-1, {1, 1}, {{1, -1}}, {0}, "E", {0, 0}, {kInf, kInf}, {}},
       GetParam().unbounded_lp_stat},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const Solved s = solve(c.lp);
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.stat, c.stat);
  }
}

const DenseLp kSmall = {1, {2, 3}, {{1, 1}, {1, 3}}, {4, 6}, "GG", {0, 0}, {kInf, kInf}, {}};

// The slack basis of kSmall is dual feasible but primal infeasible, so a run
// stopped before its first iteration ends in phase 2 of the dual simplex and
// in phase 1 of the primal simplex.
TEST_P(SimplexRunTest, IterationLimitZeroMakesNoIteration) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 0), 0);
  const Solved s = solve(kSmall);
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.stat, GetParam().stopped_before_start);
  EXPECT_EQ(ZLVgetitcnt(env(), lp), 0);
}

// A run through presolve goes on from the mapped-back basis until the
// original problem's infeasibilities are within a hundredth of the
// tolerances.  With an optimality tolerance of 0.1, min -0.05 x0 + x1 over
// x0 - x1 + x2 <= 2, x0 + x1 <= 4 (x2 fixed at 1, which presolve removes)
// starts from a slack basis whose only infeasibility, x0's reduced cost
// -0.05, lies within the tolerance; x0 still enters, to the optimum -0.05.
TEST_P(SimplexRunTest, PresolvedRunGoesOnWhileInfeasibilitiesAreNearTheTolerance) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OPTIMALITY_TOL, 0.1), 0);
  const DenseLp p = {1, {-0.05, 1, 0}, {{1, -1, 1}, {1, 1, 0}}, {2, 4}, "LL",
                     {0, 0, 1},     {kInf, kInf, 1}, {}};
  const Solved s = solve(p);
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.stat, ZLV_STAT_OPTIMAL);
  EXPECT_NEAR(s.objval, -0.05, 1e-12);
  EXPECT_NEAR(s.x[0], 1.0, 1e-12);
}

// A basis optimal only to within the optimality tolerance, on a column that
// can grow large, is not the optimum: min -x0 - (1 + 5e-7) x1 over
// x0 + x1 <= 1e4 from the basis {x0}, whose only infeasibility is x1's
// reduced cost -5e-7, ends with x1 at 1e4 and the objective 5e-3 lower.
// (Removing the dual's cost shifts leaves such reduced costs behind.)  With
// the hand-over set to "never" the dual leaves the basis as it is.
TEST_P(SimplexRunTest, BasisOptimalOnlyWithinTheToleranceGoesOn) {
  const DenseLp p = {1, {-1, -1 - 5e-7}, {{1, 1}}, {1e4}, "L", {0, 0}, {kInf, kInf}, {}};
  const int cstat[] = {COL_BASIC, COL_AT_LOWER}, rstat[] = {COL_AT_LOWER};
  const bool dual = GetParam().optimize == ZLVdualopt;
  for (const int hand_over : {0, -1}) {
    if (hand_over < 0 && !dual) continue;
    SCOPED_TRACE(hand_over);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_METHOD_SWITCH, hand_over), 0);
    load(p);
    ASSERT_EQ(ZLVcopybase(env(), lp, cstat, rstat), 0);
    const Solved s = run(p);
    EXPECT_EQ(s.stat, ZLV_STAT_OPTIMAL);
    if (hand_over < 0) {
      EXPECT_EQ(s.objval, -1e4);
      continue;
    }
    EXPECT_NEAR(s.objval, -1e4 - 5e-3, 1e-9);
    EXPECT_NEAR(s.x[1], 1e4, 1e-9);
    expect_consistent(p, s);
  }
}

// An LP unbounded by a reduced cost inside the optimality tolerance (1e-6)
// but past a tenth of it: min 1.5e-7 x0 over x1 <= 1, x0 <= 0.  The dual's
// last pricing hands the basis to the primal simplex, which proves it
// unbounded; the dual then priced the basis again at its own tolerance and
// called it optimal.  Each method ends unbounded (the dual: its dual
// infeasible) with a ray along x0.
TEST_P(SimplexRunTest, UnboundedWithinTheToleranceEndsUnbounded) {
  const DenseLp p = {1, {1.5e-7, 0}, {{0, 1}}, {1}, "L", {-kInf, 0}, {0, kInf}, {}};
  const Solved s = solve(p);
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.stat, GetParam().unbounded_lp_stat);
  double ray[2] = {0.0, 0.0};
  ASSERT_EQ(ZLVgetray(env(), lp, ray), 0);
  EXPECT_LT(ray[0], 0.0);
  EXPECT_EQ(ray[1], 0.0);
}

// The relaxation of a random MIP of a tiny entry: the free column x3,
// moved down, takes x5 up by 9.2e5 through row 2 and x2 up by 5.9e-4
// through row 0, where x5's entry of 1.75e-5 and x2's of -2.7e4 meet, and
// the objective falls by 0.018 per unit.  The refinement of that ray left
// row 0 missed by 1.8e-14, which the factor's solves drop as rounding: no
// correction came back, the error measured for the entries was 0, and the
// ray was refused (the free column set aside, the run ended optimal with
// unscaled infeasibilities at -2144.7).  Each method ends unbounded
// (presolve off: presolve itself finds the model unbounded or infeasible).
TEST_P(SimplexRunTest, RayWhoseRefinementIsBelowTheSolvesDropEndsUnbounded) {
  const DenseLp p = {1,
                     {-0.55959868348640307, -5.2104647286569863, 68.687461558992709,
                      0.058348707496971915, -19.095152954070372, 0},
                     {{-8.7901138988240746, 0.0097543223004415962, -27300.818816039275, 0, 0,
                       1.7516655491633991e-05},
                      {-5.821223915500616e-05, 9900.5762926656807, 1.029695452692152e-06, 0, 0,
                       14721.093137879136},
                      {-0.00081362674035546348, 0, -3957.9111106143487, 310457.40946360282, 0,
                       0.33781478506629237},
                      {-0.28684764720396777, -276.34009452612707, 0, 0, -0.0027335394764503211,
                       0}},
                     {843382.24567124445, -556278.01433358842, 4514204.3836436858,
                      -829.29363569458758},
                     "EGGL",
                     {-3, 2, -121.1115575317358, -kInf, -0.46226892585614121, -39.960716284639837},
                     {1, 4, kInf, kInf, 0.10239625888161767, kInf},
                     {}};
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  const Solved s = solve(p);
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.stat, GetParam().unbounded_lp_stat);
}

int stop_at_once(ZLVenv, void *, int where, void *handle) {
  auto *calls = static_cast<std::vector<int> *>(handle);
  calls->push_back(where);
  return 1;
}

TEST_P(SimplexRunTest, CallbackStopsTheRunBeforeAnIteration) {
  std::vector<int> calls;
  ASSERT_EQ(ZLVsetlpcallbackfunc(env(), stop_at_once, &calls), 0);
  const Solved s = solve(kSmall);
  EXPECT_EQ(s.status, 0);
  // Aborted (12, 13) in the phase a limit would give (5, 6).
  EXPECT_EQ(s.stat, GetParam().stopped_before_start + 7);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], GetParam().where_from);
  EXPECT_EQ(ZLVgetitcnt(env(), lp), 0);
}

TEST_P(SimplexRunTest, MipAndQpAreRefused) {
  load(kSmall);
  const auto optimize = GetParam().optimize;
  for (int presolve : {0, 1}) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    lp->probtype = ZLV_PROB_MIP;
    EXPECT_EQ(optimize(env(), lp), ZLV_ERR_NOT_FOR_MIP);
    lp->probtype = ZLV_PROB_QP;
    EXPECT_EQ(optimize(env(), lp), ZLV_ERR_NOT_FOR_QP);
  }
  lp->probtype = ZLV_PROB_LP;
  EXPECT_EQ(optimize(nullptr, lp), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(optimize(env(), nullptr), ZLV_ERR_NO_PROBLEM);
}

// Advanced start and perturb-at-start read the same after the call, also
// when the run itself turned them around (an unscaled re-solve) or failed.
TEST_P(SimplexRunTest, ParametersAreRestored) {
  const DenseLp contradictory = {1, {1}, {{1}}, {1}, "G", {3}, {2}, {}};
  for (int advanced : {0, 1}) {
    for (int perturb : {0, 1}) {
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, advanced), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PERTURB_AT_START, perturb), 0);
      for (const DenseLp *p : {&kSmall, &contradictory}) {
        solve(*p);
        int value = -1;
        ZLVgetintparam(env(), ZLV_PARAM_ADVANCED_START, &value);
        EXPECT_EQ(value, advanced);
        ZLVgetintparam(env(), ZLV_PARAM_PERTURB_AT_START, &value);
        EXPECT_EQ(value, perturb);
      }
    }
  }
}

// The second model's bounds cross by 5 but, scaled by the tiny factor of
// a column whose entry is tiny beside the rest of its row, by 4e-11.
TEST_P(SimplexRunTest, ContradictoryBoundsStopTheRun) {
  const DenseLp models[] = {
      {1, {1}, {{1}}, {1}, "G", {3}, {2}, {}},
      {1, {0, -3}, {{1e6, 1e-5}}, {1e6}, "L", {0, 15}, {kInf, 10}, {}},
  };
  for (const DenseLp &p : models) {
    load(p);
    EXPECT_EQ(GetParam().optimize(env(), lp), ZLV_ERR_BOUNDS_CONTRADICTORY);
  }
}

// A column whose entries are tiny beside the rest of their rows gets a tiny
// scale factor, and its scaled range is its range times that factor: in
// min -3y over 1e6 x + 1e-5 y <= 1e6, 10 <= y <= 15, y's range of 5 scales
// to 4e-11 and was taken for a fixed column at its lower bound (objective
// -30 with y reported at 15).  Fixed is said of bounds the caller set
// equal, in the caller's units; so a range column of 1e-5 under a row
// factor of 1e6 keeps its range too.  Presolve off and on (x, whose cost
// is 0, may take any value the row leaves it).
TEST_P(SimplexRunTest, TinyScaleFactorKeepsTheRangeOfAColumn) {
  const OptimalCase cases[] = {
      {"boxed column with a tiny coefficient",
       {1, {0, -3}, {{1e6, 1e-5}}, {1e6}, "L", {0, 10}, {kInf, 15}, {}},
       -45.0, {kSkip, 15}, {0}},
      {"the same maximized",
       {-1, {0, 3}, {{1e6, 1e-5}}, {1e6}, "L", {0, 10}, {kInf, 15}, {}},
       45.0, {kSkip, 15}, {0}},
      {"ranged row with a large coefficient",
       {-1, {1e6}, {{1e6}}, {0}, "R", {0}, {kInf}, {1e-5}},
       1e-5, {1e-11}, {1}},
  };
  solve_optimal_each_presolve(cases, [](const OptimalCase &c, const Solved &s) {
    EXPECT_NEAR(s.objval, c.objval, kTol);
    for (size_t j = 0; j < c.x.size(); ++j) {
      if (!std::isnan(c.x[j])) {
        EXPECT_NEAR(s.x[j], c.x[j], kTol) << "x " << j;
      }
    }
    for (size_t i = 0; i < c.pi.size(); ++i) EXPECT_NEAR(s.pi[i], c.pi[i], kTol) << "pi " << i;
    expect_consistent(c.lp, s);
  });
}

// A column whose bounds lie less than 1e-10 apart is fixed for a run, at
// one of its bounds.  Under an entry of 1e5 its range of 5e-11 is 5e-6 of
// its equality row, worth 5e-6 of the objective: it was solved at its lower
// bound, reported at its upper bound, and the row missed by 5e-6 (optimal
// with unscaled infeasibilities, 5e-6 above the optimum).  It is solved at
// the bound its reduced cost gains at, and reported there.  Under entries
// of 1 its range is worth 1.8e-10, below what the simplex turns a column
// for (presolve takes it, the simplex need not); either bound will do as
// long as the point reported is the one solved: its row met to the
// rounding of its terms, not 9e-11 off, and its objective c'x.
TEST_P(SimplexRunTest, NearFixedColumnIsReportedAtTheBoundItIsSolvedAt) {
  const OptimalCase cases[] = {
      {"range of 5e-11 under an entry of 1e5",
       {1, {0, 1}, {{1e5, 1}}, {1}, "E", {0, 0}, {5e-11, 10}, {}},
       1 - 5e-6, {}, {}},
      {"the same maximized",
       {-1, {0, -1}, {{1e5, 1}}, {1}, "E", {0, 0}, {5e-11, 10}, {}},
       -(1 - 5e-6), {}, {}},
      {"range of 9e-11 under an entry of 1",
       {1, {-1, 1}, {{1, 1}}, {1}, "E", {0, 0}, {9e-11, 10}, {}},
       1.0, {}, {}},
  };
  // Both bounds of the third case are optima to this; the first two are
  // 5e-6 off at the wrong bound.
  constexpr double kObjectiveNear = 1e-9;
  solve_optimal_each_presolve(cases, [](const OptimalCase &c, const Solved &s) {
    EXPECT_NEAR(s.objval, c.objval, kObjectiveNear);
    EXPECT_TRUE(s.x[0] == c.lp.lb[0] || s.x[0] == c.lp.ub[0]) << s.x[0];
    EXPECT_NEAR(s.objval, c.lp.obj[0] * s.x[0] + c.lp.obj[1] * s.x[1], 1e-15);
    // The row as reported, to the rounding of its terms.
    EXPECT_NEAR(c.lp.rows[0][0] * s.x[0] + s.x[1], c.lp.rhs[0], 1e-15);
    expect_consistent(c.lp, s);
  });
}

// A column held at one of two bounds closer than 1e-10 may be what leaves
// a row short once unscaled.  In the random MIP that showed it, the ranged
// row 2.35e-6 x in [2.65e-8, 2.65e-8 + 9.99e-11] gives x a range of 4.2e-5
// (0.09 in the row of 2087 x): its range column, held at its lower end,
// left that row 0.033 short, the run ended optimal with unscaled
// infeasibilities without turning it (its reduced cost gained 2.2e-5 at
// the other end), and the model was searched to infeasible.  The same as
// a column of its own under an entry of -1.  Presolve off and on.
TEST_P(SimplexRunTest, NarrowColumnLeavingARowShortIsTurned) {
  const double a = 2.354629560794633e-6, b = 2.645376727467047e-8, w = 9.985688478864479e-11;
  const double big = 2086.811323564758, need = 23.5;
  const double top = (b + w) / a;  // need / big lies between b / a and top
  const OptimalCase cases[] = {
      {"ranged row", {-1, {1}, {{a}, {big}}, {b, need}, "RG", {0}, {kInf}, {w, 0}}, top, {top}, {}},
      {"column of bounds [0, 9.99e-11]",
       {-1, {1, 0}, {{a, -1}, {big, 0}}, {b, need}, "EG", {0, 0}, {kInf, w}, {}},
       top, {top, w}, {}},
  };
  solve_optimal_each_presolve(cases, [](const OptimalCase &c, const Solved &s) {
    EXPECT_NEAR(s.objval, c.objval, 1e-12);
    for (size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(s.x[j], c.x[j], 1e-12) << "x " << j;
    expect_consistent(c.lp, s);
  });
}

// The turn of a held column needs its reduced cost, which a fast finish
// (the search's node LPs) clears.  A branch of a random MIP at the column
// of entry 29.99 held at 0: the range column of [0, 8.55e-11] under -1 is
// held at 0 while 3.75e-4 x of cost -17.4 gains 3.97e-6 with it at its
// other end.  Left there, the node's optimum came out 3.97e-6 above the
// MIP's optimum, past a cutoff at that optimum.  Every fast-finish setting
// ends at the optimum.
TEST_P(SimplexRunTest, HeldColumnIsTurnedUnderAFastFinish) {
  const DenseLp branch{1,
                       {0.00016753873843095514, -326.63004540586553, 0.00020055867903986794,
                        -17.396327823350546, 0.0},
                       {{0.24536217740090377, 29.986856898568693, 0.0, 0.0003750809827910786,
                         -1.0}},
                       {-0.00001785107511240155},
                       "E",
                       {0.0, 0.0, 0.0, -0.14009325881601883, 0.0},
                       {3.0, 3.0, 2.0, 0.8751431975551403, 8.550374409286307e-11},
                       {}};
  constexpr double kOptimum = 0.8279323171561647;
  for (const int fast : {0, 1, 2}) {
    SCOPED_TRACE("fast finish " + std::to_string(fast));
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_FAST_FINISH, fast), 0);
    const Solved s = solve(branch);
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.stat, ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(s.objval, kOptimum, 1e-9);
  }
}

// Near-fixed columns (bounds 1e-12 to 1e-10 apart) that the rows or the
// objective need inside their ranges, where the run holds such a column at
// one end.  In the first all three columns are near-fixed and an entry of
// -589824 on the range of 2.9e-11 leaves the equality row 1.7e-5 short at
// either end of it: every method ended optimal with unscaled
// infeasibilities.  In the second the column of cost -655306 gains at its
// upper end until its entry of 655360 pushes a column of cost 26 off its
// bound: turned there and held, the run ended 2.6e-5 above the optimum,
// with the column at 0.  The third (the relaxation of a random MIP, the
// column of [0, 6.2e-11] under entries of 8.4e5 and 2.5e4) ended optimal
// with unscaled infeasibilities by every method.  Each ends optimal, at its
// optimum, on a point that meets its rows and bounds; presolve off and on.
TEST_P(SimplexRunTest, NearFixedColumnsNeededInsideTheirRangesEndOptimal) {
  const struct {
    const char *what;
    DenseLp lp;
    double objval;
  } cases[] = {
      {"three near-fixed columns",
       dense_model({{384, -589824, -229376}, {0, 0, -1572864}, {-1048576, -0.125, 0}}, "EGR",
                   {6132608, 1572864, -13631454.75}, {432, -663584, -113504236},
                   {12.999999999999545, -10.000000000029104, -1},
                   {13.000000000000455, -10, -0.99999999994179234}, {0, 0, -64}),
       120145692},
      {"a column held at its worse end",
       dense_model({{2, -3, -4, 9}, {655360, -4, 0, 0}, {-3, 0, -5, 9}, {-7, 0, 0, -7}}, "LLRL",
                   {-25, -40, 13, 21}, {-655306, 26, 51, -41},
                   {-7.2759576141834259e-12, 10, -8, -3},
                   {7.2759576141834259e-12, kInf, -1, -3}, {0, 0, -10, 0}),
       -25},
      {"the relaxation of a random MIP",
       dense_model_sensed(
           -1, {6, 0, 1, -1, -3, -5, 2, 5, 2, 4, -3, -1, 0.011659027893531782},
           {-2, -1, -2, 0, 1, 0, 0, -2, -1, 0, 1, 0, 0},
           {1, 1, -1, 0, 2, 0, kInf, 0, 2, 4, 2, 2, 6.1673413462593912e-11},
           {{0, 0, -2, 0, 0, -2, 0, -2, 0, 0, 0, 0, -840650.92892521422},
            {0, -1, 0, -4.5, 3, 0, 5, 0, 0, 6, -4, 0, 0},
            {5, 5, 0, 6, 0, 0, -1, 2.5, 3, 0, 0, -6, -303.21217341225514},
            {-4, 1.5, 0, -6, -5.5, 0, 0, 2, 0, -1.5, 4, 1, 0},
            {-3, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, -25384.09564419555}},
           "LGGEG",
           {1.9999691808460556, 6.9800114125846795, 0.93116874667119465, -0.992734209941177,
            0.99999999999599998}),
       27.451618723240},
  };
  solve_optimal_each_presolve(cases, [](const auto &c, const Solved &s) {
    EXPECT_NEAR(s.objval, c.objval, 1e-7 * (1 + std::fabs(c.objval)));
    const DenseLp &p = c.lp;
    for (int j = 0; j < p.n(); ++j) {
      EXPECT_GE(s.x[j], p.lb[j] - 1e-9 * (1 + std::fabs(p.lb[j]))) << "x " << j;
      EXPECT_LE(s.x[j], p.ub[j] + 1e-9 * (1 + std::fabs(p.ub[j]))) << "x " << j;
    }
    for (int i = 0; i < p.m(); ++i) {
      double ax = 0.0, terms = 0.0;
      for (int j = 0; j < p.n(); ++j) {
        ax += p.rows[i][j] * s.x[j];
        terms += std::fabs(p.rows[i][j] * s.x[j]);
      }
      const double lo = p.sense[i] == 'L' ? -kInf : p.rhs[i] + std::min(p.rngval[i], 0.0);
      const double hi = p.sense[i] == 'G' ? kInf : p.rhs[i] + std::max(p.rngval[i], 0.0);
      const double tol = 1e-6 * (1 + terms);
      EXPECT_GE(ax, lo - tol) << "row " << i;
      EXPECT_LE(ax, hi + tol) << "row " << i;
    }
  });
}

// Models of the random check whose coefficients range from 1e-6 to 1e6
// entry by entry, presolve off and on.  The first has a boxed column of
// tiny coefficients at its upper bound, counted at its lower bound while
// its scaled range looked fixed.  In the other two the primal simplex
// found columns whose reduced costs are rounding beside their terms
// (relative 1e-13 to 1e-16) and whose columns block nowhere within the
// ratio test's thresholds, and called the models unbounded.  On the last,
// presolved, the dual's phase 1 and the primal's phase 1 claimed
// infeasibility from rays that rounding alone made (neither holds on the
// problem's data).  The fifth, of binary fractions and with an optimal
// basis saved in the file, is feasible at an integer point, but its basis is
// so ill-conditioned that the basic values miss a row by 1.6e-5 once
// unscaled: the dual took that row's Farkas ray for a proof of
// infeasibility, and the primal the multipliers of its phase 1, because
// their check measured each column's share of yᵀA against the largest
// multiplier (1.8e13) and left out columns whose share reached past the
// gap.  On the sixth (a presolved MIP's relaxation, no presolve) the dual's
// unscaled re-solve ended with a slack of reduced cost -2.9e-8 and 578
// units of room, 1.7e-5 short of the optimum: its last pricing went
// unchecked, and the primal finish that the check asks for, once it ran,
// scaled the problem again and started from the basis the re-solve had
// left.  On the seventh (the relaxation of a random MIP of a tiny entry) a
// free column's ray is blocked by a ranged row through an entry of 3.6e-4
// on another free column that moves by 4e-10 per unit of it (1.4e-13
// beside a slack's 7.9e5 in the column): the ratio test passed over that
// entry, the ray check took the row's miss for the error of the solve, and
// the model was called unbounded; refused, the column was set aside and the
// run ended 3.8e12 short of the optimum, which puts it at -1.5e11.  On the
// eighth (a MIP's finishing LP, its integer held at -2) a row's terms near
// 3.3e5 cancel to 3.5e-4 beside basic entries of 1.1e-5 and 2.4e-4: the
// plain solve with the basis left 2.3e-11 on that row, a basic column 1e-7
// off and the objective 4.6e-4 above the optimum, until the basic values
// were refined at the end of the run.  On the ninth (the relaxation of a
// random MIP of a tiny entry) the optimum moves a free column to -1.1e13:
// its only blocking entry, about 9e-14 on a basic column at its bound (a
// chain of rows through 1.1e-3 beside 9.4e5, then 2.5e-6 and 2.5), was
// dropped by the solve as below its threshold; the ray check found the
// ray blocked there but looked for the blocking entry only among those
// the solve kept, so the column was set aside and the run (the dual's
// through its final primal pricing) ended at -3687.3.  On the tenth (the
// relaxation of a random MIP of wide entries) the optimum moves a free
// column to 2.1e7 through an entry of 3.7e-5 beside 236 on the column at
// its bound: the last pricing found its reduced cost of 3.8e-8 in doubt
// and the run went on below it, but ended at -53.94 with a slack of
// reduced cost 1.3e-9 that moves 6.3e8 to gain the other 0.81 unpriced.
// On the eleventh (the relaxation of a random MIP of wide entries, a
// maximum) the dual ended at 217.649220 with the free x5 at a reduced cost
// of 3.9e-10; its edge gains 1.3e-10 before x3 reaches its bound, and the
// next edge, c3's slack entering, gains the other 2.7e-3.  On the twelfth
// (a MIP's finishing LP, a maximum, its integers held) every method ended
// at -533.110020 with c1 tight: its slack's reduced cost of 6.5e-18, x6's
// cost of 1.4e-4 through x4's entry of 3.1e-6 in c2 (over 899.57 and
// 75568), lay below the last pricing's floor of 1e-14, yet the slack
// moves 6.8e14 before x6 meets its bound and gains 4.4e-3.
// Each ends optimal,
// or optimal with unscaled infeasibilities, at the optimum.
TEST_P(SimplexRunTest, WideModelsReachTheirOptima) {
  const struct {
    const char *file;
    double objval;
  } models[] = {
      {"obj_bound_flip_scaled.lp", -74404173.3916},
      {"lp_false_unbounded_1046.mps", -816521.635503},
      {"lp_false_unbounded_155.mps", -20605064.4524},
      {"lp_optimal_wide_302.sav", -39422132.813982397},
      {"lp_false_infeasible_2027.sav", 319518.08072662354},
      {"lp_resolve_doubt_26765.lp", -3.5646794577555116},
      {"lp_blocked_ray_2165.mps", -3822189019928.1655},
      {"lp_cancelling_row_31129.lp", 355.98119743451076},
      {"lp_free_column_lone_entry_25734.lp", -1843.45846638},
      {"lp_doubt_after_finish_42028.lp", -53.135365437963742},
      {"lp_short_first_edge_30411.lp", 217.65192113174925},
      {"lp_faint_dual_7699.lp", -533.1056146253194},
  };
  for (const int presolve : {0, 1}) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    for (const auto &m : models) {
      SCOPED_TRACE(std::string(m.file) + (presolve ? ", presolve on" : ", presolve off"));
      int status = 0;
      if (lp) ZLVfreeprob(env(), &lp);
      lp = ZLVcreateprob(env(), &status, "wide");
      ASSERT_NE(lp, nullptr);
      const std::string path = std::string(ZOLVA_TEST_DATA) + "/" + m.file;
      ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
      ASSERT_EQ(GetParam().optimize(env(), lp), 0);
      const int stat = ZLVgetstat(env(), lp);
      EXPECT_TRUE(stat == ZLV_STAT_OPTIMAL || stat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES)
          << "status " << stat;
      double objval = 0.0;
      ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
      EXPECT_NEAR(objval, m.objval, 1e-8 * std::fabs(m.objval));
    }
  }
}

// A MIP's finishing LP (its integers held) started at the node's point: the
// column of entries 4.1e-3 and 2.4e-3 beside 1.2e5 in its rows is scaled
// by 7.5e-9, and the correction its basic value needs, 1.4e-7 (1.5e-5 of
// objective through its cost of 110), is 1e-15 in scaled units.  The
// refinement took that for rounding and the run ended at the node's point,
// 2.7e-6 short of the optimum; so did a re-solve of the optimum's basis by
// the other method.
TEST_P(SimplexRunTest, TinyScaledColumnsBasicValueIsRefined) {
  constexpr double kOptimum = 5.6335075792491089;
  const double node_point[] = {0, 0, -1, 1.9854647834580945, 19.928135719126498,
                               -8.2741656303405762, 9.6148495010583286};
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "tiny_scale");
  ASSERT_NE(lp, nullptr);
  const std::string path = std::string(ZOLVA_TEST_DATA) + "/lp_tiny_scale_start_48788.lp";
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
  ASSERT_EQ(ZLVgetnumcols(env(), lp), 7);
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, node_point, nullptr, nullptr, nullptr), 0);
  const auto other = GetParam().optimize == ZLVdualopt ? ZLVprimopt : ZLVdualopt;
  for (const auto optimize : {GetParam().optimize, other}) {
    SCOPED_TRACE(optimize == GetParam().optimize ? "from the node's point" : "re-solved");
    ASSERT_EQ(optimize(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double objval = 0.0;
    ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    EXPECT_NEAR(objval, kOptimum, 1e-9 * kOptimum);
  }
}

// Every pricing mode reaches the same optimum.
TEST_P(SimplexRunTest, PricingModesReachTheSameOptimum) {
  const DenseLp p = {1,
                     {1, 2, 3, 1},
                     {{1, 1, 0, 1}, {0, 1, 1, 2}, {1, 0, 1, -1}},
                     {2, 3, 1},
                     "GGE",
                     {0, 0, 0, 0},
                     {kInf, 4, kInf, 2},
                     {}};
  const Method &method = GetParam();
  double reference = 0.0;
  for (int mode = method.first_mode; mode <= method.last_mode; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(ZLVsetintparam(env(), method.pricing_param, mode), 0);
    const Solved s = solve(p);
    ASSERT_EQ(s.stat, ZLV_STAT_OPTIMAL);
    if (mode == method.first_mode) reference = s.objval;
    EXPECT_NEAR(s.objval, reference, kTol);
    expect_consistent(p, s);
  }
}

// Small public models, where the data set is available: a bounded model
// whose long-step ratio test meets wide boxes, and an unscaled run on a model
// whose starting basis holds added slack columns for equality rows.
TEST_P(SimplexRunTest, NetlibModelsReachTheirOptima) {
  const std::string dir = shared_data_dir();
  if (dir.empty()) GTEST_SKIP() << "no model data";
  // A run that stalls fails instead of running on, and writes no periodic
  // basis snapshot beside the model file.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 100000), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BASIS_SAVE_INTERVAL, ZLV_NO_LIMIT), 0);
  const struct {
    const char *name;
    int scaling;
    double objval;
  } cases[] = {
      {"afiro", 0, -4.6475314286e+02},
      {"grow7", 0, -4.7787811815e+07},
      {"grow22", 0, -1.6083433648e+08},
      {"bore3d", -1, 1.3730803942e+03},
  };
  int solved = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/netlib/" + c.name + ".mps.gz";
    if (read_file(path).empty()) continue;
    ++solved;
    int status = 0;
    if (lp) ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &status, c.name);
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_SCALING, c.scaling), 0);
    ASSERT_EQ(GetParam().optimize(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double objval = 0.0;
    ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    EXPECT_NEAR(objval, c.objval, 1e-6 * std::fabs(c.objval));
  }
  if (solved == 0) GTEST_SKIP() << "the netlib models are not in " << dir;
}

INSTANTIATE_TEST_SUITE_P(Methods, SimplexRunTest, ::testing::Values(kDual, kPrimal),
                         [](const ::testing::TestParamInfo<Method> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
