// Unpacking of a node's words: the basis statuses into the node LP's start,
// the bound changes into the search settings' bound list, and the node's
// own branching bound.
#include <algorithm>
#include <cmath>

#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/cache.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "search/core/bound_list.h"
#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"
#include "zolva.h"

namespace {

constexpr int kListSlack = 20;
constexpr int kStatusBits = 2;
// Branching values this close below an integer count as that integer.
constexpr double kBranchValueTol = 1e-10;


int popcount_words(const uint32_t *w, int bits) {
  int n = 0;
  for (int b = 0; b < bits; b++) n += (w[b / 32] >> (b % 32)) & 1u;
  return n;
}

// Makes sure the node LP's start has status arrays for every column and for
// at least rows rows; false when memory runs out.
bool prepare_start(Problem *nodelp, int rows) {
  ProblemData *d = nodelp->data;
  const int row_cap = std::max({d->rowspace, d->nrows, rows});
  if (!nodelp->start) nodelp->start = mem_calloc_n<StartRecord>(1);
  StartRecord *s = nodelp->start;
  if (!s) return false;
  if (!start_has_basis(nodelp)) {
    mem_free(s->colstat);
    mem_free(s->rowstat);
    s->colstat = mem_calloc_n<int>(static_cast<size_t>(std::max(d->colspace, d->ncols)));
    s->rowstat = mem_calloc_n<int>(static_cast<size_t>(row_cap));
    return s->colstat && s->rowstat;
  }
  if (d->nrows >= rows) return true;
  int *grown = mem_realloc_n(s->rowstat, static_cast<size_t>(row_cap));
  if (!grown) return false;
  s->rowstat = grown;
  return true;
}

// The start keeps only its statuses: values, duals and norms go.
void start_keep_statuses(StartRecord *s) {
  for (double **a : {&s->x, &s->slack, &s->dj, &s->pi, &s->pnorm_col, &s->pnorm_row, &s->dnorm})
    mem_free(*a);
  mem_free(s->dnorm_head);
  s->npnorm = 0;
  s->ndnorm = 0;
}

// Installs the packed column and row statuses; rows added since the node
// was packed become basic.  0 or ZLV_ERR_NO_MEMORY.
int install_statuses(Environment *env, Problem *nodelp, const PackLayout *l, Node *node,
                     const PackSections &sec) {
  if (!prepare_start(nodelp, node->packed_rows)) return ZLV_ERR_NO_MEMORY;
  StartRecord *s = nodelp->start;
  const int slack_start = pack_group_start(l, kPackGroupSlack);
  const int slack_end = l->group_end[kPackGroupSlack];
  PackCursor slack(1, slack_start);
  for (int p = slack_start; p < slack_end; p++)
    s->colstat[l->order[p]] = static_cast<int>(slack.get(sec.slack));
  PackCursor status2(kStatusBits, 0);
  for (int p = slack_end; p < l->group_end[kPackGroupGeneral]; p++)
    s->colstat[l->order[p]] = static_cast<int>(status2.get(sec.status2));
  PackCursor row(l->row_bits, 0);
  for (int i = 0; i < node->packed_rows; i++)
    s->rowstat[i] = static_cast<int>(row.get(sec.rows));
  for (int i = node->packed_rows; i < nodelp->data->nrows; i++) s->rowstat[i] = COL_BASIC;
  start_keep_statuses(s);
  lp_invalidate(env, nodelp, CHG_NODE_START);
  node_norms_restore(env, nodelp, &node->warm_start);
  return 0;
}

// Reads the lower and upper offsets of every bounded-integer group.
void unpack_offsets(const PackLayout *l, const uint32_t *fields) {
  const int first = l->group_end[kPackGroupBinary];
  for (int g = kPackGroupFirstBounded; g <= kPackGroupLastBounded; g++) {
    const int size = l->group_size[g], bits = g - 2, k0 = pack_group_start(l, g) - first;
    if (!size) continue;
    const uint32_t *upper = fields + l->group_words[g];
    PackCursor lower_at(bits, 0), upper_at(bits, 0);
    for (int i = 0; i < size; i++) {
      l->lower_off[k0 + i] = static_cast<int>(lower_at.get(fields));
      l->upper_off[k0 + i] = static_cast<int>(upper_at.get(upper));
    }
    fields = upper + l->group_words[g];
  }
}

void push(BoundList *list, int col, char kind, int value) {
  list->cols[list->len] = col;
  list->kinds[list->len] = kind;
  list->values[list->len] = value;
  list->len++;
}

// Writes the node's bound changes into the list: fixed binaries of the
// bitmap, changed bounded integers, then the explicit list.
int write_entries(const PackLayout *l, const Node *node, const PackSections &sec,
                  const StartRecord *start, BoundList *list) {
  const int bits = sec.bitmap ? popcount_words(sec.bitmap, l->group_size[kPackGroupBinary]) : 0;
  int changed = 0;
  if (sec.fields) {
    unpack_offsets(l, sec.fields);
    for (int k = 0; k < l->bounded_count; k++)
      changed += (l->lower_off[k] > 0) + (l->upper_off[k] < l->range[k]);
  }
  const int needed = bits + changed + node->list_entries + 1;
  if (needed > list->capacity &&
      boundlist_reserve(&list->cols, &list->kinds, &list->values, &list->capacity,
                        needed + kListSlack))
    return kStatusNodeNoMemory;
  list->len = 0;
  if (sec.bitmap) {
    const int first = pack_group_start(l, kPackGroupBinary);
    for (int b = 0; b < l->group_size[kPackGroupBinary]; b++) {
      if (!((sec.bitmap[b / 32] >> (b % 32)) & 1u)) continue;
      const int j = l->order[first + b];
      if (start->colstat[j] == COL_AT_UPPER) push(list, j, 'L', 1);
      else push(list, j, 'U', 0);
    }
  }
  if (sec.fields) {
    const int first = l->group_end[kPackGroupBinary];
    for (int k = 0; k < l->bounded_count; k++) {
      const int j = l->order[first + k];
      if (l->lower_off[k] > 0) push(list, j, 'L', l->base[k] + l->lower_off[k]);
      if (l->upper_off[k] < l->range[k]) push(list, j, 'U', l->base[k] + l->upper_off[k]);
    }
  }
  pack_list_read(l, sec.list, node->list_entries, list->cols + list->len,
                 list->kinds + list->len, list->values + list->len);
  list->len += node->list_entries;
  return 0;
}

// Appends the bound of the node's own branch; on an integer column an entry
// of the same kind is tightened instead.
void append_branch_bound(const Node *node, const char *ctype, BoundList *list) {
  if (node->direction != 'U' && node->direction != 'D') return;
  const int j = node->branch_column;
  const double base = std::floor(node->branch_value + kBranchValueTol);
  const char kind = node->direction == 'U' ? 'L' : 'U';
  const int value = static_cast<int>(node->direction == 'U' ? base + 1.0 : base);
  if (ctype && ctype[j] == 'I') {
    int lower = -1, upper = -1;
    boundlist_find(list, j, &lower, &upper);
    const int at = kind == 'L' ? lower : upper;
    if (at >= 0) {
      int &v = list->values[at];
      v = kind == 'L' ? std::max(v, value) : std::min(v, value);
      return;
    }
  }
  push(list, j, kind, value);
}

}  // namespace

int node_decode(Environment *env, Problem *nodelp, MipData *mip, const char *ctype, Node *node) {
  const PackLayout *l = mip->pack;
  BoundList *list = mip->settings->bounds;
  list->len = 0;
  const int flushed = lp_flush_cache(env, nodelp);
  if (flushed) return flushed;
  if (node->kind == 'T' && node->words) {
    PackSections sec;
    pack_sections(l, node, node->words, &sec);
    if (sec.slack) {
      const int st = install_statuses(env, nodelp, l, node, sec);
      if (st) return st;
    } else {
      lp_invalidate(env, nodelp, CHG_NODE_START);
      lp_free_start(nodelp);
    }
    const int st = write_entries(l, node, sec, nodelp->start, list);
    if (st) return st;
  } else if (list->capacity < 1 &&
             boundlist_reserve(&list->cols, &list->kinds, &list->values, &list->capacity,
                               1 + kListSlack)) {
    return kStatusNodeNoMemory;
  }
  mem_free(node->words);
  node->word_count = 0;
  append_branch_bound(node, ctype, list);
  node->kind = 'F';
  return 0;
}
