// Int heaps, keyed heaps and the chained hash table.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "env/hashtab.h"
#include "env/heap.h"
#include "env/nametab.h"
#include "zolva.h"

namespace {

// One IntHeap serves both orders, but only after it has been emptied: min and max pushes arrange
// the same array differently, so they must not be mixed while elements remain.
TEST(IntHeap, PopsInOrderBothForms) {
  IntHeap h;
  ASSERT_EQ(heap_int_create(&h, 3), 0);
  for (int v : {3, 1, 2}) heap_int_push_min(&h, v);
  EXPECT_EQ(heap_int_pop_min(&h), 1);
  EXPECT_EQ(heap_int_pop_min(&h), 2);
  EXPECT_EQ(heap_int_pop_min(&h), 3);
  for (int v : {3, 1, 2}) heap_int_push_max(&h, v);
  EXPECT_EQ(heap_int_pop_max(&h), 3);
  EXPECT_EQ(heap_int_pop_max(&h), 2);
  EXPECT_EQ(heap_int_pop_max(&h), 1);
  heap_int_free(&h);
  // Freeing resets the struct, which is then created anew for the random part below.
  EXPECT_EQ(h.array, nullptr);
  EXPECT_EQ(h.capacity, 0);

  // Mixed pushes and pops with duplicates against a sorted reference.
  std::mt19937 rng(3);
  for (int form = 0; form < 2; form++) {
    ASSERT_EQ(heap_int_create(&h, 300), 0);
    std::multiset<int> ref;
    for (int step = 0; step < 600; step++) {
      // Pushes about two times in three, so the heap tends to fill, yet never beyond the 300
      // elements asked for at creation.
      if (ref.empty() || (rng() % 3 != 0 && static_cast<int>(ref.size()) < 300)) {
        // Only 40 distinct values for up to 300 elements, so duplicates are certain to occur as
        // the heap fills.
        int v = static_cast<int>(rng() % 40);
        ref.insert(v);
        form ? heap_int_push_max(&h, v) : heap_int_push_min(&h, v);
      } else {
        auto it = form ? std::prev(ref.end()) : ref.begin();
        ASSERT_EQ(form ? heap_int_pop_max(&h) : heap_int_pop_min(&h), *it);
        // Erasing through the iterator drops one copy; erasing by value would drop every duplicate
        // and leave the reference short.
        ref.erase(it);
      }
    }
    heap_int_free(&h);
  }
}

TEST(KeyedHeap, InsertGrowChangeRemove) {
  int status = -1;
  KeyedHeap *h = kheap_create(10, &status);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(status, 0);
  // 16 bytes for each of 10 ids: an 8-byte key and two 4-byte integers, the heap slot and the
  // position.
  EXPECT_EQ(kheap_bytes(h), 160.0);
  // Id 10 is one past the last id of capacity 10, so this insert has to grow the arrays first, to
  // 13 rather than the bare 11.
  EXPECT_EQ(kheap_insert(h, 10, 5.0), 0);
  EXPECT_EQ(h->capacity, 13);
  // Ids 0 to 3 get keys 10, 9, 8 and 7, all above the 5 of id 10, which therefore stays on top.
  for (int id = 0; id < 4; id++) ASSERT_EQ(kheap_insert(h, id, 10.0 - id), 0);
  EXPECT_EQ(h->heap[0], 10);  // key 5
  // The last argument is stored as the key of the removed id, and position -1 marks the id as
  // absent.
  kheap_remove(h, 10, -1.0);
  EXPECT_EQ(h->positions[10], -1);
  EXPECT_EQ(h->keys[10], -1.0);
  EXPECT_EQ(h->heap[0], 3);  // key 7, the next smallest
  // Lowering the key of id 0 from 10 to 1 moves it up to the root; raising it to 100 moves it down
  // again and id 3 with key 7 returns.
  kheap_change(h, 0, 1.0);
  EXPECT_EQ(h->heap[0], 0);
  kheap_change(h, 0, 100.0);
  EXPECT_EQ(h->heap[0], 3);
  EXPECT_EQ(h->count, 4);
  kheap_clear(h);
  EXPECT_EQ(h->count, 0);
  kheap_free(&h);
  EXPECT_EQ(h, nullptr);
  kheap_free(&h);
  kheap_free(nullptr);
  EXPECT_EQ(kheap_bytes(nullptr), 0.0);
}

TEST(KeyedHeap, RandomOperationsKeepOrderAndPositions) {
  std::mt19937 rng(11);
  int status;
  // Starts with no room at all, so the storage comes from growth inside kheap_insert.
  KeyedHeap *h = kheap_create(0, &status);
  ASSERT_NE(h, nullptr);
  std::vector<double> key(400, 0.0);
  std::vector<bool> in(400, false);
  for (int step = 0; step < 3000; step++) {
    const int id = static_cast<int>(rng() % 400);
    const double k = static_cast<double>(rng() % 50);
    if (!in[id]) {
      ASSERT_EQ(kheap_insert(h, id, k), 0);
      in[id] = true;
      key[id] = k;
    } else if (rng() % 2) {
      kheap_change(h, id, k);
      key[id] = k;
    } else {
      kheap_remove(h, id, -1.0);
      in[id] = false;
    }
    // Heap order and position map.
    for (int p = 0; p < h->count; p++) {
      ASSERT_EQ(h->positions[h->heap[p]], p);
      if (p > 0) {
        // The parent of position p is (p + 1) / 2 - 1: positions 1 and 2 have parent 0, positions
        // 3 and 4 have parent 1. Equal keys are frequent with 50 values, so the test is not
        // strict.
        ASSERT_LE(h->keys[h->heap[(p + 1) / 2 - 1]], h->keys[h->heap[p]]);
      }
    }
  }
  double low = 1e9;
  for (int id = 0; id < 400; id++)
    if (in[id]) low = std::min(low, key[id]);
  if (h->count > 0) {
    // Compares keys and not ids, because several ids may share the smallest key.
    EXPECT_EQ(h->keys[h->heap[0]], low);
  }
  kheap_free(&h);
}

TEST(KeyedHeap, BuildOverCallerArrays) {
  int32_t ids[5] = {4, 0, 3, 1, 2};
  double keys[5] = {5.0, 3.0, 4.0, 1.0, 2.0};
  int32_t pos[5] = {-1, -1, -1, -1, -1};
  KeyedHeap h;
  // The ids are rearranged in place and pos is filled in. Capacity -1 marks arrays that belong to
  // the caller, so no kheap_free follows.
  kheap_build(&h, 5, ids, keys, pos);
  EXPECT_EQ(h.capacity, -1);
  EXPECT_EQ(h.count, 5);
  std::vector<int> order;
  while (h.count > 0) {
    int top = h.heap[0];
    order.push_back(top);
    kheap_remove(&h, top, 0.0);
  }
  // Keys are looked up by id, not by place in ids: ids 3, 4, 1, 2, 0 have keys 1, 2, 3, 4, 5.
  EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 2, 0}));
  EXPECT_EQ(kheap_bytes(&h), 4294967280.0);  // 16 * -1 as an unsigned 32-bit value
}

// Keys for the table tests: C strings, hashed like names.
HashTable *string_table(int n) {
  int status = -1;
  HashTable *t = hash_create(nametab_hash, nametab_equal, n, &status);
  EXPECT_EQ(status, 0);
  return t;
}

TEST(HashTable, BucketCountsFollowTheSize) {
  // The bucket count is multiplied by 7 when the size reaches ten times the count: 10229 keeps
  // 1023, 10230 gives 7161, and 71610 gives 50127.
  const std::pair<int, int> cases[] = {{0, 1023}, {10229, 1023}, {10230, 7161}, {71609, 7161},
                                       {71610, 50127}};
  for (auto [n, buckets] : cases) {
    HashTable *t = string_table(n);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bucket_count, buckets) << n;
    EXPECT_EQ(t->node_capacity, n);
    hash_free(&t);
    EXPECT_EQ(t, nullptr);
  }
  hash_free(nullptr);
}

TEST(HashTable, InsertFindRemoveMoveRekey) {
  HashTable *t = string_table(0);
  const char *a = "alpha", *b = "beta";
  ASSERT_EQ(hash_insert(t, a, 0), 0);
  EXPECT_EQ(t->node_capacity, 1);
  ASSERT_EQ(hash_insert(t, b, 5), 0);
  EXPECT_EQ(t->node_capacity, 6);
  EXPECT_EQ(hash_find(t, "alpha"), 0);
  EXPECT_EQ(hash_find(t, "beta"), 5);
  EXPECT_EQ(hash_find(t, "gamma"), -1);

  ASSERT_EQ(hash_move(t, 5, 9), 0);
  // Id 9 needs 10 nodes, but the capacity at least doubles, from 6 to 12. Earlier, id 5 needed 6
  // nodes, more than twice 1, so it got exactly 6.
  EXPECT_EQ(t->node_capacity, 12);
  EXPECT_EQ(hash_find(t, "beta"), 9);
  EXPECT_EQ(t->nodes[5].id, -1);

  // Equal keys: the last inserted is found first.
  const char *a2 = "alpha";
  ASSERT_EQ(hash_insert(t, a2, 3), 0);
  EXPECT_EQ(hash_find(t, "alpha"), 3);
  hash_remove(t, 3);
  hash_remove(t, 3);  // already free: nothing
  EXPECT_EQ(hash_find(t, "alpha"), 0);

  char text[8] = "beta";
  // The new key has the same text as the old one, so the entry can stay in its chain.
  hash_set_key(t, text, 9);
  EXPECT_EQ(hash_find(t, "beta"), 9);
  // Changing the text in place alters its hash, so hash_rekey must follow before the entry can be
  // found under "delta".
  std::strcpy(text, "delta");
  hash_rekey(t, text, 9);
  EXPECT_EQ(hash_find(t, "delta"), 9);
  EXPECT_EQ(hash_find(t, "beta"), -1);

  // Drops ids from 1 upwards: id 9 goes and id 0 stays.
  hash_remove_from(t, 1);
  EXPECT_EQ(hash_find(t, "delta"), -1);
  EXPECT_EQ(hash_find(t, "alpha"), 0);
  hash_free(&t);
}

TEST(HashTable, GrowthRehashesAndRefusesBeyondTheLimit) {
  HashTable *t = string_table(0);
  const char *same = "same";
  // Id 7000 makes room for 7001 nodes, still below 10230, so the table keeps 1023 buckets until a
  // later insert grows it.
  ASSERT_EQ(hash_insert(t, same, 7000), 0);
  ASSERT_EQ(hash_insert(t, same, 3), 0);
  EXPECT_EQ(hash_find(t, same), 3);  // the last inserted
  std::vector<std::string> keys(12000);
  for (int i = 0; i < 12000; i++) {
    if (i == 3 || i == 7000) continue;
    char key[16];
    std::snprintf(key, sizeof key, "k%d", i);
    // The strings sit in a vector sized in advance, so the pointers handed to the table stay
    // valid, which the reused local buffer could not offer.
    keys[i] = key;
    ASSERT_EQ(hash_insert(t, keys[i].c_str(), i), 0);
  }
  EXPECT_EQ(t->bucket_count, 7161);
  // Twice 7001, reached when id 7001 is inserted; being at least 10230, it also raises the bucket
  // count to 7161.
  EXPECT_EQ(t->node_capacity, 14002);
  for (int i = 0; i < 12000; i += 97)
    if (i != 3 && i != 7000) {
      ASSERT_EQ(hash_find(t, keys[i].c_str()), i);
    }
  EXPECT_EQ(hash_find(t, same), 7000);  // rehashed in id order: the highest id first

  // Remembered to show that a refused request leaves sizes and entries as they were. The value
  // kHashMaxNodes itself is already refused by both calls.
  const int cap = t->node_capacity, buckets = t->bucket_count;
  EXPECT_EQ(hash_grow(t, kHashMaxNodes), ZLV_ERR_SIZE_LIMITS_TOO_LARGE);
  EXPECT_EQ(hash_insert(t, "x", kHashMaxNodes), ZLV_ERR_SIZE_LIMITS_TOO_LARGE);
  EXPECT_EQ(t->node_capacity, cap);
  EXPECT_EQ(t->bucket_count, buckets);
  EXPECT_EQ(hash_find(t, "x"), -1);
  EXPECT_EQ(hash_find(t, keys[11999].c_str()), 11999);
  hash_free(&t);
}

}  // namespace
