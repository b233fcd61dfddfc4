// Renumbering the rows or the structural columns of a problem by a
// permutation: every array and record that is indexed by them, or holds
// their indices, follows.  Derived records that a model change invalidates
// (solution, factorization, row-wise copies) are the caller's to drop.
#pragma once

#include "env/env.h"
#include "problem/problem.h"

// Row r becomes row to[r] for r in 0 .. nrows-1: the row indices of the
// structural columns' entries and of the right-hand-side and range rims, the
// per-row arrays, the start's row values and norms, and the row names
// (packed again in their new order).  The internal range columns and the
// slack list are left for the caller to rebuild.
void lp_permute_rows(Problem *lp, const int *to);

// Structural column j becomes column to[j] for j in 0 .. ncols-1: the
// per-column arrays, the names, the column indices of the free rows and of
// the bound rims, the start's column values and norms, the protected
// columns, and the mixed-integer records.  0 or the status of the latter.
int lp_permute_cols(Environment *env, Problem *lp, const int *to);
