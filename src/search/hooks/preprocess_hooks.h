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
struct BoundList;
// One search thread's bound propagation at the nodes: its queue, the
// bounds it propagated at its last node and its frequency counts.  The
// owner makes it and reads it; the search holds one per thread (made and
// freed with the thread's node work) and asks it only for the bounds it
// saved.
struct NodePropagation;

// A node whose bounds a preprocessing routine moves: the node, its LP, its
// bound list (every bound moved is recorded there for the node's children)
// and the node's number in this thread.
struct NodeBoundTarget {
  SearchState *state;
  Problem *nodelp;
  Node *node;
  BoundList *bounds;
  int number;
};

struct PreprocessHooks {
  // Builds the row-wise copy into the state (an old one freed); 0 or ZLV_ERR_NO_MEMORY.
  int (*rowwise_build)(Environment *env, Problem *lp, SearchState *state);
  // Frees the row arrays and the objective row of the copy.
  void (*rowwise_free)(SearchState *state);
  // Row ranges and the unit-coefficient flag from the global bounds; 0 or ZLV_ERR_NO_MEMORY.
  int (*bndprop_init)(Environment *env, Problem *lp, SearchState *state);
  // A thread's propagation record, cleared (*prop null when the owner keeps
  // none); 0 or ZLV_ERR_NO_MEMORY.  And its release (*prop null after).
  int (*propagation_create)(NodePropagation **prop);
  void (*propagation_free)(NodePropagation **prop);
  // Clears the record's node state: no saved node, no useful call yet.
  void (*bndprop_reset)(NodePropagation *prop);
  // Propagates every row over the global bounds (prop the calling thread's
  // record, for its queue); 1 when that proves the problem infeasible,
  // else 0; *changes the bounds it moved.
  int (*root_propagate)(Environment *env, Problem *lp, SearchState *state, NodePropagation *prop,
                        int *changes);
  // Builds the column dominance lists; 0 or ZLV_ERR_NO_MEMORY.
  int (*dominance_build)(Environment *env, Problem *lp, SearchState *state);
  // Holds the columns a down-branched column dominates at their lower
  // bounds in the node LP; 0 or the status of a failed bound change.
  int (*dominance_apply)(Environment *env, Problem *lp, const NodeBoundTarget &t);
  // Tightens the node's integer bounds by propagation; 0 or a status,
  // *applied the bounds changed, *infeasible 1 when the node is infeasible.
  int (*node_strengthen)(Environment *env, Problem *lp, const NodeBoundTarget &t,
                         NodePropagation *prop, int *applied, int *infeasible);
  // The bounds the record saved when it propagated at node number (one per
  // column, valid until its next node); 1 with *lb and *ub set, else 0.
  int (*saved_bounds)(const NodePropagation *prop, int number, const double **lb,
                      const double **ub);
  // Frees the dominance lists, the row ranges and the copy's record.
  void (*release)(SearchState *state);
};

// Installs the owner's routines (the record must outlive every search).
void preprocess_hooks_register(const PreprocessHooks *hooks);
const PreprocessHooks &preprocess_hooks();

// The search's entries to the registered routines.
int bndprop_init(Environment *env, Problem *lp, SearchState *state);
// The thread's propagation record in its node work w: made, freed, cleared.
int node_propagation_create(NodeWork *w);
void node_propagation_free(NodeWork *w);
void bndprop_reset_state(NodeWork *w);
// Root propagation with the queue of the calling thread's node work w.
int bound_propagate(Environment *env, Problem *lp, SearchState *state, NodeWork *w, int *changes);
int dominance_lists_build(Environment *env, Problem *lp, SearchState *state);
// The node being processed on the thread of node work w, with its LP.
NodeBoundTarget node_bound_target(SearchState *state, Problem *nodelp, Node *node, NodeWork *w);
int dominance_apply_down_branch(Environment *env, Problem *lp, const NodeBoundTarget &t);
// *changes the bounds it moved.
int node_bound_strengthen(Environment *env, Problem *lp, const NodeBoundTarget &t, NodeWork *w,
                          int *infeasible, double *changes);
// The bounds propagation saved at the node w is processing; 1 with *lb
// and *ub set, 0 when it saved none there.
int node_propagated_bounds(const NodeWork *w, const double **lb, const double **ub);
// Frees what the preprocessing keeps in the state beyond the row-wise copy.
void preprocess_release(SearchState *state);

// Rounds the bounds of every column whose type is not 'C' inward to an
// integer: a finite lower bound (above -1e17) to ceil(l - tolerance), a
// finite upper bound (below 1e17) to floor(u + tolerance).
void bndprop_round_integer_bounds(int n, const char *ctype, double *lb, double *ub,
                                  double tolerance);
