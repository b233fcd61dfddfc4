// Perturbation and shifting records, and the stall-control progress window,
// one of each inside the dual and the primal simplex state.
//
// Perturbation and shifts act only on working copies held by the states
// (dual: working costs; primal: working bounds and right-hand sides).  The
// tolerance memory that outlives a run is kept in the ProblemData
// (tol_adapt, tol_dual_ref / tol_dual, tol_primal_ref / tol_primal).
#pragma once

// Perturbation magnitude: a repeated perturbation uses a tenth of the last
// magnitude, but never more than this.
constexpr double kPerturbRepeatMax = 1e-6;
// Largest cost or bound shift that is made.
constexpr double kShiftMax = 1000.0;

struct PerturbationRecord {
  int active;          // 1 while a perturbation is in force
  int count;           // perturbations started in this run (1 after the first)
  int shift_enabled;   // shifting allowed at all
  int shift_count;     // shifts made since the last removal
  int shift_limit;     // shifting allowed while shift_count is below it; kSplxNone: no limit
  double magnitude;    // current perturbation size
  double saved_offset; // objective offset to restore on removal
};

// Initial values of a stall record.
constexpr double kStallInitialRate = 1e-6;

struct StallRecord {
  double ref_objective;  // progress objective at the last snapshot
  int measure_iter;      // iteration of the last periodic measurement
  int record_iter;       // iteration of the last snapshot
  int phase;             // phase (1 or 2) at the last snapshot
  int superbasic_count;  // primal plus dual superbasics at the last snapshot
  int window;            // iterations without progress before acting
  int tightened;         // 1 when this run tightened tolerances to restore at the end
  int restore_count;     // restores of tightened tolerances in this state
  int check_period;      // iterations between periodic measurements
  double rate;           // objective change per iteration measured last
};
