/*
 * Keeps an indexed list of strings: the text sits in one character pool, an array of pointers
 * gives each index its name, and an optional hash maps a name back to its index. Additions compact
 * and grow the pool when it is short, then append at pool_use. Code that moves text or shifts
 * indices updates pointers and hash together. Compaction, truncation and renaming rely on the text
 * lying in index order. Deletion only drops pointers and clears the compact flag; nametab_compact
 * closes the gaps later.
 */
#include "env/nametab.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "env/default_names.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

constexpr int kCreateNameGrowth = 1000;
constexpr int kCreatePoolGrowth = 6000;
constexpr int kArraysNameGrowth = 100;
constexpr int kArraysPoolGrowth = 600;
constexpr int kMinPool = 6;
constexpr int kDefaultEntryBytes = 8;  // estimate for a default name in nametab_add

inline size_t name_bytes(const char *name) { return std::strlen(name) + 1; }

// Called when a name's text has moved but its characters and index have not, so that the hash gets
// the new address.
inline void set_key(NameTable *t, int i) {
  if (t->hash) hash_set_key(t->hash, t->names[i], i);
}

// Grows the pool to hold at least b bytes.  The names are carried over as
// offsets into the new block, so no pointer into the old one is kept.
int grow_pool(NameTable *t, int64_t b) {
  if (b <= t->pool_capacity) return 0;
  if (b > kNameTableMaxBytes || t->pool_capacity >= kNameTableMaxBytes)
    return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  int64_t cap;
  // With a growth of 6000, mode 1 turns a request for 100 bytes into 6100; other modes give 200,
  // but 13000 for a request of 7000. The limit below only trims the spare room.
  if (t->grow_mode == 1)
    cap = b + t->pool_growth;
  else
    cap = b < t->pool_growth ? 2 * b : b + t->pool_growth;
  if (cap > kNameTableMaxBytes) cap = kNameTableMaxBytes;
  char *pool = mem_alloc_n<char>(static_cast<size_t>(cap));
  if (!pool) return ZLV_ERR_NO_MEMORY;
  char *old = t->pool;
  if (old) {
    std::memcpy(pool, old, static_cast<size_t>(t->pool_capacity));
    for (int i = 0; i < t->count; i++) {
      if (!t->names[i]) continue;
      t->names[i] = pool + (t->names[i] - old);
      set_key(t, i);
    }
  }
  mem_free(t->pool);
  t->pool = pool;
  t->pool_capacity = static_cast<int32_t>(cap);
  return 0;
}

int grow_names(NameTable *t, int64_t n) {
  if (n <= t->name_capacity) return 0;
  if (n > kNameTableMaxNames || t->name_capacity >= kNameTableMaxNames)
    return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  int64_t cap;
  if (t->grow_mode == 1)
    cap = n + t->name_growth;
  else
    cap = n < t->name_growth ? 2 * n : n + t->name_growth;
  if (cap > kNameTableMaxNames) cap = kNameTableMaxNames;
  char **names = t->names ? mem_realloc_n(t->names, static_cast<size_t>(cap))
                          : mem_alloc_n<char *>(static_cast<size_t>(cap));
  if (!names) return ZLV_ERR_NO_MEMORY;
  t->names = names;
  t->name_capacity = static_cast<int32_t>(cap);
  return t->hash ? hash_grow(t->hash, t->name_capacity) : 0;
}

int grow(NameTable *t, int64_t n, int64_t b) {
  int status = grow_pool(t, b);
  if (!status) status = grow_names(t, n);
  return status;
}

// Appends one name (the pool and the names array have room) and hashes it;
// the default-name counter is the caller's to advance.
int append_name(NameTable *t, const char *name) {
  const size_t len = name_bytes(name);
  char *dst = t->pool + t->pool_use;
  std::memcpy(dst, name, len);
  const int id = t->count;
  t->names[id] = dst;
  if (t->hash) {
    int status = hash_insert(t->hash, dst, id);
    if (status) return status;
  }
  // Count and pool_use advance only after the hash took the name, so on failure the new slot stays
  // outside the table and the next append reuses its bytes.
  t->count++;
  t->pool_use += static_cast<int32_t>(len);
  return 0;
}

// n default names onto a table that already holds names.
int add_defaults_to_names(NameTable *t, int n) {
  char **tmp_names = nullptr;
  char *tmp_store = nullptr;
  int store_size = 0;
  const int saved_counter = t->next_default;
  int status = lp_make_default_names(t->count, t->count + n, &tmp_names, 0, &tmp_store,
                                     &store_size, t->letter, t->names, &t->next_default);
  if (!status) {
    // The generated names are read at a fixed spacing: 24 bytes for 3 names give width 8, so name
    // 2 starts at byte 16. nametab_add has already turned away n = 0.
    const int width = store_size / n;
    int64_t bytes = 0;
    for (int j = 0; j < n; j++) bytes += static_cast<int64_t>(name_bytes(tmp_store + j * width));
    // Closing gaps may avoid a larger pool; pool_use is read again for grow because compaction can
    // lower it.
    if (t->pool_use + bytes > t->pool_capacity) nametab_compact(t);
    status = grow(t, static_cast<int64_t>(t->count) + n, t->pool_use + bytes);
    if (status)
      t->next_default = saved_counter;  // nothing was added
    else
      for (int j = 0; j < n && !status; j++) status = append_name(t, tmp_store + j * width);
  }
  mem_free(tmp_names);
  mem_free(tmp_store);
  return status;
}

// n default names into an empty table: they replace its arrays.
int add_defaults_to_empty(NameTable *t, int n) {
  char **names = nullptr;
  char *pool = nullptr;
  int size = 0;
  int status = lp_make_default_names(0, n, &names, 0, &pool, &size, t->letter, t->names,
                                     &t->next_default);
  if (status) {
    mem_free(names);
    mem_free(pool);
    return status;
  }
  mem_free(t->names);
  mem_free(t->pool);
  t->names = names;
  t->pool = pool;
  t->name_capacity = n;
  t->count = n;
  t->pool_capacity = size;
  t->pool_use = size;
  t->compact = 1;
  if (t->hash)
    for (int i = 0; i < n; i++) {
      status = hash_insert(t->hash, t->names[i], i);
      if (status) return status;
    }
  return 0;
}

}  // namespace

// XORs the characters into the four bytes of a word in turn, then reduces modulo bucket_count,
// which must not be 0. For "ab", 0x61 ^ 0x6200 is 25185, so 100 buckets give 85. The signed type
// gives the same result where plain char is unsigned.
uint32_t nametab_hash(const void *name, uint32_t bucket_count) {
  const signed char *c = static_cast<const signed char *>(name);
  uint32_t h = 0;
  for (unsigned i = 0; c[i]; i++)
    h ^= static_cast<uint32_t>(static_cast<int32_t>(c[i])) << (8 * (i % 4));
  return h % bucket_count;
}

int nametab_equal(const void *a, const void *b) {
  return std::strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) == 0;
}

NameTable *nametab_create(int n, int b, char letter, int with_hash, int *status) {
  int st = 0;
  NameTable *t = mem_calloc_n<NameTable>(1);
  if (!t) {
    st = ZLV_ERR_NO_MEMORY;
  } else if (n > kNameTableMaxNames || b > kNameTableMaxBytes) {
    st = ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  } else {
    if (with_hash) t->hash = hash_create(nametab_hash, nametab_equal, n > 0 ? n : 0, &st);
    if (!st) {
      t->compact = 1;
      t->letter = letter;
      t->grow_mode = 1;
      t->name_growth = kCreateNameGrowth;
      t->pool_growth = kCreatePoolGrowth;
      t->next_default = -1;
      t->name_capacity = n > 1 ? n : 1;
      t->pool_capacity = b < kMinPool ? kMinPool : b;
      t->names = mem_alloc_n<char *>(static_cast<size_t>(t->name_capacity));
      t->pool = mem_alloc_n<char>(static_cast<size_t>(t->pool_capacity));
      if (!t->names || !t->pool) st = ZLV_ERR_NO_MEMORY;
    }
  }
  // The struct starts zeroed, so nametab_free can take a partly built table; it also clears t, so
  // the caller gets null on error.
  if (st) nametab_free(&t);
  if (status) *status = st;
  return t;
}

void nametab_free(NameTable **table) {
  if (!table || !*table) return;
  NameTable *t = *table;
  hash_free(&t->hash);
  mem_free(t->names);
  mem_free(t->pool);
  mem_free(*table);
}

void nametab_clear(NameTable *t) {
  t->count = 0;
  t->pool_use = 0;
  t->compact = 1;
  t->next_default = -1;
  if (t->hash) hash_remove_from(t->hash, 0);
}

// Expects n to be at most the count, as names[n - 1] is read. With text in index order, the end of
// that name is the end of all kept text.
void nametab_truncate(NameTable *t, int n) {
  if (n < 1 || t->count == 0) {
    t->pool_use = 0;
  } else {
    // Measured from the pool start: name 0 need not lie there after deletions.
    const char *last = t->names[n - 1];
    t->pool_use = static_cast<int32_t>(last + name_bytes(last) - t->pool);
  }
  if (n < 0) n = 0;
  t->count = n;
  if (t->hash) hash_remove_from(t->hash, n);
}

const char *nametab_name(const NameTable *t, int i) {
  if (!t || i < 0 || i >= t->count) return nullptr;
  return t->names[i];
}

int nametab_count(const NameTable *t) { return t ? t->count : -1; }

int nametab_find(const NameTable *t, const char *name) {
  if (!t || !name) return -1;
  if (t->hash) return hash_find(t->hash, name);
  // Scanning from the end returns the highest index among equal names.
  for (int i = t->count - 1; i >= 0; i--)
    if (nametab_equal(t->names[i], name)) return i;
  return -1;
}

// Needs a hash and returns -1 without one. *status is written only when an addition is tried, so
// the caller should preset it.
int nametab_find_or_add(NameTable *t, const char *name, int *status) {
  if (!t || !name || !t->hash) return -1;
  int i = hash_find(t->hash, name);
  if (i >= 0) return i;
  const int st = nametab_add(t, 1, &name);
  if (status) *status = st;
  return st ? -1 : t->count - 1;
}

int nametab_add(NameTable *t, int n, const char *const *names) {
  if (!t) return ZLV_ERR_NULL_POINTER;
  if (n < 0) return ZLV_ERR_INDEX_RANGE;
  if (n == 0) return 0;
  if (static_cast<int64_t>(t->count) + n > kNameTableMaxNames)
    return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  if (!names) return t->count > 0 ? add_defaults_to_names(t, n) : add_defaults_to_empty(t, n);

  int64_t bytes = 0;
  bool some_default = false;
  for (int k = 0; k < n; k++) {
    if (names[k] && names[k][0]) {
      bytes += static_cast<int64_t>(name_bytes(names[k]));
    } else {
      bytes += kDefaultEntryBytes;
      some_default = true;
    }
  }
  if (t->pool_use + bytes > t->pool_capacity) nametab_compact(t);
  int status = grow(t, static_cast<int64_t>(t->count) + n, t->pool_use + bytes);
  if (status) return status;
  // With default names mixed in, each entry gets its own call, which checks room again: the byte
  // count was an estimate, and a default name put first into an empty table replaces the arrays
  // just grown. The recursion ends there, since a lone non-empty name is appended directly. On
  // error, entries already added stay.
  for (int k = 0; k < n && !status; k++) {
    if (!some_default) {
      status = append_name(t, names[k]);
      if (!status && t->next_default >= 0) t->next_default++;
    } else if (names[k] && names[k][0])
      status = nametab_add(t, 1, &names[k]);
    else
      status = nametab_add(t, 1, nullptr);
  }
  return status;
}

int nametab_reserve(NameTable *t, int n, int b) {
  if (!t) return 0;
  // Compacting first can lower pool_use, so the request is not raised to cover gaps.
  nametab_compact(t);
  return nametab_grow(t, std::max(n, static_cast<int>(t->count)),
                      std::max(b, static_cast<int>(t->pool_use)));
}

int nametab_grow(NameTable *t, int n, int b) {
  // A negative byte count compares as a huge unsigned request.
  const int64_t bytes = b < 0 ? static_cast<int64_t>(static_cast<uint32_t>(b)) : b;
  return grow(t, n, bytes);
}

void nametab_compact(NameTable *t) {
  if (!t || t->compact) return;
  // Slides names down in index order, so a write does not reach a name still to be moved. With
  // "ab" deleted from "ab", "c", "def", offsets 3 and 5 become 0 and 2, and pool_use falls from 9
  // to 6.
  char *dst = t->pool;
  for (int i = 0; i < t->count; i++) {
    const size_t len = name_bytes(t->names[i]);
    if (t->names[i] != dst) std::memmove(dst, t->names[i], len);
    t->names[i] = dst;
    set_key(t, i);
    dst += len;
  }
  t->pool_use = static_cast<int32_t>(dst - t->pool);
  t->compact = 1;
}

void nametab_delete(NameTable *t, int i) {
  if (i < 0 || i >= t->count) return;
  if (t->hash) hash_remove(t->hash, i);
  // Going upward, index k - 1 is already vacated when id k moves onto it. The deleted text stays
  // in the pool, hence the cleared compact flag.
  for (int k = i + 1; k < t->count; k++) {
    t->names[k - 1] = t->names[k];
    if (t->hash) hash_move(t->hash, k, k - 1);
  }
  t->count--;
  t->compact = 0;
}

// flags needs one entry per name and is both input and output: a negative value marks a deletion,
// and afterwards each entry holds the new index or -1. Flags 0, -1, 0 become 0, -1, 1.
void nametab_delete_flagged(NameTable *t, int *flags) {
  if (!t || !flags) return;
  int j = 0;
  for (int i = 0; i < t->count; i++) {
    if (flags[i] < 0) {
      if (t->hash) hash_remove(t->hash, i);
      flags[i] = -1;
      continue;
    }
    if (i != j) {
      t->names[j] = t->names[i];
      if (t->hash) hash_move(t->hash, i, j);
    }
    flags[i] = j++;
  }
  t->count = j;
  t->compact = 0;
}

// Finds which names get longer, opens room behind them in one pass, then copies the new texts in.
// If memory or the size limit stops it, no name has changed. Indices must be below the count;
// where one repeats, the last pair wins.
int nametab_change(NameTable *t, int n, const int *indices, const char *const *names) {
  const size_t slots = static_cast<size_t>(n > 0 ? n : 0);
  int *order = mem_alloc_n<int>(slots);       // pairs whose name grows, by index
  int64_t *sums = mem_alloc_n<int64_t>(slots);  // running sums of the room they need
  int *grown = mem_alloc_n<int>(slots);
  int status = 0;
  if (!order || !sums || !grown) status = ZLV_ERR_NO_MEMORY;

  int r = 0;
  if (!status) {
    for (int k = 0; k < n; k++) {
      const size_t now = std::strlen(t->names[indices[k]]);
      const size_t want = std::strlen(names[k]);
      if (want > now) {
        order[r] = k;
        // Measured against the present length, plus a spare byte. Growths of a repeated index add
        // up, which leaves room for its longest text.
        grown[k] = static_cast<int>(want - now) + 1;
        r++;
      }
    }
    // Ascending index; of pairs with the same index the later one first.
    std::sort(order, order + r, [indices](int a, int b) {
      return indices[a] != indices[b] ? indices[a] < indices[b] : a > b;
    });
  }

  if (!status && r > 0) {
    nametab_compact(t);
    int64_t total = 0;
    for (int q = 0; q < r; q++) sums[q] = total += grown[order[q]];
    status = grow(t, t->count, t->pool_use + total);
    if (!status) {
      t->pool_use += static_cast<int32_t>(total);
      // Shift the names behind each growing one, highest index first.
      int unmoved = t->count;
      // With "a", "b", "c", let index 0 become "xyz" and index 2 "cc": growths 3 and 2 give sums 3
      // and 5. Nothing follows index 2; then "c" and "b" move up by 3. Working from the top keeps
      // a shifted name from overwriting one still to be moved.
      for (int q = r - 1; q >= 0; q--) {
        const int idx = indices[order[q]];
        for (int i = unmoved - 1; i > idx; i--) {
          char *from = t->names[i];
          std::memmove(from + sums[q], from, name_bytes(from));
          t->names[i] = from + sums[q];
          set_key(t, i);
        }
        // Names from unmoved upward are in their final place: their shift was a running sum that
        // already includes the growths at lower indices.
        if (idx + 1 < unmoved) unmoved = idx + 1;
      }
    }
  }

  if (!status) {
    for (int k = 0; k < n; k++) {
      const int idx = indices[k];
      std::strcpy(t->names[idx], names[k]);
      // The characters changed, and nametab_hash depends on them, so a new address alone would not
      // do.
      if (t->hash) hash_rekey(t->hash, t->names[idx], idx);
    }
    t->compact = 0;
  }
  mem_free(order);
  mem_free(sums);
  mem_free(grown);
  return status;
}

// Copies names begin to end, both included, and keeps counting once space runs out. With "ab" and
// "cde" in 5 bytes, only "cd" of the second is copied, unterminated, its pointer is null, and
// *surplus is 5 - 7 = -2. Space 0 measures the need without a store. When surplus is null the
// result is 0 even if names were cut; the null pointers show it.
int nametab_copy_range(const NameTable *t, char **pointers, char *store, int space, int *surplus,
                       int begin, int end) {
  if (!t || !pointers) return ZLV_ERR_NULL_POINTER;
  if (begin < 0 || end >= t->count) return ZLV_ERR_INDEX_RANGE;
  if (end < begin) return 0;
  if (space > 0 && !store) return ZLV_ERR_NULL_POINTER;
  int64_t pos = 0;
  for (int i = begin; i <= end; i++) {
    const char *name = t->names[i];
    const int64_t len = static_cast<int64_t>(name_bytes(name));
    if (pos + len <= space) {
      std::memcpy(store + pos, name, static_cast<size_t>(len));
      pointers[i - begin] = store + pos;
    } else {
      if (pos < space) std::memcpy(store + pos, name, static_cast<size_t>(space - pos));
      pointers[i - begin] = nullptr;
    }
    pos += len;
  }
  if (!surplus) return 0;
  const int64_t left = space - pos;
  *surplus = static_cast<int>(std::max<int64_t>(left, INT32_MIN));
  return left < 0 ? ZLV_ERR_ARRAY_TOO_SHORT : 0;
}

int nametab_set_grow_mode(NameTable *t, int mode) {
  if (t) t->grow_mode = mode;
  return mode;
}

int nametab_set_name_growth(NameTable *t, int n) {
  // A growth of 0 in mode 1 allocates just what is requested, so additions reallocate more often.
  if (n < 0) n = 0;
  if (t) t->name_growth = n;
  return n;
}

int nametab_set_pool_growth(NameTable *t, int b) {
  if (b < 0) b = 0;
  if (t) t->pool_growth = b;
  return b;
}

int nametab_set_next_default(NameTable *t, int v) {
  if (t) t->next_default = v;
  return v;
}

// Index 0 with letter 'C' gives "C1". The text sits in the table's own buffer, and the next call
// overwrites it.
const char *make_default_name(NameTable *t, int i) {
  if (i < 0) return nullptr;
  // Indices stay below the name limit, so nine digits suffice; longer
  // numbers are cut to fit the buffer.
  char text[24];
  std::snprintf(text, sizeof text, "%c%lld", t->letter, static_cast<long long>(i) + 1);
  const size_t len = std::min(std::strlen(text), sizeof t->default_name - 1);
  std::memcpy(t->default_name, text, len);
  t->default_name[len] = '\0';
  return t->default_name;
}

NameTable *nametab_from_arrays(char ***names, char **pool, int name_capacity, int count,
                               int pool_capacity, int pool_use, char letter, int *status) {
  NameTable *t = mem_calloc_n<NameTable>(1);
  if (!t) {
    if (status) *status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  // The table takes over the arrays only once its struct is allocated; on failure the caller still
  // holds both. No hash is made, so nametab_find scans and nametab_find_or_add returns -1.
  t->names = *names;
  t->pool = *pool;
  *names = nullptr;
  *pool = nullptr;
  t->compact = 0;
  t->grow_mode = 1;
  t->name_growth = kArraysNameGrowth;
  t->pool_growth = kArraysPoolGrowth;
  t->name_capacity = name_capacity;
  t->count = count;
  t->pool_capacity = pool_capacity;
  t->pool_use = pool_use;
  t->letter = letter;
  t->next_default = -1;
  if (status) *status = 0;
  return t;
}

void nametab_to_arrays(NameTable **table, char ***names, char **pool, int *compact,
                       int *name_capacity, int *count, int *pool_capacity, int *pool_use) {
  if (!table || !*table) return;
  NameTable *t = *table;
  // An array handed over is nulled in the table so that nametab_free below leaves it alone; one
  // not asked for is freed there.
  if (names) {
    *names = t->names;
    t->names = nullptr;
  }
  if (pool) {
    *pool = t->pool;
    t->pool = nullptr;
  }
  if (compact) *compact = t->compact;
  if (name_capacity) *name_capacity = t->name_capacity;
  if (count) *count = t->count;
  if (pool_capacity) *pool_capacity = t->pool_capacity;
  if (pool_use) *pool_use = t->pool_use;
  nametab_free(table);
}
