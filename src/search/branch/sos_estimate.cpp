// Estimates of SOS branches: the move estimates that price shifting a set's
// weight onto one member, the estimate rule built on them, and the child
// penalties from one dual ratio test per side of the split.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch/branch.h"
#include "search/branch/sos_branch.h"
#include "search/core/search.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

// Row changes this small are rounding noise.
constexpr double kRowChangeTiny = 1e-13;
// The node score never falls below this once a set is scored.
constexpr double kMinNodeScore = 1e-10;
// A set with more members than this before its split is branched on even
// when the variable rule's candidate scores higher.
constexpr int kLongLeftPart = 3;

double col_scale(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return lp_is_scaled(lp) && d->colscale ? d->colscale[j] : 1.0;
}

// Adds factor times column j's entries to the row changes.
void add_column(const ProblemData *d, int j, double factor, std::vector<double> &rows) {
  const int end = d->matbeg[j] + d->matcnt[j];
  for (int p = d->matbeg[j]; p < end; ++p) rows[static_cast<size_t>(d->matind[p])] += factor * d->matval[p];
}

// The objective part, counted only when the move worsens the objective, and
// the row changes priced by the settings' multipliers.
double priced(const Problem *lp, const NodeWork *s, double raw, const std::vector<double> &rows) {
  double e = std::max(0.0, lp->data->objsen * raw);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] < -kRowChangeTiny) e -= rows[i] * s->mult_down[i];
    if (rows[i] > kRowChangeTiny) e += rows[i] * s->mult_up[i];
  }
  return e;
}

// The multipliers are fresh after rule 4 and rule 3 (node score); other
// rules leave them to be read here from the duals.  0 or a query status.
int ensure_multipliers(Environment *env, Problem *nodelp, MipData *mip) {
  NodeWork *s = mip->settings;
  const int st = grow_multipliers(s, nodelp->data->nrows);
  if (st || s->par->variable_select == 3 || s->par->variable_select == 4) return st;
  return node_row_multipliers(env, nodelp, s);
}

// The basic member of largest |x| among positions first..last-1 and the
// penalty of dropping it to 0 (0 when none is basic or the rate is not
// positive).
double side_penalty(Environment *env, Problem *nodelp, const SosSets *sets, const double *x,
                    int first, int last, const std::vector<int> &head) {
  int best = -1;
  for (int p = first; p < last; ++p) {
    const double v = std::fabs(x[sets->index[p]]);
    if (v > 0.0 && (best < 0 || v > std::fabs(x[sets->index[best]]))) best = p;
  }
  if (best < 0) return 0.0;
  const int j = sets->index[best];
  const auto it = std::find(head.begin(), head.end(), j);
  if (it == head.end()) return 0.0;
  int pos = static_cast<int>(it - head.begin());
  double down = 0.0, up = 0.0;
  adv_dual_ratio_both(env, nodelp, &pos, 1, &down, &up, nullptr, nullptr, nullptr, nullptr);
  const double v = x[j];
  const double pen = v >= 0.0 ? down * v : up * std::fabs(v);
  return pen > 0.0 ? pen : 0.0;
}

}  // namespace

void sos_move_estimates(const Problem *nodelp, const MipData *mip, int s, int split,
                        double *left_out, double *right_out) {
  const NodeWork *st = mip->settings;
  const SosSets *sets = mip->sos;
  const ProblemData *d = nodelp->data;
  const double *x = st->x;
  std::vector<double> base(static_cast<size_t>(d->nrows), 0.0);
  double u = 0.0, weight = 0.0;
  for (int p = sets->begin[s]; p < sets->begin[s + 1]; ++p) {
    const int j = sets->index[p];
    const double v = std::fabs(x[j]);
    if (v < st->par->inttol) continue;
    const double a = v * col_scale(nodelp, j);
    u -= a * d->obj[j];
    add_column(d, j, -a, base);
    weight += v;
  }
  // Both moves are priced the same way: an objective that rises (in the
  // sense of the problem) costs, one that falls is free.
  auto move_onto = [&](int j) {
    const double a = col_scale(nodelp, j) * weight;
    std::vector<double> rows = base;
    add_column(d, j, a, rows);
    return priced(nodelp, st, u + a * d->obj[j], rows);
  };
  *left_out = move_onto(sets->index[split - 1]);
  *right_out = move_onto(sets->index[split]);
}

int sos_choice_estimate(const BranchSite &site, double *score, int *priority_level, double *best,
                        BranchChoice *c) {
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  int st = ensure_multipliers(site.env, nodelp, mip);
  if (st) return st;
  const NodeWork *s = mip->settings;
  const SosSets *sets = mip->sos;
  int level = *priority_level;
  int taken = -1, taken_split = 0;
  double taken_score = 0.0, taken_measure = 0.0, taken_left = 0.0, taken_right = 0.0;
  for (int k = 0; k < sets->count; ++k) {
    double measure = 0.0;
    int split = 0;
    if (sos_set_split(nodelp, sets, k, s->x, s->par->inttol, &measure, &split) == 0) continue;
    double left = 0.0, right = 0.0;
    sos_move_estimates(nodelp, mip, k, split, &left, &right);
    *score += std::max(left, right);
    const double set_score = branch_score(left, right);
    const int pri = sets->priority ? sets->priority[k] : 0;
    if (pri < level) continue;
    const bool outright = pri > level;
    level = std::max(level, pri);
    if (!outright && !(set_score > taken_score) &&
        !(set_score == taken_score && measure > taken_measure))
      continue;
    taken = k;
    taken_split = split;
    taken_score = set_score;
    taken_measure = measure;
    taken_left = left;
    taken_right = right;
  }
  if (*score < kMinNodeScore) *score = kMinNodeScore;
  *priority_level = level;
  if (taken < 0) return 0;
  const bool use = *best == 0.0 || taken_split - sets->begin[taken] > kLongLeftPart ||
                   !(*best > taken_score);
  if (!use) return 0;
  *best = taken_score;
  c->sos_pos = taken;
  c->col = taken_split;
  c->dir = taken_left > taken_right ? 'L' : 'R';
  return 0;
}

void sos_child_penalties(Environment *env, Problem *nodelp, MipData *mip, int s, int split,
                         double *left_est, double *right_est) {
  if (!nodelp->dual || nodelp->solstat != ZLV_STAT_OPTIMAL || !lp_has_simplex_solution(nodelp))
    return;
  const ProblemData *d = nodelp->data;
  std::vector<int> head(static_cast<size_t>(d->nrows) + 1);
  std::vector<double> xb(head.size());
  if (d->nrows > 0 && ZLVgetbhead(env, nodelp, head.data(), xb.data())) return;
  head.resize(static_cast<size_t>(d->nrows));
  if (advanced_simplex_setup(env, nodelp, 0, 1) != 0) return;
  const SosSets *sets = mip->sos;
  const double *x = mip->settings->x;
  const int left_end = sets->type[s] == '2' ? split - 1 : split;
  *left_est = side_penalty(env, nodelp, sets, x, sets->begin[s], left_end, head);
  *right_est = side_penalty(env, nodelp, sets, x, split, sets->begin[s + 1], head);
  advanced_simplex_finish(env, nodelp);
}
