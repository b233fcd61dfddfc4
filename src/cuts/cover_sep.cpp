// Separation of one lifted cover cut from a binary knapsack
// sum a_k z_k <= b (items k = 0 .. n-1, z_k = y or 1 - y):
//   1. the items split by LP value into zeros Z, ones O (fixed at one, their
//      weight taken from the capacity) and fractional candidates F;
//   2. a pack P is taken greedily from F (sum over P of z <= |P| is valid);
//   3. the rest of F is lifted upwards against the table L(k), the least
//      weight of a set whose coefficients sum to k;
//   4. if the cut is violated, the ones are lifted downwards with the exact
//      table T(v), the least weight of members whose coefficients sum to v;
//   5. the zeros are lifted upwards with the greedy fractional bound;
//   6. complemented members are turned back into their columns.
#include <algorithm>
#include <cmath>
#include <functional>

#include "cuts/cover.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

constexpr double kValueTol = 1e-5;       // LP values this close to 0 or 1 count as 0 or 1
constexpr double kOneFit = 1e-6;         // an item at one must fit with this margin
constexpr double kCapacityTol = 1e-6;    // relative tolerance on the capacity
constexpr double kMinViolation = 0.1;    // the lifted cover must be violated by more
constexpr double kUnreachable = 1e37;    // T(v) of sums no member set reaches
constexpr int kTableLimit = 262499999;   // the most entries of the lifting table
constexpr double kZeroWeightRatio = 1e13;  // ratio of a member of weight 0, per unit of alpha
constexpr double kAlphaLimit = 2100000000.0;  // lifted coefficients must fit an int

// The state of one separation over the workspace arrays.
struct Cover {
  CoverWorkspace *ws;
  int n;
  const double *weight;
  const int *complement;
  double cap;        // capacity left once the items at one are taken out
  double tol;
  int nf, nz, no;    // candidates, zeros (front of zero_one), ones (back)
  int np;            // pack size
  int h;             // right-hand side
  double activity;   // sum of alpha times value over the members
  int alpha_sum;
};

// Shell sort of a list of items by decreasing key (not stable).
void shell_sort_desc(int *list, int len, const double *key) {
  for (int gap = len / 2; gap > 0; gap /= 2)
    for (int i = gap; i < len; ++i) {
      const int item = list[i];
      int j = i;
      for (; j >= gap && key[list[j - gap]] < key[item]; j -= gap) list[j] = list[j - gap];
      list[j] = item;
    }
}

void partition(Cover &c, const int *ind, const double *x) {
  CoverWorkspace *ws = c.ws;
  for (int k = 0; k < c.n; ++k) {
    const double v = c.complement[k] ? 1.0 - x[ind[k]] : x[ind[k]];
    ws->cand_value[k] = v;
    ws->alpha[k] = 0;
    if (v < kValueTol) {
      ws->zero_one[c.nz++] = k;
    } else if (v > 1.0 - kValueTol && c.weight[k] + kOneFit < c.cap) {
      ws->zero_one[c.n - 1 - c.no++] = k;
      c.cap -= c.weight[k];
    } else {
      ws->cand[c.nf++] = k;
    }
  }
  c.tol = kCapacityTol * std::max(1.0, c.cap);
}

// Takes the pack from the candidates; the others stay in cand, in order.
void pack(Cover &c) {
  CoverWorkspace *ws = c.ws;
  shell_sort_desc(ws->cand, c.nf, c.weight);
  shell_sort_desc(ws->cand, c.nf, ws->cand_value);
  double taken = 0.0;
  int rest = 0;
  for (int i = 0; i < c.nf; ++i) {
    const int k = ws->cand[i];
    if (taken + c.weight[k] < c.cap + c.tol) {
      taken += c.weight[k];
      ws->alpha[k] = 1;
      ws->member_weight[c.np++] = c.weight[k];
      c.activity += ws->cand_value[k];
    } else {
      ws->cand[rest++] = k;
    }
  }
  c.nf = rest;
  c.h = c.np;
  c.alpha_sum = c.np;
}

// Lifts the candidates left out of the pack, in their order.
void lift_candidates(Cover &c) {
  CoverWorkspace *ws = c.ws;
  const int p = c.np;
  double *W = ws->prefix, *L = ws->table;
  std::sort(ws->member_weight, ws->member_weight + p, std::greater<double>());
  W[0] = 0.0;
  for (int k = 1; k <= p; ++k) W[k] = W[k - 1] + ws->member_weight[k - 1];
  for (int k = 0; k <= p; ++k) L[k] = W[p] - W[p - k];
  const double g = c.cap + c.tol, slack = g - W[p];
  for (int i = 0; i < c.nf; ++i) {
    const int k = ws->cand[i];
    const double w = c.weight[k];
    int m = 0;
    while (m <= p && W[m] + slack < w) ++m;
    int alpha = m;
    if (m <= p && w - c.tol <= W[m]) {
      const int r = p - m + 1;
      if (r <= p && g - w > L[r]) {
        alpha = m - 1;
      } else {
        for (int q = p; q >= m && m > 0; --q) L[q] = std::min(L[q], L[q - m] + w);
      }
    }
    if (alpha < 1) continue;
    ws->alpha[k] = alpha;
    c.alpha_sum += alpha;
    c.activity += alpha * ws->cand_value[k];
  }
}

// Makes room for table entries 0 .. size - 1; 0 or ZLV_ERR_NO_MEMORY.
int table_room(CoverWorkspace *ws, long size) {
  if (size > kTableLimit) return ZLV_ERR_NO_MEMORY;
  if (size <= ws->table_capacity) return 0;
  long room = std::max<long>(ws->table_capacity, 1);
  while (room < size) room *= 2;
  room = std::min<long>(room, kTableLimit);
  if (!mem_grow_n(&ws->table, static_cast<size_t>(room))) return ZLV_ERR_NO_MEMORY;
  ws->table_capacity = static_cast<int>(room);
  return 0;
}

// T(v) for v = 0 .. alpha_sum over the current members.
void build_sum_table(Cover &c) {
  double *T = c.ws->table;
  T[0] = 0.0;
  std::fill(T + 1, T + c.alpha_sum + 1, kUnreachable);
  for (int k = 0; k < c.n; ++k) {
    const int a = c.ws->alpha[k];
    if (a < 1) continue;
    for (int v = c.alpha_sum; v >= a; --v) T[v] = std::min(T[v], T[v - a] + c.weight[k]);
  }
}

// Lifts the items at one downwards, heaviest first; 0 or ZLV_ERR_NO_MEMORY.
int lift_ones(Cover &c) {
  CoverWorkspace *ws = c.ws;
  if (c.no == 0) return 0;
  int st = table_room(ws, static_cast<long>(c.alpha_sum) + 2);
  if (st) return st;
  build_sum_table(c);
  int *ones = ws->zero_one + c.n - c.no;
  shell_sort_desc(ones, c.no, c.weight);
  for (int i = 0; i < c.no; ++i) {
    const int k = ones[i];
    const double w = c.weight[k];
    const double *T = ws->table;
    int top = c.alpha_sum;
    while (top > 0 && !(T[top] < c.cap + w + c.tol)) --top;
    c.cap += w;
    const int d = top - c.h;
    if (d < 1) continue;
    st = table_room(ws, static_cast<long>(c.alpha_sum) + d + 2);
    if (st) return st;
    double *U = ws->table;
    std::fill(U + c.alpha_sum + 1, U + c.alpha_sum + d + 1, kUnreachable);
    c.alpha_sum += d;
    // Every entry is updated: one left stale would understate later sums.
    for (int v = c.alpha_sum; v >= d; --v) U[v] = std::min(U[v], U[v - d] + w);
    ws->alpha[k] = d;
    c.h = top;
  }
  return 0;
}

double ratio_of(int alpha, double w) {
  return w > 0 ? alpha / w : alpha * kZeroWeightRatio;
}

// Inserts item k into the members ordered by decreasing ratio (after equal
// ratios); order/ratio hold `count` members.
void insert_by_ratio(Cover &c, int *order, double *ratio, int count, int k) {
  const double r = ratio_of(c.ws->alpha[k], c.weight[k]);
  int pos = count;
  while (pos > 0 && ratio[pos - 1] < r) {
    order[pos] = order[pos - 1];
    ratio[pos] = ratio[pos - 1];
    --pos;
  }
  order[pos] = k;
  ratio[pos] = r;
}

// The greedy fractional bound on the alpha sum of members fitting in cap.
double greedy_bound(const Cover &c, const int *order, const double *ratio, int count,
                    double cap, double room) {
  double used = 0.0, sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const double w = c.weight[order[i]];
    if (used + w < cap) {
      used += w;
      sum += c.ws->alpha[order[i]];
      continue;
    }
    if (room - used > c.tol) sum += (room - used) * ratio[i];
    break;
  }
  return sum;
}

// Lifts the items at zero upwards, in knapsack order; 0 or ZLV_ERR_NO_MEMORY.
int lift_zeros(Cover &c) {
  CoverWorkspace *ws = c.ws;
  if (c.nz == 0) return 0;
  const int st = table_room(ws, c.n);
  if (st) return st;
  int *order = ws->cand;
  double *ratio = ws->table;
  int count = 0;
  double M = 0.0;
  long A = 0;
  for (int k = 0; k < c.n; ++k)
    if (ws->alpha[k] >= 1) {
      insert_by_ratio(c, order, ratio, count++, k);
      M += c.weight[k];
      A += ws->alpha[k];
    }
  for (int i = 0; i < c.nz; ++i) {
    const int k = ws->zero_one[i];
    const double w = c.weight[k];
    const double cap = c.cap + c.tol - w;
    double alpha;
    if (M < cap) {
      alpha = static_cast<double>(c.h - A);
    } else {
      const double D = greedy_bound(c, order, ratio, count, cap, c.cap - w);
      alpha = c.h - std::floor(D + c.tol);
      if (alpha >= kAlphaLimit) continue;
    }
    if (alpha < 1) continue;
    ws->alpha[k] = static_cast<int>(alpha);
    insert_by_ratio(c, order, ratio, count++, k);
    M += w;
    A += ws->alpha[k];
  }
  return 0;
}

// Writes the members as columns, turning complemented items back.
void finish(const Cover &c, const int *ind, int *count, double *rhs, int *cut_ind,
            double *cut_coef) {
  double h = c.h;
  int nnz = 0;
  for (int k = 0; k < c.n; ++k) {
    const int a = c.ws->alpha[k];
    if (a < 1) continue;
    cut_ind[nnz] = ind[k];
    cut_coef[nnz++] = c.complement[k] ? -a : a;
    if (c.complement[k]) h -= a;
  }
  *count = nnz;
  *rhs = h;
}

// Complements the items of negative weight in place; returns the capacity.
double complement_negative(int n, double b, double *weight, int *complement) {
  for (int k = 0; k < n; ++k) {
    if (weight[k] >= 0) continue;
    complement[k] = 1;
    weight[k] = -weight[k];
    b += weight[k];
  }
  return b;
}

}  // namespace

int cover_separate(CoverWorkspace *ws, Knapsack *k, const double *x, CutRow *cut) {
  const int n = k->count;
  const int *ind = k->ind;
  double *weight = k->weight;
  int *complement = k->complement;
  double capacity = k->capacity;
  cut->nnz = 0;
  cut->rhs = 0.0;
  if (!ws) return ZLV_ERR_NULL_POINTER;
  int st = coverws_alloc(ws, 2 * n, n, kCoverModeCover);
  if (st) return st;
  if (ws->complement_inside) capacity = complement_negative(n, capacity, weight, complement);
  if (n <= 0 || capacity < 0) return 0;
  Cover c{ws, n, weight, complement, capacity, 0.0, 0, 0, 0, 0, 0, 0.0, 0};
  partition(c, ind, x);
  if (c.nf == 0) return 0;
  st = table_room(ws, c.n + 1);
  if (st) return st;
  pack(c);
  lift_candidates(c);
  if (c.activity - c.h <= kMinViolation) return 0;
  st = lift_ones(c);
  if (!st) st = lift_zeros(c);
  if (!st) finish(c, ind, &cut->nnz, &cut->rhs, cut->ind, cut->val);
  return st;
}
