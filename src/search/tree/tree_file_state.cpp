// The search-state part of a tree file: scalars, per-row and per-column
// arrays, the incumbent with its warm start, the root node and the tree.
// Every count read is checked against the problem or its range before it
// sizes anything; the pool's heaps are read but rebuilt from the nodes, so
// no position in the file ever indexes memory.
#include <climits>
#include <cstring>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "search/tree/node.h"
#include "search/tree/node_image.h"
#include "search/tree/node_pool.h"
#include "search/tree/node_store.h"
#include "search/tree/tree.h"
#include "search/tree/tree_file.h"
#include "search/tree/tree_file_io.h"
#include "zolva.h"

namespace {

// The cut levels a tree file keeps, in file order.
constexpr int kFileCutLevels[] = {LV_COVER, LV_CLIQUE, LV_IMPLIED, LV_FLOW, LV_MIR, LV_GUB};
// Counts no sound file comes near; they bound what a damaged one may claim.
constexpr int32_t kMaxItems = 1 << 28;
constexpr int32_t kMaxBlocks = 1 << 24;

template <typename T>
void put_array(TreeOut *out, const T *items, int count) {
  treeout_bytes(out, items, sizeof(T) * static_cast<size_t>(count));
}

// Marker 1 and the array, or marker 0 without it.
template <typename T>
void put_optional(TreeOut *out, const T *items, int count) {
  treeout_int(out, items ? 1 : 0);
  if (items) put_array(out, items, count);
}

template <typename T>
void get_into(TreeIn *in, T *dst, int count) {
  std::vector<T> v = treein_array<T>(in, count);
  if (!in->status && dst && count > 0)
    std::memcpy(dst, v.data(), sizeof(T) * static_cast<size_t>(count));
}

template <typename T>
void get_optional(TreeIn *in, T *dst, int count) {
  if (treein_marker(in)) get_into(in, dst, count);
}

void put_node(TreeOut *out, const Node *node) {
  std::vector<unsigned char> image(node_serial_size(node));
  node_serialize(node, image.data());
  treeout_int(out, static_cast<int32_t>(image.size()));
  treeout_bytes(out, image.data(), image.size());
}

// The root node.  A search that settled at the root (a heuristic closed the
// gap before the tree took the node) leaves it unpacked, its bound changes
// in the search's list; against itself the root has none, so it is written
// as the packed node without changes that the reader takes.
void put_root(TreeOut *out, const Node *root) {
  if (root->kind == 'T') {
    put_node(out, root);
    return;
  }
  Node packed = *root;
  packed.kind = 'T';
  packed.words = nullptr;
  packed.word_count = 0;
  packed.list_entries = 0;
  packed.binary_mode = packed.integer_mode = 0;
  put_node(out, &packed);
}

// A node read from its image and checked against the problem's layout;
// null with in->status set on failure.
Node *get_node(TreeIn *in, const Problem *lp) {
  const int32_t size = treein_count(in, static_cast<int32_t>(kNodeImageFixedBytes), kMaxItems);
  std::vector<unsigned char> image = treein_array<unsigned char>(in, size);
  if (in->status) return nullptr;
  Node *node = node_create();
  if (!node) {
    in->status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  int st = node_deserialize(node, image.data(), image.size());
  if (!st) st = node_check_layout(lp->mip->pack, node, lp->data->ncols);
  if (st || node_image_size(image.data()) != size) {
    in->status = st ? st : ZLV_ERR_TRE_TOO_SHORT;
    node_free(&node);
  }
  return node;
}

void put_warmstart(TreeOut *out, const NodeWarmStart *ws) {
  const bool dual = ws && ws->dual_norms && ws->dual_count > 0;
  const bool primal = ws && ws->primal_cols && ws->primal_col_count > 0;
  treeout_int(out, dual ? ws->dual_count : 0);
  if (dual) {
    put_array(out, ws->dual_norms, ws->dual_count);
    put_array(out, ws->dual_head, ws->dual_count);
  }
  treeout_int(out, primal ? ws->primal_col_count : 0);
  treeout_int(out, primal ? ws->primal_row_count : 0);
  if (primal) {
    put_array(out, ws->primal_cols, ws->primal_col_count);
    put_array(out, ws->primal_rows, ws->primal_row_count);
  }
}

NodeWarmStart *get_warmstart(TreeIn *in) {
  const int32_t d = treein_count(in, 0, kMaxItems);
  std::vector<double> norms = treein_array<double>(in, d);
  std::vector<int32_t> head = treein_array<int32_t>(in, d);
  const int32_t pc = treein_count(in, 0, kMaxItems), pr = treein_count(in, 0, kMaxItems);
  std::vector<double> cols = treein_array<double>(in, pc);
  std::vector<double> rows = treein_array<double>(in, pr);
  if (in->status || (d == 0 && pc == 0)) return nullptr;
  NodeWarmStart *ws = warmstart_create();
  int st = ws ? 0 : ZLV_ERR_NO_MEMORY;
  if (!st && d > 0) st = warmstart_set_dual(ws, d, norms.data(), head.data());
  if (!st && pc > 0) st = warmstart_set_primal(ws, pc, cols.data(), pr, rows.data());
  if (st) {
    warmstart_free(&ws);
    in->status = st;
  }
  return ws;
}

void put_incumbent(TreeOut *out, const IncumbentStore *store, int n) {
  const IncumbentSlot &s = store->own;
  treeout_double(out, s.objective);
  treeout_double(out, s.cutoff);
  treeout_int(out, s.node);
  if (s.node >= 0) put_array(out, s.values, n);
  const int c = s.cstat ? s.ncstat : 0, r = s.rstat ? s.nrstat : 0;
  treeout_int(out, c);
  treeout_int(out, r);
  put_array(out, s.cstat, c);
  put_array(out, s.rstat, r);
  treeout_int(out, s.warm ? 1 : 0);
  if (s.warm) put_warmstart(out, s.warm);
}

void get_incumbent(TreeIn *in, IncumbentStore *store, int n) {
  IncumbentSlot &s = store->own;
  s.objective = treein_double(in);
  s.cutoff = treein_double(in);
  s.node = treein_count(in, -1, INT_MAX);
  if (s.node >= 0) get_into(in, s.values, n);
  // The objective is that of the point read, whatever the file says.
  bool rounded = false;
  if (s.node >= 0 && !in->status) incumbent_settle(store, s.values, &s.objective, &rounded);
  store->found = s.node >= 0 ? 1 : 0;
  const int32_t c = treein_count(in, 0, kMaxItems), r = treein_count(in, 0, kMaxItems);
  std::vector<int32_t> cstat = treein_array<int32_t>(in, c);
  std::vector<int32_t> rstat = treein_array<int32_t>(in, r);
  if (!in->status && c > 0 && r > 0) {
    s.cstat = mem_alloc_n<int>(static_cast<size_t>(c));
    s.rstat = mem_alloc_n<int>(static_cast<size_t>(r));
    if (!s.cstat || !s.rstat) {
      in->status = ZLV_ERR_NO_MEMORY;
      return;
    }
    std::memcpy(s.cstat, cstat.data(), 4u * static_cast<size_t>(c));
    std::memcpy(s.rstat, rstat.data(), 4u * static_cast<size_t>(r));
    s.ncstat = c;
    s.nrstat = r;
  }
  if (treein_marker(in)) s.warm = get_warmstart(in);
}

// Items this build keeps no record of are written absent; a file that holds
// one cannot be resumed here.
void refuse_present(TreeIn *in) {
  if (treein_marker(in) && !in->status) in->status = ZLV_ERR_TRE_INCOMPATIBLE;
}

void put_heap(TreeOut *out, const KeyedHeap *h, int slots) {
  treeout_int(out, h->count);
  for (int k = 0; k < slots; k++) treeout_int(out, k < h->count ? h->heap[k] : -1);
  for (int k = 0; k < slots; k++) treeout_int(out, k < h->count ? h->positions[k] : -1);
  for (int k = 0; k < slots; k++) treeout_double(out, h->keys[k]);
}

// The heap as written, checked for size only: the pool is re-keyed from its
// nodes instead.
void skip_heap(TreeIn *in, int slots) {
  treein_count(in, 0, slots);
  treein_array<int32_t>(in, 2 * slots);
  treein_array<double>(in, slots);
}

void put_tree(TreeOut *out, const SearchTree *tree) {
  const NodePool *pool = tree->pool;
  const int slots = pool->high_water;
  treeout_int(out, tree->rule);
  treeout_int(out, tree->variable_rule);
  treeout_int(out, slots);
  treeout_double(out, tree->mem_in_use);
  for (int k = 0; k < slots; k++) {
    treeout_int(out, pool->slots[k].node ? 1 : 0);
    treeout_int(out, pool->slots[k].link);
  }
  for (int k = 0; k < slots; k++)
    if (pool->slots[k].node) put_node(out, pool->slots[k].node);
  treeout_int(out, tree->selections);
  treeout_int(out, pool->count);
  treeout_int(out, pool->free_head);
  treeout_int(out, tree->block_count);
  treeout_int(out, tree->block_size);
  treeout_int(out, tree->next_block);
  treeout_double(out, tree->best_bound);
  treeout_double(out, tree->best_block_key);
  put_heap(out, pool->key_heap, slots);
  treeout_int(out, pool->bound_heap ? 1 : 0);
  if (pool->bound_heap) put_heap(out, pool->bound_heap, slots);
}

int get_tree(Environment *env, TreeIn *in, Problem *lp, SearchState *state) {
  const int rule = treein_count(in, 0, 3), vrule = treein_count(in, -1, 4);
  const int slots = treein_count(in, 0, kMaxItems);
  const double bytes = treein_double(in);
  std::vector<int32_t> entries = treein_array<int32_t>(in, 2 * slots);
  if (in->status) return in->status;
  const MipParamBlock *mp = run_mip(env);
  int st = tree_create(env, state, slots, rule, vrule,
                       {run_general(env)->work_memory, mp->tree_memory, mp->node_file_ind,
                        run_general(env)->work_dir});
  if (st) return st;
  SearchTree *tree = state->tree;
  if (bytes > tree->tree_memory_limit && mp->node_file_ind == 0)
    return ZLV_ERR_TREE_MEMORY_LIMIT_EXCEEDED;
  int nodes = 0;
  for (int k = 0; k < slots && !in->status; k++) {
    if (!entries[2 * static_cast<size_t>(k)]) continue;
    Node *node = get_node(in, lp);
    if (!node) break;
    st = nodepool_insert(tree->pool, node, node_estimate(state, node), &tree->mem_in_use);
    if (st) {
      node_free(&node);
      return st;
    }
    tree->mem_in_use += node_mem_size(node);
    nodes++;
  }
  tree->selections = treein_count(in, 0, INT_MAX);
  const int count = treein_count(in, 0, slots);
  treein_int(in);  // free-list head: the pool keeps its own
  const int blocks = treein_count(in, 0, kMaxBlocks);
  treein_int(in);  // block size: this build's own
  tree->next_block = treein_count(in, 0, INT_MAX);
  treein_double(in);  // best bound and best block key: recomputed below
  treein_double(in);
  skip_heap(in, slots);
  if (treein_marker(in)) skip_heap(in, slots);
  if (in->status) return in->status;
  if (count != nodes) return ZLV_ERR_TRE_TOO_SHORT;
  st = treefile_read_node_blocks(env, in->f, tree, blocks);
  if (!st) st = nodestore_check_blocks(tree, lp->mip->pack, lp->data->ncols);
  if (st) return st;
  tree_update_best_bound(tree);
  return 0;
}

}  // namespace

int treefile_write_state(Environment *, FILE *f, const SearchState *s, int n, int m) {
  TreeOut out{f, 0};
  for (int k : kFileCutLevels) treeout_int(&out, s->cut_level[k]);
  const int32_t ints[] = {s->nodes_processed, s->nodes_created, s->nodes_left, s->iterations,
                          s->root_iterations, m,                s->row_limit,  s->clique_members,
                          s->root_fractional};
  put_array(&out, ints, 9);
  const double dbls[] = {s->root_infeasibility, s->degrade_per_infeas, s->degrade_per_frac,
                         s->root_objective,     s->best_bound,         s->incumbent_unscaled_infeas};
  put_array(&out, dbls, 6);
  treeout_int(&out, s->solved_mark);
  treeout_int(&out, s->heur_seed);
  treeout_double(&out, s->dive_factor);
  put_optional(&out, s->row_class, m);
  put_incumbent(&out, s->incumbent, n);
  treeout_int(&out, s->pc_count ? 1 : 0);
  if (s->pc_count) {
    put_array(&out, s->pc_count, n);
    put_array(&out, s->pc_up, n);
    put_array(&out, s->pc_down, n);
  }
  treeout_int(&out, s->rc_bound ? 1 : 0);
  if (s->rc_bound) {
    put_array(&out, s->rc_bound, n);
    put_array(&out, s->rc_side, n);
  }
  put_optional(&out, s->global_lb, n);
  put_optional(&out, s->global_ub, n);
  put_optional(&out, s->row_flags, m);
  // Cut pool, purged and user stores, clique and implication tables and
  // dominance lists: not kept by this build's search.
  for (int k = 0; k < 6; k++) treeout_int(&out, 0);
  treeout_int(&out, s->root_node ? 1 : 0);
  if (s->root_node) put_root(&out, s->root_node);
  treeout_int(&out, s->tree ? 1 : 0);
  if (s->tree) put_tree(&out, s->tree);
  if (out.status) return out.status;
  return s->tree ? treefile_write_node_blocks(f, s->tree) : 0;
}

int treefile_read_state(Environment *env, FILE *f, Problem *lp, SearchState *s) {
  TreeIn in{f, 0};
  const int n = lp->data->ncols, m = lp->data->nrows;
  for (int k : kFileCutLevels) s->cut_level[k] = treein_count(&in, -1, INT_MAX);
  s->nodes_processed = treein_count(&in, 0, INT_MAX);
  s->nodes_created = treein_count(&in, 0, INT_MAX);
  s->nodes_left = treein_count(&in, 0, INT_MAX);
  s->iterations = treein_count(&in, 0, INT_MAX);
  s->root_iterations = treein_count(&in, 0, INT_MAX);
  treein_count(&in, m, m);  // rows at the start of the search: the problem's
  s->row_limit = treein_count(&in, m, INT_MAX);
  s->clique_members = treein_count(&in, 0, INT_MAX);
  s->root_fractional = treein_count(&in, 0, INT_MAX);
  double *dbls[] = {&s->root_infeasibility, &s->degrade_per_infeas, &s->degrade_per_frac,
                    &s->root_objective,     &s->best_bound,         &s->incumbent_unscaled_infeas};
  for (double *d : dbls) *d = treein_double(&in);
  s->solved_mark = treein_count(&in, 0, 1);
  s->heur_seed = treein_int(&in);
  s->dive_factor = treein_double(&in);
  get_optional(&in, s->row_class, m);
  get_incumbent(&in, s->incumbent, n);
  if (treein_marker(&in)) {
    get_into(&in, s->pc_count, n);
    get_into(&in, s->pc_up, n);
    get_into(&in, s->pc_down, n);
  }
  if (treein_marker(&in)) {
    get_into(&in, s->rc_bound, n);
    get_into(&in, s->rc_side, n);
  }
  get_optional(&in, s->global_lb, n);
  get_optional(&in, s->global_ub, n);
  get_optional(&in, s->row_flags, m);
  for (int k = 0; k < 6; k++) refuse_present(&in);
  if (treein_marker(&in)) s->root_node = get_node(&in, lp);
  if (in.status) return in.status;
  s->next_sequence = s->nodes_created + 1;
  if (!treein_marker(&in)) return in.status;
  return get_tree(env, &in, lp, s);
}
