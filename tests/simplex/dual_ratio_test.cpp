// Dual ratio tests on hand-made pivot rows: which entries are candidates,
// the long-step walk of phase 1, the bound-flipping walk of phase 2 with its
// good and fallback choices, shifting, and the pivot acceptance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/ratio.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

constexpr int kCols = 5;      // structural columns 0..4
constexpr int kRng = 6;       // column 5 is a range column
constexpr int kAll = 10;      // columns 6..9 are slacks
constexpr double kTol = 1e-7;
constexpr double kInf = 1e20;

// A problem reduced to what the ratio tests read, a workspace and a pivot
// row.  Columns default to boxed [0, 1] at their lower bound, feasible in
// phase 1, with reduced cost 0.
struct DualRatioTest : ::testing::Test {
  ProblemData data{};
  Solution sol{};
  SimplexState splx{};
  DualSimplexState dual{};
  Problem lp{};
  std::vector<double> lb = std::vector<double>(kAll, 0.0);
  std::vector<double> ub = std::vector<double>(kAll, 1.0);
  std::vector<double> dj = std::vector<double>(kAll, 0.0);
  std::vector<int> cstat = std::vector<int>(kAll, COL_AT_LOWER);
  std::vector<int> matcnt = std::vector<int>(kCols, 1);
  std::vector<int> above = std::vector<int>(kAll, 1);
  std::vector<int> below = std::vector<int>(kAll, 0);
  std::vector<double> cost = std::vector<double>(kAll, 0.0);
  std::vector<double> signed_cost = std::vector<double>(kAll, 0.0);
  RatioTestWork *w = nullptr;
  PartitionedVector row;

  void SetUp() override {
    data.ncols = kCols;
    data.ncols_rng = kRng;
    data.ncols_slk = kAll;
    data.objsen = 1;
    data.lb = lb.data();
    data.ub = ub.data();
    data.matcnt = matcnt.data();
    sol.dj = dj.data();
    sol.cstat = cstat.data();
    dual.above_mark = above.data();
    dual.below_mark = below.data();
    dual.cost = cost.data();
    dual.signed_cost = signed_cost.data();
    dual.phase1_tol = kTol;
    dual.phase1_entry_tol = kTol;
    dual.opt_tol = kTol;
    dual.perturb.shift_limit = kSplxNone;
    lp.data = &data;
    lp.solution = &sol;
    lp.splx = &splx;
    lp.dual = &dual;
    int status = -1;
    w = ratio_work_alloc(nullptr, kAll, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(ratio_work_set_parts(w, 1, nullptr), 0);
    w->candidate_limit = kCols;
    w->col_count = matcnt.data();
    w->harris_tol = kTol;
    w->pivot_tol = kSplxPivotTol;
    pvec_init(&row);
    ASSERT_EQ(pvec_create(&row, kAll), 0);
  }
  void TearDown() override {
    ratio_work_free(&w);
    pvec_free(&row);
  }

  // Candidate j with pivot-row entry a and break point ratio (direction 'I').
  void cand(int j, double a, double ratio) {
    dj[j] = ratio * a;
    vec_set(&row.whole, j, a);
  }
  void entry(int j, double a) { vec_set(&row.whole, j, a); }
  // Cuts the pivot row and / or the workspace into parts (starts given).
  void split_row(const std::vector<int> &starts) {
    std::vector<std::pair<int, double>> kept;
    for (int k = 0; k < row.whole.count; ++k) {
      const int j = row.whole.index[k];
      kept.emplace_back(j, row.whole.values[j]);
    }
    ASSERT_EQ(pvec_partition(&row, static_cast<int>(starts.size()), starts.data(), nullptr), 0);
    for (auto [j, a] : kept) {
      int h = 0;
      while (h + 1 < static_cast<int>(starts.size()) && j >= starts[h + 1]) ++h;
      WorkVector *p = pvec_part(&row, h);
      p->index[p->count++] = j;
      row.whole.values[j] = a;
      row.whole.count++;
    }
  }
  void split_work(const std::vector<int> &starts) {
    ASSERT_EQ(ratio_work_set_parts(w, static_cast<int>(starts.size()), starts.data()), 0);
  }
  // A fresh pivot row, and the cut of the layouts of the partitioned
  // tests: 0 row and workspace in the same two parts, 1 a one-part row with
  // a two-part workspace, 2 a two-part row feeding a one-part workspace.
  void fresh_row() {
    pvec_free(&row);
    pvec_init(&row);
    ASSERT_EQ(pvec_create(&row, kAll), 0);
  }
  void cut_layout(int layout) {
    split_work(layout == 2 ? std::vector<int>{0} : std::vector<int>{0, 3});
    if (layout != 1) split_row({0, 3});
  }

  int phase1(double slope, double max_step = kSplxInfinity, char dir = 'I') {
    return dual_ratio_test_phase1(w, &lp, dir, slope, max_step, nullptr, &row);
  }
  int phase2(double slope, double max_step = kSplxInfinity, char dir = 'I') {
    return dual_ratio_test(w, &lp, dir, slope, max_step, nullptr, &row);
  }
  std::vector<int> flips() {
    std::vector<int> out(kAll);
    out.resize(ratio_work_flip_list(w, out.data()));
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<int> taken_columns() {
    std::vector<int> out(kAll);
    out.resize(ratio_work_taken_columns(w, out.data()));
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<int> candidates() {
    std::vector<int> out(w->cand_index, w->cand_index + w->count);
    std::sort(out.begin(), out.end());
    return out;
  }
  bool marks_clear() {
    return std::all_of(w->cand_state, w->cand_state + kAll, [](int s) { return s == 0; });
  }
};

using Cols = std::vector<int>;

// ---- Which entries are candidates ---------------------------------------------------

TEST_F(DualRatioTest, CandidateTableOfBothPhases) {
  // Entries: 0: +1, 1: -1, 2: -1 free, 3: +5e-14, 4: -1 marked infeasible
  // (phase 1), 6: +2 slack marked infeasible (phase 1).
  struct Case {
    bool phase1;
    char dir;
    bool free_count;
    Cols expect;
  };
  const Case cases[] = {
      {false, 'I', false, {0, 6}},
      {false, 'I', true, {0, 2, 6}},  // a free column also blocks from the other side
      {false, 'D', false, {1, 2, 4}},
      {false, 'D', true, {1, 2, 4}},
      {true, 'I', false, {0, 4}},     // feasible with s a > 0, infeasible with s a < 0
      {true, 'D', false, {1, 2, 6}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase1 << c.dir << c.free_count);
    pvec_clear(&row);
    std::fill(above.begin(), above.end(), 1);
    std::fill(below.begin(), below.end(), 0);
    cstat[2] = COL_FREE;
    above[4] = above[6] = 0;
    below[4] = below[6] = 1;
    for (auto [j, a] : std::vector<std::pair<int, double>>{
             {0, 1.0}, {1, -1.0}, {2, -1.0}, {3, 5e-14}, {4, -1.0}, {6, 2.0}}) {
      cand(j, a, 1.0);
    }
    splx.bound_count_b = c.free_count ? 1 : 0;
    if (c.phase1) phase1(1.0, kSplxInfinity, c.dir);
    else phase2(1.0, kSplxInfinity, c.dir);
    EXPECT_EQ(candidates(), c.expect);
    EXPECT_TRUE(marks_clear());
  }
}

TEST_F(DualRatioTest, NoCandidateGivesStepBound) {
  // Every entry within 1e-13 of zero: unbounded without a step bound, else
  // a step to the bound with no entering column.
  struct Case {
    bool phase1;
    double max_step;
    int status;
  };
  for (const Case &c : {Case{true, kSplxInfinity, 3}, Case{false, kSplxInfinity, 3},
                        Case{true, 4.0, 0}, Case{false, 4.0, 0}}) {
    pvec_clear(&row);
    cand(0, 1e-13, 1.0);
    cand(1, -5e-14, 1.0);
    const int status = c.phase1 ? phase1(0.5, c.max_step) : phase2(0.5, c.max_step);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(w->result, -1);
    EXPECT_EQ(w->step, c.max_step);
    EXPECT_DOUBLE_EQ(w->obj_change, c.max_step * 0.5);
  }
}

// ---- Phase 1: long-step walk --------------------------------------------------------

TEST_F(DualRatioTest, Phase1WalksWhileTheSlopeStaysPositive) {
  cand(0, 1.0, 1.0);
  cand(1, 1.0, 2.0);
  cand(2, 1.0, 3.0);
  cand(3, 1.0, 4.0);
  ASSERT_EQ(phase1(2.5), 0);
  // Slope 2.5 -> 1.5 -> 0.5 -> -0.5: the third break point enters.
  EXPECT_EQ(w->result, 2);
  EXPECT_DOUBLE_EQ(w->step, 3.0);
  EXPECT_NEAR(w->obj_change, 2.5 + 1.5 + 0.5, 1e-5);
  EXPECT_EQ(taken_columns(), (Cols{0, 1, 2}));
  EXPECT_TRUE(marks_clear());
}

TEST_F(DualRatioTest, Phase1CountsFreeColumnsTwice) {
  cand(0, 1.0, 1.0);
  cand(1, 1.0, 2.0);
  cand(2, 1.0, 3.0);
  cstat[0] = COL_FREE;
  splx.bound_count_b = 1;
  ASSERT_EQ(phase1(2.5), 0);
  // The free column lowers the slope by 2: 2.5 -> 0.5 -> -0.5.
  EXPECT_EQ(w->result, 1);
  EXPECT_NEAR(w->obj_change, 2.5 + 0.5, 1e-5);
}

TEST_F(DualRatioTest, Phase1EndsWithThePreviousChoiceAtTheStepBound) {
  cand(0, 1.0, 1.0);
  cand(1, 1.0, 2.0);
  cand(2, 1.0, 3.0);
  ASSERT_EQ(phase1(10.0, 2.5), 0);
  EXPECT_EQ(w->result, 1);
  EXPECT_NEAR(w->obj_change, 10.0 + 9.0, 1e-5);
  EXPECT_EQ(taken_columns(), (Cols{0, 1}));

  // Nothing within the step bound at all: no entering column.
  pvec_clear(&row);
  cand(0, 1.0, 3.0);
  ASSERT_EQ(phase1(2.0, 1.0), 0);
  EXPECT_EQ(w->result, -1);
  EXPECT_DOUBLE_EQ(w->step, 1.0);
  EXPECT_DOUBLE_EQ(w->obj_change, 2.0);
}

TEST_F(DualRatioTest, Phase1ShiftsASlightlyInfeasibleChoice) {
  // d = -5e-8 lies within the tolerance: the shift raises it by 10 tol and
  // the step becomes positive; with shifting off the small negative step
  // stands.
  for (bool shifting : {true, false}) {
    pvec_clear(&row);
    dual.perturb.shift_enabled = shifting;
    dual.perturb.shift_count = 0;
    cand(0, 1.0, -5e-8);
    cand(1, 1.0, 2.0);
    ASSERT_EQ(phase1(1.0), 0);
    EXPECT_EQ(w->result, 0);
    EXPECT_EQ(dual.perturb.shift_count, shifting ? 1 : 0);
    if (shifting) EXPECT_GT(w->step, 0.0);
    else EXPECT_DOUBLE_EQ(w->step, -5e-8);
  }
}

// ---- Phase 2: bound flipping ----------------------------------------------------------

TEST_F(DualRatioTest, Phase2FlipsUpToTheColumnThatEndsThePositiveSlope) {
  cand(0, 1.0, 1.0);
  cand(1, 1.0, 2.0);
  cand(2, 1.0, 3.0);
  cand(3, 1.0, 4.0);
  ASSERT_EQ(phase2(2.5), 0);
  EXPECT_EQ(w->result, 2);
  EXPECT_DOUBLE_EQ(w->step, 3.0);
  EXPECT_DOUBLE_EQ(w->obj_change, 2.5 + 1.5 + 0.5);
  EXPECT_EQ(flips(), (Cols{0, 1}));

  // The box width weighs the decrease: a wide first box ends the walk there.
  ub[0] = 3.0;
  ASSERT_EQ(phase2(2.5), 0);
  EXPECT_EQ(w->result, 0);
  EXPECT_EQ(flips(), Cols{});

  // A slope that stays positive to the end: the last column enters, all
  // others flip.
  ub[0] = 1.0;
  ASSERT_EQ(phase2(100.0), 0);
  EXPECT_EQ(w->result, 3);
  EXPECT_DOUBLE_EQ(w->step, 4.0);
  EXPECT_EQ(flips(), (Cols{0, 1, 2}));

  // Flip switch off: the plain Harris choice, nothing flips.
  w->flip_switch = 0;
  ASSERT_EQ(phase2(100.0), 0);
  EXPECT_EQ(w->result, 0);
  EXPECT_EQ(flips(), Cols{});
}

TEST_F(DualRatioTest, Phase2ColumnThatCannotFlipEnters) {
  // Column 1 cannot flip: infinite upper bound, infinite lower bound, or a
  // slack; it ends the walk after column 0 flipped.
  struct Case {
    int column;
    double lower, upper;
  };
  for (const Case &c : {Case{1, 0.0, kInf}, Case{1, -kInf, 1.0}, Case{7, 0.0, 1.0}}) {
    pvec_clear(&row);
    std::fill(lb.begin(), lb.end(), 0.0);
    std::fill(ub.begin(), ub.end(), 1.0);
    lb[c.column] = c.lower;
    ub[c.column] = c.upper;
    cand(0, 1.0, 1.0);
    cand(c.column, 1.0, 2.0);
    cand(2, 1.0, 3.0);
    ASSERT_EQ(phase2(10.0), 0);
    EXPECT_EQ(w->result, c.column);
    EXPECT_EQ(flips(), Cols{0});
    EXPECT_DOUBLE_EQ(w->obj_change, 10.0 + 9.0);
  }
}

TEST_F(DualRatioTest, Phase2PrimalSuperbasicsDisableFlipping) {
  int index = 0;
  double value = 0.0;
  sol.psb.length = 1;
  sol.psb.indices = &index;
  sol.psb.values = &value;
  cand(0, 1.0, 1.0);
  cand(1, 1.0, 2.0);
  ASSERT_EQ(phase2(100.0), 0);
  EXPECT_EQ(w->result, 0);
  EXPECT_EQ(flips(), Cols{});
  sol.psb.length = 0;
}

TEST_F(DualRatioTest, Phase2ScoresTheHarrisGroup) {
  // Columns 0 and 6 block within the Harris bound of each other.  The slack
  // outscores the dense structural column of larger magnitude unless the
  // raised Markowitz threshold scores every candidate like a slack.
  matcnt[0] = 60;
  for (double markowitz : {0.01, 0.5}) {
    pvec_clear(&row);
    splx.markowitz = markowitz;
    w->candidate_limit = kCols;
    cand(0, 4.0, 1.0);
    cand(6, 1.0, 1.0 + 1e-9);
    cand(2, 1.0, 5.0);
    ASSERT_EQ(phase2(5.0), 0);
    EXPECT_EQ(w->result, markowitz < 0.1 ? 6 : 0);
    // The slack ends flipping; the boxed member of the group flips unless
    // it enters.
    EXPECT_EQ(flips(), markowitz < 0.1 ? Cols{0} : Cols{});
  }
}

// The pass that ends the walk flips its other members only when the slope
// left pays for them: flipping a box wider than that would push the leaving
// variable past its bound, and the entering column would come in on the
// wrong side of its own bound.
TEST_F(DualRatioTest, Phase2FinalPassNeverOvershootsTheLeavingBound) {
  for (double width : {10.0, 0.25}) {
    SCOPED_TRACE(width);
    pvec_clear(&row);
    ub[1] = width;
    cand(0, 4.0, 1.0);
    cand(1, 1.0, 1.0 + 1e-9);
    ASSERT_EQ(phase2(2.0), 0);
    EXPECT_EQ(w->result, 0);
    EXPECT_EQ(flips(), width > 2.0 ? Cols{} : Cols{1});
  }
}

TEST_F(DualRatioTest, Phase2StepBoundBeforeTheNextBreakPoint) {
  cand(0, 1.0, 1.0);
  cand(1, 1.0, 5.0);
  ASSERT_EQ(phase2(3.0, 2.0), 0);
  EXPECT_EQ(w->result, -1);
  EXPECT_DOUBLE_EQ(w->step, 2.0);
  EXPECT_DOUBLE_EQ(w->obj_change, 3.0 * 1.0 + 2.0 * (2.0 - 1.0));
  EXPECT_EQ(flips(), Cols{0});
}

TEST_F(DualRatioTest, Phase2TinyPivotGivesWayToTheGoodChoice) {
  // Column 0 (magnitude 0.5) is passed and remembered as good; the walk then
  // ends at column 1 whose pivot is 5e-7: column 0 enters instead, with the
  // flips it had (none: it is not flipped itself).
  cand(0, 0.5, 1.0);
  cand(1, 5e-7, 2.0);
  ub[1] = kInf;
  ASSERT_EQ(phase2(1.0), 0);
  EXPECT_EQ(w->result, 0);
  EXPECT_DOUBLE_EQ(w->step, 1.0);
  EXPECT_DOUBLE_EQ(w->obj_change, 1.0);
  EXPECT_DOUBLE_EQ(w->pivot_mag, 0.5);
  EXPECT_EQ(flips(), Cols{});
}

TEST_F(DualRatioTest, Phase2FallbackAndRelativeSize) {
  // Only tiny pivots: column 0 (5e-7, passed) is the fallback and beats the
  // final 2e-7.  Column 4 blocks nothing but sets the row's scale.
  struct Case {
    double row_max;
    int status, result;
  };
  for (const Case &c : {Case{1.0, 0, 0}, Case{1e8, 3, -1}, Case{1e3, 2003, 0}}) {
    pvec_clear(&row);
    std::fill(ub.begin(), ub.end(), 1.0);
    cand(0, 5e-7, 1.0);
    ub[0] = 1e6;  // decrease 0.5 keeps the slope positive
    cand(1, 2e-7, 2.0);
    ub[1] = kInf;
    entry(4, -c.row_max);
    const int status = phase2(1.0);
    EXPECT_EQ(status, c.status) << c.row_max;
    EXPECT_EQ(w->result, c.result);
  }
}

TEST_F(DualRatioTest, Phase2NegativeStepNeedsShiftOrPlainAccept) {
  struct Case {
    bool shifting, plain;
    int status;
  };
  for (const Case &c : {Case{false, false, 2003}, Case{false, true, 0}, Case{true, false, 0}}) {
    pvec_clear(&row);
    dual.perturb.shift_enabled = c.shifting;
    dual.perturb.shift_count = 0;
    w->plain_accept = c.plain;
    cand(0, 1.0, -1e-3);
    cand(1, 1.0, 2.0);
    EXPECT_EQ(phase2(1.0), c.status);
    EXPECT_EQ(w->result, 0);  // also reported with kStatusNumericalTrouble for a forced pivot
    if (c.shifting) {
      EXPECT_EQ(dual.perturb.shift_count, 1);
      EXPECT_DOUBLE_EQ(w->step, 0.0);  // shifted to a zero reduced cost
    } else {
      EXPECT_DOUBLE_EQ(w->step, -1e-3);
      EXPECT_DOUBLE_EQ(w->obj_change, -1e-3);
    }
  }
}

// A row of infeasibility 1e-11 whose one candidate lies below the
// candidate threshold (3e-11 beside an entry of 1.4 that does not block):
// off the lone-entry path the row reads as unbounded in both phases; on
// the path the candidate enters.  Beside an entry of 1e3 (below 1e-13 of
// it) it is rounding, and the path leaves the plain verdict, as it does
// for a larger candidate that is rounding beside the row (1e-5 beside 1e9:
// unbounded in phase 2, a pivot refused in phase 1) and for an
// infeasibility that the entry's box cannot take (0.5 against 3e-11 per
// unit: phase 1 walks past it).
TEST_F(DualRatioTest, LoneEntryEntersOnItsPathOnly) {
  struct Case {
    double tiny, big, slope;
    bool phase1, path;
    int status, result;
  };
  for (const Case &c :
       {Case{3e-11, 1.4, 1e-11, false, false, 3, -1}, Case{3e-11, 1.4, 1e-11, false, true, 0, 0},
        Case{3e-11, 1.4, 1e-11, true, false, 3, -1}, Case{3e-11, 1.4, 1e-11, true, true, 0, 0},
        Case{3e-11, 1e3, 1e-11, false, true, 3, -1}, Case{3e-11, 1e3, 1e-11, true, true, 3, -1},
        Case{3e-11, 1.4, 0.5, true, true, 3, -1}, Case{1e-5, 1e9, 0.5, false, true, 3, -1},
        Case{1e-5, 1e9, 0.5, true, true, 2003, 0}}) {
    SCOPED_TRACE(std::to_string(c.tiny) + " beside " + std::to_string(c.big) +
                 (c.phase1 ? ", phase 1" : ", phase 2") + (c.path ? ", on the path" : ""));
    pvec_clear(&row);
    ub[0] = kInf;  // cannot flip
    cand(0, c.tiny, 2.0);
    entry(1, -c.big);
    w->lone_allowed = c.path;
    EXPECT_EQ(c.phase1 ? phase1(c.slope) : phase2(c.slope), c.status);
    EXPECT_EQ(w->result, c.result);
    EXPECT_EQ(w->lone, c.status == 0 && c.result >= 0);
    if (c.status == 0) {
      EXPECT_DOUBLE_EQ(w->step, 2.0);
    }
  }
  w->lone_allowed = 0;
}

// The flip of column 0 (entry 1.25, box 7) leaves `rest` of the leaving
// row's 8.75 + rest.  Column 0, entering instead, takes it rest / 1.25
// past its bound: 6.4e-11, below the least feasibility tolerance a caller
// can set (1e-9), and the walk stops there when the next break point
// (column 1's, at `next`) makes the rest worth a visible share of the
// objective: 8e-11 over a step of 1.8e16 (1.4e6), or of 1e7 (8e-4) beside
// an objective of 0.  A rest of 2.5e-8 (2e-8 past the bound) is an
// infeasibility the data can hold, and without a dual state's tolerance
// nothing is taken in: the walk goes on to column 1.  A rest of 4e-15 is
// the rounding of 8.75 - 1.25 * 7, and the walk goes on as ever.  So it
// does where the rest earns below 1e-9 of 1 + |objective| up to the next
// break point: 1.6e-10 over a step of 2, or 8e-4 beside an objective of
// 1e8 (the walk the search's paths were built on).
TEST_F(DualRatioTest, Phase2StopsWhereTheChoiceTakesTheRestUnseen) {
  struct Case {
    double feas_tol, rest, next, objective;
    int result;
  };
  const Case cases[] = {
      {1e-6, 8e-11, 1.8e16, 0.0, 0}, {1e-6, 2.5e-8, 1.8e16, 0.0, 1},
      {0.0, 8e-11, 1.8e16, 0.0, 1},  {1e-6, 4e-15, 1.8e16, 0.0, 1},
      {1e-6, 8e-11, 1e7, 0.0, 0},    {1e-6, 8e-11, 3.0, 0.0, 1},
      {1e-6, 8e-11, 1e7, 1e8, 1},
  };
  for (const Case &c : cases) {
    char trace[96];
    std::snprintf(trace, sizeof trace, "feas_tol %g, rest %g, next %g, objective %g", c.feas_tol,
                  c.rest, c.next, c.objective);
    SCOPED_TRACE(trace);
    pvec_clear(&row);
    dual.feas_tol = c.feas_tol;
    sol.objval = c.objective;
    ub[0] = 7.0;
    cand(0, 1.25, 1.0);
    ub[1] = kInf;
    cand(1, 4.4e-5, c.next);
    ASSERT_EQ(phase2(8.75 + c.rest), 0);
    EXPECT_EQ(w->result, c.result);
    EXPECT_DOUBLE_EQ(w->step, c.result == 0 ? 1.0 : c.next);
    EXPECT_EQ(flips(), c.result == 0 ? Cols{} : Cols{0});
  }
  dual.feas_tol = 0.0;
  sol.objval = 0.0;
}

TEST_F(DualRatioTest, PartitionedRowGivesTheSameWalk) {
  // Candidates spread over two parts: aligned parts, a one-part row with a
  // two-part workspace, and a two-part row feeding a one-part workspace
  // (the second part continues the first's largest magnitude and bound).
  for (int layout = 0; layout < 3; ++layout) {
    SCOPED_TRACE(layout);
    // The walk of the first flipping test.
    fresh_row();
    cand(0, 1.0, 1.0);
    cand(1, 1.0, 3.0);
    cand(3, 1.0, 2.0);
    cand(4, 1.0, 4.0);
    cut_layout(layout);
    ASSERT_EQ(phase2(2.5), 0);
    EXPECT_EQ(w->result, 1);
    EXPECT_EQ(flips(), (Cols{0, 3}));
    ASSERT_EQ(phase1(2.5), 0);
    EXPECT_EQ(w->result, 1);
    EXPECT_EQ(taken_columns(), (Cols{0, 1, 3}));
    // Column 1 (ratio 1) bounds the Harris group; column 4 (ratio 1.2) of
    // larger magnitude lies outside it in the other part and must not enter.
    fresh_row();
    cand(1, 1.0, 1.0);
    cand(4, 4.0, 1.2);
    cut_layout(layout);
    ASSERT_EQ(phase2(0.5), 0);
    EXPECT_EQ(w->result, 1);
    EXPECT_EQ(flips(), Cols{});
  }
}

}  // namespace
