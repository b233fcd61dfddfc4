// The dense update kernels: the product of two row blocks of a source panel
// subtracted from scattered positions of a target panel.
//
// Operands, all row-major: A is M rows of K doubles (the source rows below
// the target panel), B is N rows of K doubles (the source rows that are
// columns of the target, already multiplied by the source pivots).  The
// target is a block of rows of stride w; row map and column map give the
// target row of each row of A and the target column of each row of B:
//   T[rowmap_i][colmap_j] -= Σ_k A[i][k]·B[j][k].
// For the triangle kernel the target is a packed lower triangle (row t
// starts at t·(t+1)/2) and one map serves rows and columns.
//
// All variants compute the same sums; they differ in speed and, through
// their order of summation, in the last bits.
#pragma once

// Tile edge of the tiled variants: A is copied 28 rows by 28 values of k at
// a time into a contiguous buffer.
constexpr int kTile = 28;
// Doubles of tile buffer the caller provides (one more than a tile, so that
// the packed variant can align it to 16 bytes).
constexpr int kTileBuffer = kTile * kTile + 1;

// Kernel variants (ZLV_PARAM_BAR_KERNEL after the processor check).
enum KernelVariant { KERNEL_PLAIN = 0, KERNEL_PREFETCH = 1, KERNEL_PACKED = 2 };

// T[map_i][map_j] -= Σ_k A[i][k]·B[j][k] for 0 ≤ j ≤ i < N (packed triangle).
void triangle_update(int n, int k, const double *a, const double *b, double *target, const int *map);

// The block below the triangle: K = 1 and K = 2 as rank updates, short
// blocks (K or N below 28) with the generic kernel, the rest with the
// tiled variant asked for.  tile: kTileBuffer doubles.
void supernode_update_kernel(int m, int n, int k, const double *a, const double *b, double *target,
                             int stride, const int *rowmap, const int *colmap, double *tile,
                             int variant);

// The variants themselves (same arguments).
void update_kernel_generic(int m, int n, int k, const double *a, const double *b, double *target,
                           int stride, const int *rowmap, const int *colmap);
void update_kernel_tiled(int m, int n, int k, const double *a, const double *b, double *target,
                         int stride, const int *rowmap, const int *colmap, double *tile);
void update_kernel_tiled_prefetch(int m, int n, int k, const double *a, const double *b,
                                  double *target, int stride, const int *rowmap, const int *colmap,
                                  double *tile);
void update_kernel_tiled_packed(int m, int n, int k, const double *a, const double *b,
                                double *target, int stride, const int *rowmap, const int *colmap,
                                double *tile);
