// An IIS checked by its meaning: the rows and column bounds it names form an
// infeasible LP, and dropping any one of them makes that LP feasible.
//
// The IIS model is built apart from the problem: every column of the IIS
// rows and every IIS column, free unless the IIS names one of its bounds
// (status 0 the lower bound, 2 the upper bound, 1 both); the IIS rows, a
// ranged row with the side its status names.  It is solved with a zero
// objective by the primal simplex.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "zolva.h"

struct IisContent {
  int stat = 0;
  std::vector<int> rows, rowstat, cols, colstat;
};

inline IisContent get_iis(ZLVenv env, ZLVlp lp) {
  IisContent c;
  int nr = 0, nc = 0;
  EXPECT_EQ(ZLVgetiis(env, lp, nullptr, nullptr, nullptr, &nr, nullptr, nullptr, &nc), 0);
  c.rows.resize(nr);
  c.rowstat.resize(nr);
  c.cols.resize(nc);
  c.colstat.resize(nc);
  EXPECT_EQ(ZLVgetiis(env, lp, &c.stat, c.rows.data(), c.rowstat.data(), &nr, c.cols.data(),
                      c.colstat.data(), &nc),
            0);
  return c;
}

// Solution status of the IIS model without row `skip_row` and without the
// bound of IIS column `skip_col` (positions in the IIS lists; -1 none).
inline int iis_model_status(ZLVenv env, ZLVlp lp, const IisContent &c, int skip_row, int skip_col) {
  std::map<int, int> local;  // problem column -> IIS model column
  std::vector<double> lb, ub;
  auto column = [&](int j) {
    auto it = local.find(j);
    if (it != local.end()) return it->second;
    const int k = static_cast<int>(lb.size());
    local[j] = k;
    lb.push_back(-1e20);
    ub.push_back(1e20);
    return k;
  };
  std::vector<int> beg, ind;
  std::vector<double> val, rhs;
  std::string sense;
  const int n = ZLVgetnumcols(env, lp);
  std::vector<int> rind(n > 0 ? n : 1);
  std::vector<double> rval(n > 0 ? n : 1);
  for (size_t k = 0; k < c.rows.size(); ++k) {
    if (static_cast<int>(k) == skip_row) continue;
    const int i = c.rows[k];
    int nz = 0, rb = 0, surplus = 0;
    EXPECT_EQ(ZLVgetrows(env, lp, &nz, &rb, rind.data(), rval.data(), n, &surplus, i, i), 0);
    char s = 0;
    double b = 0.0, r = 0.0;
    ZLVgetsense(env, lp, &s, i, i);
    ZLVgetrhs(env, lp, &b, i, i);
    if (s == 'R') {
      ZLVgetrngval(env, lp, &r, i, i);
      const double lo = r < 0 ? b + r : b, up = r < 0 ? b : b + r;
      const int st = c.rowstat[k];
      s = st == 0 ? 'G' : st == 2 ? 'L' : 'E';
      b = st == 2 ? up : lo;
    }
    beg.push_back(static_cast<int>(ind.size()));
    for (int p = 0; p < nz; ++p) {
      ind.push_back(column(rind[p]));
      val.push_back(rval[p]);
    }
    rhs.push_back(b);
    sense.push_back(s);
  }
  for (size_t k = 0; k < c.cols.size(); ++k) {
    const int j = c.cols[k], q = column(j);
    if (static_cast<int>(k) == skip_col) continue;
    if (c.colstat[k] != 2) ZLVgetlb(env, lp, &lb[q], j, j);
    if (c.colstat[k] != 0) ZLVgetub(env, lp, &ub[q], j, j);
  }
  int status = 0;
  ZLVlp iis = ZLVcreateprob(env, &status, "iismodel");
  const int nq = static_cast<int>(lb.size()), mq = static_cast<int>(rhs.size());
  EXPECT_EQ(ZLVnewcols(env, iis, nq, nullptr, lb.data(), ub.data(), nullptr, nullptr), 0);
  ind.push_back(0);
  val.push_back(0.0);
  beg.push_back(0);
  EXPECT_EQ(ZLVaddrows(env, iis, 0, mq, static_cast<int>(ind.size()) - 1, rhs.data(), sense.data(),
                       beg.data(), ind.data(), val.data(), nullptr, nullptr),
            0);
  EXPECT_EQ(ZLVprimopt(env, iis), 0);
  const int stat = ZLVgetstat(env, iis);
  ZLVfreeprob(env, &iis);
  return stat;
}

// Expects the stored IIS of lp to be infeasible and irreducible.
inline void expect_iis_by_meaning(ZLVenv env, ZLVlp lp, const std::string &what) {
  const IisContent c = get_iis(env, lp);
  EXPECT_EQ(c.stat, 1) << what;
  EXPECT_FALSE(c.rows.empty() && c.cols.empty()) << what;
  EXPECT_EQ(iis_model_status(env, lp, c, -1, -1), ZLV_STAT_INFEASIBLE)
      << what << ": not infeasible";
  for (size_t k = 0; k < c.rows.size(); ++k) {
    EXPECT_EQ(iis_model_status(env, lp, c, static_cast<int>(k), -1), ZLV_STAT_OPTIMAL)
        << what << ": still infeasible without row " << c.rows[k];
  }
  for (size_t k = 0; k < c.cols.size(); ++k) {
    EXPECT_EQ(iis_model_status(env, lp, c, -1, static_cast<int>(k)), ZLV_STAT_OPTIMAL)
        << what << ": still infeasible without the bound of column " << c.cols[k];
  }
}
