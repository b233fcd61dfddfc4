// Row-wise copies of the nonbasic matrix: builds, the block rule of the
// partitioned copy, and the pivot updates checked against the definition of
// what a copy holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "env/mem.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/rowwise.h"
#include "simplex/common/rowwise_snapshot.h"
#include "simplex/simplex.h"
#include "simplex_fixture.h"
#include "test_support.h"

namespace {

using Entry = std::pair<int, double>;  // column, stored value
using Rows = std::vector<std::vector<Entry>>;

// A problem with a simplex state and column statuses, ready for the copies.
struct CopyFixture : ::testing::Test, splx_test::LpHolder {
  DualSimplexState *dual = nullptr;

  int *cstat() { return lp->solution->cstat; }

  void TearDown() override {
    if (dual) {
      pvec_free(&dual->pivot_row);
      mem_free(dual);
      lp->dual = nullptr;
    }
    if (lp) ZLVfreeprob(env(), &lp);
  }

  // Columns given as lists of (row, value); senses per row.
  void load(int m, const std::vector<splx_test::Column> &cols, const std::string &sense) {
    ZLVsetintparam(env(), ZLV_PARAM_THREADS, 1);
    const int n = static_cast<int>(cols.size());
    ASSERT_NO_FATAL_FAILURE(create("rowwise", m, cols, sense, std::vector<double>(n, 1.0),
                                   std::vector<double>(n, 0.0), std::vector<double>(n, 10.0),
                                   std::vector<double>(m, 1.0), std::vector<double>(m, 2.0)));
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodDual));
    std::fill(cstat(), cstat() + d()->ncols_next, static_cast<int>(COL_AT_LOWER));
    set_bound_count(true);
  }

  bool fixed(int j) { return j < d()->ncols_rng && lp->splx->colmark[j] == 2; }

  // What a copy of the columns first .. last - 1 must hold, row by row.
  // Columns added for a run (from ncols_slk on) never take part.
  Rows expected(int first, int last) {
    Rows rows(d()->nrows);
    for (int j = first; j < last; ++j) {
      if (fixed(j) || cstat()[j] == COL_BASIC || j >= d()->ncols_slk) continue;
      ColumnView cv;
      colview_get(lp, j, &cv);
      const double sign = j < d()->ncols_rng && cstat()[j] == COL_AT_UPPER ? -1.0 : 1.0;
      for (int k = 0; k < cv.count; ++k) rows[cv.rows[k]].push_back({j, sign * cv.values[k]});
    }
    for (auto &r : rows) std::sort(r.begin(), r.end());
    return rows;
  }

  static Rows read(const int *beg, const int *end, const int *ind, const double *val, int m) {
    Rows rows(m);
    for (int i = 0; i < m; ++i) {
      for (int p = beg[i]; p < end[i]; ++p) rows[i].push_back({ind[p], val[p]});
      std::sort(rows[i].begin(), rows[i].end());
    }
    return rows;
  }

  void expect_plain_current() {
    const RowwiseCopy *rc = lp->rowwise;
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->valid, 1);
    const int m = d()->nrows;
    EXPECT_EQ(read(rc->row_beg, rc->row_end, rc->ind, rc->val, m), expected(0, d()->ncols_next));
    for (int i = 0; i + 1 < m; ++i) EXPECT_LE(rc->row_end[i], rc->row_beg[i + 1]);
  }

  void expect_parts_current() {
    const PartitionedRowwiseCopy *pc = lp->rowwise_part;
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->valid, 1);
    EXPECT_EQ(pc->bounds[0], 0);
    EXPECT_EQ(pc->bounds[pc->parts], d()->ncols_next);
    for (int h = 0; h < pc->parts; ++h) {
      EXPECT_EQ(read(pc->row_beg[h], pc->row_end[h], pc->ind, pc->val, d()->nrows),
                expected(pc->bounds[h], pc->bounds[h + 1]))
          << "part " << h;
    }
  }
};

// ---- Column cache laid out by the test (the library only keeps it current) ----

constexpr int kCacheMaxLen = 3;

// n columns of 1 to 3 entries in distinct rows of m, values 1 to 9.
std::vector<splx_test::Column> random_columns(std::mt19937 &rng, int m, int n) {
  std::vector<splx_test::Column> cols(static_cast<size_t>(n));
  for (auto &col : cols) {
    const int len = 1 + static_cast<int>(rng() % 3);
    std::set<int> rows;
    while (static_cast<int>(rows.size()) < len) rows.insert(static_cast<int>(rng() % m));
    for (int r : rows) col.push_back({r, 1.0 + static_cast<double>(rng() % 9)});
  }
  return cols;
}

void build_cache(Problem *lp) {
  const ProblemData *d = lp->data;
  const int n = d->ncols_rng;
  auto *c = mem_calloc_n<PivotRowCache>(1);
  c->max_len = kCacheMaxLen;
  c->bucket_first = mem_alloc_n<int>(kCacheMaxLen);
  c->bucket_next = mem_alloc_n<int>(kCacheMaxLen);
  c->bucket_slot_lo = mem_alloc_n<int>(kCacheMaxLen);
  c->bucket_slot_hi = mem_alloc_n<int>(kCacheMaxLen);
  c->slot_of = mem_alloc_n<int>(d->ncols_next);
  c->overflow = mem_alloc_n<int>(n);
  std::fill(c->slot_of, c->slot_of + d->ncols_next, -1);
  std::vector<int> per_len(kCacheMaxLen, 0);
  int entries = 0;
  for (int j = 0; j < n; ++j) {
    const int len = d->colend[j] - d->matbeg[j];
    if (lp->splx->colmark[j] != 2 && len < kCacheMaxLen) {
      ++per_len[len];
      entries += len;
    }
  }
  int pos = 0, slot = 0;
  for (int len = 0; len < kCacheMaxLen; ++len) {
    const bool exists = len > 0 && per_len[len] > 0;
    c->bucket_first[len] = exists ? pos : -1;
    c->bucket_next[len] = pos;
    c->bucket_slot_lo[len] = c->bucket_slot_hi[len] = slot;
    if (!exists) continue;
    pos += len * per_len[len];
    slot += per_len[len];
  }
  c->rows = mem_alloc_n<int>(entries);
  c->vals = mem_alloc_n<double>(entries);
  c->column_of = mem_alloc_n<int>(slot);
  lp->pivrow_cache = c;
  c->valid = 1;
  // Fill through the update routine's own rules would prove nothing; lay the
  // nonbasic columns by hand.
  splx_test::lay_cache_columns(lp, c);
}

void expect_cache_current(CopyFixture &f) {
  const Problem *lp = f.lp;
  const PivotRowCache *c = lp->pivrow_cache;
  const ProblemData *d = lp->data;
  std::set<int> want_slots, want_overflow;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (f.fixed(j) || f.cstat()[j] == COL_BASIC) continue;
    const int len = d->colend[j] - d->matbeg[j];
    (len >= kCacheMaxLen ? want_overflow : want_slots).insert(j);
    if (len >= kCacheMaxLen) continue;
    const int s = c->slot_of[j];
    ASSERT_GE(s, c->bucket_slot_lo[len]) << "column " << j;
    ASSERT_LT(s, c->bucket_slot_hi[len]);
    EXPECT_EQ(c->column_of[s], j);
    const int at = c->bucket_first[len] + (s - c->bucket_slot_lo[len]) * len;
    const double sign = f.cstat()[j] == COL_AT_UPPER ? -1.0 : 1.0;
    for (int k = 0; k < len; ++k) {
      EXPECT_EQ(c->rows[at + k], d->matind[d->matbeg[j] + k]);
      EXPECT_EQ(c->vals[at + k], sign * d->matval[d->matbeg[j] + k]);
    }
  }
  int slots = 0;
  for (int len = 1; len < kCacheMaxLen; ++len) {
    EXPECT_EQ(c->bucket_next[len] - c->bucket_first[len],
              (c->bucket_slot_hi[len] - c->bucket_slot_lo[len]) * len);
    slots += c->bucket_slot_hi[len] - c->bucket_slot_lo[len];
  }
  EXPECT_EQ(slots, static_cast<int>(want_slots.size()));
  EXPECT_EQ(std::set<int>(c->overflow, c->overflow + c->overflow_count), want_overflow);
  EXPECT_EQ(c->overflow_count, static_cast<int>(want_overflow.size()));
}

// ---- Tests ------------------------------------------------------------------------

TEST(RowwiseRules, PartCountFollowsTheBlockRule) {
  struct Case {
    int columns, rows;
    int64_t entries;
    int threads, parts;
  } cases[] = {
      {1000000, 100, 1000100, 1, 100},  // ratio rule min(100, 198), entry rule 2
      {1000000, 100, 1000100, 3, 102},  // rounded up to a multiple of the threads
      {0, 10, 10, 1, 1},                // never fewer parts than threads
      {0, 10, 10, 4, 4},
      {1000, 2, 1002, 1, 6},            // 1000 / 150
      {10, 10, 2500000, 1, 3},          // one block per started million entries
      {10, 10, 2500000, 2, 4},
      {20000000, 1, 20000001, 1, 100},  // the ratio rule stops at 100 ...
      {20000000, 1, 200000000, 1, 200}, // ... the entry rule does not
  };
  for (const Case &c : cases) {
    EXPECT_EQ(partitioned_part_count(c.columns, c.rows, c.entries, c.threads), c.parts)
        << c.columns << " columns, " << c.rows << " rows, " << c.entries << " entries, "
        << c.threads << " threads";
  }
}

TEST_F(CopyFixture, SmallModelStoresSignsRoomAndEmptyRows) {
  // Rows: 0 'L' (slack +1), 1 'G' (slack -1), 2 'E' (no slack), 3 'R' (range column).
  load(4, {{{0, 1.0}, {1, 2.0}}, {{1, 3.0}, {2, 4.0}}, {{2, 5.0}, {3, 6.0}}, {{0, 7.0}}}, "LGER");
  ASSERT_EQ(d()->ncols_rng, 5);   // one range column
  ASSERT_EQ(d()->ncols_next, 7);  // two slacks
  lp->splx->colmark[2] = 2;       // fixed
  set_bound_count(true);
  cstat()[0] = COL_AT_UPPER;
  cstat()[1] = COL_BASIC;
  cstat()[2] = COL_AT_UPPER;  // fixed: never stored whatever its status
  cstat()[6] = COL_BASIC;     // slack of row 1
  ASSERT_EQ(build_rowwise_copy(lp), 0);
  expect_plain_current();
  const RowwiseCopy *rc = lp->rowwise;
  // Column 0 at its upper bound is stored negated, the 'L' slack keeps +1.
  EXPECT_EQ(read(rc->row_beg, rc->row_end, rc->ind, rc->val, 4)[0],
            (std::vector<Entry>{{0, -1.0}, {3, 7.0}, {5, 1.0}}));
  // Row 1 keeps room for basic column 1 and its basic slack: 3 slots, 1 used.
  EXPECT_EQ(rc->row_beg[2] - rc->row_beg[1], 3);
  EXPECT_EQ(rc->row_end[1] - rc->row_beg[1], 1);
  // Row 2 holds only entries of basic or fixed columns, so it is empty but
  // keeps room for both: a fixed column may be freed at a later build.
  EXPECT_EQ(rc->row_end[2], rc->row_beg[2]);
  EXPECT_EQ(rc->row_beg[3] - rc->row_beg[2], 2);

  cstat()[0] = COL_AT_LOWER;
  rowwise_copy_negate_column(lp, 0);
  rowwise_copy_add_column(lp, 2);  // fixed: ignored
  rowwise_copy_add_column(lp, 7);  // beyond the column count: ignored
  expect_plain_current();
  // Removing the only entry of row 3 (range column 4) leaves it empty.
  cstat()[4] = COL_BASIC;
  rowwise_copy_remove_column(lp, 4);
  expect_plain_current();
  EXPECT_EQ(rc->row_end[3], rc->row_beg[3]);
}

TEST_F(CopyFixture, KeptCopyServesOnlyColumnsStandingAsWhenKept) {
  // Rows 0 'L', 1 'G', 2 'E'; column 1 basic, everything else at its lower
  // bound when the copy is kept.
  load(3, {{{0, 1.0}, {1, 2.0}}, {{1, 3.0}, {2, 4.0}}, {{0, 5.0}, {2, 6.0}}, {{0, 7.0}}}, "LGE");
  struct Case {
    const char *name;
    std::function<void(CopyFixture &)> change;
    bool served;
  };
  const std::vector<Case> cases = {
      {"unchanged", [](CopyFixture &) {}, true},
      {"basic column fixed", [](CopyFixture &f) { f.lp->splx->colmark[1] = 2; }, true},
      {"nonbasic column fixed", [](CopyFixture &f) { f.lp->splx->colmark[0] = 2; }, false},
      {"column at its upper bound", [](CopyFixture &f) { f.cstat()[2] = COL_AT_UPPER; }, false},
      {"column made basic", [](CopyFixture &f) { f.cstat()[3] = COL_BASIC; }, false},
      {"basic column left", [](CopyFixture &f) { f.cstat()[1] = COL_AT_LOWER; }, false},
      {"slack made basic", [](CopyFixture &f) { f.cstat()[f.d()->ncols_rng] = COL_BASIC; }, false},
      {"matrix changed", [](CopyFixture &f) { ++f.lp->matrix_stamp; }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(cstat(), cstat() + d()->ncols_next, static_cast<int>(COL_AT_LOWER));
    cstat()[1] = COL_BASIC;
    std::fill(lp->splx->colmark, lp->splx->colmark + d()->ncols_rng, 0);
    RowwiseSnapshot kept;
    rowwise_snapshot_attach(lp, &kept);
    mark_rowwise_copy_stale(lp);
    ASSERT_EQ(build_rowwise_copy(lp), 0);
    ASSERT_EQ(kept.taken, 1);
    c.change(*this);
    mark_rowwise_copy_stale(lp);
    EXPECT_EQ(rowwise_snapshot_restore(lp), c.served);
    // Served or built anew, the copy holds what it must.
    mark_rowwise_copy_stale(lp);
    ASSERT_EQ(build_rowwise_copy(lp), 0);
    expect_plain_current();
    rowwise_snapshot_detach(lp);
    EXPECT_EQ(lp->rowwise_snap, nullptr);
  }
}

// Trials from one start: each restore brings back the kept rows in their
// kept order, whatever the trial before did to the copy (pivots one by one
// or in a sweep, a repair towards other column states, a fresh layout after
// the copy was freed).
TEST_F(CopyFixture, KeptCopyComesBackExactlyAfterEveryTrial) {
  std::mt19937 rng(5);
  const int m = 24, n = 300;
  const auto cols = random_columns(rng, m, n);
  load(m, cols, std::string(m / 2, 'L') + std::string(m / 2, 'G'));
  const int ncols = d()->ncols_next;
  for (int j = 0; j < ncols; ++j) cstat()[j] = static_cast<int>(rng() % 3);
  for (int j = d()->ncols_rng; j < ncols; ++j) cstat()[j] %= 2;
  const std::vector<int> start(cstat(), cstat() + ncols);
  RowwiseSnapshot kept;
  rowwise_snapshot_attach(lp, &kept);
  ASSERT_EQ(build_rowwise_copy(lp), 0);
  ASSERT_EQ(kept.taken, 1);
  auto expect_kept_layout = [&] {
    const RowwiseCopy *rc = lp->rowwise;
    for (int i = 0; i < m; ++i) {
      ASSERT_EQ(rc->row_beg[i], kept.row_beg[i]);
      ASSERT_EQ(rc->row_end[i], kept.row_end[i]) << "row " << i;
      for (int p = rc->row_beg[i]; p < rc->row_end[i]; ++p) {
        ASSERT_EQ(rc->ind[p], kept.ind[p]) << "row " << i << " position " << p;
        ASSERT_EQ(rc->val[p], kept.val[p]) << "row " << i << " position " << p;
      }
    }
  };
  std::vector<int> marks(ncols + 1, 0);
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    if (trial % 10 == 9) free_rowwise_copy(lp);
    std::copy(start.begin(), start.end(), cstat());
    mark_rowwise_copy_stale(lp);
    ASSERT_EQ(build_rowwise_copy(lp), 0);
    expect_kept_layout();
    if (trial % 5 == 4) {
      // Other states: repaired or laid out, never restored, then back.
      for (int k = 0; k < 3; ++k) cstat()[static_cast<int>(rng() % d()->ncols_rng)] = COL_BASIC;
      mark_rowwise_copy_stale(lp);
      ASSERT_EQ(build_rowwise_copy(lp), 0);
      expect_plain_current();
    }
    // Each kind of write on its own in some trials, so that a kind that
    // failed to mark its rows is not covered by another's marks.
    const int kind = trial % 3;
    if (kind == 2) {
      std::vector<int> list;
      for (int c = 0; c < d()->ncols_rng && list.size() < 40; ++c) {
        if (cstat()[c] == COL_BASIC) continue;
        cstat()[c] = cstat()[c] == COL_AT_UPPER ? COL_AT_LOWER : COL_AT_UPPER;
        list.push_back(c);
      }
      rowwise_copy_negate_columns(lp, static_cast<int>(list.size()), list.data(), marks.data());
    }
    for (int k = 0; kind < 2 && k < 4; ++k) {
      const int j = static_cast<int>(rng() % d()->ncols_rng);
      if (kind == 1 && cstat()[j] != COL_BASIC) {
        cstat()[j] = cstat()[j] == COL_AT_UPPER ? COL_AT_LOWER : COL_AT_UPPER;
        rowwise_copy_negate_column(lp, j);
      } else if (cstat()[j] == COL_BASIC) {
        cstat()[j] = COL_AT_UPPER;
        rowwise_copy_add_column(lp, j);
      } else {
        cstat()[j] = COL_BASIC;
        rowwise_copy_remove_column(lp, j);
      }
    }
    expect_plain_current();
  }
  rowwise_snapshot_detach(lp);
}

TEST_F(CopyFixture, RandomPivotsKeepEveryCopyEqualToItsDefinition) {
  // 4 rows and 760 columns of 1 to 3 entries: the column ratio gives
  // 761 / 250 = 3 parts with one thread.
  std::mt19937 rng(7);
  const int m = 4, n = 760;
  const auto cols = random_columns(rng, m, n);
  load(m, cols, "LGER");
  for (int j = 0; j < d()->ncols_rng; j += 7) lp->splx->colmark[j] = 2;
  set_bound_count(true);
  // A slack added for the 'E' row after the count was taken: room is kept for it,
  // but it stays out of every copy when the pivots below make it nonbasic.
  slack_column_add(lp, 2);
  ASSERT_EQ(d()->ncols_next, d()->ncols_slk + 1);
  const int ncols = d()->ncols_next;
  for (int j = 0; j < ncols; ++j) {
    const int r = static_cast<int>(rng() % 3);
    cstat()[j] = r == 2 && j >= d()->ncols_rng ? COL_AT_LOWER : r;
  }
  ASSERT_EQ(build_rowwise_copy(lp), 0);
  ASSERT_EQ(build_partitioned_rowwise_copy(env(), lp), 0);
  build_cache(lp);
  ASSERT_EQ(lp->rowwise_part->parts, 3);
  expect_plain_current();
  expect_parts_current();
  expect_cache_current(*this);

  std::vector<int> marks(ncols + 5, 0);
  for (int step = 0; step < 3000; ++step) {
    const int j = static_cast<int>(rng() % (ncols + 2));  // a few beyond the count
    const bool structural = j < d()->ncols_rng;
    const int roll = static_cast<int>(rng() % 10);
    if (j >= ncols) {
      rowwise_copy_add_column(lp, j);
      rowwise_copy_remove_column(lp, j);
      rowwise_copy_negate_column(lp, j);
    } else if (cstat()[j] == COL_BASIC) {
      cstat()[j] = structural && roll < 5 ? COL_AT_UPPER : COL_AT_LOWER;
      rowwise_copy_add_column(lp, j);
    } else if (roll < 5 || !structural) {
      cstat()[j] = COL_BASIC;
      rowwise_copy_remove_column(lp, j);
    } else if (roll < 8) {
      cstat()[j] = cstat()[j] == COL_AT_UPPER ? COL_AT_LOWER : COL_AT_UPPER;
      rowwise_copy_negate_column(lp, j);
    } else {
      // A list of bound flips: short lists go one by one, long ones sweep.
      std::vector<int> list;
      const int want = roll == 8 ? 2 : 25;
      for (int k = 0; k < d()->ncols_rng && static_cast<int>(list.size()) < want; ++k) {
        const int c = (j + 3 * k) % d()->ncols_rng;
        if (cstat()[c] == COL_BASIC) continue;
        cstat()[c] = cstat()[c] == COL_AT_UPPER ? COL_AT_LOWER : COL_AT_UPPER;
        list.push_back(c);
      }
      rowwise_copy_negate_columns(lp, static_cast<int>(list.size()), list.data(), marks.data());
      ASSERT_TRUE(std::all_of(marks.begin(), marks.end(), [](int v) { return v == 0; }));
    }
    if (step % 250 == 0 || step == 2999) {
      expect_plain_current();
      expect_parts_current();
      expect_cache_current(*this);
      if (HasFailure()) FAIL() << "after step " << step;
    }
  }
  // A fresh build agrees with the updated copy.
  Rows updated = read(lp->rowwise->row_beg, lp->rowwise->row_end, lp->rowwise->ind,
                      lp->rowwise->val, m);
  mark_rowwise_copy_stale(lp);
  ASSERT_EQ(build_rowwise_copy(lp), 0);
  EXPECT_EQ(read(lp->rowwise->row_beg, lp->rowwise->row_end, lp->rowwise->ind,
                 lp->rowwise->val, m),
            updated);
}

// Between runs a stale copy is brought up to the columns' new states: a
// few moved (the copy is repaired in place) or many (laid out afresh), with
// columns fixed and freed on the way, as a search moving between nodes
// does.  Either way the rows hold what a fresh build would, and pivot
// updates on the result keep them so.
TEST_F(CopyFixture, StaleCopiesFollowStatusAndFixingChanges) {
  std::mt19937 rng(11);
  const int m = 5, n = 800;
  const auto cols = random_columns(rng, m, n);
  load(m, cols, "LGLGL");
  for (int j = 0; j < d()->ncols_rng; j += 5) lp->splx->colmark[j] = 2;
  set_bound_count(true);
  const int ncols = d()->ncols_next;
  for (int j = 0; j < ncols; ++j) cstat()[j] = static_cast<int>(rng() % 3);
  for (int j = d()->ncols_rng; j < ncols; ++j) cstat()[j] %= 2;
  ASSERT_EQ(build_rowwise_copy(lp), 0);
  ASSERT_EQ(build_partitioned_rowwise_copy(env(), lp), 0);
  ASSERT_GT(lp->rowwise_part->parts, 1);

  for (int round = 0; round < 40; ++round) {
    mark_rowwise_copy_stale(lp);
    mark_partitioned_copy_stale(lp);
    const int moves = round % 4 == 3 ? 400 : 1 + round % 5;
    for (int k = 0; k < moves; ++k) {
      const int j = static_cast<int>(rng() % ncols);
      const bool structural = j < d()->ncols_rng;
      const int roll = static_cast<int>(rng() % 4);
      if (structural && roll == 0) {
        lp->splx->colmark[j] = lp->splx->colmark[j] == 2 ? 0 : 2;  // fixed or freed
      } else {
        cstat()[j] = structural ? roll - 1 : roll % 2;
      }
    }
    set_bound_count(true);
    ASSERT_EQ(build_rowwise_copy(lp), 0);
    ASSERT_EQ(build_partitioned_rowwise_copy(env(), lp), 0);
    expect_plain_current();
    expect_parts_current();
    // Pivots on the brought-up copies.
    for (int k = 0; k < 20; ++k) {
      const int j = static_cast<int>(rng() % ncols);
      if (cstat()[j] == COL_BASIC) {
        cstat()[j] = COL_AT_LOWER;
        rowwise_copy_add_column(lp, j);
      } else if (j < d()->ncols_rng && k % 3 == 0) {
        cstat()[j] = cstat()[j] == COL_AT_UPPER ? COL_AT_LOWER : COL_AT_UPPER;
        rowwise_copy_negate_column(lp, j);
      } else {
        cstat()[j] = COL_BASIC;
        rowwise_copy_remove_column(lp, j);
      }
    }
    expect_plain_current();
    expect_parts_current();
    if (HasFailure()) FAIL() << "after round " << round;
  }
}

TEST_F(CopyFixture, PartitionBoundariesCloseAtTheTargetSize) {
  // Two 'L' rows, 600 one-entry columns: 600 / 150 = 4 parts with one
  // thread; 602 entries give the target size 602 / 4 + 1 = 151.
  std::vector<std::vector<std::pair<int, double>>> cols(600);
  for (int j = 0; j < 600; ++j) cols[j] = {{j % 2, 1.0}};
  load(2, cols, "LL");
  lp->splx->colmark[10] = 2;  // a fixed column adds nothing to its part
  set_bound_count(true);
  dual = mem_calloc_n<DualSimplexState>(1);
  pvec_init(&dual->pivot_row);
  ASSERT_EQ(pvec_create(&dual->pivot_row, d()->ncols_next), 0);
  dual->pricing_mode = 3;
  lp->dual = dual;

  ASSERT_EQ(build_partitioned_rowwise_copy(env(), lp), 0);
  const PartitionedRowwiseCopy *pc = lp->rowwise_part;
  ASSERT_EQ(pc->parts, 4);
  EXPECT_EQ(pc->threads, 1);
  // 601 entries (one fixed column) against a target of 601 / 4 + 1 = 151.
  EXPECT_EQ(std::vector<int>(pc->bounds, pc->bounds + 5),
            (std::vector<int>{0, 152, 303, 454, 602}));
  expect_parts_current();
  // The dual pivot-row vector is cut at the same boundaries.
  ASSERT_EQ(dual->pivot_row.part_count, 4);
  for (int h = 0; h < 4; ++h) {
    EXPECT_EQ(dual->pivot_row.parts[h].dim, pc->bounds[h + 1] - pc->bounds[h]);
  }
  // Full norms: per-part row doubles, zeroed.
  ASSERT_NE(pc->part_row_values, nullptr);
  EXPECT_EQ(pc->part_row_values[3][1], 0.0);

  // A stale copy is refilled in its block; another pricing mode reallocates.
  const void *block = pc->block;
  cstat()[5] = COL_BASIC;
  mark_partitioned_copy_stale(lp);
  EXPECT_EQ(lp->rowwise_part->valid, 0);
  ASSERT_EQ(build_partitioned_rowwise_copy(env(), lp), 0);
  EXPECT_EQ(lp->rowwise_part->block, block);
  expect_parts_current();
  dual->pricing_mode = 2;
  mark_partitioned_copy_stale(lp);
  ASSERT_EQ(build_partitioned_rowwise_copy(env(), lp), 0);
  EXPECT_EQ(lp->rowwise_part->part_row_values, nullptr);
  expect_parts_current();

  free_partitioned_rowwise_copy(lp);
  EXPECT_EQ(lp->rowwise_part, nullptr);
  EXPECT_EQ(dual->pivot_row.whole.count, 0);
}

TEST_F(CopyFixture, SizeGuardAndBadProblemsAreRefused) {
  load(2, {{{0, 1.0}}, {{1, 1.0}}}, "LL");
  // 12 bytes per entry: 200 million entries pass 2100000000 bytes.
  EXPECT_EQ(rowwise_copy_alloc(lp, 200000000), ZLV_ERR_NO_MEMORY);
  EXPECT_EQ(lp->rowwise, nullptr);
  EXPECT_EQ(partitioned_copy_alloc(lp, 200000000, 1, 1, 0), ZLV_ERR_NO_MEMORY);
  EXPECT_EQ(lp->rowwise_part, nullptr);
  EXPECT_EQ(rowwise_copy_alloc(lp, 1000), 0);
  EXPECT_EQ(lp->rowwise->capacity, 1000);
  EXPECT_EQ(lp->rowwise->valid, 0);
  free_rowwise_copy(lp);
  EXPECT_EQ(lp->rowwise, nullptr);

  EXPECT_EQ(build_rowwise_copy(nullptr), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(build_partitioned_rowwise_copy(env(), nullptr), ZLV_ERR_NO_PROBLEM);
  lp_simplex_state_free(lp);  // no simplex state: nothing to build from
  EXPECT_EQ(build_rowwise_copy(lp), ZLV_ERR_NO_PROBLEM);
  rowwise_copy_add_column(lp, 0);  // and the updates do nothing
}

}  // namespace
