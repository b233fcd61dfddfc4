// The basis change of both simplex methods: after a ratio test the leaving
// variable goes to its bound, the entering column becomes basic, the factor
// is updated (or rebuilt), and the basic values, duals, reduced costs,
// pricing data, phase-1 data, row-wise copies and objective follow, either
// incrementally or, after a refactorization, from scratch.
//
// Conventions (the same as the ratio tests'):
// - alpha = B^-1 a_q, the entering column in basis coordinates; p = alpha_r.
// - Reduced costs are stored signed by bound status (negated at the upper
//   bound); the pivot row holds -(rho . a_j) signed the same way, rho being
//   row r of B^-1.  The dual step theta (the change of the duals along rho)
//   is d_q / p with the true reduced cost d_q; with the pivot row a at hand it
//   is -D_q / a_q with the stored value D_q.  Then pi += theta rho and every
//   stored reduced cost moves by theta x its pivot-row entry.
// - The primal step tp = (target - x_r) / p; the entering value is its
//   current value - tp and every basic value moves by tp x alpha.
//
// In dual phase 1 the basic values are those of the phase-1 problem (minus
// the columns times their phase-1 values); the step runs with value 0 for the
// entering and the leaving variable, and every phase-1 value that changes
// (entering and leaving column, columns taken by the walk) reaches the basic
// values and the phase-1 right-hand side through one forward solve of the
// combined change.  The bound flips of dual phase 2 take the same road.
#include <cmath>
#include <cstring>

#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/factor_services.h"
#include "simplex/common/ratio.h"
#include "simplex/common/rowwise.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// A pivot element of exactly zero is used as this value.
constexpr double kZeroPivot = 1e-13;
// Objective changes beyond this (up in the primal, down in the dual) are
// not trusted: the objective is recomputed instead.
constexpr double kObjectiveSlack = 1e-6;
// Primal phase-1 cost changes above this are handed to the dual update.
constexpr double kCostChangeMin = 1e-10;
// A ratio step below minus this many tolerances reclassifies widely.
constexpr double kBackStepTols = 10.0;

struct BasisChange {
  Environment *env;
  Problem *lp;
  ProblemData *d;
  Solution *sol;
  SimplexState *st;
  LuFactor *lu;
  DualSimplexState *ds;    // the dual state (may exist in a primal run)
  PrimalSimplexState *ps;  // the primal state of a primal run, else null
  int method;
  bool dual;               // the dual simplex's updates are in force
  bool dual_phase1;
  bool primal_phase1;
  int phase;
  int r, dest, q, v;
  WorkVector *alpha;
  PackedVector *rho;
  PartitionedVector *row;  // null unless current for this pivot
  double sense;
  double pivot = 1.0;
  double dual_step = 0.0;
  double primal_step = 0.0;
  double enter_value = 0.0;
  double enter_cost = 0.0;
  double enter_lb = 0.0;
  double enter_ub = kInfBound;
  double leave_dj = 0.0;
  double leave_cost_change = 0.0;  // basic-cost change of a dual superbasic drop
  bool sign_flipped = false;       // a bound move changed the entering column's sign
  bool combined = false;           // the factor's spare work vector holds a change
  bool refactored = false;
};

inline int lower_kind(double v) {
  return v == 0.0 ? kBoundZero : (v > -kBoundThreshold ? kBoundFinite : kBoundInfinite);
}
inline int upper_kind(double v) {
  return v == 0.0 ? kBoundZero : (v < kBoundThreshold ? kBoundFinite : kBoundInfinite);
}

// Bounds of column j from the given arrays of the structural and range
// columns: [0, infinity) for a slack, [0, 0] for a column added for the run.
void column_bounds(const ProblemData *d, int j, const double *lb, const double *ub, double *lo,
                   double *up) {
  if (j < d->ncols_rng) {
    *lo = lb[j];
    *up = ub[j];
  } else if (j < d->ncols_slk) {
    *lo = 0.0;
    *up = kInfBound;
  } else {
    *lo = 0.0;
    *up = 0.0;
  }
}

// The bounds that name a nonbasic column's value.
void value_bounds(const BasisChange &c, int j, double *lo, double *up) {
  const bool working = !c.dual && c.ps && c.ps->lb && c.ps->ub;
  column_bounds(c.d, j, working ? c.ps->lb : c.d->lb, working ? c.ps->ub : c.d->ub, lo, up);
}

// Current value of a nonbasic column: its superbasic value, else the bound
// its status names, else 0.
double current_value(const BasisChange &c, int j) {
  const SparseBuffer &psb = c.sol->psb;
  if (psb.map) {
    const int at = sbuf_find(&psb, j);
    if (at >= 0) return psb.values[at];
  }
  double lo, up;
  value_bounds(c, j, &lo, &up);
  const int s = c.sol->cstat[j];
  return s == COL_AT_LOWER ? lo : (s == COL_AT_UPPER ? up : 0.0);
}

// Working cost of column j times the objective sense.
double column_cost(const BasisChange &c, int j) {
  double cost;
  if (c.dual && c.ds && c.ds->cost)
    cost = j < c.d->ncols_slk ? c.ds->cost[j] : 0.0;
  else
    cost = j < c.d->ncols_rng ? c.d->obj[j] : 0.0;
  return c.sense * cost;
}

// A column that may not come back: bounds that coincide, or added for the run.
bool column_fixed(const BasisChange &c, int j) {
  if (j >= c.d->ncols_slk) return true;
  return j < c.d->ncols_rng && c.d->lb[j] == c.d->ub[j];
}

inline double status_sign(int status) { return status == COL_AT_UPPER ? -1.0 : 1.0; }

bool listed(const WorkVector *w, int pos) {
  for (int k = 0; k < w->count; ++k)
    if (w->index[k] == pos) return true;
  return false;
}

// f(column, entry) over the listed entries of every part of a pivot row.
template <typename F>
void for_each_row_entry(const PartitionedVector *row, F f) {
  const double *vals = row->whole.values;
  const int parts = row->part_count > 1 ? row->part_count : 1;
  for (int h = 0; h < parts; ++h) {
    const WorkVector *part = row->part_count > 1 ? &row->parts[h] : &row->whole;
    if (part->count >= 0) {
      for (int k = 0; k < part->count; ++k) f(part->index[k], vals[part->index[k]]);
    } else {
      const int start = part == &row->whole ? 0 : static_cast<int>(part->index - row->whole.index);
      for (int j = start; j < start + part->dim; ++j)
        if (vals[j] != 0.0) f(j, vals[j]);
    }
  }
}

// ---- Step 1: the vectors of the pivot ---------------------------------------------

void fetch_vectors(BasisChange &c, Environment *env) {
  if (c.q >= 0 && !c.alpha) {
    ColumnView cv;
    colview_get(c.lp, c.q, &cv);
    lu_ftran_work(c.lu, &cv, &c.st->rowvec);  // keeps the spike for the update
    c.alpha = &c.st->rowvec;
  }
  if (c.r < 0 || !c.ds) return;
  if (!c.rho) {
    lu_solve_entering(c.lu, c.r, &c.ds->rho);
    c.rho = &c.ds->rho;
  }
  if (c.row) return;
  const Problem *lp = c.lp;
  const bool copy = (lp->rowwise_part && lp->rowwise_part->valid) || (lp->rowwise && lp->rowwise->valid);
  if (copy && c.ds->work_marks && pvec_pivot_row(env, c.lp, c.rho, &c.ds->pivot_row) == 0)
    c.row = &c.ds->pivot_row;
}

// ---- Steps 2 and 3: the quantities of the step -------------------------------------

void entering_bounds_and_cost(BasisChange &c) {
  const ProblemData *d = c.d;
  const int q = c.q;
  if (!c.dual && c.ps && c.ps->lb && c.ps->ub) {
    column_bounds(d, q, c.ps->lb, c.ps->ub, &c.enter_lb, &c.enter_ub);
  } else if (c.dual && c.phase == 2 && q < d->ncols && (d->pre_lb || d->pre_ub)) {
    c.enter_lb = d->pre_lb ? d->pre_lb[q] : d->lb[q];
    c.enter_ub = d->pre_ub ? d->pre_ub[q] : d->ub[q];
  } else {
    column_bounds(d, q, d->lb, d->ub, &c.enter_lb, &c.enter_ub);
  }
  c.enter_cost = column_cost(c, q);
}

// Where the leaving variable goes.
double leaving_target(const BasisChange &c) {
  if (c.dual_phase1 || c.dest == kDestFree) return 0.0;
  if (c.primal_phase1) {
    if (c.v >= c.d->ncols_rng) return 0.0;
    return c.dest == kDestUpper ? c.ps->ub[c.v] : c.ps->lb[c.v];
  }
  return c.dest == kDestUpper ? c.sol->ub_b[c.r] : c.sol->lb_b[c.r];
}

void pivot_quantities(BasisChange &c, int no_dual_step) {
  Solution *sol = c.sol;
  const int r = c.r, q = c.q;
  double p = c.alpha->values[r];
  if (p == 0.0) {
    p = kZeroPivot;
    c.alpha->values[r] = p;
    if (c.alpha->count >= 0 && !listed(c.alpha, r)) c.alpha->index[c.alpha->count++] = r;
  }
  c.pivot = p;
  const double cur = c.dual_phase1 ? 0.0 : current_value(c, q);

  const double dq = sol->dj[q];
  const double aq = c.row ? c.row->whole.values[q] : 0.0;
  if (c.row && q < c.d->ncols_slk && !no_dual_step && aq != 0.0)
    c.dual_step = -dq / aq;
  else
    c.dual_step = (sol->cstat[q] == COL_AT_UPPER ? -dq : dq) / p;

  const double target = leaving_target(c);
  c.primal_step = (target - sol->x_b[r]) / p;
  c.enter_value = cur - c.primal_step;

  // The leaving column's reduced cost: minus the dual step, measured from the
  // value of a dual superbasic, signed by where the column goes.
  double b = 0.0;
  if (sol->dsb.map) {
    const int at = sbuf_find(&sol->dsb, r);
    if (at >= 0) b = sol->dsb.values[at];
  }
  c.leave_dj = (c.dest == kDestUpper ? -1.0 : 1.0) * (b - c.dual_step);

  // A lazily perturbed entering column moves the leaving row's basic value.
  if (!c.dual && c.ps && c.ps->perturb.active) {
    const double before = sol->x_b[r];
    primal_perturb_column(&c.ps->perturb, c.env, c.lp, q);
    if (sol->x_b[r] != before) {
      c.primal_step = (target - sol->x_b[r]) / p;
      c.enter_value = cur - c.primal_step;
    }
  }
  entering_bounds_and_cost(c);
}

void bound_move_quantities(BasisChange &c) {
  if (c.dual_phase1) return;  // the phase-1 value change carries the move
  double lo, up;
  value_bounds(c, c.q, &lo, &up);
  const double to = c.dest == kDestUpper ? up : (c.dest == kDestLower ? lo : 0.0);
  c.primal_step = current_value(c, c.q) - to;
}

// ---- Steps 5 and 6: statuses, basis head and factor -----------------------------

void apply_flips(BasisChange &c, const PackedVector *flips) {
  if (!flips || flips->length <= 0) return;
  int *cstat = c.sol->cstat;
  for (int k = 0; k < flips->length; ++k) {
    const int j = flips->index[k];
    if (cstat[j] != COL_AT_LOWER && cstat[j] != COL_AT_UPPER) continue;
    cstat[j] = 2 - cstat[j];
    pricing_refresh_column(c.lp, j);
  }
  int *marks = c.ds ? c.ds->work_marks : nullptr;
  if (marks) {
    rowwise_copy_negate_columns(c.lp, flips->length, flips->index, marks);
  } else {
    for (int k = 0; k < flips->length; ++k) rowwise_copy_negate_column(c.lp, flips->index[k]);
  }
}

void move_entering_to_bound(BasisChange &c) {
  const int q = c.q;
  int *cstat = c.sol->cstat;
  c.sign_flipped = status_sign(cstat[q]) != status_sign(c.dest);
  if (c.sign_flipped) rowwise_copy_negate_column(c.lp, q);
  cstat[q] = c.dest;
  pricing_refresh_column(c.lp, q);
}

// A leaving row without an entering column: the basic cost of its position
// is the leaving column's own again.
void refresh_leaving_cost(BasisChange &c) {
  const double cost = column_cost(c, c.v);
  c.leave_cost_change = cost - c.sol->cost_b[c.r];
  c.sol->cost_b[c.r] = cost;
}

// The entering column sheds a rejection mark; a column set aside for a
// failed claim (kMarkRayFailed) is an ordinary one again once it enters,
// and so is a basis position once its variable leaves.
void clear_candidate_marks(BasisChange &c) {
  int *colmark = c.st->colmark;
  if (c.q < c.d->ncols_slk && colmark && colmark[c.q] == kMarkCandidate) {
    colmark[c.q] = kMarkNormal;
    if (c.lp->primal && c.lp->primal->rejected_count > 0) c.lp->primal->rejected_count--;
  }
  if (c.q >= 0 && c.q < c.d->ncols_slk && colmark && colmark[c.q] == kMarkRayFailed) {
    colmark[c.q] = kMarkNormal;
  }
  DualSimplexState *ds = c.lp->dual;
  if (ds && ds->row_marks && ds->row_marks[c.r] == kMarkCandidate) {
    ds->row_marks[c.r] = kMarkNormal;
    if (ds->rejected_rows > 0) ds->rejected_rows--;
  }
  if (ds && ds->row_marks && ds->row_marks[c.r] == kMarkRayFailed) ds->row_marks[c.r] = kMarkNormal;
  PrimalSimplexState *ps = c.lp->primal;
  if (ps && ps->position_marks && ps->position_marks[c.r] == kMarkRayFailed) {
    ps->position_marks[c.r] = kMarkNormal;
  }
}

int exchange(BasisChange &c) {
  Solution *sol = c.sol;
  const int r = c.r, q = c.q, v = c.v;
  clear_candidate_marks(c);
  if (c.ps) primal_weights_update(c.ps, c.lp, r, v, q, c.alpha, &c.rho, &c.row);
  if (c.ds && c.method != kMethodPrimal)
    dual_weights_update(c.ds, q, c.alpha, r, c.rho, c.row, c.lp);

  sol->cstat[v] = c.dest;
  sol->cstat[q] = COL_BASIC;
  sol->head[r] = q;
  sol->cost_b[r] = c.enter_cost;
  sol->lb_b[r] = c.enter_lb;
  sol->ub_b[r] = c.enter_ub;
  if (c.primal_phase1) {
    sol->x_b[r] = c.enter_value;
    primal_classify_basic(c.lp, r);
  } else {
    sol->lbkind_b[r] = lower_kind(c.enter_lb);
    sol->ubkind_b[r] = upper_kind(c.enter_ub);
  }
  if (c.dual && c.ds && c.ds->perturb.active && v < c.d->ncols_slk) {
    sol->dj[v] = c.leave_dj;
    dual_perturb_column(&c.ds->perturb, c.env, c.lp, v);
    c.leave_dj = sol->dj[v];
  }
  rowwise_copy_remove_column(c.lp, q);
  rowwise_copy_add_column(c.lp, v);
  pricing_refresh_column(c.lp, q);
  pricing_refresh_column(c.lp, v);

  // The update reads the pivot element from the SimplexState's vector.
  WorkVector *rv = &c.st->rowvec;
  const bool borrowed = c.alpha != rv;
  const double kept = borrowed ? rv->values[r] : 0.0;
  if (borrowed) rv->values[r] = c.pivot;
  const int status = lu_update_or_refactor(c.env, c.lp);
  if (borrowed) rv->values[r] = kept;
  c.lu = c.lp->lu;
  c.refactored = c.lu->updates == 0;
  return status;
}

// ---- Steps 7 to 10: values, duals and reduced costs ------------------------------

// Basic values from scratch after a refactorization.
void recompute_basic_values(BasisChange &c) {
  double *work = c.st->work;
  if (c.dual_phase1)
    dual_phase1_rhs(c.lp, work);
  else if (c.d->general)
    compute_basic_rhs(c.lp, work);
  lu_ftran(c.lu, work, c.sol->x_b);
  if (c.ds && c.dual) dual_price_rebuild(c.ds, c.lp);
}

// x_B += tp alpha; the entering value at the leaving position.
void update_basic_values(BasisChange &c) {
  double *x = c.sol->x_b;
  if (c.q >= 0 && c.primal_step != 0.0) {
    const WorkVector *a = c.alpha;
    const double tp = c.primal_step;
    if (a->count >= 0) {
      for (int k = 0; k < a->count; ++k) x[a->index[k]] += tp * a->values[a->index[k]];
    } else {
      for (int i = 0; i < a->dim; ++i) x[i] += tp * a->values[i];
    }
  }
  if (c.r >= 0 && c.q >= 0) x[c.r] = c.enter_value;
}

// amount x column j into the combined change (the factor's spare work vector).
void add_to_combined(BasisChange &c, int j, double amount) {
  ColumnView cv;
  colview_get(c.lp, j, &cv);
  double *acc = c.lu->work4;
  for (int k = 0; k < cv.count; ++k) acc[cv.rows[k]] += amount * cv.values[k];
  c.combined = true;
}

// x_B -= B^-1 (combined change) by one forward solve with the current
// factor; with rhs set the change also leaves the right-hand-side work
// array.  The solve runs in place in the factor's spare work vector, which
// the walk over its result leaves all zero again.  Lists the changed
// positions in the factor's integer work array and returns their number.
int apply_combined(BasisChange &c, bool rhs) {
  if (!c.combined) return 0;
  c.combined = false;
  LuFactor *lu = c.lu;
  const int m = c.d->nrows;
  double *col = lu->work4;
  if (rhs) {
    for (int i = 0; i < m; ++i) c.st->work[i] -= col[i];
  }
  lu_ftran(lu, col, col);
  double *x = c.sol->x_b;
  int n = 0;
  for (int i = 0; i < m; ++i) {
    if (col[i] == 0.0) continue;
    x[i] -= col[i];
    col[i] = 0.0;
    lu->iwork[n++] = i;
  }
  return n;
}

// Flip amounts of dual phase 2: the columns' moves between their bounds.
void combine_flips(BasisChange &c, const PackedVector *flips) {
  if (!flips) return;
  const ProblemData *d = c.d;
  for (int k = 0; k < flips->length; ++k) {
    const int j = flips->index[k];
    if (j >= d->ncols_rng) continue;
    const double amount = c.sol->cstat[j] == COL_AT_UPPER ? d->ub[j] - d->lb[j] : d->lb[j] - d->ub[j];
    if (amount != 0.0) add_to_combined(c, j, amount);
  }
}

// Phase-1 value of column j recomputed; its change joins the combined change.
void phase1_recompute(BasisChange &c, int j, double tol) {
  if (j < 0 || j >= c.d->ncols_slk) return;
  double *value = c.ds->phase1_value;
  const double before = value[j];
  dual_phase1_costs(c.lp, j, tol);
  if (value[j] != before) add_to_combined(c, j, value[j] - before);
}

void dual_phase1_values(BasisChange &c) {
  DualSimplexState *ds = c.ds;
  if (!ds || !ds->phase1_value) return;
  const double tol = ds->phase1_tol;
  phase1_recompute(c, c.q, tol);
  phase1_recompute(c, c.v, tol);
  if (c.r < 0 || !ds->ratio) return;
  const RatioTestWork *w = ds->ratio;
  if (w->step < -kBackStepTols * tol) {
    if (c.row) for_each_row_entry(c.row, [&](int j, double) { phase1_recompute(c, j, tol); });
    return;
  }
  for (int h = 0; h < w->part_count; ++h) {
    for (int k = w->part_start[h]; k < w->part_taken_end[h]; ++k)
      phase1_recompute(c, w->cand_index[w->taken[k]], tol);
  }
}

// Reduced costs and duals of the dual simplex after the step; false when
// they could not be updated (no pivot row) and must be recomputed.
bool dual_reduced_costs(BasisChange &c, const PackedVector *flips) {
  Solution *sol = c.sol;
  double *dj = sol->dj;
  double *pi = sol->pi;
  if (c.r >= 0) {
    const double step = c.q >= 0 ? c.dual_step : c.leave_cost_change;
    if (step != 0.0) {
      if (!c.row || !c.rho) return false;
      for_each_row_entry(c.row, [&](int j, double a) { dj[j] += step * a; });
      for (int k = 0; k < c.rho->length; ++k) pi[c.rho->index[k]] += step * c.rho->values[k];
    }
    if (c.q >= 0) {
      dj[c.q] = kSplxBasicMark;
      dj[c.v] = column_fixed(c, c.v) ? kSplxBasicMark : c.leave_dj;
    }
  } else if (c.q >= 0 && c.sign_flipped) {
    dj[c.q] = -dj[c.q];
  }
  if (flips) {
    for (int k = 0; k < flips->length; ++k) dj[flips->index[k]] = -dj[flips->index[k]];
  }
  return true;
}

void tell_dual_pricing(BasisChange &c, int combined_count) {
  DualSimplexState *ds = c.ds;
  if (!ds) return;
  const int m = c.d->nrows;
  const bool moved = c.q >= 0 && (c.r >= 0 || c.primal_step != 0.0);
  const int from_alpha = moved ? c.alpha->count : 0;
  if (from_alpha < 0 || 3 * (from_alpha + combined_count) >= m) {
    dual_price_rebuild(ds, c.lp);
    return;
  }
  if (from_alpha > 0) dual_price_update(ds, c.lp, from_alpha, c.alpha->index);
  if (combined_count > 0) dual_price_update(ds, c.lp, combined_count, c.lu->iwork);
}

void dual_updates(BasisChange &c, const PackedVector *flips) {
  if (!c.refactored) {
    if (!dual_reduced_costs(c, flips))
      splx_compute_pi_dj(c.lp, c.sol->dj, c.sol->pi);
  }
  if (c.dual_phase1)
    dual_phase1_values(c);
  else if (!c.refactored)
    combine_flips(c, flips);
  if (!c.refactored) update_basic_values(c);
  const int n = apply_combined(c, c.dual_phase1);
  if (!c.refactored) tell_dual_pricing(c, n);
}

// Primal phase 1: the dual step follows the new basic cost of the leaving
// position; passed positions (or, after a step back, all) are reclassified
// and their cost changes handed to the dual update.
void primal_phase1_updates(BasisChange &c) {
  Solution *sol = c.sol;
  PrimalSimplexState *ps = c.ps;
  if (c.r >= 0 && c.q >= 0) c.dual_step += sol->cost_b[c.r] / c.pivot;
  if (!c.refactored) update_basic_values(c);
  PackedVector *changes = &ps->packed;
  const bool record = !c.refactored && changes->index;
  const bool fresh = changes->length == 0;
  auto classify = [&](int i) {
    const double before = sol->cost_b[i];
    primal_classify_basic(c.lp, i);
    const double delta = sol->cost_b[i] - before;
    if (!record || std::fabs(delta) <= kCostChangeMin) return;
    if (!fresh) {
      for (int k = 0; k < changes->length; ++k) {
        if (changes->index[k] != i) continue;
        changes->values[k] += delta;
        return;
      }
    }
    spvec_push(changes, i, delta);
  };
  const RatioTestWork *w = ps->ratio;
  if (!w) return;
  if (w->step < -kBackStepTols * ps->class_tol) {
    for (int i = 0; i < c.d->nrows; ++i) classify(i);
  } else {
    for (int k = 0; k < w->taken_count; ++k) classify(w->taken[k]);
  }
}

void primal_updates(BasisChange &c) {
  if (c.refactored) return;
  if (!c.primal_phase1) update_basic_values(c);
  PrimalSimplexState *ps = c.ps;
  if (!ps) return;
  Solution *sol = c.sol;
  if (c.r >= 0 && c.q < 0) {
    if (c.leave_cost_change != 0.0 && ps->packed.index) {
      spvec_push(&ps->packed, c.r, c.leave_cost_change);
      primal_dj_update(ps, c.lp, c.r, c.dest, -1, -1, 0.0, 0.0, sol->pi, nullptr, sol->dj,
                       nullptr);
    }
    return;
  }
  if (c.r < 0) {
    // Only a change of sign turns the stored reduced cost around; phase-1
    // cost changes of the passed positions reach the duals either way.
    if (c.q < 0) return;
    if (c.sign_flipped) {
      primal_dj_update(ps, c.lp, -1, c.dest, c.q, -1, 0.0, 0.0, sol->pi, nullptr, sol->dj,
                       nullptr);
    } else {
      primal_price_update(ps, c.lp, 1, &c.q);
      if (ps->packed.length > 0)
        primal_dj_update(ps, c.lp, -1, c.dest, -1, -1, 0.0, 0.0, sol->pi, nullptr, sol->dj,
                         nullptr);
    }
    return;
  }
  primal_dj_update(ps, c.lp, c.r, c.dest, c.q, c.v, c.dual_step, c.leave_dj, sol->pi, c.rho,
                   sol->dj, c.row);
}

// ---- Step 11: the objective ------------------------------------------------------

void update_objective(BasisChange &c, const double *change) {
  if (!change) return;
  Solution *sol = c.sol;
  const double ch = *change;
  const bool primal = !c.dual;
  bool keep = primal ? ch <= kObjectiveSlack : ch >= -kObjectiveSlack;
  if (keep) {
    if (c.phase == 1)
      sol->objval += primal ? ch : -ch;
    else
      sol->objval += c.sense * ch;
    if (c.phase == 1 && sol->objval < 0.0) keep = false;
  }
  if (keep) return;
  // A phase-1 step whose infeasibility sum did not fall as the ratio test
  // said was taken on costs that no longer match the basic values: the
  // positions are classified afresh and the reduced costs recomputed.
  if (primal && c.phase == 1 && c.lp->primal) {
    for (int i = 0; i < c.lp->data->nrows; ++i) primal_classify_basic(c.lp, i);
    c.lp->primal->dj_stale = kSplxNone;
  }
  sol->objval = primal ? sum_infeasibilities(c.lp, 1, c.phase) : dual_infeas_sum(c.lp, 1, c.phase);
}

}  // namespace

int simplex_basis_change(Environment *env, Problem *lp, int leaving_pos, int destination,
                         int entering, const PackedVector *flips, double *objective_change,
                         WorkVector *alpha, PackedVector *rho, PartitionedVector *pivot_row,
                         int no_dual_step) {
  BasisChange c;
  c.env = env;
  c.lp = lp;
  c.d = lp->data;
  c.sol = lp->solution;
  c.st = lp->splx;
  c.lu = lp->lu;
  c.method = c.sol->method;
  c.dual = c.method == kMethodDual || (c.method != kMethodPrimal && lp->dual);
  c.ds = lp->dual;
  c.ps = c.dual ? nullptr : lp->primal;
  c.phase = c.dual ? (c.ds ? c.ds->phase : 2) : (c.ps ? c.ps->phase : 2);
  c.dual_phase1 = c.dual && c.phase == 1;
  c.primal_phase1 = !c.dual && c.ps && c.phase == 1;
  c.r = leaving_pos;
  c.dest = destination;
  c.q = entering;
  c.alpha = alpha;
  c.rho = rho;
  c.row = pivot_row;
  c.sense = static_cast<double>(c.d->objsen);

  // 1. The last pivot and its vectors.
  c.v = c.r >= 0 ? c.sol->head[c.r] : -1;
  c.st->after_rowvec_a = c.q;
  c.st->after_rowvec_b = c.r;
  c.st->after_rowvec_c = c.v;
  fetch_vectors(c, env);

  // 2, 3. The quantities of the step.
  if (c.r >= 0 && c.q >= 0)
    pivot_quantities(c, no_dual_step);
  else if (c.q >= 0)
    bound_move_quantities(c);

  // 4. Superbasic lists.
  if (c.q >= 0 && c.sol->psb.map) sbuf_delete_index(&c.sol->psb, c.q);
  if (c.r >= 0 && c.sol->dsb.map) sbuf_delete_index(&c.sol->dsb, c.r);

  // 5, 6. Statuses, basis head, row-wise copies and the factor.
  apply_flips(c, flips);
  int status = 0;
  if (c.r < 0 && c.q >= 0) {
    move_entering_to_bound(c);
  } else if (c.r >= 0 && c.q < 0) {
    refresh_leaving_cost(c);
  } else if (c.r >= 0) {
    status = exchange(c);
    if (status != 0) return status;
  }

  // 7-10. Values, duals and reduced costs.
  const bool own_refactor = c.method != kMethodDual && c.method != kMethodPrimal;
  if (c.refactored && (c.dual || own_refactor)) recompute_basic_values(c);
  if (c.primal_phase1) primal_phase1_updates(c);
  if (c.refactored && (!c.dual || own_refactor)) {
    if (c.ps) {
      c.ps->packed.length = 0;
      primal_price_rebuild(c.ps, lp);
      recompute_duals_and_dj(lp);
    } else {
      splx_compute_pi_dj(lp, c.sol->dj, c.sol->pi);
    }
  }
  if (c.dual)
    dual_updates(c, flips);
  else
    primal_updates(c);

  // 11, 12.
  update_objective(c, objective_change);
  c.lu->spike_row.length = 0;
  c.lu->spike_col.length = 0;
  return 0;
}

// ---- The last pivot, as the factor update reads it -------------------------------

int splx_leaving_position(const Problem *lp) {
  return lp && lp->splx ? lp->splx->after_rowvec_b : -1;
}

int splx_entering_column(const Problem *lp) {
  return lp && lp->splx ? lp->splx->after_rowvec_a : -1;
}

double splx_pivot_element(const Problem *lp, int position) {
  const SimplexState *st = lp ? lp->splx : nullptr;
  if (!st || !st->rowvec.values || position < 0 || position >= st->rowvec.dim) return 0.0;
  return st->rowvec.values[position];
}
