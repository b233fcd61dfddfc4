// Storage of a problem: room for additions (growing the library's arrays or
// reporting that the caller's are too small), packing of the matrix and of
// the name stores, default names (env/default_names.h), the lookup of one
// matrix entry and the space query.
//
// Layout the routines rely on: the columns (structural and range columns,
// ncols_rng in all) lie in their own order in matind/matval, each run at or
// after the end of the previous one; the free rows lie in their own order at
// the top end of the nonzero space; names lie in array order in their store.
#pragma once

#include <cstdint>

#include "env/default_names.h"
#include "env/env.h"
#include "problem/problem.h"

// Characters kept in a name store for every spare row or column slot.
constexpr int kNameSlotReserve = 17;

// Makes room for an addition of new_cols columns, new_rows rows (of which
// new_ranged are 'R' rows, each bringing a range column with one entry) and
// new_nz nonzeros; the name arrays and the column types of the new items may
// be null.  Creates the name arrays, range values or column types that the
// addition needs, packs the matrix or name stores when that is enough, and
// reserves the rest.  0, ZLV_ERR_NO_SPACE (caller's arrays too small; a line was printed
// on the results channel), ZLV_ERR_NO_MEMORY, ZLV_ERR_UNABLE_CREATE_DEFAULT_NAMES,
// ZLV_ERR_NO_RANGE_VALUES, ZLV_ERR_NO_NAMES_EXIST or ZLV_ERR_NOT_MIP.
int lp_ensure_space(Environment *env, Problem *lp, int new_cols, int new_rows, int new_ranged,
                    int new_nz, char **colnames, char **rownames, const char *ctype);

// Checks (caller's arrays) or grows (library's arrays) the spaces so that
// they hold the given totals.  0, ZLV_ERR_NO_SPACE (after printing the shortage),
// ZLV_ERR_NO_MEMORY.
int lp_reserve_space(Environment *env, Problem *lp, int cols_needed, int rows_needed,
                     int nz_needed, int colchars_needed, int rowchars_needed);

// Packs the columns from position 0 and the free rows against the end of the
// nonzero space.  0, or ZLV_ERR_NO_MEMORY when a layout out of order needed scratch memory
// that could not be had (nothing moved then).
int lp_compact_columns(ProblemData *d);
// True when the columns are not packed from 0 in order (false for none).
int lp_columns_need_packing(int count, const int *beg, const int *end);
// True when the free rows do not end at the nonzero space or leave gaps.
int lp_free_rows_need_packing(int count, const int *beg, const int *cnt, int nzspace);
// The lowest start of a free row (nzspace without free rows): the columns
// may grow up to it.
int lp_free_rows_start(const ProblemData *d);
// The highest end position of the ncols_rng columns (0 without columns).
int lp_columns_end(const ProblemData *d);

// Copies the names one after another from the start of the store (of size
// characters) in array order and points every slot at its new place.
// Returns the first free character, or null when the names do not fit the
// store or scratch memory was missing (nothing moved then).
char *lp_pack_names(char *store, int size, char **names, int count);
// The first character after the stored names of one side (the name placed
// highest in the store ends the used part; names need not lie in array
// order), -1 when a name lies outside the store, 0 for none.
int64_t lp_names_end(int count, char **names, const char *store, int store_size);

// Looks for the row among the column's entries: *found 1 and its position,
// else *found 0 and the column's end position.
void lp_find_coef(const ProblemData *d, int row, int col, int *found, int *position);

// Drops the slack columns added for a run.
void slack_count_reset(Problem *lp);
