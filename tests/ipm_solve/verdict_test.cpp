// The barrier's verdict on small models it once got wrong: QPs whose rows
// contradict each other (reported optimal with violated rows), an LP with
// coefficients from 1e-3 to 1e3 that is feasible (reported primal
// infeasible in its SAV form), an unbounded LP whose objective passed the
// objective range (reported feasible, not optimal), and a failure of the
// barrier's memory limit (returned without a message).
#include <gtest/gtest.h>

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
};

// min 1/2 x² with x free over the rows x = 1 and x = 2: no pairs and no
// bounds, so each iteration is a full Newton step, which cannot meet both.
TEST_F(VerdictTest, QpWithContradictingEqualitiesIsPrimalInfeasible) {
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "contradicting");
  ASSERT_NE(lp, nullptr);
  double obj = 0.0, lb = -ZLV_INFBOUND, ub = ZLV_INFBOUND, rhs[] = {1.0, 2.0}, val[] = {1.0, 1.0};
  int beg = 0, cnt = 2, ind[] = {0, 1};
  char sense[] = {'E', 'E'};
  ASSERT_EQ(ZLVcopylp(env(), lp, 1, 2, 1, &obj, rhs, sense, &beg, &cnt, ind, val, &lb, &ub,
                      nullptr),
            0);
  double q = 1.0;
  ASSERT_EQ(ZLVcopyqpsep(env(), lp, &q), 0);
  EXPECT_EQ(presolved_run(0), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_PRIMAL_INFEASIBLE);
  // Presolve proves it on its own.
  EXPECT_EQ(presolved_run(1), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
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

// An unbounded LP whose primal objective passes -1e20 before the run
// stops: its point looks feasible by the relative measures, but the
// verdict is the objective beyond the range.
TEST_F(VerdictTest, UnboundedLpEndsBeyondTheObjectiveRange) {
  read("lp_unbounded_stalls.mps");
  EXPECT_EQ(presolved_run(0), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED);
}

// A factor that cannot fit the memory limit fails with 4004, printed once.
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
