// What a solved node is: infeasible, cut off, integer feasible or
// fractional, with the pseudo-cost observation of the branching that made
// it, and the count of fractional integer columns of the node LP.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr double kTiny = 1e-10;  // objective moves and fractions below this are noise
// The integrality tolerance of a node classified strictly (NodeWork's
// strict_integrality): a column off its integer by more than the roundoff
// of a solve.
constexpr double kStrictIntegrality = 1e-9;

bool integer_type(char t) { return t == 'B' || t == 'I'; }

// The fractional columns found so far, and where they are listed (each
// list may be null).
struct InfeasCount {
  int count = 0;
  double sum = 0.0;
  int *cand = nullptr;
  double *frac = nullptr;
};

// Column j's value t within its bounds in the node LP.  A value that the
// LP leaves outside a bound within its tolerance (in scaled units: 1.1e-5
// past 3 on a column scaled by 7.6e-6) is at that bound for branching,
// which cannot move it further: taken for fractional, the down branch
// x <= 3 repeated the parent's bounds, its LP the parent's solution, for
// millions of nodes.  At the bound the node is integral, and its point
// meets the check of the incumbent, which solves the LP again unscaled
// where the point misses the bound.
double within_bounds(const Problem *lp, int j, double t) {
  const ProblemData *d = lp->data;
  const double scale = d->colscale ? d->colscale[j] : 1.0;
  if (d->lbkind[j] != kBoundInfinite) t = std::max(t, d->lb[j] / scale);
  if (d->ubkind[j] != kBoundInfinite) t = std::min(t, d->ub[j] / scale);
  return t;
}

// The largest |a_ij| of column j of the LP as the caller gave it; 0.0 when
// it cannot be read.
double largest_entry(Environment *env, Problem *lp, int j) {
  const int m = lp->data->nrows;
  if (m == 0) return 0.0;
  std::vector<int> ind(static_cast<size_t>(m));
  std::vector<double> val(ind.size());
  int nz = 0, beg = 0, surplus = 0;
  if (ZLVgetcols(env, lp, &nz, &beg, ind.data(), val.data(), m, &surplus, j, j)) return 0.0;
  double largest = 0.0;
  for (int k = 0; k < nz; ++k) largest = std::max(largest, std::fabs(val[static_cast<size_t>(k)]));
  return largest;
}

// Whether column j, off its integer by less than the strict tolerance,
// still carries a row: its entries move a row by more than the feasibility
// tolerance when it is put at its integer (5.6e-10 under an entry of 2.4e5
// met a row that the integer breaks by 1.3e-4, and the node fixed at the
// integer holds no point while the optimum lies one integer up).
bool carries_a_row(Environment *env, Problem *lp, double feastol, int j, double t) {
  const double off = std::fabs(t - std::nearbyint(t));
  return off > 0.0 && off * largest_entry(env, lp, j) > feastol;
}

// Whether column j's bounds hold more than one integer: a branch on it
// then narrows the node, whatever its value (children.h).
bool has_integer_room(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return d->lbkind[j] == kBoundInfinite || d->ubkind[j] == kBoundInfinite ||
         std::floor(d->ub[j]) - std::ceil(d->lb[j]) >= 1.0;
}

// Adds column j at value t when it is fractional beyond inttol (or, under
// the strict tolerance, carries a row); index is what the candidate list
// records for it.  Under the strict tolerance a column the LP leaves past
// a bound counts as well when it carries a row from there and its bounds
// hold another integer: at the bound the node's integers may hold no point
// (9.7e-9 past 0 under an entry of 6.7e4 met a row that 0 breaks by
// 6.5e-4), and the branch away from the bound is the one way on.
void count_value(Environment *env, Problem *lp, double feastol, double inttol, int j, double t,
                 int index, InfeasCount *acc) {
  const double raw = t;
  t = within_bounds(lp, j, t);
  double f = t - std::floor(t + inttol);
  if (f <= inttol) {
    if (inttol > kStrictIntegrality) return;
    if (carries_a_row(env, lp, feastol, j, t)) {
      f = t - std::floor(t);
    } else if (raw != t && has_integer_room(lp, j) && carries_a_row(env, lp, feastol, j, raw)) {
      t = raw;
      f = std::max(t - std::floor(t), kTiny);
    } else {
      return;
    }
  }
  const double u = f > 0.5 ? 1.0 - f : f;
  // A column whose distance is below the tolerance in the LP's scaled units
  // is no candidate: the LP cannot tell its branches apart.  Under the
  // strict tolerance, one that carries a row counts even so: put at its
  // integer it gave no point (3e-6 off 0 under an entry of 560, with the
  // optimum one integer up), and its branch away is the way on.
  const double *colscale = lp->data->colscale;
  const bool strict = inttol <= kStrictIntegrality;
  if (colscale && u * colscale[j] < feastol && u > feastol &&
      !(strict && carries_a_row(env, lp, feastol, j, t)))
    return;
  if (acc->cand) acc->cand[acc->count] = index;
  if (acc->frac) acc->frac[acc->count] = f;
  ++acc->count;
  acc->sum += u;
}

// Under the exact tolerance (0.0) the one candidate kept is the column
// farthest from its integer: the node branches there, and the child that
// holds it at its integer is the point the node's finish was made of.
void keep_farthest(InfeasCount *acc) {
  if (!acc->cand || !acc->frac || acc->count < 2) return;
  int best = 0;
  double best_u = -1.0;
  for (int k = 0; k < acc->count; ++k) {
    const double f = acc->frac[k], u = f > 0.5 ? 1.0 - f : f;
    if (u > best_u) best_u = u, best = k;
  }
  acc->cand[0] = acc->cand[best];
  acc->frac[0] = acc->frac[best];
  acc->count = 1;
  acc->sum = best_u;
}

// The pseudo-cost observation of the branching that created the node.
void observe(double z, const NodeBranch *node, int rows, PseudoCostObservation *observed) {
  if (!node || node->column < 0 || node->packed_rows < rows) return;
  observed->column = node->column;
  double d = std::fabs(z - node->bound);
  if (d < kTiny) d = 0.0;
  const double x = node->parent_value;
  double f = std::fabs(x - std::floor(x + kTiny));
  if (f < kTiny) f = kTiny;
  if (node->direction == 'D') observed->down = d / f;
  if (node->direction == 'U') observed->up = d / (1.0 - f);
}

}  // namespace

int node_integer_infeasibility(Environment *env, const Problem *nodelp, const char *ctype,
                               double inttol, int *count, double *sum, int *cand, double *frac) {
  Problem *lp = const_cast<Problem *>(nodelp);
  const ProblemData *d = lp->data;
  const double feastol = run_general(env)->feasibility_tol;
  InfeasCount acc;
  acc.cand = cand;
  acc.frac = frac;
  int st = 0;
  if (lp_has_simplex_solution(lp)) {
    std::vector<int> head(static_cast<size_t>(d->nrows) + 1);
    std::vector<double> xb(static_cast<size_t>(d->nrows) + 1);
    st = ZLVgetbhead(env, lp, head.data(), xb.data());
    for (int i = 0; st == 0 && i < d->nrows; ++i) {
      const int j = head[i];
      if (j >= 0 && integer_type(ctype[j])) count_value(env, lp, feastol, inttol, j, xb[i], i, &acc);
    }
  } else if (lp_has_solution(lp)) {
    std::vector<double> x(static_cast<size_t>(d->ncols) + 1);
    st = ZLVsolution(env, lp, nullptr, nullptr, x.data(), nullptr, nullptr, nullptr);
    for (int j = 0; st == 0 && j < d->ncols; ++j)
      if (integer_type(ctype[j])) count_value(env, lp, feastol, inttol, j, x[j], j, &acc);
  }
  if (inttol == 0.0) keep_farthest(&acc);
  *count = acc.count;
  *sum = acc.sum;
  return st;
}

double node_integrality_tol(const NodeWork *work) {
  if (work->strict_integrality == kIntegralityExact) return 0.0;
  return work->strict_integrality ? kStrictIntegrality : work->par->inttol;
}

int node_evaluate(Environment *env, const NodeLpRef &lp, const NodeStatus *status, int *outcome,
                  const NodeBranch *node, double cutoff, PseudoCostObservation *observed) {
  Problem *nodelp = lp.nodelp;
  MipData *mip = lp.mip;
  const char *ctype = lp.ctype;
  NodeWork *settings = mip->settings;
  double z = settings->node_objective;
  if (node_status_infeasible(status)) {
    *outcome = kNodeInfeasible;
    return 0;
  }
  if (node_status_objlimit(status) && !cutoff_excludes(z, cutoff))
    z = cutoff + kTiny + kTiny * std::fabs(cutoff);
  observe(z, node, nodelp->data->nrows, observed);
  if (cutoff_excludes(z, cutoff)) {
    *outcome = kNodeCutOff;
    return 0;
  }
  const int st = node_integer_infeasibility(env, nodelp, ctype, node_integrality_tol(settings),
                                            &settings->frac_count,
                                            &settings->infeas_sum, settings->cand,
                                            settings->cand_frac);
  if (st) return st;
  int total = settings->frac_count;
  settings->frac_copy = settings->frac_count;
  settings->sos_violated = 0;
  if (mip->sos && mip->sos->count > 0) {
    double sos_sum = 0.0;
    sos_count_infeasible(env, nodelp, mip, settings->x, settings->par->inttol,
                         &settings->sos_violated, &sos_sum);
    total += settings->sos_violated;
    settings->infeas_sum += sos_sum;
  }
  settings->frac_and_sos = total;
  *outcome = total == 0 ? kNodeIntegral : kNodeFractional;
  return 0;
}
