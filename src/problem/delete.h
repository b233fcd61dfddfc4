// Deleting rows and columns: the workers behind ZLVdelrows, ZLVdelcols,
// ZLVdelsetrows and ZLVdelsetcols, also used by the MIP model when it removes
// rows or columns, and the norm routines that the search uses on norm lists
// of the same shape.
#pragma once

#include "env/env.h"
#include "problem/problem.h"

// Delete rows (columns) first..last, both included; the caller has raised
// the change kind.  Keep the start in step.  0, ZLV_ERR_INDEX_RANGE for a range outside the
// rows (columns), or ZLV_ERR_NO_MEMORY when the MIP data cannot get its work array.
int lp_delete_row_range(Environment *env, Problem *lp, int first, int last);
int lp_delete_col_range(Environment *env, Problem *lp, int first, int last);

// Delete the rows (columns) whose new_index entry is -1 and renumber the rest
// through it (new_index holds one entry per row or structural column, kept
// items numbered from 0 in order).  0 or ZLV_ERR_NO_MEMORY.
int lp_delete_row_set(Environment *env, Problem *lp, const int *new_index);
int lp_delete_col_set(Environment *env, Problem *lp, const int *new_index);

// Dual norms as (head, value) pairs, head j >= 0 naming column j and -1-i
// the slack of row i: drop the entries of rows (columns) first..last, number
// later rows (columns) down by last - first + 1, keep the other entries in
// their order and store the new count.
void lp_dnorms_drop_rows(int *head, double *norm, int *count, int first, int last);
void lp_dnorms_drop_cols(int *head, double *norm, int *count, int first, int last);

// Primal norms: per column (*ncol in use) and per row (*nrow).  Dropping
// rows moves the later row norms down and lowers *nrow; dropping columns
// moves the later column norms down and keeps *ncol at the number of kept
// columns among the first *ncol.
void lp_pnorms_drop_rows(double *colnorm, double *rownorm, int *ncol, int *nrow, int first,
                         int last);
void lp_pnorms_drop_cols(double *colnorm, double *rownorm, int *ncol, int *nrow, int first,
                         int last);
