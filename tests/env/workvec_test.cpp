// Work vectors, packed vectors, column views and partitioned vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "env/workvec.h"
#include "tiny_problem.h"

namespace {

// An owned WorkVector freed at the end of the test.
struct OwnedVec {
  // The braces zero the struct first, so the destructor hands vec_free defined members even if
  // vec_create fails: EXPECT_EQ records the failure and lets the test run on.
  WorkVector v{};
  explicit OwnedVec(int n) { EXPECT_EQ(vec_create(&v, n), 0); }
  ~OwnedVec() { vec_free(&v); }
};

// Two pointers cannot convert to int, so the braces pick the iterator-range constructor. The count
// must not be negative: with -1 (list not built) the range would end before it starts.
std::vector<int> listed(const WorkVector &v) { return {v.index, v.index + v.count}; }

TEST(WorkVector, CreateIsZeroAndClearOfEmptyListTouchesNothing) {
  OwnedVec w(5);
  EXPECT_EQ(w.v.dim, 5);
  EXPECT_EQ(w.v.count, 0);
  for (int p = 0; p < 5; p++) EXPECT_EQ(w.v.values[p], 0.0);
  w.v.values[2] = 7.0;  // unlisted: a count of 0 returns at once
  vec_clear(&w.v);
  EXPECT_EQ(w.v.values[2], 7.0);
  w.v.count = -1;  // list not built: every position is cleared
  vec_clear(&w.v);
  EXPECT_EQ(w.v.values[2], 0.0);
  EXPECT_EQ(w.v.count, 0);

  // With no positions to read, both reductions have to return 0.0.
  OwnedVec empty(0);
  EXPECT_EQ(empty.v.count, 0);
  EXPECT_EQ(vec_norm2_sq(&empty.v), 0.0);
  EXPECT_EQ(vec_max_abs(&empty.v), 0.0);
}

// Each operation's own sparse-or-dense test.  Positions 0 .. n-1 are listed
// with value 1.0; the unlisted last position holds a trap value that only
// the dense loop sees.
TEST(WorkVector, SparseOrDenseTests) {
  enum Op { kClear, kNorm, kAxpy, kMax, kAdd, kAddAbs, kDot };
  // d is the dimension, n the number of listed positions, and sparse tells which loop the
  // operation should choose for that pair.
  struct Case {
    Op op;
    int d, n;
    bool sparse;
  };
  // Neighbouring pairs pin down where each operation switches. Three listed positions are cleared
  // densely at dimension 9 but sparsely at 10. At exactly two thirds (6 of 9) the norm is already
  // dense, while the add and the dot product are still sparse.
  const Case cases[] = {
      {kClear, 9, 3, false},  {kClear, 10, 3, true},  {kNorm, 9, 3, true},
      {kNorm, 9, 6, false},   {kNorm, 10, 6, true},   {kAxpy, 9, 3, true},
      {kAxpy, 9, 6, false},   {kMax, 6, 3, true},     {kMax, 5, 3, false},
      {kAdd, 9, 6, true},     {kAdd, 8, 6, false},    {kAddAbs, 9, 6, true},
      {kAddAbs, 8, 6, false}, {kDot, 9, 6, true},     {kDot, 8, 6, false},
  };
  // Negative, so the signed and the absolute add differ in the dense loop: 1 - 100 = -99 against 1
  // + 100 = 101. The values are small integers, so sums are exact and EXPECT_EQ can be used.
  const double trap = -100.0;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << c.op << " d " << c.d << " n " << c.n);
    OwnedVec w(c.d);
    for (int p = 0; p < c.n; p++) vec_set(&w.v, p, 1.0);
    // Written straight into the array, not through vec_set, so the position stays off the list. n
    // is below d in each case, so no listed entry is overwritten.
    w.v.values[c.d - 1] = trap;
    std::vector<double> y(c.d, 1.0);
    // Serves the norm and the dot product alike: n ones squared, or n ones times the ones in y,
    // both give n.
    const double listed_sum = c.n;
    switch (c.op) {
      case kClear:
        vec_clear(&w.v);
        EXPECT_EQ(w.v.values[c.d - 1], c.sparse ? trap : 0.0);
        EXPECT_EQ(w.v.values[0], 0.0);
        EXPECT_EQ(w.v.count, 0);
        break;
      case kNorm:
        EXPECT_EQ(vec_norm2_sq(&w.v), listed_sum + (c.sparse ? 0.0 : trap * trap));
        break;
      case kAxpy:
        vec_axpy_into(y.data(), 2.0, &w.v);
        EXPECT_EQ(y[0], 3.0);
        EXPECT_EQ(y[c.d - 1], c.sparse ? 1.0 : 1.0 + 2.0 * trap);
        break;
      case kMax:
        EXPECT_EQ(vec_max_abs(&w.v), c.sparse ? 1.0 : -trap);
        break;
      case kAdd:
        vec_add_into(y.data(), &w.v);
        EXPECT_EQ(y[c.d - 1], c.sparse ? 1.0 : 1.0 + trap);
        break;
      case kAddAbs:
        vec_add_abs_into(y.data(), &w.v);
        EXPECT_EQ(y[c.d - 1], c.sparse ? 1.0 : 1.0 - trap);
        break;
      case kDot:
        EXPECT_EQ(vec_dot_dense(&w.v, y.data()), listed_sum + (c.sparse ? 0.0 : trap));
        break;
    }
  }
}

TEST(WorkVector, RebuildListsExactNonzerosInOrder) {
  // The window covers positions start to start + dim - 1, and expect holds positions in the full
  // array, not relative to start. With start 2 and dim 4 the window is {0, 1, 0, 2} and the answer
  // {3, 5}, not {1, 3}.
  struct Case {
    std::vector<double> values;
    int start, dim;
    std::vector<int> expect;
  };
  const Case cases[] = {
      {{0, 0, 0, 5}, 0, 4, {3}},                 // only the last position
      {{2, 0, 3, 0}, 0, 4, {0, 2}},              // last value 0.0 not listed
      {{1e-300, -0.0, 0, 4}, 0, 4, {0, 3}},      // no tolerance; -0.0 is zero
      {{9, 9, 0, 1, 0, 2, 9}, 2, 4, {3, 5}},     // window from a start offset
      {{0, 0, 0}, 0, 3, {}},
      {{7}, 0, 1, {0}},
      {{}, 0, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " dim " << c.dim);
    std::vector<double> x = c.values;
    // One slot more than there are values, so the index pointer is usable even in the empty case.
    std::vector<int32_t> ix(x.size() + 1);
    // Both routines run on the same x, so the second pass also starts from whatever the first one
    // left there.
    for (int pass = 0; pass < 2; pass++) {
      WorkVector v{c.dim, -1, ix.data(), x.data()};
      if (pass == 0)
        vec_index_nonzeros_from(&v, c.start);
      else
        vec_index_nonzeros_scan(&v, c.start);
      EXPECT_EQ(listed(v), c.expect);
      EXPECT_EQ(x, c.values);  // the stop value is put back
    }
  }
}

TEST(WorkVector, BlockLayoutKeepsVectorsAlignedAndApart) {
  // Odd lengths need padding between the two arrays: three 4-byte indices end at byte 12, but the
  // doubles must start on a multiple of 8. The 0 puts an empty vector between two others.
  const int dims[] = {3, 4, 1, 0, 5};
  size_t total = 0;
  for (int n : dims) total += vec_bytes_for_block(n);
  // A vector of doubles gives a start aligned for doubles; the extra element covers the remainder
  // lost by the division.
  std::vector<double> block(total / 8 + 1);
  unsigned char *at = reinterpret_cast<unsigned char *>(block.data());
  std::vector<WorkVector> vs;
  for (int n : dims) {
    WorkVector v;
    vec_init_in_block(&v, at, n);
    EXPECT_EQ(v.count, -1);
    PackedVector pv;
    spvec_init_in_block(&pv, at, n);
    EXPECT_EQ(pv.index, v.index);
    EXPECT_EQ(pv.values, v.values);  // one layout for both kinds
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.values) % 8, 0u);
    EXPECT_LE(reinterpret_cast<unsigned char *>(v.index + n),
              reinterpret_cast<unsigned char *>(v.values));
    // Advanced before the last check, so the end of the values is compared with the place where
    // the next vector begins.
    at += vec_bytes_for_block(n);
    EXPECT_LE(reinterpret_cast<unsigned char *>(v.values + n), at);
    vs.push_back(v);
  }
  // A null block must give null arrays, not offsets computed from a null address.
  WorkVector none;
  vec_init_in_block(&none, nullptr, 4);
  EXPECT_EQ(none.index, nullptr);
  EXPECT_EQ(none.values, nullptr);
}

TEST(PackedVector, OperationsAndNegCombination) {
  PackedVector v{};
  ASSERT_EQ(spvec_create(&v, 4), 0);
  EXPECT_EQ(spvec_max_abs(&v), 0.0);
  // Pushed out of index order on purpose. Against y = (1, 1, 2) the dot product is -3 * 2 + 1 * 1
  // = -5.
  spvec_push(&v, 2, -3.0);
  spvec_push(&v, 0, 1.0);
  double y[3] = {1.0, 1.0, 2.0};
  EXPECT_EQ(spvec_norm2_sq(&v), 10.0);
  EXPECT_EQ(spvec_dot_dense(&v, y), -5.0);
  EXPECT_EQ(spvec_max_abs(&v), 3.0);
  spvec_add_into(y, &v);
  EXPECT_EQ(y[0], 2.0);
  EXPECT_EQ(y[2], -1.0);
  // Scatter overwrites where the add accumulated: y[2] is -1 before and -3 after, not -4.
  spvec_scatter(y, &v);
  EXPECT_EQ(y[2], -3.0);
  spvec_set_unit(&v, 1);
  EXPECT_EQ(v.length, 1);
  EXPECT_EQ(v.index[0], 1);
  EXPECT_EQ(v.values[0], 1.0);
  spvec_free(&v);
  EXPECT_EQ(v.length, 0);
  spvec_free(nullptr);

  // Columns 0 and 1 cancel in row 1 (2*2 + 2*(-2)).
  TinyProblem tp;
  PackedVector cols{}, out{};
  ASSERT_EQ(spvec_create(&cols, 4), 0);
  ASSERT_EQ(spvec_create(&out, 3), 0);
  spvec_push(&cols, 0, 2.0);
  spvec_push(&cols, 1, 2.0);
  spvec_push(&cols, 2, 4.0);  // range column: row 2, -1.0
  // One slot per row, zero on entry; the call has to hand it back zeroed, as the last check of
  // this block shows.
  int32_t marker[3] = {0, 0, 0};
  // The indices in cols are column numbers and the values their multipliers. Row 2 gets -(2 * 3)
  // from column 1 and -(4 * -1) from column 2, which makes -2.
  spvec_neg_combination(&tp.lp, &out, &cols, marker);
  ASSERT_EQ(out.length, 3);
  EXPECT_EQ(std::vector<int>(out.index, out.index + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(out.values[0], -2.0);
  EXPECT_EQ(out.values[1], 0.0);  // cancelled, kept
  EXPECT_EQ(out.values[2], -6.0 + 4.0);
  EXPECT_EQ(std::vector<int32_t>(marker, marker + 3), (std::vector<int32_t>{0, 0, 0}));

  ColumnView cv;
  colview_get(&tp.lp, 4, &cv);
  EXPECT_EQ(cv.count, 1);
  EXPECT_EQ(cv.rows[0], 1);
  EXPECT_EQ(cv.values[0], -1.0);
  double z[3] = {0, 0, 0};
  colview_get(&tp.lp, 1, &cv);
  colview_axpy_into(z, 2.0, &cv);
  EXPECT_EQ(z[1], -4.0);
  EXPECT_EQ(z[2], 6.0);
  spvec_free(&cols);
  spvec_free(&out);
}

TEST(PackedVector, ShellSortsCarryTheirPartners) {
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 17, 200}) {
    std::vector<int32_t> ix(n);
    std::vector<double> val(n);
    for (int k = 0; k < n; k++) {
      // Only 50 keys and 30 values are possible, so 200 entries must contain ties in both sorts.
      ix[k] = static_cast<int32_t>(rng() % 50);
      val[k] = static_cast<double>(rng() % 30) - 15.0;
    }
    std::vector<std::pair<int, double>> pairs;
    for (int k = 0; k < n; k++) pairs.push_back({ix[k], val[k]});
    std::sort(pairs.begin(), pairs.end());

    PackedVector v{n, ix.data(), val.data()};
    sort_by_int_key(&v);
    EXPECT_TRUE(std::is_sorted(ix.begin(), ix.end()));
    std::vector<std::pair<int, double>> got;
    for (int k = 0; k < n; k++) got.push_back({ix[k], val[k]});
    // Entries with equal keys may come out in any order, so the pairs are compared as a sorted
    // collection.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, pairs);

    sort_by_dbl_key_pairs(&v);
    EXPECT_TRUE(std::is_sorted(val.begin(), val.end()));
    got.clear();
    for (int k = 0; k < n; k++) got.push_back({ix[k], val[k]});
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, pairs);
  }
}

// A dimension-10 vector cut into parts [0,3), [3,7), [7,10).
struct Parted {
  PartitionedVector v;
  const int offsets[3] = {0, 3, 7};
  Parted() {
    // v has no initializer of its own, so pvec_init must run before the other calls read it.
    // offsets is already set when this body starts.
    pvec_init(&v);
    EXPECT_EQ(pvec_create(&v, 10), 0);
    EXPECT_EQ(pvec_partition(&v, 3, offsets, nullptr), 0);
  }
  ~Parted() { pvec_free(&v); }
};

TEST(PartitionedVector, PartsCountAndMeasureTheirOwnSegments) {
  Parted p;
  EXPECT_EQ(p.v.part_count, 3);
  EXPECT_EQ(p.v.thread_count, 1);
  EXPECT_EQ(pvec_part(&p.v, 1)->dim, 4);
  EXPECT_EQ(pvec_part(&p.v, 2)->dim, 3);
  double *x = pvec_values(&p.v);
  x[2] = -5.0;
  x[3] = 1.0;
  x[6] = 2.0;
  // The values were stored directly, so the list is marked as not built and pvec_count has to find
  // the nonzeros.
  p.v.whole.count = -1;
  EXPECT_EQ(pvec_count(&p.v), 3);
  EXPECT_EQ(listed(*pvec_part(&p.v, 0)), (std::vector<int>{2}));
  // Parts list positions of the whole vector: 3 and 6, not 0 and 3.
  EXPECT_EQ(listed(*pvec_part(&p.v, 1)), (std::vector<int>{3, 6}));
  EXPECT_EQ(pvec_part(&p.v, 2)->count, 0);
  EXPECT_EQ(pvec_norm2_sq(&p.v), 30.0);
  EXPECT_EQ(p.v.part_results[0], 25.0);
  EXPECT_EQ(p.v.part_results[1], 5.0);
  EXPECT_EQ(p.v.part_results[2], 0.0);
  EXPECT_EQ(pvec_max_abs(&p.v), 5.0);
  std::vector<double> y(10, 0.0);
  pvec_axpy_into(y.data(), -1.0, &p.v);
  EXPECT_EQ(y[2], 5.0);
  EXPECT_EQ(y[6], -2.0);

  // The middle part is cleared densely (3 * 2 >= 4): an unlisted value in its
  // segment goes too; the other parts keep theirs.
  x[4] = 9.0;
  pvec_clear_part(&p.v, 1);
  EXPECT_EQ(x[4], 0.0);
  EXPECT_EQ(x[3], 0.0);
  EXPECT_EQ(x[2], -5.0);
  EXPECT_EQ(p.v.whole.count, 1);
  pvec_clear(&p.v);
  EXPECT_EQ(x[2], 0.0);
  EXPECT_EQ(p.v.whole.count, 0);
  EXPECT_EQ(pvec_max_abs(&p.v), 0.0);
}

TEST(PartitionedVector, RepartitionClearsOnlyWhenTheCountChanges) {
  Parted p;
  double *x = pvec_values(&p.v);
  x[8] = 4.0;
  p.v.whole.count = -1;
  // Still three parts, so the values survive.
  EXPECT_EQ(pvec_set_parts(&p.v, 3, p.offsets, nullptr), 0);
  EXPECT_EQ(x[8], 4.0);
  const int two[2] = {0, 5};
  EXPECT_EQ(pvec_set_parts(&p.v, 2, two, nullptr), 0);
  EXPECT_EQ(x[8], 0.0);
  EXPECT_EQ(p.v.part_count, 2);
  EXPECT_EQ(pvec_part(&p.v, 1)->dim, 5);
  // With a single part there is no separate part array: parts points at whole and the result array
  // is gone.
  EXPECT_EQ(pvec_set_parts(&p.v, 1, two, nullptr), 0);
  EXPECT_EQ(p.v.parts, &p.v.whole);
  EXPECT_EQ(p.v.part_results, nullptr);
  x[1] = 3.0;
  p.v.whole.count = -1;
  EXPECT_EQ(pvec_count(&p.v), 1);
  EXPECT_EQ(pvec_norm2_sq(&p.v), 9.0);
}

TEST(PartitionedVector, WrapBorrowsAndResetLeavesTheArrays) {
  OwnedVec w(4);
  vec_set(&w.v, 2, 3.0);
  PartitionedVector p;
  pvec_wrap(&p, &w.v);
  EXPECT_EQ(p.part_count, 1);
  EXPECT_EQ(pvec_values(&p), w.v.values);
  EXPECT_EQ(pvec_count(&p), 1);
  EXPECT_EQ(pvec_max_abs(&p), 3.0);
  // Reset, not pvec_free: the arrays belong to w, whose destructor frees them.
  pvec_reset(&p);
  EXPECT_EQ(p.part_count, 0);
  EXPECT_EQ(p.whole.values, nullptr);
  EXPECT_EQ(w.v.values[2], 3.0);  // still the owner's
}

}  // namespace
