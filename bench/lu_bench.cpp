// Factorization of sparse bases of a few thousand rows: time per
// factorization and fill-in (factor_nnz - basis_nnz).
//
// Bases: a permuted dominant diagonal (always nonsingular) plus random
// off-diagonal entries per structural column, with a share of slack columns
// as in simplex bases; the "wide" profile adds denser columns that send the
// nucleus to the dense kernel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "factor/lu.h"

namespace {

// Owns the arrays of one generated basis. The LuMatrix from view() only borrows them, so the basis
// must stay alive and unchanged while a view is in use.
struct Basis {
  int m = 0;
  std::vector<int32_t> beg, cnt, ind, slack_row, head;
  std::vector<double> val, slack_coef;
  LuMatrix view() const {
    LuMatrix a;
    a.nrows = m;
    // Equal bounds leave no internal columns; slacks are numbered right after the structurals. For
    // m = 1000 and a slack share of 0.4, columns 0 to 599 are structural and 600 to 999 slacks.
    a.first_internal = static_cast<int32_t>(beg.size());
    a.first_slack = a.first_internal;
    a.beg = beg.data();
    a.cnt = cnt.data();
    a.ind = ind.data();
    a.val = val.data();
    a.slack_row = slack_row.data();
    a.slack_coef = slack_coef.data();
    return a;
  }
};

Basis make_basis(int m, double slack_share, int extra, int dense_cols, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  // Gives every column its own row: the first nstruct entries place the diagonals, the rest the
  // slacks.
  std::vector<int> perm(m);
  for (int i = 0; i < m; ++i) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  Basis b;
  b.m = m;
  int nslack = static_cast<int>(m * slack_share);
  int nstruct = m - nslack;
  std::vector<char> used(m, 0);
  for (int j = 0; j < nstruct; ++j) {
    b.beg.push_back(static_cast<int32_t>(b.ind.size()));
    int d = perm[j];
    // The number of draws, not of entries: 40 to 79 for a dense column, otherwise 1 to 2·extra, so
    // extra must be at least 1.
    int k = j < dense_cols ? 40 + static_cast<int>(rng() % 40)
                           : 1 + static_cast<int>(rng() % (2 * extra));
    double sum = 0.0;
    std::vector<int> rows;
    for (int t = 0; t < k; ++t) {
      int i = static_cast<int>(rng() % m);
      // Drops repeated rows and the diagonal's row, which is appended once below.
      if (i == d || used[i]) continue;
      used[i] = 1;
      rows.push_back(i);
    }
    for (int i : rows) {
      // Clears just the marks this column set, which avoids a sweep over all m rows.
      used[i] = 0;
      double v = u(rng);
      sum += std::fabs(v);
      b.ind.push_back(i);
      b.val.push_back(v);
    }
    b.ind.push_back(d);
    // Off-diagonals 0.5 and -0.7 have the absolute sum 1.2 and give the diagonal 1.6; it is never
    // below 1.
    b.val.push_back(sum * 0.5 + 1.0);
    b.cnt.push_back(static_cast<int32_t>(b.ind.size()) - b.beg.back());
  }
  for (int j = nstruct; j < m; ++j) {
    b.slack_row.push_back(perm[j]);
    b.slack_coef.push_back(1.0);
  }
  b.head.resize(m);
  for (int k = 0; k < m; ++k) b.head[k] = k;
  // Shuffled so that the basis order does not reveal the diagonal.
  std::shuffle(b.head.begin(), b.head.end(), rng);
  return b;
}

void run(benchmark::State &state, const Basis &b) {
  LuFactor *lu = nullptr;
  double rff = 3.0, cff = 3.0;
  if (lu_create(&lu, b.m, 100, 0, rff, cff, 5001, 5001)) {
    state.SkipWithError("no memory");
    return;
  }
  // Holds the addresses of rff and cff, which therefore must live through the whole loop.
  LuSizing sizing{&rff, &cff, 5001, 5001};
  LuMatrix a = b.view();
  int rc = 0;
  for (auto _ : state) {
    rc = lu_markowitz_run(lu, &a, b.head.data(), b.m, kLuRefactor, nullptr, 0.01, 1e-11, nullptr,
                          &sizing, nullptr);
    benchmark::DoNotOptimize(rc);
  }
  if (rc != 0) state.SkipWithError("factorization failed");
  // Read from the last factorization, before the factor is destroyed.
  state.counters["basis_nnz"] = lu->basis_nnz;
  state.counters["fill"] = lu->factor_nnz - lu->basis_nnz;
  state.counters["fill_ratio"] =
      static_cast<double>(lu->factor_nnz) / static_cast<double>(lu->basis_nnz);
  lu_destroy(&lu);
}

void BM_SparseBasis(benchmark::State &state) {
  // The library may call this function several times while settling the iteration count; one slot
  // per variant saves generating the basis again.
  static std::vector<Basis> cache(3);
  int idx = static_cast<int>(state.range(1));
  int m = static_cast<int>(state.range(0));
  Basis &b = cache[idx];
  if (b.m != m) b = make_basis(m, 0.4, 3, 0, 17 + idx);
  run(state, b);
}

void BM_DenserBasis(benchmark::State &state) {
  int m = static_cast<int>(state.range(0));
  static Basis b;
  // One column in fifty is dense: 40 for m = 2000, 100 for m = 5000.
  if (b.m != m) b = make_basis(m, 0.2, 5, m / 50, 29);
  run(state, b);
}

}  // namespace

// Rows, then the cache slot, which must lie in 0 to 2 and also shifts the seed.
BENCHMARK(BM_SparseBasis)->Args({1000, 0})->Args({3000, 1})->Args({8000, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenserBasis)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
