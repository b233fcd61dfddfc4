// Netlib models solved through the dual that presolve forms: the solution
// recovered from the dual's optimum, by either simplex method, must be
// optimal for the model itself, and the optimizers must reach the known
// optimum.
#include <cmath>
#include <string>
#include <tuple>

#include "lp_checks.h"
#include "netlib_models.h"
#include "presolve/presolve.h"
#include "presolve_fixture.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"

namespace {

// Small models of various shapes, and medium ones: wide (fit1d, scsd1),
// degenerate (degen2), badly scaled (pilot4, perold) and larger (25fv47,
// bnl1, ship08s).
const std::string kModels[] = {"afiro",  "adlittle", "sc105",   "blend", "share2b", "kb2",
                               "scagr7", "stocfor1", "boeing1", "fit1d", "scsd1",   "degen2",
                               "pilot4", "perold",   "25fv47",  "bnl1",  "ship08s"};

// Relative slack of the optimality checks and of the objective.
constexpr double kNetlibTol = 1e-6;

struct Method {
  const char *name;
  bool primal;
};
const Method kMethods[] = {{"dual", false}, {"primal", true}};

void PrintTo(const Method &m, std::ostream *os) { *os << m.name; }

using Case = std::tuple<std::string, Method>;

class FormedDualNetlib : public PresolveTest, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    PresolveTest::SetUp();
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DUAL, 1);
  }
  int optimize(ZLVlp problem) {
    return std::get<1>(GetParam()).primal ? ZLVprimopt(env(), problem) : ZLVdualopt(env(), problem);
  }
  // Reads the model and its known optimum; false when the set is absent.
  bool read(NetlibModel *model) {
    const std::string &name = std::get<0>(GetParam());
    for (const NetlibModel &m : read_targets()) {
      if (m.name == name) *model = m;
    }
    if (model->name.empty()) return false;
    const std::string file = netlib_dir() + "/" + name + ".mps.gz";
    EXPECT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0) << file;
    return true;
  }
  bool near_target(double objective, const NetlibModel &m) {
    return std::fabs(objective - m.target) <= kNetlibTol * std::max(1.0, std::fabs(m.target));
  }
};

TEST_P(FormedDualNetlib, RecoveredSolutionIsOptimal) {
  NetlibModel m;
  if (!read(&m)) GTEST_SKIP() << "netlib set not found";
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_NE(rec(), nullptr);
  ASSERT_EQ(rec()->dual_form, 1);
  Problem *dual = rec()->reduced;
  ASSERT_NE(dual, nullptr);
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  ASSERT_EQ(optimize(dual), 0);
  ASSERT_EQ(dual->solstat, ZLV_STAT_OPTIMAL);
  ASSERT_EQ(lp_solution_init(lp, kMethodBarrier), 0);
  ASSERT_EQ(pre_uncrush_solution(env(), lp, 1), 0);
  lp->solution->has_basis = 1;
  lp->solstat = ZLV_STAT_OPTIMAL;
  Values v;
  const int n = ZLVgetnumcols(env(), lp);
  const int rows = ZLVgetnumrows(env(), lp);
  v.x.resize(n);
  v.dj.resize(n);
  v.pi.resize(rows);
  v.slack.resize(rows);
  ASSERT_EQ(ZLVsolution(env(), lp, nullptr, nullptr, v.x.data(), v.pi.data(), v.slack.data(),
                        v.dj.data()),
            0);
  double objective = 0.0;
  EXPECT_EQ(sparse_optimality_faults(env(), lp, v, kNetlibTol, &objective), "");
  EXPECT_TRUE(near_target(objective, m)) << objective << " vs " << m.target;
}

TEST_P(FormedDualNetlib, OptimizerReachesTheOptimum) {
  NetlibModel m;
  if (!read(&m)) GTEST_SKIP() << "netlib set not found";
  ASSERT_EQ(optimize(lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double objective = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &objective), 0);
  EXPECT_TRUE(near_target(objective, m)) << objective << " vs " << m.target;
}

std::string case_name(const testing::TestParamInfo<Case> &info) {
  return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Models, FormedDualNetlib,
                         testing::Combine(testing::ValuesIn(kModels), testing::ValuesIn(kMethods)),
                         case_name);

}  // namespace
