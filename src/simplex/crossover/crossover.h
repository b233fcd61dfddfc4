// The crossover: a start that holds primal values and duals but no basis is
// turned into a basis before the simplex iterates, by two push phases.
//
// - The primal push walks the primal superbasic list (Solution psb: nonbasic
//   columns held at a value between their bounds) and moves each column g
//   to a bound (a push) or into the basis (an exchange, a basic variable
//   leaving at a bound).  With alpha = B^-1 a_g, moving g up by theta ('I')
//   moves the basic values by -theta alpha, down ('D') by +theta alpha.
// - The dual push walks the dual superbasic list (Solution dsb: basis
//   positions r whose basic variable c carries a reduced cost v != 0; the
//   basic cost of r is lowered by v so that the duals reproduce it) and
//   drives v to zero (a push) or takes c out of the basis (an exchange, a
//   nonbasic column entering).  With rho = e_r B^-1 and the pivot row
//   a_j = -(rho . a_j) (negated at the upper bound, like the stored reduced
//   costs D_j), moving v down by theta ('D') changes every D_j by +theta a_j,
//   up ('I') by -theta a_j.
//
// primal_push (for the primal simplex) runs the primal push and then the
// dual push; dual_push (for the dual simplex) runs the dual push, chooses
// superbasic columns from the start's values, runs the primal push and
// lists the basic variables whose reduced costs are still significant for
// the dual simplex.  Both drivers share the walks and the moves; where the
// two crossovers differ the Crossover record says how.
//
// Column numbering: structural below n, range below nR, 'L'/'G' slack
// below nT, columns added for the run (artificial) from nT on.
#pragma once
#include <cmath>

#include "env/sparsebuf.h"
#include "problem/problem.h"
#include "problem/solution.h"

struct Environment;
struct Problem;

// Move directions.
constexpr char kCrossUp = 'I';
constexpr char kCrossDown = 'D';

// Superbasic values of both lists are kept within +-kCrossValueCap.
constexpr double kCrossValueCap = 1e17;
// Superbasic lists longer than this are thinned after a threshold search.
constexpr int kCrossThinAbove = 100;
// Distances and reduced costs of a score are at least this.
constexpr double kCrossScoreFloor = 1e-13;

inline double crossover_clip(double v) {
  return std::fmax(-kCrossValueCap, std::fmin(kCrossValueCap, v));
}

// One crossover call: what both drivers hand to the walks and the moves.
struct Crossover {
  Environment *env = nullptr;
  Problem *lp = nullptr;
  double start_time = 0.0;
  // Which driver runs: the dual crossover (dual_push) differs from the
  // primal crossover (primal_push) in the points listed with each routine.
  bool dual_driver = false;
  // Start reduced costs, one per internal column (room for nT + m).
  double *start_dj = nullptr;
  // Primal crossover: the phase-2 cost of every basis position (m values),
  // kept through the primal push.  Null in the dual crossover.
  double *basic_cost = nullptr;
  // Per column below nT: the primal crossover's statuses that a column
  // leaving the basis takes in the dual push; the dual crossover's fallback
  // statuses (the status of a column that does not stay superbasic).
  int *status = nullptr;
  // Dual crossover: the right-hand side of the basic system, kept current
  // through the dual push.  Null in the primal crossover.
  double *basic_rhs = nullptr;
  // Bounds of the structural and range columns for the moves and
  // classifications (working bounds in the primal crossover, the problem's
  // in the dual crossover) and the right-hand sides.
  const double *lb = nullptr;
  const double *ub = nullptr;
  const double *rhs = nullptr;
  // Dual crossover: the dual state's phase-2 costs, for the progress line
  // of the primal push (the dual state is detached meanwhile).
  const double *phase2_cost = nullptr;
  // Dual push: per basis position a row only its basic column covers, and
  // per row that column's coefficient (0.0 once the row no longer serves).
  int *singleton_row = nullptr;
  double *singleton_coef = nullptr;
  // The inverse row of the current dual step is a scaled unit row.
  bool unit_row = false;
  // Elapsed-time lines: the time of the last one.
  double last_time_line = 0.0;
  // The Solution's method at the opening of the call.
  int method = 0;
};

// Rebuilds the dual superbasic list: each basis position p, in order, with
// the value value(p, its basic column) when that is not 0.0, clipped to
// +-1e17.  0 or the list's failure status (the list is then empty).
template <typename Value>
int crossover_dual_list(Problem *lp, Value value) {
  Solution *sol = lp->solution;
  SparseBuffer *dsb = &sol->dsb;
  sbuf_clear(dsb);
  for (int p = 0; p < lp->data->nrows; ++p) {
    const double v = value(p, sol->head[p]);
    if (v == 0.0) continue;
    const int status = sbuf_set(dsb, p, crossover_clip(v));
    if (status != 0) {
      sbuf_clear(dsb);
      return status;
    }
  }
  return 0;
}

// The row of a range, slack or added column (internal column j >= n).
int crossover_unit_row(const Problem *lp, int j);

// ---- Opening and closing a call (crossover_call.cpp) -------------------------------

// Prints the title line ("Primal crossover." or "Dual crossover.", display
// on), raises the Markowitz threshold to 0.1, fills the record and
// allocates its arrays (the phase-2 basic costs of the primal crossover or
// the basic right-hand side of the dual crossover); without the memory it
// prints "Not enough memory for standard crossover." on the warning channel
// and returns false: the simplex goes on without the pushes.
bool crossover_open(Crossover &x, Environment *env, Problem *lp, double start_time,
                    bool dual_driver);
// Frees the arrays, flushes the results channel, resets the factor after a
// stopped crossover (status 18) and puts the Solution's method back.
void crossover_close(Crossover &x);

// ---- Walks (crossover_walk.cpp) ----------------------------------------------

// What one walk over a superbasic list does at each step.
struct CrossoverWalk {
  bool primal;  // the primal superbasic list ("Primal", PMoves); else the dual one
  // One step on the entry (index, value): 0 moved (the entry was removed),
  // kStatusNumericalTrouble set aside (it stays listed), any other status ends the walk.
  int (*step)(Crossover &x, int index, double value);
  // Infeasibility and objective of the progress line.
  void (*measure)(Crossover &x, double *infeasibility, double *objective);
  // After a step in which a singularity repair happened: 0 to go on, 1 to
  // end the walk, or an error status (above 1).  Null: go on.
  int (*after_repair)(Crossover &x);
  // After a step in which the factor was refactored.  Null: nothing.
  void (*after_refactor)(Crossover &x);
  // On an aborted end: the current point into the start.  Null: nothing.
  void (*store_on_abort)(Problem *lp);
  // The results channel is flushed every 1000 steps as well.
  bool flush_every_1000;
};

// Walks the list of the kind from its last entry; a set-aside entry joins
// the set-aside entries gathered at the front and every entry is taken
// once.  Counts pushes and exchanges in the Solution, calls the LP callback
// (where-from 4 or 5) at the first step and every 100 after (a nonzero
// return sets solution status 18), prints the "Fixing", progress and
// closing lines.  0 or the first error.
int crossover_walk(Crossover &x, const CrossoverWalk &walk);
// A push phase: the walk (a dual one through crossover_dual_walk); when it
// ends without an error or a solution status and the factor has updates,
// a refactorization that recomputes the method's data.  0 or an error.
int crossover_phase(Crossover &x, const CrossoverWalk &walk);
// Repair hook of the dual walks: prints "Dual singularity." (whatever the
// display setting) and ends the walk.
int crossover_dual_singularity(Crossover &x);

// How the direction of a move is chosen: one direction, with or without a
// retry in the other after a numerical failure, or both tried first.
struct CrossoverChoice {
  char direction;
  bool retry;
  bool trial_both;
};

// Carries out a choice with move(x, index, value, direction, trial, &step):
// both tried in trial mode when asked ('D' when 'I' fails, 'I' when 'D'
// fails, else the shorter step, 'D' on equal steps), then the move, then
// the other direction when the move failed with kStatusNumericalTrouble and a retry is allowed.
int crossover_run_choice(Crossover &x, int index, double value, CrossoverChoice choice,
                         int (*move)(Crossover &, int, double, char, bool, double *));

// The direction of a superbasic moved by prices p1 (phase 1) and p2 (phase
// 2, or the start reduced cost) with start reduced cost s, tolerance t and
// the distance o to the bound that s points to (1e75 when that bound is not
// the nearer one); position_rule gives the direction by position (used when
// both prices are below t, with a retry allowed).
CrossoverChoice crossover_price_choice(double p1, double p2, double s, double t, double o,
                                       char position_rule);

// Geometric search that thins a superbasic list between the thresholds
// *low and *high: try(J) rebuilds the list with threshold J and reports
// whether the result is feasible, its infeasibility and the list size.  A
// try that is infeasible and worse than 1.01 times the best is rejected
// (*high := J), else accepted (*low := J; *best := 0 when feasible).  Runs
// while *high > 2 *low and the rejected size + 100 < the accepted size;
// returns true when the last try was rejected (the caller then rebuilds the
// list at *low).
template <typename Try>
bool crossover_thin(double *low, double *high, double *best, int size, Try try_threshold) {
  constexpr double kWorseFactor = 1.01;  // a slightly worse list is still thinner
  constexpr int kSizeGap = 100;          // thinning stops within this many entries
  int rejected_size = 0;
  int accepted_size = size;
  bool last_rejected = false;
  do {
    const double j = std::sqrt(*high * *low);
    bool feasible = false;
    double infeasibility = 0.0;
    int listed = 0;
    try_threshold(j, &feasible, &infeasibility, &listed);
    last_rejected = !feasible && infeasibility > kWorseFactor * *best;
    if (last_rejected) {
      *high = j;
      rejected_size = listed;
    } else {
      *low = j;
      accepted_size = listed;
      if (feasible) *best = 0.0;
    }
  } while (*high > 2.0 * *low && rejected_size + kSizeGap < accepted_size);
  return last_rejected;
}

// ---- Primal moves (crossover_primal_move.cpp) -----------------------------------

// One primal push step on superbasic column g at value x: the forward-solved
// column into the SimplexState's rowvec, the prices, the direction and the
// move (crossover_run_choice).  Column g dropped by a singularity repair is
// set aside.  0, kStatusNumericalTrouble or an error.
int crossover_primal_step(Crossover &x, int g, double value);

// ---- Dual moves (crossover_dual_move.cpp) ---------------------------------------

// One dual push step on basis position r with dual superbasic value v: the
// inverse row (a scaled unit row where a singleton row serves), the pivot
// row through the row-wise copy, the direction and the move.  After an
// exchange the rows of the entering column stop serving as singleton rows.
// 0, kStatusNumericalTrouble or an error.
int crossover_dual_step(Crossover &x, int r, double v);
// Runs a dual walk: the singleton rows of the basis for the inverse rows,
// rowvec and the pivot row cleared first, the factor's spike emptied last.
// 0, ZLV_ERR_NO_MEMORY or the walk's status.
int crossover_dual_walk(Crossover &x, const CrossoverWalk &walk);

// ---- Shared set-up pieces -----------------------------------------------------------

// Refactors when there is no valid factor, or when iterations were made and
// the factor has updates (repair: the singularity-repair switch); a
// repaired basis counts as success.  0 or the factorization error.
int crossover_refactor_if_needed(Crossover &x, int repair);
// Phase-1 box and cost of every basis position from its value against
// x.lb / x.ub with zero tolerance.
void crossover_classify_all(Crossover &x);

// ---- Primal crossover set-ups (primal_crossover.cpp) -----------------------------------

// The threshold after u in the primal crossover's search for its dual
// superbasic list (-1, -3.17, -10.0489, then by factors of 10), or 0.0
// once u has passed -999999.9999999999.
double crossover_next_dual_threshold(double u);

// ---- Dual crossover set-ups (dual_crossover.cpp) -------------------------------------

// The superbasic columns of the primal phase: fallback statuses, a
// threshold search over the scores -distance / |start reduced cost| (then
// thinned by distance when more than 100 are chosen), the basic values and
// phase-1 boxes; unless refreshing after a singularity repair, also the
// start reduced costs the primal push prices with (a reduced cost of the
// wrong sign for its fallback status becomes 0.0, its cost shifted by zero
// and counted as a shift).  0, ZLV_ERR_NO_MEMORY or a factorization error.
int dual_crossover_primal_setup(Crossover &x, int refresh);
// The final dual superbasic list: every basis position whose basic column
// has a start reduced cost above tol in magnitude and of a sign its bounds
// allow (a slack or artificial: nonnegative), clipped to +-1e17.  0 or the
// list's failure status (the list is then empty).
int crossover_final_dual_list(Crossover &x, double tol);
