// The advanced pivoting workers: ratio questions for lists of columns or
// basis positions in both directions, single pivots with an automatic
// choice of the missing index, and the scans for the worst primal and dual
// violation.  They run between advanced_simplex_setup and
// advanced_simplex_finish on a factored basis with current basic values,
// duals and reduced costs.
//
// Indices are internal columns and basis positions; kSplxNone stands for
// none, or for "let the routine choose".  The workers never print.  Their
// ratio tests run with shifting and bound flipping off, a pivot tolerance of
// 1e-8 and their own Harris tolerance: the feasibility tolerance relaxes the
// basic bounds of a primal test, the optimality tolerance the reduced costs
// of a dual test.  Every setting they change is put back before they return.
//
// Directions are those of the ratio tests: a primal 'I' / 'D' moves the
// entering column up or down; a dual 'I' lets the leaving variable end at its
// lower bound (its reduced cost turns non-negative), 'D' at its upper bound.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/change.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/advanced.h"
#include "simplex/common/ratio.h"
#include "simplex/dual/dual_ratio_held.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Bounds of this magnitude or more are infinite.
constexpr double kInfiniteBound = 1e20;
constexpr int kStatusUnbounded = 3;

// A ratio test's verdict as the workers report it: numerical trouble is an
// illegal request.
inline int reported(int status) {
  return status == kStatusNumericalTrouble ? ZLV_ERR_ILLEGAL_PIVOT : status;
}

template <typename T>
inline void put(T *out, int k, T value) {
  if (out) out[k] = value;
}

// ---- Primal side ------------------------------------------------------------------

// Bounds of column j: working bounds of the primal state when it has them,
// else the problem's; [0, inf) for a slack, [0, 0] for a column added for a run.
void column_bounds(const Problem *lp, int j, double *lo, double *up) {
  const ProblemData *d = lp->data;
  const PrimalSimplexState *ps = lp->primal;
  if (j < d->ncols_rng) {
    const bool working = ps && ps->lb && ps->ub;
    *lo = working ? ps->lb[j] : d->lb[j];
    *up = working ? ps->ub[j] : d->ub[j];
  } else if (j < d->ncols_slk) {
    *lo = 0.0;
    *up = kInfBound;
  } else {
    *lo = 0.0;
    *up = 0.0;
  }
}

inline bool finite_lower(double lo) { return lo > -kInfiniteBound; }
inline bool finite_upper(double up) { return up < kInfiniteBound; }

// How far nonbasic column j may move in the direction before it meets its
// other bound (1e75 when nothing stops it).
double max_primal_step(const Problem *lp, int j, char direction) {
  const Solution *sol = lp->solution;
  double lo, up;
  column_bounds(lp, j, &lo, &up);
  const int s = sol->cstat[j];
  const int at = sol->psb.length > 0 ? sbuf_find(&sol->psb, j) : -1;
  if (direction == kDirDown) {
    if (s == COL_AT_LOWER) return 0.0;
    if (s == COL_AT_UPPER && finite_lower(lo)) return up - lo;
    if (at >= 0 && finite_lower(lo)) return sol->psb.values[at] - lo;
    return kSplxInfinity;
  }
  if (s == COL_AT_UPPER) return 0.0;
  if (s == COL_AT_LOWER && finite_upper(up)) return up - lo;
  if (at >= 0 && finite_upper(up)) return up - sol->psb.values[at];
  return kSplxInfinity;
}

// The entering column in basis coordinates, kept in the SimplexState's
// vector with the spike the factor update reads.
WorkVector *ftran_entering(Problem *lp, int j) {
  ColumnView cv;
  colview_get(lp, j, &cv);
  WorkVector *alpha = &lp->splx->rowvec;
  lu_ftran_work(lp->lu, &cv, alpha);
  return alpha;
}

// Result of one ratio test in one direction.
struct Outcome {
  int status = ZLV_ERR_ILLEGAL_PIVOT;
  int index = -1;    // leaving position (primal) or entering column (dual); -1 none
  int dest = 0;      // where the leaving variable goes
  double step = 0.0;
  double change = 0.0;
  bool ok() const { return status == 0; }
};

// Primal ratio test of nonbasic column j in one direction; alpha holds its
// forward-solved column, dj its reduced cost.
Outcome primal_outcome(Environment *env, Problem *lp, RatioTestWork *w, int j, char direction,
                       double dj, WorkVector *alpha) {
  Outcome o;
  const double bound = max_primal_step(lp, j, direction);
  const int status = primal_ratio_test(env, lp, w, direction, dj, bound, alpha, j);
  o.status = reported(status);
  o.index = w->result;
  o.dest = w->leave_dest;
  o.step = w->step;
  o.change = w->obj_change;
  return o;
}

bool valid_column(const Problem *lp, int j) { return j >= 0 && j < lp->data->ncols_next; }

bool valid_position(const Problem *lp, int p) { return p >= 0 && p < lp->data->nrows; }

// ---- Dual side ----------------------------------------------------------------------

// The dual state's workspace with the settings of a worker call.
struct DualTest {
  Environment *env;
  Problem *lp;
  DualSimplexState *ds;
  RatioTestWork *w = nullptr;
  double saved_pivot = 0.0, saved_harris = 0.0;
  int saved_flip = 0, saved_shift_limit = 0;

  DualTest(Environment *e, Problem *p) : env(e), lp(p), ds(p->dual) {
    if (!ds || !ds->ratio || !ds->rho.index || !ds->pivot_row.whole.values) return;
    w = ds->ratio;
    saved_pivot = w->pivot_tol;
    saved_harris = w->harris_tol;
    saved_flip = w->flip_switch;
    saved_shift_limit = ds->perturb.shift_limit;
    w->pivot_tol = kSplxPivotTol;
    w->harris_tol = run_general(env)->optimality_tol;
    w->flip_switch = 0;
    ds->perturb.shift_limit = 0;
  }
  ~DualTest() {
    if (!w) return;
    w->pivot_tol = saved_pivot;
    w->harris_tol = saved_harris;
    w->flip_switch = saved_flip;
    ds->perturb.shift_limit = saved_shift_limit;
  }
  bool ready() const { return w != nullptr; }

  // Inverse row of basis position p and an empty pivot row for the tests.
  void load_row(int p) {
    LuFactor *lu = lp->lu;
    lu->spike_row.length = 0;
    lu->spike_col.length = 0;
    lu_solve_entering(lu, p, &ds->rho);
    pvec_clear(&ds->pivot_row);
  }

  // The same row for a penalty, which bounds the loss of a branch, from
  // the dense solve (lu_btran drops a value only against the terms that
  // made it, where the sparse solve of a pivot drops every magnitude up to
  // 1e-13): an entry dropped there is a column the ratio test never sees.
  // The row of an integer column at -1.0228 lost its entry of -1.95e-13 on
  // a row slack whose reduced cost is 1.7e-10 and whose reach is endless (a
  // free column in the row): the up step went to 1170.70, past that
  // slack's break point at 878.8, and the up penalty 26.6471 stood above
  // the loss 26.6465 of the branch the optimum lies in, with a cutoff at
  // the optimum leaving a gap of 26.6465; the branch was fixed away and the
  // search ended infeasible.  The solve leaves no spike: no pivot follows.
  // The unit vector is solved in place (lu_btran reads it whole first).
  void load_whole_row(int p, std::vector<double> &row) {
    const int m = lp->data->nrows;
    row.assign(static_cast<size_t>(m), 0.0);
    row[static_cast<size_t>(p)] = 1.0;
    LuFactor *lu = lp->lu;
    lu->spike_row.length = 0;
    lu->spike_col.length = 0;
    lu_btran(lu, row.data(), row.data());
    PackedVector *rho = &ds->rho;
    rho->length = 0;
    for (int i = 0; i < m; ++i) {
      if (row[static_cast<size_t>(i)] == 0.0) continue;
      rho->index[rho->length] = i;
      rho->values[rho->length++] = row[static_cast<size_t>(i)];
    }
    pvec_clear(&ds->pivot_row);
  }

  Outcome run(char direction) {
    Outcome o;
    const int status =
        dual_ratio_test(w, lp, direction, 0.0, kSplxInfinity, &ds->rho, &ds->pivot_row);
    o.status = reported(status);
    o.index = w->result;
    o.step = w->step;
    o.change = w->obj_change;
    if (o.ok() && o.step > 0.0 && o.step < kSplxInfinity) stop_at_unboxed(direction, &o);
    return o;
  }

  // A step past the break point of a column without a box, which keeps a
  // reduced cost of the wrong sign (dual_ratio_unboxed_passed), is cut
  // back to that break point, and its change to the share the break point
  // takes (the gain along the step is concave): the penalty of a branch
  // is a bound on its loss.  Uncut, the down penalty of an integer column
  // at 2.93 came out 1.27e-3 where moving it to 2 loses 7.9e-4, and the
  // branch the optimum lies in was fixed away.  The test moves no column
  // to its other bound, so a boxed column passed counts too, over its
  // range: the range column of a row (box 4.5e4, entry 1.4e-6) passed at
  // 0.022 by a step to 0.052 put the down penalty of an integer column at
  // 4.8e-3 where moving it down loses 3.3e-3, more than the gap to a
  // cutoff at the optimum, and the optimum's branch was fixed away.
  void stop_at_unboxed(char direction, Outcome *o) const {
    const double r =
        dual_ratio_unboxed_passed(lp, &ds->pivot_row, direction, o->step, o->index, true);
    if (!(r < o->step)) return;
    const double at = std::max(r, 0.0);
    o->change *= at / o->step;
    o->step = at;
  }

  // A penalty's step is cut back, as past a boxed column, to the first
  // break point it passes among the held columns with a range
  // (dual_ratio_held_passed), which the pivot row leaves out.  Uncut, a
  // range column of [0, 8.55e-11] under an entry of -1, held at 0, let the
  // up penalty of an integer column at -1.15e-5 claim 16.048 where the
  // branch loses 3.97e-6 less (the column's reduced cost grew from 10.9 to
  // 4.64e4 over the step), more than the gap to a cutoff at the optimum,
  // and the optimum's branch was fixed away.
  void stop_at_held(char direction, const std::vector<int> &held, Outcome *o) {
    if (held.empty() || !o->ok() || !(o->step > 0.0) || !(o->step < kSplxInfinity)) return;
    if (dense.empty()) dense.assign(static_cast<size_t>(lp->data->nrows), 0.0);
    const double r = dual_ratio_held_passed(lp, &ds->rho, direction, o->step, held.data(),
                                            static_cast<int>(held.size()), dense.data());
    if (!(r < o->step)) return;
    const double at = std::max(r, 0.0);
    o->change *= at / o->step;
    o->step = at;
  }

  std::vector<double> dense;
};

// The dual step in the caller's units: reduced costs of a structural or
// range column are stored divided by its scale factor, those of a slack
// multiplied by its row's factor.
double unscaled_dual_step(const Problem *lp, int position, double step) {
  if (!lp_is_scaled(lp) || step >= kSplxInfinity) return step;
  const ProblemData *d = lp->data;
  const int k = lp->solution->head[position];
  if (k < d->ncols_rng) return step * d->colscale[k];
  return step / d->rowscale[d->slackrow[k - d->ncols_rng]];
}

// The better of two outcomes: the smaller step, the downward one on a tie.
const Outcome *better(const Outcome &down, const Outcome &up) {
  if (!down.ok()) return up.ok() ? &up : nullptr;
  if (!up.ok()) return &down;
  return up.step < down.step ? &up : &down;
}

// Directions the dual test tries for the basic variable at position p, with
// the destination of each (see adv_pivot_worker).
struct DualPlan {
  bool down = false, up = false;
  int down_dest = kDestUpper, up_dest = kDestLower;
};

// The range of the basic variable at position p in the caller's units (see
// lp_bound_gap): a fixed variable is one whose bounds the caller set equal.
double basic_bound_gap(const Problem *lp, int p) {
  const Solution *sol = lp->solution;
  const ProblemData *d = lp->data;
  const double gap = sol->ub_b[p] - sol->lb_b[p];
  const int k = sol->head[p];
  return d->colscale && k < d->ncols_rng ? gap / d->colscale[k] : gap;
}

DualPlan dual_plan(const Problem *lp, int p, int destination) {
  const Solution *sol = lp->solution;
  const bool has_lower = sol->lbkind_b[p] != kBoundInfinite;
  const bool has_upper = sol->ubkind_b[p] != kBoundInfinite;
  DualPlan plan;
  if (!has_upper) {
    plan.up = true;
    plan.up_dest = has_lower ? kDestLower : kDestFree;
    if (!has_lower) {
      plan.down = true;
      plan.down_dest = kDestFree;
    }
  } else if (has_lower) {
    if (basic_bound_gap(lp, p) >= kFixedBoundGap) {
      if (destination != 0) {
        plan.down = true;
        plan.down_dest = kDestUpper;
      } else {
        plan.up = true;
      }
    } else if (sol->x_b[p] >= sol->lb_b[p]) {
      plan.down = true;
      plan.down_dest = kDestLower;
    } else {
      plan.up = true;
    }
  } else {
    plan.down = true;
  }
  return plan;
}

// The basis change of a worker pivot after the entering column's pivot
// element has been checked; kStatusNumericalTrouble for a pivot too small to take.
int make_pivot(Environment *env, Problem *lp, int leaving, int dest, int entering,
               double *change, PackedVector *rho, PartitionedVector *row) {
  WorkVector *alpha = ftran_entering(lp, entering);
  if (leaving >= 0 && std::fabs(alpha->values[leaving]) < kSplxPivotTol) {
    lp->lu->spike_row.length = 0;
    lp->lu->spike_col.length = 0;
    return kStatusNumericalTrouble;
  }
  return simplex_basis_change(env, lp, leaving, dest, entering, nullptr, change, alpha, rho, row,
                              0);
}

// The dual test chooses the entering column for basis position leaving.
int pivot_choosing_entering(Environment *env, Problem *lp, int leaving, int destination) {
  DualTest t(env, lp);
  if (!t.ready()) return kStatusNumericalTrouble;
  const DualPlan plan = dual_plan(lp, leaving, destination);
  t.load_row(leaving);
  Outcome down, up;
  if (plan.down) down = t.run(kDirDown);
  if (plan.up) up = t.run(kDirUp);
  const Outcome *pick = better(down, up);
  if (!pick || pick->index < 0) return kStatusNumericalTrouble;
  const int dest = pick == &down ? plan.down_dest : plan.up_dest;
  double change = pick->change;
  return make_pivot(env, lp, leaving, dest, pick->index, &change, &t.ds->rho, &t.ds->pivot_row);
}

// The primal test chooses the leaving position for column entering.
int pivot_choosing_leaving(Environment *env, Problem *lp, int entering) {
  const int s = lp->solution->cstat[entering];
  if (s == COL_BASIC) return kStatusNumericalTrouble;
  // A caller's pivot may worsen the objective (from an optimal basis every
  // move does): the test looks for the limit of the move, not for a
  // profitable one, so only the pivot size is judged.
  PrimalRatioScope t;
  const int status = t.prepare(env, lp, true);
  if (status != 0) return status;
  Solution *sol = lp->solution;
  primal_reduced_cost(lp, entering, &sol->dj[entering], sol->pi);
  const double dj = sol->dj[entering];
  ColumnView cv;
  colview_get(lp, entering, &cv);
  WorkVector *alpha = &lp->splx->rowvec;
  lu_ftran_sparse(lp->lu, &cv, alpha);
  Outcome down, up;
  if (s != COL_AT_LOWER) down = primal_outcome(env, lp, t.w, entering, kDirDown, dj, alpha);
  if (s != COL_AT_UPPER) up = primal_outcome(env, lp, t.w, entering, kDirUp, dj, alpha);
  const Outcome *pick = better(down, up);
  if (!pick) return kStatusNumericalTrouble;
  double change = pick->change;
  return make_pivot(env, lp, pick->index, pick->dest, entering, &change, nullptr, nullptr);
}

// ---- Scans ------------------------------------------------------------------------

// Violation of the basic value x of column k: a problem column by its
// distance outside its bounds, a slack by its negative part, a column added
// for a run by its magnitude.
double primal_violation(const ProblemData *d, int k, double x) {
  if (k < d->ncols_rng) {
    if (d->lbkind[k] != kBoundInfinite && x < d->lb[k]) return d->lb[k] - x;
    if (d->ubkind[k] != kBoundInfinite && x > d->ub[k]) return x - d->ub[k];
    return 0.0;
  }
  if (k < d->ncols_slk) return x < 0.0 ? -x : 0.0;
  return std::fabs(x);
}

}  // namespace

int PrimalRatioScope::prepare(Environment *env, Problem *p, bool plain) {
  lp = p;
  PrimalSimplexState *ps = lp->primal;
  if (ps && ps->ratio) {
    w = ps->ratio;
  } else {
    int status = 0;
    w = ratio_work_alloc(env, lp->data->nrows, &status);
    if (status != 0 || !w) return status != 0 ? status : ZLV_ERR_NO_MEMORY;
    owned = true;
    status = ratio_work_init_primal(w, env, lp);
    if (status != 0) {
      restore();
      return status;
    }
  }
  saved_pivot = w->pivot_tol;
  saved_harris = w->harris_tol;
  saved_plain = w->plain_accept;
  saved_flip = w->flip_switch;
  if (ps) {
    saved_shift_limit = ps->perturb.shift_limit;
    ps->perturb.shift_limit = 0;
  }
  if (plain) {
    w->plain_accept = 1;
    w->flip_switch = 0;
  }
  w->pivot_tol = kSplxPivotTol;
  w->harris_tol = run_general(env)->feasibility_tol;
  return 0;
}

void PrimalRatioScope::restore() {
  if (!w) return;
  if (owned) {
    ratio_work_free(&w);
    owned = false;
    return;
  }
  w->pivot_tol = saved_pivot;
  w->harris_tol = saved_harris;
  w->plain_accept = saved_plain;
  w->flip_switch = saved_flip;
  if (lp->primal) lp->primal->perturb.shift_limit = saved_shift_limit;
  w = nullptr;
}

void adv_primal_ratio_both(Environment *env, Problem *lp, const int *columns, int count,
                           double *step_down, double *step_up, int *leave_down, int *leave_up,
                           int *dest_down, int *dest_up, int *status_down, int *status_up) {
  // As for a caller's pivot: a move that worsens the objective still has
  // its limit; ZLV_ERR_ILLEGAL_PIVOT stays for illegal candidates and pivot-size trouble.
  PrimalRatioScope t;
  const bool ready = t.prepare(env, lp, true) == 0;
  Solution *sol = lp->solution;
  ColumnView cv;
  for (int k = 0; k < count; ++k) {
    const int j = columns[k];
    const bool legal = ready && valid_column(lp, j) && sol->cstat[j] != COL_BASIC;
    if (!legal) {
      put(status_down, k, static_cast<int>(ZLV_ERR_ILLEGAL_PIVOT));
      put(status_up, k, static_cast<int>(ZLV_ERR_ILLEGAL_PIVOT));
      put(leave_down, k, kSplxNone);
      put(leave_up, k, kSplxNone);
      continue;
    }
    primal_reduced_cost(lp, j, &sol->dj[j], sol->pi);
    const double dj = sol->dj[j];
    colview_get(lp, j, &cv);
    WorkVector *alpha = &lp->splx->rowvec;
    lu_ftran_sparse(lp->lu, &cv, alpha);
    const Outcome down = primal_outcome(env, lp, t.w, j, kDirDown, dj, alpha);
    const Outcome up = primal_outcome(env, lp, t.w, j, kDirUp, dj, alpha);
    put(step_down, k, down.step);
    put(step_up, k, up.step);
    put(leave_down, k, down.index >= 0 ? down.index : kSplxNone);
    put(leave_up, k, up.index >= 0 ? up.index : kSplxNone);
    put(dest_down, k, down.dest);
    put(dest_up, k, up.dest);
    put(status_down, k, down.status);
    put(status_up, k, up.status);
  }
}

void adv_dual_ratio_both(Environment *env, Problem *lp, const int *positions, int count,
                         double *obj_down, double *obj_up, int *enter_down, int *enter_up,
                         int *status_down, int *status_up) {
  DualTest t(env, lp);
  std::vector<int> held;
  if (t.ready() && lp->splx && lp->splx->fixed_listed > 0) {
    held.resize(static_cast<size_t>(lp->splx->fixed_listed));
    held.resize(static_cast<size_t>(dual_ratio_held_list(lp, held.data())));
  }
  std::vector<double> row;
  for (int k = 0; k < count; ++k) {
    const int p = positions[k];
    if (!t.ready() || !valid_position(lp, p)) {
      put(status_down, k, static_cast<int>(ZLV_ERR_ILLEGAL_PIVOT));
      put(status_up, k, static_cast<int>(ZLV_ERR_ILLEGAL_PIVOT));
      put(enter_down, k, kSplxNone);
      put(enter_up, k, kSplxNone);
      continue;
    }
    t.load_whole_row(p, row);
    Outcome down = t.run(kDirDown);
    Outcome up = t.run(kDirUp);
    t.stop_at_held(kDirDown, held, &down);
    t.stop_at_held(kDirUp, held, &up);
    put(obj_down, k, unscaled_dual_step(lp, p, down.step));
    put(obj_up, k, unscaled_dual_step(lp, p, up.step));
    put(enter_down, k, down.index >= 0 ? down.index : kSplxNone);
    put(enter_up, k, up.index >= 0 ? up.index : kSplxNone);
    put(status_down, k, down.status);
    put(status_up, k, up.status);
  }
}

int adv_pivot_worker(Environment *env, Problem *lp, int entering, int leaving, int destination) {
  if (!lp->solution || !lp->splx || !lp->lu || !lp->lu->valid) return kStatusNumericalTrouble;
  const bool choose_entering = entering == kSplxNone;
  const bool choose_leaving = leaving == kSplxNone;
  if (choose_entering && choose_leaving) return kStatusNumericalTrouble;
  if (!choose_entering && !valid_column(lp, entering)) return kStatusNumericalTrouble;
  // Leaving position -1 moves the entering column to another bound.
  const bool bound_move = leaving == -1;
  if (!choose_leaving && !bound_move && !valid_position(lp, leaving)) {
    return kStatusNumericalTrouble;
  }
  if (choose_entering && bound_move) return kStatusNumericalTrouble;
  if (choose_entering) return pivot_choosing_entering(env, lp, leaving, destination);
  if (choose_leaving) return pivot_choosing_leaving(env, lp, entering);
  if (lp->solution->cstat[entering] == COL_BASIC) return kStatusNumericalTrouble;
  if (destination != kDestLower && destination != kDestUpper && destination != kDestFree) {
    return kStatusNumericalTrouble;
  }
  return make_pivot(env, lp, leaving, destination, entering, nullptr, nullptr, nullptr);
}

int adv_max_primal_infeas(Environment *env, Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  double worst = run_general(env)->feasibility_tol;
  int found = -1;
  for (int i = 0; i < d->nrows; ++i) {
    const double v = primal_violation(d, sol->head[i], sol->x_b[i]);
    if (v > worst) {
      worst = v;
      found = sol->head[i];
    }
  }
  return found < 0 ? kSplxNone : adv_internal_to_external(lp, found);
}

int adv_max_dual_infeas(Environment *env, Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const double tol = run_general(env)->optimality_tol;
  double lowest = -tol;
  int found = -1;
  for (int j = 0; j < d->ncols_next; ++j) {
    const int s = sol->cstat[j];
    if (s == COL_BASIC) continue;
    if (j < d->ncols_rng && lp_bound_gap(d, j) < tol) continue;
    const double v = s == COL_FREE ? -std::fabs(sol->dj[j]) : sol->dj[j];
    if (v < lowest) {
      lowest = v;
      found = j;
    }
  }
  return found < 0 ? kSplxNone : adv_internal_to_external(lp, found);
}

int adv_check_optimal(Environment *env, Problem *lp) {
  const bool optimal =
      adv_max_primal_infeas(env, lp) == kSplxNone && adv_max_dual_infeas(env, lp) == kSplxNone;
  lp->solstat = optimal ? ZLV_STAT_OPTIMAL : 0;
  return lp->solstat;
}
