// The barrier's verdict on small models it once got wrong: QPs whose rows
// contradict each other (reported optimal with violated rows), an LP with
// coefficients from 1e-3 to 1e3 that is feasible (reported primal
// infeasible in its SAV form), an unbounded LP whose objective passed the
// objective range (reported feasible, not optimal), random LPs with wide
// coefficient ranges on which the barrier claimed an infeasibility, an
// unboundedness or a feasibility that the model lacks, models whose optimal
// face is unbounded (left "not optimal", or optimal at a far point), and a
// failure of the barrier's memory limit (returned without a message).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct VerdictTest : ProblemFixture {
  void read(const char *name) {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, name);
    ASSERT_NE(lp, nullptr);
    const std::string file = std::string(ZOLVA_TEST_DATA) + "/" + name;
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0) << file;
  }
  int presolved_run(int presolve) {
    EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
    return ZLVbaropt(env(), lp);
  }
  // The objective of a run that must end optimal.
  double optimal_value(int presolve) {
    EXPECT_EQ(presolved_run(presolve), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double value = 0.0;
    EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
    return value;
  }
  // The largest violation of a row by the solution.
  double row_violation() {
    const int m = ZLVgetnumrows(env(), lp);
    std::vector<double> slack(m), rhs(m), range(m);
    std::vector<char> sense(m);
    EXPECT_EQ(ZLVgetslack(env(), lp, slack.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetsense(env(), lp, sense.data(), 0, m - 1), 0);
    double worst = 0.0;
    for (int i = 0; i < m; ++i) {
      if (sense[i] == 'E') worst = std::max(worst, std::fabs(slack[i]));
      if (sense[i] == 'L' || sense[i] == 'G') worst = std::max(worst, -slack[i]);
    }
    return worst;
  }
  // The problem's matrix by columns (n of them), beg with n + 1 entries.
  struct Columns {
    std::vector<int> beg, ind;
    std::vector<double> val;
  };
  Columns columns(int n) {
    const int space = ZLVgetnumnz(env(), lp);
    int nzcnt = 0, surplus = 0;
    Columns a{std::vector<int>(n + 1), std::vector<int>(space), std::vector<double>(space)};
    EXPECT_EQ(ZLVgetcols(env(), lp, &nzcnt, a.beg.data(), a.ind.data(), a.val.data(), space,
                         &surplus, 0, n - 1),
              0);
    a.beg[n] = nzcnt;
    return a;
  }
  // The largest violation of a row (a ranged one within its range) or of a
  // column bound by the solution's x, with the rows' activities summed here
  // from x and the problem's own matrix; a row's over 1 + the sum of its
  // terms |a_ij x_j|, a bound's over 1 + |bound|, as the final check
  // measures them.
  double point_violation() {
    const int m = ZLVgetnumrows(env(), lp), n = ZLVgetnumcols(env(), lp);
    std::vector<double> x(n), lb(n), ub(n), ax(m, 0.0), size(m, 1.0), rhs(m), range(m);
    std::vector<char> sense(m);
    EXPECT_EQ(ZLVgetx(env(), lp, x.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetlb(env(), lp, lb.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetub(env(), lp, ub.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetrhs(env(), lp, rhs.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetsense(env(), lp, sense.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetrngval(env(), lp, range.data(), 0, m - 1), 0);
    const Columns a = columns(n);
    double worst = 0.0;
    for (int j = 0; j < n; ++j) {
      worst = std::max({worst, (lb[j] - x[j]) / (1.0 + std::fabs(lb[j])),
                        (x[j] - ub[j]) / (1.0 + std::fabs(ub[j]))});
      for (int p = a.beg[j]; p < a.beg[j + 1]; ++p) {
        ax[a.ind[p]] += a.val[p] * x[j];
        size[a.ind[p]] += std::fabs(a.val[p] * x[j]);
      }
    }
    for (int i = 0; i < m; ++i) {
      double lo = sense[i] == 'L' ? -ZLV_INFBOUND : rhs[i];
      double hi = sense[i] == 'G' ? ZLV_INFBOUND : rhs[i];
      if (sense[i] == 'R') {
        lo = std::min(rhs[i], rhs[i] + range[i]);
        hi = std::max(rhs[i], rhs[i] + range[i]);
      }
      worst = std::max({worst, (lo - ax[i]) / size[i], (ax[i] - hi) / size[i]});
    }
    return worst;
  }
  // The largest miss of a reduced cost of the solution against
  // c_j + (Q x)_j - a_jᵀpi, over 1 + |c_j|.
  double reduced_cost_miss() {
    const int m = ZLVgetnumrows(env(), lp), n = ZLVgetnumcols(env(), lp);
    std::vector<double> x(n), dj(n), c(n), pi(m);
    EXPECT_EQ(ZLVgetx(env(), lp, x.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetdj(env(), lp, dj.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetobj(env(), lp, c.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetpi(env(), lp, pi.data(), 0, m - 1), 0);
    const Columns a = columns(n);
    double worst = 0.0;
    for (int j = 0; j < n; ++j) {
      double r = c[j];
      for (int i = 0; i < n && ZLVgetnumquad(env(), lp) > 0; ++i) {
        double q = 0.0;
        EXPECT_EQ(ZLVgetqpcoef(env(), lp, i, j, &q), 0);
        r += q * x[i];
      }
      for (int p = a.beg[j]; p < a.beg[j + 1]; ++p) r -= a.val[p] * pi[a.ind[p]];
      worst = std::max(worst, std::fabs(dj[j] - r) / (1.0 + std::fabs(c[j])));
    }
    return worst;
  }
};

// min 1/2 |x|² with x free over two equality rows that contradict each
// other: x1 = 1 and x1 = 2, or the parallel x1 + x2 = 1 and 2 x1 + 2 x2 = 3
// (which the reductions made without presolve must leave to the barrier).
// No pairs and no bounds, so each iteration is a full Newton step, which
// cannot meet both.
TEST_F(VerdictTest, QpWithContradictingEqualitiesIsPrimalInfeasible) {
  const struct {
    const char *name;
    int cols;
    double rhs2;
    std::vector<int> cnt, ind;
    std::vector<double> val;
  } cases[] = {
      {"singleton rows", 1, 2.0, {2}, {0, 1}, {1.0, 1.0}},
      {"parallel rows", 2, 3.0, {2, 2}, {0, 1, 0, 1}, {1.0, 2.0, 1.0, 2.0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int st = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &st, "contradicting");
    ASSERT_NE(lp, nullptr);
    const std::vector<double> obj(c.cols, 0.0), lb(c.cols, -ZLV_INFBOUND), ub(c.cols, ZLV_INFBOUND),
        q(c.cols, 1.0);
    std::vector<int> beg(c.cols);
    for (int j = 1; j < c.cols; ++j) beg[j] = beg[j - 1] + c.cnt[j - 1];
    double rhs[] = {1.0, c.rhs2};
    char sense[] = {'E', 'E'};
    ASSERT_EQ(ZLVcopylp(env(), lp, c.cols, 2, 1, obj.data(), rhs, sense, beg.data(), c.cnt.data(),
                        c.ind.data(), c.val.data(), lb.data(), ub.data(), nullptr),
              0);
    ASSERT_EQ(ZLVcopyqpsep(env(), lp, q.data()), 0);
    EXPECT_EQ(presolved_run(0), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_PRIMAL_INFEASIBLE);
    // Presolve proves it on its own.
    EXPECT_EQ(presolved_run(1), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  }
}

// Three columns and twelve rows, two 'E' rows of which ask 0.658 x1 = 1003
// and 1.555 x1 = 7.5: the rows' infeasibility stays at 1e3 while gap and
// complementarity close.
TEST_F(VerdictTest, QpWhoseRowsStayViolatedIsNeverOptimal) {
  read("qp_infeasible_optimal.mps");
  EXPECT_EQ(presolved_run(0), 0);
  const int stat = ZLVgetstat(env(), lp);
  EXPECT_TRUE(stat == ZLV_STAT_PRIMAL_INFEASIBLE || stat == ZLV_STAT_PRIMAL_DUAL_INFEASIBLE)
      << "status " << stat << ", a row violated by " << row_violation();
  EXPECT_EQ(presolved_run(1), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
}

// The same LP as a SAV file and as MPS (whose reader rounds one cost in
// its last bit): both reach the optimum, which the dual simplex confirms.
// Two of its columns are free, one of them with coefficients far below its
// rows' others.
TEST_F(VerdictTest, WideRangeLpReachesItsOptimumInBothForms) {
  for (const char *name : {"lp_wide_feasible.sav", "lp_wide_feasible.mps"}) {
    SCOPED_TRACE(name);
    ZLVfreeprob(env(), &lp);
    read(name);
    for (int threads : {1, 4}) {
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
      EXPECT_EQ(presolved_run(0), 0);
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
      double value = 0.0;
      EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
      EXPECT_NEAR(value, -139159.991, 1e-6 * 139159.991);
    }
  }
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  double value = 0.0;
  EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
  EXPECT_NEAR(value, -139159.991, 1e-6 * 139159.991);
}

// An LP that presolve takes apart whole: two of its rows are parallel up to
// rounding, and the residue of their cancellation, kept as an entry,
// served as the pivot that gave its column 1e16.  The run said optimal at
// 740348.58 with rows violated by 5e7; the optimum is 741061.998129.
TEST_F(VerdictTest, PresolvedLpIsOptimalAtAPointMeetingItsRows) {
  read("lp_barrier_presolve_far_point_1005.mps");
  EXPECT_NEAR(optimal_value(1), 741061.998129, 1e-9 * 741061.998129);
  EXPECT_LT(point_violation(), 1e-6);
}

// Entry-wise wide LPs on which the standard variant stalls: the normal
// matrix's pivots lose every digit, the directions miss the rows, and the
// run ended with numerical errors.  The homogeneous variant decides them,
// and runs when the standard one has not; the parameter keeps its value.
TEST_F(VerdictTest, WideLpsTheStandardVariantLeavesOpenAreDecided) {
  const struct {
    const char *file;
    int presolve;
    double objval;
  } models[] = {
      {"lp_wide_homogeneous_4.sav", 1, 38517001.5566},
      {"lp_wide_homogeneous_41.sav", 1, -624981.57362},
      {"lp_wide_bound_rounding_6.sav", 0, -1144377.42284},
  };
  for (const auto &m : models) {
    SCOPED_TRACE(m.file);
    ZLVfreeprob(env(), &lp);
    read(m.file);
    EXPECT_EQ(presolved_run(m.presolve), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double value = 0.0;
    EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
    EXPECT_NEAR(value, m.objval, 1e-6 * std::fabs(m.objval));
    EXPECT_LT(point_violation(), 1e-6);
    int algorithm = -1;
    EXPECT_EQ(ZLVgetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, &algorithm), 0);
    EXPECT_EQ(algorithm, 0);
  }
}

// A wide LP whose reduced problem the homogeneous variant solved, where
// postsolve gave a removed column -0.62 against its bounds [4.3, 5.2]: the
// violation passed beside the largest row side, 2.9e6, and the run said
// optimal.  Whatever the status now, a point called feasible keeps every
// column within its bounds, in the bounds' own units.
TEST_F(VerdictTest, PointMappedBackOffAColumnsBoundsIsNotCalledFeasible) {
  for (const int algorithm : {0, 1}) {
    SCOPED_TRACE("algorithm " + std::to_string(algorithm));
    ZLVfreeprob(env(), &lp);
    read("lp_wide_postsolve_bound_45.sav");
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, algorithm), 0);
    EXPECT_EQ(presolved_run(1), 0);
    const int stat = ZLVgetstat(env(), lp);
    if (stat != ZLV_STAT_OPTIMAL && stat != ZLV_STAT_NONOPTIMAL_FEASIBLE &&
        stat != ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE) {
      continue;
    }
    const int n = ZLVgetnumcols(env(), lp);
    std::vector<double> x(n), lb(n), ub(n);
    ASSERT_EQ(ZLVgetx(env(), lp, x.data(), 0, n - 1), 0);
    ASSERT_EQ(ZLVgetlb(env(), lp, lb.data(), 0, n - 1), 0);
    ASSERT_EQ(ZLVgetub(env(), lp, ub.data(), 0, n - 1), 0);
    for (int j = 0; j < n; ++j) {
      const double size = 1.0 + std::max(std::fabs(lb[j]), std::fabs(ub[j]));
      EXPECT_GE(x[j], lb[j] - 1e-6 * size) << "column " << j;
      EXPECT_LE(x[j], ub[j] + 1e-6 * size) << "column " << j;
    }
  }
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, 0), 0);
}

// A QP whose primal infeasibility hovers near its tolerance once gap and
// complementarity have closed: the residuals claimed primal infeasibility,
// which no Farkas ray bore out, and the run ended at once, "not optimal,
// primal infeasible" on four threads and optimal on one, as the rounding of
// the factor fell.  The claim now sends the run on, to its optimum on
// every thread count.
TEST_F(VerdictTest, QpVerdictIsTheSameOnEveryThreadCount) {
  read("qp_threads_differ_18.mps.gz");
  std::vector<double> values;
  for (int presolve : {0, 1}) {
    for (int threads : {1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << "presolve " << presolve << ", " << threads << " threads");
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
      EXPECT_EQ(presolved_run(presolve), 0);
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
      double value = 0.0;
      EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
      values.push_back(value);
    }
  }
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  EXPECT_LT(*high - *low, 1e-8 * std::fabs(*high));
}

// Models without an optimum from the random known-optimum check (rows and
// columns scaled by up to 1e4, or entries spread from 1e-6 to 1e6) that
// ended undecided: an infeasible QP stalled with its rows violated and no
// Farkas ray among its iterates (ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE), an infeasible
// LP's refinement failed at its third iterate (ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED), candidate
// rays failed the test on entries that rounding left of the wrong sign, or
// their repair stopped short on columns of very different sizes (the
// unbounded LP, ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE with presolve).  Each now ends
// with its verdict, on its own certificate or on that of its rows and
// bounds alone (presolve may prove it first, and the duals of the
// infeasible LP pass the objective range before).  A QP whose rows can just
// be met (a rational solve finds a point) gets no verdict of infeasibility.
// Two infeasible QPs of exact data with rows of room up to 2^30 are left
// feasible by presolve: the point mapped back misses their rows, and the
// run again without presolve once ended with ZLV_ERR_NOT_FOR_QP, its Q not
// in the separable form the barrier takes.
TEST_F(VerdictTest, ModelsWithoutAnOptimumEndWithTheirVerdict) {
  enum Truth { kInfeasible, kUnbounded, kThinFeasible };
  struct Case {
    const char *file;
    Truth truth;
  } cases[] = {{"lp_infeasible_wide_1677.sav", kInfeasible},
               {"qp_infeasible_scaled_2.sav", kInfeasible},
               {"qp_infeasible_wide_406.sav", kInfeasible},
               {"qp_infeasible_wide_421.sav", kInfeasible},
               {"qp_infeasible_huge_room_23.sav", kInfeasible},
               {"qp_infeasible_huge_room_57.sav", kInfeasible},
               {"lp_unbounded_wide_1782.sav", kUnbounded},
               {"qp_thin_feasible_wide_95.sav", kThinFeasible}};
  for (const Case &c : cases) {
    ZLVfreeprob(env(), &lp);
    read(c.file);
    for (int presolve : {0, 1}) {
      SCOPED_TRACE(std::string(c.file) + ", presolve " + std::to_string(presolve));
      const int rc = presolved_run(presolve);
      const int stat = rc == 0 ? ZLVgetstat(env(), lp) : 0;
      const bool presolved = rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD;
      switch (c.truth) {
        case kInfeasible:
          EXPECT_TRUE(stat == ZLV_STAT_PRIMAL_INFEASIBLE ||
                      stat == ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED || presolved)
              << "rc " << rc << ", status " << stat;
          break;
        case kUnbounded:
          EXPECT_TRUE(stat == ZLV_STAT_DUAL_INFEASIBLE ||
                      stat == ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED || presolved)
              << "rc " << rc << ", status " << stat;
          break;
        case kThinFeasible:
          EXPECT_EQ(rc, 0);
          EXPECT_NE(stat, ZLV_STAT_PRIMAL_INFEASIBLE);
          break;
      }
    }
  }
}

// An exact LP with rows of room 2^20..2^30 and upper bounds near 1e9 whose
// optimal face is unbounded: the standard variant's optimum of the reduced
// problem, its iterates run out to 5e11, missed a row of small terms once
// mapped back (its residual of 3 was nothing beside the whole point), the
// run without presolve that followed stalled, and the run ended "not
// optimal" (39).  The reduced problem solved again by the homogeneous
// variant reaches the optimum of 2219.
TEST_F(VerdictTest, OptimumLostOnTheWayBackIsSoughtAgainByTheHomogeneousVariant) {
  read("lp_barrier_row_broken_7034.sav");
  EXPECT_NEAR(optimal_value(0), 2219.0, 1e-6 * 2220.0);
}

// Exact LPs with rows of room 2^20..2^30 and upper bounds near 1e9 (their
// optima known).  Drift 300: the iterates ran off to x = 1.7e17 along a
// column of near-zero reduced cost; every row held within 1e-11 of its
// terms and both objectives agreed, yet a row missed by 672 with a dual of
// 4 put them 2689 below the optimum, and the run ended optimal there.  An
// optimal verdict now also needs the objective that the residuals can move
// to stay within tolerance.  Far ray 474 has a point; its run without
// presolve ended primal infeasible on a Farkas ray whose margin (2.4e-5
// times the rows' largest entries) was rounding beside rows of right-hand
// sides up to 2.8e5.  The far-face QP drifted along an unbounded
// optimal face to x = 4.5e10, where its objective's terms summed to 6e19:
// the point met its rows and ended optimal at 153.58, the optimum being
// 154; an optimum now also needs an objective that the rounding of its
// terms leaves accurate.  None may end optimal off the optimum nor
// infeasible.
TEST_F(VerdictTest, HugeRoomModelsEndNeitherOffTheOptimumNorInfeasible) {
  struct Case {
    const char *file;
    double optimum;
    std::vector<int> presolves;
  } cases[] = {{"lp_huge_room_drift_300.sav", 71745057.1108, {0, 1}},
               {"lp_huge_room_far_ray_474.sav", -18010348.5134, {0}},
               {"qp_huge_room_far_face_1044.sav", 154.0, {0, 1}}};
  for (const Case &c : cases) {
    ZLVfreeprob(env(), &lp);
    read(c.file);
    for (int presolve : c.presolves) {
      SCOPED_TRACE(std::string(c.file) + ", presolve " + std::to_string(presolve));
      ASSERT_EQ(presolved_run(presolve), 0);
      const int stat = ZLVgetstat(env(), lp);
      EXPECT_NE(stat, ZLV_STAT_PRIMAL_INFEASIBLE);
      if (stat != ZLV_STAT_OPTIMAL) continue;
      double value = 0.0;
      ASSERT_EQ(ZLVgetobjval(env(), lp, &value), 0);
      EXPECT_NEAR(value, c.optimum, 1e-6 * (1.0 + std::fabs(c.optimum)));
    }
  }
}

// Models whose optimal face is unbounded (columns with rows of room 2^20 to
// 2^30, bounds near 1e9): the dual has no interior point, the central path
// no limit, and the iterates ran out along the face (to 6.6e17 on the
// objective-shift LP, 1e11 on the far-point LP, 4.5e10 on the QP) while the
// duals converged; the rows were lost beside the size of the point and the
// runs ended "not optimal" (39), or, the QP, optimal at 153.58 (then status
// 11: its objective lost in the rounding of its terms).  Solved once more
// with a small term delta/2 |x|^2, each reaches its optimum of least norm
// (entries up to 5 on the last two): optimal, on its rows, at the optimum,
// and with the reduced costs of the model's own objective (the term's
// delta x_j taken out).  Without presolve the objective-shift LP keeps a
// column fixed at 2.7e8 (an offset of -9.7e9) and a row whose right-hand
// side is -2^30: its optimum of least norm has entries of 1.3e8, whose
// misses delta x_j passed the tolerance, and the run with delta cut to fit
// lost two rows and stalled (39).  The run centred at the first run's
// point, delta/2 |x - x_1|^2, ends there.
TEST_F(VerdictTest, UnboundedOptimalFaceEndsAtTheOptimumOfLeastNorm) {
  const struct {
    const char *file;
    int presolve;
    double optimum;
  } cases[] = {{"lp_barrier_objective_shift_7010.sav", 1, -1481.0},
               {"lp_barrier_objective_shift_7010.sav", 0, -1481.0},
               {"lp_crossover_far_vertex.sav", 0, -43.0},
               {"qp_huge_room_far_face_1044.sav", 0, 154.0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    ZLVfreeprob(env(), &lp);
    read(c.file);
    EXPECT_NEAR(optimal_value(c.presolve), c.optimum, 1e-6 * (1.0 + std::fabs(c.optimum)));
    EXPECT_LE(point_violation(), 1e-6);
    EXPECT_LE(reduced_cost_miss(), 1e-9);
  }
}

// A wide exact LP (max, entries from 9.2e-5 to 7.9e5) whose presolve, on or
// off, fixes column 8 (cost 262147, entry 262144 in row 0) at its upper
// bound -5: the reduced problem's duals met its own columns, but a dual of
// 3.9e-11 on a slack row with an entry of 262144, beside an entry of 9.2e-5
// in the tight row 0 of a free column, put row 0's dual at 1.107 where it
// is 1, and the column fixed at its upper bound got a reduced cost of
// -28031 that points at its lower bound, 5 away.  The run ended optimal.
// Duals mapped back must now back the optimum; here the run without
// presolve's reductions does.
TEST_F(VerdictTest, DualsMappedBackThroughPresolveBackTheOptimum) {
  read("lp_wide_exact_postsolve_duals_425.sav");
  for (const int presolve : {0, 1}) {
    SCOPED_TRACE("presolve " + std::to_string(presolve));
    EXPECT_NEAR(optimal_value(presolve), 1048540.82761, 1e-6 * 1048541.0);
    double pi = 0.0, dj = 0.0;
    ASSERT_EQ(ZLVgetpi(env(), lp, &pi, 0, 0), 0);
    ASSERT_EQ(ZLVgetdj(env(), lp, &dj, 8, 8), 0);
    EXPECT_NEAR(pi, 1.0, 1e-4);
    EXPECT_GE(dj, 0.0);
  }
}

// An LP whose presolve moved nearly all of its objective into the offset
// (the reduced objective -232089, the offset 232090, the optimum 1.094):
// the gap was measured against 1e-2 of the reduced objective, and the run
// ended optimal 4e-6 off.  The gap is now measured against what the
// objective reports, down to the rounding of its terms.
TEST_F(VerdictTest, ObjectiveMovedIntoTheOffsetIsReachedToItsTolerance) {
  read("wide_lp_1_6179.sav");
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  double optimum = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &optimum), 0);
  EXPECT_EQ(presolved_run(1), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double value = 0.0;
  EXPECT_EQ(ZLVgetobjval(env(), lp, &value), 0);
  EXPECT_NEAR(value, optimum, 1e-7 * (1.0 + std::fabs(optimum)));
}

// The objective range is a limit: an objective beyond it ends the run with
// ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED or ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED and the two lines
// that say the verdict depends on the limit, at the first point that
// passes it, on bounded LPs too, which have no ray to certify it.  With a
// range of 1 the start of max 3 x1 + 5 x2, x1 <= 4, 2 x2 <= 12, 3 x1 + 2 x2
// <= 18 (optimum 36) passes it at once, and the first iterate of min x1 +
// 2 x2, x1 + x2 >= 10, x1 + 3 x2 >= 15, x1 - x2 <= 5 (optimum 12.5) has a
// dual objective near 10; both runs ended
// ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE.
TEST_F(VerdictTest, ObjectiveRangeIsALimitNotAVerdict) {
  const char *primal_lines =
      " Barrier limit on primal objective reached.\n"
      " Unbounded barrier solution (dependent on objective limit).\n";
  const char *dual_lines =
      " Barrier limit on dual objective reached.\n"
      " Infeasible barrier solution (dependent on objective limit).\n";
  struct Case {
    const char *what;
    int sense;
    std::vector<double> obj, rhs;
    const char *senses;
    std::vector<double> val;  // column by column, every row
    double range;
    int stat, iterations;
    const char *lines;
  } cases[] = {
      {"maximization", -1, {3, 5}, {4, 12, 18}, "LLL", {1, 0, 3, 0, 2, 2}, 1.0,
       ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED, 0, primal_lines},
      {"minimization", 1, {-3, -5}, {4, 12, 18}, "LLL", {1, 0, 3, 0, 2, 2}, 1.0,
       ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED, 0, primal_lines},
      {"dual objective", 1, {1, 2}, {10, 15, 5}, "GGL", {1, 1, 1, 1, 3, -1}, 1.0,
       ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED, 1, dual_lines},
      {"range not reached", -1, {3, 5}, {4, 12, 18}, "LLL", {1, 0, 3, 0, 2, 2}, 1e20,
       ZLV_STAT_OPTIMAL, -1, ""},
  };
  MessageCollector results;
  results.listen(env(), MessageCollector::kResults);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int st = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &st, "range");
    ASSERT_NE(lp, nullptr);
    const double lb[] = {0, 0}, ub[] = {ZLV_INFBOUND, ZLV_INFBOUND};
    const int beg[] = {0, 3}, cnt[] = {3, 3}, ind[] = {0, 1, 2, 0, 1, 2};
    ASSERT_EQ(ZLVcopylp(env(), lp, 2, 3, c.sense, c.obj.data(), c.rhs.data(), c.senses, beg, cnt,
                        ind, c.val.data(), lb, ub, nullptr),
              0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_BAR_OBJ_RANGE, c.range), 0);
    EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
    results.text.clear();
    EXPECT_EQ(ZLVbaropt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), c.stat);
    EXPECT_NE(results.text.find(c.lines), std::string::npos) << results.text;
    if (c.iterations >= 0) {
      EXPECT_EQ(ZLVgetbaritcnt(env(), lp), c.iterations);
    }
  }
}

// An unbounded LP whose primal objective passes -1e20 before the run
// stops: its point looks feasible by the relative measures, but the
// verdict is the objective beyond the range.
TEST_F(VerdictTest, UnboundedLpEndsBeyondTheObjectiveRange) {
  read("lp_unbounded_stalls.mps");
  EXPECT_EQ(presolved_run(0), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED);
}

// Random LPs with coefficients from 1e-3 to 1e3 whose factor keeps few
// digits, or whose optimum lies near 1e15: runs that can establish nothing
// must end with a status that says so, never with an infeasibility,
// unboundedness or feasibility the model does not have.  The dual simplex
// gives each model's true verdict.
TEST_F(VerdictTest, WideRangeLpsClaimNoVerdictTheyLack) {
  enum Truth { kOptimum, kInfeasible, kUnbounded };
  struct Case {
    const char *file;
    Truth truth;
  };
  const Case cases[] = {{"wide_lp_1_482.sav", kOptimum},
                        {"wide_lp_20261214_1166.sav", kOptimum},
                        {"wide_lp_1_1364.sav", kInfeasible},
                        {"wide_lp_1_1781.sav", kUnbounded},
                        {"wide_lp_1_2874.sav", kUnbounded}};
  for (const Case &c : cases) {
    ZLVfreeprob(env(), &lp);
    read(c.file);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
    ASSERT_EQ(ZLVdualopt(env(), lp), 0);
    const int truth = ZLVgetstat(env(), lp);
    double optimum = 0.0;
    if (c.truth == kOptimum) {
      ASSERT_EQ(truth, ZLV_STAT_OPTIMAL) << c.file;
      ASSERT_EQ(ZLVgetobjval(env(), lp, &optimum), 0);
    } else {
      // The dual simplex's statuses name its dual: unbounded when the model
      // is infeasible, infeasible when it is unbounded.
      ASSERT_EQ(truth, c.truth == kInfeasible ? ZLV_STAT_UNBOUNDED : ZLV_STAT_INFEASIBLE) << c.file;
    }
    for (int presolve : {0, 1}) {
      for (int threads : {1, 4}) {
        SCOPED_TRACE(std::string(c.file) + ", presolve " + std::to_string(presolve) + ", " +
                     std::to_string(threads) + " threads");
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
        const int rc = presolved_run(presolve);
        if (rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD) {
          EXPECT_NE(c.truth, kOptimum);
          continue;
        }
        ASSERT_EQ(rc, 0);
        const int stat = ZLVgetstat(env(), lp);
        // What each truth rules out: an optimum rules out every verdict of
        // infeasibility or unboundedness, an infeasible model any claim of
        // a feasible point or optimum, an unbounded one any optimum and
        // any claim of primal infeasibility.
        const std::vector<int> verdicts = {
            ZLV_STAT_PRIMAL_INFEASIBLE, ZLV_STAT_DUAL_INFEASIBLE, ZLV_STAT_PRIMAL_DUAL_INFEASIBLE,
            ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED, ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED};
        const std::vector<int> claims_feasible = {ZLV_STAT_OPTIMAL, ZLV_STAT_OPTIMAL_FACE_UNBOUNDED,
                                                  ZLV_STAT_NONOPTIMAL_FEASIBLE};
        std::vector<int> wrong = verdicts;
        if (c.truth == kInfeasible) {
          wrong = claims_feasible;
          wrong.insert(wrong.end(), {ZLV_STAT_DUAL_INFEASIBLE, ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED});
        } else if (c.truth == kUnbounded) {
          wrong = {ZLV_STAT_OPTIMAL, ZLV_STAT_OPTIMAL_FACE_UNBOUNDED, ZLV_STAT_PRIMAL_INFEASIBLE,
                   ZLV_STAT_PRIMAL_DUAL_INFEASIBLE, ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED};
        }
        EXPECT_EQ(std::count(wrong.begin(), wrong.end(), stat), 0) << "status " << stat;
        double value = 0.0;
        if (stat == ZLV_STAT_OPTIMAL && ZLVgetobjval(env(), lp, &value) == 0) {
          EXPECT_NEAR(value, optimum, 1e-6 * (1.0 + std::fabs(optimum)));
        }
      }
    }
  }
}

// A factor that cannot fit the memory limit fails with ZLV_ERR_NO_MEMORY_BARRIER, printed once.
TEST_F(VerdictTest, MemoryLimitFailureIsPrintedOnce) {
  read("lp_wide_feasible.mps");
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_BAR_MEMORY_LIMIT, 0.0), 0);
  for (int presolve : {0, 1}) {
    SCOPED_TRACE(presolve);
    errors.text.clear();
    EXPECT_EQ(presolved_run(presolve), ZLV_ERR_NO_MEMORY_BARRIER);
    EXPECT_EQ(errors.text, "ZOLVA Error  4004: Not enough memory for barrier solve.\n");
  }
}

}  // namespace
