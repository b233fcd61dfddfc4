// The optimizers that code below the entry points runs a problem with.
//
// Strong branching solves the problem by the dual simplex first, and the
// search solves its node problems by the method its parameters choose.  The
// optimizers are the exported entries, which run presolve, the method and
// the mapping back, and they live above every subsystem: the entry points
// register them at the first open of an environment, and the callers below
// reach them here.  Unregistered, each reports ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD (no
// optimizer to run); no problem can exist before an environment does, so callers never see it.
#pragma once

struct Environment;
struct Problem;

struct LpOptimizers {
  int (*primopt)(Environment *env, Problem *lp);
  int (*dualopt)(Environment *env, Problem *lp);
  int (*baropt)(Environment *env, Problem *lp);
  // The barrier with the crossover method given, and the network optimizer
  // with the method letter of the simplex that follows it.
  int (*hybbaropt)(Environment *env, Problem *lp, int method);
  int (*hybnetopt)(Environment *env, Problem *lp, int method);
};

// Installs the entry points (the record must outlive every problem).
void lp_optimizers_register(const LpOptimizers *optimizers);
// The installed entry points, or ones that report ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD.
const LpOptimizers &lp_optimizers();
