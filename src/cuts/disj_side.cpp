// One candidate of the disjunctive generator: its penalty fixing, the cut
// LP's objective, the down and up side solves from the node LP's basis, the
// bound fixings of an empty side, and the hand-over of two optimal sides to
// the cut construction.
#include <cmath>

#include "cuts/cut_pool.h"
#include "cuts/disj_combine.h"
#include "cuts/disj_run.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/optimizers.h"
#include "problem/problem.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "search/nodelp/rc_fixing.h"

namespace {

constexpr double kAlphaTiny = 1e-10;     // tableau entries below this are zero
constexpr double kPenaltyTiny = 1e-5;    // penalties below this say nothing
constexpr int kSideCount = 2;            // bounds changed per side: lower and upper

// Keeps the tableau entry of nonbasic column k that moves the candidate
// towards the side of the larger penalty.
bool kept(int status, double a, bool down_larger) {
  if (status == 0) return down_larger ? a >= kAlphaTiny : a <= -kAlphaTiny;
  if (status == 2) return down_larger ? a <= -kAlphaTiny : a >= kAlphaTiny;
  return false;
}

// The tableau-row objective: +1 for a kept column at its lower bound, -1 for
// a kept structural or range column at its upper bound.
int tableau_objective(DisjRun &R, int c, int p, double xj) {
  const int st = disj_copy_tableau_row(R.env, R.nodelp, R.c, p, R.y.data(), R.alpha.data());
  if (st) return st;
  if (R.pen_down[c] < kPenaltyTiny && R.pen_up[c] < kPenaltyTiny) {
    R.pen_down[c] = xj - std::floor(xj);
    R.pen_up[c] = std::ceil(xj) - xj;
  }
  const bool down_larger = R.pen_down[c] > R.pen_up[c];
  for (int k = 0; k < R.c.T; ++k) {
    const int status = R.c.status[k];
    double v = 0.0;
    if (kept(status, R.alpha[k], down_larger)) v = status == 0 ? 1.0 : k < R.c.N ? -1.0 : 0.0;
    R.objective[k] = v;
  }
  return 0;
}

// Solves the cut LP with column j in [lo, hi] from the node LP's basis; the
// caller gives j its bounds back.  A solve or solution query that fails
// leaves side.lpstat 0.  0, the time limit, or a negated library status.
int solve_side(DisjRun &R, int j, double lo, double hi, DisjSide &side) {
  const int cols[kSideCount] = {j, j};
  const double bounds[kSideCount] = {lo, hi};
  int st = ZLVchgbds(R.env, R.disjd, kSideCount, cols, "LU", bounds);
  if (!st) st = ZLVcopybase(R.env, R.disjd, R.c.status.data(), R.c.rowstat.data());
  if (st) return -st;
  const double remaining = R.a->par->time_limit - (elapsed_seconds(R.env) - R.a->par->start_time);
  if (remaining < 0.0) return kDisjTimeLimit;
  run_own_general(R.env)->time_limit = remaining;  // the generator's run (disjunctive_cuts)
  side.lpstat = 0;
  if (lp_optimizers().dualopt(R.env, R.disjd) != 0 ||
      ZLVsolution(R.env, R.disjd, &side.lpstat, &side.obj, nullptr, nullptr, nullptr,
                  side.dj.data()) != 0)
    side.lpstat = 0;
  if (side.lpstat == ZLV_STAT_OPTIMAL) st = ZLVgetbase(R.env, R.disjd, side.stat.data(), nullptr);
  return st ? -st : 0;
}

// Gives column j of the cut LP its bounds of the working copy back.
int restore_bounds(DisjRun &R, int j) {
  const int cols[kSideCount] = {j, j};
  const double original[kSideCount] = {R.c.lb[j], R.c.ub[j]};
  const int st = ZLVchgbds(R.env, R.disjd, kSideCount, cols, "LU", original);
  return st ? -st : 0;
}

enum SideVerdict { SIDE_GO_ON, SIDE_DONE, SIDE_STOP };

// What the side's status means: an empty side fixes j (kind, value), a time
// limit stops the generator, an optimal side with j at want goes on; every
// other outcome, a failed solve included, leaves the candidate.
int judge_side(DisjRun &R, const DisjSide &side, int j, int want, char kind, double value,
               SideVerdict *verdict) {
  *verdict = SIDE_DONE;
  switch (side.lpstat) {
    // The dual simplex reports an empty side as infeasible, or as unbounded
    // when it finds the dual unbounded; the side cannot have an unbounded
    // objective, since the node LP's is bounded and the tableau objective
    // prices only columns at finite bounds.
    case ZLV_STAT_INFEASIBLE:
    case ZLV_STAT_UNBOUNDED:
      ++R.count;
      return disj_fix_bound(R, j, kind, value);
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE:
      *verdict = SIDE_STOP;
      return kDisjTimeLimit;
    case ZLV_STAT_OPTIMAL:
      if (side.stat[j] == want) *verdict = SIDE_GO_ON;
      return 0;
    default:
      return 0;
  }
}

}  // namespace

int disj_fix_bound(DisjRun &R, int j, char kind, double value) {
  return search_fix_bound_globally(R.env, R.nodelp, R.a->work, R.state, R.ctype, j, kind, value);
}

int disj_penalty_fixing(DisjRun &R, int c, int j, double xj, int *moved) {
  *moved = 0;
  int st = 0;
  if (cutoff_excludes(R.pen_up[c], R.gap)) {
    st = disj_fix_bound(R, j, kBoundUpper, std::floor(xj));
    *moved = 1;
  }
  if (!st && cutoff_excludes(R.pen_down[c], R.gap)) {
    st = disj_fix_bound(R, j, kBoundLower, std::ceil(xj));
    *moved = 1;
  }
  R.count += *moved;
  return st;
}

int disj_candidate_objective(DisjRun &R, int k, int c, int p, int j) {
  int st = 0;
  if (k == 0 || (k <= 2 && R.ctype[j] != 'B'))
    R.objective = R.c.obj;
  else
    st = tableau_objective(R, c, p, R.c.x[j]);
  if (st) return st;
  st = ZLVchgobj(R.env, R.disjd, R.c.T, R.index.data(), R.objective.data());
  return st ? -st : 0;
}

int disj_candidate_sides(DisjRun &R, int j, double xj) {
  const double down = std::floor(xj), up = std::ceil(xj);
  SideVerdict verdict = SIDE_DONE;
  int st = solve_side(R, j, down - 1.0, down, R.down);
  if (!st) st = restore_bounds(R, j);
  if (!st) st = judge_side(R, R.down, j, 2, kBoundLower, up, &verdict);
  if (st || verdict != SIDE_GO_ON) return st;
  // The cut is built on the basis the up side leaves, so j keeps the up
  // side's bounds until it is made.
  st = solve_side(R, j, up, up + 1.0, R.up);
  if (!st) st = judge_side(R, R.up, j, 0, kBoundUpper, down, &verdict);
  if (!st && verdict == SIDE_GO_ON) st = disj_combine_sides(R, j, xj);
  const int restored = restore_bounds(R, j);
  return st ? st : restored;
}
