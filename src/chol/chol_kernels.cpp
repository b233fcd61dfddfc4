// The dense update kernels: portable loops, and a register-blocked product
// for processors with AVX2 and fused multiply-add.
//
// The generic kernel takes two rows of A against two rows of B, so that each
// loaded value serves two products, with four running sums.  The tiled
// variants copy a tile of A (up to 28 rows by 28 values of k) into a
// contiguous buffer and run every row of B against it, so the target takes
// the product tile by tile over k.  The plain tile kernel has a fixed trip
// count of 28 that the compiler unrolls; the prefetching one unrolls by
// seven and prefetches the next rows of B; the packed one keeps even and odd
// k in separate sums, two products per vector instruction, when the tile's
// k-length and K are even, and otherwise runs the plain tile kernel.  On a
// processor with AVX2 and fused multiply-add the packed variant with K even
// takes a register-blocked product instead (4×8 blocks of sums over packed
// panels), which runs several times faster than the tiles' inner products.
#include "chol/chol_kernels.h"

#include <cstdint>

#include "env/mem.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline double &at(double *t, int stride, int row, int col) {
  return t[static_cast<long long>(row) * stride + col];
}

// One 2×2 block of the generic kernel: rows i, i+1 of A against rows j, j+1
// of B over k values, inner loop unrolled by four.  Each of the four sums
// is kept in four lanes (k modulo 4), which the compiler turns into vector
// instructions; the lanes are added at the end.
inline void block_2x2(const double *a0, const double *a1, const double *b0, const double *b1,
                      int k, double s[4]) {
  double s00[4] = {0, 0, 0, 0}, s01[4] = {0, 0, 0, 0}, s10[4] = {0, 0, 0, 0},
         s11[4] = {0, 0, 0, 0};
  int t = 0;
  for (; t + 4 <= k; t += 4)
    for (int l = 0; l < 4; ++l) {
      s00[l] += a0[t + l] * b0[t + l];
      s01[l] += a0[t + l] * b1[t + l];
      s10[l] += a1[t + l] * b0[t + l];
      s11[l] += a1[t + l] * b1[t + l];
    }
  for (; t < k; ++t) {
    s00[0] += a0[t] * b0[t];
    s01[0] += a0[t] * b1[t];
    s10[0] += a1[t] * b0[t];
    s11[0] += a1[t] * b1[t];
  }
  s[0] = (s00[0] + s00[1]) + (s00[2] + s00[3]);
  s[1] = (s01[0] + s01[1]) + (s01[2] + s01[3]);
  s[2] = (s10[0] + s10[1]) + (s10[2] + s10[3]);
  s[3] = (s11[0] + s11[1]) + (s11[2] + s11[3]);
}

inline double dot(const double *x, const double *y, int k) {
  double s = 0;
  for (int t = 0; t < k; ++t) s += x[t] * y[t];
  return s;
}

// Rows [i0, i1) of A (tile rows, lda apart) against every row of B over
// columns [k0, k0 + kt), subtracted from the target: the inner product of
// each tile kernel is passed in as dot2 (two A rows by two B rows).
template <typename Dot2x2, typename Dot1>
void tile_apply(int i0, int mt, int n, int kt, int k0, const double *tile, const double *b, int k,
                double *target, int stride, const int *rowmap, const int *colmap, Dot2x2 dot2,
                Dot1 dot1) {
  int i = 0;
  for (; i + 2 <= mt; i += 2) {
    const double *a0 = tile + i * kt, *a1 = a0 + kt;
    int j = 0;
    for (; j + 2 <= n; j += 2) {
      const double *b0 = b + static_cast<long long>(j) * k + k0, *b1 = b0 + k;
      double s[4];
      dot2(a0, a1, b0, b1, kt, s);
      at(target, stride, rowmap[i0 + i], colmap[j]) -= s[0];
      at(target, stride, rowmap[i0 + i], colmap[j + 1]) -= s[1];
      at(target, stride, rowmap[i0 + i + 1], colmap[j]) -= s[2];
      at(target, stride, rowmap[i0 + i + 1], colmap[j + 1]) -= s[3];
    }
    for (; j < n; ++j) {
      const double *b0 = b + static_cast<long long>(j) * k + k0;
      at(target, stride, rowmap[i0 + i], colmap[j]) -= dot1(a0, b0, kt);
      at(target, stride, rowmap[i0 + i + 1], colmap[j]) -= dot1(a1, b0, kt);
    }
  }
  for (; i < mt; ++i) {
    const double *a0 = tile + i * kt;
    for (int j = 0; j < n; ++j)
      at(target, stride, rowmap[i0 + i], colmap[j]) -=
          dot1(a0, b + static_cast<long long>(j) * k + k0, kt);
  }
}

// Walks A in tiles, copies each into the buffer and applies it.
template <typename Dot2x2, typename Dot1>
void tiled(int m, int n, int k, const double *a, const double *b, double *target, int stride,
           const int *rowmap, const int *colmap, double *tile, Dot2x2 dot2, Dot1 dot1) {
  for (int i0 = 0; i0 < m; i0 += kTile) {
    int mt = m - i0 < kTile ? m - i0 : kTile;
    for (int k0 = 0; k0 < k; k0 += kTile) {
      int kt = k - k0 < kTile ? k - k0 : kTile;
      for (int i = 0; i < mt; ++i)
        for (int t = 0; t < kt; ++t) tile[i * kt + t] = a[static_cast<long long>(i0 + i) * k + k0 + t];
      tile_apply(i0, mt, n, kt, k0, tile, b, k, target, stride, rowmap, colmap, dot2, dot1);
    }
  }
}

// Plain tile kernel: the full tile length is a constant the compiler unrolls.
inline void dot2_plain(const double *a0, const double *a1, const double *b0, const double *b1,
                       int kt, double s[4]) {
  if (kt == kTile) block_2x2(a0, a1, b0, b1, kTile, s);
  else block_2x2(a0, a1, b0, b1, kt, s);
}

// Prefetching tile kernel: unrolled by seven, the next B rows fetched ahead.
inline void dot2_prefetch(const double *a0, const double *a1, const double *b0, const double *b1,
                          int kt, double s[4]) {
  __builtin_prefetch(b1 + kt, 0, 0);
  __builtin_prefetch(b1 + 2 * kt, 0, 0);
  double s00 = 0, s01 = 0, s10 = 0, s11 = 0;
  int t = 0;
  for (; t + 7 <= kt; t += 7)
    for (int u = t; u < t + 7; ++u) {
      s00 += a0[u] * b0[u];
      s01 += a0[u] * b1[u];
      s10 += a1[u] * b0[u];
      s11 += a1[u] * b1[u];
    }
  for (; t < kt; ++t) {
    s00 += a0[t] * b0[t];
    s01 += a0[t] * b1[t];
    s10 += a1[t] * b0[t];
    s11 += a1[t] * b1[t];
  }
  s[0] = s00;
  s[1] = s01;
  s[2] = s10;
  s[3] = s11;
}

// Packed tile kernel: even and odd k summed apart, two lanes at a time.
inline void dot2_packed(const double *a0, const double *a1, const double *b0, const double *b1,
                        int kt, double s[4]) {
  double e[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  for (int t = 0; t < kt; t += 2)
    for (int l = 0; l < 2; ++l) {
      e[0][l] += a0[t + l] * b0[t + l];
      e[1][l] += a0[t + l] * b1[t + l];
      e[2][l] += a1[t + l] * b0[t + l];
      e[3][l] += a1[t + l] * b1[t + l];
    }
  for (int q = 0; q < 4; ++q) s[q] = e[q][0] + e[q][1];
}

inline double dot_packed(const double *x, const double *y, int kt) {
  double e0 = 0, e1 = 0;
  for (int t = 0; t < kt; t += 2) {
    e0 += x[t] * y[t];
    e1 += x[t + 1] * y[t + 1];
  }
  return e0 + e1;
}

#if defined(__x86_64__)
// Register-blocked product of the packed variant on processors with AVX2
// and fused multiply-add: per chunk of up to 256 values of k, B's rows are
// packed eight at a time and A's rows four at a time, k-major, so that one
// step over k multiplies four A values by eight B values into a 4×8 block
// of sums held in registers for the whole chunk; each block is then
// subtracted from its scattered target positions.  Rows of A are taken 128
// at a time so that their packed chunk stays in the cache.
constexpr int kBlockRows = 4, kBlockCols = 8;
constexpr int kChunkDepth = 256, kChunkRows = 128;

bool has_avx2_fma() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}

// The packing buffer of the calling thread, grown as needed (null when
// memory runs out).
double *packing_buffer(size_t doubles) {
  struct Buffer {
    double *data = nullptr;
    size_t size = 0;
    ~Buffer() { mem_free(data); }
  };
  thread_local Buffer buffer;
  if (buffer.size < doubles) {
    if (!mem_grow_n(&buffer.data, doubles)) return nullptr;
    buffer.size = doubles;
  }
  return buffer.data;
}

// rows x depth of a row-major block (row length k, from column k0) into
// panels of width rows, k-major; the last panel is padded with zeros.
void pack_panels(const double *x, int rows, int k, int k0, int depth, int width, double *out) {
  for (int r0 = 0; r0 < rows; r0 += width) {
    const int valid = rows - r0 < width ? rows - r0 : width;
    for (int p = 0; p < depth; ++p) {
      for (int r = 0; r < valid; ++r) out[p * width + r] = x[static_cast<long long>(r0 + r) * k + k0 + p];
      for (int r = valid; r < width; ++r) out[p * width + r] = 0.0;
    }
    out += static_cast<long long>(depth) * width;
  }
}

__attribute__((target("avx2,fma"))) void block_4x8(int depth, const double *ap, const double *bp,
                                                   double sums[kBlockRows][kBlockCols]) {
  __m256d c[kBlockRows][2];
  for (int r = 0; r < kBlockRows; ++r) c[r][0] = c[r][1] = _mm256_setzero_pd();
  for (int p = 0; p < depth; ++p) {
    const __m256d b0 = _mm256_loadu_pd(bp + p * kBlockCols);
    const __m256d b1 = _mm256_loadu_pd(bp + p * kBlockCols + 4);
    for (int r = 0; r < kBlockRows; ++r) {
      const __m256d a = _mm256_broadcast_sd(ap + p * kBlockRows + r);
      c[r][0] = _mm256_fmadd_pd(a, b0, c[r][0]);
      c[r][1] = _mm256_fmadd_pd(a, b1, c[r][1]);
    }
  }
  for (int r = 0; r < kBlockRows; ++r) {
    _mm256_storeu_pd(sums[r], c[r][0]);
    _mm256_storeu_pd(sums[r] + 4, c[r][1]);
  }
}

// The whole product through packed panels; false when the buffer cannot be
// had (the caller then takes the tile kernel).
bool blocked_product(int m, int n, int k, const double *a, const double *b, double *target,
                     int stride, const int *rowmap, const int *colmap) {
  const int n_panels = (n + kBlockCols - 1) / kBlockCols;
  const int depth_max = k < kChunkDepth ? k : kChunkDepth;
  const size_t b_size = size_t(n_panels) * kBlockCols * depth_max;
  const size_t a_size = size_t(kChunkRows) * depth_max;
  double *bp = packing_buffer(a_size + b_size);
  if (!bp) return false;
  double *ap = bp + b_size;
  double sums[kBlockRows][kBlockCols];
  for (int k0 = 0; k0 < k; k0 += kChunkDepth) {
    const int depth = k - k0 < kChunkDepth ? k - k0 : kChunkDepth;
    pack_panels(b, n, k, k0, depth, kBlockCols, bp);
    for (int i0 = 0; i0 < m; i0 += kChunkRows) {
      const int rows = m - i0 < kChunkRows ? m - i0 : kChunkRows;
      pack_panels(a + static_cast<long long>(i0) * k, rows, k, k0, depth, kBlockRows, ap);
      for (int jp = 0; jp < n_panels; ++jp) {
        const int j0 = jp * kBlockCols;
        const int cols = n - j0 < kBlockCols ? n - j0 : kBlockCols;
        for (int r0 = 0; r0 < rows; r0 += kBlockRows) {
          block_4x8(depth, ap + static_cast<long long>(r0) * depth,
                    bp + static_cast<long long>(j0) * depth, sums);
          const int valid = rows - r0 < kBlockRows ? rows - r0 : kBlockRows;
          for (int r = 0; r < valid; ++r) {
            double *row = target + static_cast<long long>(rowmap[i0 + r0 + r]) * stride;
            for (int c = 0; c < cols; ++c) row[colmap[j0 + c]] -= sums[r][c];
          }
        }
      }
    }
  }
  return true;
}
#endif

}  // namespace

void triangle_update(int n, int k, const double *a, const double *b, double *target, const int *map) {
  auto tri = [&](int i, int j) -> double & {
    long long r = map[i];
    return target[r * (r + 1) / 2 + map[j]];
  };
  if (k == 1) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) tri(i, j) -= a[i] * b[j];
    return;
  }
  if (k == 2) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) tri(i, j) -= a[2 * i] * b[2 * j] + a[2 * i + 1] * b[2 * j + 1];
    return;
  }
  // Pairs of rows against pairs of columns; the diagonal pair has only three
  // entries in the triangle.
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const double *a0 = a + static_cast<long long>(i) * k, *a1 = a0 + k;
    int j = 0;
    for (; j + 2 <= i; j += 2) {
      const double *b0 = b + static_cast<long long>(j) * k, *b1 = b0 + k;
      double s[4];
      block_2x2(a0, a1, b0, b1, k, s);
      tri(i, j) -= s[0];
      tri(i, j + 1) -= s[1];
      tri(i + 1, j) -= s[2];
      tri(i + 1, j + 1) -= s[3];
    }
    const double *b0 = b + static_cast<long long>(i) * k, *b1 = b0 + k;
    double s[4];
    block_2x2(a0, a1, b0, b1, k, s);
    tri(i, i) -= s[0];
    tri(i + 1, i) -= s[2];
    tri(i + 1, i + 1) -= s[3];
  }
  if (i < n) {
    const double *a0 = a + static_cast<long long>(i) * k;
    for (int j = 0; j <= i; ++j) tri(i, j) -= dot(a0, b + static_cast<long long>(j) * k, k);
  }
}

void update_kernel_generic(int m, int n, int k, const double *a, const double *b, double *target,
                           int stride, const int *rowmap, const int *colmap) {
  int i = 0;
  for (; i + 2 <= m; i += 2) {
    const double *a0 = a + static_cast<long long>(i) * k, *a1 = a0 + k;
    int j = 0;
    for (; j + 2 <= n; j += 2) {
      const double *b0 = b + static_cast<long long>(j) * k, *b1 = b0 + k;
      double s[4];
      block_2x2(a0, a1, b0, b1, k, s);
      at(target, stride, rowmap[i], colmap[j]) -= s[0];
      at(target, stride, rowmap[i], colmap[j + 1]) -= s[1];
      at(target, stride, rowmap[i + 1], colmap[j]) -= s[2];
      at(target, stride, rowmap[i + 1], colmap[j + 1]) -= s[3];
    }
    for (; j < n; ++j) {
      const double *b0 = b + static_cast<long long>(j) * k;
      at(target, stride, rowmap[i], colmap[j]) -= dot(a0, b0, k);
      at(target, stride, rowmap[i + 1], colmap[j]) -= dot(a1, b0, k);
    }
  }
  for (; i < m; ++i) {
    const double *a0 = a + static_cast<long long>(i) * k;
    for (int j = 0; j < n; ++j)
      at(target, stride, rowmap[i], colmap[j]) -= dot(a0, b + static_cast<long long>(j) * k, k);
  }
}

void update_kernel_tiled(int m, int n, int k, const double *a, const double *b, double *target,
                         int stride, const int *rowmap, const int *colmap, double *tile) {
  tiled(m, n, k, a, b, target, stride, rowmap, colmap, tile, dot2_plain, dot);
}

void update_kernel_tiled_prefetch(int m, int n, int k, const double *a, const double *b,
                                  double *target, int stride, const int *rowmap, const int *colmap,
                                  double *tile) {
  tiled(m, n, k, a, b, target, stride, rowmap, colmap, tile, dot2_prefetch, dot);
}

void update_kernel_tiled_packed(int m, int n, int k, const double *a, const double *b,
                                double *target, int stride, const int *rowmap, const int *colmap,
                                double *tile) {
  // The buffer is aligned to 16 bytes (moved on by one double when not);
  // odd lengths cannot be taken in pairs and go to the plain tile kernel.
  if (reinterpret_cast<uintptr_t>(tile) % 16 != 0) ++tile;
  if (k % 2 != 0) {
    update_kernel_tiled(m, n, k, a, b, target, stride, rowmap, colmap, tile);
    return;
  }
#if defined(__x86_64__)
  if (has_avx2_fma() && blocked_product(m, n, k, a, b, target, stride, rowmap, colmap)) return;
#endif
  // With K even every tile's k-length (28, or the even rest) is even too.
  tiled(m, n, k, a, b, target, stride, rowmap, colmap, tile, dot2_packed, dot_packed);
}

void supernode_update_kernel(int m, int n, int k, const double *a, const double *b, double *target,
                             int stride, const int *rowmap, const int *colmap, double *tile,
                             int variant) {
  if (k == 1) {
    for (int i = 0; i < m; ++i) {
      double *row = target + static_cast<long long>(rowmap[i]) * stride;
      for (int j = 0; j < n; ++j) row[colmap[j]] -= b[j] * a[i];
    }
    return;
  }
  if (k == 2) {
    for (int i = 0; i < m; ++i) {
      double *row = target + static_cast<long long>(rowmap[i]) * stride;
      double a0 = a[2 * i], a1 = a[2 * i + 1];
      for (int j = 0; j < n; ++j) row[colmap[j]] -= b[2 * j] * a0 + b[2 * j + 1] * a1;
    }
    return;
  }
  if (k < kTile || n < kTile) {
    update_kernel_generic(m, n, k, a, b, target, stride, rowmap, colmap);
    return;
  }
  switch (variant) {
    case KERNEL_PACKED:
      update_kernel_tiled_packed(m, n, k, a, b, target, stride, rowmap, colmap, tile);
      break;
    case KERNEL_PREFETCH:
      update_kernel_tiled_prefetch(m, n, k, a, b, target, stride, rowmap, colmap, tile);
      break;
    default: update_kernel_tiled(m, n, k, a, b, target, stride, rowmap, colmap, tile); break;
  }
}
