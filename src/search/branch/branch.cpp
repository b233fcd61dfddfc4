// The branching decision of a node: sequence numbers for its children, the
// variable rule (or the SOS choice that replaces it; strong branching in
// place of pseudo costs at the top of the tree for general integers), the
// node estimate and the user's branch callback; with the direction rule,
// the combined score and the pseudo-cost update.
#include "search/branch/branch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr double kNoScore = 1e75;
// Lower than any priority a user can give.
constexpr int kLowestPriority = -2100000000;
// Weight of the smaller estimate in a combined score.
constexpr double kMinWeight = 10.0;
constexpr double kNoCutoff = 1e74;  // a cutoff beyond this is none
// Under the pseudo-cost rule, the nodes numbered below this whose candidates
// include a general-integer column branch by the row-dual estimates instead.
constexpr int kTopNodes = 5000;
// A column whose range at the node is wider than this is a general integer.
constexpr double kBinaryRange = 1.5;

enum VariableRule { kRuleMinInfeas = -1, kRuleMaxInfeas = 1, kRulePseudoCost = 2,
                    kRuleStrong = 3, kRulePseudoReduced = 4 };

bool has_sos(const MipData *mip) { return mip->sos && mip->sos->count > 0; }

// The node score: rule 4 (and rule 3 with SOS sets, for the multipliers)
// from the row duals, otherwise the unit cost of the infeasibility.
int node_score(Environment *env, SearchState *state, Problem *nodelp, MipData *mip,
               double unit_cost, double *score) {
  NodeWork *s = mip->settings;
  const int rule = s->par->variable_select;
  if (rule != kRulePseudoReduced && !(rule == kRuleStrong && has_sos(mip))) {
    *score = unit_cost * s->infeas_sum;
    return 0;
  }
  const int st = grow_multipliers(s, nodelp->data->nrows);
  if (st) return st;
  const bool estimates = rule == kRulePseudoReduced;
  return rule4_estimates(env, nodelp, s, estimates ? state : nullptr, score);
}

// Whether a candidate of the node is a general-integer column (its range in
// the node LP wider than one).
bool has_general_candidate(Environment *env, Problem *nodelp, const NodeWork *s) {
  const ProblemData *d = nodelp->data;
  std::vector<int> cols(static_cast<size_t>(s->frac_count) + 1);
  std::vector<double> values(cols.size());
  if (branch_candidate_columns(env, nodelp, s->frac_count, s->cand, cols.data(), values.data()))
    return false;
  for (int k = 0; k < s->frac_count; ++k) {
    const int j = cols[k];
    if (j < 0 || j >= d->ncols) continue;
    const double range =
        lp_unscaled_bound(nodelp, d->ub, j) - lp_unscaled_bound(nodelp, d->lb, j);
    if (range > kBinaryRange) return true;
  }
  return false;
}

// Whether a node of the pseudo-cost rule branches by the row-dual
// estimates instead: at the top of the tree (the first kTopNodes nodes, not
// the root's pseudo-cost initialisation) when a candidate is a general
// integer.  The objective change of such a column per unit of its move
// depends on where in its range the branching happens, so pseudo costs
// gathered elsewhere in the tree misjudge it, and the top of the tree is
// where a poor choice multiplies the nodes most.  The node's own duals
// price the move where it is; they cost one pass over the candidates'
// columns, where trial LPs on every candidate took a fifth of the search
// and still chose worse (bell5: 1,550 nodes against 49,834).
bool duals_at_top(Environment *env, Problem *nodelp, const NodeWork *s, int at_root) {
  return !at_root && s->node_number < kTopNodes && has_general_candidate(env, nodelp, s);
}

// The row-dual estimates of the candidates (with the pseudo costs learnt so
// far) and the choice of rule 4 on them; the node's score stays that of the
// pseudo-cost rule.
int branch_by_duals(const BranchSite &site, double *best, BranchChoice *c) {
  NodeWork *s = site.mip->settings;
  int st = grow_multipliers(s, site.nodelp->data->nrows);
  double unused = 0.0;
  if (!st) st = rule4_estimates(site.env, site.nodelp, s, site.state, &unused);
  if (st) return st;
  rule_pseudo_reduced(site, best, c);
  return 0;
}

// Whether a node of the pseudo-cost rule branches by the row-dual
// estimates because the search has no cutoff yet (no incumbent, no user
// cutoff): it then hunts for a first solution, and the trial LPs that fill
// the pseudo costs buy little there.  No child can be cut off, and on a
// model whose root bound already sits at the optimum every trial reports
// the same objective, so every candidate scores alike and the choice falls
// to their order; the duals still tell the tight rows apart (enigma with
// one thread: 6,507 nodes against 243, and 2,186-111,239 against 30-564
// over six copies with rows and columns shuffled).
bool hunting_without_cutoff(const SearchState *state) {
  return std::fabs(incumbent_cutoff(state->incumbent)) > kNoCutoff;
}

int run_rule(const BranchSite &site, int at_root, double *best, BranchChoice *c) {
  const int rule = site.mip->settings->par->variable_select;
  if (rule == kRulePseudoCost &&
      (hunting_without_cutoff(site.state) ||
       duals_at_top(site.env, site.nodelp, site.mip->settings, at_root)))
    return branch_by_duals(site, best, c);
  switch (rule) {
    case kRuleMinInfeas:
      rule_min_infeasibility(site, best, c);
      return 0;
    case kRuleMaxInfeas:
      rule_max_infeasibility(site, best, c);
      return 0;
    case kRulePseudoCost:
      return rule_pseudo_cost(site, at_root, best, c);
    case kRuleStrong:
      return rule_strong_branching(site, best, c);
    case kRulePseudoReduced:
      rule_pseudo_reduced(site, best, c);
      return 0;
    default:
      return 0;
  }
}

// Whether the dive after branching on col should keep the up child of a
// binary column whatever the rule's direction: while there is no cutoff
// (no incumbent, no user cutoff) the dive hunts for a first solution, and
// fixing a binary at 1 settles its rows (in a partitioning or assignment
// row every other member drops to 0), where the down child of the smaller
// objective change leaves the node LP nearly as it was, so the dive
// wanders through many such nodes before it ends.  Only with the automatic
// direction and no priority direction for col.
bool hunts_first_solution(const SearchState *state, const NodeWork *s, const Problem *nodelp,
                          int col) {
  if (s->par->branch_direction != 0) return false;
  if (s->direction && (s->direction[col] == 'U' || s->direction[col] == 'D')) return false;
  if (std::fabs(incumbent_cutoff(state->incumbent)) <= kNoCutoff) return false;
  const ProblemData *d = nodelp->data;
  return lp_unscaled_bound(nodelp, d->lb, col) == 0.0 &&
         lp_unscaled_bound(nodelp, d->ub, col) == 1.0;
}

}  // namespace

int grow_multipliers(NodeWork *s, int rows) {
  if (rows <= s->mult_capacity) return 0;
  const size_t n = static_cast<size_t>(rows);
  if (!mem_grow_n(&s->mult_down, n) || !mem_grow_n(&s->mult_up, n)) return ZLV_ERR_NO_MEMORY;
  s->mult_capacity = rows;
  return 0;
}

double branch_score(double down, double up) {
  return std::max(down, up) + kMinWeight * std::min(down, up);
}

char branch_direction(double f, int col, int brdir, const char *priority_dirs) {
  if (priority_dirs && (priority_dirs[col] == 'U' || priority_dirs[col] == 'D'))
    return priority_dirs[col];
  if (brdir == -1) return 'D';
  if (brdir == 0) return f >= 0.5 ? 'U' : 'D';
  return 'U';
}

char pseudo_reduced_direction(double d, double u, int col, int brdir, const char *priority_dirs) {
  if (priority_dirs && (priority_dirs[col] == 'U' || priority_dirs[col] == 'D'))
    return priority_dirs[col];
  if (brdir == 1) return 'U';
  if (brdir != 0) return 'D';
  return d >= u ? 'U' : 'D';
}

void pseudocost_update(SearchState *state, int col, double down_obs, double up_obs) {
  if (down_obs >= 0.0)
    state->pc_down[col] = std::max(state->pc_down[col], down_obs);
  else if (up_obs >= 0.0)
    state->pc_up[col] = std::max(state->pc_up[col], up_obs);
  else
    return;
  ++state->pc_count[col];
}

int select_branch_variable(const BranchSite &site, double unit_cost, double *score,
                           int *priority_level, double *best, int at_root, BranchChoice *c) {
  Environment *env = site.env;
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  NodeWork *s = mip->settings;
  std::fill(s->est_down, s->est_down + s->frac_count, 0.0);
  std::fill(s->est_up, s->est_up + s->frac_count, 0.0);
  c->resolve = 0;
  int st = node_score(env, site.state, nodelp, mip, unit_cost, score);
  if (st) return st;
  if (c->col < 0) {
    priority_filter(env, nodelp, mip, priority_level, s->cand, s->cand_frac, &s->frac_count);
    st = run_rule(site, at_root, best, c);
    if (st) return st;
    if (c->col >= 0 && !c->resolve && hunts_first_solution(site.state, s, nodelp, c->col))
      c->dir = 'U';
  }
  if (c->col < 0) return 0;
  st = branch_value_check(env, nodelp, c->col, c->value);
  if (st) return st;
  c->children = 2;
  return 0;
}

int branch_value_check(Environment *env, const Problem *nodelp, int col, double value) {
  if (std::fabs(value) <= kBranchIntegerLimit) return 0;
  const ProblemData *d = nodelp->data;
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT),
         column_name(env, d->colname, d->ncols, col), value);
  return -ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT;
}

int branch_decide(const BranchSite &site, CallbackContext *context, double unit_cost, Node *node,
                  int outcome, BranchChoice *c) {
  MipData *mip = site.mip;
  NodeWork *s = mip->settings;
  c->sos_pos = 0;
  c->col = -1;
  c->dir = 'N';
  c->value = 0.0;
  c->resolve = c->children = c->user_branched = 0;
  s->branch_score = 0.0;
  double best = s->par->variable_select == kRuleMinInfeas ? kNoScore : -kNoScore;
  int level = kLowestPriority;
  const bool branching = outcome == kNodeFractional || outcome == kNodeIntegral;
  if (branching) {
    c->seq[0] = node_sequence_next(s);
    c->seq[1] = node_sequence_next(s);
  }
  if (outcome == kNodeFractional) {
    int st = select_branch_variable(site, unit_cost, &s->branch_score, &level, &best, 0, c);
    if (!st && has_sos(mip)) st = sos_branch_choice(site, &s->branch_score, &level, &best, c);
    if (st) return st;
  }
  s->node_estimate = s->node_objective + s->branch_score;
  if (!branching || !s->par->branch_callback) return 0;
  return invoke_branch_callback(site.env, context, node, c);
}
