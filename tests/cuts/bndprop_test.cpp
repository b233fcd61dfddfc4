// Bound propagation over single rows (what each kind of row side tightens,
// marks or proves) and, on random rows, that every point of the box that
// satisfies the rows stays inside the propagated bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "prep_fixture.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

using BndpropTest = PrepFixture;

struct RowCase {
  const char *name;
  std::vector<double> a;
  char sense;
  double rhs;
  const char *ctype;
  std::vector<double> lb, ub;
  int mode;
  int infeasible;
  std::vector<double> want_lb, want_ub;
  std::vector<int> want_lmark, want_umark;
};

TEST_F(BndpropTest, SingleRowSides) {
  const std::vector<RowCase> cases = {
      {"rounding within 1e-5 sets no mark", {1, 1}, 'L', 3.000004, "II", {0, 0}, {5, 5}, 1, 0,
       {0, 0}, {3, 3}, {0, 0}, {0, 0}},
      {"rounding by more sets the mark", {1, 1}, 'L', 3.4, "II", {0, 0}, {5, 5}, 1, 0,
       {0, 0}, {3, 3}, {0, 0}, {1, 1}},
      {"a ranged row is never propagated", {1, 1}, 'R', 0.0, "II", {0, 0}, {5, 5}, 1, 0,
       {0, 0}, {5, 5}, {0, 0}, {0, 0}},
      {"mode 0 without changes does nothing", {1, 1}, 'L', 3.4, "II", {0, 0}, {5, 5}, 0, 0,
       {0, 0}, {5, 5}, {0, 0}, {0, 0}},
      {"a tight side fixes its columns", {1, 1}, 'G', 10, "IC", {0, 0}, {5, 5}, 1, 0,
       {5, 5}, {5, 5}, {0, 0}, {0, 0}},
      {"beyond the tolerance the side is infeasible", {1, 1}, 'G', 11, "II", {0, 0}, {5, 5},
       1, 1, {0, 0}, {5, 5}, {0, 0}, {0, 0}},
      {"two infinite terms tighten nothing", {1, 1}, 'L', 3, "CC", {-kInf, -kInf},
       {kInf, kInf}, 1, 0, {-kInf, -kInf}, {kInf, kInf}, {0, 0}, {0, 0}},
      {"one infinite continuous term bounds its column", {1, -1}, 'G', 2, "CI",
       {-kInf, 0}, {kInf, 5}, 1, 0, {2, 0}, {kInf, 5}, {0, 0}, {0, 0}},
      {"an integer with the infinite term is left", {1, -1}, 'G', 2, "II", {-kInf, 0},
       {kInf, 5}, 1, 0, {-kInf, 0}, {kInf, 5}, {0, 0}, {0, 0}},
      {"a binary beyond the slack is fixed, then the general rule", {5, 1, 2}, 'L', 4, "BBI",
       {0, 0, 0}, {1, 1, 3}, 1, 0, {0, 0, 0}, {0, 1, 2}, {0, 0, 0}, {1, 0, 0}},
      {"continuous bounds move without marks", {2, 4}, 'E', 3, "CC", {0, 0}, {10, 10}, 1, 0,
       {0, 0}, {1.5, 0.75}, {0, 0}, {0, 0}},
  };
  for (const RowCase &c : cases) {
    SCOPED_TRACE(c.name);
    make(one_row(c.a, c.sense, c.rhs, c.lb, c.ub), c.ctype);
    std::vector<double> lo = c.lb, up = c.ub;
    const Run r = propagate(lo, up, c.mode);
    EXPECT_EQ(r.infeasible, c.infeasible);
    if (c.infeasible) continue;
    for (size_t j = 0; j < c.a.size(); ++j) {
      EXPECT_DOUBLE_EQ(lo[j], c.want_lb[j]) << j;
      EXPECT_DOUBLE_EQ(up[j], c.want_ub[j]) << j;
      EXPECT_EQ(r.lmark[j], c.want_lmark[j]) << j;
      EXPECT_EQ(r.umark[j], c.want_umark[j]) << j;
    }
  }
}

// -239.3 x + 1e-6 y = -471.2 with x <= 1.2e8: the minimum activity is
// -2.9e10, whose rounding moves the lower bound it gives x by about 1e-8.
// The bounds must keep the exact range of x, [1.968876233867451,
// 1.9688762371389337], and leave y free to move over its box.
TEST_F(BndpropTest, SlackOfLargeTermsKeepsItsRounding) {
  make(one_row({-239.33730255470806, 1.0005293105663815e-6}, 'E', -471.22553637015807,
               {1.3316681742120831, -9.4872280846885459},
               {120533620.60410434, -8.7046545202354242}),
       "CC");
  std::vector<double> lo = {1.3316681742120831, -9.4872280846885459};
  std::vector<double> up = {120533620.60410434, -8.7046545202354242};
  const Run r = propagate(lo, up, 1);
  EXPECT_EQ(r.infeasible, 0);
  EXPECT_LE(lo[0], 1.968876233867451);
  EXPECT_GE(up[0], 1.9688762371389337);
  EXPECT_LT(up[0], 2.0);
  EXPECT_EQ(lo[1], -9.4872280846885459);
  EXPECT_EQ(up[1], -8.7046545202354242);
}

// Equalities of wide entries whose continuous column x has an exact range
// [x_lo, x_hi] over the box.  The propagated box keeps that range and every
// integer's bounds, and leaves no continuous range narrower than the gap
// under which the simplex takes a column for fixed at one of its bounds:
//   - -1.4e-5 y + 2.3e-5 z - 8.0e5 x = -21710, y in [2, 3], z in [-2, -1]:
//     x's range is 4.6e-11 wide, which, taken for a fixed column, would
//     hold y and z at the ends of theirs;
//   - -0.096 w + 1.4e-6 k - 8697 x = -11856.0046, w = -1, the integer k in
//     [1, 2], x in [1.33, 1111.18]: x's lower bound comes from a slack of
//     9.7e6 over 8697, whose rounding must not leave it above x_lo, or the
//     other side of the row (8697 beside 1.4e-6) raises k to 2.
TEST_F(BndpropTest, WideEqualityKeepsTheExactRangeOfItsColumn) {
  struct Case {
    const char *name;
    std::vector<double> a;
    double rhs;
    const char *ctype;
    std::vector<double> lb, ub;
    double x_lo, x_hi;  // of the last column
  };
  const std::vector<Case> cases = {
      {"range below the fixed gap",
       {-0.000014083109187543642, 0.000022812162517433587, -797657.4809976256},
       -21710.000658834473, "CCC", {2, -2, -9.014450874231056}, {3, -1, kInf},
       0.027217196714319342, 0.02721719676057387},
      {"bound from a large slack",
       {-0.096205595859198467, 1.3994484359568577e-06, -8696.6330982245399},
       -11856.004616377404, "IIC", {-1, 1, 1.3339089858550262}, {-1, 2, 1111.182222285531},
       1.363297806112252, 1.3632978062731704},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    make(one_row(c.a, 'E', c.rhs, c.lb, c.ub), c.ctype);
    std::vector<double> lo = c.lb, up = c.ub;
    EXPECT_EQ(propagate(lo, up, 1).infeasible, 0);
    EXPECT_LE(lo[2], c.x_lo);
    EXPECT_GE(up[2], c.x_hi);
    EXPECT_TRUE(lo[2] > c.lb[2] || up[2] < c.ub[2]) << "no bound of x moved";
    for (size_t j = 0; j < c.a.size(); ++j) {
      if (c.ctype[j] == 'C') {
        EXPECT_TRUE(up[j] == lo[j] || up[j] - lo[j] >= 1e-10) << j;
      } else {
        EXPECT_EQ(lo[j], c.lb[j]) << j;
        EXPECT_EQ(up[j], c.ub[j]) << j;
      }
    }
  }
}

// 3.6e-6 k - x = -3.6217360e-6 with the integer k fixed at -1 and x in
// [0, 6.8e-11] (a ranged row's range column): each side is tight, but x
// must sit at 3.04e-11 inside its range.  Fixed at the end that gives a
// side's minimum, it leaves the row 3.8e-11 off, which only k could take
// up, by 1.05e-5: the node LP then has no feasible point.  x keeps a range
// that holds its one value.
TEST_F(BndpropTest, TightSideOverATinyEntryLeavesItsColumnOpen) {
  const std::vector<double> lb = {-1, 0}, ub = {-1, 6.8466211386356923e-11};
  make(one_row({3.6217056167593469e-06, -1}, 'E', -3.6217360218955401e-06, lb, ub), "IC");
  std::vector<double> lo = lb, up = ub;
  EXPECT_EQ(propagate(lo, up, 1).infeasible, 0);
  EXPECT_EQ(lo[0], -1);
  EXPECT_EQ(up[0], -1);
  EXPECT_LE(lo[1], 3.0405e-11);
  EXPECT_GE(up[1], 3.0406e-11);
}

// A change of one column in mode 0 reaches the rows it can tighten, and
// through them the next column.
TEST_F(BndpropTest, ChangeListReachesFurtherRows) {
  DenseLp m;
  m.obj = {0, 0, 0};
  m.rows = {{1, 1, 0}, {0, 1, -1}};
  m.rhs = {4, 0};
  m.sense = "LG";
  m.lb = {0, 0, 0};
  m.ub = {4, 4, 4};
  make(m, "III");
  std::vector<double> lo = {3, 0, 0}, up = m.ub;
  const Run r = propagate(lo, up, 0, {0}, "U");
  EXPECT_EQ(r.infeasible, 0);
  EXPECT_EQ(up[1], 1);
  EXPECT_EQ(up[2], 1);
}

// The objective takes part as a row at the cutoff once the rows are done;
// without a cutoff it never does.
TEST_F(BndpropTest, ObjectiveRowAtTheCutoff) {
  for (const double cutoff : {2.5, 1e75}) {
    SCOPED_TRACE(cutoff);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_UPPER_CUTOFF, cutoff), 0);
    DenseLp m = one_row({1, -1}, 'L', 5, {0, 0}, {5, 5});
    m.obj = {1, 1};
    make(m, "II");
    std::vector<double> lo = m.lb, up = m.ub;
    const Run r = propagate(lo, up, 1);
    EXPECT_EQ(r.infeasible, 0);
    const double want = cutoff < 1e75 ? 2 : 5;
    EXPECT_EQ(up, (std::vector<double>{want, want}));
  }
}

// Random rows over small boxes: every point of the box (integers exactly,
// continuous columns on a grid of halves) that satisfies the rows lies in
// the propagated box, and a box proved infeasible holds no such point.
TEST_F(BndpropTest, PropagatedBoxKeepsEveryFeasiblePoint) {
  std::mt19937 rng(77);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int tightened = 0, proved = 0;
  for (int model = 0; model < 400; ++model) {
    const int n = pick(2, 4), rows = pick(1, 3);
    DenseLp m;
    std::string ctype;
    std::vector<double> anchor;
    for (int j = 0; j < n; ++j) {
      const char t = "BBIIC"[pick(0, 4)];
      ctype += t;
      const double lo = t == 'B' ? 0 : pick(-2, 1), hi = t == 'B' ? 1 : lo + pick(1, 3);
      m.lb.push_back(lo);
      m.ub.push_back(hi);
      m.obj.push_back(0);
      anchor.push_back(pick(static_cast<int>(lo), static_cast<int>(hi)));
    }
    for (int i = 0; i < rows; ++i) {
      std::vector<double> a(n);
      double act = 0;
      for (int j = 0; j < n; ++j) {
        a[j] = pick(0, 3) == 0 ? 0 : 0.5 * pick(-7, 7);
        act += a[j] * anchor[j];
      }
      const char s = "LLGGER"[pick(0, 5)];
      m.rows.push_back(a);
      m.sense += s;
      m.rhs.push_back(act + 0.5 * pick(-4, 4));
      m.rngval.push_back(0.5 * pick(0, 4));
    }
    SCOPED_TRACE(testing::Message() << "model " << model << " types " << ctype << " rows "
                                    << m.sense);
    make(m, ctype.c_str());
    std::vector<double> lo = m.lb, up = m.ub;
    const Run r = propagate(lo, up, 2);
    proved += r.infeasible;
    for (int j = 0; j < n; ++j) tightened += lo[j] > m.lb[j] || up[j] < m.ub[j];
    // Walk the grid of the original box.
    std::vector<double> x(m.lb);
    for (;;) {
      bool feasible = true;
      for (int i = 0; i < rows && feasible; ++i) {
        double act = 0;
        for (int j = 0; j < n; ++j) act += m.rows[i][j] * x[j];
        const double b = m.rhs[i];
        const char s = m.sense[i];
        feasible = s == 'L'   ? act <= b + 1e-9
                   : s == 'G' ? act >= b - 1e-9
                   : s == 'E' ? std::fabs(act - b) <= 1e-9
                              : act >= b - 1e-9 && act <= b + m.rngval[i] + 1e-9;
      }
      if (feasible) {
        ASSERT_EQ(r.infeasible, 0);
        for (int j = 0; j < n; ++j) {
          ASSERT_GE(x[j], lo[j] - 1e-9) << "column " << j;
          ASSERT_LE(x[j], up[j] + 1e-9) << "column " << j;
        }
      }
      int j = 0;
      const auto step = [&](int k) { return ctype[k] == 'C' ? 0.5 : 1.0; };
      while (j < n && x[j] + step(j) > m.ub[j] + 1e-12) x[j] = m.lb[j], ++j;
      if (j == n) break;
      x[j] += step(j);
    }
  }
  // The sample must show both tightened and infeasible boxes.
  EXPECT_GT(tightened, 100);
  EXPECT_GT(proved, 10);
}

}  // namespace
