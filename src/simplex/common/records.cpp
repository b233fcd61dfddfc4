// What the simplex registers with the problem object: its routines on the
// records it derives from a problem (the primal and dual states, the row-wise
// copies, the pivot-row cache and the dual norms) for the invalidation, and
// the routines that keep its bound classification and row-wise copies
// current through changes of bounds and coefficients; and what it registers
// with the factor: the steps a refactorization, a repair and an update take
// on its pricing data and row-wise copies.
#include "factor/simplex_steps.h"
#include "problem/change.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/simplex_hooks.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/factor_services.h"
#include "simplex/common/rowwise.h"
#include "simplex/common/scaling.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

bool is_free(const ProblemData *d, int j) {
  return d->lbkind[j] == kBoundInfinite && d->ubkind[j] == kBoundInfinite;
}

// Takes column j out of the classification counts before its bounds change.
void classification_remove(Problem *lp, int j) {
  if (!lp_has_simplex_state(lp)) return;
  SimplexState *s = lp->splx;
  const ProblemData *d = lp->data;
  if (s->colmark[j] == kMarkFixed) {
    s->bound_count_a += d->matcnt[j];
    --s->nfixed;
  } else if (is_free(d, j)) {
    --s->bound_count_b;
  }
  s->colmark[j] = kMarkNormal;
}

// Puts column j back with its new bounds; crossed bounds make the next run
// classify all bounds again.
void classification_add(Problem *lp, int j) {
  if (!lp_has_simplex_state(lp)) return;
  SimplexState *s = lp->splx;
  const ProblemData *d = lp->data;
  const double gap = lp_bound_gap(d, j);
  if (is_free(d, j)) {
    ++s->bound_count_b;
  } else if (gap >= -kFixedBoundGap && gap < kFixedBoundGap) {
    s->colmark[j] = kMarkFixed;
    ++s->nfixed;
    s->bound_count_a -= d->matcnt[j];
  }
  if (-gap > kFixedBoundGap) lp_simplex_state_clear1(lp);
}

// A removed matrix entry of a column that is not fixed leaves the count of
// entries in unfixed columns.
void classification_entry_removed(Problem *lp, int j) {
  if (lp_has_simplex_state(lp) && lp->splx->colmark[j] != kMarkFixed) --lp->splx->bound_count_a;
}

// The valid word of the row-wise copy the simplex reads: the plain copy,
// else the partitioned one; null when neither exists.
int *rowwise_valid_word(Problem *lp) {
  if (lp->rowwise) return &lp->rowwise->valid;
  if (lp->rowwise_part) return &lp->rowwise_part->valid;
  return nullptr;
}

int state_perturbed(const Problem *lp) {
  return (lp->primal && primal_state_perturbed(lp->primal)) ||
         (lp->dual && dual_state_perturbed(lp->dual));
}

int state_tolerances(const Problem *lp, double *opt_tol, double *feas_tol) {
  if (lp->primal) {
    primal_state_tolerances(lp->primal, opt_tol, feas_tol);
  } else if (lp->dual) {
    dual_state_tolerances(lp->dual, opt_tol, feas_tol);
  } else {
    return 0;
  }
  return 1;
}

const LpSimplexHooks kProblemHooks = {
    classification_remove,
    classification_add,
    classification_entry_removed,
    rowwise_valid_word,
    scale_start_state,
    unscale_problem,
    scale_matrix_unapply,
    scale_clone_keeps_scaling,
    state_perturbed,
    [](const Problem *lp) { return dual_state_norms_ready(lp->dual); },
    state_tolerances,
};

const LuSimplexSteps kFactorSteps = {
    pricing_reset_stale,
    dual_price_rebuild,
    weight_estimate_reset_primal,
    weight_estimate_on_refactor,
    weight_estimate_on_update,
    dual_load_signed_costs,
    slack_column_add,
    rowwise_copy_add_column,
    rowwise_copy_remove_column,
    primal_reference_weights,
    dual_weight_estimate,
    primal_weight_estimate,
    primal_state_bounds,
    primal_pricing_column_removed,
    dual_pricing_exists,
    dual_pricing_move_position,
    dual_pricing_mark_position,
    dual_pricing_reset_norm,
    splx_leaving_position,
    splx_entering_column,
    splx_pivot_element,
    dual_load_basic_data,
    primal_pricing_is_steepest_edge,
    dual_pricing_mode_flags,
    dual_refactor_recompute,
    primal_refactor_recompute,
};

}  // namespace

// clang-format off
void simplex_records_register() {
  lp_simplex_hooks_register(&kProblemHooks);
  lu_simplex_steps_register(&kFactorSteps);
  inval_routine_register(INV_MARK_ROWWISE, [](Environment *, Problem *p) { mark_rowwise_copy_stale(p); });
  inval_routine_register(INV_MARK_PARTITIONED, [](Environment *, Problem *p) { mark_partitioned_copy_stale(p); });
  inval_routine_register(INV_MARK_PIVROW, [](Environment *, Problem *p) { mark_pivot_row_cache_stale(p); });
  inval_routine_register(INV_FREE_ROWWISE, [](Environment *, Problem *p) { free_rowwise_copy(p); });
  inval_routine_register(INV_FREE_PARTITIONED, [](Environment *, Problem *p) { free_partitioned_rowwise_copy(p); });
  inval_routine_register(INV_FREE_PIVROW, [](Environment *, Problem *p) { free_pivot_row_cache(p); });
  inval_routine_register(INV_DUAL_RESET_FLAG, [](Environment *, Problem *p) { dual_state_reset_flag(p); });
  inval_routine_register(INV_DUAL_FREE, [](Environment *, Problem *p) { dual_state_free(p); });
  inval_routine_register(INV_PRIMAL_FREE, [](Environment *, Problem *p) { primal_state_free(p); });
  inval_routine_register(INV_KILL_DNORMS, [](Environment *, Problem *p) { kill_dnorms_state(p); });
}
// clang-format on
