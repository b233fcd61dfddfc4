// The check every solution passes before it may become the incumbent: the
// point measured against the caller's problem as given, in its own units
// (rows, lazy rows, bounds, integrality, semi-continuous columns and SOS
// sets), whatever scaling or presolve the search worked under.
//
// Allowances, with t the feasibility tolerance and e the integrality
// tolerance of the run:
//   row or lazy row i   a miss of lo_i - a_i x or a_i x - hi_i up to
//                       t (1 + sum_j |a_ij x_j|), the size of its terms at
//                       the point as it stands (a column near 0 adds next
//                       to nothing: an integer column at -5e-7 under a
//                       coefficient of 1e4 buys the row no allowance of
//                       1e-2).  The LP's final check allows ten times t
//                       (problem/final_check.h); a solution is finished by
//                       an LP that meets t itself
//                       (search/core/incumbent_finish.h), so none needs
//                       more, and a point ten times off may be worth more
//                       objective than the optimum;
//   bound of column j   a miss up to t max(1, |bound|);
//   integer column j    |x_j - round(x_j)| up to e;
//   semi column j       |x_j| up to e, or its bounds met as above;
//   SOS set             members with |x_j| above e as its type admits.
// A miss is reported as its size over its allowance, so a measure above 1
// is a miss.
#pragma once

struct Environment;
struct Problem;

enum class PointMissKind { kNone, kRow, kLazyRow, kBound, kIntegrality, kSemi, kSos };

// The largest miss of a point, or kNone.
struct PointMiss {
  PointMissKind kind = PointMissKind::kNone;
  int index = -1;        // row, lazy row, column or set
  double measure = 0.0;  // the miss over its allowance
  // The point meets the searched problem, a presolved one, and misses only
  // its original (other than on a lazy row): the way back moved it.
  bool mapped = false;
};

// Measures x (one value per structural column of p) against p.  0, or
// ZLV_ERR_NO_MEMORY.
int point_check_problem(Environment *env, const Problem *p, const double *x, PointMiss *miss);
// The same with rows allowed rowtol (1 + sum_j |a_ij x_j|) instead of the
// feasibility tolerance: an LP optimum's point is measured by the LP's own
// final check (final_check_tolerance).
int point_check_rows_within(Environment *env, const Problem *p, const double *x, double rowtol,
                            PointMiss *miss);
// Whether x meets p within share of each row's own terms alone (a row of
// tiny terms gets no allowance beside them), bounds within share
// max(1, |bound|) and integrality within share: a point beyond the
// tolerances' doubt.  (An integer held at 1 in a row of entries near 1e-6
// that wants it at 1.00013 misses the row by 1.9e-10, within the usual
// allowance of 1e-6.)
bool point_meets_strictly(const Problem *p, const double *x, double share);

// Measures x (one value per structural column of the searched problem lp)
// against the caller's problem: lp itself, or, when lp is the reduced
// problem of a presolve, the original with x mapped back onto its columns
// and its integer columns rounded as point_round_integers puts them, the
// point the original will report (a miss there is marked mapped when x
// meets lp).  0, ZLV_ERR_NO_MEMORY, or the failure of the mapping.
int point_check_searched(Environment *env, Problem *lp, const double *x, PointMiss *miss);

// Measures x (as point_check_searched takes it) against the lazy rows
// alone: lp's own, and, when lp is the reduced problem of a presolve, the
// original's at x mapped back onto its columns.  A point that misses no
// lazy row here is refused for none when it is offered.  0,
// ZLV_ERR_NO_MEMORY, or the failure of the mapping.
int point_check_searched_lazy(Environment *env, Problem *lp, const double *x, PointMiss *miss);

// Whether a row of the caller's problem that presolve rewrote onto no
// column at all, so that its activity is value at every point, misses its
// right-hand side rhs at every point by the measure above: its terms sum to
// value, so their size is at least |value| and the row is allowed feastol
// (1 + |value|) at the least.  A lazy row of terms 477 whose columns
// presolve fixed 1.3e-9 inside a range of 1.4e-9 kept 1.36e-6 of that
// fixing as a right-hand side with no entries; an allowance of feastol
// alone refused every point.
bool point_empty_row_missed(char sense, double value, double rhs, double feastol);

// Whether a miss refuses the point.
inline bool point_missed(const PointMiss &miss) { return miss.kind != PointMissKind::kNone; }

// Puts every integer column of p (types 'B', 'I' and 'N') of x that lies
// within tol of an integer at that integer: a solution is reported at
// integral values.  True when any moved.
bool point_round_integers(const Problem *p, double tol, double *x);

// The objective of x on p in the caller's sense and units: c'x plus the
// objective's constant, summed in long double.
double point_objective(const Problem *p, const double *x);
