// The aggregator: its entry lists (room, moves, holes, release, rebuild) and
// its substitutions (which column goes, the fill and pivot limits, the
// records, the bounds a two-column row hands over, protected columns).
#include "presolve/aggregator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "env/mem.h"
#include "presolve/reduce.h"
#include "presolve_fixture.h"

namespace {

// ---- Entry lists on hand-made arrays ------------------------------------------------

// Lists of one side laid out in arrays of `space` slots: list l has the
// slice begin[l] .. begin[l + 1] (the last one up to its given end), and
// only the entries whose index is live survive the build.
struct HandLists {
  std::vector<int> home_ind;
  std::vector<double> home_val;
  std::vector<int *> ind;
  std::vector<double *> val;
  std::vector<int> cap, len, prev, next, begin, end;
  std::vector<int> live = std::vector<int>(20, 1);
  AggregatorLists side{};

  // slices[l] holds list l's indices (values are 10 * index); dead indices
  // (live 0) leave free room after compaction.
  HandLists(const std::vector<std::vector<int>> &slices, int space, const std::vector<int> &dead) {
    for (int d : dead) live[d] = 0;
    const int n = static_cast<int>(slices.size());
    home_ind.assign(space, -9);
    home_val.assign(space, 0.0);
    int pos = 0;
    for (const auto &s : slices) {
      begin.push_back(pos);
      for (int i : s) {
        home_ind[pos] = i;
        home_val[pos++] = 10.0 * i;
      }
      end.push_back(pos);
      len.push_back(static_cast<int>(s.size()));
    }
    ind.resize(n);
    val.resize(n);
    cap.resize(n);
    prev.resize(n);
    next.resize(n);
    side = AggregatorLists{n,          space,      home_ind.data(), home_val.data(), ind.data(),
                           val.data(), cap.data(), len.data(),      prev.data(),     next.data()};
    aggregator_build_lists(side, live.data(), begin.data(), end.data());
  }
  ~HandLists() {
    for (size_t l = 0; l < cap.size(); ++l) {
      if (cap[l] < 0) aggregator_release_list(side, static_cast<int>(l));
    }
  }
  std::vector<int> entries(int l) const { return std::vector<int>(ind[l], ind[l] + len[l]); }
  bool in_home(int l) const {
    return ind[l] >= home_ind.data() && ind[l] < home_ind.data() + home_ind.size();
  }
};

TEST(AggregatorLists, BuildCompactsAndGivesEachListTheRoomToTheNext) {
  // List 1 has no live entry: its room belongs to list 0.
  HandLists h({{1, 2, 3}, {4}, {5, 6}}, 8, {2, 4});
  EXPECT_EQ(h.entries(0), (std::vector<int>{1, 3}));
  EXPECT_EQ(h.val[0][1], 30.0);
  EXPECT_EQ(h.ind[1], nullptr);
  EXPECT_EQ(h.len[1], 0);
  EXPECT_EQ(h.end[0], 2);
  EXPECT_EQ(h.cap, (std::vector<int>{4, 0, 4}));
  EXPECT_EQ(h.prev[2], 0);
  EXPECT_EQ(h.next[0], 2);
}

TEST(AggregatorLists, GrowthMovesIntoThePrecedingRoomOrTakesABlock) {
  // List 0 has two entries and `free` free slots, list 1 two entries and no
  // free slot, list 2 follows at once.  List 1 grows by one entry.
  struct Case {
    int free;
    bool moves;
    int kept;  // free slots list 0 keeps
    int cap1;  // list 1's room afterwards (negative: a block of its own)
  };
  const Case cases[] = {{6, true, 3, 5}, {2, true, 1, 3}, {1, true, 0, 3}, {0, false, 2, -3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.free);
    std::vector<int> first = {1, 2};
    std::vector<int> dead;
    for (int k = 0; k < c.free; ++k) {
      first.push_back(10 + k);
      dead.push_back(10 + k);
    }
    HandLists h({first, {3, 4}, {5}}, static_cast<int>(first.size()) + 3, dead);
    ASSERT_EQ(h.cap[1], 2);
    ASSERT_EQ(aggregator_column_entry(h.side, 1, 7, 70.0, true, -1), 0);
    EXPECT_EQ(h.entries(1), (std::vector<int>{3, 4, 7}));
    EXPECT_EQ(h.val[1][1], 40.0);
    EXPECT_EQ(h.in_home(1), c.moves);
    EXPECT_EQ(h.cap[1], c.cap1);
    if (c.moves) {
      EXPECT_EQ(h.cap[0], 2 + c.kept);
      EXPECT_EQ(h.ind[1], h.ind[0] + 2 + c.kept);
    } else {
      EXPECT_EQ(h.cap[0], 2 + 2);  // list 1's old room came back to list 0
      EXPECT_EQ(h.next[0], 2);
    }
    // List 0 keeps its entries; a full block of its own grows again.
    EXPECT_EQ(h.entries(0), (std::vector<int>{1, 2}));
    ASSERT_EQ(aggregator_column_entry(h.side, 1, 8, 80.0, true, -1), 0);
    EXPECT_EQ(h.entries(1), (std::vector<int>{3, 4, 7, 8}));
  }
}

TEST(AggregatorLists, HolesAreReusedAndTheSubstitutedRowLeaves) {
  HandLists h({{1, 2, 3}}, 3, {});
  // A changed entry that cancels stays as a hole with its tiny value.
  ASSERT_EQ(aggregator_column_entry(h.side, 0, 2, 1e-14, false, -1), 0);
  EXPECT_EQ(h.entries(0), (std::vector<int>{1, -1, 3}));
  EXPECT_EQ(h.val[0][1], 1e-14);
  // The next new entry takes the hole.
  ASSERT_EQ(aggregator_column_entry(h.side, 0, 7, 4.0, true, -1), 0);
  EXPECT_EQ(h.entries(0), (std::vector<int>{1, 7, 3}));
  // The entry of the row substituted out is the slot of a new entry...
  ASSERT_EQ(aggregator_column_entry(h.side, 0, 8, 5.0, true, 3), 0);
  EXPECT_EQ(h.entries(0), (std::vector<int>{1, 7, 8}));
  // ...and a hole with value 0 beside a changed one.
  ASSERT_EQ(aggregator_column_entry(h.side, 0, 1, 9.0, false, 7), 0);
  EXPECT_EQ(h.entries(0), (std::vector<int>{1, -1, 8}));
  EXPECT_EQ(h.val[0][0], 9.0);
  EXPECT_EQ(h.val[0][1], 0.0);
  EXPECT_EQ(h.cap[0], 3);  // nothing grew
}

TEST(AggregatorLists, ReleasedListsGiveTheirRoomToTheListBefore) {
  HandLists h({{1}, {2, 3}, {4}, {5}}, 6, {});
  aggregator_release_list(h.side, 1);
  EXPECT_EQ(h.len[1], -1);
  EXPECT_EQ(h.cap[0], 3);
  EXPECT_EQ(h.next[0], 2);
  EXPECT_EQ(h.prev[2], 0);
  // List 2 now grows into list 0's free room, past the released one.
  ASSERT_EQ(aggregator_column_entry(h.side, 2, 9, 1.0, true, -1), 0);
  EXPECT_TRUE(h.in_home(2));
  EXPECT_EQ(h.ind[2], h.ind[0] + 1 + 1);
  EXPECT_EQ(h.cap[0], 2);
  EXPECT_EQ(h.cap[2], 2);
  // A list with a block of its own frees it when released.
  ASSERT_EQ(aggregator_column_entry(h.side, 3, 9, 1.0, true, -1), 0);
  ASSERT_EQ(aggregator_column_entry(h.side, 3, 8, 1.0, true, -1), 0);
  ASSERT_LT(h.cap[3], 0);
  aggregator_release_list(h.side, 3);
  EXPECT_EQ(h.cap[3], 0);
  EXPECT_EQ(h.ind[3], nullptr);
}

// ---- Runs on a working copy ---------------------------------------------------------

class AggregatorTest : public PresolveTest {
 protected:
  // Loads p, protects the given columns, sets up the record and runs the
  // aggregator alone; its status.
  int aggregate(const DenseLp &p, const std::vector<int> &protect = {}) {
    start(p, protect);
    double last = 0.0;
    return aggregator_run(env(), lp, &last);
  }
  void start(const DenseLp &p, const std::vector<int> &protect = {}) {
    load(p);
    if (!protect.empty()) {
      ASSERT_EQ(ZLVcopyprotected(env(), lp, static_cast<int>(protect.size()), protect.data()), 0);
    }
    ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
    presolve_activity_bounds(rec());
  }
  // Live entries of the working matrix by column and by row, as (index,
  // value) pairs in index order.
  using Vectors = std::map<int, std::vector<std::pair<int, double>>>;
  Vectors live_columns() {
    Vectors v;
    for (int j = 0; j < rec()->ncols; ++j) {
      if (rec()->colcnt[j] < 0) continue;
      auto &e = v[j];
      for (int p = rec()->colbeg[j]; p < rec()->colend[j]; ++p) {
        if (rec()->rowcnt[rec()->colind[p]] > 0) e.push_back({rec()->colind[p], rec()->colval[p]});
      }
      std::sort(e.begin(), e.end());
      EXPECT_EQ(rec()->colcnt[j], static_cast<int>(e.size())) << "column " << j;
    }
    return v;
  }
  Vectors live_rows() {
    Vectors v;
    for (int i = 0; i < rec()->nrows; ++i) {
      if (rec()->rowcnt[i] < 0) continue;
      auto &e = v[i];
      for (int p = rec()->rowbeg[i]; p < rec()->rowend[i]; ++p) {
        if (rec()->colcnt[rec()->rowind[p]] > 0) e.push_back({rec()->rowind[p], rec()->rowval[p]});
      }
      std::sort(e.begin(), e.end());
    }
    return v;
  }
  Aggregator *agg() { return static_cast<Aggregator *>(rec()->aggregator); }
};

// Row 0 holds x0 (free) and n - 1 bounded columns; x0 also has c - 1 'L'
// rows with one column each.
DenseLp free_column_rows(int n, int c) {
  const int cols = n + c - 1;
  DenseLp p;
  p.obj.assign(cols, 1.0);
  p.lb.assign(cols, 0.0);
  p.ub.assign(cols, 10.0);
  p.lb[0] = -kInf;
  p.ub[0] = kInf;
  std::vector<double> row(cols, 0.0);
  for (int k = 0; k < n; ++k) row[k] = 1.0;
  p.rows.push_back(row);
  p.rhs.push_back(5);
  p.sense = "E";
  for (int t = 1; t < c; ++t) {
    std::vector<double> other(cols, 0.0);
    other[0] = 1.0;
    other[n + t - 1] = 1.0;
    p.rows.push_back(other);
    p.rhs.push_back(100);
    p.sense += 'L';
  }
  return p;
}

TEST_F(AggregatorTest, RunWithoutSubstitutionRebuildsTheSameMatrix) {
  // Inequalities only; a row and a column leave first, so the lists are
  // compacted before the run.
  const DenseLp p = {1,
                     {1, 2, 3, 4},
                     {{1, 2, 0, 1}, {0, 1, 3, 0}, {4, 0, 1, 1}, {1, 1, 1, 1}},
                     {9, 8, 7, 6},
                     "LGLG",
                     {0, 0, 0, 1},
                     {5, 5, 5, 1},
                     {}};
  start(p);
  ASSERT_EQ(presolve_remove_row(env(), rec(), 1, 0), 0);
  ASSERT_EQ(
      presolve_fix_column(env(), rec(), 3, PS_FIXED_COLUMN, rec()->colcnt[3], 4.0, PRE_AT_LOWER),
      0);
  const Vectors columns = live_columns();
  const Vectors rows = live_rows();
  const std::vector<int> rowcnt(rec()->rowcnt, rec()->rowcnt + 4);
  double last = 0.0;
  ASSERT_EQ(aggregator_run(env(), lp, &last), 0);
  EXPECT_EQ(rec()->substitutions, 0);
  EXPECT_EQ(rec()->aggregator, nullptr);
  EXPECT_EQ(live_columns(), columns);
  EXPECT_EQ(live_rows(), rows);
  EXPECT_EQ(std::vector<int>(rec()->rowcnt, rec()->rowcnt + 4), rowcnt);
  EXPECT_EQ(rec()->colcnt[3], -1);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(rec()->collen[j], rec()->colend[j] - rec()->colbeg[j]);
  // The activity bounds stay those of the working copy.
  const std::vector<double> maxact(rec()->maxact, rec()->maxact + 4);
  const std::vector<int> mininf(rec()->mininf, rec()->mininf + 4);
  presolve_activity_bounds(rec());
  for (int i : {0, 2, 3}) {
    EXPECT_DOUBLE_EQ(rec()->maxact[i], maxact[i]) << i;
    EXPECT_EQ(rec()->mininf[i], mininf[i]) << i;
  }
}

TEST_F(AggregatorTest, FillLimit) {
  // (c - 1)(n - 1) - (c + n) + 1 against the fill limit: a column of c
  // entries through a row of n.
  struct Case {
    int n, c, fill, substitutions;
  };
  const Case cases[] = {{3, 2, 0, 1}, {4, 3, 0, 1},  {4, 4, 0, 0},
                        {4, 4, 2, 1}, {5, 6, 10, 1}, {6, 6, 10, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " c " << c.c << " fill " << c.fill);
    ZLVsetintparam(env(), ZLV_PARAM_AGGREGATOR_FILL, c.fill);
    ASSERT_EQ(aggregate(free_column_rows(c.n, c.c)), 0);
    EXPECT_EQ(rec()->substitutions, c.substitutions);
    EXPECT_EQ(rec()->colmap[0], c.substitutions ? PRE_COL_SUBSTITUTED : 0);
  }
}

TEST_F(AggregatorTest, PivotTest) {
  // x0's entries are the pivot (0.01 in row 0) and 1 (row 1).  In a row of
  // three entries 0.01 fails against 1 with p = 0.05; in a two-column row it
  // passes when both row entries are at most 4 (p^2 = 0.0025).  x1, which
  // the rows would imply free, is protected.
  auto model = [](int row_entries, double other) {
    DenseLp p = {1,
                 {1, 1, 1, 1, 1},
                 {{0.01, other, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 1, 0}, {0, 1, 0, 0, 1}},
                 {1, 100, 100, 100},
                 "ELLL",
                 {0, -100, 0, 0, 0},
                 {10, 100, 10, 10, 10},
                 {}};
    if (row_entries == 3) {
      p.rows[0][4] = 1;
      p.lb[0] = -kInf;  // the free column goes, if its pivot allows
      p.ub[0] = kInf;
    }
    return p;
  };
  struct Case {
    int row_entries;
    double other;
    int substitutions;
  };
  const Case cases[] = {{3, 1, 0}, {2, 4, 1}, {2, -4, 1}, {2, 5, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.row_entries << " entries, other " << c.other);
    ASSERT_EQ(aggregate(model(c.row_entries, c.other), {1}), 0);
    EXPECT_EQ(rec()->substitutions, c.substitutions);
  }
}

// Row 0: x0 + 2 x1 = 4 with x1 in [l1, u1] only there; x0 in [0, 10] also in
// row 1.  x1 goes (fewer entries) and hands x0 the interval 4 - 2 [l1, u1].
DenseLp doubleton(double l1, double u1) {
  return {1, {1, 3, 1}, {{1, 2, 0}, {1, 0, 1}}, {4, 8}, "EL", {0, l1, 0}, {10, u1, 10}, {}};
}

TEST_F(AggregatorTest, DoubletonHandsItsBoundsToTheKeptColumn) {
  ASSERT_EQ(aggregate(doubleton(0.5, 1.5)), 0);
  ASSERT_EQ(rec()->substitutions, 1);
  EXPECT_EQ(rec()->lb[0], 1.0);
  EXPECT_EQ(rec()->ub[0], 3.0);
  EXPECT_EQ(rec()->colmap[1], PRE_COL_SUBSTITUTED);
  EXPECT_EQ(rec()->rowmap[0], PRE_ROW_SUBSTITUTED);
  // Costs: c0 - (c1 / 2) 1, and c1 b / 2 into the offset.
  EXPECT_EQ(rec()->obj[0], 1 - 1.5);
  EXPECT_EQ(rec()->objoffset, 3 * 4 / 2.0);
  // Kind 18 on top, the bounds record (both tightened) under it.
  const PostsolveRecord *s = rec()->stack;
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->kind, PS_AGGREGATED_COLUMN);
  EXPECT_EQ(s->index, 1);
  EXPECT_EQ(s->count, 0);
  EXPECT_EQ(s->d0, 4.0);
  const Entries got18 = {{s->ind[0], s->val[0]},
                         {s->ind[1], s->val[1]},
                         {s->ind[2], s->val[2]},
                         {s->ind[3], s->val[3]}};
  EXPECT_EQ(got18, (Entries{{-1, 3}, {0, 2}, {4, 4}, {0, 1}}));
  const PostsolveRecord *d = s->next;
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->kind, PS_DOUBLETON_BOTH);
  EXPECT_EQ(d->index, 0);
  EXPECT_EQ(d->count, 2);
  EXPECT_EQ(d->d0, 4.0);
  EXPECT_EQ(d->d1, 1.0);
  EXPECT_EQ(d->d2, 3.0);
  Entries got;
  for (int k = 0; k < d->count + 4; ++k) got.push_back({d->ind[k], d->val[k]});
  EXPECT_EQ(got, (Entries{{0, 1}, {1, 2}, {-1, 4}, {-1, 1}, {0, 1}, {1, 1}}));
  EXPECT_EQ(d->next, nullptr);

  // One side only, and no record when nothing tightens.
  struct Case {
    double l1, u1;
    int kind;  // 0: no bounds record
  };
  const Case cases[] = {{0.5, 3, PS_DOUBLETON_UPPER}, {-4, 1.5, PS_DOUBLETON_LOWER}, {-4, 3, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.l1 << ", " << c.u1 << "]");
    ASSERT_EQ(aggregate(doubleton(c.l1, c.u1)), 0);
    ASSERT_EQ(rec()->substitutions, 1);
    ASSERT_NE(rec()->stack, nullptr);
    EXPECT_EQ(rec()->stack->kind, PS_AGGREGATED_COLUMN);
    const PostsolveRecord *next = rec()->stack->next;
    EXPECT_EQ(next ? next->kind : 0, c.kind);
  }
  // An interval that does not overlap x0's bounds strictly: no substitution.
  ASSERT_EQ(aggregate(doubleton(3, 4)), 0);
  EXPECT_EQ(rec()->substitutions, 0);
  EXPECT_EQ(records(), 0);
}

TEST_F(AggregatorTest, DoubletonWithAFreeColumnSubstitutesIt) {
  DenseLp p = doubleton(-kInf, kInf);
  ASSERT_EQ(aggregate(p), 0);
  ASSERT_EQ(rec()->substitutions, 1);
  EXPECT_EQ(rec()->colmap[1], PRE_COL_SUBSTITUTED);
  EXPECT_EQ(rec()->lb[0], 0.0);
  EXPECT_EQ(rec()->ub[0], 10.0);
  EXPECT_EQ(records(), 1);
  // With x0 free too, the one with fewer entries goes.
  p.lb[0] = -kInf;
  p.ub[0] = kInf;
  ASSERT_EQ(aggregate(p), 0);
  EXPECT_EQ(rec()->colmap[1], PRE_COL_SUBSTITUTED);
  EXPECT_EQ(rec()->colmap[0], 0);
}

TEST_F(AggregatorTest, SingleSignColumnImpliedFreeByItsRow) {
  // x0 - x1 - x2 = 0 with x1, x2 in [0, 1]: the row keeps x0 in [0, 2].
  struct Case {
    double l, u;
    int substitutions;
  };
  const Case cases[] = {{0, 5, 1}, {0, 1.5, 0}, {-kInf, 5, 1}, {0, kInf, 1}, {1, kInf, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.l << ", " << c.u << "]");
    const DenseLp p = {1,
                       {1, 1, 1, 1},
                       {{1, -1, -1, 0}, {1, 0, 0, 1}},
                       {0, 20},
                       "EL",
                       {c.l, 0, 0, 0},
                       {c.u, 1, 1, 10},
                       {}};
    ASSERT_EQ(aggregate(p), 0);
    EXPECT_EQ(rec()->substitutions, c.substitutions);
    EXPECT_EQ(rec()->colmap[0], c.substitutions ? PRE_COL_SUBSTITUTED : 0);
  }
}

// x0 in [0, 3]: x0 - x2 - x3 = 0 (x2, x3 in [0, 2]) keeps it at least 0 but
// only x0 + x1 <= 3 keeps it at most 3: implied free by both rows together.
const DenseLp kImpliedByTwoRows = {
    1, {1, 1, 1, 1}, {{1, 0, -1, -1}, {1, 1, 0, 0}}, {0, 3}, "EL", {0, 0, 0, 0}, {3, 1, 2, 2}, {}};

TEST_F(AggregatorTest, ColumnPhaseTakesColumnsImpliedFreeByAllTheirRows) {
  ASSERT_EQ(aggregate(kImpliedByTwoRows), 0);
  EXPECT_EQ(rec()->substitutions, 1);
  EXPECT_EQ(rec()->colmap[0], PRE_COL_SUBSTITUTED);
  // Row 1 became x1 + x2 + x3 <= 3.
  EXPECT_EQ(live_rows()[1], (std::vector<std::pair<int, double>>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(rec()->maxinf[1], 0);
  EXPECT_EQ(rec()->maxact[1], 5.0);
  // A column bound that the rows do not imply stays.
  DenseLp p = kImpliedByTwoRows;
  p.ub[0] = 2.5;
  ASSERT_EQ(aggregate(p), 0);
  EXPECT_EQ(rec()->substitutions, 0);
}

// The rows appended after the original ones (a QP's separable form) are
// no candidates, but a substitution merges its row into them as into any
// row of the column: x0 = 5 - x1 - x2 turns the appended x0 - x3 = 0 into
// -x1 - x2 - x3 = -5, whose activity bounds must be those of its new terms
// (later reductions and the implied bounds read them).
TEST_F(AggregatorTest, AppendedRowsTakeTheActivityOfTheirMergedTerms) {
  const DenseLp p = {1,
                     {1, 1, 1, 0},
                     {{1, 1, 1, 0}, {1, 0, 0, -1}},
                     {5, 0},
                     "EE",
                     {-kInf, 0, 0, -kInf},
                     {kInf, 10, 10, kInf},
                     {}};
  start(p);
  rec()->naux = 1;
  double last = 0.0;
  ASSERT_EQ(aggregator_run(env(), lp, &last), 0);
  ASSERT_EQ(rec()->colmap[0], PRE_COL_SUBSTITUTED);
  EXPECT_EQ(live_rows()[1], (std::vector<std::pair<int, double>>{{1, -1}, {2, -1}, {3, -1}}));
  EXPECT_EQ(rec()->mininf[1], 1);
  EXPECT_EQ(rec()->maxinf[1], 1);
  EXPECT_DOUBLE_EQ(rec()->minact[1], -20.0);
  EXPECT_DOUBLE_EQ(rec()->maxact[1], 0.0);
}

TEST_F(AggregatorTest, ProtectedColumnsStay) {
  // The free column of the row phase, the implied-free one of the column phase.
  for (const DenseLp *p : {static_cast<const DenseLp *>(nullptr), &kImpliedByTwoRows}) {
    const DenseLp model = p ? *p : free_column_rows(3, 2);
    ASSERT_EQ(aggregate(model, {0}), 0);
    EXPECT_EQ(rec()->substitutions, 0);
    ASSERT_EQ(aggregate(model), 0);
    EXPECT_EQ(rec()->substitutions, 1);
  }
}

TEST_F(AggregatorTest, MipColumnsLeaveOnlyWithIntegralRows) {
  // x0 free in 2 x0 + a1 x1 + a2 x2 = b, and in a row of its own.
  struct Case {
    const char *types;
    double a1, b;
    bool substituted;
  };
  const Case cases[] = {{"III", 4, 6, true},    // x0 = 3 - 2 x1 + x2
                        {"III", 4, 5, false},   // b / 2 is not integral
                        {"III", 3, 6, false},   // nor is a1 / 2
                        {"ICI", 4, 6, false},   // x1 is continuous
                        {"CCI", 3, 5, true},    // a continuous column may go
                        {"iII", 4, 6, false}};  // nor ever an SOS member
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.types << " " << c.a1 << " " << c.b);
    start({1,
           {1, 1, 1, 1},
           {{2, c.a1, -2, 0}, {1, 0, 0, 1}},
           {c.b, 20},
           "EL",
           {-kInf, 0, 0, 0},
           {kInf, 10, 10, 10},
           {}});
    rec()->is_mip = 1;
    rec()->ctype = mem_alloc_n<char>(4);
    for (int j = 0; j < 4; ++j) rec()->ctype[j] = j < 3 ? c.types[j] : 'C';
    double last = 0.0;
    ASSERT_EQ(aggregator_run(env(), lp, &last), 0);
    EXPECT_EQ(rec()->substitutions, c.substituted ? 1 : 0);
    EXPECT_EQ(records(), 0);
    const MipPostsolveRecord *m = rec()->mip_list;
    ASSERT_EQ(m != nullptr, c.substituted);
    if (!m) continue;
    EXPECT_EQ(m->column, 0);
    EXPECT_EQ(m->value, c.b / 2);
    ASSERT_EQ(m->count, 2);
    EXPECT_EQ(m->ind[0], 1);
    EXPECT_EQ(m->val[0], -c.a1 / 2);
    EXPECT_EQ(m->ind[1], 2);
    EXPECT_EQ(m->val[1], 1.0);
  }
  // Two columns: the continuous one goes although it has more entries, and
  // the integer one keeps its new bounds rounded inward, with no record.
  start({1, {1, 1, 1}, {{1, 2, 0}, {1, 0, 1}}, {7, 20}, "EL", {0, 0, 0}, {10, 10, 10}, {}});
  rec()->is_mip = 1;
  rec()->ctype = mem_alloc_n<char>(3);
  std::copy_n("CIC", 3, rec()->ctype);
  double last = 0.0;
  ASSERT_EQ(aggregator_run(env(), lp, &last), 0);
  ASSERT_EQ(rec()->substitutions, 1);
  EXPECT_EQ(rec()->colmap[0], PRE_COL_SUBSTITUTED);
  EXPECT_EQ(rec()->lb[1], 0.0);  // -1.5 rounds to -1, below the old bound
  EXPECT_EQ(rec()->ub[1], 3.0);  // 3.5 rounds to 3
  ASSERT_NE(rec()->mip_list, nullptr);
  EXPECT_EQ(rec()->mip_list->value, 7.0);
}

TEST_F(AggregatorTest, CancelledEntriesLeaveHolesThatNewEntriesTake) {
  // x0 free: 0.1 x1 + x0 + x2 = 0.2 goes into row 1, 0.3 x1 + 3 x0 + x3 <=
  // 0.6, where x1 cancels (0.3 - 3 * 0.1 is about 1e-17) and so does the
  // right-hand side; then into row 2, 4 x0 + x4 <= 9, where x1 is new.
  const DenseLp p = {1,
                     {1, 1, 1, 1, 1},
                     {{1, 0.1, 1, 0, 0}, {3, 0.3, 0, 1, 0}, {4, 0, 0, 0, 1}},
                     {0.2, 0.6, 9},
                     "ELL",
                     {-kInf, 0, 0, 0, 0},
                     {kInf, 5, 5, 5, 5},
                     {}};
  start(p);
  ASSERT_EQ(aggregator_setup(rec()), 0);
  const int *x1 = agg()->cols.ind[1];
  ASSERT_EQ(aggregator_substitute(rec(), agg(), 0, 0, 1.0), 0);
  // x1's list keeps its two slots: row 0's entry left a hole with value 0,
  // row 1's cancelled one a hole that the new entry of row 2 then took.
  ASSERT_EQ(rec()->colcnt[1], 2);
  EXPECT_EQ(agg()->cols.ind[1], x1);
  EXPECT_EQ(agg()->cols.ind[1][0], -1);
  EXPECT_EQ(agg()->cols.val[1][0], 0.0);
  EXPECT_EQ(agg()->cols.ind[1][1], 2);
  EXPECT_DOUBLE_EQ(agg()->cols.val[1][1], -0.4);
  // Row 1 lost x1 and x0: -3 x2 + x3 <= 0 exactly.
  ASSERT_EQ(rec()->rowcnt[1], 2);
  EXPECT_EQ(agg()->rows.ind[1][0], 2);
  EXPECT_EQ(agg()->rows.val[1][0], -3.0);
  EXPECT_EQ(agg()->rows.ind[1][1], 3);
  EXPECT_EQ(rec()->rhs[1], 0.0);
  EXPECT_TRUE(agg()->stale[1]);
  aggregator_free_lists(rec());
  ASSERT_EQ(aggregator_rebuild_matrix(rec()), 0);
  aggregator_free(rec(), 0);
  EXPECT_EQ(live_rows()[2], (std::vector<std::pair<int, double>>{{1, -0.4}, {2, -4.0}, {4, 1.0}}));
}

TEST_F(AggregatorTest, RoundingLeftOfACancellationIsNoEntry) {
  // x0 free: 3 x0 + 1.1e6 x1 + x2 = 1.1e6 goes into x0 + (1.1e6 / 3) x1 +
  // x3 <= 1.1e6 / 3, rows parallel in x0 and x1 but for the rounding of
  // 1.1e6 / 3: x1's entry and the right-hand side come out near 6e-11, far
  // above an absolute cut but 1e-16 of their terms.  Kept, such a residue
  // later served as a pivot.
  const double third = 1.1e6 / 3.0;
  const DenseLp p = {1,
                     {1, 1, 1, 1},
                     {{3, 1.1e6, 1, 0}, {1, third, 0, 1}},
                     {1.1e6, third},
                     "EL",
                     {-kInf, 0, 0, 0},
                     {kInf, 5, 5, 5},
                     {}};
  start(p);
  ASSERT_EQ(aggregator_setup(rec()), 0);
  ASSERT_EQ(aggregator_substitute(rec(), agg(), 0, 0, 3.0), 0);
  ASSERT_EQ(rec()->rowcnt[1], 2);
  EXPECT_EQ(agg()->rows.ind[1][0], 2);
  EXPECT_EQ(agg()->rows.ind[1][1], 3);
  EXPECT_EQ(rec()->rhs[1], 0.0);
  EXPECT_EQ(agg()->cols.ind[1][1], -1);
  aggregator_free_lists(rec());
  ASSERT_EQ(aggregator_rebuild_matrix(rec()), 0);
  aggregator_free(rec(), 0);
  EXPECT_EQ(live_rows()[1], (std::vector<std::pair<int, double>>{{2, -1.0 / 3.0}, {3, 1.0}}));
}

TEST_F(AggregatorTest, FillBeyondTheNonzeroSpaceGrowsTheArrays) {
  // x0 free in x0 + x1 + x2 + x3 = 4 and in three rows x0 + x_k <= 10:
  // each of them gains x1, x2, x3.
  const DenseLp p = free_column_rows(4, 4);
  ASSERT_EQ(aggregate(p), 0);
  ASSERT_EQ(rec()->substitutions, 1);
  EXPECT_EQ(rec()->nzspace, 12);
  const Vectors rows = live_rows();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(rows.at(i),
              (std::vector<std::pair<int, double>>{{1, -1.0}, {2, -1.0}, {3, -1.0}, {3 + i, 1.0}}));
    EXPECT_EQ(rec()->rhs[i], 95.0);
  }
  const Vectors columns = live_columns();
  EXPECT_EQ(columns.at(2), (std::vector<std::pair<int, double>>{{1, -1}, {2, -1}, {3, -1}}));
}

// Stops presolve at the first progress call made while the aggregator runs.
int stop_in_aggregator(ZLVenv, void *, int, void *handle) {
  const Problem *lp = static_cast<const Problem *>(handle);
  return lp->presolve && lp->presolve->aggregator ? 1 : 0;
}

TEST_F(AggregatorTest, CallbackStopsTheRun) {
  ZLVsetlpcallbackfunc(env(), stop_in_aggregator, lp);
  load(free_column_rows(4, 3));
  ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
  presolve_activity_bounds(rec());
  double last = 0.0;
  EXPECT_EQ(aggregator_run(env(), lp, &last), ZLV_ERR_ABORTED_PRESOLVE);
  EXPECT_EQ(rec()->aggregator, nullptr);
  // Through the driver: no record is left.
  EXPECT_EQ(presolve(), ZLV_ERR_ABORTED_PRESOLVE);
  EXPECT_EQ(rec(), nullptr);
}

TEST_F(AggregatorTest, DriverReportsTheSubstitutions) {
  // x0 = x1 and three inequalities that no other reduction takes.
  const DenseLp p = {1,
                     {-1, -1, -1, -1},
                     {{1, -1, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {0, 0, 1, 1}},
                     {0, 8, 6, 10},
                     "ELLL",
                     {0, 0, 0, 0},
                     {10, 10, 10, 10},
                     {}};
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1);
  load(p);
  ASSERT_EQ(presolve(), 0);
  ASSERT_NE(rec(), nullptr);
  EXPECT_GE(rec()->substitutions, 1);
  EXPECT_NE(results.text.find("Aggregator did "), std::string::npos) << results.text;
  // Each substitution counts as a row and a column eliminated.
  EXPECT_GE(rec()->rows_gone, rec()->substitutions);
  EXPECT_GE(rec()->cols_gone, rec()->substitutions);
  // Limit 0: no run.
  ZLVsetintparam(env(), ZLV_PARAM_AGGREGATOR_LIMIT, 0);
  load(p);
  ASSERT_EQ(presolve(), 0);
  EXPECT_EQ(rec() ? rec()->substitutions : 0, 0);
  EXPECT_EQ(results.text.find("Aggregator did "), std::string::npos) << results.text;
}

}  // namespace
