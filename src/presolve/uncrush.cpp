// Recovery of a solution and a basis of the original problem from the
// reduced problem that presolve built and an optimizer solved.
//
// Three steps: map the reduced problem's statuses and values onto the
// original rows and columns through the maps of the PresolveRecord; undo the
// reductions newest first (pre_replay_basis); store the outcome on the
// original problem, as a new start (mode 0, with a basis: the simplex then
// finishes from it) or in its Solution (mode 1, without a basis).
//
// Values are in minimization form while they are recovered (duals and
// reduced costs times the objective sense).  The slack vector follows the
// recovery's convention, b - Ax over all columns including the range
// columns, until pre_fold_range_columns turns it into the stored form
// ('G' rows negated, ranged rows 0 with the range column holding the value).
#include <cmath>
#include <algorithm>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

constexpr int kUndecided = -1;
constexpr int kAtLower = 0;
constexpr int kBasic = 1;
constexpr int kAtUpper = 2;
constexpr int kFree = 3;

// Mode of a recovery with a basis (the simplex drivers').
constexpr int kModeBasis = 0;
constexpr int kModeMip = 2;

// Work vectors of one recovery; all freed at the end.
struct Vectors {
  double *x = nullptr;
  double *dj = nullptr;
  double *pi = nullptr;
  double *slack = nullptr;
  bool alloc(int n, int m) {
    x = mem_calloc_n<double>(n);
    dj = mem_calloc_n<double>(n);
    pi = mem_calloc_n<double>(m);
    slack = mem_calloc_n<double>(m);
    return x && dj && pi && slack;
  }
  void release() {
    mem_free(x);
    mem_free(dj);
    mem_free(pi);
    mem_free(slack);
  }
};

void print_code(Environment *env, int code) {
  ZLVmsgstr(env->error_channel, error_format(env, code));
}

// The row of range column j (its single matrix entry) and that entry.
inline int range_row(const ProblemData *d, int j) { return d->matind[d->matbeg[j]]; }
inline double range_coef(const ProblemData *d, int j) { return d->matval[d->matbeg[j]]; }

// Undecided statuses get one that the start installer accepts: a row's
// slack is basic, a column sits at a finite bound (the nearer one to its
// value), else it is free.
void settle_undecided(const ProblemData *d, int *cstat, int *rstat, const double *x, int m) {
  for (int i = 0; i < m; ++i) {
    if (rstat[i] < kAtLower || rstat[i] > kFree) rstat[i] = kBasic;
  }
  for (int j = 0; j < d->ncols; ++j) {
    if (cstat[j] >= kAtLower && cstat[j] <= kFree) continue;
    const bool has_l = !pre_inf_lower(d->lb[j]);
    const bool has_u = !pre_inf_upper(d->ub[j]);
    if (has_l && (!has_u || std::fabs(x[j] - d->lb[j]) <= std::fabs(x[j] - d->ub[j]))) {
      cstat[j] = kAtLower;
    } else {
      cstat[j] = has_u ? kAtUpper : kFree;
    }
  }
}

// The objective of the recovered x: sum of the unscaled costs times x over
// the structural columns, plus the problem's offset.
double objective_value(const Problem *lp, const double *x) {
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  double obj = d->objoffset;
  for (int j = 0; j < d->ncols; ++j) obj += (scaled ? d->obj[j] * d->colscale[j] : d->obj[j]) * x[j];
  return obj;
}

// Stores the recovered vectors in the problem's Solution, in its stored form
// (scaled like the problem).
void store_solution(Problem *lp, const Vectors &v, int n, int m) {
  Solution *s = lp->solution;
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  for (int j = 0; s->x && j < n; ++j) s->x[j] = scaled ? v.x[j] * d->colscale[j] : v.x[j];
  for (int j = 0; s->dj && j < n; ++j) s->dj[j] = scaled ? v.dj[j] / d->colscale[j] : v.dj[j];
  for (int i = 0; s->slack && i < m; ++i) {
    s->slack[i] = scaled ? v.slack[i] / d->rowscale[i] : v.slack[i];
  }
  for (int i = 0; s->pi && i < m; ++i) s->pi[i] = scaled ? v.pi[i] * d->rowscale[i] : v.pi[i];
}

// The slacks in the start installer's terms: b - Ax for ordinary rows (the
// stored form negates 'G' rows), the range column's value for ranged rows.
void caller_slacks(const ProblemData *d, const Vectors &v, double *out, int m, int n_all) {
  for (int i = 0; i < m; ++i) out[i] = d->sense[i] == 'G' ? -v.slack[i] : v.slack[i];
  for (int j = d->ncols; j < n_all; ++j) out[range_row(d, j)] = v.x[j];
}

}  // namespace

// ---- Mapping ---------------------------------------------------------------------------

void pre_map_reduced_values(const int *colmap, const int *rowmap, double sigma, int n, int m,
                            double *x, double *pi, double *slack, double *dj, const double *rx,
                            const double *rpi, const double *rslack, const double *rdj) {
  for (int i = 0; i < m; ++i) {
    const int r = rowmap[i];
    pi[i] = r >= 0 ? sigma * rpi[r] : 0.0;
    slack[i] = r >= 0 ? rslack[r] : 0.0;
  }
  for (int j = 0; j < n; ++j) {
    const int c = colmap[j];
    x[j] = c >= 0 ? rx[c] : 0.0;
    dj[j] = c >= 0 ? sigma * rdj[c] : 0.0;
  }
}

namespace {

// Whether dual column b exists and its first entry lies in dual row c; the
// entry's value through *v.
bool bound_column_of(const ProblemData *dd, int b, int c, double *v) {
  if (b >= dd->ncols || dd->matcnt[b] <= 0 || dd->matind[dd->matbeg[b]] != c) return false;
  *v = dd->matval[dd->matbeg[b]];
  return true;
}

int last_mapped_row(const int *rowmap, int m) {
  int last = -1;
  for (int i = 0; i < m; ++i) last = std::max(last, rowmap[i]);
  return last;
}

}  // namespace

void pre_map_dual_values(const Problem *dual, const int *colmap, const int *rowmap, double sigma,
                         int n, int m, double *x, double *pi, double *slack, double *dj,
                         const double *dx, const double *dpi, const double *dslack,
                         const double *ddj) {
  const ProblemData *dd = dual->data;
  for (int i = 0; i < m; ++i) {
    const int r = rowmap[i];
    pi[i] = r >= 0 ? sigma * dx[r] : 0.0;
    slack[i] = r >= 0 ? ddj[r] : 0.0;
  }
  int b = last_mapped_row(rowmap, m) + 1;
  for (int j = 0; j < n; ++j) {
    const int c = colmap[j];
    if (c < 0) {
      x[j] = dj[j] = 0.0;
      continue;
    }
    x[j] = dpi[c];
    double f = dslack[c];
    double v = 0.0;
    for (int t = 0; t < 2 && bound_column_of(dd, b, c, &v); ++t, ++b) f += v >= 0.0 ? dx[b] : -dx[b];
    dj[j] = sigma * f;
  }
}

void pre_map_dual_basis(const Problem *dual, int n, int m, int *cstat, int *rstat,
                        const int *dcstat, const int *drstat, const int *colmap,
                        const int *rowmap) {
  const ProblemData *dd = dual->data;
  const double dsense = dd->objsen == -1 ? -1.0 : 1.0;
  for (int i = 0; i < m; ++i) {
    const int r = rowmap[i];
    if (r < 0) {
      rstat[i] = kBasic;
    } else {
      const int s = dcstat[r];
      rstat[i] = s > kBasic ? kBasic : kBasic - s;
    }
  }
  int b = last_mapped_row(rowmap, m) + 1;
  for (int j = 0; j < n; ++j) {
    const int c = colmap[j];
    if (c < 0) {
      cstat[j] = c == PRE_COL_AT_LOWER ? kAtLower : c == PRE_COL_AT_UPPER ? kAtUpper : kUndecided;
      continue;
    }
    int lower_cand = 0;
    int upper_cand = 0;
    double v = 0.0;
    for (int t = 0; t < 2 && bound_column_of(dd, b, c, &v); ++t, ++b) {
      if (v * -dsense < 0.0) {
        upper_cand = dcstat[b];
      } else {
        lower_cand = dcstat[b];
      }
    }
    if (lower_cand > 0) {
      cstat[j] = kAtLower;
    } else if (upper_cand > 0) {
      cstat[j] = kAtUpper;
    } else {
      char s = dd->sense[c];
      if (dsense > 0.0 && (s == 'L' || s == 'G')) s = s == 'L' ? 'G' : 'L';
      cstat[j] = s == 'G' ? kBasic + drstat[c] : kBasic - drstat[c];
    }
  }
}

void pre_fold_range_columns(int without_basis, const ProblemData *d, int *rstat,
                            const int *cstat, double *x, double *slack, const int *colmap,
                            int m, int n_all) {
  if (!without_basis) {
    for (int j = d->ncols; j < n_all; ++j) {
      const int i = range_row(d, j);
      if (rstat[i] != kBasic) rstat[i] = cstat[j];
    }
  }
  for (int i = 0; i < m; ++i) {
    if (d->sense[i] == 'G') slack[i] = -slack[i];
  }
  for (int j = d->ncols; j < n_all; ++j) {
    if (colmap[j] >= 0) continue;
    const int i = range_row(d, j);
    x[j] += slack[i] / range_coef(d, j);
    slack[i] = 0.0;
  }
}

int pre_mark_superbasics(Environment *env, Problem *lp, int *cstat, int *rstat, const double *x,
                         const double *slack, int *count) {
  (void)env;
  const PresolveRecord *rec = lp->presolve;
  const ProblemData *d = lp->data;
  const char *flag = rec->bound_flags;
  const double tau = rec->feas_tol;
  const int n_all = std::min(rec->ncols, d->ncols_rng);
  auto status_of = [&](int j) { return j < d->ncols ? cstat[j] : rstat[range_row(d, j)]; };
  auto triggers = [&](int j) {
    const int f = flag[j];
    const int s = status_of(j);
    return ((f == 2 || f == 3) && s == kAtLower) || ((f == 1 || f == 3) && s == kAtUpper);
  };
  *count = 0;
  bool trigger = false;
  for (int j = 0; j < d->ncols && !trigger; ++j) trigger = triggers(j);
  for (int j = d->ncols; j < n_all && !trigger; ++j) trigger = triggers(j);
  if (!trigger) return 0;
  for (int j = 0; j < n_all; ++j) {
    int &s = j < d->ncols ? cstat[j] : rstat[range_row(d, j)];
    if (s == kAtLower && std::fabs(x[j] - d->lb[j]) > tau) {
      s = kFree;
      ++*count;
    }
    if (s == kAtUpper && std::fabs(x[j] - d->ub[j]) > tau) {
      s = kFree;
      ++*count;
    }
  }
  for (int i = 0; i < d->nrows; ++i) {
    if (rstat[i] == kAtLower && std::fabs(slack[i]) > tau) {
      rstat[i] = kFree;
      ++*count;
    }
  }
  return 0;
}

// ---- Recovery -------------------------------------------------------------------------

int undo_presolve_basis(Environment *env, Problem *lp, int mode, int *rstat, int *cstat, int m,
                        int n, const int *rowmap, const int *colmap) {
  PresolveRecord *rec = lp->presolve;
  Problem *red = rec->reduced;
  Vectors v;
  Vectors rv;
  const int rn = red ? red->data->ncols : 0;
  const int rm = red ? red->data->nrows : 0;
  double *start_slack = mem_alloc_n<double>(m);
  if (!v.alloc(n, m) || (red && !rv.alloc(rn, rm)) || !start_slack) {
    v.release();
    rv.release();
    mem_free(start_slack);
    print_code(env, ZLV_ERR_NO_MEMORY_START_ORIGINAL);
    return ZLV_ERR_NO_MEMORY;
  }
  // A reduced problem without a solution leaves every value at 0.
  if (red && (lp_has_simplex_solution_stat(red) || lp_has_barrier_solution_stat(red)) &&
      ZLVsolution(env, red, nullptr, nullptr, rv.x, rv.pi, rv.slack, rv.dj) == 0) {
    if (rec->dual_form == 1) {
      pre_map_dual_values(red, colmap, rowmap, rec->objsen, n, m, v.x, v.pi, v.slack, v.dj, rv.x,
                          rv.pi, rv.slack, rv.dj);
    } else {
      pre_map_reduced_values(colmap, rowmap, rec->objsen, n, m, v.x, v.pi, v.slack, v.dj, rv.x,
                             rv.pi, rv.slack, rv.dj);
    }
  }
  rv.release();
  const int without_basis = mode != kModeBasis;
  pre_replay_basis(env, lp, rstat, cstat, v.x, v.slack, v.pi, v.dj, without_basis);
  const ProblemData *d = lp->data;
  pre_fold_range_columns(without_basis, d, rstat, cstat, v.x, v.slack, colmap, m, n);
  if (lp->solution) lp->solution->objval = objective_value(lp, v.x);
  int st = 0;
  if (without_basis) {
    if (lp->solution) store_solution(lp, v, n, m);
  } else {
    int marked = 0;
    if (rec->bound_strengthen == 1 && rec->bound_flags) {
      pre_mark_superbasics(env, lp, cstat, rstat, v.x, v.slack, &marked);
    }
    settle_undecided(d, cstat, rstat, v.x, m);
    caller_slacks(d, v, start_slack, m, n);
    st = lp_install_start(env, lp, cstat, rstat, marked ? v.x : nullptr,
                          marked ? start_slack : nullptr, nullptr, nullptr, 1);
    if (st != 0) print_code(env, ZLV_ERR_COULD_NOT_LOAD_UNPRESOLVED_BASIS);
  }
  v.release();
  mem_free(start_slack);
  return st;
}

int pre_uncrush_solution(Environment *env, Problem *lp, int mode) {
  PresolveRecord *rec = lp->presolve;
  if (!rec) return ZLV_ERR_CANNOT_UNCRUSH_SOLUTION;
  const int m = rec->nrows;
  const int n = rec->ncols;
  Problem *red = rec->reduced;
  if (mode == kModeMip) return mip_postsolve(env, lp, n, rec->colmap);
  const int rn = red ? red->data->ncols : n;
  const int rm = red ? red->data->nrows : m;
  int *cstat = mem_alloc_n<int>(n);
  int *rstat = mem_alloc_n<int>(m);
  int *rcstat = mode == kModeBasis ? mem_alloc_n<int>(rn) : nullptr;
  int *rrstat = mode == kModeBasis ? mem_alloc_n<int>(rm) : nullptr;
  int st = 0;
  if (!cstat || !rstat || (mode == kModeBasis && (!rcstat || !rrstat))) {
    print_code(env, ZLV_ERR_NO_MEMORY_BASIS_ORIGINAL);
    st = ZLV_ERR_NO_MEMORY;
  } else if (mode != kModeBasis) {
    for (int j = 0; j < n; ++j) cstat[j] = kUndecided;
    for (int i = 0; i < m; ++i) rstat[i] = kUndecided;
  } else {
    if (red) {
      const int got = ZLVgetbase(env, red, rcstat, rrstat);
      if (got != 0) {
        print_code(env, ZLV_ERR_FAILED_FIND_BASIS_PRESOLVED_LP);
        st = -got;
      }
    } else {
      for (int j = 0; j < rn; ++j) rcstat[j] = kUndecided;
      for (int i = 0; i < rm; ++i) rrstat[i] = kUndecided;
    }
    // Only a formed dual (setting 1) has the dual layout; a setting left at 0
    // (no rows or no columns to decide on) means the primal was kept.
    if (st == 0 && rec->dual_form == 1 && red) {
      pre_map_dual_basis(red, n, m, cstat, rstat, rcstat, rrstat, rec->colmap, rec->rowmap);
    } else if (st == 0) {
      for (int j = 0; j < n; ++j) {
        const int c = rec->colmap[j];
        cstat[j] = c >= 0 ? rcstat[c]
                   : c == PRE_COL_AT_LOWER ? kAtLower
                   : c == PRE_COL_AT_UPPER ? kAtUpper
                                           : kUndecided;
      }
      for (int i = 0; i < m; ++i) {
        const int r = rec->rowmap[i];
        rstat[i] = red && r >= 0 ? rrstat[r] : kBasic;
      }
    }
  }
  if (st == 0) {
    st = lp_is_qp(lp) ? postsolve_solution(env, lp, m, n, rec->rowmap, rec->colmap)
                      : undo_presolve_basis(env, lp, mode, rstat, cstat, m, n, rec->rowmap,
                                            rec->colmap);
  }
  mem_free(cstat);
  mem_free(rstat);
  mem_free(rcstat);
  mem_free(rrstat);
  return st;
}
