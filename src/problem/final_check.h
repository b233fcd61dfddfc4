// The last check of an optimal verdict: the point the queries return,
// measured on the rows, bounds and objective of the problem as the caller
// gave it.
//
// Every optimizer judges its point on the problem it works on: the simplex
// on scaled data through its basis factor, the barrier on its presolved and
// scaled problem beside the size of the whole point, the crossover from
// values it carried through its pushes.  Each of those measures passed
// points that missed one of the caller's rows by far more than the
// tolerance beside that row's own terms (a factor that lost digits, values
// mapped back through presolve), and the objective reported could be a
// method's own bound (the dual simplex's dual objective) rather than the
// value of the point returned.  So, whatever the method, before an optimal
// status stands its point is measured here once more, in the caller's
// units, in one pass over the matrix:
//   row i     |violation| <= tol (1 + sum_j |a_ij x_j|)      (ranged rows within their range)
//   column j  |violation| <= tol (1 + |the bound it passes|)
// (an infinite side or bound counted as the library's infinity, 1e20: a
// value beyond it is no point a caller can use),
// with tol = kFinalCheckShare times ZLV_PARAM_FEASIBILITY_TOL, and the
// objective reported becomes c'x + offset (+ 1/2 x'Qx) of that point.
//
// The objective must also be accurate to ZLV_PARAM_OPTIMALITY_TOL of
// 1 + its size: the rounding of the point's values alone moves it by up to
// the spacing of doubles times the sizes of its terms, sum |c_j x_j|
// + 1/2 |x|'|Q||x|; and a row the point misses by v_i moves it by about
// |y_i| v_i (y_i the row's dual) from the value of a point on the row: the
// sum of both must stay below that.  (Within the check's tolerance of its
// terms, a vertex missed an equality row of terms 3.6e7 by 238 with a dual
// of 2, and a barrier point one of terms 8.2e6 by 19 with a dual of 3:
// their objectives were 1.2e-6 and 3.2e-6 off the optimum.)  A point far out on an
// unbounded optimal face fails it: the barrier's iterates drifted along
// such a face to 4.5e10, where the terms of a QP's objective summed to
// 6e19 and its value of 153.58 stood for an optimum of 154; a crossover
// from a point drifted so far ended at a vertex with values up to 7.2e10
// (a column at its bound of 1e9 whose reduced cost was 0), 3e-4 off -43.
#pragma once

struct Environment;
struct Problem;

// The check's tolerance in feasibility tolerances.  The optimizers keep
// the feasibility tolerance on the problem they solve (scaled, reduced by
// presolve, beside allowances for the rounding of their solves), and read
// on the caller's rows a sound point misses by a few times it: the
// barrier's optimum of QSHELL (whose Q presolve makes separable) missed a
// row by 1.8e-6 of 1 + its terms, and that of QFORPLAN without presolve
// one by 1.5e-6.  The misses the check is there for were 1e-3 and more of
// the rows' terms.  Ten times the tolerance is also what the known-optimum
// check holds every KKT condition to.
constexpr double kFinalCheckShare = 10.0;

// kFinalCheckShare times the run's ZLV_PARAM_FEASIBILITY_TOL.
double final_check_tolerance(const Environment *env);

// What the measure found.  Misses are relative (see above); -1 where
// nothing misses.
struct PointMeasure {
  double row_miss = 0.0;  // largest row violation over 1 + the row's terms
  int row = -1;
  double bound_miss = 0.0;  // largest bound violation over 1 + |the bound|
  int column = -1;
  double objective = 0.0;  // c'x + offset + 1/2 x'Qx in the caller's sense
  double objective_terms = 0.0;  // sum |c_j x_j| + 1/2 |x|'|Q||x|
  double miss_effect = 0.0;  // sum |y_i| times row i's violation (y the Solution's duals)
  // The largest row violation over the row's own size, without the 1 of
  // row_miss: sum_j |a_ij| max(|x_j|, 1), each column counted at least at
  // the size 1 its bounds are measured beside, or the side it passes, the
  // larger.  (A row whose columns all sit near 0 is not measured against
  // the barrier's interior values of 1e-8 there.)
  double own_row_miss = 0.0;
};

// Measures the values of lp's Solution (as ZLVgetx returns them) on lp's
// rows, column bounds and objective.  0, ZLV_ERR_NO_SOLUTION when the
// Solution holds no values to read, or ZLV_ERR_NO_MEMORY.
int lp_point_measure(const Problem *lp, PointMeasure *out);

// Whether the measure keeps both misses within tol.
bool point_measure_holds(const PointMeasure &m, double tol);
// Whether the objective is accurate to optimality_tol (1 + |objective|)
// beside the rounding of its terms and the effect of the rows' misses (see
// above).
bool point_objective_accurate(const PointMeasure &m, double optimality_tol);
// Both tests with the run's tolerances: the final check's verdict on an optimum.
bool point_measure_backs_optimum(const Environment *env, const PointMeasure &m);

// The check every LP optimizer's end passes through before its status
// stands.  With solution status ZLV_STAT_OPTIMAL or
// ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES and values to read, the
// Solution's objective becomes the point's; ZLV_STAT_OPTIMAL becomes
// ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES when the point misses a row
// or bound beyond final_check_tolerance or its objective is not accurate
// (point_measure_backs_optimum).  A barrier solution's
// objective becomes its point's whatever the status (its values are the
// point, mapped back through presolve); a simplex solution's other ends
// keep the objective of their phase (the dual simplex's is its dual
// objective, the bound it reached).  False when an optimum missed; true
// otherwise (also with another status, or nothing to measure, or no memory
// to measure with).
bool lp_final_check(const Environment *env, Problem *lp);
