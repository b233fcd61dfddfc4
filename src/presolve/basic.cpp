// Implied bounds without presolving (ZLVbasicpresolve).
//
// ZLVbasicpresolve reads every row once through its activity bounds: with
// the minimum activity m_r of an 'L' or 'E' row, a column with coefficient
// a > 0 cannot exceed l + (b - m_r) / a, and so on for the other signs and
// for the maximum activity of 'G' and 'E' rows.  A row whose activity bounds
// lie inside its right-hand side is redundant (status -1); one whose bounds
// exclude it proves the problem infeasible (ZLV_ERR_PRESOLVE_INF_OR_UNBD, after all rows are
// classified).  The problem itself is not changed.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/model_hooks.h"
#include "presolve/presolve.h"
#include "presolve/record.h"
#include "problem/caller_rows.h"
#include "problem/cutset.h"
#include "problem/problem.h"
#include "problem/services.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "zolva.h"

namespace {

// Coefficients of at most this magnitude imply no bound.
constexpr double kImplyCoef = 1e-10;
// A bound implied by a row replaces the column's own only when it is tighter
// by more than this.
constexpr double kImplyMargin = 1e-10;

bool diagnostics(const Environment *env) { return run_general(env)->presolve_diagnostics != 0; }

// Activity bounds of every row.
struct Activity {
  double *maxact = nullptr;
  double *minact = nullptr;
  int *maxinf = nullptr;
  int *mininf = nullptr;
  bool alloc(int m) {
    maxact = mem_alloc_n<double>(m);
    minact = mem_alloc_n<double>(m);
    maxinf = mem_alloc_n<int>(m);
    mininf = mem_alloc_n<int>(m);
    return maxact && minact && maxinf && mininf;
  }
  void release() {
    mem_free(maxact);
    mem_free(minact);
    mem_free(maxinf);
    mem_free(mininf);
  }
};

// Tightens the reduced bounds of column j with coefficient a in row r.
// l and u are the column's own bounds.
void imply_from_row(const ProblemData *d, const Activity &act, int r, double a, double l,
                    double u, double *rlb, double *rub) {
  const char s = d->sense[r];
  const double b = d->rhs[r];
  if ((s == 'L' || s == 'E') && act.mininf[r] <= 1) {
    const double p = (b - act.minact[r]) / a;
    const int inf = act.mininf[r];
    if (a > kImplyCoef) {
      if (inf == 0 && u - kImplyMargin > l + p) *rub = l + p;
      if (inf == 1 && pre_inf_lower(l) && u - kImplyMargin > p) *rub = p;
    } else if (a < -kImplyCoef) {
      if (inf == 0 && l + kImplyMargin < u + p) *rlb = u + p;
      if (inf == 1 && pre_inf_upper(u) && l + kImplyMargin < p) *rlb = p;
    }
  }
  if ((s == 'G' || s == 'E') && act.maxinf[r] <= 1) {
    const double p = (b - act.maxact[r]) / a;
    const int inf = act.maxinf[r];
    if (a > kImplyCoef) {
      if (inf == 0 && l + kImplyMargin < u + p) *rlb = u + p;
      if (inf == 1 && pre_inf_upper(u) && l + kImplyMargin < p) *rlb = p;
    } else if (a < -kImplyCoef) {
      if (inf == 0 && u - kImplyMargin > l + p) *rub = l + p;
      if (inf == 1 && pre_inf_lower(l) && u - kImplyMargin > p) *rub = p;
    }
  }
}

// Statuses of the rows under the reduced bounds; ZLV_ERR_PRESOLVE_INF_OR_UNBD when a row cannot be
// met.
int classify_rows(Environment *env, const Problem *lp, const Activity &act, int *rstat) {
  const ProblemData *d = lp->data;
  const double tf = run_general(env)->feasibility_tol;
  int st = 0;
  for (int i = 0; i < d->nrows; ++i) {
    const char s = d->sense[i];
    const double b = d->rhs[i];
    const bool max_finite = act.maxinf[i] == 0;
    const bool min_finite = act.mininf[i] == 0;
    if ((s == 'L' && max_finite && act.maxact[i] < b - tf) ||
        (s == 'G' && min_finite && act.minact[i] > b + tf)) {
      rstat[i] = -1;
    }
    if (((s == 'L' || s == 'E') && min_finite && act.minact[i] > b + tf) ||
        ((s == 'G' || s == 'E') && max_finite && act.maxact[i] < b - tf)) {
      if (diagnostics(env)) {
        ZLVmsg(env->results_channel, "Implied bounds make row '%.255s' infeasible.\n",
               row_name(env, d->rowname, d->nrows, i));
      }
      st = ZLV_ERR_PRESOLVE_INF_OR_UNBD;
    }
  }
  return st;
}

bool is_integer_type(char t) { return t == 'B' || t == 'I' || t == 'N'; }

// The worker of ZLVbasicpresolve on unscaled data; rlb and rub have one
// entry per column, range columns included.
int basic_presolve(Environment *env, Problem *lp, double *rlb, double *rub, int *rstat) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int n = d->ncols_rng;
  const char *ctype = lp_is_mip(lp) ? d->ctype : nullptr;
  const double t = param_current_dbl(env, ZLV_PARAM_INTEGRALITY_TOL, 0.0);
  double *lb = mem_alloc_n<double>(n);
  Activity act;
  int st = lb && act.alloc(m) ? 0 : ZLV_ERR_NO_MEMORY;
  if (st != 0) {
    mem_free(lb);
    act.release();
    return st;
  }
  for (int j = 0; j < n; ++j) {
    const bool semi = ctype && j < d->ncols && (ctype[j] == 'S' || ctype[j] == 'N');
    lb[j] = semi ? 0.0 : d->lb[j];
    rlb[j] = lb[j];
    rub[j] = d->ub[j];
  }
  presolve_row_activity(lp, lb, d->ub, act.maxact, act.minact, act.maxinf, act.mininf);
  for (int j = 0; j < n; ++j) {
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      imply_from_row(d, act, d->matind[p], d->matval[p], lb[j], d->ub[j], &rlb[j], &rub[j]);
    }
  }
  for (int j = 0; ctype && j < d->ncols; ++j) {
    if (!is_integer_type(ctype[j])) continue;
    rlb[j] = std::ceil(rlb[j] - t);
    rub[j] = std::floor(rub[j] + t);
  }
  if (rstat) {
    for (int i = 0; i < m; ++i) rstat[i] = 0;
    if (run_general(env)->reduce & 1) {
      presolve_row_activity(lp, rlb, rub, act.maxact, act.minact, act.maxinf, act.mininf);
      st = classify_rows(env, lp, act, rstat);
    }
  }
  for (int j = 0; ctype && j < d->ncols; ++j) {
    if (ctype[j] == 'N') rlb[j] = std::ceil(d->lb[j] - t);
    if (ctype[j] == 'S' && d->lb[j] > rlb[j]) {
      if (d->lb[j] > rub[j]) rub[j] = d->ub[j];
      rlb[j] = d->lb[j];
    }
  }
  mem_free(lb);
  act.release();
  return st;
}

}  // namespace

// Lazy constraints and the rows of a cut callback are rows the problem
// lacks, so an argument from the objective and the rows alone may cut off
// their solutions.  A presolved problem has no lazy constraints of its own:
// those of its original (second self word) count.
int pre_dual_reductions_allowed(const Environment *env, const Problem *lp) {
  if (run_general(env)->reduce < 2) return 0;
  if (pre_rows_beyond_model(env)) return 0;
  for (const Problem *p : {lp, lp ? static_cast<const Problem *>(lp->self2) : nullptr}) {
    if (p && p->data && cutset_row_count(p->data->lazycons) > 0) return 0;
  }
  return 1;
}

// ---- Exported ------------------------------------------------------------------------

extern "C" {

ZLV_EXPORT int ZLVbasicpresolve(ZLVenv env, ZLVlp lp, double *redlb, double *redub,
                                int *rstat) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_resolve_parent_in(env, &lp) ? 0 : ZLV_ERR_NO_PROBLEM;
  if (st == 0 && lp_is_qp(lp)) st = ZLV_ERR_NOT_FOR_QP;
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0) st = lp_take_caller_arrays(env, lp);
  if (st != 0) return error_return(env, st);
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  if (scaled) scale_matrix_unapply(lp);
  // The caller's arrays hold the structural columns only.
  const bool direct = redlb && redub && d->ncols_rng == d->ncols;
  double *rlb = direct ? redlb : mem_alloc_n<double>(d->ncols_rng);
  double *rub = direct ? redub : mem_alloc_n<double>(d->ncols_rng);
  if (!rlb || !rub) {
    st = ZLV_ERR_NO_MEMORY;
  } else {
    st = basic_presolve(env, lp, rlb, rub, rstat);
    if (!direct) {
      if (redlb) std::memcpy(redlb, rlb, sizeof(double) * d->ncols);
      if (redub) std::memcpy(redub, rub, sizeof(double) * d->ncols);
    }
  }
  if (!direct) {
    mem_free(rlb);
    mem_free(rub);
  }
  if (scaled) scale_matrix_apply(lp);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVslackfromx(ZLVenv env, ZLVlp lp, const double *x, double *slack) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_type_is_modifiable(lp) && lp_made_in(env, lp) ? 0 : ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (st == 0 && (!x || !slack)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) slack_from_x(lp, x, slack, 0);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVdjfrompi(ZLVenv env, ZLVlp lp, const double *pi, double *dj) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_type_is_modifiable(lp) && lp_made_in(env, lp) ? 0 : ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (st == 0 && (!pi || !dj)) st = ZLV_ERR_NULL_POINTER;
  if (st != 0) return error_return(env, st);
  // dj_from_pi also writes the internal range columns, which the caller's
  // array (one entry per column) has no room for.
  const ProblemData *d = lp->data;
  if (d->ncols_rng == d->ncols) {
    dj_from_pi(lp, pi, dj);
    return 0;
  }
  double *all = mem_alloc_n<double>(d->ncols_rng);
  if (!all) return error_return(env, ZLV_ERR_NO_MEMORY);
  dj_from_pi(lp, pi, all);
  std::memcpy(dj, all, sizeof(double) * d->ncols);
  mem_free(all);
  return 0;
}

}  // extern "C"
