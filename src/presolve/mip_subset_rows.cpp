// The subset-row pass of a MIP presolve: a row whose support lies inside
// another row's, with proportional coefficients there, is compared with it:
// an equality is subtracted from the larger row, and of two inequalities the
// one the other implies is removed.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "presolve/mip_reduce.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr double kEntryTol = 1e-10;
constexpr double kRatioLimit = 1000.0;

// Takes entry p out of a slice that ends at end (the last entry moves in).
template <typename V>
void slice_drop(int p, int &end, int *ind, V *val) {
  --end;
  std::swap(ind[p], ind[end]);
  std::swap(val[p], val[end]);
}

// The work limit of a row's weight.
double subset_work_limit(const PresolveRecord *rec) {
  const double n = rec->ncols;
  const double m = std::max(1, rec->nrows);
  double nnz = 0.0;
  for (int i = 0; i < rec->nrows; ++i) nnz += std::max(0, rec->rowcnt[i]);
  return std::max(1000.0, 20.0 * (n * std::log2(std::max(2.0, n)) + nnz) / m);
}

// Scratch of the pass: per row the match count and ratio, the rows touched.
struct SubsetScratch {
  std::vector<int> matches;
  std::vector<double> ratio;
  std::vector<int> touched;
  std::vector<char> marks;
};

// An activity end as a number, infinite ends at +-1e20.
double activity_end(double finite, int inf, double sign_inf) {
  return inf > 0 ? sign_inf * kPreInf : finite;
}

// Whether row k's entry akj is ratio times row i's entry aij to kEntryTol of
// the smaller of the two.  A subtraction takes these entries out of row k
// and leaves their differences from ratio x row i behind unseen, so the
// differences must be negligible in row k's scale too, not only in row i's:
// with a ratio of 1.4e-6, 1e-10 of row i's entry 5.4e4 let row k's entry
// -0.074 differ by 1.4e-8 (1.9e-7 of itself).  Dropped from a row that is
// tight at the optimum, that difference raised the row's activity there by
// 2.1e-8, and the row, left with one integer column of entry -1.2e-3,
// raised that column's lower bound from -3 to -2 past the optimum (wide
// census seed 16180, model 45962t).
bool proportional_entry(double akj, double ratio, double aij) {
  return std::fabs(akj - ratio * aij) <= kEntryTol * std::min(std::fabs(aij), std::fabs(akj));
}

// The rows that hold a multiple of row i on its support (matches == s).
void match_row(const PresolveRecord *rec, int i, int s, SubsetScratch &w) {
  int t = 0;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    const double aij = rec->rowval[p];
    if (rec->colcnt[j] <= 0 || std::fabs(aij) <= kEntryTol) continue;
    bool advanced = false;
    for (int q = rec->colbeg[j]; q < rec->colend[j]; ++q) {
      const int k = rec->colind[q];
      if (k == i || rec->rowcnt[k] < s || w.matches[k] != t) continue;
      const double akj = rec->colval[q];
      if (t == 0) {
        const double r = akj / aij;
        if (std::fabs(r) >= kRatioLimit) continue;
        w.ratio[k] = r;
        w.touched.push_back(k);
      } else if (!proportional_entry(akj, w.ratio[k], aij)) {
        continue;
      }
      ++w.matches[k];
      advanced = true;
    }
    if (!advanced) return;
    ++t;
  }
}

int subset_row(Environment *env, PresolveRecord *rec, int i, double limit, SubsetScratch &w) {
  int s = 0;
  double weight = 0.0;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] <= 0 || std::fabs(rec->rowval[p]) <= kEntryTol) continue;
    ++s;
    weight += static_cast<double>(rec->colcnt[j]) * rec->colcnt[j];
  }
  const bool equality = rec->sense[i] == 'E';
  if (s < 2 || weight > (equality ? 3.0 * limit : limit)) return 0;
  match_row(rec, i, s, w);
  int st = 0;
  for (const int k : w.touched) {
    if (st != 0 || w.matches[k] != s || rec->rowcnt[k] <= 0 || rec->rowcnt[i] <= 0) continue;
    const double r = w.ratio[k];
    const char sk = rec->sense[k];
    if (equality && rec->is_mip) {
      pre_subtract_row(rec, i, k, r, w.marks.data());
    } else if (!equality &&
               (sk == 'E' || (r > 0.0 && sk == rec->sense[i]) || (r < 0.0 && sk != rec->sense[i]))) {
      st = pre_dominated_row_pair(env, rec, i, k, r);
    }
  }
  for (const int k : w.touched) w.matches[k] = 0;
  w.touched.clear();
  return st;
}

}  // namespace

void pre_subtract_row(PresolveRecord *rec, int i, int k, double ratio, char *marks) {
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    if (rec->colcnt[rec->rowind[p]] > 0 && std::fabs(rec->rowval[p]) > kEntryTol) {
      marks[rec->rowind[p]] = 1;
    }
  }
  int removed = 0;
  for (int p = rec->rowbeg[k]; p < rec->rowend[k];) {
    const int j = rec->rowind[p];
    if (!marks[j]) {
      ++p;
      continue;
    }
    slice_drop(p, rec->rowend[k], rec->rowind, rec->rowval);
    for (int q = rec->colbeg[j]; q < rec->colend[j]; ++q) {
      if (rec->colind[q] != k) continue;
      slice_drop(q, rec->colend[j], rec->colind, rec->colval);
      break;
    }
    --rec->colcnt[j];
    --rec->rowcnt[k];
    if (pre_column_integer(rec, j)) --rec->mip_row_int[k];
    ++removed;
  }
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) marks[rec->rowind[p]] = 0;
  // The difference keeps the rounding of both right-hand sides and the
  // size of the terms it came from: a right-hand side of 1.9e6 less one of
  // nearly as much leaves 3.5e-5 that is only known to 4e-10.
  const double t = ratio * rec->rhs[i];
  pre_rhs_changed(rec, k, rec->rhs[k], t, std::fabs(ratio) * pre_rhs_err(rec, i),
                  std::fabs(ratio) * pre_rhs_slack(rec, i));
  if (rec->rhs_size) {
    rec->rhs_size[k] = std::max(rec->rhs_size[k], std::fabs(ratio) * pre_rhs_size(rec, i));
  }
  rec->rhs[k] -= t;
  rec->coefs_changed += removed;
  pre_row_activity(rec, k);
}

int pre_dominated_row_pair(Environment *env, PresolveRecord *rec, int i, int k, double ratio) {
  // Orient both rows as <= rows: r x row i <= r rhs_i and s x row k <= s rhs_k.
  double r = ratio, s = 1.0;
  if (!((r > 0.0 && rec->sense[i] == 'L') || (r < 0.0 && rec->sense[i] == 'G'))) {
    r = -r;
    s = -1.0;
  }
  const double imax = activity_end(rec->maxact[i], rec->maxinf[i], 1.0);
  const double imin = activity_end(rec->minact[i], rec->mininf[i], -1.0);
  const double kmax = activity_end(rec->maxact[k], rec->maxinf[k], 1.0);
  const double kmin = activity_end(rec->minact[k], rec->mininf[k], -1.0);
  const double low_i = r > 0.0 ? r * imin : r * imax;
  const double high_i = r > 0.0 ? r * imax : r * imin;
  const double low_k = s > 0.0 ? kmin : -kmax;
  const double high_k = s > 0.0 ? kmax : -kmin;
  const bool low_inf = std::fabs(low_i) >= kPreInf || std::fabs(low_k) >= kPreInf;
  const bool high_inf = std::fabs(high_i) >= kPreInf || std::fabs(high_k) >= kPreInf;
  const double extra_low = low_inf ? -kPreInf : low_k - low_i;
  const double extra_high = high_inf ? kPreInf : high_k - high_i;
  const double d = s * rec->rhs[k] - r * rec->rhs[i];
  if (!low_inf && d <= extra_low + kEntryTol) return presolve_remove_row(env, rec, i, 0);
  if (!high_inf && d >= extra_high - kEntryTol && rec->sense[k] != 'E') {
    return presolve_remove_row(env, rec, k, 0);
  }
  return 0;
}

int pre_subset_rows(Environment *env, Problem *lp) try {
  PresolveRecord *rec = lp->presolve;
  SubsetScratch w;
  w.matches.assign(static_cast<size_t>(rec->nrows), 0);
  w.ratio.assign(static_cast<size_t>(rec->nrows), 0.0);
  w.marks.assign(static_cast<size_t>(rec->ncols), 0);
  const double limit = subset_work_limit(rec);
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] < 2) continue;
    const int st = subset_row(env, rec, i, limit, w);
    if (st != 0) return st;
  }
  return 0;
} catch (const std::bad_alloc &) {
  return ZLV_ERR_NO_MEMORY;
}
