// The exact LP and MIP answers of tests/support/exact_lp.h on tiny models
// whose answers are known: optimal (degenerate, with lineality, on
// fractions no double holds), infeasible and unbounded, and a MIP of each
// verdict.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dense_lp.h"

#if ZOLVA_HAVE_GMP
#include "exact_lp.h"

namespace {

using exact_lp::Rational;
using exact_lp::Vec;
using exact_lp::Verdict;

// min c·y subject to G y <= h, and its answer.
struct TinyLp {
  const char *what;
  int columns;
  std::vector<std::vector<double>> g;
  std::vector<double> h, c;
  Verdict verdict;
  Rational value;  // when optimal
};

Vec rational(const std::vector<double> &v) { return Vec(v.begin(), v.end()); }

const TinyLp kTinyLps[] = {
    {"a lower bound", 1, {{-1}}, {-1}, {1}, Verdict::kOptimal, 1},
    {"a third, which no double holds", 1, {{3}}, {1}, {-1}, Verdict::kOptimal, Rational(-1, 3)},
    {"a degenerate optimal face", 2, {{1, 1}, {-1, 0}, {0, -1}}, {1, 0, 0}, {-1, -1},
     Verdict::kOptimal, -1},
    {"an equality as two rows", 2, {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}, {1, -1, 0, 0}, {1, 0},
     Verdict::kOptimal, Rational(1, 2)},
    {"wide entries", 2, {{1e-6, 1e6}, {-1, 0}, {0, -1}}, {1, 0, 0}, {-1e-6, -1},
     Verdict::kOptimal, -1},
    {"a free column in no row, no cost", 1, {}, {}, {0}, Verdict::kOptimal, 0},
    {"a line along which the cost is flat", 2, {{-1, -1}}, {-1}, {1, 1}, Verdict::kOptimal, 1},
    {"crossed bounds", 1, {{1}, {-1}}, {1, -2}, {1}, Verdict::kInfeasible, 0},
    {"parallel rows apart, with a line", 2, {{-1, -1}, {1, 1}}, {-1, 0}, {1, 0},
     Verdict::kInfeasible, 0},
    {"three rows without a common point", 2, {{1, 0}, {0, 1}, {-1, -1}}, {0, 0, -1}, {1, 1},
     Verdict::kInfeasible, 0},
    {"a free column with a cost", 1, {}, {}, {1}, Verdict::kUnbounded, 0},
    {"an open column", 1, {{-1}}, {0}, {-1}, Verdict::kUnbounded, 0},
    {"a ray across the axes", 3, {{1, 1, 0}, {-1, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, -1, -1}},
     {2, -2, 1, 0, 0}, {1, 0, 0}, Verdict::kUnbounded, 0},
    {"a line along which the cost falls", 2, {{-1, -1}}, {-1}, {1, 0}, Verdict::kUnbounded, 0},
    {"no columns, sides met", 0, {{}, {}}, {0, 1}, {}, Verdict::kOptimal, 0},
    {"no columns, a side missed", 0, {{}}, {-1}, {}, Verdict::kInfeasible, 0},
};

TEST(ExactLp, TinyLpsHaveTheirKnownAnswers) {
  for (const TinyLp &t : kTinyLps) {
    std::vector<Vec> g;
    for (const std::vector<double> &row : t.g) g.push_back(rational(row));
    const exact_lp::Prepared p = exact_lp::prepare(t.columns, g, rational(t.c));
    const exact_lp::Result r = exact_lp::solve(p, rational(t.h));
    EXPECT_EQ(r.verdict, t.verdict) << t.what;
    if (t.verdict != Verdict::kOptimal || r.verdict != Verdict::kOptimal) continue;
    EXPECT_EQ(r.value, t.value) << t.what;
    EXPECT_TRUE(exact_lp::feasible(p, rational(t.h), r.y)) << t.what;
  }
}

// One prepared LP solved for sides that make it optimal, then infeasible,
// then optimal elsewhere: only h changes between solves.
TEST(ExactLp, OnePreparedLpFollowsItsSides) {
  // min -y0 - y1 over y0 + 2 y1 <= h0, y0 >= h1 (as -y0 <= -h1), y1 >= 0.
  const exact_lp::Prepared p =
      exact_lp::prepare(2, {rational({1, 2}), rational({-1, 0}), rational({0, -1})},
                        rational({-1, -1}));
  EXPECT_EQ(exact_lp::solve(p, rational({4, 0, 0})).value, -4);
  EXPECT_EQ(exact_lp::solve(p, rational({4, -5, 0})).verdict, Verdict::kInfeasible);
  EXPECT_EQ(exact_lp::solve(p, rational({1, 0, 0})).value, -1);
}

// MIPs of each verdict: integer points are tried with their LPs.
TEST(ExactLp, SmallMipsByEnumeration) {
  // max x0 + x1 + y: 3 x0 + 5 x1 + 2 y <= 7.5, y <= 1, x integer in [0, 2].
  DenseLp mip = dense_model({{3, 5, 2}}, "L", {7.5}, {1, 1, 1}, {0, 0, 0}, {2, 2, 1});
  mip.objsen = -1;
  exact_lp::MipTruth t;
  ASSERT_TRUE(exact_lp::enumerate_mip(mip, "IIC", 100, &t));
  EXPECT_EQ(t.verdict, Verdict::kOptimal);
  EXPECT_EQ(t.optimum, Rational(11, 4));  // x = (2, 0), y = 3/4
  EXPECT_EQ(t.points, 9);
  // 2 x0 - 2 x1 = 1 has no integer point.
  const DenseLp none = dense_model({{2, -2}}, "E", {1}, {1, 1}, {-5, -5}, {5, 5});
  ASSERT_TRUE(exact_lp::enumerate_mip(none, "II", 200, &t));
  EXPECT_EQ(t.verdict, Verdict::kInfeasible);
  EXPECT_EQ(t.feasible, 0);
  // min y over x0 - y >= 1, y free: y falls without end at either x0.
  const DenseLp open = dense_model({{1, -1}}, "G", {1}, {0, 1}, {0, -ZLV_INFBOUND},
                                   {1, ZLV_INFBOUND});
  ASSERT_TRUE(exact_lp::enumerate_mip(open, "BC", 10, &t));
  EXPECT_EQ(t.verdict, Verdict::kUnbounded);
  // More points than the limit: no answer.
  EXPECT_FALSE(exact_lp::enumerate_mip(none, "II", 100, &t));
}

}  // namespace

#endif
