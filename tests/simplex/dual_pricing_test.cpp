// Dual pricing: leaving-row selection of both families, the phase-1 column
// move, the steepest-edge weight updates and the switch to steepest edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dual_fixture.h"
#include "simplex/dual/dual_pricing.h"

namespace {

using dual_fixture::Column;
using dual_fixture::Dense;
using dual_fixture::DualFixture;
using dual_fixture::rel;

struct Row {
  double x, l, u;
  int lk, uk;
};
// Infeasibility d: -0.5 (below 0), -1 (above 2), 0.5 (inside), -2e-7 (within 1e-6).
const std::vector<Row> kRows = {{-0.5, 0.0, 1e20, kBoundZero, kBoundInfinite},
                                {3.0, 0.0, 2.0, kBoundZero, kBoundFinite},
                                {0.5, 0.0, 1.0, kBoundZero, kBoundFinite},
                                {-2e-7, 0.0, 1e20, kBoundZero, kBoundInfinite}};

struct SelectTest : DualFixture {
  // m 'L' rows with one structural column each (bounds [0, 10]); slack basis.
  void build(int rows, int mode, int phase = 2) {
    std::vector<Column> cols;
    for (int i = 0; i < rows; ++i) cols.push_back({{i, 1.0}});
    ASSERT_NO_FATAL_FAILURE(load(rows, cols, std::string(rows, 'L'),
                                 std::vector<double>(rows, 1.0), std::vector<double>(rows, 0.0),
                                 std::vector<double>(rows, 10.0), std::vector<double>(rows, 1.0)));
    ASSERT_NO_FATAL_FAILURE(attach_state(phase, mode));
    std::vector<int> head;
    for (int i = 0; i < rows; ++i) head.push_back(rows + i);
    set_basis(head);
    d()->general = 1;
    if (mode == 1 || mode == 5) {
      ASSERT_EQ(dual_setup_infeasibility_pricing(env(), lp), 0);
    } else {
      ASSERT_EQ(dual_setup_steepest_edge(env(), lp), 0);
      for (int i = 0; i < rows; ++i) ds->norms->weights[i] = 1.0;
    }
  }

  void set_rows(const std::vector<Row> &rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      sol()->x_b[i] = rows[i].x;
      sol()->lb_b[i] = rows[i].l;
      sol()->ub_b[i] = rows[i].u;
      sol()->lbkind_b[i] = rows[i].lk;
      sol()->ubkind_b[i] = rows[i].uk;
    }
  }

  int select(int *row, int *column) {
    *row = *column = -7;
    if (ds->infeas_pricing) return dual_weights_select(ds->infeas_pricing, lp, ds->row_marks, row, column);
    return dual_se_select(ds->norms, lp, ds->row_marks, row, column);
  }
};

// Hand-made infeasibilities and weights: the largest infeasibility (modes 1
// and 5) or the largest d|d|/w (modes 2 to 4) leaves; marked rows never do;
// nothing within the tolerance is chosen; an infeasible dual superbasic
// position comes first; the simple bound structure prices by -|x| at
// positions fixed at zero.
TEST_F(SelectTest, RowChoiceByRule) {
  struct Case {
    const char *what;
    int mode;
    int general;
    std::vector<Row> rows;
    std::vector<double> weights;
    std::vector<int> marked;
    int dsb_pos;
    double dsb_x;
    int ret, row;
  } cases[] = {
      {"largest infeasibility", 1, 1, kRows, {}, {}, -1, 0.0, 1, 1},
      {"marked best skipped", 1, 1, kRows, {}, {1}, -1, 0.0, 1, 0},
      {"steepest edge ratio", 2, 1, kRows, {0.01, 10.0, 1.0, 1.0}, {}, -1, 0.0, 1, 0},
      {"steepest edge, best marked", 2, 1, kRows, {0.01, 10.0, 1.0, 1.0}, {0}, -1, 0.0, 1, 1},
      {"mode 4 like mode 2", 4, 1, kRows, {1.0, 1.0, 1.0, 1.0}, {}, -1, 0.0, 1, 1},
      {"all marked", 1, 1, kRows, {}, {0, 1}, -1, 0.0, 0, -7},
      {"within tolerance", 1, 1, {kRows[2], kRows[3]}, {}, {}, -1, 0.0, 0, -7},
      {"squared within tolerance", 2, 1, {kRows[2], kRows[3]}, {1.0, 1e-9}, {}, -1, 0.0, 0, -7},
      {"dual superbasic first", 1, 1, kRows, {}, {}, 2, 1.5, 1, 2},
      {"marked dual superbasic", 1, 1, kRows, {}, {2}, 2, 1.5, 1, 1},
      {"simple: fixed at zero", 1, 0,
       {{-0.5, 0.0, 1e20, kBoundZero, kBoundInfinite},
        {0.7, 0.0, 0.0, kBoundZero, kBoundZero},
        {0.9, 0.0, 1e20, kBoundZero, kBoundInfinite}},
       {}, {}, -1, 0.0, 1, 1},
  };
  for (const Case &c : cases) {
    TearDown();
    lp = nullptr;
    ds = nullptr;
    const int m = static_cast<int>(c.rows.size());
    ASSERT_NO_FATAL_FAILURE(build(m, c.mode));
    d()->general = c.general;
    set_rows(c.rows);
    for (size_t i = 0; i < c.weights.size(); ++i) ds->norms->weights[i] = c.weights[i];
    for (int i : c.marked) ds->row_marks[i] = kMarkCandidate;
    if (c.dsb_pos >= 0) {
      sol()->x_b[c.dsb_pos] = c.dsb_x;
      ASSERT_EQ(sbuf_set(&sol()->dsb, c.dsb_pos, 1.0), 0);
    }
    int row, column;
    EXPECT_EQ(select(&row, &column), c.ret) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
    if (c.ret == 1) {
      const int expect = c.dsb_pos == c.row ? -1 : sol()->head[c.row];
      EXPECT_EQ(column, expect) << c.what;
    }
  }
}

// Phase 1 on the general path: while no row is infeasible by 1.0 or more, a
// boxed dual infeasible column (or a primal superbasic one) moves instead
// of a row when no row is below the threshold or its reduced cost is below
// -10 times the phase-1 tolerance.
TEST_F(SelectTest, PhaseOneColumnMove) {
  struct Case {
    const char *what;
    int phase;
    double row0;      // basic value of row 0 (lower bound 0)
    double dj0;       // x0: at lower, boxed
    int below0;       // x0 carries the below mark
    bool superbasic;  // x1 listed as primal superbasic
    double dj1;
    int ret, row, column;
  } cases[] = {
      {"row beats a small column move", 1, -0.5, -5e-6, 1, false, 0.0, 1, 0, 2},
      {"large column move wins", 1, -0.5, -2e-5, 1, false, 0.0, 1, -1, 0},
      {"no infeasible row", 1, 0.2, -5e-6, 1, false, 0.0, 1, -1, 0},
      {"row infeasible by 1 or more", 1, -1.5, -2e-5, 1, false, 0.0, 1, 0, 2},
      {"column without the below mark", 1, -0.5, -2e-5, 0, false, 0.0, 1, 0, 2},
      {"superbasic, negative dj", 1, 0.2, 0.0, 0, true, -3e-5, 1, -1, 1},
      {"superbasic, positive dj", 1, 0.2, 0.0, 0, true, 3e-5, 1, -1, 1},
      {"superbasic within tolerance", 1, 0.2, 0.0, 0, true, 5e-7, 0, -7, -7},
      {"phase 2 never moves a column", 2, -0.5, -2e-5, 1, false, 0.0, 1, 0, 2},
  };
  for (const Case &c : cases) {
    TearDown();
    lp = nullptr;
    ds = nullptr;
    ASSERT_NO_FATAL_FAILURE(build(2, 1, c.phase));
    set_rows({{c.row0, 0.0, 1e20, kBoundZero, kBoundInfinite},
              {0.2, 0.0, 1e20, kBoundZero, kBoundInfinite}});
    sol()->dj[0] = c.dj0;
    ds->below_mark[0] = c.below0;
    if (c.superbasic) {
      sol()->cstat[1] = COL_FREE;
      sol()->dj[1] = c.dj1;
      ASSERT_EQ(sbuf_set(&sol()->psb, 1, 0.5), 0);
    }
    int row, column;
    EXPECT_EQ(select(&row, &column), c.ret) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
    EXPECT_EQ(column, c.column) << c.what;
  }
}

// Above 200 rows the selector picks; its choice matches a brute-force scan
// through rounds of value updates and rejected rows, in both families.
TEST_F(SelectTest, SelectorMatchesScanAboveTwoHundredRows) {
  const int m = 250;
  for (int mode : {1, 2}) {
    TearDown();
    lp = nullptr;
    ds = nullptr;
    ASSERT_NO_FATAL_FAILURE(build(m, mode));
    unsigned seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) % 100000) / 100000.0;
    };
    std::vector<Row> rows(m);
    for (Row &r : rows) r = {2.0 * next() - 1.0, 0.0, 1e20, kBoundZero, kBoundInfinite};
    set_rows(rows);
    if (mode == 2)
      for (int i = 0; i < m; ++i) ds->norms->weights[i] = 0.5 + 1.5 * next();
    for (int round = 0; round < 40; ++round) {
      // Brute force over the unmarked rows.
      int ref = -1;
      double best = mode == 1 ? -1e-6 : 0.0;
      for (int i = 0; i < m; ++i) {
        if (ds->row_marks[i]) continue;
        const double x = sol()->x_b[i];
        const double key = mode == 1 ? x : (x < 0.0 ? x * std::fabs(x) / ds->norms->weights[i] : 1.0);
        if (key < best) {
          best = key;
          ref = i;
        }
      }
      int row, column;
      ASSERT_EQ(select(&row, &column), ref >= 0 ? 1 : 0) << "round " << round;
      ASSERT_EQ(row, ref >= 0 ? ref : -7) << "mode " << mode << " round " << round;
      if (round % 3 == 0 && ref >= 0) ds->row_marks[ref] = kMarkCandidate;  // rejected
      int changed[5];
      for (int &i : changed) {
        i = static_cast<int>(next() * m) % m;
        sol()->x_b[i] = 2.0 * next() - 1.0;
      }
      if (mode == 1)
        dual_weights_update_rows(ds->infeas_pricing, lp, 5, changed);
      else
        dual_se_update(ds->norms, lp, 5, changed);
    }
  }
}

// ---- Steepest-edge weight updates ---------------------------------------------------

// Models for the exact updates: the default model (the full-norm product is
// built through the row-wise copy) and a wide one (built column by column).
struct WeightTest : DualFixture {
  int q = -1, r = -1;

  void build(bool wide, int mode) {
    if (wide) {
      ASSERT_NO_FATAL_FAILURE(load(2,
                                   {{{0, 1.0}}, {{0, 2.0}}, {{1, 1.0}}, {{1, 3.0}},
                                    {{0, 1.0}, {1, 1.0}}, {{1, -2.0}}},
                                   "LL", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0},
                                   {10, 10, 10, 10, 10, 10}, {1.0, 1.0}));
      ASSERT_NO_FATAL_FAILURE(attach_state(2, mode));
      set_basis({4, 7}, {0});
      q = 1;
      r = 0;
    } else {
      ASSERT_NO_FATAL_FAILURE(load_model());
      ASSERT_NO_FATAL_FAILURE(attach_state(2, mode));
      set_basis({2, 6, 5}, {0, 4}, {3});
      q = 1;
      r = 1;
    }
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(plain_copy());
    ASSERT_EQ(dual_setup_steepest_edge(env(), lp), 0);
  }

  bool in_copy(int j) {
    const bool fixed = j < d()->ncols_rng && st()->colmark[j] == kMarkFixed;
    return !fixed && sol()->cstat[j] != COL_BASIC;
  }

  // Exact weights of the current basis: ||rho_p||^2 (modes 2, 4) or
  // 1 + ||rho_p||^2 + ||alpha_p||^2 (mode 3).
  std::vector<double> exact(int mode) {
    const Dense inv = inverse();
    std::vector<double> w(m());
    for (int p = 0; p < m(); ++p) {
      double s = 0.0;
      for (double x : inv[p]) s += x * x;
      if (mode == 3) {
        s += 1.0;
        for (int j = 0; j < nall(); ++j) {
          if (!in_copy(j)) continue;
          const std::vector<double> a = column(j);
          double t = 0.0;
          for (int i = 0; i < m(); ++i) t += inv[p][i] * a[i];
          s += t * t;
        }
      }
      w[p] = s;
    }
    return w;
  }
};

// The weight update after a pivot gives the exact weights of the new basis,
// with tau from the combined entering solve (also after a refused pivot
// left an unused tau) or computed at the update; the entering column comes
// out as B^-1 a_q and tau is left all zero.
TEST_F(WeightTest, UpdateMatchesExactWeightsOfTheNewBasis) {
  enum Tau { kCombined, kAfterRefusal, kAtUpdate };
  for (bool wide : {false, true}) {
    for (int mode : {2, 3}) {
      for (Tau how : {kCombined, kAfterRefusal, kAtUpdate}) {
        SCOPED_TRACE(std::string(wide ? "wide" : "default") + " mode " + std::to_string(mode) +
                     " tau " + std::to_string(how));
        TearDown();
        lp = nullptr;
        ds = nullptr;
        ASSERT_NO_FATAL_FAILURE(build(wide, mode));
        DualPricingNorms *rec = ds->norms;
        ASSERT_EQ(rec->mode, mode);
        const std::vector<double> w0 = exact(mode);
        for (int p = 0; p < m(); ++p) rec->weights[p] = w0[p];
        const std::vector<double> ref_alpha = solve(inverse(), column(q));
        const int leaving = sol()->head[r];

        lu_solve_entering(lp->lu, r, &ds->rho);
        ASSERT_EQ(pvec_pivot_row(env(), lp, &ds->rho, &ds->pivot_row), 0);
        WorkVector *alpha = &st()->rowvec;
        if (how == kAtUpdate) {
          ColumnView col;
          colview_get(lp, q, &col);
          lu_ftran_work(lp->lu, &col, alpha);
        } else {
          if (how == kAfterRefusal)
            dual_se_entering_tau(rec, lp, alpha, wide ? 3 : 0, &ds->rho, &ds->pivot_row);
          dual_se_entering_tau(rec, lp, alpha, q, &ds->rho, &ds->pivot_row);
        }
        EXPECT_EQ(rec->tau_pending, how == kAtUpdate ? 1 : 0);
        for (int p = 0; p < m(); ++p) EXPECT_NEAR(alpha->values[p], ref_alpha[p], 1e-12) << p;
        ASSERT_GT(std::fabs(ref_alpha[r]), 0.1);

        dual_se_update_weights(rec, lp, q, alpha, r, &ds->rho, &ds->pivot_row);
        EXPECT_EQ(rec->tau_pending, 1);
        for (int p = 0; p < m(); ++p) EXPECT_EQ(rec->tau[p], 0.0) << p;

        sol()->head[r] = q;
        sol()->cstat[q] = COL_BASIC;
        sol()->cstat[leaving] = COL_AT_LOWER;
        ASSERT_NO_FATAL_FAILURE(factor());
        ASSERT_NO_FATAL_FAILURE(plain_copy());
        const std::vector<double> w1 = exact(mode);
        for (int p = 0; p < m(); ++p) EXPECT_LT(rel(rec->weights[p], w1[p]), 1e-10) << p;
      }
    }
  }
}

// Hand-made updates with tau given: the mode-2 floor 1e-4, the restart at
// 1.0 when w(r) exceeds 1000 ||rho||^2, and the mode-3 floors (per listed
// row while the entering column lists fewer than m/2 rows, else over the
// whole array).
TEST_F(WeightTest, FloorsAndRestart) {
  std::vector<Column> cols;
  for (int i = 0; i < 5; ++i) cols.push_back({{i, 1.0}});
  struct Case {
    const char *what;
    int mode;
    std::vector<int> listed;
    double w1;
    std::vector<double> expect;
  } cases[] = {
      {"mode 2 floor", 2, {0, 1}, 0.5, {1e-4, 0.25, 0.3, 0.3, 0.3}},
      {"mode 2 weights lost", 2, {0, 1}, 2000.0, {1.0, 1.0, 1.0, 1.0, 1.0}},
      {"mode 3, listed floor", 3, {0, 1}, 0.5, {1.25, 1.75, 0.3, 0.3, 0.3}},
      {"mode 3, whole floor", 3, {0, 1, 2}, 0.5, {1.25, 1.75, 1.0, 1.0, 1.0}},
  };
  for (const Case &c : cases) {
    TearDown();
    lp = nullptr;
    ds = nullptr;
    ASSERT_NO_FATAL_FAILURE(load(5, cols, "LLLLL", std::vector<double>(5, 1.0),
                                 std::vector<double>(5, 0.0), std::vector<double>(5, 10.0),
                                 std::vector<double>(5, 1.0)));
    ASSERT_NO_FATAL_FAILURE(attach_state(2, c.mode));
    set_basis({5, 6, 7, 8, 9});
    ASSERT_EQ(dual_setup_steepest_edge(env(), lp), 0);
    DualPricingNorms *rec = ds->norms;
    const double w0 = c.mode == 2 ? 0.001 : 0.3;
    for (int p = 0; p < 5; ++p) rec->weights[p] = p == 1 ? c.w1 : (p == 0 ? w0 : 0.3);
    rec->tau_pending = 0;
    rec->tau[0] = c.mode == 2 ? 1.0 : 10.0;
    WorkVector *alpha = &st()->rowvec;
    vec_clear(alpha);
    vec_set(alpha, 0, c.mode == 2 ? 0.5 : 1.0);
    vec_set(alpha, 1, 2.0);
    if (c.listed.size() == 3) vec_set(alpha, 2, 0.0);
    ds->rho.length = 0;
    spvec_push(&ds->rho, 0, 1.0);
    // Pivot row: entry -2 at the entering column 0 (at lower), 1 at column 3.
    PartitionedVector *row = &ds->pivot_row;
    vec_clear(&row->whole);
    vec_set(&row->whole, 0, -2.0);
    vec_set(&row->whole, 3, 1.0);
    row->part_count = 1;
    dual_se_update_weights(rec, lp, 0, alpha, 1, &ds->rho, row);
    for (int p = 0; p < 5; ++p) EXPECT_DOUBLE_EQ(rec->weights[p], c.expect[p]) << c.what << " " << p;
    EXPECT_EQ(rec->tau[0], 0.0) << c.what;
    EXPECT_EQ(rec->tau_pending, 1) << c.what;
  }
}

// ---- Switch to steepest edge ---------------------------------------------------------

// Mode 5 switches once: mode 4, unit weights marked valid, the
// infeasibility family freed, a refresh requested, the line printed when
// iterations were made and the display is on.  Other modes never switch.
TEST_F(SelectTest, SwitchToSteepestEdge) {
  struct Case {
    int mode;
    int iterations;
    int display;
    int switched;
    bool message;
  } cases[] = {{5, 100, 1, 1, true}, {5, 0, 1, 1, false}, {5, 100, 0, 1, false},
               {1, 100, 1, 0, false}};
  for (const Case &c : cases) {
    TearDown();
    lp = nullptr;
    ds = nullptr;
    results.text.clear();
    ASSERT_NO_FATAL_FAILURE(build(4, c.mode));
    ASSERT_NO_FATAL_FAILURE(plain_copy());
    const RowwiseCopy *copy = lp->rowwise;
    env()->general->lp_display = c.display;
    sol()->itcnt = c.iterations;
    ds->refresh_request = 0;
    EXPECT_EQ(dual_switch_steepest_edge(env(), lp), c.switched) << c.mode;
    EXPECT_EQ(lp->rowwise, copy);
    EXPECT_EQ(results.text == "Switched to steepest-edge.\n", c.message) << results.text;
    if (!c.switched) {
      EXPECT_EQ(ds->pricing_mode, c.mode);
      EXPECT_NE(ds->infeas_pricing, nullptr);
      continue;
    }
    EXPECT_EQ(ds->pricing_mode, 4);
    EXPECT_EQ(ds->infeas_pricing, nullptr);
    ASSERT_NE(ds->norms, nullptr);
    EXPECT_EQ(ds->norms->mode, 4);
    EXPECT_EQ(ds->norms->norms_valid, 1);
    EXPECT_EQ(ds->tried_rows, ds->norms->cand_list);
    EXPECT_EQ(ds->refresh_request, kSplxNone);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(ds->norms->weights[p], 1.0);
    EXPECT_EQ(dual_switch_steepest_edge(env(), lp), 0);  // only once
  }
}

}  // namespace
