// Building the Gomory separator's working LP from the node LP: the matrix
// with explicit slack columns, unscaled; the row-wise copy; the solution and
// basis in the working columns; the slack bounds and the integrality of the
// range and slack columns.
#include "cuts/gomory_lp.h"

#include <algorithm>
#include <cmath>

#include "presolve/record.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

constexpr double kIntegralTol = 1e-10;

// Keeps every entry of the transposed matrix, zeros included.
constexpr double kKeepAll = -1.0;

// Range and slack columns with the row each one sits in.
void list_logicals(const ProblemData *d, GomoryLp *g) {
  for (int k = g->n; k < g->N; ++k) {
    g->row_of.push_back(d->matind[d->matbeg[k]]);
    g->coef_of.push_back(d->matval[d->matbeg[k]]);
  }
  for (int i = 0; i < g->m; ++i) {
    if (g->sense[i] != 'L' && g->sense[i] != 'G') continue;
    g->row_of.push_back(i);
    g->coef_of.push_back(g->sense[i] == 'L' ? 1.0 : -1.0);
  }
  g->T = g->n + static_cast<int>(g->row_of.size());
}

// Row scale r_i and column scale c_k (1 while unscaled).
struct Scales {
  const ProblemData *d;
  bool on;
  double row(int i) const { return on ? d->rowscale[i] : 1.0; }
  double col(int k) const { return on ? d->colscale[k] : 1.0; }
};

// Columns 0..N-1 from the node LP, the slack columns after them.
void copy_columns(const ProblemData *d, const Scales &s, GomoryLp *g) {
  g->cbeg.assign(static_cast<size_t>(g->T) + 1, 0);
  for (int k = 0; k < g->N; ++k) {
    g->cbeg[k] = static_cast<int>(g->cind.size());
    for (int p = d->matbeg[k]; p < d->matbeg[k] + d->matcnt[k]; ++p) {
      g->cind.push_back(d->matind[p]);
      g->cval.push_back(d->matval[p] * s.row(d->matind[p]) * s.col(k));
    }
    // A finite bound is stored times the column scale.
    g->lb[k] = d->lbkind[k] != kBoundInfinite ? d->lb[k] / s.col(k) : -kGomoryInfinite;
    g->ub[k] = d->ubkind[k] != kBoundInfinite ? d->ub[k] / s.col(k) : kGomoryInfinite;
  }
  for (int k = g->N; k < g->T; ++k) {
    g->cbeg[k] = static_cast<int>(g->cind.size());
    g->cind.push_back(g->row_of[k - g->n]);
    g->cval.push_back(g->coef_of[k - g->n]);
    g->lb[k] = 0.0;
    g->ub[k] = kGomoryInfinite;
  }
  g->cbeg[g->T] = static_cast<int>(g->cind.size());
}

void transpose(GomoryLp *g) {
  const size_t m = static_cast<size_t>(g->m);
  g->rbeg.assign(m + 1, 0);
  g->rend.assign(m + 1, 0);
  g->rlen.assign(m + 1, 0);
  g->rind.assign(g->cind.size() + 1, 0);
  g->rval.assign(g->cval.size() + 1, 0.0);
  pre_sparse_transpose(g->m, g->T, g->rlen.data(), g->cbeg.data(), g->cbeg.data() + 1,
                       g->cind.data(), g->cval.data(), g->rbeg.data(), g->rend.data(),
                       g->rind.data(), g->rval.data(), kKeepAll);
}

// The reach of every row (gomory_lp.h), once the slack bounds are known.
void row_reach(GomoryLp *g) {
  g->rreach.assign(static_cast<size_t>(g->m) + 1, 0.0);
  for (int i = 0; i < g->m; ++i)
    for (int p = g->rbeg[i]; p < g->rend[i]; ++p) {
      const int k = g->rind[p];
      const bool bounded = g->lb[k] > -kGomoryInfinite && g->ub[k] < kGomoryInfinite;
      const double width = bounded ? std::max(1.0, g->ub[k] - g->lb[k]) : 1.0;
      g->rreach[i] = std::max(g->rreach[i], std::fabs(g->rval[p]) * width);
    }
}

// Whether every entry of row i but the last (its range or slack column)
// lies in an integer column with an integral coefficient.
bool row_is_integral(const GomoryLp &g, int i) {
  if (!gomory_integral(g.rhs[i])) return false;
  for (int p = g.rbeg[i]; p < g.rend[i] - 1; ++p)
    if (g.type[g.rind[p]] == 'C' || !gomory_integral(g.rval[p])) return false;
  return true;
}

}  // namespace

bool gomory_integral(double v) {
  return std::fabs(v - std::floor(v + kIntegralTol)) <= kIntegralTol;
}

void gomory_lp_build(const Problem *nodelp, const char *ctype, GomoryLp *g) {
  const ProblemData *d = nodelp->data;
  const Scales s{d, lp_is_scaled(nodelp) != 0};
  g->n = d->ncols;
  g->N = d->ncols_rng;
  g->m = d->nrows;
  g->sense.assign(d->sense, d->sense + g->m);
  g->rhs.resize(static_cast<size_t>(g->m));
  for (int i = 0; i < g->m; ++i) g->rhs[i] = d->rhs[i] * s.row(i);
  list_logicals(d, g);
  g->lb.resize(static_cast<size_t>(g->T));
  g->ub.resize(static_cast<size_t>(g->T));
  copy_columns(d, s, g);
  g->type.assign(static_cast<size_t>(g->T), 'C');
  for (int j = 0; j < g->n; ++j) g->type[j] = ctype[j];
  transpose(g);
}

long gomory_lp_entries(const GomoryLp &g, int rows) {
  long total = 0;
  for (int i = 0; i < rows && i < g.m; ++i) total += g.rend[i] - g.rbeg[i];
  return total;
}

int gomory_lp_read_solution(Environment *env, Problem *nodelp, GomoryLp *g) {
  g->x.assign(static_cast<size_t>(g->T), 0.0);
  std::vector<double> slack(static_cast<size_t>(g->m) + 1);
  int st = ZLVsolution(env, nodelp, nullptr, nullptr, g->x.data(), nullptr, slack.data(), nullptr);
  if (st) return -st;
  g->status.assign(static_cast<size_t>(g->T), kGomoryAtLower);
  std::vector<int> rstat(static_cast<size_t>(g->m) + 1);
  st = ZLVgetbase(env, nodelp, g->status.data(), rstat.data());
  if (st) return -st;
  g->logical_basic.assign(static_cast<size_t>(g->m) + 1, 0);
  for (int k = g->n; k < g->T; ++k) {
    const int i = g->row_of[k - g->n];
    if (rstat[i] == kGomoryBasic) g->logical_basic[i] = 1;
    // The slack of a ranged row is the value of its range column; the slack
    // b - a x of another row is its slack column's value times the entry.
    g->x[k] = k < g->N ? slack[i] : slack[i] / g->coef_of[k - g->n];
    g->status[k] = rstat[i];
  }
  const int *head = nodelp->solution->head;
  g->head.assign(head, head + g->m);
  return 0;
}

void gomory_lp_slack_bounds(GomoryLp *g) {
  for (int k = g->N; k < g->T; ++k) {
    const int i = g->row_of[k - g->n];
    const bool less = g->sense[i] == 'L';
    double least = 0.0;  // least activity of the 'L' row, or minus the largest of the 'G' row
    bool finite = true;
    for (int p = g->rbeg[i]; p < g->rend[i] - 1 && finite; ++p) {
      const double a = g->rval[p];
      const int j = g->rind[p];
      const double bound = less ? (a > 0 ? g->lb[j] : g->ub[j]) : (a > 0 ? g->ub[j] : g->lb[j]);
      finite = bound > -kGomoryInfinite && bound < kGomoryInfinite;
      least += less ? a * bound : -a * bound;
    }
    if (finite) g->ub[k] = less ? g->rhs[i] - least : -least - g->rhs[i];
  }
  for (int k = g->n; k < g->T; ++k) {
    const int i = g->row_of[k - g->n];
    if (!row_is_integral(*g, i)) continue;
    // An integral column takes integral values only: its bounds round in,
    // but not the one it rests on in the LP solution (a range column at a
    // fractional range value), since the tableau row counts from there.
    if (g->status[k] != kGomoryAtUpper) g->ub[k] = std::floor(g->ub[k] + kIntegralTol);
    if (g->status[k] != kGomoryAtLower && g->lb[k] > -kGomoryInfinite)
      g->lb[k] = std::ceil(g->lb[k] - kIntegralTol);
    g->type[k] = g->ub[k] == 1.0 ? 'B' : 'I';
  }
  row_reach(g);
}
