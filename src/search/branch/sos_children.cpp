// The two children of a branch on an SOS set.  The processed node's record
// becomes the child in the chosen direction: its members are fixed to 0 in
// the node LP and recorded in the node's bound list.  The other child gets
// a new record packed at once from the second bound list, which holds the
// node's bound changes plus the other child's fixings.
#include <algorithm>

#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/simplex_hooks.h"
#include "search/branch/children.h"
#include "search/branch/sos_branch.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"
#include "zolva.h"

namespace {

// A child's bound may lie this far below its parent's bound, no further.
constexpr double kBoundSlack = 1e-6;

// Makes to a copy of from, growing it first to the full capacity of from and not just its length.
int copy_list(const BoundList *from, BoundList *to) {
  if (to->capacity < from->capacity &&
      boundlist_reserve(&to->cols, &to->kinds, &to->values, &to->capacity, from->capacity))
    return kStatusNodeNoMemory;
  std::copy(from->cols, from->cols + from->len, to->cols);
  std::copy(from->kinds, from->kinds + from->len, to->kinds);
  std::copy(from->values, from->values + from->len, to->values);
  to->len = from->len;
  return 0;
}

}  // namespace

// Stops at the first entry that fails, leaving the earlier ones in the list, and reports any
// failure as lack of memory.
int boundlist_fix_zero(BoundList *list, int n, int first, const int *members,
                       const char *coltypes) {
  for (int k = 0; k < n; ++k) {
    const int j = members[first + k];
    if (boundlist_set(list, j, kBoundBoth, 0, coltypes[j])) return kStatusNodeNoMemory;
  }
  return 0;
}

// The values come zeroed from the allocation, so only the kinds need filling; kBoundBoth puts both
// bounds of each member at 0.
int nodelp_fix_zero(Environment *env, Problem *nodelp, int n, int first, const int *members) {
  if (n <= 0) return 0;
  const size_t count = static_cast<size_t>(n);
  char *kinds = mem_alloc_n<char>(count);
  int *values = mem_calloc_n<int>(count);
  if (!kinds || !values) {
    mem_free(kinds);
    mem_free(values);
    return kStatusNodeNoMemory;
  }
  std::fill(kinds, kinds + n, kBoundBoth);
  // Only bounds change: the simplex's row-wise copy stays valid.
  int *word = lp_simplex_hooks().rowwise_valid_word(nodelp);
  const int saved = word ? *word : 0;
  node_lp_set_bounds(env, nodelp, n, members + first, kinds, values);
  if (word) *word = saved;
  mem_free(kinds);
  mem_free(values);
  return 0;
}

// The split must lie strictly inside the set, since the member before it is read and each side
// needs a member. Cutoff tests come first, then the records, then the fixings in the node LP and
// the two lists.
int branch_on_sos(const BranchSite &site, Node *node, BranchChoice *c, double cutoff,
                  const ChildSink &out) {
  Environment *env = site.env;
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  const char *coltypes = site.coltypes;
  const SosSets *sets = mip->sos;
  // For a set branch c->col holds a position in the member array, not a column.
  const int set = c->sos_pos, split = c->col;
  const int type = sets->type[set];
  const int *begins = sets->begin, *members = sets->index;
  const double left_est = c->down_est, right_est = c->up_est;
  char dir = c->dir;
  int *children = &c->children;
  const int *seq = c->seq;
  NodeWork *s = mip->settings;
  const double z = s->node_objective;
  // With z = 10, an estimate of 0 and a node bound of 10.5, the child gets 10.499999 rather than
  // 10.
  const double left_bound = std::max(z + left_est, node->bound - kBoundSlack);
  const double right_bound = std::max(z + right_est, node->bound - kBoundSlack);
  *children = 2;
  if (cutoff_excludes(right_bound, cutoff) || right_est > kChildEstimateInfinite) {
    *children = 1;
    dir = 'L';
  }
  // A dropped child forces the direction to the other one; when both are dropped the count reaches
  // 0 and dir no longer matters.
  if (cutoff_excludes(left_bound, cutoff) || left_est > kChildEstimateInfinite) {
    --*children;
    dir = 'R';
  }
  // Nothing has been changed yet, neither the node, the lists nor the node LP; create_children
  // turns the zero count into a cut-off.
  if (*children == 0) return 0;
  const int begin = begins[set];
  // With begin 4, split 6 and end 9, the left child of a type '1' set fixes positions 4 and 5,
  // that of a type '2' set only 4, and the right child fixes 6 to 8.
  const int left_count = split - begin - (type == '2' ? 1 : 0);
  const int right_count = begins[set + 1] - split;
  BoundList *list = s->bounds;
  BoundList *other_list = s->branch_bounds;
  const bool both = *children == 2;
  Node *other = both ? node_alloc() : nullptr;
  if (both && !other) return ZLV_ERR_NO_MEMORY;
  fill_parent_fields(s, node, members[split - 1], 0.0);
  // Must follow fill_parent_fields, which resets sos_set to 0.
  node->sos_set = set;
  if (other) {
    // Copied once the parent figures are in place and before set_child, so both children share
    // them and differ only in direction, bound and sequence.
    node_copy(other, node);
    out.created[(*out.created_count)++] = other;
    *out.second = other;
  }
  // Must come before the kept child's fixings enter list, or the other child would inherit them
  // and have both sides of the split at 0.
  int st = copy_list(list, other_list);
  if (st) return st;
  Node *left = dir == 'L' ? node : other;
  Node *right = dir == 'R' ? node : other;
  if (left) set_child(left, 'L', left_bound, seq[0]);
  if (right) set_child(right, 'R', right_bound, seq[1]);
  out.created[(*out.created_count)++] = node;
  const int kept_first = dir == 'L' ? begin : split;
  const int kept_count = dir == 'L' ? left_count : right_count;
  st = nodelp_fix_zero(env, nodelp, kept_count, kept_first, members);
  if (!st) st = boundlist_fix_zero(list, kept_count, kept_first, members, coltypes);
  // A lone child needs no packing, as it lives on in the node LP and the node's own list.
  if (st || !other) return st;
  const int other_first = dir == 'L' ? split : begin;
  const int other_count = dir == 'L' ? right_count : left_count;
  // The other child's fixings go only into its own list, as the node LP now belongs to the kept
  // child.
  st = boundlist_fix_zero(other_list, other_count, other_first, members, coltypes);
  if (st) return st;
  return node_encode(env, nodelp, mip, other, other_list->cols, other_list->kinds,
                     other_list->values, other_list->len);
}
