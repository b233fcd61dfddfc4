// The infeasibility finder: an irreducible infeasible subsystem (IIS) of an
// LP that the primal simplex found infeasible.
//
// The finder never touches the caller's problem.  It works on a copy, the
// sub-problem "iislp", in which row k carries an extra column n + k of its
// own with a single entry in row k.  While that column is fixed at zero the
// row holds as in the problem; once it is free the row can always be met,
// which removes the row without deleting it.  A column bound is removed the
// same way, by making the column free.  A candidate set of rows and columns
// (flags 1) shrinks by
//   - the elastic filter (method 1 only): extra columns become elastic
//     (bounds [0, inf), cost 1) and every row an elastic solve needs to
//     stretch is enforced, until the enforced rows alone are infeasible;
//   - the dual filters: rows with a zero dual and columns with a zero
//     reduced cost in the infeasibility certificate of the last solve take
//     no part in it and leave the set at once;
//   - the deletion tests: one candidate is removed and the sub-problem
//     solved; still infeasible, it leaves the set for good, else it returns.
#pragma once

#include "zolva.h"

struct Environment;
struct Problem;

// Outcomes of a deletion test.
constexpr int kIisDropped = -1;  // still infeasible without it: left the set
constexpr int kIisNeeded = -2;   // feasible without it: put back

// Magnitude below which a dual value or reduced cost counts as zero.
constexpr double kIisDualZero = 1e-13;
// Infinite bounds as the problem API takes them.
constexpr double kIisInfinity = 1e20;

// The shared state of one finder run that the filters read and advance.
struct IisRun {
  Environment *env;
  Problem *sub;    // the sub-problem
  int m, n;        // rows and structural columns of the problem
  int *rowflag;    // m entries, 1 = candidate
  int *colflag;    // n + 2 entries, 1 = candidate
  int iterations;  // solves counted over all phases
  int display;     // progress messages on the results channel
  double t0;       // start of the run (elapsed_seconds)
  double budget;   // time budget T of the run, seconds
  double tol;      // feasibility tolerance
};

// A status of the API, which has reported it already, handed on negated so
// that the final error report does not print it again.
inline int iis_handed_on(int status) { return status > 0 ? -status : status; }

// Seconds since the run started.
double iis_elapsed(const IisRun *run);
// Sets the time limit to what is left of the budget t (never below 0).
int iis_set_time_left(const IisRun *run, double t);
// Prints "Infeasibility Finder Iteration %d" every 100 solves (display on).
void iis_count_iteration(IisRun *run);

// Builds the sub-problem of lp for the given method into *sub; also gives lp
// an empty IisRecord when it has none.  0, ZLV_ERR_NO_MEMORY, ZLV_ERR_FAILED_LOAD_IIS_SUBPROBLEM or
// a negated status.
int iis_build_sublp(Environment *env, Problem *lp, int method, Problem **sub);

// Bound helpers on the sub-problem (0 or a negated status).
// Relaxes column j: 'L' lower to -inf, 'U' upper to +inf, 'B' both; any
// other letter gives ZLV_ERR_UNABLE_COMPUTE_IIS.
int iis_relax_col(Environment *env, Problem *sub, int j, char which);
int iis_set_col_bounds(Environment *env, Problem *sub, int j, double lb, double ub);
// Drops row i (its extra column free) or enforces it (extra column at 0).
int iis_free_row(Environment *env, Problem *sub, int n, int i);
int iis_fix_row(Environment *env, Problem *sub, int n, int i);

// The elastic filter: leaves in the candidate set only rows that the
// elastic solves needed to stretch, and brings the sub-problem to the shape
// of method 0.  0 or a status.
int iis_elastic_filter(IisRun *run);
// Dual filters from the first candidate *first on, which then moves to the
// first remaining candidate (m or n when none).
// A column whose value x lies beyond a bound (a basic column of the phase-1
// end) stays: its bound takes part although its reduced cost is zero.
int iis_row_dual_filter(IisRun *run, int *first, const double *pi);
int iis_col_dual_filter(IisRun *run, int *first, const double *dj, const double *x);
// Deletion tests of row i and column j; *outcome kIisDropped or kIisNeeded
// (0 with an error status).
int iis_test_row(IisRun *run, int i, int *outcome);
int iis_test_col(IisRun *run, int j, int *outcome);
// The status of a solve of the sub-problem that is neither infeasible nor
// feasible: ZLV_ERR_ITERATION_LIMIT_REACHED_IIS_SUBPROBLEM iteration limit,
// ZLV_ERR_TIME_LIMIT_REACHED_IIS_SUBPROBLEM time limit, ZLV_ERR_UNABLE_OPTIMIZE_IIS_SUBPROBLEM
// non-optimal, else ZLV_ERR_UNABLE_COMPUTE_IIS.
int iis_solve_failure(int lpstat);
// True for the statuses that show the sub-problem feasible.
bool iis_status_feasible(int lpstat);

// Writes the stored IIS of lp in LP form on channel.  0 or a status
// (negated when printed).
int iis_write_listing(Environment *env, Problem *lp, ZLVchannel channel);
