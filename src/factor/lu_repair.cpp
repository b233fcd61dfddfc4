// Singularity repair of the basis (unpivoted columns leave, slacks of the
// unpivoted rows enter) and the search for dependent equality rows.
#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "factor/simplex_steps.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/services.h"
#include "problem/storage.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

constexpr int kChangeRepair = 55;
constexpr int kMarkDropped = 32;
constexpr double kSuperbasicLimit = 1e10;

const char *col_name(Environment *env, const ProblemData *d, int j) {
  return column_name(env, d->colnamespace ? d->colname : nullptr, d->ncols, j);
}

const char *rname(Environment *env, const ProblemData *d, int i) {
  return row_name(env, d->rownamespace ? d->rowname : nullptr, d->nrows, i);
}

// Nonbasic status of a column that leaves the basis.
int leaving_status(Environment *env, Problem *lp, int v, double x, int keep, const double *lb,
                   const double *ub, int *status) {
  ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  if (keep && lp->primal && lb && ub && x > lb[v] && x < ub[v] && std::fabs(x) < kSuperbasicLimit) {
    if (sbuf_set(&sol->psb, v, x)) return ZLV_ERR_NO_MEMORY;
    if (run_general(env)->lp_display) ZLVmsg(env->warning_channel, "Added to superbasic list.\n");
    *status = COL_FREE;
    return 0;
  }
  bool lo = d->lbkind[v] != kBoundInfinite, up = d->ubkind[v] != kBoundInfinite;
  if (!lo && !up)
    *status = COL_FREE;
  else if (lo && !up)
    *status = COL_AT_LOWER;
  else if (!lo && up)
    *status = COL_AT_UPPER;
  else if (keep)
    *status = d->ub[v] - x > x - d->lb[v] ? COL_AT_LOWER : COL_AT_UPPER;
  else
    *status = std::fabs(d->ub[v]) >= std::fabs(d->lb[v]) ? COL_AT_LOWER : COL_AT_UPPER;
  return 0;
}

}  // namespace

int repair_basis_singularity(Environment *env, Problem *lp, const int32_t *row_flags,
                             const int32_t *col_flags, int keep) {
  ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  SimplexState *splx = lp->splx;
  const LuSimplexSteps &steps = lu_simplex_steps();
  int m = d->nrows;
  int32_t *rec = mem_alloc_n<int32_t>(m);
  if (!rec) return ZLV_ERR_NO_MEMORY;
  lp_invalidate(env, lp, kChangeRepair);

  if (sol->dsb.length > 0) sol->dsb.length = 0;

  const double *lb = nullptr, *ub = nullptr;
  if (lp->primal) {
    steps.primal_state_bounds(lp, &lb, &ub);
  } else if (steps.dual_pricing_exists(lp)) {
    lb = d->lb;
    ub = d->ub;
  }
  bool announce = splx && splx->repair_cnt > splx->size_level;

  // Rows of the slack columns added during the run; then release them all.
  for (int k = 0; k < m; ++k) {
    int v = sol->head[k];
    rec[k] = v >= d->ncols_slk ? d->slackrow[v - d->ncols_rng] : -1;
  }
  slack_count_reset(lp);

  int rc = 0;
  int j = 0;
  for (int k = 0; k < m; ++k) {
    int v = sol->head[k];
    if (col_flags[k]) {
      if (v >= d->ncols_slk) {
        v = steps.slack_column_add(lp, rec[k]);
        if (sol->cstat) sol->cstat[v] = COL_BASIC;
      }
      sol->head[j] = v;
      steps.dual_pricing_move_position(lp, j, k);
      sol->x_b[j] = sol->x_b[k];
      ++j;
    } else if (v < d->ncols_rng) {
      if (lp->primal && announce) {
        if (v < d->ncols) {
          ZLVmsg(env->warning_channel, "Variable '%.255s' fixed because of singularity.\n",
                 col_name(env, d, v));
          splx->colmark[v] = kMarkDropped;
        } else {
          int row = d->matind[d->matbeg[v]];
          ZLVmsg(env->warning_channel, "Variable 'range %.255s' caused singularity.\n",
                 rname(env, d, row));
        }
      }
      int status;
      rc = leaving_status(env, lp, v, sol->x_b[k], keep, lb, ub, &status);
      if (rc) break;
      if (sol->cstat) sol->cstat[v] = status;
      steps.rowwise_copy_add_column(lp, v);
      steps.primal_pricing_column_removed(lp, v, status);
    } else if (v < d->ncols_slk) {
      ZLVmsg(env->warning_channel, "Slack removed by singularity.\n");
      if (sol->cstat) sol->cstat[v] = COL_AT_LOWER;
      steps.rowwise_copy_add_column(lp, v);
    }
    // An unpivoted slack column added during the run is simply dropped.
  }

  if (!rc) {
    // The own column of each unpivoted row: the slack of an 'L' or 'G' row,
    // the range column of an 'R' row (never basic here: a basic range column
    // pivots its row).  Only an 'E' row gets an added slack: one added to an
    // 'R' row would hold the row while its range column stays at a bound,
    // and the row's slack would then be read from the added column alone.
    for (int i = 0; i < m; ++i) rec[i] = -1;
    for (int s = d->ncols; s < d->ncols_slk; ++s) {
      int row = s < d->ncols_rng ? d->matind[d->matbeg[s]] : d->slackrow[s - d->ncols_rng];
      if (!row_flags[row]) rec[row] = s;
    }
    bool dual_announce = announce && steps.dual_pricing_exists(lp);
    for (int i = 0; i < m; ++i) {
      if (row_flags[i]) continue;
      if (dual_announce) {
        ZLVmsg(env->warning_channel, "Dual '%.255s' fixed because of singularity.\n",
               rname(env, d, i));
        steps.dual_pricing_mark_position(lp, j, kMarkDropped);
      }
      sol->x_b[j] = 0.0;
      int s = rec[i];
      if (s >= 0) {
        if (sol->cstat && sol->cstat[s] == COL_FREE) {
          int p = sbuf_find(&sol->psb, s);
          if (p >= 0) {
            sol->x_b[j] = sol->psb.values[p];
            sbuf_delete_at(&sol->psb, p);
          }
        }
        if (sol->cstat) sol->cstat[s] = COL_BASIC;
        steps.rowwise_copy_remove_column(lp, s);
      } else {
        s = steps.slack_column_add(lp, i);
        if (sol->cstat) sol->cstat[s] = COL_BASIC;
      }
      sol->head[j] = s;
      steps.dual_pricing_reset_norm(lp, j, i);
      ++j;
    }
    if (sol->psb.length > 0) lp_update_simple_flag(lp);
    steps.primal_reference_weights(lp);
  }
  mem_free(rec);
  return rc;
}

int lu_find_dependent_rows(Environment *env, Problem *lp, int *count, int32_t *marks,
                           double *values, double abs_tol) {
  if (!lp_is_valid(lp)) return ZLV_ERR_NO_PROBLEM;
  ProblemData *d = lp->data;
  int m = d->nrows, n = d->ncols;
  *count = 0;
  LuFactor *saved = lp->lu;
  lp->lu = nullptr;
  int32_t *cols = mem_alloc_n<int32_t>(static_cast<size_t>(n));
  int32_t *flags = mem_alloc_n<int32_t>(static_cast<size_t>(m));
  int rc = 0;
  if (!cols || !flags) {
    rc = ZLV_ERR_NO_MEMORY;
    goto done;
  }
  {
    int neq = 0;
    for (int i = 0; i < m; ++i) {
      marks[i] = d->sense[i] == 'E' ? 1 : 0;
      neq += marks[i];
    }
    if (neq == 0) goto done;
    for (int j = 0; j < n; ++j) cols[j] = j;
    rc = lu_init(env, lp);
    if (rc) goto done;
    rc = lu_factor(env, lp, n, cols, nullptr, flags, marks, 0.01, abs_tol);
    if (rc != 0 && rc != kStatusSingularRepaired) goto done;
    int dep = 0;
    for (int i = 0; i < m; ++i) {
      marks[i] = flags[i] ? 0 : 1;
      dep += marks[i];
    }
    *count = dep;
    rc = 0;
    if (dep > 0) {
      // Residuals: the right-hand side through the L etas of the steps taken.
      LuFactor *lu = lp->lu;
      std::memcpy(values, d->rhs, sizeof(double) * m);
      int steps = 0;
      for (int i = 0; i < m; ++i)
        if (d->sense[i] == 'E' && flags[i]) ++steps;
      for (int k = 0; k < steps; ++k) {
        double x = values[lu->step_row[k]];
        if (x == 0.0) continue;
        for (int s = lu->l_begin[k]; s < lu->l_end[k]; ++s) values[lu->l_index[s]] += x * lu->l_value[s];
      }
    }
  }
done:
  lu_free(lp);
  lp->lu = saved;
  mem_free(cols);
  mem_free(flags);
  return rc;
}
