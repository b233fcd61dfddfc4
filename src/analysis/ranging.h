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
// Unbounded ends are reported as -1e20 and +1e20; a computed change beyond
// 1e19 in magnitude counts as unbounded.
#pragma once
#include <cstdint>

#include "env/workvec.h"
#include "problem/problem.h"

struct Environment;
struct Solution;

// Reported ends of an unbounded range and the magnitude from which a
// computed change counts as unbounded.
constexpr double kRangeInfinity = 1e20;
constexpr double kRangeUnbounded = 1e19;
// Range ends and steps this close to zero are reported as exactly zero.
constexpr double kRangeZero = 1e-10;
// Entries of a solved column or row of B^-1 (stored units) at or below this
// magnitude are rounding residue of the solve, not coefficients: a ratio
// with one would be a division by (nearly) zero, not a limit, so they take
// no part in any ratio test of the ranges.  (A free column with a basic
// copy of itself gave B^-1 a = e_k exactly, yet the solve left 2.3e-13 at
// another position, and the upper bound's range ended at 2.4e17 where it is
// unbounded.)
constexpr double kRangeResidue = 1e-10;
inline bool ranging_is_residue(double a) { return !(a < -kRangeResidue || a > kRangeResidue); }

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
// A stored end e reported as e * f, or as the infinity of its side when e is
// beyond the unbounded threshold.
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

// The step interval [lo, up] of a ratio test, unbounded as +-1e20.
struct StepRange {
  double lo;
  double up;
};

// The two forms of the primal ratio test: the basic values after a step t
// are x_B + t w (a right-hand side moves by t) or x_B - t w (a nonbasic
// column moves by t).
enum class RatioForm { kRhs, kBound };

// The interval of steps t over which the basic values stay within their
// limits, visiting the nonzero list of the solved column w.  Entries of w
// that are rounding residue of the solve (ranging_is_residue) take no part.
StepRange ranging_ratio_test(const WorkVector &w, const double *x_b, const BasicLimits &lim,
                             RatioForm form);

// The record the primal ranging functions share: the problem and its final
// basis, the limits of the basic variables, a solve vector of dimension m and
// the feasibility tolerance.
struct PrimalRangeWork {
  Problem *lp = nullptr;
  const ProblemData *d = nullptr;
  const Solution *sol = nullptr;
  BasicLimits lim;
  WorkVector w{};
  double tol = 0.0;
  PrimalRangeWork() = default;
  PrimalRangeWork(const PrimalRangeWork &) = delete;
  PrimalRangeWork &operator=(const PrimalRangeWork &) = delete;
  ~PrimalRangeWork();
};

// Fills the record for lp; 0 or ZLV_ERR_NO_MEMORY.
int primal_range_work_init(Environment *env, Problem *lp, PrimalRangeWork *rw);

// w = B^-1 (sign e_i) and w = B^-1 a_j (column j of the internal column
// space) with the final basis's factor; w is cleared first.
void ranging_solve_unit(Problem *lp, int i, double sign, WorkVector *w);
void ranging_solve_column(Problem *lp, int j, WorkVector *w);
