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
// 1e-6 relative.  A basis is accepted as optimal when its infeasibilities are
// below the optimality and feasibility tolerances (1e-6 by default); on the
// ill-conditioned models that can leave the objective a few times 1e-6 away
// (pilot ends with reduced costs of -7e-7 on columns free to grow by
// thousands).  Such a result, within 1e-5, passes only when solving on from
// the same basis with both tolerances at 1e-9 reaches the optimum to 1e-6:
// the basis was right up to the tolerances.  The case is printed.
inline void expect_at_target(ZLVenv env, ZLVlp lp, double target, const std::string &what) {
  double objval = 0.0;
  ASSERT_EQ(ZLVgetobjval(env, lp, &objval), 0) << what;
  const double error = target_error(objval, target);
  if (error <= 1e-6) return;
  EXPECT_LE(error, 1e-5) << what << ": objective " << objval << ", target " << target << ", "
                         << ZLVgetitcnt(env, lp) << " iterations";
  if (error > 1e-5) return;
  double opt = 0.0, feas = 0.0;
  int presolve = 0;
  ZLVgetdblparam(env, ZLV_PARAM_OPTIMALITY_TOL, &opt);
  ZLVgetdblparam(env, ZLV_PARAM_FEASIBILITY_TOL, &feas);
  ZLVgetintparam(env, ZLV_PARAM_PRESOLVE, &presolve);
  ZLVsetdblparam(env, ZLV_PARAM_OPTIMALITY_TOL, 1e-9);
  ZLVsetdblparam(env, ZLV_PARAM_FEASIBILITY_TOL, 1e-9);
  ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, 0);
  EXPECT_EQ(ZLVlpopt(env, lp), 0) << what;
  ZLVsetdblparam(env, ZLV_PARAM_OPTIMALITY_TOL, opt);
  ZLVsetdblparam(env, ZLV_PARAM_FEASIBILITY_TOL, feas);
  ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, presolve);
  double tight = 0.0;
  ASSERT_EQ(ZLVgetobjval(env, lp, &tight), 0) << what;
  EXPECT_LE(target_error(tight, target), 1e-6)
      << what << ": objective " << objval << " at the default tolerances, " << tight
      << " at 1e-9, target " << target;
  std::cout << std::setprecision(12) << what << ": objective " << objval << " (relative error "
            << std::setprecision(2) << error << ") at the default tolerances; "
            << std::setprecision(12) << tight << " (" << std::setprecision(2)
            << target_error(tight, target) << ") solving on at 1e-9, " << ZLVgetitcnt(env, lp)
            << " iterations\n";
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
