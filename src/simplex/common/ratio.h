// The ratio-test workspace shared by every simplex ratio test, the
// superbasic push loops and the advanced pivoting workers.
//
// One workspace per simplex state: the dual state sizes it by all columns
// (slacks included), the primal state by the rows.  The record, the three
// candidate arrays, the taken list, the state array and the pass list lie in
// one block of the library allocator (the record first); the per-part arrays
// lie in a second block that `part_value` heads.  The workspace owns both blocks; the
// simplex state owns the workspace.
//
// Candidate slots of part h run from part_start[h] to part_end[h] - 1.
// Results stay valid until the next test on the same workspace.
#pragma once

// Sparsity-weighted scores of the second Harris pass (c the nonzero count
// of a structural column below the candidate limit):
//   d = 50.0 when c > 49, else c - 0.5;
//   dual (entering column):  a / d, any other candidate a * kRatioDualSlackScore;
//   primal (leaving column): a * d, any other candidate a * kRatioPrimalSlackScore.
constexpr int kRatioCountCap = 49;
constexpr double kRatioCappedDivisor = 50.0;
constexpr double kRatioCountOffset = 0.5;
constexpr double kRatioDualSlackScore = 2.000400080016003;  // 1 / 0.4999
constexpr double kRatioPrimalSlackScore = 0.4999;

// Candidate states (cand_state).
constexpr int kCandUntouched = 0;
constexpr int kCandReachedOnce = 1;  // primal phase 1: break point met once
constexpr int kCandPassed = 2;       // primal phase 1: passed for good

// Leaving destination after ratio_work_reset.
constexpr int kDestAfterReset = 1;

struct RatioTestWork {
  int capacity;           // candidate slots allocated
  int flip_switch;        // 1 at creation; phase-2 dual tests may flip boxed columns
  int plain_accept;       // 0 at creation; nonzero skips the objective-change and ratio conditions
  int candidate_limit;    // structural columns below it are scored by count; -1 scores all as slacks
  const int *col_count;   // nonzero count of each structural column (the problem's matcnt)
  double pivot_tol;       // smallest pivot magnitude, absolute and relative
  double harris_tol;      // relaxes the bounds in the Harris pass
  int count;              // candidates collected by the last test
  int *cand_index;        // [capacity] column (dual) or basis position (primal)
  double *cand_ratio;     // [capacity] unrelaxed blocking step
  double *cand_mag;       // [capacity] |pivot-row or pivot-column entry|
  int part_count;         // parts of the candidate space (1 without a partitioned copy)
  double *part_value;     // [parts] largest magnitude / best score / slope decrease;
                          //         heads the second block (the per-part arrays)
  double *part_bound;     // [parts] Harris bound after collection / best flip score
  int *part_choice;       // [parts] chosen slot, -1 for none
  int *part_start;        // [parts] first candidate slot of the part
  int *part_end;          // [parts] one past the last slot collected in the part
  int counter_a;          // reset to 0 per test; the primal phase-1 walk stores 0
  int passed_before_last; // reset to 0 per test; candidates passed before the walk's last step
  int *taken;             // [capacity] slots (or columns) taken by a long-step or flip walk
  int *part_taken_end;    // [parts] end of the part's taken list
  int *part_saved;        // [parts] saved copy of part_taken_end (best walk state)
  int *part_saved_copy;   // [parts] second saved copy
  int *cand_state;        // [capacity] kCand... states; taken marks of the dual walks
  int *pass;              // [capacity] the dual flip walk's current pass: per part h the slots
                          //   within the pass's bound, from part_start[h] to part_pass_end[h] - 1
  int *part_pass_end;     // [parts] end of the part's pass list
  double *part_next;      // [parts] Harris bound of the part's slots beyond the pass's bound
  int taken_count;        // entries of the taken list (primal phase 1: all passed candidates)
  int result;             // entering column (dual) or leaving position (primal); -1 none
  double step;            // ratio of the chosen candidate, or the bound-flip length
  double bound;           // final Harris bound
  double obj_change;      // change of the phase objective along the step
  double max_mag;         // largest candidate magnitude, or of the whole row / column
  int leave_dest;         // primal: 0 lower, 2 upper, 3 free; 1 after the reset
  // Read by the dual pivot step when it judges a rejected leaving row.
  double pivot_mag;       // magnitude of the chosen candidate's entry (0 when none)
  // The lone-entry path: when every candidate lies below the candidate
  // threshold (the largest below 1e-9) yet is no rounding beside the whole
  // row or column (1e-13 of its largest entry), and one of them ends the
  // walk before the step's end, the tests choose it instead of passing it
  // over (a column read as unbounded, a leaving row read as a proof of
  // infeasibility).  Only a caller that checks the basis the pivot makes
  // (simplex/common/lone_pivot.h), and otherwise takes the test's verdict
  // without the path, allows it.
  int lone_allowed;       // 0 at creation: the tests keep their thresholds
  int lone;               // reset to 0 per test; 1 when the result came by the path
};
