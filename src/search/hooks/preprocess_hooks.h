// The integer preprocessing the search runs but does not own: the row-wise
// copy of the matrix, the column dominance lists, bound propagation at the
// root and bound strengthening at the nodes.  Their owner (the cuts and
// preprocessing component, built on the search) registers its routines
// here at start-up; until it does, each entry does nothing and finds
// nothing, so that the search runs without them.
#pragma once

struct Environment;
struct Problem;
struct Node;
struct SearchState;
struct NodeWork;

struct PreprocessHooks {
  // Builds the row-wise copy into the state (an old one freed); 0 or 1001.
  int (*rowwise_build)(Environment *env, Problem *lp, SearchState *state);
  // Frees the row arrays and the objective row of the copy.
  void (*rowwise_free)(SearchState *state);
  // Row ranges and the unit-coefficient flag from the global bounds; 0 or 1001.
  int (*bndprop_init)(Environment *env, Problem *lp, SearchState *state);
  // Clears the node-strengthening state of one search thread.
  void (*bndprop_reset)(NodeWork *settings);
  // Propagates every row over the global bounds; 1 when that proves the
  // problem infeasible, else 0; *changes the bounds it moved.
  int (*root_propagate)(Environment *env, Problem *lp, SearchState *state, int *changes);
  // Builds the column dominance lists; 0 or 1001.
  int (*dominance_build)(Environment *env, Problem *lp, SearchState *state);
  // Holds the columns a down-branched column dominates at their lower
  // bounds in the node LP; 0 or the status of a failed bound change.
  int (*dominance_apply)(Environment *env, Problem *lp, Problem *nodelp, Node *node);
  // Tightens the node's integer bounds by propagation; 0 or a status,
  // *applied the bounds changed, *infeasible 1 when the node is infeasible.
  int (*node_strengthen)(Environment *env, Problem *lp, Problem *nodelp, Node *node,
                         int *applied, int *infeasible);
  // Frees the dominance lists, the row ranges and the copy's record.
  void (*release)(SearchState *state);
};

// Installs the owner's routines (the record must outlive every search).
void preprocess_hooks_register(const PreprocessHooks *hooks);
const PreprocessHooks &preprocess_hooks();

// The search's entries to the registered routines.
int bndprop_init(Environment *env, Problem *lp, SearchState *state);
void bndprop_reset_state(Environment *env, Problem *lp, SearchState *state,
                         NodeWork *settings);
int bound_propagate(Environment *env, Problem *lp, SearchState *state, int *changes);
int dominance_lists_build(Environment *env, Problem *lp, SearchState *state);
int dominance_apply_down_branch(Environment *env, Problem *lp, Problem *nodelp, Node *node);
// *changes the bounds it moved.
int node_bound_strengthen(Environment *env, Problem *lp, Problem *nodelp, Node *node,
                          int *infeasible, double *changes);
// Frees what the preprocessing keeps in the state beyond the row-wise copy.
void preprocess_release(SearchState *state);

// Rounds the bounds of every column whose type is not 'C' inward to an
// integer: a finite lower bound (above -1e17) to ceil(l - tolerance), a
// finite upper bound (below 1e17) to floor(u + tolerance).
void bndprop_round_integer_bounds(int n, const char *ctype, double *lb, double *ub,
                                  double tolerance);
