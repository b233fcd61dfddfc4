// The models of the public MIPLIB 3 set marked small in its targets, solved
// by ZLVmipopt on one thread and on the default thread count, with no
// presolve, no cuts and no heuristics (and integrality tolerance 1e-6), and
// once more with the library's defaults (presolve, cuts, heuristics,
// threads), to the known optimum (relative 1e-6) within two minutes each.  The suite is
// "Slow" (label slow; ZOLVA_SKIP_SLOW=1 skips it); without the set its one
// test skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "mip_point.h"
#include "netlib_models.h"
#include "search_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kTimeLimit = 120.0;
constexpr double kIntegralityTol = 1e-6;
// Rows, bounds and integrality of a reported point met to this share of
// what each compares (tests/support/mip_point.h): the feasibility
// tolerance itself, which every incumbent meets (the search finishes it by
// the LP over its continuous columns).
constexpr double kPointTolerance = 1e-6;

struct MiplibModel {
  std::string name;
  double optimum = 0.0;
};

void PrintTo(const MiplibModel &m, std::ostream *os) { *os << m.name; }

std::string miplib_dir() {
  const std::string root = shared_data_dir();
  return root.empty() ? "" : root + "/miplib3";
}

// The rows of targets.tsv marked small: model rows cols integers small optimum.
std::vector<MiplibModel> small_models() {
  std::vector<MiplibModel> models;
  const std::string dir = miplib_dir();
  std::ifstream in(dir.empty() ? "" : dir + "/targets.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    MiplibModel m;
    int rows = 0, cols = 0, ints = 0, small = 0;
    if (fields >> m.name >> rows >> cols >> ints >> small >> m.optimum && small == 1)
      models.push_back(m);
  }
  if (models.empty()) models.push_back({"data_missing"});
  return models;
}

std::string model_name(const testing::TestParamInfo<MiplibModel> &info) {
  std::string name = info.param.name;
  for (char &c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class MiplibSmall : public testing::TestWithParam<MiplibModel> {};

// Why a run on the set is skipped (its models missing, or slow runs
// skipped), or null when it runs.
const char *miplib_skip(bool missing = false) {
  if (missing || miplib_dir().empty())
    return "miplib3 models not found (set ZOLVA_DATA to the data folder)";
  if (skip_slow()) return "skipped with ZOLVA_SKIP_SLOW set";
  return nullptr;
}

// Reads model m of the set into a new problem *lp.
void read_model(ZLVenv env, const MiplibModel &m, ZLVlp *lp) {
  int status = 0;
  *lp = ZLVcreateprob(env, &status, m.name.c_str());
  ASSERT_NE(*lp, nullptr);
  const std::string file = miplib_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(env, *lp, file.c_str(), nullptr), 0) << file;
}

// Solves m on the given number of MIP threads (0: the default, the
// processor count) to its optimum, presolved when asked; with defaults,
// under the library's default settings instead.
void solve_to_optimum(const MiplibModel &m, int threads, bool presolve = false,
                      bool defaults = false) {
  if (const char *why = miplib_skip(m.name == "data_missing")) GTEST_SKIP() << why;
  DataEnvFixture fx;
  if (defaults) presolve = true;
  if (!defaults) early_road(fx.env);
  if (presolve) {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 1), 0);
  }
  int low = 0, high = 0;
  if (threads == 0) {
    ASSERT_EQ(ZLVinfointparam(fx.env, ZLV_PARAM_MIP_THREADS, &threads, &low, &high), 0);
  }
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, test_threads(threads)), 0);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
  // With the default tolerance 1e-5 enigma ends at a node LP point within it
  // (one column at 3.7e-6 with cost 3), 1.1e-5 away from the optimum 0.
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_INTEGRALITY_TOL, kIntegralityTol), 0);
  ZLVlp lp = nullptr;
  ASSERT_NO_FATAL_FAILURE(read_model(fx.env, m, &lp));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int stat = ZLVgetstat(fx.env, lp);
  EXPECT_TRUE(stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
              stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)
      << "status " << stat;
  double z = 0.0, bound = 0.0;
  EXPECT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
  EXPECT_EQ(ZLVgetbestobjval(fx.env, lp, &bound), 0);
  const int nodes = ZLVgetnodecnt(fx.env, lp);
  // An optimum within the gap tolerance (status 102) may be that far from
  // the known one; its bound may not pass it.
  const double scale = std::max(1.0, std::fabs(m.optimum));
  EXPECT_LE(std::fabs(z - m.optimum), optimum_slack(fx.env, lp, m.optimum))
      << std::setprecision(12) << m.name << ": objective " << z << ", optimum " << m.optimum;
  EXPECT_LE(bound, m.optimum + 1e-6 * scale) << std::setprecision(12) << m.name;
  EXPECT_LE(bound, z + 1e-6 * std::max(1.0, std::fabs(z)));
  // A presolved model may be settled before or at the root.
  if (!presolve) {
    EXPECT_GT(nodes, 0);
  }
  EXPECT_LT(seconds, kTimeLimit);
  testing::Test::RecordProperty("nodes", nodes);
  std::cout << m.name << ": " << std::setprecision(12) << z << " bound " << bound << " nodes "
            << nodes << " in " << std::setprecision(3) << seconds << " s on " << threads
            << " thread(s)" << (presolve ? ", presolved" : "") << "\n";
  ZLVfreeprob(fx.env, &lp);
}

TEST_P(MiplibSmall, SolvesToOptimum) { solve_to_optimum(GetParam(), 1); }

// The default thread count reaches the same optima.
TEST_P(MiplibSmall, SolvesToOptimumOnTheDefaultThreads) { solve_to_optimum(GetParam(), 0); }

// Presolved first, the same optima.
TEST_P(MiplibSmall, SolvesToOptimumPresolved) { solve_to_optimum(GetParam(), 1, true); }

// The library's defaults: the road a user takes.
TEST_P(MiplibSmall, SolvesToOptimumAtTheDefaults) { solve_to_optimum(GetParam(), 0, true, true); }

INSTANTIATE_TEST_SUITE_P(Slow, MiplibSmall, testing::ValuesIn(small_models()), model_name);

// A caller's cutoff at the known optimum keeps it, at the defaults on one
// thread.  Each of these ended integer infeasible when the cutoff allowed
// only floating-point roundoff: 10teams's root LP reaches 924 with cuts,
// and the next round's LP stopped at its objective limit a roundoff past
// the cutoff.
class MiplibCutoff : public testing::TestWithParam<MiplibModel> {};

TEST_P(MiplibCutoff, CutoffAtTheOptimumKeepsIt) {
  const MiplibModel &m = GetParam();
  if (const char *why = miplib_skip()) GTEST_SKIP() << why;
  DataEnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, 1), 0);
  ZLVlp lp = nullptr;
  ASSERT_NO_FATAL_FAILURE(read_model(fx.env, m, &lp));
  const bool minimize = ZLVgetobjsen(fx.env, lp) == 1;
  ASSERT_EQ(ZLVsetdblparam(fx.env, minimize ? ZLV_PARAM_UPPER_CUTOFF : ZLV_PARAM_LOWER_CUTOFF,
                           m.optimum),
            0);
  EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
  const int stat = ZLVgetstat(fx.env, lp);
  EXPECT_TRUE(stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
              stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)
      << "status " << stat;
  double z = 0.0;
  EXPECT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
  EXPECT_LE(std::fabs(z - m.optimum), optimum_slack(fx.env, lp, m.optimum)) << m.name;
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Slow, MiplibCutoff,
                         testing::Values(MiplibModel{"10teams", 924},
                                         MiplibModel{"dsbmip", -305.19817501},
                                         MiplibModel{"mitre", 115155},
                                         MiplibModel{"rentacar", 30356760.9841}),
                         model_name);

// The root's heuristics find an incumbent, at the defaults on one thread
// with the search stopped after the root.  rentacar's root found none once
// the reach check of the branching penalties let a slack of a row at its
// side move both ways: an infinite down penalty was lost, the root's cuts
// changed and its rounding searches all met infeasible LPs, and the search
// took 23 nodes where 7 do.
class MiplibRoot : public testing::TestWithParam<MiplibModel> {};

TEST_P(MiplibRoot, RootFindsAnIncumbent) {
  const MiplibModel &m = GetParam();
  if (const char *why = miplib_skip()) GTEST_SKIP() << why;
  DataEnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, 1), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_NODE_LIMIT, 1), 0);
  ZLVlp lp = nullptr;
  ASSERT_NO_FATAL_FAILURE(read_model(fx.env, m, &lp));
  EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
  const int stat = ZLVgetstat(fx.env, lp);
  EXPECT_TRUE(stat == ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
              stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
              stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)
      << "status " << stat;
  double z = 0.0;
  ASSERT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
  EXPECT_GE(z, m.optimum - optimum_slack(fx.env, lp, m.optimum)) << m.name;
  std::vector<double> x(static_cast<size_t>(ZLVgetnumcols(fx.env, lp)));
  ASSERT_EQ(ZLVgetmipx(fx.env, lp, x.data(), 0, static_cast<int>(x.size()) - 1), 0);
  EXPECT_LE(mip_point_miss(fx.env, lp, x), kPointTolerance);
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Slow, MiplibRoot,
                         testing::Values(MiplibModel{"rentacar", 30356760.9841}), model_name);

// The reported point meets every row to ten times the feasibility
// tolerance of 1 + its terms at the point (tests/support/mip_point.h), and
// the objective reported is c'x of it, at the defaults on one thread with
// and without presolve.  dsbmip presolved reported its optimum at a point
// with the binary ZGB20026 at -4.96e-7 under the coefficient 11040 of row
// CIL20026, which it missed by 0.00547.
class MiplibPoint : public testing::TestWithParam<MiplibModel> {};

TEST_P(MiplibPoint, ReportedPointMeetsTheRowsWithItsObjective) {
  const MiplibModel &m = GetParam();
  if (const char *why = miplib_skip()) GTEST_SKIP() << why;
  for (int presolve : {1, 0}) {
    SCOPED_TRACE(presolve ? "presolved" : "not presolved");
    DataEnvFixture fx;
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, 1), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
    ZLVlp lp = nullptr;
    ASSERT_NO_FATAL_FAILURE(read_model(fx.env, m, &lp));
    EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
    double z = 0.0;
    ASSERT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
    EXPECT_LE(std::fabs(z - m.optimum), optimum_slack(fx.env, lp, m.optimum)) << m.name;
    std::vector<double> x(static_cast<size_t>(ZLVgetnumcols(fx.env, lp)));
    ASSERT_EQ(ZLVgetmipx(fx.env, lp, x.data(), 0, static_cast<int>(x.size()) - 1), 0);
    EXPECT_LE(mip_point_miss(fx.env, lp, x), kPointTolerance);
    EXPECT_NEAR(z, mip_point_objective(fx.env, lp, x), 1e-12 * (1 + std::fabs(z)));
    ZLVfreeprob(fx.env, &lp);
  }
}

INSTANTIATE_TEST_SUITE_P(Slow, MiplibPoint, testing::Values(MiplibModel{"dsbmip", -305.19817501}),
                         model_name);

}  // namespace
