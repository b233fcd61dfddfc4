// Optimal points of public models for the tests that start a solve from
// values: the model read from its file and its optimum by a cold dual solve.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "zolva.h"

struct StartPoint {
  std::vector<double> x, pi, dj;
  double objval = 0.0;
  int iterations = 0;
};

// The netlib model's file, or "" without the model sets.
inline std::string netlib_path(const std::string &name) {
  const std::string dir = shared_data_dir();
  return dir.empty() ? "" : dir + "/netlib/" + name + ".mps.gz";
}

// A new problem read from the file; null when it cannot be read.
inline ZLVlp read_model(ZLVenv env, const std::string &path, const char *name = "model") {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, name);
  EXPECT_NE(lp, nullptr);
  if (lp && ZLVreadcopyprob(env, lp, path.c_str(), nullptr) != 0) ZLVfreeprob(env, &lp);
  return lp;
}

// The optimal point of a cold dual solve of the model in the file, with
// its objective and iteration count (advanced start is left off).
inline StartPoint cold_optimum(ZLVenv env, const std::string &path) {
  StartPoint p;
  ZLVlp lp = read_model(env, path);
  if (!lp) return p;
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_ADVANCED_START, 0), 0);
  EXPECT_EQ(ZLVdualopt(env, lp), 0);
  EXPECT_EQ(ZLVgetstat(env, lp), ZLV_STAT_OPTIMAL);
  const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp);
  p.x.resize(n);
  p.dj.resize(n);
  p.pi.resize(m);
  int stat = 0;
  EXPECT_EQ(ZLVsolution(env, lp, &stat, &p.objval, p.x.data(), p.pi.data(), nullptr, p.dj.data()),
            0);
  p.iterations = ZLVgetitcnt(env, lp);
  ZLVfreeprob(env, &lp);
  return p;
}
