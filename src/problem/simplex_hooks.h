// What the problem object asks of the simplex when a change touches the
// simplex's state on the problem.
//
// The simplex keeps a bound classification (fixed and free columns with
// their counts) and row-wise copies of the matrix on the problem.  A change
// of bounds or coefficients must bring them up to date, but the problem
// object does not know their layout: the simplex registers the routines
// below, and the problem calls them.  Until it does, they do nothing (no
// simplex state can exist then).
#pragma once

struct Environment;
struct Problem;

struct LpSimplexHooks {
  // Column j leaves the bound classification before its bounds change.
  void (*bounds_leave)(Problem *lp, int j);
  // Column j re-enters the classification with its new bounds.
  void (*bounds_enter)(Problem *lp, int j);
  // A matrix entry of column j was removed.
  void (*entry_removed)(Problem *lp, int j);
  // The valid word of the row-wise copy the simplex reads; null when there
  // is none.
  int *(*rowwise_valid_word)(Problem *lp);
  // Scaling, which the simplex owns: the scaling state a new problem starts
  // in under a mode (unscaled with no factors, or judged not to need
  // scaling), taking the scaling off the stored data, and off a clone's
  // matrix alone.
  void (*scale_start)(Environment *env, Problem *lp, int mode);
  void (*unscale)(Environment *env, Problem *lp);
  void (*matrix_unapply)(Problem *lp);
  // Whether a clone holding a scaled source's values keeps them scaled
  // with the source's factors (as its first run would scale it); else the
  // clone holds no factors and its matrix is unscaled by the caller.
  int (*clone_keeps_scaling)(Problem *clone, const Problem *source);
  // Whether a primal or dual state holds perturbed or shifted data.
  int (*state_perturbed)(const Problem *lp);
  // Whether the dual state holds usable pricing norms.
  int (*dual_norms_ready)(const Problem *lp);
  // The optimality and feasibility tolerances the primal state (else the
  // dual state) runs at; 0 when neither exists.
  int (*state_tolerances)(const Problem *lp, double *opt_tol, double *feas_tol);
};

// Installs the simplex's routines (the record must outlive every problem).
void lp_simplex_hooks_register(const LpSimplexHooks *hooks);
// The installed routines, or ones that do nothing.
const LpSimplexHooks &lp_simplex_hooks();
