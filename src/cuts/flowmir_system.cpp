// The rows and columns the flow cover and MIR driver works on: the row-wise
// copy with the range column of each ranged row and, when rows are
// aggregated, one slack column per inequality row, whose index follows the
// range columns so that the two never share one.  With aggregation every
// column also gets its distance from the nearer bound, and each continuous
// column inside its bounds may get an elimination row that cancels it.
#include <algorithm>
#include <cmath>
#include <new>

#include "cuts/flow_partners.h"
#include "cuts/flowmir.h"
#include "cuts/rowwise.h"
#include "problem/problem.h"
#include "search/core/row_class.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kInside = 1e-5;  // a value this far inside both bounds is inside
constexpr double kEntryTol = 1e-13;
constexpr int kMaxInside = 3;  // elimination rows have fewer inside entries
constexpr int kSmallRow = 3;   // entries of a two-inside elimination row, slack included

// Row and coefficient of every range column.
void range_rows(const ProblemData *d, FlowSystem &S) {
  S.range_row.assign(S.nr - S.n, -1);
  S.range_coef.assign(S.nr - S.n, 1.0);
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    if (d->matcnt[k] <= 0) continue;
    S.range_row[k - S.n] = d->matind[d->matbeg[k]];
    S.range_coef[k - S.n] = d->matval[d->matbeg[k]];
  }
}

void load_columns(const ProblemData *d, const SearchState *state, const double *x, FlowSystem &S) {
  S.lb.assign(S.dim, 0.0);
  S.ub.assign(S.dim, kInf);
  S.x.assign(S.dim, 0.0);
  S.ctype.assign(S.dim, 'C');
  S.partner.assign(S.dim, -1);
  for (int j = 0; j < S.n; ++j) {
    S.lb[j] = state->global_lb[j];
    S.ub[j] = state->global_ub[j];
    S.x[j] = x[j];
    if (d->ctype) S.ctype[j] = d->ctype[j];
  }
  for (int k = S.n; k < S.nr; ++k) {
    S.lb[k] = d->lb[k];
    S.ub[k] = d->ub[k];
  }
  flow_partners(state, S.n, S.lb.data(), S.partner.data());
}

// The rows: structural entries, the range entry, then the slack.
void load_rows(const ProblemData *d, const SearchState *state, FlowSystem &S) {
  const SearchRowwise *w = state->rowwise;
  std::vector<int> range_col(S.rows, -1);
  for (int k = S.n; k < S.nr; ++k)
    if (S.range_row[k - S.n] >= 0 && S.range_row[k - S.n] < S.rows)
      range_col[S.range_row[k - S.n]] = k;
  S.beg.assign(S.rows, 0);
  S.len.assign(S.rows, 0);
  S.structural.assign(S.rows, 0);
  S.sense.assign(S.rows, 'E');
  S.rhs.assign(S.rows, 0.0);
  for (int i = 0; i < S.rows; ++i) {
    S.beg[i] = static_cast<int>(S.ind.size());
    for (int p = w->beg[i]; p < w->end[i]; ++p) {
      S.ind.push_back(w->ind[p]);
      S.val.push_back(w->val[p]);
    }
    if (range_col[i] >= 0) {
      S.ind.push_back(range_col[i]);
      S.val.push_back(S.range_coef[range_col[i] - S.n]);
    }
    S.structural[i] = static_cast<int>(S.ind.size()) - S.beg[i];
    const char sense = d->sense[i];
    S.sense[i] = sense == 'L' || sense == 'G' ? sense : 'E';
    S.rhs[i] = d->rhs[i];
    if (S.extended && S.sense[i] != 'E') {
      S.ind.push_back(flowmir_slack(S, i));
      S.val.push_back(sense == 'L' ? 1.0 : -1.0);
    }
    S.len[i] = static_cast<int>(S.ind.size()) - S.beg[i];
  }
}

// Values of the range columns (from their rows) and of the slacks, and the
// slack bounds from the rows' activity over the global bounds.  A bound
// at infinity makes its side of the activity infinite whatever its
// coefficient: a coefficient below 1 must not scale it down into a large
// finite number, which would give the slack a finite capacity.
void derived_values(FlowSystem &S) {
  for (int i = 0; i < S.rows; ++i) {
    double ax = 0.0, lo = 0.0, hi = 0.0;
    bool lo_finite = true, hi_finite = true;
    int range = -1;
    double range_coef = 0.0;
    for (int p = S.beg[i]; p < S.beg[i] + S.structural[i]; ++p) {
      const int j = S.ind[p];
      const double a = S.val[p];
      if (j >= S.n) {
        range = j;
        range_coef = a;
        continue;
      }
      ax += a * S.x[j];
      const double low = a > 0.0 ? S.lb[j] : S.ub[j];
      const double high = a > 0.0 ? S.ub[j] : S.lb[j];
      if (std::fabs(low) >= kInf)
        lo_finite = false;
      else
        lo += a * low;
      if (std::fabs(high) >= kInf)
        hi_finite = false;
      else
        hi += a * high;
    }
    if (range >= 0) S.x[range] = (S.rhs[i] - ax) / range_coef;
    if (!S.extended || S.sense[i] == 'E') continue;
    const int s = flowmir_slack(S, i);
    const bool le = S.sense[i] == 'L';
    S.x[s] = le ? S.rhs[i] - ax : ax - S.rhs[i];
    if (le ? lo_finite : hi_finite) S.ub[s] = le ? S.rhs[i] - lo : hi - S.rhs[i];
  }
}

// Distance of a column from its nearer bound (0 when at a bound or not
// strictly inside), the fractional mark for a non-continuous one.
double column_distance(const FlowSystem &S, int j) {
  const double x = S.x[j], l = S.lb[j], u = S.ub[j];
  if (x - l <= kInside || u - x <= kInside) return 0.0;
  if (S.ctype[j] != 'C') return kFlowMarkFractional;
  return l + u >= 2.0 * x ? x - l : u - x;
}

void row_counts(const SearchState *state, FlowSystem &S) {
  S.status.assign(S.rows, FLOW_ROW_SKIP);
  S.inside.assign(S.rows, 0);
  S.fractional.assign(S.rows, 0);
  for (int i = 0; i < S.rows; ++i) {
    if (state->row_class && state->row_class[i] == ROW_MIXED) S.status[i] = FLOW_ROW_FREE;
    for (int p = S.beg[i]; p < S.beg[i] + S.structural[i]; ++p) {
      const double d = S.dist[S.ind[p]];
      S.inside[i] += d > 0.0;
      S.fractional[i] += d == kFlowMarkFractional;
    }
    if (S.len[i] == S.structural[i]) continue;
    const int s = flowmir_slack(S, i);
    const double g = S.x[s], us = S.ub[s];
    if (g > kInside && us - g > kInside) {
      S.dist[s] = 2.0 * g < us ? g : us - g;
      ++S.inside[i];
    }
  }
}

double slack_distance(const FlowSystem &S, int i) {
  return S.len[i] == S.structural[i] ? 0.0 : S.dist[flowmir_slack(S, i)];
}

// Elimination row of a continuous column inside its bounds, if any.
void choose_elimination(const ProblemData *d, FlowSystem &S, int j) {
  int best = -1;
  double best_coef = 0.0;
  for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
    const int r = d->matind[p];
    if (r >= S.rows || std::fabs(d->matval[p]) <= kEntryTol || S.status[r] == FLOW_ROW_ELIM)
      continue;
    if (S.inside[r] >= kMaxInside) continue;
    if (best < 0 || S.inside[r] < S.inside[best] ||
        (S.inside[r] == S.inside[best] && S.fractional[r] < S.fractional[best])) {
      best = r;
      best_coef = d->matval[p];
    }
  }
  if (best < 0) return;
  if (S.inside[best] == 1) {
    S.elim_row[j] = best;
    S.elim_coef[j] = best_coef;
    S.dist[j] = kFlowMarkEliminated;
    S.status[best] = FLOW_ROW_ELIM;
    return;
  }
  const double ds = slack_distance(S, best);
  if (S.inside[best] == 2 && S.fractional[best] <= 1 && S.sense[best] != 'E' &&
      S.len[best] <= kSmallRow && ds > 0.0 && ds < S.dist[j] * std::fabs(best_coef)) {
    S.dist[j] = ds / std::fabs(best_coef);
    S.elim_row[j] = best;
    S.elim_coef[j] = best_coef;
    S.status[best] = FLOW_ROW_ELIM;
  }
}

// Distances, elimination rows and the row order of the extended system.
void extend(FlowSystem &S) {
  S.dist.assign(S.dim, 0.0);
  for (int j = 0; j < S.nr; ++j) S.dist[j] = column_distance(S, j);
  S.elim_row.assign(S.dim, -1);
  S.elim_coef.assign(S.dim, 0.0);
}

void eliminate_and_order(const ProblemData *d, FlowSystem &S) {
  for (int j = 0; j < S.n; ++j) {
    if (S.dist[j] <= 0.0) continue;
    const int p = S.partner[j];
    if (p >= 0) {
      const double s = S.ub[j] * S.x[p] - S.x[j];
      if (s < S.x[j] && s < S.dist[j]) S.dist[j] = s >= kInside ? s : kFlowMarkEliminated;
    }
    if (S.dist[j] > 0.0) choose_elimination(d, S, j);
  }
  for (int j = 0; j < S.n; ++j) {
    if (S.dist[j] == kFlowMarkEliminated)
      for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p)
        if (d->matind[p] < S.rows && std::fabs(d->matval[p]) > kEntryTol) --S.inside[d->matind[p]];
    if (S.dist[j] < 0.0) S.dist[j] = 0.0;
  }
  for (int j = S.n; j < S.nr; ++j)
    if (S.dist[j] < 0.0) S.dist[j] = 0.0;
  for (int i = 0; i < S.rows; ++i) {
    std::vector<std::pair<int, double>> e;
    for (int p = S.beg[i]; p < S.beg[i] + S.structural[i]; ++p) e.emplace_back(S.ind[p], S.val[p]);
    std::stable_partition(e.begin(), e.end(),
                          [&](const auto &x) { return S.dist[x.first] <= 0.0; });
    for (size_t k = 0; k < e.size(); ++k) {
      S.ind[S.beg[i] + k] = e[k].first;
      S.val[S.beg[i] + k] = e[k].second;
    }
  }
}

}  // namespace

FlowColumns FlowSystem::columns() const {
  return FlowColumns{dim, lb.data(), ub.data(), ctype.data(), x.data(), partner.data()};
}

int flowmir_build_system(Problem *lp, SearchState *state, const double *x, bool extended,
                         FlowSystem *S) {
  const ProblemData *d = lp->data;
  try {
    S->n = d->ncols;
    S->nr = d->ncols_rng;
    S->rows = std::min(d->nrows, state->rowwise->rows);
    S->extended = extended;
    S->dim = S->nr + (extended ? S->rows : 0);
    S->matbeg = d->matbeg;
    S->matcnt = d->matcnt;
    S->matind = d->matind;
    S->matval = d->matval;
    range_rows(d, *S);
    load_columns(d, state, x, *S);
    load_rows(d, state, *S);
    derived_values(*S);
    if (!extended) return 0;
    extend(*S);
    row_counts(state, *S);
    eliminate_and_order(d, *S);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}
