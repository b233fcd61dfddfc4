// Working state of one elimination, shared by the Markowitz phase, the dense
// kernel and the assembly of the solve form.  Internal to the factorization.
#pragma once
#include <cstdint>

#include "factor/lu.h"

struct LuElim {
  LuFactor *lu;
  const LuMatrix *a;
  const int32_t *cols;
  int32_t ncols;
  int32_t m;
  int32_t nmax;          // max(ncols, m): length of the per-column arrays
  int mode;
  const int32_t *row_mask;
  double threshold;
  double abs_tol;
  LuSizing *sizing;

  int32_t steps;         // steps taken
  int32_t target;        // steps possible: min(rows taking part, ncols)
  int64_t active_nnz;    // entries of unflagged rows in unflagged columns
  int64_t fill;          // entries created minus entries dropped

  // Rows (m): flags, active counts (singleton passes), count lists.
  int32_t *row_flag;
  int32_t *row_act;
  int32_t *rnext;
  int32_t *rprev;
  int32_t *rlist;        // list a row is in, -1 for none; m + 1 marks a parked row
  int32_t *rhead;        // [m + 2]

  // Columns (nmax): flags, active counts, column file, count lists, marks.
  int32_t *col_flag;
  int32_t *col_cnt;
  int32_t *col_beg;      // slot after the column's header in the column file
  int32_t *cnext;
  int32_t *cprev;
  int32_t *clist;
  int32_t *chead;        // [m + 2]
  int32_t *col_mark;     // 1: column of the pivot row, 2: met in the current row
  double *cwork;         // pivot-row values by column (lu->work when ncols <= m)
  int32_t *queue;        // singleton queues, [nmax]
  int32_t *pivrow;       // columns of the current pivot row, [nmax]

  // Row file.
  int32_t row_fill;      // fill pointer: end of the used part

  // Column file (pattern only).
  int32_t *cfile;
  int32_t cfile_cap;
  int32_t col_fill;

  void *block;           // the per-call arrays
  double *own_work;      // per-call pivot-row values when ncols > m
};

// Row-file services used by the dense kernel.
void elim_compress_rows(LuElim *e);
// Reallocates the row file to ncap slots, moving L to the top.  0 or ZLV_ERR_NO_MEMORY.
int elim_resize_rows(LuElim *e, int64_t ncap);
// Grows the row file by at least `needed` slots (geometric growth).  0 or ZLV_ERR_NO_MEMORY.
int elim_grow_rows(LuElim *e, int64_t needed);

// Dense kernel on the remaining rows and columns.  0, ZLV_ERR_BASIS_SINGULAR or
// kStatusDenseNoMemory.
int lu_dense_factor(LuElim *e);
// Pivot search of the Markowitz phase: 0 with the pivot, or ZLV_ERR_BASIS_SINGULAR.
int lu_pivot_search(LuElim *e, int32_t *prow, int32_t *pcol, int32_t *pslot);
// Solve form after a successful elimination in refactorization mode.  0 or ZLV_ERR_NO_MEMORY.
int lu_assemble(LuElim *e);
