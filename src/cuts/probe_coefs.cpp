// Coefficient tightening after probing: the column-wise matrix made room
// in and edited entry by entry, the rows whose activity a probe reduced,
// and the rewrites that move the slack a probe proves into the matrix.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cuts/bndprop.h"
#include "cuts/probe.h"
#include "cuts/rowwise.h"
#include "env/error.h"
#include "env/mem.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr double kDropCoef = 1e-6;      // entries below this magnitude go
constexpr double kSlackAbs = 1e-6;      // the least slack worth moving
constexpr double kSlackRel = 1e-4;      // ... relative to the right-hand side

struct SlackRecord {
  int row;
  int branch;
  double slack;
};

// rhs - the most the row reaches ('L') or the least it reaches - rhs ('G')
// over the box; false when a term is infinite.
bool row_slack(const SearchState *state, const Problem *lp, int r, const double *lower,
               const double *upper, double *slack) {
  const SearchRowwise *w = state->rowwise;
  const char s = lp->data->sense[r];
  int infinite = 0;
  const int count = w->end[r] - w->beg[r];
  const double m = row_activity_bounds(count, w->ind + w->beg[r], w->val + w->beg[r], lower,
                                       upper, s == 'L' ? 1 : 0, &infinite);
  if (infinite > 0) return false;
  *slack = s == 'L' ? lp->data->rhs[r] + m : m - lp->data->rhs[r];
  return true;
}

double slack_threshold(double rhs) { return std::max(kSlackAbs, kSlackRel * rhs); }

// The rows the probe's new box leaves with slack to move, in row order.
void collect_slacks(const Problem *lp, const SearchState *state, const int *marks,
                    const ProbeBoxes &box, int branch, int skip, const int *excluded,
                    std::vector<SlackRecord> *out) {
  const ProblemData *d = lp->data;
  for (int r = 0; r < d->nrows; ++r) {
    if (!marks[r] || r == skip || (excluded && excluded[r])) continue;
    double slack = 0.0;
    if (!row_slack(state, lp, r, box.new_lower, box.new_upper, &slack)) continue;
    if (slack > slack_threshold(d->rhs[r])) out->push_back({r, branch, slack});
  }
}

// The row-wise copy and the row ranges after the matrix changed; the
// simplex's own row-wise records of lp are marked stale.
int refresh_rows(Environment *env, Problem *lp, SearchState *state) {
  inval_routine_run(INV_MARK_ROWWISE, env, lp);
  inval_routine_run(INV_MARK_PARTITIONED, env, lp);
  inval_routine_run(INV_MARK_PIVROW, env, lp);
  inval_routine_run(INV_LU_FREE, env, lp);
  const int st = rowwise_build(env, lp, state);
  if (!st && state->rowwise->row_range)
    bndprop_row_ranges(state, state->global_lb, state->global_ub);
  return st;
}

}  // namespace

void probe_mark_changed_rows(const Problem *lp, const double *lower, const double *upper,
                             const double *new_lower, const double *new_upper, int *marks) {
  const ProblemData *d = lp->data;
  std::fill(marks, marks + d->nrows, 0);
  for (int k = 0; k < d->ncols; ++k) {
    const bool rose = new_lower[k] > lower[k], fell = new_upper[k] < upper[k];
    if (!rose && !fell) continue;
    for (int p = d->matbeg[k]; p < d->matbeg[k] + d->matcnt[k]; ++p) {
      const int r = d->matind[p];
      const double a = d->matval[p];
      const char s = d->sense[r];
      if (rose && ((s == 'L' && a < 0) || (s == 'G' && a > 0))) marks[r] = 1;
      if (fell && ((s == 'L' && a > 0) || (s == 'G' && a < 0))) marks[r] = 1;
    }
  }
}

int matrix_reserve_column(Problem *lp, int column, int extra) {
  ProblemData *d = lp->data;
  const int cols = std::max(d->ncols_rng, d->ncols);
  size_t total = static_cast<size_t>(extra);
  for (int j = 0; j < cols; ++j) total += static_cast<size_t>(d->matcnt[j]);
  int *ind = mem_alloc_n<int>(total);
  double *val = mem_alloc_n<double>(total);
  if (!ind || !val) {
    mem_free(ind);
    mem_free(val);
    return ZLV_ERR_NO_MEMORY;
  }
  int next = 0;
  for (int j = 0; j < cols; ++j) {
    const int beg = d->matbeg[j], cnt = d->matcnt[j];
    std::copy(d->matind + beg, d->matind + beg + cnt, ind + next);
    std::copy(d->matval + beg, d->matval + beg + cnt, val + next);
    d->matbeg[j] = next;
    next += cnt + (j == column ? extra : 0);
    if (d->colend) d->colend[j] = d->matbeg[j] + cnt;
  }
  mem_free(d->matind);
  mem_free(d->matval);
  d->matind = ind;
  d->matval = val;
  d->nzspace = static_cast<int>(total);
  ++lp->matrix_stamp;
  return 0;
}

void matrix_add_to_coef(Problem *lp, int row, int column, double delta_coef, double delta_rhs) {
  ProblemData *d = lp->data;
  const int beg = d->matbeg[column];
  int end = beg + d->matcnt[column];
  int p = beg;
  while (p < end && d->matind[p] < row) ++p;
  if (p == end || d->matind[p] != row) {
    for (int q = end; q > p; --q) {
      d->matind[q] = d->matind[q - 1];
      d->matval[q] = d->matval[q - 1];
    }
    d->matind[p] = row;
    d->matval[p] = 0.0;
    ++d->matcnt[column];
    ++end;
  }
  d->matval[p] += delta_coef;
  d->rhs[row] += delta_rhs;
  if (std::fabs(d->matval[p]) < kDropCoef) {
    for (int q = p; q + 1 < end; ++q) {
      d->matind[q] = d->matind[q + 1];
      d->matval[q] = d->matval[q + 1];
    }
    --d->matcnt[column];
  }
  if (d->colend) d->colend[column] = beg + d->matcnt[column];
  ++lp->matrix_stamp;  // the matrix changed without a change kind
}

int probe_tighten_coefs_binary(Environment *env, Problem *lp, SearchState *state,
                               const double *lower, const double *upper,
                               const double *const new_lower[2],
                               const double *const new_upper[2], int column) {
  const ProblemData *d = lp->data;
  std::vector<int> marks(static_cast<size_t>(d->nrows));
  std::vector<SlackRecord> records;
  for (int b = 0; b < 2; ++b) {
    const ProbeBoxes box{lower, upper, new_lower[b], new_upper[b]};
    probe_mark_changed_rows(lp, lower, upper, box.new_lower, box.new_upper, marks.data());
    collect_slacks(lp, state, marks.data(), box, b, -1, nullptr, &records);
  }
  if (records.empty()) return 0;
  int st = matrix_reserve_column(lp, column, static_cast<int>(records.size()));
  if (st) return st;
  for (const SlackRecord &rec : records) {
    const double delta = (d->sense[rec.row] == 'L' ? 1.0 : -1.0) * rec.slack;
    // x_j = 1 leaves the slack: a.x + d x_j <= b.  x_j = 0 leaves it:
    // a.x - d x_j <= b - d.
    if (rec.branch == 1) matrix_add_to_coef(lp, rec.row, column, delta, 0.0);
    else matrix_add_to_coef(lp, rec.row, column, -delta, -delta);
  }
  return refresh_rows(env, lp, state);
}

int probe_tighten_coefs_row(Environment *env, Problem *lp, SearchState *state,
                            const ProbeBoxes &box, int row, const int *excluded) {
  ProblemData *d = lp->data;
  std::vector<int> marks(static_cast<size_t>(d->nrows));
  std::vector<SlackRecord> records;
  probe_mark_changed_rows(lp, box.lower, box.upper, box.new_lower, box.new_upper, marks.data());
  collect_slacks(lp, state, marks.data(), box, 0, row, excluded, &records);
  if (records.empty()) return 0;
  // With z = rhs_p - sum a_e x_e, 1 exactly when every literal of row p is
  // false, row i gains g z on its left side (g = slack, negated for 'G').
  for (SlackRecord &rec : records)
    if (d->sense[rec.row] == 'G') rec.slack = -rec.slack;
  const SearchRowwise *w = state->rowwise;
  const std::vector<int> cols(w->ind + w->beg[row], w->ind + w->end[row]);
  const std::vector<double> vals(w->val + w->beg[row], w->val + w->end[row]);
  for (size_t k = 0; k < cols.size(); ++k) {
    const int st = matrix_reserve_column(lp, cols[k], static_cast<int>(records.size()));
    if (st) return st;
    for (const SlackRecord &rec : records)
      matrix_add_to_coef(lp, rec.row, cols[k], -vals[k] * rec.slack, 0.0);
  }
  const double rhs_p = d->rhs[row];
  for (const SlackRecord &rec : records) d->rhs[rec.row] += -rhs_p * rec.slack;
  return refresh_rows(env, lp, state);
}
