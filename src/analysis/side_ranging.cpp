// Row-side ranging (ZLVErangesa): for each requested row the interval over
// which its lower side (the lower limit of its activity) may move and the
// interval over which its upper side may move while the final basis keeps
// every basic variable within its limits.
//
// Row i reads a x - v s = ... in the internal form: its logical s (slack,
// range column or artificial) has the coefficient v, and the activity is
// rhs - v s.  The sides in stored units are
//   'L' (-inf, rhs]   'G' [rhs, +inf)   'E' [rhs, rhs]
//   'R' [rhs + lb_r, rhs + ub_r] with r the row's range column.
// A row whose logical is basic can move a side up to its activity without
// touching the basis.  A row held at a side moves the basic values along
// B^-1 e_i as that side moves, so one solve and one ratio test answer it.
#include <cmath>

#include "analysis/ranging.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// The record of one call.
struct SideWork : PrimalRangeWork {
  int *position = nullptr;   // basis position of each row's logical, or -1
  int *range_col = nullptr;  // range column of each 'R' row, or -1
  bool feasible = false;     // the solution is primal feasible
  ~SideWork() {
    mem_free(position);
    mem_free(range_col);
  }
};

// Both sides' ranges of one row in stored units.
struct SideRanges {
  StepRange lower;
  StepRange upper;
};

int side_work_init(Environment *env, Problem *lp, SideWork *sw) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int status = primal_range_work_init(env, lp, sw);
  if (status != 0) return status;
  sw->feasible = lp_stat_is_primal_feasible(lp) != 0;
  sw->position = mem_alloc_n<int>(static_cast<size_t>(m));
  sw->range_col = mem_alloc_n<int>(static_cast<size_t>(m));
  if (!sw->position || !sw->range_col) return ZLV_ERR_NO_MEMORY;
  for (int i = 0; i < m; ++i) sw->position[i] = sw->range_col[i] = -1;
  for (int k = d->ncols; k < d->ncols_rng; ++k) sw->range_col[ranging_logical_row(d, k)] = k;
  for (int k = 0; k < m; ++k) {
    const int j = sw->sol->head[k];
    if (j >= d->ncols) sw->position[ranging_logical_row(d, j)] = k;
  }
  return 0;
}

// The row's sides in stored units (+-kStepNone where it has none).
StepRange row_sides(const SideWork &sw, int i) {
  const double rhs = sw.d->rhs[i];
  switch (sw.d->sense[i]) {
    case 'L':
      return {-kStepNone, rhs};
    case 'G':
      return {rhs, kStepNone};
    case 'R': {
      const int r = sw.range_col[i];
      return {rhs + sw.d->lb[r], rhs + sw.d->ub[r]};
    }
    default:
      return {rhs, rhs};
  }
}

// The logical of the row is basic: each side may move up to the activity a
// (and past it when the row already violates that side, which it must keep
// doing), never past the other side.  A primal feasible solution meets its
// sides: an activity beyond one by less than the tolerance counts as on it,
// so that the side's range holds the side (an activity of -1.1e-10 beside an
// upper side of -1.9e-9 once gave that side the range [-1.1e-10, 1e20]).
SideRanges basic_row(const SideWork &sw, int i) {
  const int p = sw.position[i];
  const StepRange side = row_sides(sw, i);
  double a = sw.d->rhs[i] - ranging_logical_coef(sw.d, sw.sol->head[p]) * sw.x_b[p];
  if (sw.feasible) a = std::fmin(std::fmax(a, side.lo), side.up);
  SideRanges r;
  r.lower = a < side.lo - sw.tol ? StepRange{a, kStepNone} : StepRange{-kStepNone, a};
  r.upper = a > side.up + sw.tol ? StepRange{-kStepNone, a} : StepRange{a, kStepNone};
  r.lower.up = std::fmin(r.lower.up, side.up);
  r.upper.lo = std::fmax(r.upper.lo, side.lo);
  return r;
}

// The row is held at a side: the steps of that side come from the ratio
// test; the other side may move anywhere beyond the held one.
SideRanges nonbasic_row(SideWork &sw, int i) {
  const char sense = sw.d->sense[i];
  // For an 'L' row the step t moves the right-hand side by -t.
  ranging_solve_unit_judged(sw.lp, i, sense == 'L' ? -1.0 : 1.0, &sw.w, &sw.judge);
  StepRange t = ranging_ratio_test(&sw.w, sw.x_b, sw.lim, RatioForm::kRhs, &sw.judge);
  wrong_signed_cap(sw, RatioForm::kRhs, &t);
  // A basic value beyond its limit by less than the tolerance gives a step
  // of the wrong sign: the held side may stay where it is.
  t.lo = std::fmin(t.lo, 0.0);
  t.up = std::fmax(t.up, 0.0);
  const StepRange side = row_sides(sw, i);
  const double rhs = sw.d->rhs[i];
  SideRanges r;
  if (sense == 'E') {
    r.lower = {rhs + t.lo, rhs};
    r.upper = {rhs, kStepNone};
  } else if (sense == 'L') {
    r.lower = {-kStepNone, rhs};
    r.upper = {rhs - std::fmax(t.up, 0.0), rhs - t.lo};
  } else if (sense == 'G' || sw.sol->cstat[sw.range_col[i]] == COL_AT_LOWER) {
    // The lower side of a ranged row stops at its upper side.
    const double up = sense == 'R' ? std::fmin(t.up, side.up - side.lo) : t.up;
    r.lower = {side.lo + t.lo, side.lo + up};
    r.upper = {side.lo, kStepNone};
  } else {
    // A ranged row at its upper side: that side stops at the lower side.
    const double lo = std::fmin(std::fmax(t.lo, side.lo - side.up), 0.0);
    r.lower = {-kStepNone, side.up};
    r.upper = {side.up + lo, side.up + t.up};
  }
  return r;
}

void report(const StepRange &r, double f, double *lo, double *up) {
  *lo = ranging_report_lower(r.lo, f);
  *up = ranging_report_upper(r.up, f);
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVErangesa(ZLVenv env, ZLVlp lp, int begin, int end, double *lblower,
                           double *lbupper, double *ublower, double *ubupper) {
  const bool arrays = lblower && lbupper && ublower && ubupper;
  int status = ranging_enter(env, &lp, arrays, RangingGate::kPrimal);
  if (status == 0) status = ranging_check_request(lp, begin, end, lp->data->nrows);
  SideWork sw;
  if (status == 0) status = side_work_init(env, lp, &sw);
  for (int i = begin; status == 0 && i <= end; ++i) {
    const SideRanges r = sw.position[i] >= 0 ? basic_row(sw, i) : nonbasic_row(sw, i);
    const double f = ranging_row_factor(lp, i);
    const int k = i - begin;
    report(r.lower, f, &lblower[k], &lbupper[k]);
    report(r.upper, f, &ublower[k], &ubupper[k]);
  }
  return error_return(env, status);
}

}  // extern "C"
