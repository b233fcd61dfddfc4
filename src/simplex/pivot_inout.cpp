// Pivoting rows in and fixed columns out of a problem's start basis, on the
// caller's request (the bodies of ZLVpivotin and ZLVpivotout).
//
// Pivot in brings the slack (or range column) of each listed row into the
// basis and keeps it there: the advanced set-up builds and factors the start
// basis, every listed row's slack is made free and pivoted in by a primal
// ratio test, and once basic its basic bounds are infinite, so that no later
// pivot of the call takes it out again.  A row without a slack ('E' rows)
// gets one first.
//
// Pivot out takes each listed fixed structural column out of the basis by a
// dual ratio test on its basis position, with the dual simplex records set up
// as for a dual run.  Fixed columns are taken out of the run, so a basic
// fixed column sits between bounds 0 and 0 and leaves at either.
//
// Both end with solution status 9 or 10 and store the new basis as the
// problem's start.  Columns that cannot be moved (nothing blocks, or
// numerical trouble) stay where they were; the counts report what moved.
#include <algorithm>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/advanced.h"
#include "simplex/common/crash.h"
#include "simplex/common/ratio.h"
#include "simplex/common/scaling.h"
#include "simplex/dual/dual_iteration.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Markowitz threshold both functions work with at least.
constexpr double kMinMarkowitz = 0.1;

bool display(const Environment *env) { return run_general(env)->lp_display != 0; }

// The handle checks, the merge and the start basis shared by both functions.
int enter(Environment *env, Problem **lp_p) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  if (lp_is_mip(*lp_p)) return ZLV_ERR_NOT_FOR_MIP;
  if (lp_is_qp(*lp_p)) return ZLV_ERR_NOT_FOR_QP;
  const int status = lp_flush_cache(env, *lp_p);
  if (status != 0) return status;
  return start_has_basis(*lp_p) ? 0 : ZLV_ERR_NO_BASIS;
}

// Row of a range or slack column.
int row_of_logical(const ProblemData *d, int j) {
  return j < d->ncols_rng ? d->matind[d->matbeg[j]] : d->slackrow[j - d->ncols_rng];
}

// ---- Pivot in ---------------------------------------------------------------------

// Infinite basic bounds at position i.
void free_basic_bounds(Solution *sol, int i) {
  sol->lb_b[i] = -kInfBound;
  sol->ub_b[i] = kInfBound;
  sol->lbkind_b[i] = kBoundInfinite;
  sol->ubkind_b[i] = kBoundInfinite;
}

// Frees the basic bounds of every basic range or slack column of a marked row.
void pivot_free_marked_slacks(Problem *lp, const int *marks) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  for (int i = 0; i < d->nrows; ++i) {
    const int k = sol->head[i];
    if (k >= d->ncols && marks[row_of_logical(d, k)]) free_basic_bounds(sol, i);
  }
}

// Value of nonbasic column l by its status: a bound of a range column,
// else 0.
double nonbasic_value(const Problem *lp, int l) {
  const ProblemData *d = lp->data;
  const int s = lp->solution->cstat[l];
  if (l >= d->ncols_rng) return 0.0;
  if (s == COL_AT_UPPER) return d->ub[l];
  if (s == COL_AT_LOWER) return d->lb[l];
  return 0.0;
}

// Makes nonbasic column l free at its current value.  A value other than 0
// is kept as its superbasic value, so that the step starts where the
// column stands; a column at its upper bound changes its sign in the
// row-wise copy.  Returns its former status.
int make_free(Problem *lp, int l) {
  Solution *sol = lp->solution;
  const int before = sol->cstat[l];
  if (before == COL_FREE) return before;
  const double value = nonbasic_value(lp, l);
  if (value != 0.0 && sbuf_set(&sol->psb, l, value) != 0) return -1;
  if (before == COL_AT_UPPER) rowwise_copy_negate_column(lp, l);
  sol->cstat[l] = COL_FREE;
  return before;
}

// Puts a column that could not be pivoted back to its former status.
void unmake_free(Problem *lp, int l, int before) {
  Solution *sol = lp->solution;
  if (before == COL_FREE) return;
  sbuf_delete_index(&sol->psb, l);
  if (before == COL_AT_UPPER) rowwise_copy_negate_column(lp, l);
  sol->cstat[l] = before;
  primal_reduced_cost(lp, l, &sol->dj[l], sol->pi);
}

// One attempt to pivot column l in: 1 when it entered, 0 when it was left
// as it was, or a negative status that ends the call.
int pivot_one_in(Environment *env, Problem *lp, RatioTestWork *w, int l) {
  Solution *sol = lp->solution;
  LuFactor *lu = lp->lu;
  const int before = make_free(lp, l);
  if (before < 0) return -ZLV_ERR_NO_MEMORY;
  primal_reduced_cost(lp, l, &sol->dj[l], sol->pi);
  const double dj = sol->dj[l];
  ColumnView cv;
  colview_get(lp, l, &cv);
  WorkVector *alpha = &lp->splx->rowvec;
  lu_ftran_work(lu, &cv, alpha);
  int status = primal_ratio_test(env, lp, w, kDirUp, dj, kSplxInfinity, alpha, l);
  if (status == ZLV_STAT_UNBOUNDED || status == kStatusNumericalTrouble) {
    status = primal_ratio_test(env, lp, w, kDirDown, dj, kSplxInfinity, alpha, l);
  }
  if (status == 0 && w->result < 0) status = ZLV_STAT_UNBOUNDED;
  if (status == ZLV_STAT_UNBOUNDED || status == kStatusNumericalTrouble) {
    lu->spike_row.length = 0;
    lu->spike_col.length = 0;
    unmake_free(lp, l, before);
    return 0;
  }
  if (status != 0) return -status;
  const int position = w->result;
  double change = w->obj_change;
  status = simplex_basis_change(env, lp, position, w->leave_dest, l, nullptr, &change, alpha,
                                nullptr, nullptr, 1);
  if (status == kStatusNumericalTrouble) {
    if (sol->cstat[l] != COL_BASIC) unmake_free(lp, l, before);
    return 0;
  }
  if (status == kStatusSingularRepaired) return -ZLV_ERR_BASIS_SINGULAR;
  if (status != 0) return -status;
  return sol->cstat[l] == COL_BASIC && sol->head[position] == l ? 1 : 0;
}

// Marks every row that has a range or slack column, and gives each listed
// row without one a new slack column.  0 or ZLV_ERR_NO_MEMORY.
int add_missing_slacks(Problem *lp, const int *rows, int count, int *marks) {
  const ProblemData *d = lp->data;
  for (int k = d->ncols; k < d->ncols_next; ++k) marks[row_of_logical(d, k)] = 1;
  for (int k = 0; k < count; ++k) {
    const int i = rows[k];
    if (marks[i]) continue;
    if (slack_column_add(lp, i) < 0) return ZLV_ERR_NO_MEMORY;
    marks[i] = 1;
  }
  return 0;
}

// Pivots every nonbasic range or slack column of a marked row in, in
// ascending column order; the number that entered, or a negative status.
int pivot_marked_in(Environment *env, Problem *lp, RatioTestWork *w, const int *marks) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  int moved = 0;
  for (int l = d->ncols; l < d->ncols_next; ++l) {
    if (sol->cstat[l] == COL_BASIC || !marks[row_of_logical(d, l)]) continue;
    const int result = pivot_one_in(env, lp, w, l);
    if (result < 0) return result;
    if (lp->lu->updates == 0) pivot_free_marked_slacks(lp, marks);
    if (result == 1) {
      for (int i = 0; i < d->nrows; ++i) {
        if (sol->head[i] == l) free_basic_bounds(sol, i);
      }
      ++moved;
    }
  }
  return moved;
}

int pivot_rows_in(Environment *env, Problem *lp, const int *rows, int count) {
  // The call's own options: a Markowitz threshold of at least the minimum.
  RunScope pivots(env);
  GeneralParamBlock *g = pivots.general();
  if (g->markowitz_threshold < kMinMarkowitz) g->markowitz_threshold = kMinMarkowitz;
  lp->solstat = 0;
  int status = 0;
  {
    // The rows are pivoted into the start basis the caller gave.
    RunScope from_start(env);
    from_start.general()->advanced_start = 1;
    status = advanced_simplex_setup(env, lp, 1, 0);
  }
  // Pivots that only move slacks in take any acceptable pivot element.
  PrimalRatioScope work;
  int *marks = nullptr;
  int moved = 0;
  if (status == 0) status = work.prepare(env, lp, true);
  if (status == 0) {
    const int m = lp->data->nrows;
    marks = mem_calloc_n<int>(static_cast<size_t>(m > 0 ? m : 1));
    if (!marks) status = ZLV_ERR_NO_MEMORY;
    if (status == 0) status = add_missing_slacks(lp, rows, count, marks);
    if (status == 0) {
      std::memset(marks, 0, sizeof(int) * static_cast<size_t>(m));
      for (int k = 0; k < count; ++k) marks[rows[k]] = 1;
      pivot_free_marked_slacks(lp, marks);
      moved = pivot_marked_in(env, lp, work.w, marks);
      if (moved < 0) status = -moved;
    }
  }
  if (status == 0) {
    primal_load_basic_data(lp);
    status = advanced_simplex_finish(env, lp);
  }
  if (status == 0) {
    if (display(env)) {
      if (moved == 1) {
        ZLVmsgstr(env->results_channel, "1 row pivoted in.\n");
      } else {
        ZLVmsg(env->results_channel, "%d rows pivoted in.\n", moved);
      }
    }
    lp->solstat = primal_basis_feasible(lp, g->feasibility_tol) ? ZLV_STAT_NON_OPTIMAL_FEASIBLE
                                                                : ZLV_STAT_NON_OPTIMAL_INFEASIBLE;
  }
  mem_free(marks);
  ZLVflushchannel(env, env->results_channel);
  work.restore();
  return status;
}

// ---- Pivot out ------------------------------------------------------------------

// The dual simplex records of a pivot-out run, as a dual run sets them up.
int pivot_out_setup(Environment *env, Problem *lp) {
  const GeneralParamBlock *g = run_general(env);
  ProblemData *d = lp->data;
  int status = lp_simplex_state_init(lp, d->ncols_slk, std::max(g->markowitz_threshold, kMinMarkowitz));
  if (status == 0) status = lp_solution_init(lp, kMethodPivotOut);
  if (status == 0) status = dual_state_alloc(env, lp);
  if (status == 0) status = lu_init(env, lp);
  if (status != 0) return status;
  dual_state_load_params(env, lp, g->dual_pricing);
  DualSimplexState *ds = lp->dual;
  // Singularity repair must not drop columns, and no stall makes a restart.
  ds->stall.window = kSplxNone;
  lp->splx->size_level = kSplxNone;
  status = splx_classify_bounds(env, lp, lp->splx->colmark);
  if (status == 0) {
    status = splx_remove_fixed(lp, d->lbkind, d->ubkind, d->lb, d->ub, d->rhs, d->objoffset);
  }
  if (status != 0) return status;
  Solution *sol = lp->solution;
  initial_basis_dispatch(env, lp, sol->cstat, sol->head, g->advanced_start);
  const int mode = ds->pricing_mode;
  if (mode == kDualPriceWeights || mode == kDualPriceSwitch) {
    status = dual_setup_infeasibility_pricing(env, lp);
  } else if (mode >= kDualPriceSteepFirst && mode <= kDualPriceSteepLast) {
    status = dual_setup_steepest_edge(env, lp);
  } else {
    status = ZLV_ERR_INCORRECT_USAGE_PRICING_INDICATOR;
  }
  if (status == 0) status = splx_choose_pivot_row_copy(env, lp);
  if (status == 0) status = dual_ratio_setup(env, lp);
  if (status == 0) status = dual_refactor_if_needed(env, lp);
  if (status != 0) return status;
  // The refactorization left the basic right-hand side of the phase in the
  // work array; the pivots start from its basic values.
  splx_refresh_basic_solution(lp);
  int timed_out = 0;
  init_dual_norms(env, lp, &timed_out);
  stall_snapshot(&ds->stall, lp);
  return 0;
}

// The basic values of the final basis with the true bounds of the
// nonbasic columns, also after a run that ended in dual phase 1.
void true_basic_values(Problem *lp) {
  const ProblemData *d = lp->data;
  double *work = lp->splx->work;
  if (d->general) {
    compute_basic_rhs(lp, work);
  } else {
    std::memcpy(work, d->rhs, sizeof(double) * static_cast<size_t>(d->nrows));
  }
  splx_refresh_basic_solution(lp);
}

// Basis position of every basic structural column (-1 for the others).
void map_positions(const Problem *lp, int *position) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  for (int j = 0; j < d->ncols; ++j) position[j] = -1;
  for (int i = 0; i < d->nrows; ++i) {
    if (sol->head[i] < d->ncols) position[sol->head[i]] = i;
  }
}

// Pivots the listed basic columns out; the number that left, or a negative
// status.
int pivot_listed_out(Environment *env, Problem *lp, const int *columns, int count,
                     int *position) {
  Solution *sol = lp->solution;
  map_positions(lp, position);
  int moved = 0;
  for (int k = 0; k < count; ++k) {
    const int j = columns[k];
    if (sol->cstat[j] != COL_BASIC) continue;
    if (position[j] < 0 || sol->head[position[j]] != j) map_positions(lp, position);
    const int row = position[j];
    double step = 0.0;
    int status = dual_ratio_and_pivot(env, lp, row, 0, 0.0, kDirUp, &step);
    if (lp->solstat == ZLV_STAT_UNBOUNDED || status == kStatusNumericalTrouble) {
      lp->solstat = 0;
      status = dual_ratio_and_pivot(env, lp, row, 0, 0.0, kDirDown, &step);
    }
    lp->solstat = 0;
    if (status != 0 && status != kStatusNumericalTrouble) return -status;
    if (sol->cstat[j] != COL_BASIC) ++moved;
  }
  return moved;
}

// The end of a pivot-out on every path after the set-up began.
int pivot_out_end(Problem *lp, int status) {
  Solution *sol = lp->solution;
  if (sol && lp->lu) sol->has_basis = 1;
  if (lp_has_simplex_solution_stat(lp) && lp->splx) {
    splx_fixed_column_status(lp, sol->dj, 0);
    if (lp->dual) sol->objval = dual_infeas_sum(lp, 1, lp->dual->phase);
  }
  splx_restore_fixed(lp, 0);
  if (status == 0 && lp_has_simplex_solution(lp)) {
    const DualSimplexState *ds = lp->dual;
    const double *weights =
        ds && ds->norms && ds->norms->norms_valid ? ds->norms->weights : nullptr;
    const int saved = splx_save_start(lp, weights);
    if (saved != 0) {
      lp->solstat = 0;
      status = saved;
    }
  }
  return status;
}

int pivot_vars_out(Environment *env, Problem *lp, const int *columns, int count) {
  const GeneralParamBlock *g = run_general(env);
  if (soln_has_primal_superbasics(lp) || soln_has_dual_superbasics(lp) || start_has_x(lp) ||
      start_has_pi(lp)) {
    return ZLV_ERR_INCOMPATIBLE_SUPERBASIS;
  }
  lp_invalidate(env, lp, CHG_PIVOT_OUT);
  scale_set_mode(env, lp, g->scaling);
  int *position = nullptr;
  int status = pivot_out_setup(env, lp);
  if (status == 0) {
    position = mem_alloc_n<int>(static_cast<size_t>(lp->data->ncols > 0 ? lp->data->ncols : 1));
    if (!position) status = ZLV_ERR_NO_MEMORY;
  }
  int moved = 0;
  if (status == 0) {
    moved = pivot_listed_out(env, lp, columns, count, position);
    if (moved < 0) status = -moved;
  }
  if (status == 0) status = dual_refactor_recompute(env, lp);
  if (status == 0) true_basic_values(lp);
  if (status == 0) {
    if (moved == 1) {
      ZLVmsgstr(env->results_channel, "One variable pivoted out.\n");
    } else {
      ZLVmsg(env->results_channel, "%d variables pivoted out.\n", moved);
    }
    lp->solstat = dual_is_dual_feasible(lp, g->optimality_tol) ? ZLV_STAT_NON_OPTIMAL_FEASIBLE
                                                                 : ZLV_STAT_NON_OPTIMAL_INFEASIBLE;
  }
  status = pivot_out_end(lp, status);
  mem_free(position);
  ZLVflushchannel(env, env->results_channel);
  return status;
}

}  // namespace

int pivotin_api(Environment *env, Problem *lp, const int *rows, int count) {
  int status = enter(env, &lp);
  if (status == 0 && (count < 0 || count > lp->data->nrows)) status = ZLV_ERR_BAD_ARGUMENT;
  if (status == 0 && count > 0 && !rows) status = ZLV_ERR_NULL_POINTER;
  if (status != 0) return error_return(env, status);
  if (count == 0 && display(env)) {
    ZLVmsgstr(env->warning_channel, "No rows to pivot in.\n");
    return 0;
  }
  const int m = lp->data->nrows;
  for (int k = 0; k < count; ++k) {
    if (rows[k] < 0 || rows[k] >= m) {
      return error_return(env, lp_report_index(env, ZLV_ERR_ROW_INDEX_RANGE, rows[k]));
    }
  }
  bool all_basic = true;
  for (int k = 0; k < count && all_basic; ++k) all_basic = lp->start->rowstat[rows[k]] != 0;
  if (all_basic && display(env)) {
    ZLVmsgstr(env->warning_channel, "All indicated row variables are basic.\n");
    return 0;
  }
  return error_return(env, pivot_rows_in(env, lp, rows, count));
}

int pivotout_api(Environment *env, Problem *lp, const int *columns, int count) {
  int status = enter(env, &lp);
  if (status == 0 && (count < 0 || count > lp->data->ncols)) status = ZLV_ERR_BAD_ARGUMENT;
  if (status == 0 && count > 0 && !columns) status = ZLV_ERR_NULL_POINTER;
  if (status != 0) return error_return(env, status);
  if (count == 0) {
    ZLVmsgstr(env->warning_channel, "No variables to pivot out.\n");
    return 0;
  }
  const ProblemData *d = lp->data;
  for (int k = 0; k < count; ++k) {
    const int j = columns[k];
    if (j < 0 || j >= d->ncols) {
      return error_return(env, lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, j));
    }
    if (lp_bound_gap(d, j) >= kFixedBoundGap) {
      return error_return(env, lp_report_index(env, ZLV_ERR_ONLY_FIXED_PIVOTED_OUT, j));
    }
  }
  bool any_basic = false;
  for (int k = 0; k < count && !any_basic; ++k) any_basic = lp->start->colstat[columns[k]] == 1;
  if (!any_basic) {
    ZLVmsgstr(env->warning_channel, "All indicated variables are nonbasic.\n");
    return 0;
  }
  return error_return(env, pivot_vars_out(env, lp, columns, count));
}
