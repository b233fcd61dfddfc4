// Internal interface of the parallel-vector search and its pair rules
// (parallel.cpp, parallel_cols.cpp).
#pragma once

#include "presolve/reduce.h"

// One orientation of the working matrix: the vectors (rows or columns) with
// their slices, live counts and weights (right-hand sides or costs), and the
// live counts of the other dimension, whose entries are live while positive.
struct ParallelVectors {
  bool columns;
  int count;
  const int *beg;
  const int *end;
  const int *ind;
  const double *val;
  const int *cnt;
  const int *ocnt;
  const double *weight;
};

// Marks of the parallel test, one per row and one per column, -1 between
// tests; and whether the row rule takes only pairs of agreeing equality rows.
struct ParallelWork {
  int *row_marks;
  int *col_marks;
  bool agreeing_equalities_only = false;
};

// Groups the vectors by live count and pattern and hands candidate pairs to
// the row or column rule; 0, ZLV_ERR_PRESOLVE_INF_OR_UNBD or ZLV_ERR_NO_MEMORY.
int find_parallel_vectors(Environment *env, PresolveRecord *rec, ParallelWork &work,
                          const ParallelVectors &v);
// Whether vectors first and second have the same live index set and
// matching entries in one ratio (first = ratio * second, to 1e-8 relative).
// scatter: one slot per index of the other dimension, -1 on entry and
// return.
bool presolve_parallel_ratio(const ParallelVectors &v, int *scatter, int first, int second,
                             double *ratio);
// The parallel test of two rows or two columns of the working copy.
bool presolve_pair_ratio(const PresolveRecord *rec, ParallelWork &work, bool columns, int first,
                         int second, double *ratio);
// The pair rules; *handled tells whether the pair was parallel and changed
// something.  0, ZLV_ERR_PRESOLVE_INF_OR_UNBD or ZLV_ERR_NO_MEMORY.
int presolve_row_pair(Environment *env, PresolveRecord *rec, ParallelWork &work, int p, int q,
                      bool *handled);
int presolve_column_pair(Environment *env, PresolveRecord *rec, ParallelWork &work, int j, int k,
                         bool *handled);
// Opens column j's upper (lower) bound to infinity, counting its contribution
// to its rows' activity bounds on that side as infinite.
void presolve_open_bound(PresolveRecord *rec, int j, bool upper);
