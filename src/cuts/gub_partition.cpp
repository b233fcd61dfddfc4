// The GUB workspace and the partition of a knapsack's columns into groups
// along the cliques of the table that hold most of them.
#include <algorithm>
#include <utility>
#include <vector>

#include "cuts/clique_table.h"
#include "cuts/gub_cover.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

constexpr int kOutside = -2;   // mark of a column outside the partition
constexpr int kAssigned = -1;  // mark of a knapsack column given a group

// Adds delta to the counter of every clique holding column j (either
// literal), listing the cliques first met.
void count_column(GubWorkspace *w, const CliqueTable *t, int j, int delta, int *touched) {
  for (int literal : {-(j + 1), j + 1}) {
    const CliqueOccurrences occ = cliquetable_occurrences(t, literal);
    for (int o = 0; o < occ.count; ++o) {
      const int c = occ.list[o];
      if (delta > 0 && w->counters[c] == 0) w->touched[(*touched)++] = c;
      w->counters[c] += delta;
    }
  }
}

// Orders heap entries (counter, clique) so that the front is the largest
// counter, the lowest clique on ties.
bool heap_below(const std::pair<int, int> &a, const std::pair<int, int> &b) {
  return a.first < b.first || (a.first == b.first && a.second > b.second);
}

// The clique with the largest counter (the lowest index on ties) among
// those whose counter is 2 or more, -1 when none is left.  Counters only
// fall once the columns are counted, so an entry whose counter has fallen
// since it went in is put back with its counter as it now stands, and the
// first entry that is up to date is the largest.
int best_clique(const GubWorkspace *w, std::vector<std::pair<int, int>> &heap) {
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), heap_below);
    const auto [count, c] = heap.back();
    heap.pop_back();
    const int now = w->counters[c];
    if (now == count) return c;
    if (now < 2) continue;
    heap.emplace_back(now, c);
    std::push_heap(heap.begin(), heap.end(), heap_below);
  }
  return -1;
}

void place(GubWorkspace *w, int p, int j, double weight, int sign) {
  w->col[p] = j;
  w->weight[p] = weight;
  w->sign[p] = sign;
}

}  // namespace

int gubws_create(int n, const CliqueTable *t, GubWorkspace *w) {
  *w = GubWorkspace{};
  const size_t s = static_cast<size_t>(std::max(n, 1)),
               c = static_cast<size_t>(std::max(t->count, 1));
  w->n = n;
  w->cliques = t->count;
  w->counters = mem_calloc_n<int>(c);
  w->touched = mem_alloc_n<int>(c);
  w->marks = mem_alloc_n<int>(static_cast<size_t>(std::max(t->columns, 1)));
  w->col = mem_alloc_n<int>(s);
  w->sign = mem_alloc_n<int>(s);
  w->status = mem_alloc_n<int>(s);
  w->alpha = mem_alloc_n<int>(s);
  w->weight = mem_alloc_n<double>(s);
  w->value = mem_alloc_n<double>(s);
  w->cover_weight = mem_alloc_n<double>(s);
  w->start = mem_alloc_n<int>(s + 1);
  w->order = mem_alloc_n<int>(s);
  w->chosen = mem_alloc_n<int>(s);
  w->outside = mem_alloc_n<double>(s);
  w->f = mem_alloc_n<double>(s + 1);
  w->h = mem_alloc_n<double>(s + 1);
  if (!w->counters || !w->touched || !w->marks || !w->col || !w->sign || !w->status || !w->alpha ||
      !w->weight || !w->value || !w->cover_weight || !w->start || !w->order || !w->chosen ||
      !w->outside || !w->f || !w->h) {
    gubws_free(w);
    return ZLV_ERR_NO_MEMORY;
  }
  std::fill(w->marks, w->marks + std::max(t->columns, 1), kOutside);
  return 0;
}

void gubws_free(GubWorkspace *w) {
  mem_free(w->counters);
  mem_free(w->touched);
  mem_free(w->marks);
  mem_free(w->col);
  mem_free(w->sign);
  mem_free(w->status);
  mem_free(w->alpha);
  mem_free(w->weight);
  mem_free(w->value);
  mem_free(w->cover_weight);
  mem_free(w->start);
  mem_free(w->order);
  mem_free(w->chosen);
  mem_free(w->outside);
  mem_free(w->f);
  mem_free(w->h);
}

int gub_partition(GubWorkspace *w, const CliqueTable *t, int count, const int *ind,
                  const double *weight) {
  int touched = 0;
  for (int k = 0; k < count; ++k)
    if (ind[k] < t->columns) {
      w->marks[ind[k]] = k;
      count_column(w, t, ind[k], 1, &touched);
    }
  std::vector<std::pair<int, int>> heap;
  for (int k = 0; k < touched; ++k)
    if (w->counters[w->touched[k]] >= 2)
      heap.emplace_back(w->counters[w->touched[k]], w->touched[k]);
  std::make_heap(heap.begin(), heap.end(), heap_below);
  int p = 0, g = 0;
  w->start[0] = 0;
  for (int c = best_clique(w, heap); c >= 0; c = best_clique(w, heap)) {
    for (int i = 0; i < t->lengths[c]; ++i) {
      const int lit = t->members[c][i], j = clique_literal_column(lit);
      if (w->marks[j] < 0) continue;
      place(w, p++, j, weight[w->marks[j]], lit < 0 ? -1 : 1);
      w->marks[j] = kAssigned;
      count_column(w, t, j, -1, &touched);
    }
    w->start[++g] = p;
  }
  for (int k = 0; k < count; ++k) {
    if (ind[k] < t->columns && w->marks[ind[k]] == kAssigned) continue;
    place(w, p++, ind[k], weight[k], 1);
    w->start[++g] = p;
  }
  for (int k = 0; k < count; ++k)
    if (ind[k] < t->columns) w->marks[ind[k]] = kOutside;
  for (int k = 0; k < touched; ++k) w->counters[w->touched[k]] = 0;
  w->groups = g;
  return g;
}

int gub_group_count(GubWorkspace *w, const CliqueTable *t, int count, const int *ind,
                    const double *weight) {
  return gub_partition(w, t, count, ind, weight);
}
