// Rounding of zero-cost binaries in an optimal LP: the rounded point must
// stay a basic optimal solution (rows and bounds hold, the objective keeps
// its value) and the columns get their bounds back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "problem/problem.h"
#include "search/core/search.h"
#include "search_fixture.h"

namespace {

constexpr double kTol = 1e-7;

struct RoundCase {
  const char *name;
  DenseLp lp;
  std::string ctype;
  std::vector<double> x;  // expected after rounding
};

void PrintTo(const RoundCase &c, std::ostream *os) { *os << c.name; }

// min -x0 over x0 in [0, 1] with a row that needs x0 + x1 >= 1.3: the dual
// simplex makes the zero-cost binary x1 basic at 0.3.
DenseLp pinned_binary(char sense, double scale) {
  DenseLp p;
  p.obj = {-1, 0};
  const double s = sense == 'L' ? -scale : scale;
  p.rows = {{s, s}};
  p.rhs = {1.3 * s};
  p.sense = std::string(1, sense);
  p.lb = {0, 0};
  p.ub = {1, 1};
  return p;
}

// The same with a second, badly scaled row that the binary does not meet,
// so that the simplex works on scaled data.
DenseLp pinned_binary_scaled() {
  DenseLp p = pinned_binary('G', 1000.0);
  p.obj.push_back(1);
  for (auto &r : p.rows) r.push_back(0);
  p.rows.push_back({0.001, 0, 2000});
  p.rhs.push_back(1.0);
  p.sense += 'G';
  p.lb.push_back(0);
  p.ub.push_back(10);
  return p;
}

std::vector<RoundCase> cases() {
  std::vector<RoundCase> c;
  c.push_back({"GreaterRow", pinned_binary('G', 1.0), "CB", {1, 1}});
  c.push_back({"LessRowNegated", pinned_binary('L', 1.0), "CB", {1, 1}});
  c.push_back({"Scaled", pinned_binary_scaled(), "CBC", {1, 1, 0.999 / 2000}});
  DenseLp eq = pinned_binary('E', 1.0);
  c.push_back({"EqualityRowNeverRounded", eq, "CB", {1, 0.3}});
  c.push_back({"CostedBinaryNotRounded", [] {
                 DenseLp p = pinned_binary('G', 1.0);
                 p.obj[1] = 1e-3;
                 return p;
               }(),
               "CB", {1, 0.3}});
  c.push_back({"ContinuousNotRounded", pinned_binary('G', 1.0), "CC", {1, 0.3}});
  return c;
}

class ZeroCostRound : public MipFixture, public testing::WithParamInterface<RoundCase> {};

TEST_P(ZeroCostRound, RoundedPointStaysOptimal) {
  const RoundCase &c = GetParam();
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "node");
  ASSERT_EQ(st, 0);
  load_dense(env(), lp, c.lp);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double z0 = 0, z1 = 0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &z0), 0);
  const int n = c.lp.n(), m = c.lp.m();

  Problem *p = reinterpret_cast<Problem *>(lp);
  EXPECT_EQ(round_zero_cost_binaries(env(), p, c.ctype.c_str(), 1e-5), 0);

  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(ZLVgetobjval(env(), lp, &z1), 0);
  EXPECT_NEAR(z1, z0, kTol);
  std::vector<double> x(n), lb(n), ub(n);
  ASSERT_EQ(ZLVgetx(env(), lp, x.data(), 0, n - 1), 0);
  ASSERT_EQ(ZLVgetlb(env(), lp, lb.data(), 0, n - 1), 0);
  ASSERT_EQ(ZLVgetub(env(), lp, ub.data(), 0, n - 1), 0);
  for (int j = 0; j < n; ++j) {
    EXPECT_NEAR(x[j], c.x[j], 1e-6) << "column " << j;
    EXPECT_EQ(lb[j], c.lp.lb[j]) << "bounds given back, column " << j;
    EXPECT_EQ(ub[j], c.lp.ub[j]) << "bounds given back, column " << j;
  }
  for (int i = 0; i < m; ++i) {
    double a = 0;
    for (int j = 0; j < n; ++j) a += c.lp.rows[i][j] * x[j];
    const double tol = 1e-6 * (1 + std::fabs(c.lp.rhs[i]));
    if (c.lp.sense[i] != 'G') {
      EXPECT_LE(a, c.lp.rhs[i] + tol) << "row " << i;
    }
    if (c.lp.sense[i] != 'L') {
      EXPECT_GE(a, c.lp.rhs[i] - tol) << "row " << i;
    }
  }
  // A second call finds nothing left to round and changes nothing.
  EXPECT_EQ(round_zero_cost_binaries(env(), p, c.ctype.c_str(), 1e-5), 0);
  std::vector<double> again(n);
  ASSERT_EQ(ZLVgetx(env(), lp, again.data(), 0, n - 1), 0);
  EXPECT_EQ(again, x);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroCostRound, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<RoundCase> &i) {
                           return std::string(i.param.name);
                         });

}  // namespace
