// The barrier solve of one problem with rows and columns: builds or resumes
// the problem's BarrierObject, runs the interior-point iteration and hands
// the point to the caller's arrays.  Holds the solve's input and output
// records.
#pragma once

struct Environment;
struct Problem;
struct BarrierObject;

// Error codes start here; smaller positive values are solution statuses.
constexpr int kFirstErrorCode = 1000;

// What one solve works on.  object is the barrier object cached on lp to
// resume, or null for a new one.  remaining_time is the time left (a
// negative value is taken as 0).  regularization, for a new object, adds
// regularization/2 |x|^2 (in lp's units, under its objective sense) to the
// objective the run minimizes: the run then solves that problem, an LP as a
// QP, and reports its point, objective and reduced costs (see
// regularized.h).
struct BarrierSolveInput {
  Environment *env;
  Problem *lp;
  BarrierObject *object;
  double remaining_time;
  double regularization = 0.0;
};

// Where one solve writes its results (arrays of lp's Solution).  x and dj
// over the n columns (range columns included), slack and pi over the m rows.
// objective and iterations are set to 0 first; *feasible is set when the
// final point is judged primal and dual feasible.  The three indicator
// arrays may be null; indicators_ready tells whether they were filled.
// solstat is the outcome, a solution status of the barrier.  limit_reached
// tells whether the run stopped at its iteration or time limit (a limit
// bounds the whole call: such a run is not run again), iterations_run how
// many iterations it ran itself (*iterations counts on from the stamp of a
// resumed object).
struct BarrierResult {
  double *x;
  double *slack;
  double *dj;
  double *pi;
  double *objective;
  int *iterations;
  int *feasible;
  double *column_indicators = nullptr;
  double *upper_indicators = nullptr;
  double *row_indicators = nullptr;
  int indicators_ready = 0;
  int solstat = 0;
  int limit_reached = 0;
  int iterations_run = 0;
};

// Returns 0, with out->solstat one of the barrier's solution statuses (1, 5
// to 8, 11, 14 to 17, 32 to 38, 42), or an error code: ZLV_ERR_NO_MEMORY, or
// the error of the ordering, the factorization or the factor storage.  The
// object stays cached on lp after a limit (5 to 8) or a callback abort (14
// to 17), else it is freed.
int barrier_object_solve(const BarrierSolveInput &in, BarrierResult *out);
