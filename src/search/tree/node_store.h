// Node storage: open nodes moved out of the pool in blocks of about one
// megabyte of node images, kept in memory (compressed when that pays and the
// node-file mode asks for it) or in node files, in a min-heap on each
// block's best selection key.  The tree's nodestore_* entry points are
// declared in search/tree.h; this header holds the block record and the
// pieces the tree file shares.
#pragma once

#include <cstdio>

struct Environment;
struct SearchTree;

// One block.  Its four smallest keys are over its nodes: depth-first (minus
// the sequence number), bound, best estimate (parent objective + estimate)
// and the alternative estimate; key is the one of the tree's rule.
struct NodeBlock {
  int number;           // node file "zlv<number>"
  int nodes;
  int raw_size;         // bytes of the images
  int stored_size;      // bytes kept; compressed exactly when != raw_size
  double depth_key;
  double bound_key;
  double estimate_key;
  double alt_key;
  double key;
  unsigned char *data;  // stored bytes when held in memory; null in a node file
};

// Bytes of a block record in a tree file.
constexpr int kNodeBlockRecordBytes = 64;
// Blocks the table holds at first.
constexpr int kNodeBlockInitialCapacity = 50;

// The block key under node-selection rule (0 .. 3).
double nodeblock_rule_key(const NodeBlock *block, int rule);
// Appends a filled record to the table (growing it), sifts it up and
// counts it into the tree; 0 or kStatusNodeNoMemory.
int nodestore_add_block(SearchTree *tree, const NodeBlock *block);
// Makes the tree's node-file directory when it has none; 0 or its status.
int nodestore_ensure_dir(Environment *env, SearchTree *tree);

// The block section of a tree file: the table in heap order as 64-byte
// records, then each block's stored bytes.  Writing: 0 or ZLV_ERR_ERROR_WRITE_TRE_FILE (or a node
// file's status).  Reading count blocks into an empty table: 0, ZLV_ERR_TRE_TOO_SHORT (short
// or damaged), ZLV_ERR_NO_MEMORY, or a node file's status.
int treefile_write_node_blocks(FILE *f, SearchTree *tree);
int treefile_read_node_blocks(Environment *env, FILE *f, SearchTree *tree, int count);
// Reads every image of every block (node files left in place) and checks it
// against the bit layout of a problem of ncols columns; 0, ZLV_ERR_TRE_TOO_SHORT for a block
// that does not decode into sound nodes, or a node-file status.
struct PackLayout;
int nodestore_check_blocks(SearchTree *tree, const PackLayout *layout, int ncols);
