// Random small mixed-integer programs checked against complete enumeration:
// every assignment of the integer columns is tried, with one LP over the
// continuous columns per assignment, and ZLVmipopt must reach the status
// and the optimum that enumeration finds.  The models have binary and
// general-integer columns with small bounds, bounded and free continuous
// columns, and 'L', 'G', 'E' and ranged rows; some are infeasible and some
// unbounded.  ZOLVA_ENUM_MODELS=N runs N models (a long run by hand), and
// ZOLVA_ENUM_SEED=S draws them from another seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/search.h"
#include "search_fixture.h"

namespace {

constexpr int kModels = 300;
constexpr int kMaxIntegers = 10;
constexpr double kInf = ZLV_INFBOUND;
constexpr long kMaxAssignments = 1024;  // integer points tried per model
constexpr int kDualSimplex = 2;         // ZLVgetmethod of the dual simplex

struct RandomMip {
  DenseLp lp;
  std::string ctype;
};

// What enumeration concludes.
enum class Verdict { kInfeasible, kOptimal, kUnbounded };

struct Truth {
  Verdict verdict = Verdict::kInfeasible;
  double best = NAN;  // in the caller's sense
};

unsigned seed_to_use() {
  const char *v = std::getenv("ZOLVA_ENUM_SEED");
  return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 20261212u;
}

int models_to_run() {
  const char *v = std::getenv("ZOLVA_ENUM_MODELS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : kModels;
}

struct Generator {
  std::mt19937 rng;
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  double half(int lo, int hi) { return 0.5 * pick(2 * lo, 2 * hi); }

  // Integer columns: binaries and small general integers (domains up to
  // kMaxAssignments points in all); continuous: bounded, half-bounded or free.
  void columns(RandomMip &m, std::vector<double> &anchor) {
    const int ni = pick(1, kMaxIntegers), nc = pick(0, 3);
    long points = 1;
    for (int j = 0; j < ni; ++j) {
      const bool general = chance(35) && points * 4 <= kMaxAssignments;
      const int lo = general ? pick(-2, 0) : 0, hi = general ? lo + pick(1, 3) : 1;
      if (points * (hi - lo + 1) > kMaxAssignments) break;
      points *= hi - lo + 1;
      m.ctype += general ? 'I' : 'B';
      m.lp.lb.push_back(lo);
      m.lp.ub.push_back(hi);
      m.lp.obj.push_back(pick(-5, 5));
      anchor.push_back(pick(lo, hi));
    }
    for (int j = 0; j < nc; ++j) {
      const int kind = pick(0, 9);  // 0: free, 1-2: no upper bound, else bounded
      m.ctype += 'C';
      m.lp.lb.push_back(kind == 0 ? -kInf : 0);
      m.lp.ub.push_back(kind <= 2 ? kInf : pick(1, 5));
      // A column with an infinite side mostly costs more the further it goes
      // that way (a free one costs nothing), so few models are unbounded.
      double c = half(-3, 3);
      if (kind == 0 && chance(70)) c = 0;
      if (kind > 0 && kind <= 2 && chance(70)) c = std::fabs(c) * m.lp.objsen;
      m.lp.obj.push_back(c);
      anchor.push_back(half(0, 1));
    }
  }

  // Rows made to hold at an anchor point, some of them then moved at random.
  void rows(RandomMip &m, const std::vector<double> &anchor) {
    const int n = m.lp.n(), rows = pick(1, 5);
    for (int i = 0; i < rows; ++i) {
      std::vector<double> a(n);
      double activity = 0;
      for (int j = 0; j < n; ++j) {
        a[j] = m.ctype[j] == 'C' ? half(-2, 2) : pick(-3, 3);
        if (chance(30)) a[j] = 0;
        activity += a[j] * anchor[j];
      }
      const char sense = "LLGGER"[pick(0, 5)];
      double rhs = activity, range = 0;
      if (sense == 'L') rhs += half(0, 2);
      if (sense == 'G') rhs -= half(0, 2);
      if (sense == 'R') {
        rhs -= half(0, 1);
        range = activity - rhs + half(0, 2);
      }
      if (chance(20)) rhs += half(-4, 4);
      m.lp.rows.push_back(a);
      m.lp.rhs.push_back(rhs);
      m.lp.sense += sense;
      m.lp.rngval.push_back(range);
    }
  }

  RandomMip next() {
    RandomMip m;
    m.lp.objsen = chance(50) ? 1 : -1;
    std::vector<double> anchor;
    columns(m, anchor);
    rows(m, anchor);
    return m;
  }
};

// Enumeration: each integer point, with an LP over the continuous columns
// (the same model with the integer columns fixed) solved by the library's
// LP optimizer in an environment of its own.
struct Enumerator {
  EnvFixture own;  // plain LP solves, whatever the search is tested with
  ZLVenv env = own.env;
  ZLVlp lp = nullptr;
  // Presolve would end infeasible points with an error instead of a status.
  Enumerator() { EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, 0), 0); }

  Truth run(const RandomMip &m) {
    int st = 0;
    lp = ZLVcreateprob(env, &st, "enumeration");
    load_dense(env, lp, m.lp);
    std::vector<int> ints;
    for (int j = 0; j < m.lp.n(); ++j)
      if (m.ctype[j] != 'C') ints.push_back(j);
    std::vector<double> x(ints.size());
    for (size_t k = 0; k < ints.size(); ++k) x[k] = m.lp.lb[ints[k]];
    Truth t;
    for (;;) {
      if (!visit(m, ints, x, t)) break;
      size_t k = 0;
      while (k < ints.size() && x[k] == m.lp.ub[ints[k]]) {
        x[k] = m.lp.lb[ints[k]];
        ++k;
      }
      if (k == ints.size()) break;
      x[k] += 1;
    }
    ZLVfreeprob(env, &lp);
    return t;
  }

  // The LP status of the primal problem (the dual simplex reports the
  // dual's: unbounded for an infeasible primal and the other way round).
  int solve(ZLVlp p) {
    EXPECT_EQ(ZLVlpopt(env, p), 0);
    const int status = ZLVgetstat(env, p);
    if (ZLVgetmethod(env, p) != kDualSimplex) return status;
    if (status == ZLV_STAT_INFEASIBLE) return ZLV_STAT_UNBOUNDED;
    return status == ZLV_STAT_UNBOUNDED ? ZLV_STAT_INFEASIBLE : status;
  }

  // Solves the LP of one integer point into t; false once unbounded.
  bool visit(const RandomMip &m, const std::vector<int> &ints, const std::vector<double> &x,
             Truth &t) {
    const std::string both(ints.size(), 'B');
    EXPECT_EQ(ZLVchgbds(env, lp, static_cast<int>(ints.size()), ints.data(), both.data(),
                        x.data()),
              0);
    const int status = solve(lp);
    if (status == ZLV_STAT_INFEASIBLE) return true;
    if (status == ZLV_STAT_UNBOUNDED) {
      t.verdict = Verdict::kUnbounded;
      return false;
    }
    EXPECT_EQ(status, ZLV_STAT_OPTIMAL);
    double z = 0;
    EXPECT_EQ(ZLVgetobjval(env, lp, &z), 0);
    if (t.verdict == Verdict::kInfeasible || z * m.lp.objsen < t.best * m.lp.objsen) t.best = z;
    t.verdict = Verdict::kOptimal;
    return true;
  }

  // Whether the continuous relaxation is unbounded (its integer columns free
  // within their bounds).
  bool relaxation_unbounded(const RandomMip &m) {
    int st = 0;
    lp = ZLVcreateprob(env, &st, "relaxation");
    load_dense(env, lp, m.lp);
    const int status = solve(lp);
    ZLVfreeprob(env, &lp);
    return status == ZLV_STAT_UNBOUNDED;
  }
};

double mip_objective(ZLVlp lp) {
  const Problem *p = reinterpret_cast<Problem *>(lp);
  return incumbent_objective(p->mip->search->incumbent) * p->data->objsen;
}

using EnumerationTest = MipFixture;

// Checks models against enumeration under the environment's settings.
void check_models(EnumerationTest &t);

TEST_F(EnumerationTest, SearchAgreesWithEnumeration) { check_models(*this); }

// The library's defaults: presolve, and whatever cuts, heuristics and
// threads the search has.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationAtDefaults) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  check_models(*this);
}

// The root rounding heuristic at every root that has a near-integral value.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithRootRounding) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ROUNDING_HEURISTIC, 1), 0);
  check_models(*this);
}

// The variable rules that solve trial LPs (2 pseudo costs filled by strong
// branching, 3 strong branching, on one and on two threads), each with
// reduced-cost fixing at the nodes.
class TrialRuleEnumeration : public EnumerationTest,
                             public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TrialRuleEnumeration, SearchAgreesWithEnumeration) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_VARIABLE_SELECT, GetParam().first), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_STRONG_THREADS, GetParam().second), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCED_COST_FIX, 1), 0);
  check_models(*this);
}

INSTANTIATE_TEST_SUITE_P(Rules, TrialRuleEnumeration,
                         testing::Values(std::make_pair(2, 1), std::make_pair(3, 1),
                                         std::make_pair(3, 2)));

void check_models(EnumerationTest &fx) {
  ZLVenv env = fx.env();
  ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
  ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
  Generator gen{std::mt19937(seed_to_use())};
  Enumerator truth;
  const int models = models_to_run();
  int seen[3] = {0, 0, 0};
  for (int k = 0; k < models; ++k) {
    const RandomMip m = gen.next();
    SCOPED_TRACE(testing::Message() << "model " << k << " types " << m.ctype << " rows "
                                    << m.lp.sense);
    const Truth t = truth.run(m);
    ++seen[static_cast<int>(t.verdict)];
    fx.load(m.lp, m.ctype.c_str());
    const int r = ZLVmipopt(env, fx.lp);
    const int status = ZLVgetstat(env, fx.lp);
    switch (t.verdict) {
      case Verdict::kOptimal:
        ASSERT_EQ(r, 0);
        ASSERT_EQ(status, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
        ASSERT_NEAR(mip_objective(fx.lp), t.best, 1e-6 * (1 + std::fabs(t.best)));
        break;
      case Verdict::kUnbounded:
        // An unbounded root relaxation ends the search: its LP cannot be solved.
        ASSERT_EQ(r, ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM);
        ASSERT_EQ(status, ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION);
        break;
      case Verdict::kInfeasible:
        if (truth.relaxation_unbounded(m)) {
          ASSERT_EQ(r, ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM);
        } else {
          ASSERT_EQ(r, 0);
          ASSERT_EQ(status, ZLV_STAT_INTEGER_INFEASIBLE);
        }
        break;
    }
  }
  // The sample must show every verdict.
  EXPECT_GT(seen[static_cast<int>(Verdict::kOptimal)], models / 2);
  EXPECT_GT(seen[static_cast<int>(Verdict::kInfeasible)], models / 50);
  EXPECT_GT(seen[static_cast<int>(Verdict::kUnbounded)], models / 100);
}

}  // namespace
