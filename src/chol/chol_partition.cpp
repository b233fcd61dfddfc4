// The workspace's plan of the factorization: panel width, panels, update
// lists and the partition of the columns into tasks.
#include <algorithm>

#include "chol/chol_factor.h"
#include "chol/chol_workspace.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

int first_of(const int *map, int j) { return chol_is_first(map, j) ? j : map[j]; }

int end_of(const int *map, int first) { return map[first] + 1; }

// The supernode (by first column) that holds the first row below the one at
// first; n for a root.
int parent_of(const CholFactor *f, int first) {
  int w = end_of(f->supernode, first) - first;
  if (f->counts[first] <= w) return f->dimension;
  return first_of(f->supernode, f->row_list[first][w]);
}

// Storage of a panel of width w whose first column has c rows.
double panel_storage(double c, double w) { return c * w - (w * w - w) / 2; }

// Work of the supernodes themselves (their triangle, rectangle, and the
// updates they send to each row below), then summed over subtrees: work[f]
// of a supernode's first column becomes the work of its whole subtree, and
// work[n] the total.
void subtree_work(const CholFactor *f, double *work) {
  int n = f->dimension;
  for (int first = 0; first < n; first = end_of(f->supernode, first)) {
    double w = end_of(f->supernode, first) - first;
    int c = f->counts[first];
    work[first] += w * (w + 1) * (2 * w + 1) / 6 + (c - w) * w * w;
    const int *list = f->row_list[first];
    for (int p = static_cast<int>(w); p < c; ++p) work[list[p]] += 2 * w * (c - p);
  }
  for (int first = 0; first < n; first = end_of(f->supernode, first)) {
    int end = end_of(f->supernode, first);
    for (int j = first + 1; j < end; ++j) work[first] += work[j];
    work[parent_of(f, first)] += work[first];
  }
}

// Task boundaries from the subtree work: the panels of a supernode whose
// subtree reaches the threshold are tasks of their own; a smaller subtree
// whose parent's reaches it ends a task.
int tasks_cut(const FactorThread *r, const CholFactor *f, const double *work, double threshold,
              int *start, int *end) {
  int n = f->dimension;
  int count = 0;
  int from = 0;
  for (int first = 0; first < n; first = end_of(f->supernode, first)) {
    int last_end = end_of(f->supernode, first);
    if (work[first] >= threshold) {
      if (from < first) {
        start[count] = from;
        end[count++] = first;
      }
      for (int p = first; p < last_end; p = end_of(r->panel, p)) {
        start[count] = p;
        end[count++] = end_of(r->panel, p);
      }
      from = last_end;
    } else if (work[parent_of(f, first)] >= threshold) {
      start[count] = from;
      end[count++] = last_end;
      from = last_end;
    }
  }
  if (from < n) {
    start[count] = from;
    end[count++] = n;
  }
  return count;
}

bool single_panel(const FactorThread *r, int start, int end) {
  return end_of(r->panel, start) == end;
}

// Several-panel tasks first, then single-panel ones, each in column order.
void tasks_list(const FactorThread *r, int count, const int *start, const int *end,
                int *out_start, int *out_end) {
  int k = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int t = 0; t < count; ++t)
      if (single_panel(r, start[t], end[t]) == (pass == 1)) {
        out_start[k] = start[t];
        out_end[k++] = end[t];
      }
}

}  // namespace

int panel_width_choose(FactorThread *r, const CholFactor *f) {
  int n = f->dimension;
  double *path = mem_calloc_n<double>(static_cast<size_t>(n) + 1);
  double longest = 0.0;
  if (path) {
    // Critical path through the elimination tree, 3·count per column.
    for (int i = 0; i < n; ++i) {
      int parent = f->counts[i] > 1 ? f->row_list[i][1] : n;
      path[parent] = std::max(path[parent], 3.0 * f->counts[i] + path[i]);
    }
    longest = path[n];
    mem_free(path);
  }
  double k = longest > 0 ? f->operation_count / (longest * r->thread_count) : 0.0;
  double e = 2.0 * static_cast<double>(static_cast<long long>(std::min(k, 1e9)) / 4);
  int floor = r->formation_work > f->operation_count ? kPanelWidthFormation : kPanelWidthFloor;
  if (e < floor) r->panel_width = floor;
  else r->panel_width = e < kPanelWidthCeiling ? static_cast<int>(e) : kPanelWidthCeiling;
  return 0;
}

void panel_split(FactorThread *r, CholFactor *f) {
  int n = f->dimension;
  int width = r->panel_width;
  double largest = 0.0;
  for (int first = 0; first < n; first = end_of(f->supernode, first)) {
    int end = end_of(f->supernode, first);
    for (int p = first; p < end; p += width) {
      int last = std::min(p + width, end) - 1;
      f->panel[p] = last;
      for (int j = p + 1; j <= last; ++j) f->panel[j] = p;
      largest = std::max(largest, panel_storage(f->counts[p], last - p + 1));
    }
  }
  r->panel = f->panel;
  r->largest_panel = static_cast<int64_t>(largest);
}

int update_lists_build(FactorThread *r, CholFactor *f) {
  int n = f->dimension;
  int *start = f->update_start;
  std::fill(start, start + n + 1, 0);
  // Runs of a source's rows below it that fall into one target panel.
  auto for_each_run = [&](auto &&visit) {
    for (int g = 0; g < n; g = end_of(f->panel, g)) {
      int u = end_of(f->panel, g) - g;
      const int *list = f->row_list[g];
      int c = f->counts[g];
      for (int p = u; p < c;) {
        int target = first_of(f->panel, list[p]);
        visit(target, g, p);
        while (p < c && first_of(f->panel, list[p]) == target) ++p;
      }
    }
  };
  for_each_run([&](int target, int, int) { ++start[target + 1]; });
  for (int j = 0; j < n; ++j) start[j + 1] += start[j];
  size_t total = static_cast<size_t>(start[n]);
  mem_free(f->update_source);
  mem_free(f->update_position);
  f->update_source = mem_alloc_n<int>(total);
  f->update_position = mem_alloc_n<int>(total);
  if (!f->update_source || !f->update_position) return ZLV_ERR_NO_MEMORY;
  // Filled from each target's start, then shifted back into place.
  for_each_run([&](int target, int g, int p) {
    int e = start[target]++;
    f->update_source[e] = g;
    f->update_position[e] = p;
  });
  for (int j = n; j > 0; --j) start[j] = start[j - 1];
  start[0] = 0;
  r->update_start = start;
  r->update_source = f->update_source;
  r->update_position = f->update_position;
  return 0;
}

int factor_task_partition(FactorThread *r, CholFactor *f) {
  int n = f->dimension;
  size_t un = static_cast<size_t>(n);
  double *work = mem_calloc_n<double>(un + 1);
  int *start = mem_alloc_n<int>(un + 1);
  int *end = mem_alloc_n<int>(un + 1);
  int status = ZLV_ERR_NO_MEMORY;
  if (work && start && end) {
    if (r->source.formation_by_row) r->source.formation_by_row(r->source.data, work);
    subtree_work(f, work);
    int count = 1;
    start[0] = 0;
    end[0] = n;
    if (work[n] >= kTaskWorkFloor) {
      double threshold = std::max(kTaskWorkFloor, 0.1 * work[n] / r->thread_count);
      count = tasks_cut(r, f, work, threshold, start, end);
    }
    r->task_count = count;
    if (f->task_start) tasks_list(r, count, start, end, f->task_start, f->task_end);
    status = 0;
  }
  mem_free(work);
  mem_free(start);
  mem_free(end);
  return status;
}
