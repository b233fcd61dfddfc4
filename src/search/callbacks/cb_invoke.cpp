// The rules every callback invoker shares, the context of a search loop, and
// the invokers of the solve, cut and incumbent callbacks.
#include <cstdlib>

#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/cb_query.h"
#include "search/callbacks/cb_work.h"
#include "search/core/point_check.h"
#include "search/core/search.h"
#include "search/hooks/cut_hooks.h"
#include "search/hooks/preprocess_hooks.h"
#include "zolva.h"

// Folds a callback's return code into a status the search can return. Zero stays zero, a code of
// magnitude 1000 or more passes through with its sign, and anything smaller becomes
// ZLV_ERR_CALLBACK: -1200 stays -1200, while 7 turns into ZLV_ERR_CALLBACK.
int cb_return_status(int rc) {
  if (rc == 0) return 0;
  return std::abs(rc) >= 1000 ? rc : ZLV_ERR_CALLBACK;
}

// The callback had access to the node LP, so the handle is tested again after the call.
// lp_is_valid has to come first, because probtype is read through the same pointer.
int cb_check_nodelp(const CallbackContext *context) {
  const Problem *nodelp = context->nodelp;
  return lp_is_valid(nodelp) && nodelp->probtype == ZLV_PROB_NODE_LP ? 0 : ZLV_ERR_CALLBACK;
}

int cb_stop_status(const CallbackContext *context) {
  return search_has_solution(context->search) ? ZLV_STAT_ABORTED_INTEGER_FEASIBLE
                                              : ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
}

bool cb_nodelp_solved(const Problem *nodelp) { return nodelp->solution && nodelp->solution->valid; }

// Judges what a callback left behind, in a fixed order: its return code, then the node LP, then
// the action. A stop request therefore never hides an error, and an action other than stop, go on
// or use is itself a callback error.
int cb_answer(const CallbackContext *context, int rc, int action) {
  int st = cb_return_status(rc);
  if (!st) st = cb_check_nodelp(context);
  if (st) return st;
  if (action == kCbStop) return cb_stop_status(context);
  return action == kCbGoOn || action == kCbUse ? 0 : ZLV_ERR_CALLBACK;
}

// Without mapping, *out is x itself and nothing is allocated. With mapping, *out points into the
// storage held by mapped, so the caller must keep mapped alive as long as it reads *out.
int cb_to_user_columns(Environment *env, const CallbackContext *context, const double *x,
                       CbArray *mapped, const double **out) {
  *out = x;
  CbSpace sp;
  int st = cbq_space(env, context, &sp);
  if (st || !sp.mapped) return st;
  // The extra element keeps the request above zero bytes when the space has no columns.
  mapped->p = mem_alloc_n<double>(static_cast<size_t>(sp.ncols) + 1);
  if (!mapped->p) return ZLV_ERR_NO_MEMORY;
  st = cbq_values(env, sp, x, 0, sp.ncols - 1, mapped->p);
  if (st) return st;
  *out = mapped->p;
  return 0;
}

// ---- Solve callback ------------------------------------------------------------------

namespace {

// Codes a solve callback may return to declare the node infeasible or
// unbounded.
bool declares_infeasible(int a) {
  return a == ZLV_ERR_PRESOLVE_INF_OR_UNBD || a == ZLV_ERR_PRESOLVE_INFEASIBLE ||
         a == ZLV_ERR_PRESOLVE_UNBOUNDED;
}

}  // namespace

int invoke_solve_callback(Environment *env, CallbackContext *context, NodeStatus *status,
                          int *iterations, int *flag) {
  *flag = 0;
  node_status_init(status);
  Environment *cb_env = context->env;
  int action = kCbGoOn;
  int rc = context->mip->settings->par->solve_callback(cb_env, context, ZLV_CB_MIP_SOLVE,
                                                       run_mip(env)->solve_handle, &action);
  // The sign is dropped so that a callback may return these codes either way round.
  const int a = std::abs(rc);
  if (a == ZLV_ERR_BOUNDS_CONTRADICTORY) {
    // A method of -1 goes with the declared outcome because no solver result is read for it.
    // Clearing rc then keeps cb_answer from treating the declaration as a failure, while the node
    // LP and the action are still checked.
    node_status_set(status, ZLV_ERR_BOUNDS_CONTRADICTORY, -1);
    rc = 0;
  } else if (declares_infeasible(a)) {
    node_status_set(status, ZLV_ERR_PRESOLVE_INF_OR_UNBD, -1);
    rc = 0;
  }
  const int st = cb_answer(context, rc, action);
  // Both stop outcomes leave here as one status, and the node status is reset so that no half-set
  // result goes with it.
  if (st == ZLV_STAT_ABORTED_INTEGER_FEASIBLE || st == ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION) {
    node_status_init(status);
    return ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
  }
  if (st || action != kCbUse) return st;
  Problem *nodelp = context->nodelp;
  int stat = 0;
  // Only the solution status is wanted, so the objective and the arrays are passed as null. This
  // point is reached only when the callback set kCbUse, meaning that it solved the node LP itself.
  const int r = ZLVsolution(cb_env, nodelp, &stat, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (r) return -r;
  node_status_set(status, stat, ZLVgetmethod(cb_env, nodelp));
  *iterations += ZLVgetitcnt(cb_env, nodelp) + ZLVgetbaritcnt(cb_env, nodelp);
  return 0;
}

// ---- Cut callback --------------------------------------------------------------------

int invoke_cut_callback(Environment *env, CallbackContext *context, int, int *added) {
  // A negative thread number is counted under slot 0, the same rule cut_add follows, so both look
  // at the same slot of the pool.
  const int thread = context->thread > 0 ? context->thread : 0;
  CutPool *pool = context->search->pool;
  // The number of cuts added is the difference of two counts: 4 before and 7 after gives 3. It is
  // stored even when the call then ends in an error.
  const int before = cut_hooks().new_cut_count(pool, thread);
  const Problem *nodelp = context->nodelp;
  // Taken before the call, because a cut callback may read the node LP but must leave its solution
  // as it was.
  const CbSolutionMark mark = cb_solution_mark(nodelp);
  int action = kCbGoOn;
  const int rc = context->mip->settings->par->cut_callback(env, context, ZLV_CB_MIP_CUT,
                                                           run_mip(env)->cut_handle, &action);
  *added = cut_hooks().new_cut_count(pool, thread) - before;
  int st = cb_return_status(rc);
  // The validity check has to precede cb_solution_unchanged, which reads through nodelp.
  if (!st) st = cb_check_nodelp(context);
  if (!st && !cb_solution_unchanged(nodelp, mark)) st = ZLV_ERR_CALLBACK;
  // rc has already been judged above, so 0 is passed and only the node LP and action are weighed.
  return st ? st : cb_answer(context, 0, action);
}

// ---- Incumbent callback --------------------------------------------------------------

int invoke_incumbent_callback(Environment *env, CallbackContext *context, double objective,
                              const double *x, int *accept) {
  Problem *nodelp = context->nodelp;
  // With no valid node LP solution the callback is not called, and *accept keeps the value the
  // caller gave it.
  if (!cb_nodelp_solved(nodelp)) return 0;
  // Starting at 1 means that a callback which never writes its answer accepts the point.
  int word = 1;
  const int st = cb_incumbent_call(env, context, objective, x, &word);
  *accept = word;
  return st;
}

int cb_incumbent_call(Environment *env, CallbackContext *context, double objective, const double *x,
                      int *accept) {
  Problem *nodelp = context->nodelp;
  double value = objective * nodelp->data->objsen;  // the problem's own sense
  // A null x means the point is the node LP's own solution. It is fetched into the work array of
  // the node settings, whose former content is lost, and the objective is replaced by the one
  // reported with it.
  if (!x) {
    int stat = 0;
    double *work = context->mip->settings->x;
    const int r = ZLVsolution(env, nodelp, &stat, &value, work, nullptr, nullptr, nullptr);
    if (r) return -r;
    x = work;
  }
  // Must stay in scope until the callback returns, since shown may point into it.
  CbArray mapped;
  const double *shown = nullptr;
  int st = cb_to_user_columns(env, context, x, &mapped, &shown);
  if (st) return st;
  // In the caller's columns the objective is c'x of the point shown there:
  // the way back moves the columns presolve removed, and the searched
  // problem's value for its own point differed from it by 0.65 of 8.9e6.
  if (shown != x) value = point_objective(context->original, shown);
  int action = kCbGoOn;
  const int rc = context->mip->settings->par->incumbent_callback(
      env, context, ZLV_CB_MIP_INCUMBENT, run_mip(env)->incumbent_handle, value,
      const_cast<double *>(shown), accept, &action);
  return cb_answer(context, rc, action);
}

// A node LP without a solution record gives zeros for the record's fields, so a record that
// appears later still differs by its pointer.
CbSolutionMark cb_solution_mark(const Problem *nodelp) {
  const Solution *s = nodelp->solution;
  return CbSolutionMark{s, nodelp->solstat, s ? s->valid : 0, s ? s->itcnt : 0, s ? s->method : 0};
}

bool cb_solution_unchanged(const Problem *nodelp, const CbSolutionMark &mark) {
  const CbSolutionMark now = cb_solution_mark(nodelp);
  return now.solution == mark.solution && now.solstat == mark.solstat && now.valid == mark.valid &&
         now.itcnt == mark.itcnt && now.method == mark.method;
}
