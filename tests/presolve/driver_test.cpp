// The LP presolve driver and its elementary reductions: column checks, empty
// and dependent rows, the report lines and the statuses a presolve ends with.
#include "presolve/presolve.h"
#include "presolve_fixture.h"

namespace {

// x0 + x1 <= 4 and x0 - x1 >= -2 over [0, 10]: nothing to reduce.
const DenseLp kPlain = {1, {-1, -2}, {{1, 1}, {1, -1}}, {4, -2}, "LG", {0, 0}, {10, 10}, {}};

// kPlain with a third row that holds no entry.
DenseLp with_empty_row(char sense, double rhs) {
  DenseLp p = kPlain;
  p.rows.push_back({0, 0});
  p.rhs.push_back(rhs);
  p.sense.push_back(sense);
  return p;
}

// kPlain with a third column of the given bounds and cost, in row 0 or in no row.
DenseLp with_column(double lb, double ub, double cost, bool empty) {
  DenseLp p = kPlain;
  p.obj.push_back(cost);
  p.lb.push_back(lb);
  p.ub.push_back(ub);
  p.rows[0].push_back(empty ? 0.0 : 1.0);
  p.rows[1].push_back(0.0);
  return p;
}

TEST_F(PresolveTest, EmptyRows) {
  struct Case {
    char sense;
    double rhs;
    int status;
    const char *line;
  };
  const Case cases[] = {
      {'E', 2e-6, ZLV_ERR_PRESOLVE_INF_OR_UNBD, "Infeasibility row 'r2':  0  = 2e-06.\n"},
      {'E', 1e-7, 0, ""},
      {'L', -2e-6, ZLV_ERR_PRESOLVE_INF_OR_UNBD, "Infeasibility row 'r2':  0 <= -2e-06.\n"},
      {'L', 5.0, 0, ""},
      {'G', 2e-6, ZLV_ERR_PRESOLVE_INF_OR_UNBD, "Infeasibility row 'r2':  0 >= 2e-06.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.sense << " " << c.rhs);
    load(with_empty_row(c.sense, c.rhs), true);
    EXPECT_EQ(presolve(), c.status);
    if (c.status != 0) {
      EXPECT_NE(results.text.find(c.line), std::string::npos) << results.text;
      EXPECT_EQ(rec(), nullptr);
    } else {
      EXPECT_EQ(results.text.find("Infeasibility"), std::string::npos);
      ASSERT_NE(rec(), nullptr);
      EXPECT_EQ(rec()->rowmap[2], PRE_ROW_REMOVED);
      EXPECT_EQ(rec()->reduced->data->nrows, 2);
    }
  }
  // Without diagnostics the status stays and the line goes.
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DIAGNOSTICS, 0);
  load(with_empty_row('E', 1.0), true);
  EXPECT_EQ(presolve(), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text.find("Infeasibility"), std::string::npos);
}

TEST_F(PresolveTest, FixedColumnsLeaveWithTheirEntries) {
  // Row 0 makes room for the fixed value, so that the rest stays as it was.
  DenseLp p = with_column(3.0, 3.0 + 1e-11, 2.0, false);
  p.rhs[0] += 3.0;
  load(p);
  ASSERT_EQ(presolve(), 0);
  const PostsolveRecord *r = find(PS_FIXED_COLUMN, 2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 1);
  EXPECT_EQ(r->ind[0], 0);
  EXPECT_EQ(r->val[0], 1.0);
  EXPECT_EQ(r->d0, 2.0);
  EXPECT_EQ(r->d1, 3.0);
  EXPECT_EQ(rec()->colmap[2], PRE_COL_AT_LOWER_DUAL);
  // The value moved into the right-hand side and the objective offset.
  EXPECT_DOUBLE_EQ(rec()->reduced->data->rhs[0], 7.0 - 3.0);
  EXPECT_DOUBLE_EQ(rec()->reduced->data->objoffset, 6.0);

  load(with_column(3.0, 3.0 + 1e-9, 2.0, false));
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(find(PS_FIXED_COLUMN, 2), nullptr);

  // With an entry of 1e6 the same bounds lie 1e-5 apart in the row: either
  // of them as the value would take that room from the row.
  p = with_column(3.0, 3.0 + 1e-11, 2.0, false);
  p.rows[0].back() = 1e6;
  p.rhs[0] += 3e6;
  load(p);
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(find(PS_FIXED_COLUMN, 2), nullptr);
}

TEST_F(PresolveTest, EmptyColumns) {
  struct Case {
    const char *what;
    double lb, ub, cost;
    int reduce, status, kind;
    double value;
  };
  const Case cases[] = {
      {"unbounded direction", 0, kInf, -1, 3, ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0, 0},
      {"dual reductions only", 0, kInf, -1, 2, ZLV_ERR_PRESOLVE_INF_OR_UNBD, 0, 0},
      {"to its upper bound", 0, 5, -1, 3, 0, PS_COLUMN_AT_UPPER, 5},
      {"to its lower bound", -2, 5, 1, 3, 0, PS_COLUMN_AT_LOWER, -2},
      {"free without cost", -kInf, kInf, 0, 3, 0, PS_EMPTY_FREE_COLUMN, 0},
      {"primal reductions only", 0, kInf, -1, 1, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVsetintparam(env(), ZLV_PARAM_REDUCE, c.reduce);
    load(with_column(c.lb, c.ub, c.cost, true));
    ASSERT_EQ(presolve(), c.status);
    if (c.status != 0) {
      EXPECT_NE(results.text.find("Dual infeasible due to empty column 'x3'.\n"),
                std::string::npos);
      continue;
    }
    if (c.kind == 0) {  // the column stays: nothing else is reduced
      EXPECT_EQ(rec(), nullptr);
      continue;
    }
    const PostsolveRecord *r = find(c.kind, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count, 0);
    EXPECT_DOUBLE_EQ(rec()->reduced->data->objoffset, c.cost * c.value);
  }
}

TEST_F(PresolveTest, ColumnAtAnInfiniteBoundProvesNothingFeasible) {
  load(with_column(-kInf, -kInf, 1.0, false));
  EXPECT_EQ(presolve(), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_NE(results.text.find("Column 'x3' set to infinite lower bound.\n"), std::string::npos);
  // Crossed bounds, and the status that says only infeasibility was proven.
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1);
  load(with_column(2.0, 1.0, 1.0, false));
  EXPECT_EQ(presolve(), ZLV_ERR_PRESOLVE_INFEASIBLE);
  EXPECT_NE(results.text.find("Bound infeasibility column 'x3'.\n"), std::string::npos);
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 3);
  EXPECT_EQ(presolve(), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
}

TEST_F(PresolveTest, DependentEqualityRows) {
  ZLVsetintparam(env(), ZLV_PARAM_DEPENDENCY_CHECK, 1);
  // The aggregator would take the two rows left as well.
  ZLVsetintparam(env(), ZLV_PARAM_AGGREGATOR_LIMIT, 0);
  DenseLp p = {1, {1, 1, 1}, {{1, 1, 1}, {2, 2, 2}, {1, -1, 0}}, {3, 6, 0}, "EEE",
               {0, 0, 0}, {kInf, kInf, kInf}, {}};
  load(p, true);
  ASSERT_EQ(presolve(), 0);
  ASSERT_NE(rec(), nullptr);
  EXPECT_EQ(rec()->rows_gone, 1);
  EXPECT_EQ(rec()->reduced->data->nrows, 2);
  p.rhs[1] = 7;
  load(p, true);
  EXPECT_EQ(presolve(), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  const bool named = results.text.find("Row 'r1' is dependent and infeasible.\n") !=
                         std::string::npos ||
                     results.text.find("Row 'r0' is dependent and infeasible.\n") !=
                         std::string::npos;
  EXPECT_TRUE(named) << results.text;
}

TEST_F(PresolveTest, ReportLines) {
  // x3 is fixed at 1: one column goes.
  DenseLp one = with_column(1.0, 1.0, 1.0, false);
  // Only singleton rows over fixed columns: everything goes.
  const DenseLp all = {1, {1, 1}, {{1, 0}, {0, 1}}, {1, 2}, "LG", {1, 2}, {1, 2}, {}};
  struct Case {
    const char *what;
    const DenseLp *p;
    int presolve_on, passes;
    const char *text;
    bool record, reduced;
  };
  const Case cases[] = {
      {"nothing", &kPlain, 1, -1,
       "Tried aggregator 1 time.\nNo LP presolve or aggregator reductions.\n", false, false},
      {"one column", &one, 1, -1,
       "Tried aggregator 1 time.\nLP Presolve eliminated 0 rows and 1 columns.\n"
       "Reduced LP has 2 rows, 2 columns, and 4 nonzeros.\n",
       true, true},
      {"everything", &all, 1, -1,
       "Tried aggregator 1 time.\nLP Presolve eliminated 2 rows and 2 columns.\n"
       "All rows and columns eliminated.\n",
       true, false},
      {"no passes", &one, 1, 0,
       "Tried aggregator 0 times.\nLP Presolve eliminated 0 rows and 1 columns.\n"
       "Reduced LP has 2 rows, 2 columns, and 4 nonzeros.\n",
       true, true},
      {"presolve off", &one, 0, -1,
       "Tried aggregator 0 times.\nReduced presolve eliminated 0 rows and 1 columns.\n"
       "Reduced LP has 2 rows, 2 columns, and 4 nonzeros.\n",
       true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, c.presolve_on);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_PASSES, c.passes);
    load(*c.p);
    ASSERT_EQ(presolve(), 0);
    EXPECT_EQ(results.text, c.text);
    EXPECT_EQ(rec() != nullptr, c.record);
    if (rec()) {
      EXPECT_EQ(rec()->reduced != nullptr, c.reduced);
    }
  }
  // Without the display nothing is printed; the aggregator line also needs
  // the diagnostics.
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DIAGNOSTICS, 0);
  load(kPlain);
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(results.text, "No LP presolve or aggregator reductions.\n");
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  load(one);
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(results.text, "");
}

// Records the where-from code and the columns presolve has removed so far,
// and stops presolve.
int stop_in_presolve(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
  auto *calls = static_cast<std::vector<int> *>(handle);
  calls->push_back(wherefrom);
  int gone = -1;
  ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_PRESOLVE_COLS_GONE, &gone);
  calls->push_back(gone);
  return wherefrom == ZLV_CB_PRESOLVE;
}

TEST_F(PresolveTest, CallbackStopsPresolve) {
  std::vector<int> calls;
  ZLVsetlpcallbackfunc(env(), stop_in_presolve, &calls);
  load(with_column(1.0, 1.0, 1.0, false));
  EXPECT_EQ(ZLVdualopt(env(), lp), ZLV_ERR_ABORTED_PRESOLVE);
  EXPECT_EQ(rec(), nullptr);
  // One call, after the column checks removed the fixed column.
  EXPECT_EQ(calls, (std::vector<int>{ZLV_CB_PRESOLVE, 1}));
}

}  // namespace
