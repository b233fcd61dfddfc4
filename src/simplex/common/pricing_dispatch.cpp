// The pricing dispatch: the loops, the ratio tests and the basis change
// reach the pricing rules of both simplex methods only through the routines
// here, which switch on the pricing mode stored in the simplex state.
//
// Dual modes: 1 and 5 the infeasibility family, 2, 3 and 4 the steepest-edge
// family.  Primal modes: -1 and 0 partial pricing, 1 devex, 2 and 3 steepest
// edge, 4 full pricing.  A mode outside these selects nothing.
//
// Two rules belong to the dispatch itself: in dual phase 1, while primal
// superbasic columns remain, one of them is pushed instead of the row the
// family chose, and a primal candidate is accepted only after its reduced cost
// was recomputed exactly.
#include <cmath>

#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/pricing.h"
#include "simplex/common/pivot_row.h"
#include "simplex/primal/primal_rules.h"
#include "simplex/primal/primal_state.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// Mode the primal estimate is asked for when partial pricing's candidate
// failed its exact check (estimate switched off).
constexpr int kEstimateOffMode = 4;

inline bool dual_weight_mode(int mode) { return mode == 1 || mode == 5; }
inline bool dual_steep_mode(int mode) { return mode >= 2 && mode <= 4; }

inline bool primal_partial_mode(int mode) { return mode == -1 || mode == 0; }
inline bool primal_steep_mode(int mode) { return mode == 2 || mode == 3; }
constexpr int kPrimalDevexMode = 1;
constexpr int kPrimalFullMode = 4;

// The rule's pick for the primal mode; -1 without one.
int primal_rule_pick(PrimalSimplexState *ps, Problem *lp, double tol, const int *marks) {
  const int mode = ps->pricing_mode;
  if (primal_partial_mode(mode)) return ps->partial ? partial_pick(ps->partial, lp, tol, marks) : -1;
  if (mode == kPrimalDevexMode) return ps->devex ? devex_pick(ps->devex, lp, tol, marks) : -1;
  if (primal_steep_mode(mode)) return ps->steep ? primal_se_pick(ps->steep, lp, tol, marks) : -1;
  if (mode == kPrimalFullMode) return ps->full ? candidate_pick(ps->full, lp, tol, marks) : -1;
  return -1;
}

// Column of the problem with the smallest stored reduced cost below
// -threshold (the first of equal values), -1 when none.
int smallest_stored_dj(const Problem *lp, double threshold) {
  const double *dj = lp->solution->dj;
  const int n = lp->data->ncols_slk;
  int best = -1;
  double best_dj = -threshold;
  for (int j = 0; j < n; ++j) {
    if (dj[j] < best_dj) {
      best_dj = dj[j];
      best = j;
    }
  }
  return best;
}

// Bounds of column j as the primal simplex sees them (working bounds of the
// structural and range columns, [0, infinity) for slacks, [0, 0] for added
// columns); nonzero when they coincide.
bool column_is_fixed(const PrimalSimplexState *ps, const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  if (j >= d->ncols_slk) return true;
  if (j >= d->ncols_rng) return false;
  const double *lb = ps->lb ? ps->lb : d->lb;
  const double *ub = ps->ub ? ps->ub : d->ub;
  return lb[j] == ub[j];
}

// dj -= y A over the nonbasic columns of the row-wise copy (the plain one,
// else the partitioned one); false without a current copy.
bool subtract_row_product(const Problem *lp, const PackedVector *y, double *dj) {
  const RowwiseCopy *rc = lp->rowwise;
  if (rc && rc->valid) {
    for (int k = 0; k < y->length; ++k) {
      const double a = y->values[k];
      if (a == 0.0) continue;
      const int i = y->index[k];
      for (int e = rc->row_beg[i]; e < rc->row_end[i]; ++e) dj[rc->ind[e]] -= a * rc->val[e];
    }
    return true;
  }
  const PartitionedRowwiseCopy *pc = lp->rowwise_part;
  if (pc && pc->valid) {
    for (int h = 0; h < pc->parts; ++h) {
      const int *beg = pc->row_beg[h];
      const int *end = pc->row_end[h];
      for (int k = 0; k < y->length; ++k) {
        const double a = y->values[k];
        if (a == 0.0) continue;
        const int i = y->index[k];
        for (int e = beg[i]; e < end[i]; ++e) dj[pc->ind[e]] -= a * pc->val[e];
      }
    }
    return true;
  }
  return false;
}

// Adds value at position pos of a packed vector holding one entry per
// position: to the existing entry, else as a new one.
void packed_add(PackedVector *p, int pos, double value) {
  for (int k = 0; k < p->length; ++k) {
    if (p->index[k] == pos) {
      p->values[k] += value;
      return;
    }
  }
  spvec_push(p, pos, value);
}

// Applies the basic-cost changes collected in the primal state's packed
// vector: one transposed solve with the current factor gives the change of
// the duals, one product with the row-wise copy that of the reduced costs.
// The rule is told to rebuild (any column may have changed); without a
// row-wise copy the reduced costs are marked for recomputation instead.
void apply_collected_changes(PrimalSimplexState *ps, Problem *lp, double *pi, double *dj) {
  PackedVector *p = &ps->packed;
  if (p->length == 0) return;
  if (!lp->lu) {
    ps->dj_stale = kSplxNone;
    p->length = 0;
    return;
  }
  lu_btran_sparse(lp->lu, p, p);
  spvec_add_into(pi, p);
  if (!subtract_row_product(lp, p, dj)) ps->dj_stale = kSplxNone;
  p->length = 0;
  primal_price_rebuild(ps, lp);
}

// pi . column j.
double dual_dot_column(const Problem *lp, int j, const double *pi) {
  ColumnView view;
  colview_get(lp, j, &view);
  double sum = 0.0;
  for (int k = 0; k < view.count; ++k) sum += pi[view.rows[k]] * view.values[k];
  return sum;
}

}  // namespace

// ---- Dual side ------------------------------------------------------------------

int dual_price_select(DualSimplexState *ds, Problem *lp, int *row_marks, int *row,
                      int *superbasic) {
  const int mode = ds->pricing_mode;
  int status = 0;
  if (dual_weight_mode(mode) && ds->infeas_pricing) {
    status = dual_weights_select(ds->infeas_pricing, lp, row_marks, row, superbasic);
  } else if (dual_steep_mode(mode) && ds->norms) {
    status = dual_se_select(ds->norms, lp, row_marks, row, superbasic);
  }
  if (status != 0) return status;

  // Phase 1: a primal superbasic column is pushed first, the one with the
  // largest absolute reduced cost (a later one only when strictly larger).
  const Solution *sol = lp->solution;
  if (ds->phase != 1 || !sol || sol->psb.length == 0) return 0;
  const SparseBuffer &psb = sol->psb;
  int best = -1;
  double best_abs = -1.0;
  for (int k = 0; k < psb.length; ++k) {
    const int j = psb.indices[k];
    const double a = std::fabs(sol->dj[j]);
    if (a > best_abs) {
      best_abs = a;
      best = j;
    }
  }
  *row = -1;
  *superbasic = best;
  return 1;
}

void dual_price_rebuild(DualSimplexState *ds, Problem *) {
  if (!ds) return;
  const int mode = ds->pricing_mode;
  if (dual_weight_mode(mode) && ds->infeas_pricing) ds->infeas_pricing->status = 1;
  if (dual_steep_mode(mode) && ds->norms) ds->norms->status = 1;
}

void dual_price_update(DualSimplexState *ds, Problem *lp, int count, const int *positions) {
  const int mode = ds->pricing_mode;
  if (dual_weight_mode(mode) && ds->infeas_pricing) {
    dual_weights_update_rows(ds->infeas_pricing, lp, count, positions);
  } else if (dual_steep_mode(mode) && ds->norms) {
    dual_se_update(ds->norms, lp, count, positions);
  }
}

void dual_weights_update(DualSimplexState *ds, int entering, WorkVector *alpha, int leaving_pos,
                         PackedVector *rho, PartitionedVector *pivot_row, Problem *lp) {
  if (!ds || !ds->norms) return;
  dual_se_update_weights(ds->norms, lp, entering, alpha, leaving_pos, rho, pivot_row);
}

void dual_entering_ftran(DualSimplexState *ds, WorkVector *out, Problem *lp, int column,
                         PackedVector *rho, PartitionedVector *pivot_row) {
  if (ds && ds->norms && rho) {
    dual_se_entering_tau(ds->norms, lp, out, column, rho, pivot_row);
    return;
  }
  ColumnView view;
  colview_get(lp, column, &view);
  lu_ftran_sparse(lp->lu, &view, out);
}

// ---- Primal side ----------------------------------------------------------------

int primal_price_select(PrimalSimplexState *ps, Problem *lp, double threshold,
                        int *column_class) {
  const bool partial = primal_partial_mode(ps->pricing_mode);
  Solution *sol = lp->solution;
  int j = primal_rule_pick(ps, lp, threshold, column_class);
  while (j >= 0) {
    double d;
    if (partial)
      d = partial_picked_dj(ps->partial, lp);
    else
      primal_reduced_cost(lp, j, &d, sol->pi);
    sol->dj[j] = d;
    primal_price_update(ps, lp, 1, &j);
    // A free column improves in either direction.
    const double v = sol->cstat[j] == COL_FREE ? -std::fabs(d) : d;
    if (v < -threshold) return j;
    if (partial) {
      weight_estimate_request(&ps->estimate, kEstimateOffMode);
      ps->partial->refresh = 1;
      j = partial_pick(ps->partial, lp, threshold, column_class);
    } else {
      j = smallest_stored_dj(lp, threshold);
    }
  }
  return j;
}

void primal_price_update(PrimalSimplexState *ps, Problem *lp, int count, const int *columns) {
  const int mode = ps->pricing_mode;
  if (primal_partial_mode(mode)) {
    if (ps->partial) ps->partial->refresh = 1;
  } else if (mode == kPrimalDevexMode) {
    if (ps->devex) devex_changed_columns(ps->devex, lp, count, columns);
  } else if (primal_steep_mode(mode)) {
    if (ps->steep) primal_se_update_values(ps->steep, lp, count, columns);
  } else if (mode == kPrimalFullMode) {
    if (ps->full) candidate_changed_columns(ps->full, lp, count, columns);
  }
}

void primal_price_rebuild(PrimalSimplexState *ps, Problem *lp) {
  const int mode = ps->pricing_mode;
  if (primal_partial_mode(mode)) {
    if (ps->partial) ps->partial->refresh = 1;
  } else if (mode == kPrimalDevexMode) {
    if (ps->devex) ps->devex->stale = 1;
  } else if (primal_steep_mode(mode)) {
    if (ps->steep) primal_se_mark_rebuild(ps->steep, lp);
  } else if (mode == kPrimalFullMode) {
    if (ps->full) selector_invalidate(&ps->full->selector);
  }
}

void primal_weights_update(PrimalSimplexState *ps, Problem *lp, int leaving_pos, int leaving,
                           int entering, WorkVector *alpha, PackedVector **rho,
                           PartitionedVector **pivot_row) {
  if (ps->steep)
    primal_se_update_weights(ps->steep, lp, leaving_pos, leaving, alpha, rho, pivot_row);
  if (ps->devex)
    devex_update_weights(ps->devex, lp, leaving_pos, leaving, entering, alpha, rho, pivot_row);
}

void primal_dj_update(PrimalSimplexState *ps, Problem *lp, int leaving_pos, int, int entering,
                      int leaving, double dual_step, double leaving_dj, double *pi,
                      PackedVector *rho, double *dj, PartitionedVector *pivot_row) {
  if (!ps) return;
  if (primal_partial_mode(ps->pricing_mode)) {
    // Partial pricing keeps only the duals; its list is priced again.
    if (!ps->partial || !lp->lu) {
      ps->packed.length = 0;
      return;
    }
    double residual = 0.0;
    if (leaving_pos >= 0 && entering >= 0)
      residual = lp->solution->cost_b[leaving_pos] - dual_dot_column(lp, entering, pi);
    partial_dual_update(ps->partial, lp, entering, leaving_pos, &ps->packed, residual, pi);
    return;
  }
  if (leaving_pos < 0) {
    if (entering >= 0) {
      dj[entering] = -dj[entering];
      primal_price_update(ps, lp, 1, &entering);
    }
    // Phase-1 cost changes of the positions the move passed.
    apply_collected_changes(ps, lp, pi, dj);
    return;
  }

  if (pivot_row && rho) {
    for (int k = 0; k < rho->length; ++k) pi[rho->index[k]] += dual_step * rho->values[k];
    pvec_count(pivot_row);
    const double *row = pvec_values(pivot_row);
    const int parts = pivot_row->part_count > 1 ? pivot_row->part_count : 1;
    for (int h = 0; h < parts; ++h) {
      const WorkVector *part = pivot_row->part_count > 1 ? &pivot_row->parts[h] : &pivot_row->whole;
      for (int k = 0; k < part->count; ++k) {
        const int j = part->index[k];
        dj[j] += dual_step * row[j];
      }
    }
    if (leaving >= 0) dj[leaving] = leaving_dj;
    if (entering >= 0) primal_price_update(ps, lp, 1, &entering);
    for (int h = 0; h < parts; ++h) {
      const WorkVector *part = pivot_row->part_count > 1 ? &pivot_row->parts[h] : &pivot_row->whole;
      if (part->count > 0) primal_price_update(ps, lp, part->count, part->index);
    }
  } else if (entering >= 0) {
    // The residual of the new basic cost at the leaving position.
    const double residual = lp->solution->cost_b[leaving_pos] - dual_dot_column(lp, entering, pi);
    packed_add(&ps->packed, leaving_pos, residual);
  }
  apply_collected_changes(ps, lp, pi, dj);

  if (leaving >= 0) {
    double d;
    if (column_is_fixed(ps, lp, leaving)) {
      d = kSplxBasicMark;
    } else if (ps->phase == 1) {
      primal_reduced_cost(lp, leaving, &d, pi);
    } else {
      d = leaving_dj;
    }
    dj[leaving] = d;
    primal_price_update(ps, lp, 1, &leaving);
  }
  if (entering >= 0) {
    dj[entering] = kSplxBasicMark;
    primal_price_update(ps, lp, 1, &entering);
  }
}

void recompute_duals_and_dj(Problem *lp) {
  PrimalSimplexState *ps = lp ? lp->primal : nullptr;
  if (!ps || !lp->lu || !lp->solution) return;
  Solution *sol = lp->solution;
  if (ps->partial) {
    partial_recompute(ps->partial, lp);
  } else if (ps->devex) {
    devex_recompute(ps->devex, lp);
  } else if (ps->full) {
    candidate_recompute(ps->full, lp);
  } else if (ps->steep) {
    compute_pivot_row(lp, sol->pi, sol->dj, ps->steep->signed_cost);
    primal_se_mark_rebuild(ps->steep, lp);
  } else {
    lu_btran(lp->lu, sol->cost_b, sol->pi);
  }
  ps->dj_stale = 0;
}

void pricing_clear_marks(PrimalSimplexState *ps, Problem *lp) {
  if (!ps || ps->rejected_count <= 0 || !lp || !lp->data || !lp->splx || !lp->splx->colmark)
    return;
  int *mark = lp->splx->colmark;
  const int n = lp->data->ncols_slk;
  for (int j = 0; j < n; ++j) {
    if (mark[j] != kMarkCandidate) continue;
    mark[j] = kMarkNormal;
    pricing_refresh_column(lp, j);
  }
  ps->rejected_count = 0;
}
