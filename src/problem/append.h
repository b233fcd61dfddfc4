// Adding rows and columns to a problem: the tests that decide whether an
// addition fits the allocated storage as it is, and the upkeep of the
// Solution when columns are appended in place.
//
// The append workers themselves (append_rows, append_columns and the
// nonzero inserters) are declared in problem/cache.h, whose merge of pending
// additions calls them too.
#pragma once

#include "env/env.h"
#include "problem/problem.h"

// True when `count` new rows with nonzeros given row-wise (row i owns the
// entries beg[i] .. beg[i+1]-1, the last row up to nz_end; column indices
// below the stored column count) and their names can be appended without
// moving any stored entry: nothing pending, no free rows, the row and column
// spaces suffice, the columns lie in their own order and every column that
// receives entries has spare positions for them, and the names fit.  New
// 'R' rows with nonzeros never fit.
int lp_rows_fit(const Problem *lp, int count, int nz_end, const char *sense, const int *beg,
                const int *ind, char **names);

// True when `count` new columns with nz new entries and their names can be
// appended in place: nothing pending, no range columns, no free rows, the
// column space suffices, the entries fit after the last stored entry, and
// the names fit.
int lp_cols_fit(Environment *env, const Problem *lp, int count, int nz, char **names);

// True when new_count names (null: none given) fit the name table of one
// side.  A side without a table fits only when no names are given; a side
// with a table only when names are given and their characters fit after the
// stored names.
int lp_names_fit(int count, char **names, const char *store, int store_size, int new_count,
                 char **new_names);

// Keeps a factored Solution in step with `count` columns appended at
// `first`: the statuses and reduced costs of the internal columns from
// `first` up to the old next internal column (old_next) move up by count,
// every basis-head entry (and superbasic index) at or above `first` is
// renumbered, and the new columns get reduced cost 1e37 and a status from
// their bounds (null arrays: lower bound 0, upper bound infinite).  Nothing
// without a solution holding statuses, reduced costs and a head.
// The 'R' senses among sense[0 .. count-1] (0 for a null array).
int lp_count_ranged(int count, const char *sense);
void lp_solution_insert_columns(Problem *lp, int first, int old_next, int count, const double *lb,
                                const double *ub);

