// The dense update kernels against a plain triple loop, on the shapes their
// case rules tell apart: K = 1 and 2, K or N of 27 (generic kernel) and 28
// (tiled), odd lengths (the packed variant falls back to the plain tiles),
// rests of a tile, and a tile buffer off 16-byte alignment; where the
// processor has AVX2 and fused multiply-add, the packed variant's
// register-blocked product with partial blocks and more than one chunk of
// rows and of k.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "chol/chol_kernels.h"

namespace {

struct Operands {
  int m, n, k, stride, rows;
  std::vector<double> a, b, target;
  std::vector<int> rowmap, colmap;
};

// Target rows and columns are random distinct positions in a larger block.
Operands operands(int m, int n, int k, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Operands o{m, n, k, n + 3, m + 5, {}, {}, {}, {}, {}};
  for (int i = 0; i < m * k; ++i) o.a.push_back(u(rng));
  for (int i = 0; i < n * k; ++i) o.b.push_back(u(rng));
  for (int i = 0; i < o.rows * o.stride; ++i) o.target.push_back(u(rng));
  std::vector<int> rows(static_cast<size_t>(o.rows)), cols(static_cast<size_t>(o.stride));
  std::iota(rows.begin(), rows.end(), 0);
  std::iota(cols.begin(), cols.end(), 0);
  std::shuffle(rows.begin(), rows.end(), rng);
  std::shuffle(cols.begin(), cols.end(), rng);
  o.rowmap.assign(rows.begin(), rows.begin() + m);
  o.colmap.assign(cols.begin(), cols.begin() + n);
  return o;
}

std::vector<double> reference(const Operands &o) {
  std::vector<double> t = o.target;
  for (int i = 0; i < o.m; ++i)
    for (int j = 0; j < o.n; ++j) {
      double s = 0;
      for (int k = 0; k < o.k; ++k) s += o.a[i * o.k + k] * o.b[j * o.k + k];
      t[o.rowmap[i] * o.stride + o.colmap[j]] -= s;
    }
  return t;
}

using Kernel = std::function<void(Operands &, double *tile)>;

std::vector<double> run(Operands o, const Kernel &kernel, int misalign) {
  std::vector<double> tile(kTileBuffer + 2);
  kernel(o, tile.data() + misalign);
  return o.target;
}

double max_diff(const std::vector<double> &x, const std::vector<double> &y) {
  double d = 0;
  for (size_t i = 0; i < x.size(); ++i) d = std::max(d, std::fabs(x[i] - y[i]));
  return d;
}

struct Shape {
  int m, n, k;
};

class UpdateKernel : public ::testing::TestWithParam<Shape> {};

TEST_P(UpdateKernel, EveryVariantGivesTheProduct) {
  const Shape s = GetParam();
  Operands o = operands(s.m, s.n, s.k, static_cast<unsigned>(s.m * 1000 + s.n * 10 + s.k));
  std::vector<double> want = reference(o);
  auto dispatch = [](int variant) {
    return [variant](Operands &p, double *tile) {
      supernode_update_kernel(p.m, p.n, p.k, p.a.data(), p.b.data(), p.target.data(), p.stride,
                              p.rowmap.data(), p.colmap.data(), tile, variant);
    };
  };
  std::vector<std::pair<const char *, Kernel>> kernels = {
      {"variant 0", dispatch(KERNEL_PLAIN)},
      {"variant 1", dispatch(KERNEL_PREFETCH)},
      {"variant 2", dispatch(KERNEL_PACKED)},
      {"generic",
       [](Operands &p, double *) {
         update_kernel_generic(p.m, p.n, p.k, p.a.data(), p.b.data(), p.target.data(), p.stride,
                               p.rowmap.data(), p.colmap.data());
       }},
      {"tiled",
       [](Operands &p, double *tile) {
         update_kernel_tiled(p.m, p.n, p.k, p.a.data(), p.b.data(), p.target.data(), p.stride,
                             p.rowmap.data(), p.colmap.data(), tile);
       }},
      {"prefetch",
       [](Operands &p, double *tile) {
         update_kernel_tiled_prefetch(p.m, p.n, p.k, p.a.data(), p.b.data(), p.target.data(),
                                      p.stride, p.rowmap.data(), p.colmap.data(), tile);
       }},
      {"packed",
       [](Operands &p, double *tile) {
         update_kernel_tiled_packed(p.m, p.n, p.k, p.a.data(), p.b.data(), p.target.data(),
                                    p.stride, p.rowmap.data(), p.colmap.data(), tile);
       }},
  };
  for (auto &[name, kernel] : kernels)
    for (int misalign : {0, 1}) {
      std::vector<double> got = run(o, kernel, misalign);
      EXPECT_LT(max_diff(got, want), 1e-12 * s.k) << name << ", buffer offset " << misalign;
    }
  // Below 28 in K or N every variant is the generic kernel; with K odd the
  // packed variant is the plain tile kernel: the same sums in the same order.
  std::vector<double> plain = run(o, kernels[0].second, 0);
  if (s.k < kTile || s.n < kTile || s.k % 2 != 0) {
    EXPECT_EQ(run(o, kernels[2].second, 0), plain);
  }
  if (s.k < kTile || s.n < kTile) {
    EXPECT_EQ(run(o, kernels[1].second, 0), plain);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, UpdateKernel,
                         ::testing::Values(Shape{1, 1, 1}, Shape{5, 3, 1}, Shape{4, 6, 2},
                                           Shape{3, 5, 3}, Shape{7, 27, 30}, Shape{30, 28, 27},
                                           Shape{28, 28, 28}, Shape{57, 29, 56}, Shape{29, 57, 33},
                                           Shape{60, 31, 85}, Shape{31, 40, 84}, Shape{1, 28, 29},
                                           Shape{0, 30, 30}, Shape{133, 45, 300}));

// The triangle kernel on a packed triangle through an increasing map.
TEST(TriangleUpdate, SubtractsTheLowerTriangleOfTheProduct) {
  for (int n : {1, 2, 3, 5, 8})
    for (int k : {1, 2, 3, 7, 28}) {
      Operands o = operands(n, n, k, static_cast<unsigned>(n * 100 + k));
      int w = n + 4;
      std::vector<int> map(static_cast<size_t>(w));
      std::iota(map.begin(), map.end(), 0);
      std::mt19937 rng(static_cast<unsigned>(k));
      std::shuffle(map.begin(), map.end(), rng);
      map.resize(static_cast<size_t>(n));
      std::sort(map.begin(), map.end());
      std::vector<double> tri(static_cast<size_t>(w * (w + 1) / 2), 0.5);
      std::vector<double> want = tri;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
          double s = 0;
          for (int t = 0; t < k; ++t) s += o.a[i * k + t] * o.b[j * k + t];
          want[map[i] * (map[i] + 1) / 2 + map[j]] -= s;
        }
      triangle_update(n, k, o.a.data(), o.b.data(), tri.data(), map.data());
      EXPECT_LT(max_diff(tri, want), 1e-12 * k) << "n " << n << ", k " << k;
    }
}

}  // namespace
