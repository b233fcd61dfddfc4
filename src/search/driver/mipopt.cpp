// The MIP optimizer behind ZLVmipopt: checks the problem, prepares its MIP
// data and bounds, chooses and runs the MIP presolve, tries a MIP start,
// runs one search on the presolved or the original problem, maps the result
// back and stores the problem's MIP status.  An infeasible verdict on a
// problem with wide rows or columns is searched again on the caller's
// problem before it is reported (search_second_look); a search that ends
// on an unbounded root LP is followed by a search for any point of the
// model (feasibility_look): none makes the verdict infeasible, and one that
// meets the model only within the tolerances makes it infeasible or
// unbounded.
//
// Node storage that is lost (kStatusNodeNoMemory) or whose node file fails
// (ZLV_ERR_TEMP_FILE_OPEN to ZLV_ERR_TEMP_FILE_WRITE) ends the search without its tree:
// status 116 or 117, and the call returns ZLV_ERR_NO_MEMORY for all four, so a caller sees one
// "out of memory" error for a tree it can no longer continue.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_services.h"
#include "presolve/presolve.h"
#include "problem/cache.h"
#include "problem/caller_rows.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/services.h"
#include "problem/valid.h"
#include "search/core/incumbent.h"
#include "search/core/point_check.h"
#include "search/core/search.h"
#include "search/core/wide_rows.h"
#include "search/root/mip_driver.h"
#include "search/tree/tree.h"
#include "simplex/common/scaling.h"
#include "zolva.h"

namespace {

constexpr int kNodeStorageLost = 2052;
constexpr int kNodeFileFirst = 1801;
constexpr int kNodeFileLast = 1803;
constexpr int kBarrierNoCrossover = 3;
constexpr int kScalingNone = -1;  // ZLV_PARAM_SCALING: no scaling
constexpr int kOff = -1;          // the value that turns a MIP feature off
constexpr double kNoCutoff = 1e75;  // the cutoffs' defaults: no cutoff
// The share of a row's own terms by which a point proving the model
// feasible may miss the row: far above the rounding of an LP's solve,
// which leaves 1e-15 to 1e-12 of the terms on the wide data, and far below
// what an integer held off the value a row of tiny entries wants makes of
// it (1.3e-4 of the terms for an integer 1.3e-4 off).
constexpr double kPointBeyondDoubt = 1e-9;

bool tree_lost(int r) {
  const int a = std::abs(r);
  return a == kNodeStorageLost || (a >= kNodeFileFirst && a <= kNodeFileLast);
}

// A binary column's bounds as the caller left them, before the clamp to
// [0, 1]; a call that fails puts them back, so that it leaves the problem as
// it found it (a successful call keeps the clamped bounds).
struct BinaryBounds {
  int col;
  double lb, ub;
  int lbkind, ubkind;
};

// What one call carries from step to step.
struct MipoptRun {
  Environment *env;
  Problem *lp;
  double t0;
  int result = 0;          // the call's status
  int status = 0;          // the MIP status to store
  bool store = false;      // status is to be stored at the end
  int postsolve_error = 0;
  bool refused = false;    // the caller's problem refused the point presolve mapped back
  bool presolved = false;  // the last search ran on a problem presolve reduced
  int order_installed = 0;
  std::vector<BinaryBounds> clamped = {};
};

// The binary columns that the clamp will change, with their bounds.
std::vector<BinaryBounds> binary_bounds(const Problem *lp) {
  const ProblemData *d = lp->data;
  std::vector<BinaryBounds> saved;
  for (int j = 0; j < d->ncols; ++j) {
    if (d->ctype[j] == 'B' && (d->lb[j] < 0.0 || d->ub[j] > 1.0))
      saved.push_back({j, d->lb[j], d->ub[j], d->lbkind[j], d->ubkind[j]});
  }
  return saved;
}

// Puts the saved bounds back (the problem unscaled, as the clamp saw it).
void restore_binary_bounds(Environment *env, Problem *lp, const std::vector<BinaryBounds> &saved) {
  if (saved.empty()) return;
  unscale_problem(env, lp);
  ProblemData *d = lp->data;
  for (const BinaryBounds &b : saved) {
    d->lb[b.col] = b.lb;
    d->ub[b.col] = b.ub;
    d->lbkind[b.col] = b.lbkind;
    d->ubkind[b.col] = b.ubkind;
  }
  lp_update_simple_flag(lp);
}

// Checks and adjusts the problem before the presolve choice; 0 or an error.
int prepare(MipoptRun &run) {
  Environment *env = run.env;
  Problem *lp = run.lp;
  int st = semicont_transform(env, lp);
  if (st) return st;
  unscale_problem(env, lp);
  const double inttol = run_mip(env)->integrality_tol;
  st = mip_check_fixed_integers(env, lp, inttol);
  if (st) return st;
  mip_warn_binary_bounds(env, lp, inttol);
  run.clamped = binary_bounds(lp);
  mip_clamp_binary_bounds(env, lp);
  const int barrier_alg = param_current_int(env, ZLV_PARAM_BAR_ALGORITHM, 0);
  if (run_mip(env)->mip_sub_algorithm == NODE_ALG_BARRIER && barrier_alg == kBarrierNoCrossover)
    ZLVmsgstr(env->warning_channel,
              "Warning:  Barrier algorithm is set to 3 and MIP subproblems are\n"
              "   being solved by barrier without crossover.  The recommended\n"
              "   settings for the barrier algorithm in this case are 0, 1 and 2.\n");
  return mip_install_generated_order(env, lp, &run.order_installed);
}

bool presolve_wanted(Environment *env, const Problem *lp) {
  if (lp->presolve || mip_has_search_state(lp)) return false;
  if (run_general(env)->presolve == 0) return false;
  return !(run_general(env)->advanced_start && start_has_basis(lp));
}

// Runs the MIP presolve when chosen (else the set-up of range rows); 0 or an
// error that ends the call.
int run_presolve(Environment *env, Problem *lp) {
  int st = 0;
  if (presolve_wanted(env, lp)) {
    const double start = elapsed_seconds(env);
    st = pre_mip_driver(env, lp, run_mip(env)->probe >= 2 ? 1 : 0);
    if (run_general(env)->presolve_diagnostics)
      ZLVmsg(env->results_channel, "Presolve time = %7.2f sec.\n", elapsed_seconds(env) - start);
  } else if (!lp->presolve && !mip_has_search_state(lp) &&
             lp->data->ncols_rng > lp->data->ncols) {
    st = pre_mip_driver(env, lp, 2);
  }
  if (std::abs(st) == ZLV_ERR_NO_MEMORY) {
    ZLVmsgstr(env->warning_channel, "Insufficient memory for presolve.\n");
    pre_free(env, lp);
    return 0;
  }
  return st;
}

// Tries the MIP start of lp; *used 1 when it became the first incumbent.  A
// MIP status from it ends the call with that status.
int try_start(MipoptRun &run, Problem *lp, int *used, int *rejected) {
  *used = *rejected = 0;
  if (mip_has_search_state(lp) || !run_mip(run.env)->mip_start_ind || !mipstart_present(lp))
    return 0;
  return mipstart_process(run.env, lp, run.t0, used, rejected);
}

// A MIP-start result that ends the call: an error, or a MIP status.
bool start_ends_call(MipoptRun &run, int st) {
  if (st == 0) return false;
  if (std::abs(st) < 1000) {
    run.status = st;
    run.store = true;
  } else {
    run.result = st;
  }
  return true;
}

void lose_tree(Problem *lp) { search_discard_tree(lp); }

// The search of the original problem (no presolve record).
void solve_unpresolved(MipoptRun &run) {
  Problem *lp = run.lp;
  int used = 0, rejected = 0;
  const int st = try_start(run, lp, &used, &rejected);
  if (start_ends_call(run, st)) return;
  if (!used && !rejected && mipstart_present(lp) && run_mip(run.env)->mip_start_ind &&
      !mip_has_search_state(lp))
    ZLVmsgstr(run.env->warning_channel, "Warning:  MIP start values infeasible.\n");
  run.result = mip_solve(run.env, lp, lp, used);
  run.status = lp->solstat;
  run.store = true;
  if (tree_lost(run.result)) {
    lose_tree(lp);
    run.status = mip_has_solution(lp) ? ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE_NO_TREE
                                      : ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION_NO_TREE;
  }
}

// Objectives closer than this share of 1 + |z| are one objective: a point
// that misses its rows by the feasibility tolerance may gain about as much.
constexpr double kSameObjective = 1e-6;

// Whether the search of the reduced problem ended with a verdict that a
// point it refused only once mapped back through presolve would have
// changed: no solution, or one worse than that point beyond the gaps.
bool lost_to_mapping(Environment *env, const Problem *reduced) {
  const int s = reduced->solstat;
  if (s != ZLV_STAT_INTEGER_OPTIMAL_SOLUTION && s != ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE &&
      s != ZLV_STAT_INTEGER_INFEASIBLE)
    return false;
  if (!mip_has_search_state(reduced) || !reduced->mip->search->incumbent) return false;
  const IncumbentStore *store = reduced->mip->search->incumbent;
  const double lost = store->lost_to_mapping;
  if (lost >= kSearchNone) return false;
  if (!incumbent_has_solution(store)) return true;
  const double z = incumbent_objective(store);
  const MipParamBlock *p = run_mip(env);
  const double gap = std::max({p->abs_mip_gap, p->rel_mip_gap * std::fabs(z),
                               kSameObjective * (1.0 + std::fabs(z))});
  return lost < z - gap;
}

// The reduced problem's search summary moves into a new search state of the
// original problem.
int copy_summary(MipoptRun &run, Problem *reduced) {
  int st = mip_create_summary_state(run.env, run.lp);
  if (st) return st;
  search_copy_summary(run.lp->mip->search, reduced->mip->search);
  return 0;
}

// The search of the reduced problem and the way back; true when the
// solution is to be uncrushed.
bool solve_presolved(MipoptRun &run) {
  Environment *env = run.env;
  Problem *reduced = pre_record_reduced_problem(run.lp->presolve);
  if (!reduced) {
    run.status = ZLV_STAT_INTEGER_OPTIMAL_SOLUTION;
    run.store = true;
    return true;
  }
  unscale_problem(env, reduced);
  int used = 0, rejected = 0;
  int st = try_start(run, reduced, &used, &rejected);
  if (st == 0 && !used && !rejected && mipstart_present(run.lp) && run_mip(env)->mip_start_ind) {
    st = try_start(run, run.lp, &used, &rejected);
    ZLVmsgstr(env->warning_channel, used || rejected
                                        ? "Warning:  MIP start values infeasible in presolved problem.\n"
                                        : "Warning:  MIP start values infeasible.\n");
    used = 0;
    lp_free_child(env, run.lp);
  }
  if (start_ends_call(run, st)) return false;
  run.result = mip_solve(env, run.lp, reduced, used);
  run.status = reduced->solstat;
  run.store = true;
  if (lost_to_mapping(env, reduced)) {
    run.refused = true;
    return false;
  }
  if (tree_lost(run.result)) {
    lose_tree(reduced);
    run.status = ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION_NO_TREE;
  }
  if (mip_has_solution(reduced)) return true;
  if (!mip_has_search_state(reduced)) {
    run.status = ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION;
    return false;
  }
  st = mip_need_data(env, run.lp, &st) ? copy_summary(run, reduced) : st;
  if (st && run.result == 0) run.result = st;
  if (run.status == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION && !pre_record_kept(run.lp->presolve))
    pre_free(env, run.lp);
  return false;
}

// Maps the reduced problem's solution back (postsolve).
void postsolve(MipoptRun &run) {
  Environment *env = run.env;
  const bool had_reduced = pre_record_reduced(run.lp->presolve) != nullptr;
  const int st = pre_uncrush_solution(env, run.lp, 2);
  if (st) {
    run.postsolve_error = st;
    if (run.result == 0) run.result = st;
    return;
  }
  if (mip_has_search_state(run.lp) && run.lp->mip->search->postsolve_refused) {
    run.refused = true;
    return;
  }
  if (run.status == ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION_NO_TREE &&
      mip_has_solution(run.lp))
    run.status = ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE_NO_TREE;
  // A model settled by presolve whose solution the incumbent callback
  // rejected has none.
  if (!had_reduced && run.status == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION &&
      mip_has_search_state(run.lp) && !search_has_solution(run.lp->mip->search))
    run.status = ZLV_STAT_INTEGER_INFEASIBLE;
  if (had_reduced && run.status != ZLV_STAT_INTEGER_OPTIMAL_SOLUTION) return;
  if (!pre_record_kept(run.lp->presolve)) pre_free(env, run.lp);
}

// Presolve, then the search of the reduced problem and the way back, or the
// search of the problem as given.
void search_once(MipoptRun &run) {
  run.presolved = presolve_wanted(run.env, run.lp);
  run.result = run_presolve(run.env, run.lp);
  if (run.result) return;
  if (!run.lp->presolve) {
    solve_unpresolved(run);
  } else if (solve_presolved(run)) {
    postsolve(run);
  }
}

// The presolve record and the search state of lp go.
void drop_search(Environment *env, Problem *lp) {
  pre_free(env, lp);
  mip_free_search_state(env, lp);
}

// The problem searched once more, under the options the caller's scope set,
// after its records and the first search's outcome are dropped; a point
// refused again leaves the call without a solution.
void search_afresh(MipoptRun &run) {
  drop_search(run.env, run.lp);
  run.refused = false;
  run.result = run.status = 0;
  run.store = false;
  search_once(run);
  if (!run.refused) return;
  drop_search(run.env, run.lp);
  run.status = ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION;
  run.store = true;
}

// The problem searched afresh as given, presolve off, the other options as
// the caller's scope set them.
void search_plain(MipoptRun &run) {
  RunScope plain(run.env);
  plain.general()->presolve = 0;
  search_afresh(run);
}

// A point mapped back through presolve that misses the caller's problem is
// no solution, and a search that refused such a point may have lost its
// optimum: the problem is searched again as given, and a point refused once
// more leaves the call without a solution.
void search_without_presolve(MipoptRun &run) {
  ZLVmsgstr(run.env->warning_channel,
            "Warning: presolved solution misses the problem's constraints; "
            "solving without presolve.\n");
  search_plain(run);
}

// Whether some row or column of the caller's problem is wide
// (search/core/wide_rows.h); one pass over the matrix, made only for an
// infeasible verdict.  A column of entry 2.3e-6 in one row and 1.8e5 in
// another hands a rounding of the first row to the second magnified alike.
bool has_wide_row_or_column(Environment *env, Problem *lp) {
  unscale_problem(env, lp);
  return problem_has_wide_row(lp, true);
}

// An infeasible verdict gets a second look when the problem has wide rows
// or columns: the search proved it through reduced rows (presolve), scaled
// ones (the node LPs), rows it derived (cuts) and bounds it propagated,
// each of which rounds, and on wide data a rounding has cut off the last
// solution (an implied bound of an integer column 2e-10 short, a cut
// coefficient of 4.7e-8 dropped on a column ranging to 5.4e7, a pivot too
// small for the ratio test taken for no pivot at all).  A verdict at a limit is none.
// Most of those roundings lie outside the simplex, whose ratio tests now
// pivot on a lone small entry: without the second look, the wide models of
// tests/data/mip_no_incumbent_16168.lp (presolved),
// mip_cutoff_at_optimum_27198.lp, mip_wide_small_row_tight_side_13542.lp
// and mip_cutoff_limit_far_column_9814.lp and _13396.lp (the last four given
// their optimum as the cutoff) end ZLV_STAT_INTEGER_INFEASIBLE.
bool verdict_in_doubt(MipoptRun &run) {
  if (!run.store || run.status != ZLV_STAT_INTEGER_INFEASIBLE || run.result != 0 ||
      run.postsolve_error || mip_has_solution(run.lp))
    return false;
  return has_wide_row_or_column(run.env, run.lp);
}

// The MIP presolve's own proof (an error of the call) on wide data rests on
// reduced rows alike.
bool presolve_verdict_in_doubt(MipoptRun &run) {
  const int e = std::abs(run.result);
  if (e != ZLV_ERR_PRESOLVE_INF_OR_UNBD && e != ZLV_ERR_PRESOLVE_INFEASIBLE) return false;
  if (run.store || run.postsolve_error) return false;
  return has_wide_row_or_column(run.env, run.lp);
}

// The second look: the caller's problem searched again without presolve,
// on unscaled node LPs, without the root's cut rounds and probing and with
// bound strengthening at the nodes off, in the time the first search left.
// Its outcome stands, a limit status included: a verdict it cannot confirm
// is not reported.
void search_second_look(MipoptRun &run) {
  Environment *env = run.env;
  RunScope careful(env);
  GeneralParamBlock *g = careful.general();
  g->presolve = 0;
  g->scaling = kScalingNone;
  g->time_limit = std::max(g->time_limit - (elapsed_seconds(env) - run.t0), 0.0);
  careful.set_int(ZLV_PARAM_CUT_PASSES, kOff);
  careful.set_int(ZLV_PARAM_PROBE, kOff);
  careful.set_int(ZLV_PARAM_NODE_BOUND_STRENGTHEN, kOff);
  search_afresh(run);
}

// The call ends with presolve's error, its search dropped.
void keep_presolve_proof(MipoptRun &run, int proof) {
  drop_search(run.env, run.lp);
  run.lp->solstat = 0;
  run.result = proof;
  run.store = false;
}

// Whether the search ended on a root LP without a bound: no solution and
// the failure of its subproblem.
bool root_unbounded(const MipoptRun &run) {
  return std::abs(run.result) == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM && !mip_has_solution(run.lp);
}

// The second look at the search's infeasible verdict.  Where the search ran
// on a presolved problem and the second look confirms the verdict, the
// problem as given is searched once more on its usual (scaled) LPs: with
// the cutoff at the optimum, the presolved search and the second look on
// unscaled LPs both ended infeasible where the scaled ones reach the
// optimum, and a point found overrules both verdicts.
void second_look_at_search(MipoptRun &run) {
  const bool presolved = run.presolved;
  search_second_look(run);
  if (presolved && verdict_in_doubt(run)) search_plain(run);
}

// The second look at presolve's proof.  Confirmed infeasible (or, under
// "infeasible or unbounded", a root LP without a bound), the call ends with
// presolve's error as before.  A point found under "infeasible or
// unbounded" shows the problem feasible, and presolve's proof one of
// unboundedness (a column left empty with a cost and no bound on its
// side), which the unscaled LPs of the second look can miss: a reduced
// cost of 2e-8 on a column of entry 1.4e-5 is within their tolerance.  The
// problem searched as given with its usual LPs decides: a root LP without
// a bound keeps presolve's error, a solution stands, and anything else
// leaves the second look's outcome.
void second_look_at_presolve(MipoptRun &run) {
  const int proof = run.result;
  search_second_look(run);
  const bool unbounded_too = std::abs(proof) == ZLV_ERR_PRESOLVE_INF_OR_UNBD && root_unbounded(run);
  if ((run.result == 0 && run.store && run.status == ZLV_STAT_INTEGER_INFEASIBLE) ||
      unbounded_too) {
    keep_presolve_proof(run, proof);
    return;
  }
  if (std::abs(proof) != ZLV_ERR_PRESOLVE_INF_OR_UNBD || run.result != 0 ||
      !mip_has_solution(run.lp))
    return;
  search_plain(run);
  if (root_unbounded(run)) {
    keep_presolve_proof(run, proof);
  } else if (!mip_has_solution(run.lp)) {
    search_second_look(run);
  }
}

// A root LP without a bound proves the model unbounded only where the
// model has a point: on its own, its ray (which the simplex's ray check
// measured) leaves the model unbounded or infeasible, and
// random wide models whose LP was unbounded had no integer point at all.
// The model is searched once more for any point, its objective zeroed (a
// clone of the caller's problem, lazy rows and user cuts included), without
// the caller's cutoffs, up to the first solution and in the time the first
// search left, where no callback of the caller's is set: where that search
// proves no point exists, the call ends integer infeasible; a point found
// that meets the model beyond the tolerances' doubt (point_meets_strictly),
// or a limit reached, leaves the unbounded outcome.  A point that meets
// some row only through the tolerance's allowance proves neither verdict
// (on wide data an integer held at 1 missed a row of entries near 1e-6 by
// 1.9e-10, well within 1e-6, where the row wants it at 1.00013, and the
// model has no point at all): the call ends as presolve's proof of that
// outcome does, ZLV_ERR_PRESOLVE_INF_OR_UNBD, infeasible or unbounded.
bool any_mip_callback(const MipParamBlock *p) {
  return p->mip_callback || p->branch_callback || p->cut_callback || p->node_callback ||
         p->heuristic_callback || p->solve_callback || p->incumbent_callback;
}

// Whether the solution the look found (if any) meets the model only
// within the tolerances' allowance.
bool point_in_doubt(Environment *env, Problem *look) {
  if (!mip_has_solution(look)) return false;
  const int n = ZLVgetnumcols(env, look);
  std::vector<double> x(static_cast<size_t>(std::max(n, 1)));
  if (n == 0 || ZLVgetmipx(env, look, x.data(), 0, n - 1) != 0) return false;
  return !point_meets_strictly(look, x.data(), kPointBeyondDoubt);
}

void feasibility_look(MipoptRun &run) {
  Environment *env = run.env;
  // The caller's callbacks judge the caller's search (an incumbent callback
  // that rejects every point leaves a feasible model without one).
  if (any_mip_callback(run_mip(env))) return;
  // A problem without an objective has no ray: its search's failure is
  // not the one looked into here (and the look's own search is such).
  const ProblemData *d = run.lp->data;
  if (std::all_of(d->obj, d->obj + d->ncols, [](double c) { return c == 0.0; })) return;
  int st = 0;
  Problem *clone = ZLVcloneprob(env, run.lp, &st);
  if (!clone) return;
  const int n = ZLVgetnumcols(env, clone);
  std::vector<int> index(static_cast<size_t>(n));
  std::vector<double> zero(static_cast<size_t>(n), 0.0);
  for (int j = 0; j < n; ++j) index[j] = j;
  st = n > 0 ? ZLVchgobj(env, clone, n, index.data(), zero.data()) : 0;
  int r = st;
  if (!st) {
    RunScope look(env);
    GeneralParamBlock *g = look.general();
    g->time_limit = std::max(g->time_limit - (elapsed_seconds(env) - run.t0), 0.0);
    look.set_int(ZLV_PARAM_INT_SOL_LIMIT, 1);
    look.set_int(ZLV_PARAM_MIP_DISPLAY, 0);
    g->presolve_diagnostics = 0;
    // Any point will do: the caller's cutoffs concern the objective dropped.
    look.set_dbl(ZLV_PARAM_LOWER_CUTOFF, -kNoCutoff);
    look.set_dbl(ZLV_PARAM_UPPER_CUTOFF, kNoCutoff);
    r = mipopt_body(env, clone);
  }
  // Presolve's proof counts as the search's: without an objective its
  // "infeasible or unbounded" is infeasible.
  const int e = std::abs(r);
  const bool infeasible = (r == 0 && clone->solstat == ZLV_STAT_INTEGER_INFEASIBLE) ||
                          e == ZLV_ERR_PRESOLVE_INFEASIBLE || e == ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  const bool in_doubt = !infeasible && point_in_doubt(env, clone);
  ZLVfreeprob(env, &clone);
  if (in_doubt) {
    keep_presolve_proof(run, ZLV_ERR_PRESOLVE_INF_OR_UNBD);
    return;
  }
  if (!infeasible) return;
  drop_search(env, run.lp);
  run.result = 0;
  run.status = ZLV_STAT_INTEGER_INFEASIBLE;
  run.store = true;
}

// Everything between the checks and the end; the run records the outcome.
void optimize(MipoptRun &run) {
  run.result = prepare(run);
  if (run.result) return;
  search_once(run);
  if (run.refused && !run.postsolve_error) search_without_presolve(run);
  if (verdict_in_doubt(run)) {
    second_look_at_search(run);
  } else if (presolve_verdict_in_doubt(run)) {
    second_look_at_presolve(run);
  }
  if (root_unbounded(run) && !run.postsolve_error) feasibility_look(run);
  if (run.postsolve_error) return;
  if (tree_lost(run.result)) run.result = run.result < 0 ? -ZLV_ERR_NO_MEMORY : ZLV_ERR_NO_MEMORY;
  const int st = mipstart_from_incumbent(run.env, run.lp);
  if (st && run.result == 0) run.result = st;
}

// The end of every call that got past the checks.
int finish(MipoptRun &run) {
  Problem *lp = run.lp;
  const int e = std::abs(run.postsolve_error);
  if (run.postsolve_error)
    lp->solstat = e == ZLV_ERR_PRESOLVE_INF_OR_UNBD || e == ZLV_ERR_PRESOLVE_INFEASIBLE
                      ? 0
                      : ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE;
  else if (run.store)
    lp->solstat = run.status;
  if (run.order_installed && lp->mip) mip_free_order(&lp->mip->order);
  if (run.result) restore_binary_bounds(run.env, lp, run.clamped);
  semicont_untransform(run.env, lp);
  int r = run.result;
  if (r) error_report(run.env, &r);
  return r;
}

}  // namespace

void search_discard_tree(Problem *lp) {
  if (mip_has_search_state(lp)) search_free_tree(lp->mip->search);
}

int mipopt_body(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_is_valid_in(env, lp) ? lp_flush_cache(env, lp) : ZLV_ERR_NO_PROBLEM;
  if (!st) st = lp_take_caller_arrays(env, lp);
  if (!st && !lp_is_mip(lp)) st = ZLV_ERR_NOT_MIP;
  if (st) return error_return(env, st);
  RunScope options(env);  // the call's own options; each search opens its own
  MipoptRun run{env, lp, elapsed_seconds(env)};
  if (run_general(env)->advanced_start == 0) lp_invalidate(env, lp, CHG_MIPOPT);
  if (!mip_need_data(env, lp, &st)) {
    lp->solstat = 0;
    return error_return(env, st);
  }
  if (lp->solstat == ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE_NO_TREE ||
      lp->solstat == ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION_NO_TREE)
    return error_return(env, ZLV_ERR_NO_MEMORY);
  if (mip_has_search_state(lp) && lp->mip->search->solved_mark && !lp->presolve) {
    // The solution presolve found is the optimum: when the caller's cutoff
    // now excludes it, it excludes every solution.
    SearchState *state = lp->mip->search;
    incumbent_set_cutoff(state->incumbent, incumbent_caller_cutoff(env, lp));
    state->solved_mark = incumbent_has_solution(state->incumbent) ? 1 : 0;
    lp->solstat = state->solved_mark ? ZLV_STAT_INTEGER_OPTIMAL_SOLUTION
                                     : ZLV_STAT_INTEGER_INFEASIBLE;
    return 0;
  }
  optimize(run);
  return finish(run);
}
