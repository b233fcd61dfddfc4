// The dense columns of the barrier: columns long enough to fill the normal
// matrix A D A' are kept out of it and appended to the factored matrix as
// extra rows and columns (dimension m + k for k dense columns).  The length
// threshold comes from ZLV_PARAM_BAR_DENSE_COL_NZ (raised until fewer
// columns than dense_column_most reach it), or automatically from the fill
// cost model of presolve/dense_columns.h.
#pragma once

#include "barrier/barrier_records.h"

struct Environment;

// Finds the dense columns of the object's problem: sets their dense marks and
// creates the object's DenseColumns record when there are any.  Needs the
// problem's row copy (its structure) for the automatic threshold.  0 or ZLV_ERR_NO_MEMORY.
int find_dense_columns(Environment *env, BarrierObject *object);
// A record for count dense columns of total length entries over m rows
// (row starts m + count + 1).  Null when memory runs out (nothing is left).
DenseColumns *dense_columns_create(int count, int entries, int m);
// Frees the record and clears the pointer; null is ignored.
void dense_columns_free(DenseColumns **dense);
