// The crossover from a start of values without a basis, through the public
// API: the optimal point of a public model, moved a little into the
// interior of its bounds (as a barrier solution lies), is handed in as the
// start and solved by the primal and by the dual simplex; both end optimal
// at the known optimum, from primal values only, duals only, or both (the
// last runs the crossover pushes).  Small models show the messages, the
// callback, the aborted end and the path flag of the problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "problem/problem.h"
#include "start_points.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Relative move of a value into the interior, and of the duals: a small
// one, and one large enough that the dual superbasis leaves dual
// superbasics on the small models.
constexpr double kInterior = 1e-6;
constexpr double kDeepInterior = 1e-2;
// Relative objective error accepted against the known optimum.
constexpr double kObjectiveTol = 1e-6;
// After the crossover the simplex takes at most this share of the
// iterations of a cold solve.
constexpr int kColdShare = 4;

using Point = StartPoint;

// Which parts of the point go into the start.
enum class Start { kPrimal, kDual, kBoth };

const char *start_name(Start s) {
  return s == Start::kPrimal ? "x" : (s == Start::kDual ? "pi" : "x+pi");
}

std::map<std::string, double> read_targets() {
  std::map<std::string, double> targets;
  const std::string dir = shared_data_dir();
  if (dir.empty()) return targets;
  std::ifstream in(dir + "/netlib/targets.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    int rows = 0, cols = 0, nnz = 0;
    double target = 0.0;
    if (fields >> name >> rows >> cols >> nnz >> target) targets[name] = target;
  }
  return targets;
}

struct CrossoverNetlibTest : ::testing::Test {
  DataEnvFixture fx;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 100000), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  }

  ZLVlp read(const std::string &name) { return read_model(env(), netlib_path(name), name.c_str()); }

  // The optimal point of a cold solve, moved into the interior: a value at
  // a bound moves away from it, a value between its bounds towards their
  // middle; duals and reduced costs change by a few parts in a million and
  // basic columns get small reduced costs of both signs.
  Point interior_optimum(const std::string &name, double amount = kInterior) {
    Point p = cold_optimum(env(), netlib_path(name));
    const int n = static_cast<int>(p.x.size()), m = static_cast<int>(p.pi.size());
    if (n == 0) return p;
    ZLVlp lp = read(name);
    if (!lp) return p;
    std::vector<double> lb(n), ub(n);
    EXPECT_EQ(ZLVgetlb(env(), lp, lb.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetub(env(), lp, ub.data(), 0, n - 1), 0);
    ZLVfreeprob(env(), &lp);
    for (int j = 0; j < n; ++j) {
      const bool lower = lb[j] > -ZLV_INFBOUND, upper = ub[j] < ZLV_INFBOUND;
      const double step = amount * (1.0 + std::fabs(p.x[j]));
      double &x = p.x[j];
      if (lower && upper)
        x += std::min(step, 0.5 * (ub[j] - lb[j])) * (x - lb[j] <= ub[j] - x ? 1.0 : -1.0);
      else if (lower)
        x = std::max(x, lb[j]) + step;
      else if (upper)
        x = std::min(x, ub[j]) - step;
      p.dj[j] = p.dj[j] * (1.0 + amount * (j % 7 - 3)) + amount * (j % 3 - 1);
    }
    for (int i = 0; i < m; ++i) p.pi[i] *= 1.0 + amount * (i % 5 - 2);
    return p;
  }

  // The model with the start installed and advanced start on.
  ZLVlp warm_problem(const std::string &name, const Point &p, Start start) {
    ZLVlp lp = read(name);
    if (!lp) return nullptr;
    const bool x = start != Start::kDual, pi = start != Start::kPrimal;
    EXPECT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x ? p.x.data() : nullptr, nullptr,
                           pi ? p.dj.data() : nullptr, pi ? p.pi.data() : nullptr),
              0);
    EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
    return lp;
  }

  // The largest |a_i x + s_i - b_i| over the rows for the solution's values
  // x and slacks s.
  double row_residual(ZLVlp lp) {
    const int n = ZLVgetnumcols(env(), lp), m = ZLVgetnumrows(env(), lp);
    std::vector<double> x(n), slack(m), rhs(m), activity(m, 0.0);
    EXPECT_EQ(ZLVgetx(env(), lp, x.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetslack(env(), lp, slack.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetrhs(env(), lp, rhs.data(), 0, m - 1), 0);
    const int space = ZLVgetnumnz(env(), lp);
    std::vector<int> beg(n), ind(space);
    std::vector<double> val(space);
    int nz = 0, surplus = 0;
    EXPECT_EQ(
        ZLVgetcols(env(), lp, &nz, beg.data(), ind.data(), val.data(), space, &surplus, 0, n - 1),
        0);
    for (int j = 0; j < n; ++j) {
      const int end = j + 1 < n ? beg[j + 1] : nz;
      for (int k = beg[j]; k < end; ++k) activity[ind[k]] += val[k] * x[j];
    }
    double worst = 0.0;
    for (int i = 0; i < m; ++i) worst = std::max(worst, std::fabs(activity[i] + slack[i] - rhs[i]));
    return worst;
  }

  // Solves the model from the start by the method; returns the objective
  // and the iterations.
  double warm_solve(const std::string &name, const Point &p, Start start, bool primal,
                    int *iterations) {
    ZLVlp lp = warm_problem(name, p, start);
    if (!lp) return NAN;
    EXPECT_EQ(primal ? ZLVprimopt(env(), lp) : ZLVdualopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double objval = NAN;
    EXPECT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    *iterations = ZLVgetitcnt(env(), lp);
    ZLVfreeprob(env(), &lp);
    return objval;
  }
};

TEST_F(CrossoverNetlibTest, InteriorOptimaSolveToTheirTargets) {
  const std::map<std::string, double> targets = read_targets();
  const std::vector<std::string> models = {"afiro",    "adlittle", "sc50a",   "blend", "share2b",
                                           "stocfor1", "degen2",   "ship04l", "25fv47"};
  int solved = 0;
  for (const std::string &name : models) {
    const auto t = targets.find(name);
    if (t == targets.end()) continue;
    SCOPED_TRACE(name);
    ++solved;
    const Point p = interior_optimum(name);
    for (Start start : {Start::kPrimal, Start::kDual, Start::kBoth}) {
      for (bool primal : {true, false}) {
        SCOPED_TRACE(std::string(start_name(start)) + (primal ? " primal" : " dual"));
        int iterations = 0;
        const double objval = warm_solve(name, p, start, primal, &iterations);
        EXPECT_LE(std::fabs(objval - t->second),
                  kObjectiveTol * std::max(1.0, std::fabs(t->second)));
        // After the crossover the simplex has little left to do.
        if (start == Start::kBoth) {
          EXPECT_LE(iterations * kColdShare, p.iterations);
        }
      }
    }
  }
  if (solved == 0) GTEST_SKIP() << "the netlib models are not in " << shared_data_dir();
}

// ---- Callback and aborted crossover ------------------------------------------------------

struct Calls {
  std::vector<int> codes;
  int abort_on = -1;  // the where-from code whose first call stops the run
};

int record(ZLVenv, void *, int where, void *handle) {
  auto *calls = static_cast<Calls *>(handle);
  calls->codes.push_back(where);
  return where == calls->abort_on ? 1 : 0;
}

// The LP callback comes first from the first push phase: the primal one in
// the primal simplex, the dual one in the dual simplex; the pushes leave
// the problem's path flag as they found it.
TEST_F(CrossoverNetlibTest, CallbackComesFirstFromTheFirstPhase) {
  if (read_targets().count("afiro") == 0) GTEST_SKIP() << "afiro is not in " << shared_data_dir();
  const Point p = interior_optimum("afiro", kDeepInterior);
  for (bool primal : {true, false}) {
    SCOPED_TRACE(primal ? "primal" : "dual");
    Calls calls;
    ASSERT_EQ(ZLVsetlpcallbackfunc(env(), record, &calls), 0);
    ZLVlp lp = warm_problem("afiro", p, Start::kBoth);
    ASSERT_NE(lp, nullptr);
    const int general = lp->data->general;
    EXPECT_EQ(primal ? ZLVprimopt(env(), lp) : ZLVdualopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    ASSERT_FALSE(calls.codes.empty());
    EXPECT_EQ(calls.codes[0], primal ? ZLV_CB_PRIMAL_CROSSOVER : ZLV_CB_DUAL_CROSSOVER);
    if (!primal) {
      EXPECT_EQ(lp->data->general, general);
    }
    ZLVfreeprob(env(), &lp);
  }
}

// A callback that stops a push phase ends the solve with the aborted
// crossover status and the point the pushes reached as the solution (the
// start takes it); the dual crossover stopped in its primal phase still
// restores the path flag.
TEST_F(CrossoverNetlibTest, StoppedCrossoverEndsWithTheStartsValues) {
  if (read_targets().count("afiro") == 0) GTEST_SKIP() << "afiro is not in " << shared_data_dir();
  const Point p = interior_optimum("afiro", kDeepInterior);
  for (bool primal : {true, false}) {
    SCOPED_TRACE(primal ? "primal" : "dual");
    Calls calls;
    calls.abort_on = ZLV_CB_PRIMAL_CROSSOVER;
    ASSERT_EQ(ZLVsetlpcallbackfunc(env(), record, &calls), 0);
    ZLVlp lp = warm_problem("afiro", p, Start::kBoth);
    ASSERT_NE(lp, nullptr);
    const int general = lp->data->general;
    EXPECT_EQ(primal ? ZLVprimopt(env(), lp) : ZLVdualopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_ABORTED_CROSSOVER);
    EXPECT_EQ(calls.codes.back(), ZLV_CB_PRIMAL_CROSSOVER);
    // The values are the point the pushes reached, with its slacks.
    EXPECT_LT(row_residual(lp), 1e-9);
    if (!primal) {
      EXPECT_EQ(lp->data->general, general);
    }
    ZLVfreeprob(env(), &lp);
  }
}

// ---- Messages on a small model ------------------------------------------------------------

// min x0 - x1 + x2  s.t.  x0 + x1 + x2 <= 10, each in [0, 5]: optimal at
// (0, 5, 0) with the slack basic at 5.
struct CrossoverSmallTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector results;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    double obj[] = {1, -1, 1}, rhs[] = {10}, lb[] = {0, 0, 0}, ub[] = {5, 5, 5};
    double val[] = {1, 1, 1};
    int beg[] = {0, 1, 2}, cnt[] = {1, 1, 1}, ind[] = {0, 0, 0};
    char sense[] = "L";
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "small");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, 3, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
              0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
    results.listen(env(), MessageCollector::kResults);
  }
  void TearDown() override {
    if (lp) ZLVfreeprob(env(), &lp);
  }

  void expect_optimal() {
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double objval = 0.0;
    ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    EXPECT_DOUBLE_EQ(objval, -5.0);
  }
};

// Superbasic columns that sit at their bounds are pushed there, none is
// exchanged; a start without superbasics says that nothing was fixed.
TEST_F(CrossoverSmallTest, PrimalPushesSuperbasicsAtBoundsWithoutExchanges) {
  const double x[] = {0, 5, 0}, dj[] = {1, -1, 1}, pi[] = {0};
  const int rstat[] = {1};
  const struct {
    int cstat[3];
    int pushed;
    const char *closing;
  } cases[] = {
      {{3, 3, 3}, 3, "  Primal:  Pushed 3, exchanged 0.\n"},
      {{0, 2, 0}, 0, "\nPrimal crossover.\n  Primal:  Fixed no variables.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pushed);
    results.text.clear();
    ASSERT_EQ(ZLVcopystart(env(), lp, c.cstat, rstat, x, nullptr, dj, pi), 0);
    EXPECT_EQ(ZLVprimopt(env(), lp), 0);
    expect_optimal();
    EXPECT_EQ(ZLVgetcrossppushcnt(env(), lp), c.pushed);
    EXPECT_EQ(ZLVgetcrosspexchcnt(env(), lp), 0);
    EXPECT_NE(results.text.find(c.closing), std::string::npos) << results.text;
  }
}

// With exact duals the dual superbasis leaves no dual superbasic: the dual
// push fixes nothing and the primal phase follows.
TEST_F(CrossoverSmallTest, EmptyDualListGoesOnToThePrimalPhase) {
  const double x[] = {0.001, 4.999, 0.001}, dj[] = {1, -1, 1}, pi[] = {0};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, dj, pi), 0);
  EXPECT_EQ(ZLVdualopt(env(), lp), 0);
  expect_optimal();
  const size_t crossover = results.text.find("\nDual crossover.\n");
  const size_t dual = results.text.find("  Dual:  Fixed no variables.\n");
  const size_t primal = results.text.find("  Primal:  ");
  ASSERT_NE(crossover, std::string::npos) << results.text;
  ASSERT_NE(dual, std::string::npos) << results.text;
  ASSERT_NE(primal, std::string::npos) << results.text;
  EXPECT_LT(crossover, dual);
  EXPECT_LT(dual, primal);
  EXPECT_EQ(results.text.find("  Dual:  Fixing"), std::string::npos);
}

}  // namespace
