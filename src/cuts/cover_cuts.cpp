// Marking the row sides that give binary knapsacks, and the walk over them
// that separates a lifted cover cut from each.
#include "cuts/cover_cuts.h"

#include <algorithm>

#include "cuts/cover.h"
#include "cuts/cut_pool.h"
#include "cuts/knapsack.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/sparsebuf.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "zolva.h"

namespace {

// Buffer-pool classes: a block of n doubles, and two of n ints.
constexpr int kDoubleClass = 0;
constexpr int kIntClass = 1;

// A work array of n entries from the thread's buffer pool when its blocks
// have that size, else from the allocator; handed back the way it came.
template <typename T>
struct Scratch {
  // The pool pointer, class and byte count are kept because the destructor needs the same three
  // values to hand the block back.
  BufferPool *pool;
  int cls;
  int bytes;
  bool pooled = false;
  T *data = nullptr;
  Scratch(BufferPool *p, int c, int n) : pool(p), cls(c), bytes(n * static_cast<int>(sizeof(T))) {
    // Pool blocks are used only when the pool's n equals the requested n exactly. A size mismatch,
    // a null pool or a null block from the pool all lead to the allocator below, and pooled
    // records which path was taken.
    if (pool && pool->n == n) data = static_cast<T *>(bufpool_get(pool, cls, bytes));
    pooled = data != nullptr;
    if (!data) data = mem_alloc_n<T>(static_cast<size_t>(n));
  }
  ~Scratch() {
    void *block = data;
    if (pooled) bufpool_put(pool, &block, cls, bytes);
    else mem_free(data);
  }
  // A copy would hold the same block, and both destructors would hand it back.
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
};

// The arrays of one cover_cuts call.
struct CoverWork {
  Scratch<int> cut_ind, items, complement;
  Scratch<double> cut_coef, accumulator, weight;
  CoverWorkspace *ws;
  // The 0 given to coverws_create tells cover_separate to take the weights with the signs they
  // arrive with. Each member may fail to get memory on its own, so ready() must be checked before
  // any array is used.
  CoverWork(BufferPool *pool, int n)
      : cut_ind(pool, kIntClass, n), items(pool, kIntClass + 1, n),
        complement(pool, kIntClass + 1, n), cut_coef(pool, kDoubleClass, n),
        accumulator(pool, kDoubleClass, n), weight(pool, kDoubleClass, n),
        ws(coverws_create(0, n)) {
    // The accumulator is zeroed once per cover_cuts call, not per row; every knapsack_from_row
    // call of the walk then gets this same array.
    if (accumulator.data) std::fill(accumulator.data, accumulator.data + n, 0.0);
  }
  ~CoverWork() { coverws_free(&ws); }
  bool ready() const {
    return cut_ind.data && items.data && complement.data && cut_coef.data && accumulator.data &&
           weight.data && ws;
  }
};

// One side's knapsack and cover cut; *added grows by the cut staged.
int separate_side(const SeparatorArgs &a, CoverWork &w, int row, int side, int *added) {
  // The knapsack and the cut borrow the arrays of w, so each side overwrites what the previous
  // side left there.
  Knapsack k{0, 0.0, w.items.data, w.weight.data, w.complement.data};
  int st = knapsack_from_row(a.lp, a.state, row, side, 1, w.accumulator.data, &k);
  // This exit covers both a failure and a side with fewer than two items, where st is 0 and the
  // walk goes on.
  if (st || k.count < 2) return st;
  CutRow cut{CUT_COVER, 'L', 0.0, 0, w.cut_ind.data, w.cut_coef.data};
  st = cover_separate(w.ws, &k, a.x, &cut);
  if (st || cut.nnz < 1) return st;
  int duplicate = 0, position = -1;
  st = cutpool_add_cut(a.state->pool, a.thread, cut, &duplicate, &position);
  if (!st) ++*added;
  return st;
}

}  // namespace

// The count is of sides, not rows: a row that gives a knapsack both ways gets both bits and adds
// 2.
int cut_mark_knapsack_rows(Environment *, Problem *lp, SearchState *state, int *count) {
  *count = 0;
  const int m = lp->data->nrows, n = lp->data->ncols;
  int *flags = mem_calloc_n<int>(static_cast<size_t>(m));
  double *acc = mem_calloc_n<double>(static_cast<size_t>(n));
  int *ind = mem_alloc_n<int>(static_cast<size_t>(n));
  double *weight = mem_alloc_n<double>(static_cast<size_t>(n));
  int *complement = mem_alloc_n<int>(static_cast<size_t>(n));
  int st = ZLV_ERR_NO_MEMORY;
  if (flags && acc && ind && weight && complement) {
    st = 0;
    const int bits[2] = {kKnapsackLeFlag, kKnapsackGeFlag};
    for (int i = 0; i < m && !st; ++i)
      for (int side = 0; side < 2 && !st; ++side) {
        Knapsack k{0, 0.0, ind, weight, complement};
        st = knapsack_from_row(lp, state, i, side, 1, acc, &k);
        // On a failure the continue leads to the loop conditions, which test st and end both
        // loops.
        if (st || k.count <= 1) continue;
        flags[i] |= bits[side];
        ++*count;
      }
  }
  // After the swap flags holds the state's former array, so the mem_free below releases the old
  // flags on success and the unfinished new ones on failure. A failed call thus leaves the state's
  // flags as they were.
  if (!st) std::swap(state->row_flags, flags);
  else *count = 0;
  mem_free(flags);
  mem_free(acc);
  mem_free(ind);
  mem_free(weight);
  mem_free(complement);
  return st;
}

int cover_cuts(const SeparatorArgs &a, int rows, int *added) {
  *added = 0;
  SearchState *state = a.state;
  // With no pool or no row flags there is nothing to walk, which counts as success with no cuts;
  // the flags come from an earlier cut_mark_knapsack_rows.
  if (a.max_cuts <= 0 || !state->pool || !state->row_flags) return 0;
  // The arrays must span the wider of the node LP's column range and the searched problem. This n
  // also decides whether Scratch can draw on the buffer pool.
  const int n = std::max(a.nodelp ? a.nodelp->data->ncols_rng : 0, a.lp->data->ncols);
  CoverWork w(a.buffers, std::max(n, 1));
  if (!w.ready()) return ZLV_ERR_NO_MEMORY;
  rows = std::min(rows, a.lp->data->nrows);
  int st = 0;
  for (int i = 0; i < rows && *added < a.max_cuts && !st; ++i) {
    const int flags = state->row_flags[i];
    if (flags & kKnapsackLeFlag) st = separate_side(a, w, i, 0, added);
    if (!st && (flags & kKnapsackGeFlag)) st = separate_side(a, w, i, 1, added);
  }
  return st;
}

int cover_cuts_all_rows(const SeparatorArgs &a, int *added) {
  return cover_cuts(a, a.lp->data->nrows, added);
}
