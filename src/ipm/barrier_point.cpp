// The barrier's points (the current one and the saved copies) and the work
// state of the interior-point iteration.  Every array over n + m entries
// holds the n columns and then the m row slacks; the upper-bound arrays
// (s, w and their directions and residuals) exist only when some column has
// a finite upper bound (BAR_HAS_UPPER).
#include "barrier/barrier_param.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "ipm/barrier_object.h"
#include "ipm/barrier_point.h"

namespace {

// Best infeasibilities and histories start at this "nothing seen yet" value.
constexpr double kNotSeen = 1e75;

// The algorithm variant 3 is the standard variant with another start.
constexpr int kAlgorithmStandardAlt = 3;

size_t full_size(const BarrierProblem *bp) { return static_cast<size_t>(bp->cols + bp->rows); }
size_t upper_size(const BarrierProblem *bp) {
  return (bp->bound_flags & BAR_HAS_UPPER) ? static_cast<size_t>(bp->cols) : 0;
}

// One array of count doubles, or none for count 0 (the upper-bound arrays
// without upper bounds).  False when memory runs out.
bool alloc_doubles(double **array, size_t count) {
  if (count == 0) return true;
  *array = mem_calloc_n<double>(count);
  return *array != nullptr;
}

BarrierPoint *point_alloc(const BarrierProblem *bp) {
  BarrierPoint *pt = mem_calloc_n<BarrierPoint>(1);
  if (!pt) return nullptr;
  const size_t nm = full_size(bp), nu = upper_size(bp);
  bool ok = alloc_doubles(&pt->x, nm) && alloc_doubles(&pt->y, nm) && alloc_doubles(&pt->z, nm) &&
            alloc_doubles(&pt->s, nu) && alloc_doubles(&pt->w, nu);
  if (!ok) {
    five_array_record_free(&pt);
    return nullptr;
  }
  pt->tau = pt->tau_copy = pt->kappa = 1.0;
  return pt;
}

// Every array of the state: the n + m arrays, then those over n with upper
// bounds only, then the one of m entries.
struct StateArrays {
  double **full[19];
  int full_count;
  double **upper[7];
  int upper_count;
};

StateArrays state_arrays(BarrierIterState *st) {
  return {{&st->dx, &st->dy, &st->dz, &st->second_lower, &st->keep_dx, &st->keep_dz,
           &st->keep_second_lower, &st->keep_rhs, &st->refine_dx, &st->refine_dy,
           &st->dual_residual, &st->scaling, &st->row_work, &st->rhs, &st->rhs2,
           &st->second_cols, &st->second_rows, &st->ray_dx, &st->ray_dy},
          19,
          {&st->ds, &st->dw, &st->second_upper, &st->keep_ds, &st->keep_dw,
           &st->keep_second_upper, &st->upper_residual},
          7};
}

void state_scalars_reset(BarrierIterState *st) {
  st->best_primal_1norm = st->best_primal_maxnorm = kNotSeen;
  st->best_dual_1norm = st->best_dual_maxnorm = kNotSeen;
  for (int k = 0; k < BAR_HISTORY; ++k) {
    st->history_compl[k] = st->history_primal_inf[k] = st->history_dual_inf[k] = kNotSeen;
  }
}

}  // namespace

void five_array_record_free(BarrierPoint **point_p) {
  BarrierPoint *pt = *point_p;
  if (!pt) return;
  mem_free(pt->x);
  mem_free(pt->y);
  mem_free(pt->z);
  mem_free(pt->s);
  mem_free(pt->w);
  mem_free(*point_p);
}

int barrier_point_create(BarrierObject *object) {
  five_array_record_free(&object->point);
  object->point = point_alloc(object->problem);
  return object->point ? 0 : ZLV_ERR_NO_MEMORY;
}

int saved_point_create(const BarrierProblem *bp, SavedPoint *saved) {
  saved->primal_iteration = -1;
  saved->dual_iteration = -1;
  saved->point = point_alloc(bp);
  return saved->point ? 0 : ZLV_ERR_NO_MEMORY;
}

void saved_point_free(SavedPoint *saved) { five_array_record_free(&saved->point); }

void iter_state_free(BarrierIterState **state_p) {
  BarrierIterState *st = *state_p;
  if (!st) return;
  StateArrays a = state_arrays(st);
  for (int k = 0; k < a.full_count; ++k) mem_free(*a.full[k]);
  for (int k = 0; k < a.upper_count; ++k) mem_free(*a.upper[k]);
  mem_free(st->keep_dy);
  mem_free(st->row_residual);
  mem_free(st->row_mark);
  saved_point_free(&st->previous);
  saved_point_free(&st->best);
  mem_free(*state_p);
}

int iter_state_create(Environment *env, BarrierObject *object) {
  iter_state_free(&object->state);
  const BarrierProblem *bp = object->problem;
  BarrierIterState *st = mem_calloc_n<BarrierIterState>(1);
  if (!st) return ZLV_ERR_NO_MEMORY;
  object->state = st;
  const int algorithm = run_barrier(env)->algorithm;
  st->variant = algorithm == kAlgorithmStandardAlt ? 0 : algorithm;
  st->threads = run_barrier(env)->threads;
  state_scalars_reset(st);
  const size_t nm = full_size(bp), nu = upper_size(bp), m = static_cast<size_t>(bp->rows);
  StateArrays a = state_arrays(st);
  bool ok = true;
  for (int k = 0; k < a.full_count && ok; ++k) ok = alloc_doubles(a.full[k], nm);
  for (int k = 0; k < a.upper_count && ok; ++k) ok = alloc_doubles(a.upper[k], nu);
  const size_t factor_rows = m + static_cast<size_t>(object->dense ? object->dense->count : 0);
  ok = ok && (st->keep_dy = mem_calloc_n<double>(factor_rows)) != nullptr;
  ok = ok && (st->row_residual = mem_calloc_n<double>(m)) != nullptr;
  ok = ok && (st->row_mark = mem_calloc_n<int>(nm)) != nullptr;
  ok = ok && saved_point_create(bp, &st->previous) == 0;
  ok = ok && saved_point_create(bp, &st->best) == 0;
  if (!ok) {
    iter_state_free(&object->state);
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}
