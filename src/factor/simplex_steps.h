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
};

// Installs the simplex's routines (the record must outlive every problem).
void lu_simplex_steps_register(const LuSimplexSteps *steps);
// The installed routines, or ones that do nothing.
const LuSimplexSteps &lu_simplex_steps();
