// The heuristic callback: the caller sees the node LP's solution, may offer
// an integer solution, and may change and re-solve the node LP, which gets
// the node's own bounds back afterwards.  An offered solution that improves
// on the incumbent, passes the checks the caller asks for, meets the
// caller's problem and is accepted by the incumbent callback becomes the
// incumbent.
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_query.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/cb_work.h"
#include "search/core/incumbent.h"
#include "search/core/incumbent_finish.h"
#include "search/core/search.h"
#include "search/hooks/cut_hooks.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

// Violation of a stored row that refuses a checked solution.
constexpr double kStoredRowTol = 1e-6;

// The node LP's column bounds while the callback runs.
struct SavedBounds {
  CbArray lb, ub;
  int n = 0;
};

int save_bounds(Environment *env, Problem *nodelp, SavedBounds *b) {
  b->n = nodelp->data->ncols;
  b->lb.p = mem_alloc_n<double>(static_cast<size_t>(b->n));
  b->ub.p = mem_alloc_n<double>(static_cast<size_t>(b->n));
  if (!b->lb.p || !b->ub.p) return ZLV_ERR_NO_MEMORY;
  if (b->n == 0) return 0;
  int st = ZLVgetlb(env, nodelp, b->lb.p, 0, b->n - 1);
  if (!st) st = ZLVgetub(env, nodelp, b->ub.p, 0, b->n - 1);
  return st ? -st : 0;
}

// Puts the saved bounds back when the callback moved any of them.
int restore_bounds(Environment *env, Problem *nodelp, const SavedBounds &b) {
  if (!lp_is_valid(nodelp) || nodelp->data->ncols != b.n || b.n == 0) return 0;
  CbArray lb, ub;
  lb.p = mem_alloc_n<double>(static_cast<size_t>(b.n));
  ub.p = mem_alloc_n<double>(static_cast<size_t>(b.n));
  if (!lb.p || !ub.p) return ZLV_ERR_NO_MEMORY;
  int st = ZLVgetlb(env, nodelp, lb.p, 0, b.n - 1);
  if (!st) st = ZLVgetub(env, nodelp, ub.p, 0, b.n - 1);
  if (st) return -st;
  for (int j = 0; j < b.n; ++j)
    if (lb.p[j] != b.lb.p[j] || ub.p[j] != b.ub.p[j])
      return nodelp_set_bounds(env, nodelp, b.lb.p, b.ub.p);
  return 0;
}

bool integral(const char *ctype, int n, const double *x, double t) {
  for (int j = 0; j < n; ++j)
    if (ctype[j] != 'C' && x[j] - std::floor(x[j] + t) > t) return false;
  return true;
}

// The three checks a solution passes when the caller asks for them.
int feasible(Environment *env, const CallbackContext *c, const double *x, int thread, bool *ok) {
  const NodeWork *set = c->mip->settings;
  const int n = c->searched ? c->searched->data->ncols : c->nodelp->data->ncols;
  *ok = integral(c->ctype, n, x, set->par->inttol);
  if (!*ok) return 0;
  int sos = 0;
  double sum = 0.0;
  sos_count_infeasible(env, c->nodelp, c->mip, x, set->par->inttol, &sos, &sum);
  *ok = sos == 0;
  const int st = *ok ? mip_rows_met(env, c->nodelp, x, ok) : 0;
  if (st || !*ok) return st;
  // The stored lazy constraints (and user cuts) that no node LP holds yet:
  // one that x breaks refuses it and is staged for the node LPs.
  SearchState *state = c->search;
  if (cut_hooks().store_count(state->user_cuts) == 0) return 0;
  int broken = 0;
  const int sep = cut_hooks().separate(state->user_cuts, x, kStoredRowTol, 1, state->pool,
                                       thread > 0 ? thread : 0, &broken);
  *ok = broken == 0;
  return sep;
}

// Action 2: the caller's solution is checked and offered: its integer
// columns put at their integers and the solution finished by the LP over
// its continuous columns (search/core/incumbent_finish.h), with the
// objective of the point finished (the value the caller gave, in the
// problem's sense, stands only where the store cannot measure a point).
int take_solution(Environment *env, CallbackContext *c, double value, const double *given,
                  int check, int thread, int *found, double *objective) {
  IncumbentStore *store = c->search->incumbent;
  std::vector<double> point(given, given + c->nodelp->data->ncols);
  double *x = point.data();
  double z = value * c->nodelp->data->objsen;
  bool rounded = false;
  const bool measured = incumbent_settle(store, x, &z, &rounded);
  if (!(z < incumbent_objective(store)) || !incumbent_admits(store, z)) return 0;
  if (check) {
    bool ok = false;
    const int st = feasible(env, c, x, thread, &ok);
    if (st || !ok) return st;
  }
  // Whatever the caller asked, no point that misses the caller's problem
  // becomes the incumbent.
  FinishedPoint f;
  if (measured) {
    const int st = incumbent_finish(env, store, thread, x, nullptr, &f);
    if (st || f.refused || point_missed(f.miss)) return st;
    x = f.x.data();
    z = f.objective;
    if (!(z < incumbent_objective(store)) || !incumbent_admits(store, z)) return 0;
  }
  if (c->mip->settings->par->incumbent_callback) {
    int accept = 1;
    const int st = cb_incumbent_call(env, c, z, x, &accept);
    if (st || !accept) return st;
  }
  int accepted = 0;
  const int st = incumbent_offer(store, thread, c->mip->settings->node_number, z, x, {}, nullptr,
                                 &accepted);
  if (st || !accepted) return st;
  *found = 1;
  *objective = z;
  return 0;
}

// Steps after the bounds are saved: the call and what its answer asks for.
int call_and_take(Environment *env, CallbackContext *c, int thread, int *found, double *objective) {
  Problem *nodelp = c->nodelp;
  const int n = nodelp->data->ncols;
  CbArray xs;
  xs.p = mem_alloc_n<double>(static_cast<size_t>(n));
  if (!xs.p) return ZLV_ERR_NO_MEMORY;
  int stat = 0;
  double value = 0.0;
  int st = ZLVsolution(env, nodelp, &stat, &value, xs.p, nullptr, nullptr, nullptr);
  if (st) return -st;
  CbArray mapped;
  const double *shown = nullptr;
  st = cb_to_user_columns(env, c, xs.p, &mapped, &shown);
  if (st) return st;
  int check = 0, action = kCbGoOn;
  const int rc = c->mip->settings->par->heuristic_callback(
      env, c, ZLV_CB_MIP_HEURISTIC, run_mip(env)->heuristic_handle, &value,
      const_cast<double *>(shown), &check, &action);
  if (rc) return cb_return_status(rc);
  if (mapped.p) {
    st = ZLVcrushx(env, c->original, mapped.p, xs.p);
    if (st) return -st;
  }
  st = cb_answer(c, 0, action);
  if (st || action != kCbUse) return st;
  return take_solution(env, c, value, xs.p, check, thread, found, objective);
}

}  // namespace

int invoke_heuristic_callback(Environment *env, CallbackContext *context, int *found,
                              double *objective, int thread) {
  *found = 0;
  *objective = kSearchNone;
  Problem *nodelp = context->nodelp;
  if (!cb_nodelp_solved(nodelp)) return 0;
  SavedBounds saved;
  int st = save_bounds(env, nodelp, &saved);
  if (st) return st;
  st = call_and_take(env, context, thread, found, objective);
  const int restored = restore_bounds(env, nodelp, saved);
  return st ? st : restored;
}
