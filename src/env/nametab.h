// NameTable: the names of one family of objects (rows, columns, nodes, arcs,
// names read from files) as pointers into one growable string pool, with an
// optional hash from name to index.  Indices are dense, 0 .. count - 1, and
// the names always lie in index order in the pool.  Hash keys are the name
// pointers themselves and follow every move of a name.
//
// Name pointers handed out stay valid only until the next operation that may
// move the pool (add, reserve, change, compaction).
#pragma once
#include <cstdint>

#include "env/hashtab.h"

struct NameTable {
  HashTable *hash;        // null when made without one
  char **names;           // name_capacity pointers into the pool
  char *pool;             // names, each with its terminating zero
  int32_t compact;        // 1: names end to end (or in default-name slots) from the pool start
  int32_t name_growth;    // increment of the names array
  int32_t pool_growth;    // increment of the pool, bytes
  int32_t name_capacity;
  int32_t count;
  int32_t pool_capacity;
  int32_t pool_use;       // bytes in use (for a compact table, the end of the last name)
  char letter;            // first character of every default name
  char default_name[11];  // letter, up to nine digits and the terminator
  int32_t grow_mode;      // 1: fixed increments; else doubling below the increment
  int32_t next_default;   // number of the last default name; -1: derive it from the names
};

constexpr int32_t kNameTableMaxNames = 524999999;
constexpr int32_t kNameTableMaxBytes = 2099999999;

// Hash and equality of names (signed bytes, xor-shifted by position mod 4).
uint32_t nametab_hash(const void *name, uint32_t bucket_count);
int nametab_equal(const void *a, const void *b);

NameTable *nametab_create(int n, int b, char letter, int with_hash, int *status);
void nametab_free(NameTable **table);
void nametab_clear(NameTable *t);
// Keeps names 0 .. n - 1 (n at most the count).
void nametab_truncate(NameTable *t, int n);
const char *nametab_name(const NameTable *t, int i);
int nametab_count(const NameTable *t);
// Index of the name, or -1; without a hash the highest index of equal names.
int nametab_find(const NameTable *t, const char *name);
// Index of the name, adding it when absent (tables with a hash only, else -1).
int nametab_find_or_add(NameTable *t, const char *name, int *status);
// Appends n names; a null array means n default names, a null or empty entry
// a default name for that entry.
int nametab_add(NameTable *t, int n, const char *const *names);
int nametab_reserve(NameTable *t, int n, int b);
// Room for n names and b pool bytes.
int nametab_grow(NameTable *t, int n, int b);
void nametab_compact(NameTable *t);
void nametab_delete(NameTable *t, int i);
// Removes the names whose flag is negative; every flag becomes the name's new
// index, or -1 for a removed one.
void nametab_delete_flagged(NameTable *t, int *flags);
int nametab_change(NameTable *t, int n, const int *indices, const char *const *names);
// Copies names begin .. end into the caller's store; the surplus is space
// minus the bytes all of them need (ZLV_ERR_ARRAY_TOO_SHORT when negative).
int nametab_copy_range(const NameTable *t, char **pointers, char *store, int space, int *surplus,
                       int begin, int end);
int nametab_set_grow_mode(NameTable *t, int mode);
int nametab_set_name_growth(NameTable *t, int n);
int nametab_set_pool_growth(NameTable *t, int b);
int nametab_set_next_default(NameTable *t, int v);
// The default name of index i in the table's buffer (overwritten by the next call).
const char *make_default_name(NameTable *t, int i);
// Takes over the caller's arrays (the caller's pointers are cleared).
NameTable *nametab_from_arrays(char ***names, char **pool, int name_capacity, int count,
                               int pool_capacity, int pool_use, char letter, int *status);
// Hands the arrays and counts to the caller and frees the table.
void nametab_to_arrays(NameTable **table, char ***names, char **pool, int *compact,
                       int *name_capacity, int *count, int *pool_capacity, int *pool_use);
