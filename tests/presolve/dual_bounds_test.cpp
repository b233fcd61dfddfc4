// Bounds on the row duals: the columns they fix, the problems they prove to
// have no optimum, and the singleton pass that moves column singletons into
// the dual bounds of a dual to be formed.
#include "presolve/reduce.h"
#include "presolve_fixture.h"

namespace {

class DualBoundsTest : public PresolveTest {
 protected:
  void SetUp() override {
    PresolveTest::SetUp();
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  }
};

TEST_F(DualBoundsTest, SingletonBoundsTheDualAndFixesACostlierColumn) {
  // min x + 2 y over x + y >= 1, x, y >= 0: x alone in the row keeps its dual
  // in [0, 1], so y's reduced cost is at least 1 and y goes to 0.  x's own
  // reduced cost may be 0: it stays.
  const DenseLp p = {1, {1, 2}, {{1, 1}}, {1}, "G", {0, 0}, {kInf, kInf}, {}};
  working_copy(p);
  ASSERT_EQ(presolve_dual_bounds(env(), rec()), 0);
  const PostsolveRecord *r = find(PS_COLUMN_AT_LOWER, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->d0, 2.0);
  ASSERT_EQ(r->count, 1);
  EXPECT_EQ(r->ind[0], 0);
  EXPECT_EQ(rec()->colcnt[1], -1);
  EXPECT_EQ(rec()->colcnt[0], 1);
  EXPECT_EQ(records(), 1);
}

TEST_F(DualBoundsTest, SignOfTheReducedCostDecides) {
  // Column 0 under test, boxed in [0, 4], with cost c and coefficient a in
  // row 0; column 1, of cost 1 and coefficient 1 in the same row, bounds the
  // row's dual (minimization form) through its bounds.
  struct Case {
    const char *what;
    int objsen;
    double cost, a;
    char sense;
    double lb1, ub1;
    int kind;
  };
  const Case cases[] = {
      // 'G', x1 >= 0: y in [0, 1]; d0 = c - a y.
      {"positive over the box", 1, 3, 1, 'G', 0, kInf, PS_COLUMN_AT_LOWER},
      {"zero inside the box", 1, 0.5, 1, 'G', 0, kInf, 0},
      // 'E', x1 <= 0: y >= 1.
      {"negative over the box", 1, -1, 1, 'E', -kInf, 0, PS_COLUMN_AT_UPPER},
      {"unbounded on the other side", 1, -1, -1, 'E', -kInf, 0, 0},
      // Free x1: y = 1 exactly.
      {"free singleton, positive", 1, 2, 1, 'E', -kInf, kInf, PS_COLUMN_AT_LOWER},
      {"free singleton, zero", 1, 1, 1, 'E', -kInf, kInf, 0},
      // Maximizing turns the costs: y = -1 and d0 = -c - a y.
      {"maximized", -1, 2, 1, 'E', -kInf, kInf, PS_COLUMN_AT_UPPER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const DenseLp p = {c.objsen,   {c.cost, 1}, {{c.a, 1}}, {0}, std::string(1, c.sense),
                       {0, c.lb1}, {4, c.ub1},  {}};
    working_copy(p);
    ASSERT_EQ(presolve_dual_bounds(env(), rec()), 0);
    for (const int kind : {PS_COLUMN_AT_LOWER, PS_COLUMN_AT_UPPER}) {
      EXPECT_EQ(find(kind, 0) != nullptr, kind == c.kind) << kind;
    }
    EXPECT_EQ(rec()->colcnt[1], 1);
  }
}

TEST_F(DualBoundsTest, NarrowedBoundsFixInTheNextSweep) {
  // min 4 w + x - 2 z over w + x >= 1 (row 0) and x + z = 0 (row 1), w in
  // [0, 10], x >= 0, z free.  z fixes y1 = -2.  x has no upper bound, so its
  // reduced cost 3 - y0 must stay >= 0: y0 <= 3.  Only then is w's reduced
  // cost 4 - y0 >= 1 positive; w comes first, so a second sweep fixes it.
  const DenseLp p = {1,    {4, 1, -2},    {{1, 1, 0}, {0, 1, 1}}, {1, 0},
                     "GE", {0, 0, -kInf}, {10, kInf, kInf},       {}};
  working_copy(p);
  ASSERT_EQ(presolve_dual_bounds(env(), rec()), 0);
  EXPECT_NE(find(PS_COLUMN_AT_LOWER, 0), nullptr);
  EXPECT_EQ(records(), 1);
}

TEST_F(DualBoundsTest, NoOptimumIsReported) {
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DIAGNOSTICS, 1);
  struct Case {
    const char *what;
    DenseLp p;
    const char *column;
  };
  const Case cases[] = {
      // x0 without a lower bound and reduced cost 1 - y >= 1 (y <= 0 from
      // the 'L' row): decreasing x0 improves without end.
      {"positive reduced cost, no lower bound",
       {1, {1, 0}, {{1, 1}}, {4}, "L", {-kInf, 0}, {3, 5}, {}},
       "c0"},
      // Two free singletons in one row ask for duals 1 and 2.
      {"free singletons disagree",
       {1, {1, 2, 0}, {{1, 1, 1}}, {4}, "E", {-kInf, -kInf, 0}, {kInf, kInf, 5}, {}},
       "c0"},
      // A free singleton asks for a dual the row's sense forbids.
      {"free singleton against the sense",
       {1, {-1, 0}, {{1, 1}}, {4}, "G", {-kInf, 0}, {kInf, 5}, {}},
       "c0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    working_copy(c.p, true);
    EXPECT_EQ(presolve_dual_bounds(env(), rec()), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
    EXPECT_EQ(results.text,
              std::string("Primal unbounded due to dual bounds, variable '") + c.column + "'.\n");
  }
}

// The dual singleton pass works on the record's own dual bounds, which
// exist while a dual may be formed.
class DualSingletonTest : public DualBoundsTest {
 protected:
  void SetUp() override {
    DualBoundsTest::SetUp();
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DUAL, 1);
  }
};

TEST_F(DualSingletonTest, SensesGiveTheCallersDualSigns) {
  // With primal reductions only, the pass only sets the bounds.
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1);
  for (const int objsen : {1, -1}) {
    SCOPED_TRACE(objsen);
    const DenseLp p = {objsen,       {1, 1}, {{1, 1}, {1, -1}, {2, 1}}, {1, 2, 3}, "GLE", {0, 0},
                       {kInf, kInf}, {}};
    working_copy(p);
    ASSERT_EQ(presolve_dual_singletons(env(), rec()), 0);
    const double lo[3] = {objsen > 0 ? 0 : -kInf, objsen > 0 ? -kInf : 0, -kInf};
    const double hi[3] = {objsen > 0 ? kInf : 0, objsen > 0 ? 0 : kInf, kInf};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rec()->dual_lb[i], lo[i]) << i;
      EXPECT_EQ(rec()->dual_ub[i], hi[i]) << i;
    }
    EXPECT_EQ(records(), 0);
  }
}

TEST_F(DualSingletonTest, SignRestrictedSingletonsBecomeDualBounds) {
  // Column 0 is the singleton under test (cost c, coefficient a) in the 'E'
  // row 0, beside column 1, which keeps the row from being a singleton.
  struct Case {
    const char *what;
    int objsen;
    double a, lb, ub;
    bool upper;  // the dual bound it gives is an upper bound
    int kind;
  };
  const Case cases[] = {
      {"x >= 0, a > 0, min: a y <= c", 1, 2, 0, kInf, true, PS_DUAL_BOUND_COLUMN},
      {"x >= 0, a < 0, min", 1, -2, 0, kInf, false, PS_DUAL_BOUND_COLUMN},
      {"x <= 0, a > 0, min", 1, 2, -kInf, 0, false, PS_DUAL_BOUND_COLUMN},
      {"x >= 0, a > 0, max", -1, 2, 0, kInf, false, PS_DUAL_BOUND_COLUMN},
      {"x <= 0, a < 0, max", -1, -2, -kInf, 0, false, PS_DUAL_BOUND_COLUMN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const DenseLp p = {c.objsen, {3, 1},    {{c.a, 1}, {0, 1}}, {1, 4},
                       "EL",     {c.lb, 0}, {c.ub, 5},          {}};
    working_copy(p);
    ASSERT_EQ(presolve_dual_singletons(env(), rec()), 0);
    const PostsolveRecord *r = find(c.kind, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->d0, 3.0);
    ASSERT_EQ(r->count, 1);
    EXPECT_EQ(r->val[0], c.a);
    EXPECT_EQ(rec()->colcnt[0], -1);
    EXPECT_EQ(rec()->colmap[0], c.lb == 0 ? PRE_COL_AT_LOWER_DUAL : PRE_COL_AT_UPPER_DUAL);
    EXPECT_EQ(c.upper ? rec()->dual_ub[0] : rec()->dual_lb[0], 3 / c.a);
    EXPECT_EQ(c.upper ? rec()->dual_lb[0] : rec()->dual_ub[0], c.upper ? -kInf : kInf);
  }
}

TEST_F(DualSingletonTest, LooserBoundsAndOtherColumnsStay) {
  // Row 0 is 'G': its dual is >= 0 already.  Column 0 (x >= 0, a = -1,
  // cost 2) only says y >= -2: it leaves at 0 as kind 5.  Column 1 has no
  // cost, column 2 is boxed, column 3 alone in row 1: all stay.
  const DenseLp p = {1,    {2, 0, 1, 1}, {{-1, 1, 1, 0}, {0, 0, 0, 1}}, {1, 4},
                     "GL", {0, 0, 0, 0}, {kInf, kInf, 3, kInf},         {}};
  working_copy(p);
  ASSERT_EQ(presolve_dual_singletons(env(), rec()), 0);
  EXPECT_NE(find(PS_COLUMN_AT_LOWER, 0), nullptr);
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(rec()->dual_lb[0], 0.0);
  for (const int j : {1, 2, 3}) EXPECT_EQ(rec()->colcnt[j], 1) << j;
}

}  // namespace
