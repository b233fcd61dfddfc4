// Recovery of a solution and basis of the original problem, end to end:
// random LPs solved with and without presolve, the recovered values checked
// for optimality on the original problem, and the recovery's own cases.
#include <cmath>
#include <map>
#include <sstream>

#include "env/mem.h"
#include "presolve/presolve.h"
#include "presolve/reduce.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "lp_checks.h"
#include "random_lp.h"
#include "simplex/common/scaling.h"

namespace {

class RecoveryTest : public PresolveTest {
 protected:
  void SetUp() override {
    PresolveTest::SetUp();
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  }

  // The simplex method of the solves: the dual, else the primal.
  bool primal_ = false;
  int optimize(ZLVlp problem) {
    return primal_ ? ZLVprimopt(env(), problem) : ZLVdualopt(env(), problem);
  }

  Values solve(const DenseLp &p, int presolve_on) {
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve_on);
    load(p);
    Values v;
    v.status = optimize(lp);
    read_values(env(), lp, p, v);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
    return v;
  }

  // Presolves p and solves the reduced problem; false when presolve settled
  // nothing or the reduced problem has no optimal solution.
  bool presolve_and_solve_reduced(const DenseLp &p) {
    load(p);
    if (pre_lp_driver(env(), lp, 2) != 0 || !rec()) return false;
    Problem *red = rec()->reduced;
    if (!red) return true;
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    const int st = optimize(red);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
    return st == 0 && red->solstat == ZLV_STAT_OPTIMAL;
  }

  // What the random LPs exercised: the postsolve kinds of the recovered
  // ones, how many were recovered, and how many of those through a formed dual.
  struct Coverage {
    std::map<int, int> kinds_seen;
    int recovered = 0;
    int dual_formed = 0;
  };
  void check_random_lps(unsigned seeds, Coverage &seen);

  // The values that the recovery without a basis leaves in the Solution,
  // read as the caller reads a barrier solution.
  Values recover_values(const DenseLp &p) {
    Values v;
    EXPECT_EQ(lp_solution_init(lp, kMethodBarrier), 0);
    v.status = pre_uncrush_solution(env(), lp, 1);
    lp->solution->has_basis = 1;
    lp->solstat = ZLV_STAT_OPTIMAL;
    read_values(env(), lp, p, v);
    return v;
  }
};

// Solves seeds 1 .. seeds of the random LPs with and without presolve and
// checks that they agree; counts the postsolve kinds of the recovered ones.
void RecoveryTest::check_random_lps(unsigned seeds, Coverage &seen) {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    RandomLp gen(seed);
    const DenseLp p = gen.make();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (" << gen.names() << ")\n"
                                    << describe(p));
    const Values off = solve(p, 0);
    const Values on = solve(p, 1);
    ASSERT_EQ(off.status, 0);
    if (on.status == ZLV_ERR_PRESOLVE_INFEASIBLE) {
      EXPECT_EQ(off.stat, ZLV_STAT_INFEASIBLE);
      continue;
    }
    if (on.status != 0) {
      // Presolve proved the problem infeasible or unbounded.
      EXPECT_EQ(on.status, ZLV_ERR_PRESOLVE_INF_OR_UNBD);
      EXPECT_TRUE(off.stat == ZLV_STAT_INFEASIBLE || off.stat == ZLV_STAT_UNBOUNDED) << off.stat;
      continue;
    }
    ASSERT_EQ(on.stat, off.stat);
    if (on.stat != ZLV_STAT_OPTIMAL) continue;
    EXPECT_NEAR(on.obj, off.obj, kTol * (1 + std::fabs(off.obj)));
    EXPECT_EQ(optimality_faults(p, on), "");

    // The recovered values themselves, before any simplex run on p.
    if (!presolve_and_solve_reduced(p)) continue;
    for (const PostsolveRecord *r = rec()->stack; r; r = r->next) ++seen.kinds_seen[r->kind];
    seen.dual_formed += rec()->reduced && rec()->dual_form == 1;
    const Values rv = recover_values(p);
    ASSERT_EQ(rv.status, 0);
    EXPECT_EQ(optimality_faults(p, rv), "");
    EXPECT_NEAR(rv.obj, off.obj, kTol * (1 + std::fabs(off.obj)));
    ++seen.recovered;
  }
}

TEST_F(RecoveryTest, RandomLpsAgreeWithAndWithoutPresolve) {
  Coverage seen;
  check_random_lps(1000, seen);
  // The models exercise every reduction built so far.
  for (const int kind : {PS_SLACK_COLUMN_DOWN, PS_SLACK_COLUMN_UP, PS_FIXED_COLUMN,
                         PS_COLUMN_AT_LOWER, PS_COLUMN_AT_UPPER, PS_ROW_SINGLETON_LOWER,
                         PS_ROW_SINGLETON_UPPER, PS_ROW_SINGLETON_BOTH, PS_FORCING_ROW_AT_MIN,
                         PS_FORCING_ROW_AT_MAX, PS_FREE_COLUMN_SINGLETON, PS_EMPTY_FREE_COLUMN,
                         PS_SLACK_SINGLETON_LOWER, PS_SLACK_SINGLETON_UPPER,
                         PS_AGGREGATED_COLUMN, PS_DOUBLETON_LOWER, PS_DOUBLETON_UPPER,
                         PS_DOUBLETON_BOTH, PS_DUPLICATE_COLUMN_OPEN, PS_DUPLICATE_COLUMN_MERGED,
                         PS_ROWS_TO_EQUALITY}) {
    EXPECT_GT(seen.kinds_seen[kind], 0) << "kind " << kind;
  }
  EXPECT_GT(seen.recovered, 250);
  EXPECT_EQ(seen.dual_formed, 0);
}

// Two parallel columns with only upper bounds, x0 = -2 x1, merge into one
// free column z = (x0 - 3) + (x1 - 5) / -2 of cost 2 (kind 24); z ends below
// zero when minimized (x0 takes it) and above zero when maximized (x1 takes
// it).  Either way the values that the recovery splits back are the
// original problem's optimum.
TEST_F(RecoveryTest, ParallelColumnsWithUpperBoundsMergeAndSplitBack) {
  for (const int objsen : {1, -1}) {
    SCOPED_TRACE(objsen);
    const DenseLp p = {objsen,         {2, -1, 0.5},
                       {{2, -1, 1}, {4, -2, -1}},
                       {10, -10},      "LG",
                       {-kInf, -kInf, 0}, {3, 5, 10},
                       {}};
    ASSERT_TRUE(presolve_and_solve_reduced(p));
    bool merged = false;
    for (const PostsolveRecord *r = rec()->stack; r; r = r->next) {
      merged = merged || (r->kind == PS_DUPLICATE_COLUMN_OPEN && r->ind[0] == 2);
    }
    EXPECT_TRUE(merged);
    const Values recovered = recover_values(p);
    ASSERT_EQ(recovered.status, 0);
    EXPECT_EQ(optimality_faults(p, recovered), "") << describe(p);
    const double optimum = objsen > 0 ? -5.0 : 10.0;
    EXPECT_NEAR(recovered.obj, optimum, 1e-9);
    const Values solved = solve(p, 1);
    EXPECT_EQ(solved.stat, ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(solved.obj, optimum, 1e-9);
  }
}

TEST_F(RecoveryTest, RandomLpsAgreeUnderOtherPresolveSettings) {
  // Primal or dual reductions alone, no non-linear postsolve, bound
  // tightening at the end, and the aggregator without fill, with any fill
  // and run again and again.
  struct Setting {
    int param, value;
  };
  const Setting settings[] = {{ZLV_PARAM_REDUCE, 1},
                              {ZLV_PARAM_REDUCE, 2},
                              {ZLV_PARAM_PRELINEAR, 0},
                              {ZLV_PARAM_BOUND_STRENGTHEN, 1},
                              {ZLV_PARAM_PRESOLVE_SWITCH_B, 1},
                              {ZLV_PARAM_AGGREGATOR_FILL, 0},
                              {ZLV_PARAM_AGGREGATOR_FILL, 1000000},
                              {ZLV_PARAM_AGGREGATOR_LIMIT, 5}};
  for (const Setting &s : settings) {
    SCOPED_TRACE(testing::Message() << "parameter " << s.param << " = " << s.value);
    int before = 0;
    ASSERT_EQ(ZLVgetintparam(env(), s.param, &before), 0);
    ASSERT_EQ(ZLVsetintparam(env(), s.param, s.value), 0);
    Coverage seen;
    check_random_lps(300, seen);
    EXPECT_GT(seen.recovered, 50);
    ZLVsetintparam(env(), s.param, before);
  }
}

TEST_F(RecoveryTest, FormedDualsGiveTheProblemsSolutionBack) {
  // The reduced problem is the dual, solved by either method; the recovered
  // values must be optimal for the problem itself.  The singleton columns
  // that become dual bounds are recovered from the dual's reduced costs.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DUAL, 1), 0);
  for (const bool primal : {false, true}) {
    SCOPED_TRACE(primal ? "primal simplex" : "dual simplex");
    primal_ = primal;
    Coverage seen;
    check_random_lps(600, seen);
    // The others are settled by presolve alone.
    EXPECT_GT(seen.dual_formed, 80);
    EXPECT_GT(seen.kinds_seen[PS_DUAL_BOUND_COLUMN], 20);
  }
}

TEST_F(RecoveryTest, DualBoundsFixColumnsOfTheRandomLps) {
  // On the models as generated (before any other reduction) the dual bounds
  // alone fix columns in a good share of them.
  int fired = 0;
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    RandomLp gen(seed);
    working_copy(gen.make());
    const int before = rec()->cols_gone;
    const int st = presolve_dual_bounds(env(), rec());
    ASSERT_TRUE(st == 0 || st == ZLV_ERR_PRESOLVE_INF_OR_UNBD) << st;
    fired += st == 0 && rec()->cols_gone > before;
  }
  EXPECT_GT(fired, 300);
}

TEST_F(RecoveryTest, RecoveredBasisIsOptimalAtOnce) {
  // The replay of every record keeps one basic entry per row, and the
  // statuses it gives the removed rows and columns (those of the aggregator
  // included) make an optimal basis of the original problem: the final run
  // needs no iteration.  Ranged rows are left out, since their range
  // columns fold into the rows' statuses.
  int checked = 0;
  int substituted = 0;
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    RandomLp gen(seed);
    const DenseLp p = gen.make();
    if (!p.rngval.empty()) continue;
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (" << gen.names() << ")\n"
                                    << describe(p));
    if (!presolve_and_solve_reduced(p) || !rec()->reduced) continue;
    bool aggregated = false;
    for (const PostsolveRecord *r = rec()->stack; r; r = r->next) {
      aggregated = aggregated || (r->kind >= PS_AGGREGATED_COLUMN && r->kind <= PS_DOUBLETON_BOTH);
    }
    ASSERT_EQ(pre_uncrush_solution(env(), lp, 0), 0);
    int basic = 0;
    for (int j = 0; j < p.n(); ++j) basic += lp->start->colstat[j] == 1;
    for (int i = 0; i < p.m(); ++i) basic += lp->start->rowstat[i] == 1;
    EXPECT_EQ(basic, p.m());
    pre_free(env(), lp);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1);
    EXPECT_EQ(ZLVdualopt(env(), lp), 0);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    EXPECT_EQ(ZLVgetitcnt(env(), lp), 0);
    ++checked;
    substituted += aggregated;
  }
  EXPECT_GT(checked, 100);
  EXPECT_GT(substituted, 50);
}

TEST_F(RecoveryTest, EverythingEliminated) {
  // Both columns fixed, both rows singletons: presolve leaves no problem.
  const DenseLp p = {1, {1, -1}, {{1, 0}, {0, 1}}, {1, 2}, "LG", {1, 2}, {1, 2}, {}};
  load(p);
  ASSERT_EQ(pre_lp_driver(env(), lp, 2), 0);
  ASSERT_NE(rec(), nullptr);
  ASSERT_EQ(rec()->reduced, nullptr);
  ASSERT_EQ(pre_uncrush_solution(env(), lp, 0), 0);
  int cstat[2], rstat[2];
  ASSERT_EQ(ZLVgetbase(env(), lp, cstat, rstat), 0);
  EXPECT_EQ(rstat[0], 1);
  EXPECT_EQ(rstat[1], 1);
  EXPECT_EQ(cstat[0], 0);  // reduced cost 1: at the lower bound
  EXPECT_EQ(cstat[1], 2);  // reduced cost -1: at the upper bound
  // The driver's whole road: the final run starts optimal.
  const Values v = solve(p, 1);
  ASSERT_EQ(v.status, 0);
  EXPECT_EQ(v.stat, ZLV_STAT_OPTIMAL);
  EXPECT_DOUBLE_EQ(v.obj, -1.0);
  EXPECT_EQ(ZLVgetitcnt(env(), lp), 0);
}

TEST_F(RecoveryTest, WithoutBasisTheValuesGoToTheSolution) {
  // max x0 + x1 with x0 <= 3 by a singleton row; x0 + x1 >= 1 stays.
  const DenseLp p = {-1, {1, 1}, {{1, 0}, {1, 1}, {0, 1}}, {3, 1, 2}, "LGL", {0, 0}, {10, 10}, {}};
  ASSERT_TRUE(presolve_and_solve_reduced(p));
  const Values v = recover_values(p);
  ASSERT_EQ(v.status, 0);
  EXPECT_EQ(lp->start, nullptr);
  EXPECT_EQ(optimality_faults(p, v), "");
  // The Solution keeps minimization form and the stored 'G' slack.
  const Solution *s = lp->solution;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->pi[i], -v.pi[i]) << i;
  EXPECT_EQ(s->dj[0], -v.dj[0]);
  EXPECT_DOUBLE_EQ(s->slack[1], -(1 - 5.0));
  EXPECT_DOUBLE_EQ(s->objval, 5.0);
}

TEST_F(RecoveryTest, ObjectiveOfAScaledProblemUsesItsCosts) {
  const DenseLp p = {1, {1000, 0.001}, {{1000, 1}, {1, 0.001}, {1, 0}}, {4000, 1, 0.5}, "GGG",
                     {0, 0}, {10, 1e6}, {}};
  const Values plain = solve(p, 0);
  ASSERT_EQ(plain.stat, ZLV_STAT_OPTIMAL);
  ASSERT_TRUE(presolve_and_solve_reduced(p));
  scale_by_mode(env(), lp, 1);
  ASSERT_NE(lp->data->colscale, nullptr);
  const Values v = recover_values(p);
  ASSERT_EQ(v.status, 0);
  EXPECT_NEAR(lp->solution->objval, plain.obj, 1e-6 * std::fabs(plain.obj));
  EXPECT_EQ(optimality_faults(p, v), "");
}

TEST_F(RecoveryTest, SuperbasicStartKeepsTheCallersSlacks) {
  // min -x0 + x1 over x0 + x1 >= 1 ('G') and x0 - x1 <= 2, with x0 <= 3 from
  // a singleton row.  The reduced problem gets x1 >= 1 as if presolve had
  // tightened it, so the recovery marks x1 superbasic and hands x and the
  // slacks to the start.
  const DenseLp p = {1, {-1, 1}, {{1, 1}, {1, 0}, {1, -1}}, {1, 3, 2}, "GLL",
                     {0, 0}, {10, 10}, {}};
  load(p);
  ASSERT_EQ(pre_lp_driver(env(), lp, 2), 0);
  Problem *red = rec()->reduced;
  ASSERT_NE(red, nullptr);
  const int col = 1;
  const char lower = 'L';
  const double one = 1.0;
  ASSERT_EQ(ZLVchgbds(env(), red, 1, &col, &lower, &one), 0);
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  ASSERT_EQ(ZLVdualopt(env(), red), 0);
  rec()->bound_strengthen = 1;
  rec()->bound_flags = static_cast<char *>(mem_calloc(2, 1));
  rec()->bound_flags[1] = 2;
  ASSERT_EQ(pre_uncrush_solution(env(), lp, 0), 0);
  ASSERT_TRUE(start_has_x(lp));
  double x[2], slack[3];
  start_values_to_caller(lp, x, slack, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(x[0], 3.0);
  EXPECT_DOUBLE_EQ(x[1], 1.0);
  EXPECT_DOUBLE_EQ(slack[0], 1 - 4.0);  // b - Ax of the 'G' row, as the caller gives it
  EXPECT_EQ(lp->start->colstat[1], 3);
}

TEST_F(RecoveryTest, UndecidedStatusesAreSettled) {
  // A removed column whose record is gone keeps the undecided status -1; the
  // start installer must still get statuses it accepts.
  const DenseLp p = {1, {1, 1, 2}, {{1, 1, 1}, {1, -1, 0}}, {6, 0}, "LG",
                     {0, 0, 2}, {10, 10, 2}, {}};
  for (const int check : {0, 1}) {
    SCOPED_TRACE(check);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, check);
    ASSERT_TRUE(presolve_and_solve_reduced(p));
    ASSERT_NE(find(PS_FIXED_COLUMN, 2), nullptr);
    rec()->stack = rec()->stack->next;
    ASSERT_EQ(pre_uncrush_solution(env(), lp, 0), 0);
    EXPECT_EQ(lp->start->colstat[2], 0);
  }
}

TEST_F(RecoveryTest, UndecidedDualSettingKeepsThePrimalLayout) {
  // The dual-formation setting may stay 0 when there was nothing to decide
  // on; the reduced problem is then the primal, and so is its basis.
  const DenseLp p = {1, {1, 1, 2}, {{1, 1, 0}, {1, -1, 0}, {0, 0, 1}}, {2, 1, 1}, "GLG",
                     {0, 0, 0}, {10, 10, 10}, {}};
  int base[2][3];
  for (const int setting : {-1, 0}) {
    ASSERT_TRUE(presolve_and_solve_reduced(p));
    ASSERT_NE(rec()->reduced, nullptr);
    rec()->dual_form = setting;
    ASSERT_EQ(pre_uncrush_solution(env(), lp, 0), 0);
    int rstat[3];
    ASSERT_EQ(ZLVgetbase(env(), lp, base[setting + 1], rstat), 0);
  }
  for (int j = 0; j < 3; ++j) EXPECT_EQ(base[1][j], base[0][j]) << j;
}

TEST_F(RecoveryTest, ModelFileSolvesAlikeWithAndWithoutPresolve) {
  const std::string file = std::string(ZOLVA_TEST_DATA) + "/afiro.mps";
  Values v[2];
  for (const int on : {0, 1}) {
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, on);
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0);
    ASSERT_EQ(ZLVdualopt(env(), lp), 0);
    const int n = ZLVgetnumcols(env(), lp);
    v[on].x.assign(n, 0.0);
    ASSERT_EQ(ZLVsolution(env(), lp, &v[on].stat, &v[on].obj, v[on].x.data(), nullptr, nullptr,
                          nullptr),
              0);
  }
  EXPECT_EQ(v[1].stat, ZLV_STAT_OPTIMAL);
  EXPECT_NEAR(v[1].obj, -464.7531428571, 1e-8);
  EXPECT_NEAR(v[0].obj, v[1].obj, 1e-9);
  for (size_t j = 0; j < v[0].x.size(); ++j) EXPECT_NEAR(v[0].x[j], v[1].x[j], 1e-9) << j;
}

}  // namespace
