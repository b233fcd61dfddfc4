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

// One search thread's propagation record: made cleared (no saved node, no
// useful call yet); 0 or ZLV_ERR_NO_MEMORY.  Freeing it sets *prop null.
int bndprop_record_create(NodePropagation **prop);
void bndprop_record_free(NodePropagation **prop);
// Row ranges and the unit-coefficient flag from the global bounds (an old
// range array freed); 0 or ZLV_ERR_NO_MEMORY.  Nothing without a row-wise copy.
int bndprop_setup(Environment *env, Problem *lp, SearchState *state);
void bndprop_free(SearchState *state);
// Clears the node-strengthening state: no saved node, no useful call yet.
void bndprop_reset(NodePropagation *prop);
// Every row propagated over the global bounds with the queue of the calling
// thread's record; 1 when infeasible.  Nothing without a record.
int bndprop_root(Environment *env, Problem *lp, SearchState *state, NodePropagation *prop,
                 int *changes);
// Strengthens the bounds of the node t in its LP and bound list, starting
// from the bounds prop saved at the node's parent when it has them; 0 or a
// status (ZLV_ERR_NO_MEMORY, an error of reading the bounds, kStatusNodeNoMemory from a full bound
// list).
int bndprop_node(Environment *env, Problem *lp, const NodeBoundTarget &t, NodePropagation *prop,
                 int *applied, int *infeasible);
// The bounds prop saved at node number; 1 with *lb and *ub set, else 0.
int bndprop_saved_bounds(const NodePropagation *prop, int number, const double **lb,
                         const double **ub);
