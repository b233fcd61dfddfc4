// Products of a row vector y with the constraint matrix, through the
// row-wise copies of the nonbasic columns (simplex/common/rowwise.h): the pivot row
// (a row of the basis inverse times the matrix) and the reduced costs.
//
// Every routine computes r(j) = start(j) - sum over rows i of y(i) a(i, j),
// with a(i, j) as stored in the copy (negated for a column at its upper
// bound).  A null start means zeros.  Row-wise copies are given by their row
// begin and end arrays (row i's entries lie in begin[i] .. end[i] - 1) and
// their column-index and value arrays.
//
// The sparse-result routines clear the result, then pick their loop by the
// work the multiplier's rows need: when the row lengths add up to at most
// D / 25 (D the result's dimension) they keep a list of the touched columns
// through `marks` (one int per column, zero on entry and on return);
// otherwise they run without marks and rebuild the list from the values.
#pragma once

struct Problem;
struct ProblemData;
struct WorkVector;
struct PackedVector;
struct PartitionedRowwiseCopy;
struct PivotRowCache;

// Duals y = B^-T c_B of the Solution's basic costs, then the reduced costs
// dj = costs - y A through the column cache when it is current, else through
// the plain row-wise copy (built first when it is missing or stale).  Both
// outputs are dense: y has m entries, dj one per internal column.  0, or the
// status of the copy's build.
int compute_pivot_row(Problem *lp, double *y, double *dj, const double *costs);

// Dense result of n entries from a sparse multiplier; zero multipliers add
// nothing.
void pivot_row_dense(int n, double *result, const double *start, const PackedVector *y,
                     const int *row_beg, const int *row_end, const int *ind, const double *val);
// The same with a dense multiplier of m values; rows whose multiplier is
// exactly 0.0 are skipped.
void rowwise_product_dense(int m, int n, double *result, const double *start, const double *y,
                           const int *row_beg, const int *row_end, const int *ind,
                           const double *val);
// Sparse / dense multiplier over every block of a partitioned copy in turn
// (row_beg[h], row_end[h]: block h's rows).
void pivot_row_blocks(const PartitionedRowwiseCopy *pc, int n, double *result,
                      const double *start, const PackedVector *y, int *const *row_beg,
                      int *const *row_end, const int *ind, const double *val);
void rowwise_product_blocks(int m, const PartitionedRowwiseCopy *pc, int n, double *result,
                            const double *start, const double *y, int *const *row_beg,
                            int *const *row_end, const int *ind, const double *val);

// Result with an index list.  The result may be one part of a partitioned
// vector: its positions then run from scan_start to scan_start + dim - 1.
// The list is sorted ascending when the marked list is short (50 x count
// below the dimension) and otherwise rebuilt in ascending order; a
// one-entry multiplier lists the row's columns in row order.
void pivot_row_sparse(WorkVector *r, const PackedVector *y, const int *row_beg,
                      const int *row_end, const int *ind, const double *val, int *marks,
                      int scan_start);
// Like pivot_row_sparse; when the list is rebuilt, the positions below
// `split` come first and *below gets their number, else *below is -1 and the
// list stays as built.
void pivot_row_sparse_split(int split, WorkVector *r, int *below, const PackedVector *y,
                            const int *row_beg, const int *row_end, const int *ind,
                            const double *val, int *marks);
// Like pivot_row_sparse without ordering a marked list.
void pivot_row_sparse_unsorted(WorkVector *r, const PackedVector *y, const int *row_beg,
                               const int *row_end, const int *ind, const double *val,
                               int *marks);

// Reduced costs through the column cache: result of n entries, the first
// nstruct of them structural and range columns; columns of the cache's
// overflow list are read from the column-wise matrix (sign by their status:
// 2 at upper bound); slack j (nstruct .. n - 1) has row slack_row[j - nstruct]
// and coefficient slack_val[j - nstruct].
void pivot_row_cache_dj(int nstruct, int n, double *result, const double *start, const double *y,
                        const int *cstat, const ProblemData *data, const int *slack_row,
                        const double *slack_val, const PivotRowCache *cache);
