// The elementary operations of presolve on the working copy: removing a row,
// removing a column at a value, checking one column (crossed bounds, fixed,
// empty), removing empty rows, and removing linearly dependent equality rows.
//
// Every other reduction removes rows and columns through the two removal
// routines, and every removal that empties a column checks that column here
// at once.  A removed row needs no postsolve record (its dual is 0 and its
// slack basic); a removed column is recorded by the caller before the
// removal (postsolve_push_fix or mark_column_fixed), because the removal
// folds its value into the right-hand sides, the activity bounds and the
// objective offset.
#include <cmath>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Pivot tolerance of the factorization that finds dependent equality rows.
constexpr double kDependencyPivotTol = 1e-8;

// The empty-column step of the column check (dual reductions).  The cost
// proves the problem unbounded beyond its error and slack
// (presolve/rounding.h) in a MIP, as in dual fixing: the column moves
// without end, however small its cost (a substitution left 3.5e-7 on a
// free column, and the search, told it was 0, ended optimal).  An LP's
// presolve asks the optimality tolerance, relative to the cost's size,
// besides, as the simplex would judge the cost.  A cost that may be zero
// leaves the column at a finite bound, or at 0 when it has none.  Between two finite bounds the
// column goes to the one its cost prefers, however small the cost: a cost
// within the optimality tolerance still moves the objective by the cost
// times the bounds' distance (a cost of -1e-7 left by a substitution, on a
// column of range 9e8, was worth 90 at the lower bound).
int check_empty_column(Environment *env, PresolveRecord *rec, double lower, double upper,
                       double cost, int j) {
  const double c = rec->objsen * cost;
  const double zero = pre_cost_slack(rec, j) + pre_cost_err(rec, j);
  const double sure = rec->is_mip ? zero : zero + pre_cost_tol(rec, j, 0.0);
  const bool marked = pre_column_marked(rec, j);
  if (!marked && ((pre_inf_upper(upper) && c < -sure) || (pre_inf_lower(lower) && c > sure))) {
    if (presolve_diagnostics_on(env)) {
      ZLVmsg(env->results_channel, "Dual infeasible due to empty column '%.255s'.\n",
             pre_column_name(env, rec, j));
    }
    return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  }
  int kind = 0;
  int selector = 0;
  const bool may_go_down = c >= 0.0 || (c >= -sure && pre_inf_upper(upper));
  if (may_go_down && !pre_inf_lower(lower)) {
    kind = PS_COLUMN_AT_LOWER;
    selector = PRE_AT_LOWER;
  } else if (!pre_inf_upper(upper)) {
    kind = PS_COLUMN_AT_UPPER;
    selector = PRE_AT_UPPER;
  } else {
    kind = PS_EMPTY_FREE_COLUMN;
    selector = PRE_AT_ZERO;
  }
  if (marked) {
    // A marked MIP column leaves only at a bound that is 0.
    if (selector == PRE_AT_ZERO) return 0;
    if ((selector == PRE_AT_LOWER ? lower : upper) != 0.0) return 0;
  }
  return presolve_fix_column(env, rec, j, kind, 0, cost, selector);
}

// An empty row holds 0 against its right-hand side; tol covers the
// tolerance (relative to the size of the terms folded into the right-hand
// side) and the right-hand side's error and slack.
bool empty_row_infeasible(char sense, double rhs, double tol) {
  if (sense == 'L') return rhs < -tol;
  if (sense == 'G') return rhs > tol;
  return std::fabs(rhs) > tol;
}

char relation_char(char sense) {
  if (sense == 'L') return '<';
  if (sense == 'G') return '>';
  if (sense == 'E') return ' ';
  return 'R';
}

}  // namespace

bool presolve_diagnostics_on(const Environment *env) {
  return run_general(env)->presolve_diagnostics != 0;
}

// The record first, then the removal.
int presolve_fix_column(Environment *env, PresolveRecord *rec, int j, int kind, int count,
                        double cost, int selector) {
  const double l = rec->lb[j];
  const double u = rec->ub[j];
  int st = 0;
  if (rec->is_mip) {
    const double v = selector == PRE_AT_LOWER ? l : selector == PRE_AT_UPPER ? u : 0.0;
    st = mark_column_fixed(rec, j, v);
  } else {
    st = postsolve_push_fix(rec, j, kind, count, rec->rowcnt, rec->colbeg, rec->colend,
                            rec->colind, rec->colval, cost, l, u, selector);
  }
  return st != 0 ? st : presolve_remove_column(env, rec, j, selector);
}

int presolve_fix_at_bound(Environment *env, PresolveRecord *rec, int j, bool upper) {
  if (pre_column_marked(rec, j) && (upper ? rec->ub[j] : rec->lb[j]) != 0.0) return 0;
  return presolve_fix_column(env, rec, j, upper ? PS_COLUMN_AT_UPPER : PS_COLUMN_AT_LOWER,
                             rec->colcnt[j], rec->obj[j], upper ? PRE_AT_UPPER : PRE_AT_LOWER);
}

int presolve_remove_row(Environment *env, PresolveRecord *rec, int i, int check) {
  if (rec->rowcnt[i] < 1) return 0;
  ++rec->rows_gone;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] <= 0) continue;
    if (--rec->colcnt[j] == 0 && check) {
      const int st = presolve_column_check(env, rec, rec->lb[j], rec->ub[j], rec->obj[j], 0, j);
      if (st != 0) return st;
    }
  }
  rec->rowcnt[i] = -1;
  return 0;
}

int presolve_remove_column(Environment *env, PresolveRecord *rec, int j, int selector) {
  const double v = selector == PRE_AT_LOWER ? rec->lb[j]
                   : selector == PRE_AT_UPPER ? rec->ub[j]
                                              : 0.0;
  if (std::fabs(v) >= kPreInf) {
    if (presolve_diagnostics_on(env)) {
      ZLVmsg(env->results_channel, "Column '%.255s' set to infinite %s bound.\n",
             pre_column_name(env, rec, j), selector == PRE_AT_UPPER ? "upper" : "lower");
    }
    return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  }
  const double v_err = pre_value_err(rec, j, selector);
  const double v_slack = pre_value_slack(rec, j, selector);
  const bool integer = pre_column_integer(rec, j);
  pre_count_scan(rec, rec->colend[j] - rec->colbeg[j]);
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    const double a = rec->colval[p];
    --rec->rowcnt[i];
    pre_sums_entry(rec, i, j, a, -1);
    pre_rhs_changed(rec, i, rec->rhs[i], a * v, std::fabs(a) * v_err, std::fabs(a) * v_slack);
    rec->rhs[i] -= a * v;
    pre_activity_term(a, rec->lb[j], rec->ub[j], -1, rec->maxact[i], rec->maxinf[i], rec->minact[i],
                      rec->mininf[i]);
    if (integer && rec->mip_row_int) --rec->mip_row_int[i];
  }
  // A marked column keeps its value as its bounds, for the reduced problem;
  // only now, after its rows' activity bounds lost the range it had.
  if (pre_column_marked(rec, j)) {
    const double kept = std::fabs(v) > rec->int_tol ? v : 0.0;
    rec->lb[j] = rec->ub[j] = kept;
  }
  ++rec->cols_gone;
  rec->colcnt[j] = -1;
  rec->objoffset += v * rec->obj[j];
  if (rec->qdiag) rec->objoffset += 0.5 * v * v * rec->qdiag[j];
  rec->obj[j] = 0.0;
  return 0;
}

int presolve_column_check(Environment *env, PresolveRecord *rec, double lower, double upper,
                          double cost, int live, int j) {
  const double lower_err = pre_lb_err(rec, j);
  const double upper_err = pre_ub_err(rec, j);
  const double doubt = lower_err + upper_err + pre_lb_slack(rec, j) + pre_ub_slack(rec, j);
  if (pre_primal_allowed(rec) && lower - upper > rec->feas_tol + doubt) {
    if (presolve_diagnostics_on(env)) {
      ZLVmsg(env->results_channel, "Bound infeasibility column '%.255s'.\n",
             pre_column_name(env, rec, j));
    }
    return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  }
  if (pre_primal_allowed(rec) && pre_bounds_meet(rec, j, lower, upper)) {
    if (live < 0) return 0;
    // Of two bounds that meet or cross within their errors the one known
    // better is the value; it becomes the lower bound the record keeps.
    if (upper_err < lower_err) {
      const Doubt d = pre_ub_doubt(rec, j);
      presolve_apply_bound_change(rec, j, upper, upper, d, d);
    }
    return presolve_fix_column(env, rec, j, PS_FIXED_COLUMN, live, cost, PRE_AT_LOWER);
  }
  if (pre_dual_allowed(rec) && live == 0 && !(rec->qdiag && rec->qdiag[j] != 0.0)) {
    return check_empty_column(env, rec, lower, upper, cost, j);
  }
  return 0;
}

int presolve_column_bounds(Environment *env, PresolveRecord *rec) {
  const int n = rec->ncols - rec->naux;
  for (int j = 0; j < n; ++j) {
    const int st = presolve_column_check(env, rec, rec->lb[j], rec->ub[j], rec->obj[j],
                                         rec->colcnt[j], j);
    if (st != 0) return st;
  }
  return 0;
}

int presolve_empty_rows(Environment *env, PresolveRecord *rec) {
  const int m = rec->nrows - rec->naux;
  for (int i = 0; i < m; ++i) {
    if (rec->rowcnt[i] != 0) continue;
    rec->rowcnt[i] = -1;
    ++rec->rows_gone;
    const double tol = pre_row_tol(rec, i, 0.0) + pre_rhs_err(rec, i) + pre_rhs_slack(rec, i);
    if (!empty_row_infeasible(rec->sense[i], rec->rhs[i], tol)) continue;
    if (presolve_diagnostics_on(env)) {
      ZLVmsg(env->results_channel, "Infeasibility row '%.255s':  0 %c= %g.\n",
             pre_row_name(env, rec, i), relation_char(rec->sense[i]), rec->rhs[i]);
    }
    return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  }
  return 0;
}

int presolve_dependent_rows(Environment *env, Problem *lp) {
  PresolveRecord *rec = lp->presolve;
  const int m = rec->nrows;
  int32_t *marks = mem_alloc_n<int32_t>(m);
  double *residual = mem_alloc_n<double>(m);
  int st = marks && residual ? 0 : ZLV_ERR_NO_MEMORY;
  int count = 0;
  if (st == 0) st = lu_find_dependent_rows(env, lp, &count, marks, residual, kDependencyPivotTol);
  for (int i = 0; st == 0 && count > 0 && i < m; ++i) {
    if (!marks[i]) continue;
    if (std::fabs(residual[i]) > rec->feas_tol) {
      if (presolve_diagnostics_on(env)) {
        ZLVmsg(env->results_channel, "Row '%.255s' is dependent and infeasible.\n",
               pre_row_name(env, rec, i));
      }
      st = ZLV_ERR_PRESOLVE_INF_OR_UNBD;
      break;
    }
    st = presolve_remove_row(env, rec, i, 1);
  }
  mem_free(marks);
  mem_free(residual);
  return st;
}
