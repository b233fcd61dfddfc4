/*
 * Maps caller-owned keys to dense ids through doubly linked chains whose links are node numbers. A
 * lookup hashes the key to a bucket and walks its chain; inserting, rekeying and rehashing link
 * nodes through chain_at_head. Each node remembers its bucket, so unlinking needs no hash of the
 * old key. Growth comes before a node is touched, because it can move the arrays and change the
 * bucket count.
 */
#include "env/hashtab.h"

#include "env/mem.h"
#include "zolva.h"

namespace {

constexpr int32_t kBaseBuckets = 1023;

// The node must not be chained already: its old neighbours would keep pointing at it.
inline void chain_at_head(HashTable *t, int id, int bucket) {
  HashNode *node = &t->nodes[id];
  const int head = t->buckets[bucket];
  node->bucket = bucket;
  node->prev = -1;
  node->next = head;
  if (head >= 0) t->nodes[head].prev = id;
  t->buckets[bucket] = id;
}

inline void unchain(HashTable *t, int id) {
  const HashNode *node = &t->nodes[id];
  // A node without a predecessor is its bucket's head, so the bucket itself takes the successor,
  // or -1 when the chain empties.
  if (node->prev >= 0)
    t->nodes[node->prev].next = node->next;
  else
    t->buckets[node->bucket] = node->next;
  if (node->next >= 0) t->nodes[node->next].prev = node->prev;
}

inline int bucket_of(const HashTable *t, const void *key) {
  return static_cast<int>(t->hash(key, static_cast<uint32_t>(t->bucket_count)));
}

// The id of -1 is what hash_remove and rehash test, so new slots need it before either sees them.
void mark_free(HashNode *nodes, int from, int to) {
  for (int i = from; i < to; i++) {
    nodes[i].prev = -1;
    nodes[i].next = -1;
    nodes[i].id = -1;
    nodes[i].bucket = 0;
    nodes[i].key = nullptr;
  }
}

// Multiplies the bucket count by seven and rechains every node in use, in id order.
int rehash(HashTable *t) {
  const int count = t->bucket_count * 7;
  int32_t *b = mem_realloc_n(t->buckets, static_cast<size_t>(count));
  if (!b) return ZLV_ERR_NO_MEMORY;
  t->buckets = b;
  t->bucket_count = count;
  for (int i = 0; i < count; i++) b[i] = -1;
  // Old links are simply overwritten; linking at the head in id order leaves the highest id first
  // in each chain.
  for (int id = 0; id < t->node_capacity; id++)
    if (t->nodes[id].id >= 0) chain_at_head(t, id, bucket_of(t, t->nodes[id].key));
  return 0;
}

}  // namespace

HashTable *hash_create(HashFn hash, HashEqualFn equal, int n, int *status) {
  *status = ZLV_ERR_NO_MEMORY;
  if (n < 0) return nullptr;
  // Smallest 1023 * 7^k with n below ten times it, at most kHashMaxBuckets.
  uint32_t buckets = kBaseBuckets;
  // For n = 10229 the count stays 1023; n = 10230 reaches 10 * 1023 and gives 7161.
  while (static_cast<uint32_t>(n) >= 10u * buckets && 7u * buckets <= kHashMaxBuckets)
    buckets *= 7;
  HashTable *t = mem_alloc_n<HashTable>(1);
  if (!t) return nullptr;
  t->hash = hash;
  t->equal = equal;
  t->node_capacity = n;
  t->bucket_count = static_cast<int32_t>(buckets);
  t->buckets = mem_alloc_n<int32_t>(buckets);
  // With n = 0 one slot is allocated but node_capacity stays 0, so the first insert goes through
  // hash_grow.
  const int slots = n > 0 ? n : 1;
  t->nodes = mem_alloc_n<HashNode>(static_cast<size_t>(slots));
  if (!t->buckets || !t->nodes) {
    hash_free(&t);
    return nullptr;
  }
  for (uint32_t i = 0; i < buckets; i++) t->buckets[i] = -1;
  mark_free(t->nodes, 0, slots);
  *status = 0;
  return t;
}

void hash_free(HashTable **table) {
  if (!table || !*table) return;
  mem_free((*table)->buckets);
  mem_free((*table)->nodes);
  mem_free(*table);
}

int hash_find(const HashTable *t, const void *key) {
  for (int id = t->buckets[bucket_of(t, key)]; id >= 0; id = t->nodes[id].next)
    if (t->equal(t->nodes[id].key, key)) return id;
  return -1;
}

// Equal keys are not looked for: a second one goes in front of the first, and hash_find then
// returns it.
int hash_insert(HashTable *t, const void *key, int id) {
  if (id >= t->node_capacity) {
    int status = hash_grow(t, id);
    if (status) return status;
  }
  HashNode *node = &t->nodes[id];
  node->id = id;
  node->key = key;
  chain_at_head(t, id, bucket_of(t, key));
  return 0;
}

void hash_remove(HashTable *t, int id) {
  // Ids out of range or already free are ignored, which lets hash_remove_from sweep used and free
  // slots alike.
  if (id < 0 || id >= t->node_capacity || t->nodes[id].id < 0) return;
  unchain(t, id);
  t->nodes[id].id = -1;
  t->nodes[id].prev = -1;
  t->nodes[id].next = -1;
}

void hash_remove_from(HashTable *t, int first) {
  for (int id = first < 0 ? 0 : first; id < t->node_capacity; id++) hash_remove(t, id);
}

int hash_move(HashTable *t, int from, int to) {
  if (to >= t->node_capacity) {
    int status = hash_grow(t, to);
    if (status) return status;
  }
  HashNode *dst = &t->nodes[to];
  *dst = t->nodes[from];
  dst->id = to;
  // The entry keeps its place in the chain, so only its neighbours or the bucket head must learn
  // the new id.
  if (dst->prev >= 0)
    t->nodes[dst->prev].next = to;
  else
    t->buckets[dst->bucket] = to;
  if (dst->next >= 0) t->nodes[dst->next].prev = to;
  HashNode *src = &t->nodes[from];
  src->id = -1;
  src->prev = -1;
  src->next = -1;
  return 0;
}

void hash_rekey(HashTable *t, const void *key, int id) {
  // Only the new key is hashed; the old bucket comes from the node, as the old content may be
  // gone.
  const int bucket = bucket_of(t, key);
  HashNode *node = &t->nodes[id];
  if (bucket == node->bucket) {
    node->key = key;
    return;
  }
  unchain(t, id);
  node->key = key;
  chain_at_head(t, id, bucket);
}

int hash_grow(HashTable *t, int id) {
  if (id >= t->node_capacity) {
    int64_t cap = 2 * static_cast<int64_t>(t->node_capacity);
    // Capacity 100 becomes 200 for id 100 but 501 for id 500; this also lifts a capacity of 0.
    if (cap < static_cast<int64_t>(id) + 1) cap = static_cast<int64_t>(id) + 1;
    if (cap > kHashMaxNodes) {
      if (id >= kHashMaxNodes) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
      cap = kHashMaxNodes;
    }
    HashNode *nodes = mem_realloc_n(t->nodes, static_cast<size_t>(cap));
    if (!nodes) return ZLV_ERR_NO_MEMORY;
    t->nodes = nodes;
    mark_free(nodes, t->node_capacity, static_cast<int>(cap));
    t->node_capacity = static_cast<int32_t>(cap);
  }
  // Load is judged by node capacity, not nodes in use, and one call rehashes at most once.
  if (static_cast<int64_t>(t->node_capacity) >= 10 * static_cast<int64_t>(t->bucket_count) &&
      7 * static_cast<int64_t>(t->bucket_count) <= kHashMaxBuckets)
    return rehash(t);
  return 0;
}
