// The barrier alone (no crossover) on small models of exact data whose
// answer is known, which it once got wrong: convex QPs with entries from
// 1e-5 to 4e7 and near-fixed columns, LPs and QPs with rows of room
// 2^20..2^30 and bounds near 1e9, an LP without an interior, and a QP whose
// entries spread over 1e-6..1e6; and models of the random checks read from
// the tests' data folder.  Each runs with presolve on and off and must end
// optimal at its known optimum
// (within 1e-6 of 1 + |optimum|), with every row met within 1e-6 of 1 + its
// terms sum_j |a_ij x_j|, every bound within 1e-6 of 1 + |bound|, and
// reduced costs of the signs the bounds allow that are those of its duals,
// c + Qx - Aᵀpi: what a simplex optimum meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using Vec = std::vector<double>;
using Ints = std::vector<int>;

constexpr double kInf = ZLV_INFBOUND;
// Every measure of an optimum, relative to the sizes involved.
constexpr double kTolerance = 1e-6;
// The sign of a reduced cost, relative to the sizes of its terms (ten times
// the optimality tolerance, as the known-optimum check holds it).
constexpr double kSignTolerance = 1e-5;

// A model as ZLVcopylp and ZLVcopyquad take it (no quadratic entries: an LP).
struct Model {
  const char *name;
  int objsen;
  Vec obj, lb, ub, rhs;
  std::string sense;
  Ints matbeg, matcnt, matind;
  Vec matval;
  Ints qbeg, qcnt, qind;
  Vec qval;
  double optimum;
  Vec rng = {};  // of the 'R' rows: [rhs, rhs + rng], or [rhs + rng, rhs] below 0
};

// The sides of row i of p.
void row_sides(const Model &p, int i, double *lo, double *hi) {
  const double b = p.rhs[i];
  const double r = p.sense[i] == 'R' ? p.rng[i] : 0.0;
  *lo = p.sense[i] == 'L' ? -kInf : std::min(b, b + r);
  *hi = p.sense[i] == 'G' ? kInf : std::max(b, b + r);
}

const Model kModels[] = {
    // A column whose cost points at its upper bound, held at its lower one
    // by its quadratic term: moved to the upper bound after the run, it
    // ended at 7.08e7.
    {"qp_mixed_168", 1, {-171.986328125, -69206013.7421875, 2048.75}, {-kInf, 3.5, -52},
     {2.5, 4.5, kInf}, {268435456.00427246, -4587511.4375, -24576.0615234375}, "LLL", {0, 2, 5},
     {2, 3, 2}, {1, 2, 0, 1, 2, 1, 2},
     {3.5, -0.013671875, 0.001220703125, -1310720, -0.0078125, -0.015625, -2048}, {0, 0, 1},
     {0, 1, 0}, {1}, {37748736}, -10985885.0634765625},
    // A maximization with near-fixed columns: 1.35e-6 below the optimum.
    {"qp_nearfixed_100204", -1, {-63.75, 0, -4225, 570360, -40962.75, -71689, -31457298, 207.82421875},
     {1, -32, -44, -2, -40, -18.000000000000909, -48, 5.999999999992724},
     {37, 64, 244, -1.9999999999854481, 216, -17.999999999999091, -47.75, 6},
     {1185807.9979858398, 75586559.947265625}, "LL", {0, 1, 2, 3, 4, 5, 6, 7},
     {1, 1, 1, 1, 1, 1, 1, 2}, {0, 0, 0, 1, 1, 1, 1, 0, 1},
     {1179648, 114688, 4.57763671875e-05, 28672, -2048, -3584, -1572864, 1024, -0.0087890625},
     {0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7},
     {-0.25, -4, -96, -4, -0.0625, -0.5, -0.375, -8}, 1511831936.0703125},
    // A column of near-fixed bounds at 12 ended 2.8e-5 above them.
    {"qp_mixed_101348", 1, {-889, -1.1444091796875e-05, -495796},
     {11.999999999970896, -kInf, 19.999999999992724}, {12, kInf, 20.000000000007276},
     {83885312, -134193152, -989216}, "LGG", {0, 3, 4}, {3, 1, 2}, {0, 1, 2, 2, 0, 2},
     {-64, 2048, -512, -1.52587890625e-05, 4194304, -49152}, {0, 0, 0}, {0, 0, 1}, {2}, {9},
     -9924812},
    // An equality row of terms 48 missed by 2.8e-4, within ten times the
    // feasibility tolerance of 1 + its terms.
    {"lp_huge_room_900", -1, {23, 120, 48, 0, -25, -20, -76, 30, -44, 66},
     {-4, -kInf, -8, -5, 1, -6, -9, -7, 999997706, -kInf},
     {999994837, 3, kInf, 999999093, 11, kInf, 1073741015, 1, 999997709, 999992913},
     {-9073723529, 999997709, 999997822, -33, 7999981630, 128, 17, -5999986220}, "GEEGEGEG",
     {0, 4, 10, 14, 15, 19, 24, 29, 31, 36}, {4, 6, 4, 1, 4, 5, 5, 2, 5, 3},
     {2, 5, 6, 7, 0, 2, 3, 5, 6, 7, 0, 3, 5, 6, 0, 1, 3, 5, 7, 0,
      1, 2, 3, 7, 0, 1, 2, 3, 4, 3, 5, 0, 1, 2, 4, 7, 0, 2, 4},
     {-9, -1, 6, -8, 5, -8, 4, -8, -1, 3, 4, -6, -4, -4, 8, -4, 7, 5, 3, -7,
      -4, 4, 5, 6, -7, -4, 6, 8, 8, 9, -5, -8, 1, 1, 8, -6, -7, -7, -2},
     {}, {}, {}, {}, -43999900709},
    // The same with an off-diagonal Q: a row of terms 219 missed by 4.1e-4.
    {"qp_huge_room_102", 1, {37, 36, -28, 57, -108, -130, 59, -30, 0, 213},
     {-7, -6, -2, -20, -kInf, 8, 2, -kInf, -kInf, 1},
     {1073740942, 1073741018, kInf, kInf, 15, 16, kInf, 999998249, kInf, kInf},
     {-3999992991, 15, 4}, "ELE", {0, 1, 2, 4, 6, 6, 8, 10, 11, 11}, {1, 1, 2, 2, 0, 2, 2, 1, 0, 2},
     {1, 2, 0, 2, 0, 2, 0, 1, 0, 1, 0, 0, 2}, {-3, -6, 2, 7, 9, 1, 2, 7, 7, -8, -4, 8, -8},
     {0, 2, 2, 2, 2, 5, 8, 10, 10, 10}, {2, 0, 0, 0, 3, 3, 2, 0, 0, 3},
     {0, 6, 4, 5, 9, 4, 5, 9, 0, 6, 4, 5, 9}, {1, -2, 9, 9, -9, 9, 9, -9, -2, 4, -9, -9, 9},
     -29999948328.5},
    // Moved onto its lower bound after the run, a column of a quadratic
    // term kept a reduced cost of -344 there, without an upper bound.
    {"qp_huge_room_100188", 1, {-3, 23, -15, -4294963329, 12, -53, -3999988430, 2},
     {-1, -10, 10, -kInf, -7, 1, 999997102, -20},
     {kInf, -10, kInf, 1073740831, 999997937, 10, 999997108, 1073741634}, {7999976904, -6296006175},
     "GG", {0, 1, 1, 3, 4, 5, 6, 8}, {1, 0, 2, 1, 1, 1, 2, 1}, {1, 0, 1, 1, 0, 1, 0, 1, 0},
     {7, 2, 1, -4, 4, -9, 8, -2, -6}, {0, 1, 2, 3, 4, 4, 5, 6}, {1, 1, 1, 1, 0, 1, 1, 1},
     {0, 1, 2, 3, 5, 6, 7}, {1, 3, 2, 4, 5, 4, 1}, -4.3058271796985789e+18},
    // Near-fixed columns and an off-diagonal Q: the presolve that makes Q
    // separable fixed column 0 at its lower bound, 1.5e-11 from the 16 its
    // singleton equality rows give it, and the run ended primal infeasible.
    {"qp_nearfixed_101362", 1, {-14155754, -11, 0, 4, -28672},
     {15.999999999985448, -2, -kInf, -10, 5.999999999992724}, {16.000000000014552, 5, kInf, -3, 6},
     {80, 196511, 16, -30, 75497472, -16, 128}, "EGLEEGE", {0, 4, 6, 7, 9}, {4, 2, 1, 2, 4},
     {0, 3, 4, 6, 3, 4, 2, 1, 5, 1, 2, 3, 5}, {5, -3, 4718592, 8, -3, -7, -9, 9, 6, 32768, 6, 3, 9},
     {0, 2, 4, 4, 4}, {2, 2, 0, 0, 0}, {0, 1, 0, 1}, {1, 2, 2, 4}, -226664008},
    // Rows and near-fixed bounds that leave no interior: the duals ran off
    // along their unbounded optimal set (to 1e12) and the run stalled
    // beside the optimum, "not optimal, dual infeasible", where the
    // homogeneous variant's second run was not tried.
    {"lp_nearfixed_4242_7", 1,
     {-97.00001430511475, 393221.2382774353, -393150.9183883667, -26.509765625, 528368.8751831055,
      -208897.6875, -1310820.015586853, -1.9996414184570312, 29392899.021484375, -33.8750057220459},
     {-5, -1, -1, -1, -6, 6, 1.99999999998181, -3, 5, -5},
     {-1, 4, -0.9999999999872671, 4, -5.99999999996362, 6, 2, -1, 5.000000000007276, -4},
     {1609759.9414024353, -0.0048828125, 36700159.8241272, -589824.2499980927, -2555904.094848633,
      160, -0.0019559860229492188, 527360},
     "ELGEGEEE", {0, 2, 5, 8, 11, 13, 16, 18, 20, 23}, {2, 3, 3, 3, 2, 3, 2, 2, 3, 3},
     {4, 6, 1, 3, 4, 0, 2, 4, 3, 4, 6, 0, 7, 0, 3, 4, 4, 7, 0, 2, 0, 2, 4, 2, 4, 5},
     {4194304, 2.86102294921875e-06, 0.0048828125, -1.9073486328125e-06, 327680, -32, 0.01953125,
      -0.0003662109375, 0.25, -0.375, 0.001953125, -262144, -512, 6144, -98304, 327680,
      -0.000732421875, 262144, 3.814697265625e-06, 9.1552734375e-05, -0.01171875, 7340032, -0.03125,
      0.03125, 0.0625, -32},
     {}, {}, {}, {}, 139919480.26471043},
    // An off-diagonal Q beside bounds near 1e9: the run stalled beside the
    // optimum, its rows unmet, and the regularized runs stopped after the
    // one centred at the first's point, whose misses were still 2.8 times
    // what an optimum may keep.
    {"qp_huge_room_35", 1,
     {8536, -16384, -1527744.1874694824, 22.304718017578125, -26.0068359375, -176117.99969482422,
      -58.624999046325684, -81932.8134765625},
     {-kInf, -kInf, -8, -7, -1, -10, -kInf, 3}, {1000000029, -3, -6, kInf, 5, kInf, 5, 1000000061},
     {-0.0035123825073242188, -61639.986328125, -0.00018310546875, -113912.00036621094,
      9519104.000038147, 0.00146484375},
     "GLGEEE", {0, 1, 2, 5, 7, 9, 12, 15}, {1, 1, 3, 2, 2, 3, 3, 1},
     {3, 4, 2, 4, 5, 0, 3, 1, 3, 0, 1, 3, 0, 1, 4, 3},
     {-128, -16384, 3.0517578125e-05, -1572864, -0.000244140625, 0.00048828125, 9.1552734375e-05,
      0.0068359375, 4, 0.00030517578125, 12288, 32768, -6.67572021484375e-06, -40,
      7.62939453125e-06, 16384},
     {0, 2, 2, 7, 11, 12, 13, 17}, {2, 0, 5, 4, 1, 1, 4, 4},
     {0, 2, 0, 2, 3, 6, 7, 2, 3, 6, 7, 4, 5, 2, 3, 6, 7, 2, 3, 6, 7},
     {196, 1120, 1120, 6400.0244140625, 0.1171875, -0.625, -0.0244140625, 0.1171875, 1.5625, -3,
      -0.1171875, 3, 2, -0.625, -3, 16, 0.625, -0.0244140625, -0.1171875, 0.625, 3.0244140625},
     9990924.6578416824},
    // Entries from 2e-6 to 1.3e5 and an off-diagonal Q, presolve off: the
    // separable form's run stalled with a row of its own unmet, "not
    // optimal, feasible", at a point within 1.3e-9 of the optimum that meets
    // every row, bound and dual equation of the QP itself.
    {"qp_wide_9001_17", 1,
     {-97.060759044467304, -6490.7415039016487, 0.042020445506360762, -0.59013293271055711,
      30484.580775068585},
     {6.2531085016087182, -8.5403109629968643, -8.3909080313427715, 8.2483047234523035,
      4.8710725763139235},
     {kInf, -5.0022366245453078, -7.9958238580040355, 8.3583010172569132, 6.4273746108901335},
     {-6.3311283373860689, 1030620.6546099839}, "GE", {0, 1, 3, 3, 4}, {1, 2, 0, 1, 1},
     {1, 0, 1, 1, 1},
     {1.6665925945281071e-06, 3.1900823814526206e-06, -27328.827350771327, -2.2623553077157532e-05,
      128577.94833193136},
     {0, 3, 3, 4, 6}, {3, 0, 1, 2, 2}, {0, 3, 4, 2, 0, 3, 0, 4},
     {12.822622678974584, -0.00013878332546325529, 2.6263707296108167, 0.0052552990476768899,
      -0.00013878332546325529, 0.00038332770877282915, 2.6263707296108167, 5.7474810075877931},
     244297.82173379237},
};

// Q x (Q of p as given, symmetric).
Vec q_times(const Model &p, const Vec &x) {
  Vec qx(x.size(), 0.0);
  for (size_t j = 0; j < p.qbeg.size(); ++j)
    for (int k = p.qbeg[j]; k < p.qbeg[j] + p.qcnt[j]; ++k) qx[p.qind[k]] += p.qval[k] * x[j];
  return qx;
}

// The run's point and duals on lp, model p, judged as a simplex optimum is.
void expect_optimum(ZLVenv env, ZLVlp lp, const Model &p) {
  const int n = static_cast<int>(p.obj.size()), m = static_cast<int>(p.rhs.size());
  ASSERT_EQ(ZLVgetstat(env, lp), ZLV_STAT_OPTIMAL);
  double objective = 0.0;
  ASSERT_EQ(ZLVgetobjval(env, lp, &objective), 0);
  EXPECT_NEAR(objective, p.optimum, kTolerance * (1.0 + std::fabs(p.optimum)));
  Vec x(n), pi(m), dj(n);
  ASSERT_EQ(ZLVgetx(env, lp, x.data(), 0, n - 1), 0);
  ASSERT_EQ(ZLVgetpi(env, lp, pi.data(), 0, m - 1), 0);
  ASSERT_EQ(ZLVgetdj(env, lp, dj.data(), 0, n - 1), 0);
  Vec activity(m, 0.0), terms(m, 0.0), dual_terms(n, 0.0);
  const Vec qx = q_times(p, x);
  for (int j = 0; j < n; ++j) {
    double from_duals = p.obj[j] + qx[j];  // c + Qx - Aᵀpi
    dual_terms[j] = std::fabs(p.obj[j]) + std::fabs(qx[j]);
    for (int k = p.matbeg[j]; k < p.matbeg[j] + p.matcnt[j]; ++k) {
      activity[p.matind[k]] += p.matval[k] * x[j];
      terms[p.matind[k]] += std::fabs(p.matval[k] * x[j]);
      dual_terms[j] += std::fabs(p.matval[k] * pi[p.matind[k]]);
      from_duals -= p.matval[k] * pi[p.matind[k]];
    }
    EXPECT_NEAR(dj[j], from_duals, kSignTolerance * (1.0 + dual_terms[j])) << "column " << j;
  }
  for (int i = 0; i < m; ++i) {
    double lo = 0.0, hi = 0.0;
    row_sides(p, i, &lo, &hi);
    EXPECT_LE(std::max({activity[i] - hi, lo - activity[i], 0.0}), kTolerance * (1.0 + terms[i]))
        << "row " << i << " at " << activity[i] << ", side " << p.rhs[i];
  }
  for (int j = 0; j < n; ++j) {
    EXPECT_GE(x[j], p.lb[j] - kTolerance * (1.0 + std::fabs(p.lb[j]))) << "column " << j;
    EXPECT_LE(x[j], p.ub[j] + kTolerance * (1.0 + std::fabs(p.ub[j]))) << "column " << j;
    // In minimization form a reduced cost may be negative only where the
    // column can rise no further, positive only where it can fall no
    // further.
    const double d = p.objsen * dj[j], allowed = kSignTolerance * (1.0 + dual_terms[j]);
    if (p.ub[j] >= kInf) {
      EXPECT_GE(d, -allowed) << "column " << j << " at " << x[j];
    }
    if (p.lb[j] <= -kInf) {
      EXPECT_LE(d, allowed) << "column " << j << " at " << x[j];
    }
  }
}

// The barrier alone with presolve off and on, on the problem load() gives.
template <typename Load>
void expect_optimum_both_ways(ZLVenv env, ZLVlp *lp, const Model &p, Load load) {
  for (int presolve : {0, 1}) {
    SCOPED_TRACE(std::string("presolve ") + std::to_string(presolve));
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, presolve), 0);
    ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_THREADS, 1), 0);
    ASSERT_EQ(ZLVbaropt(env, *lp), 0);
    expect_optimum(env, *lp, p);
    ZLVfreeprob(env, lp);
  }
}

struct ExactAnswerTest : ProblemFixture, ::testing::WithParamInterface<Model> {
  const Model &p = GetParam();
  int n() const { return static_cast<int>(p.obj.size()); }
  int m() const { return static_cast<int>(p.rhs.size()); }

  void load() {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, p.name);
    ASSERT_NE(lp, nullptr);
    const Vec rng(p.rhs.size(), 0.0);
    ASSERT_EQ(ZLVcopylp(env(), lp, n(), m(), p.objsen, p.obj.data(), p.rhs.data(), p.sense.data(),
                        p.matbeg.data(), p.matcnt.data(), p.matind.data(), p.matval.data(),
                        p.lb.data(), p.ub.data(), rng.data()),
              0);
    if (!p.qval.empty()) {
      ASSERT_EQ(ZLVcopyquad(env(), lp, p.qbeg.data(), p.qcnt.data(), p.qind.data(), p.qval.data()), 0);
    }
  }
};

TEST_P(ExactAnswerTest, BarrierAloneEndsAtTheOptimumAsASimplexWould) {
  expect_optimum_both_ways(env(), &lp, p, [&] { load(); });
}

INSTANTIATE_TEST_SUITE_P(Models, ExactAnswerTest, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<Model> &info) {
                           return std::string(info.param.name);
                         });

// Models of the random checks, kept in the tests' data folder, each with its
// optimum:
//  - near_fixed_by_presolve_wide_34: a row singleton that presolve turned
//    into a lower bound 2.2e-16 below the column's upper one; the column's
//    z - w (1.2e3) kept only what the rounding of z and w left, 0.47 off its
//    duals, and postsolve made it the dual of that row: the reduced cost
//    reported (0) missed c - Aᵀpi by 1.5e-5 of its terms;
//  - degenerate_row_near_fixed_46: near-fixed columns, and a row met at
//    the optimum together with a column's upper bound; its pivot was lost
//    in the factor, and the barrier's residual of that row, scaled by its
//    factor, stayed at 0.023 (1.4e-6 of its side in the model's units):
//    the run stalled at the optimum and ended "not optimal";
//  - start_near_fixed_wide_exact_29: near-fixed columns, one of them (a
//    range of 9e-12 near -5) scaled to a range of 2e-18 near -1.2e-6; the
//    start's distances from the bounds, a multiple of the narrowest range,
//    were 2e-11 for every column, and the run ended at iteration 0 with
//    numerical errors, presolve on.
//  - start_near_fixed_rows_wide_exact_10: 22 near-fixed columns (ranges
//    of 1.8e-12 to 5.8e-11) among 53, each in rows with columns that move;
//    the narrowest range sized the start's distances of every column, and
//    the run ended "not optimal" with presolve off and on.
struct DumpedModel {
  const char *file;
  double optimum;
};
const DumpedModel kDumpedModels[] = {
    {"lp_barrier_presolve_near_fixed_wide_34.sav", 13280370.198843},
    {"lp_barrier_degenerate_row_near_fixed_46.sav", -12090160.5642357},
    {"lp_barrier_start_near_fixed_wide_exact_29.sav", -82563175.4906},
    {"lp_barrier_start_near_fixed_rows_wide_exact_10.sav", 33944444.8017},
};

struct DumpedAnswerTest : ProblemFixture, ::testing::WithParamInterface<DumpedModel> {
  void load() {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "dumped");
    ASSERT_NE(lp, nullptr);
    const std::string path = std::string(ZOLVA_TEST_DATA) + "/" + GetParam().file;
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0) << path;
  }

  // The model of the problem loaded (an LP), with the optimum of the case.
  Model model() {
    const int m = ZLVgetnumrows(env(), lp), n = ZLVgetnumcols(env(), lp);
    Model p{};
    p.name = GetParam().file;
    p.objsen = ZLVgetobjsen(env(), lp);
    p.obj.resize(n);
    p.lb.resize(n);
    p.ub.resize(n);
    p.rhs.resize(m);
    p.rng.assign(m, 0.0);
    p.sense.assign(m, 'E');
    EXPECT_EQ(ZLVgetobj(env(), lp, p.obj.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetlb(env(), lp, p.lb.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetub(env(), lp, p.ub.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetrhs(env(), lp, p.rhs.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetsense(env(), lp, p.sense.data(), 0, m - 1), 0);
    if (p.sense.find('R') != std::string::npos) {
      EXPECT_EQ(ZLVgetrngval(env(), lp, p.rng.data(), 0, m - 1), 0);
    }
    int nz = 0, surplus = 0;
    p.matbeg.resize(n);
    ZLVgetcols(env(), lp, &nz, p.matbeg.data(), nullptr, nullptr, 0, &surplus, 0, n - 1);
    p.matind.resize(-surplus);
    p.matval.resize(-surplus);
    EXPECT_EQ(ZLVgetcols(env(), lp, &nz, p.matbeg.data(), p.matind.data(), p.matval.data(),
                         -surplus, &surplus, 0, n - 1),
              0);
    p.matcnt.resize(n);
    for (int j = 0; j < n; ++j) p.matcnt[j] = (j + 1 < n ? p.matbeg[j + 1] : nz) - p.matbeg[j];
    p.optimum = GetParam().optimum;
    return p;
  }
};

TEST_P(DumpedAnswerTest, BarrierAloneEndsAtTheOptimumAsASimplexWould) {
  ASSERT_NO_FATAL_FAILURE(load());
  const Model p = model();
  ZLVfreeprob(env(), &lp);
  expect_optimum_both_ways(env(), &lp, p, [&] { load(); });
}

INSTANTIATE_TEST_SUITE_P(Models, DumpedAnswerTest, ::testing::ValuesIn(kDumpedModels),
                         [](const ::testing::TestParamInfo<DumpedModel> &info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace

// The slacks reported at a barrier optimum are those of its point's rows
// (b - Ax, Ax - b for a ranged row), whatever the barrier's own slack
// variables reached: a convex QP of mixed scales (a random check's, seed
// 777) ended optimal without presolve with a 'G' row met by 2.8e7 and its
// slack reported as -1.8e7.
struct BarrierSlackTest : ProblemFixture {};

TEST_F(BarrierSlackTest, SlacksAreThoseOfThePointsRows) {
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "slacks");
  ASSERT_NE(lp, nullptr);
  const std::string path = std::string(ZOLVA_TEST_DATA) + "/qp_barrier_slack_mixed_room_777_3.sav";
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0) << path;
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_THREADS, 1), 0);
  ASSERT_EQ(ZLVbaropt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  const int m = ZLVgetnumrows(env(), lp), n = ZLVgetnumcols(env(), lp);
  Vec x(n), slack(m), rhs(m);
  std::string sense(m, 'E');
  ASSERT_EQ(ZLVgetx(env(), lp, x.data(), 0, n - 1), 0);
  ASSERT_EQ(ZLVgetslack(env(), lp, slack.data(), 0, m - 1), 0);
  ASSERT_EQ(ZLVgetrhs(env(), lp, rhs.data(), 0, m - 1), 0);
  ASSERT_EQ(ZLVgetsense(env(), lp, sense.data(), 0, m - 1), 0);
  Vec activity(m, 0.0), terms(m, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      double a = 0.0;
      ASSERT_EQ(ZLVgetcoef(env(), lp, i, j, &a), 0);
      activity[i] += a * x[j];
      terms[i] += std::fabs(a * x[j]);
    }
  }
  for (int i = 0; i < m; ++i) {
    const double want = sense[i] == 'R' ? activity[i] - rhs[i] : rhs[i] - activity[i];
    EXPECT_NEAR(slack[i], want, kTolerance * (1.0 + terms[i] + std::fabs(rhs[i]))) << "row " << i;
  }
}
