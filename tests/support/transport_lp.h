// A small transportation LP for the tests of networks found in LPs: two
// supply rows (+1 in each column) and three demand rows (-1), one column per
// supply-demand pair, every row an equality.
#pragma once
#include <vector>

#include "zolva.h"

struct TransportLp {
  int rows = 5;
  int cols = 6;
  std::vector<double> obj{2, 4, 5, 3, 1, 7};
  std::vector<double> rhs{5, 7, -4, -3, -5};
  std::vector<char> sense{'E', 'E', 'E', 'E', 'E'};
  std::vector<int> beg, cnt, ind;
  std::vector<double> val;
  std::vector<double> lb = std::vector<double>(6, 0.0);
  std::vector<double> ub = std::vector<double>(6, 1e20);
  std::vector<double> rng;  // range values, empty for none

  TransportLp() {
    for (int s = 0; s < 2; ++s) {
      for (int d = 0; d < 3; ++d) {
        beg.push_back(static_cast<int>(ind.size()));
        cnt.push_back(2);
        ind.insert(ind.end(), {s, 2 + d});
        val.insert(val.end(), {1.0, -1.0});
      }
    }
  }
  // Multiplies row r (its entries and right-hand side) by factor.
  void scale_row(int r, double factor) {
    for (size_t k = 0; k < ind.size(); ++k) {
      if (ind[k] == r) val[k] *= factor;
    }
    rhs[r] *= factor;
  }
  int load(ZLVenv env, ZLVlp lp) const {
    return ZLVcopylp(env, lp, cols, rows, 1, obj.data(), rhs.data(), sense.data(), beg.data(),
                     cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                     rng.empty() ? nullptr : rng.data());
  }
};
