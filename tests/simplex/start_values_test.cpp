// Solves that start from values without a basis, through the public API:
// the optimal point of a public model, perturbed a little, is solved again
// in a small share of the iterations of a cold solve and to the same
// optimum; a start whose values lie inside their bounds ends without
// superbasics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "start_points.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

// A warm start may take at most this share of a cold solve's iterations.
constexpr int kColdShare = 4;

using Point = StartPoint;

struct StartValuesTest : ::testing::Test {
  EnvFixture fx;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    // A run that stalls fails instead of running on, and writes no periodic
    // basis snapshot beside the model file.
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 100000), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BASIS_SAVE_INTERVAL, ZLV_NO_LIMIT), 0);
  }

  ZLVlp read(const std::string &path) { return read_model(env(), path); }

  // Optimal point of a cold dual solve.
  Point cold_solve(const std::string &path) { return cold_optimum(env(), path); }

  // The model with the point as its start, x moved by a few parts in a
  // million, and advanced start on.
  ZLVlp warm_problem(const std::string &path, const Point &p) {
    ZLVlp lp = read(path);
    if (!lp) return nullptr;
    std::vector<double> x = p.x;
    for (size_t j = 0; j < x.size(); ++j) x[j] *= 1.0 + 1e-6 * (static_cast<int>(j % 7) - 3);
    EXPECT_EQ(
        ZLVcopystart(env(), lp, nullptr, nullptr, x.data(), nullptr, p.dj.data(), p.pi.data()), 0);
    EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
    return lp;
  }

  void expect_warm_result(ZLVlp lp, const Point &cold) {
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double objval = 0.0;
    ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    EXPECT_NEAR(objval, cold.objval, 1e-7 * std::max(1.0, std::fabs(cold.objval)));
    EXPECT_LE(ZLVgetitcnt(env(), lp) * kColdShare, cold.iterations);
  }

  static const std::vector<std::string> &models() {
    static const std::vector<std::string> names = {"adlittle", "brandy", "e226"};
    return names;
  }
  static std::string model_path(const std::string &name) { return netlib_path(name); }
};

// The dual simplex builds a dual superbasis from the duals and values.
TEST_F(StartValuesTest, DualResolvesPerturbedOptimumQuickly) {
  int solved = 0;
  for (const std::string &name : models()) {
    SCOPED_TRACE(name);
    const std::string path = model_path(name);
    if (path.empty() || read_file(path).empty()) continue;
    ++solved;
    const Point cold = cold_solve(path);
    ZLVlp lp = warm_problem(path, cold);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(ZLVdualopt(env(), lp), 0);
    expect_warm_result(lp, cold);
    ZLVfreeprob(env(), &lp);
  }
  if (solved == 0) GTEST_SKIP() << "the netlib models are not in " << shared_data_dir();
}

// The primal simplex builds a primal superbasis from the values; it runs
// once the primal simplex is available.
TEST_F(StartValuesTest, PrimalResolvesPerturbedOptimumQuickly) {
  int solved = 0;
  for (const std::string &name : models()) {
    SCOPED_TRACE(name);
    const std::string path = model_path(name);
    if (path.empty() || read_file(path).empty()) continue;
    const Point cold = cold_solve(path);
    ZLVlp lp = warm_problem(path, cold);
    ASSERT_NE(lp, nullptr);
    const int status = ZLVprimopt(env(), lp);
    if (status == ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD) {
      ZLVfreeprob(env(), &lp);
      GTEST_SKIP() << "ZLVprimopt reports " << status << ": the primal simplex is not available";
    }
    ++solved;
    EXPECT_EQ(status, 0);
    expect_warm_result(lp, cold);
    ZLVfreeprob(env(), &lp);
  }
  if (solved == 0) GTEST_SKIP() << "the netlib models are not in " << shared_data_dir();
}

// An equality row that only a fixed column covers gets an added slack in
// the dual superbasis, which keeps the row's start dual as a dual
// superbasic; the solve ends optimal with it pushed away.
TEST_F(StartValuesTest, DualStartInsideTheBoundsEndsWithoutSuperbasics) {
  // min x0 + x2  s.t.  x1 = 1,  x0 + x2 <= 4,  x0 - x2 >= -3;  x0, x2 in
  // [0, 5], x1 fixed at 1.  Start values strictly inside the bounds.
  double obj[] = {1, 0, 1}, rhs[] = {1, 4, -3}, lb[] = {0, 1, 0}, ub[] = {5, 1, 5};
  double val[] = {1, 1, 1, 1, -1};
  int beg[] = {0, 2, 3}, cnt[] = {2, 1, 2}, ind[] = {1, 2, 0, 1, 2};
  char sense[] = "ELG";
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env(), &status, "inside");
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZLVcopylp(env(), lp, 3, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr), 0);
  const double x[] = {0.5, 1.0, 1.5}, pi[] = {3.0, -1.0, 0.5};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, pi), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
  MessageCollector results;
  results.listen(env(), MessageCollector::kResults);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
  EXPECT_EQ(ZLVdualopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double objval = -1.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
  EXPECT_NEAR(objval, 0.0, 1e-12);
  EXPECT_GE(ZLVgetcrossdpushcnt(env(), lp) + ZLVgetcrossdexchcnt(env(), lp), 1);
  EXPECT_EQ(results.text.find("superbasis exists"), std::string::npos);
  EXPECT_EQ(results.text.find("superbasics exist"), std::string::npos);
  ZLVfreeprob(env(), &lp);
}

// A primal start whose values lie inside their bounds: the primal
// superbasis keeps them as superbasics, and the push loop moves them to
// bounds before the run ends optimal.  Stopped before its first iteration,
// the run ends with the superbasics it still holds and says so.
TEST_F(StartValuesTest, PrimalStartInsideTheBoundsEndsWithoutSuperbasics) {
  // min -x0 - x1  s.t.  x0 + x1 <= 4,  x0 - x1 >= -3;  x0, x1 in [0, 5].
  double obj[] = {-1, -1}, rhs[] = {4, -3}, lb[] = {0, 0}, ub[] = {5, 5}, val[] = {1, 1, 1, -1};
  int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
  char sense[] = "LG";
  MessageCollector results;
  results.listen(env(), MessageCollector::kResults);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
  for (const int limit : {ZLV_NO_LIMIT, 0}) {
    SCOPED_TRACE(limit);
    int status = 0;
    ZLVlp lp = ZLVcreateprob(env(), &status, "inside");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
              0);
    const double x[] = {1.0, 1.5};
    ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, limit), 0);
    results.text.clear();
    EXPECT_EQ(ZLVprimopt(env(), lp), 0);
    int stat = 0;
    double objval = 0.0;
    ASSERT_EQ(ZLVsolution(env(), lp, &stat, &objval, nullptr, nullptr, nullptr, nullptr), 0);
    if (limit == 0) {
      EXPECT_EQ(stat, ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE);
      EXPECT_NE(results.text.find("Primal superbasis exists (2).\n"), std::string::npos)
          << results.text;
    } else {
      EXPECT_EQ(stat, ZLV_STAT_OPTIMAL);
      EXPECT_NEAR(objval, -4.0, 1e-9);
      EXPECT_GE(ZLVgetcrossppushcnt(env(), lp) + ZLVgetcrosspexchcnt(env(), lp), 1);
      EXPECT_EQ(results.text.find("superbasis exists"), std::string::npos) << results.text;
    }
    ZLVfreeprob(env(), &lp);
  }
  ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, ZLV_NO_LIMIT);
}

}  // namespace
