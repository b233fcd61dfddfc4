// Solves every model of the public netlib set with default parameters, by the
// dual and by the primal simplex, and compares the objective with the known
// optimum (targets.tsv of the set).
//
// One test per model and method, so a failure names both.  The list comes
// from the set found when the program runs (ctest lists the tests anew each
// time it starts); without the set each suite holds one test that skips.
// Models with many rows and nonzeros form the suite "Slow"; with
// ZOLVA_SKIP_SLOW=1 set they skip (the sanitizer build runs them an order of
// magnitude slower).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "test_support.h"
#include "zolva.h"

namespace {

// Models whose rows times nonzeros exceed this take 3 to 40 seconds each
// under the sanitizers; each smaller one stays below one second.
constexpr double kSlowSize = 5e7;

struct NetlibModel {
  std::string name;
  int rows = 0, cols = 0, nnz = 0;
  double target = 0.0;
};

bool is_slow(const NetlibModel &m) { return double(m.rows) * m.nnz > kSlowSize; }

// Shown by gtest next to the test name instead of the record's bytes.
void PrintTo(const NetlibModel &m, std::ostream *os) { *os << m.name; }

// The LP methods the suite runs (values of ZLV_PARAM_LP_METHOD).
struct Method {
  const char *name;
  int lp_method;
};
const Method kMethods[] = {{"dual", 2}, {"primal", 1}};

void PrintTo(const Method &m, std::ostream *os) { *os << m.name; }

using Case = std::tuple<NetlibModel, Method>;

std::string netlib_dir() {
  const std::string root = shared_data_dir();
  return root.empty() ? "" : root + "/netlib";
}

// The rows of targets.tsv: model, rows, cols, nnz, target (header skipped).
std::vector<NetlibModel> read_targets() {
  std::vector<NetlibModel> models;
  const std::string dir = netlib_dir();
  if (dir.empty()) return models;
  std::ifstream in(dir + "/targets.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    NetlibModel m;
    if (fields >> m.name >> m.rows >> m.cols >> m.nnz >> m.target) models.push_back(m);
  }
  return models;
}

// The models of one suite; a suite that would be empty (set absent) holds one
// placeholder that skips with a message instead of vanishing silently.
std::vector<NetlibModel> suite_models(bool slow) {
  static const std::vector<NetlibModel> all = read_targets();
  std::vector<NetlibModel> models;
  for (const NetlibModel &m : all)
    if (is_slow(m) == slow) models.push_back(m);
  if (models.empty()) models.push_back({"data_missing"});
  return models;
}

std::string test_name(const testing::TestParamInfo<Case> &info) {
  std::string name = std::get<0>(info.param).name;
  for (char &c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + std::get<1>(info.param).name;
}

bool skip_slow() {
  const char *v = std::getenv("ZOLVA_SKIP_SLOW");
  return v && *v && std::string(v) != "0";
}

class Netlib : public testing::TestWithParam<Case> {};

TEST_P(Netlib, SolvesToTarget) {
  const NetlibModel &m = std::get<0>(GetParam());
  const Method &method = std::get<1>(GetParam());
  if (m.name == "data_missing" || netlib_dir().empty())
    GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA to the data folder)";
  if (is_slow(m) && skip_slow())
    GTEST_SKIP() << m.name << " (" << m.rows << " rows, " << m.nnz
                 << " nonzeros) is slow: skipped with ZOLVA_SKIP_SLOW set";

  DataEnvFixture fx;
  ASSERT_NE(fx.env, nullptr);
  // ZOLVA_PRESOLVE=0 solves without presolve (CTest runs the suite both ways).
  if (const char *v = std::getenv("ZOLVA_PRESOLVE")) {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, std::atoi(v)), 0);
  }
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
  ASSERT_NE(lp, nullptr) << "status " << status;
  const std::string file = netlib_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;
  EXPECT_EQ(ZLVgetnumrows(fx.env, lp), m.rows);

  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_METHOD, method.lp_method), 0);
  EXPECT_EQ(ZLVlpopt(fx.env, lp), 0);
  int lpstat = 0;
  double objval = 0.0;
  EXPECT_EQ(ZLVsolution(fx.env, lp, &lpstat, &objval, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(lpstat, ZLV_STAT_OPTIMAL);
  const double error = std::fabs(objval - m.target) / std::max(1.0, std::fabs(m.target));
  EXPECT_LE(error, 1e-6) << m.name << " (" << method.name << "): objective " << objval
                         << ", target " << m.target
                         << ", " << ZLVgetitcnt(fx.env, lp) << " iterations";
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Small, Netlib,
                         testing::Combine(testing::ValuesIn(suite_models(false)),
                                          testing::ValuesIn(kMethods)),
                         test_name);
INSTANTIATE_TEST_SUITE_P(Slow, Netlib,
                         testing::Combine(testing::ValuesIn(suite_models(true)),
                                          testing::ValuesIn(kMethods)),
                         test_name);

}  // namespace
