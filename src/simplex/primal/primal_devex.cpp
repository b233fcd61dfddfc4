// Devex pricing and the candidate-list (full) pricing of the primal simplex.
//
// Devex keeps a reference weight W[j] per column, an approximation of the
// length of column j's edge measured in a reference framework: the set of
// variables that were nonbasic when the framework was last reset.  A column
// is priced by its ratio R[j] = d[j] / W[j] (d the stored reduced cost,
// negative when improving); the selector picks the smallest R times the
// pricing weight estimate.  After a pivot with entering column q at basis
// position r (pivot row g, entering column alpha = B^-1 a_q):
//
//   b = sqrt(sum of alpha_i^2 over framework positions i
//            + [q in framework] - alpha_r^2 ([q in framework] - [l in framework]))
//   e = b / |alpha_r|,   W[j] = max(W[j], e |g_j|),   W[l] = max(e, 1)
//
// (l the leaving column).  When the stored weight of q has grown past twice
// max(1, b) the weights have drifted too far and the framework is reset to
// the current nonbasic variables with all weights 1.
//
// Free and superbasic columns sit on a list of their own and are priced by
// |d| first: one whose |d| exceeds 1e-5 enters before any other column.
//
// Candidate-list pricing is the same without weights: the selector keys are
// the reduced costs themselves.
#include <cmath>

#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/pivot_row.h"
#include "simplex/common/pricing.h"
#include "simplex/common/rowwise.h"
#include "simplex/primal/primal_rules.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// Factor by which a stored weight may exceed its exact reference norm
// (at least 1) before the framework is reset.
constexpr double kResetGrowth = 2.0;

inline bool priced_out(const Problem *lp, int j) {
  const int *marks = lp->splx ? lp->splx->colmark : nullptr;
  return lp->solution->cstat[j] == COL_BASIC || (marks && marks[j] != kMarkNormal);
}

// Walks the free list, dropping columns that are no longer free or
// superbasic (the last entry takes the place of a dropped one).  Returns the
// unmarked listed column with the largest |d| (0.0 and -1 without one);
// stops early at the first whose |d| exceeds the free-entry threshold.
int best_free_column(int *list, int *count, const Problem *lp, const int *marks,
                     double *largest) {
  const Solution *sol = lp->solution;
  int best = -1;
  *largest = 0.0;
  for (int k = 0; k < *count;) {
    const int j = list[k];
    if (sol->cstat[j] != COL_FREE) {
      list[k] = list[--*count];
      continue;
    }
    ++k;
    if (marks && marks[j] != kMarkNormal) continue;
    const double a = std::fabs(sol->dj[j]);
    if (a <= *largest) continue;
    *largest = a;
    best = j;
    if (a > kPrimalFreeEnter) break;
  }
  return best;
}

// The shared pick of devex and candidate pricing: a free column with a
// large |d| first, then the selector's column when it improves, then the
// best free column when it improves, else the selector's column (the
// dispatch re-checks it).
int pick_with_free_list(int *list, int *count, AdaptiveSelector *sel, const double *keys,
                        const Problem *lp, double tol, const int *marks) {
  double largest = 0.0;
  const int free_best = best_free_column(list, count, lp, marks, &largest);
  if (free_best >= 0 && largest > kPrimalFreeEnter) return free_best;
  const int j = selector_pick(sel, keys);
  if (j >= 0 && lp->solution->dj[j] < -tol) return j;
  if (free_best >= 0 && largest > tol) return free_best;
  return j;
}

// Number of columns the rules price (structural, range and slack columns).
inline int priced_columns(const Problem *lp) { return lp->data->ncols_slk; }

}  // namespace

// ---- Devex ----------------------------------------------------------------------------

void devex_rebuild_ratios(Problem *lp, const double *dj, const double *weights, double *ratios) {
  DevexPricingNorms *rec = lp->primal->devex;
  const int n = priced_columns(lp);
  for (int j = 0; j < n; ++j) ratios[j] = priced_out(lp, j) ? kSplxBasicMark : dj[j] / weights[j];
  selector_invalidate(&rec->selector);
}

void devex_update_ratios(Problem *lp, const double *dj, const double *weights, double *ratios,
                         int count, const int *columns) {
  DevexPricingNorms *rec = lp->primal->devex;
  const int n = priced_columns(lp);
  if (2 * static_cast<long long>(n) < 3 * static_cast<long long>(count)) {
    devex_rebuild_ratios(lp, dj, weights, ratios);
    return;
  }
  for (int k = 0; k < count; ++k) {
    const int j = columns[k];
    if (j < n) ratios[j] = priced_out(lp, j) ? kSplxBasicMark : dj[j] / weights[j];
  }
  selector_update(&rec->selector, ratios, count, columns);
}

void devex_changed_columns(DevexPricingNorms *rec, Problem *lp, int count, const int *columns) {
  if (rec->stale) return;
  devex_update_ratios(lp, lp->solution->dj, rec->ref_weight, rec->ratio, count, columns);
}

void devex_mark_stale(DevexPricingNorms *rec, Problem *) { rec->stale = 1; }

int devex_recompute(DevexPricingNorms *rec, Problem *lp) {
  Solution *sol = lp->solution;
  const int status = compute_pivot_row(lp, sol->pi, sol->dj, rec->signed_cost);
  rec->stale = 1;
  return status;
}

double devex_reference_norm(const DevexPricingNorms *rec, const WorkVector *alpha, int entering,
                            int leaving_pos, int leaving) {
  const double *a = alpha->values;
  double c = 0.0;
  if (alpha->count >= 0) {
    for (int k = 0; k < alpha->count; ++k) {
      const int i = alpha->index[k];
      if (rec->row_ref_flag[i] == 1) c += a[i] * a[i];
    }
  } else {
    for (int i = 0; i < alpha->dim; ++i) {
      if (rec->row_ref_flag[i] == 1) c += a[i] * a[i];
    }
  }
  const double dq = rec->ref_flag[entering];
  const double dl = leaving >= 0 ? rec->ref_flag[leaving] : 0.0;
  const double ar = a[leaving_pos];
  const double sq = c + dq - ar * ar * (dq - dl);
  return std::sqrt(sq > 0.0 ? sq : 0.0);
}

void devex_update_weights(DevexPricingNorms *rec, Problem *lp, int leaving_pos, int leaving,
                          int entering, WorkVector *alpha, PackedVector **rho,
                          PartitionedVector **pivot_row) {
  Solution *sol = lp->solution;
  const int nT = priced_columns(lp);
  const int r = leaving_pos, q = entering;
  rec->row_ref_flag[r] = rec->ref_flag[q];

  // The pivot row of position r (row r of the inverse times the matrix).
  PartitionedVector *prow = pivot_row ? *pivot_row : nullptr;
  if (!prow) {
    PackedVector *inverse_row = rho ? *rho : nullptr;
    if (!inverse_row) {
      rec->row_solve = PackedVector{0, rec->row_work.index, rec->row_work.values};
      lu_solve_entering(lp->lu, r, &rec->row_solve);
      inverse_row = &rec->row_solve;
      if (rho) *rho = inverse_row;
    }
    const RowwiseCopy *rc = lp->rowwise;
    prow = &rec->pivot_row;
    if (rc && rc->valid) {
      pivot_row_sparse_unsorted(&prow->whole, inverse_row, rc->row_beg, rc->row_end, rc->ind,
                                rc->val, rec->col_filter);
    } else {
      vec_clear(&prow->whole);
    }
    if (pivot_row) *pivot_row = prow;
  }

  const double b = devex_reference_norm(rec, alpha, q, r, leaving);
  if (q < nT) {
    const double w = rec->ref_weight[q];
    if ((b < 1.0 && w > kResetGrowth) || (b >= 1.0 && w > kResetGrowth * b)) {
      const int held = sol->head[r];
      sol->head[r] = q;
      primal_reference_weights(lp);
      sol->head[r] = held;
      rec->stale = 1;
      return;
    }
  }

  const double ar = std::fabs(alpha->values[r]);
  const double e = ar > 0.0 ? b / ar : b;
  const double *g = prow->whole.values;
  auto raise = [&](int j) {
    const double v = e * std::fabs(g[j]);
    if (j < nT && v > rec->ref_weight[j]) {
      rec->ref_weight[j] = v;
      rec->ratio[j] = sol->dj[j] / v;
    }
  };
  if (prow->whole.count >= 0) {
    for (int k = 0; k < prow->whole.count; ++k) raise(prow->whole.index[k]);
  } else {
    for (int j = 0; j < prow->whole.dim; ++j)
      if (g[j] != 0.0) raise(j);
  }
  if (leaving >= 0 && leaving < nT) rec->ref_weight[leaving] = e >= 1.0 ? e : 1.0;
}

int devex_pick(DevexPricingNorms *rec, Problem *lp, double tol, const int *marks) {
  if (rec->stale) {
    devex_rebuild_ratios(lp, lp->solution->dj, rec->ref_weight, rec->ratio);
    rec->stale = 0;
  }
  return pick_with_free_list(rec->free_list, &rec->free_count, &rec->selector, rec->ratio, lp,
                             tol, marks);
}

// ---- Candidate list ----------------------------------------------------------------------

int candidate_pick(FullPricingRecord *rec, Problem *lp, double tol, const int *marks) {
  return pick_with_free_list(rec->free_list, &rec->free_count, &rec->selector, lp->solution->dj,
                             lp, tol, marks);
}

void candidate_reset_scan(FullPricingRecord *rec, Problem *) {
  selector_invalidate(&rec->selector);
}

int candidate_recompute(FullPricingRecord *rec, Problem *lp) {
  Solution *sol = lp->solution;
  const int status = compute_pivot_row(lp, sol->pi, sol->dj, rec->signed_cost);
  candidate_reset_scan(rec, lp);
  return status;
}

void candidate_changed_columns(FullPricingRecord *rec, Problem *lp, int count,
                               const int *columns) {
  selector_update(&rec->selector, lp->solution->dj, count, columns);
}
