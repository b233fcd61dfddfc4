// The unscaled working copy of the node LP with explicit slack columns, its
// row-wise copy, the node LP's solution and basis spread over its columns,
// and tableau rows of the node LP over those columns.
#include "cuts/disj_copy.h"

#include <cmath>
#include <new>

#include "presolve/record.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

constexpr double kInf = 1e20;          // stored infinite bound
constexpr double kTableauTiny = 1e-10; // multipliers below this add nothing

double unscaled_bound(const ProblemData *d, bool scaled, const double *b, int k) {
  if (!scaled || std::fabs(b[k]) >= kInf) return b[k];
  return b[k] / d->colscale[k];
}

// Columns, bounds and objective of the node LP's internal columns.
void copy_internal_columns(const Problem *lp, DisjCopy &c) {
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  for (int k = 0; k < c.N; ++k) {
    c.beg[k] = static_cast<int>(c.ind.size());
    for (int p = d->matbeg[k]; p < d->matbeg[k] + d->matcnt[k]; ++p) {
      const int i = d->matind[p];
      c.ind.push_back(i);
      c.val.push_back(scaled ? d->matval[p] * d->rowscale[i] * d->colscale[k] : d->matval[p]);
    }
    c.end[k] = static_cast<int>(c.ind.size());
    c.lb[k] = unscaled_bound(d, scaled, d->lb, k);
    c.ub[k] = unscaled_bound(d, scaled, d->ub, k);
    if (k < c.n) c.obj[k] = d->objsen * (scaled ? d->obj[k] * d->colscale[k] : d->obj[k]);
    else c.row_of[k] = c.ind[c.beg[k]];
  }
}

// One slack column per 'L' or 'G' row, in row order.
void add_slack_columns(const Problem *lp, DisjCopy &c) {
  const ProblemData *d = lp->data;
  int k = c.N;
  for (int i = 0; i < c.m; ++i) {
    if (d->sense[i] != 'L' && d->sense[i] != 'G') continue;
    c.beg[k] = static_cast<int>(c.ind.size());
    c.ind.push_back(i);
    c.val.push_back(d->sense[i] == 'L' ? 1.0 : -1.0);
    c.end[k] = c.beg[k] + 1;
    c.lb[k] = 0.0;
    c.ub[k] = kInf;
    c.row_of[k] = i;
    ++k;
  }
}

void build_rowwise(DisjCopy &c) {
  std::vector<int> len(static_cast<size_t>(c.m));
  c.rbeg.assign(static_cast<size_t>(c.m) + 1, 0);
  c.rend.assign(static_cast<size_t>(c.m), 0);
  c.rind.assign(c.ind.size(), 0);
  c.rval.assign(c.ind.size(), 0.0);
  pre_sparse_transpose(c.m, c.T, len.data(), c.beg.data(), c.end.data(), c.ind.data(),
                       c.val.data(), c.rbeg.data(), c.rend.data(), c.rind.data(), c.rval.data(),
                       -1.0);
}

void size_copy(const Problem *lp, DisjCopy &c) {
  const ProblemData *d = lp->data;
  c.n = d->ncols;
  c.N = d->ncols_rng;
  c.m = d->nrows;
  c.T = c.N;
  for (int i = 0; i < c.m; ++i) c.T += d->sense[i] == 'L' || d->sense[i] == 'G';
  const size_t T = static_cast<size_t>(c.T), m = static_cast<size_t>(c.m);
  c.beg.assign(T, 0);
  c.end.assign(T, 0);
  c.ind.clear();
  c.val.clear();
  c.row_of.assign(T, -1);
  c.lb.assign(T, 0.0);
  c.ub.assign(T, 0.0);
  c.obj.assign(T, 0.0);
  c.x.assign(T, 0.0);
  c.status.assign(T, 0);
  c.rowstat.assign(m, 0);
  c.sense.assign(m, 'E');
  c.rhs.assign(m, 0.0);
  const bool scaled = lp_is_scaled(lp);
  for (int i = 0; i < c.m; ++i) c.rhs[i] = scaled ? d->rhs[i] * d->rowscale[i] : d->rhs[i];
}

// Values and statuses of the columns from n on follow from their rows: the
// value closes the row at the structural values, the status is the row's.
void spread_solution(DisjCopy &c) {
  std::vector<double> activity(static_cast<size_t>(c.m), 0.0);
  for (int k = 0; k < c.n; ++k)
    for (int p = c.beg[k]; p < c.end[k]; ++p) activity[c.ind[p]] += c.val[p] * c.x[k];
  for (int k = c.n; k < c.T; ++k) {
    const int i = c.row_of[k];
    c.x[k] = (c.rhs[i] - activity[i]) / c.val[c.beg[k]];
    c.status[k] = c.rowstat[i];
  }
  for (int k = c.n; k < c.T; ++k) c.rowstat[c.row_of[k]] = 0;
}

}  // namespace

int disj_copy_build(Environment *env, Problem *nodelp, DisjCopy *c) {
  try {
    size_copy(nodelp, *c);
    copy_internal_columns(nodelp, *c);
    add_slack_columns(nodelp, *c);
    build_rowwise(*c);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  int st = ZLVsolution(env, nodelp, nullptr, nullptr, c->x.data(), nullptr, nullptr, nullptr);
  if (st) return -st;
  st = ZLVgetbase(env, nodelp, c->status.data(), c->rowstat.data());
  if (st) return -st;
  try {
    spread_solution(*c);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}

int disj_copy_tableau_row(Environment *env, Problem *nodelp, const DisjCopy &c, int p, double *y,
                          double *alpha) {
  for (int i = 0; i < c.m; ++i) y[i] = 0.0;
  y[p] = 1.0;
  const int st = ZLVbtran(env, nodelp, y);
  if (st) return -st;
  for (int k = 0; k < c.T; ++k) alpha[k] = 0.0;
  for (int i = 0; i < c.m; ++i) {
    if (std::fabs(y[i]) <= kTableauTiny) continue;
    for (int q = c.rbeg[i]; q < c.rend[i]; ++q) alpha[c.rind[q]] += y[i] * c.rval[q];
  }
  return 0;
}

double disj_copy_column_dot(const DisjCopy &c, const double *z, int k) {
  double s = 0.0;
  for (int p = c.beg[k]; p < c.end[k]; ++p) s += z[c.ind[p]] * c.val[p];
  return s;
}
