// What the search reads back from the incumbent store: the stored solution
// with its statuses, the summary handed from a presolved problem's store to
// the original's, the integrality checks of the incumbent's values, its
// integer values for a MIP start, and the removal of rows and columns from
// its saved statuses and norms.
#include <algorithm>
#include <climits>
#include <cmath>

#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/delete.h"
#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "zolva.h"

namespace {

bool integral_type(char t) { return t == 'B' || t == 'I' || t == 'N'; }

// Copies min(space, count) statuses; a space below count is answered with
// the negative shortfall.  false when the space was short.
bool copy_statuses(int count, const int *src, int *space, int *dst) {
  // A space already below zero gives a negative n, so nothing is copied and the shortfall only
  // grows. With space 5 and count 8, five statuses are copied, space becomes -3 and the answer is
  // false; with space 8 and count 5, space ends at 3.
  const int n = std::min(*space, count);
  if (dst && n > 0) std::copy(src, src + n, dst);
  const bool short_space = *space < count;
  *space -= count;
  return !short_space;
}

// Removes entries first..last of a status array of *count entries.
void drop_range(int *array, int *count, int first, int last) {
  // The clamp lets a caller pass a last index far past the end. Dropping 2..3 of 6 entries moves
  // entries 4 and 5 down to 2 and 3 and leaves a count of 4; an empty or negative range changes
  // nothing.
  last = std::min(last, *count - 1);
  if (first < 0 || last < first) return;
  std::copy(array + last + 1, array + *count, array + first);
  *count -= last - first + 1;
}

// Rows and columns are handled independently, and a range with last below first skips its half.
// Unlike drop_range, nothing is clamped here, so the caller must bound the ranges first.
void warm_drop(NodeWarmStart *ws, int first_row, int last_row, int first_col, int last_col) {
  if (!ws) return;
  if (first_row >= 0 && last_row >= first_row) {
    if (ws->dual_norms)
      lp_dnorms_drop_rows(ws->dual_head, ws->dual_norms, &ws->dual_count, first_row, last_row);
    if (ws->primal_rows)
      lp_pnorms_drop_rows(ws->primal_cols, ws->primal_rows, &ws->primal_col_count,
                          &ws->primal_row_count, first_row, last_row);
  }
  if (first_col >= 0 && last_col >= first_col) {
    if (ws->dual_norms)
      lp_dnorms_drop_cols(ws->dual_head, ws->dual_norms, &ws->dual_count, first_col, last_col);
    if (ws->primal_cols)
      lp_pnorms_drop_cols(ws->primal_cols, ws->primal_rows, &ws->primal_col_count,
                          &ws->primal_row_count, first_col, last_col);
  }
}

}  // namespace

int incumbent_copy_out(const IncumbentSlot *slot, double *objective, double *values,
                       int *cstat_space, int *cstat, int *rstat_space, int *rstat) {
  if (objective) *objective = slot->objective;
  if (values && slot->values) std::copy(slot->values, slot->values + slot->nvalues, values);
  bool ok = true;
  // The copy stands to the left of && so that it runs even after an earlier shortage: both spaces
  // then report their own remainder or shortfall.
  if (cstat_space) ok = copy_statuses(slot->ncstat, slot->cstat, cstat_space, cstat) && ok;
  if (rstat_space) ok = copy_statuses(slot->nrstat, slot->rstat, rstat_space, rstat) && ok;
  return ok ? 0 : ZLV_ERR_ARRAY_TOO_SHORT;
}

// Values and statuses stay behind; only the node, objective, cutoff and step are taken over. The
// cutoff must be set before it is published.
void incumbent_copy_summary(IncumbentStore *dst, const IncumbentStore *src) {
  dst->own.node = src->own.node;
  dst->own.objective = src->own.objective;
  dst->own.cutoff = src->own.cutoff;
  dst->step = src->step;
  incumbent_publish_cutoff(dst);
}

double incumbent_max_infeasibility(const IncumbentStore *store, const char *ctype, double tol) {
  double worst = 0.0;
  for (int j = 0; ctype && j < store->ncols; ++j) {
    if (!integral_type(ctype[j])) continue;
    const double x = store->own.values[j];
    // Adding tol before the floor makes a value just under an integer count as reached: 2.9999999
    // with tol 1e-6 gives a slightly negative f, which never raises worst. 2.7 gives 0.7, folded
    // to 0.3 below.
    double f = x - std::floor(x + tol);
    if (f > 0.5) f = 1.0 - f;
    worst = std::max(worst, f);
  }
  return worst;
}

int incumbent_bad_binary(const IncumbentStore *store, const char *ctype, double tol) {
  for (int j = 0; ctype && j < store->ncols; ++j) {
    const double x = store->own.values[j];
    // Checks the range only, not integrality: 0.5 passes. The first offending column is returned,
    // or -1 if there is none.
    if (ctype[j] == 'B' && (x < -tol || x > 1.0 + tol)) return j;
  }
  return -1;
}

int incumbent_integer_values(const IncumbentStore *store, int *cols, double *values,
                             const char *ctype) {
  int n = 0;
  for (int j = 0; ctype && j < store->ncols; ++j) {
    // Every type but 'C' is listed, so semi-continuous 'S' columns come along too. Both arrays
    // need room for up to ncols entries.
    if (ctype[j] == 'C') continue;
    cols[n] = j;
    values[n] = store->own.values[j];
    ++n;
  }
  return n;
}

void incumbent_delete_entries(IncumbentStore *store, int first_row, int last_row, int first_col,
                              int last_col) {
  IncumbentSlot *slot = &store->own;
  // A negative node marks a slot without a solution, the state incumbent_refuse leaves.
  if (slot->node < 0) return;
  // Bounds the ranges for warm_drop, and must precede drop_range, which lowers these counts.
  last_row = std::min(last_row, slot->nrstat - 1);
  last_col = std::min(last_col, slot->ncstat - 1);
  warm_drop(slot->warm, first_row, last_row, first_col, last_col);
  drop_range(slot->rstat, &slot->nrstat, first_row, last_row);
  drop_range(slot->cstat, &slot->ncstat, first_col, last_col);
}

// ---- The driver's checks and clean-up on the searched problem ----------------------
double incumbent_unscaled_violation(Environment *, const Problem *lp) {
  const MipData *m = lp->mip;
  return incumbent_max_infeasibility(m->search->incumbent, lp->data->ctype,
                                     m->settings->par->inttol);
}

int incumbent_binary_outside(Environment *, const Problem *lp) {
  const MipData *m = lp->mip;
  return incumbent_bad_binary(m->search->incumbent, lp->data->ctype, m->settings->par->inttol);
}

void incumbent_refuse(IncumbentStore *store) {
  IncumbentSlot *own = &store->own;
  own->node = -1;
  own->objective = kSearchNone;
  // With the solution gone, the cutoff falls back to the caller's, and publishing comes last so
  // that it sees this value.
  own->cutoff = store->caller_cutoff;
  own->ncstat = own->nrstat = 0;
  mem_free(own->cstat);
  mem_free(own->rstat);
  warmstart_free(&own->warm);
  incumbent_publish_cutoff(store);
}

void incumbent_delete_rows(IncumbentStore *store, int first) {
  // INT_MAX is cut to the last saved row status, and 0..-1 is the empty column range.
  incumbent_delete_entries(store, first, INT_MAX, 0, -1);
}
