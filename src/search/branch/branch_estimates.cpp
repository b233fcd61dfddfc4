// Estimates of the objective change of branching: the row multipliers and
// column estimates of the pseudo reduced-cost rule, and the penalties of one
// dual ratio test on the chosen candidate's basis position.
//
// Row multipliers from the duals pi (sigma the objective sense, delta 0.01
// times the row scale): 'L' rows down max(0, -sigma pi), up max(delta,
// sigma pi); 'G' rows down max(delta, -sigma pi), up max(0, sigma pi);
// other rows max(delta, -sigma pi) and max(delta, sigma pi).  A column with
// cost c starts from D = max(0, -sigma c), U = max(0, sigma c); an entry a > 0
// adds a times the down (up) multiplier to D (U), an entry a <= 0 subtracts
// a times the up (down) multiplier.  With pseudo costs pd, pu, scale s and
// fraction f: down = f (pd + s D), up = (1 - f)(pu + s U).
#include <algorithm>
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

// Smallest multiplier of a side in which the row can move: every branching
// is assumed to cost at least this per unit of row activity.
constexpr double kMinMultiplier = 0.01;

void row_multipliers(Problem *nodelp, const double *pi, double *down, double *up) {
  const ProblemData *d = nodelp->data;
  const double sigma = d->objsen;
  const bool scaled = lp_is_scaled(nodelp) && d->rowscale;
  for (int i = 0; i < d->nrows; ++i) {
    const double delta = scaled ? kMinMultiplier * d->rowscale[i] : kMinMultiplier;
    const double p = sigma * pi[i];
    const double down_floor = d->sense[i] == 'L' ? 0.0 : delta;
    const double up_floor = d->sense[i] == 'G' ? 0.0 : delta;
    down[i] = std::max(down_floor, -p);
    up[i] = std::max(up_floor, p);
  }
}

}  // namespace

void column_estimate(const Problem *nodelp, int col, double f, double pc_down, double pc_up,
                     const RowMultipliers &mult, double *down_out, double *up_out) {
  const ProblemData *d = nodelp->data;
  const double sigma = d->objsen;
  double down = std::max(0.0, -sigma * d->obj[col]);
  double up = std::max(0.0, sigma * d->obj[col]);
  const int end = d->matbeg[col] + d->matcnt[col];
  for (int p = d->matbeg[col]; p < end; ++p) {
    const double a = d->matval[p];
    const int i = d->matind[p];
    if (a > 0.0) {
      down += a * mult.down[i];
      up += a * mult.up[i];
    } else {
      down -= a * mult.up[i];
      up -= a * mult.down[i];
    }
  }
  const double s = lp_is_scaled(nodelp) && d->colscale ? d->colscale[col] : 1.0;
  *down_out = f * (pc_down + s * down);
  *up_out = (1.0 - f) * (pc_up + s * up);
}

int node_row_multipliers(Environment *env, Problem *nodelp, NodeWork *s) {
  const int rows = nodelp->data->nrows;
  std::vector<double> pi(static_cast<size_t>(rows) + 1);
  const int st = rows > 0 ? ZLVgetpi(env, nodelp, pi.data(), 0, rows - 1) : 0;
  if (st) return -st;
  row_multipliers(nodelp, pi.data(), s->mult_down, s->mult_up);
  return 0;
}

int rule4_estimates(Environment *env, Problem *nodelp, NodeWork *s, const SearchState *state,
                    double *score) {
  *score = 0.0;
  int st = node_row_multipliers(env, nodelp, s);
  if (st || !state || !state->pc_down || !state->pc_up) return st;
  const int count = s->frac_count;
  std::vector<int> cols(static_cast<size_t>(count) + 1);
  std::vector<double> values(cols.size());
  st = branch_candidate_columns(env, nodelp, count, s->cand, cols.data(), values.data());
  if (st) return -st;
  const RowMultipliers mult{s->mult_down, s->mult_up};
  for (int k = 0; k < count; ++k) {
    const int j = cols[k];
    column_estimate(nodelp, j, s->cand_frac[k], state->pc_down[j], state->pc_up[j], mult,
                    &s->est_down[k], &s->est_up[k]);
    *score += std::min(s->est_down[k], s->est_up[k]);
  }
  return 0;
}

void candidate_penalties(Environment *env, Problem *nodelp, MipData *mip) {
  candidate_penalties_of(env, nodelp, mip, nullptr, mip->settings->frac_count);
}

void candidate_penalties_of(Environment *env, Problem *nodelp, MipData *mip, const int *listed,
                            int count) {
  NodeWork *s = mip->settings;
  const CandidateList list{s->frac_count, s->cand, s->cand_frac};
  candidate_penalties_into(env, nodelp, s->par->inttol, list, listed, count, s->pen_down,
                           s->pen_up);
}

void candidate_penalties_into(Environment *env, Problem *nodelp, double inttol,
                              const CandidateList &list, const int *listed, int count,
                              double *pen_down, double *pen_up) {
  const int n = list.count;
  std::fill(pen_down, pen_down + n, 0.0);
  std::fill(pen_up, pen_up + n, 0.0);
  if (!nodelp->dual || nodelp->solstat != ZLV_STAT_OPTIMAL || !lp_has_simplex_solution(nodelp))
    return;
  if (advanced_simplex_setup(env, nodelp, 0, 1) != 0) return;
  std::vector<int> pos, which;
  for (int i = 0; i < count; ++i) {
    const int k = listed ? listed[i] : i;
    if (k < 0 || k >= n) continue;
    const double f = list.frac[k];
    if (f <= inttol || f >= 1.0 - inttol) continue;
    pos.push_back(list.cand[k]);
    which.push_back(k);
  }
  std::vector<double> down(pos.size()), up(pos.size());
  if (!pos.empty()) {
    adv_dual_ratio_both(env, nodelp, pos.data(), static_cast<int>(pos.size()), down.data(),
                        up.data(), nullptr, nullptr, nullptr, nullptr);
    penalties_confirm_infinite(env, nodelp, pos.data(), static_cast<int>(pos.size()), down.data(),
                               up.data());
  }
  for (size_t p = 0; p < pos.size(); ++p) {
    const int k = which[p];
    pen_down[k] = list.frac[k] * down[p];
    pen_up[k] = (1.0 - list.frac[k]) * up[p];
  }
  advanced_simplex_finish(env, nodelp);
}
