// Chained hash table over caller keys, every entry addressed by a dense id.
//
// Node i belongs to id i.  Chains link nodes by their ids (-1 ends a chain
// or marks an empty bucket), so growing the node array never needs to fix up
// addresses.  Keys are opaque pointers owned by the caller, who must keep
// them alive and report moves (hash_set_key) and content changes
// (hash_rekey).  Bucket counts are always 1023 * 7^k.
#pragma once
#include <cstdint>

// Bucket of a key: 0 .. bucket_count - 1.
using HashFn = uint32_t (*)(const void *key, uint32_t bucket_count);
// Nonzero when the two keys are equal.
using HashEqualFn = int (*)(const void *a, const void *b);

struct HashNode {
  int32_t prev;    // previous node in the chain, -1 for the first
  int32_t next;    // next node, -1 for the last
  int32_t id;      // the node's own id while in use, -1 while free
  int32_t bucket;  // bucket the node is chained in
  const void *key;
};

struct HashTable {
  HashFn hash;
  HashEqualFn equal;
  int32_t node_capacity;
  int32_t bucket_count;
  int32_t *buckets;  // first node of each chain, -1 for an empty bucket
  HashNode *nodes;   // node_capacity nodes
};

constexpr int32_t kHashMaxNodes = 104999999;
constexpr int32_t kHashMaxBuckets = 524999999;

HashTable *hash_create(HashFn hash, HashEqualFn equal, int n, int *status);
void hash_free(HashTable **table);
// Id of the first node of the key's chain with an equal key, or -1.
int hash_find(const HashTable *t, const void *key);
// Chains the free node id at the head of the key's bucket (growing first).
int hash_insert(HashTable *t, const void *key, int id);
void hash_remove(HashTable *t, int id);
void hash_remove_from(HashTable *t, int first);
// Moves the entry of id `from` (in use) to the free id `to`.
int hash_move(HashTable *t, int from, int to);
// The key's storage moved, its content did not.
inline void hash_set_key(HashTable *t, const void *key, int id) { t->nodes[id].key = key; }
// The key's content changed: rechains the node when its bucket changes.
void hash_rekey(HashTable *t, const void *key, int id);
// Room for ids up to `id`; rehashes to seven times the buckets when the
// nodes reach ten per bucket.  ZLV_ERR_SIZE_LIMITS_TOO_LARGE beyond kHashMaxNodes,
// ZLV_ERR_NO_MEMORY for memory.
int hash_grow(HashTable *t, int id);
