// Starting basis from the caller's statuses.
//
// The StartRecord's column and row statuses are taken as far as the bounds
// allow, the basis is completed by a triangular pass over the remaining
// columns and by added slacks, and factored.  A column that the start had
// basic but the loaded basis has not keeps its start value as a primal
// superbasic, so that a primal run starts where the caller left off.
#include "simplex/common/crash.h"

#include <cmath>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// A value lies strictly inside its bounds when it is this far from both.
constexpr double kInsideTol = 1e-13;
// Factorization settings for a start that is not exactly a basis.
constexpr double kSafeMarkowitz = 0.1;
constexpr double kSafePivotTol = 1e-3;
// Limit rows whose basic column is structural; the rows of kept slacks get
// kCrashNoLimit.
constexpr double kStructuralRowLimit = 1.0;
// Superbasic values are kept within +-kValueCap.
constexpr double kValueCap = 1e17;

inline bool has_lower(const ProblemData *d, int j) { return d->lbkind[j] != kBoundInfinite; }
inline bool has_upper(const ProblemData *d, int j) { return d->ubkind[j] != kBoundInfinite; }
inline int range_row(const ProblemData *d, int j) { return d->matind[d->matbeg[j]]; }
inline int slack_row(const ProblemData *d, int j) { return d->slackrow[j - d->ncols_rng]; }
inline double clip(double v) { return std::fmax(-kValueCap, std::fmin(kValueCap, v)); }

void raise_settings(double *threshold, double *tol) {
  *threshold = std::fmax(*threshold, kSafeMarkowitz);
  *tol = std::fmax(*tol, kSafePivotTol);
}

// Start status of structural or range column j (a range column has its
// row's).
int start_status(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return j < d->ncols ? lp->start->colstat[j] : lp->start->rowstat[range_row(d, j)];
}

struct LoadWork {
  int *order = nullptr;
  int *candidates = nullptr;
  int *excluded = nullptr;
  int32_t *keep = nullptr;
  int32_t *row_flag = nullptr;
  CrashRow *rows = nullptr;

  ~LoadWork() {
    mem_free(order);
    mem_free(candidates);
    mem_free(excluded);
    mem_free(keep);
    mem_free(row_flag);
    mem_free(rows);
  }
  bool alloc(int m, int ncols) {
    order = mem_alloc_n<int>(ncols);
    candidates = mem_alloc_n<int>(ncols);
    excluded = mem_calloc_n<int>(ncols);
    keep = mem_alloc_n<int32_t>(m);
    row_flag = mem_alloc_n<int32_t>(m);
    rows = mem_alloc_n<CrashRow>(m);
    return order && candidates && excluded && keep && row_flag && rows;
  }
};

// Structural or range column j from its default status and start status s:
// basic while the basis has room (else *overflow), at a bound the start
// names when that bound is finite.  A start status 3 gives 3 only to a free
// column, which its default status already does.
void load_column(const ProblemData *d, int j, int s, int m, int *cstat, int *count,
                 bool *overflow) {
  crash_default_status(d, j, cstat);
  if (s == COL_BASIC) {
    if (*count < m) {
      cstat[j] = COL_BASIC;
      ++*count;
    } else {
      *overflow = true;
    }
  } else if (s == COL_AT_UPPER && has_upper(d, j)) {
    cstat[j] = COL_AT_UPPER;
  } else if (s == COL_AT_LOWER && has_lower(d, j)) {
    cstat[j] = COL_AT_LOWER;
  }
}

// Statuses of every internal column and the head of the basic ones, with
// slacks added for the equality rows whose start status is basic.  Returns
// the number of basic columns; *exact tells whether the start named exactly
// m basic columns.
int load_statuses(Problem *lp, int *cstat, int *head, bool *exact) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  const int m = d->nrows;
  int count = 0;
  bool overflow = false;
  for (int j = 0; j < d->ncols; ++j) load_column(d, j, s->colstat[j], m, cstat, &count, &overflow);
  int named = count;
  for (int i = 0; i < m; ++i) named += s->rowstat[i] == COL_BASIC;
  *exact = !overflow && named == m;

  for (int j = d->ncols; j < d->ncols_rng; ++j) {
    load_column(d, j, s->rowstat[range_row(d, j)], m, cstat, &count, &overflow);
  }
  for (int j = d->ncols_rng; j < d->ncols_next; ++j) cstat[j] = COL_AT_LOWER;
  for (int j = d->ncols_rng; j < d->ncols_slk && count < m; ++j) {
    if (s->rowstat[slack_row(d, j)] != COL_BASIC) continue;
    cstat[j] = COL_BASIC;
    ++count;
  }

  int k = 0;
  for (int j = 0; j < d->ncols_slk; ++j) {
    if (cstat[j] == COL_BASIC) head[k++] = j;
  }
  slack_count_reset(lp);
  for (int i = 0; i < m && k < m; ++i) {
    if (d->sense[i] != 'E' || s->rowstat[i] != COL_BASIC) continue;
    const int j = slack_column_add(lp, i);
    if (j < 0) break;
    cstat[j] = COL_BASIC;
    head[k++] = j;
  }
  return k;
}

// Completes a short basis: keeps the columns that factor, extends them by a
// triangular pass over the nonbasic columns in primal order and fills the
// remaining rows with added slacks.  0, ZLV_ERR_NO_MEMORY or kCrashNoBasis; *repaired is set when
// a loaded column had to leave.
int complete_basis(Environment *env, Problem *lp, int *cstat, int *head, int *count,
                   double threshold, double tol, bool *repaired) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  LoadWork w;
  if (!w.alloc(m, d->ncols_next > 0 ? d->ncols_next : 1)) return ZLV_ERR_NO_MEMORY;
  int ncand = 0;
  for (int j = 0; j < d->ncols_next; ++j) {
    if (cstat[j] != COL_BASIC) w.candidates[ncand++] = j;
  }
  const int rc = advanced_crash_order(env, d, w.order, w.candidates, ncand);
  if (rc != 0) return rc;

  if (*count > 0) {
    const CrashFactorWork fw{w.keep, w.row_flag, w.rows, w.excluded};
    int dropped = 0;
    const int frc = crash_keep_factored(env, lp, cstat, head, count, fw, threshold, tol,
                                        kStructuralRowLimit, kCrashNoLimit, &dropped);
    if (frc != 0 && frc != kStatusSingularRepaired) return kCrashNoBasis;
    if (dropped > 0) *repaired = true;
  } else {
    for (int i = 0; i < m; ++i) w.rows[i] = CrashRow{kStructuralRowLimit, 0, 0};
  }
  crash_triangular_pass(lp, cstat, head, count, w.order, ncand, w.rows, w.excluded);
  crash_fill_slacks(lp, cstat, head, count, w.rows);
  return 0;
}

// Factors the loaded basis; a singular basis, or a repaired one from an
// exact start, is factored once more with safer settings.  0 or ZLV_ERR_NO_MEMORY;
// *repaired is set when the factorization had to repair the basis.
int factor_basis(Environment *env, Problem *lp, bool exact, double *threshold, double *tol,
                 bool *repaired) {
  int rc = lu_refactor_repair(env, lp, threshold, *tol, 0, nullptr);
  if (rc != 0) *repaired = true;
  if (rc == ZLV_ERR_BASIS_SINGULAR || (rc == kStatusSingularRepaired && exact)) {
    raise_settings(threshold, tol);
    rc = lu_refactor_repair(env, lp, threshold, *tol, 0, nullptr);
  }
  return rc == ZLV_ERR_NO_MEMORY ? rc : 0;
}

// Nonbasic status of a structural or range column that the start gave
// status s, from its start value x.  Returns -1 to keep the current one.
int status_from_value(const ProblemData *d, int j, int s, double x) {
  const double l = d->lb[j];
  const double u = d->ub[j];
  switch (s) {
    case COL_BASIC:
      if (x - l > kInsideTol && u - x > kInsideTol) return COL_FREE;
      return x - l >= u - x ? COL_AT_UPPER : COL_AT_LOWER;
    case COL_AT_UPPER:
      if (has_upper(d, j)) return COL_AT_UPPER;
      return x - l > kInsideTol ? COL_FREE : -1;
    case COL_FREE:
      return COL_FREE;
    case COL_AT_LOWER:
      if (has_lower(d, j)) return COL_AT_LOWER;
      return u - x > kInsideTol ? COL_FREE : -1;
    default:
      return -1;
  }
}

// The nonbasic statuses follow the start's primal values where the loaded
// basis departs from the start's statuses; the columns that end up
// superbasic form the primal superbasic list.
void statuses_from_values(Environment *env, Problem *lp, int *cstat) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  const int *colmark = lp->splx ? lp->splx->colmark : nullptr;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (cstat[j] == COL_BASIC || (colmark && colmark[j] == kMarkFixed)) continue;
    const int st = start_status(lp, j);
    if (cstat[j] == st) continue;
    const double x = j < d->ncols ? s->x[j] : s->slack[range_row(d, j)];
    const int to = status_from_value(d, j, st, x);
    if (to >= 0) cstat[j] = to;
  }
  // The slacks of 'L'/'G' rows only: an added slack that the completion
  // dropped stays at 0 (its equality row has another slack by now).
  for (int j = d->ncols_rng; j < d->ncols_slk; ++j) {
    if (cstat[j] == COL_BASIC) continue;
    const int i = slack_row(d, j);
    if (cstat[j] == s->rowstat[i]) continue;
    if (s->rowstat[i] == COL_FREE || s->slack[i] > kInsideTol) cstat[j] = COL_FREE;
  }
  if (sb_list_from_status(env, lp) != 0) {
    for (int j = 0; j < d->ncols_next; ++j) {
      if (cstat[j] != COL_FREE) continue;
      if (j < d->ncols_rng)
        crash_default_status(d, j, cstat);
      else
        cstat[j] = COL_AT_LOWER;
    }
  }
  lp_update_simple_flag(lp);
}

// After a repair, the nonbasic columns go back to the bound the start named
// when that bound is finite.
void restore_start_bounds(const Problem *lp, int *cstat) {
  const ProblemData *d = lp->data;
  const int *colmark = lp->splx ? lp->splx->colmark : nullptr;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (cstat[j] == COL_BASIC || (colmark && colmark[j] == kMarkFixed)) continue;
    const int st = start_status(lp, j);
    if (cstat[j] == st) continue;
    if (st == COL_AT_LOWER && has_lower(d, j)) cstat[j] = COL_AT_LOWER;
    if (st == COL_AT_UPPER && has_upper(d, j)) cstat[j] = COL_AT_UPPER;
  }
}

int load(Environment *env, Problem *lp, int *cstat, int *head, double *threshold, double *tol) {
  const int m = lp->data->nrows;
  if (!lp->solution || !lp->start || !lp->start->colstat || !lp->start->rowstat)
    return kCrashNoBasis;
  bool exact = false;
  int count = load_statuses(lp, cstat, head, &exact);
  if (!exact) raise_settings(threshold, tol);

  bool repaired = false;
  if (count < m) {
    const int rc = complete_basis(env, lp, cstat, head, &count, *threshold, *tol, &repaired);
    if (rc != 0) return rc;
  }
  if (count < m) return kCrashNoBasis;
  const int rc = factor_basis(env, lp, exact, threshold, tol, &repaired);
  if (rc != 0) return rc;

  const Solution *sol = lp->solution;
  if (start_has_x(lp) && sol->method == kMethodPrimal) {
    statuses_from_values(env, lp, cstat);
  } else if (repaired) {
    restore_start_bounds(lp, cstat);
  }
  return 0;
}

}  // namespace

int advanced_crash_order(Environment *env, const ProblemData *d, int *order,
                         const int *candidates, int count) {
  const int nslk = d->ncols_slk;
  int *full = mem_alloc_n<int>(nslk > 0 ? nslk : 1);
  char *wanted = mem_calloc_n<char>(nslk > 0 ? nslk : 1);
  int status = full && wanted ? 0 : ZLV_ERR_NO_MEMORY;
  if (status == 0) status = primal_crash_order(env, d, full, nullptr);
  if (status == 0) {
    for (int k = 0; k < count; ++k) {
      if (candidates[k] < nslk) wanted[candidates[k]] = 1;
    }
    int at = 0;
    for (int k = 0; k < nslk; ++k) {
      if (wanted[full[k]]) order[at++] = full[k];
    }
    for (int k = 0; k < count; ++k) {
      if (candidates[k] >= nslk) order[at++] = candidates[k];
    }
  }
  mem_free(full);
  mem_free(wanted);
  return status;
}

int sb_list_from_status(Environment *env, Problem *lp) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  SparseBuffer *psb = &sol->psb;
  sbuf_clear(psb);
  const StartRecord *s = lp->start;
  if (!s || !s->x || !s->slack) return 0;
  const int *cstat = sol->cstat;
  const double feas = run_general(env)->feasibility_tol;
  for (int j = 0; j < d->ncols_next; ++j) {
    if (cstat[j] != COL_FREE) continue;
    double v = 0.0;
    if (j < d->ncols) {
      if (!has_lower(d, j) && !has_upper(d, j) && !(std::fabs(s->x[j]) > feas)) continue;
      v = s->x[j];
    } else {
      v = s->slack[j < d->ncols_rng ? range_row(d, j) : slack_row(d, j)];
    }
    const int status = sbuf_set(psb, j, clip(v));
    if (status != 0) {
      sbuf_clear(psb);
      return status;
    }
  }
  return 0;
}

int advanced_basis_load_tol(Environment *env, Problem *lp, int *cstat, int *head,
                            double *threshold, double *tol) {
  const int status = load(env, lp, cstat, head, threshold, tol);
  if (status != 0) crash_message(env, "Advanced basis not built.\n");
  return status;
}

int advanced_basis_load(Environment *env, Problem *lp, int *cstat, int *head) {
  double threshold = 0.0, tol = 0.0;
  crash_factor_settings(lp, &threshold, &tol);
  return advanced_basis_load_tol(env, lp, cstat, head, &threshold, &tol);
}
