// Binary knapsacks read off row sides, the marking of knapsack rows, the
// lifted cover separation and the cover cuts staged in the pool.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cuts/cover.h"
#include "cuts/cover_cuts.h"
#include "cuts/cut_pool.h"
#include "cuts/impl_table.h"
#include "cuts/knapsack.h"
#include "prep_fixture.h"
#include "search/hooks/separator_hooks.h"
#include "zolva.h"

namespace {

struct Cut {
  std::vector<int> ind;
  std::vector<double> coef;
  double rhs = 0;
};

// cover_separate on items 0 .. n-1 (columns equal to item numbers).
int separate(CoverWorkspace *ws, std::vector<double> weight, std::vector<int> complement,
             double capacity, const std::vector<double> &x, Cut *cut) {
  const int n = static_cast<int>(weight.size());
  std::vector<int> ind(n);
  for (int k = 0; k < n; ++k) ind[k] = k;
  cut->ind.assign(n, -1);
  cut->coef.assign(n, 0.0);
  Knapsack k{n, capacity, ind.data(), weight.data(), complement.data()};
  CutRow row{0, 'L', -1.0, -1, cut->ind.data(), cut->coef.data()};
  const int st = cover_separate(ws, &k, x.data(), &row);
  cut->rhs = row.rhs;
  cut->ind.resize(row.nnz > 0 ? row.nnz : 0);
  cut->coef.resize(cut->ind.size());
  return st;
}

TEST(CoverSeparate, CasesOfTheLifting) {
  struct Case {
    const char *name;
    std::vector<double> weight;
    std::vector<int> complement;
    double capacity;
    std::vector<double> x;
    std::vector<int> ind;
    std::vector<double> coef;
    double rhs;
  };
  const Case cases[] = {
      // Pack {y0}; y1 and y2 lifted to 1 each.
      {"three equal weights", {3, 3, 3}, {0, 0, 0}, 5, {0.8, 0.8, 0.8}, {0, 1, 2}, {1, 1, 1}, 1},
      {"not violated", {3, 3, 3}, {0, 0, 0}, 5, {0.5, 0.5, 0.0}, {}, {}, 0},
      {"nothing fractional", {3, 3, 3}, {0, 0, 0}, 5, {1.0, 0.0, 0.0}, {}, {}, 0},
      // Complemented items come back as -y and lower the rhs: (1 - y0) + (1 - y1) + ... <= 1.
      {"complemented", {3, 3, 3}, {1, 1, 1}, 5, {0.2, 0.2, 0.2}, {0, 1, 2}, {-1, -1, -1}, -2},
      // y2 at one leaves capacity 4 for the pack; lifted down it joins with 1.
      {"item at one lifted down", {3, 3, 4}, {0, 0, 0}, 8, {0.8, 0.8, 1.0}, {0, 1, 2}, {1, 1, 1},
       2},
      // y3 at zero, too heavy to go with any member: lifted up to the rhs.
      {"item at zero lifted up", {3, 3, 3, 9}, {0, 0, 0, 0}, 5, {0.8, 0.8, 0.8, 0.0},
       {0, 1, 2, 3}, {1, 1, 1, 1}, 1},
      {"negative capacity", {3, 3}, {0, 0}, -1, {0.5, 0.5}, {}, {}, 0},
  };
  CoverWorkspace *ws = coverws_create(0, 3);
  ASSERT_NE(ws, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Cut cut;
    ASSERT_EQ(separate(ws, c.weight, c.complement, c.capacity, c.x, &cut), 0);
    EXPECT_EQ(cut.ind, c.ind);
    EXPECT_EQ(cut.coef, c.coef);
    if (!c.ind.empty()) {
      EXPECT_EQ(cut.rhs, c.rhs);
    }
  }
  coverws_free(&ws);
  EXPECT_EQ(ws, nullptr);
  Cut cut;
  EXPECT_EQ(separate(nullptr, {3, 3}, {0, 0}, 5, {0.8, 0.8}, &cut), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(coverws_alloc(nullptr, 4, 4, kCoverModeCover), ZLV_ERR_NULL_POINTER);
}

// Negative weights complemented inside: -3 y0 + 3 y1 + 3 y2 <= 2 is
// 3 (1 - y0) + 3 y1 + 3 y2 <= 5.
TEST(CoverSeparate, ComplementsNegativeWeightsInside) {
  CoverWorkspace *ws = coverws_create(1, 3);
  std::vector<double> w = {-3, 3, 3};
  std::vector<int> comp = {0, 0, 0};
  std::vector<int> ind = {0, 1, 2}, cut_ind(3);
  std::vector<double> x = {0.2, 0.8, 0.8}, coef(3);
  Knapsack k{3, 2.0, ind.data(), w.data(), comp.data()};
  CutRow cut{0, 'L', -1.0, 0, cut_ind.data(), coef.data()};
  ASSERT_EQ(cover_separate(ws, &k, x.data(), &cut), 0);
  EXPECT_EQ(w, (std::vector<double>{3, 3, 3}));
  EXPECT_EQ(comp, (std::vector<int>{1, 0, 0}));
  ASSERT_EQ(cut.nnz, 3);
  EXPECT_EQ(coef, (std::vector<double>{-1, 1, 1}));
  EXPECT_EQ(cut.rhs, 0.0);
  coverws_free(&ws);
}

// Random knapsacks: every cut holds at every 0/1 point of its knapsack, and
// cuts are found.  Half the knapsacks carry complemented items, half
// negative weights that the workspace complements itself.
TEST(CoverSeparate, EveryCutKeepsEveryKnapsackPoint) {
  std::mt19937 rng(7801);
  std::uniform_int_distribution<int> size(2, 10), wt(1, 30), coin(0, 1), kind(0, 3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  CoverWorkspace *ws[2] = {coverws_create(0, 4), coverws_create(1, 4)};
  int cuts = 0, with_ones = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int inside = trial % 2, n = size(rng);
    std::vector<double> w(n), x(n);
    std::vector<int> comp(n, 0);
    double total = 0;
    for (int k = 0; k < n; ++k) {
      w[k] = wt(rng);
      total += w[k];
      if (coin(rng)) (inside ? w[k] = -w[k] : comp[k] = 1);
      const int v = kind(rng);
      x[k] = v == 0 ? 0.0 : v == 1 ? 1.0 : unit(rng);
    }
    const double b = std::floor(unit(rng) * total);
    const std::vector<double> w0 = w;
    const std::vector<int> c0 = comp;
    Cut cut;
    ASSERT_EQ(separate(ws[inside], w, comp, b, x, &cut), 0);
    if (cut.ind.empty()) continue;
    ++cuts;
    for (int k = 0; k < n; ++k) with_ones += x[k] == 1.0 && cut.coef.size() > 2;
    double at_x = 0;
    for (size_t i = 0; i < cut.ind.size(); ++i) at_x += cut.coef[i] * x[cut.ind[i]];
    EXPECT_GT(at_x, cut.rhs + 1e-6) << "trial " << trial;
    for (int mask = 0; mask < (1 << n); ++mask) {
      double lhs = 0, act = 0;
      for (int k = 0; k < n; ++k) {
        const double y = (mask >> k) & 1;
        lhs += w0[k] * (c0[k] ? 1 - y : y);
      }
      if (lhs > b + 1e-9) continue;
      for (size_t i = 0; i < cut.ind.size(); ++i) act += cut.coef[i] * ((mask >> cut.ind[i]) & 1);
      ASSERT_LE(act, cut.rhs + 1e-9) << "trial " << trial << " point " << mask;
    }
  }
  EXPECT_GT(cuts, 300);
  EXPECT_GT(with_ones, 0);
  coverws_free(&ws[0]);
  coverws_free(&ws[1]);
}

struct KnapsackTest : PrepFixture {
  struct Result {
    int count = 0;
    double capacity = 0;
    std::vector<int> ind, complement;
    std::vector<double> weight;
  };
  Result knapsack(int row, int side, int reject_unit) {
    const int n = p->data->ncols;
    std::vector<double> acc(n, 0.0);
    Result r;
    r.ind.assign(n, -1);
    r.complement.assign(n, -1);
    r.weight.assign(n, 0.0);
    Knapsack k{0, 0.0, r.ind.data(), r.weight.data(), r.complement.data()};
    EXPECT_EQ(knapsack_from_row(p, state, row, side, reject_unit, acc.data(), &k), 0);
    r.count = k.count;
    r.capacity = k.capacity;
    EXPECT_EQ(acc, std::vector<double>(n, 0.0)) << "accumulator handed back zero";
    const size_t items = r.count > 0 ? r.count : 0;
    r.ind.resize(items);
    r.complement.resize(items);
    r.weight.resize(items);
    return r;
  }
  // Stages the cover cuts of the marked rows at x in a fresh pool.
  int cover(const std::vector<double> &x, int max_cuts) {
    pool();
    const SeparatorArgs a = separator_args(E(), p, N(), state, S(), x.data(), 0, max_cuts);
    int added = -1;
    EXPECT_EQ(cover_cuts(a, p->data->nrows, &added), 0);
    return added;
  }
};

TEST_F(KnapsackTest, RowSides) {
  struct Case {
    const char *name;
    DenseLp model;
    const char *ctype;
    int side, reject_unit;
    int count;
    double capacity;
    std::vector<int> ind, complement;
    std::vector<double> weight;
  };
  const double inf = 1e20;
  const std::vector<double> zero3(3, 0.0), one3(3, 1.0);
  const Case cases[] = {
      {"3y0 + 3y1 + 3y2 <= 5", one_row({3, 3, 3}, 'L', 5, zero3, one3), "BBB", 0, 1, 3, 5,
       {0, 1, 2}, {0, 0, 0}, {3, 3, 3}},
      {"unit weights rejected", one_row({1, 1, 1}, 'L', 1, zero3, one3), "BBB", 0, 1, -1, 1, {},
       {}, {}},
      {"unit weights kept", one_row({1, 1, 1}, 'L', 1, zero3, one3), "BBB", 0, 0, 3, 1,
       {0, 1, 2}, {0, 0, 0}, {1, 1, 1}},
      {"sum >= 1 as complements", one_row({1, 1, 1}, 'G', 1, zero3, one3), "BBB", 1, 0, 3, 2,
       {0, 1, 2}, {1, 1, 1}, {1, 1, 1}},
      {"sum >= 1 rejected", one_row({1, 1, 1}, 'G', 1, zero3, one3), "BBB", 1, 1, -1, 2, {}, {},
       {}},
      {"wrong side", one_row({3, 3, 3}, 'L', 5, zero3, one3), "BBB", 1, 1, -1, 0, {}, {}, {}},
      {"ranged row", [&] {
         DenseLp m = one_row({3, 3, 3}, 'R', 5, zero3, one3);
         m.rngval = {-2};
         return m;
       }(), "BBB", 0, 1, -1, 0, {}, {}, {}},
      // A free continuous column leaves the row unbounded below.
      {"free continuous column", one_row({3, 3, 1}, 'L', 5, {0, 0, -inf}, {1, 1, inf}), "BBC",
       0, 1, -1, 5 + inf, {}, {}, {}},
      // 2y0 + 3y1 + x2 <= 4 with x2 in [1, 2]: x2 at its lower bound.
      {"continuous at its bound", one_row({2, 3, 1}, 'L', 4, {0, 0, 1}, {1, 1, 2}), "BBC", 0, 1,
       2, 3, {1, 0}, {0, 0}, {3, 2}},
      {"binaries cannot violate it", one_row({2, 3, 1}, 'L', 6, {0, 0, 1}, {1, 1, 2}), "BBC", 0,
       1, -1, 5, {}, {}, {}},
      {"fixed binary left out", one_row({3, 3, 3}, 'L', 5, {0, 0, 1}, {1, 1, 1}), "BBB", 0, 1, 2,
       2, {0, 1}, {0, 0}, {3, 3}},
      // General integers enter at their bound like continuous columns.
      {"general integer", one_row({3, 3, -2}, 'G', 2, {0, 0, 0}, {1, 1, 2}), "BBI", 1, 1, 2, 4,
       {0, 1}, {1, 1}, {3, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    make(c.model, c.ctype);
    const Result r = knapsack(0, c.side, c.reject_unit);
    EXPECT_EQ(r.count, c.count);
    EXPECT_DOUBLE_EQ(r.capacity, c.capacity);
    EXPECT_EQ(r.ind, c.ind);
    EXPECT_EQ(r.complement, c.complement);
    EXPECT_EQ(r.weight, c.weight);
  }
}

// 5 y0 + 7 y1 - 4 x2 <= 1, x2 in [0, 2] controlled by y0 (y0 = 0 => x2 <= 0):
// -4 x2 >= -8 y0 adds -8 to y0's weight, so y0 enters complemented with 3.
TEST_F(KnapsackTest, ControllingBinaryTakesTheContinuousTerm) {
  make(one_row({5, 7, -4}, 'L', 1, {0, 0, 0}, {1, 1, 2}), "BBC");
  ASSERT_EQ(impltable_create(state, 3, 60), 0);
  ASSERT_EQ(impltable_add(state->implications, state->global_lb, state->global_ub, 0, 2, 'U', 0.0,
                          0),
            0);
  ASSERT_EQ(state->implications->controlling[2], 0);
  const Result r = knapsack(0, 0, 1);
  EXPECT_EQ(r.count, 2);
  EXPECT_DOUBLE_EQ(r.capacity, 9.0);
  EXPECT_EQ(r.ind, (std::vector<int>{1, 0}));
  EXPECT_EQ(r.complement, (std::vector<int>{0, 1}));
  EXPECT_EQ(r.weight, (std::vector<double>{7, 3}));
}

TEST_F(KnapsackTest, MarkingAndCoverCuts) {
  // Rows: 0 knapsack <=; 1 unit weights; 2 ranged; 3 equality, both sides;
  // 4 >= side; 5 loose.
  DenseLp m;
  m.obj = {1, 1, 1, 1};
  m.rows = {{3, 3, 3, 0}, {1, 1, 1, 0}, {3, 3, 3, 0}, {2, 3, 0, 4}, {-3, -3, -3, 0},
            {1, 1, 1, 1}};
  m.rhs = {5, 1, 5, 5, -5, 10};
  m.sense = "LLREGL";
  m.rngval = {0, 0, -2, 0, 0, 0};
  m.lb = {0, 0, 0, 0};
  m.ub = {1, 1, 1, 1};
  make(m, "BBBB");
  state->row_flags[5] = 8;  // replaced by fresh flags
  int count = -1;
  ASSERT_EQ(cut_mark_knapsack_rows(E(), p, state, &count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::vector<int>(state->row_flags, state->row_flags + 6),
            (std::vector<int>{1, 0, 0, 3, 2, 0}));

  const std::vector<double> x = {0.8, 0.8, 0.8, 0.0};
  EXPECT_EQ(cover(x, 0), 0);
  // Rows 0 and 4 give y0 + y1 + y2 <= 1 each (the store keeps duplicates);
  // the >= side of row 3 asks for two of y0, y1, y3: -y0 - y1 - y3 <= -2.
  ASSERT_EQ(cover(x, 10), 3);
  const CutRow *cut = cutstore_row(state->pool->new_cuts[0], 0);
  EXPECT_EQ(cut->type, CUT_COVER);
  EXPECT_EQ(cut->sense, 'L');
  EXPECT_EQ(cut->nnz, 3);
  EXPECT_EQ(cut->rhs, 1.0);
  const CutRow *two = cutstore_row(state->pool->new_cuts[0], 1);
  EXPECT_EQ(std::vector<double>(two->val, two->val + two->nnz), (std::vector<double>{-1, -1, -1}));
  EXPECT_EQ(two->rhs, -2.0);
  // The budget is checked once per row: both sides of row 3 cut, row 4 waits.
  state->row_flags[0] = 0;
  const int before = cutstore_count(state->pool->new_cuts[0]);
  EXPECT_EQ(cover({0.6, 0.6, 0.0, 0.6}, 1), 2);
  EXPECT_EQ(cutstore_count(state->pool->new_cuts[0]), before + 2);
}

}  // namespace
