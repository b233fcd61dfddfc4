// Primal steepest-edge pricing: the record, the initial reference weights,
// their update after each pivot, and the choice of the entering column.
//
// gamma_j = 1 + ||B^-1 a_j||^2 for every column (slacks included); the
// entering column minimizes v_j = d_j |d_j| / gamma_j over the columns with
// negative v (d the signed reduced costs, negative when improving).  Basic
// and fixed columns carry v = 1e37.
//
// Pivot rows follow the library's rule r_j = -rho^T a_j over the plain
// row-wise copy, whose entries of a column at its upper bound are negated.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/norms_common.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_state.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

constexpr int kPricingFromSlackBasis = 3;  // pricing word that starts from slack-basis weights

// Any missing link in the chain gives null, so primal_norms_free can be called when no record was
// set up.
PrimalPricingNorms *steep_of(const Problem *lp) {
  return lp && lp->primal ? lp->primal->steep : nullptr;
}

// Columns of the run that the record's arrays cover.
int run_columns(const Problem *lp, const PrimalPricingNorms *rec) {
  // The arrays have room for ncols_next plus one slack per row as counted at allocation. If the
  // problem has since grown past that, the smaller count keeps every loop over the weights inside
  // the arrays.
  const int n = lp->data->ncols_next;
  return n < rec->ncols ? n : rec->ncols;
}

// The index test comes first because marks are read for structural and range columns alone; a
// slack is not treated as fixed here, and without a mark array no column is.
inline bool is_fixed(const Problem *lp, int j) {
  return j < lp->data->ncols_rng && lp->splx && lp->splx->colmark &&
         lp->splx->colmark[j] == kMarkFixed;
}

inline bool basic_or_fixed(const Problem *lp, int j) {
  return lp->solution->cstat[j] == COL_BASIC || is_fixed(lp, j);
}

// r = -rho^T A over the plain row-wise copy into out (values by column,
// every touched column listed once).  marks: one int per column, zero on
// entry and on return.
void pivot_row_plain(const RowwiseCopy *rc, const PackedVector *rho, WorkVector *out,
                     int *marks) {
  // The loop below accumulates with -=, so the values must start at zero. A null row-wise copy
  // then leaves the row empty.
  vec_clear(out);
  if (!rc) return;
  double *values = out->values;
  int *list = out->index;
  int n = 0;
  for (int q = 0; q < rho->length; ++q) {
    const int i = rho->index[q];
    const double x = rho->values[q];
    if (x == 0.0) continue;
    const int e_end = rc->row_end[i];
    for (int e = rc->row_beg[i]; e < e_end; ++e) {
      const int j = rc->ind[e];
      // First contact is decided by the mark and not by a zero value. If two rows contribute -6
      // and +6, values[j] is back at 0, and a third contribution would list j a second time.
      if (!marks[j]) {
        marks[j] = 1;
        list[n++] = j;
      }
      values[j] -= x * rc->val[e];
    }
  }
  // Only the touched marks are reset, so the cost follows the length of the row and not the number
  // of columns.
  for (int k = 0; k < n; ++k) marks[list[k]] = 0;
  out->count = n;
}

// -a_j^T tau, negated for a column at its upper bound.
double column_tau(const Problem *lp, int j, const double *tau) {
  ColumnView cv;
  colview_get(lp, j, &cv);
  double dot = 0.0;
  for (int k = 0; k < cv.count; ++k) dot += cv.values[k] * tau[cv.rows[k]];
  // The row-wise copy negates a column at its upper bound, so the same flip is made here. The
  // pivot row entry and this product then carry the same sign change, and their product in the
  // weight update does not depend on the bound the column sits at.
  const bool upper = j < lp->data->ncols_rng && lp->solution->cstat[j] == COL_AT_UPPER;
  return upper ? dot : -dot;
}

// Lays out and fills a fresh record (the other primal records are freed first).
int primal_norms_alloc(Environment *env, Problem *lp) {
  PrimalSimplexState *ps = lp->primal;
  primal_partial_free(lp);
  primal_full_free(lp);
  primal_devex_free(lp);
  primal_norms_free(lp);
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int ncols = d->ncols_next + m;  // room for a slack added per row
  const int big = m > ncols ? m : ncols;
  // run_word is used as the capacity of the candidate list; absent or not positive, it gives 0,
  // and the extra slot added in the layout keeps the array from having zero length.
  const int size = lp->splx && lp->splx->run_word > 0 ? lp->splx->run_word : 0;
  const size_t dn = 8 * static_cast<size_t>(ncols), in = 4 * static_cast<size_t>(ncols);
  // The selector covers the run's columns, at most as many as the scale has.
  int sel_n = d->ncols_next;
  if (ps->estimate.estimate && ps->estimate.n > 0 && ps->estimate.n < sel_n) sel_n = ps->estimate.n;

  // All offsets are fixed before the single allocation, so the record and its arrays share one
  // block and are released by one free. An array added here needs its take before mem_alloc and
  // its pointer set afterwards.
  BlockLayout lay;
  lay.take(sizeof(PrimalPricingNorms));
  const size_t free_at = lay.take(in);
  const size_t cand_at = lay.take(4 * (static_cast<size_t>(size) + 1));
  const size_t cost_at = lay.take(dn);
  const size_t weight_at = lay.take(dn);
  const size_t value_at = lay.take(dn);
  const size_t row_at = lay.take(vec_bytes_for_block(m));
  const size_t pivot_at = lay.take(vec_bytes_for_block(ncols));
  const size_t mark_at = lay.take(in);
  const size_t taup_at = lay.take(vec_bytes_for_block(big));
  const size_t tau_at = lay.take(8 * static_cast<size_t>(big));
  const size_t sel_at = lay.take(static_cast<size_t>(selector_bytes_for_block(sel_n)));
  void *block = mem_alloc(lay.size);
  if (!block) return ZLV_ERR_NO_MEMORY;

  auto *rec = static_cast<PrimalPricingNorms *>(block);
  // This clears only the record itself; the arrays behind it hold arbitrary bytes until they are
  // filled one by one below.
  std::memset(rec, 0, sizeof *rec);
  rec->status = 0;
  rec->index = -1;
  rec->ncols = ncols;
  rec->free_list = block_at<int>(block, free_at);
  // The list is a snapshot of the columns that are free now. primal_se_pick drops those that have
  // changed status when it meets them.
  const int *cstat = lp->solution->cstat;
  for (int j = 0; j < d->ncols_next; ++j)
    if (cstat[j] == COL_FREE) rec->free_list[rec->free_count++] = j;
  rec->cand_list = block_at<int>(block, cand_at);
  rec->signed_cost = block_at<double>(block, cost_at);
  rec->weight = block_at<double>(block, weight_at);
  rec->value = block_at<double>(block, value_at);
  std::memset(rec->signed_cost, 0, dn);
  std::memset(rec->value, 0, dn);
  // 1 is the smallest value 1 + ||B^-1 a_j||^2 can take, so the weights are valid divisors even
  // before init_primal_norms runs.
  for (int j = 0; j < ncols; ++j) rec->weight[j] = 1.0;

  vec_init_in_block(&rec->row_work, block_at<void>(block, row_at), m);
  std::memset(rec->row_work.values, 0, 8 * static_cast<size_t>(m));
  rec->row_work.count = 0;
  spvec_init_in_block(&rec->pivot_packed, block_at<void>(block, pivot_at), ncols);
  std::memset(rec->pivot_packed.values, 0, dn);
  // The pivot row is a view on pivot_packed's index and value arrays, not a second buffer, so
  // writing one overwrites the other.
  const WorkVector pivot_whole{ncols, 0, rec->pivot_packed.index, rec->pivot_packed.values};
  pvec_wrap(&rec->pivot_row, &pivot_whole);
  rec->col_mark = block_at<int>(block, mark_at);
  // pivot_row_plain requires zero marks on entry, and each user of this array has to leave it that
  // way.
  std::memset(rec->col_mark, 0, in);
  spvec_init_in_block(&rec->tau_packed, block_at<void>(block, taup_at), big);
  rec->tau = block_at<double>(block, tau_at);
  std::memset(rec->tau, 0, 8 * static_cast<size_t>(big));
  selector_init_in_block(&rec->selector, block_at<void>(block, sel_at), sel_n, &ps->estimate);
  rec->selector.part_count = 1;
  // The values are still zero and say nothing about the reduced costs; the flag makes the first
  // pick compute them all.
  rec->rebuild = 1;
  rec->threads_raw = run_general(env)->threads;

  ps->steep = rec;
  // The retry list borrows the record's candidate array, so it must not outlive the record;
  // primal_norms_free detaches it.
  ps->retry_limit = size;
  ps->retry_list = rec->cand_list;
  return 0;
}

// ---- Initial weights -----------------------------------------------------------

// Saved norms of the start: columns below the saved count, range columns and
// slacks through their row; the other structural columns are computed.
void reinit_primal_norms(Environment *env, Problem *lp, PrimalPricingNorms *rec) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  double *w = rec->weight;
  const int N = run_columns(lp, rec);
  const int n = d->ncols;
  if (norms_display_on(env)) norms_say(env, "Reinitializing primal norms . . .\n");
  // The saved count may exceed the present structural columns or fall short of them. With 8
  // structural columns and 5 saved norms, k is 5, and columns 5, 6 and 7 are handled by the last
  // loop.
  const int k = s->npnorm < n ? s->npnorm : n;
  for (int j = 0; j < k; ++j) w[j] = s->pnorm_col[j];
  // A range column takes the norm saved for the row of its first entry.
  for (int j = n; j < d->ncols_rng && j < N; ++j) w[j] = s->pnorm_row[d->matind[d->matbeg[j]]];
  // Slacks are numbered after the range columns: with ncols_rng = 10, column 12 is slack 2 and
  // takes the norm of row slackrow[2].
  for (int j = d->ncols_rng; j < N; ++j) w[j] = s->pnorm_row[d->slackrow[j - d->ncols_rng]];
  int computed = 0;
  for (int j = k; j < n; ++j) {
    if (is_fixed(lp, j)) {
      w[j] = 1.0;
    } else {
      w[j] = primal_norm_exact(lp, j, &rec->row_work);
      ++computed;
    }
  }
  if (computed > 0 && norms_display_on(env))
    ZLVmsg(env->results_channel, "Computed %d new norms.\n", computed);
}

// Weights of a slack basis: 1 + the column's squared entries for a nonbasic
// matrix column, 2 for a nonbasic slack, 1 for basic and fixed columns.
void primal_norms_slack_basis(Problem *lp, PrimalPricingNorms *rec) {
  // With only unit slacks in the basis, B^-1 changes at most the signs of a column's entries, so
  // no solve is needed. Entries 3 and -4 give 1 + 9 + 16 = 26, and a slack's single unit entry
  // gives 2.
  const ProblemData *d = lp->data;
  const int *cstat = lp->solution->cstat;
  double *w = rec->weight;
  const int N = run_columns(lp, rec);
  for (int j = 0; j < N; ++j) {
    if (j >= d->ncols_rng) {
      w[j] = cstat[j] == COL_BASIC ? 1.0 : 2.0;
      continue;
    }
    if (basic_or_fixed(lp, j)) {
      w[j] = 1.0;
      continue;
    }
    double sum = 1.0;
    for (int e = d->matbeg[j]; e < d->colend[j]; ++e) sum += d->matval[e] * d->matval[e];
    w[j] = sum;
  }
}

// One forward solve per nonbasic, non-fixed column.
void primal_norms_colwise(Environment *env, Problem *lp, PrimalPricingNorms *rec,
                          int *timed_out) {
  if (norms_display_on(env)) norms_say(env, "Initializing primal norms . . .\n");
  const NormsDeadline dl = norms_deadline_start(env, timed_out);
  double *w = rec->weight;
  const int N = run_columns(lp, rec);
  // Every weight is set first, so the columns not reached when the deadline passes keep the usable
  // weight 1.
  for (int j = 0; j < N; ++j) w[j] = 1.0;
  for (int j = 0; j < N; ++j) {
    if (basic_or_fixed(lp, j)) continue;
    w[j] = primal_norm_exact(lp, j, &rec->row_work);
    // The deadline is tested after the solve, so the norm just computed is kept.
    if (norms_deadline_passed(env, dl)) {
      *timed_out = 1;
      break;
    }
  }
}

// gamma_j = 1 + sum over the tableau rows p of alpha_pj^2; a basic column
// with a row no other basic column touches gives its tableau row without a
// solve.  0, or ZLV_ERR_NO_MEMORY without memory for the bookkeeping.
int primal_norms_rowwise(Environment *env, Problem *lp, PrimalPricingNorms *rec,
                         int *timed_out) {
  if (norms_display_on(env)) norms_say(env, "Initializing primal norms rowwise . . .\n");
  const NormsDeadline dl = norms_deadline_start(env, timed_out);
  const ProblemData *d = lp->data;
  const RowwiseCopy *rc = lp->rowwise;
  const int m = d->nrows;
  const int *head = lp->solution->head;
  int *count = mem_calloc_n<int>(m);
  int *row_of = mem_alloc_n<int>(m);
  double *scale = mem_alloc_n<double>(m);
  // A missing row-wise copy is reported with the same status as failed memory. Either way no
  // weight has been touched yet, and init_primal_norms falls back to the columnwise method.
  if (!count || !row_of || !scale || !rc) {
    mem_free(count);
    mem_free(row_of);
    mem_free(scale);
    return ZLV_ERR_NO_MEMORY;
  }
  // count[i] becomes the number of entries the basic columns have in row i.
  for (int p = 0; p < m; ++p) {
    const int v = head[p];
    if (v < d->ncols_rng) {
      for (int e = d->matbeg[v]; e < d->colend[v]; ++e) ++count[d->matind[e]];
    } else {
      ++count[d->slackrow[v - d->ncols_rng]];
    }
  }
  // If row i of the basis holds the single entry a, in position p, then row p of the inverse is
  // the unit row i divided by a. Tableau row p is therefore matrix row i over a, and its squares
  // need the factor 1 / a^2. With a = 2 the scale is 0.25, and a matrix entry 6 adds 36 * 0.25 =
  // 9, which is (6 / 2)^2.
  for (int p = 0; p < m; ++p) {
    const int v = head[p];
    row_of[p] = -1;
    if (v < d->ncols_rng) {
      for (int e = d->matbeg[v]; e < d->colend[v]; ++e) {
        if (count[d->matind[e]] != 1) continue;
        row_of[p] = d->matind[e];
        scale[p] = 1.0 / (d->matval[e] * d->matval[e]);
        break;
      }
    } else if (count[d->slackrow[v - d->ncols_rng]] == 1) {
      row_of[p] = d->slackrow[v - d->ncols_rng];
      scale[p] = 1.0;
    }
  }
  double *w = rec->weight;
  const int N = run_columns(lp, rec);
  for (int j = 0; j < N; ++j) w[j] = 1.0;
  WorkVector *row = &rec->pivot_row.whole;
  for (int p = 0; p < m; ++p) {
    const int i = row_of[p];
    if (i >= 0) {
      // The entries are squared, so the negation of columns at their upper bound in the row-wise
      // copy has no effect.
      for (int e = rc->row_beg[i]; e < rc->row_end[i]; ++e) w[rc->ind[e]] += rc->val[e] * rc->val[e] * scale[p];
      continue;
    }
    // No row belongs to this basic column alone, so row p of the inverse is solved for and
    // multiplied into the matrix.
    lu_btran_unit(lp->lu, p, &rec->tau_packed);
    pivot_row_plain(rc, &rec->tau_packed, row, rec->col_mark);
    for (int k = 0; k < row->count; ++k) {
      const int j = row->index[k];
      w[j] += row->values[j] * row->values[j];
    }
    vec_clear(row);
    // Only rows that needed a solve reach this test. When time runs out, the weights hold partial
    // sums, each at least 1, and the return value is still 0, so no columnwise pass follows.
    if (norms_deadline_passed(env, dl)) {
      *timed_out = 1;
      break;
    }
  }
  rec->tau_packed.length = 0;
  mem_free(count);
  mem_free(row_of);
  mem_free(scale);
  return 0;
}

}  // namespace

// ---- Record -----------------------------------------------------------------------

int primal_setup_steepest_edge(Environment *env, Problem *lp) {
  if (!lp || !lp->data || !lp->primal || !lp->solution || !lp->solution->cstat)
    return ZLV_ERR_NO_PROBLEM;
  // This rule prices from the plain row-wise copy, so the partitioned copy and the pivot row cache
  // are released before the new storage is taken.
  free_partitioned_rowwise_copy(lp);
  free_pivot_row_cache(lp);
  int status = primal_norms_alloc(env, lp);
  if (status == 0) status = build_rowwise_copy(lp);
  // Whichever of the two steps failed, the copy, the cache and the record are all released, so a
  // failed setup leaves no partly built pricing behind.
  if (status != 0) {
    free_rowwise_copy(lp);
    free_pivot_row_cache(lp);
    primal_norms_free(lp);
  }
  return status;
}

void primal_norms_free(Problem *lp) {
  PrimalPricingNorms *rec = steep_of(lp);
  if (!rec) return;
  PrimalSimplexState *ps = lp->primal;
  // The comparison must come before the block is freed. A retry list that belongs to another
  // record is left in place.
  if (ps->retry_list == rec->cand_list) {
    ps->retry_list = nullptr;
    ps->retry_limit = 0;
  }
  mem_free(ps->steep);
}

int primal_pricing_is_steepest_edge(const Problem *lp) {
  const PrimalSimplexState *ps = lp ? lp->primal : nullptr;
  return ps && ps->steep && !ps->partial && !ps->full && !ps->devex ? 1 : 0;
}

// ---- Initial weights -------------------------------------------------------------

double primal_norm_exact(Problem *lp, int j, WorkVector *work) {
  // Costs one forward solve with the current factor and overwrites work with B^-1 a_j. The result
  // is at least 1.
  ColumnView cv;
  colview_get(lp, j, &cv);
  lu_ftran_sparse(lp->lu, &cv, work);
  return 1.0 + vec_norm2_sq(work);
}

void init_primal_norms(Environment *env, Problem *lp, int *timed_out) {
  PrimalPricingNorms *rec = steep_of(lp);
  if (!rec || !lp->solution || !lp->solution->head) return;
  const int m = lp->data->nrows;
  // Saved norms come first, then the slack formula, then solves. The columnwise method needs about
  // ncols_next - m solves and the rowwise one at most m, so they break even at ncols_next = 2m:
  // with 100 rows, 200 columns go columnwise and 201 rowwise.
  if (start_has_pnorms(lp) && run_general(env)->advanced_start) {
    reinit_primal_norms(env, lp, rec);
  } else if (lp->primal->pricing_mode == kPricingFromSlackBasis ||
             !norms_basis_has_matrix_column(lp)) {
    primal_norms_slack_basis(lp, rec);
  } else if (lp->data->ncols_next <= 2 * m) {
    primal_norms_colwise(env, lp, rec, timed_out);
  } else if (primal_norms_rowwise(env, lp, rec, timed_out) != 0) {
    primal_norms_colwise(env, lp, rec, timed_out);
  }
  const int N = run_columns(lp, rec);
  // The cap applies whichever method supplied the weights, saved norms included.
  for (int j = 0; j < N; ++j)
    if (rec->weight[j] > kPrimalNormCap) rec->weight[j] = kPrimalNormCap;
}

// ---- Values and selection --------------------------------------------------------

void primal_se_values_all(Problem *lp, const double *d, const double *gamma, double *v) {
  PrimalPricingNorms *rec = steep_of(lp);
  const int N = run_columns(lp, rec);
  // Multiplying d by its magnitude squares it but keeps the sign: with gamma 2, d = -3 gives -4.5
  // and d = 3 gives 4.5, so improving columns stay negative. The large mark keeps basic and fixed
  // columns from being the minimum.
  for (int j = 0; j < N; ++j)
    v[j] = basic_or_fixed(lp, j) ? kSplxBasicMark : d[j] * std::fabs(d[j]) / gamma[j];
  // The selector's stored state describes the old values and has to be discarded after a full
  // recomputation.
  selector_invalidate(&rec->selector);
}

void primal_se_values_update(Problem *lp, const double *d, const double *gamma, double *v,
                             int count, const int *columns) {
  PrimalPricingNorms *rec = steep_of(lp);
  const int N = run_columns(lp, rec);
  // Past two thirds of the columns a full pass replaces the listed update. With N = 300, a count
  // of 200 stays listed and 201 does not. The wide type keeps the products from overflowing.
  if (2 * static_cast<long long>(N) < 3 * static_cast<long long>(count)) {
    primal_se_values_all(lp, d, gamma, v);
    return;
  }
  // No basic or fixed test is made on this path, so the list is taken to hold nonbasic columns
  // that are not fixed; a basic one would lose its mark.
  for (int k = 0; k < count; ++k) {
    const int j = columns[k];
    v[j] = d[j] * std::fabs(d[j]) / gamma[j];
  }
  selector_update(&rec->selector, v, count, columns);
}

void primal_se_update_values(PrimalPricingNorms *rec, Problem *lp, int count, const int *columns) {
  // A pending rebuild recomputes every value at the next pick, so updating some of them now would
  // be wasted.
  if (rec->rebuild) return;
  primal_se_values_update(lp, lp->solution->dj, rec->weight, rec->value, count, columns);
}

void primal_se_mark_rebuild(PrimalPricingNorms *rec, Problem *) { rec->rebuild = 1; }

void primal_se_pivot_row(PrimalPricingNorms *rec, PackedVector *rho, Problem *lp, int row) {
  // Without a supplied row of the inverse, it is solved for here into tau_packed, whose former
  // contents are lost.
  if (!rho) {
    lu_btran_unit(lp->lu, row, &rec->tau_packed);
    rho = &rec->tau_packed;
  }
  pivot_row_plain(lp->rowwise, rho, &rec->pivot_row.whole, rec->col_mark);
  rec->rebuild = 1;
}

int primal_se_pick(PrimalPricingNorms *rec, Problem *lp, double t, const int *excluded) {
  const double *dj = lp->solution->dj;
  const int *cstat = lp->solution->cstat;
  // Recomputation is deferred to this point, so several changes between two picks cost one pass.
  if (rec->rebuild) {
    primal_se_values_all(lp, dj, rec->weight, rec->value);
    rec->rebuild = 0;
  }
  int best = -1;
  double best_abs = 0.0;
  for (int k = 0; k < rec->free_count;) {
    const int j = rec->free_list[k];
    if (cstat[j] != COL_FREE) {
      // The last entry moves into the freed slot and k stays where it is, so the moved column is
      // examined next. The order of the list is not preserved.
      rec->free_list[k] = rec->free_list[--rec->free_count];
      continue;
    }
    ++k;
    if (excluded && excluded[j]) continue;
    // A free column can move either way, so the magnitude of its reduced cost counts, whatever the
    // sign.
    const double a = std::fabs(dj[j]);
    if (a <= best_abs) continue;
    best_abs = a;
    best = j;
    // A reduced cost this large ends the search at once: the first such column in list order
    // enters, ahead of the selector's choice.
    if (a > kPrimalFreeEnter) return j;
  }
  // The selector's column wins if its reduced cost is beyond t, then the best free column. With t
  // = 1e-6, a selected column at -5e-7 yields to a free one at 3e-6. If neither qualifies, q is
  // returned all the same and may be -1 or within tolerance, so the caller has to test it.
  const int q = selector_pick(&rec->selector, rec->value);
  if (q >= 0 && dj[q] < -t) return q;
  if (best >= 0 && best_abs > t) return best;
  return q;
}

// ---- Weight update -----------------------------------------------------------------

void primal_se_update_weights(PrimalPricingNorms *rec, Problem *lp, int r, int leaving,
                              WorkVector *alpha, PackedVector **rho,
                              PartitionedVector **pivot_row) {
  // The update formula refers to the basis before the pivot: the factor, alpha and any supplied
  // rho or pivot row must all belong to it, and the column statuses must match the signs in the
  // row-wise copy.
  LuFactor *lu = lp->lu;
  const int m = lp->data->nrows;
  double *tau = rec->tau;
  PartitionedVector *prow = pivot_row ? *pivot_row : nullptr;
  PackedVector *rr = rho ? *rho : nullptr;

  // tau = B^-T alpha_q and the pivot row alpha_r.
  if (prow || rr) {
    std::memset(tau, 0, sizeof(double) * static_cast<size_t>(m));
    if (alpha->count >= 0) {
      for (int k = 0; k < alpha->count; ++k) tau[alpha->index[k]] = alpha->values[alpha->index[k]];
    } else {
      std::memcpy(tau, alpha->values, sizeof(double) * static_cast<size_t>(m));
    }
    // The solve works in place: tau goes in as the dense entering column and comes out as B^-T
    // alpha.
    lu_btran(lu, tau, nullptr);
    // With rho supplied but no pivot row, the row is built here and handed back through pivot_row.
    // That pointer refers to the record's own storage and holds good until the row is next
    // overwritten.
    if (!prow) {
      pivot_row_plain(lp->rowwise, rr, &rec->pivot_row.whole, rec->col_mark);
      prow = &rec->pivot_row;
      if (pivot_row) *pivot_row = prow;
    }
  } else {
    // Combined solve: row r of the inverse and tau together.  The entering
    // column goes in packed over the record's row work vector.
    WorkVector *rw = &rec->row_work;
    vec_clear(rw);
    PackedVector in{0, rw->index, rw->values};
    if (alpha->count >= 0) {
      for (int k = 0; k < alpha->count; ++k)
        spvec_push(&in, alpha->index[k], alpha->values[alpha->index[k]]);
    } else {
      for (int p = 0; p < m; ++p)
        if (alpha->values[p] != 0.0) spvec_push(&in, p, alpha->values[p]);
    }
    int32_t listed = 0;
    lu_solve_ratio(lu, r, &in, &rec->tau_packed, tau, rec->col_mark, &listed);
    // The mark array was lent to the solve as scratch space. The entries it used must be zero
    // again before pivot_row_plain, which would otherwise take marked columns as already listed
    // and leave them out.
    for (int k = 0; k < listed; ++k) rec->col_mark[k] = 0;
    for (int k = 0; k < in.length; ++k) rw->values[k] = 0.0;  // all zero again, list empty
    pivot_row_plain(lp->rowwise, &rec->tau_packed, &rec->pivot_row.whole, rec->col_mark);
    prow = &rec->pivot_row;
    if (rho) *rho = &rec->tau_packed;
    if (pivot_row) *pivot_row = prow;
  }

  // The pivot entry must not be zero. gamma_q is the exact new weight of the leaving column, whose
  // new tableau column holds 1 / alpha_rq in row r and -alpha_i / alpha_rq elsewhere. For alpha =
  // (2, 1) with the pivot on 2 it is (1 + 5) / 4 = 1.5, which equals 1 + 0.25 + 0.25.
  const double alpha_rq = alpha->values[r];
  const double gamma_q = (1.0 + vec_norm2_sq(alpha)) / (alpha_rq * alpha_rq);
  const double two_over = 2.0 / alpha_rq;
  double *w = rec->weight;
  // A negative count means the row has no index list yet, and the loops below walk lists.
  if (prow->whole.count < 0) pvec_count(prow);
  const int parts = prow->part_count > 1 ? prow->part_count : 1;
  const double *row_values = prow->whole.values;
  for (int h = 0; h < parts; ++h) {
    const WorkVector *part = &prow->parts[h];
    for (int k = 0; k < part->count; ++k) {
      const int j = part->index[k];
      const double a = row_values[j];
      if (a == 0.0) continue;
      const double s = column_tau(lp, j, tau);
      // gamma_q already contains the division by alpha_rq^2. Take alpha = (2, 1) and column j =
      // (1, 2) with weight 6: a = -1, s = -4, gamma_q = 1.5, so g = 6 + 1.5 - 4 = 3.5. The new
      // column is (0.5, 1.5), and 1 + 0.25 + 2.25 is also 3.5.
      double g = w[j] + a * a * gamma_q - two_over * a * s;
      // An exact weight cannot be below 1, so a smaller result comes from rounding or an inexact
      // old weight. The replacement keeps the divisor in the pricing values at 1 or more.
      if (g < 1.0) g = 1.0 + a * a;
      w[j] = g;
    }
  }
  // Written after the loop, so it overrides anything the loop stored for this column. A negative
  // index or a column beyond the arrays has no weight to set.
  if (leaving >= 0 && leaving < rec->ncols) w[leaving] = gamma_q;
}
