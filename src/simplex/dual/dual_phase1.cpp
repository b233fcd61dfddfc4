// Dual phase 1, the basic data, the recomputation of duals and reduced costs
// and the iteration log of the dual simplex.
//
// Phase 1 is a bounded auxiliary problem: every nonbasic column that is dual
// infeasible, and every free or superbasic nonbasic column, gets a phase-1
// value of +1.0 or -1.0 (its side of a unit box), every other column 0.0; the
// basic values of the auxiliary problem are minus the matrix times these
// values.  The dual simplex runs on it until the basis is dual feasible.
#include <cmath>
#include <cstring>
#include <vector>

#include "env/env.h"
#include "env/error.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/iteration_log.h"
#include "simplex/common/loop_support.h"
#include "simplex/common/pivot_row.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// A column whose dual infeasibility was found to be rounding (the dual
// state's set-aside columns): it counts as dual feasible for the pass.
inline bool set_aside(const Problem *lp, int j) {
  const DualSimplexState *ds = lp->dual;
  return ds && ds->set_aside_cols > 0 && lp->splx && lp->splx->colmark &&
         lp->splx->colmark[j] == kMarkRayFailed;
}

// Markowitz threshold used when no SimplexState holds one.
constexpr double kDefaultMarkowitz = 0.01;

// Share of the size of the dual objective's terms that its sum may be off
// by: a few roundings of each term (and of the duals they are made of).
constexpr double kDualObjectiveRoundoff = 1e-14;

inline bool excluded(const Problem *lp, int j) {
  const SimplexState *st = lp->splx;
  return st && st->colmark && j < lp->data->ncols_slk && st->colmark[j] == kMarkFixed;
}

// Lower and upper bound kind of a finite bound b (0 infinite, 1 finite, 2 zero).
inline int lower_kind(double b) {
  return b == 0.0 ? kBoundZero : (b > -kInfBound ? kBoundFinite : kBoundInfinite);
}
inline int upper_kind(double b) {
  return b == 0.0 ? kBoundZero : (b < kInfBound ? kBoundFinite : kBoundInfinite);
}

// Refactors the basis with the SimplexState's threshold and pivot tolerance.
int refactor(Environment *env, Problem *lp, int repair) {
  SimplexState *st = lp->splx;
  double threshold = kDefaultMarkowitz;
  return lu_refactor_repair(env, lp, st ? &st->markowitz : &threshold,
                            st ? st->pivot_tol : kSplxPivotTol, repair, nullptr);
}

// A dual state whose column arrays exist; without them (a state not set up
// for iterating) the refactorization routines stop after the factor.
inline bool state_ready(const DualSimplexState *ds) {
  return ds && ds->cost && ds->signed_cost && ds->phase1_value && ds->above_mark &&
         ds->below_mark;
}

void raise_refresh(DualSimplexState *ds) {
  ds->refresh_request = kSplxNone;
  ds->refresh_hold = 0;
}

// dj = signed costs - pi A, column by column (no row-wise copy exists).
void reduced_costs_by_column(const Problem *lp, double *dj, const double *costs,
                             const double *pi) {
  const int n = lp->data->ncols_slk;
  const int *cstat = lp->solution->cstat;
  ColumnView col;
  for (int j = 0; j < n; ++j) {
    const double c = costs[j];
    if (c >= kSplxBasicMark) {
      dj[j] = c;
      continue;
    }
    colview_get(lp, j, &col);
    double dot = 0.0;
    for (int k = 0; k < col.count; ++k) dot += pi[col.rows[k]] * col.values[k];
    dj[j] = cstat[j] == COL_AT_UPPER ? c + dot : c - dot;
  }
}

// ---- Iteration log ------------------------------------------------------------------

// The phase objective as logged: the infeasibility sum in phase 1,
// recomputed when the stored one is negative.
double logged_objective(Problem *lp, int phase) {
  double v = lp->solution->objval;
  if (phase == 1 && (v < 0.0 || std::signbit(v))) v = dual_infeas_sum(lp, 1, 1);
  return v;
}

// Phase 2 (keeping the basic right-hand side already in the work array when
// rhs_ready) or phase 1, as dual_choose_phase says.
void choose_phase(Problem *lp, double tol, int reentry, bool rhs_ready) {
  DualSimplexState *ds = lp->dual;
  if (dual_is_dual_feasible(lp, tol)) {
    if (rhs_ready)
      ds->phase = 2;
    else
      dual_set_phase2(lp);
  } else {
    if (ds->phase == 2 && reentry == 0) {
      tolerance_tighten(&ds->phase1_entry_tol);
      ds->phase1_tol = ds->phase1_entry_tol;
    }
    const int N = lp->data->ncols_slk;
    for (int j = 0; j < N; ++j) dual_phase1_costs(lp, j, ds->phase1_tol);
    dual_phase1_rhs(lp, lp->splx->work);
    ds->phase = 1;
  }
  raise_refresh(ds);
  lp->solution->objval = dual_infeas_sum(lp, 1, ds->phase);
}

}  // namespace

// ---- Refactorization ----------------------------------------------------------------

int dual_refactor_if_needed(Environment *env, Problem *lp) {
  Solution *sol = lp->solution;
  DualSimplexState *ds = lp->dual;
  const LuFactor *lu = lp->lu;
  const bool iterated = sol->itcnt > 0;
  if (!lu || !lu->valid || (iterated && lu->updates > 0)) {
    const int status = refactor(env, lp, iterated ? 1 : 0);
    if (status != 0 && status != kStatusSingularRepaired) return status;
  }
  if (!state_ready(ds)) return 0;
  if (!ds->costs_current) dual_load_signed_costs(lp);
  if (!sol->valid) dual_load_basic_data(lp, lp->data->lb, lp->data->ub);
  splx_compute_pi_dj(lp, sol->dj, sol->pi);
  dual_choose_phase(lp, ds->opt_tol, 1);
  return 0;
}

int dual_refactor_recompute(Environment *env, Problem *lp) {
  const int status = refactor(env, lp, 1);
  const bool repaired = status == kStatusSingularRepaired;
  if (status != 0 && !repaired) return status;
  DualSimplexState *ds = lp->dual;
  if (!state_ready(ds)) return 0;
  Solution *sol = lp->solution;
  if (repaired) {
    dual_load_signed_costs(lp);
    dual_load_basic_data(lp, lp->data->lb, lp->data->ub);
  }
  splx_compute_pi_dj(lp, sol->dj, sol->pi);
  if (repaired) {
    dual_choose_phase(lp, ds->opt_tol, 1);
    stall_snapshot(&ds->stall, lp);
  }
  return 0;
}

// ---- Basic data ---------------------------------------------------------------------

void dual_load_basic_data(Problem *lp, const double *lb, const double *ub) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const DualSimplexState *ds = lp->dual;
  const bool general = d->general != 0;
  if (general && ds && ds->phase == 2) {
    if (d->pre_lb) lb = d->pre_lb;
    if (d->pre_ub) ub = d->pre_ub;
  }
  const int m = d->nrows;
  const int nR = d->ncols_rng;
  const int N = d->ncols_slk;
  const double sense = d->objsen;
  for (int i = 0; i < m; ++i) {
    const int o = sol->head[i];
    sol->cost_b[i] = o < N && ds ? sense * ds->cost[o] : 0.0;
    double l = 0.0, u;
    int lk = kBoundZero, uk;
    if (!general) {
      u = o < N ? kInfBound : 0.0;
      uk = o < N ? kBoundInfinite : kBoundZero;
    } else if (o >= N) {
      u = 0.0;
      uk = kBoundZero;
    } else if (o < nR) {
      l = lb[o];
      u = ub[o];
      lk = lower_kind(l);
      uk = upper_kind(u);
    } else {
      u = kInfBound;
      uk = kBoundInfinite;
    }
    sol->lb_b[i] = l;
    sol->ub_b[i] = u;
    sol->lbkind_b[i] = lk;
    sol->ubkind_b[i] = uk;
  }
  if (sol->dsb.length > 0) sbuf_subtract_from(&sol->dsb, sol->cost_b);
  sol->valid = 1;
}

// ---- Phase choice -------------------------------------------------------------------

int dual_is_dual_feasible(Problem *lp, double tol) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const double *dj = sol->dj;
  const int *cstat = sol->cstat;
  const int nR = d->ncols_rng;
  const int N = d->ncols_slk;
  if (d->general) {
    for (int j = 0; j < nR; ++j) {
      if (excluded(lp, j)) continue;
      if ((cstat[j] == COL_FREE ? std::fabs(dj[j]) > tol : dj[j] < -tol) && !set_aside(lp, j))
        return 0;
    }
  } else {
    for (int j = 0; j < nR; ++j)
      if (dj[j] < -tol && !set_aside(lp, j)) return 0;
  }
  for (int j = nR; j < N; ++j)
    if (dj[j] < -tol && !set_aside(lp, j)) return 0;
  return 1;
}

void dual_choose_phase(Problem *lp, double tol, int reentry, bool rhs_ready) {
  choose_phase(lp, tol, reentry, rhs_ready);
}

void dual_set_phase2(Problem *lp) {
  const ProblemData *d = lp->data;
  double *work = lp->splx->work;
  if (d->general)
    compute_basic_rhs(lp, work);
  else
    std::memcpy(work, d->rhs, sizeof(double) * static_cast<size_t>(d->nrows));
  lp->dual->phase = 2;
}

void dual_phase1_costs(Problem *lp, int j, double tol) {
  DualSimplexState *ds = lp->dual;
  ds->phase1_value[j] = 0.0;
  ds->above_mark[j] = 0;
  ds->below_mark[j] = 0;
  const int status = lp->solution->cstat[j];
  if (status == COL_BASIC || excluded(lp, j)) return;
  if (set_aside(lp, j)) {
    ds->above_mark[j] = 1;
    return;
  }
  const double dj = lp->solution->dj[j];
  if (status == COL_FREE) {
    if (dj >= -tol) {
      ds->above_mark[j] = 1;
      ds->phase1_value[j] = -1.0;
    } else {
      ds->below_mark[j] = 1;
      ds->phase1_value[j] = 1.0;
    }
  } else if (dj < -tol) {
    ds->below_mark[j] = 1;
    ds->phase1_value[j] = status == COL_AT_UPPER ? -1.0 : 1.0;
  } else {
    ds->above_mark[j] = 1;
  }
}

void dual_phase1_rhs(Problem *lp, double *out) {
  const ProblemData *d = lp->data;
  const double *value = lp->dual->phase1_value;
  std::memset(out, 0, sizeof(double) * static_cast<size_t>(d->nrows));
  const int N = d->ncols_slk;
  ColumnView col;
  for (int j = 0; j < N; ++j) {
    const double v = value[j];
    if (v == 0.0) continue;
    colview_get(lp, j, &col);
    colview_axpy_into(out, -v, &col);
  }
}

// ---- Phase objective ----------------------------------------------------------------

double dual_infeas_sum(Problem *lp, int scaled, int phase) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const double *dj = sol->dj;
  const int *cstat = sol->cstat;
  const int nR = d->ncols_rng;
  const int N = d->ncols_slk;

  if (phase == 1) {
    const bool unscale = scaled == 0 && lp_is_scaled(lp);
    double sum = 0.0;
    for (int j = 0; j < nR; ++j) {
      if (excluded(lp, j) || set_aside(lp, j)) continue;
      double term = cstat[j] == COL_FREE ? std::fabs(dj[j]) : (dj[j] < 0.0 ? -dj[j] : 0.0);
      if (term == 0.0) continue;
      if (unscale) term *= d->colscale[j];
      sum += term;
    }
    for (int j = nR; j < N; ++j) {
      if (set_aside(lp, j)) continue;
      double term = dj[j] < 0.0 ? -dj[j] : (cstat[j] == COL_FREE ? std::fabs(dj[j]) : 0.0);
      if (term == 0.0) continue;
      if (unscale) term /= d->rowscale[d->slackrow[j - nR]];
      sum += term;
    }
    return sum;
  }

  LuFactor *lu = lp->lu;
  if (lu && (lu->updates > 0 || sol->dsb.changes != 0)) {
    lu_btran(lu, sol->cost_b, sol->pi);
    sol->dsb.changes = 0;
  }
  const int m = d->nrows;
  double sum = 0.0;
  for (int i = 0; i < m; ++i) sum += sol->pi[i] * d->rhs[i];
  if (d->general) {
    const SparseBuffer &psb = sol->psb;
    for (int j = 0; j < nR; ++j) {
      if (excluded(lp, j)) continue;
      switch (cstat[j]) {
        case COL_AT_UPPER:
          sum -= dj[j] * d->ub[j];
          break;
        case COL_AT_LOWER:
          sum += dj[j] * d->lb[j];
          break;
        case COL_FREE: {
          const int p = psb.length > 0 ? sbuf_find(&psb, j) : -1;
          if (p >= 0) sum += dj[j] * psb.values[p];
          break;
        }
        default:
          break;
      }
    }
  }
  if (sol->dsb.length > 0) sum += sbuf_dot_by_sign(&sol->dsb, sol->head, nR, d->lb, d->ub);
  sum *= d->objsen;
  if (lp->splx) sum += lp->splx->fixed_offset;
  return sum;
}

namespace {

// The range of column j in the run's units; infinite past either end.
double column_range(const ProblemData *d, int j) {
  if (j >= d->ncols_rng) return kSplxInfinity;  // a row's slack, open above
  if (d->lb[j] <= -ZLV_INFBOUND || d->ub[j] >= ZLV_INFBOUND) return kSplxInfinity;
  return d->ub[j] - d->lb[j];
}

// Whether the run holds a column at one of two bounds closer than
// kFixedBoundGap (splx_remove_fixed): its other bound is out of the run's
// reach until the run ends (splx_turn_fixed_columns).
bool holds_two_valued(const SimplexState *st) {
  if (!st || !st->fixed_done || !st->fixed_at) return false;
  for (int k = 0; k < st->fixed_listed; ++k) {
    if (st->fixed_lb[k] != st->fixed_ub[k]) return true;
  }
  return false;
}

// What the columns held at one of two bounds would gain at the other: a
// reduced cost of the wrong sign for the bound held times the gap.  The
// run keeps no reduced cost for them, so they are taken from duals solved
// afresh.  A gap of 6e-11 on a row's range under a dual of 7.5e8 hid
// 4.5e-2: the run stopped at the limit 4.5e-2 above an optimum it met.
double held_fixed_loss(const Problem *lp) {
  const SimplexState *st = lp->splx;
  const Solution *sol = lp->solution;
  if (!holds_two_valued(st) || !lp->lu || !sol->cost_b) return 0.0;
  const ProblemData *d = lp->data;
  std::vector<double> cost(sol->cost_b, sol->cost_b + d->nrows);
  std::vector<double> pi(static_cast<size_t>(d->nrows));
  lu_btran(lp->lu, cost.data(), pi.data());
  double loss = 0.0;
  ColumnView col;
  for (int k = 0; k < st->fixed_listed; ++k) {
    const double gap = st->fixed_ub[k] - st->fixed_lb[k];
    if (!(gap > 0.0)) continue;
    const int j = st->fixed_ind[k];
    colview_get(lp, j, &col);
    double reduced = d->objsen * d->obj[j];
    for (int e = 0; e < col.count; ++e) reduced -= pi[static_cast<size_t>(col.rows[e])] * col.values[e];
    const bool at_upper = st->fixed_at[k] == st->fixed_ub[k];
    const double wrong = at_upper ? reduced : -reduced;
    if (wrong > 0.0) loss += wrong * gap;
  }
  return loss;
}

}  // namespace

double dual_bound_loss(const Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const double *dj = sol->dj;
  const int *cstat = sol->cstat;
  double loss = 0.0;
  for (int j = 0; j < d->ncols_slk; ++j) {
    if (excluded(lp, j) || cstat[j] == COL_BASIC) continue;
    const bool free_col = cstat[j] == COL_FREE;
    const double wrong = free_col ? std::fabs(dj[j]) : (dj[j] < 0.0 ? -dj[j] : 0.0);
    if (wrong == 0.0) continue;
    const double range = free_col ? kSplxInfinity : column_range(d, j);
    if (range >= kSplxInfinity) return kSplxInfinity;
    loss += wrong * range;
  }
  return loss + held_fixed_loss(lp);
}

double dual_objective_roundoff(const Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  double size = 0.0;
  for (int i = 0; i < d->nrows; ++i) size += std::fabs(sol->pi[i] * d->rhs[i]);
  if (d->general) {
    for (int j = 0; j < d->ncols_rng; ++j) {
      if (excluded(lp, j)) continue;
      if (sol->cstat[j] == COL_AT_UPPER) size += std::fabs(sol->dj[j] * d->ub[j]);
      if (sol->cstat[j] == COL_AT_LOWER) size += std::fabs(sol->dj[j] * d->lb[j]);
    }
  }
  return kDualObjectiveRoundoff * size;
}

bool dual_limit_stands(const Problem *lp, double change) {
  const double objsen = lp->data->objsen;
  const double objval = lp->solution->objval;
  if (!splx_objective_past_limit(lp, objval + objsen * change, true)) return true;
  // The held columns' loss is measured on the duals of the basis at hand,
  // not on those after a step: a step's claim waits for its pivot.
  if (change != 0.0 && holds_two_valued(lp->splx)) return false;
  const double loss = dual_bound_loss(lp);
  if (loss >= kSplxInfinity) return false;
  const double doubt = loss + dual_objective_roundoff(lp);
  return splx_objective_past_limit(lp, objval + objsen * (change - doubt), true);
}

// ---- Duals and reduced costs --------------------------------------------------------

void splx_compute_pi_dj(Problem *lp, double *dj, double *pi) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const double *costs = lp->dual->signed_cost;
  const int m = d->nrows;
  const int nR = d->ncols_rng;
  const int N = d->ncols_slk;
  lu_btran(lp->lu, sol->cost_b, pi);
  sol->dsb.changes = 0;

  const PivotRowCache *cache = lp->pivrow_cache;
  const PartitionedRowwiseCopy *pc = lp->rowwise_part;
  const RowwiseCopy *rc = lp->rowwise;
  if (cache && cache->valid) {
    pivot_row_cache_dj(nR, N, dj, costs, pi, sol->cstat, d, d->slackrow, d->slackcoef, cache);
  } else if (pc && pc->valid) {
    rowwise_product_blocks(m, pc, N, dj, costs, pi, pc->row_beg, pc->row_end, pc->ind, pc->val);
  } else if (rc && rc->valid) {
    rowwise_product_dense(m, N, dj, costs, pi, rc->row_beg, rc->row_end, rc->ind, rc->val);
  } else {
    reduced_costs_by_column(lp, dj, costs, pi);
  }
  // Columns added for the run never enter again once they left the basis.
  for (int j = N; j < d->ncols_next; ++j) dj[j] = kSplxBasicMark;
}

void splx_column_axpy(Problem *lp, int j, double multiplier) {
  ColumnView col;
  colview_get(lp, j, &col);
  colview_axpy_into(lp->splx->work, -multiplier, &col);
}

// ---- Iteration log ------------------------------------------------------------------

void dual_log_summary(Environment *env, Problem *lp) {
  Channel *ch = env->results_channel;
  const Solution *sol = lp->solution;
  const int phase = lp->dual->phase;
  if (sol->itcnt == 1) ZLVmsg(ch, "\nIteration log . . .\n");
  if (phase == 1) {
    const double v = logged_objective(lp, phase);
    if (lp_is_scaled(lp))
      ZLVmsg(ch, "Iteration: %5d   Scaled dual infeas = %20.6f\n", sol->itcnt, v);
    else
      ZLVmsg(ch, "Iteration: %5d   Dual infeasibility = %20.6f\n", sol->itcnt, v);
  } else {
    ZLVmsg(ch, "Iteration: %5d   Dual objective     = %20.6f\n", sol->itcnt, sol->objval);
  }
  ZLVflushchannel(env, ch);
}

void dual_log_detail(Environment *env, Problem *lp) {
  const Solution *sol = lp->solution;
  const SimplexState *st = lp->splx;
  const int phase = lp->dual->phase;
  const int entering = st ? st->after_rowvec_a : -1;
  const int leaving_pos = st ? st->after_rowvec_b : -1;
  const int leaving = st ? st->after_rowvec_c : -1;
  const char *move = nullptr;
  if (entering >= 0 && !(leaving_pos >= 0 && leaving >= 0)) {
    switch (sol->cstat[entering]) {
      case COL_AT_UPPER:
        move = "    goes to upper bound\n";
        break;
      case COL_AT_LOWER:
        move = "    goes to lower bound\n";
        break;
      case COL_BASIC:
        move = "      leaves superbasis\n";
        break;
      default:
        move = "\n";
        break;
    }
  }
  splx_log_detail_line(env, lp, "\nIteration      Dual Objective     ", phase == 1,
                       logged_objective(lp, phase), move);
}
