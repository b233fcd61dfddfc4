// The dense update kernels of the Cholesky factor on panel-sized blocks:
// floating-point rate of each variant (counter "flops", two per product).
//
// The block is one update of a 112-wide target panel by a 112-wide source:
// A of 224 rows, B of 112 rows, K = 112, identity maps; the triangle kernel
// takes the 112 rows of B against themselves.
#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <vector>

#include "chol/chol_kernels.h"

namespace {

struct Block {
  int m = 224, n = 112, k = 112;
  std::vector<double> a, b, target, tile;
  std::vector<int> rows, cols;
  Block() {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    a.resize(static_cast<size_t>(m) * k);
    b.resize(static_cast<size_t>(n) * k);
    for (double &x : a) x = u(rng);
    for (double &x : b) x = u(rng);
    target.assign(static_cast<size_t>(m) * n, 0.0);
    tile.assign(kTileBuffer + 1, 0.0);
    rows.resize(static_cast<size_t>(m));
    cols.resize(static_cast<size_t>(n));
    std::iota(rows.begin(), rows.end(), 0);
    std::iota(cols.begin(), cols.end(), 0);
  }
};

void rate(benchmark::State &state, double flops_per_call) {
  state.counters["flops"] =
      benchmark::Counter(flops_per_call, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Generic(benchmark::State &state) {
  Block x;
  for (auto _ : state)
    update_kernel_generic(x.m, x.n, x.k, x.a.data(), x.b.data(), x.target.data(), x.n,
                          x.rows.data(), x.cols.data());
  rate(state, 2.0 * x.m * x.n * x.k);
}

void BM_Tiled(benchmark::State &state) {
  Block x;
  for (auto _ : state)
    supernode_update_kernel(x.m, x.n, x.k, x.a.data(), x.b.data(), x.target.data(), x.n,
                            x.rows.data(), x.cols.data(), x.tile.data(),
                            static_cast<int>(state.range(0)));
  rate(state, 2.0 * x.m * x.n * x.k);
}

void BM_Triangle(benchmark::State &state) {
  Block x;
  for (auto _ : state)
    triangle_update(x.n, x.k, x.b.data(), x.b.data(), x.target.data(), x.cols.data());
  rate(state, 1.0 * x.n * (x.n + 1) * x.k);
}

}  // namespace

BENCHMARK(BM_Generic);
// Variants 0 (plain tiles), 1 (prefetching), 2 (packed pairs).
BENCHMARK(BM_Tiled)->Arg(KERNEL_PLAIN)->Arg(KERNEL_PREFETCH)->Arg(KERNEL_PACKED);
BENCHMARK(BM_Triangle);
BENCHMARK_MAIN();
