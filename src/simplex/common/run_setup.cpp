// Set-up and wind-down of a simplex run: the bound classification, taking
// the fixed columns out of the run and putting them back, the final
// infeasibility measures, a basis-free solution from the stored start, and
// the slack columns added for a run.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/change.h"
#include "problem/final_check.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/rowwise.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Room the fixed-column store keeps beyond the count, and the shrink slack.
constexpr int kFixedStoreExtra = 100;
constexpr int kFixedStoreShrink = 200;
// A basic value a held column's turn takes past its bound by no more than
// this share of 1 + |bound| is past it by rounding (held_turn_reach).
constexpr double kHeldTurnRounding = 1e-12;
// A row's value is known to a few spacings of doubles (2.2e-16) of its
// size, |rhs| + sum |a_ij x_j|: a miss below that is rounding.
constexpr double kRowValueSpacing = 4.0 * 2.220446049250313e-16;

inline int range_row(const ProblemData *d, int k) { return d->matind[d->matbeg[k]]; }

// Row of a slack column (problem slack or one added for the run).
inline int slack_row(const ProblemData *d, int k) { return d->slackrow[k - d->ncols_rng]; }

// Name printed for a problem column: its own, or its row's for a range column.
const char *problem_column_name(Environment *env, const ProblemData *d, int j) {
  if (j < d->ncols) return column_name(env, d->colname, d->ncols, j);
  return row_name(env, d->rowname, d->nrows, range_row(d, j));
}

void free_fixed_store(SimplexState *st) {
  mem_free(st->fixed_ind);
  mem_free(st->fixed_lb);
  mem_free(st->fixed_ub);
  mem_free(st->fixed_x);
  mem_free(st->fixed_at);
  st->fixed_at = nullptr;
  st->fixed_cap = 0;
  st->fixed_listed = 0;
  st->fixed_rhs_len = 0;
  st->fixed_done = 0;
}

// Resizes a block keeping its contents (a fresh block when there is none);
// false when memory runs out, the old block then kept.
template <typename T>
bool resize_keep(T **block, size_t n) {
  T *p = *block ? mem_realloc_n(*block, n) : mem_alloc_n<T>(n);
  if (!p) return false;
  *block = p;
  return true;
}

// Makes room for `need` listed columns (count + 100, shrinking when more
// than 200 would stay unused) and for m saved right-hand-side values; the
// listed entries are kept.  0, or ZLV_ERR_NO_MEMORY with the store emptied.
int size_fixed_store(SimplexState *st, int need, int m) {
  const bool resize = !st->fixed_ind || !st->fixed_at || need > st->fixed_cap ||
                      need < st->fixed_cap - kFixedStoreShrink;
  if (resize) {
    const size_t cap = static_cast<size_t>(need) + kFixedStoreExtra;
    const bool ok = resize_keep(&st->fixed_ind, cap) && resize_keep(&st->fixed_lb, cap) &&
                    resize_keep(&st->fixed_ub, cap) && resize_keep(&st->fixed_at, cap);
    if (!ok) {
      free_fixed_store(st);
      return ZLV_ERR_NO_MEMORY;
    }
    st->fixed_cap = static_cast<int>(cap);
  }
  if (!st->fixed_x || st->fixed_rhs_len < m) {
    mem_free(st->fixed_x);
    st->fixed_x = mem_alloc_n<double>(static_cast<size_t>(m));
    if (!st->fixed_x) {
      free_fixed_store(st);
      return ZLV_ERR_NO_MEMORY;
    }
    st->fixed_rhs_len = m;
  }
  return 0;
}

// A fixed column whose bounds are both zero, of the zero kind, is already
// as a run takes it, whatever the sign of a zero (rounding an integer
// column's bound up from just below zero gives -0, and a caller may write
// one): the column stays off the store and its bounds as they are, so that
// the many columns a search fixes at zero cost no listing and no putting
// back at each run.
inline bool settle_at_zero(const int *lbkind, const int *ubkind, const double *lb,
                           const double *ub, int j) {
  return lbkind[j] == kBoundZero && ubkind[j] == kBoundZero && lb[j] == 0.0 && ub[j] == 0.0;
}

// Position of column j in the ascending list of the store, or -1.
int listed_position(const SimplexState *st, int j) {
  int lo = 0;
  int hi = st->fixed_listed - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int v = st->fixed_ind[mid];
    if (v == j) return mid;
    if (v < j) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

// Every method works on the right-hand side with the fixed columns folded
// in, so a basic fixed column's value is its distance from the bound it is
// solved at, also at a primal feasible end of the primal simplex (a start
// can leave a fixed column basic where no iteration moves it): that bound
// is added back.  The few basic stored columns are matched against the
// basis head directly; many are looked up row by row.
void shift_basic_fixed(const SimplexState *st, Solution *s, int m) {
  constexpr int kFew = 4;
  int few[kFew];
  int count = 0;
  for (int k = 0; k < st->fixed_listed; ++k) {
    if (s->cstat[st->fixed_ind[k]] != COL_BASIC) continue;
    if (count < kFew) few[count] = k;
    ++count;
  }
  if (count == 0) return;
  if (count > kFew) {
    for (int i = 0; i < m; ++i) {
      const int p = listed_position(st, s->head[i]);
      if (p >= 0) s->x_b[i] += st->fixed_at[p];
    }
    return;
  }
  for (int i = 0; i < m; ++i) {
    for (int c = 0; c < count; ++c) {
      if (s->head[i] == st->fixed_ind[few[c]]) s->x_b[i] += st->fixed_at[few[c]];
    }
  }
}

// The nonbasic status column j holds as a run begins: that of the simplex
// solution the run starts from, else of the stored start, else the lower
// bound.
int held_status(const Problem *lp, int j) {
  if (lp_has_simplex_solution(lp) && lp->solution->cstat) return lp->solution->cstat[j];
  if (start_has_basis(lp)) return lp->start->colstat[j];
  return COL_AT_LOWER;
}

// The status of a nonbasic column at a bound moved to the other bound, its
// reduced cost with it (it is stored as the gain per unit away from the
// bound the column sits at).
void turn_status(Solution *s, int j) {
  s->cstat[j] = s->cstat[j] == COL_AT_UPPER ? COL_AT_LOWER : COL_AT_UPPER;
  if (s->dj) s->dj[j] = -s->dj[j];
}

// A run solves a fixed column at one bound (fixed_at), whichever status the
// sign of its reduced cost gives it at the end: a nonbasic stored column
// whose bounds differ goes back at the bound it was solved at, the value its
// rows were met with.  The point reported is the point solved: a column of
// bounds [0, 1.7e-11] under an entry of 2.7e4, solved at 0, was reported
// at its upper bound and its equality row missed by 4.6e-7.
void report_fixed_as_solved(const SimplexState *st, Solution *s) {
  if (!s || !s->cstat) return;
  for (int k = 0; k < st->fixed_listed; ++k) {
    const int j = st->fixed_ind[k];
    if (st->fixed_lb[k] == st->fixed_ub[k]) continue;
    const int solved = st->fixed_at[k] == st->fixed_ub[k] ? COL_AT_UPPER : COL_AT_LOWER;
    const int other = solved == COL_AT_UPPER ? COL_AT_LOWER : COL_AT_UPPER;
    if (s->cstat[j] == other) turn_status(s, j);
  }
}

}  // namespace

// ---- Bounds and fixed columns ----------------------------------------------------

int splx_classify_bounds(Environment *env, Problem *lp, int *column_class) {
  SimplexState *st = lp->splx;
  if (st && st->bounds_done) return 0;
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols_slk; ++j) column_class[j] = kMarkNormal;
  long long nonzeros = d->ncols_slk - d->ncols_rng;
  int free_count = 0;
  int fixed_count = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (d->general) {
      if (d->lbkind[j] == kBoundInfinite && d->ubkind[j] == kBoundInfinite) {
        ++free_count;
      } else if (d->ubkind[j] != kBoundInfinite) {
        const double gap = lp_bound_gap(d, j);
        if (gap < -kFixedBoundGap) {
          if (lp->probtype != ZLV_PROB_NODE_LP) {
            ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_BOUNDS_CONTRADICTORY),
                   problem_column_name(env, d, j));
          }
          if (st) {
            st->bounds_done = 0;
            st->nfixed = 0;
          }
          return -ZLV_ERR_BOUNDS_CONTRADICTORY;
        }
        if (gap < kFixedBoundGap) {
          column_class[j] = kMarkFixed;
          ++fixed_count;
          continue;
        }
      }
    }
    nonzeros += d->matcnt[j];
  }
  // The near-fixed columns this run entry freed stay boxed when the bounds
  // are classified again, as the unscaled re-solve of a scaled pass does.
  for (int k = 0; st && k < st->held_free_count; ++k) {
    const int j = st->held_free[k];
    if (j >= d->ncols_rng || column_class[j] != kMarkFixed || !(lp_bound_gap(d, j) > 0.0)) continue;
    column_class[j] = kMarkNormal;
    --fixed_count;
    nonzeros += d->matcnt[j];
  }
  if (st) {
    st->bound_count_a = static_cast<int>(nonzeros);
    st->bound_count_b = free_count;
    st->nfixed = fixed_count;
    st->bounds_done = 1;
  }
  return 0;
}

int splx_remove_fixed(Problem *lp, int *lbkind, int *ubkind, double *lb, double *ub,
                      double *rhs, double offset) {
  SimplexState *st = lp->splx;
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  int need = st->nfixed;
  if (st->fixed_done && st->fixed_listed > need) need = st->fixed_listed;
  const int status = size_fixed_store(st, need, m);
  if (status != 0) return status;

  if (!st->fixed_done) {
    int n = 0;
    for (int j = 0; j < d->ncols_rng && n < st->fixed_cap; ++j) {
      if (st->colmark[j] != kMarkFixed || settle_at_zero(lbkind, ubkind, lb, ub, j)) continue;
      st->fixed_ind[n] = j;
      st->fixed_lb[n] = lb[j];
      st->fixed_ub[n] = ub[j];
      // Bounds apart by less than kFixedBoundGap are two values: the
      // column is solved at the one its status holds.
      const bool upper = lb[j] != ub[j] && held_status(lp, j) == COL_AT_UPPER;
      st->fixed_at[n] = upper ? ub[j] : lb[j];
      lb[j] = 0.0;
      ub[j] = 0.0;
      lbkind[j] = kBoundZero;
      ubkind[j] = kBoundZero;
      ++n;
    }
    st->fixed_listed = n;
  }

  for (int i = 0; i < m; ++i) st->fixed_x[i] = rhs[i];
  // Compensated as compute_basic_rhs is: the fixed columns' terms may cancel
  // to far below their size.
  CompensatedSums sums;
  compsum_begin(&sums, m);
  double total = offset;
  ColumnView col;
  for (int k = 0; k < st->fixed_listed; ++k) {
    const double v = st->fixed_at[k];
    if (v == 0.0) continue;
    const int j = st->fixed_ind[k];
    colview_get(lp, j, &col);
    compsum_axpy(&sums, rhs, -v, &col);
    total += d->obj[j] * v;
  }
  compsum_finish(&sums, rhs);
  st->fixed_offset = total;
  st->fixed_done = 1;
  if (lp->dual) lp->dual->perturb.saved_offset = total;
  return 0;
}

void splx_restore_fixed(Problem *lp, int mode) {
  SimplexState *st = lp->splx;
  if (!st || !st->fixed_done || !st->fixed_ind || !st->fixed_x) return;
  ProblemData *d = lp->data;
  const int m = d->nrows;
  for (int k = 0; k < st->fixed_listed; ++k) {
    const int j = st->fixed_ind[k];
    d->lb[j] = st->fixed_lb[k];
    d->ub[j] = st->fixed_ub[k];
    d->lbkind[j] = d->lb[j] == 0.0 ? kBoundZero : kBoundFinite;
    d->ubkind[j] = d->ub[j] == 0.0 ? kBoundZero : kBoundFinite;
  }
  for (int i = 0; i < m && i < st->fixed_rhs_len; ++i) d->rhs[i] = st->fixed_x[i];

  Solution *s = lp->solution;
  report_fixed_as_solved(st, s);
  const bool basic_data = s && s->head && s->x_b && s->cstat;
  if (basic_data && (mode <= 0 || lp->solstat == ZLV_STAT_OPTIMAL ||
                     lp->solstat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES)) {
    shift_basic_fixed(st, s, m);
  }
  st->fixed_offset = 0.0;
  // The columns are back in the data: the next run takes them out afresh
  // (a run that found the flag still set would leave their bounds in place
  // and move their values into the right-hand side a second time).
  st->fixed_done = 0;
  lp_update_simple_flag(lp);
}

namespace {

// Reduced costs of held columns after a run whose fast finish cleared
// them (splx_fixed_column_status), from duals solved afresh once, as the
// stored ones are: the gain per unit away from the bound held.  Without
// them a node LP kept a range column of [0, 8.55e-11] at 0 under a
// reduced cost of -4.64e4, which left its optimum 3.97e-6 above the
// optimum with the column at its other end, past a cutoff at the optimum.
struct HeldPricing {
  std::vector<double> pi;
  bool solved = false;
  bool usable = false;

  double reduced_cost(const Problem *lp, int j) {
    const Solution *s = lp->solution;
    const ProblemData *d = lp->data;
    if (!solved) {
      solved = true;
      usable = lp->lu && lp->lu->valid && s->cost_b;
      if (!usable) return 0.0;
      std::vector<double> cost(s->cost_b, s->cost_b + d->nrows);
      pi.assign(static_cast<size_t>(d->nrows), 0.0);
      lu_btran(lp->lu, cost.data(), pi.data());
    }
    if (!usable) return 0.0;
    ColumnView col;
    colview_get(lp, j, &col);
    double reduced = d->objsen * d->obj[j];
    for (int e = 0; e < col.count; ++e)
      reduced -= pi[static_cast<size_t>(col.rows[e])] * col.values[e];
    return s->cstat[j] == COL_AT_UPPER ? -reduced : reduced;
  }
};

}  // namespace

namespace {

// Lists column j among the near-fixed columns the run entry freed; false
// when memory runs out (the column is then held again at the next
// classification).
bool held_free_add(SimplexState *st, int j) {
  if (st->held_free_count == st->held_free_cap) {
    const int cap = 2 * st->held_free_cap + 8;
    if (!resize_keep(&st->held_free, static_cast<size_t>(cap))) return false;
    st->held_free_cap = cap;
  }
  st->held_free[st->held_free_count++] = j;
  return true;
}

// Takes a held column with a range as a boxed column from the next run on:
// unmarked, priced again, and in the row-wise copies, which leave the fixed
// columns out.  Kept so (listed) also when the bounds are classified again,
// as the unscaled re-solve of a scaled pass does, or only until then.
void free_held_column(Problem *lp, int j, bool kept) {
  SimplexState *st = lp->splx;
  st->colmark[j] = kMarkNormal;
  --st->nfixed;
  st->bound_count_a += lp->data->matcnt[j];
  if (kept) held_free_add(st, j);
  pricing_refresh_column(lp, j);
  mark_rowwise_copy_stale(lp);
  mark_partitioned_copy_stale(lp);
  mark_pivot_row_cache_stale(lp);
}

}  // namespace

void splx_held_free_clear(Problem *lp) {
  SimplexState *st = lp->splx;
  if (!st || st->held_free_count == 0) return;
  st->held_free_count = 0;
  // The next run classifies the bounds afresh and holds them again.
  st->bounds_done = 0;
}

namespace {

double held_reach_in_basics(const Problem *lp, const ColumnView &col, double width);
// How far a held column's turn goes (held_turn_reach).
struct HeldTurn {
  double reach = 0.0;   // the move before a basic value misses its bound as met
  bool pivots = false;  // some basic value misses its bound past the tolerance
};
HeldTurn held_turn_reach(const Problem *lp, int j, double width, double feas_tol);

}  // namespace

int splx_share_classes(Problem *lp, const SimplexState *from) {
  if (!from || !from->bounds_done) return 0;
  const int status = lp_simplex_state_init(lp, from->listlen, from->markowitz);
  if (status != 0) return status;
  SimplexState *st = lp->splx;
  const int n = lp->data->ncols_slk;
  std::copy(from->colmark, from->colmark + n, st->colmark);
  st->nfixed = from->nfixed;
  st->bound_count_a = from->bound_count_a;
  st->bound_count_b = from->bound_count_b;
  st->bounds_done = 1;
  // A classification of the other method's own keeps them boxed too.
  st->held_free_count = 0;
  for (int k = 0; k < from->held_free_count; ++k) {
    if (!held_free_add(st, from->held_free[k])) break;
  }
  return 0;
}

int splx_free_held_columns(Environment *env, Problem *lp) {
  SimplexState *st = lp->splx;
  const double feas_tol = run_general(env)->feasibility_tol;
  if (!lp_has_simplex_solution(lp) || !st || st->fixed_done || !st->fixed_at) return 0;
  // Only a primal infeasibility, of the basic values or of the point on
  // the rows as given: a dual infeasibility is no matter of the held ranges.
  const Solution *s = lp->solution;
  PointMeasure measure;
  const bool primal = std::fmax(s->infeas[0], s->infeas[1]) > feas_tol ||
                      (lp_point_measure(lp, &measure) == 0 &&
                       !point_measure_holds(measure, final_check_tolerance(env)));
  if (!primal) return 0;
  int freed = 0;
  for (int k = 0; k < st->fixed_listed; ++k) {
    const int j = st->fixed_ind[k];
    const int stat = s->cstat[j];
    if (stat != COL_AT_LOWER && stat != COL_AT_UPPER) continue;
    const double width = st->fixed_ub[k] - st->fixed_lb[k];
    if (st->colmark[j] != kMarkFixed || !(width > 0.0)) continue;
    // Only a range that moves a row, or a basic value, by more than the
    // tolerance can be what leaves one short: an equality row of entries
    // -0.0059 and -1280 took the held end of a range of 1.1e-11 on the
    // latter, 1.4e-8 of the row, by moving the former 2.4e-6 past its bound.
    ColumnView col;
    colview_get(lp, j, &col);
    double largest = 0.0;
    for (int e = 0; e < col.count; ++e) largest = std::fmax(largest, std::fabs(col.values[e]));
    if (!(width * largest > feas_tol) && !(held_reach_in_basics(lp, col, width) > feas_tol))
      continue;
    free_held_column(lp, j, true);
    ++freed;
  }
  return freed;
}

int splx_turn_fixed_columns(Environment *env, Problem *lp, bool kept) {
  SimplexState *st = lp->splx;
  // An optimum with unscaled infeasibilities counts too: the bound held may
  // be what leaves a row short (a range column of 9.99e-11 under -1 beside
  // 2.35e-6 x, held at 0, left a row of 2087 x 0.033 short).
  const bool optimal = lp->solstat == ZLV_STAT_OPTIMAL ||
                       lp->solstat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
  if (!optimal || !lp_has_simplex_solution(lp) || !st || st->fixed_done || !st->fixed_at) {
    return 0;
  }
  Solution *s = lp->solution;
  if (!s->dj) return 0;
  const double significant = kSplxDoubtShare * (1.0 + std::fabs(s->objval));
  const double feas_tol = run_general(env)->feasibility_tol;
  HeldPricing fresh;
  int turned = 0;
  for (int k = 0; k < st->fixed_listed; ++k) {
    const int j = st->fixed_ind[k];
    const int stat = s->cstat[j];
    if (stat != COL_AT_LOWER && stat != COL_AT_UPPER) continue;
    const double width = st->fixed_ub[k] - st->fixed_lb[k];
    if (!(width > 0.0)) continue;
    // The stored reduced cost is the gain per unit away from the bound the
    // column sits at, in the run's units, as its range is.  A fast finish
    // cleared it: it comes from duals solved afresh.
    const double dj = s->dj[j] != 0.0 ? s->dj[j] : fresh.reduced_cost(lp, j);
    if (-dj * width <= significant) continue;
    // The gain counts as far as the column moves before a basic value
    // passes its bound by a miss the next run would take as met, and so
    // never pivot on (held_turn_reach): a range of 5.1e-11 under a reduced
    // cost of -4.1e4 pushed two equality rows' basic slacks 2.1e-7 off
    // zero, and the LP ended 2.1e-6 below its optimum of 0.  Misses by
    // rounding, and misses past the tolerance, which the next run pivots
    // away, do not stop it (a column of 2.2e-11 under -5.2e11 whose move
    // put a basic value 1.4e-4 past its bound, and one at its bound by
    // 2.9e-16, gained 11.2 that way).
    const HeldTurn turn = held_turn_reach(lp, j, width, feas_tol);
    if (-dj * turn.reach <= significant) {
      // A gain the turn cannot reach where the move also puts a basic
      // value past its bound by more than the tolerance is for the next
      // run to find, the column boxed at the bound it holds and free to go
      // basic: its pivots do not take the turn as met.  A range of 5.8e-11
      // under a reduced cost of -6.4e15 (duals of 2.3e9 on the rows),
      // blocked by basic values at their bounds and moving another 8.2e4
      // past its bound, was held at its worse end, and the LP ended 4.7e4
      // above its optimum.
      if (turn.pivots) {
        free_held_column(lp, j, kept);
        ++turned;
      }
      continue;
    }
    turn_status(s, j);
    // The next run may start from the stored start rather than from this
    // solution (its scaling changed): the start holds the column there too.
    if (start_has_basis(lp)) lp->start->colstat[j] = s->cstat[j];
    // Its range is worth more than the run may neglect, and the optimum may
    // need it strictly inside, where neither end reaches: a range column of
    // [0, 2.67e-11] under a reduced cost of -1.54e6 left the LP 1.6704967 at
    // one end and 1.6705003 at the other (a basic column 3.6e-5 past its
    // bound), where the optimum is 1.6705125 with the column at 1.03e-11.
    // The next run takes it as a boxed column, free to go basic between its
    // bounds.  Turned once, it is held again when the bounds are classified
    // again (a boxed range of 6e-11 on a row of entries 3e-6 is lost in the
    // unscaled re-solve's tolerance); turned a second time, after a run
    // that solved it boxed, neither end holds it and it stays boxed: a range
    // column of [-7.3e-12, 7.3e-12] under a cost of -655306 gained at its
    // upper end until its entry of 655360 pushed a column of cost 26 off
    // its bound, and held there the run ended 2.6e-5 above the optimum.
    free_held_column(lp, j, kept);
    ++turned;
  }
  return turned;
}

// ---- Final infeasibilities -----------------------------------------------------

namespace {

// Scale factors of a column for primal values (divide) and reduced costs
// (multiply); 1 while unscaled.  Slack and added columns take their row's.
struct Unscale {
  const ProblemData *d;
  bool scaled;
  double primal(int j, double v) const {
    if (!scaled) return v;
    return j < d->ncols_rng ? v / d->colscale[j] : v * d->rowscale[slack_row(d, j)];
  }
  double dual(int j, double v) const {
    if (!scaled) return v;
    return j < d->ncols_rng ? v * d->colscale[j] : v / d->rowscale[slack_row(d, j)];
  }
};

struct Largest {
  double unscaled = 0.0;
  double working = 0.0;
  void take(const Unscale &u, int j, double v) {
    if (v <= 0.0) return;
    working = std::fmax(working, v);
    unscaled = std::fmax(unscaled, u.primal(j, v));
  }
  void take_dual(const Unscale &u, int j, double v) {
    if (v <= 0.0) return;
    working = std::fmax(working, v);
    unscaled = std::fmax(unscaled, u.dual(j, v));
  }
};

// B^-1 col, dense, from the factor of the basis (which the caller checked).
std::vector<double> basis_solve_column(const Problem *lp, const ColumnView &col) {
  const size_t m = static_cast<size_t>(lp->data->nrows);
  std::vector<double> a(m, 0.0), alpha(m, 0.0);
  for (int e = 0; e < col.count; ++e) a[static_cast<size_t>(col.rows[e])] = col.values[e];
  lu_ftran(lp->lu, a.data(), alpha.data());
  return alpha;
}

// The largest move of a basic value, in the caller's units, that moving the
// nonbasic column col by width makes (B⁻¹ col times width); 0 without a
// factor of the basis.
double held_reach_in_basics(const Problem *lp, const ColumnView &col, double width) {
  const ProblemData *d = lp->data;
  const Solution *s = lp->solution;
  if (!lp->lu || !lp->lu->valid || !s->head) return 0.0;
  const int m = d->nrows;
  const std::vector<double> alpha = basis_solve_column(lp, col);
  const Unscale u{d, lp_is_scaled(lp) != 0};
  double reach = 0.0;
  for (int i = 0; i < m; ++i) {
    const double move = std::fabs(alpha[static_cast<size_t>(i)]) * width;
    if (move > 0.0) reach = std::fmax(reach, u.primal(s->head[i], move));
  }
  return reach;
}

// How far the nonbasic column j can move away from its bound, up to width,
// before a basic value passes its bound by a miss the next run would take
// as met: by more than rounding (kHeldTurnRounding of 1 + |bound|) and no
// more than the feasibility tolerance feas_tol at the whole width.  A miss
// past the tolerance does not stop it: the next run pivots on it (pivots
// says whether one does).  width without a factor of the basis.
HeldTurn held_turn_reach(const Problem *lp, int j, double width, double feas_tol) {
  const ProblemData *d = lp->data;
  const Solution *s = lp->solution;
  HeldTurn turn;
  turn.reach = width;
  if (!lp->lu || !lp->lu->valid || !s->head || !s->x_b) return turn;
  const int m = d->nrows;
  ColumnView col;
  colview_get(lp, j, &col);
  const std::vector<double> alpha = basis_solve_column(lp, col);
  // Up from the lower bound the basic values move by -alpha per unit, down
  // from the upper by +alpha.
  const double sign = s->cstat[j] == COL_AT_UPPER ? 1.0 : -1.0;
  for (int i = 0; i < m; ++i) {
    const double rate = sign * alpha[static_cast<size_t>(i)];
    if (rate == 0.0) continue;
    const int b = s->head[i];
    const double x = s->x_b[i];
    double lo = 0.0, hi = 0.0;  // an added column of an equality row: fixed at 0
    if (b < d->ncols_rng) {
      lo = d->lbkind[b] == kBoundInfinite ? -HUGE_VAL : d->lb[b];
      hi = d->ubkind[b] == kBoundInfinite ? HUGE_VAL : d->ub[b];
    } else if (b < d->ncols_slk) {
      hi = HUGE_VAL;  // a slack of its row, at least 0
    }
    // The bound it moves to, or where it stands when already past it.
    const double edge = rate > 0.0 ? std::fmax(x, hi) : std::fmin(x, lo);
    if (std::isinf(edge)) continue;
    const double room = rate > 0.0 ? edge - x : x - edge;
    const double miss = std::fabs(rate) * width - room;
    if (miss > feas_tol) turn.pivots = true;
    if (miss <= kHeldTurnRounding * (1.0 + std::fabs(edge)) || miss > feas_tol) continue;
    turn.reach = std::fmin(turn.reach, room / std::fabs(rate));
  }
  return turn;
}

// The size of each row's value in the run's units: |rhs| + sum |a_ij x_j|
// over the columns at their values (basic, at a bound, superbasic).
std::vector<double> row_value_sizes(const Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *s = lp->solution;
  const int m = d->nrows;
  std::vector<double> size(static_cast<size_t>(m)), x(static_cast<size_t>(d->ncols_rng), 0.0);
  for (int i = 0; i < m; ++i) size[static_cast<size_t>(i)] = std::fabs(d->rhs[i]);
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (s->cstat[j] == COL_AT_UPPER) x[static_cast<size_t>(j)] = d->ub[j];
    if (s->cstat[j] == COL_AT_LOWER) x[static_cast<size_t>(j)] = d->lb[j];
  }
  for (int i = 0; i < m; ++i)
    if (s->head[i] < d->ncols_rng) x[static_cast<size_t>(s->head[i])] = s->x_b[i];
  for (int k = 0; k < s->psb.length; ++k)
    if (s->psb.indices[k] < d->ncols_rng) x[static_cast<size_t>(s->psb.indices[k])] = s->psb.values[k];
  ColumnView col;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const double v = std::fabs(x[static_cast<size_t>(j)]);
    if (v == 0.0 || std::isinf(v)) continue;
    colview_get(lp, j, &col);
    for (int e = 0; e < col.count; ++e)
      size[static_cast<size_t>(col.rows[e])] += std::fabs(col.values[e]) * v;
  }
  return size;
}

// The largest bound infeasibility of the basic values.  With row_size, a
// row's slack or added column counts only what passes kRowValueSpacing of
// its row's size: a row value is known to no more than that.
Largest basic_infeasibility(const Problem *lp, const double *row_size = nullptr) {
  const Solution *s = lp->solution;
  const ProblemData *d = lp->data;
  const Unscale u{d, lp_is_scaled(lp) != 0};
  Largest primal;
  for (int i = 0; i < d->nrows; ++i) {
    const int j = s->head[i];
    const double x = s->x_b[i];
    double v;
    if (j < d->ncols_rng) {
      v = std::fmax(d->lb[j] - x, x - d->ub[j]);
    } else if (j < d->ncols_slk) {
      v = -x;
    } else {
      v = std::fabs(x);
    }
    if (row_size && j >= d->ncols_rng) v -= kRowValueSpacing * row_size[slack_row(d, j)];
    primal.take(u, j, v);
  }
  return primal;
}

// The largest bound infeasibility of the basic values, measured again
// beside the rows' sizes when it passes the feasibility tolerance: an
// equality row of 6e10 was left 3.6e-6 short (less than the spacing of
// doubles there, 7.6e-6) by every basis, and every run ended optimal with
// unscaled infeasibilities.
Largest basic_infeasibility_beside_rows(const Problem *lp, double feas_tol) {
  const Largest plain = basic_infeasibility(lp);
  if (!(std::fmax(plain.unscaled, plain.working) > feas_tol)) return plain;
  const std::vector<double> size = row_value_sizes(lp);
  return basic_infeasibility(lp, size.data());
}

}  // namespace

void splx_final_infeasibilities(Environment *env, Problem *lp) {
  if (!lp_has_simplex_solution(lp)) return;
  Solution *s = lp->solution;
  const ProblemData *d = lp->data;
  const Unscale u{d, lp_is_scaled(lp) != 0};

  const Largest primal = basic_infeasibility_beside_rows(lp, run_general(env)->feasibility_tol);

  Largest dual;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int stat = s->cstat[j];
    if (stat == COL_BASIC || d->lb[j] == d->ub[j]) continue;  // any sign fits a fixed column
    dual.take_dual(u, j, stat == COL_FREE ? std::fabs(s->dj[j]) : -s->dj[j]);
  }
  for (int j = d->ncols_rng; j < d->ncols_slk; ++j) {
    if (s->cstat[j] == COL_BASIC) continue;
    const int row = slack_row(d, j);
    const double dj = -d->slackcoef[j - d->ncols_rng] * s->pi[row];
    dual.take_dual(u, j, -dj);
  }
  // The primal's rejected candidates are the columns still marked so: the
  // count runs over many pivot steps, the retry list holds one step's.
  const PrimalSimplexState *ps = lp->primal;
  const int *mark = lp->splx ? lp->splx->colmark : nullptr;
  if (ps && ps->rejected_count > 0 && mark) {
    for (int j = 0; j < d->ncols_slk; ++j)
      if (mark[j] == kMarkCandidate) dual.take_dual(u, j, std::fabs(s->dj[j]));
  }
  for (int k = 0; k < s->dsb.length; ++k) {
    const int pos = s->dsb.indices[k];
    dual.take_dual(u, s->head[pos], std::fabs(s->dsb.values[k]));
  }

  s->infeas[0] = primal.unscaled;
  s->infeas[1] = primal.working;
  s->infeas[2] = dual.unscaled;
  s->infeas[3] = dual.working;
  const double feas_tol = run_general(env)->feasibility_tol;
  const double opt_tol = run_general(env)->optimality_tol;
  const bool over = std::fmax(primal.unscaled, primal.working) > feas_tol ||
                    std::fmax(dual.unscaled, dual.working) > opt_tol;
  if (lp->solstat == ZLV_STAT_OPTIMAL && over) {
    lp->solstat = ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
  }
}

void splx_final_infeasibilities_refined(Environment *env, Problem *lp) {
  if (lp->solstat != ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES || !lp_has_simplex_solution(lp))
    return;
  Solution *s = lp->solution;
  const Largest primal = basic_infeasibility_beside_rows(lp, run_general(env)->feasibility_tol);
  s->infeas[0] = primal.unscaled;
  s->infeas[1] = primal.working;
  const GeneralParamBlock *g = run_general(env);
  const bool over = std::fmax(s->infeas[0], s->infeas[1]) > g->feasibility_tol ||
                    std::fmax(s->infeas[2], s->infeas[3]) > g->optimality_tol;
  if (!over) lp->solstat = ZLV_STAT_OPTIMAL;
}

// ---- Solution from the stored start ----------------------------------------------

int solution_from_start(Problem *lp) {
  if (!start_has_x(lp) || !start_has_pi(lp)) return 0;
  if (lp->lu) lu_reset(lp->lu);
  const int status = lp_solution_init(lp, kMethodBarrier);
  if (status != 0) return status;
  Solution *s = lp->solution;
  const StartRecord *start = lp->start;
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  for (int j = 0; j < d->ncols; ++j) {
    s->x[j] = start->x[j];
    s->dj[j] = start->dj[j];
  }
  for (int i = 0; i < m; ++i) {
    s->slack[i] = start->slack[i];
    s->pi[i] = start->pi[i];
  }
  // The start keeps values of the structural columns only: a range column
  // takes its row's slack and the reduced cost of its -1 entry.
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    const int row = range_row(d, k);
    s->x[k] = s->slack[row];
    s->dj[k] = s->pi[row];
  }
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (std::fabs(lp_bound_gap(d, j)) < kFixedBoundGap) s->x[j] = d->lb[j];
  }
  double obj = d->objoffset;
  for (int j = 0; j < d->ncols; ++j) obj += d->obj[j] * s->x[j];
  s->objval = obj;
  // The values are the solution: the queries answer from them (a barrier
  // kind carries no statuses or head, only the presence flag).
  s->has_basis = 1;
  s->valid = 1;
  return 0;
}

// ---- Slack columns ---------------------------------------------------------------

int slack_column_add(Problem *lp, int row) {
  ProblemData *d = lp->data;
  const int k = d->ncols_next;
  // The slack list holds rowspace entries and the statuses colspace + 3m.
  if (k - d->ncols_rng >= d->rowspace || k >= d->colspace + 3 * d->nrows) return -1;
  d->slackrow[k - d->ncols_rng] = row;
  d->slackcoef[k - d->ncols_rng] = 1.0;
  if (lp->solution && lp->solution->cstat) lp->solution->cstat[k] = COL_AT_LOWER;
  d->ncols_next = k + 1;
  return k;
}

int slack_column_find(Problem *lp, int row) {
  const ProblemData *d = lp->data;
  if (d->sense[row] == 'R') {
    for (int k = d->ncols; k < d->ncols_rng; ++k) {
      if (range_row(d, k) == row) return k;
    }
  }
  for (int k = d->ncols_rng; k < d->ncols_next; ++k) {
    if (slack_row(d, k) == row) return k;
  }
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    if (range_row(d, k) == row) return k;
  }
  return -1;
}

int slack_column_for_row(Problem *lp, int row) {
  if (row < 0 || row >= lp->data->nrows) return -1;
  const int k = slack_column_find(lp, row);
  return k >= 0 ? k : slack_column_add(lp, row);
}
