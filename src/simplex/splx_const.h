// Constants shared by the simplex records and routines.
#pragma once

// "No limit" / "none": shift limits, refresh requests, stale marks, and the
// API index that means "none" or "let the routine choose".
constexpr int kSplxNone = 2100000000;

// A step or bound that nothing limits.
constexpr double kSplxInfinity = 1e75;
// Time limits from this value on mean "no limit".
constexpr double kSplxNoTimeLimit = 1e74;
// Pricing arrays mark basic and fixed columns with this value; the phase-2
// dual ratio walk marks used candidates with it too.
constexpr double kSplxBasicMark = 1e37;
// Entries of at most this magnitude are never ratio-test candidates.
constexpr double kSplxZeroEntry = 1e-13;
// Smallest acceptable pivot magnitude of the ratio tests.
constexpr double kSplxPivotTol = 1e-8;

// At the end of a run an optimal basis is priced once more with this share
// of the optimality tolerance (once per call, by either method, and the
// runs that pricing starts are priced again, kSplxPolishFinishes): reduced
// costs just inside the tolerance, times large primal values, can otherwise
// leave the objective visibly short of the optimum on badly scaled models.
constexpr double kSplxPolishShare = 0.1;
// The runs on that this last pricing starts in one pass (primal finishes
// the dual hands over, or the primal's own resumed runs): each ends at an
// optimum of its own, priced again while the count allows, as a run that
// takes one doubt can leave another behind it.
constexpr int kSplxPolishFinishes = 3;
// An optimum in doubt (dual_doubtful_reduced_cost) is priced again at this
// share of the smallest reduced cost that casts the doubt, so that the
// primal simplex takes it; reduced costs below the floor are taken for
// roundoff of the duals unless their recomputation from their columns
// stands clear of its own roundoff.
constexpr double kSplxDoubtPriceShare = 0.5;
constexpr double kSplxDoubtFloor = 1e-14;
// The share of 1 + |objective| a column of the wrong sign may still gain
// before the optimum is in doubt: a tenth of what a caller may see lost
// (an optimum is held to 1e-6 of 1 + |optimum|).
constexpr double kSplxDoubtShare = 1e-7;

// Fast-finish level of runs whose caller reads only the objective and the
// basic values (the strong-branching trials): beyond the parameter's own
// levels, the fixed columns are not priced even when a limit stops the run.
constexpr int kFastFinishObjectiveOnly = 3;

// Per-column marks of the SimplexState and per-row marks of the dual state.
constexpr int kMarkNormal = 0;
constexpr int kMarkFixed = 2;        // fixed column taken out of the run
constexpr int kMarkRepaired = 32;    // dropped (column) or filled (row) by singularity repair
constexpr int kMarkCandidate = 33;   // rejected candidate held by a pricing list
constexpr int kMarkRayFailed = 34;   // a claim whose certificate failed its check, set aside
                                     // for the rest of the pass: the primal's entering column
                                     // whose unbounded ray failed (left out of pricing), the
                                     // dual's column whose dual infeasibility is rounding
                                     // (counted dual feasible) and the dual's basis position
                                     // whose infeasibility has no Farkas ray (not priced)

// Solution kinds of the pivoting work outside the simplex loops (beside
// kMethodPrimal and kMethodDual): pivot-out and the advanced set-up.
constexpr int kMethodPivotOut = 7;
constexpr int kMethodAdvanced = 8;

// Dual pricing modes (ZLV_PARAM_DUAL_PRICING): the infeasibility family
// (1 and 5, which switches to steepest edge later) and the steepest-edge
// family (2 to 4: the norm of the inverse row, the full norm, unit weights
// at the start).  Primal steepest edge is modes 2 and 3 of the primal pricing.
constexpr int kDualPriceWeights = 1;
constexpr int kDualPriceSteepFirst = 2;
constexpr int kDualPriceUnit = 4;
constexpr int kDualPriceSteepLast = 4;
constexpr int kDualPriceSwitch = 5;
constexpr int kPrimalPriceSteepFirst = 2;
constexpr int kPrimalPriceSteepLast = 3;

// Move directions of ratio tests and pushes.
constexpr char kDirUp = 'I';    // the variable increases
constexpr char kDirDown = 'D';  // the variable decreases

// Where a leaving variable goes.
constexpr int kDestLower = 0;
constexpr int kDestUpper = 2;
constexpr int kDestFree = 3;
