// The cost model of dense columns in the normal matrix A A'.
//
// A column of length c adds up to c (c - 1) / 2 off-diagonal pairs to A A'.
// A few long columns can make the normal matrix dense; the barrier keeps the
// columns longer than a threshold out of it and treats them apart, at a cost
// that grows with their number.  The fill profile says how many pairs of
// A A' each column length creates first; the threshold choice weighs the
// fill left in the normal matrix against the dense columns taken out.
// Presolve uses the same model to compare a problem with its dual.
#pragma once

// The length from which columns are profiled one length at a time: shorter
// columns share bucket 0.  counts[0..m] is the histogram of the column
// lengths over m rows (counts[c] columns of length c).
int dense_count_cap(int m, const int *counts);

// The fill profile of A A' for the m x n matrix given both ways: profile[c]
// (c = 0..m) counts the pairs of rows that a column of length c creates
// first, every column shorter than dense_count_cap in bucket 0; very long
// columns are estimated instead of scanned.  Column j holds the rows
// colind[colbeg[j] .. colend[j]), row i the columns rowind[rowbeg[i] ..
// rowbeg[i] + rowlen[i]); collen and rowlen may be null (then taken from the
// starts and ends).  counts is the histogram of the column lengths.  0, or
// ZLV_ERR_NO_MEMORY when a work array cannot be allocated.
int dense_column_fill_profile(const int *counts, double *profile, int n, const int *collen,
                              const int *colbeg, const int *colend, const int *colind, int m,
                              const int *rowlen, const int *rowbeg, const int *rowind);

// The dense columns over m rows are kept fewer than this (half the rows, and
// at most 500): the dense part is factored as one dense block of their number
// squared, which beyond that costs more than the fill it spares.
int dense_column_most(int m);

// The threshold length above which columns count as dense, and the cost of
// that choice: the fill of the columns up to the threshold plus a charge for
// the dense ones.  counts and profile run over 0..m.  Without any column the
// threshold is 2100000000 and the cost 1e75.
void dense_column_threshold(int m, const int *counts, const double *profile, int *threshold,
                            double *cost);
