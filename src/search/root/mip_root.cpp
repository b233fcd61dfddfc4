// Root processing up to the root node.  A new search makes its records,
// sets up the global bounds, runs the preprocessing (implication and clique
// tables, probing), solves the root LP (the dual simplex's unbounded
// verdict confirmed by the primal simplex) and either ends (infeasible,
// unbounded, integral) or makes the root node; a resumed search rebuilds
// the node LP from the stored global bounds and cut pool.  Both end with the
// objective step, the user's cutoff and the branching priorities.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "presolve/presolve.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "search/branch/sos_branch.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/usercut.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/core/row_class.h"
#include "search/core/search.h"
#include "search/hooks/cut_hooks.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/hooks/separator_hooks.h"
#include "search/loop/par_search.h"
#include "search/nodelp/node_offer.h"
#include "search/nodelp/rc_fixing.h"
#include "search/root/mip_root.h"
#include "search/tree/node.h"
#include "search/tree/node_log.h"
#include "search/tree/pack.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

constexpr int kImplicationsPerColumn = 20;
constexpr double kExtendWorkPerColumn = 100000.0;
constexpr double kExtendWorkBase = 1e8;
constexpr double kProbeWorkLight = 10000.0;     // per column at probing level 1
constexpr double kProbeWorkMedium = 100000.0;   // at level 2; level 3 has no limit
constexpr int kMergeSmallColumns = 100;         // small problems merge cliques always
constexpr int kMergeSmallMembers = 100;
constexpr int kPricingRootSteepest = 4;
constexpr int kStoreRows = 50;
constexpr int kStoreNonzeros = 500;
constexpr double kRoundingNear = 0.1;           // a fraction this near an integer
constexpr double kRoundingShare = 0.4;          // share of near-integral columns
constexpr double kNoCutoff = 1e74;
constexpr double kEstimateShare = 0.25;         // degradation guess without a cutoff
constexpr int kMethodPrimal = 1;
constexpr int kMethodDual = 2;

int sense_of(const Problem *lp) { return lp->data->objsen < 0 ? -1 : 1; }

// The records of one call: settings, pack layout, start time.
int make_call_records(Environment *env, Problem *lp, double t0) {
  int st = mip_snapshot_settings(env, lp);
  if (!st) st = mip_create_work(lp);
  if (!st) st = node_pack_layout(lp, lp->mip->pack);
  if (!st) lp->mip->params->start_time = t0;
  return st;
}

// The node LP from the global bounds, known to the incumbent store.
int node_lp_from_global(Environment *env, Problem *lp) {
  SearchState *state = lp->mip->search;
  const int st = build_node_lp(env, lp, state->global_lb, state->global_ub);
  if (!st) incumbent_attach_nodelp(state->incumbent, lp->nodelp);
  return st;
}

void print_emphasis(Environment *env, const NodeWork *s) {
  if (s->par->display == 0) return;
  ZLVmsgstr(env->results_channel, run_mip(env)->mip_emphasis != 0
                                      ? "MIP emphasis: integer feasibility\n"
                                      : "MIP emphasis: optimality\n");
}

// Offers the node LP's solution (objective z, minimization form) as the
// incumbent of thread 0, through the incumbent callback when a context is
// given; classify tells, after a new solve of a refused point's node LP,
// whether it is to be offered again (search/nodelp/node_offer.h); *split,
// when given, the split the node asks for.
int offer_node_lp(Environment *env, Problem *lp, double *z, NodeStatus *status,
                  CallbackContext *context, const NodeReclassify &classify,
                  IntegralSplit *split = nullptr) {
  SearchState *state = lp->mip->search;
  NodeWork *s = lp->mip->settings;
  const NodeLpRef node{state, lp->nodelp, lp->mip, lp->data->ctype};
  const NodeSolveLimits limits{s->par->start_time, s->par->time_limit, s->par->node_algorithm};
  const IntegralOffer offer{state->incumbent, 0, s->node_number, context, node, limits, status,
                            z, s->x, split};
  int accepted = 0;
  const int st = node_offer_integral(env, offer, classify, &accepted);
  if (!st) incumbent_merge_threads(state->incumbent, 0);
  return st;
}

// The MIP start's solution as the first incumbent, through the incumbent
// callback like every other solution.
int take_start(Environment *env, Problem *orig, Problem *lp) {
  if (lp->mip->settings->par->display != 0)
    ZLVmsgstr(env->results_channel, "MIP start values provide initial solution.\n");
  double z = 0.0;
  int st = ZLVgetobjval(env, lp->nodelp, &z);
  z *= sense_of(lp);
  NodeStatus ns;
  node_status_set(&ns, ZLV_STAT_OPTIMAL, -1);
  // Solved again, the start's LP (its integer columns fixed) is offered
  // while it stays optimal.
  const auto classify = [&ns](bool *integral) {
    *integral = node_status_optimal(&ns) != 0;
    return 0;
  };
  CallbackContext context = cbctx_for_search(env, orig, lp, 0);
  if (!st) st = offer_node_lp(env, lp, &z, &ns, &context, classify);
  if (!st) st = build_node_lp(env, lp, nullptr, nullptr);
  return st;
}

// The tables of the preprocessing: propagation, dominance, implications,
// cliques, probing.
int preprocess(Environment *env, Problem *orig, Problem *lp) {
  SearchState *state = lp->mip->search;
  const MipParamBlock *p = run_mip(env);
  const int n = lp->data->ncols, nr = lp->data->ncols_rng;
  const SeparatorHooks &h = separator_hooks();
  int st = bndprop_init(env, lp, state);
  // Dominance between columns is a dual argument: the lazy rows the LP lacks
  // forbid it as they forbid dual reductions.
  if (!st && p->conflict_fixing == 1 && pre_dual_reductions_allowed(env, lp))
    st = dominance_lists_build(env, lp, state);
  if (!st) st = h.impltable_create(state, nr, kImplicationsPerColumn * nr);
  if (!st) st = h.impltable_from_rows(env, lp, state);
  if (!st) st = h.cliquetable_create(&state->cliques, n);
  if (!st) st = h.clique_detect_rows(env, lp, state);
  const int level = p->probe;
  if (!st && level > 0) {
    const NodeWork *s = lp->mip->settings;
    st = h.cliquetable_extend_timed(env, lp, state, s->par->start_time, s->par->time_limit,
                                    kExtendWorkPerColumn * nr + kExtendWorkBase);
    const double work = level == 1   ? kProbeWorkLight * nr
                        : level == 2 ? kProbeWorkMedium * nr
                                     : kSearchNone;
    if (!st) st = h.probe(env, lp, state, work, orig->presolve != nullptr ? 1 : 0);
  }
  if (!st && (level >= 3 || (level == 0 && n < kMergeSmallColumns &&
                             h.cliquetable_member_count(state->cliques) < kMergeSmallMembers)))
    st = h.clique_merge(env, lp, state);
  if (!st) st = h.cliquetable_fix_complement_pairs(env, lp, state);
  if (st) return st;
  state->clique_members = h.cliquetable_member_count(state->cliques);
  if (lp->mip->settings->par->display > 1 && state->clique_members > 0)
    ZLVmsg(env->results_channel, "Clique table members: %d\n", state->clique_members);
  return 0;
}

// Solves the root LP into ns; the solve's status.
// The root LP runs to the end (no fast finish) and, when the caller left the
// dual pricing to the search, with steepest edge: an inner run of its own.
// The objective limits its solve sets (the cutoff) stay for the search.
int solve_root_lp(Environment *env, Problem *lp, int asked_dual_pricing, NodeStatus *ns) {
  SearchState *state = lp->mip->search;
  NodeWork *s = lp->mip->settings;
  node_status_init(&state->node_status);
  const double t = elapsed_seconds(env);
  int iterations = 0;
  int st = 0;
  double lower = 0.0, upper = 0.0;
  {
    RunScope root(env);
    GeneralParamBlock *g = root.general();
    g->fast_finish = 0;
    if (asked_dual_pricing == 0) g->dual_pricing = kPricingRootSteepest;
    st = node_lp_solve(env, {state, lp->nodelp, lp->mip, lp->data->ctype},
                       {s->par->start_time, s->par->time_limit, run_mip(env)->start_algorithm}, ns,
                       &iterations, &s->node_objective, s->x);
    lower = g->obj_lower_limit;
    upper = g->obj_upper_limit;
  }
  run_own_general(env)->obj_lower_limit = lower;
  run_own_general(env)->obj_upper_limit = upper;
  if (s->par->display > 1)
    ZLVmsg(env->results_channel, "Root relaxation solution time = %7.2f sec.\n",
           elapsed_seconds(env) - t);
  state->iterations += iterations;
  return st;
}

// The cut pool and stores, once the root LP is solved or unbounded.
int make_cut_records(Environment *env, Problem *orig, Problem *lp, NodeStatus *ns) {
  SearchState *state = lp->mip->search;
  state->row_limit = static_cast<int>(std::floor(state->base_rows * run_mip(env)->cuts_factor));
  int st = cut_hooks().pool_create(state->row_limit - state->base_rows, state->base_rows, &state->pool);
  if (!st) st = cut_hooks().store_create(kStoreRows, kStoreNonzeros, &state->purged_cuts);
  if (!st) st = cut_hooks().store_create(kStoreRows, kStoreNonzeros, &state->user_cuts);
  if (!st) st = usercut_load_pools(env, orig, lp);
  if (!st && node_status_unbounded(ns) &&
      (ns->method == kMethodPrimal || ns->method == kMethodDual))
    st = usercut_ray_loop(env, state, {orig, lp, lp->nodelp}, lp->mip, lp->data->ctype, ns,
                          &lp->mip->settings->node_objective);
  // A root still unbounded after the loop is judged by its status.
  return st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM ? 0 : st;
}

// The root ends the search, as an exhausted tree does: with an incumbent,
// proven optimal, whose objective is then the bound
// (ZLV_STAT_INTEGER_OPTIMAL_SOLUTION), else ZLV_STAT_INTEGER_INFEASIBLE.
// The root LP's objective bounds the problem only as the LP without the
// lazy rows and user cuts that came in since (0.607 beside an optimum of
// 0.0681 on a problem whose rows are all lazy: optimal beside a gap of
// 792%).
int root_ends(SearchState *state) {
  if (!incumbent_has_solution(state->incumbent)) return ZLV_STAT_INTEGER_INFEASIBLE;
  state->best_bound = incumbent_objective(state->incumbent);
  return ZLV_STAT_INTEGER_OPTIMAL_SOLUTION;
}

// A root LP that is not optimal ends the search.
int root_not_optimal(Environment *env, Problem *lp, const NodeStatus *ns, int solve_status) {
  SearchState *state = lp->mip->search;
  state->node_status = *ns;
  if (lp->mip->settings->par->display > 1) {
    char words[512];
    mip_status_words(env, ns, words);
    node_log_header(env);
    lp->mip->settings->log_header_pending = 0;
    ZLVmsg(env->results_channel, "%7d%6d     %-45s %6d\n", 0, 0, words, state->iterations);
  }
  if (node_status_unbounded(ns)) return ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM;
  if (node_status_infeasible(ns) || node_status_objlimit(ns)) return root_ends(state);
  return solve_status ? solve_status : ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM;
}

// Fractional columns and violated SOS sets of the root LP into the settings;
// their count.
int count_root_infeasibility(Environment *env, Problem *lp, double *sum) {
  NodeWork *s = lp->mip->settings;
  int st = node_integer_infeasibility(env, lp->nodelp, lp->data->ctype, node_integrality_tol(s),
                                      &s->frac_count, &s->infeas_sum, s->cand, s->cand_frac);
  if (st) return -1;
  int sos = 0;
  double sos_sum = 0.0;
  if (lp->mip->sos && lp->mip->sos->count > 0)
    sos_count_infeasible(env, lp->nodelp, lp->mip, s->x, s->par->inttol, &sos, &sos_sum);
  s->sos_violated = sos;
  s->frac_and_sos = s->frac_count + sos;
  *sum = s->infeas_sum + sos_sum;
  return s->frac_and_sos;
}

// Binary columns of the node LP within [0, 1] with the bound kinds of 0 and
// 1, written directly; a binary the global bounds fix stays fixed.  A
// binary whose bounds this moves gets its fixed mark and basis status
// settled, and the change is raised: a root incumbent fixes binaries
// globally by the root LP's reduced costs while the node LP still holds
// them within [0, 1].  Left unmarked, such a column entered the dual
// simplex's basis and left it with the reduced cost of a fixed column,
// 1e37, which put the dual objective at 3.9e34 (wide_enum_424242_5272,
// with user cuts: the root was cut off 2.4e-4 below the cutoff, and the
// incumbent 188.368717 ended as optimal against 188.368473).
void normalize_binaries(Environment *env, Problem *lp) {
  Problem *nodelp = lp->nodelp;
  ProblemData *d = nodelp->data;
  const SearchState *state = lp->mip->search;
  bool moved = false;
  for (int j = 0; j < d->ncols; ++j) {
    if (lp->data->ctype[j] != 'B') continue;
    const double lo = state->global_lb[j] > 0.5 ? 1.0 : 0.0;
    const double up = state->global_ub[j] < 0.5 ? 0.0 : 1.0;
    const double scale = d->colscale ? d->colscale[j] : 1.0;
    const bool differs = d->lb[j] != lo * scale || d->ub[j] != up * scale;
    d->lb[j] = lo * scale;
    d->ub[j] = up * scale;
    d->lbkind[j] = lo == 0.0 ? kBoundZero : kBoundFinite;
    d->ubkind[j] = up == 0.0 ? kBoundZero : kBoundFinite;
    if (differs) node_settle_written_bounds(nodelp, j);
    moved = moved || differs;
  }
  if (moved) lp_invalidate(env, nodelp, CHG_BOUNDS);
}

// The root node over the root LP's outcome (f infeasibilities summing to
// sum), kept in the search state.
int make_root_node(Environment *env, Problem *lp, int f, double sum) {
  SearchState *state = lp->mip->search;
  Node *root = node_create();
  if (!root) return ZLV_ERR_NO_MEMORY;
  root->infeas_sum = sum;
  root->estimate = kRootEstimate;
  root->bound = state->root_objective;
  root->parent_infeas_count = f;
  root->packed_rows = lp->nodelp->data->nrows;
  root->sequence = 0;
  root->branch_column = -1;
  state->root_node = root;
  if (lp->data->nint > 0) normalize_binaries(env, lp);
  return classify_rows(env, lp, state->base_rows, &state->row_class);
}

// An optimal root LP: the root node, or 101 when it is integral.
int root_optimal(Environment *env, Problem *orig, Problem *lp) {
  SearchState *state = lp->mip->search;
  NodeWork *s = lp->mip->settings;
  int st = record_reduced_cost_bounds(env, lp, state);
  if (st) return st;
  state->root_objective = state->best_bound = s->node_objective;
  state->root_iterations = state->iterations;
  double sum = 0.0;
  int f = count_root_infeasibility(env, lp, &sum);
  if (f < 0) return ZLV_ERR_NO_MEMORY;
  NodeStatus ns;
  node_status_set(&ns, ZLV_STAT_OPTIMAL, -1);
  // An integral root LP: lazy rows and user cuts, then the count again.
  const auto classify = [&](bool *integral) {
    *integral = false;
    int r = 0;
    if (node_status_optimal(&ns))
      r = usercut_node_loop(env, state, {orig, lp, lp->nodelp}, lp->mip, lp->data->ctype, &ns,
                            &s->node_objective, 0);
    if (r || !node_status_optimal(&ns)) return r;
    f = count_root_infeasibility(env, lp, &sum);
    if (f < 0) return ZLV_ERR_NO_MEMORY;
    *integral = f == 0;
    return 0;
  };
  IntegralSplit split;
  if (f == 0) {
    bool integral = false;
    st = classify(&integral);
    if (!st && integral) {
      CallbackContext context = cbctx_for_search(env, orig, lp, 0);
      st = offer_node_lp(env, lp, &s->node_objective, &ns, &context, classify, &split);
    }
    if (st) return st;
    if (!node_status_optimal(&ns)) {
      state->node_status = ns;
      if (node_status_infeasible(&ns) || node_status_objlimit(&ns)) return root_ends(state);
    }
  }
  // An integral root whose point fell short of its bound, with integers of
  // room, is a node of the search: the node loop splits it on them.  Its
  // counts stand at one, as an open set's do (the estimates divide by them).
  if (f == 0 && split.column >= 0) {
    f = 1;
    sum = 1.0;
  }
  state->root_fractional = f;
  state->root_infeasibility = sum;
  if (f == 0) {
    st = nodelp_set_bounds(env, lp->nodelp, state->global_lb, state->global_ub);
    if (st) return st;
    // A root LP solved again after a refusal (or repaired) may have moved
    // either way; an incumbent callback that rejected the root's solution,
    // a caller's cutoff that excludes it, or a point the caller's problem
    // refused, leaves nothing.
    return root_ends(state);
  }
  if (s->par->rounding_heuristic == 0 && root_mostly_near_integral(s))
    lp->mip->params->rounding_heuristic = 1;
  return make_root_node(env, lp, f, sum);
}

// A root LP the dual simplex calls unbounded may be primal infeasible as
// well: the primal simplex from the dual's basis has the last word.  0 or
// an error.
int root_settle_unbounded(Environment *env, Problem *lp, NodeStatus *ns) {
  int iterations = 0;
  const int st = node_lp_confirm_unbounded(env, lp->nodelp, ns, &iterations);
  lp->mip->search->iterations += iterations;
  return st;
}

// An unbounded root LP with a set left open: the root node has no bound,
// and the node loop splits the set before it reads LP values.
int root_open_set(Environment *env, Problem *lp) {
  SearchState *state = lp->mip->search;
  state->root_unbounded = 1;
  state->root_objective = state->best_bound = lp->mip->settings->node_objective = -kSearchNone;
  state->root_iterations = state->iterations;
  state->root_fractional = 1;
  state->root_infeasibility = 1.0;
  return make_root_node(env, lp, 1, 1.0);
}

// For new and resumed searches: the objective step and the user's cutoff.
int objective_and_cutoff(Environment *env, Problem *lp) {
  SearchState *state = lp->mip->search;
  NodeWork *s = lp->mip->settings;
  SearchParams *par = lp->mip->params;
  int st = objective_is_integral(env, lp, &par->objective_integral, &par->objective_step);
  if (st) return st;
  incumbent_set_step(state->incumbent, s->par->objective_step);
  if (s->par->display != 0 && s->par->objective_integral)
    ZLVmsgstr(env->results_channel, "Objective is integral.\n");
  // A resumed search drops an incumbent that a cutoff set since excludes.
  incumbent_set_cutoff(state->incumbent, incumbent_caller_cutoff(env, lp));
  const double limit = cutoff_limit(incumbent_cutoff(state->incumbent));
  if (sense_of(lp) < 0)
    run_own_general(env)->obj_lower_limit = -limit;
  else
    run_own_general(env)->obj_upper_limit = limit;
  return 0;
}

// The degradation estimates of a new search.
void set_estimates(Problem *lp) {
  SearchState *state = lp->mip->search;
  const double c = incumbent_cutoff(state->incumbent), z = state->root_objective;
  const double s = state->root_infeasibility;
  if (c >= kNoCutoff) {
    const double g = kEstimateShare * std::fabs(z);
    state->degrade_per_infeas = g / s;
    state->reference_objective = z + g;
  } else {
    const double g = std::fabs(c - z);
    state->degrade_per_infeas = g / s;
    state->degrade_per_frac = g / state->root_fractional;
    state->reference_objective = c;
  }
}

int new_search(Environment *env, Problem *orig, Problem *lp, int start_used,
               int asked_dual_pricing) {
  const double t0 = elapsed_seconds(env);
  int st = mip_create_search_state(env, lp);
  if (st) return st;
  SearchState *state = lp->mip->search;
  if (orig->presolve) st = separator_hooks().probe_implied_integers(env, lp, state);
  if (!st && !lp->nodelp) st = build_node_lp(env, lp, nullptr, nullptr);
  if (!st) st = make_call_records(env, lp, t0);
  if (!st && start_used) st = take_start(env, orig, lp);
  if (!st) st = root_setup_global_bounds(env, lp);
  if (!st && lp->mip->sos && lp->mip->sos->count > 0)
    st = root_check_sos_bounds(env, state, lp->mip->sos);
  if (!st) st = preprocess(env, orig, lp);
  if (!st) st = node_lp_from_global(env, lp);
  if (st) return st;
  print_emphasis(env, lp->mip->settings);
  NodeStatus ns;
  int solved = solve_root_lp(env, lp, asked_dual_pricing, &ns);
  if (solved == 0 || node_status_unbounded(&ns)) {
    const bool unbounded = node_status_unbounded(&ns);
    st = make_cut_records(env, orig, lp, &ns);
    if (st) return st;
    // Rows added along the unbounded direction may have bounded the root.
    if (unbounded && node_status_optimal(&ns)) solved = 0;
  }
  if (solved == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM) {
    st = root_settle_unbounded(env, lp, &ns);
    if (st) return st;
  }
  int set = 0, split = 0;
  if (solved == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM && node_status_unbounded(&ns) &&
      sos_open_split(lp->nodelp, lp->mip->sos, &set, &split))
    st = root_open_set(env, lp);
  else if (solved != 0 || !node_status_optimal(&ns))
    return root_not_optimal(env, lp, &ns, solved);
  else
    st = root_optimal(env, orig, lp);
  if (st) return st;
  st = objective_and_cutoff(env, lp);
  if (st) return st;
  set_estimates(lp);
  return root_setup_priorities(lp);
}

// The families whose parameter is now -1 are off for the rest of the search.
void switch_off_families(const MipParamBlock *p, SearchState *state) {
  int params[kCutLevels];
  cut_levels_of(p, params);
  for (int k = 0; k < kCutLevels; ++k)
    if (params[k] == -1) state->cut_level[k] = -1;
}

// The stores of user cuts and lazy constraints and of purged cuts of a
// resumed search: a search read from a tree file comes without them, and
// its problem's sets bind it as they bound the search that wrote it.
int resumed_stores(Environment *env, Problem *orig, Problem *lp) {
  SearchState *state = lp->mip->search;
  int st = 0;
  if (!state->purged_cuts)
    st = cut_hooks().store_create(kStoreRows, kStoreNonzeros, &state->purged_cuts);
  if (!st && !state->user_cuts) {
    st = cut_hooks().store_create(kStoreRows, kStoreNonzeros, &state->user_cuts);
    if (!st) st = usercut_load_pools(env, orig, lp);
  }
  return st;
}

// A resumed search whose cut pool is new (read from a tree file) lacks the
// rows the first search added along the unbounded directions of its root
// LP: its LP over the global bounds is solved, and while it is unbounded
// the stored rows and the cut callback's cuts it breaks are added, as at
// a new root.  Otherwise every node LP would be unbounded where the model
// with those rows is not.
int resumed_rays(Environment *env, Problem *orig, Problem *lp) {
  SearchState *state = lp->mip->search;
  NodeWork *s = lp->mip->settings;
  if (cut_hooks().store_count(state->user_cuts) == 0 && !s->par->cut_callback) return 0;
  NodeStatus ns;
  int iterations = 0;
  const int solved = node_lp_solve(env, {state, lp->nodelp, lp->mip, lp->data->ctype},
                                   {s->par->start_time, s->par->time_limit, s->par->node_algorithm},
                                   &ns, &iterations, &s->node_objective, s->x);
  state->iterations += iterations;
  if (solved != 0 && solved != ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM) return solved;
  if (!node_status_unbounded(&ns) || (ns.method != kMethodPrimal && ns.method != kMethodDual))
    return 0;
  const int st = usercut_ray_loop(env, state, {orig, lp, lp->nodelp}, lp->mip, lp->data->ctype,
                                  &ns, &s->node_objective);
  // A node LP still unbounded is judged in the node loop.
  return st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM ? 0 : st;
}

int resumed_search(Environment *env, Problem *orig, Problem *lp) {
  const double t0 = elapsed_seconds(env);
  SearchState *state = lp->mip->search;
  int st = lp->nodelp ? 0 : build_node_lp(env, lp, nullptr, nullptr);
  if (!st) st = make_call_records(env, lp, t0);
  if (!st) st = node_lp_from_global(env, lp);
  if (st) return st;
  print_emphasis(env, lp->mip->settings);
  incumbent_clear_count(state->incumbent);
  st = cut_hooks().sync_thread(state->pool, 0, lp->nodelp);
  if (!st) st = cut_hooks().add_to_lp(env, lp->nodelp, state->pool, 0);
  state->row_limit = static_cast<int>(std::floor(state->base_rows * run_mip(env)->cuts_factor));
  if (!st) st = cut_hooks().set_capacity(state->pool, state->row_limit - state->base_rows);
  if (!st) st = nodelp_set_bounds(env, lp->nodelp, state->global_lb, state->global_ub);
  if (!st) st = bndprop_init(env, lp, state);
  const bool new_pool = !state->pool;
  if (!st && new_pool)
    st = cut_hooks().pool_create(state->row_limit - state->base_rows, state->base_rows, &state->pool);
  if (!st) st = resumed_stores(env, orig, lp);
  if (!st && new_pool) st = resumed_rays(env, orig, lp);
  if (st) return st;
  switch_off_families(run_mip(env), state);
  st = objective_and_cutoff(env, lp);
  return st ? st : root_setup_priorities(lp);
}

}  // namespace

int root_mostly_near_integral(const NodeWork *s) {
  int near = 0;
  for (int k = 0; k < s->frac_count; ++k) {
    const double f = s->cand_frac[k];
    if (f < kRoundingNear || f > 1.0 - kRoundingNear) ++near;
  }
  return near > kRoundingShare * s->frac_count;
}

int mip_root(Environment *env, Problem *orig, Problem *lp, int resume, int start_used,
             int asked_dual_pricing) {
  const int r = resume ? resumed_search(env, orig, lp)
                       : new_search(env, orig, lp, start_used, asked_dual_pricing);
  free_child_envs(env, lp);
  return r;
}
