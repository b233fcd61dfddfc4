// Shared pieces of the writer tests: a small model given as plain vectors
// and loaded through the API, column types set on a loaded problem, and the
// lines of a written file.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "column_arrays.h"
#include "mip/mip.h"
#include "mps_fixture.h"
#include "problem/problem.h"
#include "zolva.h"

struct SmallModel {
  int objsen = 1;
  std::vector<double> obj, lb, ub;
  std::vector<ColumnEntries> cols;
  std::vector<double> rhs, rng;  // rng empty: no range values
  std::string sense;
  std::vector<std::string> colnames, rownames;  // empty: no names
  std::string objname;

  // A new library-owned problem holding the model (null on failure).
  ZLVlp load(ZLVenv env, const char *probname = "small") const {
    int status = 0;
    ZLVlp lp = ZLVcreateprob(env, &status, probname);
    if (!lp) return nullptr;
    ColumnArrays a(cols);
    std::vector<char *> cn, rn;
    for (const std::string &s : colnames) cn.push_back(const_cast<char *>(s.c_str()));
    for (const std::string &s : rownames) rn.push_back(const_cast<char *>(s.c_str()));
    const int n = static_cast<int>(obj.size());
    const int m = static_cast<int>(rhs.size());
    status = ZLVcopylpwnames(env, lp, n, m, objsen, obj.data(), rhs.data(), sense.data(),
                             a.beg.data(), a.cnt.data(), a.ind.data(), a.val.data(), lb.data(),
                             ub.data(), rng.empty() ? nullptr : rng.data(),
                             cn.empty() ? nullptr : cn.data(), rn.empty() ? nullptr : rn.data());
    if (status == 0 && !objname.empty()) status = ZLVcopyobjname(env, lp, objname.c_str());
    if (status != 0) ZLVfreeprob(env, &lp);
    return lp;
  }
};

// Gives the columns of a loaded problem the types (one character per
// column) and makes it a mixed-integer problem.
inline void set_column_types(ZLVenv env, ZLVlp lp, const std::string &types) {
  ASSERT_EQ(mip_alloc_ctype(env, lp), 0);
  for (size_t j = 0; j < types.size(); ++j) lp->data->ctype[j] = types[j];
  update_mip_column_count(lp);
}

inline std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

inline bool has_line(const std::string &text, const std::string &line) {
  for (const std::string &l : lines_of(text))
    if (l == line) return true;
  return false;
}

constexpr double kInf = ZLV_INFBOUND;
