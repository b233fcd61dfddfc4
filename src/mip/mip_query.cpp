// What the MIP result queries share: the entry checks in their order, the
// read of the search with the test of what a query may answer, and the row
// slacks of a column vector, which the fixed-MIP builder uses too.
#include "mip/mip_query.h"

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

int mip_row_slacks(const Problem *lp, const double *x, double **out) {
  const ProblemData *d = lp->data;
  *out = mem_calloc_n<double>(static_cast<size_t>(d->nrows));
  if (!*out) return ZLV_ERR_NO_MEMORY;
  double *s = *out;
  const bool scaled = lp_is_scaled(lp);
  // Activities in the stored (scaled) units: x_j scaled is x_j times its
  // column's factor, the stored coefficients already carry both factors.
  for (int j = 0; j < d->ncols; ++j) {
    const double xj = scaled ? x[j] * d->colscale[j] : x[j];
    if (xj == 0.0) continue;
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p)
      s[d->matind[p]] += d->matval[p] * xj;
  }
  for (int i = 0; i < d->nrows; ++i) {
    s[i] = d->sense[i] == 'R' ? s[i] - d->rhs[i] : d->rhs[i] - s[i];
    if (scaled) s[i] *= d->rowscale[i];
  }
  return 0;
}

namespace {

// Whether a row's slack s lies within tolerance f of its sense's side (r the
// range of a ranged row).
bool slack_within(char sense, double s, double r, double f) {
  switch (sense) {
    case 'L':
      return s >= -f;
    case 'G':
      return s <= f;
    case 'E':
      return s >= -f && s <= f;
    case 'R':
      return r > 0 ? s >= -f && s <= r + f : s >= r - f && s <= f;
    default:
      return true;
  }
}

}  // namespace

int mip_rows_met(Environment *env, Problem *lp, const double *x, bool *met) {
  const ProblemData *d = lp->data;
  double *slack = nullptr;
  if (mip_row_slacks(lp, x, &slack)) return ZLV_ERR_NO_MEMORY;
  double f = 0.0;
  ZLVgetdblparam(env, ZLV_PARAM_FEASIBILITY_TOL, &f);
  *met = true;
  for (int i = 0; i < d->nrows && *met; ++i) {
    double r = 0.0;
    if (d->sense[i] == 'R' && ZLVgetrngval(env, lp, &r, i, i)) r = 0.0;
    *met = slack_within(d->sense[i], slack[i], r, f);
  }
  mem_free(slack);
  return 0;
}

int mip_query_enter(Environment *env, Problem *lp, bool valid_first) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (valid_first && !lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if (!lp_is_mip(lp) || !lp_made_in(env, lp)) return ZLV_ERR_NOT_MIP;
  return lp_flush_cache(env, lp);
}

int mip_query_range(Environment *env, const char *name, int begin, int end, int count) {
  return check_begin_end(env, name, begin, end, 0, count) ? 0 : ZLV_ERR_INDEX_RANGE;
}

int mip_query_view(const Problem *lp, MipQueryNeed need, SearchResultView *view) {
  if (need == MipQueryNeed::kSolution && !mip_has_solution(lp))
    return ZLV_ERR_NO_INT_SOLUTION;
  if (!mip_has_search_result(lp)) return ZLV_ERR_NO_SOLUTION;
  mip_search_result_view(lp, view);
  // A finished search without stored values has no values to hand out.
  if (need == MipQueryNeed::kSolution && !view->incumbent_x) return ZLV_ERR_NO_INT_SOLUTION;
  return 0;
}
