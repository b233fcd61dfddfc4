// The symbolic factorization against an independent one (elimination tree
// and row subtrees) on random matrices and the netlib normal matrices; the
// amalgamation's merge rule; the statistics, size checks and the
// out-of-core decision.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <numeric>

#include "chol_fixture.h"
#include "chol/chol_factor.h"
#include "chol/chol_symbolic.h"
#include "env/mem.h"
#include "ipm/factor_controls.h"
#include "ipm/normal_factor.h"
#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct FactorHolder {
  CholFactor *f = nullptr;
  ~FactorHolder() { cholfactor_free(&f, 0); }
};

// One random case: m rows, n columns, entries per column about density·m;
// the last `dense` columns are long and kept out; full adds a column with
// every row (its outer product makes M full).
struct RandomCase {
  int m, n;
  double density;
  int dense;
  bool full;
  unsigned seed;
};

SparseColumns random_case(const RandomCase &c) {
  std::mt19937 rng(c.seed);
  SparseColumns a = random_columns(rng, c.m, c.n, c.density);
  for (int j = 0; j < c.dense; ++j) {
    SparseColumns d = random_columns(rng, c.m, 1, 0.6);
    a.index.push_back(d.index[0]);
    a.value.push_back(d.value[0]);
  }
  if (c.full) {
    std::vector<int> all(static_cast<size_t>(c.m));
    std::iota(all.begin(), all.end(), 0);
    a.index.insert(a.index.begin() + c.n / 2, all);
    a.value.insert(a.value.begin() + c.n / 2, std::vector<double>(all.size(), 1.0));
  }
  return a;
}

std::vector<int> last_columns(const SparseColumns &a, int count) {
  std::vector<int> cols;
  int n = static_cast<int>(a.index.size());
  for (int c = n - count; c < n; ++c) cols.push_back(c);
  return cols;
}

// The column structures and fundamental supernodes equal the reference:
// exact up to the dense tail, which starts at the first full column or at
// the first dense position, whichever comes first.
void check_fundamental(ZLVenv env, TestBarrier &tb, const std::string &what) {
  int n = tb.dimension();
  int s = tb.problem.rows;
  FactorHolder h;
  ASSERT_EQ(cholfactor_create(&h.f, n, 1, factor_controls_of_run(env)), 0);
  std::vector<int> perm(static_cast<size_t>(n)), inverse(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  std::iota(inverse.begin(), inverse.end(), 0);
  if (tb.dense_or_null()) dense_rows_transpose(&tb.problem, &tb.dense);
  BarrierObject object{&tb.problem, nullptr, nullptr, nullptr, h.f, tb.dense_or_null(), nullptr};
  ASSERT_EQ(symbolic_columns(h.f, n, perm.data(), inverse.data(), normal_matrix_source(&object)),
            0);
  auto ref = reference_structure(tb.normal_lower());
  int tail = 0;
  while (tail < s && static_cast<int>(ref[tail].size()) < n - tail) ++tail;
  if (n == 0) return;
  int last_first = chol_is_first(h.f->supernode, n - 1) ? n - 1 : h.f->supernode[n - 1];
  EXPECT_EQ(last_first, std::min(tail, n - 1)) << what << ": dense tail";
  expect_structure_holds(h.f, ref, tail, true, what);
  expect_structure_holds(h.f, ref, n, false, what);
  expect_supernodes_share(h.f, what);
  // Fundamental: no supernode could have been extended by the next column.
  for (int j = 1; j < tail; ++j)
    if (chol_is_first(h.f->supernode, j)) {
      EXPECT_FALSE(h.f->counts[j - 1] == h.f->counts[j] + 1 && h.f->row_list[j - 1][1] == j)
          << what << ": column " << j << " starts a supernode it could have joined";
    }
}

// Every subtree of the supernode tree is a run of consecutive columns
// ending at its root's last column.
void expect_postorder(const CholFactor *f, const std::string &what) {
  int n = f->dimension;
  std::vector<int> first(static_cast<size_t>(n)), size(static_cast<size_t>(n), 0);
  std::iota(first.begin(), first.end(), 0);
  for (int j = 0; j < n; j = f->supernode[j] + 1) {
    int last = f->supernode[j], w = last - j + 1;
    size[j] += w;
    first[j] = std::min(first[j], j);
    ASSERT_EQ(size[j], last - first[j] + 1) << what << ": subtree of column " << j;
    if (f->counts[j] <= w) continue;
    int r = f->row_list[j][w];
    int p = chol_is_first(f->supernode, r) ? r : f->supernode[r];
    first[p] = std::min(first[p], first[j]);
    size[p] += size[j];
  }
}

// The whole symbolic factorization: the structure holds the reference
// structure of the renumbered matrix, is closed, shares lists within
// supernodes and numbers subtrees consecutively; the problem's rows follow
// the permutation; the dense positions stay last.
void check_symbolic(ZLVenv env, TestBarrier &tb, const std::string &what) {
  int n = tb.dimension();
  int m = tb.problem.rows;
  std::vector<int> old_ind = tb.matind;
  std::vector<double> old_val = tb.matval, old_rhs = tb.rhs;
  std::vector<char> old_sense = tb.sense;
  FactorHolder h;
  ASSERT_EQ(cholfactor_create(&h.f, n, 1, factor_controls_of_run(env)), 0);
  std::vector<int> perm(static_cast<size_t>(n)), inverse(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  std::iota(inverse.begin(), inverse.end(), 0);
  RowPermutation order{perm.data(), inverse.data()};
  BarrierObject object{&tb.problem, nullptr, nullptr, &order, h.f, tb.dense_or_null(), nullptr};
  ASSERT_EQ(symbolic_factor_normal(env, &object), 0) << what;
  for (int j = 0; j < n; ++j) ASSERT_EQ(inverse[perm[j]], j) << what;
  for (int j = m; j < n; ++j) EXPECT_EQ(perm[j], j) << what << ": dense position moved";
  for (int i = 0; i < m; ++i) {
    ASSERT_EQ(tb.rhs[i], old_rhs[perm[i]]) << what;
    ASSERT_EQ(tb.sense[i], old_sense[perm[i]]) << what;
  }
  for (int c = 0; c < tb.problem.cols; ++c)
    for (int q = tb.matbeg[c]; q < tb.matbeg[c] + tb.matcnt[c]; ++q) {
      if (q > tb.matbeg[c]) {
        ASSERT_LT(tb.matind[q - 1], tb.matind[q]) << what;
      }
      // The entry of old row perm[new row] with its value.
      bool found = false;
      for (int o = tb.matbeg[c]; o < tb.matbeg[c] + tb.matcnt[c]; ++o)
        found |= old_ind[o] == perm[tb.matind[q]] && old_val[o] == tb.matval[q];
      ASSERT_TRUE(found) << what << ": column " << c;
    }
  auto ref = reference_structure(tb.normal_lower());
  expect_structure_holds(h.f, ref, n, false, what);
  expect_closed_structure(h.f, what);
  expect_supernodes_share(h.f, what);
  expect_postorder(h.f, what);
  double nonzeros = 0;
  for (int j = 0; j < n; ++j) {
    ASSERT_EQ(h.f->starts[j + 1] - h.f->starts[j], h.f->counts[j]);
    nonzeros += h.f->counts[j];
  }
  EXPECT_EQ(h.f->nonzeros, nonzeros);
  EXPECT_NE(h.f->values, nullptr);
  EXPECT_NE(h.f->workspace, nullptr);
}

class SymbolicRandom : public ::testing::TestWithParam<RandomCase> {};

TEST_P(SymbolicRandom, MatchesTheReferenceFactorization) {
  const RandomCase &c = GetParam();
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  SparseColumns a = random_case(c);
  std::string what = "seed " + std::to_string(c.seed);
  {
    TestBarrier tb(a, last_columns(a, c.dense));
    check_fundamental(fx.env, tb, what);
  }
  TestBarrier tb(a, last_columns(a, c.dense));
  check_symbolic(fx.env, tb, what);
}

INSTANTIATE_TEST_SUITE_P(Cases, SymbolicRandom,
                         ::testing::Values(RandomCase{1, 1, 1.0, 0, false, 1},
                                           RandomCase{7, 5, 0.3, 0, false, 2},
                                           RandomCase{40, 60, 0.05, 0, false, 3},
                                           RandomCase{60, 40, 0.03, 3, false, 4},
                                           RandomCase{120, 200, 0.02, 0, false, 5},
                                           RandomCase{150, 180, 0.01, 5, false, 6},
                                           RandomCase{80, 100, 0.02, 0, true, 7},
                                           RandomCase{300, 500, 0.008, 2, false, 8},
                                           RandomCase{50, 10, 0.02, 0, false, 9}));

// Q: a random symmetric pattern under a random order and random maps
// between vertices and Q's columns and rows.
TEST(SymbolicQ, MatchesTheReferenceInTheFinalOrder) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 rng(seed);
    int n = 30 + 40 * static_cast<int>(seed);
    std::vector<std::set<int>> pattern(static_cast<size_t>(n));
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int e = 0; e < 2 * n; ++e) {
      int i = pick(rng), j = pick(rng);
      pattern[i].insert(j);
      pattern[j].insert(i);
    }
    // Vertex v is stored as column colmap[v]; stored row r is vertex rowmap[r].
    std::vector<int> colmap(static_cast<size_t>(n)), rowmap(static_cast<size_t>(n)),
        row_of_vertex(static_cast<size_t>(n));
    std::iota(colmap.begin(), colmap.end(), 0);
    std::iota(rowmap.begin(), rowmap.end(), 0);
    std::shuffle(colmap.begin(), colmap.end(), rng);
    std::shuffle(rowmap.begin(), rowmap.end(), rng);
    for (int r = 0; r < n; ++r) row_of_vertex[rowmap[r]] = r;
    std::vector<std::vector<int>> stored(static_cast<size_t>(n));
    for (int v = 0; v < n; ++v)
      for (int u : pattern[v]) stored[colmap[v]].push_back(row_of_vertex[u]);
    std::vector<int> begin, count, index;
    for (auto &col : stored) {
      begin.push_back(static_cast<int>(index.size()));
      count.push_back(static_cast<int>(col.size()));
      index.insert(index.end(), col.begin(), col.end());
    }
    QPattern q{begin.data(), count.data(), index.data(), colmap.data(), rowmap.data()};
    std::vector<int> perm(static_cast<size_t>(n)), inverse(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), rng);
    for (int j = 0; j < n; ++j) inverse[perm[j]] = j;
    FactorHolder h;
    ASSERT_EQ(cholfactor_create(&h.f, n, 1, factor_controls_of_run(fx.env)), 0);
    ASSERT_EQ(symbolic_factor_q(fx.env, h.f, n, &q, perm.data(), inverse.data()), 0);
    std::vector<std::vector<int>> lower(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      for (int u : pattern[perm[i]])
        if (inverse[u] < i) lower[i].push_back(inverse[u]);
    for (int j = 0; j < n; ++j) ASSERT_EQ(inverse[perm[j]], j);
    std::string what = "seed " + std::to_string(seed);
    expect_structure_holds(h.f, reference_structure(lower), n, false, what);
    expect_closed_structure(h.f, what);
    expect_supernodes_share(h.f, what);
    expect_postorder(h.f, what);
  }
}

// A hand-made fundamental structure: children given by (width, rows below
// = the first rows of the parent), the parent a root of the given width.
struct TreeCase {
  const char *what;
  std::vector<std::pair<int, int>> children;
  int parent_width;
  std::vector<int> widths;  // expected supernode widths after, ascending
};

class Amalgamation : public ::testing::TestWithParam<TreeCase> {};

TEST_P(Amalgamation, MergesOnlyNegativeScoresWiderFirst) {
  const TreeCase &c = GetParam();
  EnvFixture fx;
  int n = c.parent_width;
  for (auto &k : c.children) n += k.first;
  FactorHolder h;
  ASSERT_EQ(cholfactor_create(&h.f, n, 1, factor_controls_of_run(fx.env)), 0);
  CholFactor *f = h.f;
  int p = n - c.parent_width;
  int col = 0;
  auto supernode = [&](int first, int width, int below) {
    int *list = mem_alloc_n<int>(static_cast<size_t>(width + below));
    for (int t = 0; t < width; ++t) list[t] = first + t;
    for (int t = 0; t < below; ++t) list[width + t] = p + t;
    for (int t = 0; t < width; ++t) {
      f->row_list[first + t] = list + t;
      f->counts[first + t] = width + below - t;
      f->supernode[first + t] = first;
    }
    f->supernode[first] = first + width - 1;
  };
  for (auto &k : c.children) {
    supernode(col, k.first, k.second);
    col += k.first;
  }
  supernode(p, c.parent_width, 0);
  std::vector<int> perm(static_cast<size_t>(n)), inverse(static_cast<size_t>(n)),
      order(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  std::iota(inverse.begin(), inverse.end(), 0);
  ASSERT_EQ(supernode_amalgamate(f, perm.data(), inverse.data(), order.data()), 0);
  std::vector<int> widths;
  for (int j = 0; j < n; j = f->supernode[j] + 1) widths.push_back(f->supernode[j] - j + 1);
  std::sort(widths.begin(), widths.end());
  EXPECT_EQ(widths, c.widths) << c.what;
  expect_supernodes_share(f, c.what);
  expect_closed_structure(f, c.what);
}

// Scores: width 20 with 4 rows below under a parent of 6 rows scores 0;
// width 19 scores -11.  Widths 1 and 18, both with 2 rows below a parent of
// 2, score -206 each; once the wider is merged the narrower scores +1.
// Pairs on both sides of 0 with other shares of the terms: 10 rows below a
// parent of 11 (z = 1) score 11·w - 310, so -2 at width 28 and +9 at 29
// (the saving rc·(rc + 1) = 110 weighs there); 1 row below a parent of 4
// (z = 3) scores 9·w - 202, so -4 at width 22 and +5 at 23.
INSTANTIATE_TEST_SUITE_P(Scores, Amalgamation,
                         ::testing::Values(TreeCase{"score 0", {{20, 4}}, 6, {6, 20}},
                                           TreeCase{"score -11", {{19, 4}}, 6, {25}},
                                           TreeCase{"score -2", {{28, 10}}, 11, {39}},
                                           TreeCase{"score 9", {{29, 10}}, 11, {11, 29}},
                                           TreeCase{"score -4", {{22, 1}}, 4, {26}},
                                           TreeCase{"score 5", {{23, 1}}, 4, {4, 23}},
                                           TreeCase{"tie", {{1, 2}, {18, 2}}, 2, {1, 20}},
                                           TreeCase{"tie reversed", {{18, 2}, {1, 2}}, 2,
                                                    {1, 20}}));

// Every netlib normal matrix in its natural row order.
class SymbolicNetlib : public ::testing::TestWithParam<NetlibModel> {};

TEST_P(SymbolicNetlib, MatchesTheReferenceFactorization) {
  const NetlibModel &m = GetParam();
  NETLIB_SKIP_UNLESS_RUNNABLE(m);
  DataEnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  SparseColumns a;
  ASSERT_NO_FATAL_FAILURE(netlib_columns(fx.env, m.name, &a));
  {
    TestBarrier tb(a);
    check_fundamental(fx.env, tb, m.name);
  }
  TestBarrier tb(a);
  check_symbolic(fx.env, tb, m.name);
}

INSTANTIATE_TEST_SUITE_P(Models, SymbolicNetlib, ::testing::ValuesIn(all_models()), test_name);

}  // namespace
