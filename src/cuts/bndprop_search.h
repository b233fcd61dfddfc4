// Bound propagation in the search: its set-up from the row-wise copy, the
// run over the global bounds at the root, and the bound strengthening of
// the nodes, which applies only the integer bounds that rounding tightened.
#pragma once

#include "search/hooks/preprocess_hooks.h"

struct PropagationContext;

// The context over the problem's matrix (col_end: n entries the caller
// owns) and the state's row-wise copy, for the given bound arrays.
void bndprop_make_context(Environment *env, const Problem *lp, const SearchState *state,
                          double *lower, double *upper, int *col_end, PropagationContext *c);

// The queue arrays of one search thread, for 2 x rows row sides; 0 or 1001.
int bndprop_ensure_queue(NodeWork *settings, int rows);
// Row ranges and the unit-coefficient flag from the global bounds (an old
// range array freed); 0 or 1001.  Nothing without a row-wise copy.
int bndprop_setup(Environment *env, Problem *lp, SearchState *state);
void bndprop_free(SearchState *state);
// Clears the node-strengthening state: no saved node, no useful call yet.
void bndprop_reset(NodeWork *settings);
// Every row propagated over the global bounds; 1 when infeasible.
int bndprop_root(Environment *env, Problem *lp, SearchState *state, int *changes);
// Strengthens the bounds of the node being processed in the node LP and
// its bound list; 0 or a status (1001, an error of reading the bounds,
// 2052 from a full bound list).
int bndprop_node(Environment *env, Problem *lp, Problem *nodelp, Node *node, int *applied,
                 int *infeasible);
