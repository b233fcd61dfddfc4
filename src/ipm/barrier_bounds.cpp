// Bound preparation for a barrier run.
//
// The interior-point method needs a lower bound or an upper bound on a
// column to keep it interior; a free column is handled apart (the free
// column list).  With ZLV_PARAM_BAR_VAR_BOUND below 1e20 every infinite
// bound is made finite instead, V away from the other bound (or at -V and V
// for a free column), and marked BAR_BOUND_MADE so that
// barrier_bounds_restore can put it back (in the object's own copies of
// the bounds: a kept object is prepared anew by the next run, whose bound
// parameter may differ).
#include "barrier/barrier_param.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "ipm/barrier_bounds.h"
#include "ipm/barrier_object.h"

namespace {

// Bound magnitude that stands for infinity, and the value of
// ZLV_PARAM_BAR_VAR_BOUND that leaves infinite bounds alone.
constexpr double kInfinity = 1e20;

void make_bounds_finite(BarrierProblem *bp, double bound) {
  for (int j = 0; j < bp->cols; ++j) {
    // The distance is in the caller's units; a scaled column holds x/col_scale.
    const double v = bp->col_scale ? bound / bp->col_scale[j] : bound;
    const bool lower_inf = bp->lower_kind[j] == BAR_BOUND_INFINITE;
    const bool upper_inf = bp->upper_kind[j] == BAR_BOUND_INFINITE;
    if (lower_inf && upper_inf) {
      bp->lb[j] = -v;
      bp->ub[j] = v;
    } else if (lower_inf) {
      bp->lb[j] = bp->ub[j] - v;
    } else if (upper_inf) {
      bp->ub[j] = bp->lb[j] + v;
    }
    if (lower_inf) bp->lower_kind[j] = BAR_BOUND_MADE;
    if (upper_inf) bp->upper_kind[j] = BAR_BOUND_MADE;
  }
}

// Bound flags, nonzeros and the free column count from the kinds and counts.
void count_bounds(BarrierProblem *bp) {
  int flags = 0, free_count = 0, nonzeros = 0;
  for (int j = 0; j < bp->cols; ++j) {
    if (bp->upper_kind[j] != BAR_BOUND_INFINITE) flags |= BAR_HAS_UPPER;
    if (bp->lower_kind[j] != BAR_BOUND_ZERO) flags |= BAR_HAS_NONZERO_LOWER;
    if (bp->lower_kind[j] == BAR_BOUND_INFINITE && bp->upper_kind[j] == BAR_BOUND_INFINITE) {
      ++free_count;
    }
    nonzeros += bp->matcnt[j];
  }
  bp->bound_flags = flags;
  bp->free_count = free_count;
  bp->nonzeros = nonzeros;
}

// A unit column has every coefficient exactly 1.0 (an empty one counts).
int unit_flags(BarrierProblem *bp) {
  mem_free(bp->unit_col);
  bp->unit_col = mem_alloc_n<int>(static_cast<size_t>(bp->cols));
  if (!bp->unit_col) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < bp->cols; ++j) {
    int unit = 1;
    for (int k = bp->matbeg[j]; k < bp->matend[j] && unit; ++k) unit = bp->matval[k] == 1.0;
    bp->unit_col[j] = unit;
  }
  return 0;
}

}  // namespace

int barrier_bounds_prepare(Environment *env, BarrierProblem *bp, int allocate) {
  const BarrierParamBlock *p = run_barrier(env);
  bp->threads = p->threads;
  if (p->var_bound != kInfinity) make_bounds_finite(bp, p->var_bound);
  count_bounds(bp);
  if (unit_flags(bp) != 0) return ZLV_ERR_NO_MEMORY;
  // The free column list is sized anew also for a resumed run: the bound
  // parameter may have changed since the list was made, and with it the
  // number of free columns.
  mem_free(bp->free_list);
  if (bp->free_count > 0) {
    bp->free_list = mem_alloc_n<int>(static_cast<size_t>(bp->free_count));
    if (!bp->free_list) return ZLV_ERR_NO_MEMORY;
  }
  if (allocate || !bp->dense_mark) {
    mem_free(bp->dense_mark);
    bp->dense_mark = mem_calloc_n<int>(static_cast<size_t>(bp->cols));
    if (!bp->dense_mark) return ZLV_ERR_NO_MEMORY;
  }
  int k = 0;
  for (int j = 0; j < bp->cols && bp->free_list; ++j) {
    if (bp->lower_kind[j] == BAR_BOUND_INFINITE && bp->upper_kind[j] == BAR_BOUND_INFINITE) {
      bp->free_list[k++] = j;
    }
  }
  return 0;
}

void barrier_bounds_restore(BarrierProblem *bp) {
  if (!bp || !bp->lower_kind) return;
  for (int j = 0; j < bp->cols; ++j) {
    if (bp->lower_kind[j] == BAR_BOUND_MADE) {
      bp->lower_kind[j] = BAR_BOUND_INFINITE;
      bp->lb[j] = -kInfinity;
    }
    if (bp->upper_kind[j] == BAR_BOUND_MADE) {
      bp->upper_kind[j] = BAR_BOUND_INFINITE;
      bp->ub[j] = kInfinity;
    }
  }
}
