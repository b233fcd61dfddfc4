// Random small MIPs of wide data against their exact answer, in two
// families.  A model of the wide family has one to four integer columns of
// small ranges, one to three continuous columns (bounded, bounded on one
// side, now and then free), one to four rows of every sense ('L', 'G', 'E'
// and ranged), entries that run from 1e-6 to 1e6 within a row
// (log-uniform, random sign) and wide costs, in either objective sense;
// its sides come from a random point of the columns (some rows active
// there, others with room, a few moved past it), so most models are
// feasible with an optimum away from every bound, some are infeasible and
// a few unbounded.  A model of the tiny-entry family is one such model
// with one more continuous column, of tiny entry and large cost, in a row
// of its own beside an integer column of a big entry, an equality or an
// inequality (draw_tiny_entry): there an integer column put at its integer
// from a few 1e-6 off lets the tiny column buy objective no integer point
// has.  Model k of a seed is always the same in each family: the tiny-entry
// family draws from a stream of its own.
//
// The truth is complete enumeration of the integer points, each with the LP
// of the continuous columns solved in rational arithmetic (exact_lp.h) on
// the doubles the library is given: a verdict that contradicts it is wrong,
// not a matter of tolerance.  Only the objective of an optimal run is held
// within kObjectiveTolerance of 1 + |optimum|.
//
// Each model is searched under each setting of kSettings: presolve on and
// off, the caller's cutoff at the optimum (rounded to keep it), some rows as
// lazy constraints with valid user cuts (the 'L' and 'G' rows doubled and
// the objective no better than the optimum), and four threads on a share of
// the models.  Every run is judged by its verdict against the truth and by
// its incumbent against the model as given (incumbent_rule.h: every row and
// lazy row, bound and integrality, and the objective as c'x of the point).
// The test fails on any wrong run and prints each.
//
// Long runs: ZOLVA_WIDE_ENUM_MODELS=N (default kModels) model numbers from
// ZOLVA_WIDE_ENUM_SEED=S (default kSeed), starting at ZOLVA_WIDE_ENUM_FIRST=k
// (so FIRST=k MODELS=1 reruns model k of both families; the tiny-entry
// family's is named kt).  ZOLVA_WIDE_ENUM_DUMP names a folder that receives
// each wrong run, under a folder named after its kind: the problem as
// searched (SAV, exact, and LP, to read, both with their lazy constraints
// and user cuts) and the whole model as an MPS file with 17 digits for
// other solvers (tools/wide_peers.py runs them); runs.tsv there gets one
// line per wrong run with the library's answer and the truth.
// ZOLVA_WIDE_ENUM_FILE=model.lp enumerates one model file (its lazy
// constraints counted as rows) and prints its exact answer.
//
// The long census runs 50,000 model numbers on each of the seeds
// 20261215, 7 and 99 (three runs side by side, then the peers on their
// wrong runs), about ten minutes in all on three cores:
//
//   tools/wide_census.sh build /tmp/census
//
// The truth needs GMP (gmpxx); without it the tests skip, saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "dense_lp.h"
#include "exact_mps.h"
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
using exact_lp::Rational;
using exact_lp::Verdict;

constexpr int kModels = 300;
constexpr unsigned kSeed = 20261215u;
// Integer points per model at most: enumeration stays a few milliseconds.
constexpr long kMaxAssignments = 81;
constexpr int kMaxIntegers = 4, kMaxContinuous = 3, kMaxRows = 4;
// Entries of the rows are drawn from 10^-kEntryDecades..10^kEntryDecades,
// costs from 10^-kCostDecades..10^kCostDecades (wide, yet each cost still
// counts within kObjectiveTolerance of objectives of its own size).
constexpr double kEntryDecades = 6.0, kCostDecades = 4.0;
// The objective of an optimal run within this share of 1 + |optimum|, as
// the other random checks of the search hold it.
constexpr double kObjectiveTolerance = 1e-6;
// A search of at most kMaxAssignments integer points needs far fewer nodes
// than this; a run that reaches it is wrong (a limit, no verdict).
constexpr int kNodeLimit = 20000;
// One model in this many is also searched on four threads.
constexpr int kThreadedEvery = 4;
// The families of models: each model number k of a seed draws one model of
// each (draw and draw_tiny_entry), named k and k followed by the suffix.
enum Family { kWideFamily, kTinyEntryFamily, kFamilyCount };
const char *const kFamilySuffix[kFamilyCount] = {"", "t"};
const char *const kFamilyName[kFamilyCount] = {"wide enumeration", "tiny-entry family"};
// The last word of the seed of the tiny-entry family's models (its stream
// apart from the wide family's).
constexpr unsigned kTinyEntryStream = 0x7e11u;

// A model and the rows it gives as lazy constraints when a setting asks.
struct WideModel {
  DenseLp lp;  // every row, costs in the loaded sense
  std::string ctype;
  std::vector<char> lazy;
};

struct Draw {
  std::mt19937 rng;
  double u01() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(double p) { return u01() < p; }
  double sign() { return chance(0.5) ? 1.0 : -1.0; }
  double decades(double lo, double hi) { return std::pow(10.0, lo + (hi - lo) * u01()); }
};

// Integer columns of small ranges, within kMaxAssignments points; anchor
// gets a point of each.
void integer_columns(Draw &d, WideModel &w, std::vector<double> &anchor) {
  const int count = d.pick(1, kMaxIntegers);
  long points = 1;
  for (int t = 0; t < count; ++t) {
    int width = d.pick(1, 4);
    while (width > 1 && points * (width + 1) > kMaxAssignments) --width;
    if (points * (width + 1) > kMaxAssignments) break;
    points *= width + 1;
    const double lo = d.pick(-3, 2);
    w.lp.lb.push_back(lo);
    w.lp.ub.push_back(lo + width);
    w.ctype += lo == 0 && width == 1 && d.chance(0.5) ? 'B' : 'I';
    anchor.push_back(lo + d.pick(0, width));
  }
}

// Continuous columns: bounded mostly, some on one side only, a few free,
// their bounds of sizes 1e-2..1e2 around a point of moderate size.
void continuous_columns(Draw &d, WideModel &w, std::vector<double> &anchor) {
  const int count = d.pick(1, kMaxContinuous);
  for (int t = 0; t < count; ++t) {
    const double at = d.sign() * d.decades(-2, 2);
    const double below = d.decades(-2, 2), above = d.decades(-2, 2);
    const double kind = d.u01();  // free, lower only, upper only, bounded
    w.lp.lb.push_back(kind < 0.05 || (kind >= 0.25 && kind < 0.35) ? -ZLV_INFBOUND : at - below);
    w.lp.ub.push_back(kind < 0.25 ? ZLV_INFBOUND : at + above);
    w.ctype += 'C';
    anchor.push_back(at);
  }
}

// Costs: wide, some zero; a column open on a side mostly costs more the
// further it goes that way, so that few models are unbounded.
void costs(Draw &d, WideModel &w) {
  for (size_t j = 0; j < w.lp.lb.size(); ++j) {  // the columns so far, no cost yet
    double c = d.chance(0.1) ? 0.0 : d.sign() * d.decades(-kCostDecades, kCostDecades);
    const bool open_up = w.lp.ub[j] >= ZLV_INFBOUND, open_down = w.lp.lb[j] <= -ZLV_INFBOUND;
    if (open_up != open_down && d.chance(0.9)) c = std::fabs(c) * (open_up ? 1.0 : -1.0);
    if (open_up && open_down && d.chance(0.5)) c = 0.0;
    w.lp.obj.push_back(w.lp.objsen * c);  // minimization form times the sense
  }
}

// Whether lo + (hi - lo) is hi exactly: a ranged row's second side is the
// sum of its right-hand side and range.
bool exact_range(double lo, double hi) {
  return Rational(lo) + Rational(hi - lo) == Rational(hi);
}

// Row a of the given sense with its sides from the anchor: an equality's
// right-hand side is the anchor's activity rounded to a double; an
// inequality's side is rounded outward from the activity, active there or
// with room (relative to the row's terms there), and a few are moved past
// it; a ranged row whose second side does not round exactly becomes 'G'.
void add_row(Draw &d, WideModel &w, const std::vector<double> &anchor, std::vector<double> a,
             char sense) {
  Rational act = 0;
  double size = 0.0;
  for (size_t j = 0; j < a.size(); ++j) {
    act += Rational(a[j]) * Rational(anchor[j]);
    size += std::fabs(a[j] * anchor[j]);
  }
  const auto room = [&](double zero_share) {
    return d.chance(zero_share) ? 0.0 : size * d.decades(-6, 0);
  };
  double rhs = 0.0, range = 0.0;
  if (sense == 'L') rhs = exact_lp::rounded(act + Rational(room(0.4)), 1);
  if (sense == 'G') rhs = exact_lp::rounded(act - Rational(room(0.4)), -1);
  if (sense == 'E') rhs = act.get_d();
  if (sense == 'R') {
    const double lo = exact_lp::rounded(act - Rational(room(0.3)), -1);
    const double hi = exact_lp::rounded(act + Rational(room(0.0)), 1);
    rhs = lo;
    range = hi - lo;
    if (!exact_range(lo, hi)) sense = 'G', range = 0.0;
  }
  if (d.chance(0.1)) rhs += (sense == 'G' ? 1 : -1) * size * d.decades(-4, 0);
  w.lp.rows.push_back(std::move(a));
  w.lp.rhs.push_back(rhs);
  w.lp.sense += sense;
  w.lp.rngval.push_back(range);
}

// Rows of wide entries whose sides hold at the anchor exactly, active there
// or with room (relative to the row's terms there), a few moved past it.
// The anchor's activity is a rational number that a double seldom holds: an
// inequality's side is rounded outward from it; an equality row has a
// continuous column of its own (absorbs), in no other equality row, with a
// coefficient of at least 1, which takes up the rounding of its right-hand
// side.  Without one left the row becomes an inequality: an equality over
// integer columns alone that rounding leaves without any integer point
// would be infeasible only to exact arithmetic.
void rows(Draw &d, WideModel &w, const std::vector<double> &anchor) {
  const int n = w.lp.n(), m = d.pick(1, kMaxRows);
  std::vector<int> absorbers;
  for (int j = 0; j < n; ++j)
    if (w.ctype[j] == 'C') absorbers.push_back(j);
  std::shuffle(absorbers.begin(), absorbers.end(), d.rng);
  std::string senses;
  std::vector<int> absorbs;  // per row: its own column, or -1
  for (int i = 0; i < m; ++i) {
    const double t = d.u01();
    char sense = t < 0.3 ? 'L' : t < 0.6 ? 'G' : t < 0.85 ? 'E' : 'R';
    if (sense == 'E' && absorbers.empty()) sense = d.chance(0.5) ? 'L' : 'G';
    absorbs.push_back(sense == 'E' ? absorbers.back() : -1);
    if (sense == 'E') absorbers.pop_back();
    senses += sense;
  }
  for (int i = 0; i < m; ++i) {
    const char sense = senses[i];
    std::vector<double> a(static_cast<size_t>(n), 0.0);
    for (int j = 0; j < n; ++j)
      if (d.chance(0.75)) a[j] = d.sign() * d.decades(-kEntryDecades, kEntryDecades);
    if (std::all_of(a.begin(), a.end(), [](double v) { return v == 0.0; }))
      a[d.pick(0, n - 1)] = d.sign() * d.decades(-kEntryDecades, kEntryDecades);
    if (sense == 'E') {
      for (int r = 0; r < m; ++r)
        if (absorbs[r] >= 0) a[absorbs[r]] = 0.0;
      a[absorbs[i]] = d.sign() * d.decades(0, kEntryDecades);
    }
    add_row(d, w, anchor, a, sense);
  }
}

// About a third of the rows (never a ranged row, never all of them) as
// lazy constraints when a setting asks.
void mark_lazy(Draw &d, WideModel &w) {
  w.lazy.assign(static_cast<size_t>(w.lp.m()), 0);
  for (int i = 0; i < w.lp.m(); ++i) w.lazy[i] = w.lp.sense[i] != 'R' && d.chance(1.0 / 3);
  if (std::all_of(w.lazy.begin(), w.lazy.end(), [](char l) { return l != 0; })) w.lazy[0] = 0;
}

// The sense and the columns of a wide model drawn into w, the integer
// columns first, with the anchor's values; the count of integer columns.
int wide_columns(Draw &d, WideModel &w, std::vector<double> &anchor) {
  w.lp.objsen = d.chance(0.5) ? 1 : -1;
  integer_columns(d, w, anchor);
  const int integers = static_cast<int>(w.lp.lb.size());
  continuous_columns(d, w, anchor);
  return integers;
}

// Model k of the seed, and the rows it gives as lazy constraints.
WideModel draw(unsigned seed, int k) {
  std::seed_seq seq{seed, static_cast<unsigned>(k)};
  Draw d{std::mt19937(seq)};
  WideModel w;
  std::vector<double> anchor;
  wide_columns(d, w, anchor);
  costs(d, w);
  rows(d, w, anchor);
  mark_lazy(d, w);
  return w;
}

// Model k of the seed in the tiny-entry family, drawn from a stream of its
// own (model k of the wide family stays what it was): a model like the
// wide family's, and beside it a continuous column of entry 1e-3..1e-2 and
// cost 10..100 in one row of its own, where one integer column has an
// entry of 100..1e4 (the other integer columns none or 0.1..10): an
// equality or an inequality active at the anchor or near it.  An LP point
// that holds the integer column a few 1e-6 off its integer moves that row
// by more than 1e-6 of its terms, which lets the continuous column move by
// that over its entry and buy objective no integer point has.  The sizes
// keep the row's rounding in doubles (its terms up to about 5e4: 1e-11)
// from moving the objective by more than the census holds it to, and the
// column in no other row keeps wide rows from magnifying that rounding.
WideModel draw_tiny_entry(unsigned seed, int k) {
  std::seed_seq seq{seed, static_cast<unsigned>(k), kTinyEntryStream};
  Draw d{std::mt19937(seq)};
  WideModel w;
  std::vector<double> anchor;
  const int integers = wide_columns(d, w, anchor);
  costs(d, w);
  rows(d, w, anchor);
  const double at = d.sign() * d.decades(-2, 1);
  w.lp.lb.push_back(at - d.decades(-2, 0));
  w.lp.ub.push_back(at + d.decades(-2, 0));
  w.lp.obj.push_back(w.lp.objsen * d.sign() * d.decades(1, 2));
  w.ctype += 'C';
  anchor.push_back(at);
  for (std::vector<double> &row : w.lp.rows) row.push_back(0.0);
  std::vector<double> a(w.lp.lb.size(), 0.0);
  const int big = d.pick(0, integers - 1);
  for (int j = 0; j < integers; ++j)
    if (j == big || d.chance(0.5)) a[j] = d.sign() * (j == big ? d.decades(2, 4) : d.decades(-1, 1));
  a.back() = d.sign() * d.decades(-3, -2);
  const double t = d.u01();
  add_row(d, w, anchor, a, t < 0.5 ? 'E' : t < 0.75 ? 'L' : 'G');
  mark_lazy(d, w);
  return w;
}

// What a setting asks of the search besides the model.
struct Setting {
  const char *name;
  int presolve;
  bool cutoff;      // the caller's cutoff at the optimum
  bool lazy_cuts;   // lazy rows and valid user cuts (dual reductions off)
  int threads;      // more than one: on every kThreadedEvery-th model only
};

const Setting kSettings[] = {
    {"presolve", 1, false, false, 1},
    {"no presolve", 0, false, false, 1},
    {"cutoff at the optimum, presolve", 1, true, false, 1},
    {"cutoff at the optimum, no presolve", 0, true, false, 1},
    {"lazy rows and user cuts, presolve", 1, false, true, 1},
    {"lazy rows and user cuts, no presolve", 0, false, true, 1},
    {"presolve, 4 threads", 1, false, false, 4},
};
constexpr int kSettingCount = sizeof kSettings / sizeof kSettings[0];

// What is wrong with a run, if anything: the kinds of the census.
enum Kind {
  kRight,
  kWorseObjective,    // an optimum worse than the truth's
  kBetterObjective,   // better than the truth's (its point must miss the model)
  kFalseInfeasible,   // a model with feasible points said infeasible
  kFalseUnbounded,    // a model with an optimum or none said unbounded
  kFalseOptimal,      // an infeasible or unbounded model given an optimum
  kNoIncumbent,       // an optimal model left without a solution, at a limit or failing
  kError,             // an error code the verdict does not explain
  kIncumbentMiss,     // the incumbent misses a row, a bound or integrality
  kObjectiveNotCx,    // the objective reported is not c'x of the point
  // Not wrong: an optimum better than the truth's, or one of a model that
  // has no point in exact arithmetic, at a point that meets the model
  // within the tolerances (incumbent_rule.h); counted apart.
  kWithinTolerance,
  kKindCount
};

const char *kind_name(int k) {
  static const char *names[] = {"right",         "worse_objective", "better_objective",
                                "false_infeasible", "false_unbounded", "false_optimal",
                                "no_incumbent",  "error",           "incumbent_miss",
                                "objective_not_cx", "within_tolerance"};
  return names[k];
}

// The verdict's kind for a run that returned rc and status, with objective
// z when it has an incumbent.
Kind verdict_kind(const MipTruth &t, const DenseLp &p, int rc, int status, bool has_x, double z) {
  const bool said_infeasible = (rc == 0 && status == ZLV_STAT_INTEGER_INFEASIBLE) ||
                               rc == ZLV_ERR_PRESOLVE_INFEASIBLE;
  const bool said_inf_or_unbd = rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  const bool said_unbounded = rc == ZLV_ERR_PRESOLVE_UNBOUNDED ||
                              rc == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM;
  const bool said_optimal = rc == 0 && (status == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
                                        status == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE);
  switch (t.verdict) {
    case Verdict::kInfeasible:
      if (said_infeasible || said_inf_or_unbd) return kRight;
      if (said_unbounded) return kFalseUnbounded;
      return said_optimal ? kFalseOptimal : kError;
    case Verdict::kUnbounded:
      if (said_unbounded || said_inf_or_unbd) return kRight;
      if (said_infeasible) return kFalseInfeasible;
      return said_optimal ? kFalseOptimal : kError;
    case Verdict::kOptimal:
      break;
  }
  if (said_infeasible || said_inf_or_unbd) return kFalseInfeasible;
  if (said_unbounded) return kFalseUnbounded;
  if (!said_optimal || !has_x) return rc == 0 ? kNoIncumbent : kError;
  const double opt = t.optimum.get_d();
  const double gap = (z - opt) * p.objsen;  // > 0: worse
  if (gap > kObjectiveTolerance * (1 + std::fabs(opt))) return kWorseObjective;
  if (-gap > kObjectiveTolerance * (1 + std::fabs(opt))) return kBetterObjective;
  return kRight;
}

// One run's outcome.
struct RunOutcome {
  int rc = 0, status = 0;
  bool has_x = false;
  double z = 0.0;
  Kind verdict = kRight, incumbent = kRight;
  std::string faults;  // the incumbent's
};

void set_search(ZLVenv env, const Setting &s, const WideModel &w, const MipTruth &t) {
  ASSERT_EQ(ZLVsetdefaults(env), 0);
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, s.presolve), 0);
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_MIP_THREADS, test_threads(s.threads)), 0);
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_NODE_LIMIT, kNodeLimit), 0);
  ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
  if (s.lazy_cuts) {
    ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_REDUCE, 1), 0);  // as lazy rows require
  }
  if (s.cutoff) {
    const bool min = w.lp.objsen > 0;
    ASSERT_EQ(ZLVsetdblparam(env, min ? ZLV_PARAM_UPPER_CUTOFF : ZLV_PARAM_LOWER_CUTOFF,
                             exact_lp::rounded(t.optimum, w.lp.objsen)),
              0);
  }
}

RunOutcome search(ZLVenv env, ZLVlp lp, const WideModel &w, const MipTruth &t) {
  RunOutcome r;
  r.rc = ZLVmipopt(env, lp);
  r.status = ZLVgetstat(env, lp);
  r.faults = ir::incumbent_faults(env, lp, w.lp, w.ctype, &r.has_x);
  if (r.has_x) ZLVgetmipobjval(env, lp, &r.z);
  if (!r.faults.empty())
    r.incumbent = r.faults.find("not c'x") != std::string::npos &&
                          r.faults.find("missed") == std::string::npos &&
                          r.faults.find("column") == std::string::npos
                      ? kObjectiveNotCx
                      : kIncumbentMiss;
  r.verdict = verdict_kind(t, w.lp, r.rc, r.status, r.has_x, r.z);
  const bool beyond = r.verdict == kBetterObjective ||
                      (r.verdict == kFalseOptimal && t.verdict == Verdict::kInfeasible);
  if (beyond && r.incumbent == kRight) r.verdict = kWithinTolerance;
  return r;
}

std::string exact_text(const Rational &q) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", q.get_d());
  return text;
}

// Writes a wrong run where ZOLVA_WIDE_ENUM_DUMP asks: the problem as
// searched, the model as exact MPS, and a line of runs.tsv.
void dump(ZLVenv env, ZLVlp lp, const WideModel &w, const MipTruth &t, unsigned seed,
          const std::string &k, int setting, const RunOutcome &r) {
  const char *dir = std::getenv("ZOLVA_WIDE_ENUM_DUMP");
  if (!dir) return;
  const Kind kind = r.verdict != kRight ? r.verdict : r.incumbent;
  const std::string folder = std::string(dir) + "/" + kind_name(kind);
  mkdir(dir, 0755);
  mkdir(folder.c_str(), 0755);
  const std::string model = "wide_enum_" + std::to_string(seed) + "_" + k;
  const std::string run = folder + "/" + model + "_s" + std::to_string(setting);
  ZLVwriteprob(env, lp, (run + ".sav").c_str(), "SAV");
  ZLVwriteprob(env, lp, (run + ".lp").c_str(), "LP");
  exact_mps::write(w.lp, w.ctype, folder + "/" + model + ".mps");
  FILE *f = std::fopen((std::string(dir) + "/runs.tsv").c_str(), "a");
  if (!f) return;
  std::fprintf(f, "%s\t%u\t%s\t%d\t%s\t%s\t%s\t%d\t%d\t%s\t%.17g\t%s\t%s\t%s\n",
               kind_name(kind), seed, k.c_str(), setting, kSettings[setting].name,
               kind_name(r.verdict), kind_name(r.incumbent), r.rc, r.status,
               r.has_x ? "incumbent" : "none", r.z, exact_lp::verdict_name(t.verdict),
               t.verdict == Verdict::kOptimal ? exact_text(t.optimum).c_str() : "-",
               r.faults.c_str());
  std::fclose(f);
}

// What is wrong with the best bound of a run that ended optimal and right,
// if anything: it must bound the model (no better than the exact optimum)
// and, the search having no relative gap, stand at the incumbent's
// objective, both within the objective tolerance.
std::string bound_fault(ZLVenv env, ZLVlp lp, const WideModel &w, const MipTruth &t,
                        const RunOutcome &r) {
  if (r.verdict != kRight || !r.has_x || t.verdict != Verdict::kOptimal) return "";
  double bound = 0.0;
  if (ZLVgetbestobjval(env, lp, &bound) != 0) return "no best bound";
  const double opt = t.optimum.get_d(), tol = kObjectiveTolerance * (1 + std::fabs(opt));
  char text[96];
  std::snprintf(text, sizeof text, "best bound %.17g", bound);
  if ((bound - opt) * w.lp.objsen > tol) return std::string(text) + " past the optimum";
  if (std::fabs(bound - r.z) > tol) return std::string(text) + " beyond the gap";
  return "";
}

struct WideEnumerationTest : testing::Test {
  EnvFixture own;
  ZLVenv env = own.env;
};

// The tallies of a census: verdicts of the truth per family, runs and
// wrong runs (by kind) per setting.
struct CensusCounts {
  int verdicts[kFamilyCount][3] = {};
  int runs[kSettingCount] = {};
  int wrong[kSettingCount][kKindCount] = {};
};

// Model k of a family of the seed searched under each setting against its
// truth, each wrong run printed (a failure unless only within the
// tolerances) and dumped where asked, and tallied into *c.
void census_drawn(ZLVenv env, unsigned seed, int k, const WideModel &w, const std::string &model,
                  int *verdicts, CensusCounts *c);

void census_model(ZLVenv env, unsigned seed, int k, int family, CensusCounts *c) {
  const WideModel w = family == kTinyEntryFamily ? draw_tiny_entry(seed, k) : draw(seed, k);
  census_drawn(env, seed, k, w, std::to_string(k) + kFamilySuffix[family], c->verdicts[family], c);
}

// A drawn model named `model` (number k of the seed) searched as
// census_model searches it, its truth's verdict counted in verdicts.
void census_drawn(ZLVenv env, unsigned seed, int k, const WideModel &w, const std::string &model,
                  int *verdicts, CensusCounts *c) {
  MipTruth t;
  ASSERT_TRUE(exact_lp::enumerate_mip(w.lp, w.ctype, kMaxAssignments, &t)) << "model " << model;
  ++verdicts[static_cast<int>(t.verdict)];
  // The exact optimum is reached at an integer point whose continuous
  // part, rounded to doubles, must meet the model as the incumbents do.
  if (t.verdict == Verdict::kOptimal) {
    EXPECT_EQ(ir::point_faults(w.lp, w.ctype, t.x), "") << "model " << model;
  }
  for (int s = 0; s < kSettingCount; ++s) {
    const Setting &setting = kSettings[s];
    if (setting.cutoff && t.verdict != Verdict::kOptimal) continue;
    if (setting.threads > 1 && k % kThreadedEvery != 0) continue;
    set_search(env, setting, w, t);
    const bool bounded = setting.lazy_cuts && t.verdict == Verdict::kOptimal;
    const ir::RowBatch cuts =
        setting.lazy_cuts
            ? ir::valid_cuts(w.lp, bounded,
                             bounded ? exact_lp::rounded(t.optimum, -w.lp.objsen) : 0.0)
            : ir::RowBatch();
    ZLVlp lp = ir::load_with_lazy_rows(env, w.lp, w.ctype,
                                       setting.lazy_cuts ? w.lazy : std::vector<char>(), cuts,
                                       "wide_enumeration");
    ASSERT_NE(lp, nullptr);
    const RunOutcome r = search(env, lp, w, t);
    const std::string bound = bound_fault(env, lp, w, t, r);
    if (!bound.empty())
      ADD_FAILURE() << "seed " << seed << " model " << model << " (" << setting.name
                    << "): " << bound << ", objective " << r.z;
    ++c->runs[s];
    if (r.verdict == kWithinTolerance) {
      ++c->wrong[s][kWithinTolerance];
      std::printf(
          "seed %u model %s (%s): within the tolerances, objective %.17g against %s %s\n",
          seed, model.c_str(), setting.name, r.z, exact_lp::verdict_name(t.verdict),
          t.verdict == Verdict::kOptimal ? exact_text(t.optimum).c_str() : "");
      dump(env, lp, w, t, seed, model, s, r);
    } else if (r.verdict != kRight || r.incumbent != kRight) {
      ++c->wrong[s][r.verdict != kRight ? r.verdict : r.incumbent];
      if (r.verdict != kRight && r.incumbent != kRight) ++c->wrong[s][r.incumbent];
      ADD_FAILURE() << "seed " << seed << " model " << model << " (" << setting.name
                    << "): " << kind_name(r.verdict) << "/" << kind_name(r.incumbent)
                    << ", return " << r.rc << " status " << r.status << " objective " << r.z
                    << " against " << exact_lp::verdict_name(t.verdict) << " "
                    << (t.verdict == Verdict::kOptimal ? exact_text(t.optimum) : "") << "; "
                    << r.faults;
      dump(env, lp, w, t, seed, model, s, r);
    }
    ZLVfreeprob(env, &lp);
  }
}

TEST_F(WideEnumerationTest, SearchMatchesTheExactAnswerAndMeetsTheModel) {
  const unsigned seed = static_cast<unsigned>(env_int("ZOLVA_WIDE_ENUM_SEED", kSeed));
  const int first = env_int("ZOLVA_WIDE_ENUM_FIRST", 0);
  const int models = env_int("ZOLVA_WIDE_ENUM_MODELS", kModels);
  CensusCounts c;
  const auto &verdicts = c.verdicts;
  const auto &runs = c.runs;
  const auto &wrong = c.wrong;
  for (int k = first; k < first + models && !HasFatalFailure(); ++k)
    for (int family = 0; family < kFamilyCount; ++family) census_model(env, seed, k, family, &c);
  for (int family = 0; family < kFamilyCount; ++family) {
    const int *v = verdicts[family];
    std::printf("%s, seed %u, models %d..%d: %d optimal, %d infeasible, %d unbounded\n",
                kFamilyName[family], seed, first, first + models - 1, v[0], v[1], v[2]);
  }
  for (int s = 0; s < kSettingCount; ++s) {
    std::printf("  %-40s %6d runs", kSettings[s].name, runs[s]);
    for (int kind = 1; kind < kKindCount; ++kind)
      if (wrong[s][kind]) std::printf(", %d %s", wrong[s][kind], kind_name(kind));
    std::printf("\n");
  }
  // The samples must hold every verdict, mostly optima.
  if (models >= kModels) {
    for (const int *v : verdicts) {
      EXPECT_GT(v[static_cast<int>(Verdict::kOptimal)], models * 6 / 10);
      EXPECT_GT(v[static_cast<int>(Verdict::kInfeasible)], 0);
      EXPECT_GT(v[static_cast<int>(Verdict::kUnbounded)], 0);
    }
  }
}

// ---- Near-fixed continuous columns ----------------------------------------

// The last word of the seed of the near-fixed models.
constexpr unsigned kNearFixedStream = 0x4e46u;
// Models of the near-fixed census at the default count.
constexpr int kNearFixedModels = 150;

// Model k of the seed drawn as the wide family draws it, from a stream of
// its own, with its continuous columns near-fixed, each with a chance of
// one half (one at least): bounds k 2^e on either side of the anchor's
// value (k in 1..7, e in -39..-37), 1.8e-12 to 1e-10 apart, which the
// simplex holds at one end.  Bound strengthening, presolve, the implied
// integers and the node LPs all see such columns; the rows come from the
// anchor, so most models keep an optimum.
WideModel draw_near_fixed(unsigned seed, int k) {
  std::seed_seq seq{seed, static_cast<unsigned>(k), kNearFixedStream};
  Draw d{std::mt19937(seq)};
  WideModel w;
  std::vector<double> anchor;
  const int integers = wide_columns(d, w, anchor);
  const int columns = static_cast<int>(w.lp.lb.size());
  const int first = d.pick(integers, columns - 1);
  for (int j = integers; j < columns; ++j) {
    if (j != first && !d.chance(0.5)) continue;
    const double at = anchor[static_cast<size_t>(j)];
    const auto width = [&d] { return std::ldexp(static_cast<double>(d.pick(1, 7)), d.pick(-39, -37)); };
    const double below = d.chance(0.7) ? width() : 0.0;
    w.lp.lb[static_cast<size_t>(j)] = at - below;
    w.lp.ub[static_cast<size_t>(j)] = at + (below == 0.0 || d.chance(0.5) ? width() : 0.0);
  }
  costs(d, w);
  rows(d, w, anchor);
  mark_lazy(d, w);
  return w;
}

// The near-fixed models under every setting against their exact answer:
// no wrong run (a feasible model called infeasible, an optimum missed);
// ZOLVA_WIDE_ENUM_SEED, _FIRST and _MODELS as for the census.
TEST_F(WideEnumerationTest, NearFixedColumnsMatchTheExactAnswer) {
  const unsigned seed = static_cast<unsigned>(env_int("ZOLVA_WIDE_ENUM_SEED", kSeed));
  const int first = env_int("ZOLVA_WIDE_ENUM_FIRST", 0);
  const int models = env_int("ZOLVA_WIDE_ENUM_MODELS", kNearFixedModels);
  CensusCounts c;
  int verdicts[3] = {};
  for (int k = first; k < first + models && !HasFatalFailure(); ++k)
    census_drawn(env, seed, k, draw_near_fixed(seed, k), std::to_string(k) + "n", verdicts, &c);
  std::printf("near-fixed family, seed %u, models %d..%d: %d optimal, %d infeasible, %d unbounded\n",
              seed, first, first + models - 1, verdicts[0], verdicts[1], verdicts[2]);
  for (int s = 0; s < kSettingCount; ++s) {
    std::printf("  %-40s %6d runs", kSettings[s].name, c.runs[s]);
    for (int kind = 1; kind < kKindCount; ++kind)
      if (c.wrong[s][kind]) std::printf(", %d %s", c.wrong[s][kind], kind_name(kind));
    std::printf("\n");
  }
  if (models >= kNearFixedModels) {
    EXPECT_GT(verdicts[static_cast<int>(Verdict::kOptimal)], models / 2);
  }
}

// Near-fixed models of seed kSeed that once went wrong (760n, 1057n and
// 1794n, with lazy rows and presolve, each called infeasible): a column of
// the lazy rows only, its bounds apart by less than 1e-10, was fixed by
// presolve at one of them, where the lazy rows needed the other.
TEST_F(WideEnumerationTest, NearFixedModelsOnceWrongRunRight) {
  CensusCounts c;
  int verdicts[3] = {};
  for (const int k : {760, 1057, 1794})
    census_drawn(env, kSeed, k, draw_near_fixed(kSeed, k), std::to_string(k) + "n", verdicts, &c);
}

// Tiny-entry models that once went wrong, each searched as a census from
// its number searches it: in a fresh environment after model k of the wide
// family, whose searches move the random state the heuristics draw on (the
// same model read from a file, or searched first, takes another road).
//   - 13t: the rounded solution met the rows only through the tolerance (an
//     integer at 1 under an entry of 109 beside 0.0015 on a column of cost
//     25) and stood over the finishing LP's optimum, 20.55 against 21.68;
//   - 1989t (lazy rows and user cuts, presolve): the user cut bounding the
//     objective at the optimum, rewritten over the columns presolve kept,
//     moved the values presolve computed for the others 1.65e-9 off into its
//     side and cut off every integer point the lazy equality allows;
//   - 1720t (lazy rows and user cuts, presolve): presolve settled every
//     column, and its point missed the lazy row, of terms 5e4, by 1.9e-4;
//     measured with no regard to the size of its terms, the miss called
//     the model infeasible;
//   - 9745t (lazy rows and user cuts): x2 at 2 - 2.1e-11 under a lazy
//     equality of entry 1293; held at 2 the finish was 0.0013 short of the
//     node's bound and the node closed, the optimum with x1 = 3 unsearched;
//   - seed 7, 2114t (cutoff at the optimum, no presolve): the root LP held
//     x2 at -1 + 2.4e-11 beside a column pinned by an equality of entries
//     1.4e3 and 0.0093; rounded, its point stood 3.4e-4 short of the
//     optimum, past the cutoff, and was not finished, where its finish is
//     the optimum itself;
//   - seed 99, 2766t (cutoff at the optimum, no presolve): the dual ratio
//     test's step for x2 down from 2.93 passed the break point of a slack
//     of entry 1.8e-10 whose row reaches 5e9 at the optimum; the step
//     claimed 1.27e-3 where x2 at 2 loses 7.9e-4, and both the penalty of
//     the cut loop and the strong branching trial fixed x2's down side away;
//   - seed 99, 4254t (no presolve; lazy rows and user cuts): the root LP
//     has a ray, and the only integer point found, x0 = 2 where a ranged
//     row of entry 1.2e-6 wants 1.47..1.54, missed that row by 5.5e-7,
//     within the allowance; no point meets the model, yet the call ended
//     with the root LP's failure, as if unbounded;
//   - seed 31337, 2165t (no presolve, and the cutoff at the optimum; lazy
//     rows and user cuts): the root LP was called unbounded along a free
//     column whose ray a row blocks through an entry of 3.6e-4 on another
//     free column (the optimum puts the first at -1.5e11); refused as a
//     ray, the column was set aside and the LP ended 3.8e12 short.
// Wide models of other seeds, searched in a fresh environment alone:
//   - seed 99, 4992: the root's bound strengthening left x5 (entry 8.0e5 in
//     an equality whose other entries are below 3e-5) a range 4.6e-11 wide;
//     the root LP solved it as fixed at one end, which held x2 and x4 at
//     the ends of theirs, and a vertex with x3 = 1 (-13690.39) closed the
//     root, where x3 = 2 gives -13690.31 (a maximum);
//   - seed 7, 1924 (lazy rows and user cuts, no presolve): an exactly
//     integral node broke a lazy row by less than the violation that brings
//     one in, and its finish fell short of its bound;
//   - seed 7, 3165 (no presolve): the root's bound strengthening left
//     x4 >= 1.3632978061123, 6e-14 above its least value, and through a row
//     where x4's entry of 8697 sits beside 1.4e-6 on x3 raised x3 to 2; the
//     search ended at 181.18 against 139.76.  Its point with x3 = 2 meets
//     the model within the tolerances (139.61);
//   - seed 31337, 869 (no presolve): as 4254t, x0 = 1 missed a ranged row
//     of entries near 1.4e-6 that wants 1.00013 by 1.9e-10.
//   - seed 2718, 5596 (lazy rows and user cuts, no presolve): a ranged row
//     3.6e-6 x1 in [-3.62174e-6, -3.62167e-6] allows x1 = -1 alone; the
//     root's bound strengthening fixed x1 there and the range column at
//     the end of its 6.8e-11 where the row needs 3.0e-11, and the root LP,
//     unable to place x1 off by 1.05e-5, was called infeasible.  Before
//     that the Gomory pass took the scaled root LP for one without wide
//     rows, kept both of x1's sides the ratio test found no pivot for, and
//     fixed both away.
// Exactly integral nodes whose finish fell short of their bound, and that
// closed with the better integers of their bounds unsearched (lazy rows and
// user cuts: the cut at the optimum holds the node LP on its face, where
// the feasibility tolerance on rows of tiny entries buys the bound), named
// as their dumps are (wide_enum_SEED_MODEL):
//   - wide_enum_7_1531 (no presolve): x3 at 4 where 2 is 0.0043 better;
//   - wide_enum_99_1757t: x2 at 3 where 2 is 2.39 better;
//   - wide_enum_2027_1723t: x1 at 0 where -2 is 0.030 better;
//   - wide_enum_31337_4949 (presolve): the binary x2, in no row, at 0
//     where 1 is 0.0011 better.
// Held integers whose terms cancel: in wide_enum_99_19778 (no presolve) the
// terms of x2..x4 at the optimum's integers, near 1.49e6 in a row, cancel
// to -21.96 beside 3.9e-6 on x5 (of cost -852); summed plainly into the
// right-hand side they lost 7.9e-11 there, x5 2.05e-5 and the objective
// 0.0175 (-316.4328 against -316.4503).  With presolve its searches beat
// the optimum within the tolerances (-316.65, its point within the allowance
// of the rows, near 1.5 on the row of terms near 1.49e6).
// And a bound presolve derived for a continuous column, left unmoved for
// an error negligible beside it, cut off the optimum: wide_enum_31337_4394
// (presolve), 1.7e-4 short at the optimum's integers.
// A degenerate optimum: in wide_enum_99_47878 (no presolve) the finish of
// the optimum's integers ended in the primal simplex with a slack 6.5e-9
// from its bound, which cut to 14 the step of another slack whose reduced
// cost of the wrong sign was 2.8e-9; one pivot past it the objective
// gained 1.3e-4 (110.766788 against 110.766917, a maximum).
// Small costs: in wide_enum_555_2998 (no presolve, lazy rows and user cuts,
// the cutoff at the optimum) the root LP's duals, solved from costs near
// 1e-4, lost one of 7.5e-14 to the factor's drop; x6's reduced cost read 0
// where x6 moving 6.6e13 lets the binary x3 rise to 1 and gain 1.2e-4.
// A lazy row that presolve rewrote onto no column: in wide_enum_555_8208t
// (lazy rows and user cuts, presolve) presolve fixed x4 1.3e-9 inside the
// range of 1.4e-9 two rows leave it at the optimum's integers, and the lazy
// row of entry 1.05e3 on it kept 1.36e-6 of that as a right-hand side of no
// terms (2.8e-9 of its terms of 477); measured absolutely, it called the
// model infeasible.
// Likewise wide_enum_20261215_14228t (lazy rows and user cuts, presolve):
// x2, fixed at a value two rows give, is 2e-11 off the one the lazy
// equality of entry 4.5e5 wants, and the row read "0 = 9.1e-6" at every
// node and in the finishing LP.
// A cost of the wrong sign on a free column: in wide_enum_4242_1308t
// (presolve) the substitution of a free column moved -5.35e-8 of cost onto
// x5, alone in a row its going down loosens; taken for zero within the
// feasibility tolerance, x5 was substituted out and the unbounded model
// settled "optimal" at 2218.35.
// Basic values set through a cancellation: in wide_enum_20261215_31129 (no
// presolve) a row's terms near 3.3e5 cancel to 3.5e-4 beside entries of
// 1.1e-5 and 2.4e-4; the plain solve with the basis left 2.3e-11 there,
// a basic column 1e-7 off and the objective 4.6e-4 above the optimum
// (355.98166 against 355.98120).  In wide_enum_7_31948t (lazy rows and
// user cuts) a row of terms near 4.15e6 moves in steps of 9.3e-10 beside
// an entry of 1.045e-4: 11680.6423 against 11680.6251.  The simplex's
// refinement of its basic values at the end of a run mends both, and with
// them wide_enum_20261215_16662t (presolve, without and with lazy rows and
// user cuts; 13.033067 against 13.033221, a maximum) and
// wide_enum_99_42563t (lazy rows and user cuts, no presolve; -3.992557
// against -3.992570, a minimum).  The other searches
// of 31129, 31948t and 42563t beat the optimum within the tolerances (the
// rows of terms near 3.3e5 and 4.15e6 allow about 0.3 and 4).
// A slack already past its bound: in wide_enum_8080_3231t (no presolve) the
// root's cut x4 >= 1, on a binary at 1, left its slack basic 4.7e-7 past
// its bound; counted as a step of 0 for another slack whose reduced cost of
// the wrong sign was 3.9e-8, it hid the gain of x3 rising from -1 to 0
// (286.907749 against 286.908074, a maximum).
// A range held at one end: in wide_enum_8080_16068 (the cutoff at the
// optimum, no presolve) a row of entries near 3e-6 has a range of 6.01e-11,
// below the gap that makes its range column fixed; the root LP held it at
// the end 4.5e-2 above the optimum (a dual of 7.5e8 on the row) and
// stopped there at the objective limit, past the cutoff, so the root closed
// with no solution.
// A split the trials did not solve: in wide_enum_8080_30199t (lazy rows
// and user cuts, no presolve) the root's node LP, its optimum degenerate
// under the user cut at the optimum, read x1 = -2.0002; the trial run
// solved the LP again, read x1 at -1.999999 there and split at -2, and its
// up branch x1 >= -1 was cut off, where the search's fixing of that branch
// set x1 <= -3 and pruned the root at the incumbent 2653.53 (the optimum
// 2582.66 has x1 = -2).  The trials now split at the values the search
// reads.
// A right-hand side moved by a rounded product: in wide_enum_8080_47078t
// (lazy rows and user cuts, presolve) presolve fixes x1 at 5, and the lazy
// row -61203.5 x1 + 9.9e-6 x2 >= -306017.5 kept a side of 2.4e-5 that the
// rounding of 61203.5 * 5 put 1.5e-11 off: x2 >= 2.3892618, where two rows
// hold x2 within 4e-16 of 2.3892604.
// A free column moved far: in wide_enum_8080_44783t (every setting) the
// optimum, 8.79e17, moves x7 (entries 2.2e-5 and 304) to 1.7e16; the root
// LP's Farkas ray gave x7 a share of yᵀA of 8.3e-11, its one term, and the
// check took it for the solve's error in the row of entry 304, whose
// multiplier a basic slack sets to 0.
// A dual lost in the solve: in wide_enum_8080_23563t (no presolve) the
// root's dual simplex stopped 0.046 short, its dual on row c1 the product
// of another and a ratio of entries (8e-14 in working units) that the
// factor's solves dropped as noise; c1's slack, open on its far side,
// moves 1.5e14 at that reduced cost to gain it.
// A small tableau entry on a bounded column: in wide_enum_16180_29778 (the
// cutoff at the optimum, no presolve; rows spanning 8e5, not wide) the
// root's Gomory cut on x1 lost the entry 4.9e-11 of x3 (width 4) and held
// x4 2.4e-9 above the one value the rows leave it at the optimum's
// integers; the root LP rose 8.8e-7 past the cutoff and closed the search.
// A boxed column passed by a penalty's step: in wide_enum_60606_1904t (the
// cutoff at the optimum, no presolve) the root's down penalty of x1 at
// 1.09 stepped past the break point of the range column of row r0 (box
// 4.5e4, entry 1.4e-6) to that of x0; it claimed 4.8e-3 where moving x1
// to 1 loses 3.3e-3, above the gap of 3.4e-3 to the cutoff, and the
// penalty fixing left x1 the bounds [2, 1].
// A binary fixed behind the simplex's back: in wide_enum_424242_5272
// (lazy rows and user cuts, presolve) the root's incumbent fixed x2 at 1
// by the root LP's reduced costs, and the root node wrote that bound into
// the node LP without marking the column fixed.  In the next round the
// dual simplex let x2 enter and leave as a fixed column, whose reduced
// cost of 1e37 put the dual objective at 3.9e34: the root was cut off and
// the incumbent 188.368717 ended as optimal against 188.368473.
// A subset row matched in the wrong scale: in wide_enum_16180_45962t
// (presolve) the equality c3 was subtracted from c1 at a ratio of -1.4e-6
// although its x4 entry missed c1's by 1.4e-8, 1.9e-7 of it; the dropped
// difference moved c1, tight at the optimum, and x1 = -3 was cut off.
// A held column not turned: in wide_enum_16180_34387 (no presolve) the
// range column of row r0 (width 9.99e-11 under an entry of 2.35e-6) was
// held at 0, the finishing LP ended optimal with infeasibilities, and the
// search ended infeasible.
// A refused ray's blocking entry dropped by the solve: in
// wide_enum_424242_25734t (the cutoff at the optimum, no presolve) the
// root LP's free column x5 reached its optimum at -1.1e13 only through an
// entry of 1.4e-15 the basis solve dropped; its ray was refused, the
// column set aside and the LP ended at -3687.3 for -1843.5.
// A free nonbasic column in a Gomory row: in wide_enum_141421_42473
// (presolve on and off, without and with lazy rows and user cuts) the
// root LP left the free x5 (entries 0.034 and 1.2e-6, the latter beside
// integer terms near 8.6e4 in an equality) nonbasic at 0; the tableau row
// of x1 = 2.37 dropped its entry of -1.4e-11, worth 0.092 at the optimum's
// x5 = 6.3e9, and the cut cut the optimum off: -96.12 for -22.45, a maximum.
// A doubt left behind by the run that took one: in wide_enum_271828_42028
// (the cutoff at the optimum) the root LP's last pricing ran on below a
// free column's reduced cost of 3.8e-8, and that run ended with a slack's
// of 1.3e-9 that moves 6.3e8 unpriced; the root LP stopped at -53.94,
// 0.81 short of the optimum -53.135, below the cutoff, and the search
// ended infeasible; wide_enum_271828_22779t likewise.  The same free
// nonbasic column as in 42473 in wide_enum_271828_21323t (-14554.7 for
// -15826.6).  A side reached only within the tolerance: with lazy rows and
// user cuts, no presolve, wide_enum_271828_46586, 271828_43162t and
// 141421_23197t ended infeasible, a branching penalty having fixed away a
// side that a range held at one end (below the fixed-column gap) left the
// integer 1e-4 short of, where the optimum misses the row by 4e-11.
// wide_enum_141421_31242t (presolve off): an MIR side took a range column
// of [0, 2.67e-11] at 0 and excluded the one integer point its row admits;
// with the cutoff at the optimum, the root LP held that column at either
// end, both short of the cutoff, until a turned column was freed.
// A short first edge not followed: in wide_enum_271828_30411 (no presolve,
// and the cutoff at the optimum) the root LP's last pricing left the free
// x5 (reduced cost 3.9e-10) whose edge gains 1.3e-10 up to x3's bound,
// while the next one gains 2.7e-3; the root LP stopped at 217.649220 for
// 217.651921, a maximum, and the search ended 2.7e-3 short, or infeasible
// under the cutoff.
// A faint dual passed over: in wide_enum_112358_7699t (integers 3, 1, 2)
// the finishing LP ended at -533.110020 for -533.105615, a maximum, with
// c1's slack at a reduced cost of 6.5e-18 (below the last pricing's floor)
// that moves 6.8e14 before x6 meets its bound; infeasible under the cutoff.
// A branching penalty read from a row of the basis inverse that had lost a
// tiny entry: in wide_enum_424242_26272t (the cutoff at the optimum, no
// presolve) the entry of -1.95e-13 on a slack of endless reach went below
// the sparse solve's drop, the up penalty came out above the branch's loss
// and the optimum's branch was fixed away.  A held range column passed
// by a penalty's step: in wide_enum_424242_35276 and 424242_7368 (the
// cutoff at the optimum, no presolve) the range columns of 8.55e-11 and
// 2.16e-11 gained worth along the up and down steps (3.97e-6 in 35276)
// that the penalties left out, and the optimum's branch was fixed away.
// A candidate whose column left the basis in the trials' solve: in
// wide_enum_577215_29707t (lazy rows and user cuts, presolve on and off)
// a user cut bounds the objective at the optimum; a node LP solved
// unscaled held x1 at -0.000116 in basis position 1, the pseudo-cost
// trials solved it again to the vertex with x1 = 0, where the continuous
// x7 held that position, and the node branched on x7: both children were
// cut off and the search ended at 885.67006 for 885.67760, a maximum.
// A dual simplex going round: in wide_enum_31415_3972 (infeasible) the
// root LP's unbounded dual, examined once more, went back to phase 1 and
// phase 1 back to it, without end.
// No run of the named model may be wrong, nor right only within the
// tolerances where the model says so (1757t: the doubles of its tiny entry
// let every search beat the exact optimum within them; 3165: its point
// with x3 = 2 meets the model within them; 5272: its point with x4 at its
// bound, 4.9e-7 past row r0, does; 19778, 31129, 31948t and 42563t, as
// said above; 46586: its point with x1 = 0, x2 = -1 meets its rows within
// them in the settings without lazy rows).
TEST_F(WideEnumerationTest, TinyModelsOnceWrongRunRight) {
  struct Named {
    unsigned seed;
    int k;
    int family;
    bool within_tolerance_ok = false;
  };
  for (const Named m :
       {Named{20261215u, 13, kTinyEntryFamily}, Named{20261215u, 1989, kTinyEntryFamily},
        Named{20261215u, 1720, kTinyEntryFamily}, Named{20261215u, 9745, kTinyEntryFamily},
        Named{99u, 4254, kTinyEntryFamily}, Named{31337u, 2165, kTinyEntryFamily},
        Named{99u, 4992, kWideFamily}, Named{7u, 1924, kWideFamily},
        Named{7u, 3165, kWideFamily, true}, Named{31337u, 869, kWideFamily},
        Named{7u, 1531, kWideFamily}, Named{99u, 1757, kTinyEntryFamily, true},
        Named{2027u, 1723, kTinyEntryFamily}, Named{31337u, 4394, kWideFamily},
        Named{31337u, 4949, kWideFamily}, Named{7u, 2114, kTinyEntryFamily},
        Named{99u, 2766, kTinyEntryFamily}, Named{20261215u, 32284, kTinyEntryFamily},
        Named{99u, 19778, kWideFamily, true}, Named{99u, 10913, kTinyEntryFamily},
        Named{99u, 47878, kWideFamily}, Named{555u, 2998, kWideFamily},
        Named{555u, 8208, kTinyEntryFamily}, Named{20261215u, 14228, kTinyEntryFamily},
        Named{4242u, 1308, kTinyEntryFamily},
        Named{20261215u, 31129, kWideFamily, true}, Named{7u, 31948, kTinyEntryFamily, true},
        Named{20261215u, 16662, kTinyEntryFamily}, Named{99u, 42563, kTinyEntryFamily, true},
        Named{8080u, 3231, kTinyEntryFamily}, Named{8080u, 16068, kWideFamily},
        Named{8080u, 30199, kTinyEntryFamily}, Named{8080u, 48788, kTinyEntryFamily},
        Named{8080u, 3916, kWideFamily}, Named{8080u, 9478, kWideFamily},
        Named{8080u, 47078, kTinyEntryFamily}, Named{8080u, 44783, kTinyEntryFamily},
        Named{2718u, 5596, kWideFamily}, Named{8080u, 23563, kTinyEntryFamily},
        Named{16180u, 29778, kWideFamily}, Named{60606u, 1904, kTinyEntryFamily},
        Named{60606u, 40664, kWideFamily}, Named{424242u, 5272, kWideFamily, true},
        Named{16180u, 45962, kTinyEntryFamily}, Named{16180u, 34387, kWideFamily},
        Named{424242u, 25734, kTinyEntryFamily}, Named{141421u, 42473, kWideFamily},
        Named{271828u, 42028, kWideFamily}, Named{271828u, 22779, kTinyEntryFamily},
        Named{271828u, 21323, kTinyEntryFamily}, Named{271828u, 46586, kWideFamily, true},
        Named{271828u, 43162, kTinyEntryFamily}, Named{141421u, 23197, kTinyEntryFamily},
        Named{271828u, 30411, kWideFamily}, Named{141421u, 31242, kTinyEntryFamily},
        Named{112358u, 7699, kTinyEntryFamily},
        Named{424242u, 26272, kTinyEntryFamily}, Named{424242u, 35276, kWideFamily},
        Named{424242u, 7368, kWideFamily}, Named{577215u, 29707, kTinyEntryFamily},
        Named{31415u, 3972, kTinyEntryFamily}}) {
    SCOPED_TRACE("seed " + std::to_string(m.seed) + " model " + std::to_string(m.k) +
                 kFamilySuffix[m.family]);
    EnvFixture fresh;
    CensusCounts wide, tiny;
    census_model(fresh.env, m.seed, m.k, kWideFamily, &wide);
    if (m.family == kTinyEntryFamily) census_model(fresh.env, m.seed, m.k, kTinyEntryFamily, &tiny);
    const CensusCounts &named = m.family == kTinyEntryFamily ? tiny : wide;
    for (int s = 0; s < kSettingCount; ++s)
      for (int kind = 1; kind < kKindCount; ++kind) {
        if (kind == kWithinTolerance && m.within_tolerance_ok) continue;
        EXPECT_EQ(named.wrong[s][kind], 0) << kSettings[s].name << ": " << kind_name(kind);
      }
  }
}

// ZOLVA_WIDE_ENUM_FILE: the exact answer of one model file, its lazy
// constraints counted as rows (a cross-check of reproducers and fixtures).
TEST_F(WideEnumerationTest, EnumeratesAModelFileOnRequest) {
  const char *file = std::getenv("ZOLVA_WIDE_ENUM_FILE");
  if (!file) GTEST_SKIP() << "no ZOLVA_WIDE_ENUM_FILE given";
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, "file");
  ASSERT_EQ(ZLVreadcopyprob(env, lp, file, nullptr), 0) << file;
  const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp);
  DenseLp p;
  p.objsen = ZLVgetobjsen(env, lp);
  p.obj.resize(n);
  p.lb.resize(n);
  p.ub.resize(n);
  std::string ctype(static_cast<size_t>(n), 'C');
  ASSERT_EQ(ZLVgetobj(env, lp, p.obj.data(), 0, n - 1), 0);
  ASSERT_EQ(ZLVgetlb(env, lp, p.lb.data(), 0, n - 1), 0);
  ASSERT_EQ(ZLVgetub(env, lp, p.ub.data(), 0, n - 1), 0);
  if (ZLVgetprobtype(env, lp) != 0) {
    ASSERT_EQ(ZLVgetctype(env, lp, ctype.data(), 0, n - 1), 0);
  }
  const auto add_rows = [&](int count, const int *beg, int nz, const int *ind, const double *val,
                            const double *rhs, const char *sense, const double *rng) {
    for (int i = 0; i < count; ++i) {
      std::vector<double> row(static_cast<size_t>(n), 0.0);
      for (int q = beg[i]; q < (i + 1 < count ? beg[i + 1] : nz); ++q) row[ind[q]] = val[q];
      p.rows.push_back(row);
      p.rhs.push_back(rhs[i]);
      p.sense += sense[i];
      p.rngval.push_back(rng ? rng[i] : 0.0);
    }
  };
  const int nz = ZLVgetnumnz(env, lp);
  std::vector<int> beg(m + 1), ind(nz + 1);
  std::vector<double> val(nz + 1), rhs(m + 1), rng(m + 1);
  std::string sense(static_cast<size_t>(m) + 1, 'L');
  int got = 0, surplus = 0;
  if (m > 0) {
    ASSERT_EQ(ZLVgetrows(env, lp, &got, beg.data(), ind.data(), val.data(), nz + 1, &surplus, 0,
                         m - 1),
              0);
    ASSERT_EQ(ZLVgetrhs(env, lp, rhs.data(), 0, m - 1), 0);
    ASSERT_EQ(ZLVgetsense(env, lp, sense.data(), 0, m - 1), 0);
    if (ZLVgetrngval(env, lp, rng.data(), 0, m - 1) != 0) rng.assign(rng.size(), 0.0);  // none
    add_rows(m, beg.data(), got, ind.data(), val.data(), rhs.data(), sense.data(), rng.data());
  }
  int lr = 0, lnz = 0;
  double *lrhs = nullptr, *lval = nullptr;
  char *lsense = nullptr;
  int *lbeg = nullptr, *lind = nullptr;
  ASSERT_EQ(ZLVEgetlazyconstraints(env, lp, &lr, &lnz, &lrhs, &lsense, &lbeg, &lind, &lval), 0);
  add_rows(lr, lbeg, lnz, lind, lval, lrhs, lsense, nullptr);
  double offset = 0.0;
  ASSERT_EQ(ZLVgetobjoffset(env, lp, &offset), 0);
  ZLVfreeprob(env, &lp);
  MipTruth t;
  ASSERT_TRUE(exact_lp::enumerate_mip(p, ctype, 1000000, &t))
      << "too many integer points or continuous columns and rows, or column types other than "
         "C, B and I";
  std::printf("%s: %d columns (%s), %d rows and %d lazy rows: %s", file, n, ctype.c_str(), m, lr,
              exact_lp::verdict_name(t.verdict));
  if (t.verdict == Verdict::kOptimal) {
    std::printf(", optimum %.17g (with the objective constant %.17g)\n  at",
                t.optimum.get_d() + offset, offset);
    for (double v : t.x) std::printf(" %.17g", v);
  }
  std::printf("\n  %ld integer points, %ld with a feasible continuous part\n", t.points,
              t.feasible);
}

#else

TEST(WideEnumerationTest, SearchMatchesTheExactAnswerAndMeetsTheModel) {
  GTEST_SKIP() << "GMP (gmpxx, Debian libgmp-dev) was not found when the tests were built: "
                  "the exact answers need it";
}

#endif

}  // namespace
