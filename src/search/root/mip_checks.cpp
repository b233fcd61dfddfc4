// Checks and adjustments of the column bounds before a search: integer
// columns fixed at a fractional value are refused, binary bounds are
// clamped to [0, 1] and other binary bounds are warned about; and the
// priority order generated when the problem has none.  Bounds are read and
// written unscaled: the driver removes the scaling first.
#include <cmath>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/root/mip_driver.h"
#include "zolva.h"

namespace {

constexpr double kFixedGap = 1e-10;     // bounds this close fix a column
constexpr int kBinaryWarningsShown = 5;

bool finite(double v) { return std::fabs(v) < ZLV_INFBOUND; }

bool fixed_bounds(double lb, double ub) {
  return finite(lb) && finite(ub) && std::fabs(ub - lb) < kFixedGap;
}

int bound_kind(double v) { return v == 0.0 ? 2 : 1; }

// A binary column whose bounds are the usual ones, or fix it at 0 or at 1.
bool binary_fine(const ProblemData *d, int j, double inttol) {
  const double lb = d->lb[j], ub = d->ub[j];
  if (finite(ub) && std::fabs(ub - 1.0) <= inttol && d->lbkind[j] == 2) return true;
  return fixed_bounds(lb, ub) && (std::fabs(ub - 1.0) < kFixedGap || std::fabs(ub) < kFixedGap);
}

}  // namespace

int mip_check_fixed_integers(Environment *env, Problem *lp, double inttol) {
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols; ++j) {
    if (d->ctype[j] == 'C' || !fixed_bounds(d->lb[j], d->ub[j])) continue;
    const double v = d->ub[j];
    const double f = v - std::floor(v);
    if (f > inttol && f < 1.0 - inttol) {
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_NON_INTEGRAL_BOUND_VALUE_INTEGER),
             "fixed", v, column_name(env, d->colname, d->ncols, j));
      return -ZLV_ERR_NON_INTEGRAL_BOUND_VALUE_INTEGER;
    }
  }
  return 0;
}

void mip_clamp_binary_bounds(Environment *, Problem *lp) {
  ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols; ++j) {
    if (d->ctype[j] != 'B' || fixed_bounds(d->lb[j], d->ub[j])) continue;
    if (d->lb[j] < 0.0) d->lb[j] = 0.0;
    if (d->ub[j] > 1.0) d->ub[j] = 1.0;
    d->lbkind[j] = bound_kind(d->lb[j]);
    d->ubkind[j] = bound_kind(d->ub[j]);
  }
  lp_update_simple_flag(lp);
}

int mip_warn_binary_bounds(Environment *env, Problem *lp, double inttol) {
  const ProblemData *d = lp->data;
  int found = 0;
  for (int j = 0; j < d->ncols; ++j) {
    if (d->ctype[j] != 'B' || binary_fine(d, j, inttol)) continue;
    if (found < kBinaryWarningsShown)
      ZLVmsg(env->warning_channel,
             "Warning: Binary variable '%.255s' has bounds other than 0 and 1.\n",
             column_name(env, d->colname, d->ncols, j));
    ++found;
  }
  if (found >= kBinaryWarningsShown)
    ZLVmsg(env->warning_channel, "%d binary variable bound warnings not printed.\n",
           found - kBinaryWarningsShown);
  return 0;
}

int mip_install_generated_order(Environment *env, Problem *lp, int *installed) {
  *installed = 0;
  if (run_mip(env)->mip_order_type <= 0 || (lp->mip && lp->mip->order)) return 0;
  int count = 0, *index = nullptr, *priority = nullptr;
  char *direction = nullptr;
  int st = generate_priority_order(env, lp, run_mip(env)->mip_order_type, &count, &index, &priority,
                                   &direction);
  PriorityOrder *order = nullptr;
  MipData *m = st ? nullptr : mip_need_data(env, lp, &st);
  if (!st) st = mip_create_order(&order);
  if (st) {
    mem_free(index);
    mem_free(priority);
    mem_free(direction);
    return std::abs(st) == ZLV_ERR_NO_MEMORY ? 0 : st;
  }
  order->count = count;
  order->index = index;
  order->priority = priority;
  order->direction = direction;
  m->order = order;
  *installed = 1;
  return 0;
}
