// Pricing records of both simplex methods: the adaptive candidate selector,
// the pricing weight estimate, the two dual pricing families and the four
// primal pricing rules.
//
// Dual side (hung on the DualSimplexState, the two exclude each other):
//   modes 1 and 5   DualInfeasibilityPricing (largest infeasibility)
//   modes 2, 3, 4   DualPricingNorms (steepest-edge family, weights by basis position)
// Primal side (hung on the PrimalSimplexState, at most one present):
//   -1, 0  PartialPricingRecord     1  DevexPricingNorms
//   2, 3   PrimalPricingNorms (steepest edge)     4  FullPricingRecord
// Each record is one block of the library allocator with its arrays and its
// selector's arrays laid inside.  Every record holds a candidate list (ints,
// capacity: the SimplexState's candidate-list size plus one); the state's
// candidate-list capacity and pointer refer to it while the record lives.
#pragma once

#include "env/heap.h"
#include "env/workvec.h"

// ---- Adaptive candidate selector -------------------------------------------

constexpr int kSelectorHeap = 0;
constexpr int kSelectorScan = 1;
constexpr int kSelectorWarmupPicks = 10;  // picks before the mode is measured
constexpr int kSelectorHalvePicks = 100;  // pick count at which statistics halve
constexpr double kSelectorScanRatio = 10.0;  // scan when n <= 10 a
constexpr double kSelectorLeaveScan = 5.0;   // a heap selector also needs n <= 5 a

// Answers which id has the smallest negative key, by scanning or from a heap,
// switching by the measured number of updates per pick.  Laid over a block
// supplied by its owner (selector_bytes_for_block).
struct AdaptiveSelector {
  int n;                  // candidates, ids 0 .. n-1
  int *position;          // [n] heap position of each id, -1 outside the heap
  int *ids;               // [n] ids handed to a heap build
  double *keys;           // [n] keys handed to a heap build
  double update_sum;      // running count of updates (halved with pick_count)
  int pick_count;         // picks since the statistics were last reset
  int rebuild_pending;    // 1 after creation or invalidation: the next pick adds n
  int mode;               // kSelectorScan or kSelectorHeap
  KeyedHeap heap;         // min-heap over ids by key, indexed through position
  const double *scale;    // the owner's scale array (its PricingWeightEstimate)
  // Set by the owner: the thread count of the partitioned row-wise copy for
  // the dual records (1 without one), 1 for the primal records.
  int part_count;
};

// ---- Pricing weight estimate -----------------------------------------------

enum WeightEstimateMode : int {
  WEST_ACTIVE = 0,         // active, not yet computed
  WEST_DUAL = 1,           // dual estimate computed and maintained
  WEST_PRIMAL = 2,         // primal estimate computed
  WEST_INACTIVE = 3,       // too small or factor too full; estimates stay 1.0
  WEST_OFF = 4,            // switched off (parameter or strong branching)
  WEST_MARKED = 5,         // numerical difficulty before the first computation
  WEST_DUAL_MARKED = 6,    // dual estimate computed, marked
  WEST_PRIMAL_MARKED = 7,  // primal estimate computed, marked
};

// rows x structural columns from which the estimate is active.
constexpr double kWeightEstimateMinSize = 3e7;
// Propagated counts above this mark a row as dense.
constexpr double kWeightEstimateDenseCount = 100.0;
// Extra bytes a state allocates for n entries: 32 n + 80.
constexpr int kWeightEstimateBytesPer = 32;
constexpr int kWeightEstimateBytesExtra = 80;

// Cheap per-candidate pricing weights (per basis row in the dual, per column
// in the primal), used as the selectors' scale.  Its arrays lie in the
// owning state's block after the state record.
struct PricingWeightEstimate {
  int mode;            // WeightEstimateMode
  double shift;        // added to every length; -1.0 after set-up
  double cap;          // upper bound of the propagated counts (0.2 m in the dual)
  double *estimate;    // [n] weights the selectors use; 1.0 after set-up and each reset
  double *propagated;  // [n] dual only: per basis row, the count pushed through the factors
  double *length;      // [n] dual only: per basis row, the entry count of its basic column
  int n;               // entries
};

// ---- Dual pricing families ---------------------------------------------------

// Modes 1 and 5: prices each basis row by its primal infeasibility d(i)
// (negative when infeasible).
struct DualInfeasibilityPricing {
  int status;          // 1 after set-up: the next selection recomputes every value (stale)
  int count;           // 0 after set-up
  int index_a;         // -1 after set-up
  int index_b;         // -1 after set-up
  double *values;      // [m] infeasibility of each row
  int *cand_list;      // candidate list; the dual state's tried-rows list
  AdaptiveSelector selector;  // over the m rows (used above 200 rows)
};

// Modes 2, 3, 4: dual steepest-edge weights, one per basis position.
//   mode 2: ||rho_p||^2;  mode 3: 1 + ||rho_p||^2 + ||alpha_p||^2;
//   mode 4: 1.0 at the start, then updated like mode 2.
struct DualPricingNorms {
  int mode;            // 2, 3 or 4 (copied from the dual state)
  int status;          // 1 at set-up: the next selection recomputes every value (stale)
  int index;           // index word
  int word_a;          // -1 at each set-up
  int word_b;          // -1 at each set-up
  int norms_valid;     // 1 once the weights of the current basis are computed
  int tau_pending;     // 1 at allocation: tau must be computed at the weight update
  double *tau;         // [m] scratch of the weight update, all zero between uses
  int *cand_list;      // candidate list; the dual state's tried-rows list
  double *weights;     // [m] by basis position; weights[0] = -1.0 at allocation
  double *values;      // [m] d(i) |d(i)| of each row (zeroed at allocation)
  AdaptiveSelector selector;  // over the m rows, keys values / weights (above 200 rows)
  // --- added for dual norms ---
  int cand_capacity;   // ints the candidate list holds (a reused record keeps its list)
};

// ---- Primal pricing rules ------------------------------------------------------

// Partial pricing: columns are priced in interleaved sections (section s
// holds the columns s, s + stride, s + 2 stride, ...); the candidate list is
// filled until it holds more than `target` candidates and only the best
// `keep` stay listed after each sort.  Set-up: keep = target = the section
// count of the one rule in simplex.h, stride = the section size.
struct PartialPricingRecord {
  int status;          // 0 after set-up
  int keep;            // section count as set up (total); candidates kept after a sort
  int target;          // section count now (current); lowered by 1, not below 2
  int stride;          // section size: number of interleaved sections scanned
  int next_section;    // 0 after set-up
  int cand_count;      // 0 after set-up
  int refresh;         // 1 after set-up: listed reduced costs must be recomputed
  double picked_dj;    // reduced cost of the last pick; 0 after set-up
  double *cost;        // [structural + range columns] sense x objective (phase 2), 0 (phase 1)
  // The four per-candidate arrays, (sections + columns / size + 2) entries each.
  int *perm;           // sort permutation (candidate positions)
  char *cand_dir;      // direction of each candidate, 'I' or 'D'
  int *cand_col;       // candidate columns
  double *cand_key;    // candidate keys
  PricingWeightEstimate *estimate;  // the primal state's estimate; scales the keys
  int *cand_list;      // candidate list; the primal state's rejected-candidate list
  // --- added for the partial-pricing rule ---
  int sorted;          // candidates of the last sort (the list lies in key order)
};

// Devex: reference-framework weights.
struct DevexPricingNorms {
  int status;          // 0 at set-up
  int index;           // -1 at set-up
  int free_count;      // columns of free_list
  int *free_list;      // columns with status 3 (free or superbasic) at set-up
  int *cand_list;      // candidate list; the primal state's rejected-candidate list
  double *signed_cost; // [N] signed pricing cost of each column (1e37 basic or fixed)
  double *ref_weight;  // [N] reference weights W, 1.0 after a reset
  double *ratio;       // [N] reduced cost / W, 1e37 for basic or marked columns
  WorkVector row_work; // dimension m: transposed solve of the pivot row
  int *ref_flag;       // [N + m] 1 when the column belongs to the reference framework
  int *row_ref_flag;   // [m] per basis position: its basic variable is in the framework
  PackedVector row_packed;  // over the columns
  int *col_filter;     // [N] marks handed to the pivot-row product
  AdaptiveSelector selector;  // over all columns, keys the ratios
  int stale;           // 1: the ratios are rebuilt before the next pick
  PartitionedVector pivot_row;  // one part, over row_packed's storage
  // --- added for the devex rule ---
  PackedVector row_solve;  // the inverse row of the last pivot, over row_work's storage
  int ncols;           // entries of the per-column arrays: the run's columns plus
                       // room for one added slack per row
};

// Full pricing (candidate list): every column priced by its reduced cost.
struct FullPricingRecord {
  int status;          // 0 at set-up
  int index;           // -1 at set-up
  int free_count;      // columns of free_list
  int *free_list;      // columns with status 3 at set-up
  int *cand_list;      // candidate list; the primal state's rejected-candidate list
  double *signed_cost; // [N] signed pricing cost (zeroed at set-up)
  WorkVector row_work; // dimension m
  int *col_work;       // [N] zeroed at set-up
  PackedVector col_packed;  // over the columns
  AdaptiveSelector selector;  // over all columns, keys the reduced costs
  // --- added for the candidate-list rule ---
  int ncols;           // entries of the per-column arrays (as for devex)
};

// Primal steepest edge: gamma_j = 1 + ||B^-1 a_j||^2, values v_j = d_j |d_j| / gamma_j.
constexpr double kPrimalNormCap = 1e8;  // initial weights are capped here
constexpr double kPrimalFreeEnter = 1e-5;  // a free column above this enters at once

struct PrimalPricingNorms {
  int status;          // 0 at set-up
  int index;           // -1 at set-up
  int free_count;      // columns of free_list
  int *free_list;      // columns with status 3 at set-up
  int *cand_list;      // candidate list; the primal state's rejected-candidate list
  double *signed_cost; // [N] signed pricing cost of each column
  double *weight;      // [N] gamma, 1.0 at each set-up
  double *value;       // [N] v_j, the selector's keys
  WorkVector row_work; // dimension m: the inverse row rho_r
  PackedVector pivot_packed;    // over the columns
  PartitionedVector pivot_row;  // one part over pivot_packed (the pivot row)
  int *col_mark;       // [N] zeroed at set-up
  PackedVector tau_packed;  // over max(rows, columns)
  double *tau;         // [max(rows, columns)] the vector tau
  AdaptiveSelector selector;  // over the columns
  int rebuild;         // 1 at set-up: every v_j is recomputed before the next pick
  int threads_raw;     // raw ZLV_PARAM_THREADS value
  // --- added for primal steepest edge ---
  int ncols;           // columns the per-column arrays hold (the run's columns at set-up
                       // plus room for one added slack per row)
};
