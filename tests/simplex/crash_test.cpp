// Starting bases: nonbasic statuses, the sorts and orders, the slack basis,
// the triangular pass, the primal and dual crash and the dispatcher's
// fallback to the slack basis.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "env/env.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/crash.h"
#include "simplex/simplex.h"
#include "column_arrays.h"
#include "test_support.h"

namespace {

constexpr double kInf = 1e20;

struct CrashFixture : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;

  ProblemData *d() { return lp->data; }
  int *cstat() { return lp->solution->cstat; }
  int *head() { return lp->solution->head; }
  int m() { return lp->data->nrows; }

  void TearDown() override {
    if (lp) ZLVfreeprob(fx.env, &lp);
  }

  void load(const std::string &sense, const std::vector<ColumnEntries> &cols, std::vector<double> lb,
            std::vector<double> ub, std::vector<double> obj, int method) {
    const int n = static_cast<int>(cols.size());
    const int rows = static_cast<int>(sense.size());
    std::vector<double> rhs(rows, 1.0), rng(rows, 2.0);
    ColumnArrays a(cols);
    if (a.ind.empty()) {
      a.ind.push_back(0);
      a.val.push_back(0.0);
    }
    int status = 0;
    lp = ZLVcreateprob(fx.env, &status, "crash");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(fx.env, lp, n, rows, 1, obj.data(), rhs.data(), sense.data(),
                        a.beg.data(), a.cnt.data(), a.ind.data(), a.val.data(), lb.data(),
                        ub.data(), rng.data()),
              0);
    ASSERT_EQ(lp_simplex_state_init(lp, 10, 0.01), 0);
    ASSERT_EQ(lp_solution_init(lp, method), 0);
    std::fill(lp->splx->colmark, lp->splx->colmark + d()->ncols_slk, 0);
    std::fill(cstat(), cstat() + d()->ncols_slk, static_cast<int>(COL_AT_LOWER));
  }

  // One basic column per row, and no other column basic.
  void expect_complete() {
    std::set<int> in_head;
    for (int p = 0; p < m(); ++p) {
      const int j = head()[p];
      ASSERT_GE(j, 0);
      ASSERT_LT(j, d()->ncols_next);
      EXPECT_EQ(cstat()[j], COL_BASIC) << "head " << p;
      in_head.insert(j);
    }
    EXPECT_EQ(static_cast<int>(in_head.size()), m());
    int basic = 0;
    for (int j = 0; j < d()->ncols_next; ++j) basic += cstat()[j] == COL_BASIC;
    EXPECT_EQ(basic, m());
  }

  // The basis factors without repair.
  void expect_nonsingular() {
    double threshold = 0.01;
    EXPECT_EQ(lu_refactor_repair(fx.env, lp, &threshold, 1e-9, 0, nullptr), 0);
  }

  // The basis matrix can be permuted to triangular form: peel row and column
  // singletons until nothing is left.
  bool triangular() {
    const int rows = m();
    std::vector<std::vector<int>> col_rows(rows);
    std::vector<int> row_count(rows, 0);
    for (int p = 0; p < rows; ++p) {
      ColumnView cv;
      colview_get(lp, head()[p], &cv);
      for (int k = 0; k < cv.count; ++k) {
        if (cv.values[k] == 0.0) continue;
        col_rows[p].push_back(cv.rows[k]);
        ++row_count[cv.rows[k]];
      }
    }
    std::vector<char> col_done(rows, 0), row_done(rows, 0);
    for (int left = rows; left > 0; --left) {
      int pick = -1, pick_row = -1;
      for (int p = 0; p < rows && pick < 0; ++p) {
        if (col_done[p]) continue;
        int live = 0, r = -1;
        for (int i : col_rows[p]) {
          if (!row_done[i]) {
            ++live;
            r = i;
          }
        }
        if (live == 1) {  // column singleton
          pick = p;
          pick_row = r;
        }
        for (int i : col_rows[p]) {
          if (pick < 0 && !row_done[i] && row_count[i] == 1) {  // row singleton
            pick = p;
            pick_row = i;
          }
        }
      }
      if (pick < 0) return false;
      col_done[pick] = 1;
      row_done[pick_row] = 1;
      for (int i : col_rows[pick]) --row_count[i];
    }
    return true;
  }
};

// ---- Statuses, sorts, orders ---------------------------------------------------------

TEST(CrashStatus, FollowsTheBounds) {
  struct Case {
    double lb, ub;
    int lbkind, ubkind;
    int status;          // crash_default_status
    int by_sign_neg_dj;  // crash_status_by_sign with dj -1
  } cases[] = {
      {-3.0, 3.0, kBoundFinite, kBoundFinite, COL_AT_UPPER, COL_AT_UPPER},  // tie: upper
      {0.0, 3.0, kBoundZero, kBoundFinite, COL_AT_LOWER, COL_AT_UPPER},
      {-1.0, 5.0, kBoundFinite, kBoundFinite, COL_AT_LOWER, COL_AT_UPPER},
      {-5.0, 1.0, kBoundFinite, kBoundFinite, COL_AT_UPPER, COL_AT_UPPER},
      {-2.0, 0.0, kBoundFinite, kBoundZero, COL_AT_UPPER, COL_AT_UPPER},
      {2.0, kInf, kBoundFinite, kBoundInfinite, COL_AT_LOWER, COL_AT_LOWER},
      {-kInf, 4.0, kBoundInfinite, kBoundFinite, COL_AT_UPPER, COL_AT_UPPER},
      {-kInf, kInf, kBoundInfinite, kBoundInfinite, COL_FREE, COL_FREE},
  };
  for (const Case &c : cases) {
    ProblemData d{};
    double lb = c.lb, ub = c.ub;
    int lbkind = c.lbkind, ubkind = c.ubkind;
    d.lb = &lb;
    d.ub = &ub;
    d.lbkind = &lbkind;
    d.ubkind = &ubkind;
    int status = -1;
    crash_default_status(&d, 0, &status);
    EXPECT_EQ(status, c.status) << c.lb << " " << c.ub;
    const double neg = -1.0, pos = 0.0;
    crash_status_by_sign(&d, 0, &status, &neg);
    EXPECT_EQ(status, c.by_sign_neg_dj) << c.lb << " " << c.ub;
    crash_status_by_sign(&d, 0, &status, &pos);
    EXPECT_EQ(status, c.lbkind && c.ubkind ? COL_AT_LOWER : c.status) << c.lb << " " << c.ub;
  }
}

TEST(CrashSort, IntKeysAscendingDoubleKeysDescending) {
  const std::vector<int> ikey = {5, 1, 4, 1, 0, 3};
  std::vector<int> index = {0, 1, 2, 3, 4, 5};
  crash_sort_by_int_key(6, ikey.data(), index.data());
  for (int k = 1; k < 6; ++k) EXPECT_LE(ikey[index[k - 1]], ikey[index[k]]);
  const std::vector<double> dkey = {0.5, 2.0, -1.0, 2.0, 7.0};
  std::vector<int> dindex = {4, 3, 2, 1, 0};
  crash_sort_by_dbl_key(5, dkey.data(), dindex.data());
  for (int k = 1; k < 5; ++k) EXPECT_GE(dkey[dindex[k - 1]], dkey[dindex[k]]);
  EXPECT_EQ(dindex[0], 4);
}

// Columns: 0 boxed, 1 lower bound 0, 2 free, 3 lower bound -2, 4 upper bound 5.
// Both orders: free, then half-bounded away from zero, then half-bounded at
// zero with the slacks, then boxed.
TEST_F(CrashFixture, OrdersListFreeColumnsFirstAndBoxedLast) {
  load("LG", {{{0, 1.0}}, {{0, 1.0}, {1, 1.0}}, {{1, 1.0}}, {{0, 2.0}}, {{1, 1.0}}},
       {0.0, 0.0, -kInf, -2.0, -kInf}, {1.0, kInf, kInf, kInf, 5.0}, {0, 0, 0, 0, 0},
       kMethodPrimal);
  std::vector<int> order(d()->ncols_slk);
  ASSERT_EQ(primal_crash_order(fx.env, d(), order.data(), nullptr), 0);
  // Within a class ascending keys: column 4 (key -5) before column 3 (-2).
  EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1, 5, 6, 0}));
  ASSERT_EQ(dual_crash_order(d(), order.data()), 0);
  // Dual keys: entry count plus bound terms; slacks 1.0, column 1: 2 + 0.
  EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 5, 6, 1, 0}));
}

// With parameter ZLV_PARAM_CRASH nonzero the objective orders columns of one class.
TEST_F(CrashFixture, PrimalOrderWeighsTheObjective) {
  load("LL", {{{0, 1.0}}, {{1, 1.0}}, {{0, 1.0}}}, {0, 0, 0}, {kInf, kInf, kInf},
       {3.0, -1.0, 1.0}, kMethodPrimal);
  std::vector<int> order(d()->ncols_slk);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_CRASH, 1), 0);
  ASSERT_EQ(primal_crash_order(fx.env, d(), order.data(), nullptr), 0);
  // Keys -1/300 (column 1), 0 (the slacks 3 and 4), 1/300 (2), 3/300 (0).
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(std::set<int>(order.begin() + 1, order.begin() + 3), (std::set<int>{3, 4}));
  EXPECT_EQ(order[3], 2);
  EXPECT_EQ(order[4], 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_CRASH, -1), 0);
  ASSERT_EQ(primal_crash_order(fx.env, d(), order.data(), nullptr), 0);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 2);
  EXPECT_EQ(order[4], 1);
}

// ---- Slack basis and triangular pass -----------------------------------------------

TEST_F(CrashFixture, SlackBasisAddsSlacksForEqualityAndRangeRows) {
  load("LEGR", {{{0, 1.0}, {1, 2.0}}, {{2, 1.0}, {3, 1.0}}}, {-3.0, 0.0}, {3.0, kInf}, {1, 1},
       kMethodDual);
  ASSERT_EQ(d()->ncols_rng, 3);  // one range column
  ASSERT_EQ(d()->ncols_slk, 5);
  crash_slack_basis(lp, cstat(), head());
  EXPECT_EQ(head()[0], 3);  // 'L' slack
  EXPECT_EQ(head()[2], 4);  // 'G' slack
  EXPECT_EQ(head()[1], 5);  // added for 'E'
  EXPECT_EQ(head()[3], 6);  // added for 'R'
  EXPECT_EQ(d()->slackrow[5 - 3], 1);
  EXPECT_EQ(d()->slackcoef[6 - 3], 1.0);
  EXPECT_EQ(cstat()[0], COL_AT_UPPER);  // general problem: bounds -3 / 3
  EXPECT_EQ(cstat()[1], COL_AT_LOWER);
  expect_complete();
  expect_nonsingular();
}

TEST_F(CrashFixture, SlackBasisOfLessAndGreaterRows) {
  load("LGL", {{{0, 1.0}, {2, 1.0}}, {{1, 1.0}}}, {0, 0}, {kInf, kInf}, {1, 1}, kMethodPrimal);
  crash_slack_basis(lp, cstat(), head());
  EXPECT_EQ(std::vector<int>(head(), head() + 3), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(d()->ncols_next, d()->ncols_slk);
  expect_complete();
}

// Rows 'E': column 0 (0.5 | 2.0) pivots row 1 with limit 0.02; column 1's
// entry 0.5 in row 1 breaks that limit; column 2's 0.01 does not, and it
// pivots row 0; column 3 takes row 2 by its only entry.  Columns 4 and 5
// would take rows first but are excluded and fixed.
TEST_F(CrashFixture, TriangularPassHonoursRowLimits) {
  load("EEE",
       {{{0, 0.5}, {1, 2.0}}, {{0, 3.0}, {1, 0.5}}, {{0, 3.0}, {1, 0.01}}, {{2, 0.5}},
        {{1, 5.0}}, {{0, 5.0}}},
       std::vector<double>(6, 0.0), std::vector<double>(6, kInf), std::vector<double>(6, 1.0),
       kMethodPrimal);
  lp->splx->colmark[5] = 2;
  const std::vector<int> order = {4, 5, 0, 1, 2, 3};
  std::vector<int> excluded(d()->ncols_slk, 0);
  excluded[4] = 1;
  std::vector<CrashRow> rows(3, CrashRow{0.0, 0, 0});
  int count = 0;
  crash_triangular_pass(lp, cstat(), head(), &count, order.data(), 6, rows.data(),
                        excluded.data());
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<int>(head(), head() + 3), (std::vector<int>{0, 2, 3}));
  EXPECT_DOUBLE_EQ(rows[1].limit, 0.02);
  EXPECT_DOUBLE_EQ(rows[0].limit, 0.03);
  EXPECT_DOUBLE_EQ(rows[2].limit, 0.005);
  EXPECT_EQ(rows[0].cnt, 2);
  EXPECT_EQ(rows[1].cnt, 2);
  EXPECT_EQ(rows[2].cnt, 1);
  EXPECT_EQ(cstat()[1], COL_AT_LOWER);
  for (const CrashRow &r : rows) EXPECT_EQ(r.pivoted, 1);
}

// ---- Primal crash ------------------------------------------------------------------

TEST_F(CrashFixture, PrimalCrashOfLessAndGreaterRowsIsTheSlackBasis) {
  load("LGLG", {{{0, 5.0}, {1, 1.0}}, {{2, 3.0}}, {{3, 1.0}, {0, 1.0}}}, {0, -1, 0},
       {kInf, 2, 1}, {1, 1, 1}, kMethodPrimal);
  ASSERT_EQ(primal_crash(fx.env, lp, cstat(), head()), 0);
  EXPECT_EQ(std::vector<int>(head(), head() + 4), (std::vector<int>{3, 4, 5, 6}));
  for (int j = 0; j < 3; ++j) EXPECT_NE(cstat()[j], COL_BASIC);
  expect_complete();
}

// Random problems of all row kinds with entries of magnitude 1 to 2: the
// crash basis is complete, factors, and is triangular.
TEST_F(CrashFixture, PrimalCrashBasesAreTriangularAndNonsingular) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const int rows = 24, n = 40;
    std::string sense;
    for (int i = 0; i < rows; ++i) sense += "EELGRE"[rng() % 6];
    std::vector<ColumnEntries> cols(n);
    std::vector<double> lb(n), ub(n), obj(n);
    for (int j = 0; j < n; ++j) {
      std::set<int> used;
      const int k = 1 + static_cast<int>(rng() % 3);
      for (int q = 0; q < k; ++q) {
        const int i = static_cast<int>(rng() % rows);
        if (!used.insert(i).second) continue;
        const double a = 1.0 + (rng() % 100) / 100.0;
        cols[j].push_back({i, rng() % 2 ? a : -a});
      }
      std::sort(cols[j].begin(), cols[j].end());
      lb[j] = j % 4 == 0 ? -kInf : 0.0;
      ub[j] = j % 3 == 0 ? 5.0 : kInf;
      obj[j] = static_cast<double>(rng() % 7) - 3.0;
    }
    if (lp) ZLVfreeprob(fx.env, &lp);
    load(sense, cols, lb, ub, obj, kMethodPrimal);
    ASSERT_EQ(primal_crash(fx.env, lp, cstat(), head()), 0);
    expect_complete();
    EXPECT_TRUE(triangular());
    int structural = 0;
    for (int p = 0; p < rows; ++p) structural += head()[p] < d()->ncols;
    EXPECT_GT(structural, 0);
    expect_nonsingular();
  }
}

// Column 1 is column 0 times 0.005: the triangular pass takes both (row 0's
// limit is 0.01) and blocks column 2 by the rows' limits.  The partial basis
// covers at most seven tenths of the rows, so the factorization check drops
// one of the two, resets the limits, and the pass takes column 2.
TEST_F(CrashFixture, PrimalCrashDropsDependentColumnsByFactoring) {
  load("EEEE", {{{0, 1.0}, {1, 1.0}}, {{0, 0.005}, {1, 0.005}}, {{0, 2.0}, {1, -2.0}}},
       {0, 0, 0}, {kInf, kInf, kInf}, {1, 1, 1}, kMethodPrimal);
  std::vector<int> order(d()->ncols_slk), no_marks(d()->ncols_slk, 0);
  std::vector<CrashRow> rows(4, CrashRow{0.0, 0, 0});
  ASSERT_EQ(primal_crash_order(fx.env, d(), order.data(), nullptr), 0);
  int count = 0;
  crash_triangular_pass(lp, cstat(), head(), &count, order.data(), d()->ncols_slk, rows.data(),
                        no_marks.data());
  ASSERT_EQ(std::vector<int>(head(), head() + count), (std::vector<int>{0, 1}));

  std::fill(cstat(), cstat() + d()->ncols_slk, static_cast<int>(COL_AT_LOWER));
  ASSERT_EQ(primal_crash(fx.env, lp, cstat(), head()), 0);
  expect_complete();
  EXPECT_EQ((cstat()[0] == COL_BASIC) + (cstat()[1] == COL_BASIC), 1);
  EXPECT_EQ(cstat()[2], COL_BASIC);
  EXPECT_EQ(d()->ncols_next - d()->ncols_slk, 2);  // slacks for rows 2 and 3
  expect_nonsingular();
}

// ---- Dual crash --------------------------------------------------------------------

// A set-partitioning row (sense 'E', coefficients 1.0) with costs 2 and 3:
// with parameter ZLV_PARAM_CRASH at 1 the equality phase leaves it alone (no negative
// cost), with 0 it makes the cheaper column basic and shifts the costs.
TEST_F(CrashFixture, DualCrashEqualityPhaseByParameter) {
  struct Case {
    int param;
    int basic;    // head[0]
    double dj1;   // working reduced cost of column 1
  } cases[] = {{1, 2, 3.0}, {0, 0, 1.0}, {-1, 0, 1.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE("parameter " + std::to_string(c.param));
    if (lp) ZLVfreeprob(fx.env, &lp);
    load("E", {{{0, 1.0}}, {{0, 1.0}}}, {0, 0}, {1, 1}, {2.0, 3.0}, kMethodDual);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_CRASH, c.param), 0);
    ASSERT_EQ(dual_crash(fx.env, lp, cstat(), head()), 0);
    EXPECT_EQ(head()[0], c.basic);  // 2: the slack added for the row
    EXPECT_DOUBLE_EQ(lp->solution->dj[1], c.dj1);
    EXPECT_EQ(cstat()[1], COL_AT_LOWER);
    expect_complete();
  }
}

// Columns with a nonzero working reduced cost never enter; a zero-cost
// column does, through the triangular pass.
TEST_F(CrashFixture, DualCrashTakesOnlyZeroCostColumns) {
  load("EEL", {{{0, 2.0}}, {{1, 1.0}, {2, 1.0}}, {{1, 3.0}}}, {0, 0, 0}, {1, 1, kInf},
       {1.0, 0.0, -1.0}, kMethodDual);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_CRASH, 0), 0);
  ASSERT_EQ(dual_crash(fx.env, lp, cstat(), head()), 0);
  expect_complete();
  EXPECT_NE(cstat()[0], COL_BASIC);
  EXPECT_EQ(cstat()[1], COL_BASIC);
  EXPECT_NE(cstat()[2], COL_BASIC);
  EXPECT_EQ(cstat()[2], COL_AT_LOWER);  // only a lower bound
  expect_nonsingular();
}

// ---- Dispatcher ----------------------------------------------------------------------

// Pivots 1000 and 0.001: the crash basis is badly conditioned in both
// attempts, and the slack basis is used.
TEST_F(CrashFixture, BadlyConditionedCrashFallsBackToTheSlackBasis) {
  load("EE", {{{0, 1000.0}}, {{1, 0.001}}}, {0, 0}, {kInf, kInf}, {1, 1}, kMethodPrimal);
  MessageCollector out;
  ASSERT_EQ(ZLVaddfuncdest(fx.env, fx.env->results_channel, &out, MessageCollector::receive), 0);
  initial_basis_dispatch(fx.env, lp, cstat(), head(), 0);
  EXPECT_EQ(out.text,
            "Using conservative initial basis.\nUsing unit initial basis.\n"
            "Primal crash basis not built.\n");
  EXPECT_EQ(std::vector<int>(head(), head() + 2), (std::vector<int>{2, 3}));
  EXPECT_NE(cstat()[0], COL_BASIC);
  EXPECT_NE(cstat()[1], COL_BASIC);
  expect_complete();
  ZLVdelfuncdest(fx.env, fx.env->results_channel, &out, MessageCollector::receive);
}

TEST_F(CrashFixture, DispatcherKeepsAHeldBasisForAnAdvancedStart) {
  load("LE", {{{0, 1.0}, {1, 1.0}}}, {0}, {kInf}, {1}, kMethodDual);
  crash_slack_basis(lp, cstat(), head());
  cstat()[0] = COL_AT_UPPER;  // a mark the dispatcher must leave alone
  lp->solution->has_basis = 1;
  initial_basis_dispatch(fx.env, lp, cstat(), head(), 1);
  EXPECT_EQ(lp->solution->has_basis, 0);
  EXPECT_EQ(cstat()[0], COL_AT_UPPER);
  // Without the advanced start the dual crash builds a new basis.
  lp->solution->has_basis = 1;
  initial_basis_dispatch(fx.env, lp, cstat(), head(), 0);
  EXPECT_NE(cstat()[0], COL_AT_UPPER);
  expect_complete();
}

}  // namespace
