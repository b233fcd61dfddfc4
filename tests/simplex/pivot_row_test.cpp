// Row vector times the nonbasic matrix: the sparse routines' path switch and
// list forms on hand-made row-wise copies, and every path against a dense
// row of the basis inverse times the matrix on small factored problems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "env/mem.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/pivot_row.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex_fixture.h"
#include "test_support.h"

namespace {

using RowEntries = std::vector<std::pair<int, double>>;  // (column, value)

// A row-wise copy laid out by hand.
struct HandCopy {
  std::vector<int> beg, end, ind;
  std::vector<double> val;
  explicit HandCopy(const std::vector<RowEntries> &rows) {
    for (const RowEntries &r : rows) {
      beg.push_back(static_cast<int>(ind.size()));
      for (auto [j, a] : r) {
        ind.push_back(j);
        val.push_back(a);
      }
      end.push_back(static_cast<int>(ind.size()));
    }
  }
};

struct Multiplier {
  std::vector<int> index;
  std::vector<double> values;
  PackedVector v{};
  Multiplier(std::vector<int> i, std::vector<double> x) : index(std::move(i)), values(std::move(x)) {
    v.length = static_cast<int>(index.size());
    v.index = index.data();
    v.values = values.data();
  }
};

struct OwnedVec {
  WorkVector v{};
  explicit OwnedVec(int n) { vec_create(&v, n); }
  ~OwnedVec() { vec_free(&v); }
  std::vector<int> list() const { return std::vector<int>(v.index, v.index + v.count); }
  // Leftovers of an earlier product: values everywhere, a list of them.
  void dirty() {
    for (int p = 0; p < v.dim; ++p) v.values[p] = 9.0;
    v.count = -1;
  }
};

enum class Variant { kSorted, kUnsorted, kSplit };

void run(Variant variant, WorkVector *r, const Multiplier &y, const HandCopy &c,
         std::vector<int> &marks, int *below, int split = 5) {
  switch (variant) {
    case Variant::kSorted:
      pivot_row_sparse(r, &y.v, c.beg.data(), c.end.data(), c.ind.data(), c.val.data(),
                       marks.data(), 0);
      *below = -2;
      break;
    case Variant::kUnsorted:
      pivot_row_sparse_unsorted(r, &y.v, c.beg.data(), c.end.data(), c.ind.data(),
                                c.val.data(), marks.data());
      *below = -2;
      break;
    case Variant::kSplit:
      pivot_row_sparse_split(split, r, below, &y.v, c.beg.data(), c.end.data(), c.ind.data(),
                             c.val.data(), marks.data());
      break;
  }
}

TEST(PivotRowSparse, EmptyMultiplierClearsTheResult) {
  const HandCopy copy({{{1, 2.0}}, {{3, 4.0}}});
  const Multiplier y({}, {});
  std::vector<int> marks(40, 0);
  for (Variant variant : {Variant::kSorted, Variant::kUnsorted, Variant::kSplit}) {
    OwnedVec r(40);
    r.dirty();
    int below = 0;
    run(variant, &r.v, y, copy, marks, &below);
    EXPECT_EQ(r.v.count, 0);
    for (int p = 0; p < 40; ++p) ASSERT_EQ(r.v.values[p], 0.0) << p;
  }
  // The dense routines leave the start.
  const std::vector<double> start = {1.0, 2.0, 3.0, 4.0};
  std::vector<double> out(4, 7.0);
  pivot_row_dense(4, out.data(), start.data(), &y.v, copy.beg.data(), copy.end.data(),
                  copy.ind.data(), copy.val.data());
  EXPECT_EQ(out, start);
}

TEST(PivotRowSparse, SingleEntryListsTheRowInRowOrder) {
  const HandCopy copy({{{0, 1.0}}, {{7, 1.5}, {2, -2.0}, {5, 0.25}}});
  const Multiplier y({1}, {2.0});
  std::vector<int> marks(10, 0);
  for (Variant variant : {Variant::kSorted, Variant::kUnsorted, Variant::kSplit}) {
    OwnedVec r(10);
    int below = 0;
    run(variant, &r.v, y, copy, marks, &below);
    EXPECT_EQ(r.list(), (std::vector<int>{7, 2, 5}));
    EXPECT_EQ(r.v.values[7], -3.0);
    EXPECT_EQ(r.v.values[2], 4.0);
    EXPECT_EQ(r.v.values[5], -0.5);
    if (variant == Variant::kSplit) {
      EXPECT_EQ(below, -1);
    }
  }
}

// Two rows touch four entries; column 8 cancels to 0.0.  Up to D / 25 = 4
// touched entries the marked list is kept (sorted only while 50 x count < D);
// beyond it the list is rebuilt from the values and the cancelled position
// drops out.
TEST(PivotRowSparse, SwitchAtOneTwentyFifthOfTheDimension) {
  const HandCopy copy({{{8, 1.0}, {3, 1.0}}, {{3, 1.0}, {8, -1.0}}});
  const Multiplier y({0, 1}, {1.0, 1.0});
  struct Case {
    int dim;
    Variant variant;
    std::vector<int> list;
    int below;
  } cases[] = {
      {101, Variant::kSorted, {3, 8}, -2},    // sparse, short: sorted marked list
      {100, Variant::kSorted, {3}, -2},       // sparse, long: rebuilt
      {99, Variant::kSorted, {3}, -2},        // dense
      {100, Variant::kUnsorted, {8, 3}, -2},  // sparse: marked list as built
      {99, Variant::kUnsorted, {3}, -2},
      {100, Variant::kSplit, {8, 3}, -1},
      {99, Variant::kSplit, {3}, 1},          // dense: 3 lies below the split 5
  };
  for (const Case &c : cases) {
    std::vector<int> marks(c.dim, 0);
    OwnedVec r(c.dim);
    r.dirty();
    int below = 0;
    run(c.variant, &r.v, y, copy, marks, &below);
    SCOPED_TRACE("dim " + std::to_string(c.dim) + " variant " +
                 std::to_string(static_cast<int>(c.variant)));
    EXPECT_EQ(r.list(), c.list);
    EXPECT_EQ(below, c.below);
    EXPECT_EQ(r.v.values[3], -2.0);
    for (int p = 0; p < c.dim; ++p) {
      if (p != 3) {
        ASSERT_EQ(r.v.values[p], 0.0) << p;
      }
      ASSERT_EQ(marks[p], 0) << p;
    }
  }
}

TEST(PivotRowSparse, SplitListsPositionsBelowTheSplitFirst) {
  const HandCopy copy({{{1, 1.0}, {6, 1.0}, {9, 2.0}}, {{4, 1.0}, {1, 1.0}}});
  const Multiplier y({0, 1}, {1.0, -1.0});
  std::vector<int> marks(12, 0);
  OwnedVec r(12);  // D / 25 = 0: dense
  int below = 0;
  run(Variant::kSplit, &r.v, y, copy, marks, &below, 5);
  EXPECT_EQ(r.list(), (std::vector<int>{4, 6, 9}));  // column 1 cancelled
  EXPECT_EQ(below, 1);
}

// One part of a partitioned vector: the clear and the rebuild stay inside the
// part's own positions.
TEST(PivotRowSparse, PartKeepsToItsOwnPositions) {
  PartitionedVector v;
  pvec_init(&v);
  ASSERT_EQ(pvec_create(&v, 20), 0);
  const int offsets[] = {0, 10};
  ASSERT_EQ(pvec_partition(&v, 2, offsets, nullptr), 0);
  for (int p = 0; p < 20; ++p) v.whole.values[p] = 5.0;
  WorkVector *part = pvec_part(&v, 1);
  part->count = -1;
  const HandCopy copy({{{12, 1.0}, {17, 2.0}}, {{12, 1.0}}});
  const Multiplier y({0, 1}, {1.0, 1.0});
  std::vector<int> marks(20, 0);
  pivot_row_sparse(part, &y.v, copy.beg.data(), copy.end.data(), copy.ind.data(),
                   copy.val.data(), marks.data(), 10);
  EXPECT_EQ(std::vector<int>(part->index, part->index + part->count), (std::vector<int>{12, 17}));
  for (int p = 0; p < 10; ++p) EXPECT_EQ(v.whole.values[p], 5.0) << p;
  for (int p = 10; p < 20; ++p)
    EXPECT_EQ(v.whole.values[p], p == 12 ? -2.0 : p == 17 ? -2.0 : 0.0) << p;
  pvec_free(&v);
}

// ---- Against the factor ----------------------------------------------------------

// A problem with a factored mixed basis, some columns at their upper bound and
// some fixed, and the records the copies need.
struct FactoredProblem : ::testing::Test, splx_test::LpHolder {
  DualSimplexState *dual = nullptr;
  std::mt19937 rng{7};

  int *cstat() { return lp->solution->cstat; }
  int ncols() { return lp->data->ncols_next; }

  void TearDown() override {
    if (dual) {
      pvec_free(&dual->pivot_row);
      mem_free(dual->work_marks);
      mem_free(dual);
      lp->dual = nullptr;
    }
    if (lp) ZLVfreeprob(fx.env, &lp);
  }

  // m rows of the given senses (no 'E'), n random columns of 1 to
  // max_entries entries; `basic` structural columns replace slacks in the
  // basis.
  void load(const std::string &sense, int n, int basic, int max_entries = 4) {
    const int m = static_cast<int>(sense.size());
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    std::vector<splx_test::Column> cols(n);
    std::vector<double> obj(n);
    for (int j = 0; j < n; ++j) {
      std::vector<int> rows(m);
      for (int i = 0; i < m; ++i) rows[i] = i;
      std::shuffle(rows.begin(), rows.end(), rng);
      const int k = std::min(m, 1 + static_cast<int>(rng() % max_entries));
      std::sort(rows.begin(), rows.begin() + k);
      for (int q = 0; q < k; ++q) {
        const double v = u(rng) + (u(rng) > 0 ? 0.5 : -0.5);
        cols[j].push_back({rows[q], v});
      }
      obj[j] = u(rng);
    }
    ASSERT_NO_FATAL_FAILURE(create("pivrow", m, cols, sense, obj, std::vector<double>(n, 0.0),
                                   std::vector<double>(n, 4.0), std::vector<double>(m, 1.0),
                                   std::vector<double>(m, 3.0)));
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodDual));
    // Slack basis (range columns for 'R' rows), then structural columns in.
    std::fill(cstat(), cstat() + ncols(), static_cast<int>(COL_AT_LOWER));
    int *head = lp->solution->head;
    int next_rng = d()->ncols, next_slk = d()->ncols_rng;
    for (int i = 0; i < m; ++i) head[i] = sense[i] == 'R' ? next_rng++ : next_slk++;
    for (int p = 0; p < basic && p < m; ++p) head[p] = p;
    for (int i = 0; i < m; ++i) cstat()[head[i]] = COL_BASIC;
    double threshold = 0.01;
    const int rc = lu_refactor_repair(fx.env, lp, &threshold, 1e-9, 0, nullptr);
    ASSERT_TRUE(rc == 0 || rc == 2002) << rc;
    // Nonbasic columns: some at the upper bound, a few fixed.
    for (int j = 0; j < d()->ncols; ++j) {
      if (cstat()[j] == COL_BASIC) continue;
      if (j % 3 == 1) cstat()[j] = COL_AT_UPPER;
      if (j % 7 == 5) lp->splx->colmark[j] = 2;
    }
    set_bound_count(true);
  }

  void attach_dual() {
    dual = mem_calloc_n<DualSimplexState>(1);
    pvec_init(&dual->pivot_row);
    ASSERT_EQ(pvec_create(&dual->pivot_row, ncols()), 0);
    dual->work_marks = mem_calloc_n<int>(ncols());
    lp->dual = dual;
  }

  bool in_copy(int j) {
    return cstat()[j] != COL_BASIC && !(j < d()->ncols_rng && lp->splx->colmark[j] == 2);
  }
  double sign(int j) { return j < d()->ncols_rng && cstat()[j] == COL_AT_UPPER ? -1.0 : 1.0; }

  // y^T a_j over the column's own entries.
  double column_dot(int j, const std::vector<double> &y) {
    ColumnView cv;
    colview_get(lp, j, &cv);
    double s = 0.0;
    for (int k = 0; k < cv.count; ++k) s += y[cv.rows[k]] * cv.values[k];
    return s;
  }

  // Row r of the basis inverse: dense by row, and packed.
  std::vector<double> inverse_row(int r, PackedVector *packed) {
    const int m = d()->nrows;
    std::vector<double> e(m, 0.0), y(m, 0.0);
    e[r] = 1.0;
    lu_btran(lp->lu, e.data(), y.data());
    packed->length = 0;
    for (int i = 0; i < m; ++i)
      if (y[i] != 0.0) spvec_push(packed, i, y[i]);
    return y;
  }

  // The pivot row (start 0) by the definition of the copies.
  std::vector<double> reference_row(const std::vector<double> &y) {
    std::vector<double> ref(ncols(), 0.0);
    for (int j = 0; j < ncols(); ++j)
      if (in_copy(j)) ref[j] = -sign(j) * column_dot(j, y);
    return ref;
  }

  void expect_near(const std::vector<double> &got, const std::vector<double> &want,
                   const char *what) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t j = 0; j < got.size(); ++j) ASSERT_NEAR(got[j], want[j], 1e-10) << what << " " << j;
  }

  // A partitioned vector's values and list against the reference.
  void expect_pvec(PartitionedVector *v, const std::vector<double> &ref, const char *what) {
    std::vector<double> listed(ncols(), 0.0);
    int total = 0;
    for (int h = 0; h < v->part_count; ++h) {
      const WorkVector *part = pvec_part(v, h);
      total += part->count;
      for (int k = 0; k < part->count; ++k) listed[part->index[k]] = v->whole.values[part->index[k]];
    }
    EXPECT_EQ(v->whole.count, total) << what;
    expect_near(std::vector<double>(v->whole.values, v->whole.values + ncols()), ref, what);
    expect_near(listed, ref, what);  // every nonzero is listed
  }
};

// Every inverse row through the plain copy; returns how many of them took
// the marked (sparse) path of the pivot row, with more than one row.
int check_plain_copy(FactoredProblem &f) {
  EXPECT_EQ(build_rowwise_copy(f.lp), 0);
  f.attach_dual();
  const RowwiseCopy *rc = f.lp->rowwise;
  const int m = f.d()->nrows;
  const int n = f.ncols();
  int marked = 0;
  PackedVector rho;
  EXPECT_EQ(spvec_create(&rho, m), 0);
  for (int r = 0; r < m; ++r) {
    SCOPED_TRACE("inverse row " + std::to_string(r));
    const std::vector<double> y = f.inverse_row(r, &rho);
    EXPECT_NEAR(f.column_dot(f.lp->solution->head[r], y), 1.0, 1e-12);  // e_r^T B^-1 B
    const std::vector<double> ref = f.reference_row(y);
    int touched = 0;
    for (int k = 0; k < rho.length; ++k)
      touched += rc->row_end[rho.index[k]] - rc->row_beg[rho.index[k]];
    if (rho.length > 1 && touched <= n / 25) ++marked;

    EXPECT_EQ(pvec_pivot_row(f.fx.env, f.lp, &rho, &f.dual->pivot_row), 0);
    EXPECT_EQ(f.dual->pivot_row.part_count, 1);
    f.expect_pvec(&f.dual->pivot_row, ref, "pvec_pivot_row");

    std::vector<double> out(n);
    pivot_row_dense(n, out.data(), nullptr, &rho, rc->row_beg, rc->row_end, rc->ind, rc->val);
    f.expect_near(out, ref, "pivot_row_dense");
    rowwise_product_dense(m, n, out.data(), nullptr, y.data(), rc->row_beg, rc->row_end,
                          rc->ind, rc->val);
    f.expect_near(out, ref, "rowwise_product_dense");

    OwnedVec w(n);
    pivot_row_sparse_unsorted(&w.v, &rho, rc->row_beg, rc->row_end, rc->ind, rc->val,
                              f.dual->work_marks);
    std::vector<double> listed(n, 0.0);
    for (int k = 0; k < w.v.count; ++k) listed[w.v.index[k]] = w.v.values[w.v.index[k]];
    f.expect_near(listed, ref, "pivot_row_sparse_unsorted");
    for (int j = 0; j < n; ++j) EXPECT_EQ(f.dual->work_marks[j], 0);
  }
  spvec_free(&rho);
  return marked;
}

TEST_F(FactoredProblem, InverseRowTimesMatrixThroughThePlainCopy) {
  load("LGRLGLLR", 30, 5);
  check_plain_copy(*this);
}

// Many short rows and a mostly slack basis: short inverse rows take the
// marked path.
TEST_F(FactoredProblem, ShortInverseRowsThroughThePlainCopy) {
  std::string sense;
  for (int i = 0; i < 100; ++i) sense += "LGLR"[i % 4];
  load(sense, 1000, 40, 2);
  EXPECT_GT(check_plain_copy(*this), 0);
}

// 800 columns over 4 rows: the partitioned copy has several blocks.
TEST_F(FactoredProblem, InverseRowTimesMatrixBlockByBlock) {
  load("LGRL", 800, 3);
  attach_dual();
  ASSERT_EQ(build_partitioned_rowwise_copy(fx.env, lp), 0);
  const PartitionedRowwiseCopy *pc = lp->rowwise_part;
  ASSERT_GT(pc->parts, 1);
  const int m = d()->nrows;
  PackedVector rho;
  ASSERT_EQ(spvec_create(&rho, m), 0);
  std::vector<double> start(ncols());
  for (int j = 0; j < ncols(); ++j) start[j] = 0.5 * j;
  for (int r = 0; r < m; ++r) {
    const std::vector<double> y = inverse_row(r, &rho);
    const std::vector<double> ref = reference_row(y);
    ASSERT_EQ(pvec_pivot_row(fx.env, lp, &rho, &dual->pivot_row), 0);
    EXPECT_EQ(dual->pivot_row.part_count, pc->parts);
    expect_pvec(&dual->pivot_row, ref, "pvec_pivot_row");

    std::vector<double> with_start(ncols()), out(ncols());
    for (int j = 0; j < ncols(); ++j) with_start[j] = start[j] + ref[j];
    pivot_row_blocks(pc, ncols(), out.data(), start.data(), &rho, pc->row_beg, pc->row_end,
                     pc->ind, pc->val);
    expect_near(out, with_start, "pivot_row_blocks");
    rowwise_product_blocks(m, pc, ncols(), out.data(), start.data(), y.data(), pc->row_beg,
                           pc->row_end, pc->ind, pc->val);
    expect_near(out, with_start, "rowwise_product_blocks");
  }
  spvec_free(&rho);
}

// Column cache of columns with 1 or 2 entries; longer ones on the overflow list.
void build_cache(Problem *lp) {
  const ProblemData *d = lp->data;
  const int n = d->ncols_rng;
  constexpr int kMaxLen = 3;
  auto *c = mem_calloc_n<PivotRowCache>(1);
  c->max_len = kMaxLen;
  c->bucket_first = mem_alloc_n<int>(kMaxLen);
  c->bucket_next = mem_alloc_n<int>(kMaxLen);
  c->bucket_slot_lo = mem_alloc_n<int>(kMaxLen);
  c->bucket_slot_hi = mem_alloc_n<int>(kMaxLen);
  c->slot_of = mem_alloc_n<int>(n);
  c->overflow = mem_alloc_n<int>(n);
  c->column_of = mem_alloc_n<int>(2 * n);
  c->rows = mem_alloc_n<int>(3 * n);
  c->vals = mem_alloc_n<double>(3 * n);
  std::fill(c->slot_of, c->slot_of + n, -1);
  c->bucket_first[0] = -1;
  // Bucket 1: slots from 0, entries from 0; bucket 2: slots from n, entries from n.
  c->bucket_first[1] = 0;
  c->bucket_slot_lo[1] = c->bucket_slot_hi[1] = 0;
  c->bucket_next[1] = 0;
  c->bucket_first[2] = n;
  c->bucket_slot_lo[2] = c->bucket_slot_hi[2] = n;
  c->bucket_next[2] = n;
  splx_test::lay_cache_columns(lp, c);
  c->valid = 1;
  lp->pivrow_cache = c;
}

// Duals solve B^T y = c_B; reduced costs through the plain copy and through
// the column cache agree with c - y A on every column in the copy.
TEST_F(FactoredProblem, ReducedCostsThroughCopyAndCache) {
  load("LGRLGLLR", 40, 6);
  const int m = d()->nrows;
  std::vector<double> cost(ncols());
  for (int j = 0; j < ncols(); ++j) cost[j] = j < d()->ncols ? d()->obj[j] : 0.1 * j;
  for (int p = 0; p < m; ++p) lp->solution->cost_b[p] = cost[lp->solution->head[p]];

  std::vector<double> y(m), dj(ncols());
  ASSERT_EQ(compute_pivot_row(lp, y.data(), dj.data(), cost.data()), 0);  // builds the copy
  ASSERT_NE(lp->rowwise, nullptr);
  for (int p = 0; p < m; ++p)
    EXPECT_NEAR(column_dot(lp->solution->head[p], y), lp->solution->cost_b[p], 1e-10) << p;
  for (int j = 0; j < ncols(); ++j) {
    if (in_copy(j)) {
      EXPECT_NEAR(dj[j], cost[j] - sign(j) * column_dot(j, y), 1e-10) << j;
    }
  }

  build_cache(lp);
  ASSERT_GT(lp->pivrow_cache->overflow_count, 0);
  std::vector<double> y2(m), dj2(ncols());
  ASSERT_EQ(compute_pivot_row(lp, y2.data(), dj2.data(), cost.data()), 0);
  expect_near(y2, y, "duals");
  for (int j = 0; j < ncols(); ++j) {
    if (in_copy(j)) {
      EXPECT_NEAR(dj2[j], dj[j], 1e-10) << j;
    }
  }
  // Slacks are priced whether basic or not.
  for (int j = d()->ncols_rng; j < ncols(); ++j)
    EXPECT_NEAR(dj2[j], cost[j] - column_dot(j, y), 1e-10) << j;
}

}  // namespace
