// Minimum-degree ordering: the factor statistics.
//
// The elimination knows each column's length exactly for the vertices it
// orders.  Dense vertices were set aside at the end; their rows add one
// entry to every earlier column whose structure reaches them, and among
// themselves they form the trailing block.  Row d of L covers exactly the
// columns on the elimination-tree paths from d's earlier neighbours up to d
// (the row subtree), so the share of the dense rows needs the elimination
// tree of the whole matrix in the final order, built here from the graph
// saved before the dense vertices left it.
#include "env/mem.h"
#include "order/min_degree_work.h"

namespace {

// Elimination tree of the saved graph under the positions (ancestor
// links compressed on the way).
void elimination_tree(const MdWork &w, const int *order, int *parent, int *ancestor) {
  for (int k = 0; k < w.n; ++k) {
    const int v = order[k];
    parent[v] = ancestor[v] = -1;
    for (int q = w.saved_start[v]; q < w.saved_start[v + 1]; ++q) {
      int r = w.saved_adj[q];
      if (w.position[r] >= k) continue;
      while (ancestor[r] >= 0 && ancestor[r] != v) {
        const int next = ancestor[r];
        ancestor[r] = v;
        r = next;
      }
      if (ancestor[r] < 0) {
        ancestor[r] = v;
        parent[r] = v;
      }
    }
  }
}

// Adds the dense rows' entries to the column lengths; dense columns start
// with their diagonal.
void add_dense_rows(MdWork &w, const int *order, const int *parent, int *flag) {
  for (int v = 0; v < w.n; ++v) flag[v] = -1;
  for (int k = w.n - w.dense_count; k < w.n; ++k) {
    const int d = order[k];
    w.column_length[d] = 1;
    flag[d] = d;
    for (int q = w.saved_start[d]; q < w.saved_start[d + 1]; ++q) {
      for (int r = w.saved_adj[q]; r >= 0 && w.position[r] < k && flag[r] != d; r = parent[r]) {
        flag[r] = d;
        ++w.column_length[r];
      }
    }
  }
}

}  // namespace

bool md_statistics(MdWork &w, int64_t *nonzeros, double *operations) {
  if (w.dense_count) {
    int *order = mem_alloc_n<int>(w.n);
    int *parent = mem_alloc_n<int>(w.n);
    int *ancestor = mem_alloc_n<int>(w.n);
    const bool ok = order && parent && ancestor;
    if (ok) {
      for (int v = 0; v < w.n; ++v) order[w.position[v]] = v;
      elimination_tree(w, order, parent, ancestor);
      add_dense_rows(w, order, parent, ancestor);
    }
    mem_free(order);
    mem_free(parent);
    mem_free(ancestor);
    if (!ok) return false;
  }
  *nonzeros = 0;
  *operations = 0.0;
  for (int v = 0; v < w.n; ++v) {
    *nonzeros += w.column_length[v];
    *operations += double(w.column_length[v]) * w.column_length[v];
  }
  return true;
}
