// Column bounds of the node LP during the search: the setters that change
// one bound or a list of bounds while keeping the simplex's fixed and free
// column bookkeeping and the basis statuses consistent, the move from the
// node just processed to the next one, and the adaptation of automatic dual
// pricing to the iterations the nodes take.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct Node;
struct BoundList;

// Bound values at or beyond this magnitude are infinite.
constexpr double kNodeInfinite = 1e17;

// Gives one side ('L' or 'U') of column j back its global value, lifting a
// fixed mark the restored bounds no longer justify and setting one they
// call for (global bounds that fix the column).  The caller raises the
// change.
void node_restore_side(Problem *nodelp, int j, char side, double global);

// Brings the simplex's fixed mark and the basis status of column j up to
// date after its bounds were written directly: marked fixed when they meet,
// unmarked when they part.  The caller raises the change.
void node_settle_written_bounds(Problem *nodelp, int j);

// Moves every nonbasic column of the node LP's factored basis to a bound it
// can sit at under the node LP's present bounds (a free column that got a
// bound to that bound), after the bound arrays were written wholesale.
void node_lp_correct_statuses(Problem *nodelp);

// Sets the lower (upper) bound of column col of the node LP to value.
void node_lp_set_lower(Environment *env, Problem *nodelp, int col, int value);
void node_lp_set_upper(Environment *env, Problem *nodelp, int col, int value);

// Applies n bound-list entries ('L', 'U', 'B'; others and columns out of
// range are skipped) to the node LP, invalidating it once.
void node_lp_set_bounds(Environment *env, Problem *nodelp, int n, const int *cols,
                        const char *kinds, const int *values);

// How far the search has come: nodes processed, simplex iterations in all
// and those spent at the root.
struct IterationCounts {
  int nodes_done;
  int total_iterations;
  int root_iterations;
};

// A move of the node LP between nodes: the node to load, the node it leaves
// (its bound changes held in the search settings' bound list) and whether
// that node is re-packed from the list first.  Either node may be null.
struct NodeSwitch {
  Node *node;
  Node *previous;
  int reencode;
};

// Moves the node LP from the previous node back to the global bounds, then
// applies the new node's bound changes, and adapts the dual pricing to the
// iterations per node so far.  0, or the first error of packing or
// unpacking.
int apply_node_bounds(Environment *env, Problem *nodelp, MipData *mip, const char *coltypes,
                      const double *global_lb, const double *global_ub,
                      const IterationCounts &progress, const NodeSwitch &move);

// Filters the list against the global bounds so that no entry relaxes one:
// an 'L' below the global lower and a 'U' above the global upper bound are
// dropped; a 'B' outside [lower, upper] keeps only the side that tightens.
void boundlist_filter_global(BoundList *list, const double *global_lb, const double *global_ub);

// With automatic dual pricing (user_pricing 0) and a known iteration count
// per node (not negative): more than 50 selects pricing 4, fewer than 20
// pricing 5, anything between leaves it.
void adapt_dual_pricing(Environment *env, int user_pricing, int iterations_per_node);
