// The symbolic factorization: the structure of L for a symmetric matrix
// given by its source (chol_source.h), in a given fill-reducing order.
//
// Column j of L holds the rows of column j of M's lower triangle and the
// remaining rows of every child in the elimination tree; consecutive
// columns with one structure form a fundamental supernode, and once a
// column is full to the bottom (or the tail positions are reached) every
// later column joins one dense tail.  Supernodes are then relaxed: a child
// is merged into its parent when the explicit zeros it brings cost less than
// the saved bookkeeping, and the columns are renumbered so that every
// subtree is a run of consecutive columns.  The statistics, the size checks,
// the out-of-core decision and the value storage follow.
#pragma once

struct Environment;
struct CholFactor;
struct CholSource;

// Q's pattern as the symbolic factorization reads it: the column for
// vertex v is column colmap[v] of the arrays (begin, count, index); a
// stored row index r is vertex rowmap[r] (negative: not a vertex).
struct QPattern {
  const int *begin;
  const int *count;
  const int *index;
  const int *colmap;
  const int *rowmap;
};

// The structure of the factor of Q of order n in the order perm
// (position -> vertex) with its inverse, both updated in place.
int symbolic_factor_q(Environment *env, CholFactor *f, int n, const QPattern *q, int *perm,
                      int *inverse);

// The whole symbolic factorization of the source's matrix of order n in the
// order perm (position -> vertex) with its inverse, both updated in place;
// the source's tail positions keep the last places.  Column structures,
// amalgamation (the source is told the renumbering), statistics and
// storage.  0, an error code, or kRunTimeUp when the run's time is up.
int symbolic_factor(Environment *env, CholFactor *f, int n, int *perm, int *inverse,
                    const CholSource &source);

// The column structures and fundamental supernodes (with the dense tail)
// into f's counts, supernode map and row lists.  0 or ZLV_ERR_NO_MEMORY.
int symbolic_columns(CholFactor *f, int n, const int *perm, const int *inverse,
                     const CholSource &source);

// Relaxes the fundamental supernodes and renumbers the columns: order[j]
// (n entries, allocated by the caller) receives the old column now at
// position j; perm and inverse are composed with it.  0 or ZLV_ERR_NO_MEMORY.
int supernode_amalgamate(CholFactor *f, int *perm, int *inverse, int *order);

// Integer space, nonzeros and operation count; the summary on the results
// channel; the size checks (ZLV_ERR_NO_MEMORY when the factor cannot be addressed,
// ZLV_ERR_NO_MEMORY_BARRIER above ZLV_PARAM_BAR_MEMORY_LIMIT); the out-of-core decision; the
// value storage and the factor workspace.
int print_factor_statistics(Environment *env, const CholSource &source, CholFactor *f);

// "L has %d super-nodes." and the histogram of supernode widths, at most
// nine widths a block.  work: n ints.
void print_supernode_histogram(Environment *env, const int *map, int n, int *work);
