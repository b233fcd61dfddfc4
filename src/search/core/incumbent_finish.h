// The finish of every solution before it becomes an incumbent: its integer
// columns held at their integers and the LP over the continuous columns
// solved, whichever road the solution came by (a node LP, a heuristic, the
// MIP start, the heuristic callback, the way back from presolve).  The
// incumbent is that LP's optimum, measured on the caller's problem
// (search/core/point_check.h: every row and lazy row within the feasibility
// tolerance of 1 + the size of its terms), its objective c'x of it.
//
// Why an LP and not the rounding alone: an LP point may hold an integer
// column a few 1e-6 off its integer under an entry of 1255.5, and a
// continuous column with an entry of 0.03 and a cost of 52381 sits where
// only that fraction lets it; put at the integer, the column leaves the row
// missed by 0.0057 (4.5e-6 of its terms, within ten times the feasibility
// tolerance) and an objective 9,371 better than the optimum.  Held at
// the integer, the LP moves the continuous columns to where the integers
// let them be, or finds none.
//
// The finishing LP: one per thread, a copy of the searched problem as an
// LP with the caller's lazy rows as rows of it (over the searched columns:
// a presolved search's are the original's rewritten), kept between calls.
// A finish changes the bounds of the columns it holds and solves from the
// solution itself: the primal simplex from its values, which a node LP's
// point nearly is the optimum of (rentacar: 161 iterations, where the node
// LP's basis, trimmed of its 45 cut rows the finishing LP has not, took
// 1183; the point mapped back from presolve, 439 against 2502 from
// scratch).  Solutions become incumbents seldom (a few dozen per search),
// and each costs one such LP.  The node LP itself is not used: it holds
// cuts and only the lazy rows separated so far, the search reads its
// solution, basis and norms on after the offer (its bounds changed would
// cost a second solve to put back), and the roads without a node LP need
// an LP of their own anyway.
//
// The LP is solved as node LPs are (search/nodelp), without a cutoff.  Its optimum meets its rows
// in its working (scaled) units; where that point misses the measure in the caller's units, or the
// LP calls itself infeasible or optimal only in those units, it is solved again unscaled from its
// basis, then with the feasibility and optimality tolerances at their least values, then that once
// more from scratch by the primal simplex (from a basis, a held column may stay basic a tolerance
// off its value).  Held columns are reported at their integers exactly. An LP without a point
// (infeasible, or none that meets the measure) gives no incumbent.  An LP without an optimum
// otherwise (unbounded along the continuous columns, stopped by a limit, failed) leaves the
// solution as rounded, measured alike.
#pragma once

#include <vector>

#include "search/core/point_check.h"

struct Environment;
struct IncumbentStore;
struct OfferedBasis;
struct Problem;
struct SearchState;

// A solution as finished.
struct FinishedPoint {
  std::vector<double> x;   // one value per column of the store
  double objective = 0.0;  // incumbent_point_objective of x
  PointMiss miss;          // x's largest miss of the caller's problem
  // No point came of the finish: the fixed LP has none that meets the
  // measure (x, objective and miss are then the rounded solution's).
  bool refused = false;
};

// Finishes solution x (one value per column of the store) on behalf of a
// thread, its integer columns held at their nearest integers (basis: the
// node LP's statuses for the solve as node LPs are solved; may be null): the offers put those
// within the integrality tolerance there first, and a node LP counts a column integral further off
// when its distance is below the tolerance in scaled units (0.061 off 0 on a column of entries
// below 1.3e-4).  *out receives the point to offer: refused, or point_missed(out->miss), when it
// may not become the incumbent.  The store's searched problem must have the store's columns
// (incumbent_settle says so).  0 or a negated status.
int incumbent_finish(Environment *env, IncumbentStore *store, int thread, const double *x,
                     const OfferedBasis *basis, FinishedPoint *out);

// The basis the thread's finishing LP was left with at an optimum, for a
// problem with its columns and rows (ncols and nrows; rows past the
// searched problem's get basic slacks): the node LP solved again from it
// goes another way than from its own basis.  False without one.
bool incumbent_finish_basis(Environment *env, const IncumbentStore *store, int thread, int ncols,
                            int *cstat, int nrows, int *rstat);

// Frees the store's finishing LPs (one per thread that finished a point).
void incumbent_finish_release(IncumbentStore *store);

// ---- Routine of a later component the finish calls ---------------------------------
// The ways a finishing LP is solved, in the order they are tried while no
// point meets the measure: by the primal simplex from the solution's
// values, scaled as node LPs are; by the dual simplex from the node LP's
// basis (else the one the LP was left with), as node LPs are solved (on wide rows with their
// re-solves of an optimum in doubt: a free column whose optimum lies at -2.6e8 behind entries
// of 3.6e-6 stopped the primal simplex at a point of unscaled infeasibilities, where the node LP's
// basis led the dual simplex to it); unscaled at the run's tolerances, from the basis left (its
// verdict of infeasibility is the one that counts: the scaled one may be
// the scaling's, a row of entries 4e-6 scaled up holds the tolerance to
// 4e-12 of it); that with the feasibility and optimality tolerances at
// most their least values; and that from scratch by the primal simplex.
enum class FinishSolve {
  kFromPoint,
  kAsNodes,
  kUnscaled,
  kUnscaledTight,
  kUnscaledTightFromScratch
};
// What a solve of the finishing LP found: an optimum, one in its working
// units only (unscaled infeasibilities), no point, or no answer (a limit,
// a failure, an unbounded LP).
enum class FinishVerdict { kOptimum, kScaledOptimum, kInfeasible, kNone };
// Solves the finishing LP lp of a search (state, may be null) as `how`
// says, as node LPs are solved but without a cutoff, quiet, in a run of its
// own and within time_left seconds; *verdict what it found.  0, or the
// status of a solve that failed.
int incumbent_finish_solve(Environment *env, SearchState *state, Problem *lp, FinishSolve how,
                           double time_left, FinishVerdict *verdict);
