// The barrier solve of one problem (see barrier_solve.h).
//
// A new object is built in this order: bounds, the row copy, the dense
// columns, the factor record, the fill-reducing order of the rows, the
// problem renumbered into that order, the symbolic factor (which may
// renumber once more), the point and the iteration state.  A resumed object
// keeps everything that depends only on the structure and refreshes the
// bounds, the thread-dependent arrays and the workspace.
//
// While the iteration runs the rows of the object's copy of the problem are
// in the factor's order and every ranged row is an equality whose range
// column carries the range (the problem's own arrays are never touched).  A
// scope guard (SolveGuard) owns the way back: whatever exit the solve takes,
// the copy's rows are renumbered to the caller's order, its ranged rows read
// 'R' again, and the object is kept (limits, callback aborts) or freed.
#include "ipm/barrier_solve.h"

#include <cmath>
#include <vector>

#include "barrier/barrier_param.h"
#include "barrier/barrier_permute.h"
#include "barrier/barrier_records.h"
#include "chol/chol_factor.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "ipm/barrier_bounds.h"
#include "ipm/barrier_object.h"
#include "ipm/barrier_point.h"
#include "ipm/dense_columns.h"
#include "ipm/factor_controls.h"
#include "ipm/iterate.h"
#include "ipm/kernels.h"
#include "ipm/normal_factor.h"
#include "ipm/normal_order.h"
#include "ipm/pairs.h"
#include "ipm/problem_scaling.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Statuses after which the object stays on the problem so that a later
// call resumes: the limits (5 to 8) and the callback aborts (14 to 17).
bool keeps_object(int status) {
  return (status >= 5 && status <= 8) || (status >= 14 && status <= 17);
}

// Row-indexed vectors of a point or a direction: the m row entries of y and
// the row-slack halves of x and z.
void rows_permute(const BarrierProblem *bp, const int *order, double *y, double *x, double *z,
                  int *scratch) {
  const int m = bp->rows, n = bp->cols;
  permute_doubles(m, order, y, scratch);
  permute_doubles(m, order, x + n, scratch);
  permute_doubles(m, order, z + n, scratch);
}

void point_permute_rows(BarrierObject *o, const int *order, int *scratch) {
  BarrierPoint *pt = o->point;
  rows_permute(o->problem, order, pt->y, pt->x, pt->z, scratch);
}

// The homogeneous variant keeps x, y, z and w scaled by tau between runs of
// the iteration; the caller sees them divided.  The row-slack entries of z
// are left as they are.
void point_scale_by_tau(BarrierObject *o, bool multiply) {
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  const int m = bp->rows, n = bp->cols;
  const double tau = multiply ? pt->tau : 1.0 / pt->tau;
  const double copy = multiply ? pt->tau_copy : 1.0 / pt->tau_copy;
  for (int k = 0; k < n + m; ++k) pt->x[k] *= tau;
  for (int i = 0; i < m; ++i) pt->y[i] *= copy;
  for (int j = 0; j < n; ++j) pt->z[j] *= copy;
  if (pt->w) {
    for (int j = 0; j < n; ++j) pt->w[j] *= copy;
  }
}

// The reduced cost of column j from the duals, objsense (c_j + q_j x_j) -
// a_jᵀy: what z_j - w_j stands for at a point that meets its dual equation.
// The rows of the problem's copy must be in the order of y.
double reduced_cost_from_duals(const BarrierProblem *bp, const BarrierPoint *pt, int j) {
  double d = bp->objsense * (bp->obj[j] + ipm_qdiag(bp, j) * pt->x[j]);
  for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) d -= bp->matval[k] * pt->y[bp->matind[k]];
  return d;
}

void barrier_solution_store(const BarrierObject *o, double *x, double *slack, double *dj,
                            double *pi) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const int m = bp->rows, n = bp->cols;
  for (int j = 0; j < n; ++j) {
    x[j] = pt->x[j];
    // A column with both bounds reports the reduced cost its duals give: z
    // and w grow as its bounds narrow, and on a column whose bounds are
    // 2e-16 apart, z - w (1.2e3) kept only what their rounding left (0.47
    // off), which postsolve then handed to the dual of a row that presolve
    // had turned into one of those bounds.  Either sign is allowed there.
    const bool boxed = ipm_has_lower(bp, j) && ipm_has_upper(bp, j);
    dj[j] = boxed ? reduced_cost_from_duals(bp, pt, j) : pt->w ? pt->z[j] - pt->w[j] : pt->z[j];
  }
  for (int i = 0; i < m; ++i) {
    pi[i] = pt->y[i];
    slack[i] = pt->x[n + i];
  }
  barrier_problem_unscale_point(bp, x, slack, dj, pi);
}

// |a / b|, taken as 1 (no move) when the value one step back is 0.
double ratio(double a, double b) { return b != 0.0 ? std::fabs(a / b) : 1.0; }
// |1 - a / b|, the dual's side of the same measure (0 when b is 0).
double moved(double a, double b) { return b != 0.0 ? std::fabs(1.0 - a / b) : 0.0; }

// How far each variable moved towards its bound in the last step: near 0 for
// one that lands on its bound, near 1 for one that stays away.
void crossover_indicators(const BarrierObject *o, double *column, double *upper, double *row) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const int m = bp->rows, n = bp->cols;
  const double ap = st->final_primal_step, ad = st->final_dual_step;
  for (int j = 0; j < n; ++j) {
    const int kind = bp->lower_kind[j];
    if (kind == BAR_BOUND_FINITE || kind == BAR_BOUND_ZERO) {
      const double xl = pt->x[j] - bp->lb[j];
      const double z = pt->z[j];
      column[j] = 0.5 * (ratio(xl, xl - ap * st->dx[j]) + moved(z, z - ad * st->dz[j]));
    } else {
      column[j] = -1.0;
    }
    const bool has_upper = (bp->bound_flags & BAR_HAS_UPPER) && pt->w;
    if (has_upper && bp->upper_kind[j] == BAR_BOUND_FINITE) {
      upper[j] = ratio(pt->w[j], pt->w[j] - ad * st->dw[j]);
    } else {
      upper[j] = -1.0;
    }
  }
  for (int i = 0; i < m; ++i) {
    if (bp->sense[i] == 'E') {
      row[i] = -1.0;
      continue;
    }
    const double s = pt->x[n + i], y = pt->y[i];
    row[i] = 0.5 * (ratio(s, s - ap * st->dx[n + i]) + moved(y, y - ad * st->dy[i]));
  }
}

// The way back out of a solve.  Whatever exit the solve takes, the
// destructor renumbers the rows of the object's copy back to the caller's
// order when they were permuted, gives its ranged rows their 'R' sense
// again, and keeps
// the object (only its bounds restored) or frees it.  The arrays the way
// back needs are allocated before the rows are first permuted, so that
// nothing on the way back can fail.
struct SolveGuard {
  BarrierObject *object = nullptr;
  int status = 0;
  std::vector<int> ranged;   // rows made 'E' for the run, caller's numbering
  int *scratch = nullptr;    // m + dense entries
  double *work = nullptr;    // m entries
  bool permuted = false;

  SolveGuard() = default;
  SolveGuard(const SolveGuard &) = delete;
  SolveGuard &operator=(const SolveGuard &) = delete;

  void unpermute() {
    if (!permuted) return;
    BarrierProblem *bp = object->problem;
    barrier_permute_rows(bp, object->permutation->inverse, scratch, &work);
    permuted = false;
  }

  ~SolveGuard() {
    if (object) {
      unpermute();
      for (int i : ranged) object->problem->sense[i] = 'R';
      if (keeps_object(status)) {
        barrier_bounds_restore(object->problem);
      } else {
        barrier_object_free(&object);
      }
    }
    mem_free(scratch);
    mem_free(work);
  }
};

void range_rows_mark_sense(SolveGuard &g) {
  BarrierProblem *bp = g.object->problem;
  for (int i = 0; i < bp->rows; ++i) {
    if (bp->sense[i] != 'R') continue;
    bp->sense[i] = 'E';
    g.ranged.push_back(i);
  }
}

int dense_count(const BarrierObject *o) { return o->dense ? o->dense->count : 0; }

// The structure of a new object up to the order of its rows.
int build_structure(Environment *env, BarrierObject *o) {
  int status = row_copy_create(o);
  if (status) return status;
  row_copy_fill(o->problem);
  if ((status = find_dense_columns(env, o))) return status;
  const int d = o->problem->rows + dense_count(o);
  const CholControls controls = factor_controls_of_run(env);
  if ((status = cholfactor_create(&o->factor, d, controls.threads, controls))) return status;
  if ((status = row_permutation_create(o, d))) return status;
  int *perm = o->permutation->perm, *inverse = o->permutation->inverse;
  for (int k = 0; k < d; ++k) perm[k] = inverse[k] = k;
  return ordering_normal(env, o->problem, o->permutation, o->problem->dense_mark);
}

// A resumed object: the factor's controls from the present run, the
// per-thread arrays and the workspace for its thread count.
int refresh_threads(Environment *env, BarrierObject *o) {
  const int threads = run_barrier(env)->threads;
  CholFactor *f = o->factor;
  f->controls = factor_controls_of_run(env);
  if (cholfactor_thread_arrays_grow(f, threads)) return ZLV_ERR_NO_MEMORY;
  if (!f->workspace || f->workspace->count != threads) {
    const CholSource source = normal_matrix_source(o);
    const int status = factor_workspace_create(env, &source, f, threads);
    if (status) return status;
  }
  o->problem->threads = threads;
  return 0;
}

int solve_body(Environment *env, Problem *lp, SolveGuard &g, bool resumed, double regularization,
               double start, double remaining, double *objective, int *iterations,
               int *feasible) {
  if (resumed) {
    if ((g.status = barrier_bounds_prepare(env, g.object->problem, 0))) return g.status;
    if (g.object->state && g.object->state->variant != 0) point_scale_by_tau(g.object, true);
  } else {
    g.object = barrier_object_create(env, lp, &g.status, regularization);
    if (!g.object) return g.status;
  }
  BarrierObject *o = g.object;
  range_rows_mark_sense(g);
  if (!resumed && (g.status = build_structure(env, o))) return g.status;

  const int m = o->problem->rows;
  g.scratch = mem_alloc_n<int>(static_cast<size_t>(m + dense_count(o)));
  g.work = mem_alloc_n<double>(static_cast<size_t>(m));
  if (!g.scratch || !g.work) return g.status = ZLV_ERR_NO_MEMORY;
  g.status = barrier_permute_rows(o->problem, o->permutation->perm, g.scratch, &g.work);
  if (g.status) return g.status;
  g.permuted = true;
  row_copy_fill(o->problem);

  if (!resumed) {
    if ((g.status = symbolic_factor_normal(env, o))) return g.status;
    row_copy_fill(o->problem);
    if ((g.status = barrier_point_create(o))) return g.status;
    if ((g.status = iter_state_create(env, o))) return g.status;
  } else {
    if ((g.status = refresh_threads(env, o))) return g.status;
    point_permute_rows(o, o->permutation->perm, g.scratch);
  }

  g.status = ipm_iterate(env, o, resumed ? 1 : 0, objective, iterations, feasible, start,
                         remaining);
  if (g.status >= kFirstErrorCode || g.status == kBarrierTimeUp) return g.status;
  point_permute_rows(o, o->permutation->inverse, g.scratch);
  if (o->state->variant != 0) point_scale_by_tau(o, false);
  return g.status;
}

}  // namespace

int barrier_object_solve(const BarrierSolveInput &in, BarrierResult *out) {
  Environment *env = in.env;
  *out->objective = 0.0;
  *out->iterations = 0;
  *out->feasible = 0;
  out->indicators_ready = 0;
  out->solstat = 0;
  out->limit_reached = 0;
  out->iterations_run = 0;
  const int resumed_from = in.object && in.object->point ? in.object->point->iteration : 0;
  const double start = elapsed_seconds(env);
  const double remaining_time = in.remaining_time < 0.0 ? 0.0 : in.remaining_time;
  SolveGuard g;
  g.object = in.object;
  const int status = solve_body(env, in.lp, g, in.object != nullptr, in.regularization, start,
                                remaining_time, out->objective, out->iterations, out->feasible);
  // The time ran out before the first point was made: there is no solution,
  // and the unfinished object is freed.
  if (status == kBarrierTimeUp) {
    out->solstat = ipm_time_up_status(env, nullptr);
    out->limit_reached = 1;
    return 0;
  }
  if (status >= kFirstErrorCode) return status;
  out->solstat = status;
  BarrierObject *o = g.object;
  out->limit_reached = o->state ? o->state->limit_reached : 0;
  out->iterations_run = *out->iterations - resumed_from;
  // Stored with the copy's rows in the caller's order, the order of y.
  g.unpermute();
  barrier_solution_store(o, out->x, out->slack, out->dj, out->pi);
  const BarrierIterState *st = o->state;
  if (st && st->indicators_ready && out->column_indicators && out->upper_indicators &&
      out->row_indicators) {
    BarrierIterState *ws = o->state;
    rows_permute(o->problem, o->permutation->inverse, ws->dy, ws->dx, ws->dz, g.scratch);
    crossover_indicators(o, out->column_indicators, out->upper_indicators, out->row_indicators);
    rows_permute(o->problem, o->permutation->perm, ws->dy, ws->dx, ws->dz, g.scratch);
    out->indicators_ready = 1;
  }
  return 0;
}
