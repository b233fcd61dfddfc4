// Small mixed-integer models on which the search once reported a wrong
// optimum.  Each is solved under the early-road settings with the features
// that met on it switched on; the search must reach the optimum, and every
// cut the pool kept or purged must hold at the known optimal point.  Each
// model is named by the enumeration test's seed and number that found it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cuts/cut_pool.h"
#include "cuts/cut_store.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search_fixture.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

struct MipRegression {
  const char *name;
  const char *ctype;
  DenseLp lp;
  double optimum;
  std::vector<double> point;  // an optimal solution
  std::vector<std::pair<int, int>> params;  // on top of the early-road settings
};


std::vector<MipRegression> regressions() {
  return {
      // Gomory cuts move the root LP so that the flow cover driver adds a
      // 'G' row whose activity is unbounded through a free-above continuous
      // column; its slack must then have no upper bound.
      {"seed8_model36", "BBIBBBBBBBCCC",
       dense_model_sensed(-1, {4, -4, 1, -3, -2, -4, 4, -2, 4, -1, -1, -2, 2.5},
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, kInf, kInf, 3},
            {{3, 3, 0, 3, 0, 0, 1, 0, 0, -2, -1.5, 2, 0},
             {-3, 0, 1, 3, 0, 0, 2, 0, -2, 0, 1, 0, -1},
             {-1, 2, 0, -2, 2, -1, 1, 0, -1, -2, 0, 0.5, 2},
             {-3, -3, 0, 0, 0, 3, 3, 0, 3, 1, 1.5, 0, 0}},
            "GEGR", {6.25, 0, -1, 4.75}, {0, 0, 0, 0}),
       13.25,
       {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 7.0 / 6, 0.5, 13.0 / 6},
       {{ZLV_PARAM_FLOW_COVER_CUTS, 2}, {ZLV_PARAM_GOMORY_CUTS, 2}}},
      // A row gives column 3 (integer) the implied bound 2/3 under a binary;
      // probing made it the global lower bound, and the node LP with column
      // 3 nonbasic at 2/3 passed for integral.
      {"seed9_model293", "BIBIBBI",
       dense_model_sensed(-1, {-2, 4, 1, 4, -5, 1, 4}, {0, -2, 0, 0, 0, 0, 0}, {1, 0, 1, 3, 1, 1, 3},
            {{0, 0, 1, -3, 2, -2, -1}}, "E", {-6}),
       16,
       {0, 0, 0, 1, 0, 0, 3},
       {{ZLV_PARAM_PROBE, 3}}},
      // Tiny-entry model 31242 of seed 141421, presolve off: the ranged row
      // r0 (range 2.67e-11, below the fixed-column gap) meets x0 = 5, x2 = 0
      // alone, at 1.03e-11 into its range.  The MIR cut of its <= side took
      // the range column at 0 and excluded x0 = 5; the Gomory pass's
      // penalties, with the range column held at 2.67e-11, found no pivot
      // for x2 at -1.8e-5 up to 0 and fixed x2 <= -1.  Both ended the
      // search infeasible.
      {"seed141421_model31242t", "IIICC",
       dense_model_sensed(-1,
                          {-0.33685426685182707, 0.00040463731031271547, 0.00048183227551193886,
                           -0.0098958627643535493, 51.21755270751332},
                          {2, 2, -2, -10.840790636561177, -0.28476164690713585},
                          {5, 5, 1, -10.371680799514195, 0.063374491149208706},
                          {{1.123106766352755e-06, 0, 1.3424224677130272e-06, 0, 0},
                           {0, 0, 0, 1616.7689940398145, 0},
                           {0, -1446.3916810861101, 0, 0, -0.0028133971281128151}},
                          "RGG", {5.6155235561423458e-06, -17695.613920124328, -5785.9367051400359},
                          {2.6744651677108368e-11, 0, 0}),
       1.6705125321250471,
       {5, 4, 0, -10.840790636561177, 0.063374491149208706},
       {{ZLV_PARAM_MIR_CUTS, 0}, {ZLV_PARAM_GOMORY_CUTS, 0}}},
  };
}

struct MipRegressionTest : MipFixture {
  void solve(const MipRegression &r);
};

void MipRegressionTest::solve(const MipRegression &r) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  early_road(env());
  for (const auto &[param, value] : r.params) ASSERT_EQ(ZLVsetintparam(env(), param, value), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
  load(r.lp, r.ctype);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const SearchState *state = reinterpret_cast<Problem *>(lp)->mip->search;
  ASSERT_NE(state, nullptr);
  for (CutStore *store : {state->pool ? state->pool->shared : nullptr, state->purged_cuts})
    for (int k = 0; store && k < store->count; ++k) {
      const CutRow &cut = *cutstore_row(store, k);
      double activity = 0;
      ASSERT_EQ(cut.sense, 'L');
      for (int e = 0; e < cut.nnz; ++e) ASSERT_LT(cut.ind[e], r.lp.n());
      for (int e = 0; e < cut.nnz; ++e) activity += cut.val[e] * r.point[cut.ind[e]];
      EXPECT_LE(activity, cut.rhs + 1e-6 * (1 + std::fabs(cut.rhs)))
          << "cut " << k << " of family " << int(cut.type);
    }
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, r.optimum, 1e-6 * (1 + std::fabs(r.optimum)));
}

TEST_F(MipRegressionTest, SearchFindsTheOptimumAndKeepsItFeasible) {
  for (const MipRegression &r : regressions()) {
    SCOPED_TRACE(r.name);
    solve(r);
  }
}

}  // namespace
