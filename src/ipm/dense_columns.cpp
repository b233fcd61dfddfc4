// Finding the dense columns (see dense_columns.h).  Small problems have none:
// below ZLV_PARAM_BAR_DENSE_MIN_ROWS rows the normal matrix is cheap however
// dense it gets.  A positive ZLV_PARAM_BAR_DENSE_COL_NZ is the threshold
// itself, raised where more columns than the fill cost model ever takes
// apart (dense_column_most) reach it; 0 asks the model, which is run only
// when some column is at least the cap of the model long (else none can
// qualify).
#include "ipm/dense_columns.h"

#include "barrier/barrier_param.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "presolve/dense_columns.h"

namespace {

// Display level from which the search announces its threshold.
constexpr int kDisplayThreshold = 2;

int column_length(const BarrierProblem *bp, int j) { return bp->matend[j] - bp->matbeg[j]; }

// The given threshold T, raised until fewer columns than dense_column_most
// reach it.  The dense columns form one dense block of the factor, whose
// work grows with the cube of their number: with most of the columns at
// the threshold (10,448 of fit2d's 10,473 from 8 nonzeros over 25 rows)
// each factorization took 3.8e11 operations, where keeping them in the
// normal matrix costs a 25 x 25 one.  The longest columns stay apart.
int given_threshold(const BarrierProblem *bp, const int *counts, int threshold) {
  const int most = dense_column_most(bp->rows);
  int raised = threshold, longer = 0;
  for (int c = bp->rows; c >= threshold; --c) {
    if (longer + counts[c] >= most) {
      raised = c + 1;
      break;
    }
    longer += counts[c];
  }
  return raised;
}

// The automatic threshold T: columns of length T or more are dense.  0 or
// ZLV_ERR_NO_MEMORY in *status.
int automatic_threshold(const BarrierProblem *bp, const int *counts, int *status) {
  const int m = bp->rows, n = bp->cols;
  *status = 0;
  int threshold = m + 1;
  if (m >= dense_count_cap(m, counts)) {
    double *profile = mem_calloc_n<double>(static_cast<size_t>(m) + 1);
    if (!profile) {
      *status = ZLV_ERR_NO_MEMORY;
    } else {
      // The row copy is the row-wise structure; the lengths of both sides
      // are taken from the starts and ends.
      const RowCopy *rc = bp->rowcopy;
      *status = dense_column_fill_profile(counts, profile, n, nullptr, bp->matbeg, bp->matend,
                                          bp->matind, m, nullptr, rc->row_start, rc->column);
      if (*status == 0) {
        int t = 0;
        double cost = 0.0;
        dense_column_threshold(m, counts, profile, &t, &cost);
        threshold = t + 1;
      }
    }
    mem_free(profile);
  }
  return threshold;
}

}  // namespace

DenseColumns *dense_columns_create(int count, int entries, int m) {
  DenseColumns *d = mem_calloc_n<DenseColumns>(1);
  if (!d) return nullptr;
  d->count = count;
  d->columns = mem_alloc_n<int>(static_cast<size_t>(count));
  d->row_start = mem_calloc_n<int>(static_cast<size_t>(m) + count + 1);
  d->column_number = mem_alloc_n<int>(static_cast<size_t>(entries));
  d->coef = mem_alloc_n<double>(static_cast<size_t>(entries));
  if (!d->columns || !d->row_start || !d->column_number || !d->coef) dense_columns_free(&d);
  return d;
}

void dense_columns_free(DenseColumns **dense_p) {
  DenseColumns *d = *dense_p;
  if (!d) return;
  mem_free(d->columns);
  mem_free(d->row_start);
  mem_free(d->column_number);
  mem_free(d->coef);
  mem_free(*dense_p);
}

int find_dense_columns(Environment *env, BarrierObject *object) {
  const BarrierParamBlock *p = run_barrier(env);
  BarrierProblem *bp = object->problem;
  const int m = bp->rows, n = bp->cols;
  if (m < p->dense_min_rows) return 0;
  // counts[c]: the columns of length c.
  int *counts = mem_calloc_n<int>(static_cast<size_t>(m) + 1);
  if (!counts) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < n; ++j) ++counts[column_length(bp, j)];
  int status = 0, threshold = p->dense_col_nz;
  if (threshold > 0) {
    threshold = given_threshold(bp, counts, threshold);
  } else {
    threshold = automatic_threshold(bp, counts, &status);
  }
  mem_free(counts);
  if (status != 0) return status;
  int count = 0, entries = 0;
  for (int j = 0; j < n; ++j) {
    if (column_length(bp, j) >= threshold) {
      ++count;
      entries += column_length(bp, j);
    }
  }
  if (p->display >= kDisplayThreshold) {
    ZLVmsg(env->results_channel, "Looking for dense columns with more than %d nonzeros.\n",
           threshold);
  }
  if (count == 0) return 0;
  dense_columns_free(&object->dense);
  object->dense = dense_columns_create(count, entries, m);
  if (!object->dense) return ZLV_ERR_NO_MEMORY;
  if (p->display > 0) ZLVmsg(env->results_channel, "\n***NOTE: Found %d dense columns.\n\n", count);
  int k = 0;
  for (int j = 0; j < n; ++j) {
    if (column_length(bp, j) < threshold) continue;
    bp->dense_mark[j] = 1;
    object->dense->columns[k++] = j;
  }
  return 0;
}
