// Changing column bounds in place.
//
// A bound change keeps the factorization, the solution's basis, the start
// and the simplex state's bound classification: instead of discarding them
// it brings the classification counts up to date and moves nonbasic columns
// whose bound became infinite (or whose fixing was lifted) to a bound they
// can sit at.  Bounds of pending columns are changed in the cache.
#include <cmath>

#include "env/channel.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/presolved.h"
#include "problem/scaled_values.h"
#include "problem/simplex_hooks.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

bool is_fixed(const ProblemData *d, int j) { return lp_bound_gap(d, j) < kFixedBoundGap; }


double scale_of(const Problem *lp, int j) {
  return lp_is_scaled(lp) ? lp->data->colscale[j] : 1.0;
}

// ---- Setting one bound -------------------------------------------------------------------

// An infinite lower bound of +infinity, or upper bound of -infinity, is
// ignored with a warning (for pending columns too).
bool lower_ignored(Environment *env, double v) {
  if (v < kBoundThreshold) return false;
  ZLVmsg(env->warning_channel, "Warning:  Infinity lower bound ignored.\n");
  return true;
}

bool upper_ignored(Environment *env, double v) {
  if (v > -kBoundThreshold) return false;
  ZLVmsg(env->warning_channel, "Warning:  -Infinity upper bound ignored.\n");
  return true;
}

// Returns true when the new lower bound is not the simple form's 0.0.
bool set_lower(Environment *env, Problem *lp, int j, double v) {
  ProblemData *d = lp->data;
  if (lower_ignored(env, v)) return false;
  if (v <= -kBoundThreshold) {
    d->lb[j] = -kInfBound;
    d->lbkind[j] = kBoundInfinite;
    return true;
  }
  if (std::fabs(v) < kFixedBoundGap) {
    d->lb[j] = 0.0;
    d->lbkind[j] = kBoundZero;
    return false;
  }
  if (!lp_takes_bound(lp, v, j)) lp_unscale_for_values(env, lp);
  d->lb[j] = v * scale_of(lp, j);
  d->lbkind[j] = kBoundFinite;
  return true;
}

// Returns true when the new upper bound is finite.
bool set_upper(Environment *env, Problem *lp, int j, double v) {
  ProblemData *d = lp->data;
  if (upper_ignored(env, v)) return false;
  if (v >= kBoundThreshold) {
    d->ub[j] = kInfBound;
    d->ubkind[j] = kBoundInfinite;
    return false;
  }
  if (std::fabs(v) < kFixedBoundGap) {
    d->ub[j] = 0.0;
    d->ubkind[j] = kBoundZero;
  } else {
    if (!lp_takes_bound(lp, v, j)) lp_unscale_for_values(env, lp);
    d->ub[j] = v * scale_of(lp, j);
    d->ubkind[j] = kBoundFinite;
  }
  return true;
}

// ---- Status repair ------------------------------------------------------------------------

// A nonbasic status after the bounds of column j changed: a column whose
// fixing was lifted with a reduced cost near zero goes to the bound that
// stayed, then the status leaves any infinite bound.
int repaired_status(const ProblemData *d, int j, int status, char letter, bool unfixed) {
  if (unfixed) status = letter == 'L' ? COL_AT_UPPER : COL_AT_LOWER;
  return lp_status_after_bounds(status, d->lbkind[j], d->ubkind[j], true);
}

void repair_statuses(Environment *env, Problem *lp, int j, char letter, bool was_fixed) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const double tol = run_general(env)->optimality_tol;
  const bool unfixed = was_fixed && !is_fixed(d, j);
  const double dj = sol && sol->dj ? std::fabs(sol->dj[j]) : HUGE_VAL;
  if (lp_has_factor(lp) && sol && sol->cstat && sol->cstat[j] != COL_BASIC) {
    const bool settle = unfixed && soln_is_simplex(lp) && dj <= tol;
    sol->cstat[j] = repaired_status(d, j, sol->cstat[j], letter, settle);
    // A column that left the superbasics leaves their list too: the value
    // kept there belongs to its old bounds.
    if (sol->cstat[j] != COL_FREE && sol->psb.map) sbuf_delete_index(&sol->psb, j);
  }
  if (start_has_basis(lp) && lp->start->colstat[j] != COL_BASIC) {
    int &st = lp->start->colstat[j];
    st = repaired_status(d, j, st, letter, unfixed && dj < tol);
  }
}

// ---- The change -----------------------------------------------------------------------------

int check_bounds_args(Environment *env, Problem *lp, int cnt, const int *indices, const char *lu,
                      const double *bd) {
  if (lp_data_check_on(env)) {
    int st = lp_check_bound_types(env, cnt, lu);
    if (st == 0) st = lp_check_numbers(env, cnt, bd);
    if (st != 0) return st;
  }
  // Always: an index outside the columns would write outside the arrays.
  const int n = lp_total_cols(lp->data);
  for (int k = 0; k < cnt; ++k) {
    if (indices[k] < 0 || indices[k] >= n) {
      return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, indices[k]);
    }
  }
  return 0;
}

void change_bounds(Environment *env, Problem *lp, int cnt, const int *indices, const char *lu,
                   const double *bd) {
  ProblemData *d = lp->data;
  bool general = false;
  const bool raised = lp_apply_listed(
      env, lp, cnt, indices, d->ncols, CHG_BOUNDS,
      [&](int j, int k) {
        const char c = lu[k];
        if ((c == 'L' || c == 'B') && !lower_ignored(env, bd[k])) lp_cache_set_bound(d->cache, j, 'L', bd[k]);
        if ((c == 'U' || c == 'B') && !upper_ignored(env, bd[k])) lp_cache_set_bound(d->cache, j, 'U', bd[k]);
      },
      [&](int j, int k) {
        const char c = lu[k];
        lp_simplex_hooks().bounds_leave(lp, j);
        const bool was_fixed = is_fixed(d, j);
        if (c == 'L' || c == 'B') general = set_lower(env, lp, j, bd[k]) || general;
        if (c == 'U' || c == 'B') general = set_upper(env, lp, j, bd[k]) || general;
        lp_simplex_hooks().bounds_enter(lp, j);
        repair_statuses(env, lp, j, c, was_fixed);
      });
  if (!raised) return;
  if (general) {
    d->general = 1;
  } else {
    lp_update_simple_flag(lp);
  }
}

// True when every listed column is a stored basic column whose bounds are
// apart: changing such bounds leaves the row-wise copy of the nonbasic
// columns as it is.
bool only_basic_unfixed(const Problem *lp, int cnt, const int *indices) {
  const ProblemData *d = lp->data;
  for (int k = 0; k < cnt; ++k) {
    const int j = indices[k];
    if (j < 0 || j >= d->ncols) return false;
    if (lp->solution->cstat[j] != COL_BASIC || is_fixed(d, j)) return false;
  }
  return true;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVchgbds(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const char *lu,
                         const double *bd) {
  int st = lp_change_enter(env, lp);
  if (st == 0 && cnt < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && cnt == 0) return 0;
  if (st == 0 && (!indices || !lu || !bd)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = check_bounds_args(env, lp, cnt, indices, lu, bd);
  if (st == 0) {
    st = lp_presolved_chgbds(env, lp, cnt, indices, lu, bd);
    if (st == 0) change_bounds(env, lp, cnt, indices, lu, bd);
    st = lp_presolved_close(env, lp, st);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVtightenbds(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const char *lu,
                             const double *bd) {
  int st = lp_change_enter(env, lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0 && cnt < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && cnt == 0) return 0;
  if (st == 0 && (!indices || !lu || !bd)) st = ZLV_ERR_NULL_POINTER;
  if (st != 0) return error_return(env, st);
  int *valid = nullptr;
  int noted = 0;
  if (lp->solution && lp->solution->has_basis && lp->solution->cstat) {
    valid = lp_simplex_hooks().rowwise_valid_word(lp);
    if (valid) noted = only_basic_unfixed(lp, cnt, indices) ? *valid : 0;
  }
  st = -ZLVchgbds(env, lp, cnt, indices, lu, bd);
  if (st == 0 && valid) *valid = noted;
  return error_return(env, st);
}

}  // extern "C"
