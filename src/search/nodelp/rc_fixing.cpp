// Reduced-cost fixing at the nodes, the root's recorded reduced-cost bounds
// and their use when a new incumbent lowers the cutoff.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/hooks/separator_hooks.h"
#include "search/nodelp/rc_fixing.h"
#include "zolva.h"

namespace {

// Bounds closer than this are one value; integer bounds beyond the limit are
// never fixed.
constexpr double kSameBound = 1e-10;
constexpr double kNoCutoff = 1e74;

// Work arrays of one thread's fixing passes, kept from node to node so that
// a node reuses what the last one allocated.
struct RcWork {
  std::vector<double> d, lb, ub;
  std::vector<int> cstat, rstat, marks;
};

RcWork &rc_work() {
  thread_local RcWork work;
  return work;
}

// Reduced costs and column statuses of an optimal LP with a basis; false
// (nothing read) otherwise.
bool read_rc(Environment *env, Problem *lp, RcWork &w) {
  if (!lp || !lp_has_simplex_solution(lp)) return false;
  if (lp->solstat != ZLV_STAT_OPTIMAL) return false;
  const int n = lp->data->ncols;
  if (n == 0) return false;
  w.d.assign(static_cast<size_t>(n), 0.0);
  w.cstat.assign(static_cast<size_t>(n), 0);
  w.rstat.assign(static_cast<size_t>(lp->data->nrows) + 1, 0);
  return ZLVgetdj(env, lp, w.d.data(), 0, n - 1) == 0 &&
         ZLVgetbase(env, lp, w.cstat.data(), w.rstat.data()) == 0;
}

// The bound one fixing of column j gives, and its kind; false for none.
bool fixing_of(const char *ctype, int j, int status, double lb, double ub, char *kind,
               int *value) {
  if (ctype[j] == 'B' && lb == 0.0 && ub != 0.0) {
    *kind = status == COL_AT_LOWER ? kBoundUpper : kBoundLower;
    *value = status == COL_AT_LOWER ? 0 : 1;
    return true;
  }
  if (ctype[j] != 'I' || ub - lb <= kSameBound) return false;
  if (status == COL_AT_LOWER && boundlist_holds(lb)) {
    *kind = kBoundUpper;
    *value = static_cast<int>(std::floor(lb + kSameBound));
    return true;
  }
  if (status == COL_AT_UPPER && boundlist_holds(ub)) {
    *kind = kBoundLower;
    *value = static_cast<int>(std::floor(ub + kSameBound));
    return true;
  }
  return false;
}

// Reduced costs strengthened through the clique table (gap: cutoff less the
// LP objective); 0 or ZLV_ERR_NO_MEMORY.
int strengthen_by_cliques(Problem *nodelp, const SearchState *state, const char *ctype,
                          RcWork &w, double gap) {
  if (!state->cliques || !ctype) return 0;
  w.marks.assign(w.d.size(), 0);
  return separator_hooks().clique_reduced_costs(nodelp, state->cliques, w.d.data(), gap, ctype,
                                                nullptr, w.marks.data());
}

}  // namespace

double rc_loss(double d, int status, double sense) {
  if (status == COL_AT_LOWER) return sense * d;
  if (status == COL_AT_UPPER) return -sense * d;
  return 0.0;
}

namespace {

int fix_in_list(Environment *env, Problem *nodelp, BoundList *b, const char *ctype, int col,
                char kind, int value) {
  const int st = boundlist_set(b, col, kind, value, ctype[col]);
  if (st) return st;
  if (kind == kBoundLower) {
    node_lp_set_lower(env, nodelp, col, value);
  } else {
    node_lp_set_upper(env, nodelp, col, value);
  }
  return 0;
}

}  // namespace

int search_fix_bound(Environment *env, Problem *nodelp, MipData *mip, const char *ctype, int col,
                     char kind, double value) {
  if (!boundlist_holds(value)) return 0;
  return fix_in_list(env, nodelp, mip->settings->bounds, ctype, col, kind, static_cast<int>(value));
}

int search_fix_bound_globally(Environment *env, Problem *nodelp, NodeWork *settings,
                              SearchState *state, const char *ctype, int col, char kind,
                              double value) {
  if (!boundlist_holds(value)) return 0;
  const int st =
      fix_in_list(env, nodelp, settings->bounds, ctype, col, kind, static_cast<int>(value));
  if (st) return st;
  (kind == kBoundLower ? state->global_lb : state->global_ub)[col] = value;
  state->rc_bound[col] = -kSearchNone;
  state->rc_side[col] = 0;
  return 0;
}

int reduced_cost_fixing(Environment *env, Problem *nodelp, SearchState *state, const char *ctype,
                        MipData *mip, double gap) {
  RcWork &w = rc_work();
  if (!read_rc(env, nodelp, w)) return 0;
  const int strengthened = strengthen_by_cliques(nodelp, state, ctype, w, gap);
  if (strengthened) return strengthened;
  const double sense = nodelp->data->objsen;
  const int n = static_cast<int>(w.d.size());
  w.lb.assign(w.d.size(), 0.0);
  w.ub.assign(w.d.size(), 0.0);
  ZLVgetlb(env, nodelp, w.lb.data(), 0, n - 1);
  ZLVgetub(env, nodelp, w.ub.data(), 0, n - 1);
  // Plain pointers: the fixing calls in the loop could otherwise make the
  // compiler reload the arrays of the shared work record at every column.
  const double *d = w.d.data(), *lb = w.lb.data(), *ub = w.ub.data();
  const int *cstat = w.cstat.data();
  int fixed = 0;
  for (int j = 0; j < n; ++j) {
    if (!cutoff_excludes(rc_loss(d[j], cstat[j], sense), gap)) continue;
    char kind = 0;
    int value = 0;
    if (!fixing_of(ctype, j, cstat[j], lb[j], ub[j], &kind, &value)) continue;
    const int st = search_fix_bound(env, nodelp, mip, ctype, j, kind, value);
    if (st) return st;
    ++fixed;
  }
  if (fixed > 0) nodelp->solstat = 0;
  return 0;
}

int record_reduced_cost_bounds(Environment *env, Problem *lp, SearchState *state) {
  // Reduced-cost fixing switched off covers the fixing by recorded bounds.
  if (run_mip(env)->reduced_cost_fix == 0) return 0;
  Problem *nodelp = lp->nodelp;
  RcWork &w = rc_work();
  if (!read_rc(env, nodelp, w)) return 0;
  const int strengthened = strengthen_by_cliques(nodelp, state, lp->data->ctype, w, 0.0);
  if (strengthened) return strengthened;
  const double *d = w.d.data();
  const int *cstat = w.cstat.data();
  double z = 0.0;
  ZLVgetobjval(env, nodelp, &z);
  const double sense = nodelp->data->objsen;
  z *= sense;
  const char *ctype = lp->data->ctype;
  const int n = std::min(static_cast<int>(w.d.size()), lp->data->ncols);
  for (int j = 0; j < n; ++j) {
    if (!ctype || ctype[j] == 'C') continue;
    if (state->global_ub[j] - state->global_lb[j] <= kSameBound) continue;
    if (cstat[j] != COL_AT_LOWER && cstat[j] != COL_AT_UPPER) continue;
    const double m = z + rc_loss(d[j], cstat[j], sense);
    if (m <= state->rc_bound[j]) continue;
    state->rc_bound[j] = m;
    state->rc_side[j] = cstat[j] == COL_AT_LOWER ? kBoundLower : kBoundUpper;
  }
  return 0;
}

void fix_on_new_cutoff(SearchState *state, Problem *nodelp, double cutoff) {
  if (!nodelp || !(cutoff < kNoCutoff)) return;
  const int n = nodelp->data->ncols;
  for (int j = 0; j < n; ++j) {
    if (!cutoff_excludes(state->rc_bound[j], cutoff)) continue;
    if (state->global_ub[j] - state->global_lb[j] <= kSameBound) continue;
    if (state->rc_side[j] == kBoundLower) {
      state->global_ub[j] = state->global_lb[j];
    } else if (state->rc_side[j] == kBoundUpper) {
      state->global_lb[j] = state->global_ub[j];
    }
  }
}
