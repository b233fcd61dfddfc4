// Small LPs given with a dense constraint matrix, and their loading through
// the public API.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zolva.h"

struct DenseLp {
  int objsen = 1;
  std::vector<double> obj;
  std::vector<std::vector<double>> rows;  // row by row
  std::vector<double> rhs;
  std::string sense;
  std::vector<double> lb, ub;
  std::vector<double> rngval;  // empty: no ranged rows

  int m() const { return static_cast<int>(rows.size()); }
  int n() const { return static_cast<int>(obj.size()); }
};

// Copies p into lp (replacing its model); with names set, columns are named
// "c<j>" and rows "r<i>".
inline void load_dense(ZLVenv env, ZLVlp lp, const DenseLp &p, bool names = false) {
  const int m = p.m();
  const int n = p.n();
  std::vector<int> beg(n), cnt(n), ind;
  std::vector<double> val;
  for (int j = 0; j < n; ++j) {
    beg[j] = static_cast<int>(ind.size());
    for (int i = 0; i < m; ++i) {
      if (p.rows[i][j] == 0.0) continue;
      ind.push_back(i);
      val.push_back(p.rows[i][j]);
    }
    cnt[j] = static_cast<int>(ind.size()) - beg[j];
  }
  ind.push_back(0);  // room past the counts, so that an empty matrix has arrays
  val.push_back(0.0);
  std::vector<double> obj = p.obj, rhs = p.rhs, lb = p.lb, ub = p.ub, rng = p.rngval;
  std::string sense = p.sense;
  std::vector<std::string> cn, rn;
  std::vector<char *> cp, rp;
  for (int j = 0; names && j < n; ++j) cn.push_back(std::string(1, 'c').append(std::to_string(j)));
  for (int i = 0; names && i < m; ++i) rn.push_back(std::string(1, 'r').append(std::to_string(i)));
  for (std::string &s : cn) cp.push_back(s.data());
  for (std::string &s : rn) rp.push_back(s.data());
  ASSERT_EQ(ZLVcopylpwnames(env, lp, n, m, p.objsen, obj.data(), rhs.data(), sense.data(),
                            beg.data(), cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                            rng.empty() ? nullptr : rng.data(), names ? cp.data() : nullptr,
                            names ? rp.data() : nullptr),
            0);
}
