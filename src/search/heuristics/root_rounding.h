// The root rounding heuristic: before the tree search, fix every integer
// column whose root LP value lies within 0.1 of an integer and run a
// depth-first sub-search on the restricted problem that stops at its first
// integer solution.  The incumbent it finds stays; its tree is thrown away
// and the real search starts from an unchanged copy of the root.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct Node;

// Runs the heuristic on lp (orig the caller's problem) from the root node in
// *root.  0 when nothing was fixed or the sub-search ended its tree, else the
// sub-search's MIP status (104 at its first solution) or an error.  On
// return *root holds a fresh copy of the root node and the node LP its
// bounds; when the copy cannot be made the original root stays in *root and
// the error is returned.
int root_rounding_heuristic(Environment *env, Problem *orig, Problem *lp, Node **root);

// Fixes the near-integral non-continuous columns of the node LP's solution:
// binaries by one bound, other columns by both, recorded in the search
// settings' bound list and applied to the node LP.  *fixed the number of
// columns fixed.  0, a negated (reported) status of reading the values, or
// the bound list's status.
int rounding_fix_near_integral(Environment *env, Problem *nodelp, MipData *mip,
                               const char *coltypes, int *fixed);
