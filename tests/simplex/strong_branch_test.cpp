// Strong branching: the branch objectives against the branch LPs solved on
// their own, nonbasic and infeasible candidates, the early stop at the
// cutoff, the problem left as it was found, the threaded run, the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "env/env.h"
#include "env/param.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "simplex/common/strong.h"
#include "simplex/simplex.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using dense_lp::DenseLp;

constexpr double kInf = ZLV_INFBOUND;

// max 5 x0 + 4 x1 + 3 x2 + x3 over three knapsack rows; x3 only costs room.
DenseLp knapsack() {
  DenseLp p;
  p.objsen = -1;
  p.obj = {5.0, 4.0, 3.0, -1.0};
  p.rows = {{2.0, 3.0, 1.0, 1.0}, {4.0, 1.0, 2.0, 0.0}, {3.0, 4.0, 2.0, 1.0}};
  p.rhs = {5.5, 11.0, 8.5};
  p.sense = "LLL";
  p.lb = {0.0, 0.0, 0.0, 0.0};
  p.ub = {kInf, kInf, kInf, kInf};
  return p;
}

struct StrongTest : dense_lp::DenseLpTest {
  void load(const DenseLp &model) { load_model(model); }

  // The objective of the model with column j's bounds replaced, solved on
  // its own (1e75 times the sense when infeasible).
  double branch_objective(int j, double lo, double hi) {
    DenseLp q = p;
    q.lb[j] = lo;
    q.ub[j] = hi;
    ZLVlp other = dense_lp::load(env(), q, "branch");
    EXPECT_EQ(ZLVdualopt(env(), other), 0);
    const int stat = ZLVgetstat(env(), other);
    double z = 0.0;
    ZLVgetobjval(env(), other, &z);
    ZLVfreeprob(env(), &other);
    if (stat == ZLV_STAT_UNBOUNDED) return 1e75 * p.objsen;
    EXPECT_EQ(stat, ZLV_STAT_OPTIMAL);
    return z;
  }

  // Expected down and up values of every column from the optimal solution.
  void expected(std::vector<double> *down, std::vector<double> *up) {
    std::vector<double> x(p.n());
    std::vector<int> cstat(p.n());
    solve_to_optimum(env(), lp);
    ZLVgetx(env(), lp, x.data(), 0, p.n() - 1);
    ZLVgetbase(env(), lp, cstat.data(), nullptr);
    for (int j = 0; j < p.n(); ++j) {
      if (cstat[j] != 1) {
        down->push_back(-p.objsen * 1e20);
        up->push_back(-p.objsen * 1e20);
        continue;
      }
      const double f = std::floor(x[j]);
      down->push_back(branch_objective(j, p.lb[j], std::max(f, p.lb[j])));
      up->push_back(branch_objective(j, std::min(f + 1.0, p.ub[j]), p.ub[j]));
    }
  }
};

TEST_F(StrongTest, BranchObjectivesAreThoseOfTheBranchLps) {
  load(knapsack());
  std::vector<double> want_down, want_up;
  expected(&want_down, &want_up);
  double z0 = 0.0;
  ZLVgetobjval(env(), lp, &z0);
  std::vector<double> x0(p.n());
  ZLVgetx(env(), lp, x0.data(), 0, p.n() - 1);
  std::vector<int> base0(p.n());
  ZLVgetbase(env(), lp, base0.data(), nullptr);
  env()->general->iteration_limit = 12345;

  const std::vector<int> cols = {0, 1, 2, 3};
  std::vector<double> down(4), up(4);
  ASSERT_EQ(ZLVstrongbranch(env(), lp, cols.data(), 4, down.data(), up.data(), 1000), 0)
      << errors.text;
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(down[k], want_down[k], 1e-9 * (1 + std::fabs(want_down[k]))) << "down " << k;
    EXPECT_NEAR(up[k], want_up[k], 1e-9 * (1 + std::fabs(want_up[k]))) << "up " << k;
  }
  // The problem as it was found: optimal, same point, bounds and parameters.
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double z = 0.0;
  ZLVgetobjval(env(), lp, &z);
  EXPECT_NEAR(z, z0, 1e-12);
  std::vector<double> x(p.n()), lb(p.n()), ub(p.n());
  ZLVgetx(env(), lp, x.data(), 0, p.n() - 1);
  ZLVgetlb(env(), lp, lb.data(), 0, p.n() - 1);
  ZLVgetub(env(), lp, ub.data(), 0, p.n() - 1);
  for (int j = 0; j < p.n(); ++j) {
    EXPECT_NEAR(x[j], x0[j], 1e-12) << j;
    EXPECT_EQ(lb[j], p.lb[j]) << j;
    EXPECT_EQ(ub[j], p.ub[j]) << j;
  }
  std::vector<int> base(p.n());
  ZLVgetbase(env(), lp, base.data(), nullptr);
  EXPECT_EQ(base, base0);
  EXPECT_EQ(ZLVgetitcnt(env(), lp), 0) << "the optimal basis solved again";
  const GeneralParamBlock *g = env()->general;
  EXPECT_EQ(g->iteration_limit, 12345);
  EXPECT_EQ(g->advanced_start, 1);
  EXPECT_EQ(g->fast_finish, 0);
  EXPECT_EQ(g->refactor_frequency, 0);
  EXPECT_EQ(g->obj_upper_limit, 1e75);
}

TEST_F(StrongTest, MaximizationAndNonbasicCandidates) {
  // x3 is nonbasic at the optimum: -sense x 1e20 without a solve.
  load(knapsack());
  const int col = 3;
  double down = 0.0, up = 0.0;
  ASSERT_EQ(ZLVstrongbranch(env(), lp, &col, 1, &down, &up, 50), 0);
  EXPECT_EQ(down, 1e20);
  EXPECT_EQ(up, 1e20);
}

// min x0 + x1 with x0 + x1 = 3.5 and x1 fixed at 0: x0 = 3.5 in both
// branches is impossible; x2 is a second, free candidate.
DenseLp forced() {
  DenseLp p;
  p.obj = {1.0, 1.0, 1.0};
  p.rows = {{1.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  p.rhs = {3.5, 2.5};
  p.sense = "EG";
  p.lb = {0.0, 0.0, 0.0};
  p.ub = {10.0, 0.0, 10.0};
  return p;
}

TEST_F(StrongTest, InfeasibleBranchesStopTheRun) {
  load(forced());
  // Both branches of x0 are infeasible (1e75 >= the cutoff 1e5 x 10): the
  // run stops and x2 keeps the optimal objective 6.
  const int cols[] = {0, 2};
  double down[2], up[2];
  ASSERT_EQ(ZLVstrongbranch(env(), lp, cols, 2, down, up, 100), 0) << errors.text;
  EXPECT_EQ(down[0], 1e75);
  EXPECT_EQ(up[0], 1e75);
  EXPECT_NEAR(down[1], 6.0, 1e-12);
  EXPECT_NEAR(up[1], 6.0, 1e-12);
}

TEST_F(StrongTest, ThreadedRunGivesTheSameValues) {
  load(knapsack());
  const std::vector<int> cols = {0, 1, 2, 3, 0, 2};
  const int n = static_cast<int>(cols.size());
  std::vector<double> down1(n), up1(n), down3(n), up3(n);
  std::vector<int> cnt_down(n), cnt_up(n);
  const std::string ctype = "IIIC";
  StrongBranchArgs args;
  args.columns = cols.data();
  args.count = n;
  args.itlim = 1000;
  args.down = down1.data();
  args.up = up1.data();
  ASSERT_EQ(strong_branch_loop(env(), lp, &args), 0);
  args.down = down3.data();
  args.up = up3.data();
  args.down_count = cnt_down.data();
  args.up_count = cnt_up.data();
  args.ctype = ctype.c_str();
  args.ctype_count = 4;
  args.threads = 3;
  ASSERT_EQ(strong_branch_loop(env(), lp, &args), 0) << errors.text;
  EXPECT_EQ(down3, down1);
  EXPECT_EQ(up3, up1);
  for (int k = 0; k < n; ++k) {
    EXPECT_GE(cnt_down[k], -1);
    EXPECT_LE(cnt_down[k], 3);
  }
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
}

// Strong branching on args.columns with the given thread count; the values
// against the branch LPs solved on their own.
void expect_branch_lps(StrongTest &t, const std::vector<int> &cols, int threads) {
  std::vector<double> want_down, want_up;
  t.expected(&want_down, &want_up);
  const int n = static_cast<int>(cols.size());
  std::vector<double> down(n), up(n);
  StrongBranchArgs args;
  args.columns = cols.data();
  args.count = n;
  args.itlim = 1000;
  args.down = down.data();
  args.up = up.data();
  args.threads = threads;
  ASSERT_EQ(strong_branch_loop(t.env(), t.lp, &args), 0) << t.errors.text;
  for (int k = 0; k < n; ++k) {
    const double d = want_down[cols[k]], u = want_up[cols[k]];
    EXPECT_NEAR(down[k], d, 1e-9 * (1 + std::fabs(d))) << "down of " << cols[k];
    EXPECT_NEAR(up[k], u, 1e-9 * (1 + std::fabs(u))) << "up of " << cols[k];
  }
  EXPECT_EQ(ZLVgetstat(t.env(), t.lp), ZLV_STAT_OPTIMAL);
}

// The knapsack with 1200 more columns fixed at 0, 1 or 2, each with a cost
// and an entry in every row (wide apart, so that the model is scaled), the
// right-hand sides moved by their activity; the last row ranged.  Strong
// branching leaves the fixed columns out of its clone and folds their
// values into the right-hand sides.
DenseLp knapsack_with_fixed_columns() {
  DenseLp p = knapsack();
  for (int j = 0; j < 1200; ++j) {
    const double v = j % 3;
    p.obj.push_back((j % 5) - 2.0);
    p.lb.push_back(v);
    p.ub.push_back(v);
    for (int i = 0; i < p.m(); ++i) {
      const double a = ((i + j) % 3 - 1) * (j % 2 ? 50.0 : 0.5);
      p.rows[i].push_back(a);
      p.rhs[i] += a * v;
    }
  }
  p.sense = "LLR";
  p.rngval = {0.0, 0.0, -40.0};
  return p;
}

TEST_F(StrongTest, FixedColumnsLeftOutOfTheCloneChangeNoValue) {
  // Columns 4 and 5 are fixed and nonbasic, but candidates: kept.
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    load(knapsack_with_fixed_columns());
    expect_branch_lps(*this, {0, 1, 2, 3, 4, 5}, threads);
    EXPECT_TRUE(lp_is_scaled(lp));
  }
}

TEST_F(StrongTest, KeptClonesFollowChangedBoundsAndCosts) {
  load(knapsack());
  expect_branch_lps(*this, {0, 1, 2, 3}, 1);
  // The clone is kept while the matrix stays: a name given to it survives.
  ASSERT_TRUE(lp->clones && lp->clones[0]);
  ASSERT_EQ(ZLVchgprobname(env(), lp->clones[0], "kept"), 0);
  struct Change {
    char what;  // 'U' upper bound, 'L' lower bound, 'O' cost
    int col;
    double value;
  };
  for (const Change c : {Change{'U', 1, 1.5}, Change{'O', 0, 4.0}, Change{'L', 2, 0.5},
                         Change{'U', 1, kInf}}) {
    SCOPED_TRACE(std::string(1, c.what) + std::to_string(c.col));
    if (c.what == 'O') {
      p.obj[c.col] = c.value;
      ASSERT_EQ(ZLVchgobj(env(), lp, 1, &c.col, &c.value), 0);
    } else {
      (c.what == 'U' ? p.ub : p.lb)[c.col] = c.value;
      ASSERT_EQ(ZLVchgbds(env(), lp, 1, &c.col, &c.what, &c.value), 0);
    }
    expect_branch_lps(*this, {0, 1, 2, 3}, 1);
    char name[8] = {};
    int surplus = 0;
    ASSERT_EQ(ZLVgetprobname(env(), lp->clones[0], name, sizeof name, &surplus), 0);
    EXPECT_STREQ(name, "kept");
  }
}

// The kept clones live in the environment's child environments, which a
// search of another problem frees when it ends: their places empty with
// them, and the next strong branching makes new clones (it refreshed the
// freed ones, and a search of the problem itself freed them once more).
TEST_F(StrongTest, KeptClonesGoWithTheChildEnvironments) {
  load(knapsack());
  expect_branch_lps(*this, {0, 1, 2, 3}, 1);
  ASSERT_TRUE(lp->clones && lp->clones[0]);
  ZLVlp other = dense_lp::load(env(), knapsack(), "other");
  ASSERT_EQ(ZLVcopyctype(env(), other, "IIIC"), 0);
  ASSERT_EQ(ZLVmipopt(env(), other), 0) << errors.text;
  ZLVfreeprob(env(), &other);
  EXPECT_EQ(lp->clones[0], nullptr);
  expect_branch_lps(*this, {0, 1, 2, 3}, 1);
  ASSERT_EQ(ZLVcopyctype(env(), lp, "IIIC"), 0);
  EXPECT_EQ(ZLVmipopt(env(), lp), 0) << errors.text;
}

// Everything the problem reports about its solution, bit for bit.
struct Snapshot {
  std::vector<double> x, pi, slack, dj, lb, ub, xb;
  std::vector<int> cstat, rstat, head;
  double z = 0.0;
  int stat = 0;
};

Snapshot snapshot(ZLVenv env, ZLVlp lp, int n, int m) {
  Snapshot s;
  s.x.resize(n);
  s.dj.resize(n);
  s.lb.resize(n);
  s.ub.resize(n);
  s.cstat.resize(n);
  s.pi.resize(m);
  s.slack.resize(m);
  s.rstat.resize(m);
  s.head.resize(m);
  s.xb.resize(m);
  EXPECT_EQ(ZLVsolution(env, lp, &s.stat, &s.z, s.x.data(), s.pi.data(), s.slack.data(),
                        s.dj.data()),
            0);
  ZLVgetlb(env, lp, s.lb.data(), 0, n - 1);
  ZLVgetub(env, lp, s.ub.data(), 0, n - 1);
  ZLVgetbase(env, lp, s.cstat.data(), s.rstat.data());
  ZLVgetbhead(env, lp, s.head.data(), s.xb.data());
  return s;
}

TEST_F(StrongTest, ProblemIsBitIdenticalAfterTheRun) {
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    load(knapsack());
    solve_to_optimum(env(), lp);
    const Snapshot before = snapshot(env(), lp, p.n(), p.m());
    const std::vector<int> cols = {0, 1, 2, 3};
    std::vector<double> down(4), up(4);
    StrongBranchArgs args;
    args.columns = cols.data();
    args.count = 4;
    args.itlim = 1000;
    args.down = down.data();
    args.up = up.data();
    args.threads = threads;
    ASSERT_EQ(strong_branch_loop(env(), lp, &args), 0) << errors.text;
    const Snapshot after = snapshot(env(), lp, p.n(), p.m());
    EXPECT_EQ(after.stat, before.stat);
    EXPECT_EQ(after.z, before.z);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.pi, before.pi);
    EXPECT_EQ(after.slack, before.slack);
    EXPECT_EQ(after.dj, before.dj);
    EXPECT_EQ(after.lb, before.lb);
    EXPECT_EQ(after.ub, before.ub);
    EXPECT_EQ(after.cstat, before.cstat);
    EXPECT_EQ(after.rstat, before.rstat);
    EXPECT_EQ(after.head, before.head);
    EXPECT_EQ(after.xb, before.xb);
  }
}

TEST(StrongShare, WorkersTakeShrinkingShares) {
  // 1200 rows, 10 candidates, 4 threads: 0-1, 2-3, 4, 5, ...
  int e = 0;
  std::vector<int> ends;
  while (e < 10) ends.push_back(e = strong_branch_share(e, 10, 4, 1200));
  EXPECT_EQ(ends, (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(strong_branch_share(8, 10, 4, 50), 10) << "two at least with few rows";
  EXPECT_EQ(strong_branch_share(9, 10, 4, 50), 10) << "never past the end";
}

TEST_F(StrongTest, Errors) {
  load(knapsack());
  const int good[] = {0}, bad[] = {0, 7};
  double down[2], up[2];
  ZLVlp none = nullptr;
  const std::vector<ApiCall> calls = {
      {"no environment", 0, [&] { return ZLVstrongbranch(nullptr, lp, good, 1, down, up, 10); },
       ZLV_ERR_NO_ENVIRONMENT},
      {"no problem", 0, [&] { return ZLVstrongbranch(env(), none, good, 1, down, up, 10); },
       ZLV_ERR_NO_PROBLEM},
      {"negative count", 0, [&] { return ZLVstrongbranch(env(), lp, good, -1, down, up, 10); },
       ZLV_ERR_BAD_ARGUMENT},
      {"null result", 0, [&] { return ZLVstrongbranch(env(), lp, good, 1, nullptr, up, 10); },
       ZLV_ERR_NULL_POINTER},
      {"column 7", 0, [&] { return ZLVstrongbranch(env(), lp, bad, 2, down, up, 10); },
       ZLV_ERR_COL_INDEX_RANGE},
  };
  for (const ApiCall &c : calls) EXPECT_EQ(c.call(), c.expected) << c.what;
  EXPECT_EQ(occurrences(errors.text, "Column index 7 out of range"), 1) << errors.text;
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL) << "left optimal after the failure";
  EXPECT_EQ(ZLVstrongbranch(env(), lp, good, 0, down, up, 10), 0);
  EXPECT_NE(warnings.text.find("Warning:  Variable list empty.\n"), std::string::npos);

  DenseLp q = forced();
  q.ub[0] = 1.0;  // x0 + x1 = 3.5 cannot hold
  load(q);
  env()->general->fast_finish = 2;
  EXPECT_EQ(ZLVstrongbranch(env(), lp, good, 1, down, up, 10), ZLV_ERR_OPTIMAL_SOLUTION_REQUIRED);
  EXPECT_EQ(env()->general->fast_finish, 2) << "the fast-finish setting restored on failure";
}

}  // namespace
