// Bound ranging (ZLVboundsa): for each requested column the interval over
// which its lower bound may move and the interval over which its upper bound
// may move while the final basis keeps every basic variable within its
// limits.
//
// A basic column only needs its own value: a bound may move up to it, and
// away from it without end unless the column alone stops one of
// wrong-signed reduced cost.  A nonbasic column sits at the bound that
// moves (or at its superbasic value), so moving that bound by t moves the
// basic values by -t B^-1 a_j: one solve and one ratio test in the bound
// form.  The bound it does not sit at may move anywhere beyond its value.
#include <cmath>

#include "analysis/ranging.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// The caller's result arrays; a pair is computed only when both of its
// arrays are given.
struct BoundOut {
  double *lblower, *lbupper, *ublower, *ubupper;
  bool want_lb() const { return lblower && lbupper; }
  bool want_ub() const { return ublower && ubupper; }
};

struct BoundWork : PrimalRangeWork {
  double *x = nullptr;  // column values, stored units
  // How far the lower bound may move down and the upper bound up
  // (wrong_signed_bound_rooms); null when no column has the wrong sign.
  double *room_lo = nullptr, *room_up = nullptr;
  ~BoundWork() {
    mem_free(x);
    mem_free(room_lo);
    mem_free(room_up);
  }
};

// The room of a bound of column j in bw.
double bound_room(const BoundWork &bw, int j, bool lower) {
  const double *room = lower ? bw.room_lo : bw.room_up;
  return room ? room[j] : kStepNone;
}

// The column values in stored units: a basic column's as the basis gives
// it (the simplex's own carry the rounding of its updates: 4.72392458e-5
// where the basis gives 4.72392464e-5, and the bounds' ranges end there),
// the others' as the solution holds them.
int bound_work_init(Environment *env, Problem *lp, BoundWork *bw) {
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  bw->x = mem_alloc_n<double>(static_cast<size_t>(n));
  if (!bw->x) return ZLV_ERR_NO_MEMORY;
  const int got = ZLVgetx(env, lp, bw->x, 0, n - 1);
  if (got != 0) return -got;  // printed already
  const int status = primal_range_work_init(env, lp, bw);
  if (status != 0) return status;
  for (int j = 0; j < n; ++j) bw->x[j] *= ranging_col_factor(lp, j);
  for (int k = 0; k < d->nrows; ++k) {
    if (bw->sol->head[k] < n) bw->x[bw->sol->head[k]] = bw->x_b[k];
  }
  if (lp_stat_is_primal_feasible(lp) != 0) {
    for (int j = 0; j < n; ++j) bw->x[j] = std::fmin(std::fmax(bw->x[j], d->lb[j]), d->ub[j]);
  }
  if (bw->wrong.count + bw->wrong.owns == 0) return 0;
  bw->room_lo = mem_alloc_n<double>(static_cast<size_t>(n));
  bw->room_up = mem_alloc_n<double>(static_cast<size_t>(n));
  if (!bw->room_lo || !bw->room_up) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < n; ++j) bw->room_lo[j] = bw->room_up[j] = kStepNone;
  wrong_signed_bound_rooms(*bw, bw->room_lo, bw->room_up);
  return 0;
}

// b + D reported in caller units.
double lower_end(double b, double D, double f) { return ranging_lower_end((b + D) / f); }
double upper_end(double b, double D, double f) { return ranging_upper_end((b + D) / f); }

// The steps over which nonbasic column j may move from where it is.
StepRange column_steps(BoundWork &bw, int j) {
  ranging_solve_column_judged(bw.lp, j, &bw.w, &bw.judge);
  StepRange t = ranging_ratio_test(&bw.w, bw.x_b, bw.lim, RatioForm::kBound, &bw.judge);
  wrong_signed_cap(bw, RatioForm::kBound, &t);
  if (t.up < 0.0) t.up = 0.0;
  if (t.lo > 0.0) t.lo = 0.0;
  return t;
}

// Ranges of column j written at entry k; 0 or -ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION (printed)
// for a status that no column can have.
int column_ranges(Environment *env, BoundWork &bw, int j, const BoundOut &out, int k) {
  const ProblemData *d = bw.d;
  const double f = ranging_col_factor(bw.lp, j);
  const double lb = d->lb[j], ub = d->ub[j], x = bw.x[j];
  const int cs = bw.sol->cstat[j];
  const bool lb_pair = out.want_lb(), ub_pair = out.want_ub();
  switch (cs) {
    case COL_BASIC:
      // A bound moves freely away from the value, but for one that alone
      // stops a wrong-signed column.
      if (lb_pair) {
        const bool below = lb - bw.tol > x;
        out.lblower[k] = below ? x / f : lower_end(lb, -bound_room(bw, j, true), f);
        out.lbupper[k] = below ? kRangeInfinity : x / f;
      }
      if (ub_pair) {
        const bool within = ub + bw.tol >= x;
        out.ublower[k] = within ? x / f : -kRangeInfinity;
        out.ubupper[k] = within ? upper_end(ub, bound_room(bw, j, false), f) : x / f;
      }
      break;
    case COL_AT_LOWER:
      if (ub_pair) {
        out.ublower[k] = lb / f;
        out.ubupper[k] = upper_end(ub, bound_room(bw, j, false), f);
      }
      if (lb_pair) {
        const StepRange t = column_steps(bw, j);
        out.lblower[k] = lower_end(lb, std::fmax(t.lo, -bound_room(bw, j, true)), f);
        out.lbupper[k] = upper_end(lb, t.up, f);
      }
      break;
    case COL_AT_UPPER:
      if (lb_pair) {
        out.lblower[k] = lower_end(lb, -bound_room(bw, j, true), f);
        out.lbupper[k] = ub / f;
      }
      if (ub_pair) {
        const StepRange t = column_steps(bw, j);
        out.ublower[k] = lower_end(ub, t.lo, f);
        out.ubupper[k] = upper_end(ub, std::fmin(t.up, bound_room(bw, j, false)), f);
      }
      break;
    case COL_FREE: {
      const StepRange t = column_steps(bw, j);
      if (lb_pair) {
        out.lblower[k] = -kRangeInfinity;
        out.lbupper[k] = upper_end(x, t.up, f);
      }
      if (ub_pair) {
        out.ublower[k] = lower_end(x, t.lo, f);
        out.ubupper[k] = kRangeInfinity;
      }
      break;
    }
    default:
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION), j);
      return -ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION;
  }
  // A lower bound never ranges past the upper bound, nor the upper past the lower.
  // Whether a bound is infinite is the caller's: the stored kinds say it (a
  // scaled bound of 3.9e9 can be stored beyond 1e17).
  if (lb_pair && d->ubkind[j] != kBoundInfinite && out.lbupper[k] * f > ub) out.lbupper[k] = ub / f;
  if (ub_pair && d->lbkind[j] != kBoundInfinite && out.ublower[k] * f < lb) out.ublower[k] = lb / f;
  return 0;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVboundsa(ZLVenv env, ZLVlp lp, int begin, int end, double *lblower,
                          double *lbupper, double *ublower, double *ubupper) {
  const BoundOut out{lblower, lbupper, ublower, ubupper};
  int status = ranging_enter(env, &lp, out.want_lb() || out.want_ub(), RangingGate::kPrimal);
  if (status == 0) status = ranging_check_request(lp, begin, end, lp->data->ncols);
  BoundWork bw;
  if (status == 0) status = bound_work_init(env, lp, &bw);
  for (int j = begin; status == 0 && j <= end; ++j) {
    status = column_ranges(env, bw, j, out, j - begin);
  }
  return error_return(env, status);
}

}  // extern "C"
