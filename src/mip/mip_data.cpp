// The MipData record's lifetime and the column-type bookkeeping shared by
// every routine that touches types: the count of non-continuous columns, the
// all-continuous type array, the copy of MIP data into a clone and the
// rounding of integer bounds in derived problems.
#include "mip/mip_data.h"

#include <cmath>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_param.h"
#include "mip/mip_services.h"
#include "problem/cutset.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

MipSearchRoutines g_search = {};

}  // namespace

void mip_search_routines_register(const MipSearchRoutines &routines) { g_search = routines; }

void mip_search_delete_entries(Problem *lp, int first_row, int last_row, int first_col,
                               int last_col) {
  if (mip_has_search_state(lp) && g_search.delete_entries)
    g_search.delete_entries(lp->mip->search, first_row, last_row, first_col, last_col);
}

int mip_create_data(Environment *env, Problem *lp) {
  if (!lp_is_valid(lp)) return ZLV_ERR_NULL_POINTER;
  mip_free_data(env, lp);
  lp->mip = mem_calloc_n<MipData>(1);
  return lp->mip ? 0 : ZLV_ERR_NO_MEMORY;
}

MipData *mip_need_data(Environment *env, Problem *lp, int *status) {
  if (!lp->mip) *status = mip_create_data(env, lp);
  return lp->mip;
}

// Every record of the MipData goes through its owner's free routine; this is
// the one place that knows them all.
void mip_free_data(Environment *env, Problem *lp) {
  if (!lp_is_valid(lp) || !lp->mip) return;
  MipData *m = lp->mip;
  if (g_search.free) g_search.free(env, lp);
  mip_free_sos(&m->sos);
  mip_free_order(&m->order);
  mipstart_free(&m->start);
  semicont_free(&m->semicont);
  mem_free(m);
  lp->mip = nullptr;
}

void mip_strip_to_lp(Environment *env, Problem *lp) {
  mip_free_data(env, lp);
  cutset_free(&lp->data->usercuts);
  cutset_free(&lp->data->lazycons);
  mem_free(lp->data->ctype);
  lp->data->ctype = nullptr;
  update_mip_column_count(lp);
}

int mip_has_search_state(const Problem *lp) { return lp->mip && lp->mip->search; }

int mip_has_search_result(const Problem *lp) {
  return lp_is_valid(lp) && mip_has_search_state(lp) && lp->solstat != 0;
}

int mip_has_solution(const Problem *lp) {
  return mip_has_search_result(lp) && g_search.has_solution &&
         g_search.has_solution(lp->mip->search);
}

void mip_search_result_view(const Problem *lp, SearchResultView *out) {
  *out = SearchResultView{};
  if (mip_has_search_state(lp) && g_search.result_view)
    g_search.result_view(lp->mip->search, out);
}

int mip_fixed_lp_possible(const Problem *lp) { return mip_has_solution(lp); }

void mipstart_free(MipStart **start_p) {
  MipStart *s = *start_p;
  if (!s) return;
  mem_free(s->index);
  mem_free(s->value);
  mem_free(*start_p);
}

// A clone is the same problem: its user cuts and lazy constraints (which an
// LP may hold too), and for the MIP family the column types and SOS sets
// (not the priority order nor the MIP start); a relaxed or fixed view keeps its type with
// a copy of the view's LP (the fixed view rests on an integer solution of a
// search that the clone does not hold, so it cannot be built again).
int mip_clone_data(Environment *env, Problem *clone, Problem *source) {
  int st = mip_clone_cutsets(env, clone, source);
  if (st || !lp_is_mip_family(source)) return st;
  st = -ZLVcopyctype(env, clone, source->data->ctype);
  SosView sos;
  mip_sos_view(source, &sos);
  if (!st && sos.count > 0)
    st = -ZLVcopysos(env, clone, sos.count, sos.members, sos.type, sos.priority, sos.begin,
                     sos.index, sos.weight);
  const bool view = source->probtype == ZLV_PROB_RELAXED_MIP || source->probtype == ZLV_PROB_FIXED_MIP;
  if (!st && view && source->derived) {
    clone->derived = lp_clone(env, source->derived, true, &st);
    if (!st) clone->probtype = source->probtype;
  }
  return st;
}

void mip_round_int_bounds(Environment *env, double *lb, double *ub, const int *lbkind,
                          const int *ubkind, const char *ctype, int n) {
  const double t = run_mip(env)->integrality_tol;
  bool moved = false;
  auto finite = [](const int *kind, int j, double v) {
    return kind ? kind[j] == kBoundFinite : std::fabs(v) < ZLV_INFBOUND;
  };
  for (int j = 0; j < n; ++j) {
    if (ctype[j] == 'C' || ctype[j] == 'S') continue;
    if (finite(lbkind, j, lb[j])) {
      const double v = std::ceil(lb[j] - t);
      moved = moved || std::fabs(v - lb[j]) > t;
      lb[j] = v;
    }
    if (finite(ubkind, j, ub[j])) {
      const double v = std::floor(ub[j] + t);
      moved = moved || std::fabs(v - ub[j]) > t;
      ub[j] = v;
    }
  }
  if (moved)
    ZLVmsg(env->warning_channel, "Warning:  Non-integral bounds for integer variables rounded.\n");
}

void semicont_relax_bounds(const Problem *source, Problem *target) {
  const char *ctype = source->data->ctype;
  ProblemData *d = target->data;
  for (int j = 0; ctype && j < d->ncols && j < source->data->ncols; ++j) {
    if (ctype[j] != 'S' && ctype[j] != 'N') continue;
    d->lb[j] = 0.0;
    if (d->lbkind) d->lbkind[j] = kBoundZero;
  }
}
