// Fill-reducing orderings of normal matrices A·Aᵀ: our minimum degree
// against SuiteSparse AMD (its public C interface, linked into this program
// only), model by model: factor nonzeros of each order (counted here by one
// symbolic factorization for both) and ordering seconds.  Both order the
// same graph: the pattern of A·Aᵀ without its diagonal and without the
// dense columns (more than max(50, m/10) nonzeros).  Times are the least of
// several runs while a run takes less than 0.2 s; the graph build is not
// timed.
//
//   order_bench DIR...   every *.mps.gz of each folder, by name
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
#include "barrier/barrier_records.h"
#include "zolva.h"

extern "C" {
#include <suitesparse/amd.h>
}

namespace {

struct Matrix {
  int rows = 0, cols = 0;
  std::vector<int> beg, cnt, ind, row_start, row_col;
  std::vector<double> val;
  RowCopy rowcopy{};
  BarrierProblem problem{};
  std::vector<int> dense;
};

bool read_matrix(ZLVenv env, const std::string &file, Matrix &a) {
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
  a.rowcopy.row_start = a.row_start.data();
  a.rowcopy.column = a.row_col.data();
  a.problem.rows = a.rows;
  a.problem.cols = a.cols;
  a.problem.matbeg = a.beg.data();
  a.problem.matcnt = a.cnt.data();
  a.problem.matind = a.ind.data();
  a.problem.rowcopy = &a.rowcopy;
  return a.rows > 0;
}

// The graph in compressed form (start offsets, neighbours).
struct Csr {
  std::vector<int> start, adj;
};

Csr normal_graph(Matrix &a) {
  const int n = a.rows;
  std::vector<int> degree(n + 1, 0), scratch(n), marks(n, 0);
  std::vector<int *> lists(n, nullptr);
  int64_t total = 0;
  NormalOrderingContext context{&a.problem, nullptr, a.dense.data()};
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
double factor_nonzeros(const Csr &g, const std::vector<int> &perm) {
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

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <typename F>
double least_time(F run) {
  double best = 1e30, spent = 0.0;
  for (int k = 0; k < 5 && (k == 0 || spent < 0.2); ++k) {
    const double t0 = now();
    run();
    const double t = now() - t0;
    best = std::min(best, t);
    spent += t;
  }
  return best;
}

double ours(Environment *env, const Csr &g, std::vector<int> &perm) {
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
    // Copying the lists in is the caller's graph build: not timed.
    const double t0 = now();
    int nz = 0;
    double ops = 0.0;
    ordering_run(env, n, degree.data(), lists.data(), ORDER_MINIMUM_DEGREE, 1, perm.data(), &nz,
                 &ops, 0.0);
    const double t = now() - t0;
    ordering_graph_free(n, lists.data());
    return t;
  });
}

double amd(const Csr &g, std::vector<int> &perm) {
  const int n = int(perm.size());
  double control[AMD_CONTROL], info[AMD_INFO];
  amd_defaults(control);
  return least_time([&] { amd_order(n, g.start.data(), g.adj.data(), perm.data(), control, info); });
}

std::vector<std::string> models_in(const std::string &dir) {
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

}  // namespace

int main(int argc, char **argv) {
  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env) return 1;
  std::printf("%-12s %7s %9s %11s %11s %6s %9s %9s %6s\n", "model", "rows", "A*A' nz",
              "L nz ours", "L nz AMD", "ratio", "s ours", "s AMD", "ratio");
  double nz_ours = 0, nz_amd = 0, t_ours = 0, t_amd = 0, worst = 0;
  std::string worst_name;
  for (int a = 1; a < argc; ++a) {
    for (const std::string &name : models_in(argv[a])) {
      Matrix m;
      if (!read_matrix(env, std::string(argv[a]) + "/" + name, m)) continue;
      const Csr g = normal_graph(m);
      std::vector<int> p_ours(m.rows), p_amd(m.rows);
      const double so = ours(reinterpret_cast<Environment *>(env), g, p_ours);
      const double sa = amd(g, p_amd);
      const double lo = factor_nonzeros(g, p_ours), la = factor_nonzeros(g, p_amd);
      const std::string model = name.substr(0, name.size() - 7);
      std::printf("%-12s %7d %9zu %11.0f %11.0f %6.3f %9.4f %9.4f %6.2f\n", model.c_str(), m.rows,
                  g.adj.size() / 2, lo, la, lo / la, so, sa, so / std::max(sa, 1e-6));
      std::fflush(stdout);
      nz_ours += lo;
      nz_amd += la;
      t_ours += so;
      t_amd += sa;
      if (la > 10000 && lo / la > worst) {
        worst = lo / la;
        worst_name = model;
      }
    }
  }
  std::printf("\ntotal factor nonzeros: ours %.0f, AMD %.0f, ratio %.3f\n", nz_ours, nz_amd,
              nz_ours / nz_amd);
  std::printf("worst ratio above 10,000 nonzeros: %.3f (%s)\n", worst, worst_name.c_str());
  std::printf("total ordering seconds: ours %.3f, AMD %.3f, ratio %.2f\n", t_ours, t_amd,
              t_ours / t_amd);
  ZLVcloseZOLVA(&env);
  return 0;
}
