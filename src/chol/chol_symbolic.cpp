// Column structures and fundamental supernodes.
//
// Column i of L is the union of column i of M's lower triangle and of the
// rows below i of every child in the elimination tree.  Children are kept
// per supernode: after each of its columns a supernode is linked onto the
// child list of its next row (the parent of that column), and it is read
// there once, from its consumed count on; the parent's structure then
// carries everything the child still had to pass on.  One mark array makes
// the union; a column that extends the supernode of its predecessor shares
// its list and needs no sort.
#include <algorithm>

#include "chol/chol_factor.h"
#include "chol/chol_source.h"
#include "chol/chol_symbolic.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

struct ColumnWork {
  int n = 0;
  CholRowSet set{};           // the rows of the current column
  int *child_head = nullptr;  // n: per row, first supernode on its child list
  int *child_next = nullptr;  // n: per supernode (first column), next on the list
  int *consumed = nullptr;    // n: per supernode, columns already done

  bool make(int count) {
    n = count;
    size_t un = static_cast<size_t>(count);
    set.mark = mem_alloc_n<int>(un);
    set.rows = mem_alloc_n<int>(un);
    child_head = mem_alloc_n<int>(un);
    child_next = mem_alloc_n<int>(un);
    consumed = mem_calloc_n<int>(un);
    if (!set.mark || !set.rows || !child_head || !child_next || !consumed) return false;
    std::fill(set.mark, set.mark + n, -1);
    std::fill(child_head, child_head + n, -1);
    std::fill(child_next, child_next + n, -1);
    return true;
  }
  ~ColumnWork() {
    mem_free(set.mark);
    mem_free(set.rows);
    mem_free(child_head);
    mem_free(child_next);
    mem_free(consumed);
  }
  void add(int row) { cholrowset_add(&set, row); }
};

// The remaining rows of every child supernode on i's list.
void gather_children(ColumnWork &w, const CholFactor *f, int i) {
  for (int k = w.child_head[i]; k >= 0; k = w.child_next[k]) {
    const int *list = f->row_list[k];
    for (int t = w.consumed[k]; t < f->counts[k]; ++t) w.add(list[t]);
  }
  w.child_head[i] = -1;
}

// Every column from i on forms the last supernode, full to the bottom.
bool dense_tail(CholFactor *f, int i) {
  int n = f->dimension;
  int *list = mem_alloc_n<int>(static_cast<size_t>(n - i));
  if (!list) return false;
  for (int j = i; j < n; ++j) {
    list[j - i] = j;
    f->counts[j] = n - j;
    f->row_list[j] = list + (j - i);
    f->supernode[j] = i;
  }
  f->supernode[i] = n - 1;
  return true;
}

int first_column_of(const CholFactor *f, int j) {
  return chol_is_first(f->supernode, j) ? j : f->supernode[j];
}

// Column i extends the supernode of column i - 1 when its structure is
// that column's without the diagonal.
bool extends_previous(const CholFactor *f, int i, int size) {
  return i > 0 && f->counts[i - 1] == size + 1 && f->row_list[i - 1][1] == i;
}

// Puts the rows of column i in ascending order: a long list is read back
// from the mark array over rows i..n-1, which is cheaper than sorting it.
void rows_sort(ColumnWork &w, int i) {
  long long span = w.n - i;
  long long size = w.set.size;
  long long sort_cost = size;
  for (long long s = size; s > 1; s /= 2) sort_cost += size;
  if (sort_cost < span) {
    std::sort(w.set.rows, w.set.rows + w.set.size);
    return;
  }
  int k = 0;
  for (int r = i; r < w.n; ++r)
    if (w.set.mark[r] == i) w.set.rows[k++] = r;
}

}  // namespace

int symbolic_columns(CholFactor *f, int n, const int *perm, const int *inverse,
                     const CholSource &source) {
  int s = n - source.tail;
  ColumnWork w;
  if (!w.make(n)) return ZLV_ERR_NO_MEMORY;
  std::fill(f->counts, f->counts + n, 0);
  std::fill(f->supernode, f->supernode + n, 0);
  for (int i = 0; i < n; ++i) {
    w.set.size = 0;
    w.set.column = i;
    if (i < s) {
      w.add(i);
      source.pattern(source.data, i, perm, inverse, &w.set);
      gather_children(w, f, i);
    }
    bool last_joins = i == n - 1 && i > 0 && f->counts[i - 1] == 2;
    if (!last_joins && (i >= s || w.set.size == n - i))
      return dense_tail(f, i) ? 0 : ZLV_ERR_NO_MEMORY;
    int first = i;
    if (last_joins || extends_previous(f, i, w.set.size)) {
      first = first_column_of(f, i - 1);
      f->supernode[i] = first;
      f->supernode[first] = i;
      f->row_list[i] = f->row_list[first] + (i - first);
    } else {
      rows_sort(w, i);
      int *list = mem_alloc_n<int>(static_cast<size_t>(w.set.size));
      if (!list) return ZLV_ERR_NO_MEMORY;
      std::copy(w.set.rows, w.set.rows + w.set.size, list);
      f->row_list[i] = list;
      f->supernode[i] = i;
    }
    f->counts[i] = w.set.size;
    // The supernode passes its rows on to the parent of its latest column.
    int done = ++w.consumed[first];
    if (done < f->counts[first]) {
      int parent = f->row_list[first][done];
      w.child_next[first] = w.child_head[parent];
      w.child_head[parent] = first;
    }
  }
  return 0;
}
