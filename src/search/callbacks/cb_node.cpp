// The node callback: after the loop chose the next node, the caller may pick
// another one among the nodes the loop offers (the chosen node, then the
// other child kept outside the tree) and the open nodes of the pool.
//
// In the loop's slots, "held" is the child whose bounds are in the node LP
// (live only when the last node made children) and "alternative" the other
// child of an earlier branch.  A node that stops being current goes where
// the loop keeps such nodes: back to held when its bounds are in the node LP
// (so the next bound application packs them), else into the empty
// alternative slot, else into the pool.
#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/cb_work.h"
#include "search/core/search.h"
#include "search/tree/dive.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

// The offered nodes: the current node, then the alternative after a
// fractional node, or else a live held child.
struct Offer {
  Node **slot[2];
  int k;
};

Offer offered(NodeSlots *s, int outcome, int children) {
  Offer o{{&s->current, nullptr}, 1};
  if (s->alternative) {
    if (outcome == kNodeFractional) o.slot[o.k++] = &s->alternative;
  } else if (s->held && children > 0) {
    o.slot[o.k++] = &s->held;
  }
  return o;
}

// The pool slot of the position-th node in slot order, or -1.
int pool_slot_at(const NodePool *pool, int position) {
  for (int slot = 0; slot < pool->high_water; ++slot)
    if (pool->slots[slot].node && position-- == 0) return slot;
  return -1;
}

// Makes the picked node current; the old current node goes aside: back to
// held when its bounds are in the node LP, into the empty alternative slot
// unless the alternative was picked, else into the pool.
int pick(Environment *env, SearchState *state, NodeSlots *s, const Offer &o, int index) {
  if (index == 0) return 0;
  Node *old = s->current;
  const bool old_in_lp = !s->apply_needed;
  bool to_pool = false;
  if (index < o.k) {
    Node **from = o.slot[index];
    s->current = *from;
    *from = nullptr;
    if (from == &s->held)
      s->apply_needed = 0;  // its bounds are in the node LP
    else
      to_pool = true;
  } else {
    s->current = tree_remove(state->tree, pool_slot_at(state->tree->pool, index - o.k));
    ++s->outside;
  }
  if (old_in_lp) {
    s->held = old;
    s->apply_needed = 1;
    return 0;
  }
  if (!to_pool && !s->alternative) {
    s->alternative = old;
    return 0;
  }
  --s->outside;
  const int st = tree_insert(env, state, &old, node_estimate(state, old));
  if (st) node_free(&old);
  return st;
}

}  // namespace

int invoke_node_callback(Environment *env, CallbackContext *context, NodeSlots *slots, int outcome,
                         int children) {
  SearchState *state = context->search;
  NodeWork *set = context->mip->settings;
  const Offer o = offered(slots, outcome, children);
  const int pooled = tree_pool_count(state->tree);
  state->nodes_left = o.k + tree_node_count(state->tree);
  set->published_node = *o.slot[0];
  set->published_branch_node = o.k > 1 ? *o.slot[1] : nullptr;
  int index = 0, action = kCbGoOn;
  const int rc =
      set->par->node_callback(env, context, ZLV_CB_MIP_NODE, run_mip(env)->node_handle, &index, &action);
  set->published_node = set->published_branch_node = nullptr;
  const int st = cb_answer(context, rc, action);
  if (st || action != kCbUse) return st;
  if (index < 0 || index >= o.k + pooled) return ZLV_ERR_INDEX_RANGE;
  return pick(env, state, slots, o, index);
}
