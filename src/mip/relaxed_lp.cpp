// The relaxed MIP's LP: a clone of the problem (names and start included)
// without its MIP data and cut sets, binaries bounded by 0 and 1 and integer bounds
// rounded inward.  The fixed MIP starts from it too.
#include <cmath>

#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/cutset.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr double kFixedGap = 1e-10;  // a binary with bounds this close stays fixed

// New bounds of the structural columns: binaries [0, 1], integers rounded.
void relaxed_bounds(Environment *env, const char *ctype, int n, double *lb, double *ub) {
  for (int j = 0; j < n; ++j) {
    const bool fixed = std::fabs(lb[j]) < ZLV_INFBOUND && std::fabs(ub[j]) < ZLV_INFBOUND &&
                       std::fabs(ub[j] - lb[j]) <= kFixedGap;
    if (ctype[j] == 'B' && !fixed) {
      lb[j] = 0.0;
      ub[j] = 1.0;
    }
  }
  mip_round_int_bounds(env, lb, ub, nullptr, nullptr, ctype, n);
}

int install_bounds(Environment *env, Problem *lp, const double *lb, const double *ub) {
  const int n = lp->data->ncols;
  int *index = mem_alloc_n<int>(2 * static_cast<size_t>(n) + 1);
  char *kind = mem_alloc_n<char>(2 * static_cast<size_t>(n) + 1);
  double *value = mem_alloc_n<double>(2 * static_cast<size_t>(n) + 1);
  int st = index && kind && value ? 0 : ZLV_ERR_NO_MEMORY;
  int cnt = 0;
  for (int j = 0; !st && j < n; ++j) {
    index[cnt] = j, kind[cnt] = 'L', value[cnt++] = lb[j];
    index[cnt] = j, kind[cnt] = 'U', value[cnt++] = ub[j];
  }
  if (!st && cnt > 0) st = -ZLVchgbds(env, lp, cnt, index, kind, value);
  mem_free(index);
  mem_free(kind);
  mem_free(value);
  return st;
}

}  // namespace

int mip_build_relaxed_lp(Environment *env, Problem *lp) {
  int st = 0;
  Problem *derived = ZLVcloneprob(env, lp, &st);
  if (!derived) return -st;
  mip_strip_to_lp(env, derived);
  const int n = lp->data->ncols;
  double *lb = mem_alloc_n<double>(static_cast<size_t>(n) + 1);
  double *ub = mem_alloc_n<double>(static_cast<size_t>(n) + 1);
  if (!lb || !ub) st = ZLV_ERR_NO_MEMORY;
  if (!st && n > 0) st = -ZLVgetlb(env, lp, lb, 0, n - 1);
  if (!st && n > 0) st = -ZLVgetub(env, lp, ub, 0, n - 1);
  if (!st) {
    relaxed_bounds(env, lp->data->ctype, n, lb, ub);
    st = install_bounds(env, derived, lb, ub);
  }
  mem_free(lb);
  mem_free(ub);
  if (st)
    ZLVfreeprob(env, &derived);
  else
    lp->derived = derived;
  return st;
}
