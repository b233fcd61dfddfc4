// Column dominance: column j dominates column k (both integer) when moving
// a unit from k to j keeps every row satisfied and makes the objective
// strictly better, so that below j's upper bound k can sit at its lower
// bound.  The lists are built once at the root and applied at every down
// branch.
#pragma once

#include "search/hooks/preprocess_hooks.h"

// Entries of column j's rows whose magnitude differs by no more than this
// (relative to j's) count as equal.
constexpr double kDominanceTol = 1e-8;

// Builds state's lists (n, lengths, lists; both arrays absent when no
// column dominates another); 0 or ZLV_ERR_NO_MEMORY (the lists made so far are kept).
int dominance_lists_compute(Environment *env, Problem *lp, SearchState *state);
void dominance_lists_free(SearchState *state);

// The matrix by columns (column c at positions beg[c] .. end[c] - 1 of
// ind/val) with the senses of its rows, as the dominance test reads it.
struct DominanceMatrix {
  const int *beg, *end, *ind;
  const double *val;
  const char *sense;
};

// Whether j dominates k in every row of m.  dense_j holds column j by rows,
// dense_k is scratch handed back all zero; *work grows by k's length.
int column_dominates(int j, int k, const DominanceMatrix &m, const double *dense_j, double *dense_k,
                     double *work);

// At a node t branched down on column j, holds every column that j
// dominates at its lower bound: recorded in the node's bound list and set
// in its LP.  A column whose lower bound was raised in this node is
// skipped.  0 or the status of a failed bound-list entry (kStatusNodeNoMemory).
int dominance_apply_node(Environment *env, Problem *lp, const NodeBoundTarget &t);
