// The disjunctive cut generator at the root: the options of its own LP
// solves, the gate on the node LP, the working copy and the cut
// LP "disjd", the loop over the candidates by score with its time limit,
// callback and progress line, and the status on the way out.
#include "cuts/disj_cuts.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "cuts/disj_run.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch/branch.h"
#include "search/callbacks/callback.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "simplex/simplex.h"

namespace {

constexpr int kMaxCandidates = 100;       // candidates examined per call
constexpr int kMinimize = 1;
constexpr double kTightTolFloor = 1e-9;   // the side solves' optimality tolerance floor
constexpr double kTightTolFactor = 0.01;  // ... a hundredth of the environment's
constexpr double kCallbackEvery = 0.5;    // seconds between progress callbacks
constexpr double kLogEvery = 10.0;        // seconds between progress lines
constexpr double kGapCap = 1e37;
constexpr double kPicked = -1e75;         // score of a candidate already taken
constexpr double kNoScore = -1.0;         // candidates at or below are not taken

// The side solves run in an inner run of their own: no fast finish, the
// optimality tolerance tightened to a hundredth (not below the floor) and a
// time limit set before each solve (solve_side).
void side_options(GeneralParamBlock *g) {
  g->fast_finish = 0;
  if (g->optimality_tol > kTightTolFloor)
    g->optimality_tol = std::max(kTightTolFactor * g->optimality_tol, kTightTolFloor);
}

// Penalties of the candidates and their scores: the larger penalty plus a
// hundred times the smaller.
void score_candidates(DisjRun &R) {
  candidate_penalties(R.env, R.nodelp, R.mip);
  const NodeWork *s = R.s;
  for (int c = 0; c < s->frac_count; ++c)
    R.score[c] = 100.0 * std::min(s->pen_down[c], s->pen_up[c]) +
                 std::max(s->pen_down[c], s->pen_up[c]);
}

int prepare(DisjRun &R) {
  const int m = R.nodelp->data->nrows;
  try {
    R.head.assign(static_cast<size_t>(m), 0);
    R.y.assign(static_cast<size_t>(m), 0.0);
    R.score.assign(static_cast<size_t>(std::max(R.s->frac_count, 1)), 0.0);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  int st = disj_copy_build(R.env, R.nodelp, &R.c);
  if (st) return st;
  st = ZLVgetbhead(R.env, R.nodelp, R.head.data(), nullptr);
  if (st) return -st;
  try {
    const size_t T = static_cast<size_t>(R.c.T);
    R.index.resize(T);
    for (int k = 0; k < R.c.T; ++k) R.index[k] = k;
    R.alpha.assign(T, 0.0);
    R.objective.assign(T, 0.0);
    for (DisjSide *side : {&R.down, &R.up}) {
      side->dj.assign(T, 0.0);
      side->stat.assign(T, 0);
    }
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  score_candidates(R);
  R.gap = std::min(incumbent_cutoff(R.state->incumbent) - R.s->node_objective, kGapCap);
  return 0;
}

int create_cut_lp(DisjRun &R) {
  int st = 0;
  R.disjd = ZLVcreateprob(R.env, &st, "disjd");
  if (st) return -st;
  const DisjCopy &c = R.c;
  std::vector<int> cnt(static_cast<size_t>(c.T));
  for (int k = 0; k < c.T; ++k) cnt[k] = c.end[k] - c.beg[k];
  // A model without matrix entries or rows still hands over valid arrays.
  int no_index = 0;
  double no_value = 0.0;
  char no_sense = 'E';
  const int *ind = c.ind.empty() ? &no_index : c.ind.data();
  const double *val = c.val.empty() ? &no_value : c.val.data();
  const double *rhs = c.rhs.empty() ? &no_value : c.rhs.data();
  const char *sense = c.sense.empty() ? &no_sense : c.sense.data();
  st = ZLVcopylp(R.env, R.disjd, c.T, c.m, kMinimize, c.obj.data(), rhs, sense, c.beg.data(),
                 cnt.data(), ind, val, c.lb.data(), c.ub.data(), nullptr);
  return st ? -st : 0;
}

// Time limit, progress callback and progress line before candidate k of K.
int check_progress(DisjRun &R, int k, int K) {
  const double t = elapsed_seconds(R.env);
  const NodeWork *s = R.s;
  if (t - s->par->start_time > s->par->time_limit) return kDisjTimeLimit;
  const MipParamBlock *p = run_mip(R.env);
  if (p->mip_callback && t - R.last_callback > kCallbackEvery) {
    R.last_callback = t;
    R.state->disjunctive_progress = static_cast<double>(k) / K;
    CallbackContext ctx{nullptr, R.lp,     R.state,  R.env,
                        R.nodelp, R.mip,   R.ctype,  R.thread};
    if (p->mip_callback(R.env, &ctx, ZLV_CB_MIP_DISJCUT, p->mip_callback_handle) != 0)
      return ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
  }
  if (p->mip_display > 0 && t - R.last_log > kLogEvery) {
    R.last_log = t;
    ZLVmsg(R.env->results_channel,
           "Elapsed time %7.2f sec. for %3d of %3d disjunctive candidates\n", t - R.t0, k, K);
  }
  return 0;
}

// The untaken candidate of largest score (first on ties), or -1.
int pick_candidate(DisjRun &R) {
  int best = -1;
  for (int c = 0; c < R.s->frac_count; ++c)
    if (R.score[c] > kNoScore && (best < 0 || R.score[c] > R.score[best])) best = c;
  if (best >= 0) R.score[best] = kPicked;
  return best;
}

int examine(DisjRun &R, int k, int c) {
  const int p = R.s->cand[c], j = R.head[p];
  if (j < 0 || j >= R.c.n) return 0;
  const double xj = R.c.x[j], down = std::floor(xj), up = std::ceil(xj);
  if (down < R.c.lb[j] || up > R.c.ub[j] || down == up) return 0;
  int moved = 0;
  int st = disj_penalty_fixing(R, c, j, xj, &moved);
  if (st || moved) return st;
  st = disj_candidate_objective(R, k, c, p, j);
  return st ? st : disj_candidate_sides(R, j, xj);
}

int candidate_loop(DisjRun &R) {
  const int K = std::min({R.limit, kMaxCandidates, R.s->frac_count});
  R.t0 = R.last_callback = R.last_log = elapsed_seconds(R.env);
  for (int k = 0; k < K; ++k) {
    int st = check_progress(R, k, K);
    if (st) return st;
    const int c = pick_candidate(R);
    if (c < 0) return 0;
    st = examine(R, k, c);
    if (st == 1) return 0;
    if (st) return st;
  }
  return 0;
}

int run(DisjRun &R) {
  int st = prepare(R);
  if (!st) st = create_cut_lp(R);
  if (!st) st = candidate_loop(R);
  if (R.disjd) {
    const int freed = ZLVfreeprob(R.env, &R.disjd);
    if (freed && !st) st = -freed;
  }
  return st;
}

// Time limit and callback stop as MIP statuses, with or without an incumbent.
int map_status(const DisjRun &R, int st) {
  const bool has = incumbent_node(R.state->incumbent) >= 0;
  if (st == kDisjTimeLimit)
    return has ? ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE
               : ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
  if (st == ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION && has) return ZLV_STAT_ABORTED_INTEGER_FEASIBLE;
  return st;
}

int separate(const SeparatorArgs &a, int *added) {
  return disjunctive_cuts(a.env, a.lp, a.nodelp, a.lp->mip, a.state, a.max_cuts, a.state->pool,
                          a.thread, added);
}

}  // namespace

int disjunctive_cuts(Environment *env, Problem *lp, Problem *nodelp, MipData *mip,
                     SearchState *state, int cut_limit, CutPool *pool, int thread, int *count) {
  *count = 0;
  RunScope side_run(env);
  side_options(side_run.general());
  if (!lp_stat_is_optimal_like(nodelp) || !lp_has_simplex_solution_stat(nodelp)) return 0;
  const int setup = advanced_simplex_setup(env, nodelp, 0, 1);
  if (setup) return setup;
  DisjRun R;
  R.env = env;
  R.lp = lp;
  R.nodelp = nodelp;
  R.mip = mip;
  R.state = state;
  R.s = mip->settings;
  R.ctype = lp->data->ctype;
  R.pool = pool;
  R.thread = thread;
  R.limit = cut_limit;
  const int st = run(R);
  *count = R.count;
  return map_status(R, st);
}

void cuts_disjunctive_register() { separator_hooks_edit().disjunctive = separate; }
