// The ray checks of the simplex verdicts (see ray_check.h).
//
// The tests read the run's data, which are the caller's divided by positive
// row and column factors (a(i, j) / (R(i) S(j)), c(j) / S(j), b(i) / R(i),
// bounds and values x(j) S(j); powers of two, so the caller's numbers come
// back exactly): a ray d' of the scaled problem is the caller's ray
// d(j) = d'(j) / S(j) (a slack's entry is R(i) times its own), row i of A d
// is R(i) times row i of A' d', cᵀd equals c'ᵀd', and multipliers y' of the
// scaled rows are the caller's y(i) = y'(i) / R(i) with every product
// z(j) x(j) and y(i) b(i) unchanged.  The factors change no sign and no
// ratio of a sum to the size of its terms, so those tests on the scaled
// data are the tests on the caller's, without the ratio tests' absolute
// thresholds: a row that a tiny entry blocks, a cost that falls only by the
// rounding of its terms, or a gap between yᵀb and the reach of the bounds
// that is rounding beside the terms that make it up, fails them.  What the
// error of a solve may make of a sum (the largest entry of the ray or of
// the multipliers times the matrix entries summed) does change with the
// factors: it is taken in the caller's units and in the run's, and the
// smaller one counts (a ray whose largest entry was a slack of 4e6 in the
// caller's units let another row be missed by 1e-4 where the objective
// fell by 4e-4; multipliers whose largest was large only in the run's
// units let a column unbounded on its side take an entry of yᵀA that was
// all of its terms).  Sums run in long double.
//
// The entries of basic columns in a ray, and the multipliers of a Farkas
// ray, come from solves with the basis; they are refined once against the
// rows (the residual, summed in long double, solved with the same factor
// and added) so that an entry that should be 0 comes out as rounding.
//
// A primal ray: a sum that must be 0 (a row of A d over every column of the
// run, slacks included; a row's slack may grow to take up what the other
// columns make of it on the side its sense allows) may miss it by kNoise
// of its terms and by
// kSolveError of the ray's largest entry times the entries of the basic
// columns that stay in the sum (those that leave the direction bring no
// error of the solve into it: beside a ray whose largest entry, 4.3e5, lay
// in another row, the error counted for a basic entry that left the row of
// an entry of 1.1e-6 hid the miss of a blocked ray), and by no more than
// kMeasuredMargin times what the error of the basic entries, as a second
// refinement measures it, makes of the row.  An entry that would
// cross a finite bound leaves the direction; a
// basic one whose term in each of its rows is below kNoise of the row's
// other terms is read as the solve's error, and what it made of its rows
// and of cᵀd is allowed for.  The objective must fall by more than kMargin
// of the size of its terms.
//
// A Farkas ray: multipliers on a slack's infinite side are set to 0; every
// other one counts as it is.  An entry z(j) of yᵀA on a column whose bound
// on its side is infinite counts as 0 while it stays below kNoise of its
// terms plus kSolveError of the largest multiplier times the column's
// entries in the rows whose multiplier in use carries the solve's error
// (not those set to 0 nor those a basic column with one entry fixes
// outright); on a column whose bound there is finite it adds z(j) times
// the bound to the reach however small it is, and the size of its terms
// times the bound to the size the gap is measured against.  (Such columns
// were once left out as well, and later those with an infinite side were taken
// for rounding up to 1e-13 of the largest multiplier times their entries:
// on wide data the largest multiplier is many orders above those a column
// meets, the entries left out reached past the gap, and feasible models
// were called infeasible.)
#include "simplex/common/ray_check.h"

#include <cmath>
#include <cstring>

#include "env/mem.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/scale_units.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/basic_refine.h"
#include "simplex/splx_const.h"

namespace {

using Real = long double;

// Share of the size of its terms below which a sum is rounding, and of the
// largest entry below which a refined entry of a ray that crosses a bound
// is the solve's error: well above what one refinement leaves on a basis
// that deserves a verdict, well below the entries that block a ray on the
// wide data of 1e-6 to 1e6 (1e-11 of the largest in the random check's
// false claims).
constexpr double kNoise = 1e-13;
// What the error of a refined solve makes of a sum: this share of the
// largest entry of the ray or of the multipliers times the size of the
// matrix entries summed, a few units of the last place.  (Measured against
// kNoise instead, sums on the wide data were taken for rounding while they
// were a millionth of their terms or more: a free column's entry of yᵀA of
// 4e5 beside multipliers of 3.5e13, and a feasible model was called
// infeasible.)
constexpr double kSolveError = 1e-15;
// What the error of the basic entries of a ray may make of a row is at most
// this many times what it makes of it as a second refinement measures it
// (that step's own error is a small share of the error it measures on a
// basis that deserves a verdict).  kSolveError of the largest entry alone
// is far more where the largest entry lies in another row: a slack of
// 7.9e5 let a row whose only term was 1.4e-13 (an entry of 3.6e-4 on a
// column moving by 4e-10, known to 1e-16 of itself) pass for unblocked.
constexpr double kMeasuredMargin = 1e2;
// The objective's fall along a primal ray, and the gap of a Farkas ray,
// must exceed this share of the size of their terms.
constexpr double kMargin = 1e-9;

// The caller's units of the run's data.
struct Units {
  const ProblemData *d;
  bool scaled;
  explicit Units(const Problem *lp) : d(lp->data), scaled(lp_is_scaled(lp) != 0) {}
  double row(int i) const { return scaled ? d->rowscale[i] : 1.0; }
  // The caller's entry of column j of the run is its own times this.
  double entry(int j) const { return scale_caller_unit(d, scaled, j); }
};

// Whether moving column j by v crosses one of its finite bounds: a slack
// only grows, a column added for the run stays at 0.
bool crosses_bound(const ProblemData *d, int j, double v) {
  if (j >= d->ncols_slk) return true;
  if (j >= d->ncols_rng) return v < 0.0;
  return (v < 0.0 && d->lbkind[j] != kBoundInfinite) || (v > 0.0 && d->ubkind[j] != kBoundInfinite);
}

// The correction of the basic entries of dir that A dir = 0 over every
// column of the run asks, by basis position into delta (the residual
// summed in long double, solved with the basis); false without room.
bool direction_correction(const Problem *lp, const double *dir, double *delta) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  Real *sums = mem_calloc_n<Real>(static_cast<size_t>(m) + 1);
  double *res = mem_calloc_n<double>(static_cast<size_t>(m) + 1);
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
  for (int i = 0; i < m; ++i) res[i] = static_cast<double>(sums[i]);
  const double scale = splx_residual_scale(res, m);
  lu_ftran(lp->lu, res, delta);
  for (int i = 0; i < m; ++i) delta[i] *= scale;
  mem_free(sums);
  mem_free(res);
  return true;
}

// One step of refinement of the basic entries of dir; false without room.
// error (by column of the run, or null) receives the size of the
// correction a second step would make, which is what the error of the
// refined entries is.
bool refine_direction(const Problem *lp, double *dir, double *error = nullptr) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int m = d->nrows;
  if (!lp->lu || !lp->lu->valid) return true;
  double *delta = mem_calloc_n<double>(static_cast<size_t>(m) + 1);
  if (!delta || !direction_correction(lp, dir, delta)) {
    mem_free(delta);
    return false;
  }
  for (int i = 0; i < m; ++i) dir[sol->head[i]] += delta[i];
  bool ok = true;
  if (error) {
    ok = direction_correction(lp, dir, delta);
    for (int i = 0; ok && i < m; ++i) error[sol->head[i]] = std::fabs(delta[i]);
  }
  mem_free(delta);
  return ok;
}

// One step of refinement of y against yᵀB = target (by basis position).
// exact (per row) is set where a basic column with one entry fixes the
// multiplier outright (below), and left as it is elsewhere.
bool refine_multipliers(const Problem *lp, double *y, const double *target,
                        unsigned char *exact) {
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
  const double scale = splx_residual_scale(res, m);
  lu_btran(lp->lu, res, delta);
  for (int i = 0; i < m; ++i) y[i] += delta[i] * scale;
  // A basic column with one entry (a slack, a range column) fixes the
  // multiplier of its row outright: what the solve leaves there is its
  // error (which, beside the 0 a basic slack's row must get, would reach the
  // columns of that row).
  for (int i = 0; i < m; ++i) {
    colview_get(lp, sol->head[i], &col);
    if (col.count != 1 || col.values[0] == 0.0) continue;
    y[col.rows[0]] = target[i] / col.values[0];
    exact[col.rows[0]] = 1;
  }
  mem_free(res);
  return true;
}

// The right-hand sides and column bounds of the problem as given.  While
// the run holds its fixed columns out, their values are moved into the
// right-hand sides, which rounds: a sum of terms of 3e6 that cancel leaves
// a right-hand side of 5e-12 that is all rounding, and a multiplier of
// 3e12 on it made a proof of infeasibility of a feasible model.  So the
// sides saved before and the fixed columns at their values are measured.
struct GivenData {
  const double *rhs = nullptr;
  double *lb = nullptr, *ub = nullptr;  // null: the run's own
  ~GivenData() { mem_free(lb); }
  bool take(const Problem *lp) {
    const ProblemData *d = lp->data;
    const SimplexState *st = lp->splx;
    rhs = d->rhs;
    if (!st || !st->fixed_done || st->fixed_listed == 0 || !st->fixed_x ||
        st->fixed_rhs_len < d->nrows) {
      return true;
    }
    const size_t n = static_cast<size_t>(d->ncols_rng);
    lb = mem_alloc_n<double>(2 * n + 1);
    if (!lb) return false;
    ub = lb + n;
    std::memcpy(lb, d->lb, sizeof(double) * n);
    std::memcpy(ub, d->ub, sizeof(double) * n);
    for (int k = 0; k < st->fixed_listed; ++k) {
      lb[st->fixed_ind[k]] = st->fixed_lb[k];
      ub[st->fixed_ind[k]] = st->fixed_ub[k];
    }
    rhs = st->fixed_x;
    return true;
  }
  bool infinite(const ProblemData *d, int j, bool up) const {
    return (up ? d->ubkind[j] : d->lbkind[j]) == kBoundInfinite;
  }
  double bound(const ProblemData *d, int j, bool up) const {
    if (lb) return up ? ub[j] : lb[j];
    return up ? d->ub[j] : d->lb[j];
  }
};

// The reach of the bounds along the multipliers sign y, set against yᵀb.
struct FarkasSide {
  Real gap = 0.0L;     // yᵀb minus the largest zᵀx over the bounds
  Real size = 0.0L;    // the size of the terms of both
  Real passed = 0.0L;  // Σ |z(j) x(j)| of the z(j) taken for rounding, at the run's point
  bool open = false;   // some z(j) reaches an infinite bound
  bool holds() const { return !open && size > 0.0L && gap > kMargin * size + passed; }
};

// The run's point by structural and range column (basic values, nonbasic
// ones at the bound of their status, superbasic ones as kept), or null
// without a basis or room.
double *run_point(const Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  if (!sol || !sol->head || !sol->x_b || !sol->cstat) return nullptr;
  double *x = mem_calloc_n<double>(static_cast<size_t>(d->ncols_rng) + 1);
  if (!x) return nullptr;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (sol->cstat[j] == COL_AT_LOWER) x[j] = d->lb[j];
    if (sol->cstat[j] == COL_AT_UPPER) x[j] = d->ub[j];
  }
  for (int k = 0; k < sol->psb.length; ++k) {
    if (sol->psb.indices[k] < d->ncols_rng) x[sol->psb.indices[k]] = sol->psb.values[k];
  }
  for (int i = 0; i < d->nrows; ++i) {
    if (sol->head[i] < d->ncols_rng) x[sol->head[i]] = sol->x_b[i];
  }
  return x;
}

// The multipliers sign y (into yy, those on a slack's infinite side set to
// 0, their values into dropped) and the reach of the bounds along them.  A
// column whose bound on z's side is infinite passes with a z(j) that is
// rounding (of its terms, those of the multipliers set to 0 included, or of
// the solve that formed y); a larger one opens the reach, which counts it
// with the library's infinity.  The solve's error reaches a column only
// through the multipliers that carry it: a row whose multiplier is set to
// 0 on its slack's side, or fixed outright by a basic column with one
// entry (exact), adds none.  Counted over every entry, the largest
// multiplier, 676, times a column's entry of 304 in a row whose basic
// slack sets its multiplier to 0 took a z(j) of 8.3e-11 that was all of
// its one term (3.8e-6 times an entry of 2.2e-5) for rounding, and a
// feasible model whose optimum moves that column to 1.7e16 was called
// infeasible; after that slack left the basis, the multiplier 1.8e8 of a
// third row times the same entry 304, in the row now set to 0 on its
// slack's side, took a z(j) of 2.2e-5 for rounding.  A z(j) taken for
// rounding still moves yᵀAx by z(j) x(j): at the run's point (at, by
// column, or null), which nearly meets the rows, the sum of those moves
// must stay below the gap.  Multipliers up to 7e8 let a free column's
// z(j) of -3.4e-6, a third of its terms in rows of multipliers below 4e3,
// pass for their error; at its value of -32768 it moved yᵀAx by 0.11,
// beyond the gap of 0.088, and a feasible model was called infeasible.
FarkasSide farkas_side(const Problem *lp, const GivenData &given, const double *y,
                       const unsigned char *exact, const double *at, double sign, double *yy,
                       double *dropped) {
  const ProblemData *d = lp->data;
  const Units u(lp);
  const int m = d->nrows;
  FarkasSide f;
  Real rhs = 0.0L;
  double ymax = 0.0, ymax_run = 0.0;  // in the caller's units and in the run's
  for (int i = 0; i < m; ++i) {
    const double v = sign * y[i];
    // A slack lets its row's term grow without limit on one side.
    const bool slack_side = (d->sense[i] == 'L' && v > 0.0) || (d->sense[i] == 'G' && v < 0.0);
    yy[i] = slack_side ? 0.0 : v;
    dropped[i] = slack_side ? v : 0.0;
    const Real t = static_cast<Real>(yy[i]) * given.rhs[i];
    rhs += t;
    f.size += std::fabs(t);
    ymax = std::fmax(ymax, std::fabs(yy[i]) / u.row(i));
    ymax_run = std::fmax(ymax_run, std::fabs(yy[i]));
  }
  Real reach = 0.0L;
  for (int j = 0; j < d->ncols_rng; ++j) {
    // entries: Σ|a'(i, j)| R(i), the column's entries as the caller has
    // them over S(j); norm: Σ|a'(i, j)|; both over the rows whose
    // multiplier carries the solve's error.
    Real z = 0.0L, terms = 0.0L, entries = 0.0L, norm = 0.0L;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      const Real t = static_cast<Real>(yy[i]) * d->matval[p];
      z += t;
      terms += std::fabs(t) + std::fabs(static_cast<Real>(dropped[i]) * d->matval[p]);
      if (exact[i] || yy[i] == 0.0) continue;
      entries += std::fabs(d->matval[p]) * u.row(i);
      norm += std::fabs(d->matval[p]);
    }
    if (z == 0.0L) continue;
    const bool up = z > 0.0L;
    if (given.infinite(d, j, up)) {
      const Real error = kSolveError * std::fmin(ymax * entries, ymax_run * norm);
      if (std::fabs(z) <= kNoise * terms + error) {  // rounding
        if (at) f.passed += std::fabs(z * at[j]);
        continue;
      }
      f.open = true;
      reach += z * (up ? kInfBound : -kInfBound);
      continue;
    }
    const double bound = given.bound(d, j, up);
    reach += z * bound;
    f.size += terms * std::fabs(bound);
  }
  f.gap = rhs - reach;
  return f;
}

// Whether the entry v of a basic column (col its entries) is the solve's
// error in each of its rows: its term below kNoise of the other terms
// there (all: the sizes of every term of each row).  Scaling changes no
// such share.  Measured against the ray's largest entry instead, the one
// entry blocking a row beside terms of 1.4e6 (3.3e-11 on a column whose
// entry there was 4.6e5, beside 1.5e-5 of the entering column's) was read
// as rounding and the ray taken.
bool rounding_in_its_rows(const ColumnView &col, double v, const Real *all) {
  for (int k = 0; k < col.count; ++k) {
    const Real t = std::fabs(static_cast<Real>(col.values[k]) * v);
    if (t > kNoise * (all[col.rows[k]] - t)) return false;
  }
  return true;
}

}  // namespace

namespace {

// The body of splx_ray_holds.
bool ray_holds(const Problem *lp, double *dir) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const Units u(lp);
  const int n = d->ncols_next, m = d->nrows;
  Real *rows = mem_calloc_n<Real>(7 * static_cast<size_t>(m) + 1);
  double *unit = mem_calloc_n<double>(2 * static_cast<size_t>(n) + 1);
  const bool measured = lp->lu && lp->lu->valid;
  if (!rows || !unit || !refine_direction(lp, dir, unit + n)) {
    mem_free(rows);
    mem_free(unit);
    return true;  // no room to test: the claim stands
  }
  const double *err = unit + n;  // the error of each basic entry, as a second step measures it
  Real *terms = rows + m;      // the sizes of the rows' terms
  Real *basic = rows + 2 * m;  // the entries of the basic columns kept, in the caller's units
  Real *basic_run = rows + 3 * m;  // and in the run's
  Real *room = rows + 4 * m;   // what entries read as the solve's error made of the rows
  Real *all = rows + 5 * m;    // the sizes of the rows' terms, entries that leave included
  Real *solved = rows + 6 * m;  // what the measured error of the basic entries makes of the rows
  // The largest entry that stays in the direction, in the caller's units
  // and in the run's (one that leaves it sets the scale of nothing: a ray
  // whose entries of 6e11 crossed bounds let the rest miss rows by 27).
  double dmax = 0.0, dmax_run = 0.0;
  ColumnView col;
  for (int j = 0; j < n; ++j) {
    unit[j] = u.entry(j);
    if (dir[j] == 0.0) continue;
    colview_get(lp, j, &col);
    for (int k = 0; k < col.count; ++k) all[col.rows[k]] += std::fabs(col.values[k] * dir[j]);
    if (crosses_bound(d, j, dir[j])) continue;
    dmax = std::fmax(dmax, std::fabs(dir[j] * unit[j]));
    dmax_run = std::fmax(dmax_run, std::fabs(dir[j]));
  }
  // cost: cᵀd over the entries kept, size: its terms, error: what the
  // basic entries read as 0 made of it.
  Real cost = 0.0L, size = 0.0L, error = 0.0L;
  for (int j = 0; j < n; ++j) {
    const double v = dir[j];
    const bool is_basic = sol->cstat[j] == COL_BASIC;
    if (v == 0.0 && !is_basic) continue;
    colview_get(lp, j, &col);
    const bool left_out = v != 0.0 && crosses_bound(d, j, v);
    const bool noise = left_out && is_basic && rounding_in_its_rows(col, v, all);
    const Real c = j < d->ncols ? static_cast<Real>(d->obj[j]) * v : 0.0L;
    if (left_out) {
      dir[j] = 0.0;
      if (noise) error += std::fabs(c);
    } else {
      cost += c;
      size += std::fabs(c);
    }
    for (int k = 0; k < col.count; ++k) {
      const int i = col.rows[k];
      const Real t = static_cast<Real>(col.values[k]) * v;
      if (is_basic) solved[i] += std::fabs(col.values[k]) * err[j];
      if (noise) room[i] += std::fabs(t);
      if (left_out) continue;
      if (is_basic) {
        basic[i] += std::fabs(col.values[k]) / unit[j];
        basic_run[i] += std::fabs(col.values[k]);
      }
      rows[i] += t;
      terms[i] += std::fabs(t);
    }
  }
  // A row with a slack keeps its sense whichever way its sum goes that the
  // slack, growing, takes up ('G' rows up, 'L' rows down): no other column
  // or row moves with it.  A basic slack's entry in the ray may as well
  // shrink back to 0: its row holds when the other terms alone lie on that
  // side.  (On a basis of two near-parallel columns, a bounded column's
  // entry of 3e-14 beside a ray of 1.2e5, all rounding, was left out of the
  // direction; the basic slack of a row where it stood alone carried the same
  // 3e-14, and the row it could give back was read as missed.)
  for (int j = d->ncols_rng; j < d->ncols_slk; ++j) {
    const int i = d->slackrow[j - d->ncols_rng];
    const double coef = d->slackcoef[j - d->ncols_rng];
    if (rows[i] * coef <= static_cast<Real>(std::fmax(dir[j], 0.0)) * coef * coef) rows[i] = 0.0L;
  }
  bool holds = size > 0.0L && d->objsen * cost < -(kMargin * size + error);
  for (int i = 0; i < m && holds; ++i) {
    // Row i of the caller's A d is R(i) times the run's; its basic entries
    // kept are R(i) times basic[i].
    Real solve = kSolveError * std::fmin(dmax * basic[i], dmax_run * basic_run[i]);
    if (measured) solve = std::fmin(solve, kMeasuredMargin * solved[i]);
    if (std::fabs(rows[i]) > kNoise * terms[i] + room[i] + solve) holds = false;
  }
  mem_free(rows);
  mem_free(unit);
  return holds;
}

// The step along the ray at which the basic column of position i
// (moving by v per unit step) meets the bound it moves to; 1e75 when that
// side is infinite.
double step_to_bound(const Solution *sol, int i, double v) {
  if (v > 0.0 && sol->ubkind_b[i]) return std::fmax(sol->ub_b[i] - sol->x_b[i], 0.0) / v;
  if (v < 0.0 && sol->lbkind_b[i] != kBoundInfinite)
    return std::fmax(sol->x_b[i] - sol->lb_b[i], 0.0) / -v;
  return kSplxInfinity;
}

}  // namespace

bool splx_ray_holds(const Problem *lp, double *dir) { return ray_holds(lp, dir); }

bool splx_primal_ray_holds(const Problem *lp, int entering, double sign, const WorkVector *alpha) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  double *ray = mem_calloc_n<double>(static_cast<size_t>(d->ncols_next) + 1);
  if (!ray) return true;
  // A basic column that meets its bound blocks the ray however far away
  // (the iteration pivots on it): the verdict is measured as the end of the
  // run measures it (splx_run_ray), and the certificate handed out keeps
  // every bound.  Taken for unblocked where its bound lay past the
  // library's infinity along the ray, such a ray stood in the iteration and
  // failed at the end: a slack's entry of -5e-9 beside entries of 7e13, and
  // a column's of 1e-9 toward an upper bound of 1e9.
  ray[entering] = sign;
  for (int i = 0; i < alpha->dim; ++i) ray[sol->head[i]] = -sign * alpha->values[i];
  const bool holds = ray_holds(lp, ray);
  mem_free(ray);
  return holds;
}

double splx_ray_reach(const Problem *lp, int entering, const WorkVector *alpha, double step) {
  const Solution *sol = lp->solution;
  const Units u(lp);
  double reach = std::fabs(u.entry(entering));
  for (int i = 0; i < alpha->dim; ++i) {
    if (alpha->values[i] == 0.0) continue;
    reach = std::fmax(reach, std::fabs(alpha->values[i] * u.entry(sol->head[i])));
  }
  return std::fabs(step) * reach;
}

namespace {

// The ray along the entering column (refined as splx_ray_holds refines it)
// into dir, and the sizes of its rows' terms into all; false without room.
bool refined_ray(const Problem *lp, int entering, double sign, const WorkVector *alpha, double *dir,
                 Real *all) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  dir[entering] = sign;
  for (int i = 0; i < alpha->dim; ++i) dir[sol->head[i]] = -sign * alpha->values[i];
  if (!refine_direction(lp, dir)) return false;
  ColumnView col;
  for (int j = 0; j < d->ncols_next; ++j) {
    if (dir[j] == 0.0) continue;
    colview_get(lp, j, &col);
    for (int k = 0; k < col.count; ++k) all[col.rows[k]] += std::fabs(col.values[k] * dir[j]);
  }
  return true;
}

// Whether the refined entry of the basic column at basis position i blocks.
bool entry_blocks(const Problem *lp, const double *dir, const Real *all, int i) {
  const int j = lp->solution->head[i];
  if (dir[j] == 0.0) return false;
  ColumnView col;
  colview_get(lp, j, &col);
  return !rounding_in_its_rows(col, dir[j], all);
}

}  // namespace

bool splx_ray_entry_blocks(const Problem *lp, int entering, double sign, const WorkVector *alpha,
                           int position) {
  const ProblemData *d = lp->data;
  double *dir = mem_calloc_n<double>(static_cast<size_t>(d->ncols_next) + 1);
  Real *all = mem_calloc_n<Real>(static_cast<size_t>(d->nrows) + 1);
  const bool blocks = dir && all && refined_ray(lp, entering, sign, alpha, dir, all) &&
                      entry_blocks(lp, dir, all, position);
  mem_free(dir);
  mem_free(all);
  return blocks;
}

namespace {

// Puts the refined basic entries of the ray dir back into alpha, those the
// solve dropped included (the list of alpha's entries is then unbuilt).
void take_refined_entries(const Problem *lp, double sign, const double *dir, WorkVector *alpha) {
  const int *head = lp->solution->head;
  for (int i = 0; i < alpha->dim; ++i) {
    const double v = -sign * dir[head[i]];
    if (alpha->values[i] == 0.0 && v != 0.0) alpha->count = -1;
    alpha->values[i] = v;
  }
}

}  // namespace

int splx_ray_first_block(const Problem *lp, int entering, double sign, WorkVector *alpha,
                         double *step) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  double *dir = mem_calloc_n<double>(static_cast<size_t>(d->ncols_next) + 1);
  Real *all = mem_calloc_n<Real>(static_cast<size_t>(d->nrows) + 1);
  int position = -1;
  *step = kSplxInfinity;
  if (dir && all && refined_ray(lp, entering, sign, alpha, dir, all)) {
    for (int i = 0; i < alpha->dim; ++i) {
      const double r = step_to_bound(sol, i, dir[sol->head[i]]);
      if (!(r < *step) || !entry_blocks(lp, dir, all, i)) continue;
      position = i;
      *step = r;
    }
    if (position >= 0) take_refined_entries(lp, sign, dir, alpha);
  }
  mem_free(dir);
  mem_free(all);
  return position;
}

bool splx_farkas_holds(const Problem *lp, double *y, const double *target, double *gap) {
  const int m = lp->data->nrows;
  double *work = mem_calloc_n<double>(3 * static_cast<size_t>(m) + 1);
  unsigned char *exact = mem_calloc_n<unsigned char>(static_cast<size_t>(m) + 1);
  double *at = run_point(lp);
  GivenData given;
  if (!work || !exact || !given.take(lp) || !refine_multipliers(lp, y, target, exact)) {
    mem_free(work);
    mem_free(exact);
    mem_free(at);
    if (gap) *gap = 0.0;
    return true;  // no room to test: the claim stands
  }
  double *up = work, *down = work + m, *dropped = work + 2 * m;
  const FarkasSide a = farkas_side(lp, given, y, exact, at, 1.0, up, dropped);
  const FarkasSide b = farkas_side(lp, given, y, exact, at, -1.0, down, dropped);
  // The side that holds, else the one nearer to a proof.
  const bool first =
      a.holds() || (!b.holds() && a.gap - kMargin * a.size >= b.gap - kMargin * b.size);
  const FarkasSide &f = first ? a : b;
  std::memcpy(y, first ? up : down, sizeof(double) * static_cast<size_t>(m));
  if (gap) *gap = static_cast<double>(f.gap);
  mem_free(work);
  mem_free(exact);
  mem_free(at);
  return f.holds();
}
