// The LU factorization of the simplex basis.
//
// One LuFactor per problem holds P B Q = L U of the current basis matrix B
// (m rows, m basic columns) together with the row etas of the updates made
// since the last factorization.  The elimination (Markowitz threshold
// pivoting with a dense kernel for a dense remainder) fills the row file;
// assembly turns its result into the solve form used by the solves and the
// updates.
//
// Index spaces: rows of B; steps (order of elimination, the index of L
// columns, of inv_pivot and of the stored U rows); positions (the U order,
// permuted by updates through pos_to_step / step_to_pos); basis positions
// (columns of B).
//
// The UpdateFile record and its operations live in factor/lu_update.h,
// which must stay self-contained (it must not include this header).
#pragma once
#include <cstdint>

#include "env/heap.h"
#include "env/workvec.h"
#include "factor/lu_update.h"

struct Environment;
struct Problem;

// ---- Limits --------------------------------------------------------------

constexpr int32_t kLuMaxDim = 174999999;           // m
constexpr int32_t kLuMaxDimPlus2 = 524999999;      // m + 2
constexpr int32_t kLuRowFileLimit = 262499999;     // initial row-file size, U store, dense cells
constexpr int32_t kLuRowFileGrowLimit = 262499998; // row file after growth
constexpr int32_t kLuColFileGrowLimit = 524999998; // column file after growth
constexpr int32_t kLuColFileLimit = 174999999;     // column file plus its per-column arrays
constexpr int32_t kLuMaxRepairs = 10;              // singularity repairs per refactorization
constexpr int32_t kLuMaxRetries = 10;              // other retries of a factorization
constexpr double kLuDropTol = 1e-13;               // smaller fill and updates are dropped
constexpr double kLuDenseDensity = 0.6;            // dense switch of the elimination
constexpr double kLuDenseNever = 10.0;             // dense kernel switched off
constexpr double kLuFileFactorMin = 1.1;           // file factors after a memory retry

// Elimination modes.
constexpr int kLuRefactor = 0;  // factor the basis head and keep the factor
constexpr int kLuOneShot = 1;   // pivot an arbitrary set of columns, report flags only

// ---- The factor record ---------------------------------------------------

struct LuFactor {
  int32_t valid;                // 1 while the factor belongs to the current basis
  int32_t dim;                  // m
  void *block;                  // the one allocation of the fixed-length arrays
  double dense_density;         // dense switch; kLuDenseNever after the dense kernel ran out of memory
  int32_t compressed;           // a memory retry set both file factors to 1.1
  int32_t no_row_l;             // no row-wise copy of L is held
  int32_t col_singleton_steps;  // leading steps with empty L columns (column pass ran first)
  int32_t row_singleton_steps;  // steps taken by the row-singleton pass
  int32_t u_empty_lead;         // leading positions whose U column is empty
  int32_t first_changed_pos;    // m after a factorization; lowered by updates
  int32_t basis_nnz;            // nonzeros of B at the last factorization
  int32_t factor_nnz;           // nonzeros of L and U with the diagonal
  double *inv_pivot;            // [m+1] 1 / pivot of step k
  int32_t *l_begin;             // [m+2] L column of step k: [l_begin, l_end) in the L store
  int32_t *l_end;               // [m+2]
  int32_t *row_to_step;         // [m+2] inverse of step_row
  int32_t *l_index;             // L store: row index of each entry
  double *l_value;              // L store: multiplier of each entry
  int32_t *lrow_begin;          // [m] row-wise L: range of the L row of step k
  int32_t *lrow_end;            // [m]
  int32_t *lrow_index;          // row-wise L entries: step
  double *lrow_value;           //                     multiplier
  int32_t *ucol_begin;          // [m+2] U column of basis position j (above the diagonal)
  int32_t *ucol_end;            // [m+2]
  int32_t *ucol_aux;            // [m+2] work array of the factorization
  int32_t *ucol_index;          // U column store: step of the row
  double *ucol_value;           //                 value
  int32_t *urow_begin;          // [m+2] U row of step k in the row file (rows during elimination)
  int32_t *urow_end;            // [m+2]
  int32_t *urow_count;          // [m+2]
  int32_t *rowfile_index;       // [rowfile_capacity + 1] row file: basis position / header / -1
  double *rowfile_value;        // [rowfile_capacity]
  int32_t *step_row;            // [m+2] pivot row of step k
  int32_t *step_col;            // [m+2] basis position pivoted at step k
  int32_t *col_to_step;         // [m+2] inverse of step_col
  int32_t *pos_to_step;         // [m+2] U order
  int32_t *step_to_pos;         // [m+2]
  double *work;                 // [m+1] dense work vector
  double *work2;                // [m+1] further work vectors, zero between uses
  double *work3;
  double *work4;
  PackedVector spike_row;       // row eta of the pending update (capacity m)
  int32_t *iwork;               // [2m+2] integer work
  PackedVector spike_col;       // transformed entering column of the pending update
  int32_t *mark;                // [m+2] marks of the sparse solves, zero between uses
  int32_t *mark2;               // [m+2]
  IntHeap heap;                 // capacity m
  int32_t updates;              // updates since the last factorization
  UpdateFile update_file;       // the row etas of those updates
  int32_t *l_moved_index;       // L moved out of the row file by an update
  double *l_moved_value;
  int32_t u_update_slack;       // U entries updates may add beyond the factor's own
  int32_t ucol_capacity;        // U column store: allocated length
  int32_t ucol_limit;           //                 ceiling
  int32_t ucol_used;            //                 used length
  int32_t l_top;                // last row-file slot below the L store
  int32_t urow_used;            // end of the U rows in the row file
  int32_t rowfile_capacity;     // slots of the row file
  int32_t lrow_capacity;        // slots of the row-wise L copy
  double row_file_factor;       // copies of the ProblemData file factors
  double col_file_factor;
  int32_t update_reserve;       // U growth reserved for updates
  double avg_cost;              // refactorization test's average work per iteration
  int32_t cur_nnz;              // current size of L, U and the update file
  int32_t cum_nnz;              // sum of the sizes since the factorization
  int32_t basis_nnz2;           // basis_nnz again, for the refactorization test
  int32_t prev_updates;         // updates of the previous cycle
  int32_t col_singletons_first; // the column-singleton pass runs first
  // ---- fields added for the solves and updates go below this line ----
  // --- fields owned by the solves/update ---
  double matrix_nnz;            // nonzeros of the problem's matrix, taken at the first
                                // update after each factorization (cost test)
};

// ---- The matrix the elimination reads ----------------------------------

// Columns of the internal column space: matrix columns below first_slack
// (those at or above first_internal hold one entry and take no tolerance
// test), slack columns at or above first_slack (entry k - first_slack of
// slack_row / slack_coef).  Built from a problem by lu_matrix_of, or from
// plain arrays by tests.
struct LuMatrix {
  int32_t nrows;
  int32_t first_internal;
  int32_t first_slack;
  const int32_t *beg;
  const int32_t *cnt;
  const int32_t *ind;
  const double *val;
  const int32_t *slack_row;
  const double *slack_coef;
};

// File factors (read and multiplied on growth; normally the ProblemData
// fields) and the two update limits of the problem.
struct LuSizing {
  double *row_file_factor;
  double *col_file_factor;
  int32_t upd_limit_a;
  int32_t upd_limit_b;
};

// Outputs of one elimination: flags of the rows (m) and of the given
// columns (ncols) that received a pivot.  Owned by the caller.
struct LuFlags {
  int32_t *row;
  int32_t *col;
};

// ---- Record and entry points ---------------------------------------------

// Creates (or re-initialises) the problem's factor record.  0 or ZLV_ERR_NO_MEMORY.
int lu_init(Environment *env, Problem *lp);
// Creates a fresh record for m rows with an update file of the given
// capacity, taking the file factors and the second update limit as given.
// 0 or ZLV_ERR_NO_MEMORY (nothing allocated then).
int lu_create(LuFactor **out, int m, int update_capacity, int automatic, double row_file_factor,
              double col_file_factor, int upd_limit_a, int upd_limit_b);
// Update-file entry limit and the U slack from the update capacity.
void lu_size_update_limits(LuFactor *lu, int upd_limit_a, int upd_limit_b);
// Marks the factor invalid and empties it without freeing its arrays.
void lu_reset(LuFactor *lu);
// Frees the problem's record (nothing when it has none).
void lu_free(Problem *lp);
// Frees a record and clears the pointer.
void lu_destroy(LuFactor **lu_p);

// One-shot factorization of the given columns of the problem; reports the
// pivoted columns and rows.  0, kStatusSingularRepaired (singular), ZLV_ERR_NO_MEMORY.
int lu_factor(Environment *env, Problem *lp, int ncols, const int32_t *cols, int32_t *col_pivoted,
              int32_t *row_pivoted, const int32_t *row_mask, double threshold, double abs_tol);
// Whether the m columns cols (a basis head) make a basis that the
// refactorization at threshold and abs_tol pivots in full, judged on a
// factor record of its own (the problem's factor and file factors are left
// as they are).  True also when there is no room to judge.
bool lu_basis_factors(const Problem *lp, const int32_t *cols, double threshold, double abs_tol);
// Refactors the current basis head with retries and singularity repair.
// 0, kStatusSingularRepaired (repaired), ZLV_ERR_NO_MEMORY, ZLV_ERR_BASIS_SINGULAR.
int lu_refactor_repair(Environment *env, Problem *lp, double *threshold_ptr, double abs_tol,
                       int repair, double *cond_out);

// ---- Elimination ----------------------------------------------------------

// Markowitz threshold: to 0.1 when below, else +0.1, never above 0.99999.
void markowitz_raise(double *threshold);

// Elimination core over a matrix.  In refactorization mode cols is the basis
// head and ncols is m.  flags may be null; its arrays hold m and ncols ints.
// 0, ZLV_ERR_BASIS_SINGULAR, ZLV_ERR_NO_MEMORY, ZLV_ERR_DUPLICATE_ENTRY (a column names one row
// twice), kStatusDenseNoMemory (dense kernel out of memory), kStatusPivotGrowth (pivot growth).
int lu_markowitz_run(LuFactor *lu, const LuMatrix *a, const int32_t *cols, int ncols, int mode,
                     const int32_t *row_mask, double threshold, double abs_tol, double *cond_out,
                     LuSizing *sizing, LuFlags *flags);
// The same over the problem's matrix and file factors.
int lu_markowitz(Problem *lp, const int32_t *cols, int ncols, int mode, const int32_t *row_mask,
                 double threshold, double abs_tol, double *cond_out, LuFlags *flags);
// The matrix and sizing of a problem.
void lu_matrix_of(const Problem *lp, LuMatrix *a);
void lu_sizing_of(Problem *lp, LuSizing *s);
// The column-singleton order the next factorization takes (it follows the
// fill of the previous cycle).
int lu_singleton_order_next(const LuFactor *lu);

// Rewrites the U rows into the row file from the U column store (each row in
// increasing basis position, with room after it when the row file allows).
void lu_urows_rebuild(LuFactor *lu);
// Spread of the pivot magnitudes over the first nsteps steps, 1 included.
double lu_pivot_ratio(const LuFactor *lu, int nsteps);
// 1 when the pivot ratio q is too large for the threshold u.
int lu_growth_too_large(double q, double u);

// ---- Singularity repair and dependent rows -------------------------------

// Replaces the unpivoted basis columns by slacks of the unpivoted rows.
// 0 or ZLV_ERR_NO_MEMORY.
int repair_basis_singularity(Environment *env, Problem *lp, const int32_t *row_flags,
                             const int32_t *col_flags, int keep);
// Equality rows that depend on others, with their residuals.  0, ZLV_ERR_NO_MEMORY,
// ZLV_ERR_NO_PROBLEM.
int lu_find_dependent_rows(Environment *env, Problem *lp, int *count, int32_t *marks,
                           double *values, double abs_tol);

// ---- Solves and updates ------------------------------------------------------
// Implemented in lu_solve.cpp and lu_update.cpp; their implementer may adjust
// the signatures in this section.

void lu_ftran(LuFactor *lu, double *a, double *result);
void lu_ftran_sparse(LuFactor *lu, const ColumnView *col, WorkVector *out);
void lu_ftran_sparse_ws(LuFactor *lu, const ColumnView *col, WorkVector *out, double *work,
                        int32_t *mark, IntHeap *heap);
void lu_ftran_work(LuFactor *lu, const ColumnView *col, WorkVector *out);
void lu_solve_dse(LuFactor *lu, const ColumnView *a, const PackedVector *b, PackedVector *out_a,
                  double *out_b);
void lu_solve_dse_alt(LuFactor *lu, double *a, const ColumnView *b, PackedVector *out_a,
                      double *out_b);
void lu_solve_dse_dense(LuFactor *lu, double *a, const PackedVector *b, PackedVector *out_a,
                        double *out_b);
// A right side whose largest magnitude is below 1 is solved scaled up to it
// by a power of 2, so that the drop of tiny values counts against its size;
// a value is dropped only at kDrop times the largest term that made it when
// that lies below 1 (a product of small values is kept).
void lu_btran(LuFactor *lu, double *c, double *result);
void lu_btran_sparse(LuFactor *lu, const PackedVector *in, PackedVector *out);
void lu_btran_unit(LuFactor *lu, int j, PackedVector *out);
void lu_btran_unit_ws(LuFactor *lu, int j, PackedVector *out, double *work, int32_t *mark,
                      IntHeap *heap);
void lu_solve_entering(LuFactor *lu, int j, PackedVector *out);
void lu_btran_pricing(LuFactor *lu, double *acc, double x, int j);
void lu_solve_ratio(LuFactor *lu, int j, const PackedVector *in, PackedVector *row_out,
                    double *dense_out, int32_t *index_out, int32_t *count_out);
void lu_row_eta(LuFactor *lu, int j);
void lu_spike(LuFactor *lu, const ColumnView *col);

int lu_update_or_refactor(Environment *env, Problem *lp);
int lu_update(Environment *env, LuFactor *lu, int leaving, const ColumnView *entering,
              double pivot);
void lu_check_condition(Problem *lp, double pivot_magnitude, int force, int *status);

// Registers the factor's routines with the problem's invalidation.
void lu_records_register();
