// Propagation of the rounding search: each queued row side is checked
// against its slack and tightens the bounds of its columns.  Binary and
// integer columns whose coefficient exceeds the slack lose one unit of
// range (after the narrowing of the working structure that fixes them);
// continuous columns get the bound the slack allows.
#include <algorithm>
#include <cmath>

#include "search/core/rowwise_copy.h"
#include "search/heuristics/heur_work.h"

namespace {

// Continuous bounds move only when the new range lies strictly inside this
// window of the old one: smaller moves are noise, larger ones hardly help.
constexpr double kContMinShare = 1e-10;
constexpr double kContMaxShare = 0.9;

// One row side being propagated: sigma 1 upper side, -1 lower side.
struct Side {
  int r;
  double sigma;
  double s;  // slack plus the feasibility tolerance
};

// Integer group [from, end) of the row from its resume position: every
// column whose |a| exceeds the slack moves one bound by one unit in the
// direction the side needs; the resume position stops at the first column
// with |a| not above the slack.
void propagate_group(HeurWork &w, const Side &side, int begin, int end, int *resume) {
  int k = *resume < 0 ? begin : *resume;
  for (; k < end; ++k) {
    const int j = w.rw->ind[k];
    const double a = w.rw->val[k];
    if (std::fabs(a) <= side.s) break;
    if (w.ub[j] <= w.lb[j]) continue;
    // Upper side: a > 0 lowers the upper bound, a < 0 raises the lower one.
    if ((a > 0) == (side.sigma > 0))
      heur_set_bound(w, j, 'U', w.ub[j] - 1.0);
    else
      heur_set_bound(w, j, 'L', w.lb[j] + 1.0);
  }
  *resume = k;
}

double continuous_max(const HeurWork &w, int r) {
  double top = 0.0;
  for (int k = w.int_end[r]; k < w.rw->end[r]; ++k) {
    const int j = w.rw->ind[k];
    if (w.ctype[j] != 'C') continue;
    top = std::max(top, std::fabs(w.rw->val[k]) * (w.ub[j] - w.lb[j]));
  }
  return top;
}

void propagate_continuous(HeurWork &w, const Side &side) {
  const int r = side.r;
  if (w.cont_max[r] < 0) w.cont_max[r] = continuous_max(w, r);
  if (!(w.cont_max[r] > side.s)) return;
  for (int k = w.int_end[r]; k < w.rw->end[r]; ++k) {
    const int j = w.rw->ind[k];
    if (w.ctype[j] != 'C') continue;
    const double range = w.ub[j] - w.lb[j];
    const double e = side.s / (side.sigma * w.rw->val[k]);
    if (kContMinShare * range < e && e < kContMaxShare * range)
      heur_set_bound(w, j, 'U', w.lb[j] + e);
    else if (kContMinShare * range < -e && -e < kContMaxShare * range)
      heur_set_bound(w, j, 'L', w.ub[j] + e);
  }
}

}  // namespace

bool heur_propagate(HeurWork &w) {
  while (w.queue.count > 0 && !w.infeasible) {
    const int q = queue_pop(&w.queue);
    Side side;
    side.r = q < w.m ? q : q - w.m;
    side.sigma = q < w.m ? 1.0 : -1.0;
    const double slack = q < w.m ? w.hi[side.r] - heur_min_activity(w, side.r)
                                 : heur_max_activity(w, side.r) - w.lo[side.r];
    if (slack + w.feastol < 0) {
      w.infeasible = true;
      break;
    }
    side.s = slack + w.feastol;
    if (side.s >= kHeurInfinite) continue;
    const int r = side.r;
    propagate_group(w, side, w.rw->beg[r], w.bin_end[r], &w.resume_bin[r]);
    propagate_group(w, side, w.bin_end[r], w.int_end[r], &w.resume_int[r]);
    propagate_continuous(w, side);
  }
  if (w.infeasible) queue_clear(&w.queue);
  return !w.infeasible;
}
