// The cut store's duplicate test and growth, the cut lists, and the pool's
// merge, hand-out and rows added to a node LP under their names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cuts/cut_pool.h"
#include "dense_lp.h"
#include "problem/problem.h"
#include "problem_fixture.h"
#include "zolva.h"

namespace {

struct Row {
  std::vector<int> ind;
  std::vector<double> val;
  double rhs;
  char sense;
};

struct StoreFixture : ::testing::Test {
  CutStore *store = nullptr;
  void SetUp() override {
    ASSERT_EQ(cutstore_create(4, 8, &store), 0);
    ASSERT_EQ(cutstore_build_index(store), 0);
  }
  void TearDown() override { cutstore_free(&store); }
  // Adds r; returns the position and sets *dup.
  int add(Row r, int *dup, int type = CUT_COVER) {
    int pos = -2;
    CutRow row{static_cast<char>(type),        r.sense,      r.rhs,
               static_cast<int>(r.ind.size()), r.ind.data(), r.val.data()};
    EXPECT_EQ(cutstore_add(store, &row, dup, &pos), 0);
    return pos;
  }
};

TEST_F(StoreFixture, DuplicatesAreRowsThatAddNothing) {
  struct Case {
    const char *what;
    Row row;
    bool duplicate;
  };
  // Stored: x1 + 2 x3 <= 4.
  const Case cases[] = {
      {"same row", {{1, 3}, {1, 2}, 4, 'L'}, true},
      {"twice the row", {{1, 3}, {2, 4}, 8, 'L'}, true},
      {"twice the left side only", {{1, 3}, {2, 4}, 4, 'L'}, false},
      {"looser side", {{1, 3}, {1, 2}, 5, 'L'}, true},
      {"tighter side", {{1, 3}, {1, 2}, 3, 'L'}, false},
      {"negated row", {{1, 3}, {-1, -2}, -4, 'L'}, false},
      {"other sense", {{1, 3}, {1, 2}, 4, 'E'}, false},
      {"entries unsorted", {{3, 1}, {2, 1}, 4, 'L'}, true},
      {"other coefficients", {{1, 3}, {1, 3}, 4, 'L'}, false},
      // A zero or tiny first coefficient decides nothing: the rest differs.
      {"zero first coefficient", {{1, 3}, {0, 5}, -7, 'L'}, false},
      {"tiny first coefficient", {{1, 3}, {1e-12, 5}, -7, 'L'}, false},
      {"explicit zero elsewhere", {{1, 2, 3}, {1, 0, 2}, 4, 'L'}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int dup = -1;
    cutstore_clear(store);
    ASSERT_EQ(add({{1, 3}, {1, 2}, 4, 'L'}, &dup), 0);
    const int pos = add(c.row, &dup);
    EXPECT_EQ(dup, c.duplicate ? 1 : 0);
    EXPECT_EQ(pos, c.duplicate ? 0 : 1);
  }
}

TEST_F(StoreFixture, GreaterRowIsStoredNegatedAndSortedInTheCallersArrays) {
  Row g{{5, 2}, {3, -1}, 2, 'G'};
  int dup = -1;
  EXPECT_EQ(add(g, &dup), 0);
  int type = -1, nnz = 0, ind[2];
  double rhs = 0, val[2];
  char sense = 0;
  cutstore_get_row(store, 0, &type, &nnz, &rhs, &sense, ind, val);
  EXPECT_EQ(sense, 'L');
  EXPECT_EQ(rhs, -2);
  EXPECT_EQ(std::vector<int>(ind, ind + 2), (std::vector<int>{2, 5}));
  EXPECT_EQ(std::vector<double>(val, val + 2), (std::vector<double>{1, -3}));
  // The same 'G' row again is not found: the stored row has sense 'L'.
  EXPECT_EQ(add(g, &dup), 1);
  EXPECT_EQ(dup, 0);
}

TEST(CutStore, EmptyStoreGrowsAndKeepsItsRows) {
  CutStore *s = nullptr;
  ASSERT_EQ(cutstore_create(0, 0, &s), 0);
  EXPECT_EQ(s->capacity, 1);
  EXPECT_EQ(s->nz_capacity, 1);
  ASSERT_EQ(cutstore_build_index(s), 0);
  for (int k = 0; k < 3; ++k) {
    int ind[] = {k, k + 1, k + 2};
    double val[] = {1, 2, 3};
    int dup = -1, pos = -1;
    CutRow row{CUT_MIR, 'L', static_cast<double>(k), 3, ind, val};
    ASSERT_EQ(cutstore_add(s, &row, &dup, &pos), 0);
    EXPECT_EQ(pos, k);
    if (k == 1) {
      EXPECT_EQ(s->capacity, 3);
    }
  }
  for (int k = 0; k < 3; ++k) {  // moved rows are still found
    int ind[] = {k, k + 1, k + 2};
    double val[] = {1, 2, 3};
    int dup = -1, pos = -1;
    CutRow row{CUT_MIR, 'L', static_cast<double>(k), 3, ind, val};
    ASSERT_EQ(cutstore_add(s, &row, &dup, &pos), 0);
    EXPECT_EQ(dup, 1);
    EXPECT_EQ(pos, k);
    EXPECT_EQ(cutstore_row(s, k)->val[2], 3);
  }
  cutstore_free(&s);
  EXPECT_EQ(s, nullptr);
}

TEST(CutList, RemoveOutsideTheListLeavesItAlone) {
  CutList *l = nullptr;
  ASSERT_EQ(cutlist_create(1, nullptr, &l), 0);
  for (int p : {4, 5, 6}) ASSERT_EQ(cutlist_push(l, p), 0);
  EXPECT_EQ(cutlist_remove(l, 3), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(cutlist_remove(l, -1), ZLV_ERR_INDEX_RANGE);
  ASSERT_EQ(l->count, 3);
  EXPECT_EQ(cutlist_remove(l, 0), 0);
  EXPECT_EQ(std::vector<int>(l->positions, l->positions + l->count), (std::vector<int>{5, 6}));
  cutlist_free(&l);
}

struct PoolFixture : ProblemFixture {
  CutPool *pool = nullptr;
  static constexpr int kBase = 1;
  void SetUp() override {
    ProblemFixture::SetUp();
    ASSERT_EQ(cutpool_create(10, kBase, &pool), 0);
  }
  void TearDown() override {
    cutpool_free(&pool);
    ProblemFixture::TearDown();
  }
  // x0 + x1 <= rhs (or x0 <= rhs) staged on thread 0.
  void stage(int type, double rhs, int nnz = 2) {
    int ind[] = {0, 1}, dup = -1, pos = -1;
    double val[] = {1, 1};
    ASSERT_EQ(cutpool_add_cut(pool, 0, CutRow{static_cast<char>(type), 'L', rhs, nnz, ind, val},
                              &dup, &pos),
              0);
  }
  std::vector<int> global() const {
    return {pool->global->positions, pool->global->positions + pool->global->count};
  }
  // A node LP of two columns and the one base row, with names.
  void make_node_lp() {
    DenseLp p;
    p.obj = {1, 1};
    p.rows = {{1, -1}};
    p.rhs = {0};
    p.sense = "L";
    p.lb = {0, 0};
    p.ub = {10, 10};
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "node");
    load_dense(env(), lp, p, true);
  }
};

TEST_F(PoolFixture, MergeDropsDuplicatesAndBringsPurgedCutsBack) {
  stage(CUT_CLIQUE, 3);
  stage(CUT_CLIQUE, 3);   // the same cut twice in one merge
  stage(CUT_GOMORY, 1, 1);
  ASSERT_EQ(cutpool_sync_thread(pool, 0, nullptr), 0);
  EXPECT_EQ(global(), (std::vector<int>{0, 1}));
  EXPECT_EQ(pool->counts[CUT_CLIQUE], 1);
  EXPECT_EQ(pool->counts[CUT_GOMORY], 1);
  EXPECT_EQ(pool->new_cuts[0]->count, 0);
  EXPECT_EQ(pool->lp_store[0]->count, 2);  // both wait for the node LP
  EXPECT_EQ(pool->lp_list[0]->count, 2);
  // Purged, then separated again: back at the end of the list, counted once.
  CutStore *purged = nullptr;
  ASSERT_EQ(cutstore_create(1, 1, &purged), 0);
  ASSERT_EQ(cutpool_purge_entry(pool, 0, purged), 0);
  EXPECT_EQ(pool->counts[CUT_CLIQUE], 0);
  EXPECT_EQ(purged->count, 1);
  const double x[] = {2, 2};
  int added = 0;
  ASSERT_EQ(cutstore_separate(purged, x, 0.1, 5, pool, 0, &added), 0);
  EXPECT_EQ(added, 1);
  ASSERT_EQ(cutstore_separate(pool->shared, x, 0.1, 5, pool, 0, &added), 0);
  EXPECT_EQ(added, 2);  // both stored cuts are violated at (2, 2)
  cutstore_clear(pool->lp_store[0]);
  cutlist_clear(pool->lp_list[0]);
  ASSERT_EQ(cutpool_sync_thread(pool, 0, nullptr), 0);
  EXPECT_EQ(global(), (std::vector<int>{1, 0}));
  EXPECT_EQ(pool->counts[CUT_CLIQUE], 1);
  EXPECT_EQ(pool->shared->count, 2);
  cutstore_free(&purged);
}

TEST_F(PoolFixture, ImpliedBoundCutsAreNotKeptWhenPurged) {
  stage(CUT_IMPLIED_BOUND, 3);
  ASSERT_EQ(cutpool_sync_thread(pool, 0, nullptr), 0);
  CutStore *purged = nullptr;
  ASSERT_EQ(cutstore_create(1, 1, &purged), 0);
  ASSERT_EQ(cutpool_purge_entry(pool, 0, purged), 0);
  EXPECT_EQ(purged->count, 0);
  EXPECT_EQ(pool->counts[CUT_IMPLIED_BOUND], 0);
  EXPECT_EQ(cutpool_purge_entry(pool, 0, purged), ZLV_ERR_INDEX_RANGE);
  cutstore_free(&purged);
}

TEST_F(PoolFixture, CutsBecomeNamedRowsOfTheNodeLp) {
  make_node_lp();
  Problem *node = reinterpret_cast<Problem *>(lp);
  // 124 ever tighter cuts: position k has rhs 200 - k.
  for (int k = 0; k < 124; ++k) stage(k == 7 ? CUT_COVER : k == 123 ? CUT_IMPLIED_BOUND : CUT_USER,
                                     200 - k);
  ASSERT_EQ(cutpool_sync_thread(pool, 0, node), 0);
  ASSERT_EQ(add_pool_cuts_to_lp(env(), node, pool, 0), 0);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), kBase + 124);
  EXPECT_EQ(pool->lp_store[0]->count, 0);
  char *names[1];
  char buf[16];
  int surplus = 0;
  const struct {
    int row;
    const char *name;
  } expect[] = {{kBase + 7, "v7"}, {kBase + 123, "i123"}, {kBase, "u0"}};
  for (const auto &e : expect) {
    ASSERT_EQ(ZLVgetrowname(env(), lp, names, buf, sizeof buf, &surplus, e.row, e.row), 0);
    EXPECT_STREQ(names[0], e.name);
  }
  double rhs = 0;
  ASSERT_EQ(ZLVgetrhs(env(), lp, &rhs, kBase + 123, kBase + 123), 0);
  EXPECT_EQ(rhs, 200 - 123);
  // Nothing is missing now: a second sync queues nothing.
  ASSERT_EQ(cutpool_sync_thread(pool, 0, node), 0);
  EXPECT_EQ(pool->lp_store[0]->count, 0);
}

// The node LP's row is named r0, the name a Gomory cut at position 0 would
// get: the cut's name gives way and the row is added.
TEST_F(PoolFixture, CutNamesGiveWayToTheModelsRowNames) {
  make_node_lp();
  Problem *node = reinterpret_cast<Problem *>(lp);
  stage(CUT_GOMORY, 3);
  stage(CUT_CLIQUE, 1, 1);
  ASSERT_EQ(cutpool_sync_thread(pool, 0, node), 0);
  ASSERT_EQ(add_pool_cuts_to_lp(env(), node, pool, 0), 0);
  ASSERT_EQ(ZLVgetnumrows(env(), lp), kBase + 2);
  char *names[3];
  char buf[32];
  int surplus = 0;
  ASSERT_EQ(ZLVgetrowname(env(), lp, names, buf, sizeof buf, &surplus, 0, 2), 0);
  EXPECT_STREQ(names[0], "r0");
  EXPECT_STREQ(names[1], "r0_");
  EXPECT_STREQ(names[2], "q1");
}

}  // namespace
