// SOS set violation and split position, the count of violated sets, the
// measure rules and the SOS branching choice that may replace the column
// chosen by the variable rule.
#include <algorithm>
#include <cmath>

#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch/branch.h"
#include "search/branch/sos_branch.h"
#include "search/core/search.h"

namespace {

// What the non-zero members of one set add up to.
struct SetScan {
  int nonzero = 0;
  int first = -1, last = -1;  // positions of the first and last non-zero member
  double sum = 0.0, max = 0.0, weighted = 0.0;
};

// Member j's value x[j] as a branch reads it: at the bound of the node LP
// (nodelp; null: as it stands) that the value lies past.  The LP leaves a
// value outside a bound within its tolerance in scaled units (-8.6e-4 on
// a member fixed at 0 by a branch, scaled by 1e-3), and a member counted
// away from 0 there, whose branch can fix it no further, split the same
// node LP again for ever (a user cut bounding the objective at the
// optimum held the node LPs at the cut's face).
double member_value(const Problem *nodelp, int j, const double *x) {
  double t = x[j];
  if (!nodelp) return t;
  const ProblemData *d = nodelp->data;
  const double scale = d->colscale ? d->colscale[j] : 1.0;
  if (d->lbkind[j] != kBoundInfinite) t = std::max(t, d->lb[j] / scale);
  if (d->ubkind[j] != kBoundInfinite) t = std::min(t, d->ub[j] / scale);
  return t;
}

SetScan scan_set(const Problem *nodelp, const SosSets *sets, int s, const double *x, double tol) {
  SetScan scan;
  for (int p = sets->begin[s]; p < sets->begin[s + 1]; ++p) {
    const double v = std::fabs(member_value(nodelp, sets->index[p], x));
    if (v <= tol) continue;
    ++scan.nonzero;
    if (scan.first < 0) scan.first = p;
    scan.last = p;
    scan.sum += v;
    scan.max = std::max(scan.max, v);
    scan.weighted += v * sets->weight[p];
  }
  return scan;
}

bool violated(const SosSets *sets, int s, const SetScan &scan) {
  if (sets->type[s] == '1') return scan.nonzero > 1;
  return scan.nonzero > 2 || (scan.nonzero == 2 && scan.last - scan.first != 1);
}

int set_priority(const SosSets *sets, int s) { return sets->priority ? sets->priority[s] : 0; }

enum class Take { kNo, kOutright, kCompare };

// The priority rule shared by the choice rules: sets below the level are
// skipped, a set above it is taken outright and raises it.
Take by_priority(const SosSets *sets, int s, int *level) {
  const int pri = set_priority(sets, s);
  if (pri < *level) return Take::kNo;
  if (pri > *level) {
    *level = pri;
    return Take::kOutright;
  }
  return Take::kCompare;
}

// 'L' keeps the child that zeroes the lighter part before the split.
char measure_direction(const Problem *nodelp, const SosSets *sets, int s, int split,
                       const double *x) {
  double before = 0.0, total = 0.0;
  for (int p = sets->begin[s]; p < sets->begin[s + 1]; ++p) {
    const double v = std::fabs(member_value(nodelp, sets->index[p], x));
    total += v;
    if (p < split) before += v;
  }
  const double ratio = total > 0.0 ? before / total : 0.5;
  if (ratio < 0.5) return 'L';
  if (ratio > 0.5) return 'R';
  return split - sets->begin[s] < sets->begin[s + 1] - split ? 'R' : 'L';
}

// The measure rules; `larger` selects the max rule.
void choose_by_measure(const Problem *nodelp, MipData *mip, bool larger, int *level, int *set_pos,
                       int *split_out, char *dir, double *best) {
  const NodeWork *st = mip->settings;
  const SosSets *sets = mip->sos;
  int taken = -1, taken_split = 0, taken_nonzero = 0;
  for (int s = 0; s < sets->count; ++s) {
    double measure = 0.0;
    int split = 0;
    const int nonzero = sos_set_split(nodelp, sets, s, st->x, st->par->inttol, &measure, &split);
    if (nonzero == 0) continue;
    const Take take = by_priority(sets, s, level);
    const bool better = larger ? measure > *best : measure < *best;
    if (take == Take::kNo ||
        (take == Take::kCompare && !better && !(measure == *best && nonzero > taken_nonzero)))
      continue;
    taken = s;
    taken_split = split;
    taken_nonzero = nonzero;
    *best = measure;
  }
  if (taken < 0) return;
  *set_pos = taken;
  *split_out = taken_split;
  *dir = measure_direction(nodelp, sets, taken, taken_split, st->x);
}

}  // namespace

int sos_set_violation(const Problem *nodelp, const SosSets *sets, int s, const double *x,
                      double tol, double *measure) {
  const SetScan scan = scan_set(nodelp, sets, s, x, tol);
  *measure = 0.0;
  if (!violated(sets, s, scan)) return 0;
  *measure = 1.0 - scan.max / scan.sum;
  return scan.nonzero;
}

int sos_set_split(const Problem *nodelp, const SosSets *sets, int s, const double *x, double tol,
                  double *measure, int *split) {
  const int nonzero = sos_set_violation(nodelp, sets, s, x, tol, measure);
  if (nonzero == 0) return 0;
  const SetScan scan = scan_set(nodelp, sets, s, x, tol);
  const double mean = scan.weighted / scan.sum;
  const int begin = sets->begin[s], end = sets->begin[s + 1];
  int p = begin;
  while (p < end && !(sets->weight[p] > mean)) ++p;
  if (p == end) p = scan.last;
  // A type '2' child keeps the member just before the split: with nothing
  // non-zero further before, the 'L' child would fix nothing.
  if (sets->type[s] == '2' && scan.first >= p - 1) ++p;
  *split = p;
  return nonzero;
}

void sos_count_infeasible(Environment *, const Problem *nodelp, const MipData *mip, const double *x,
                          double inttol, int *count, double *sum) {
  *count = 0;
  *sum = 0.0;
  const SosSets *sets = mip->sos;
  for (int s = 0; sets && s < sets->count; ++s) {
    double measure = 0.0;
    if (sos_set_violation(nodelp, sets, s, x, inttol, &measure) == 0) continue;
    ++*count;
    *sum += measure;
  }
}

void sos_choice_max(Problem *nodelp, MipData *mip, int *priority_level, int *set_pos, int *split,
                    char *dir, double *best) {
  choose_by_measure(nodelp, mip, true, priority_level, set_pos, split, dir, best);
}

void sos_choice_min(Problem *nodelp, MipData *mip, int *priority_level, int *set_pos, int *split,
                    char *dir, double *best) {
  choose_by_measure(nodelp, mip, false, priority_level, set_pos, split, dir, best);
}

int sos_branch_choice(const BranchSite &site, double *score, int *priority_level, double *best,
                      BranchChoice *c) {
  Environment *env = site.env;
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  int *sos_pos = &c->sos_pos;
  int *col = &c->col;
  char *dir = &c->dir;
  double *down_est = &c->down_est;
  double *up_est = &c->up_est;
  int *children = &c->children;
  if (!mip->sos || mip->sos->count == 0) return 0;
  const NodeWork *s = mip->settings;
  if (*col < 0 || *priority_level <= s->par->sos_top_priority) {
    switch (s->par->variable_select) {
      case -1:
        sos_choice_min(nodelp, mip, priority_level, sos_pos, col, dir, best);
        break;
      case 2:
      case 3:
      case 4: {
        // The estimates read the node LP's duals; trial LPs of the column
        // rule may have left it without a solution, and then the sets are
        // compared by their measure alone.
        if (!lp_has_simplex_solution_stat(nodelp) && !lp_has_barrier_solution_stat(nodelp)) {
          sos_choice_max(nodelp, mip, priority_level, sos_pos, col, dir, best);
          break;
        }
        const int st = sos_choice_estimate(site, score, priority_level, best, c);
        if (st) return st;
        break;
      }
      default:
        sos_choice_max(nodelp, mip, priority_level, sos_pos, col, dir, best);
        break;
    }
  }
  if (*dir != 'L' && *dir != 'R') return 0;
  *down_est = *up_est = 0.0;
  sos_child_penalties(env, nodelp, mip, *sos_pos, *col, down_est, up_est);
  *children = 2;
  return 0;
}
