// The check of an infinite branching penalty: whether the basic column can
// reach the far side of its split at all when the nonbasic columns move
// within their bounds and the logicals within their rows' activity.
//
// The dual ratio test reports a side as infeasible when no entry of the
// tableau row is large enough to pivot on.  Entries below its pivot
// tolerance still move the basic column when their columns have room: on a
// wide MIP, -3.7e-11 on the slack of a row whose activity spans 6e8 lifts
// an integer column at 2.9997 by 0.02, and the "infeasible" up side, fixed
// away, cut off the optimum at 3.  A side counts as infeasible only when
// the whole row cannot reach it; otherwise its penalty is unknown (0).
//
// Each bound and row is met only to the LP's feasibility tolerance, so each
// nonbasic column and logical has that much room beyond its bound as well.
// A large tableau entry turns it into a real move: on a wide MIP an integer
// column at 1.00015 sat in an equality row with a column of an entry 1e11
// times larger, resting on a bound that presolve had rounded by 2e-15; its
// down side needed that column 1.3e-15 below its bound, which the LP takes,
// and fixed away as infeasible it cut off the optimum at 1.
//
// The simplex's own ratio tests pivot on such a lone entry now, but the
// penalties come from the advanced dual ratio test, which does not: without
// the check, the wide census (seed 99, 10,000 models of each family) lost
// three runs the open solvers get right: tiny-entry model 2766 ended at 19.8
// where the optimum is -49.9 and, given its optimum as the cutoff,
// ZLV_STAT_INTEGER_INFEASIBLE (both presolved), and wide model 3303 with lazy
// rows and user cuts ended at -5507.5 where the optimum is -8000.9.
//
// The tolerance's room counts on rows of any width: with a lazy equality
// fixing a continuous column to 1.5e-6 beyond the range (1.7e-11) of a row
// whose entry on it is 2.8e-5, an integer column sat at 1e-4; the down side,
// found infeasible by the test, needs the row missed by 4e-11, and fixed
// away it cut off the optimum (wide census seed 271828, model 46586).
//
// A nonbasic logical of an inequality rests at its bound, the row at its
// side: it moves only into the row (the slack grows), and beyond the side
// only by the tolerance.  Counted both ways, the activity span of a row
// gave every side a reach: at rentacar's root an integer column at 6.2e-4
// whose tableau row, entries up to 1e-5, reaches 0 by 1.8e-9 at most got a
// reach of 16 through the slacks' spans of rows at their sides, and its
// infinite down penalty was lost, and with it the fixings of the Gomory
// pass and the order of the disjunctive candidates: the root gave 60 cuts
// instead of 61 and no incumbent, and the search 23 nodes instead of 7.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/problem.h"
#include "search/branch/branch.h"
#include "zolva.h"

namespace {

// A penalty this large stands for a side the ratio test found infeasible.
constexpr double kInfinitePenalty = 1e70;
// Bounds and activities of this magnitude or more are infinite.
constexpr double kInfinite = 1e20;
// An entry on a column of infinite room counts only beyond this share of
// the row's largest entry: rounding leaves such residues on rows it never
// touched.
constexpr double kResidueShare = 1e-12;
// The reach must fall short of the distance to the side by this much (in
// the column's units, which the LP meets to its tolerance) to prove it.
constexpr double kReachMargin = 1e-6;
// Basis statuses of ZLVgetbase.
constexpr int kAtLower = 0;
constexpr int kBasic = 1;

// The node LP as the check reads it, unscaled, fetched once per call.
struct ReachData {
  int m = 0, n = 0;
  std::vector<int> head, cstat, rstat;
  std::vector<double> xb, x, lb, ub;
  std::vector<double> logical;  // per row: the room of its logical
  std::vector<char> inward;     // per row: the logical moves only up (into the row)
  std::vector<double> coef;     // per row: the logical's entry in B (+1 or -1)
  std::vector<double> y, z;     // the tableau row of one position
  double tol = 0.0;             // the room beyond every bound and side
};

// Room of each row's logical: 0 for an equality, the span of its activity
// over the column bounds otherwise (the slack lies within it), |range| for
// a ranged row.
void logical_rooms(Environment *env, Problem *nodelp, ReachData &d) {
  std::vector<char> sense(static_cast<size_t>(d.m) + 1);
  std::vector<double> rng(static_cast<size_t>(d.m) + 1, 0.0);
  ZLVgetsense(env, nodelp, sense.data(), 0, d.m - 1);
  // (Asked of a problem without ranged rows, the range query reports an error.)
  if (std::find(sense.begin(), sense.begin() + d.m, 'R') != sense.begin() + d.m)
    ZLVgetrngval(env, nodelp, rng.data(), 0, d.m - 1);
  std::vector<double> lo(static_cast<size_t>(d.m), 0.0), hi(lo);
  std::vector<int> open(static_cast<size_t>(d.m), 0);
  std::vector<int> beg(2), ind(static_cast<size_t>(d.m) + 1);
  std::vector<double> val(ind.size());
  for (int j = 0; j < d.n; ++j) {
    int cnt = 0, surplus = 0;
    if (ZLVgetcols(env, nodelp, &cnt, beg.data(), ind.data(), val.data(),
                   static_cast<int>(ind.size()), &surplus, j, j) != 0) {
      std::fill(open.begin(), open.end(), 1);
      break;
    }
    const bool bounded = d.lb[j] > -kInfinite && d.ub[j] < kInfinite;
    for (int k = 0; k < cnt; ++k) {
      const int i = ind[k];
      if (!bounded) {
        open[i] = 1;
        continue;
      }
      const double a = val[k];
      lo[i] += std::min(a * d.lb[j], a * d.ub[j]);
      hi[i] += std::max(a * d.lb[j], a * d.ub[j]);
    }
  }
  d.logical.assign(static_cast<size_t>(d.m), 0.0);
  d.inward.assign(static_cast<size_t>(d.m), 0);
  d.coef.assign(static_cast<size_t>(d.m), 1.0);
  for (int i = 0; i < d.m; ++i) {
    const char s = sense[i];
    if (s == 'G' || s == 'R') d.coef[i] = -1.0;
    if (s == 'E') continue;
    if (s == 'R')
      d.logical[i] = std::fabs(rng[i]);
    else
      d.logical[i] = open[i] ? kInfinite : hi[i] - lo[i];
    // The slack (b - a x of an 'L' row, a x - b of a 'G' row) at its lower
    // bound 0: the row at its side.
    if (s != 'R' && d.rstat[i] == kAtLower) d.inward[i] = 1;
  }
}

bool load(Environment *env, Problem *nodelp, ReachData &d) {
  d.m = nodelp->data->nrows;
  d.n = nodelp->data->ncols;
  if (d.m <= 0 || d.n <= 0) return false;
  const size_t m = static_cast<size_t>(d.m), n = static_cast<size_t>(d.n);
  d.head.resize(m);
  d.xb.resize(m);
  d.rstat.resize(m);
  d.y.resize(m);
  d.cstat.resize(n);
  d.x.resize(n);
  d.lb.resize(n);
  d.ub.resize(n);
  d.z.resize(n);
  if (ZLVgetbhead(env, nodelp, d.head.data(), d.xb.data()) ||
      ZLVgetbase(env, nodelp, d.cstat.data(), d.rstat.data()) ||
      ZLVgetx(env, nodelp, d.x.data(), 0, d.n - 1) ||
      ZLVgetlb(env, nodelp, d.lb.data(), 0, d.n - 1) ||
      ZLVgetub(env, nodelp, d.ub.data(), 0, d.n - 1))
    return false;
  logical_rooms(env, nodelp, d);
  d.tol = run_general(env)->feasibility_tol;
  return true;
}

// How far the basic variable of position p can move up (and down) with
// every nonbasic column and logical within its room; false when the row
// cannot be read.
bool reach_of(Environment *env, Problem *nodelp, ReachData &d, int p, double *up, double *down) {
  if (ZLVbinvrow(env, nodelp, p, d.y.data()) || ZLVbinvarow(env, nodelp, p, d.z.data()))
    return false;
  double largest = 0.0;
  for (int k = 0; k < d.n; ++k)
    if (d.cstat[k] != kBasic) largest = std::max(largest, std::fabs(d.z[k]));
  for (int i = 0; i < d.m; ++i)
    if (d.rstat[i] != kBasic) largest = std::max(largest, std::fabs(d.y[i]));
  const double residue = kResidueShare * largest;
  *up = *down = 0.0;
  // The basic value moves by -alpha dx for a move dx of a nonbasic one.
  const auto add = [&](double alpha, double room_up, double room_down) {
    if (alpha == 0.0) return;
    if ((room_up >= kInfinite || room_down >= kInfinite) && std::fabs(alpha) <= residue) return;
    *up += std::fabs(alpha) * d.tol + (alpha < 0.0 ? -alpha * room_up : alpha * room_down);
    *down += std::fabs(alpha) * d.tol + (alpha > 0.0 ? alpha * room_up : -alpha * room_down);
  };
  for (int k = 0; k < d.n; ++k) {
    if (d.cstat[k] == kBasic) continue;
    const double room_up = d.ub[k] >= kInfinite ? kInfinite : std::max(d.ub[k] - d.x[k], 0.0);
    const double room_down = d.lb[k] <= -kInfinite ? kInfinite : std::max(d.x[k] - d.lb[k], 0.0);
    add(d.z[k], room_up, room_down);
  }
  for (int i = 0; i < d.m; ++i)
    if (d.rstat[i] != kBasic)
      add(d.coef[i] * d.y[i], d.logical[i], d.inward[i] ? 0.0 : d.logical[i]);
  return true;
}

}  // namespace

void penalties_confirm_infinite(Environment *env, Problem *nodelp, const int *positions,
                                int count, double *down, double *up) {
  bool any = false;
  for (int k = 0; k < count && !any; ++k)
    any = down[k] >= kInfinitePenalty || up[k] >= kInfinitePenalty;
  // Checked on every problem, not only on those with wide rows (see the
  // top of the file).
  if (!any) return;
  ReachData d;
  const bool loaded = load(env, nodelp, d);
  for (int k = 0; k < count; ++k) {
    if (down[k] < kInfinitePenalty && up[k] < kInfinitePenalty) continue;
    const int p = positions[k];
    double reach_up = kInfinite, reach_down = kInfinite;
    if (!loaded || p < 0 || p >= d.m || !reach_of(env, nodelp, d, p, &reach_up, &reach_down))
      reach_up = reach_down = kInfinite;
    const double v = loaded && p >= 0 && p < d.m ? d.xb[p] : 0.0;
    const double to_up = std::ceil(v) - v, to_down = v - std::floor(v);
    if (up[k] >= kInfinitePenalty && reach_up >= to_up - kReachMargin) up[k] = 0.0;
    if (down[k] >= kInfinitePenalty && reach_down >= to_down - kReachMargin) down[k] = 0.0;
  }
}
