// Sensitivity ranges on small LPs: every range checked by its meaning
// (re-solving just inside and just outside each end) with and without
// scaling and on random LPs with free columns, the fixed answers for
// nonbasic columns, basic columns, free nonbasic columns and equality rows,
// the two ways of objective ranging agreeing, infeasible and unbounded
// solutions, and the argument and state errors.  ZOLVA_RANGE_MODELS=N
// checks N random LPs, ZOLVA_RANGE_KNOWN_MODELS=N draws N LPs of each
// known-optimum class and ZOLVA_RANGE_EXACT_MODELS=N compares the ranges of
// N random LPs of each data class with the exact ranges of their final
// basis (long runs by hand).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "analysis/ranging.h"
#include "dense_lp.h"
#include "known_optimum.h"
#include "problem/valid.h"
#include "range_check.h"
#include "range_moves.h"
#include "test_support.h"
#include "zolva.h"

#if ZOLVA_HAVE_GMP
#include "exact_lp.h"
#include "range_exact.h"
#endif

namespace {

using dense_lp::DenseLp;
using dense_lp::DenseLpTest;

constexpr double kInf = ZLV_INFBOUND;
// Basis statuses of ZLVgetbase.
constexpr int kAtLower = 0;
constexpr int kBasic = 1;

using dense_lp::mixed_lp;

// A maximization with a column that ends at its upper bound, a fixed
// column, a free column without entries and a ranged row.
DenseLp production() {
  DenseLp p;
  p.objsen = -1;
  p.obj = {5.0, 4.0, 3.0, 1.0, 0.0};
  p.rows = {{2.0, 3.0, 1.0, 1.0, 0.0}, {4.0, 1.0, 2.0, 0.0, 0.0}, {3.0, 4.0, 2.0, 1.0, 0.0}};
  p.rhs = {5.0, 11.0, 6.0};
  p.sense = "LLR";
  p.rngval = {0.0, 0.0, 4.0};
  p.lb = {0.0, 0.0, 0.0, 1.0, -kInf};
  p.ub = {kInf, kInf, 1.0, 1.0, kInf};
  return p;
}

struct RangingTest : DenseLpTest {
  // Solves by the primal or dual simplex; the status of the call.
  int solve(bool primal) { return primal ? ZLVprimopt(env(), lp) : ZLVdualopt(env(), lp); }
};

struct MeaningTest : RangingTest, ::testing::WithParamInterface<int> {};

TEST_P(MeaningTest, RangesHoldInsideAndBreakOutside) {
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, GetParam());
  for (const DenseLp &model : {mixed_lp(8.0), mixed_lp(5000.0), production()}) {
    load_model(model);
    ASSERT_EQ(solve(false), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    // Only the mixed models spread their entries enough to be scaled.
    if (model.objsen == 1) {
      EXPECT_EQ(lp_is_scaled(lp) != 0, GetParam() >= 0);
    }
    const AllRanges r = all_ranges(env(), lp);
    check_ranges_by_meaning(env(), lp, r);
  }
  EXPECT_EQ(errors.text, "");
}

INSTANTIATE_TEST_SUITE_P(Scaling, MeaningTest, ::testing::Values(-1, 0, 1), dense_lp::scaling_name);

TEST_F(RangingTest, NonbasicColumnsTakeTheirRangesFromTheReducedCost) {
  for (int sense : {1, -1}) {
    SCOPED_TRACE(sense);
    DenseLp model = production();
    model.objsen = sense;
    load_model(model);
    ASSERT_EQ(solve(false), 0);
    std::vector<double> lo(5), up(5), dj(5);
    std::vector<int> cstat(5);
    ASSERT_EQ(ZLVobjsa(env(), lp, 0, 4, lo.data(), up.data()), 0);
    ASSERT_EQ(ZLVgetdj(env(), lp, dj.data(), 0, 4), 0);
    ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), nullptr), 0);
    // Column 3 is fixed, column 4 free without entries: nonbasic either way.
    EXPECT_EQ(lo[3], -kRangeInf);
    EXPECT_EQ(up[3], kRangeInf);
    EXPECT_EQ(lo[4], 0.0);
    EXPECT_EQ(up[4], 0.0);
    int at_lower = 0;
    for (int j = 0; j < 3; ++j) {
      if (cstat[j] != kAtLower) continue;
      ++at_lower;
      // Minimizing, the cost may rise without end; maximizing, fall.
      EXPECT_DOUBLE_EQ(sense == 1 ? lo[j] : up[j], model.obj[j] - dj[j]) << j;
      EXPECT_EQ(sense == 1 ? up[j] : lo[j], sense * kRangeInf) << j;
    }
    EXPECT_GT(at_lower, 0);
  }
}

TEST_F(RangingTest, RowAndColumnWaysOfObjectiveRangingAgree) {
  for (const DenseLp &model : {mixed_lp(8.0), mixed_lp(5000.0), production()}) {
    load_model(model);
    ASSERT_EQ(solve(false), 0);
    const int n = p.n();
    // One column per call stays below the switch (4 > m is false for m = 4
    // and one basic column); all at once passes it.
    std::vector<double> lo(n), up(n), lo1(1), up1(1);
    ASSERT_EQ(ZLVobjsa(env(), lp, 0, n - 1, lo.data(), up.data()), 0);
    for (int j = 0; j < n; ++j) {
      ASSERT_EQ(ZLVobjsa(env(), lp, j, j, lo1.data(), up1.data()), 0);
      EXPECT_NEAR(lo1[0], lo[j], 1e-9 * std::max(1.0, std::fabs(lo[j]))) << j;
      EXPECT_NEAR(up1[0], up[j], 1e-9 * std::max(1.0, std::fabs(up[j]))) << j;
    }
  }
}

TEST_F(RangingTest, BasicColumnBoundsRangeUpToTheirValue) {
  load_model(mixed_lp(8.0));
  ASSERT_EQ(solve(false), 0);
  const int n = p.n();
  std::vector<double> x(n), lblo(n), lbup(n), ublo(n), ubup(n);
  std::vector<int> cstat(n);
  ASSERT_EQ(ZLVgetx(env(), lp, x.data(), 0, n - 1), 0);
  ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), nullptr), 0);
  ASSERT_EQ(ZLVboundsa(env(), lp, 0, n - 1, lblo.data(), lbup.data(), ublo.data(), ubup.data()), 0);
  // Only the upper-bound pair: the same values for it.
  std::vector<double> ublo2(n), ubup2(n);
  ASSERT_EQ(ZLVboundsa(env(), lp, 0, n - 1, nullptr, nullptr, ublo2.data(), ubup2.data()), 0);
  EXPECT_EQ(ublo2, ublo);
  EXPECT_EQ(ubup2, ubup);
  int basic = 0;
  for (int j = 0; j < n; ++j) {
    if (cstat[j] == kAtLower) {
      EXPECT_EQ(ublo[j], p.lb[j]) << j;
      EXPECT_EQ(ubup[j], kRangeInf) << j;
    }
    if (cstat[j] != kBasic) continue;
    ++basic;
    EXPECT_EQ(lblo[j], -kRangeInf) << j;
    EXPECT_NEAR(lbup[j], std::min(x[j], p.ub[j]), 1e-9) << j;
    EXPECT_NEAR(ublo[j], std::max(x[j], p.lb[j]), 1e-9) << j;
    EXPECT_EQ(ubup[j], kRangeInf) << j;
  }
  EXPECT_GT(basic, 0);
}

// Row sides that the probe cannot move without changing a row's sense: the
// side an 'L' or 'G' row lacks, both sides of 'E' rows, a negative range.
TEST_F(RangingTest, SideRangesOfEqualityRowsAndMissingSides) {
  DenseLp model = mixed_lp(8.0);
  model.rngval[3] = -8.0;  // row 3 spans [2 - 8, 2]
  load_model(model);
  ASSERT_EQ(solve(false), 0);
  std::vector<double> ls_lo(4), ls_up(4), us_lo(4), us_up(4), ax(4);
  std::vector<int> rstat(4);
  ASSERT_EQ(ZLVErangesa(env(), lp, 0, 3, ls_lo.data(), ls_up.data(), us_lo.data(), us_up.data()),
            0);
  ASSERT_EQ(ZLVgetbase(env(), lp, nullptr, rstat.data()), 0);
  ASSERT_EQ(ZLVgetax(env(), lp, ax.data(), 0, 3), 0);
  // Row 2 ('E', 0.5) is held by the basis: its upper side may only rise,
  // its lower side ends at the right-hand side.
  ASSERT_NE(rstat[2], kBasic);
  EXPECT_EQ(us_lo[2], 0.5);
  EXPECT_EQ(us_up[2], kRangeInf);
  EXPECT_EQ(ls_up[2], 0.5);
  EXPECT_LE(ls_lo[2], 0.5);
  // Rows whose logical is basic: each side ranges up to the activity.
  for (int i : {0, 1, 3}) {
    if (rstat[i] != kBasic) continue;
    EXPECT_EQ(ls_lo[i], -kRangeInf) << i;
    EXPECT_NEAR(us_lo[i], ax[i], 1e-9) << i;
    EXPECT_EQ(us_up[i], kRangeInf) << i;
    EXPECT_NEAR(ls_up[i], ax[i], 1e-9) << i;
  }
  // The 'L' row 0 lacks a lower side, the 'G' row 1 an upper side: moving
  // either from infinity to anywhere beyond the activity keeps the basis.
  EXPECT_EQ(ls_lo[0], -kRangeInf);
  EXPECT_EQ(us_up[1], kRangeInf);
  // The ranged row with a negative range keeps its sides in order.
  EXPECT_LE(ls_up[3], us_up[3]);
  EXPECT_GE(us_lo[3], ls_lo[3]);
  EXPECT_EQ(errors.text, "");
}

TEST_F(RangingTest, RangeEndsNearZeroAreExactlyZero) {
  // min -x subject to 10 x <= 3: x = 0.3 is basic; the right-hand side may
  // fall until x reaches 0, at 3 - 0.3 / 0.1, which rounds to 4.4e-16.
  DenseLp model;
  model.obj = {-1.0};
  model.rows = {{10.0}};
  model.rhs = {3.0};
  model.sense = "L";
  model.lb = {0.0};
  model.ub = {kInf};
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, -1);
  load_model(model);
  ASSERT_EQ(solve(false), 0);
  double lo = -1.0, up = -1.0;
  ASSERT_EQ(ZLVrhssa(env(), lp, 0, 0, &lo, &up), 0);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(up, kRangeInf);
}

TEST_F(RangingTest, InfeasibleSolutionKeepsItsPattern) {
  // x >= 5 with x <= 1: the primal simplex ends with the surplus of the row
  // basic at -4.  The row stays infeasible while its right-hand side stays
  // above 1; x may keep its upper bound anywhere below 5.
  DenseLp model;
  model.obj = {1.0};
  model.rows = {{1.0}};
  model.rhs = {5.0};
  model.sense = "G";
  model.lb = {0.0};
  model.ub = {1.0};
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, -1);
  load_model(model);
  ASSERT_EQ(solve(true), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INFEASIBLE);
  double lo = 0.0, up = 0.0, lbl = 0.0, lbu = 0.0, ubl = 0.0, ubu = 0.0;
  ASSERT_EQ(ZLVrhssa(env(), lp, 0, 0, &lo, &up), 0);
  EXPECT_DOUBLE_EQ(lo, 1.0);
  EXPECT_EQ(up, kRangeInf);
  ASSERT_EQ(ZLVboundsa(env(), lp, 0, 0, &lbl, &lbu, &ubl, &ubu), 0);
  EXPECT_EQ(lbl, -kRangeInf);
  EXPECT_EQ(lbu, 1.0);
  // The upper bound may fall to the lower bound.
  EXPECT_EQ(ubl, 0.0);
  EXPECT_DOUBLE_EQ(ubu, 5.0);
  // Objective ranges answer no infeasible solution.
  errors.text.clear();
  EXPECT_EQ(ZLVobjsa(env(), lp, 0, 0, &lo, &up),
            ZLV_ERR_SENSITIVITY_ANALYSIS_NOT_AVAILABLE_CURRENT);
  EXPECT_EQ(errors.text, "");
  // An infeasible end of the dual simplex gives no ranges.
  ASSERT_EQ(solve(false), 0);
  ASSERT_NE(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ZLVrhssa(env(), lp, 0, 0, &lo, &up),
            ZLV_ERR_SENSITIVITY_ANALYSIS_NOT_AVAILABLE_CURRENT);
}

TEST_F(RangingTest, UnboundedSolutionFromThePrimalSimplexHasRanges) {
  // max x0 + x1 - 2 x2 with x0 - x1 <= 1 and x2 - x1 <= 2: the primal
  // simplex ends with x0 basic and x1 free to grow along x0 = 1 + x1.  A
  // cost change d of x0 would need d >= 1 (for x1) and d <= -1 (for the
  // slack of row 0): no cost of x0 makes this basis optimal.
  DenseLp model;
  model.objsen = -1;
  model.obj = {1.0, 1.0, -2.0};
  model.rows = {{1.0, -1.0, 0.0}, {0.0, -1.0, 1.0}};
  model.rhs = {1.0, 2.0};
  model.sense = "LL";
  model.lb = {0.0, 0.0, 0.0};
  model.ub = {kInf, kInf, kInf};
  load_model(model);
  ASSERT_EQ(solve(true), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_UNBOUNDED);
  std::vector<int> cstat(3);
  ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), nullptr), 0);
  ASSERT_EQ(cstat[0], kBasic);
  std::vector<double> lo(3), up(3);
  EXPECT_EQ(ZLVrhssa(env(), lp, 0, 1, lo.data(), up.data()), 0);
  ASSERT_EQ(ZLVobjsa(env(), lp, 0, 2, lo.data(), up.data()), 0);
  EXPECT_EQ(lo[0], kRangeInf);
  EXPECT_EQ(up[0], -kRangeInf);
  // The dual simplex ends such a problem with status 2: refused.
  ASSERT_EQ(solve(false), 0);
  ASSERT_NE(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ZLVobjsa(env(), lp, 0, 1, lo.data(), up.data()),
            ZLV_ERR_SENSITIVITY_ANALYSIS_NOT_AVAILABLE_CURRENT);
  EXPECT_EQ(ZLVrhssa(env(), lp, 0, 1, lo.data(), up.data()),
            ZLV_ERR_SENSITIVITY_ANALYSIS_NOT_AVAILABLE_CURRENT);
}

// max -2 x1 - 5 x2 - 4 x3 - 5 x4 with 5 x1 >= 1.5 and -5 x1 - 3 x2 - 3 x4
// = -6.25; x1 <= 1 without lower bound, x2 >= -3, x3 in [0, 3], x4 free.
// x2 and x4 enter only as x2 + x4: the dual simplex ends with x2 basic and
// x4 nonbasic free, and any other cost of x2 makes x2 + x4 worth moving
// without end one way or pushes x2 to its bound the other.
DenseLp free_partner() {
  DenseLp p;
  p.objsen = -1;
  p.obj = {-2.0, -5.0, -4.0, -5.0};
  p.rows = {{5.0, 0.0, 0.0, 0.0}, {-5.0, -3.0, 0.0, -3.0}};
  p.rhs = {1.5, -6.25};
  p.sense = "GE";
  p.lb = {-kInf, -3.0, 0.0, -kInf};
  p.ub = {1.0, kInf, 3.0, kInf};
  return p;
}

TEST_F(RangingTest, NonbasicFreeColumnKeepsItsReducedCostAtZero) {
  load_model(free_partner());
  ASSERT_EQ(solve(false), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  std::vector<int> cstat(4);
  ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), nullptr), 0);
  ASSERT_EQ(cstat[1], kBasic);
  ASSERT_EQ(cstat[3], 3);  // nonbasic free
  const int n = 4;
  std::vector<double> lo(n), up(n), lo1(1), up1(1);
  // All at once passes the switch to the column-wise way, one at a time not.
  ASSERT_EQ(ZLVobjsa(env(), lp, 0, n - 1, lo.data(), up.data()), 0);
  ASSERT_EQ(ZLVobjsa(env(), lp, 1, 1, lo1.data(), up1.data()), 0);
  for (double v : {lo[1], up[1], lo1[0], up1[0]}) EXPECT_NEAR(v, -5.0, 1e-9);
  check_ranges_by_meaning(env(), lp, all_ranges(env(), lp));
}

// x15 sits at its upper bound and x16, x17 are free copies of its column
// and cost, one of them basic: B^-1 a(x15) is a unit vector, so any move of
// x15 is absorbed and its upper bound ranges without end.  The solve leaves
// a residue of 2.3e-13 at another position, which must not end the range.
TEST_F(RangingTest, RoundingResidueOfTheSolveEndsNoRange) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_OPTIMALITY_TOL, 1e-9), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_FEASIBILITY_TOL, 1e-9), 0);
  const std::string path = std::string(ZOLVA_TEST_DATA) + "/ranging_free_copy_residue.lp";
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "residue");
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
  ASSERT_EQ(ZLVprimopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  std::vector<int> cstat(ZLVgetnumcols(env(), lp));
  ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), nullptr), 0);
  ASSERT_EQ(cstat[14], 2);  // at its upper bound
  ASSERT_NE(cstat[15] == kBasic, cstat[16] == kBasic);
  double lbl, lbu, ubl, ubu;
  ASSERT_EQ(ZLVboundsa(env(), lp, 14, 14, &lbl, &lbu, &ubl, &ubu), 0);
  EXPECT_EQ(ubu, kInf);
  EXPECT_EQ(lbl, -kInf);
  check_ranges_by_meaning(env(), lp, all_ranges(env(), lp));
}

// Moves every cost, right-hand side and bound of the solved LP toward both
// ends of its range (range_moves.h); the moves whose objective is not the
// one the basis predicts are listed as failures.  Returns the count of moves
// made.
int move_every_datum(ZLVenv env, ZLVlp lp, range_moves::Moves moves) {
  range_moves::RangeMoves r(env, lp, moves, ZLVprimopt);
  std::vector<range_moves::Broken> broken;
  int made = 0;
  for (int j = 0; j < ZLVgetnumcols(env, lp); ++j) made += r.cost(j, &broken) + r.bounds(j, &broken);
  for (int i = 0; i < ZLVgetnumrows(env, lp); ++i) made += r.rhs(i, &broken);
  for (const range_moves::Broken &b : broken) ADD_FAILURE() << b;
  return made;
}

// Two LPs of exact binary data, built around a known optimal pair, whose
// ranges reached past their basis: row 3's right-hand side 0.03173828125 got
// [0.0311957, 0.0317546] where the LP is infeasible from 0.0311963 on (an
// entry of B^-1 of 1.3e-11 was cut as residue), and column 3's cost 0 got
// [-56173.7, 0] where every negative cost makes the LP unbounded along an
// exact ray.
DenseLp exact_binary_rows() {
  return dense_model_sensed(
      1, {4.0, -0.02452850341796875, 2752508.0, 0.02197265625}, {-6.0, -kInf, 0.0, 0.0},
      {-2.0, 0.0, 0.0, 6.0},
      {{0.0, 0.0, -98304.0, 0.0},
       {-0.015625, -1792.0, 1310720.0, 256.0},
       {-40960.0, 0.171875, 0.005859375, -6.0},
       {0.0, -0.0048828125, 0.0, 0.00439453125},
       {-1.0, 9.0, -81920.0, -2.5},
       {44.0, 0.001953125, -0.0078125, -3670016.0},
       {0.0, 3.814697265625e-05, -786432.0, 0.0}},
      "LLGELRL",
      {0.0, 4870.09375, 245723.65625, 0.03173828125, -23.5, -18350341.50390625,
       -7.62939453125e-05},
      {0.0, 0.0, 0.0, 0.0, 0.0, -5.0, 0.0});
}

DenseLp exact_binary_ray() {
  return dense_model_sensed(
      1, {-0.0008544921875, -4096.0, -2.9999237060546875, 0.0, 6.0, 0.0},
      {-kInf, -2.0, -11.0, -10.0, -3.0, -kInf}, {kInf, kInf, -5.0, kInf, -3.0, kInf},
      {{180224.0, 0.0, -1.33514404296875e-05, 0.28125, 2.5, 0.0},
       {-128.0, 64.0, 0.005859375, 0.1875, -40.0, -56.0},
       {0.0, 0.75, -28.0, -524288.0, -0.0390625, 0.0},
       {0.00042724609375, 2048.0, -3.814697265625e-05, 0.0, 0.0, 0.0}},
      "LLRL", {180218.8125667572, -72.154296875, 3145864.8671875, -2047.999382019043},
      {0.0, 0.0, 5.0, 0.0});
}

TEST_F(RangingTest, MovesWithinTheRangesOfExactBinaryLpsKeepTheirObjective) {
  struct Case {
    const char *what;
    DenseLp model;
    double optimum;
  };
  const Case cases[] = {{"rows", exact_binary_rows(), -23.841079711914062},
                        {"ray", exact_binary_ray(), 4092.998764038086}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load_model(c.model);
    ASSERT_EQ(solve(false), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double objval = 0.0;
    ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    EXPECT_NEAR(objval, c.optimum, 1e-9 * (1.0 + std::fabs(c.optimum)));
    EXPECT_GT(move_every_datum(env(), lp, {}), 0);
  }
  EXPECT_EQ(errors.text, "");
}

// A column whose bounds lie 2.9e-11 apart sits at the bound the solve left
// it at, its reduced cost of the wrong sign there (presolve put it so):
// ranged as if at its other bound, the cost of a basic column got the range
// [-1e20, 5.25], and moved by -1e10 the optimum moved the column to its
// other bound and gained 7.8e7 over the prediction.  Every datum moved
// within its range keeps the objective the basis predicts.
TEST_F(RangingTest, NearFixedColumnIsRangedAtTheBoundItSitsAt) {
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
  load_model(dense_model_sensed(-1, {4.5, -69, -1207959498, 3, -221104},
                                {-511, -8, -11.000000000029104, -10, -kInf},
                                {2049, 3, -11, kInf, kInf},
                                {{0, 0, 0, 0, 5},
                                 {-1, 8, -6, 0, -5},
                                 {-5, 0, 0, 0, 0},
                                 {0, -3, 0, -1, 0},
                                 {9, 7, 0, 0, -7},
                                 {0.00018310546875, 0, 49152, 0, 9}},
                                "LGLGGG", {-10, 11, 2, 22, -40, -540689.99981689453}));
  ASSERT_EQ(solve(true), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double lo = 0.0, up = 0.0;
  ASSERT_EQ(ZLVobjsa(env(), lp, 0, 0, &lo, &up), 0);
  EXPECT_GT(lo, -kRangeInf);
  EXPECT_GT(move_every_datum(env(), lp, {}), 0);
}

// Ranges of small LPs whose final basis once gave other ends, against the
// exact ends of that basis (rational arithmetic), under every scaling: a
// ranged row whose logical the primal left as its added slack (a
// zero-width range), an entry of B^-1 below the solve's drop (an infinite
// end), an 'E' row's basic artificial whose rounding (-2.6e-23) left it
// 1.5e8 steps from its bound where the basis holds it at 0 (a range past
// the basis), bounds finite for the caller but beyond 1e17 once scaled (an
// infinite end, a lower bound not capped at the upper one, a bounded column
// ranged as a free one).
TEST_F(RangingTest, EndsOfTheFinalBasisInEveryScaling) {
  enum Kind { kRhs, kLowerBound, kCost };
  struct Case {
    const char *name;
    DenseLp model;
    bool primal;
    Kind kind;
    int index;
    double lo, up;
  };
  const Case cases[] = {
      {"ranged row",
       dense_model_sensed(1, {-36864.0, -7.0}, {0.001953125, 0.0}, {0.001953125, kInf},
                          {{0, 524288.0}, {-40.0, 0}}, "RR", {622592.0, -0.08203125},
                          {-49152.0, 0.00390625}),
       true, kRhs, 1, -0.08203125, -0.078125},
      {"tiny entry",
       dense_model_sensed(1, {-0.00504636, -0.00138887, -0.477613, 5.27019}, {0, 0, -kInf, 0},
                          {kInf, 19, kInf, kInf},
                          {{-24427200.0, 356856000.0, 0, 8.95391983058e-08},
                           {0, -4472850.0, 0, -88526000000.0},
                           {-0.108338211746, 0, 0.0459217176959, 1.4167524814e-07}},
                          "GLR", {6658127999.0, -84984126.11, -68.06822058}, {0, 0, 2.134002439}),
       false, kCost, 0, -1437761601594482.5, 1.126781421141442},
      {"upper bound beyond 1e17 scaled",
       dense_model_sensed(-1, {-0.0825219, 0.016392}, {0, 0}, {kInf, 8070550000.0},
                          {{0, 1.0}, {1.0, 0}, {1.47966473433e-07, -1196540000.0}}, "ERL",
                          {4035275000.0, -10.0, -4.345531154e+18}, {0, 20, 0}),
       false, kRhs, 0, 3631747500.29251, 8070550000.0},
      {"lower bound capped",
       dense_model_sensed(-1, {-11.519, 1.00131481, 0.00128121, 899.37},
                          {0, 0, -kInf, -18246900000.0}, {3936600000.0, 13017200000.0, kInf, kInf},
                          {{0, -5.45263345182e-11, 0, 1.97838},
                           {0.397412434041, 0, -1.44671113405e-10, -4.96503504538e-10},
                           {0, 0, -3.00012, 0}},
                          "EGG", {-36099302000.0, 8.059649793, 4.9855994}),
       true, kLowerBound, 0, -2.516277581773714, 3936600000.0},
      {"artificial at zero",
       dense_model_sensed(1, {13613570800.000002, 388069.39700000006},
                          {-0.057072547100000003, 0}, {kInf, kInf},
                          {{5.88854674e-07, -596986071000},
                           {-5027002.0800000001, -343864088000},
                           {-1.4044568400000001e-09, 0},
                           {0, 9.31535436e-07},
                           {0.00095511624100000001, -1.6249568400000002e-10}},
                          "ELLER",
                          {-23582915440.833511, -46561888589.431976, 7.5206073788333026e-05,
                           3.6798716895576577e-08, -252.43123812210766},
                          {0, 0, 0, 0, 258.77983807250001}),
       true, kRhs, 1, -46561888589.431976, -46561888589.431976},
      {"bounded, not free",
       dense_model_sensed(1, {11.7099, -13.5891, 794.49}, {-7658080000.0, 0, 0},
                          {kInf, 19, 4109820000.0},
                          {{19992300.0, -6.19623363561e-08, 0}, {0, 0, -9822170.0},
                           {0, 0, -260676000.0}},
                          "REL", {-1.532557353e+17, -2.018367535e+16, -4.820991472e+17},
                          {306205265400000.0, 0, 0}),
       true, kCost, 0, 0.0, kRangeInf},
  };
  for (const Case &c : cases) {
    for (int scaling : {-1, 0, 1}) {
      SCOPED_TRACE(std::string(c.name) + ", scaling " + std::to_string(scaling));
      ZLVsetintparam(env(), ZLV_PARAM_SCALING, scaling);
      load_model(c.model);
      ASSERT_EQ(solve(c.primal), 0);
      ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
      double lo = 0.0, up = 0.0, other_lo = 0.0, other_up = 0.0;
      if (c.kind == kRhs) {
        ASSERT_EQ(ZLVrhssa(env(), lp, c.index, c.index, &lo, &up), 0);
      } else if (c.kind == kLowerBound) {
        ASSERT_EQ(ZLVboundsa(env(), lp, c.index, c.index, &lo, &up, &other_lo, &other_up), 0);
      } else {
        ASSERT_EQ(ZLVobjsa(env(), lp, c.index, c.index, &lo, &up), 0);
      }
      EXPECT_NEAR(lo, c.lo, 1e-9 * std::fabs(c.lo));
      EXPECT_NEAR(up, c.up, 1e-9 * std::fabs(c.up));
    }
  }
}

// min -3y subject to 1e6 x + 1e-5 y = 1e6, x >= 0, 10 <= y <= 15: x is
// basic, y at its upper bound.  y's cost may rise by its reduced cost 3 and
// no more, however its column is scaled (scaled, its bounds were once taken
// for fixed); x's cost may fall until y's reduced cost -3 - 1e-11 c_x turns
// at -3e11, and y's upper bound may rise until x reaches 0 at 1e11: entries
// of B^-1 of 1e-11 are real, not residue.
TEST_F(RangingTest, TinyEntriesEndRangesInEveryScaling) {
  for (int scaling : {-1, 0, 1}) {
    SCOPED_TRACE(scaling);
    ZLVsetintparam(env(), ZLV_PARAM_SCALING, scaling);
    load_model(dense_model({{1e6, 1e-5}}, "E", {1e6}, {0.0, -3.0}, {0.0, 10.0}, {kInf, 15.0}));
    ASSERT_EQ(solve(true), 0);
    std::vector<int> cstat(2);
    ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), nullptr), 0);
    ASSERT_EQ(cstat, (std::vector<int>{kBasic, 2}));
    std::vector<double> lo(2), up(2), lbl(2), lbu(2), ubl(2), ubu(2);
    ASSERT_EQ(ZLVobjsa(env(), lp, 0, 1, lo.data(), up.data()), 0);
    ASSERT_EQ(ZLVboundsa(env(), lp, 0, 1, lbl.data(), lbu.data(), ubl.data(), ubu.data()), 0);
    EXPECT_EQ(lo[1], -kRangeInf);
    EXPECT_NEAR(up[1], 0.0, 1e-12);
    EXPECT_NEAR(lo[0], -3e11, 1e-3);
    EXPECT_EQ(up[0], kRangeInf);
    EXPECT_EQ(ubl[1], 10.0);
    EXPECT_NEAR(ubu[1], 1e11, 1e-3);
  }
}

#if ZOLVA_HAVE_GMP
// A random LP of one data class: small integers, powers of two, or
// mantissas spread over 1e-11 .. 1e11; rows of every sense around a point
// inside the bounds, so that most are feasible.
DenseLp random_class_lp(std::mt19937 &rng, int cls) {
  std::uniform_int_distribution<int> size(2, 5), small(-9, 9), exponent(-20, 20);
  std::uniform_int_distribution<int> decade(-11, 11), bound_decade(-5, 5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Bounds and gaps spread over fewer decades than the entries, so that
  // no row side comes near the infinite threshold 1e17.
  auto draw = [&](bool bound) -> double {
    if (cls == 0) return small(rng);
    const double sign = unit(rng) < 0.5 ? -1.0 : 1.0;
    if (cls == 1) return sign * std::ldexp(1.0, exponent(rng) / (bound ? 2 : 1));
    // Nine digits of mantissa, exactly as a decimal datum would read.
    const int e = bound ? bound_decade(rng) : decade(rng);
    return sign * std::round((1.0 + 9.0 * unit(rng)) * 1e8) * 1e-8 * std::pow(10.0, e);
  };
  auto datum = [&]() { return draw(false); };
  auto bound = [&]() { return draw(true); };
  DenseLp p;
  const int m = size(rng), n = size(rng);
  p.objsen = unit(rng) < 0.5 ? 1 : -1;
  p.rows.assign(m, std::vector<double>(n, 0.0));
  for (auto &row : p.rows)
    for (double &v : row) v = unit(rng) < 0.6 ? datum() : 0.0;
  std::vector<double> x(n);
  for (int j = 0; j < n; ++j) {
    p.obj.push_back(unit(rng) < 0.8 ? datum() : 0.0);
    const double a = std::fabs(bound()), b = std::fabs(bound());
    switch (static_cast<int>(unit(rng) * 4)) {
      case 0: p.lb.push_back(0.0), p.ub.push_back(kInf), x[j] = a; break;
      case 1: p.lb.push_back(-a), p.ub.push_back(b), x[j] = 0.0; break;
      case 2: p.lb.push_back(-kInf), p.ub.push_back(b), x[j] = b - a; break;
      default: p.lb.push_back(-a), p.ub.push_back(kInf), x[j] = b - a; break;
    }
  }
  for (int i = 0; i < m; ++i) {
    double ax = 0.0;
    for (int j = 0; j < n; ++j) ax += p.rows[i][j] * x[j];
    const double gap = std::fabs(bound());
    const char sense = "LGER"[static_cast<int>(unit(rng) * 4)];
    p.sense.push_back(sense);
    p.rhs.push_back(sense == 'L' ? ax + gap : sense == 'E' ? ax : ax - gap);
    p.rngval.push_back(sense == 'R' ? gap + std::fabs(bound()) : 0.0);
  }
  return p;
}

// Every range of the solved lp against the exact range of its final basis
// (range_exact.h); the count of ends compared.
int compare_with_exact(ZLVenv env, ZLVlp lp, const DenseLp &p, const std::string &what) {
  const int m = p.m(), n = p.n();
  std::vector<int> cstat(n), rstat(m);
  EXPECT_EQ(ZLVgetbase(env, lp, cstat.data(), rstat.data()), 0);
  range_exact::Ranges exact, plain;
  if (!range_exact::ranges<mpq_class>(p, cstat, rstat, &exact) ||
      !range_exact::ranges<double>(p, cstat, rstat, &plain)) {
    return 0;
  }
  const AllRanges got = all_ranges(env, lp);
  int compared = 0;
  auto check = [&](const char *name, int k, double v, const std::vector<double> &g,
                   const std::vector<double> &e, const std::vector<double> &d) {
    ++compared;
    EXPECT_TRUE(range_exact::end_agrees(g[k], e[k], d[k], v))
        << what << ": " << name << " " << k << " of value " << v << ": library " << g[k]
        << ", exact " << e[k] << ", plain double " << d[k];
  };
  for (int i = 0; i < m; ++i) {
    check("rhs lower end", i, p.rhs[i], got.rhs_lo, exact.rhs_lo, plain.rhs_lo);
    check("rhs upper end", i, p.rhs[i], got.rhs_up, exact.rhs_up, plain.rhs_up);
  }
  for (int j = 0; j < n; ++j) {
    check("cost lower end", j, p.obj[j], got.obj_lo, exact.obj_lo, plain.obj_lo);
    check("cost upper end", j, p.obj[j], got.obj_up, exact.obj_up, plain.obj_up);
    if (p.lb[j] > -kInf) {
      check("lb lower end", j, p.lb[j], got.lb_lo, exact.lb_lo, plain.lb_lo);
      check("lb upper end", j, p.lb[j], got.lb_up, exact.lb_up, plain.lb_up);
    }
    if (p.ub[j] < kInf) {
      check("ub lower end", j, p.ub[j], got.ub_lo, exact.ub_lo, plain.ub_lo);
      check("ub upper end", j, p.ub[j], got.ub_up, exact.ub_up, plain.ub_up);
    }
  }
  return compared;
}

// p with the datum of move b set to its moved value.
DenseLp moved_model(const DenseLp &p, const range_moves::Broken &b) {
  DenseLp q = p;
  switch (b.datum) {
    case range_moves::Datum::kCost: q.obj[b.index] = b.to; break;
    case range_moves::Datum::kRhs: q.rhs[b.index] = b.to; break;
    case range_moves::Datum::kLower: q.lb[b.index] = b.to; break;
    case range_moves::Datum::kUpper: q.ub[b.index] = b.to; break;
  }
  return q;
}

// Whether the moved LP's optimum, in rational arithmetic, is the one the
// basis predicts: then the range held, and a solve in double precision that
// ended elsewhere is judged by its tolerances, not by the range.  Such a
// solve can meet rows only to their tolerance under duals of 2.5e13 (a row
// missed by 2e-11, within it, lowered the objective by 500), stop at a
// reduced cost below the optimality tolerance that a column of value 8.1e13
// multiplies (4.6e-7, the objective 3.7e7 off), or find no factor of a basis
// whose duals reach 1.7e27.
bool exact_optimum_is_predicted(const DenseLp &p, const range_moves::Broken &b) {
  exact_lp::MipTruth t;
  if (!exact_lp::enumerate_mip(moved_model(p, b), "", 1, &t)) return false;
  return t.verdict == exact_lp::Verdict::kOptimal &&
         std::fabs(t.optimum.get_d() - b.predicted) <= b.allowed;
}

// Moves every cost, right-hand side and bound of the solved lp 0.999 of the
// way to each end of its range and solves again from its final basis by
// `solve`: each objective is the one the basis, computed exactly, predicts,
// or, where the solve misses it, the moved LP's exact optimum is.
// Not for an LP that has no finite optimum from that basis on
// (range_exact.h): the basis then promises no objective to keep.
void check_moves(ZLVenv env, ZLVlp lp, const DenseLp &p, int (*solve)(ZLVenv, ZLVlp),
                 const std::string &what) {
  const int m = p.m(), n = p.n();
  std::vector<int> cstat(n), rstat(m);
  EXPECT_EQ(ZLVgetbase(env, lp, cstat.data(), rstat.data()), 0);
  if (range_exact::improves_without_end(p, cstat, rstat)) return;
  const auto s = range_exact::make_basis<mpq_class>(p, cstat, rstat);
  if (!s.regular) return;
  std::vector<double> x(n), pi(m), dj(n);
  for (int j = 0; j < n; ++j) {
    x[j] = s.value[j].get_d();
    dj[j] = p.objsen * s.d[j].get_d();
  }
  for (int i = 0; i < m; ++i) pi[i] = p.objsen * s.y[i].get_d();
  // The duals move with the cost of a basic column by its row of B^-1.
  std::vector<std::vector<double>> rates(n, std::vector<double>(m, 0.0));
  for (int q = 0; q < m; ++q) {
    if (s.head[q] >= n) continue;
    for (int i = 0; i < m; ++i) rates[s.head[q]][i] = s.inv[q][i].get_d();
  }
  range_moves::RangeMoves r(env, lp, {}, solve);
  r.predict_from(x, pi, dj, rates);
  std::vector<range_moves::Broken> broken;
  for (int j = 0; j < n; ++j) r.cost(j, &broken), r.bounds(j, &broken);
  for (int i = 0; i < m; ++i) r.rhs(i, &broken);
  for (const range_moves::Broken &b : broken) {
    if (!exact_optimum_is_predicted(p, b)) ADD_FAILURE() << what << ": " << b;
  }
}

// Random LPs of integer, power-of-two and tiny/huge data, solved by both
// simplex methods with presolve on and off under every scaling: every range
// is the exact range of the final basis (to 1e-9, or as close as plain
// double precision comes on that basis), and every cost, right-hand side and
// bound of the first models moved 0.999 of the way to each end of its range
// (far along an infinite one) keeps the objective the basis predicts.
// ZOLVA_RANGE_EXACT_MODELS=N draws N LPs of each class, and
// ZOLVA_RANGE_EXACT_MOVES=N moves the data of the first N of each.
TEST_F(RangingTest, RangesAreTheExactRangesOfTheFinalBasis) {
  const char *v = std::getenv("ZOLVA_RANGE_EXACT_MODELS");
  const int count = v ? std::atoi(v) : 12;
  const int moved = env_int("ZOLVA_RANGE_EXACT_MOVES", 12);
  std::mt19937 rng(189);
  int compared = 0;
  for (int cls = 0; cls < 3; ++cls) {
    for (int t = 0; t < count; ++t) {
      const DenseLp model = random_class_lp(rng, cls);
      for (int scaling : {-1, 0, 1}) {
        for (int presolve : {0, 1}) {
          for (bool primal : {true, false}) {
            const std::string what = "class " + std::to_string(cls) + " model " +
                                     std::to_string(t) + " scaling " + std::to_string(scaling) +
                                     " presolve " + std::to_string(presolve) +
                                     (primal ? " primal" : " dual");
            ZLVsetintparam(env(), ZLV_PARAM_SCALING, scaling);
            ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve);
            load_model(model);
            if (solve(primal) != 0 || ZLVgetstat(env(), lp) != ZLV_STAT_OPTIMAL) continue;
            compared += compare_with_exact(env(), lp, model, what);
            if (t < moved) check_moves(env(), lp, model, primal ? ZLVprimopt : ZLVdualopt, what);
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 100 * count);
}

// Moves judged against what the final basis promises, on models where the
// optimizer's own numbers cannot tell it:
//  - "value rounded to 0": x0 is -1.8e-12 in the basis, 0 in the solution;
//    its cost moved to 1.1e15 takes the objective 2.0e3 below -0.031;
//  - "dual of 2.4e13": row 0's terms of 208 leave the objective 1.1
//    uncertain, and a move it does not touch came out 0.055 off;
//  - "row missed": after its cost moved to 7e13 the solve leaves x2 at 0
//    where the basis has -2.8e-17, missing row 4 by 2.3e-13 under a dual
//    of 8.6e9;
//  - "unbounded within the tolerance": x0 sits at its upper bound with a
//    reduced cost of +2.3e-11 and nothing stops it downward: the LP has no
//    optimum, and a solve after a move may find its ray.  Not judged;
//  - "objective past 1e17": x2's upper bound moved 3.3e6 down under a
//    reduced cost of -1.1e11 predicts 3.6e17, an objective the library
//    does not tell from an unbounded one (the solve ends without a
//    solution).  Not judged;
//  - "row within its tolerance": x0 and x1 are fixed by rows 2 and 4, x1 as
//    the difference of terms 4e8 times its own; row 2's right-hand side
//    moved up by 1.7e-11 raises the objective by 440 under a dual of
//    2.5e13, and the solve meets row 2 only to 2e-11, with x1 at 0 and the
//    objective 500 below the prediction, which is the exact optimum;
//  - "reduced cost within its tolerance": row 3's right-hand side moved up
//    by 4.5e7, the solve ends at x1's upper bound with a reduced cost of
//    4.6e-7 of the wrong sign, below the optimality tolerance, where the
//    basis and the exact optimum have x1 = -8.1e13: 3.7e7 below;
//  - "no factor": duals of 1.7e27; after row 3's right-hand side moves the
//    solve finds the same basis singular and ends without a solution;
//  - "value beyond its bound": three equations fix every column, and x2
//    comes out -8.7e-4 exactly, below its lower bound -2.1e-4 (the row
//    misses by 8.7e-11 at the bound, within the tolerance); its cost
//    moved by -1e6 leaves x2 at the bound, 657 above the prediction;
//  - "wrong-signed dual": row 2's dual is 2.6e-13 of the wrong sign and
//    its slack may grow by 1.3e13; in the basis it enters, x2's reduced
//    cost turns at a cost of 158.3, and x2's cost moved down to 0.79 (its
//    reduced cost in the final basis still positive) took the objective
//    2.3e3 below the prediction;
//  - "wrong-signed column": x3's reduced cost is -3.6e-12 at its lower
//    bound and x3 may rise by 6.7e7; in the basis it enters, x2 at its
//    upper bound turns at a cost of 0, and the move up to 5.2e-8 made the
//    LP unbounded;
//  - "row missed under a moved dual": x0's cost moved to 1.7e13 moves
//    row 2's dual to 3.8e18; the solve ends with row 2's logical basic at
//    -3.9e-7 (within the tolerance) and x0 at its lower bound, 1.5e12
//    below the prediction, which that dual times the miss allows.
TEST_F(RangingTest, MovesAreJudgedAgainstWhatTheBasisPromises) {
  const struct {
    const char *name;
    int scaling, presolve;
    bool primal, without_end;
    DenseLp model;
  } cases[] = {
      {"value rounded to 0", 1, 0, true, false,
       dense_model_sensed(-1, {-9.5367431640625e-07, -524288, 3.0517578125e-05}, {-8, 0, -1024},
                          {0.001953125, kInf, kInf},
                          {{-3.0517578125e-05, -7.62939453125e-06, -4096},
                           {1, -0.0625, 65536},
                           {-0.00048828125, 0, -0.0001220703125},
                           {0, -256, 0},
                           {1.9073486328125e-06, 0, -256}},
                          "EGEGR",
                          {4193791.9999999702, -67100680.000244141, 0.1249847412109375,
                           -1.0009765625, 262111.75},
                          {0, 0, 0, 0, 0.251953125})},
      {"dual of 2.4e13", -1, 0, true, false,
       dense_model_sensed(1, {-498756900000, 5.3506294700000009e-10, -0.040945373199999996},
                          {-2263.0091399999997, -kInf, 0},
                          {3.4893269600000001, 0.14489560700000001, kInf},
                          {{-0.020473493799999999, -717.24620900000002, 0},
                           {0, 0, -796038579000},
                           {1310.5049100000001, -366942941000, 7.2444316599999997e-06},
                           {-48.071202, -176415172, 3186515320.0000005}},
                          "ERRR",
                          {-103.8990033872534, -25590019.278248191, -53154698333.106422,
                           -25452750.409360632},
                          {0, 962323.3950234066, 0.8991452419, 0.0024568980550000001})},
      {"row missed", -1, 0, true, false,
       dense_model_sensed(-1, {-64, 9.5367431640625e-07, -2}, {-0.015625, -8, -64},
                          {32, 0.25, 0.125},
                          {{0.0001220703125, 0, 1},
                           {-512, 0, 0},
                           {-32, 8192, 0},
                           {64, -32768, 3.814697265625e-06},
                           {0, -3.814697265625e-06, 8192}},
                          "ERLEE", {0, -0.00390625, 0.5, 0, 0}, {0, 0.01953125, 0, 0, 0})},
      {"unbounded within the tolerance", -1, 0, false, true,
       dense_model_sensed(1, {2.2705454799999998e-11, 0, -4.7596776900000004e-05},
                          {-kInf, -14.005157800000001, -kInf},
                          {95.728076700000003, 0.34355012700000004, 99247.411500000002},
                          {{0, -4332482.3899999997, 5.0196442800000004e-08},
                           {0, -372414172, 0.037391832800000004},
                           {-8608.5846400000009, 0, 6.3984187799999995e-06}},
                          "EEG",
                          {0.0049815082296225527, 3710.7753542621649, -824105.50053116272})},
      {"objective past 1e17", 1, 0, true, false,
       dense_model_sensed(1, {0, 2.0969522800000003e-05, -110042380000},
                          {-kInf, -8.5881345299999996, -kInf},
                          {5.6659181600000004, kInf, 2.28147148},
                          {{-597638704000, 0, 0},
                           {-6.4701060300000009e-08, -90.872269400000008, 0},
                           {0, 2.0415185899999999e-11, -317250.34899999999}},
                          "RGG", {32802894210413.926, -95163.032983710844, -743302.58065904246},
                          {9.4201243439100004, 0, 0})},
      {"row within its tolerance", 1, 1, true, false,
       dense_model_sensed(1, {316958.18099999998, 805059.70500000007}, {0, 0}, {kInf, kInf},
                          {{0, -0.00012044315100000001},
                           {0.020107622100000003, -2.5455880600000001e-09},
                           {476183.79700000002, 0},
                           {0, -9.7347733600000002},
                           {-466.31188700000001, 3.1201940800000002e-11}},
                          "RGEGE",
                          {-79.466235308910896, -526194.01699894306, 25.029616207884153,
                           -0.0060551952526864926, -0.024510719680752063},
                          {70244.868535300004, 0, 0, 0, 0})},
      {"reduced cost within its tolerance", 0, 1, false, false,
       dense_model_sensed(1, {0, 4.5981194900000002e-07, 145373763000},
                          {-0.21395033400000002, -kInf, -0.69288371900000012},
                          {0.22780560300000002, 0.00031819566600000001, 943.96210800000006},
                          {{-5.4823581199999999e-06, 75329.86540000001, 0},
                           {0, 0, -0.055088247100000001},
                           {0, 0, 0},
                           {-240521883000, -0.000677164858, -0.0086393274099999997}},
                          "LGEL", {94842.627712526126, -971043.21400000004, 0, 44.43656953975875})},
      {"no factor", 0, 0, false, false,
       dense_model_sensed(-1, {27561.8776, -81041.599499999997},
                          {-729708.34600000002, -8.2439433900000001}, {kInf, 0.64994767700000011},
                          {{7.8253674599999998e-06, 7197029340},
                           {0, -1.4928929100000003e-08},
                           {0, -9.1877051999999988e-11},
                           {-8.5297534100000006e-05, 0}},
                          "RERL",
                          {-36668.231835945699, 0, -0.095455627300000012, 62.243108090825245},
                          {36702.098505000002, 0, 0.095737339824000012, 0})},
      {"value beyond its bound", 0, 0, true, false,
       dense_model_sensed(-1, {-6.8687741099999997e-06, 0, -4.0039224000000003e-07},
                          {0, -kInf, -0.000212491064}, {kInf, 0.43189043199999999, kInf},
                          {{-2734848.9100000001, 0, 0},
                           {0, 6954557340, 0},
                           {-477233022000, 0, -1.3256420399999999e-07}},
                          "EEE", {-90.384983746436561, -65121973981.085686, -15772242.034655143})},
      {"wrong-signed dual", -1, 0, true, false,
       dense_model_sensed(
           1, {3374.0465600000002, -37175001.700000003, 786.53596600000003, -2.1824316499999996e-11},
           {0, 0, -4.4575733900000009e-05, 0}, {kInf, kInf, 14.603963200000001, kInf},
           {{1.9623355400000001e-09, -0.00026434953500000002, 2379.8900100000001,
             -3.2803401000000003e-10},
            {-6.7767877099999997e-06, -0.0362398632, 0, 0},
            {583.99035800000001, 82858814.299999997, -0.00084276284900000002, -83.303279099999997}},
           "GRL", {-52.100848088422005, -0.081481866998257768, 414049.08435799746},
           {0, 4.8456276852000002, 0})},
      {"wrong-signed column", -1, 0, true, false,
       dense_model_sensed(1, {-0.015625, -2048, -7.62939453125e-06, 0, 0}, {-kInf, 0, -kInf, -0.5, -2},
                          {0.125, kInf, 1, kInf, kInf},
                          {{0.000244140625, 0, 0, 0, -8192},
                           {-262144, -256, 1, 6.103515625e-05, 0},
                           {0, -262144, 0, 0, 0}},
                          "LRE", {14336.007839202881, -30719.092803955078, -2097152},
                          {0, 512.03125, 0})},
      {"row missed under a moved dual", 0, 0, false, false,
       dense_model_sensed(
           1, {0, -0.000253187676, 2.0507978300000002e-05, 0.00084319966599999993, 2026.1554799999999},
           {-0.084730428300000007, -0.5057563650000001, -366.46151599999996, -3075.8628400000002,
            -0.0057242826100000008},
           {971757.30200000003, kInf, 0.036593133600000001, kInf, 23.675112800000001},
           {{5.8846171199999998e-06, 4053.1547700000001, 712191067, -9.3579133399999986e-06, 0},
            {-618408335, -0.00065376796200000004, 0, -1.7145039100000001e-10, 0},
            {-4.6619830699999994e-06, 0, -3.8988413900000005e-10, 0, 62.893642300000003},
            {0, 79792540400, -59575972600, 0, 0},
            {-1.49216349e-07, 0, -6.90756664e-05, 0, -260057.36600000001}},
           "RGEEE", {135384073.04754877, -21.961465857387033, 0, 2665242287114797.5, 0},
           {0.0038726894229000005, 0, 0, 0, 0})},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ZLVsetintparam(env(), ZLV_PARAM_SCALING, c.scaling);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, c.presolve);
    load_model(c.model);
    ASSERT_EQ(solve(c.primal), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    std::vector<int> cstat(c.model.n()), rstat(c.model.m());
    ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), rstat.data()), 0);
    EXPECT_EQ(range_exact::improves_without_end(c.model, cstat, rstat), c.without_end);
    check_moves(env(), lp, c.model, c.primal ? ZLVprimopt : ZLVdualopt, c.name);
  }
}

// Bases whose ranges need more than one plain solve of the factor, each
// solved by both simplex methods under every scaling: every range is the
// exact range of the final basis.
//  - "cancelling slack": row 2's terms of 1.8e13 cancel to a basic slack of
//    1.96e4; solved once, its value took the last bits of x1 = 89.38 times
//    2e11 and missed by 5.8e-3, and the upper bound of x3 got the lower end
//    -1.03e-6 where it is 5.8e-8.
//  - "threshold pivot": the factor's solve of B^-1 e_1 gives the entry of
//    x0, 1.92e-20, 1.3e-4 off (row 0 of terms 1.3e-8 misses by 8e-13); it
//    ends the lower end of row 1's right-hand side, -1.85691e15 where the
//    basis gives -1.85666e15.
//  - "pivot beside a basic bound": an entry of 2.29e-5 of B^-1 e_3 7.9e-8
//    off (row 2 of terms 3.4e6 misses by 0.13) ended row 3's right-hand
//    side 2.8e-8 off; the upper bound of the basic x3 ranged from the
//    simplex's value of x3, 1.3e-8 off the basis's.
//  - "lost neighbour": the solve of B^-1 e_3 gives x0 an exact 0 where the
//    basis gives 3.8e-16, and x0's 1.8e9 in row 2 leaves the slack of row 2
//    5.5e-5 off while every row of the slack's column holds; row 3's upper
//    end was 7351671.7 where it is 7351260.2.
TEST_F(RangingTest, FixedBasesGetTheExactRanges) {
  const struct {
    const char *name;
    DenseLp model;
  } cases[] = {
      {"cancelling slack",
       dense_model_sensed(
           -1, {0, 0, -59996102300, 883508.50300000003}, {0, -kInf, 0, -0.081293954300000013},
           {kInf, 89.382792199999997, kInf, 3.6381407600000002},
           {{558596745000, 0, 0, 0},
            {0, -860666576999.99988, 56.631272899999999, 23500.279000000002},
            {8.0097631300000004e-08, -199981513000, 0, 74.640818400000001},
            {0, 0, -3007787910, -1834410.74}},
           "GRLL",
           {331992379.17326707, -76928440425661.469, -17874826698495.188, -2102645217.0667925},
           {0, 71.098965553150009, 0, 0})},
      {"threshold pivot",
       dense_model_sensed(1, {0.55669171000000006, 0, 57788208200, -874563262},
                          {0, 0, -kInf, -0.0052246129600000005},
                          {kInf, kInf, 4.3510022800000008e-05, 5.6050967199999997},
                          {{328918176000, 871.35642999999993, -4.6801044799999996e-06,
                            -3.4983040700000001},
                           {-62699152.899999999, 553.371803, 741.34565699999996, 0},
                           {0, -22.994691899999999, 0, 0}},
                          "GRE", {11825983.020232748, -477617958.85628897, -2769.2596674574575},
                          {0, 465.02092930999993, 0})},
      {"pivot beside a basic bound",
       dense_model_sensed(
           1, {67059.6825, 0, 4.37287975e-10, 4.7863765499999995e-06},
           {0, -8676.06653, -kInf, -0.00459511242},
           {kInf, 0.00272843928, 0.00933465147, 0.00036162634000000003},
           {{-0.206477602, -4.73391233e-05, -3.24222941e-08, 0},
            {0, 0, 0, 8.12567526e-08},
            {376746.099, -4.22615678e-06, 8.9479069e-09, -73762467300},
            {-0.223336596, -420.21314900000004, 0, 5.995358460000001e-05},
            {-815.5735930000001, -627928.268, 0.0680825409, 1.26895929e-10}},
           "RRRRE",
           {-1630.8843783748398, -0.92191917, 1292004817.4034042, -765.9057419480527,
            -2796910.2099879766},
           {1498.336825, 29478.86451917, 0.066194406699, 0.9192025174710001, 0})},
      {"lost neighbour",
       dense_model_sensed(
           1, {16833223.400000002, 15.3555858, -663523.291, -1.21379499e-06},
           {-7.20551541, 0, -kInf, 0}, {kInf, kInf, 0.8634391360000001, kInf},
           {{-958841098.0000001, 0.0239899369, 1.50511124, 0},
            {-91012365500, 0, -3.0944450900000002, 0.0195052058},
            {1847988630.0000002, 0.0714938459, 0, 7.33273662e-06},
            {-0.252694044, 0, 0, 0.000577054518},
            {0, 0, -56151.7106, 7.863913359999999e-06}},
           "RGLER",
           {-291518775090714.8, -2.767070932193134e+16, 561848446967346.3, -76826.98501122446,
            219701.35200870884},
           {48648.720710418, 0, 0, 0, 944871.8074000002})},
  };
  for (const auto &c : cases) {
    int compared = 0;
    for (int scaling : {-1, 0, 1}) {
      for (bool primal : {true, false}) {
        const std::string what = std::string(c.name) + " scaling " + std::to_string(scaling) +
                                 (primal ? " primal" : " dual");
        ZLVsetintparam(env(), ZLV_PARAM_SCALING, scaling);
        load_model(c.model);
        ASSERT_EQ(solve(primal), 0) << what;
        ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL) << what;
        compared += compare_with_exact(env(), lp, c.model, what);
      }
    }
    EXPECT_GT(compared, 0) << c.name;
  }
}
// Power-of-two data whose simplex ends with reduced costs carrying its
// updates' rounding (64.0062919 where the basis gives 64.0062922): the cost
// range of every nonbasic column, which its reduced cost alone makes, is
// the exact range of the final basis under every method and scaling.
TEST_F(RangingTest, NonbasicCostRangesComeFromTheDualsOfTheBasis) {
  const DenseLp model = dense_model_sensed(
      1, {0, 1024, -0.0009765625, 0, 0}, {-kInf, -0.0078125, -0.0078125, -kInf, 0},
      {0.03125, 0.00390625, 0.00390625, 1024, kInf},
      {{0.0078125, 0, 0, -0.25, 0.0625},
       {0, 16384, 524288, 3.814697265625e-06, 1048576},
       {0, -3.0517578125e-05, -64, 3.0517578125e-05, -0.0001220703125},
       {-0.00048828125, 524288, 0.25, -1.9073486328125e-06, -9.5367431640625e-07}},
      "GREG", {-251.999755859375, 134217727.75390625, 0.015624940395355225, -0.0030364952981472015},
      {0, 1.25, 0, 0});
  int compared = 0;
  for (int scaling : {-1, 0, 1}) {
    for (bool primal : {true, false}) {
      SCOPED_TRACE(testing::Message() << "scaling " << scaling << (primal ? " primal" : " dual"));
      ZLVsetintparam(env(), ZLV_PARAM_SCALING, scaling);
      load_model(model);
      ASSERT_EQ(solve(primal), 0);
      ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
      std::vector<int> cstat(model.n()), rstat(model.m());
      ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), rstat.data()), 0);
      range_exact::Ranges exact, plain;
      ASSERT_TRUE(range_exact::ranges<mpq_class>(model, cstat, rstat, &exact));
      ASSERT_TRUE(range_exact::ranges<double>(model, cstat, rstat, &plain));
      const AllRanges got = all_ranges(env(), lp);
      for (int j = 0; j < model.n(); ++j) {
        if (cstat[j] == kBasic) continue;
        ++compared;
        EXPECT_TRUE(range_exact::end_agrees(got.obj_lo[j], exact.obj_lo[j], plain.obj_lo[j],
                                            model.obj[j]))
            << j << ": " << got.obj_lo[j] << " exact " << exact.obj_lo[j];
        EXPECT_TRUE(range_exact::end_agrees(got.obj_up[j], exact.obj_up[j], plain.obj_up[j],
                                            model.obj[j]))
            << j << ": " << got.obj_up[j] << " exact " << exact.obj_up[j];
      }
    }
  }
  EXPECT_GT(compared, 0);
}
#else
TEST_F(RangingTest, RangesAreTheExactRangesOfTheFinalBasis) {
  GTEST_SKIP() << "GMP (gmpxx) is absent: no exact ranges";
}
#endif

// LPs built around a chosen optimal pair (known_optimum.h), of the classes
// whose entries span 1e-6..1e6 or are scaled by up to 1e4 a row and a
// column: every cost and right-hand side moved 0.999 of the way to each
// finite end of its range, and far along an infinite one, keeps the old
// basis optimal with the objective its point and duals predict.
TEST_F(RangingTest, MovesWithinTheRangesOfKnownOptimumLpsKeepTheirObjective) {
  namespace ko = known_optimum;
  constexpr unsigned kSeed = 20261216u;
  const int models_per_class = env_int("ZOLVA_RANGE_KNOWN_MODELS", 12);
  const ko::Coefficients classes[] = {ko::Coefficients::kInteger, ko::Coefficients::kScaled,
                                      ko::Coefficients::kWide, ko::Coefficients::kScaledExact,
                                      ko::Coefficients::kWideExact};
  int solved = 0;
  for (const ko::Coefficients c : classes) {
    for (int k = 0; k < models_per_class; ++k) {
      const ko::Model model = ko::draw_model(kSeed, c, false, k);
      if (model.verdict != ko::Verdict::kOptimal) continue;
      SCOPED_TRACE(testing::Message() << ko::coefficients_name(c) << " model " << k);
      load_model(ko::dense(model));
      ASSERT_EQ(solve(false), 0);
      if (ZLVgetstat(env(), lp) != ZLV_STAT_OPTIMAL) continue;
      ++solved;
      range_moves::RangeMoves r(env(), lp, {}, ZLVprimopt);
      std::vector<range_moves::Broken> broken;
      for (int j = 0; j < p.n(); ++j) r.cost(j, &broken);
      for (int i = 0; i < p.m(); ++i) r.rhs(i, &broken);
      for (const range_moves::Broken &b : broken) ADD_FAILURE() << b;
    }
  }
  EXPECT_GT(solved, models_per_class * 2);
}

// Final bases that keep a reduced cost of the wrong sign by far less than
// any tolerance: its column would improve the objective, and only a
// blocker near its limit stops it.
//  - "freed by a step": row 2's slack at +1.47e-14 in a minimization,
//    stopped by x1, 5.4e-13 from its upper bound 16.  Moving the lower bound
//    of x5 down moves x1 away from that bound, and the slack then grows by
//    up to 1.2e19 (x2 has no upper bound), worth 175440: the bound's range
//    reached -8064.09, and 0.999 of the way there the optimum fell 27% below
//    the basis's prediction.
//  - "freed by the blocker's bound": row 1's dual at -3.7e-9 (a 'G' row of
//    a minimization, dual simplex, unscaled), stopped by the basic x1 alone,
//    9.8e-4 below its upper bound.  Raising that bound frees the slack: the
//    bound's range was [x1, 1e20], and at 1e6 the optimum was -61.09 where
//    the basis predicts -1.2e-7.
//  - "stopped by its own bound": x2 at its lower bound -0.0062 with a
//    reduced cost of -4.0e-9 (a minimization, unscaled); nothing but its
//    upper bound 0.65 stops it.  Its upper bound ranged to 1e20 and its
//    lower one to -16664: moved there, x2 goes to the other bound and the
//    optimum is 6.6e-3 below the prediction, or the prediction 6.7e-5 above
//    it.
//  - "freed by a partner of zero cost": x2 at its upper bound with a reduced
//    cost of +1.2e-11 (a minimization, unscaled) and no lower bound; alone
//    it pushes x0 and so row 1's range column, which stop it at 0.058.  Row
//    2's slack, of dual 0, takes that push off x0 at no cost, and the two
//    then move until x1 reaches 0, at 2.1e10.  Row 3's right-hand side
//    moved down raises x1 and frees them further: its range reached
//    -7.1e10, where the optimum was 4% below the prediction.
// Every datum moved 0.999 of the way to each end of its range keeps the
// objective the final basis predicts, under every simplex method with
// presolve on and off.
TEST_F(RangingTest, WrongSignedReducedCostEndsTheRangesThatFreeItsColumn) {
  const struct {
    const char *name;
    int scaling;
    DenseLp model;
  } cases[] = {
      {"freed by a step", 0,
       dense_model_sensed(
           1, {1023.958984375, 165887.9453125, -0.10546875, -2304.671875, -5210112.75, -66059136},
           {-kInf, -kInf, 0, -64, -kInf, -0.0859375},
           {20, 16, kInf, -64, 31249921.6875, 1.9140625},
           {{0, -9216, 0.005859375, 0, 114688, 3670016},
            {0, -8192, 0, 0, 0, -1572864},
            {0, -3.0517578125e-05, -2359296, 0, 16, 4194304},
            {-0.005859375, 0, 0, -0.013671875, 0, 0},
            {0.046875, 0, 0, -262144, -0.00390625, 0},
            {-0.125, 0, 0, 49152, 16, 8192},
            {-1024, 0, 0, 0, 3145728, 0}},
           "LGLEELE",
           {-465900, -20480, -33823227392.437988, 0.7578125, 16777216.937606812, -3146434.9375,
            -106496})},
      {"freed by the blocker's bound", -1,
       dense_model_sensed(1, {0, -6.103515625e-05, 64}, {0, -0.125, -kInf},
                          {kInf, 0.0009765625, 0.03125},
                          {{0.015625, 0, -64},
                           {9.5367431640625e-07, 16384, 4096},
                           {512, 0.25, 256},
                           {-65536, -3.814697265625e-06, 0}},
                          "EGGL", {0.000244140625, -0.12499998509883881, -248, -1023.5})},
      {"stopped by its own bound", -1,
       dense_model_sensed(1,
                          {-1.8149917999999998e-11, 9.2991322500000003e-05,
                           -4.0277403600000004e-09},
                          {-kInf, -kInf, -0.0061899045600000008},
                          {0.0016771760200000002, 0.00089930327800000003, 0.64914105},
                          {{-71474016.700000003, -0.164470012, 0},
                           {0, 2.9411805000000006e-05, 0},
                           {0, 9.9155273099999987e-06, 49.813896399999997},
                           {-685566621, 0, 0}},
                          "LLGG",
                          {6148775730369.5605, 3.1294873120239179, -830917.41300063313,
                           58978011805542.688})},
      {"freed by a partner of zero cost", -1,
       dense_model_sensed(1, {0, 66.532350899999997, 0, 242.72055300000002},
                          {-88.876178400000015, 0, -kInf, -73.80037320000001},
                          {0.00066196474199999998, kInf, 0.46819923200000002, kInf},
                          {{0, -7.0638009300000002e-10, 0, 49627922200},
                           {-48217874.700000003, 87.698443800000007, 0, 2.1060478800000003e-09},
                           {-44187721, -6.8731566700000002, -0.73234500800000002, 0},
                           {0, -69052267.399999991, 1.2351414900000001e-05, 0}},
                          "GRGL",
                          {324161573464493.5, 0.32859047929789309, -0.32550763690203849,
                           -258303.79783467841},
                          {0, 98521.234692697588, 0, 0})},
  };
  for (const auto &c : cases) {
    for (int presolve : {0, 1}) {
      for (bool primal : {true, false}) {
        SCOPED_TRACE(testing::Message() << c.name << " presolve " << presolve
                                        << (primal ? " primal" : " dual"));
        ZLVsetintparam(env(), ZLV_PARAM_SCALING, c.scaling);
        ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve);
        load_model(c.model);
        ASSERT_EQ(solve(primal), 0);
        ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
        range_moves::RangeMoves r(env(), lp, {}, primal ? ZLVprimopt : ZLVdualopt);
        std::vector<range_moves::Broken> broken;
        for (int j = 0; j < p.n(); ++j) r.bounds(j, &broken);
        for (int i = 0; i < p.m(); ++i) r.rhs(i, &broken);
        for (const range_moves::Broken &b : broken) ADD_FAILURE() << b;
      }
    }
  }
}

#if ZOLVA_HAVE_GMP
// A wrong-signed reduced cost of -2.8e-17 (x1 at its upper bound in a
// maximization, unscaled, primal simplex) ends the ranges that free its
// column where the gain reaches its share, so its size sets those ends:
// taken from the simplex's duals it was 5.7e-9 off, and so were they
// (x2's lower bound at -2.8163e7).  Every range is the exact range of the
// final basis.
TEST_F(RangingTest, WrongSignedReducedCostIsSizedFromTheBasis) {
  const DenseLp model = dense_model_sensed(
      -1, {14951.122800000001, 0, 0, -3.4351294299999999, 0},
      {0, -8.3749826699999996, -4.44439443, -69.465320399999996, 0},
      {kInf, 3.1280029900000003e-05, kInf, kInf, kInf},
      {{-8318843930, -1.5725882099999998e-11, 1.28005046e-10, 0, 0},
       {-45017.087299999999, 5.88536527e-06, -8422.9607200000009, -5.0627831800000008e-05,
        -0.86986048400000004}},
      "RR", {-633836088323451.25, -3436665772.2453413}, {386.92256161, 2.0577583110000002});
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, -1);
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  load_model(model);
  ASSERT_EQ(solve(true), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  EXPECT_GT(compare_with_exact(env(), lp, model, "unscaled primal"), 0);
}
#endif

// An end of 1e17 or more is unbounded, as a bound of that size is: the
// basic x1 = 0.3 - 1e-18 x0 reaches 0 when the lower bound of x0 rises to
// 3e17, a bound the library takes for infinite.  That end was reported as
// 3e17 (judged on its change against 1e19), where the right-hand side and
// cost ranges judged their ends.
TEST_F(RangingTest, EndsFromTheInfiniteThresholdOnAreUnbounded) {
  load_model(dense_model({{1e-18, 1.0}}, "E", {0.3}, {1.0, 0.0}, {0.0, 0.0}, {kInf, kInf}));
  ASSERT_EQ(solve(false), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  const AllRanges r = all_ranges(env(), lp);
  EXPECT_EQ(r.lb_lo[0], -kInf);
  EXPECT_EQ(r.lb_up[0], kInf);
}

int range_models_to_run() {
  const char *v = std::getenv("ZOLVA_RANGE_MODELS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 150;
}

// A random LP over columns free, bounded on one side or on both, with
// rows of every sense made to hold at an anchor point (so that most are
// feasible) and half-integral data.  Some columns repeat an earlier one's
// entries and cost, as x2 and x4 of free_partner do: an optimal basis
// then holds one of the pair, and a free partner stays nonbasic.
DenseLp random_lp_with_free_columns(std::mt19937 &rng) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto half = [&pick](int lo, int hi) { return 0.5 * pick(2 * lo, 2 * hi); };
  DenseLp p;
  const int n = pick(2, 6), m = pick(1, 4);
  p.objsen = pick(0, 1) ? 1 : -1;
  std::vector<double> anchor(n);
  for (int j = 0; j < n; ++j) {
    const int kind = pick(0, 3);  // free, lower only, upper only, both
    const double lo = pick(-3, 1), up = lo + pick(1, 4);
    p.lb.push_back(kind == 0 || kind == 2 ? -kInf : lo);
    p.ub.push_back(kind == 0 || kind == 1 ? kInf : up);
    p.obj.push_back(half(-5, 5));
    anchor[j] = kind == 0 ? half(-2, 2) : lo + half(0, 1);
  }
  std::vector<int> copy_of(n, -1);
  for (int j = 1; j < n; ++j)
    if (pick(0, 9) < 3) {
      copy_of[j] = pick(0, j - 1);
      while (copy_of[copy_of[j]] >= 0) copy_of[j] = copy_of[copy_of[j]];
      p.obj[j] = p.obj[copy_of[j]];
    }
  for (int i = 0; i < m; ++i) {
    std::vector<double> a(n);
    double activity = 0.0;
    for (int j = 0; j < n; ++j) {
      a[j] = copy_of[j] >= 0 ? a[copy_of[j]] : pick(0, 9) < 3 ? 0.0 : half(-5, 5);
      activity += a[j] * anchor[j];
    }
    const char sense = "LGER"[pick(0, 3)];
    p.rows.push_back(a);
    p.sense += sense;
    p.rhs.push_back(activity + (sense == 'L' ? half(0, 2) : sense == 'G' ? -half(0, 2) : 0.0) -
                    (sense == 'R' ? half(0, 1) : 0.0));
    p.rngval.push_back(sense == 'R' ? half(1, 3) : 0.0);
  }
  return p;
}

// Random LPs with free columns solved by the dual simplex: each range holds
// just inside its ends and breaks just outside them.
TEST_F(RangingTest, RandomLpsWithFreeColumnsHoldTheirRanges) {
  std::mt19937 rng(20261213u);
  const int models = range_models_to_run();
  int optimal = 0, free_nonbasic = 0;
  for (int k = 0; k < models; ++k) {
    SCOPED_TRACE(testing::Message() << "model " << k);
    load_model(random_lp_with_free_columns(rng));
    ASSERT_EQ(solve(false), 0);
    if (ZLVgetstat(env(), lp) != ZLV_STAT_OPTIMAL) continue;
    ++optimal;
    std::vector<int> cstat(p.n());
    ASSERT_EQ(ZLVgetbase(env(), lp, cstat.data(), nullptr), 0);
    for (int j = 0; j < p.n(); ++j) free_nonbasic += cstat[j] == 3;
    check_ranges_by_meaning(env(), lp, all_ranges(env(), lp));
    if (HasFailure()) return;
  }
  EXPECT_GT(optimal, models / 3);
  EXPECT_GT(free_nonbasic, models / 20) << "of " << optimal << " optimal";
  EXPECT_EQ(errors.text, "");
}

// LPs of entries of 1e-11 to 1e-8 beside ordinary ones, whose optimal
// solutions meet their rows to within the feasibility tolerance but not to
// the rounding of such terms:
//  - "basic sides": the ranged row c3 is basic with its activity 1.8e-9
//    above its upper side -1.88e-9, unscaled; that side once got the range
//    [-1.1e-10, 1e20] and the lower side of c2 the range [5.06e-9, 4.78e-9];
//  - "held sides": rows held at a side while a basic value sits beyond its
//    limit by the tolerance, so that the step toward it has the wrong sign:
//    the upper side of c1 got [2.1e-8, 2.1e-8] beside its value 3.6e-8;
//  - "reduced cost": x1 is nonbasic with a reduced cost of the wrong sign
//    by 1e-9, and its cost -1 got the range [-1e20, -1.000000001];
//  - "narrow ranges": the ranged rows c2 and c3 span 3.4e-11 and 3.5e-11,
//    which the simplex takes for equalities (its range columns for fixed):
//    they sit at the side their duals ask for, and x2's cost 2 may fall only
//    to 0, where c2 turns to its other side (once [-1e20, 1e20]).
// Every range holds the datum's own value.
TEST_F(RangingTest, RangesOfTinyEntriesHoldTheirOwnValue) {
  struct Case {
    const char *what;
    int scaling;
    DenseLp model;
  };
  const Case cases[] = {
      {"basic sides", -1,
       dense_model_sensed(
           -1, {2.0, -1.0, 4.0}, {-2.0, -kInf, -1.0}, {kInf, 4.0, 1.0},
           {{-2.3909218171001e-10, 6.660355378591105e-9, 7.073604146177271e-11},
            {-5.535573113866843e-10, 1.1592518218635506e-9, -1.3183263238326603e-11},
            {3.4308900333483012e-9, 0.0, 8.356086979083343e-10},
            {1.8863574919094236e-11, -7.968389586150661e-9, 1.8149324871860467e-11}},
           "RERL", {1.9215100410735037e-8, 4.77650148061976e-9, -5.404287934340551e-9,
                    -2.3170121213026448e-8},
           {1.4946399172998894e-8, 0.0, 3.523089070311308e-9, 0.0})},
      {"held sides", -1,
       dense_model_sensed(
           -1, {2.0, -1.0}, {-kInf, -kInf}, {kInf, kInf},
           {{5.37453884686852e-9, 6.499898303600433e-9},
            {-2.5257515604953098e-9, 9.999497638374605e-9},
            {0.0, 2.600155306378254e-9},
            {-2.039647639680291e-11, -5.6645548873831494e-11}},
           "RGLE", {7.733490955582873e-9, 1.2258992344541512e-8, 5.8052556385384474e-9,
                    -1.336875741444659e-10},
           {2.8209832434904797e-8, 0.0, 0.0, 0.0})},
      {"reduced cost", 0,
       dense_model_sensed(
           -1, {-1.0, -4.0, 2.0, 3.0, -2.0}, {-2.0, 0.0, -kInf, -3.0, -kInf},
           {kInf, kInf, -1.0, 1.0, kInf},
           {{3.0, 3.834612446935948e-11, 1.0, -2.238216304728463e-9, 0.0},
            {3.0, -9.84176701991785e-10, 0.0, -9.0, -9.604880214230186e-10},
            {1.0375135051636625e-11, -3.652004584093473e-10, -3.0, 9.217073680401288e-9, 6.0},
            {-1.0, 8.0, -8.0, -5.0, -1.5723231254806964e-11}},
           "GEEL", {-7.34419214942793, 20.20988901313037, 11.756572761585765, 49.40192456242091})},
      {"narrow ranges", 0,
       dense_model_sensed(
           1, {2.0, 2.0}, {-kInf, -kInf}, {kInf, kInf},
           {{2.5147157377009622e-11, 0.0},
            {0.0, -4.522332217300375e-11},
            {0.0, -2.2938479120813116e-11}},
           "ERR", {-5.0294314754019244e-11, -1.0142609957711874e-11, -8.586102861966498e-12},
           {0.0, 3.4153846841615906e-11, 3.5128131823828004e-11})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVsetintparam(env(), ZLV_PARAM_SCALING, c.scaling);
    load_model(c.model);
    ASSERT_EQ(solve(false), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    const AllRanges r = all_ranges(env(), lp);
    const int m = p.m(), n = p.n();
    auto holds = [](const std::string &what, double v, double lo, double up) {
      EXPECT_TRUE(lo <= v && v <= up) << what << ": [" << lo << ", " << up << "] of " << v;
    };
    for (int i = 0; i < m; ++i) {
      const std::string row = "row " + std::to_string(i);
      holds(row + " rhs", p.rhs[i], r.rhs_lo[i], r.rhs_up[i]);
      const double rng = p.sense[i] == 'R' ? p.rngval[i] : 0.0;
      if (p.sense[i] != 'L') holds(row + " lower side", p.rhs[i], r.ls_lo[i], r.ls_up[i]);
      if (p.sense[i] != 'G') holds(row + " upper side", p.rhs[i] + rng, r.us_lo[i], r.us_up[i]);
    }
    for (int j = 0; j < n; ++j) {
      const std::string col = "column " + std::to_string(j);
      holds(col + " cost", p.obj[j], r.obj_lo[j], r.obj_up[j]);
      if (p.lb[j] > -kInf) holds(col + " lower bound", p.lb[j], r.lb_lo[j], r.lb_up[j]);
      if (p.ub[j] < kInf) holds(col + " upper bound", p.ub[j], r.ub_lo[j], r.ub_up[j]);
    }
    if (std::string(c.what) == "narrow ranges") {
      EXPECT_NEAR(r.obj_lo[1], 0.0, 1e-9);
      EXPECT_EQ(r.obj_up[1], kRangeInf);
    }
  }
  EXPECT_EQ(errors.text, "");
}

// The lift of a vector puts its largest entry at 2^kRangeLiftExponent; a
// vector of no finite largest entry is left as it is (an infinite entry
// made the lift 0, through an int of no defined value).
TEST(RangingLiftTest, LiftsTheLargestEntryAndLeavesTheRest) {
  EXPECT_EQ(ranging_lift(1.0), std::ldexp(1.0, kRangeLiftExponent));
  EXPECT_EQ(ranging_lift(0.75), std::ldexp(1.0, kRangeLiftExponent + 1));
  for (const double largest : {0.0, HUGE_VAL, std::nan("")}) {
    SCOPED_TRACE(largest);
    EXPECT_EQ(ranging_lift(largest), 1.0);
  }
}

TEST_F(RangingTest, Errors) {
  load_model(mixed_lp(8.0));
  std::vector<double> a(8), b(8), c(8), d(8);
  ZLVlp none = nullptr;
  const auto rhs = [&](ZLVenv e, ZLVlp l, int begin, int end) {
    return ZLVrhssa(e, l, begin, end, a.data(), b.data());
  };
  const std::vector<ApiCall> unsolved = {
      {"no env", 0, [&] { return rhs(nullptr, lp, 0, 0); }, ZLV_ERR_NO_ENVIRONMENT},
      {"no problem", 0, [&] { return rhs(env(), none, 0, 0); }, ZLV_ERR_NO_PROBLEM},
      {"no solution", 0, [&] { return rhs(env(), lp, 0, 0); }, ZLV_ERR_NO_SOLUTION},
      {"objsa no solution", 0, [&] { return ZLVobjsa(env(), lp, 0, 0, a.data(), b.data()); },
       ZLV_ERR_NO_SOLUTION},
  };
  for (const ApiCall &call : unsolved) EXPECT_EQ(call.call(), call.expected) << call.what;
  ASSERT_EQ(solve(false), 0);
  const std::vector<ApiCall> solved = {
      {"rhssa lower missing", 0, [&] { return ZLVrhssa(env(), lp, 0, 0, nullptr, b.data()); },
       ZLV_ERR_NULL_POINTER},
      {"boundsa no pair", 0,
       [&] { return ZLVboundsa(env(), lp, 0, 0, a.data(), nullptr, nullptr, d.data()); },
       ZLV_ERR_NULL_POINTER},
      {"Erangesa one missing", 0,
       [&] { return ZLVErangesa(env(), lp, 0, 0, a.data(), b.data(), c.data(), nullptr); },
       ZLV_ERR_NULL_POINTER},
      {"begin > end", 0, [&] { return rhs(env(), lp, 2, 1); }, ZLV_ERR_INDEX_RANGE},
      {"begin < 0", 0, [&] { return rhs(env(), lp, -1, 1); }, ZLV_ERR_INDEX_RANGE},
      {"end = rows", 0, [&] { return rhs(env(), lp, 0, 4); }, ZLV_ERR_INDEX_RANGE},
      {"boundsa end = cols", 0,
       [&] { return ZLVboundsa(env(), lp, 0, 5, a.data(), b.data(), c.data(), d.data()); },
       ZLV_ERR_INDEX_RANGE},
      {"Erangesa begin > end", 0,
       [&] { return ZLVErangesa(env(), lp, 1, 0, a.data(), b.data(), c.data(), d.data()); },
       ZLV_ERR_INDEX_RANGE},
      {"objsa end = cols", 0, [&] { return ZLVobjsa(env(), lp, 0, 5, a.data(), b.data()); },
       ZLV_ERR_INDEX_RANGE},
  };
  for (const ApiCall &call : solved) EXPECT_EQ(call.call(), call.expected) << call.what;
  // The range errors print the code's text and nothing of their own.
  errors.text.clear();
  EXPECT_EQ(rhs(env(), lp, 2, 1), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(occurrences(errors.text, "1200"), 1) << errors.text;
  EXPECT_EQ(occurrences(errors.text, "\n"), 1) << errors.text;
  // ZLVobjsa's checks before the range test stay silent.
  errors.text.clear();
  EXPECT_EQ(ZLVobjsa(env(), lp, 0, 0, nullptr, b.data()), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVobjsa(env(), none, 0, 0, a.data(), b.data()), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(errors.text, "");
  EXPECT_EQ(ZLVobjsa(env(), lp, 1, 0, a.data(), b.data()), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(occurrences(errors.text, "1200"), 1) << errors.text;
}

}  // namespace
