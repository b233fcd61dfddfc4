// Probing on small models: fixings from infeasible branches, bounds both
// branches share, the cliques and implications it records, packing rows,
// coefficient tightening and the matrix edits it rests on, and the
// summary lines of a search that probes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "cuts/clique_table.h"
#include "cuts/impl_table.h"
#include "cuts/probe.h"
#include "prep_fixture.h"

namespace {

struct ProbeTest : PrepFixture {
  // Loads the model with empty implication and clique tables.
  void make_tables(const DenseLp &m, const char *ctype) {
    make(m, ctype);
    const int nr = p->data->ncols_rng;
    ASSERT_EQ(impltable_create(state, nr, 1000), 0);
    ASSERT_EQ(cliquetable_create(&state->cliques, m.n()), 0);
    ASSERT_EQ(cliquetable_rebuild(state->cliques, nullptr, nullptr), 0);
    SP()->display = 1;
  }
  int run(int presolved = 0) { return probe(E(), p, state, 1e75, presolved); }
  double coef(int row, int col) const {
    const ProblemData *d = p->data;
    for (int q = d->matbeg[col]; q < d->matbeg[col] + d->matcnt[col]; ++q)
      if (d->matind[q] == row) return d->matval[q];
    return 0.0;
  }
  // The implications of the table as (premise, value, sense, column, bound).
  using Entry = std::tuple<int, int, char, int, double>;
  std::vector<Entry> implications() const {
    const ImplicationTable *t = state->implications;
    std::vector<Entry> out;
    for (int e = 0; e < t->entries; ++e)
      out.emplace_back(t->premise[e], t->premise_value[e], t->sense[e], t->column[e],
                       t->bound[e]);
    return out;
  }
};

// A clique {x0, x1} with x1 fixed at 1: x0 = 1 crosses x1's bounds, so
// x0 is fixed to 0 though no row is left to propagate.
TEST_F(ProbeTest, CliqueAgainstAFixedColumnRulesOutTheBranch) {
  make_tables(rows_model({{0, 0}}, "L", {1}, {0, 1}, {1, 1}), "BB");
  const int pair[2] = {1, 2};
  ASSERT_EQ(cliquetable_add(state->cliques, 2, pair, 2, nullptr), 0);
  ASSERT_EQ(cliquetable_rebuild(state->cliques, nullptr, nullptr), 0);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(state->global_ub[0], 0.0);
}

// x0 binary, z continuous in [0, 1]: which branch the rows rule out decides
// the fixing; with both ruled out the column goes to 0.
TEST_F(ProbeTest, InfeasibleBranchesFixTheColumn) {
  struct Case {
    const char *name;
    std::vector<std::vector<double>> rows;
    std::string sense;
    std::vector<double> rhs;
    double lb, ub;
  } cases[] = {
      {"x0 = 1 infeasible", {{-1, 1}}, "G", {0.5}, 0, 0},
      {"x0 = 0 infeasible", {{1, 1}}, "G", {1.5}, 1, 1},
      {"both infeasible", {{-1, 1}, {1, 1}}, "GG", {0.5, 1.5}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    make_tables(rows_model(c.rows, c.sense, c.rhs, {0, 0}, {1, 1}), "BC");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(state->global_lb[0], c.lb);
    EXPECT_EQ(state->global_ub[0], c.ub);
  }
}

// y <= 5 + 5 x0 and y <= 8 - 2 x0 over y in [0, 10]: both branches keep
// y <= 6, which becomes global; each branch's own bound is an implication.
// x0 + x1 <= 1 gives the two-literal clique {x0, x1}.  w in [0, 100] with
// w <= 99.5 + 0.25 x0 and w <= 99.75 - 0.25 x0, and v in [-1e10, 100] with
// v >= -2 x0 and v >= 2 x0 - 4: their common
// bounds become global, but no implication of x0 bounds them, w's change
// being below 1 % and v's from a bound at -1e10.
TEST_F(ProbeTest, SharedBoundsCliquesAndImplications) {
  make_tables(rows_model({{-5, 0, 1, 0, 0},
                     {2, 0, 1, 0, 0},
                     {1, 1, 0, 0, 0},
                     {-0.25, 0, 0, 1, 0},
                     {0.25, 0, 0, 1, 0},
                     {2, 0, 0, 0, 1},
                     {-2, 0, 0, 0, 1}},
                    "LLLLLGG", {5, 8, 1, 99.5, 99.75, 0, -4}, {0, 0, 0, 0, -1e10}, {1, 1, 10, 100, 100}),
              "BBCCC");
  results.text.clear();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(state->global_ub[2], 6.0);
  EXPECT_EQ(state->global_ub[3], 99.5);
  EXPECT_EQ(state->global_lb[4], -2.0);
  const std::vector<Entry> entries = implications();
  EXPECT_NE(std::find(entries.begin(), entries.end(), Entry{0, 0, 'U', 2, 5.0}), entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), Entry{0, 1, 'U', 2, 6.0}), entries.end());
  for (const Entry &e : entries)
    EXPECT_FALSE(std::get<0>(e) == 0 && std::get<3>(e) >= 3) << "implication of x0 on w or v";
  const CliqueTable *t = state->cliques;
  bool pair = false;
  for (int c = 0; c < t->count; ++c)
    pair = pair || (t->lengths[c] == 2 && t->kinds[c] == 3 && t->members[c][0] == 1 &&
                    t->members[c][1] == 2);
  EXPECT_TRUE(pair);
  EXPECT_EQ(results.text.find("Probing fixed 0 vars, tightened 3 bounds\n"), 0u) << results.text;
  EXPECT_NE(results.text.find("Probing time = "), std::string::npos);
  EXPECT_EQ(results.text.find("nonzeros"), std::string::npos);
}

// The count of fixed columns takes in those fixed before probing; a fixed
// binary is not probed (its probing bound stays unset).
TEST_F(ProbeTest, FixedColumnsAreCountedAndNotProbed) {
  DenseLp m = rows_model({{1, 1, 1}}, "L", {2}, {0, 1, 0}, {1, 1, 1});
  m.obj = {1, 1, 1};
  make_tables(m, "BBB");
  results.text.clear();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(state->rc_bound[1], -1e75);
  EXPECT_GT(state->rc_bound[0], -1e75);
  EXPECT_EQ(results.text.find("Probing fixed 1 vars, tightened 0 bounds\n"), 0u) << results.text;
}

// Packing row x0 + x1 <= 1 with y >= 3 - 3 x0 - 3 x1: all literals false
// implies y >= 3, recorded for the row's state (premise columns + row).
TEST_F(ProbeTest, PackingRowStateImpliesBounds) {
  make_tables(rows_model({{1, 1, 0}, {3, 3, 1}}, "LG", {1, 3}, {0, 0, 0}, {1, 1, 10}), "BBC");
  EXPECT_EQ(probe_is_packing_row(p, state, 0), 1);
  EXPECT_EQ(probe_is_packing_row(p, state, 1), 0);
  ASSERT_EQ(run(), 0);
  const int premise = p->data->ncols_rng + 0;
  const std::vector<Entry> entries = implications();
  EXPECT_NE(std::find(entries.begin(), entries.end(), Entry{premise, 1, 'L', 2, 3.0}),
            entries.end());
}

// Which rows count as packing rows: x0 - x1 <= 0 (rhs 1 less one -1) and
// x0 + x1 <= 1 do; a wrong rhs, a coefficient 2, a '>=' row and a row with
// a continuous column do not.
TEST_F(ProbeTest, PackingRowRecognition) {
  make_tables(rows_model({{1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {1, 2, 0}, {1, 1, 0}, {1, 1, 1}},
                    "LLLLGL", {0, 1, 1, 1, 1, 1}, {0, 0, 0}, {1, 1, 1}),
              "BBC");
  const int expected[] = {1, 0, 1, 0, 0, 0};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(probe_is_packing_row(p, state, r), expected[r]) << r;
}

// x0 + x1 <= 1 and x0 + x1 >= 1: all literals false is infeasible, so on a
// presolved copy at level 2 the packing row becomes an equality; at level
// 1, or on the model itself, nothing changes and no line says so.
TEST_F(ProbeTest, InfeasiblePackingStateMakesAnEquality) {
  struct Case {
    int level, presolved;
    char sense;
  } cases[] = {{2, 1, 'E'}, {1, 1, 'L'}, {3, 0, 'L'}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " presolved " << c.presolved);
    make_tables(rows_model({{1, 1}, {1, 1}}, "LG", {1, 1}, {0, 0}, {1, 1}), "BB");
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PROBE, c.level), 0);
    results.text.clear();
    ASSERT_EQ(run(c.presolved), 0);
    EXPECT_EQ(p->data->sense[0], c.sense);
    EXPECT_EQ(results.text.find("Probing changed sense") != std::string::npos, c.sense == 'E')
        << results.text;
  }
}

// y - 10 x0 <= 0 over y in [0, 5]: x0 = 1 leaves slack 5, moved into the
// coefficient (y - 5 x0 <= 0); only on presolved copies from level 2.
TEST_F(ProbeTest, BinaryProbeTightensCoefficients) {
  const struct {
    int level, presolved;
    double coef;
  } cases[] = {{2, 1, -5.0}, {1, 1, -10.0}, {2, 0, -10.0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " presolved " << c.presolved);
    make_tables(rows_model({{-10, 1}}, "L", {0}, {0, 0}, {1, 5}), "BC");
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PROBE, c.level), 0);
    ASSERT_EQ(run(c.presolved), 0);
    EXPECT_EQ(coef(0, 0), c.coef);
    EXPECT_EQ(p->data->rhs[0], 0.0);
  }
}

// The slack that x0 = 0 leaves: 2 x0 + y <= 4 with y in [0, 3] has slack 1
// when x0 = 0, giving x0 + y <= 3 (coefficient and rhs both lowered); the
// row-wise copy follows.
TEST_F(ProbeTest, ZeroBranchSlackMovesIntoCoefficientAndRhs) {
  make_tables(rows_model({{2, 1}}, "L", {4}, {0, 0}, {1, 3}), "BC");
  std::vector<double> lo0 = {0, 0}, up0 = {0, 3}, lo1 = {1, 0}, up1 = {1, 2};
  const double *const lows[2] = {lo0.data(), lo1.data()};
  const double *const ups[2] = {up0.data(), up1.data()};
  ASSERT_EQ(probe_tighten_coefs_binary(E(), p, state, state->global_lb, state->global_ub, lows,
                                       ups, 0),
            0);
  EXPECT_EQ(coef(0, 0), 1.0);
  EXPECT_EQ(p->data->rhs[0], 3.0);
  const SearchRowwise *w = state->rowwise;
  ASSERT_EQ(w->end[0] - w->beg[0], 2);
  EXPECT_EQ(w->val[w->beg[0]], 1.0);
}

// Row probe: y + x0 + x1 <= 4, y in [0, 2], with packing row x0 + x1 <= 1:
// all literals false leaves slack 2, so the row gains 2 (1 - x0 - x1):
// y - x0 - x1 <= 2.  A 'G' row gains the negated slack; an excluded row is
// left alone.
TEST_F(ProbeTest, RowProbeTightensOtherRows) {
  make_tables(rows_model({{1, 1, 0}, {1, 1, 1}, {-1, -1, -1}, {1, 1, 1}}, "LLGL", {1, 4, -4, 4},
                    {0, 0, 0}, {1, 1, 2}),
              "BBC");
  std::vector<double> lo = {0, 0, 0}, up = {0, 0, 2};
  std::vector<int> excluded = {0, 0, 0, 1};
  const ProbeBoxes box{state->global_lb, state->global_ub, lo.data(), up.data()};
  ASSERT_EQ(probe_tighten_coefs_row(E(), p, state, box, 0, excluded.data()), 0);
  EXPECT_EQ(coef(1, 0), -1.0);
  EXPECT_EQ(coef(1, 1), -1.0);
  EXPECT_EQ(p->data->rhs[1], 2.0);
  EXPECT_EQ(coef(2, 0), 1.0);
  EXPECT_EQ(coef(2, 1), 1.0);
  EXPECT_EQ(p->data->rhs[2], -2.0);
  EXPECT_EQ(coef(3, 0), 1.0);
  EXPECT_EQ(p->data->rhs[3], 4.0);
  EXPECT_EQ(coef(0, 0), 1.0);  // the probed row itself is kept
}

// Rows marked by bound changes: a rise of a lower bound or a fall of an
// upper bound marks the 'L' and 'G' rows whose slack it uses, never 'E'.
TEST_F(ProbeTest, ChangedRowsFollowCoefficientSigns) {
  make_tables(rows_model({{1, 0}, {-1, 0}, {1, 0}, {-1, 0}, {1, 1}}, "LLGGE", {1, 0, 0, -1, 1},
                    {0, 0}, {1, 1}),
              "BB");
  std::vector<int> marks(5, 7);
  const std::vector<double> lo = {0, 0}, up = {1, 1};
  const std::vector<double> raised = {1, 0}, lowered = {0, 0};
  probe_mark_changed_rows(p, lo.data(), up.data(), raised.data(), up.data(), marks.data());
  EXPECT_EQ(marks, (std::vector<int>{0, 1, 1, 0, 0}));
  probe_mark_changed_rows(p, lo.data(), up.data(), lo.data(), lowered.data(), marks.data());
  EXPECT_EQ(marks, (std::vector<int>{1, 0, 0, 1, 0}));
}

// The matrix edits: room after one column, an entry inserted in row order,
// changed, and removed once it falls below 1e-6; the rhs moves with it.
TEST_F(ProbeTest, MatrixEditsKeepColumnsSorted) {
  make_tables(rows_model({{1, 1}, {0, 2}, {3, 0}}, "LLL", {1, 2, 3}, {0, 0}, {1, 1}), "BB");
  ProblemData *d = p->data;
  ASSERT_EQ(matrix_reserve_column(p, 0, 1), 0);
  EXPECT_EQ(d->matbeg[1], 3);  // column 0's two entries and one free place
  matrix_add_to_coef(p, 1, 0, 4.0, -1.0);
  ASSERT_EQ(d->matcnt[0], 3);
  EXPECT_EQ(std::vector<int>(d->matind, d->matind + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(coef(1, 0), 4.0);
  EXPECT_EQ(d->rhs[1], 1.0);
  matrix_add_to_coef(p, 0, 0, -1.0 + 5e-7, 0.0);
  ASSERT_EQ(d->matcnt[0], 2);
  EXPECT_EQ(std::vector<int>(d->matind, d->matind + 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(coef(2, 1), 0.0);
  EXPECT_EQ(coef(0, 1), 1.0);
  EXPECT_EQ(coef(1, 1), 2.0);
}

int stop_probing(ZLVenv, void *, int where, void *handle) {
  static_cast<std::vector<int> *>(handle)->push_back(where);
  return 1;
}

// The time limit and the MIP callback end probing at once.
TEST_F(ProbeTest, StopsAtTheTimeLimitAndTheCallback) {
  make_tables(rows_model({{1, 1}}, "L", {1}, {0, 0}, {1, 1}), "BB");
  SP()->start_time = elapsed_seconds(E()) - 10;
  SP()->time_limit = 1;
  EXPECT_EQ(run(), 108);
  SP()->time_limit = 1e75;
  std::vector<int> calls;
  ASSERT_EQ(ZLVsetmipcallbackfunc(env(), stop_probing, &calls), 0);
  EXPECT_EQ(run(), 114);
  EXPECT_EQ(calls, (std::vector<int>{ZLV_CB_MIP_PROBE}));
  EXPECT_EQ(state->preprocess_phase, 1);
  ZLVsetmipcallbackfunc(env(), nullptr, nullptr);
}

}  // namespace

namespace {

// Through ZLVmipopt: the summary lines of probing, whose count of fixed
// columns takes in x2, fixed by its bounds; on the model itself no sense or
// nonzero changes.  max x0 + x1 + 2 x2 with x0 + x1 <= 1, x0 + x1 >= 1 and
// x2 fixed at 1: optimum 3.
TEST_F(ProbeTest, SearchPrintsWhatProbingDid) {
  DenseLp m = rows_model({{1, 1, 0}, {1, 1, 0}}, "LG", {1, 1}, {0, 0, 1}, {1, 1, 1});
  m.objsen = -1;
  m.obj = {1, 1, 2};
  load(m, "BBB");
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PROBE, 3), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_DISPLAY, 2), 0);
  results.text.clear();
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_EQ(z, 3.0);
  const std::string &out = results.text;
  const size_t fixed = out.find("Probing fixed 1 vars, tightened 0 bounds\n");
  const size_t time = out.find("Probing time = ");
  EXPECT_NE(fixed, std::string::npos) << out;
  EXPECT_NE(time, std::string::npos) << out;
  EXPECT_LT(fixed, time);
  EXPECT_EQ(out.find("Probing changed sense"), std::string::npos) << out;
  EXPECT_EQ(out.find("nonzeros\n"), std::string::npos) << out;
}

}  // namespace
