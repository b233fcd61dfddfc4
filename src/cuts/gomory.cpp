// The Gomory separator's run over the candidates of the root node LP: the
// gate on an optimal simplex solution, the working LP, the nonzero budget,
// the branching penalties that order the candidates and fix the columns
// whose penalty reaches the gap, the time limit and the MIP callback, and
// the cuts handed to the pool.
#include "cuts/gomory.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "cuts/cut_pool.h"
#include "cuts/impl_table.h"
#include "env/channel.h"
#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch/branch.h"
#include "search/callbacks/callback.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "search/nodelp/rc_fixing.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

// Without an automatic budget the entries the cuts may bring are unlimited.
constexpr long kNoBudget = 2100000000;
// Automatic settings stop once the rows hold this many times the entries of
// the rows without cuts.
constexpr long kEntriesFactor = 5;
// The gap to the cutoff, capped where no incumbent is known.
constexpr double kGapCap = 1e37;
// Seconds between calls of the MIP callback and between progress lines.
constexpr double kCallbackSpacing = 0.5;
constexpr double kProgressSpacing = 10.0;
// Score of a candidate already taken.
constexpr double kTaken = -1e75;

struct GomoryRun {
  Environment *env;
  Problem *lp, *nodelp;
  MipData *mip;
  SearchState *state;
  const SeparatorArgs *a;  // the node: parameters, objective, candidates
  CutPool *pool;
  int thread;
  GomoryLp g;
  GomoryWork w;
  std::vector<double> score, pen_down, pen_up;
  const int *vub;
  long budget;
  double gap;
  int count;
  GomoryTally *tally;
};

int negated(int st) { return st > 0 ? -st : st; }

// Whether the node LP holds an optimal simplex solution to work from.
bool solution_usable(const Problem *nodelp) {
  return lp_has_solution(nodelp) && lp_stat_is_optimal_like(nodelp) &&
         lp_has_simplex_solution_stat(nodelp);
}

void cannot_generate(const GomoryRun &R) {
  if (R.a->par->display != 0)
    ZLVmsg(R.env->warning_channel, "Warning: cannot generate Gomory cuts.\n");
}

// Under automatic settings: five times the entries of the model's rows less
// those of all rows; otherwise unlimited.
long nonzero_budget(const GomoryRun &R) {
  if (R.state->cut_level[LV_GOMORY] != 0 || run_mip(R.env)->gomory_passes != 0) return kNoBudget;
  return kEntriesFactor * gomory_lp_entries(R.g, R.state->base_rows) -
         gomory_lp_entries(R.g, R.g.m);
}

// Down and up penalties of the candidates strictly inside the integrality
// tolerance, from the dual ratio tests, and the scores that order them.
void penalties_and_scores(GomoryRun &R, int candidates) {
  const CandidateList &cl = R.a->cands;
  const double tol = run_mip(R.env)->integrality_tol;
  R.pen_down.assign(static_cast<size_t>(candidates), 0.0);
  R.pen_up.assign(static_cast<size_t>(candidates), 0.0);
  std::vector<int> pos, which;
  for (int c = 0; c < candidates; ++c) {
    const double f = cl.frac[c];
    if (f <= tol || f >= 1.0 - tol) continue;
    pos.push_back(cl.cand[c]);
    which.push_back(c);
  }
  std::vector<double> down(pos.size() + 1), up(pos.size() + 1);
  if (!pos.empty()) {
    adv_dual_ratio_both(R.env, R.nodelp, pos.data(), static_cast<int>(pos.size()), down.data(),
                        up.data(), nullptr, nullptr, nullptr, nullptr);
    penalties_confirm_infinite(R.env, R.nodelp, pos.data(), static_cast<int>(pos.size()),
                               down.data(), up.data());
  }
  for (size_t q = 0; q < pos.size(); ++q) {
    const int c = which[q];
    R.pen_down[c] = cl.frac[c] * down[q];
    R.pen_up[c] = (1.0 - cl.frac[c]) * up[q];
  }
  R.score.resize(static_cast<size_t>(candidates));
  for (int c = 0; c < candidates; ++c) {
    const double lo = std::min(R.pen_down[c], R.pen_up[c]);
    R.score[c] = 100.0 * lo + std::max(R.pen_down[c], R.pen_up[c]);
  }
}

// The candidate of the largest score (the first on ties), -1 when none.
int take_best(GomoryRun &R) {
  int best = -1;
  for (size_t c = 0; c < R.score.size(); ++c)
    if (R.score[c] > -1.0 && (best < 0 || R.score[c] > R.score[best])) best = static_cast<int>(c);
  if (best >= 0) R.score[best] = kTaken;
  return best;
}

// Moves one side of column j to value in the node's bound list, the node LP
// and the global bounds, and forgets j's reduced-cost record.
int move_bound(GomoryRun &R, int j, char side, double value) {
  return search_fix_bound_globally(R.env, R.nodelp, R.a->work, R.state, R.lp->data->ctype, j, side,
                                   value);
}

// Penalty fixing of candidate c on column j; *sides the bounds moved (0 to
// 2).
int fix_by_penalty(GomoryRun &R, int c, int j, double down, double up, int *sides) {
  int st = 0;
  *sides = 0;
  if (cutoff_excludes(R.pen_up[c], R.gap)) {
    st = move_bound(R, j, kBoundUpper, down);
    ++*sides;
  }
  if (!st && cutoff_excludes(R.pen_down[c], R.gap)) {
    st = move_bound(R, j, kBoundLower, up);
    ++*sides;
  }
  return st;
}

// The MIP callback (at most every kCallbackSpacing seconds) and the progress
// line (every kProgressSpacing seconds); 0 or the status that stops.
struct Clock {
  double t0, last_callback, last_line;
};

int report_progress(GomoryRun &R, Clock &clk, double t, int k, int K) {
  const MipParamBlock *p = run_mip(R.env);
  if (p->mip_callback && t - clk.last_callback > kCallbackSpacing) {
    clk.last_callback = t;
    R.state->gomory_progress = static_cast<double>(k) / K;
    CallbackContext ctx{nullptr, R.lp, R.state, R.env, R.nodelp, R.mip, R.g.type.data(), R.thread};
    if (p->mip_callback(R.env, &ctx, ZLV_CB_MIP_FRACCUT, p->mip_callback_handle) != 0)
      return incumbent_node(R.state->incumbent) >= 0 ? ZLV_STAT_ABORTED_INTEGER_FEASIBLE
                                                     : ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
  }
  if (p->mip_display > 0 && t - clk.last_line > kProgressSpacing) {
    clk.last_line = t;
    ZLVmsg(R.env->results_channel,
           "Elapsed time %0.2f sec. for %d of %d candidates for Gomory cuts\n", t - clk.t0, k, K);
  }
  return 0;
}

int time_status(const GomoryRun &R) {
  return incumbent_has_solution(R.state->incumbent)
             ? ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE
             : ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
}

// Column j can reach neither side of its split: both bounds cross.
int close_node(GomoryRun &R, int j, double down, double up) {
  int st = move_bound(R, j, kBoundUpper, down);
  if (!st) st = move_bound(R, j, kBoundLower, up);
  return st;
}

int add_cut(GomoryRun &R) {
  GomoryWork &w = R.w;
  const int nnz = static_cast<int>(w.ind.size());
  int duplicate = 0, position = 0;
  const int st = cutpool_add_cut(R.pool, R.thread,
                                 CutRow{CUT_GOMORY, 'L', w.rhs, nnz, w.ind.data(), w.val.data()},
                                 &duplicate, &position);
  if (st) return st;
  R.budget -= nnz;
  return 0;
}

enum Step { STEP_NEXT, STEP_STOP };

// Candidate c: fixing by penalties, and its cut unless both sides went (the
// row's cut holds whatever the basic column's bounds, and cuts the point
// off where the fixing only moves one bound: mitre's root, whose
// candidates' far sides no column reaches, took 47 nodes with the fixings
// alone and 10 with their cuts too).  *step whether to go on.
int examine(GomoryRun &R, int c, Step *step) {
  const int p = R.a->cands.cand[c];
  const int j = R.g.head[p];
  *step = STEP_NEXT;
  if (j < 0 || j >= R.g.n) return 0;
  const double x = R.g.x[j], down = std::floor(x), up = std::ceil(x);
  if (down < R.g.lb[j] || up > R.g.ub[j] || down == up) return 0;
  int sides = 0;
  int st = fix_by_penalty(R, c, j, down, up, &sides);
  if (sides > 0) {
    R.count += 1;
    if (R.tally) R.tally->fixed += 1;
  }
  if (st || sides == 2) return st;
  st = gomory_tableau_row(R.env, R.nodelp, R.g, p, &R.w);
  if (st) return st;
  const GomoryOutcome outcome = gomory_cut_from_row(R.g, j, R.vub, R.state->base_rows, &R.w);
  if (R.tally) ++R.tally->outcomes[outcome];
  if (outcome == GOMORY_INFEASIBLE) {
    *step = STEP_STOP;
    st = close_node(R, j, down, up);
    R.count += !st;
    return st;
  }
  if (outcome != GOMORY_CUT) return 0;
  st = add_cut(R);
  R.count += !st;
  if (R.budget <= 0) *step = STEP_STOP;
  return st;
}

int candidate_loop(GomoryRun &R, int candidate_limit) {
  const int K = std::min(candidate_limit, R.a->cands.count);
  const double t0 = elapsed_seconds(R.env);
  Clock clk{t0, t0, t0};
  R.gap = std::min(incumbent_cutoff(R.state->incumbent) - R.a->objective, kGapCap);
  for (int k = 0; k < K; ++k) {
    const double t = elapsed_seconds(R.env);
    if (t - R.a->par->start_time > R.a->par->time_limit) return time_status(R);
    int st = report_progress(R, clk, t, k, K);
    if (st) return st;
    const int c = take_best(R);
    if (c < 0) return 0;
    Step step = STEP_NEXT;
    st = examine(R, c, &step);
    if (st || step == STEP_STOP) return st;
  }
  return 0;
}

int run(GomoryRun &R, int candidate_limit) {
  gomory_lp_build(R.nodelp, R.lp->data->ctype, &R.g);
  R.g.wide = R.state->wide_rows != 0;
  R.budget = nonzero_budget(R);
  if (R.budget < 1) return 0;
  int st = gomory_lp_read_solution(R.env, R.nodelp, &R.g);
  if (st) return st;
  gomory_lp_slack_bounds(&R.g);
  gomory_work_init(R.g, &R.w);
  const int candidates = std::min(R.a->cands.count, R.a->par->cand_capacity);
  penalties_and_scores(R, candidates);
  R.vub = impltable_controlling_binaries(R.state);
  return candidate_loop(R, candidate_limit);
}

}  // namespace

int gomory_separate(const SeparatorArgs &a, int *count, GomoryTally *tally) {
  *count = 0;
  Environment *env = a.env;
  Problem *nodelp = a.nodelp;
  const int candidate_limit = a.max_cuts;
  GomoryRun R{};
  R.env = env;
  R.lp = a.lp;
  R.nodelp = nodelp;
  R.mip = a.lp->mip;
  R.state = a.state;
  R.a = &a;
  R.pool = a.state->pool;
  R.thread = a.thread;
  R.tally = tally;
  if (!solution_usable(nodelp)) {
    cannot_generate(R);
    return 0;
  }
  const int setup = advanced_simplex_setup(env, nodelp, 0, 1);
  if (setup) {
    cannot_generate(R);
    return negated(setup);
  }
  int st = 0;
  try {
    st = run(R, candidate_limit);
  } catch (const std::bad_alloc &) {
    // Only the working arrays allocate, all before the first cut.
    R.count = 0;
    st = ZLV_ERR_NO_MEMORY;
  }
  *count = R.count;
  return st;
}

namespace {
int separate_untallied(const SeparatorArgs &a, int *added) { return gomory_separate(a, added); }
}  // namespace

void cuts_gomory_register() { separator_hooks_edit().gomory = separate_untallied; }
