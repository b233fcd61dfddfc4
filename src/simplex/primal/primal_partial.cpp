// Partial pricing of the primal simplex: only the duals are kept current;
// reduced costs are computed for a short candidate list and for one section
// of the columns at a time.
//
// The columns are cut into S interleaved sections (section s holds the
// columns s, s + S, s + 2S, ... below nT).  A pick first refreshes the list
// (or only compacts it when the duals did not change since the last pick),
// then scans sections from where the last scan stopped until the list holds
// more than T candidates, sorts the list by key and takes the first.  Only
// the K best stay listed for the next pick.  A listed column carries the
// column mark 1.
//
// Reduced cost g of column j: its phase cost minus pi times its column (a
// slack: minus its coefficient times the dual of its row).  Key and
// direction, w being the column's pricing weight estimate:
//   at its lower bound, g < -t:   'I', key g w
//   at its upper bound, g > t:    'D', key -g w
//   free or superbasic, |g| > t:  'D' for g > 0, else 'I'; key -|g w|, and
//                                 below -1e10 when |g| > 1e-5, so that such
//                                 a column sorts ahead of every other.
#include <cmath>

#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_rules.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// Column mark of a listed candidate.
constexpr int kMarkListed = 1;
// Key offset that sorts free columns with a large reduced cost first.
constexpr double kFreeKeyOffset = -1e10;
// Estimate modes whose weights make a key differ from the reduced cost.
constexpr int kEstimatePrimal = 2;
constexpr int kEstimatePrimalMarked = 7;
// The target never drops below this many candidates.
constexpr int kMinTarget = 2;

inline double estimate_weight(const PartialPricingRecord *rec, int j) {
  const PricingWeightEstimate *est = rec->estimate;
  return est && est->estimate && j < est->n ? est->estimate[j] : 1.0;
}

// Reduced cost g of column j for the duals pi.
double column_dj(const PartialPricingRecord *rec, const Problem *lp, int j, const double *pi) {
  const ProblemData *d = lp->data;
  if (j >= d->ncols_rng) {
    const int k = j - d->ncols_rng;
    return -d->slackcoef[k] * pi[d->slackrow[k]];
  }
  double g = rec->cost[j];
  const int *ind = d->matind;
  const double *val = d->matval;
  for (int e = d->matbeg[j]; e < d->colend[j]; ++e) g -= pi[ind[e]] * val[e];
  return g;
}

// Key and direction of column j with reduced cost g; false when it does not
// qualify.
bool qualifies(const PartialPricingRecord *rec, const Problem *lp, int j, double g, double tol,
               double *key, char *direction) {
  const int status = lp->solution->cstat[j];
  const double w = estimate_weight(rec, j);
  switch (status) {
    case COL_AT_LOWER:
      if (!(g < -tol)) return false;
      *direction = kDirUp;
      *key = g * w;
      return true;
    case COL_AT_UPPER:
      if (!(g > tol)) return false;
      *direction = kDirDown;
      *key = -g * w;
      return true;
    case COL_FREE: {
      const double a = std::fabs(g);
      if (!(a > tol)) return false;
      *direction = g > 0.0 ? kDirDown : kDirUp;
      const double gw = std::fabs(g * w);
      *key = a > kPrimalFreeEnter ? kFreeKeyOffset - gw : -gw;
      return true;
    }
    default:
      return false;
  }
}

void append(PartialPricingRecord *rec, int j, double key, char direction) {
  const int k = rec->cand_count++;
  rec->cand_col[k] = j;
  rec->cand_key[k] = key;
  rec->cand_dir[k] = direction;
}

// Sorts the list by key, ascending (diminishing-gap insertion sort over the
// permutation), and lays the arrays out in that order.
void sort_candidates(PartialPricingRecord *rec) {
  const int n = rec->cand_count;
  int *perm = rec->perm;
  for (int k = 0; k < n; ++k) perm[k] = k;
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      const int p = perm[i];
      const double key = rec->cand_key[p];
      int k = i;
      while (k >= gap && rec->cand_key[perm[k - gap]] > key) {
        perm[k] = perm[k - gap];
        k -= gap;
      }
      perm[k] = p;
    }
  }
  // Apply the permutation cycle by cycle (perm[k] becomes -1 once placed).
  for (int start = 0; start < n; ++start) {
    if (perm[start] < 0 || perm[start] == start) {
      perm[start] = -1;
      continue;
    }
    const int col = rec->cand_col[start];
    const double key = rec->cand_key[start];
    const char dir = rec->cand_dir[start];
    int k = start;
    while (perm[k] != start) {
      const int from = perm[k];
      rec->cand_col[k] = rec->cand_col[from];
      rec->cand_key[k] = rec->cand_key[from];
      rec->cand_dir[k] = rec->cand_dir[from];
      perm[k] = -1;
      k = from;
    }
    rec->cand_col[k] = col;
    rec->cand_key[k] = key;
    rec->cand_dir[k] = dir;
    perm[k] = -1;
  }
  rec->sorted = n;
}

}  // namespace

void partial_refresh_list(PartialPricingRecord *rec, Problem *lp, double tol, int refresh) {
  int *marks = lp->splx->colmark;
  const Solution *sol = lp->solution;
  // 1. Only the K best of the last sort stay listed.
  for (int k = rec->keep; k < rec->sorted && k < rec->cand_count; ++k) {
    const int j = rec->cand_col[k];
    if (marks[j] == kMarkListed) marks[j] = kMarkNormal;
  }
  rec->sorted = 0;
  const int n = rec->cand_count;
  int kept = 0;
  if (!refresh && n > 0) {
    // 2. The duals did not change: keep the marked candidates as they are.
    for (int k = 0; k < n; ++k) {
      const int j = rec->cand_col[k];
      if (marks[j] != kMarkListed) continue;
      rec->cand_col[kept] = j;
      rec->cand_key[kept] = rec->cand_key[k];
      rec->cand_dir[kept] = rec->cand_dir[k];
      ++kept;
    }
    rec->cand_count = kept;
    return;
  }
  // 3. Recompute every candidate still marked.
  for (int k = 0; k < n; ++k) {
    const int j = rec->cand_col[k];
    if (marks[j] != kMarkListed) continue;
    double key = 0.0;
    char direction = kDirUp;
    if (sol->cstat[j] != COL_BASIC &&
        qualifies(rec, lp, j, column_dj(rec, lp, j, sol->pi), tol, &key, &direction)) {
      rec->cand_col[kept] = j;
      rec->cand_key[kept] = key;
      rec->cand_dir[kept] = direction;
      ++kept;
    } else {
      marks[j] = kMarkNormal;
    }
  }
  rec->cand_count = kept;
}

void partial_scan_section(PartialPricingRecord *rec, Problem *lp, int section, double tol) {
  int *marks = lp->splx->colmark;
  const Solution *sol = lp->solution;
  const int nT = lp->data->ncols_slk;
  for (int j = section; j < nT; j += rec->stride) {
    if (sol->cstat[j] == COL_BASIC || marks[j] != kMarkNormal) continue;
    double key = 0.0;
    char direction = kDirUp;
    if (!qualifies(rec, lp, j, column_dj(rec, lp, j, sol->pi), tol, &key, &direction)) continue;
    append(rec, j, key, direction);
    marks[j] = kMarkListed;
  }
}

int partial_pick(PartialPricingRecord *rec, Problem *lp, double tol, const int *) {
  partial_refresh_list(rec, lp, tol, rec->refresh);
  rec->refresh = 1;

  const int S = rec->stride;
  int s = rec->next_section;
  bool exceeded = false;
  for (int scanned = 0; scanned < S; ++scanned) {
    partial_scan_section(rec, lp, s, tol);
    s = (s + 1) % S;
    if (rec->cand_count > rec->target) {
      rec->next_section = s;
      exceeded = true;
      break;
    }
  }
  if (!exceeded && rec->target > kMinTarget) --rec->target;
  if (rec->cand_count == 0) return -1;

  sort_candidates(rec);
  const int j = rec->cand_col[0];
  const int status = lp->solution->cstat[j];
  const int mode = rec->estimate ? rec->estimate->mode : 0;
  if (status != COL_FREE && mode != kEstimatePrimal && mode != kEstimatePrimalMarked) {
    rec->picked_dj = rec->cand_key[0];
  } else {
    const double g = column_dj(rec, lp, j, lp->solution->pi);
    rec->picked_dj = status == COL_AT_UPPER ? -g : g;
  }
  return j;
}

double partial_picked_dj(PartialPricingRecord *rec, Problem *) { return rec->picked_dj; }

void partial_recompute(PartialPricingRecord *rec, Problem *lp) {
  Solution *sol = lp->solution;
  lu_btran(lp->lu, sol->cost_b, sol->pi);
  rec->refresh = 1;
}

void partial_dual_update(PartialPricingRecord *rec, Problem *lp, int entering, int leaving_pos,
                         PackedVector *changes, double residual, double *pi) {
  LuFactor *lu = lp->lu;
  if (entering >= 0 && leaving_pos < 0 && changes->length == 0) {
    // A bound flip: the duals stay, only the entering column leaves the list.
    int *marks = lp->splx->colmark;
    if (marks[entering] == kMarkListed) marks[entering] = kMarkNormal;
    rec->refresh = 0;
    return;
  }
  if (entering >= 0 && leaving_pos >= 0) {
    if (changes->length == 0 && lu->updates > 0) {
      // Row r of the new inverse through the last update.
      lu_btran_pricing(lu, pi, residual, leaving_pos);
      rec->refresh = 1;
      return;
    }
    bool merged = false;
    for (int k = 0; k < changes->length && !merged; ++k) {
      if (changes->index[k] != leaving_pos) continue;
      changes->values[k] += residual;
      merged = true;
    }
    if (!merged) spvec_push(changes, leaving_pos, residual);
  }
  if (changes->length > 0) {
    lu_btran_sparse(lu, changes, changes);
    spvec_add_into(pi, changes);
    changes->length = 0;
    rec->refresh = 1;
  }
}
