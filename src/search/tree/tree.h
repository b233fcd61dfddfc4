// The search tree: every open node of one search, in the open-node pool
// while in memory or inside a node block once spilled, with the memory
// accounting that decides when to spill and the best bound over all open
// nodes.  Also the loading of a full set of column bounds into the node LP
// and the two queries that say whether a problem carries a search result.
#pragma once

#include "search/tree/node.h"
#include "search/tree/node_pool.h"

struct Environment;
struct Problem;
struct NodeBlock;

// Node-selection rules.
enum NodeSelectRule {
  NODE_SELECT_DEPTH_FIRST = 0,
  NODE_SELECT_BEST_BOUND = 1,
  NODE_SELECT_BEST_ESTIMATE = 2,
  NODE_SELECT_ALT_ESTIMATE = 3,
};

// Memory limits at or above this many megabytes are taken as given (no limit).
constexpr double kTreeUnlimitedMemory = 1e69;
// Bytes of a node block; spilled nodes go out about this many at a time.
constexpr int kNodeBlockBytes = 1048576;
constexpr int kTreeDirectoryMax = 511;

struct SearchTree {
  double memory_limit;       // bytes of pooled nodes above which nodes spill
  double tree_memory_limit;  // bytes of all open nodes above which the search stops
  int next_block;            // number of the next node block
  int rule;                  // node-selection rule
  int variable_rule;         // resolved variable-selection rule
  int selections;            // nodes taken from the tree so far
  int best_bound_interval;   // rule 2: every so many selections go by bound
  int node_file_mode;        // 0 memory only; 1 compressed; 2 files; 3 compressed files
  double best_bound;         // smallest bound over the open nodes; 1e75 none
  char work_dir[kTreeDirectoryMax + 1];
  double mem_in_use;         // pooled nodes plus the pool's own bytes
  double stored_bytes;       // node blocks as stored
  double raw_bytes;          // node blocks before compression
  NodePool *pool;
  // Node storage.
  int block_count;
  int block_capacity;
  int block_size;
  char *node_dir;            // node-file directory; null until first needed
  int nodes_in_blocks;
  NodeBlock *blocks;         // min-heap on the block key
  double best_block_key;     // key of the top block; 1e75 none
};

// Where the tree may keep its nodes: the working and tree memory limits in
// megabytes, the node-file mode and the directory for node files.
struct TreeStorage {
  double work_memory, tree_memory;
  int node_file_mode;
  const char *work_dir;
};

// Makes the search state's tree (state->tree): limits from megabytes, the
// rules, a pool of the given slots (128 when 0 or fewer), the node storage.
// 0, ZLV_ERR_NO_MEMORY, or the pool's or storage's status.
int tree_create(Environment *env, SearchState *state, int slots, int rule, int variable_rule,
                const TreeStorage &storage);
// Brings the tree in line with the current parameters; a new node-selection
// rule re-keys the pool and the blocks.  0 or the rebuild's status.
int tree_update_settings(Environment *env, SearchState *state, int rule, int variable_rule,
                         const TreeStorage &storage, int best_bound_interval);
// Frees every open node, the blocks and their files, the directory and the
// tree; clears the state's reference.
void tree_destroy(Environment *env, SearchState *state);
// Removes every open node whose bound exceeds the cutoff; the count removed.
int tree_prune(SearchTree *tree, double cutoff);
// Hands the node to the tree with its key; on success the tree owns it and
// *node is cleared.  0 or the status of spilling or insertion (the caller
// keeps the node).
int tree_insert(Environment *env, SearchState *state, Node **node, double key);
// Takes the next node out of the tree (reading a block back when it holds
// the best); *node null when the tree is empty.  0 or the read-back status.
int tree_select(SearchState *state, Node **node);
// Takes the node of a pool slot out of the tree.
Node *tree_remove(SearchTree *tree, int slot);
// Recomputes the best bound over the pool and the blocks.
void tree_update_best_bound(SearchTree *tree);
int tree_is_empty(const SearchTree *tree);
int tree_node_count(const SearchTree *tree);
int tree_pool_count(const SearchTree *tree);
double tree_memory_in_use(const SearchTree *tree);
double tree_raw_bytes(const SearchTree *tree);
double tree_stored_bytes(const SearchTree *tree);

// Megabytes of a memory parameter in bytes; 1e69 or more stays as it is.
double tree_memory_bytes(double megabytes);

// Loads a full set of column bounds (one per column, unscaled) into the node
// LP with their bound kinds; 0 or ZLV_ERR_NULL_POINTER.
int nodelp_set_bounds(Environment *env, Problem *nodelp, const double *lb, const double *ub);

// ---- Node storage (spilled node blocks) ---------------------------------------
int nodestore_init(SearchTree *tree, double tree_memory, int node_file_mode,
                   const char *work_dir);
int nodestore_spill(Environment *env, SearchTree *tree, double reference_objective);
int nodestore_read_block(SearchState *state);
int nodestore_drop_blocks(SearchTree *tree, double cutoff);
void nodestore_rekey_blocks(SearchState *state);
double nodestore_min_bound(const SearchTree *tree);
// Frees every block with its data or node file, the node-file directory
// and the block table.
void nodestore_free(SearchTree *tree);
