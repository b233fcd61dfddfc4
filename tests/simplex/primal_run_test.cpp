// Whole runs of the primal simplex through the public API: the presolve
// decision by the kind of start (the driver both methods share), the time
// limit, the hand-over between the two methods in both directions, and the
// unscaled re-solve; the time limit and the hand-over on public models
// when they are present.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/loop_support.h"
#include "simplex/primal/primal_state.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

struct PrimalRun : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  MessageCollector results;
  std::vector<int> where_from;  // callback calls by where-from code

  ZLVenv env() { return fx.env; }

  void SetUp() override {
    ASSERT_NE(fx.env, nullptr);
    results.listen(env(), MessageCollector::kResults);
    defaults();
  }
  // Default parameters, except: no screen output, and a run that stalls
  // fails instead of running on and writes no periodic basis snapshot beside
  // the model file.
  void defaults() {
    ZLVsetdefaults(env());
    ZLVsetintparam(env(), ZLV_PARAM_SCREEN_OUTPUT, 0);
    ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 200000);
    ZLVsetintparam(env(), ZLV_PARAM_BASIS_SAVE_INTERVAL, ZLV_NO_LIMIT);
  }
  void TearDown() override {
    if (lp) ZLVfreeprob(env(), &lp);
    ZLVsetlpcallbackfunc(env(), nullptr, nullptr);
  }

  // min 2x + 3y  s.t.  x + y >= 4,  x + 3y >= 6 (optimum 9 at x = 3, y = 1).
  void load_small() {
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "small");
    ASSERT_NE(lp, nullptr);
    double obj[] = {2, 3}, rhs[] = {4, 6}, lb[] = {0, 0}, ub[] = {kInf, kInf}, val[] = {1, 1, 1, 3};
    char sense[] = "GG";
    int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
    ASSERT_EQ(ZLVcopylp(env(), lp, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
              0);
  }

  // A public netlib model; false (the test skips) when the set is absent.
  bool load_netlib(const char *name) {
    const std::string dir = shared_data_dir();
    const std::string path = dir + "/netlib/" + name + ".mps.gz";
    if (dir.empty() || read_file(path).empty()) return false;
    int status = 0;
    lp = ZLVcreateprob(env(), &status, name);
    EXPECT_NE(lp, nullptr);
    return lp && ZLVreadcopyprob(env(), lp, path.c_str(), nullptr) == 0;
  }

  void count_callbacks() {
    where_from.assign(8, 0);
    ZLVsetlpcallbackfunc(
        env(),
        [](ZLVenv, void *, int where, void *handle) {
          auto *calls = static_cast<std::vector<int> *>(handle);
          if (where >= 0 && where < 8) ++(*calls)[where];
          return 0;
        },
        &where_from);
  }

  void expect_optimum(double target) {
    int stat = 0;
    double objval = 0.0;
    ASSERT_EQ(ZLVsolution(env(), lp, &stat, &objval, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(stat, ZLV_STAT_OPTIMAL);
    EXPECT_LE(std::fabs(objval - target), 1e-6 * std::max(1.0, std::fabs(target))) << objval;
  }
};

// With advanced start on, a start of the method's own kind (primal values
// for the primal simplex, duals for the dual simplex) is used as it is:
// presolve does not run.  A start of the other kind does not keep presolve
// from running.
TEST_F(PrimalRun, PresolveFollowsTheKindOfStart) {
  const double x[] = {3, 1}, pi[] = {1.5, 0.5};
  const struct {
    const char *what;
    int (*optimize)(ZLVenv, ZLVlp);
    const double *x;
    const double *pi;
    bool presolve;
  } cases[] = {
      {"primal, no start", ZLVprimopt, nullptr, nullptr, true},
      {"primal, primal values", ZLVprimopt, x, nullptr, false},
      {"primal, duals", ZLVprimopt, nullptr, pi, true},
      {"dual, primal values", ZLVdualopt, x, nullptr, true},
      {"dual, duals", ZLVdualopt, nullptr, pi, false},
  };
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (lp) ZLVfreeprob(env(), &lp);
    ASSERT_NO_FATAL_FAILURE(load_small());
    if (c.x || c.pi) {
      ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, c.x, nullptr, nullptr, c.pi), 0);
    }
    results.text.clear();
    ASSERT_EQ(c.optimize(env(), lp), 0);
    EXPECT_EQ(results.text.find("Presolve time") != std::string::npos, c.presolve);
    expect_optimum(9.0);
  }
}

// When presolve removes everything, the run on the full problem starts from
// the mapped-back basis and prices by devex, whatever the pricing parameter
// says; without presolve the parameter's pricing is used.
TEST_F(PrimalRun, RunAfterPresolveRemovedEverythingPricesByDevex) {
  for (const int presolve : {1, 0}) {
    SCOPED_TRACE(presolve);
    if (lp) ZLVfreeprob(env(), &lp);
    // min -x - y  s.t.  x <= 3,  y <= 2: singleton rows, then columns fixed at
    // their new upper bounds.
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "gone");
    ASSERT_NE(lp, nullptr);
    double obj[] = {-1, -1}, rhs[] = {3, 2}, lb[] = {0, 0}, ub[] = {kInf, kInf}, val[] = {1, 1};
    char sense[] = "LL";
    int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 1};
    ASSERT_EQ(ZLVcopylp(env(), lp, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
              0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRIMAL_PRICING, 2), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
    results.text.clear();
    ASSERT_EQ(ZLVprimopt(env(), lp), 0);
    EXPECT_EQ(results.text.find("All rows and columns eliminated.") != std::string::npos,
              presolve == 1);
    expect_optimum(-5.0);
    ASSERT_NE(lp->primal, nullptr);
    EXPECT_EQ(lp->primal->pricing_mode, presolve == 1 ? 1 : 2);
    defaults();
  }
}

// The primal simplex improves a feasible objective: a minimization stops
// below its lower limit, a maximization above its upper limit; the other
// limit does not apply.  The slack basis of max / min (x + y) subject to
// x + y <= 4, x <= 3 is feasible, so the run is in phase 2 from the start.
TEST_F(PrimalRun, ObjectiveLimitOfEachSense) {
  const struct {
    int objsen;
    int param;
    double limit;
    int stat;
  } cases[] = {
      {1, ZLV_PARAM_OBJ_LOWER_LIMIT, -2, ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED},
      {1, ZLV_PARAM_OBJ_LOWER_LIMIT, -10, ZLV_STAT_OPTIMAL},
      {1, ZLV_PARAM_OBJ_UPPER_LIMIT, -2, ZLV_STAT_OPTIMAL},
      {-1, ZLV_PARAM_OBJ_UPPER_LIMIT, 2, ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED},
      {-1, ZLV_PARAM_OBJ_UPPER_LIMIT, 10, ZLV_STAT_OPTIMAL},
      {-1, ZLV_PARAM_OBJ_LOWER_LIMIT, 2, ZLV_STAT_OPTIMAL},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.limit);
    if (lp) ZLVfreeprob(env(), &lp);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "limit");
    ASSERT_NE(lp, nullptr);
    double obj[] = {-1.0 * c.objsen, -1.0 * c.objsen}, rhs[] = {4, 3}, lb[] = {0, 0},
           ub[] = {kInf, kInf}, val[] = {1, 1, 1};
    char sense[] = "LL";
    int beg[] = {0, 2}, cnt[] = {2, 1}, ind[] = {0, 1, 0};
    ASSERT_EQ(
        ZLVcopylp(env(), lp, 2, 2, c.objsen, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
        0);
    defaults();
    // The limit is the loop's; presolve alone would solve this model.
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), c.param, c.limit), 0);
    ASSERT_EQ(ZLVprimopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), c.stat);
    double objval = 0.0;
    ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    if (c.stat == ZLV_STAT_OPTIMAL) {
      EXPECT_NEAR(objval, -4.0 * c.objsen, 1e-9);
    } else {
      EXPECT_LT(c.objsen * objval, c.objsen * c.limit);
    }
  }
  defaults();
}

// With a time limit of 0 the run stops at the first multiple of 25
// iterations that the clock has moved past; phase 1 or 2 gives 8 or 7.
TEST_F(PrimalRun, TimeLimitIsLookedAtEvery25Iterations) {
  if (!load_netlib("25fv47")) GTEST_SKIP() << "no model data";
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_TIME_LIMIT, 0.0), 0);
  ASSERT_EQ(ZLVprimopt(env(), lp), 0);
  const int stat = ZLVgetstat(env(), lp);
  EXPECT_TRUE(stat == ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE ||
              stat == ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE)
      << stat;
  const int iterations = ZLVgetitcnt(env(), lp);
  EXPECT_GT(iterations, 0);
  EXPECT_EQ(iterations % 25, 0) << iterations;
}

// With ZLV_PARAM_METHOD_SWITCH on, a dual run whose perturbation removal
// leaves the basis dual infeasible is finished by the primal simplex, and a
// primal run whose perturbation removal leaves it primal infeasible by the
// dual simplex; either way the end is optimal.  (The primal run is made to
// perturb early and strongly so that its removal matters.)
TEST_F(PrimalRun, MethodSwitchHandsOverBothWays) {
  const struct {
    const char *model;
    int lp_method;
    int perturb_window;
    double perturb_constant;
    double target;
  } cases[] = {
      {"etamacro", 2, 0, 0.0, -7.5571521774e+02},
      {"fit1d", 1, 20, 1e-2, -9.1463780924e+03},
      {"scrs8", 1, 20, 1e-2, 9.0429695380e+02},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.model);
    if (lp) ZLVfreeprob(env(), &lp);
    if (!load_netlib(c.model)) GTEST_SKIP() << "no model data";
    // The hand-over happens in the run on the model as given.
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_METHOD_SWITCH, 1), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_METHOD, c.lp_method), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PERTURB_LIMIT, c.perturb_window), 0);
    if (c.perturb_constant > 0.0) {
      ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_PERTURB_CONSTANT, c.perturb_constant), 0);
    }
    count_callbacks();
    ASSERT_EQ(ZLVlpopt(env(), lp), 0);
    expect_optimum(c.target);
    EXPECT_GT(where_from[ZLV_CB_PRIMAL], 0);
    EXPECT_GT(where_from[ZLV_CB_DUAL], 0);
    defaults();
  }
}

// Random LPs with rows and columns of very different magnitudes, whose
// scaled optimum violates the tolerances unscaled (status 11 inside the
// run), and a model whose scaled optimum misses a row of terms 8.8e12 by
// 0.016, more than any scaled pass can mend.  The run goes on from its
// final basis scaled at tightened tolerances, which decides the random
// ones, and when that end is unsettled too solves the unscaled problem
// once, with an iteration limit of 1.05 times the iterations made plus
// kResolveExtraIterations; when that limit stops it, the run returns to the
// scaled problem and ends there.  The callback sees the unscaled problem
// only during that one re-solve.
struct UnscaledWatch {
  int unscaled_calls = 0;
  int first_unscaled_count = -1;
  int last_unscaled_count = -1;
};

TEST_F(PrimalRun, OneUnscaledResolveWithinItsIterationBudget) {
  using Watch = UnscaledWatch;
  int resolved = 0;
  // Seed 0: the model of the file below instead of a random one.
  for (const unsigned seed : {337u, 1502u, 2114u, 2603u, 6384u, 7626u, 0u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](int a, int b) { return a + static_cast<int>(rng() % (b - a + 1)); };
    const int m = pick(6, 14), n = pick(8, 20);
    std::vector<double> obj(n), lb(n, 0.0), ub(n), rhs(m), val, row_scale(m);
    std::vector<int> beg(n), cnt(n), ind;
    for (double &r : row_scale) r = std::pow(10.0, pick(-4, 4));
    for (int j = 0; j < n; ++j) {
      const double col_scale = std::pow(10.0, pick(-4, 4));
      beg[j] = static_cast<int>(ind.size());
      for (int i = 0; i < m; ++i) {
        if (rng() % 2 == 0) continue;
        ind.push_back(i);
        val.push_back(pick(-5, 5) * row_scale[i] * col_scale * (1 + 1e-3 * pick(0, 9)));
      }
      cnt[j] = static_cast<int>(ind.size()) - beg[j];
      obj[j] = pick(-5, 5) * col_scale;
      ub[j] = rng() % 2 ? kInf : pick(1, 5) / col_scale;
    }
    std::string sense;
    for (int i = 0; i < m; ++i) {
      sense.push_back("LG"[pick(0, 1)]);
      rhs[i] = pick(-3, 5) * row_scale[i];
    }
    ind.push_back(0);
    val.push_back(0.0);
    if (lp) ZLVfreeprob(env(), &lp);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "scales");
    ASSERT_NE(lp, nullptr);
    if (seed == 0) {
      const std::string path = std::string(ZOLVA_TEST_DATA) + "/lp_lone_tiny_huge_room_61.sav";
      ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
    } else {
      ASSERT_EQ(ZLVcopylp(env(), lp, n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(),
                          cnt.data(), ind.data(), val.data(), lb.data(), ub.data(), nullptr),
                0);
    }
    // The re-solve is the loop's own; presolve would hand it a reduced problem.
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    Watch watch;
    ZLVsetlpcallbackfunc(
        env(),
        [](ZLVenv, void *data, int, void *handle) {
          auto *w = static_cast<Watch *>(handle);
          const Problem *p = static_cast<const Problem *>(data);
          if (p->solution && !lp_is_scaled(p)) {
            ++w->unscaled_calls;
            if (w->first_unscaled_count < 0) w->first_unscaled_count = p->solution->itcnt;
            w->last_unscaled_count = p->solution->itcnt;
          }
          return 0;
        },
        &watch);
    ASSERT_EQ(ZLVprimopt(env(), lp), 0);
    const int stat = ZLVgetstat(env(), lp);
    EXPECT_TRUE(stat == ZLV_STAT_OPTIMAL || stat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES)
        << stat;
    if (watch.unscaled_calls == 0) continue;
    ++resolved;
    const int start = watch.first_unscaled_count;
    EXPECT_LT(watch.last_unscaled_count,
              static_cast<int>(kResolveAllowance * start + kResolveExtraIterations))
        << start;
    if (!lp_is_scaled(lp)) {
      EXPECT_EQ(stat, ZLV_STAT_OPTIMAL);  // the re-solve finished
    }
  }
  EXPECT_GT(resolved, 0);
}

}  // namespace
