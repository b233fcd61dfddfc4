// Row-wise copies of the nonbasic part of the matrix, held by the Problem in
// three slots (rowwise, rowwise_part, pivrow_cache).
//
// A column is in a copy when it is neither fixed (SimplexState mark 2) nor
// basic.  Entries of a column at its upper bound are stored negated; slack
// entries keep their coefficient.  Every row keeps room for all its entries
// of structural and range columns, fixed or not, and its slack, basic or
// not, so columns move in and out without reallocation.  The first word of the plain
// copy and of the cache, and the second word of the partitioned copy, is the
// valid word.
//
// Each copy may keep a map from every column entry to its position, so that
// a column leaves the copy or changes sign at a pivot without a search
// through its rows; a copy without one (memory short, or filled from a kept
// snapshot) searches.
//
// A copy also keeps the state its columns stood in when its rows were last
// brought up to date.  A copy marked stale (a node's bounds or start, a
// crash basis) is then repaired column by column where few columns moved,
// instead of being laid out again from the matrix.
#pragma once
#include <cstdint>

#include "problem/solution.h"
#include "simplex/splx_const.h"

struct Problem;
struct RowwiseMap;    // entry positions of a copy (rowwise.cpp)
struct RowwiseTrack;  // column states a copy's rows hold (rowwise.cpp)

// Size guards of the blocks.
constexpr int kRowwiseHeaderBytes = 64;
constexpr double kRowwiseMaxBytes = 2100000000.0;        // plain block
constexpr double kPartitionedMaxBytes = 2099999936.0;    // partitioned block before its header
// Partitioned copy: at most this many blocks by the column ratio, and one
// more block per this many entries.
constexpr int kPartitionedMaxBlocks = 100;
constexpr int kPartitionedEntriesPerBlock = 1000000;

// Plain copy, one block; capacity: the SimplexState's nonzero count.
struct RowwiseCopy {
  int valid;        // 1 when filled and current
  int capacity;     // entries the block can hold
  int *row_beg;     // [m] row i's entries lie in row_beg[i] .. row_end[i] - 1
  int *row_end;     // [m]
  int *ind;         // [capacity] column index
  double *val;      // [capacity] value
  RowwiseMap *map;  // entry positions; null when the rows must be searched
  RowwiseTrack *track;  // column states of the rows; null when not kept
};

// Partitioned copy: part h holds the columns bounds[h] .. bounds[h + 1] - 1,
// its rows laid one after another (part 0's rows 0..m-1, then part 1's, ...).
struct PartitionedRowwiseCopy {
  void *block;        // the one allocation
  int valid;          // 1 when filled and current
  int capacity;       // entries the block can hold
  int threads;        // thread count it was built for
  int parts;          // part count P, a multiple of the thread count
  int *bounds;        // [P + 1] part boundaries over all columns
  int **row_beg;      // [P] pointers into P x m row begins
  int **row_end;      // [P] pointers into P x m row ends
  int *ind;           // [capacity] column index, shared by all parts
  double *val;        // [capacity] value, shared by all parts
  int *part_scratch;  // [P] per-part counter
  double **part_row_values;  // [P] pointers into P x m doubles (zeroed); only
                             // when the dual pricing mode is 3, else null
  RowwiseMap *map;           // entry positions; null when the rows must be searched
  RowwiseTrack *track;       // column states of the rows; null when not kept
};

// Column cache grouped by entry count: nonbasic columns of L entries (L
// below max_len) sit in slots of bucket L, each slot holding L rows and L
// values one after the other; longer columns go to the overflow list and are
// read from the column-wise matrix.  Slot s of bucket L starts at store position
// bucket_first[L] + (s - bucket_slot_lo[L]) * L.  Only structural and range
// columns are cached.  The record and each of its arrays are separate
// library allocations (free_pivot_row_cache frees them all).
struct PivotRowCache {
  int valid;           // 1 when current
  int max_len;         // L_max
  int *bucket_first;   // [max_len] store position of bucket L's first slot; -1 without a bucket
  int *bucket_next;    // [max_len] next free entry position of bucket L
  int *bucket_slot_lo; // [max_len] first slot of bucket L
  int *bucket_slot_hi; // [max_len] one past the last used slot of bucket L
  int *rows;           // entry store: row indices
  double *vals;        // entry store: values (negated at the upper bound)
  int overflow_count;  // columns on the overflow list
  int *overflow;       // columns of max_len or more entries
  int *slot_of;        // [columns] slot of each column, -1 when none
  int *column_of;      // [slots] column of each slot
};

// Part count of the partitioned copy for `columns` structural and range
// columns, `rows` rows, `entries` nonzeros and `threads` threads: blocks =
// columns / (50 rows + 50), at most 100, at least one per started million
// entries; then the smallest multiple of threads at least that (at least
// threads).
int partitioned_part_count(int columns, int rows, int64_t entries, int threads);

// How a column stands towards a plain copy: fixed (no room), with room but
// out of the copy (basic, or added for the run), in it with its sign, or in
// it negated (at its upper bound).
constexpr int kRowwiseFixed = 0;
constexpr int kRowwiseRoomOnly = 1;
constexpr int kRowwisePlus = 2;
constexpr int kRowwiseNegated = 3;

// The state of column j, for a pass over many columns without a call and
// the problem's pointers read again for each.
struct RowwiseStateView {
  const int *colmark;
  const int *cstat;
  int ncols_rng;
  int ncols_slk;
  int operator()(int j) const {
    if (j < ncols_rng && colmark[j] == kMarkFixed) return kRowwiseFixed;
    if (j >= ncols_slk || cstat[j] == COL_BASIC) return kRowwiseRoomOnly;
    return j < ncols_rng && cstat[j] == COL_AT_UPPER ? kRowwiseNegated : kRowwisePlus;
  }
};
RowwiseStateView rowwise_state_view(const Problem *lp);
