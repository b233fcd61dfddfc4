// The penalties' dual test over the columns the run holds fixed: a column
// whose bounds lie closer than kFixedBoundGap is taken out of the run and
// held at one of them (splx_remove_fixed), so the pivot row leaves it out,
// yet its bounds may still differ.  The definitions live beside the other
// dual ratio tests (dual_ratio.cpp), whose tolerances they share.
#pragma once

struct Problem;
struct PackedVector;

// Positions in the fixed-column store (fixed_ind ...) of the nonbasic held
// columns whose bounds differ, into listed (room for fixed_listed); their
// count.
int dual_ratio_held_list(const Problem *lp, int *listed);

// The least break point that a step of a penalty's dual test passes among
// the held columns of listed (count of them, from dual_ratio_held_list):
// a held column with a range, whose reduced cost the step turns (or drives
// further) wrong, could move over its range and give back that much of the
// branch's loss, which the step's gain ignores.  Counted as
// dual_ratio_unboxed_passed counts a boxed column, by what the step adds
// to the gain the column hides over its range; a column wrong already
// before the step breaks at 0.  rho the inverse row the test read; dense a
// zeroed scratch over the rows, left zeroed.  kSplxInfinity when the step
// passes none.
double dual_ratio_held_passed(const Problem *lp, const PackedVector *rho, char direction,
                              double step, const int *listed, int count, double *dense);
