// Rule 3 (strong branching on a short list of candidates) and rule 2
// (pseudo costs, the missing ones filled by trial LPs), together with the
// node tightening the trial objectives allow.
#include "search/branch/strong_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch/branch.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/core/search_lock.h"
#include "search/nodelp/rc_fixing.h"
#include "simplex/common/strong.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

constexpr double kNone = 1e75;
constexpr double kGapCap = 1e37;
constexpr int kDefaultStrongIterations = 50;
// Fractional counts of the children are asked for at nodes with at most
// this many infeasibilities.
constexpr int kCountedInfeasibilities = 10;
// Below this distance to integrality no candidate is added by distance.
constexpr double kMinDistance = 0.001;
constexpr double kFreshPseudoCost = 0.01;

double distance(double f) { return std::min(f, 1.0 - f); }

// Owns the arrays of a TrialSet.
struct TrialArrays {
  std::vector<int> cols, pos, down_count, up_count;
  std::vector<double> values, frac, down, up;
  TrialSet view(int n) {
    for (auto *v : {&cols, &pos, &down_count, &up_count}) v->resize(static_cast<size_t>(n) + 1);
    for (auto *v : {&values, &frac, &down, &up}) v->resize(static_cast<size_t>(n) + 1);
    TrialSet t;
    t.n = n;
    t.cols = cols.data();
    t.values = values.data();
    t.frac = frac.data();
    t.down = down.data();
    t.up = up.data();
    t.down_count = down_count.data();
    t.up_count = up_count.data();
    return t;
  }
};

// The candidate list's columns and values.
struct Candidates {
  std::vector<int> cols;
  std::vector<double> values;
  int read(Environment *env, Problem *nodelp, const NodeWork *s) {
    cols.assign(static_cast<size_t>(s->frac_count) + 1, -1);
    values.assign(cols.size(), 0.0);
    return branch_candidate_columns(env, nodelp, s->frac_count, s->cand, cols.data(),
                                    values.data());
  }
};

char direction_of(double down, double up) { return up <= down ? 'U' : 'D'; }

// The choice of tested candidate i: the objective changes of its children
// as estimates, the direction of the smaller change, their score.
TrialChoice trial_choice(const TrialSet &t, int i, double sense, double node_obj) {
  TrialChoice c;
  c.col = t.cols[i];
  c.value = t.values[i];
  c.down_est = sense * t.down[i] - node_obj;
  c.up_est = sense * t.up[i] - node_obj;
  c.dir = direction_of(c.down_est, c.up_est);
  c.score = branch_score(c.down_est, c.up_est);
  return c;
}

// The settings' candidates with their penalties from the node LP as solved.
int read_with_penalties(Environment *env, Problem *nodelp, MipData *mip, Candidates *cd) {
  const int st = cd->read(env, nodelp, mip->settings);
  if (st == 0) candidate_penalties(env, nodelp, mip);
  return st;
}

// The candidates are basis positions; the trial runs give the node LP its
// optimal solution back, but the basis head may list the basic columns in
// another order.  Moves every candidate to its column's new position.
//
// On a degenerate optimum that solve may also end at another vertex, where
// a candidate's column is no longer basic: its position then holds another
// column, and a rule that took it by position branched there.  Such
// candidates are marked in departed (one per candidate, when given).  At a
// node whose objective a user cut bounds, the node LP solved unscaled held
// x1 at -0.000116 in position 1; the trial run's solve put x1 at 0 and the
// continuous x7 in position 1, the node branched on x7, both children were
// cut off, and the optimum with x1 = 0 was lost.
int remap_candidates(Environment *env, Problem *nodelp, NodeWork *s,
                     const std::vector<int> &before, std::vector<char> *departed) {
  if (departed) departed->assign(static_cast<size_t>(s->frac_count), 0);
  if (!lp_has_simplex_solution(nodelp)) return 0;
  const int m = nodelp->data->nrows;
  std::vector<int> head(static_cast<size_t>(m) + 1);
  const int st = ZLVgetbhead(env, nodelp, head.data(), nullptr);
  if (st) return st;
  std::vector<int> where(static_cast<size_t>(nodelp->data->ncols + m), -1);
  for (int i = 0; i < m; ++i)
    if (head[i] >= 0 && head[i] < nodelp->data->ncols) where[head[i]] = i;
  for (int k = 0; k < s->frac_count; ++k) {
    if (before[k] < 0) continue;
    if (where[before[k]] >= 0)
      s->cand[k] = where[before[k]];
    else if (departed)
      (*departed)[k] = 1;
  }
  return 0;
}

// How the trial LPs of one run are solved: the iteration limit of each, the
// threads that share them, and whether the children's fractional counts are
// asked for.
struct TrialLimits {
  int itlim;
  int threads;
  bool counts;
};

// Runs the trial LPs of t; departed (may be null) marks the candidates
// whose column the trial run's solve left nonbasic (remap_candidates).  0,
// 114 (aborted), 108 (time), ZLV_ERR_NO_MEMORY, or kTrialFallback for another
// failure.
int run_trials(const BranchSite &site, const Candidates &cd, TrialSet &t, const TrialLimits &lim,
               std::vector<char> *departed = nullptr) {
  Environment *env = site.env;
  Problem *nodelp = site.nodelp;
  NodeWork *s = site.mip->settings;
  const int itlim = lim.itlim, threads = lim.threads;
  const bool counts = lim.counts;
  StrongBranchArgs a;
  a.ctype = counts ? site.coltypes : nullptr;
  a.ctype_count = nodelp->data->ncols;
  a.columns = t.cols;
  // The trials split at the values the fixings below read: the trial run
  // solves the node LP again, and on a degenerate optimum that solve may
  // end at another vertex, where x1 = -1.999999 made the trials split at
  // -2 while the node LP's -2.0002 had the fixing of an excluded up branch
  // set x1 <= -3, cutting off the optimum at x1 = -2.
  a.values = t.values;
  a.count = t.n;
  a.down = t.down;
  a.up = t.up;
  a.down_count = counts ? t.down_count : nullptr;
  a.up_count = counts ? t.up_count : nullptr;
  a.itlim = itlim;
  a.threads = std::max(threads, 1);
  // The node LP was just solved under the search's fast finish.
  a.keep_finish = 1;
  // The trials run within what is left of the search's time.
  RunScope trials(env);
  trials.general()->time_limit =
      std::max(s->par->time_limit - (elapsed_seconds(env) - s->par->start_time), 0.0);
  // A worker's trial environments are made first, under the search lock
  // (children of the caller's environment, as the worker's own is); the
  // trials then run without it.
  const bool envs_ready =
      !s->threading || env->clone_count > 0 || create_child_envs(env, a.threads) == 0;
  int st = 0;
  {
    const WithoutSearchLock unlocked(s, envs_ready);
    st = strong_branch_loop(env, nodelp, &a);
  }
  if (st == 0) st = remap_candidates(env, nodelp, s, cd.cols, departed);
  return trial_status(st);
}

}  // namespace

int trial_status(int status) {
  if (status < 0) status = -status;
  if (status == 0) return 0;
  if (status == ZLV_ERR_STRONG_BRANCHING_ABORTED) return ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
  if (status == ZLV_ERR_TIME_LIMIT_REACHED_STRONG_BRANCHING)
    return ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
  // Running out of memory is no reason to branch blindly: it ends the search.
  if (status == ZLV_ERR_NO_MEMORY) return status;
  return kTrialFallback;
}

void pseudocost_settle(SearchState *state, int col, double f) {
  if (state->pc_count[col] != -1) return;
  state->pc_down[col] /= f;
  state->pc_up[col] /= 1.0 - f;
  state->pc_count[col] = 1;
}

namespace {

// Makes candidate k the settings' only candidate and reports the choice
// into choice, its score into *best.
void commit(NodeWork *s, int k, const TrialChoice &c, double *best, BranchChoice *choice) {
  s->cand[0] = s->cand[k];
  s->cand_frac[0] = s->cand_frac[k];
  s->pen_down[0] = s->pen_down[k];
  s->pen_up[0] = s->pen_up[k];
  s->est_down[0] = c.down_est;
  s->est_up[0] = c.up_est;
  s->frac_count = 1;
  choice->col = c.col;
  choice->dir = c.dir;
  choice->down_est = c.down_est;
  choice->up_est = c.up_est;
  *best = c.score;
  choice->value = c.value;
}

// The choice of candidate k by its penalties.
TrialChoice by_penalties(const NodeWork *s, const Candidates &cd, int k) {
  TrialChoice c;
  c.col = cd.cols[k];
  c.value = cd.values[k];
  c.down_est = s->pen_down[k];
  c.up_est = s->pen_up[k];
  c.dir = direction_of(c.down_est, c.up_est);
  c.score = branch_score(c.down_est, c.up_est);
  return c;
}

// Fixes by penalties against the gap; the last candidate fixed, or -1.
int fix_by_penalties(Environment *env, Problem *nodelp, MipData *mip, const char *ctype,
                     const Candidates &cd, double gap, int *last) {
  NodeWork *s = mip->settings;
  *last = -1;
  for (int k = 0; k < s->frac_count; ++k) {
    const double x = cd.values[k];
    const int j = cd.cols[k];
    if (cutoff_excludes(s->pen_up[k], gap)) {
      const int st = search_fix_bound(env, nodelp, mip, ctype, j, kBoundUpper,
                                      std::floor(x + s->par->inttol));
      if (st) return st;
      *last = k;
    }
    if (cutoff_excludes(s->pen_down[k], gap)) {
      const int st = search_fix_bound(env, nodelp, mip, ctype, j, kBoundLower,
                                      std::ceil(x - s->par->inttol));
      if (st) return st;
      *last = k;
    }
  }
  return 0;
}

}  // namespace

int strong_trial_list(const NodeWork *s, int limit, int *pos) {
  const int count = s->frac_count;
  const int k = std::min(count, limit);
  std::vector<double> score(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) score[i] = branch_score(s->pen_down[i], s->pen_up[i]);
  int n = 0;
  while (n < k) {
    int top = -1;
    for (int i = 0; i < count; ++i)
      if (score[i] > -1.0 && (top < 0 || score[i] > score[top])) top = i;
    if (top < 0) break;
    pos[n++] = top;
    score[top] = -kNone;
  }
  while (n < k) {
    int top = -1;
    for (int i = 0; i < count; ++i) {
      if (score[i] == -kNone) continue;
      if (top < 0 || distance(s->cand_frac[i]) > distance(s->cand_frac[top])) top = i;
    }
    if (top < 0 || (distance(s->cand_frac[top]) < kMinDistance && n > 0)) break;
    pos[n++] = top;
    score[top] = -kNone;
  }
  return n;
}

namespace {

// Fills the trial set from candidate positions.
void fill_trials(const NodeWork *s, const Candidates &cd, const int *pos, TrialSet &t) {
  for (int i = 0; i < t.n; ++i) {
    t.cols[i] = cd.cols[pos[i]];
    t.values[i] = cd.values[pos[i]];
    t.frac[i] = s->cand_frac[pos[i]];
  }
}

// The choice by the best score of the trial objectives.
TrialChoice by_trial_scores(const TrialSet &t, double sense, double z, int *index) {
  TrialChoice c;
  double best = -kNone;
  *index = -1;
  for (int i = 0; i < t.n; ++i) {
    const double sc = branch_score(sense * t.down[i], sense * t.up[i]);
    if (!(sc > best)) continue;
    best = sc;
    *index = i;
  }
  return *index < 0 ? c : trial_choice(t, *index, sense, z);
}

// The index in t of column col (the first one), or -1.
int trial_index(const TrialSet &t, int col) {
  for (int i = 0; i < t.n; ++i)
    if (t.cols[i] == col) return i;
  return -1;
}

// Rule 3 after the trials: integral child, fixing, or the best score.
int strong_choose(const BranchSite &site, const TrialSet &t, bool counts, TrialChoice *c,
                  int *index, int *resolve) {
  const double sense = site.nodelp->data->objsen;
  const double z = site.mip->settings->node_objective;
  if (counts && branch_to_integral_child(t, sense, z, c)) {
    *resolve = 1;
    *index = trial_index(t, c->col);
    return 0;
  }
  int fixed = 0;
  const int st = fix_by_trial_objectives(site, t, c, &fixed);
  if (st) return st;
  if (fixed > 0) {
    *index = trial_index(t, c->col);
    return 0;
  }
  *c = by_trial_scores(t, sense, z, index);
  return 0;
}

// The priority direction, else the branching direction parameter.
void final_direction(const NodeWork *s, int col, char *dir) {
  if (col < 0) return;
  if (s->direction && (s->direction[col] == 'U' || s->direction[col] == 'D')) {
    *dir = s->direction[col];
  } else if (s->par->branch_direction == 1) {
    *dir = 'U';
  } else if (s->par->branch_direction == -1) {
    *dir = 'D';
  }
}

}  // namespace

int pseudo_trial_iteration_limit(int parameter, int rows, int columns) {
  if (parameter > 0) return parameter;
  double limit = 100.0 * rows / (columns + 1.0);
  limit = std::max(limit, 10.0);
  return std::min(static_cast<int>(limit), kDefaultStrongIterations);
}

int branch_to_integral_child(const TrialSet &t, double sense, double node_obj, TrialChoice *c) {
  double best = kNone;
  int chosen = -1;
  char dir = 'N';
  for (int i = 0; i < t.n; ++i) {
    if (t.up_count[i] == 0 && sense * t.up[i] < best) {
      best = sense * t.up[i];
      chosen = i;
      dir = 'U';
    }
    if (t.down_count[i] == 0 && sense * t.down[i] < best) {
      best = sense * t.down[i];
      chosen = i;
      dir = 'D';
    }
  }
  if (chosen < 0) return 0;
  *c = trial_choice(t, chosen, sense, node_obj);
  c->dir = dir;
  return 1;
}

int fix_by_trial_objectives(const BranchSite &site, const TrialSet &t, TrialChoice *c, int *fixed) {
  Environment *env = site.env;
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  const char *ctype = site.coltypes;
  const double sense = nodelp->data->objsen;
  const double node_obj = mip->settings->node_objective;
  const double cutoff = incumbent_cutoff(site.state->incumbent);
  const double tol = mip->settings->par->inttol;
  *fixed = 0;
  int first = -1, stop = -1;
  for (int i = 0; i < t.n && stop < 0; ++i) {
    const double x = t.values[i];
    bool up = false, down = false;
    if (cutoff_excludes(sense * t.up[i], cutoff)) {
      const int st = search_fix_bound(env, nodelp, mip, ctype, t.cols[i], kBoundUpper,
                                      std::floor(x + tol));
      if (st) return st;
      up = true;
    }
    if (cutoff_excludes(sense * t.down[i], cutoff)) {
      const int st = search_fix_bound(env, nodelp, mip, ctype, t.cols[i], kBoundLower,
                                      std::ceil(x - tol));
      if (st) return st;
      down = true;
    }
    *fixed += up + down;
    if ((up || down) && first < 0) first = i;
    if (up && down) stop = i;
  }
  const int i = stop >= 0 ? stop : first;
  if (i >= 0) *c = trial_choice(t, i, sense, node_obj);
  return 0;
}

int rule_strong_branching(const BranchSite &site, double *best, BranchChoice *choice) {
  Environment *env = site.env;
  SearchState *state = site.state;
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  const char *coltypes = site.coltypes;
  NodeWork *s = mip->settings;
  if (s->frac_count <= 0) return 0;
  Candidates cd;
  int st = read_with_penalties(env, nodelp, mip, &cd);
  if (st) return st;
  const double gap = std::min(incumbent_cutoff(state->incumbent) - s->node_objective, kGapCap);
  TrialChoice c;
  int k = -1;
  if (s->frac_count == 1) {
    k = 0;
  } else {
    st = fix_by_penalties(env, nodelp, mip, coltypes, cd, gap, &k);
    if (st) return st;
  }
  if (k >= 0) {
    c = by_penalties(s, cd, k);
  } else {
    TrialArrays arrays;
    TrialSet t = arrays.view(s->frac_count);
    const MipParamBlock *p = run_mip(env);
    t.n = strong_trial_list(s, std::max(p->strong_cand_list, 1), arrays.pos.data());
    fill_trials(s, cd, arrays.pos.data(), t);
    const int itlim = p->strong_it_limit > 0 ? p->strong_it_limit : kDefaultStrongIterations;
    const int threads = p->mip_threads < 2 ? p->strong_threads : 1;
    const bool counts = s->frac_count <= kCountedInfeasibilities;
    st = run_trials(site, cd, t, TrialLimits{itlim, threads, counts});
    int index = -1;
    if (st == kTrialFallback) {
      index = t.n / 2;
      c.col = t.cols[index];
      c.value = t.values[index];
      c.dir = 'U';
    } else if (st) {
      return st;
    } else {
      st = strong_choose(site, t, counts, &c, &index, &choice->resolve);
      if (st) return st;
    }
    if (index < 0) return 0;
    k = arrays.pos[index];
  }
  commit(s, k, c, best, choice);
  final_direction(s, choice->col, &choice->dir);
  return 0;
}

namespace {

// The candidate farthest from integrality, among those marked in only
// when it is given (one mark per candidate), or -1.
int farthest_candidate(const NodeWork *s, const std::vector<char> *only = nullptr) {
  int k = -1;
  double best = -1.0;
  const int count =
      only ? std::min(s->frac_count, static_cast<int>(only->size())) : s->frac_count;
  for (int i = 0; i < count; ++i) {
    if (only && !(*only)[static_cast<size_t>(i)]) continue;
    const double g = distance(s->cand_frac[i]);
    if (g > best) {
      best = g;
      k = i;
    }
  }
  return k;
}

// Candidate k as the choice, by its column, without estimates; k, or -1
// when k is -1.
int choose_by_column(const NodeWork *s, const Candidates &cd, int k, TrialChoice *c) {
  if (k < 0) return -1;
  c->col = cd.cols[k];
  c->value = cd.values[k];
  c->down_est = c->up_est = 0.0;
  c->score = distance(s->cand_frac[k]);
  c->dir = branch_direction(s->cand_frac[k], c->col, s->par->branch_direction, s->direction);
  return k;
}

// The fallback of rule 2: the candidate farthest from integrality.
int pseudo_fallback(const NodeWork *s, const Candidates &cd, TrialChoice *c) {
  return choose_by_column(s, cd, farthest_candidate(s), c);
}

// The candidate farthest from integrality among those whose column the
// trial run's solve left nonbasic (remap_candidates), by its column at the
// value the node LP held it at before: the split there still parts the
// node's integers, where its position no longer names it.  -1 when none.
int departed_choice(const NodeWork *s, const Candidates &cd, const std::vector<char> &departed,
                    TrialChoice *c) {
  return choose_by_column(s, cd, farthest_candidate(s, &departed), c);
}

// The estimates of the candidates from the pseudo costs; columns whose
// costs hold undivided trial changes (count -1) are divided first.  The
// number of candidates that kept estimates.
int pseudo_fill_estimates(SearchState *state, NodeWork *s, const Candidates &cd, int ncols,
                          bool basis) {
  int kept = 0;
  for (int k = 0; k < s->frac_count; ++k) {
    const int j = cd.cols[k];
    const double f = j >= 0 && j < ncols ? s->cand_frac[k] : 0.0;
    if (f <= s->par->inttol || (basis && state->pc_count[j] == 0)) {
      s->est_down[k] = s->est_up[k] = -kNone;
      continue;
    }
    pseudocost_settle(state, j, f);
    s->est_down[k] = f * state->pc_down[j];
    s->est_up[k] = (1.0 - f) * state->pc_up[j];
    ++kept;
  }
  return kept;
}

// Trial LPs for the candidates without pseudo costs (positions in pos).
// d->decided 1 when the trials chose the branch themselves (an integral
// child or fixed bounds), or failed into the fallback, or else when their
// solve left a candidate's column nonbasic (departed_choice): the rules
// that follow take candidates by position.
int pseudo_trials(const BranchSite &site, int at_root, TrialArrays &arrays, TrialSet &t,
                  const Candidates &cd, TrialDecision *d) {
  Environment *env = site.env;
  SearchState *state = site.state;
  Problem *nodelp = site.nodelp;
  NodeWork *s = site.mip->settings;
  const MipParamBlock *p = run_mip(env);
  fill_trials(s, cd, arrays.pos.data(), t);
  const int itlim = trial_iteration_limit(state, at_root, p->strong_it_limit, t.n,
                                          nodelp->data->nrows, nodelp->data->ncols);
  const int threads = at_root ? p->mip_threads : 1;
  std::vector<char> departed;
  int st = run_trials(site, cd, t, TrialLimits{itlim, threads, true}, &departed);
  if (st == kTrialFallback) {
    d->decided = 1;
    return 0;
  }
  if (st) return st;
  const double sense = nodelp->data->objsen;
  const double z = s->node_objective;
  TrialChoice tc;
  int fixed = 0;
  if (branch_to_integral_child(t, sense, z, &tc)) {
    d->resolve = 1;
  } else {
    st = fix_by_trial_objectives(site, t, &tc, &fixed);
    if (st) return st;
  }
  for (int i = 0; i < t.n; ++i) {
    const int j = t.cols[i];
    const double down = std::max(0.0, sense * t.down[i] - z);
    const double up = std::max(0.0, sense * t.up[i] - z);
    const int k = arrays.pos[i];
    d->tried_down[k] = down;
    d->tried_up[k] = up;
    if (state->pc_count[j] > 0) {
      pseudocost_trial_update(state, j, t.frac[i], s->par->inttol, down, up);
      continue;
    }
    state->pc_down[j] = down;
    state->pc_up[j] = up;
    state->pc_count[j] = -1;
  }
  if (d->resolve || fixed > 0) {
    d->decided = 1;
    d->choice = tc;
    d->k = arrays.pos[trial_index(t, tc.col)];
    return 0;
  }
  const int k = departed_choice(s, cd, departed, &tc);
  if (k >= 0) {
    d->decided = 1;
    d->choice = tc;
    d->k = k;
  }
  return 0;
}

// Positions in the candidate list of the columns that get trial LPs
// (trial_candidate_list); none without a simplex solution to start them
// from.
int untried_candidates(const SearchState *state, const Problem *nodelp, const NodeWork *s,
                       const Candidates &cd, int at_root, int *pos) {
  if (!lp_has_simplex_solution(nodelp)) return 0;
  return trial_candidate_list(
      state, s, cd.cols.data(), nodelp->data->ncols,
      reliable_observations(state, at_root, nodelp->data->nrows, nodelp->data->ncols), pos);
}

}  // namespace

int pseudo_cost_estimates(const BranchSite &site, int at_root, TrialDecision *d) {
  Environment *env = site.env;
  SearchState *state = site.state;
  Problem *nodelp = site.nodelp;
  NodeWork *s = site.mip->settings;
  d->decided = 0;
  d->k = -1;
  Candidates cd;
  int st = cd.read(env, nodelp, s);
  if (st) return st;
  const int ncols = nodelp->data->ncols;
  TrialArrays arrays;
  TrialSet t = arrays.view(s->frac_count);
  d->tried_down.assign(static_cast<size_t>(s->frac_count), -1.0);
  d->tried_up.assign(static_cast<size_t>(s->frac_count), -1.0);
  t.n = untried_candidates(state, nodelp, s, cd, at_root, arrays.pos.data());
  if (t.n > 0) {
    d->k = pseudo_fallback(s, cd, &d->choice);
    st = pseudo_trials(site, at_root, arrays, t, cd, d);
    if (st) return st;
  }
  const int kept = pseudo_fill_estimates(state, s, cd, ncols, lp_has_simplex_solution(nodelp));
  // A tried candidate is judged by its own trial changes.
  for (int k = 0; k < s->frac_count; ++k)
    if (d->tried_down[k] >= 0.0 && s->est_down[k] > -kNone) {
      s->est_down[k] = d->tried_down[k];
      s->est_up[k] = d->tried_up[k];
    }
  for (int i = 0; i < t.n; ++i) {
    const int j = t.cols[i];
    if (state->pc_count[j] != -1) continue;
    state->pc_down[j] = state->pc_up[j] = kFreshPseudoCost;
    state->pc_count[j] = 0;
  }
  if (kept == 0 && d->k >= 0) d->decided = 1;
  return 0;
}

int rule_pseudo_cost(const BranchSite &site, int at_root, double *best, BranchChoice *choice) {
  Environment *env = site.env;
  SearchState *state = site.state;
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  int *col = &choice->col;
  NodeWork *s = mip->settings;
  if (s->frac_count <= 0) return 0;
  // The children's bounds grow by the estimates of the choice, which must
  // therefore be the penalties of the node LP as solved.  Trial LPs make
  // the choice among the candidates they try (or the farthest one from
  // integrality, their fallback), and may fix bounds of the node LP: those
  // candidates' penalties are taken before.  Any other choice takes its
  // own penalty when it is made, on the node LP the trials leave as they
  // found it.  One ratio test per candidate that may need it, not per
  // candidate.
  Candidates cd;
  int st = cd.read(env, nodelp, s);
  if (st) return st;
  std::vector<int> listed(static_cast<size_t>(s->frac_count) + 1);
  int count = untried_candidates(state, nodelp, s, cd, at_root, listed.data());
  if (count > 0) {
    listed[count++] = farthest_candidate(s);
    const WithoutSearchLock unlocked(s);
    candidate_penalties_of(env, nodelp, mip, listed.data(), count);
  }
  std::vector<char> taken(static_cast<size_t>(s->frac_count), 0);
  for (int i = 0; i < count; ++i)
    if (listed[i] >= 0) taken[listed[i]] = 1;
  const int kept = count > 0 ? s->frac_count : 0;
  const std::vector<double> pen_down(s->pen_down, s->pen_down + kept);
  const std::vector<double> pen_up(s->pen_up, s->pen_up + kept);
  TrialDecision d;
  d.resolve = choice->resolve;
  st = pseudo_cost_estimates(site, at_root, &d);
  choice->resolve = d.resolve;
  if (st) return st;
  // A trial LP stopped at its iteration limit still bounds its child from
  // below (the dual simplex keeps a dual feasible basis), so where the
  // unreliable pseudo costs are tried (a cutoff can prune on the bounds,
  // and the node LPs are large) the children's bounds take the larger of
  // the penalty and the trial change, and at least the trials' floor.
  const bool bounding = reliability_trials(state, 0, nodelp->data->nrows, nodelp->data->ncols);
  const auto bound_of = [&](size_t i, double pen, double tried) {
    return bounding && i < d.tried_down.size() && tried >= 0.0 ? std::max(pen, tried) : pen;
  };
  const double floor_change = bounding ? trial_floor(d) : 0.0;
  if (d.decided && d.k >= 0) {
    const size_t k = static_cast<size_t>(d.k);
    // A departed candidate (departed_choice) may have no penalties of its own.
    const double down = taken[k] ? pen_down[k] : 0.0, up = taken[k] ? pen_up[k] : 0.0;
    d.choice.down_est = std::max(bound_of(k, down, d.tried_down[k]), floor_change);
    d.choice.up_est = std::max(bound_of(k, up, d.tried_up[k]), floor_change);
    commit(s, d.k, d.choice, best, choice);
    return 0;
  }
  rule_pseudo_reduced(site, best, choice);
  if (*col < 0) rule_max_infeasibility(site, best, choice);
  for (size_t i = 0; *col >= 0 && i < pen_down.size(); ++i) {
    if (cd.cols[i] != *col || !taken[i]) continue;
    choice->down_est = s->pen_down[0] = bound_of(i, pen_down[i], d.tried_down[i]);
    choice->up_est = s->pen_up[0] = bound_of(i, pen_up[i], d.tried_up[i]);
    break;
  }
  if (*col >= 0) {
    choice->down_est = std::max(choice->down_est, floor_change);
    choice->up_est = std::max(choice->up_est, floor_change);
  }
  return 0;
}
