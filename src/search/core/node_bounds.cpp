// The node-LP bound setters.  They write the node LP's bound arrays and
// kinds directly and then bring the simplex's bookkeeping up to date through
// its bound-state accessor: the fixed marks and their counts, the free-column
// count, the cached classification and fixed-column store, and the nonbasic
// statuses of the factored basis, so that the next solve starts from the
// current basis instead of from scratch.
#include "search/core/node_bounds.h"

#include "env/channel.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "problem/change.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "search/core/bound_list.h"
#include "simplex/bound_state.h"
#include "zolva.h"

namespace {

constexpr char kSideLower = 'L';
constexpr char kSideUpper = 'U';

// Automatic dual pricing follows the work per node: nodes that take many
// iterations get pricing 4, whose weights pay off over a long solve; cheap
// nodes get pricing 5, the rule an automatic search starts from.
constexpr int kPricingManyIterations = 50;
constexpr int kPricingFewIterations = 20;
constexpr int kPricingForMany = 4;
constexpr int kPricingForFew = 5;

bool is_free(const ProblemData *d, int j) {
  return d->lbkind[j] == kBoundInfinite && d->ubkind[j] == kBoundInfinite;
}

double column_scale(const Problem *lp, int j) {
  return lp_is_scaled(lp) ? lp->data->colscale[j] : 1.0;
}

bool column_basic(const Problem *lp, int j) {
  return lp_has_factor(lp) && lp->solution && lp->solution->cstat &&
         lp->solution->cstat[j] == COL_BASIC;
}

// Keeps the free-column count exact across a change of column j: one less
// when the column stopped being free, one more when it became free.
void track_free(Problem *lp, int j, bool was_free) {
  const bool now = is_free(lp->data, j);
  if (was_free && !now) splx_free_count_add(lp, -1);
  if (!was_free && now) splx_free_count_add(lp, 1);
}

// A nonbasic column of the factored basis moves to a bound it can sit at; a
// free column that got a bound leaves the superbasics too (the value kept
// there belongs to its old bounds).
void correct_status(Problem *lp, int j) {
  if (!lp_has_factor(lp) || !lp->solution || !lp->solution->cstat) return;
  Solution *sol = lp->solution;
  int &status = sol->cstat[j];
  const ProblemData *d = lp->data;
  if (status == COL_BASIC) return;
  status = lp_status_after_bounds(status, d->lbkind[j], d->ubkind[j], true);
  if (status != COL_FREE && sol->psb.map) sbuf_delete_index(&sol->psb, j);
}

// Fixed-column bookkeeping after column j's bounds tightened; false when
// they cross, which drops the classification (the next solve classifies
// again and finds the node infeasible).
bool settle_fixed(Problem *lp, int j) {
  if (!splx_bounds_classified(lp)) {
    splx_drop_fixed_store(lp);
    return true;
  }
  const double gap = lp_bound_gap(lp->data, j);
  if (gap < -kFixedBoundGap) {
    splx_drop_classification(lp);
    splx_drop_fixed_store(lp);
    return false;
  }
  if (gap < kFixedBoundGap && !splx_column_fixed(lp, j)) {
    splx_mark_fixed(lp, j);
    splx_drop_fixed_store(lp);
  }
  return true;
}

// Raises the bound change; the dual state stays valid when the column is
// basic (its bounds do not enter the dual's signed costs).
void raise_bound_change(Environment *env, Problem *lp, int j) {
  const bool basic = column_basic(lp, j);
  const int valid = splx_dual_valid(lp);
  lp_invalidate(env, lp, CHG_BOUNDS);
  if (basic) splx_set_dual_valid(lp, valid);
}

// The bound value with its kind: infinite at or beyond kNodeInfinite, zero,
// or finite (scaled when the node LP is scaled).
void store_bound(Problem *lp, int j, char side, double v) {
  ProblemData *d = lp->data;
  const bool lower = side == kSideLower;
  double &bound = lower ? d->lb[j] : d->ub[j];
  int &kind = lower ? d->lbkind[j] : d->ubkind[j];
  if (lower ? v <= -kNodeInfinite : v >= kNodeInfinite) {
    bound = lower ? -kInfBound : kInfBound;
    kind = kBoundInfinite;
  } else if (v == 0.0) {
    bound = 0.0;
    kind = kBoundZero;
  } else {
    bound = v * column_scale(lp, j);
    kind = kBoundFinite;
  }
}

// One side of one column from a node bound value.
void set_side(Problem *lp, int j, char side, double v) {
  const bool was_free = is_free(lp->data, j);
  store_bound(lp, j, side, v);
  track_free(lp, j, was_free);
}

}  // namespace

void node_restore_side(Problem *nodelp, int j, char side, double global) {
  set_side(nodelp, j, side, global);
  // The sides come back one at a time: a column whose global bounds fix it
  // is unmarked while only one side is back, and must be marked fixed
  // again once both are, else the simplex prices it as fixed but counts
  // its value as that of a free-moving column.
  node_settle_written_bounds(nodelp, j);
}

void node_settle_written_bounds(Problem *nodelp, int j) {
  const double gap = lp_bound_gap(nodelp->data, j);
  if (gap > kFixedBoundGap) splx_unmark_fixed(nodelp, j);
  else settle_fixed(nodelp, j);
  correct_status(nodelp, j);
}

void node_lp_correct_statuses(Problem *nodelp) {
  for (int j = 0; j < nodelp->data->ncols; ++j) correct_status(nodelp, j);
}

void node_lp_set_lower(Environment *env, Problem *nodelp, int col, int value) {
  set_side(nodelp, col, kSideLower, value);
  settle_fixed(nodelp, col);
  correct_status(nodelp, col);
  raise_bound_change(env, nodelp, col);
  if (value != 0) nodelp->data->general = 1;
}

void node_lp_set_upper(Environment *env, Problem *nodelp, int col, int value) {
  set_side(nodelp, col, kSideUpper, value);
  settle_fixed(nodelp, col);
  correct_status(nodelp, col);
  raise_bound_change(env, nodelp, col);
  if (nodelp->data->ubkind[col] != kBoundInfinite) nodelp->data->general = 1;
}

void node_lp_set_bounds(Environment *env, Problem *nodelp, int n, const int *cols,
                        const char *kinds, const int *values) {
  ProblemData *d = nodelp->data;
  bool general = false;
  for (int k = 0; k < n; ++k) {
    const int j = cols[k];
    if (j < 0 || j >= d->ncols) continue;
    const char c = kinds[k];
    const double v = values[k];
    if (c == kBoundLower || c == kBoundBoth) {
      if (v >= kNodeInfinite) {
        ZLVmsg(env->warning_channel, "Warning:  Infinity lower bound ignored.\n");
      } else {
        set_side(nodelp, j, kSideLower, v);
        general = general || d->lbkind[j] != kBoundZero;
      }
    }
    if (c == kBoundUpper || c == kBoundBoth) {
      if (v <= -kNodeInfinite) {
        ZLVmsg(env->warning_channel, "Warning:  -Infinity upper bound ignored.\n");
      } else {
        set_side(nodelp, j, kSideUpper, v);
        general = general || d->ubkind[j] != kBoundInfinite;
      }
    }
    correct_status(nodelp, j);
  }
  for (int k = 0; k < n; ++k) {
    if (cols[k] >= 0 && cols[k] < d->ncols && !settle_fixed(nodelp, cols[k])) break;
  }
  if (general)
    d->general = 1;
  else
    lp_update_simple_flag(nodelp);
  lp_invalidate(env, nodelp, CHG_BOUNDS);
}

void adapt_dual_pricing(Environment *env, int user_pricing, int iterations_per_node) {
  if (iterations_per_node < 0 || user_pricing != 0) return;
  if (iterations_per_node > kPricingManyIterations)
    run_own_general(env)->dual_pricing = kPricingForMany;
  else if (iterations_per_node < kPricingFewIterations)
    run_own_general(env)->dual_pricing = kPricingForFew;
}
