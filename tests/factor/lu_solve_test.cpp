// Forward and transposed solves: B x = a and Bᵀ y = c on random sparse bases
// with sparse and dense right-hand sides, through the row-wise and the
// column-wise L kernels; the two-right-hand-side solves against the single
// ones; the drop rule and the all-zero work arrays between calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "solve_fixture.h"

using namespace solve_fixture;

namespace {

// FTRAN of every kind on one right-hand side; returns the dense result.
std::vector<double> ftran_all_kinds(LuFactor *lu, const Entries &a) {
  const int m = lu->dim;
  const PackedEntries packed(a);
  const ColumnView col = packed.view();
  OwnedWork out(m);
  lu_ftran_sparse(lu, &col, &out.v);
  std::vector<double> sparse = dense_of(out.v);
  std::vector<double> dense = dense_of(a, m), second(m, 7.0);
  lu_ftran(lu, dense.data(), second.data());
  EXPECT_EQ(dense, dense_of(a, m)) << "input of a two-array solve is kept";
  lu_ftran(lu, dense.data(), nullptr);
  EXPECT_LE(rel_diff(sparse, dense), 1e-12);
  EXPECT_EQ(dense, second);
  // The caller's work arrays give the same result.
  std::vector<double> w(m + 1, 0.0);
  std::vector<int32_t> mk(m + 2, 0);
  IntHeap h{};
  heap_int_create(&h, m);
  OwnedWork out2(m);
  lu_ftran_sparse_ws(lu, &col, &out2.v, w.data(), mk.data(), &h);
  heap_int_free(&h);
  EXPECT_EQ(dense_of(out2.v), sparse);
  EXPECT_EQ(max_abs(w), 0.0);
  // The spike-keeping form leaves the L-and-R result in spike_col.
  lu_ftran_work(lu, &col, &out2.v);
  EXPECT_EQ(dense_of(out2.v), sparse);
  const std::vector<double> kept = dense_of(lu->spike_col, m);
  lu_spike(lu, &col);
  EXPECT_EQ(dense_of(lu->spike_col, m), kept);
  lu->spike_col.length = 0;
  return sparse;
}

// BTRAN of every kind on one right-hand side (by basis position).
std::vector<double> btran_all_kinds(LuFactor *lu, const Entries &c) {
  const int m = lu->dim;
  OwnedPacked in(m);
  for (auto &e : c) spvec_push(&in.v, e.first, e.second);
  lu_btran_sparse(lu, &in.v, &in.v);  // in place
  std::vector<double> sparse = dense_of(in.v, m);
  std::vector<double> dense = dense_of(c, m);
  lu_btran(lu, dense.data(), nullptr);
  EXPECT_LE(rel_diff(sparse, dense), 1e-12);
  return sparse;
}

struct BasisCase {
  int m;
  double slack_share;
  int per_col;
  unsigned seed;
};

// Shown by gtest (and in the CTest names) instead of the record's bytes.
void PrintTo(const BasisCase &c, std::ostream *os) {
  *os << "m=" << c.m << " seed=" << c.seed << " slacks=" << c.slack_share;
}

class RandomBasisSolves : public ::testing::TestWithParam<BasisCase> {};

TEST_P(RandomBasisSolves, SolvesMatchTheBasis) {
  const BasisCase bc = GetParam();
  Basis b = random_basis(bc.m, bc.slack_share, bc.per_col, 0, bc.seed);
  Factor f;
  ASSERT_EQ(factor(f, b.space, b.head), 0);
  LuFactor *lu = f.lu;
  const int m = bc.m;
  std::mt19937 rng(bc.seed + 1);
  const int had_row_l = lu->no_row_l == 0;
  // Both L kernels: the factor's own, then the column-wise one.
  for (int kernel = 0; kernel < 2; kernel++) {
    if (kernel == 1) lu->no_row_l = 1;
    for (int trial = 0; trial < 6; trial++) {
      // Sparse and dense right-hand sides.
      const Entries a = trial < 4 ? random_sparse(m, 3, rng) : Entries{};
      std::vector<double> ad = trial < 4 ? dense_of(a, m) : random_dense(m, rng);
      Entries a_entries = a;
      if (trial >= 4)
        for (int i = 0; i < m; i++) a_entries.push_back({i, ad[i]});
      const std::vector<double> x = ftran_all_kinds(lu, a_entries);
      EXPECT_LE(rel_diff(times_b(b.space, b.head, x), ad), 1e-9) << "kernel " << kernel;
      expect_clean(lu);

      const Entries c = trial < 4 ? random_sparse(m, 3, rng) : a_entries;
      const std::vector<double> y = btran_all_kinds(lu, c);
      EXPECT_LE(rel_diff(times_bt(b.space, b.head, y), dense_of(c, m)), 1e-9)
          << "kernel " << kernel;
      expect_clean(lu);
    }
    // A row of the inverse equals the transposed solve of its unit vector.
    for (int t = 0; t < 4; t++) {
      const int j = int(rng() % m);
      OwnedPacked row(m);
      lu_btran_unit(lu, j, &row.v);
      std::vector<double> e(m, 0.0);
      e[j] = 1.0;
      lu_btran(lu, e.data(), nullptr);
      EXPECT_LE(rel_diff(dense_of(row.v, m), e), 1e-12);
      OwnedPacked row2(m);
      lu_solve_entering(lu, j, &row2.v);
      EXPECT_LE(rel_diff(dense_of(row2.v, m), e), 1e-12);
      std::vector<double> w(m + 1, 0.0);
      std::vector<int32_t> mk(m + 2, 0);
      IntHeap h{};
      heap_int_create(&h, m);
      lu_btran_unit_ws(lu, j, &row2.v, w.data(), mk.data(), &h);
      heap_int_free(&h);
      EXPECT_EQ(dense_of(row2.v, m), dense_of(row.v, m));
      EXPECT_EQ(max_abs(w), 0.0);
      lu->spike_row.length = 0;
      expect_clean(lu);
    }
  }
  lu->no_row_l = had_row_l ? 0 : 1;
}

INSTANTIATE_TEST_SUITE_P(Bases, RandomBasisSolves,
                         ::testing::Values(BasisCase{12, 0.0, 4, 11}, BasisCase{60, 0.2, 12, 12},
                                           BasisCase{400, 0.5, 3, 13},
                                           BasisCase{2000, 0.4, 2, 7},
                                           BasisCase{3000, 0.0, 1, 6}));

// A basis of slacks returns every input with the slack signs, drops values
// of 1e-13 and keeps 1.1e-13, and maps a zero input to an empty result.
TEST(LuSolve, SlackBasisDropRuleAndZeroInput) {
  const int m = 8;
  Space s;
  s.m = m;
  for (int i = 0; i < m; i++) s.slack_coef.push_back(i % 3 == 0 ? -1.0 : 1.0);
  s.finish();
  std::vector<int32_t> head;
  for (int i = m - 1; i >= 0; i--) head.push_back(s.slack(i));  // position j holds row m-1-j
  Factor f;
  ASSERT_EQ(factor(f, s, head), 0);
  LuFactor *lu = f.lu;

  const Entries a{{1, 2.0}, {3, 1e-13}, {4, 1.1e-13}, {6, -5.0}};
  OwnedWork out(m);
  const PackedEntries packed(a);
  const ColumnView col = packed.view();
  lu_ftran_sparse(lu, &col, &out.v);
  EXPECT_EQ(out.v.count, 3);
  std::vector<double> x = dense_of(out.v);
  for (auto &e : a) {
    const int j = m - 1 - e.first;
    const double want = std::fabs(e.second) <= 1e-13 ? 0.0 : e.second * s.slack_coef[e.first];
    EXPECT_EQ(x[j], want) << "row " << e.first;
  }
  std::vector<double> d = dense_of(a, m);
  lu_ftran(lu, d.data(), nullptr);
  EXPECT_EQ(d, x);

  OwnedPacked in(m);
  for (auto &e : a) spvec_push(&in.v, m - 1 - e.first, e.second);
  OwnedPacked y(m);
  lu_btran_sparse(lu, &in.v, &y.v);
  EXPECT_EQ(y.v.length, 3);
  std::vector<double> yd = dense_of(y.v, m);
  for (auto &e : a) {
    const double want = std::fabs(e.second) <= 1e-13 ? 0.0 : e.second * s.slack_coef[e.first];
    EXPECT_EQ(yd[e.first], want);
  }

  // Zero input: empty pattern, clean work arrays.
  const ColumnView none{0, nullptr, nullptr};
  lu_ftran_sparse(lu, &none, &out.v);
  EXPECT_EQ(out.v.count, 0);
  in.v.length = 0;
  lu_btran_sparse(lu, &in.v, &y.v);
  EXPECT_EQ(y.v.length, 0);
  std::vector<double> z(m, 0.0);
  lu_btran(lu, z.data(), nullptr);
  EXPECT_EQ(max_abs(z), 0.0);
  expect_clean(lu);
}

// A dense BTRAN of a right side whose largest value is far below 1 drops
// only what is negligible beside that value: costs near 1e-4 through an
// entry of 7.5e-10 give a dual of -7.5e-14, which the drop of 1e-13 took
// when it counted against 1.  The result is the one of the right side
// scaled up by a power of 2, scaled back.
TEST(LuSolve, DenseBtranDropsAtTheRightSidesScale) {
  const int m = 2;
  Space s;
  s.m = m;
  s.cols.push_back({{0, 1.0}});
  s.cols.push_back({{0, 7.5e-10}, {1, 1.0}});
  s.slack_coef.assign(m, 1.0);
  s.finish();
  Factor f;
  ASSERT_EQ(factor(f, s, {0, 1}), 0);
  LuFactor *lu = f.lu;
  std::vector<double> y{1e-4, 0.0};
  lu_btran(lu, y.data(), nullptr);
  EXPECT_EQ(y[0], 1e-4);
  EXPECT_NEAR(y[1], -7.5e-14, 1e-28);
  std::vector<double> lifted{1e-4 * 0x1p20, 0.0};
  lu_btran(lu, lifted.data(), nullptr);
  EXPECT_EQ(y, (std::vector<double>{lifted[0] * 0x1p-20, lifted[1] * 0x1p-20}));
  expect_clean(lu);
}

// A dense BTRAN drops a value by the terms that made it, not by the right
// side: a cost of 3 through an entry of 2e-14 gives a dual of -6e-14,
// kept (a dual lost so left a slack that moved 1.5e14 at its reduced
// cost), while 0.3 less 0.1 x 3, rounding of terms near 0.3, is dropped.
TEST(LuSolve, DenseBtranKeepsProductsAndDropsRounding) {
  const int m = 3;
  Space s;
  s.m = m;
  s.cols.push_back({{0, 1.0}});
  s.cols.push_back({{0, 2e-14}, {1, 1.0}});
  s.cols.push_back({{0, 0.1}, {2, 1.0}});
  s.slack_coef.assign(m, 1.0);
  s.finish();
  Factor f;
  ASSERT_EQ(factor(f, s, {0, 1, 2}), 0);
  std::vector<double> y{3.0, 0.0, 0.3};
  lu_btran(f.lu, y.data(), nullptr);
  EXPECT_EQ(y[0], 3.0);
  EXPECT_DOUBLE_EQ(y[1], -6e-14);
  EXPECT_EQ(y[2], 0.0);
  expect_clean(f.lu);
}

// Slack positions below a structural column form the empty lead of U, which
// the forward sweep copies: values of 1e-13 are dropped there, 1.1e-13 kept,
// the pair keeps a position by either of its rules, and results are listed
// from the last position down.
TEST(LuSolve, EmptyLeadKeepsTheDropRulesAndTheOrder) {
  const int m = 4;
  Space s;
  s.m = m;
  s.cols.push_back({{2, 1.0}, {3, 1.0}});
  s.slack_coef.assign(m, 1.0);
  s.finish();
  const std::vector<int32_t> head{s.slack(0), s.slack(1), s.slack(2), 0};
  Factor f;
  ASSERT_EQ(factor(f, s, head), 0);
  LuFactor *lu = f.lu;
  ASSERT_EQ(lu->u_empty_lead, 3);
  // Basis positions from the last position down, as the sweep lists them.
  auto by_position = [&](std::vector<int32_t> js) {
    std::sort(js.begin(), js.end(), [&](int a, int b) {
      return lu->col_to_step[a] > lu->col_to_step[b];
    });
    return js;
  };

  const Entries a{{0, 1e-13}, {1, 1.1e-13}, {2, 3.0}, {3, 1.0}};
  const PackedEntries packed(a);
  const ColumnView col = packed.view();
  OwnedWork out(m);
  lu_ftran_sparse(lu, &col, &out.v);
  EXPECT_EQ(std::vector<int32_t>(out.v.index, out.v.index + out.v.count), by_position({1, 2, 3}));
  EXPECT_EQ(dense_of(out.v), (std::vector<double>{0.0, 1.1e-13, 2.0, 1.0}));
  expect_clean(lu);

  // Second vector: 1e-6 alone does not keep slack 0, 1e-7 rides on slack 1.
  OwnedPacked b(m), oa(m);
  spvec_push(&b.v, 0, 1e-6);
  spvec_push(&b.v, 1, 1e-7);
  std::vector<double> ob(m, 7.0);
  lu_solve_dse(lu, &col, &b.v, &oa.v, ob.data());
  EXPECT_EQ(std::vector<int32_t>(oa.v.index, oa.v.index + oa.v.length), by_position({1, 2, 3}));
  EXPECT_EQ(dense_of(oa.v, m), (std::vector<double>{0.0, 1.1e-13, 2.0, 1.0}));
  EXPECT_EQ(ob, (std::vector<double>{7.0, 1e-7, 0.0, 0.0}));
  lu->spike_col.length = 0;
  expect_clean(lu);
}

// The two-right-hand-side solves agree with two single solves (see
// expect_pair_solves), and pricing without updates adds row j of the inverse.
TEST(LuSolve, PairSolvesMatchSingleSolves) {
  for (const BasisCase bc : {BasisCase{60, 0.2, 6, 21}, BasisCase{3000, 0.0, 1, 6}}) {
    Basis b = random_basis(bc.m, bc.slack_share, bc.per_col, 0, bc.seed);
    Factor f;
    ASSERT_EQ(factor(f, b.space, b.head), 0);
    LuFactor *lu = f.lu;
    const int m = bc.m;
    std::mt19937 rng(bc.seed);
    ASSERT_NO_FATAL_FAILURE(expect_pair_solves(lu, rng));
    for (int trial = 0; trial < 3; trial++) {
      const int j = int(rng() % m);
      OwnedPacked unit(m);
      lu_btran_unit(lu, j, &unit.v);
      const std::vector<double> r = dense_of(unit.v, m);
      std::vector<double> acc(m, 1.0);
      lu_btran_pricing(lu, acc.data(), 3.0, j);
      for (int i = 0; i < m; i++) EXPECT_NEAR(acc[i], 1.0 + r[i], 1e-12);
      expect_clean(lu);
    }
  }
}

}  // namespace
