// Minimum-degree ordering: set-up of the working record, the dense
// vertices set aside, and the run over the levels.
//
// A vertex whose degree exceeds 20 times the average would make every
// element it touches large and its rows would fill anyway; such vertices are
// ordered last (the first found, by index, at n-1) and leave the quotient
// graph before the elimination starts.
#include <algorithm>
#include <cstring>

#include "env/mem.h"
#include "env/run_options.h"
#include "order/min_degree_work.h"

namespace {

// Vertices whose degree exceeds this multiple of the average are dense.
constexpr int64_t kDenseFactor = 20;

int initial_score(int mode, int d) {
  if (mode == MD_MODE_DEGREE) return d;
  if (d > kMdFillDegreeLimit) return kMdScoreCap;
  return d * (d - 1) / 2;
}

bool allocate(MdWork &w) {
  const int n = w.n;
  int **arrays[] = {&w.cap,       &w.elem_count,  &w.level,      &w.weight,     &w.degree,
                    &w.score,     &w.bucket_next, &w.bucket_prev, &w.bucket_of, &w.chain_next,
                    &w.chain_tail, &w.hash_head,  &w.hash_next,   &w.mark,      &w.position,
                    &w.column_length, &w.visited};
  for (int **a : arrays)
    if (!(*a = mem_alloc_n<int>(n))) return false;
  return (w.bucket_head = mem_alloc_n<int>(n + 1)) != nullptr;
}

// Keeps the whole graph as it is now (start offsets and neighbours).
bool save_graph(MdWork &w) {
  int64_t total = 0;
  for (int v = 0; v < w.n; ++v) total += w.len[v];
  w.saved_start = mem_alloc_n<int>(w.n + 1);
  w.saved_adj = mem_alloc_n<int>(total);
  if (!w.saved_start || !w.saved_adj) return false;
  int at = 0;
  for (int v = 0; v < w.n; ++v) {
    w.saved_start[v] = at;
    if (w.len[v]) std::memcpy(w.saved_adj + at, w.list[v], sizeof(int) * w.len[v]);
    at += w.len[v];
  }
  w.saved_start[w.n] = at;
  return true;
}

void drop_list(MdWork &w, int v) {
  mem_free(w.list[v]);
  w.len[v] = w.cap[v] = w.elem_count[v] = 0;
}

// Sets the dense vertices of the top level aside: positions from the end,
// level top + 1, out of every list.  Degrees and scores stay as they are.
bool set_aside_dense(MdWork &w) {
  const int n = w.n;
  int64_t sum = 0;
  for (int v = 0; v < n; ++v) sum += w.len[v];
  const int64_t limit = kDenseFactor * (sum / n);
  const int top = md_top_level(w);
  int count = 0;
  for (int v = 0; v < n; ++v)
    if (w.level[v] == top && w.len[v] > limit) ++count;
  if (count == 0) return true;
  if (!save_graph(w)) return false;
  for (int v = 0; v < n; ++v) {
    if (w.level[v] != top || w.len[v] <= limit) continue;
    w.level[v] = top + 1;
    w.position[v] = n - 1 - w.dense_count++;
    w.weight[v] = kMdAbsorbed;
    drop_list(w, v);
  }
  for (int v = 0; v < n; ++v) {
    int *l = w.list[v];
    for (int k = 0; k < w.len[v];) {
      if (w.level[l[k]] == top + 1)
        l[k] = l[--w.len[v]];
      else
        ++k;
    }
  }
  return true;
}

}  // namespace

int md_top_level(const MdWork &w) {
  int top = 0;
  for (int v = 0; v < w.n; ++v) top = std::max(top, w.level[v]);
  return top;
}

bool md_setup(MdWork &w, int mode, int n, int *degree, int **lists, const int *level) {
  w.n = n;
  w.mode = mode;
  w.list = lists;
  w.len = degree;
  if (!allocate(w)) return false;
  for (int v = 0; v < n; ++v) {
    const int d = std::max(degree[v], 0);
    w.len[v] = d;
    w.cap[v] = d;
    w.elem_count[v] = 0;
    w.level[v] = level ? std::max(level[v], 0) : 0;
    w.weight[v] = 1;
    w.degree[v] = d;
    w.score[v] = initial_score(mode, d);
    w.bucket_of[v] = -1;
    w.chain_next[v] = -1;
    w.chain_tail[v] = v;
    w.hash_head[v] = -1;
    w.mark[v] = -1;
    w.position[v] = -1;
    w.column_length[v] = 0;
  }
  std::fill(w.bucket_head, w.bucket_head + n + 1, -1);
  w.lowest = n;
  return set_aside_dense(w);
}

void md_free(MdWork &w) {
  int **arrays[] = {&w.cap,        &w.elem_count,  &w.level,       &w.weight,     &w.degree,
                    &w.score,      &w.bucket_head, &w.bucket_next, &w.bucket_prev, &w.bucket_of,
                    &w.chain_next, &w.chain_tail,  &w.hash_head,   &w.hash_next,  &w.mark,
                    &w.position,   &w.column_length, &w.visited,   &w.saved_start,
                    &w.saved_adj};
  for (int **a : arrays) mem_free(*a);
}

int minimum_degree_order(Environment *env, int mode, int n, int *degree, int **lists, int *level,
                         int *perm, int *work, int *factor_nonzeros, double *operation_count,
                         OrderTimer *timer, double start_time) {
  if (n <= 0) {
    if (factor_nonzeros) *factor_nonzeros = 0;
    if (operation_count) *operation_count = 0.0;
    return 0;
  }
  MdWork w{};
  w.env = env;
  w.element_list = work;
  w.timer = timer;
  w.start_time = start_time;
  const bool ready = md_setup(w, mode, n, degree, lists, level);
  bool ok = ready;
  if (ok) {
    const int top = md_top_level(w);
    for (int d = 0; ok && d <= top; ++d) {
      // The dense vertices sit one level above the top of the others and
      // are already placed.
      if (w.dense_count && d == top) break;
      ok = md_eliminate_level(w, d);
    }
  }
  int64_t nonzeros = 0;
  double operations = 0.0;
  if (ok) {
    ok = md_statistics(w, &nonzeros, &operations);
  } else if (ready) {
    // What was eliminated before memory ran out.
    for (int v = 0; v < n; ++v) {
      nonzeros += w.column_length[v];
      operations += double(w.column_length[v]) * w.column_length[v];
    }
  }
  if (ok)
    for (int v = 0; v < n; ++v) perm[w.position[v]] = v;
  if (factor_nonzeros) *factor_nonzeros = static_cast<int>(std::min<int64_t>(nonzeros, 2147483647));
  if (operation_count) *operation_count = operations;
  md_free(w);
  if (w.time_up) return kRunTimeUp;
  return ok ? 0 : ZLV_ERR_NO_MEMORY;
}
