// Free rows: rows that do not constrain the problem, kept beside the matrix
// as the first rim vectors (type 1) of the ProblemData.  Free row k has its
// entries (column, value) in matind/matval at rimbeg[k] .. rimbeg[k] +
// rimcnt[k] - 1, in the block above the columns (free row 0 lowest), its name
// in rimname[k] when the problem has rim names, and in rimind[k] the place
// it holds among all rows, constraint rows and free rows together (numbered
// from 0; free rows are stored in increasing place).  Their values are never
// scaled.
#pragma once

#include <cstdint>

#include "problem/problem.h"

// Looks for column col among the entries of free row k, from the last entry
// backward: *found 1 and its *position, else *found 0.
void lp_find_free_coef(const ProblemData *d, int k, int col, int *found, int *position);

// Opens free row s (0 .. nfreerows) at combined position pos: the rim slots
// from s on move up one, the new row has no entries and the given name (the
// caller made room with lp_rim_names_room; ignored without rim names).
// The rim space must hold one more vector.  Positions of other free rows
// are left alone.
void lp_insert_free_row(ProblemData *d, int s, int pos, const char *name);
// Makes the rim names lie in order in their store with at least want free
// characters after them when packing can do it; returns the free characters
// after the names (0 without rim names, -1 when packing failed).
int64_t lp_rim_names_room(ProblemData *d, int64_t want);

// Sorts array[0 .. count-1] into descending order.
void sort_ints_desc(int count, int *array);
