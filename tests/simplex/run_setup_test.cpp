// Run set-up and wind-down: bound classification and its error, fixed
// columns out of and back into the run, the final infeasibility measures,
// the solution from a stored start and the slack columns added for a run.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "env/env.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "simplex/dual/dual_state.h"
#include "simplex/simplex.h"
#include "test_support.h"

namespace {

struct ColSpec {
  std::vector<std::pair<int, double>> entries;
  double lb, ub, cost;
};

struct LpFixture : ::testing::Test {
  MessageCollector errors;  // outlives the environment
  EnvFixture fx;
  ZLVlp lp = nullptr;

  ProblemData *d() { return lp->data; }
  Environment *env() { return fx.env; }

  void load(const std::vector<ColSpec> &cols, const std::string &sense,
            const std::vector<double> &rhs, const std::vector<double> &rng = {}) {
    const int n = static_cast<int>(cols.size());
    const int m = static_cast<int>(sense.size());
    std::vector<int> beg, cnt, ind;
    std::vector<double> val, obj, lb, ub;
    for (const ColSpec &c : cols) {
      beg.push_back(static_cast<int>(ind.size()));
      cnt.push_back(static_cast<int>(c.entries.size()));
      for (auto [r, v] : c.entries) {
        ind.push_back(r);
        val.push_back(v);
      }
      obj.push_back(c.cost);
      lb.push_back(c.lb);
      ub.push_back(c.ub);
    }
    int status = 0;
    lp = ZLVcreateprob(fx.env, &status, "setup");
    ASSERT_NE(lp, nullptr);
    std::vector<double> r = rhs;
    std::vector<double> g = rng.empty() ? std::vector<double>(m, 0.0) : rng;
    ASSERT_EQ(ZLVcopylp(fx.env, lp, n, m, 1, obj.data(), r.data(), sense.data(), beg.data(),
                        cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                        rng.empty() ? nullptr : g.data()),
              0);
    ASSERT_EQ(lp_simplex_state_init(lp, 1, 0.01), 0);
    ASSERT_EQ(ZLVaddfuncdest(fx.env, fx.env->error_channel, &errors, MessageCollector::receive),
              0);
  }

  // A simplex Solution with every column at its lower bound and the given
  // basis head; values and duals zero.
  void basis(int method, const std::vector<int> &head) {
    ASSERT_EQ(lp_solution_init(lp, method), 0);
    Solution *s = lp->solution;
    const int slots = d()->colspace + 3 * d()->nrows;
    for (int j = 0; j < slots; ++j) {
      s->cstat[j] = COL_AT_LOWER;
      s->dj[j] = 0.0;
    }
    for (int i = 0; i < d()->nrows; ++i) {
      s->head[i] = head[i];
      s->cstat[head[i]] = COL_BASIC;
      s->x_b[i] = 0.0;
      s->pi[i] = 0.0;
    }
    s->has_basis = 1;
  }

  void TearDown() override {
    if (lp) {
      lp->dual = nullptr;
      lp->probtype = ZLV_PROB_LP;
      ZLVfreeprob(fx.env, &lp);
    }
  }
};

// Seven columns (x7 is the one under test), rows 'L' and a ranged row.
TEST_F(LpFixture, ClassifyBounds) {
  std::vector<ColSpec> cols;
  for (int j = 0; j < 7; ++j) cols.push_back({{{j % 2, 1.0}}, 0.0, 10.0, 1.0});
  cols[0].entries.push_back({1, 2.0});
  cols[5].lb = -1e20;  // x6 free
  cols[5].ub = 1e20;
  load(cols, "LR", {1.0, 1.0}, {0.0, 4.0});
  const int range_col = 7;
  ASSERT_EQ(d()->ncols_rng, 8);
  ASSERT_EQ(d()->ncols_slk, 9);

  struct Case {
    const char *what;
    int column;
    double lb, ub;
    int node;
    int status;
    int fixed;
    const char *message;
  };
  const Case cases[] = {
      {"bounds 3, 3 + 5e-11 fix", 6, 3.0, 3.0 + 5e-11, 0, 0, 1, ""},
      {"bounds 3, 3 - 5e-11 fix", 6, 3.0, 3.0 - 5e-11, 0, 0, 1, ""},
      {"bounds 3, 3 + 2e-10 stay", 6, 3.0, 3.0 + 2e-10, 0, 0, 0, ""},
      {"bounds 3, 2.9 contradict", 6, 3.0, 2.9, 0, -1100, 0,
       "ZOLVA Error  1100: Bounds on 'x7' contradictory.\n"},
      {"range column names its row", range_col, 1.0, 0.5, 0, -1100, 0,
       "ZOLVA Error  1100: Bounds on 'c2' contradictory.\n"},
      {"node LP stays silent", 6, 3.0, 2.9, 1, -1100, 0, ""},
  };
  std::vector<int> mark(d()->ncols_slk);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const double keep_lb = d()->lb[c.column], keep_ub = d()->ub[c.column];
    d()->lb[c.column] = c.lb;
    d()->ub[c.column] = c.ub;
    d()->lbkind[c.column] = d()->ubkind[c.column] = kBoundFinite;
    lp->probtype = c.node ? ZLV_PROB_NODE_LP : ZLV_PROB_LP;
    lp->splx->bounds_done = 0;
    lp->splx->nfixed = 99;
    errors.text.clear();
    std::fill(mark.begin(), mark.end(), 7);
    EXPECT_EQ(splx_classify_bounds(env(), lp, mark.data()), c.status);
    EXPECT_EQ(errors.text, c.message);
    if (c.status == 0) {
      EXPECT_EQ(lp->splx->bounds_done, 1);
      EXPECT_EQ(lp->splx->nfixed, c.fixed);
      EXPECT_EQ(lp->splx->bound_count_b, 1);  // x6
      // 8 structural entries + the range column + one slack, less x7's entry.
      EXPECT_EQ(lp->splx->bound_count_a, 10 - c.fixed);
      EXPECT_EQ(mark[6], c.fixed ? 2 : 0);
      for (int j = 0; j < d()->ncols_slk; ++j) {
        if (j != 6) {
          EXPECT_EQ(mark[j], 0) << j;
        }
      }
    } else {
      EXPECT_EQ(lp->splx->bounds_done, 0);
      EXPECT_EQ(lp->splx->nfixed, 0);
    }
    d()->lb[c.column] = keep_lb;
    d()->ub[c.column] = keep_ub;
  }
  // Once classified, nothing is looked at again.
  lp->probtype = ZLV_PROB_LP;
  ASSERT_EQ(splx_classify_bounds(env(), lp, mark.data()), 0);
  d()->ub[6] = -5.0;
  std::fill(mark.begin(), mark.end(), 7);
  EXPECT_EQ(splx_classify_bounds(env(), lp, mark.data()), 0);
  EXPECT_EQ(mark[0], 7);
  d()->ub[6] = 10.0;
}

// x1 fixed at 2 (cost 3), x2 fixed at 0 (cost 5), x3 in [0, 10].
struct FixedFixture : LpFixture {
  DualSimplexState ds{};
  void SetUp() override {
    load({{{{0, 1.0}, {1, 2.0}}, 2.0, 2.0, 3.0},
          {{{0, 1.0}}, 0.0, 0.0, 5.0},
          {{{1, 1.0}}, 0.0, 10.0, 1.0}},
         "LL", {10.0, 20.0});
    ASSERT_EQ(splx_classify_bounds(env(), lp, lp->splx->colmark), 0);
    ASSERT_EQ(lp->splx->nfixed, 2);
  }
  void remove() {
    ASSERT_EQ(splx_remove_fixed(lp, d()->lbkind, d()->ubkind, d()->lb, d()->ub, d()->rhs, 1.5),
              0);
  }
};

TEST_F(FixedFixture, RemoveAndRestore) {
  lp->dual = &ds;
  remove();
  SimplexState *st = lp->splx;
  EXPECT_EQ(st->fixed_done, 1);
  // x2 already stands at zero with bounds of the zero kind: only x1 is stored.
  EXPECT_EQ(st->fixed_listed, 1);
  EXPECT_EQ(st->fixed_cap, 102);
  EXPECT_EQ(d()->rhs[0], 8.0);  // x2 at 0 changes nothing
  EXPECT_EQ(d()->rhs[1], 16.0);
  EXPECT_EQ(st->fixed_offset, 7.5);
  EXPECT_EQ(ds.perturb.saved_offset, 7.5);
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(d()->lb[j], 0.0);
    EXPECT_EQ(d()->ub[j], 0.0);
    EXPECT_EQ(d()->lbkind[j], kBoundZero);
    EXPECT_EQ(d()->ubkind[j], kBoundZero);
  }
  EXPECT_EQ(d()->ub[2], 10.0);

  splx_restore_fixed(lp, 0);
  EXPECT_EQ(d()->rhs[0], 10.0);
  EXPECT_EQ(d()->rhs[1], 20.0);
  EXPECT_EQ(d()->lb[0], 2.0);
  EXPECT_EQ(d()->ub[0], 2.0);
  EXPECT_EQ(d()->lb[1], 0.0);
  EXPECT_EQ(d()->lbkind[0], kBoundFinite);
  EXPECT_EQ(d()->ubkind[0], kBoundFinite);
  EXPECT_EQ(d()->lbkind[1], kBoundZero);
  EXPECT_EQ(d()->ubkind[1], kBoundZero);
  EXPECT_EQ(st->fixed_offset, 0.0);
  EXPECT_EQ(d()->general, 1);

  // The next run takes the columns out again the same way.
  EXPECT_EQ(st->fixed_done, 0);
  remove();
  EXPECT_EQ(d()->rhs[0], 8.0);
  EXPECT_EQ(d()->rhs[1], 16.0);
  EXPECT_EQ(d()->ub[0], 0.0);
  EXPECT_EQ(st->fixed_offset, 7.5);
  splx_restore_fixed(lp, 0);
  EXPECT_EQ(d()->rhs[0], 10.0);
  EXPECT_EQ(d()->ub[0], 2.0);
}

// A column fixed at zero is stored only when a run must change it: bounds of
// another kind are stored and come back of the zero kind; bounds of -0 (an
// integer bound rounded up from just below zero, or a caller's) stay
// unstored and as they were written.
TEST_F(FixedFixture, ZeroFixedColumnsStoredOnlyWhenTheRunChangesThem) {
  struct Case {
    const char *what;
    double lb, ub;
    int kind;
    int listed;
  };
  const Case cases[] = {
      {"zero kind", 0.0, 0.0, kBoundZero, 1},
      {"finite kind", 0.0, 0.0, kBoundFinite, 2},
      {"negative zeros", -0.0, -0.0, kBoundZero, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    d()->lb[1] = c.lb;
    d()->ub[1] = c.ub;
    d()->lbkind[1] = d()->ubkind[1] = c.kind;
    remove();
    EXPECT_EQ(lp->splx->fixed_listed, c.listed);
    EXPECT_EQ(d()->lbkind[1], kBoundZero);
    EXPECT_EQ(d()->lb[1], 0.0);
    EXPECT_EQ(d()->ub[1], 0.0);
    EXPECT_EQ(d()->rhs[0], 8.0);
    splx_restore_fixed(lp, 0);
    EXPECT_EQ(d()->lb[1], 0.0);
    EXPECT_EQ(d()->ub[1], 0.0);
    EXPECT_EQ(std::signbit(d()->lb[1]), std::signbit(c.lb));
    EXPECT_EQ(std::signbit(d()->ub[1]), std::signbit(c.ub));
    EXPECT_EQ(d()->lbkind[1], kBoundZero);
    EXPECT_EQ(d()->ubkind[1], kBoundZero);
    EXPECT_EQ(d()->lb[0], 2.0);
    EXPECT_EQ(d()->rhs[0], 10.0);
  }
}

TEST_F(FixedFixture, RestoreShiftsBasicFixedValues) {
  struct Case {
    const char *what;
    int method;
    int solstat;
    int mode;
    double expect;
  };
  const Case cases[] = {
      {"dual solution, mode 0", kMethodDual, 5, 0, 2.25},
      {"dual solution, optimal, mode 1", kMethodDual, 1, 1, 2.25},
      {"dual solution, mode 1 not optimal", kMethodDual, 5, 1, 0.25},
      // The primal simplex also works with the fixed columns folded in: a
      // fixed column that a start left basic holds its distance from its bound.
      {"primal optimal solution shifts", kMethodPrimal, 1, 0, 2.25},
      {"primal infeasible solution shifts", kMethodPrimal, 2, 0, 2.25},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lp->splx->fixed_done = 0;
    remove();
    basis(c.method, {0, 2});  // x1 basic (a fixed column), x3 basic
    lp->solution->x_b[0] = 0.25;
    lp->solution->x_b[1] = 4.0;
    lp->solstat = c.solstat;
    splx_restore_fixed(lp, c.mode);
    EXPECT_EQ(lp->solution->x_b[0], c.expect);
    EXPECT_EQ(lp->solution->x_b[1], 4.0);
    lp_free_solution(lp);
  }
}

// Six columns fixed at 1..6, one per row, and a seventh free of bounds: the
// basic fixed columns get their bound back in the row the basis head puts
// them, whether a few (matched against the head) or many (looked up).
TEST_F(LpFixture, RestoreShiftsManyBasicFixedColumns) {
  std::vector<ColSpec> cols;
  for (int j = 0; j < 6; ++j) cols.push_back({{{j, 1.0}}, j + 1.0, j + 1.0, 1.0});
  cols.push_back({{{0, 1.0}, {5, 1.0}}, 0.0, 10.0, 1.0});
  load(cols, "LLLLLL", {20, 20, 20, 20, 20, 20});
  ASSERT_EQ(splx_classify_bounds(env(), lp, lp->splx->colmark), 0);
  ASSERT_EQ(lp->splx->nfixed, 6);
  struct Case {
    const char *what;
    std::vector<int> head;  // row by row; 6 is the free column, 7.. slacks
  };
  const Case cases[] = {
      {"four basic, matched", {5, 7 + 1, 1, 6, 2, 0}},
      {"five basic, looked up", {5, 3, 7 + 2, 1, 0, 2}},
      {"six basic, looked up", {4, 2, 0, 5, 1, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lp->splx->fixed_done = 0;
    ASSERT_EQ(splx_remove_fixed(lp, d()->lbkind, d()->ubkind, d()->lb, d()->ub, d()->rhs, 0.0),
              0);
    ASSERT_EQ(lp->splx->fixed_listed, 6);
    basis(kMethodDual, c.head);
    for (int i = 0; i < 6; ++i) lp->solution->x_b[i] = 0.25 * i;
    lp->solstat = 1;
    splx_restore_fixed(lp, 0);
    for (int i = 0; i < 6; ++i) {
      const double bound = c.head[i] < 6 ? c.head[i] + 1.0 : 0.0;
      EXPECT_EQ(lp->solution->x_b[i], 0.25 * i + bound) << "row " << i;
    }
    lp_free_solution(lp);
  }
}

// Rows 'L' and 'E', x1 in [0, 5] in both; the slack of row 0 and a column
// added for row 1.
struct InfeasFixture : LpFixture {
  int slack = 0;
  int added = 0;
  std::vector<double> colscale, rowscale;
  void SetUp() override {
    load({{{{0, 1.0}, {1, 1.0}}, 0.0, 5.0, 1.0}}, "LE", {10.0, 3.0});
    slack = d()->ncols_rng;
    added = slack_column_add(lp, 1);
    ASSERT_EQ(added, slack + 1);
  }
  void TearDown() override {
    d()->colscale = nullptr;
    d()->rowscale = nullptr;
    LpFixture::TearDown();
  }
};

TEST_F(InfeasFixture, FinalInfeasibilities) {
  struct Case {
    const char *what;
    int head;  // 0 x1, 1 slack, 2 added column
    double x;
    int x1_stat;
    double dj1, pi0;
    double colscale;  // 0: unscaled
    int stat_in;
    double inf[4];
    int stat_out;
  };
  const double e = 2e-6;
  const Case cases[] = {
      {"x1 above its upper bound", 0, 5 + e, 0, 0, 0, 0, 1, {e, e, 0, 0}, 11},
      {"x1 within tolerance", 0, 5 + 5e-7, 0, 0, 0, 0, 1, {5e-7, 5e-7, 0, 0}, 1},
      {"only optimal becomes 11", 0, 5 + e, 0, 0, 0, 0, 2, {e, e, 0, 0}, 2},
      {"scaled: unscaled value decides", 0, 5 + 1e-7, 0, 0, 0, 0.05, 1, {e, 1e-7, 0, 0}, 11},
      {"basic slack below zero", 1, -e, 0, 0, 0, 0, 1, {e, e, 0, 0}, 11},
      {"basic slack above zero", 1, 3.0, 0, 0, 0, 0, 1, {0, 0, 0, 0}, 1},
      {"added column by absolute value", 2, e, 0, 0, 0, 0, 1, {e, e, 0, 0}, 11},
      {"nonbasic slack of wrong sign", 0, 1.0, 0, 0, 3e-6, 0, 1, {0, 0, 3e-6, 3e-6}, 11},
      {"nonbasic slack of right sign", 0, 1.0, 0, 0, -3e-6, 0, 1, {0, 0, 0, 0}, 1},
      {"x1 at lower, negative dj", 1, 1.0, 0, -3e-6, 0, 0, 1, {0, 0, 3e-6, 3e-6}, 11},
      {"x1 at upper, stored negated", 1, 1.0, 2, -3e-6, 0, 0, 1, {0, 0, 3e-6, 3e-6}, 11},
      {"x1 at upper, right sign", 1, 1.0, 2, 3e-6, 0, 0, 1, {0, 0, 0, 0}, 1},
      {"scaled reduced cost", 1, 1.0, 0, -1e-7, 0, 20.0, 1, {0, 0, e, 1e-7}, 11},
  };
  // Position 0 holds the column under test, position 1 another one at 0.
  const int heads[] = {0, slack, added};
  const int others[] = {added, added, slack};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    basis(kMethodDual, {heads[c.head], others[c.head]});
    Solution *s = lp->solution;
    s->x_b[0] = c.x;
    if (c.head != 0) s->cstat[0] = c.x1_stat;
    s->dj[0] = c.dj1;
    s->pi[0] = c.pi0;
    colscale.assign(d()->colspace, c.colscale);
    rowscale.assign(d()->nrows, 1.0);
    d()->colscale = c.colscale != 0 ? colscale.data() : nullptr;
    d()->rowscale = c.colscale != 0 ? rowscale.data() : nullptr;
    lp->solstat = c.stat_in;
    splx_final_infeasibilities(env(), lp);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(s->infeas[k], c.inf[k], 1e-13) << k;
    EXPECT_EQ(lp->solstat, c.stat_out);
  }
}

TEST_F(LpFixture, SolutionFromStart) {
  // x1 in [0, 10], x2 fixed at 3, x3 in [0, 10]; rows 'L' and ranged.
  load({{{{0, 1.0}}, 0.0, 10.0, 2.0},
        {{{0, 1.0}, {1, 1.0}}, 3.0, 3.0, 4.0},
        {{{1, 1.0}}, 0.0, 10.0, 1.0}},
       "LR", {10.0, 5.0}, {0.0, 5.0});
  EXPECT_EQ(solution_from_start(lp), 0);  // no start: nothing happens
  EXPECT_EQ(lp->solution, nullptr);

  const double x[] = {1.0, 99.0, 2.0}, slack[] = {7.0, 3.0}, dj[] = {0.0, 1.0, 2.0},
               pi[] = {0.5, -1.0};
  ASSERT_EQ(lp_install_start(env(), lp, nullptr, nullptr, x, slack, dj, pi, 0), 0);
  ASSERT_EQ(lu_init(env(), lp), 0);
  lp->lu->valid = 1;
  basis(kMethodDual, {0, 2});
  d()->objoffset = 0.5;

  ASSERT_EQ(solution_from_start(lp), 0);
  const Solution *s = lp->solution;
  EXPECT_EQ(s->method, kMethodBarrier);
  EXPECT_EQ(s->valid, 1);
  EXPECT_EQ(s->has_basis, 1);  // the queries answer from the values
  EXPECT_EQ(lp->lu->valid, 0);
  EXPECT_EQ(s->x[0], 1.0);
  EXPECT_EQ(s->x[1], 3.0);  // fixed column at its lower bound
  EXPECT_EQ(s->x[2], 2.0);
  EXPECT_EQ(s->x[3], 3.0);  // range column: its row's slack
  EXPECT_EQ(s->slack[0], 7.0);
  EXPECT_EQ(s->pi[1], -1.0);
  EXPECT_EQ(s->dj[2], 2.0);
  EXPECT_EQ(s->dj[3], -1.0);  // range column: 0 - (-1) pi
  EXPECT_DOUBLE_EQ(s->objval, 0.5 + 2.0 * 1.0 + 4.0 * 3.0 + 1.0 * 2.0);
}

TEST_F(LpFixture, SlackColumns) {
  // Rows 'L', 'E' and ranged; x1 in every row.
  load({{{{0, 1.0}, {1, 1.0}, {2, 1.0}}, 0.0, 1.0, 1.0}}, "LER", {1.0, 1.0, 1.0},
       {0.0, 0.0, 4.0});
  ASSERT_EQ(d()->ncols_rng, 2);  // the range column is column 1
  ASSERT_EQ(d()->ncols_slk, 3);  // the slack of row 0 is column 2
  ASSERT_EQ(lp_solution_init(lp, kMethodDual), 0);

  EXPECT_EQ(slack_column_find(lp, 0), 2);
  EXPECT_EQ(slack_column_find(lp, 2), 1);
  EXPECT_EQ(slack_column_find(lp, 1), -1);
  EXPECT_EQ(slack_column_for_row(lp, -1), -1);
  EXPECT_EQ(slack_column_for_row(lp, 3), -1);
  EXPECT_EQ(d()->ncols_next, 3);

  lp->solution->cstat[3] = COL_BASIC;
  EXPECT_EQ(slack_column_for_row(lp, 1), 3);
  EXPECT_EQ(d()->ncols_next, 4);
  EXPECT_EQ(d()->slackrow[1], 1);
  EXPECT_EQ(d()->slackcoef[1], 1.0);
  EXPECT_EQ(lp->solution->cstat[3], COL_AT_LOWER);
  EXPECT_EQ(slack_column_for_row(lp, 1), 3);  // found, not added again
  EXPECT_EQ(d()->ncols_next, 4);

  // The list holds rowspace entries; a full list adds nothing.
  while (d()->ncols_next - d()->ncols_rng < d()->rowspace) {
    const int k = slack_column_add(lp, 0);
    EXPECT_EQ(k, d()->ncols_next - 1);
  }
  const int full = d()->ncols_next;
  EXPECT_EQ(slack_column_add(lp, 0), -1);
  EXPECT_EQ(d()->ncols_next, full);

  slack_count_reset(lp);
  EXPECT_EQ(d()->ncols_next, 3);
  EXPECT_EQ(slack_column_find(lp, 1), -1);
}

}  // namespace
