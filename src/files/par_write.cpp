// SAV files of a perturbed problem: ZLVpperwrite moves the right-hand sides
// and upper bounds, ZLVdperwrite the objective, by random multiples of a
// perturbation size e.  The problem is changed only for the time of the
// write: the values it had (and the kinds of its upper bounds) are copied
// first and put back afterwards.  The random generator is seeded with 1
// before the draws and again before the write, so equal calls write equal
// files.
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "files/sav.h"
#include "files/write_check.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "zolva.h"

namespace {

constexpr uint32_t kSeed = 1;          // the draws of every call start here
constexpr double kFixedWidth = 1e-10;  // a column whose bounds are closer is left alone

bool lower_finite(const ProblemData *d, int j) { return d->lbkind[j] != kBoundInfinite; }
bool upper_finite(const ProblemData *d, int j) { return d->ubkind[j] != kBoundInfinite; }

// The checks the two writers share: the problem (a derived one's parent)
// with its additions merged, the caller's arrays of a loaded problem, which
// the perturbation reads before the SAV writer's own check, and its scaling
// as the parameter asks.
int prepare(Environment *env, Problem **lp_p, const char *filename) {
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  int st = lp_flush_cache(env, *lp_p);
  if (!st) st = write_check_caller_arrays(env, *lp_p, filename);
  if (!st) scale_set_mode(env, *lp_p, run_general(env)->scaling);
  return st;
}

template <typename T>
T *copy_of(const T *a, int n) {
  T *c = mem_alloc_n<T>(static_cast<size_t>(n));
  if (c) std::memcpy(c, a, sizeof(T) * static_cast<size_t>(n));
  return c;
}

// p - h for one column: a draw times e for each finite bound.
double bound_push(Environment *env, const ProblemData *d, int j, double e) {
  const double p = lower_finite(d, j) ? random_uniform(env) * e : 0.0;
  const double h = upper_finite(d, j) ? random_uniform(env) * e : 0.0;
  return p - h;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVpperwrite(ZLVenv env, ZLVlp lp, const char *filename, double e) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = prepare(env, &lp, filename);
  if (st) return error_return(env, st);
  ProblemData *d = lp->data;
  const int n = d->ncols;
  double *rhs = copy_of(d->rhs, d->nrows);
  double *ub = copy_of(d->ub, n);
  int *ubkind = copy_of(d->ubkind, n);
  if (!rhs || !ub || !ubkind) st = ZLV_ERR_NO_MEMORY;
  if (!st) {
    env_set_random_seed(env, kSeed);
    for (int j = 0; j < n; ++j) {
      if (d->ub[j] - d->lb[j] < kFixedWidth) continue;
      double shift = 0.0;
      if (lower_finite(d, j)) {
        shift = random_uniform(env) * e;
        for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p)
          d->rhs[d->matind[p]] += shift * d->matval[p];
      }
      if (upper_finite(d, j)) {
        d->ub[j] += shift + random_uniform(env) * e;
        d->ubkind[j] = kBoundFinite;
      }
    }
    env_set_random_seed(env, kSeed);
    lp_update_simple_flag(lp);
    st = sav_write_file(env, lp, filename);
    std::memcpy(d->rhs, rhs, sizeof(double) * static_cast<size_t>(d->nrows));
    std::memcpy(d->ub, ub, sizeof(double) * static_cast<size_t>(n));
    std::memcpy(d->ubkind, ubkind, sizeof(int) * static_cast<size_t>(n));
    lp_update_simple_flag(lp);
  }
  mem_free(rhs);
  mem_free(ub);
  mem_free(ubkind);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVdperwrite(ZLVenv env, ZLVlp lp, const char *filename, double e) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = prepare(env, &lp, filename);
  if (st) return error_return(env, st);
  ProblemData *d = lp->data;
  const int n = d->ncols;
  const double sense = d->objsen;
  double *obj = copy_of(d->obj, n);
  double *y = mem_calloc_n<double>(static_cast<size_t>(d->nrows));
  if (!obj || !y) st = ZLV_ERR_NO_MEMORY;
  if (!st) {
    env_set_random_seed(env, kSeed);
    for (int j = 0; j < n; ++j) d->obj[j] += sense * bound_push(env, d, j, e);
    // Row prices from the logicals: a range column by its bounds, a slack
    // by one draw.
    for (int k = n; k < d->ncols_rng; ++k) {
      const int p = d->matbeg[k];
      y[d->matind[p]] = d->matval[p] * sense * bound_push(env, d, k, e);
    }
    for (int k = d->ncols_rng; k < d->ncols_slk; ++k) {
      const int s = k - d->ncols_rng;
      y[d->slackrow[s]] = random_uniform(env) * d->slackcoef[s] * sense * e;
    }
    env_set_random_seed(env, kSeed);
    for (int j = 0; j < n; ++j)
      for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p)
        d->obj[j] -= y[d->matind[p]] * d->matval[p];
    st = sav_write_file(env, lp, filename);
    std::memcpy(d->obj, obj, sizeof(double) * static_cast<size_t>(n));
  }
  mem_free(obj);
  mem_free(y);
  return error_return(env, st);
}

}  // extern "C"
