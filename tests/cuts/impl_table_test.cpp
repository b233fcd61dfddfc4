// The implication table: its storage and lists, the implications read off
// mixed rows, their application to fixed binaries, and the implied-bound
// cuts separated from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cuts/cut_pool.h"
#include "cuts/impl_table.h"
#include "prep_fixture.h"
#include "search/hooks/separator_hooks.h"

namespace {

struct Implication {
  int premise;
  int column;
  char sense;
  double bound;
  int value;
  bool operator==(const Implication &o) const {
    return premise == o.premise && column == o.column && sense == o.sense &&
           bound == o.bound && value == o.value;
  }
};

std::vector<Implication> entries(const ImplicationTable *t) {
  std::vector<Implication> out;
  for (int e = 0; e < t->entries; ++e)
    out.push_back({t->premise[e], t->column[e], t->sense[e], t->bound[e], t->premise_value[e]});
  return out;
}

// The entries of a list, head first, following link_first or link_second.
std::vector<int> walk(const ImplicationTable *t, int head, bool second) {
  std::vector<int> out;
  for (int e = head; e >= 0; e = second ? t->link_second[e] : t->link_first[e]) out.push_back(e);
  return out;
}

struct ImplTableTest : PrepFixture {
  // The table filled from the rows of the model.
  ImplicationTable *from_rows(const DenseLp &m, const char *ctype) {
    make(m, ctype);
    const int n = p->data->ncols;
    EXPECT_EQ(impltable_create(state, n, 20 * n), 0);
    EXPECT_EQ(impltable_from_rows(E(), p, state), 0);
    return state->implications;
  }
  // Implied-bound cuts at x staged in a fresh pool.
  int separate(const std::vector<double> &x, int max_cuts) {
    pool();
    const SeparatorArgs a{E(), p, N(), state, S(), x.data(), 0, max_cuts};
    int added = -1;
    EXPECT_EQ(implbd_cuts(a, &added), 0);
    return added;
  }
  const CutRow *staged(int k) { return cutstore_row(state->pool->new_cuts[0], k); }
};

TEST_F(ImplTableTest, CapacityAndMaximum) {
  struct Case {
    int columns, capacity;
  };
  for (const Case c : {Case{0, 10}, Case{35, 10}, Case{109, 10}, Case{250, 25}}) {
    SearchState s{};
    ASSERT_EQ(impltable_create(&s, c.columns, 3 * c.capacity), 0);
    EXPECT_EQ(s.implications->capacity, c.capacity) << c.columns;
    impltable_free_in_state(&s);
    EXPECT_EQ(s.implications, nullptr);
  }
  // Growth doubles up to the maximum, then further entries are ignored.
  SearchState s{};
  ASSERT_EQ(impltable_create(&s, 4, 25), 0);
  ImplicationTable *t = s.implications;
  const std::vector<double> lb(4, 0.0), ub(4, 5.0);
  for (int k = 0; k < 30; ++k)
    ASSERT_EQ(impltable_add(t, lb.data(), ub.data(), 0, 1 + k % 3, 'L', k, 1), 0);
  EXPECT_EQ(t->entries, 25);
  EXPECT_EQ(t->capacity, 25);
  EXPECT_EQ(t->bound[24], 24.0);
  EXPECT_EQ(walk(t, t->head_second[0], false).size(), 25u);
  // A second create starts over.
  ASSERT_EQ(impltable_create(&s, 4, 25), 0);
  EXPECT_EQ(s.implications->entries, 0);
  impltable_free(&s.implications);
  impltable_free(&s.implications);  // a cleared pointer is left alone
}

TEST_F(ImplTableTest, ListsControllingBinariesAndApplication) {
  SearchState s{};
  const int n = 4;  // y0, y1 binary; x2 in [0, 8]; x3 in [-5, 5]
  ASSERT_EQ(impltable_create(&s, n, 80), 0);
  ImplicationTable *t = s.implications;
  const double lb[] = {0, 0, 0, -5}, ub[] = {1, 1, 8, 5};
  ASSERT_EQ(impltable_add(t, lb, ub, 0, 2, 'U', 0.0, 0), 0);  // y0 = 0 => x2 <= 0
  ASSERT_EQ(impltable_add(t, lb, ub, 1, 2, 'U', 0.0, 0), 0);  // second one: not controlling
  ASSERT_EQ(impltable_add(t, lb, ub, 0, 3, 'U', 0.0, 0), 0);  // lb of x3 not 0
  ASSERT_EQ(impltable_add(t, lb, ub, 0, 3, 'L', 2.0, 1), 0);  // y0 = 1 => x3 >= 2
  ASSERT_EQ(impltable_add(t, lb, ub, n + 0, 2, 'L', 1.0, 1), 0);  // row-state premise
  EXPECT_EQ(std::vector<int>(t->controlling, t->controlling + n),
            (std::vector<int>{-1, -1, 0, -1}));
  EXPECT_EQ(impltable_controlling_binaries(&s), t->controlling);
  EXPECT_EQ(walk(t, t->head_first[0], false), (std::vector<int>{2, 0}));
  EXPECT_EQ(walk(t, t->head_second[0], false), (std::vector<int>{3}));
  EXPECT_EQ(walk(t, t->head_first[2], true), (std::vector<int>{1, 0}));
  EXPECT_EQ(walk(t, t->head_second[2], true), (std::vector<int>{4}));
  // A row-state premise is only in its column's list.
  EXPECT_EQ(t->link_first[4], -1);

  std::vector<double> l(lb, lb + n), u(ub, ub + n);
  u[0] = 0.0;  // y0 fixed at 0
  impltable_apply(t, 0, l.data(), u.data());
  EXPECT_EQ(u[2], 0.0);
  EXPECT_EQ(u[3], 0.0);
  EXPECT_EQ(l[3], -5.0);
  std::vector<double> l1(lb, lb + n), u1(ub, ub + n);
  l1[0] = 1.0;  // y0 fixed at 1
  impltable_apply(t, 0, l1.data(), u1.data());
  EXPECT_EQ(l1[3], 2.0);
  EXPECT_EQ(u1[2], 8.0);
  impltable_free(&s.implications);
  EXPECT_EQ(impltable_controlling_binaries(&s), nullptr);
}

TEST_F(ImplTableTest, ImplicationsFromRows) {
  struct Case {
    const char *name;
    DenseLp model;
    const char *ctype;
    std::vector<Implication> want;
  };
  const double inf = 1e20;
  const Case cases[] = {
      // x - 10 y <= 0: slack 10, y = 0 costs all of it.
      {"variable upper bound", one_row({1, -10}, 'L', 0, {0, 0}, {10, 1}), "CB",
       {{1, 0, 'U', 0.0, 0}}},
      // x + 10 y >= 4, x in [0, 10]: y = 0 leaves x >= 4.
      {">= side", one_row({1, 10}, 'G', 4, {0, 0}, {10, 1}), "CB", {{1, 0, 'L', 4.0, 0}}},
      // 2x + 6y <= 8, x in [0, 3]: y = 1 leaves x <= 1.
      {"binary at one", one_row({2, 6}, 'L', 8, {0, 0}, {3, 1}), "CB", {{1, 0, 'U', 1.0, 1}}},
      // Both sides of an equality: x - 10 y = 0.
      {"equality", one_row({1, -10}, 'E', 0, {0, 0}, {10, 1}), "CB",
       {{1, 0, 'U', 0.0, 0}, {1, 0, 'L', 10.0, 1}}},
      {"no room for an upper bound at 1e10", one_row({1, -10}, 'L', 0, {0, 0}, {inf, 1}), "CB",
       {}},
      {"weak binary", one_row({1, -1}, 'L', 9, {0, 0}, {10, 1}), "CB", {}},
      {"binaries only", one_row({1, -10}, 'L', 0, {0, 0}, {1, 1}), "BB", {}},
      {"ranged row", [] {
         DenseLp m = one_row({1, -10}, 'R', 0, {0, 0}, {10, 1});
         m.rngval = {-5};
         return m;
       }(), "CB", {}},
      {"fixed binary", one_row({1, -10}, 'L', 0, {0, 1}, {10, 1}), "CB", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ImplicationTable *t = from_rows(c.model, c.ctype);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(entries(t), c.want);
  }
  const ImplicationTable *t = from_rows(cases[0].model, "CB");
  EXPECT_EQ(t->controlling[0], 1);
}

// x - 10 y <= 0 at x* = 4, y* = 0.2: the relaxed bound 2 is violated by 2.
TEST_F(ImplTableTest, ImpliedBoundCutOfABinaryPremise) {
  from_rows(one_row({1, -10}, 'L', 0, {0, 0}, {10, 1}), "CB");
  ASSERT_EQ(separate({4.0, 0.2}, 10), 1);
  const CutRow *cut = staged(0);
  EXPECT_EQ(cut->type, CUT_IMPLIED_BOUND);
  EXPECT_EQ(cut->sense, 'L');
  ASSERT_EQ(cut->nnz, 2);
  // -y + 0.1 x <= 0, held by the store in column order.
  EXPECT_EQ(std::vector<int>(cut->ind, cut->ind + 2), (std::vector<int>{0, 1}));
  EXPECT_DOUBLE_EQ(cut->val[0], 0.1);
  EXPECT_DOUBLE_EQ(cut->val[1], -1.0);
  EXPECT_DOUBLE_EQ(cut->rhs, 0.0);
  // Within a hundredth of the range, or not violated, or no room: no cut.
  EXPECT_EQ(separate({2.05, 0.2}, 10), 0);
  EXPECT_EQ(separate({1.0, 0.2}, 10), 0);
  EXPECT_EQ(separate({4.0, 0.2}, 0), 0);
}

// Each form of the cut holds at both values of the premise wherever the
// implication holds, and cuts off the point.
TEST_F(ImplTableTest, CutFormsOfEachPremiseValueAndSense) {
  struct Case {
    const char *name;
    int value;
    char sense;
    double bound;
    std::vector<double> x;  // the point to cut off: x0 in [-2, 6], y1
  };
  const Case cases[] = {
      {"y = 1 => x <= 1", 1, 'U', 1.0, {5.0, 0.9}},
      {"y = 1 => x >= 3", 1, 'L', 3.0, {-1.0, 0.9}},
      {"y = 0 => x <= 1", 0, 'U', 1.0, {5.0, 0.1}},
      {"y = 0 => x >= 3", 0, 'L', 3.0, {-1.0, 0.1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A row that gives no implication of its own.
    make(one_row({1, 1}, 'L', 100, {-2, 0}, {6, 1}), "CB");
    ASSERT_EQ(impltable_create(state, 2, 40), 0);
    ASSERT_EQ(impltable_add(state->implications, state->global_lb, state->global_ub, 1, 0,
                            c.sense, c.bound, c.value),
              0);
    ASSERT_EQ(separate(c.x, 10), 1);
    const CutRow *cut = staged(0);
    auto activity = [cut](double x, double y) {
      double a = 0;
      for (int k = 0; k < cut->nnz; ++k) a += cut->val[k] * (cut->ind[k] == 0 ? x : y);
      return a;
    };
    EXPECT_GT(activity(c.x[0], c.x[1]), cut->rhs + 1e-6);
    for (int y = 0; y <= 1; ++y)
      for (double x = -2; x <= 6; x += 0.5) {
        const bool implied = y == c.value;
        const bool feasible =
            !implied || (c.sense == 'U' ? x <= c.bound + 1e-12 : x >= c.bound - 1e-12);
        if (feasible) {
          EXPECT_LE(activity(x, y), cut->rhs + 1e-9) << x << " " << y;
        }
      }
  }
}

// A row-state premise: the cut is written over the row's columns, with the
// row's slack in place of the premise.
TEST_F(ImplTableTest, RowStatePremiseCut) {
  // Row 0: y0 + y1 <= 1 (slack s); row 1 gives nothing.  Implication: when
  // row 0's literals are all false (value 1), x2 <= 2 with x2 in [0, 10].
  DenseLp m;
  m.obj = {0, 0, 0};
  m.rows = {{1, 1, 0}, {0, 0, 1}};
  m.rhs = {1, 100};
  m.sense = "LL";
  m.lb = {0, 0, 0};
  m.ub = {1, 1, 10};
  make(m, "BBC");
  ASSERT_EQ(impltable_create(state, 3, 60), 0);
  ASSERT_EQ(impltable_add(state->implications, state->global_lb, state->global_ub, 3 + 0, 2,
                          'U', 2.0, 1),
            0);
  // Slack 1 - 0.1 - 0.1 = 0.8, c = 0.2: relaxed bound 2 + 0.2 * 8 = 3.6 < 9.
  ASSERT_EQ(separate({0.1, 0.1, 9.0}, 10), 1);
  const CutRow *cut = staged(0);
  // x + 8 s <= 10 with s = 1 - y0 - y1, scaled by 10: -0.8 y0 - 0.8 y1 + 0.1 x <= 0.2.
  ASSERT_EQ(cut->nnz, 3);
  EXPECT_EQ(std::vector<int>(cut->ind, cut->ind + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_DOUBLE_EQ(cut->val[0], -0.8);
  EXPECT_DOUBLE_EQ(cut->val[1], -0.8);
  EXPECT_DOUBLE_EQ(cut->val[2], 0.1);
  EXPECT_DOUBLE_EQ(cut->rhs, 0.2);
}

}  // namespace
