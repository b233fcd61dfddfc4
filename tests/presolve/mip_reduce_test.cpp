// The reductions of the MIP presolve, each run on a working copy made from a
// small model: integer rows, coefficient reduction, bound strengthening, the
// SOS pass, subset rows, cliques, knapsack tightening and singleton dual bounds.
#include <map>
#include <string>

#include "mip_presolve_fixture.h"
#include "presolve/mip_reduce.h"
#include "presolve/reduce.h"

namespace {

using MipReduceTest = MipPresolveTest;

TEST_F(MipReduceTest, IntegerRowsDivideAndRound) {
  struct Case {
    char sense;
    double rhs;
    std::string types;
    int status;
    std::map<int, double> row;  // expected entries afterwards
    double new_rhs;
    std::string message;
  };
  const Case cases[] = {
      {'L', 7, "II", 0, {{0, 1}, {1, 2}}, 3, ""},
      {'G', 7, "II", 0, {{0, 1}, {1, 2}}, 4, ""},
      {'E', 8, "II", 0, {{0, 1}, {1, 2}}, 4, ""},
      {'E', 7, "II", ZLV_ERR_PRESOLVE_INF_OR_UNBD, {{0, 1}, {1, 2}}, 3.5,
       "Integer infeasible equality row 'r0'.\n"},
      {'L', 7, "IC", 0, {{0, 2}, {1, 4}}, 7, ""},  // a continuous column: not an integer row
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(1, c.sense) + " " + c.types);
    // x0 and x1 also sit in a second row, so no greedy fixing applies.
    mip_copy({1, {1, 1}, {{2, 4}, {1, 1}}, {c.rhs, 10}, std::string(1, c.sense) + "L", {0, 0},
              {10, 10}, {}},
             c.types);
    EXPECT_EQ(pre_integer_rows(env(), lp), c.status);
    EXPECT_EQ(row_entries(0), c.row);
    expect_orientations_agree(0);
    EXPECT_EQ(rec()->rhs[0], c.new_rhs);
    EXPECT_EQ(results.text, c.message);
  }
}

TEST_F(MipReduceTest, GreedyFixingTakesTheCheapestColumns) {
  for (const char sense : {'G', 'E'}) {
    SCOPED_TRACE(sense);
    mip_copy({1, {3, 1, 2}, {{1, 1, 1}}, {2}, std::string(1, sense), {0, 0, 0}, {1, 1, 1}, {}},
             "III");
    ASSERT_EQ(pre_integer_rows(env(), lp), 0);
    EXPECT_EQ(rec()->colcnt[1], -1);
    EXPECT_EQ(rec()->colcnt[2], -1);
    EXPECT_EQ(rec()->colmap[1], PRE_COL_AT_UPPER);
    EXPECT_EQ(rec()->colmap[2], PRE_COL_AT_UPPER);
    EXPECT_EQ(rec()->colcnt[0], sense == 'E' ? -1 : 1);
    EXPECT_EQ(rec()->rhs[0], 0.0);
    EXPECT_EQ(rec()->objoffset, 3.0);
  }
  // Without dual reductions nothing is fixed.
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1);
  mip_copy({1, {3, 1, 2}, {{1, 1, 1}}, {2}, "G", {0, 0, 0}, {1, 1, 1}, {}}, "III");
  ASSERT_EQ(pre_integer_rows(env(), lp), 0);
  EXPECT_EQ(rec()->colcnt[1], 1);
}

TEST_F(MipReduceTest, CoefficientReductionLowersToTheExcess) {
  mip_copy({1, {1, 1}, {{5, 1}}, {4}, "L", {0, 0}, {1, 1}, {}}, "BB");
  pre_coef_reduce(rec());
  EXPECT_EQ(row_entries(0), (std::map<int, double>{{0, 2}, {1, 1}}));
  expect_orientations_agree(0);
  EXPECT_EQ(rec()->rhs[0], 1.0);
  EXPECT_EQ(rec()->coefs_changed, 2);
  EXPECT_EQ(rec()->maxact[0], 3.0);
  // The same row as 'G': -5x - y >= -4.
  mip_copy({1, {1, 1}, {{-5, -1}}, {-4}, "G", {0, 0}, {1, 1}, {}}, "BB");
  pre_coef_reduce(rec());
  EXPECT_EQ(row_entries(0), (std::map<int, double>{{0, -2}, {1, -1}}));
  EXPECT_EQ(rec()->rhs[0], -1.0);
  // A continuous column keeps its coefficient.
  mip_copy({1, {1, 1}, {{5, 1}}, {4}, "L", {0, 0}, {1, 1}, {}}, "CB");
  pre_coef_reduce(rec());
  EXPECT_EQ(row_entries(0), (std::map<int, double>{{0, 5}, {1, 1}}));
  // Several coefficients above the excess go down, the largest first:
  // 5 x0 + 6 x1 + x2 <= 11 excludes only (1, 1, 1), as x0 + x1 + x2 <= 2 does.
  mip_copy({1, {1, 1, 1}, {{5, 6, 1}}, {11}, "L", {0, 0, 0}, {1, 1, 1}, {}}, "BBB");
  ASSERT_EQ(pre_coef_reduce(rec()), 0);
  EXPECT_EQ(row_entries(0), (std::map<int, double>{{0, 1}, {1, 1}, {2, 1}}));
  expect_orientations_agree(0);
  EXPECT_EQ(rec()->rhs[0], 2.0);
  EXPECT_EQ(rec()->maxact[0], 3.0);
}

TEST_F(MipReduceTest, BoundStrengtheningTightensAndRounds) {
  // x0 + x1 <= 3.5 with integers and a continuous x2: 2 x2 - x0 >= 1.
  mip_copy({1, {1, 1, 1}, {{1, 1, 0}, {-1, 0, 2}}, {3.5, 1}, "LG", {0, 0, 0}, {10, 10, 10}, {}},
           "IIC");
  double last = 0.0;
  ASSERT_EQ(pre_bound_strengthen(env(), lp, &last), 0);
  EXPECT_EQ(rec()->ub[0], 3.0);
  EXPECT_EQ(rec()->ub[1], 3.0);
  EXPECT_EQ(rec()->lb[2], 0.5);  // continuous: not rounded
  EXPECT_EQ(rec()->ub[2], 10.0);
  EXPECT_EQ(rec()->bound_improvements, 3);
  EXPECT_EQ(rec()->maxact[0], 6.0);

  // A fixed result is removed by the final check.
  mip_copy({1, {1, 1}, {{1, 1}}, {0.5}, "L", {0, 0}, {5, 5}, {}}, "II");
  ASSERT_EQ(pre_bound_strengthen(env(), lp, &last), 0);
  EXPECT_EQ(rec()->colcnt[0], -1);
  EXPECT_EQ(rec()->colcnt[1], -1);
}

TEST_F(MipReduceTest, BoundStrengtheningKeepsTheRoundingOfLargeTerms) {
  // -239.3 x + 1e-6 y = -471.2 with x <= 1.2e8: the minimum activity is
  // -2.9e10, and the lower bound it gives x (exactly 1.96887623386745 at
  // y's lower bound) carries its rounding of about 1e-8.  The bound must
  // not pass the exact one; y keeps its bounds.
  mip_copy({1, {0, 0}, {{-239.33730255470806, 1.0005293105663815e-6}}, {-471.22553637015807}, "E",
            {1.3316681742120831, -9.4872280846885459}, {120533620.60410434, -8.7046545202354242},
            {}},
           "CC");
  double last = 0.0;
  ASSERT_EQ(pre_bound_strengthen(env(), lp, &last), 0);
  EXPECT_LE(rec()->lb[0], 1.968876233867451);
  EXPECT_GT(rec()->lb[0], 1.9688);
  EXPECT_EQ(rec()->colcnt[1], 1);
  EXPECT_EQ(rec()->lb[1], -9.4872280846885459);
}

TEST_F(MipReduceTest, BinaryDrivenOutOfRangeIsInfeasible) {
  mip_copy({1, {1, 1}, {{1, 1}}, {1}, "L", {0, 0}, {1, 1}, {}}, "BI");
  std::vector<char> queued(1, 0);
  int count = 0, changes = 0;
  double progress = 0.0;
  rec()->lb[0] = -3.0;  // as a stale working bound would leave it
  EXPECT_EQ(pre_tighten_from_row(env(), rec(), 0, 1.0, 1.0, {}, 0, queued.data(), &count, &progress,
                                 &changes),
            ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text, "Row 'r0' implies binary variable 'c0' is negative.\n");
  results.text.clear();
  rec()->lb[0] = 0.0;
  rec()->ub[0] = 3.0;
  EXPECT_EQ(pre_tighten_from_row(env(), rec(), 0, -1.0, 1.0, {}, 0, queued.data(), &count, &progress,
                                 &changes),
            ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text, "Row 'r0' implies binary variable 'c0' is greater than 1.\n");
  EXPECT_EQ(changes, 0);
}

TEST_F(MipReduceTest, SosPassUsesPositionsInTheSet) {
  // One type-2 set over x2, x0, x1, x3 in this order (by weight).
  struct Case {
    std::vector<int> nonzero;  // columns removed at 1 before the pass
    int status;
  };
  const Case cases[] = {
      {{2, 0}, 0},                              // neighbours in the set, not by index
      {{2, 3}, ZLV_ERR_PRESOLVE_INF_OR_UNBD},   // consecutive indices, apart in the set
      {{2, 0, 1}, ZLV_ERR_PRESOLVE_INF_OR_UNBD},
      {{1}, 0},                                 // one decided member: left alone
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.nonzero.size());
    load_mip({1, {1, 1, 1, 1}, {{1, 1, 1, 1}}, {10}, "L", {0, 0, 0, 0}, {2, 2, 2, 2}, {}}, "IIII");
    const int beg[] = {0};
    const int ind[] = {2, 0, 1, 3};
    const double wt[] = {1, 2, 3, 4};
    ASSERT_EQ(ZLVcopysos(env(), lp, 1, 4, "2", nullptr, beg, ind, wt), 0);
    setup_copy();
    for (const int j : c.nonzero) remove_at(j, 1.0);
    EXPECT_EQ(pre_sos_reduce(env(), lp, rec()), c.status);
    const bool eliminated = c.status == 0 && c.nonzero.size() == 2;
    EXPECT_EQ(results.text, c.status != 0 ? "Inconsistency between regular and SOS constraints.\n"
                            : eliminated  ? "MIP presolve eliminated 1 redundant SOS constraints.\n"
                                          : "");
    const char type = lp_sos_type(0);
    if (c.status == 0 && c.nonzero.size() == 2) {
      EXPECT_EQ(type, static_cast<char>(-'2'));
      EXPECT_EQ(rec()->colcnt[1], -1);
      EXPECT_EQ(rec()->colcnt[3], -1);
      EXPECT_EQ(rec()->ub[1], 2.0);  // fixed at 0 through its lower bound
    } else {
      EXPECT_EQ(type, '2');
    }
  }
}

// Presolve hands back the types of the sets it set aside; a set of a type
// it does not know (taken with the data check off) keeps that type, call
// after call.
TEST_F(MipReduceTest, PresolveKeepsTheTypesOfTheSets) {
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  load_mip({1, {1, 1, 1, 1}, {{1, 1, 1, 1}}, {10}, "L", {0, 0, 0, 0}, {2, 2, 2, 2}, {}}, "IIII");
  const int beg[] = {0, 2}, ind[] = {0, 1, 2, 3};
  const double wt[] = {1, 2, 1, 2};
  ASSERT_EQ(ZLVcopysos(env(), lp, 2, 4, "X1", nullptr, beg, ind, wt), 0);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(ZLVpresolve(env(), lp, 0), 0);
    EXPECT_EQ(lp_sos_type(0), 'X');
    EXPECT_EQ(lp_sos_type(1), '1');
  }
}

TEST_F(MipReduceTest, SubsetRowsRemoveImpliedRowsAndSubtractEqualities) {
  // x + y + z <= 1 implies x + y <= 1.
  mip_copy({1, {1, 1, 1}, {{1, 1, 1}, {1, 1, 0}}, {1, 1}, "LL", {0, 0, 0}, {1, 1, 1}, {}}, "BBB");
  ASSERT_EQ(pre_subset_rows(env(), lp), 0);
  EXPECT_EQ(rec()->rowcnt[0], 3);
  EXPECT_EQ(rec()->rowcnt[1], -1);

  // x + y = 1 inside 2x + 2y + 3z <= 5 leaves 3z <= 3.
  mip_copy({1, {1, 1, 1}, {{1, 1, 0}, {2, 2, 3}}, {1, 5}, "EL", {0, 0, 0}, {1, 1, 1}, {}}, "BBB");
  ASSERT_EQ(pre_subset_rows(env(), lp), 0);
  EXPECT_EQ(row_entries(1), (std::map<int, double>{{2, 3}}));
  EXPECT_EQ(rec()->rhs[1], 3.0);
  EXPECT_EQ(rec()->colcnt[0], 1);
  EXPECT_EQ(rec()->maxact[1], 3.0);
  EXPECT_EQ(rec()->mip_row_int[1], 1);

  // x + y <= 1 implies x + y + z <= 2 (z <= 1), which goes.
  mip_copy({1, {1, 1, 1}, {{1, 1, 0}, {1, 1, 1}}, {1, 2}, "LL", {0, 0, 0}, {1, 1, 1}, {}}, "BBB");
  ASSERT_EQ(pre_subset_rows(env(), lp), 0);
  EXPECT_EQ(rec()->rowcnt[0], 2);
  EXPECT_EQ(rec()->rowcnt[1], -1);
  // With x + y + z >= 2 neither row implies the other.
  mip_copy({1, {1, 1, 1}, {{1, 1, 0}, {1, 1, 1}}, {1, 2}, "LG", {0, 0, 0}, {1, 1, 1}, {}}, "BBB");
  ASSERT_EQ(pre_subset_rows(env(), lp), 0);
  EXPECT_EQ(rec()->rowcnt[0], 2);
  EXPECT_EQ(rec()->rowcnt[1], 3);
}

TEST_F(MipReduceTest, SubsetRowsMatchEntriesToTheSmallerOfTheTwoRows) {
  // x + 1e4 y = 2 inside r x + (1e4 r + e) y + z <= 3: the subtraction drops
  // e y, so e must be negligible beside row 1's entry as well as row 0's.
  // With r = 1e-6, e = 1e-8 is 1e-12 of row 0's entry but 1e-6 of row 1's.
  struct Case {
    double r, e;
    bool subtracted;
  };
  const Case cases[] = {
      {1e-6, 0, true},
      {1e-6, 1e-8, false},
      {10, 1e-7, true},   // 1e-11 of row 0's entry
      {10, 1e-5, false},  // 1e-9 of row 0's entry, though 1e-10 of row 1's
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("r " + std::to_string(c.r) + " e " + std::to_string(c.e));
    mip_copy({1, {1, 1, 1}, {{1, 1e4, 0}, {c.r, 1e4 * c.r + c.e, 1}}, {2, 3}, "EL", {0, 0, 0},
              {10, 10, 10}, {}},
             "ICC");
    ASSERT_EQ(pre_subset_rows(env(), lp), 0);
    if (c.subtracted) {
      EXPECT_EQ(row_entries(1), (std::map<int, double>{{2, 1}}));
      EXPECT_DOUBLE_EQ(rec()->rhs[1], 3 - 2 * c.r);
    } else {
      EXPECT_EQ(rec()->rowcnt[1], 3);
      EXPECT_EQ(rec()->rhs[1], 3.0);
    }
  }
}

TEST_F(MipReduceTest, CliquePassExtendsAndRewritesRows) {
  // Three pairwise conflicts make one clique; w - x <= 0 is the clique {w, not x}.
  mip_copy({1, {1, 1, 1, 1},
            {{1, 1, 0, 0}, {0, 1, 1, 0}, {1, 0, 1, 0}, {-1, 0, 0, 1}},
            {1, 1, 1, 0}, "LLLL", {0, 0, 0, 0}, {1, 1, 1, 1}, {}},
           "BBBB");
  ASSERT_EQ(pre_clique_rows(env(), lp), 0);
  const std::map<int, double> triangle = {{0, 1}, {1, 1}, {2, 1}};
  EXPECT_EQ(row_entries(0), triangle);
  EXPECT_EQ(rec()->rhs[0], 1.0);
  EXPECT_EQ(rec()->sense[0], 'L');
  EXPECT_GE(rec()->coefs_changed, 1);
  EXPECT_EQ(row_entries(3), (std::map<int, double>{{0, -1}, {3, 1}}));
  EXPECT_EQ(rec()->rhs[3], 0.0);
  // The other two pair rows' cliques lie inside the extended one and went
  // with it; their rows are removed.
  EXPECT_EQ(rec()->rowcnt[1], -1);
  EXPECT_EQ(rec()->rowcnt[2], -1);
  // The column-wise copy follows the rows.
  EXPECT_EQ(column_entries(0), (std::map<int, double>{{0, 1}, {3, -1}}));
  EXPECT_EQ(column_entries(2), (std::map<int, double>{{0, 1}}));
  EXPECT_EQ(rec()->colcnt[0], 2);
  EXPECT_EQ(rec()->colcnt[2], 1);
}

TEST_F(MipReduceTest, KnapsackTightening) {
  struct Case {
    std::vector<double> row;
    char sense;
    double rhs;
    std::string types;
    std::vector<double> want;
    double want_rhs;
  };
  const Case cases[] = {
      {{3, 3, 3}, 'L', 5, "BBB", {3, 3, 3}, 3},
      {{2, 3, 4}, 'L', 6, "BBB", {2, 4, 4}, 6},
      {{-2, -3, -4}, 'G', -6, "BBB", {-2, -4, -4}, -6},
      {{6, 1, 1}, 'L', 5, "BBB", {6, 1, 1}, 5},      // an item above the capacity
      {{3, 3, 3}, 'L', 5, "BIB", {3, 3, 3}, 5},      // not all binary
      {{1, -1, 0}, 'L', 0, "BBB", {1, -1, 0}, 0},    // x - y <= 0: nothing to tighten
      {{2, 3, 0}, 'E', 3, "BBB", {2, 3, 0}, 3},      // equality rows are left alone
      {{3, 3, 3}, 'E', 5, "BBB", {3, 3, 3}, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.types + std::string(1, c.sense) + std::to_string(c.rhs));
    mip_copy({1, {1, 1, 1}, {c.row}, {c.rhs}, std::string(1, c.sense), {0, 0, 0}, {1, 1, 1}, {}},
             c.types);
    ASSERT_EQ(pre_knapsack_rows(rec()), 0);
    std::map<int, double> want;
    for (int j = 0; j < 3; ++j) {
      if (c.want[j] != 0.0) want[j] = c.want[j];
    }
    EXPECT_EQ(row_entries(0), want);
    expect_orientations_agree(0);
    EXPECT_EQ(rec()->rhs[0], c.want_rhs);
  }
  // A lower-case (SOS member) binary is not a knapsack item.
  mip_copy({1, {1, 1, 1}, {{3, 3, 3}}, {5}, "L", {0, 0, 0}, {1, 1, 1}, {}}, "BBB");
  rec()->ctype[1] = 'b';
  ASSERT_EQ(pre_knapsack_rows(rec()), 0);
  EXPECT_EQ(rec()->rhs[0], 5.0);
}

TEST_F(MipReduceTest, KnapsackListOverflowLeavesTheRow) {
  // 16 items with distinct weights exceed a list limit of 100 sums.
  std::vector<double> a;
  for (int j = 0; j < 16; ++j) a.push_back(1000 + (1 << j) / 1000.0);
  std::vector<int> i1(101), i2(101);
  std::vector<double> d1(101), d2(101), d3(101);
  KnapsackLists w = {i1.data(), i2.data(), d1.data(), d2.data(), d3.data()};
  double b = 15999.5;
  const std::vector<double> before = a;
  int changes = -1;
  EXPECT_NE(knapsack_tighten(16, a.data(), &b, &w, 100, 1e-10, 1e-6, &changes), 0);
  EXPECT_EQ(a, before);
  EXPECT_EQ(b, 15999.5);
}

TEST_F(MipReduceTest, SingletonsOfIntegralRowsBecomeInteger) {
  // x + y + s = 3 (x, y integer), and u + v + t >= 1 with continuous singletons.
  for (const double sub : {5.0, 1.0}) {
    SCOPED_TRACE(sub);
    mip_copy({1, {1, 1, 1, 1, 1, 1}, {{1, 1, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 1}}, {3, 1.5}, "EG",
              {0, 0, 0, 0, 0, 0}, {5, 5, sub, 5, 5, 5}, {}},
             "IICCCC");
    ASSERT_EQ(pre_singleton_dual_bounds(env(), rec()), 0);
    EXPECT_EQ(rec()->ctype[2], sub == 1.0 ? 'B' : 'I');
    EXPECT_EQ(rec()->ctype[3], 'C');  // the second row's right-hand side is fractional
  }
  // Four singletons are too few.
  mip_copy({1, {1, 1, 1, 1}, {{1, 1, 1, 0}, {0, 0, 0, 1}}, {3, 1}, "EG", {0, 0, 0, 0},
            {5, 5, 5, 5}, {}},
           "IICC");
  ASSERT_EQ(pre_singleton_dual_bounds(env(), rec()), 0);
  EXPECT_EQ(rec()->ctype[2], 'C');
}

// x0 (cost -1) shares the room of x0 + s <= 4 with s, worth 2 a unit up to
// s_ub; x0 + t <= 100 leaves it room.  x0 takes only what s leaves.
DenseLp room_model(double s_ub, double s_cost) {
  return {1,
          {-1, s_cost, 0, 0, 0, 0, 0},
          {{1, 1, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 1}},
          {4, 100, 1},
          "LLG",
          {0, 0, 0, 0, 0, 0, 0},
          {10, s_ub, 10, 1, 1, 1, 1},
          {}};
}

TEST_F(MipReduceTest, SingletonDualBoundsTightenByTheRowDuals) {
  // Each case's optimum has x0 at want; both bounds of x0 move there.
  struct Case {
    double s_ub;
    double s_cost;
    std::string types;
    double want;
    int improvements;
  };
  const Case cases[] = {
      {10, -2, "CCCCCCC", 0, 1},   // s takes all the room (the lower bound is 0 already)
      {2, -2, "CCCCCCC", 2, 2},    // s full at 2, x0 takes the remaining 2
      {1.2, -2, "ICCCCCC", 3, 2},  // integer x0: 2.8 rounds up (3 is better than 2)
      {1.5, -2, "ICCCCCC", 2, 2},  // 2.5: 2 and 3 are equally good, the smaller is kept
      {2, -0.5, "CCCCCCC", 4, 2},  // s worth less than x0: x0 takes all the room
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.s_ub);
    mip_copy(room_model(c.s_ub, c.s_cost), c.types);
    ASSERT_EQ(pre_singleton_dual_bounds(env(), rec()), 0);
    EXPECT_EQ(rec()->ub[0], c.want);
    EXPECT_EQ(rec()->lb[0], c.want);
    EXPECT_EQ(rec()->bound_improvements, c.improvements);
  }
  // s bounded only below with cost -1 caps the dual at -1; t bounded only
  // above with cost 1 raises its lower end to 1: the interval is empty.
  DenseLp empty = room_model(10, -2);
  empty.rows[0][2] = 0;
  empty.rows[1][2] = 0;
  empty.rows[0] = {1, 1, 1, 0, 0, 0, 0};
  empty.obj[1] = -1;
  empty.obj[2] = 1;
  empty.ub[1] = kInf;
  empty.lb[2] = -kInf;
  empty.ub[2] = 10;
  mip_copy(empty, "CCCCCCC");
  ASSERT_EQ(pre_singleton_dual_bounds(env(), rec()), 0);
  EXPECT_EQ(rec()->ub[0], 10.0);
  EXPECT_EQ(rec()->bound_improvements, 0);
}

}  // namespace
