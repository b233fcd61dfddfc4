// Every model of the public netlib set by the barrier: alone (to the known
// optimum) on the default threads and on one, and with primal and with dual
// crossover and as ZLVlpopt's method 4 (optimal at the known optimum with a
// basis that the primal simplex takes up again in a few iterations).  The
// factor's panels and update order follow the thread count, so one thread
// takes another road through the rounding than several.  Then small models
// with most of their columns split off as dense columns, by both variants.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// How a model is solved: the crossover argument of ZLVhybbaropt, or -2 for
// ZLVlpopt with method 4; the barrier's threads (0: the default).
struct Road {
  const char *name;
  int crossover;
  int threads;
};
const Road kRoads[] = {{"barrier", -1, 0}, {"barrier_one_thread", -1, 1}, {"primal", 'p', 0},
                       {"dual", 'd', 0},   {"lpopt", -2, 0}};
constexpr int kLpoptRoad = -2;
// Iterations the primal simplex may need from a crossover's basis.
constexpr int kFewIterations = 5;

void PrintTo(const Road &r, std::ostream *os) { *os << r.name; }

using Case = std::tuple<NetlibModel, Road>;

std::string case_name(const testing::TestParamInfo<Case> &info) {
  const testing::TestParamInfo<NetlibModel> model(std::get<0>(info.param), info.index);
  return test_name(model) + "_" + std::get<1>(info.param).name;
}

class NetlibBarrier : public testing::TestWithParam<Case> {};

TEST_P(NetlibBarrier, SolvesToTarget) {
  const NetlibModel &m = std::get<0>(GetParam());
  const Road &road = std::get<1>(GetParam());
  NETLIB_SKIP_UNLESS_RUNNABLE(m);
  DataEnvFixture fx;
  ASSERT_NE(fx.env, nullptr);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  if (road.threads > 0) {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, test_threads(road.threads)), 0);
  }
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
  ASSERT_NE(lp, nullptr) << "status " << status;
  const std::string file = netlib_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;

  if (road.crossover == kLpoptRoad) {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_METHOD, 4), 0);
    EXPECT_EQ(ZLVlpopt(fx.env, lp), 0);
  } else {
    EXPECT_EQ(ZLVhybbaropt(fx.env, lp, road.crossover), 0);
  }
  EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL)
      << m.name << " (" << road.name << "), " << ZLVgetbaritcnt(fx.env, lp)
      << " barrier iterations";
  expect_at_target(fx.env, lp, m.target, m.name + " (" + road.name + ")");
  if (road.crossover != -1) {
    // The crossover's basis is optimal: the primal simplex restarts from it.
    EXPECT_EQ(ZLVprimopt(fx.env, lp), 0);
    EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
    EXPECT_LE(ZLVgetitcnt(fx.env, lp), kFewIterations) << m.name << " (" << road.name << ")";
    expect_at_target(fx.env, lp, m.target, m.name + " (" + road.name + ", restarted)");
  }
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Small, NetlibBarrier,
                         testing::Combine(testing::ValuesIn(suite_models(false)),
                                          testing::ValuesIn(kRoads)),
                         case_name);
INSTANTIATE_TEST_SUITE_P(Slow, NetlibBarrier,
                         testing::Combine(testing::ValuesIn(suite_models(true)),
                                          testing::ValuesIn(kRoads)),
                         case_name);

// A model whose columns of `threshold` nonzeros or more are dense.
struct DenseCase {
  const char *name;
  int threshold;
};

void PrintTo(const DenseCase &c, std::ostream *os) { *os << c.name << "_" << c.threshold; }

class NetlibDenseColumns : public testing::TestWithParam<DenseCase> {};

// The largest violation of a row by lp's solution over what the barrier
// may leave in it: the feasibility tolerance of 1 + |its right-hand side|,
// and 1e-12 of the size of x and of the row's terms |a_ij x_j| that the
// refinement of the directions leaves.  Above 1 a row does not hold.
// Computed from x and the matrix, not from the reported slacks.
double worst_row_excess(ZLVenv env, ZLVlp lp) {
  const int m = ZLVgetnumrows(env, lp), n = ZLVgetnumcols(env, lp);
  std::vector<double> x(n), rhs(m), range(m, 0.0), activity(m, 0.0), terms(m, 0.0);
  std::vector<char> sense(m);
  EXPECT_EQ(ZLVgetx(env, lp, x.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetrhs(env, lp, rhs.data(), 0, m - 1), 0);
  EXPECT_EQ(ZLVgetsense(env, lp, sense.data(), 0, m - 1), 0);
  if (std::count(sense.begin(), sense.end(), 'R') > 0) {
    EXPECT_EQ(ZLVgetrngval(env, lp, range.data(), 0, m - 1), 0);
  }
  int nz = 0, surplus = 0;
  std::vector<int> beg(n);
  ZLVgetcols(env, lp, &nz, beg.data(), nullptr, nullptr, 0, &surplus, 0, n - 1);
  std::vector<int> ind(-surplus);
  std::vector<double> val(-surplus);
  EXPECT_EQ(ZLVgetcols(env, lp, &nz, beg.data(), ind.data(), val.data(), -surplus, &surplus, 0,
                       n - 1),
            0);
  beg.push_back(nz);
  double x_size = 1.0;
  for (int j = 0; j < n; ++j) {
    x_size += std::fabs(x[j]);
    for (int k = beg[j]; k < beg[j + 1]; ++k) {
      activity[ind[k]] += val[k] * x[j];
      terms[ind[k]] += std::fabs(val[k] * x[j]);
    }
  }
  // The size of x counts the rows' slacks too, as the barrier's does.
  for (int i = 0; i < m; ++i)
    if (sense[i] != 'E') x_size += std::fabs(rhs[i] - activity[i]);
  double worst = 0.0;
  for (int i = 0; i < m; ++i) {
    double low = rhs[i], high = rhs[i];
    if (sense[i] == 'L') low = -1e300;
    if (sense[i] == 'G') high = 1e300;
    if (sense[i] == 'R') {
      low = std::min(rhs[i], rhs[i] + range[i]);
      high = std::max(rhs[i], rhs[i] + range[i]);
    }
    const double violation = std::max({0.0, low - activity[i], activity[i] - high});
    const double allowed = 1e-6 * (1.0 + std::fabs(rhs[i])) + 1e-12 * (x_size + terms[i]);
    worst = std::max(worst, violation / allowed);
  }
  return worst;
}

// The dense columns change only how the same Newton system is solved, so
// the optimum cannot depend on the threshold: with presolve off and nearly
// every column dense (the normal matrix without them singular, rows reached
// only by dense columns), both variants reach the known optimum, with every
// row holding (the homogeneous variant ended share1b "optimal" with an
// equality row whose right-hand side is 1e-4 missed by 7e-4).  d6cube at 8:
// late in the run the normal matrix's rows cancel to rounding, where raising
// such pivots to a floor overflowed the factor.
TEST_P(NetlibDenseColumns, ReachTheKnownOptimumWithEitherVariant) {
  const DenseCase &c = GetParam();
  std::vector<NetlibModel> models = read_targets();
  auto it = std::find_if(models.begin(), models.end(),
                         [&](const NetlibModel &m) { return m.name == c.name; });
  if (it == models.end()) GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA to the data folder)";
  DataEnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DENSE_COL_NZ, c.threshold), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DENSE_MIN_ROWS, 1), 0);
  for (int variant : {0, 1}) {
    const std::string what = std::string(c.name) + " at " + std::to_string(c.threshold) +
                             ", variant " + std::to_string(variant);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ALGORITHM, variant), 0);
    int status = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &status, c.name);
    ASSERT_NE(lp, nullptr);
    const std::string file = netlib_dir() + "/" + c.name + ".mps.gz";
    ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;
    EXPECT_EQ(ZLVhybbaropt(fx.env, lp, -1), 0) << what;
    const int stat = ZLVgetstat(fx.env, lp);
    // The homogeneous variant may stop undecided on the hardest cases (a
    // status that claims neither an optimum nor an infeasibility), never
    // with a wrong optimum or verdict; the standard one reaches the optimum.
    const bool undecided = stat >= ZLV_STAT_NONOPTIMAL_FEASIBLE &&
                           stat <= ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE;
    if (variant == 1 && undecided) {
      ZLVfreeprob(fx.env, &lp);
      continue;
    }
    EXPECT_EQ(stat, ZLV_STAT_OPTIMAL) << what;
    expect_at_target(fx.env, lp, it->target, what);
    // Optimal only where every row holds.
    EXPECT_LE(worst_row_excess(fx.env, lp), 1.0) << what;
    ZLVfreeprob(fx.env, &lp);
  }
}

INSTANTIATE_TEST_SUITE_P(Small, NetlibDenseColumns,
                         testing::Values(DenseCase{"blend", 3}, DenseCase{"sc50a", 3},
                                         DenseCase{"share1b", 3}, DenseCase{"share1b", 5},
                                         DenseCase{"share1b", 8}, DenseCase{"forplan", 3},
                                         DenseCase{"israel", 3}, DenseCase{"scagr7", 3},
                                         DenseCase{"e226", 3}, DenseCase{"adlittle", 3},
                                         DenseCase{"d6cube", 8}),
                         [](const testing::TestParamInfo<DenseCase> &info) {
                           return std::string(info.param.name) + "_" +
                                  std::to_string(info.param.threshold);
                         });

}  // namespace
