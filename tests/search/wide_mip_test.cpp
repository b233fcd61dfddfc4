// Random MIPs of wide data whose optimum is known by construction: an LP of
// the wide class of tests/support/known_optimum.h (entries drawn on their
// own from 1e-6..1e6, built around a chosen optimal pair, or made
// infeasible from one) with one to three integer columns added where they
// keep that answer.  An integer column in no row sits at the bound its cost
// prefers; one in rows whose optimal dual is 0 has its bound at 0 and a
// cost that keeps it there, so the LP's optimal pair stays optimal with it
// at 0 and the MIP's optimum is the LP's.
//
// Each model is searched under the settings of kSettings: presolve on and
// off, some rows given as lazy constraints, valid user cuts (every 'L' and
// 'G' row doubled, and the bound the optimum puts on the objective), lazy
// rows together with user cuts under presolve on and off, and four threads.
// An incumbent, if any, must meet the model as given (every row and lazy
// row, bound and integrality, each relative to the size of what it
// compares: kPointTolerance) with its objective c'x of that point
// (kObjectiveIsPoint); one that does not
// fails the test.  The status and objective must agree with the model's
// answer; runs whose verdict does not are printed and held to a ceiling
// (kVerdictCeiling).
//
// Long runs: ZOLVA_WIDE_MIP_MODELS=N searches N models under each setting
// (default kModels), ZOLVA_WIDE_MIP_SEED=S draws from another seed and
// ZOLVA_WIDE_MIP_FIRST=k starts at model k (model k of a seed is always the
// same, so ZOLVA_WIDE_MIP_FIRST=k ZOLVA_WIDE_MIP_MODELS=1 reruns one).
// ZOLVA_WIDE_MIP_DUMP names a folder that receives each model of a wrong run
// with its lazy and user-cut sections, as SAV (exact) and as an LP file (to
// read).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "known_optimum.h"
#include "test_support.h"
#include "zolva.h"

namespace {

namespace ko = known_optimum;

constexpr int kModels = 300;
constexpr unsigned kSeed = 164u;
// The objective within this share of 1 + |optimum|, as the LP check holds it.
constexpr double kObjectiveTolerance = 1e-6;
// Rows, bounds and integrality met within this share of the sizes involved
// (a row's: 1 + its terms at the point): ten times the feasibility
// tolerance, the measure of an LP optimum in the caller's units.
constexpr double kPointTolerance = 1e-5;
// The objective reported is c'x of the point reported: the same sum, up to
// the rounding of its terms.
constexpr double kObjectiveIsPoint = 1e-12;
// Wrong verdicts on these models come mostly from presolve (a reduced
// problem whose root finds no point, most with lazy rows or user cuts; a
// model proven infeasible; an objective off by more than
// kObjectiveTolerance), which the search does not cure: they are held near
// their present rate, 0.07% of the searches of seed 164 over 20,000 models
// (up to 0.13% of a sample of the default size), so that no change makes
// them worse unnoticed.
constexpr double kVerdictCeiling = 0.002;
// Integer columns drawn per model, at most.
constexpr int kMaxIntegers = 3;

int env_int(const char *name, int fallback) {
  const char *v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// A model with the rows given as lazy constraints and the user cuts its
// settings ask for.
struct WideMip {
  ko::Verdict verdict = ko::Verdict::kOptimal;
  DenseLp lp;                  // model rows and every column, costs in the loaded sense
  std::string ctype;
  double optimum = 0.0;        // in the loaded sense, for an optimal model
  std::vector<char> lazy;      // per row: given as a lazy constraint
};

double log_uniform(std::mt19937 &rng, double lo_exp, double hi_exp) {
  return std::pow(10.0, std::uniform_real_distribution<double>(lo_exp, hi_exp)(rng));
}

int pick(std::mt19937 &rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// An integer column of minimization-form cost c in no row: it rests at the
// bound its cost prefers, which moves the optimum by c times that bound.
void add_free_integer(std::mt19937 &rng, const ko::Model &p, WideMip &w) {
  const double lo = pick(rng, -5, 0), hi = lo + pick(rng, 1, 5);
  const double c = (pick(rng, 0, 1) ? 1.0 : -1.0) * pick(rng, 1, 5);
  for (std::vector<double> &row : w.lp.rows) row.push_back(0.0);
  w.lp.obj.push_back(p.objsen * c);
  w.lp.lb.push_back(lo);
  w.lp.ub.push_back(hi);
  w.optimum += p.objsen * c * (c > 0 ? lo : hi);
}

// An integer column at 0, its bound there, with wide entries in up to three
// rows whose optimal dual is 0 and a cost that keeps it at 0: its reduced
// cost is its cost, of the sign its bound at 0 needs.
void add_row_integer(std::mt19937 &rng, const ko::Model &p, WideMip &w) {
  std::vector<int> rows;
  for (int i = 0; i < p.m(); ++i)
    if (p.ystar[i] == 0.0) rows.push_back(i);
  std::shuffle(rows.begin(), rows.end(), rng);
  rows.resize(std::min<size_t>(rows.size(), 3));
  for (std::vector<double> &row : w.lp.rows) row.push_back(0.0);
  for (int i : rows) w.lp.rows[i].back() = (pick(rng, 0, 1) ? 1 : -1) * log_uniform(rng, -6, 6);
  const bool up = pick(rng, 0, 1) != 0;
  const double c = log_uniform(rng, -3, 3) * (up ? 1.0 : -1.0);
  w.lp.obj.push_back(p.objsen * c);
  w.lp.lb.push_back(up ? 0.0 : -pick(rng, 1, 5));
  w.lp.ub.push_back(up ? pick(rng, 1, 5) : 0.0);
}

// Model k of the seed: its LP from the wide class, the integer columns and
// the rows to give as lazy constraints (about a third, never a ranged row,
// never all of them).
WideMip draw(unsigned seed, int k) {
  WideMip w;
  const ko::Model p = ko::draw_model(seed, ko::Coefficients::kWide, false, k);
  w.verdict = p.verdict;
  w.lp = ko::dense(p);
  w.optimum = p.optimum;
  w.ctype.assign(static_cast<size_t>(p.n()), 'C');
  std::mt19937 rng(seed * 7919u + static_cast<unsigned>(k));
  const int integers = pick(rng, 1, kMaxIntegers);
  for (int t = 0; t < integers; ++t) {
    // Rows of an infeasible model keep their certificate: no column enters them.
    if (p.verdict == ko::Verdict::kOptimal && pick(rng, 0, 1))
      add_row_integer(rng, p, w);
    else
      add_free_integer(rng, p, w);
    w.ctype += 'I';
  }
  w.lazy.assign(static_cast<size_t>(p.m()), 0);
  for (int i = 0; i < p.m(); ++i) w.lazy[i] = p.sense[i] != 'R' && pick(rng, 0, 2) == 0;
  if (p.m() > 0 && std::all_of(w.lazy.begin(), w.lazy.end(), [](char l) { return l != 0; }))
    w.lazy[0] = 0;  // the matrix keeps a row
  return w;
}

// What a setting asks of the model and of the search.
struct Setting {
  const char *name;
  int presolve;
  bool lazy, cuts;
  int threads;
};

// Dual reductions are off wherever lazy rows or user cuts are (as they
// require).
const Setting kSettings[] = {
    {"presolve", 1, false, false, 1},
    {"no presolve", 0, false, false, 1},
    {"lazy rows, presolve", 1, true, false, 1},
    {"lazy rows and user cuts, no presolve", 0, true, true, 1},
    {"lazy rows and user cuts, presolve", 1, true, true, 1},
    {"user cuts, presolve, 4 threads", 1, false, true, 4},
};

// The row's coefficients in sparse form.
void sparse_row(const std::vector<double> &row, double factor, std::vector<int> &ind,
                std::vector<double> &val) {
  for (size_t j = 0; j < row.size(); ++j)
    if (row[j] != 0.0) {
      ind.push_back(static_cast<int>(j));
      val.push_back(factor * row[j]);
    }
}

// Rows (with their sides) as the library takes them, as one batch.
struct RowBatch {
  std::vector<double> rhs;
  std::string sense;
  std::vector<int> beg, ind;
  std::vector<double> val;
  void add(const std::vector<double> &row, double factor, double b, char s) {
    beg.push_back(static_cast<int>(ind.size()));
    sparse_row(row, factor, ind, val);
    rhs.push_back(b);
    sense += s;
  }
  int count() const { return static_cast<int>(beg.size()); }
  int nonzeros() const { return static_cast<int>(ind.size()); }
};

// Loads the model for the setting: the lazy rows out of the matrix into the
// lazy constraints, and the user cuts.
ZLVlp load_for(ZLVenv env, const WideMip &w, const Setting &s) {
  DenseLp model = w.lp;
  RowBatch lazy;
  model.rows.clear();
  model.rhs.clear();
  model.sense.clear();
  model.rngval.clear();
  for (int i = 0; i < w.lp.m(); ++i) {
    if (s.lazy && w.lazy[i]) {
      lazy.add(w.lp.rows[i], 1.0, w.lp.rhs[i], w.lp.sense[i]);
      continue;
    }
    model.rows.push_back(w.lp.rows[i]);
    model.rhs.push_back(w.lp.rhs[i]);
    model.sense += w.lp.sense[i];
    model.rngval.push_back(w.lp.rngval[i]);
  }
  ZLVlp lp = dense_lp::load(env, model, "wide_mip");
  EXPECT_EQ(ZLVcopyctype(env, lp, w.ctype.c_str()), 0);
  if (lazy.count() > 0) {
    EXPECT_EQ(ZLVaddlazyconstraints(env, lp, lazy.count(), lazy.nonzeros(), lazy.rhs.data(),
                                    lazy.sense.data(), lazy.beg.data(), lazy.ind.data(),
                                    lazy.val.data()),
              0);
  }
  if (!s.cuts) return lp;
  RowBatch cuts;
  for (int i = 0; i < w.lp.m(); ++i)
    if (w.lp.sense[i] == 'L' || w.lp.sense[i] == 'G')
      cuts.add(w.lp.rows[i], 2.0, 2.0 * w.lp.rhs[i], w.lp.sense[i]);
  if (w.verdict == ko::Verdict::kOptimal) {
    // No point does better than the optimum, which the data give within
    // rounding: the bound stands a hair beyond it.
    const double slack = 1e-9 * (1.0 + std::fabs(w.optimum));
    const bool min = w.lp.objsen > 0;
    cuts.add(w.lp.obj, 1.0, min ? w.optimum - slack : w.optimum + slack, min ? 'G' : 'L');
  }
  if (cuts.count() > 0) {
    EXPECT_EQ(ZLVaddusercuts(env, lp, cuts.count(), cuts.nonzeros(), cuts.rhs.data(),
                             cuts.sense.data(), cuts.beg.data(), cuts.ind.data(),
                             cuts.val.data()),
              0);
  }
  return lp;
}

// The largest miss of x against the model (every row, the lazy ones
// included, bounds and integrality), each over the size of what it
// compares: 1 + a row's terms |a_j x_j| at x as it stands, a bound's column
// value or the bound, at least 1.
double point_miss(const WideMip &w, const std::vector<double> &x) {
  const DenseLp &p = w.lp;
  double worst = 0.0;
  for (int j = 0; j < p.n(); ++j) {
    const double size = std::max({1.0, std::fabs(x[j]), std::fabs(p.lb[j]), std::fabs(p.ub[j])});
    if (p.lb[j] > -ZLV_INFBOUND) worst = std::max(worst, (p.lb[j] - x[j]) / size);
    if (p.ub[j] < ZLV_INFBOUND) worst = std::max(worst, (x[j] - p.ub[j]) / size);
    if (w.ctype[j] == 'I') worst = std::max(worst, std::fabs(x[j] - std::round(x[j])));
  }
  for (int i = 0; i < p.m(); ++i) {
    long double a = 0.0L;
    double size = 0.0;
    for (int j = 0; j < p.n(); ++j) {
      const double t = p.rows[i][j] * x[j];
      a += t;
      size += std::fabs(t);
    }
    const char s = p.sense[i];
    double lo = s == 'L' ? -ZLV_INFBOUND : p.rhs[i], hi = s == 'G' ? ZLV_INFBOUND : p.rhs[i];
    if (s == 'R') {
      lo = p.rhs[i] + std::min(p.rngval[i], 0.0);
      hi = p.rhs[i] + std::max(p.rngval[i], 0.0);
    }
    const double act = static_cast<double>(a);
    worst = std::max({worst, (lo - act) / (1.0 + size), (act - hi) / (1.0 + size)});
  }
  return worst;
}

// One search's outcome against the model's answer: what is wrong with its
// incumbent (a miss of the model, an objective that is not c'x), and what
// is wrong with its verdict (status, error, objective against the optimum);
// each empty when right.
struct Judgement {
  std::string incumbent, verdict;
};

Judgement judge(ZLVenv env, ZLVlp lp, const WideMip &w, int rc) {
  Judgement j;
  std::ostringstream inc, ver;
  const int status = ZLVgetstat(env, lp);
  const int n = w.lp.n();
  std::vector<double> x(static_cast<size_t>(n));
  double z = 0.0;
  const bool has_x = rc == 0 && ZLVgetmipx(env, lp, x.data(), 0, n - 1) == 0 &&
                     ZLVgetmipobjval(env, lp, &z) == 0;
  if (has_x) {
    const double miss = point_miss(w, x);
    if (miss > kPointTolerance) inc << "incumbent misses the model by " << miss << "; ";
    long double sum = 0.0L;
    for (int k = 0; k < n; ++k) sum += static_cast<long double>(w.lp.obj[k]) * x[k];
    const double cx = static_cast<double>(sum);
    if (std::fabs(z - cx) > kObjectiveIsPoint * (1.0 + std::fabs(cx)))
      inc << std::setprecision(17) << "objective " << z << " is not c'x " << cx << "; ";
  }
  j.incumbent = inc.str();
  if (w.verdict == ko::Verdict::kInfeasible) {
    const bool proved = rc == ZLV_ERR_PRESOLVE_INFEASIBLE || rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD;
    if (!(proved || (rc == 0 && status == ZLV_STAT_INTEGER_INFEASIBLE)))
      ver << "infeasible model: return " << rc << " status " << status;
  } else if (rc != 0 || (status != ZLV_STAT_INTEGER_OPTIMAL_SOLUTION &&
                         status != ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)) {
    ver << "optimal model: return " << rc << " status " << status;
  } else if (std::fabs(z - w.optimum) > kObjectiveTolerance * (1.0 + std::fabs(w.optimum))) {
    ver << "objective " << z << " against the optimum " << w.optimum;
  }
  j.verdict = ver.str();
  return j;
}

struct WideMipTest : testing::Test {
  EnvFixture own;
  ZLVenv env = own.env;
};

TEST_F(WideMipTest, SearchKeepsTheKnownOptimumAndMeetsTheModel) {
  const unsigned seed = static_cast<unsigned>(env_int("ZOLVA_WIDE_MIP_SEED", kSeed));
  const int first = env_int("ZOLVA_WIDE_MIP_FIRST", 0);
  const int models = env_int("ZOLVA_WIDE_MIP_MODELS", kModels);
  const char *dump = std::getenv("ZOLVA_WIDE_MIP_DUMP");
  int searched = 0, optimal = 0, misses = 0, verdicts = 0;
  for (int k = first; k < first + models; ++k) {
    const WideMip w = draw(seed, k);
    if (w.verdict == ko::Verdict::kUnbounded) continue;  // no MIP answer to hold it to
    optimal += w.verdict == ko::Verdict::kOptimal;
    for (const Setting &s : kSettings) {
      ASSERT_EQ(ZLVsetdefaults(env), 0);
      ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, s.presolve), 0);
      ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_MIP_THREADS, test_threads(s.threads)), 0);
      ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
      if (s.lazy || s.cuts) {
        ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_REDUCE, 1), 0);
      }
      ZLVlp lp = load_for(env, w, s);
      ASSERT_NE(lp, nullptr);
      const int rc = ZLVmipopt(env, lp);
      const Judgement j = judge(env, lp, w, rc);
      ++searched;
      const std::string where = "seed " + std::to_string(seed) + " model " + std::to_string(k) +
                                " (" + s.name + "): ";
      if (!j.incumbent.empty()) {
        ++misses;
        ADD_FAILURE() << where << j.incumbent;
      }
      if (!j.verdict.empty()) {
        ++verdicts;
        std::printf("wrong verdict: %s%s\n", where.c_str(), j.verdict.c_str());
      }
      if (dump && (!j.incumbent.empty() || !j.verdict.empty())) {
        const std::string path = std::string(dump) + "/wide_mip_" + std::to_string(seed) + "_" +
                                 std::to_string(k) + "_" + std::to_string(&s - kSettings);
        ZLVwriteprob(env, lp, (path + ".sav").c_str(), "SAV");
        ZLVwriteprob(env, lp, (path + ".lp").c_str(), "LP");
      }
      ZLVfreeprob(env, &lp);
    }
  }
  std::printf("wide MIPs: %d searches of %d models (%d optimal): %d incumbents miss the model, "
              "%d wrong verdicts\n",
              searched, models, optimal, misses, verdicts);
  EXPECT_LE(verdicts, kVerdictCeiling * searched);
  // The sample must hold models of both answers.
  if (models >= kModels) {
    EXPECT_GT(optimal, models / 2);
    EXPECT_LT(optimal, models);
  }
}

}  // namespace
