// Sparse buffer and buffer pool.
#include <gtest/gtest.h>

#include <vector>

#include "env/sparsebuf.h"
#include "tiny_problem.h"
#include "zolva.h"

namespace {

// A buffer over a map of 100 indices, freed at the end of the test.
struct Buffer {
  SparseBuffer b;
  std::vector<int32_t> map = std::vector<int32_t>(100, 7);
  Buffer() {
    sbuf_init(&b);
    sbuf_attach_map(&b, 100, map.data());
  }
  ~Buffer() { sbuf_free(&b); }
  std::vector<int> indices() const { return {b.indices, b.indices + b.length}; }
};

TEST(SparseBuffer, SetDeleteSwapKeepMapAndCounter) {
  Buffer f;
  EXPECT_EQ(f.map[99], -1);
  for (int i : {10, 20, 30}) ASSERT_EQ(sbuf_set(&f.b, i, i * 0.5), 0);
  EXPECT_EQ(f.b.capacity, 32);
  ASSERT_EQ(sbuf_set(&f.b, 20, -1.0), 0);  // overwrite: no new entry, no change
  EXPECT_EQ(f.b.length, 3);
  EXPECT_EQ(f.b.changes, 0);
  EXPECT_EQ(f.b.values[1], -1.0);

  sbuf_delete_at(&f.b, 0);  // the third entry moves into position 0
  EXPECT_EQ(f.indices(), (std::vector<int>{30, 20}));
  EXPECT_EQ(f.map[30], 0);
  EXPECT_EQ(f.map[10], -1);
  EXPECT_EQ(f.b.values[0], 15.0);
  sbuf_delete_index(&f.b, 20);  // the last entry: the others stay
  EXPECT_EQ(f.indices(), (std::vector<int>{30}));
  EXPECT_EQ(f.b.changes, 2);
  sbuf_delete_index(&f.b, 55);  // not listed
  sbuf_delete_at(&f.b, 4);      // outside the list
  EXPECT_EQ(f.b.changes, 2);

  // Stale map entries are not trusted.
  EXPECT_EQ(sbuf_find(&f.b, 20), -1);  // points past the length
  f.map[40] = 0;                       // points at another index
  EXPECT_EQ(sbuf_find(&f.b, 40), -1);
  EXPECT_EQ(sbuf_find(&f.b, -3), -1);
  EXPECT_EQ(sbuf_find(&f.b, 30), 0);

  ASSERT_EQ(sbuf_set(&f.b, 40, 4.0), 0);
  sbuf_swap(&f.b, 0, 1);
  EXPECT_EQ(f.indices(), (std::vector<int>{40, 30}));
  EXPECT_EQ(sbuf_find(&f.b, 40), 0);
  EXPECT_EQ(sbuf_find(&f.b, 30), 1);
}

TEST(SparseBuffer, GrowsFrom32To64) {
  Buffer f;
  for (int i = 0; i < 32; i++) ASSERT_EQ(sbuf_set(&f.b, i, i), 0);
  EXPECT_EQ(f.b.capacity, 32);
  ASSERT_EQ(sbuf_set(&f.b, 32, 32.0), 0);
  EXPECT_EQ(f.b.capacity, 64);
  for (int i = 0; i < 33; i++) ASSERT_EQ(f.b.values[sbuf_find(&f.b, i)], i);
  sbuf_free(&f.b);
  EXPECT_EQ(f.b.capacity, 0);
  EXPECT_EQ(f.b.indices, nullptr);
}

TEST(SparseBuffer, DenseCombinationsAndPicks) {
  Buffer f;
  // Entries (index, value): (0, 2), (1, -3), (2, 4), (3, -1).
  const double v[] = {2.0, -3.0, 4.0, -1.0};
  for (int i = 0; i < 4; i++) ASSERT_EQ(sbuf_set(&f.b, i, v[i]), 0);
  const int translate[] = {3, 2, 1, 0};  // index -> place
  const int status[] = {3, 0, 2, 0};     // by place
  double y[4] = {1.0, 10.0, 100.0, 1000.0};
  const double y_low[4] = {1, 2, 3, 4}, y_up[4] = {5, 6, 7, 8};

  EXPECT_EQ(sbuf_dot_dense(&f.b, y, 2), 2.0 - 30.0);
  EXPECT_EQ(sbuf_dot_by_sign(&f.b, translate, 4, y_low, y_up), 2 * 4.0 - 3 * 7.0 + 4 * 2.0 - 5.0);
  EXPECT_EQ(sbuf_dot_by_sign(&f.b, translate, 2, y_low, y_up), 4 * 2.0 - 5.0);
  // place 3 (status 0, v 2 > 0): nothing; place 2 (status 2, v -3): nothing;
  // place 1 (status 0, v 4): nothing; place 0 (status 3, v -1): 1.
  EXPECT_EQ(sbuf_sum_by_status(&f.b, translate, status, 4), 1.0);
  const int status2[] = {2, 3, 0, 2};
  // place 3 (2, v 2): +2; place 2 (0, v -3): +3; place 1 (3, v 4): +4; place 0 (2, v -1): 0.
  EXPECT_EQ(sbuf_sum_by_status(&f.b, translate, status2, 4), 9.0);
  // place 3 status 2 -> 2*8; place 2 status 0 -> -3*3; place 0 status 2 -> -1*5.
  EXPECT_EQ(sbuf_dot_by_status(&f.b, translate, status2, 4, y_low, y_up), 16.0 - 9.0 - 5.0);

  sbuf_subtract_from(&f.b, y);
  EXPECT_EQ(y[1], 13.0);
  double z[4] = {0, 0, 0, 0};
  sbuf_scatter_mapped(&f.b, z, translate);
  EXPECT_EQ(z[3], 2.0);
  EXPECT_EQ(z[0], -1.0);

  // Picks: largest strictly above the threshold, unmarked, first of equals.
  const double w[4] = {5.0, -7.0, 7.0, 1.0};
  int marks[4] = {0, 0, 0, 0};
  EXPECT_EQ(sbuf_pick_max_abs(&f.b, w, marks, 0.0), 1);
  marks[1] = 1;
  EXPECT_EQ(sbuf_pick_max_abs(&f.b, w, marks, 0.0), 2);
  EXPECT_EQ(sbuf_pick_max_abs(&f.b, w, marks, 7.0), -1);
  const double x[4] = {0, 0, 0, 0}, up[4] = {1, 9, 3, 9}, lo[4] = {-9, -9, -9, -2};
  marks[1] = 0;
  // distance: 0 -> up 1; 1 (v<0) -> lo 9; 2 -> up 3; 3 (v<0) -> lo 2.
  EXPECT_EQ(sbuf_pick_max_violation(&f.b, x, up, lo, marks, 0.5), 1);
  EXPECT_EQ(sbuf_pick_max_violation(&f.b, x, up, lo, marks, 9.0), -1);
  Buffer empty;
  EXPECT_EQ(sbuf_pick_max_violation(&empty.b, x, up, lo, marks, -1.0), -1);
}

TEST(SparseBuffer, ScatterSolutionByColumnKind) {
  TinyProblem tp;
  Buffer f;
  ASSERT_EQ(sbuf_set(&f.b, 1, 1.5), 0);  // structural
  ASSERT_EQ(sbuf_set(&f.b, 2, 2.5), 0);  // range column of row 2
  ASSERT_EQ(sbuf_set(&f.b, 4, 3.5), 0);  // slack of row 1
  double x[2] = {0, 0}, slack[3] = {0, 0, 0};
  sbuf_scatter_solution(&f.b, &tp.lp, x, slack);
  EXPECT_EQ(x[1], 1.5);
  EXPECT_EQ(slack[2], 2.5);
  EXPECT_EQ(slack[1], 3.5);
  EXPECT_EQ(slack[0], 0.0);
}

TEST(BufferPool, SizeClassesAndRecycling) {
  BufferPool *pool = nullptr;
  ASSERT_EQ(bufpool_create(&pool, nullptr, 5), 0);
  EXPECT_EQ(pool->block_size[0], 40);
  EXPECT_EQ(pool->block_size[1], 20);
  EXPECT_EQ(bufpool_get(pool, 1, 19), nullptr);
  EXPECT_EQ(bufpool_get(pool, 3, 20), nullptr);
  void *a = bufpool_get(pool, 1, 20);
  ASSERT_NE(a, nullptr);
  void *kept = a;
  bufpool_put(pool, &a, 0, 20);  // wrong size for class 0: not taken
  EXPECT_EQ(a, kept);
  bufpool_put(pool, &a, 1, 20);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(bufpool_get(pool, 1, 20), kept);
  bufpool_put(pool, &kept, 1, 20);
  void *d = bufpool_get(pool, 0, 40);
  ASSERT_NE(d, nullptr);
  bufpool_put(pool, &d, 0, 40);
  bufpool_free(&pool);  // frees the blocks on the free lists
  EXPECT_EQ(pool, nullptr);

  // Size 0 is 4 in every class; such blocks still carry their list link.
  ASSERT_EQ(bufpool_create(&pool, nullptr, 0), 0);
  for (int c = 0; c < 3; c++) EXPECT_EQ(pool->block_size[c], 4);
  void *b1 = bufpool_get(pool, 2, 0), *b2 = bufpool_get(pool, 2, 4);
  ASSERT_TRUE(b1 && b2);
  void *b2_kept = b2;
  bufpool_put(pool, &b1, 2, 3);
  bufpool_put(pool, &b2, 2, 4);
  void *again = bufpool_get(pool, 2, 4);
  EXPECT_EQ(again, b2_kept);  // the last one put back comes out first
  bufpool_put(pool, &again, 2, 4);
  bufpool_free(&pool);
  bufpool_free(&pool);
}

}  // namespace
