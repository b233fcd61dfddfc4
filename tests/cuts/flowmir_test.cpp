// The flow cover and MIR driver on small models: the column space of a
// model with ranged rows, the order of a row's sides and the budget, a cut
// found only once a continuous column is eliminated through another row,
// the time limit, the MIP callback's stop, the sides of a row whose range
// is narrower than the fixed-column gap, and the search on models with a
// ranged row.
#include "cuts/flowmir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../search/search_records.h"
#include "column_arrays.h"
#include "cuts/cut_pool.h"
#include "search/core/row_class.h"
#include "stopping_callback.h"
#include "search/hooks/separator_hooks.h"

namespace {

struct FlowMirTest : SearchRecordsTest {
  void make(const DenseLp &m, const char *types) {
    build(m, types);
    ASSERT_EQ(classify_rows(E(), P(), P()->data->nrows, &state()->row_class), 0);
    if (!state()->pool) {
      ASSERT_EQ(cutpool_create(1000, P()->data->nrows, &state()->pool), 0);
    }
    ASSERT_EQ(cutpool_set_threads(state()->pool, 1), 0);
  }
  // One call of the driver at x; its status, the counts in flow and mir.
  int run(std::vector<double> x, int mode, int aggregation, int budget) {
    const SeparatorArgs a = separator_args(E(), P(), N(), state(), S(), x.data(), 0, budget);
    return flowmir_cuts(a, mode, aggregation, &flow, &mir);
  }
  // The cuts staged so far, as dense rows with the right-hand side last.
  std::vector<std::vector<double>> staged() {
    std::vector<std::vector<double>> out;
    CutStore *store = state()->pool->new_cuts[0];
    for (int r = 0; r < cutstore_count(store); ++r) {
      const CutRow *c = cutstore_row(store, r);
      std::vector<double> row(P()->data->ncols + 1, 0.0);
      for (int k = 0; k < c->nnz; ++k) row[c->ind[k]] = c->val[k];
      row.back() = c->rhs;
      out.push_back(row);
    }
    return out;
  }
  int flow = 0, mir = 0;
};

// Three columns; rows 0 and 2 ranged, row 1 'L'.
DenseLp ranged_rows() {
  DenseLp m;
  m.obj = {1, 1, 1};
  m.rows = {{1, 2, 0}, {1, 1, 1}, {0, 1, 3}};
  m.rhs = {1, 4, 2};
  m.sense = "RLR";
  m.rngval = {2, 0, 1};
  m.lb = {0, 0, 0};
  m.ub = {1, 1, 5};
  return m;
}

// The slack columns follow the range columns: every row's columns are its
// own, range columns keep their bounds, and a slack stands for its row.
TEST_F(FlowMirTest, SlacksAndRangeColumnsKeepApart) {
  make(ranged_rows(), "BBC");
  const std::vector<double> x = {0.5, 0.5, 1.0};
  FlowSystem S;
  ASSERT_EQ(flowmir_build_system(P(), state(), x.data(), true, &S), 0);
  ASSERT_EQ(S.n, 3);
  ASSERT_EQ(S.nr, 5);
  EXPECT_EQ(S.dim, 8);
  std::set<int> seen;
  for (int i = 0; i < S.rows; ++i) {
    std::set<int> cols(S.ind.begin() + S.beg[i], S.ind.begin() + S.beg[i] + S.len[i]);
    EXPECT_EQ(static_cast<int>(cols.size()), S.len[i]) << "row " << i;
    for (int j : cols) {
      if (j >= S.n) {
        EXPECT_TRUE(seen.insert(j).second) << "column " << j << " in two rows";
      }
    }
  }
  // Range columns: value a x - rhs within [0, range]; the 'L' row's slack.
  EXPECT_DOUBLE_EQ(S.x[3], 0.5);
  EXPECT_DOUBLE_EQ(S.ub[3], 2.0);
  EXPECT_DOUBLE_EQ(S.x[4], 1.5);
  EXPECT_DOUBLE_EQ(S.ub[4], 1.0);
  const int slack = flowmir_slack(S, 1);
  EXPECT_EQ(slack, 6);
  EXPECT_DOUBLE_EQ(S.x[slack], 2.0);
  EXPECT_DOUBLE_EQ(S.ub[slack], 4.0);
  // A cut over the slack and a range column comes back in the structural
  // columns: s1 + r2 <= 3 is 4 - x0 - x1 - x2 + x1 + 3 x2 - 2 <= 3.
  FlowCut cut{{slack, 4}, {1.0, 1.0}, 3.0};
  std::vector<int> pos(S.dim, -1);
  flowmir_cut_to_structural(S, &cut, pos);
  std::vector<double> dense(3, 0.0);
  for (size_t k = 0; k < cut.ind.size(); ++k) dense[cut.ind[k]] = cut.val[k];
  EXPECT_EQ(dense, (std::vector<double>{-1, 0, 2}));
  EXPECT_DOUBLE_EQ(cut.rhs, 1.0);
}

// 2 x0 + 2 x1 - w = 3 with w in [0, 1]: the <= side rounds to
// x0 + x1 - w <= 1, the >= side to x0 + x1 >= 2.
DenseLp mixed_equation() {
  DenseLp m;
  m.obj = {1, 1, 1};
  m.rows = {{2, 2, -1}};
  m.rhs = {3};
  m.sense = std::string(1, 'E');
  m.lb = {0, 0, 0};
  m.ub = {1, 1, 1};
  return m;
}

TEST_F(FlowMirTest, SidesInOrderWithinTheBudget) {
  struct Case {
    int mode, aggregation, budget, cuts;
  };
  const Case cases[] = {{2, 0, 5, 2}, {2, 3, 5, 2}, {2, 0, 1, 1}, {3, 0, 1, 0}, {3, 3, 2, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " aggregation " << c.aggregation
                                    << " budget " << c.budget);
    make(mixed_equation(), "BBC");
    ASSERT_EQ(run({0.75, 0.75, 0.0}, c.mode, c.aggregation, c.budget), 0);
    EXPECT_EQ(flow + mir, c.cuts);
    const auto cuts = staged();
    ASSERT_EQ(static_cast<int>(cuts.size()), c.cuts);
    if (c.mode == 2 && c.cuts > 0) {
      // The <= side comes first.
      const double s = cuts[0][0];
      ASSERT_GT(s, 0);
      EXPECT_EQ(cuts[0], (std::vector<double>{s, s, -s, s}));
    }
  }
}

// 2 x0 + 2 x1 - w <= 1 has no MIR cut while w sits inside its bounds; w =
// 2 x2 (a row where w is the only column inside) eliminates it, and the
// row becomes 2 x0 + 2 x1 - 2 x2 <= 1: x0 + x1 - x2 <= 0.
TEST_F(FlowMirTest, EliminationRowOpensACut) {
  DenseLp m;
  m.obj = {1, 1, 1, 0};
  m.rows = {{2, 2, 0, -1}, {0, 0, -2, 1}};
  m.rhs = {1, 0};
  m.sense = "LE";
  m.lb = {0, 0, 0, 0};
  m.ub = {1, 1, 1, 4};
  for (int aggregation : {0, 1}) {
    SCOPED_TRACE(aggregation);
    make(m, "BBBC");
    ASSERT_EQ(run({0.75, 0.75, 0.75, 1.5}, 2, aggregation, 10), 0);
    const auto cuts = staged();
    if (aggregation == 0) {
      EXPECT_TRUE(cuts.empty());
      continue;
    }
    ASSERT_EQ(cuts.size(), 1u);
    const double s = cuts[0][0];
    EXPECT_EQ(cuts[0], (std::vector<double>{s, s, -s, 0, 0}));
  }
}

// A row whose range (2.67e-11) lies below the fixed-column gap, from a
// census model: rhs <= 1.123e-6 x0 + 1.342e-6 x2 <= rhs + 2.67e-11 meets
// x0 = 5, x2 = 0 alone (row value rhs + 1.03e-11), with x1 in a row of its
// own beside a continuous x3.
DenseLp tiny_range_row() {
  DenseLp m;
  m.objsen = -1;
  m.obj = {-0.33685426685182707, 0.00040463731031271547, 0.00048183227551193886,
           51.21755270751332};
  m.rows = {{1.123106766352755e-06, 0, 1.3424224677130272e-06, 0},
            {0, -1446.3916810861101, 0, -0.0028133971281128151}};
  m.rhs = {5.6155235561423458e-06, -5785.9367051400359};
  m.sense = "RG";
  m.rngval = {2.6744651677108368e-11, 0};
  m.lb = {2, 2, -2, -0.28476164690713585};
  m.ub = {5, 5, 1, 0.063374491149208706};
  return m;
}

// A range column narrower than the fixed-column gap leaves each side of its
// row at its least value over its range, so that both sides hold wherever
// the row does: taken at its lower bound 0 it made the <= side exclude the
// point x0 = 5, x2 = 0, and MIR rounded that side to x0 <= 4.
TEST_F(FlowMirTest, NarrowRangeColumnLeavesSidesThatHoldOverTheRange) {
  const DenseLp m = tiny_range_row();
  make(m, "IIIC");
  const std::vector<double> point = {5, 4, 0, 0};
  FlowSystem S;
  ASSERT_EQ(flowmir_build_system(P(), state(), point.data(), false, &S), 0);
  for (double multiplier : {1.0, -1.0}) {
    SCOPED_TRACE(multiplier);
    FlowRow side;
    flowmir_load_row_side(S, 0, multiplier, &side);
    EXPECT_EQ(std::set<int>(side.ind.begin(), side.ind.end()), (std::set<int>{0, 2}));
    double activity = 0.0;
    for (size_t k = 0; k < side.ind.size(); ++k) activity += side.val[k] * point[side.ind[k]];
    EXPECT_LE(activity, side.rhs);
    const double far_end = multiplier > 0 ? m.rhs[0] + m.rngval[0] : -m.rhs[0];
    EXPECT_DOUBLE_EQ(side.rhs, far_end);
  }
}

TEST_F(FlowMirTest, TimeLimitEndsTheScan) {
  make(mixed_equation(), "BBC");
  SP()->time_limit = -1.0;
  EXPECT_EQ(run({0.75, 0.75, 0.0}, 2, 3, 5), ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  EXPECT_EQ(flow + mir, 0);
}

// Blocks 2 x + 2 y - w = 3 (x, y binary, w in [0, 1]), one row each, loaded
// without a dense copy so that the scan can be made long.
void load_blocks(ZLVenv env, ZLVlp lp, int rows) {
  ColumnArrays cols;
  for (int r = 0; r < rows; ++r) {
    cols.add({{r, 2.0}});
    cols.add({{r, 2.0}});
    cols.add({{r, -1.0}});
  }
  const int n = 3 * rows;
  std::vector<double> obj(n, 1.0), lb(n, 0.0), ub(n, 1.0), rhs(rows, 3.0);
  std::string sense(rows, 'E');
  ASSERT_EQ(ZLVcopylp(env, lp, n, rows, 1, obj.data(), rhs.data(), sense.data(), cols.beg.data(),
                      cols.cnt.data(), cols.ind.data(), cols.val.data(), lb.data(), ub.data(),
                      nullptr),
            0);
  std::string types;
  for (int r = 0; r < rows; ++r) types += "BBC";
  ASSERT_EQ(ZLVcopyctype(env, lp, types.data()), 0);
}

// The MIP callback hears of a scan that has run for half a second, with the
// share of rows done, and its stop ends the scan with 114.  The scan is made
// longer until it outlasts the callback spacing.
TEST_F(FlowMirTest, CallbackStopEndsALongScan) {
  StoppingMipCallback w{ZLV_CB_INFO_FLOWMIR_PROGRESS};
  for (int rows = 150000; rows <= 1200000 && w.calls == 0; rows *= 2) {
    int st = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &st, "blocks");
    load_blocks(env(), lp, rows);
    make_records();
    ASSERT_EQ(classify_rows(E(), P(), rows, &state()->row_class), 0);
    ASSERT_EQ(cutpool_create(8 * rows, rows, &state()->pool), 0);
    ASSERT_EQ(cutpool_set_threads(state()->pool, 1), 0);
    std::vector<double> x;
    for (int r = 0; r < rows; ++r) x.insert(x.end(), {0.75, 0.75, 0.0});
    ASSERT_EQ(ZLVsetmipcallbackfunc(env(), StoppingMipCallback::stop, &w), 0);
    st = run(x, 0, 0, 8 * rows);
    ASSERT_EQ(ZLVsetmipcallbackfunc(env(), nullptr, nullptr), 0);
    EXPECT_EQ(st, w.calls == 0 ? 0 : ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION);
  }
  ASSERT_EQ(w.calls, 1);
  EXPECT_EQ(w.wherefrom, ZLV_CB_MIP_FLOWMIR);
  EXPECT_GT(w.progress, 0.0);
  EXPECT_LT(w.progress, 1.0);
}

// A model whose last row is ranged: with the cuts on, the search keeps the
// optimum 1.5 (a slack taken for the range column made it infeasible).
TEST_F(MipFixture, FlowAndMirCutsOnARangedRowKeepTheOptimum) {
  DenseLp m;
  m.obj = {5, 4, 1, -3, -2, -1, 0, 0};
  m.rows = {{2, 3, 3, 0, -3, 0.5, -1.5, 1},
            {-2, -1, 2, 0, 1, 2, 2, 0},
            {-1, 0, 0, -3, 2, 0.5, 0, 0},
            {0, 1, 0, -1, 0, 1.5, -1, 0},
            {-2, -3, 0, -1, 2, 1.5, 1.5, 1.5}};
  m.rhs = {-2.25, 11.5, 5.25, 0.75, 7.25};
  m.sense = "GLEER";
  m.rngval = {0, 0, 0, 0, 0.5};
  m.lb = {0, 0, 0, -2, 0, 0, -ZLV_INFBOUND, 0};
  m.ub = {1, 1, 1, 0, 1, 4, ZLV_INFBOUND, 4};
  load(m, "BBBIBCCC");
  for (int param : {ZLV_PARAM_FLOW_COVER_CUTS, ZLV_PARAM_MIR_CUTS})
    ASSERT_EQ(ZLVsetintparam(env(), param, 2), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double obj = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
  EXPECT_NEAR(obj, 1.5, 1e-9);
}

// The search on that model with presolve off and the MIR cuts on finds its
// optimum 1.6705125321250471 at x0 = 5, x2 = 0; it ended infeasible while
// an MIR cut of the row's <= side excluded the point.
TEST_F(MipFixture, MirCutsOnARangeBelowTheFixedGapKeepTheOptimum) {
  load(tiny_range_row(), "IIIC");
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIR_CUTS, 2), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double x[4] = {};
  ASSERT_EQ(ZLVgetmipx(env(), lp, x, 0, 3), 0);
  EXPECT_EQ(x[0], 5.0);
  EXPECT_EQ(x[2], 0.0);
}

}  // namespace
