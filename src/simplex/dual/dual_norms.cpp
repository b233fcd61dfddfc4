// Dual pricing records and the dual steepest-edge weights.
//
// The dual simplex prices its leaving row either by the primal infeasibility
// alone (modes 1 and 5, DualInfeasibilityPricing) or by the infeasibility
// over a per-row weight of the steepest-edge family (modes 2, 3 and 4,
// DualPricingNorms).  This file sets the records up and frees them, computes
// the weights when a run starts (from scratch or from the norms saved with
// the problem's start), and answers the factorization's questions about the
// records.  Weights are indexed by basis position p; rho_p is row p of the
// basis inverse and alpha_p = rho_p A_N the tableau row:
//   mode 2: ||rho_p||^2,  mode 3: 1 + ||rho_p||^2 + ||alpha_p||^2,
//   mode 4: 1.0 at the start, then updated like mode 2.
#include <cstddef>
#include <cstring>

#include "env/env.h"
#include "env/heap.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/services.h"
#include "problem/valid.h"
#include "simplex/common/factor_services.h"
#include "simplex/common/norms_common.h"
#include "simplex/common/pricing.h"
#include "simplex/common/rowwise.h"
#include "simplex/dual/dual_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

constexpr int kModeSteep = 2;  // ||rho_p||^2
constexpr int kModeFull = 3;   // 1 + ||rho_p||^2 + ||alpha_p||^2
constexpr int kModeUnit = 4;   // 1.0 at the start
// A saved norm below this counts as missing.
constexpr double kSavedNormMin = 1e-10;

// The SimplexState's candidate-list size (rows tried on numerical trouble).
int candidate_size(const Problem *lp) {
  const int size = lp->splx ? lp->splx->run_word : 0;
  return size > 0 ? size : 0;
}

// Part count of the dual selectors: the threads of the partitioned copy.
int selector_parts(const Problem *lp) {
  return lp->rowwise_part && lp->rowwise_part->threads > 0 ? lp->rowwise_part->threads : 1;
}

void unhook_candidates(DualSimplexState *ds, const int *list) {
  if (ds->tried_rows != list) return;
  ds->tried_rows = nullptr;
  ds->cand_count = 0;
}

// The row of a basic slack or of the single entry of a range column.
int logical_row(const ProblemData *d, int v) {
  return v < d->ncols_rng ? d->matind[d->matbeg[v]] : d->slackrow[v - d->ncols_rng];
}

// The rows of the row-wise copy used for tableau rows: every part of the
// partitioned copy when it exists, else the plain copy as a single part.
struct CopyRows {
  int parts = 0;
  int *const *beg = nullptr;
  int *const *end = nullptr;
  const int *ind = nullptr;
  const double *val = nullptr;
  int *one_beg[1] = {nullptr};
  int *one_end[1] = {nullptr};
};

void copy_rows(const Problem *lp, CopyRows &c) {
  if (lp->rowwise_part) {
    const PartitionedRowwiseCopy *pc = lp->rowwise_part;
    c.parts = pc->parts;
    c.beg = pc->row_beg;
    c.end = pc->row_end;
    c.ind = pc->ind;
    c.val = pc->val;
  } else if (lp->rowwise) {
    c.parts = 1;
    c.one_beg[0] = lp->rowwise->row_beg;
    c.one_end[0] = lp->rowwise->row_end;
    c.beg = c.one_beg;
    c.end = c.one_end;
    c.ind = lp->rowwise->ind;
    c.val = lp->rowwise->val;
  }
}

// Sum over the columns of the copy of (rho^T a_j)^2.  row holds one double
// per column and is all zero on entry and on return; list has as many ints.
double tableau_row_sumsq(const Problem *lp, const PackedVector *rho, double *row, int *list) {
  CopyRows c;
  copy_rows(lp, c);
  if (c.parts == 0 || !row) return 0.0;
  const int ncols = lp->data->ncols_next;
  // Each touched entry lists at most one column, so the list cannot
  // overflow while the touched entries stay within the column count.
  int64_t touched = 0;
  for (int q = 0; q < rho->length; ++q) {
    const int i = rho->index[q];
    for (int h = 0; h < c.parts; ++h) touched += c.end[h][i] - c.beg[h][i];
  }
  const bool listed = list && touched <= ncols;
  int n = 0;
  for (int q = 0; q < rho->length; ++q) {
    const int i = rho->index[q];
    const double x = rho->values[q];
    if (x == 0.0) continue;
    for (int h = 0; h < c.parts; ++h) {
      const int e_end = c.end[h][i];
      for (int e = c.beg[h][i]; e < e_end; ++e) {
        const int j = c.ind[e];
        if (listed && row[j] == 0.0) list[n++] = j;
        row[j] -= x * c.val[e];
      }
    }
  }
  double sum = 0.0;
  if (listed) {
    // A column listed twice (its sum passed through 0.0) adds 0.0 the second time.
    for (int k = 0; k < n; ++k) {
      const int j = list[k];
      sum += row[j] * row[j];
      row[j] = 0.0;
    }
  } else {
    for (int j = 0; j < ncols; ++j) {
      if (row[j] == 0.0) continue;
      sum += row[j] * row[j];
      row[j] = 0.0;
    }
  }
  return sum;
}

// The dual state's work vector seen as a packed vector (m entries).
PackedVector packed_view(WorkVector *work) { return PackedVector{0, work->index, work->values}; }

// After the work vector served as packed scratch: its values are arbitrary
// and its list is not built.
void release_work(WorkVector *work) { work->count = -1; }

// Empties the dual state's pivot-row vector: values cleared, lists unbuilt.
void empty_pivot_row(DualSimplexState *ds) {
  PartitionedVector *pv = &ds->pivot_row;
  if (!pv->whole.values) return;
  std::memset(pv->whole.values, 0, sizeof(double) * static_cast<size_t>(pv->whole.dim));
  pv->whole.count = -1;
  if (pv->part_count > 1)
    for (int h = 0; h < pv->part_count; ++h) pv->parts[h].count = -1;
}

// Makes the dual state's pivot-row values all zero before they serve as scratch.
void clear_pivot_row(DualSimplexState *ds) {
  if (ds->pivot_row.whole.values) pvec_clear(&ds->pivot_row);
}

// Rows touched by exactly one basic column: per row the count of basic
// columns with an entry in it, the last such position and its entry.
struct Singletons {
  int *count = nullptr;
  int *pos = nullptr;
  double *val = nullptr;
};

bool singletons_alloc(Singletons &s, int m) {
  s.count = mem_calloc_n<int>(m);
  s.pos = mem_alloc_n<int>(m);
  s.val = mem_alloc_n<double>(m);
  return s.count && s.pos && s.val;
}

void singletons_free(Singletons &s) {
  mem_free(s.count);
  mem_free(s.pos);
  mem_free(s.val);
}

void singletons_fill(const Problem *lp, Singletons &s) {
  const ProblemData *d = lp->data;
  const int *head = lp->solution->head;
  const int m = d->nrows;
  for (int p = 0; p < m; ++p) {
    const int v = head[p];
    if (v < d->ncols_rng) {
      ColumnView cv;
      colview_get(lp, v, &cv);
      for (int k = 0; k < cv.count; ++k) {
        const int r = cv.rows[k];
        ++s.count[r];
        s.pos[r] = p;
        s.val[r] = cv.values[k];
      }
    } else {
      const int r = d->slackrow[v - d->ncols_rng];
      ++s.count[r];
      s.pos[r] = p;
      s.val[r] = 1.0;
    }
  }
}

// Placeholders, then the weights of positions that own a private row: the
// row of the inverse at such a position is e_r / v.  Without memory for
// the bookkeeping every weight keeps its placeholder (computed exactly).
void singleton_weights(const Problem *lp, double *w, int mode) {
  const int m = lp->data->nrows;
  const double placeholder = mode == kModeFull ? 0.0 : -1.0;
  for (int p = 0; p < m; ++p) w[p] = placeholder;
  Singletons s;
  if (singletons_alloc(s, m)) {
    singletons_fill(lp, s);
    for (int r = 0; r < m; ++r) {
      if (s.count[r] != 1) continue;
      const double v2 = s.val[r] * s.val[r];
      w[s.pos[r]] = mode == kModeFull ? 1.0 + (1.0 + rowwise_row_sumsq(lp, r)) / v2 : 1.0 / v2;
    }
  }
  singletons_free(s);
}

// A weight that still needs its exact value.
inline bool needs_exact(double w, int mode) { return mode == kModeFull ? w < 1.0 : w < 0.0; }

// The exact weight of position p for the mode.
double exact_weight(Problem *lp, int p, int mode, PackedVector *rho, double *work, int *mark,
                    IntHeap *heap) {
  if (mode == kModeFull) {
    WorkVector *row = lp->dual ? &lp->dual->pivot_row.whole : nullptr;
    return dual_full_norm_exact(lp, p, rho, row ? row->values : nullptr,
                                row ? row->index : nullptr, work, mark, heap);
  }
  return dual_norm_exact(lp, p, rho, work, mark, heap);
}

// Single-worker computation (modes 2 and 3): the singleton shortcut, then
// one exact norm per remaining position, watching the deadline.
void dual_norms_init_single(Environment *env, Problem *lp, double *w, int mode, int *timed_out) {
  DualSimplexState *ds = lp->dual;
  const NormsDeadline dl = norms_deadline_start(env, timed_out);
  if (norms_display_on(env))
    norms_say(env, mode == kModeFull ? "Initializing dual full norms . . .\n"
                               : "Initializing dual steep norms . . .\n");
  if (mode == kModeFull) clear_pivot_row(ds);
  singleton_weights(lp, w, mode);
  PackedVector rho = packed_view(&ds->work_vec);
  const int m = lp->data->nrows;
  for (int p = 0; p < m; ++p) {
    if (!needs_exact(w[p], mode)) continue;
    w[p] = exact_weight(lp, p, mode, &rho, nullptr, nullptr, nullptr);
    if (norms_deadline_passed(env, dl)) {
      *timed_out = 1;
      break;
    }
  }
  release_work(&ds->work_vec);
  if (mode == kModeFull) empty_pivot_row(ds);
}

// The same with transposed-solve work arrays of its own, allocated up front
// (one worker); no time limit.  0, or ZLV_ERR_NO_MEMORY without memory for the workspace.
int dual_norms_init_prepared(Environment *env, Problem *lp, double *w, int mode) {
  DualSimplexState *ds = lp->dual;
  const int m = lp->data->nrows;
  if (norms_display_on(env))
    norms_say(env, mode == kModeFull ? "Initializing dual full norms . . .\n"
                               : "Initializing dual steep norms . . .\n");
  double *work = mem_calloc_n<double>(static_cast<size_t>(m) + 1);
  int *mark = mem_calloc_n<int>(static_cast<size_t>(m) + 2);
  int *pending = mem_alloc_n<int>(m);
  IntHeap heap{};
  const bool ready = work && mark && pending && heap_int_create(&heap, m) == 0;
  int status = 0;
  if (ready) {
    if (mode == kModeFull) clear_pivot_row(ds);
    singleton_weights(lp, w, mode);
    int count = 0;
    for (int p = 0; p < m; ++p)
      if (needs_exact(w[p], mode)) pending[count++] = p;
    PackedVector rho = packed_view(&ds->work_vec);
    for (int k = 0; k < count; ++k) {
      const int p = pending[k];
      w[p] = exact_weight(lp, p, mode, &rho, work, mark, &heap);
    }
    release_work(&ds->work_vec);
    if (mode == kModeFull) empty_pivot_row(ds);
  } else {
    status = ZLV_ERR_NO_MEMORY;
  }
  heap_int_free(&heap);
  mem_free(work);
  mem_free(mark);
  mem_free(pending);
  return status;
}

// Mode 3 on an all-slack basis: 2 plus the squared row of each position's slack.
void dual_full_norms_slack_basis(const Problem *lp, double *w) {
  const ProblemData *d = lp->data;
  const int *head = lp->solution->head;
  for (int p = 0; p < d->nrows; ++p) w[p] = 2.0 + rowwise_row_sumsq(lp, logical_row(d, head[p]));
}

// Lays out and fills a fresh infeasibility-pricing record.
int dual_pricing_alloc(Problem *lp) {
  DualSimplexState *ds = lp->dual;
  dual_norms_free(lp);
  dual_pricing_free(lp);
  const int m = lp->data->nrows;
  const int size = candidate_size(lp);
  BlockLayout lay;
  lay.take(sizeof(DualInfeasibilityPricing));
  const size_t values_at = lay.take(8 * static_cast<size_t>(m));
  const size_t cand_at = lay.take(4 * (static_cast<size_t>(size) + 1));
  const size_t sel_at = lay.take(static_cast<size_t>(selector_bytes_for_block(m)));
  void *block = mem_alloc(lay.size);
  if (!block) return ZLV_ERR_NO_MEMORY;
  auto *rec = static_cast<DualInfeasibilityPricing *>(block);
  std::memset(rec, 0, sizeof *rec);
  rec->status = 1;
  rec->count = 0;
  rec->index_a = -1;
  rec->index_b = -1;
  rec->values = block_at<double>(block, values_at);
  std::memset(rec->values, 0, sizeof(double) * static_cast<size_t>(m));
  rec->cand_list = block_at<int>(block, cand_at);
  selector_init_in_block(&rec->selector, block_at<void>(block, sel_at), m, &ds->estimate);
  rec->selector.part_count = selector_parts(lp);
  ds->infeas_pricing = rec;
  ds->cand_count = size;
  ds->tried_rows = rec->cand_list;
  return 0;
}

// Sets up the steepest-edge record; an existing one of the right size keeps
// its weights and valid flag.
int dual_norms_alloc(Problem *lp) {
  DualSimplexState *ds = lp->dual;
  dual_pricing_free(lp);
  const int m = lp->data->nrows;
  const int size = candidate_size(lp);
  DualPricingNorms *rec = ds->norms;
  if (rec && (rec->selector.n != m || rec->cand_capacity < size + 1)) {
    dual_norms_free(lp);
    rec = nullptr;
  }
  if (!rec) {
    const size_t dm = 8 * static_cast<size_t>(m);
    BlockLayout lay;
    lay.take(sizeof(DualPricingNorms));
    const size_t tau_at = lay.take(dm);
    const size_t cand_at = lay.take(4 * (static_cast<size_t>(size) + 1));
    const size_t weights_at = lay.take(dm);
    const size_t values_at = lay.take(dm);
    const size_t sel_at = lay.take(static_cast<size_t>(selector_bytes_for_block(m)));
    void *block = mem_alloc(lay.size);
    if (!block) return ZLV_ERR_NO_MEMORY;
    rec = static_cast<DualPricingNorms *>(block);
    std::memset(rec, 0, sizeof *rec);
    rec->norms_valid = 0;
    rec->tau_pending = 1;
    rec->tau = block_at<double>(block, tau_at);
    rec->cand_list = block_at<int>(block, cand_at);
    rec->weights = block_at<double>(block, weights_at);
    rec->values = block_at<double>(block, values_at);
    rec->cand_capacity = size + 1;
    std::memset(rec->tau, 0, dm);
    std::memset(rec->weights, 0, dm);
    std::memset(rec->values, 0, dm);
    if (m > 0) rec->weights[0] = -1.0;
    selector_init_in_block(&rec->selector, block_at<void>(block, sel_at), m, &ds->estimate);
    ds->norms = rec;
  }
  rec->mode = ds->pricing_mode;
  rec->status = 1;
  rec->index = -1;
  rec->word_a = -1;
  rec->word_b = -1;
  rec->selector.part_count = selector_parts(lp);
  ds->cand_count = size;
  ds->tried_rows = rec->cand_list;
  return 0;
}

bool has_dual_state(const Problem *lp) { return lp && lp->data && lp->dual && lp->solution; }

}  // namespace

// ---- Records ------------------------------------------------------------------

int dual_setup_infeasibility_pricing(Environment *, Problem *lp) {
  if (!has_dual_state(lp)) return ZLV_ERR_NO_PROBLEM;
  const int status = dual_pricing_alloc(lp);
  if (status != 0) {
    free_rowwise_copy(lp);
    free_partitioned_rowwise_copy(lp);
    dual_pricing_free(lp);
  }
  return status;
}

int dual_setup_steepest_edge(Environment *, Problem *lp) {
  if (!has_dual_state(lp)) return ZLV_ERR_NO_PROBLEM;
  const int status = dual_norms_alloc(lp);
  if (status != 0) {
    free_rowwise_copy(lp);
    free_partitioned_rowwise_copy(lp);
    dual_norms_free(lp);
  }
  return status;
}

void dual_pricing_free(Problem *lp) {
  if (!lp || !lp->dual || !lp->dual->infeas_pricing) return;
  unhook_candidates(lp->dual, lp->dual->infeas_pricing->cand_list);
  mem_free(lp->dual->infeas_pricing);
}

void dual_norms_free(Problem *lp) {
  if (!lp || !lp->dual || !lp->dual->norms) return;
  unhook_candidates(lp->dual, lp->dual->norms->cand_list);
  mem_free(lp->dual->norms);
}

void kill_dnorms_state(Problem *lp) {
  if (lp && lp->dual && lp->dual->norms) lp->dual->norms->norms_valid = 0;
}

int dual_state_norms_ready(const DualSimplexState *state) {
  return state && state->norms && state->norms->norms_valid ? 1 : 0;
}

// ---- Exact norms ----------------------------------------------------------------

double dual_norm_exact(Problem *lp, int p, PackedVector *rho, double *work, int *mark,
                       IntHeap *heap) {
  if (work)
    lu_btran_unit_ws(lp->lu, p, rho, work, mark, heap);
  else
    lu_btran_unit(lp->lu, p, rho);
  return spvec_norm2_sq(rho);
}

double dual_full_norm_exact(Problem *lp, int p, PackedVector *rho, double *row, int *list,
                            double *work, int *mark, IntHeap *heap) {
  const double rho_sq = dual_norm_exact(lp, p, rho, work, mark, heap);
  return 1.0 + rho_sq + tableau_row_sumsq(lp, rho, row, list);
}

double rowwise_row_sumsq(const Problem *lp, int i) {
  CopyRows c;
  copy_rows(lp, c);
  double sum = 0.0;
  for (int h = 0; h < c.parts; ++h) {
    const int e_end = c.end[h][i];
    for (int e = c.beg[h][i]; e < e_end; ++e) sum += c.val[e] * c.val[e];
  }
  return sum;
}

// ---- Initial weights ---------------------------------------------------------------

void init_dual_norms(Environment *env, Problem *lp, int *timed_out) {
  if (!has_dual_state(lp) || !lp->dual->norms || lp->dual->norms->norms_valid) return;
  DualSimplexState *ds = lp->dual;
  DualPricingNorms *rec = ds->norms;
  double *w = rec->weights;
  const int m = lp->data->nrows;
  const int mode = rec->mode;

  if (start_has_dnorms(lp) && run_general(env)->advanced_start) {
    const int status =
        reinit_dual_norms(env, lp, w, mode, &ds->work_vec, ds->pivot_row.whole.values);
    empty_pivot_row(ds);
    if (status != 0)
      ZLVmsg(env->warning_channel, "Not enough memory to reinitialize norms.\n");
    else
      rec->norms_valid = 1;
  }
  if (rec->norms_valid) return;

  if (mode == kModeUnit) {
    for (int p = 0; p < m; ++p) w[p] = 1.0;
  } else if (!norms_basis_has_matrix_column(lp)) {
    if (mode == kModeFull)
      dual_full_norms_slack_basis(lp, w);
    else
      for (int p = 0; p < m; ++p) w[p] = 1.0;
  } else if (run_general(env)->threads < 2 || dual_norms_init_prepared(env, lp, w, mode) != 0) {
    dual_norms_init_single(env, lp, w, mode, timed_out);
  }
  rec->norms_valid = 1;
}

int reinit_dual_norms(Environment *env, Problem *lp, double *weights, int mode, WorkVector *work,
                      double *partitioned_values) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  const int m = d->nrows;
  const int n = d->ncols;
  if (norms_display_on(env) && lp->solution->itcnt == 0) {
    norms_say(env, "Reinitializing dual norms . . .\n");
  }

  // Saved norms by code: columns j >= 0 and rows -1 - i.  The dual state's
  // own vectors serve as the two arrays when the caller passed them.
  const bool own = partitioned_values && lp->dual &&
                   partitioned_values == lp->dual->pivot_row.whole.values && lp->lu &&
                   lp->lu->work && lp->dual->pivot_row.whole.dim >= n;
  if (own) clear_pivot_row(lp->dual);
  double *cols = own ? partitioned_values : mem_calloc_n<double>(n);
  double *rows = own ? lp->lu->work : mem_calloc_n<double>(m);
  if (!cols || !rows) {
    mem_free(cols);
    mem_free(rows);
    return ZLV_ERR_NO_MEMORY;
  }
  const int saved = s ? s->ndnorm : 0;
  for (int k = 0; k < saved; ++k) {
    const int code = s->dnorm_head[k];
    if (code >= 0 && code < n)
      cols[code] = s->dnorm[k];
    else if (code < 0 && -1 - code < m)
      rows[-1 - code] = s->dnorm[k];
  }
  const int *head = lp->solution->head;
  for (int p = 0; p < m; ++p) {
    const int v = head[p];
    weights[p] = v < n ? cols[v] : rows[logical_row(d, v)];
  }
  if (own) {
    for (int k = 0; k < saved; ++k) {
      const int code = s->dnorm_head[k];
      if (code >= 0 && code < n)
        cols[code] = 0.0;
      else if (code < 0 && -1 - code < m)
        rows[-1 - code] = 0.0;
    }
  } else {
    mem_free(cols);
    mem_free(rows);
  }

  if (mode == kModeFull && lp->dual) clear_pivot_row(lp->dual);
  PackedVector rho = packed_view(work);
  int computed = 0;
  for (int p = 0; p < m; ++p) {
    if (weights[p] >= kSavedNormMin) continue;
    weights[p] = exact_weight(lp, p, mode == kModeFull ? kModeFull : kModeSteep, &rho, nullptr,
                              nullptr, nullptr);
    ++computed;
  }
  release_work(work);
  if (computed > 0 && norms_display_on(env)) {
    ZLVmsg(env->results_channel, "Computed %d new norms.\n", computed);
  }
  return 0;
}

// ---- Services to the factorization --------------------------------------------

int dual_pricing_exists(const Problem *lp) {
  return lp && lp->dual && (lp->dual->infeas_pricing || lp->dual->norms) ? 1 : 0;
}

void dual_pricing_move_position(Problem *lp, int to, int from) {
  if (!lp || !lp->dual || to == from) return;
  DualSimplexState *ds = lp->dual;
  if (ds->infeas_pricing) ds->infeas_pricing->values[to] = ds->infeas_pricing->values[from];
  if (ds->norms) {
    ds->norms->values[to] = ds->norms->values[from];
    ds->norms->weights[to] = ds->norms->weights[from];
  }
}

void dual_pricing_mark_position(Problem *lp, int pos, int mark) {
  if (lp && lp->dual && lp->dual->row_marks) lp->dual->row_marks[pos] = mark;
}

void dual_pricing_reset_norm(Problem *lp, int pos, int row) {
  if (!lp || !lp->dual || !lp->dual->norms) return;
  DualPricingNorms *rec = lp->dual->norms;
  if (!(rec->weights[0] > 0.0)) return;
  const bool copy = lp->rowwise || lp->rowwise_part;
  rec->weights[pos] = rec->mode == kModeFull && copy ? 2.0 + rowwise_row_sumsq(lp, row) : 1.0;
}

int dual_pricing_mode_flags(const Problem *lp, int *first, int *second) {
  const DualSimplexState *ds = lp ? lp->dual : nullptr;
  *first = ds && ds->infeas_pricing ? 1 : 0;
  *second = ds && ds->norms ? 1 : 0;
  return *first || *second;
}

// ---- API ------------------------------------------------------------------------

extern "C" ZLV_EXPORT void ZLVkilldnorms(ZLVlp lp) {
  if (!lp_is_valid(lp) || !lp_type_is_modifiable(lp)) return;
  kill_dnorms_state(lp);
  StartRecord *s = lp->start;
  if (s && (s->dnorm || s->dnorm_head)) {
    mem_free(s->dnorm);
    mem_free(s->dnorm_head);
    s->ndnorm = 0;
  }
}
