// Every LP optimizer, and the barrier on QPs, on random models whose answer is
// known before they run (tests/support/known_optimum.h): LPs and QPs built
// from a chosen optimal primal-dual pair, and infeasible and unbounded ones
// built from those, in six classes of coefficients (small integers, rows
// and columns scaled by 1e-4..1e4, entries spread on their own over
// 1e-6..1e6; and three of exact data: rows and columns scaled by powers of
// two, entries spread as binary fractions k 2^e, and those with rows of
// room 2^20..2^30 and upper bounds near 1e9), and a seventh of QPs alone,
// the last scaled by powers of two (mixed scales).  An optimum of the
// barrier without crossover must meet every row within 1e-6 of 1 + its
// terms, and every bound within 1e-6 of 1 + |bound| (judge_barrier_point).  Each LP runs the dual and the
// primal simplex, the barrier alone and the barrier with primal and with
// dual crossover (through ZLVlpopt), with presolve on and off, the barrier
// on one thread and on four; each QP runs the barrier the same ways.  A
// run is judged by its verdict, by the optimal value and by the KKT
// conditions of the model as given, measured relative to the sizes involved
// (known_optimum::kkt_error).
//
// A run ends right, at the barrier's objective range on the side of the
// model's verdict (counted apart: "Unbounded barrier solution (dependent on
// objective limit)" on an unbounded model, its infeasible mirror on an
// infeasible one, which is how the barrier alone reports such models),
// undecided (another limit, a stall, a status that claims nothing; optimal
// with unscaled infeasibilities, counted apart), or wrong: a wrong verdict
// (also a feasible point claimed on an infeasible model, an optimum on a
// model without one, Q called indefinite), a wrong objective, a point that
// misses the KKT conditions, an error, or an objective that is not that of
// the point returned: in every run that returns a point (optimal, feasible,
// or optimal with unscaled infeasibilities) the objective ZLVgetobjval
// reports must be cᵀx + ½ xᵀQx of the x ZLVgetx returns, to kPointObjective
// of the size of its terms.  A simplex verdict is wrong too when the
// certificate handed out for it does not prove it on the model as given:
// ZLVdualfarkas's multipliers after the dual simplex's infeasibility,
// ZLVgetray's direction after an unboundedness (certificate_holds).  Any wrong run fails the test; so do undecided
// runs (status 11 among them) beyond the share each class is held
// to (undecided_ceiling), at the default count as in a long run (a rate, not
// a single run: every model here has an answer that other solvers reach,
// but an interior point may stall on one of thousands).  Wrong runs of the
// kinds whose mends are under way elsewhere (known_fault) count apart and
// are held to the share each class shows now (known_ceiling).
//
// Long runs: ZOLVA_KNOWN_OPT_LPS and ZOLVA_KNOWN_OPT_QPS set the models of
// each class (defaults kLpModels and kQpModels, a quarter of them with
// ZOLVA_SKIP_SLOW set), ZOLVA_KNOWN_OPT_SEED the seed and
// ZOLVA_KNOWN_OPT_FIRST the number of the first model (model k of a seed and
// class is the same in every run, so a failing one reruns alone with
// ZOLVA_KNOWN_OPT_FIRST=k and a count of 1).  ZOLVA_KNOWN_OPT_DUMP names a
// folder that receives the model of each run that is not right, as SAV and
// as free MPS with 17 digits (exact too, for other programs to read), named
// by kind, class, seed, model, method, presolve, threads and outcome;
// ZOLVA_KNOWN_OPT_LOG names a file that receives one tab-separated line per
// such run (name, verdict, return code, status, method, optimum, objective,
// the objective of the point returned, and the KKT measure: primal, slacks,
// stationarity, dual sign, complementarity, objective).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "known_optimum.h"
#include "test_support.h"
#include "zolva.h"

namespace {

namespace ko = known_optimum;

// Models of each class at the default count: well under a second in a
// Release build, a quarter of them under the sanitizers.
constexpr int kLpModels = 100;
constexpr int kQpModels = 50;
constexpr unsigned kSeed = 158u;
// The aim: at most one run in this many ends undecided.
constexpr int kUndecidedShare = 200;
// The optimal value, within this share of 1 + |optimum|.
constexpr double kObjectiveTolerance = 1e-6;
// Each KKT condition within this share of the sizes involved: ten times the
// feasibility and optimality tolerances, which the optimizers keep on their
// scaled problem.
constexpr double kKktTolerance = 1e-5;
// The objective reported with a point is its cᵀx + ½ xᵀQx within this
// share of 1 + the size of its terms: far above the rounding of the sum, far
// below a value computed for another point.
constexpr double kPointObjective = 1e-9;
// An optimal value may also miss the optimum by this share of the size of
// its point's terms (judge): a few times the spacing of doubles, the
// rounding the library's final check allows an optimum's objective (at most
// the optimality tolerance of 1 + its size).  A larger share let far points
// pass: at 1e-12, a QP optimum at x = 4.5e10 whose objective's terms summed
// to 6e19 could miss by 6e7.
constexpr double kPointRounding = 1e-15;
// No run of these small models takes long; one that does ends at this limit
// (undecided) rather than holding up the test.
constexpr double kTimeLimit = 30.0;

bool skip_slow() {
  const char *v = std::getenv("ZOLVA_SKIP_SLOW");
  return v && *v && std::string(v) != "0";
}

// The models of each class: the environment's count, else the default.
int model_count(const char *name, int fallback) {
  return env_int(name, skip_slow() ? fallback / 4 : fallback);
}

// The share of undecided runs a class of models is held to.  The aim is one
// in kUndecidedShare, which the small-integer and scaled LPs and the
// small-integer QPs meet.  The barrier alone does not meet it yet on LPs
// whose entries spread on their own over 1e-6..1e6 (a row whose pivot in the
// normal matrix cancels every iteration is left out of the solve and its
// residual never corrected: ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED,
// ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE) nor on
// scaled and wide QPs: those classes are held at their present rate, so that
// no change makes them worse unnoticed.
double mixed_room_ceiling(bool qp);

double undecided_ceiling(bool qp, ko::Coefficients c) {
  const double aim = 1.0 / kUndecidedShare;
  // Present rates, seeds 7, 11 and 158 (500 LPs and 200 QPs a class): wide
  // LPs 1.1-1.6% of all runs and wide_exact LPs 1.2-1.9% (nearly all of them
  // the barrier alone), huge_room LPs 7-8.2% (the barrier alone 20% of
  // its runs, the crossovers after it 4-5%); scaled QPs 1-1.3%, scaled_exact
  // QPs 0.5-1.5%, huge_room QPs 33-41%; seeds 9001, 158 and 7: wide QPs
  // 11-13%, wide_exact QPs 12-24% (the first twelve models 4-25%);
  // a quarter of the models, under the sanitizers, a little more.  The
  // simplex methods leave at most 0.35% of their runs undecided in every
  // class.
  constexpr double kWideLp = 0.03, kHugeRoomLp = 0.095;
  constexpr double kScaledQp = 0.05, kWideQp = 0.15, kWideExactQp = 0.26, kHugeRoomQp = 0.45;
  switch (c) {
    case ko::Coefficients::kInteger: return aim;
    case ko::Coefficients::kScaled:
    case ko::Coefficients::kScaledExact: return qp ? kScaledQp : aim;
    case ko::Coefficients::kWide: return qp ? kWideQp : kWideLp;
    case ko::Coefficients::kWideExact: return qp ? kWideExactQp : kWideLp;
    case ko::Coefficients::kHugeRoom: return qp ? kHugeRoomQp : kHugeRoomLp;
    case ko::Coefficients::kMixedRoom: return mixed_room_ceiling(qp);
  }
  return aim;
}

// One way of solving: ZLV_PARAM_LP_METHOD and ZLV_PARAM_BAR_CROSSOVER_METHOD
// for ZLVlpopt (a QP goes to ZLVbaropt).
struct Method {
  const char *name;
  int lp_method;
  int crossover;
  bool barrier;
};
const Method kLpMethods[] = {{"dual", 2, 0, false},
                             {"primal", 1, 0, false},
                             {"barrier", 4, -1, true},
                             {"barrier_primal_crossover", 4, 1, true},
                             {"barrier_dual_crossover", 4, 2, true}};
const Method kQpMethod = {"barrier", 4, -1, true};

// kUnscaled: ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES, undecided but
// counted apart from the other undecided endings.
// kLimit: the barrier's objective range reached on the side of the model's
// verdict, neither undecided nor wrong.
// kNotPoint: the objective reported is not that of the point returned.
// kCertificate: a simplex verdict, right, whose certificate (ZLVdualfarkas,
// ZLVgetray) does not prove it on the model as given.
enum class Outcome {
  kRight, kLimit, kUndecided, kUnscaled, kWrongVerdict, kWrongObjective, kKkt, kNotPoint,
  kCertificate, kError, kCount
};
const char *const kOutcomeNames[] = {"right",           "objective_range", "undecided",
                                     "status_11",       "wrong_verdict",   "wrong_objective",
                                     "kkt",             "objective_not_cx", "certificate",
                                     "error"};
bool undecided(Outcome o) { return o == Outcome::kUndecided || o == Outcome::kUnscaled; }

// What a run said of the model: a verdict, "infeasible or unbounded", a
// feasible point, an optimum on an unbounded face, optimal with unscaled
// infeasibilities, or nothing.
enum class Said {
  kOptimal, kInfeasible, kUnbounded, kNoOptimum, kFeasible, kOptimalFace, kUnscaled,
  kRangeUnbounded, kRangeInfeasible, kNothing
};

// The statuses 2 and 3 are in the terms of the simplex that ended the run:
// the dual simplex names the end of its dual problem.  The barrier's
// objective range (ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED,
// ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED) is a limit reached, not a verdict,
// though one that points at unbounded (infeasible); so are the iteration and time limits, whose "feasible" statuses still say
// that the point meets the rows and bounds, as ZLV_STAT_NONOPTIMAL_FEASIBLE
// and the other statuses of a feasible point do.
Said said_by_status(int stat, int method) {
  switch (stat) {
    case ZLV_STAT_OPTIMAL: return Said::kOptimal;
    case ZLV_STAT_INFEASIBLE: return method == 2 ? Said::kUnbounded : Said::kInfeasible;
    case ZLV_STAT_UNBOUNDED: return method == 2 ? Said::kInfeasible : Said::kUnbounded;
    case ZLV_STAT_UNBOUNDED_OR_INFEASIBLE: return Said::kNoOptimum;
    case ZLV_STAT_PRIMAL_INFEASIBLE:
    case ZLV_STAT_PRIMAL_DUAL_INFEASIBLE:
    case ZLV_STAT_INCONSISTENT_CONSTRAINTS: return Said::kInfeasible;
    case ZLV_STAT_DUAL_INFEASIBLE: return Said::kUnbounded;
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_NON_OPTIMAL_FEASIBLE:
    case ZLV_STAT_ABORTED_FEASIBLE:
    case ZLV_STAT_ABORTED_DUAL_INFEASIBLE:
    case ZLV_STAT_ABORTED_PRIMAL_AND_DUAL_FEASIBLE:
    case ZLV_STAT_NONOPTIMAL_FEASIBLE:
    case ZLV_STAT_NONOPTIMAL_DUAL_INFEASIBLE: return Said::kFeasible;
    case ZLV_STAT_OPTIMAL_FACE_UNBOUNDED: return Said::kOptimalFace;
    case ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES: return Said::kUnscaled;
    case ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED: return Said::kRangeUnbounded;
    case ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED: return Said::kRangeInfeasible;
    default: return Said::kNothing;
  }
}

// One run and how it was judged; point_objective is the objective of the
// point returned (cᵀx + ½ xᵀQx, in the loaded sense) and point_terms the
// size of its terms, where one was read.
struct Judged {
  Outcome outcome = Outcome::kRight;
  int rc = 0, stat = 0, method = 0;
  double objval = 0.0, point_objective = 0.0, point_terms = 0.0;
  ko::KktError kkt;
};

// Whether what the run said comes with a point of the model's rows and
// bounds, whose objective is the one reported.
bool said_with_point(Said said) {
  return said == Said::kOptimal || said == Said::kFeasible || said == Said::kUnscaled;
}

// Whether the objective ZLVgetobjval reports is that of the x ZLVgetx
// returns (kPointObjective); true where there is neither.
bool objective_is_the_points(ZLVenv env, ZLVlp lp, const ko::Model &p, Judged *j) {
  const int n = p.n();
  ko::Vec x(n);
  double objval = 0.0;
  if (ZLVgetobjval(env, lp, &objval) != 0 || ZLVgetx(env, lp, x.data(), 0, n - 1) != 0) return true;
  long double value = 0.0L;
  double terms = 0.0;
  for (int k = 0; k < n; ++k) {
    double qx = 0.0;
    for (int l = 0; p.qp() && l < n; ++l) qx += p.q[k][l] * x[l];
    value += (static_cast<long double>(p.c[k]) + 0.5L * qx) * x[k];
    terms += std::fabs(p.c[k] * x[k]) + 0.5 * std::fabs(qx * x[k]);
  }
  j->objval = objval;
  j->point_objective = p.objsen * static_cast<double>(value);
  j->point_terms = terms;
  return std::fabs(objval - j->point_objective) <= kPointObjective * (1.0 + terms);
}

// Takes the solution of a run into j: its objective and its KKT measure;
// false when there is none.
bool measure(ZLVenv env, ZLVlp lp, const ko::Model &p, Judged *j) {
  const int m = p.m(), n = p.n();
  ko::Solution s;
  s.x.resize(n);
  s.dj.resize(n);
  s.pi.resize(m);
  s.slack.resize(m);
  if (ZLVsolution(env, lp, nullptr, &s.objval, s.x.data(), s.pi.data(), s.slack.data(),
                  s.dj.data()) != 0) {
    return false;
  }
  j->objval = s.objval;
  j->kkt = ko::kkt_error(p, s);
  return true;
}

// What a run that returned rc said; false (with the outcome in *outcome)
// where the return code itself is wrong.
bool said_by_run(int rc, int stat, int method, Said *said, Outcome *outcome) {
  switch (rc) {
    case 0: *said = said_by_status(stat, method); return true;
    case ZLV_ERR_PRESOLVE_INFEASIBLE: *said = Said::kInfeasible; return true;
    case ZLV_ERR_PRESOLVE_UNBOUNDED: *said = Said::kUnbounded; return true;
    case ZLV_ERR_PRESOLVE_INF_OR_UNBD: *said = Said::kNoOptimum; return true;
    case ZLV_ERR_Q_NOT_PSD:
    case ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE:
      *outcome = Outcome::kWrongVerdict;  // Q is semidefinite, exactly
      return false;
    default: *outcome = Outcome::kError; return false;
  }
}

// The outcome of saying `said` of a model of verdict v (kRight for an
// optimum on an optimal model, which is judged further).
Outcome outcome_of_said(Said said, ko::Verdict v) {
  const bool optimal = v == ko::Verdict::kOptimal;
  switch (said) {
    case Said::kInfeasible:
      return v == ko::Verdict::kInfeasible ? Outcome::kRight : Outcome::kWrongVerdict;
    case Said::kUnbounded:
      return v == ko::Verdict::kUnbounded ? Outcome::kRight : Outcome::kWrongVerdict;
    case Said::kNoOptimum: return optimal ? Outcome::kWrongVerdict : Outcome::kRight;
    case Said::kFeasible:  // a feasible point, not optimal
      return v == ko::Verdict::kInfeasible ? Outcome::kWrongVerdict : Outcome::kUndecided;
    case Said::kOptimalFace:  // an optimum on an unbounded face
      return optimal ? Outcome::kUndecided : Outcome::kWrongVerdict;
    case Said::kRangeUnbounded:
      return v == ko::Verdict::kUnbounded ? Outcome::kLimit : Outcome::kUndecided;
    case Said::kRangeInfeasible:
      return v == ko::Verdict::kInfeasible ? Outcome::kLimit : Outcome::kUndecided;
    case Said::kNothing: return Outcome::kUndecided;
    case Said::kUnscaled: return Outcome::kUnscaled;
    case Said::kOptimal: return optimal ? Outcome::kRight : Outcome::kWrongVerdict;
  }
  return Outcome::kError;
}

// A certificate's measure: what it proves must exceed kCertificateMargin of
// the size of its terms, and a sum that must be 0 (a row along a ray, an
// entry of yᵀA on a column unbounded on its side) may miss it by
// kCertificateRounding of its own terms plus a share of the certificate's
// largest entry times the size of the matrix entries summed (a row's
// logical variable counted with its entry 1): the error of the solve that
// formed it, ten times what the library's own check allows, which for a ray
// reads an entry below 1e-13 of the largest as that error, and for
// multipliers keeps every one and allows 1e-15 of the largest.
constexpr double kCertificateMargin = 1e-10;
constexpr double kCertificateRounding = 1e-12;
constexpr double kFarkasSolve = 1e-14;
constexpr double kRaySolve = 1e-12;

// Whether the multipliers y prove model p infeasible: with every row i
// within its sides, yᵀAx is at least the sum of y(i) times the side its
// sign meets, and within the bounds at most the sum of z(j) = yᵀa_j times
// the bound its sign meets.
bool farkas_proves(const ko::Model &p, const ko::Vec &y) {
  const int m = p.m(), n = p.n();
  double ymax = 0.0;
  for (double v : y) ymax = std::max(ymax, std::fabs(v));
  long double least = 0.0L, reach = 0.0L, size = 0.0L;
  for (int i = 0; i < m; ++i) {
    if (y[i] == 0.0) continue;
    double lo = 0.0, hi = 0.0;
    ko::row_sides(p, i, &lo, &hi);
    const double side = y[i] > 0.0 ? lo : hi;
    if (y[i] > 0.0 ? side <= -ko::kInf : side >= ko::kInf) return false;  // no side there
    least += static_cast<long double>(y[i]) * side;
    size += std::fabs(static_cast<long double>(y[i]) * side);
  }
  for (int j = 0; j < n; ++j) {
    long double z = 0.0L, terms = 0.0L;
    double norm = 0.0;
    for (int i = 0; i < m; ++i) {
      z += static_cast<long double>(y[i]) * p.a[i][j];
      terms += std::fabs(static_cast<long double>(y[i]) * p.a[i][j]);
      norm += std::fabs(p.a[i][j]);
    }
    const double bound = z > 0.0L ? p.ub[j] : p.lb[j];
    if (std::fabs(bound) >= ko::kInf) {
      if (std::fabs(z) > kCertificateRounding * terms + kFarkasSolve * ymax * norm) return false;
      continue;
    }
    reach += z * bound;
    size += terms * std::fabs(bound);
  }
  return size > 0.0L && least - reach > kCertificateMargin * size;
}

// Whether direction d is a ray of model p: every row keeps its sides along
// it (a ranged or equality row, both), every finite bound holds, and the
// objective falls (rises when maximizing).
// The direction's largest entry counts the rows' activities too, the
// entries of their logical variables in the solve that formed it.
bool ray_proves(const ko::Model &p, const ko::Vec &d) {
  const int m = p.m(), n = p.n();
  long double cost = 0.0L, size = 0.0L;
  double dmax = 0.0;
  for (int j = 0; j < n; ++j) {
    if ((d[j] < 0.0 && p.lb[j] > -ko::kInf) || (d[j] > 0.0 && p.ub[j] < ko::kInf)) return false;
    cost += static_cast<long double>(p.c[j]) * d[j];
    size += std::fabs(static_cast<long double>(p.c[j]) * d[j]);
    dmax = std::max(dmax, std::fabs(d[j]));
  }
  ko::Vec ad(m), terms(m), norm(m);
  for (int i = 0; i < m; ++i) {
    long double sum = 0.0L;
    for (int j = 0; j < n; ++j) {
      sum += static_cast<long double>(p.a[i][j]) * d[j];
      terms[i] += std::fabs(p.a[i][j] * d[j]);
      norm[i] += std::fabs(p.a[i][j]);
    }
    norm[i] += 1.0;  // the row's logical variable
    ad[i] = static_cast<double>(sum);
    dmax = std::max(dmax, std::fabs(ad[i]));
  }
  for (int i = 0; i < m; ++i) {
    const double room = kCertificateRounding * terms[i] + kRaySolve * dmax * norm[i];
    double lo = 0.0, hi = 0.0;
    ko::row_sides(p, i, &lo, &hi);
    if ((lo > -ko::kInf && ad[i] < -room) || (hi < ko::kInf && ad[i] > room)) return false;
  }
  return size > 0.0L && cost < -kCertificateMargin * size;  // p.c is in minimization form
}

// Whether the certificate of a simplex verdict (the dual simplex's
// infeasibility: ZLVdualfarkas; an unboundedness: ZLVgetray) proves it on
// the model as given; true for any other end.
bool certificate_holds(ZLVenv env, ZLVlp lp, const ko::Model &p, const Judged &j) {
  if (j.rc != 0 || (j.method != 1 && j.method != 2)) return true;
  const bool farkas = j.method == 2 && j.stat == ZLV_STAT_UNBOUNDED;
  const bool ray = (j.method == 1 && j.stat == ZLV_STAT_UNBOUNDED) ||
                   (j.method == 2 && j.stat == ZLV_STAT_INFEASIBLE);
  if (farkas) {
    ko::Vec y(p.m());
    double proof = 0.0;
    return ZLVdualfarkas(env, lp, y.data(), &proof) == 0 && proof > 0.0 && farkas_proves(p, y);
  }
  if (ray) {
    ko::Vec d(p.n());
    return ZLVgetray(env, lp, d.data()) == 0 && ray_proves(p, d);
  }
  return true;
}

// Judges a finished run of model p on lp: what it said, the objective it
// reports against the point it returns, and an optimum by its value and the
// KKT conditions.  The value may miss the optimum by the rounding of the
// point's terms too (kPointRounding): an optimal vertex of a face that
// reaches bounds near 1e9 may have coordinates far beyond them, whose
// objective doubles carry only to the rounding of its terms.
Judged judge(ZLVenv env, ZLVlp lp, const ko::Model &p, int rc) {
  Judged j;
  j.rc = rc;
  j.stat = ZLVgetstat(env, lp);
  j.method = ZLVgetmethod(env, lp);
  Said said = Said::kNothing;
  if (!said_by_run(rc, j.stat, j.method, &said, &j.outcome)) return j;
  j.outcome = outcome_of_said(said, p.verdict);
  const bool optimal = p.verdict == ko::Verdict::kOptimal;
  // The point of an undecided end on an optimal model is measured too, for
  // the log (optimal with unscaled infeasibilities, a stall).
  if (optimal && (said == Said::kOptimal || undecided(j.outcome)) &&
      !measure(env, lp, p, &j) && said == Said::kOptimal) {
    j.outcome = Outcome::kError;
  }
  const bool wrong = j.outcome != Outcome::kRight && !undecided(j.outcome);
  if (!wrong && said_with_point(said) && !objective_is_the_points(env, lp, p, &j))
    j.outcome = Outcome::kNotPoint;
  if (j.outcome == Outcome::kRight && !certificate_holds(env, lp, p, j))
    j.outcome = Outcome::kCertificate;
  if (said != Said::kOptimal || j.outcome != Outcome::kRight) return j;
  const double allowed =
      kObjectiveTolerance * (1.0 + std::fabs(p.optimum)) + kPointRounding * j.point_terms;
  if (std::fabs(j.objval - p.optimum) > allowed) {
    j.outcome = Outcome::kWrongObjective;
  } else if (j.kkt.worst() > kKktTolerance) {
    j.outcome = Outcome::kKkt;
  }
  return j;
}

// The kinds of wrong run whose mends are under way elsewhere.
enum class Known { kNone, kBarrierAnswer };
const char *const kKnownNames[] = {"", "barrier's answer"};

// Whether wrong run j of model p by `method` is of a known kind: the
// barrier (alone or before a crossover) calls a point optimal that misses
// the optimum or the KKT conditions measured relative to each row's own
// size, calls an infeasible model optimal or an optimal one infeasible.
// An objective that is not that of the point returned, and presolve's
// verdict on an optimal model, are no known kind: every run counts them as
// wrong.
Known known_fault(const Method &method, const ko::Model &p, const Judged &j) {
  if (!method.barrier) return Known::kNone;
  if (j.outcome == Outcome::kWrongObjective || j.outcome == Outcome::kKkt)
    return Known::kBarrierAnswer;
  const bool said_optimal = j.rc == 0 && j.stat == ZLV_STAT_OPTIMAL;
  const bool said_infeasible = j.rc == 0 && j.stat == ZLV_STAT_PRIMAL_INFEASIBLE;
  if (method.crossover < 0 && j.outcome == Outcome::kWrongVerdict &&
      ((said_optimal && p.verdict == ko::Verdict::kInfeasible) ||
       (said_infeasible && p.verdict == ko::Verdict::kOptimal))) {
    return Known::kBarrierAnswer;
  }
  return Known::kNone;
}

// The share of runs a class may end in known faults (known_fault): their
// present rates, seeds 7, 11 and 158 (500 LPs and 200 QPs a class): none.
double known_ceiling(bool, ko::Coefficients) { return 0.0; }

// The counts of one method and setting, by outcome.
struct Tally {
  int count[static_cast<int>(Outcome::kCount)] = {};
  int runs() const {
    int r = 0;
    for (int c : count) r += c;
    return r;
  }
};

// The name of a run's model in the dump folder and the log.
std::string run_name(const ko::Model &p, unsigned seed, int model, const Method &method,
                     int presolve, int threads, Outcome outcome) {
  std::ostringstream s;
  s << (p.qp() ? "qp" : "lp") << "_" << ko::coefficients_name(p.coefficients) << "_s" << seed
    << "_m" << model << "_" << method.name << "_pre" << presolve << "_t" << threads << "_"
    << kOutcomeNames[static_cast<int>(outcome)];
  return s.str();
}

// Writes the model of a run that is not right where ZOLVA_KNOWN_OPT_DUMP
// says, and its line where ZOLVA_KNOWN_OPT_LOG says.
void record(ZLVenv env, const ko::Model &p, const std::string &name, const Judged &j) {
  const char *dir = std::getenv("ZOLVA_KNOWN_OPT_DUMP");
  if (dir && *dir) {
    ZLVlp lp = ko::load(env, p);
    if (lp) {
      const std::string file = std::string(dir) + "/" + name;
      EXPECT_EQ(ZLVwriteprob(env, lp, (file + ".sav").c_str(), "SAV"), 0) << file;
      EXPECT_TRUE(ko::write_exact_mps(p, file + ".mps")) << file;
      ZLVfreeprob(env, &lp);
    }
  }
  const char *log = std::getenv("ZOLVA_KNOWN_OPT_LOG");
  if (log && *log) {
    std::ofstream out(log, std::ios::app);
    char line[512];
    std::snprintf(line, sizeof line,
                  "%s\t%s\t%d\t%d\t%d\t%.12g\t%.12g\t%.12g\t%.3g\t%.3g\t%.3g\t%.3g\t%.3g\t%.3g\n",
                  name.c_str(), ko::verdict_name(p.verdict), j.rc, j.stat, j.method, p.optimum,
                  j.objval, j.point_objective, j.kkt.primal, j.kkt.slack, j.kkt.stationarity,
                  j.kkt.sign, j.kkt.complementarity, j.kkt.objective);
    out << line;
  }
}

// ---- The barrier alone, held as a simplex optimum is --------------------

// The mixed_room class (QPs only) holds its undecided runs at their present
// rate, seeds 158, 7, 11 and 99 (50 QPs each; 300 more of seed 158: 43%): 34-48%
// of all runs, the barrier stalling where the huge_room class it scales
// stalls, and more often without presolve; the first twelve models of seed
// 158, which the sanitizer build runs, 67%.  (Its LPs, not run, find the
// simplex methods' optima off by 4e-5 to 9e-5 of the KKT measure on a few
// models.)
double mixed_room_ceiling(bool qp) {
  constexpr double kQp = 0.5, kQpFew = 0.75;
  if (!qp) return 0.0;
  return skip_slow() ? kQpFew : kQp;
}

// An optimum of the barrier without crossover meets every row within the
// feasibility tolerance of 1 + its terms sum_j |a_ij x_j|, and every bound
// within it of 1 + |bound|, as a simplex optimum does (the KKT measure
// holds rows to ten times that, beside their size at the point): a run
// whose point misses is wrong, kKkt.
constexpr double kBarrierRowTolerance = 1e-6;

void judge_barrier_point(ZLVenv env, ZLVlp lp, const ko::Model &p, Judged *j) {
  if (j->outcome != Outcome::kRight || j->rc != 0 || j->stat != ZLV_STAT_OPTIMAL) return;
  const int n = p.n(), m = p.m();
  ko::Vec x(n);
  if (ZLVgetx(env, lp, x.data(), 0, n - 1) != 0) return;
  for (int i = 0; i < m; ++i) {
    long double activity = 0.0L;
    double terms = 0.0, lo = 0.0, hi = 0.0;
    for (int k = 0; k < n; ++k) {
      activity += static_cast<long double>(p.a[i][k]) * x[k];
      terms += std::fabs(p.a[i][k] * x[k]);
    }
    ko::row_sides(p, i, &lo, &hi);
    const double act = static_cast<double>(activity);
    const double miss = std::max({lo - act, act - hi, 0.0});
    if (miss > kBarrierRowTolerance * (1.0 + terms)) j->outcome = Outcome::kKkt;
  }
  for (int k = 0; k < n; ++k) {
    const double below = p.lb[k] - x[k], above = x[k] - p.ub[k];
    if (below > kBarrierRowTolerance * (1.0 + std::fabs(p.lb[k])) ||
        above > kBarrierRowTolerance * (1.0 + std::fabs(p.ub[k]))) {
      j->outcome = Outcome::kKkt;
    }
  }
}

// Solves model p on env by one method and setting and judges the run.
void solve(ZLVenv env, const ko::Model &p, const Method &method, int presolve, int threads,
           Judged *j) {
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, presolve), 0);
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_LP_METHOD, method.lp_method), 0);
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_CROSSOVER_METHOD, method.crossover), 0);
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_THREADS, test_threads(threads)), 0);
  ZLVlp lp = ko::load(env, p);
  ASSERT_NE(lp, nullptr);
  const int rc = p.qp() ? ZLVbaropt(env, lp) : ZLVlpopt(env, lp);
  *j = judge(env, lp, p, rc);
  if (method.barrier && method.crossover < 0) judge_barrier_point(env, lp, p, j);
  ZLVfreeprob(env, &lp);
}

// The share of undecided runs of the LPs with near-fixed columns, every
// method: the barrier's present rate on wide_exact, seed 158 (3.3%), and on
// huge_room, where the barrier alone stalls as on the class's own models
// (seed 158: 36% of its runs, the crossovers after it 11%; 14.6% of all,
// 18.8% of the quarter of the models under the sanitizers).
constexpr double kNearFixedUndecided = 0.05, kNearFixedHugeRoomUndecided = 0.2;

struct KnownOptimum : ::testing::TestWithParam<ko::Coefficients> {
  EnvFixture fx;
  std::map<std::string, Tally> tallies;  // by method and setting
  int undecided_runs = 0, wrong = 0, runs = 0;
  std::map<Known, int> known;  // the wrong runs of known kinds, by kind
  bool near_fixed = false;     // LPs with near-fixed columns (draw_near_fixed_model)

  void SetUp() override {
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
  }

  // Runs model number `model` by one method and setting and judges the run.
  void run(const ko::Model &p, unsigned seed, int model, const Method &method, int presolve,
           int threads) {
    ZLVenv env = fx.env;
    Judged j;
    ASSERT_NO_FATAL_FAILURE(solve(env, p, method, presolve, threads, &j));
    ++runs;
    char key[96];
    std::snprintf(key, sizeof key, "%-26s presolve %d, %d thread%s", method.name, presolve,
                  threads, threads > 1 ? "s" : "");
    ++tallies[key].count[static_cast<int>(j.outcome)];
    if (j.outcome == Outcome::kRight || j.outcome == Outcome::kLimit) return;
    const std::string name = run_name(p, seed, model, method, presolve, threads, j.outcome);
    record(env, p, name, j);
    if (undecided(j.outcome)) {
      ++undecided_runs;
      return;
    }
    const Known kind = known_fault(method, p, j);
    if (kind != Known::kNone) {
      ++known[kind];
      return;
    }
    ++wrong;
    ADD_FAILURE() << name << ": " << ko::verdict_name(p.verdict) << " model, return code "
                  << j.rc << ", status " << j.stat << " (method " << j.method << "), objective "
                  << j.objval << " against " << p.optimum << " (its point's "
                  << j.point_objective << "); " << j.kkt;
  }

  // Runs `count` models of the class (LPs or QPs) by every method and
  // setting, prints the tallies and holds the undecided runs to their share.
  void sweep(bool qp, int count) {
    const unsigned seed = static_cast<unsigned>(env_int("ZOLVA_KNOWN_OPT_SEED", kSeed));
    const int first = env_int("ZOLVA_KNOWN_OPT_FIRST", 0);
    int verdicts[3] = {0, 0, 0};
    for (int model = first; model < first + count; ++model) {
      const ko::Model p = near_fixed ? ko::draw_near_fixed_model(seed, GetParam(), model)
                                     : ko::draw_model(seed, GetParam(), qp, model);
      ++verdicts[static_cast<int>(p.verdict)];
      if (qp) {
        for (int presolve : {1, 0})
          for (int threads : {1, 4}) run(p, seed, model, kQpMethod, presolve, threads);
        continue;
      }
      for (const Method &method : kLpMethods)
        for (int presolve : {1, 0})
          for (int threads : {1, 4})
            if (method.barrier || threads == 1) run(p, seed, model, method, presolve, threads);
    }
    int known_runs = 0;
    for (const auto &[kind, n] : known) known_runs += n;
    std::printf("%s %s, seed %u, models %d..%d (%d optimal, %d infeasible, %d unbounded): %d runs, "
                "%d wrong, %d undecided, %d known faults\n",
                qp ? "QPs" : "LPs", ko::coefficients_name(GetParam()), seed, first,
                first + count - 1, verdicts[0], verdicts[1], verdicts[2], runs, wrong,
                undecided_runs, known_runs);
    for (const auto &[kind, n] : known)
      std::printf("  known fault, %s: %d runs\n", kKnownNames[static_cast<int>(kind)], n);
    std::printf("  %-46s %6s", "method and setting", "runs");
    for (int o = 1; o < static_cast<int>(Outcome::kCount); ++o) std::printf(" %15s", kOutcomeNames[o]);
    std::printf("\n");
    for (const auto &[key, tally] : tallies) {
      std::printf("  %-46s %6d", key.c_str(), tally.runs());
      for (int o = 1; o < static_cast<int>(Outcome::kCount); ++o) std::printf(" %15d", tally.count[o]);
      std::printf("\n");
    }
    // The draw covers every verdict, or the test proves less than it says.
    // (A quarter of the models, under the sanitizers, may draw no model of
    // a rare verdict.)
    if (count >= 20 && !skip_slow()) {
      EXPECT_GT(verdicts[0], count / 2);
      EXPECT_GT(verdicts[1], 0);
      EXPECT_GT(verdicts[2], 0);
    }
    EXPECT_LE(known_runs, static_cast<int>(std::floor(runs * known_ceiling(qp, GetParam()))))
        << "runs with known faults";
    const double ceiling = !near_fixed ? undecided_ceiling(qp, GetParam())
                           : GetParam() == ko::Coefficients::kHugeRoom ? kNearFixedHugeRoomUndecided
                                                                       : kNearFixedUndecided;
    if (undecided_runs > runs / kUndecidedShare) {
      std::printf("  undecided: %d of %d runs, above the aim of one in %d (held to %.3g)\n",
                  undecided_runs, runs, kUndecidedShare, ceiling);
    }
    EXPECT_LE(undecided_runs, static_cast<int>(std::floor(runs * ceiling))) << "undecided runs";
  }
};

TEST_P(KnownOptimum, LpsGetTheirKnownAnswerByEveryMethod) {
  if (GetParam() == ko::Coefficients::kMixedRoom) GTEST_SKIP() << "mixed_room is a class of QPs";
  sweep(false, model_count("ZOLVA_KNOWN_OPT_LPS", kLpModels));
}

TEST_P(KnownOptimum, QpsGetTheirKnownAnswerByTheBarrier) {
  sweep(true, model_count("ZOLVA_KNOWN_OPT_QPS", kQpModels));
}

// ---- The simplex's endings that must be decided ------------------------------
//
// Where the answer is known the simplex methods decide it: each run here
// ends right (its ray proving an unbounded verdict on the model as given),
// and an undecided end fails as a wrong one does.

// Solves p by a simplex method with presolve on and off and fails every
// run that does not end right.
void expect_decided(ZLVenv env, const ko::Model &p, const std::string &what,
                    const Method &method) {
  for (int presolve : {1, 0}) {
    Judged j;
    ASSERT_NO_FATAL_FAILURE(solve(env, p, method, presolve, 1, &j));
    if (j.outcome == Outcome::kRight) continue;
    const std::string name = what + "_" + method.name + "_pre" + std::to_string(presolve) + "_" +
                             kOutcomeNames[static_cast<int>(j.outcome)];
    record(env, p, name, j);
    ADD_FAILURE() << name << ": " << ko::verdict_name(p.verdict) << " model, return code " << j.rc
                  << ", status " << j.stat << " (method " << j.method << "), objective "
                  << j.objval << " against " << p.optimum;
  }
}

// Models with a column that only a lone tiny entry stops (ko::draw_lone_tiny),
// by the dual and the primal simplex; and the unbounded models of the class
// by the primal simplex, which must prove them by its ray.
TEST_P(KnownOptimum, SimplexDecidesLoneTinyEntriesAndUnboundedLps) {
  // Its LPs reach rows past the library's infinity at the optimum (a basic
  // column of 2^31 under an entry of -2^38: -5.9e20 on a row without a
  // lower side), which no run can be judged feasible on.
  if (GetParam() == ko::Coefficients::kMixedRoom) GTEST_SKIP() << "mixed_room is a class of QPs";
  const unsigned seed = static_cast<unsigned>(env_int("ZOLVA_KNOWN_OPT_SEED", kSeed));
  const int first = env_int("ZOLVA_KNOWN_OPT_FIRST", 0);
  const int count = model_count("ZOLVA_KNOWN_OPT_LPS", kLpModels);
  const std::string klass = ko::coefficients_name(GetParam());
  for (int model = first; model < first + count; ++model) {
    const std::string id = klass + "_s" + std::to_string(seed) + "_m" + std::to_string(model);
    const ko::Model tiny = ko::draw_lone_tiny(seed, GetParam(), false, model);
    for (const Method &method : {kLpMethods[0], kLpMethods[1]})
      expect_decided(fx.env, tiny, "lp_lone_tiny_" + id, method);
    const ko::Model p = ko::draw_model(seed, GetParam(), false, model);
    if (p.verdict == ko::Verdict::kUnbounded) expect_decided(fx.env, p, "lp_" + id, kLpMethods[1]);
  }
}

// A problem read from a file of the tests' data folder; null when it is not
// read.
ZLVlp read_data_file(ZLVenv env, const char *file) {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, "p");
  const std::string path = std::string(ZOLVA_TEST_DATA) + "/" + file;
  if (lp != nullptr && ZLVreadcopyprob(env, lp, path.c_str(), nullptr) != 0) ZLVfreeprob(env, &lp);
  return lp;
}

// The model of a problem as loaded, for judging a run on it: its answer
// (verdict and optimum) as given.
ko::Model model_of(ZLVenv env, ZLVlp lp, ko::Verdict verdict, double optimum) {
  const int m = ZLVgetnumrows(env, lp), n = ZLVgetnumcols(env, lp);
  ko::Model p;
  p.verdict = verdict;
  p.optimum = optimum;
  p.objsen = ZLVgetobjsen(env, lp);
  p.c.resize(n);
  p.lb.resize(n);
  p.ub.resize(n);
  p.rhs.resize(m);
  p.rng.assign(m, 0.0);
  std::string sense(m, 'E');
  EXPECT_EQ(ZLVgetobj(env, lp, p.c.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetlb(env, lp, p.lb.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetub(env, lp, p.ub.data(), 0, n - 1), 0);
  EXPECT_EQ(ZLVgetrhs(env, lp, p.rhs.data(), 0, m - 1), 0);
  EXPECT_EQ(ZLVgetsense(env, lp, sense.data(), 0, m - 1), 0);
  if (sense.find('R') != std::string::npos) {
    EXPECT_EQ(ZLVgetrngval(env, lp, p.rng.data(), 0, m - 1), 0);
  }
  p.sense = sense;
  for (double &v : p.c) v *= p.objsen;  // the model keeps its costs in minimization form
  p.a.assign(m, ko::Vec(n, 0.0));
  int nz = 0, surplus = 0;
  std::vector<int> beg(n + 1);
  ZLVgetcols(env, lp, &nz, beg.data(), nullptr, nullptr, 0, &surplus, 0, n - 1);
  std::vector<int> ind(-surplus + 1);
  ko::Vec val(-surplus + 1);
  EXPECT_EQ(ZLVgetcols(env, lp, &nz, beg.data(), ind.data(), val.data(), -surplus, &surplus, 0,
                       n - 1), 0);
  beg[n] = nz;
  for (int j = 0; j < n; ++j)
    for (int k = beg[j]; k < beg[j + 1]; ++k) p.a[ind[k]][j] = val[k];
  p.col_unit.assign(n, 1.0);
  p.row_unit.assign(m, 1.0);
  return p;
}

// Models of the random check on which the primal simplex, presolve off,
// went wrong or did not decide, each with its known answer (those with a
// known optimum also by ZLVhybnetopt 'p'):
//  - false_infeasible_wide_145 (entries k 2^e, e from -19 to 19): the
//    unscaled re-solve priced phase 1 again from a basis 1e-5 off its rows
//    and called the model infeasible, on multipliers whose yᵀA reached a
//    free column by a third of its terms, which the check took for the
//    error of multipliers up to 7e8 in rows that column is not in; later
//    it ended at the optimum optimal with unscaled infeasibilities, its
//    basic values measured before their refinement (5.4e-6 past a bound);
//  - unbounded_near_parallel_30: two columns equal but for one row's
//    entry; a bounded column's entry of 3e-14 in the ray (all rounding)
//    was left out, the basic slack of its row kept the same 3e-14, and
//    the ray was refused: the run ended not optimal but feasible;
//  - unbounded_big_52: the ray the iteration took (a basic slack meeting
//    its bound only past the library's infinity) failed the check at the
//    end of the run, which read it without that allowance: status
//    ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED;
//  - cycle_wide_300128 (616 rows, entries 1e-11 to 1e11, unscaled): every
//    pivot failed the condition check and the best was forced through, on
//    phase-1 costs that a refactorization or a step had left behind the
//    basic values: two slacks went in and out of one row by turns without
//    end.  It ends now well within the iteration limit, and optimal: its
//    rows are met to rounding.  (Exact rational arithmetic finds the model
//    infeasible, by a margin far below what doubles hold; every basis left
//    an equality row of 6e10 short by 3.6e-6, under the spacing of doubles
//    there of 7.6e-6, and that miss alone made every end optimal with
//    unscaled infeasibilities.)
//  - repair_loop_256 (scaled): a lone-entry pivot of 7.3e-14 made a basis
//    whose equality row held only an entry of 7.4e-11 beside 980; each
//    refactorization refused it, the repair dropped the column and the
//    loop took the same pivot again, until the run ended in the error of a
//    singular basis.
TEST(KnownOptimumRuns, PrimalEndingsOnWideAndUnboundedLps) {
  const struct Case {
    const char *file;
    ko::Verdict verdict;
    bool known_optimum;  // the optimum below is known (else only that one exists)
    double optimum;
    int scaling;
  } cases[] = {
      {"lp_primal_false_infeasible_wide_145.sav", ko::Verdict::kOptimal, true, 1730159462.6958959,
       0},
      {"lp_primal_unbounded_near_parallel_30.sav", ko::Verdict::kUnbounded, false, 0.0, 0},
      {"lp_primal_unbounded_big_52.sav", ko::Verdict::kUnbounded, false, 0.0, 0},
      {"lp_primal_cycle_wide_300128.sav", ko::Verdict::kOptimal, false, 0.0, -1},
      {"lp_primal_repair_loop_256.sav", ko::Verdict::kOptimal, true, -6.5634491544768648e-12, 0},
  };
  constexpr int kIterationLimit = 20000;
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_ITERATION_LIMIT, kIterationLimit), 0);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
  for (const Case &c : cases)
    for (const bool hybrid : {false, true}) {
      if (hybrid && !c.known_optimum) continue;
      SCOPED_TRACE(std::string(c.file) + (hybrid ? ", ZLVhybnetopt 'p'" : ", ZLVprimopt"));
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_SCALING, c.scaling), 0);
      ZLVlp lp = read_data_file(fx.env, c.file);
      ASSERT_NE(lp, nullptr);
      const ko::Model p = model_of(fx.env, lp, c.verdict, c.optimum);
      const int rc = hybrid ? ZLVhybnetopt(fx.env, lp, 'p') : ZLVprimopt(fx.env, lp);
      const Judged j = judge(fx.env, lp, p, rc);
      if (c.verdict == ko::Verdict::kOptimal && !c.known_optimum) {
        // No optimum to hold it to: it ends without a limit, optimal, at a
        // point that meets the rows and bounds.
        EXPECT_LT(ZLVgetitcnt(fx.env, lp), kIterationLimit);
        EXPECT_EQ(j.stat, ZLV_STAT_OPTIMAL);
        EXPECT_LE(j.kkt.primal, kKktTolerance) << j.kkt;
      } else {
        EXPECT_EQ(j.outcome, Outcome::kRight)
            << kOutcomeNames[static_cast<int>(j.outcome)] << ", status " << j.stat;
      }
      ZLVfreeprob(fx.env, &lp);
    }
}

// Models of the random check whose scaled simplex runs, presolve off, ended
// optimal with unscaled infeasibilities and were solved again unscaled from
// that end, each solved by both methods:
//  - lone_tiny_huge_room_61: the dual's scaled end sat at the optimum,
//    one basic slack 0.016 past its bound in a row of terms 8.8e12; the
//    unscaled re-solve raised its tolerances to the residuals (0.01 and
//    1e-3) and ended 2e8 below the optimum, a slack's reduced cost of
//    2.3e-5 on a room of 1e13 left;
//  - lone_tiny_wide_exact_14 (the primal) and near_fixed_wide_exact_23
//    (both methods): the unscaled re-solve ended optimal with a row of
//    terms 1.3e-3 missed by 6e-7, within the absolute tolerance but 4.5e-4
//    of the row;
//  - infeasible_wide_66: the primal's phase-1 multipliers failed their
//    check scaled and unscaled, the rows they rested on were set aside and
//    the run ended optimal 4.5 past a bound; the dual from that basis
//    proves the model infeasible at once;
//  - near_fixed_huge_room_20: the primal, unscaled on rows of terms near
//    1e13, stalled in phase 1 and ended 9.5e3 past a row, from a scaled end
//    5e-6 past one (at the optimum); the dual from there ends optimal.
//  - scaled_block_beyond_factor_839: a column of reduced cost 4.6e-7 (within
//    the tolerance, but moving 8.1e13 to gain 3.7e-4 of the optimum) is
//    blocked only by an entry of 6.8e-4 beside 2.4e11 in its row, 2.5e-15
//    scaled, below the factor's pivot tolerance: every scaled basis with
//    the column there is refused, and both methods ended optimal at its
//    bound (the primal, having pivoted there first, not optimal after the
//    repairs dropped it); the scaled pass now ends unsettled at that step,
//    and the unscaled re-solve takes it.
TEST(KnownOptimumRuns, UnsettledEndsGoOnTightenedThenByTheOtherMethod) {
  const struct Case {
    const char *file;
    ko::Verdict verdict;
    double optimum;
  } cases[] = {
      {"lp_lone_tiny_huge_room_61.sav", ko::Verdict::kOptimal, 31846519.500833511},
      {"lp_lone_tiny_wide_exact_14.sav", ko::Verdict::kOptimal, 146825353.64776993},
      {"lp_near_fixed_wide_exact_23.sav", ko::Verdict::kOptimal, -57720711.752333641},
      {"lp_infeasible_wide_66.sav", ko::Verdict::kInfeasible, 0.0},
      {"lp_near_fixed_huge_room_20.sav", ko::Verdict::kOptimal, 79872800.230190277},
      {"lp_scaled_block_beyond_factor_839.sav", ko::Verdict::kOptimal, -100764349707.38037},
  };
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
  for (const Case &c : cases)
    for (const bool dual : {true, false}) {
      SCOPED_TRACE(std::string(c.file) + (dual ? ", ZLVdualopt" : ", ZLVprimopt"));
      ZLVlp lp = read_data_file(fx.env, c.file);
      ASSERT_NE(lp, nullptr);
      const ko::Model p = model_of(fx.env, lp, c.verdict, c.optimum);
      const int rc = dual ? ZLVdualopt(fx.env, lp) : ZLVprimopt(fx.env, lp);
      const Judged j = judge(fx.env, lp, p, rc);
      EXPECT_EQ(j.outcome, Outcome::kRight)
          << kOutcomeNames[static_cast<int>(j.outcome)] << ", status " << j.stat;
      ZLVfreeprob(fx.env, &lp);
    }
}
// Models of the random check with near-fixed columns whose simplex runs
// turn a held column to its other bound for the gain its reduced cost
// promises over its range, each solved by both methods:
//  - near_fixed_turn_huge_room_77 (presolve off): a range of 5.1e-11 under
//    a reduced cost of -4.1e4 was turned, and the move pushed two equality
//    rows' basic slacks 2.1e-7 off zero, which the run from there took as
//    within its tolerance: the LP ended at -2.1e-6 where the optimum is 0;
//  - near_fixed_turn_wide_exact_30 and near_fixed_turn_huge_room_24
//    (presolve on): turns whose moves put basic values 1.4e-4 and 3e-4
//    past their bounds (others by rounding), which the run from there
//    pivots away; without the turn the LPs end 11.2 and 149 above their
//    optima;
//  - near_fixed_held_huge_room_38 (presolve off): a range of 5.8e-11 under
//    a reduced cost of -6.4e15 whose turn basic values at their bounds
//    block at once, held at its worse end, left the LP 4.7e4 above its
//    optimum; it goes in boxed.
TEST(KnownOptimumRuns, HeldColumnsTurnForGainsAFeasiblePointHas) {
  const struct Case {
    const char *file;
    double optimum;
    int presolve;
  } cases[] = {
      {"lp_near_fixed_turn_huge_room_77.sav", 0.0, 0},
      {"lp_near_fixed_turn_wide_exact_30.sav", -1487829.5105495453, 1},
      {"lp_near_fixed_turn_huge_room_24.sav", 8130890.0757951736, 1},
      {"lp_near_fixed_held_huge_room_38.sav", -27956097.725839615, 0},
  };
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
  for (const Case &c : cases)
    for (const bool dual : {true, false}) {
      SCOPED_TRACE(std::string(c.file) + (dual ? ", ZLVdualopt" : ", ZLVprimopt"));
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, c.presolve), 0);
      ZLVlp lp = read_data_file(fx.env, c.file);
      ASSERT_NE(lp, nullptr);
      const ko::Model p = model_of(fx.env, lp, ko::Verdict::kOptimal, c.optimum);
      const int rc = dual ? ZLVdualopt(fx.env, lp) : ZLVprimopt(fx.env, lp);
      const Judged j = judge(fx.env, lp, p, rc);
      EXPECT_EQ(j.outcome, Outcome::kRight) << kOutcomeNames[static_cast<int>(j.outcome)]
                                            << ", status " << j.stat << ", objective " << j.objval;
      ZLVfreeprob(fx.env, &lp);
    }
}

// LPs of the exact classes with near-fixed columns, bounds 1.8e-12 to
// 1e-10 apart around the chosen optimum (near_fix_columns), which the
// simplex holds at one end.  A wrong run fails as in every class, the
// undecided runs are held to kNearFixedUndecided, and a simplex run that
// ends undecided (optimal with unscaled infeasibilities among them) fails.
// Seed 158 once left model 44 of scaled_exact so by the dual and the primal
// without presolve (a range of 1.1e-11 under an entry of -1280, held at one
// end, moved a basic column of entry -0.0059 in the same equality row 2.4e-6
// past its bound) and model 13 of huge_room by the primal without presolve.
// Model 13, solved by the dual after presolve, was called infeasible: the
// primal finish the dual handed over to held the columns the dual had
// freed, and never put their values back.
constexpr int kNearFixedSimplexUndecided = 0;
TEST_P(KnownOptimum, NearFixedLpsGetTheirKnownAnswerByEveryMethod) {
  if (!ko::exact_data(GetParam())) GTEST_SKIP() << "near-fixed columns need exact data";
  if (GetParam() == ko::Coefficients::kMixedRoom) GTEST_SKIP() << "mixed_room is a class of QPs";
  near_fixed = true;
  sweep(false, model_count("ZOLVA_KNOWN_OPT_LPS", kLpModels) / 2);
  int simplex_undecided = 0;
  for (const auto &[key, tally] : tallies) {
    if (key.rfind("dual ", 0) != 0 && key.rfind("primal ", 0) != 0) continue;
    simplex_undecided += tally.count[static_cast<int>(Outcome::kUndecided)] +
                         tally.count[static_cast<int>(Outcome::kUnscaled)];
  }
  EXPECT_LE(simplex_undecided, kNearFixedSimplexUndecided) << "simplex runs left undecided";
}

// Runs of seed kSeed that once ended optimal off the optimum or the KKT
// conditions, each by the method and setting that did, end right or
// undecided now: a crossover vertex and a barrier point that missed an
// equality row within the final check's share of its terms, the miss times
// the row's dual moving the objective by 1.2e-6 and 3.2e-6 of it; and
// barrier points that missed a row of small terms by 3.5e-5 to 5.9e-4 of
// its own size, within 1e-6 of 1 + its terms; and, of seed 7, a barrier
// optimum of near-fixed columns whose rows were judged in the model's units,
// which the clean-up of points not judged feasible then moved off a ranged
// row (its range column to its far end: slack 9.6e-4 of the row's size off).
TEST(KnownOptimumRuns, OnceOffTheOptimum) {
  const struct Case {
    ko::Coefficients coefficients;
    bool qp;
    int model;
    const Method &method;
    int presolve;
    unsigned seed = kSeed;
    bool near_fixed = false;
  } cases[] = {
      {ko::Coefficients::kHugeRoom, false, 177, kLpMethods[3], 0},
      {ko::Coefficients::kHugeRoom, false, 474, kLpMethods[2], 1},
      {ko::Coefficients::kWideExact, false, 262, kLpMethods[2], 1},
      {ko::Coefficients::kWideExact, false, 262, kLpMethods[2], 0},
      {ko::Coefficients::kWideExact, false, 270, kLpMethods[2], 0},
      {ko::Coefficients::kWide, true, 105, kQpMethod, 0},
      {ko::Coefficients::kWide, true, 141, kQpMethod, 0},
      {ko::Coefficients::kHugeRoom, true, 118, kQpMethod, 0},
      {ko::Coefficients::kWideExact, false, 1, kLpMethods[2], 0, 7u, true},
  };
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_DISPLAY, 0), 0);
  for (const Case &c : cases) {
    const ko::Model p = c.near_fixed ? ko::draw_near_fixed_model(c.seed, c.coefficients, c.model)
                                     : ko::draw_model(c.seed, c.coefficients, c.qp, c.model);
    SCOPED_TRACE(std::string(ko::coefficients_name(c.coefficients)) + " model " +
                 std::to_string(c.model) + ", " + c.method.name + ", presolve " +
                 std::to_string(c.presolve));
    Judged j;
    ASSERT_NO_FATAL_FAILURE(solve(fx.env, p, c.method, c.presolve, 1, &j));
    EXPECT_TRUE(j.outcome == Outcome::kRight || undecided(j.outcome))
        << kOutcomeNames[static_cast<int>(j.outcome)] << ", objective " << j.objval
        << " against " << p.optimum << "; " << j.kkt;
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, KnownOptimum,
                         ::testing::Values(ko::Coefficients::kInteger, ko::Coefficients::kScaled,
                                           ko::Coefficients::kWide, ko::Coefficients::kScaledExact,
                                           ko::Coefficients::kWideExact,
                                           ko::Coefficients::kHugeRoom,
                                           ko::Coefficients::kMixedRoom),
                         [](const ::testing::TestParamInfo<ko::Coefficients> &info) {
                           return std::string(ko::coefficients_name(info.param));
                         });

}  // namespace
