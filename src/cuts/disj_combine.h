// The combination of the two optimal side bases of a disjunctive candidate
// into one inequality valid for both sides.
//
// Each optimal side basis gives, through its reduced costs d and the
// statuses of its nonbasic columns, the inequality
//   sum over nonbasic k of d(k) (x(k) - bound(k)) >= 0
// valid on that side.  The down side's coefficients are adjusted on the
// columns whose status differs between the two bases (the lists DL and UL,
// column j last in both) until both sides describe the same inequality with
// both still dual feasible, stepping towards the cut of largest distance
// from the node LP's solution.  Integer columns are then strengthened, the
// range and slack columns eliminated, and the cut scaled and tested.
#pragma once

struct DisjRun;

// Builds the cut of candidate j (node LP value xj) from the sides in R and
// hands it to the pool (R.count grows).  0 (cut added or candidate left),
// 1 to end the generator quietly, or a negated library status.
int disj_combine_sides(DisjRun &R, int j, double xj);
