// Shared pieces of the sensitivity ranges of a solved LP: the entry checks of
// the ranging functions, the scale factors between stored and caller units,
// the limits of the basic variables, the primal ratio test over a solved
// column, and the sparse solves with the final basis.
//
// Every range is computed on the stored (scaled) problem and turned into the
// caller's units at the end.  While scaled the problem stores
// b' = b / R, x' = x S and c' = c / S (see simplex/common/scaling.h), so a
// stored right-hand side of row i is reported times R(i) and a stored column
// value or bound of column j divided by S(j).
//
// Unbounded ends are reported as -1e20 and +1e20; a computed end on its side
// of 1e17 or more in magnitude, in the caller's units, counts as unbounded,
// as a bound or side of that size would.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "simplex/common/basis_residue.h"
#include "env/workvec.h"
#include "problem/problem.h"

struct Environment;
struct Solution;

// Reported ends of an unbounded range and the magnitude (in the caller's
// units) from which a computed end counts as unbounded: the threshold from
// which the library takes a bound or side for infinite (a lower bound
// ranged to -3.1e17 made the LP unbounded when set there).  Judged on the
// end in every ranging call.
constexpr double kRangeInfinity = 1e20;
constexpr double kRangeUnbounded = 1e17;
// A step or end without limit while a range is computed in stored units: a
// finite stand-in would turn finite by the scale factors (1e20 times a row
// factor of 2^-10 read as an end of 9.8e16) and cut real steps beyond it
// (a stored step of 3.8e20 is 4.4e10 for the caller).
constexpr double kStepNone = std::numeric_limits<double>::infinity();
// A range end or a distance within this share of the terms that formed it
// (the value and the step added to it, a limit and a basic value) is the
// rounding of zero, reported as exactly zero: 3 - 0.3 / 0.1 leaves 4.4e-16
// beside terms of 3 and 3.  A few spacings of doubles (2.2e-16): an end of
// -1.07e-4 = -167772160.0001068 + 167772160 is exact and stays.
constexpr double kRangeZeroShare = 1e-15;
// Which solution statuses a ranging function accepts besides optimal (1) and
// optimal with unscaled infeasibilities (11), when the solution did not come
// from the dual simplex: infeasible (2) and unbounded (3) for the primal
// ranges, unbounded only for the objective ranges.
enum class RangingGate { kPrimal, kObjective };

// Entry checks in their order: environment (ZLV_ERR_NO_ENVIRONMENT), result arrays
// (ZLV_ERR_NULL_POINTER when arrays_given is false), problem (ZLV_ERR_NO_PROBLEM), the pending
// changes merged, a simplex solution with a status (ZLV_ERR_NO_SOLUTION) and the status gate
// (ZLV_ERR_SENSITIVITY_ANALYSIS_NOT_AVAILABLE_CURRENT).  Follows a relaxed or fixed problem to its
// derived problem through *lp_p.  Returns the status without printing it.
int ranging_enter(Environment *env, Problem **lp_p, bool arrays_given, RangingGate gate);
// After the entry checks: ZLV_ERR_INDEX_RANGE unless 0 <= begin <= end < count, then
// ZLV_ERR_NO_LU_FACTORIZATION_EXISTS when the final basis has no factor to solve with.  Nothing
// printed.
int ranging_check_request(const Problem *lp, int begin, int end, int count);

// Row of the range column, slack or artificial internal column j (j >= n),
// and the coefficient of j in that row.
int ranging_logical_row(const ProblemData *d, int j);
double ranging_logical_coef(const ProblemData *d, int j);
// Factor that turns a stored right-hand side of row i into the caller's
// (R(i) while scaled, else 1).
double ranging_row_factor(const Problem *lp, int i);
// Column scale S(j) while scaled, else 1: a stored value of column j is
// reported divided by it.
double ranging_col_factor(const Problem *lp, int j);
// An end in the caller's units, the infinity of its side from kRangeInfinity
// on (a step of 1.7e19 from a bound of 15 once came out as 1.7e20).
inline double ranging_cap(double e) {
  return e >= kRangeInfinity ? kRangeInfinity : e <= -kRangeInfinity ? -kRangeInfinity : e;
}
// A lower or upper end e in the caller's units as reported: the infinity of
// its side from kRangeUnbounded on (NaN stays NaN).
inline double ranging_lower_end(double e) {
  return e <= -kRangeUnbounded ? -kRangeInfinity : ranging_cap(e);
}
inline double ranging_upper_end(double e) {
  return e >= kRangeUnbounded ? kRangeInfinity : ranging_cap(e);
}
// A stored end e reported as e * f, or as the infinity of its side when e * f
// is beyond the unbounded threshold.
double ranging_report_lower(double e, double f);
double ranging_report_upper(double e, double f);

// The limits of the basic variable at each basis position k (stored units):
// lo[k] <= x_B[k] <= up[k], with the bound kinds of ProblemData (0 none,
// 1 finite, 2 zero).  For a primal feasible status these are the stored
// bounds of the basic variable; otherwise they keep the pattern of
// infeasibility of x_B: a variable above its upper bound must stay above
// it, one below its lower bound below it, one within its bounds within them.
struct BasicLimits {
  double *lo = nullptr;
  double *up = nullptr;
  int32_t *lo_kind = nullptr;
  int32_t *up_kind = nullptr;
  BasicLimits() = default;
  BasicLimits(const BasicLimits &) = delete;
  BasicLimits &operator=(const BasicLimits &) = delete;
  ~BasicLimits();
};

// Allocates and fills the limits of lp's final basis; 0 or ZLV_ERR_NO_MEMORY.
int basic_limits_build(const Problem *lp, BasicLimits *lim);

// The step interval [lo, up] of a ratio test, unbounded as +-kStepNone.
struct StepRange {
  double lo;
  double up;
};

// The two forms of the primal ratio test: the basic values after a step t
// are x_B + t w (a right-hand side moves by t) or x_B - t w (a nonbasic
// column moves by t).
enum class RatioForm { kRhs, kBound };

// The end value + step of a range, exactly zero when it is rounding residue
// of the two.
inline double ranging_end(double value, double step) {
  const double e = value + step;
  if (std::isinf(step)) return e;
  return ranging_is_residue_of(e, std::fabs(value) + std::fabs(step), kRangeZeroShare) ? 0.0 : e;
}

// The distance from a basic value x to its limit; zero when it is the
// rounding of zero beside the two.
inline double ranging_limit_distance(double limit, double x) {
  const double gap = limit - x;
  return ranging_is_residue_of(gap, std::fabs(limit) + std::fabs(x), kRangeZeroShare) ? 0.0 : gap;
}

// One pass of the ratio test over the nonzero list of w: the steps, and the
// position that ends each side (-1 for none).  With `checked`, an entry whose
// step would narrow the interval counts only when residue(k) says it is no
// rounding residue of the solve.  The distance to a limit is rounded to zero
// (ranging_limit_distance) for a step that would narrow the interval.
struct RatioPass {
  StepRange r{-kStepNone, kStepNone};
  int lo_by = -1, up_by = -1;
  double lo_size = 0.0, up_size = 0.0;  // |w| at lo_by and up_by
};
template <class Residue>
RatioPass ranging_ratio_pass(const WorkVector &w, const double *x_b, const BasicLimits &lim,
                             RatioForm form, bool checked, Residue residue) {
  RatioPass p;
  // In the bound form the basic values move against w: the same table with
  // the sign of every entry turned.
  const double turn = form == RatioForm::kRhs ? 1.0 : -1.0;
  // The step to `limit` ends the lower side (down) or the upper side.  Of
  // entries with the same step (a degenerate basis has many at 0) the
  // largest ends it: rounding residue is small, and a real entry that ends a
  // side needs no judgment.
  auto narrow = [&](int k, double a, double limit, bool down) {
    const double t = ranging_limit_distance(limit, x_b[k]) / a;
    const double size = std::fabs(a);
    const bool better = down ? t > p.r.lo || (t == p.r.lo && size > p.lo_size)
                             : t < p.r.up || (t == p.r.up && size > p.up_size);
    if (!better || (checked && residue(k))) return;
    if (down) {
      p.r.lo = t;
      p.lo_by = k;
      p.lo_size = size;
    } else {
      p.r.up = t;
      p.up_by = k;
      p.up_size = size;
    }
  };
  for (int q = 0; q < w.count; ++q) {
    const int k = w.index[q];
    const double a = turn * w.values[k];
    if (a == 0.0) continue;
    // x_B[k] + t a reaches its lower limit at a step of a's opposite sign,
    // its upper limit at one of a's sign.
    if (lim.lo_kind[k] != kBoundInfinite) {
      const double t = (lim.lo[k] - x_b[k]) / a;
      if (a > 0.0 ? t >= p.r.lo : t <= p.r.up) narrow(k, a, lim.lo[k], a > 0.0);
    }
    if (lim.up_kind[k] != kBoundInfinite) {
      const double t = (lim.up[k] - x_b[k]) / a;
      if (a > 0.0 ? t <= p.r.up : t >= p.r.lo) narrow(k, a, lim.up[k], a < 0.0);
    }
  }
  return p;
}

// The interval of steps t over which the basic values stay within their
// limits, visiting the nonzero list of the solved column w; entries that
// residue(k) judges rounding residue of the solve take no part.  Only the
// entries that end the interval are asked, and the pass runs again asking
// every entry that would narrow it when one of those is residue.  The last
// pass, with the entries that end it.
template <class Residue>
RatioPass ranging_ratio_judged(const WorkVector &w, const double *x_b, const BasicLimits &lim,
                               RatioForm form, Residue residue) {
  const RatioPass p = ranging_ratio_pass(w, x_b, lim, form, false, residue);
  const bool lo_real = p.lo_by < 0 || !residue(p.lo_by);
  bool up_real = lo_real;
  if (p.up_by != p.lo_by) up_real = p.up_by < 0 || !residue(p.up_by);
  if (lo_real && up_real) return p;
  return ranging_ratio_pass(w, x_b, lim, form, true, residue);
}

// The same for the vector w = B^-1 v the judge was begun with, its steps.
// When an entry that ends a side misses in the rows it was solved from
// (residue_judge_entry_misses), w is refined and judged again first.
StepRange ranging_ratio_test(WorkVector *w, const double *x_b, const BasicLimits &lim,
                             RatioForm form, ResidueJudge *rj);

// The nonbasic columns whose reduced cost has the wrong sign for their bound
// (ranging_wrong_sign.cpp), each with |d| (cost, stored minimization units) and
// its blockers: the basis positions that end its improving move first.
// Column c's are pos[beg[c] .. beg[c + 1]), q for a position pushed toward
// its lower limit and ~q for one pushed toward its upper limit, with the
// size of that push per unit of the column's move (push).
struct WrongSigned {
  int count = 0;
  int32_t *beg = nullptr;  // [count + 1]
  double *cost = nullptr;  // [count]
  int32_t *pos = nullptr;  // [length]
  double *push = nullptr;  // [length]
  int length = 0, capacity = 0;
  // The structural columns (own) whose other bound stops them no later
  // than any blocker, with their |d| (own_cost).
  int32_t *own = nullptr;
  double *own_cost = nullptr;
  int owns = 0;
  double gain = 0.0;  // the unpredicted gain a range may allow
  WrongSigned() = default;
  WrongSigned(const WrongSigned &) = delete;
  WrongSigned &operator=(const WrongSigned &) = delete;
  ~WrongSigned();
};

// The record the primal ranging functions share: the problem and its final
// basis, the basic values solved afresh (x_b), the limits of the basic
// variables, a solve vector of dimension m and the feasibility tolerance.
struct PrimalRangeWork {
  Problem *lp = nullptr;
  const ProblemData *d = nullptr;
  const Solution *sol = nullptr;
  double *x_b = nullptr;
  BasicLimits lim;
  ResidueJudge judge;
  WrongSigned wrong;
  WorkVector w{};
  double tol = 0.0;
  PrimalRangeWork() = default;
  PrimalRangeWork(const PrimalRangeWork &) = delete;
  PrimalRangeWork &operator=(const PrimalRangeWork &) = delete;
  ~PrimalRangeWork();
};

// Fills the record for lp; 0 or ZLV_ERR_NO_MEMORY.  The basic values are
// B^-1 (b - N x_N) of the problem's data, each judged: the simplex's own
// carry its updates' rounding, and an entry that the rows hold without
// (an artificial at -2.6e-23 below its bound 0 beside a right-hand side of
// 3.7e-8) is 0, or a degenerate variable looks 1.5e8 steps from its bound.
// The nonzero values are then refined once from the residual b - A x of the
// data, summed compensated.
int primal_range_work_init(Environment *env, Problem *lp, PrimalRangeWork *rw);

// Fills rw->wrong once the basic values are known: each nonbasic column
// whose reduced cost (of the caller's solution) has the wrong sign, however
// little, with its blockers; a column that nothing blocks is left out.
// Nothing for a solution that is not optimal.
// 0, ZLV_ERR_NO_MEMORY or a negated printed status.
int wrong_signed_build(Environment *env, PrimalRangeWork *rw);
// Ends the steps t of the vector rw.w (judged, in the given form) on each
// side along which it moves every blocker of some wrong-signed column away
// from its limit, where that column's move would gain more than
// rw.wrong.gain beyond what the basis predicts.
void wrong_signed_cap(PrimalRangeWork &rw, RatioForm form, StepRange *t);
// How far the lower (up: upper) bound of each structural column j may move
// down (up) before a wrong-signed column gains more than rw.wrong.gain: a
// basic j that alone blocks such a column, and such a column that its own
// other bound stops.  Lowers lo[j] and up[j] (stored units, kStepNone where
// the caller found no limit) to that room.
void wrong_signed_bound_rooms(const PrimalRangeWork &rw, double *lo, double *up);

// w = B^-1 v with the final basis's factor (w cleared first), and the judge
// begun on it.  v stays the caller's until the judge ends.
// c_j - a_j^T y of internal column j in the stored minimization form,
// summed compensated.
double ranging_reduced_cost_of(Problem *lp, const double *y, int j);
// The row duals y = B^-T c_B of the basis `head` (stored minimization
// form), refined once from their residual c_B - B^T y summed compensated:
// the simplex's own carry the rounding of their updates, and a reduced cost
// of 1e-10 beside terms of 1 keeps few digits from them.  False when no
// memory.
bool ranging_fresh_row_duals(Problem *lp, const int *head, double *y);

void ranging_solve_judged(Problem *lp, const ColumnView &v, WorkVector *w, ResidueJudge *rj);
// The same for v = sign e_i and for v = column j of the internal column space.
void ranging_solve_unit_judged(Problem *lp, int i, double sign, WorkVector *w, ResidueJudge *rj);
void ranging_solve_column_judged(Problem *lp, int j, WorkVector *w, ResidueJudge *rj);
