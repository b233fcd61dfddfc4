// Gomory mixed-integer cuts from the tableau of the root node LP: validity
// on small models checked against every integer point, the gate, the
// nonzero budget, fixing by penalties, the infeasible split, the stops at
// the time limit and by the MIP callback, and the effect in the search.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../search/search_records.h"
#include "cuts/cut_pool.h"
#include "cuts/gomory.h"
#include "search/bound_list.h"
#include "search/incumbent.h"
#include "zolva.h"

namespace {

struct GomoryTest : SearchRecordsTest {
  CutPool *pool = nullptr;
  GomoryTally tally{};
  int count = -1;

  // Loads m, solves its node LP and lists the fractional candidates.
  void root(const DenseLp &m, const char *types) {
    build(m, types);
    state()->base_rows = N()->data->nrows;
    ASSERT_EQ(cutpool_create(500, state()->base_rows, &pool), 0);
    ASSERT_EQ(cutpool_set_threads(pool, 1), 0);
    state()->pool = pool;  // freed with the search state
    double obj = 0.0;
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
    S()->node_objective = obj * N()->data->objsen;
    list_candidates();
  }
  int separate(int limit = 200) {
    tally = GomoryTally{};
    return gomory_cuts(E(), P(), N(), M(), state(), limit, pool, 0, &count, &tally);
  }
  CutStore *cuts() { return pool->new_cuts[0]; }
  // Adds the staged cuts to the node LP and solves it again; false when it
  // is no longer optimal.
  bool next_pass() {
    EXPECT_EQ(cutpool_sync_thread(pool, 0, N()), 0);
    EXPECT_EQ(add_pool_cuts_to_lp(E(), N(), pool, 0), 0);
    double obj = 0.0;
    if (solve_node(&obj) != ZLV_STAT_OPTIMAL) return false;
    S()->node_objective = obj * N()->data->objsen;
    list_candidates();
    return true;
  }
  const CutRow &cut(int r) { return *cutstore_row(cuts(), r); }
};

// Every point of the integer box [lb, ub] (all columns integer) that
// satisfies the rows, visited in turn.
void each_integer_point(const DenseLp &m, const std::function<void(const std::vector<double> &)> &f) {
  std::vector<double> x = m.lb;
  for (;;) {
    bool feasible = true;
    for (size_t i = 0; i < m.rows.size() && feasible; ++i) {
      double a = 0;
      for (int j = 0; j < m.n(); ++j) a += m.rows[i][j] * x[j];
      const char s = m.sense[i];
      const double b = m.rhs[i];
      const double r = m.rngval.empty() ? 0.0 : m.rngval[i];
      feasible = s == 'L'   ? a <= b + 1e-9
                 : s == 'G' ? a >= b - 1e-9
                 : s == 'E' ? std::fabs(a - b) <= 1e-9
                            : a >= std::min(b, b + r) - 1e-9 && a <= std::max(b, b + r) + 1e-9;
    }
    if (feasible) f(x);
    int j = 0;
    while (j < m.n() && x[j] >= m.ub[j]) x[j] = m.lb[j], ++j;
    if (j == m.n()) return;
    x[j] += 1;
  }
}

double activity(const CutRow &c, const std::vector<double> &x) {
  double a = 0;
  for (int k = 0; k < c.nnz; ++k) a += c.val[k] * x[c.ind[k]];
  return a;
}

DenseLp model(std::vector<std::vector<double>> rows, std::string sense, std::vector<double> rhs,
              std::vector<double> obj, std::vector<double> lb, std::vector<double> ub,
              std::vector<double> rng = {}) {
  DenseLp m;
  m.rows = std::move(rows);
  m.sense = std::move(sense);
  m.rhs = std::move(rhs);
  m.obj = std::move(obj);
  m.lb = std::move(lb);
  m.ub = std::move(ub);
  m.rngval = rng.empty() ? std::vector<double>(m.rows.size(), 0.0) : std::move(rng);
  return m;
}

// Pure integer models whose root LP is fractional, through five passes as
// the root cut loop makes them (cuts added to the node LP, which is solved
// again): every cut must hold at every integer point of the model and cut
// off the LP point it was separated from.
TEST_F(GomoryTest, CutsKeepEveryIntegerPoint) {
  struct Case {
    const char *what;
    DenseLp m;
    const char *types;
  };
  const Case cases[] = {
      {"knapsack", model({{3, 4, 2, 5, 4}}, "L", {10}, {-5, -4, -3, -7, -6}, {0, 0, 0, 0, 0},
                         {1, 1, 1, 1, 1}),
       "BBBBB"},
      {"general integers, 'G' and 'L' rows",
       model({{2, 3, -1}, {4, -1, 2}}, "GL", {4.5, 7}, {1, 2, -1}, {0, -2, 0}, {3, 2, 4}), "III"},
      {"ranged row",
       model({{-3, -3, 2, 3, -2, 0, 0, 3}}, "R", {4}, {-1, -1, -5, -4, -4, 1, 2, -4},
             {0, 0, 0, 0, -2, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}, {1.5}),
       "BBBBIBBB"},
      {"negative range",
       model({{2, 2, 3}, {1, -1, 1}}, "RL", {5, 1.5}, {-1, -1, -2}, {0, 0, 0}, {3, 3, 2},
             {-2.5, 0}),
       "III"},
      {"equation", model({{2, 4, 6, 1, -1}}, "E", {7}, {1, 1, 1, 3, 2}, {0, 0, 0, 0, 0},
                         {3, 3, 3, 1, 6}),
       "IIIBI"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    root(c.m, c.types);
    int total = 0;
    for (int pass = 0; pass < 5 && S()->frac_count > 0; ++pass) {
      std::vector<double> lp_x(c.m.n());
      ASSERT_EQ(ZLVgetx(env(), node_lp(), lp_x.data(), 0, c.m.n() - 1), 0);
      ASSERT_EQ(separate(), 0);
      for (int r = 0; r < cutstore_count(cuts()); ++r) {
        const CutRow &k = cut(r);
        EXPECT_EQ(k.type, CUT_GOMORY);
        EXPECT_GT(activity(k, lp_x), k.rhs + 1e-6) << "pass " << pass << " cut " << r;
        each_integer_point(c.m, [&](const std::vector<double> &x) {
          EXPECT_LE(activity(k, x), k.rhs + 1e-6) << "pass " << pass << " cut " << r;
        });
      }
      total += cutstore_count(cuts());
      if (!next_pass()) break;
    }
    EXPECT_GT(total, 0);
  }
}

}  // namespace
