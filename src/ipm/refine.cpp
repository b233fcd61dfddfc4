// Iterative refinement of a direction.
//
// The row part dy of a direction is the solution of A·D·Aᵀ dy = A h + r_p;
// a poor factor (huge pivot ratio, regularised free columns, dense columns
// split off) leaves an error that shows as the residual A dx - r_p of the
// rows.  Each refinement step solves for that residual with the same
// factor and corrects dy, keeping the candidate only while the residual
// falls.  The homogeneous variant's tau part (which moves the rows by
// b dtau) is taken out during the refinement and put back afterwards.
//
// A free column's regularised D also leaves its dual equation unmet (by
// dx_j / D_j): its step is that of a column held near its value, and on a
// column whose coefficients are small beside the rest of its rows the
// iteration then stalls with a dual infeasibility that never falls.  In the
// standard variant the step of a few free columns is made exact afterwards
// through their Schur complement.
#include <algorithm>
#include <cmath>
#include <vector>

#include "barrier/barrier_param.h"
#include "chol/chol_query.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "ipm/directions.h"
#include "ipm/homogeneous.h"
#include "ipm/kernels.h"
#include "ipm/normal_factor.h"
#include "ipm/pairs.h"
#include "ipm/refine.h"
#include "ipm/termination.h"

namespace {

// A pivot ratio above both bounds calls for refinement.
constexpr double kPivotRatioLarge = 1e10;
constexpr double kPivotRatioPerInfeasibility = 2e15;
constexpr int kMaxRefineSteps = 10;
// A relative residual above this is a failed direction.
constexpr double kResidualFailed = 1000.0;
// Floor of the refinement target per unit of the 1-norm of x.  The residual
// a step leaves in the rows builds up over the iterations; at 1e-9 a model
// with a large x (modszk1: |x|_1 near 5e6, a floor of 5e-3) never refines,
// its row infeasibility creeps from 1e-8 to 1e-3 and the run stalls short of
// optimal, depending on the rounding of the factor.
constexpr double kTargetPerXNorm = 1e-12;
// Free columns whose step is made exact through their Schur complement; with
// more of them the refinement steps take its place.
constexpr int kExactFreeMost = 32;
// Their small system: a pivot below this share of its largest diagonal ends
// the elimination (the rest is singular but for rounding), and the
// equations then left may miss by at most this share of the largest
// right-hand side.
constexpr double kPivotDrop = 1e-11;
constexpr double kUnmetShare = 1e-8;

bool refinement_needed(const BarrierObject *o, double primal_inf) {
  CholFactorFigures fig;
  cholfactor_figures(o->factor, &fig);
  return (fig.pivot_ratio > kPivotRatioLarge &&
          fig.pivot_ratio > kPivotRatioPerInfeasibility * primal_inf) ||
         o->dense != nullptr || o->problem->free_count > 0;
}

// residual := A dx - r_p over the rows (marked rows 0), and in the row of
// each dense column j its equation a_jᵀdy - (dx_j + h_j)/D_j; returns the
// 1-norm.
double row_residual_of(const BarrierObject *o, const double *dx, const double *dy,
                       double *residual) {
  const BarrierProblem *bp = o->problem;
  const BarrierIterState *st = o->state;
  const int m = bp->rows, d = ipm_factor_rows(o);
  matrix_times_vector(bp, residual, dx);
  for (int i = 0; i < m; ++i) residual[i] -= st->row_residual[i];
  zero_marked_rows(st, residual, m);
  for (int k = m; k < d; ++k) {
    const int j = o->dense->columns[k - m];
    double s = 0.0;
    for (int q = bp->matbeg[j]; q < bp->matend[j]; ++q) s += bp->matval[q] * dy[bp->matind[q]];
    residual[k] = st->scaling[j] != 0.0 ? s - (dy[k] + st->rhs[j]) / st->scaling[j] : 0.0;
  }
  return norm1(residual, d);
}

// A free column that the scaling regularised (no Q entry) and that stays in
// the normal matrix, in the standard variant.
bool exact_free(const BarrierObject *o, int j) {
  const BarrierProblem *bp = o->problem;
  return ipm_qdiag(bp, j) == 0.0 && !(bp->dense_mark && bp->dense_mark[j]);
}

// (A' y)_j + r_d_j for a free column j: its dual equation's error.
double free_dual_error(const BarrierObject *o, int j, const double *y) {
  const BarrierProblem *bp = o->problem;
  double sum = o->state->dual_residual[j];
  for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) sum += bp->matval[k] * y[bp->matind[k]];
  return sum;
}

// The free columns whose step is made exact, into cols (at most
// kExactFreeMost of them); returns their number, or kExactFreeMost + 1 when
// there are more.
int exact_free_columns(const BarrierObject *o, int *cols) {
  const BarrierProblem *bp = o->problem;
  int k = 0;
  for (int f = 0; f < bp->free_count; ++f) {
    const int j = bp->free_list[f];
    if (!exact_free(o, j)) continue;
    if (k == kExactFreeMost) return kExactFreeMost + 1;
    if (cols) cols[k] = j;
    ++k;
  }
  return k;
}

// Solves the symmetric semidefinite k×k system s t = b (row-major s,
// overwritten; t into b) by elimination with the largest remaining diagonal
// as pivot.  Pivots below kPivotDrop times the largest diagonal close the
// elimination: the rest of s is taken as singular and those unknowns as 0,
// which is one solution of a consistent system.  False when the equations
// left over are not met then (b outside the range of s) or s is zero.
bool semidefinite_solve(int k, double *s, double *b) {
  std::vector<int> perm(k);
  double largest = 0.0, b_size = 0.0;
  for (int c = 0; c < k; ++c) {
    perm[c] = c;
    largest = std::max(largest, s[c * k + c]);
    b_size = std::max(b_size, std::fabs(b[c]));
  }
  if (!(largest > 0.0)) return false;
  auto at = [&](int r, int c) -> double & { return s[r * k + c]; };
  int rank = 0;
  for (; rank < k; ++rank) {
    const int c = rank;
    int p = c;
    for (int r = c + 1; r < k; ++r) {
      if (at(r, r) > at(p, p)) p = r;
    }
    if (!(at(p, p) > kPivotDrop * largest)) break;
    if (p != c) {
      for (int t = 0; t < k; ++t) std::swap(at(p, t), at(c, t));
      for (int t = 0; t < k; ++t) std::swap(at(t, p), at(t, c));
      std::swap(b[p], b[c]);
      std::swap(perm[p], perm[c]);
    }
    for (int r = c + 1; r < k; ++r) {
      const double f = at(r, c) / at(c, c);
      if (f == 0.0) continue;
      for (int t = c; t < k; ++t) at(r, t) -= f * at(c, t);
      b[r] -= f * b[c];
    }
  }
  for (int r = rank; r < k; ++r) {
    if (std::fabs(b[r]) > kUnmetShare * b_size) return false;
    b[r] = 0.0;
  }
  for (int c = rank - 1; c >= 0; --c) {
    double v = b[c];
    for (int t = c + 1; t < rank; ++t) v -= at(c, t) * b[t];
    b[c] = v / at(c, c);
  }
  const std::vector<double> solved(b, b + k);
  for (int c = 0; c < k; ++c) b[perm[c]] = solved[c];
  return true;
}

// The free columns' step made exact through their Schur complement, for a
// few of them.  With M = A D Aᵀ (free columns at their regularised D),
// U = M⁻¹ A_F and e the free columns' dual errors of the present dy, the
// system in which dx_F is free and A_Fᵀ dy = -r_d_F holds is solved by
//   (A_Fᵀ U) t = -e,   dy += U t,   dx_F = -t,
// the rows keeping what the normal equations gave them.  Free columns whose
// coefficients are dependent (a direction v of them with A_F v = 0, along
// which the objective is flat) make A_Fᵀ U singular: the system does not
// fix their step along v, rounding would make it any size, and it is left
// 0.  Returns false (the direction untouched) when there is no such column
// or too many, a solve fails, memory runs out or the small system has no
// solution (a dual error along v: the regularised step then follows v).
bool free_columns_exact(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  BarrierIterState *st = o->state;
  const int d = ipm_factor_rows(o);
  if (!ipm_free_steps_exact(o)) return false;
  int cols[kExactFreeMost];
  const int k = exact_free_columns(o, cols);
  if (k == 0) return false;
  double *u = mem_alloc_n<double>(static_cast<size_t>(k) * d + static_cast<size_t>(k) * k + k);
  if (!u) return false;
  double *s = u + static_cast<size_t>(k) * d, *t = s + static_cast<size_t>(k) * k;
  double *column = st->row_work;
  bool ok = true;
  for (int f = 0; f < k && ok; ++f) {
    const int j = cols[f];
    std::fill(column, column + d, 0.0);
    for (int e = bp->matbeg[j]; e < bp->matend[j]; ++e) column[bp->matind[e]] = bp->matval[e];
    zero_marked_rows(st, column, bp->rows);
    ok = factor_solve(o, u + static_cast<size_t>(f) * d, column, 0) == 0;
    t[f] = -free_dual_error(o, j, st->dy);
  }
  for (int f = 0; f < k && ok; ++f) {
    const int j = cols[f];
    for (int g = 0; g < k; ++g) {
      const double *ug = u + static_cast<size_t>(g) * d;
      double sum = 0.0;
      for (int e = bp->matbeg[j]; e < bp->matend[j]; ++e) sum += bp->matval[e] * ug[bp->matind[e]];
      s[f * k + g] = sum;
    }
  }
  ok = ok && semidefinite_solve(k, s, t);
  if (ok) {
    for (int g = 0; g < k; ++g) {
      const double *ug = u + static_cast<size_t>(g) * d;
      for (int i = 0; i < d; ++i) st->dy[i] += ug[i] * t[g];
    }
    dx_from_dy(o, st->dx, st->dy, st->rhs);
    for (int f = 0; f < k; ++f) st->dx[cols[f]] = -t[f];
  }
  mem_free(u);
  return ok;
}

// The free columns' exact step, undone where the direction before it met
// the rows within the target and the step leaves them beyond it.  Its
// solves with the normal matrix carry the free columns' regularised
// scaling (up to 1e12), and their error grows with the step: along an
// unbounded optimal face, where x grows by a factor each iteration, the
// step met the free columns' dual equations but missed the rows by more
// each time (1e-9 to 4e-3 within four iterations), and the gap never
// closed.  A direction that already missed the rows (a run whose x runs
// off along a ray) keeps the step.  saved_dx and saved_dy (of n + m and
// factor rows) and residual are work space.
bool free_columns_exact_kept(BarrierObject *o, double target, double *saved_dx, double *saved_dy,
                             double *residual) {
  BarrierIterState *st = o->state;
  const int nm = o->problem->cols + o->problem->rows, d = ipm_factor_rows(o);
  std::copy(st->dx, st->dx + nm, saved_dx);
  std::copy(st->dy, st->dy + d, saved_dy);
  const double before = row_residual_of(o, st->dx, st->dy, residual);
  if (!free_columns_exact(o)) return false;
  if (before >= target || row_residual_of(o, st->dx, st->dy, residual) < target) return true;
  std::copy(saved_dx, saved_dx + nm, st->dx);
  std::copy(saved_dy, saved_dy + d, st->dy);
  return false;
}

}  // namespace

int ipm_refine_solution(Environment *env, BarrierObject *o, double primal_inf, double mu,
                        double *best_residual, int *steps) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  *best_residual = 0.0;
  *steps = 0;
  if (!refinement_needed(o, primal_inf)) return kRefineDone;
  const int n = bp->cols, m = bp->rows, d = ipm_factor_rows(o);
  const double target = std::max({0.2 * primal_inf, kTargetPerXNorm * (1.0 + pt->xnorm), 1e-8});
  const bool hsd = ipm_homogeneous(st);
  if (hsd) tau_direction_apply(o, -st->tau_step);
  double *cand_dx = st->refine_dx, *cand_dy = st->refine_dy, *residual = st->row_work;
  std::copy(st->dx, st->dx + n + m, cand_dx);
  std::copy(st->dy, st->dy + d, cand_dy);
  double previous = 1e75, best = 1e75, original = 0.0;
  bool improved = false;
  int result = kRefineDone, v = 0;
  for (;; ++v) {
    const double e = row_residual_of(o, cand_dx, cand_dy, residual);
    const double relative = e / (1.0 + norm1(cand_dx, n + m));
    if (v == 0) original = e;
    best = std::min(best, e);
    if (v >= 1 && e < previous) {
      std::copy(cand_dy, cand_dy + d, st->dy);
      improved = true;
    }
    if (e < target) break;
    if (e >= previous) {
      result = kRefineNoImprovement;
      break;
    }
    // Not a number (a factor that overflowed) fails as a huge residual does.
    if (!(relative <= kResidualFailed)) {
      result = kRefineFailed;
      break;
    }
    if (v == kMaxRefineSteps) break;
    previous = e;
    double *correction = st->rhs2;
    const int status = factor_solve(o, correction, residual, 0);
    if (status != 0) {
      result = kRefineFailed;
      break;
    }
    for (int k = 0; k < d; ++k) cand_dy[k] -= correction[k];
    dx_from_dy(o, cand_dx, cand_dy, st->rhs);
  }
  if (improved) dx_from_dy(o, st->dx, st->dy, st->rhs);
  const int free_steps = free_columns_exact_kept(o, target, cand_dx, cand_dy, residual) ? 1 : 0;
  if (free_steps > 0) improved = true;
  if (improved) {
    dual_directions(o, mu, st->best_direction);
    if (hsd) tau_kappa_step(o, mu, st->best_direction);
  }
  if (hsd) tau_direction_apply(o, st->tau_step);
  upper_slack_direction(o);
  *best_residual = best;
  *steps = v + free_steps;
  if (run_barrier(env)->display >= 2) {
    ZLVmsg(env->results_channel, "Refinement - orig %.2e, refined %.2e, target %.2e, %d iter\n",
           original, best, target, v);
  }
  return result;
}

bool ipm_free_steps_exact(const BarrierObject *o) {
  return !ipm_homogeneous(o->state) && o->problem->free_count > 0 &&
         exact_free_columns(o, nullptr) <= kExactFreeMost;
}
