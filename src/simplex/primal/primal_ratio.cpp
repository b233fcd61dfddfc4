// The primal ratio tests: once pricing has chosen the entering column and its
// direction, choose the basic variable that leaves, or decide that the
// entering column only moves to its other bound.
//
// - primal_ratio_test (phase 2, pivot-in, push loop, advanced pivoting):
//   the Harris bound over all candidates, then the best primal score within
//   it; a candidate that would move the objective the wrong way may have its
//   bound shifted, after which the test is repeated.
// - primal_ratio_test_phase1 (phase 1, push loop): a long-step walk past the
//   break points of the phase-1 boxes while the phase-1 objective keeps
//   falling.  An infeasible basic variable with a finite box is met twice:
//   once where it becomes feasible (its near bound) and once where it would
//   become infeasible on the other side (its far bound).
//
// A column priced only by the final pricing of an optimal basis (reduced
// cost within the caller's optimality tolerance; that pricing runs the
// primal at kSplxPolishShare of it) whose step gains a visible share of the
// objective may pivot on an entry far below the usual pivot tolerance:
// on wide rows such a step (a slack's dual of 1e-12 times a move of 1e15)
// is the optimum's last stretch, and the factor's condition check
// (primal_ratio_and_pivot) still refuses a basis it cannot hold.
//
// Conventions: s = +1 for direction 'I' and -1 for 'D'; the basic value at
// position i moves as x_i - t s a_i for a step t of the entering column, so
// b = s a_i is the rate at which it falls.  A falling value blocks at its
// lower bound, a rising one at its upper bound; the ratio is the (possibly
// negative) step at which that happens and the magnitude is |a_i|.  The
// slope g is the objective change per unit step (negative while the step
// improves).  Nothing here allocates.
#include <algorithm>
#include <cmath>

#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/primal/primal_state.h"
#include "simplex/common/ratio.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// Largest candidate magnitude below which the column counts as empty.
constexpr double kNoCandidateMag = 1e-9;
// Phase 1: the walk stops gaining once the slope reaches this.
constexpr double kSlopeEps = 1e-6;
// Acceptance: the objective may rise by at most this much.
constexpr double kObjSlack = 1e-6;
// Shifting is considered for a phase-1 choice whose ratio is below this.
constexpr double kNegativeRatio = -1e-10;
// Candidate maximum relative to the whole column below which nothing blocks.
constexpr double kRelativeZero = 1e-13;
// Phase-1 tie rule: scores this close count as equal.
constexpr double kTieScore = 1e-10;
// Bounds of this magnitude or more are infinite.
constexpr double kInfiniteBound = 1e20;
// A box side is finite below this magnitude (the bound-kind threshold).
constexpr double kFiniteSide = 1e17;

constexpr int kStatusUnbounded = 3;
// Smallest pivot of a step that gains a visible share of the objective
// (see the file's head): ten times the entries the tests never consider.
constexpr double kGainingPivotTol = 10.0 * kSplxZeroEntry;

// What the tests read from the problem, gathered once per call.
struct PrimalRatioInput {
  RatioTestWork *w;
  Problem *lp;
  PrimalSimplexState *ps;  // may be null: no shifting, problem bounds
  const double *x;         // basic values
  const double *l;         // basic lower bounds (the phase-1 box in phase 1)
  const double *u;         // basic upper bounds
  const int *lkind;        // lower-bound kind per position: 1 finite, 2 zero, else none
  const int *ukind;        // nonzero: finite upper bound
  const int *head;         // basic column of each position
  const double *cost;      // basic costs (the phase-1 costs in phase 1)
  const double *col_lb;    // working bounds of the structural and range columns
  const double *col_ub;
  int ncols;               // structural columns
  int ncols_rng;           // structural and range columns
  int ncols_slk;           // all columns of the problem (slacks included)
  double sign;             // +1 for 'I', -1 for 'D'
  double tol;              // Harris (working feasibility) tolerance
};

void input_init(PrimalRatioInput *in, RatioTestWork *w, Problem *lp, char direction) {
  in->w = w;
  in->lp = lp;
  in->ps = lp->primal;
  const Solution *sol = lp->solution;
  in->x = sol->x_b;
  in->l = sol->lb_b;
  in->u = sol->ub_b;
  in->lkind = sol->lbkind_b;
  in->ukind = sol->ubkind_b;
  in->head = sol->head;
  in->cost = sol->cost_b;
  const ProblemData *d = lp->data;
  const bool working = in->ps && in->ps->lb && in->ps->ub;
  in->col_lb = working ? in->ps->lb : d->lb;
  in->col_ub = working ? in->ps->ub : d->ub;
  in->ncols = d->ncols;
  in->ncols_rng = d->ncols_rng;
  in->ncols_slk = d->ncols_slk;
  in->sign = direction == kDirDown ? -1.0 : 1.0;
  in->tol = w->harris_tol;
}

// Shifting allowed now: a primal state whose shifting is enabled and whose
// shift count is below its limit.
bool shift_allowed(const PrimalRatioInput &in) {
  if (!in.ps) return false;
  const PerturbationRecord &p = in.ps->perturb;
  return p.shift_enabled && p.shift_count < p.shift_limit;
}

// Gathers the blocking candidates of alpha into the workspace; returns the
// largest candidate magnitude.
double collect(const PrimalRatioInput &in, const WorkVector *alpha) {
  RatioTestWork *w = in.w;
  const double *av = alpha->values;
  const int cap = w->capacity;
  int n = 0;
  double largest = 0.0;
  auto consider = [&](int i) {
    const double a = av[i];
    const double b = in.sign * a;
    double r;
    if (b > kSplxZeroEntry) {
      if (in.lkind[i] == kBoundFinite)
        r = (in.x[i] - in.l[i]) / b;
      else if (in.lkind[i] == kBoundZero)
        r = in.x[i] / b;
      else
        return;
    } else if (b < -kSplxZeroEntry) {
      if (!in.ukind[i]) return;
      r = (in.x[i] - in.u[i]) / b;
    } else {
      return;
    }
    const double mag = std::fabs(a);
    w->cand_index[n] = i;
    w->cand_ratio[n] = r;
    w->cand_mag[n] = mag;
    w->cand_state[n] = kCandUntouched;
    ++n;
    if (mag > largest) largest = mag;
  };
  // One candidate per basis position; the slots hold at most `capacity`.
  if (alpha->count >= 0) {
    const int32_t *idx = alpha->index;
    for (int k = 0; k < alpha->count && n < cap; ++k) consider(idx[k]);
  } else {
    for (int i = 0; i < alpha->dim && n < cap; ++i) {
      if (av[i] != 0.0) consider(i);
    }
  }
  w->count = n;
  return largest;
}

// Ratio of position i after its bound was shifted: to its upper bound when
// the basic value was not below its lower bound before the shift, else to
// its lower bound.
double ratio_after_shift(const PrimalRatioInput &in, const WorkVector *alpha, int i,
                         bool to_upper) {
  const double b = in.sign * alpha->values[i];
  return (in.x[i] - (to_upper ? in.u[i] : in.l[i])) / b;
}

// Destination of the leaving variable at position p after step r (phase 2
// and every test without a leaving variable): its lower bound when at least
// as close as its upper bound, ties included.
int destination_between(double v, double lo, double hi) {
  return hi - v >= v - lo ? kDestLower : kDestUpper;
}

// Destination when nothing leaves: a structural column free in both
// directions stays free, otherwise the entering column ends at the bound it
// moves to.
int no_leaving_destination(const PrimalRatioInput &in, int entering) {
  if (entering >= 0 && entering < in.ncols && in.col_lb[entering] <= -kInfiniteBound &&
      in.col_ub[entering] >= kInfiniteBound)
    return kDestFree;
  return in.sign > 0.0 ? kDestUpper : kDestLower;
}

// True bounds of the basic column at position p, for the phase-1 test: its
// working bounds (structural and range columns), [0, infinity) for a slack
// and [0, 0] for a column added for the run.  In phase 1 the basic bounds of
// an infeasible variable hold its phase-1 box instead (one side infinite),
// which would send a variable that just became feasible to the wrong side;
// the destination names the column's own bound the value lands on.
void column_bounds(const PrimalRatioInput &in, int p, double *lo, double *hi) {
  const int j = in.head[p];
  if (j < in.ncols_rng) {
    *lo = in.col_lb[j];
    *hi = in.col_ub[j];
  } else if (j < in.ncols_slk) {
    *lo = 0.0;
    *hi = kInfiniteBound;
  } else {
    *lo = 0.0;
    *hi = 0.0;
  }
}

// Sets the leaving destination of the workspace's result.
void set_destination(const PrimalRatioInput &in, const WorkVector *alpha, int entering,
                     bool phase1) {
  RatioTestWork *w = in.w;
  const int p = w->result;
  if (p < 0) {
    w->leave_dest = no_leaving_destination(in, entering);
    return;
  }
  const double v = in.x[p] - in.sign * w->step * alpha->values[p];
  double lo = in.l[p], hi = in.u[p];
  if (phase1) column_bounds(in, p, &lo, &hi);
  w->leave_dest = destination_between(v, lo, hi);
}

// Nothing leaves: the entering column moves by max_step (to its other bound,
// or without limit: status 3).
int nothing_leaves(const PrimalRatioInput &in, double max_step, double obj_change) {
  RatioTestWork *w = in.w;
  w->result = -1;
  w->step = max_step;
  w->obj_change = obj_change;
  return max_step >= kSplxInfinity ? kStatusUnbounded : 0;
}

// Acceptance of the candidate in slot c with step r and objective change h
// (cand_max: the largest candidate magnitude).  Leaves the results in the
// workspace; 0, 3 or kStatusNumericalTrouble.
int accept_choice(const PrimalRatioInput &in, const WorkVector *alpha, int c, double r, double h,
                  double cand_max, double pivot_tol) {
  RatioTestWork *w = in.w;
  const double q = w->cand_mag[c];
  w->result = w->cand_index[c];
  w->step = r;
  w->obj_change = h;
  w->pivot_mag = q;
  double m = cand_max;
  if (!ratio_keep_candidate_max(0, h, q, cand_max)) {
    // The candidates are entries of the column, so its maximum is at least m.
    const double whole = vec_max_abs(alpha);
    if (whole > m) m = whole;
  }
  w->max_mag = m;
  if (cand_max / m < kRelativeZero) {
    w->result = -1;
    return kStatusUnbounded;
  }
  const int conditions =
      h <= kObjSlack && h <= 10.0 * in.tol && r >= -10.0 * in.tol;
  return ratio_pivot_status(w, q, m, w->lone ? 0.0 : pivot_tol, conditions);
}

// Whether a step of objective change h (negative while it gains) by a
// column of reduced cost slope may pivot below the usual tolerance: the
// column's reduced cost is within the optimality tolerance the final
// pricing started from (which runs the primal at kSplxPolishShare of it),
// and the step gains a visible share of the objective.  Without an
// environment (a test called on its own) the usual tolerance holds.
bool gains_past_tolerance(const Environment *env, const PrimalRatioInput &in, double slope,
                          double h) {
  if (!env || std::fabs(slope) > run_general(env)->optimality_tol / kSplxPolishShare) return false;
  return -h > kSplxDoubtShare * (1.0 + std::fabs(in.lp->solution->objval));
}

// Common start of both tests: reset, candidate-limit check and collection.
double start_test(const PrimalRatioInput &in, Problem *lp, const WorkVector *alpha) {
  RatioTestWork *w = in.w;
  ratio_work_limit_check(w, lp);
  ratio_work_reset(w);
  w->taken_count = 0;
  const double largest = collect(in, alpha);
  w->max_mag = largest;
  return largest;
}

// Harris bound over the candidates up to max_state, clamped below at 0.
double clamped_bound(RatioTestWork *w, int max_state) {
  double t = ratio_work_harris_bound(w, max_state);
  if (t < 0.0) t = 0.0;
  w->bound = t;
  return t;
}

// The lone-entry path of a column whose candidates all lie below
// kNoCandidateMag (see ratio.h): when their Harris bound falls before the
// end of the step, the one the second pass prefers within it leaves, as
// long as the step keeps the usual conditions.  A column of entries 5632
// and 1.5e-5 whose basic column in the second row had the entry 3.3e-11
// was otherwise read as unbounded (the LP's optimum lay at 3.2e16), and
// when the ray check refused the ray, set aside.  True when it chose.
bool take_lone_entry(const PrimalRatioInput &in, const WorkVector *alpha, int entering,
                     double slope, double max_step) {
  RatioTestWork *w = in.w;
  if (!w->lone_allowed || w->count == 0) return false;
  const double whole = vec_max_abs(alpha);
  if (w->max_mag < kRelativeZero * whole) return false;  // rounding beside the column
  const double t = clamped_bound(w, kCandPassed);
  if (t > max_step) return false;  // the step ends within the Harris bound: nothing blocks
  const int c = ratio_work_choose_primal(w, t, in.head);
  if (c < 0) return false;
  const double r = w->cand_ratio[c];
  const double h = slope * r;
  if (!(h <= kObjSlack && h <= 10.0 * in.tol && r >= -10.0 * in.tol)) return false;
  w->result = w->cand_index[c];
  w->step = r;
  w->obj_change = h;
  w->pivot_mag = w->cand_mag[c];
  w->max_mag = whole;
  w->lone = 1;
  set_destination(in, alpha, entering, false);
  return true;
}

// ---- Phase-1 walk --------------------------------------------------------------

// State of the long-step walk.
struct Walk {
  double slope;  // objective change per unit step beyond the last break point
  double base;   // last break point b
  double obj;    // objective change up to b
};

// Score comparison of the choice that ends a pass: strictly larger replaces;
// a column added for the run (index at least the problem's column count,
// slacks included) also replaces a best whose score it matches within 1e-10,
// so that at an equal step an artificial leaves rather than a slack or
// structural column.
inline bool replaces(const PrimalRatioInput &in, int column, double score, int best,
                     double best_score) {
  if (best < 0 || score > best_score) return true;
  return column >= in.ncols_slk && std::fabs(score - best_score) <= kTieScore;
}

// Passes every candidate in state 0 or 1 with ratio <= t: returns the new
// slope, appends first-time passes to the taken list and stores the pass's
// choice in *choice.
double pass_candidates(const PrimalRatioInput &in, double t, double slope, int *choice) {
  RatioTestWork *w = in.w;
  int best = -1;
  double best_score = 0.0;
  for (int k = 0; k < w->count; ++k) {
    const int state = w->cand_state[k];
    if (state > kCandReachedOnce || w->cand_ratio[k] > t) continue;
    const int p = w->cand_index[k];
    const int j = in.head[p];
    const double mag = w->cand_mag[k];
    // An added column's phase-1 cost jumps from -1 to +1 at its break point.
    slope += j >= in.ncols_slk ? 2.0 * mag : mag;
    if (state == kCandUntouched) w->taken[w->taken_count++] = p;
    const double score = ratio_score_primal(w, j, mag);
    if (replaces(in, j, score, best, best_score)) {
      best = k;
      best_score = score;
    }
  }
  *choice = best;
  return slope;
}

// After a pass the walk goes on: the passed candidates change state.  An
// infeasible structural or range column with a finite box is met again at
// its far bound; every other passed candidate is done.
void advance_states(const PrimalRatioInput &in, double t) {
  RatioTestWork *w = in.w;
  for (int k = 0; k < w->count; ++k) {
    const int state = w->cand_state[k];
    if (state > kCandReachedOnce || w->cand_ratio[k] > t) continue;
    if (state == kCandReachedOnce) {
      w->cand_state[k] = kCandPassed;
      continue;
    }
    const int p = w->cand_index[k];
    const int j = in.head[p];
    const bool boxed = j < in.ncols_rng && in.col_lb[j] > -kFiniteSide &&
                       in.col_ub[j] < kFiniteSide && in.cost[p] != 0.0;
    if (!boxed) {
      w->cand_state[k] = kCandPassed;
      continue;
    }
    const double far = in.lkind[p] ? in.col_lb[j] : in.col_ub[j];
    w->cand_ratio[k] = std::fabs(in.x[p] - far) / w->cand_mag[k];
    w->cand_state[k] = kCandReachedOnce;
  }
}

// Nothing blocks the step: it ends at max_step, or the ray is unbounded.
int no_candidate(const PrimalRatioInput &in, WorkVector *alpha, int entering, bool phase1,
                 double slope, double max_step) {
  const int status = max_step < kSplxInfinity ? nothing_leaves(in, max_step, max_step * slope)
                                              : kStatusUnbounded;
  set_destination(in, alpha, entering, phase1);
  return status;
}

// Largest-magnitude candidate in state 0 or 1 within t (earliest on ties),
// -1 when none.
int largest_within(const RatioTestWork *w, double t) {
  int best = -1;
  double best_mag = 0.0;
  for (int k = 0; k < w->count; ++k) {
    if (w->cand_state[k] > kCandReachedOnce || w->cand_ratio[k] > t) continue;
    if (best < 0 || w->cand_mag[k] > best_mag) {
      best = k;
      best_mag = w->cand_mag[k];
    }
  }
  return best;
}

}  // namespace

// ---- Phase 2 --------------------------------------------------------------------

int primal_ratio_test(Environment *env, Problem *lp, RatioTestWork *work, char direction,
                      double slope, double max_step, WorkVector *alpha, int entering) {
  PrimalRatioInput in;
  input_init(&in, work, lp, direction);
  const double cand_max = start_test(in, lp, alpha);
  // A column whose entries all fall below the candidate threshold still
  // meets a bound when its gaining step is taken (by its first blocking
  // ratio, before any shift).
  if (cand_max < kNoCandidateMag &&
      (cand_max == 0.0 ||
       !gains_past_tolerance(env, in, slope,
                             slope * std::min(clamped_bound(work, kCandPassed), max_step)))) {
    if (take_lone_entry(in, alpha, entering, slope, max_step)) return 0;
    return no_candidate(in, alpha, entering, false, slope, max_step);
  }

  int c;
  double r, h;
  for (;;) {
    ratio_work_reset(work);
    const double t = clamped_bound(work, kCandPassed);
    if (t > max_step) {
      const int status = nothing_leaves(in, max_step, max_step * slope);
      set_destination(in, alpha, entering, false);
      return status;
    }
    c = ratio_work_choose_primal(work, t, in.head);
    if (c < 0) return kStatusNumericalTrouble;  // no candidate within its own bound
    r = work->cand_ratio[c];
    h = slope * r;
    // A ratio that is not a number (a NaN in the column or the point) stays
    // one after any shift: shifting would go on for ever.
    if (std::isnan(h)) return kStatusNumericalTrouble;
    const int p = work->cand_index[c];
    if (!shift_allowed(in) || in.l[p] == in.u[p]) break;
    if (r >= -10.0 * in.tol && h <= 10.0 * in.tol && h <= kObjSlack) break;
    const bool to_upper = in.x[p] >= in.l[p];
    if (!primal_shift_basic(&in.ps->perturb, lp, p)) break;
    work->cand_ratio[c] = ratio_after_shift(in, alpha, p, to_upper);
  }
  const double pivot_tol =
      gains_past_tolerance(env, in, slope, h) ? kGainingPivotTol : kSplxPivotTol;
  const int status = accept_choice(in, alpha, c, r, h, cand_max, pivot_tol);
  set_destination(in, alpha, entering, false);
  return status;
}

// ---- Phase 1 --------------------------------------------------------------------

int primal_ratio_test_phase1(Environment *, Problem *lp, RatioTestWork *work, char direction,
                             double slope, double max_step, WorkVector *alpha, int entering) {
  PrimalRatioInput in;
  input_init(&in, work, lp, direction);
  const double cand_max = start_test(in, lp, alpha);
  if (cand_max < kNoCandidateMag) {
    // Below the thresholds the walk goes on only on the lone-entry path,
    // and only for entries that are not rounding beside the column.
    if (cand_max == 0.0 || !work->lone_allowed ||
        cand_max < kRelativeZero * vec_max_abs(alpha))
      return no_candidate(in, alpha, entering, true, slope, max_step);
    work->lone = 1;
  }

  Walk walk{slope, 0.0, 0.0};
  int choice = -1;       // the choice of the last completed pass
  bool stopped = false;  // a pass ended the fall of the phase-1 objective
  for (;;) {
    const double raw = ratio_work_harris_bound(work, kCandReachedOnce);
    if (raw >= kSplxInfinity) break;  // nothing left: the previous pass's choice
    const double t = raw < 0.0 ? 0.0 : raw;
    work->bound = t;
    if (t > max_step) {
      const int status = nothing_leaves(
          in, max_step, (max_step - walk.base) * walk.slope + walk.obj);
      set_destination(in, alpha, entering, true);
      return status;
    }
    const int before = work->taken_count;
    const double next_slope = pass_candidates(in, t, walk.slope, &choice);
    work->counter_a = 0;
    work->passed_before_last = before;
    if (next_slope >= -kSlopeEps) {
      stopped = true;
      break;
    }
    walk.obj += walk.slope * (t - walk.base);
    walk.base = t;
    walk.slope = next_slope;
    advance_states(in, t);
  }
  if (work->lone && !stopped) {
    // Entries below the thresholds that the walk passes block nothing:
    // the plain verdict.
    work->taken_count = 0;
    work->lone = 0;
    return no_candidate(in, alpha, entering, true, slope, max_step);
  }
  if (choice < 0) {
    const int status = nothing_leaves(
        in, max_step, (max_step - walk.base) * walk.slope + walk.obj);
    set_destination(in, alpha, entering, true);
    return status;
  }

  double r = work->cand_ratio[choice];
  while (shift_allowed(in) && r < kNegativeRatio) {
    const int p = work->cand_index[choice];
    const double x = in.x[p];
    if (!(in.l[p] - in.tol < x && x < in.u[p] + in.tol && in.cost[p] == 0.0)) break;
    const bool to_upper = x >= in.l[p];
    if (!primal_shift_basic(&in.ps->perturb, lp, p)) break;
    work->cand_ratio[choice] = ratio_after_shift(in, alpha, p, to_upper);
    const double t = clamped_bound(work, kCandReachedOnce);
    if (max_step < t) {
      const int status = nothing_leaves(
          in, max_step, (max_step - walk.base) * walk.slope + walk.obj);
      set_destination(in, alpha, entering, true);
      return status;
    }
    const int next = largest_within(work, t);
    if (next >= 0) choice = next;
    r = work->cand_ratio[choice];
    if (next < 0) break;
  }
  const double h = (r - walk.base) * walk.slope + walk.obj;
  const int status = accept_choice(in, alpha, choice, r, h, cand_max, kSplxPivotTol);
  set_destination(in, alpha, entering, true);
  return status;
}
