// The two sources of the ordering graph (the normal matrix A·Aᵀ without its
// dense columns, and Q), and the call into the ordering driver for Q.
#pragma once
#include <cstdint>

struct Environment;
struct OrderControls;

// Source data of the normal matrix: the pattern of A by columns (matbeg,
// matcnt, matind) and by rows (row_start, m + 1 entries, and row_column, the
// column of each entry), and the per-column dense flags (null: no dense
// column).
struct NormalOrderingContext {
  int rows;
  const int *matbeg;
  const int *matcnt;
  const int *matind;
  const int *row_start;
  const int *row_column;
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

// Orders the n columns of Q given by the context by the controls; perm gets
// n entries (position -> column).  Returns what ordering_driver returns.
int ordering_q(Environment *env, const OrderControls &controls, const QOrderingContext *context,
               int *perm);

// Graph builders of the driver (see OrderGraphBuilder in order.h): the full
// pattern of A·Aᵀ without its diagonal and without the dense columns, and
// the pattern of Q without its diagonal.
int adjacency_normal(Environment *env, void *context, int64_t *total, int *degree, int **lists,
                     int *scratch, int *marks);
int adjacency_q(Environment *env, void *context, int64_t *total, int *degree, int **lists,
                int *scratch, int *marks);
// Stores a copy of a list of the given length (ZLV_ERR_NO_MEMORY when memory runs out).
int adjacency_store_list(int **lists, int vertex, const int *list, int length);

