// Small wide MIPs (entries from 1e-6 to 1e6 within a row or a column) on which the
// search called a feasible model infeasible, kept a worse solution as
// optimal, or found no solution in millions of nodes, each searched with
// presolve on and off, on one and four threads:
//   - the cutoff model: a doubleton's implied upper bound of an integer column,
//     3.9999999998 and known to 6.5e-10, was rounded down to 3 by presolve
//     and the optimum at 4 was lost (with the cutoff at the optimum the
//     search ended infeasible);
//   - 29621: a flow cover cut dropped -4.7e-8 z (z up to 5.4e7) as it
//     stood, and the cut that remained said y <= 0 for a binary that must
//     be 1;
//   - 1589: the dual ratio test found no pivot for the up side of an
//     integer column (its entries below the pivot tolerance, on a slack of
//     a row spanning 6e8), and the side, taken for infeasible, was fixed
//     away;
//   - 16168: the LP left an integer column 1.1e-5 past its bound of 3 (a
//     column scaled by 7.6e-6), and its down branch x <= 3 repeated the
//     parent's bounds node after node;
//   - the lazy rounding models (rows given as lazy constraints, valid user
//     cuts, the objective bounded a hair beyond the optimum by one of them):
//     the cut made the LP's optimal face degenerate and the LP stopped with
//     an integer column off its integer within the tolerances (5.7e-6 off
//     -1 on a column scaled small, 5.7e-7 below its bound of 0), so the node
//     counted integral; the point rounded lost 2.6e-6 and 2e-4 of the bound
//     and the node ended with it;
//   - 43128: no row spans 1e7, but a column does (2.3e-6 and 1.8e5), and
//     presolve's proof of infeasibility, handed through it, got no second
//     look;
//   - 27198: with the cutoff at the optimum the presolved search and the
//     second look on unscaled LPs both ended infeasible;
//   - the repaired vertex: the LP left an integer column without cost at
//     6.5e-7 carrying a row; fixed at 0 it held no point, and the node LP
//     solved again sat at another vertex of the same bound with the column
//     at its upper bound 2, integral and meeting every row, yet the node
//     ended without offering it (with the cutoff at the optimum the search
//     ended infeasible);
//   - the free column: the dual simplex left a free column at 0 with a
//     reduced cost of 1.5e-9, within its tolerance, where the LP's optimum
//     puts it at -1.4e10 and 21 units of objective lower; the root took the
//     wrong optimum for its bound and ended at once;
//   - the far slack (44872): the root LP's slack of a 'L' row had a dual of
//     2.4e-11 of the wrong sign, within the tolerance, while its step to the
//     bound of a column of -3.9e4 in that row gained 0.027: the root took
//     -7.5e-8 for its bound and ended at 0;
//   - the near integers that carry a row (3628, 43605): the LP put an
//     integer column 5.6e-10 (3.7e-10) off 0, below the strict tolerance,
//     under an entry of 2.4e5 (3.6e5) in a row that the integer breaks by
//     1.3e-4; fixed at 0 the node held no point, it had nothing to branch
//     on and ended, while the optimum lies at 1 (with the cutoff at the
//     optimum the search ended infeasible);
//   - 26300 (a row as a lazy constraint, which keeps its columns through
//     presolve): presolve raised a continuous column's lower bound to its
//     value at the optimum, 2e-15 above it once the equality's right-hand
//     side was rounded; the integer column at 1.00015 in that row, entries
//     1e11 apart, had no pivot for its down side, and the side, taken for
//     infeasible where the LP reaches it within its tolerance, was fixed
//     away;
//   - 33060 (with the objective bounded by a user cut, primal reductions
//     only): presolve gave a continuous column an upper bound from an
//     equality whose other entry is 8e10 times smaller; at that bound, off
//     by a unit of rounding, the LP left the other column 6.7e-5 above its
//     own bound, at a cost of 2989 per unit;
//   - 46104 (likewise): a Gomory cut dropped a coefficient of about 1e-11 on
//     a free column of entries below 1e-2, taken for rounding noise, where
//     the column sits at 9.9e7 at the optimum, and cut the optimum off;
//   - 46455 and 35471: Gomory cuts built from tableau rows that left out
//     small terms as zeros: a multiplier of 2.9e-12 on a row of entries up
//     to 7.2e3 (its share of the row 2e-8, 1e-4 of the entry that made the
//     cut), and an entry of 2.1e-11 on a column that may move by 6.6; each
//     cut passed its column's far end by 1e-8 of itself, and a free column
//     of large cost in a row beside an entry of 3.6e5 made that 3 (170)
//     units of objective;
//   - 1995: the root LP was called unbounded along a free column whose ray
//     an entry of 2.8e-6 blocks in an equality row beside one of 3.6e5 on a
//     column bounded both ways (the optimum puts the free column at
//     -1.5e9); the simplex's ray check read the blocking entry as the
//     solve's error and the search ended with the root LP's failure;
//   - 16138: presolved, the root LP's free column has an entry of 2.1e-9 in
//     an equality row whose other entries reach 3.5e3, under every
//     tolerance of the simplex; its ray fails the check, solved again
//     unscaled it fails once more, and only the LP with the column boxed
//     finds the optimum that entry makes (the column at -6e8);
//   - 16537: an LP of the root's dive heuristic (or the repair of its
//     point) ended with numerical errors, and that failure ended the
//     search as the root LP's would have;
//   - the repairs short of the bound (17855, 31560, 46013; lazy rows, the
//     objective bounded at the optimum by a user cut): on the cut's face
//     the LP bought objective with an integer column past its bound (-4e-7
//     on a column fixed at 0 under a cost of 6701), the node counted
//     integral and its repaired point, which kept the other integers as
//     rounded (x2 = -1 where the optimum has 1), fell short of the bound;
//     the node ended with it.  In 46013 the point offered after a repair
//     had a column 7.6e-7 past its bound of 4 and a continuous column at
//     the wrong end of its range, and the node ended with that one.
//   - 18777: the root's bound propagation fixed every column of a side
//     whose slack, 8.6e-11, was below the tight-side threshold, though the
//     side's entry of 1e-5 gave its column a room of 8.5e-6 that the
//     optimum uses; the fixing then made the binary's other value the only
//     one and the rows infeasible;
//   - 13542 (likewise, a row of entries near 1e-5 and an integer point
//     that meets it with a slack column of range 7.2e-10 at 9.8e-11): the
//     tight side fixed that column at 0, and the scaled LP read the
//     equality short by 9.8e-11 as infeasible;
//   - 13004 (maximized): the root LP's free column, of entries 1.9e-6
//     beside 3.3e4 in its row and 474, has its optimum at -2.7e9; both
//     simplex methods set it aside as a ray their tolerances pass over and
//     ended with status 11 at an objective 8.8e8 short, which the cutoff at
//     the optimum then pruned;
//   - 14798 (the cutoff at the optimum): with the integers fixed,
//     propagation left an equality row a slack of 2.3e-12, which fixed its
//     columns at their bounds, one of entry 3.4e-6 whose range was 6.7e-7,
//     off the optimum by its whole range (1.2e-5 of objective);
//   - 26765 (user cuts, primal reductions only): the dual simplex's
//     unscaled re-solve ended with a slack of reduced cost -2.9e-8 and 578
//     units of room, whose optimum was never priced again; once it was,
//     the primal finish scaled the problem again and started from the
//     basis the re-solve had left;
//   - 7117 (costs of 4e-4): a Gomory cut of the root dropped a tableau
//     multiplier of 4.8e-17 as zero, on a row whose slack reaches 9e15 at
//     the optimum, and cut the optimum off; and the root LP with a rounding
//     cut stopped at -1e-5, its slack's reduced cost of the wrong sign
//     (7.5e-15, with a step of 2.8e11) under the floor of the final
//     pricing's doubt: the root ended at once with -1e-5;
//   - 40716 (the cutoff at the optimum, which the root LP reaches): the
//     dual simplex stopped at the objective limit on a dual objective whose
//     terms of 1.7e12 summed to 4.56 with an error of 1.3e-4, and the
//     search ended infeasible;
//   - 48554 (maximized, presolved): the root LP's free column, of entries
//     6.8e-6 beside 5.6e4 in its row and 0.1, has its optimum at -3.6e9;
//     the exact re-solve set it aside again, and the LP with the column
//     boxed, solved from the basis that hid the optimum, met the box
//     through the same small entry and ended with status 11: the root took
//     no bound and ended at once with the objective 3.33;
//   - 1858: the dual simplex called the root LP infeasible, its ratio test
//     passing over an entry of 4.8e-9 on a slack, where the LP's optimum
//     puts a free column at -1.5e9 (an entry of 2.1e-6 beside one of 2.4e5
//     in its row) and the MIP's at -1.1e11; the search ended at once;
//   - 9814 and 13396 (the cutoff at the optimum): after the first round of
//     cuts the node LP, solved again from its basis, stopped at the
//     objective limit although its optimum lies within the cutoff (solved
//     from scratch under the same limit it ends optimal there), and the
//     root was cut off;
//   - 1000178 and 79 (the incumbents at ten times the feasibility
//     tolerance): the LP put an integer column a few 1e-6 from its integer
//     under an entry of 1255.5 (1e4), the search took the point with the
//     column at its integer, where the row missed by 4.5e-6 of its terms
//     (5.4e-6 in 79), and a continuous column of tiny entry and large cost
//     kept the value the fraction bought: -11504.4 reported against the
//     optimum -2133.1 (-1077546.29 against -1077545.56, also with a cutoff
//     far above the optimum);
//   - 1102 (one thread): the LP solved a column of range 7.1e-11, taken
//     for a fixed one, at its lower bound and reported it at its upper
//     bound, 2e-5 of its row of terms 3.4e-4 away; the point was refused
//     and the search ended infeasible;
//   - 18125 (presolved): presolve settled the model at a point whose
//     continuous columns an equality of entries 1e-6 and 1.2e-6 beside
//     1.7e5 pinned (x3 at 0.0071), where the LP of the original puts both at
//     their bounds within the tolerance, 0.063 better;
//   - 1000396 (maximized, exact data): the root LP's free column gains
//     along entries of 5632 and 1.5e-5, and the column basic in the row of
//     1.5e-5 (beside 458752) meets it with 3.3e-11, below both ratio
//     tests' thresholds: the root LP read as unbounded and the search
//     ended with 110 (no presolve), where the optimum is 3.2e16;
//   - 14125: a column of range 1.7e-11 and cost -1000 under an entry of
//     2.7e4 in an equality of right-hand side 1.4e-4, taken for a fixed
//     one, was solved at its lower bound whatever its cost; at its upper
//     bound it frees 4.6e-7 of the row and the optimum is 5.174e-5, where
//     the search ended at 6.804e-5;
//   - 21323: the root LP left a free column at 0 nonbasic, its tableau
//     entry in the row of the fractional basic column -1.7e-11 (an entry of
//     1.1e-6 beside 6.5e4); the entry was taken for zero and the Gomory cut
//     cut off the optimum, which puts the free column at -2.1e10 (0.36 of
//     the basic column): the search ended at -14554.69 against -15826.58;
//   - 31242 (maximized, the cutoff at the optimum): the ranged row
//     1.12e-6 x1 + 1.34e-6 x3 in [5.6155236e-6, + 2.67e-11] admits x1 = 5,
//     x3 = 0 only with its range column at 1.03e-11, inside its range;
//     after the root's cuts x1 + 2 x3 <= 5 and x1 + x3 >= 5 the LP held
//     that column at 0 (1.6704967) and turned it to 2.67e-11 (1.6705003),
//     both ends leaving x1 past its bound, and the cutoff at 1.6705125
//     ended the search infeasible.
//   - 26272 (maximized, the cutoff at the optimum 11.4797225 of the exact
//     enumeration): the up penalty of the integer column at -1.0228 in the
//     root LP, read from a row of the basis inverse that had lost its
//     entry of -1.95e-13 on a slack of reduced cost 1.7e-10 and endless
//     reach, came out 26.6471 where the branch loses 26.6465, over the gap
//     to the cutoff: the Gomory pass fixed the optimum's branch away and
//     the search ended infeasible.
// Each must end integer optimal at its optimum (the one the open solvers find,
// or the exact enumeration's), at a point that meets every row to the
// feasibility tolerance of its terms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mip_point.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct VerdictCase {
  const char *file;
  double optimum;
  double cutoff;      // the caller's cutoff (the optimum), or 0 for none
  double tolerance;   // the objective within this share of 1 + |optimum|
  bool lazy = false;  // lazy constraints in the file: primal reductions only, no gap
};

// The objective tolerance of the wide checks.
constexpr double kObjectiveTolerance = 1e-6;
// 29621's binary may stand 8.5e-7 below 1, within the integrality
// tolerance, where its row's entry of 1000 against 0.028 for the column in
// the objective lets the objective gain 1.7e-6 of itself.
constexpr double kWithinIntegrality = 2e-6;
// The reported point meets every row and lazy row to the feasibility
// tolerance of 1 + the size of its terms (tests/support/mip_point.h).
constexpr double kPointTolerance = 1e-6;
// Time limit of one search: ample for models of four columns, a guard
// against the search that never ends.
constexpr double kTimeLimit = 20.0;

// The model of a file of the test data in a new problem of env; null when
// it cannot be read.
ZLVlp read_model(ZLVenv env, const char *name) {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, name);
  const std::string file = std::string(ZOLVA_TEST_DATA) + "/" + name;
  if (lp && ZLVreadcopyprob(env, lp, file.c_str(), nullptr) != 0) ZLVfreeprob(env, &lp);
  return lp;
}

// Sets presolve, the search's threads and kTimeLimit on env: the first
// failing call's result, or 0.
int set_search(ZLVenv env, int presolve, int threads) {
  if (const int r = ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, presolve)) return r;
  if (const int r = ZLVsetintparam(env, ZLV_PARAM_MIP_THREADS, threads)) return r;
  return ZLVsetdblparam(env, ZLV_PARAM_TIME_LIMIT, kTimeLimit);
}

// The search's point meets every row and lazy row to kPointTolerance.
void expect_point_meets_rows(ZLVenv env, ZLVlp lp) {
  std::vector<double> x(static_cast<size_t>(ZLVgetnumcols(env, lp)));
  ASSERT_EQ(ZLVgetmipx(env, lp, x.data(), 0, static_cast<int>(x.size()) - 1), 0);
  EXPECT_LE(mip_point_miss(env, lp, x), kPointTolerance);
}

class MipVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(MipVerdict, EndsOptimalAtTheOptimum) {
  const VerdictCase &c = GetParam();
  for (int presolve : {0, 1}) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(c.file) + " presolve " + std::to_string(presolve) + " threads " +
                   std::to_string(threads));
      EnvFixture fx;
      ASSERT_EQ(set_search(fx.env, presolve, threads), 0);
      if (c.lazy) {
        ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_REDUCE, 1), 0);
        ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
      }
      ZLVlp lp = read_model(fx.env, c.file);
      ASSERT_NE(lp, nullptr);
      if (c.cutoff != 0.0) {
        const bool minimize = ZLVgetobjsen(fx.env, lp) == 1;
        ASSERT_EQ(ZLVsetdblparam(fx.env, minimize ? ZLV_PARAM_UPPER_CUTOFF : ZLV_PARAM_LOWER_CUTOFF,
                                 c.cutoff),
                  0);
      }
      EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
      const int stat = ZLVgetstat(fx.env, lp);
      EXPECT_TRUE(stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
                  stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)
          << "status " << stat;
      double z = 0.0;
      EXPECT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
      EXPECT_NEAR(z, c.optimum, c.tolerance * (1.0 + std::fabs(c.optimum)));
      expect_point_meets_rows(fx.env, lp);
      ZLVfreeprob(fx.env, &lp);
    }
  }
}

// An infeasible model (no integer point meets its equality row) whose
// root LP the dual simplex solved again without end: the unbounded dual it
// reached was examined once more, the fresh reduced costs sent it back to
// phase 1, and phase 1 led to the same unbounded dual, five iterations a
// round.  The search must end infeasible well within its time limit
// (with presolve on, presolve itself finds no point and says
// ZLV_ERR_PRESOLVE_INF_OR_UNBD).
TEST(MipVerdictInfeasible, EndsInfeasibleWithinTheLimit) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    EnvFixture fx;
    ASSERT_EQ(set_search(fx.env, 0, threads), 0);
    ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
    int status = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &status, "round");
    ASSERT_NE(lp, nullptr);
    const std::string file = std::string(ZOLVA_TEST_DATA) + "/mip_dual_phase_round_3972.lp";
    ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0);
    EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
    EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_INTEGER_INFEASIBLE);
    ZLVfreeprob(fx.env, &lp);
  }
}

// An infeasible model of three rows (x1 - x2 must be 1 - 6.7e-6 by one
// equality and 1 + 3.6e-6 by another): the second look's unscaled root LP
// stopped in the dual simplex without a verdict, and the search ended with
// ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM as if the relaxation were unbounded.
// A failed subproblem is not the answer: the search ends infeasible.
TEST(MipVerdictInfeasible, StopWithoutVerdictIsNotTheAnswer) {
  for (int presolve : {0, 1}) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE("presolve " + std::to_string(presolve) + " threads " + std::to_string(threads));
      EnvFixture fx;
      ASSERT_EQ(set_search(fx.env, presolve, threads), 0);
      ZLVlp lp = read_model(fx.env, "mip_infeasible_dual_stop.lp");
      ASSERT_NE(lp, nullptr);
      EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
      EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_INTEGER_INFEASIBLE);
      ZLVfreeprob(fx.env, &lp);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Wide, MipVerdict,
    testing::Values(
        VerdictCase{"mip_cutoff_at_optimum_1251.lp", -103.6745468962927, 0.0, kObjectiveTolerance},
        VerdictCase{"mip_cutoff_at_optimum_1251.lp", -103.6745468962927, -103.6745468962927,
                    kObjectiveTolerance},
        VerdictCase{"mip_feasible_called_103_29621.lp", 337033.29633826, 0.0, kWithinIntegrality},
        VerdictCase{"mip_feasible_called_103_1589.lp", -0.99998547, 0.0, kObjectiveTolerance},
        VerdictCase{"mip_no_incumbent_16168.lp", -1917283.7048882, 0.0, kObjectiveTolerance},
        VerdictCase{"mip_cutoff_dual_limit_far_column.lp", -3887.5217239516687, -3887.5217239516687,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_lazy_rounding_1137.lp", 1.1850658440186168, 0.0, kObjectiveTolerance,
                    true},
        VerdictCase{"mip_wide_lazy_rounding_11175.lp", 0.58097868123935936, 0.0,
                    kObjectiveTolerance, true},
        VerdictCase{"mip_wide_column_presolve_43128.lp", -0.016559718797867135, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_cutoff_at_optimum_27198.lp", 0.13326449404015495, 0.13326449404015495,
                    kObjectiveTolerance},
        VerdictCase{"mip_integral_vertex_after_repair.lp", -1978.8545484522251, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_integral_vertex_after_repair.lp", -1978.8545484522251,
                    -1978.8545484522251, kObjectiveTolerance},
        VerdictCase{"mip_free_column_far_optimum.lp", -19.291567779670736, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_free_column_far_optimum.lp", -19.291567779670736, -19.291567779670736,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_slack_far_optimum_44872.lp", -0.026769404197286458, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_slack_far_optimum_44872.lp", -0.026769404197286458,
                    -0.026769404197286458, kObjectiveTolerance},
        VerdictCase{"mip_near_integer_carries_row_3628.lp", -19.168749119683412, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_near_integer_carries_row_3628.lp", -19.168749119683412,
                    -19.168749119683412, kObjectiveTolerance},
        VerdictCase{"mip_near_integer_carries_row_43605.lp", -58.54250758906872, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_penalty_bound_26300.lp", 670.4114230164239, 0.0, kObjectiveTolerance,
                    true},
        VerdictCase{"mip_wide_continuous_bound_33060.lp", -159767.274517001, 0.0,
                    kObjectiveTolerance, true},
        VerdictCase{"mip_wide_gomory_free_column_46104.lp", -41.641220384609689, 0.0,
                    kObjectiveTolerance, true},
        VerdictCase{"mip_wide_gomory_small_multiplier_46455.lp", -109.41178083838734, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_gomory_small_entry_35471.lp", -21415835.527201526, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_gomory_free_nonbasic_21323.lp", -15826.57666605625, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_root_ray_blocked_1995.lp", 151390392300.53418, 0.0, kObjectiveTolerance},
        VerdictCase{"mip_root_ray_blocked_1995.lp", 151390392300.53418, 151390392300.53418,
                    kObjectiveTolerance},
        VerdictCase{"mip_root_ray_tiny_entry_16138.lp", -2670871415683.6543, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_root_ray_tiny_entry_16138.lp", -2670871415683.6543, -2670871415683.6543,
                    kObjectiveTolerance},
        VerdictCase{"mip_dive_lp_failure_16537.lp", -52.641314006242382, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_past_bound_carries_row_11850.lp", -62.080209557428631, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_past_bound_carries_row_11850.lp", -62.080209557428631,
                    -62.080209557428631, kObjectiveTolerance},
        VerdictCase{"mip_past_bound_carries_row_9980.lp", 4.9781948115709556, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_past_bound_carries_row_9980.lp", 4.9781948115709556, 4.9781948115709556,
                    kObjectiveTolerance},
        VerdictCase{"mip_repair_short_of_bound_17855.lp", -48.198352744739452, 0.0,
                    kObjectiveTolerance, true},
        VerdictCase{"mip_repair_short_of_bound_31560.lp", 0.00015226800227800878, 0.0,
                    kObjectiveTolerance, true},
        VerdictCase{"mip_repair_short_of_bound_46013.lp", 2131.1075899416523, 0.0,
                    kObjectiveTolerance, true},
        VerdictCase{"mip_wide_tight_side_room_18777.lp", -125.30162983286566, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_tight_side_room_18777.lp", -125.30162983286566,
                    -125.30162983286566, kObjectiveTolerance},
        VerdictCase{"mip_wide_small_row_tight_side_13542.lp", 83.472415191404878, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_small_row_tight_side_13542.lp", 83.472415191404878,
                    83.472415191404878, kObjectiveTolerance},
        VerdictCase{"mip_wide_set_aside_free_column_13004.lp", 883680614.10889208, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_set_aside_free_column_13004.lp", 883680614.10889208,
                    883680614.10889208, kObjectiveTolerance},
        VerdictCase{"mip_tight_side_small_entry_14798.lp", 10.892170192286095, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_tight_side_small_entry_14798.lp", 10.892170192286095,
                    10.892170192286095, kObjectiveTolerance},
        VerdictCase{"mip_resolve_doubt_26765.lp", -3.5646794577555116, 0.0, kObjectiveTolerance,
                    true},
        VerdictCase{"mip_wide_tiny_multiplier_7117.lp", -0.0020708911325664891, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_cutoff_dual_limit_roundoff_40716.lp", 4.5629815892546217,
                    4.5629815892546217, kObjectiveTolerance},
        VerdictCase{"mip_cutoff_limit_far_column_9814.lp", -1897.7298744456184,
                    -1897.7298744456184, kObjectiveTolerance},
        VerdictCase{"mip_cutoff_limit_far_column_13396.lp", -1.3465737040673351,
                    -1.3465737040673351, kObjectiveTolerance},
        VerdictCase{"mip_wide_boxed_cold_start_48554.lp", 7071613254.3009834, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_root_lp_infeasible_1858.lp", -48994937788741.656, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_root_lp_infeasible_1858.lp", -48994937788741.656,
                    -48994937788741.656, kObjectiveTolerance},
        VerdictCase{"mip_wide_snapped_integer_1000178.lp", -2133.0889918696062, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_incumbent_row_79.lp", -1077545.5567277221, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_incumbent_row_79.lp", -1077545.5567277221, -738658.25697299116,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_near_fixed_column_1102.lp", -374.81040881937565, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_presolve_pinned_column_18125.lp", -0.38308265368833833, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_false_unbounded_1000396.lp", 3.1525437904906876e16, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_near_fixed_column_14125.lp", 5.1741739175915881e-05, 0.0,
                    kObjectiveTolerance},
        VerdictCase{"mip_wide_held_range_column_31242.lp", 1.6705125321250471,
                    1.6705125321250471, kObjectiveTolerance},
        // Held range columns of 8.55e-11 and 2.16e-11, whose ranges the
        // penalties of the integer column beside them must count.
        VerdictCase{"mip_wide_held_range_column_35276.lp", 0.82793231715616467,
                    0.82793231715616467, kObjectiveTolerance},
        VerdictCase{"mip_wide_held_range_column_7368.lp", -187.27205956427659,
                    -187.27205956427659, kObjectiveTolerance},
        VerdictCase{"mip_cutoff_penalty_dropped_entry_26272.lp", 11.479722519324401,
                    11.479722519324401, kObjectiveTolerance}),
    [](const testing::TestParamInfo<VerdictCase> &info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (char &ch : name)
        if (ch == '.' || ch == '-') ch = '_';
      return name + (info.param.cutoff != 0.0 ? "_cutoff" : "");
    });

// Near-fixed continuous columns (bounds 1e-11 to 1e-10 apart) of models
// of a few rows.  In the first, once presolve fixed the integer, the row
// 519877 x3 = 1.7e-6 took x3 (of bounds [0, 1.76e-11]) for an implied
// integer, as its right-hand side is 3.3e-12 times the entry: x3 was made
// an integer of bounds [0, 0] and the row missed by 1.7e-6, and the
// search ended infeasible.  In the second the columns of the lazy row
// (8.3e-11 wide under an entry of 6.2e6) have no entry in the model's
// rows: presolve took their bounds for equal and fixed the one at its
// lower bound, which missed the lazy row by 4.1e-4 without x2 = 1, 2
// below the optimum.
INSTANTIATE_TEST_SUITE_P(
    NearFixed, MipVerdict,
    testing::Values(VerdictCase{"mip_nearfixed_implied_integer.lp", 0.012247333546, 0.0,
                                kObjectiveTolerance},
                    VerdictCase{"mip_lazy_nearfixed_columns.lp", 181.74566177, 0.0,
                                kObjectiveTolerance, true}),
    [](const testing::TestParamInfo<VerdictCase> &info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

// A maximization whose column of [0, 6.2e-11] under entries of -8.4e5 and
// -2.5e4 is held at one end by the simplex: its root relaxation ended
// optimal with unscaled infeasibilities, and the search without presolve
// ended infeasible.  Its exact optimum 8.2445506574566 lies below points
// that meet every row to the feasibility tolerance of its terms, so the
// search ends integer optimal at such a point, at or above that optimum.
TEST(MipVerdictNearFixed, HeldColumnsRelaxationIsNotCalledInfeasible) {
  constexpr double kExactOptimum = 8.2445506574566;
  for (int presolve : {0, 1}) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE("presolve " + std::to_string(presolve) + " threads " +
                   std::to_string(threads));
      EnvFixture fx;
      ASSERT_EQ(set_search(fx.env, presolve, threads), 0);
      ZLVlp lp = read_model(fx.env, "mip_nearfixed_held_relaxation.lp");
      ASSERT_NE(lp, nullptr);
      EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
      const int stat = ZLVgetstat(fx.env, lp);
      EXPECT_TRUE(stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
                  stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)
          << "status " << stat;
      double z = 0.0;
      EXPECT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
      EXPECT_GE(z, kExactOptimum - kObjectiveTolerance * (1.0 + kExactOptimum));
      expect_point_meets_rows(fx.env, lp);
      ZLVfreeprob(fx.env, &lp);
    }
  }
}

// Propagation on a row of tiny and huge terms derived a lower bound of 1e31
// for a continuous column, which the node LP read as an infinite lower
// bound; its dual simplex then passed between its phases for ever.  The
// model is infeasible; the search must say so within its time limit.
TEST(MipVerdictInfeasible, PropagatedBoundsPastTheLimitsAreDropped) {
  for (int presolve : {0, 1}) {
    SCOPED_TRACE("presolve " + std::to_string(presolve));
    EnvFixture fx;
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, 1), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_NODE_LIMIT, 20000), 0);
    ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
    ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
    int status = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &status, "propagated");
    ASSERT_NE(lp, nullptr);
    const std::string file = std::string(ZOLVA_TEST_DATA) + "/mip_propagated_bound_past_limit.sav";
    ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0);
    const int r = ZLVmipopt(fx.env, lp);
    EXPECT_TRUE((r == 0 && ZLVgetstat(fx.env, lp) == ZLV_STAT_INTEGER_INFEASIBLE) ||
                r == ZLV_ERR_PRESOLVE_INF_OR_UNBD || r == ZLV_ERR_PRESOLVE_INFEASIBLE)
        << "return " << r << " status " << ZLVgetstat(fx.env, lp);
    ZLVfreeprob(fx.env, &lp);
  }
}

// Infeasible in exact arithmetic (11327: no integer point has a continuous
// part that meets the rows): the search took a point whose integer
// columns, put at their integers, left the equality row 2 missed by 1.02e-6
// of its terms, within ten times the feasibility tolerance, and ended
// optimal.  The search must say infeasible, or end at a point that meets
// every row and bound to the feasibility tolerance (with a column of range
// 4.2e-10 a tolerance past its bound, one does).
TEST(MipVerdictInfeasible, NoIncumbentThatMissesARow) {
  for (int presolve : {0, 1}) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE("presolve " + std::to_string(presolve) + " threads " +
                   std::to_string(threads));
      EnvFixture fx;
      ASSERT_EQ(set_search(fx.env, presolve, threads), 0);
      ZLVlp lp = read_model(fx.env, "mip_wide_infeasible_incumbent_11327.lp");
      ASSERT_NE(lp, nullptr);
      const int r = ZLVmipopt(fx.env, lp);
      const int stat = ZLVgetstat(fx.env, lp);
      const bool infeasible = (r == 0 && stat == ZLV_STAT_INTEGER_INFEASIBLE) ||
                              r == ZLV_ERR_PRESOLVE_INF_OR_UNBD || r == ZLV_ERR_PRESOLVE_INFEASIBLE;
      if (!infeasible) {
        ASSERT_EQ(r, 0);
        EXPECT_TRUE(stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
                    stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)
            << "status " << stat;
        expect_point_meets_rows(fx.env, lp);
      }
      ZLVfreeprob(fx.env, &lp);
    }
  }
}

// Wide models without an optimum keep their verdict through the second
// look: presolve's own error with presolve on; without it, 103 for the
// infeasible one and the root LP's failure for the unbounded one, whose
// ray the unscaled LPs of the second look miss (they called it optimal).
TEST(MipVerdictInfeasible, KeepsTheVerdictOfAWideModelWithoutOptimum) {
  const struct {
    const char *file;
    int plain_result;  // the call's result without presolve
    int plain_status;
  } cases[] = {
      {"mip_infeasible_wide.lp", 0, ZLV_STAT_INTEGER_INFEASIBLE},
      {"mip_unbounded_wide_empty_column.lp", ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM,
       ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION},
  };
  for (const auto &c : cases) {
    for (int presolve : {0, 1}) {
      SCOPED_TRACE(std::string(c.file) + " presolve " + std::to_string(presolve));
      EnvFixture fx;
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
      int status = 0;
      ZLVlp lp = ZLVcreateprob(fx.env, &status, "no_optimum");
      ASSERT_NE(lp, nullptr);
      const std::string file = std::string(ZOLVA_TEST_DATA) + "/" + c.file;
      ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0);
      const int r = ZLVmipopt(fx.env, lp);
      if (presolve) {
        EXPECT_EQ(r, ZLV_ERR_PRESOLVE_INF_OR_UNBD);
        EXPECT_EQ(ZLVgetstat(fx.env, lp), 0);
      } else {
        EXPECT_EQ(r, c.plain_result);
        EXPECT_EQ(ZLVgetstat(fx.env, lp), c.plain_status);
      }
      ZLVfreeprob(fx.env, &lp);
    }
  }
}

// Infeasible wide models whose root LP the simplex called unbounded: in
// 18282 and 16720 the LP is unbounded indeed (a free column with a cost in
// no row) but no integer point meets the rows; in 42620 the dual simplex's
// "unbounded" (its dual infeasible) stood for an LP without a point, which
// the primal simplex, from the dual's basis, called unbounded at a point
// missing a row by 1.5e4.  Each ended with the root LP's failure, as if
// unbounded; each must end infeasible (presolve's own proof with presolve
// on).
TEST(MipVerdictInfeasible, UnboundedRootLpWithoutIntegerPoint) {
  for (const char *name :
       {"mip_unbounded_lp_no_point_18282.lp", "mip_unbounded_lp_no_point_16720.lp",
        "mip_dual_unbounded_lp_infeasible_42620.lp"}) {
    for (int presolve : {0, 1}) {
      SCOPED_TRACE(std::string(name) + " presolve " + std::to_string(presolve));
      EnvFixture fx;
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
      ZLVlp lp = read_model(fx.env, name);
      ASSERT_NE(lp, nullptr);
      const int r = ZLVmipopt(fx.env, lp);
      EXPECT_TRUE((r == 0 && ZLVgetstat(fx.env, lp) == ZLV_STAT_INTEGER_INFEASIBLE) ||
                  r == ZLV_ERR_PRESOLVE_INF_OR_UNBD || r == ZLV_ERR_PRESOLVE_INFEASIBLE)
          << "return " << r << " status " << ZLVgetstat(fx.env, lp);
      ZLVfreeprob(fx.env, &lp);
    }
  }
}

// Unbounded models whose root LP, unbounded, took rows along its direction
// (a lazy row in 11237, a user cut doubling a model row in 39645): solved
// again from the last basis, and an unbounded verdict of the dual simplex
// settled by the primal one, the LP stopped at a vertex whose reduced cost
// along the direction that stays unbounded (3.6e-10 per unit of a slack)
// was under the tolerance, and the search ended optimal.  With the rows as
// model rows the root's own solve says unbounded; so must the search.
TEST(MipVerdictUnbounded, RowsAddedAlongTheRootDirectionKeepTheVerdict) {
  for (const char *name :
       {"mip_wide_lazy_unbounded_11237.lp", "mip_wide_lazy_unbounded_39645.lp"}) {
    for (int presolve : {0, 1}) {
      SCOPED_TRACE(std::string(name) + " presolve " + std::to_string(presolve));
      EnvFixture fx;
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_REDUCE, 1), 0);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, 1), 0);
      ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
      ZLVlp lp = read_model(fx.env, name);
      ASSERT_NE(lp, nullptr);
      const int r = ZLVmipopt(fx.env, lp);
      EXPECT_TRUE(r == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM || r == ZLV_ERR_PRESOLVE_UNBOUNDED ||
                  r == ZLV_ERR_PRESOLVE_INF_OR_UNBD)
          << "return " << r << " status " << ZLVgetstat(fx.env, lp);
      ZLVfreeprob(fx.env, &lp);
    }
  }
}

// An unbounded model (x3 free, with a cost, in an equation with the free
// x4) whose presolve substitutes x3 away: x4 is left in no row with a cost
// of 3.5e-7, under the optimality tolerance, and was fixed at 0 as if its
// cost were 0; the search ended optimal at 225.5.  The cost is far beyond
// its rounding error, so presolve must prove the model unbounded.
TEST(MipVerdictUnbounded, FreeColumnLeftWithASmallCostByPresolve) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
  ZLVlp lp = read_model(fx.env, "mip_free_column_small_cost_6549.lp");
  ASSERT_NE(lp, nullptr);
  const int r = ZLVmipopt(fx.env, lp);
  EXPECT_TRUE(r == ZLV_ERR_PRESOLVE_UNBOUNDED || r == ZLV_ERR_PRESOLVE_INF_OR_UNBD)
      << "return " << r << " status " << ZLVgetstat(fx.env, lp);
  ZLVfreeprob(fx.env, &lp);
}

// The same model with primal reductions only (dual reductions off, as lazy
// rows ask), and 43871 (a free column in one equation beside a column with
// a cost of 9.8e-4): no presolve step proves them unbounded, and the root
// LP's free column keeps a cost of 3.5e-7 once scaled, past a tenth of the
// tolerance but within it.  The dual simplex handed the basis to the
// primal one, which proved the LP unbounded; priced again at its own
// tolerance, the dual called the basis optimal and the search ended there
// (225.5, -17.95).  The root must end unbounded, presolve on and off.
TEST(MipVerdictUnbounded, RootLpUnboundedWithinTheToleranceKeepsTheVerdict) {
  for (const char *name :
       {"mip_free_column_small_cost_6549.lp", "mip_small_cost_free_ray_43871.lp"}) {
    for (int presolve : {0, 1}) {
      SCOPED_TRACE(std::string(name) + " presolve " + std::to_string(presolve));
      EnvFixture fx;
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_REDUCE, 1), 0);
      ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
      ZLVlp lp = read_model(fx.env, name);
      ASSERT_NE(lp, nullptr);
      EXPECT_EQ(ZLVmipopt(fx.env, lp), ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM);
      EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION);
      ZLVfreeprob(fx.env, &lp);
    }
  }
}

}  // namespace
