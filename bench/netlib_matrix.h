// A netlib model's matrix by columns, rows sorted within each column, for
// the factor benchmarks.
#pragma once
#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "zolva.h"

// Seconds on a monotonic clock with an arbitrary origin, so only differences between two calls
// mean anything.
inline double bench_now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Column c occupies beg[c] up to beg[c + 1]. After read_model, ind and val are one element longer
// than the nonzero count, so loops must go by beg and cnt.
struct Matrix {
  int rows = 0, cols = 0;
  std::vector<int> beg, cnt, ind;
  std::vector<double> val;
};

// Expects an empty Matrix, since cnt is appended to.
inline bool read_model(ZLVenv env, const std::string &file, Matrix &a) {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, "bench");
  if (!lp || ZLVreadcopyprob(env, lp, file.c_str(), nullptr)) return false;
  a.rows = ZLVgetnumrows(env, lp);
  a.cols = ZLVgetnumcols(env, lp);
  int nz = ZLVgetnumnz(env, lp), got = 0, surplus = 0;
  a.beg.resize(static_cast<size_t>(a.cols) + 1);
  a.ind.resize(static_cast<size_t>(nz) + 1);
  a.val.resize(static_cast<size_t>(nz) + 1);
  ZLVgetcols(env, lp, &got, a.beg.data(), a.ind.data(), a.val.data(), nz, &surplus, 0, a.cols - 1);
  // Closes the last column, so that the subtraction below needs no special case: starts 0, 2, 5
  // with got = 6 give counts 2, 3, 1.
  a.beg[a.cols] = got;
  ZLVfreeprob(env, &lp);
  for (int c = 0; c < a.cols; ++c) {
    a.cnt.push_back(a.beg[c + 1] - a.beg[c]);
    std::vector<std::pair<int, double>> e;
    for (int q = a.beg[c]; q < a.beg[c + 1]; ++q) e.emplace_back(a.ind[q], a.val[q]);
    std::sort(e.begin(), e.end());
    for (size_t t = 0; t < e.size(); ++t) {
      a.ind[a.beg[c] + t] = e[t].first;
      a.val[a.beg[c] + t] = e[t].second;
    }
  }
  return true;
}

// The model names of targets.tsv in dir, or the names given.
inline std::vector<std::string> bench_models(const std::string &dir, int argc, char **argv, int first) {
  // Names on the command line, from index first on, take precedence and leave the file unread.
  std::vector<std::string> models;
  for (int k = first; k < argc; ++k) models.push_back(argv[k]);
  if (models.empty()) {
    std::ifstream in(dir + "/targets.tsv");
    std::string line, name;
    // Drops the heading line; after it, the first word of each line is a name and blank lines add
    // nothing.
    std::getline(in, line);
    while (std::getline(in, line))
      if (std::istringstream(line) >> name) models.push_back(name);
  }
  return models;
}
