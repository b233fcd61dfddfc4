// The rounds of the root cut loop: solve the node LP, test progress,
// evaluate the root, offer an integral solution, log, separate, and repeat
// while the round added cuts; then purge the slack cuts.
#include "search/root/root_cuts.h"

#include <algorithm>
#include <cmath>

#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/callbacks/usercut.h"
#include "search/core/incumbent.h"
#include "search/hooks/cut_hooks.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/nodelp/node_offer.h"
#include "search/nodelp/rc_fixing.h"
#include "search/root/root_cut_loop.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

constexpr double kProgressTol = 1e-5;
// Rounds in a row that may move the bound by less than kProgressTol before
// the separators stop: on models with a large objective the rounds that
// follow a small step often close a good share of the gap again.
constexpr int kStallRounds = 2;
constexpr double kNoCutoff = 1e74;
// The separators stop once the last kTailRounds rounds together moved the
// bound by less than kTailShare of what the rounds gained so far, and the
// rounds' LPs took more than kTailWork times the iterations of the root LP:
// the rounds that follow cost more (the LP grows) and gain little.  Cheap
// rounds go on, for on some models a plateau of small gains ends in a
// large one.
constexpr double kTailShare = 0.02;
constexpr int kTailWork = 3;

double cutoff(const RootLoop &R) { return incumbent_cutoff(R.state->incumbent); }

bool passes_continue(const RootLoop &R) {
  const int gomory_param = run_mip(R.env)->gomory_passes;
  if ((R.gomory_level > 0 || gomory_param > 0) && R.now.gomory > 0 && R.gomory_left > 0)
    return true;
  return R.now.disjunctive > 0 && R.disj_level > 0 && R.disj_left > 0;
}

// Whether the bound's gain of the last rounds tailed off while the rounds
// grew costly; records z as the objective of the round.
bool tailing_off(RootLoop &R, int round, double z) {
  const int done = R.state->iterations;  // up to the round before this one
  if (round == 0) {
    R.first_objective = z;
    R.first_iterations = done;
  }
  double &slot = R.recent[round % kTailRounds];
  const double before = slot;  // the objective kTailRounds rounds ago
  slot = z;
  const bool costly = done - R.first_iterations > kTailWork * std::max(R.first_iterations, 1);
  return round >= kTailRounds && costly && z - before < kTailShare * (z - R.first_objective);
}

// Step a-d of a round that solves: the solve, reduced-cost tightening after
// the first round, and the progress test.
int solve_round(RootLoop &R, int round) {
  NodeWork *s = R.s;
  const double prev = s->node_objective;
  int st = node_lp_solve(R.env, {R.state, R.nodelp, R.mip, R.ctype},
                         {s->par->start_time, s->par->time_limit, s->par->node_algorithm},
                         &R.status, &R.iterations, &s->node_objective, s->x);
  // A dual verdict of unbounded may be the rounding's.  A root LP that the
  // primal simplex finds unbounded too lacks stored rows that bound it: the
  // rows its direction breaks (or all of them) go in as at the first solve.
  st = node_lp_settle_unbounded(R.env, R.nodelp, st, &R.status, &R.iterations, &s->node_objective,
                                s->x);
  if (st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM && node_status_unbounded(&R.status)) {
    const int bounded = usercut_ray_loop(R.env, R.state, {R.orig, R.lp, R.nodelp}, R.mip, R.ctype,
                                         &R.status, &s->node_objective);
    if (bounded != ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM) st = bounded;
    if (!st && !node_status_optimal(&R.status) && !node_status_infeasible(&R.status))
      st = ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM;
  }
  if (st) {
    if (st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM || st == ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION)
      R.state->node_status = R.status;
    return st;
  }
  const double z = s->node_objective, c = cutoff(R);
  // Each round's LP records the objective bounds its reduced costs imply
  // (the larger per column is kept): counted from the objective the cuts
  // have raised, they let a new cutoff fix far more columns than the first
  // root LP's alone (air04 with one thread: 713 nodes instead of 1,070).
  if (round > 0) {
    st = record_reduced_cost_bounds(R.env, R.lp, R.state);
    if (st) return st;
  }
  if (round > 0 && run_mip(R.env)->reduced_cost_fix &&
      (incumbent_has_solution(R.state->incumbent) || std::fabs(c) < kNoCutoff)) {
    st = reduced_cost_fixing(R.env, R.nodelp, R.state, R.ctype, R.mip, c - z);
    if (st) return st;
    // Fixings drop the LP's solution status while its values still hold:
    // the round judges the root and may offer it, so the solution must be
    // readable again (the solve starts from the optimal basis).
    if (R.nodelp->solstat == 0) {
      int iterations = 0;
      st = node_lp_solve(R.env, {R.state, R.nodelp, R.mip, R.ctype},
                         {s->par->start_time, s->par->time_limit, s->par->node_algorithm},
                         &R.status, &iterations, &s->node_objective, s->x);
      R.iterations += iterations;
      if (st) return st;
    }
  }
  const bool progress = z - prev > kProgressTol * (std::fabs(z) + std::fabs(prev));
  R.stalled = progress ? 0 : R.stalled + 1;
  const bool tail = tailing_off(R, round, z);
  bool go_on = (passes_continue(R) || R.stalled <= kStallRounds) && !tail;
  if (run_mip(R.env)->cut_passes > 0) go_on = true;
  if (root_round_total(R.now, R.stored_now) > 0 && !go_on) root_loop_all_off(R);
  return 0;
}

// Step 5: the classification, and for an integral root the user cuts and
// lazy constraints, then the offer to the incumbent store (which may solve
// the root LP again and classify it afresh, search/nodelp/node_offer.h).
int evaluate_root(RootLoop &R) {
  const Node *root = *R.root;
  const NodeBranch branch{-1, 'N', 0.0, root->bound, root->packed_rows};
  PseudoCostObservation observed;
  auto evaluate = [&] {
    return node_evaluate(R.env, {R.state, R.nodelp, R.mip, R.ctype}, &R.status, &R.outcome, &branch,
                         cutoff(R), &observed);
  };
  NodeWork *s = R.s;
  const auto classify = [&](bool *integral) {
    *integral = false;
    int st = 0;
    if (node_status_optimal(&R.status))
      st = usercut_node_loop(R.env, R.state, {R.orig, R.lp, R.nodelp}, R.mip, R.ctype, &R.status,
                             &s->node_objective, 0);
    if (!st) st = evaluate();
    *integral = !st && R.outcome == kNodeIntegral;
    return st;
  };
  int st = evaluate();
  if (st || R.outcome != kNodeIntegral) return st;
  bool integral = false;
  st = classify(&integral);
  if (st || !integral) return st;
  CallbackContext context = cbctx_for_search(R.env, R.orig, R.lp, 0);
  const NodeLpRef node{R.state, R.nodelp, R.mip, R.ctype};
  const NodeSolveLimits limits{s->par->start_time, s->par->time_limit, s->par->node_algorithm};
  IntegralSplit split;
  const IntegralOffer offer{R.state->incumbent, 0, s->node_number, &context, node, limits,
                            &R.status, &s->node_objective, s->x, &split};
  st = node_offer_integral(R.env, offer, classify, &R.new_incumbent);
  // A root to be split for its other integers stays open: the search
  // splits it as any node (search/nodelp/node_offer.h).
  if (!st && split.column >= 0) R.outcome = kNodeFractional;
  if (st || R.outcome != kNodeIntegral) return st;
  return nodelp_set_bounds(R.env, R.nodelp, R.state->global_lb, R.state->global_ub);
}

void log_round(RootLoop &R, int round) {
  NodeWork *s = R.s;
  if (s->par->display <= 1) return;
  const NodeLogRow row{.outcome = R.outcome,
                       .incumbent_node = s->node_number,
                       .nodes_left = R.state->nodes_left,
                       .iterations = R.state->iterations,
                       .objective = s->node_objective,
                       .best_node = R.state->best_bound,
                       .best_integer = incumbent_objective(R.state->incumbent),
                       .iinf = s->frac_count,
                       .new_incumbent = R.new_incumbent,
                       .heuristic = 0};
  if (round == 0)
    node_log_line(R.env, R.nodelp, s, *R.root, row, 1);
  else if (root_round_total(R.now, R.stored_now) > 0)
    cut_round_log_line(R.env, R.nodelp, &R.now, row);
}

enum RoundEnd { ROUND_NEXT, ROUND_PURGE, ROUND_CLOSED };

// One round; *end what follows it.  0 or the status that ends the loop.
int run_round(RootLoop &R, int round, RoundEnd *end) {
  NodeWork *s = R.s;
  Node *root = *R.root;
  int st = search_check_limits(R.env, R.state, s, &R.ctx);
  if (st) return st;
  s->frac_and_sos = -1;
  s->infeas_sum = 0.0;
  R.new_incumbent = 0;
  R.iterations = 0;
  if (cutoff_excludes(root->bound, cutoff(R))) {
    node_status_set(&R.status, ZLV_STAT_OPTIMAL, -1);
    s->node_objective = root->bound;
    root_loop_all_off(R);
  } else {
    st = solve_round(R, round);
  }
  R.state->iterations += R.iterations;
  if (st) return st;
  R.state->best_bound = R.state->tree ? R.state->tree->best_bound : kSearchNone;
  st = evaluate_root(R);
  if (st) return st;
  const bool open = R.outcome == kNodeFractional || (R.outcome == kNodeIntegral && !R.new_incumbent);
  if (open) R.state->best_bound = std::min(s->node_objective, R.state->best_bound);
  log_round(R, round);
  *end = !open ? ROUND_CLOSED : round >= R.limit ? ROUND_PURGE : ROUND_NEXT;
  if (*end != ROUND_NEXT) return 0;
  root->bound = s->node_objective;
  R.now = CutRoundCounts{};
  R.stored_now = 0;
  if (R.outcome == kNodeFractional) st = root_loop_separate(R);
  if (!st && root_round_total(R.now, R.stored_now) == 0) *end = ROUND_PURGE;
  return st;
}

}  // namespace

int root_cut_loop(Environment *env, Problem *orig, Problem *lp, Node **root, int *rounds_done) {
  *rounds_done = 0;
  if (!*root) return 0;
  RootLoop R{};
  R.env = env;
  R.orig = orig;
  R.lp = lp;
  R.nodelp = lp->nodelp;
  R.mip = lp->mip;
  R.state = lp->mip->search;
  R.s = lp->mip->settings;
  R.ctype = lp->data->ctype;
  R.root = root;
  int st = cut_hooks().set_threads(R.state->pool, 1);
  if (!st) st = incumbent_set_threads(R.state->incumbent, 1);
  if (st) return st;
  R.state->nodes_left = tree_node_count(R.state->tree) + 1;
  (*root)->direction = 'N';
  root_loop_setup(R);
  node_status_init(&R.status);
  for (int round = 0;; ++round) {
    RoundEnd end = ROUND_NEXT;
    st = run_round(R, round, &end);
    if (st) return st;
    *rounds_done = 1;
    if (end == ROUND_CLOSED) {
      node_free(root);
      return 0;
    }
    if (end == ROUND_PURGE) return root_loop_purge(R);
  }
}
