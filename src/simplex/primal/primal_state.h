// The primal simplex state hung on the Problem (slot `primal`), one per
// problem, kept between runs.
//
// Column numbering of a run: structural 0..n-1, range n..nR-1, slack
// nR..nT-1, added (artificial) columns from nT.  The record is one block
// followed by its PricingWeightEstimate's arrays (weight_estimate_bytes(nT)
// extra bytes); the working arrays are separate allocations.
//
// Names other parts of the simplex use for some fields:
//   rejected_count      the count of the candidate list (columns marked 33)
//   resume / dj_stale   the "clean-up counter and limit" that removing a
//                       perturbation resets (0 and kSplxNone)
//   feas_tol            the working feasibility tolerance
//   base_class_tol      the base working (feasibility) tolerance
//   class_tol           the working (feasibility) tolerance: the Harris
//                       tolerance of the primal ratio tests
//   opt_tol             the working optimality tolerance
//   phase1_opt_tol      the phase-1 optimality tolerance
//   tol_raised          the tolerance-raised flag of the residual update
//   lb / ub             the working bounds: the phase-1 box
//   retry_limit /       the candidate-list capacity and pointer
//   retry_list
#pragma once

#include "env/workvec.h"
#include "simplex/common/perturb.h"
#include "simplex/common/pricing.h"

struct RatioTestWork;

// Phase-1 optimality tolerance at reset.
constexpr double kPrimalPhase1OptTol = 1e-7;

struct PrimalSimplexState {
  int phase;              // 1 (infeasibility costs) or 2 (true costs)
  int pricing_mode;       // -1/0 partial, 1 devex, 2/3 steepest edge, 4 full;
                          // 0 may switch to devex (then 1), -1 when devex got no memory
  int phase1_returns;     // times a phase-2 basis fell back to phase 1
  int rejected_count;     // entering candidates rejected after numerical trouble
  int set_aside;          // entering columns marked kMarkRayFailed in this pass
  int resume;             // cleared at reset and when the run resumes after an end check
  int dj_stale;           // kSplxNone while reduced costs must be recomputed, else 0
  int word_a;             // 0
  int word_b;             // 0
  PerturbationRecord perturb;
  double phase1_target;   // m x ZLV_PARAM_FEASIBILITY_TOL
  double feas_tol;        // working feasibility tolerance
  double base_class_tol;  // base classification tolerance
  double class_tol;       // classification tolerance (phase-1 violations, ratio tests)
  double opt_tol;         // working optimality tolerance
  double phase1_opt_tol;  // 1e-7 after reset
  int tol_raised;         // 0; set by the residual tolerance update in phase 1
  StallRecord stall;
  double *lb;             // [nR] working lower bounds
  double *ub;             // [nR] working upper bounds
  double *rhs;            // [m] working right-hand sides
  PackedVector packed;    // dimension m, emptied at every reset
  PartialPricingRecord *partial;  // modes -1 and 0
  FullPricingRecord *full;        // mode 4 (candidate list)
  DevexPricingNorms *devex;       // mode 1
  PrimalPricingNorms *steep;      // modes 2 and 3
  int retry_limit;        // candidates the pivot step may try (the candidate-list capacity)
  int *retry_list;        // rejected candidates (the record's candidate list)
  RatioTestWork *ratio;   // ratio-test workspace for m candidates
  PricingWeightEstimate estimate;  // n = nT; arrays after the record
  // --- added for the primal loop ---
  int rows_alloc;         // m the arrays were allocated for
  int cols_alloc;         // nR the working bounds were allocated for
  int *position_marks;    // [m] kMarkRayFailed on a basis position whose bound violation phase 1
                          // set aside (no column lessens it, no Farkas ray proves it): it
                          // counts as feasible for the rest of the pass; 0 otherwise
  int positions_aside;    // positions so marked
  int claim_retries;      // infeasible claims priced again with a tighter tolerance in this pass
};
