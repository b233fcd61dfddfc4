// Graphs, matrices and an independent symbolic factorization for the
// ordering tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "barrier/barrier_records.h"
#include "env/mem.h"
#include "order/order_graph.h"

// A symmetric graph as adjacency vectors (no self loops).
using Graph = std::vector<std::vector<int>>;

inline void add_edge(Graph &g, int a, int b) {
  g[a].push_back(b);
  g[b].push_back(a);
}

// The graph in the ordering's form: a degree array and library-allocated
// lists, freed with the object.
struct GraphLists {
  int n;
  std::vector<int> degree;
  std::vector<int *> lists;
  explicit GraphLists(const Graph &g) : n(int(g.size())), degree(g.size() + 1, 0), lists(g.size()) {
    for (int v = 0; v < n; ++v) {
      degree[v] = int(g[v].size());
      lists[v] = nullptr;
      if (g[v].empty()) continue;
      lists[v] = mem_alloc_n<int>(g[v].size());
      std::copy(g[v].begin(), g[v].end(), lists[v]);
    }
  }
  ~GraphLists() {
    for (int *&l : lists) mem_free(l);
  }
};

struct FactorCounts {
  int64_t nonzeros = 0;
  double operations = 0.0;
};

// Column counts of the Cholesky factor of a matrix with the graph's
// pattern (full diagonal) under perm, row by row: row i of L covers the
// elimination-tree paths from its earlier neighbours up to i, and the tree
// grows as the rows come (the first row reaching a column without a parent
// becomes its parent).
inline FactorCounts symbolic_counts(const Graph &g, const std::vector<int> &perm) {
  const int n = int(g.size());
  std::vector<int> pos(n), parent(n, -1), flag(n, -1), count(n, 1);
  for (int k = 0; k < n; ++k) pos[perm[k]] = k;
  for (int k = 0; k < n; ++k) {
    const int i = perm[k];
    flag[i] = k;
    for (int j : g[i]) {
      if (pos[j] > k) continue;
      for (int r = j; flag[r] != k; r = parent[r]) {
        if (parent[r] < 0) parent[r] = i;
        flag[r] = k;
        ++count[r];
      }
    }
  }
  FactorCounts c;
  for (int v = 0; v < n; ++v) {
    c.nonzeros += count[v];
    c.operations += double(count[v]) * count[v];
  }
  return c;
}

inline bool is_permutation(const std::vector<int> &perm, int n) {
  if (int(perm.size()) != n) return false;
  std::vector<char> seen(n, 0);
  for (int v : perm) {
    if (v < 0 || v >= n || seen[v]) return false;
    seen[v] = 1;
  }
  return true;
}

// A sparse matrix by columns with its row copy, and the BarrierProblem view
// of it that the ordering reads.
struct ColumnMatrix {
  int rows = 0, cols = 0;
  std::vector<int> beg, cnt, ind;
  std::vector<double> val;
  std::vector<int> row_start, row_col, row_pos;
  RowCopy rowcopy{};
  BarrierProblem problem{};

  void finish() {
    row_start.assign(rows + 1, 0);
    for (int r : ind) ++row_start[r + 1];
    for (int i = 0; i < rows; ++i) row_start[i + 1] += row_start[i];
    row_col.assign(ind.size(), 0);
    row_pos.assign(ind.size(), 0);
    std::vector<int> at(row_start.begin(), row_start.end() - 1);
    for (int j = 0; j < cols; ++j)
      for (int t = beg[j]; t < beg[j] + cnt[j]; ++t) {
        row_pos[at[ind[t]]] = t;
        row_col[at[ind[t]]++] = j;
      }
    rowcopy.row_start = row_start.data();
    rowcopy.column = row_col.data();
    rowcopy.position = row_pos.data();
    problem.rows = rows;
    problem.cols = problem.structural_cols = cols;
    problem.matbeg = beg.data();
    problem.matcnt = cnt.data();
    problem.matind = ind.data();
    problem.matval = val.data();
    problem.nonzeros = int(ind.size());
    problem.rowcopy = &rowcopy;
  }

  // The source of the normal matrix's ordering graph (dense: null or flags).
  NormalOrderingContext normal_context(const int *dense) const {
    return {rows, beg.data(), cnt.data(), ind.data(), row_start.data(), row_col.data(), dense};
  }

  // The pattern of A·Aᵀ without the diagonal and the columns flagged dense.
  Graph normal_graph(const std::vector<int> &dense) const {
    std::vector<std::set<int>> adj(rows);
    for (int j = 0; j < cols; ++j) {
      if (!dense.empty() && dense[j]) continue;
      for (int a = beg[j]; a < beg[j] + cnt[j]; ++a)
        for (int b = beg[j]; b < beg[j] + cnt[j]; ++b)
          if (ind[a] != ind[b]) adj[ind[a]].insert(ind[b]);
    }
    Graph g(rows);
    for (int i = 0; i < rows; ++i) g[i].assign(adj[i].begin(), adj[i].end());
    return g;
  }
};

// A random m x n matrix with about per_col entries per column (at least one,
// distinct rows, ascending).
inline ColumnMatrix random_matrix(std::mt19937 &rng, int m, int n, int per_col) {
  ColumnMatrix a;
  a.rows = m;
  a.cols = n;
  std::uniform_int_distribution<int> row(0, m - 1), extra(0, 2 * per_col - 1);
  for (int j = 0; j < n; ++j) {
    std::set<int> rs;
    const int want = std::min(m, 1 + extra(rng));
    while (int(rs.size()) < want) rs.insert(row(rng));
    a.beg.push_back(int(a.ind.size()));
    a.cnt.push_back(int(rs.size()));
    for (int r : rs) {
      a.ind.push_back(r);
      a.val.push_back(1.0 + 0.5 * r - 0.25 * j);
    }
  }
  a.finish();
  return a;
}
