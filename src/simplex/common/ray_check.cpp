// The ray checks of the simplex verdicts (see ray_check.h).
//
// The tests read the run's data, which are the caller's divided by positive
// row and column factors (a(i, j) / (R(i) S(j)), c(j) / S(j), b(i) / R(i),
// bounds and values x(j) S(j)): a ray d' of the scaled problem is the
// caller's ray d(j) = d'(j) / S(j), row i of A d is R(i) times row i of
// A' d', cᵀd equals c'ᵀd', and multipliers y' of the scaled rows are the
// caller's y(i) = y'(i) / R(i) with every product z(j) x(j) and y(i) b(i)
// unchanged.  The factors change no sign and no ratio of a sum to the size
// of its terms, so the tests on the scaled data are the tests on the
// caller's, without the ratio tests' absolute thresholds: a row that a tiny
// entry blocks, a cost that falls only by the rounding of its terms, or a
// gap between yᵀb and the reach of the bounds that is rounding beside the
// terms that make it up, fails them.  Sums run in long double.
//
// The entries of basic columns in a ray, and the multipliers of a Farkas
// ray, come from solves with the basis; they are refined once against the
// rows (the residual, summed in long double, solved with the same factor
// and added) so that an entry that should be 0 comes out as rounding.
//
// A primal ray: a basic entry below kNoise of the ray's largest is then
// read as 0 (the solve's error is of that size on every basic entry), and
// so is every entry that would cross a finite bound; a row of A d counts as
// 0 while it stays below what such errors could make of it.  The fall of
// the objective must also exceed what they make of cᵀd: a basic column
// with a large cost turns an entry read as 0 into a large term.
//
// A Farkas ray: multipliers below kNoise of the largest are read as 0, and
// so are those on a slack's infinite side.  An entry z(j) of yᵀA on a
// column whose bound on its side is infinite counts as 0 while it stays
// below what such errors could make of it; on a column whose bound there
// is finite it adds z(j) times the bound to the reach however small it is,
// and the size of its terms times the bound to the size the gap is
// measured against.  (Such columns were once left out as well: on wide data
// the largest multiplier is many orders above those a column meets, the
// entries left out reached past the gap, and a feasible model was called
// infeasible.)
#include "simplex/common/ray_check.h"

#include <cmath>

#include "env/mem.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/splx_const.h"

namespace {

using Real = long double;

// Share of the largest entry below which a refined entry of a ray or of a
// set of multipliers is rounding: well above what one refinement leaves on
// a basis that deserves a verdict, well below the entries that block a ray
// on the wide data of 1e-6 to 1e6 (1e-11 of the largest in the random
// check's false claims).
constexpr double kNoise = 1e-13;
// The objective's fall along a primal ray, and the gap of a Farkas ray,
// must exceed this share of the size of their terms.
constexpr double kMargin = 1e-9;

double largest_magnitude(const double *v, int n) {
  double largest = 0.0;
  for (int k = 0; k < n; ++k) largest = std::fmax(largest, std::fabs(v[k]));
  return largest;
}

// Whether moving column j by v crosses one of its finite bounds: a slack
// only grows, a column added for the run stays at 0.
bool crosses_bound(const ProblemData *d, int j, double v) {
  if (j >= d->ncols_slk) return true;
  if (j >= d->ncols_rng) return v < 0.0;
  return (v < 0.0 && d->lbkind[j] != kBoundInfinite) || (v > 0.0 && d->ubkind[j] != kBoundInfinite);
}

// One step of refinement of the basic entries of dir (A dir = 0 over every
// column of the run); false without room.
bool refine_direction(const Problem *lp, double *dir) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int m = d->nrows;
  if (!lp->lu || !lp->lu->valid) return true;
  Real *sums = mem_calloc_n<Real>(static_cast<size_t>(m) + 1);
  double *res = mem_calloc_n<double>(2 * static_cast<size_t>(m) + 1);
  if (!sums || !res) {
    mem_free(sums);
    mem_free(res);
    return false;
  }
  ColumnView col;
  for (int j = 0; j < d->ncols_next; ++j) {
    if (dir[j] == 0.0) continue;
    colview_get(lp, j, &col);
    for (int k = 0; k < col.count; ++k) sums[col.rows[k]] -= static_cast<Real>(col.values[k]) * dir[j];
  }
  double *delta = res + m;
  for (int i = 0; i < m; ++i) res[i] = static_cast<double>(sums[i]);
  lu_ftran(lp->lu, res, delta);
  for (int i = 0; i < m; ++i) dir[sol->head[i]] += delta[i];
  mem_free(sums);
  mem_free(res);
  return true;
}

// One step of refinement of y against yᵀB = target (by basis position).
bool refine_multipliers(const Problem *lp, double *y, const double *target) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int m = d->nrows;
  if (!target || !lp->lu || !lp->lu->valid) return true;
  double *res = mem_calloc_n<double>(2 * static_cast<size_t>(m) + 1);
  if (!res) return false;
  ColumnView col;
  for (int i = 0; i < m; ++i) {
    colview_get(lp, sol->head[i], &col);
    Real t = target[i];
    for (int k = 0; k < col.count; ++k) t -= static_cast<Real>(y[col.rows[k]]) * col.values[k];
    res[i] = static_cast<double>(t);
  }
  double *delta = res + m;
  lu_btran(lp->lu, res, delta);
  for (int i = 0; i < m; ++i) y[i] += delta[i];
  mem_free(res);
  return true;
}

// The largest value of zᵀx + (slack terms) over the bounds stays below yᵀb
// for the multipliers sign y (yy receives the ones checked: those on a
// slack's infinite side and those that are rounding beside the largest are
// left out).  A column whose bound on z's side is finite adds z(j) times
// that bound to the reach however small z(j) is, and the size of its terms
// times the bound to the size the gap is measured against; only a column
// whose bound there is infinite passes with a z(j) that the rounding of the
// multipliers could make.
bool farkas_side(const Problem *lp, const double *y, double sign, double *yy) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const double noise = kNoise * largest_magnitude(y, m);
  Real rhs = 0.0L, size = 0.0L;
  for (int i = 0; i < m; ++i) {
    double v = sign * y[i];
    // A slack lets its row's term grow without limit on one side.
    const bool slack_side = (d->sense[i] == 'L' && v > 0.0) || (d->sense[i] == 'G' && v < 0.0);
    if (slack_side || std::fabs(v) <= noise) v = 0.0;
    yy[i] = v;
    const Real t = static_cast<Real>(v) * d->rhs[i];
    rhs += t;
    size += std::fabs(t);
  }
  const double ymax = largest_magnitude(yy, m);
  Real reach = 0.0L;
  for (int j = 0; j < d->ncols_rng; ++j) {
    Real z = 0.0L, terms = 0.0L, norm = 0.0L;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const Real t = static_cast<Real>(yy[d->matind[p]]) * d->matval[p];
      z += t;
      terms += std::fabs(t);
      norm += std::fabs(d->matval[p]);
    }
    if (z == 0.0L) continue;
    const bool up = z > 0.0L;
    if ((up ? d->ubkind[j] : d->lbkind[j]) == kBoundInfinite) {
      if (std::fabs(z) <= kNoise * ymax * norm) continue;  // rounding of the multipliers
      return false;
    }
    const double bound = up ? d->ub[j] : d->lb[j];
    reach += z * bound;
    size += terms * std::fabs(bound);
  }
  return size > 0.0L && rhs - reach > kMargin * size;
}

}  // namespace

bool splx_ray_holds(const Problem *lp, double *dir) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int n = d->ncols_next, m = d->nrows;
  if (!refine_direction(lp, dir)) return true;  // no room to test: the claim stands
  Real *rows = mem_calloc_n<Real>(2 * static_cast<size_t>(m) + 1);
  if (!rows) return true;
  Real *norms = rows + m;  // the rows' sizes over the basic columns
  const double dmax = largest_magnitude(dir, n);
  // cost: cᵀd over the entries kept; size: its terms; basic_costs: the
  // basic columns' costs, which the error of their entries multiplies.
  Real cost = 0.0L, size = 0.0L, basic_costs = 0.0L;
  ColumnView col;
  for (int j = 0; j < n; ++j) {
    const bool basic = sol->cstat[j] == COL_BASIC;
    double v = dir[j];
    if ((basic && std::fabs(v) <= kNoise * dmax) || crosses_bound(d, j, v)) v = 0.0;
    if (v == 0.0 && !basic) continue;
    if (basic && j < d->ncols) basic_costs += std::fabs(d->obj[j]);
    if (v != 0.0 && j < d->ncols) {
      const Real c = static_cast<Real>(d->obj[j]) * v;
      cost += c;
      size += std::fabs(c);
    }
    colview_get(lp, j, &col);
    for (int k = 0; k < col.count; ++k) {
      rows[col.rows[k]] += static_cast<Real>(col.values[k]) * v;
      if (basic) norms[col.rows[k]] += std::fabs(col.values[k]);
    }
  }
  const Real error = kNoise * dmax * basic_costs;  // what the basic entries' error makes of cᵀd
  bool holds = size > 0.0L && d->objsen * cost < -(kMargin * size + error);
  for (int i = 0; i < m && holds; ++i) {
    if (std::fabs(rows[i]) > kNoise * dmax * norms[i]) holds = false;
  }
  mem_free(rows);
  return holds;
}

bool splx_primal_ray_holds(const Problem *lp, int entering, double sign, const WorkVector *alpha) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  double *ray = mem_calloc_n<double>(static_cast<size_t>(d->ncols_next) + 1);
  if (!ray) return true;
  ray[entering] = sign;
  for (int i = 0; i < alpha->dim; ++i) ray[sol->head[i]] = -sign * alpha->values[i];
  const bool holds = splx_ray_holds(lp, ray);
  mem_free(ray);
  return holds;
}

bool splx_farkas_holds(const Problem *lp, double *y, const double *target) {
  double *yy = mem_calloc_n<double>(static_cast<size_t>(lp->data->nrows) + 1);
  if (!yy || !refine_multipliers(lp, y, target)) {
    mem_free(yy);
    return true;
  }
  const bool holds = farkas_side(lp, y, 1.0, yy) || farkas_side(lp, y, -1.0, yy);
  mem_free(yy);
  return holds;
}
