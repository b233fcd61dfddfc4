// One barrier run on one problem, as the driver uses it.
//
// Errors: each routine returns 0 or an error code.  Where the message of
// that code has been printed already (by the solve's report, or by an inner
// run of the driver), the routine says so in its outcome record, and the
// driver prints only the codes not printed yet, so that every failure is
// printed exactly once.
#pragma once


struct Environment;
struct Problem;

// What one run reports besides its return value.
struct BarrierRunOutcome {
  int feasible = 0;            // the barrier judged its final point primal and dual feasible
  bool error_printed = false;  // the error code returned has been printed already
};

// One barrier run on lp.  mode 0: the caller asks for the barrier alone, and
// the run presolves lp itself unless a barrier object is cached on lp; mode
// 1: lp is what the caller wants solved (a reduced problem or the full
// one).  dual_formed is the presolve record's dual-formation setting (1 when
// the reduced problem is the dual of the original), or -1.  start_time is
// the elapsed-time reading of the driver's start.  The barrier point ends in
// lp's Solution and start; its status in lp's solution status.  Returns 0
// or an error code (see outcome->error_printed).
int barrier_presolved_run(Environment *env, Problem *lp, int mode, int dual_formed,
                          double start_time, BarrierRunOutcome *outcome);
