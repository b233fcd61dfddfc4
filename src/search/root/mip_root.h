// Root processing of a search: the records of a new search, preprocessing,
// the root LP and the root node (mip_root); then the rest of the root
// sequence and the start of the tree search (mip_search_tree, run_search).
// A resumed search skips the preprocessing and the root LP and continues
// from the stored tree.
#pragma once

struct Environment;
struct Problem;
struct SearchState;
struct MipData;
struct Node;
struct NodeStatus;
struct SosSets;
struct NodeWork;

// The global bounds of the search: copies of the problem's bounds, integer
// bounds rounded inward; the recorded objective bounds.  0, ZLV_ERR_NOT_MIP, ZLV_ERR_NO_MEMORY.
int root_setup_global_bounds(Environment *env, Problem *lp);
// SOS sets against the global bounds: too many members forced nonzero is
// error -ZLV_ERR_INFEASIBLE_BOUNDS_SET_NUMBER (printed); otherwise members that must be 0 are fixed
// there.
int root_check_sos_bounds(Environment *env, SearchState *state, const SosSets *sos);
// Branching priorities and directions per column from the priority order,
// the pseudo-cost arrays and the arrays of the variable rule.  0 or ZLV_ERR_NO_MEMORY.
int root_setup_priorities(Problem *lp);
// A resumed search's root node goes into the fresh node LP: an all-zero
// start, then the node's bounds.  0, ZLV_ERR_NULL_POINTER or an error.
int resume_restore_root(Environment *env, SearchState *state, Problem *nodelp, MipData *mip,
                        const char *ctype, Node *root);
// The bound changes of the root's strong branching into the global bounds,
// bound propagation, and a new root LP when anything changed.  0 or an error.
int root_tighten_and_resolve(Environment *env, Problem *lp, SearchState *state);
// Whether more than 0.4 of the root's fractional columns (settings'
// candidates) lie within 0.1 of an integer: the root rounding heuristic is
// then switched on.
int root_mostly_near_integral(const NodeWork *settings);
// The words of a root LP outcome for the log: method and status text, or
// the text of a presolve code.  text holds at least 512 characters.
void mip_status_words(Environment *env, const NodeStatus *status, char *text);
// From the tree creation on, the rest of the root sequence and the tree
// search; 0, a MIP status or an error.
int mip_search_tree(Environment *env, Problem *orig, Problem *lp, int resume);
