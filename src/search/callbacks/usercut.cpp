// User cuts and lazy constraints in the search: loading the problem's sets
// into the search's store at the root, and the loops that add the stored
// rows (and the cut callback's cuts) that a node's integer feasible
// solution, or the root's unbounded direction, violates.
#include <cmath>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_services.h"
#include "presolve/crush_row.h"
#include "presolve/presolve.h"
#include "presolve/record.h"
#include "problem/cutset.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/usercut.h"
#include "search/core/point_check.h"
#include "search/core/search.h"
#include "search/hooks/cut_hooks.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

constexpr double kNodeTol = 1e-6;     // violation that brings a stored row into a node LP
// The violation that brings one in while an integral node is classified
// with no tolerance (NodeWork::strict_integrality at kIntegralityExact):
// any.  A lazy row its point breaks by less than kNodeTol (an equality of
// entry 1293 on an integer 2.1e-11 short of 2) still moves the finished
// point, which meets it, off the node's bound.
constexpr double kExactNodeTol = 0.0;
constexpr int kNodeRows = 500;        // stored rows brought in per pass at a node
constexpr double kRayTol = 1e-10;     // violation of a row along the scaled direction
constexpr double kRayScale = 1e20;    // length the unbounded direction is scaled to

// Whether presolve's rewrite of the row is exact: none of its columns was
// removed at a value presolve computed (PRE_COL_FIXED) or replaced by an
// expression over others (PRE_COL_SUBSTITUTED).  Such a value holds its rows
// only to the feasibility tolerance, and the rewritten row moves it into
// the right-hand side as if exact: a cut bounding the objective at the
// optimum, 18744.2, moved a share 1.65e-9 off onto one column of cost
// 1.7e-4, which asked 9.5e-6 more of it than a lazy equality of entry 9.7e4
// allows, and cut off every integer point.  Kept columns and columns at one
// of their own bounds are moved exactly.  0 or ZLV_ERR_NO_MEMORY.
int crush_is_exact(Problem *orig, int len, const int *ind, const double *val, bool *exact) {
  int *status = nullptr;
  if (pre_build_index_maps(orig, &status, nullptr) != 0 || !status) return ZLV_ERR_NO_MEMORY;
  *exact = true;
  for (int k = 0; k < len && *exact; ++k) {
    const int s = status[ind[k]];
    *exact = val[k] == 0.0 || (s != PRE_COL_FIXED && s != PRE_COL_SUBSTITUTED);
  }
  return 0;
}

// An empty row belongs in the store only when no point meets it.
bool empty_row_unmet(char sense, double rhs) {
  return (sense == 'L' && rhs < 0) || (sense == 'G' && rhs > 0) || (sense == 'E' && rhs != 0);
}

// One row of a set into the store, mapped to the searched problem's columns
// when presolve reduced it.
int load_row(Environment *env, Problem *orig, Problem *lp, const CutSet *set, int i, int type,
             std::vector<int> &ind, std::vector<double> &val) {
  const char sense = set->sense[i];
  if (sense != 'L' && sense != 'G' && sense != 'E') return 0;
  const int b = set->beg[i], len = set->beg[i + 1] - b;
  double rhs = set->rhs[i];
  int nnz = len;
  if (len == 0) {
    if (!empty_row_unmet(sense, rhs)) return 0;
  } else if (orig != lp && orig->presolve) {
    // A user cut may cut off no point of the problem: one that cannot be
    // rewritten exactly is left out (the search needs none of them).
    bool exact = true;
    int st = type == CUT_USER ? crush_is_exact(orig, len, set->ind + b, set->val + b, &exact) : 0;
    if (st || !exact) return st;
    double offset = 0.0;
    const double given = rhs;
    st = pre_crush_row(env, orig, len, set->ind + b, set->val + b, given, &nnz, &rhs, &offset,
                       ind.data(), val.data());
    if (st) return st;
    // Rewritten onto no column, the row holds or fails at every point: one
    // the measure of the caller's problem lets through needs no place in
    // the store, where its right-hand side alone, of no terms, would be
    // measured absolutely.
    if (nnz == 0 &&
        !point_empty_row_missed(sense, offset, given, run_general(env)->feasibility_tol))
      return 0;
  } else {
    std::copy(set->ind + b, set->ind + b + len, ind.begin());
    std::copy(set->val + b, set->val + b + len, val.begin());
  }
  return cut_hooks().store_add(lp->mip->search->user_cuts, type, nnz, rhs, sense, ind.data(),
                               val.data());
}

int load_set(Environment *env, Problem *orig, Problem *lp, const CutSet *set, int type) {
  if (cutset_row_count(set) < 1) return 0;
  if (run_mip(env)->mip_display != 0)
    ZLVmsg(env->results_channel,
           type == CUT_USER ? "Model contains %d user cuts\n" : "Model contains %d lazy constraints\n",
           set->rows);
  const size_t width = static_cast<size_t>(orig->data->ncols_rng > orig->data->ncols
                                               ? orig->data->ncols_rng
                                               : orig->data->ncols) +
                       static_cast<size_t>(lp->data->ncols_rng) + 1;
  std::vector<int> ind(width);
  std::vector<double> val(width);
  for (int i = 0; i < set->rows; ++i) {
    const int st = load_row(env, orig, lp, set, i, type, ind, val);
    if (st) return st;
  }
  return 0;
}

bool anything_to_separate(const SearchState *state, const MipData *mip) {
  return cut_hooks().store_count(state->user_cuts) > 0 ||
         (mip->settings && mip->settings->par->cut_callback);
}

// Where a round separates: the point x, the violation a stored row must
// exceed there and the most rows it adds.
struct SeparationPoint {
  const double *x;
  double tol;
  int limit;
};

// Rows the store and the cut callback add at the point; *added their number.
int separate_at(Environment *env, SearchState *state, const SearchProblems &p, MipData *mip,
                const SeparationPoint &at, int thread, int *added) {
  *added = 0;
  int st = 0;
  if (cut_hooks().store_count(state->user_cuts) > 0)
    st = cut_hooks().separate(state->user_cuts, at.x, at.tol, at.limit, state->pool, thread, added);
  if (!st && mip->settings && mip->settings->par->cut_callback) {
    CallbackContext ctx = cbctx_for_search(env, p.orig, p.lp, thread);
    int n = 0;
    st = invoke_cut_callback(env, &ctx, at.limit, &n);
    *added += n;
  }
  return st;
}

// Merges the thread's new cuts into the pool and adds those the node LP
// lacks.  A worker of the threaded search holds the search lock here.
int merge_into_lp(Environment *env, SearchState *state, Problem *nodelp, int thread) {
  int st = cut_hooks().sync_thread(state->pool, thread, nodelp);
  if (!st) st = cut_hooks().add_to_lp(env, nodelp, state->pool, thread);
  return st;
}

// Whether the search's time is up.  A round whose rows leave the node LP's
// point optimal solves without an iteration, and such a solve ends optimal
// whatever the time left, so the loops ask before each round's solve: a cut
// callback that adds a new row at every round would hold them forever.
bool out_of_time(Environment *env, const MipData *mip) {
  const NodeWork *s = mip->settings;
  return elapsed_seconds(env) - s->par->start_time > s->par->time_limit;
}

// Solves the node LP again after rows were added; with settle, an unbounded
// verdict of the dual simplex is settled by the primal (at a node, where
// lazy rows drew a dual "unbounded" from a bounded LP).  Along the root's
// directions it stands, as at the root's first solve: on wide rows the
// primal simplex called optimal a vertex whose reduced cost along the
// direction, 3.6e-10 per unit of a slack, was under its tolerance.
int resolve(Environment *env, SearchState *state, Problem *nodelp, MipData *mip,
            const char *ctype, NodeStatus *status, double *objective, bool settle) {
  const NodeWork *s = mip->settings;
  int iterations = 0;
  int st = node_lp_solve(env, {state, nodelp, mip, ctype},
                         {s->par->start_time, s->par->time_limit, s->par->node_algorithm},
                         status, &iterations, objective, s->x);
  if (settle) st = node_lp_settle_unbounded(env, nodelp, st, status, &iterations, objective, s->x);
  state->iterations += iterations;
  return st;
}

// The root LP solved again from scratch, its basis set aside; its verdict
// is taken as the root's first solve takes it (an unbounded one of the dual
// simplex stands).
int resolve_from_scratch(Environment *env, SearchState *state, Problem *nodelp, MipData *mip,
                         const char *ctype, NodeStatus *status, double *objective) {
  RunScope cold(env);
  cold.general()->advanced_start = 0;
  lp_invalidate(env, nodelp, CHG_BOUNDS);
  return resolve(env, state, nodelp, mip, ctype, status, objective, false);
}

// Who follows an unbounded LP's directions: the thread whose pool takes the
// rows, and whether the primal simplex settles a dual "unbounded" (at the
// nodes) or the dual's verdict stands (along the root's direction).
struct RayWork {
  int thread;
  bool settle;
};

// While the LP is unbounded: the rows violated along its direction, added
// and the LP solved again.  Ends when no row cuts the direction, when the
// rows are in the LP already, when a solve leaves the basis as it was or
// when the LP yields no direction that holds on its rows.
int follow_rays(Environment *env, SearchState *state, const SearchProblems &p, MipData *mip,
                const char *ctype, NodeStatus *status, double *objective, const RayWork &w) {
  const int thread = w.thread;
  const bool settle = w.settle;
  Problem *nodelp = p.nodelp;
  double *x = mip->settings->x;
  int result = 0;
  while (node_status_unbounded(status) && (status->method == 1 || status->method == 2)) {
    int st = basis_ray_compute(env, nodelp, x);
    if (st == ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED) return result;
    if (st) return st;
    const int n = p.lp->data->ncols;
    if (n == 0) return 0;
    for (int j = 0; j < n; ++j) x[j] *= kRayScale;
    int added = 0;
    const SeparationPoint at = {x, kRayTol, cut_hooks().store_count(state->user_cuts) + 1};
    st = separate_at(env, state, p, mip, at, thread, &added);
    if (st || added == 0) return st;
    const int rows = nodelp->data->nrows;
    st = merge_into_lp(env, state, nodelp, thread);
    // Rows the node LP holds already leave it as it was: solved again, it
    // would give the same direction and the same rows.
    if (st || nodelp->data->nrows == rows) return st ? st : result;
    if (out_of_time(env, mip)) return ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
    const int before = state->iterations;
    result = resolve(env, state, nodelp, mip, ctype, status, objective, settle);
    const int algorithm = mip->settings->par->node_algorithm;
    if (algorithm >= 1 && algorithm <= 3 && state->iterations == before) break;
  }
  return result;
}

// Every stored row the LP lacks, added, and the LP solved again.  The
// direction of an unbounded LP may be cut by no stored row as the LP
// rounds it (entries of wide range put it past the rows' own rounding),
// while the rows together bound the LP: only the LP with them all can say
// whether the relaxation is unbounded.
int add_every_stored_row(Environment *env, SearchState *state, const SearchProblems &p,
                         MipData *mip, const char *ctype, NodeStatus *status, double *objective,
                         const RayWork &w) {
  const int thread = w.thread;
  const bool settle = w.settle;
  const int count = cut_hooks().store_count(state->user_cuts);
  if (count == 0) return 0;
  Problem *nodelp = p.nodelp;
  int added = 0;
  // No tolerance: every row of a number is taken, wherever the point lies.
  int st = cut_hooks().separate(state->user_cuts, mip->settings->x, -HUGE_VAL, count, state->pool,
                                thread, &added);
  if (st || added == 0) return st;
  const int rows = nodelp->data->nrows;
  st = merge_into_lp(env, state, nodelp, thread);
  if (st || nodelp->data->nrows == rows) return st;
  if (out_of_time(env, mip)) return ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
  return resolve(env, state, nodelp, mip, ctype, status, objective, settle);
}

// The rows that bound an unbounded LP: those its directions break, then,
// while it is still unbounded, every stored row.
int bound_along_rays(Environment *env, SearchState *state, const SearchProblems &p, MipData *mip,
                     const char *ctype, NodeStatus *status, double *objective, const RayWork &w) {
  const int st = follow_rays(env, state, p, mip, ctype, status, objective, w);
  if (st != 0 && st != ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM) return st;
  if (!node_status_unbounded(status)) return st;
  const int all = add_every_stored_row(env, state, p, mip, ctype, status, objective, w);
  return all == 0 && node_status_unbounded(status) ? st : all;
}

}  // namespace

int usercut_load_pools(Environment *env, Problem *orig, Problem *lp) {
  if (!lp_is_valid(orig) || !lp->mip || !lp->mip->search) return 0;
  int st = load_set(env, orig, lp, orig->data->usercuts, CUT_USER);
  if (!st) st = load_set(env, orig, lp, orig->data->lazycons, CUT_LAZY);
  return st;
}

int usercut_node_loop(Environment *env, SearchState *state, const SearchProblems &p, MipData *mip,
                      const char *ctype, NodeStatus *status, double *objective, int thread) {
  if (!anything_to_separate(state, mip)) return 0;
  Problem *nodelp = p.nodelp;
  double *x = mip->settings->x;
  const double tol =
      mip->settings->strict_integrality == kIntegralityExact ? kExactNodeTol : kNodeTol;
  for (;;) {
    int st = ZLVsolution(env, nodelp, nullptr, nullptr, x, nullptr, nullptr, nullptr);
    int added = 0;
    if (!st) st = separate_at(env, state, p, mip, {x, tol, kNodeRows}, thread, &added);
    if (st || added == 0) return st;
    const int rows = nodelp->data->nrows;
    st = merge_into_lp(env, state, nodelp, thread);
    if (st || nodelp->data->nrows == rows) return st;
    if (out_of_time(env, mip)) return ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
    st = resolve(env, state, nodelp, mip, ctype, status, objective, true);
    // Lazy rows bound the LP only together: one that cuts the point may
    // leave a direction that others close.
    if (st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM && node_status_unbounded(status))
      st = bound_along_rays(env, state, p, mip, ctype, status, objective, {thread, true});
    if (st || !node_status_optimal(status)) return st;
    int frac = 0, sos = 0;
    double sum = 0.0;
    st = node_integer_infeasibility(env, nodelp, ctype, mip->settings->par->inttol, &frac, &sum,
                                    nullptr, nullptr);
    if (!st) sos_count_infeasible(env, nodelp, mip, x, mip->settings->par->inttol, &sos, &sum);
    if (st || frac > 0 || sos > 0) return st;
  }
}

int usercut_ray_loop(Environment *env, SearchState *state, const SearchProblems &p, MipData *mip,
                     const char *ctype, NodeStatus *status, double *objective) {
  if (!anything_to_separate(state, mip)) return 0;
  const int rows = p.nodelp->data->nrows;
  int st = bound_along_rays(env, state, p, mip, ctype, status, objective, {0, false});
  if (st || !node_status_optimal(status) || p.nodelp->data->nrows == rows) return st;
  // Solved from the basis of the unbounded LP, the LP with the rows that
  // bound its directions may stop at a vertex whose reduced costs along a
  // direction that stays unbounded are below the tolerance (3.6e-10 per
  // unit of a slack that the direction grows by 1.7e7 for each unit of the
  // objective's column).  Solved from scratch, as the LP with those rows
  // among the model's would be, it says whether the relaxation is bounded.
  st = resolve_from_scratch(env, state, p.nodelp, mip, ctype, status, objective);
  if (st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM && node_status_unbounded(status))
    st = bound_along_rays(env, state, p, mip, ctype, status, objective, {0, false});
  return st;
}
