// The reductions that only a mixed-integer presolve runs: integer rows,
// coefficient reduction, bound strengthening, the SOS pass, the subset-row
// and clique passes, knapsack tightening and the singleton dual-bound pass.
//
// Every pass works on the working copy of the problem's PresolveRecord and
// returns 0, ZLV_ERR_PRESOLVE_INF_OR_UNBD (the problem is proven infeasible) or ZLV_ERR_NO_MEMORY
// (memory ran out); a failing pass leaves the working copy as it was at the failure.
#pragma once

#include <cmath>

#include "presolve/record.h"

// ---- Shared numbers ------------------------------------------------------------------

// A coefficient v is integral when v - floor(v + kMipIntegralTol) <= kMipIntegralTol.
constexpr double kMipIntegralTol = 1e-10;
inline bool pre_integral(double v) { return v - std::floor(v + kMipIntegralTol) <= kMipIntegralTol; }

// For every row, the live entries on live integer columns (mip_row_int).
void pre_count_integer_entries(PresolveRecord *rec);
// Stores a as the coefficient of row i's entry at row position p, in both
// orientations (the column copy is found along the entry's column, which is
// short where the row may be long).
void pre_set_entry(PresolveRecord *rec, int i, int p, double a);

// ---- Integer reductions (mip_int_rows.cpp, mip_bounds.cpp, mip_sos.cpp) ------------------

// Divides all-integer rows by the gcd of their coefficients, rounds their
// right-hand sides, and (with dual reductions) fixes the singleton columns of
// a covering row greedily by cost.
int pre_integer_rows(Environment *env, Problem *lp);
// Lowers integer coefficients that exceed a row's excess over its
// right-hand side; 0 or ZLV_ERR_NO_MEMORY.
int pre_coef_reduce(PresolveRecord *rec);
// Tightens column bounds from the rows' activity bounds, row by row from a
// queue; progress through presolve_progress from *last_report.
int pre_bound_strengthen(Environment *env, Problem *lp, double *last_report);
// One bound change of column j from a row with slack (a = sign x a_ij),
// whose error and slack are slack_doubt; the rows of the column are queued
// (queued[i] set, *queue_count raised).
int pre_tighten_from_row(Environment *env, PresolveRecord *rec, int j, double a, double slack,
                         Doubt slack_doubt, int row, char *queued, int *queue_count,
                         double *progress, int *changes);
// Proves crossed bounds infeasible and removes the columns strengthening fixed.
int pre_check_tightened_bounds(Environment *env, PresolveRecord *rec);
// Moves the right-hand side of every live inequality row outward by its
// error, before the reduced problem is built from them.
void pre_widen_inexact_rows(PresolveRecord *rec);
// Fixes the other members of SOS sets whose nonzero members presolve already
// decided; proves sets infeasible that the rows contradict.
int pre_sos_reduce(Environment *env, Problem *lp, PresolveRecord *rec);

// ---- Row-structure passes (mip_subset_rows.cpp, mip_clique.cpp) --------------------------

// Removes rows that a row of their support implies, and subtracts equality
// rows from the rows containing them; 0 or ZLV_ERR_NO_MEMORY.
int pre_subset_rows(Environment *env, Problem *lp);
// Subtracts ratio x row i from row k (row i's support lies in row k); marks
// is scratch of one entry per column, all 0 on entry and exit.
void pre_subtract_row(PresolveRecord *rec, int i, int k, double ratio, char *marks);
// Row k holds ratio x row i on row i's support plus other entries: removes the
// row that the other implies.
int pre_dominated_row_pair(Environment *env, PresolveRecord *rec, int i, int k, double ratio);
// Rewrites rows over binaries as cliques, extends the cliques and fixes what
// the extension decides; 0, ZLV_ERR_NO_MEMORY or a removal's status.
int pre_clique_rows(Environment *env, Problem *lp);
// Rebuilds the column-wise matrix from the row-wise one (live rows and
// columns only) and sets every live column's count.
void pre_rows_to_columns(PresolveRecord *rec);

// ---- Knapsack tightening (knapsack.cpp) ---------------------------------------------------

constexpr int kKnapsackListLimit = 10000;
// Work lists of knapsack_tighten (each of kKnapsackListLimit + 1 entries).
struct KnapsackLists {
  int *fwd_last;      // item index of the last item of each forward sum
  int *scratch_idx;
  double *fwd;        // forward sums (subsets of a prefix)
  double *suffix;     // sums of subsets of the items after the current one
  double *scratch;
};
// Merges a sorted list of n sums with itself shifted by value (sums above
// cap dropped, one within tol of its predecessor dropped), in place; the
// indexed form gives shifted sums the item index.  The new length, or -1
// when it would exceed limit.  scratch (and scratch_last) hold limit entries.
int subset_sum_merge_indexed(double *sums, int *last, int n, int item, double value, double cap,
                             int limit, double tol, double *scratch, int *scratch_last);
int subset_sum_merge(double *sums, int n, double value, double cap, int limit, double tol,
                     double *scratch);
// The largest prefix[i] + suffix[k] not above cap (both lists ascending), or
// -1 when none is.
double subset_sum_best_pair(const double *prefix, int np, const double *suffix, int ns, double cap);
// Tightens items a[0..n-1] > 0 and capacity *b in place; 0, or 1 when a list
// would exceed the limit (then a and b are unchanged).  *changes counts the
// values changed.
int knapsack_tighten(int n, double *a, double *b, KnapsackLists *lists, int limit,
                     double merge_tol, double tol, int *changes);
// Tightens every all-binary 'L' or 'G' row as a knapsack; 0 or ZLV_ERR_NO_MEMORY.
int pre_knapsack_rows(PresolveRecord *rec);

// ---- Singleton dual bounds (singleton_dual.cpp) ------------------------------------------

// Turns continuous unit singletons of integral rows into integer columns and
// tightens bounds from the row dual intervals the singletons' costs give;
// 0 or ZLV_ERR_NO_MEMORY.
int pre_singleton_dual_bounds(Environment *env, PresolveRecord *rec);
// Shell sorts (gap halved from count / 2) into ascending key order, the
// paired values moving with their keys.
void sort_pairs_by_key(int count, double *keys, double *paired);
void sort_tagged_by_key(int count, double *keys, int *paired);
