// One Gomory mixed-integer cut: the tableau row of a basic integer column
// from one backward solve, and the cut that row gives, with the numerical
// tests that refuse a cut.
//
// With t(k) = x(k) - lb(k) for a column at its lower bound, ub(k) - x(k) at
// its upper bound, the tableau row of basic column j reads
//   x(j) + sum_k a(k) t(k) = x*(j),   f0 = x*(j) - floor(x*(j)),
// and every point with x(j) integral satisfies
//   sum_k g(k) t(k) >= 1  with  g = fa / f0 or (1 - fa) / (1 - f0) for an
//   integer column (fa the fractional part of a), a / f0 or -a / (1 - f0)
//   for a continuous one.
// Range and slack columns are then eliminated through their rows, and the
// cut is handed out as  sum h(k) x(k) <= rhs  over structural columns with
// max |h| = 1.
#pragma once

#include <vector>

#include "cuts/gomory_lp.h"

struct Environment;
struct Problem;

// What became of one candidate.
enum GomoryOutcome {
  GOMORY_CUT,            // a violated cut in the work record
  GOMORY_NEAR_INTEGRAL,  // x*(j) within 0.001 of an integer
  GOMORY_ABANDONED,      // the row needs a free nonbasic or another basic column
  GOMORY_INFEASIBLE,     // x(j) can be neither <= floor nor >= ceil: the node is infeasible
  GOMORY_EMPTY,          // no structural coefficient is left
  GOMORY_SMALL,          // refused: largest coefficient below 1e-5
  GOMORY_RANGE,          // refused: coefficient range beyond 1 / tolerance
  GOMORY_NOT_VIOLATED,   // refused: violation below 1e-5
  GOMORY_OUTCOMES
};

// Scratch of one call, sized for the working LP once.
struct GomoryWork {
  std::vector<double> y;      // one per row
  std::vector<double> alpha;  // tableau row, one per column
  std::vector<double> amag;   // per column, the sum of |terms| its tableau entry came of
  std::vector<double> g;      // cut coefficients, one per column
  std::vector<double> mag;    // per column, the sum of |terms| its coefficient came of
  std::vector<int> marked;    // structural columns replaced by ub * z - x
  std::vector<int> ind;       // the cut handed out
  std::vector<double> val;
  double rhs = 0.0;
  // What the terms left out of  sum g t >= 1  for their smallness are
  // worth at the far ends of their columns: the 1 relaxes by as much.
  double dropped = 0.0;
  // On a problem with wide rows, the tableau row skipped a tiny multiplier
  // of a row that holds a nonbasic column without one of its bounds: that
  // column may go far enough to make the skipped term weigh, and the row
  // gives no cut.
  bool hidden = false;
  // What the basic columns whose tableau entries were zeroed as small,
  // though more than the noise of their terms, may move the row by over
  // their boxes: sum |a(k)| max(x*(k) - lb(k), ub(k) - x*(k)).  The split
  // of the basic column holds only up to it.
  double drift = 0.0;
};

void gomory_work_init(const GomoryLp &g, GomoryWork *w);

// The tableau row of basis position p into w->alpha.  0 or the negated
// status of the backward solve.
int gomory_tableau_row(Environment *env, Problem *nodelp, const GomoryLp &g, int p, GomoryWork *w);

// The cut of the tableau row in w->alpha for basic column j.  vub (may be
// null) names per column the binary z with z = 0 forcing the column to 0.
// base_rows: rows from this one on are cuts of earlier passes.
GomoryOutcome gomory_cut_from_row(const GomoryLp &g, int j, const int *vub, int base_rows,
                                  GomoryWork *w);
