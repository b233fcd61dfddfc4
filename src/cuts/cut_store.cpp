// The cut store: creation, growth of its rows and pools, the hash index
// over its rows, adding a row and reading one back.
#include "cuts/cut_store.h"

#include <cmath>
#include <cstring>

#include "env/hashtab.h"
#include "env/mem.h"
#include "env/workvec.h"
#include "zolva.h"

namespace {

// Room for one more row; the index keys are the row records, so an index is
// built again over the moved rows.
int grow_rows(CutStore *s) {
  const int capacity = 2 * s->capacity + 1;
  if (!mem_grow_n(&s->rows, static_cast<size_t>(capacity))) return ZLV_ERR_NO_MEMORY;
  s->capacity = capacity;
  if (!s->index) return 0;
  hash_free(&s->index);
  return cutstore_build_index(s);
}

// Points the stored rows at the pools again, at their old offsets.
void rebase_rows(CutStore *s) {
  int offset = 0;
  for (int k = 0; k < s->count; ++k) {
    s->rows[k].ind = s->ind_pool + offset;
    s->rows[k].val = s->val_pool + offset;
    offset += s->rows[k].nnz;
  }
}

// Room for nnz more entries; the stored rows keep their offsets.
int grow_pools(CutStore *s, int nnz) {
  const int capacity = 2 * (nnz + s->nz_capacity);
  int *ind = mem_realloc_n(s->ind_pool, static_cast<size_t>(capacity));
  if (ind) s->ind_pool = ind;
  double *val = ind ? mem_realloc_n(s->val_pool, static_cast<size_t>(capacity)) : nullptr;
  if (val) s->val_pool = val;
  rebase_rows(s);
  if (!ind || !val) return ZLV_ERR_NO_MEMORY;
  s->nz_capacity = capacity;
  return 0;
}

// Sorts the row's entries by column and drops the zero coefficients (the
// caller's arrays are reordered in place; the row's count may shrink).
void normalize_row(CutRow *row) {
  PackedVector v{row->nnz, row->ind, row->val};
  sort_by_int_key(&v);
  int n = 0;
  for (int k = 0; k < row->nnz; ++k) {
    if (row->val[k] == 0.0) continue;
    row->ind[n] = row->ind[k];
    row->val[n++] = row->val[k];
  }
  row->nnz = n;
}

void write_row(CutStore *s, const CutRow *row) {
  CutRow *r = &s->rows[s->count];
  const bool negate = row->sense == 'G';
  r->type = row->type;
  r->nnz = row->nnz;
  r->sense = negate ? 'L' : row->sense;
  r->rhs = negate ? -row->rhs : row->rhs;
  r->ind = s->ind_pool + s->nz_used;
  r->val = s->val_pool + s->nz_used;
  if (row->nnz > 0) std::memcpy(r->ind, row->ind, sizeof(int) * static_cast<size_t>(row->nnz));
  for (int k = 0; k < row->nnz; ++k) r->val[k] = negate ? -row->val[k] : row->val[k];
}

// The index compares a stored key with the key looked up, in that order.
int index_equal(const void *stored, const void *key) { return cutrow_equal(key, stored); }

}  // namespace

int cutstore_create(int rows, int nonzeros, CutStore **store) {
  CutStore *s = mem_calloc_n<CutStore>(1);
  *store = s;
  if (!s) return ZLV_ERR_NO_MEMORY;
  s->capacity = rows > 1 ? rows : 1;
  s->nz_capacity = nonzeros > 1 ? nonzeros : 1;
  s->rows = mem_alloc_n<CutRow>(static_cast<size_t>(s->capacity));
  s->ind_pool = mem_alloc_n<int>(static_cast<size_t>(s->nz_capacity));
  s->val_pool = mem_alloc_n<double>(static_cast<size_t>(s->nz_capacity));
  if (s->rows && s->ind_pool && s->val_pool) return 0;
  cutstore_free(store);
  return ZLV_ERR_NO_MEMORY;
}

int cutstore_build_index(CutStore *s) {
  int st = 0;
  s->index = hash_create(cutrow_hash, index_equal, s->capacity, &st);
  if (!s->index) return st ? st : ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < s->count && !st; ++k) st = hash_insert(s->index, &s->rows[k], k);
  return st;
}

void cutstore_free(CutStore **store) {
  CutStore *s = *store;
  if (!s) return;
  mem_free(s->rows);
  mem_free(s->ind_pool);
  mem_free(s->val_pool);
  hash_free(&s->index);
  mem_free(*store);
}

void cutstore_clear(CutStore *s) {
  if (!s) return;
  s->count = 0;
  s->nz_used = 0;
  if (s->index) hash_remove_from(s->index, 0);
}

int cutstore_add(CutStore *s, CutRow *row, int *duplicate, int *position) {
  normalize_row(row);
  *duplicate = 0;
  if (s->index) {
    const int found = hash_find(s->index, row);
    if (found >= 0) {
      *duplicate = 1;
      *position = found;
      return 0;
    }
  }
  *position = -1;
  int st = s->count >= s->capacity ? grow_rows(s) : 0;
  if (!st && s->nz_used + row->nnz > s->nz_capacity) st = grow_pools(s, row->nnz);
  if (st) return st;
  write_row(s, row);
  if (s->index) st = hash_insert(s->index, &s->rows[s->count], s->count);
  if (st) return st;
  s->nz_used += row->nnz;
  *position = s->count++;
  return 0;
}

CutRow *cutstore_row(CutStore *s, int position) { return &s->rows[position]; }

void cutstore_get_row(const CutStore *s, int position, int *type, int *nnz, double *rhs,
                      char *sense, int *ind_out, double *val_out) {
  const CutRow &r = s->rows[position];
  if (type) *type = r.type;
  *nnz = r.nnz;
  if (rhs) *rhs = r.rhs;
  if (sense) *sense = r.sense;
  if (!ind_out || !val_out || r.nnz == 0) return;
  std::memcpy(ind_out, r.ind, sizeof(int) * static_cast<size_t>(r.nnz));
  std::memcpy(val_out, r.val, sizeof(double) * static_cast<size_t>(r.nnz));
}

int cutstore_count(const CutStore *s) { return s ? s->count : 0; }

int cutrow_type(const CutRow *row) { return row ? row->type : 0; }
