// The dual simplex state hung on the Problem (slot `dual`), kept between runs
// until dual_state_free or an invalidation frees it.
//
// Sizes: m rows, n structural and range columns, N all columns with slacks.
// The record is one block followed by its PricingWeightEstimate's arrays
// (weight_estimate_bytes(m) extra bytes); every other array is a separate
// allocation.
//
// Names other parts of the simplex use for some fields:
//   rejected_rows      the "valid flag" of the row candidate marks: nonzero
//                      while rows are marked rejected (33)
//   refresh_hold /     the "fixed-row counter and limit" that removing a
//   refresh_request    perturbation resets (0 and kSplxNone)
//   feas_tol           the feasibility tolerance in use
//   opt_tol            the optimality tolerance in use
//   phase1_entry_tol   the base working (reduced-cost) tolerance
//   phase1_tol         the working (reduced-cost) tolerance: the Harris
//                      tolerance of the dual ratio tests
//   tol_loosened       the tolerance-raised flag of the residual update
//   costs_current      the signed-cost valid word; clearing it marks the
//                      dual state invalid
//   cand_count /       the candidate-list capacity and pointer
//   tried_rows
//   cost               the working cost of every column
//   above_mark /       the phase-1 feasible / infeasible flag per column
//   below_mark
//   flips              the flip list of the dual ratio test
#pragma once

#include "env/workvec.h"
#include "simplex/common/perturb.h"
#include "simplex/common/pricing.h"

struct RatioTestWork;

// Phase-1 feasibility tolerance at reset.
constexpr double kDualPhase1FeasTol = 1e-7;

struct DualSimplexState {
  int phase;              // 0 after a reset, 1 phase-1 costs in use, 2 dual feasible
  int pricing_mode;       // 1 to 5
  int rejected_rows;      // rows marked rejected (33) after numerical trouble
  int refresh_hold;       // 0 whenever the basic values must be recomputed
  int refresh_request;    // kSplxNone whenever the basic values must be recomputed
  int *row_marks;         // [m] 0 normal, 33 rejected, 32 filled by singularity repair,
                          //     34 set aside (see set_aside_rows)
  int spare_word;         // cleared; kept for the pricing and ratio code
  double spare_a;         // cleared; kept for the pricing and ratio code
  double spare_b;         // cleared; kept for the pricing and ratio code
  double phase1_stop;     // m x ZLV_PARAM_OPTIMALITY_TOL
  double feas_tol;        // feasibility tolerance in use
  double phase1_feas_tol; // phase-1 feasibility tolerance, 1e-7 at reset
  int tol_loosened;       // 0 at reset; set by the residual tolerance update
  double opt_tol;         // optimality tolerance in use
  double phase1_entry_tol;  // min(tol_dual, ZLV_PARAM_OPTIMALITY_TOL) at load
  double phase1_tol;      // current phase-1 tolerance, same start
  int costs_current;      // 0: the next refactorization reloads the signed costs
  int pricing_reset_mark; // refactorization count at the last pricing reset; -1 at reset
  int cand_count;         // leaving rows tried on numerical trouble (5 to 35)
  int *tried_rows;        // [cand_count] the pricing record's candidate list
  RatioTestWork *ratio;   // ratio-test workspace for N candidates
  PartitionedVector pivot_row;  // N positions, one part per block of the partitioned copy
  double *cost;           // [N] phase-2 (working) costs; 0.0 for slacks
  double *signed_cost;    // [N] pricing form: 1e37 basic or fixed, else sense x cost,
                          //     negated at the upper bound
  double *phase1_value;   // [N] phase-1 column values -1.0, 0.0, +1.0
  int *above_mark;        // [N] signed reduced cost at least -tolerance when set
  int *below_mark;        // [N] signed reduced cost below -tolerance (dual infeasible)
  int *work_marks;        // [max(N, m)] work marks
  PackedVector rho;       // m entries: basis-inverse row of the leaving row
  int flip_switch;        // ZLV_PARAM_BOUND_FLIPS (1051)
  PackedVector flips;     // N entries: columns the ratio test moves to their other bound
  PerturbationRecord perturb;
  StallRecord stall;
  PackedVector work_packed;  // m entries, for the pricing and ratio code
  WorkVector work_vec;       // m positions, for the pricing and ratio code
  DualInfeasibilityPricing *infeas_pricing;  // modes 1 and 5
  DualPricingNorms *norms;                   // modes 2, 3 and 4
  PricingWeightEstimate estimate;            // n = m; arrays after the record
  // --- added for the dual loop ---
  int rows_alloc;         // m the arrays were allocated for
  int cols_alloc;         // column slots of the column arrays: N plus one per row for the
                          // slacks a starting basis may add (the pivot row reaches them)
  int set_aside_cols;     // columns marked kMarkRayFailed (SimplexState column marks) in this
                          // pass: their wrong-signed reduced cost is rounding, they count as
                          // dual feasible
  int set_aside_rows;     // basis positions marked kMarkRayFailed (row marks) in this pass:
                          // their infeasibility failed its Farkas check, pricing skips them
  int claim_row;          // leaving position of an unbounded dual (status 3), -1 otherwise
  int claim_retries;      // dual infeasible claims priced again with a tighter phase-1
                          // tolerance in this pass
  int unbounded_reexams;  // unbounded duals examined once more (confirm_unbounded) in this
                          // pass
};
