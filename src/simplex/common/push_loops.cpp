// The superbasic push loops: before a simplex loop iterates (and when it
// ends with superbasics left), every primal superbasic column is moved to a
// bound or into the basis, and every dual superbasic basis position out of
// the basis or to a zero reduced-cost value.
//
// Frame of both loops (run_pushes): the method's simplex state is made
// sure of (created for the call when missing), shifting is switched off so
// that no ratio test moves a bound or a cost, and the ratio workspace gets
// the push settings.  Two passes walk the list: the first with a safe
// pivot threshold, the second with a small one.  A move that fails
// numerically is remembered (the one with the largest step is the best);
// with the minimum step -1e75 a failure in the second pass forces the entry
// instead (to its bound, or out of the list).  When neither pass removed
// anything, the best failure gets one more, unconditional, try.  Every move
// counts as an iteration with the loops' snapshots, elapsed-time lines and
// iteration log.
//
// The single moves live in primal_push_step and dual_push_step; the choice
// of direction, step bound and destination of a move is made here.
#include <cmath>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/push.h"
#include "simplex/common/ratio.h"
#include "simplex/common/rowwise.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Pivot thresholds of the two passes: the first accepts only safe pivots.
constexpr double kFirstPassPivot = 0.001;
constexpr double kSecondPassPivot = 1e-8;
// The minimum step at which no move fails for its step and failing moves
// of the second pass are forced.
constexpr double kForceAll = -1e75;
// Pivot tolerance of the ratio tests during the pushes.
constexpr double kPushPivotTol = 1e-8;
// Method kind of the Solution while a push loop runs.
constexpr int kMethodPush = 8;
// Elapsed-time lines: at multiples of this many iterations, at least this
// many seconds apart.
constexpr int kProgressPeriod = 1000;
constexpr double kProgressSeconds = 10.0;
// Kind of the periodic basis snapshot.
constexpr int kSnapshotPeriodic = 'x';
// Destination of a dual superbasic dropped without a pivot: it stays basic.
constexpr int kDestStaysBasic = 1;

inline bool has_lower(const ProblemData *d, int j) { return d->lbkind[j] != kBoundInfinite; }
inline bool has_upper(const ProblemData *d, int j) { return d->ubkind[j] != kBoundInfinite; }

void drop_spikes(LuFactor *lu) {
  if (!lu) return;
  lu->spike_row.length = 0;
  lu->spike_col.length = 0;
}

// Everything one call of a push loop keeps and puts back.
struct PushRun {
  Environment *env = nullptr;
  Problem *lp = nullptr;
  bool dual = false;
  double start_time = 0.0;
  int saved_method = 0;
  bool created_state = false;    // the method's state was made for this call
  bool built_rowwise = false;    // the plain row-wise copy was built for it
  bool created_work = false;     // the ratio workspace was made for it
  RatioTestWork *work = nullptr;
  int saved_shift_limit = 0;
  int saved_flip_switch = 0;
  // Progress output.
  int progress_mark = 0;
  double last_line = 0.0;
  int last_refactor = 0;
};

PerturbationRecord *perturbation(const PushRun &R) {
  return R.dual ? &R.lp->dual->perturb : &R.lp->primal->perturb;
}

SparseBuffer *push_list(const PushRun &R) {
  return R.dual ? &R.lp->solution->dsb : &R.lp->solution->psb;
}

// ---- Frame ------------------------------------------------------------------

// The right-hand side of the basic system into the SimplexState's work
// array and the basic values by a forward solve.
void basic_values(Problem *lp) {
  const ProblemData *d = lp->data;
  double *work = lp->splx->work;
  if (d->general || lp->solution->psb.length > 0) {
    compute_basic_rhs(lp, work);
  } else {
    const double *rhs = lp->primal && lp->primal->rhs ? lp->primal->rhs : d->rhs;
    for (int i = 0; i < d->nrows; ++i) work[i] = rhs[i];
  }
  lu_ftran(lp->lu, work, lp->solution->x_b);
}

// A primal state for the call: parameters, the problem's bounds and
// right-hand sides as working data, and the basic values.
int create_primal_state(PushRun &R) {
  Problem *lp = R.lp;
  const int status = primal_state_alloc(R.env, lp);
  if (status != 0) return status;
  R.created_state = true;
  primal_state_load_params(R.env, lp, run_general(R.env)->primal_pricing);
  const ProblemData *d = lp->data;
  PrimalSimplexState *ps = lp->primal;
  for (int j = 0; j < d->ncols_rng; ++j) {
    ps->lb[j] = d->lb[j];
    ps->ub[j] = d->ub[j];
  }
  for (int i = 0; i < d->nrows; ++i) ps->rhs[i] = d->rhs[i];
  basic_values(lp);
  return 0;
}

// A dual state for the call (with the plain row-wise copy when the problem
// has none): parameters, signed costs, basic data and values, duals and
// reduced costs.
int create_dual_state(PushRun &R) {
  Problem *lp = R.lp;
  if (!lp->rowwise && !lp->rowwise_part) {
    const int status = build_rowwise_copy(lp);
    if (status != 0) return status;
    R.built_rowwise = true;
  }
  const int status = dual_state_alloc(R.env, lp);
  if (status != 0) return status;
  R.created_state = true;
  dual_state_load_params(R.env, lp, 0);
  const ProblemData *d = lp->data;
  dual_load_signed_costs(lp);
  dual_load_basic_data(lp, d->lb, d->ub);
  basic_values(lp);
  splx_compute_pi_dj(lp, lp->solution->dj, lp->solution->pi);
  return 0;
}

// The ratio workspace of the state with the push settings; for the dual
// also the pivot row cut like the partitioned copy.
int prepare_work(PushRun &R) {
  Problem *lp = R.lp;
  const ProblemData *d = lp->data;
  RatioTestWork **slot = R.dual ? &lp->dual->ratio : &lp->primal->ratio;
  if (!*slot) {
    int status = 0;
    *slot = ratio_work_alloc(R.env, R.dual ? d->ncols_slk + d->nrows : d->nrows, &status);
    if (status != 0) return status;
    R.created_work = true;
  }
  RatioTestWork *w = *slot;
  R.work = w;
  int status;
  if (R.dual) {
    status = ratio_work_init_dual(w, R.env, lp);
    const PartitionedRowwiseCopy *pc = lp->rowwise_part;
    PartitionedVector *row = &lp->dual->pivot_row;
    if (status == 0) {
      status = pc && pc->parts > 1 && pc->bounds
                   ? pvec_set_parts(row, pc->parts, pc->bounds, R.env)
                   : pvec_set_parts(row, 1, nullptr, R.env);
    }
    w->harris_tol = lp->dual->phase1_tol;
  } else {
    status = ratio_work_init_primal(w, R.env, lp);
    w->harris_tol = lp->primal->class_tol;
  }
  w->plain_accept = 1;
  w->pivot_tol = kPushPivotTol;
  R.saved_flip_switch = w->flip_switch;
  w->flip_switch = 0;  // the pushes move no other column between its bounds
  return status;
}

int open_run(PushRun &R) {
  Problem *lp = R.lp;
  Solution *sol = lp->solution;
  R.start_time = elapsed_seconds(R.env);
  R.last_line = R.start_time;
  R.progress_mark = sol->itcnt;
  R.last_refactor = lp->splx->refactor_cnt;
  lp->solstat = 0;
  R.saved_method = sol->method;
  sol->method = kMethodPush;
  int status = 0;
  if (R.dual && !lp->dual) status = create_dual_state(R);
  if (!R.dual && !lp->primal) status = create_primal_state(R);
  if (status != 0) return status;
  PerturbationRecord *rec = perturbation(R);
  R.saved_shift_limit = rec->shift_limit;
  rec->shift_limit = 0;
  status = prepare_work(R);
  if (status == 0 && R.dual) dual_choose_phase(lp, lp->dual->opt_tol, 1);
  return status;
}

void close_run(PushRun &R) {
  Environment *env = R.env;
  Problem *lp = R.lp;
  const ProblemData *d = lp->data;
  if (R.work) {
    R.work->plain_accept = 0;
    R.work->flip_switch = R.saved_flip_switch;
  }
  if (R.dual ? lp->dual != nullptr : lp->primal != nullptr) {
    perturbation(R)->shift_limit = R.saved_shift_limit;
  }
  if (R.created_work) {
    RatioTestWork **slot = R.dual ? &lp->dual->ratio : &lp->primal->ratio;
    ratio_work_free(slot);
  }
  if (R.dual) {
    if (R.created_state) {
      dual_state_free(lp);
      if (lp->primal) primal_state_load_params(env, lp, lp->primal->pricing_mode);
    }
    if (R.built_rowwise) free_rowwise_copy(lp);
  } else {
    if (lp->dual && lp->primal) {
      // The primal data served the dual run only for the pushes: its limit
      // and basic data are the dual's again.
      const GeneralParamBlock *g = run_general(env);
      lp->splx->objlim = d->objsen == -1 ? -g->obj_lower_limit : g->obj_upper_limit;
      if (lp->primal->phase != 2) dual_load_basic_data(lp, d->lb, d->ub);
    }
    if (R.created_state) primal_state_free(lp);
  }
  lp->solstat = 0;
  lp->solution->method = R.saved_method;
}

// ---- Iteration bookkeeping ---------------------------------------------------

// The log line of the loop's method: the detailed line at display 2, the
// summary line at display 1 at the first iteration and after each
// refactorization.
void log_iteration(PushRun &R) {
  Environment *env = R.env;
  Problem *lp = R.lp;
  const int level = run_general(env)->lp_display;
  if (level >= 2) {
    if (R.dual)
      dual_log_detail(env, lp);
    else
      primal_log_detail(env, lp);
    return;
  }
  if (level != 1) return;
  const int refactors = lp->splx->refactor_cnt;
  if (lp->solution->itcnt != 1 && refactors == R.last_refactor) return;
  R.last_refactor = refactors;
  if (R.dual)
    dual_log_summary(env, lp);
  else
    print_iteration_log(env, lp);
}

// After every move that changed the basis or the lists: snapshot, elapsed
// time, iteration count and log; exchanged tells a pivot from a push.
void count_move(PushRun &R, bool exchanged) {
  Environment *env = R.env;
  Problem *lp = R.lp;
  Solution *sol = lp->solution;
  const GeneralParamBlock *g = run_general(env);
  const int it = sol->itcnt;
  if (it != 0 && g->basis_save_interval > 0 && it % g->basis_save_interval == 0) {
    write_basis_snapshot(env, lp, kSnapshotPeriodic);
  }
  if (g->lp_display != 0 && it != 0 && it % kProgressPeriod == 0 &&
      it >= R.progress_mark + kProgressPeriod) {
    R.progress_mark = it;
    const double now = elapsed_seconds(env);
    if (now - R.last_line >= kProgressSeconds) {
      R.last_line = now;
      ZLVmsg(env->results_channel, "Elapsed time = %7.2f sec. (%d iterations)\n",
             now - R.start_time, it);
      ZLVflushchannel(env, env->results_channel);
    }
  }
  if (R.dual)
    ++(exchanged ? sol->crossdexch : sol->crossdpush);
  else
    ++(exchanged ? sol->crosspexch : sol->crossppush);
  sol->itcnt = it + 1;
  log_iteration(R);
}

// ---- Moves ------------------------------------------------------------------

// A primal move of superbasic column j in one direction.
struct PrimalMove {
  char direction;
  double max_step;
  int destination;
};

// Working bounds of a structural or range column (the problem's without a
// primal state).
void working_bounds(const Problem *lp, int j, double *l, double *u) {
  const PrimalSimplexState *ps = lp->primal;
  *l = ps && ps->lb ? ps->lb[j] : lp->data->lb[j];
  *u = ps && ps->ub ? ps->ub[j] : lp->data->ub[j];
}

// Towards the nearer bound (the upper one on a tie), towards the only
// bound, or towards zero for a free column; a slack goes down to zero.
PrimalMove primal_direction(const Problem *lp, int j, double v) {
  const ProblemData *d = lp->data;
  if (j >= d->ncols_rng) return {kDirDown, v, kDestLower};
  double l, u;
  working_bounds(lp, j, &l, &u);
  const bool lo = has_lower(d, j), up = has_upper(d, j);
  if (lo && up) {
    if (u - v <= v - l) return {kDirUp, u - v, kDestUpper};
    return {kDirDown, v - l, kDestLower};
  }
  if (lo) return {kDirDown, v - l, kDestLower};
  if (up) return {kDirUp, u - v, kDestUpper};
  return {v > 0.0 ? kDirDown : kDirUp, std::fabs(v), kDestFree};
}

// The move of a boxed column towards its other bound.
PrimalMove other_direction(const Problem *lp, int j, double v, const PrimalMove &m) {
  double l, u;
  working_bounds(lp, j, &l, &u);
  if (m.direction == kDirUp) return {kDirDown, v - l, kDestLower};
  return {kDirUp, u - v, kDestUpper};
}

// One try at primal superbasic j with value v; *step: the step of the
// failure that counts.  A forced move puts j on the bound of its move.
int primal_move(PushRun &R, int j, double v, double threshold, double min_step, bool force,
                double *step) {
  Problem *lp = R.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  SimplexState *st = lp->splx;
  primal_reduced_cost(lp, j, &sol->dj[j], sol->pi);
  ColumnView cv;
  colview_get(lp, j, &cv);
  drop_spikes(lp->lu);
  lu_ftran_work(lp->lu, &cv, &st->rowvec);

  const PrimalMove m = primal_direction(lp, j, v);
  int status = primal_push_step(R.env, lp, j, m.direction, m.max_step, &st->rowvec, threshold,
                                min_step, step);
  const bool boxed = j < d->ncols_rng && has_lower(d, j) && has_upper(d, j);
  if (status == kStatusNumericalTrouble && boxed) {
    double other_step = 0.0;
    const PrimalMove o = other_direction(lp, j, v, m);
    status = primal_push_step(R.env, lp, j, o.direction, o.max_step, &st->rowvec, threshold,
                              min_step, &other_step);
    if (status == kStatusNumericalTrouble && other_step > *step) *step = other_step;
  }
  if (status != kStatusNumericalTrouble || !force) return status;
  // Forced: to the bound of the move without a pivot.
  const double dj = m.direction == kDirUp ? sol->dj[j] : -sol->dj[j];
  double change = dj * m.max_step;
  st->after_rowvec_a = j;
  st->after_rowvec_b = -1;
  return simplex_basis_change(R.env, lp, -1, m.destination, j, nullptr, &change, &st->rowvec,
                              nullptr, nullptr, 0);
}

// One try at the dual superbasic at basis position r with value f; a
// forced move drops r from the list without a pivot.
int dual_move(PushRun &R, int r, double f, double threshold, double min_step, bool force,
              double *step) {
  Problem *lp = R.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  DualSimplexState *ds = lp->dual;
  const bool down = f >= 0.0;
  const char direction = down ? kDirDown : kDirUp;
  const double slope = down ? sol->x_b[r] - sol->lb_b[r] : sol->ub_b[r] - sol->x_b[r];
  int destination = down ? kDestLower : kDestUpper;
  if (sol->head[r] >= d->ncols_slk) destination = kDestLower;
  const int status = dual_push_step(R.env, lp, r, destination, direction, std::fabs(f), slope,
                                    &ds->rho, &ds->pivot_row, threshold, min_step, step);
  if (status != kStatusNumericalTrouble || !force) return status;
  SimplexState *st = lp->splx;
  st->after_rowvec_a = -1;
  st->after_rowvec_b = r;
  return simplex_basis_change(R.env, lp, r, kDestStaysBasic, -1, nullptr, nullptr, nullptr,
                              nullptr, nullptr, 0);
}

// A move of the list entry with the given index (column or position).
int move(PushRun &R, int index, double value, double threshold, double min_step, bool force,
         double *step) {
  return R.dual ? dual_move(R, index, value, threshold, min_step, force, step)
                : primal_move(R, index, value, threshold, min_step, force, step);
}

// A basis that the factor update had to repair: the basic values and duals
// are rebuilt for the repaired basis, the reduced costs too in a dual run
// (the primal simplex recomputes its own once they are marked stale).
void refresh_after_repair(PushRun &R) {
  Problem *lp = R.lp;
  Solution *sol = lp->solution;
  if (R.dual) {
    dual_load_signed_costs(lp);
    dual_load_basic_data(lp, lp->data->lb, lp->data->ub);
  }
  basic_values(lp);
  if (lp->dual) {
    splx_compute_pi_dj(lp, sol->dj, sol->pi);
  } else {
    lu_btran(lp->lu, sol->cost_b, sol->pi);
    lp->primal->dj_stale = kSplxNone;
  }
}

// The two passes and the last try.  0, or the first status other than kStatusNumericalTrouble.
int run_passes(PushRun &R, double min_step) {
  SparseBuffer *list = push_list(R);
  const int start_length = list->length;
  int best = -1;
  double best_step = 0.0;
  const double thresholds[2] = {kFirstPassPivot, kSecondPassPivot};
  for (int pass = 0; pass < 2; ++pass) {
    const bool force = pass == 1 && min_step <= kForceAll;
    int pos = 0;
    while (pos < list->length) {
      const int index = list->indices[pos];
      const double value = list->values[pos];
      double step = 0.0;
      const int status = move(R, index, value, thresholds[pass], min_step, force, &step);
      if (status == kStatusNumericalTrouble) {
        drop_spikes(R.lp->lu);
        if (best < 0 || step > best_step) {
          best = index;
          best_step = step;
        }
        ++pos;
        continue;
      }
      if (status != 0) return status;
      count_move(R, R.lp->splx->after_rowvec_b >= 0 && R.lp->splx->after_rowvec_a >= 0);
    }
  }
  if (list->length != start_length || best < 0) return 0;
  const int at = sbuf_find(list, best);
  if (at < 0) return 0;
  double step = 0.0;
  const int status = move(R, best, list->values[at], kSecondPassPivot, kForceAll, true, &step);
  if (status != 0) return status;
  count_move(R, R.lp->splx->after_rowvec_b >= 0 && R.lp->splx->after_rowvec_a >= 0);
  return 0;
}

int push_superbasics(Environment *env, Problem *lp, double min_step, bool dual) {
  const Solution *sol = lp->solution;
  if ((dual ? sol->dsb.length : sol->psb.length) == 0) {
    lp->solstat = 0;
    return 0;
  }
  PushRun R;
  R.env = env;
  R.lp = lp;
  R.dual = dual;
  int status = open_run(R);
  if (status == 0) status = run_passes(R, min_step);
  if (status == kStatusSingularRepaired) {
    // Not an error: the loop stops on the repaired basis, and whatever is
    // still listed is pushed after the simplex has iterated on.
    refresh_after_repair(R);
    status = 0;
  }
  drop_spikes(lp->lu);
  close_run(R);
  return status;
}

// A ratio test that lets nothing block relative to the size of the row or
// column makes the move fail like a tiny pivot.
int push_ratio_status(int status) {
  return status == ZLV_STAT_UNBOUNDED ? kStatusNumericalTrouble : status;
}

}  // namespace

int primal_push_step(Environment *env, Problem *lp, int column, char direction, double max_step,
                     WorkVector *alpha, double threshold, double min_step, double *step) {
  PrimalSimplexState *ps = lp->primal;
  SimplexState *st = lp->splx;
  RatioTestWork *w = ps->ratio;
  const double dj = lp->solution->dj[column];
  const double slope = direction == kDirUp ? dj : -dj;
  int status = ps->phase == 1 ? primal_ratio_test_phase1(env, lp, w, direction, slope, max_step,
                                                         alpha, column)
                              : primal_ratio_test(env, lp, w, direction, slope, max_step, alpha,
                                                  column);
  *step = w->step;
  status = push_ratio_status(status);
  if (status != 0) return status;
  if (w->step < min_step) return kStatusNumericalTrouble;
  const int r = w->result;
  if (r >= 0 && std::fabs(alpha->values[r]) < threshold) return kStatusNumericalTrouble;
  st->after_rowvec_a = column;
  st->after_rowvec_b = r;
  if (r >= 0) {
    int cond = 0;
    lu_check_condition(lp, std::fabs(alpha->values[r]), 0, &cond);
    if (cond != 0) return cond;
  }
  double change = w->obj_change;
  return simplex_basis_change(env, lp, r, w->leave_dest, column, nullptr, &change, alpha, nullptr,
                              nullptr, 0);
}

int dual_push_step(Environment *env, Problem *lp, int position, int destination, char direction,
                   double max_step, double slope, PackedVector *rho,
                   PartitionedVector *pivot_row, double threshold, double min_step,
                   double *step) {
  DualSimplexState *ds = lp->dual;
  SimplexState *st = lp->splx;
  drop_spikes(lp->lu);
  lu_solve_entering(lp->lu, position, rho);
  pvec_clear(pivot_row);
  RatioTestWork *w = ds->ratio;
  int status = ds->phase == 1
                   ? dual_ratio_test_phase1(w, lp, direction, slope, max_step, rho, pivot_row)
                   : dual_ratio_test(w, lp, direction, slope, max_step, rho, pivot_row);
  *step = w->step;
  status = push_ratio_status(status);
  if (status != 0) return status;
  if (w->step < min_step) return kStatusNumericalTrouble;
  const int q = w->result;
  WorkVector *alpha = nullptr;
  if (q >= 0) {
    alpha = &st->rowvec;
    dual_entering_ftran(ds, alpha, lp, q, rho, pivot_row);
    const double p = std::fabs(alpha->values[position]);
    if (p < threshold) return kStatusNumericalTrouble;
    st->after_rowvec_a = q;
    st->after_rowvec_b = position;
    int cond = 0;
    lu_check_condition(lp, p, 0, &cond);
    if (cond != 0) return cond;
  }
  double change = w->obj_change;
  return simplex_basis_change(env, lp, position, destination, q, nullptr, &change, alpha, rho,
                              pivot_row, 0);
}

int primal_push_superbasics(Environment *env, Problem *lp, double min_step) {
  return push_superbasics(env, lp, min_step, false);
}

int dual_push_superbasics(Environment *env, Problem *lp, double min_step) {
  return push_superbasics(env, lp, min_step, true);
}
