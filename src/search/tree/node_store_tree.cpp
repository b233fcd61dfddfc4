// The node-block section of a tree file: the block table as 64-byte records
// in heap order, then each block's stored bytes; read back into memory or
// into new node files, every record checked before it is used.
#include <climits>
#include <cstring>
#include <vector>

#include "env/compress.h"
#include "env/mem.h"
#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "search/tree/node.h"
#include "search/tree/node_file.h"
#include "search/tree/node_image.h"
#include "search/tree/node_store.h"
#include "search/tree/tree.h"
#include "search/tree/tree_file_io.h"
#include "zolva.h"

namespace {

// Most bytes one stored byte of the word compressor can stand for: a 3-byte
// reference copies up to 270 words.
constexpr int64_t kMaxExpansion = 360;

// Record bytes: 0-15 hold the four ints, 16-55 the five doubles, 56-59 the in-memory flag, and
// 60-63 stay 0, which fills the 64 bytes exactly. The data pointer itself means nothing in a file,
// so only whether it was set is kept.
void record_put(unsigned char *r, const NodeBlock *b) {
  const int32_t ints[] = {b->number, b->nodes, b->raw_size, b->stored_size};
  std::memcpy(r, ints, sizeof ints);
  const double keys[] = {b->depth_key, b->bound_key, b->estimate_key, b->alt_key, b->key};
  std::memcpy(r + 16, keys, sizeof keys);
  const uint32_t ref[] = {b->data ? 1u : 0u, 0u};
  std::memcpy(r + 56, ref, sizeof ref);
}

// A record whose counts and sizes make sense; its key is recomputed.
bool record_get(const unsigned char *r, int rule, NodeBlock *b, bool *in_memory) {
  // Fields are copied out with memcpy, so the byte buffer needs no alignment for ints or doubles.
  int32_t ints[4];
  std::memcpy(ints, r, sizeof ints);
  double keys[5];
  std::memcpy(keys, r + 16, sizeof keys);
  uint32_t ref;
  std::memcpy(&ref, r + 56, sizeof ref);
  *b = NodeBlock{ints[0], ints[1], ints[2], ints[3], keys[0], keys[1], keys[2], keys[3],
                 keys[4], nullptr};
  // The key read from the file is overwritten: the block must be ordered by the rule of the tree
  // it joins.
  b->key = nodeblock_rule_key(b, rule);
  *in_memory = ref != 0;
  // The last test limits the raw size a small block can claim before a buffer of that size is
  // allocated: 100 stored bytes allow at most 36000 plus the slack. kMaxExpansion is 64 bits wide,
  // so the product does not overflow.
  return b->number >= 0 && b->nodes > 0 && b->raw_size > 0 && b->stored_size > 0 &&
         b->stored_size <= b->raw_size &&
         b->raw_size <= kMaxExpansion * b->stored_size + kWordsOutputSlack;
}

}  // namespace

// All records go out before any block data, because the reader takes the whole table in one piece
// and then the data in the same order.
int treefile_write_node_blocks(FILE *f, SearchTree *tree) {
  TreeOut out{f, 0};
  unsigned char rec[kNodeBlockRecordBytes];
  for (int i = 0; i < tree->block_count; i++) {
    record_put(rec, &tree->blocks[i]);
    treeout_bytes(&out, rec, sizeof rec);
  }
  for (int i = 0; i < tree->block_count && !out.status; i++) {
    const NodeBlock *b = &tree->blocks[i];
    if (b->data) {
      treeout_bytes(&out, b->data, static_cast<size_t>(b->stored_size));
      continue;
    }
    // A block in a node file is copied as stored, without decompressing, so stored_size in its
    // record stays right.
    unsigned char *data = nullptr;
    const int st = nodefile_read(b->number, b->stored_size, tree->node_dir, &data, 0);
    if (st) return st;
    treeout_bytes(&out, data, static_cast<size_t>(b->stored_size));
    mem_free(data);
  }
  return out.status;
}

// The tree's rule and next_block must be set before the call: the one orders the heap, the other
// bounds the block numbers accepted here.
int treefile_read_node_blocks(Environment *env, FILE *f, SearchTree *tree, int count) {
  TreeIn in{f, 0};
  std::vector<unsigned char> recs = treein_array<unsigned char>(&in, count * kNodeBlockRecordBytes);
  for (int i = 0; i < count && !in.status; i++) {
    NodeBlock b;
    bool in_memory = false;
    if (!record_get(recs.data() + i * kNodeBlockRecordBytes, tree->rule, &b, &in_memory) ||
        b.number >= tree->next_block)
      return ZLV_ERR_TRE_TOO_SHORT;
    std::vector<unsigned char> data = treein_array<unsigned char>(&in, b.stored_size);
    if (in.status) break;
    int st = 0;
    if (in_memory) {
      b.data = static_cast<unsigned char *>(mem_alloc(data.size()));
      if (!b.data) return ZLV_ERR_NO_MEMORY;
      std::memcpy(b.data, data.data(), data.size());
    } else {
      // The directory must exist before the block is written under its own number.
      st = nodestore_ensure_dir(env, tree);
      if (!st) st = nodefile_write(b.number, b.stored_size, tree->node_dir, data.data());
    }
    if (!st) st = nodestore_add_block(tree, &b);
    if (st) {
      // Until the table has taken the record, its bytes belong to this loop. Blocks added earlier
      // stay in the tree for the caller.
      if (b.data) mem_free(b.data);
      return st;
    }
  }
  return in.status;
}

int nodestore_check_blocks(SearchTree *tree, const PackLayout *layout, int ncols) {
  for (int i = 0; i < tree->block_count; i++) {
    NodeBlock b = tree->blocks[i];
    // b.data keeps its null for a node-file block, which later tells a temporary buffer from the
    // block's own memory.
    unsigned char *stored = b.data;
    if (!stored) {
      const int st = nodefile_read(b.number, b.stored_size, tree->node_dir, &stored, 0);
      if (st) return st;
    }
    std::vector<unsigned char> raw(static_cast<size_t>(b.raw_size) + kWordsOutputSlack);
    bool ok = true;
    // Equal sizes are the only mark of an uncompressed block.
    if (b.stored_size == b.raw_size)
      std::memcpy(raw.data(), stored, static_cast<size_t>(b.raw_size));
    else
      ok = words_decompress(b.stored_size, stored, b.raw_size, raw.data()) != kWordsCorrupt;
    if (!b.data) mem_free(stored);
    int count = 0;
    // Images lie end to end, so each one's size gives the start of the next. The walk must use up
    // raw_size and meet exactly b.nodes images: three images of 100 bytes fit a raw size of 300
    // and a count of 3.
    for (size_t pos = 0; ok && pos < static_cast<size_t>(b.raw_size); count++) {
      Node node{};
      const size_t avail = static_cast<size_t>(b.raw_size) - pos;
      ok = node_deserialize(&node, raw.data() + pos, avail) == 0 &&
           node_check_layout(layout, &node, ncols) == 0;
      // The size is taken from the image only after it has decoded soundly.
      if (ok) pos += static_cast<size_t>(node_image_size(raw.data() + pos));
      mem_free(node.words);
      warmstart_free(&node.warm_start);
    }
    if (!ok || count != b.nodes) return ZLV_ERR_TRE_TOO_SHORT;
  }
  return 0;
}
