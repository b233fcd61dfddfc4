// The two sources of the ordering graph (the normal matrix A·Aᵀ without its
// dense columns, and Q), the calls into the ordering driver for each, and
// the renumbering of the barrier problem's rows by the resulting order.
#pragma once
#include <cstdint>

struct Environment;
struct BarrierProblem;
struct RowPermutation;

// Source data of the normal matrix: the problem (column-wise matrix and its
// RowCopy) and the per-column dense flags (null: no dense column).
struct NormalOrderingContext {
  const BarrierProblem *problem;
  const RowPermutation *permutation;
  const int *dense;
};

// Source data of Q: vertex v is Q's column column_map[v]; an entry in Q row
// r is vertex row_map[r] (negative: not a vertex).
struct QOrderingContext {
  int n;
  const int *qbeg;
  const int *qcnt;
  const int *qind;
  const int *column_map;
  const int *row_map;
};

// Orders the problem's rows by ZLV_PARAM_BAR_ORDERING: fills the
// permutation's first m entries (position -> row) and their inverse.
// Returns 0, ZLV_ERR_NO_MEMORY or ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING.
int ordering_normal(Environment *env, const BarrierProblem *problem, RowPermutation *permutation,
                    const int *dense);
// The same for the n columns of Q given by the context; perm gets n entries.
int ordering_q(Environment *env, const QOrderingContext *context, int *perm);

// Graph builders of the driver (see OrderGraphBuilder in order.h): the full
// pattern of A·Aᵀ without its diagonal and without the dense columns, and
// the pattern of Q without its diagonal.
int adjacency_normal(Environment *env, void *context, int64_t *total, int *degree, int **lists,
                     int *scratch, int *marks);
int adjacency_q(Environment *env, void *context, int64_t *total, int *degree, int **lists,
                int *scratch, int *marks);
// Stores a copy of a list of the given length (ZLV_ERR_NO_MEMORY when memory runs out).
int adjacency_store_list(int **lists, int vertex, const int *list, int length);

// Renumbers the problem's rows: row r becomes row inverse[r] (inverse from
// perm, position -> row), in the matrix (each column sorted again), the
// right-hand side and the senses.  *work is a double array of one entry per
// row, allocated when null (ZLV_ERR_NO_MEMORY on failure).  inverse is left holding the
// identity.
int barrier_permute_rows(BarrierProblem *problem, const int *perm, int *inverse, double **work);
// vector[k] := vector[perm[k]] for k < count, in place; nothing for a null
// vector.  inverse (count ints) is left holding the identity.
void permute_doubles(int count, const int *perm, double *vector, int *inverse);
