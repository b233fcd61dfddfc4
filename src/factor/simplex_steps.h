// What the factorization asks of the simplex when it refactors, repairs or
// updates a basis.
//
// A refactorization resets the simplex's stale pricing data and its weight
// estimates; a repaired basis moves slack columns in and out of the row-wise
// copies; an update refreshes the dual weight estimate.  The factor does not
// know these records: the simplex registers the routines below, and the
// factor calls them.  Until it does, they do nothing (no simplex state can
// exist then).
#pragma once

struct Environment;
struct Problem;
struct DualSimplexState;
struct PricingWeightEstimate;

struct LuSimplexSteps {
  // The pricing data marked stale start afresh (before a refactorization).
  void (*pricing_reset_stale)(Problem *lp);
  // The dual prices are recomputed (after the Markowitz threshold rose).
  void (*dual_price_rebuild)(DualSimplexState *ds, Problem *lp);
  // The weight estimates after a refactorization (primal, dual) and after
  // an update of the factor.
  void (*weight_estimate_reset_primal)(PricingWeightEstimate *est, Problem *lp);
  void (*weight_estimate_on_refactor)(PricingWeightEstimate *est, Problem *lp);
  void (*weight_estimate_on_update)(PricingWeightEstimate *est, Problem *lp);
  // The signed costs of the dual are reloaded (after a repaired basis).
  void (*dual_load_signed_costs)(Problem *lp);
  // A slack column for the row is added to the run; returns the column.
  int (*slack_column_add)(Problem *lp, int row);
  // A column enters or leaves the row-wise copies of the nonbasic columns.
  void (*rowwise_copy_add_column)(Problem *lp, int j);
  void (*rowwise_copy_remove_column)(Problem *lp, int j);
  // The primal reference weights are reset after a repair.
  void (*primal_reference_weights)(Problem *lp);

  // Weight estimates of the dual and the primal state (null when absent).
  PricingWeightEstimate *(*dual_weight_estimate)(Problem *lp);
  PricingWeightEstimate *(*primal_weight_estimate)(Problem *lp);
  // Bounds the primal state works with (the problem's bounds without one).
  void (*primal_state_bounds)(Problem *lp, const double **lb, const double **ub);
  // A column left the basis with the given status: the primal pricing data
  // (steepest-edge reference weight, devex / candidate / steepest-edge
  // lists) take note.
  void (*primal_pricing_column_removed)(Problem *lp, int col, int status);
  // The dual pricing record: present?, move one basis position's entries
  // (per-position array and norm), set a position's mark, reset the norm of
  // a position that received the slack of a row.
  int (*dual_pricing_exists)(const Problem *lp);
  void (*dual_pricing_move_position)(Problem *lp, int to, int from);
  void (*dual_pricing_mark_position)(Problem *lp, int pos, int mark);
  void (*dual_pricing_reset_norm)(Problem *lp, int pos, int row);
  // The basis change the simplex recorded: leaving basis position, entering
  // column (-1 when none) and the ratio test's pivot element at a basis
  // position (0 when there is none).
  int (*leaving_position)(const Problem *lp);
  int (*entering_column)(const Problem *lp);
  double (*pivot_element)(const Problem *lp, int position);
  // Basic data of every basis position from the given bounds.
  void (*dual_load_basic_data)(Problem *lp, const double *lb, const double *ub);
  // 1 when the primal state prices by steepest edge only (not partial, by
  // candidate lists or by devex).
  int (*primal_pricing_is_steepest_edge)(const Problem *lp);
  // The two mode flags of the dual pricing record; 0 without a record.
  int (*dual_pricing_mode_flags)(const Problem *lp, int *first, int *second);
  // Refactorization of the dual and the primal simplex (refactor, then
  // recompute what the method keeps); 0 or a factorization status.
  int (*dual_refactor_recompute)(Environment *env, Problem *lp);
  int (*primal_refactor_recompute)(Environment *env, Problem *lp);
};

// Installs the simplex's routines (the record must outlive every problem).
void lu_simplex_steps_register(const LuSimplexSteps *steps);
// The installed routines, or ones that do nothing.
const LuSimplexSteps &lu_simplex_steps();
