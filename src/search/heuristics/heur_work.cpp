// The working structure of a rounding search: its construction from the
// node LP, the row activities over the working bounds, and the bound
// changes with their log and undo.
#include <algorithm>
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/problem.h"
#include "search/core/rowwise_copy.h"
#include "search/core/search.h"
#include "search/heuristics/heur_work.h"
#include "search/hooks/preprocess_hooks.h"
#include "zolva.h"

namespace {

bool infinite(double b) { return std::fabs(b) >= kHeurInfinite; }

// The row sides of the searched problem: 'R' rows span rhs .. rhs + range.
void row_sides(const Problem *lp, HeurWork &w) {
  const ProblemData *d = lp->data;
  w.lo.assign(static_cast<size_t>(w.m), -kHeurInfinite);
  w.hi.assign(static_cast<size_t>(w.m), kHeurInfinite);
  for (int r = 0; r < w.m; ++r) {
    const double b = d->rhs[r];
    switch (d->sense[r]) {
      case 'L':
        w.hi[r] = b;
        break;
      case 'G':
        w.lo[r] = b;
        break;
      case 'E':
        w.lo[r] = w.hi[r] = b;
        break;
      case 'R': {
        const double range = d->rngval ? d->rngval[r] : 0.0;
        w.lo[r] = range >= 0 ? b : b + range;
        w.hi[r] = range >= 0 ? b + range : b;
        break;
      }
      default:
        break;
    }
  }
}

// Working bounds: the node LP's, rounded for integer columns, tightened by
// the node strengthening of this node, capped, and narrowed around x.
void working_bounds(Environment *env, Problem *nodelp, const NodeWork *s, const double *x,
                    HeurWork &w) {
  const size_t n = static_cast<size_t>(w.n);
  w.lb.assign(n, 0.0);
  w.ub.assign(n, 0.0);
  if (w.n == 0) return;
  ZLVgetlb(env, nodelp, w.lb.data(), 0, w.n - 1);
  ZLVgetub(env, nodelp, w.ub.data(), 0, w.n - 1);
  bndprop_round_integer_bounds(w.n, w.ctype, w.lb.data(), w.ub.data(), w.inttol);
  const double *prop_lb = nullptr, *prop_ub = nullptr;
  const bool strengthened = node_propagated_bounds(s, &prop_lb, &prop_ub) != 0;
  for (int j = 0; j < w.n; ++j) {
    double &l = w.lb[j], &u = w.ub[j];
    if (strengthened) {
      l = std::max(l, prop_lb[j]);
      u = std::min(u, prop_ub[j]);
    }
    const bool both_low = l <= -kHeurBoundCap && u <= -kHeurBoundCap;
    const bool both_high = l >= kHeurBoundCap && u >= kHeurBoundCap;
    if (l <= -kHeurBoundCap && !both_low) l = -kHeurBoundCap;
    if (u >= kHeurBoundCap && !both_high) u = kHeurBoundCap;
    if (w.ctype[j] == 'I' && u - l >= 1.0) {
      // The two integers around the value; where x + t is an integer k the
      // pair is k, k + 1 (both kept within the column's bounds).
      const double k = std::floor(x[j] + w.inttol);
      l = std::max(l, k);
      u = std::min(u, k + 1.0);
    }
  }
}

// Where the binary and the integer groups of each row end in the copy.
void row_groups(HeurWork &w) {
  const size_t m = static_cast<size_t>(w.m);
  w.bin_end.assign(m, 0);
  w.int_end.assign(m, 0);
  for (int r = 0; r < w.m; ++r) {
    int k = w.rw->beg[r];
    const int end = w.rw->end[r];
    while (k < end && w.ctype[w.rw->ind[k]] == 'B') ++k;
    w.bin_end[r] = k;
    while (k < end && w.ctype[w.rw->ind[k]] == 'I') ++k;
    w.int_end[r] = k;
  }
  w.resume_bin.assign(m, -1);
  w.resume_int.assign(m, -1);
  w.cont_max.assign(m, -1.0);
}

// Adds (sign 1) or removes (sign -1) column j's contribution with
// coefficient a to row r's activities.
void contribute(HeurWork &w, int r, double a, int j, int sign) {
  const double low = a > 0 ? w.lb[j] : w.ub[j];
  const double high = a > 0 ? w.ub[j] : w.lb[j];
  if (infinite(low))
    w.min_inf[r] += sign;
  else
    w.min_fin[r] += sign * a * low;
  if (infinite(high))
    w.max_inf[r] += sign;
  else
    w.max_fin[r] += sign * a * high;
}

void activities(HeurWork &w) {
  const size_t m = static_cast<size_t>(w.m);
  w.min_fin.assign(m, 0.0);
  w.max_fin.assign(m, 0.0);
  w.min_inf.assign(m, 0);
  w.max_inf.assign(m, 0);
  for (int r = 0; r < w.m; ++r)
    for (int k = w.rw->beg[r]; k < w.rw->end[r]; ++k) contribute(w, r, w.rw->val[k], w.rw->ind[k], 1);
}

}  // namespace

bool heur_setup(Environment *env, Problem *lp, Problem *nodelp, const SearchRowwise *rw,
                const NodeWork *settings, const double *x, HeurWork *w) {
  const ProblemData *d = lp->data;
  if (!rw || !rw->beg || rw->rows != d->nrows || !d->ctype) return false;
  w->n = d->ncols;
  w->m = d->nrows;
  w->ctype = d->ctype;
  w->feastol = run_general(env)->feasibility_tol;
  w->inttol = settings->par->inttol;
  w->matbeg = d->matbeg;
  w->matcnt = d->matcnt;
  w->matind = d->matind;
  w->matval = d->matval;
  w->rw = rw;
  row_sides(lp, *w);
  working_bounds(env, nodelp, settings, x, *w);
  row_groups(*w);
  activities(*w);
  w->logged.assign(static_cast<size_t>(w->n), 0);
  w->queue_items.assign(2 * static_cast<size_t>(w->m) + 1, 0);
  w->queue_flags.assign(2 * static_cast<size_t>(w->m) + 1, 0);
  queue_init(&w->queue, 2 * w->m, w->queue_items.data(), w->queue_flags.data());
  w->infeasible = false;
  return true;
}

double heur_min_activity(const HeurWork &w, int r) {
  return w.min_inf[r] > 0 ? -kHeurInfinite : w.min_fin[r];
}

double heur_max_activity(const HeurWork &w, int r) {
  return w.max_inf[r] > 0 ? kHeurInfinite : w.max_fin[r];
}

void heur_set_bound(HeurWork &w, int j, char side, double value) {
  double &b = side == 'L' ? w.lb[j] : w.ub[j];
  const unsigned char bit = side == 'L' ? 1 : 2;
  if (!(w.logged[j] & bit)) {
    w.logged[j] |= bit;
    w.log_col.push_back(j);
    w.log_side.push_back(side);
    w.log_old.push_back(b);
  }
  const int end = w.matbeg[j] + w.matcnt[j];
  for (int k = w.matbeg[j]; k < end; ++k)
    if (w.matind[k] < w.m) contribute(w, w.matind[k], w.matval[k], j, -1);
  const bool tightened = side == 'L' ? value > b : value < b;
  b = value;
  for (int k = w.matbeg[j]; k < end; ++k) {
    const int r = w.matind[k];
    if (r >= w.m) continue;
    const double a = w.matval[k];
    contribute(w, r, a, j, 1);
    // The smallest activity rises when a lower bound rises under a > 0 or
    // an upper bound falls under a < 0; the largest falls in the other two.
    const bool feeds_min = (side == 'L') == (a > 0);
    const bool min_rose = tightened && feeds_min, max_fell = tightened && !feeds_min;
    if (min_rose && w.hi[r] < kHeurInfinite) queue_push(&w.queue, r);
    if (max_fell && w.lo[r] > -kHeurInfinite) queue_push(&w.queue, w.m + r);
  }
  if (w.lb[j] > w.ub[j] + w.feastol) w.infeasible = true;
}

void heur_queue_all(HeurWork &w) {
  for (int r = 0; r < w.m; ++r) {
    if (w.hi[r] < kHeurInfinite) queue_push(&w.queue, r);
    if (w.lo[r] > -kHeurInfinite) queue_push(&w.queue, w.m + r);
  }
}

void heur_begin_step(HeurWork &w) {
  for (int j : w.log_col) w.logged[j] = 0;
  w.log_col.clear();
  w.log_side.clear();
  w.log_old.clear();
}

void heur_undo_step(HeurWork &w) {
  queue_clear(&w.queue);
  for (size_t k = w.log_col.size(); k-- > 0;) {
    const int j = w.log_col[k];
    const int end = w.matbeg[j] + w.matcnt[j];
    for (int p = w.matbeg[j]; p < end; ++p)
      if (w.matind[p] < w.m) contribute(w, w.matind[p], w.matval[p], j, -1);
    (w.log_side[k] == 'L' ? w.lb[j] : w.ub[j]) = w.log_old[k];
    for (int p = w.matbeg[j]; p < end; ++p) {
      const int r = w.matind[p];
      if (r >= w.m) continue;
      contribute(w, r, w.matval[p], j, 1);
      w.resume_bin[r] = w.resume_int[r] = -1;
      w.cont_max[r] = -1.0;
    }
  }
  heur_begin_step(w);
  w.infeasible = false;
}

int heur_step_fixed(const HeurWork &w, const double *x) {
  int fixed = 0;
  for (size_t k = 0; k < w.log_col.size(); ++k) {
    const int j = w.log_col[k];
    // A column logged on both sides counts once, at its lower-side entry.
    const bool once = w.logged[j] != 3 || w.log_side[k] == 'L';
    if (once && heur_integer(w.ctype[j]) && std::fabs(w.lb[j] - x[j]) > w.inttol) ++fixed;
  }
  return fixed;
}

bool heur_fix_and_propagate(HeurWork &w, int j, bool at_upper) {
  if (at_upper)
    heur_set_bound(w, j, 'L', w.ub[j]);
  else
    heur_set_bound(w, j, 'U', w.lb[j]);
  return !w.infeasible && heur_propagate(w);
}

double heur_objective_bound(const HeurWork &w) {
  double z = w.rw->obj_const;
  for (int k = 0; k < w.rw->obj_count; ++k) {
    const int j = w.rw->obj_ind[k];
    const double c = w.rw->obj_val[k];
    const double b = c > 0 ? w.lb[j] : w.ub[j];
    if (infinite(b)) return -kHeurInfinite;
    z += c * b;
  }
  return z;
}
