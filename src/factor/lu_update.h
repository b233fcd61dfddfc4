// The update file of the LU factor: one row eta per basis change since the
// last factorization (Forrest-Tomlin style), applied between the L and the U
// stages of the solves.
//
// This header holds the UpdateFile record (embedded in LuFactor as
// `update_file`) and its operations; factor/lu.h includes it.  Vectors w
// handed to the apply operations are indexed by storage step.
//
// LuFactor field owned by the update code (declared in factor/lu.h):
// `matrix_nnz`, the matrix size the automatic refactorization test uses,
// taken once per factorization cycle.
#pragma once
#include <cstdint>

#include "env/workvec.h"

struct Environment;
struct Problem;
struct LuFactor;
struct PricingWeightEstimate;

// Marker of "no update touches this step" in `first_update`.
constexpr int32_t kUpdNone = 2100000000;
// Hard ceiling of the entry arrays.
constexpr int32_t kUpdEntryLimit = 262499999;

struct UpdateFile {
  int32_t *upd_target;    // [capacity + 1] per update: the step whose work entry it rewrites
  int32_t *upd_begin;     // [capacity + 1] start of the entries of each update; [count] = end
  int32_t *upd_index;     // [entry_capacity] entry: a storage step
  double *upd_value;      // [entry_capacity] entry: its multiplier
  int32_t last_len;       // entries offered by the last add
  int32_t last_stored;    // 1 when the last add stored an update
  int32_t count;          // updates stored
  int32_t capacity;       // updates that fit, -1 while unallocated
  int32_t automatic;      // 1 when the capacity is the automatic one
  int32_t entry_capacity; // entries that fit
  int32_t entry_limit;    // ceiling of entry_capacity
  int32_t map_len;        // length of first_update
  int32_t *first_update;  // [map_len] per step: first update whose entries include it
  int32_t trouble;        // a pivot was refused since the file was cleared
};

// A pattern over a vector indexed by storage step: `index` lists `*count`
// steps, `mark` (all zero outside the listed steps) is nonzero for the listed
// ones.  Sparse operations append the steps that become nonzero.
struct StepPattern {
  int32_t *count;
  int32_t *index;
  int32_t *mark;
};

void lu_upd_init(UpdateFile *f);
// Sizes the map to m steps, then the per-update arrays.  0 or ZLV_ERR_NO_MEMORY.
int lu_upd_reserve(UpdateFile *f, int updates, int automatic, int m);
int lu_upd_resize_updates(UpdateFile *f, int n, int automatic);
int lu_upd_resize_entries(UpdateFile *f, int n);
int lu_upd_resize_map(UpdateFile *f, int n);
void lu_upd_release(UpdateFile *f);
void lu_upd_clear(UpdateFile *f);
int lu_upd_copy(UpdateFile *target, const UpdateFile *source);

// Forward rule: w[target[t]] = sum of v * w[j] over the entries of t.
void lu_upd_apply(const UpdateFile *f, double *w);
void lu_upd_apply_sparse(const UpdateFile *f, double *w, StepPattern pat);
void lu_upd_apply_pair(const UpdateFile *f, double *w1, double *w2);
void lu_upd_apply_pair_sparse(const UpdateFile *f, double *w1, double *w2, StepPattern pat);
// As lu_upd_apply_pair_sparse with the pattern count held in the caller's
// record (`*count` is read and written in place).
void lu_upd_apply_pair_sparse2(const UpdateFile *f, double *w1, double *w2, int32_t *count,
                               int32_t *index, int32_t *mark);
// Backward rule: from the last update down, y = w[target]; w[target] = 0;
// w[j] += y * v over the entries.
void lu_upd_apply_back(const UpdateFile *f, double *w);
void lu_upd_apply_back_sparse(const UpdateFile *f, double *w, StepPattern pat);

// Appends one update: the row eta of n entries (storage step, value) scaled
// by 1 / pivot.  A trivial eta (its own step with the value of the pivot) is
// written past the end and not counted.
void lu_upd_add(UpdateFile *f, int target, double pivot, int n, const int32_t *eta_index,
                const double *eta_value);
// Column view of the entries of the last stored update (after a trivial add:
// of the entry written past the end).
void lu_upd_last(const UpdateFile *f, ColumnView *view);
// 0 when n more entries fit (after growth), 1 when the file is full.
int lu_upd_room(UpdateFile *f, int n);
inline void lu_upd_drop_last(UpdateFile *f) { f->count -= f->last_stored; }
inline void lu_upd_restore_last(UpdateFile *f) { f->count += f->last_stored; }
inline void lu_upd_mark(UpdateFile *f) { f->trouble = 1; }

// ---- Update of the factor ------------------------------------------------

// Where an update reads and writes the problem's file factors and update
// limits (normally the ProblemData fields).
struct LuUpdateLimits {
  double *row_file_factor;
  double *col_file_factor;
  int *upd_limit_a;
  int *upd_limit_b;
};

// Results of lu_update_step.
constexpr int kLuUpdated = 0;
constexpr int kLuRefactorCost = 1;  // the automatic test found refactoring cheaper
constexpr int kLuRefactorFull = 2;  // the update did not fit or hit a limit

// The factor side of lu_update_or_refactor for a basis change: leaving basis
// position, entering column and the ratio test's pivot element; the matrix
// size and the pricing weight feed the automatic refactorization test.
// Always empties both spike vectors.
int lu_update_step(Environment *env, LuFactor *lu, int leaving, const ColumnView *entering,
                   double pivot, double matrix_nnz, double weight, LuUpdateLimits *limits);
// Weight of the refactorization cost for the problem's pricing (10, 12 or 20).
double lu_refactor_cost_weight(const Problem *lp);
// The condition check on the factor for a pivot of magnitude x.  entering
// may be null when no column enters.
void lu_check_condition_on(LuFactor *lu, int leaving, const ColumnView *entering, double x,
                           int force, int *status);
