// Minimum-degree ordering: the elimination of one level.
//
// Each step takes the variable of lowest score, turns it into an element
// whose list Lp is the union of its adjacent elements' lists and its
// adjacent variables, absorbs those elements, and updates every variable of
// Lp: approximate external degree from the w(e) = |Le \ Lp| of its other
// elements (elements with w(e) = 0 lie inside Lp and are absorbed), mass
// elimination of variables that touch only the new element, supervariables
// by hashing their lists, and new scores.  The factor's column lengths are
// exact: Lp is the exact structure of the pivot's column.
#include <algorithm>
#include <climits>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/run_options.h"
#include "order/min_degree_work.h"

namespace {

// Weight ordered between two looks at the clock, and the least time between
// two progress messages.
constexpr int64_t kProgressWeight = 1000;
constexpr double kProgressSeconds = 15.0;

void bucket_insert(MdWork &w, int v, int score) {
  const int b = std::min(std::max(score, 0), w.n);
  const int head = w.bucket_head[b];
  w.bucket_next[v] = head;
  w.bucket_prev[v] = -1;
  if (head >= 0) w.bucket_prev[head] = v;
  w.bucket_head[b] = v;
  w.bucket_of[v] = b;
  w.lowest = std::min(w.lowest, b);
}

void bucket_remove(MdWork &w, int v) {
  const int b = w.bucket_of[v];
  if (b < 0) return;
  const int prev = w.bucket_prev[v], next = w.bucket_next[v];
  if (prev >= 0)
    w.bucket_next[prev] = next;
  else
    w.bucket_head[b] = next;
  if (next >= 0) w.bucket_prev[next] = prev;
  w.bucket_of[v] = -1;
}

// Lowest score; in the last bucket (scores n and above) by a scan, the
// first of equal scores winning.  -1 when every bucket is empty.
int pick_pivot(MdWork &w) {
  while (w.lowest < w.n && w.bucket_head[w.lowest] < 0) ++w.lowest;
  int p = w.bucket_head[w.lowest];
  if (w.lowest < w.n || p < 0) return p;
  for (int v = w.bucket_next[p]; v >= 0; v = w.bucket_next[v])
    if (w.score[v] < w.score[p]) p = v;
  return p;
}

void drop_list(MdWork &w, int v) {
  mem_free(w.list[v]);
  w.len[v] = w.cap[v] = w.elem_count[v] = 0;
}

bool grow_list(MdWork &w, int v, int size) {
  if (size <= w.cap[v]) return true;
  if (!mem_grow_n(&w.list[v], size)) return false;
  w.cap[v] = size;
  return true;
}

// Positions for the members of supervariable v (representative first) with
// the column lengths of a supernode of external weight a; members other
// than v give up their lists.
void order_members(MdWork &w, int v, int members, int64_t a) {
  int j = 0;
  for (int u = v; u >= 0; u = w.chain_next[u], ++j) {
    w.position[u] = w.next_position++;
    w.column_length[u] = static_cast<int>(a + members - j);
    if (u != v) drop_list(w, u);
  }
  w.ordered_weight += members;
}

void absorb(MdWork &w, int e) {
  w.weight[e] = kMdAbsorbed;
  drop_list(w, e);
}

// Appends the unflagged variables of a list to Lp, flagging each by
// negating its weight.  Returns the weight added.
int64_t gather(MdWork &w, const int *entries, int begin, int end, int &count) {
  int64_t added = 0;
  for (int k = begin; k < end; ++k) {
    const int v = entries[k];
    if (w.weight[v] <= 0) continue;
    added += w.weight[v];
    w.weight[v] = -w.weight[v];
    w.element_list[count++] = v;
  }
  return added;
}

// The new element: Lp into element_list, the elements around p absorbed.
// Returns |Lp|; the weight of Lp goes to degree[p].
int form_element(MdWork &w, int p) {
  int count = 0;
  int64_t weight = 0;
  for (int k = 0; k < w.elem_count[p]; ++k) {
    const int e = w.list[p][k];
    if (w.weight[e] == kMdAbsorbed) continue;
    weight += gather(w, w.list[e], 0, w.len[e], count);
    absorb(w, e);
  }
  weight += gather(w, w.list[p], w.elem_count[p], w.len[p], count);
  w.degree[p] = static_cast<int>(weight);
  for (int k = 0; k < count; ++k) bucket_remove(w, w.element_list[k]);
  return count;
}

// w(e) = |Le \ Lp| by weight for every element next to Lp; an element that
// reaches 0 on a later visit lies inside Lp and is absorbed.
int element_weights(MdWork &w, int count) {
  int visited = 0;
  for (int k = 0; k < count; ++k) {
    const int i = w.element_list[k];
    const int wi = -w.weight[i];
    for (int q = 0; q < w.elem_count[i]; ++q) {
      const int e = w.list[i][q];
      const int we = w.weight[e];
      if (we == kMdAbsorbed) continue;
      if (we == kMdEliminated) {
        w.weight[e] = std::max(w.degree[e] - wi, 0);
        w.visited[visited++] = e;
      } else if (we - wi <= 0) {
        absorb(w, e);
      } else {
        w.weight[e] = we - wi;
      }
    }
  }
  return visited;
}

// Prunes i's list to the elements with w(e) > 0 and the variables outside
// Lp; returns the weight they add to the degree bound, or -1 when nothing
// stays.
int64_t prune_list(MdWork &w, int i) {
  int *l = w.list[i];
  int kept = 0;
  int64_t t = 0;
  for (int q = 0; q < w.elem_count[i]; ++q) {
    const int e = l[q];
    if (w.weight[e] > 0) {
      l[kept++] = e;
      t += w.weight[e];
    }
  }
  const int elements = kept;
  for (int q = w.elem_count[i]; q < w.len[i]; ++q) {
    const int v = l[q];
    if (w.weight[v] > 0) {
      l[kept++] = v;
      t += w.weight[v];
    }
  }
  w.elem_count[i] = elements;
  w.len[i] = kept;
  return kept ? t : -1;
}

// Degree update and mass elimination over Lp (step's element p).
bool update_degrees(MdWork &w, int p, int count) {
  const int64_t lp_weight = w.degree[p];
  int64_t massed = 0;
  for (int k = 0; k < count; ++k) {
    const int i = w.element_list[k];
    const int wi = -w.weight[i];
    const int64_t kept = prune_list(w, i);
    if (kept >= 0 || w.level[i] != w.level[p]) {
      if (!grow_list(w, i, w.len[i] + 1)) return false;
      std::memmove(w.list[i] + 1, w.list[i], sizeof(int) * w.len[i]);
      w.list[i][0] = p;
      ++w.elem_count[i];
      ++w.len[i];
      const int64_t t = lp_weight - wi + std::max<int64_t>(kept, 0);
      const int64_t bound = lp_weight - wi + w.degree[i];
      const int64_t left = w.n - w.ordered_weight;
      w.degree[i] = static_cast<int>(std::min({t, bound, left}));
    } else {
      // i touched only p: it is eliminated with p.
      drop_list(w, i);
      order_members(w, i, wi, lp_weight - wi - massed);
      massed += wi;
      w.weight[i] = 0;
    }
  }
  return true;
}

void restore_weights(MdWork &w, int count, int visited) {
  for (int k = 0; k < count; ++k) {
    const int i = w.element_list[k];
    if (w.weight[i] < 0) w.weight[i] = -w.weight[i];
  }
  for (int k = 0; k < visited; ++k) {
    const int e = w.visited[k];
    if (w.weight[e] >= 0) w.weight[e] = kMdEliminated;
  }
}

void next_stamp(MdWork &w) {
  if (w.stamp == INT_MAX) {
    std::fill(w.mark, w.mark + w.n, -1);
    w.stamp = 0;
  }
  ++w.stamp;
}

bool same_entries(const MdWork &w, int j, int i) {
  if (w.len[j] != w.len[i] || w.level[j] != w.level[i]) return false;
  for (int q = 0; q < w.len[j]; ++q)
    if (w.mark[w.list[j][q]] != w.stamp) return false;
  return true;
}

// i joins the supervariable of representative r.
void merge(MdWork &w, int r, int i) {
  w.chain_next[w.chain_tail[r]] = i;
  w.chain_tail[r] = w.chain_tail[i];
  w.weight[r] += w.weight[i];
  w.degree[r] -= w.weight[i];
  drop_list(w, i);
  w.weight[i] = kMdAbsorbed;
}

// Variables of Lp with identical lists (and level) become one
// supervariable.  Only variables of equal hash are compared.
void find_supervariables(MdWork &w, int count) {
  const int size = static_cast<int>(std::min<int64_t>(w.n, 4 * int64_t(count)));
  int *slot = w.visited;  // free again: the hash slot of each Lp entry
  for (int k = 0; k < count; ++k) {
    const int i = w.element_list[k];
    slot[k] = -1;
    if (w.len[i] == 0 || w.weight[i] <= 0) continue;
    int64_t sum = 0;
    for (int q = 0; q < w.len[i]; ++q) sum += w.list[i][q];
    const int h = static_cast<int>(sum % size);
    next_stamp(w);
    for (int q = 0; q < w.len[i]; ++q) w.mark[w.list[i][q]] = w.stamp;
    int r = w.hash_head[h];
    while (r >= 0 && !same_entries(w, r, i)) r = w.hash_next[r];
    if (r >= 0) {
      merge(w, r, i);
    } else {
      w.hash_next[i] = w.hash_head[h];
      w.hash_head[h] = i;
      slot[k] = h;
    }
  }
  for (int k = 0; k < count; ++k)
    if (slot[k] >= 0) w.hash_head[slot[k]] = -1;
}

int fill_score(int64_t d, int64_t inside) {
  if (d > kMdFillDegreeLimit) return kMdScoreCap;
  const int64_t s = ((d * d - d) - (inside * inside - inside)) / 2;
  return static_cast<int>(std::clamp<int64_t>(s, 0, kMdScoreCap));
}

// Lp keeps its live variables and becomes p's list; each gets its score and
// those of the current level go back into the buckets.
bool rescore(MdWork &w, int p, int count, int level) {
  int kept = 0;
  int64_t total = 0;
  for (int k = 0; k < count; ++k) {
    const int i = w.element_list[k];
    if (w.len[i] == 0 || w.weight[i] <= 0) continue;
    w.element_list[kept++] = i;
    total += w.weight[i];
  }
  w.degree[p] = static_cast<int>(total);
  for (int k = 0; k < kept; ++k) {
    const int i = w.element_list[k];
    const int d = std::max(w.degree[i], 0);
    w.score[i] = w.mode == MD_MODE_DEGREE ? d : fill_score(d, total - w.weight[i]);
    if (w.level[i] == level) bucket_insert(w, i, w.score[i]);
  }
  if (!grow_list(w, p, kept)) return false;
  if (kept) std::memcpy(w.list[p], w.element_list, sizeof(int) * kept);
  w.len[p] = kept;
  w.elem_count[p] = 0;
  return true;
}

void progress(MdWork &w) {
  if (w.ordered_weight - w.last_check_weight <= kProgressWeight) return;
  w.last_check_weight = w.ordered_weight;
  Environment *env = w.env;
  if (!env || !w.timer || w.timer->display <= 0) return;
  const double now = elapsed_seconds(env);
  if (now - w.timer->last_message <= kProgressSeconds) return;
  w.timer->last_message = now;
  ZLVmsg(env->results_channel, "Elapsed ordering time = %7.2f sec.\n", now - w.start_time);
}

bool eliminate(MdWork &w, int p, int level) {
  bucket_remove(w, p);
  const int members = w.weight[p];
  w.weight[p] = kMdEliminated;
  const int count = form_element(w, p);
  order_members(w, p, members, w.degree[p]);
  const int visited = element_weights(w, count);
  const bool grown = update_degrees(w, p, count);
  restore_weights(w, count, visited);
  if (!grown) return false;
  find_supervariables(w, count);
  return rescore(w, p, count, level);
}

}  // namespace

bool md_eliminate_level(MdWork &w, int level) {
  for (int v = 0; v < w.n; ++v) {
    if (w.level[v] != level || w.weight[v] <= 0) continue;
    bucket_insert(w, v, w.score[v]);
    w.target_weight += w.weight[v];
  }
  while (w.ordered_weight < w.target_weight) {
    const int p = pick_pivot(w);
    if (p < 0) break;
    if (!eliminate(w, p, level)) return false;
    progress(w);
    if (run_time_up(w.env)) {
      w.time_up = true;
      return false;
    }
  }
  return true;
}
