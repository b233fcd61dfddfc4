// Cut rows and cut stores: a growable store of sparse rows whose entries
// share one index pool and one value pool, optionally with a hash index
// that makes it duplicate-free, and lists of row positions of a store.
#pragma once

#include <cstdint>

#include "mip/mip_services.h"

struct HashTable;

// The name letter of each cut family, in CutType order.
constexpr char kCutLetters[] = "vgfqrmpdiuo";

// One cut.  A stored row has sense 'L' or 'E', ascending indices, and points
// into its store's pools; a row passed in points at the caller's arrays.
struct CutRow {
  char type;
  char sense;
  double rhs;
  int nnz;
  int *ind;
  double *val;
};

struct CutStore {
  int count;
  int capacity;          // at least 1
  int nz_used;
  int nz_capacity;       // at least 1
  CutRow *rows;          // capacity rows
  int *ind_pool;         // nz_capacity entries, rows back to back
  double *val_pool;
  HashTable *index;      // null: every row is accepted
};

struct CutList {
  CutStore *store;
  int count;
  int capacity;          // at least 1
  int *positions;
};

// ---- Stores: 0, ZLV_ERR_NO_MEMORY for memory, or the index's status ------------------------
int cutstore_create(int rows, int nonzeros, CutStore **store);
int cutstore_build_index(CutStore *store);
void cutstore_free(CutStore **store);
void cutstore_clear(CutStore *store);
// Adds the row (sorting the caller's arrays by column in place); a row the
// index finds equal to a stored one is not added: *duplicate 1 and
// *position that row's position.  A 'G' row is stored as 'L' negated.
int cutstore_add(CutStore *store, CutRow *row, int *duplicate, int *position);
CutRow *cutstore_row(CutStore *store, int position);
// Copies what is asked for of the row (each output may be null but nnz;
// indices and values only when both arrays are given).
void cutstore_get_row(const CutStore *store, int position, int *type, int *nnz, double *rhs,
                      char *sense, int *ind_out, double *val_out);
int cutstore_count(const CutStore *store);
int cutrow_type(const CutRow *row);

// Hash and equality of the store's index: the bucket from the indices, and
// whether the new row adds nothing to the stored one.
uint32_t cutrow_hash(const void *row, uint32_t bucket_count);
int cutrow_equal(const void *new_row, const void *stored_row);

// ---- Lists: 0, ZLV_ERR_NO_MEMORY, or ZLV_ERR_INDEX_RANGE for an entry outside the list
// -------------------------
int cutlist_create(int capacity, CutStore *store, CutList **list);
void cutlist_free(CutList **list);
void cutlist_clear(CutList *list);
int cutlist_push(CutList *list, int position);
int cutlist_remove(CutList *list, int k);
// The row that entry k names.
int cutlist_get_row(CutList *list, int k, CutRow **row);
