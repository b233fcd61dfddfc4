// The variable rules on the settings' candidate list: the priority filter,
// least and most infeasible (by the distance to the nearest integer) and the
// pseudo reduced-cost rule (by the combined score of its estimates).  Ties
// keep the earlier candidate; the choice moves to the front of the list.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch/branch.h"
#include "search/core/search.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

// Candidates this close to an integer are left to the second pass of the
// least-infeasible rule.
constexpr double kNearlyIntegral = 0.01;

double distance(double f) { return std::min(f, 1.0 - f); }

// Picks the candidate whose key is best (smallest when lower is set, else
// largest), strictly better than *best and, when a bar is given, above it;
// -1 when none.
template <typename Key>
int pick(int count, const Key &key, bool lower, double *best, double bar = -HUGE_VAL) {
  int chosen = -1;
  for (int k = 0; k < count; ++k) {
    const double v = key(k);
    if (v <= bar) continue;
    if (lower ? v < *best : v > *best) {
      *best = v;
      chosen = k;
    }
  }
  return chosen;
}

// Takes candidate k (none when negative) with the direction of its fraction.
void take_by_fraction(const BranchSite &site, int k, BranchChoice *c) {
  if (k < 0) return;
  const NodeWork *s = site.mip->settings;
  const double f = s->cand_frac[k];
  if (branch_take_candidate(site.env, site.nodelp, site.mip, k, &c->col, &c->value, &c->down_est,
                            &c->up_est))
    return;
  c->dir = branch_direction(f, c->col, s->par->branch_direction, s->direction);
}

}  // namespace

int branch_candidate_columns(Environment *env, Problem *nodelp, int count, const int *cand,
                             int *cols, double *values) {
  const ProblemData *d = nodelp->data;
  // Only the candidates' positions are read: the whole head would cost a
  // pass over every row at each of the several calls a node makes.
  if (lp_has_simplex_solution(nodelp))
    return basis_head_entries(env, nodelp, count, cand, cols, values);
  std::vector<double> x(static_cast<size_t>(d->ncols) + 1);
  const int st = ZLVsolution(env, nodelp, nullptr, nullptr, x.data(), nullptr, nullptr, nullptr);
  for (int k = 0; !st && k < count; ++k) {
    cols[k] = cand[k];
    values[k] = x[cand[k]];
  }
  return st;
}

int branch_take_candidate(Environment *env, Problem *nodelp, MipData *mip, int k, int *col,
                          double *value, double *down_est, double *up_est) {
  NodeWork *s = mip->settings;
  s->cand[0] = s->cand[k];
  s->cand_frac[0] = s->cand_frac[k];
  s->est_down[0] = s->est_down[k];
  s->est_up[0] = s->est_up[k];
  s->frac_count = 1;
  const int st = branch_candidate_columns(env, nodelp, 1, s->cand, col, value);
  if (st) return st;
  candidate_penalties(env, nodelp, mip);
  *down_est = s->pen_down[0];
  *up_est = s->pen_up[0];
  return 0;
}

void priority_filter(Environment *env, Problem *nodelp, MipData *mip, int *priority_level,
                     int *cand, double *frac, int *count) {
  NodeWork *s = mip->settings;
  if (!s->priority || !mip->order || mip->order->count == 0) return;
  std::vector<int> cols(static_cast<size_t>(*count) + 1);
  std::vector<double> values(cols.size());
  if (branch_candidate_columns(env, nodelp, *count, cand, cols.data(), values.data())) return;
  int level = *priority_level;
  for (int k = 0; k < *count; ++k) level = std::max(level, s->priority[cols[k]]);
  *priority_level = level;
  int kept = 0;
  for (int k = 0; k < *count; ++k) {
    if (s->priority[cols[k]] != level) continue;
    cand[kept] = cand[k];
    frac[kept] = frac[k];
    s->est_down[kept] = s->est_down[k];
    s->est_up[kept] = s->est_up[k];
    ++kept;
  }
  *count = kept;
}

void rule_min_infeasibility(const BranchSite &site, double *best, BranchChoice *c) {
  NodeWork *s = site.mip->settings;
  auto key = [s](int k) { return distance(s->cand_frac[k]); };
  int k = pick(s->frac_count, key, true, best, kNearlyIntegral);
  if (k < 0) k = pick(s->frac_count, key, true, best);
  take_by_fraction(site, k, c);
}

void rule_max_infeasibility(const BranchSite &site, double *best, BranchChoice *c) {
  NodeWork *s = site.mip->settings;
  const int k = pick(s->frac_count, [s](int i) { return distance(s->cand_frac[i]); }, false, best);
  take_by_fraction(site, k, c);
}

void rule_pseudo_reduced(const BranchSite &site, double *best, BranchChoice *c) {
  Environment *env = site.env;
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  int *col = &c->col;
  char *dir = &c->dir;
  double *down_est = &c->down_est;
  double *up_est = &c->up_est;
  double *value = &c->value;
  NodeWork *s = mip->settings;
  const int k = pick(s->frac_count,
                     [s](int i) { return branch_score(s->est_down[i], s->est_up[i]); }, false,
                     best);
  if (k < 0) return;
  const double d = s->est_down[k], u = s->est_up[k];
  if (branch_take_candidate(env, nodelp, mip, k, col, value, down_est, up_est)) return;
  *dir = pseudo_reduced_direction(d, u, *col, s->par->branch_direction, s->direction);
}
