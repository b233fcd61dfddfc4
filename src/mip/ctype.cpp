// Column types: loading the caller's type array, copying and changing
// types, and loading a problem together with its types.  Every routine that
// changes types ends with update_mip_column_count, which keeps the problem
// type (MIP exactly while a type array exists) and the non-continuous count.
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "mip/mip_data.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Entry checks shared by the two installers: a valid, modifiable problem
// whose pending additions are merged.  0 or a status.
int ctype_install_checks(Environment *env, Problem *lp) {
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if (!lp_type_is_modifiable(lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  return lp_flush_cache(env, lp);
}

// Every index names a column of the model or a pending one.  Indices outside
// are refused whatever the data-check parameter says: nothing could be
// written for them.
int check_type_indices(Environment *env, int limit, int cnt, const int *indices) {
  for (int k = 0; k < cnt; ++k)
    if (indices[k] < 0 || indices[k] >= limit)
      return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, k);
  return 0;
}

}  // namespace

ZLV_EXPORT int ZLVloadctype(ZLVenv env, ZLVlp lp, char *ctype) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = ctype_install_checks(env, lp);
  if (!st && lp_is_qp(lp)) st = ZLV_ERR_NOT_FOR_QP;
  if (!st && !lp_is_caller_memory(lp)) st = ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  if (!st && lp->data->ctype) st = ZLV_ERR_CTYPE_ARRAY_ALREADY_LOADED_LP;
  if (!st && !ctype) st = ZLV_ERR_NULL_POINTER;
  if (!st) {
    ProblemData *d = lp->data;
    d->ctype = ctype;
    for (int j = d->ncols; j < d->ncols_rng; ++j) d->ctype[j] = 'C';
    lp_invalidate(env, lp, CHG_CTYPE_LOAD);
    update_mip_column_count(lp);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVcopyctype(ZLVenv env, ZLVlp lp, const char *ctype) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = 0;
  if (!lp_is_valid_in(env, lp))
    st = ZLV_ERR_NO_PROBLEM;
  else if (!lp_type_is_modifiable(lp))
    st = ZLV_ERR_NOT_SINGLE_PROBLEM;
  else if (lp_is_caller_memory(lp))
    st = ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  else if (!ctype)
    st = ZLV_ERR_NULL_POINTER;
  if (!st) st = lp_flush_cache(env, lp);
  if (!st && lp_is_qp_family(lp)) st = ZLV_ERR_NOT_FOR_QP;
  // Letters are checked before the type array exists, so that a refused
  // call leaves an LP an LP.
  if (!st && lp_data_check_on(env)) st = lp_check_ctypes(env, lp->data->ncols, ctype);
  if (!st) st = mip_alloc_ctype(env, lp);
  if (!st) {
    ProblemData *d = lp->data;
    std::memcpy(d->ctype, ctype, static_cast<size_t>(d->ncols));
    lp_invalidate(env, lp, CHG_CTYPE);
    update_mip_column_count(lp);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgctype(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const char *ctype) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = 0;
  if (!lp_is_mip(lp) || !lp_made_in(env, lp))
    st = ZLV_ERR_NOT_MIP;
  else if (cnt < 0)
    st = ZLV_ERR_BAD_ARGUMENT;
  if (st || cnt == 0) return error_return(env, st);
  if (!indices || !ctype) return error_return(env, ZLV_ERR_NULL_POINTER);
  ProblemData *d = lp->data;
  st = check_type_indices(env, lp_total_cols(d), cnt, indices);
  if (!st && lp_data_check_on(env)) st = lp_check_ctypes(env, cnt, ctype);
  if (!st) {
    lp_invalidate(env, lp, CHG_CTYPE);
    for (int k = 0; k < cnt && !st; ++k) {
      const int j = indices[k];
      if (j < d->ncols)
        d->ctype[j] = ctype[k];
      else
        st = lp_cache_set_ctype(d->cache, j, ctype[k]);
    }
    if (!st) update_mip_column_count(lp);
  }
  return error_return(env, st);
}

ZLV_EXPORT ZLVlp ZLVloadmipprob(ZLVenv env, const char *probname, int numcols, int numrows,
                                int numrims, int objsen, double *obj, double *rhs, char *sense,
                                int *matbeg, int *matcnt, int *matind, double *matval, double *lb,
                                double *ub, double *rngval, int *rimind, int *rimtype, int *rimbeg,
                                int *rimcnt, int *rimmatind, double *rimmatval,
                                const char *dataname, const char *objname, const char *rhsname,
                                const char *rngname, const char *bndname, char **colname,
                                char *colnamestore, char **rowname, char *rownamestore,
                                char **rimname, char *rimnamestore, int colspace, int rowspace,
                                int nzspace, int rimspace, int rimnzspace, int colnamespace,
                                int rownamespace, int rimnamespace, char *ctype) {
  ZLVlp lp =
      ZLVloadprob(env, probname, numcols, numrows, numrims, objsen, obj, rhs, sense, matbeg, matcnt,
                  matind, matval, lb, ub, rngval, rimind, rimtype, rimbeg, rimcnt, rimmatind,
                  rimmatval, dataname, objname, rhsname, rngname, bndname, colname, colnamestore,
                  rowname, rownamestore, rimname, rimnamestore, colspace, rowspace, nzspace,
                  rimspace, rimnzspace, colnamespace, rownamespace, rimnamespace);
  // A failure to install the types has been reported; the problem stays.
  if (lp && ctype) ZLVloadctype(env, lp, ctype);
  return lp;
}
