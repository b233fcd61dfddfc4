// The root cut loop: rounds of separation at the root while the objective
// moves, then the purge of the cuts that are slack in the final root LP.
#pragma once

struct Environment;
struct Problem;
struct Node;
struct SearchState;

// Runs the rounds on the node LP of lp.  *root is set to null when the root
// was closed (infeasible, cut off or a new incumbent); *rounds_done is 1
// once a round has been evaluated.  0 or the first error or MIP status.
int root_cut_loop(Environment *env, Problem *orig, Problem *lp, Node **root, int *rounds_done);
