// The crossover from a start of values without a basis, through the public
// API: the optimal point of a public model, moved a little into the
// interior of its bounds (as a barrier solution lies), is handed in as the
// start and solved by the primal and by the dual simplex; both end optimal
// at the known optimum, from primal values only, duals only, or both (the
// last runs the crossover pushes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "zolva.h"

namespace {

// Relative move of a value into the interior, and of the duals.
constexpr double kInterior = 1e-6;
// Relative objective error accepted against the known optimum.
constexpr double kObjectiveTol = 1e-6;

struct Point {
  std::vector<double> x, pi, dj;
};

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

  ZLVlp read(const std::string &name) {
    int status = 0;
    ZLVlp lp = ZLVcreateprob(env(), &status, name.c_str());
    EXPECT_NE(lp, nullptr);
    const std::string path = shared_data_dir() + "/netlib/" + name + ".mps.gz";
    if (lp && ZLVreadcopyprob(env(), lp, path.c_str(), nullptr) != 0) ZLVfreeprob(env(), &lp);
    return lp;
  }

  // The optimal point of a cold solve, moved into the interior: a value at
  // a bound moves away from it, a value between its bounds towards their
  // middle; duals and reduced costs change by a few parts in a million and
  // basic columns get small reduced costs of both signs.
  Point interior_optimum(const std::string &name) {
    Point p;
    ZLVlp lp = read(name);
    if (!lp) return p;
    EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 0), 0);
    EXPECT_EQ(ZLVdualopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    const int n = ZLVgetnumcols(env(), lp), m = ZLVgetnumrows(env(), lp);
    p.x.resize(n);
    p.dj.resize(n);
    p.pi.resize(m);
    std::vector<double> lb(n), ub(n);
    EXPECT_EQ(ZLVgetx(env(), lp, p.x.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetpi(env(), lp, p.pi.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetdj(env(), lp, p.dj.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetlb(env(), lp, lb.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetub(env(), lp, ub.data(), 0, n - 1), 0);
    for (int j = 0; j < n; ++j) {
      const bool lower = lb[j] > -ZLV_INFBOUND, upper = ub[j] < ZLV_INFBOUND;
      const double step = kInterior * (1.0 + std::fabs(p.x[j]));
      double &x = p.x[j];
      if (lower && upper)
        x += std::min(step, 0.5 * (ub[j] - lb[j])) * (x - lb[j] <= ub[j] - x ? 1.0 : -1.0);
      else if (lower)
        x = std::max(x, lb[j]) + step;
      else if (upper)
        x = std::min(x, ub[j]) - step;
      p.dj[j] = p.dj[j] * (1.0 + kInterior * (j % 7 - 3)) + kInterior * (j % 3 - 1);
    }
    for (int i = 0; i < m; ++i) p.pi[i] *= 1.0 + kInterior * (i % 5 - 2);
    ZLVfreeprob(env(), &lp);
    return p;
  }

  // Solves the model from the start by the method; returns the objective.
  double warm_solve(const std::string &name, const Point &p, Start start, bool primal) {
    ZLVlp lp = read(name);
    if (!lp) return NAN;
    const bool x = start != Start::kDual, pi = start != Start::kPrimal;
    EXPECT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x ? p.x.data() : nullptr, nullptr,
                           pi ? p.dj.data() : nullptr, pi ? p.pi.data() : nullptr),
              0);
    EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
    EXPECT_EQ(primal ? ZLVprimopt(env(), lp) : ZLVdualopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double objval = NAN;
    EXPECT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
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
        const double objval = warm_solve(name, p, start, primal);
        EXPECT_LE(std::fabs(objval - t->second),
                  kObjectiveTol * std::max(1.0, std::fabs(t->second)));
      }
    }
  }
  if (solved == 0) GTEST_SKIP() << "the netlib models are not in " << shared_data_dir();
}

}  // namespace
