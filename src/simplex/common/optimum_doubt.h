// Whether the optimum of an optimal basis is in doubt: reduced costs of the
// wrong sign within the optimality tolerance, whose columns can move far
// enough to gain a visible share of the objective.
#pragma once

struct Problem;

// The smallest reduced cost (by size) of a nonbasic column whose reduced
// cost has the wrong sign, at least kSplxDoubtFloor (or, where none such
// casts a doubt, below it but clear of the roundoff of its recomputation
// from the column, c_j - c_B' B^-1 a_j), and whose step from
// its bound before a basic value meets one of its bounds gains more than a
// small share of 1 + |objective| (a slack's dual of 7.6e-12 with a step of
// 3.9e12 hid 30 units); 0.0 when there is none.  A basic value within
// feas_tol (the run's feasibility tolerance) of the bound it moves toward,
// at a rate below the pivot tolerance, does not cut the step, nor does one
// already past that bound.  The step is measured for
// the few such columns of largest reduced cost, one solve with the factor
// each; where a basic value cuts the step short of that share, the first
// two such edges are followed one pivot further, to the best gain the
// columns of the wrong sign then have along their own edges.  Needs a
// valid factor and reduced costs computed afresh, signed for the side each
// column sits at (either method's convention).
double splx_doubtful_reduced_cost(Problem *lp, double feas_tol);
