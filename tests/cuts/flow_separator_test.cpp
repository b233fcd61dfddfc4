// The single-row separators of the flow cover and MIR family: the MIR cut of
// a row (rounding, variable upper bounds, the divisor and the acceptance
// tests) and the lifted flow cover of a fixed-charge row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cuts/flow_row.h"

namespace {

// One row over a few columns with their data; partner -1 for none.
struct RowCase {
  const char *name;
  std::vector<double> a;
  double rhs;
  std::string ctype;
  std::vector<double> lb, ub, x;
  std::vector<int> partner;
  double p;
  std::vector<double> cut;  // expected dense cut, scaled to a largest |coefficient| of 1
  double cut_rhs;           // its right-hand side, scaled alike
};

FlowRow make_row(const RowCase &c) {
  FlowRow r;
  for (size_t j = 0; j < c.a.size(); ++j)
    if (c.a[j] != 0.0) {
      r.ind.push_back(static_cast<int>(j));
      r.val.push_back(c.a[j]);
    }
  r.rhs = c.rhs;
  return r;
}

FlowColumns make_columns(const RowCase &c) {
  return FlowColumns{static_cast<int>(c.x.size()),
                     c.lb.data(),
                     c.ub.data(),
                     c.ctype.data(),
                     c.x.data(),
                     c.partner.data()};
}

using Separator = int (*)(const FlowRow &, const FlowColumns &, double, std::vector<int> &,
                          FlowCut *);

void check(const RowCase &c, Separator separate) {
  SCOPED_TRACE(c.name);
  std::vector<int> pos(c.x.size(), -1);
  FlowCut cut;
  ASSERT_EQ(separate(make_row(c), make_columns(c), c.p, pos, &cut), 0);
  for (int v : pos) EXPECT_EQ(v, -1);  // the position map comes back clear
  if (c.cut.empty()) {
    EXPECT_TRUE(cut.ind.empty());
    return;
  }
  ASSERT_FALSE(cut.ind.empty());
  std::vector<double> dense(c.x.size(), 0.0);
  double big = 0.0;
  for (size_t k = 0; k < cut.ind.size(); ++k) {
    dense[cut.ind[k]] += cut.val[k];
    big = std::max(big, std::fabs(cut.val[k]));
  }
  for (size_t j = 0; j < dense.size(); ++j)
    EXPECT_NEAR(dense[j] / big, c.cut[j], 1e-9) << "column " << j;
  EXPECT_NEAR(cut.rhs / big, c.cut_rhs, 1e-9);
}

constexpr double kInf = 1e20;

TEST(MirSeparate, Cases) {
  const RowCase cases[] = {
      // 2 x0 + 2 x1 <= 3 rounds to x0 + x1 <= 1.
      {"knapsack", {2, 2}, 3, "BB", {0, 0}, {1, 1}, {0.75, 0.75}, {-1, -1}, -0.001, {1, 1}, 1},
      // y <= 3 with y <= 10 z: the slack 10 z - y gives y <= 3 z.
      {"variable upper bound",
       {1, 0},
       3,
       "CB",
       {0, 0},
       {10, 1},
       {3, 0.3},
       {1, -1},
       -0.001,
       {1.0 / 3.0, -1},
       0},
      // A free column leaves nothing to measure from.
      {"free column",
       {2, 2, 1},
       3,
       "BBC",
       {0, 0, -kInf},
       {1, 1, kInf},
       {0.75, 0.75, 0},
       {-1, -1, -1},
       -0.001,
       {},
       0},
      // beta / delta is integral for every divisor: no fraction to round.
      {"integral f0", {1, 1}, 1, "BB", {0, 0}, {1, 1}, {0.5, 0.5}, {-1, -1}, -0.001, {}, 0},
      // A continuous coefficient of -1e-7 makes the cut span seven orders.
      {"dynamism rejected",
       {2, 2, -1e-7},
       3,
       "BBC",
       {0, 0, 0},
       {1, 1, 1},
       {0.75, 0.75, 0},
       {-1, -1, -1},
       -0.001,
       {},
       0},
      {"dynamism accepted",
       {2, 2, -1e-5},
       3,
       "BBC",
       {0, 0, 0},
       {1, 1, 1},
       {0.75, 0.75, 0},
       {-1, -1, -1},
       -0.001,
       {1, 1, -1e-5},
       1},
  };
  for (const RowCase &c : cases) check(c, mir_separate);
}

// With p = -0.001 a cut of 20 nonzeros needs a scaled violation of 0.02:
// sum 2 x_i <= 3 over 20 binaries gives sum x_i <= 1, violated by
// 2 v - 1 when two of them sit at v.
TEST(MirSeparate, ManyNonzerosNeedMoreViolation) {
  for (double v : {0.505, 0.515}) {
    RowCase c{"twenty",
              std::vector<double>(20, 2.0),
              3,
              std::string(20, 'B'),
              std::vector<double>(20, 0.0),
              std::vector<double>(20, 1.0),
              std::vector<double>(20, 0.0),
              std::vector<int>(20, -1),
              -0.001,
              {},
              0};
    c.x[3] = c.x[7] = v;
    if (v > 0.51) {
      c.cut.assign(20, 1.0);
      c.cut_rhs = 1;
    }
    check(c, mir_separate);
  }
}

// y0 + y1 <= 5 with y_i <= 4 z_i: the cover {0, 1} exceeds 5 by 3 and gives
// y0 + y1 - z0 - z1 <= 3 (scaled: the largest coefficient is 1).
TEST(FlowCoverSeparate, Cases) {
  const std::vector<int> partners = {2, 3, -1, -1};
  const RowCase cases[] = {
      {"fixed charge",
       {1, 1, 0, 0},
       5,
       "CCBB",
       {0, 0, 0, 0},
       {4, 4, 1, 1},
       {4, 1, 1, 0.25},
       partners,
       -0.1,
       {1, 1, -1, -1},
       3},
      // A flow that may be negative is no arc.
      {"negative lower bound",
       {1, 1, 0, 0},
       5,
       "CCBB",
       {-1, 0, 0, 0},
       {4, 4, 1, 1},
       {4, 1, 1, 0.25},
       partners,
       -0.1,
       {},
       0},
      // Every switch at 0 or 1: the LP point already satisfies the cover.
      {"integral switches",
       {1, 1, 0, 0},
       5,
       "CCBB",
       {0, 0, 0, 0},
       {4, 4, 1, 1},
       {4, 1, 1, 1},
       partners,
       -0.1,
       {},
       0},
      // Violation 0.375 with 4 nonzeros: too little for p = -0.1 (0.4) ...
      {"per nonzero",
       {1, 1, 0, 0},
       5,
       "CCBB",
       {0, 0, 0, 0},
       {4, 4, 1, 1},
       {4, 0.5, 1, 0.125},
       partners,
       -0.1,
       {},
       0},
      // ... enough for p = 0.1.
      {"positive p",
       {1, 1, 0, 0},
       5,
       "CCBB",
       {0, 0, 0, 0},
       {4, 4, 1, 1},
       {4, 0.5, 1, 0.125},
       partners,
       0.1,
       {1, 1, -1, -1},
       3},
      // Binary arcs: 4 z0 + 4 z1 <= 5 gives the cover z0 + z1 <= 1 in the
      // columns' own entries (flow and switch merged).
      {"binary arcs",
       {0, 0, 4, 4},
       5,
       "CCBB",
       {0, 0, 0, 0},
       {4, 4, 1, 1},
       {0, 0, 1, 0.25},
       partners,
       -0.1,
       {0, 0, 1, 1},
       1},
  };
  for (const RowCase &c : cases) check(c, flowcover_separate);
}

// Rows or LP points with a NaN or an infinite entry (a problem loaded with
// the data check off) give no cut, whichever separator reads them.  The
// first row once read past the end of an empty breakpoint list.
TEST(FlowSeparators, NonFiniteDataGivesNoCut) {
  const double nan = std::nan("");
  const std::vector<int> partners = {3, 4, 4, -1, -1};
  const RowCase cases[] = {
      {"NaN coefficient",
       {1, nan, 2, -10, 0},
       4,
       "CCCBB",
       {0, 0, 0, 0, 0},
       {10, 4, 3.5, 1, 1},
       {6, 1, 0, 0.6, 0},
       partners,
       -0.1,
       {},
       0},
      {"infinite coefficient",
       {1, kInf * 1e300, 2, -10, 0},
       4,
       "CCCBB",
       {0, 0, 0, 0, 0},
       {10, 4, 3.5, 1, 1},
       {6, 1, 0, 0.6, 0},
       partners,
       -0.1,
       {},
       0},
      {"NaN right-hand side",
       {1, 1, 2, -10, 0},
       nan,
       "CCCBB",
       {0, 0, 0, 0, 0},
       {10, 4, 3.5, 1, 1},
       {6, 1, 0, 0.6, 0},
       partners,
       -0.1,
       {},
       0},
      {"NaN LP value",
       {1, 1, 2, -10, 0},
       4,
       "CCCBB",
       {0, 0, 0, 0, 0},
       {10, 4, 3.5, 1, 1},
       {6, nan, 0, 0.6, 0},
       partners,
       -0.1,
       {},
       0},
  };
  for (const RowCase &c : cases) {
    check(c, flowcover_separate);
    check(c, mir_separate);
  }
}

// Cuts of a wide row must hold at every point of the row's bounds, not
// only where the LP stands: the row 1000 y - 4.2e-4 x - 4.7e-8 z <= 997.47
// (y binary, x integer in [0, 2], z in [0, 5.4e7]) needs z near its bound
// when y = 1, and the flow cover of the row gave -4.7e-8 z a coefficient
// below the mapping tolerance; dropped as it stood, it left 2.53 y <= 0,
// which made the model infeasible.  Every cut each separator gives must
// hold at the row's feasible points with y = 1.
TEST(FlowSeparators, WideRowCutsHoldAtTheRowsPoints) {
  const double a_y = 1000.0000000000002, a_x = -0.00041639748493305675,
               a_z = -4.6756736663605377e-08, rhs = 997.47278839463127;
  const FlowRow row{{1, 0, 3}, {a_y, a_x, a_z}, rhs};
  const std::vector<double> lb = {0, 0, 0, 0}, ub = {2, 1, 0, 54041308.27832236};
  const std::vector<double> x = {2, 0.99747362118960092, 0, 0};
  const std::string ctype = "IBCC";
  const std::vector<int> partner = {-1, -1, -1, -1};
  const FlowColumns cols{4, lb.data(), ub.data(), ctype.data(), x.data(), partner.data()};
  // Points of the row with y = 1: z takes what the row leaves.
  std::vector<std::vector<double>> points;
  for (double xv : {0.0, 1.0, 2.0}) {
    const double z = (a_y + a_x * xv - rhs) / -a_z;
    points.push_back({xv, 1.0, 0.0, std::min(z * (1 + 1e-12), ub[3])});
  }
  for (Separator separate : {flowcover_separate, mir_separate}) {
    std::vector<int> pos(4, -1);
    FlowCut cut;
    ASSERT_EQ(separate(row, cols, -0.1, pos, &cut), 0);
    for (const std::vector<double> &pt : points) {
      double lhs = 0.0, size = std::fabs(cut.rhs);
      for (size_t k = 0; k < cut.ind.size(); ++k) {
        lhs += cut.val[k] * pt[cut.ind[k]];
        size += std::fabs(cut.val[k] * pt[cut.ind[k]]);
      }
      EXPECT_LE(lhs - cut.rhs, 1e-9 * (1.0 + size)) << "x = " << pt[0];
    }
  }
}

}  // namespace
