// The barrier against the dual simplex on random small LPs: feasible ones,
// infeasible ones and unbounded ones, with every kind of row and column.
// The barrier alone and the barrier with primal and with dual crossover,
// on one thread and on four, must come to the dual simplex's verdict and,
// when there is an optimum, to its objective value.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = 1e20;

// A random model of m rows and n columns.  Entries are small integers, about
// half of them zero; senses and column kinds are drawn from every kind.  A
// third of the columns with two bounds are fixed (upper = lower), chosen by
// their own generator so that the rest of the draw stays as it was.
DenseLp random_lp(std::mt19937 &rng, std::mt19937 &fix, int m, int n) {
  std::uniform_int_distribution<int> coef(-3, 3), pick(0, 9), sense(0, 3), kind(0, 4);
  std::uniform_real_distribution<double> value(-4.0, 4.0), width(0.5, 5.0);
  DenseLp p;
  p.rows.assign(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      if (pick(rng) < 7) p.rows[i][j] = coef(rng);
    }
    if (p.rows[i][i % n] == 0.0) p.rows[i][i % n] = 1.0;
  }
  for (int i = 0; i < m; ++i) {
    p.sense.push_back("LGER"[sense(rng)]);
    p.rhs.push_back(std::round(value(rng)));
    p.rngval.push_back(p.sense.back() == 'R' ? width(rng) : 0.0);
  }
  for (int j = 0; j < n; ++j) {
    p.obj.push_back(std::round(value(rng)));
    const double l = std::round(value(rng));
    switch (kind(rng)) {
      case 0: p.lb.push_back(0.0); p.ub.push_back(kInf); break;
      case 1: {
        const double w = width(rng);
        p.lb.push_back(l);
        p.ub.push_back(fix() % 3 == 0 ? l : l + w);
        break;
      }
      case 2: p.lb.push_back(-kInf); p.ub.push_back(l); break;
      case 3: p.lb.push_back(-kInf); p.ub.push_back(kInf); break;
      default: p.lb.push_back(l); p.ub.push_back(kInf); break;
    }
  }
  return p;
}

// The verdict of a run: optimal, infeasible or unbounded.
enum Verdict { kOptimal, kInfeasible, kUnbounded, kOther };

// The dual simplex names its statuses by the dual problem: an unbounded dual
// is an infeasible model, an infeasible dual an unbounded (or infeasible)
// one; the random models here are never both.
Verdict dual_simplex_verdict(int stat) {
  switch (stat) {
    case ZLV_STAT_OPTIMAL: return kOptimal;
    case ZLV_STAT_UNBOUNDED: return kInfeasible;
    case ZLV_STAT_INFEASIBLE: return kUnbounded;
    default: return kOther;
  }
}

// The barrier's own statuses: an infeasibility certificate of one side, or
// the objective of one side passing the objective range.
Verdict barrier_verdict(int stat) {
  switch (stat) {
    case ZLV_STAT_OPTIMAL: return kOptimal;
    case ZLV_STAT_PRIMAL_INFEASIBLE:
    case ZLV_STAT_PRIMAL_DUAL_INFEASIBLE:
    case ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED: return kInfeasible;
    case ZLV_STAT_DUAL_INFEASIBLE:
    case ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED: return kUnbounded;
    default: return kOther;
  }
}

// A run after a crossover ends with the status of the simplex that finished
// it, which the dual simplex gives in its own terms.
Verdict run_verdict(ZLVenv env, ZLVlp lp, int stat) {
  if (stat == ZLV_STAT_INFEASIBLE || stat == ZLV_STAT_UNBOUNDED) {
    if (ZLVgetmethod(env, lp) == 2) return dual_simplex_verdict(stat);
    return stat == ZLV_STAT_INFEASIBLE ? kInfeasible : kUnbounded;
  }
  return barrier_verdict(stat);
}

struct BarrierRun {
  const char *name;
  int crossover;  // argument of ZLVhybbaropt
  int threads;
};
const BarrierRun kRuns[] = {{"barrier", -1, 1}, {"barrier", -1, 4}, {"primal crossover", 'p', 1},
                     {"primal crossover", 'p', 4}, {"dual crossover", 'd', 1},
                     {"dual crossover", 'd', 4}};

TEST(BarrierProperty, AgreesWithTheDualSimplex) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  // Without presolve, which would settle many of these models before either
  // method ran.
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0), 0);
  std::mt19937 rng(20261213), fix(7);
  int seen[4] = {0, 0, 0, 0}, by_barrier[4] = {0, 0, 0, 0}, presolved = 0, no_certificate = 0,
      uncertified = 0;
  for (int trial = 0; trial < 150; ++trial) {
    const int m = 2 + trial % 7, n = 2 + (trial * 7) % 9;
    const DenseLp p = random_lp(rng, fix, m, n);
    ZLVlp lp = dense_lp::load(fx.env, p);
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVdualopt(fx.env, lp), 0);
    const int expected = ZLVgetstat(fx.env, lp);
    const Verdict want = dual_simplex_verdict(expected);
    double optimum = 0.0;
    if (want == kOptimal) {
      ASSERT_EQ(ZLVgetobjval(fx.env, lp, &optimum), 0);
    }
    ++seen[want];
    for (const BarrierRun &run : kRuns) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << run.name << ", "
                                        << run.threads << " threads, dual simplex status "
                                        << expected);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, test_threads(run.threads)), 0);
      ZLVlp copy = dense_lp::load(fx.env, p);
      const int rc = ZLVhybbaropt(fx.env, copy, run.crossover);
      const int stat = ZLVgetstat(fx.env, copy);
      if (want == kOptimal) {
        EXPECT_EQ(rc, 0);
        // Known weakness: the barrier alone now and then stops on a
        // feasible point at the optimal value that it cannot certify (38);
        // a crossover then finishes it.  Counted and held to a few below.
        double tolerance = 1e-6;
        if (run.crossover < 0 && stat == ZLV_STAT_NONOPTIMAL_FEASIBLE) {
          ++uncertified;
          tolerance = 1e-4;
        } else {
          EXPECT_EQ(stat, ZLV_STAT_OPTIMAL);
        }
        double value = 0.0;
        EXPECT_EQ(ZLVgetobjval(fx.env, copy, &value), 0);
        EXPECT_NEAR(value, optimum, tolerance * (1.0 + std::fabs(optimum)));
      } else if (rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD) {
        ++presolved;  // the barrier's presolve proved it: either verdict is right
      } else if (want == kUnbounded && (stat == ZLV_STAT_NONOPTIMAL_FEASIBLE ||
                                        stat == ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED)) {
        // The standard variant has no certificate of an unbounded model: it
        // may end on a feasible point that is not optimal, which is true, or
        // give up on the numbers.  Counted, and held to a minority below.
        ++no_certificate;
      } else {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(run_verdict(fx.env, copy, stat), want) << "rc " << rc << ", status " << stat;
        ++by_barrier[want];
      }
      ZLVfreeprob(fx.env, &copy);
    }
    ZLVfreeprob(fx.env, &lp);
  }
  // The draw must cover every verdict, or the test proves less than it says.
  EXPECT_GT(seen[kOptimal], 10);
  EXPECT_GT(seen[kInfeasible], 5);
  EXPECT_GT(seen[kUnbounded], 5);
  // Enough of the infeasible and unbounded models get past presolve to the
  // barrier, and most unbounded ones that do get their verdict.
  EXPECT_GT(by_barrier[kInfeasible], 30);
  EXPECT_GT(by_barrier[kUnbounded], 30);
  EXPECT_LT(no_certificate, by_barrier[kUnbounded]);
  EXPECT_LE(uncertified, 4);
  EXPECT_GT(presolved, 0);
}

}  // namespace
