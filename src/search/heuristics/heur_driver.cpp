// The driver of the primal heuristic: variant 0 at every call, then
// variants 1 to 4 drawn with odds that grow with their past successes
// (each at (successes + 3) / (all successes + 12)); at the root every
// variant runs.  With the default frequency a run of failures thins the
// nodes at which the later variants are tried.  Between the variants the
// driver stops at a closed gap or at the time limit.
//
// The random state and the diving factor are the calling thread's own (in
// its search settings); thread 0 hands them back to the search state,
// which keeps them between calls and in tree files.
//
// A worker of the threaded search runs the heuristic without the search
// lock: the variants work on its own node LP, settings and environment, and
// read only what does not change during the search (the model, its row-wise
// copy, the clique table).  They take the lock back for the incumbent
// store, the best bound and the global bounds (see heur_lp.cpp); the cutoff
// they read as published.
#include <cmath>
#include <cstdint>

#include "env/channel.h"
#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/callbacks/callback.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/core/search_lock.h"
#include "search/heuristics/heur_lp.h"
#include "zolva.h"

namespace {

// Weight every variant has in the draw on top of its successes, and the
// total weight of the four without any success.
constexpr int kBaseWeight = 3;
constexpr int kBaseTotal = 12;
// The dive is not tried on nodes with more fractional columns than this.
constexpr int kDiveMaxOpen = 200;
// Seconds between two progress lines at the root.
constexpr double kProgressEvery = 10.0;
// Objectives printed in exponent form from this magnitude on.
constexpr double kExponentFrom = 1e7;
// Below this relative distance a root incumbent is at the bound.
constexpr double kRootTouch = 1e-10;

// The gap test between the variants: 0, or the status ending the search.
int gap_status(const HeurCall &c) {
  const WithSearchLock locked(c.settings);
  const IncumbentStore *store = c.state->incumbent;
  if (!incumbent_has_solution(store)) return 0;
  const double u = incumbent_objective(store), b = c.state->best_bound;
  const double d = std::fabs(u - b);
  const NodeWork *s = c.settings;
  if (!(d < (std::fabs(u) + 1e-10) * s->par->rel_gap) && !(d < s->par->abs_gap)) return 0;
  return u == b || (c.root && d <= kRootTouch * std::fabs(u)) ? 101 : 102;
}

double draw(HeurCall &c) {
  NodeWork *s = c.settings;
  env_set_random_seed(c.env, static_cast<uint32_t>(s->heur_seed));
  const double r = random_uniform(c.env);
  uint32_t seed = 0;
  env_get_random_seed(c.env, &seed);
  s->heur_seed = static_cast<int>(seed);
  return r;
}

// The progress line of a long root heuristic.
struct Progress {
  double last;
  bool printed = false;
};

void progress_line(HeurCall &c, Progress &p, int found, double objective) {
  if (!c.root || c.settings->par->display <= 0) return;
  const double now = elapsed_seconds(c.env);
  if (now - p.last <= kProgressEvery) return;
  p.last = now;
  p.printed = true;
  Channel *out = c.env->results_channel;
  ZLVmsgstr(out, "Heuristic: ");
  if (found) {
    const double shown = objective * c.nodelp->data->objsen;
    ZLVmsg(out, std::fabs(shown) >= kExponentFrom ? "feasible at %.4e, " : "feasible at %.4f, ",
           shown);
  }
  ZLVmsgstr(out, "still looking\n");
  ZLVflushchannel(c.env, out);
  ZLVflushchannel(c.env, c.env->log_channel);
}

int run_variant(HeurCall &c, int variant, int *found, double *objective) {
  const double cutoff = heur_cutoff(c);
  NodeWork *s = c.settings;
  if (variant == kHeurDive)
    return dive_heuristic(c, cutoff, &s->heur_seed, &s->dive_factor, found, objective);
  return heuristic_round(c, cutoff, variant, found, objective);
}

// Variants 1 to 4 with their draws and stopping tests.
int later_variants(HeurCall &c, Progress &p, int *found, double *objective) {
  NodeWork *s = c.settings;
  for (int i = 1; i < kHeurVariants; ++i) {
    int st = gap_status(c);
    if (st) return st;
    if (elapsed_seconds(c.env) - s->par->start_time > s->par->time_limit) return 108;
    const double r = draw(c);
    progress_line(c, p, *found, *objective);
    if (!heur_variant_runs(s, i, r, c.root)) continue;
    int got = 0;
    double z = kSearchNone;
    st = run_variant(c, i, &got, &z);
    if (st) return st;
    if (got) {
      *found = 1;
      *objective = z;
      ++s->heur_success[i - 1];
    }
  }
  return 0;
}

int drive(HeurCall &c, int *found, double *objective) {
  NodeWork *s = c.settings;
  Progress p{elapsed_seconds(c.env)};
  int st = run_variant(c, 0, found, objective);
  if (st) return st;
  if (s->par->heuristic_freq == 0 && run_mip(c.env)->mip_emphasis == 1) return 0;
  if (*found) s->heur_failures = 0;
  if (!heur_later_variants_due(s->par->heuristic_freq, s->heur_failures, s->node_number))
    return 0;
  st = later_variants(c, p, found, objective);
  if (p.printed) ZLVmsgstr(c.env->results_channel, "Heuristic complete\n");
  if (st) return st;
  s->heur_failures = *found ? 0 : s->heur_failures + 1;
  const WithSearchLock locked(s);
  return incumbent_solution_count(c.state->incumbent) >= s->par->solution_limit ? 104 : 0;
}

}  // namespace

HeurCall heur_call_for_search(Environment *env, Problem *orig, Problem *lp, Node *node, int root,
                              CallbackContext *context) {
  return HeurCall{env,  lp->mip->search, lp->mip->settings, orig, lp, lp->nodelp, lp->mip,
                  lp->data->ctype, node, root, 0, 1, context};
}

void heur_reset_counters(NodeWork *settings) {
  settings->heur_failures = 0;
  for (int &k : settings->heur_success) k = 0;
}

bool heur_later_variants_due(int frequency, int failures, int node) {
  if (frequency != 0) return true;
  return !((failures > 10 && node % 20 != 0) || (failures > 20 && node % 40 != 0) ||
           (failures > 30 && node % 80 != 0) || (failures > 40 && node % 100 != 0));
}

bool heur_variant_runs(const NodeWork *s, int variant, double r, int root) {
  if (variant == kHeurDive && s->frac_and_sos > kDiveMaxOpen) return false;
  if (root) return true;
  const int *k = s->heur_success;
  const int total = k[0] + k[1] + k[2] + k[3] + kBaseTotal;
  return r < static_cast<double>(k[variant - 1] + kBaseWeight) / total;
}

double heur_cutoff(HeurCall &c) {
  const IncumbentStore *store = c.state->incumbent;
  return search_lock_owner(c.settings) ? incumbent_cutoff_unlocked(store)
                                       : incumbent_cutoff(store);
}

int heuristic_run(HeurCall &c, int *found, double *objective) {
  *found = 0;
  *objective = kSearchNone;
  int st = 0;
  {
    const WithoutSearchLock unlocked(c.settings);
    st = drive(c, found, objective);
  }
  if (c.thread == 0) {
    c.state->heur_seed = c.settings->heur_seed;
    c.state->dive_factor = c.settings->dive_factor;
  }
  return st;
}
