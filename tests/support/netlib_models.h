// The models of the public netlib set with their known optima (targets.tsv
// of the set), split into a small and a slow suite.
//
// Models with many rows and nonzeros form the suite "Slow"; with
// ZOLVA_SKIP_SLOW=1 set they skip (the sanitizer build runs them an order of
// magnitude slower).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "zolva.h"

// Models whose rows times nonzeros exceed this take 3 to 40 seconds each
// under the sanitizers; each smaller one stays below one second.
constexpr double kSlowSize = 5e7;

struct NetlibModel {
  std::string name;
  int rows = 0, cols = 0, nnz = 0;
  double target = 0.0;
};

inline bool is_slow(const NetlibModel &m) { return double(m.rows) * m.nnz > kSlowSize; }

// Shown by gtest next to the test name instead of the record's bytes.
inline void PrintTo(const NetlibModel &m, std::ostream *os) { *os << m.name; }

// Relative error of an objective value to a known optimum.
inline double target_error(double objval, double target) {
  return std::fabs(objval - target) / std::max(1.0, std::fabs(target));
}

// Expects the optimum lp ended with (by ZLVlpopt) to be the known one, to
// 1e-6 relative.
inline void expect_at_target(ZLVenv env, ZLVlp lp, double target, const std::string &what) {
  double objval = 0.0;
  ASSERT_EQ(ZLVgetobjval(env, lp, &objval), 0) << what;
  EXPECT_LE(target_error(objval, target), 1e-6)
      << what << ": objective " << std::setprecision(12) << objval << ", target " << target
      << ", " << ZLVgetitcnt(env, lp) << " iterations";
}

inline std::string netlib_dir() {
  const std::string root = shared_data_dir();
  return root.empty() ? "" : root + "/netlib";
}

// The rows of targets.tsv: model, rows, cols, nnz, target (header skipped).
inline std::vector<NetlibModel> read_targets() {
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
inline std::vector<NetlibModel> suite_models(bool slow) {
  static const std::vector<NetlibModel> all = read_targets();
  std::vector<NetlibModel> models;
  for (const NetlibModel &m : all)
    if (is_slow(m) == slow) models.push_back(m);
  if (models.empty()) models.push_back({"data_missing"});
  return models;
}

// Every model of the set, or the placeholder.
inline std::vector<NetlibModel> all_models() {
  std::vector<NetlibModel> models = read_targets();
  if (models.empty()) models.push_back({"data_missing"});
  return models;
}

inline std::string test_name(const testing::TestParamInfo<NetlibModel> &info) {
  std::string name = info.param.name;
  for (char &c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

inline bool skip_slow() {
  const char *v = std::getenv("ZOLVA_SKIP_SLOW");
  return v && *v && std::string(v) != "0";
}

// Skips the running test when the set is absent or the model is slow and
// slow models are to be skipped.
#define NETLIB_SKIP_UNLESS_RUNNABLE(m)                                               \
  do {                                                                               \
    if ((m).name == "data_missing" || netlib_dir().empty())                          \
      GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA to the data folder)"; \
    if (is_slow(m) && skip_slow())                                                   \
      GTEST_SKIP() << (m).name << " (" << (m).rows << " rows, " << (m).nnz           \
                   << " nonzeros) is slow: skipped with ZOLVA_SKIP_SLOW set";        \
  } while (0)
