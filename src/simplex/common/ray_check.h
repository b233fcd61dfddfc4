// The checks behind the simplex's verdicts of unboundedness and
// infeasibility: a claim stands only when the ray it rests on holds on the
// problem's own rows, bounds and costs, not only within the ratio test's
// tolerances on the scaled data.
//
// A primal ray d proves a feasible problem unbounded: A d keeps every row's
// sense (0 on equality and ranged rows), d keeps every finite bound, and
// cᵀd falls (in the sense of the objective).  A dual (Farkas) ray y proves
// the rows cannot be met within the bounds: with z = yᵀA, the largest value
// of zᵀx + (slack terms) over the bounds stays below yᵀb.
#pragma once

struct Problem;
struct WorkVector;

// Whether direction dir (ncols_next values: every column of the run,
// slacks and added columns included) is a primal ray of the problem.  The
// entries of basic columns come from a solve with the basis: they are
// refined in place first.  An entry that moves a column past a finite bound
// is left out of the direction (the rest must then hold by itself): dir
// returns the direction checked.
bool splx_ray_holds(const Problem *lp, double *dir);
// Whether the primal ray of the current basis along the entering column
// (moving up for sign +1, down for -1; alpha its column in basis
// coordinates) keeps every row and bound and lowers the objective.
bool splx_primal_ray_holds(const Problem *lp, int entering, double sign, const WorkVector *alpha);
// The largest move, in the caller's units, of a column along that ray
// (entering column moved by step, basic ones by step times their entries).
double splx_ray_reach(const Problem *lp, int entering, const WorkVector *alpha, double step);
// Whether the entry of the basic column at basis position `position` in
// that ray (refined as above) is more than the solve's error in one of its
// rows (the test by which the check reads it), so that it blocks the ray.
bool splx_ray_entry_blocks(const Problem *lp, int entering, double sign, const WorkVector *alpha,
                           int position);
// The basis position of the first basic column that blocks that ray (its
// refined entry more than the solve's error in one of its rows, as above,
// on a side of finite bound), with the step at which it reaches its bound
// in *step; -1 when none blocks.  When one blocks, alpha returns the
// refined entries of the basic columns, those the solve dropped as below
// its threshold included: a free column's ray was blocked through an
// entry of 1.4e-15 that the solve had dropped (a chain of rows of entries
// 1.1e-3 beside 9.4e5, then 2.5e-6 and 2.5), and the blocked column was
// set aside.  One refinement and one pass over the matrix.
int splx_ray_first_block(const Problem *lp, int entering, double sign, WorkVector *alpha,
                         double *step);
// Whether the row multipliers y (nrows values, either sign: y and -y are
// both tried) prove that no point within the bounds meets the rows.  target
// (one value per basis position, or null) is what yᵀB should be: y is
// refined in place against it first.  y returns the multipliers checked
// (of the sign that proves, else of the one nearer to a proof, 0 on a
// slack's infinite side) and *gap (gap may be null) yᵀb minus the largest
// yᵀAx over the bounds for them, positive for a proof (an infinite bound
// reached counts as the library's infinity).
bool splx_farkas_holds(const Problem *lp, double *y, const double *target,
                       double *gap = nullptr);
