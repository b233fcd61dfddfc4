// Implied-integer detection over the searched problem's rows and its
// special ordered sets, and the retyping of what it finds.
#include "cuts/implint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "cuts/rowwise.h"
#include "env/env.h"
#include "env/error.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "presolve/presolve.h"
#include "problem/column_types.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr double kIntegralTol = 1e-10;
constexpr char kImplied = 'P';

// Whether v is an integer to kIntegralTol of itself.  An integer near zero
// counts only as zero itself: the right-hand side of 519877 x = 1.7e-6 is
// 3.3e-12 times the entry, and taking x for an integer (so for 0) left the
// row 1.7e-6 short, which made a feasible MIP infeasible; a bound of
// 1.76e-11 rounded to 0 takes its column's range away as well.
bool integral(double v) {
  const double n = std::round(v);
  return v == n || std::fabs(v - n) <= kIntegralTol * std::fabs(n);
}

// Columns that may take fractional values: continuous and semi-continuous.
bool fractional_type(char t) { return t == 'C' || t == 'S'; }

struct RowView {
  const int *beg, *end, *ind;
  const double *val;
};

// The first continuous entry of row r and whether r's right-hand side and
// integer coefficients are integral multiples of its coefficient.
bool row_qualifies(const ProblemData *d, const RowView &v, int r, int k) {
  double g = 0.0;
  for (int q = v.beg[r]; q < v.end[r]; ++q)
    if (v.ind[q] == k) g = v.val[q];
  if (g == 0.0 || !integral(std::fabs(d->rhs[r] / g))) return false;
  for (int q = v.beg[r]; q < v.end[r]; ++q)
    if (!fractional_type(d->ctype[v.ind[q]]) && !integral(std::fabs(v.val[q] / g))) return false;
  return true;
}

int first_continuous(const ProblemData *d, const RowView &v, int r) {
  for (int q = v.beg[r]; q < v.end[r]; ++q)
    if (d->ctype[v.ind[q]] == 'C') return v.ind[q];
  return -1;
}

// Continuous entries per row of the given senses.
std::vector<int> continuous_counts(const ProblemData *d, const RowView &v, const char *senses) {
  std::vector<int> count(static_cast<size_t>(d->nrows), 0);
  for (int r = 0; r < d->nrows; ++r) {
    if (!std::strchr(senses, d->sense[r])) continue;
    for (int q = v.beg[r]; q < v.end[r]; ++q) count[r] += fractional_type(d->ctype[v.ind[q]]);
  }
  return count;
}

void rule_equalities(ProblemData *d, const RowView &v) {
  std::vector<int> count = continuous_counts(d, v, "E");
  std::vector<int> queue;
  for (int r = 0; r < d->nrows; ++r)
    if (count[r] == 1) queue.push_back(r);
  for (size_t h = 0; h < queue.size(); ++h) {
    const int r = queue[h];
    if (count[r] != 1) continue;
    const int k = first_continuous(d, v, r);
    if (k < 0 || !row_qualifies(d, v, r, k)) continue;
    d->ctype[k] = kImplied;
    for (int p = d->matbeg[k]; p < d->matbeg[k] + d->matcnt[k]; ++p) {
      const int i = d->matind[p];
      if (count[i] > 0 && --count[i] == 1) queue.push_back(i);
    }
  }
}

void rule_inequalities(ProblemData *d, const RowView &v) {
  const std::vector<int> count = continuous_counts(d, v, "LG");
  for (int k = 0; k < d->ncols; ++k) {
    if (d->ctype[k] != 'C' || !integral(d->lb[k]) || !integral(d->ub[k])) continue;
    bool ok = true;
    for (int p = d->matbeg[k]; ok && p < d->matbeg[k] + d->matcnt[k]; ++p) {
      const int r = d->matind[p];
      ok = count[r] == 1 && row_qualifies(d, v, r, k);
    }
    if (ok) d->ctype[k] = kImplied;
  }
}

// 'P' columns retyped with rounded bounds; how many.
int retype(Environment *env, ProblemData *d) {
  const double eps = run_mip(env)->integrality_tol;
  int retyped = 0;
  for (int k = 0; k < d->ncols; ++k) {
    if (d->ctype[k] != kImplied) continue;
    d->lb[k] = std::ceil(d->lb[k] - eps);
    d->ub[k] = std::floor(d->ub[k] + eps);
    d->ctype[k] = d->lb[k] == 0.0 && d->ub[k] == 1.0 ? 'B' : 'I';
    ++retyped;
  }
  return retyped;
}

}  // namespace

int implint_sos_has_partition_row(const Problem *lp, const SearchState *state, int size,
                                  const int *members, int *counts) {
  const ProblemData *d = lp->data;
  const SearchRowwise *w = state->rowwise;
  std::fill(counts, counts + d->nrows, 0);
  for (int m = 0; m < size; ++m) {
    const int k = members[m];
    for (int p = d->matbeg[k]; p < d->matbeg[k] + d->matcnt[k]; ++p)
      if (d->matval[p] == 1.0) ++counts[d->matind[p]];
  }
  for (int r = 0; r < d->nrows; ++r)
    if (d->sense[r] == 'E' && d->rhs[r] == 1.0 && counts[r] == size &&
        w->end[r] - w->beg[r] == size)
      return 1;
  return 0;
}

int implint_from_sos(Problem *lp, SearchState *state, const MipData *mip) {
  const SosSets *sets = mip->sos;
  ProblemData *d = lp->data;
  std::vector<int> counts(static_cast<size_t>(d->nrows));
  for (int s = 0; s < sets->count; ++s) {
    if (sets->type[s] != '1') continue;
    const int *members = sets->index + sets->begin[s];
    const int size = sets->begin[s + 1] - sets->begin[s];
    bool other = false;
    for (int m = 0; m < size; ++m) other = other || d->ctype[members[m]] != 'B';
    if (!other || !implint_sos_has_partition_row(lp, state, size, members, counts.data()))
      continue;
    for (int m = 0; m < size; ++m) d->ctype[members[m]] = kImplied;
  }
  return 0;
}

int implint_from_rows(Environment *env, Problem *lp, const int *row_beg, const int *row_end,
                      const int *row_ind, const double *row_val) {
  const RowView v{row_beg, row_end, row_ind, row_val};
  rule_equalities(lp->data, v);
  if (pre_dual_reductions_allowed(env, lp)) rule_inequalities(lp->data, v);
  return 0;
}

int probe_implied_integers(Environment *env, Problem *lp, SearchState *state) {
  const SearchRowwise *w = state->rowwise;
  if (!lp->data->ctype || !w || !w->beg || w->rows != lp->data->nrows) return 0;
  int st = 0;
  try {
    if (lp->mip && lp->mip->sos && lp->mip->sos->count > 0)
      st = implint_from_sos(lp, state, lp->mip);
    if (!st) st = implint_from_rows(env, lp, w->beg, w->end, w->ind, w->val);
  } catch (const std::bad_alloc &) {
    // Nothing found is kept: the columns marked so far are continuous again.
    ProblemData *d = lp->data;
    std::replace(d->ctype, d->ctype + d->ncols, kImplied, 'C');
    return ZLV_ERR_NO_MEMORY;
  }
  if (st || retype(env, lp->data) == 0) return st;
  update_mip_column_count(lp);
  return rowwise_build(env, lp, state);
}
