// One barrier run on one problem, as the driver uses it.
//
// Status convention of these routines: 0 success; a positive value is an
// error code not yet printed; a negative value is a negated error code
// whose message has been printed.  error_report at the end of the driver
// prints the former and turns both into the positive code, so that every
// failure is printed exactly once.
#pragma once

struct Environment;
struct Problem;

// One barrier run on lp.  mode 0: the caller asks for the barrier alone, and
// the run presolves lp itself unless a barrier object is cached on lp; mode
// 1: lp is what the caller wants solved (a reduced problem or the full
// one).  dual_formed is the presolve record's dual-formation setting (1 when
// the reduced problem is the dual of the original), or -1.  *feasible is set
// when the barrier judged its final point primal and dual feasible.
// start_time is the elapsed-time reading of the driver's start.  The barrier
// point ends in lp's Solution and start; its status in lp's solution status.
int barrier_presolved_run(Environment *env, Problem *lp, int mode, int dual_formed,
                             int *feasible, double start_time);

// Where one barrier solve writes its results (arrays of lp's Solution).
struct BarrierResult {
  double *x;          // n columns (range columns included)
  double *slack;      // m rows
  double *dj;         // n
  double *pi;         // m
  double *objective;
  int *iterations;
  int *feasible;
};

// Solves lp by barrier_object_solve, or directly when lp has no rows or no columns,
// and turns the outcome into a positive solution status, or a negated error
// code whose message it has printed.
int barrier_reported_solve(Environment *env, Problem *lp, int dual_formed,
                           const BarrierResult &out, double start_time);
