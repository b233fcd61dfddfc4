// Root passes over the search's clique table: the timed extension (with
// domination afterwards) and clique merging by probing literals through the
// clique graph, both reporting progress to the MIP callback.
#include "cuts/clique_merge.h"

#include <algorithm>

#include "cuts/clique_extend.h"
#include "cuts/clique_table.h"
#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/callbacks/callback.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr double kCallbackInterval = 0.5;   // seconds between progress callbacks
constexpr double kLineInterval = 10.0;      // seconds between progress lines
constexpr double kMergeTimeShown = 10.0;    // a longer merge prints its time
constexpr int kExtendClockEvery = 1000;     // cliques between clock readings
constexpr double kDominateWorkPerColumn = 50000.0;
constexpr int kPhaseExtend = 0;
constexpr int kPhaseMerge = 3;

// Progress of one pass: the clock readings of its start, its last callback
// and its last progress line.
struct Progress {
  Environment *env;
  Problem *lp;
  SearchState *state;
  double start, start_time, time_limit;
  double last_call, last_line;
};

Progress progress_start(Environment *env, Problem *lp, SearchState *state, double start_time,
                        double time_limit) {
  const double now = elapsed_seconds(env);
  return Progress{env, lp, state, now, start_time, time_limit, -kSearchNone, now};
}

// 108 when the search's time is up, 114 when the MIP callback asks to stop.
int progress_report(Progress *p, int phase, double fraction) {
  const double now = elapsed_seconds(p->env);
  const MipParamBlock *mp = run_mip(p->env);
  if (mp->mip_callback && now - p->last_call > kCallbackInterval) {
    p->last_call = now;
    p->state->preprocess_phase = phase;
    p->state->preprocess_fraction = fraction;
    Problem *lp = p->lp;
    CallbackContext ctx{lp, lp, p->state, p->env, nullptr, lp->mip, lp->data->ctype, 0};
    if (mp->mip_callback(p->env, &ctx, ZLV_CB_MIP_PROBE, mp->mip_callback_handle) != 0)
      return ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
  }
  if (phase == kPhaseMerge && p->lp->mip->settings->par->display > 1 &&
      now - p->last_line > kLineInterval) {
    p->last_line = now;
    ZLVmsg(p->env->results_channel, "Elapsed time %7.2f sec. for %.0f%% of clique merging\n",
           now - p->start, 100.0 * fraction);
  }
  if (p->time_limit < now - p->start_time) return ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
  return 0;
}

// Rebuilds over the global bounds, removes dominated cliques and rebuilds
// again when any went.
int rebuild_and_dominate(SearchState *state, CliqueTable *t, double work_limit) {
  int st = cliquetable_rebuild(t, state->global_lb, state->global_ub);
  int deleted = 0;
  if (!st) st = cliquetable_remove_dominated(t, state->global_lb, state->global_ub, work_limit,
                                             &deleted);
  if (!st && deleted > 0) st = cliquetable_rebuild(t, state->global_lb, state->global_ub);
  return st;
}

// Sets the literal's column to the literal's value: 1 new, 0 already so,
// -1 set the other way.
int probe_set(CliqueProbe *p, int literal) {
  const int j = clique_literal_column(literal), v = literal > 0 ? 1 : 0;
  if (p->values[j] == v) return 0;
  if (p->values[j] >= 0) return -1;
  p->values[j] = v;
  p->trail[p->trail_length++] = j;
  return 1;
}

}  // namespace

int clique_probe_create(const CliqueTable *t, CliqueProbe *p) {
  *p = CliqueProbe{};
  const size_t n = static_cast<size_t>(std::max(t->columns, 1));
  const size_t c = static_cast<size_t>(std::max(t->count, 1));
  p->values = mem_alloc_n<int>(n);
  p->trail = mem_alloc_n<int>(n);
  p->false_counts = mem_calloc_n<int>(c);
  p->touched = mem_alloc_n<int>(c);
  p->stack = mem_alloc_n<CliqueProbeFrame>(n + 1);
  if (!p->values || !p->trail || !p->false_counts || !p->touched || !p->stack) {
    clique_probe_free(p);
    return ZLV_ERR_NO_MEMORY;
  }
  std::fill(p->values, p->values + n, -1);
  return 0;
}

void clique_probe_free(CliqueProbe *p) {
  mem_free(p->values);
  mem_free(p->trail);
  mem_free(p->false_counts);
  mem_free(p->touched);
  mem_free(p->stack);
}

void clique_probe_reset(CliqueProbe *p) {
  for (int k = 0; k < p->trail_length; ++k) p->values[p->trail[k]] = -1;
  for (int k = 0; k < p->touched_length; ++k) p->false_counts[p->touched[k]] = 0;
  p->trail_length = p->touched_length = 0;
}

// Each frame stands for one literal made true.  Phase 0 walks the cliques
// holding it and pushes the complement of each other member (it must be
// false); phase 1 counts the literal's complement false in each clique
// holding it.  Lists and cliques are re-read by index at every step: the
// root joins cliques, which lengthens its occurrence list and those
// cliques while they are being walked.
int clique_probe_literal(CliqueTable *t, CliqueProbe *p, int root, int literal,
                         int *contradiction) {
  *contradiction = 0;
  const int first = probe_set(p, literal);
  if (first < 0) *contradiction = 1;
  if (first <= 0) return 0;
  int depth = 0;
  p->stack[depth++] = CliqueProbeFrame{literal, 0, 0, 0};
  while (depth > 0) {
    CliqueProbeFrame &f = p->stack[depth - 1];
    if (f.phase == 0) {
      const CliqueOccurrences occ = cliquetable_occurrences(t, f.literal);
      if (f.position >= occ.count) {
        f.phase = 1;
        f.position = 0;
        continue;
      }
      const int c = occ.list[f.position];
      if (f.member >= t->lengths[c]) {
        ++f.position;
        f.member = 0;
        continue;
      }
      const int u = t->members[c][f.member++];
      if (u == f.literal) continue;
      const int set = probe_set(p, -u);
      if (set < 0) {
        *contradiction = 1;
        return 0;
      }
      if (set > 0) p->stack[depth++] = CliqueProbeFrame{-u, 0, 0, 0};
      continue;
    }
    const CliqueOccurrences occ = cliquetable_occurrences(t, -f.literal);
    if (f.position >= occ.count) {
      --depth;
      continue;
    }
    const int b = occ.list[f.position++];
    if (p->false_counts[b]++ == 0) p->touched[p->touched_length++] = b;
    if (p->false_counts[b] != t->lengths[b]) continue;
    if (t->kinds[b] == 1) {
      *contradiction = 1;
      return 0;
    }
    const int st = cliquetable_append_literal(t, b, root);
    if (st) return st;
  }
  return 0;
}

int clique_merge(Environment *env, Problem *lp, SearchState *state, CliqueTable *t,
                 double start_time, double time_limit) {
  const int n = t->columns;
  int total = 0;
  for (int j = 0; j < n; ++j) total += (t->occ_count[0][j] > 0) + (t->occ_count[1][j] > 0);
  Progress progress = progress_start(env, lp, state, start_time, time_limit);
  CliqueProbe probe{};
  int st = clique_probe_create(t, &probe);
  if (st) return st;
  int done = 0;
  for (int j = 0; j < n && !st; ++j)
    for (int literal : {-(j + 1), j + 1}) {
      if (cliquetable_occ_count(t, literal) <= 0) continue;
      ++done;
      st = progress_report(&progress, kPhaseMerge, static_cast<double>(done) / total);
      if (st) break;
      int contradiction = 0;
      st = clique_probe_literal(t, &probe, literal, literal, &contradiction);
      clique_probe_reset(&probe);
      if (st) break;
      if (contradiction) clique_fix_literal_false(literal, state->global_lb, state->global_ub);
    }
  clique_probe_free(&probe);
  if (!st) st = rebuild_and_dominate(state, t, kDominateWorkPerColumn * n);
  const double took = elapsed_seconds(env) - progress.start;
  if (!st && took > kMergeTimeShown)
    ZLVmsg(env->results_channel, "Clique merging time = %7.2f sec.\n", took);
  return st;
}

int cliquetable_extend_timed(Environment *env, Problem *lp, SearchState *state,
                             double start_time, double time_limit, double work_limit) {
  CliqueTable *t = state->cliques;
  if (!t) return 0;
  CliqueScratch s{};
  int st = clique_scratch_create(t, &s);
  if (st) return st;
  Progress progress = progress_start(env, lp, state, start_time, time_limit);
  double work = 0.0;
  int extended = 0;
  const int count = t->count;
  for (int c = 0; c < count && !st; ++c) {
    if (clique_extend_work_spent(work, work_limit, extended)) break;
    if (c % kExtendClockEvery == 0) {
      st = progress_report(&progress, kPhaseExtend, static_cast<double>(c) / count);
      if (st) break;
    }
    int grew = 0;
    st = cliquetable_extend_one(t, state->global_lb, state->global_ub, c, &s, &grew, &work);
    extended |= grew;
  }
  clique_scratch_free(&s);
  if (!st && extended) st = rebuild_and_dominate(state, t, work_limit);
  return st;
}
