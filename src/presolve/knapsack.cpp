// Knapsack tightening of a MIP presolve: a row over binaries only is read as
// a knapsack, and exact lists of attainable subset sums lower its capacity to
// the largest reachable sum and raise each weight as far as the other items
// allow.  The tightened row has the same binary solutions.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "presolve/mip_reduce.h"
#include "presolve/reduce.h"
#include "zolva.h"

namespace {

constexpr double kKnapsackTol = 1e-6;
constexpr double kMergeTol = 1e-10;

// Merges the sorted list (sums, n entries) with itself shifted by value,
// keeping sums up to cap and dropping one within tol of its predecessor;
// the result goes to out (and out_last when last is given, where a shifted
// sum takes item).  The new length, or -1 beyond limit.
int subset_sum_merge_core(const double *sums, const int *last, int n, int item, double value,
                          double cap, int limit, double tol, double *out, int *out_last) {
  int a = 0, b = 0, len = 0;
  while (a < n || b < n) {
    const bool shifted_ok = b < n && sums[b] + value <= cap;
    if (a >= n && !shifted_ok) break;
    const bool take_old = a < n && (!shifted_ok || sums[a] <= sums[b] + value);
    const double v = take_old ? sums[a] : sums[b] + value;
    const int l = take_old ? (last ? last[a] : 0) : item;
    if (take_old) {
      ++a;
    } else {
      ++b;
    }
    if (len > 0 && v - out[len - 1] <= tol) continue;
    if (len >= limit) return -1;
    out[len] = v;
    if (out_last) out_last[len] = l;
    ++len;
  }
  return len;
}

}  // namespace

int subset_sum_merge_indexed(double *sums, int *last, int n, int item, double value, double cap,
                             int limit, double tol, double *scratch, int *scratch_last) {
  const int len =
      subset_sum_merge_core(sums, last, n, item, value, cap, limit, tol, scratch, scratch_last);
  if (len < 0) return -1;
  std::copy(scratch, scratch + len, sums);
  std::copy(scratch_last, scratch_last + len, last);
  return len;
}

int subset_sum_merge(double *sums, int n, double value, double cap, int limit, double tol,
                     double *scratch) {
  const int len = subset_sum_merge_core(sums, nullptr, n, 0, value, cap, limit, tol, scratch, nullptr);
  if (len < 0) return -1;
  std::copy(scratch, scratch + len, sums);
  return len;
}

double subset_sum_best_pair(const double *prefix, int np, const double *suffix, int ns, double cap) {
  double best = -1.0;
  int i = 0, k = ns - 1;
  while (i < np && k >= 0) {
    const double s = prefix[i] + suffix[k];
    if (s <= cap) {
      best = std::max(best, s);
      ++i;
    } else {
      --k;
    }
  }
  return best;
}

int knapsack_tighten(int n, double *a, double *b, KnapsackLists *w, int limit, double merge_tol,
                     double tol, int *changes) {
  *changes = 0;
  for (int j = 0; j < n; ++j) {
    if (a[j] > *b + 0.1 * tol) return 0;
  }
  // Subsets of a prefix, each sum with the last item it took.
  int nf = 1;
  w->fwd[0] = 0.0;
  w->fwd_last[0] = -1;
  for (int j = 0; j < n; ++j) {
    nf = subset_sum_merge_indexed(w->fwd, w->fwd_last, nf, j, a[j], *b + tol, limit, merge_tol,
                                  w->scratch, w->scratch_idx);
    if (nf < 0) return 1;
  }
  std::vector<double> new_a(a, a + n);
  double new_b = *b;
  int count = 0;
  if (w->fwd[nf - 1] < new_b - tol) {
    new_b = w->fwd[nf - 1];
    ++count;
  }
  const double cap = new_b + tol;
  int ns = 1;
  w->suffix[0] = 0.0;
  for (int j = n - 1; j >= 1; --j) {
    int np = 0;
    for (int k = 0; k < nf; ++k) {
      if (w->fwd_last[k] < j) w->scratch[np++] = w->fwd[k];
    }
    const double room = cap - new_a[j];
    const double best = subset_sum_best_pair(w->scratch, np, w->suffix, ns, room);
    if (best >= 0.0 && best < room - tol) {
      new_a[j] = new_b - best;
      ++count;
    }
    ns = subset_sum_merge(w->suffix, ns, new_a[j], cap, limit, merge_tol, w->scratch);
    if (ns < 0) return 1;
  }
  if (n > 0) {
    const double room = cap - new_a[0];
    double best = -1.0;
    for (int k = 0; k < ns && w->suffix[k] <= room; ++k) best = w->suffix[k];
    if (best >= 0.0 && best < room - 2.0 * tol) {
      new_a[0] = new_b - best;
      ++count;
    }
  }
  std::copy(new_a.begin(), new_a.end(), a);
  *b = new_b;
  *changes = count;
  return 0;
}

namespace {

// Tightens row i when it is a knapsack over upper-case binaries.
void knapsack_row(PresolveRecord *rec, int i, KnapsackLists *w, std::vector<int> &entries,
                  std::vector<double> &items, std::vector<char> &complemented) {
  // An equality row is not a knapsack: raising a weight of it would admit
  // points the equality excludes.
  if (rec->sense[i] == 'E') return;
  const double sign = rec->sense[i] == 'L' ? 1.0 : -1.0;
  entries.clear();
  items.clear();
  complemented.clear();
  double b = sign * rec->rhs[i];
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] <= 0) continue;
    if (rec->ctype[j] != 'B') return;
    const double a = sign * rec->rowval[p];
    entries.push_back(p);
    complemented.push_back(a <= 0.0);
    if (a <= 0.0) b -= a;
    items.push_back(std::fabs(a));
  }
  if (entries.empty()) return;
  int changes = 0;
  const int n = static_cast<int>(entries.size());
  if (knapsack_tighten(n, items.data(), &b, w, kKnapsackListLimit, kMergeTol, kKnapsackTol,
                       &changes) != 0 ||
      changes == 0) {
    return;
  }
  rec->coefs_changed += changes;
  for (int k = 0; k < n; ++k) {
    double a = items[k];
    if (complemented[k]) {
      b -= a;
      a = -a;
    }
    pre_set_entry(rec, i, entries[k], sign * a);
  }
  rec->rhs[i] = sign * b;
  pre_row_activity(rec, i);
}

}  // namespace

int pre_knapsack_rows(PresolveRecord *rec) try {
  const size_t size = kKnapsackListLimit + 1;
  std::vector<int> idx_a(size), idx_b(size), cols;
  std::vector<double> fwd(size), suffix(size), scratch(size), items;
  std::vector<char> complemented;
  KnapsackLists w = {idx_a.data(), idx_b.data(), fwd.data(), suffix.data(), scratch.data()};
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] > 0) knapsack_row(rec, i, &w, cols, items, complemented);
  }
  return 0;
} catch (const std::bad_alloc &) {
  return ZLV_ERR_NO_MEMORY;
}
