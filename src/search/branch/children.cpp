// Child nodes of a branch.  The processed node's record becomes the child
// in the chosen direction and stays in the node LP (its branching bound is
// set there and recorded in the bound list); the other child gets a new
// record whose bound changes, those of the processed node, are packed at
// once, its own branching bound following from its branching column, value
// and direction when it is unpacked.
#include "search/branch/children.h"

#include <algorithm>
#include <cmath>

#include "env/error.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/simplex_hooks.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"
#include "zolva.h"

namespace {

// A value within this of an integer above it branches as that integer.
constexpr double kIntegralSnap = 1e-10;
// A child's bound may lie this far below its parent's bound, no further.
constexpr double kBoundSlack = 1e-6;
// Entries the bound list grows by when branching finds it full.
constexpr int kListGrowth = 20;

// The branching bound of the child that stays in the node LP, set there
// without invalidating the row-wise copy (the matrix does not change).
void set_branch_bound(Environment *env, Problem *nodelp, int col, char dir, int l, int m) {
  int *word = lp_simplex_hooks().rowwise_valid_word(nodelp);
  const int saved = word ? *word : 0;
  if (dir == 'U')
    node_lp_set_lower(env, nodelp, col, m);
  else
    node_lp_set_upper(env, nodelp, col, l);
  if (word) *word = saved;
}

// The general-integer rule: with automatic direction, a column already
// branched one way on this path is branched the same way again, so that the
// kept child narrows the range from the side already bounded.
char flip_direction(const BoundList *list, const NodeWork *s, int col, char dir) {
  if (s->par->branch_direction != 0 || (s->direction[col] == 'U' || s->direction[col] == 'D'))
    return dir;
  int lpos = -1, upos = -1;
  boundlist_find(list, col, &lpos, &upos);
  if (dir == 'U' && lpos >= 0 && upos < 0) return 'D';
  if (dir == 'D' && upos >= 0 && lpos < 0) return 'U';
  return dir;
}

// The value column col is split at: a value at or past a bound of the
// node (a column the LP leaves a tolerance past it, or one that only an
// exact check found to carry a row) moves half a unit inside, so that
// the split leaves neither child with the node's own range nor with an
// empty one.  A column with a single integer in its bounds keeps it.
double split_value(Environment *env, Problem *nodelp, int col, double value) {
  double lb = 0.0, ub = 0.0;
  if (ZLVgetlb(env, nodelp, &lb, col, col) || ZLVgetub(env, nodelp, &ub, col, col)) return value;
  const double lo = std::ceil(lb), up = std::floor(ub);
  if (up - lo < 1.0) return value;
  const double l = std::floor(value + kIntegralSnap);
  if (l >= up) return up - 0.5;
  if (l < lo) return lo + 0.5;
  return value;
}

}  // namespace

void fill_parent_fields(const NodeWork *s, Node *node, int col, double value) {
  node->parent_objective = s->node_objective;
  node->parent_infeas_count = s->frac_and_sos;
  node->infeas_sum = s->infeas_sum;
  node->estimate = s->branch_score;
  node->branch_column = col;
  node->branch_value = value;
  node->sos_set = 0;
  node->parent_number = s->node_number;
  ++node->depth;
}

void set_child(Node *child, char dir, double bound, int sequence) {
  child->direction = dir;
  child->bound = bound;
  child->sequence = sequence;
}

int branch_on_column(const BranchSite &site, Node *node, BranchChoice *c, double cutoff,
                     const ChildSink &out) {
  Environment *env = site.env;
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  const char *coltypes = site.coltypes;
  const int col = c->col;
  const double split = split_value(env, nodelp, col, c->value);
  if (split != c->value) {
    // The estimates were made for the split at the value, whose one child
    // was empty: the children of the split inside keep the node's bound.
    c->value = split;
    c->down_est = c->up_est = 0.0;
  }
  const double value = c->value, down_est = c->down_est, up_est = c->up_est;
  // A value moved inside the column's bounds may have left the integer
  // range (bounds beyond it, a value outside them).
  const int refused = branch_value_check(env, nodelp, col, value);
  if (refused) return refused;
  char dir = c->dir;
  int *children = &c->children;
  const int *seq = c->seq;
  NodeWork *s = mip->settings;
  BoundList *list = s->bounds;
  *children = 2;
  const int l = static_cast<int>(std::floor(value + kIntegralSnap));
  const int m = l + 1;
  const double z = s->node_objective;
  const double down_bound = std::max(z + down_est, node->bound - kBoundSlack);
  const double up_bound = std::max(z + up_est, node->bound - kBoundSlack);
  if (cutoff_excludes(up_bound, cutoff) || up_est > kChildEstimateInfinite) {
    --*children;
    dir = 'D';
  }
  if (cutoff_excludes(down_bound, cutoff) || down_est > kChildEstimateInfinite) {
    --*children;
    dir = 'U';
  }
  if (*children == 0) return 0;
  const bool both = *children == 2;
  if (both && coltypes[col] == 'I') dir = flip_direction(list, s, col, dir);
  if (list->len >= list->capacity &&
      boundlist_reserve(&list->cols, &list->kinds, &list->values, &list->capacity,
                        list->len + kListGrowth))
    return kStatusNodeNoMemory;
  Node *other = both ? node_alloc() : nullptr;
  if (both && !other) return ZLV_ERR_NO_MEMORY;
  fill_parent_fields(s, node, col, value);
  out.created[(*out.created_count)++] = node;
  if (other) {
    node_copy(other, node);
    out.created[(*out.created_count)++] = other;
    *out.second = other;
    const int st =
        node_encode(env, nodelp, mip, other, list->cols, list->kinds, list->values, list->len);
    if (st) return st;
  }
  set_branch_bound(env, nodelp, col, dir, l, m);
  Node *down = dir == 'D' ? node : other;
  Node *up = dir == 'U' ? node : other;
  if (down) set_child(down, 'D', down_bound, seq[0]);
  if (up) set_child(up, 'U', up_bound, seq[1]);
  const bool kept_up = dir == 'U';
  return boundlist_set(list, col, kept_up ? kBoundLower : kBoundUpper, kept_up ? m : l,
                       coltypes[col]);
}

int create_children(const BranchSite &site, Node *node, BranchChoice *c, double cutoff,
                    const ChildSink &out, int *outcome) {
  int st = 0;
  if (c->user_branched) {
    // A user branch that leaves a column no value makes no child.
    const int before = *out.created_count;
    st = user_branch_children(site, node, c->children, c->seq, out);
    c->children = *out.created_count - before;
  } else if (c->dir == 'U' || c->dir == 'D') {
    st = branch_on_column(site, node, c, cutoff, out);
  } else if (c->sos_pos >= 0 && site.mip->sos) {
    c->children = 2;
    st = branch_on_sos(site, node, c, cutoff, out);
  }
  if (c->children == 0) *outcome = kNodeCutOff;
  return st;
}
