// Primal pricing records and the signed pricing costs of both methods.
//
// The primal state holds at most one pricing record: partial pricing (modes
// -1 and 0), devex (1), steepest edge (2 and 3) or full pricing (4).  Each
// is one block of the library allocator with its arrays laid inside, and
// each holds the candidate list the primal state's rejected-candidate list
// points at while the record lives.
//
// Signed pricing costs: one double per column (slacks included), 1e37 for a
// basic or fixed column; otherwise the primal array holds the signed
// objective coefficient (0 in phase 1 and for slacks), the dual array the
// signed working cost.  Both are negated at the upper bound.
#include <cstdint>
#include <cstring>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/factor_services.h"
#include "simplex/common/pricing.h"
#include "simplex/common/rowwise.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Lays consecutive arrays into one block.  A pass with a null base only
// measures; the pass over the allocated block hands out the addresses.
struct BlockPlan {
  unsigned char *base;
  size_t used;
  void *take(size_t bytes) {
    used = (used + 15) & ~static_cast<size_t>(15);
    void *at = base ? base + used : nullptr;
    used += bytes ? bytes : 1;
    return at;
  }
  template <typename T>
  T *take_n(int n) {
    return static_cast<T *>(take(sizeof(T) * static_cast<size_t>(n > 0 ? n : 0)));
  }
};

// Sizes shared by the records: all columns with slacks, rows, the capacity
// of the candidate list, and the free columns when the set-up runs.  The
// per-column arrays that reduced-cost products fill (over every column of
// the run, slacks added for it included) hold `extended` entries: room for
// one added slack per row.
struct RecordSizes {
  int columns;
  int rows;
  int cand_capacity;
  int free_count;
  int extended;
};

RecordSizes record_sizes(const Problem *lp) {
  const ProblemData *d = lp->data;
  const int run = d->ncols_next > d->ncols_slk ? d->ncols_next : d->ncols_slk;
  RecordSizes s{d->ncols_slk, d->nrows, 1, 0, run + d->nrows};
  if (lp->splx && lp->splx->run_word > 0) s.cand_capacity = lp->splx->run_word + 1;
  const int *cstat = lp->solution ? lp->solution->cstat : nullptr;
  if (cstat) {
    for (int j = 0; j < s.columns; ++j) s.free_count += cstat[j] == COL_FREE;
  }
  return s;
}

// The free (or superbasic) columns in index order.
int fill_free_list(const Problem *lp, int columns, int *list) {
  const int *cstat = lp->solution ? lp->solution->cstat : nullptr;
  int count = 0;
  if (!cstat) return 0;
  for (int j = 0; j < columns; ++j) {
    if (cstat[j] == COL_FREE) list[count++] = j;
  }
  return count;
}

// Points the primal state's rejected-candidate list at a record's list.
void hook_candidate_list(Problem *lp, int *list) {
  PrimalSimplexState *ps = lp->primal;
  ps->retry_list = list;
  ps->retry_limit = lp->splx ? lp->splx->run_word : 0;
}

void unhook_candidate_list(PrimalSimplexState *ps, const int *list) {
  if (ps->retry_list != list) return;
  ps->retry_list = nullptr;
  ps->retry_limit = 0;
}

// A packed vector laid into the plan (indices, then values).
void take_packed(BlockPlan &plan, PackedVector *v, int n) {
  void *at = plan.take(8 * static_cast<size_t>(n / 2) + 8 + 8 * static_cast<size_t>(n));
  if (at) spvec_init_in_block(v, at, n);
}

void take_workvec(BlockPlan &plan, WorkVector *v, int n) {
  void *at = plan.take(vec_bytes_for_block(n));
  if (at) vec_init_in_block(v, at, n);
}

// Allocates a zeroed block of the measured size and lays the record into
// it; `lay` places the arrays after the record (placed is false while
// measuring, when the record is scratch).
template <typename Record, typename Lay>
Record *alloc_record(Lay lay) {
  BlockPlan measure{nullptr, 0};
  measure.take_n<Record>(1);
  Record scratch;
  lay(measure, &scratch, false);
  auto *block = static_cast<unsigned char *>(mem_calloc(measure.used, 1));
  if (!block) return nullptr;
  BlockPlan place{block, 0};
  auto *rec = place.take_n<Record>(1);
  lay(place, rec, true);
  return rec;
}

// ---- The three records ----------------------------------------------------------

int primal_devex_alloc(Problem *lp) {
  primal_partial_free(lp);
  primal_full_free(lp);
  primal_norms_free(lp);
  primal_devex_free(lp);
  PrimalSimplexState *ps = lp->primal;
  const RecordSizes s = record_sizes(lp);
  const int n = s.columns, m = s.rows, x = s.extended;
  auto lay = [&](BlockPlan &plan, DevexPricingNorms *t, bool placed) {
    t->free_list = plan.take_n<int>(s.columns);
    t->cand_list = plan.take_n<int>(s.cand_capacity);
    t->signed_cost = plan.take_n<double>(x);
    t->ref_weight = plan.take_n<double>(x);
    t->ratio = plan.take_n<double>(x);
    take_workvec(plan, &t->row_work, m);
    t->ref_flag = plan.take_n<int>(x);
    t->row_ref_flag = plan.take_n<int>(m);
    take_packed(plan, &t->row_packed, x);
    t->col_filter = plan.take_n<int>(x);
    void *sel = plan.take(static_cast<size_t>(selector_bytes_for_block(n)));
    if (placed) selector_init_in_block(&t->selector, sel, n, &ps->estimate);
  };
  auto *rec = alloc_record<DevexPricingNorms>(lay);
  if (!rec) return ZLV_ERR_NO_MEMORY;
  rec->status = 0;
  rec->index = -1;
  rec->ncols = x;
  rec->free_count = fill_free_list(lp, n, rec->free_list);
  rec->stale = 1;
  for (int j = 0; j < x; ++j) rec->ref_weight[j] = 1.0;
  WorkVector row{x, 0, rec->row_packed.index, rec->row_packed.values};
  pvec_wrap(&rec->pivot_row, &row);
  ps->devex = rec;
  hook_candidate_list(lp, rec->cand_list);
  return 0;
}

int primal_full_alloc(Problem *lp) {
  primal_partial_free(lp);
  primal_devex_free(lp);
  primal_norms_free(lp);
  primal_full_free(lp);
  PrimalSimplexState *ps = lp->primal;
  const RecordSizes s = record_sizes(lp);
  const int n = s.columns, m = s.rows, x = s.extended;
  auto lay = [&](BlockPlan &plan, FullPricingRecord *t, bool placed) {
    t->free_list = plan.take_n<int>(s.columns);
    t->cand_list = plan.take_n<int>(s.cand_capacity);
    t->signed_cost = plan.take_n<double>(x);
    take_workvec(plan, &t->row_work, m);
    t->col_work = plan.take_n<int>(x);
    take_packed(plan, &t->col_packed, x);
    void *sel = plan.take(static_cast<size_t>(selector_bytes_for_block(n)));
    if (placed) selector_init_in_block(&t->selector, sel, n, &ps->estimate);
  };
  auto *rec = alloc_record<FullPricingRecord>(lay);
  if (!rec) return ZLV_ERR_NO_MEMORY;
  rec->status = 0;
  rec->index = -1;
  rec->ncols = x;
  rec->free_count = fill_free_list(lp, n, rec->free_list);
  ps->full = rec;
  hook_candidate_list(lp, rec->cand_list);
  return 0;
}

// Partial-pricing section count for k = ZLV_PARAM_PRICE_CANDIDATES, b
// structural and range columns, m rows and `total` columns with slacks.
int partial_section_count(int k, int b, int m, int total) {
  if (k > 0) {
    const int s = k < total ? k : total;
    return s > 0 ? s : 1;
  }
  if (static_cast<double>(b) < 20.0 * m) {
    if (b < 100) return 5;
    if (b < 500) return 10;
    if (b < 1000) return 15;
    if (b < 2000) return 20;
    if (b < 5000) return 30;
    return 60;
  }
  static const int kLimit[] = {1000,  10000,  20000,  30000,  40000,
                               60000, 80000, 120000, 160000, 200000};
  static const int kSections[] = {5, 10, 20, 25, 30, 35, 40, 45, 50, 55};
  for (int i = 0; i < 10; ++i) {
    if (b < kLimit[i]) return kSections[i];
  }
  return 60;
}

int primal_partial_alloc(Environment *env, Problem *lp) {
  primal_full_free(lp);
  primal_devex_free(lp);
  primal_norms_free(lp);
  primal_partial_free(lp);
  PrimalSimplexState *ps = lp->primal;
  const ProblemData *d = lp->data;
  const RecordSizes s = record_sizes(lp);
  const int b = d->ncols_rng;
  const int sections = partial_section_count(run_general(env)->price_candidates, b, d->nrows,
                                             s.columns);
  int size = b / sections;
  if (size < 1) size = 1;
  // Room for the kept candidates plus one section scan over all columns.
  const int slots = sections + s.columns / size + 2;
  auto lay = [&](BlockPlan &plan, PartialPricingRecord *t, bool) {
    t->cand_list = plan.take_n<int>(s.cand_capacity);
    t->cost = plan.take_n<double>(b);
    t->perm = plan.take_n<int>(slots);
    t->cand_dir = plan.take_n<char>(slots);
    t->cand_col = plan.take_n<int>(slots);
    t->cand_key = plan.take_n<double>(slots);
  };
  auto *rec = alloc_record<PartialPricingRecord>(lay);
  if (!rec) return ZLV_ERR_NO_MEMORY;
  rec->status = 0;
  rec->keep = sections;
  rec->target = sections;
  rec->stride = size;
  rec->next_section = 0;
  rec->cand_count = 0;
  rec->refresh = 1;
  rec->picked_dj = 0.0;
  rec->estimate = &ps->estimate;
  ps->partial = rec;
  hook_candidate_list(lp, rec->cand_list);
  return 0;
}

// ---- Signed pricing costs ----------------------------------------------------------

inline bool priced_out(const Problem *lp, int j) {
  const int *mark = lp->splx ? lp->splx->colmark : nullptr;
  return lp->solution->cstat[j] == COL_BASIC || (mark && mark[j] == kMarkFixed);
}

inline double at_bound_sign(const Problem *lp, int j) {
  return lp->solution->cstat[j] == COL_AT_UPPER ? -1.0 : 1.0;
}

double primal_signed_cost(const Problem *lp, int j) {
  if (priced_out(lp, j)) return kSplxBasicMark;
  const ProblemData *d = lp->data;
  if (lp->primal->phase == 1 || j >= d->ncols_rng) return 0.0;
  return at_bound_sign(lp, j) * d->objsen * d->obj[j];
}

double dual_signed_cost(const Problem *lp, int j) {
  if (priced_out(lp, j)) return kSplxBasicMark;
  return at_bound_sign(lp, j) * lp->data->objsen * lp->dual->cost[j];
}

// The primal signed-cost array: devex first, else full, else steepest edge.
double *primal_signed_costs(const PrimalSimplexState *ps) {
  if (ps->devex) return ps->devex->signed_cost;
  if (ps->full) return ps->full->signed_cost;
  if (ps->steep) return ps->steep->signed_cost;
  return nullptr;
}

// Entries of that array.
int primal_signed_cost_length(const PrimalSimplexState *ps) {
  if (ps->devex) return ps->devex->ncols;
  if (ps->full) return ps->full->ncols;
  if (ps->steep) return ps->steep->ncols;
  return 0;
}

inline bool has_columns(const Problem *lp) {
  return lp && lp->data && lp->solution && lp->solution->cstat;
}

}  // namespace

// ---- Set-up and free ------------------------------------------------------------------

int primal_setup_devex(Problem *lp) {
  if (!lp || !lp->data || !lp->primal) return ZLV_ERR_NO_PROBLEM;
  free_partitioned_rowwise_copy(lp);
  free_pivot_row_cache(lp);
  int status = primal_devex_alloc(lp);
  if (status == 0 && build_rowwise_copy(lp) != 0) status = ZLV_ERR_NO_MEMORY;
  if (status != 0) {
    free_rowwise_copy(lp);
    free_pivot_row_cache(lp);
    primal_devex_free(lp);
  }
  return status;
}

int primal_setup_full(Problem *lp) {
  if (!lp || !lp->data || !lp->primal) return ZLV_ERR_NO_PROBLEM;
  free_partitioned_rowwise_copy(lp);
  free_pivot_row_cache(lp);
  int status = primal_full_alloc(lp);
  if (status == 0 && build_rowwise_copy(lp) != 0) status = ZLV_ERR_NO_MEMORY;
  if (status != 0) {
    primal_full_free(lp);
    free_rowwise_copy(lp);
  }
  return status;
}

int primal_setup_partial(Environment *env, Problem *lp) {
  if (!env || !run_general(env) || !lp || !lp->data || !lp->primal) return ZLV_ERR_NO_PROBLEM;
  if (!lp->dual) {
    free_rowwise_copy(lp);
    free_partitioned_rowwise_copy(lp);
  }
  free_pivot_row_cache(lp);
  const int status = primal_partial_alloc(env, lp);
  if (status != 0) primal_partial_free(lp);
  return status;
}

void primal_devex_free(Problem *lp) {
  if (!lp || !lp->primal || !lp->primal->devex) return;
  PrimalSimplexState *ps = lp->primal;
  unhook_candidate_list(ps, ps->devex->cand_list);
  mem_free(ps->devex);
}

void primal_full_free(Problem *lp) {
  if (!lp || !lp->primal || !lp->primal->full) return;
  PrimalSimplexState *ps = lp->primal;
  unhook_candidate_list(ps, ps->full->cand_list);
  mem_free(ps->full);
}

void primal_partial_free(Problem *lp) {
  if (!lp || !lp->primal || !lp->primal->partial) return;
  PrimalSimplexState *ps = lp->primal;
  unhook_candidate_list(ps, ps->partial->cand_list);
  mem_free(ps->partial);
}

// ---- Devex reference framework ---------------------------------------------------------

void primal_reference_weights(Problem *lp) {
  if (!lp || !lp->primal || !lp->primal->devex || !lp->data) return;
  DevexPricingNorms *dx = lp->primal->devex;
  const int n = lp->data->ncols_slk, m = lp->data->nrows;
  for (int j = 0; j < n; ++j) dx->ref_weight[j] = 1.0;
  for (int j = 0; j < n + m; ++j) dx->ref_flag[j] = 1;
  const int *head = lp->solution ? lp->solution->head : nullptr;
  if (head) {
    for (int p = 0; p < m; ++p) {
      if (head[p] >= 0 && head[p] < n + m) dx->ref_flag[head[p]] = 0;
    }
  }
  std::memset(dx->row_ref_flag, 0, sizeof(int) * static_cast<size_t>(m));
}

// ---- A column a singularity repair took out of the basis ----------------------------------

void primal_pricing_column_removed(Problem *lp, int j, int status) {
  PrimalSimplexState *ps = lp && lp->primal ? lp->primal : nullptr;
  if (!ps || !lp->data || j < 0 || j >= lp->data->ncols_slk) return;
  PrimalPricingNorms *se = ps->steep;
  if (se && se->weight && j < se->ncols) {
    ColumnView col;
    colview_get(lp, j, &col);
    double sum = 1.0;
    for (int k = 0; k < col.count; ++k) sum += col.values[k] * col.values[k];
    se->weight[j] = sum;
  }
  if (status != COL_FREE) return;
  // Every free list has room for all columns with slacks.
  int *list = nullptr;
  int *count = nullptr;
  if (ps->devex) {
    list = ps->devex->free_list;
    count = &ps->devex->free_count;
  } else if (ps->full) {
    list = ps->full->free_list;
    count = &ps->full->free_count;
  } else if (se) {
    list = se->free_list;
    count = &se->free_count;
  }
  if (!list || *count >= lp->data->ncols_slk) return;
  for (int k = 0; k < *count; ++k)
    if (list[k] == j) return;
  list[(*count)++] = j;
}

// ---- Reduced cost of one column ---------------------------------------------------------

void primal_reduced_cost(Problem *lp, int j, double *out, const double *y) {
  const ProblemData *d = lp->data;
  if (j >= d->ncols_rng) {
    const int k = j - d->ncols_rng;
    *out = -d->slackcoef[k] * y[d->slackrow[k]];
    return;
  }
  int phase = 2;
  if (lp->primal) {
    phase = lp->primal->phase;
  } else if (lp->dual) {
    phase = lp->dual->phase;
  }
  double dj = phase == 1 ? 0.0 : d->objsen * d->obj[j];
  for (int e = d->matbeg[j]; e < d->colend[j]; ++e) {
    const double yi = y[d->matind[e]];
    if (yi != 0.0) dj -= yi * d->matval[e];
  }
  const int *cstat = lp->solution ? lp->solution->cstat : nullptr;
  *out = cstat && cstat[j] == COL_AT_UPPER ? -dj : dj;
}

// ---- Signed pricing costs ------------------------------------------------------------------

void pricing_refresh_column(Problem *lp, int j) {
  if (!has_columns(lp) || j < 0 || j >= lp->data->ncols_slk) return;
  if (lp->primal) {
    double *costs = primal_signed_costs(lp->primal);
    if (costs) costs[j] = primal_signed_cost(lp, j);
  }
  if (lp->dual && lp->dual->signed_cost && lp->dual->cost) {
    lp->dual->signed_cost[j] = dual_signed_cost(lp, j);
  }
}

void primal_load_signed_costs(Problem *lp) {
  if (!has_columns(lp) || !lp->primal) return;
  double *costs = primal_signed_costs(lp->primal);
  if (!costs) return;
  const int n = lp->data->ncols_slk;
  for (int j = 0; j < n; ++j) costs[j] = primal_signed_cost(lp, j);
  // Slacks added for the run never enter again once they left the basis.
  const int capacity = primal_signed_cost_length(lp->primal);
  for (int j = n; j < capacity; ++j) costs[j] = kSplxBasicMark;
}

void dual_load_signed_costs(Problem *lp) {
  if (!has_columns(lp) || !lp->dual || !lp->dual->signed_cost || !lp->dual->cost) return;
  DualSimplexState *ds = lp->dual;
  const int n = lp->data->ncols_slk;
  for (int j = 0; j < n; ++j) ds->signed_cost[j] = dual_signed_cost(lp, j);
  ds->costs_current = 1;
}

void pricing_reset_stale(Problem *lp) {
  if (!lp) return;
  if (lp->primal) pricing_clear_marks(lp->primal, lp);
  DualSimplexState *ds = lp->dual;
  if (ds && ds->rejected_rows && ds->row_marks && lp->data) {
    const int m = lp->data->nrows;
    for (int i = 0; i < m; ++i) {
      if (ds->row_marks[i] == kMarkCandidate) ds->row_marks[i] = kMarkNormal;
    }
    ds->rejected_rows = 0;
  }
}
