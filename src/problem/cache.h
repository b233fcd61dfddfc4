// The pending-additions cache of a problem.
//
// Columns, rows and nonzeros that do not fit the allocated storage in place
// are collected here and merged into the ProblemData in one pass: when the
// cache grows past its threshold, when the caller asks (ZLVcompletelp), and
// at the start of almost every entry point (lp_flush_cache).  Pending items
// already have their model indices: pending column j is column
// base_cols + j, pending row i is row base_rows + i.
//
// Nonzeros are kept as a block of row vectors (mode 1), a block of column
// vectors (mode 2) or (row, column, value) triplets (mode 3); a vector block
// that is not continued is converted to triplets.
#pragma once

#include "zolva.h"

struct Environment;
struct Problem;
struct NameTable;
struct PresolveRecord;

// Nonzero modes.
constexpr int kCacheNzNone = 0;
constexpr int kCacheNzRows = 1;
constexpr int kCacheNzCols = 2;
constexpr int kCacheNzTriplets = 3;

// Minimum capacities of the first allocation of a section.
constexpr int kCacheMinItems = 100;     // columns, rows, vectors
constexpr int kCacheMinNonzeros = 500;  // nonzeros
// Pending counts at or below this never pass the threshold.
constexpr int kCacheFlushFloor = 10;

struct PendingCache {
  int base_cols;        // problem's column count when the cache last became non-empty
  int base_rows;        // problem's row count at that time
  int base_nzspace;     // problem's nzspace at that time (threshold only)
  int empty;            // 1: nothing pending
  int ncols;            // pending columns
  int colcap;
  double *obj;          // default 0.0
  double *lb;           // default 0.0
  double *ub;           // default +1e20
  char *ctype;          // created on first use ('C' for earlier columns)
  NameTable *colnames;  // created on first use
  int nrows;            // pending rows
  int rowcap;
  double *rhs;          // default 0.0
  char *sense;          // default 'E'
  double *rngval;       // default 0.0
  NameTable *rownames;  // created on first use
  int nzmode;           // kCacheNz...
  int first_vec;        // model index of the first vector of the block; -1 when none
  int vecs_added;       // vectors in the current block
  int nnz;              // pending nonzeros
  int nzcap;
  int *trip_row;        // mode 3
  int *trip_col;        // mode 3
  int nvec;             // vector begins stored (modes 1, 2)
  int veccap;
  int *vecbeg;          // start of each vector's entries
  int *vecind;          // column (mode 1) or row (mode 2) index of each entry
  double *val;          // value of each nonzero, all modes
  // Start upkeep still owed by a merge that stopped before its nonzeros went
  // in: the first column whose reduced costs, and the first row whose slacks,
  // wait for the pending nonzeros; -1 when none.
  int upkeep_col;
  int upkeep_row;
};

// ---- Lifetime -----------------------------------------------------------------

// Frees an existing cache and allocates a new empty one; ZLV_ERR_NO_MEMORY on failure
// (*cache_p is null then).
int lp_cache_create(PendingCache **cache_p, int base_cols, int base_rows);
// Frees every section and sets `empty`; the record stays.
void lp_cache_clear(PendingCache *cache);
// Frees every section and the record; *cache_p := null.
void lp_cache_free(PendingCache **cache_p);

// ---- Adding ---------------------------------------------------------------------
// Every array may be null (defaults above).  0, ZLV_ERR_NO_MEMORY, or ZLV_ERR_BAD_ARGUMENT for a
// negative count.

int lp_cache_add_cols(Environment *env, Problem *lp, int count, const double *obj,
                      const double *lb, const double *ub, const char *ctype,
                      const char *const *names);
int lp_cache_add_rows(Environment *env, Problem *lp, int count, const double *rhs,
                      const char *sense, const double *rngval, const char *const *names);
// `count` row vectors from model row `first`: vector k has the entries
// beg[k] .. beg[k+1]-1 (the last one up to end-1); ind holds column indices.
int lp_cache_add_row_nzs(Environment *env, Problem *lp, int first, int count, int end,
                         const int *beg, const int *ind, const double *val);
// The same for column vectors (ind holds row indices).
int lp_cache_add_col_nzs(Environment *env, Problem *lp, int first, int count, int end,
                         const int *beg, const int *ind, const double *val);
int lp_cache_add_nzs_triplets(Environment *env, Problem *lp, int count, const int *rowind,
                              const int *colind, const double *val);
// Turns a block of row or column vectors into triplets; 0 or ZLV_ERR_NO_MEMORY.
int lp_cache_to_triplets(PendingCache *cache);
// A name table for pending columns (letter 'x') or rows ('c'): room for
// `capacity` names, default names continuing after the problem's own, and
// one default name for each of the `pending` items already cached.
int lp_cache_names_create(NameTable **table_p, int problem_count, char **problem_names,
                          char letter, int base, int pending, int capacity);

// True when the cache is past its threshold.
int cache_needs_flush(const PendingCache *cache);

// ---- Merging ----------------------------------------------------------------------

// Merges the pending additions of the problem (and of the reduced problem of
// a presolve record kept for incremental changes).  0 or the status of the
// failing merge step; the items of that step and the later ones stay pending.
int lp_flush_cache(Environment *env, Problem *lp);
// Gives a problem whose cache was lost (a failed copy) a new one; 0 or ZLV_ERR_NO_MEMORY.
int lp_cache_ensure(Problem *lp);
// With st 0, merges the cache at once when it has grown past its threshold;
// returns st or the merge's status.
int lp_cache_flush_if_full(Environment *env, Problem *lp, int st);
// Merges the problem's own pending additions; with `raise` set the change
// kinds of the merged items are raised.
int lp_apply_cache(Environment *env, Problem *lp, int raise);

// The routines a merge calls: the append workers of the problem object and
// the presolve record's keep mark.  lp_flush_cache uses kCacheMergeHooks;
// another set lets a merge be driven without the real workers.
struct CacheMergeHooks {
  int (*append_columns)(Environment *env, Problem *lp, int count, const double *obj,
                        const double *lb, const double *ub, const char *ctype, char **names);
  int (*append_rows)(Environment *env, Problem *lp, int count, const double *rhs,
                     const char *sense, const double *rngval, char **names, int in_place);
  int (*add_row_nonzeros)(Environment *env, Problem *lp, int first, int count, int nnz,
                          const int *beg, const int *ind, const double *val, int in_place);
  int (*add_column_nonzeros)(Environment *env, Problem *lp, int first, int count, int nnz,
                             const int *beg, const int *ind, const double *val);
  int (*add_triplet_nonzeros)(Environment *env, Problem *lp, int count, const int *rowind,
                              const int *colind, const double *val);
  void (*start_price_new_columns)(Environment *env, Problem *lp, int first);
  void (*start_slacks_new_rows)(Environment *env, Problem *lp, int first);
  // The problem's presolve record: the reduced problem (null without a
  // record or without one), and the record's keep mark.
  Problem *(*presolve_reduced)(Problem *lp);
  int (*presolve_keep_mark)(Problem *lp);
  void (*presolve_set_keep_mark)(Problem *lp, int mark);
};
extern const CacheMergeHooks kCacheMergeHooks;

int lp_flush_cache_with(Environment *env, Problem *lp, const CacheMergeHooks *hooks);
int lp_apply_cache_with(Environment *env, Problem *lp, int raise, const CacheMergeHooks *hooks);

// ---- Changes to pending items -------------------------------------------------------
// Indices are model indices.  Nothing happens for a null cache or an index
// that does not name a pending item.

void lp_cache_set_obj(PendingCache *cache, int j, double value);
// letter 'L' lower, 'U' upper, 'B' both.
void lp_cache_set_bound(PendingCache *cache, int j, char letter, double value);
// Creates the type array when missing; 0 or ZLV_ERR_NO_MEMORY.
int lp_cache_set_ctype(PendingCache *cache, int j, char type);
void lp_cache_set_rhs(PendingCache *cache, int i, double value);
void lp_cache_set_rngval(PendingCache *cache, int i, double value);
void lp_cache_set_sense(PendingCache *cache, int i, char sense);
// Renames pending columns (rows): problem_count and problem_names are the
// problem's count and name array on that side.  0, ZLV_ERR_NO_MEMORY or a name-table status.
int lp_cache_set_colnames(PendingCache *cache, int problem_count, char **problem_names, int count,
                          const int *indices, const char *const *names);
int lp_cache_set_rownames(PendingCache *cache, int problem_count, char **problem_names, int count,
                          const int *indices, const char *const *names);
// Pending columns of type 'I', 'B', 'S', 'N'; 0 without a cache or type array.
int lp_cache_count_int(const PendingCache *cache);
int lp_cache_count_bin(const PendingCache *cache);
int lp_cache_count_semicont(const PendingCache *cache);
int lp_cache_count_semiint(const PendingCache *cache);

// ---- Routines the merge calls -------------------------------------------------------------

// Append workers of the problem object (append.cpp).  The nonzero workers
// take `count` vectors whose entries run from beg[k] to beg[k+1]-1, the last
// one up to nnz; they check every index (ZLV_ERR_COL_INDEX_RANGE column, ZLV_ERR_ROW_INDEX_RANGE
// row, ZLV_ERR_INDEX_RANGE bad begins) before anything moves.  With in_place set the caller has
// made sure that the new entries fit the columns' spare positions.
int append_columns(Environment *env, Problem *lp, int count, const double *obj, const double *lb,
                   const double *ub, const char *ctype, char **names);
int append_rows(Environment *env, Problem *lp, int count, const double *rhs, const char *sense,
                const double *rngval, char **names, int in_place);
int lp_add_row_nonzeros(Environment *env, Problem *lp, int first, int count, int nnz,
                        const int *beg, const int *ind, const double *val, int in_place);
int lp_add_column_nonzeros(Environment *env, Problem *lp, int first, int count, int nnz,
                           const int *beg, const int *ind, const double *val);
int lp_add_triplet_nonzeros(Environment *env, Problem *lp, int count, const int *rowind,
                            const int *colind, const double *val);
void lp_start_price_new_columns(Environment *env, Problem *lp, int first);
void lp_start_slacks_new_rows(Environment *env, Problem *lp, int first);

