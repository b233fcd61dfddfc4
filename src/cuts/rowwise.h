// The search's row-wise copy of the constraint matrix: in each row the
// binary columns first, then the general integers, each group by decreasing
// coefficient magnitude, then the rest; with the objective as a sparse row
// in minimization form and, once bound propagation is set up, the largest
// bound range of each row.
#pragma once

struct Environment;
struct Problem;
struct SearchState;

#include "search/core/rowwise_copy.h"

// Builds the copy in state->rowwise, freeing the row and objective arrays
// of an old one; 0 or ZLV_ERR_NO_MEMORY (what was allocated stays to be freed).
int rowwise_build(Environment *env, Problem *lp, SearchState *state);
// Frees the row arrays and the objective arrays; the objective count is 0.
void rowwise_free_arrays(SearchState *state);
// Orders one row's entries: binaries, then general integers, each by
// decreasing |coefficient| (ties in column order), then the others.
void rowwise_order_row(int count, int *ind, double *val, const char *ctype);
