// Random small pure-integer programs checked against complete enumeration:
// whatever ZLVmipopt concludes must be what enumeration finds.  While the
// tree search is not there, a fractional root ends in the error status;
// the statuses it does give (optimal from an integral root, infeasible)
// must be right, with the optimum of the root.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/search.h"
#include "search_fixture.h"

namespace {

constexpr int kModels = 300;
constexpr int kTop = 3;  // integer columns range over 0..kTop

struct RandomMip {
  DenseLp lp;
  std::string ctype;
};

RandomMip random_mip(std::mt19937 &rng) {
  std::uniform_int_distribution<int> coef(-3, 3), cost(-5, 5), rhs(-2, 6), count(1, 3);
  RandomMip m;
  const int n = count(rng) + 1, rows = count(rng);
  m.lp.objsen = rng() % 2 ? 1 : -1;
  for (int j = 0; j < n; ++j) {
    const bool binary = rng() % 3 == 0;
    m.ctype += binary ? 'B' : 'I';
    m.lp.obj.push_back(cost(rng));
    m.lp.lb.push_back(0);
    m.lp.ub.push_back(binary ? 1 : kTop);
  }
  for (int i = 0; i < rows; ++i) {
    std::vector<double> row;
    for (int j = 0; j < n; ++j) row.push_back(coef(rng));
    m.lp.rows.push_back(row);
    m.lp.rhs.push_back(rhs(rng));
    m.lp.sense += "LLGE"[rng() % 4];
  }
  return m;
}

// The best objective over every integer point, or NaN when none is feasible.
double enumerate(const RandomMip &m) {
  const int n = m.lp.n();
  std::vector<int> x(n, 0);
  double best = NAN;
  for (;;) {
    bool feasible = true;
    for (int i = 0; i < m.lp.m() && feasible; ++i) {
      double a = 0;
      for (int j = 0; j < n; ++j) a += m.lp.rows[i][j] * x[j];
      const double b = m.lp.rhs[i];
      const char s = m.lp.sense[i];
      feasible = s == 'L' ? a <= b + 1e-9 : s == 'G' ? a >= b - 1e-9 : std::fabs(a - b) < 1e-9;
    }
    if (feasible) {
      double z = 0;
      for (int j = 0; j < n; ++j) z += m.lp.obj[j] * x[j];
      if (std::isnan(best) || z * m.lp.objsen < best * m.lp.objsen) best = z;
    }
    int j = 0;
    while (j < n && x[j] == m.lp.ub[j]) x[j++] = 0;
    if (j == n) return best;
    ++x[j];
  }
}

using EnumerationTest = MipFixture;

TEST_F(EnumerationTest, StatusesAgreeWithEnumeration) {
  std::mt19937 rng(20261212);
  int concluded = 0;
  for (int k = 0; k < kModels; ++k) {
    const RandomMip m = random_mip(rng);
    SCOPED_TRACE(testing::Message() << "model " << k << " types " << m.ctype);
    load(m.lp, m.ctype.c_str());
    const int r = ZLVmipopt(env(), lp);
    const int status = ZLVgetstat(env(), lp);
    const double best = enumerate(m);
    if (status == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION) {
      ASSERT_EQ(r, 0);
      ASSERT_FALSE(std::isnan(best));
      const SearchState *state = reinterpret_cast<Problem *>(lp)->mip->search;
      EXPECT_NEAR(state->root_objective * m.lp.objsen, best, 1e-6);
      ++concluded;
    } else if (status == ZLV_STAT_INTEGER_INFEASIBLE) {
      ASSERT_EQ(r, 0);
      EXPECT_TRUE(std::isnan(best));
      ++concluded;
    } else {
      ASSERT_EQ(status, ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION);
      ASSERT_EQ(r, ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD);
    }
  }
  // The sample must exercise the concluded statuses, not only the error.
  EXPECT_GT(concluded, kModels / 10);
}

}  // namespace
