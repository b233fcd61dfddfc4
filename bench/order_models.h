// Shared by the ordering benchmarks: the normal matrix of a model file,
// its graph (the pattern of A·Aᵀ without its diagonal and without the dense
// columns, those with more than max(50, m/10) nonzeros), the factor's
// nonzeros under an order (diagonal included, by row subtrees), the least
// time of a few runs, and the models of a folder.
#pragma once
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "order/order.h"
#include "order/order_graph.h"
#include "zolva.h"


struct Matrix {
  int rows = 0, cols = 0;
  std::vector<int> beg, cnt, ind, row_start, row_col;
  std::vector<double> val;
  std::vector<int> dense;
};

inline bool read_matrix(ZLVenv env, const std::string &file, Matrix &a) {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, "bench");
  if (!lp || ZLVreadcopyprob(env, lp, file.c_str(), nullptr)) {
    if (lp) ZLVfreeprob(env, &lp);
    return false;
  }
  a.rows = ZLVgetnumrows(env, lp);
  a.cols = ZLVgetnumcols(env, lp);
  const int nz = ZLVgetnumnz(env, lp);
  a.beg.resize(a.cols + 1);
  a.ind.resize(nz);
  a.val.resize(nz);
  int got = 0, surplus = 0;
  if (a.cols)
    ZLVgetcols(env, lp, &got, a.beg.data(), a.ind.data(), a.val.data(), nz, &surplus, 0, a.cols - 1);
  a.beg[a.cols] = got;
  ZLVfreeprob(env, &lp);
  a.cnt.resize(a.cols);
  a.dense.resize(a.cols);
  for (int j = 0; j < a.cols; ++j) {
    a.cnt[j] = a.beg[j + 1] - a.beg[j];
    a.dense[j] = a.cnt[j] > std::max(50, a.rows / 10);
  }
  a.row_start.assign(a.rows + 1, 0);
  for (int k = 0; k < got; ++k) ++a.row_start[a.ind[k] + 1];
  for (int i = 0; i < a.rows; ++i) a.row_start[i + 1] += a.row_start[i];
  a.row_col.resize(got);
  std::vector<int> at(a.row_start.begin(), a.row_start.end() - 1);
  for (int j = 0; j < a.cols; ++j)
    for (int t = a.beg[j]; t < a.beg[j + 1]; ++t) a.row_col[at[a.ind[t]]++] = j;
  return a.rows > 0;
}

// The graph in compressed form (start offsets, neighbours).
struct Csr {
  std::vector<int> start, adj;
};

inline Csr normal_graph(Matrix &a) {
  const int n = a.rows;
  std::vector<int> degree(n + 1, 0), scratch(n), marks(n, 0);
  std::vector<int *> lists(n, nullptr);
  int64_t total = 0;
  NormalOrderingContext context{a.rows,          a.beg.data(),     a.cnt.data(),    a.ind.data(),
                                a.row_start.data(), a.row_col.data(), a.dense.data()};
  adjacency_normal(nullptr, &context, &total, degree.data(), lists.data(), scratch.data(),
                   marks.data());
  Csr g;
  g.start.assign(n + 1, 0);
  g.adj.reserve(total);
  for (int v = 0; v < n; ++v) {
    g.adj.insert(g.adj.end(), lists[v], lists[v] + degree[v]);
    g.start[v + 1] = int(g.adj.size());
  }
  ordering_graph_free(n, lists.data());
  return g;
}

// Factor nonzeros (diagonal included) under perm, by row subtrees.
inline double factor_nonzeros(const Csr &g, const std::vector<int> &perm) {
  const int n = int(perm.size());
  std::vector<int> pos(n), parent(n, -1), flag(n, -1);
  for (int k = 0; k < n; ++k) pos[perm[k]] = k;
  double nz = n;
  for (int k = 0; k < n; ++k) {
    const int i = perm[k];
    flag[i] = k;
    for (int q = g.start[i]; q < g.start[i + 1]; ++q) {
      if (pos[g.adj[q]] > k) continue;
      for (int r = g.adj[q]; flag[r] != k; r = parent[r]) {
        if (parent[r] < 0) parent[r] = i;
        flag[r] = k;
        nz += 1;
      }
    }
  }
  return nz;
}

inline double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The least of a few runs' seconds (each run times itself), while the runs
// together take less than 0.2 s.
template <typename F>
double least_time(F run) {
  double best = 1e30, spent = 0.0;
  for (int k = 0; k < 5 && (k == 0 || spent < 0.2); ++k) {
    const double t = run();
    best = std::min(best, t);
    spent += t;
  }
  return best;
}

// Our ordering of the graph by the method (kind of ordering_run); copying
// the lists in is the caller's graph build and is not timed.
inline double our_order(Environment *env, const Csr &g, std::vector<int> &perm, int kind) {
  const int n = int(perm.size());
  return least_time([&] {
    std::vector<int> degree(n + 1);
    std::vector<int *> lists(n, nullptr);
    for (int v = 0; v < n; ++v) {
      degree[v] = g.start[v + 1] - g.start[v];
      if (degree[v]) {
        lists[v] = mem_alloc_n<int>(degree[v]);
        std::copy(g.adj.begin() + g.start[v], g.adj.begin() + g.start[v + 1], lists[v]);
      }
    }
    const double t0 = now();
    int nz = 0;
    double ops = 0.0;
    ordering_run(env, n, degree.data(), lists.data(), kind, 1, perm.data(), &nz, &ops, 0.0, 0);
    const double t = now() - t0;
    ordering_graph_free(n, lists.data());
    return t;
  });
}

inline std::vector<std::string> models_in(const std::string &dir) {
  std::vector<std::string> files;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 7 && name.substr(name.size() - 7) == ".mps.gz") files.push_back(name);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

