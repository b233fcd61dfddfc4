// Relaxing the fundamental supernodes, and renumbering the columns.
//
// A child K (width wc, rc rows below it) merged into its parent P (cp rows
// in P's first column) gives each of K's columns the z = cp - rc rows of
// P's list it lacked: wc·z·(z + 2·rc + 1)/2 more entries to compute, against
// the rc·(rc + 1) saved by updating P once instead of through K, and a
// fixed 200 for the bookkeeping of a supernode.  The parents are visited
// from the roots down; each takes its cheapest child while that score is
// negative (on equal scores the wider child), and the merged supernode
// (K's columns, then P's) takes P's place and looks at its children again.
//
// The columns are then renumbered depth first from the roots, handing out
// positions from the end backwards: every child precedes its parent and
// every subtree becomes a run of consecutive columns, which the task
// partition of the parallel factorization relies on.
#include <algorithm>
#include <cstdint>

#include "chol/chol_factor.h"
#include "chol/chol_symbolic.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

// Supernodes are named by the first column of their fundamental part P; a
// merged child's name goes out of use.
struct Tree {
  int n = 0;
  int *width = nullptr;       // columns
  int *count = nullptr;       // rows of the first column
  int *col_head = nullptr;    // first column in the merged order
  int *col_tail = nullptr;
  int *col_next = nullptr;    // per column: the next column of its supernode
  int *child_head = nullptr;
  int *child_tail = nullptr;
  int *sibling = nullptr;
  int *queue = nullptr;       // also the depth-first stack
  int *position = nullptr;    // per old column: its new column
  int *live = nullptr;        // the supernodes left, in the order renumbered
  int live_count = 0;

  bool make(int count_n) {
    n = count_n;
    size_t un = static_cast<size_t>(n);
    int **arrays[] = {&width,      &count,      &col_head, &col_tail, &col_next, &child_head,
                      &child_tail, &sibling,    &queue,    &position, &live};
    for (int **a : arrays) {
      *a = mem_alloc_n<int>(un);
      if (!*a) return false;
    }
    return true;
  }
  ~Tree() {
    int **arrays[] = {&width,      &count,      &col_head, &col_tail, &col_next, &child_head,
                      &child_tail, &sibling,    &queue,    &position, &live};
    for (int **a : arrays) mem_free(*a);
  }
  void add_child(int parent, int child) {
    sibling[child] = -1;
    if (child_head[parent] < 0) child_head[parent] = child;
    else sibling[child_tail[parent]] = child;
    child_tail[parent] = child;
  }
};

int first_of(const int *map, int j) { return chol_is_first(map, j) ? j : map[j]; }

// The fundamental supernodes with their parents; the roots go into the
// queue.  Returns the queue's length.
int tree_build(Tree &t, const CholFactor *f) {
  const int *map = f->supernode;
  int roots = 0;
  for (int j = 0; j < t.n; ++j) t.col_next[j] = -1;
  for (int j = 0; j < t.n; ++j) {
    if (!chol_is_first(map, j)) continue;
    t.width[j] = map[j] - j + 1;
    t.count[j] = f->counts[j];
    t.col_head[j] = j;
    t.col_tail[j] = map[j];
    for (int c = j; c < map[j]; ++c) t.col_next[c] = c + 1;
    t.child_head[j] = t.child_tail[j] = -1;
  }
  for (int j = 0; j < t.n; ++j) {
    if (!chol_is_first(map, j)) continue;
    if (t.count[j] > t.width[j]) t.add_child(first_of(map, f->row_list[j][t.width[j]]), j);
    else t.queue[roots++] = j;
  }
  return roots;
}

int64_t merge_score(const Tree &t, int parent, int child) {
  int64_t wc = t.width[child];
  int64_t rc = t.count[child] - wc;
  int64_t z = t.count[parent] - rc;
  return wc * z * (z + 2 * rc + 1) / 2 - rc * (rc + 1) - 200;
}

// The child to merge into p, or -1 when no child has a negative score.
int cheapest_child(const Tree &t, int p) {
  int best = -1;
  int64_t best_score = 0;
  for (int k = t.child_head[p]; k >= 0; k = t.sibling[k]) {
    int64_t score = merge_score(t, p, k);
    if (best < 0 || score < best_score ||
        (score == best_score && t.width[k] > t.width[best])) {
      best = k;
      best_score = score;
    }
  }
  return best >= 0 && best_score < 0 ? best : -1;
}

// K's columns go before P's; K's children become P's.
void merge_into(Tree &t, int p, int k) {
  int prev = -1;
  for (int c = t.child_head[p]; c != k; c = t.sibling[c]) prev = c;
  int after = t.sibling[k];
  if (prev < 0) t.child_head[p] = after;
  else t.sibling[prev] = after;
  if (t.child_tail[p] == k) t.child_tail[p] = prev;
  for (int c = t.child_head[k]; c >= 0;) {
    int next = t.sibling[c];
    t.add_child(p, c);
    c = next;
  }
  t.col_next[t.col_tail[k]] = t.col_head[p];
  t.col_head[p] = t.col_head[k];
  t.count[p] += t.width[k];
  t.width[p] += t.width[k];
}

void amalgamate(Tree &t, int roots) {
  int tail = roots;
  for (int head = 0; head < tail; ++head) {
    int p = t.queue[head];
    for (int k = cheapest_child(t, p); k >= 0; k = cheapest_child(t, p)) merge_into(t, p, k);
    for (int c = t.child_head[p]; c >= 0; c = t.sibling[c]) t.queue[tail++] = c;
  }
}

// Depth first from the root with the largest first column, positions
// handed out from the end backwards.  Roots sit at the front of the queue
// in ascending order; the stack reuses the queue.
void renumber(Tree &t, int roots, int *order) {
  int *stack = t.queue;
  int top = roots;
  int next = t.n;
  while (top > 0) {
    int p = stack[--top];
    t.live[t.live_count++] = p;
    next -= t.width[p];
    int pos = next;
    for (int c = t.col_head[p]; c >= 0; c = t.col_next[c]) {
      order[pos] = c;
      t.position[c] = pos++;
    }
    for (int c = t.child_head[p]; c >= 0; c = t.sibling[c]) stack[top++] = c;
  }
}

// The merged supernode's list in new indices: its own columns, then P's
// rows below P, ascending.
int *merged_list(const Tree &t, const CholFactor *f, int p) {
  int w = t.width[p];
  int c = t.count[p];
  int *list = mem_alloc_n<int>(static_cast<size_t>(c));
  if (!list) return nullptr;
  int first = t.position[t.col_head[p]];
  for (int i = 0; i < w; ++i) list[i] = first + i;
  const int *below = f->row_list[p] + (f->supernode[p] - p + 1);
  for (int i = w; i < c; ++i) list[i] = t.position[below[i - w]];
  std::sort(list + w, list + c);
  return list;
}

// New row lists, counts and supernode map in the new order.
bool rewrite_columns(const Tree &t, const CholFactor *f, int **lists, int *map, int *counts) {
  for (int s = 0; s < t.live_count; ++s) {
    int p = t.live[s];
    int *list = merged_list(t, f, p);
    if (!list) return false;
    int first = list[0];
    int w = t.width[p];
    for (int i = 0; i < w; ++i) {
      lists[first + i] = list + i;
      counts[first + i] = t.count[p] - i;
      map[first + i] = first;
    }
    map[first] = first + w - 1;
  }
  return true;
}

void lists_free(int **lists, const int *map, int n) {
  for (int j = 0; j < n; ++j)
    if (lists[j] && chol_is_first(map, j)) mem_free(lists[j]);
}

}  // namespace

int supernode_amalgamate(CholFactor *f, int *perm, int *inverse, int *order) {
  int n = f->dimension;
  size_t un = static_cast<size_t>(n);
  Tree t;
  int **lists = mem_calloc_n<int *>(un);
  int *map = mem_calloc_n<int>(un);
  int *counts = mem_alloc_n<int>(un);
  int *old_perm = mem_alloc_n<int>(un);
  bool ok = t.make(n) && lists && map && counts && old_perm;
  if (ok) {
    int roots = tree_build(t, f);
    amalgamate(t, roots);
    renumber(t, roots, order);
    ok = rewrite_columns(t, f, lists, map, counts);
  }
  if (ok) {
    // The old lists go; the new ones take their place.
    lists_free(f->row_list, f->supernode, n);
    std::swap(f->row_list, lists);
    std::swap(f->supernode, map);
    std::swap(f->counts, counts);
    std::copy(perm, perm + n, old_perm);
    for (int j = 0; j < n; ++j) {
      perm[j] = old_perm[order[j]];
      inverse[perm[j]] = j;
    }
  } else if (lists && map) {
    lists_free(lists, map, n);
  }
  mem_free(lists);
  mem_free(map);
  mem_free(counts);
  mem_free(old_perm);
  return ok ? 0 : ZLV_ERR_NO_MEMORY;
}
