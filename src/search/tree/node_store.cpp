// Node storage: spilling the least promising pooled nodes into a block,
// reading the best block back into the pool, dropping blocks beyond the
// cutoff, re-keying after a rule change, and the block heap itself.
#include "search/tree/node_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "env/channel.h"
#include "env/compress.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/param.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/tree/node.h"
#include "search/tree/node_file.h"
#include "search/tree/node_image.h"
#include "search/tree/node_pool.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

// Table growth: doubling while below this capacity, then by this much.
constexpr int kBlockDoublingLimit = 4097;
constexpr int kBlockLateGrowth = 4096;
// Tried when the larger reallocation fails, since a small one may still succeed.
constexpr int kBlockFallbackGrowth = 20;
// Keeps the alternative key finite for a zero estimate.
constexpr double kEstimateGuard = 1e-10;

// Mode 1 compresses in memory, 2 writes raw blocks to files and 3 does both; nodestore_spill does
// nothing for modes of 0 or less.
bool compressed_mode(int mode) { return mode == 1 || mode == 3; }
bool file_mode(int mode) { return mode == 2 || mode == 3; }

void swap_blocks(NodeBlock *a, NodeBlock *b) { std::swap(*a, *b); }

// Expects entries 0 to i-1 to form a min-heap on key already and extends it by entry i. An equal
// key does not move up.
void sift_up(NodeBlock *t, int i) {
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (!(t[i].key < t[parent].key)) break;
    swap_blocks(&t[i], &t[parent]);
    i = parent;
  }
}

// Restores the heap when only entry i may be too large for its place; a count of 0 or 1 returns at
// once.
void sift_down(NodeBlock *t, int count, int i) {
  for (;;) {
    const int left = 2 * i + 1;
    if (left >= count) return;
    int child = left;
    if (left + 1 < count && t[left + 1].key < t[left].key) child = left + 1;
    if (!(t[i].key > t[child].key)) return;
    swap_blocks(&t[i], &t[child]);
    i = child;
  }
}

// The root has the smallest key, so this must run after the heap has been put in order.
void reset_best_key(SearchTree *tree) {
  tree->best_block_key = tree->block_count > 0 ? tree->blocks[0].key : kSearchNone;
}

// Takes back what nodestore_add_block counted, so a block's node count and sizes must not change
// while it is in the table.
void uncount_block(SearchTree *tree, const NodeBlock *b) {
  tree->nodes_in_blocks -= b->nodes;
  tree->stored_bytes -= b->stored_size;
  tree->raw_bytes -= b->raw_size;
}

// Frees a block's data, or removes its node file.
void release_block(SearchTree *tree, NodeBlock *b) {
  // A block without data in memory lives in a file named by its number.
  if (b->data)
    mem_free(b->data);
  else if (tree->node_dir)
    nodefile_remove(tree->node_dir, b->number);
}

// The candidates to spill: the max(c, 1) with the largest keys, c the smaller
// of a quarter of the candidates and the blocks' worth of average images,
// then trimmed from the front while their images overflow a block.
std::vector<SpillCandidate> choose_spill(const NodePool *pool, const SpillCandidate *cand,
                                         int count, int block_size) {
  // The count must be positive because it divides the total; nodestore_spill returns before this
  // call when there are no candidates.
  size_t total = 0;
  for (int k = 0; k < count; k++) total += node_serial_size(pool->slots[cand[k].slot].node);
  const size_t average = std::max<size_t>(1, total / static_cast<size_t>(count));
  const int by_size =
      static_cast<int>(std::min<size_t>(static_cast<size_t>(block_size) / average, count));
  // With 100 candidates averaging 500 bytes and a block of 10000, by_size is 20 and a quarter is
  // 25, so 20 are taken. With 3 candidates the quarter is 0 and one is still taken.
  const int take = std::max(1, std::min(count / 4, by_size));
  std::vector<SpillCandidate> all(cand, cand + count);
  // Only a partition is needed: the largest keys come first, in no particular order among
  // themselves, which is cheaper than a full sort.
  std::nth_element(all.begin(), all.begin() + (take - 1), all.end(),
                   [](const SpillCandidate &a, const SpillCandidate &b) { return a.key > b.key; });
  std::vector<SpillCandidate> chosen(all.begin(), all.begin() + take);
  size_t bytes = 0;
  for (const SpillCandidate &c : chosen) bytes += node_serial_size(pool->slots[c.slot].node);
  size_t first = 0;
  // The last node is kept even if its image alone exceeds the block size, so a block can be larger
  // than that.
  while (bytes > static_cast<size_t>(block_size) && chosen.size() - first > 1) {
    bytes -= node_serial_size(pool->slots[chosen[first].slot].node);
    first++;
  }
  chosen.erase(chosen.begin(), chosen.begin() + static_cast<long>(first));
  return chosen;
}

// Each key ends as the smallest over the block's nodes, so the block ranks by its best node under
// whichever rule applies. Sequences 40 and 55 give depth key -55, putting the latest node first.
// For the alternative key, estimate 10, parent objective 100 and reference 90 give 20 / 10 = 2.
void fold_keys(NodeBlock *b, const Node *n, double reference) {
  const double seq = n->sequence >= 0 ? n->sequence : 1.0;
  b->depth_key = std::min(b->depth_key, -seq);
  b->bound_key = std::min(b->bound_key, n->bound);
  b->estimate_key = std::min(b->estimate_key, n->parent_objective + n->estimate);
  b->alt_key = std::min(b->alt_key, (n->estimate + n->parent_objective - reference) /
                                        (n->estimate + kEstimateGuard));
}

// Replaces the block's raw data by its compressed form when that is smaller.
int compress_block(NodeBlock *b) {
  auto *out = static_cast<unsigned char *>(mem_alloc(static_cast<size_t>(b->raw_size) + kWordsOutputSlack));
  // Compression is optional, so without a buffer the block simply stays raw.
  if (!out) return 0;
  int64_t size = 0;
  words_compress(b->raw_size, b->data, &size, out);
  // Equal size must be refused too: block_images takes equal stored and raw sizes to mean
  // uncompressed data.
  if (size >= b->raw_size) {
    mem_free(out);
    return 0;
  }
  auto *shrunk = static_cast<unsigned char *>(mem_realloc(out, static_cast<size_t>(size ? size : 1)));
  if (!shrunk) {
    mem_free(out);
    return kStatusNodeNoMemory;
  }
  // The raw data is released only once the compressed copy is final, so the block keeps usable
  // data on the earlier returns.
  mem_free(b->data);
  b->data = shrunk;
  b->stored_size = static_cast<int>(size);
  return 0;
}

// The memory copy is released whether or not the write succeeded; from then on the null data
// pointer marks the block as held in a file.
int spill_to_file(Environment *env, SearchTree *tree, NodeBlock *b) {
  int st = nodestore_ensure_dir(env, tree);
  if (!st) st = nodefile_write(b->number, b->stored_size, tree->node_dir, b->data);
  mem_free(b->data);
  return st;
}

// The raw images of a popped block (read from its file and decompressed as
// needed) into *raw; 0 or a node-file, kStatusNodeNoMemory or ZLV_ERR_TEMP_FILE_READ (damaged data)
// status.
int block_images(SearchTree *tree, NodeBlock *b, unsigned char **raw) {
  *raw = nullptr;
  if (!b->data) {
    if (!tree->node_dir) return ZLV_ERR_TEMP_FILE_OPEN;
    const int st = nodefile_read(b->number, b->stored_size, tree->node_dir, &b->data, 1);
    if (st) return st;
  }
  if (b->stored_size == b->raw_size) {
    *raw = b->data;
    // Ownership passes to the caller's raw pointer; clearing this one keeps nodestore_read_block
    // from freeing the buffer twice.
    b->data = nullptr;
    return 0;
  }
  auto *out = static_cast<unsigned char *>(mem_alloc(static_cast<size_t>(b->raw_size) + kWordsOutputSlack));
  if (!out) return kStatusNodeNoMemory;
  // On failure the compressed data stays with the block, and nodestore_read_block frees it.
  if (words_decompress(b->stored_size, b->data, b->raw_size, out) == kWordsCorrupt) {
    mem_free(out);
    return ZLV_ERR_TEMP_FILE_READ;
  }
  mem_free(b->data);
  *raw = out;
  return 0;
}

// Puts the images of a block whose bound beats the cutoff into the pool.
int insert_images(SearchState *state, const unsigned char *raw, int size, double cutoff) {
  // Images lie back to back, each starting with its own size. An error stops the walk, and nodes
  // inserted before it remain in the pool.
  SearchTree *tree = state->tree;
  size_t pos = 0;
  while (pos < static_cast<size_t>(size)) {
    Node probe{};
    const size_t avail = static_cast<size_t>(size) - pos;
    // The size and bound are read from the fixed part, so that much must be present first.
    if (avail < kNodeImageFixedBytes) return ZLV_ERR_TEMP_FILE_READ;
    const int isize = node_image_size(raw + pos);
    double bound;
    // Offset 28 is not a multiple of 8, so the double is copied bytewise instead of being read
    // through a pointer.
    std::memcpy(&bound, raw + pos + 28, sizeof bound);
    // The lower limit also guarantees that pos advances, and being tested first it keeps a
    // negative size out of the unsigned comparison.
    if (isize < static_cast<int>(kNodeImageFixedBytes) || static_cast<size_t>(isize) > avail)
      return ZLV_ERR_TEMP_FILE_READ;
    // The cutoff may have tightened since the spill; such nodes are skipped without being
    // allocated.
    if (!cutoff_excludes(bound, cutoff)) {
      Node *node = node_alloc();
      if (!node) return kStatusNodeNoMemory;
      *node = probe;
      int st = node_deserialize(node, raw + pos, avail);
      // To the caller, a damaged image is a failure to read the stored block.
      if (st == ZLV_ERR_TRE_TOO_SHORT) st = ZLV_ERR_TEMP_FILE_READ;
      // The key is computed afresh, since the rule or the estimates may have changed while the
      // node was stored.
      if (!st) st = nodepool_insert(tree->pool, node, node_estimate(state, node), &tree->mem_in_use);
      if (st) {
        // A failed insertion leaves the pool as it was, so the node is still owned here.
        node_free(&node);
        return st;
      }
      // nodepool_insert accounts only for slots and heaps; the node's own bytes are added here,
      // matching the subtraction in nodestore_spill.
      tree->mem_in_use += node_mem_size(node);
    }
    pos += static_cast<size_t>(isize);
  }
  return 0;
}

}  // namespace

double nodeblock_rule_key(const NodeBlock *b, int rule) {
  switch (rule) {
    case NODE_SELECT_DEPTH_FIRST: return b->depth_key;
    case NODE_SELECT_BEST_BOUND: return b->bound_key;
    case NODE_SELECT_BEST_ESTIMATE: return b->estimate_key;
    default: return b->alt_key;
  }
}

// Leaves node_dir and the pool alone. nodestore_ensure_dir takes a non-null node_dir as already
// created, so it must be null beforehand.
int nodestore_init(SearchTree *tree, double tree_memory, int node_file_mode,
                   const char *work_dir) {
  tree->tree_memory_limit = tree_memory_bytes(tree_memory);
  tree->node_file_mode = node_file_mode;
  tree->next_block = 0;
  tree->stored_bytes = tree->raw_bytes = 0.0;
  tree->block_count = 0;
  tree->nodes_in_blocks = 0;
  tree->block_size = kNodeBlockBytes;
  tree->best_block_key = kSearchNone;
  std::snprintf(tree->work_dir, sizeof tree->work_dir, "%s", work_dir ? work_dir : "");
  tree->blocks = mem_calloc_n<NodeBlock>(kNodeBlockInitialCapacity);
  tree->block_capacity = tree->blocks ? kNodeBlockInitialCapacity : 0;
  return tree->blocks ? 0 : ZLV_ERR_NO_MEMORY;
}

int nodestore_ensure_dir(Environment *env, SearchTree *tree) {
  // The directory is made on the first spill to a file, and later calls return here.
  if (tree->node_dir) return 0;
  const int st = nodefile_make_dir(env, tree->work_dir, &tree->node_dir);
  if (st) return st;
  // Stays 1, so the message is printed, unless the parameter lookup sets it to 0.
  int display = 1;
  if (env) param_get_int(env, ZLV_PARAM_MIP_DISPLAY, &display);
  if (env && display != 0)
    ZLVmsg(env->results_channel, "Began writing nodes to disk (directory %s created)\n",
           tree->node_dir);
  return 0;
}

// Copies the block record, and the table then owns its data. On failure the table is unchanged and
// the data remains the caller's.
int nodestore_add_block(SearchTree *tree, const NodeBlock *block) {
  // Grows one entry early: with capacity 8 the table is enlarged when it already holds 7. Capacity
  // 4096 doubles to 8192, which then grows to 12288.
  if (tree->block_count + 1 >= tree->block_capacity) {
    const int old = tree->block_capacity;
    int cap = old < kBlockDoublingLimit ? 2 * std::max(old, 1) : old + kBlockLateGrowth;
    NodeBlock *t = mem_realloc_n(tree->blocks, static_cast<size_t>(cap));
    if (!t) {
      cap = old + kBlockFallbackGrowth;
      t = mem_realloc_n(tree->blocks, static_cast<size_t>(cap));
    }
    if (!t) return kStatusNodeNoMemory;
    tree->blocks = t;
    tree->block_capacity = cap;
  }
  tree->nodes_in_blocks += block->nodes;
  tree->stored_bytes += block->stored_size;
  tree->raw_bytes += block->raw_size;
  tree->blocks[tree->block_count] = *block;
  sift_up(tree->blocks, tree->block_count);
  tree->block_count++;
  tree->best_block_key = std::min(tree->best_block_key, block->key);
  return 0;
}

int nodestore_spill(Environment *env, SearchTree *tree, double reference_objective) {
  NodePool *pool = tree->pool;
  // Nothing is spilled when node files are off, whatever the memory use.
  if (tree->node_file_mode <= 0 || pool->count == 0) return 0;
  SpillCandidate *cand = nullptr;
  int st = nodepool_spill_candidates(pool, &cand);
  if (st) return st;
  const int count = pool->key_heap->count;
  if (count == 0) {
    mem_free(cand);
    return 0;
  }
  const std::vector<SpillCandidate> chosen = choose_spill(pool, cand, count, tree->block_size);
  mem_free(cand);
  NodeBlock b{};
  // Starting from kSearchNone lets the first node's values win each minimum in fold_keys.
  b.depth_key = b.bound_key = b.estimate_key = b.alt_key = kSearchNone;
  size_t raw = 0;
  for (const SpillCandidate &c : chosen) {
    const Node *n = pool->slots[c.slot].node;
    fold_keys(&b, n, reference_objective);
    raw += node_serial_size(n);
  }
  // Allocated before any node leaves the pool, so a failure here loses nothing.
  b.data = static_cast<unsigned char *>(mem_alloc(raw));
  if (!b.data) return ZLV_ERR_NO_MEMORY;
  size_t pos = 0;
  for (const SpillCandidate &c : chosen) {
    Node *n = nullptr;
    // The node is written and its size subtracted before it is freed; its image size was already
    // part of raw, so pos ends exactly at raw.
    nodepool_remove(pool, c.slot, &n);
    node_serialize(n, b.data + pos);
    pos += node_serial_size(n);
    tree->mem_in_use -= node_mem_size(n);
    node_free(&n);
  }
  b.number = tree->next_block++;
  b.nodes = static_cast<int>(chosen.size());
  // Equal sizes mark the data as raw until compress_block stores a smaller size.
  b.raw_size = b.stored_size = static_cast<int>(raw);
  b.key = nodeblock_rule_key(&b, tree->rule);
  // Compression comes before the file write, so in mode 3 the file holds the compressed form.
  if (compressed_mode(tree->node_file_mode)) st = compress_block(&b);
  // A block that cannot be kept loses its nodes; the search ends on the status.
  if (!st && file_mode(tree->node_file_mode)) st = spill_to_file(env, tree, &b);
  if (!st) st = nodestore_add_block(tree, &b);
  // On success the table's copy owns the data, so only a failure frees it here.
  if (st) mem_free(b.data);
  return st;
}

int nodestore_read_block(SearchState *state) {
  SearchTree *tree = state->tree;
  if (tree->block_count == 0) return 0;
  const double cutoff = incumbent_cutoff(state->incumbent);
  // The root is copied out first because the last entry then takes its place and sinks to its
  // position.
  NodeBlock b = tree->blocks[0];
  tree->block_count--;
  tree->blocks[0] = tree->blocks[tree->block_count];
  sift_down(tree->blocks, tree->block_count, 0);
  reset_best_key(tree);
  unsigned char *raw = nullptr;
  int st = block_images(tree, &b, &raw);
  // The block has left the table whatever the status, so its counts go even when reading fails.
  uncount_block(tree, &b);
  mem_free(b.data);
  if (!st) st = insert_images(state, raw, b.raw_size, cutoff);
  mem_free(raw);
  return st;
}

// Returns the number of nodes dropped, not blocks. A block goes only if its smallest bound is
// excluded, which means none of its nodes could survive.
int nodestore_drop_blocks(SearchTree *tree, double cutoff) {
  int dropped = 0, kept = 0;
  for (int i = 0; i < tree->block_count; i++) {
    NodeBlock b = tree->blocks[i];
    if (cutoff_excludes(b.bound_key, cutoff)) {
      dropped += b.nodes;
      uncount_block(tree, &b);
      release_block(tree, &b);
      continue;
    }
    // Kept blocks are packed to the front and the heap is rebuilt as they arrive. As kept never
    // exceeds i, unread entries are not overwritten.
    tree->blocks[kept] = b;
    sift_up(tree->blocks, kept);
    kept++;
  }
  tree->block_count = kept;
  reset_best_key(tree);
  return dropped;
}

void nodestore_rekey_blocks(SearchState *state) {
  SearchTree *tree = state->tree;
  // All four keys were saved at the spill, so no block has to be read back. Each pass adds one
  // entry to the heap of new keys in front of it.
  for (int i = 0; i < tree->block_count; i++) {
    tree->blocks[i].key = nodeblock_rule_key(&tree->blocks[i], tree->rule);
    sift_up(tree->blocks, i);
  }
  reset_best_key(tree);
}

// Scans every block because the heap follows the current rule's key, and its root need not have
// the smallest bound.
double nodestore_min_bound(const SearchTree *tree) {
  double best = kSearchNone;
  for (int i = 0; i < tree->block_count; i++) best = std::min(best, tree->blocks[i].bound_key);
  return best;
}

void nodestore_free(SearchTree *tree) {
  // Node files are removed first, while node_dir still names their directory; the directory and
  // its path go last.
  for (int i = 0; i < tree->block_count; i++) release_block(tree, &tree->blocks[i]);
  tree->block_count = tree->block_capacity = 0;
  tree->nodes_in_blocks = 0;
  mem_free(tree->blocks);
  temp_dir_remove(tree->node_dir);
  mem_free(tree->node_dir);
}
