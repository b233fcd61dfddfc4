// Tree files: the whole state of a branch-and-cut search written to a file
// and read back into a matching problem to resume it.
//
// Layout (little-endian items without gaps; a marker is an int32 that is 1
// when the optional item after it is present, 0 when absent):
//   the problem: 3-byte tag, objective name (length with its zero byte, or
//     0), columns, rows, nonzeros, non-continuous count k, probing level,
//     the k non-continuous columns
//   presolve settings: presolved flag, ten int32 and one double
//   the searched problem: columns, rows, nonzeros, the search-state scalars,
//     row classes, incumbent, pseudo costs, recorded reduced-cost bounds,
//     global bounds, row flags, cut pool and stores, clique and implication
//     tables, dominance lists (each optional), the root node, the tree with
//     its pool slots, open nodes, heaps and node blocks.
#pragma once

#include <cstdio>

struct Environment;
struct Problem;
struct SearchState;

// Writes the search-state part of the searched problem (columns n, rows m);
// 0, ZLV_ERR_ERROR_WRITE_TRE_FILE or a node file's status.
int treefile_write_state(Environment *env, FILE *f, const SearchState *state, int n, int m);
// Reads it into the new search state of lp; 0, ZLV_ERR_TRE_TOO_SHORT (short or damaged),
// ZLV_ERR_TREE_MEMORY_LIMIT_EXCEEDED, ZLV_ERR_TRE_INCOMPATIBLE (a record this build does not keep),
// ZLV_ERR_NO_MEMORY or a builder's status.
int treefile_read_state(Environment *env, FILE *f, Problem *lp, SearchState *state);

// The exported entries' bodies.
int treefile_write_body(Environment *env, Problem *lp, const char *filename);
int treefile_read_body(Environment *env, Problem *lp, const char *filename);
