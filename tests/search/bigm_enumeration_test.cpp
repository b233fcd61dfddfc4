// Random fixed-charge MIPs of big-M rows against their exact answer, searched
// with every cut family on, at its automatic level and at its most.  A
// model has two to four binaries z(j), each opening a continuous column
// y(j) through the row  y(j) - M(j) z(j) <= 0  (M(j) from 1e3 to 2e6, or
// one M from 1e5 to 2e6 for every row), y(j) bounded by 0.2 M(j) to
// 2 M(j); a demand row  sum a(j) y(j) >= D  of entries 1e-4..1e2, D a share of what a random set of columns can give (now and then more
// than all of them can: infeasible); mostly a cardinality row
// sum z <= K; fixed costs on the binaries of 1..1e5 and costs on the flows
// of 1e-4..1e2, minimized.  Such rows gave a Gomory cut that left out a
// multiplier of 9.9e-11 on a row of entries near 9e5 and cut the optimum off.
//
// The truth is complete enumeration of the binaries with the LP of the
// flows solved in rational arithmetic (exact_lp.h) on the doubles the
// library is given: a verdict that contradicts it is wrong.  Each run is
// also judged by its incumbent against the model as given
// (incumbent_rule.h), and by the objective the incumbent callback is handed
// against c'x of the point it is handed, in the searched problem's columns
// and in the caller's (incumbent_objective_check.h).
//
// Long runs: ZOLVA_BIGM_ENUM_MODELS=N (default kModels) model numbers from
// ZOLVA_BIGM_ENUM_SEED=S (default kSeed), starting at ZOLVA_BIGM_ENUM_FIRST=k;
// ZOLVA_BIGM_ENUM_DUMP names a folder that receives the model of each wrong
// run as an MPS file with 17 digits (bigm_SEED_MODEL.mps).
// The truth needs GMP (gmpxx); without it the test skips, saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "exact_mps.h"
#include "incumbent_objective_check.h"
#include "incumbent_rule.h"
#include "test_support.h"
#include "zolva.h"

#if ZOLVA_HAVE_GMP
#include "exact_lp.h"
#endif

namespace {

#if ZOLVA_HAVE_GMP

namespace ir = incumbent_rule;
using exact_lp::MipTruth;
using exact_lp::Verdict;

constexpr int kModels = 60;
constexpr unsigned kSeed = 20261217u;
// Four flows, their bounds and up to six rows stay within the candidate
// bases the enumeration tries (exact_lp::kMaxBases).
constexpr int kMaxBinaries = 4;
constexpr long kMaxAssignments = 1L << kMaxBinaries;
// The objective of an optimal run within this share of 1 + |optimum|.
constexpr double kObjectiveTolerance = 1e-6;
// The callback's objective within this share of 1 + the size of c'x.
constexpr double kCallbackTolerance = 1e-9;
// Far more nodes than 64 points need: a run that reaches it is wrong.
constexpr int kNodeLimit = 20000;

struct Draw {
  std::mt19937 rng;
  double u01() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(double p) { return u01() < p; }
  double decades(double lo, double hi) { return std::pow(10.0, lo + (hi - lo) * u01()); }
};

// Model k of the seed: binaries 0..b-1, flows b..2b-1.  A flow's bound
// lies from a fifth of its M to twice it, so that either may hold it.
struct BigMModel {
  DenseLp lp;
  std::string ctype;
};

BigMModel draw_bigm(unsigned seed, int k) {
  std::seed_seq seq{seed, static_cast<unsigned>(k)};
  Draw d{std::mt19937(seq)};
  BigMModel w;
  const int b = d.pick(2, kMaxBinaries), n = 2 * b;
  DenseLp &p = w.lp;
  p.objsen = 1;
  p.lb.assign(static_cast<size_t>(n), 0.0);
  p.ub.assign(static_cast<size_t>(n), 1.0);
  w.ctype = std::string(static_cast<size_t>(b), 'B') + std::string(static_cast<size_t>(b), 'C');
  const bool common_m = d.chance(0.7);
  const double m_all = d.decades(5, 6.3);
  std::vector<double> give(static_cast<size_t>(b));
  std::vector<double> a(static_cast<size_t>(n), 0.0);
  for (int j = 0; j < b; ++j) {
    const double big_m = common_m ? m_all : d.decades(3, 6.3);
    const double cap = big_m * d.decades(-0.7, 0.3);
    p.ub[b + j] = cap;
    std::vector<double> row(static_cast<size_t>(n), 0.0);
    row[b + j] = 1.0;
    row[j] = -big_m;
    p.rows.push_back(row);
    p.rhs.push_back(0.0);
    p.sense += 'L';
    a[b + j] = d.decades(-4, 2);
    give[j] = a[b + j] * std::min(cap, big_m);
  }
  // Demand: a share of what some columns give, now and then beyond all.
  double reach = 0.0, all = 0.0;
  for (int j = 0; j < b; ++j) {
    all += give[j];
    if (d.chance(0.5)) reach += give[j];
  }
  if (reach == 0.0) reach = give[d.pick(0, b - 1)];
  const double demand = d.chance(0.1) ? all * (1.0 + d.u01()) : reach * (0.3 + 0.7 * d.u01());
  p.rows.push_back(a);
  p.rhs.push_back(demand);
  p.sense += 'G';
  if (d.chance(0.7)) {
    std::vector<double> card(static_cast<size_t>(n), 0.0);
    for (int j = 0; j < b; ++j) card[j] = 1.0;
    p.rows.push_back(card);
    p.rhs.push_back(d.pick(1, b - 1));
    p.sense += 'L';
  }
  p.rngval.assign(p.rows.size(), 0.0);
  for (int j = 0; j < b; ++j) p.obj.push_back(d.decades(0, 5));
  for (int j = 0; j < b; ++j) p.obj.push_back(d.decades(-4, 2));
  return w;
}

// The settings of the runs: presolve on and off, every cut family on (at
// its automatic level, or at its most), the callbacks in the searched
// problem's columns or the caller's, one thread or four.
struct BigMSetting {
  const char *name;
  int presolve;
  bool most;  // every cut family at its most
  int reduced_view;
  int threads;
};

const BigMSetting kBigMSettings[] = {
    {"presolve", 1, false, 1, 1},
    {"no presolve", 0, false, 1, 1},
    {"presolve, every cut at its most, caller's columns", 1, true, 0, 1},
    {"no presolve, every cut at its most", 0, true, 1, 1},
    {"presolve, every cut at its most, 4 threads, caller's columns", 1, true, 0, 4},
};

void every_cut_at_its_most(ZLVenv env) {
  for (int param : {ZLV_PARAM_COVER_CUTS, ZLV_PARAM_GUB_CUTS, ZLV_PARAM_CLIQUE_CUTS,
                    ZLV_PARAM_FLOW_COVER_CUTS, ZLV_PARAM_IMPLIED_BOUND_CUTS,
                    ZLV_PARAM_FLOW_PATH_CUTS, ZLV_PARAM_MIR_CUTS, ZLV_PARAM_GOMORY_CUTS})
    ASSERT_EQ(ZLVsetintparam(env, param, 2), 0);
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_DISJUNCTIVE_CUTS, 3), 0);
}

// What is wrong with one run, empty when nothing is.
std::string judge_run(ZLVenv env, ZLVlp lp, const BigMModel &w, const MipTruth &t, int rc,
                      const IncumbentObjectiveCheck &check) {
  std::string wrong;
  const int status = ZLVgetstat(env, lp);
  bool has_x = false;
  const std::string faults = ir::incumbent_faults(env, lp, w.lp, w.ctype, &has_x);
  if (!faults.empty()) wrong += "incumbent: " + faults;
  if (t.verdict == Verdict::kInfeasible) {
    const bool said = (rc == 0 && status == ZLV_STAT_INTEGER_INFEASIBLE) ||
                      rc == ZLV_ERR_PRESOLVE_INFEASIBLE || rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD;
    if (!said) wrong += "infeasible model ended " + std::to_string(rc) + "/" + std::to_string(status) + "; ";
  } else {
    double z = 0.0;
    const bool optimal = rc == 0 && (status == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
                                     status == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE);
    if (!optimal || !has_x || ZLVgetmipobjval(env, lp, &z) != 0) {
      wrong += "feasible model ended " + std::to_string(rc) + "/" + std::to_string(status) + "; ";
    } else {
      const double opt = t.optimum.get_d();
      if (std::fabs(z - opt) > kObjectiveTolerance * (1.0 + std::fabs(opt)))
        wrong += "objective " + std::to_string(z) + " against " + std::to_string(opt) + "; ";
    }
  }
  if (has_x && check.calls == 0) wrong += "an incumbent that the callback never saw; ";
  if (check.failures > 0) wrong += "a callback point of no problem to measure it on; ";
  if (check.worst > kCallbackTolerance)
    wrong += "callback objective " + std::to_string(check.objval) + " for c'x " +
             std::to_string(check.cx) + "; ";
  return wrong;
}

struct BigMEnumerationTest : testing::Test {
  EnvFixture own;
  ZLVenv env = own.env;
};

TEST_F(BigMEnumerationTest, EveryCutKeepsTheExactOptimum) {
  const unsigned seed = static_cast<unsigned>(env_int("ZOLVA_BIGM_ENUM_SEED", kSeed));
  const int first = env_int("ZOLVA_BIGM_ENUM_FIRST", 0);
  const int models = env_int("ZOLVA_BIGM_ENUM_MODELS", kModels);
  int verdicts[2] = {}, runs = 0, wrong = 0;
  for (int k = first; k < first + models && !HasFatalFailure(); ++k) {
    const BigMModel w = draw_bigm(seed, k);
    MipTruth t;
    ASSERT_TRUE(exact_lp::enumerate_mip(w.lp, w.ctype, kMaxAssignments, &t)) << "model " << k;
    ASSERT_NE(t.verdict, Verdict::kUnbounded) << "model " << k;
    ++verdicts[t.verdict == Verdict::kOptimal ? 0 : 1];
    for (const BigMSetting &s : kBigMSettings) {
      ASSERT_EQ(ZLVsetdefaults(env), 0);
      if (s.most) every_cut_at_its_most(env);
      ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, s.presolve), 0);
      ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_MIP_CB_REDUCED_LP, s.reduced_view), 0);
      ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_MIP_THREADS, test_threads(s.threads)), 0);
      ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_NODE_LIMIT, kNodeLimit), 0);
      ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
      IncumbentObjectiveCheck check;
      ASSERT_EQ(ZLVsetincumbentcallbackfunc(env, check_incumbent_objective, &check), 0);
      ZLVlp lp = ir::load_with_lazy_rows(env, w.lp, w.ctype, {}, ir::RowBatch(), "bigm");
      ASSERT_NE(lp, nullptr);
      check.caller = lp;
      const int rc = ZLVmipopt(env, lp);
      const std::string fault = judge_run(env, lp, w, t, rc, check);
      ++runs;
      if (!fault.empty()) {
        ++wrong;
        if (const char *dir = std::getenv("ZOLVA_BIGM_ENUM_DUMP"))
          exact_mps::write(w.lp, w.ctype, std::string(dir) + "/bigm_" + std::to_string(seed) +
                                              "_" + std::to_string(k) + ".mps");
        ADD_FAILURE() << "seed " << seed << " model " << k << " (" << s.name << "): " << fault
                      << " truth " << exact_lp::verdict_name(t.verdict) << " "
                      << (t.verdict == Verdict::kOptimal ? t.optimum.get_d() : 0.0);
      }
      ASSERT_EQ(ZLVsetincumbentcallbackfunc(env, nullptr, nullptr), 0);
      ZLVfreeprob(env, &lp);
    }
  }
  std::printf("big-M fixed charge, seed %u, models %d..%d: %d optimal, %d infeasible; %d runs, "
              "%d wrong\n",
              seed, first, first + models - 1, verdicts[0], verdicts[1], runs, wrong);
  // The sample must hold both verdicts, mostly optima.
  if (models >= kModels) {
    EXPECT_GT(verdicts[0], models * 6 / 10);
    EXPECT_GT(verdicts[1], 0);
  }
}

#else

TEST(BigMEnumerationTest, EveryCutKeepsTheExactOptimum) {
  GTEST_SKIP() << "the exact answers need GMP";
}

#endif

}  // namespace
