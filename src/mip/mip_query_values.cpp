// The MIP result queries that hand out values: the incumbent's column values,
// row slacks and objective, the best bound, the cutoff and the column types.
// Objective values leave the search's minimization form on the way out.
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_query.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// One objective value of the last search, in the caller's sense.
using ObjectiveRead = double (*)(const SearchResultView &view);

// Shared path of the three objective queries. The out pointer is tested after the problem and its
// search result, so a call wrong in both ways reports the problem's status. On failure *out keeps
// its old value.
int get_objective(Environment *env, Problem *lp, double *out, MipQueryNeed need,
                  ObjectiveRead read) {
  int st = mip_query_enter(env, lp, false);
  SearchResultView view{};
  if (!st) st = mip_query_view(lp, need, &view);
  if (!st && !out) st = ZLV_ERR_NULL_POINTER;
  // Multiplying by objsen undoes the minimization form: with objsen -1 a stored -42 comes out as
  // 42. The 1e75 that stands for no value changes sign in the same way.
  if (!st) *out = read(view) * lp->data->objsen;
  return error_return(env, st);
}

}  // namespace

// Both ends of the range are included: begin 2 and end 4 write x[0] to x[2], so x needs room for
// end - begin + 1 values.
ZLV_EXPORT int ZLVgetmipx(ZLVenv env, ZLVlp lp, double *x, int begin, int end) {
  int st = mip_query_enter(env, lp, false);
  SearchResultView view{};
  if (!st) st = mip_query_view(lp, MipQueryNeed::kSolution, &view);
  if (!st && !x) st = ZLV_ERR_NULL_POINTER;
  // The range test has to precede the copy, which does no bounds checks of its own, and it reads
  // lp->data, so it has to follow the entry test.
  if (!st) st = mip_query_range(env, "ZLVgetmipx", begin, end, lp->data->ncols);
  if (!st)
    for (int j = begin; j <= end; ++j) x[j - begin] = view.incumbent_x[j];
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetmipslack(ZLVenv env, ZLVlp lp, double *slack, int begin, int end) {
  int st = mip_query_enter(env, lp, false);
  SearchResultView view{};
  if (!st) st = mip_query_view(lp, MipQueryNeed::kSolution, &view);
  if (!st && !slack) st = ZLV_ERR_NULL_POINTER;
  if (!st) st = mip_query_range(env, "ZLVgetmipslack", begin, end, lp->data->nrows);
  // Starts as null because the mem_free below is reached on every path, also when the slacks were
  // never computed.
  double *all = nullptr;
  // The view holds no slacks, so each call computes them from the incumbent into a temporary array
  // indexed by row number. This work waits until the arguments have passed.
  if (!st) st = mip_row_slacks(lp, view.incumbent_x, &all);
  if (!st)
    for (int i = begin; i <= end; ++i) slack[i - begin] = all[i];
  mem_free(all);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetmipobjval(ZLVenv env, ZLVlp lp, double *objval) {
  return get_objective(env, lp, objval, MipQueryNeed::kSolution,
                       [](const SearchResultView &v) { return v.incumbent_objective; });
}

// A bound exists before any incumbent does, so a plain search result is enough here, unlike for
// ZLVgetmipobjval.
ZLV_EXPORT int ZLVgetbestobjval(ZLVenv env, ZLVlp lp, double *objval) {
  return get_objective(env, lp, objval, MipQueryNeed::kResult,
                       [](const SearchResultView &v) { return v.best_bound; });
}

ZLV_EXPORT int ZLVgetcutoff(ZLVenv env, ZLVlp lp, double *cutoff) {
  return get_objective(env, lp, cutoff, MipQueryNeed::kResult,
                       [](const SearchResultView &v) { return v.cutoff; });
}

// Types come from the problem data, not from a search view, so this works before any search has
// run.
ZLV_EXPORT int ZLVgetctype(ZLVenv env, ZLVlp lp, char *ctype, int begin, int end) {
  int st = mip_query_enter(env, lp, false);
  if (!st && !ctype) st = ZLV_ERR_NULL_POINTER;
  if (!st) st = mip_query_range(env, "ZLVgetctype", begin, end, lp->data->ncols);
  if (!st)
    for (int j = begin; j <= end; ++j) ctype[j - begin] = lp->data->ctype[j];
  return error_return(env, st);
}
