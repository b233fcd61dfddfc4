// Factorization entry points on problems: the one-shot factorization, the
// refactorization with its retries and singularity repair, the repair itself
// and the dependent-rows check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "factor/lu.h"
#include "simplex/primal/primal_state.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"
#include "test_support.h"

namespace {

// A small LP over dense rows; its arrays live as long as the fixture.
struct LpFixture {
  // Declared first and so destroyed last: the environment is still there when the destructor body
  // frees the problem.
  EnvFixture ef;
  MessageCollector warnings;
  std::vector<double> obj, rhs, lb, ub, val;
  std::vector<char> sense;
  std::vector<int> beg, cnt, ind;
  Problem *lp = nullptr;

  // Takes one sense character per row. An empty rhs_in gives each row a right-hand side of 1.0;
  // lower bounds are 0 and upper is shared by all columns.
  LpFixture(const std::vector<std::vector<double>> &rows, const std::string &senses,
            std::vector<double> rhs_in = {}, double upper = 1e20) {
    int m = static_cast<int>(rows.size()), n = static_cast<int>(rows[0].size());
    for (int j = 0; j < n; ++j) {
      // Packs the dense rows column by column and skips zeros. For {{2, 0}, {1, 3}} this gives beg
      // {0, 2}, cnt {2, 1}, ind {0, 1, 1} and val {2, 1, 3}.
      beg.push_back(static_cast<int>(ind.size()));
      for (int i = 0; i < m; ++i)
        if (rows[i][j] != 0.0) {
          ind.push_back(i);
          val.push_back(rows[i][j]);
        }
      cnt.push_back(static_cast<int>(ind.size()) - beg.back());
    }
    obj.assign(n, 1.0);
    lb.assign(n, 0.0);
    ub.assign(n, upper);
    rhs = rhs_in.empty() ? std::vector<double>(m, 1.0) : rhs_in;
    sense.assign(senses.begin(), senses.end());
    lp = ZLVloadlp(ef.env, "lu", n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(),
                   cnt.data(), ind.data(), val.data(), lb.data(), ub.data(), nullptr, n, m,
                   static_cast<int>(val.size()) + 1);
    EXPECT_NE(nullptr, lp);
    // The tests write head, cstat and the simplex counters directly, so both states are set up
    // here.
    EXPECT_EQ(0, lp_solution_init(lp, 2));
    EXPECT_EQ(0, lp_simplex_state_init(lp, 1, 0.01));
    ZLVaddfuncdest(ef.env, ef.env->warning_channel, &warnings, MessageCollector::receive);
  }
  ~LpFixture() {
    if (lp) {
      // A test may have pointed this at a local state declared after the fixture. That local is
      // destroyed before this runs, so the pointer is dropped before the problem is freed.
      lp->primal = nullptr;
      ZLVfreeprob(ef.env, &lp);
    }
  }
  Environment *env() { return ef.env; }
  // Slack columns are numbered from ncols_rng up to ncols_slk, and slackrow is indexed from the
  // first of them. Returns -1 for a row without a slack, such as an equality row.
  int slack_of_row(int row) const {
    for (int s = lp->data->ncols_rng; s < lp->data->ncols_slk; ++s)
      if (lp->data->slackrow[s - lp->data->ncols_rng] == row) return s;
    return -1;
  }
  // Sets only the leading basis positions given; statuses and basic values stay as they are.
  void set_head(const std::vector<int> &head) {
    for (size_t k = 0; k < head.size(); ++k) lp->solution->head[k] = head[k];
  }
};

// ---- lu_init --------------------------------------------------------------------------

TEST(LuInitEntry, SizesTheUpdateFileAndKeepsAValidFactorOnAdvancedStart) {
  LpFixture f({{2, 0}, {1, 3}}, "LL");
  int upd_a = f.lp->data->upd_limit_a;
  // The update file is expected to hold one update fewer than the frequency: 11 gives a capacity
  // of 10, and the entry limit is at least 2 * 10 + 1 = 21.
  f.env()->general->refactor_frequency = 11;
  ASSERT_EQ(0, lu_init(f.env(), f.lp));
  LuFactor *lu = f.lp->lu;
  EXPECT_EQ(10, lu->update_file.capacity);
  EXPECT_EQ(0, lu->update_file.automatic);
  EXPECT_EQ(std::max(2 * 10 + 1, upd_a), lu->update_file.entry_limit);
  EXPECT_EQ(kLuDenseDensity, lu->dense_density);
  EXPECT_EQ(1, lu->col_singletons_first);

  f.set_head({0, 1});
  double u = 0.01;
  ASSERT_EQ(0, lu_refactor_repair(f.env(), f.lp, &u, 1e-11, 1, nullptr));
  ASSERT_EQ(1, lu->valid);
  // With an advanced start the second lu_init has to keep the valid factor while still resizing
  // the update file. Frequency 0 selects the automatic setting with its capacity of 10000.
  f.env()->general->advanced_start = 1;
  f.env()->general->refactor_frequency = 0;
  ASSERT_EQ(0, lu_init(f.env(), f.lp));
  EXPECT_EQ(lu, f.lp->lu);
  EXPECT_EQ(1, lu->valid);
  EXPECT_EQ(10000, lu->update_file.capacity);
  EXPECT_EQ(1, lu->update_file.automatic);
  EXPECT_EQ(2 * 10000 + 1, lu->update_file.entry_limit);

  f.env()->general->advanced_start = 0;
  ASSERT_EQ(0, lu_init(f.env(), f.lp));
  EXPECT_EQ(lu, f.lp->lu);  // reused, not valid any more
  EXPECT_EQ(0, lu->valid);
  ASSERT_EQ(0, lu_refactor_repair(f.env(), f.lp, &u, 1e-11, 1, nullptr));
  // Solves 2 x0 = 2 and x0 + 3 x1 = 4, so both results are 1. The result replaces a, since no
  // output array is passed.
  std::vector<double> a = {2.0, 4.0};
  lu_ftran(lu, a.data(), nullptr);
  EXPECT_DOUBLE_EQ(1.0, a[0]);
  EXPECT_DOUBLE_EQ(1.0, a[1]);
}

// ---- lu_factor -----------------------------------------------------------------------

TEST(LuFactorEntry, FlagsPivotedColumnsAndRows) {
  LpFixture f({{1, 2, 0, 1, 3}, {0, 1, 4, 2, 0}, {2, 0, 1, 0, 1}}, "LEG");
  ASSERT_EQ(0, lu_init(f.env(), f.lp));
  // More columns than rows (a slack among them), full row rank.
  std::vector<int32_t> cols = {0, 1, 2, 3, 4, f.slack_of_row(2)};
  // One flag per entry of the column list and one per row, set to 1 where a pivot was found.
  std::vector<int32_t> cp(cols.size()), rp(3);
  ASSERT_EQ(0, lu_factor(f.env(), f.lp, 6, cols.data(), cp.data(), rp.data(), nullptr, 0.01, 1e-11));
  int nc = 0;
  for (int x : cp) nc += x;
  EXPECT_EQ(3, nc);
  EXPECT_EQ((std::vector<int32_t>{1, 1, 1}), rp);
  // The one-shot factorization reports pivots only; its factor is not marked valid for later
  // solves.
  EXPECT_EQ(0, f.lp->lu->valid);

  // Fewer columns than rows: every column pivots, one row does not.
  std::vector<int32_t> two = {1, 3};
  ASSERT_EQ(0, lu_factor(f.env(), f.lp, 2, two.data(), cp.data(), rp.data(), nullptr, 0.01, 1e-11));
  // Only the first two column flags belong to this call; the other four are left over from the one
  // before.
  EXPECT_EQ(2, cp[0] + cp[1]);
  EXPECT_EQ(2, rp[0] + rp[1] + rp[2]);
  // Dependent columns: kStatusSingularRepaired with the unpivoted rows and columns unflagged.
  std::vector<int32_t> same = {1, 1, 1};
  EXPECT_EQ(kStatusSingularRepaired,
            lu_factor(f.env(), f.lp, 3, same.data(), cp.data(), rp.data(), nullptr, 0.01, 1e-11));
  // The same column listed three times has rank one, so a single column and a single row are
  // flagged.
  EXPECT_EQ(1, cp[0] + cp[1] + cp[2]);
  EXPECT_EQ(1, rp[0] + rp[1] + rp[2]);
}

TEST(LuFactorEntry, OutOfMemoryRetriesOnceWithCompressedFiles) {
  LpFixture f({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, "LLL");
  ASSERT_EQ(0, lu_init(f.env(), f.lp));
  f.lp->lu->dense_density = kLuDenseNever;  // reach the column file
  std::vector<int32_t> cols = {0, 1, 2};
  f.lp->data->lu_growth_b = 1e9;  // column file beyond its hard limit
  // The first attempt runs out of memory and the compressed retry succeeds, so the caller sees 0
  // and one warning.
  ASSERT_EQ(0, lu_factor(f.env(), f.lp, 3, cols.data(), nullptr, nullptr, nullptr, 0.01, 1e-11));
  EXPECT_EQ(1, occurrences(f.warnings.text, "Compressing row and column files.\n"));
  EXPECT_EQ(1, f.lp->lu->compressed);
  // The factors are written back to the problem. The oversized 1e9 must have been replaced by a
  // moderate value, or the next factorization would fail in the same way.
  EXPECT_GE(f.lp->data->lu_growth_a, 1.1);
  EXPECT_GE(f.lp->data->lu_growth_b, 1.1);
  EXPECT_LT(f.lp->data->lu_growth_b, 10.0);

  // Already at the smallest row-file factor: nothing left to try.
  f.warnings.text.clear();
  f.lp->data->lu_growth_a = 1.1;
  // Set again because the retry above lowered it.
  f.lp->data->lu_growth_b = 1e9;
  EXPECT_EQ(ZLV_ERR_NO_MEMORY,
            lu_factor(f.env(), f.lp, 3, cols.data(), nullptr, nullptr, nullptr, 0.01, 1e-11));
  EXPECT_EQ(0, occurrences(f.warnings.text, "Compressing"));
}

// ---- lu_refactor_repair --------------------------------------------------------------------

TEST(LuRefactorEntry, SingularBasisIsRepairedUnlessTheLimitIsUsedUp) {
  // Columns 0 and 1 are equal; row 0 is an equality row without a slack.
  LpFixture f({{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}, "ELG");
  ASSERT_EQ(0, lu_init(f.env(), f.lp));
  double u = 0.01;

  // Limit used up: ZLV_ERR_BASIS_SINGULAR and the record reset.
  f.set_head({0, 1, 2});
  // No repairs are allowed, so the singularity is returned to the caller and the threshold u stays
  // at 0.01.
  f.lp->splx->repair_lim = 0;
  EXPECT_EQ(ZLV_ERR_BASIS_SINGULAR, lu_refactor_repair(f.env(), f.lp, &u, 1e-11, 1, nullptr));
  EXPECT_EQ(0, f.lp->lu->valid);
  EXPECT_EQ(0.01, u);

  // Repaired: the unpivoted column leaves, the equality row gets a new slack.
  f.set_head({0, 1, 2});
  EXPECT_EQ(kStatusSingularRepaired, lu_refactor_repair(f.env(), f.lp, &u, 1e-11, 0, nullptr));
  EXPECT_EQ(1, f.lp->lu->valid);
  EXPECT_EQ(1, f.lp->splx->refactor_cnt);
  // A repair also raises the pivot threshold by one step, here from 0.01 to 0.1.
  EXPECT_DOUBLE_EQ(0.1, u);
  const int *head = f.lp->solution->head;
  // The first number after the problem's own slacks, which the added one is expected to take.
  int slack = f.lp->data->ncols_slk;
  EXPECT_EQ(slack + 1, f.lp->data->ncols_next);
  // The columns that stay close up to the front in their old order and the entering slack takes
  // the last position.
  EXPECT_EQ(slack, head[2]);
  EXPECT_EQ(0, f.lp->data->slackrow[slack - f.lp->data->ncols_rng]);
  EXPECT_EQ(COL_BASIC, f.lp->solution->cstat[slack]);
  EXPECT_EQ(2, head[1]);
  // Columns 0 and 1 are equal, so either may keep its pivot. The test reads which one stayed and
  // checks the status of the other.
  int left = head[0] == 0 ? 1 : 0;
  EXPECT_EQ(COL_AT_LOWER, f.lp->solution->cstat[left]);
  // The repaired basis solves.
  std::vector<double> a = {1.0, 2.0, 3.0};
  // Row 1 gives the kept column the value 2 and row 2 gives column 2 the value 3. Row 0 then reads
  // 2 + slack = 1, so the slack is -1.
  lu_ftran(f.lp->lu, a.data(), nullptr);
  EXPECT_DOUBLE_EQ(3.0, a[1]);
  EXPECT_DOUBLE_EQ(2.0, a[0]);
  EXPECT_DOUBLE_EQ(-1.0, a[2]);
}

TEST(LuRefactorEntry, RepairIsAnnouncedOnlyWithTheDisplayOn) {
  for (int display : {0, 1}) {
    LpFixture f({{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}, "ELG");
    // Set through the public parameter call, so this also checks that the parameter reaches the
    // repair code.
    ASSERT_EQ(0, ZLVsetintparam(f.env(), ZLV_PARAM_LP_DISPLAY, display));
    ASSERT_EQ(0, lu_init(f.env(), f.lp));
    double u = 0.01;
    f.set_head({0, 1, 2});
    EXPECT_EQ(kStatusSingularRepaired, lu_refactor_repair(f.env(), f.lp, &u, 1e-11, 0, nullptr));
    EXPECT_EQ(display, occurrences(f.warnings.text, "Repairing basis singularity.\n"));
  }
}

TEST(LuRefactorEntry, PivotGrowthRaisesTheThresholdAndAnnouncesIt) {
  for (int iterations : {0, 5}) {
    LpFixture f({{1e-5, 0}, {0, 1e5}}, "LL");
    ASSERT_EQ(0, lu_init(f.env(), f.lp));
    f.env()->general->lp_display = 1;
    // The raised threshold is announced only once iterations have been made; at iteration 0 it is
    // raised silently.
    f.lp->solution->itcnt = iterations;
    f.set_head({0, 1});
    double u = 0.05;
    EXPECT_EQ(0, lu_refactor_repair(f.env(), f.lp, &u, 1e-11, 1, nullptr));
    EXPECT_DOUBLE_EQ(0.1, u);
    EXPECT_EQ(iterations ? 1 : 0,
              occurrences(f.warnings.text, "Markowitz threshold set to 0.1.\n"));
    // Asking for the spread turns the growth refusal off: the same basis is accepted at u = 0.05
    // and the threshold stays put. The inverse pivots are 1e5 and 1e-5, so the spread is 1e10.
    double q = 0.0;
    u = 0.05;
    EXPECT_EQ(0, lu_refactor_repair(f.env(), f.lp, &u, 1e-11, 1, &q));
    EXPECT_DOUBLE_EQ(1e10, q);
    EXPECT_EQ(0.05, u);
  }
}

TEST(LuRefactorEntry, MarkowitzRaiseSteps) {
  struct {
    // Small thresholds jump to 0.1, larger ones grow by 0.1, and 0.99999 is the ceiling: 0.95 +
    // 0.1 would pass it and is cut back. At the ceiling the value no longer changes.
    double in, out;
  } cases[] = {{0.01, 0.1}, {0.1, 0.2}, {0.5, 0.6}, {0.95, 0.99999}, {0.99999, 0.99999}};
  for (auto c : cases) {
    double t = c.in;
    markowitz_raise(&t);
    EXPECT_DOUBLE_EQ(c.out, t) << c.in;
  }
}

// ---- Singularity repair --------------------------------------------------------------

TEST(LuRepair, RemovedColumnStatusAndMessages) {
  // Position 1 (column 1) and row 1 lost their pivots; row 1 is an 'L' row
  // whose own slack enters.
  struct Case {
    // primal attaches a primal state, keep asks for the removed variable's value to be kept, and x
    // is that value. The problem's bounds are [0, 10] in all cases. Being superbasic takes a
    // primal state, keep set and a value strictly inside the bounds in force.
    bool primal;
    int keep;
    double x;
    int status;
    bool fixed_msg, superbasic;
    double working_ub;  // > 0: the primal state's working bounds are [0, this]
  } cases[] = {
      {false, 0, 3.0, COL_AT_LOWER, false, false, 0},  // |ub| >= |lb|
      {true, 0, 3.0, COL_AT_LOWER, true, false, 0},
      {true, 1, 3.0, COL_FREE, true, true, 0},         // interior value kept
      {true, 1, 9.0, COL_FREE, true, true, 0},
      {true, 1, 10.0, COL_AT_UPPER, true, false, 0},   // at its bound: nearer the upper
      {false, 1, 3.0, COL_AT_LOWER, false, false, 0},  // no primal state: no superbasic
      // Interior for the problem's bounds but at the working upper bound:
      // not superbasic; the status still follows the problem's bounds.
      {true, 1, 3.0, COL_AT_LOWER, true, false, 3.0},
      {true, 1, 2.0, COL_FREE, true, true, 3.0},
  };
  for (const Case &c : cases) {
    LpFixture f({{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}, "ELG", {}, 10.0);
    PrimalSimplexState primal_state{};
    std::vector<double> working_lb(3, 0.0), working_ub(3, c.working_ub);
    // Otherwise the state's bound pointers stay null, and the problem's own bounds decide.
    if (c.working_ub > 0) {
      primal_state.lb = working_lb.data();
      primal_state.ub = working_ub.data();
    }
    if (c.primal) f.lp->primal = &primal_state;
    f.env()->general->lp_display = 1;
    f.lp->splx->repair_cnt = 1;
    f.set_head({0, 1, 2});
    // x_b is indexed by basis position, not by column; here position 1 happens to hold column 1.
    f.lp->solution->x_b[1] = c.x;
    // A 0 marks a lost pivot. The flags are written by hand, so the repair is tested without a
    // factorization before it.
    std::vector<int32_t> rows = {1, 0, 1}, cols = {1, 0, 1};
    ASSERT_EQ(0, repair_basis_singularity(f.env(), f.lp, rows.data(), cols.data(), c.keep));
    const int *head = f.lp->solution->head;
    EXPECT_EQ(0, head[0]);
    EXPECT_EQ(2, head[1]);
    EXPECT_EQ(f.slack_of_row(1), head[2]);
    EXPECT_EQ(COL_BASIC, f.lp->solution->cstat[head[2]]);
    EXPECT_EQ(c.status, f.lp->solution->cstat[1]);
    // The default names count from one, so column 1 appears as 'x2'.
    EXPECT_EQ(c.fixed_msg ? 1 : 0,
              occurrences(f.warnings.text, "Variable 'x2' fixed because of singularity.\n"));
    if (c.fixed_msg) {
      EXPECT_EQ(32, f.lp->splx->colmark[1]);
    }
    EXPECT_EQ(c.superbasic ? 1 : 0, occurrences(f.warnings.text, "Added to superbasic list.\n"));
    EXPECT_EQ(c.superbasic ? 1 : 0, f.lp->solution->psb.length);
    if (c.superbasic) {
      EXPECT_EQ(c.x, f.lp->solution->psb.values[0]);
    }
  }
}

TEST(LuRepair, UnpivotedSlackIsRemovedAndItsRowTakesANewOne) {
  // Basis: column 0, the slack of row 2 ('G'), an added slack of row 0;
  // the slack of row 2 and row 1 lost their pivots.
  LpFixture f({{1, 0}, {1, 1}, {0, 2}}, "ELG");
  // Row 0 is an equality row and has no slack of its own, so this one gets a number outside the
  // regular slack range.
  int added = slack_column_add(f.lp, 0);
  f.set_head({0, f.slack_of_row(2), added});
  std::vector<int32_t> rows = {1, 0, 1}, cols = {1, 0, 1};
  ASSERT_EQ(0, repair_basis_singularity(f.env(), f.lp, rows.data(), cols.data(), 0));
  const int *head = f.lp->solution->head;
  EXPECT_EQ(1, occurrences(f.warnings.text, "Slack removed by singularity.\n"));
  EXPECT_EQ(COL_AT_LOWER, f.lp->solution->cstat[f.slack_of_row(2)]);
  // The added slack keeps its row under the compact numbering.
  EXPECT_EQ(f.lp->data->ncols_slk, head[1]);
  EXPECT_EQ(0, f.lp->data->slackrow[head[1] - f.lp->data->ncols_rng]);
  EXPECT_EQ(f.slack_of_row(1), head[2]);
}

// ---- Dependent rows -------------------------------------------------------------------

TEST(LuDependentRows, EqualEqualityRowsLeaveTheirRhsDifference) {
  // Rows 0 and 2 have equal coefficients but right-hand sides 3 and 5. Rows 1 and 3 are
  // inequalities and must stay unmarked.
  LpFixture f({{1, 2, 0}, {0, 1, 1}, {1, 2, 0}, {3, 0, 1}}, "ELEL", {3.0, 1.0, 5.0, 2.0});
  int count = -1;
  std::vector<int32_t> marks(4);
  std::vector<double> values(4, 0.0);
  ASSERT_EQ(0, lu_find_dependent_rows(f.env(), f.lp, &count, marks.data(), values.data(), 1e-11));
  ASSERT_EQ(1, count);
  EXPECT_EQ(0, marks[1]);
  EXPECT_EQ(0, marks[3]);
  // Either of the equal rows may be reported, so the test derives the partner: 2 - 0 = 2 or 2 - 2
  // = 0.
  int dep = marks[0] ? 0 : 2, other = 2 - dep;
  EXPECT_EQ(1, marks[dep]);
  // If row 2 is the dependent one this is 5 - 3 = 2. A nonzero difference means the two equations
  // contradict each other.
  EXPECT_DOUBLE_EQ(f.rhs[dep] - f.rhs[other], values[dep]);
  EXPECT_EQ(nullptr, f.lp->lu);  // the problem's factor is put back as it was
}

TEST(LuDependentRows, NoEqualityRowsMeansNoFactorization) {
  // The rows are multiples of one another, but neither is an equality, so no dependency is
  // counted.
  LpFixture f({{1, 2}, {2, 4}}, "LG");
  ASSERT_EQ(0, lu_init(f.env(), f.lp));
  LuFactor *before = f.lp->lu;
  int count = -1;
  // Filled with 7 to show that the marks are really set to zero, even when there is nothing to
  // factor.
  std::vector<int32_t> marks(2, 7);
  ASSERT_EQ(0, lu_find_dependent_rows(f.env(), f.lp, &count, marks.data(), nullptr, 1e-11));
  EXPECT_EQ(0, count);
  EXPECT_EQ((std::vector<int32_t>{0, 0}), marks);
  EXPECT_EQ(before, f.lp->lu);
}

}  // namespace
