// The caller's rows, bounds and dual equations at a barrier point (see
// caller_units.h).
//
// The termination test measures the point by 1-norms beside the size of all
// of x (and of y and z), in the units of the problem the barrier solves.
// Those measures let one row miss by far more than its share: an equality
// row with 1e-4 on its right may miss by 7e-4 beside an x of size 1e4, and
// where the barrier scaled the problem, a column whose x the scaling made
// large hides the residuals of all the others.  Entries that spread over
// twelve orders of magnitude leave each equation a residual of rounding
// that is tiny beside its own terms but not beside the size of x, so no
// single 1-norm in the caller's units fits them all either.  Each row and
// each dual equation is therefore held to the caller's tolerance on its own:
// within tol of 1 + |its right-hand side| (or cost, or bound), beyond what
// the directions' refinement and the rounding of its own terms leave of it.
//
// The point's residuals and values carry the factor tau (1 in the standard
// variant); where the barrier scaled the problem, row i of the factor's
// order carries its row factor, column j the inverse of its column factor
// and the duals of column j its column factor.
#include "ipm/caller_units.h"

#include <algorithm>
#include <cmath>

#include "barrier/barrier_records.h"
#include "ipm/pairs.h"
#include "problem/final_check.h"
#include "problem/valid.h"

namespace {

// The share of the size of the point that an equation's residual may keep
// at an optimal point: the refinement takes the directions' row residuals
// down to 1e-12 of the size of x.
constexpr double kRounding = 1e-12;
// The share of its own terms that an equation's residual may keep: the
// rounding of the terms through solves with a normal matrix whose pivot
// ratio passes 1e30 near the end.  netlib's greenbea and modszk1 end with
// rows that keep 1e-11 of their terms (5e-3 of terms of 5e8 beside a
// right-hand side below 1); at 1e-8 the homogeneous variant's share1b row
// that missed its right-hand side of 1e-4 by 7e-4 would pass.
constexpr double kTermRounding = 1e-10;

double row_factor(const BarrierObject *o, int i) {
  const BarrierProblem *bp = o->problem;
  return bp->row_scale ? bp->row_scale[o->permutation->perm[i]] : 1.0;
}

double col_factor(const BarrierProblem *bp, int j) {
  return bp->col_scale ? bp->col_scale[j] : 1.0;
}

// |residual| / tau within tol (1 + |side|) plus kRounding of the size of
// the point and kTermRounding of the equation's terms (both carrying tau),
// all in the caller's units.
bool holds(double residual, double side, double terms, double size, double tau, double tol) {
  return std::fabs(residual) / tau <=
         tol * (1.0 + std::fabs(side)) + (kRounding * size + kTermRounding * terms) / tau;
}

// A row or upper bound in the caller's units: its residual, side, terms
// and own size (the last three carrying tau).
struct Primal {
  double residual, side, terms, own;
};

// Where the rows are the caller's own (no presolve between), a row or upper
// bound holds, besides, within the final check's tolerance (kFinalCheckShare
// times tol) of its own size (and the rounding of its terms): a row's
// sum_j |a_ij| max(|x_j|, 1) (its slack's value added) or its side, the
// larger; a row without entries (its slack its only term) and an upper
// bound, 1 + their terms.  The share of the size of the
// point is no share of a row's own terms, and beside a point of size 1e14
// (columns with upper bounds near 1e9, rows with slacks of 2^30) it let a
// row whose terms summed to 0.16 miss by 2e-3 and the run end optimal.  Nor is 1 + its terms, as the final
// check of any optimum allows: a row of entries near 1e-5 and right-hand
// side -5.7e-6 was missed by 3e-6, half its size, and one of terms 8.5e-3
// by 1.1e-6.  A reduced problem's row is not held so: its terms leave out
// those of the columns presolve fixed, whose values its right-hand side
// carries, and a row of terms 200 there read 9e7 in the caller's problem,
// where its miss was 7e-11 of them.
//
// Every row and upper bound holds besides within tol itself of 1 + its
// terms, as the simplex's optimum meets its rows: the share of the size of
// the point, and the final check's share (ten times tol), let an equality
// row of terms 219 end missed by 4.1e-4 and a column of near-fixed bounds
// at 12 end 2.8e-5 above its upper bound.  A reduced problem's row counts
// its side among its terms: the side carries the terms of the columns
// presolve fixed, which the caller's row has (a row met beside them and
// its terms of the reduced problem alone could be out of reach of the
// rounding of the side).
bool primal_holds(const Primal &e, double size, double tau, double tol, bool own_rows) {
  if (!holds(e.residual, e.side, e.terms, size, tau, tol)) return false;
  const double miss = std::fabs(e.residual) / tau, rounding = kTermRounding * e.terms / tau;
  const double terms = own_rows ? e.terms / tau : e.terms / tau + std::fabs(e.side);
  if (!(miss <= tol * (1.0 + terms) + rounding)) return false;
  const double share = kFinalCheckShare * tol;
  return !own_rows || miss <= share * std::max(e.own / tau, std::fabs(e.side)) + rounding;
}

}  // namespace

bool barrier_rows_hold(const BarrierObject *o, double tol) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const RowCopy *rc = bp->rowcopy;
  const int n = bp->cols, m = bp->rows;
  const double tau = pt->tau;
  const bool own_rows = lp_rows_as_given(o->bound);
  double x_size = 1.0;
  for (int j = 0; j < n; ++j) x_size += std::fabs(pt->x[j]) * col_factor(bp, j);
  for (int i = 0; i < m; ++i) x_size += std::fabs(pt->x[n + i]) / row_factor(o, i);
  for (int i = 0; i < m; ++i) {
    double terms = std::fabs(pt->x[n + i]), own = terms;
    for (int e = rc->row_start[i]; e < rc->row_start[i + 1]; ++e) {
      const int j = rc->column[e];
      const double a = std::fabs(bp->matval[rc->position[e]]);
      terms += a * std::fabs(pt->x[j]);
      own += a * std::max(std::fabs(pt->x[j]), tau / col_factor(bp, j));  // x_j at least 1
    }
    if (rc->row_start[i] == rc->row_start[i + 1]) own += tau;  // only its slack: 1 + its terms
    const double r = row_factor(o, i);
    const Primal row{st->row_residual[i] / r, bp->rhs[i] / r, terms / r, own / r};
    if (!primal_holds(row, x_size, tau, tol, own_rows)) return false;
  }
  for (int j = 0; j < n; ++j) {
    if (!ipm_has_upper(bp, j)) continue;
    const double c = col_factor(bp, j);
    const double terms = (std::fabs(pt->x[j]) + std::fabs(pt->s[j])) * c;
    const Primal bound{st->upper_residual[j] * c, bp->ub[j] * c, terms, tau + terms};
    if (!primal_holds(bound, x_size, tau, tol, own_rows))
      return false;
  }
  return true;
}

bool barrier_duals_hold(const BarrierObject *o, double tol) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  const BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  const double tau = pt->tau;
  // No share of the size of all duals: nothing refines the dual equations
  // to it, and beside duals summing to 1e10 it let a column whose only term
  // is its cost of 2e-4 keep all of it, the column running off to 2e5
  // while the objective stayed 7e-8 of its size from the optimum.
  constexpr double kNoSize = 0.0;
  for (int j = 0; j < n; ++j) {
    double terms = tau * std::fabs(bp->obj[j]) + std::fabs(ipm_qdiag(bp, j) * pt->x[j]);
    for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) {
      terms += std::fabs(bp->matval[k] * pt->y[bp->matind[k]]);
    }
    if (ipm_has_lower(bp, j)) terms += std::fabs(pt->z[j]);
    if (ipm_has_upper(bp, j)) terms += std::fabs(pt->w[j]);
    const double c = col_factor(bp, j);
    if (!holds(st->dual_residual[j] / c, bp->obj[j] / c, terms / c, kNoSize, tau, tol)) return false;
  }
  for (int i = 0; i < m; ++i) {
    const double r = row_factor(o, i);
    const double terms = (std::fabs(pt->y[i]) + std::fabs(pt->z[n + i])) * r;
    if (!holds(st->dual_residual[n + i] * r, 0.0, terms, kNoSize, tau, tol)) return false;
  }
  return true;
}

bool barrier_caller_rows_decide(const BarrierObject *o) {
  return o->problem->row_scale != nullptr && o->problem->qdiag == nullptr;
}
