// The node cut round of the single-thread loop: each separation family in
// its order until one adds a cut; the families a new node separates; the
// periodic statistics of the cuts added.
#include <algorithm>

#include "env/env.h"
#include "env/param.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/hooks/cut_hooks.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/hooks/separator_hooks.h"
#include "search/loop/seq_loop.h"
#include "search/tree/node_log.h"
#include "zolva.h"

namespace {

constexpr int kCutBudget = 500;      // cuts one separator may add per call
constexpr double kUserCutTol = 0.1;  // violation a stored cut must show

// One separator of the round, when its family is on; true when it added cuts.
int separate(SeqLoop &L, int family, int budget, bool *added) {
  if (!L.sep[family]) return 0;
  Environment *env = L.env;
  const double *x = L.set->x;
  const SeparatorHooks &h = separator_hooks();
  const SeparatorArgs a{env, L.lp, L.nodelp, L.state, L.set, x, L.thread, budget};
  int st = 0, n = 0, mir = 0;
  switch (family) {
    case SEP_USER:
      st = cut_hooks().separate(L.state->user_cuts, x, kUserCutTol, budget, L.state->pool,
                                L.thread, &n);
      break;
    case SEP_GUB: st = h.gub_cover(a, &n); break;
    case SEP_COVER: st = h.cover(a, &n); break;
    case SEP_CLIQUE: st = h.clique(a, &n); break;
    case SEP_IMPLIED: st = h.implied_bound(a, &n); break;
    case SEP_FLOW: {
      const int flow = run_mip(env)->flow_cover_cuts, mirl = run_mip(env)->mir_cuts;
      const int mode = flow == 2 && mirl == 2 ? 3 : flow == 2 ? 1 : 2;
      st = h.flow_mir(a, mode, run_mip(env)->agg_cut_limit, &n, &mir);
      L.found[SEP_COUNT] = mir;
      break;
    }
    case SEP_PATH: st = h.flow_path(a, &n); break;
    case SEP_PURGED:
      st = cut_hooks().separate(L.state->purged_cuts, x, kUserCutTol, budget, L.state->pool,
                                L.thread, &n);
      break;
  }
  L.found[family] = n;
  *added = n + mir > 0;
  return st;
}

}  // namespace

int seq_cut_round(SeqLoop &L, bool *cut) {
  *cut = false;
  const int room = L.state->row_limit - L.nodelp->data->nrows;
  const int budget = std::max(0, std::min(room, kCutBudget));
  if (L.set->par->cut_callback) {
    int n = 0;
    const int st = invoke_cut_callback(L.env, &L.ctx, budget, &n);
    if (st) return st;
    if (n > 0) *cut = true;
  }
  for (int f = 0; f < SEP_COUNT && !*cut; ++f) {
    const int st = separate(L, f, budget, cut);
    if (st) return st;
  }
  if (*cut) {
    L.slots.current->direction = 'N';
  } else {
    clear_sep(L);
  }
  return 0;
}


void seq_take_cut_stats(SeqLoop &L) {
  const NodeWork *s = L.set;
  const int interval = s->par->log_interval > 0 ? s->par->log_interval : 1;
  if (s->node_number == 0 || s->node_number % interval != 0 || s->par->display <= 2) return;
  const int *pool = L.state->pool ? cut_hooks().counters(L.state->pool) : nullptr;
  for (int k = 0; k < CUT_TYPE_COUNT; ++k)
    L.stat_counts[k] = pool && k < CB_CUT_SLOTS ? pool[k] - L.state->cuts_applied[k] : 0;
  L.stats_taken = true;
  cut_count_snapshot(L.state);
}


void seq_new_node_flags(SeqLoop &L) {
  const SearchState *s = L.state;
  // The root's cut loop ran before the search: a root taken from the tree
  // (by a worker of the threaded search) is not separated again.
  if (L.slots.current && L.slots.current->depth == 0) {
    clear_sep(L);
    return;
  }
  const int *lv = s->cut_level;
  L.sep[SEP_USER] = cut_hooks().store_count(s->user_cuts) > 0;
  L.sep[SEP_GUB] = lv[LV_GUB] >= 2;
  L.sep[SEP_COVER] = lv[LV_COVER] >= 0;
  L.sep[SEP_CLIQUE] = lv[LV_CLIQUE] >= 2;
  L.sep[SEP_IMPLIED] = lv[LV_IMPLIED] >= 0;
  L.sep[SEP_FLOW] = lv[LV_FLOW] > 1 || lv[LV_MIR] > 1;
  L.sep[SEP_PATH] = lv[LV_PATH] >= 2;
  L.sep[SEP_PURGED] = cut_hooks().store_count(s->purged_cuts) > 0;
}

