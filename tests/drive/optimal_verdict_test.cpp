// Every LP method's optimal verdict, measured on the problem as read: a
// status of optimal stands only with a point that meets every row within
// ten times the feasibility tolerance of 1 + the size of its terms (the
// final check's measure), and every bound;
// the objective reported with a solution is c'x + offset of the x returned;
// and it is the optimum.  The models come from the random check with exact
// data (small integers and powers of two, columns with upper bounds near
// 1e9 and rows with slacks of 2^20..2^30) and with wide data, each with the
// optimal value that other solvers reach, and each read with the basis its
// file holds (the simplex starts from it):
//   - barrier_objective_shift, barrier_row_broken: the barrier without
//     crossover, presolve off, ended optimal 1e-4 off the optimum, with the
//     gap measured beside the reduced problem's objective and not the one
//     reported after its offset of -9.7e9, and with a row missed by 2e-3
//     of its terms, which the barrier held to 1e-12 of the size of the
//     whole point;
//   - crossover_wrong_objective: either crossover, presolve off, left a
//     basis whose condition passed 1e14 and whose values missed a row by
//     4.5e-3 of its terms, and ended optimal 2.3e-3 below the optimum;
//   - barrier_free_column_far: the barrier, presolve on and off, ran a
//     free column out to 5.9e20, past the library's infinity of 1e20, along
//     a direction that rounding made free, and called that point optimal;
//   - crossover_far_vertex: either crossover, presolve off, from a barrier
//     point that had drifted along an unbounded optimal face to 1e11,
//     ended at an optimal vertex with values up to 7.2e10 (a column at
//     its bound of 1e9 whose reduced cost was 0), where the rounding of
//     the objective's terms (3.7e12) put it 2.9e-4 off the optimum;
//   - objective_not_point: the dual simplex, the dual crossover and the
//     network method reported their dual objective, whose terms (duals up
//     to 3e14) summed to 1e20: its rounding put it 1e4 off the value of the
//     point they returned (which was the optimum);
//   - false_verdict_*_wide: entries from 1e-6 to 1e6.  The dual simplex
//     (presolve on: from the mapped-back basis), the primal simplex and both
//     crossovers called them infeasible, on Farkas multipliers whose yᵀA
//     reached a free column or an infinite bound by up to a millionth of
//     that column's terms, which the check took for the rounding of
//     multipliers up to 3.5e13; in fixed_columns, on a right-hand side of
//     5e-12 that was the rounding of moving the fixed columns' values
//     (terms of 3e6) into it, times a multiplier of 3.4e12;
//   - wide_slack_far_optimum: both simplex methods, presolve off, stopped
//     at a basis whose slack of a 'L' row had a dual of 2.4e-11 of the
//     wrong sign, inside the optimality tolerance, while the step that
//     slack could take (to the bound of a column of -3.9e4 in its row)
//     gained 0.027 of the objective: they called -7.5e-8 optimal;
//   - wide_tiny_pivot: both simplex methods, presolve off, stopped 4347
//     short of the optimum, at a basis whose slack had a reduced cost of
//     1.7e-7 of the wrong sign (scaled) and a step of 2.5e10 to the bound
//     of a basic column, through an entry of 8e-10: below the primal ratio
//     test's thresholds, so the column was taken for an unbounded ray that
//     failed its check, and set aside.  The basis after that pivot is sound
//     (the LP relaxation of a wide random MIP);
//   - wide_partial_doubt: the primal simplex, presolve off, under partial
//     pricing, which keeps no reduced costs of the columns off its lists:
//     the final check of an optimum in doubt read the reduced costs of the
//     first iterations, missed a slack of the wrong sign, and called a
//     point 3.9e-3 above the optimum optimal;
//   - wide_tiny_costs_far_slack: costs of 4e-4 (an objective of 2e-3) and
//     a slack whose reduced cost of 7.5e-15 (scaled) has the wrong sign
//     while its step of 2.8e11 gains the whole optimum: below the absolute
//     floor of reduced costs taken for roundoff, the final pricing of both
//     simplex methods saw no doubt and called -1e-5 optimal (the root LP,
//     with a mixed-integer rounding cut, of a wide random MIP);
//   - dual_false_optimum_wide (maximized): the dual simplex, alone and
//     after the network method, presolve on and off, walked on past a bound
//     flip that left the leaving row 8e-11 short of its bound, to a column
//     whose break point lay at 1.8e16 (presolved; unscaled, after a step of
//     3.9e8 had made the row 6.6e-3 short, to a lone pivot), and ended
//     "optimal" 1.5e6 below the optimum that a column 6.4e-11 past its
//     bound reaches;
//   - wide_lone_entry (maximized, the LP relaxation of a wide random MIP):
//     the free column that gains has entries 5632 and 1.5e-5, and the
//     column basic in the second row the entry 3.3e-11 along it, below the
//     thresholds of both ratio tests: the primal simplex read a ray, the
//     dual an unbounded phase-1 row, and both ended unbounded (or set the
//     column aside) where the optimum is 3.2e16;
//   - wide_set_aside_ray (maximized, the LP relaxation of a wide random
//     MIP): the free column that gains meets a bounded basic column
//     through an entry of 1.1e-6 beside 1.8e5 in an equality row.  The
//     primal simplex read a ray; the dual's claim of dual infeasibility
//     failed its check in the scaled pass, and the column, set aside, was
//     never priced again (status 11 at -8.6e5), while unscaled the check
//     allowed that row to miss by the error a solve with the ray's largest
//     entry (4.3e5, in another row) could make, and the claim stood.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Ten times ZLV_PARAM_FEASIBILITY_TOL's default: the final check's tolerance.
constexpr double kFeasibilityTol = 1e-5;
// The optimal value within this share of 1 + its size; the reported
// objective as c'x + offset within rounding of its terms.
constexpr double kObjectiveTol = 1e-6;
constexpr double kSameValue = 1e-12;

// One way of solving an LP.
struct Method {
  const char *name;
  int (*solve)(ZLVenv, ZLVlp);
};
const Method kMethods[] = {
    {"dual", ZLVdualopt},
    {"primal", ZLVprimopt},
    {"barrier", ZLVbaropt},
    {"barrier, primal crossover", [](ZLVenv e, ZLVlp p) { return ZLVhybbaropt(e, p, 'p'); }},
    {"barrier, dual crossover", [](ZLVenv e, ZLVlp p) { return ZLVhybbaropt(e, p, 'd'); }},
    {"network, dual", [](ZLVenv e, ZLVlp p) { return ZLVhybnetopt(e, p, 'd'); }},
};

// The point's measure on the problem as read.
struct Measure {
  double row_miss = 0.0;    // largest row violation over 1 + its terms
  double bound_miss = 0.0;  // largest bound violation over 1 + |bound|
  long double cx = 0.0L;    // c'x + offset
  double terms = 0.0;       // sum of |c_j x_j|
};

Measure measure(ZLVenv env, ZLVlp lp) {
  const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp);
  std::vector<double> x(n), c(n), lb(n), ub(n), rhs(m), range(m);
  std::vector<char> sense(m);
  EXPECT_EQ(ZLVgetx(env, lp, x.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetobj(env, lp, c.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetlb(env, lp, lb.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetub(env, lp, ub.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetrhs(env, lp, rhs.data(), 0, m - 1), 0);
  EXPECT_EQ(ZLVgetsense(env, lp, sense.data(), 0, m - 1), 0);
  // A model without ranged rows has no range values (they stay 0).
  const int ranges = ZLVgetrngval(env, lp, range.data(), 0, m - 1);
  EXPECT_TRUE(ranges == 0 || ranges == ZLV_ERR_NO_RANGE_VALUES) << ranges;
  int nz = 0, surplus = 0;
  ZLVgetcols(env, lp, &nz, nullptr, nullptr, nullptr, 0, &surplus, 0, n - 1);
  std::vector<int> beg(n + 1), ind(-surplus + 1);
  std::vector<double> val(-surplus + 1);
  EXPECT_EQ(
      ZLVgetcols(env, lp, &nz, beg.data(), ind.data(), val.data(), -surplus, &surplus, 0, n - 1),
      0);
  beg[n] = nz;
  Measure out;
  double offset = 0.0;
  EXPECT_EQ(ZLVgetobjoffset(env, lp, &offset), 0);
  out.cx = offset;
  std::vector<long double> activity(m, 0.0L);
  std::vector<double> terms(m, 0.0);
  for (int j = 0; j < n; ++j) {
    out.cx += static_cast<long double>(c[j]) * x[j];
    out.terms += std::fabs(c[j] * x[j]);
    if (x[j] < lb[j])
      out.bound_miss = std::fmax(out.bound_miss, (lb[j] - x[j]) / (1.0 + std::fabs(lb[j])));
    if (x[j] > ub[j])
      out.bound_miss = std::fmax(out.bound_miss, (x[j] - ub[j]) / (1.0 + std::fabs(ub[j])));
    for (int k = beg[j]; k < beg[j + 1]; ++k) {
      activity[ind[k]] += static_cast<long double>(val[k]) * x[j];
      terms[ind[k]] += std::fabs(val[k] * x[j]);
    }
  }
  for (int i = 0; i < m; ++i) {
    double lo = -1e30, hi = 1e30;
    if (sense[i] != 'L') lo = sense[i] == 'R' ? rhs[i] + std::fmin(range[i], 0.0) : rhs[i];
    if (sense[i] != 'G') hi = sense[i] == 'R' ? rhs[i] + std::fmax(range[i], 0.0) : rhs[i];
    const double a = static_cast<double>(activity[i]);
    out.row_miss = std::fmax(out.row_miss, std::fmax(lo - a, a - hi) / (1.0 + terms[i]));
  }
  return out;
}

struct OptimalVerdictTest : ProblemFixture {
  void SetUp() override {
    ProblemFixture::SetUp();
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0), 0);
  }
  void read(const char *file) {
    int status = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &status, "exact");
    ASSERT_NE(lp, nullptr);
    const std::string path = std::string(ZOLVA_TEST_DATA) + "/" + file;
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
  }
};

// Every method, presolve on and off: an optimal status only with a point
// that meets the rows and bounds, at the optimum, with the objective of
// that point; anything else is an undecided end (optimal with unscaled
// infeasibilities, a stall), never a verdict of infeasibility or
// unboundedness on these models, which have an optimum.
TEST_F(OptimalVerdictTest, AnOptimumIsReportedOnlyWithAPointThatBacksIt) {
  const struct {
    const char *file;
    double optimum;
  } models[] = {
      {"lp_barrier_objective_shift_7010.sav", -1481.0},
      {"lp_barrier_row_broken_7034.sav", 2219.0},
      {"lp_crossover_wrong_objective_7023.sav", -165278688.66},
      {"lp_objective_not_point_2016.sav", -571914493.51},
      {"lp_objective_not_point_2047.sav", 53097948.06},
      {"lp_barrier_free_column_far.sav", -3818954.83497},
      {"lp_crossover_far_vertex.sav", -43.0},
      {"lp_false_verdict_dual_wide_1008.sav", 7154245.312129974},
      {"lp_false_verdict_primal_wide_1322.sav", -88499576.8449173},
      {"lp_false_verdict_crossover_wide_1011.sav", -260591074.57640266},
      {"lp_false_verdict_fixed_columns_wide_230.sav", 1642677.06929},
      {"lp_wide_slack_far_optimum_44872.lp", -0.026769404197286458},
      {"lp_wide_tiny_pivot_16829.lp", -8860.663006864},
      {"lp_wide_partial_doubt_16422.lp", -605.49941440308532},
      {"lp_wide_tiny_costs_far_slack_7117.lp", -0.0020708911325664891},
      {"lp_dual_false_optimum_wide_1001.mps", 15339574.460800171},
      {"lp_wide_lone_entry_1000396.lp", 3.1525437904906876e16},
      {"lp_wide_set_aside_ray_24242.lp", 44240817.573462769},
  };
  for (const auto &model : models) {
    for (const Method &method : kMethods) {
      for (const int presolve : {1, 0}) {
        SCOPED_TRACE(std::string(model.file) + ", " + method.name + ", presolve " +
                     std::to_string(presolve));
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
        ASSERT_NO_FATAL_FAILURE(read(model.file));
        ASSERT_EQ(method.solve(env(), lp), 0);
        const int stat = ZLVgetstat(env(), lp);
        const bool verdict =
            stat == ZLV_STAT_INFEASIBLE || stat == ZLV_STAT_UNBOUNDED ||
            (stat >= ZLV_STAT_PRIMAL_INFEASIBLE && stat <= ZLV_STAT_PRIMAL_DUAL_INFEASIBLE);
        EXPECT_FALSE(verdict) << "status " << stat;
        if (stat != ZLV_STAT_OPTIMAL) continue;
        const Measure point = measure(env(), lp);
        double objval = 0.0;
        ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
        EXPECT_LE(point.row_miss, kFeasibilityTol);
        EXPECT_LE(point.bound_miss, kFeasibilityTol);
        EXPECT_NEAR(objval, static_cast<double>(point.cx), kSameValue * (1.0 + point.terms));
        EXPECT_NEAR(objval, model.optimum, kObjectiveTol * (1.0 + std::fabs(model.optimum)));
      }
    }
  }
}

}  // namespace
