// The MIP presolve as ZLVpresolve and ZLVmipopt run it: the passes that run
// with presolve off, the statuses of an infeasible model, what a failure
// leaves, a model that presolve settles whole, the lazy constraints
// checked when no search ran, and lazy rows kept by the search and the MIP
// start of a problem whose range row became a range column, and wide models
// whose optimum and point presolve must keep, also where its reductions rest
// on the rounding of rows of large and tiny terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "search_fixture.h"
#include "zolva.h"

namespace {

struct MipPresolveTest : MipFixture {
  void SetUp() override {
    MipFixture::SetUp();
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DIAGNOSTICS, 1), 0);
  }
  int prestat() {
    int s = -5;
    EXPECT_EQ(ZLVgetprestat(env(), lp, &s, nullptr, nullptr, nullptr, nullptr), 0);
    return s;
  }
  // A fresh problem read from the test data.
  void read_data(const char *file) {
    int st = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &st, "wide");
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, (std::string(ZOLVA_TEST_DATA) + "/" + file).c_str(),
                              nullptr),
              0);
  }
};

// x0 + x1 >= 3 over binaries cannot hold; x0, x1 also form an SOS of type 1.
DenseLp infeasible_pair() {
  DenseLp p;
  p.obj = {1, 1};
  p.rows = {{1, 1}};
  p.rhs = {3};
  p.sense.assign(1, 'G');
  p.lb = {0, 0};
  p.ub = {1, 1};
  return p;
}

TEST_F(MipPresolveTest, PresolveOffRunsNoPassAndTriesNoAggregator) {
  ASSERT_NO_FATAL_FAILURE(load(knapsack5(), "BBBBB"));
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  EXPECT_EQ(ZLVpresolve(env(), lp, 0), 0);
  EXPECT_NE(results.text.find("Tried aggregator 0 times.\n"), std::string::npos) << results.text;
  EXPECT_EQ(results.text.find("eliminated"), std::string::npos) << results.text;
}

// A failed presolve leaves no record and the SOS type characters as they were.
TEST_F(MipPresolveTest, InfeasibleStatusFollowsDualReductions) {
  const struct {
    int reduce;
    int status;
  } cases[] = {{1, ZLV_ERR_PRESOLVE_INFEASIBLE}, {3, ZLV_ERR_PRESOLVE_INF_OR_UNBD}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.reduce);
    ASSERT_NO_FATAL_FAILURE(load(infeasible_pair(), "BB"));
    const char type = '1';
    const int beg = 0, ind[] = {0, 1};
    const double wt[] = {1, 2};
    ASSERT_EQ(ZLVaddsos(env(), lp, 1, 2, &type, nullptr, &beg, ind, wt), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, c.reduce), 0);
    EXPECT_EQ(ZLVpresolve(env(), lp, 0), c.status);
    EXPECT_EQ(prestat(), 0);
    int nz = 0, surplus = 0, sbeg = 0, sind[2];
    char stype = 0;
    double swt[2];
    ASSERT_EQ(ZLVgetsos(env(), lp, &nz, &stype, nullptr, &sbeg, sind, swt, 2, &surplus, 0, 0), 0);
    EXPECT_EQ(stype, '1');
  }
}

// x0 integer fixed at 2 by its bounds, x1 binary forced to 1 by a singleton
// row, x2 in [0, 3] integer pushed to 3 by its cost: nothing is left to search.
DenseLp settled_model() {
  DenseLp p;
  p.objsen = -1;
  p.obj = {1, -2, 1};
  p.rows = {{0, 1, 0}, {1, 0, 1}};
  p.rhs = {1, 5};
  p.sense = "GL";
  p.lb = {2, 0, 0};
  p.ub = {2, 1, 3};
  return p;
}

TEST_F(MipPresolveTest, ModelSettledByPresolveIsSolvedWithoutNodes) {
  ASSERT_NO_FATAL_FAILURE(load(settled_model(), "IBI"));
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  EXPECT_EQ(ZLVgetnodecnt(env(), lp), 0);
  std::vector<double> x(3);
  ASSERT_EQ(ZLVgetmipx(env(), lp, x.data(), 0, 2), 0);
  EXPECT_EQ(x, (std::vector<double>{2, 1, 3}));
  double obj = 0, best = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
  ASSERT_EQ(ZLVgetbestobjval(env(), lp, &best), 0);
  EXPECT_DOUBLE_EQ(obj, 3);
  EXPECT_DOUBLE_EQ(best, 3);
}

// Presolve fixes x = y = 1 (singleton rows, primal reductions only, as lazy
// rows ask); the lazy row x + y <= 1 that no
// search has seen rejects the point.
TEST_F(MipPresolveTest, LazyRowViolatedAfterFullEliminationIsReported) {
  DenseLp p;
  p.obj = {1, 1};
  p.rows = {{1, 0}, {0, 1}};
  p.rhs = {1, 1};
  p.sense = "GG";
  p.lb = {0, 0};
  p.ub = {1, 1};
  ASSERT_NO_FATAL_FAILURE(load(p, "BB"));
  const double rhs = 1;
  const char sense = 'L';
  const int beg = 0, ind[] = {0, 1};
  const double val[] = {1, 1};
  ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, &rhs, &sense, &beg, ind, val), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
  EXPECT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_PRESOLVE_INFEASIBLE);
  EXPECT_NE(results.text.find("Infeasibile due to lazy constraint 0: 1 <= 0.\n"),
            std::string::npos)
      << results.text;
}

// knapsack5 with an integer column fixed at 1 and a binary fixed at 0 by
// their bounds: presolve removes both, but an SOS member stays in the
// presolved problem, fixed, for its set.
DenseLp knapsack_with_fixed() {
  DenseLp p = knapsack5();
  for (double v : {1.0, 0.0}) {
    p.obj.push_back(1);
    p.rows[0].push_back(1);
    p.lb.push_back(v);
    p.ub.push_back(v);
  }
  return p;
}

// The presolved problem gets the SOS set, order and MIP start entries of its
// surviving columns, renumbered; the written file holds the presolved MIP.
TEST_F(MipPresolveTest, PresolvedMipCarriesItsSetsOrderAndStart) {
  ASSERT_NO_FATAL_FAILURE(load(knapsack_with_fixed(), "BBBBBIB"));
  const char type = '1';
  const int sbeg = 0, sind[] = {6, 1, 3};
  const double swt[] = {1, 2, 3};
  ASSERT_EQ(ZLVaddsos(env(), lp, 1, 3, &type, nullptr, &sbeg, sind, swt), 0);
  const int oind[] = {5, 4}, opri[] = {3, 2}, odir[] = {1, -1};
  ASSERT_EQ(ZLVcopyorder(env(), lp, 2, oind, opri, odir), 0);
  const int mind[] = {2, 5};
  const double mval[] = {1, 1};
  ASSERT_EQ(ZLVcopymipstart(env(), lp, 2, mind, mval), 0);
  ASSERT_EQ(ZLVpresolve(env(), lp, 0), 0);
  ZLVlp red = nullptr;
  ASSERT_EQ(ZLVgetredlp(env(), lp, &red), 0);
  ASSERT_NE(red, nullptr);
  ASSERT_EQ(ZLVgetnumcols(env(), red), 6);
  int nz = 0, surplus = 0, beg = -1, ind[3] = {-1, -1, -1};
  char rtype = 0;
  double wt[3] = {};
  ASSERT_EQ(ZLVgetsos(env(), red, &nz, &rtype, nullptr, &beg, ind, wt, 3, &surplus, 0, 0), 0);
  EXPECT_EQ(rtype, '1');
  ASSERT_EQ(nz, 3);
  EXPECT_EQ(std::vector<int>(ind, ind + 3), (std::vector<int>{5, 1, 3}));
  EXPECT_EQ(std::vector<double>(wt, wt + 3), (std::vector<double>{1, 2, 3}));
  int cnt = 0, pri[2], dir[2];
  ASSERT_EQ(ZLVgetorder(env(), red, &cnt, ind, pri, dir, 2, &surplus), 0);
  ASSERT_EQ(cnt, 1);
  EXPECT_EQ(ind[0], 4);
  EXPECT_EQ(pri[0], 2);
  EXPECT_EQ(dir[0], -1);
  double val[2];
  ASSERT_EQ(ZLVgetmipstart(env(), red, &cnt, ind, val, 2, &surplus), 0);
  ASSERT_EQ(cnt, 1);
  EXPECT_EQ(ind[0], 2);
  // The SOS type of the original is intact.
  ASSERT_EQ(ZLVgetsos(env(), lp, &nz, &rtype, nullptr, &beg, ind, wt, 3, &surplus, 0, 0), 0);
  EXPECT_EQ(rtype, '1');

  const std::string file = test_tmp_dir() + "/presolved_mip.sav";
  std::remove(file.c_str());
  double offset = 0;
  ASSERT_EQ(ZLVpreslvwrite(env(), lp, file.c_str(), &offset), 0);
  EXPECT_EQ(offset, 1);
  int st = 0;
  ZLVlp back = ZLVcreateprob(env(), &st, "back");
  ASSERT_EQ(ZLVreadcopyprob(env(), back, file.c_str(), "SAV"), 0);
  EXPECT_EQ(ZLVgetnumcols(env(), back), 6);
  char ctype[7] = {};
  ASSERT_EQ(ZLVgetctype(env(), back, ctype, 0, 5), 0);
  EXPECT_STREQ(ctype, "BBBBBB");
  ZLVfreeprob(env(), &back);
  std::remove(file.c_str());
}

// A range row with a start basis and advanced starts on: no presolve runs,
// only the set-up that turns the range row into a range column, which takes
// the row's status; the search still reaches the optimum.
TEST_F(MipPresolveTest, RangeRowsWithAStartBasisAreSetUpOnly) {
  DenseLp p = knapsack5();
  p.sense = "R";
  p.rhs = {2};
  p.rngval = {8};  // 2 <= row <= 10
  ASSERT_NO_FATAL_FAILURE(load(p, "BBBBB"));
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
  const int cstat[] = {0, 0, 0, 0, 0}, rstat[] = {1};
  ASSERT_EQ(ZLVcopystart(env(), lp, cstat, rstat, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double obj = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
  EXPECT_DOUBLE_EQ(obj, 15);
}

// A small MIP with a range row, an SOS of type 1 and its last row given as a
// lazy constraint; optimum -1.5 at x = (-1, 0, 1, 0, 0, 0, 1, 0.25), x7
// taken from the lazy row.  The search runs over the problem whose range row became a range
// column, with and without presolve.
TEST_F(MipPresolveTest, LazyRowWithRangeRowAndSosReachesTheOptimum) {
  DenseLp p;
  p.objsen = -1;
  p.obj = {0, 4, -1, -1, 1, -1, -1, 2};
  p.lb = {-2, 0, -1, 0, 0, 0, 0, 0};
  p.ub = {-1, 1, 2, 1, 1, 1, 1, 5};
  p.rows = {{0, 0, 1, 0, 3, 3, 0, 0},
            {0, 0, 0, 0, -2, 0, 3, 0},
            {2, 0, 3, 0, -1, -1, 2, 0},
            {-3, 0, 1, 1, -1, -1, 0, -0.5}};
  p.rhs = {3.5, -0.5, 3, 6};
  p.sense = "LGRL";
  p.rngval = {0, 0, 2.5, 0};
  const struct {
    int presolve, reduce;
  } cases[] = {{0, 3}, {0, 1}, {1, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.presolve << " " << c.reduce);
    ASSERT_NO_FATAL_FAILURE(load(p, "IBIBBBBC"));
    const double rhs = -2.5;
    const char sense = 'E';
    const int beg = 0, ind[] = {0, 1, 3, 5, 7};
    const double val[] = {3, -1, -1, 2, 2};
    ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 5, &rhs, &sense, &beg, ind, val), 0);
    const char type = '1';
    const int sbeg = 0, sind[] = {1, 5, 3, 2};
    const double swt[] = {1, 2, 3, 4};
    ASSERT_EQ(ZLVaddsos(env(), lp, 1, 4, &type, nullptr, &sbeg, sind, swt), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, c.presolve), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, c.reduce), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double obj = 0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
    EXPECT_NEAR(obj, -1.5, 1e-9);
  }
}

// max x0 + x1 over binaries with a range row 0 <= x0 + x1 <= 2 and the lazy
// row x0 + x1 <= 1: the MIP start (1, 1) breaks the lazy row and must not
// become the incumbent, with or without presolve.
TEST_F(MipPresolveTest, StartBreakingALazyRowIsNotTaken) {
  DenseLp p;
  p.objsen = -1;
  p.obj = {1, 1};
  p.rows = {{1, 1}};
  p.rhs = {0};
  p.sense = "R";
  p.rngval = {2};
  p.lb = {0, 0};
  p.ub = {1, 1};
  for (int presolve : {0, 1}) {
    SCOPED_TRACE(presolve);
    ASSERT_NO_FATAL_FAILURE(load(p, "BB"));
    const double rhs = 1;
    const char sense = 'L';
    const int beg = 0, ind[] = {0, 1};
    const double val[] = {1, 1}, start[] = {1, 1};
    ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, &rhs, &sense, &beg, ind, val), 0);
    ASSERT_EQ(ZLVcopymipstart(env(), lp, 2, ind, start), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, 1), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double obj = 0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
    EXPECT_NEAR(obj, 1, 1e-9);
  }
}

// The largest miss of the point x of the problem lp, in units of the
// feasibility tolerance: a row's miss over its largest term, a bound's over
// its magnitude (each at least 1).  At most 1 means that x meets them.
double miss_in_tolerances(ZLVenv env, ZLVlp lp, const std::vector<double> &x) {
  constexpr double kTol = 1e-6;
  const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp);
  std::vector<double> lb(n), ub(n), rhs(m), rng(m);
  std::string sense(m, ' ');
  EXPECT_EQ(ZLVgetlb(env, lp, lb.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetub(env, lp, ub.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetrhs(env, lp, rhs.data(), 0, m - 1), 0);
  EXPECT_EQ(ZLVgetsense(env, lp, sense.data(), 0, m - 1), 0);
  // (A problem without range rows has no range values to get.)
  if (ZLVgetrngval(env, lp, rng.data(), 0, m - 1) != 0) std::fill(rng.begin(), rng.end(), 0.0);
  double worst = 0;
  for (int j = 0; j < n; ++j) {
    worst = std::max(worst, (lb[j] - x[j]) / (kTol * std::max(1.0, std::fabs(lb[j]))));
    worst = std::max(worst, (x[j] - ub[j]) / (kTol * std::max(1.0, std::fabs(ub[j]))));
  }
  for (int i = 0; i < m; ++i) {
    int nz = 0, beg = 0, surplus = 0;
    std::vector<int> ind(n);
    std::vector<double> val(n);
    EXPECT_EQ(ZLVgetrows(env, lp, &nz, &beg, ind.data(), val.data(), n, &surplus, i, i), 0);
    double act = 0, largest = 1;
    for (int k = 0; k < nz; ++k) {
      act += val[k] * x[ind[k]];
      largest = std::max(largest, std::fabs(val[k] * x[ind[k]]));
    }
    const double lo = sense[i] == 'L' ? -1e75 : sense[i] == 'R' ? rhs[i] + std::min(rng[i], 0.0) : rhs[i];
    const double hi = sense[i] == 'G' ? 1e75 : sense[i] == 'R' ? rhs[i] + std::max(rng[i], 0.0) : rhs[i];
    worst = std::max(worst, std::max(lo - act, act - hi) / (kTol * largest));
  }
  return worst;
}

// max y over 1e6 x - 1e-5 y >= 1e6 - 1e-4, x in [1 - 5e-11, 1], y in
// [0, 100], and a binary in no row: y = 10 at x = 1.  The bounds of x lie
// closer than any two bounds presolve takes for equal, but its entry makes
// their distance 5e-5 in the row, half of its room: fixed at its lower
// bound, x left y only 5.
TEST_F(MipPresolveTest, CloseBoundsOfALargeEntryStayApart) {
  DenseLp p = dense_model({{1e6, -1e-5, 0}}, "G", {1e6 - 1e-4}, {0, 1, 0}, {1 - 5e-11, 0, 0},
                          {1, 100, 1});
  p.objsen = -1;
  ASSERT_NO_FATAL_FAILURE(load(p, "CCB"));
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double obj = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
  // The right-hand side's rounding (1e-10) is 1e-5 in y.
  EXPECT_NEAR(obj, 10, 1e-4);
}

// Random LPs with entries from 1e-6 to 1e6, each with one binary column of
// no cost in no row: the MIP's optimum is the LP's, at a point that meets
// the rows and bounds.  With presolve, the first lost its optimum (bound
// strengthening left a column bounds 4e-11 apart, which were taken as equal
// although its entry of 2.6e4 made that a row's whole room, and another
// column's upper bound went with it), and the second ended 3e-4 below a
// column's bound (the aggregator took that bound as implied by a row where
// the column's entry is 1e-3, so the row's tolerated miss came back a
// thousandfold in the column).  Wide MIPs with integer columns: in the
// third, bound strengthening took a lower bound of 1.97 from a row whose
// minimum activity, -2.9e10, rounded it 1e-8 too high, which made the row
// forcing and fixed a column of entry 1e-6 there: the search ended optimal a
// fifth of the objective short.  In the fourth, the reduced problem kept a
// row 1.3e-5 x >= -3.5e-5 whose right-hand side was the remains of terms of
// 1.9e6, rounded by 4e-10: its root LP, scaled, found it infeasible, and
// the search ended "integer infeasible".
TEST_F(MipPresolveTest, WideModelsKeepTheOptimumAndThePoint) {
  const struct {
    const char *file;
    double objective;
  } cases[] = {
      {"mip_wide_tight_range_91.sav", 16074454.534989648},
      {"mip_wide_small_entry_274.sav", 56961567.129509203},
      {"mip_wide_strengthen_cancel_5726.sav", -2832077.6595924501},
      {"mip_wide_root_rounding_120.sav", 2794918.6357291802},
  };
  for (const auto &c : cases) {
    for (int presolve : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.file << " presolve " << presolve);
      ASSERT_NO_FATAL_FAILURE(read_data(c.file));
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BOUND_STRENGTHEN, -1), 0);
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
      double obj = 0;
      ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
      EXPECT_NEAR(obj, c.objective, 1e-9 * std::fabs(c.objective));
      const int n = ZLVgetnumcols(env(), lp);
      std::vector<double> x(n);
      ASSERT_EQ(ZLVgetmipx(env(), lp, x.data(), 0, n - 1), 0);
      EXPECT_LE(miss_in_tolerances(env(), lp, x), 1.0);
    }
  }
}

// Wide MIPs on which presolve made reductions from the rounding of rows of
// large and tiny terms, each searched under the default settings with
// presolve on and off.  The optimum is the exact one (enumerated in
// rational arithmetic): no search may end worse, though a point within the
// tolerances may end better (x5 of the fourth moves by 7e8 times any change
// of x6).  With presolve:
//   - substituting x2 out of 0.1 x1 + 1e6 x2 = 6.3e9 handed the integer x1
//     the bounds [1e-5, 2.99999], known to 1e-4; rounded to the integers
//     without that error they became [1, 2], which cut off the optimum at
//     x1 = 0 (93735.93 instead of -6264.07);
//   - the same hand-over through 1e-5 x3 + 423 x4 = 3.4e6 took the upper
//     bound of the integer x3 from 1 to 0 (321.99 instead of 221.99);
//   - a substitution left x6, of range 9e8, in no row with the cost -1e-7,
//     within the optimality tolerance, and the empty column went to its
//     lower bound (300.01 instead of 210.25);
//   - bound strengthening took a bound of x6 (entry 1.8e-6) from an
//     equality's maximum activity, kept through the removal of a term of
//     8.4 and 2e-9 off in x6; the row, now forcing, fixed x6 there, and its
//     entry of 1.2e5 in another equality, beside x5 of entry 1.7e-4 and
//     cost 992, made that 1.6e3 in the objective;
//   - a forcing row fixed x5, of cost 2.4e5, at a bound known to 9e-7
//     (0.05 in the objective);
//   - a forcing row fixed x5 8e-9 off the value it may take, which its
//     entry of 1.2e5 in an equality made 1e-3, a hundredth of that row's
//     tolerance: the row's integer x2, of entry 4e-4, had to move from 1 to
//     3 (2887.57 instead of 2884.39);
//   - parallel rows bounding the integer x1 by 2.99998731 (entry 2.8e-5)
//     and by 3 were taken for one equality, their right-hand sides 3.5e-10
//     apart in the small row's terms, and no integer met it (infeasible
//     instead of -61.70);
//   - bounds 6.6e-13 apart, which the column's entries of 1 took for equal,
//     fixed it in a row where the other column's entry is 1e-6: that
//     column, pinned 6.2e-7 short of its best value, lost 4e-4 of the
//     objective through its cost of 633 (-93.12476 instead of -93.12515).
TEST_F(MipPresolveTest, RoundingOfWideRowsCutsOffNoOptimum) {
  const struct {
    const char *file;
    double optimum;
  } cases[] = {
      {"mip_presolve_value_18617.lp", -6264.0692299727998},
      {"mip_presolve_value_28839.lp", 221.98603972366979},
      {"mip_presolve_value_29005.lp", 210.24978941379902},
      {"mip_presolve_forcing_drift.lp", 452970.59284773021},
      {"mip_presolve_fixed_cost.lp", -6163.2063800926589},
      {"mip_presolve_fixed_small_entry.lp", 2884.3856732129789},
      {"mip_presolve_parallel_small_row.lp", -61.695917173747816},
      {"mip_presolve_meeting_bounds.lp", -93.125153683785015},
  };
  for (const auto &c : cases) {
    for (int presolve : {1, 0}) {
      SCOPED_TRACE(testing::Message() << c.file << " presolve " << presolve);
      ASSERT_NO_FATAL_FAILURE(read_data(c.file));
      ASSERT_EQ(ZLVsetdefaults(env()), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
      double obj = 0;
      ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
      EXPECT_LE(obj, c.optimum + 1e-6 * (1 + std::fabs(c.optimum)));
      const int n = ZLVgetnumcols(env(), lp);
      std::vector<double> x(n);
      ASSERT_EQ(ZLVgetmipx(env(), lp, x.data(), 0, n - 1), 0);
      EXPECT_LE(miss_in_tolerances(env(), lp, x), 1.0);
    }
  }
}

}  // namespace
