// The symbolic factorization of the netlib normal matrices A·Aᵀ in their
// natural row order, beside SuiteSparse CHOLMOD's supernodal analysis of the
// same matrices in the same order.  Ours: seconds (the value storage and the
// factor workspace included), supernodes, and the entries of L stored
// (explicit zeros of the amalgamation included).  Peer: seconds,
// supernodes, the doubles its supernodes hold (each a full rectangle, the
// upper part of the diagonal block included), and the entries of L without
// amalgamation.  A benchmark, not a test.
//
//   chol_symbolic_peer DATA_DIR/netlib [MODEL ...]   (default: every model of targets.tsv)
#include <suitesparse/cholmod.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "barrier/barrier_param.h"
#include "barrier/barrier_records.h"
#include "chol/chol_factor.h"
#include "chol/chol_symbolic.h"
#include "env/env.h"
#include "netlib_matrix.h"
#include "zolva.h"

namespace {

struct Ours {
  double seconds, stored;
  int supernodes;
};

Ours ours(ZLVenv env, Matrix a) {
  int m = a.rows;
  std::vector<int> start(static_cast<size_t>(m) + 1, 0), column(a.ind.size()), position(a.ind.size());
  std::vector<int> unit(static_cast<size_t>(m), 0), dense(static_cast<size_t>(a.cols), 0);
  std::vector<double> value(a.ind.size()), rhs(static_cast<size_t>(m), 0.0);
  std::vector<char> sense(static_cast<size_t>(m), 'E');
  std::vector<int> end(a.cols);
  for (int c = 0; c < a.cols; ++c) end[c] = a.beg[c] + a.cnt[c];
  double t0 = bench_now();
  for (int q = 0; q < a.beg[a.cols]; ++q) ++start[a.ind[q] + 1];
  for (int i = 0; i < m; ++i) start[i + 1] += start[i];
  std::vector<int> next(start.begin(), start.end() - 1);
  for (int c = 0; c < a.cols; ++c)
    for (int q = a.beg[c]; q < end[c]; ++q) {
      int e = next[a.ind[q]]++;
      column[e] = c;
      position[e] = q;
      value[e] = a.val[q];
    }
  RowCopy rc{start.data(), column.data(), position.data(), value.data(), unit.data()};
  BarrierProblem p{};
  p.rows = m;
  p.cols = p.structural_cols = a.cols;
  p.matbeg = a.beg.data();
  p.matcnt = a.cnt.data();
  p.matend = end.data();
  p.matind = a.ind.data();
  p.matval = a.val.data();
  p.rhs = rhs.data();
  p.sense = sense.data();
  p.dense_mark = dense.data();
  p.rowcopy = &rc;
  CholFactor *f = nullptr;
  std::vector<int> perm(static_cast<size_t>(m)), inverse(static_cast<size_t>(m));
  std::iota(perm.begin(), perm.end(), 0);
  std::iota(inverse.begin(), inverse.end(), 0);
  Ours r{0, 0, 0};
  if (!cholfactor_create(env, &f, m, 1) &&
      !symbolic_factor(env, f, nullptr, m, 'b', perm.data(), inverse.data(), &p, nullptr)) {
    r.seconds = bench_now() - t0;
    r.stored = f->nonzeros;
    for (int j = 0; j < m; ++j) r.supernodes += chol_is_first(f->supernode, j);
  }
  cholfactor_free(&f, m);
  return r;
}

struct Peer {
  double seconds, stored, exact;
  int supernodes;
};

Peer peer(const Matrix &a) {
  cholmod_common c;
  cholmod_start(&c);
  c.nmethods = 1;
  c.method[0].ordering = CHOLMOD_NATURAL;
  c.postorder = 1;
  c.supernodal = CHOLMOD_SUPERNODAL;
  int nz = a.beg[a.cols];
  cholmod_sparse *s = cholmod_allocate_sparse(a.rows, a.cols, nz, 1, 1, 0, CHOLMOD_PATTERN, &c);
  auto *p = static_cast<int *>(s->p);
  auto *i = static_cast<int *>(s->i);
  for (int j = 0; j <= a.cols; ++j) p[j] = a.beg[j];
  for (int q = 0; q < nz; ++q) i[q] = a.ind[q];
  double t0 = bench_now();
  cholmod_factor *l = cholmod_analyze(s, &c);
  Peer r{bench_now() - t0, l ? static_cast<double>(l->xsize) : 0, c.lnz,
         l ? static_cast<int>(l->nsuper) : 0};
  cholmod_free_factor(&l, &c);
  cholmod_free_sparse(&s, &c);
  cholmod_finish(&c);
  return r;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s NETLIB_DIR [MODEL ...]\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  std::vector<std::string> models = bench_models(dir, argc, argv, 2);
  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  ZLVsetintparam(env, ZLV_PARAM_BAR_DISPLAY, 0);
  ZLVsetintparam(env, ZLV_PARAM_BAR_THREADS, 1);
  std::printf("%-10s %7s | %9s %7s %11s | %9s %7s %11s %11s\n", "model", "rows", "ours s",
              "supern", "stored L", "peer s", "supern", "values", "exact L");
  for (const std::string &name : models) {
    Matrix a;
    if (!read_model(env, dir + "/" + name + ".mps.gz", a)) continue;
    Ours o = ours(env, a);
    Peer q = peer(a);
    std::printf("%-10s %7d | %9.4f %7d %11.0f | %9.4f %7d %11.0f %11.0f\n", name.c_str(), a.rows,
                o.seconds, o.supernodes, o.stored, q.seconds, q.supernodes, q.stored, q.exact);
  }
  ZLVcloseZOLVA(&env);
  return 0;
}
