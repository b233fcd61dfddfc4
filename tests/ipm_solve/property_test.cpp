// The barrier against the dual simplex on random small LPs: feasible ones,
// infeasible ones and unbounded ones, with every kind of row and column.
// The barrier alone and the barrier with primal and with dual crossover,
// on one thread and on four, must come to the dual simplex's verdict and,
// when there is an optimum, to its objective value.  A second draw spreads
// the coefficients over 1e-3 to 1e3 and checks the barrier alone, with
// presolve on and off; ZOLVA_BARRIER_LP_MODELS=N runs N of those models (a
// long run by hand) and ZOLVA_BARRIER_LP_SEED=S draws them from another seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// The verdict of a run: optimal, infeasible or unbounded (kNoOptimum: one
// of the two, not saying which).
enum Verdict { kOptimal, kInfeasible, kUnbounded, kOther, kNoOptimum };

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

// ---- Wide coefficient ranges --------------------------------------------------

constexpr int kWideModels = 150;

unsigned wide_seed() {
  const char *v = std::getenv("ZOLVA_BARRIER_LP_SEED");
  return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 20261214u;
}

int wide_models() {
  const char *v = std::getenv("ZOLVA_BARRIER_LP_MODELS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : kWideModels;
}

// A value of magnitude 10^u, u uniform in [lo, hi], of either sign.
double spread(std::mt19937 &rng, double lo, double hi) {
  std::uniform_real_distribution<double> u(lo, hi);
  std::bernoulli_distribution negative(0.5);
  const double v = std::pow(10.0, u(rng));
  return negative(rng) ? -v : v;
}

// A random model of m rows and n columns whose entries spread over 1e-3 to
// 1e3 (about half of them zero), with 'L', 'G', 'E' and ranged rows and
// every kind of column.  Most right-hand sides hold at a point within the
// bounds (the rest are drawn freely, which makes many of those models
// infeasible); most costs come from duals of the right signs at that point,
// which bounds the objective (the rest are drawn freely, which leaves many
// unbounded).
DenseLp wide_lp(std::mt19937 &rng, int m, int n) {
  std::uniform_real_distribution<double> unit(0.0, 1.0), bound(-10.0, 10.0);
  std::uniform_int_distribution<int> sense(0, 3), kind(0, 5);
  DenseLp p;
  p.rows.assign(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      if (unit(rng) < 0.5) p.rows[i][j] = spread(rng, -3.0, 3.0);
    }
    if (p.rows[i][i % n] == 0.0) p.rows[i][i % n] = spread(rng, -3.0, 3.0);
  }
  std::vector<double> x(n);
  for (int j = 0; j < n; ++j) {
    const double l = bound(rng), w = std::fabs(spread(rng, -1.0, 1.5));
    double lb = l, ub = l + w;
    switch (kind(rng)) {
      case 0: lb = 0.0; ub = kInf; break;
      case 1: break;
      case 2: lb = -kInf; break;
      case 3: lb = -kInf; ub = kInf; break;
      case 4: ub = kInf; break;
      default: ub = lb; break;
    }
    p.lb.push_back(lb);
    p.ub.push_back(ub);
    if (lb > -kInf && ub < kInf) {
      x[j] = lb + unit(rng) * (ub - lb);
    } else if (lb > -kInf) {
      x[j] = lb + std::fabs(spread(rng, -1.0, 1.0));
    } else if (ub < kInf) {
      x[j] = ub - std::fabs(spread(rng, -1.0, 1.0));
    } else {
      x[j] = bound(rng);
    }
  }
  const bool held = unit(rng) < 0.8, bounded = unit(rng) < 0.6;
  std::vector<double> y(m);
  for (int i = 0; i < m; ++i) {
    double ax = 0.0;
    for (int j = 0; j < n; ++j) ax += p.rows[i][j] * x[j];
    const char s = "LGER"[sense(rng)];
    const double slack = std::fabs(spread(rng, -2.0, 1.0));
    double rhs = held ? ax : spread(rng, -2.0, 3.0), range = 0.0;
    if (held && s == 'L') rhs += slack;
    if (held && s == 'G') rhs -= slack;
    if (s == 'R') {
      range = std::fabs(spread(rng, -2.0, 2.0));
      if (held) rhs -= unit(rng) * range;
    }
    p.sense.push_back(s);
    p.rhs.push_back(rhs);
    p.rngval.push_back(range);
    y[i] = s == 'L' ? -unit(rng) : (s == 'G' ? unit(rng) : bound(rng) / 10.0);
  }
  for (int j = 0; j < n; ++j) {
    if (!bounded) {
      p.obj.push_back(spread(rng, -3.0, 3.0));
      continue;
    }
    double aty = 0.0;
    for (int i = 0; i < m; ++i) aty += p.rows[i][j] * y[i];
    double d = 0.0;
    if (p.lb[j] > -kInf && p.ub[j] < kInf) {
      d = bound(rng);
    } else if (p.lb[j] > -kInf) {
      d = unit(rng);
    } else if (p.ub[j] < kInf) {
      d = -unit(rng);
    }
    p.obj.push_back(aty + d);
  }
  return p;
}

// The dual simplex's verdict on p with presolve on or off; an unbounded one
// (the dual infeasible) is confirmed primal feasible by the same model
// without costs.
Verdict dual_simplex_run(ZLVenv env, const DenseLp &p, int presolve, double *optimum) {
  if (ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, presolve) != 0) return kOther;
  ZLVlp lp = dense_lp::load(env, p);
  if (!lp) return kOther;
  const int rc = ZLVdualopt(env, lp);
  Verdict v = kOther;
  if (rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD) v = kNoOptimum;
  if (rc == ZLV_ERR_PRESOLVE_INFEASIBLE) v = kInfeasible;
  if (rc == ZLV_ERR_PRESOLVE_UNBOUNDED) v = kUnbounded;
  if (rc == 0) v = dual_simplex_verdict(ZLVgetstat(env, lp));
  if (v == kOptimal && ZLVgetobjval(env, lp, optimum) != 0) v = kOther;
  ZLVfreeprob(env, &lp);
  if (v == kUnbounded) {
    DenseLp zero = p;
    zero.obj.assign(zero.obj.size(), 0.0);
    ZLVlp feasibility = dense_lp::load(env, zero);
    if (!feasibility || ZLVdualopt(env, feasibility) != 0 ||
        ZLVgetstat(env, feasibility) != ZLV_STAT_OPTIMAL) {
      v = kOther;
    }
    ZLVfreeprob(env, &feasibility);
  }
  return v;
}

// The model's verdict: that of the dual simplex with presolve off and on,
// when the two agree (on the value of an optimum to 1e-6 relative).  On the
// widest models the optimum can move by far more than that within the
// feasibility tolerance, and the two runs then end apart: undecided.
Verdict reference_verdict(ZLVenv env, const DenseLp &p, double *optimum) {
  double on = 0.0;
  const Verdict v = dual_simplex_run(env, p, 0, optimum);
  const Verdict w = dual_simplex_run(env, p, 1, &on);
  if (v == kNoOptimum) return kOther;
  if (v != w && !(w == kNoOptimum && (v == kInfeasible || v == kUnbounded))) return kOther;
  if (v == kOptimal && std::fabs(on - *optimum) > 1e-6 * (1.0 + std::fabs(*optimum))) return kOther;
  return v;
}

// What a barrier run says of a model with the reference verdict: right;
// weak (no verdict: a stop at a point that is feasible but not optimal, an
// unbounded optimal face, numerical trouble, a limit); or wrong (a verdict
// or a claim that contradicts the reference, an optimum off its value, an
// error).  A presolve that proves the model infeasible or unbounded (1101
// when it cannot tell which) gives a verdict too.
enum class Outcome { kRight, kWeak, kWrong };

Outcome judge(ZLVenv env, ZLVlp lp, int rc, Verdict want, double optimum) {
  switch (rc) {
    case 0: break;
    case ZLV_ERR_PRESOLVE_INF_OR_UNBD:
      return want == kInfeasible || want == kUnbounded ? Outcome::kRight : Outcome::kWrong;
    case ZLV_ERR_PRESOLVE_INFEASIBLE: return want == kInfeasible ? Outcome::kRight : Outcome::kWrong;
    case ZLV_ERR_PRESOLVE_UNBOUNDED: return want == kUnbounded ? Outcome::kRight : Outcome::kWrong;
    default: return Outcome::kWrong;
  }
  const int stat = ZLVgetstat(env, lp);
  const Verdict said = barrier_verdict(stat);
  if (said == kOther) {
    // A feasible point claims feasibility; an unbounded optimal face, an
    // optimum.
    if (stat == ZLV_STAT_NONOPTIMAL_FEASIBLE) return want == kInfeasible ? Outcome::kWrong : Outcome::kWeak;
    if (stat == ZLV_STAT_OPTIMAL_FACE_UNBOUNDED) return want == kOptimal ? Outcome::kWeak : Outcome::kWrong;
    return Outcome::kWeak;
  }
  if (said != want) return Outcome::kWrong;
  if (want != kOptimal) return Outcome::kRight;
  double value = 0.0;
  const bool at = ZLVgetobjval(env, lp, &value) == 0 &&
                  std::fabs(value - optimum) <= 1e-6 * (1.0 + std::fabs(optimum));
  return at ? Outcome::kRight : Outcome::kWrong;
}

TEST(BarrierProperty, WideRangesAgreeWithTheDualSimplex) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  std::mt19937 rng(wide_seed());
  const int models = wide_models();
  const char *names[] = {"optimal", "infeasible", "unbounded", "undecided"};
  int seen[4] = {0, 0, 0, 0}, runs = 0, weak = 0, wrong = 0;
  std::map<std::string, int> kinds;  // "verdict -> status" of the weak and wrong runs, counted
  for (int trial = 0; trial < models; ++trial) {
    const int m = 2 + trial % 7, n = 2 + (trial * 5) % 9;
    const DenseLp p = wide_lp(rng, m, n);
    double optimum = 0.0;
    const Verdict want = reference_verdict(fx.env, p, &optimum);
    ++seen[want];
    if (want == kOther) continue;
    for (int presolve : {0, 1}) {
      for (int threads : {1, 4}) {
        ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
        ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
        ZLVlp lp = dense_lp::load(fx.env, p);
        ASSERT_NE(lp, nullptr);
        const int rc = ZLVbaropt(fx.env, lp);
        ++runs;
        const Outcome outcome = judge(fx.env, lp, rc, want, optimum);
        if (outcome != Outcome::kRight) {
          const std::string kind = std::string(names[want]) + " -> " +
                                   (rc != 0 ? "error " + std::to_string(rc)
                                            : "status " + std::to_string(ZLVgetstat(fx.env, lp)));
          ++kinds[kind];
          (outcome == Outcome::kWrong ? wrong : weak) += 1;
          if (outcome == Outcome::kWrong) {
            ADD_FAILURE() << "trial " << trial << " (seed " << wide_seed() << "), presolve "
                          << presolve << ", " << threads << " threads: " << kind;
          }
        }
        ZLVfreeprob(fx.env, &lp);
      }
    }
  }
  std::string summary;
  for (const auto &[kind, count] : kinds) summary += " " + kind + ": " + std::to_string(count) + ";";
  std::printf("%d models (%d optimal, %d infeasible, %d unbounded, %d undecided), %d barrier runs, "
              "%d wrong, %d without a verdict;%s\n",
              models, seen[kOptimal], seen[kInfeasible], seen[kUnbounded], seen[kOther], runs,
              wrong, weak, summary.c_str());
  // The draw must cover every verdict, or the test proves less than it says;
  // few models are left undecided and few runs without a verdict.
  EXPECT_GT(seen[kOptimal], models / 4);
  EXPECT_GT(seen[kInfeasible], models / 20);
  EXPECT_GT(seen[kUnbounded], models / 20);
  EXPECT_LE(seen[kOther], models / 20);
  EXPECT_LE(weak, runs / 50);
}

}  // namespace
