// The driver shared by the dual and the primal simplex optimizer: handle
// checks, the presolve decision, the run on the reduced problem (with the
// full problem's matrix possibly held packed), the mapping back, and the
// final run on the full problem from the mapped-back basis.  The two
// methods differ only in the values of a SimplexMethod.
#pragma once

struct Environment;
struct Problem;

// One method's run entry (the dual or primal simplex run): start counts,
// start time, pricing mode, Markowitz threshold in/out, skip, allow in/out.
using SimplexRunFn = int (*)(Environment *env, Problem *lp, int start_iterations,
                             int start_phase1, double start_time, int pricing,
                             double *markowitz, int skip, int *allow);

// Runs before the first simplex run on the problem that run will solve (the
// reduced or the full problem) and leaves a start basis on it; spent is the
// time presolve took in this call, *stopped set when the start ended at a
// limit.  0 or a status that ends the call.
using SimplexStartFn = int (*)(Environment *env, Problem *lp, double spent, int *stopped);

struct SimplexMethod {
  // null: the method letter names no method (ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD)
  SimplexRunFn run;
  int caller;                  // presolve caller mode and recovery-file method code
  int entry_kind;              // ChangeKind raised before presolve
  int mapped_back_pricing;     // pricing of the final run from a mapped-back basis
  int memory_retry_pricing;    // pricing of a retry after running out of memory in a
                               // mapped-back final run; 0: no retry
  bool start_values_are_duals; // a start counts with duals (dual) or primal values
  int (*pricing_param)(const Environment *env);  // the pricing parameter of the method
  SimplexStartFn start = nullptr;                // null: the runs start as they find the problem
  // The other method's run, for an end still optimal with unscaled
  // infeasibilities; null: none.
  SimplexRunFn other = nullptr;
};

// The whole optimizer call; returns its (reported) status.
int simplex_optimize(Environment *env, Problem *lp, const SimplexMethod &method);

// Dual simplex driver behind ZLVdualopt; returns its (reported) status.
int dual_optimize(Environment *env, Problem *lp);
// Primal simplex driver behind ZLVprimopt; returns its (reported) status.
int primal_optimize(Environment *env, Problem *lp);
// Driver behind ZLVhybnetopt: the network optimizer on the (presolved) LP's
// network, then the simplex of the method letter from its basis; returns
// its (reported) status.
int net_hybnetopt(Environment *env, Problem *lp, int method);
