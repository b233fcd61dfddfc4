// GUB cover cuts over the rows: marking the row sides whose knapsack has
// GUB structure before the search, and separating them at the root and the
// nodes.
#include <algorithm>

#include "cuts/clique_table.h"
#include "cuts/cut_pool.h"
#include "cuts/gub_cover.h"
#include "cuts/knapsack.h"
#include "env/mem.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "zolva.h"

namespace {

// The knapsack of one row side and the cut read off it.
struct GubRows {
  double *accumulator;
  int *ind, *complement, *cut_ind;
  double *weight, *cut_coef;
  GubWorkspace ws;
};

// A failure can leave some of the arrays allocated, so the caller runs rows_free whatever the
// status; both callers start from a zeroed GubRows.
int rows_create(const Problem *lp, const CliqueTable *t, GubRows *r) {
  // Range columns are counted as well, and the floor of 1 keeps the sizes positive for a problem
  // without columns.
  const size_t n = static_cast<size_t>(std::max({lp->data->ncols, lp->data->ncols_rng, 1}));
  *r = GubRows{mem_calloc_n<double>(n), mem_alloc_n<int>(n), mem_alloc_n<int>(n),
               mem_alloc_n<int>(n), mem_alloc_n<double>(n), mem_alloc_n<double>(n), {}};
  if (!r->accumulator || !r->ind || !r->complement || !r->cut_ind || !r->weight || !r->cut_coef)
    return ZLV_ERR_NO_MEMORY;
  return gubws_create(static_cast<int>(n), t, &r->ws);
}

void rows_free(GubRows *r) {
  mem_free(r->accumulator);
  mem_free(r->ind);
  mem_free(r->complement);
  mem_free(r->cut_ind);
  mem_free(r->weight);
  mem_free(r->cut_coef);
  gubws_free(&r->ws);
}

bool has_cliques(const CliqueTable *t) { return t && t->count > 0 && t->total_members > 0; }

// The knapsack of the side (reject_unit set); its item count, -1 for none.
Knapsack side_knapsack(Problem *lp, SearchState *state, int row, int side, GubRows *r) {
  // The knapsack borrows r's arrays, so the next call for any side overwrites the one returned
  // here.
  Knapsack k{-1, 0.0, r->ind, r->weight, r->complement};
  knapsack_from_row(lp, state, row, side, 1, r->accumulator, &k);
  return k;
}

}  // namespace

int cut_mark_gub_rows(Environment *, Problem *lp, SearchState *state, int *count) {
  *count = 0;
  const CliqueTable *t = state->cliques;
  if (!has_cliques(t) || !state->rowwise) return 0;
  const int rows = lp->data->nrows;
  // Flags already present keep their other bits, since marking only ORs its own in.
  if (!state->row_flags) {
    state->row_flags = mem_calloc_n<int>(static_cast<size_t>(std::max(rows, 1)));
    if (!state->row_flags) return ZLV_ERR_NO_MEMORY;
  }
  GubRows r{};
  int st = rows_create(lp, t, &r);
  for (int i = 0; i < rows && !st; ++i)
    for (int side = 0; side < 2; ++side) {
      const int n = side_knapsack(lp, state, i, side, &r).count;
      // Fewer groups than items means at least two items share a clique: 5 items with one pair
      // grouped give 4 groups and are marked, 5 singletons are not. The test n < 2 also catches
      // the -1 of a side without a knapsack.
      if (n < 2 || gub_group_count(&r.ws, t, n, r.ind, r.weight) >= n) continue;
      state->row_flags[i] |= side == 0 ? kGubLeFlag : kGubGeFlag;
      ++*count;
    }
  rows_free(&r);
  return st;
}

int gubcover_cuts(const SeparatorArgs &a, int *added) {
  *added = 0;
  SearchState *state = a.state;
  const CliqueTable *t = state->cliques;
  if (!has_cliques(t) || !state->row_flags || a.max_cuts <= 0) return 0;
  GubRows r{};
  int st = rows_create(a.lp, t, &r);
  const int rows = a.lp->data->nrows;
  // Since the limit is tested per row, both sides of the last row may add a cut: with max_cuts 10
  // and 9 added, the total can reach 11.
  for (int i = 0; i < rows && *added < a.max_cuts && !st; ++i)
    for (int side = 0; side < 2 && !st; ++side) {
      if (!(state->row_flags[i] & (side == 0 ? kGubLeFlag : kGubGeFlag))) continue;
      // Marking kept only the flag, so the knapsack is built anew and its count tested again.
      const Knapsack k = side_knapsack(a.lp, state, i, side, &r);
      if (k.count < 2) continue;
      // The cut writes into r's arrays, which the next side reuses and rows_free releases.
      CutRow cut{CUT_GUB_COVER, 'L', 0.0, 0, r.cut_ind, r.cut_coef};
      st = gub_cover_separate(&r.ws, k, a.x, t, &cut);
      if (st || cut.nnz == 0) continue;
      int duplicate = 0, position = -1;
      st = cutpool_add_cut(state->pool, a.thread, cut, &duplicate, &position);
      // A duplicate uses up none of max_cuts.
      if (!st && !duplicate) ++*added;
    }
  rows_free(&r);
  return st;
}
