// The search tree: creation and settings, insertion and selection, pruning,
// the best bound over the open nodes, and the loading of a node's column
// bounds into the node LP.
#include "search/tree/tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "env/env.h"
#include "env/mem.h"
#include "mip/mip.h"
#include "mip/mip_data.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "zolva.h"

double tree_memory_bytes(double megabytes) {
  return megabytes >= kTreeUnlimitedMemory ? megabytes : megabytes * 1048576.0;
}

namespace {

// Pools holding more nodes than this spill before they grow past the limit.
constexpr int kSpillMinPoolNodes = 10;

// Takes the node of an occupied slot out of the pool and the accounting.
Node *take_slot(SearchTree *tree, int slot) {
  Node *node = nullptr;
  nodepool_remove(tree->pool, slot, &node);
  if (!(node->bound > tree->best_bound)) tree_update_best_bound(tree);
  tree->mem_in_use -= node_mem_size(node);
  return node;
}

// The slot to select next: the smallest bound on the interval's turn under
// best estimate, else the smallest key (a stored block read back first when
// it holds a smaller key than the pool); -1 when the tree is empty.
int select_slot(SearchState *state, int *status) {
  SearchTree *tree = state->tree;
  NodePool *pool = tree->pool;
  *status = 0;
  if (tree->rule == NODE_SELECT_BEST_ESTIMATE && tree->best_bound_interval > 0 &&
      pool->count > 0 && tree->selections % tree->best_bound_interval == 0)
    return nodepool_bound_top(pool);
  if (pool->count == 0 && tree->block_count == 0) return -1;
  if (pool->count == 0 ||
      tree->best_block_key < pool->key_heap->keys[nodepool_top(pool)]) {
    *status = nodestore_read_block(state);
    if (*status) return -1;
  }
  return nodepool_top(pool);
}

}  // namespace

int tree_create(Environment *env, SearchState *state, int slots, int rule, int variable_rule,
                const TreeStorage &storage) {
  SearchTree *tree = mem_calloc_n<SearchTree>(1);
  if (!tree) return ZLV_ERR_NO_MEMORY;
  state->tree = tree;
  tree->memory_limit = tree_memory_bytes(storage.work_memory);
  tree->tree_memory_limit = tree_memory_bytes(storage.tree_memory);
  tree->rule = rule;
  tree->variable_rule = variable_rule;
  tree->best_bound = kSearchNone;
  tree->best_block_key = kSearchNone;
  int st = 0;
  tree->pool = nodepool_create(slots > 0 ? slots : kPoolDefaultSlots, rule, &tree->mem_in_use,
                               &st);
  if (!st) st = nodestore_init(tree, storage.tree_memory, storage.node_file_mode, storage.work_dir);
  if (st) tree_destroy(env, state);
  return st;
}

int tree_update_settings(Environment *env, SearchState *state, int rule, int variable_rule,
                         const TreeStorage &storage, int best_bound_interval) {
  SearchTree *tree = state->tree;
  if (!tree) return 0;
  tree->memory_limit = tree_memory_bytes(storage.work_memory);
  tree->tree_memory_limit = tree_memory_bytes(storage.tree_memory);
  tree->node_file_mode = storage.node_file_mode;
  tree->best_bound_interval = best_bound_interval;
  const char *work_dir = storage.work_dir;
  if (std::strncmp(work_dir ? work_dir : "", tree->work_dir, kTreeDirectoryMax) != 0) {
    ZLVmsgstr(env->warning_channel,
              "Warning:  Cannot change node file directory during solution.\n");
    ZLVmsgstr(env->warning_channel, "Using original directory\n");
  }
  tree->variable_rule = variable_rule;
  if (rule == tree->rule) return 0;
  NodePool *pool = tree->pool;
  // The one heap of a best-bound pool is keyed by bound: it becomes the
  // bound heap and the key heap is made anew.
  if (tree->rule == NODE_SELECT_BEST_BOUND && !pool->bound_heap) {
    pool->bound_heap = pool->key_heap;
    pool->key_heap = nullptr;
  }
  tree->rule = rule;
  const int st = nodepool_rebuild_heap(state);
  const double bytes = nodepool_heap_bytes(pool);
  tree->mem_in_use += bytes - pool->heap_bytes;
  pool->heap_bytes = bytes;
  if (st) return st;
  nodestore_rekey_blocks(state);
  return 0;
}

void tree_destroy(Environment *env, SearchState *state) {
  SearchTree *tree = state->tree;
  if (!tree) return;
  tree_free(env, &tree->pool);
  nodestore_free(tree);
  mem_free(state->tree);
}

int tree_prune(SearchTree *tree, double cutoff) {
  if (!tree) return 0;
  return nodepool_prune(tree, cutoff) + nodestore_drop_blocks(tree, cutoff);
}

int tree_insert(Environment *env, SearchState *state, Node **node, double key) {
  SearchTree *tree = state->tree;
  Node *n = *node;
  if (n->bound < tree->best_bound) tree->best_bound = n->bound;
  const double size = node_mem_size(n);
  if (tree->mem_in_use + size > tree->memory_limit && tree->node_file_mode > 0 &&
      (tree->pool->count > kSpillMinPoolNodes || tree->mem_in_use > tree->block_size)) {
    const int st = nodestore_spill(env, tree, state->reference_objective);
    if (st) return st;
  }
  const int st = nodepool_insert(tree->pool, n, key, &tree->mem_in_use);
  if (st) return st;
  tree->mem_in_use += size;
  *node = nullptr;
  return 0;
}

int tree_select(SearchState *state, Node **node) {
  *node = nullptr;
  SearchTree *tree = state->tree;
  if (!tree) return 0;
  int st = 0;
  const int slot = select_slot(state, &st);
  if (slot < 0) return st;
  *node = take_slot(tree, slot);
  tree->selections++;
  return 0;
}

Node *tree_remove(SearchTree *tree, int slot) {
  if (!tree || slot < 0 || slot >= tree->pool->high_water || !tree->pool->slots[slot].node)
    return nullptr;
  return take_slot(tree, slot);
}

void tree_update_best_bound(SearchTree *tree) {
  double best = kSearchNone;
  if (tree->rule == NODE_SELECT_BEST_BOUND) {
    if (tree->block_count > 0 && tree->best_block_key < kSearchNone) best = tree->best_block_key;
  } else {
    best = nodestore_min_bound(tree);
  }
  if (tree->pool->count > 0) best = std::min(best, nodepool_min_bound(tree->pool));
  tree->best_bound = best;
}

int tree_is_empty(const SearchTree *tree) {
  return !tree || (tree->pool->count == 0 && tree->nodes_in_blocks == 0);
}

int tree_node_count(const SearchTree *tree) {
  return tree ? tree->pool->count + tree->nodes_in_blocks : 0;
}

int tree_pool_count(const SearchTree *tree) { return tree ? tree->pool->count : 0; }
double tree_memory_in_use(const SearchTree *tree) { return tree ? tree->mem_in_use : 0.0; }
double tree_raw_bytes(const SearchTree *tree) { return tree ? tree->raw_bytes : 0.0; }
double tree_stored_bytes(const SearchTree *tree) { return tree ? tree->stored_bytes : 0.0; }

// What the driver and the limits read of the tree.
int tree_open_nodes(const SearchTree *tree) { return tree_node_count(tree); }
double tree_memory_used(const SearchTree *tree) {
  return tree_memory_in_use(tree) + tree_stored_bytes(tree);
}

void search_free_tree(SearchState *state) {
  tree_destroy(nullptr, state);
  node_free(&state->root_node);
}

int nodelp_set_bounds(Environment *env, Problem *nodelp, const double *lb, const double *ub) {
  if (!lp_is_valid(nodelp)) return ZLV_ERR_NULL_POINTER;
  ProblemData *d = nodelp->data;
  const bool scaled = lp_is_scaled(nodelp);
  for (int j = 0; j < d->ncols; j++) {
    double l = lb[j], u = ub[j];
    if (scaled && l > -kBoundThreshold) l *= d->colscale[j];
    if (scaled && u < kBoundThreshold) u *= d->colscale[j];
    d->lb[j] = l;
    d->ub[j] = u;
    d->lbkind[j] = l == 0.0 ? kBoundZero : l > -kBoundThreshold ? kBoundFinite : kBoundInfinite;
    d->ubkind[j] = u == 0.0 ? kBoundZero : u < kBoundThreshold ? kBoundFinite : kBoundInfinite;
  }
  // The next solve starts from the present basis: no nonbasic column may
  // stay at a bound it lost, nor stay free when it got one.
  node_lp_correct_statuses(nodelp);
  lp_invalidate(env, nodelp, CHG_NODE_BOUNDS);
  d->general = 1;
  return 0;
}

