// The MIP start of a problem: installing the caller's start
// (ZLVcopymipstart).  The search checks and uses it (search/mipstart.cpp).
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/cache.h"
#include "problem/checks.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Every index must name a column, whatever the data-check parameter says:
// the search reads its bounds and types through them.
int check_start(Environment *env, const Problem *lp, int cnt, const int *indices,
                const double *values) {
  if (!indices || !values) return ZLV_ERR_NULL_POINTER;
  if (cnt < 0) return ZLV_ERR_BAD_ARGUMENT;
  for (int k = 0; k < cnt; ++k)
    if (indices[k] < 0 || indices[k] >= lp->data->ncols)
      return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, k);
  return 0;
}

}  // namespace

int mipstart_make(MipStart **out, int cnt, const int *indices, const double *values) {
  const size_t n = static_cast<size_t>(cnt);
  MipStart *s = mem_calloc_n<MipStart>(1);
  *out = s;
  if (!s) return ZLV_ERR_NO_MEMORY;
  s->index = mem_alloc_n<int>(n);
  s->value = mem_alloc_n<double>(n);
  if (!s->index || !s->value) {
    mipstart_free(out);
    return ZLV_ERR_NO_MEMORY;
  }
  std::memcpy(s->index, indices, n * sizeof(int));
  std::memcpy(s->value, values, n * sizeof(double));
  s->count = cnt;
  return 0;
}

ZLV_EXPORT int ZLVcopymipstart(ZLVenv env, ZLVlp lp, int cnt, const int *indices,
                               const double *values) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_mip(lp) || !lp_made_in(env, lp)) return error_return(env, ZLV_ERR_NOT_MIP);
  int st = lp_flush_cache(env, lp);
  MipData *mip = st ? nullptr : mip_need_data(env, lp, &st);
  if (st) return error_return(env, st);
  if (cnt == 0) {
    mipstart_free(&mip->start);
    return 0;
  }
  // The new start is made whole before the old one goes: a refused call
  // leaves the start as it was.
  MipStart *fresh = nullptr;
  st = check_start(env, lp, cnt, indices, values);
  if (!st) st = mipstart_make(&fresh, cnt, indices, values);
  if (st) return error_return(env, st);
  mipstart_free(&mip->start);
  mip->start = fresh;
  return 0;
}
