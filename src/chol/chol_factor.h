// The supernodal Cholesky factor L·D·Lᵀ of a symmetric matrix (the
// barrier's normal matrix, or Q for the positive-semidefinite test): its
// record, creation and freeing.
//
// L is unit lower triangular and stored by supernodes: runs of consecutive
// columns f..l whose structures below the diagonal block are one list.  The
// numeric factorization works on panels, supernodes cut to the panel width
// (chol_workspace.h).  A panel of columns f..l (width w = l - f + 1) with
// c = counts[f] rows is stored row by row from values + starts[f]:
//   the w×w lower triangle packed by rows (row i holds i + 1 entries, the
//   diagonal entry last), then the c - w rows below the panel, w entries
//   each: c·w - (w² - w)/2 doubles in all.
// The diagonal positions hold the pivots d, the others L.  Row r of a panel
// is the row whose index stands at position r of the panel's row list.
#pragma once

#include "chol/chol_controls.h"
#include "chol/chol_outofcore.h"

struct FactorWorkspace;

// Doubles of dense work per thread: 2n, but at least this many.
constexpr int kDenseWorkFloor = 13442;

struct CholFactor {
  int dimension;           // n: the order of the matrix
  int threads;             // threads the per-thread arrays are sized for
  double *diagonal;        // n: the assembled diagonal, where the caller keeps one
  double *values;          // nonzeros: L and D panel by panel; null out of core
  int **row_list;          // n: ascending rows of column j, diagonal first;
                           // the columns of a supernode share one list
  int *counts;             // n: rows of column j of L, diagonal included
  int64_t *starts;         // n + 1: prefix sums of counts (panel offsets in values,
                           // and in the factor files out of core)
  int *supernode;          // n: first column -> last column; other -> first column
  int *update_start;       // n + 1: per target panel, its slice of the update lists
  int *update_source;      // first column of the source panel of each update
  int *update_position;    // position in the source's list of its first row in the target
  double *pivots;          // n: the reference diagonal, then the pivots d
  double operation_count;  // sum of counts²
  double nonzeros;         // sum of counts
  double diagonal_scale;   // power of two applied to D before factoring; 1 unscaled
  double pivot_ratio;      // largest pivot / smallest nonzero pivot magnitude
  int negative_pivots;
  int tiny_pivots;
  int *panel;              // n: as supernode, for panels
  int *task_start;         // n: first column of each task (several threads only)
  int *task_end;           // n: one past its last column
  int *done;               // n: per panel 0 until finished, then 1 (several threads
                           // only); written with release, read with acquire
  int out_of_core;         // 1 while the values live in temporary files
  OutOfCoreStore store;
  int *position_map;       // threads·n: one scatter map per thread
  int *relative;           // threads·n: one index work array per thread
  double *dense_work;      // threads·work_size
  int work_size;           // W: doubles of dense work per thread
  FactorWorkspace *workspace;
  CholControls controls;   // the caller's, kept from the creation
};

// Makes the record and every array for n and threads (task lists and done
// flags only for more than one thread) and stores it in *slot; the factor
// keeps the controls, and may go out of core when they allow it.
// ZLV_ERR_NO_MEMORY when memory runs out (the partial record stays in *slot
// for its owner to free).
int cholfactor_create(CholFactor **slot, int n, int threads, const CholControls &controls);

// Frees the factor and everything hanging off it and clears the pointer;
// rows is the factored matrix's dimension.  A null factor only clears it.
void cholfactor_free(CholFactor **factor, int rows);

// Enlarges the per-thread arrays (position maps, relative indices, dense
// work) for threads, and makes the task lists and done flags when a factor
// made for one thread is to run on several.  Nothing when the factor is
// already large enough.  ZLV_ERR_NO_MEMORY when memory runs out (what was enlarged stays).
int cholfactor_thread_arrays_grow(CholFactor *factor, int threads);

// 1 when column j is the first column of its supernode (or panel, with the
// panel map).
inline bool chol_is_first(const int *map, int j) { return map[j] >= j; }
