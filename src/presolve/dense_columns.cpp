// The cost model of dense columns: the cap from which column lengths are
// profiled apart, the fill profile of A A', and the threshold choice.
//
// The profile scans every row i once with one marker per row: a pair (i, r)
// with r > i is counted for the first column of row i that holds both rows,
// the columns of row i taken shortest first, so that the pairs that short
// columns create anyway are not charged to long ones.  Columns below the cap
// share bucket 0; a column too long to scan is estimated by min(c, m - i).
//
// The threshold choice walks the lengths from the longest down.  Taking the
// columns longer than k out of A A' leaves the fill F(k) of the shorter ones
// and costs the dense part: cost(k) = F(k) + 1000 + 0.025 m o + o (o - 1)
// for o dense columns.  A shorter threshold must beat the best so far by a
// fifth, and the dense columns stay fewer than a cap that grows with m.
#include "presolve/dense_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "env/mem.h"
#include "zolva.h"

namespace {

// A column at least this many times the average row length is a candidate
// for the dense part; shorter ones never are.
constexpr int64_t kCapAverageFactor = 5;
// Columns longer than sqrt(kScanScale * min(n, m)) + kScanExtra are
// estimated, not scanned: that bounds the scan by about that much per entry.
constexpr double kScanScale = 100.0;
constexpr int kScanExtra = 100;
// The dense columns are kept below a share of the rows, within fixed limits:
// the dense part is solved densely and grows with their square.
constexpr double kDenseShare = 0.01;
constexpr int kDenseCapLow = 10;
constexpr int kDenseCapHigh = 500;
constexpr double kDenseCapRowShare = 0.5;
// Cost charges of the threshold choice: a fixed charge, a charge per dense
// column and row, and the gain a shorter threshold must bring.
constexpr double kFixedCharge = 1000.0;
constexpr double kPerColumnRow = 0.025;
constexpr double kRequiredGain = 0.8;
// Cost and threshold when no length is present.
constexpr double kNoCost = 1e75;
constexpr int kNoThreshold = ZLV_NO_LIMIT;

// Lists the columns of a row: those below the cap in row order, then the
// longer ones by ascending length (equal lengths in row order).
int list_row_columns(const int *row, int count, const int *len, int cap, int *out) {
  int k = 0;
  for (int p = 0; p < count; ++p) {
    if (len[row[p]] < cap) out[k++] = row[p];
  }
  const int shorter = k;
  for (int p = 0; p < count; ++p) {
    if (len[row[p]] >= cap) out[k++] = row[p];
  }
  std::stable_sort(out + shorter, out + k, [len](int a, int b) { return len[a] < len[b]; });
  return k;
}

}  // namespace

int dense_count_cap(int m, const int *counts) {
  int longest = 0;
  int64_t nonzeros = 0;
  for (int c = 0; c <= m; ++c) {
    if (counts[c] <= 0) continue;
    longest = c;
    nonzeros += int64_t(c) * counts[c];
  }
  if (m <= 0) return longest + 1;
  const int64_t cap = kCapAverageFactor * nonzeros / m;
  return longest < cap ? longest + 1 : static_cast<int>(cap);
}

int dense_column_fill_profile(const int *counts, double *profile, int n, const int *collen,
                              const int *colbeg, const int *colend, const int *colind, int m,
                              const int *rowlen, const int *rowbeg, const int *rowind) {
  int *own_collen = collen ? nullptr : mem_alloc_n<int>(n > 0 ? n : 1);
  int *own_rowlen = rowlen ? nullptr : mem_alloc_n<int>(m > 0 ? m : 1);
  int *marker = mem_alloc_n<int>(m > 0 ? m : 1);
  int *listed = mem_alloc_n<int>(n > 0 ? n : 1);
  int st = 0;
  if ((!collen && !own_collen) || (!rowlen && !own_rowlen) || !marker || !listed) {
    st = ZLV_ERR_NO_MEMORY;
  } else {
    if (own_collen) {
      for (int j = 0; j < n; ++j) own_collen[j] = colend[j] - colbeg[j];
    }
    if (own_rowlen) {
      for (int i = 0; i < m; ++i) own_rowlen[i] = rowbeg[i + 1] - rowbeg[i];
    }
    const int *clen = collen ? collen : own_collen;
    const int *rlen = rowlen ? rowlen : own_rowlen;
    const int cap = dense_count_cap(m, counts);
    const int scan_limit = static_cast<int>(std::sqrt(kScanScale * std::min(n, m))) + kScanExtra;
    for (int c = 0; c <= m; ++c) profile[c] = 0.0;
    for (int i = 0; i < m; ++i) marker[i] = -1;
    for (int i = 0; i < m; ++i) {
      if (rlen[i] <= 0) continue;
      const int count = list_row_columns(rowind + rowbeg[i], rlen[i], clen, cap, listed);
      marker[i] = i;
      for (int k = 0; k < count; ++k) {
        const int j = listed[k];
        const int c = clen[j];
        const int bucket = c < cap ? 0 : std::min(c, m);
        if (bucket > scan_limit) {
          profile[bucket] += std::min(c, m - i);
          continue;
        }
        for (int p = colbeg[j]; p < colbeg[j] + c; ++p) {
          const int r = colind[p];
          if (r <= i || r >= m || rlen[r] <= 0 || marker[r] == i) continue;
          marker[r] = i;
          profile[bucket] += 1.0;
        }
      }
    }
  }
  mem_free(own_collen);
  mem_free(own_rowlen);
  mem_free(marker);
  mem_free(listed);
  return st;
}

int dense_column_most(int m) {
  return std::min(kDenseCapHigh, static_cast<int>(kDenseCapRowShare * m));
}

void dense_column_threshold(int m, const int *counts, const double *profile, int *threshold,
                            double *cost) {
  int cap = std::max(static_cast<int>(kDenseShare * m), kDenseCapLow);
  cap = std::min(cap, dense_column_most(m));
  // The longest length always wins with no dense column, also on tiny row counts.
  cap = std::max(cap, 1);
  double fill = 0.0;
  for (int c = 0; c <= m; ++c) fill += profile[c];
  double best = kNoCost;
  int chosen = kNoThreshold;
  int longer = 0;
  for (int k = m; k >= 0; --k) {
    if (counts[k] > 0) {
      const double o = longer;
      const double c = fill + kFixedCharge + kPerColumnRow * m * o + o * (o - 1.0);
      if (c < kRequiredGain * best && longer < cap) {
        best = c;
        chosen = k;
      }
    }
    longer += counts[k];
    fill -= profile[k];
  }
  *threshold = chosen;
  *cost = best;
}
