// The advanced simplex set-up and finish: what lets callers outside the
// iteration loops (the pivoting API, pivot-in of rows, the MIP search's node
// fixing and cut generators, strong branching) drive the simplex one pivot at
// a time.
//
// advanced_simplex_setup brings a problem into a pivotable state: a factored
// basis with basic values, duals and reduced costs, the simplex records the
// caller asks for (primal, dual or both) with their ratio-test workspaces and
// the row-wise copies.  When the problem already holds a simplex solution
// with status 1, 11 or 20 that solution is kept and only what is missing is
// created; otherwise a new start is built from the problem's start (or a
// crash), factored and stored with status 20 ("user pivot used").
// advanced_simplex_finish stores the result of the pivots as the problem's
// solution and start.  Between the two the workers of advanced_pivot.cpp run.
//
// API indices: a structural column j is j, the slack (or range column) of row
// i is -1 - i, and 2100000000 means none or "let the routine choose".
#include <algorithm>
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/crash.h"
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


// What one set-up was asked for and what it found.
struct Setup {
  Environment *env;
  Problem *lp;
  bool want_primal;
  bool want_dual;
  bool fixed_twin;     // the fixed columns are always taken out of the run
  bool new_start;      // no usable simplex solution: build, factor and store one
  bool dual_steep;     // dual steepest-edge weights from the start's norms
  bool primal_steep;   // primal steepest-edge weights from the start's norms
  bool primal_created; // this set-up created the primal state
};

bool usable_solution(const Problem *lp) {
  if (!soln_is_simplex(lp) || !lp->solution->has_basis) return false;
  const int s = lp->solstat;
  return s == ZLV_STAT_OPTIMAL || s == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES ||
         s == ZLV_STAT_USER_PIVOT_USED;
}

// Step 1: what is needed.
void decide(Setup &s) {
  const GeneralParamBlock *g = run_general(s.env);
  s.new_start = !usable_solution(s.lp);
  s.dual_steep = start_has_dnorms(s.lp) && g->dual_pricing >= kDualPriceSteepFirst &&
                 g->dual_pricing <= kDualPriceSteepLast;
  s.primal_steep = start_has_pnorms(s.lp) && g->primal_pricing >= kPrimalPriceSteepFirst &&
                   g->primal_pricing <= kPrimalPriceSteepLast;
}

// Step 2: the records that are missing.
int create_records(Setup &s) {
  Environment *env = s.env;
  Problem *lp = s.lp;
  const GeneralParamBlock *g = run_general(env);
  const ProblemData *d = lp->data;
  int status = 0;
  if (!lp->splx) status = lp_simplex_state_init(lp, d->ncols_slk, g->markowitz_threshold);
  if (status == 0 && (!lp->solution || !soln_is_simplex(lp) || s.new_start)) {
    status = lp_solution_init(lp, kMethodAdvanced);
  }
  if (status == 0 && !lp->dual && (s.want_dual || s.new_start || s.dual_steep)) {
    status = dual_state_alloc(env, lp);
    if (status == 0) {
      dual_state_load_params(env, lp, g->dual_pricing);
      // An existing solution keeps its basis: the new state starts in phase 2
      // with the signed costs of that basis.
      if (!s.new_start) {
        lp->dual->phase = 2;
        dual_load_signed_costs(lp);
        lp->dual->costs_current = 1;
      }
    }
  }
  if (status == 0 && !lp->primal && (s.want_primal || s.primal_steep)) {
    status = primal_state_alloc(env, lp);
    if (status == 0 && lp->primal) primal_state_load_params(env, lp, g->primal_pricing);
    s.primal_created = status == 0 && lp->primal;
  }
  if (status == 0 && !lp->lu) status = lu_init(env, lp);
  return status;
}

// Step 3: the ratio-test workspaces.
int prepare_workspaces(Setup &s) {
  Environment *env = s.env;
  Problem *lp = s.lp;
  PrimalSimplexState *ps = lp->primal;
  if (s.want_primal && ps) {
    int status = 0;
    if (!ps->ratio) ps->ratio = ratio_work_alloc(env, lp->data->nrows, &status);
    if (status != 0) return status;
    status = ratio_work_init_primal(ps->ratio, env, lp);
    if (status != 0) return status;
  }
  DualSimplexState *ds = lp->dual;
  if (s.want_dual && ds) {
    ds->opt_tol = run_general(env)->optimality_tol;
    perturb_record_reset(&ds->perturb, 0);
  }
  return 0;
}

// Step 4: a new start's bounds and basis; the twin always takes the fixed
// columns out.  A store that already holds them is left as it is: taking
// them out twice would fold their values into the right-hand side twice.
int start_basis(Setup &s) {
  Environment *env = s.env;
  Problem *lp = s.lp;
  ProblemData *d = lp->data;
  SimplexState *st = lp->splx;
  if (s.new_start) {
    const int status = splx_classify_bounds(env, lp, st->colmark);
    if (status != 0) return status;
  }
  if ((s.new_start || s.fixed_twin) && !st->fixed_done) {
    if (!st->bounds_done) {
      const int status = splx_classify_bounds(env, lp, st->colmark);
      if (status != 0) return status;
    }
    const int status =
        splx_remove_fixed(lp, d->lbkind, d->ubkind, d->lb, d->ub, d->rhs, d->objoffset);
    if (status != 0) return status;
  }
  if (s.new_start) {
    Solution *sol = lp->solution;
    initial_basis_dispatch(env, lp, sol->cstat, sol->head, run_general(env)->advanced_start);
  }
  return 0;
}

bool copies_valid(const Problem *lp) {
  return (lp->rowwise && lp->rowwise->valid) || (lp->rowwise_part && lp->rowwise_part->valid);
}

// Rebuilds the row-wise copy in use when none is valid.
int refresh_copies(Environment *env, Problem *lp) {
  if (copies_valid(lp)) return 0;
  if (lp->rowwise_part) return build_partitioned_rowwise_copy(env, lp);
  if (lp->rowwise) return build_rowwise_copy(lp);
  return splx_choose_pivot_row_copy(env, lp);
}

// Step 5: the row-wise copies and the dual workspace with its parts.
int prepare_copies(Setup &s) {
  Environment *env = s.env;
  Problem *lp = s.lp;
  int status = refresh_copies(env, lp);
  if (status != 0 || !s.want_dual || !lp->dual) return status;
  return dual_ratio_setup(env, lp);
}

// The primal state's box: the problem's bounds and right-hand side.
void load_primal_box(Problem *lp) {
  PrimalSimplexState *ps = lp->primal;
  if (!ps) return;
  const ProblemData *d = lp->data;
  const size_t nR = static_cast<size_t>(d->ncols_rng);
  if (ps->lb) std::memcpy(ps->lb, d->lb, sizeof(double) * nR);
  if (ps->ub) std::memcpy(ps->ub, d->ub, sizeof(double) * nR);
  if (ps->rhs) std::memcpy(ps->rhs, d->rhs, sizeof(double) * static_cast<size_t>(d->nrows));
}

// Reduced costs of every nonbasic column from the duals, column by column.
void reduced_costs_from_duals(Problem *lp) {
  Solution *sol = lp->solution;
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols_next; ++j) {
    if (sol->cstat[j] == COL_BASIC) {
      sol->dj[j] = kSplxBasicMark;
    } else {
      primal_reduced_cost(lp, j, &sol->dj[j], sol->pi);
    }
  }
}

// Duals and reduced costs of the current basis: through the dual state's
// signed costs when there is one, else column by column.
void duals_and_reduced_costs(Problem *lp) {
  Solution *sol = lp->solution;
  if (lp->dual && lp->dual->signed_cost) {
    splx_compute_pi_dj(lp, sol->dj, sol->pi);
    return;
  }
  lu_btran(lp->lu, sol->cost_b, sol->pi);
  reduced_costs_from_duals(lp);
}

// Step 6: a new start is factored, its solution computed and stored.
int new_start_solution(Setup &s) {
  Environment *env = s.env;
  Problem *lp = s.lp;
  ProblemData *d = lp->data;
  SimplexState *st = lp->splx;
  Solution *sol = lp->solution;
  if (!lp->lu->valid) {
    const int status = lu_refactor_repair(env, lp, &st->markowitz, st->pivot_tol, 0, nullptr);
    if (status != 0 && status != kStatusSingularRepaired) return status;
  }
  load_primal_box(lp);
  if (lp->primal) primal_load_basic_data(lp);
  if (lp->dual) {
    dual_set_phase2(lp);
  } else if (d->general) {
    compute_basic_rhs(lp, st->work);
  } else {
    std::memcpy(st->work, d->rhs, sizeof(double) * static_cast<size_t>(d->nrows));
  }
  int status = refresh_copies(env, lp);
  if (status != 0) return status;
  if (lp->dual) {
    dual_load_signed_costs(lp);
    lp->dual->costs_current = 1;
    dual_load_basic_data(lp, d->lb, d->ub);
  }
  primal_load_signed_costs(lp);
  duals_and_reduced_costs(lp);
  lu_ftran(lp->lu, st->work, sol->x_b);
  sol->has_basis = 1;
  sol->valid = 1;
  status = splx_save_start(lp, nullptr);
  if (status != 0) return status;
  lp->solstat = ZLV_STAT_USER_PIVOT_USED;
  return 0;
}

// Step 6 without a new start: partial pricing keeps no reduced costs of its
// own, so a primal solution gets them afresh.
void refresh_partial_pricing(Problem *lp) {
  const PrimalSimplexState *ps = lp->primal;
  if (!ps || ps->pricing_mode > 0 || !soln_is_primal(lp) || !lp->lu || !lp->lu->valid) return;
  primal_load_signed_costs(lp);
  lu_btran(lp->lu, lp->solution->cost_b, lp->solution->pi);
  reduced_costs_from_duals(lp);
}

// Step 7: steepest-edge weights when wanted.
int prepare_norms(Setup &s) {
  Environment *env = s.env;
  Problem *lp = s.lp;
  int timed_out = 0;
  DualSimplexState *ds = lp->dual;
  if (s.dual_steep && ds && ds->pricing_mode >= kDualPriceSteepFirst &&
      ds->pricing_mode <= kDualPriceSteepLast) {
    if (!ds->norms) {
      const int status = dual_setup_steepest_edge(env, lp);
      if (status != 0) return status;
    }
    init_dual_norms(env, lp, &timed_out);
  }
  PrimalSimplexState *ps = lp->primal;
  if (s.primal_steep && ps && ps->pricing_mode >= kPrimalPriceSteepFirst &&
      ps->pricing_mode <= kPrimalPriceSteepLast) {
    if (!ps->steep) {
      const int status = primal_setup_steepest_edge(env, lp);
      if (status != 0) return status;
    }
    init_primal_norms(env, lp, &timed_out);
  }
  lp->solution->valid = 1;
  return 0;
}

int run_setup(Setup &s) {
  decide(s);
  int status = create_records(s);
  if (status == 0) status = prepare_workspaces(s);
  if (status == 0) status = start_basis(s);
  if (status == 0) status = prepare_copies(s);
  if (status == 0) {
    if (s.new_start) {
      status = new_start_solution(s);
    } else {
      // A primal state made for a kept solution works in the problem's box.
      if (s.primal_created) load_primal_box(s.lp);
      refresh_partial_pricing(s.lp);
    }
  }
  if (status == 0) status = prepare_norms(s);
  return status;
}

int setup(Environment *env, Problem *lp, int want_primal, int want_dual, bool fixed_twin) {
  Setup s{};
  s.env = env;
  s.lp = lp;
  s.want_primal = want_primal != 0;
  s.want_dual = want_dual != 0;
  s.fixed_twin = fixed_twin;
  return run_setup(s);
}

// Row of a range or slack column.
int row_of_logical(const ProblemData *d, int j) {
  return j < d->ncols_rng ? d->matind[d->matbeg[j]] : d->slackrow[j - d->ncols_rng];
}

}  // namespace

int dual_ratio_setup(Environment *env, Problem *lp) {
  DualSimplexState *ds = lp->dual;
  const int status = ratio_work_init_dual(ds->ratio, env, lp);
  if (status != 0) return status;
  const PartitionedRowwiseCopy *pc = lp->rowwise_part;
  if (pc && pc->parts > 1 && pc->bounds) {
    return pvec_set_parts(&ds->pivot_row, pc->parts, pc->bounds, env);
  }
  return pvec_set_parts(&ds->pivot_row, 1, nullptr, env);
}

int advanced_simplex_setup(Environment *env, Problem *lp, int want_primal, int want_dual) {
  return setup(env, lp, want_primal, want_dual, false);
}

int advanced_simplex_setup_fixed(Environment *env, Problem *lp, int want_primal, int want_dual) {
  return setup(env, lp, want_primal, want_dual, true);
}

int advanced_simplex_finish(Environment *env, Problem *lp) {
  Solution *sol = lp->solution;
  if (!sol || !lp->splx) return 0;
  const GeneralParamBlock *g = run_general(env);
  // Fixed columns are priced by the final duals unless the run asked for
  // the fast finish that the loops apply too (the search's node LPs): their
  // reduced costs are then cleared, and a caller that only read ratios (the
  // branching penalties) does not re-price tens of thousands of them.
  if (sol->cstat && sol->pi && sol->dj) {
    const bool price = simplex_within_limits(env, lp) && g->fast_finish < 2;
    splx_fixed_column_status(lp, sol->dj, price ? 0 : 1);
  }
  if (sol->head) sol->objval = sum_infeasibilities(lp, 1, 2);
  splx_restore_fixed(lp, g->fast_finish);
  sol->valid = 1;
  const DualSimplexState *ds = lp->dual;
  const double *weights = ds && ds->norms && ds->norms->norms_valid ? ds->norms->weights : nullptr;
  return splx_save_start(lp, weights);
}

int adv_make_superbasic(Problem *lp, int count, const int *indices, const double *values) {
  Solution *sol = lp->solution;
  if (!sol || !sol->cstat) return ZLV_ERR_NO_SOLUTION;
  for (int k = 0; k < count; ++k) {
    const int j = adv_external_index(lp, indices[k]);
    if (j == kSplxNone || sol->cstat[j] == COL_BASIC) continue;
    if (sbuf_set(&sol->psb, j, values[k]) != 0) return ZLV_ERR_NO_MEMORY;
    if (sol->cstat[j] == COL_AT_UPPER) rowwise_copy_negate_column(lp, j);
    sol->cstat[j] = COL_FREE;
  }
  ProblemData *d = lp->data;
  d->general = 1;
  lp->solstat = 0;
  if (lp->splx && lp->lu && lp->lu->valid && sol->x_b) {
    compute_basic_rhs(lp, lp->splx->work);
    lu_ftran(lp->lu, lp->splx->work, sol->x_b);
  }
  if (lp->dual) lp->dual->costs_current = 0;
  return 0;
}

int adv_external_index(Problem *lp, int index) {
  if (index == kSplxNone) return kSplxNone;
  const ProblemData *d = lp->data;
  if (index < -d->nrows || index >= d->ncols) return kSplxNone;
  if (index >= 0) return index;
  const int k = slack_column_for_row(lp, -1 - index);
  return k < 0 ? kSplxNone : k;
}

int adv_internal_to_external(Problem *lp, int column) {
  const ProblemData *d = lp->data;
  if (column < d->ncols) return column;
  return -1 - row_of_logical(d, column);
}
