// Row aggregation of the flow cover and MIR driver: loading a row side,
// adding multiples of rows (with their slacks) to the aggregated row,
// cancelling columns through their elimination rows, choosing the next row
// to add, and substituting slack and range columns out of a cut.
#include <cmath>

#include "cuts/flowmir.h"

namespace {

constexpr double kFixedTol = 1e-10;  // u - l below this: the column is fixed
constexpr double kDropTol = 1e-10;
constexpr double kEntryTol = 1e-13;
constexpr double kMinMult = 0.1;  // multipliers of added rows lie in [0.1, 10]
constexpr double kMaxMult = 10.0;
constexpr double kNone = 1e75;

bool fixed(const FlowSystem &S, int j) { return S.ub[j] - S.lb[j] < kFixedTol; }

// Moves the term v x_j of a fixed column j to the right-hand side of a row
// sum <= rhs.  Bounds closer than kFixedTol may still differ: the term
// leaves its least value over them, so that the row holds at every point of
// the column's range.  Taken at the lower bound, a range column of
// [0, 2.67e-11] under -1 beside 1.12e-6 x0 + 1.34e-6 x2 made the side
// <= 5.6155236e-6 and MIR rounded it to exclude x0 = 5, x2 = 0, whose row
// value 5.6155338e-6 lies inside the range: the only integer point the row admits.
void move_fixed_term(const FlowSystem &S, int j, double v, double *rhs) {
  flowcut_relax_term(v, S.lb[j], S.ub[j], rhs);
}

void agg_add_entry(const FlowSystem &S, FlowAggregate &agg, int j, double v) {
  if (fixed(S, j)) {
    move_fixed_term(S, j, v, &agg.row.rhs);
    return;
  }
  flowcut_add(agg.row, agg.pos, j, v);
}

// Drops the small entries of the aggregated row; each leaves its least
// value over its column's bounds on the right-hand side, as in the cuts.
void agg_compact(const FlowSystem &S, FlowAggregate &agg) {
  FlowRow &r = agg.row;
  size_t kept = 0;
  for (size_t k = 0; k < r.ind.size(); ++k) {
    const int j = r.ind[k];
    agg.pos[j] = -1;
    if (std::fabs(r.val[k]) <= kDropTol && flowcut_relax_term(r.val[k], S.lb[j], S.ub[j], &r.rhs))
      continue;
    r.ind[kept] = r.ind[k];
    r.val[kept] = r.val[k];
    agg.pos[r.ind[kept]] = static_cast<int>(kept);
    ++kept;
  }
  r.ind.resize(kept);
  r.val.resize(kept);
}

// Score of adding row r with multiplier h: how far the columns it brings
// in, or whose coefficients it enlarges, lie from their bounds.
double aggregation_score(const FlowSystem &S, const FlowAggregate &agg, int r, double h) {
  double score = 0.0;
  for (int p = S.beg[r]; p < S.beg[r] + S.len[r]; ++p) {
    const int k = S.ind[p];
    const double d = S.dist[k], a = h * S.val[p];
    if (d <= 0.0) continue;
    if (agg.pos[k] < 0)
      score += d * std::fabs(a);
    else {
      const double c = agg.row.val[agg.pos[k]];
      score += d * (std::fabs(a + c) - std::fabs(c));
    }
  }
  return score;
}

}  // namespace

void flowmir_load_row_side(const FlowSystem &S, int i, double multiplier, FlowRow *out) {
  out->ind.clear();
  out->val.clear();
  out->rhs = multiplier * S.rhs[i];
  for (int p = S.beg[i]; p < S.beg[i] + S.structural[i]; ++p) {
    const int j = S.ind[p];
    const double a = multiplier * S.val[p];
    if (fixed(S, j)) {
      move_fixed_term(S, j, a, &out->rhs);
      continue;
    }
    out->ind.push_back(j);
    out->val.push_back(a);
  }
}

void flowmir_add_row(const FlowSystem &S, FlowAggregate &agg, int i, double multiplier) {
  agg.row.rhs += multiplier * S.rhs[i];
  for (int p = S.beg[i]; p < S.beg[i] + S.len[i]; ++p)
    agg_add_entry(S, agg, S.ind[p], multiplier * S.val[p]);
  agg_compact(S, agg);
}

void flowmir_eliminate_columns(const FlowSystem &S, FlowAggregate &agg) {
  // One pass over the entries present now: a row brought in by an
  // elimination does not start eliminations of its own (no cycles).
  const size_t count = agg.row.ind.size();
  for (size_t k = 0; k < count; ++k) {
    const int j = agg.row.ind[k], r = S.elim_row[j];
    const double c = agg.row.val[k];
    if (r < 0 || std::fabs(c) <= kDropTol) continue;
    const double h = -c / S.elim_coef[j];
    agg.row.rhs += h * S.rhs[r];
    for (int p = S.beg[r]; p < S.beg[r] + S.len[r]; ++p)
      agg_add_entry(S, agg, S.ind[p], h * S.val[p]);
    agg.row.val[k] = 0.0;  // cancelled exactly
  }
  agg_compact(S, agg);
}

void flowmir_choose_aggregation(const FlowSystem &S, const FlowAggregate &agg, int *column,
                                int *row, double *multiplier) {
  *column = -1;
  *row = -1;
  *multiplier = 0.0;
  int best_frac = 0;
  double best_score = kNone;
  for (int pass = 0; pass < 2 && *row < 0; ++pass) {
    for (size_t k = 0; k < agg.row.ind.size(); ++k) {
      const int j = agg.row.ind[k];
      if (j >= S.n || S.dist[j] <= 0.0) continue;
      const double c = agg.row.val[k];
      for (int q = S.matbeg[j]; q < S.matbeg[j] + S.matcnt[j]; ++q) {
        const int r = S.matind[q];
        const double a = S.matval[q];
        if (r >= S.rows || S.status[r] != FLOW_ROW_FREE || std::fabs(a) <= kEntryTol) continue;
        const double h = -c / a, mag = std::fabs(h);
        if (pass == 0) {
          if (S.inside[r] != 1 || mag <= kMinMult || mag >= kMaxMult) continue;
          if (*row >= 0 && S.fractional[r] >= best_frac) continue;
          best_frac = S.fractional[r];
        } else {
          if (mag < kMinMult || mag > kMaxMult) continue;
          const double score = aggregation_score(S, agg, r, h);
          if (!(score < kNone) || !(score < best_score)) continue;
          best_score = score;
        }
        *column = j;
        *row = r;
        *multiplier = h;
      }
    }
  }
}

void flowmir_cut_to_structural(const FlowSystem &S, FlowCut *cut, std::vector<int> &pos) {
  FlowCut out;
  out.rhs = cut->rhs;
  for (size_t k = 0; k < cut->ind.size(); ++k) {
    const int j = cut->ind[k];
    const double c = cut->val[k];
    if (j < S.n) {
      flowcut_add(out, pos, j, c);
      continue;
    }
    // A slack or range column of row i stands for f (rhs_i - a_i x) with
    // f = +1 for an 'L' slack and -1 for a 'G' slack or a range column
    // of coefficient -1 (in general -1 / its coefficient).
    int i = j - S.nr;
    double f = 0.0;
    if (j >= S.nr) {
      f = S.sense[i] == 'L' ? -c : c;
    } else {
      i = S.range_row[j - S.n];
      f = -c / S.range_coef[j - S.n];
    }
    out.rhs += f * S.rhs[i];
    for (int p = S.beg[i]; p < S.beg[i] + S.structural[i]; ++p)
      if (S.ind[p] < S.n) flowcut_add(out, pos, S.ind[p], f * S.val[p]);
  }
  flowcut_compact(out, pos, kDropTol, S.lb.data(), S.ub.data());
  *cut = out;
}
