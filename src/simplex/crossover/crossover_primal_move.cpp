// One step of a crossover primal push: superbasic column g at value x moves
// to one of its bounds (a push) or into the basis (an exchange).
//
// With alpha = B^-1 a_g in the SimplexState's rowvec, a step theta up ('I')
// moves the basic values by -theta alpha, down ('D') by +theta alpha.  A
// basis position i blocks when its value reaches a bound of its phase-1 box
// (lb_b, ub_b: its own bounds when feasible, the violated bound otherwise):
// its ratio is the step at which it gets there.  The Harris bound H is the
// smallest ratio + 1e-6 / |alpha_i|; g is pushed when its own bound lies
// nearer than H, else the blocking row of largest |alpha_i| within H leaves.
//
// The direction follows the prices of g: p1 = -alpha . c1 with c1 the
// phase-1 basic costs (Solution cost_b), and p2 = c_g - alpha . cB with cB
// the phase-2 basic costs kept by the primal crossover; the dual crossover
// keeps none and uses the start reduced cost of g as p2.
#include <cmath>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/ratio.h"
#include "simplex/crossover/crossover.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// Harris tolerance of the push ratio test.
constexpr double kHarrisTol = 1e-6;
// A pivot this large is accepted outright; a smaller one must reach
// kMinPivot, absolutely and relative to the largest candidate.
constexpr double kSafePivot = 0.1;
constexpr double kMinPivot = 1e-8;
// A start reduced cost beyond this points to a bound.
constexpr double kSignTol = 1e-5;
constexpr int kNumericalTrouble = 2003;

// The bounds of g itself: working (or problem) bounds and kinds of a
// structural or range column; a slack lives in [0, infinity).
struct OwnBounds {
  double lower;
  double upper;
  bool has_lower;
  bool has_upper;
};

OwnBounds own_bounds(const Crossover &x, int g) {
  const ProblemData *d = x.lp->data;
  if (g < d->ncols_rng) {
    return {x.lb[g], x.ub[g], d->lbkind[g] != kBoundInfinite, d->ubkind[g] != kBoundInfinite};
  }
  return {0.0, kInfBound, true, false};
}

// f(position, entry) over the entries of a work vector.
template <typename F>
void for_each_entry(const WorkVector *v, F f) {
  if (v->count >= 0) {
    for (int k = 0; k < v->count; ++k) f(v->index[k], v->values[v->index[k]]);
  } else {
    for (int i = 0; i < v->dim; ++i)
      if (v->values[i] != 0.0) f(i, v->values[i]);
  }
}

// Lists the blocking rows of the column in rowvec for the direction in the
// primal state's ratio workspace; returns the Harris bound.
double collect_candidates(Crossover &x, char direction, RatioTestWork *w) {
  const Solution *sol = x.lp->solution;
  const bool up = direction == kCrossUp;
  int n = 0;
  double bound = kSplxInfinity;
  for_each_entry(&x.lp->splx->rowvec, [&](int i, double a) {
    if (std::fabs(a) <= kSplxZeroEntry) return;
    const bool lower = sol->lbkind_b[i] != kBoundInfinite;
    const bool upper = sol->ubkind_b[i] != kBoundInfinite;
    const double xb = sol->x_b[i];
    // Moving up the basic value falls where alpha > 0 and rises where
    // alpha < 0; moving down the other way round.
    const bool falls = up == (a > 0.0);
    double ratio;
    if (falls && lower)
      ratio = (xb - sol->lb_b[i]) / std::fabs(a);
    else if (!falls && upper)
      ratio = (sol->ub_b[i] - xb) / std::fabs(a);
    else
      return;
    const double mag = std::fabs(a);
    w->cand_index[n] = i;
    w->cand_ratio[n] = ratio;
    w->cand_mag[n] = mag;
    ++n;
    bound = std::fmin(bound, ratio + kHarrisTol / mag);
  });
  w->count = n;
  return bound;
}

// Phase-1 boxes of the rows the step moved: the candidates after a step
// forward, every row of the column after a step back.
void reclassify(Crossover &x, double theta) {
  Problem *lp = x.lp;
  if (theta < 0.0) {
    for_each_entry(&lp->splx->rowvec,
                   [&](int i, double) { push_primal_phase1_box(lp, i, x.lb, x.ub); });
    return;
  }
  const RatioTestWork *w = lp->primal->ratio;
  for (int k = 0; k < w->count; ++k) push_primal_phase1_box(lp, w->cand_index[k], x.lb, x.ub);
}

// Column g reached its own bound.
void apply_push(Crossover &x, int g, char direction, double theta) {
  Problem *lp = x.lp;
  Solution *sol = lp->solution;
  const bool up = direction == kCrossUp;
  sol->cstat[g] = up ? COL_AT_UPPER : COL_AT_LOWER;
  sbuf_delete_index(&sol->psb, g);
  vec_axpy_into(sol->x_b, up ? -theta : theta, &lp->splx->rowvec);
  reclassify(x, theta);
}

// Status of column v leaving the basis at value after: the nearer bound of
// a boxed column, its only finite bound, the lower bound of a slack or an
// artificial column.
int leaving_status(const Crossover &x, int v, double after) {
  const ProblemData *d = x.lp->data;
  if (v >= d->ncols_rng) return COL_AT_LOWER;
  const bool lower = d->lbkind[v] != kBoundInfinite;
  const bool upper = d->ubkind[v] != kBoundInfinite;
  if (!upper) return COL_AT_LOWER;
  if (!lower) return COL_AT_UPPER;
  return x.ub[v] - after > after - x.lb[v] ? COL_AT_LOWER : COL_AT_UPPER;
}

// Column g at value enters at basis position r with step theta.
int apply_exchange(Crossover &x, int g, double value, char direction, double theta, int r) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  SimplexState *st = lp->splx;
  WorkVector *alpha = &st->rowvec;
  const bool up = direction == kCrossUp;
  const double signed_step = up ? -theta : theta;
  const double entering_value = up ? value + theta : value - theta;
  const int v = sol->head[r];
  sol->cstat[v] = leaving_status(x, v, sol->x_b[r] + signed_step * alpha->values[r]);
  sol->head[r] = g;
  if (x.basic_cost) x.basic_cost[r] = g < d->ncols_rng ? d->objsen * d->obj[g] : 0.0;
  sol->x_b[r] = entering_value;
  push_primal_phase1_box(lp, r, x.lb, x.ub);
  sol->cstat[g] = COL_BASIC;
  sbuf_delete_index(&sol->psb, g);
  st->after_rowvec_a = g;
  st->after_rowvec_b = r;
  st->after_rowvec_c = v;
  const int status = lu_update_or_refactor(x.env, lp);
  if (status != 0 && status != kStatusSingularRepaired) return status;
  if (lp->lu->updates == 0) {
    // Refactored: the basic values were computed afresh.
    crossover_classify_all(x);
    return 0;
  }
  if (theta != 0.0) {
    vec_axpy_into(sol->x_b, signed_step, alpha);
    sol->x_b[r] = entering_value;
  }
  reclassify(x, theta);
  return 0;
}

// One move of g in the direction; in trial mode only the step is found.
int primal_move(Crossover &x, int g, double value, char direction, bool trial, double *step) {
  Problem *lp = x.lp;
  SimplexState *st = lp->splx;
  RatioTestWork *w = lp->primal->ratio;
  st->after_rowvec_a = g;
  st->after_rowvec_b = -1;
  st->after_rowvec_c = -1;
  const double harris = collect_candidates(x, direction, w);
  const OwnBounds own = own_bounds(x, g);
  const bool up = direction == kCrossUp;
  const bool bounded = up ? own.has_upper : own.has_lower;
  const double distance = up ? own.upper - value : value - own.lower;
  if (bounded && distance < harris) {
    *step = distance;
    if (!trial) apply_push(x, g, direction, distance);
    return 0;
  }
  if (w->count == 0) return kNumericalTrouble;

  double theta = 0.0;
  int taken_count = 0;
  push_primal_choose(lp, w->count, harris, &theta, lp->solution->head, w->cand_index, w->cand_ratio,
                     w->cand_mag, w->taken, &taken_count);
  const int r = st->after_rowvec_b;
  if (r < 0) return kNumericalTrouble;
  const double pivot = std::fabs(st->rowvec.values[r]);
  if (pivot < kSafePivot) {
    double largest = 0.0;
    for (int k = 0; k < w->count; ++k) largest = std::fmax(largest, w->cand_mag[k]);
    if (pivot < kMinPivot || pivot < kMinPivot * largest) return kNumericalTrouble;
  }
  *step = theta;
  int condition = 0;
  lu_check_condition(lp, pivot, trial ? 1 : 0, &condition);
  if (trial || condition != 0) return condition;
  return apply_exchange(x, g, value, direction, theta, r);
}

}  // namespace

int crossover_primal_step(Crossover &x, int g, double value) {
  Environment *env = x.env;
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  SimplexState *st = lp->splx;
  // A column that a singularity repair dropped stays superbasic.
  if (g < d->ncols && st->colmark && st->colmark[g] == kMarkRepaired) return kNumericalTrouble;

  ColumnView column;
  colview_get(lp, g, &column);
  lu_ftran_work(lp->lu, &column, &st->rowvec);
  st->after_rowvec_a = g;
  st->after_rowvec_b = -1;

  const double s = x.start_dj[g];
  const double p1 = -vec_dot_dense(&st->rowvec, sol->cost_b);
  double p2 = s;
  if (x.basic_cost) {
    const double cost = g < d->ncols_rng ? d->objsen * d->obj[g] : 0.0;
    p2 = cost - vec_dot_dense(&st->rowvec, x.basic_cost);
  }

  const OwnBounds own = own_bounds(x, g);
  const double below = value - own.lower;
  const double above = own.upper - value;
  // Distance to the bound the start reduced cost points to, when nearer.
  double o = kSplxInfinity;
  if (s > kSignTol && below <= above) o = below;
  if (s < -kSignTol && above <= below) o = above;
  char position;
  if (g >= d->ncols_rng)
    position = kCrossDown;
  else if (own.has_lower || own.has_upper)
    position = below < above ? kCrossDown : kCrossUp;
  else
    position = value >= 0.0 ? kCrossDown : kCrossUp;

  const CrossoverChoice choice =
      crossover_price_choice(p1, p2, s, run_general(env)->optimality_tol, o, position);
  return crossover_run_choice(x, g, value, choice, primal_move);
}
