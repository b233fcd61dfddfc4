// The pricing weight estimate: cheap stand-ins for steepest-edge weights,
// one per pricing candidate, taken from the structure of the basis and its
// factorization.  The dual estimate (per basis position) is recomputed after
// each refactorization by pushing unit counts through the factors and kept
// current after each basis update; the primal one (per column) depends on
// the column lengths only.  Small problems, a parameter and strong
// branching keep it off, and then every estimate stays 1.0.
#include <cstring>

#include "env/mem.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/factor_services.h"
#include "simplex/common/pricing.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Counts through the factors are capped at a fifth of the rows, and a basis
// where more than a fifth of the rows turn out dense is left unweighted.
constexpr double kCapShare = 0.2;
constexpr double kDenseShare = 0.2;
// A factor this much fuller than its basis switches the primal estimate off.
constexpr double kPrimalFillRatio = 1.1;

inline bool holds_values(int mode) {
  return mode == WEST_DUAL || mode == WEST_PRIMAL || mode == WEST_DUAL_MARKED ||
         mode == WEST_PRIMAL_MARKED;
}

inline bool resting(int mode) {
  return mode == WEST_ACTIVE || mode == WEST_INACTIVE || mode == WEST_OFF;
}

// Matrix entries of internal column j (a slack counts one).
inline int column_length(const ProblemData *d, int j) {
  return j < d->ncols_rng ? d->colend[j] - d->matbeg[j] : 1;
}

// Half the average entry count of the structural columns in the run: the
// entries of the non-fixed structural and range columns less one per range
// column, over the non-fixed structural columns.  1.0 when no simplex state
// exists or every column is fixed.
double length_shift(const Problem *lp) {
  const ProblemData *d = lp->data;
  const SimplexState *st = lp->splx;
  const int n = d->ncols;
  if (!st || n <= st->nfixed) return 1.0;
  const int *mark = st->colmark;
  double entries = 0.0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (mark && mark[j] == kMarkFixed) continue;
    entries += d->colend[j] - d->matbeg[j];
  }
  const double ranges = d->ncols_rng - d->ncols;
  return 0.5 * (entries - ranges) / (n - st->nfixed);
}

inline double dual_weight(const PricingWeightEstimate *est, int p) {
  return (est->shift + est->length[p]) / (kWeightEstimateDenseCount + est->propagated[p]);
}

}  // namespace

int weight_estimate_bytes(int n) { return kWeightEstimateBytesPer * n + kWeightEstimateBytesExtra; }

void weight_estimate_init(PricingWeightEstimate *est, void *block, int n, int rows, int columns,
                          int off) {
  uintptr_t at = (reinterpret_cast<uintptr_t>(block) + 7) & ~static_cast<uintptr_t>(7);
  const uintptr_t bytes = 8 * static_cast<uintptr_t>(n);
  est->estimate = reinterpret_cast<double *>(at);
  est->propagated = reinterpret_cast<double *>(at + bytes);
  est->length = reinterpret_cast<double *>(at + 2 * bytes);
  est->n = n;
  est->shift = -1.0;
  est->cap = 0.0;
  if (off) {
    est->mode = WEST_OFF;
  } else {
    const double size = static_cast<double>(rows) * static_cast<double>(columns);
    est->mode = size >= kWeightEstimateMinSize ? WEST_ACTIVE : WEST_INACTIVE;
  }
  std::memset(est->propagated, 0, bytes);
  std::memset(est->length, 0, bytes);
  weight_estimate_reset(est);
}

void weight_estimate_reset(PricingWeightEstimate *est) {
  for (int i = 0; i < est->n; ++i) est->estimate[i] = 1.0;
}

// Mirrors the forward solve: the L columns carry each pivot row's count to
// the rows below it in step order, then, from the last position down, the U
// column of each position carries its count to the positions above it.  The
// count that reaches a position is its result, stored by basis position.
void weight_estimate_propagate(const LuFactor *lu, double *out, const double *in) {
  const int m = lu->dim;
  const double cap = m;
  if (out != in) std::memcpy(out, in, sizeof(double) * static_cast<size_t>(m));
  double *w = lu->work;  // indexed by step; zero again on return
  const int32_t *step_row = lu->step_row;
  const int lead = lu->col_singleton_steps;
  for (int k = 0; k < lead && k < m; ++k) w[k] = out[step_row[k]];
  for (int k = lead; k < m; ++k) {
    const double c = out[step_row[k]];
    w[k] = c;
    for (int e = lu->l_begin[k]; e < lu->l_end[k]; ++e) {
      double &t = out[lu->l_index[e]];
      t += c;
      if (t > cap) t = cap;
    }
  }
  // Every row count is in w now: out may take results by basis position.
  const int32_t *p2s = lu->pos_to_step, *step_col = lu->step_col;
  const int u = lu->u_empty_lead;
  for (int p = m - 1; p >= u; --p) {
    const int s = p2s[p];
    const int j = step_col[p];
    const double c = w[s];
    for (int e = lu->ucol_begin[j]; e < lu->ucol_end[j]; ++e) {
      double &t = w[lu->ucol_index[e]];
      t += c;
      if (t > cap) t = cap;
    }
    out[j] = c;
  }
  for (int p = 0; p < u && p < m; ++p) out[step_col[p]] = w[p2s[p]];
  std::memset(w, 0, sizeof(double) * static_cast<size_t>(m));
}

void weight_estimate_on_refactor(PricingWeightEstimate *est, Problem *lp) {
  if (!est || est->mode == WEST_INACTIVE || est->mode == WEST_OFF) return;
  if (!lp || !lp->data || !lp->lu || !lp->solution || !lp->solution->head) return;
  const LuFactor *lu = lp->lu;
  const int m = lu->dim;
  if (m > est->n) return;
  est->shift = length_shift(lp);
  for (int i = 0; i < m; ++i) est->propagated[i] = 1.0;
  weight_estimate_propagate(lu, est->propagated, est->propagated);
  est->cap = kCapShare * m;
  int dense = 0;
  for (int p = 0; p < m; ++p) {
    if (est->propagated[p] > kWeightEstimateDenseCount) ++dense;
    if (est->propagated[p] > est->cap) est->propagated[p] = est->cap;
  }
  const bool marked = est->mode == WEST_MARKED || est->mode == WEST_DUAL_MARKED;
  if (!marked && dense > kDenseShare * m) {
    if (est->mode != WEST_ACTIVE) weight_estimate_reset(est);
    est->mode = WEST_INACTIVE;
    return;
  }
  const ProblemData *d = lp->data;
  const int *head = lp->solution->head;
  for (int p = 0; p < m; ++p) {
    est->length[p] = column_length(d, head[p]);
    est->estimate[p] = dual_weight(est, p);
  }
  est->mode = marked ? WEST_DUAL_MARKED : WEST_DUAL;
}

void weight_estimate_reset_primal(PricingWeightEstimate *est, Problem *lp) {
  if (!est || est->mode == WEST_OFF || !lp || !lp->data) return;
  const LuFactor *lu = lp->lu;
  if (lu && lu->factor_nnz > kPrimalFillRatio * lu->basis_nnz) {
    if (est->mode == WEST_DUAL || est->mode == WEST_PRIMAL) weight_estimate_reset(est);
    est->mode = WEST_INACTIVE;
  }
  if (est->mode == WEST_PRIMAL || est->mode == WEST_INACTIVE) return;
  const ProblemData *d = lp->data;
  est->shift = length_shift(lp);
  const int structural = d->ncols < est->n ? d->ncols : est->n;
  for (int j = 0; j < structural; ++j) {
    // An empty column with no shift would get an infinite weight.
    const double len = est->shift + (d->colend[j] - d->matbeg[j]);
    est->estimate[j] = len > 0.0 ? 1.0 / len : 1.0;
  }
  const double other = 1.0 / (1.0 + est->shift);
  for (int j = structural; j < est->n; ++j) est->estimate[j] = other;
  est->mode = WEST_PRIMAL;
}

void weight_estimate_on_update(PricingWeightEstimate *est, Problem *lp) {
  if (!est || (est->mode != WEST_DUAL && est->mode != WEST_DUAL_MARKED)) return;
  if (!lp || !lp->data || !lp->splx || !lp->dual) return;
  const SimplexState *st = lp->splx;
  const int r = st->after_rowvec_b;  // leaving position of the last pivot
  const int q = st->after_rowvec_a;  // its entering column
  if (r < 0 || r >= est->n || q < 0) return;
  est->length[r] = column_length(lp->data, q);
  const double a = lp->dual->rho.length;
  const int touched = st->rowvec.count > 0 ? st->rowvec.count : 0;
  const int *list = st->rowvec.index;
  for (int k = 0; k < touched; ++k) {
    double &c = est->propagated[list[k]];
    c += a;
    if (c > est->cap) c = est->cap;
  }
  est->propagated[r] = a;
  for (int k = 0; k < touched; ++k) est->estimate[list[k]] = dual_weight(est, list[k]);
}

void weight_estimate_mark(PricingWeightEstimate *est) {
  if (!est) return;
  switch (est->mode) {
    case WEST_DUAL: est->mode = WEST_DUAL_MARKED; break;
    case WEST_PRIMAL: est->mode = WEST_PRIMAL_MARKED; break;
    case WEST_OFF: break;
    default: est->mode = WEST_MARKED; break;
  }
}

void weight_estimate_request(PricingWeightEstimate *est, int wanted) {
  if (!est || wanted < 0 || wanted >= 8) return;
  switch (wanted) {
    case WEST_ACTIVE:
    case WEST_INACTIVE:
    case WEST_OFF:
      if (!resting(est->mode)) weight_estimate_reset(est);
      est->mode = wanted;
      break;
    case WEST_DUAL:
    case WEST_PRIMAL:
      if (est->mode == wanted) break;
      if (!resting(est->mode)) weight_estimate_reset(est);
      est->mode = WEST_ACTIVE;  // the next refactorization computes it
      break;
    default:  // 5, 6, 7: a mark
      if (est->mode == WEST_DUAL) {
        est->mode = WEST_DUAL_MARKED;
      } else if (est->mode == WEST_PRIMAL) {
        est->mode = WEST_PRIMAL_MARKED;
      } else if (est->mode != wanted) {
        est->mode = WEST_MARKED;
      }
      break;
  }
}

int weight_estimate_save(PricingWeightEstimate *est, PricingWeightEstimate *saved) {
  saved->mode = est->mode;
  saved->n = est->n;
  saved->estimate = nullptr;
  if (holds_values(est->mode)) {
    saved->estimate = mem_alloc_n<double>(static_cast<size_t>(est->n));
    if (!saved->estimate) return ZLV_ERR_NO_MEMORY;
    std::memcpy(saved->estimate, est->estimate, sizeof(double) * static_cast<size_t>(est->n));
    weight_estimate_reset(est);
  }
  est->mode = WEST_OFF;
  return 0;
}

void weight_estimate_restore(PricingWeightEstimate *est, PricingWeightEstimate *saved) {
  est->mode = saved->mode;
  if (holds_values(saved->mode) && saved->estimate) {
    std::memcpy(est->estimate, saved->estimate, sizeof(double) * static_cast<size_t>(est->n));
    mem_free(saved->estimate);
  }
  saved->mode = WEST_INACTIVE;
}

PricingWeightEstimate *dual_weight_estimate(Problem *lp) {
  return lp && lp->dual ? &lp->dual->estimate : nullptr;
}

PricingWeightEstimate *primal_weight_estimate(Problem *lp) {
  return lp && lp->primal ? &lp->primal->estimate : nullptr;
}
