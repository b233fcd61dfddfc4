// Clique detection from the rows at the root: set-partitioning rows become
// kind-1 cliques, other row sides become knapsacks whose pairwise
// conflicting items are read off after sorting by weight.
#include "cuts/clique_detect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "cuts/clique_table.h"
#include "cuts/knapsack.h"
#include "cuts/rowwise.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/workvec.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr double kSameWeight = 1e-6;          // weights this close are equal
constexpr double kCapacitySlack = 1.000001;   // relative slack on the capacity
constexpr int kCliquesPerRow = 2;             // detection keeps at most this per row
constexpr int kUnlimitedCliques = 2100000000; // at probing level 1

// Work arrays of one detection run: the knapsack's items and the dense
// accumulator knapsack_from_row hands back zero.
struct DetectWork {
  double *accumulator;
  int *ind, *complement, *literals;
  double *weight;
};

// A failure can leave some of the arrays allocated in w, so the caller runs work_free whatever the
// status.
int work_create(int n, DetectWork *w) {
  const size_t s = static_cast<size_t>(std::max(n, 1));
  *w = DetectWork{mem_calloc_n<double>(s), mem_alloc_n<int>(s), mem_alloc_n<int>(s),
                  mem_alloc_n<int>(s), mem_alloc_n<double>(s)};
  return w->accumulator && w->ind && w->complement && w->literals && w->weight
             ? 0
             : ZLV_ERR_NO_MEMORY;
}

void work_free(DetectWork *w) {
  mem_free(w->accumulator);
  mem_free(w->ind);
  mem_free(w->complement);
  mem_free(w->literals);
  mem_free(w->weight);
}

// Column j is written as literal j + 1, or -(j + 1) for its complement, so that column 0 can carry
// a sign too. The row x0 - x1 = 0 reads x0 + (1 - x1) = 1 and gives the literals 1 and -2.
int add_partition_row(CliqueTable *t, const SearchRowwise *rw, int row, int *literals) {
  int n = 0;
  for (int p = rw->beg[row]; p < rw->end[row]; ++p) {
    const int j = rw->ind[p];
    literals[n++] = rw->val[p] > 0.0 ? j + 1 : -(j + 1);
  }
  return cliquetable_add(t, n, literals, 1, nullptr);
}

// The cliques of one row side's knapsack, when its two heaviest items
// together exceed the capacity.
int add_knapsack_side(Problem *lp, SearchState *state, int row, int side, int room, DetectWork *w) {
  Knapsack k{0, 0.0, w->ind, w->weight, w->complement};
  knapsack_from_row(lp, state, row, side, 0, w->accumulator, &k);
  // Copied out because the loops below reuse the name k for their index.
  const int count = k.count;
  const double capacity = k.capacity;
  if (count < 2) return 0;
  // g and h become the largest and second largest weight. Weights 3, 5, 4 with capacity 8 give 5 +
  // 4 = 9, so a pair conflicts; at 8 or less none could, and the sort is spared.
  double g = -kSearchNone, h = -kSearchNone;
  for (int k = 0; k < count; ++k) {
    if (w->weight[k] > g) {
      h = g;
      g = w->weight[k];
    } else if (w->weight[k] > h) {
      h = w->weight[k];
    }
  }
  if (g + h <= capacity) return 0;
  // The literals must be built before the sort, which does not reorder ind and complement. After
  // this line ind is free and serves as the scratch array below.
  for (int k = 0; k < count; ++k) w->literals[k] = w->complement[k] ? -(w->ind[k] + 1) : w->ind[k] + 1;
  PackedVector items{count, w->literals, w->weight};
  sort_by_dbl_key_pairs(&items);
  return cliques_from_knapsack(state->cliques, count, w->literals, w->weight, capacity, room,
                               w->ind);
}

}  // namespace

int row_is_set_partitioning(const Problem *lp, const SearchState *state, int row) {
  const SearchRowwise *rw = state->rowwise;
  const char *ctype = lp->data->ctype;
  double hi = -kSearchNone, lo = kSearchNone;
  int q = 0;
  for (int p = rw->beg[row]; p < rw->end[row]; ++p) {
    if (!ctype || ctype[rw->ind[p]] != 'B') return 0;
    const double a = rw->val[p];
    hi = std::max(hi, std::fabs(a));
    lo = std::min(lo, std::fabs(a));
    if (a <= 0.0) ++q;
  }
  // For 2 x0 - 2 x1 + 2 x2 = 0, hi and lo are 2 and q is 1, so 2 = 0 + 2 * 1 holds: x0 + (1 - x1)
  // + x2 = 1.
  return std::fabs(hi - lo) < kSameWeight &&
         std::fabs(hi - (lp->data->rhs[row] + lo * q)) < kSameWeight;
}

int cliques_from_knapsack(CliqueTable *t, int n, const int *literals, const double *w,
                          double capacity, int room, int *scratch) {
  const double e = capacity * kCapacitySlack;
  // With ascending weights, a neighbouring pair above e means that all pairs from d upwards are
  // above it. Weights 3, 4, 5, 6 and capacity 8 stop at 3 + 4, so the top group is 4, 5, 6.
  int d = n - 2;
  while (d >= 0 && w[d] + w[d + 1] > e) --d;
  int j = d + 1;
  if (j >= n - 1) return 0;
  const int kind = std::fabs(w[j] - capacity) < kSameWeight ? 0 : 2;
  int st = cliquetable_add(t, n - j, literals + j, kind, nullptr);
  int added = 1;
  // As d moves to lighter items its conflicts shrink, so j only moves right. In the example 3 fits
  // with 4 and 5 but not with 6, which adds the clique {3, 6}.
  for (; d >= 0 && added < room && !st; --d) {
    while (j < n && w[d] + w[j] <= e) ++j;
    // Even the heaviest item fits beside this one, hence beside the lighter ones as well.
    if (j >= n) break;
    scratch[0] = literals[d];
    std::copy(literals + j, literals + n, scratch + 1);
    st = cliquetable_add(t, n - j + 1, scratch, 2, nullptr);
    ++added;
  }
  return st;
}

int clique_detect_rows(Environment *env, Problem *lp, SearchState *state) {
  CliqueTable *t = state->cliques;
  if (!t || !state->rowwise) return 0;
  const ProblemData *d = lp->data;
  const int rows = d->nrows;
  const int limit = run_mip(env)->probe == 1 ? kUnlimitedCliques : kCliquesPerRow * rows;
  DetectWork w{};
  int st = work_create(d->ncols, &w);
  for (int i = 0; i < rows && !st && t->count < limit; ++i) {
    // A row taken as a partition is not read as a knapsack again.
    if (d->sense[i] == 'E' && row_is_set_partitioning(lp, state, i)) {
      st = add_partition_row(t, state->rowwise, i, w.literals);
      continue;
    }
    for (int side = 0; side < 2 && !st && t->count < limit; ++side)
      st = add_knapsack_side(lp, state, i, side, limit - t->count, &w);
  }
  work_free(&w);
  // The rebuild also runs after a failure, whose status then takes precedence over the rebuild's.
  const int rebuilt = cliquetable_rebuild(t, state->global_lb, state->global_ub);
  return st ? st : rebuilt;
}
