// Nested dissection: the loop over the parts, their connected components,
// and one division of a part.
//
// Parts live as segments of perm, kept on a stack of (start, size).  A part
// below the size limit stays whole (its vertices keep mark 0); a larger one
// is bisected, its separator moves to the end of its segment with mark 1,
// and the rest falls apart into components that are divided in turn, the
// last one first.
#include <new>

#include "env/env.h"
#include "env/run_options.h"
#include "order/nested_dissection.h"
#include "order/order.h"
#include "zolva.h"

namespace {

constexpr double kProgressSeconds = 15.0;

void progress(Environment *env, OrderTimer *timer, double start_time) {
  if (!env || !timer || timer->display <= 0) return;
  const double now = elapsed_seconds(env);
  if (now - timer->last_message <= kProgressSeconds) return;
  timer->last_message = now;
  ZLVmsg(env->results_channel, "Elapsed ordering time = %7.2f sec.\n", now - start_time);
}

// Bisects the part and rewrites its segment: sides first in their former
// order, then the separator, marked.  Returns the number of side vertices
// (through kept) or ZLV_ERR_NO_MEMORY.
int nested_dissection_step(Environment *env, int start, int size, const int *degree,
                           int *const *lists, const int *weights, int *marks, int *perm,
                           std::vector<int> &label, std::vector<int> &order, int *local,
                           int &kept) {
  label.assign(size, SEPARATOR);
  const int status =
      graph_bisect(env, size, degree, lists, weights, perm + start, label.data(), local);
  if (status) return status;
  order.clear();
  for (int k = 0; k < size; ++k)
    if (label[k] != SEPARATOR) order.push_back(perm[start + k]);
  kept = static_cast<int>(order.size());
  for (int k = 0; k < size; ++k) {
    if (label[k] != SEPARATOR) continue;
    order.push_back(perm[start + k]);
    marks[perm[start + k]] = 1;
  }
  for (int k = 0; k < size; ++k) perm[start + k] = order[k];
  return 0;
}

}  // namespace

int split_components(int start, int size, const int *degree, int *const *lists, int *perm,
                     std::vector<int> &part_start, std::vector<int> &part_size,
                     std::vector<int> &in_part, int stamp) {
  constexpr int kVisited = -1;
  int *segment = perm + start;
  for (int k = 0; k < size; ++k) in_part[segment[k]] = stamp;
  std::vector<int> queue;
  queue.reserve(size);
  int components = 0;
  for (int k = 0; k < size; ++k) {
    const int root = segment[k];
    if (in_part[root] != stamp) continue;
    const int first = static_cast<int>(queue.size());
    in_part[root] = kVisited;
    queue.push_back(root);
    for (size_t q = first; q < queue.size(); ++q) {
      const int v = queue[q];
      for (int t = 0; t < degree[v]; ++t) {
        const int u = lists[v][t];
        if (in_part[u] != stamp) continue;
        in_part[u] = kVisited;
        queue.push_back(u);
      }
    }
    part_start.push_back(start + first);
    part_size.push_back(static_cast<int>(queue.size()) - first);
    ++components;
  }
  if (components > 1)
    for (int k = 0; k < size; ++k) segment[k] = queue[k];
  return components;
}

int nested_dissection_mark(Environment *env, int n, int *degree, int **lists, int *marks,
                           int *perm, int min_part, OrderTimer *timer, double start_time) try {
  std::vector<int> part_start, part_size, in_part(n, -1), weights(n, 1), label, order;
  std::vector<int> local(n, -1);
  int stamp = 0;
  split_components(0, n, degree, lists, perm, part_start, part_size, in_part, stamp++);
  while (!part_start.empty()) {
    const int start = part_start.back(), size = part_size.back();
    part_start.pop_back();
    part_size.pop_back();
    if (size < min_part) continue;
    int kept = 0;
    const int status = nested_dissection_step(env, start, size, degree, lists, weights.data(),
                                              marks, perm, label, order, local.data(), kept);
    if (status) return status;
    progress(env, timer, start_time);
    if (run_time_up(env)) return kRunTimeUp;
    const int components =
        split_components(start, kept, degree, lists, perm, part_start, part_size, in_part, stamp++);
    // A division that took nothing out and left one piece would come back
    // unchanged: the part stays whole.
    if (kept == size && components == 1) {
      part_start.pop_back();
      part_size.pop_back();
    }
  }
  return 0;
} catch (const std::bad_alloc &) {
  return ZLV_ERR_NO_MEMORY;
}
