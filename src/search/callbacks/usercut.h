// User cuts and lazy constraints in the search: loading the problem's sets
// into the search's store at the root, the separation loops at integer
// feasible nodes and along an unbounded root direction, and the root's slack
// rows turned into lazy constraints.  Each returns 0 or the first failing
// status; a node LP that is no longer optimal ends a loop without error.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct NodeStatus;
struct SearchState;

// The problems a separation round works with: the caller's problem (the cut
// callback's context reads it), the searched problem and its node LP.
struct SearchProblems {
  Problem *orig, *lp, *nodelp;
};

// The problem's user cuts and lazy constraints into the store of lp's search
// (mapped to lp's columns when orig carries a presolve record).
int usercut_load_pools(Environment *env, Problem *orig, Problem *lp);
// While the root LP is unbounded: the stored rows (and the cut callback's
// cuts) violated along the direction, added and the LP solved again.
int usercut_ray_loop(Environment *env, SearchState *state, const SearchProblems &p, MipData *mip,
                     const char *ctype, NodeStatus *status, double *objective);
// At an integer feasible node LP solution: the violated stored rows and the
// cut callback's cuts are added and the LP solved again, until none is
// violated or the solution is no longer integer feasible.
int usercut_node_loop(Environment *env, SearchState *state, const SearchProblems &p, MipData *mip,
                      const char *ctype, NodeStatus *status, double *objective, int thread);
// Model rows with slack at the root leave the node LP (as empty rows) and
// become lazy constraints.
int lazy_activate(Environment *env, SearchState *state, Problem *lp, Problem *nodelp,
                  MipData *mip);
