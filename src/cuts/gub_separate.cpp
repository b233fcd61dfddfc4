// Separation of one lifted GUB cover cut: the knapsack rewritten over the
// group literals and slacks, a cover of one item per group, its minimal
// form, lifting group by group, and the cut written back over the columns.
#include <algorithm>
#include <cmath>

#include "cuts/clique_table.h"
#include "cuts/gub_cover.h"
#include "zolva.h"

namespace {

constexpr double kTol = 1e-6;          // weights and capacity
constexpr double kAtOne = 0.999999;    // a value above this counts as 1
constexpr double kMinViolation = 0.1;  // a cut violated by less is dropped
constexpr double kNoValue = 2.0;       // above every item value

// Working knapsack: sum weight_i z_i <= b over the workspace's items.
struct Gub {
  GubWorkspace *w;
  double b;
  int items;
};

int group_end(const Gub &g, int grp) { return g.w->start[grp + 1]; }

// Items of sign -1 stand for their complement literal.
void complement_literals(Gub *g) {
  GubWorkspace *w = g->w;
  for (int k = 0; k < g->items; ++k)
    if (w->sign[k] == -1) {
      g->b -= w->weight[k];
      w->weight[k] = -w->weight[k];
    }
}

// A group with a negative weight is rewritten over its slack (sign +-2).
void take_slacks(Gub *g) {
  GubWorkspace *w = g->w;
  for (int grp = 0; grp < w->groups; ++grp) {
    int most = -1;
    for (int k = w->start[grp]; k < group_end(*g, grp); ++k)
      if (w->weight[k] < 0.0 && (most < 0 || w->weight[k] < w->weight[most])) most = k;
    if (most < 0) continue;
    const double wk = w->weight[most];
    g->b -= wk;
    for (int k = w->start[grp]; k < group_end(*g, grp); ++k)
      if (k != most) w->weight[k] -= wk;
    w->weight[most] = -wk;
    w->sign[most] *= 2;
  }
}

void sort_groups(Gub *g) {
  GubWorkspace *w = g->w;
  for (int grp = 0; grp < w->groups; ++grp)
    for (int a = w->start[grp]; a < group_end(*g, grp); ++a)
      for (int c = a + 1; c < group_end(*g, grp); ++c)
        if (w->weight[c] > w->weight[a]) {
          std::swap(w->weight[a], w->weight[c]);
          std::swap(w->col[a], w->col[c]);
          std::swap(w->sign[a], w->sign[c]);
        }
}

double literal_value(int sign, double xj) { return sign > 0 ? xj : 1.0 - xj; }

// Item values; false when none is fractional.
bool set_values(Gub *g, const double *x) {
  GubWorkspace *w = g->w;
  bool fractional = false;
  for (int grp = 0; grp < w->groups; ++grp) {
    double sum = 0.0;
    int slack = -1;
    for (int k = w->start[grp]; k < group_end(*g, grp); ++k) {
      const double v = literal_value(w->sign[k], x[w->col[k]]);
      sum += v;
      w->value[k] = v;
      if (w->sign[k] == 2 || w->sign[k] == -2) slack = k;
    }
    if (slack >= 0) w->value[slack] = 1.0 - sum;
  }
  for (int k = 0; k < g->items; ++k)
    if (w->value[k] > kTol && w->value[k] < kAtOne) fractional = true;
  return fractional;
}

void choose(GubWorkspace *w, int grp, int item, double *W) {
  for (int k = w->start[grp]; k < w->start[grp + 1]; ++k) w->status[k] = k == item ? 1 : -1;
  *W += w->weight[item];
}

int chosen_in(const GubWorkspace *w, int grp) {
  for (int k = w->start[grp]; k < w->start[grp + 1]; ++k)
    if (w->status[k] == 1) return k;
  return -1;
}

// A cover of one item per group with weight above the target; false when
// the groups cannot reach it.
bool find_cover(Gub *g, double target, double *W) {
  GubWorkspace *w = g->w;
  *W = 0.0;
  std::fill(w->status, w->status + g->items, 0);
  for (int grp = 0; grp < w->groups; ++grp)
    for (int k = w->start[grp]; k < group_end(*g, grp); ++k)
      if (w->value[k] > kAtOne) {
        choose(w, grp, k, W);
        break;
      }
  while (*W < target) {
    int best = -1, best_grp = -1;
    for (int grp = 0; grp < w->groups; ++grp)
      for (int k = w->start[grp]; k < group_end(*g, grp); ++k)
        if (w->status[k] == 0 && (best < 0 || w->value[k] > w->value[best])) {
          best = k;
          best_grp = grp;
        }
    if (best < 0) break;
    choose(w, best_grp, best, W);
  }
  while (*W < target) {
    int best = -1, best_grp = -1;
    double least = kNoValue;
    for (int grp = 0; grp < w->groups; ++grp) {
      const int c = chosen_in(w, grp);
      if (c < 0 || c == w->start[grp] || !(w->value[c] < least)) continue;
      least = w->value[c];
      best = c;
      best_grp = grp;
    }
    if (best < 0) break;
    const int heaviest = w->start[best_grp];
    *W += w->weight[heaviest] - w->weight[best];
    w->status[best] = -1;
    w->status[heaviest] = 1;
  }
  return *W >= target;
}

// Drops the chosen item of least value while the rest still covers.
void make_minimal(Gub *g, double target, double *W) {
  GubWorkspace *w = g->w;
  for (;;) {
    int drop = -1;
    for (int k = 0; k < g->items; ++k)
      if (w->status[k] == 1 && *W - w->weight[k] > target &&
          (drop < 0 || w->value[k] < w->value[drop]))
        drop = k;
    if (drop < 0) return;
    w->status[drop] = 0;
    *W -= w->weight[drop];
  }
}

// Groups ordered by decreasing value outside the cover.
void order_groups(Gub *g) {
  GubWorkspace *w = g->w;
  for (int grp = 0; grp < w->groups; ++grp) {
    double sum = 0.0;
    for (int k = w->start[grp]; k < group_end(*g, grp); ++k)
      if (w->status[k] != 1) sum += w->value[k];
    w->outside[grp] = sum;
    w->order[grp] = grp;
  }
  std::stable_sort(w->order, w->order + w->groups,
                   [w](int a, int c) { return w->outside[a] > w->outside[c]; });
}

// The cover's weights, ascending, into w->cover_weight, and each group's
// cover item into w->chosen; their number.
int cover_weights(Gub *g) {
  GubWorkspace *w = g->w;
  int q = 0;
  for (int grp = 0; grp < w->groups; ++grp) {
    const int c = chosen_in(w, grp);
    w->chosen[grp] = c;
    if (c >= 0) w->cover_weight[q++] = w->weight[c];
  }
  std::sort(w->cover_weight, w->cover_weight + q);
  return q;
}

// Takes one entry of value v out of the ascending list a[0 .. q - 1].
void drop_weight(double *a, int *q, double v) {
  int i = 0;
  while (i < *q && a[i] != v) ++i;
  if (i == *q) return;
  std::copy(a + i + 1, a + *q, a + i);
  --*q;
}

// Lifts the items outside the cover (k items in it), group by group.
void lift(Gub *g, int k, double target) {
  GubWorkspace *w = g->w;
  for (int t = 0; t <= k; ++t) w->h[t] = t * g->b;
  // The cover weights of the groups still to come, ascending.
  int q = cover_weights(g);
  for (int o = 0; o < w->groups; ++o) {
    const int grp = w->order[o];
    if (w->chosen[grp] >= 0) drop_weight(w->cover_weight, &q, w->weight[w->chosen[grp]]);
    // f: cheapest ways to take t cover items of the groups still to come.
    w->f[0] = 0.0;
    for (int t = 1; t <= q; ++t) w->f[t] = w->f[t - 1] + w->cover_weight[t - 1];
    for (int t = q + 1; t <= k; ++t) w->f[t] = t * g->b;
    for (int i = w->start[grp]; i < group_end(*g, grp); ++i) {
      if (w->status[i] == 1) continue;
      const double r = target - w->weight[i];
      int j = 1;
      while (j <= k && !(r < w->f[j])) ++j;
      int p = j - 1, s = 1;
      while (p + s <= k && p >= 0) {
        if (r < w->f[p] + w->h[s]) --p;
        ++s;
      }
      w->alpha[i] = std::max(0, k - p - s);
    }
    for (int t = k; t >= 0; --t)
      for (int i = w->start[grp]; i < group_end(*g, grp); ++i)
        if (w->alpha[i] > 0 && t >= w->alpha[i])
          w->h[t] = std::min(w->h[t], w->weight[i] + w->h[t - w->alpha[i]]);
  }
}

// Writes sum alpha_i z_i <= k - 1 over the columns; the entry count.
int write_cut(Gub *g, int k, double *rhs, int *ind, double *coef) {
  GubWorkspace *w = g->w;
  double r = k - 1;
  for (int grp = 0; grp < w->groups; ++grp) {
    int slack = -1;
    for (int i = w->start[grp]; i < group_end(*g, grp); ++i)
      if (w->sign[i] == 2 || w->sign[i] == -2) slack = i;
    if (slack < 0) continue;
    w->alpha[slack] = -w->alpha[slack];
    r += w->alpha[slack];
    for (int i = w->start[grp]; i < group_end(*g, grp); ++i)
      if (i != slack) w->alpha[i] += w->alpha[slack];
  }
  int nnz = 0;
  for (int i = 0; i < g->items; ++i) {
    if (w->sign[i] < 0) {
      w->alpha[i] = -w->alpha[i];
      r += w->alpha[i];
    }
    if (w->alpha[i] == 0) continue;
    ind[nnz] = w->col[i];
    coef[nnz++] = w->alpha[i];
  }
  *rhs = r;
  return nnz;
}

}  // namespace

int gub_cover_separate(GubWorkspace *w, const Knapsack &knap, const double *x,
                       const CliqueTable *table, CutRow *cut) {
  cut->nnz = 0;
  if (!w || !table) return ZLV_ERR_NULL_POINTER;
  const int count = knap.count;
  const int *ind = knap.ind, *complement = knap.complement;
  const double *weight = knap.weight;
  Gub g{w, knap.capacity, count};
  // Complemented items back over their columns (w->cover_weight as scratch).
  for (int k = 0; k < count; ++k) {
    w->cover_weight[k] = complement[k] ? -weight[k] : weight[k];
    if (complement[k]) g.b -= weight[k];
  }
  if (gub_partition(w, table, count, ind, w->cover_weight) == count) return 0;
  complement_literals(&g);
  take_slacks(&g);
  sort_groups(&g);
  if (!set_values(&g, x)) return 0;
  const double target = g.b + kTol;
  double W = 0.0;
  if (!find_cover(&g, target, &W)) return 0;
  make_minimal(&g, target, &W);
  int k = 0;
  for (int i = 0; i < count; ++i) {
    w->alpha[i] = w->status[i] == 1 ? 1 : 0;
    k += w->status[i] == 1;
  }
  order_groups(&g);
  lift(&g, k, target);
  double v = -(k - 1);
  for (int i = 0; i < count; ++i) v += w->alpha[i] * w->value[i];
  if (v < kMinViolation) return 0;
  cut->nnz = write_cut(&g, k, &cut->rhs, cut->ind, cut->val);
  return 0;
}
