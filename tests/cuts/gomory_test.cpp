// Gomory mixed-integer cuts from the tableau of the root node LP: validity
// on small models checked against every integer point, the gate, the
// nonzero budget, fixing by penalties, the infeasible split, the stops at
// the time limit and by the MIP callback, and the effect in the search.
#include "cuts/gomory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../search/search_records.h"
#include "column_arrays.h"
#include "cuts/cut_pool.h"
#include "cuts/impl_table.h"
#include "search/branch/branch.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/hooks/separator_hooks.h"
#include "stopping_callback.h"
#include "zolva.h"

namespace {

struct GomoryTest : SearchRecordsTest {
  CutPool *pool = nullptr;
  GomoryTally tally{};
  int count = -1;

  // Loads m, solves its node LP and lists the fractional candidates.
  void root(const DenseLp &m, const char *types) {
    load(m, types);
    solve_root();
  }
  // The same for the MIP loaded in lp, with room for max_cuts cuts.
  void solve_root(int max_cuts = 500) {
    make_records();
    state()->base_rows = N()->data->nrows;
    ASSERT_EQ(cutpool_create(max_cuts, state()->base_rows, &pool), 0);
    ASSERT_EQ(cutpool_set_threads(pool, 1), 0);
    state()->pool = pool;  // freed with the search state
    double obj = 0.0;
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
    S()->node_objective = obj * N()->data->objsen;
    list_candidates();
  }
  int separate(int limit = 200) {
    tally = GomoryTally{};
    const SeparatorArgs a = separator_args(E(), P(), N(), state(), S(), nullptr, 0, limit);
    return gomory_separate(a, &count, &tally);
  }
  CutStore *cuts() { return pool->new_cuts[0]; }
  // Adds the staged cuts to the node LP and solves it again; false when it
  // is no longer optimal.
  bool next_pass() {
    EXPECT_EQ(cutpool_sync_thread(pool, 0, N()), 0);
    EXPECT_EQ(add_pool_cuts_to_lp(E(), N(), pool, 0), 0);
    double obj = 0.0;
    if (solve_node(&obj) != ZLV_STAT_OPTIMAL) return false;
    S()->node_objective = obj * N()->data->objsen;
    list_candidates();
    return true;
  }
  const CutRow &cut(int r) { return *cutstore_row(cuts(), r); }
};

// Whether the cut holds at every integer point of m: with the integer
// columns fixed at the point, the least value of the cut's left side over
// the continuous columns (an LP of the model) must not exceed its rhs.
void expect_valid(ZLVenv env, const DenseLp &m, const std::string &types, const CutRow &cut,
                  const std::string &what) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "validity");
  DenseLp q = m;
  q.objsen = 1;
  q.obj.assign(m.n(), 0.0);
  for (int k = 0; k < cut.nnz; ++k) q.obj[cut.ind[k]] = cut.val[k];
  load_dense(env, lp, q);
  std::vector<int> ints;
  for (int j = 0; j < m.n(); ++j)
    if (types[j] != 'C') ints.push_back(j);
  std::vector<double> at(ints.size());
  for (size_t k = 0; k < ints.size(); ++k) at[k] = m.lb[ints[k]];
  const std::string both(ints.size(), 'B');
  for (;;) {
    ASSERT_EQ(
        ZLVchgbds(env, lp, static_cast<int>(ints.size()), ints.data(), both.data(), at.data()), 0);
    ASSERT_EQ(ZLVlpopt(env, lp), 0);
    double least = 0;
    if (ZLVgetstat(env, lp) == ZLV_STAT_OPTIMAL && ZLVgetobjval(env, lp, &least) == 0) {
      EXPECT_LE(least, cut.rhs + 1e-6) << what;
    }
    size_t k = 0;
    while (k < ints.size() && at[k] >= m.ub[ints[k]]) at[k] = m.lb[ints[k]], ++k;
    if (k == ints.size()) break;
    at[k] += 1;
  }
  ZLVfreeprob(env, &lp);
}

double activity(const CutRow &c, const std::vector<double> &x) {
  double a = 0;
  for (int k = 0; k < c.nnz; ++k) a += c.val[k] * x[c.ind[k]];
  return a;
}

DenseLp model(std::vector<std::vector<double>> rows, std::string sense, std::vector<double> rhs,
              std::vector<double> obj, std::vector<double> lb, std::vector<double> ub,
              std::vector<double> rng = {}) {
  return dense_model(std::move(rows), std::move(sense), std::move(rhs), std::move(obj),
                     std::move(lb), std::move(ub), std::move(rng));
}

// Pure integer models whose root LP is fractional, through five passes as
// the root cut loop makes them (cuts added to the node LP, which is solved
// again): every cut must hold at every integer point of the model and cut
// off the LP point it was separated from.
TEST_F(GomoryTest, CutsKeepEveryIntegerPoint) {
  struct Case {
    const char *what;
    DenseLp m;
    const char *types;
  };
  const Case cases[] = {
      {"knapsack",
       model({{3, 4, 2, 5, 4}}, "L", {10}, {-5, -4, -3, -7, -6}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}),
       "BBBBB"},
      {"general integers, 'G' and 'L' rows",
       model({{2, 3, -1}, {4, -1, 2}}, "GL", {4.5, 7}, {1, 2, -1}, {0, -2, 0}, {3, 2, 4}), "III"},
      {"ranged row",
       model({{-3, -3, 2, 3, -2, 0, 0, 3}}, "R", {4}, {-1, -1, -5, -4, -4, 1, 2, -4},
             {0, 0, 0, 0, -2, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}, {1.5}),
       "BBBBIBBB"},
      {"negative range",
       model({{2, 2, 3}, {1, -1, 1}}, "RL", {5, 1.5}, {-1, -1, -2}, {0, 0, 0}, {3, 3, 2},
             {-2.5, 0}),
       "III"},
      {"equation",
       model({{2, 4, 6, 1, -1}}, "E", {7}, {1, 1, 1, 3, 2}, {0, 0, 0, 0, 0}, {3, 3, 3, 1, 6}),
       "IIIBI"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    root(c.m, c.types);
    int total = 0;
    for (int pass = 0; pass < 5 && S()->frac_count > 0; ++pass) {
      std::vector<double> lp_x(c.m.n());
      ASSERT_EQ(ZLVgetx(env(), node_lp(), lp_x.data(), 0, c.m.n() - 1), 0);
      ASSERT_EQ(separate(), 0);
      for (int r = 0; r < cutstore_count(cuts()); ++r) {
        const CutRow &k = cut(r);
        EXPECT_EQ(k.type, CUT_GOMORY);
        EXPECT_GT(activity(k, lp_x), k.rhs + 1e-6) << "pass " << pass << " cut " << r;
        expect_valid(env(), c.m, c.types, k, "pass " + std::to_string(pass));
      }
      total += cutstore_count(cuts());
      if (!next_pass()) break;
    }
    EXPECT_GT(total, 0);
  }
}

// Without an optimal simplex solution of the node LP: no cut, status 0, and
// the warning only when the MIP display is on.
TEST_F(GomoryTest, NoOptimalNodeLpGivesNoCuts) {
  MessageCollector warnings;
  warnings.listen(env(), MessageCollector::kWarning);
  for (int display : {0, 2}) {
    SCOPED_TRACE(display);
    warnings.text.clear();
    build(knapsack5(), "BBBBB");  // the node LP is never solved
    ASSERT_EQ(cutpool_create(500, N()->data->nrows, &pool), 0);
    state()->pool = pool;
    SP()->display = display;
    EXPECT_EQ(separate(), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cutstore_count(cuts()), 0);
    EXPECT_EQ(warnings.text, display ? "Warning: cannot generate Gomory cuts.\n" : "");
  }
}

// One candidate (x3 = 0.2 in the knapsack, with x1 worth 2): penalties
// fix its bounds only where they reach the gap between the cutoff and the
// node objective; the row still gives its cut unless both bounds went.
TEST_F(GomoryTest, PenaltiesFixBoundsThatReachTheGap) {
  DenseLp m = knapsack5();
  m.obj[1] = 2;
  root(m, "BBBBB");
  ASSERT_EQ(S()->frac_count, 1);
  ASSERT_EQ(separate(), 0);  // no incumbent: gap 1e37
  // The penalties of the node's dual ratio test, which the generator weighs.
  candidate_penalties(E(), N(), M());
  const double down = S()->pen_down[0], up = S()->pen_up[0];
  ASSERT_GT(down, 0.0);
  ASSERT_GT(up, 0.0);
  ASSERT_NE(down, up);
  EXPECT_EQ(tally.fixed, 0);
  EXPECT_EQ(S()->bounds->len, 0);
  EXPECT_EQ(count, cutstore_count(cuts()));
  struct Case {
    const char *what;
    double gap;
    double lb, ub;  // of x3 afterwards
    int cuts;       // the row's cut stays beside a fixing of one side
  };
  const double between = 0.5 * (down + up);
  const Case cases[] = {
      {"the larger penalty reaches the gap", between, down > up ? 1.0 : 0.0, down > up ? 1.0 : 0.0,
       1},
      {"both reach it: the bounds cross", 0.5 * std::min(down, up), 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    root(m, "BBBBB");
    state()->rc_bound[3] = 5.0;
    incumbent_set_cutoff(state()->incumbent, S()->node_objective + c.gap);
    ASSERT_EQ(separate(), 0);
    EXPECT_EQ(count, 1 + c.cuts);
    EXPECT_EQ(tally.fixed, 1);
    EXPECT_EQ(cutstore_count(cuts()), c.cuts);
    double lb = -1, ub = -1;
    ASSERT_EQ(ZLVgetlb(env(), node_lp(), &lb, 3, 3), 0);
    ASSERT_EQ(ZLVgetub(env(), node_lp(), &ub, 3, 3), 0);
    EXPECT_EQ(lb, c.lb);
    EXPECT_EQ(ub, c.ub);
    EXPECT_EQ(state()->global_lb[3], c.lb);
    EXPECT_EQ(state()->global_ub[3], c.ub);
    EXPECT_EQ(state()->rc_bound[3], -kSearchNone);
    const BoundList *b = S()->bounds;
    std::string kinds(b->kinds, b->kinds + b->len);
    EXPECT_EQ(kinds, c.lb == c.ub ? (down > up ? "L" : "U") : "UL");
  }
}

// Automatic settings (level 0, passes 0) allow cut rows up to four times
// the entries of the model's rows; the copies of the model's rows stand for
// earlier cuts.
TEST_F(GomoryTest, AutomaticSettingsStopAtFourTimesTheModelEntries) {
  const struct {
    int copies, level;
    bool cuts;
  } cases[] = {{3, 0, true}, {4, 0, false}, {4, 2, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.copies << " copies, level " << c.level);
    DenseLp m = knapsack5();
    for (int k = 0; k < c.copies; ++k) {
      m.rows.push_back(m.rows[0]);
      m.rhs.push_back(m.rhs[0]);
      m.sense += 'L';
    }
    root(m, "BBBBB");
    state()->base_rows = 1;
    state()->cut_level[6] = c.level;
    ASSERT_EQ(separate(), 0);
    EXPECT_EQ(cutstore_count(cuts()) > 0, c.cuts);
    if (!c.cuts) {
      EXPECT_EQ(count, 0);
    }
  }
}

// The time limit already passed: 108 without an incumbent, nothing done.
TEST_F(GomoryTest, TimeLimitStopsTheCandidates) {
  root(knapsack5(), "BBBBB");
  SP()->time_limit = -1.0;
  EXPECT_EQ(separate(), ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(cutstore_count(cuts()), 0);
}

// Blocks max 5 a + 4 b + 3 c with 3 a + 4 b + 2 c <= 4 over binaries, one
// row each: the root LP takes a = 1, c = 1/2, so every block has a candidate.
void load_knapsacks(ZLVenv env, ZLVlp lp, int rows) {
  ColumnArrays cols;
  for (int r = 0; r < rows; ++r) {
    for (double a : {3.0, 4.0, 2.0}) cols.add({{r, a}});
  }
  const int n = 3 * rows;
  std::vector<double> obj, lb(n, 0.0), ub(n, 1.0), rhs(rows, 4.0);
  for (int r = 0; r < rows; ++r) obj.insert(obj.end(), {5.0, 4.0, 3.0});
  std::string sense(rows, 'L');
  ASSERT_EQ(ZLVcopylp(env, lp, n, rows, -1, obj.data(), rhs.data(), sense.data(), cols.beg.data(),
                      cols.cnt.data(), cols.ind.data(), cols.val.data(), lb.data(), ub.data(),
                      nullptr),
            0);
  ASSERT_EQ(ZLVcopyctype(env, lp, std::string(n, 'B').c_str()), 0);
}

// The MIP callback hears of a run that has lasted half a second, with the
// share of candidates done, and its stop ends the run with 114.  The run is
// made longer until it outlasts the callback spacing.
TEST_F(GomoryTest, CallbackStopEndsALongRun) {
  StoppingMipCallback w{ZLV_CB_INFO_FRACCUT_PROGRESS};
  for (int rows = 6000; rows <= 48000 && w.calls == 0; rows *= 2) {
    int st = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &st, "knapsacks");
    load_knapsacks(env(), lp, rows);
    solve_root(2 * rows);
    ASSERT_EQ(S()->frac_count, rows);
    ASSERT_EQ(ZLVsetmipcallbackfunc(env(), StoppingMipCallback::stop, &w), 0);
    st = separate(rows);
    ASSERT_EQ(ZLVsetmipcallbackfunc(env(), nullptr, nullptr), 0);
    EXPECT_EQ(st, w.calls == 0 ? 0 : ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION);
  }
  ASSERT_EQ(w.calls, 1);
  EXPECT_EQ(w.wherefrom, ZLV_CB_MIP_FRACCUT);
  EXPECT_GT(w.progress, 0.0);
  EXPECT_LT(w.progress, 1.0);
}

// Two facilities x_i <= 10 y_i serving x1 + x2 >= 3.5, the second dearer:
// the root opens y1 at 0.35 with x2 and y2 nonbasic at 0, and the tableau row of y1 reads
// y1 + 0.1 x2 - 0.1 s1 - 0.1 s3 = 0.35.  Alone it gives y1 + 0.2857 x2 >= 1;
// with the implication y2 = 0 => x2 <= 0, x2 is replaced by 10 y2 - x2 and
// the cut becomes y1 + y2 >= 1.  Both hold at every integer point.
TEST_F(GomoryTest, VariableUpperBoundsEnterTheCut) {
  const DenseLp m = model({{-10, 0, 1, 0}, {0, -10, 0, 1}, {0, 0, 1, 1}}, "LLG", {0, 0, 3.5},
                          {5, 6, 1, 2}, {0, 0, 0, 0}, {1, 1, 10, 10});
  const char *types = "BBCC";
  for (bool table : {false, true}) {
    SCOPED_TRACE(table);
    root(m, types);
    int now[4] = {};
    ASSERT_EQ(ZLVgetbase(env(), node_lp(), now, nullptr), 0);
    ASSERT_EQ(now[3], 0);
    if (table) {
      ASSERT_EQ(impltable_create(state(), N()->data->ncols, 80), 0);
      ASSERT_EQ(impltable_from_rows(E(), P(), state()), 0);
      ASSERT_EQ(impltable_controlling_binaries(state())[3], 1);
    }
    ASSERT_EQ(separate(), 0);
    ASSERT_EQ(cutstore_count(cuts()), 1);
    const CutRow &k = cut(0);
    std::vector<double> h(4, 0.0);
    for (int e = 0; e < k.nnz; ++e) h[k.ind[e]] = k.val[e];
    const std::vector<double> want =
        table ? std::vector<double>{-1, -1, 0, 0} : std::vector<double>{-1, 0, 0, -0.1 / 0.35};
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(h[j], want[j], 1e-9) << j;
    EXPECT_NEAR(k.rhs, -1, 1e-9);
    expect_valid(env(), m, types, k, table ? "with the table" : "without");
  }
}

// A free column left nonbasic at 0 by the root LP whose tableau entry, in
// the row of the fractional basic column x2, is -1.7e-11 (the entry 1.1e-6
// of x4 beside 6.5e4 of x2 in row 0, a row spanning 5.8e10): at the optimum
// (1, -1, -1, ...) the free column sits at -2.1e10, which moves x2 by 0.36,
// all of its fraction at the root (-0.64).  The row needs that column and
// gives no cut; no cut may lose the optimum.
TEST_F(GomoryTest, TinyEntryOnAFreeNonbasicColumnGivesNoCut) {
  const double inf = ZLV_INFBOUND;
  const DenseLp m =
      model({{19177.7355054524, -11796.920087564575, 65496.551477975256, 0,
              -0.000001134283054086261, -31.130327740803228, 0},
             {-0.5523942470093406, -0.0001961397174443571, 0.006012862107354737, 0,
              -23.063607286000813, 0, 0},
             {-8965.718557037362, 0, 0, 0, 0, 0, 0.0068864454264585375}},
            "EGE", {-12911.873703373509, -21.21545932700645, -8965.67974757062},
            {-254.29864432308764, -634.6080326081883, -2.666037779509177, 1640.579845715933, 0,
             698.0555870800814, -22.651616360337343},
            {-1, -3, -2, -36.79217784154524, -inf, 63.43135178667932, 5.612816280369926},
            {1, -1, 2, 4.1992721816081655, inf, 63.74325104845151, 5.723090504797986});
  const std::vector<double> optimum = {
      1, -1, -1, -36.79217784154524, -20792571013.718666, 63.43135178667932, 5.635631205662379};
  root(m, "IIICCCC");
  ASSERT_NE(state()->wide_rows, 0);
  std::vector<int> cstat(m.n()), rstat(m.m());
  ASSERT_EQ(ZLVgetbase(env(), node_lp(), cstat.data(), rstat.data()), 0);
  ASSERT_EQ(cstat[4], kGomoryFreeNonbasic);  // the free column nonbasic at 0
  ASSERT_EQ(separate(), 0);
  EXPECT_EQ(tally.outcomes[GOMORY_ABANDONED], 1);
  for (int r = 0; r < cutstore_count(cuts()); ++r) {
    const CutRow &k = cut(r);
    EXPECT_LE(activity(k, optimum), k.rhs + 1e-6) << "cut " << r;
  }
}

// The cut of a given tableau row over structural columns only: column 0
// basic (integer) at x0, the others nonbasic with the listed entries.
struct RowCase {
  const char *what;
  double x0;
  std::vector<double> alpha;  // entries of columns 1, 2, ...
  std::vector<int> status;
  std::string types;
  std::vector<double> ub;
  GomoryOutcome outcome;
};

TEST(GomoryRow, OutcomesOfTheNumericalTests) {
  const double inf = kGomoryInfinite;
  const RowCase cases[] = {
      {"plain cut", 0.5, {1, -0.5}, {0, 0}, "CC", {10, 10}, GOMORY_CUT},
      {"within 0.001 of an integer",
       3.0005,
       {1, -0.5},
       {0, 0},
       "CC",
       {10, 10},
       GOMORY_NEAR_INTEGRAL},
      {"free nonbasic column", 0.5, {1, -0.5}, {0, 3}, "CC", {10, 10}, GOMORY_ABANDONED},
      {"another basic column with an entry",
       0.5,
       {1, 1e-3},
       {0, 1},
       "CC",
       {10, 10},
       GOMORY_ABANDONED},
      {"another basic column with entry 0", 0.5, {1, 0}, {0, 1}, "CC", {10, 10}, GOMORY_CUT},
      {"nonbasic at an infinite bound", 0.5, {1, -0.5}, {0, 2}, "CC", {10, inf}, GOMORY_ABANDONED},
      // x0 = 0.5 - 0.2 t1 with t1 in {0, 1}: never integral.
      {"neither side reachable", 0.5, {0.2}, {0}, "I", {1}, GOMORY_INFEASIBLE},
      {"an unbounded column reaches it", 0.5, {0.2}, {0}, "C", {inf}, GOMORY_CUT},
      {"coefficient range beyond 1e8 on an unbounded column",
       0.5,
       {1, 5e-9},
       {0, 0},
       "CC",
       {10, inf},
       GOMORY_RANGE},
      {"coefficient range beyond 1e8 on a bounded column",
       0.5,
       {1, 5e-9},
       {0, 0},
       "CC",
       {10, 10},
       GOMORY_CUT},
      // 2e-11 on a column that may go to infinity (a problem with wide
      // rows): no bound relaxes it away.
      {"tiny entry on an unbounded column", 0.5, {1, 2e-11}, {0, 0}, "CC", {10, inf}, GOMORY_RANGE},
      {"largest coefficient below 1e-5", 0.5, {1e-6}, {0}, "C", {inf}, GOMORY_SMALL},
      {"violation below 1e-5", 0.5, {1e6}, {0}, "C", {10}, GOMORY_NOT_VIOLATED},
  };
  for (const RowCase &c : cases) {
    SCOPED_TRACE(c.what);
    GomoryLp g;
    g.wide = true;
    const int n = static_cast<int>(c.alpha.size()) + 1;
    g.n = g.N = g.T = n;
    g.rbeg = g.rend = {0};
    g.lb.assign(n, 0.0);
    g.ub = c.ub;
    g.ub.insert(g.ub.begin(), 10.0);
    g.type = std::vector<char>(c.types.begin(), c.types.end());
    g.type.insert(g.type.begin(), 'I');
    g.x.assign(n, 0.0);
    g.x[0] = c.x0;
    g.status = c.status;
    g.status.insert(g.status.begin(), kGomoryBasic);
    GomoryWork w;
    gomory_work_init(g, &w);
    w.alpha[0] = 1.0;
    std::copy(c.alpha.begin(), c.alpha.end(), w.alpha.begin() + 1);
    EXPECT_EQ(gomory_cut_from_row(g, 0, nullptr, 0, &w), c.outcome);
  }
}

// A coefficient below the range tolerance leaves the cut through its
// column's bound, so the cut stays valid over the whole box.  The row
// x0 + x1 + 5e-9 x2 - 5e-9 (10 - x3) = 0.5 (x1, x2 at 0, x3 at its upper
// bound 10, all within [0, 10]) gives
//   -x1 - 5e-9 x2 + 5e-9 x3 <= -0.5 + 5e-8,
// and without the two tiny terms  -x1 <= -0.5 + 1e-7  (x2 at 10 and x3 at 0
// are its worst case).
TEST(GomoryRow, SmallCoefficientsAreRelaxedOverTheirBounds) {
  GomoryLp g;
  g.n = g.N = g.T = 4;
  g.rbeg = g.rend = {0};
  g.lb = {0, 0, 0, 0};
  g.ub = {10, 10, 10, 10};
  g.type = {'I', 'C', 'C', 'C'};
  g.x = {0.5, 0, 0, 10};
  g.status = {kGomoryBasic, kGomoryAtLower, kGomoryAtLower, kGomoryAtUpper};
  GomoryWork w;
  gomory_work_init(g, &w);
  w.alpha = {1.0, 1.0, 5e-9, 5e-9, 0.0};
  ASSERT_EQ(gomory_cut_from_row(g, 0, nullptr, 0, &w), GOMORY_CUT);
  ASSERT_EQ(w.ind, std::vector<int>{1});
  EXPECT_DOUBLE_EQ(w.val[0], -1.0);
  EXPECT_NEAR(w.rhs, -0.5 + 1e-7, 1e-15);
}

// A tableau entry below the zero tolerance still counts over its column's
// width (on a problem with wide rows).  The row x0 + x1 + 2e-11 x2 = 0.5 (x1, x2 at 0, x2 within
// [0, 1e4]) reaches x0 = 0 at x1 = 0.5 - 2e-7, x2 = 1e4: the cut without
// the tiny term, -x1 <= -0.5, would cut that point off; it relaxes to
// -x1 <= -0.5 + 2e-7.
TEST(GomoryRow, TinyEntriesCountOverTheirColumnsWidth) {
  GomoryLp g;
  g.wide = true;
  g.n = g.N = g.T = 3;
  g.rbeg = g.rend = {0};
  g.lb = {0, 0, 0};
  g.ub = {10, 10, 1e4};
  g.type = {'I', 'C', 'C'};
  g.x = {0.5, 0, 0};
  g.status = {kGomoryBasic, kGomoryAtLower, kGomoryAtLower};
  GomoryWork w;
  gomory_work_init(g, &w);
  w.alpha = {1.0, 1.0, 2e-11, 0.0};
  ASSERT_EQ(gomory_cut_from_row(g, 0, nullptr, 0, &w), GOMORY_CUT);
  ASSERT_EQ(w.ind, std::vector<int>{1});
  EXPECT_DOUBLE_EQ(w.val[0], -1.0);
  EXPECT_NEAR(w.rhs, -0.5 + 2e-7, 1e-15);
}

// A coefficient below the zero tolerance that the elimination of a slack
// leaves on a bounded column leaves through that column's bound on every
// problem, not only on one with wide rows.  The row -x1 - 1e-11 x2 + s = 0
// (s its slack, x2 within [0, 1e6]) and the tableau row x0 + s = 0.5 give
// 2 s >= 1, that is  -x1 - 1e-11 x2 <= -0.5; x2's term is worth 1e-5 at
// x2 = 1e6, so the cut without it relaxes to  -x1 <= -0.5 + 1e-5  (left
// out as it stood, the cut held x1 >= 0.5, past the point x1 = 0.49999,
// x2 = 1e6 of the row).
TEST(GomoryRow, SmallCoefficientsFromASlackAreRelaxedOnEveryProblem) {
  GomoryLp g;
  g.n = g.N = 3;
  g.T = 4;
  g.m = 1;
  g.rbeg = {0};
  g.rend = {3};
  g.rind = {1, 2, 3};
  g.rval = {-1.0, -1e-11, 1.0};
  g.row_of = {0};
  g.coef_of = {1.0};
  g.rhs = {0.0};
  g.sense = {'L'};
  g.lb = {0, 0, 0, 0};
  g.ub = {10, 10, 1e6, 10};
  g.type = {'I', 'C', 'C', 'C'};
  g.x = {0.5, 0, 0, 0};
  g.status = {kGomoryBasic, kGomoryAtLower, kGomoryAtLower, kGomoryAtLower};
  GomoryWork w;
  gomory_work_init(g, &w);
  w.alpha = {1.0, 0.0, 0.0, 1.0, 0.0};
  ASSERT_EQ(gomory_cut_from_row(g, 0, nullptr, 0, &w), GOMORY_CUT);
  ASSERT_EQ(w.ind, std::vector<int>{1});
  EXPECT_DOUBLE_EQ(w.val[0], -1.0);
  EXPECT_NEAR(w.rhs, -0.5 + 1e-5, 1e-15);
}

}  // namespace
